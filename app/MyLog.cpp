#include "app/MyLog.h"

#include "app/Common.h"
#include "app/Globals.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Encoding.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/vcl/Application.h"
#include "platform/win/Files.h"
#include "platform/win/MessageBox.h"

#include <algorithm>
#include <string>
#include <string_view>

TMyLogModule* MyLogModule = nullptr;

namespace {

constexpr const char* kTags[] = {
    " [Debug]  ",
    " [Info]   ",
    " [W A R N I N G]   ",
    " [E  R  R  O  R]   ",
};

constexpr int kStampLength = 19; // "YYYY/MM/DD hh:nn:ss"

bool Digits(const std::u16string_view s, size_t at, size_t count, int& value)
{
    value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return false;
        value = value * 10 + (s[i] - u'0');
    }
    return true;
}

// The line cut to the longest a ring line may be, never between the two
// halves of a surrogate pair.
rtl::UnicodeString Bounded(const rtl::UnicodeString& line)
{
    if (line.Length() <= TMyLogModule::MaxLineLength)
        return line;
    int keep = TMyLogModule::MaxLineLength;
    if (line[keep] >= 0xD800 && line[keep] <= 0xDBFF)
        --keep;
    return line.SubString(1, keep);
}

// Loads the last RingSize lines of the log file, each bounded, in the
// encoding its byte-order mark names. The file is read from its end
// backwards in blocks until RingSize lines have begun, and no further than
// TailBytes: a line that begins before that is not kept, so a file of one
// huge line gives none.
void LoadTail(const rtl::UnicodeString& path, rtl::TStringList& lines)
{
    constexpr std::int64_t kBlock = 64 * 1024;
    static_assert(TMyLogModule::TailBytes % 2 == 0 && kBlock % 2 == 0, "whole UTF-16 units");
    rtl::TFileStream file(path, rtl::fmOpenRead | rtl::fmShareDenyWrite);
    const std::int64_t size = file.Size();
    char head[3] = {};
    const auto headLength = file.Read(head, static_cast<std::int32_t>(std::min<std::int64_t>(size, sizeof head)));
    int preamble = 0;
    const rtl::TEncoding* encoding =
        rtl::TEncoding::Detect(std::string_view(head, static_cast<std::size_t>(headLength)), preamble);
    const bool wide = encoding == rtl::TEncoding::Unicode || encoding == rtl::TEncoding::BigEndianUnicode;
    const bool bigEndian = encoding == rtl::TEncoding::BigEndianUnicode;
    const std::int64_t unit = wide ? 2 : 1;
    // The text ends before an odd last byte of UTF-16, which is read along.
    const std::int64_t textEnd = preamble + (size - preamble) / unit * unit;
    const std::int64_t lowest = std::max<std::int64_t>(preamble, textEnd - TMyLogModule::TailBytes);
    std::string tail(static_cast<std::size_t>(size - lowest), '\0'); // bytes from lowest to the end
    std::int64_t start = -1; // where the kept lines begin
    std::int64_t lowestLineStart = size; // after the lowest line break met
    int lineStarts = 0;
    bool beforeLf = false; // the unit after the one looked at is LF: a CR there is its pair
    std::int64_t pos = textEnd;
    std::int64_t readEnd = size;
    while (start < 0 && pos > lowest) {
        const std::int64_t from = std::max(lowest, pos - kBlock);
        const auto count = static_cast<std::int32_t>(readEnd - from);
        char* const block = tail.data() + (from - lowest);
        file.Seek(from, rtl::soBeginning);
        file.ReadBuffer(block, count);
        const auto* b = reinterpret_cast<const unsigned char*>(block);
        for (std::int64_t i = pos - from - unit; i >= 0; i -= unit) {
            const unsigned c = !wide ? b[i] : bigEndian ? (b[i] << 8) | b[i + 1] : b[i] | (b[i + 1] << 8);
            const bool lineBreak = c == '\n' || (c == '\r' && !beforeLf);
            beforeLf = c == '\n';
            const std::int64_t after = from + i + unit;
            // The file's last line break begins no line.
            if (!lineBreak || after >= size)
                continue;
            lowestLineStart = after;
            if (++lineStarts == TMyLogModule::RingSize) {
                start = after;
                break;
            }
        }
        pos = readEnd = from;
    }
    if (start < 0)
        start = lowest == preamble ? preamble : lowestLineStart;
    std::string bytes(head, static_cast<std::size_t>(preamble));
    bytes.append(tail, static_cast<std::size_t>(start - lowest));
    tail = std::string();
    rtl::TMemoryStream memory;
    if (!bytes.empty())
        memory.WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
    memory.SetPosition(0);
    lines.LoadFromStream(memory, encoding);
    // (A byte the code page cannot decode may swallow a line end.)
    while (lines.Count() > TMyLogModule::RingSize)
        lines.Delete(0);
    for (int i = 0; i < lines.Count(); ++i)
        if (lines.Strings(i).Length() > TMyLogModule::MaxLineLength)
            lines.SetStrings(i, Bounded(lines.Strings(i)));
}

} // namespace

