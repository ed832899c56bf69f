#include "platform/backends/gtk/GtkPresenter.h"

#include <gtk/gtk.h>

#include <algorithm>

#include "platform/backends/gtk/X11Id.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/PaintArea.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowHints.h"

namespace backends::gtk {

using vcl::TCustomForm;

namespace {

GdkWindowTypeHint TypeHintOf(const vcl::WindowHints& hints)
{
    switch (hints.kind) {
    case vcl::WindowHints::Kind::dialog:
        return GDK_WINDOW_TYPE_HINT_DIALOG;
    case vcl::WindowHints::Kind::utility:
        return GDK_WINDOW_TYPE_HINT_UTILITY;
    default:
        return GDK_WINDOW_TYPE_HINT_NORMAL;
    }
}

// The frame and the functions the window manager offers (the Motif hints).
// The window keeps the form's size (the layer sizes it, the presenter takes
// no size from the window manager): no resize and no maximize, whatever the
// border says.
GdkWMDecoration DecorationsOf(const vcl::WindowHints& hints)
{
    if (!hints.border)
        return GdkWMDecoration(0);
    int d = GDK_DECOR_BORDER;
    if (hints.titleBar)
        d |= GDK_DECOR_TITLE;
    if (hints.systemMenu)
        d |= GDK_DECOR_MENU;
    if (hints.minimizeBox)
        d |= GDK_DECOR_MINIMIZE;
    return GdkWMDecoration(d);
}

GdkWMFunction FunctionsOf(const vcl::WindowHints& hints)
{
    int f = 0;
    if (hints.titleBar)
        f |= GDK_FUNC_MOVE;
    if (hints.minimizeBox)
        f |= GDK_FUNC_MINIMIZE;
    if (hints.closeBox)
        f |= GDK_FUNC_CLOSE;
    return GdkWMFunction(f);
}

} // namespace

GtkPresenter::GtkPresenter(std::string dumpFolder) : FDump(std::move(dumpFolder)), FUiThread(std::this_thread::get_id())
{
    FPoster = std::make_unique<win::TMessageWindow>([this](win::TMessage& m) {
        if (m.Msg == WM_HOST_INPUT)
            DeliverOne();
        else if (m.Msg == WM_HOST_BOX && OnBoxRequest)
            OnBoxRequest(m.LParam);
    });
}

GtkPresenter::~GtkPresenter()
{
    for (auto& [form, w] : FWindows)
        Destroy(*w);
    for (auto& [widget, n] : FNatives)
        g_object_unref(widget);
}

GtkPresenter::Window* GtkPresenter::Find(TCustomForm* form)
{
    const auto it = FWindows.find(form);
    return it == FWindows.end() ? nullptr : it->second.get();
}

GtkPresenter::Window* GtkPresenter::FindWidget(GtkWidget* widget)
{
    for (auto& [form, w] : FWindows)
        if (w->window == widget || w->area == widget)
            return w.get();
    return nullptr;
}

GtkWindow* GtkPresenter::WindowOf(TCustomForm* form) const
{
    const auto it = FWindows.find(form);
    return it == FWindows.end() ? nullptr : GTK_WINDOW(it->second->window);
}

GtkWindow* GtkPresenter::DialogParent() const
{
    if (GtkWindow* active = WindowOf(vcl::Screen->ActiveForm()))
        return active;
    return vcl::Application ? WindowOf(vcl::Application->MainForm()) : nullptr;
}

// --- the layer's calls ---------------------------------------------------

void GtkPresenter::FormShowing(TCustomForm& form, bool showing)
{
    if (!showing) {
        if (Window* w = Find(&form)) {
            // What was drawn straight into the picture goes with it otherwise.
            vcl::PaintArea::CatchUpSurfaces(form);
            Destroy(*w);
            FWindows.erase(&form);
        }
        return;
    }
    if (!Find(&form))
        Create(form);
}

void GtkPresenter::FormMoved(TCustomForm& form)
{
    // A move leaves the picture as it is; a new size comes with the form's
    // own invalidation, and Paint takes the new size whole.
    if (Window* w = Find(&form)) {
        ApplyBounds(*w);
        w->dumpPending = true;
    }
}

void GtkPresenter::FormStyleChanged(TCustomForm& form)
{
    if (Window* w = Find(&form))
        ApplyStyle(*w);
}

bool GtkPresenter::RaiseForm(GtkWidget* window)
{
    Window* w = window ? FindWidget(window) : nullptr;
    if (!w || w->window != window)
        return false;
    Raise(*w);
    return true;
}

void GtkPresenter::FormActivated(TCustomForm& form)
{
    if (Window* w = Find(&form))
        Raise(*w);
}

void GtkPresenter::FormDestroyed(TCustomForm& form)
{
    if (Window* w = Find(&form)) {
        Destroy(*w);
        FWindows.erase(&form);
    }
    for (auto& [widget, n] : FNatives)
        if (n.form == &form)
            n.form = nullptr;
}

// --- windows ---------------------------------------------------------------

void GtkPresenter::Create(TCustomForm& form)
{
    auto w = std::make_unique<Window>();
    w->form = &form;
    w->life = form.LifeToken();
    w->window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    w->fixed = gtk_fixed_new();
    w->area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(w->window), w->fixed);
    gtk_fixed_put(GTK_FIXED(w->fixed), w->area, 0, 0);
    gtk_widget_set_can_focus(w->window, TRUE);
    gtk_widget_add_events(w->area,
                          GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                              GDK_LEAVE_NOTIFY_MASK | GDK_SCROLL_MASK);
    gtk_widget_add_events(w->window,
                          GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_FOCUS_CHANGE_MASK | GDK_STRUCTURE_MASK);
    g_signal_connect(w->area, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(w->area, "button-press-event", G_CALLBACK(OnButton), this);
    g_signal_connect(w->area, "button-release-event", G_CALLBACK(OnButton), this);
    g_signal_connect(w->area, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(w->area, "leave-notify-event", G_CALLBACK(OnCrossing), this);
    g_signal_connect(w->area, "scroll-event", G_CALLBACK(OnScroll), this);
    g_signal_connect(w->window, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(w->window, "key-release-event", G_CALLBACK(OnKey), this);
    g_signal_connect(w->window, "focus-in-event", G_CALLBACK(OnFocus), this);
    g_signal_connect(w->window, "focus-out-event", G_CALLBACK(OnFocus), this);
    g_signal_connect(w->window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(w->window, "configure-event", G_CALLBACK(OnConfigure), this);
    g_signal_connect(w->window, "map-event", G_CALLBACK(OnMapped), this);
    gtk_window_set_resizable(GTK_WINDOW(w->window), FALSE);
    // What must come before the window is mapped: its owner, modality and
    // type, and (on the realized window) its frame and functions.
    const vcl::WindowHints hints = vcl::WindowHintsOf(form);
    gtk_window_set_modal(GTK_WINDOW(w->window), hints.modal);
    if (Window* owner = Find(hints.owner))
        gtk_window_set_transient_for(GTK_WINDOW(w->window), GTK_WINDOW(owner->window));
    Window& ref = *w;
    FWindows[&form] = std::move(w);
    // The frame and functions go on the window as GTK makes it, before
    // it is mapped.
    g_signal_connect_after(ref.window, "realize", G_CALLBACK(OnRealize), this);
    ApplyStyle(ref);
    ApplyBounds(ref);
    Paint(ref);
    // Again at the next turn, when its controls show too.
    ref.dirtyAll = true;
    ref.dumpPending = true;
    gtk_widget_show_all(ref.window);
    // Our paints follow the program's own timers, not a compositor's
    // frames: frame sync buys nothing, and where no window manager runs GDK
    // asks the server for one on every painted frame.
    DisableFrameSync(gtk_widget_get_window(ref.window));
    // After show_all, which would show a hidden native widget too.
    LayoutNatives(&form);
    if (form.Active())
        Raise(ref);
}

void GtkPresenter::Destroy(Window& w)
{
    // Native widgets outlive the window: they come back when it does.
    for (auto& [widget, n] : FNatives)
        if (w.fixed && n.parent == w.fixed)
            DetachNative(widget, n);
    if (w.window)
        gtk_widget_destroy(w.window);
    w.window = nullptr;
    w.fixed = nullptr;
    w.area = nullptr;
    w.picture = vcl::PixelBuffer();
    if (w.surface)
        cairo_surface_destroy(w.surface);
    w.surface = nullptr;
    w.shared = false;
}

void GtkPresenter::ApplyStyle(Window& w)
{
    TCustomForm& form = *w.form;
    GtkWindow* window = GTK_WINDOW(w.window);
    const vcl::WindowHints hints = vcl::WindowHintsOf(form);
    gtk_window_set_title(window, rtl::ToUtf8(form.Caption()).c_str());
    // A window manager reads the type when it takes the window on.
    if (!gtk_widget_get_mapped(w.window))
        gtk_window_set_type_hint(window, TypeHintOf(hints));
    gtk_window_set_decorated(window, hints.border);
    w.stayOnTop = hints.stayOnTop;
    gtk_window_set_keep_above(window, hints.stayOnTop);
    gtk_window_set_skip_taskbar_hint(window, hints.skipTaskbar);
    gtk_window_set_skip_pager_hint(window, hints.skipTaskbar);
    // After GTK's own (set_decorated sets the frame whole).
    ApplyFrame(w);
}

void GtkPresenter::ApplyFrame(Window& w)
{
    if (GdkWindow* shown = gtk_widget_get_window(w.window)) {
        const vcl::WindowHints hints = vcl::WindowHintsOf(*w.form);
        gdk_window_set_decorations(shown, DecorationsOf(hints));
        gdk_window_set_functions(shown, FunctionsOf(hints));
    }
}

void GtkPresenter::OnRealize(GtkWidget* widget, gpointer self)
{
    auto* p = static_cast<GtkPresenter*>(self);
    if (Window* w = p->FindWidget(widget); w && vcl::Alive(w->life))
        p->ApplyFrame(*w);
}

void GtkPresenter::Raise(Window& w)
{
    gtk_window_present(GTK_WINDOW(w.window));
    w.raisedAt = ++FRaises;
    GdkWindow* shown = gtk_widget_get_window(w.window);
    if (!shown)
        return;
    if (WindowManagerActivates(shown)) {
        // The window manager was asked. Moving the keyboard on from a window
        // of ours that has it is ours to do as well (as the window that goes
        // may be leaving): until the window manager answers, keys would fall
        // to whatever lies under the pointer.
        const bool oursHasIt = std::any_of(FWindows.begin(), FWindows.end(), [](const auto& entry) {
            return entry.second->window && gtk_window_is_active(GTK_WINDOW(entry.second->window));
        });
        if (oursHasIt && !gtk_window_is_active(GTK_WINDOW(w.window)))
            RaiseAndFocus({}, shown);
        return;
    }
    // No window manager: nothing else raises the window, keeps the windows
    // that stay on top over it (in the order they came up) or gives it the
    // keyboard.
    std::vector<Window*> above;
    if (!w.stayOnTop)
        for (auto& [form, other] : FWindows)
            if (other.get() != &w && other->stayOnTop && other->window)
                above.push_back(other.get());
    std::sort(above.begin(), above.end(), [](Window* a, Window* b) { return a->raisedAt < b->raisedAt; });
    std::vector<GdkWindow*> order{shown};
    for (Window* a : above)
        order.push_back(gtk_widget_get_window(a->window));
    RaiseAndFocus(order, shown);
}

void GtkPresenter::ApplyBounds(Window& w)
{
    TCustomForm& form = *w.form;
    const int cw = std::max(form.ClientWidth(), 1), ch = std::max(form.ClientHeight(), 1);
    gtk_widget_set_size_request(w.area, cw, ch);
    gtk_window_resize(GTK_WINDOW(w.window), cw, ch);
    int x = 0, y = 0;
    gtk_window_get_position(GTK_WINDOW(w.window), &x, &y);
    if (!gtk_widget_get_realized(w.window) || x != form.Left() || y != form.Top()) {
        w.moveRequested = true;
        w.requestedX = form.Left();
        w.requestedY = form.Top();
        gtk_window_move(GTK_WINDOW(w.window), form.Left(), form.Top());
    }
    LayoutNatives(&form);
}

// --- the wait ------------------------------------------------------------

void GtkPresenter::Wait(std::uint64_t timeoutMs)
{
    if (FInWait)
        return; // a paint handler pumping: GTK gets its turn outside
    FInWait = true;
    Flush();
    if (!FDump.empty())
        for (auto& [form, w] : FWindows)
            if (w->dumpPending)
                timeoutMs = std::min(timeoutMs, kDumpMs);
    GMainContext* context = g_main_context_default();
    // The blocking turn does not block while GTK has something ready, so
    // no turn to drain GTK goes before it: each costs a look at every source
    // (the X connection among them), several a tick of an idle timer.
    if (timeoutMs > 0 && !FPosted && !FWoken.exchange(false)) {
        bool fired = false;
        const guint timer = g_timeout_add(
            static_cast<guint>(timeoutMs),
            [](gpointer flag) -> gboolean {
                *static_cast<bool*>(flag) = true;
                return G_SOURCE_REMOVE;
            },
            &fired);
        g_main_context_iteration(context, TRUE);
        if (!fired)
            g_source_remove(timer);
    }
    while (g_main_context_iteration(context, FALSE)) {}
    FWoken = false;
    FInWait = false;
}

void GtkPresenter::Wake()
{
    FWoken = true;
    g_main_context_wakeup(g_main_context_default());
}

} // namespace backends::gtk
