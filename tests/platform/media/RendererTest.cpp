// The windowless video renderer: its mode, rectangles, repaint and current
// image, and the frame source behind the pictures.
#include "MediaFixture.h"

#include <algorithm>
#include <cstring>

namespace media_test {
namespace {

// A presenter that says whether a display shows the window.
struct TestPresenter : VideoPresenter {
    // live is what ShowsFramesAsTheyCome answers. The tests call true "on a display" and false
    // "headless".
    explicit TestPresenter(bool live) : live(live) {}
    bool ShowsFramesAsTheyCome() const override { return live; }
    bool live;
};

// A window that can be painted, telling how often a painting ended.
struct PaintedWindow : win::WindowProcedure {
    // Creating the handle registers this object as the window's procedure, and the destructor
    // destroys the window, so it lives as long as the object.
    PaintedWindow(int width, int height) : width(width), height(height) { handle = win::CreateWindowHandle(this); }
    ~PaintedWindow() override { win::DestroyWindow(handle); }
    win::LRESULT WindowProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM) override { return 0; }
    // The surface is resized to the window's size on each request before it is handed out.
    win::WindowSurface* Surface() override
    {
        surface.Resize(width, height);
        return &surface;
    }
    // painted counts finished paintings of the surface; the live tests compare it with the number
    // of frames drawn.
    void SurfacePainted() override { ++painted; }
    // Rows in the surface are exactly width pixels long, hence y * width + x.
    std::uint32_t Pixel(int x, int y) const { return surface.pixels[static_cast<std::size_t>(y) * width + x]; }
    int width, height;
    win::WindowSurface surface;
    win::HWND handle = nullptr;
    int painted = 0;
};

// A frame source that draws pictures where they show (0x00010000 plus the
// frame number over the picture) and at the native size (the synthetic
// frame 1000 plus the number), recording which it was asked for. With
// `toDefault` it leaves the scaled picture to the default (the native one,
// scaled); frame `lost` cannot be had at all.
struct ScalingSource : FrameSource {
    // Prepare refuses only the lost frame; with lost at -1, no frame is refused.
    bool Prepare(const FrameRequest& request) override { return request.frameNumber != lost; }
    bool DrawFrame(const FrameRequest& request, Frame& out) override
    {
        native.push_back(request.frameNumber);
        // Native pictures are numbered from 1000, so they can't be mistaken for the scaled fill of
        // 0x00010000 plus the number.
        out = SyntheticFrame(request.width, request.height, 1000 + request.frameNumber);
        return request.frameNumber != lost;
    }
    bool DrawScaled(const FrameRequest& request, const ScaledTarget& target) override
    {
        // Each call is recorded with its target before anything is drawn, the lost frame included.
        scaled.push_back(request.frameNumber);
        last = target;
        if (request.frameNumber == lost)
            return false;
        if (toDefault)
            return FrameSource::DrawScaled(request, target);
        // The picture may lie partly outside the target, so each loop is held between 0 and the
        // target's width or height. Rows step by Stride(), which may exceed the width.
        for (int y = std::max(0, int(target.picture.top)); y < std::min(target.height, int(target.picture.bottom)); ++y)
            for (int x = std::max(0, int(target.picture.left)); x < std::min(target.width, int(target.picture.right));
                 ++x)
                target.pixels[static_cast<std::size_t>(y) * target.Stride() + x] =
                    0x00010000u + std::uint32_t(request.frameNumber);
        return true;
    }
    std::vector<std::int64_t> native, scaled;
    ScaledTarget last;
    bool toDefault = false;
    std::int64_t lost = -1;
};

// Paints `window` through RepaintVideo, as its paint message does.
void RepaintThrough(ProgramGraph& g, HWND window)
{
    win::PAINTSTRUCT paint;
    HDC dc = win::BeginPaint(window, &paint);
    ASSERT_NE(dc, nullptr);
    // RepaintVideo draws with the context that BeginPaint opened, as on a paint message.
    EXPECT_EQ(g.windowless->RepaintVideo(window, dc), S_OK);
    win::EndPaint(window, &paint);
}

class RendererTest : public MediaTest {
protected:
    ComPtr<IBaseFilter> MakeRenderer()
    {
        ComPtr<IBaseFilter> vmr;
        EXPECT_EQ(
            CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter, vmr.PutVoid()),
            S_OK);
        return vmr;
    }
    static ComPtr<IVMRWindowlessControl9> Windowless(IBaseFilter* vmr)
    {
        ComPtr<IVMRFilterConfig9> config;
        EXPECT_EQ(vmr->QueryInterface(IID_IVMRFilterConfig9, config.PutVoid()), S_OK);
        // The mode is set before the windowless control is asked for, because the renderer gives
        // that control only in windowless mode.
        EXPECT_EQ(config->SetRenderingMode(VMR9Mode_Windowless), S_OK);
        ComPtr<IVMRWindowlessControl9> w;
        EXPECT_EQ(vmr->QueryInterface(IID_IVMRWindowlessControl9, w.PutVoid()), S_OK);
        return w;
    }
    // The program's graph drawing into `panel` (160 x 120), a recording
    // loaded and its picture over the whole panel.
    template <class Panel>
    void LoadOnTheWholePanel(ProgramGraph& g, const Panel& panel)
    {
        BuildProgramGraph(g, panel.handle);
        ASSERT_EQ(LoadRecording(g, WriteRecording("A.ASF")), S_OK); // 30 frames a second
        // An all-zero source means the whole native picture. The 320 x 240 recording has the 160 x
        // 120 panel's shape, so it fills the panel without bars.
        RECT zero{};
        RECT whole{0, 0, 160, 120};
        ASSERT_EQ(g.windowless->SetVideoPosition(&zero, &whole), S_OK);
    }
    // A plain window for the tests that need only a handle to clip to.
    RecordingWindow window;
};

