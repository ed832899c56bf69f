/*
 * Places the picture inside the playback pane and repaints it. ChannelViewFor turns a mode and the
 * video area's size into Panel9's bounds and the renderer's destination. ShowChanel applies them
 * and stores the mode in ChannelMode, which FitToPanelVideo reapplies after a resize.
 * SetUpVideoDisplay attaches the paint and refresh-timer handlers, and every repaint path ends in
 * RepaintVideoPanel.
 */
#include "playback/VideoDisplay.h"

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "mainwindow/ListView.h"
#include "mainwindow/MAIN.h"
#include "playback/VideoView.h"
#include "platform/win/Paint.h"

using namespace playback;

// The last mode ShowChanel applied; FitToPanelVideo reapplies it at the new size.
std::int32_t ChannelMode = 4;

namespace playback {

// Returns false for any mode other than 2, 4 and 11 to 14, leaving view untouched. The panel is
// inset 2 pixels on each side, and mode 2 takes only the middle half of the height. Modes 11 to 14
// draw the picture at about twice the area's size and shift it so that one quarter shows: top
// left, top right, bottom left and bottom right in that order.
bool ChannelViewFor(std::int32_t mode, int width, int height, ChannelView& view)
{
    const int w = width;
    const int h = height;
    // The upper cameras' stretch, trunc(H * 2.02) without floating point.
    const int tall = static_cast<int>(std::int64_t(h) * 202 / 100);
    // With w = 640 and h = 480, tall is 969 and the default panel sits at 2, 2 with a size of 636
    // by 476.
    ChannelView v{2, 2, w - 4, h - 4, {}};
    switch (mode) {
    // For h = 480 the panel starts at y = 120 with height 236, while the picture still fills the
    // whole area.
    case 2:
        v.top = h / 4;
        v.height = h / 2 - 4;
        v.destination = {0, 0, w, h};
        break;
    case 4:
        v.destination = {0, 0, w, h};
        break;
    case 11:
        v.destination = {0, 0, 2 * w, tall};
        break;
    case 12:
        v.destination = {-w, 0, w, tall};
        break;
    case 13:
        v.destination = {0, -h, 2 * w, h};
        break;
    case 14:
        v.destination = {-w, -h, w, h};
        break;
    default:
        return false;
    }
    view = v;
    return true;
}

} // namespace playback

namespace {

// Ends the painting however the repaint leaves.
class PaintScope {
public:
    explicit PaintScope(win::HWND window) : window_(window) { dc_ = win::BeginPaint(window_, &paint_); }
    ~PaintScope() { win::EndPaint(window_, &paint_); }
    // Copying is deleted so each BeginPaint is matched by exactly one EndPaint.
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    win::HDC Dc() const { return dc_; }

private:
    win::HWND window_;
    win::PAINTSTRUCT paint_{};
    win::HDC dc_ = nullptr;
};

} // namespace

// A mode ChannelViewFor rejects returns before anything changes. Otherwise the renderer's current
// source is read, Panel9 is moved, the renderer gets that source with the new destination, and the
// mode is stored. An Exception is logged instead of being passed on.
void TPlayControl::ShowChanel(std::int32_t mode)
{
    try {
        ChannelView view;
        // Only the six views exist; anything else would leave the picture
        // without a destination.
        if (!ChannelViewFor(mode, VideoAreaWidth, VideoAreaHeight, view))
            return;

        Panel9->SetAlign(alClient);
        // The renderer keeps its source when its position cannot be read:
        // a null source leaves it as it is.
        win::RECT source{};
        win::RECT destination{};
        const bool haveSource =
            WindowlessControl != nullptr && win::SUCCEEDED(WindowlessControl->GetVideoPosition(&source, &destination));

        // alNone stops the client alignment from overriding the bounds set next.
        Panel9->SetAlign(alNone);
        Panel9->SetBounds(view.left, view.top, view.width, view.height);
        if (WindowlessControl != nullptr)
            WindowlessControl->SetVideoPosition(haveSource ? &source : nullptr, &view.destination);
        ChannelMode = mode;
    } catch (Exception& e) {
        LogException(u"TPlayControl::ShowChanel", e);
    }
}

// Does nothing without a main video panel. ShowChanel then resizes Panel9 and the picture to the
// new area.
void TPlayControl::FitToPanelVideo()
{
    if (MainForm == nullptr || MainForm->PanelVideo == nullptr)
        return;
    const int width = MainForm->PanelVideo->Width();
    const int height = MainForm->PanelVideo->Height();
    SetWidth(width);
    SetHeight(height);
    VideoAreaWidth = width;
    VideoAreaHeight = height;
    Panel1->SetHeight(height);
    Panel1->SetWidth(width);
    ShowChanel(ChannelMode);
    PlaceVolumeThumb();
}

// The handlers are attached before the try, so they are set even when setup fails. Mode 2 is
// chosen for screen mode 1 and mode 4 otherwise, but only when the renderer returns exactly S_OK.
void TPlayControl::SetUpVideoDisplay()
{
    OnPaint = [this](TObject* s) { FormPaint(s); };
    TimerRefresh->OnTimer = [this](TObject* s) { TimerRefreshTimer(s); };
    try {
        Timer1->SetEnabled(false);
        if (MainForm == nullptr || MainForm->PanelVideo == nullptr)
            throw Exception(u"no video panel");
        SetWidth(MainForm->PanelVideo->Width());
        SetHeight(MainForm->PanelVideo->Height());
        Panel9->SetAlign(alNone);
        Panel9->SetBounds(0, 0, Width(), Height());
        VideoAreaHeight = Panel9->Height();
        VideoAreaWidth = Panel9->Width();
        Panel1->SetHeight(Height());
        Panel1->SetWidth(Width());
        PlaceVolumeThumb();

        // An all-zero source rectangle stands for the whole picture.
        const win::RECT whole{};
        const win::RECT client{0, 0, Panel9->ClientWidth(), Panel9->ClientHeight()};
        if (WindowlessControl != nullptr && WindowlessControl->SetVideoPosition(&whole, &client) == media::S_OK)
            ShowChanel(MainForm->ScreenMode() == 1 ? 2 : 4);
    } catch (Exception& e) {
        LogException(u"TPlayControl::FormCreate", e);
    }
}

void TPlayControl::PlaceVolumeThumb()
{
    const std::int32_t volume = GetVolume();
    if (MainForm)
        MainForm->SetVolumePosition(volume);
}

// Skipped when there is no renderer, panel or device context. Every exception is swallowed here,
// so callers never see one.
void TPlayControl::RepaintVideoPanel()
{
    try {
        if (WindowlessControl == nullptr || Panel9 == nullptr)
            return;
        const win::HWND window = Panel9->Handle();
        PaintScope paint(window);
        if (paint.Dc() != nullptr)
            WindowlessControl->RepaintVideo(window, paint.Dc());
    } catch (...) {
        // A repaint that fails shows the old picture until the next one.
    }
}

void TPlayControl::FormPaint(TObject*)
{
    if (IsDriveReady(ProgramDrive))
        RepaintVideoPanel();
}

void TPlayControl::TimerRefreshTimer(TObject*)
{
    try {
        if (IsDriveReady(ProgramDrive))
            RepaintVideoPanel();
    } catch (Exception& e) {
        LogException(u"TPlayControl::FormPaint", e);
    }
}

// Also requires ListControl to exist.
void TPlayControl::OnVideoRepaintMessage()
{
    try {
        if (IsDriveReady(ProgramDrive) && ListControl != nullptr)
            RepaintVideoPanel();
    } catch (Exception& e) {
        LogException(u"TPlayControl::FormPaint", e);
    }
}
