/*
 * Sizes, places, shows and activates GTK dialogs, and runs them in our own message loop. MonitorOf
 * picks the monitor. FitToWorkArea caps the dialog's size to that monitor's work area and centres
 * it, and must run before the dialog is shown. ActivateWithoutWindowManager raises a window only
 * where no window manager does. RunDialogInOurLoop chains these: fit, show, activate, pump until a
 * response arrives, then hand the keyboard back to the parent.
 */
#include "platform/backends/gtk/DialogLoop.h"

#include <algorithm>

#include "platform/backends/gtk/GtkDisplay.h"
#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/backends/gtk/X11Id.h"
#include "platform/win/MessageLoop.h"

namespace backends::gtk {

namespace {

// Falls back in turn to the monitor holding window, the primary monitor, then the first one; it is
// null only when the display reports no monitors.
GdkMonitor* MonitorOf(GdkDisplay* display, GdkWindow* window)
{
    GdkMonitor* monitor = window ? gdk_display_get_monitor_at_window(display, window) : nullptr;
    if (!monitor)
        monitor = gdk_display_get_primary_monitor(display);
    if (!monitor && gdk_display_get_n_monitors(display) > 0)
        monitor = gdk_display_get_monitor(display, 0);
    return monitor;
}

} // namespace

void FitToWorkArea(GtkWindow* dialog)
{
    GtkWindow* parent = gtk_window_get_transient_for(dialog);
    GdkWindow* shown = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
    GdkMonitor* monitor = MonitorOf(gtk_widget_get_display(GTK_WIDGET(dialog)), shown);
    // Set before the monitor check, so centring applies even when no monitor is found.
    gtk_window_set_position(dialog, shown ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    if (!monitor)
        return;
    GdkRectangle work{};
    gdk_monitor_get_workarea(monitor, &work);
    // The dialog's frame will be as wide as its parent's.
    int frameWidth = 0, frameHeight = 0;
    if (shown) {
        GdkRectangle frame{};
        gdk_window_get_frame_extents(shown, &frame);
        // Frame extents less the client size give the decoration: 1290 against 1280 is 10. Clamped
        // at 0 where the extents come back smaller.
        frameWidth = std::max(frame.width - gdk_window_get_width(shown), 0);
        frameHeight = std::max(frame.height - gdk_window_get_height(shown), 0);
    }
    GdkGeometry geometry{};
    // Never below 1, so the hint stays positive: a work width of 1920 with a 10-pixel frame gives
    // 1910.
    geometry.max_width = std::max(work.width - frameWidth, 1);
    geometry.max_height = std::max(work.height - frameHeight, 1);
    gtk_window_set_geometry_hints(dialog, nullptr, &geometry, GDK_HINT_MAX_SIZE);
}

void ActivateWithoutWindowManager(GtkWidget* window)
{
    GdkWindow* shown = window ? gtk_widget_get_window(window) : nullptr;
    // An unrealized window has no GdkWindow and is skipped, as is one the window manager activates
    // itself.
    if (!shown || WindowManagerActivates(shown))
        return;
    // A form's window keeps the forms that stay on top over it.
    if (GtkPresenter* presenter = Presenter(); presenter && presenter->RaiseForm(window))
        return;
    RaiseAndFocus({shown}, shown);
}

int RunDialogInOurLoop(GtkWidget* dialog, bool showAll)
{
    // Lives on this stack frame, and the response handler writes into it, so the dialog must not
    // answer after this function returns.
    struct State {
        bool done = false;
        int response = GTK_RESPONSE_CANCEL;
    } state;
    g_signal_connect(dialog, "response", G_CALLBACK(+[](GtkDialog*, gint response, gpointer data) {
                         auto* s = static_cast<State*>(data);
                         s->response = response;
                         s->done = true;
                     }),
                     &state);
    // gtk_widget_hide_on_delete hides the dialog and stops the default destroy, so it stays whole
    // for the caller.
    g_signal_connect(dialog, "delete-event", G_CALLBACK(gtk_widget_hide_on_delete), nullptr);
    FitToWorkArea(GTK_WINDOW(dialog));
    if (showAll)
        gtk_widget_show_all(dialog);
    else
        gtk_widget_show(dialog);
    ActivateWithoutWindowManager(dialog);
    // Our loop keeps timers and messages going; only the response handler sets done.
    win::PumpUntil([&] { return state.done; });
    if (GtkWindow* parent = gtk_window_get_transient_for(GTK_WINDOW(dialog)))
        ActivateWithoutWindowManager(GTK_WIDGET(parent));
    return state.response;
}

} // namespace backends::gtk