TEST_F(RendererTest, TheWindowlessControlComesWithTheWindowlessMode)
{
    ComPtr<IBaseFilter> vmr = MakeRenderer();
    ComPtr<IVMRWindowlessControl9> w;
    // Before a mode is chosen the control is refused and the pointer is left empty.
    EXPECT_EQ(vmr->QueryInterface(IID_IVMRWindowlessControl9, w.PutVoid()), E_NOINTERFACE);
    EXPECT_FALSE(w);
    ComPtr<IVMRFilterConfig9> config;
    ASSERT_EQ(vmr->QueryInterface(IID_IVMRFilterConfig9, config.PutVoid()), S_OK);
    DWORD mode = 0;
    ASSERT_EQ(config->GetRenderingMode(&mode), S_OK);
    EXPECT_EQ(mode, VMR9Mode_Windowed);
    // 3 is no rendering mode, so it is refused and the renderer stays windowed.
    EXPECT_EQ(config->SetRenderingMode(3), E_INVALIDARG);
    ASSERT_EQ(config->SetRenderingMode(VMR9Mode_Windowless), S_OK);
    EXPECT_EQ(config->SetRenderingMode(VMR9Mode_Windowed), VFW_E_WRONG_STATE) << "the mode is set once";
    EXPECT_EQ(vmr->QueryInterface(IID_IVMRWindowlessControl9, w.PutVoid()), S_OK);
}

