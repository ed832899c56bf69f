// The print dialog on a real display (skipped without one): it lists the
// printers it is given with the current one selected, shows the file of a
// choice that writes one, answers the one the user picks (with the file as
// the field then holds it) or nothing when cancelled; Enter prints, also
// from the printer list, and Escape cancels. Run under Xvfb in CI; it leaves
// a snapshot of the dialog in the build folder's snapshots.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/backends/gtk/GtkPrintDialog.h"
#include "platform/vcl/Printer.h"
#include "platform/win/HostEvents.h"

namespace backends_print_test {

namespace {

template <class Kind>
GtkWidget* Find(GtkWidget* widget, Kind isKind)
{
    if (isKind(widget))
        return widget;
    GtkWidget* found = nullptr;
    if (GTK_IS_CONTAINER(widget)) {
        GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
        for (GList* c = children; c && !found; c = c->next)
            found = Find(GTK_WIDGET(c->data), isKind);
        g_list_free(children);
    }
    return found;
}

GtkWidget* FindCombo(GtkWidget* w)
{
    return Find(w, [](GtkWidget* x) { return GTK_IS_COMBO_BOX(x); });
}

GtkWidget* FindFileField(GtkWidget* w)
{
    // The combo box's own entry (it has none here) aside: the one entry.
    return Find(w, [](GtkWidget* x) { return GTK_IS_ENTRY(x); });
}

// A key as the keyboard gives it to the dialog's window.
void PressKey(GtkWidget* window, guint keyval)
{
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window)));
    event->key.send_event = TRUE;
    event->key.time = GDK_CURRENT_TIME;
    event->key.keyval = keyval;
    GdkKeymapKey* keys = nullptr;
    gint count = 0;
    if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()), keyval, &keys,
                                          &count) &&
        count > 0)
        event->key.hardware_keycode = static_cast<guint16>(keys[0].keycode);
    g_free(keys);
    gdk_event_set_device(event, gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default())));
    gtk_main_do_event(event);
    gdk_event_free(event);
}

// What the user does once the dialog is up, and what it showed.
struct Answer {
    enum How { Click, Enter, Escape } how = Click;
    int pick = -1; // the printer picked (-1: leave it); Click with -1 cancels
    const char* typed = nullptr; // typed into the file field
    int shownAt = -1; // the selection when it came up
    std::string fileShown = "(greyed)";
    std::string defaultButton;
    std::string snapshot;
};

// A key that does not answer the dialog fails the test rather than leaving
// it waiting: the dialog is cancelled after a while.
void CancelUnlessAnswered(GtkWidget* dialog)
{
    auto** watched = new GtkWidget*(dialog);
    g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(watched));
    g_timeout_add(
        3000,
        +[](gpointer data) -> gboolean {
            auto** left = static_cast<GtkWidget**>(data);
            if (*left) {
                ADD_FAILURE() << "the key did not answer the dialog";
                g_object_remove_weak_pointer(G_OBJECT(*left), reinterpret_cast<gpointer*>(left));
                gtk_dialog_response(GTK_DIALOG(*left), GTK_RESPONSE_CANCEL);
            }
            delete left;
            return G_SOURCE_REMOVE;
        },
        watched);
}

