/*
 * Builds the playback pane as a borderless black form docked into the main window's video panel,
 * and tears down its media graph. The constructor creates Panel1 with Panel9 inside it to hold the
 * picture, three timers and a print dialog, then resets the playback fields and calls IninGraph.
 * FormCreate then runs SetUpVideoDisplay. FreeGraph stops the timers before releasing the graph
 * interfaces, and the destructor calls it before deleting the file-info objects.
 */
#include "playback/VideoView.h"

#include <cstdarg>
#include <cstdio>

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "codec/FfdshowInstall.h"
#include "mainwindow/MAIN.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/Clock.h"
#include "tracks/DataLoad.h"
#include "tracks/GPSData.h"

TPlayControl* PlayControl = nullptr;

namespace {

constexpr int kDesignWidth = 640;
constexpr int kDesignHeight = 504;

// Releases one interface field and clears it.
template <class T>
void ReleaseField(T*& field)
{
    // The field is cleared before Release, so code reached during the release already sees null. A
    // null field is left alone.
    if (T* p = field) {
        field = nullptr;
        p->Release();
    }
}

} // namespace

TPlayControl::TPlayControl(TComponent* Owner) : TForm(Owner)
{
    SetName(u"PlayControl");
    SetBorderStyle(bsNone);
    SetColor(clBlack);
    SetClientWidth(kDesignWidth);
    SetClientHeight(kDesignHeight);

    Panel1 = new TPanel(this);
    Panel1->SetName(u"Panel1");
    Panel1->SetParent(this);
    Panel1->SetAlign(alClient);
    Panel1->SetColor(clBlack);
    Panel1->SetShowCaption(false);
    Panel1->SetTabOrder(1);

    Panel9 = new TPanel(this);
    Panel9->SetName(u"Panel9");
    Panel9->SetParent(Panel1);
    Panel9->SetAlign(alClient);
    Panel9->SetBevelOuter(bvNone);
    Panel9->SetParentColor(true);
    Panel9->SetShowCaption(false);
    Panel9->SetTabOrder(0);

    // Ticks every 100 ms but starts disabled.
    Timer1 = new TTimer(this);
    Timer1->SetName(u"Timer1");
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    Timer1->OnTimer = [this](TObject* s) { Timer1Timer(s); };

    TimerSpeed = new TTimer(this);
    TimerSpeed->SetName(u"TimerSpeed");
    TimerSpeed->SetEnabled(false);
    TimerSpeed->OnTimer = [this](TObject* s) { TimerSpeedTimer(s); };

    // Enabled from creation, ticking once a second; its OnTimer handler is attached in
    // SetUpVideoDisplay.
    TimerRefresh = new TTimer(this);
    TimerRefresh->SetName(u"TimerRefresh");
    TimerRefresh->SetInterval(1000);
    TimerRefresh->SetEnabled(true);

    PrintDialog1 = new TPrintDialog(this);
    PrintDialog1->SetName(u"PrintDialog1");

    OnCreate = [this](TObject* s) { FormCreate(s); };
    TotalTimeText = UnicodeString();

    LogDebug(u"TPlayControl::TPlayControl() START");
    try {
        // Paused is set before anything can throw. Without a video panel, the throw skips docking,
        // the other resets and IninGraph, and the form is still made visible.
        Paused = 1;
        if (MainForm == nullptr || MainForm->PanelVideo == nullptr)
            throw Exception(u"no video panel to dock into");
        SetParent(MainForm->PanelVideo);
        SetAlign(alClient);

        TimeLabel = MainForm->LabelPlayTime;
        CachedVolume = 0;
        TotalSeconds = 0;
        LastSeekPosition = 0;
        VideoAreaHeight = 0;
        VideoAreaWidth = 0;
        StartAtEnd = 0;
        AdvancedPastEnd = 0;
        MixerHandle = 0;
        VolumeMinimum = VolumeMaximum = VolumeControlId = 0;
        PlayRate = 1.0f;
        FileOpened = 0;
        Rendered = 0;
        FrameTime = DefaultFrameTime;

        GInfoLoader = new TDataLoad();
        GInfo = new TAsfFileInfo();
        IninGraph();
    } catch (Exception& e) {
        LogException(u"TPlayControl::TPlayControl", e);
    }
    SetVisible(true);
}

