// The seam between the video renderer and the screen. A picture reaches a
// window's pixels one way: the frame source draws it scaled (its
// FrameSource::DrawScaled) and the renderer puts the border round it
// (VideoRenderer::DrawScaledAt), whether the pixels are the display's own
// (win::DrawShown) or the window's surface (BeginPaint). A presenter only
// says whether a display shows the window (ShowsFramesAsTheyCome).
//
// Thread: the thread that uses the graph; installation is thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/host/Seam.h"
#include "platform/media/Vmr9Interfaces.h"
#include "platform/win/Paint.h"

namespace media {

class VideoPresenter {
public:
    virtual ~VideoPresenter();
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
