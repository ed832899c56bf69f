/*
 * Builds, reads and writes two text files on the program's drive: a setup file with three
 * fixed-layout settings, and a time file with one date-and-time line. Reading goes by fixed
 * character positions that match what SetupIniText writes. Each write goes through
 * ReplaceFileBytes, so the target changes only by a rename.
 */
#include "recorder/SettingsFiles.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/rtl/Exception.h"
#include "platform/rtl/FileStream.h"
#include "platform/rtl/MemoryStream.h"
#include "platform/rtl/Numbers.h"
#include "platform/win/Files.h"
#include "platform/win/LastError.h"

using rtl::UnicodeString;

// Only the folder's first character is used, so E:\App gives E:\setup.ini.
UnicodeString SetupIniPath(const UnicodeString& programFolder)
{
    return programFolder.SubString(1, 1) + u":\\setup.ini";
}

UnicodeString TimeSetIniPath(const UnicodeString& programFolder)
{
    const int at = programFolder.Pos(u":\\");
    return (at > 0 ? programFolder.SubString(1, at) : programFolder) + u"\\TIMESET.ini";
}

// Positions 0 to 4 map to digits 9 down to 5, with position 2 giving 7. The reverse holds only for
// digits 5 to 9: digit 3 clamps to position 4, which maps back to 5.
int ThresholdDigitOf(int position) { return 9 - std::clamp(position, 0, 4); }

int ThresholdPositionOf(int digit) { return std::clamp(9 - digit, 0, 4); }

std::string SetupIniText(bool eventFileOverwrite, int thresholdDigit, bool gEventEnabled)
{
    const char digit = static_cast<char>('0' + std::clamp(thresholdDigit, 0, 9));
    // Appended in place: a chain of + on temporaries draws a false
    // out-of-bounds warning from the optimiser.
    std::string text = "[Monitor]\r\nPROTECT_EVFILE=";
    text.append(1, eventFileOverwrite ? '1' : '0').append("\r\nGSS_THRESHOLD=").append(1, digit);
    text.append("\r\nGSS_EVENT_ENABLE=").append(1, gEventEnabled ? '1' : '0').append("\r\n");
    return text;
}

// Throws EConvertError for a date shorter than 10 or a time shorter than 5 characters. The kept
// text has the shape yyyy/MM/dd HH:mm, and each UTF-16 unit keeps only its low byte.
std::string TimeSetIniText(const UnicodeString& dateText, const UnicodeString& timeText)
{
    if (dateText.Length() < 10 || timeText.Length() < 5)
        throw rtl::EConvertError(UnicodeString(u"'") + dateText + u" " + timeText + u"' is not a valid date and time");
    std::string bytes;
    const UnicodeString text = dateText.SubString(1, 10) + u" " + timeText.SubString(1, 5);
    for (char16_t c : text.view())
        bytes += static_cast<char>(c & 0xFF);
    return bytes + "\r\n";
}

// lines is cleared first, so a missing file returns false with an empty list. An existing file
// returns true even when empty, and anything past SetupIniReadLimit bytes is ignored.
bool LoadSetupIniLines(const UnicodeString& path, rtl::TStringList& lines)
{
    lines.Clear();
    if (!win::FileExists(path))
        return false;
    rtl::TFileStream file(path, rtl::fmOpenRead | rtl::fmShareDenyNone);
    const std::int64_t size = file.Size();
    const auto length = static_cast<std::int32_t>(std::clamp<std::int64_t>(size, 0, SetupIniReadLimit));
    std::vector<char> head(static_cast<std::size_t>(length));
    const std::int32_t got = length > 0 ? file.Read(head.data(), length) : 0;
    rtl::TMemoryStream memory;
    if (got > 0)
        memory.WriteBuffer(head.data(), got);
    memory.Seek(0, rtl::soBeginning);
    lines.LoadFromStream(memory);
    return true;
}

namespace {
// The character at a 1-based place of a line, or 0 when the line is shorter.
char16_t CharAt(const rtl::TStrings& lines, int line, int place)
{
    const UnicodeString text = lines.Strings(line);
    return text.Length() >= place ? text[place] : 0;
}
} // namespace

bool SetupEventFileOverwrite(const rtl::TStrings& lines) { return CharAt(lines, 1, 16) == u'1'; }

int SetupThresholdDigit(const rtl::TStrings& lines)
{
    const char16_t c = CharAt(lines, 2, 15);
    if (c < u'0' || c > u'9')
        throw rtl::EConvertError(UnicodeString(u"'") + (c ? UnicodeString(c) : UnicodeString()) +
                                 u"' is not a valid integer value");
    return c - u'0';
}

bool SetupGEventEnabled(const rtl::TStrings& lines) { return CharAt(lines, 3, 18) == u'1'; }

// The target keeps its old contents until the rename. Any failure deletes path.tmp and throws.
void ReplaceFileBytes(const UnicodeString& path, const std::string& bytes)
{
    const UnicodeString temporary = path + u".tmp";
    try {
        auto file = std::make_unique<rtl::TFileStream>(temporary, rtl::fmCreate);
        file->WriteBuffer(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        // On the card before the rename, so a power loss cannot leave it empty.
        if (!file->FlushToDisk())
            throw rtl::EWriteError(u"Stream write error");
        file.reset();
    } catch (rtl::Exception&) {
        win::DeleteFile(temporary);
        throw;
    }
    if (!win::MoveFileEx(temporary.c_str(), path.c_str(), win::MOVEFILE_REPLACE_EXISTING)) {
        // The error code is read before DeleteFile can overwrite it.
        const auto error = win::GetLastError();
        win::DeleteFile(temporary);
        throw rtl::EFCreateError(UnicodeString(u"Cannot create file \"") + path + u"\". " +
                                 rtl::SysErrorMessage(error));
    }
}
