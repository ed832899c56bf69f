/*
 * Tests a settings-file class that reads and edits files the way the private-profile calls do,
 * through a fixture that maps drive T to a temporary host folder. Each test sets up raw bytes with
 * WriteBytes, works through TIniFile, and compares the bytes written back using ReadBytes. The
 * cases cover lookup rules, edits that keep other lines byte for byte, code page 932 and UTF-16
 * text, hex binary values, and write failures that raise EIniFileException. They also cover a 64
 * KiB read cap, one parse per object, and malformed or random input.
 */
#include "TempDrive.h"

#include "platform/rtl/rtl.h"
#include "tests/support/ReadCounter.h"
#include "tests/support/RandomBytes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using IniFile = rtltest::TempDrive;

// Only ReadRules uses this path; it names the file that WriteBytes creates as Icon/view under the
// host folder.
const char16_t* const kView = u"T:\\Icon\\view";

// Reads and edits as the private-profile calls do.
TEST_F(IniFile, ReadRules)
{
    // Icon is created first so the file lands at the path kView names.
    std::filesystem::create_directory(Host("Icon"));
    // Line ends are mixed on purpose (CRLF, and bare LF from [ viewer_ver ] on), so both must
    // parse. orphan sits before any section, so no lookup finds it. The second screen and the
    // whole later [system] section lose to what came first.
    WriteBytes("Icon/view",
               "; settings\r\n"
               "orphan=before any section\r\n"
               "[SYSTEM]\r\n"
               "  screen =  2  \r\n"
               "p_m=\"quoted value\"\r\n"
               "single='x'\r\n"
               "half=\"open\r\n"
               "hex=0x1F\r\n"
               "dollar=$10\r\n"
               "bad=12abc\r\n"
               "empty=\r\n"
               "screen=second one loses\r\n"
               "[ viewer_ver ]\n"
               "version=V05A01\n"
               "[system]\r\n"
               "late=ignored: the first section wins\r\n"
               "[\x93\xFA\x96\x7B]\r\n" // [日本] in code page 932
               "\x96\xBC\x91\x4F=\x93\xFA\x96\x7B\r\n"); // 名前=日本
    TIniFile ini(kView);
    // A row holds the section and key asked for and the expected string, where "(default)" means
    // the lookup must fall back.
    struct Row {
        const char16_t *section, *key, *expected;
    } rows[] = {
        {u"SYSTEM", u"screen", u"2"},         {u"system", u"SCREEN", u"2"},
        {u" SYSTEM ", u" screen ", u"2"},     {u"SYSTEM", u"p_m", u"quoted value"},
        {u"SYSTEM", u"single", u"x"},         {u"SYSTEM", u"half", u"\"open"},
        {u"SYSTEM", u"empty", u""},           {u"SYSTEM", u"late", u"(default)"},
        {u"SYSTEM", u"orphan", u"(default)"}, {u"VIEWER_VER", u"version", u"V05A01"},
        {u"日本", u"名前", u"日本"},          {u"NONE", u"screen", u"(default)"},
        {u"SYSTEM", u"none", u"(default)"},
    };
    // The rows show that names match regardless of case and outer spaces and that values are
    // trimmed. A matched pair of double or single quotes is stripped, but a lone opening quote
    // stays. Non-ASCII names match through code page 932.
    for (const Row& r : rows) {
        SCOPED_TRACE(rtl::Utf16ToUtf8(r.key));
        EXPECT_EQ(ini.ReadString(r.section, r.key, u"(default)"), r.expected);
    }
    // ReadInteger accepts decimal, 0x hex and $ hex, so 0x1F gives 31 and $10 gives 16. 12abc is
    // not a whole number and gives the default, not 12.
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", -1), 2);
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"hex", -1), 31);
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"dollar", -1), 16);
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"bad", -1), -1);
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"none", 7), 7);
    // Any nonzero number reads as true. A value that is not a number gives the default, so true
    // comes back for bad.
    EXPECT_TRUE(ini.ReadBool(u"SYSTEM", u"screen", false));
    EXPECT_TRUE(ini.ReadBool(u"SYSTEM", u"bad", true));
    EXPECT_TRUE(ini.SectionExists(u"viewer_ver"));
    EXPECT_FALSE(ini.ValueExists(u"SYSTEM", u"nothing"));
    // Each section is listed once, in file order, trimmed and in its first spelling; the later
    // [system] adds nothing.
    TStringList sections;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Text(), u"SYSTEM\r\nviewer_ver\r\n日本\r\n");
}