TMyLogModule::TMyLogModule(vcl::TComponent* Owner) : vcl::TDataModule(Owner)
{
    FLogPath = rtl::UnicodeString();
    FLines = nullptr;
    OpenLog();
}

TMyLogModule::~TMyLogModule()
{
    CloseLog();
    // Like every window, the module takes its global with it, so a late log
    // call finds no module instead of a destroyed one.
    if (MyLogModule == this)
        MyLogModule = nullptr;
}

const char* TMyLogModule::LevelTag(int level)
{
    if (level < 0)
        return kTags[0];
    // A level past the table is written as an error.
    return kTags[level > 3 ? 3 : level];
}

bool TMyLogModule::HasTimeStamp(const rtl::UnicodeString& line)
{
    const std::u16string_view s = line.view();
    if (s.size() < kStampLength || s[4] != u'/' || s[7] != u'/' || s[10] != u' ' || s[13] != u':' || s[16] != u':')
        return false;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(s, 0, 4, year) || !Digits(s, 5, 2, month) || !Digits(s, 8, 2, day) || !Digits(s, 11, 2, hour) ||
        !Digits(s, 14, 2, minute) || !Digits(s, 17, 2, second))
        return false;
    if (year < 1 || month < 1 || month > 12 || hour > 23 || minute > 59 || second > 59)
        return false;
    return day >= 1 && day <= rtl::DaysInMonth(static_cast<rtl::Word>(year), static_cast<rtl::Word>(month));
}

void TMyLogModule::OpenLog()
{
    std::lock_guard lock(FLock);
    try {
        if (FLines == nullptr)
            FLines = new rtl::TStringList();
        FNextLine = 0;
        FLogPath = ProgramFolder + u"\\Icon\\Log.log";
        if (!win::FileExists(FLogPath))
            return;
        LoadTail(FLogPath, *FLines);
        // The newest line: the greatest time stamp, later lines winning ties.
        // Lines without a valid stamp (continuations of multi-line texts,
        // damaged lines) never count, so they cannot push the ring onto the
        // lines of earlier runs.
        rtl::UnicodeString best;
        int bestIndex = -1;
        for (int i = 0; i < FLines->Count(); ++i) {
            const rtl::UnicodeString line = FLines->Strings(i);
            if (!HasTimeStamp(line))
                continue;
            const rtl::UnicodeString stamp = line.SubString(1, kStampLength);
            if (bestIndex < 0 || stamp >= best) {
                best = stamp;
                bestIndex = i;
            }
        }
        if (FLines->Count() == 0)
            FNextLine = 0;
        else if (bestIndex < 0)
            FNextLine = 1;
        else
            FNextLine = bestIndex > RingSize - 2 ? 0 : bestIndex + 1;
    } catch (...) {
        FNextLine = 0;
    }
}