TEST_F(RendererTest, RectanglesAndArguments)
{
    ComPtr<IBaseFilter> vmr = MakeRenderer();
    ComPtr<IVMRWindowlessControl9> w = Windowless(vmr.Get());

    EXPECT_EQ(w->SetVideoClippingWindow(nullptr), E_INVALIDARG);
    EXPECT_EQ(w->SetVideoClippingWindow(window.Handle()), S_OK);
    // 2 is refused as an aspect mode; letterbox is accepted.
    EXPECT_EQ(w->SetAspectRatioMode(2), E_INVALIDARG);
    EXPECT_EQ(w->SetAspectRatioMode(VMR9ARMode_LetterBox), S_OK);
    EXPECT_EQ(w->SetBorderColor(0x00123456), S_OK);

    RECT zero{0, 0, 0, 0};
    // Destinations larger than the window, partly outside it or empty are all taken; only one
    // whose right lies left of its left is refused. A null source leaves the source as the first
    // row set it.
    struct Case {
        const char* name;
        const RECT* source;
        RECT destination;
        HRESULT expected;
    } cases[] = {
        {"all-zero source, the window's rectangle", &zero, {0, 0, 640, 504}, S_OK},
        {"destination larger than any window", nullptr, {0, 0, 1280, 1008}, S_OK},
        {"destination outside, to the left and above", nullptr, {-640, -504, 640, 504}, S_OK},
        {"empty destination", nullptr, {10, 10, 10, 10}, S_OK},
        {"inverted destination", nullptr, {100, 0, 0, 100}, E_INVALIDARG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(w->SetVideoPosition(c.source, &c.destination), c.expected);
    }
    RECT source{};
    RECT destination{};
    ASSERT_EQ(w->GetVideoPosition(&source, &destination), S_OK);
    // The all-zero source of the first row is stored as given, not widened to the picture's size.
    EXPECT_EQ(source, zero);
    EXPECT_EQ(destination, (RECT{10, 10, 10, 10})) << "the refused one changed nothing";
    // With neither rectangle there is nothing to set or read, so both calls give E_POINTER.
    EXPECT_EQ(w->SetVideoPosition(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(w->GetVideoPosition(nullptr, nullptr), E_POINTER);
    // A negative left in the source is refused even with no destination.
    RECT badSource{-1, 0, 10, 10};
    EXPECT_EQ(w->SetVideoPosition(&badSource, nullptr), E_INVALIDARG);

    LONG width = 0;
    LONG height = 0;
    // With no recording connected there is no native size to give.
    EXPECT_EQ(w->GetNativeVideoSize(&width, &height, nullptr, nullptr), VFW_E_NOT_CONNECTED);
    // The pointer starts non-null, so the check below shows that the failing call writes null into
    // it.
    BYTE* image = reinterpret_cast<BYTE*>(1);
    EXPECT_EQ(w->GetCurrentImage(&image), VFW_E_NOT_CONNECTED);
    EXPECT_EQ(image, nullptr);
    EXPECT_EQ(w->GetCurrentImage(nullptr), E_POINTER);
}

TEST_F(RendererTest, TheCurrentImageIsOneBlockOfHeaderAndBottomUpBits)
{
    ProgramGraph g;
    BuildProgramGraph(g, window.Handle());
    Recording r;
    r.width = 64;
    r.height = 48;
    // A 64 x 48 recording keeps the pixel-by-pixel comparison small.
    ASSERT_EQ(LoadRecording(g, WriteRecording("A.ASF", r)), S_OK);

    LONG width = 0;
    LONG height = 0;
    LONG arW = 0;
    LONG arH = 0;
    ASSERT_EQ(g.windowless->GetNativeVideoSize(&width, &height, &arW, &arH), S_OK);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    BYTE* image = nullptr;
    // The size comes from the connection, but no image exists before a frame is shown.
    EXPECT_EQ(g.windowless->GetCurrentImage(&image), E_FAIL) << "nothing was shown yet";

    // 25,000,000 units is 2.5 s in; StopWhenReady cues that frame without running the graph.
    LONGLONG at = 25000000;
    ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);
    ASSERT_EQ(g.windowless->GetCurrentImage(&image), S_OK);
    ASSERT_NE(image, nullptr);

    BITMAPINFOHEADER header;
    // The block starts with the 40-byte header, copied out because the block need not be aligned
    // for it.
    std::memcpy(&header, image, sizeof header);
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 64);
    EXPECT_EQ(header.biHeight, 48) << "positive: bottom-up";
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 64u * 48u * 4u);

    // The frame number is the position divided by the frame time, in integers.
    Frame expected = SyntheticFrame(64, 48, at / kDefaultFrameTime);
    const BYTE* bits = image + 40;
    bool same = true;
    for (int y = 0; y < 48 && same; ++y)
        for (int x = 0; x < 64 && same; ++x) {
            // Buffer row y holds picture row 47 - y, since the bottom row is stored first. Each
            // pixel is stored blue, green, red and then a fourth byte that is not compared.
            std::uint32_t p = expected.At(x, 47 - y);
            const BYTE* q = bits + (static_cast<std::size_t>(y) * 64 + x) * 4;
            same = q[0] == (p & 0xFF) && q[1] == ((p >> 8) & 0xFF) && q[2] == ((p >> 16) & 0xFF);
        }
    EXPECT_TRUE(same) << "the synthetic picture of frame " << at / kDefaultFrameTime << ", rows bottom first";
    // The image block is the caller's to free, with CoTaskMemFree.
    CoTaskMemFree(image);
}

TEST_F(RendererTest, AKeptChainFollowsTheSizeOfANewSource)
{
    ProgramGraph g;
    BuildProgramGraph(g, window.Handle());
    ASSERT_EQ(LoadRecording(g, WriteRecording("BIG.ASF")), S_OK); // 320 x 240
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);
    // Only the source filter is removed, so loading the small recording reuses the rest of the
    // chain.
    ASSERT_EQ(g.graph->RemoveFilter(g.source.Get()), S_OK);
    Recording small;
    small.width = 64;
    small.height = 48;
    ASSERT_EQ(LoadRecording(g, WriteRecording("SMALL.ASF", small)), S_OK) << "links 2 to 5 are kept";
    LONG w = 0;
    LONG h = 0;
    ASSERT_EQ(g.windowless->GetNativeVideoSize(&w, &h, nullptr, nullptr), S_OK);
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 48);
    // The native size follows the new source at once, but the last picture, 320 wide, stays until
    // the next cue.
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()).width, 320) << "the last picture stays until the next cue";
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(64, 48, 0));
}

TEST_F(RendererTest, TheSyntheticPictureHasFourQuadrantsAndTheFrameNumber)
{
    // Samples at (5, 5), (315, 5), (5, 235) and (315, 235) fall one in each quadrant. The picture
    // depends only on its size and number, as the equal and unequal frames show, and a zero width
    // gives no pixels.
    Frame f = SyntheticFrame(320, 240, 42);
    ASSERT_EQ(f.pixels.size(), 320u * 240u);
    EXPECT_EQ(f.At(5, 5), 0x00FF0000u);
    EXPECT_EQ(f.At(315, 5), 0x0000FF00u);
    EXPECT_EQ(f.At(5, 235), 0x000000FFu);
    EXPECT_EQ(f.At(315, 235), 0x00FFFF00u);
    EXPECT_NE(f, SyntheticFrame(320, 240, 43)) << "the number is drawn";
    EXPECT_EQ(f, SyntheticFrame(320, 240, 42));
    EXPECT_TRUE(SyntheticFrame(0, 10, 1).pixels.empty());
}