// A missing file, a missing drive, and a folder where the file should be all read as empty. Every
// call returns its default, and ReadBinaryStream returns 0 and leaves the stream empty.
TEST_F(IniFile, MissingFileFolderOrDriveGivesDefaults)
{
    TIniFile missing(u"T:\\Icon\\view");
    EXPECT_EQ(missing.ReadString(u"SYSTEM", u"screen", u"d"), u"d");
    EXPECT_EQ(TIniFile(u"Q:\\x.ini").ReadInteger(u"a", u"b", 5), 5);
    TMemoryStream bytes;
    EXPECT_EQ(missing.ReadBinaryStream(u"SYSTEM", u"p_m", bytes), 0);
    EXPECT_EQ(bytes.Size(), 0);
    std::filesystem::create_directory(Host("dir.ini"));
    EXPECT_EQ(TIniFile(u"T:\\dir.ini").ReadString(u"a", u"b", u"d"), u"d");
}

// One edit case: the bytes before (or no file at all), one WriteString, and the exact bytes
// expected after it.
struct EditCase {
    const char* name;
    std::string before; // "" with missing = true: no file
    bool missing;
    const char16_t *section, *key, *value;
    std::string after;
};

TEST_F(IniFile, EditsAgainstExpectedText)
{
    // Each case expects the rewrite of the matched line to write key=value without spaces, in the
    // key spelling already stored in the file, and to keep that line's end. A new key goes right
    // after the section's last key line, ahead of blank lines and comments. A new section is
    // appended with CRLF, and a last line that lacks an end gets one first. A file with the UTF-16
    // byte order mark is written back in UTF-16.
    const EditCase cases[] = {
        {"creates a missing file", "", true, u"SYSTEM", u"screen", u"1", "[SYSTEM]\r\nscreen=1\r\n"},
        {"replaces in place, keeps the file's spelling and line end", "[SYSTEM]\nScreen = 2\np_m=AB\n", false,
         u"system", u"SCREEN", u"3", "[SYSTEM]\nScreen=3\np_m=AB\n"},
        {"new key after the section's last key", "[SYSTEM]\r\nscreen=1\r\n\r\n; note\r\n[VIEWER_VER]\r\nversion=V1\r\n",
         false, u"SYSTEM", u"p_m", u"41",
         "[SYSTEM]\r\nscreen=1\r\np_m=41\r\n\r\n; note\r\n[VIEWER_VER]\r\nversion=V1\r\n"},
        {"new key in an empty section", "[A]\r\n[B]\r\nx=1\r\n", false, u"A", u"k", u"v",
         "[A]\r\nk=v\r\n[B]\r\nx=1\r\n"},
        {"new section at the end", "[SYSTEM]\r\nscreen=1\r\n", false, u"VIEWER_VER", u"version", u"V05A01",
         "[SYSTEM]\r\nscreen=1\r\n[VIEWER_VER]\r\nversion=V05A01\r\n"},
        {"last line without a line end", "[SYSTEM]\r\nscreen=1", false, u"SYSTEM", u"p_m", u"",
         "[SYSTEM]\r\nscreen=1\r\np_m=\r\n"},
        {"new section after a last line without end", "[A]\r\nx=1", false, u"B", u"y", u"2",
         "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"},
        {"empty file", "", false, u"S", u"k", u"v", "[S]\r\nk=v\r\n"},
        {"other lines kept byte for byte", "\x81\r\n[S]\r\n\x93\xFA=\x81\x7F\r\nk=1\r\n", false, u"S", u"k", u"2",
         "\x81\r\n[S]\r\n\x93\xFA=\x81\x7F\r\nk=2\r\n"},
        {"Japanese value in code page 932", "", true, u"S", u"名前", u"日本",
         "[S]\r\n\x96\xBC\x91\x4F=\x93\xFA\x96\x7B\r\n"},
        {"UTF-16 file stays UTF-16", std::string("\xFF\xFE[\0S\0]\0\r\0\n\0", 12), false, u"S", u"k", u"v",
         std::string("\xFF\xFE[\0S\0]\0\r\0\n\0k\0=\0v\0\r\0\n\0", 22)},
        {"first of duplicate keys is replaced", "[S]\r\nk=1\r\nk=2\r\n", false, u"S", u"K", u"3",
         "[S]\r\nk=3\r\nk=2\r\n"},
        {"an unchanged value leaves the file alone", "[S]\nk = 1 \n", false, u"S", u"k", u"1", "[S]\nk = 1 \n"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing first gives each case its own starting bytes, and a missing case really has no
        // file.
        std::filesystem::remove(Host("edit.ini"));
        if (!c.missing)
            WriteBytes("edit.ini", c.before);
        TIniFile ini(u"T:\\edit.ini");
        ini.WriteString(c.section, c.key, c.value);
        EXPECT_EQ(ReadBytes("edit.ini"), c.after);
        // Reads trim values, so the read-back is compared with the trimmed value. In the unchanged
        // case the file keeps "k = 1 " yet still reads as 1.
        EXPECT_EQ(ini.ReadString(c.section, c.key, u"(none)"), UnicodeString(c.value).Trim());
    }
}

TEST_F(IniFile, ANameWithBytesTheCodePageDoesNotHoldKeepsThemWhenItsValueIsWritten)
{
    // The key is a k followed by two bytes code page 932 cannot map, preceded by a space and
    // followed by a tab.
    WriteBytes("stray.ini", "[S]\r\n k\xFF\xFE\t= 1\r\nj=2\r\n");
    TIniFile ini(u"T:\\stray.ini");
    TStringList keys;
    ini.ReadSection(u"S", keys);
    ASSERT_EQ(keys.Count(), 2);
    // Writing through the name ReadSection returned must match that line and keep its raw bytes.
    // The rewritten line drops the leading space and the tab before the equals sign.
    ini.WriteString(u"S", keys.Strings(0), u"3");
    EXPECT_EQ(ReadBytes("stray.ini"), "[S]\r\nk\xFF\xFE=3\r\nj=2\r\n");
    EXPECT_EQ(ini.ReadString(u"S", keys.Strings(0), u"(none)"), u"3");
}

// Writes to a new file build it in call order; WriteInteger writes decimal and WriteBool writes 1
// or 0. DeleteKey on an absent key leaves the file as it is. EraseSection matches names regardless
// of case and removes the header and all the section's lines.
TEST_F(IniFile, IntegersBoolsDeletes)
{
    TIniFile ini(u"T:\\a.ini");
    ini.WriteInteger(u"S", u"i", -5);
    ini.WriteBool(u"S", u"b", true);
    ini.WriteBool(u"S", u"c", false);
    EXPECT_EQ(ReadBytes("a.ini"), "[S]\r\ni=-5\r\nb=1\r\nc=0\r\n");
    EXPECT_EQ(ini.ReadInteger(u"S", u"i", 0), -5);
    EXPECT_FALSE(ini.ReadBool(u"S", u"c", true));
    ini.DeleteKey(u"S", u"b");
    ini.DeleteKey(u"S", u"none");
    EXPECT_EQ(ReadBytes("a.ini"), "[S]\r\ni=-5\r\nc=0\r\n");
    ini.WriteString(u"T", u"x", u"1");
    ini.EraseSection(u"s");
    EXPECT_EQ(ReadBytes("a.ini"), "[T]\r\nx=1\r\n");
    TStringList keys;
    ini.ReadSection(u"T", keys);
    EXPECT_EQ(keys.Text(), u"x\r\n");
}

// A replace and then a new section must both keep mode 0640 and leave exactly one regular file in
// the fixture's root, so no temporary file is left behind.
TEST_F(IniFile, WritesKeepPermissionsAndLeaveNoTemporaryFiles)
{
    WriteBytes("p.ini", "[S]\r\nk=1\r\n");
    std::filesystem::permissions(Host("p.ini"), std::filesystem::perms(0640));
    TIniFile ini(u"T:\\p.ini");
    ini.WriteString(u"S", u"k", u"2");
    ini.WriteString(u"N", u"k", u"3");
    EXPECT_EQ(std::filesystem::status(Host("p.ini")).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(ReadBytes("p.ini"), "[S]\r\nk=2\r\n[N]\r\nk=3\r\n");
    int entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(root_))
        entries += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(entries, 1);
}

// WriteBinaryStream writes two uppercase hex digits per byte from the position to the end.
// Position 1 skips 0x00, so 1F AB FF 33 becomes 1FABFF33.
TEST_F(IniFile, BinaryValuesAsHex)
{
    TIniFile ini(u"T:\\b.ini");
    TMemoryStream out;
    const unsigned char bytes[] = {0x00, 0x1F, 0xAB, 0xFF, 0x33};
    out.Write(bytes, sizeof bytes);
    out.SetPosition(1); // from the position to the end
    ini.WriteBinaryStream(u"SYSTEM", u"p_m", out);
    EXPECT_EQ(ReadBytes("b.ini"), "[SYSTEM]\r\np_m=1FABFF33\r\n");

    // Decoding takes pairs until the first pair that is not hex: in 1F2G33 the pair 2G stops it
    // after 1F, so 33 is never read.
    struct Row {
        const char* text;
        std::vector<unsigned char> expected;
    } rows[] = {
        {"1FABFF33", {0x1F, 0xAB, 0xFF, 0x33}},
        {"1fabff", {0x1F, 0xAB, 0xFF}}, // either case
        {"1F2G33", {0x1F}}, // stops at the first bad pair
        {"1F2", {0x1F}}, // an odd last digit is dropped
        {"", {}},
        {"ZZ", {}},
        {"\"4142\"", {0x41, 0x42}}, // quotes removed first
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        WriteBytes("r.ini", std::string("[S]\r\nv=") + r.text + "\r\n");
        TMemoryStream in;
        // The return value is the count of bytes decoded and must equal the expected size.
        int n = TIniFile(u"T:\\r.ini").ReadBinaryStream(u"S", u"v", in);
        EXPECT_EQ(n, static_cast<int>(r.expected.size()));
        EXPECT_EQ(in.Position(), 0); // a memory stream is put back for reading
        // The stream's size, not the returned count, sizes the buffer. ReadBuffer is skipped when
        // the result is empty, where got.data() may be null.
        std::vector<unsigned char> got(static_cast<std::size_t>(in.Size()));
        if (!got.empty())
            in.ReadBuffer(got.data(), static_cast<int>(got.size()));
        EXPECT_EQ(got, r.expected);
    }
}

TEST_F(IniFile, WriteFailuresRaise)
{
    // A folder that does not exist is not created by the failed write.
    TIniFile noFolder(u"T:\\no such folder\\view");
    EXPECT_THROW(noFolder.WriteString(u"S", u"k", u"v"), EIniFileException);
    EXPECT_FALSE(Exists("no such folder"));
    WriteBytes("ro.ini", "[S]\r\nk=1\r\n");
    MakeReadOnly("ro.ini");
    TIniFile readOnly(u"T:\\ro.ini");
    try {
        readOnly.WriteString(u"S", u"k", u"2");
        ADD_FAILURE() << "no exception";
    } catch (EIniFileException& e) {
        // The message names the file by the path given to TIniFile, and the old value still reads
        // back afterwards.
        EXPECT_EQ(e.Message, u"Unable to write to T:\\ro.ini");
    }
    EXPECT_EQ(readOnly.ReadString(u"S", u"k", u""), u"1");
    // For the missing drive Q, any Exception will do; EIniFileException is not required.
    EXPECT_THROW(TIniFile(u"Q:\\x.ini").WriteInteger(u"S", u"k", 1), Exception);
    // A write-protected T, and then an absent T, both make a write to a new file raise. An absent
    // T also makes reads of an existing file give defaults. T is made present again before
    // checking that new.ini was never created.
    win::DriveTable::Instance().SetWriteProtected(u'T', true);
    EXPECT_THROW(TIniFile(u"T:\\new.ini").WriteInteger(u"S", u"k", 1), EIniFileException);
    win::DriveTable::Instance().SetPresent(u'T', false);
    EXPECT_THROW(TIniFile(u"T:\\new.ini").WriteInteger(u"S", u"k", 1), EIniFileException);
    EXPECT_EQ(TIniFile(u"T:\\ro.ini").ReadInteger(u"S", u"k", 9), 9); // a removed card reads nothing
    win::DriveTable::Instance().SetPresent(u'T', true);
    EXPECT_FALSE(Exists("new.ini"));
}

// A settings file is a few lines: one above 64 KiB is not read at all, reads
// as a missing file and is begun anew by a write.
TEST_F(IniFile, AFileAboveTheCapReadsAsMissingAndIsBegunAnew)
{
    // keys is 10 + 10 = 20 bytes; each file is the keys, a newline and noise, filled out to the
    // row's size.
    const std::string keys = "[SYSTEM]\r\nscreen=2\r\n";
    // Random bytes: a random megabyte, repeated.
    std::string noise = test_support::RandomBytes(1u << 20);
    // Doubling the 1 MiB block gives 32 MiB, enough for the 20 MB row; substr takes only what each
    // row needs.
    while (noise.size() < (20u << 20))
        noise += noise;
    const struct {
        const char* name;
        std::size_t size;
        bool read;
    } rows[] = {
        {"64 KiB", 64 * 1024, true},
        {"a byte more", 64 * 1024 + 1, false},
        {"20 MB", 20u << 20, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The keys, a line end after any stray CR, and noise up to the size.
        WriteBytes("view", keys + "\n" + noise.substr(0, row.size - keys.size() - 1));
        test_support::ReadCounter reads;
        TIniFile ini(u"T:\\view");
        // Over the cap, the file reads as missing, so the default 4 comes back.
        EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 4), row.read ? 2 : 4);
        TMemoryStream password;
        EXPECT_EQ(ini.ReadBinaryStream(u"SYSTEM", u"p_m", password), 0);
        EXPECT_EQ(ini.SectionExists(u"SYSTEM"), row.read);
        // The bound is 3 × 65,537 + 4,096 = 200,707 bytes, about a hundredth of the 20 MB row, so
        // that file must not be read in full.
        EXPECT_LE(reads.Bytes(), 3 * (64 * 1024 + 1) + 4096);
        ini.WriteInteger(u"SYSTEM", u"screen", 1);
        // When the file was read, screen=1 replaces screen=2 at the same length, so the size stays
        // 65,536. A file over the cap is replaced by just the new section.
        if (row.read) {
            EXPECT_EQ(ReadBytes("view").size(), row.size);
            EXPECT_EQ(ReadBytes("view").substr(0, 20), "[SYSTEM]\r\nscreen=1\r\n");
        } else {
            EXPECT_EQ(ReadBytes("view"), "[SYSTEM]\r\nscreen=1\r\n");
        }
        EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 4), 1);
    }
}

