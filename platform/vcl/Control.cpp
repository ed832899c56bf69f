/*
 * Carries out the base control: its place in a parent's child list, its bounds, visibility,
 * enabled state, text, font and colour, and the events it raises. Each change that alters what
 * shows is reported to the window presenter, and changes of place, size or visibility make an
 * aligned control's parent lay out its children again. Font and colour can follow the parent, and
 * setting a font directly ends that. Setters that reach user code take a life token first and skip
 * later steps when the control did not survive.
 */
#include "platform/vcl/Control.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/PaintArea.h"
#include "platform/vcl/WinControl.h"
#include "platform/vcl/WindowPresenter.h"

namespace vcl {

TControl::TControl(TComponent* AOwner) : TComponent(AOwner)
{
    // The font's change hook calls back into this control, so the destructor clears it first.
    FFont.OnChange = [this] { FontChanged(); };
}

TControl::~TControl()
{
    FFont.OnChange = nullptr;
    if (FParent) {
        Presenter().Invalidated(*this); // what it covered shows again
        FParent->RemoveControl(this);
    }
}

void TControl::SetParent(TWinControl* AParent)
{
    if (AParent == FParent)
        return;
    // Walks up from the new parent: meeting this control there would close a loop in the tree, so
    // it throws before anything changes.
    for (const TControl* p = AParent; p; p = p->FParent)
        if (p == this)
            throw rtl::EInvalidOperation(u"A control cannot be its own parent");
    TWinControl* old = FParent;
    if (old) {
        // The old place is caught up and invalidated while the old parent link still locates the
        // control.
        TakeBackShownPixels();
        Presenter().Invalidated(*this);
        old->RemoveControl(this);
    }
    FParent = AParent;
    if (AParent) {
        AParent->InsertControl(this);
        // A font or colour that follows the parent takes the new parent's at once.
        if (FParentFont)
            ParentFontChanged();
        if (FParentColor)
            ParentColorChanged();
    }
    // Showing depends on the parent's showing, so it is worked out again after the move.
    UpdateShowing();
    if (FAlign != alNone) {
        // The old and the new parent both lay out again, because the aligned control left one
        // layout and joined the other.
        if (old)
            old->AlignControls();
        if (AParent)
            AParent->AlignControls();
    }
}

void TControl::BringToFront()
{
    if (!FParent)
        return;
    auto& list = FParent->FControls;
    // The list order is the stacking order: BringToFront puts the control last and SendToBack puts
    // it first.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.push_back(this);
    Invalidate();
}

void TControl::SendToBack()
{
    if (!FParent)
        return;
    auto& list = FParent->FControls;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
    Invalidate();
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight)
{
    // Negative sizes become 0, so SetBounds(0, 0, -5, 10) gives width 0.
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight)
        return;
    const bool sizeChanged = AWidth != FWidth || AHeight != FHeight;
    // The old area is caught up and invalidated before the fields change; the Invalidate after
    // them covers the new area.
    TakeBackShownPixels();
    Presenter().Invalidated(*this); // the place it leaves
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
    Invalidate();
    // BoundsChanged and Resize can run user code that frees the control, so the token is checked
    // before each later step uses it.
    const auto life = LifeToken();
    BoundsChanged(sizeChanged);
    if (sizeChanged && Alive(life))
        Resize();
    if (Alive(life) && FParent && FAlign != alNone)
        FParent->AlignControls();
}

void TControl::TakeBackShownPixels()
{
    // Drawn straight into the window's picture at the place it leaves.
    if (auto* windowed = dynamic_cast<TWinControl*>(this))
        PaintArea::CatchUpSurfaces(*windowed);
}

// The frame, Width minus ClientWidth, is kept: with a 2-pixel frame, SetClientWidth(100) sets
// Width to 102.
void TControl::SetClientWidth(int v) { SetWidth(v + (Width() - ClientWidth())); }
void TControl::SetClientHeight(int v) { SetHeight(v + (Height() - ClientHeight())); }

