// The hive text format and the file store that two processes share.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/win/FileRegistryStore.h"
#include "platform/win/Registry.h"
#include "platform/win/RegistryText.h"
#include "tests/support/TempFolder.h"
#include "tests/support/RandomBytes.h"

using namespace win;
namespace fs = std::filesystem;

namespace {

// Builds a tree that covers the text format's cases. It has a value at the root and a key chain
// three deep. It holds dwords of 2528 and of all 32 bits set, and strings with backslashes,
// full-width and Japanese characters, quotes, control characters and an empty name. It also has
// binary data, data that does not fit its declared type, a string holding a lone surrogate, and a
// key name with % and brackets.
RegistryKey SampleTree()
{
    RegistryKey root;
    RegistryKey gnu{u"GNU", {}, {}};
    RegistryKey key{u"ffdshow", {}, {}};
    key.values.push_back(RegistryValue::Dword(u"revision", 2528));
    key.values.push_back(RegistryValue::Dword(u"minus", 0xFFFFFFFFu));
    key.values.push_back(RegistryValue::String(u"pth", u"E:\\APP\\ffdshow"));
    key.values.push_back(RegistryValue::String(u"font", u"ＭＳ Ｐゴシック"));
    key.values.push_back(RegistryValue::String(u"lines \"q\"", u"a\r\nb;\t\x01"));
    key.values.push_back(RegistryValue::String(u"", u""));
    const unsigned char zeros[7] = {};
    key.values.push_back(RegistryValue::Binary(u"bin", zeros, 7));
    // A single byte cannot be read as UTF-16, so this REG_SZ value is written as hex(1):41 rather
    // than as sz.
    RegistryValue odd{u"odd string", REG_SZ, {0x41}};
    key.values.push_back(odd);
    // Three bytes cannot be a dword, so this REG_DWORD value is written as hex(4):01,02,03.
    key.values.push_back(RegistryValue{u"dword3", REG_DWORD, {1, 2, 3}});
    key.values.push_back(RegistryValue{u"lone", REG_SZ, {0x00, 0xD8, 0x00, 0x00}});
    gnu.subkeys.push_back(key);
    // In a key name, % becomes %0025 and the brackets stay as they are: "100%0025 [x]".
    gnu.subkeys.push_back(RegistryKey{u"100% [x]", {}, {}});
    root.subkeys.push_back(RegistryKey{u"SOFTWARE", {}, {gnu}});
    root.values.push_back(RegistryValue::Dword(u"at root", 1));
    return root;
}

TEST(RegistryTextTest, FormatsReadablyAndParsesBackExactly)
{
    RegistryKey tree = SampleTree();
    std::string text = FormatRegistryHive(tree);
    EXPECT_EQ(text,
              "Velmorastine registry hive 1\n"
              "[\\]\n"
              "\"at root\"=dword:00000001\n"
              "[\\SOFTWARE]\n"
              "[\\SOFTWARE\\GNU]\n"
              "[\\SOFTWARE\\GNU\\ffdshow]\n"
              "\"revision\"=dword:000009e0\n"
              "\"minus\"=dword:ffffffff\n"
              "\"pth\"=sz:\"E:\\\\APP\\\\ffdshow\"\n"
              "\"font\"=sz:\"ＭＳ Ｐゴシック\"\n"
              "\"lines \\\"q\\\"\"=sz:\"a\\r\\nb;\\t\\u0001\"\n"
              "\"\"=sz:\"\"\n"
              "\"bin\"=hex(3):00,00,00,00,00,00,00\n"
              "\"odd string\"=hex(1):41\n"
              "\"dword3\"=hex(4):01,02,03\n"
              "\"lone\"=sz:\"\\ud800\"\n"
              "[\\SOFTWARE\\GNU\\100%0025 [x]]\n");
    RegistryKey back;
    ASSERT_TRUE(ParseRegistryHive(text, back));
    // Parsing gives back the tree exactly, including the values whose data does not fit their
    // type.
    EXPECT_EQ(back, tree);
}

// Whatever the parser takes, the writer writes back so that it reads the same.
TEST(RegistryTextTest, EveryEscapeTheParserTakesIsWrittenBack)
{
    const char* texts[] = {
        "Velmorastine registry hive 1\n[\\SOFTWARE\\Vendor%005C]\n\"v\"=dword:00000001\n",
        "Velmorastine registry hive 1\n[\\%005C]\n[\\%005c%005C\\x%005Cy]\n",
        "Velmorastine registry hive 1\n[\\a%0025b%000Ac%007Fd%D800]\n",
        "Velmorastine registry hive 1\n[\\K]]\n[\\[K]\n",
        "Velmorastine registry hive 1\n[\\K]\n\"\\\\\\\"\\r\\n\\t\\u0000\\udc00\"=sz:\"\\\\\\\"\\u0000\\ud800\"\n",
        "Velmorastine registry hive 1\r\n[\\]\r\n\"\"=expand:\"%PATH%\"\r\n",
    };
    // Parse, format, parse again: the second tree must equal the first, and formatting it again
    // must give the same text. The written form is therefore stable even where it differs from the
    // input.
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        RegistryKey first;
        ASSERT_TRUE(ParseRegistryHive(text, first));
        const std::string written = FormatRegistryHive(first);
        RegistryKey again;
        ASSERT_TRUE(ParseRegistryHive(written, again)) << written;
        EXPECT_EQ(again, first);
        EXPECT_EQ(FormatRegistryHive(again), written);
    }
    RegistryKey vendor;
    ASSERT_TRUE(ParseRegistryHive(texts[0], vendor));
    // %005C decodes to a backslash that is part of the name, so "Vendor\" is one key and not a
    // path separator.
    ASSERT_EQ(vendor.subkeys.at(0).subkeys.at(0).name, u"Vendor\\");
    // The backslash is written back with lower-case hex digits, %005c, whichever case was read.
    EXPECT_NE(FormatRegistryHive(vendor).find("[\\SOFTWARE\\Vendor%005c]\n"), std::string::npos);
}

