// The check and installation at start-up: the golden export, the decision
// table, the installation's outcomes and the poll.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CodecFixture.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "codec/FfdshowInstall.h"
#include "codec/FfdshowSettings.h"
#include "platform/media/FilterRegistration.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Com.h"
#include "platform/win/FileRegistryStore.h"
#include "platform/win/Registry.h"
#include "tests/support/RandomBytes.h"

using namespace win;
using namespace codec_test;

namespace {

// The line counted once for each poll check that does not yet find the decoder filter, so its
// count equals the number of misses.
constexpr const char* kNotRegisteredLine = "Filter is not registing : ffdshow Video Decoder";

// A missing or unreadable file gives an empty string, so a missing golden file fails the
// comparison instead of crashing.
std::string ReadFileText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The golden file without its comment lines.
std::string WithoutComments(const std::string& text)
{
    // Only lines that begin with '#' are dropped, since rfind("#", 0) tests the prefix alone.
    // Every kept line ends with "\n", even a last line that had none.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("#", 0) != 0)
            out += line + "\n";
    return out;
}

TEST_F(CodecTest, AnInstallationIntoAnEmptyStoreGivesTheGoldenExport)
{
    ASSERT_TRUE(FFDShowRegister(false));
    std::string actual =
        "== machine hive ==\n" + Export(RegistryHive::Machine) + "== user hive ==\n" + Export(RegistryHive::User);
    const std::string golden = std::string(VM_SOURCE_DIR) + "/tests/codec/InstallationExport.txt";
    // With VM_UPDATE_GOLDEN set, the golden file is rewritten with the current export behind its
    // leading comment block. The comparison below then passes, because those comments are stripped
    // again.
    if (std::getenv("VM_UPDATE_GOLDEN") != nullptr) {
        std::ifstream old(golden);
        std::string line, comments;
        // Only the unbroken run of '#' lines at the top is kept; reading stops at the first line
        // that is not a comment.
        while (std::getline(old, line) && line.rfind("#", 0) == 0)
            comments += line + "\n";
        std::ofstream(golden) << comments << actual;
    }
    EXPECT_EQ(WithoutComments(ReadFileText(golden)), actual);
}

TEST_F(CodecTest, TheSettingsTableHoldsSevenHundredAndSixtyValuesInEightKeys)
{
    std::size_t values = 0;
    for (const codec::SettingsKey& key : codec::InstallationKeys())
        values += key.values.size();
    EXPECT_EQ(codec::InstallationKeys().size(), 8u);
    EXPECT_EQ(values, 760u);
    // The seven values the audio key of the table shares with the audio defaults agree.
    const codec::SettingsKey& audio = codec::InstallationKeys()[6];
    ASSERT_EQ(std::u16string(audio.path), u"\\SOFTWARE\\GNU\\ffdshow_audio\\default");
    // Each value of the table's audio key must appear in AudioDefaults with the same number. The
    // inner loop does not break, so if a name appeared twice in the defaults, every match would be
    // compared.
    for (const codec::Setting& s : audio.values) {
        bool found = false;
        for (const codec::Setting& d : codec::AudioDefaults())
            if (std::u16string(d.name) == s.name) {
                found = true;
                EXPECT_EQ(d.number, s.number) << rtl::Utf16ToUtf8(s.name);
            }
        EXPECT_TRUE(found) << rtl::Utf16ToUtf8(s.name);
    }
}

// ---- the decision of the check ----

enum class Keys { Both, AudioMissing, None };

// One row of the check's decision table: what each hive holds, the machine revision, whether a
// decoder is already registered, the skipCheck argument, and whether the existing installation is
// expected to be kept.
struct Decision {
    const char* name;
    Keys machine;
    int revision; // -1: no `revision` value
    Keys user;
    bool registered;
    bool skipCheck;
    // When true, FFDShowRegister leaves OwnFfdshowRegistered false and logs neither the install
    // start nor the END line.
    bool keep;
};

// Keep is expected only for rows with both keys in both hives, a registered decoder, a revision
// other than 2528 (or none), and no skipped check. For example, OwnRevision with 2528 reinstalls,
// and SkipCheck always installs.
const Decision kDecisions[] = {
    {"AllThereOtherRevision", Keys::Both, 3000, Keys::Both, true, false, true},
    {"AllThereButNotRegistered", Keys::Both, 3000, Keys::Both, false, false, false},
    {"UserAudioKeyMissing", Keys::Both, 3000, Keys::AudioMissing, true, false, false},
    {"UserKeysMissingNotRegistered", Keys::Both, 3000, Keys::None, false, false, false},
    {"OwnRevision", Keys::Both, 2528, Keys::Both, true, false, false},
    {"MachineAudioKeyMissing", Keys::AudioMissing, 3000, Keys::Both, true, false, false},
    {"NoMachineKeys", Keys::None, 3000, Keys::Both, true, false, false},
    {"RevisionUnreadable", Keys::Both, -1, Keys::Both, true, false, true},
    {"SkipCheck", Keys::Both, 3000, Keys::Both, true, true, false},
};

// By its name: GoogleTest would print the row's bytes, a pointer among them,
// and ctest takes the listed name, so each listing would name the case anew.
void PrintTo(const Decision& d, std::ostream* os) { *os << d.name; }

class DecisionTest : public CodecTest, public ::testing::WithParamInterface<Decision> {
protected:
    // Writing one value creates the key. Both creates ffdshow and ffdshow_audio, AudioMissing
    // creates only ffdshow, and None writes nothing.
    void Give(RegistryHive hive, Keys keys)
    {
        if (keys == Keys::None)
            return;
        WriteInteger(hive, u"\\SOFTWARE\\GNU\\ffdshow", u"mp4v", 1);
        if (keys == Keys::Both)
            WriteInteger(hive, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"ac3", 1);
    }
};

TEST_P(DecisionTest, TakesTheKeepPathOnlyForACompleteRegisteredInstallationOfAnotherRevision)
{
    const Decision& d = GetParam();
    Give(RegistryHive::Machine, d.machine);
    // pth and revision go into the machine key only when that key is meant to exist, so the
    // NoMachineKeys row leaves no trace there.
    if (d.machine != Keys::None) {
        WriteString(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"pth", u"C:\\Program Files\\ffdshow");
        if (d.revision >= 0)
            WriteInteger(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"revision", d.revision);
    }
    Give(RegistryHive::User, d.user);
    // A decoder registered at another folder is what the check sees as an installation that is
    // already registered.
    if (d.registered)
        RegisterDecoder(u"C:\\Program Files\\ffdshow\\ffdshow.ax");

    EXPECT_TRUE(FFDShowRegister(d.skipCheck));

    EXPECT_EQ(OwnFfdshowRegistered, !d.keep);
    EXPECT_EQ(Logged("ffdshow installing start... ..."), !d.keep);
    EXPECT_EQ(Logged("-----------------FFDShowRegister END----------"), !d.keep);
    // The check runs, and logs, only when skipCheck is false.
    EXPECT_EQ(Logged("ffdshow Checking... ..."), !d.skipCheck);
    EXPECT_EQ(
        Logged("Registry HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow --> Velmorastine Version(2528)ffdshow Existed"),
        d.revision == 2528 && !d.skipCheck);
    // Both paths register the card's copy once.
    ASSERT_EQ(Starts().size(), 1u);
    EXPECT_EQ(Starts()[0].parameters, u"/s \"E:\\APP\\ffdshow\\ffdshow.ax\"");
    // pth ends up pointing at the card's folder in every row. On the keep path the previous folder
    // is saved in jcbakpth.
    EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"pth"), kDecoderFolder);
    if (d.keep) {
        EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"jcbakpth"),
                  u"C:\\Program Files\\ffdshow");
        // On the keep path the revision stays as the row wrote it: "3000", or still no value in
        // the RevisionUnreadable row.
        EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"revision"),
                  d.revision < 0 ? u"<no value>" : u"3000");
        // A missing revision is reported as 0, so RevisionUnreadable expects "(Ver:0)" and the
        // others "(Ver:3000)".
        EXPECT_TRUE(Logged("ffdshow Existed (Ver:" + std::to_string(d.revision < 0 ? 0 : d.revision) +
                           "), FFDShowRegister do nothing"));
    } else {
        // An installation writes its own revision 2528 and leaves no backup path.
        EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"revision"), u"2528");
        EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"jcbakpth"), u"<no value>");
    }
    // The audio defaults are written on both paths.
    EXPECT_EQ(ReadText(RegistryHive::User, u"\\Software\\GNU\\ffdshow_audio\\default", u"volume"), u"200");
}

