#include "platform/win/FindFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>
#include <vector>

#include "platform/rtl/AnsiString.h"
#include "platform/win/Clock.h"
#include "platform/win/DriveTable.h"
#include "platform/win/Files.h"
#include "platform/win/HostFileIo.h"
#include "platform/win/LastError.h"
#include "platform/win/PathResolver.h"

namespace win {

namespace {

// An entry's name lies in its search's Names, so a large folder's names
// take a few allocations in all, not two each, and entries move as bytes.
struct Entry {
    std::uint32_t nameAt = 0; // in Names::text; its key at twice that in Names::keys
    std::uint32_t nameLength = 0;
    // The host name below the search's folder, or the whole host path, in
    // Names::hosts; none (0 long) for a name whose host spelling is the
    // name itself (ASCII).
    std::uint32_t hostAt = 0;
    std::uint32_t hostLength = 0;
    int rank = 2; // "." first, ".." next, then the names
    std::uint32_t slot = 0; // its read-ahead slot + 1, or 0
    DWORD attributes = 0;
    std::uint64_t size = 0;
    FILETIME created, accessed, written;
};
static_assert(std::is_trivially_copyable_v<Entry>);

struct Names {
    std::u16string text;
    std::string keys; // the names as the sort compares them: upper-cased, big-endian code units
    std::string hosts; // host spellings, each ended by a NUL
    bool narrow = true; // every key's characters below 0x100

