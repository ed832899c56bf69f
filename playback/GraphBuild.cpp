// Building the filter graph at start-up, the decoder test, and the graph
// helpers the loading uses (renderer set-up, pins by name, direct links).
#include "playback/VideoView.h"

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "codec/FfdshowInstall.h"
#include "platform/media/ClassFactory.h"
#include "platform/media/media.h"
#include "platform/media/FilterClasses.h"
#include "platform/media/MediaType.h"
#include "platform/win/Com.h"

using media::ComPtr;
using media::HRESULT;

namespace {

const char16_t* const kInitFailed = u"ビューワ初期化に失敗しました。";

// Appends the bracketed error number to the common initialisation message. For example, number
// "1001" gives the message followed by 【ｴﾗｰ番号：1001】.
UnicodeString StartupMessage(const char16_t* number)
{
    return UnicodeString(kInitFailed) + u"【ｴﾗｰ番号：" + number + u"】";
}

// Shows a start-up message (box and error line) and asks the application to end.
void EndStartup(const UnicodeString& text)
{
    // Terminate is skipped when no Application object exists. Callers still return straight after
    // this, so IninGraph stops building in every case.
    LogMessage(text, 3);
    if (Application != nullptr)
        Application->Terminate();
}

// Creates an in-process COM object and requests T's own interface id, so the out-pointer's type
// and the requested interface always match.
template <class T>
HRESULT Create(const media::CLSID& clsid, T** out)
{
    return media::CoCreateInstance(clsid, nullptr, media::CLSCTX_INPROC_SERVER, T::iid, reinterpret_cast<void**>(out));
}

// The graph is needed from here on: without one the build cannot go on.
media::IGraphBuilder* Require(media::IGraphBuilder* graph, const char16_t* step)
{
    // Throwing sends IninGraph to its catch block, which frees the graph and ends the application.
    // The step text names the call that needed the graph.
    if (graph == nullptr)
        throw Exception(u"no filter graph (%s)", UnicodeString(step));
    return graph;
}

// Fills a TPlayControl field with interface T obtained from the graph, using T::iid.
template <class T>
void Query(media::IGraphBuilder* graph, T** out)
{
    // A failed query leaves the field null; the operations treat that as absent.
    graph->QueryInterface(T::iid, reinterpret_cast<void**>(out));
}

// Two interface pointers can differ yet belong to one COM object, so each side is compared by the
// IUnknown it returns. A null on either side counts as different.
bool SameObject(media::IUnknown* a, media::IUnknown* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    ComPtr<media::IUnknown> ia, ib;
    if (media::FAILED(a->QueryInterface(media::IID_IUnknown, ia.PutVoid())) ||
        media::FAILED(b->QueryInterface(media::IID_IUnknown, ib.PutVoid())))
        return false;
    return ia.Get() == ib.Get();
}

// Returns the pin's name for log messages, or an empty string for a null pin or a failed query.
UnicodeString PinName(media::IPin* pin)
{
    media::PIN_INFO info{};
    if (pin == nullptr || media::FAILED(pin->QueryPinInfo(&info)))
        return UnicodeString();
    // QueryPinInfo adds a reference to the owning filter. Only the name is wanted here, so that
    // reference is released at once.
    if (info.pFilter != nullptr)
        info.pFilter->Release();
    // Forces a terminator into the array's last slot so the UnicodeString constructor cannot read
    // past achName.
    info.achName[media::MAX_PIN_NAME - 1] = 0;
    return UnicodeString(info.achName);
}

UnicodeString GuidText(const media::GUID& guid) { return UnicodeString(media::GuidToString(guid).c_str()); }

// The debug dump of the types a pin offers after a failed connection.
void DumpMediaTypes(media::IPin* pin, const char16_t* side)
{
    // Logs each media type the pin offers, numbered from 1, as three debug lines: major type,
    // subtype and format type.
    ComPtr<media::IEnumMediaTypes> types;
    if (pin == nullptr || media::FAILED(pin->EnumMediaTypes(types.Put())) || !types)
        return;
    int number = 0;
    media::AM_MEDIA_TYPE* mt = nullptr;
    while (types->Next(1, &mt, nullptr) == media::S_OK && mt != nullptr) {
        ++number;
        const UnicodeString head = UnicodeString(u"TEST：") + side + u" pin type [" + UnicodeString(number) + u"] ";
        LogDebug(head + u"major[" + GuidText(mt->majortype) + u"][Dummy]");
        LogDebug(head + u"sub[" + GuidText(mt->subtype) + u"][Dummy]");
        LogDebug(head + u"format[" + GuidText(mt->formattype) + u"][Dummy]");
        // Each type returned by Next belongs to the caller. DeleteMediaType frees it, and mt is
        // reset so the loop condition tests only the next result.
        media::DeleteMediaType(mt);
        mt = nullptr;
    }
}

} // namespace

