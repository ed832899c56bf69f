#include "platform/scan/FolderSearch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/scan/DirBlocks.h"
#include "platform/scan/ReadAhead.h"
#include "platform/win/Clock.h"
#include "platform/win/DriveTable.h"
#include "platform/win/Files.h"
#include "platform/win/LastError.h"
#include "platform/win/detail/Listing.h"

namespace scan {

namespace {

using detail::ReadAhead;
using detail::ReadResult;
using win::MAX_PATH;
using win::detail::ListedEntry;
using win::detail::Listing;

struct Search {
    Listing listing;
    size_t next = 0;
    std::unique_ptr<ReadAhead> ahead;

    Search() = default;
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search()
    {
        // The helpers read below the folder: they end before it closes.
        if (ahead)
            ahead->Stop();
    }
};

// What a search reads ahead of the files it lists: `size` bytes of each
// of the first `limit` files `wanted` names.
struct ReadPlan {
    std::size_t size = 0;
    std::size_t limit = 0;
    bool (*wanted)(std::u16string_view name) = nullptr;
};

// Below, with the reads.
std::size_t StartReadAhead(Search& s, std::size_t size, std::size_t limit, bool (*wanted)(std::u16string_view name),
                           WhenRead whenRead = nullptr, std::u16string_view pattern = {});
ReadAhead* StreamReadAhead(Search& s, const ReadPlan& plan, off_t folderSize);
std::size_t FinishStreamedReadAhead(Search& s, const ReadPlan& plan, WhenRead whenRead, std::u16string_view pattern);

std::mutex& SearchMutex() { return win::detail::LiveSearches<Search>::Mutex(); }
std::set<Search*>& LiveSearches() { return win::detail::LiveSearches<Search>::Of(); } // guarded by SearchMutex

// Builds the snapshot; 0 or the error code. With a plan, a large folder's
// files are read ahead as they are listed.
win::DWORD Collect(std::u16string_view path, Search& s, Detail detail, const ReadPlan* plan = nullptr)
{
    Listing& l = s.listing;
    win::detail::ListingStart start;
    if (const win::DWORD error = win::detail::BeginListing(path, l, start); error != 0)
        return error;
    if (start.done)
        return win::detail::SortListing(l);
    std::u16string wide;
    ReadAhead* stream = nullptr;
    const bool namesAndKinds = detail == Detail::NamesAndKinds;
    const auto take = [&](std::string_view host, unsigned char type) {
        if (!win::detail::TakeListed(l, start.pattern, host, type, namesAndKinds, wide))
            return;
        ListedEntry& e = l.entries.back();
        if (stream != nullptr && (e.attributes & win::faDirectory) == 0 && plan->wanted(wide)) {
            e.slot = stream->Add(host);
            // A few at a time: each hand-over may wake a helper.
            if (stream->added % 16 == 0)
                stream->Publish(false);
        }
    };
    {
        detail::DirBlocks blocks(l.folder, start.folderSize);
        if (!blocks.ok())
            return win::ERROR_NOT_ENOUGH_MEMORY;
        if (plan != nullptr && blocks.ReadsAhead())
            stream = StreamReadAhead(s, *plan, start.folderSize);
        for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
            detail::ForEachEntry(block, take);
        if (stream != nullptr)
            stream->Publish(true);
    }
    return win::detail::SortListing(l);
}

// Takes the next entry of a live search; false at the end or for a bad handle.
bool Next(win::HANDLE handle, win::WIN32_FIND_DATAW& data)
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(handle);
    if (LiveSearches().count(s) == 0) {
        win::SetLastError(win::ERROR_INVALID_HANDLE);
        return false;
    }
    const std::vector<ListedEntry>& entries = s->listing.entries;
    if (s->next >= entries.size()) {
        win::SetLastError(win::ERROR_NO_MORE_FILES);
        return false;
    }
    win::detail::FillFound(s->listing, entries[s->next], data);
    ++s->next;
    // The names are read in sorted order, not in the order they were
    // stored: the next one is fetched while the caller works on this one.
    if (s->next < entries.size()) {
        __builtin_prefetch(&entries[s->next]);
        __builtin_prefetch(s->listing.names.text.data() + entries[s->next].nameAt);
    }
    return true;
}

// The one search PrepareSearch made, listed and read ahead on its thread.
struct PreparedSearch {
    std::u16string pattern;
    Detail detail = Detail::Full;
    std::uint64_t at = 0; // the clock's milliseconds when it was asked for
    std::unique_ptr<Search> search = std::make_unique<Search>();
    win::DWORD error = 0;
    std::thread worker;