TEST(RegistryTextTest, RefusesDamagedTextWithoutReadingPastIt)
{
    const char* damaged[] = {
        "",
        "Velmorastine registry hive 2\n",
        "Velmorastine registry hive 1\n\"v\"=dword:00000001\n", // value before any key
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=dword:0001\n", // short number
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=dword:0000000g\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=sz:\"open\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=sz:\"bad \\q\"\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=sz:\"\\u12\"\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=sz:\"x\"tail\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=hex(3):0\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=hex(3):00,\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=hex(99999999999):00\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=hex(3\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=other:1\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\"=dword:00000001\n\"V\"=dword:00000002\n", // twice
        "Velmorastine registry hive 1\n[\\K]\n\"ab\"=dword:00000001\n\"x\"=dword:00000001\n" // twice, apart:
        "[\\L]\n[\\K]\n\"AB\"=dword:00000002\n", // in the key named again
        "Velmorastine registry hive 1\n[\\K\\S]\n\"\\u03b1\"=dword:00000001\n" // twice, in a subkey:
        "\"b\"=dword:00000001\n\"\\u0391\"=dword:00000001\n", // Greek alpha in both cases
        "Velmorastine registry hive 1\n[\\K\\\\L]\n",
        "Velmorastine registry hive 1\n[K]\n",
        "Velmorastine registry hive 1\n[\\K%00]\n",
        "Velmorastine registry hive 1\n[\\K\n",
        "Velmorastine registry hive 1\n[\\K]\n\"v\xff\"=dword:00000001\n", // not UTF-8
    };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        RegistryKey out;
        // out starts with a stale value, so the check below shows that any refusal leaves out as
        // an empty key, not as a half-built tree.
        out.values.push_back(RegistryValue::Dword(u"stale", 1));
        EXPECT_FALSE(ParseRegistryHive(text, out));
        EXPECT_EQ(out, RegistryKey{});
    }
    // A single key nested 513 levels deep must be refused, so the parser's nesting depth is
    // bounded.
    std::string deep = "Velmorastine registry hive 1\n[";
    for (int i = 0; i < 513; ++i)
        deep += "\\k";
    deep += "]\n";
    RegistryKey out;
    EXPECT_FALSE(ParseRegistryHive(deep, out));
}

// Each test gets a fresh temporary folder, and the stores work in its "hives" subfolder.
class FileRegistryStoreTest : public ::testing::Test {
protected:
    // The names of the files directly in the hive folder, sorted so that comparisons do not depend
    // on directory order.
    std::vector<std::string> Files()
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    test_support::TempFolder temp{"registry-test"};
    // folder is declared after temp and so is initialized after it; it relies on temp.Path().
    const std::string folder = temp.Path() + "/hives";
};

TEST_F(FileRegistryStoreTest, TwoStoresOnOneFolderSeeEachOthersChanges)
{
    // Two stores on one folder stand for two processes, each with its own view of the same files.
    auto first = std::make_shared<FileRegistryStore>(folder);
    auto second = std::make_shared<FileRegistryStore>(folder);
    {
        // ScopedRegistryStore makes the given store the one that TRegistry uses until the block
        // ends, so each block here works through a different store.
        ScopedRegistryStore scope(first);
        TRegistry reg;
        reg.RootKey = HKEY_LOCAL_MACHINE;
        ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\GNU\\ffdshow", true));
        reg.WriteString(u"pth", u"E:\\ffdshow");
    }
    {
        ScopedRegistryStore scope(second);
        TRegistry reg;
        reg.RootKey = HKEY_LOCAL_MACHINE;
        // With false, OpenKey opens only an existing key; here it finds the key that the first
        // store wrote.
        ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\GNU\\ffdshow", false));
        EXPECT_EQ(reg.ReadString(u"pth"), u"E:\\ffdshow");
        reg.WriteInteger(u"revision", 2528);
    }
    ScopedRegistryStore scope(first);
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\GNU\\ffdshow", false));
    // The first store reads the revision written through the second.
    EXPECT_EQ(reg.ReadInteger(u"revision"), 2528);
    // Only the hive and its lock remain: every temporary file was renamed.
    EXPECT_EQ(Files(), (std::vector<std::string>{"machine.hive", "machine.lock"}));
}