TEST_F(RendererTest, LetterboxAndRepaint)
{
    ScalingSource source;
    ScopedFrameSource scopedSource(source);
    PaintedWindow panel(800, 300);

    ProgramGraph g;
    BuildProgramGraph(g, panel.handle);
    ASSERT_EQ(LoadRecording(g, WriteRecording("A.ASF")), S_OK); // 320 x 240
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);

    RECT zero{};
    RECT wide{0, 0, 800, 300};
    // 800 x 300 is wider in shape than 320 x 240, so the height limits: 300 / 240 = 1.25 makes the
    // picture 400 wide, centred from 200 to 600.
    ASSERT_EQ(g.windowless->SetVideoPosition(&zero, &wide), S_OK);
    // A null context is refused outright.
    EXPECT_EQ(g.windowless->RepaintVideo(panel.handle, nullptr), E_POINTER);
    ASSERT_EQ(g.windowless->RepaintVideo(panel.handle, reinterpret_cast<HDC>(0x1234)), S_OK);
    EXPECT_TRUE(source.scaled.empty()) << "a context that is not open has nothing to draw into";
    panel.surface.Resize(800, 300);
    // The surface is filled first so the bars can be seen painted over: 0 where 0xAB000000 was.
    std::fill(panel.surface.pixels.begin(), panel.surface.pixels.end(), 0xAB000000u);
    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    ASSERT_EQ(source.scaled, (std::vector<std::int64_t>{0}));
    EXPECT_EQ(source.last.width, 800);
    EXPECT_EQ(source.last.height, 300);
    EXPECT_EQ(source.last.source, (RECT{0, 0, 320, 240})) << "all zero means the whole picture";
    EXPECT_EQ(source.last.picture, (RECT{200, 0, 600, 300})) << "bars left and right";
    EXPECT_EQ(panel.Pixel(10, 10), 0u) << "the bars in the border colour, black unless set";
    EXPECT_EQ(panel.Pixel(790, 290), 0u);
    EXPECT_EQ(panel.Pixel(400, 150), 0x00010000u);

    RECT tall{0, 0, 320, 480};
    // A null source keeps the whole picture. 320 x 480 is taller in shape than the picture, so the
    // width limits at 320, the height is 240, and bars of 120 sit above and below.
    ASSERT_EQ(g.windowless->SetVideoPosition(nullptr, &tall), S_OK);
    VideoRendererState s;
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    EXPECT_EQ(s.picture, (RECT{0, 120, 320, 360})) << "bars above and below";
    // With no aspect mode, the picture is stretched to the whole destination.
    ASSERT_EQ(g.windowless->SetAspectRatioMode(VMR9ARMode_None), S_OK);
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    EXPECT_EQ(s.picture, tall);
    // This equals the two RepaintVideo calls that returned S_OK; the refused null one is not among
    // them.
    EXPECT_EQ(s.repaints, 2);
    EXPECT_EQ(s.clippingWindow, panel.handle);
}

// Shown nowhere, a picture is got ready when it comes and drawn when it is
// asked for.
TEST_F(RendererTest, TheFrameSourceMakesThePicturesAndIsAskedOncePerFrame)
{
    // The source records preparations and draws separately, so the test can tell a picture readied
    // from one drawn.
    struct Source : FrameSource {
        bool Prepare(const FrameRequest& request) override
        {
            prepared.push_back(request.frameNumber);
            return !refuse;
        }
        bool DrawFrame(const FrameRequest& request, Frame& out) override
        {
            requests.push_back(request.frameNumber);
            path = request.stream->path;
            out = SyntheticFrame(request.width, request.height, 1000 + request.frameNumber);
            return !refuse;
        }
        std::vector<std::int64_t> prepared;
        std::vector<std::int64_t> requests;
        std::u16string path;
        bool refuse = false;
    } source;
    InstallFrameSource(&source);

    ProgramGraph g;
    BuildProgramGraph(g, window.Handle());
    std::u16string path = WriteRecording("A.ASF");
    ASSERT_EQ(LoadRecording(g, path), S_OK);
    // Pausing again while paused prepares nothing more; only the cue's frame 0 and the seek's
    // frame 3 are prepared.
    ASSERT_EQ(g.control->Pause(), S_OK);
    ASSERT_EQ(g.control->Pause(), S_OK);
    LONGLONG at = 1000000; // frame 3 at 333,333 a frame
    ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(source.prepared, (std::vector<std::int64_t>{0, 3}));
    // The seek only prepares the frame; nobody has drawn it yet.
    EXPECT_TRUE(source.requests.empty());
    // Asked for twice, the picture is drawn once, and the second request gets the kept one.
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1003));
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1003));
    EXPECT_EQ(source.requests, (std::vector<std::int64_t>{3}));
    // The request carries the stream it belongs to, so the source sees the loaded file's path.
    EXPECT_EQ(source.path, path);

    source.refuse = true;
    // 5,000,000 is frame 15, which the refusing source won't give.
    at = 5000000;
    ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1003)) << "a refused frame keeps the last";
}

