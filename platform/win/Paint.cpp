/*
 * Keeps a process-wide set of the device contexts that BeginPaint hands out, guarded by its own
 * mutex, and maps each context back to its window's surface through the message system's window
 * table. BeginPaint allocates a context and registers it. EndPaint removes and frees it, then
 * tells the window procedure the surface was painted unless LeaveAsShown marked the context. The
 * other calls check that a context is still in the set before using it, and every window lookup
 * requires the calling thread to own the window. SurfaceOfDC clears the as-shown mark, so drawing
 * after LeaveAsShown still makes EndPaint hand the surface on.
 */
#include "platform/win/Paint.h"

#include <algorithm>
#include <mutex>
#include <unordered_set>

#include "platform/win/LastError.h"
#include "platform/win/MessageSystem.h"
#include "platform/win/detail/DeviceContext.h"
#include "platform/win/Window.h"

namespace win {

namespace {

// Side cap applied by Resize; at most 16384 * 16384 pixels, which the size_t product below holds.
constexpr int kMaxSide = 16384;
constexpr DWORD kErrorAccessDenied = 5;
constexpr DWORD kErrorInvalidParameter = 87;

// Guards only the set of open contexts, not the window table; no function here holds it together
// with system.mutex.
std::mutex contextsMutex;
std::unordered_set<HDC> contexts;

// The procedure of a window the calling thread owns, or null with the error.
WindowProcedure* OwnedProcedure(HWND window)
{
    detail::MessageSystem& system = detail::System();
    std::shared_ptr<detail::ThreadQueue> queue = system.Current();
    std::lock_guard<std::mutex> guard(system.mutex);
    auto it = system.windows.find(window);
    // A window being destroyed counts as gone, with the same error as a null or unknown handle.
    if (window == nullptr || it == system.windows.end() || it->second.destroying) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // The caller's thread queue must be the window's owner; a live window of another thread yields
    // access denied.
    if (it->second.owner != queue) {
        SetLastError(kErrorAccessDenied);
        return nullptr;
    }
    return it->second.procedure;
}

bool IsOpen(HDC dc)
{
    std::lock_guard<std::mutex> guard(contextsMutex);
    return dc != nullptr && contexts.count(dc) != 0;
}

} // namespace

void WindowSurface::Resize(int newWidth, int newHeight)
{
    // Negative sizes become 0 and large ones the cap, e.g. Resize(-5, 20000) gives 0 x 16384.
    newWidth = std::clamp(newWidth, 0, kMaxSide);
    newHeight = std::clamp(newHeight, 0, kMaxSide);
    if (newWidth == width && newHeight == height)
        return;
    // Zero-filled, so every pixel outside the kept block is black.
    std::vector<std::uint32_t> next(static_cast<std::size_t>(newWidth) * static_cast<std::size_t>(newHeight), 0);
    const int keepW = std::min(width, newWidth);
    const int keepH = std::min(height, newHeight);
    // Each kept row is read at the old stride and written at the new one; e.g. going from 4x3 to
    // 2x5 copies the first 2 pixels of each of the 3 old rows.
    for (int y = 0; y < keepH; ++y)
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, keepW,
                    next.begin() + static_cast<std::ptrdiff_t>(y) * newWidth);
    pixels = std::move(next);
    width = newWidth;
    height = newHeight;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (paint == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    WindowProcedure* procedure = OwnedProcedure(window);
    if (procedure == nullptr)
        return nullptr;
    WindowSurface* surface = procedure->PaintSurface();
    if (surface == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return nullptr;
    }
    // Marked when painting begins, before anything is drawn.
    surface->painted = true;
    // Heap-allocated; the set owns it until EndPaint deletes it.
    HDC dc = new HDC__{window, HDC__::Paint};
    {
        std::lock_guard<std::mutex> guard(contextsMutex);
        contexts.insert(dc);
    }
    *paint = PAINTSTRUCT{};
    paint->hdc = dc;
    // rcPaint always covers the whole surface.
    paint->rcPaint = RECT{0, 0, surface->width, surface->height};
    return dc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (paint == nullptr || paint->hdc == nullptr)
        return 0;
    bool asShown = false;
    {
        std::lock_guard<std::mutex> guard(contextsMutex);
        auto it = contexts.find(paint->hdc);
        // A context begun for another window is refused and left open.
        if (it == contexts.end() || (*it)->window != window)
            return 0;
        // Read before the delete below; the flag is not reachable afterwards.
        asShown = (*it)->asShown;
        delete *it;
        contexts.erase(it);
    }
    if (asShown)
        return 1;
    // If the window is gone or no longer owned by now, the context is still freed and 1 returned.
    if (WindowProcedure* procedure = OwnedProcedure(window))
        procedure->SurfacePainted();
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (rect == nullptr) {
        SetLastError(kErrorInvalidParameter);
        return 0;
    }
    WindowProcedure* procedure = OwnedProcedure(window);
    WindowSurface* surface = procedure != nullptr ? procedure->Surface() : nullptr;
    // With no surface, 0 is returned without a new last error; only the ownership check sets one.
    if (surface == nullptr)
        return 0;
    *rect = RECT{0, 0, surface->width, surface->height};
    return 1;
}

bool DrawShown(HWND window, const WindowProcedure::ShownDraw& draw)
{
    WindowProcedure* procedure = OwnedProcedure(window);
    // An empty `draw` is refused before the procedure sees it.
    return procedure != nullptr && draw && procedure->DrawShown(draw);
}

HWND WindowFromDC(HDC dc) { return IsOpen(dc) ? dc->window : nullptr; }

bool SurfaceSizeOfDC(HDC dc, int& width, int& height)
{
    HWND window = WindowFromDC(dc);
    WindowProcedure* procedure = window != nullptr ? OwnedProcedure(window) : nullptr;
    // Uses PaintSurface, the same lookup BeginPaint used, so it fails where BeginPaint would.
    const WindowSurface* surface = procedure != nullptr ? procedure->PaintSurface() : nullptr;
    if (surface == nullptr)
        return false;
    width = surface->width;
    height = surface->height;
    return true;
}

void LeaveAsShown(HDC dc)
{
    // A closed or unknown context is ignored.
    if (IsOpen(dc))
        dc->asShown = true;
}

WindowSurface* SurfaceOfDC(HDC dc)
{
    HWND window = WindowFromDC(dc);
    if (window == nullptr)
        return nullptr;
    // Clearing the mark means EndPaint will report the surface as painted.
    dc->asShown = false;
    WindowProcedure* procedure = OwnedProcedure(window);
    return procedure != nullptr ? procedure->Surface() : nullptr;
}

int OpenDeviceContexts()
{
    std::lock_guard<std::mutex> guard(contextsMutex);
    return static_cast<int>(contexts.size());
}

} // namespace win
