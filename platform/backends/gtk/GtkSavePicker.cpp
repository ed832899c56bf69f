/*
 * Shows a GTK save-file chooser for a Windows-style save request and returns the chosen file as a
 * Windows path. The request's proposed name and folder are split apart and mapped to a host folder
 * through the path resolver, falling back to the current directory; filters come from
 * ParseFileFilter, and each present drive's root becomes a shortcut. Each pass builds a fresh
 * chooser, runs it in our own loop and destroys it before deciding. An empty answer, a folder
 * typed as the name, or a file WindowsFileOf refuses brings the chooser back at a remembered
 * folder and name, after a warning box for refusals.
 */
#include "platform/backends/gtk/GtkSavePicker.h"

#include <gtk/gtk.h>

#include "platform/backends/gtk/DialogLoop.h"
#include "platform/backends/gtk/FileFilter.h"
#include "platform/backends/gtk/GtkPresenter.h"
#include "platform/backends/gtk/WindowsFolder.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/CurrentDirectory.h"
#include "platform/win/DriveTable.h"
#include "platform/win/MessageBox.h"
#include "platform/win/PathResolver.h"

namespace backends::gtk {

namespace {

// The host folder a Windows folder names, or empty.
std::string HostFolderOf(const std::u16string& windowsFolder)
{
    // Nothing to resolve: the caller then tries the current directory.
    if (windowsFolder.empty())
        return {};
    const win::ResolvedPath r = win::ResolvePath(windowsFolder);
    // Accepted only when the resolver succeeds and the host path is an existing directory; a file
    // or a missing folder gives empty.
    return r.ok() && g_file_test(r.host.c_str(), G_FILE_TEST_IS_DIR) ? r.host : std::string();
}

std::u16string Wide(const std::string& utf8)
{
    std::u16string out;
    // A name that does not convert shows as "?" in the warning rather than as nothing.
    return win::Utf8ToUtf16(utf8, out) ? out : std::u16string(u"?");
}

void Refuse(const std::u16string& title, const std::u16string& text)
{
    // A warning box with no owner; once it is dismissed the loop shows the chooser again.
    win::MessageBox(nullptr, text.c_str(), title.c_str(), win::MB_OK | win::MB_ICONWARNING);
}

} // namespace

bool GtkSavePicker::PickSaveFile(const vcl::SaveFileRequest& request, rtl::UnicodeString& chosen)
{
    // The proposed name may carry a folder of its own ("E:\x\name.jpg").
    std::u16string name(request.fileName.view());
    std::u16string folder(request.initialDir.view());
    // The last separator splits a folder off the name. Example: "E:\x\name.jpg" cuts at 4, giving
    // "E:\x"; "E:\name.jpg" cuts at 2, and 3 keeps "E:\", the root, not the drive-relative "E:". A
    // given initialDir wins, but the name always loses its folder part.
    if (const std::size_t cut = name.find_last_of(u"\\/"); cut != std::u16string::npos) {
        if (folder.empty())
            folder = name.substr(0, cut == 2 && name[1] == u':' ? 3 : cut);
        name.erase(0, cut + 1);
    }
    // When neither folder resolves, hostFolder stays empty and the chooser is left at its default
    // folder.
    std::string hostFolder = HostFolderOf(folder);
    if (hostFolder.empty())
        hostFolder = HostFolderOf(win::CurrentDirectory());
    std::string hostName = rtl::ToUtf8(rtl::UnicodeString(name));
    const std::vector<NamedFilter> filters = ParseFileFilter(std::u16string(request.filter.view()));

    // hostFolder and hostName are the only state carried from one pass to the next.
    for (;;) {
        GtkWindow* parent = FPresenter.DialogParent();
        GtkWidget* dialog =
            gtk_file_chooser_dialog_new(rtl::ToUtf8(request.title).c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE,
                                        "キャンセル", GTK_RESPONSE_CANCEL, "保存(_S)", kFileChooserAccept, nullptr);
        GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
        gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
        gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
        gtk_dialog_set_default_response(GTK_DIALOG(dialog), kFileChooserAccept);
        // The program asks about an existing file itself.
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, FALSE);
        // Local files only, so the picked file always has a host file name to hand to
        // WindowsFileOf.
        gtk_file_chooser_set_local_only(chooser, TRUE);
        // Drives marked absent are skipped, so every shortcut points at a mounted root.
        for (const win::DriveEntry& d : win::DriveTable::Instance().Entries())
            if (d.present)
                gtk_file_chooser_add_shortcut_folder(chooser, d.root.c_str(), nullptr);
        for (const NamedFilter& f : filters) {
            GtkFileFilter* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, f.name.c_str());
            for (const std::string& pattern : f.patterns)
                gtk_file_filter_add_pattern(filter, pattern.c_str());
            // The chooser takes ownership of the new filter, so none is freed here.
            gtk_file_chooser_add_filter(chooser, filter);
        }
        if (!hostFolder.empty())
            gtk_file_chooser_set_current_folder(chooser, hostFolder.c_str());
        // After a folder was opened, hostName is empty and the name field starts blank.
        gtk_file_chooser_set_current_name(chooser, hostName.c_str());

