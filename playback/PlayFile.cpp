// Opening the recording list's current recording: the load into the graph,
// the seek bar and time label, the track request and its answer, and the
// control's message map.
#include "playback/VideoView.h"

#include "app/Common.h"
#include "app/Dlg.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "mainwindow/ListView.h"
#include "mainwindow/MAIN.h"
#include "tracks/DataLoad.h"
#include "tracks/GPSData.h"
#include "tracks/GraphView.h"

namespace {

// Media times count ten million units per second, so a duration of 600000000 is 60 seconds.
constexpr std::int64_t kUnitsPerSecond = 10000000;

} // namespace

// Stops the GPS timer and clears the track graph before loading, then either reports a failed load
// or asks for the tracks and sets up the seek bar. On success it restarts play if the control was
// playing, except after a step across the ends of a recording.
bool TPlayControl::PlayFile()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return false;
        if (MainForm) {
            MainForm->TimerGps->SetEnabled(false);
            MainForm->ClearGraph();
        }
        // Until the new recording's tracks are in, none are shown.
        if (GInfo)
            GInfo->Loaded = 0;
        const UnicodeString path = ListControl ? ListControl->FCurrentPath : UnicodeString();
        const win::HRESULT status = PrepareMedia(path);
        // On failure a dummy is prepared and the control stopped before the dialog is shown.
        // PLAY_E_FILE_MISSING, PLAY_E_NO_SOURCE and any other failure each get their own dialog
        // and log line, and the result is false.
        if (media::FAILED(status)) {
            // A step across the ends of a recording that did not open is over.
            StartAtEnd = 0;
            AdvancedPastEnd = 0;
            PrepareDummyMedia();
            ImageStopClick(nullptr);
            if (status == PLAY_E_FILE_MISSING) {
                if (SDDlg)
                    SDDlg->ShowSDDlg(21);
                LogError(UnicodeString(u"ASF file is not existing:") + path);
            } else if (status == PLAY_E_NO_SOURCE) {
                if (SDDlg)
                    SDDlg->ShowSDDlg(7);
                LogError(u"TPlayControl::PlayFile ErrorCode: 00");
            } else {
                if (SDDlg)
                    SDDlg->ShowSDDlg(22);
                LogError(u"TPlayControl::PlayFile ErrorCode: 01");
            }
            return false;
        }
        // The tracks are asked for only once the file is in the graph.
        if (GInfo && GInfoLoader) {
            GInfo->FilePath = path;
            GInfoLoader->NotifyLoadGInfo(GInfo, Handle());
        }
        if (MainForm)
            MainForm->ImageTrack->SetEnabled(true);
        // FrameTime is in media units, so dividing by 10000 gives milliseconds: 333333 becomes a
        // 33 ms step interval.
        TimerSpeed->SetInterval(static_cast<unsigned>(FrameTime / 10000));
        // ConfigureSeekbar reads StartAtEnd to put the thumb at the end, so it must run before the
        // flags are cleared below.
        ConfigureSeekbar();
        // Set by a forward step past the end. At normal rate the new recording is left as loaded;
        // at other rates it falls through, so stepped play resumes below.
        if (AdvancedPastEnd) {
            AdvancedPastEnd = 0;
            if (PlayRate == 1.0f)
                return true;
        }
        // Set by a backward step before the start. The new recording stays at its end and is not
        // restarted.
        if (StartAtEnd) {
            StartAtEnd = 0;
            return true;
        }
        // Paused is forced to 1 so ImagePlayClick takes its resume branch. Afterwards the button's
        // hint becomes the pause label.
        if (PlayState == 1 || PlayState == 2) {
            Paused = 1;
            ImagePlayClick(nullptr);
            if (MainForm)
                MainForm->ImagePlay->SetHint(u"一時停止");
        }
        return true;
    } catch (Exception& e) {
        LogException(u"TPlayControl::PlayFile", e);
        return false;
    }
}

