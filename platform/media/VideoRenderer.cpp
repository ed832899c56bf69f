/*
 * Implements a video renderer filter whose pictures come from the frame source in force rather
 * than from samples. Present works out which frame the graph position shows. When a display shows
 * the clipping window, it queues that request and draws it scaled straight into the shown pixels;
 * otherwise it asks the source to prepare it and marks the native copy stale. Show, reached from
 * repaints, draws a queued request or redraws the current picture scaled, and skips drawing when
 * the display already holds the same Shown state. The native Frame is built lazily by EnsureNative
 * for GetCurrentImage and CurrentVideoFrame, alternating buffers between spare_ and frame_.
 */
#include "platform/media/VideoRenderer.h"

#include <cstring>

#include "platform/media/FilterGraph.h"
#include "platform/media/InterfaceNames.h"
#include "platform/media/TransformFilter.h"
#include "platform/media/VideoPresenter.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

namespace media::detail {

namespace {

bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

} // namespace

// The one input pin is made here, so input_ is set for the renderer's whole life.
VideoRenderer::VideoRenderer() : FilterBase(CLSID_VideoMixingRenderer9, u"Velmorastine media layer")
{
    input_ = &AddPin(u"VMR Input0", PINDIR_INPUT);
}

HRESULT VideoRenderer::Create(REFIID riid, void** object)
{
    return CreateFilter(u"VideoMixingRenderer9", riid, object,
                        [] { return static_cast<IBaseFilter*>(new VideoRenderer()); });
}

HRESULT VideoRenderer::QueryInterface(REFIID riid, void** object)
{
    if (object == nullptr)
        return E_POINTER;
    // A fault configured for this query answers before the base lookup.
    if (auto f = QueryInterfaceFault(riid, object))
        return *f;
    return FilterBase::QueryInterface(riid, object);
}

void* VideoRenderer::ExtraInterface(REFIID riid)
{
    if (riid == IID_IVMRFilterConfig9)
        return static_cast<IVMRFilterConfig9*>(&config_);
    // The windowless control is found only once the rendering mode is windowless.
    if (riid == IID_IVMRWindowlessControl9 && mode_ == VMR9Mode_Windowless)
        return static_cast<IVMRWindowlessControl9*>(&windowless_);
    return nullptr;
}

// Only the input pin accepts, and only one of four video subtypes at a size VideoSizeOk allows.
bool VideoRenderer::Accepts(const Pin& pin, const MediaTypeValue& type)
{
    if (&pin != input_)
        return false;
    bool subtypeOk = type.sub == MEDIASUBTYPE_RGB32 || type.sub == MEDIASUBTYPE_RGB24 ||
        type.sub == MEDIASUBTYPE_YUY2 || type.sub == MEDIASUBTYPE_YV12;
    return subtypeOk && VideoSizeOk(type);
}

void VideoRenderer::Disconnected(Pin&) {}

bool VideoRenderer::NativeVideoSize(LONG& width, LONG& height) const
{
    if (!input_->IsConnected())
        return false;
    const VIDEOINFOHEADER* v = input_->Type().Video();
    if (v == nullptr)
        return false;
    width = v->bmiHeader.biWidth;
    // A negative biHeight marks a top-down bitmap; the height is its magnitude either way.
    height = v->bmiHeader.biHeight < 0 ? -v->bmiHeader.biHeight : v->bmiHeader.biHeight;
    return true;
}

void VideoRenderer::Present(REFERENCE_TIME position)
{
    LONG w = 0;
    LONG h = 0;
    if (!NativeVideoSize(w, h))
        return;
    const SourceStream* stream = StreamReaching(*input_, 0);
    if (stream == nullptr)
        return;
    FrameSource& source = CurrentFrameSource();
    std::int64_t number = source.FrameNumber(*stream, position);
    // The position is kept even when the frame does not change, so State reports the latest one.
    framePosition_ = position;
    // The same frame number, recording path and size mean the picture already taken is still
    // right, so nothing is drawn.
    if (hasFrame_ && number == frameNumber_ && frameStream_.path == stream->path && pictureWidth_ == w &&
        pictureHeight_ == h)
        return;
    FrameRequest request{stream, position, number, static_cast<int>(w), static_cast<int>(h)};
    if (ShowsLive()) {
        // Drawn where it shows, at the size it shows (Show); a repaint
        // under way shows it itself.
        pending_ = request;
        pendingPath_ = stream->path;
        hasPending_ = true;
        // The display's own pixels are tried first. BeginPaint is used only when that fails and no
        // repaint is under way; during RepaintVideo, the Show that follows draws the queued
        // request.
        if (!repainting_ && !ShowPendingWhereShown(clip_)) {
            win::PAINTSTRUCT paint;
            if (HDC dc = win::BeginPaint(clip_, &paint)) {
                Show(clip_, dc);
                win::EndPaint(clip_, &paint);
            }
        }
        return;
    }
    // Shown nowhere yet: the picture is decoded now and converted when it
    // is asked for (EnsureNative), as after a draw where it shows.
    if (!source.Prepare(request))
        return;
    // Records the request as the current picture; the native Frame is made from it only when asked
    // for.
    Took(request);
    nativeStale_ = true;
}

bool VideoRenderer::DrawNative(const FrameRequest& request)
{
    if (!DrawIntoFrame(request))
        return false;
    Took(request);
    return true;
}

bool VideoRenderer::DrawIntoFrame(const FrameRequest& request)
{
    // The picture before last is drawn over (its buffer reused).
    Frame& picture = spare_;
    // framesDrawn_ counts attempts, counted before the source answers.
    ++framesDrawn_;
    if (!CurrentFrameSource().DrawFrame(request, picture))
        return false;
    if (picture.width != request.width || picture.height != request.height ||
        picture.pixels.size() != static_cast<std::size_t>(request.width) * static_cast<std::size_t>(request.height))
        return false; // a source that drew the wrong size is ignored
    // The new picture becomes frame_ and the old one moves to spare_ for the next draw. A failed
    // draw leaves frame_ as it was.
    std::swap(frame_, picture);
    nativeStale_ = false;
    return true;
}

bool VideoRenderer::CurrentRequest(FrameRequest& request) const
{
    // The stream the picture came from, kept: the picture stays until the
    // next cue even when its source has left the graph.
    if (!hasFrame_)
        return false;
    request = FrameRequest{&frameStream_, framePosition_, frameNumber_, static_cast<int>(pictureWidth_),
                           static_cast<int>(pictureHeight_)};
    return true;
}

void VideoRenderer::Took(const FrameRequest& request)
{
    hasFrame_ = true;
    // Skipped when the request already points at frameStream_, as CurrentRequest's requests do, so
    // nothing is copied onto itself.
    if (&frameStream_ != request.stream)
        frameStream_ = *request.stream;
    frameNumber_ = request.frameNumber;
    pictureWidth_ = request.width;
    pictureHeight_ = request.height;
    // The serial changes with every picture taken, so Shown comparisons see a new picture even
    // when the frame number repeats.
    ++frameSerial_;
}

bool VideoRenderer::PendingRequest(FrameRequest& request) const
{
    if (!hasPending_)
        return false;
    // The stream of the request may have gone with a change of the graph.
    const SourceStream* stream = StreamReaching(*input_, 0);
    // A queued request whose recording no longer reaches the pin, by path, is not drawn.
    if (stream == nullptr || stream->path != pendingPath_)
        return false;
    request = pending_;
    request.stream = stream;
    return true;
}

bool VideoRenderer::TakePending(FrameRequest& request)
{
    const bool pending = PendingRequest(request);
    // Cleared whether or not the request was still valid, so a stale request is never retried.
    hasPending_ = false;
    return pending;
}

bool VideoRenderer::EnsureNative()
{
    FrameRequest request;
    // A queued request is drawn into the native frame first; if that fails, the picture taken
    // before stays.
    if (TakePending(request))
        DrawNative(request);
    if (!nativeStale_)
        return true;
    // The picture was drawn only where it shows: the decoder still holds
    // it, so this converts and does not decode again.
    FrameRequest current;
    return CurrentRequest(current) && DrawIntoFrame(current);
}

const Frame& VideoRenderer::Picture()
{
    EnsureNative();
    return frame_;
}

bool VideoRenderer::ShowsLive() const
{
    return mode_ == VMR9Mode_Windowless && clip_ != nullptr && CurrentVideoPresenter().ShowsFramesAsTheyCome();
}

REFERENCE_TIME VideoRenderer::FrameTick() const
{
    LONG w = 0;
    LONG h = 0;
    if (!ShowsLive() || !NativeVideoSize(w, h))
        return 0;
    const SourceStream* stream = StreamReaching(*input_, 0);
    if (stream == nullptr)
        return 0;
    // Zero means no ticking: only a live display with a connected stream asks for ticks at the
    // frame rate.
    return stream->stream.avgTimePerFrame > 0 ? stream->stream.avgTimePerFrame : kDefaultFrameTime;
}

void VideoRenderer::Show(HWND window, HDC dc)
{
    // The surface's pixels are read only to draw into them: a repaint that
    // leaves the picture as shown needs its size alone.
    int width = 0;
    int height = 0;
    if (!win::SurfaceSizeOfDC(dc, width, height)) {
        // Nothing to draw into: the picture due is still taken.
        EnsureNative();
        return;
    }
    FrameRequest request;
    // A request Present queued is drawn now, scaled, and taken as the current picture without
    // building the native frame.
    if (TakePending(request)) {
        const RECT source = ScaledSource(request);
        if (DrawScaledOnto(dc, request, source)) {
            TookScaled(window, request, source, width, height);
            return;
        }
        // Refused: the picture shown before stays, drawn below.
    }
    RECT source = source_;
    // An all-zero source rectangle means the whole picture, taken from the size of the current
    // picture.
    if (AllZero(source) && hasFrame_) {
        source.right = pictureWidth_;
        source.bottom = pictureHeight_;
    }
    Shown now{window, frameSerial_, source, PictureRect(), destination_, border_, width, height};
    // Window, picture serial, rectangles, border colour and surface size must all match the last
    // Shown for the draw to be skipped.
    if (CurrentVideoPresenter().ShowsFramesAsTheyCome() && now == shown_) {
        // The display has that picture already: a timer's repaint costs
        // no copy and no trip to the display.
        win::LeaveAsShown(dc);
        return;
    }
    // The picture shown is drawn again from the frame source, scaled; the
    // native one is made only when someone asks for it.
    FrameRequest current;
    if (!CurrentRequest(current) || !DrawScaledOnto(dc, current, source)) {
        // Nothing shown yet, or it cannot be had again: the border alone.
        if (win::WindowSurface* surface = win::SurfaceOfDC(dc))
            PaintBorder(*surface, nullptr, destination_, border_);
    }
    // Recorded even when only the border was drawn, so an identical later repaint on a live
    // display is skipped.
    shown_ = now;
}

RECT VideoRenderer::ScaledSource(const FrameRequest& request) const
{
    RECT source = source_;
    // Example: source_ all zero and a 640 x 480 request give 0, 0, 640, 480.
    if (AllZero(source)) {
        source.right = request.width;
        source.bottom = request.height;
    }
    return source;
}

void VideoRenderer::TookScaled(HWND window, const FrameRequest& request, const RECT& source, int width, int height)
{
    ++framesDrawn_;
    // The scaled draw did not touch frame_, so the native picture is marked out of date for
    // EnsureNative.
    nativeStale_ = true;
    Took(request);
    shown_ = Shown{window, frameSerial_, source, PictureRect(), destination_, border_, width, height};
}

bool VideoRenderer::ShowPendingWhereShown(HWND window)
{
    FrameRequest request;
    if (!PendingRequest(request))
        return false;
    const RECT source = ScaledSource(request);
    int width = 0;
    int height = 0;
    // DrawShown hands over the shown pixels, and the callback records their size for the Shown
    // state. A false from it leaves the request queued for Show.
    if (!win::DrawShown(window, [&](std::uint32_t* pixels, int stride, int w, int h) {
            width = w;
            height = h;
            return DrawScaledAt(pixels, static_cast<std::size_t>(stride), w, h, request, source);
        }))
        return false;
    hasPending_ = false;
    TookScaled(window, request, source, width, height);
    return true;
}

bool VideoRenderer::DrawScaledOnto(HDC dc, const FrameRequest& request, const RECT& source)
{
    win::WindowSurface* surface = win::SurfaceOfDC(dc);
    // The surface buffer must match its stated size before its pixels are handed on.
    return surface != nullptr &&
        surface->pixels.size() ==
        static_cast<std::size_t>(surface->width) * static_cast<std::size_t>(surface->height) &&
        DrawScaledAt(surface->pixels.data(), static_cast<std::size_t>(surface->width), surface->width, surface->height,
                     request, source);
}

bool VideoRenderer::DrawScaledAt(std::uint32_t* pixels, std::size_t stride, int width, int height,
                                 const FrameRequest& request, const RECT& source)
{
    // source_ is checked against the native size only when it is set, so it can exceed a later
    // recording's size. True here counts as a draw.
    if (source.right > request.width || source.bottom > request.height) {
        // A part set for another recording, a bigger one: none of this
        // picture is drawn, only the border.
        PaintBorder(pixels, stride, width, height, nullptr, destination_, border_);
        return true;
    }
    const RECT picture = PictureRect();
    const ScaledTarget target{pixels, width, height, source, picture, static_cast<int>(stride)};
    if (!CurrentFrameSource().DrawScaled(request, target))
        return false;
    // The border goes round the picture rectangle, which letterboxing can make smaller than the
    // destination.
    PaintBorder(pixels, stride, width, height, &picture, destination_, border_);
    return true;
}

void VideoRenderer::CatchUp()
{
    if (FilterGraph* graph = HostGraph())
        graph->Advance();
}

RECT VideoRenderer::PictureRect() const
{
    if (aspect_ != VMR9ARMode_LetterBox)
        return destination_;
    LONG sw = source_.right - source_.left;
    LONG sh = source_.bottom - source_.top;
    // An all-zero source_ takes the native size instead; without one, the destination is used as
    // it is.
    if (AllZero(source_) && !NativeVideoSize(sw, sh))
        return destination_;
    LONG dw = destination_.right - destination_.left;
    LONG dh = destination_.bottom - destination_.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0)
        return destination_;
    RECT r = destination_;
    // Compare dw/dh with sw/sh in 64 bits.
    std::int64_t lhs = std::int64_t(dw) * sh;
    std::int64_t rhs = std::int64_t(dh) * sw;
    if (lhs > rhs) { // wider than the picture: bars left and right
        // Example: destination 800 x 400 and source 640 x 480 give 800 * 480 = 384000 > 400 * 640
        // = 256000, so w = 400 * 640 / 480 = 533 and the picture starts (800 - 533) / 2 = 133 in
        // from the destination's left. Equal ratios fall through and keep the destination.
        LONG w = static_cast<LONG>(std::int64_t(dh) * sw / sh);
        r.left = destination_.left + (dw - w) / 2;
        r.right = r.left + w;
    } else if (lhs < rhs) { // taller: bars above and below
        LONG h = static_cast<LONG>(std::int64_t(dw) * sh / sw);
        r.top = destination_.top + (dh - h) / 2;
        r.bottom = r.top + h;
    }
    return r;
}