TEST_F(RendererTest, ALivePresenterGetsEachNewPictureAsItComesAndNoRepaintOfTheSame)
{
    // The default pictures, counted.
    struct CountingSource : FrameSource {
        // Counting the default source's draws shows each picture is made once.
        bool DrawFrame(const FrameRequest& request, Frame& out) override
        {
            ++drawn;
            return FrameSource::DrawFrame(request, out);
        }
        int drawn = 0;
    } source;
    ScopedFrameSource scopedSource(source);
    TestPresenter live(true);
    ScopedVideoPresenter scopedLive(live);
    PaintedWindow panel(160, 120);
    ProgramGraph g;
    ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));

    ASSERT_EQ(g.control->Pause(), S_OK);
    // With a live presenter, the cued picture reaches the panel at once, drawn and painted once.
    EXPECT_EQ(source.drawn, 1) << "the cued picture shows without a repaint";
    EXPECT_EQ(panel.painted, 1);
    EXPECT_EQ(panel.surface.pixels[0], SyntheticFrame(320, 240, 0).At(0, 0));

    ASSERT_EQ(g.control->Run(), S_OK);
    // One second of pumping at 30 frames a second; the bound of 25 allows for timing.
    win::PumpFor(1000);
    VideoRendererState s;
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    EXPECT_GE(s.framesDrawn, 25) << "a running graph ticks at the frame rate";
    EXPECT_EQ(source.drawn, s.framesDrawn) << "each new picture shown once";
    EXPECT_EQ(panel.painted, source.drawn);
    EXPECT_EQ(s.repaints, 0);

    ASSERT_EQ(g.control->Pause(), S_OK);
    const int shown = source.drawn;
    const int handedOn = panel.painted;
    // Repainting the picture already shown draws nothing and hands nothing on.
    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    EXPECT_EQ(source.drawn, shown) << "the surface holds that picture already";
    EXPECT_EQ(panel.painted, handedOn) << "and the display has it: nothing handed on";
    RECT half{0, 0, 80, 120};
    // A new destination makes the next repaint draw the same frame again, in the new place.
    ASSERT_EQ(g.windowless->SetVideoPosition(nullptr, &half), S_OK);
    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    EXPECT_EQ(source.drawn, shown + 1) << "a new place is drawn";
    EXPECT_EQ(panel.painted, handedOn + 1);
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    // This equals the two RepaintThrough calls; no picture shown at the cue or during the run
    // counted as a repaint.
    EXPECT_EQ(s.repaints, 2);
}

TEST_F(RendererTest, ALivePresenterGetsPicturesDrawnWhereTheyShowAndTheNativeOneWhenAsked)
{
    TestPresenter live(true);
    ScalingSource source;
    ScopedVideoPresenter scopedLive(live);
    InstallFrameSource(&source);
    PaintedWindow panel(160, 120);
    ProgramGraph g;
    ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));
    // SetBorderColor takes a COLORREF, with red in its low byte, while surface pixels hold red in
    // bits 16 to 23, so 0x00332211 reads back as 0x00112233.
    ASSERT_EQ(g.windowless->SetBorderColor(0x00332211), S_OK);

    ASSERT_EQ(g.control->Pause(), S_OK);
    EXPECT_EQ(source.scaled, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(source.native.empty()) << "no picture at the native size while nobody asks for it";
    EXPECT_EQ(panel.painted, 1);
    EXPECT_EQ(source.last.width, 160);
    EXPECT_EQ(source.last.source, (RECT{0, 0, 320, 240})) << "the whole native picture";
    EXPECT_EQ(source.last.picture, (RECT{0, 0, 160, 120})) << "the whole panel";
    EXPECT_EQ(panel.surface.pixels[0], 0x00010000u);

    ASSERT_EQ(g.control->Run(), S_OK);
    win::PumpFor(1000);
    VideoRendererState s;
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    EXPECT_GE(s.framesDrawn, 25);
    EXPECT_EQ(static_cast<int>(source.scaled.size()), s.framesDrawn) << "each new picture drawn once";
    ASSERT_EQ(g.control->Pause(), S_OK);
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    // The frame on screen after the pause is whichever one the timing left there.
    const std::int64_t shownFrame = s.frameNumber;

    // A new place: the same frame drawn there again, at its size.
    const std::size_t scaledBefore = source.scaled.size();
    RECT half{0, 0, 80, 120};
    // 320 x 240 into 80 x 120: the width limits, so the picture is 60 high and centred from 30 to
    // 90.
    ASSERT_EQ(g.windowless->SetVideoPosition(nullptr, &half), S_OK);
    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    ASSERT_EQ(source.scaled.size(), scaledBefore + 1);
    EXPECT_EQ(source.scaled.back(), shownFrame);
    EXPECT_EQ(source.last.picture, (RECT{0, 30, 80, 90})) << "letterboxed in the new place";
    const auto pixel = [&](int x, int y) { return panel.surface.pixels[static_cast<std::size_t>(y) * 160 + x]; };
    EXPECT_EQ(pixel(10, 10), 0x00112233u) << "the bar in the border colour";
    // Row 40 lies in the picture, which starts at row 30; row 10 lies in the bar above it.
    EXPECT_EQ(pixel(10, 40), 0x00010000u + std::uint32_t(shownFrame));

    // A still: the native picture of the frame shown, drawn once.
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1000 + shownFrame));
    // The second request takes the kept native picture, so native records only one draw.
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1000 + shownFrame));
    EXPECT_EQ(source.native, (std::vector<std::int64_t>{shownFrame}));

    // A source that leaves it to the default: the native picture, scaled.
    source.toDefault = true;
    LONGLONG at = 1000000; // frame 3
    ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    // The default draws the native picture and scales it, so both lists end at frame 3.
    EXPECT_EQ(source.scaled.back(), 3);
    EXPECT_EQ(source.native.back(), 3);
    // Pixel (10, 40) of the 80 x 60 picture starting at row 30 maps to native (10 * 320 / 80, 10 *
    // 240 / 60) = (40, 40).
    EXPECT_EQ(pixel(10, 40), SyntheticFrame(320, 240, 1003).At(40, 40));
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1003));
}