// Reads and writes through one object parse the file once; a change made by
// another object or another program is still seen.
TEST_F(IniFile, ManyKeysParseTheFileOnce)
{
    // ParseCount counts this object's parses. Every read and write after the first, including
    // writes that change the file, reuse that one parse.
    WriteBytes("view", "[SYSTEM]\r\np_m=41\r\nscreen=4\r\n[VIEWER_VER]\r\nversion=V05A01\r\n");
    TIniFile ini(u"T:\\view");
    EXPECT_EQ(ini.ReadString(u"SYSTEM", u"p_m", u""), u"41");
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 0), 4);
    EXPECT_TRUE(ini.ValueExists(u"VIEWER_VER", u"version"));
    TStringList names;
    ini.ReadSections(names);
    ini.ReadSection(u"SYSTEM", names);
    ini.WriteString(u"SYSTEM", u"p_m", u"4243");
    ini.WriteInteger(u"SYSTEM", u"screen", 2);
    ini.WriteString(u"VIEWER_VER", u"version", u"V05A01");
    ini.WriteString(u"NEW", u"k", u"v");
    EXPECT_EQ(ini.ReadString(u"SYSTEM", u"p_m", u""), u"4243");
    EXPECT_EQ(ini.ReadString(u"NEW", u"k", u""), u"v");
    EXPECT_EQ(ini.ParseCount(), 1);
    EXPECT_EQ(ReadBytes("view"),
              "[SYSTEM]\r\np_m=4243\r\nscreen=2\r\n[VIEWER_VER]\r\nversion=V05A01\r\n[NEW]\r\nk=v\r\n");

    // Another object's write, and then a raw rewrite, both change the file under ini. Each is
    // seen, with the rewrite dropping NEW, so the count reaches 3.
    TIniFile(u"T:\\view").WriteString(u"SYSTEM", u"screen", u"3");
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 0), 3);
    WriteBytes("view", "[SYSTEM]\r\nscreen=5\r\n");
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 0), 5);
    EXPECT_EQ(ini.ReadString(u"NEW", u"k", u"gone"), u"gone");
    EXPECT_EQ(ini.ParseCount(), 3);

    // A file this object wrote past the cap reads back as written; it is too
    // large for any other reader.
    WriteBytes("view", "[SYSTEM]\r\n;" + std::string(64 * 1024 - 13, 'x') + "\r\n");
    ini.WriteString(u"SYSTEM", u"screen", u"2");
    ASSERT_GT(ReadBytes("view").size(), 64u * 1024);
    EXPECT_EQ(ini.ReadInteger(u"SYSTEM", u"screen", 0), 2);
    EXPECT_EQ(TIniFile(u"T:\\view").ReadInteger(u"SYSTEM", u"screen", 0), 0);
}

