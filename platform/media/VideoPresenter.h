// The seam between the video renderer and the screen. A new picture reaches
// a window's pixels one way: the frame source draws it scaled, with its
// border, straight into them (VideoRenderer::DrawScaledAt), whether they are
// the display's own (win::DrawShown) or the window's surface (BeginPaint).
// Where the source cannot, or the picture is at hand at its native size
// already (someone asked for it), the renderer hands that native picture to
// the presenter's Repaint, which scales it into the surface. What a
// presenter says beyond that is whether a display shows the window
// (ShowsFramesAsTheyCome).
//
// Thread: the thread that uses the graph; installation is thread-safe.
#pragma once

#include "platform/host/Seam.h"
#include "platform/media/FrameSource.h"
#include "platform/media/Vmr9Interfaces.h"
#include "platform/win/Paint.h"

namespace media {

class VideoPresenter {
public:
    virtual ~VideoPresenter();
    // Draws `frame` (empty when nothing was shown yet) into `dc` of `window`:
    // the part `source` of the picture scaled into `picture`, which lies
    // inside `destination`; the rest of `destination` in `border`. Called
    // when the frame source could not draw the picture scaled, the native
    // picture is made already, or there is no surface to draw it into (see
    // above). The default scales nearest-neighbour into
    // the window's surface, clipped to it; a context that is not open draws
    // nothing.
    virtual void Repaint(HWND window, HDC dc, const Frame& frame, const RECT& source, const RECT& picture,
                         const RECT& destination, COLORREF border);
    // True where a display shows the clipping window: the windowless
    // renderer then shows each new picture there as it comes (a running
    // graph ticks at the frame rate), as a real renderer presents samples,
    // and a RepaintVideo that would draw the picture the window shows
    // already draws nothing. The default (headless) says false: pictures
    // are drawn only when a repaint asks for them.
    virtual bool ShowsFramesAsTheyCome() const;
};

// Fills `destination` of the surface in `border` where `picture` (null:
// none) does not cover it, clipped to the surface; each pixel once.
void PaintBorder(win::WindowSurface& surface, const RECT* picture, const RECT& destination, COLORREF border);
// The same in `width` x `height` pixels whose rows are `stride` apart.
void PaintBorder(std::uint32_t* pixels, std::size_t stride, int width, int height, const RECT* picture,
                 const RECT& destination, COLORREF border);

// Read by the video renderer on whichever thread runs its graph: an atomic
// seam (platform/host/Seam.h).
VideoPresenter& CurrentVideoPresenter();
// Installs a presenter process-wide (null: the default); returns the
// previous one (null for the default). The caller keeps ownership.
VideoPresenter* InstallVideoPresenter(VideoPresenter* presenter);
using ScopedVideoPresenter = host::ScopedInstall<VideoPresenter*, &InstallVideoPresenter>;

} // namespace media
