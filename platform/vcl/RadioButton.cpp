/*
 * Keeps at most one checked radio button among the children of a parent. SetChecked(true) unchecks
 * every sibling radio button, makes itself the only tab stop and raises Click. Focus entering the
 * button, the space key and the arrow keys all lead to SetChecked(true) through InputClick, either
 * directly or by focusing another button.
 */
#include "platform/vcl/RadioButton.h"

#include <algorithm>
#include <vector>

#include "platform/vcl/detail/CheckMark.h"

namespace vcl {

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetParentColor(true);
    SetBounds(0, 0, 113, 17);
}

void TRadioButton::SetChecked(bool checked)
{
    if (checked == FChecked)
        return;
    FChecked = checked;
    // The tab stop follows the check, so Tab reaches only the checked button of the group.
    SetTabStop(checked);
    Invalidate();
    // Unchecking touches no sibling and raises no Click. This is also where the loop's calls on
    // siblings end.
    if (!checked)
        return;
    if (TWinControl* parent = Parent())
        for (int i = 0; i < parent->ControlCount(); ++i)
            if (auto* other = dynamic_cast<TRadioButton*>(parent->Controls(i)); other && other != this)
                other->SetChecked(false);
    // Click is raised only on the change to checked. A repeated SetChecked(true) has already
    // returned above.
    Click();
}

void TRadioButton::DoEnter()
{
    // Reached by the keys (or the program), it is chosen, as the platform's
    // radio buttons are; a click chooses it anyway.
    const auto life = LifeToken();
    // InputClick may run OnClick, which can destroy the button, so the base DoEnter runs only if
    // it is still alive.
    if (!FChecked)
        InputClick();
    if (Alive(life))
        TWinControl::DoEnter();
}

void TRadioButton::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || !Parent())
        return;
    if (Key != VK_LEFT && Key != VK_RIGHT && Key != VK_UP && Key != VK_DOWN)
        return;
    // The arrows move to the next radio button of the group (its parent),
    // round the group.
    std::vector<TWinControl*> group;
    // The group is the parent's radio buttons in tab order.
    for (TWinControl* c : Parent()->TabOrderedChildren())
        if (dynamic_cast<TRadioButton*>(c))
            group.push_back(c);
    const bool forward = Key == VK_RIGHT || Key == VK_DOWN;
    Key = 0;
    const auto at = std::find(group.begin(), group.end(), this) - group.begin();
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    // Each other button is tried once, wrapping round. For example, with 4 buttons and this at 3,
    // forward step 1 gives index 0, and backward uses count - step. Focusing one runs DoEnter,
    // which checks it.
    for (std::ptrdiff_t step = 1; step < count; ++step) {
        TWinControl* next = group[static_cast<std::size_t>((at + (forward ? step : count - step)) % count)];
        if (next->CanFocus()) {
            next->SetFocus();
            return;
        }
    }
}

void TRadioButton::KeyPressDefault(char16_t& Key)
{
    // Space chooses the button and is consumed.
    if (Key == u' ') {
        Key = 0;
        InputClick();
    }
}

void TRadioButton::Paint(TCanvas& canvas) { detail::PaintMark(canvas, *this, FChecked, true, DrawsFocus()); }

} // namespace vcl
