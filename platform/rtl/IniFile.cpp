#include "platform/rtl/IniFile.h"

#include "platform/rtl/Encoding.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/Numbers.h"
#include "platform/rtl/Stream.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/detail/Hex.h"
#include "platform/rtl/detail/HostPath.h"
#include "platform/rtl/detail/StringOps.h"
#include "platform/host/FileIo.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <vector>

namespace rtl {
namespace {

// The program's settings files are a few lines: a larger file is damage or
// anything else put under the name, and is no settings file.
constexpr std::size_t kMaxIniFile = 64 * 1024;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimBlanks(std::u16string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

bool SameName(std::u16string_view a, std::u16string_view b) { return detail::CompareOrdinal(a, b, true) == 0; }

} // namespace

// Named, not file-local: an object's cache holds them.
namespace detail::ini {

// One line of the file:
//   [SYSTEM]          a section header (name between "[" and the last "]")
//   screen = 2        a key (name before the first "=", value after it)
// anything else (blank lines, comments, text without "=") is kept as it is.
struct Line {
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    std::u16string name; // trimmed section or key name
    std::u16string value; // raw text after "=" (keys)
    std::string raw; // the line's bytes in the file's encoding, without its end
    std::string end; // its line end bytes ("" for a last line without one)
};

void Classify(Line& line, std::u16string_view text)
{
    std::u16string_view t = TrimBlanks(text);
    if (!t.empty() && t.front() == u'[') {
        std::size_t close = t.find_last_of(u']');
        if (close != std::u16string_view::npos && close > 0) {
            line.kind = Line::Kind::Section;
            line.name = TrimBlanks(t.substr(1, close - 1));
        }
        return;
    }
    if (t.empty() || t.front() == u';')
        return;
    std::size_t eq = t.find(u'=');
    if (eq == std::u16string_view::npos)
        return;
    line.kind = Line::Kind::Key;
    line.name = TrimBlanks(t.substr(0, eq));
    line.value = t.substr(eq + 1);
}

struct Document {
    const TEncoding* encoding = TEncoding::Default;
    std::vector<Line> lines;

    std::string Encode(std::u16string_view text) const { return encoding->GetBytes(UnicodeString(text)); }
    std::string Crlf() const { return Encode(u"\r\n"); }
    // The bytes of a key line's name: before its first "=", without the
    // blanks around it (no trail byte of code page 932 or UTF-8 is "=", a
    // blank or a tab).
    std::string NameBytes(const std::string& raw) const
    {
        const std::size_t unit = encoding == TEncoding::Unicode ? 2 : 1;
        auto is = [&](std::size_t i, char c) { return raw[i] == c && (unit == 1 || raw[i + 1] == 0); };
        std::size_t eq = 0;
        while (eq + unit <= raw.size() && !is(eq, '='))
            eq += unit;
        std::size_t b = 0, e = eq;
        while (b < e && (is(b, ' ') || is(b, '\t')))
            b += unit;
        while (e > b && (is(e - unit, ' ') || is(e - unit, '\t')))
            e -= unit;
        return raw.substr(b, e - b);
    }

    // Splits into lines at CR LF, LF or a lone CR. Byte encodings are split on
    // bytes (no trail byte of code page 932 or UTF-8 is CR or LF), so lines
    // that are not edited are written back unchanged.
    void Parse(std::string_view bytes)
    {
        int skip = 0;
        encoding = TEncoding::Detect(bytes, skip);
        if (encoding == TEncoding::BigEndianUnicode)
            encoding = TEncoding::Default, skip = 0;
        preamble.assign(bytes.substr(0, static_cast<std::size_t>(skip)));
        bytes.remove_prefix(static_cast<std::size_t>(skip));
        const bool wide = encoding == TEncoding::Unicode;
        const std::size_t unit = wide ? 2 : 1;
        auto codeAt = [&](std::size_t i) -> unsigned {
            return wide ? (static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8))
                        : static_cast<unsigned char>(bytes[i]);
        };
        std::size_t n = wide ? bytes.size() & ~std::size_t(1) : bytes.size();
        std::size_t start = 0, i = 0;
        while (i < n) {
            unsigned c = codeAt(i);
            if (c != '\r' && c != '\n') {
                i += unit;
                continue;
            }
            std::size_t lineEnd = i;
            i += unit;
            if (c == '\r' && i < n && codeAt(i) == '\n')
                i += unit;
            Add(bytes.substr(start, lineEnd - start), bytes.substr(lineEnd, i - lineEnd));
            start = i;
        }
        // (An odd last byte of UTF-16 is no character: it is dropped.)
        if (start < n)
            Add(bytes.substr(start, n - start), {});
    }