// The graph is freed first, then a 100 ms sleep passes before the file-info objects are deleted.
TPlayControl::~TPlayControl()
{
    LogDebug(u"-----------------TPlayControl::~TPlayControl START----------");
    FreeGraph();
    win::Sleep(100);
    delete GInfoLoader;
    GInfoLoader = nullptr;
    delete GInfo;
    GInfo = nullptr;
    LogDebug(u"-----------------TPlayControl::~TPlayControl END ----------");
    // Windows reach one another through the globals: a window gone is null.
    if (PlayControl == this)
        PlayControl = nullptr;
}

void TPlayControl::FormCreate(TObject*)
{
    SetUpVideoDisplay();
    // The recording list cues the blank picture when it has nothing to play;
    // until it exists the pane does so itself once its graph stands.
    if (MediaControl != nullptr)
        PrepareDummyMedia();
}

// Returns the result of clearing the notify window, or S_OK when there is no event interface, or
// E_FAIL. When the program drive is not ready, it only calls FFDShowUnRegister and returns E_FAIL,
// and every interface stays held.
win::HRESULT TPlayControl::FreeGraph()
{
    LogDebug(u"-----------------TPlayControl::FreeGraph START----------");
    try {
        if (TimerRefresh)
            TimerRefresh->SetEnabled(false);
        if (Timer1)
            Timer1->SetEnabled(false);
        // Stepped play seeks the graph on each tick: it must not outlive it.
        if (TimerSpeed)
            TimerSpeed->SetEnabled(false);

        if (!IsDriveReady(ProgramDrive)) {
            FFDShowUnRegister();
            return media::E_FAIL;
        }
        // Playback stops and the notify window is cleared before any release, so no graph event is
        // posted to the window during teardown.
        StopMedia();
        win::HRESULT result = media::S_OK;
        if (MediaEvent != nullptr)
            result = MediaEvent->SetNotifyWindow(0, 0, 0);

        // Each release nulls its field, so a second FreeGraph finds nothing left to release.
        ReleaseField(MediaControl);
        ReleaseField(MediaSeeking);
        ReleaseField(WindowlessControl);
        ReleaseField(BasicVideo);
        ReleaseField(BasicAudio);
        ReleaseField(MediaEvent);
        ReleaseField(VideoDecoder);
        ReleaseField(AudioDecoder);
        ReleaseField(SourceFilter);
        ReleaseField(SoundRenderer);
        ReleaseField(PinTee);
        ReleaseField(AviDecompressor);
        ReleaseField(ColourConverter);
        ReleaseField(Graph);
        ReleaseField(MediaPosition);
        ReleaseField(VmrFilter);

        FFDShowUnRegister();
        LogDebug(u"-----------------TPlayControl::FreeGraph END----------");
        return result;
    } catch (Exception& e) {
        LogException(u"TPlayControl::FreeGraph", e);
        return media::E_FAIL;
    }
}

// Formats like printf into a 1024-byte buffer and sends it to the debugger output. Longer text is
// cut to 1023 characters, and nothing is sent while the program drive is not ready.
void TPlayControl::RetailOutput(const char* format, ...)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return;
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        buffer[sizeof buffer - 1] = 0;
        win::OutputDebugStringA(buffer);
    } catch (Exception& e) {
        LogException(u"TPlayControl::RetailOutput", e);
    }
}

// Posted, so the caller does not wait for the main form to handle the play state. Nothing is
// posted when there is no main form.
void TPlayControl::PostPlayState(win::WPARAM running)
{
    if (MainForm != nullptr)
        win::PostMessage(MainForm->Handle(), WM_PLAY_STATE, running, 0);
}