// A window whose pixels on the display can be drawn straight (rows wider
// than its client area, as the window's picture around it), unless refused.
struct ShownWindow : PaintedWindow {
    // The shown buffer starts as kUntouched everywhere, so pixels the draw leaves alone can be
    // told apart.
    ShownWindow(int width, int height) : PaintedWindow(width, height), shown(Stride() * height, kUntouched) {}
    static constexpr std::uint32_t kUntouched = 0xAB000000u;
    // Rows are nine pixels wider than the client area, so a draw that ignored the stride would
    // land in the wrong places.
    std::size_t Stride() const { return static_cast<std::size_t>(width) + 9; }
    // A refused draw returns false and counts nothing. Otherwise the caller's draw gets the
    // buffer, its stride and the client size.
    bool DrawShown(const ShownDraw& draw) override
    {
        if (refuse)
            return false;
        ++shownDraws;
        return draw(shown.data(), static_cast<int>(Stride()), width, height);
    }
    std::uint32_t Shown(int x, int y) const { return shown[static_cast<std::size_t>(y) * Stride() + x]; }
    std::vector<std::uint32_t> shown;
    int shownDraws = 0;
    bool refuse = false;
};

// Where the window can be drawn straight on the display, each new picture
// goes there, at its size and with its border, and its surface is not
// painted; where it cannot, the picture goes through the surface as before.
TEST_F(RendererTest, ALivePictureGoesStraightWhereTheWindowShowsWhereItCan)
{
    TestPresenter live(true);
    ScalingSource source;
    ScopedVideoPresenter scopedLive(live);
    InstallFrameSource(&source);
    ShownWindow panel(160, 120);
    ProgramGraph g;
    ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));
    RECT half{0, 0, 80, 120};
    ASSERT_EQ(g.windowless->SetVideoPosition(nullptr, &half), S_OK);
    ASSERT_EQ(g.windowless->SetBorderColor(0x00332211), S_OK);

    ASSERT_EQ(g.control->Run(), S_OK);
    win::PumpFor(500);
    ASSERT_EQ(g.control->Pause(), S_OK);
    VideoRendererState s;
    ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
    EXPECT_GE(s.framesDrawn, 10);
    // Each frame went to the display once, and the surface stays unpainted while drawing straight
    // works.
    EXPECT_EQ(panel.shownDraws, s.framesDrawn) << "each new picture drawn once, where it shows";
    EXPECT_EQ(panel.painted, 0) << "no painting of the surface";
    EXPECT_EQ(source.last.picture, (RECT{0, 30, 80, 90}));
    EXPECT_EQ(panel.Shown(10, 10), 0x00112233u) << "the bar in the border colour";
    EXPECT_EQ(panel.Shown(10, 40), 0x00010000u + std::uint32_t(s.frameNumber));
    // x 120 is right of the 80-pixel destination; x 160 falls in the nine padding pixels at the
    // end of each row.
    EXPECT_EQ(panel.Shown(120, 40), ShownWindow::kUntouched) << "outside the destination, as it was";
    EXPECT_EQ(panel.Shown(160, 40), ShownWindow::kUntouched) << "past the client area's rows";

    // The same picture is not drawn again; a refused draw goes through the surface.
    const int draws = panel.shownDraws;
    // With the display refused, the seek to frame 3 falls back to painting the surface, once.
    panel.refuse = true;
    LONGLONG at = 1000000; // frame 3
    ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning), S_OK);
    EXPECT_EQ(panel.shownDraws, draws);
    EXPECT_EQ(panel.painted, 1);
    // Pixel (10, 40) holds the scaled fill for frame 3, 0x00010000 + 3.
    EXPECT_EQ(panel.surface.pixels[40 * 160 + 10], 0x00010003u);
}

