/*
 * Tests the edit control on a shown form: its selection highlight, when OnChange fires, the limits
 * on typed text, the caret and selection keys, the clipboard keys, password mode, how focus and a
 * mouse press place the caret, and failure on a hidden form. The fixture builds form F holding
 * Edit1 and records the text at every OnChange, so each test can compare the whole sequence of
 * texts the program saw. Input goes through the driver, either addressed by form and control name
 * or by a control reference.
 */
#include <gtest/gtest.h>

#include "VclFixture.h"

namespace {

class EditTest : public VclTest {
protected:
    EditTest()
    {
        form = NewForm<TForm>(&app);
        form->SetName(u"F");
        edit = new TEdit(form);
        edit->SetName(u"Edit1");
        edit->SetParent(form);
        // The handler reads Text() when it fires, so changes holds successive texts rather than a
        // count; typing "ab1" records "a", "ab", "ab1".
        edit->OnChange = [this](TObject*) { changes.push_back(TestDriver::Utf8(edit->Text())); };
        form->Show();
    }
    TForm* form;
    TEdit* edit;
    std::vector<std::string> changes;
};

TEST_F(EditTest, TheSelectionIsHighlightedWhileTheEditHasTheFocus)
{
    // The edit sits at 0,0 on a borderless form, and the pixel positions sampled from the form's
    // snapshot below are taken as the edit's own.
    form->SetBorderStyle(bsNone);
    edit->SetBounds(0, 0, 100, 21);
    edit->Font()->SetHeight(-12);
    edit->SetText(u"abcdef");
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(30);
    // Cells of 6 pixels from x 3, 12 high from y 4; the cell renderer
    // leaves the inside of each cell's box free.
    const auto inside = [&](int cell) { return form->Snapshot().ColorAt(3 + cell * 6 + 2, 10); };
    const TColor highlight = ColorToRGB(clHighlight), paper = ColorToRGB(clWindow);
    // The other edit takes the focus first, so the selection of characters 2 and 3 is set while
    // Edit1 is unfocused; cell 2 is sampled at x 3 + 2*6 + 2 = 17, y 10.
    other->SetFocus();
    edit->SetSelStart(2);
    edit->SetSelLength(2);
    EXPECT_EQ(inside(2), paper) << "no selection shown without the focus";
    // Gaining the focus replaces the earlier selection with all of the text, so the selection is
    // set again afterwards.
    edit->SetFocus();
    EXPECT_EQ(inside(0), highlight) << "taking the focus selects it all";
    edit->SetSelStart(2);
    edit->SetSelLength(2);
    EXPECT_EQ(inside(1), paper);
    EXPECT_EQ(inside(2), highlight);
    EXPECT_EQ(inside(3), highlight);
    EXPECT_EQ(inside(4), paper);
    edit->SelectAll();
    EXPECT_EQ(inside(0), highlight);
    EXPECT_EQ(inside(5), highlight);
    // Moving SelStart to 6, the end of "abcdef", leaves nothing selected, so the last cell returns
    // to the window colour.
    edit->SetSelStart(6);
    EXPECT_EQ(inside(5), paper);
}

TEST_F(EditTest, OnChangeOnlyOnARealChange)
{
    // Setting the same text twice, and "" twice, raises OnChange only on the first of each pair.
    edit->SetText(u"abc");
    edit->SetText(u"abc");
    edit->SetText(u"");
    edit->SetText(u"");
    EXPECT_EQ(changes, (std::vector<std::string>{"abc", ""}));
}

TEST_F(EditTest, TypingRaisesOnChangePerCharacter)
{
    // Each typed character goes through the edit's normal input and raises its own OnChange.
    driver->Type(u"F", u"Edit1", u"ab1");
    EXPECT_EQ(edit->Text(), u"ab1");
    EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab", "ab1"}));
    // With the caret at the end after typing, Backspace removes the "1" before it.
    driver->PressKey(*edit, VK_BACK);
    EXPECT_EQ(edit->Text(), u"ab");
    driver->PressKey(*edit, VK_HOME);
    // Home puts the caret before "a", so Delete removes the character after it.
    driver->PressKey(*edit, VK_DELETE);
    EXPECT_EQ(edit->Text(), u"b");
}

TEST_F(EditTest, TypingLimits)
{
    struct Row {
        int maxLength;
        bool numbersOnly;
        bool readOnly;
        const char16_t* typed;
        const char16_t* result;
    };
    // A MaxLength of 0 means no limit. NumbersOnly drops every non-digit, "-" included. With both
    // set, "x9y87" keeps 9 and 8, and the limit of 2 then stops the 7. A read-only edit takes
    // nothing.
    const Row rows[] = {
        {0, false, false, u"パス12", u"パス12"}, {3, false, false, u"abcdef", u"abc"},
        {0, true, false, u"1a2-3", u"123"},      {2, true, false, u"x9y87", u"98"},
        {0, false, true, u"abc", u""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(TestDriver::Utf8(row.typed));
        // The text is cleared before each row's limits are set, so each row types into an empty
        // edit.
        edit->SetText(u"");
        edit->SetMaxLength(row.maxLength);
        edit->SetNumbersOnly(row.numbersOnly);
        edit->SetReadOnly(row.readOnly);
        driver->Type(*edit, row.typed);
        EXPECT_EQ(edit->Text(), row.result);
    }
}

TEST_F(EditTest, LimitsApplyToTypingOnly)
{
    edit->SetMaxLength(2);
    edit->SetNumbersOnly(true);
    // SetText ignores both MaxLength and NumbersOnly.
    edit->SetText(u"abcdef");
    EXPECT_EQ(edit->Text(), u"abcdef");
    edit->SelectAll();
    driver->Type(*edit, u"7"); // replaces the selection
    EXPECT_EQ(edit->Text(), u"7");
}

TEST_F(EditTest, EnterAndEscapeTypeNothing)
{
    std::vector<std::uint16_t> keys;
    // Enter and Escape still reach OnKeyDown, yet the text stays empty and no OnChange fires.
    edit->OnKeyDown = [&](TObject*, std::uint16_t& k, TShiftState) { keys.push_back(k); };
    driver->PressKey(*edit, VK_RETURN);
    driver->PressKey(*edit, VK_ESCAPE);
    EXPECT_EQ(keys, (std::vector<std::uint16_t>{VK_RETURN, VK_ESCAPE}));
    EXPECT_EQ(edit->Text(), u"");
    EXPECT_TRUE(changes.empty());
}

TEST_F(EditTest, TheKeysMoveTheCaretAndShiftExtendsTheSelectionFromWhereItStarted)
{
    struct Press {
        std::uint16_t key;
        TShiftState shift;
    };
    const TShiftState shift{ssShift}, none{};
    struct Row {
        const char* name;
        std::vector<Press> keys;
        int selStart, selLength, caret;
    };
    // From "abcdef" with the caret after "abc".
    const Row rows[] = {
        {"left", {{VK_LEFT, none}}, 2, 0, 2},
        {"shift+left twice", {{VK_LEFT, shift}, {VK_LEFT, shift}}, 1, 2, 1},
        {"shift+right, then back over the start", {{VK_RIGHT, shift}, {VK_LEFT, shift}, {VK_LEFT, shift}}, 2, 1, 2},
        {"shift+home", {{VK_HOME, shift}}, 0, 3, 0},
        {"shift+end", {{VK_END, shift}}, 3, 3, 6},
        {"shift+home, then shift+end swings round", {{VK_HOME, shift}, {VK_END, shift}}, 3, 3, 6},
        {"up and down as left and right", {{VK_UP, shift}, {VK_DOWN, none}}, 3, 0, 3},
        {"a selection collapses to its start on left", {{VK_END, shift}, {VK_LEFT, none}}, 3, 0, 3},
        {"and to its end on right", {{VK_HOME, shift}, {VK_RIGHT, none}}, 3, 0, 3},
        {"home, end", {{VK_HOME, none}, {VK_END, none}}, 6, 0, 6},
        {"ctrl+a", {{'A', TShiftState{ssCtrl}}}, 0, 6, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        edit->SetText(u"abcdef");
        // Each row starts with the caret at 3 and nothing selected. For "shift+right, then back
        // over the start" the caret goes 3→4→3→2, leaving the selection 2..3 with the caret at its
        // start.
        edit->SetSelStart(3);
        for (const Press& p : row.keys)
            driver->PressKey(*edit, p.key, p.shift);
        EXPECT_EQ(edit->SelStart(), row.selStart);
        EXPECT_EQ(edit->SelLength(), row.selLength);
        EXPECT_EQ(edit->CaretPos(), row.caret);
        EXPECT_EQ(edit->Text(), u"abcdef") << "no key of these types a character";
    }
}

TEST_F(EditTest, CutCopyAndPasteGoThroughTheClipboard)
{
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    const auto onClipboard = [&] {
        UnicodeString text;
        // "(none)" tells a clipboard holding no text apart from one holding an empty string.
        return clipboard.GetText(text) ? TestDriver::Utf8(text) : std::string("(none)");
    };
    const TShiftState ctrl{ssCtrl}, shift{ssShift};
    edit->SetText(u"abcdef");
    edit->SetSelStart(1);
    edit->SetSelLength(2);
    driver->PressKey(*edit, 'V', ctrl);
    EXPECT_EQ(edit->Text(), u"abcdef") << "an empty clipboard pastes nothing";
    driver->PressKey(*edit, 'C', ctrl);
    EXPECT_EQ(onClipboard(), "bc");
    // Cutting the still-selected "bc" leaves "adef".
    driver->PressKey(*edit, 'X', ctrl);
    EXPECT_EQ(edit->Text(), u"adef");
    driver->PressKey(*edit, VK_END);
    // Pasting at the end appends "bc" and leaves the caret after it, at 6.
    driver->PressKey(*edit, 'V', ctrl);
    EXPECT_EQ(edit->Text(), u"adefbc");
    EXPECT_EQ(edit->CaretPos(), 6);
    // The other keys of the same three.
    driver->PressKey(*edit, VK_HOME, shift);
    // Shift+Home selected all six characters; Ctrl+Insert copies them, Shift+Delete cuts them, and
    // each Shift+Insert pastes one copy.
    driver->PressKey(*edit, VK_INSERT, ctrl);
    EXPECT_EQ(onClipboard(), "adefbc");
    driver->PressKey(*edit, VK_DELETE, shift);
    EXPECT_EQ(edit->Text(), u"");
    driver->PressKey(*edit, VK_INSERT, shift);
    driver->PressKey(*edit, VK_INSERT, shift);
    EXPECT_EQ(edit->Text(), u"adefbcadefbc");
    EXPECT_EQ(changes.back(), "adefbcadefbc");

    // A paste keeps MaxLength and the first line; a read-only edit takes none.
    clipboard.SetText(u"12\r\n34");
    // Only "12", the text before "\r\n", is pasted. "x" plus a limit of 2 leaves room for one
    // character, hence "x1".
    edit->SetText(u"x");
    edit->SetMaxLength(2);
    driver->PressKey(*edit, VK_END);
    driver->PressKey(*edit, 'V', ctrl);
    EXPECT_EQ(edit->Text(), u"x1");
    edit->SetMaxLength(0);
    // With no limit, pasting over the whole text gives "12", still without the second line.
    edit->SelectAll();
    driver->PressKey(*edit, 'V', ctrl);
    EXPECT_EQ(edit->Text(), u"12");
    edit->SetReadOnly(true);
    edit->SelectAll();
    driver->PressKey(*edit, 'V', ctrl);
    driver->PressKey(*edit, 'X', ctrl);
    EXPECT_EQ(edit->Text(), u"12");
    driver->PressKey(*edit, 'C', ctrl);
    EXPECT_EQ(onClipboard(), "12") << "a read-only edit still copies";
}

TEST_F(EditTest, APasswordEditNeitherCopiesNorCutsButPastes)
{
    MemoryClipboard clipboard;
    ScopedClipboard scope(clipboard);
    clipboard.SetText(u"kept");
    edit->SetPasswordChar(u'*');
    edit->SetText(u"secret");
    edit->SelectAll();
    const TShiftState ctrl{ssCtrl}, shift{ssShift};
    // Neither copy key nor either cut key changes the clipboard or the text of a password edit;
    // pasting still replaces the selection.
    driver->PressKey(*edit, 'C', ctrl);
    driver->PressKey(*edit, VK_INSERT, ctrl);
    driver->PressKey(*edit, 'X', ctrl);
    driver->PressKey(*edit, VK_DELETE, shift);
    UnicodeString text;
    ASSERT_TRUE(clipboard.GetText(text));
    EXPECT_EQ(text, u"kept");
    EXPECT_EQ(edit->Text(), u"secret");
    driver->PressKey(*edit, 'V', ctrl);
    EXPECT_EQ(edit->Text(), u"kept");
}

TEST_F(EditTest, TakingTheFocusSelectsAllAndAPressPutsTheCaretWhereItWas)
{
    auto* other = new TEdit(form);
    other->SetParent(form);
    other->SetTop(30);
    edit->Font()->SetHeight(-12);
    edit->SetText(u"0930");
    other->SetFocus();
    // Shift+Tab from the other edit brings the focus to Edit1 by keyboard, which selects all four
    // characters.
    driver->PressKey(VK_TAB, TShiftState{ssShift});
    ASSERT_TRUE(edit->Focused());
    EXPECT_EQ(edit->SelLength(), 4) << "entered by Tab: all of it";
    // Type without a target goes to the focused control and replaces the selection.
    driver->Type(u"12");
    EXPECT_EQ(edit->Text(), u"12") << "typing replaces it";
    // A press between the second and third characters (6-pixel cells from
    // x 3); with Shift, to the end of the first.
    driver->Type(u"34");
    // The press below comes while another control has the focus. It lands one pixel into cell 2 (x
    // 16) and gives caret 2 with no selection, not a full selection.
    other->SetFocus();
    driver->MouseDown(*edit, 3 + 2 * 6 + 1, 10);
    driver->MouseUp(*edit, 3 + 2 * 6 + 1, 10);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->CaretPos(), 2);
    // x 8 is the last pixel of cell 0. Shift extends from the caret at 2 back to 1, so SelStart 1,
    // SelLength 1 and the caret at the start.
    driver->MouseDown(*edit, 3 + 5, 10, mbLeft, TShiftState{ssShift});
    driver->MouseUp(*edit, 3 + 5, 10);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 1);
    EXPECT_EQ(edit->CaretPos(), 1);
}

TEST_F(EditTest, TypingIntoAHiddenEditFails)
{
    form->Hide();
    // With OnFailure cleared, the test expects typing into the edit of a hidden form to throw
    // EDriverFailure.
    driver->OnFailure = nullptr;
    EXPECT_THROW(driver->Type(*edit, u"x"), EDriverFailure);
}

} // namespace
