/*
 * A push button: a focusable 75 by 25 control whose click first passes its modal result, when it
 * has one, to the form it sits on, then runs the ordinary click. Return or Space click it, and it
 * paints a face-coloured box with its caption centred.
 */
#include "platform/vcl/Button.h"

#include "platform/vcl/Canvas.h"
#include "platform/vcl/CustomForm.h"

namespace vcl {

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 75, 25);
}

void TButton::Click()
{
    // The form's modal result is set before the click handler runs, so OnClick already sees it; a
    // button on no form sets none.
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this))
            form->SetModalResult(FModalResult);
    TWinControl::Click();
}

void TButton::KeyDownDefault(std::uint16_t& Key, TShiftState)
{
    if (Key == VK_RETURN || Key == VK_SPACE) {
        // The key is zeroed through the reference, which tells the caller it was used.
        Key = 0;
        Click();
    }
}

void TButton::Paint(TCanvas& canvas)
{
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clBtnFace;
    const bool focus = DrawsFocus();
    canvas.Pen.Color = focus ? clBlack : clBtnShadow;
    canvas.Pen.Width = 1;
    canvas.Rectangle(TRect(0, 0, Width(), Height()));
    canvas.Font = *Font();
    if (!Enabled())
        canvas.Font.SetColor(clGrayText);
    canvas.Brush.Style = bsClear;
    // Centring uses integer halves: a 75-wide button with a 40-pixel caption starts the text at x
    // 17.
    const int tw = canvas.TextWidth(Caption()), th = canvas.TextHeight(Caption());
    canvas.TextOut((Width() - tw) / 2, (Height() - th) / 2, Caption());
    if (focus)
        canvas.DrawFocusRect(TRect(3, 3, Width() - 3, Height() - 3));
}

} // namespace vcl
