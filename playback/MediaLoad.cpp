// Putting one file at a time into the graph, the fixed filter chain, and the
// graph's run state with the play-state message to the main window.
#include "playback/VideoView.h"

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "platform/win/Files.h"
#include "tracks/GPSData.h"

#include <cstdio>
#include <cstdlib>

using media::HRESULT;

// Playback state: 0 means stopped, 1 paused and 2 running. StopMedia, PauseMedia and RunMedia set
// these values in turn.
std::int32_t PlayState = 0;
// Length of the loaded file as IMediaSeeking reports it. It is 0 for the dummy file or when the
// duration could not be read.
std::int64_t MediaDuration = 0;

namespace {

// One link of the chain: which filter's pin to which, and the log text when
// it cannot be made.
struct ChainLink {
    // A pointer to a TPlayControl filter field, so the constant table reads each field's current
    // filter when a link is made.
    media::IBaseFilter* TPlayControl::*from; // null: the source
    const char16_t* output;
    media::IBaseFilter* TPlayControl::*to;
    const char16_t* input;
    const char16_t* failure;
};

// The video path in link order: source, video decoder, the tee's first output, AVI decompressor,
// colour converter, then the VMR's first input. Pin names must match exactly, because GetPinByName
// compares them as they are.
const ChainLink kVideoChain[] = {
    {nullptr, u"Raw Video 0", &TPlayControl::VideoDecoder, u"In", u"ASF to Codec ConnectError [main]"},
    {&TPlayControl::VideoDecoder, u"Out", &TPlayControl::PinTee, u"Input", u"FFDSHOW to INFTEE ConnectError[main]"},
    {&TPlayControl::PinTee, u"Output1", &TPlayControl::AviDecompressor, u"XForm In",
     u"INFTEE to AVICOMP ConnectError[main]"},
    {&TPlayControl::AviDecompressor, u"XForm Out", &TPlayControl::ColourConverter, u"Input",
     u"AVICOMP to COLORCNV ConnectError[main]"},
    {&TPlayControl::ColourConverter, u"XForm Out", &TPlayControl::VmrFilter, u"VMR Input0",
     u"COLORCNV to VMR ConnectError [main]"},
};

// The audio path runs from the source's Raw Audio 1 pin through the audio decoder to the sound
// renderer.
const ChainLink kAudioChain[] = {
    {nullptr, u"Raw Audio 1", &TPlayControl::AudioDecoder, u"In", u"ASF to AudioDecoder ConnectError [main]"},
    {&TPlayControl::AudioDecoder, u"Out", &TPlayControl::SoundRenderer, u"Audio Input pin (rendered)",
     u"AudioDecoder to Render ConnectError [main]"},
};

} // namespace

// Stops the graph first, then removes and releases the current source. SourceFilter is null
// afterwards, so a call with no source loaded only stops the graph.
void TPlayControl::DropSource()
{
    if (MediaControl != nullptr)
        MediaControl->Stop();
    if (SourceFilter != nullptr) {
        if (Graph != nullptr)
            Graph->RemoveFilter(SourceFilter);
        media::IBaseFilter* source = SourceFilter;
        SourceFilter = nullptr;
        source->Release();
    }
}

// Sets an absolute current position and leaves the stop position as it is. A drive that is not
// ready, or no IMediaSeeking, gives S_OK without seeking.
HRESULT TPlayControl::SeekTo(std::int64_t position)
{
    if (!IsDriveReady(ProgramDrive) || MediaSeeking == nullptr)
        return media::S_OK;
    media::LONGLONG current = position;
    return MediaSeeking->SetPositions(&current, media::AM_SEEKING_AbsolutePositioning, nullptr,
                                      media::AM_SEEKING_NoPositioning);
}