// The test file sits in the FFDShow folder under ProgramFolder. TestPinConnect loads it to check
// the decoder link, and PrepareDummyMedia loads it as a placeholder.
UnicodeString TPlayControl::DummyFilePath() { return ProgramFolder + u"\\FFDShow\\" + u"DummyFile.ASF"; }

// Builds the graph in a fixed order: admin check and registration, COM and the graph, decoders,
// the sound renderer, three fixed filters, the windowless VMR, the control interfaces, then a
// trial connection. A fatal step calls EndStartup and returns, so later filters are never created.
// A missing video decoder or a failed trial first frees the graph and tries RestartProgram.
void TPlayControl::IninGraph()
{
    LogDebug(u"-----------------TPlayControl::IninGraph START----------");
    try {
        // Without administrator rights nothing else is tried. This message carries error number
        // 0001 inline rather than going through StartupMessage.
        if (!win::IsUserAnAdmin()) {
            EndStartup(UnicodeString(kInitFailed) +
                       u"\nWindows管理者権限のあるユーザーで実行して下さい。【ｴﾗｰ番号：0001】");
            return;
        }
        if (!FFDShowRegister(false)) {
            EndStartup(StartupMessage(u"1001"));
            return;
        }
        // "Already initialised" (S_FALSE) is success: FFDShowRegister started COM first.
        if (media::FAILED(win::CoInitialize(nullptr)))
            LogMessage(u"DirctShowがインストールされていない可能性があります。【ｴﾗｰ番号：0004】", 3);

        // A failed graph creation is only logged. With Graph null, AddFilterFromFriendlyName below
        // only checks registration, and the first Require call then throws into the catch block.
        if (media::FAILED(Create(media::CLSID_FilterGraph, &Graph)))
            LogMessage(u"DirctShowがインストールされていない可能性があります。【ｴﾗｰ番号：0005】", 3);
        LogDebug(u"1) DirectX Initialize --> Executed");

        {
            // This throwaway VMR9 only proves the renderer can be created and is released when the
            // block ends. The renderer used for playback is made later by InitializeWindowlessVMR.
            ComPtr<media::IBaseFilter> probe;
            if (media::FAILED(Create(media::CLSID_VideoMixingRenderer9, probe.Put()))) {
                EndStartup(u"Dirct3Dがサポートされていません。【ｴﾗｰ番号：0006】");
                return;
            }
        }

        // The video decoder is required. Without it the graph is freed and a restart is tried;
        // only when RestartProgram returns false does start-up end with 1003.
        if (!AddFilterFromFriendlyName(Graph, &VideoDecoder, u"ffdshow Video Decoder")) {
            LogError(u"2) ffdshow Video Decoder Initialize --> ERROR");
            FreeGraph();
            if (RestartProgram())
                return;
            EndStartup(StartupMessage(u"1003"));
            return;
        }
        LogDebug(u"2) ffdshow Video Decoder Initialize --> Executed");

        // The audio decoder is optional: a failure is only logged. RenderOutputPins also only logs
        // audio links that fail.
        if (!AddFilterFromFriendlyName(Graph, &AudioDecoder, u"ffdshow Audio Decoder"))
            LogError(u"ffdshow Audio Decoder Initialize Error");
        LogDebug(u"3) ffdshow AudioDecoder Initialize --> Executed");

        // Sound renderer failures are only logged as well. Require still throws if no graph exists
        // at this point.
        if (media::FAILED(Create(media::CLSID_DSoundRender, &SoundRenderer)))
            LogError(u"DirectSound Initialize Error");
        if (media::FAILED(Require(Graph, u"AddFilter DirectSound Audio Renderer")
                              ->AddFilter(SoundRenderer, u"DirectSound Audio Renderer")))
            LogError(u"DirectSound Initialize Error (AddFilter)");
        LogDebug(u"4) DirectSoundRenderer Initialize --> Executed");

        // Each fixed filter carries its CLSID, the TPlayControl field it is created into, its
        // graph name, the error numbers for creation and AddFilter failure, and its progress line.
        struct FixedFilter {
            const media::CLSID& clsid;
            media::IBaseFilter** field;
            const char16_t* name;
            const char16_t* createError;
            const char16_t* addError;
            const char16_t* done;
        };
        const FixedFilter fixed[] = {
            {media::CLSID_InfTee, &PinTee, u"Infinite Pin Tee Filter", u"1005", u"1006",
             u"5) InfTee Initialize --> Executed"},
            {media::CLSID_AVIDec, &AviDecompressor, u"AVI Decompressor", u"1007", u"1008",
             u"6) AVI-Decompresser Initialize --> Executed"},
            {media::CLSID_Colour, &ColourConverter, u"Colour space convertor", u"1009", u"1010",
             u"7) Colour Initialize --> Executed"},
        };
        // Filters are created and added in table order, and the first failure ends start-up with
        // that filter's own number. For example, if AddFilter fails for the AVI Decompressor,
        // start-up reports 1008 and the colour converter is never created.
        for (const FixedFilter& f : fixed) {
            if (media::FAILED(Create(f.clsid, f.field))) {
                EndStartup(StartupMessage(f.createError));
                return;
            }
            if (media::FAILED(Require(Graph, f.name)->AddFilter(*f.field, f.name))) {
                EndStartup(StartupMessage(f.addError));
                return;
            }
            LogDebug(f.done);
        }

        // Panel9's window is where the windowless renderer draws. A failure here ends start-up
        // with 1011.
        if (media::FAILED(InitializeWindowlessVMR(Graph, &VmrFilter, &WindowlessControl, Panel9->Handle()))) {
            EndStartup(StartupMessage(u"1011"));
            return;
        }
        LogDebug(u"8) VMR9 Initialize --> Executed");

        media::IGraphBuilder* graph = Require(Graph, u"QueryInterface");
        Query(graph, &MediaControl);
        Query(graph, &MediaSeeking);
        Query(graph, &BasicVideo);
        Query(graph, &BasicAudio);
        Query(graph, &MediaEvent);
        Query(graph, &MediaPosition);

        // Graph events are posted to this form as WM_GRAPH_NOTIFY. Without IMediaEventEx the
        // result is treated as E_NOINTERFACE, so start-up still ends with 1012.
        HRESULT notify = MediaEvent != nullptr
            ? MediaEvent->SetNotifyWindow(reinterpret_cast<media::OAHWND>(Handle()),
                                          static_cast<media::LONG>(WM_GRAPH_NOTIFY), 0)
            : media::E_NOINTERFACE;
        if (media::FAILED(notify)) {
            EndStartup(StartupMessage(u"1012"));
            return;
        }
        LogDebug(u"9) IMediaEventEx Initialize --> Executed");

        // DirectShow volume is in hundredths of a decibel, from -10000 (silent) to 0. So 0 here is
        // full volume.
        if (BasicAudio != nullptr)
            BasicAudio->put_Volume(0);

        // The trial connection is the last check. Failing it frees the graph and restarts, as a
        // missing video decoder does. Only a build that gets past it calls ResetRestartCount.
        if (!TestPinConnect()) {
            LogError(u"10) TestPinConnect --> ERROR");
            FreeGraph();
            if (RestartProgram())
                return;
            EndStartup(StartupMessage(u"1013"));
            return;
        }
        ResetRestartCount();
        LogDebug(u"-----------------TPlayControl::IninGraph END----------");
    } catch (Exception& e) {
        // Any Exception, including one from Require, frees whatever was built, reports 0008 with
        // the exception text, and ends the application.
        FreeGraph();
        LogMessage(UnicodeString(u"アプリ初期化に失敗しました。プログラムを終了します【ｴﾗｰ番号：0008】。ERROR: ") +
                       e.Message,
                   3);
        LogDebug(u"-----------------TPlayControl::IninGraph END----------");
        if (Application != nullptr)
            Application->Terminate();
    }
}

