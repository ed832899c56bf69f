/*
 * Implements a one-line text box whose state is the control's Text plus a selection kept as a
 * start, a length and a flag saying which end holds the caret. Keys, typed characters, mouse
 * presses and clipboard calls end either in MoveCaret or SetSelStart, which change only the
 * selection, or in Replace, which builds the new string, passes it to SetText and only then places
 * the caret. TextChanged resets the selection and raises OnChange, so Replace must set its caret
 * after SetText returns. Paint draws from the same state, through Shown for password edits.
 */
#include "platform/vcl/Edit.h"

#include <algorithm>
#include <cstdlib>

#include "platform/vcl/Canvas.h"
#include "platform/vcl/Clipboard.h"

namespace vcl {

namespace {
// PositionAt and Paint both measure from here, so a click maps to the pixels the text was drawn
// at.
constexpr int kTextLeft = 3; // the text's left edge in the box
}

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 21);
}

void TEdit::SetSelStart(int start)
{
    // Collapses the selection at the clamped position: on "abc", -1 gives 0 and 9 gives 3, so
    // arrow keys stop at the ends.
    FSelStart = std::clamp(start, 0, Text().Length());
    FSelLength = 0;
    FCaretAtStart = false;
    Invalidate();
}

void TEdit::SetSelLength(int length)
{
    // Only what lies after the start can be selected: on "hello" with start 3, SetSelLength(10)
    // gives 2 and a negative length gives 0.
    FSelLength = std::clamp(length, 0, Text().Length() - FSelStart);
    FCaretAtStart = false;
    Invalidate();
}

void TEdit::SelectAll()
{
    // With the flag false the caret stands at the end of the selected text.
    FSelStart = 0;
    FSelLength = Text().Length();
    FCaretAtStart = false;
    Invalidate();
}

void TEdit::MoveCaret(int position, bool extend)
{
    const int caret = std::clamp(position, 0, Text().Length());
    if (!extend) {
        SetSelStart(caret);
        return;
    }
    // The anchor is the end the caret is not at; it stays while the caret moves.
    const int anchor = FCaretAtStart ? FSelStart + FSelLength : FSelStart;
    // Trace on "hello", start 1, length 3, caret at the end: Shift+Home gives caret 0 and anchor
    // 1, so start 0, length 1, caret at start; Shift+Right then gives caret 1 and length 0.
    FSelStart = std::min(anchor, caret);
    FSelLength = std::abs(caret - anchor);
    FCaretAtStart = caret < anchor;
    Invalidate();
}

void TEdit::DoEnter()
{
    // As the platform's edit: whatever brings the focus selects it all.
    SelectAll();
    TWinControl::DoEnter();
}

void TEdit::DoExit()
{
    // Paint shows the selection and caret only with the focus, so a repaint hides them; the
    // selection values stay.
    Invalidate();
    TWinControl::DoExit();
}

// SubString counts from 1, hence the +1: start 2, length 3 gives characters 3 to 5.
UnicodeString TEdit::SelText() const { return Text().SubString(FSelStart + 1, FSelLength); }

void TEdit::SetSelText(const UnicodeString& text)
{
    std::u16string with = text.str();
    if (FMaxLength > 0) {
        // Room is MaxLength minus the text that survives the replacement: MaxLength 10, 8
        // characters, 2 selected gives 4, so "abcdef" becomes "abcd". A text longer than MaxLength
        // (from SetText) gives 0, and the selection is only deleted.
        const int room = FMaxLength - (Text().Length() - FSelLength);
        with.resize(static_cast<std::size_t>(std::clamp(room, 0, static_cast<int>(with.size()))));
    }
    Replace(FSelStart, FSelLength, with, FSelStart + static_cast<int>(with.size()));
}

void TEdit::Replace(int start, int count, const std::u16string& with, int caret)
{
    std::u16string s = Text().str();
    start = std::clamp(start, 0, static_cast<int>(s.size()));
    count = std::clamp(count, 0, static_cast<int>(s.size()) - start);
    s.replace(static_cast<std::size_t>(start), static_cast<std::size_t>(count), with);
    // SetText can run OnChange handlers; if one destroys the edit, Alive fails and no field is
    // touched afterwards.
    const auto life = LifeToken();
    SetText(UnicodeString(s));
    if (!Alive(life))
        return;
    // TextChanged has put the caret at 0; here it moves after the new text, clamped to the text as
    // it stands once the handlers have run.
    FSelStart = std::clamp(caret, 0, Text().Length());
    FSelLength = 0;
}