// Each malformed file must read and write without throwing, and the written key must then read
// back. The 600,000-byte key and value make a file over the cap, so that write starts a new file.
TEST_F(IniFile, HostileFilesNeverCrash)
{
    std::string huge(300000, 'x');
    const std::string hostile[] = {
        "[",
        "]",
        "[]\r\n=\r\n==\r\n",
        "[S",
        "[S]]]\r\nk=v",
        std::string("[S]\r\nk=\0v\r\n", 11),
        "[S]\r\n" + huge + "=" + huge + "\r\n",
        std::string(100000, '['),
        std::string(100000, '\n'),
        std::string(100000, '='),
        "\xFF\xFE[", // an odd byte after the UTF-16 mark
        "\xFF\xFE",
        "\xEF\xBB\xBF[S]\r\nk=\xFF\r\n",
        std::string("[S]\r\nk=") + std::string(50000, '\x81'),
    };
    for (const std::string& bytes : hostile) {
        // Only the first 20 bytes are traced, since several entries run to 100,000 bytes or more.
        SCOPED_TRACE(bytes.substr(0, 20));
        WriteBytes("h.ini", bytes);
        TIniFile ini(u"T:\\h.ini");
        EXPECT_NO_THROW(ini.ReadString(u"S", u"k", u""));
        TMemoryStream stream;
        EXPECT_NO_THROW(ini.ReadBinaryStream(u"S", u"k", stream));
        EXPECT_NO_THROW(ini.WriteString(u"S", u"k", u"ok"));
        EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"ok");
    }
}

