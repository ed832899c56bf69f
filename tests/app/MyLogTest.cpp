/*
 * Tests for the log module: a ring of at most 300 lines in memory, refilled from the end of the
 * log file under the program folder's "Icon" folder when the module is built, with the next slot
 * found from the newest valid time stamp. Debug and information lines wait in memory; errors and
 * warnings, closing and the destructor save the ring. Saves keep the file's byte order mark and
 * encoding, and a failed save leaves the old file in place. The program's free log functions reach
 * the module only through MyLogModule. The fixture maps a temporary folder as a removable drive
 * E:, points ProgramFolder there and fixes the time with a virtual clock.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

#include "app/Globals.h"
#include "app/Log.h"
#include "app/MyLog.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Clock.h"
#include "platform/win/DriveTable.h"
#include "platform/win/MessageBoxResponder.h"
#include "tests/support/ReadCounter.h"
#include "tests/support/TempFolder.h"

namespace {

// A card as drive E: with the program folder "E:\Viewer" and its "Icon".
class MyLogTest : public ::testing::Test {
protected:
    // The module builds its file path from ProgramFolder, so the old value is saved first to be
    // put back in TearDown. The drive table makes "E:" resolve to the temporary folder and report
    // as removable.
    void SetUp() override
    {
        std::filesystem::create_directories(root + "/Viewer/Icon");
        win::DriveTable::Instance().Configure("E=" + root + ":removable");
        savedFolder = ProgramFolder;
        ProgramFolder = u"E:\\Viewer";
    }
    void TearDown() override
    {
        // Undone in reverse order, so a later test never sees drive E: or this program folder.
        ProgramFolder = savedFolder;
        win::DriveTable::Instance().Reset();
    }

    // The host path of the file the module knows as E:\Viewer\Icon\Log.log.
    std::string LogFile() const { return root + "/Viewer/Icon/Log.log"; }
    // Binary mode writes each line end byte for byte, as the encoding and line-end rows need.
    void WriteLogFile(const std::string& bytes) const { std::ofstream(LogFile(), std::ios::binary) << bytes; }
    std::string ReadLogFile() const
    {
        std::ifstream in(LogFile(), std::ios::binary);
        std::ostringstream s;
        // Reading through rdbuf keeps NUL bytes, so UTF-16 files come back whole.
        s << in.rdbuf();
        return s.str();
    }
    bool LogFileExists() const { return std::filesystem::exists(LogFile()); }

    // "2024/05/06 07:08:09" plus n seconds (n below 3600).
    static std::string Stamp(int n)
    {
        char buf[32];
        // Minutes are n / 60 and seconds n % 60, so Stamp(75) ends "07:01:15". Stamps therefore
        // sort in the order of n.
        std::snprintf(buf, sizeof buf, "2024/05/06 07:%02d:%02d", n / 60, n % 60);
        return buf;
    }
    static std::string Lines(const std::vector<std::string>& lines, const std::string& end = "\r\n")
    {
        // Every line gets its terminator, so the text ends with one, as the module's own files do.
        std::string out;
        for (const auto& l : lines)
            out += l + end;
        return out;
    }
    // Lines k = from .. to-1, "<stamp k> [Debug]  line k", the last the newest.
    static std::vector<std::string> Numbered(int from, int to)
    {
        std::vector<std::string> lines;
        for (int k = from; k < to; ++k)
            lines.push_back(Stamp(k) + " [Debug]  line " + std::to_string(k));
        return lines;
    }
    // CR LF, LF or a lone CR each end a line of the file.
    static int FileLines(const std::string& bytes)
    {
        // A CR directly before an LF is skipped, so CR LF counts once: "a\r\nb\rc\n" gives 3.
        int count = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i)
            if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')))
                ++count;
        return count;
    }

    // Members start in declaration order: root needs temp, and useClock installs clock for the
    // fixture's whole life.
    test_support::TempFolder temp{"vm-log"};
    const std::string root = temp.Path();
    rtl::UnicodeString savedFolder;
    win::VirtualClock clock{win::ClockDateTime{2024, 5, 6, 7, 8, 9, 0}};
    win::ScopedClock useClock{clock};
};

TEST_F(MyLogTest, LinesAreStampTagAndTextAndReachTheFileWithAWarning)
{
    TMyLogModule log(nullptr);
    // With no file there is no newest line, so the ring starts at slot 0.
    EXPECT_EQ(log.NextLine(), 0);
    EXPECT_EQ(log.LogPath(), u"E:\\Viewer\\Icon\\Log.log");
    log.LogDebug("start");
    log.LogInfo("info");
    // The error at 448 then saves all four lines in their order.
    EXPECT_FALSE(LogFileExists()); // debug and information lines wait in memory
    // One second later, so the last two stamps end in 10.
    clock.Advance(1000);
    log.LogError("TPlayControl::PlayFile ERROR:boom");
    // Level 2 is a warning; false shows no box.
    log.WriteLog("warn", 2, false);
    EXPECT_EQ(ReadLogFile(),
              "2024/05/06 07:08:09 [Debug]  start\r\n"
              "2024/05/06 07:08:09 [Info]   info\r\n"
              "2024/05/06 07:08:10 [E  R  R  O  R]   TPlayControl::PlayFile ERROR:boom\r\n"
              "2024/05/06 07:08:10 [W A R N I N G]   warn\r\n");
    // No ".tmp" file is left beside the log after a save.
    EXPECT_FALSE(std::filesystem::exists(root + "/Viewer/Icon/Log.log.tmp"));
}

TEST_F(MyLogTest, LevelsOutsideTheTable)
{
    TMyLogModule log(nullptr);
    // Levels above 3 are written with the error tag and saved at once; negative ones are dropped,
    // which leaves one line.
    log.WriteLog("above", 7, false); // written as an error, and saved
    log.WriteLog("below", -1, false); // nothing
    EXPECT_EQ(log.LineCount(), 1);
    EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [E  R  R  O  R]   above\r\n");
    EXPECT_STREQ(TMyLogModule::LevelTag(0), " [Debug]  ");
    EXPECT_STREQ(TMyLogModule::LevelTag(1), " [Info]   ");
    EXPECT_STREQ(TMyLogModule::LevelTag(2), " [W A R N I N G]   ");
    EXPECT_STREQ(TMyLogModule::LevelTag(3), " [E  R  R  O  R]   ");
}

TEST_F(MyLogTest, TheRingContinuesAfterTheNewestLineOfTheFile)
{
    // Line k of a full file gets a stamp such that line `newest` is the latest.
    const auto ring = [](int count, int newest) {
        std::vector<std::string> lines;
        for (int k = 0; k < count; ++k)
            lines.push_back(Stamp(((k - newest - 1) % count + count) % count) + " [Debug]  line " + std::to_string(k));
        return lines;
    };
    auto withLines = [](std::vector<std::string> lines, std::initializer_list<std::pair<int, std::string>> edits) {
        // Each edit replaces one line by index, to plant odd lines in a ring.
        for (const auto& [i, text] : edits)
            lines[static_cast<size_t>(i)] = text;
        return lines;
    };
    const struct {
        const char* name;
        std::vector<std::string> lines;
        int next;
    } rows[] = {
        {"newest on 299", ring(300, 299), 0},
        {"newest on 120", ring(300, 120), 121},
        {"newest on 0", ring(300, 0), 1},
        {"partial ring", ring(50, 49), 50},
        {"same stamp: the later line wins",
         {Stamp(5) + " [Debug]  a", Stamp(5) + " [Debug]  b", Stamp(1) + " [Debug]  c"},
         2},
        {"short lines never count", {"short", "", Stamp(3) + " x", "9999"}, 3},
        {"only short lines keep line 0", {"short", "", "x"}, 1},
        // A continuation line of a multi-line text sorts above every stamp;
        // only lines with a valid stamp count.
        {"continuation lines are passed over",
         withLines(ring(300, 100), {{101, "ZZZ continuation of line 100"}, {102, "2024/13/45 99:99:99 not a stamp"}}),
         101},
        // Only the last 300 lines are read: the first ten are left behind.
        {"beyond 300 lines", withLines(ring(310, 100), {{305, Stamp(3599) + " [Debug]  newest"}}), 296},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteLogFile(Lines(row.lines));
        TMyLogModule log(nullptr);
        EXPECT_EQ(log.NextLine(), row.next);
        // Closing saves inside the row, before the next row rewrites the file.
        log.CloseLog();
    }
}

// However large the file, only its end is read (no more than a ring of the
// longest lines), and what is written back is a ring.
TEST_F(MyLogTest, AHugeLogIsReadFromItsEndAndWrittenBackAsARing)
{
    constexpr std::uintmax_t k100MB = 100u * 1024 * 1024;
    // Repeats the chunk into a block of at least 1 MiB, then writes whole blocks until the size is
    // reached; the file may end up to one block larger.
    const auto fill = [&](const std::string& chunk, std::uintmax_t size) {
        std::ofstream out(LogFile(), std::ios::binary | std::ios::trunc);
        std::string block;
        while (block.size() < (1u << 20))
            block += chunk;
        for (std::uintmax_t written = 0; written < size; written += block.size())
            out << block;
    };
    const std::string last300 = Lines(Numbered(1000, 1300));
    constexpr int kLongLine = 20000;
    const struct {
        const char* name;
        std::function<void()> make;
        int lines;
        int next;
        std::string first; // the first line kept
    } rows[] = {
        {"100 MB of lines",
         [&] {
             // Old lines with an early stamp, then 300 numbered lines whose last one is the
             // newest, so the next slot is 0.
             fill(Stamp(1) + " [Debug]  an old line of an old run\r\n", k100MB);
             std::ofstream(LogFile(), std::ios::binary | std::ios::app) << last300;
         },
         300, 0, Stamp(1000) + " [Debug]  line 1000"},
        // A sparse file: one line of zero bytes.
        {"one line of 100 MB", [&] { std::filesystem::resize_file(LogFile(), k100MB); }, 0, 0, ""},
        {"a line of 100 MB, then five lines",
         [&] {
             std::filesystem::resize_file(LogFile(), k100MB);
             std::ofstream(LogFile(), std::ios::binary | std::ios::app) << "\r\n" << Lines(Numbered(7, 12));
         },
         5, 5, Stamp(7) + " [Debug]  line 7"},
        {"100 MB of empty lines", [&] { fill("\n", k100MB); }, 300, 1, ""},
        // Lines longer than the longest kept: as many as end within the bytes read.
        {"lines of 20000 characters", [&] { fill(std::string(kLongLine, 'x') + "\r\n", 8u << 20); },
         TMyLogModule::TailBytes / (kLongLine + 2), 1, std::string(TMyLogModule::MaxLineLength, 'x')},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteLogFile("");
        row.make();
        test_support::ReadCounter reads;
        TMyLogModule log(nullptr);
        // Reads while the module is built stay within TailBytes, plus 4096 bytes of slack.
        EXPECT_LE(reads.Bytes(), static_cast<std::uint64_t>(TMyLogModule::TailBytes) + 4096);
        EXPECT_EQ(log.LineCount(), row.lines);
        EXPECT_EQ(log.NextLine(), row.next);
        EXPECT_EQ(log.Line(0), rtl::UnicodeString(rtl::AnsiString(row.first)));
        for (int i = 0; i < log.LineCount(); ++i)
            ASSERT_LE(log.Line(i).Length(), TMyLogModule::MaxLineLength);
        log.LogError("after");
        const std::string written = ReadLogFile();
        // The new error fills slot next: with 5 lines and next 5 that makes 6 lines, and with 300
        // lines and next 0 an old one is overwritten, leaving 300.
        EXPECT_EQ(FileLines(written), std::max(row.lines, row.next + 1));
        EXPECT_LE(written.size(), static_cast<std::size_t>(TMyLogModule::TailBytes));
        EXPECT_NE(written.find("[E  R  R  O  R]   after\r\n"), std::string::npos);
    }
    std::filesystem::remove(LogFile());
}

// The last 300 lines in every encoding and with every line end; they are
// written back in the encoding they were read in.
TEST_F(MyLogTest, TheLastLinesOfALongFileInEachEncoding)
{
    // Widens each ASCII byte with a zero byte after it (little-endian) or before it (big-endian).
    const auto utf16 = [](const std::string& ascii, bool bigEndian) {
        std::string out;
        for (char c : ascii)
            out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
        return out;
    };
    const std::vector<std::string> lines = Numbered(0, 310);
    // Only the last 300 of the 310 lines survive reading.
    const std::vector<std::string> kept(lines.begin() + 10, lines.end());
    const struct {
        const char* name;
        std::string mark;
        std::string end;
        bool wide, bigEndian;
    } rows[] = {
        {"code page 932, CR LF", "", "\r\n", false, false}, {"code page 932, LF", "", "\n", false, false},
        {"code page 932, CR", "", "\r", false, false},      {"UTF-8", "\xEF\xBB\xBF", "\r\n", false, false},
        {"UTF-16LE", "\xFF\xFE", "\r\n", true, false},      {"UTF-16BE", "\xFE\xFF", "\r\n", true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto text = [&](const std::string& ascii) { return row.wide ? utf16(ascii, row.bigEndian) : ascii; };
        // The byte order mark, if any, goes before the encoded text, as it sits in a real file.
        WriteLogFile(row.mark + text(Lines(lines, row.end)));
        TMyLogModule log(nullptr);
        ASSERT_EQ(log.LineCount(), 300);
        EXPECT_EQ(log.NextLine(), 0); // after line 309, the last
        EXPECT_EQ(log.Line(0), rtl::UnicodeString(rtl::AnsiString(kept.front())));
        EXPECT_EQ(log.Line(299), rtl::UnicodeString(rtl::AnsiString(kept.back())));
        log.CloseLog();
        // The same mark and encoding come back, but every line now ends in CR LF whatever the file
        // used before.
        EXPECT_EQ(ReadLogFile(), row.mark + text(Lines(kept)));
    }
}

TEST_F(MyLogTest, ALineIsCutToTheLongestKept)
{
    // A surrogate pair at the cut goes whole: "😀" in UTF-8 after 8191 - 20 "x".
    const std::string before(TMyLogModule::MaxLineLength - 1 - 20, 'x');
    WriteLogFile("\xEF\xBB\xBF" + Stamp(1) + " " + before + "\xF0\x9F\x98\x80" + std::string(100, 'y') + "\r\n");
    {
        TMyLogModule log(nullptr);
        ASSERT_EQ(log.LineCount(), 1);
        EXPECT_EQ(log.Line(0).Length(), TMyLogModule::MaxLineLength - 1);
        EXPECT_EQ(log.NextLine(), 1);
    }
    std::filesystem::remove(LogFile());
    TMyLogModule log(nullptr);
    // The stamp, tag and 20000 "z" are cut to MaxLineLength, and the file holds that line plus CR
    // LF.
    log.LogError(rtl::AnsiString(std::string(20000, 'z')));
    EXPECT_EQ(log.Line(0).Length(), TMyLogModule::MaxLineLength);
    EXPECT_EQ(ReadLogFile().size(), static_cast<std::size_t>(TMyLogModule::MaxLineLength + 2));
}

TEST_F(MyLogTest, EmptyAndMissingFilesStartAtLineZeroWithoutLosingTheLine)
{
    // A missing file and an empty one are both tried; neither may lose the first line written.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty file" : "missing file");
        std::filesystem::remove(LogFile());
        if (empty)
            WriteLogFile("");
        TMyLogModule log(nullptr);
        EXPECT_EQ(log.NextLine(), 0);
        log.LogError("first");
        EXPECT_EQ(log.LineCount(), 1);
        EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [E  R  R  O  R]   first\r\n");
    }
}

TEST_F(MyLogTest, OverwritesTheOldestLineAndWraps)
{
    const std::vector<std::string> lines = {Stamp(1) + " [Debug]  a", Stamp(9) + " [Debug]  newest",
                                            Stamp(2) + " [Debug]  oldest"};
    WriteLogFile(Lines(lines));
    TMyLogModule log(nullptr);
    ASSERT_EQ(log.NextLine(), 2);
    // Values 0 to 297 fill slots 2 to 299, and 298 wraps to slot 0.
    for (int i = 0; i < 299; ++i)
        log.LogDebug(rtl::AnsiString(std::to_string(i)));
    // 2..299 take 298 lines, the 299th goes to line 0.
    EXPECT_EQ(log.LineCount(), 300);
    EXPECT_EQ(log.NextLine(), 1);
    EXPECT_EQ(log.Line(0), u"2024/05/06 07:08:09 [Debug]  298");
    // Slot 1, the file's newest line, is the only old line left.
    EXPECT_EQ(log.Line(1), rtl::UnicodeString(rtl::AnsiString(lines[1])));
    EXPECT_EQ(log.Line(2), u"2024/05/06 07:08:09 [Debug]  0");
    EXPECT_EQ(log.Line(299), u"2024/05/06 07:08:09 [Debug]  297");
}

TEST_F(MyLogTest, MultiLineTextIsOneRingLineAndSeveralFileLines)
{
    {
        TMyLogModule log(nullptr);
        // One ring slot holds both parts; the file gets two lines.
        log.LogError("first\r\nsecond");
        EXPECT_EQ(log.LineCount(), 1);
    }
    EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [E  R  R  O  R]   first\r\nsecond\r\n");
    clock.Advance(1000);
    TMyLogModule next(nullptr);
    EXPECT_EQ(next.LineCount(), 2);
    EXPECT_EQ(next.NextLine(), 1); // after the stamped line, not after "second"
}

TEST_F(MyLogTest, LogMessageShowsTheBoxBeforeTheLine)
{
    win::TRecordingMessageBoxResponder boxes;
    TMyLogModule log(nullptr);
    int linesWhenShown = -1;
    // The recorded line count shows whether the line was added before or after the box.
    boxes.QueueAnswer([&](const win::MessageBoxCall&) {
        linesWhenShown = log.LineCount();
        return win::IDOK;
    });
    // Level 3 gives an "Error" box with the error icon; level 2 gives "Warning".
    log.LogMessage(rtl::AnsiString(u"ファイルのコピーが失敗しました。 ERROR:x"), 3);
    log.LogMessage("careful", 2);
    // Level 1 with the box flag set still shows a "Warning" box with an empty text, as the
    // expected list records.
    log.WriteLog("", 1, true);
    const std::vector<win::MessageBoxCall> expected = {
        {nullptr, u"ファイルのコピーが失敗しました。 ERROR:x", u"Error", win::MB_OK | win::MB_ICONERROR},
        {nullptr, u"careful", u"Warning", win::MB_OK | win::MB_ICONWARNING},
        {nullptr, u"", u"Warning", win::MB_OK | win::MB_ICONWARNING},
    };
    EXPECT_EQ(boxes.Calls(), expected);
    EXPECT_EQ(linesWhenShown, 0);
    EXPECT_EQ(log.LineCount(), 3);
}

// The program's log calls reach the module while it lives, each text in the
// 8-bit form the log keeps, and write nothing (and show no box) while it is
// gone, as in early start-up and late exit.
TEST_F(MyLogTest, TheProgramsLogCallsWriteThroughTheModuleOnlyWhileItLives)
{
    // A character outside code page 932 (a surrogate pair) is kept as one "?".
    const rtl::Exception failure(u"card \U0001F4BE gone");
    const struct {
        const char* call;
        std::function<void()> log;
        std::string line; // after the stamp
    } cases[] = {
        {"LogDebug", [] { LogDebug("start"); }, " [Debug]  start"},
        {"LogInfo", [] { LogInfo(rtl::UnicodeString(u"設定を読みました")); }, " [Info]   設定を読みました"},
        {"LogError", [] { LogError(u"ビューワ"); }, " [E  R  R  O  R]   ビューワ"},
        {"LogMessage", [] { LogMessage("careful", 2); }, " [W A R N I N G]   careful"},
        {"LogException with where", [&] { LogException(u"TPlayControl::PlayFile", failure); },
         " [E  R  R  O  R]   TPlayControl::PlayFile ERROR:card ? gone"},
        {"LogException", [&] { LogException(failure); }, " [E  R  R  O  R]   card ? gone"},
        {"LogFailure", [] { LogFailure(u"TGetGPSFromASF::Read", u"Unexpected failure"); },
         " [E  R  R  O  R]   TGetGPSFromASF::Read ERROR:Unexpected failure"},
        {"LogRegistryReport",
         [] { LogRegistryReport("machine.hive \xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB"); },
         " [E  R  R  O  R]   machine.hive ファイル"},
    };
    win::TRecordingMessageBoxResponder boxes;
    TMyLogModule log(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The free functions write only through MyLogModule, so it is set before each call.
        MyLogModule = &log;
        const int before = log.LineCount();
        c.log();
        ASSERT_EQ(log.LineCount(), before + 1);
        EXPECT_EQ(rtl::ToUtf8(log.Line(before)), "2024/05/06 07:08:09" + c.line);

        MyLogModule = nullptr;
        // With MyLogModule null the same call adds no line and shows no box.
        c.log();
        EXPECT_EQ(log.LineCount(), before + 1);
    }
    // Only LogMessage shows a box, and only while the module is set.
    EXPECT_EQ(boxes.Calls().size(), 1u);
}

TEST_F(MyLogTest, SavesOnlyWhileTheCardAnswersAndTheFoldersExist)
{
    TMyLogModule log(nullptr);
    // With the card gone the error is not saved, but its line stays in the ring for the next save.
    win::DriveTable::Instance().SetPresent(u'E', false);
    log.LogError("while pulled");
    win::DriveTable::Instance().SetPresent(u'E', true);
    EXPECT_FALSE(LogFileExists());

    std::filesystem::remove_all(root + "/Viewer/Icon");
    // A missing "Icon" folder is not created, so nothing is written.
    log.LogError("without Icon");
    EXPECT_FALSE(std::filesystem::exists(root + "/Viewer/Icon"));

    std::filesystem::create_directories(root + "/Viewer/Icon");
    // With the folder back, the save writes all three lines kept so far.
    log.LogError("back");
    EXPECT_EQ(ReadLogFile(),
              "2024/05/06 07:08:09 [E  R  R  O  R]   while pulled\r\n"
              "2024/05/06 07:08:09 [E  R  R  O  R]   without Icon\r\n"
              "2024/05/06 07:08:09 [E  R  R  O  R]   back\r\n");

    ProgramFolder = u"E:\\Gone";
    // A missing program folder is not created either.
    log.LogError("no program folder"); // nothing raised, nothing written
    EXPECT_FALSE(std::filesystem::exists(root + "/Gone"));
}

TEST_F(MyLogTest, AFailedSaveKeepsTheOldFileAndTheLines)
{
    const std::string old = Lines({Stamp(1) + " [Debug]  old run"});
    WriteLogFile(old);
    TMyLogModule log(nullptr);
    // A write-protected drive refuses the save; the call does not throw and the old file stays.
    win::DriveTable::Instance().SetWriteProtected(u'E', true);
    EXPECT_NO_THROW(log.LogError("refused"));
    EXPECT_EQ(ReadLogFile(), old);
    win::DriveTable::Instance().SetWriteProtected(u'E', false);

    // The host refuses the write part-way, as a card pulled mid-save would.
    std::string big(5000, 'x');
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // With a file size limit of 4096, a larger write fails instead of raising SIGXFSZ, which is
    // ignored so the process lives on. Both are restored right after.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    EXPECT_NO_THROW(log.LogError(rtl::AnsiString(big)));
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(ReadLogFile(), old);
    EXPECT_FALSE(std::filesystem::exists(root + "/Viewer/Icon/Log.log.tmp"));
    // The old run, "refused" and the long line all stay in memory.
    EXPECT_EQ(log.LineCount(), 3);

    log.LogError("later");
    EXPECT_EQ(log.LineCount(), 4);
    EXPECT_NE(ReadLogFile().find("later"), std::string::npos);
    // The next save that succeeds also writes the line whose save failed earlier.
    EXPECT_NE(ReadLogFile().find(big), std::string::npos);
}

TEST_F(MyLogTest, ClosingSavesAndLaterCallsDoNothing)
{
    {
        TMyLogModule log(nullptr);
        log.LogDebug("only debug");
        EXPECT_FALSE(LogFileExists());
        // Closing saves the waiting debug line, then clears the path and the ring, so later calls
        // and a second close do nothing.
        log.CloseLog();
        EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [Debug]  only debug\r\n");
        EXPECT_EQ(log.LogPath(), u"");
        log.LogError("after close");
        log.CloseLog();
        EXPECT_EQ(log.LineCount(), 0);
    }
    EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [Debug]  only debug\r\n");
    {
        TMyLogModule log(nullptr);
        log.LogDebug("at exit");
    } // the destructor saves
    EXPECT_NE(ReadLogFile().find("at exit"), std::string::npos);
}

TEST_F(MyLogTest, AFileWithAByteOrderMarkIsWrittenBackInItsEncoding)
{
    // A UTF-8 file with its mark is read and written back as UTF-8, mark first.
    WriteLogFile("\xEF\xBB\xBF" + Lines({Stamp(1) + " [Debug]  \xe3\x83\xad\xe3\x82\xb0"})); // "ログ" in UTF-8
    TMyLogModule log(nullptr);
    EXPECT_EQ(log.NextLine(), 1);
    log.LogError(rtl::AnsiString(u"エラー"));
    EXPECT_EQ(ReadLogFile(),
              "\xEF\xBB\xBF" +
                  Lines({Stamp(1) + " [Debug]  \xe3\x83\xad\xe3\x82\xb0",
                         "2024/05/06 07:08:09 [E  R  R  O  R]   \xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc"}));
}

TEST_F(MyLogTest, ANewFileIsCodePage932WithoutAMark)
{
    TMyLogModule log(nullptr);
    log.LogError(rtl::AnsiString(u"ログ"));
    // Without a mark the file is written in code page 932.
    EXPECT_EQ(ReadLogFile(), "2024/05/06 07:08:09 [E  R  R  O  R]   \x83\x8d\x83\x4f\r\n");
}

TEST_F(MyLogTest, LogThreadSafetyOfTwoWriters)
{
    TMyLogModule log(nullptr);
    auto writer = [&](const char* who) {
        for (int i = 0; i < 400; ++i) {
            if (i % 50 == 0)
                log.LogError(rtl::AnsiString(who));
            else
                log.LogDebug(rtl::AnsiString(who));
        }
    };
    // Two threads write 800 lines in all into the 300-slot ring, so the next slot is 800 % 300,
    // which is 200.
    std::thread ui(writer, "ui"), worker(writer, "worker");
    ui.join();
    worker.join();
    EXPECT_EQ(log.LineCount(), 300);
    EXPECT_EQ(log.NextLine(), 800 % 300);
    log.CloseLog();
    // The file is whole: 300 lines, each a stamp, a tag and one writer's name.
    std::istringstream in(ReadLogFile());
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        // getline splits only at LF, so each line keeps its CR.
        EXPECT_TRUE(line.ends_with(" ui\r") || line.ends_with(" worker\r")) << line;
    }
    EXPECT_EQ(count, 300);
}

} // namespace