// Replaces the current source with path and builds the chain behind it. A missing file drops the
// old source and returns PLAY_E_FILE_MISSING. A file the reader cannot load gives PLAY_E_NO_SOURCE
// with Rendered 0. Rendered becomes 1 whatever RenderOutputPins returns, and its HRESULT is passed
// back.
HRESULT TPlayControl::RenderWMFile(const UnicodeString& path)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return media::E_FAIL;
        if (!win::FileExists(path)) {
            DropSource();
            return PLAY_E_FILE_MISSING;
        }
        if (MediaControl == nullptr || Graph == nullptr)
            return media::S_OK;
        DropSource();
        Graph->AddSourceFilter(path.c_str(), u"ASF Reader", &SourceFilter);
        if (SourceFilter == nullptr) {
            Rendered = 0;
            return PLAY_E_NO_SOURCE;
        }
        HRESULT hr = RenderOutputPins(Graph, SourceFilter);
        Rendered = 1;
        // FrameTime goes back to DefaultFrameTime for each new file. PrepareMedia uses it to step
        // one frame back from the end.
        FrameTime = DefaultFrameTime;
        return hr;
    } catch (Exception& e) {
        // On an exception, the source added so far is taken out again so the graph does not keep a
        // partly built file.
        if (SourceFilter != nullptr) {
            if (Graph != nullptr)
                Graph->RemoveFilter(SourceFilter);
            media::IBaseFilter* source = SourceFilter;
            SourceFilter = nullptr;
            source->Release();
        }
        Rendered = 0;
        LogException(u"TPlayControl::RenderWMFile", e);
        return media::E_FAIL;
    }
}

// Links the video chain first and stops at its first failed link, returning that HRESULT. The
// audio chain is tried only when a sound renderer exists, and its failures are logged without
// failing the call.
HRESULT TPlayControl::RenderOutputPins(media::IGraphBuilder* graph, media::IBaseFilter* source)
{
    if (!IsDriveReady(ProgramDrive))
        return media::E_FAIL;
    auto connect = [&](const ChainLink& link) {
        // A null from member means the link starts at the source passed in.
        media::IBaseFilter* from = link.from ? this->*link.from : source;
        return ConnectFiltersByName(graph, from, link.output, this->*link.to, link.input, nullptr);
    };
    for (const ChainLink& link : kVideoChain) {
        HRESULT hr = connect(link);
        if (media::FAILED(hr)) {
            LogError(UnicodeString(u"TPlayControl::RenderOutputPins ERROR:") + link.failure);
            return hr;
        }
    }
    if (SoundRenderer == nullptr)
        return media::S_OK;
    // A recording without a working sound path still plays its video.
    for (const ChainLink& link : kAudioChain)
        if (media::FAILED(connect(link)))
            LogError(link.failure);
    return media::S_OK;
}

// Like RenderWMFile but with no existence check. Rendered is set to 0 here and never raised.
HRESULT TPlayControl::RenderDummyFile(const UnicodeString& path)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return media::E_FAIL;
        Rendered = 0;
        if (MediaControl == nullptr || Graph == nullptr)
            return media::S_OK;
        DropSource();
        Graph->AddSourceFilter(path.c_str(), u"ASF Reader", &SourceFilter);
        return RenderOutputPins(Graph, SourceFilter);
    } catch (Exception& e) {
        if (SourceFilter != nullptr) {
            if (Graph != nullptr)
                Graph->RemoveFilter(SourceFilter);
            media::IBaseFilter* source = SourceFilter;
            SourceFilter = nullptr;
            source->Release();
        }
        LogException(u"TPlayControl::RenderDummyFile", e);
        return media::E_FAIL;
    }
}

// Loads the dummy file, seeks to 0 and leaves the graph stopped once it is ready. LoadedPath is
// cleared first, so TracksBelongToLoad is false for it.
HRESULT TPlayControl::PrepareDummyMedia()
{
    try {
        const UnicodeString path = DummyFilePath();
        LoadedPath = UnicodeString();
        if (!IsDriveReady(ProgramDrive) || MediaControl == nullptr)
            return media::S_OK;
        HRESULT hr = RenderDummyFile(path);
        if (media::FAILED(hr))
            return hr;
        MediaDuration = 0;
        hr = SeekTo(0);
        MediaControl->StopWhenReady();
        return hr;
    } catch (Exception& e) {
        LogException(u"TPlayControl::PrepareDummyMedia", e);
        return media::E_FAIL;
    }
}

