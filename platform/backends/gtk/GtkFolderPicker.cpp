/*
 * Asks the user for a folder with a GTK folder chooser and returns it as a Windows folder. The
 * dialog opens over the presenter's dialog parent, with each present drive root as a shortcut and
 * the resolved start folder opened. It runs in our own loop. On acceptance the host path is read
 * before the dialog is destroyed, then turned into a usable Windows folder. A host path with no
 * usable folder gets a warning box and a false result.
 */
#include "platform/backends/gtk/GtkFolderPicker.h"

#include <gtk/gtk.h>

#include "platform/backends/gtk/DialogLoop.h"
#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/backends/gtk/WindowsFolder.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/DriveTable.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PathResolver.h"

namespace backends::gtk {

bool GtkFolderPicker::Pick(const rtl::UnicodeString& title, const rtl::UnicodeString& startFolder,
                           rtl::UnicodeString& chosen)
{
    GtkWindow* parent = FPresenter.DialogParent();
    // The accept button answers kFileChooserAccept so that GTK does not run its own check and
    // modal message box.
    GtkWidget* dialog =
        gtk_file_chooser_dialog_new(rtl::ToUtf8(title).c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                    "キャンセル", GTK_RESPONSE_CANCEL, "OK", kFileChooserAccept, nullptr);
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), kFileChooserAccept);
    // The drives as places, the start folder opened.
    for (const win::DriveEntry& d : win::DriveTable::Instance().Entries())
        if (d.present)
            gtk_file_chooser_add_shortcut_folder(GTK_FILE_CHOOSER(dialog), d.root.c_str(), nullptr);
    // A start folder that does not resolve leaves the chooser at its own default folder.
    const win::ResolvedPath start = win::ResolvePath(startFolder.view());
    if (start.ok())
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), start.host.c_str());

    const int response = RunDialogInOurLoop(dialog, false);

    std::string host;
    // Any other response, or a null filename, leaves host empty and the result false.
    if (response == kFileChooserAccept)
        if (gchar* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
            host = name;
            g_free(name);
        }
    gtk_widget_destroy(dialog);
    if (host.empty())
        return false;
    // A folder outside every drive gets a drive of its own.
    const std::u16string folder = UsableWindowsFolderOf(host);
    if (folder.empty()) {
        std::u16string shown;
        // Shows the host path in UTF-16, or "?" when it is not valid UTF-8.
        const std::u16string text = (win::Utf8ToUtf16(host, shown) ? shown : std::u16string(u"?")) +
            std::u16string(u"\nこのフォルダーは使えません。");
        win::MessageBox(nullptr, text.c_str(), title.c_str(), win::MB_OK | win::MB_ICONWARNING);
        return false;
    }
    chosen = rtl::UnicodeString(folder);
    return true;
}

} // namespace backends::gtk