void TMyLogModule::CloseLog()
{
    std::lock_guard lock(FLock);
    if (FLines == nullptr)
        return;
    try {
        SaveLocked();
    } catch (...) {
    }
    delete FLines;
    FLines = nullptr;
    FLogPath = rtl::UnicodeString();
}

void TMyLogModule::LogDebug(const rtl::AnsiString& text) { WriteLog(text, 0, false); }
void TMyLogModule::LogInfo(const rtl::AnsiString& text) { WriteLog(text, 1, false); }
void TMyLogModule::LogError(const rtl::AnsiString& text) { WriteLog(text, 3, false); }
void TMyLogModule::LogMessage(const rtl::AnsiString& text, int level) { WriteLog(text, level, true); }

void TMyLogModule::WriteLog(const rtl::AnsiString& text, int level, bool showBox)
{
    if (showBox) {
        // Outside the lock: the box waits for the user, and the worker must
        // still be able to log meanwhile.
        try {
            const win::HWND owner = vcl::Application != nullptr ? vcl::Application->Handle() : nullptr;
            if (level == 3)
                win::MessageBoxA(owner, text.c_str(), "Error", win::MB_OK | win::MB_ICONERROR);
            else
                win::MessageBoxA(owner, text.c_str(), "Warning", win::MB_OK | win::MB_ICONWARNING);
        } catch (...) {
        }
    }
    if (level < 0)
        return;
    std::lock_guard lock(FLock);
    if (FLines == nullptr)
        return;
    try {
        if (FNextLine >= RingSize)
            FNextLine = 0;
        // Never past the end of the list: an index beyond it would lose the line.
        if (FNextLine > FLines->Count())
            FNextLine = FLines->Count();
        if (FNextLine >= FLines->Count())
            FLines->Add(rtl::UnicodeString());
        const rtl::UnicodeString line =
            Bounded(rtl::FormatDateTime(u"yyyy/mm/dd hh:nn:ss", rtl::Now()) +
                    rtl::UnicodeString(rtl::AnsiString(LevelTag(level))) + rtl::UnicodeString(text));
        const int i = FNextLine++;
        FLines->SetStrings(i, line);
        if (level >= 2)
            SaveLocked();
    } catch (...) {
        if (level >= 2)
            SaveLocked();
    }
}

void TMyLogModule::SaveLocked()
{
    if (FLines == nullptr)
        return;
    const rtl::UnicodeString iconFolder = ProgramFolder + u"\\Icon";
    const rtl::UnicodeString temp = iconFolder + u"\\Log.log.tmp";
    try {
        if (!IsDriveReady(FLogPath) || !win::DirectoryExists(ProgramFolder) || !win::DirectoryExists(iconFolder))
            return;
        // Write a new file, flush it to the card and put it in place in one
        // step, so a card pulled or a power loss during the write keeps the
        // old log or the new one whole.
        win::DeleteFileW(temp.c_str());
        {
            rtl::TFileStream file(temp, rtl::fmCreate);
            FLines->SaveToStream(file);
            if (!file.FlushToDisk())
                throw rtl::EWriteError(u"Stream write error");
        }
        if (!win::MoveFileExW(temp.c_str(), FLogPath.c_str(), win::MOVEFILE_REPLACE_EXISTING))
            win::DeleteFileW(temp.c_str());
    } catch (...) {
        try {
            win::DeleteFileW(temp.c_str());
        } catch (...) {
        }
    }
}

int TMyLogModule::NextLine() const
{
    std::lock_guard lock(FLock);
    return FNextLine;
}

int TMyLogModule::LineCount() const
{
    std::lock_guard lock(FLock);
    return FLines == nullptr ? 0 : FLines->Count();
}

rtl::UnicodeString TMyLogModule::Line(int index) const
{
    std::lock_guard lock(FLock);
    if (FLines == nullptr || index < 0 || index >= FLines->Count())
        return rtl::UnicodeString();
    return FLines->Strings(index);
}

rtl::UnicodeString TMyLogModule::LogPath() const
{
    std::lock_guard lock(FLock);
    return FLogPath;
}
