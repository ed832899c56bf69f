// What we ask of GDK's X11 side (kept apart: X11's headers define macros
// such as None and Window that clash with our names).
#pragma once

#include <gdk/gdk.h>

namespace backends::gtk {

// 0 when the window is null or not on X11.
unsigned long X11IdOf(GdkWindow* window);
// Paints of a toplevel no longer wait for a compositor's frames (nothing
// where the window is not on X11).
void DisableFrameSync(GdkWindow* window);

} // namespace backends::gtk
