// The list view: selection events in the framework's order, rows and
// sub-items, check boxes and column clicks by mouse, bad indexes, painting;
// the image list; the folder picker answered by the test driver.
#include "VclFixture.h"
#include "platform/rtl/StringList.h"

namespace {

// Fixture: a borderless 300 by 200 form whose client is filled by a report-style list view with
// check boxes, three columns and four rows. Row i has caption i, a sub-item "subi" and a second,
// empty sub-item. Every OnSelectItem call is logged as "select N" or "deselect N" and read back
// with log.Take().
class ListViewTest : public VclTest {
protected:
    ListViewTest()
    {
        // The form has no owner, so the destructor deletes it; the view and any image list or
        // panel a test creates take the form as owner and go with it.
        form = vcl::NewForm<vcl::TForm>(nullptr);
        form->SetName(u"Form1");
        form->SetBorderStyle(vcl::bsNone);
        form->SetBounds(0, 0, 300, 200);
        view = new vcl::TListView(form);
        view->SetName(u"ListView1");
        view->SetParent(form);
        view->SetBounds(0, 0, 300, 200);
        view->SetViewStyle(vcl::vsReport);
        view->SetCheckboxes(true);
        // Column 0 spans x 0 to 30, column 1 spans 30 to 150 and column 2 spans 150 to 250, so x
        // 250 to 300 has no column. The header-click and painting tests depend on these widths.
        for (int w : {30, 120, 100})
            view->AddColumn()->SetWidth(w);
        // Each row gets two sub-items, so a row's sub-item list starts with Count 2; the
        // string-list test replaces the empty second one.
        for (int i = 0; i < 4; ++i) {
            vcl::TListItem* item = view->Items()->Add();
            item->SetCaption(IntToStr(i));
            item->SubItems()->Add(u"sub" + IntToStr(i));
            item->SubItems()->Add(UnicodeString());
        }
        // The index is read when the event fires, so a row deleted or moved later does not change
        // what was logged.
        view->OnSelectItem = [this](TObject*, vcl::TListItem* item, bool selected) {
            log.Add((selected ? "select " : "deselect ") + std::to_string(item->Index()));
        };
        form->Show();
    }
    ~ListViewTest() override { delete form; }

    // The client point of a row's middle.
    static int RowY(int row) { return vcl::TListView::HeaderHeight + row * vcl::TListView::RowHeight + 8; }