    void Add(std::string_view raw, std::string_view end)
    {
        Line line;
        line.raw.assign(raw);
        line.end.assign(end);
        // Only a line with "[" or "=" can be a header or a key ("=" is never a
        // trail byte; "[" may be one, so such lines are decoded and looked at).
        if (encoding == TEncoding::Unicode || raw.find_first_of("[=") != std::string_view::npos)
            Classify(line, encoding->GetString(raw).view());
        lines.push_back(std::move(line));
    }

    Line MakeLine(std::u16string_view text) const
    {
        Line line;
        line.raw = Encode(text);
        line.end = Crlf();
        Classify(line, text);
        return line;
    }

    std::string Bytes() const
    {
        std::string out = preamble;
        for (const Line& l : lines) {
            out += l.raw;
            out += l.end;
        }
        return out;
    }

    // Index of the first header of the section, or -1.
    long FindSection(std::u16string_view section) const
    {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].kind == Line::Kind::Section && SameName(lines[i].name, section))
                return static_cast<long>(i);
        return -1;
    }
    // One past the section's last line (the next header or the end).
    std::size_t SectionEnd(long header) const
    {
        std::size_t i = static_cast<std::size_t>(header) + 1;
        while (i < lines.size() && lines[i].kind != Line::Kind::Section)
            ++i;
        return i;
    }
    long FindKey(long header, std::u16string_view key) const
    {
        if (header < 0)
            return -1;
        for (std::size_t i = static_cast<std::size_t>(header) + 1, e = SectionEnd(header); i < e; ++i)
            if (lines[i].kind == Line::Kind::Key && SameName(lines[i].name, key))
                return static_cast<long>(i);
        return -1;
    }

    std::string preamble;
};

// The file as last parsed or written by one object, and its lines.
struct Cache {
    std::string bytes;
    Document doc;
};

} // namespace detail::ini

enum class TIniFile::FileState { Missing, Read, TooLarge, Unreadable };