    PreparedSearch() = default;
    PreparedSearch(const PreparedSearch&) = delete;
    PreparedSearch& operator=(const PreparedSearch&) = delete;
    ~PreparedSearch() { Wait(); }
    void Wait()
    {
        if (worker.joinable())
            worker.join();
    }
};

std::mutex& PreparedMutex()
{
    static std::mutex m;
    return m;
}
std::unique_ptr<PreparedSearch>& Prepared() // guarded by PreparedMutex
{
    static std::unique_ptr<PreparedSearch> prepared;
    return prepared;
}

// The prepared search of `pattern` and `detail` when there is one, listed
// without fault and not too old; it is taken either way.
std::unique_ptr<Search> TakePrepared(std::u16string_view pattern, Detail detail)
{
    std::unique_ptr<PreparedSearch> p;
    {
        std::lock_guard lock(PreparedMutex());
        std::unique_ptr<PreparedSearch>& slot = Prepared();
        if (!slot || slot->pattern != pattern || slot->detail != detail)
            return nullptr;
        p = std::move(slot);
    }
    p->Wait();
    if (p->error != 0 || win::GetTickCount64() - p->at > kPreparedSearchLifetimeMs)
        return nullptr;
    return std::move(p->search);
}

// The name of entry e below the search's folder (or its whole host path):
// its host spelling, or the ASCII name itself, put in `ascii`.
const char* HostNameOf(const Search& s, const ListedEntry& e, char (&ascii)[MAX_PATH + 1])
{
    if (const char* host = s.listing.names.HostOf(e))
        return host;
    const std::u16string_view name = s.listing.names.Of(e);
    size_t n = 0;
    for (; n < name.size() && n < MAX_PATH; ++n)
        ascii[n] = static_cast<char>(name[n]);
    ascii[n] = 0;
    return ascii;
}

ReadResult ReadEntry(const Search& s, const ListedEntry& e, void* buffer, std::size_t size)
{
    char ascii[MAX_PATH + 1];
    return detail::ReadHost(s.listing.folder, HostNameOf(s, e, ascii), buffer, size);
}

class SlotFiles final : public ReadAheadFiles {
public:
    SlotFiles(const Search& s, const ReadAhead& a) : s_(s), a_(a) {}
    std::u16string_view Pattern() const override { return a_.pattern; }
    std::size_t Count() const override { return a_.report.size(); }
    File At(std::size_t k) const override
    {
        // A large folder's slots follow its listing: those of the files
        // asked for next, read on other cores, are fetched meanwhile.
        if (constexpr std::size_t kAhead = 8; k + kAhead < a_.report.size())
            a_.Prefetch(a_.report[k + kAhead].slot);
        const ReadAhead::Reported& at = a_.report[k];
        const ReadResult& r = a_.slots[at.slot].result;
        return {s_.listing.names.Of(s_.listing.entries[at.entry]), r.size, a_.bytes + at.slot * a_.size, r.got};
    }

private:
    const Search& s_;
    const ReadAhead& a_;
};

// Goes through the slots in order, reading (in the program's own table of
// descriptors) those no helper has taken and waiting for the others, then
// hands them all to `whenRead`. A search closed once every slot was read
// (its caller read them all first) still reports them; one closed before,
// not.
void ReportWhenRead(const Search* s, ReadAhead* a, WhenRead whenRead)
{
    for (std::size_t k = 0; k < a->report.size(); ++k) {
        if (a->stop.load(std::memory_order_relaxed)) {
            for (std::size_t rest = k; rest < a->report.size(); ++rest)
                if (a->slots[a->report[rest].slot].state.load(std::memory_order_acquire) != ReadAhead::Done)
                    return;
            break;
        }
        a->AwaitSlot(s->listing.folder, a->report[k].slot);
    }
    whenRead(SlotFiles(*s, *a));
}

// The read-ahead slot's result for entry `index`, read here when no helper
// has come to it yet; false when the entry has none of `size` bytes.
bool ReadAheadResult(const Search& s, std::size_t index, std::size_t size, const std::uint8_t*& bytes,
                     ReadResult& result)
{
    ReadAhead* a = s.ahead.get();
    const std::vector<ListedEntry>& entries = s.listing.entries;
    const std::uint32_t slot = entries[index].slot;
    if (a == nullptr || size > a->size || slot == 0)
        return false;
    const std::size_t k = slot - 1;
    a->AwaitSlot(s.listing.folder, k);
    bytes = a->bytes + k * a->size;
    result = a->slots[k].result;
    // A few entries on, the slot the caller will come to: a large folder's
    // slots follow its listing, not the search's order, and each is last
    // written on another core.
    if (constexpr std::size_t kAhead = 8; index + kAhead < entries.size())
        if (const std::uint32_t later = entries[index + kAhead].slot; later != 0)
            a->Prefetch(later - 1);
    return true;
}

// Once the search is listed: the files whenRead is given (the first `limit`
// with a slot, in the search's order), the helpers (none when they run
// already) and the thread that hands the files over; the number of files
// read ahead.
std::size_t FinishReadAhead(Search& s, std::size_t limit, unsigned helpers, WhenRead whenRead,
                            std::u16string_view pattern)
{
    ReadAhead& a = *s.ahead;
    const std::vector<ListedEntry>& entries = s.listing.entries;
    a.report.clear();
    for (std::size_t i = 0; i < entries.size() && a.report.size() < limit; ++i)
        if (const std::uint32_t slot = entries[i].slot; slot != 0)
            a.report.push_back({static_cast<std::uint32_t>(i), slot - 1});
    a.ordered.store(true, std::memory_order_release);
    a.pattern = pattern;
    try {
        for (unsigned i = 0; i < helpers; ++i)
            a.StartHelper(s.listing.folder);
        if (whenRead != nullptr)
            a.helpers.emplace_back(ReportWhenRead, &s, &a, whenRead);
    } catch (const std::system_error&) {
        // The caller reads what no helper does; without its thread,
        // whenRead is not called.
    }
    return a.added;
}

// The read ahead of a search no other thread sees yet, or that the caller
// holds SearchMutex for; the number of files it reads.
std::size_t StartReadAhead(Search& s, std::size_t size, std::size_t limit, bool (*wanted)(std::u16string_view name),
                           WhenRead whenRead, std::u16string_view pattern)
{
    constexpr std::size_t kFewest = 64; // fewer are read as they come
    if (s.ahead || size == 0 || wanted == nullptr)
        return 0;
    const win::detail::ListedNames& names = s.listing.names;
    const auto isWanted = [&](const ListedEntry& e) {
        return (e.attributes & win::faDirectory) == 0 && wanted(names.Of(e));
    };
    std::vector<ListedEntry>& entries = s.listing.entries;
    std::size_t count = 0;
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < entries.size() && count < limit; ++i) {
        const ListedEntry& e = entries[i];
        if (isWanted(e)) {
            ++count;
            nameBytes += (e.hostLength != 0 ? e.hostLength : std::min<std::size_t>(e.nameLength, MAX_PATH)) + 1;
        }
    }
    // A few are read ahead only for whenRead, by its own thread.
    const bool few = count < kFewest;
    if (count == 0 || (few && whenRead == nullptr) || size > detail::kMostBytes / count)
        return 0;
    auto a = std::make_unique<ReadAhead>();
    if (!a->Allocate(count, size, nameBytes))
        return 0;
    for (std::size_t i = 0; i < entries.size() && a->added < count; ++i) {
        ListedEntry& e = entries[i];
        char ascii[MAX_PATH + 1];
        if (isWanted(e))
            e.slot = a->Add(HostNameOf(s, e, ascii));
    }
    a->Publish(true);
    s.ahead = std::move(a);
    return FinishReadAhead(s, count, few ? 0u : detail::Helpers(0), whenRead, pattern);
}

