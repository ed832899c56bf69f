/*
 * Holds the one global screen object: the size and work area from the Windows layer, the forms
 * registered by their constructors and destructors, and the tracked active form. ActiveForm
 * prefers the modal form, then the tracked form if it shows, then the newest shown top-level form.
 * SetActiveForm sends the deactivation and activation calls and focus messages in a fixed order.
 * Life tokens skip the steps for a form destroyed along the way.
 */
#include "platform/vcl/Screen.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/WindowPresenter.h"
#include "platform/win/Messages.h"
#include "platform/win/SystemInfo.h"

namespace vcl {

namespace {
TScreen gScreen;
}

TScreen* Screen = &gScreen;

int TScreen::Width() const { return win::GetSystemMetrics(win::SM_CXSCREEN); }
int TScreen::Height() const { return win::GetSystemMetrics(win::SM_CYSCREEN); }

TRect TScreen::WorkAreaRect() const
{
    win::RECT r;
    // If the work area cannot be read, the whole screen is used.
    if (!win::SystemParametersInfo(win::SPI_GETWORKAREA, 0, &r, 0))
        return TRect(0, 0, Width(), Height());
    return TRect(r.left, r.top, r.right, r.bottom);
}

TCustomForm* TScreen::Forms(int index) const
{
    if (index < 0 || index >= FormCount())
        throw rtl::EListError(rtl::UnicodeString(u"List index out of bounds (") + rtl::UnicodeString(index) + u")");
    return FForms[static_cast<std::size_t>(index)];
}

TCustomForm* TScreen::ActiveForm() const
{
    if (Application && Application->ModalForm())
        return Application->ModalForm();
    // The tracked form counts only while it is showing.
    if (FActive && FActive->Showing())
        return FActive;
    // Else the newest showing top-level form.
    for (auto it = FForms.rbegin(); it != FForms.rend(); ++it)
        if ((*it)->Parent() == nullptr && (*it)->Showing())
            return *it;
    return nullptr;
}

void TScreen::SetActiveForm(TCustomForm* form)
{
    TCustomForm* old = FActive;
    // Activating the form that is already active sends nothing.
    if (old == form)
        return;
    // FActive changes before any notification, so handlers already see the new form.
    FActive = form;
    // Activation handlers may destroy either form. Each later step runs only for a form still
    // alive.
    const auto oldLife = old ? old->LifeToken() : std::weak_ptr<void>();
    const auto newLife = form ? form->LifeToken() : std::weak_ptr<void>();
    if (old)
        old->Activation(false);
    if (form && Alive(newLife)) {
        Presenter().FormActivated(*form);
        form->Activation(true);
    }
    if (old && Alive(oldLife))
        win::SendMessage(old->Handle(), win::WM_KILLFOCUS, 0, 0);
    if (form && Alive(newLife))
        win::SendMessage(form->Handle(), win::WM_SETFOCUS, 0, 0);
}

void TScreen::ActivateNext(TCustomForm* hidden)
{
    // Hiding a form that is not active leaves the activation where it is.
    if (FActive != hidden)
        return;
    // A modal form gives the activation back to the form that opened it.
    TCustomForm* next = hidden ? hidden->ModalOpener() : nullptr;
    // The opener is rejected when it is the hidden form itself, has a parent, or is not showing.
    if (next && (next == hidden || next->Parent() || !next->Showing()))
        next = nullptr;
    if (!next && Application && Application->MainForm() && Application->MainForm() != hidden &&
        Application->MainForm()->Showing() && !Application->MainForm()->Parent())
        next = Application->MainForm();
    // When no candidate is found, next stays null and no form of the program is active.
    for (auto it = FForms.rbegin(); !next && it != FForms.rend(); ++it)
        if (*it != hidden && !(*it)->Parent() && (*it)->Showing())
            next = *it;
    SetActiveForm(next);
}

void TScreen::AddForm(TCustomForm* form) { FForms.push_back(form); }

void TScreen::RemoveForm(TCustomForm* form)
{
    // Every entry of the form is removed. FActive is cleared with no deactivation calls.
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    if (FActive == form)
        FActive = nullptr;
}

} // namespace vcl