void TPlayControl::ConfigureSeekbar()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return;
        // Reset first, so a failed GetDuration leaves 0. ReadMediaPosition and UpdatePosition
        // treat 0 as no length: the thumb shows 0 and the time shows 00:00:00.
        MediaDuration = 0;
        media::LONGLONG duration = 0;
        if (MediaSeeking != nullptr && media::SUCCEEDED(MediaSeeking->GetDuration(&duration))) {
            MediaDuration = duration;
            // Truncates: 605000000 units give 60 seconds.
            TotalSeconds = static_cast<std::int32_t>(MediaDuration / kUnitsPerSecond);
            // A recording cut short by a power loss may have no length: the
            // scale stays finite, every thumb place reads as its start.
            if (MainForm)
                MainForm->SetSeekRange(MediaDuration > 0 ? MediaDuration : 1);
        }
        const TFindData* record = ListControl ? ListControl->CurrentRecord() : nullptr;
        // With no selected row the total reads 00:00:01. A selected row without a record reads
        // 00:00:00.
        if (ListControl == nullptr || ListControl->ListView1->Selected() == nullptr)
            TotalTimeText = u"00:00:01";
        else
            TotalTimeText = record ? record->LengthText : UnicodeString(u"00:00:00");
        if (MainForm)
            MainForm->SetSeekPosition(StartAtEnd ? 1.0 : 0.0);
        if (TimeLabel)
            TimeLabel->SetCaption((StartAtEnd ? TotalTimeText : UnicodeString(u"00:00:00")) + u"/" + TotalTimeText);
    } catch (Exception& e) {
        LogException(u"TPlayControl::ConfigureSeekbar", e);
    }
}

void TPlayControl::Timer1Timer(TObject*)
{
    // Timer1 polls the position during normal-rate play.
    if (IsDriveReady(ProgramDrive))
        ReadMediaPosition();
}

void TPlayControl::ReadMediaPosition()
{
    try {
        if (!IsDriveReady(ProgramDrive) || MediaSeeking == nullptr || SourceFilter == nullptr)
            return;
        media::LONGLONG position = 0;
        if (media::FAILED(MediaSeeking->GetCurrentPosition(&position)))
            return;
        if (MainForm)
            MainForm->SetSeekPosition(
                MediaDuration != 0 ? static_cast<double>(position) / static_cast<double>(MediaDuration) : 0.0);
        UpdatePosition(position);
    } catch (Exception& e) {
        LogException(u"TPlayControl::ReadMediaPosition", e);
    }
}

void TPlayControl::UpdatePosition(std::int64_t position)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return;
        // The label is rewritten only when the thumb's own position has changed. Without a main
        // form, the raw position is compared instead.
        const std::int64_t thumb = MainForm ? MainForm->GetSeekPosition() : position;
        if (thumb == LastSeekPosition)
            return;
        LastSeekPosition = thumb;
        UnicodeString text(u"00:00:00/");
        if (MediaDuration != 0) {
            // Negative positions read 0 and positions beyond TotalSeconds read TotalSeconds. For
            // example, s = 3725 formats as 01:02:05.
            std::int64_t s = position > 0 ? position / kUnitsPerSecond : 0;
            if (s > TotalSeconds)
                s = TotalSeconds > 0 ? TotalSeconds : 0;
            text = UnicodeString().sprintf(u"%02d:%02d:%02d/", static_cast<int>(s / 3600),
                                           static_cast<int>((s % 3600) / 60), static_cast<int>(s % 60));
        }
        if (TimeLabel)
            TimeLabel->SetCaption(text + TotalTimeText);
    } catch (Exception& e) {
        LogException(u"TPlayControl::UpdatePosition", e);
    }
}

