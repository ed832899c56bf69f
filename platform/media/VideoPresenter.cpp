/*
 * Holds the headless default presenter behind an atomic seam, and paints the renderer's border:
 * the part of the destination rectangle that the picture does not cover. Both rectangles are
 * clipped to the pixel area first. A destination row that the picture misses is filled whole. Any
 * other row is filled as the two pieces left and right of the picture, so no pixel is written
 * twice.
 */
#include "platform/media/VideoPresenter.h"

#include <algorithm>

#include "platform/host/Seam.h"
#include "platform/win/Paint.h"

namespace media {

namespace {

// A function-local static presenter that answers false until another is installed.
VideoPresenter* Headless()
{
    static VideoPresenter none;
    return &none;
}

constinit host::Seam<VideoPresenter*, host::SeamReaders::AnyThread> gPresenters(&Headless);

struct Span {
    int from;
    int to; // exclusive
};

// The part of [a, b) inside [0, limit).
Span Clip(LONG a, LONG b, int limit) { return {std::clamp<int>(a, 0, limit), std::clamp<int>(b, 0, limit)}; }

// 0x00BBGGRR to the surface's 0x00RRGGBB.
std::uint32_t SurfacePixel(COLORREF c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

} // namespace

VideoPresenter::~VideoPresenter() = default;

bool VideoPresenter::ShowsFramesAsTheyCome() const { return false; }

void PaintBorder(win::WindowSurface& surface, const RECT* picture, const RECT& destination, COLORREF border)
{
    // A surface whose buffer does not match its stated size is left untouched rather than written
    // out of range.
    if (surface.pixels.size() != static_cast<std::size_t>(surface.width) * static_cast<std::size_t>(surface.height))
        return;
    PaintBorder(surface.pixels.data(), static_cast<std::size_t>(surface.width), surface.width, surface.height, picture,
                destination, border);
}

void PaintBorder(std::uint32_t* pixels, std::size_t stride, int w, int h, const RECT* picture, const RECT& destination,
                 COLORREF border)
{
    auto row = [&](int y) { return pixels + static_cast<std::size_t>(y) * stride; };
    const Span dx = Clip(destination.left, destination.right, w);
    const Span dy = Clip(destination.top, destination.bottom, h);
    const std::uint32_t fill = SurfacePixel(border);
    // Without a picture both spans are empty, so every destination row takes the whole fill.
    const Span px = picture != nullptr ? Clip(picture->left, picture->right, w) : Span{0, 0};
    const Span py = picture != nullptr ? Clip(picture->top, picture->bottom, h) : Span{0, 0};
    for (int y = dy.from; y < dy.to; ++y) {
        if (y < py.from || y >= py.to || px.from >= px.to) {
            std::fill(row(y) + dx.from, row(y) + dx.to, fill);
            continue;
        }
        // The left piece ends at the picture's left edge, held inside the destination. Example:
        // destination 0..100 and picture 20..80 fill 0..20 here and 80..100 on the next line.
        std::fill(row(y) + dx.from, row(y) + std::max(dx.from, std::min(px.from, dx.to)), fill);
        std::fill(row(y) + std::min(dx.to, std::max(px.to, dx.from)), row(y) + dx.to, fill);
    }
}

VideoPresenter& CurrentVideoPresenter() { return *gPresenters.Current(); }

VideoPresenter* InstallVideoPresenter(VideoPresenter* presenter) { return gPresenters.Install(presenter); }

} // namespace media
