// The keyboard as the platform gives it: where the focus goes when a form
// shows, Tab and Shift+Tab through the tab order, the page control's keys,
// the keys on buttons, check boxes and radio buttons, and the focus drawn.
#include <gtest/gtest.h>

#include "VclFixture.h"

namespace {

template <class T>
T* Make(TWinControl* parent, const char16_t* name, int tabOrder, int top = 0)
{
    auto* c = new T(GetParentForm(parent) ? static_cast<TComponent*>(GetParentForm(parent)) : parent);
    c->SetName(name);
    c->SetParent(parent);
    c->SetBounds(10, top, 80, 22);
    c->SetTabOrder(tabOrder);
    return c;
}

std::string FocusName(TCustomForm* form)
{
    TWinControl* c = form->ActiveControl();
    return c ? TestDriver::Utf8(c->Name()) : "-";
}

class KeyboardTest : public VclTest {
protected:
    // A form whose tab order is a walk of its parents' orders: the panel
    // comes first (order 0), its own controls in their order, then the
    // form's; a control without an order (-1) follows the numbered ones.
    // Labels, the panels themselves, a control that is not a tab stop, a
    // hidden and a disabled one are passed over.
    KeyboardTest()
    {
        form = NewForm<TForm>(&app);
        form->SetName(u"F");
        form->SetBounds(0, 0, 400, 300);
        auto* label = new TLabel(form);
        label->SetParent(form);
        label->SetCaption(u"label");
        cancel = Make<TButton>(form, u"Cancel", -1, 200);
        ok = Make<TButton>(form, u"Ok", 2, 170);
        after = Make<TEdit>(form, u"After", 1, 140);
        panel = Make<TPanel>(form, u"Panel", 0, 20);
        panel->SetBounds(0, 20, 300, 110);
        inner2 = Make<TEdit>(panel, u"Inner2", 2, 60);
        auto* nested = Make<TPanel>(panel, u"Nested", 1, 30);
        nested->SetBounds(0, 30, 200, 30);
        deep = Make<TEdit>(nested, u"Deep", 0, 0);
        inner1 = Make<TEdit>(panel, u"Inner1", 0, 0);
        hidden = Make<TEdit>(panel, u"Hidden", 3, 80);
        hidden->Hide();
        disabled = Make<TEdit>(form, u"Disabled", 3, 230);
        disabled->SetEnabled(false);
        auto* bar = Make<TScrollBar>(form, u"Bar", -1, 260);
        bar->SetTabStop(false);
    }

    // The names the focus passes through on count presses of key.
    std::vector<std::string> Walk(int count, TShiftState shift = {})
    {
        std::vector<std::string> seen;
        for (int i = 0; i < count; ++i) {
            driver->PressKey(VK_TAB, shift);
            seen.push_back(FocusName(form));
        }
        return seen;
    }

