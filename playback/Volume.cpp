/*
 * Converts the program's volume scale, 0 to kVolumeMax, to and from the sound mixer's control
 * range and the pixel position of a volume thumb, and drives the speaker volume through the mixer
 * API. The conversion functions clamp every input into range. The member functions look up the
 * speaker line's volume control on each get or set, store its bounds and id, and convert with
 * them. GetVolume falls back to CachedVolume, which each successful get or set updates.
 */
#include "playback/Volume.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "playback/VideoView.h"
#include "platform/mixer/MixerApi.h"

using namespace playback;

namespace playback {

std::int32_t ClampVolume(std::int64_t volume)
{
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(volume, 0, kVolumeMax));
}

// Maps linearly and rounds down, multiplying in 64 bits so a full 32-bit range cannot overflow. An
// empty or inverted range gives minimum. For a range of 0 to 65535, volume 0 gives 0 and
// kVolumeMax gives 65535.
std::uint32_t VolumeToMixerValue(std::int64_t volume, std::uint32_t minimum, std::uint32_t maximum)
{
    if (maximum <= minimum)
        return minimum;
    const std::uint64_t range = std::uint64_t(maximum) - minimum;
    return static_cast<std::uint32_t>(minimum + range * std::uint64_t(ClampVolume(volume)) / kVolumeMax);
}

// Unlike the forward mapping, this rounds to the nearest volume. With minimum 0 and maximum 100,
// value 50 gives (100 * kVolumeMax + 100) / 200, which is kVolumeMax / 2 rounded half up. An empty
// range gives 0.
std::int32_t VolumeFromMixerValue(std::uint32_t value, std::uint32_t minimum, std::uint32_t maximum)
{
    if (maximum <= minimum || value <= minimum)
        return 0;
    if (value >= maximum)
        return kVolumeMax;
    const std::uint64_t range = std::uint64_t(maximum) - minimum;
    // (offset * 30 + range / 2) / range, kept exact by doubling both sides.
    const std::uint64_t offset = std::uint64_t(value) - minimum;
    return ClampVolume(static_cast<std::int64_t>((offset * 2 * kVolumeMax + range) / (2 * range)));
}

namespace {

// How far the thumb's left edge travels; may be 0 or less on a bar narrower
// than half a thumb.
std::int64_t ThumbTravel(std::int32_t volumeMin, std::int32_t volumeMax, std::int32_t thumbWidth)
{
    // volumeMin and volumeMax are the bar's limits: with 10, 110 and a 20-pixel thumb, the left
    // edge travels 90 pixels, from 10 to 100.
    return std::int64_t(volumeMax) - volumeMin - thumbWidth / 2;
}

} // namespace

// Scales the clamped volume onto the travel, rounding down. In the example above, 0 gives 10 and
// kVolumeMax gives 100. With no travel, the thumb stays at volumeMin.
std::int32_t VolumeThumbLeft(std::int64_t volume, std::int32_t volumeMin, std::int32_t volumeMax,
                             std::int32_t thumbWidth)
{
    const std::int64_t travel = ThumbTravel(volumeMin, volumeMax, thumbWidth);
    if (travel <= 0)
        return volumeMin;
    return static_cast<std::int32_t>(volumeMin + travel * ClampVolume(volume) / kVolumeMax);
}

// In the example, a drag to x = 150 gives 100 and x = 0 gives 10. With no travel, every x gives
// volumeMin.
std::int32_t VolumeThumbDragLeft(std::int64_t x, std::int32_t volumeMin, std::int32_t volumeMax,
                                 std::int32_t thumbWidth)
{
    const std::int64_t travel = std::max<std::int64_t>(ThumbTravel(volumeMin, volumeMax, thumbWidth), 0);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(x, volumeMin, volumeMin + travel));
}

// Inverts VolumeThumbLeft after clamping the edge into the travel. Left 100 gives kVolumeMax and
// left 55 gives 45 * kVolumeMax / 90, rounded down. A bar with no travel reads as 0.
std::int32_t VolumeFromThumbLeft(std::int64_t left, std::int32_t volumeMin, std::int32_t volumeMax,
                                 std::int32_t thumbWidth)
{
    const std::int64_t travel = ThumbTravel(volumeMin, volumeMax, thumbWidth);
    if (travel <= 0)
        return 0;
    const std::int64_t offset = std::clamp<std::int64_t>(left - volumeMin, 0, travel);
    return ClampVolume(offset * kVolumeMax / travel);
}

} // namespace playback