// Each instance is named by its row's name, so the listed test names stay the same from one run to
// the next.
INSTANTIATE_TEST_SUITE_P(CheckTable, DecisionTest, ::testing::ValuesIn(kDecisions),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the installation's outcomes ----

TEST_F(CodecTest, AMissingDecoderFolderOrFileStopsBeforeAnythingIsStartedOrWritten)
{
    struct Case {
        const char* remove;
        const char16_t* box;
    };
    // The card is not reset between cases. The second case removes the whole folder, whose file
    // the first case already removed; remove_all on a missing path is not an error.
    const Case cases[] = {
        {"/APP/ffdshow/ffdshow.ax", u"File(E:\\APP\\ffdshow\\ffdshow.ax) is not existing."},
        {"/APP/ffdshow", u"Folder(E:\\APP\\ffdshow) is not existing."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        std::filesystem::remove_all(card + c.remove);
        // Set beforehand to prove that a failed precondition leaves the flag untouched.
        OwnFfdshowRegistered = true; // must stay as it was
        // The store's edit count before the call, to prove that nothing was written.
        long editsBefore = store->EditCount();
        EXPECT_FALSE(FFDShowRegister(true));
        EXPECT_TRUE(OwnFfdshowRegistered);
        EXPECT_EQ(store->EditCount(), editsBefore);
        EXPECT_TRUE(Starts().empty());
        ASSERT_FALSE(boxes->Calls().empty());
        EXPECT_EQ(boxes->Calls().back().text, c.box);
        EXPECT_EQ(boxes->Calls().back().caption, u"Warning");
    }
    // One warning box per case, and no others.
    EXPECT_EQ(boxes->Calls().size(), 2u);
}

// Found at the first check, at the last of the 70, never; and the tool not
// started. A wait ends as soon as the filter is there, with the lookups and
// their log lines as after whole waits.
TEST_F(CodecTest, ThePollWaitsUpToSeventyChecksOfOneHundredMilliseconds)
{
    struct Case {
        const char* name;
        std::uint64_t toolDelayMs;
        bool toolFails;
        int startResult;
        bool result;
        std::uint64_t waitedMs;
        int misses;
    };
    // Each check follows a wait of up to 100 ms that ends early once the filter appears. With a
    // delay of 6950, 69 whole waits (6900 ms) each log a miss, and the 70th wait ends at 6950.
    // Never finding it costs 70 × 100 = 7000 ms.
    const Case cases[] = {
        {"first check", 0, false, 42, true, 0, 0},
        {"first check, the tool a little slower", 30, false, 42, true, 30, 0},
        {"70th check", 6950, false, 42, true, 6950, 69},
        {"never", 0, true, 42, false, 7000, 70},
        {"tool not started", 0, false, 2, false, 7000, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so the clock, log, store and tool start over.
        TearDown();
        SetUp();
        tool->delayMs = c.toolDelayMs;
        tool->fails = c.toolFails;
        // Following ShellExecute's convention, a result above 32 counts as started. With 2, the
        // tool never runs, yet the poll still waits the full 7000 ms.
        Starter().SetResult(c.startResult);
        std::uint64_t before = clock.ElapsedMs();
        EXPECT_EQ(FFDShowRegister(true), c.result);
        EXPECT_EQ(clock.ElapsedMs() - before, c.waitedMs);
        EXPECT_EQ(CountLogged(kNotRegisteredLine), c.misses);
        EXPECT_TRUE(OwnFfdshowRegistered); // set once the settings are written, whatever the poll finds
        EXPECT_EQ(Logged("1) ShellExecute('regsvr32 ffdshow.ax') --> Executed"), c.startResult > 32);
        EXPECT_EQ(Logged("2) ShellExecute('regsvr32 ffdshow.ax') --> Failured"), c.startResult <= 32);
        EXPECT_EQ(Logged("3) ffdshow Video Decoder Filter Install --> Executed"), c.result);
        EXPECT_EQ(Logged("ffdshow Video Decoder Install Failured（AddFilterFromFriendlyName）"), !c.result);
        EXPECT_EQ(CountLogged("-----------------FFDShowRegister END----------"), 1);
        // The settings are written in every case.
        EXPECT_EQ(ReadText(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_vfw\\default", u"fontName"),
                  u"ＭＳ Ｐゴシック");
    }
}

TEST_F(CodecTest, ARefusedWriteInTheTableEndsTheInstallationWithTheEarlierKeysComplete)
{
    // The refusal hits a value in the last key written, so every earlier key should already be
    // complete.
    store->RefuseValue(RegistryHive::User, u"fontName"); // in the last key
    EXPECT_FALSE(FFDShowRegister(true));
    EXPECT_TRUE(Logged("FFDShowRegister ERROR:Failed to set data for 'fontName'"));
    EXPECT_FALSE(OwnFfdshowRegistered);
    // Values written before the refusal remain, and the flag stays false. The END line is never
    // reached.
    EXPECT_EQ(ReadText(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio\\default", u"decoderDRC"), u"0");
    EXPECT_EQ(ReadText(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio\\default", u"isVolume"), u"<no value>");
    EXPECT_EQ(ReadText(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_vfw\\default", u"fontSize"), u"26");
    EXPECT_FALSE(Logged("-----------------FFDShowRegister END----------"));
}

// A change the store could not make, or a hive it could not read while the
// table was written, fails the installation as a refused write does and is
// never "Executed"; on the keep path it is logged and the decoder kept.
TEST_F(CodecTest, RegistryWritesTheStoreCannotMakeAreErrorsNeverExecuted)
{
    struct Row {
        const char* name;
        RegistryHive hive;
        bool unreadable; // else its changes cannot be written
        bool keep;
        const char* error;
    };
    const Row rows[] = {
        {"machine hive unreadable", RegistryHive::Machine, true, false,
         "[Error] FFDShowRegister ERROR:Failed to read the machine hive"},
        {"user hive unwritable", RegistryHive::User, false, false,
         "[Error] FFDShowRegister ERROR:Failed to write the user hive"},
        {"keep path, machine hive unwritable", RegistryHive::Machine, false, true,
         "[Error] FFDShowRegister ERROR:Failed to write the machine hive"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // The keep setup matches the AllThereOtherRevision row: both hives complete, revision
        // 3000, and a decoder registered elsewhere.
        if (row.keep) {
            for (const RegistryHive hive : {RegistryHive::Machine, RegistryHive::User}) {
                WriteInteger(hive, u"\\SOFTWARE\\GNU\\ffdshow", u"mp4v", 1);
                WriteInteger(hive, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"ac3", 1);
            }
            WriteInteger(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"revision", 3000);
            RegisterDecoder(u"C:\\Program Files\\ffdshow\\ffdshow.ax");
        }
        if (row.unreadable)
            store->SetUnreadable(row.hive, true);
        else
            store->SetUnwritable(row.hive, true);

        // The keep path still returns true after its write error. Both install rows return false.
        EXPECT_EQ(FFDShowRegister(false), row.keep);
        const std::vector<std::string> lines = TaggedLog();
        // Each failure is logged exactly once, and "2) Windows Registry --> Executed" is never
        // logged.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), row.error), 1);
        EXPECT_FALSE(Logged("2) Windows Registry --> Executed"));
        EXPECT_FALSE(OwnFfdshowRegistered);
    }
}

// A damaged hive file is set aside where the start first reads it: this
// start installs, and so does the next (a new store on the same folder),
// for the machine hive as for the user hive.
TEST_F(CodecTest, ADamagedHiveFileIsSetAsideAndEveryStartInstalls)
{
    // Routes the file store's reports into the log, where the set-aside line is looked for below.
    const ScopedRegistryReporter reporter(&LogRegistryReport);
    struct Row {
        const char* name;
        const char* file;
        void (*make)(const std::string& path);
    };
    const Row rows[] = {
        {"machine hive of random bytes", "machine.hive",
         [](const std::string& path) { std::ofstream(path, std::ios::binary) << test_support::RandomBytes(4096); }},
        {"a folder in the machine hive's place", "machine.hive",
         [](const std::string& path) { std::filesystem::create_directories(path); }},
        {"user hive with a 10 MB line", "user.hive",
         [](const std::string& path) {
             // A valid header followed by an unfinished line. resize_file pads with zero bytes, so
             // the file ends in one line about 10 MB long.
             std::ofstream(path) << "Velmorastine registry hive 1\n[\\";
             std::filesystem::resize_file(path, 10 * 1024 * 1024);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        // The registration tool in-process, at once, into the file store.
        Starter().SetHook([](const ProcessStartRequest& request) {
            if (request.file != u"regsvr32")
                return;
            bool unregister = false;
            std::u16string module;
            for (const std::u16string& arg : request.arguments) {
                if (arg == u"/u")
                    unregister = true;
                else if (!arg.empty() && arg[0] != u'/')
                    module = arg;
            }
            if (unregister)
                media::UnregisterModuleFilters(module);
            else
                media::RegisterModuleFilters(module);
        });
        // A fresh registry folder holding only the damaged file, so the first store to open it
        // must deal with it.
        const std::string hives = folder.Path() + "/registry";
        std::filesystem::remove_all(hives);
        std::filesystem::create_directories(hives);
        const std::string path = hives + "/" + row.file;
        row.make(path);
        // Two starts on the same folder. Each resets the install state and opens a new
        // FileRegistryStore. The log accumulates, so each count should equal the start number.
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE("start " + std::to_string(start));
            codec::detail::ResetInstallState();
            const ScopedRegistryStore scope(std::make_shared<FileRegistryStore>(hives));
            EXPECT_TRUE(IsUserAnAdmin());
            EXPECT_TRUE(FFDShowRegister(false));
            EXPECT_EQ(CountLogged("2) Windows Registry --> Executed"), start);
            EXPECT_EQ(CountLogged("3) ffdshow Video Decoder Filter Install --> Executed"), start);
            // Unregistering afterwards means the second start again finds no decoder and installs.
            FFDShowUnRegister();
        }
        std::vector<std::string> asides;
        for (const auto& entry : std::filesystem::directory_iterator(hives))
            if (entry.path().filename().string().rfind(std::string(row.file) + ".damaged-", 0) == 0)
                asides.push_back(entry.path().string());
        // Exactly one set-aside file: the second start found a readable hive and set nothing more
        // aside.
        ASSERT_EQ(asides.size(), 1u);
        const std::string line =
            "[Error] Registry file " + path + " was damaged: set aside as " + asides[0] + ", the hive starts empty";
        const std::vector<std::string> lines = TaggedLog();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1);
    }
}

TEST_F(CodecTest, AKeyThatCannotBeCreatedIsPassedOverSilently)
{
    // Only the machine ffdshow key is refused. The other machine keys are still written, no
    // "[Error]" line appears, and the call still returns true.
    store->RefuseKey(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow");
    EXPECT_TRUE(FFDShowRegister(true));
    EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow", u"revision"), u"<no key>");
    EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"aac"), u"1");
    EXPECT_EQ(ReadText(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow_vfw", u"h264"), u"1");
    for (const std::string& line : TaggedLog())
        EXPECT_EQ(line.rfind("[Error]", 0), std::string::npos) << line;
}

TEST_F(CodecTest, COMThatCannotStartEndsTheCallBeforeAnyRegistryAccess)
{
    // Another apartment model on this thread makes CoInitialize fail.
    ASSERT_GE(CoInitializeEx(nullptr, COINIT_MULTITHREADED), 0);
    EXPECT_FALSE(FFDShowRegister(false));
    EXPECT_TRUE(Logged("FFDShowRegister Error。(CoInitialize failed)"));
    // The call returns before the store is touched and before the check is logged.
    EXPECT_EQ(store->EditCount(), 0);
    EXPECT_FALSE(Logged("ffdshow Checking... ..."));
}

} // namespace
