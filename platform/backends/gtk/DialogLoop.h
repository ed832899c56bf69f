// Runs a GTK dialog inside our own message loop (never gtk_dialog_run), so
// timers and sent messages go on while it waits; and what every GTK dialog
// of ours does on the screen.
#pragma once

#include <gtk/gtk.h>

namespace backends::gtk {

// Shows `dialog` (and its children when `showAll`), fitted to the work area
// and centred on the window it is transient for, gives it the keyboard,
// waits in our loop for its answer and returns the response id; Escape or
// the close box give GTK_RESPONSE_CANCEL and leave the dialog whole for the
// caller to read and destroy. The window it is transient for takes the
// keyboard back.
int RunDialogInOurLoop(GtkWidget* dialog, bool showAll);

// Before it shows: the dialog opens no larger than the work area of the
// monitor of the window it is transient for (less the frame a window
// manager puts around that window), centred on that window (on the screen
// without one). A file chooser otherwise asks for a size from its font
// that may be larger than the screen.
void FitToWorkArea(GtkWindow* dialog);

// Where no window manager does it: raises the window and gives it the
// keyboard.
void ActivateWithoutWindowManager(GtkWidget* window);

// The response of a file chooser's accept button. GTK's file chooser dialog
// checks an accept-like response (GTK_RESPONSE_ACCEPT, OK...) itself and
// reports a failed check with a message box of its own in a GTK modal loop;
// with this id, Enter and a double click still answer through the default
// button, and the caller checks the choice in our loop.
inline constexpr int kFileChooserAccept = 1;

} // namespace backends::gtk