    vcl::TForm* form = nullptr;
    vcl::TListView* view = nullptr;
    EventLog log;
};

TEST_F(ListViewTest, BadIndexesRaise)
{
    // Valid item indexes are 0 to 3; both one past the end and -1 raise.
    EXPECT_THROW(view->Items()->Item(4), EListError);
    EXPECT_THROW(view->Items()->Item(-1), EListError);
    EXPECT_THROW(view->SetItemIndex(4), EListError);
    EXPECT_THROW(view->Items()->Delete(9), EListError);
    // The three columns are 0 to 2.
    EXPECT_THROW(view->Column(3), EListError);
    // Setting a negative sub-item picture index raises, but reading an index past any set one
    // returns -1 and does not raise.
    EXPECT_THROW(view->Items()->Item(0)->SetSubItemImages(-1, 0), EListError);
    EXPECT_EQ(view->Items()->Item(0)->SubItemImages(7), -1) << "a sub-item picture never set reads as none";
    // None of the failed calls raised a selection event.
    EXPECT_TRUE(log.Take().empty());
}

TEST_F(ListViewTest, EverySubItemPictureAndTheCaptionReadBackAsSet)
{
    vcl::TListItem* item = view->Items()->Item(1);
    // Indexes 3 and 4 are skipped, so the set pictures leave gaps.
    for (int i : {0, 1, 2, 5})
        item->SetSubItemImages(i, 10 + i);
    // Unset gaps 3 and 4 and index 6 past the last set one all read -1; index 5 reads 15.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(item->SubItemImages(i), i == 0 || i == 1 || i == 2 || i == 5 ? 10 + i : -1) << i;
    // Setting -1 clears index 5 back to "none".
    item->SetSubItemImages(5, -1);
    EXPECT_EQ(item->SubItemImages(5), -1);
    item->SetCaption(u"caption");
    EXPECT_EQ(item->Caption(), u"caption");
    item->SetCaption(u"");
    EXPECT_EQ(item->Caption(), u"");
}

TEST_F(ListViewTest, SubItemsKeepEveryTextAsAStringListDoes)
{
    rtl::TStrings& sub = *view->Items()->Item(2)->SubItems();
    // Length 3 with a NUL in the middle: the text must keep its length rather than stop at the
    // terminator.
    const UnicodeString withNul(std::u16string(u"a\0b", 3));
    const UnicodeString longText(std::u16string(70000, u'x')); // a length past 16 bits
    // The list is now sub2, the empty one, withNul, and after the next line longText.
    sub.Add(withNul);
    sub.Add(longText);
    // Inserting at 0 shifts everything: front, sub2, empty, withNul, long. So index 2 below is the
    // empty string and index 4 is the long one.
    sub.Insert(0, u"front");
    sub.SetStrings(2, u"\u9332\u753b\u65e5\u6642"); // was the empty one
    sub.Add(u"last \u00ff"); // the highest unit kept in one byte
    sub.Add(u"\u00ff\u0100"); // one unit that needs two
    sub.Delete(4); // the long one
    const std::vector<UnicodeString> expected = {u"front", u"sub2",        u"\u9332\u753b\u65e5\u6642",
                                                 withNul,  u"last \u00ff", u"\u00ff\u0100"};
    // Six strings remain after the deletion: front, sub2, the CJK text, withNul, "last ÿ" and the
    // two-unit text.
    ASSERT_EQ(sub.Count(), static_cast<int>(expected.size()));
    for (int i = 0; i < sub.Count(); ++i)
        EXPECT_EQ(sub.Strings(i), expected[static_cast<std::size_t>(i)]) << i;
    // With six strings, 6 is the first bad index for reading, writing and deleting; Insert raises
    // at 7.
    EXPECT_THROW(sub.Strings(6), EListError);
    EXPECT_THROW(sub.Strings(-1), EListError);
    EXPECT_THROW(sub.SetStrings(6, u"x"), EListError);
    EXPECT_THROW(sub.Insert(7, u"x"), EListError);
    EXPECT_THROW(sub.Delete(6), EListError);
    const UnicodeString longWide(std::u16string(70000, u'\u9332'));
    // Replacing with long one-byte-range and long wide text must leave the neighbour at index 2
    // untouched.
    sub.SetStrings(1, longText);
    sub.SetStrings(5, longWide);
    EXPECT_EQ(sub.Strings(1), longText);
    EXPECT_EQ(sub.Strings(2), expected[2]);
    EXPECT_EQ(sub.Strings(5), longWide);
    // After Clear, the next Add returns index 0.
    sub.Clear();
    EXPECT_EQ(sub.Count(), 0);
    EXPECT_EQ(sub.Add(u"again"), 0);
    EXPECT_EQ(sub.Strings(0), u"again");

    // Several at once, after what is there, as a string list takes them.
    rtl::TStringList list;
    // The same two AddStrings calls go to the sub-items and to a plain string list, so both are
    // checked against one expected list; the empty call adds nothing to either.
    for (rtl::TStrings* strings : {&sub, static_cast<rtl::TStrings*>(&list)}) {
        strings->AddStrings({u"", u"\u9332", longText.view(), u"\u00ff", withNul.view()});
        strings->AddStrings({});
    }
    // The sub-items still begin with "again" and the fresh list does not, so list entry i-1 is
    // compared with added[i].
    const std::vector<UnicodeString> added = {u"again", u"", u"\u9332", longText, u"\u00ff", withNul};
    ASSERT_EQ(sub.Count(), 6);
    ASSERT_EQ(list.Count(), 5);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sub.Strings(i), added[static_cast<std::size_t>(i)]) << i;
        if (i > 0) {
            EXPECT_EQ(list.Strings(i - 1), added[static_cast<std::size_t>(i)]) << i;
        }
    }
    // Deleting the empty string at 1 moves the CJK text up to 1.
    sub.Delete(1);
    EXPECT_EQ(sub.Strings(1), u"\u9332");
}