gboolean Respond(gpointer data)
{
    auto* answer = static_cast<Answer*>(data);
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
        GtkWidget* window = GTK_WIDGET(w->data);
        if (!GTK_IS_DIALOG(window) || !gtk_widget_get_visible(window))
            continue;
        GtkWidget* combo = FindCombo(window);
        GtkWidget* file = FindFileField(window);
        answer->shownAt = combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(combo)) : -2;
        if (file && gtk_widget_get_sensitive(file))
            answer->fileShown = gtk_entry_get_text(GTK_ENTRY(file));
        if (GtkWidget* button = gtk_window_get_default_widget(GTK_WINDOW(window)); button && GTK_IS_BUTTON(button))
            answer->defaultButton = gtk_button_get_label(GTK_BUTTON(button));
        if (!answer->snapshot.empty())
            if (GdkPixbuf* shot = gdk_pixbuf_get_from_window(gtk_widget_get_window(window), 0, 0,
                                                             gtk_widget_get_allocated_width(window),
                                                             gtk_widget_get_allocated_height(window))) {
                gdk_pixbuf_save(shot, answer->snapshot.c_str(), "png", nullptr, nullptr);
                g_object_unref(shot);
            }
        if (combo && answer->pick >= 0)
            gtk_combo_box_set_active(GTK_COMBO_BOX(combo), answer->pick);
        if (file && answer->typed)
            gtk_entry_set_text(GTK_ENTRY(file), answer->typed);
        switch (answer->how) {
        case Answer::Click:
            gtk_dialog_response(GTK_DIALOG(window), answer->pick >= 0 ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_CANCEL);
            break;
        case Answer::Enter:
            // From the printer list, which has the keyboard.
            if (GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(window));
                focus != combo && !gtk_widget_is_ancestor(focus, combo))
                ADD_FAILURE() << "the printer list does not have the keyboard";
            CancelUnlessAnswered(window);
            PressKey(window, GDK_KEY_Return);
            break;
        case Answer::Escape:
            CancelUnlessAnswered(window);
            PressKey(window, GDK_KEY_Escape);
            break;
        }
    }
    g_list_free(windows);
    return G_SOURCE_REMOVE;
}

} // namespace

TEST(GtkPrintDialogs, TheDialogOffersThePrintersAndAnswersTheOnePicked)
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || !gtk_init_check(nullptr, nullptr))
        GTEST_SKIP() << "no display";
    backends::gtk::GtkPresenter presenter("");
    win::ScopedHostEventSource installed(presenter);
    vcl::Printer()->SetTitle(u"240517100000_20240517_100000.jpg");
    std::string chosen;
    backends::gtk::GtkPrintDialog dialog(
        presenter,
        {[](int& current) {
             current = 2;
             return std::vector<std::string>{"Office", "Lab", "PDF"};
         },
         [](const std::string& choice, const std::string& title) {
             return choice == "PDF" ? "/home/user/" + title + ".pdf" : "";
         },
         [&](const std::string& name, const std::string& file) { chosen = name + "|" + file; }});
    const std::string snapshots = std::string(VM_BINARY_DIR) + "/snapshots";
    std::filesystem::create_directories(snapshots);
    const std::string shown = "/home/user/240517100000_20240517_100000.jpg.pdf";

    struct Row {
        const char* name;
        Answer::How how;
        int pick;
        const char* typed;
        bool prints;
        std::string chosen;
    } rows[] = {
        {"a printer clicked", Answer::Click, 1, nullptr, true, "Lab|"},
        {"Enter on the printer list", Answer::Enter, -1, nullptr, true, "PDF|" + shown},
        {"another file, Enter", Answer::Enter, -1, "/tmp/elsewhere.pdf", true, "PDF|/tmp/elsewhere.pdf"},
        {"a printer, Enter", Answer::Enter, 0, nullptr, true, "Office|"},
        {"Escape", Answer::Escape, -1, nullptr, false, ""},
        {"cancelled", Answer::Click, -1, nullptr, false, ""},
    };
    bool first = true;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Answer answer;
        answer.how = row.how;
        answer.pick = row.pick;
        answer.typed = row.typed;
        if (first)
            answer.snapshot = snapshots + "/print_dialog.png";
        first = false;
        chosen.clear();
        g_timeout_add(300, &Respond, &answer);
        EXPECT_EQ(dialog.ConfirmPrint(), row.prints);
        EXPECT_EQ(chosen, row.chosen);
        EXPECT_EQ(answer.shownAt, 2);
        EXPECT_EQ(answer.fileShown, shown) << "the file of the chosen PDF";
        EXPECT_EQ(answer.defaultButton, "印刷(_P)");
    }
}

} // namespace backends_print_test
