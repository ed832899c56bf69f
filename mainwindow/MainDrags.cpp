// Dragging on the main window: the window by its title picture, the seek
// thumb along its track and the volume thumb along its bar.
#include "mainwindow/MAIN.h"

#include "app/Log.h"
#include "app/SeekPosition.h"
#include "playback/VideoView.h"
#include "playback/Volume.h"

// Keeps the press point in the picture's own coordinates; the move handler acts only while the
// flag is 1.
void TMainForm::ImageFormTitleMouseDown(TObject*, TMouseButton, TShiftState, int X, int Y)
{
    FDragStartX = X;
    FDragStartY = Y;
    FTitleDragging = 1;
}

// X and Y are relative to the picture, which moves with the window, so the offset from the press
// point is how far to move. For example, pressed at (10,5) and reported at (14,5), the window
// moves 4 to the right.
void TMainForm::ImageFormTitleMouseMove(TObject*, TShiftState, int X, int Y)
{
    if (FTitleDragging != 1)
        return;
    // The picture moves with the window: the point pressed stays under the
    // pointer.
    SetBounds(Left() + X - FDragStartX, Top() + Y - FDragStartY, Width(), Height());
}

void TMainForm::ImageFormTitleMouseUp(TObject*, TMouseButton, TShiftState, int, int) { FTitleDragging = 0; }

// Turns the pointer's X, relative to the track rectangle, into the thumb's Left by adding the
// rectangle's Left, then clamps it to FTrackMin..FTrackMax. The sum is done in 64 bits so it
// cannot overflow before the clamp. For example, Left 100 and X 30 give 130, clamped to 120 if
// FTrackMax is 120.
std::int32_t TMainForm::SeekThumbDragLeft(int x) const
{
    const std::int64_t left = static_cast<std::int64_t>(x) + ImageTrackRect->Left();
    if (left < FTrackMin)
        return FTrackMin;
    if (left > FTrackMax)
        return FTrackMax;
    return static_cast<std::int32_t>(left);
}

void TMainForm::ImageTrackRectMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    try {
        // Without a duration, an enabled thumb or a play control, the press starts no drag, and
        // move and release do nothing.
        if (MediaDuration < 1 || !ImageTrack->Enabled() || !PlayControl)
            return;
        FSeekDragging = 1;
        // Both timers are stopped for the drag; whether the speed timer was on is kept so the
        // release can restore it.
        FSpeedTimerWasOn = PlayControl->TimerSpeed->Enabled() ? 1 : 0;
        if (FSpeedTimerWasOn)
            PlayControl->TimerSpeed->SetEnabled(false);
        PlayControl->Timer1->SetEnabled(false);
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImageTrackRectMouseMove(TObject*, TShiftState, int X, int)
{
    try {
        if (FSeekDragging == 1)
            ImageTrack->SetLeft(SeekThumbDragLeft(X));
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImageTrackRectMouseUp(TObject*, TMouseButton, TShiftState, int X, int)
{
    try {
        if (FSeekDragging != 1)
            return;
        ImageTrack->SetLeft(SeekThumbDragLeft(X));
        std::int64_t position = 0;
        // The thumb's final Left, taken relative to FTrackMin and scaled by FSeekScale, gives the
        // position to seek to.
        ThumbToPosition(ImageTrack->Left(), FTrackMin, FSeekScale, position);
        // The very end is one unit short of it: a seek there plays on.
        if (ImageTrack->Left() == FTrackMax && position > 0)
            --position;
        if (PlayControl)
            PlayControl->HandleTrackbar(position);
        FSeekDragging = 0;
        if (PlayControl) {
            // The speed timer restarts only if it ran at the press, the rate is still not 1 and
            // playback is not paused; Timer1 always restarts.
            if (FSpeedTimerWasOn && PlayControl->PlayRate != 1.0f && PlayControl->Paused == 0)
                PlayControl->TimerSpeed->SetEnabled(true);
            PlayControl->Timer1->SetEnabled(true);
        }
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImageVolumeRectMouseDown(TObject*, TMouseButton, TShiftState, int, int)
{
    try {
        // Unlike the seek thumb, the volume drag starts without any check.
        FVolumeDragging = 1;
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImageVolumeRectMouseMove(TObject*, TShiftState, int X, int)
{
    try {
        // The thumb follows the pointer in the window's coordinates, limited by
        // VolumeThumbDragLeft using the bar's bounds and the thumb's width.
        if (FVolumeDragging == 1)
            ImageVolume->SetLeft(playback::VolumeThumbDragLeft(static_cast<std::int64_t>(X) + ImageVolumeRect->Left(),
                                                               FVolumeMin, FVolumeMax, ImageVolume->Width()));
    } catch (Exception& e) {
        LogException(e);
    }
}

void TMainForm::ImageVolumeRectMouseUp(TObject*, TMouseButton, TShiftState, int X, int)
{
    try {
        if (FVolumeDragging != 1)
            return;
        ImageVolume->SetLeft(playback::VolumeThumbDragLeft(static_cast<std::int64_t>(X) + ImageVolumeRect->Left(),
                                                           FVolumeMin, FVolumeMax, ImageVolume->Width()));
        // The volume is set only on release; during the drag only the thumb moves.
        if (PlayControl)
            PlayControl->SetVolume(
                playback::VolumeFromThumbLeft(ImageVolume->Left(), FVolumeMin, FVolumeMax, ImageVolume->Width()));
        FVolumeDragging = 0;
    } catch (Exception& e) {
        LogException(e);
    }
}