TEST_F(FileRegistryStoreTest, AWriteThatChangesNothingLeavesTheHiveFileAsItIs)
{
    // Each call opens a new store, as one start of the program, and writes the same two values.
    const auto write = [&](std::uint32_t value) {
        ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"\\Software\\Settings", true));
        reg.WriteInteger(u"volume", static_cast<int>(value));
        reg.WriteString(u"path", u"E:\\DATA");
    };
    // The hive's inode shows whether the file was replaced: a write puts a new file in place,
    // which gives a new inode.
    const auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(stat((folder + "/user.hive").c_str(), &st), 0);
        return st.st_ino;
    };
    write(7);
    const ino_t first = inode();
    write(7); // the same values again, as each start sets them
    EXPECT_EQ(inode(), first) << "the hive was replaced by the same text";
    write(8);
    // A changed value does replace the file.
    EXPECT_NE(inode(), first);
    ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\Software\\Settings", false));
    EXPECT_EQ(reg.ReadInteger(u"volume"), 8);
    // RootKey is left unset here, and the values land in the user hive.
    EXPECT_EQ(Files(), (std::vector<std::string>{"user.hive", "user.lock"}));
}

// Writes `count` values named prefix<i> into \K of the user hive, each through
// its own opened and closed key, as the program does; the number of failures.
int WriteValues(const std::string& folder, const std::u16string& prefix, int count)
{
    // One store serves all count writes, as it would in one process.
    ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));
    int failures = 0;
    for (int i = 0; i < count; ++i) {
        TRegistry reg;
        // A key that cannot be opened counts as one failure, and its write is skipped.
        if (!reg.OpenKey(u"\\K", true)) {
            ++failures;
            continue;
        }
        // A write that the store refuses raises ERegistryException, which is counted; other
        // exceptions propagate.
        try {
            reg.WriteInteger(prefix + rtl::Utf8ToUtf16(std::to_string(i)), i);
        } catch (rtl::ERegistryException&) {
            ++failures;
        }
    }
    return failures;
}

