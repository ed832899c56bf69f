// The graph built at start-up: one row per failure switch, and what a
// successful build leaves.
#include "PlaybackFixture.h"

#include <filesystem>
#include <optional>

#include "platform/media/Faults.h"
#include "platform/media/VideoRendererState.h"
#include "platform/media/Vfw.h"
#include "platform/win/Com.h"

using namespace media;

namespace playback_test {

namespace {

// Box text for the numbered start-up failures; for example, Numbered("1003") is the box a refused
// decoder restart shows.
std::string Numbered(const std::string& number) { return "ビューワ初期化に失敗しました。【ｴﾗｰ番号：" + number + "】"; }

// Logged when the graph is released; counting it tells whether a build freed its graph.
const std::string kFreeGraphStart = "-----------------TPlayControl::FreeGraph START----------";
const std::string kGraphEnd = "-----------------TPlayControl::IninGraph END----------";

// Damage done to the card or the registry before the build.
enum class Setup { None, NotAdmin, NoDecoderModule, NoDummyFile };

// A row names only what is particular to it; the defaults are the common
// case: no failure prepared, and the application ends with no box shown, the
// graph kept and no new instance started.
struct StartupRow {
    const char* name;
    Setup setup = Setup::None;
    std::optional<Fault> point = std::nullopt; // the failure switched on, if any
    const char16_t* qualifier = nullptr; // which object of that kind fails
    int storedRestarts = 0; // restart count before the start
    // What must follow: the boxes shown (in order), whether the application
    // ends, whether the graph was released during the build, whether a new
    // instance was started.
    std::vector<std::string> boxes = {};
    bool terminated = true;
    bool freed = false;
    bool restarted = false;
};

} // namespace

TEST_F(PlaybackTest, StartUpFailuresShowTheirNumberAndEndOrRestart)
{
    const std::string k0005 = "DirctShowがインストールされていない可能性があります。【ｴﾗｰ番号：0005】";
    // Ends in "ERROR: ", after which the failure supplies its own text, so it is checked only as a
    // prefix below.
    const std::string k0008 = "アプリ初期化に失敗しました。プログラムを終了します【ｴﾗｰ番号：0008】。ERROR: ";
    // Rows with a qualifier fail one named object of the switched kind; rows without one, such as
    // "renderer mode", switch the call alone. The restart rows pair up: at 0 or 2 stored restarts
    // a failure starts a new instance, while at 3 it shows 1003 or 1013 instead.
    const StartupRow rows[] = {
        {.name = "not an administrator",
         .setup = Setup::NotAdmin,
         .boxes =
             {"ビューワ初期化に失敗しました。\nWindows管理者権限のあるユーザーで実行して下さい。【ｴﾗｰ番号：0001】"}},
        {.name = "decoder module missing",
         .setup = Setup::NoDecoderModule,
         .boxes = {"File(E:\\\\ffdshow\\ffdshow.ax) is not existing.", Numbered("1001")}},
        {.name = "no graph manager",
         .point = Fault::Create,
         .qualifier = u"FilterGraph",
         .boxes = {k0005, k0008},
         .freed = true},
        {.name = "no Direct3D",
         .point = Fault::Create,
         .qualifier = u"VideoMixingRenderer9",
         .boxes = {"Dirct3Dがサポートされていません。【ｴﾗｰ番号：0006】"}},
        {.name = "video decoder, restart",
         .point = Fault::Create,
         .qualifier = u"ffdshow Video Decoder",
         .freed = true,
         .restarted = true},
        {.name = "video decoder, refused",
         .point = Fault::Create,
         .qualifier = u"ffdshow Video Decoder",
         .storedRestarts = 3,
         .boxes = {Numbered("1003")},
         .freed = true},
        {.name = "tee created", .point = Fault::Create, .qualifier = u"InfTee", .boxes = {Numbered("1005")}},
        {.name = "tee added",
         .point = Fault::AddFilter,
         .qualifier = u"Infinite Pin Tee Filter",
         .boxes = {Numbered("1006")}},
        {.name = "AVI created", .point = Fault::Create, .qualifier = u"AVIDec", .boxes = {Numbered("1007")}},
        {.name = "AVI added", .point = Fault::AddFilter, .qualifier = u"AVI Decompressor", .boxes = {Numbered("1008")}},
        {.name = "colour created", .point = Fault::Create, .qualifier = u"Colour", .boxes = {Numbered("1009")}},
        {.name = "colour added",
         .point = Fault::AddFilter,
         .qualifier = u"Colour space convertor",
         .boxes = {Numbered("1010")}},
        {.name = "renderer added",
         .point = Fault::AddFilter,
         .qualifier = u"Video Mixing Renderer 9",
         .boxes = {Numbered("1011")}},
        {.name = "renderer config",
         .point = Fault::QueryInterface,
         .qualifier = u"IVMRFilterConfig9",
         .boxes = {Numbered("1011")}},
        {.name = "renderer mode", .point = Fault::SetRenderingMode, .boxes = {Numbered("1011")}},
        {.name = "clipping window", .point = Fault::SetVideoClippingWindow, .boxes = {Numbered("1011")}},
        {.name = "event window", .point = Fault::SetNotifyWindow, .boxes = {Numbered("1012")}},
        {.name = "no event interface",
         .point = Fault::QueryInterface,
         .qualifier = u"IMediaEventEx",
         .boxes = {Numbered("1012")}},
        {.name = "no control interface",
         .point = Fault::QueryInterface,
         .qualifier = u"IMediaControl",
         .freed = true,
         .restarted = true},
        {.name = "decoder test, restart",
         .setup = Setup::NoDummyFile,
         .storedRestarts = 2,
         .freed = true,
         .restarted = true},
        {.name = "decoder test, refused",
         .setup = Setup::NoDummyFile,
         .storedRestarts = 3,
         .boxes = {Numbered("1013")},
         .freed = true},
        {.name = "decoder test link",
         .point = Fault::ConnectDirect,
         .qualifier = u"Raw Video 0",
         .storedRestarts = 3,
         .boxes = {Numbered("1013")},
         .freed = true},
        // Without a sound filter the application goes on.
        {.name = "audio decoder",
         .point = Fault::Create,
         .qualifier = u"ffdshow Audio Decoder",
         .storedRestarts = 2,
         .terminated = false},
        {.name = "sound renderer created",
         .point = Fault::Create,
         .qualifier = u"DSoundRender",
         .storedRestarts = 2,
         .terminated = false},
        {.name = "sound renderer added",
         .point = Fault::AddFilter,
         .qualifier = u"DirectSound Audio Renderer",
         .storedRestarts = 2,
         .terminated = false},
    };
    for (const StartupRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh start for each row.
        TearDown();
        SetUp();
        // Written before the build, whose outcome depends on this count: restarting below 3,
        // refusing at 3.
        SetRestartCount(row.storedRestarts);
        if (row.setup == Setup::NotAdmin)
            store->SetReadOnly(win::RegistryHive::Machine, true);
        if (row.setup == Setup::NoDecoderModule)
            std::filesystem::remove(Host("ffdshow/ffdshow.ax"));
        if (row.setup == Setup::NoDummyFile)
            std::filesystem::remove(Host("ffdshow/DummyFile.ASF"));
        if (row.point && row.qualifier != nullptr)
            Faults::Fail(*row.point, E_FAIL, row.qualifier);
        else if (row.point)
            Faults::Fail(*row.point, E_FAIL);

        // Build runs the form's OnCreate, where the graph is built and any switched failure is
        // met.
        Build();
        application->ProcessMessages(); // meets the quit message, if one was posted
        EXPECT_EQ(application->Terminated(), row.terminated);
        // The FreeGraph START line appears exactly once when the build released its graph, and
        // never otherwise.
        EXPECT_EQ(CountLogged(kFreeGraphStart), row.freed ? 1 : 0);
        EXPECT_EQ(RestartStarts(), row.restarted ? 1 : 0);
        std::vector<std::string> shown = BoxTexts();
        // Only the "no graph manager" row ends in k0008. Its second box must begin with k0008,
        // which rfind at position 0 finds only there, and must carry more text after it.
        if (!row.boxes.empty() && row.boxes.back() == k0008) {
            ASSERT_EQ(shown.size(), 2u);
            EXPECT_EQ(shown[0], row.boxes[0]);
            EXPECT_EQ(shown[1].rfind(k0008, 0), 0u) << shown[1];
            EXPECT_GT(shown[1].size(), k0008.size()) << "the failure's own text follows";
        } else {
            EXPECT_EQ(shown, row.boxes);
        }
        // A restart raises the stored count by one; for example, "decoder test, restart" goes from
        // 2 to 3. A build that goes on resets the count to 0, and a refusal at 3 (1003 or 1013)
        // also leaves 0.
        if (row.restarted) {
            EXPECT_EQ(RestartCount(), row.storedRestarts + 1);
        } else if (!row.terminated) {
            EXPECT_EQ(RestartCount(), 0) << "a good build resets the count";
        } else if (!row.boxes.empty() &&
                   (row.boxes.back() == Numbered("1003") || row.boxes.back() == Numbered("1013"))) {
            EXPECT_EQ(RestartCount(), 0) << "a refused restart starts counting anew";
        }
        if (row.freed) {
            // A freed graph leaves these interfaces null, which the calls below must cope with.
            EXPECT_EQ(pane->Graph, nullptr);
            EXPECT_EQ(pane->MediaControl, nullptr);
            EXPECT_EQ(pane->VideoDecoder, nullptr);
        }
        // Every operation finds the graph absent or working; none crashes.
        pane->PrepareMedia(kRecording);
        pane->RunMedia();
        pane->PauseMedia();
        pane->StopMedia();
        // Each row must release every media object it made before the next row starts.
        Destroy();
        EXPECT_EQ(LiveObjectCount(), liveBefore);
    }
}

TEST_F(PlaybackTest, AGoodBuildHoldsTheFixedFiltersAndCuesTheBlankRecording)
{
    // A stored count of 2 shows that a good build clears it to 0.
    SetRestartCount(2);
    Build();
    application->ProcessMessages();
    EXPECT_FALSE(application->Terminated());
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(RestartCount(), 0);
    // COM was started by the decoder check already: "already initialised" is no failure.
    EXPECT_EQ(win::CoInitializeCount(), 2);

    const std::vector<std::string> progress = {
        "1) DirectX Initialize --> Executed",
        "2) ffdshow Video Decoder Initialize --> Executed",
        "3) ffdshow AudioDecoder Initialize --> Executed",
        "4) DirectSoundRenderer Initialize --> Executed",
        "5) InfTee Initialize --> Executed",
        "6) AVI-Decompresser Initialize --> Executed",
        "7) Colour Initialize --> Executed",
        "8) VMR9 Initialize --> Executed",
        "9) IMediaEventEx Initialize --> Executed",
        kGraphEnd,
    };
    // Keeps only the progress lines, in log order, so the comparison checks that each step was
    // logged once and in this order.
    std::vector<std::string> seen;
    for (const std::string& t : LogTexts())
        for (const std::string& p : progress)
            if (t == p)
                seen.push_back(t);
    EXPECT_EQ(seen, progress);

    for (IBaseFilter* f : {pane->VideoDecoder, pane->AudioDecoder, pane->SoundRenderer, pane->PinTee,
                           pane->AviDecompressor, pane->ColourConverter, pane->VmrFilter})
        EXPECT_NE(f, nullptr);
    EXPECT_NE(pane->MediaSeeking, nullptr);
    EXPECT_NE(pane->MediaEvent, nullptr);
    EXPECT_NE(pane->WindowlessControl, nullptr);

    VideoRendererState state;
    // Reads back how the renderer was set: windowless, clipped to Panel9, letterboxed and with no
    // border.
    ASSERT_TRUE(InspectVideoRenderer(pane->VmrFilter, state));
    EXPECT_EQ(state.renderingMode, VMR9Mode_Windowless);
    EXPECT_EQ(state.clippingWindow, pane->Panel9->Handle());
    EXPECT_EQ(state.aspectRatioMode, VMR9ARMode_LetterBox);
    EXPECT_EQ(state.border, 0u);
    // The blank recording is cued: its picture shows, nothing plays.
    EXPECT_NE(pane->SourceFilter, nullptr);
    // Cued, not played: nothing rendered, no duration and a stopped graph, yet the renderer is
    // connected and holds a frame.
    EXPECT_EQ(pane->Rendered, 0);
    EXPECT_EQ(MediaDuration, 0);
    EXPECT_TRUE(state.connected);
    EXPECT_TRUE(state.hasFrame);
    // Starts at -1, so a GetState that wrote nothing would not pass as State_Stopped.
    OAFilterState graphState = -1;
    EXPECT_EQ(pane->MediaControl->GetState(0, &graphState), S_OK);
    EXPECT_EQ(graphState, State_Stopped);
    EXPECT_EQ(PlayState, 0);
}

} // namespace playback_test