TEST_F(ListViewTest, SelectionChangesRaiseDeselectThenSelectOnlyOnARealChange)
{
    // One step of the table: what it does, the events it must log and the ItemIndex after it.
    struct Row {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> events;
        int itemIndex;
    };
    // The steps run in order on one view, and each starts from the selection the previous one
    // left. For example, "deselect another one" deselects row 0 while row 3 is selected, so
    // nothing is logged.
    const std::vector<Row> rows = {
        {"first selection", [&] { view->SetItemIndex(1); }, {"select 1"}, 1},
        {"same index again", [&] { view->SetItemIndex(1); }, {}, 1},
        {"same item selected again", [&] { view->Items()->Item(1)->SetSelected(true); }, {}, 1},
        {"another item", [&] { view->Items()->Item(3)->SetSelected(true); }, {"deselect 1", "select 3"}, 3},
        {"deselect another one", [&] { view->Items()->Item(0)->SetSelected(false); }, {}, 3},
        {"deselect by index", [&] { view->SetItemIndex(-1); }, {"deselect 3"}, -1},
        {"nothing to deselect", [&] { view->ClearSelection(); }, {}, -1},
        {"a click on a row",
         [&] {
             // x 100 lies in column 1, away from the check boxes in column 0, so the click selects
             // the row.
             driver->MouseDown(*view, 100, RowY(2));
             driver->MouseUp(*view, 100, RowY(2));
         },
         {"select 2"},
         2},
        {"a click on the same row",
         [&] {
             driver->MouseDown(*view, 60, RowY(2));
             driver->MouseUp(*view, 60, RowY(2));
         },
         {},
         2},
        {"a click below the rows",
         [&] {
             // RowY(6) is below the last row, 3, so the click hits no row and clears the
             // selection.
             driver->MouseDown(*view, 60, RowY(6));
             driver->MouseUp(*view, 60, RowY(6));
         },
         {"deselect 2"},
         -1},
    };
    // SCOPED_TRACE names the step in any failure, and Take empties the log for the next step.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.act();
        EXPECT_EQ(log.Take(), row.events);
        EXPECT_EQ(view->ItemIndex(), row.itemIndex);
    }
}

TEST_F(ListViewTest, DeleteAndClearRaiseNoSelectionEvents)
{
    view->SetItemIndex(2);
    log.Take();
    // Deleting the selected row clears the selection without a deselect event.
    view->Items()->Delete(2);
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(view->Selected(), nullptr);
    EXPECT_EQ(view->Items()->Count(), 3);
    // The old row "3" is now at index 2, and its Index() reports the new position.
    EXPECT_EQ(view->Items()->Item(2)->Caption(), u"3") << "later rows move up";
    EXPECT_EQ(view->Items()->Item(2)->Index(), 2);

    view->SetItemIndex(0);
    log.Take();
    // Clear likewise drops the selection silently and leaves ItemIndex at -1.
    view->Items()->Clear();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(view->ItemIndex(), -1);
    EXPECT_EQ(view->Items()->Count(), 0);
}

TEST_F(ListViewTest, AHandlerThatSelectsAnotherRowReportsThatChangeToo)
{
    // The handler changes the selection from inside a select event, re-entering SetItemIndex.
    view->OnSelectItem = [this](TObject*, vcl::TListItem* item, bool selected) {
        log.Add((selected ? "select " : "deselect ") + std::to_string(item->Index()));
        if (selected && item->Index() == 1)
            view->SetItemIndex(2);
    };
    view->SetItemIndex(1);
    // The nested change is logged after the outer "select 1", and it still pairs a deselect with
    // the select.
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"select 1", "deselect 1", "select 2"}));
    EXPECT_EQ(view->ItemIndex(), 2);
}

TEST_F(ListViewTest, CheckBoxesAndColumnHeadersTakeClicks)
{
    std::vector<int> columns;
    int clicks = 0;
    view->OnColumnClick = [&](TObject*, vcl::TListColumn* column) { columns.push_back(column->Index()); };
    view->OnClick = [&](TObject*) { ++clicks; };
    view->SetItemIndex(2);
    log.Take();
    driver->MouseDown(*view, 8, RowY(1));
    driver->MouseUp(*view, 8, RowY(1));
    EXPECT_TRUE(view->Items()->Item(1)->Checked()) << "the box toggles";
    // Toggling a box changes neither the selection, still row 2, nor the focused row.
    EXPECT_TRUE(log.Take().empty()) << "and nothing else: the selection stays";
    EXPECT_EQ(view->ItemIndex(), 2);
    EXPECT_EQ(view->ItemFocused(), view->Items()->Item(2));
    // OnClick still fires once for the box click.
    EXPECT_EQ(clicks, 1) << "a click all the same";
    driver->MouseDown(*view, 8, RowY(1));
    driver->MouseUp(*view, 8, RowY(1));
    EXPECT_FALSE(view->Items()->Item(1)->Checked());
    // This click beside the box leaves the box as it was and selects row 1 in place of row 2.
    driver->MouseDown(*view, 20, RowY(1));
    driver->MouseUp(*view, 20, RowY(1));
    EXPECT_FALSE(view->Items()->Item(1)->Checked()) << "beside the box the row is clicked";
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"deselect 2", "select 1"}));

    // At y 5 in the header, x 5, 40 and 200 fall in columns 0, 1 and 2; x 290 is past column 2's
    // end at 250.
    for (int x : {5, 40, 200, 290}) {
        driver->MouseDown(*view, x, 5);
        driver->MouseUp(*view, x, 5);
    }
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2})) << "no column under x 290";
    EXPECT_TRUE(log.Take().empty()) << "header clicks select nothing";

    // Once the view is disabled, the click on row 3 changes nothing, so row 1 stays selected.
    view->SetEnabled(false);
    driver->MouseDown(*view, 100, RowY(3));
    driver->MouseUp(*view, 100, RowY(3));
    EXPECT_EQ(view->ItemIndex(), 1) << "a disabled view takes no click";
}

