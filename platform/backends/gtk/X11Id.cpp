#include "platform/backends/gtk/X11Id.h"

#include <gdk/gdkx.h>

namespace backends::gtk {

unsigned long X11IdOf(GdkWindow* window)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return 0;
    return static_cast<unsigned long>(gdk_x11_window_get_xid(window));
}

void DisableFrameSync(GdkWindow* window)
{
    if (window && GDK_IS_X11_WINDOW(window))
        gdk_x11_window_set_frame_sync_enabled(window, FALSE);
}

bool WindowManagerActivates(GdkWindow* window)
{
    if (!window || !GDK_IS_X11_WINDOW(window))
        return true;
    return gdk_x11_screen_supports_net_wm_hint(gdk_window_get_screen(window),
                                               gdk_atom_intern_static_string("_NET_ACTIVE_WINDOW"));
}

void RaiseAndFocus(const std::vector<GdkWindow*>& raise, GdkWindow* focus)
{
    if (!focus || !GDK_IS_X11_WINDOW(focus))
        return;
    GdkDisplay* display = gdk_window_get_display(focus);
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    // A window not yet viewable refuses the focus: no error for that.
    gdk_x11_display_error_trap_push(display);
    for (GdkWindow* w : raise)
        if (w && GDK_IS_X11_WINDOW(w))
            XRaiseWindow(x, gdk_x11_window_get_xid(w));
    XSetInputFocus(x, gdk_x11_window_get_xid(focus), RevertToParent, CurrentTime);
    gdk_x11_display_error_trap_pop_ignored(display);
    // Now, not when GDK next writes to the server: keys typed meanwhile
    // would go to the window that had the focus.
    XFlush(x);
}

} // namespace backends::gtk