TEST_F(RendererTest, WithoutADisplayARepaintDrawsWhereThePictureShowsAndTheNativeOneOnlyWhenAsked)
{
    ScalingSource source;
    InstallFrameSource(&source);
    PaintedWindow panel(160, 120);
    ProgramGraph g;
    ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));
    ASSERT_EQ(g.control->Pause(), S_OK);
    // Without a live presenter, a cued picture is not drawn until a repaint or an image request
    // asks for it.
    EXPECT_TRUE(source.scaled.empty()) << "shown only when asked";

    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    EXPECT_EQ(source.scaled, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(source.native.empty()) << "no picture at the native size while nobody asks for it";
    EXPECT_EQ(panel.surface.pixels[0], 0x00010000u);

    // Asking for the current image is what draws the native picture, once.
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1000));
    EXPECT_EQ(source.native, (std::vector<std::int64_t>{0}));
}

// Live or not, a repaint has the frame source draw the picture where it
// shows; a source that cannot scale it leaves it to the default, which
// draws the native picture once and scales that.
TEST_F(RendererTest, ARepaintDrawsThePictureThroughTheFrameSourceLiveOrNot)
{
    struct Case {
        const char* name;
        bool live, sourceScales;
    } cases[] = {
        {"headless, the source scales", false, true},
        {"headless, the source leaves it to the default", false, false},
        {"on a display, the source scales", true, true},
        {"on a display, the source leaves it to the default", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPresenter presenter(c.live);
        ScalingSource source;
        // A source that doesn't scale falls back to the default, which draws the native picture
        // first.
        source.toDefault = !c.sourceScales;
        ScopedVideoPresenter scopedPresenter(presenter);
        ScopedFrameSource scopedSource(source);
        PaintedWindow panel(160, 120);
        ProgramGraph g;
        ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));
        ASSERT_EQ(g.windowless->SetBorderColor(0x00332211), S_OK);
        ASSERT_EQ(g.control->Pause(), S_OK);
        RECT half{0, 0, 80, 120};
        ASSERT_EQ(g.windowless->SetVideoPosition(nullptr, &half), S_OK);

        const std::size_t nativeBefore = source.native.size();
        ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));

        // The count rises by one native draw only when the default scales; a scaling source draws
        // no native picture.
        EXPECT_EQ(source.native.size() - nativeBefore, c.sourceScales ? 0u : 1u);
        EXPECT_EQ(source.last.picture, (RECT{0, 30, 80, 90}));
        EXPECT_EQ(panel.Pixel(10, 10), 0x00112233u) << "the bar in the border colour";
        // Through the default, (10, 40) maps to native (40, 40), since the 80 x 60 picture at row
        // 30 scales 4 to 1.
        EXPECT_EQ(panel.Pixel(10, 40), c.sourceScales ? 0x00010000u : SyntheticFrame(320, 240, 1000).At(40, 40));
        EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1000));
    }
}

// A picture that cannot be had is not taken: the one shown before stays.
TEST_F(RendererTest, APictureThatCannotBeHadKeepsTheOneShownBefore)
{
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "on a display" : "headless");
        TestPresenter presenter(live);
        ScalingSource source;
        ScopedVideoPresenter scopedPresenter(presenter);
        ScopedFrameSource scopedSource(source);
        PaintedWindow panel(160, 120);
        ProgramGraph g;
        ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel));
        ASSERT_EQ(g.control->Pause(), S_OK);
        // Frame 3 is made unavailable before the seek, so Prepare refuses it.
        source.lost = 3;
        LONGLONG at = 1000000; // frame 3
        ASSERT_EQ(g.seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning),
                  S_OK);
        ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
        VideoRendererState s;
        ASSERT_TRUE(InspectVideoRenderer(g.vmr.Get(), s));
        // The renderer still holds frame 0, and both the repaint and the current image show it.
        EXPECT_EQ(s.frameNumber, 0);
        EXPECT_EQ(panel.Pixel(10, 40), 0x00010000u) << "frame 0 shows";
        EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(320, 240, 1000));
    }
}