TEST_F(ListViewTest, KeysMoveTheSelectionAsClicksDoAndKeepItInView)
{
    // With these the view has 25 rows, 0 to 24.
    for (int i = 4; i < 25; ++i)
        view->Items()->Add()->SetCaption(IntToStr(i));
    // Ten rows fit, so TopIndex can reach at most 25 - 10 = 15.
    ASSERT_EQ(view->VisibleRowCount(), 10);
    const vcl::TShiftState none{}, ctrl{vcl::ssCtrl};
    struct Row {
        const char* what;
        std::uint16_t key;
        vcl::TShiftState shift;
        std::vector<std::string> events;
        int itemIndex;
        int focused;
        int top;
    };
    // The steps run in order. Paging first goes to the last or first row shown; only a second
    // press moves a page of 9. From 9 with top 0, PageDown gives 18 and scrolls top to 9, so rows
    // 9 to 18 are shown. End gives 24 with top 24 - 10 + 1 = 15. Ctrl steps move only the focus,
    // and a plain Up continues from the focused row, 24, to select 23.
    const std::vector<Row> rows = {
        {"Down without a focused row takes the first", vcl::VK_DOWN, none, {"select 0"}, 0, 0, 0},
        {"Down", vcl::VK_DOWN, none, {"deselect 0", "select 1"}, 1, 1, 0},
        {"Up", vcl::VK_UP, none, {"deselect 1", "select 0"}, 0, 0, 0},
        {"Up on the first row", vcl::VK_UP, none, {}, 0, 0, 0},
        {"End scrolls the last row into view", vcl::VK_END, none, {"deselect 0", "select 24"}, 24, 24, 15},
        {"Down on the last row", vcl::VK_DOWN, none, {}, 24, 24, 15},
        {"Home", vcl::VK_HOME, none, {"deselect 24", "select 0"}, 0, 0, 0},
        {"PageDown: the last row shown", vcl::VK_NEXT, none, {"deselect 0", "select 9"}, 9, 9, 0},
        {"PageDown again: a page on", vcl::VK_NEXT, none, {"deselect 9", "select 18"}, 18, 18, 9},
        {"PageUp: the first row shown", vcl::VK_PRIOR, none, {"deselect 18", "select 9"}, 9, 9, 9},
        {"PageUp again: a page back", vcl::VK_PRIOR, none, {"deselect 9", "select 0"}, 0, 0, 0},
        {"PageUp on the first row", vcl::VK_PRIOR, none, {}, 0, 0, 0},
        {"Ctrl+Down moves only the focus", vcl::VK_DOWN, ctrl, {}, 0, 1, 0},
        {"Ctrl+End too, and scrolls", vcl::VK_END, ctrl, {}, 0, 24, 15},
        {"Up goes on from the focused row", vcl::VK_UP, none, {"deselect 0", "select 23"}, 23, 23, 15},
        {"Left and Right do nothing", vcl::VK_LEFT, none, {}, 23, 23, 15},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        driver->PressKey(*view, row.key, row.shift);
        EXPECT_EQ(log.Take(), row.events);
        EXPECT_EQ(view->ItemIndex(), row.itemIndex);
        // Every step leaves a focused row, including those that select nothing.
        ASSERT_NE(view->ItemFocused(), nullptr);
        EXPECT_EQ(view->ItemFocused()->Index(), row.focused);
        EXPECT_EQ(view->TopIndex(), row.top);
    }

    // A click below the rows deselects; the focused row stays where keys
    // go on from.
    driver->MouseDown(*view, 60, 195);
    // y 195 is near the bottom of the 200-high view; the click deselects row 23 but keeps it
    // focused.
    driver->MouseUp(*view, 60, 195);
    log.Take();
    // With nothing selected, only "select 24" is logged: Down goes on from focused row 23.
    driver->PressKey(*view, vcl::VK_DOWN);
    EXPECT_EQ(log.Take(), (std::vector<std::string>{"select 24"}));

    // With no rows left, Down selects nothing and the focus becomes null.
    view->Items()->Clear();
    driver->PressKey(*view, vcl::VK_DOWN);
    EXPECT_EQ(view->ItemIndex(), -1) << "no rows, nothing to select";
    EXPECT_EQ(view->ItemFocused(), nullptr);
}