        const int response = RunDialogInOurLoop(dialog, false);

        std::string file;
        // get_filename can give null; file then stays empty and is treated as "no name yet".
        if (response == kFileChooserAccept)
            if (gchar* picked = gtk_file_chooser_get_filename(chooser)) {
                file = picked;
                g_free(picked);
            }
        // Where the user was, for showing the dialog again after a refusal.
        std::string shownFolder;
        // Read before the widget is destroyed; a refused or empty answer reopens here.
        if (gchar* current = gtk_file_chooser_get_current_folder(chooser)) {
            shownFolder = current;
            g_free(current);
        }
        gtk_widget_destroy(dialog);
        if (response != kFileChooserAccept)
            return false;
        if (file.empty()) { // no name yet: the dialog stays
            hostFolder = shownFolder;
            continue;
        }

        // A folder named in the name field is opened, as GTK would.
        if (g_file_test(file.c_str(), G_FILE_TEST_IS_DIR)) {
            // The next pass opens inside that folder with an empty name field.
            hostFolder = file;
            hostName.clear();
            continue;
        }
        std::u16string windowsFile;
        // Keeps the picked folder and name for a retry. Example: "/home/u/a.txt" gives "/home/u"
        // and "a.txt"; "/a.txt" gives "/" and "a.txt"; with no slash, npos + 1 wraps to 0 and the
        // whole string is the name.
        const std::size_t slash = file.rfind('/');
        hostFolder = slash == 0 || slash == std::string::npos ? std::string("/") : file.substr(0, slash);
        hostName = file.substr(slash + 1);
        switch (WindowsFileOf(file, windowsFile)) {
        case HostFileVerdict::ok:
            chosen = rtl::UnicodeString(windowsFile);
            return true;
        // The chooser reopens in the same folder with the refused name ready to edit.
        case HostFileVerdict::badName:
            Refuse(std::u16string(request.title.view()),
                   Wide(hostName) +
                       u"\nこのファイル名は使えません。\n"
                       u"ファイル名には次の文字は使えません: \\ / : * ? \" < > |");
            break;
        case HostFileVerdict::missingFolder:
            Refuse(std::u16string(request.title.view()), Wide(hostFolder) + u"\nこのフォルダーは見つかりません。");
            // The folder the user was last shown replaces the one not found; the name is kept.
            hostFolder = shownFolder;
            break;
        case HostFileVerdict::unusableFolder:
            Refuse(std::u16string(request.title.view()), Wide(hostFolder) + u"\nこのフォルダーには保存できません。");
            hostFolder = shownFolder;
            break;
        }
    }
}

} // namespace backends::gtk
