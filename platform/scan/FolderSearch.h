// The recording scan's folder search: a search that lists a folder as
// win::FindFirstFileW does (the same names, order, attributes and errors;
// see platform/win/FindFile.h), with what makes a scan of thousands of
// recordings fast beside it: a listing that tells only names and kinds,
// the first bytes of the files read through the listing's own folder, read
// ahead on helper threads, and a search prepared before the program needs
// it. What runs on which thread, and how it fails: README.md beside this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/scan/ReadAheadFiles.h"
#include "platform/win/FindFile.h"
#include "platform/win/Types.h"

namespace scan {

// How much a search tells of each entry: everything (Full, as
// win::FindFirstFileW), or, for a caller that reads the files it wants
// anyway, only the name and whether it is a folder or a file
// (NamesAndKinds): a file then shows size 0 until ReadFoundFile tells it,
// and no times or read-only bit; an entry of another kind (a link, a fifo)
// comes with everything.
enum class Detail { Full, NamesAndKinds };

// As win::FindFirstFileW, win::FindNextFileW and win::FindClose, results
// and last errors alike; the handles are the scan's own, which the win
// calls refuse, as these refuse theirs.
win::HANDLE FindFirst(const char16_t* pattern, win::WIN32_FIND_DATAW* data, Detail detail);
win::BOOL FindNext(win::HANDLE search, win::WIN32_FIND_DATAW* data);
win::BOOL FindClose(win::HANDLE search);

// Reads up to `size` bytes from the start of the entry the search returned
// last, opened by the host name the listing already found, below the folder
// it listed: one open, a seek to its end for its size, one read, one close,
// and no second lookup of the path (the search keeps its folder open until
// FindClose). Nothing is read from a file of size 0 (a device put there
// meanwhile), and the open never blocks (a fifo). The bytes read (fewer at
// the end of the file), or -1 with errno set: EINVAL for a bad handle or a
// search with no entry yet, ENODEV when the drive is gone, EACCES for a
// folder or a fifo, else the host's error. With `data`, the file's size as
// that open found it is written into it.
long ReadFoundFile(win::HANDLE search, void* buffer, std::size_t size, win::WIN32_FIND_DATAW* data = nullptr);

// Reads ahead, on helper threads and in the search's order, up to `size`
// bytes from the start of the files of the search whose names `wanted`
// takes, the first `limit` of them, so that ReadFoundFile of each (asking
// for no more than `size`) finds its bytes read: a scan then waits for its
// reads no longer one after another. Each read gives what ReadFoundFile
// would have found at that moment; a card pulled since still answers
// ENODEV. Once a search; fewer than a few dozen files are read as they come.
// The number of files read ahead, 0 for none.
std::size_t ReadAheadFoundFiles(win::HANDLE search, std::size_t size, std::size_t limit,
                                bool (*wanted)(std::u16string_view name));

// Makes the search FindFirst(pattern, ..., detail) would make, and reads
// ahead on it as ReadAheadFoundFiles(size, limit, wanted) would, on a
// thread of its own, for a folder the program will search as soon as it
// has started: the first FindFirst of the same pattern and detail takes it
// (waiting for its listing when it is not done) instead of listing the
// folder again, if it comes within kPreparedSearchLifetimeMs; the folder
// then stands as it was listed. A listing that failed is made again. One
// is kept: a later call drops one not taken.
//
// With `whenRead`, a few files are read ahead too, and once every file it
// reads ahead is read, `whenRead` is called with them, on a thread of the
// search's own (which FindClose waits for): a guess at what the search
// will bring, made before its caller gets there (or as it closes the
// search, when it read every one of them first). Not called when the
// listing failed, nothing was to be read, or the search was closed before
// all of them were read.
inline constexpr std::uint64_t kPreparedSearchLifetimeMs = 5000;
void PrepareSearch(std::u16string_view pattern, Detail detail, std::size_t size, std::size_t limit,
                   bool (*wanted)(std::u16string_view name), WhenRead whenRead = nullptr);
namespace detail {
// Tests: waits until the prepared search is listed and its files read.
void WaitForPreparedSearch();
} // namespace detail

} // namespace scan