TPoint TControl::ClientOrigin() const
{
    // Without a parent the control is at its own Left and Top; otherwise offsets add up, so a
    // parent at (10,10) and this control at (5,3) give (15,13).
    if (!FParent)
        return TPoint(FLeft, FTop);
    const TPoint p = FParent->ClientOrigin();
    return TPoint(p.X + FLeft, p.Y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& p) const
{
    const TPoint o = ClientOrigin();
    return TPoint(o.X + p.X, o.Y + p.Y);
}

TPoint TControl::ScreenToClient(const TPoint& p) const
{
    const TPoint o = ClientOrigin();
    return TPoint(p.X - o.X, p.Y - o.Y);
}

void TControl::SetAlign(TAlign align)
{
    if (align == FAlign)
        return;
    FAlign = align;
    RequestAlign();
}

void TControl::RequestAlign()
{
    if (FParent)
        FParent->AlignControls();
}

void TControl::SetVisible(bool visible)
{
    if (visible == FVisible)
        return;
    FVisible = visible;
    Invalidate();
    const auto life = LifeToken();
    UpdateShowing();
    if (Alive(life) && FParent && FAlign != alNone)
        FParent->AlignControls();
}

// A control with no parent never shows here, and through the parent's Showing every ancestor must
// show too.
bool TControl::ComputeShowing() const { return FVisible && FParent && FParent->Showing(); }

void TControl::UpdateShowing()
{
    const bool showing = ComputeShowing();
    if (showing == FShowing)
        return;
    FShowing = showing;
    // ShowingChanged is called only on a real change.
    ShowingChanged();
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    Invalidate();
    EnabledChanged();
}

bool TControl::AcceptsInput() const
{
    // A hidden control takes no input; a shown one also needs every ancestor enabled and no form
    // on the way reporting ModalBlocked.
    if (!FShowing)
        return false;
    for (const TControl* c = this; c; c = c->FParent) {
        if (!c->FEnabled)
            return false;
        if (auto* form = dynamic_cast<const TCustomForm*>(c); form && form->ModalBlocked())
            return false;
    }
    return true;
}

void TControl::SetText(const UnicodeString& text)
{
    if (text == FText)
        return;
    FText = text;
    Invalidate();
    const auto life = LifeToken();
    TextChanged();
    // AutoSize measures again only after TextChanged, and only if the control survived it.
    if (Alive(life) && FAutoSize)
        AdjustSize();
}

void TControl::SetParentFont(bool value)
{
    if (value == FParentFont)
        return;
    FParentFont = value;
    if (value)
        ParentFontChanged();
}

void TControl::ParentFontChanged()
{
    if (!FParentFont || !FParent)
        return;
    // The flag marks this Assign as coming from the parent, so FontChanged, if the font's hook
    // fires, leaves FParentFont set.
    FFontFromParent = true;
    FFont.Assign(*FParent->Font());
    FFontFromParent = false;
}

void TControl::FontChanged()
{
    // A font set on the control itself ends following the parent.
    if (!FFontFromParent)
        FParentFont = false;
    Invalidate();
    if (FAutoSize)
        AdjustSize();
}

void TControl::SetColor(TColor color)
{
    // Every SetColor ends following the parent, even one with the same colour.
    FParentColor = false;
    if (color == FColor)
        return;
    FColor = color;
    Invalidate();
}

void TControl::SetParentColor(bool value)
{
    // Unlike SetColor, this stores the value even when it is unchanged, and turning it on takes
    // the parent's colour at once.
    FParentColor = value;
    if (value)
        ParentColorChanged();
}

void TControl::ParentColorChanged()
{
    if (FParentColor && FParent && FColor != FParent->Color()) {
        FColor = FParent->Color();
        Invalidate();
    }
}

void TControl::SetAutoSize(bool value)
{
    FAutoSize = value;
    if (value)
        AdjustSize();
}

void TControl::Invalidate()
{
    ++FInvalidateCount;
    Presenter().Invalidated(*this);
}

void TControl::InvalidateRect(const TRect& rect)
{
    // Cut to the control's own box in its own coordinates; a rectangle wholly outside it asks for
    // nothing and is not counted.
    const TRect part = rect.Intersect(TRect(0, 0, FWidth, FHeight));
    if (part.Empty())
        return;
    ++FInvalidateCount;
    Presenter().InvalidatedPart(*this, part);
}

void TControl::Repaint()
{
    Invalidate();
    // Update is empty at this level, so here Repaint only invalidates and counts.
    ++FRepaintCount;
    Update();
}

void TControl::Update() {}

void TControl::Paint(TCanvas&) {}

TColor TControl::PaintColor() const { return ColorToRGB(FColor); }

void TControl::PaintTo(TCanvas& canvas, int x, int y)
{
    const TPoint origin = canvas.Origin();
    const TRect clip = canvas.Clip();
    // The origin moves to (x, y) and the clip narrows to the control's box there, and both are
    // restored afterwards; Paint is skipped when none of the box is inside the clip.
    canvas.SetOrigin(x, y);
    canvas.SetClip(clip.Intersect(TRect(x, y, x + FWidth, y + FHeight)));
    if (!canvas.Clip().Empty())
        Paint(canvas);
    canvas.SetOrigin(origin.X, origin.Y);
    canvas.SetClip(clip);
}

win::LRESULT TControl::Perform(win::UINT Msg, win::WPARAM WParam, win::LPARAM LParam)
{
    TMessage m;
    m.Msg = Msg;
    m.WParam = WParam;
    m.LParam = LParam;
    // The result is whatever Dispatch leaves; the default handler sets 0.
    Dispatch(m);
    return m.Result;
}

void TControl::Dispatch(TMessage& Message) { DefaultHandler(Message); }

void TControl::DefaultHandler(TMessage& Message) { Message.Result = 0; }

void TControl::Resize()
{
    // OnResize is held back while the control or any ancestor is, or is owned by, a form that is
    // still being built.
    if (InBuild())
        return;
    if (OnResize)
        OnResize(this);
}

bool TControl::InBuild() const
{
    for (const TControl* c = this; c; c = c->FParent) {
        if (auto* form = dynamic_cast<const TCustomForm*>(c); form && form->Building())
            return true;
        if (auto* owner = dynamic_cast<const TCustomForm*>(c->Owner()); owner && owner->Building())
            return true;
    }
    return false;
}

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::MouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::MouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

TCustomForm* GetParentForm(const TControl* control, bool topForm)
{
    TCustomForm* found = nullptr;
    for (const TControl* c = control; c; c = c->Parent()) {
        // const_cast because the walk takes a const control but hands back a form that can be
        // changed.
        if (auto* form = dynamic_cast<TCustomForm*>(const_cast<TControl*>(c))) {
            found = form;
            // With topForm the walk goes on, and the outermost form found is returned; without it
            // the nearest one is returned.
            if (!topForm)
                return found;
        }
    }
    return found;
}

} // namespace vcl
