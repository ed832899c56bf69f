// BeginPaint and EndPaint over a window's surface: bad arguments first, then
// the context's life and the surface across a change of size.
#include <gtest/gtest.h>

#include <thread>

#include "platform/win/win.h"

namespace {

constexpr DWORD kInvalidParameter = 87;
constexpr DWORD kAccessDenied = 5;

// A window whose client area is `width` x `height`.
class PaintedWindow : public win::WindowProcedure {
public:
    // Surface() resizes to these fields on every call, so changing them changes the client size
    // the layer reports next.
    int width = 40;
    int height = 30;
    win::WindowSurface surface;
    win::LRESULT WindowProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM) override { return 0; }
    win::WindowSurface* Surface() override
    {
        surface.Resize(width, height);
        return &surface;
    }
    // Counts each painting passed on to the display. A painting left as shown does not reach here.
    void SurfacePainted() override { ++handedOn; }
    int handedOn = 0; // paintings ended and handed on to the display
};

// A window that cannot be painted (the default).
class PlainWindow : public win::WindowProcedure {
public:
    win::LRESULT WindowProc(win::HWND, win::UINT, win::WPARAM, win::LPARAM) override { return 0; }
};

TEST(DeviceContext, BadArgumentsGiveNoContext)
{
    PaintedWindow painted;
    PlainWindow plain;
    win::HWND window = win::CreateWindowHandle(&painted);
    win::HWND unpaintable = win::CreateWindowHandle(&plain);
    win::PAINTSTRUCT ps;

    struct Row {
        const char* what;
        win::HWND window;
        win::PAINTSTRUCT* paint;
        DWORD error;
    };
    const Row rows[] = {
        {"null paint record", window, nullptr, kInvalidParameter},
        {"null window", nullptr, &ps, win::ERROR_INVALID_WINDOW_HANDLE},
        {"a window that cannot be painted", unpaintable, &ps, kInvalidParameter},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Cleared before each row so that the error checked comes from this BeginPaint alone.
        win::SetLastError(0);
        EXPECT_EQ(win::BeginPaint(row.window, row.paint), nullptr);
        EXPECT_EQ(win::GetLastError(), row.error);
    }

    // Another thread's window.
    win::HDC fromOther = reinterpret_cast<win::HDC>(1);
    DWORD otherError = 0;
    // BeginPaint from a thread other than the window's own gives no context and
    // ERROR_ACCESS_DENIED. fromOther starts non-null, so a null result shows the call really ran.
    std::thread([&] {
        win::PAINTSTRUCT other;
        fromOther = win::BeginPaint(window, &other);
        otherError = win::GetLastError();
    }).join();
    EXPECT_EQ(fromOther, nullptr);
    EXPECT_EQ(otherError, kAccessDenied);

    // Ending with no record, or with one that no BeginPaint filled, fails and leaves no context
    // open.
    EXPECT_EQ(win::EndPaint(window, nullptr), 0);
    win::PAINTSTRUCT never;
    EXPECT_EQ(win::EndPaint(window, &never), 0);
    EXPECT_EQ(win::OpenDeviceContexts(), 0);
    win::DestroyWindow(window);
    win::DestroyWindow(unpaintable);
    // The handle is stale once its window is destroyed.
    EXPECT_EQ(win::BeginPaint(window, &ps), nullptr) << "a destroyed window";
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_WINDOW_HANDLE);
}

