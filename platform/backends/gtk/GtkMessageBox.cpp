/*
 * Answers Windows-style message box calls with a plain GTK window. On the UI thread, Answer calls
 * Show directly. From any other thread it sends a Request to the presenter's message window. The
 * WM_HOST_BOX handler set in the constructor runs Show on the UI thread and writes the result into
 * that request. Show builds the buttons and icon from the type bits and runs our loop until a
 * button, closing or Escape ends it. It then destroys the window and returns the button's id, or
 * 0.
 */
#include "platform/backends/gtk/GtkMessageBox.h"

#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "platform/backends/gtk/DialogLoop.h"
#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/MessageLoop.h"

namespace backends::gtk {

namespace {

// Sits on the calling thread's stack; its result is read back straight after SendMessage returns.
struct Request {
    const win::MessageBoxCall* call = nullptr;
    int result = 0;
};

struct ButtonSpec {
    int id;
    const char* label;
};

// Chosen by the MB_TYPEMASK bits, in display order. Any type not listed, MB_OK among them, gets a
// single OK button.
std::vector<ButtonSpec> ButtonsOf(win::UINT type)
{
    switch (type & win::MB_TYPEMASK) {
    case win::MB_OKCANCEL:
        return {{win::IDOK, "OK"}, {win::IDCANCEL, "キャンセル"}};
    case win::MB_ABORTRETRYIGNORE:
        return {{win::IDABORT, "中止(_A)"}, {win::IDRETRY, "再試行(_R)"}, {win::IDIGNORE, "無視(_I)"}};
    case win::MB_YESNOCANCEL:
        return {{win::IDYES, "はい(_Y)"}, {win::IDNO, "いいえ(_N)"}, {win::IDCANCEL, "キャンセル"}};
    case win::MB_YESNO:
        return {{win::IDYES, "はい(_Y)"}, {win::IDNO, "いいえ(_N)"}};
    case win::MB_RETRYCANCEL:
        return {{win::IDRETRY, "再試行(_R)"}, {win::IDCANCEL, "キャンセル"}};
    default:
        return {{win::IDOK, "OK"}};
    }
}

// Chosen by the MB_ICONMASK bits; null means no image is packed.
const char* IconOf(win::UINT type)
{
    switch (type & win::MB_ICONMASK) {
    case win::MB_ICONERROR:
        return "dialog-error";
    case win::MB_ICONQUESTION:
        return "dialog-question";
    case win::MB_ICONWARNING:
        return "dialog-warning";
    case win::MB_ICONINFORMATION:
        return "dialog-information";
    default:
        return nullptr;
    }
}

// Shared by every handler of one box; result stays 0 when the box is closed or Escape is pressed.
struct BoxState {
    bool done = false;
    int result = 0;
};

} // namespace

GtkMessageBoxes::GtkMessageBoxes(GtkPresenter& presenter) : FPresenter(presenter), FUiThread(std::this_thread::get_id())
{
    // Runs on the UI thread, where the presenter's message window delivers WM_HOST_BOX.
    FPresenter.OnBoxRequest = [this](win::LPARAM lParam) {
        auto* request = reinterpret_cast<Request*>(lParam);
        request->result = Show(*request->call);
    };
}

int GtkMessageBoxes::Answer(const win::MessageBoxCall& call)
{
    if (std::this_thread::get_id() == FUiThread)
        return Show(call);
    Request request;
    request.call = &call;
    win::SendMessage(FPresenter.PostTarget(), GtkPresenter::WM_HOST_BOX, 0, reinterpret_cast<win::LPARAM>(&request));
    return request.result;
}

int GtkMessageBoxes::Show(const win::MessageBoxCall& call)
{
    std::u16string text;
    // Dropping every CR turns CRLF into one line break: "a\r\nb" becomes "a\nb".
    for (char16_t c : call.text)
        if (c != u'\r')
            text += c;

    BoxState state;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), rtl::Utf16ToUtf8(call.caption).c_str());
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    gtk_window_set_type_hint(GTK_WINDOW(window), GDK_WINDOW_TYPE_HINT_DIALOG);
    gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(window), TRUE);
    gtk_window_set_modal(GTK_WINDOW(window), TRUE);
    // May be null. Then the box has no transient parent, FitToWorkArea centres it on the screen,
    // and no parent is reactivated afterwards.
    GtkWindow* parent = FPresenter.DialogParent();
    if (parent)
        gtk_window_set_transient_for(GTK_WINDOW(window), parent);

    GtkWidget* outer = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
    gtk_container_set_border_width(GTK_CONTAINER(outer), 12);
    GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
    if (const char* icon = IconOf(call.type))
        gtk_box_pack_start(GTK_BOX(row), gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG), FALSE, FALSE, 0);
    GtkWidget* label = gtk_label_new(rtl::Utf16ToUtf8(text).c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_box_pack_start(GTK_BOX(row), label, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(outer), row, TRUE, TRUE, 0);
    GtkWidget* buttons = gtk_button_box_new(GTK_ORIENTATION_HORIZONTAL);
    gtk_button_box_set_layout(GTK_BUTTON_BOX(buttons), GTK_BUTTONBOX_CENTER);
    gtk_box_set_spacing(GTK_BOX(buttons), 8);
    gtk_box_pack_start(GTK_BOX(outer), buttons, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(window), outer);

    // The default button is the one whose id matches; when none matches, no button is made default
    // or focused.
    const int defaultId = win::DefaultMessageBoxResult(call.type);
    GtkWidget* defaultButton = nullptr;
    for (const ButtonSpec& spec : ButtonsOf(call.type)) {
        GtkWidget* button = gtk_button_new_with_mnemonic(spec.label);
        // Each button carries its own id, so a single clicked handler serves them all.
        g_object_set_data(G_OBJECT(button), "vm-result", GINT_TO_POINTER(spec.id));
        g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton* b, gpointer data) {
                             auto* s = static_cast<BoxState*>(data);
                             s->result = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(b), "vm-result"));
                             s->done = true;
                         }),
                         &state);
        gtk_container_add(GTK_CONTAINER(buttons), button);
        if (spec.id == defaultId)
            defaultButton = button;
    }
    // Closing or Escape: 0, which the layer turns into what closing gives.
    g_signal_connect(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                         static_cast<BoxState*>(data)->done = true;
                         return TRUE;
                     }),
                     &state);
    // Only Escape ends the box; returning FALSE lets every other key reach the buttons.
    g_signal_connect(window, "key-press-event", G_CALLBACK(+[](GtkWidget*, GdkEventKey* e, gpointer data) -> gboolean {
                         if (e->keyval != GDK_KEY_Escape)
                             return FALSE;
                         static_cast<BoxState*>(data)->done = true;
                         return TRUE;
                     }),
                     &state);
    FitToWorkArea(GTK_WINDOW(window));
    gtk_widget_show_all(window);
    // Made default after show_all, so Enter presses it; focus starts there.
    if (defaultButton) {
        gtk_widget_set_can_default(defaultButton, TRUE);
        gtk_window_set_default(GTK_WINDOW(window), defaultButton);
        gtk_widget_grab_focus(defaultButton);
    }
    gtk_window_present(GTK_WINDOW(window));
    ActivateWithoutWindowManager(window);

    // Our own modal loop: messages, timers and other input go on meanwhile.
    win::PumpUntil([&] { return state.done; });
    // Hands the keyboard back before the window goes.
    if (parent)
        ActivateWithoutWindowManager(GTK_WIDGET(parent));
    // The signal handlers point at state: they go with the window.
    gtk_widget_destroy(window);
    // The clicked id, or 0 after closing or Escape.
    return state.result;
}

} // namespace backends::gtk
