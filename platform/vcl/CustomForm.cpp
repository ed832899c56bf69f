/*
 * Implements a form's life cycle on top of TWinControl. The constructor builds the form hidden and
 * registers it with Screen. AfterConstruction ends the build, and from then on visibility changes
 * flow SetVisible → UpdateShowing → ShowingChanged, which places the form, raises OnShow/OnHide
 * and tells the presenter. Close, CloseModal and ShowModal cooperate through FModal and
 * FModalResult, and Release defers deletion to a posted CM_RELEASE that Dispatch handles. Any step
 * that runs user handlers takes a LifeToken first and checks Alive afterwards, because a handler
 * may delete the form. The focus is held as a raw pointer plus a weak token.
 */
#include "platform/vcl/CustomForm.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/PageControl.h"
#include "platform/vcl/PngWriter.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowPresenter.h"

namespace vcl {

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner)
{
    // Writes the field rather than calling SetVisible, so no showing update or OnHide runs on a
    // form still under construction.
    FVisible = false;
    SetParentFont(false);
    SetColor(clBtnFace);
    // FBuilding is still true here, so this size change raises no OnResize.
    SetBounds(0, 0, 320, 240);
    Screen->AddForm(this);
}

TCustomForm::~TCustomForm()
{
    Presenter().FormDestroyed(*this);
    // The form's own components go while the form is still whole.
    DestroyComponents();
    Screen->RemoveForm(this);
    if (Application)
        Application->PopModal(this);
}

void TCustomForm::AfterConstruction()
{
    // FCreated makes repeat calls return without raising OnCreate a second time.
    if (FCreated)
        return;
    FCreated = true;
    FBuilding = false;
    const auto life = LifeToken();
    if (OnCreate) {
        try {
            OnCreate(this);
        } catch (const rtl::Exception& e) {
            // With no Application the exception reaches the caller; otherwise it is reported and
            // creation carries on.
            if (!Application)
                throw;
            Application->HandleException(this, &e);
        }
    }
    // A form made visible while it was built shows now, after OnCreate.
    if (Alive(life))
        UpdateShowing();
}

bool TCustomForm::ComputeShowing() const
{
    // FShowing is false from construction, so Visible changes during the build change nothing that
    // shows. Once built, a top-level form needs only Visible, and a docked one also needs its
    // parent showing.
    if (FBuilding)
        return FShowing;
    return FVisible && (!Parent() || Parent()->Showing());
}

void TCustomForm::SetVisible(bool visible)
{
    // Read before the base call changes FVisible. For example, if a handler hides a modal form
    // while ModalResult is mrNone, the result becomes mrCancel, so the modal loop sees a non-zero
    // result and goes on to CloseModal.
    const bool wasModalShowing = FModal && FVisible;
    TWinControl::SetVisible(visible);
    // Hiding a modal form ends its loop as a cancel.
    if (wasModalShowing && !visible && FModalResult == mrNone)
        FModalResult = mrCancel;
}

void TCustomForm::Show()
{
    SetVisible(true);
    // Only a top-level form that really shows becomes active; a docked form or one still being
    // built does not.
    if (Parent() == nullptr && Showing())
        Screen->SetActiveForm(this);
}

void TCustomForm::Hide() { SetVisible(false); }