// Handles the answer to the track request made in PlayFile. It turns the GPS timer back on that
// PlayFile switched off.
void TPlayControl::OnGInfoLoadEnd()
{
    try {
        // Tracks of a recording that is not (or no longer) in the graph are
        // not drawn.
        if (!TracksBelongToLoad())
            return;
        if (MainForm) {
            MainForm->RestartTrackFollow();
            MainForm->TimerGps->SetEnabled(true);
        }
        if (GraphControl)
            GraphControl->SetGraphData(GInfo);
    } catch (Exception& e) {
        LogException(u"TPlayControl::OnGInfoLoadEnd", e);
    }
}

void TPlayControl::ImagePlayClick(TObject*)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return;
        // Resuming needs a selected row and a rendered source; otherwise dialog 8 or 7 is shown.
        // The list is disabled while playing and re-enabled if the run fails.
        if (Paused) {
            if (ListControl == nullptr || ListControl->ListView1->Selected() == nullptr) {
                if (SDDlg)
                    SDDlg->ShowSDDlg(8);
                return;
            }
            if (SourceFilter == nullptr || Rendered == 0) {
                if (SDDlg)
                    SDDlg->ShowSDDlg(7);
                return;
            }
            Paused = 0;
            if (ListControl)
                ListControl->SetListEnabled(false);
            if (media::FAILED(RunMedia())) {
                Paused = 1;
                if (ListControl)
                    ListControl->SetListEnabled(true);
                return;
            }
            // At normal rate Timer1 polls the running graph. Other rates pause it again, and
            // TimerSpeed steps it only if that pause succeeded.
            if (PlayRate == 1.0f) {
                Timer1->SetEnabled(true);
                return;
            }
            const bool paused = media::SUCCEEDED(PauseMedia());
            TimerSpeed->SetEnabled(paused);
            if (MainForm)
                win::PostMessage(MainForm->Handle(), WM_PLAY_STATE, 1, 0);
            if (!paused) {
                Paused = 1;
                if (ListControl)
                    ListControl->SetListEnabled(true);
            }
        } else {
            // Pausing stops both timers and gives the list back.
            TimerSpeed->SetEnabled(false);
            Paused = 1;
            if (ListControl)
                ListControl->SetListEnabled(true);
            PauseMedia();
            Timer1->SetEnabled(false);
        }
    } catch (Exception& e) {
        LogException(u"TPlayControl::ImagePlayClick", e);
    }
}

void TPlayControl::ImageStopClick(TObject*)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return;
        // Acts only while playing (states 1 or 2): it waits up to 500 ms for the stop, seeks to 0,
        // and then reads the position so the thumb and label show the start.
        if (PlayState == 1 || PlayState == 2) {
            Paused = 1;
            Timer1->SetEnabled(false);
            TimerSpeed->SetEnabled(false);
            StopMedia();
            if (MediaControl != nullptr) {
                media::OAFilterState state = 0;
                MediaControl->GetState(500, &state);
            }
            SeekTo(0);
            if (MediaControl != nullptr)
                MediaControl->StopWhenReady();
            ReadMediaPosition();
            if (ListControl)
                ListControl->SetListEnabled(true);
        }
        // The hint returns to the play label even when nothing was playing.
        if (MainForm)
            MainForm->ImagePlay->SetHint(u"再生");
    } catch (Exception& e) {
        LogException(u"TPlayControl::ImageStopClick", e);
    }
}

void TPlayControl::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case win::WM_ERASEBKGND:
        // Returns without passing the message to TForm, so the background is never erased.
        return;
    case WM_VIDEO_REPAINT:
        OnVideoRepaintMessage();
        return;
    case WM_GINFO_LOAD_END:
        OnGInfoLoadEnd();
        return;
    case WM_GRAPH_NOTIFY:
        OnGraphNotify();
        return;
    case WM_PLAY_NEXT:
        // A nonzero WParam means the recording ended without a length.
        OnPlayNext(Message.WParam != 0);
        return;
    default:
        TForm::Dispatch(Message);
    }
}
