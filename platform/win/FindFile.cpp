/*
 * Implements directory search over snapshots. FindFirstFileW builds a Search holding a sorted
 * listing from Collect, adds its pointer to a shared set of live searches under a mutex, and
 * returns that pointer as the handle. FindNextFile and FindClose check a handle against the set
 * before touching it, so a closed or unknown handle gets ERROR_INVALID_HANDLE. The A variants
 * widen the pattern and narrow each result. FindFirst and FindNext add an attribute filter on top
 * and copy the wide data into TSearchRec fields.
 */
#include "platform/win/FindFile.h"

#include <algorithm>
#include <cstddef>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unistd.h>

#include "platform/rtl/AnsiString.h"
#include "platform/win/LastError.h"
#include "platform/win/PathResolver.h"
#include "platform/win/detail/Listing.h"

namespace win {

namespace {

// `next` is the index of the entry the next call returns: FindFirstFileW hands out entry 0 itself
// and sets it to 1.
struct Search {
    detail::Listing listing;
    size_t next = 0;
};

std::mutex& SearchMutex() { return detail::LiveSearches<Search>::Mutex(); }
std::set<Search*>& LiveSearches() { return detail::LiveSearches<Search>::Of(); } // guarded by SearchMutex

// Builds the snapshot; 0 or the error code. The folder is listed with
// readdir and closed again: the stand-in reads nothing below it later.
DWORD Collect(std::u16string_view path, detail::Listing& l)
{
    detail::ListingStart start;
    // When BeginListing reports `start.done`, the listing is complete and no readdir pass is made.
    if (const DWORD error = detail::BeginListing(path, l, start); error != 0)
        return error;
    if (!start.done) {
        // readdir works on a duplicate because closedir also closes the descriptor given to
        // fdopendir; the folder's own descriptor is closed apart by CloseFolder.
        const int copy = dup(l.folder);
        DIR* dir = copy < 0 ? nullptr : fdopendir(copy);
        if (dir == nullptr) {
            if (copy >= 0)
                close(copy);
            return ERROR_NOT_ENOUGH_MEMORY;
        }
        std::u16string wide;
        while (const dirent* e = readdir(dir))
            detail::TakeListed(l, start.pattern, e->d_name, e->d_type, false, wide);
        closedir(dir);
        l.CloseFolder();
    }
    return detail::SortListing(l);
}

void Narrow(const WIN32_FIND_DATAW& w, WIN32_FIND_DATAA& a)
{
    a = WIN32_FIND_DATAA{};
    a.dwFileAttributes = w.dwFileAttributes;
    a.ftCreationTime = w.ftCreationTime;
    a.ftLastAccessTime = w.ftLastAccessTime;
    a.ftLastWriteTime = w.ftLastWriteTime;
    a.nFileSizeHigh = w.nFileSizeHigh;
    a.nFileSizeLow = w.nFileSizeLow;
    const rtl::AnsiString name{rtl::UnicodeString(w.cFileName)};
    // cFileName holds MAX_PATH chars, so the converted name is cut to 259 bytes to leave room for
    // the terminator.
    const size_t n = std::min<size_t>(static_cast<size_t>(name.Length()), MAX_PATH - 1);
    name.str().copy(a.cFileName, n);
    a.cFileName[n] = '\0';
}

// Takes the next entry of a live search; false at the end or for a bad handle.
bool Next(HANDLE handle, WIN32_FIND_DATAW& data)
{
    // The lock is held through FillFound: FindClose erases a search from the set under this lock
    // before deleting it, so a search found here stays alive until the copy is done.
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(handle);
    if (LiveSearches().count(s) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (s->next >= s->listing.entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    detail::FillFound(s->listing, s->listing.entries[s->next], data);
    ++s->next;
    return true;
}

// DOS date/time of a file time, in local time.
int DosTime(const FILETIME& ft)
{
    const timespec t = detail::HostFromFileTime(ft);
    tm local{};
    if (localtime_r(&t.tv_sec, &local) == nullptr || local.tm_year < 80)
        return 0;
    // The DOS date packs years since 1980 from bit 9, the month in bits 5-8 and the day in bits
    // 0-4; seconds are stored halved. For 2024-03-15, tm_year 124 gives (44<<9)|(3<<5)|15. Times
    // before 1980 give 0.
    const unsigned date =
        static_cast<unsigned>(((local.tm_year - 80) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
    const unsigned time = static_cast<unsigned>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
    return static_cast<int>((date << 16) | time);
}

void FillRec(TSearchRec& rec)
{
    const WIN32_FIND_DATAW& d = rec.FindData;
    rec.Name = rtl::UnicodeString(d.cFileName);
    rec.Attr = static_cast<int>(d.dwFileAttributes);
    // The two 32-bit halves are joined: high 1 and low 5 give 4294967301.
    rec.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
    rec.Time = DosTime(d.ftLastWriteTime);
}

// Advances to the next entry the record's attribute filter lets through.
int NextAllowed(TSearchRec& rec)
{
    for (;;) {
        if (!Next(rec.FindHandle, rec.FindData))
            return static_cast<int>(GetLastError());
        // An entry is skipped when it has any bit from ExcludeAttr; the loop ends at the first
        // entry with none, or on an error.
        if ((static_cast<int>(rec.FindData.dwFileAttributes) & rec.ExcludeAttr) == 0)
            break;
    }
    FillRec(rec);
    return 0;
}

} // namespace

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    auto search = std::make_unique<Search>();
    if (const DWORD error = Collect(pattern, search->listing); error != 0) {
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    // Indexing entry 0 relies on a successful Collect leaving at least one entry.
    detail::FillFound(search->listing, search->listing.entries[0], *data);
    search->next = 1;
    // The search is registered only after its first entry is copied out, and only the insertion
    // runs under the lock.
    std::lock_guard lock(SearchMutex());
    LiveSearches().insert(search.get());
    return search.release();
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    WIN32_FIND_DATAW wide;
    HANDLE h = FindFirstFileW(AnsiPathToWide(pattern).c_str(), &wide);
    if (h != INVALID_HANDLE_VALUE)
        Narrow(wide, *data);
    return h;
}

BOOL FindNextFileW(HANDLE search, WIN32_FIND_DATAW* data)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Next(search, *data) ? 1 : 0;
}

BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data)
{
    if (data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WIN32_FIND_DATAW wide;
    if (!Next(search, wide))
        return 0;
    Narrow(wide, *data);
    return 1;
}

BOOL FindClose(HANDLE search)
{
    auto* s = static_cast<Search*>(search);
    {
        std::lock_guard lock(SearchMutex());
        if (LiveSearches().erase(s) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    delete s;
    return 1;
}

int FindFirst(const rtl::UnicodeString& path, int attr, TSearchRec& rec)
{
    // Only the hidden, system and folder bits can exclude. For attr = faDirectory (0x10): ~0x10 &
    // 0x16 = 0x06, so hidden and system entries are skipped and folders pass.
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    rec.FindHandle = FindFirstFileW(path.c_str(), &rec.FindData);
    if (rec.FindHandle == INVALID_HANDLE_VALUE) {
        rec.FindHandle = nullptr;
        return static_cast<int>(GetLastError());
    }
    if ((static_cast<int>(rec.FindData.dwFileAttributes) & rec.ExcludeAttr) == 0) {
        FillRec(rec);
        return 0;
    }
    const int error = NextAllowed(rec);
    if (error != 0) {
        FindClose(rec);
        // When the filter rejects every entry, ERROR_NO_MORE_FILES becomes ERROR_FILE_NOT_FOUND,
        // as for a pattern that matched nothing; the search is closed and FindHandle set to null.
        return error == static_cast<int>(ERROR_NO_MORE_FILES) ? static_cast<int>(ERROR_FILE_NOT_FOUND) : error;
    }
    return 0;
}

int FindNext(TSearchRec& rec)
{
    // FindHandle is null after a failed FindFirst or after FindClose.
    if (rec.FindHandle == nullptr)
        return static_cast<int>(ERROR_INVALID_HANDLE);
    return NextAllowed(rec);
}

void FindClose(TSearchRec& rec)
{
    if (rec.FindHandle != nullptr) {
        FindClose(rec.FindHandle);
        rec.FindHandle = nullptr;
    }
}

} // namespace win