void TCustomForm::Activation(bool active)
{
    const auto life = LifeToken();
    // The focus shows only in the active form.
    if (TWinControl* focused = ActiveControl())
        focused->Invalidate();
    // The message may run code that deletes the form, hence the Alive check before the events.
    win::SendMessage(Handle(), win::WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    if (!Alive(life))
        return;
    try {
        if (active && OnActivate)
            OnActivate(this);
        if (!active && OnDeactivate)
            OnDeactivate(this);
    } catch (const rtl::Exception& e) {
        if (!Application)
            throw;
        Application->HandleException(this, &e);
    }
}

void TCustomForm::UpdateShowing()
{
    // Captured before the base call, so FocusOnShow runs only on a real change from hidden to
    // shown of a top-level form, after its controls have updated their own Showing.
    const bool wasShowing = Showing();
    const auto life = LifeToken();
    TWinControl::UpdateShowing();
    // The keyboard goes to the active control, else the first tab stop,
    // once the controls show too.
    if (Alive(life) && !wasShowing && Showing() && !Parent())
        FocusOnShow();
}

void TCustomForm::ShowingChanged()
{
    const auto life = LifeToken();
    if (Showing()) {
        // Placement comes before OnShow, so the handler sees the final position.
        if (!Parent())
            PlaceOnShow();
        DoShow();
        // The presenter is told only if the form still shows after OnShow; a handler may have
        // hidden it.
        if (Alive(life) && !Parent() && Showing())
            Presenter().FormShowing(*this, true);
    } else {
        DoHide();
        // The activation passes on while the window is still there, so that
        // the keyboard has gone to the next window before this one goes.
        if (Alive(life) && !Parent())
            Screen->ActivateNext(this);
        if (Alive(life) && !Parent() && !Showing())
            Presenter().FormShowing(*this, false);
    }
}

// As the framework, an exception in OnShow or OnHide goes to the exception
// box; the change of visibility stands.
void TCustomForm::DoShow()
{
    try {
        if (OnShow)
            OnShow(this);
    } catch (const rtl::Exception& e) {
        if (!Application)
            throw;
        Application->HandleException(this, &e);
    }
}

void TCustomForm::DoHide()
{
    try {
        if (OnHide)
            OnHide(this);
    } catch (const rtl::Exception& e) {
        if (!Application)
            throw;
        Application->HandleException(this, &e);
    }
}

// Centring example: on a 1024x768 screen a 320x240 form goes to x = 352, y = 264. poDesigned and
// any other position keep Left and Top untouched.
void TCustomForm::PlaceOnShow()
{
    int x = Left(), y = Top();
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
        x = (Screen->Width() - Width()) / 2;
        y = (Screen->Height() - Height()) / 2;
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* host = nullptr;
        if (FPosition == poOwnerFormCenter)
            host = dynamic_cast<TCustomForm*>(Owner());
        // poOwnerFormCenter falls back to the main form when the owner is not a form. With no
        // host, or when the host is this form, the form is centred on the screen instead.
        if (!host && Application)
            host = Application->MainForm();
        if (host && host != this) {
            x = (host->Width() - Width()) / 2 + host->Left();
            y = (host->Height() - Height()) / 2 + host->Top();
        } else {
            x = (Screen->Width() - Width()) / 2;
            y = (Screen->Height() - Height()) / 2;
        }
        break;
    }
    default:
        return;
    }
    // Keep the frame on the screen, as the framework does.
    x = std::max(x, 0);
    y = std::max(y, 0);
    SetBounds(x, y, Width(), Height());
}