TEST_F(FileRegistryStoreTest, ProcessesWritingAtOnceLoseNothing)
{
    constexpr int kPerProcess = 40;
    // After fork, child and parent each write 40 differently named values into the same key of the
    // same user hive at once.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(WriteValues(folder, u"child", kPerProcess) == 0 ? 0 : 1);
    EXPECT_EQ(WriteValues(folder, u"parent", kPerProcess), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    FileRegistryStore store(folder);
    RegistryKey root;
    ASSERT_TRUE(store.Read(RegistryHive::User, root));
    ASSERT_EQ(root.subkeys.size(), 1u);
    // 80 values in the one key: neither process's writes overwrote the other's.
    EXPECT_EQ(root.subkeys[0].values.size(), 2u * kPerProcess);
}

// Changes through an open key are written once, when it is closed: until
// then only this process sees them. Meanwhile another process's change to
// the same hive is kept, and ours are made on top of it.
TEST_F(FileRegistryStoreTest, AKeysChangesReachOtherProcessesWhenItIsClosed)
{
    auto ours = std::make_shared<FileRegistryStore>(folder);
    FileRegistryStore other(folder);
    // true only if the other store reads K in the user hive, K exists, and K holds a value by that
    // name.
    const auto otherSees = [&other](const std::u16string& name) {
        RegistryKey key;
        bool exists = false;
        return other.ReadKey(RegistryHive::User, {u"K"}, key, exists) && exists && key.FindValue(name) != nullptr;
    };
    ScopedRegistryStore scope(ours);
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\K", true));
    reg.WriteInteger(u"a", 1);
    reg.WriteString(u"b", u"two");
    // a is deleted and then written again within the open key; only its last value, 3, should
    // reach the file.
    reg.DeleteValue(u"a");
    reg.WriteInteger(u"a", 3);
    EXPECT_FALSE(otherSees(u"a"));
    // No user hive file exists yet: nothing is written while the key stays open.
    EXPECT_FALSE(fs::exists(folder + "/user.hive"));
    {
        TRegistry second; // the same process sees them at once
        ASSERT_TRUE(second.OpenKeyReadOnly(u"\\K"));
        EXPECT_EQ(second.ReadInteger(u"a"), 3);
    }
    // The other store creates K and sets "theirs" through Apply, and Flush writes them to the
    // file, as a second process would.
    ASSERT_EQ(other.Apply(RegistryHive::User, {RegistryEdit::Kind::CreateKey, {u"K"}, {}}), EditResult::Done);
    ASSERT_EQ(
        other.Apply(RegistryHive::User, {RegistryEdit::Kind::SetValue, {u"K"}, RegistryValue::Dword(u"theirs", 7)}),
        EditResult::Done);
    ASSERT_TRUE(other.Flush(RegistryHive::User));
    // The key that is still open reads the flushed value from the other store.
    EXPECT_EQ(reg.ReadInteger(u"theirs"), 7);
    // Closing the key writes a and b on top of the other store's change, keeping "theirs".
    reg.CloseKey();
    EXPECT_TRUE(otherSees(u"a") && otherSees(u"b") && otherSees(u"theirs"));
    RegistryKey root;
    ASSERT_TRUE(other.Read(RegistryHive::User, root));
    std::uint32_t a = 0;
    // a reads 3 and not 1, so the deletion and the second write reached the file in order.
    ASSERT_TRUE(root.Find({u"K"})->FindValue(u"a")->Number(a));
    EXPECT_EQ(a, 3u);
}

// In a batch the keys closed reach other processes together, when it ends,
// in one write a hive; a file another process renamed over the hive
// meanwhile is read afresh, also when its size is the same.
TEST_F(FileRegistryStoreTest, ABatchReachesOtherProcessesWhenItEnds)
{
    auto ours = std::make_shared<FileRegistryStore>(folder);
    FileRegistryStore other(folder);
    // Returns the number held in the named value of K in the given hive, or -1 when the key or
    // value is missing or the value is not a number.
    const auto otherReads = [&other](RegistryHive hive, const std::u16string& name) {
        RegistryKey key;
        bool exists = false;
        std::uint32_t n = 0;
        if (!other.ReadKey(hive, {u"K"}, key, exists) || !exists || key.FindValue(name) == nullptr)
            return -1;
        return key.FindValue(name)->Number(n) ? static_cast<int>(n) : -1;
    };
    ScopedRegistryStore scope(ours);
    {
        // Batches nest: ending the inner batch writes nothing, and only the outer batch's end
        // writes.
        TRegistryBatch batch;
        {
            TRegistryBatch inner;
            TRegistry reg;
            ASSERT_TRUE(reg.OpenKey(u"\\K", true));
            reg.WriteInteger(u"a", 1);
            reg.CloseKey();
            // The same TRegistry switches to the machine hive, so the batch spans both hives.
            reg.RootKey = HKEY_LOCAL_MACHINE;
            ASSERT_TRUE(reg.OpenKey(u"\\K", true));
            reg.WriteInteger(u"m", 2);
            reg.CloseKey();
        }
        // After the inner batch ends, the user change is not yet visible and the machine hive file
        // does not yet exist.
        EXPECT_EQ(otherReads(RegistryHive::User, u"a"), -1);
        EXPECT_FALSE(fs::exists(folder + "/machine.hive"));
    }
    // The outer batch's end writes both hives.
    EXPECT_EQ(otherReads(RegistryHive::User, u"a"), 1);
    EXPECT_EQ(otherReads(RegistryHive::Machine, u"m"), 2);

    // dword:00000009 is as long as dword:00000001, so the replaced hive file has the same size as
    // before. Our store must still read it afresh and see 9.
    ASSERT_EQ(other.Apply(RegistryHive::User, {RegistryEdit::Kind::SetValue, {u"K"}, RegistryValue::Dword(u"a", 9)}),
              EditResult::Done);
    ASSERT_TRUE(other.Flush(RegistryHive::User));
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\K"));
    EXPECT_EQ(reg.ReadInteger(u"a"), 9);
}

// A process killed at any moment of its writes leaves a hive that parses;
// the temporary files of dead processes go at the next write, those of
// running ones stay.
TEST_F(FileRegistryStoreTest, AKillDuringWritesKeepsAWholeHive)
{
    fs::create_directories(folder);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes until it is killed: 1 << 30 values is far more than it gets to write.
        WriteValues(folder, u"v", 1 << 30);
        _exit(0);
    }
    // Wait until the child has written a few times, then kill it.
    FileRegistryStore store(folder);
    // Up to 100000 polls, sleeping 100 microseconds after each one, until the hive holds at least
    // 20 values.
    for (int polls = 0; polls < 100000; ++polls) {
        RegistryKey root;
        if (store.Read(RegistryHive::User, root) && !root.subkeys.empty() && root.subkeys[0].values.size() >= 20)
            break;
        usleep(100);
    }
    // SIGKILL may land at any point in a write, including between writing a temporary file and
    // renaming it.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    std::ifstream in(folder + "/user.hive");
    RegistryKey root;
    // Whatever point the kill hit, the hive parses whole and keeps at least the 20 values seen
    // before it.
    ASSERT_TRUE(ParseRegistryHive(std::string(std::istreambuf_iterator<char>(in), {}), root));
    EXPECT_GE(root.subkeys.at(0).values.size(), 20u);

    // Temporary files are named <hive>.tmp.<pid>.<n>. dead carries the killed child's pid. running
    // carries the pid of this process's parent, which is still alive. otherHive carries the dead
    // pid but belongs to the machine hive.
    const std::string dead = "user.hive.tmp." + std::to_string(child) + ".7";
    const std::string running = "user.hive.tmp." + std::to_string(getppid()) + ".1";
    const std::string otherHive = "machine.hive.tmp." + std::to_string(child) + ".2";
    for (const std::string& name : {dead, running, otherHive})
        std::ofstream(folder + "/" + name) << "partial";
    ASSERT_EQ(store.Apply(RegistryHive::User, {RegistryEdit::Kind::CreateKey, {u"L"}, {}}), EditResult::Done);
    ASSERT_TRUE(store.Flush(RegistryHive::User));
    // A user-hive write removes only the dead process's user temporary file; the running process's
    // file and the machine hive's file stay.
    EXPECT_EQ(Files(), (std::vector<std::string>{otherHive, "user.hive", running, "user.lock"}));
}