// Loads the dummy file and links its Raw Video 0 pin to the video decoder's In pin, then removes
// the source again. The result is whether that link succeeded.
bool TPlayControl::TestPinConnect()
{
    try {
        if (MediaControl == nullptr || Graph == nullptr)
            return false;
        // The HRESULT is not checked here. If the load leaves SourceFilter null,
        // ConnectFiltersByName rejects it with E_POINTER.
        Graph->AddSourceFilter(DummyFilePath().c_str(), u"ASF Reader", &SourceFilter);
        HRESULT hr = ConnectFiltersByName(Graph, SourceFilter, u"Raw Video 0", VideoDecoder, u"In", nullptr);
        // The source is removed whatever the result. SourceFilter is cleared before Release so the
        // field never points at a released filter.
        if (SourceFilter != nullptr) {
            Graph->RemoveFilter(SourceFilter);
            media::IBaseFilter* source = SourceFilter;
            SourceFilter = nullptr;
            source->Release();
        }
        return media::SUCCEEDED(hr);
    } catch (Exception& e) {
        LogException(u"TPlayControl::TestPinConnect", e);
        return false;
    }
}

// Adds a new VMR9 to the graph in windowless mode, clipped to clippingWindow, with black borders
// and letterboxing. The three pointer arguments are checked first and return E_POINTER if null.
// Most failed steps log their own debug code and return that step's HRESULT. On success, renderer
// and control each receive a reference the caller owns.
HRESULT TPlayControl::InitializeWindowlessVMR(media::IGraphBuilder* graph, media::IBaseFilter** renderer,
                                              media::IVMRWindowlessControl9** control, win::HWND clippingWindow)
{
    try {
        if (graph == nullptr) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:00");
            return media::E_POINTER;
        }
        if (renderer == nullptr) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:01");
            return media::E_POINTER;
        }
        if (control == nullptr) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:02");
            return media::E_POINTER;
        }
        *renderer = nullptr;
        ComPtr<media::IBaseFilter> vmr;
        // Held in a holder so the renderer is released on every early return, unless Detach has
        // handed it out.
        HRESULT hr = Create(media::CLSID_VideoMixingRenderer9, vmr.Put());
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:09");
            return hr;
        }
        hr = graph->AddFilter(vmr.Get(), u"Video Mixing Renderer 9");
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:03");
            return hr;
        }
        ComPtr<media::IVMRFilterConfig9> config;
        hr = vmr->QueryInterface(media::IID_IVMRFilterConfig9, config.PutVoid());
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:04");
            return hr;
        }
        // Windowless mode is set before IVMRWindowlessControl9 is requested below.
        hr = config->SetRenderingMode(media::VMR9Mode_Windowless);
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:05");
            return hr;
        }
        *control = nullptr;
        ComPtr<media::IVMRWindowlessControl9> windowless;
        hr = vmr->QueryInterface(media::IID_IVMRWindowlessControl9, windowless.PutVoid());
        // If the windowless interface is missing, the renderer already added to the graph is still
        // handed out in renderer, while control stays null.
        if (media::FAILED(hr)) {
            *renderer = vmr.Detach();
            return hr;
        }
        hr = windowless->SetVideoClippingWindow(clippingWindow);
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:06");
            return hr;
        }
        // 0 is black as a COLORREF.
        hr = windowless->SetBorderColor(0);
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:07");
            return hr;
        }
        hr = windowless->SetAspectRatioMode(media::VMR9ARMode_LetterBox);
        if (media::FAILED(hr)) {
            LogDebug(u"InitializeWindowlessVMR ErrorCode:08");
            return hr;
        }
        *renderer = vmr.Detach();
        *control = windowless.Detach();
        return media::S_OK;
    } catch (Exception& e) {
        LogException(u"TPlayControl::InitializeWindowlessVMR", e);
        return media::E_FAIL;
    }
}

