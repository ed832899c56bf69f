#include "platform/win/detail/Listing.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/Files.h"
#include "platform/win/LastError.h"
#include "platform/win/PathResolver.h"

namespace win::detail {

void ListedNames::Add(ListedEntry& e, std::u16string_view name)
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

void ListedNames::AddHost(ListedEntry& e, std::string_view host)
{
    e.hostAt = static_cast<std::uint32_t>(hosts.size());
    e.hostLength = static_cast<std::uint32_t>(host.size());
    hosts.append(host);
    hosts.push_back('\0');
}

void Listing::CloseFolder()
{
    if (folder >= 0)
        close(folder);
    folder = AT_FDCWD;
}

namespace {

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
    // "*" and "*.*" take every name; told apart by their characters, as
    // this runs once a name.
    if (!pattern.empty() && pattern[0] == u'*' &&
        (pattern.size() == 1 || (pattern.size() == 3 && pattern[1] == u'.' && pattern[2] == u'*')))
        return true;
    if (Glob(pattern, name))
        return true;
    // "x.*" also matches "x" (no extension), as Windows does.
    if (pattern.size() >= 2 && pattern.ends_with(u".*") && name.find(u'.') == std::u16string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    return false;
}

// What the host tells of a file; no name (ListedNames::Add gives it one).
ListedEntry EntryOf(const struct stat& st)
{
    ListedEntry e;
    e.attributes = AttributesOf(st.st_mode);
    e.size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::uint64_t>(st.st_size);
    e.written = FileTimeFromHost(st.st_mtim);
    e.accessed = FileTimeFromHost(st.st_atim);
    e.created = e.written;
    return e;
}

// The kind from the listing itself; the rest when it is read.
ListedEntry KindEntry(mode_t mode)
{
    struct stat kind {};
    kind.st_mode = mode | S_IWUSR;
    return EntryOf(kind);
}

// `host` empty: the name is its host spelling.
void Append(Listing& l, ListedEntry e, std::u16string_view name, std::string_view host)
{
    l.names.Add(e, name);
    if (!host.empty())
        l.names.AddHost(e, host);
    l.entries.push_back(e);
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
    ListedEntry* entry;
};

// Two keys alike in their heads: the whole keys, then the names.
[[gnu::noinline]] bool TieOrder(const ListedNames& names, const SortItem& a, const SortItem& b)
{
    if (const int c = a.key.compare(b.key); c != 0)
        return c < 0;
    return names.Of(*a.entry) < names.Of(*b.entry);
}

inline bool SortOrder(const ListedNames& names, const SortItem& a, const SortItem& b)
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

} // namespace

DWORD BeginListing(std::u16string_view path, Listing& l, ListingStart& start)
{
    start = ListingStart{};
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
        l.drive = r.drive;
        Append(l, EntryOf(st), std::u16string_view(r.windows).substr(slash + 1), r.host);
        start.done = true;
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
    l.drive = dir.drive;
    const int fd = open(dir.host.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return ERROR_ACCESS_DENIED;
    l.folder = fd;
    if (!dir.isRoot) {
        if (Matches(pattern, u"."))
            Append(l, EntryOf(dst), u".", ".");
        struct stat pst {};
        if (Matches(pattern, u"..") && fstatat(fd, "..", &pst, 0) == 0)
            Append(l, EntryOf(pst), u"..", "..");
    }
    // A large folder's own size hints at its entries (ext4 gives about 32
    // bytes a short name), which saves growing the list step by step.
    const auto expected = static_cast<size_t>(std::clamp<long long>(dst.st_size / 32, 16, 1 << 16));
    l.entries.reserve(expected);
    l.names.text.reserve(expected * 24);
    l.names.keys.reserve(expected * 48);
    start.pattern = pattern;
    start.folderSize = dst.st_size;
    return 0;
}

bool TakeListed(Listing& l, std::u16string_view pattern, std::string_view host, unsigned char type, bool namesAndKinds,
                std::u16string& wide)
{
    if (host.empty() || host == "." || host == "..")
        return false;
    if (!Utf8ToUtf16(host, wide) || !IsWindowsName(wide) || !Matches(pattern, wide))
        return false;
    // As many UTF-16 units as UTF-8 bytes only when every byte is ASCII.
    const bool ascii = wide.size() == host.size();
    if (namesAndKinds && (type == DT_REG || type == DT_DIR)) {
        static const ListedEntry fileKind = KindEntry(S_IFREG), folderKind = KindEntry(S_IFDIR);
        Append(l, type == DT_DIR ? folderKind : fileKind, wide, ascii ? std::string_view() : host);
        return true;
    }
    struct stat st {};
    if (fstatat(l.folder, host.data(), &st, 0) != 0) // NUL-ended where it lies
        return false; // a dangling link
    Append(l, EntryOf(st), wide, host);
    return true;
}

DWORD SortListing(Listing& l)
{
    std::vector<ListedEntry>& out = l.entries;
    // Sorted through pointers: the entries themselves move once.
    std::vector<SortItem> order;
    order.reserve(out.size());
    for (ListedEntry& e : out)
        SetHeads(order.emplace_back(SortItem{l.names.KeyOf(e), {0, 0}, e.rank, &e}), l.names.narrow);
    const ListedNames& names = l.names;
    std::sort(order.begin(), order.end(),
              [&names](const SortItem& a, const SortItem& b) { return SortOrder(names, a, b); });
    // Into their places where they are, a cycle of the order at a time (no
    // second list): place j takes the entry order[j] points to.
    ListedEntry* const at = out.data();
    for (size_t k = 0; k < order.size(); ++k) {
        if (order[k].entry == nullptr)
            continue;
        const ListedEntry first = at[k];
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

void FillFound(const Listing& l, const ListedEntry& e, WIN32_FIND_DATAW& d)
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
    const std::u16string_view name = l.names.Of(e);
    const size_t n = std::min<size_t>(name.size(), MAX_PATH - 1);
    name.copy(d.cFileName, n);
    d.cFileName[n] = u'\0';
}

} // namespace win::detail