// Random files over the characters that matter to the parser: every write
// reads back, and a new section leaves what was there byte for byte.
TEST_F(IniFile, RandomFilesKeepTheRules)
{
    // The alphabet holds the parser's special characters, both line ends, a few code page 932
    // bytes and byte order marks. sizeof minus 1 drops only the terminating NUL, so the written \0
    // can still be drawn.
    const char alphabet[] = "[]=;\"' \tSk\r\n\x81\x5C\x93\xFA\xFF\xFE\xEF\xBB\xBF\0";
    // A fixed seed makes all 100 rounds the same on every run.
    std::mt19937 random(20261210);
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        std::string bytes;
        std::size_t length = random() % 200;
        for (std::size_t i = 0; i < length; ++i)
            bytes += alphabet[random() % (sizeof alphabet - 1)];
        WriteBytes("r.ini", bytes);
        TIniFile ini(u"T:\\r.ini");
        ini.WriteString(u"S", u"k", u"value");
        EXPECT_EQ(ini.ReadString(u"S", u"k", u""), u"value");
        // The random bytes are written again so the new-section write starts from the original
        // content.
        WriteBytes("r.ini", bytes);
        ini.WriteString(u"New9", u"q", u"1");
        std::string after = ReadBytes("r.ini");
        bool wide = bytes.size() >= 2 && bytes.compare(0, 2, "\xFF\xFE") == 0;
        // No New9 section can exist, since its letters are mostly absent from the alphabet, so the
        // write must append one. The original bytes are checked as a prefix only when a line end
        // is never added and the file is not UTF-16.
        if (!wide && (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r')) {
            EXPECT_EQ(after.compare(0, bytes.size(), bytes), 0);
        }
        // The read uses a different case for both names, so it also checks case-insensitive
        // matching on a freshly appended section.
        EXPECT_EQ(ini.ReadString(u"new9", u"Q", u""), u"1");
    }
}

} // namespace
