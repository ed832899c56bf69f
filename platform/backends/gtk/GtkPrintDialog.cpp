#include "platform/backends/gtk/GtkPrintDialog.h"

#include <gtk/gtk.h>

#include "platform/backends/gtk/DialogLoop.h"
#include "platform/backends/gtk/GtkDisplay.h"
#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/rtl/CodePage.h"
#include "platform/vcl/Printer.h"
#include "platform/vcl/Screen.h"

namespace backends::gtk {

namespace {

struct Widgets {
    const std::vector<std::string>* names = nullptr;
    const PrinterChoices* choices = nullptr;
    std::string title;
    GtkWidget* printers = nullptr;
    GtkWidget* fileLabel = nullptr;
    GtkWidget* file = nullptr;
};

// The file field is there for a choice that writes a file, filled with
// where that choice writes by default; greyed and empty for a printer (the
// dialog keeps its size, so it stays where it is).
void ShowFileOfChoice(Widgets& w)
{
    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(w.printers));
    std::string file;
    if (index >= 0 && index < int(w.names->size()) && w.choices->fileFor)
        file = w.choices->fileFor((*w.names)[index], w.title);
    gtk_entry_set_text(GTK_ENTRY(w.file), file.c_str());
    gtk_widget_set_sensitive(w.fileLabel, !file.empty());
    gtk_widget_set_sensitive(w.file, !file.empty());
}

// Enter prints wherever the keyboard is, also on the printer list (whose
// own Enter would open its popup; while the popup is open it has the keys
// itself). A focused button of the dialog keeps Enter for itself, as
// buttons do.
gboolean EnterPrints(GtkWidget* dialog, GdkEventKey* event, gpointer data)
{
    const guint key = event->keyval;
    if (key != GDK_KEY_Return && key != GDK_KEY_KP_Enter && key != GDK_KEY_ISO_Enter)
        return FALSE;
    if (event->state & (GDK_CONTROL_MASK | GDK_MOD1_MASK | GDK_SHIFT_MASK))
        return FALSE;
    GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(dialog));
    auto* printers = static_cast<GtkWidget*>(data);
    if (focus && GTK_IS_BUTTON(focus) && focus != printers && !gtk_widget_is_ancestor(focus, printers))
        return FALSE;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return TRUE;
}

// Without a window manager the main window comes up over the dialog when
// the printer list's popup closes; the dialog goes back on top.
void KeepOnTopAfterPopup(GObject* printers, GParamSpec*, gpointer dialog)
{
    gboolean shown = FALSE;
    g_object_get(printers, "popup-shown", &shown, nullptr);
    if (!shown)
        gtk_window_present(GTK_WINDOW(dialog));
}

} // namespace

bool GtkPrintDialog::ConfirmPrint()
{
    int chosen = 0;
    const std::vector<std::string> names = FChoices.list(chosen);
    if (names.empty())
        return false;

    GtkWindow* parent = FPresenter.WindowOf(vcl::Screen->ActiveForm());
    GtkWidget* dialog = gtk_dialog_new_with_buttons("印刷", parent, GTK_DIALOG_MODAL, "キャンセル", GTK_RESPONSE_CANCEL,
                                                    "印刷(_P)", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

    Widgets w;
    w.names = &names;
    w.choices = &FChoices;
    w.title = rtl::ToUtf8(vcl::Printer()->Title());

    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 8);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 12);
    GtkWidget* label = gtk_label_new_with_mnemonic("プリンター名(_N):");
    gtk_label_set_xalign(GTK_LABEL(label), 0);
    w.printers = gtk_combo_box_text_new();
    for (const std::string& name : names)
        gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w.printers), name.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.printers), chosen >= 0 && chosen < int(names.size()) ? chosen : 0);
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), w.printers);
    gtk_widget_set_size_request(w.printers, 260, -1);
    gtk_widget_set_hexpand(w.printers, TRUE);
    w.fileLabel = gtk_label_new_with_mnemonic("ファイル名(_F):");
    gtk_label_set_xalign(GTK_LABEL(w.fileLabel), 0);
    w.file = gtk_entry_new();
    gtk_entry_set_width_chars(GTK_ENTRY(w.file), 48);
    gtk_entry_set_activates_default(GTK_ENTRY(w.file), TRUE);
    gtk_label_set_mnemonic_widget(GTK_LABEL(w.fileLabel), w.file);
    gtk_grid_attach(GTK_GRID(grid), label, 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), w.printers, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), w.fileLabel, 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), w.file, 1, 1, 1, 1);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid, TRUE, TRUE, 0);
    gtk_widget_show_all(grid);
    ShowFileOfChoice(w);
    g_signal_connect(w.printers, "changed",
                     G_CALLBACK(+[](GtkComboBox*, gpointer data) { ShowFileOfChoice(*static_cast<Widgets*>(data)); }),
                     &w);
    g_signal_connect(dialog, "key-press-event", G_CALLBACK(EnterPrints), w.printers);
    g_signal_connect(w.printers, "notify::popup-shown", G_CALLBACK(KeepOnTopAfterPopup), dialog);
    gtk_widget_grab_focus(w.printers);

    const int response = RunDialogInOurLoop(dialog, false);

    const int index = gtk_combo_box_get_active(GTK_COMBO_BOX(w.printers));
    const std::string file = gtk_widget_get_sensitive(w.file) ? gtk_entry_get_text(GTK_ENTRY(w.file)) : "";
    gtk_widget_destroy(dialog);
    if (response != GTK_RESPONSE_ACCEPT || index < 0 || index >= int(names.size()))
        return false;
    FChoices.choose(names[index], file);
    return true;
}

bool InstallPrintDialog(PrinterChoices choices)
{
    GtkPresenter* presenter = Presenter();
    if (!presenter)
        return false;
    // Lives to the end of the program, as the display does.
    static auto* dialog = new GtkPrintDialog(*presenter, std::move(choices));
    vcl::InstallPrintDialogAnswerer(dialog);
    return true;
}

} // namespace backends::gtk