// Reads the file when it holds at most limit bytes. Missing is no file (or
// no folder) of that name; Unreadable anything else that cannot be read,
// a FIFO, a device or a folder too.
TIniFile::FileState TIniFile::ReadFile(const std::string& path, std::size_t limit, std::string& bytes)
{
    using State = FileState;
    const int fd = host::OpenRegularFile(path, O_RDONLY);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? State::Missing : State::Unreadable;
    struct stat st {};
    State state = State::Read;
    if (fstat(fd, &st) != 0) {
        state = State::Unreadable;
    } else if (static_cast<std::uint64_t>(st.st_size) > limit) {
        state = State::TooLarge; // not a byte of it is read
    } else {
        // One more than the limit: a file that grew since shows as too large.
        bytes.resize(limit + 1);
        const long n = host::ReadFileAt(fd, 0, bytes.data(), bytes.size());
        if (n < 0)
            state = State::Unreadable;
        else if (static_cast<std::size_t>(n) > limit)
            state = State::TooLarge;
        else
            bytes.resize(static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (state != State::Read)
        bytes.clear();
    return state;
}

namespace {

// The value as read: trimmed, one pair of enclosing quotes removed.
std::u16string Unquote(std::u16string_view raw)
{
    std::u16string_view v = TrimBlanks(raw);
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::u16string(v);
}

} // namespace

TIniFile::TIniFile(const UnicodeString& fileName) : fileName_(fileName) {}
TIniFile::~TIniFile() = default;

const detail::ini::Document* TIniFile::Current(const std::string& hostPath, FileState& state) const
{
    // A file this object wrote past the cap itself still reads as written.
    const std::size_t limit = cache_ && cache_->bytes.size() > kMaxIniFile ? cache_->bytes.size() : kMaxIniFile;
    std::string bytes;
    state = ReadFile(hostPath, limit, bytes);
    if (state != FileState::Read)
        return nullptr;
    if (cache_ && cache_->bytes == bytes)
        return &cache_->doc;
    if (bytes.size() > kMaxIniFile) {
        state = FileState::TooLarge;
        return nullptr;
    }
    auto fresh = std::make_unique<detail::ini::Cache>();
    fresh->doc.Parse(bytes);
    fresh->bytes = std::move(bytes);
    cache_ = std::move(fresh);
    ++parseCount_;
    return &cache_->doc;
}

const detail::ini::Document* TIniFile::Current() const
{
    const detail::HostFile host = detail::HostPath(fileName_);
    if (!host.ok)
        return nullptr;
    FileState state;
    return Current(host.path, state);
}

void TIniFile::FailWrite() const { throw EIniFileException(u"Unable to write to " + fileName_); }

// Applies an edit (false: nothing to change) to the file as it is now and
// writes the whole file to a temporary file beside it, flushed to the disk,
// then renamed over it, so a full card, a failed write, a kill or a power
// loss keeps the old settings or the new ones. A missing file, or one too
// large to be a settings file, is begun anew.
template <class EditFn>
void TIniFile::Change(EditFn edit)
{
    const detail::HostFile host = detail::HostPath(fileName_);
    if (!host.ok)
        FailWrite();
    FileState state;
    const detail::ini::Document* current = Current(host.path, state);
    if (state == FileState::Unreadable)
        FailWrite();
    detail::ini::Document doc = current ? *current : detail::ini::Document();
    if (!edit(doc))
        return;
    std::string bytes = doc.Bytes();
    if (host.writeProtected || !detail::HostFileWritable(host.path))
        FailWrite();
    const std::size_t slash = host.path.rfind('/');
    if (slash != std::string::npos)
        host::RemoveStaleTemporaries(slash == 0 ? "/" : host.path.substr(0, slash), host.path.substr(slash + 1));
    struct stat st {};
    const int keepMode = stat(host.path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
    // (In a missing folder the temporary cannot be made: the write fails.)
    if (!host::ReplaceFileDurably(host.path, bytes, 0666, keepMode))
        FailWrite();
    auto written = std::make_unique<detail::ini::Cache>();
    written->bytes = std::move(bytes);
    written->doc = std::move(doc);
    cache_ = std::move(written);
}

UnicodeString TIniFile::ReadString(const UnicodeString& section, const UnicodeString& ident,
                                   const UnicodeString& defaultValue) const
{
    try {
        const detail::ini::Document* doc = Current();
        if (!doc)
            return defaultValue;
        long key = doc->FindKey(doc->FindSection(TrimBlanks(section.view())), TrimBlanks(ident.view()));
        if (key < 0)
            return defaultValue;
        return UnicodeString(Unquote(doc->lines[static_cast<std::size_t>(key)].value));
    } catch (...) {
        return defaultValue;
    }
}

int TIniFile::ReadInteger(const UnicodeString& section, const UnicodeString& ident, int defaultValue) const
{
    return StrToIntDef(ReadString(section, ident, UnicodeString()), defaultValue);
}

bool TIniFile::ReadBool(const UnicodeString& section, const UnicodeString& ident, bool defaultValue) const
{
    return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

int TIniFile::ReadBinaryStream(const UnicodeString& section, const UnicodeString& name, TStream& value) const
{
    try {
        UnicodeString text = ReadString(section, name, UnicodeString());
        std::u16string_view t = text.view();
        std::string bytes;
        for (std::size_t i = 0; i + 1 < t.size(); i += 2) {
            int hi = detail::HexDigitValue(t[i]), lo = detail::HexDigitValue(t[i + 1]);
            if (hi < 0 || lo < 0)
                break;
            bytes += static_cast<char>((hi << 4) | lo);
        }
        if (bytes.empty())
            return 0;
        std::int64_t start = value.Position();
        std::int32_t written = value.Write(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        if (dynamic_cast<TMemoryStream*>(&value))
            value.SetPosition(start);
        return written;
    } catch (...) {
        return 0;
    }
}

int TIniFile::ReadBinaryStream(const UnicodeString& section, const UnicodeString& name, TStream* value) const
{
    return value ? ReadBinaryStream(section, name, *value) : 0;
}

void TIniFile::WriteString(const UnicodeString& section, const UnicodeString& ident, const UnicodeString& value)
{
    const std::u16string_view sectionName = TrimBlanks(section.view());
    const std::u16string_view key = TrimBlanks(ident.view());
    Change([&](detail::ini::Document& doc) {
        long header = doc.FindSection(sectionName);
        if (header < 0) {
            // A new section at the end, after a line end for a last line without one.
            if (!doc.lines.empty() && doc.lines.back().end.empty())
                doc.lines.back().end = doc.Crlf();
            doc.lines.push_back(doc.MakeLine(u"[" + std::u16string(sectionName) + u"]"));
            doc.lines.push_back(doc.MakeLine(std::u16string(key) + u"=" + std::u16string(value.view())));
            return true;
        }
        long at = doc.FindKey(header, key);
        if (at >= 0) {
            detail::ini::Line& line = doc.lines[static_cast<std::size_t>(at)];
            if (TrimBlanks(line.value) == value.view())
                return false; // unchanged: the file is not touched
            // The name keeps its bytes, so one the encoding does not hold exactly
            // (a stray byte) is not respelled.
            line.raw = doc.NameBytes(line.raw) + doc.Encode(u"=" + std::u16string(value.view()));
            line.value = value.view();
            return true;
        }
        // After the section's last key (blank lines and comments after it stay
        // where they are), or right after the header.
        std::size_t insertAt = static_cast<std::size_t>(header) + 1;
        for (std::size_t i = insertAt, e = doc.SectionEnd(header); i < e; ++i)
            if (doc.lines[i].kind == detail::ini::Line::Kind::Key)
                insertAt = i + 1;
        if (doc.lines[insertAt - 1].end.empty())
            doc.lines[insertAt - 1].end = doc.Crlf();
        doc.lines.insert(doc.lines.begin() + static_cast<long>(insertAt),
                         doc.MakeLine(std::u16string(key) + u"=" + std::u16string(value.view())));
        return true;
    });
}

void TIniFile::WriteInteger(const UnicodeString& section, const UnicodeString& ident, int value)
{
    WriteString(section, ident, IntToStr(value));
}

void TIniFile::WriteBool(const UnicodeString& section, const UnicodeString& ident, bool value)
{
    WriteString(section, ident, value ? u"1" : u"0");
}

void TIniFile::WriteBinaryStream(const UnicodeString& section, const UnicodeString& name, TStream& value)
{
    static const char16_t kHex[] = u"0123456789ABCDEF";
    std::u16string text;
    unsigned char buffer[4096];
    while (true) {
        std::int32_t n = value.Read(buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (std::int32_t i = 0; i < n; ++i) {
            text += kHex[buffer[i] >> 4];
            text += kHex[buffer[i] & 0xF];
        }
    }
    WriteString(section, name, UnicodeString(std::move(text)));
}

void TIniFile::WriteBinaryStream(const UnicodeString& section, const UnicodeString& name, TStream* value)
{
    if (!value)
        throw EInvalidPointer(u"Invalid pointer operation");
    WriteBinaryStream(section, name, *value);
}

bool TIniFile::SectionExists(const UnicodeString& section) const
{
    try {
        const detail::ini::Document* doc = Current();
        return doc && doc->FindSection(TrimBlanks(section.view())) >= 0;
    } catch (...) {
        return false;
    }
}

bool TIniFile::ValueExists(const UnicodeString& section, const UnicodeString& ident) const
{
    try {
        const detail::ini::Document* doc = Current();
        return doc && doc->FindKey(doc->FindSection(TrimBlanks(section.view())), TrimBlanks(ident.view())) >= 0;
    } catch (...) {
        return false;
    }
}

namespace {
// Adds a name unless one of the same spelling but for case is there already.
void AddFirstSpelling(TStrings& names, std::vector<std::u16string>& seen, const std::u16string& name)
{
    for (const auto& s : seen)
        if (SameName(s, name))
            return;
    seen.push_back(name);
    names.Add(UnicodeString(name));
}
} // namespace

void TIniFile::ReadSections(TStrings& sections) const
{
    sections.Clear();
    const detail::ini::Document* doc = nullptr;
    try {
        doc = Current();
    } catch (...) {
    }
    if (!doc)
        return;
    std::vector<std::u16string> seen;
    for (const detail::ini::Line& line : doc->lines)
        if (line.kind == detail::ini::Line::Kind::Section)
            AddFirstSpelling(sections, seen, line.name);
}

void TIniFile::ReadSection(const UnicodeString& section, TStrings& idents) const
{
    idents.Clear();
    const detail::ini::Document* doc = nullptr;
    try {
        doc = Current();
    } catch (...) {
    }
    if (!doc)
        return;
    long header = doc->FindSection(TrimBlanks(section.view()));
    if (header < 0)
        return;
    std::vector<std::u16string> seen;
    for (std::size_t i = static_cast<std::size_t>(header) + 1, e = doc->SectionEnd(header); i < e; ++i)
        if (doc->lines[i].kind == detail::ini::Line::Kind::Key)
            AddFirstSpelling(idents, seen, doc->lines[i].name);
}

void TIniFile::DeleteKey(const UnicodeString& section, const UnicodeString& ident)
{
    Change([&](detail::ini::Document& doc) {
        long key = doc.FindKey(doc.FindSection(TrimBlanks(section.view())), TrimBlanks(ident.view()));
        if (key < 0)
            return false;
        doc.lines.erase(doc.lines.begin() + key);
        return true;
    });
}

void TIniFile::EraseSection(const UnicodeString& section)
{
    Change([&](detail::ini::Document& doc) {
        long header = doc.FindSection(TrimBlanks(section.view()));
        if (header < 0)
            return false;
        doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + static_cast<long>(doc.SectionEnd(header)));
        return true;
    });
}

} // namespace rtl