// A part of the picture set for a bigger recording is not inside the next,
// smaller one: the border shows alone, not a picture cut wrongly.
TEST_F(RendererTest, APartOutsideANewSmallerPictureShowsTheBorderAlone)
{
    ScalingSource source;
    ScopedFrameSource scopedSource(source);
    PaintedWindow panel(160, 120);
    ProgramGraph g;
    ASSERT_NO_FATAL_FAILURE(LoadOnTheWholePanel(g, panel)); // 320 x 240
    // A 200 x 150 part fits inside the 320 x 240 picture but not inside the 64 x 48 picture loaded
    // next.
    RECT part{0, 0, 200, 150};
    ASSERT_EQ(g.windowless->SetVideoPosition(&part, nullptr), S_OK);
    ASSERT_EQ(g.windowless->SetBorderColor(0x00332211), S_OK);
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);
    // Only the source is swapped, so the part set before stays with the renderer.
    ASSERT_EQ(g.graph->RemoveFilter(g.source.Get()), S_OK);
    Recording small;
    small.width = 64;
    small.height = 48;
    ASSERT_EQ(LoadRecording(g, WriteRecording("SMALL.ASF", small)), S_OK);
    ASSERT_EQ(g.control->StopWhenReady(), S_OK);

    ASSERT_NO_FATAL_FAILURE(RepaintThrough(g, panel.handle));
    // The part lies outside the new picture, so the source is not asked to scale anything.
    EXPECT_TRUE(source.scaled.empty());
    // Every one of the panel's 160 x 120 pixels is in the border colour.
    EXPECT_EQ(std::count(panel.surface.pixels.begin(), panel.surface.pixels.end(), 0x00112233u), 160 * 120);
    EXPECT_EQ(CurrentVideoFrame(g.vmr.Get()), SyntheticFrame(64, 48, 1000)) << "the new picture was taken";
}

// The default frame source draws its native picture scaled: every pixel
// of the picture from the formula, nothing outside it touched.
TEST_F(RendererTest, TheDefaultFrameSourceScalesEveryPixelAsTheFormulaSays)
{
    const Frame frame = SyntheticFrame(320, 240, 7);
    const SourceStream stream;
    const FrameRequest request{&stream, 0, 7, 320, 240};
    struct Case {
        const char* name;
        RECT source, picture;
        int stride;
        bool drawn;
    } cases[] = {
        {"down to the target", {0, 0, 320, 240}, {0, 0, 200, 150}, 0, true},
        {"up, cut by the target", {0, 0, 320, 240}, {0, 0, 500, 400}, 0, true},
        {"a quarter, left of and above the target", {160, 120, 320, 240}, {-200, -150, 200, 150}, 0, true},
        {"inside it, rows wider than the target", {0, 0, 320, 240}, {40, 0, 160, 150}, 213, true},
        {"a source outside the picture: nothing", {0, 0, 400, 240}, {0, 0, 200, 150}, 0, false},
        {"an empty picture", {0, 0, 320, 240}, {50, 50, 50, 50}, 0, true},
    };
    // untouched marks the pixels the draw must leave as they were.
    const std::uint32_t untouched = 0xAB000000u;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A stride of 0 in a case means rows as wide as the 200-pixel target; 213 leaves 13 pixels
        // past the target at each row's end.
        const std::size_t stride = c.stride > 0 ? static_cast<std::size_t>(c.stride) : 200;
        std::vector<std::uint32_t> pixels(stride * 150, untouched);
        EXPECT_EQ(FrameSource().DrawScaled(request, {pixels.data(), 200, 150, c.source, c.picture, c.stride}), c.drawn);

        int wrong = 0;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < static_cast<int>(stride); ++x) {
                std::uint32_t expected = untouched;
                // Only pixels inside both the target's 200 columns and the picture rectangle are
                // drawn; an empty picture has none, so no division by its zero width happens.
                if (c.drawn && x < 200 && x >= c.picture.left && x < c.picture.right && y >= c.picture.top &&
                    y < c.picture.bottom) {
                    const std::int64_t sw = c.source.right - c.source.left, sh = c.source.bottom - c.source.top;
                    const std::int64_t pw = c.picture.right - c.picture.left, ph = c.picture.bottom - c.picture.top;
                    // Each target pixel takes the source pixel at the same fraction across. Down
                    // to 200 wide, x 100 reads 100 * 320 / 200 = 160. For the quarter, x 0 is 200
                    // into a 400-wide picture and reads 160 + 200 * 160 / 400 = 240.
                    const int fx = static_cast<int>(c.source.left + (x - c.picture.left) * sw / pw);
                    const int fy = static_cast<int>(c.source.top + (y - c.picture.top) * sh / ph);
                    // The top byte is cleared in what the default writes, so only the low 24 bits
                    // are expected.
                    expected = frame.At(fx, fy) & 0x00FFFFFFu;
                }
                // Every wrong pixel is counted, padding included, rather than stopping at the
                // first.
                wrong += pixels[static_cast<std::size_t>(y) * stride + x] != expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

} // namespace
} // namespace media_test