TEST_F(FileRegistryStoreTest, AKeyNamedWithABackslashSurvivesAStartAndAClose)
{
    fs::create_directories(folder);
    // The hive starts with a key whose name ends in an escaped backslash.
    std::ofstream(folder + "/user.hive") << "Velmorastine registry hive 1\n[\\SOFTWARE\\Vendor%005C]\n";
    // Two starts, each a new store that writes a value into another key and closes it, so the file
    // is read and rewritten twice.
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        auto store = std::make_shared<FileRegistryStore>(folder);
        ScopedRegistryStore scope(store);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\Decoder", true));
        reg.WriteInteger(start == 0 ? u"run0" : u"run1", start);
        reg.CloseKey();
    }
    std::ifstream in(folder + "/user.hive");
    RegistryKey root;
    ASSERT_TRUE(ParseRegistryHive(std::string(std::istreambuf_iterator<char>(in), {}), root));
    const RegistryKey* software = root.Find({u"SOFTWARE"});
    ASSERT_NE(software, nullptr);
    ASSERT_EQ(software->subkeys.size(), 2u);
    // The name with the backslash survives both rewrites unchanged.
    EXPECT_EQ(software->subkeys[0].name, u"Vendor\\");
    // The Decoder key holds both run0 and run1.
    EXPECT_EQ(software->subkeys[1].values.size(), 2u) << "changes after the first start are kept";
}

