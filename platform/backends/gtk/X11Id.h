// What we ask of GDK's X11 side (kept apart: X11's headers define macros
// such as None and Window that clash with our names).
#pragma once

#include <gdk/gdk.h>

#include <vector>

namespace backends::gtk {

// 0 when the window is null or not on X11.
unsigned long X11IdOf(GdkWindow* window);
// Paints of a toplevel no longer wait for a compositor's frames (nothing
// where the window is not on X11).
void DisableFrameSync(GdkWindow* window);
// Whether a window manager raises and focuses the windows it is asked to
// (_NET_ACTIVE_WINDOW); true off X11, where the compositor does.
bool WindowManagerActivates(GdkWindow* window);
// Without a window manager: raises the windows in turn (the last ends on
// top), then gives the X keyboard focus to focus, at once (no event's
// time, which the server would refuse when older than its last focus
// change). Nothing off X11.
void RaiseAndFocus(const std::vector<GdkWindow*>& raise, GdkWindow* focus);

} // namespace backends::gtk