TEST_F(ListViewTest, SpaceTogglesTheFocusedRowsCheckBoxOnly)
{
    std::string typed;
    // Records each character the view passes to OnKeyPress.
    view->OnKeyPress = [&](TObject*, char16_t& c) { typed += static_cast<char>(c); };
    // No row is focused yet, so Space checks nothing.
    driver->PressKey(*view, vcl::VK_SPACE);
    EXPECT_FALSE(view->Items()->Item(0)->Checked()) << "no focused row yet";
    view->SetItemIndex(1);
    // Ctrl+Down moves the focus to row 2 while row 1 stays selected.
    driver->PressKey(*view, vcl::VK_DOWN, vcl::TShiftState{vcl::ssCtrl});
    log.Take();
    driver->PressKey(*view, vcl::VK_SPACE);
    EXPECT_TRUE(view->Items()->Item(2)->Checked()) << "the focused row, not the selected one";
    EXPECT_FALSE(view->Items()->Item(1)->Checked());
    driver->PressKey(*view, vcl::VK_SPACE);
    EXPECT_FALSE(view->Items()->Item(2)->Checked());
    EXPECT_TRUE(log.Take().empty()) << "no selection changes";
    EXPECT_EQ(view->ItemIndex(), 1);
    EXPECT_EQ(typed, "") << "the key types no character";

    // Without check boxes, Space reaches OnKeyPress as ' ' and row 2 stays unchecked.
    view->SetCheckboxes(false);
    driver->PressKey(*view, vcl::VK_SPACE);
    EXPECT_FALSE(view->Items()->Item(2)->Checked()) << "without check boxes Space is a character";
    EXPECT_EQ(typed, " ");
}

TEST_F(ListViewTest, MakeVisibleScrollsAndColumnWidthsKeepTheirMinimum)
{
    // The view now has 40 rows, 0 to 39.
    for (int i = 4; i < 40; ++i)
        view->Items()->Add()->SetCaption(IntToStr(i));
    const int rows = view->VisibleRowCount();
    // The visible row count is the whole rows that fit under the header in the 200-pixel view.
    ASSERT_EQ(rows, (200 - vcl::TListView::HeaderHeight) / vcl::TListView::RowHeight);
    // Row 30 is below the view, so the view scrolls until row 30 is the bottom visible row. With
    // 10 rows that puts TopIndex at 21.
    view->Items()->Item(30)->MakeVisible(false);
    EXPECT_EQ(view->TopIndex(), 30 - rows + 1);
    // Row 2 is above the view; it becomes the top row.
    view->Items()->Item(2)->MakeVisible(true);
    EXPECT_EQ(view->TopIndex(), 2);
    // Clearing the rows resets the scroll position to 0.
    view->Items()->Clear();
    EXPECT_EQ(view->TopIndex(), 0);

    vcl::TListColumn* c = view->Column(1);
    c->SetMinWidth(50);
    // A width below MinWidth is raised to MinWidth.
    c->SetWidth(10);
    EXPECT_EQ(c->Width(), 50);
}