std::string FileText(const std::string& path)
{
    // The file is opened in binary mode, so its bytes come back as they are on disk.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The ways a hive file is found damaged, each laid at `path`.
struct Damage {
    const char* name;
    // Creates the damage at path, making a file or a folder there.
    void (*make)(const std::string& path);
};

const Damage kDamages[] = {
    {"random bytes",
     [](const std::string& path) { std::ofstream(path, std::ios::binary) << test_support::RandomBytes(4096); }},
    {"a malformed line",
     [](const std::string& path) { std::ofstream(path) << "Velmorastine registry hive 1\n[\\K]\ngarbage\n"; }},
    {"a folder",
     [](const std::string& path) {
         fs::create_directories(path);
         std::ofstream(path + "/inside") << "kept";
     }},
    {"a line longer than any hive this store writes",
     [](const std::string& path) {
         std::ofstream(path) << "Velmorastine registry hive 1\n[\\";
         // resize_file pads with zero bytes, so the key line that opens with "[\" runs on for 10
         // MB.
         fs::resize_file(path, 10 * 1024 * 1024); // sparse: a 10 MB line of NULs
     }},
    {"a well-formed hive larger than the cap",
     [](const std::string& path) {
         std::ofstream out(path);
         out << "Velmorastine registry hive 1\n";
         // Adds keys of about 1 KB each until the file goes past kMaxHiveBytes: the text is valid
         // but too large.
         for (int i = 0; out.tellp() <= FileRegistryStore::kMaxHiveBytes; ++i)
             out << "[\\Key" << i << "]\n\"value\"=sz:\"" << std::string(1000, 'x') << "\"\n";
     }},
};

// A damaged hive is kept under a name of its own and the hive starts
// empty, so this start and every later one work: each store here is a
// start of the program.
TEST_F(FileRegistryStoreTest, ADamagedHiveIsSetAsideAndEveryLaterStartWorks)
{
    for (const RegistryHive hive : {RegistryHive::Machine, RegistryHive::User}) {
        const std::string hiveName = hive == RegistryHive::Machine ? "machine" : "user";
        const HKEY rootKey = hive == RegistryHive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
        for (const Damage& damage : kDamages) {
            SCOPED_TRACE(hiveName + ": " + damage.name);
            // Each case starts from an empty folder.
            fs::remove_all(folder);
            fs::create_directories(folder);
            const std::string path = folder + "/" + hiveName + ".hive";
            // The names of the files set aside for this hive, those that begin with
            // "<hive>.hive.damaged-", in sorted order.
            const auto asides = [&] {
                std::vector<std::string> names;
                for (const std::string& name : Files())
                    if (name.rfind(hiveName + ".hive.damaged-", 0) == 0)
                        names.push_back(name);
                return names;
            };
            std::vector<std::string> reports;
            // The reporter collects every text that the store reports while this case runs.
            ScopedRegistryReporter reporter([&reports](const std::string& text) { reports.push_back(text); });
            damage.make(path);
            const bool folderDamage = fs::is_directory(path);
            // The damaged bytes are kept to compare with the set-aside copy; a folder has no
            // bytes.
            const std::string damagedBytes = folderDamage ? "" : FileText(path);

            // Start 0 finds the damage, sets it aside and writes. Start 1 finds a good hive
            // holding start 0's value. Start 2 meets new damage, which is set aside under a second
            // name.
            for (int start = 0; start < 3; ++start) {
                SCOPED_TRACE("start " + std::to_string(start));
                if (start == 2) {
                    fs::remove(path);
                    damage.make(path); // damaged again: the first one set aside stays as it is
                }
                ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));
                // Administrator rights hold at every start, whichever hive was damaged.
                EXPECT_TRUE(IsUserAnAdmin());
                TRegistry reg;
                reg.RootKey = rootKey;
                ASSERT_TRUE(reg.OpenKey(u"\\Software\\Velmorastine", true));
                if (start == 1) {
                    EXPECT_EQ(reg.ReadInteger(u"start"), 0) << "what the first start wrote";
                }
                reg.WriteInteger(u"start", start);
                reg.CloseKey();
                // One report after start 0, still one after start 1, and two after start 2.
                EXPECT_EQ(reports.size(), start == 0 ? 1u : start == 1 ? 1u : 2u);
            }
            // The first start's set-aside file (the earlier name, or the
            // unnumbered one of the same second) holds the damage unchanged.
            const std::vector<std::string> kept = asides();
            // Two set-aside files, one per damage; the first start's file sorts first.
            ASSERT_EQ(kept.size(), 2u);
            const std::string first = kept[0];
            // The first report names the damaged path and the name it was set aside under.
            EXPECT_NE(reports[0].find(path + " was damaged: set aside as " + folder + "/" + first + ","),
                      std::string::npos)
                << reports[0];
            if (folderDamage)
                EXPECT_EQ(FileText(folder + "/" + first + "/inside"), "kept");
            else
                EXPECT_EQ(FileText(folder + "/" + first), damagedBytes);
            RegistryKey root;
            // A new store reads the hive as the third start left it: start is 2.
            ASSERT_TRUE(FileRegistryStore(folder).Read(hive, root));
            std::uint32_t written = 0;
            ASSERT_NE(root.Find({u"Software", u"Velmorastine"}), nullptr);
            ASSERT_TRUE(root.Find({u"Software", u"Velmorastine"})->FindValue(u"start")->Number(written));
            EXPECT_EQ(written, 2u);
        }
    }
}

// An empty file holds nothing to keep (a first write cut short by a power
// loss may leave one): it reads as an empty hive and the next write
// replaces it. A damaged file without its write bit (no rights) is left as
// it is, and its hive refuses changes.
TEST_F(FileRegistryStoreTest, AnEmptyHiveIsEmptyAndAReadOnlyDamagedOneStays)
{
    fs::create_directories(folder);
    // An empty user hive file.
    std::ofstream(folder + "/user.hive").close();
    const std::string damaged = "Velmorastine registry hive 1\n[\\K]\ngarbage\n";
    std::ofstream(folder + "/machine.hive") << damaged;
    // A damaged machine hive without its write bit.
    fs::permissions(folder + "/machine.hive", fs::perms::owner_read);
    std::vector<std::string> reports;
    ScopedRegistryReporter reporter([&reports](const std::string& text) { reports.push_back(text); });
    ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));

    TRegistry reg;
    // The empty file reads as a hive without keys.
    EXPECT_FALSE(reg.KeyExists(u"\\K"));
    ASSERT_TRUE(reg.OpenKey(u"\\K", true));
    reg.WriteInteger(u"v", 1);
    reg.CloseKey();
    // The write replaces the empty file with the exact text of one key and one value.
    EXPECT_EQ(FileText(folder + "/user.hive"), "Velmorastine registry hive 1\n[\\K]\n\"v\"=dword:00000001\n");

    // A machine hive that cannot be written means no administrator rights.
    EXPECT_FALSE(IsUserAnAdmin());
    reg.RootKey = HKEY_LOCAL_MACHINE;
    EXPECT_FALSE(reg.KeyExists(u"\\K"));
    // The damaged machine hive shows no keys and refuses to create one.
    EXPECT_FALSE(reg.OpenKey(u"\\K", true));
    EXPECT_EQ(FileText(folder + "/machine.hive"), damaged);
    // The read-only damaged hive is not set aside and gets no lock file, and nothing is reported.
    EXPECT_EQ(Files(), (std::vector<std::string>{"machine.hive", "user.hive", "user.lock"}));
    EXPECT_TRUE(reports.empty());
}

