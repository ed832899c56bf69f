/*
 * A base for controls with a window. It keeps the child list FControls in paint order, so later
 * children are drawn above and hit-tested first, and it creates the window handle only on first
 * use. It also turns window messages into Dispatch calls and handles focus, tab order and child
 * alignment. Keys go in turn to the form's preview handler, the control's own handler, its default
 * handling and the form's dialog keys. An off-screen surface can fall behind what is already shown
 * (FSurfaceBehind) and is copied back from the display before anything reads or paints it.
 */
#include "platform/vcl/WinControl.h"

#include <algorithm>
#include <atomic>
#include <climits>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WindowPresenter.h"

namespace vcl {

namespace {
// The creation counter breaks ties between equal TabOrder values, and being atomic it gives
// distinct numbers across threads.
std::atomic<std::uint64_t> gControlsMade{0};
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FCreationOrder(++gControlsMade) {}

TWinControl::~TWinControl()
{
    // Children that outlive their parent (owned elsewhere) leave the tree.
    for (TControl* c : FControls) {
        // Children are only detached here, not destroyed.
        c->FParent = nullptr;
        c->FShowing = false;
    }
    FControls.clear();
    if (FHandle) {
        win::HWND h = FHandle;
        FHandle = nullptr;
        win::DestroyWindow(h);
    }
}

TControl* TWinControl::Controls(int index) const
{
    if (index < 0 || index >= ControlCount())
        throw rtl::EListError(UnicodeString(u"List index out of bounds (") + UnicodeString(index) + u")");
    return FControls[static_cast<std::size_t>(index)];
}

TControl* TWinControl::ControlAtPos(const TPoint& p, bool allowDisabled) const
{
    // The search runs from the end, so the topmost child wins. p is in this control's client
    // coordinates, the same as the children's BoundsRect.
    for (auto it = FControls.rbegin(); it != FControls.rend(); ++it) {
        TControl* c = *it;
        if (c->Visible() && (allowDisabled || c->Enabled()) && c->BoundsRect().Contains(p))
            return c;
    }
    return nullptr;
}

bool TWinControl::ContainsControl(const TControl* control) const
{
    // The walk up the Parent chain counts a control as contained in itself and in every ancestor.
    for (const TControl* c = control; c; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

void TWinControl::InsertControl(TControl* control) { FControls.push_back(control); }

void TWinControl::RemoveControl(TControl* control)
{
    // Every occurrence is removed, and Invalidate repaints the area the child covered.
    FControls.erase(std::remove(FControls.begin(), FControls.end(), control), FControls.end());
    Invalidate();
}

win::HWND TWinControl::Handle()
{
    if (!FHandle)
        FHandle = win::CreateWindowHandle(this);
    return FHandle;
}

win::LRESULT TWinControl::WindowProc(win::HWND, win::UINT message, win::WPARAM wParam, win::LPARAM lParam)
{
    TMessage m;
    m.Msg = message;
    m.WParam = wParam;
    m.LParam = lParam;
    // An rtl::Exception from a handler goes to Application->HandleException instead of unwinding
    // through the window procedure; without an Application it is rethrown. m.Result carries
    // whatever the handler set.
    try {
        Dispatch(m);
    } catch (const rtl::Exception& e) {
        if (!Application)
            throw;
        Application->HandleException(this, &e);
    }
    return m.Result;
}

bool TWinControl::CanFocus() const
{
    if (!Showing())
        return false;
    // The control and every ancestor must be enabled.
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Enabled())
            return false;
    return true;
}

void TWinControl::SetFocus()
{
    if (!CanFocus())
        throw rtl::EInvalidOperation(u"Cannot focus a disabled or invisible window");
    // A form docked into another passes the focus on to its own control.
    TWinControl* target = this;
    if (auto* docked = dynamic_cast<TCustomForm*>(this); docked && docked->Parent())
        target = docked->FocusTarget();
    // The form records the change through FocusChanged; a control outside any form changes
    // nothing.
    if (TCustomForm* form = GetParentForm(target))
        form->FocusChanged(target);
}

bool TWinControl::Focused() const
{
    TCustomForm* form = GetParentForm(this);
    return form && form->ActiveControl() == this;
}

bool TWinControl::DrawsFocus() const
{
    TCustomForm* form = GetParentForm(this);
    // Unlike Focused, this also needs the control's form to be the screen's active form.
    return form && form->ActiveControl() == this && Screen->ActiveForm() == form;
}

std::vector<TWinControl*> TWinControl::TabOrderedChildren() const
{
    std::vector<TWinControl*> children;
    for (TControl* c : FControls)
        if (auto* w = dynamic_cast<TWinControl*>(c))
            children.push_back(w);
    // A negative TabOrder sorts last, and ties fall back to creation order. TabOrders 1, -1 and 0
    // come out as 0, 1, -1.
    const auto key = [](const TWinControl* w) {
        return std::pair(w->FTabOrder < 0 ? INT_MAX : w->FTabOrder, w->FCreationOrder);
    };
    std::sort(children.begin(), children.end(),
              [&](const TWinControl* a, const TWinControl* b) { return key(a) < key(b); });
    return children;
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& list) const
{
    for (TWinControl* child : TabOrderedChildren()) {
        list.push_back(child);
        // The walk is depth-first, each child followed by its own descendants.
        child->GetTabOrderList(list);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const
{
    std::vector<TWinControl*> list;
    if (checkTabStop)
        GetTabOrderList(list);
    else
        list = TabOrderedChildren();
    if (list.empty())
        return nullptr;
    const auto count = static_cast<std::ptrdiff_t>(list.size());
    const auto found = std::find(list.begin(), list.end(), current);
    // From just outside the list when current is not in it.
    std::ptrdiff_t at = found != list.end() ? found - list.begin() : (goForward ? -1 : count);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // The search wraps around: from B in [A, B, C] going forward it tries C, then A, and stops
        // at B. It returns null when nothing else can take the focus.
        at = goForward ? (at + 1) % count : (at - 1 + count) % count;
        TWinControl* c = list[static_cast<std::size_t>(at)];
        if (c == current)
            break;
        if ((!checkTabStop || c->TabStop()) && c->CanFocus())
            return c;
    }
    return nullptr;
}

bool TWinControl::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    TWinControl* next = FindNextControl(current, goForward, checkTabStop);
    if (!next)
        return false;
    next->SetFocus();
    return true;
}

void TWinControl::SetVisible(bool visible)
{
    // The base call may run handlers that destroy this control, so the life token is checked
    // before RemoveFocus touches it again.
    const auto life = LifeToken();
    TControl::SetVisible(visible);
    if (!visible && Alive(life))
        RemoveFocus();
}

void TWinControl::SetEnabled(bool enabled)
{
    const auto life = LifeToken();
    TControl::SetEnabled(enabled);
    if (!enabled && Alive(life))
        RemoveFocus();
}

void TWinControl::RemoveFocus()
{
    // A form of its own keeps its active control while it hides.
    if (!Parent())
        return;
    TCustomForm* form = GetParentForm(this);
    TWinControl* active = form ? form->ActiveControl() : nullptr;
    // The focus is cleared only when the active control is this control or lies inside it.
    if (active && ContainsControl(active))
        form->FocusChanged(nullptr);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    const auto life = LifeToken();
    TCustomForm* form = GetParentForm(this);
    const auto formLife = form ? form->LifeToken() : std::weak_ptr<void>();
    if (form && form != this && form->KeyPreview() && form->OnKeyDown) {
        form->OnKeyDown(form, Key, Shift);
        // The chain stops as soon as any stage sets Key to 0 or destroys this control.
        if (Key == 0 || !Alive(life))
            return;
    }
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
    if (Key == 0 || !Alive(life))
        return;
    KeyDownDefault(Key, Shift);
    if (Key == 0 || !Alive(life))
        return;
    // Dialog keys (default and cancel buttons) go to the form last.
    if (form && form != this && Alive(formLife))
        form->KeyDownDefault(Key, Shift);
}

void TWinControl::KeyPress(char16_t& Key)
{
    const auto life = LifeToken();
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->OnKeyPress) {
        form->OnKeyPress(form, Key);
        if (Key == 0 || !Alive(life))
            return;
    }
    if (OnKeyPress)
        OnKeyPress(this, Key);
    if (Key == 0 || !Alive(life))
        return;
    KeyPressDefault(Key);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    const auto life = LifeToken();
    TCustomForm* form = GetParentForm(this);
    if (form && form != this && form->KeyPreview() && form->OnKeyUp) {
        form->OnKeyUp(form, Key, Shift);
        if (Key == 0 || !Alive(life))
            return;
    }
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyDownDefault(std::uint16_t&, TShiftState) {}
void TWinControl::KeyPressDefault(char16_t&) {}

void TWinControl::BoundsChanged(bool sizeChanged)
{
    // Only a size change realigns the children; a move does not.
    if (sizeChanged)
        AlignControls();
}

void TWinControl::AlignControls()
{
    // FAligning blocks re-entry, because the SetBounds calls below can resize this control again.
    if (FAligning)
        return;
    FAligning = true;
    TRect r = ClientRect();
    // The list is copied, because SetBounds handlers may add or remove children.
    const std::vector<TControl*> children = FControls;
    const auto place = [&](TAlign which) {
        for (TControl* c : children) {
            if (c->Align() != which || !c->Visible())
                continue;
            switch (which) {
            case alTop:
                c->SetBounds(r.Left, r.Top, r.Width(), c->Height());
                r.Top += c->Height();
                break;
            case alBottom:
                c->SetBounds(r.Left, r.Bottom - c->Height(), r.Width(), c->Height());
                r.Bottom -= c->Height();
                break;
            case alLeft:
                c->SetBounds(r.Left, r.Top, c->Width(), r.Height());
                r.Left += c->Width();
                break;
            case alRight:
                c->SetBounds(r.Right - c->Width(), r.Top, c->Width(), r.Height());
                r.Right -= c->Width();
                break;
            case alClient:
                c->SetBounds(r.Left, r.Top, std::max(r.Width(), 0), std::max(r.Height(), 0));
                break;
            default:
                break;
            }
        }
    };
    // Each pass shrinks the free rectangle r. In a 200x100 client with a top child of height 20
    // and a bottom child of height 10, they take rows 0 to 20 and 90 to 100, and an alClient child
    // gets 20 to 90. The flag is reset even when a child throws.
    try {
        place(alTop);
        place(alBottom);
        place(alLeft);
        place(alRight);
        place(alClient);
    } catch (...) {
        FAligning = false;
        throw;
    }
    FAligning = false;
}

void TWinControl::UpdateShowing()
{
    const auto life = LifeToken();
    TControl::UpdateShowing();
    if (!Alive(life))
        return;
    const std::vector<TControl*> children = FControls;
    for (TControl* c : children)
        if (std::find(FControls.begin(), FControls.end(), c) != FControls.end())
            c->UpdateShowing();
}

void TWinControl::FontChanged()
{
    TControl::FontChanged();
    for (TControl* c : FControls)
        c->ParentFontChanged();
}

void TWinControl::ParentFontChanged() { TControl::ParentFontChanged(); }

void TWinControl::ParentColorChanged()
{
    TControl::ParentColorChanged();
    for (TControl* c : FControls)
        c->ParentColorChanged();
}

win::WindowSurface* TWinControl::Surface()
{
    CatchUpSurface();
    // The surface is created on first use and sized to the client area on every call, after
    // catching up with what is shown.
    if (!FSurface)
        FSurface = std::make_unique<win::WindowSurface>();
    FSurface->Resize(ClientWidth(), ClientHeight());
    return FSurface.get();
}

win::WindowSurface* TWinControl::PaintSurface()
{
    // A surface that is behind but already client-sized is painted over without copying back
    // first.
    if (!FSurfaceBehind || !FSurface || FSurface->width != ClientWidth() || FSurface->height != ClientHeight())
        return Surface();
    return FSurface.get();
}

void TWinControl::SurfacePainted()
{
    // Still behind: nothing read the pixels through the context, so nothing
    // was drawn into them, and what shows is newer than they are.
    if (FSurfaceBehind)
        return;
    Presenter().SurfacePainted(*this);
}

bool TWinControl::DrawShown(const ShownDraw& draw)
{
    // Only over a surface of the client's size, which the copy back fills.
    const int width = ClientWidth(), height = ClientHeight();
    if (!FSurface || FSurface->width != width || FSurface->height != height || width <= 0 || height <= 0)
        return false;
    if (!Presenter().DrawShown(*this,
                               [&](std::uint32_t* pixels, int stride) { return draw(pixels, stride, width, height); }))
        return false;
    // Drawing went straight to what is shown, so the surface is now stale until CatchUpSurface
    // copies it back.
    FSurfaceBehind = true;
    FSurface->painted = true;
    return true;
}

void TWinControl::CatchUpSurface() const
{
    if (!FSurfaceBehind)
        return;
    // The flag is cleared before the copy. FSurfaceBehind is writable here although the method is
    // const, and the const_cast lets the presenter write into the surface.
    FSurfaceBehind = false;
    if (FSurface)
        Presenter().CopyShown(const_cast<TWinControl&>(*this), *FSurface);
}

void TWinControl::DrawSurface(TCanvas& canvas, int x, int y) const
{
    PixelBuffer* target = canvas.Target();
    if (target == nullptr)
        return;
    // The copy covers only the clip, the target and the surface placed at (x, y). Callers check
    // that FSurface exists.
    const TRect area = canvas.Clip()
                           .Intersect(TRect(0, 0, target->Width(), target->Height()))
                           .Intersect(TRect(x, y, x + FSurface->width, y + FSurface->height));
    if (area.Empty())
        return;
    for (int ty = area.Top; ty < area.Bottom; ++ty) {
        const std::uint32_t* from =
            FSurface->pixels.data() + static_cast<std::size_t>(ty - y) * FSurface->width + (area.Left - x);
        std::copy(from, from + (area.Right - area.Left), target->Row(ty) + area.Left);
    }
}

void TWinControl::PaintTo(TCanvas& canvas, int x, int y)
{
    const TPoint origin = canvas.Origin();
    const TRect clip = canvas.Clip();
    const TRect own = clip.Intersect(TRect(x, y, x + Width(), y + Height()));
    if (!own.Empty()) {
        canvas.SetOrigin(x, y);
        canvas.SetClip(own);
        // The control paints itself within its own bounds first. Then come its surface pixels and
        // its visible children, both clipped to the client area, with children later in the list
        // drawn on top. The caller's origin and clip are restored at the end.
        Paint(canvas);
        const TPoint offset = ClientOffset();
        const TRect client = own.Intersect(
            TRect(x + offset.X, y + offset.Y, x + offset.X + ClientWidth(), y + offset.Y + ClientHeight()));
        CatchUpSurface();
        if (FSurface && FSurface->painted) {
            canvas.SetClip(client);
            DrawSurface(canvas, x + offset.X, y + offset.Y);
        }
        for (TControl* c : FControls) {
            if (!c->Visible())
                continue;
            canvas.SetClip(client);
            c->PaintTo(canvas, x + offset.X + c->Left(), y + offset.Y + c->Top());
        }
    }
    canvas.SetOrigin(origin.X, origin.Y);
    canvas.SetClip(clip);
}

} // namespace vcl