TEST_F(ListViewTest, RowsPaintWithTheirPicturesAndTheSelection)
{
    auto* images = new vcl::TImageList(form);
    vcl::TBitmap red(16, 16);
    // The fuchsia border around the red square, from 4 to 12, tests that fuchsia pixels are left
    // out.
    red.Canvas()->Brush.Color = clFuchsia;
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    red.Canvas()->Brush.Color = clRed;
    red.Canvas()->FillRect(TRect(4, 4, 12, 12));
    // The first picture added gets index 0.
    EXPECT_EQ(images->Add(red), 0);
    view->SetSmallImages(images);
    view->SetColor(clBlack);
    view->SetRowSelect(true);
    view->Column(2)->SetAlignment(vcl::taCenter);
    // Sub-item picture 1 shows in column 2, because sub-item 0 is column 1.
    view->Items()->Item(0)->SetSubItemImages(1, 0); // column 2
    view->SetItemIndex(1);

    const vcl::PixelBuffer shot = form->Snapshot();
    // Column 2 starts at 150; its picture centred (the sub-item has no text
    // here): 150 + (100 - 16) / 2 = 192.
    EXPECT_EQ(shot.ColorAt(192 + 8, RowY(0)), clRed);
    // x 193 is one pixel into the picture and y RowY(0) - 6 is two pixels into row 0, both outside
    // the red square. The pixel there is fuchsia in the picture and must show the black
    // background.
    EXPECT_EQ(shot.ColorAt(192 + 1, RowY(0) - 6), clBlack) << "the transparent colour is left out";
    // x 250 is just past column 2's end, so with RowSelect the highlight runs across the full row
    // width there.
    EXPECT_NE(shot.ColorAt(250, RowY(1)), clBlack) << "the selected row is highlighted across";
    EXPECT_EQ(shot.ColorAt(250, RowY(2)), clBlack);
    // Keeps the picture as a file in the build directory.
    EXPECT_TRUE(form->SaveSnapshot(std::string(VM_BINARY_DIR) + "/vcl_listview.png"));
}

TEST_F(ListViewTest, CellsPaintInPlaceWhenTheViewIsNotAtTheFormsOrigin)
{
    auto* images = new vcl::TImageList(form);
    vcl::TBitmap red(16, 16);
    red.Canvas()->Brush.Color = clRed;
    red.Canvas()->FillRect(TRect(0, 0, 16, 16));
    images->Add(red);
    view->SetSmallImages(images);
    view->SetColor(clBlack);
    // Sub-item picture 1 shows in column 2, as in the previous test.
    view->Items()->Item(0)->SetSubItemImages(1, 0);
    const vcl::PixelBuffer atOrigin = form->Snapshot();
    // The same view inside a panel further in: every pixel moves along.
    form->SetBounds(0, 0, 400, 300);
    auto* panel = new vcl::TPanel(form);
    panel->SetParent(form);
    // Without a bevel, the panel adds no edge, and its client origin is exactly 60,50.
    panel->SetBevelOuter(vcl::bvNone);
    panel->SetBounds(60, 50, 300, 200);
    view->SetParent(panel);
    view->SetBounds(0, 0, 300, 200);
    // Every third pixel of the moved view is compared with the pixel 60 right and 50 down.
    const vcl::PixelBuffer moved = form->Snapshot();
    for (int y = 0; y < 200; y += 3)
        for (int x = 0; x < 300; x += 3)
            ASSERT_EQ(moved.ColorAt(x + 60, y + 50), atOrigin.ColorAt(x, y)) << x << "," << y;
}

TEST_F(ListViewTest, TheFolderPickerIsAnsweredByTheDriver)
{
    UnicodeString folder = u"E:\\DATA";
    // The queued answer is consumed by the next picker, which returns true and writes it into
    // folder.
    driver->AnswerFolder(u"E:\\OTHER");
    EXPECT_TRUE(vcl::SelectDirectory(u"pick", folder));
    EXPECT_EQ(folder, u"E:\\OTHER");
    // A cancel makes the picker return false and leave the folder as it was.
    driver->CancelFolder();
    EXPECT_FALSE(vcl::SelectDirectory(u"again", folder));
    EXPECT_EQ(folder, u"E:\\OTHER") << "a cancel leaves the folder";
    // The driver records each picker's title and starting folder; the second started at the folder
    // the first chose.
    ASSERT_EQ(driver->FolderPickers().size(), 2u);
    EXPECT_EQ(driver->FolderPickers()[0].title, u"pick");
    EXPECT_EQ(driver->FolderPickers()[0].start, u"E:\\DATA");
    EXPECT_EQ(driver->FolderPickers()[1].start, u"E:\\OTHER");

    // Without an answer the driver fails and the picker cancels.
    driver->OnFailure = nullptr;
    EXPECT_FALSE(vcl::SelectDirectory(u"unexpected", folder));
    EXPECT_TRUE(driver->Failed());
}

} // namespace