// The hive's lock is held while the damage is judged and the file moved:
// a file another process renames over the damaged one meanwhile (it holds
// the lock while it writes) is read, not set aside.
TEST_F(FileRegistryStoreTest, TheSetAsideWaitsForAWriterHoldingTheLock)
{
    fs::create_directories(folder);
    const std::string path = folder + "/user.hive";
    std::ofstream(path) << "garbage";
    // The test takes the hive's lock itself, as a writer in another process would, before the
    // store reads.
    const int lock = open((folder + "/user.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    std::vector<std::string> reports;
    ScopedRegistryReporter reporter([&reports](const std::string& text) { reports.push_back(text); });
    FileRegistryStore store(folder);
    RegistryKey root;
    bool read = false;
    // The reader thread finds "garbage" and must then wait for the lock before it sets anything
    // aside.
    std::thread reader([&] { read = store.Read(RegistryHive::User, root); });
    // The reader has found the damage once this process waits for the lock
    // ("1: -> FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF").
    struct stat lockStat {};
    ASSERT_EQ(fstat(lock, &lockStat), 0);
    const std::string waiter = " " + std::to_string(getpid()) + " ";
    const std::string inode = ":" + std::to_string(lockStat.st_ino) + " ";
    // In /proc/locks, "->" marks a waiting request; a line with this pid and the lock file's inode
    // means the reader is blocked on this lock.
    const auto waitsForLock = [&] {
        std::ifstream locks("/proc/locks");
        std::string line;
        while (std::getline(locks, line))
            if (line.find("->") != std::string::npos && line.find(waiter) != std::string::npos &&
                line.find(inode) != std::string::npos)
                return true;
        return false;
    };
    int polls = 0;
    // Up to 100000 polls, 100 microseconds apart.
    while (polls < 100000 && !waitsForLock()) {
        usleep(100);
        ++polls;
    }
    EXPECT_LT(polls, 100000) << "the reader never waited for the lock";
    // While the lock is still held, a valid hive is renamed over the damaged one, as a writer
    // would do it.
    std::ofstream(path + ".new") << "Velmorastine registry hive 1\n[\\Theirs]\n";
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    // Closing the descriptor releases the flock, and the reader goes on.
    close(lock);
    reader.join();
    ASSERT_TRUE(read);
    // The reader judged the file only after taking the lock, so it read the new hive, reported
    // nothing and set nothing aside.
    EXPECT_NE(root.Find({u"Theirs"}), nullptr);
    EXPECT_TRUE(reports.empty());
    EXPECT_EQ(Files(), (std::vector<std::string>{"user.hive", "user.lock"}));
}

// A hive this store would not read back is never written: the batch's
// end raises, naming the file, and the file stays as it was.
TEST_F(FileRegistryStoreTest, ABatchThatCannotBeWrittenRaisesAtItsEnd)
{
    ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(folder));
    {
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"\\K", true));
        reg.WriteInteger(u"v", 1);
    }
    // The hive text as it is before the batch.
    const std::string before = FileText(folder + "/user.hive");
    TRegistryBatch batch;
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(u"\\K", true));
    // Three characters a byte in the file: just over the cap.
    const std::vector<unsigned char> large(static_cast<std::size_t>(FileRegistryStore::kMaxHiveBytes / 3 + 1));
    // kMaxHiveBytes / 3 + 1 zero bytes take just over the cap once written; with a cap of 300, for
    // example, 101 bytes take 303 characters.
    reg.WriteBinaryData(u"large", large.data(), static_cast<int>(large.size()));
    reg.CloseKey();
    try {
        // The batch's end raises an ERegistryException whose message names the hive file.
        batch.End();
        ADD_FAILURE() << "the batch's end did not raise";
    } catch (rtl::ERegistryException& e) {
        EXPECT_EQ(rtl::Utf16ToUtf8(e.Message.view()), "Failed to write the registry file '" + folder + "/user.hive'");
    }
    // The file is unchanged.
    EXPECT_EQ(FileText(folder + "/user.hive"), before);
    ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\K"));
    // The refused value is gone from this process's view as well.
    EXPECT_FALSE(reg.ValueExists(u"large"));
}

