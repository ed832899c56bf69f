// Keeping a decoder that the computer has: change at start-up, restore at exit.
#include "CodecFixture.h"
#include "app/Globals.h"
#include "codec/FfdshowInstall.h"
#include "platform/media/FilterRegistration.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/Registry.h"
#include "platform/win/ShellExecute.h"
#include "platform/win/RegistryText.h"

using namespace win;
using namespace codec_test;

namespace {

constexpr const char16_t* kMachineKey = u"\\SOFTWARE\\GNU\\ffdshow";
constexpr const char16_t* kComputerFolder = u"C:\\Program Files\\ffdshow";

class CoexistTest : public CodecTest {
protected:
    // A complete installation of revision 3000 in C:\Program Files\ffdshow.
    void GiveComputerInstallation()
    {
        // The revision goes in as an integer value; a revision written as text reads as 0 (see the
        // last test).
        WriteInteger(RegistryHive::Machine, kMachineKey, u"revision", 3000);
        WriteString(RegistryHive::Machine, kMachineKey, u"pth", kComputerFolder);
        WriteInteger(RegistryHive::Machine, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"ac3", 1);
        // The video list has no trailing separator, while the audio list below ends in "\r\n".
        // This lets the joining rule be seen on both forms.
        WriteString(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow", u"useonlyin", u"player.exe");
        WriteString(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow", u"whitelist", u"player.exe;");
        // h264 and otherAdpcm start at 0, so the run's lasting change of each to 1 shows up in the
        // user hive's export.
        WriteInteger(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow", u"h264", 0);
        WriteString(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"useonlyin", u"player.exe\r\n");
        WriteInteger(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio", u"otherAdpcm", 0);
        WriteInteger(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio\\default", u"volume", 50);
        WriteInteger(RegistryHive::User, u"\\SOFTWARE\\GNU\\ffdshow_audio\\default", u"ownSetting", 9);
        // The computer's own ffdshow.ax starts out registered. The test that waits for
        // registration unregisters it first, so that no decoder is listed until the tool registers
        // the card's copy.
        RegisterDecoder(u"C:\\Program Files\\ffdshow\\ffdshow.ax");
    }
};

TEST_F(CoexistTest, ChangeThenRestoreLeavesOnlyTheDocumentedLastingChanges)
{
    GiveComputerInstallation();
    // The machine hive is kept as exported text for a plain comparison. The user hive is kept as a
    // key tree, so the expected result can be built by replaying edits on top of it.
    const std::string machineBefore = Export(RegistryHive::Machine);
    const RegistryKey userBefore = store->Contents(RegistryHive::User);

    // FFDShowRegister succeeds, but OwnFfdshowRegistered stays false because the computer already
    // has an installation; pth and jcbakpth below show the swap.
    ASSERT_TRUE(FFDShowRegister(false));
    EXPECT_FALSE(OwnFfdshowRegistered);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"pth"), kDecoderFolder);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"jcbakpth"), kComputerFolder);
    FFDShowUnRegister();

    // The machine hive is as before: folder restored, saved folder gone, the
    // computer's file registered again.
    EXPECT_EQ(Export(RegistryHive::Machine), machineBefore);
    // There are two starts, each with "/s": the first registers the card's copy, the second
    // registers the computer's file again when unregistering.
    ASSERT_EQ(Starts().size(), 2u);
    EXPECT_EQ(Starts()[0].arguments, (std::vector<std::u16string>{u"/s", kDecoderFile}));
    EXPECT_EQ(Starts()[1].arguments, (std::vector<std::u16string>{u"/s", u"C:\\Program Files\\ffdshow\\ffdshow.ax"}));

    // The user hive as before plus the lasting changes: list entries, h264,
    // otherAdpcm and the audio defaults.
    auto expected = std::make_shared<MemoryRegistryStore>();
    // The expected user hive starts as the one taken before. While the scope below is open,
    // TRegistry writes go into expected, not into the fixture's store.
    expected->SetContents(RegistryHive::User, userBefore);
    {
        ScopedRegistryStore scope(expected);
        TRegistry reg;
        ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\GNU\\ffdshow", false));
        reg.WriteString(u"useonlyin", u"player.exe\r\nVelmorastine II.exe\r\n");
        reg.WriteString(u"whitelist", u"player.exe;Velmorastine II.exe;");
        reg.WriteInteger(u"h264", 1);
        ASSERT_TRUE(reg.OpenKey(u"\\SOFTWARE\\GNU\\ffdshow_audio", false));
        reg.WriteString(u"useonlyin", u"player.exe\r\nVelmorastine II.exe\r\n");
        // The audio whitelist had no value before, so it holds only the program's name and its
        // ";".
        reg.WriteString(u"whitelist", u"Velmorastine II.exe;");
        reg.WriteInteger(u"otherAdpcm", 1);
        // Whatever CustomFfdshow writes through the same TRegistry counts as a lasting change,
        // such as the audio defaults under ffdshow_audio\default.
        CustomFfdshow(&reg);
    }
    EXPECT_EQ(Export(RegistryHive::User), FormatRegistryHive(expected->Contents(RegistryHive::User)));

    // A second run adds nothing twice.
    const std::string userAfter = Export(RegistryHive::User);
    // With the install state reset, the second register and unregister run as if fresh. An
    // unchanged export then shows that no list entry is added twice.
    codec::detail::ResetInstallState();
    ASSERT_TRUE(FFDShowRegister(false));
    FFDShowUnRegister();
    EXPECT_EQ(Export(RegistryHive::User), userAfter);
    EXPECT_EQ(Export(RegistryHive::Machine), machineBefore);
}

TEST_F(CoexistTest, TheProgramsNameJoinsTheListsBehindASeparator)
{
    struct Case {
        const char16_t* before; // null: no value
        const char16_t* useOnlyIn;
        const char16_t* whitelist;
    };
    // Each row traces one rule. "0" is left as it is. Video useonlyin gets "\r\n" before the name
    // unless it already ends in "\r\n". Whitelist gets ";" unless it already ends in ";".
    // "OldVelmorastine II.exe" already contains the name, so nothing is added. The lowercase name
    // does not match, so the name is added. With no value, useonlyin stays absent and whitelist
    // holds only the name.
    const Case cases[] = {
        {nullptr, nullptr, u"Velmorastine II.exe;"},
        {u"", u"", u"Velmorastine II.exe;"},
        {u"0", u"0", u"0"},
        {u"a.exe", u"a.exe\r\nVelmorastine II.exe\r\n", u"a.exe;Velmorastine II.exe;"},
        {u"a.exe\r\n", u"a.exe\r\nVelmorastine II.exe\r\n", u"a.exe\r\n;Velmorastine II.exe;"},
        {u"a.exe;", u"a.exe;\r\nVelmorastine II.exe\r\n", u"a.exe;Velmorastine II.exe;"},
        {u"OldVelmorastine II.exe", u"OldVelmorastine II.exe", u"OldVelmorastine II.exe"},
        {u"velmorastine ii.exe", u"velmorastine ii.exe\r\nVelmorastine II.exe\r\n",
         u"velmorastine ii.exe;Velmorastine II.exe;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before ? rtl::Utf16ToUtf8(c.before) : "no value");
        // TearDown then SetUp gives every case an empty fixture, so writes from one case never
        // carry into the next.
        TearDown();
        SetUp();
        for (const char16_t* key : {u"\\Software\\GNU\\ffdshow", u"\\Software\\GNU\\ffdshow_audio"}) {
            if (c.before != nullptr) {
                WriteString(RegistryHive::User, key, u"useonlyin", c.before);
                WriteString(RegistryHive::User, key, u"whitelist", c.before);
            }
        }
        TRegistry reg;
        UpdateFfdshowRegistry(&reg);
        for (const char16_t* key : {u"\\Software\\GNU\\ffdshow", u"\\Software\\GNU\\ffdshow_audio"}) {
            EXPECT_EQ(ReadText(RegistryHive::User, key, u"useonlyin"), c.useOnlyIn ? c.useOnlyIn : u"<no value>");
            EXPECT_EQ(ReadText(RegistryHive::User, key, u"whitelist"), c.whitelist);
        }
        std::u16string before = c.before ? c.before : u"";
        // Each log line is expected only when its value actually changed. In the no-value case,
        // useonlyin is never written, so its line must not appear.
        bool useOnlyInChanged = c.useOnlyIn != nullptr && before != c.useOnlyIn;
        EXPECT_EQ(Logged("ffdshow Registry [useonlyin] is been updated."), useOnlyInChanged);
        EXPECT_EQ(Logged("ffdshow_audio Registry [whitelist] is been updated."), before != c.whitelist);
        // h264 and otherAdpcm end at 1 in every case, whatever the lists held.
        EXPECT_EQ(ReadText(RegistryHive::User, u"\\Software\\GNU\\ffdshow", u"h264"), u"1");
        EXPECT_EQ(ReadText(RegistryHive::User, u"\\Software\\GNU\\ffdshow_audio", u"otherAdpcm"), u"1");
    }
}

// The card's copy is registered and waited for before the machine key is
// opened: a key that will not open, or a folder that cannot be saved, leaves
// the registration started, and `pth` names the copy only once the
// computer's folder is saved.
TEST_F(CoexistTest, TheCardsCopyIsRegisteredBeforeTheKeyIsOpened)
{
    struct Case {
        const char* name;
        const char16_t* refusedKey; // null: none
        const char16_t* refusedValue; // null: none
        const char16_t* pth; // afterwards
        const char16_t* jcbakpth; // afterwards
        std::vector<std::string> logged; // the operation's error lines
    };
    const Case cases[] = {
        {"the key opens", nullptr, nullptr, kDecoderFolder, kComputerFolder, {}},
        {"the key will not open", kMachineKey, nullptr, kComputerFolder, u"<no value>", {}},
        {"the folder cannot be saved",
         nullptr,
         u"jcbakpth",
         kComputerFolder,
         u"<no value>",
         {"ChangePcFfdshowSet ERROR:Failed to set data for 'jcbakpth'"}},
    };
    // The registration takes this long in the tool's simulated time. Seeing the saved folder only
    // after it proves that the code waits for the registration.
    constexpr std::uint64_t kRegistrationMs = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GiveComputerInstallation();
        // No decoder is listed until the tool has registered the copy, so
        // the wait lasts as long as the registration.
        media::UnregisterModuleFilters(u"C:\\Program Files\\ffdshow\\ffdshow.ax");
        // With the computer's file unregistered, DecoderRegistered can only become true through
        // the tool registering the card's copy.
        ASSERT_FALSE(DecoderRegistered());
        if (c.refusedKey != nullptr)
            store->RefuseKey(RegistryHive::Machine, c.refusedKey);
        if (c.refusedValue != nullptr)
            store->RefuseValue(RegistryHive::Machine, c.refusedValue);
        // The fake tool needs delayMs of ticks after its start before it registers the copy.
        tool->delayMs = kRegistrationMs;
        // Read past the store's faults and hooks.
        const auto stored = [&](const char16_t* name) -> std::u16string {
            // This reads the store's raw contents for the machine key, so refused keys and values
            // and the access hook play no part in what the test sees.
            const RegistryKey machine = store->Contents(RegistryHive::Machine);
            RegistryPath path;
            SplitRegistryPath(kMachineKey, path);
            const RegistryKey* key = machine.Find(path);
            const RegistryValue* value = key != nullptr ? key->FindValue(name) : nullptr;
            return value != nullptr ? value->Text() : u"<no value>";
        };
        // The edits made before the tool started, and when the saved folder
        // first showed.
        const long editsBefore = store->EditCount();
        // -1 marks "not seen yet". savedMs stays -1 in every case where jcbakpth is never written.
        long editsAtStart = -1;
        std::int64_t startMs = -1, savedMs = -1;
        // The start hook records how many edits preceded the tool's start, and when it started,
        // then hands the request to the tool.
        Starter().SetHook([&](const ProcessStartRequest& r) {
            editsAtStart = store->EditCount();
            startMs = static_cast<std::int64_t>(clock.MonotonicMs());
            tool->Started(r);
        });
        // Every registry access advances the tool by one tick, so the code's polling drives the
        // registration. The first access that finds jcbakpth stored marks the moment it was saved.
        store->SetAccessHook([&] {
            tool->Tick();
            if (savedMs < 0 && stored(u"jcbakpth") != u"<no value>")
                savedMs = static_cast<std::int64_t>(clock.MonotonicMs());
        });

        TRegistry reg;
        ChangePcFfdshowSet(&reg);

        ASSERT_EQ(Starts().size(), 1u);
        EXPECT_EQ(Starts()[0].arguments, (std::vector<std::u16string>{u"/s", kDecoderFile}));
        // Equal edit counts mean nothing was written to the registry before the tool was started.
        EXPECT_EQ(editsAtStart, editsBefore);
        EXPECT_TRUE(DecoderRegistered());
        // For example, a start at 1000 ms means the folder may not show before 1300 ms.
        if (savedMs >= 0) {
            EXPECT_GE(savedMs, startMs + static_cast<std::int64_t>(kRegistrationMs));
        }
        EXPECT_EQ(stored(u"pth"), c.pth);
        EXPECT_EQ(stored(u"jcbakpth"), c.jcbakpth);
        std::vector<std::string> logged;
        // Only the operation's own lines are compared, so any other log lines do not affect the
        // result.
        for (const std::string& line : LogTexts())
            if (line.starts_with("ChangePcFfdshowSet"))
                logged.push_back(line);
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(CoexistTest, AFolderSavedByAnEarlierRunIsKept)
{
    GiveComputerInstallation();
    // An earlier run left pth pointing at the card's copy with the computer's folder saved.
    // Changing again must not overwrite jcbakpth with the decoder folder.
    WriteString(RegistryHive::Machine, kMachineKey, u"pth", kDecoderFolder); // the earlier run never restored
    WriteString(RegistryHive::Machine, kMachineKey, u"jcbakpth", kComputerFolder);
    TRegistry reg;
    ChangePcFfdshowSet(&reg);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"jcbakpth"), kComputerFolder);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"pth"), kDecoderFolder);
    // One wait: the filter is there at the first look.
    EXPECT_EQ(Starts().size(), 1u);
}