TEST(DeviceContext, AContextDrawsIntoItsWindowUntilItEnds)
{
    PaintedWindow painted;
    PaintedWindow other;
    win::HWND window = win::CreateWindowHandle(&painted);
    win::HWND second = win::CreateWindowHandle(&other);

    win::PAINTSTRUCT ps;
    win::HDC dc = win::BeginPaint(window, &ps);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ps.hdc, dc);
    // The paint rectangle covers the whole 40 × 30 client area that Surface() set.
    EXPECT_EQ(ps.rcPaint, (win::RECT{0, 0, 40, 30}));
    EXPECT_EQ(win::OpenDeviceContexts(), 1);
    EXPECT_EQ(win::WindowFromDC(dc), window);
    win::WindowSurface* surface = win::SurfaceOfDC(dc);
    ASSERT_EQ(surface, &painted.surface);
    // BeginPaint marks the surface painted; GetClientRect, checked in the last test, does not.
    EXPECT_TRUE(surface->painted);
    surface->pixels[0] = 0x123456;

    // Ending with another window's handle fails and leaves the context open, which is why the next
    // line can still end it.
    EXPECT_EQ(win::EndPaint(second, &ps), 0) << "another window's context";
    EXPECT_EQ(win::EndPaint(window, &ps), 1);
    EXPECT_EQ(win::EndPaint(window, &ps), 0) << "ended twice";
    // An ended context no longer reaches any surface.
    EXPECT_EQ(win::SurfaceOfDC(dc), nullptr);
    EXPECT_EQ(win::OpenDeviceContexts(), 0);
    EXPECT_EQ(painted.surface.pixels[0], 0x123456u) << "the window keeps what was drawn";

    // A window destroyed while painting: the context no longer reaches it.
    dc = win::BeginPaint(second, &ps);
    ASSERT_NE(dc, nullptr);
    // Destroying the window cuts the context off from the surface, yet EndPaint still closes the
    // context. The pixels stay with the window object that owns them.
    win::DestroyWindow(second);
    EXPECT_EQ(win::SurfaceOfDC(dc), nullptr);
    EXPECT_EQ(win::EndPaint(second, &ps), 1);
    EXPECT_FALSE(other.surface.pixels.empty());
    win::DestroyWindow(window);
}

// A painting that leaves the surface as it was shown is not handed on,
// unless someone takes the surface to draw after saying so.
TEST(DeviceContext, APaintingLeftAsShownIsNotHandedOn)
{
    PaintedWindow painted;
    win::HWND window = win::CreateWindowHandle(&painted);
    // `leave` marks the painting as unchanged; `drawAfter` takes the surface again and draws after
    // that was said.
    const auto paint = [&](bool leave, bool drawAfter) {
        win::PAINTSTRUCT ps;
        win::HDC dc = win::BeginPaint(window, &ps);
        ASSERT_NE(dc, nullptr);
        ASSERT_NE(win::SurfaceOfDC(dc), nullptr);
        if (leave)
            win::LeaveAsShown(dc);
        if (drawAfter)
            win::SurfaceOfDC(dc)->pixels[0] = 0x010203;
        EXPECT_EQ(win::EndPaint(window, &ps), 1);
        win::LeaveAsShown(dc); // ended: nothing to say
    };
    // The counts run 1, 1, 2, 3: only the painting left as shown and not drawn after is kept back.
    paint(false, false);
    EXPECT_EQ(painted.handedOn, 1);
    paint(true, false);
    EXPECT_EQ(painted.handedOn, 1) << "left as shown";
    paint(true, true);
    EXPECT_EQ(painted.handedOn, 2) << "drawn after all";
    paint(false, false);
    EXPECT_EQ(painted.handedOn, 3) << "each painting says it anew";
    win::LeaveAsShown(nullptr);
    win::DestroyWindow(window);
}

TEST(DeviceContext, TheSurfaceFollowsTheClientSizeKeepingWhatStillFits)
{
    win::WindowSurface surface;
    surface.Resize(3, 2);
    surface.pixels = {1, 2, 3, 4, 5, 6};
    // Going from 3 × 2, with rows {1,2,3} and {4,5,6}, to 2 × 3: each kept row loses its third
    // column, giving {1,2} and {4,5}, and the new third row is zeros.
    surface.Resize(2, 3);
    EXPECT_EQ(surface.pixels, (std::vector<std::uint32_t>{1, 2, 4, 5, 0, 0}));
    // A negative width is taken as 0 and leaves no pixels.
    surface.Resize(-5, 4);
    EXPECT_EQ(surface.width, 0);
    EXPECT_TRUE(surface.pixels.empty());
    // The width is capped at 16384.
    surface.Resize(20000, 1);
    EXPECT_EQ(surface.width, 16384);

    PaintedWindow painted;
    win::HWND window = win::CreateWindowHandle(&painted);
    win::RECT client{};
    ASSERT_EQ(win::GetClientRect(window, &client), 1);
    EXPECT_EQ(client, (win::RECT{0, 0, 40, 30}));
    // The next GetClientRect calls Surface() and so sees the new width.
    painted.width = 10;
    ASSERT_EQ(win::GetClientRect(window, &client), 1);
    EXPECT_EQ(client, (win::RECT{0, 0, 10, 30}));
    EXPECT_FALSE(painted.surface.painted) << "asking the size paints nothing";
    // With no rectangle to fill, GetClientRect fails with 0.
    EXPECT_EQ(win::GetClientRect(window, nullptr), 0);
    win::DestroyWindow(window);
}

} // namespace
