// A folder's snapshot as both searches of the layer make it: the stand-in's
// FindFirstFileW (FindFile.cpp) and the recording scan's own
// (platform/scan). Which names a pattern matches, how the entries sort and
// what a WIN32_FIND_DATAW of one holds are kept here once, so that the two
// list a folder alike. Internal to the layer: the program includes neither
// this header nor its names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <type_traits>
#include <vector>

#include "platform/win/FileTime.h"
#include "platform/win/FindFile.h"
#include "platform/win/Types.h"

namespace win::detail {

// An entry's name lies in its listing's names, so a large folder's names
// take a few allocations in all, not two each, and entries move as bytes.
struct ListedEntry {
    std::uint32_t nameAt = 0; // in ListedNames::text; its key at twice that in ListedNames::keys
    std::uint32_t nameLength = 0;
    // The host name below the listing's folder, or the whole host path, in
    // ListedNames::hosts; none (0 long) for a name whose host spelling is
    // the name itself (ASCII).
    std::uint32_t hostAt = 0;
    std::uint32_t hostLength = 0;
    int rank = 2; // "." first, ".." next, then the names
    std::uint32_t slot = 0; // the scan's read-ahead slot + 1, or 0
    DWORD attributes = 0;
    std::uint64_t size = 0;
    FILETIME created, accessed, written;
};
static_assert(std::is_trivially_copyable_v<ListedEntry>);

struct ListedNames {
    std::u16string text;
    std::string keys; // the names as the sort compares them: upper-cased, big-endian code units
    std::string hosts; // host spellings, each ended by a NUL
    bool narrow = true; // every key's characters below 0x100

    std::u16string_view Of(const ListedEntry& e) const
    {
        return std::u16string_view(text).substr(e.nameAt, e.nameLength);
    }
    // Null for a name spelt on the host as it is.
    const char* HostOf(const ListedEntry& e) const { return e.hostLength == 0 ? nullptr : hosts.c_str() + e.hostAt; }
    std::string_view KeyOf(const ListedEntry& e) const
    {
        return std::string_view(keys).substr(2 * std::size_t{e.nameAt}, 2 * std::size_t{e.nameLength});
    }
    void Add(ListedEntry& e, std::u16string_view name);
    void AddHost(ListedEntry& e, std::string_view host);
};

// The entries of one search, and the folder they were listed from.
class Listing {
public:
    Listing() = default;
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;
    ~Listing() { CloseFolder(); }
    void CloseFolder();

    std::vector<ListedEntry> entries;
    ListedNames names;
    char16_t drive = 0;
    // The folder listed, which the entries' host names are below (AT_FDCWD
    // when they hold whole paths): a file found is opened below it without
    // walking the path again.
    int folder = AT_FDCWD;
};

// What BeginListing leaves to its caller: the pattern's name part to match
// the folder's entries against, and the folder's own size (a hint at its
// number of entries), unless a plain name was listed already.
struct ListingStart {
    std::u16string_view pattern; // a view into BeginListing's path
    off_t folderSize = 0;
    bool done = false; // a pattern without wildcards: its one entry is listed
};

// Splits `path` into folder and pattern and checks both. A pattern without
// wildcards is looked up and its one entry listed at once (done). Else the
// folder is opened into `listing.folder`, "." and ".." listed where the
// pattern takes them (never at a drive's root), and room made for the
// entries its size hints at. 0 or the error code.
DWORD BeginListing(std::u16string_view path, Listing& listing, ListingStart& start);

// Takes one entry as the kernel listed it: its host name (NUL-ended where
// it lies) and its d_type. Passes over the dots, names Windows could not
// hold and names the pattern does not match; a dangling link too, where it
// is looked up. With `namesAndKinds`, a file or a folder is listed by its
// kind alone (size 0, no times, never read-only); any other entry, or
// without it every one, is looked up below the folder. `wide` is scratch
// room. Whether the entry was listed (last in `listing.entries`).
bool TakeListed(Listing& listing, std::u16string_view pattern, std::string_view host, unsigned char type,
                bool namesAndKinds, std::u16string& wide);

// The searches of one kind (its record type) whose handles are live: each
// kind refuses the other's handles, as the handles of every other kind.
template <typename Search>
struct LiveSearches {
    static std::mutex& Mutex()
    {
        static std::mutex m;
        return m;
    }
    static std::set<Search*>& Of() // guarded by Mutex()
    {
        static std::set<Search*> live;
        return live;
    }
};

// Sorts the entries: "." and ".." first, then by name without regard to
// case, then by code unit. 0, or ERROR_FILE_NOT_FOUND for none.
DWORD SortListing(Listing& listing);

// Entry e as the find calls tell it.
void FillFound(const Listing& listing, const ListedEntry& e, WIN32_FIND_DATAW& d);

} // namespace win::detail
