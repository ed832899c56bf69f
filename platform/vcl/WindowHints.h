// What a top-level form's window tells the window manager: its frame and
// title-bar buttons, what the user may do with it, its type, whether it
// stays off the task list and on top, and the window it belongs to.
//
// Worked out from the form's own properties (border style and icons, form
// style, extended style, modality) as the platform builds a window from
// them, and from the forms around it (its owner). The window presenter
// applies it; the layer's tests check it without a display.
#pragma once

namespace vcl {

class TCustomForm;

struct WindowHints {
    enum class Kind {
        normal,
        dialog, // a dialog border, or shown modally
        utility // a tool window: a small caption, off the task list
    };

    // A frame and a title bar (bsNone has neither).
    bool border = true;
    bool titleBar = true;
    // Title-bar buttons. Without the system menu there are none.
    bool systemMenu = true;
    bool closeBox = true;
    bool minimizeBox = true;
    bool maximizeBox = true;
    // The user may size it (a sizeable border).
    bool resizable = true;
    Kind kind = Kind::normal;
    bool modal = false;
    // Off the taskbar and the pager.
    bool skipTaskbar = false;
    bool stayOnTop = false;
    // The shown form this window belongs to (transient for it: the window
    // manager keeps it over that one and with it), or null.
    TCustomForm* owner = nullptr;
};

// The hints for form as it is now. The owner of a modal form is the form
// that opened it (TCustomForm::ModalOpener); of any other, the form's owner when that
// is a shown top-level form, else the application's main form when it
// shows, else the active form. The application's main form has none.
WindowHints WindowHintsOf(const TCustomForm& form);

} // namespace vcl