namespace {

// Mixer device 0, by id: MixerHandle stays 0 and nothing is opened.
mixer::HMIXEROBJ MixerObject(std::uint32_t handle)
{
    return reinterpret_cast<mixer::HMIXEROBJ>(static_cast<std::uintptr_t>(handle));
}

// The details record for one channel's unsigned value of a control.
mixer::MIXERCONTROLDETAILS ValueDetails(std::uint32_t controlId, mixer::MIXERCONTROLDETAILS_UNSIGNED& value)
{
    // The record points at the caller's value, which must outlive the mixer call. One channel
    // makes the control read and set as a single uniform value.
    mixer::MIXERCONTROLDETAILS details{};
    details.cbStruct = sizeof details;
    details.dwControlID = controlId;
    details.cChannels = 1;
    details.cMultipleItems = 0;
    details.cbDetails = sizeof value;
    details.paDetails = &value;
    return details;
}

} // namespace

// Finds the speakers destination line, then its volume control, and stores that control's bounds
// and id. Returns 1 on success. It returns 0 when the drive is not ready, when a query fails or
// when an Exception is thrown, and then the stored values keep their old contents.
int TPlayControl::InitMasterVolumeControl()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return 0;
        mixer::MIXERLINEA line{};
        line.cbStruct = sizeof line;
        line.dwComponentType = mixer::MIXERLINE_COMPONENTTYPE_DST_SPEAKERS;
        if (mixer::mixerGetLineInfoA(MixerObject(MixerHandle), &line,
                                     mixer::MIXER_OBJECTF_MIXER | mixer::MIXER_GETLINEINFOF_COMPONENTTYPE) !=
            mixer::MMSYSERR_NOERROR)
            return 0;

        mixer::MIXERCONTROLA control{};
        mixer::MIXERLINECONTROLSA controls{};
        controls.cbStruct = sizeof controls;
        controls.dwLineID = line.dwLineID;
        controls.dwControlType = mixer::MIXERCONTROL_CONTROLTYPE_VOLUME;
        controls.cControls = 1;
        controls.cbmxctrl = sizeof control;
        controls.pamxctrl = &control;
        if (mixer::mixerGetLineControlsA(MixerObject(MixerHandle), &controls,
                                         mixer::MIXER_OBJECTF_MIXER | mixer::MIXER_GETLINECONTROLSF_ONEBYTYPE) !=
            mixer::MMSYSERR_NOERROR)
            return 0;

        VolumeMinimum = control.Bounds.dwMinimum;
        VolumeMaximum = control.Bounds.dwMaximum;
        VolumeControlId = control.dwControlID;
        return 1;
    } catch (Exception& e) {
        LogException(u"TPlayControl::InitMasterVolumeControl", e);
        return 0;
    }
}

// Returns true without touching the mixer when the drive is not ready. CachedVolume changes only
// after the mixer accepts the value, so a failed set keeps the last good volume.
bool TPlayControl::SetVolume(std::int32_t volume)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return true;
        volume = ClampVolume(volume);
        if (!InitMasterVolumeControl())
            return false;
        mixer::MIXERCONTROLDETAILS_UNSIGNED value{};
        value.dwValue = VolumeToMixerValue(volume, VolumeMinimum, VolumeMaximum);
        mixer::MIXERCONTROLDETAILS details = ValueDetails(VolumeControlId, value);
        if (mixer::mixerSetControlDetails(MixerObject(MixerHandle), &details,
                                          mixer::MIXER_OBJECTF_MIXER | mixer::MIXER_SETCONTROLDETAILSF_VALUE) !=
            mixer::MMSYSERR_NOERROR)
            return false;
        CachedVolume = volume;
        return true;
    } catch (Exception& e) {
        LogException(u"TPlayControl::SetVolume", e);
        return false;
    }
}

// Writes volume and returns 1 only when the mixer read succeeds; otherwise the caller's variable
// is unchanged.
int TPlayControl::IGetMasterVolume(std::int32_t& volume)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return 0;
        if (!InitMasterVolumeControl())
            return 0;
        mixer::MIXERCONTROLDETAILS_UNSIGNED value{};
        mixer::MIXERCONTROLDETAILS details = ValueDetails(VolumeControlId, value);
        if (mixer::mixerGetControlDetailsA(MixerObject(MixerHandle), &details,
                                           mixer::MIXER_OBJECTF_MIXER | mixer::MIXER_GETCONTROLDETAILSF_VALUE) !=
            mixer::MMSYSERR_NOERROR)
            return 0;
        volume = VolumeFromMixerValue(value.dwValue, VolumeMinimum, VolumeMaximum);
        return 1;
    } catch (Exception& e) {
        LogException(u"TPlayControl::IGetMasterVolume", e);
        return 0;
    }
}

// A failed mixer read returns the last cached volume. A drive that is not ready, or an Exception,
// gives 0.
std::int32_t TPlayControl::GetVolume()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return 0;
        std::int32_t volume = 0;
        if (IGetMasterVolume(volume) == 1) {
            CachedVolume = volume;
            return volume;
        }
        return CachedVolume;
    } catch (Exception& e) {
        LogException(u"TPlayControl::GetVolume", e);
        return 0;
    }
}