bool TCustomForm::CloseQuery()
{
    // Without an OnCloseQuery handler, closing is allowed.
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close()
{
    // A modal form only records mrCancel; the modal loop then runs CloseModal, which asks
    // OnCloseQuery and OnClose.
    if (FModal) {
        FModalResult = mrCancel;
        return;
    }
    const auto life = LifeToken();
    if (!CloseQuery() || !Alive(life))
        return;
    TCloseAction action = caHide;
    if (OnClose)
        OnClose(this, action);
    if (!Alive(life) || action == caNone)
        return;
    // For the main form any action except caNone terminates the application and leaves the form
    // shown. Otherwise caFree and any action not matched above go to Release.
    if (Application && Application->MainForm() == this)
        Application->Terminate();
    else if (action == caHide)
        Hide();
    else if (action == caMinimize)
        SetWindowState(wsMinimized);
    else
        Release();
}

void TCustomForm::CloseModal()
{
    const auto life = LifeToken();
    // Stays caNone when OnCloseQuery refuses, which resets ModalResult so the loop keeps waiting.
    TCloseAction action = caNone;
    try {
        if (CloseQuery() && Alive(life)) {
            action = caHide;
            if (OnClose)
                OnClose(this, action);
        }
    } catch (const rtl::Exception& e) {
        // If the form was deleted the exception propagates. Otherwise ModalResult is reset, so the
        // loop keeps running, and the error is reported.
        if (!Alive(life))
            throw;
        FModalResult = mrNone;
        if (Application)
            Application->HandleException(this, &e);
        return;
    }
    if (!Alive(life))
        return;
    // caHide and caMinimize keep ModalResult, so the loop ends and finish hides the form. caFree
    // also posts the release, and the deletion happens later.
    if (action == caNone)
        FModalResult = mrNone;
    else if (action == caFree)
        Release();
}

int TCustomForm::ShowModal()
{
    if (Visible() || !Enabled() || FModal)
        throw rtl::EInvalidOperation(u"Cannot make a visible window modal");
    TApplication* app = Application;
    if (!app)
        throw rtl::EInvalidOperation(u"No application for a modal loop");

    // Every other shown top-level form stops taking input until the loop
    // ends (forms shown later, such as a nested modal one, do not).
    std::vector<std::pair<TCustomForm*, std::weak_ptr<void>>> blocked;
    // BlockForModal counts, so a form blocked by two nested loops stays blocked until both end.
    // Life tokens let finish skip forms deleted meanwhile.
    for (int i = 0; i < Screen->FormCount(); ++i) {
        TCustomForm* f = Screen->Forms(i);
        if (f != this && !f->Parent() && f->Showing()) {
            f->BlockForModal(true);
            blocked.emplace_back(f, f->LifeToken());
        }
    }
    const auto life = LifeToken();
    TCustomForm* before = Screen->ActiveForm();
    const auto beforeLife = before ? before->LifeToken() : std::weak_ptr<void>();
    FOpener = before;
    FOpenerLife = beforeLife;
    FModal = true;
    app->PushModal(this);
    // Runs on both the normal and the exceptional exit. FModal is cleared before Hide, so
    // SetVisible does not turn the result into mrCancel.
    const auto finish = [&] {
        app->PopModal(this);
        for (auto& [f, token] : blocked)
            if (Alive(token))
                f->BlockForModal(false);
        if (Alive(life)) {
            FModal = false;
            Hide();
            FOpener = nullptr;
            FOpenerLife.reset();
        }
        // The form that was active before the loop is active again.
        if (before && Alive(beforeLife) && before->Showing() && !before->Parent())
            Screen->SetActiveForm(before);
    };

    try {
        Show();
        // Reset after Show, so a ModalResult set by OnShow is discarded.
        FModalResult = mrNone;
        // If a step deletes the form, the loop ends and the result below is mrCancel.
        while (Alive(life)) {
            if (app->Terminated()) {
                FModalResult = mrCancel;
                break;
            }
            if (FModalResult != mrNone) {
                CloseModal();
                if (!Alive(life) || FModalResult != mrNone)
                    break;
                continue;
            }
            // ModalStep returning false (no more input to run) ends the loop as a cancel.
            if (!app->ModalStep(this)) {
                FModalResult = mrCancel;
                break;
            }
        }
    } catch (...) {
        finish();
        throw;
    }
    // Read before finish, which hides the form and could run handlers.
    const TModalResult result = Alive(life) ? FModalResult : mrCancel;
    finish();
    return result;
}

void TCustomForm::Release()
{
    // FReleasePosted keeps repeated Release or caFree calls to a single CM_RELEASE.
    if (FReleasePosted)
        return;
    FReleasePosted = true;
    win::PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::Dispatch(TMessage& Message)
{
    switch (Message.Msg) {
    case CM_RELEASE:
        // Nothing after the delete touches members; the return follows at once.
        delete this;
        return;
    case win::WM_CLOSE:
        // Closes whatever the border icons are.
        Close();
        Message.Result = 0;
        return;
    default:
        TWinControl::Dispatch(Message);
    }
}

void TCustomForm::SetActiveControl(TWinControl* control)
{
    // A control outside this form is rejected; null clears the focus.
    if (control && !ContainsControl(control))
        throw rtl::EInvalidOperation(u"Invalid active control");
    FocusChanged(control);
}

void TCustomForm::FocusChanged(TWinControl* control)
{
    // Forms docked on the way remember the control as their own active one.
    for (TWinControl* c = control ? control->Parent() : nullptr; c && c != this; c = c->Parent())
        if (auto* docked = dynamic_cast<TCustomForm*>(c)) {
            docked->FActiveControl = control;
            docked->FActiveLife = control->LifeToken();
        }
    TWinControl* old = ActiveControl();
    if (old == control)
        return;
    FActiveControl = control;
    FActiveLife = control ? control->LifeToken() : std::weak_ptr<void>();
    // Both draw their focus anew (focus rectangle, caret).
    if (old)
        old->Invalidate();
    if (control)
        control->Invalidate();
    // DoExit runs first and may move the focus elsewhere, so DoEnter fires only if the control is
    // still active.
    if (old)
        old->DoExit();
    if (control && ActiveControl() == control)
        control->DoEnter();
}

// The weak token makes a destroyed control read as null.
TWinControl* TCustomForm::ActiveControl() const { return Alive(FActiveLife) ? FActiveControl : nullptr; }

TWinControl* TCustomForm::FocusTarget()
{
    TWinControl* active = ActiveControl();
    // Skips the form itself and any control that has left the form or cannot take the focus;
    // FindNextControl from null gives the first tab stop.
    if (active && active != this && ContainsControl(active) && active->CanFocus())
        return active;
    // Else the first tab stop.
    TWinControl* first = FindNextControl(nullptr, true, true);
    return first ? first : this;
}

void TCustomForm::FocusOnShow()
{
    TWinControl* active = ActiveControl();
    // When there is neither a focusable active control nor any tab stop, the focus is left as it
    // was.
    if (active && active->CanFocus())
        return;
    if (TWinControl* first = FindNextControl(nullptr, true, true))
        FocusChanged(first);
}

bool TCustomForm::Active() const { return Screen->ActiveForm() == this; }

void TCustomForm::SetBorderStyle(TFormBorderStyle style)
{
    if (style == FBorderStyle)
        return;
    // The outer size stays; the client area follows the new frame.
    FBorderStyle = style;
    // The outer size stays the same, so the client area shrinks or grows and children realign.
    AlignControls();
    Invalidate();
    StyleChanged();
}

void TCustomForm::StyleChanged()
{
    if (!Parent())
        Presenter().FormStyleChanged(*this);
}

void TCustomForm::TextChanged()
{
    TWinControl::TextChanged();
    StyleChanged();
}

void TCustomForm::BoundsChanged(bool sizeChanged)
{
    TWinControl::BoundsChanged(sizeChanged);
    if (!Parent())
        Presenter().FormMoved(*this);
}

int TCustomForm::FrameX() const
{
    // A docked form has no frame. For a 320x240 top-level bsSizeable form, FrameX = 8, FrameTop =
    // 31 and FrameBottom = 8, giving a 304x201 client area. bsToolWindow gives 3, 23 and 3; bsNone
    // gives 0 everywhere.
    if (Parent())
        return 0;
    switch (FBorderStyle) {
    case bsNone:
        return 0;
    case bsSizeable:
    case bsSizeToolWin:
        return 8;
    default:
        return 3;
    }
}

int TCustomForm::FrameTop() const
{
    if (Parent() || FBorderStyle == bsNone)
        return FrameX();
    const bool tool = FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin;
    return FrameX() + (tool ? 20 : 23);
}

int TCustomForm::FrameBottom() const { return FrameX(); }

// Clamped so that a form narrower than its frame gives a client area of 0, not a negative size: a
// sizeable form 10 wide gives 10 - 16 → 0.
int TCustomForm::ClientWidth() const { return std::max(Width() - 2 * FrameX(), 0); }
int TCustomForm::ClientHeight() const { return std::max(Height() - FrameTop() - FrameBottom(), 0); }

TPoint TCustomForm::ClientOffset() const { return TPoint(FrameX(), FrameTop()); }

TPoint TCustomForm::ClientOrigin() const
{
    const TPoint p = TWinControl::ClientOrigin();
    return TPoint(p.X + FrameX(), p.Y + FrameTop());
}

namespace {

// The page control the focus is in (or on), for Ctrl+Tab.
TPageControl* PageControlOfFocus(TWinControl* focused)
{
    // Starts at the focused control itself and returns the nearest page control above it; a null
    // focus gives null.
    for (TControl* c = focused; c; c = c->Parent())
        if (auto* pages = dynamic_cast<TPageControl*>(c))
            return pages;
    return nullptr;
}

} // namespace

void TCustomForm::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    // Alt combinations are left to others.
    if (Shift.Contains(ssAlt))
        return;
    const bool ctrl = Shift.Contains(ssCtrl);
    const bool pageKey = ctrl && (Key == VK_TAB || Key == VK_NEXT || Key == VK_PRIOR);
    if (pageKey) {
        // Ctrl+Tab, Ctrl+PageDown: the next page; with Shift, Ctrl+PageUp: the one before.
        const bool forward = Key == VK_NEXT || (Key == VK_TAB && !Shift.Contains(ssShift));
        if (TPageControl* pages = PageControlOfFocus(ActiveControl())) {
            Key = 0;
            pages->SelectNextPage(forward);
        }
        // Without a page control the key stays unconsumed, and Ctrl+Tab does not fall through to
        // plain Tab handling.
        return;
    }
    if (Key == VK_TAB && !ctrl) {
        Key = 0;
        SelectNext(ActiveControl(), !Shift.Contains(ssShift), true);
        return;
    }
    if (Key != VK_RETURN && Key != VK_ESCAPE)
        return;
    // The default button takes Enter, the cancel button Escape.
    std::vector<TWinControl*> stack{this};
    // Each container's own controls are checked before any pushed child is popped, so a button
    // directly on the form wins over one inside a panel. Buttons in docked forms are not searched;
    // only the first matching button that accepts input is clicked.
    while (!stack.empty()) {
        TWinControl* w = stack.back();
        stack.pop_back();
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (auto* b = dynamic_cast<TButton*>(c)) {
                const bool wanted = Key == VK_RETURN ? b->Default() : b->Cancel();
                if (wanted && b->AcceptsInput()) {
                    Key = 0;
                    b->Click();
                    return;
                }
            }
            if (auto* child = dynamic_cast<TWinControl*>(c); child && !dynamic_cast<TCustomForm*>(c))
                stack.push_back(child);
        }
    }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation)
{
    TWinControl::Notification(AComponent, Operation);
    // Clears the raw pointer as well as relying on the weak token.
    if (Operation == opRemove && AComponent == FActiveControl)
        FActiveControl = nullptr;
}

