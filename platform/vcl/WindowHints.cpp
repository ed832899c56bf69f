#include "platform/vcl/WindowHints.h"

#include "platform/vcl/Application.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/Screen.h"

namespace vcl {

namespace {

bool IsToolBorder(TFormBorderStyle style) { return style == bsToolWindow || style == bsSizeToolWin; }

// A window of its own that shows now, other than form.
bool CanOwn(const TCustomForm* candidate, const TCustomForm& form)
{
    return candidate && candidate != &form && !candidate->Parent() && candidate->Showing();
}

TCustomForm* OwnerOf(const TCustomForm& form)
{
    TCustomForm* main = Application ? Application->MainForm() : nullptr;
    if (main == &form)
        return nullptr;
    // A modal form belongs to the window that opened it: when it closes,
    // the window manager gives the keyboard back there.
    for (TCustomForm* candidate :
         {form.ModalOpener(), dynamic_cast<TCustomForm*>(form.Owner()), main, Screen->ActiveForm()})
        if (CanOwn(candidate, form))
            return candidate;
    return nullptr;
}

} // namespace

WindowHints WindowHintsOf(const TCustomForm& form)
{
    WindowHints h;
    const TFormBorderStyle style = form.BorderStyle();
    const TBorderIcons icons = form.BorderIcons();
    const bool toolWindow = IsToolBorder(style) || (form.ExStyle() & WS_EX_TOOLWINDOW) != 0;

    h.border = style != bsNone;
    h.titleBar = style != bsNone;
    // As the platform builds the frame: no buttons without the system menu;
    // dialog and tool borders carry the close box alone.
    h.systemMenu = h.titleBar && icons.Contains(biSystemMenu);
    h.closeBox = h.systemMenu;
    const bool sizeButtons = h.systemMenu && style != bsDialog && !IsToolBorder(style);
    h.minimizeBox = sizeButtons && icons.Contains(biMinimize);
    h.maximizeBox = sizeButtons && icons.Contains(biMaximize);
    h.resizable = style == bsSizeable || style == bsSizeToolWin;

    h.modal = form.Modal();
    if (style == bsDialog || h.modal)
        h.kind = WindowHints::Kind::dialog;
    else if (toolWindow)
        h.kind = WindowHints::Kind::utility;
    h.skipTaskbar = toolWindow && (form.ExStyle() & WS_EX_APPWINDOW) == 0;
    h.stayOnTop = form.FormStyle() == fsStayOnTop || (form.ExStyle() & WS_EX_TOPMOST) != 0;
    h.owner = OwnerOf(form);
    return h;
}

} // namespace vcl