// Hands out, with a caller-owned reference, the first pin of the given direction whose name equals
// pinName exactly. Once pin is known to be non-null, *pin is nulled, so any later failure leaves
// it null. E_FAIL means no pin matched.
HRESULT TPlayControl::GetPinByName(media::IBaseFilter* filter, const UnicodeString& pinName,
                                   media::PIN_DIRECTION direction, media::IPin** pin)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return media::E_FAIL;
        if (pin == nullptr)
            return media::E_POINTER;
        *pin = nullptr;
        if (filter == nullptr)
            return media::E_POINTER;
        ComPtr<media::IEnumPins> pins;
        HRESULT hr = filter->EnumPins(pins.Put());
        if (media::FAILED(hr))
            return hr;
        if (!pins)
            return media::E_FAIL;
        ComPtr<media::IPin> candidate;
        while (pins->Next(1, candidate.Put(), nullptr) == media::S_OK && candidate) {
            media::PIN_DIRECTION dir{};
            // A pin whose direction cannot be read is skipped, like a pin of the other direction.
            if (media::FAILED(candidate->QueryDirection(&dir)) || dir != direction)
                continue;
            media::PIN_INFO info{};
            hr = candidate->QueryPinInfo(&info);
            if (media::FAILED(hr))
                return hr;
            // Attach takes over the reference QueryPinInfo added to the owning filter, so it is
            // released on every return path.
            ComPtr<media::IBaseFilter> owner = ComPtr<media::IBaseFilter>::Attach(info.pFilter);
            media::FILTER_INFO filterInfo{};
            hr = owner ? owner->QueryFilterInfo(&filterInfo) : media::E_POINTER;
            // QueryFilterInfo adds a reference to the graph, which is dropped at once. Only the
            // query's success is used here.
            if (media::SUCCEEDED(hr) && filterInfo.pGraph != nullptr)
                filterInfo.pGraph->Release();
            if (media::FAILED(hr))
                return hr;
            // As in PinName, the name is terminated in its last slot before it is compared.
            info.achName[media::MAX_PIN_NAME - 1] = 0;
            if (UnicodeString(info.achName) == pinName) {
                *pin = candidate.Detach();
                return media::S_OK;
            }
        }
        return media::E_FAIL;
    } catch (Exception& e) {
        LogException(u"TPlayControl::GetPinByName", e);
        return media::E_FAIL;
    }
}