void TCustomForm::Paint(TCanvas& canvas)
{
    // Frame and caption bar, then the client background.
    canvas.Brush.Style = bsSolid;
    // The whole rectangle is filled with the caption colour, and the client area is painted over
    // it next. Forms with no frame (docked or bsNone) skip this. The clear brush draws the caption
    // text with no background box.
    if (FrameTop() > 0 || FrameX() > 0) {
        canvas.Brush.Color = clActiveCaption;
        canvas.FillRect(TRect(0, 0, Width(), Height()));
        canvas.Font = *Font();
        canvas.Font.SetColor(clWhite);
        canvas.Brush.Style = bsClear;
        canvas.TextOut(FrameX() + 4, std::max(FrameX(), 2), Caption());
        canvas.Brush.Style = bsSolid;
    }
    canvas.Brush.Color = Color();
    canvas.FillRect(TRect(FrameX(), FrameTop(), FrameX() + ClientWidth(), FrameTop() + ClientHeight()));
    // Runs last, so OnPaint draws over the background.
    if (OnPaint)
        OnPaint(this);
}

PixelBuffer TCustomForm::Snapshot()
{
    // The buffer has the outer size, and areas nothing paints stay black.
    PixelBuffer picture(Width(), Height(), PixelBuffer::FromColor(clBlack));
    TCanvas canvas(&picture);
    PaintTo(canvas, 0, 0);
    return picture;
}

// Returns PngWriter's result, so false means the file was not written.
bool TCustomForm::SaveSnapshot(const std::string& hostPath) { return PngWriter::Save(Snapshot(), hostPath); }

} // namespace vcl