VideoRendererState VideoRenderer::State() const
{
    VideoRendererState s;
    s.renderingMode = mode_;
    s.clippingWindow = clip_;
    s.source = source_;
    s.destination = destination_;
    s.picture = PictureRect();
    s.border = border_;
    s.aspectRatioMode = aspect_;
    s.connected = NativeVideoSize(s.nativeWidth, s.nativeHeight);
    s.hasFrame = hasFrame_;
    // Reads 0 until a picture has been taken.
    s.frameNumber = hasFrame_ ? frameNumber_ : 0;
    s.framePosition = framePosition_;
    s.framesDrawn = framesDrawn_;
    s.repaints = repaints_;
    return s;
}

// ---- IVMRFilterConfig9 -------------------------------------------------------

HRESULT VideoRenderer::Config::SetNumberOfStreams(DWORD max)
{
    // The count is only stored, up to 16.
    if (max > 16)
        return E_INVALIDARG;
    r_.streams_ = max;
    return S_OK;
}

HRESULT VideoRenderer::Config::GetNumberOfStreams(DWORD* max)
{
    if (max == nullptr)
        return E_POINTER;
    *max = r_.streams_;
    return S_OK;
}

HRESULT VideoRenderer::Config::SetRenderingMode(DWORD mode)
{
    if (auto f = Faults::Check(Fault::SetRenderingMode))
        return *f;
    if (mode != VMR9Mode_Windowed && mode != VMR9Mode_Windowless && mode != VMR9Mode_Renderless)
        return E_INVALIDARG;
    if (r_.input_->IsConnected())
        return VFW_E_WRONG_STATE;
    // mode_ 0 means not set yet. Once set, only the same mode can be set again, and no mode can be
    // set while the input is connected.
    if (r_.mode_ != 0 && r_.mode_ != mode)
        return VFW_E_WRONG_STATE;
    r_.mode_ = mode;
    return S_OK;
}

