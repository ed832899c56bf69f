/*
 * Maps rectangles of a control into the picture of its top-level form's client area. It walks up
 * the parent chain, adding each control's position and its parent's client offset, and clips to
 * each parent's client area on the way. ClientOrigin and ClientRect do the same walk without
 * clipping. Covered looks for anything painted after a control over an area. ShownWhole combines
 * the clipped and unclipped client areas with Covered to decide where a surface may be copied
 * straight into the picture. CatchUpSurfaces walks the windowed tree and asks surfaces to take
 * back what was drawn straight.
 */
#include "platform/vcl/PaintArea.h"

#include <algorithm>

#include "platform/vcl/Control.h"
#include "platform/vcl/WinControl.h"

namespace vcl {

// rect (in control's own coordinates) in the top form's client picture.
TRect PaintArea::InPicture(const TControl& control, TRect rect, bool visibleOnly)
{
    // Example: a button at Left 10, Top 20 in a form with client offset (3, 30). The button rect
    // (0, 0, 75, 25) becomes (13, 50, 88, 75), is clipped to the form's client area at (3, 30),
    // and at the top is shifted back by (-3, -30) to (10, 20, 85, 45).
    const TControl* c = &control;
    while (TWinControl* parent = c->Parent()) {
        // With visibleOnly, a hidden control or any hidden ancestor gives an empty rectangle.
        if (visibleOnly && !c->Visible())
            return TRect();
        const TPoint offset = parent->ClientOffset();
        rect = rect.Offset(c->Left() + offset.X, c->Top() + offset.Y)
                   .Intersect(
                       TRect(offset.X, offset.Y, offset.X + parent->ClientWidth(), offset.Y + parent->ClientHeight()));
        // Once clipped away entirely, the rectangle stays empty, so the walk stops early.
        if (rect.Empty())
            return TRect();
        c = parent;
    }
    if (visibleOnly && !c->Visible())
        return TRect();
    // Only a windowed top has a client offset to remove. Otherwise the offset is taken as 0, 0.
    const auto* top = dynamic_cast<const TWinControl*>(c);
    const TPoint offset = top ? top->ClientOffset() : TPoint(0, 0);
    return rect.Offset(-offset.X, -offset.Y).Intersect(TRect(0, 0, c->ClientWidth(), c->ClientHeight()));
}

TRect PaintArea::Of(const TControl& control)
{
    return InPicture(control, TRect(0, 0, control.Width(), control.Height()), false);
}

TRect PaintArea::OfPart(const TControl& control, const TRect& rect)
{
    // The part is clipped to the control's own bounds before mapping.
    return InPicture(control, rect.Intersect(TRect(0, 0, control.Width(), control.Height())), false);
}

TRect PaintArea::ClientOf(const TWinControl& control)
{
    const TPoint offset = control.ClientOffset();
    return InPicture(
        control, TRect(offset.X, offset.Y, offset.X + control.ClientWidth(), offset.Y + control.ClientHeight()), true);
}

TPoint PaintArea::ClientOrigin(const TWinControl& control)
{
    TPoint at = control.ClientOffset();
    const TControl* c = &control;
    // Same walk as InPicture, but without clipping or visibility checks.
    while (TWinControl* parent = c->Parent()) {
        const TPoint offset = parent->ClientOffset();
        at = TPoint(at.X + c->Left() + offset.X, at.Y + c->Top() + offset.Y);
        c = parent;
    }
    const auto* top = dynamic_cast<const TWinControl*>(c);
    const TPoint offset = top ? top->ClientOffset() : TPoint(0, 0);
    return TPoint(at.X - offset.X, at.Y - offset.Y);
}

bool PaintArea::Covered(const TWinControl& control, const TRect& area)
{
    // Any visible child over the area counts, because children paint after their parent's surface.
    for (int i = 0; i < control.ControlCount(); ++i)
        if (const TControl* child = control.Controls(i); child->Visible() && !Of(*child).Intersect(area).Empty())
            return true;
    const TControl* c = &control;
    while (const TWinControl* parent = c->Parent()) {
        bool after = false;
        // Within each parent, controls listed after c paint after it. Only those are checked, at
        // every level up to the top.
        for (int i = 0; i < parent->ControlCount(); ++i) {
            const TControl* sibling = parent->Controls(i);
            if (sibling == c) {
                after = true;
                continue;
            }
            if (after && sibling->Visible() && !Of(*sibling).Intersect(area).Empty())
                return true;
        }
        c = parent;
    }
    return false;
}

TRect PaintArea::ClientRect(const TWinControl& control)
{
    const TPoint at = ClientOrigin(control);
    return TRect(at.X, at.Y, at.X + control.ClientWidth(), at.Y + control.ClientHeight());
}

TRect PaintArea::ShownWhole(const TWinControl& control, int pictureWidth, int pictureHeight)
{
    const TRect whole = ClientRect(control);
    // Shown whole means four things: the client area is not empty, is neither clipped nor hidden
    // by any parent, lies fully inside the picture, and nothing lies over it.
    const bool shown = !whole.Empty() && ClientOf(control) == whole &&
        whole.Intersect(TRect(0, 0, pictureWidth, pictureHeight)) == whole && !Covered(control, whole);
    return shown ? whole : TRect();
}

void PaintArea::CatchUpSurfaces(TWinControl& root, const std::vector<TRect>* areas)
{
    if (root.SurfaceBehind()) {
        const TRect client = ClientRect(root);
        // A null areas vector means every surface catches up. Otherwise only those whose client
        // area touches one of the areas do.
        if (areas == nullptr ||
            std::any_of(areas->begin(), areas->end(), [&](const TRect& a) { return !a.Intersect(client).Empty(); }))
            root.CatchUpSurface();
    }
    // The recursion reaches windowed children even when root itself has no surface behind.
    for (int i = 0; i < root.ControlCount(); ++i)
        if (auto* child = dynamic_cast<TWinControl*>(root.Controls(i)))
            CatchUpSurfaces(*child, areas);
}

} // namespace vcl