// A large folder's read ahead, which takes its files as they are listed:
// the reads run beside the listing. Null when it cannot.
ReadAhead* StreamReadAhead(Search& s, const ReadPlan& plan, off_t folderSize)
{
    if (plan.size == 0 || plan.wanted == nullptr || plan.limit == 0)
        return nullptr;
    // No more files than the limit, nor than entries of the shortest name
    // ext4 or FAT lists in a folder of this size; should more come, the
    // search's order decides once it is known (FinishStreamedReadAhead).
    const std::size_t bound = static_cast<std::size_t>(folderSize) / 12 + 1;
    const std::size_t capacity = std::min(plan.limit, bound);
    if (plan.size > detail::kMostBytes / capacity)
        return nullptr;
    auto a = std::make_unique<ReadAhead>();
    if (!a->Allocate(capacity, plan.size, static_cast<std::size_t>(folderSize) + capacity * 16))
        return nullptr;
    try {
        for (unsigned i = 0, n = detail::Helpers(3); i < n; ++i)
            a->StartHelper(s.listing.folder);
    } catch (const std::system_error&) {
        a->Stop();
        return nullptr;
    }
    s.ahead = std::move(a);
    return s.ahead.get();
}

// Once a search whose files were read as it was listed is sorted: as
// StartReadAhead. A folder with more files than the read ahead held (past
// the limit, when the first of the limit in the search's order are not
// those listed first) is read ahead afresh, in the search's order.
std::size_t FinishStreamedReadAhead(Search& s, const ReadPlan& plan, WhenRead whenRead, std::u16string_view pattern)
{
    if (!s.ahead->full)
        return FinishReadAhead(s, plan.limit, 0, whenRead, pattern);
    s.ahead->Stop();
    s.ahead.reset();
    for (ListedEntry& e : s.listing.entries)
        e.slot = 0;
    return StartReadAhead(s, plan.size, plan.limit, plan.wanted, whenRead, pattern);
}

} // namespace