    std::u16string_view Of(const Entry& e) const { return std::u16string_view(text).substr(e.nameAt, e.nameLength); }
    // Null for a name spelt on the host as it is.
    const char* HostOf(const Entry& e) const { return e.hostLength == 0 ? nullptr : hosts.c_str() + e.hostAt; }
    void AddHost(Entry& e, std::string_view host)
    {
        e.hostAt = static_cast<std::uint32_t>(hosts.size());
        e.hostLength = static_cast<std::uint32_t>(host.size());
        hosts.append(host);
        hosts.push_back('\0');
    }
    std::string_view KeyOf(const Entry& e) const
    {
        return std::string_view(keys).substr(2 * std::size_t{e.nameAt}, 2 * std::size_t{e.nameLength});
    }
    void Add(Entry& e, std::u16string_view name)
    {
        e.nameAt = static_cast<std::uint32_t>(text.size());
        e.nameLength = static_cast<std::uint32_t>(name.size());
        text.append(name);
        // Bytes in this order compare as the code units do, so the sort can
        // use memcmp.
        std::size_t at = keys.size();
        keys.resize(at + 2 * name.size());
        for (const char16_t n : name) {
            const char16_t c =
                n < 0x80 ? (n >= u'a' && n <= u'z' ? static_cast<char16_t>(n - 0x20) : n) : UpperCaseForNames(n);
            keys[at++] = static_cast<char>(c >> 8);
            keys[at++] = static_cast<char>(c & 0xFF);
            narrow = narrow && c < 0x100;
        }
        e.rank = name == u"." ? 0 : name == u".." ? 1 : 2;
    }
};

// What one read of a found file gave: the bytes read or -1, errno then,
// and the file's size as its open found it.
struct ReadResult {
    long got = -1;
    int error = 0;
    std::uint64_t size = 0;
};

// The first bytes of the files a search's caller will read, read ahead on
// helper threads. A slot is taken once, by a helper or by the caller that
// comes to it first; the caller waits only for a slot a helper is reading.
// A large folder's slots are added as it is listed, so that the reads run
// beside the listing; a helper waits for the slots not yet added.
struct ReadAhead {
    enum : int { Free, Reading, Done };
    struct Slot {
        std::atomic<int> state{Free};
        ReadResult result;
    };
    static_assert(std::is_trivially_destructible_v<Slot>);
    // The slots, the bytes read and the names to open, in one mapping of
    // their own: given back to the allocator, a megabyte freed on a
    // helper's arena stayed there, resident, for the rest of the program.
    struct Block {
        void* at = nullptr;
        std::size_t length = 0;
        Block() = default;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block()
        {
            if (at != nullptr)
                munmap(at, length);
        }
    };
    // Room for `count` slots of `size` bytes and `nameBytes` of their names
    // (each NUL included); false when there is none. The pages are made
    // present by the adding thread as it comes to them: first touches by
    // six helpers side by side wait for one another on the page table's
    // lock.
    bool Allocate(std::size_t count, std::size_t size, std::size_t nameBytes)
    {
        const auto line = [](std::size_t n) { return (n + 63) / 64 * 64; };
        const std::size_t slotBytes = line(count * sizeof(Slot));
        const std::size_t readBytes = line(count * size);
        const std::size_t nameAtBytes = line(count * sizeof(std::uint32_t));
        block.length = slotBytes + readBytes + nameAtBytes + nameBytes;
        void* at = mmap(nullptr, block.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            return false;
        block.at = at;
        auto* base = static_cast<std::uint8_t*>(at);
        slots = reinterpret_cast<Slot*>(base);
        bytes = base + slotBytes;
        nameAt = reinterpret_cast<std::uint32_t*>(bytes + readBytes);
        names = reinterpret_cast<char*>(base + slotBytes + readBytes + nameAtBytes);
        capacity = count;
        nameRoom = nameBytes;
        this->size = size;
        return true;
    }
    // Adds the file named `host` (below the search's folder); its slot + 1,
    // or 0 when there is no room. Seen by the helpers once published.
    std::uint32_t Add(std::string_view host)
    {
        if (added == capacity || host.size() >= nameRoom - namesUsed) {
            full = true;
            return 0;
        }
        new (&slots[added]) Slot();
        bytes[added * size] = 0;
        nameAt[added] = static_cast<std::uint32_t>(namesUsed);
        std::memcpy(names + namesUsed, host.data(), host.size());
        names[namesUsed + host.size()] = '\0';
        namesUsed += host.size() + 1;
        return static_cast<std::uint32_t>(++added);
    }
    // Hands the slots added so far to the helpers; `last` when no more come.
    void Publish(bool last)
    {
        published.store(added | (last ? kLast : 0), std::memory_order_release);
        published.notify_all();
    }
    // Whether slot k is there to read; waits while it may still come.
    bool AwaitPublished(std::size_t k) const
    {
        for (std::uint64_t v = published.load(std::memory_order_acquire);;
             v = published.load(std::memory_order_acquire)) {
            if ((v & ~kLast) > k)
                return true;
            if ((v & kLast) != 0 || stop.load(std::memory_order_relaxed))
                return false;
            published.wait(v, std::memory_order_acquire);
        }
    }
    const char* NameOf(std::size_t k) const { return names + nameAt[k]; }
    // Slot k's state, result and bytes into the cache.
    void Prefetch(std::size_t k) const
    {
        __builtin_prefetch(&slots[k]);
        const std::uint8_t* from = bytes + k * size;
        const std::uint8_t* to = from + size;
        for (const std::uint8_t* line = from; line < to && line < from + 256; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(to - 1);
    }
    // Stops the helpers, and frees those waiting for slots to come.
    void Stop()
    {
        stop.store(true, std::memory_order_relaxed);
        published.fetch_or(kLast, std::memory_order_release);
        published.notify_all();
        JoinHelpers();
    }

    static constexpr std::uint64_t kLast = std::uint64_t{1} << 63;
    std::size_t size = 0; // bytes read of each file
    std::size_t capacity = 0;
    std::size_t added = 0; // by the one thread that adds
    std::size_t nameRoom = 0;
    std::size_t namesUsed = 0;
    bool full = false; // a file found no room
    std::atomic<std::uint64_t> published{0}; // the slots added, and kLast
    // What whenRead is given, in the search's order: an entry and its slot.
    struct Reported {
        std::uint32_t entry;
        std::uint32_t slot;
    };
    std::vector<Reported> report;
    // Set once `report` is made: the helpers then read in its order.
    std::atomic<bool> ordered{false};
    std::atomic<std::size_t> nextReported{0};
    Block block;
    Slot* slots = nullptr;
    std::uint8_t* bytes = nullptr; // `size` a slot
    std::uint32_t* nameAt = nullptr; // a slot's name in `names`
    char* names = nullptr;
    std::atomic<std::size_t> nextSlot{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> helpers;
    std::u16string pattern; // the prepared search's, for its whenRead

    void JoinHelpers()
    {
        for (std::thread& t : helpers)
            if (t.joinable())
                t.join();
    }
};

struct Search {
    std::vector<Entry> entries;
    Names names;
    size_t next = 0;
    char16_t drive = 0;
    // The folder listed, which the entries' host names are below (AT_FDCWD
    // when they hold whole paths): a file found is opened below it without
    // walking the path again.
    int folder = AT_FDCWD;
    std::unique_ptr<ReadAhead> ahead;

    Search() = default;
    Search(const Search&) = delete;
    Search& operator=(const Search&) = delete;
    ~Search()
    {
        if (ahead)
            ahead->Stop();
        if (folder >= 0)
            close(folder);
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

std::mutex& SearchMutex()
{
    static std::mutex m;
    return m;
}
std::set<Search*>& LiveSearches() // guarded by SearchMutex
{
    static std::set<Search*> live;
    return live;
}

bool HasWildcards(std::u16string_view s) { return s.find_first_of(u"*?") != std::u16string_view::npos; }

// Glob without regard to case; "*" any run, "?" one character.
bool Glob(std::u16string_view p, std::u16string_view s)
{
    size_t pi = 0, si = 0, starP = std::u16string_view::npos, starS = 0;
    while (si < s.size()) {
        if (pi < p.size() && p[pi] == u'*') {
            starP = pi++;
            starS = si;
        } else if (pi < p.size() && (p[pi] == u'?' || UpperCaseForNames(p[pi]) == UpperCaseForNames(s[si]))) {
            ++pi;
            ++si;
        } else if (starP != std::u16string_view::npos) {
            pi = starP + 1;
            si = ++starS;
        } else {
            return false;
        }
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

bool Matches(std::u16string_view pattern, std::u16string_view name)
{
    if (pattern == u"*" || pattern == u"*.*")
        return true;
    if (Glob(pattern, name))
        return true;
    // "x.*" also matches "x" (no extension), as Windows does.
    if (pattern.size() >= 2 && pattern.ends_with(u".*") && name.find(u'.') == std::u16string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// What the host tells of a file; no name (Names::Add gives it one).
Entry EntryOf(const struct stat& st)
{
    Entry e;
    e.attributes = detail::AttributesOf(st.st_mode);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    e.written = detail::FileTimeFromHost(st.st_mtim);
    e.accessed = detail::FileTimeFromHost(st.st_atim);
    e.created = e.written;
    return e;
}

// What the sort compares, beside the entry: no look into the entry until
// two keys are the same. `heads` hold the key's first characters as
// numbers, zeros past its end (no name holds U+0000), so that most
// comparisons take one or two numbers: keys whose heads differ compare as
// their heads do.
struct SortItem {
    std::string_view key;
    std::uint64_t heads[2];
    int rank;
    Entry* entry;
};

// Two keys alike in their heads: the whole keys, then the names.
[[gnu::noinline]] bool TieOrder(const Names& names, const SortItem& a, const SortItem& b)
{
    if (const int c = a.key.compare(b.key); c != 0)
        return c < 0;
    return names.Of(*a.entry) < names.Of(*b.entry);
}

inline bool SortOrder(const Names& names, const SortItem& a, const SortItem& b)
{
    if (a.rank != b.rank)
        return a.rank < b.rank;
    if (a.heads[0] != b.heads[0])
        return a.heads[0] < b.heads[0];
    if (a.heads[1] != b.heads[1])
        return a.heads[1] < b.heads[1];
    return TieOrder(names, a, b);
}

// The first sixteen characters of the key, a byte each when `narrow` (every
// character of the folder's keys below 0x100), else the first eight, two
// bytes each.
void SetHeads(SortItem& item, bool narrow)
{
    const std::string_view key = item.key; // two bytes a character, high first
    const std::size_t perHead = narrow ? 8 : 4;
    for (std::size_t h = 0; h < 2; ++h) {
        std::uint64_t head = 0;
        for (std::size_t i = 0; i < perHead; ++i) {
            const std::size_t at = 2 * (h * perHead + i);
            const unsigned high = at < key.size() ? static_cast<unsigned char>(key[at]) : 0u;
            const unsigned low = at + 1 < key.size() ? static_cast<unsigned char>(key[at + 1]) : 0u;
            head = narrow ? head << 8 | low : head << 16 | high << 8 | low;
        }
        item.heads[h] = head;
    }
}

// `host` empty: the name is its host spelling.
void Append(Search& s, Entry e, std::u16string_view name, std::string_view host)
{
    s.names.Add(e, name);
    if (!host.empty())
        s.names.AddHost(e, host);
    s.entries.push_back(e);
}

void Append(Search& s, std::u16string_view name, std::string_view host, const struct stat& st)
{
    Append(s, EntryOf(st), name, host);
}

// A folder's entries as the kernel lists them, a block at a time. A large
// folder's blocks are taken on a thread of its own, a few ahead, while the
// caller goes through those it has: the kernel's part of the listing and
// the caller's part run side by side instead of one after the other.
class DirBlocks {
public:
    // Folders this large (ext4 gives about 37 bytes a short name) are read
    // ahead.
    static constexpr off_t kAheadFrom = 64 * 1024;

    DirBlocks(int fd, off_t folderSize) : fd_(fd)
    {
        void* at = mmap(nullptr, kBlocks * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            return;
        blocks_ = static_cast<char*>(at);
        if (folderSize < kAheadFrom)
            return;
        try {
            reader_ = std::thread([this] { ReadAhead(); });
        } catch (const std::system_error&) {
            // Read as they are asked for.
        }
    }
    DirBlocks(const DirBlocks&) = delete;
    DirBlocks& operator=(const DirBlocks&) = delete;
    ~DirBlocks()
    {
        if (reader_.joinable()) {
            stop_.store(true, std::memory_order_relaxed);
            for (Block& b : filled_) {
                b.bytes.store(kStopped, std::memory_order_release);
                b.bytes.notify_all();
            }
            reader_.join();
        }
        if (blocks_ != nullptr)
            munmap(blocks_, kBlocks * kBlockBytes);
    }
    bool ok() const { return blocks_ != nullptr; }
    bool ReadsAhead() const { return reader_.joinable(); }

    // The next block of entries, empty at the end of the folder or on an
    // error (as readdir ends); valid until the next call.
    std::string_view Next()
    {
        if (blocks_ == nullptr || ended_)
            return {};
        const std::size_t k = next_++ % kBlocks;
        if (next_ > 1)
            Release((next_ - 2) % kBlocks);
        long got = 0;
        if (reader_.joinable()) {
            Block& b = filled_[k];
            for (long v = b.bytes.load(std::memory_order_acquire); v == kFree;
                 v = b.bytes.load(std::memory_order_acquire))
                b.bytes.wait(v, std::memory_order_acquire);
            got = b.bytes.load(std::memory_order_acquire);
        } else {
            got = getdents64(fd_, blocks_ + k * kBlockBytes, kBlockBytes);
        }
        if (got <= 0) {
            ended_ = true;
            return {};
        }
        return std::string_view(blocks_ + k * kBlockBytes, static_cast<std::size_t>(got));
    }

private:
    static constexpr std::size_t kBlocks = 4;
    static constexpr std::size_t kBlockBytes = 32 * 1024;
    // A block's state: the bytes the kernel gave, 0 at the end, -1 for an
    // error, or one of these.
    static constexpr long kFree = -2;
    static constexpr long kStopped = -3;
    struct Block {
        std::atomic<long> bytes{kFree};
    };

    void Release(std::size_t k)
    {
        if (!reader_.joinable())
            return;
        filled_[k].bytes.store(kFree, std::memory_order_release);
        filled_[k].bytes.notify_all();
    }

    void ReadAhead()
    {
        for (std::size_t n = 0;; ++n) {
            Block& b = filled_[n % kBlocks];
            // Waits for the caller to be done with the block.
            for (long v = b.bytes.load(std::memory_order_acquire); v != kFree;
                 v = b.bytes.load(std::memory_order_acquire)) {
                if (stop_.load(std::memory_order_relaxed))
                    return;
                b.bytes.wait(v, std::memory_order_acquire);
            }
            if (stop_.load(std::memory_order_relaxed))
                return;
            const long got = getdents64(fd_, blocks_ + (n % kBlocks) * kBlockBytes, kBlockBytes);
            b.bytes.store(got < 0 ? -1 : got, std::memory_order_release);
            b.bytes.notify_all();
            if (got <= 0)
                return;
        }
    }

    int fd_;
    char* blocks_ = nullptr;
    Block filled_[kBlocks];
    std::size_t next_ = 0;
    bool ended_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Calls `each(name, type)` for every entry of a block getdents64 filled,
// never past the block's end; each name is followed by a NUL in the block
// (an entry without one is skipped).
template <typename Each>
void ForEachEntry(std::string_view block, Each&& each)
{
    constexpr std::size_t kName = offsetof(struct dirent64, d_name);
    std::size_t at = 0;
    while (at + kName < block.size()) {
        unsigned short length = 0;
        std::memcpy(&length, block.data() + at + offsetof(struct dirent64, d_reclen), sizeof length);
        if (length <= kName || length > block.size() - at)
            return;
        const unsigned char type = static_cast<unsigned char>(block[at + offsetof(struct dirent64, d_type)]);
        const char* name = block.data() + at + kName;
        if (const std::size_t n = strnlen(name, length - kName); n < length - kName)
            each(std::string_view(name, n), type);
        at += length;
    }
}

// Builds the snapshot; 0 or the error code. With a plan, a large folder's
// files are read ahead as they are listed.
DWORD Collect(std::u16string_view path, Search& s, FindDetail detail, const ReadPlan* plan = nullptr)
{
    std::vector<Entry>& out = s.entries;
    size_t cut = path.find_last_of(u"\\/");
    std::u16string folder;
    std::u16string_view pattern;
    if (cut != std::u16string_view::npos) {
        folder = path.substr(0, cut + 1);
        pattern = path.substr(cut + 1);
    } else if (path.size() >= 2 && path[1] == u':') {
        folder = path.substr(0, 2);
        pattern = path.substr(2);
    } else {
        folder = u".";
        pattern = path;
    }
    if (pattern.empty())
        return ERROR_FILE_NOT_FOUND;

    if (!HasWildcards(pattern)) {
        const ResolvedPath r = ResolvePath(path);
        if (!r.ok())
            return r.error;
        struct stat st {};
        if (r.isRoot || stat(r.host.c_str(), &st) != 0)
            return r.parentExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
        const size_t slash = r.windows.find_last_of(u'\\');
        s.drive = r.drive;
        Append(s, std::u16string_view(r.windows).substr(slash + 1), r.host, st);
        return 0;
    }
    for (char16_t c : pattern)
        if (c < 0x20 || std::u16string_view(u"<>:\"|").find(c) != std::u16string_view::npos)
            return ERROR_INVALID_NAME;

    const ResolvedPath dir = ResolvePath(folder);
    if (!dir.ok())
        return dir.error;
    struct stat dst {};
    if (stat(dir.host.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode))
        return ERROR_PATH_NOT_FOUND;
    s.drive = dir.drive;
    const int fd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ERROR_ACCESS_DENIED;
    s.folder = fd;
    if (!dir.isRoot) {
        if (Matches(pattern, u"."))
            Append(s, u".", ".", dst);
        struct stat pst {};
        if (Matches(pattern, u"..") && fstatat(fd, "..", &pst, 0) == 0)
            Append(s, u"..", "..", pst);
    }
    // A large folder's own size hints at its entries (ext4 gives about 32
    // bytes a short name), which saves growing the list step by step.
    const auto expected = static_cast<size_t>(std::clamp<long long>(dst.st_size / 32, 16, 1 << 16));
    out.reserve(expected);
    s.names.text.reserve(expected * 24);
    s.names.keys.reserve(expected * 48);
    // The kind from the listing itself; the rest when it is read.
    auto kindEntry = [](mode_t mode) {
        struct stat kind {};
        kind.st_mode = mode | S_IWUSR;
        return EntryOf(kind);
    };
    const Entry fileKind = kindEntry(S_IFREG), folderKind = kindEntry(S_IFDIR);
    std::u16string wide;
    ReadAhead* stream = nullptr;
    const auto take = [&](std::string_view host, unsigned char type) {
        if (host.empty() || host == "." || host == "..")
            return;
        if (!Utf8ToUtf16(host, wide) || !IsWindowsName(wide) || !Matches(pattern, wide))
            return;
        // As many UTF-16 units as UTF-8 bytes only when every byte is ASCII.
        const bool ascii = wide.size() == host.size();
        if (detail == FindDetail::NamesAndKinds && (type == DT_REG || type == DT_DIR)) {
            Append(s, type == DT_DIR ? folderKind : fileKind, wide, ascii ? std::string_view() : host);
        } else {
            struct stat st {};
            if (fstatat(fd, host.data(), &st, 0) != 0) // NUL-ended in its block
                return; // a dangling link
            Append(s, wide, host, st);
        }
        Entry& e = s.entries.back();
        if (stream != nullptr && (e.attributes & faDirectory) == 0 && plan->wanted(wide)) {
            e.slot = stream->Add(host);
            // A few at a time: each hand-over may wake a helper.
            if (stream->added % 16 == 0)
                stream->Publish(false);
        }
    };
    {
        DirBlocks blocks(fd, dst.st_size);
        if (!blocks.ok())
            return ERROR_NOT_ENOUGH_MEMORY;
        if (plan != nullptr && blocks.ReadsAhead())
            stream = StreamReadAhead(s, *plan, dst.st_size);
        for (std::string_view block = blocks.Next(); !block.empty(); block = blocks.Next())
            ForEachEntry(block, take);
        if (stream != nullptr)
            stream->Publish(true);
    }
    // Sorted through pointers: the entries themselves move once.
    std::vector<SortItem> order;
    order.reserve(out.size());
    for (Entry& e : out)
        SetHeads(order.emplace_back(SortItem{s.names.KeyOf(e), {0, 0}, e.rank, &e}), s.names.narrow);
    const Names& names = s.names;
    std::sort(order.begin(), order.end(),
              [&names](const SortItem& a, const SortItem& b) { return SortOrder(names, a, b); });
    // Into their places where they are, a cycle of the order at a time (no
    // second list): place j takes the entry order[j] points to.
    Entry* const at = out.data();
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k].entry == nullptr)
            continue;
        const Entry first = at[k];
        for (size_t j = k;;) {
            const auto from = static_cast<size_t>(order[j].entry - at);
            order[j].entry = nullptr;
            if (from == k) {
                at[j] = first;
                break;
            }
            at[j] = at[from];
            j = from;
        }
    }
    return out.empty() ? ERROR_FILE_NOT_FOUND : 0;
}

void Fill(const Search& s, const Entry& e, WIN32_FIND_DATAW& d)
{
    // Field by field: the name buffer past its end need not be cleared.
    d.dwReserved0 = d.dwReserved1 = 0;
    d.cAlternateFileName[0] = u'\0';
    d.dwFileAttributes = e.attributes;
    d.ftCreationTime = e.created;
    d.ftLastAccessTime = e.accessed;
    d.ftLastWriteTime = e.written;
    d.nFileSizeHigh = static_cast<DWORD>(e.size >> 32);
    d.nFileSizeLow = static_cast<DWORD>(e.size & 0xFFFFFFFFu);
    const std::u16string_view name = s.names.Of(e);
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    name.copy(d.cFileName, n);
    d.cFileName[n] = u'\0';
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
    const size_t n = std::min<size_t>(static_cast<size_t>(name.Length()), MAX_PATH - 1);
    name.str().copy(a.cFileName, n);
    a.cFileName[n] = '\0';
}

// Takes the next entry of a live search; false at the end or for a bad handle.
bool Next(HANDLE handle, WIN32_FIND_DATAW& data)
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(handle);
    if (LiveSearches().count(s) == 0) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (s->next >= s->entries.size()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    Fill(*s, s->entries[s->next], data);
    ++s->next;
    // The names are read in sorted order, not in the order they were
    // stored: the next one is fetched while the caller works on this one.
    if (s->next < s->entries.size()) {
        __builtin_prefetch(&s->entries[s->next]);
        __builtin_prefetch(s->names.text.data() + s->entries[s->next].nameAt);
    }
    return true;
}

HANDLE InvalidHandle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)); }

// DOS date/time of a file time, in local time.
int DosTime(const FILETIME& ft)
{
    const timespec t = detail::HostFromFileTime(ft);
    tm local{};
    if (localtime_r(&t.tv_sec, &local) == nullptr || local.tm_year < 80)
        return 0;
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
    rec.Size = static_cast<std::int64_t>((static_cast<std::uint64_t>(d.nFileSizeHigh) << 32) | d.nFileSizeLow);
    rec.Time = DosTime(d.ftLastWriteTime);
}

// Advances to the next entry the record's attribute filter lets through.
int NextAllowed(TSearchRec& rec)
{
    for (;;) {
        if (!Next(rec.FindHandle, rec.FindData))
            return static_cast<int>(GetLastError());
        if ((static_cast<int>(rec.FindData.dwFileAttributes) & rec.ExcludeAttr) == 0)
            break;
    }
    FillRec(rec);
    return 0;
}

} // namespace

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data)
{
    return FindFirstFileW(pattern, data, FindDetail::Full);
}

namespace {

// The one search PrepareSearch made, listed and read ahead on its thread.
struct PreparedSearch {
    std::u16string pattern;
    FindDetail detail = FindDetail::Full;
    std::uint64_t at = 0; // the clock's milliseconds when it was asked for
    std::unique_ptr<Search> search = std::make_unique<Search>();
    DWORD error = 0;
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
std::unique_ptr<Search> TakePrepared(std::u16string_view pattern, FindDetail detail)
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
    if (p->error != 0 || GetTickCount64() - p->at > kPreparedSearchLifetimeMs)
        return nullptr;
    return std::move(p->search);
}

} // namespace

void PrepareSearch(std::u16string_view pattern, FindDetail detail, std::size_t size, std::size_t limit,
                   bool (*wanted)(std::u16string_view name), WhenRead whenRead)
{
    auto p = std::make_unique<PreparedSearch>();
    p->pattern = pattern;
    p->detail = detail;
    p->at = GetTickCount64();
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

HANDLE FindFirstFileW(const char16_t* pattern, WIN32_FIND_DATAW* data, FindDetail detail)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return InvalidHandle();
    }
    std::unique_ptr<Search> search = TakePrepared(pattern, detail);
    if (!search) {
        search = std::make_unique<Search>();
        if (const DWORD error = Collect(pattern, *search, detail); error != 0) {
            SetLastError(error);
            return InvalidHandle();
        }
    }
    Fill(*search, search->entries[0], *data);
    search->next = 1;
    std::lock_guard lock(SearchMutex());
    LiveSearches().insert(search.get());
    return search.release();
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    if (pattern == nullptr || data == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return InvalidHandle();
    }
    WIN32_FIND_DATAW wide;
    HANDLE h = FindFirstFileW(AnsiPathToWide(pattern).c_str(), &wide);
    if (h != InvalidHandle())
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

namespace {

// The name of entry e below the search's folder (or its whole host path):
// its host spelling, or the ASCII name itself, put in `ascii`.
const char* HostNameOf(const Search& s, const Entry& e, char (&ascii)[MAX_PATH + 1])
{
    if (const char* host = s.names.HostOf(e))
        return host;
    const std::u16string_view name = s.names.Of(e);
    size_t n = 0;
    for (; n < name.size() && n < MAX_PATH; ++n)
        ascii[n] = static_cast<char>(name[n]);
    ascii[n] = 0;
    return ascii;
}

// One open below the folder, a seek to the end for the size, one read, one
// close.
ReadResult ReadHost(int folder, const char* host, void* buffer, std::size_t size)
{
    ReadResult r;
    // Never blocks on a fifo or a device put there meanwhile: only a
    // regular file is read.
    const int fd = openat(folder, host, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    // The size from the same open; a fifo cannot seek, a folder cannot be read.
    const off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) {
        close(fd);
        r.error = EACCES;
        return r;
    }
    r.size = static_cast<std::uint64_t>(end);
    const std::size_t want = std::min<std::uint64_t>(size, r.size);
    r.got = ReadFileAt(fd, 0, buffer, want);
    if (r.got < 0)
        r.error = errno == EISDIR ? EACCES : errno;
    close(fd);
    return r;
}

ReadResult ReadEntry(const Search& s, const Entry& e, void* buffer, std::size_t size)
{
    char ascii[MAX_PATH + 1];
    return ReadHost(s.folder, HostNameOf(s, e, ascii), buffer, size);
}

// Takes the slot for this thread if no one has; false when another has.
bool TakeSlot(ReadAhead::Slot& slot)
{
    int expected = ReadAhead::Free;
    return slot.state.compare_exchange_strong(expected, ReadAhead::Reading, std::memory_order_acquire);
}

void ReadSlot(int folder, ReadAhead& a, std::size_t k)
{
    ReadAhead::Slot& slot = a.slots[k];
    slot.result = ReadHost(folder, a.NameOf(k), a.bytes + k * a.size, a.size);
    slot.state.store(ReadAhead::Done, std::memory_order_release);
    slot.state.notify_all();
}

void ReadAheadHelper(int folder, ReadAhead* a)
{
    // A table of descriptors of its own: every open and close takes the
    // table's lock, which threads sharing one table wait for in turn. It
    // keeps the search's folder alone: a copy of any other descriptor would
    // keep that file open (a lock taken with flock held, a pipe's end)
    // after the program closes it. (ThreadSanitizer knows one table a
    // process, and would take the same numbers in two tables for races:
    // under it the helpers share the table.)
#ifndef __SANITIZE_THREAD__
    const auto kept = static_cast<unsigned>(folder);
    if (folder >= 0 && close_range(kept + 1, ~0u, CLOSE_RANGE_UNSHARE) == 0 && kept > 0)
        close_range(0, kept - 1, 0);
#endif
    // A few slots at a time: one counter taken for each file is a line
    // every helper keeps pulling from the others.
    constexpr std::size_t kSlotsATurn = 16;
    while (!a->stop.load(std::memory_order_relaxed)) {
        // Once the search is sorted, the files its caller reads next: a
        // file it comes to unread, the caller reads itself, one at a time.
        if (a->ordered.load(std::memory_order_acquire)) {
            const std::size_t from = a->nextReported.fetch_add(kSlotsATurn, std::memory_order_relaxed);
            if (from < a->report.size()) {
                for (std::size_t k = from; k < std::min(from + kSlotsATurn, a->report.size()); ++k)
                    if (const std::size_t slot = a->report[k].slot; TakeSlot(a->slots[slot]))
                        ReadSlot(folder, *a, slot);
                continue;
            }
        }
        const std::size_t first = a->nextSlot.fetch_add(kSlotsATurn, std::memory_order_relaxed);
        for (std::size_t k = first; k < first + kSlotsATurn; ++k) {
            if (!a->AwaitPublished(k))
                return;
            if (TakeSlot(a->slots[k]))
                ReadSlot(folder, *a, k);
        }
    }
}

// Waits until slot k is read, reading it here when no one has taken it.
void AwaitSlot(int folder, ReadAhead& a, std::size_t k)
{
    ReadAhead::Slot& slot = a.slots[k];
    if (TakeSlot(slot))
        ReadSlot(folder, a, k);
    for (int state = slot.state.load(std::memory_order_acquire); state != ReadAhead::Done;
         state = slot.state.load(std::memory_order_acquire))
        slot.state.wait(state, std::memory_order_acquire);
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
        return {s_.names.Of(s_.entries[at.entry]), r.size, a_.bytes + at.slot * a_.size, r.got};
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
        AwaitSlot(s->folder, *a, a->report[k].slot);
    }
    whenRead(SlotFiles(*s, *a));
}

// The read-ahead slot's result for entry `index`, read here when no helper
// has come to it yet; false when the entry has none of `size` bytes.
bool ReadAheadResult(const Search& s, std::size_t index, std::size_t size, const std::uint8_t*& bytes,
                     ReadResult& result)
{
    ReadAhead* a = s.ahead.get();
    const std::uint32_t slot = s.entries[index].slot;
    if (a == nullptr || size > a->size || slot == 0)
        return false;
    const std::size_t k = slot - 1;
    AwaitSlot(s.folder, *a, k);
    bytes = a->bytes + k * a->size;
    result = a->slots[k].result;
    // A few entries on, the slot the caller will come to: a large folder's
    // slots follow its listing, not the search's order, and each is last
    // written on another core.
    if (constexpr std::size_t kAhead = 8; index + kAhead < s.entries.size())
        if (const std::uint32_t later = s.entries[index + kAhead].slot; later != 0)
            a->Prefetch(later - 1);
    return true;
}

} // namespace

namespace {

// More gained nothing on eight cores, where the program's own start and its
// other threads keep a core or two busy meanwhile. Beside a listing, which
// takes two threads, fewer: those the reads would take from the caller.
unsigned Helpers(unsigned busy)
{
    constexpr unsigned kMostHelpers = 6;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > busy ? cores - busy : 1u, 1u, kMostHelpers);
}

constexpr std::size_t kMostBytes = 64u << 20;

// Once the search is listed: the files whenRead is given (the first `limit`
// with a slot, in the search's order), the helpers (none when they run
// already) and the thread that hands the files over; the number of files
// read ahead.
std::size_t FinishReadAhead(Search& s, std::size_t limit, unsigned helpers, WhenRead whenRead,
                            std::u16string_view pattern)
{
    ReadAhead& a = *s.ahead;
    a.report.clear();
    for (std::size_t i = 0; i < s.entries.size() && a.report.size() < limit; ++i)
        if (const std::uint32_t slot = s.entries[i].slot; slot != 0)
            a.report.push_back({static_cast<std::uint32_t>(i), slot - 1});
    a.ordered.store(true, std::memory_order_release);
    a.pattern = pattern;
    try {
        for (unsigned i = 0; i < helpers; ++i)
            a.helpers.emplace_back(ReadAheadHelper, s.folder, &a);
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
    const auto isWanted = [&](const Entry& e) { return (e.attributes & faDirectory) == 0 && wanted(s.names.Of(e)); };
    std::size_t count = 0;
    std::size_t nameBytes = 0;
    for (std::size_t i = 0; i < s.entries.size() && count < limit; ++i) {
        const Entry& e = s.entries[i];
        if (isWanted(e)) {
            ++count;
            nameBytes += (e.hostLength != 0 ? e.hostLength : std::min<std::size_t>(e.nameLength, MAX_PATH)) + 1;
        }
    }
    // A few are read ahead only for whenRead, by its own thread.
    const bool few = count < kFewest;
    if (count == 0 || (few && whenRead == nullptr) || size > kMostBytes / count)
        return 0;
    auto a = std::make_unique<ReadAhead>();
    if (!a->Allocate(count, size, nameBytes))
        return 0;
    for (std::size_t i = 0; i < s.entries.size() && a->added < count; ++i) {
        Entry& e = s.entries[i];
        char ascii[MAX_PATH + 1];
        if (isWanted(e))
            e.slot = a->Add(HostNameOf(s, e, ascii));
    }
    a->Publish(true);
    s.ahead = std::move(a);
    return FinishReadAhead(s, count, few ? 0u : Helpers(0), whenRead, pattern);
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
    if (plan.size > kMostBytes / capacity)
        return nullptr;
    auto a = std::make_unique<ReadAhead>();
    if (!a->Allocate(capacity, plan.size, static_cast<std::size_t>(folderSize) + capacity * 16))
        return nullptr;
    try {
        for (unsigned i = 0, n = Helpers(3); i < n; ++i)
            a->helpers.emplace_back(ReadAheadHelper, s.folder, a.get());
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
    for (Entry& e : s.entries)
        e.slot = 0;
    return StartReadAhead(s, plan.size, plan.limit, plan.wanted, whenRead, pattern);
}

} // namespace

std::size_t ReadAheadFoundFiles(HANDLE search, std::size_t size, std::size_t limit,
                                bool (*wanted)(std::u16string_view name))
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(search);
    if (LiveSearches().count(s) == 0)
        return 0;
    return StartReadAhead(*s, size, limit, wanted);
}

long ReadFoundFile(HANDLE search, void* buffer, std::size_t size, WIN32_FIND_DATAW* data)
{
    std::lock_guard lock(SearchMutex());
    auto* s = static_cast<Search*>(search);
    if (LiveSearches().count(s) == 0 || s->next == 0 || s->next > s->entries.size()) {
        errno = EINVAL;
        return -1;
    }
    // A card pulled since the listing answers no more.
    if (!DriveTable::Instance().IsPresent(s->drive)) {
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
        r = ReadEntry(*s, s->entries[index], buffer, size);
    }
    if (r.got < 0) {
        errno = r.error;
        return -1;
    }
    if (data != nullptr) {
        data->nFileSizeHigh = static_cast<DWORD>(r.size >> 32);
        data->nFileSizeLow = static_cast<DWORD>(r.size & 0xFFFFFFFFu);
    }
    return r.got;
}

int FindFirst(const rtl::UnicodeString& path, int attr, TSearchRec& rec)
{
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faDirectory);
    rec.FindHandle = FindFirstFileW(path.c_str(), &rec.FindData);
    if (rec.FindHandle == InvalidHandle()) {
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
        return error == static_cast<int>(ERROR_NO_MORE_FILES) ? static_cast<int>(ERROR_FILE_NOT_FOUND) : error;
    }
    return 0;
}

int FindNext(TSearchRec& rec)
{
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