HRESULT VideoRenderer::Config::GetRenderingMode(DWORD* mode)
{
    if (mode == nullptr)
        return E_POINTER;
    *mode = r_.mode_ != 0 ? r_.mode_ : VMR9Mode_Windowed;
    return S_OK;
}

// ---- IVMRWindowlessControl9 --------------------------------------------------

HRESULT VideoRenderer::Windowless::GetNativeVideoSize(LONG* width, LONG* height, LONG* arWidth, LONG* arHeight)
{
    if (width == nullptr || height == nullptr)
        return E_POINTER;
    if (auto f = Faults::Check(Fault::GetNativeVideoSize))
        return *f;
    LONG w = 0;
    LONG h = 0;
    if (!r_.NativeVideoSize(w, h))
        return VFW_E_NOT_CONNECTED;
    *width = w;
    *height = h;
    // The aspect ratio reported is the native size itself.
    if (arWidth != nullptr)
        *arWidth = w;
    if (arHeight != nullptr)
        *arHeight = h;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetMinIdealVideoSize(LONG* width, LONG* height)
{
    if (width == nullptr || height == nullptr)
        return E_POINTER;
    LONG w = 0;
    LONG h = 0;
    // The native size only checks the connection; the ideal sizes are fixed.
    if (!r_.NativeVideoSize(w, h))
        return VFW_E_NOT_CONNECTED;
    *width = 1;
    *height = 1;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetMaxIdealVideoSize(LONG* width, LONG* height)
{
    if (width == nullptr || height == nullptr)
        return E_POINTER;
    LONG w = 0;
    LONG h = 0;
    if (!r_.NativeVideoSize(w, h))
        return VFW_E_NOT_CONNECTED;
    *width = kMaxVideoSide;
    *height = kMaxVideoSide;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::SetVideoPosition(const RECT* source, const RECT* destination)
{
    if (source == nullptr && destination == nullptr)
        return E_POINTER;
    if (auto f = Faults::Check(Fault::SetVideoPosition))
        return *f;
    // An all-zero source is stored as is, meaning the whole picture. Bounds against the native
    // size are checked only while connected.
    if (source != nullptr && !AllZero(*source)) {
        const RECT& s = *source;
        if (s.left < 0 || s.top < 0 || s.right <= s.left || s.bottom <= s.top)
            return E_INVALIDARG;
        LONG w = 0;
        LONG h = 0;
        if (r_.NativeVideoSize(w, h) && (s.right > w || s.bottom > h))
            return E_INVALIDARG;
    }
    // An empty destination (right equal to left) is allowed; only an inverted one is refused.
    if (destination != nullptr && (destination->right < destination->left || destination->bottom < destination->top))
        return E_INVALIDARG;
    if (source != nullptr)
        r_.source_ = *source;
    if (destination != nullptr)
        r_.destination_ = *destination;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetVideoPosition(RECT* source, RECT* destination)
{
    if (source == nullptr && destination == nullptr)
        return E_POINTER;
    if (auto f = Faults::Check(Fault::GetVideoPosition))
        return *f;
    if (source != nullptr)
        *source = r_.source_;
    if (destination != nullptr)
        *destination = r_.destination_;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetAspectRatioMode(DWORD* mode)
{
    if (mode == nullptr)
        return E_POINTER;
    *mode = r_.aspect_;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::SetAspectRatioMode(DWORD mode)
{
    if (auto f = Faults::Check(Fault::SetAspectRatioMode))
        return *f;
    if (mode != VMR9ARMode_None && mode != VMR9ARMode_LetterBox)
        return E_INVALIDARG;
    r_.aspect_ = mode;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::SetVideoClippingWindow(HWND window)
{
    if (auto f = Faults::Check(Fault::SetVideoClippingWindow))
        return *f;
    if (!win::IsWindow(window))
        return E_INVALIDARG;
    r_.clip_ = window;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::RepaintVideo(HWND window, HDC dc)
{
    if (dc == nullptr)
        return E_POINTER;
    if (auto f = Faults::Check(Fault::RepaintVideo))
        return *f;
    // repainting_ is set around CatchUp so that a Present reached while the graph advances only
    // queues its request; the Show below then draws it.
    r_.repainting_ = true;
    r_.CatchUp();
    r_.repainting_ = false;
    ++r_.repaints_;
    r_.Show(window, dc);
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetCurrentImage(BYTE** dib)
{
    if (dib == nullptr)
        return E_POINTER;
    *dib = nullptr;
    if (auto f = Faults::Check(Fault::GetCurrentImage))
        return *f;
    LONG w = 0;
    LONG h = 0;
    if (!r_.NativeVideoSize(w, h))
        return VFW_E_NOT_CONNECTED;
    r_.CatchUp();
    // Builds the native frame when only scaled draws happened; fails when no picture was ever
    // taken.
    if (!r_.hasFrame_ || !r_.EnsureNative())
        return E_FAIL;
    const Frame& f = r_.frame_;
    std::size_t row = static_cast<std::size_t>(f.width) * 4;
    std::size_t bits = row * static_cast<std::size_t>(f.height);
    // The header and bits share one CoTaskMemAlloc block, which the caller frees with
    // CoTaskMemFree.
    auto* block = static_cast<BYTE*>(CoTaskMemAlloc(sizeof(BITMAPINFOHEADER) + bits));
    if (block == nullptr)
        return E_OUTOFMEMORY;
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = f.width;
    header.biHeight = f.height; // positive: bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(bits);
    std::memcpy(block, &header, sizeof header);
    BYTE* out = block + sizeof header;
    for (int y = 0; y < f.height; ++y) {
        // Frame rows are top-down and the DIB's are bottom-up, so output row y takes frame row
        // height - 1 - y; with height 480, output row 0 reads frame row 479.
        const std::uint32_t* src = f.pixels.data() + static_cast<std::size_t>(f.height - 1 - y) * f.width;
        BYTE* dst = out + static_cast<std::size_t>(y) * row;
        for (int x = 0; x < f.width; ++x) {
            std::uint32_t p = src[x];
            // Bytes go B, G, R, 0, as a 32-bit DIB stores them.
            dst[4 * x + 0] = static_cast<BYTE>(p);
            dst[4 * x + 1] = static_cast<BYTE>(p >> 8);
            dst[4 * x + 2] = static_cast<BYTE>(p >> 16);
            dst[4 * x + 3] = 0;
        }
    }
    *dib = block;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::SetBorderColor(COLORREF colour)
{
    if (auto f = Faults::Check(Fault::SetBorderColor))
        return *f;
    r_.border_ = colour;
    return S_OK;
}

HRESULT VideoRenderer::Windowless::GetBorderColor(COLORREF* colour)
{
    if (colour == nullptr)
        return E_POINTER;
    *colour = r_.border_;
    return S_OK;
}

} // namespace media::detail

namespace media {

bool InspectVideoRenderer(IUnknown* renderer, VideoRendererState& state)
{
    // Any object other than this renderer gives false and leaves state untouched.
    auto* r = dynamic_cast<detail::VideoRenderer*>(renderer);
    if (r == nullptr)
        return false;
    state = r->State();
    return true;
}

Frame CurrentVideoFrame(IUnknown* renderer)
{
    auto* r = dynamic_cast<detail::VideoRenderer*>(renderer);
    // Picture builds the native frame on demand; any other object gives an empty Frame.
    return r != nullptr ? r->Picture() : Frame{};
}

} // namespace media