// Loads path and sets LoadedPath only after every step has run, so a failed load leaves
// TracksBelongToLoad false.
HRESULT TPlayControl::PrepareMedia(const UnicodeString& path)
{
    try {
        LoadedPath = UnicodeString();
        if (!IsDriveReady(ProgramDrive) || MediaControl == nullptr)
            return media::S_OK;
        HRESULT hr = RenderWMFile(path);
        if (media::FAILED(hr))
            return hr;
        FileOpened = 1;
        MediaDuration = 0;
        media::LONGLONG duration = 0;
        if (MediaSeeking != nullptr && media::SUCCEEDED(MediaSeeking->GetDuration(&duration)))
            MediaDuration = duration;
        MediaControl->StopWhenReady();
        std::int64_t target = 0;
        if (StartAtEnd) {
            // With StartAtEnd the target is one frame before the end. For example, a duration of
            // 1000 and FrameTime 40 give 960, while a duration of 20 would give -20, which is
            // clamped to 0.
            target = MediaDuration - static_cast<std::int64_t>(FrameTime);
            if (target < 0)
                target = 0;
        }
        hr = SeekTo(target);
        // Called again after the seek so the graph ends up stopped at the new position.
        MediaControl->StopWhenReady();
        LoadedPath = path;
        // For tools/starttime, which times the start up to the first
        // recording of the card cued (the list's first row, after the scan).
        static bool marked = false;
        // The marker is written at most once per process, and only when the environment variable
        // is set.
        if (!marked && std::getenv("VELMORASTINE_CUE_MARK") != nullptr) {
            marked = true;
            std::fputs("velmorastine: cued\n", stderr);
        }
        return hr;
    } catch (Exception& e) {
        LogException(u"TPlayControl::PrepareMedia", e);
        return media::E_FAIL;
    }
}

// True only when GInfo's file is the one loaded last. LoadedPath is empty during a load, after a
// failed one and for the dummy file, so it never matches then.
bool TPlayControl::TracksBelongToLoad() const
{
    return GInfo != nullptr && !LoadedPath.IsEmpty() && GInfo->FilePath == LoadedPath;
}

HRESULT TPlayControl::RunMedia()
{
    try {
        if (!IsDriveReady(ProgramDrive) || MediaControl == nullptr)
            return media::E_FAIL;
        // A real duration is known, so the graph is sought to its own current position before Run.
        if (MediaDuration > 0 && MediaSeeking != nullptr) {
            // Only a position the graph gave is sought again.
            media::LONGLONG position = 0;
            if (media::SUCCEEDED(MediaSeeking->GetCurrentPosition(&position)))
                SeekTo(position);
        }
        // A failed Run leaves PlayState as it was and posts nothing.
        HRESULT hr = MediaControl->Run();
        if (media::FAILED(hr)) {
            RetailOutput("TPlayControl::RunMedia Error (%08lx)!\r\n",
                         static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
            return hr;
        }
        PlayState = 2;
        PostPlayState(1);
        return hr;
    } catch (Exception& e) {
        LogException(u"TPlayControl::RunMedia", e);
        return media::E_FAIL;
    }
}

HRESULT TPlayControl::StopMedia()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return media::E_FAIL;
        // With nothing playing, it returns S_OK without touching the graph or posting a state.
        if (MediaControl == nullptr || PlayState == 0)
            return media::S_OK;
        HRESULT hr = MediaControl->Stop();
        if (media::FAILED(hr)) {
            RetailOutput("StopMedia Error (%08lx)!\r\n", static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
            return hr;
        }
        PlayState = 0;
        PostPlayState(0);
        return hr;
    } catch (Exception& e) {
        LogException(u"TPlayControl::StopMedia", e);
        return media::E_FAIL;
    }
}

HRESULT TPlayControl::PauseMedia()
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return media::E_FAIL;
        // The state is posted before the checks, so 0 is posted even when nothing is running.
        PostPlayState(0);
        if (MediaControl == nullptr || PlayState != 2)
            return media::S_OK;
        // Pause is called only from the running state, and a failure leaves PlayState at 2.
        HRESULT hr = MediaControl->Pause();
        if (media::SUCCEEDED(hr))
            PlayState = 1;
        else
            RetailOutput("PauseMedia Error (%08lx)!\r\n", static_cast<unsigned long>(static_cast<std::uint32_t>(hr)));
        return hr;
    } catch (Exception& e) {
        LogException(u"TPlayControl::PauseMedia", e);
        return media::E_FAIL;
    }
}