// Links output pin outputPinName of source to input pin inputPinName of target with ConnectDirect.
// If the two pins are already joined to each other, it returns S_OK at once. Otherwise it breaks
// any existing connection on either pin first. A failed link is logged with both pin names and
// each side's offered types.
HRESULT TPlayControl::ConnectFiltersByName(media::IGraphBuilder* graph, media::IBaseFilter* source,
                                           const UnicodeString& outputPinName, media::IBaseFilter* target,
                                           const UnicodeString& inputPinName, const media::AM_MEDIA_TYPE* mediaType)
{
    if (!IsDriveReady(ProgramDrive))
        return media::E_FAIL;
    if (graph == nullptr || source == nullptr || target == nullptr) {
        LogError(u"ConnectFiltersByName ErrorCode：00");
        return media::E_POINTER;
    }
    ComPtr<media::IPin> out, in;
    HRESULT hr = GetPinByName(source, outputPinName, media::PINDIR_OUTPUT, out.Put());
    if (media::FAILED(hr)) {
        LogError(u"ConnectFiltersByName ErrorCode：01");
        return hr;
    }
    hr = GetPinByName(target, inputPinName, media::PINDIR_INPUT, in.Put());
    if (media::FAILED(hr)) {
        LogError(u"ConnectFiltersByName ErrorCode：02");
        return hr;
    }

    ComPtr<media::IPin> outPeer, inPeer;
    // ConnectedTo fails on an unconnected pin. The holder is reset then, so no stale peer reaches
    // the checks below.
    if (media::FAILED(out->ConnectedTo(outPeer.Put())))
        outPeer.Reset();
    if (media::FAILED(in->ConnectedTo(inPeer.Put())))
        inPeer.Reset();

    // Done only when the two are connected to each other.
    if (outPeer && SameObject(outPeer.Get(), in.Get()))
        return media::S_OK;

    // Free each pin that is connected elsewhere, and its former peer, so that
    // no pin is left believing in a connection that is gone.
    if (inPeer) {
        // Disconnect acts on one pin only, so both ends of the old link are disconnected
        // separately. A failure on the pin itself is logged, but the new link is still attempted.
        if (media::FAILED(graph->Disconnect(in.Get()))) {
            LogError(UnicodeString(u"ConnectFiltersByName ErrorCode：03。[") + inputPinName + u"] disconnect failure.");
        }
        graph->Disconnect(inPeer.Get());
    }
    if (outPeer) {
        if (media::FAILED(graph->Disconnect(out.Get()))) {
            LogError(UnicodeString(u"ConnectFiltersByName ErrorCode：04。 [") + outputPinName +
                     u"] disconnect failure.");
        }
        graph->Disconnect(outPeer.Get());
    }

    // ConnectDirect joins exactly these two pins and inserts no filters. With a null mediaType,
    // the pins negotiate the type themselves.
    hr = graph->ConnectDirect(out.Get(), in.Get(), mediaType);
    if (media::SUCCEEDED(hr))
        return hr;

    LogError(UnicodeString(u"ConnectFiltersByName ErrorCode：05。[") + PinName(out.Get()) + u"] and [" +
             PinName(in.Get()) + u"] connect failure.");
    DumpMediaTypes(out.Get(), u"Output");
    DumpMediaTypes(in.Get(), u"Input");
    return hr;
}