void TEdit::TextChanged()
{
    // A new text puts the caret at its start, as on the platform; typing
    // moves it on afterwards (Replace).
    FSelStart = 0;
    FSelLength = 0;
    FCaretAtStart = false;
    Change();
}

void TEdit::Change()
{
    // Raises nothing while no handler is set.
    if (OnChange)
        OnChange(this);
}

void TEdit::CopyToClipboard()
{
    // A password edit never gives its text away, and an empty selection leaves the clipboard as it
    // was.
    if (FPasswordChar != 0 || FSelLength == 0)
        return;
    CurrentClipboard().SetText(SelText());
}

void TEdit::CutToClipboard()
{
    if (FPasswordChar != 0 || FReadOnly || FSelLength == 0)
        return;
    CurrentClipboard().SetText(SelText());
    // Deleting through Replace raises OnChange like a typed deletion.
    Replace(FSelStart, FSelLength, u"", FSelStart);
}

void TEdit::PasteFromClipboard()
{
    UnicodeString text;
    if (FReadOnly || !CurrentClipboard().GetText(text))
        return;
    // One line: the text up to its first line break.
    std::u16string line = text.str();
    // Without a line break find_first_of gives npos and substr keeps the whole text; "a\r\nb"
    // gives "a".
    line = line.substr(0, line.find_first_of(u"\r\n"));
    // Through SetSelText, so MaxLength applies to the paste.
    SetSelText(UnicodeString(line));
}

void TEdit::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    const int len = Text().Length();
    const bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    // Alt combinations are left untouched for the form.
    if (Shift.Contains(ssAlt))
        return;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        // Without Shift a selection collapses to its start, else the caret steps one left
        // (SetSelStart clamps at 0).
        if (shift)
            MoveCaret(CaretPos() - 1, true);
        else
            SetSelStart(FSelLength > 0 ? FSelStart : FSelStart - 1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        if (shift)
            MoveCaret(CaretPos() + 1, true);
        else
            SetSelStart(FSelLength > 0 ? FSelStart + FSelLength : FSelStart + 1);
        break;
    case VK_HOME:
        // Home and End extend from the anchor with Shift, else collapse there.
        MoveCaret(0, shift);
        break;
    case VK_END:
        MoveCaret(len, shift);
        break;
    case VK_DELETE:
        // Shift+Delete is cut; CutToClipboard checks ReadOnly itself.
        if (shift) {
            CutToClipboard();
            break;
        }
        if (FReadOnly)
            break;
        // Deletes the selection, else the character after the caret; at the end nothing.
        if (FSelLength > 0)
            Replace(FSelStart, FSelLength, u"", FSelStart);
        else if (FSelStart < len)
            Replace(FSelStart, 1, u"", FSelStart);
        break;
    case VK_INSERT:
        if (ctrl)
            CopyToClipboard();
        else if (shift)
            PasteFromClipboard();
        else
            return;
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        if (!ctrl)
            return;
        if (Key == 'A')
            SelectAll();
        else if (Key == 'C')
            CopyToClipboard();
        else if (Key == 'V')
            PasteFromClipboard();
        else
            CutToClipboard();
        break;
    default:
        return;
    }
    // Only handled keys reach here; a zeroed Key tells HostInput::KeyDown to type no character for
    // it.
    Key = 0;
}

UnicodeString TEdit::Shown() const
{
    if (FPasswordChar == 0)
        return Text();
    // One PasswordChar per text character, so widths and caret positions match the masked text.
    return UnicodeString(std::u16string(static_cast<std::size_t>(Text().Length()), FPasswordChar));
}