TEST_F(CoexistTest, RestoringCreatesNoKeyAndKeepsTheSavedFolderUntilTheStartSucceeds)
{
    // On an empty machine hive, restoring writes nothing: the export is just the header line, and
    // no tool is started.
    TRegistry reg;
    RecoverPcFfdshowSet(&reg);
    EXPECT_EQ(Export(RegistryHive::Machine), "Velmorastine registry hive 1\n");
    EXPECT_TRUE(Starts().empty());

    WriteString(RegistryHive::Machine, kMachineKey, u"pth", kDecoderFolder);
    WriteString(RegistryHive::Machine, kMachineKey, u"jcbakpth", kComputerFolder);
    // When the start fails, pth is already restored but jcbakpth is kept, so a later restore can
    // still find the folder.
    Starter().SetResult(SE_ERR_FNF);
    RecoverPcFfdshowSet(&reg);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"pth"), kComputerFolder);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"jcbakpth"), kComputerFolder);

    // After a successful start, jcbakpth is removed. That run and the failed one make two starts
    // in all.
    Starter().SetResult(SE_RESULT_STARTED);
    RecoverPcFfdshowSet(&reg);
    EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"jcbakpth"), u"<no value>");
    EXPECT_EQ(Starts().size(), 2u);

    // "0" and the empty text count as nothing saved.
    for (const char16_t* saved : {u"0", u""}) {
        // Neither value is restored or cleared, and no tool runs: the start count stays at 2.
        WriteString(RegistryHive::Machine, kMachineKey, u"jcbakpth", saved);
        RecoverPcFfdshowSet(&reg);
        EXPECT_EQ(ReadText(RegistryHive::Machine, kMachineKey, u"jcbakpth"), saved);
    }
    EXPECT_EQ(Starts().size(), 2u);
}

TEST_F(CoexistTest, TheRevisionReadsZeroWhenItCannotBeRead)
{
    TRegistry reg;
    // A missing key reads as 0 without logging.
    EXPECT_EQ(GetFfdshowRevision(&reg), 0);
    EXPECT_TRUE(LogTexts().empty());
    // A text value has the wrong type: it reads as 0 and logs the type error.
    WriteString(RegistryHive::Machine, kMachineKey, u"revision", u"3000");
    EXPECT_EQ(GetFfdshowRevision(&reg), 0);
    EXPECT_TRUE(Logged("GetFfdshowRevision ERROR:Invalid data type for 'revision'"));
    WriteInteger(RegistryHive::Machine, kMachineKey, u"revision", 3000);
    EXPECT_EQ(GetFfdshowRevision(&reg), 3000);
}

} // namespace