TEST_F(FileRegistryStoreTest, AMachineHiveWithoutTheWriteBitMeansNoAdministratorRights)
{
    RegistryKey root;
    bool exists = false;
    auto store = std::make_shared<FileRegistryStore>(folder);
    ScopedRegistryStore scope(store);
    EXPECT_TRUE(IsUserAnAdmin()); // nothing written yet: the folder will be made
    TRegistry reg;
    reg.RootKey = HKEY_LOCAL_MACHINE;
    ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE", true));
    reg.WriteInteger(u"v", 1);
    reg.CloseKey();
    TRegistry opened; // before the rights went
    opened.RootKey = HKEY_LOCAL_MACHINE;
    // The key is opened for writing while the machine hive can still be written.
    ASSERT_TRUE(opened.OpenKey(u"\\SOFTWARE", true));
    // The owner's write bit is removed from the machine hive.
    fs::permissions(folder + "/machine.hive", fs::perms::owner_read | fs::perms::group_read);
    // IsUserAnAdmin now reports no rights, judged from the machine hive's write bit.
    EXPECT_FALSE(IsUserAnAdmin());
    {
        // A batch refuses the writes too, and nothing of them is written.
        TRegistryBatch batch;
        // A write through the key opened earlier raises all the same, even inside a batch.
        EXPECT_THROW(opened.WriteInteger(u"w", 2), rtl::ERegistryException);
        opened.CloseKey();
    }
    // A new store reads the key without w.
    EXPECT_EQ(FileRegistryStore(folder).ReadKey(RegistryHive::Machine, {u"SOFTWARE"}, root, exists), true);
    EXPECT_EQ(root.FindValue(u"w"), nullptr);
    reg.RootKey = HKEY_CURRENT_USER;
    // The user hive is still writable.
    EXPECT_TRUE(reg.OpenKey(u"\\Software", true)); // the user hive is still writable
}

// A hive that exists but cannot be written (mode 444): a key opens for
// reading only, so a caller that wants to write learns it at the open and
// not by an exception at its first write.
TEST_F(FileRegistryStoreTest, AHiveThatCannotBeWrittenOpensKeysForReadingOnly)
{
    for (const RegistryHive hive : {RegistryHive::User, RegistryHive::Machine}) {
        const HKEY rootKey = hive == RegistryHive::User ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        SCOPED_TRACE(hive == RegistryHive::User ? "user" : "machine");
        auto store = std::make_shared<FileRegistryStore>(folder);
        ScopedRegistryStore scope(store);
        {
            TRegistry reg;
            reg.RootKey = rootKey;
            ASSERT_TRUE(reg.OpenKey(u"\\Software\\Velmorastine", true));
            reg.WriteInteger(u"restart_cnt", 1);
        }
        // HivePath gives the file that backs the hive.
        const std::string file = store->HivePath(hive);
        // Mode 444: read-only for everyone.
        fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        std::ifstream in(file);
        const std::string before(std::istreambuf_iterator<char>(in), {});

        TRegistry reg;
        reg.RootKey = rootKey;
        // OpenKey fails on an unwritable hive, whether or not creation was asked for and whether
        // or not the key exists.
        EXPECT_FALSE(reg.OpenKey(u"\\Software\\Velmorastine", true));
        EXPECT_FALSE(reg.OpenKey(u"\\Software\\Velmorastine", false));
        EXPECT_FALSE(reg.OpenKey(u"\\Software\\New", true));
        // A failed open leaves no key open.
        EXPECT_FALSE(reg.HasOpenKey());
        // OpenKeyReadOnly opens the existing key and reads its value.
        ASSERT_TRUE(reg.OpenKeyReadOnly(u"\\Software\\Velmorastine"));
        EXPECT_EQ(reg.ReadInteger(u"restart_cnt"), 1);
        // Writes raise and DeleteValue returns false on a key opened only for reading.
        EXPECT_THROW(reg.WriteInteger(u"restart_cnt", 2), rtl::ERegistryException);
        EXPECT_FALSE(reg.DeleteValue(u"restart_cnt"));
        // A TRegistry constructed with KEY_READ asks only for reading, so its OpenKey succeeds on
        // the read-only hive.
        TRegistry reader(KEY_READ);
        reader.RootKey = rootKey;
        ASSERT_TRUE(reader.OpenKey(u"\\Software\\Velmorastine", false));
        EXPECT_EQ(reader.ReadInteger(u"restart_cnt"), 1);
        reg.CloseKey();
        std::ifstream after(file);
        // Nothing the test tried changed the hive file.
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);
    }
}

} // namespace