void PrepareSearch(std::u16string_view pattern, Detail detail, std::size_t size, std::size_t limit,
                   bool (*wanted)(std::u16string_view name), WhenRead whenRead)
{
    auto p = std::make_unique<PreparedSearch>();
    p->pattern = pattern;
    p->detail = detail;
    p->at = win::GetTickCount64();
    PreparedSearch* raw = p.get();
    try {
        p->worker = std::thread([raw, size, limit, wanted, whenRead] {
            const ReadPlan plan{size, limit, wanted};
            raw->error = Collect(raw->pattern, *raw->search, raw->detail, &plan);
            if (raw->error != 0)
                return;
            if (raw->search->ahead) // its helpers read as the folder was listed
                FinishStreamedReadAhead(*raw->search, plan, whenRead, raw->pattern);
            else
                StartReadAhead(*raw->search, size, limit, wanted, whenRead, raw->pattern);
        });
    } catch (const std::system_error&) {
        return; // the search lists the folder when it comes
    }
    std::unique_ptr<PreparedSearch> dropped;
    std::lock_guard lock(PreparedMutex());
    dropped = std::move(Prepared());
    Prepared() = std::move(p);
}

namespace detail {
void WaitForPreparedSearch()
{
    std::lock_guard lock(PreparedMutex());
    PreparedSearch* p = Prepared().get();
    if (p == nullptr)
        return;
    p->Wait();
    if (p->search && p->search->ahead)
        p->search->ahead->JoinHelpers();
}
} // namespace detail

win::HANDLE FindFirst(const char16_t* pattern, win::WIN32_FIND_DATAW* data, Detail detail)
{
    if (pattern == nullptr || data == nullptr) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return win::INVALID_HANDLE_VALUE;
    }
    std::unique_ptr<Search> search = TakePrepared(pattern, detail);
    if (!search) {
        search = std::make_unique<Search>();
        if (const win::DWORD error = Collect(pattern, *search, detail); error != 0) {
            win::SetLastError(error);
            return win::INVALID_HANDLE_VALUE;
        }
    }
    win::detail::FillFound(search->listing, search->listing.entries[0], *data);
    search->next = 1;
    std::lock_guard lock(SearchMutex());
    LiveSearches().insert(search.get());
    return search.release();
}

win::BOOL FindNext(win::HANDLE search, win::WIN32_FIND_DATAW* data)
{
    if (data == nullptr) {
        win::SetLastError(win::ERROR_INVALID_PARAMETER);
        return 0;
    }
    return Next(search, *data) ? 1 : 0;
}

win::BOOL FindClose(win::HANDLE search)
{
    auto* s = static_cast<Search*>(search);
    {
        std::lock_guard lock(SearchMutex());
        if (LiveSearches().erase(s) == 0) {
            win::SetLastError(win::ERROR_INVALID_HANDLE);
            return 0;
        }
    }
    delete s;
    return 1;
}

std::size_t ReadAheadFoundFiles(win::HANDLE search, std::size_t size, std::size_t limit,
                                bool (*wanted)(std::u16string_view name))
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(search);
    if (LiveSearches().count(s) == 0)
        return 0;
    return StartReadAhead(*s, size, limit, wanted);
}

long ReadFoundFile(win::HANDLE search, void* buffer, std::size_t size, win::WIN32_FIND_DATAW* data)
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(search);
    if (LiveSearches().count(s) == 0 || s->next == 0 || s->next > s->listing.entries.size()) {
        errno = EINVAL;
        return -1;
    }
    // A card pulled since the listing answers no more.
    if (!win::DriveTable::Instance().IsPresent(s->listing.drive)) {
        errno = ENODEV;
        return -1;
    }
    const std::size_t index = s->next - 1;
    const std::uint8_t* ahead = nullptr;
    ReadResult r;
    if (ReadAheadResult(*s, index, size, ahead, r)) {
        if (r.got > 0)
            std::memcpy(buffer, ahead, static_cast<std::size_t>(std::min<long>(r.got, static_cast<long>(size))));
        r.got = std::min<long>(r.got, static_cast<long>(size));
    } else {
        r = ReadEntry(*s, s->listing.entries[index], buffer, size);
    }
    if (r.got < 0) {
        errno = r.error;
        return -1;
    }
    if (data != nullptr) {
        data->nFileSizeHigh = static_cast<win::DWORD>(r.size >> 32);
        data->nFileSizeLow = static_cast<win::DWORD>(r.size & 0xFFFFFFFFu);
    }
    return r.got;
}

} // namespace scan