    TForm* form;
    TPanel* panel;
    TEdit* inner1;
    TEdit* inner2;
    TEdit* deep;
    TEdit* hidden;
    TEdit* after;
    TEdit* disabled;
    TButton* ok;
    TButton* cancel;
};

TEST_F(KeyboardTest, AFormThatShowsGivesTheKeyboardToItsActiveControlElseItsFirstTabStop)
{
    form->Show();
    EXPECT_EQ(FocusName(form), "Inner1") << "the panel's first, not the lowest order of all";
    ok->SetFocus();
    form->Hide();
    form->Show();
    EXPECT_EQ(FocusName(form), "Ok") << "a form keeps its active control while hidden";
    form->Hide();
    ok->Hide();
    form->Show();
    EXPECT_EQ(FocusName(form), "Inner1") << "one that cannot take the focus gives way to the first tab stop";

    // Set before it shows: that one.
    auto* other = NewForm<TForm>(&app);
    Make<TEdit>(other, u"A", 0);
    auto* b = Make<TEdit>(other, u"B", 1);
    other->SetActiveControl(b);
    other->Show();
    EXPECT_EQ(FocusName(other), "B");
    driver->Type(u"xy");
    EXPECT_EQ(b->Text(), u"xy") << "typed text reaches it without a click";
}

TEST_F(KeyboardTest, AModalFormAndADockedFormGiveTheKeyboardToTheirFirstTabStop)
{
    // Modal: the keyboard is there while the loop waits.
    auto* box = NewForm<TForm>(&app);
    box->SetName(u"Box");
    auto* yes = Make<TButton>(box, u"Yes", 0);
    auto* no = Make<TButton>(box, u"No", 1, 30);
    yes->SetModalResult(mrYes);
    no->SetModalResult(mrNo);
    std::string focused;
    driver->Then([&] {
        focused = FocusName(box);
        driver->PressKey(VK_TAB);
        driver->PressKey(VK_SPACE);
    });
    EXPECT_EQ(box->ShowModal(), mrNo);
    EXPECT_EQ(focused, "Yes");

    // Docked: the host's walk goes through the docked form's controls.
    auto* host = NewForm<TForm>(&app);
    auto* slot = Make<TPanel>(host, u"Slot", 0);
    auto* hostEdit = Make<TEdit>(host, u"HostEdit", 1, 100);
    auto* docked = NewForm<TForm>(&app);
    docked->SetParent(slot);
    docked->Show();
    auto* dockedEdit = Make<TEdit>(docked, u"DockedEdit", 0);
    host->Show();
    EXPECT_EQ(host->ActiveControl(), dockedEdit);
    driver->PressKey(VK_TAB);
    EXPECT_EQ(host->ActiveControl(), hostEdit);
    driver->PressKey(VK_TAB);
    EXPECT_EQ(host->ActiveControl(), dockedEdit) << "round again";
}

TEST_F(KeyboardTest, TabAndShiftTabWalkTheTabStopsRound)
{
    form->Show();
    EXPECT_EQ(Walk(6), (std::vector<std::string>{"Deep", "Inner2", "After", "Ok", "Cancel", "Inner1"}));
    EXPECT_EQ(Walk(6, TShiftState{ssShift}),
              (std::vector<std::string>{"Cancel", "Ok", "After", "Inner2", "Deep", "Inner1"}));
    // What changes on the way counts at the next press.
    disabled->SetEnabled(true);
    hidden->Show();
    inner2->SetTabStop(false);
    EXPECT_EQ(Walk(3), (std::vector<std::string>{"Deep", "Hidden", "After"}));
    EXPECT_EQ(Walk(3), (std::vector<std::string>{"Ok", "Disabled", "Cancel"}));

    // Without a focused control, Tab finds the first one.
    form->SetActiveControl(nullptr);
    EXPECT_EQ(Walk(1), (std::vector<std::string>{"Inner1"}));
}

TEST_F(KeyboardTest, AControlThatHidesOrIsDisabledWithTheFocusLeavesTheFormWithout)
{
    form->Show();
    deep->SetFocus();
    panel->Hide();
    EXPECT_EQ(FocusName(form), "-") << "the focus was inside the panel";
    panel->Show();
    after->SetFocus();
    after->SetEnabled(false);
    EXPECT_EQ(FocusName(form), "-");
    ok->SetFocus();
    inner1->SetEnabled(false);
    EXPECT_EQ(FocusName(form), "Ok") << "elsewhere: the focus stays";
    // Keys then go to the form, whose Tab finds a control again.
    form->SetActiveControl(nullptr);
    driver->PressKey(VK_TAB);
    EXPECT_EQ(FocusName(form), "Deep");
}

TEST_F(KeyboardTest, ButtonsTakeEnterAndSpaceTheFormsDefaultAndCancelButtonsEnterAndEscape)
{
    EventLog log;
    ok->OnClick = [&](TObject*) { log.Add("ok"); };
    cancel->OnClick = [&](TObject*) { log.Add("cancel"); };
    ok->SetDefault(true);
    cancel->SetCancel(true);
    form->Show();
    struct Row {
        TWinControl* focus;
        std::uint16_t key;
        const char* clicked; // null: none
    } rows[] = {
        {inner1, VK_RETURN, "ok"},    {inner1, VK_ESCAPE, "cancel"}, {cancel, VK_RETURN, "cancel"},
        {cancel, VK_SPACE, "cancel"}, {ok, VK_SPACE, "ok"},          {inner1, VK_SPACE, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(TestDriver::Utf8(row.focus->Name()) + " " + std::to_string(row.key));
        row.focus->SetFocus();
        driver->PressKey(row.key);
        const std::vector<std::string> want =
            row.clicked ? std::vector<std::string>{row.clicked} : std::vector<std::string>{};
        EXPECT_EQ(log.Take(), want);
    }
    // A hidden or disabled default button takes no Enter.
    ok->SetEnabled(false);
    inner1->SetFocus();
    driver->PressKey(VK_RETURN);
    cancel->Hide();
    driver->PressKey(VK_ESCAPE);
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(KeyboardTest, SpaceTogglesACheckBoxAndTheArrowsChooseInARadioGroup)
{
    auto* check = Make<TCheckBox>(form, u"Check", 4, 250);
    auto* group = Make<TPanel>(form, u"Group", 5, 270);
    group->SetBounds(0, 270, 300, 25);
    auto* r1 = Make<TRadioButton>(group, u"R1", -1);
    auto* r2 = Make<TRadioButton>(group, u"R2", -1);
    auto* r3 = Make<TRadioButton>(group, u"R3", -1);
    r2->SetChecked(true);
    r3->SetEnabled(false);
    form->Show();
    check->SetFocus();
    driver->PressKey(VK_SPACE);
    EXPECT_TRUE(check->Checked());
    driver->PressKey(VK_SPACE);
    EXPECT_FALSE(check->Checked());
    // Tab reaches the group at its checked button only.
    driver->PressKey(VK_TAB);
    EXPECT_EQ(FocusName(form), "R2");
    driver->PressKey(VK_DOWN);
    EXPECT_EQ(FocusName(form), "R1") << "round the group, past the disabled one";
    EXPECT_TRUE(r1->Checked());
    EXPECT_FALSE(r2->Checked());
    driver->PressKey(VK_UP);
    EXPECT_EQ(FocusName(form), "R2");
    EXPECT_TRUE(r2->Checked());
    driver->PressKey(VK_TAB);
    EXPECT_EQ(FocusName(form), "Cancel") << "and on out of it";
}

class PageKeysTest : public VclTest {
protected:
    PageKeysTest()
    {
        form = NewForm<TForm>(&app);
        form->SetName(u"F");
        form->SetBounds(0, 0, 460, 340);
        pages = new TPageControl(form);
        pages->SetName(u"Pages");
        pages->SetParent(form);
        pages->SetBounds(0, 0, 457, 315);
        pages->OnChanging = [this](TObject*, bool&) {
            log.Add("changing " + std::to_string(pages->ActivePageIndex()));
        };
        pages->OnChange = [this](TObject*) { log.Add("change " + std::to_string(pages->ActivePageIndex())); };
        for (int i = 0; i < 2; ++i) {
            page[i] = new TTabSheet(form);
            page[i]->SetCaption(i == 0 ? u"first" : u"second");
            page[i]->SetPageControl(pages);
        }
        a1 = Make<TEdit>(page[0], u"A1", 1, 40);
        a0 = Make<TEdit>(page[0], u"A0", 0, 10);
        b0 = Make<TButton>(page[1], u"B0", 0, 10);
        form->Show();
    }
    TForm* form;
    TPageControl* pages;
    TTabSheet* page[2];
    TEdit* a0;
    TEdit* a1;
    TButton* b0;
    EventLog log;
};

TEST_F(PageKeysTest, TabStaysOnTheVisiblePageAndCtrlTabTurnsThePages)
{
    EXPECT_EQ(FocusName(form), "Pages") << "the page control is the first tab stop";
    std::vector<std::string> seen;
    for (int i = 0; i < 3; ++i) {
        driver->PressKey(VK_TAB);
        seen.push_back(FocusName(form));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A0", "A1", "Pages"})) << "the hidden page's button is passed over";

    a1->SetFocus();
    driver->PressKey(VK_TAB, TShiftState{ssCtrl});
    EXPECT_EQ(pages->ActivePage(), page[1]);
    EXPECT_EQ(FocusName(form), "B0") << "the focus goes on to the new page";
    driver->PressKey(VK_TAB, TShiftState{ssCtrl});
    EXPECT_EQ(pages->ActivePage(), page[0]) << "round the pages";
    EXPECT_EQ(FocusName(form), "A0");
    driver->PressKey(VK_TAB, TShiftState{ssCtrl, ssShift});
    driver->PressKey(VK_PRIOR, TShiftState{ssCtrl});
    driver->PressKey(VK_NEXT, TShiftState{ssCtrl});
    EXPECT_EQ(pages->ActivePage(), page[1]);
    EXPECT_EQ(log.Take(),
              (std::vector<std::string>{"changing 0", "change 1", "changing 1", "change 0", "changing 0", "change 1",
                                        "changing 1", "change 0", "changing 0", "change 1"}));
}

TEST_F(PageKeysTest, TheArrowsTurnThePagesOfAFocusedPageControl)
{
    pages->SetFocus();
    driver->PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePage(), page[1]);
    driver->PressKey(VK_RIGHT);
    EXPECT_EQ(pages->ActivePage(), page[1]) << "the arrows stop at the last tab";
    EXPECT_EQ(FocusName(form), "Pages") << "the focus stays on the tabs";
    driver->PressKey(VK_LEFT);
    EXPECT_EQ(pages->ActivePage(), page[0]);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"changing 0", "change 1", "changing 1", "change 0"}));
    // The program's change moves a focus that was on the page that goes.
    a1->SetFocus();
    pages->SetActivePage(page[1]);
    EXPECT_EQ(FocusName(form), "B0");
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(KeyboardTest, TheFocusIsDrawnInTheActiveFormAndRepaintsAsItMoves)
{
    form->SetBorderStyle(bsNone);
    ok->SetBounds(10, 170, 80, 22);
    form->Show();
    // The focus rectangle: dots 3 pixels inside the button's edge, the face
    // colour inverted.
    const TColor face = ColorToRGB(clBtnFace), dot = face ^ 0x00FFFFFF;
    const auto at = [&](int x, int y) { return form->Snapshot().ColorAt(ok->Left() + x, ok->Top() + y); };
    EXPECT_EQ(at(3, 3), face);
    const int before = ok->InvalidateCount();
    ok->SetFocus();
    EXPECT_GT(ok->InvalidateCount(), before) << "the new focus repaints";
    EXPECT_EQ(at(3, 3), dot);
    EXPECT_EQ(at(4, 3), face) << "dotted";
    EXPECT_EQ(at(5, 3), dot);

    // Another form active: no focus shows here.
    auto* other = NewForm<TForm>(&app);
    other->Show();
    EXPECT_EQ(at(3, 3), face);
    form->Show();
    EXPECT_EQ(at(3, 3), dot);

    // The caret: a line at the caret's place while the edit has the focus
    // (6-pixel cells of a 12-pixel font from x 3).
    after->SetBounds(10, 140, 100, 22);
    after->Font()->SetHeight(-12);
    after->SetText(u"abc");
    const auto caretAt = [&](int x) { return form->Snapshot().ColorAt(after->Left() + x, after->Top() + 11); };
    const TColor ink = ColorToRGB(after->Font()->Color());
    after->SetFocus();
    after->SetSelStart(2);
    EXPECT_EQ(caretAt(3 + 2 * 6), ink);
    ok->SetFocus();
    EXPECT_NE(caretAt(3 + 2 * 6), ink) << "no caret without the focus";
}

} // namespace