int TEdit::PositionAt(int x) const
{
    const UnicodeString shown = Shown();
    int left = kTextLeft;
    for (int i = 0; i < shown.Length(); ++i) {
        const int w = TCanvas::CharWidth(*Font(), shown.str()[static_cast<std::size_t>(i)]);
        // Boundary i is chosen while x lies left of the middle of character i: widths of 6 and x=8
        // give 1 (8 is not below 6, but is below 12).
        if (x < left + w / 2)
            return i;
        left += w;
    }
    // Right of every character's middle, the caret goes to the end.
    return shown.Length();
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft)
        MoveCaret(PositionAt(X), Shift.Contains(ssShift));
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    // Dragging with the button held selects.
    if (Shift.Contains(ssLeft) && Focused())
        MoveCaret(PositionAt(X), true);
    TWinControl::MouseMove(Shift, X, Y);
}

void TEdit::KeyPressDefault(char16_t& Key)
{
    if (FReadOnly)
        return;
    if (Key == u'\b') {
        // Backspace deletes the selection, else the character before SelStart, and at 0 nothing.
        if (FSelLength > 0)
            Replace(FSelStart, FSelLength, u"", FSelStart);
        else if (FSelStart > 0)
            Replace(FSelStart - 1, 1, u"", FSelStart - 1);
        return;
    }
    if (Key < 0x20)
        return; // Enter, Escape, Tab and other control characters type nothing
    // Only the ASCII digits pass; SetText and pastes are not checked.
    if (FNumbersOnly && (Key < u'0' || Key > u'9'))
        return;
    // The selection that the key replaces is not counted: 10 characters, MaxLength 10 and 1
    // selected gives 9, so the key is typed.
    if (FMaxLength > 0 && Text().Length() - FSelLength >= FMaxLength)
        return;
    Replace(FSelStart, FSelLength, std::u16string(1, Key), FSelStart + 1);
}

void TEdit::Paint(TCanvas& canvas)
{
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.Pen.Color = clBtnShadow;
    canvas.Pen.Width = 1;
    canvas.Rectangle(TRect(0, 0, Width(), Height()));
    canvas.Font = *Font();
    canvas.Brush.Style = bsClear;
    const UnicodeString shown = Shown();
    // Centres the line vertically; the caret and highlight use the same y.
    const int y = (Height() - canvas.TextHeight(shown)) / 2;
    // The selection and the caret show while the edit has the focus, as on
    // the platform.
    const bool focus = DrawsFocus();
    const auto caret = [&] {
        if (!focus)
            return;
        // The caret's x is the width of the shown text up to CaretPos, clamped so a stale position
        // stays inside it.
        const int x = kTextLeft + canvas.TextWidth(shown.SubString(1, std::clamp(CaretPos(), 0, shown.Length())));
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = Font()->Color();
        canvas.FillRect(TRect(x, y, x + 1, y + canvas.TextHeight(shown)));
    };
    // The hint is drawn grey only while the text is empty; the caret then stands at kTextLeft.
    if (shown.IsEmpty() && !FTextHint.IsEmpty()) {
        canvas.Font.SetColor(clGrayText);
        canvas.TextOut(kTextLeft, (Height() - canvas.TextHeight(FTextHint)) / 2, FTextHint);
        caret();
        return;
    }
    const int start = std::clamp(FSelStart, 0, shown.Length());
    // Without the focus the length is 0, so the text is drawn in one run with no highlight.
    const int length = focus ? std::clamp(FSelLength, 0, shown.Length() - start) : 0;
    if (length == 0) {
        canvas.TextOut(kTextLeft, y, shown);
        caret();
        return;
    }
    const UnicodeString before = shown.SubString(1, start);
    const UnicodeString selected = shown.SubString(start + 1, length);
    const UnicodeString after = shown.SubString(start + length + 1, shown.Length() - start - length);
    int x = kTextLeft;
    canvas.TextOut(x, y, before);
    x += canvas.TextWidth(before);
    // The ink is restored after the highlighted run so the rest of the text is drawn in the font's
    // colour.
    const TColor ink = canvas.Font.Color();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = clHighlight;
    canvas.FillRect(TRect(x, y, x + canvas.TextWidth(selected), y + canvas.TextHeight(selected)));
    canvas.Brush.Style = bsClear;
    canvas.Font.SetColor(clHighlightText);
    canvas.TextOut(x, y, selected);
    canvas.Font.SetColor(ink);
    x += canvas.TextWidth(selected);
    canvas.TextOut(x, y, after);
    caret();
}

} // namespace vcl
