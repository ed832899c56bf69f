/*
 * Keeps an ordered list of tab sheets with at most one active sheet. It lays every sheet over the
 * same display rectangle below a row of tabs, each tab as wide as its caption, and paints the
 * frame and the tabs. Sheets join and leave through InsertPage and RemovePage. The control clears
 * each sheet's back pointer on removal and in its destructor. A change made by the program goes
 * straight to SetActivePage, which shows the new sheet, hides the old one and moves the focus off
 * a page that is hidden. A change made by the user (mouse, arrows, SelectNextPage) goes through
 * ChangeByUser, which wraps the switch in OnChanging and OnChange. Life tokens there guard against
 * handlers that destroy the control.
 */
#include "platform/vcl/PageControl.h"

#include <algorithm>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/TabSheet.h"

namespace vcl {

namespace {
constexpr int kTabPadding = 8; // each side of a tab's text
constexpr int kFirstTab = 2; // the first tab's left edge
constexpr int kFrame = 4; // from the control's edge to the pages
} // namespace

TPageControl::TPageControl(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TPageControl::~TPageControl()
{
    // Sheets still listed lose their pointer to this control, so none of them refers to it after
    // it is gone.
    for (TTabSheet* page : FPages)
        page->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const
{
    // Valid indexes run from 0 to PageCount() - 1. Anything else raises EListError.
    if (index < 0 || index >= PageCount())
        throw rtl::EListError(UnicodeString(u"List index out of bounds (") + UnicodeString(index) + u")");
    return FPages[static_cast<std::size_t>(index)];
}

void TPageControl::SetActivePage(TTabSheet* page)
{
    // Null is accepted and leaves no active page. A sheet whose FPageControl is another control,
    // or null, is ignored.
    if (page && page->FPageControl != this)
        return;
    if (page == FActivePage)
        return;
    TTabSheet* previous = FActivePage;
    // Decided before the switch: the focus moves only when the form's active control lies inside
    // the page being left.
    TCustomForm* form = GetParentForm(this);
    TWinControl* focused = form ? form->ActiveControl() : nullptr;
    const bool focusLeaves = previous && focused && previous->ContainsControl(focused);
    FActivePage = page;
    if (page) {
        // The new page is brought to front and shown before the previous one is hidden.
        page->BringToFront();
        page->Show();
    }
    if (previous)
        previous->Hide();
    Invalidate();
    if (!focusLeaves)
        return;
    // SelectNext from the start of the new page focuses its first tab stop. When it finds none,
    // the control itself takes the focus if it can.
    if (page && page->SelectNext(nullptr, true, true))
        return;
    if (CanFocus())
        SetFocus();
}

int TPageControl::ActivePageIndex() const { return FActivePage ? FActivePage->PageIndex() : -1; }

void TPageControl::SetActivePageIndex(int index)
{
    // An index out of range passes null, which clears the active page and raises no event.
    SetActivePage(index >= 0 && index < PageCount() ? FPages[static_cast<std::size_t>(index)] : nullptr);
}

// The height of the empty string gives the font's line height. The tab row is 8 pixels taller than
// that.
int TPageControl::TabHeight() const { return TCanvas::TextHeightOf(*Font(), u"") + 8; }

// Each tab is its caption width plus kTabPadding on both sides, starting where the previous tab
// ends. For example, captions 7 and 14 pixels wide give tab 0 = (2, 2, 25, h) and tab 1 = (25, 2,
// 55, h), where h is TabHeight(). Every call measures all earlier captions again.
TRect TPageControl::TabRect(int index) const
{
    if (index < 0 || index >= PageCount())
        return TRect(0, 0, 0, 0);
    int left = kFirstTab;
    for (int i = 0; i < index; ++i)
        left += TCanvas::TextWidthOf(*Font(), FPages[static_cast<std::size_t>(i)]->Caption()) + 2 * kTabPadding;
    const UnicodeString& text = FPages[static_cast<std::size_t>(index)]->Caption();
    const int width = TCanvas::TextWidthOf(*Font(), text) + 2 * kTabPadding;
    return TRect(left, 2, left + width, TabHeight());
}

int TPageControl::IndexOfTabAt(int x, int y) const
{
    // Tabs sit side by side without overlapping, so at most one tab can contain the point.
    for (int i = 0; i < PageCount(); ++i)
        if (TabRect(i).Contains(TPoint(x, y)))
            return i;
    return -1;
}

TRect TPageControl::DisplayRect() const
{
    // For a 289 x 193 control with TabHeight 21, the result is (4, 25, 285, 189). The max calls
    // make a control too small for the frame give an empty rectangle instead of an inverted one.
    return TRect(kFrame, TabHeight() + kFrame, std::max(kFrame, Width() - kFrame),
                 std::max(TabHeight() + kFrame, Height() - kFrame));
}

void TPageControl::PlacePages()
{
    // Hidden pages get the same bounds as the active one, so a switch needs no layout.
    const TRect r = DisplayRect();
    for (TTabSheet* page : FPages)
        page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
}

void TPageControl::BoundsChanged(bool sizeChanged)
{
    TWinControl::BoundsChanged(sizeChanged);
    // A move alone keeps the client size, so the pages keep their bounds.
    if (sizeChanged)
        PlacePages();
}

void TPageControl::FontChanged()
{
    TWinControl::FontChanged();
    // The font sets TabHeight(), which sets the top of the display rectangle.
    PlacePages();
}

void TPageControl::InsertPage(TTabSheet* page)
{
    FPages.push_back(page);
    const TRect r = DisplayRect();
    page->SetBounds(r.Left, r.Top, r.Width(), r.Height());
    // Only the first page added becomes active. Later ones start hidden.
    if (!FActivePage)
        SetActivePage(page);
    else
        page->Hide();
    Invalidate();
}

void TPageControl::RemovePage(TTabSheet* page)
{
    const auto it = std::find(FPages.begin(), FPages.end(), page);
    // A sheet that is not listed leaves the control unchanged.
    if (it == FPages.end())
        return;
    const auto index = it - FPages.begin();
    FPages.erase(it);
    page->FPageControl = nullptr;
    // FActivePage is cleared first. That way SetActivePage neither hides the removed sheet nor
    // moves the focus, and raises no event. The successor takes the removed index, which is the
    // page after it. If the removed page was last, min picks the page before it. For example,
    // removing index 3 of 4 pages leaves 3 pages and activates index 2.
    if (page == FActivePage) {
        FActivePage = nullptr;
        if (!FPages.empty())
            SetActivePage(FPages[std::min<std::size_t>(static_cast<std::size_t>(index), FPages.size() - 1)]);
    }
    Invalidate();
}

void TPageControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseDown(Button, Shift, X, Y);
    // Only the left button switches pages. A press outside every tab gives -1, which ChangeByUser
    // ignores.
    if (Button != mbLeft)
        return;
    ChangeByUser(IndexOfTabAt(X, Y));
}

void TPageControl::ChangeByUser(int index)
{
    // A bad index, or a click on the active tab, raises neither event.
    if (index < 0 || index >= PageCount() || FPages[static_cast<std::size_t>(index)] == FActivePage)
        return;
    // OnChanging may destroy the control or remove pages. For that reason the life token and the
    // index bound are checked again before the switch.
    const auto life = LifeToken();
    bool allow = true;
    if (OnChanging)
        OnChanging(this, allow);
    if (!allow || !Alive(life) || index >= PageCount())
        return;
    SetActivePage(FPages[static_cast<std::size_t>(index)]);
    // OnChange runs only if the switch, including its focus moves, left the control alive.
    if (Alive(life) && OnChange)
        OnChange(this);
}

void TPageControl::SelectNextPage(bool goForward)
{
    const int count = PageCount();
    if (count == 0)
        return;
    const int at = ActivePageIndex();
    // Adding count - 1 steps back one place without a negative remainder. For example, count 3 and
    // at 0 give (0 + 2) % 3 = 2. With no active page, forward picks the first page and backward
    // the last.
    const int next = at < 0 ? (goForward ? 0 : count - 1) : (at + (goForward ? 1 : count - 1)) % count;
    ChangeByUser(next);
}

void TPageControl::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    // Key combinations with Ctrl or Alt, and any other key, pass through with Key unchanged.
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt) || (Key != VK_LEFT && Key != VK_RIGHT))
        return;
    // The tabs do not wrap round under the arrows.
    const int at = ActivePageIndex();
    // With no active page, at is -1. Right then gives 0, and Left gives -2, which the bound check
    // drops.
    const int next = Key == VK_RIGHT ? at + 1 : at - 1;
    // The arrow is consumed even at the first or last tab.
    Key = 0;
    if (next >= 0 && next < PageCount())
        ChangeByUser(next);
}

void TPageControl::Paint(TCanvas& canvas)
{
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(TRect(0, 0, Width(), Height()));
    auto fill = [&](int l, int t, int r, int b, TColor colour) {
        canvas.Brush.Color = colour;
        canvas.FillRect(TRect(l, t, r, b));
    };
    // Each edge is a one-pixel fill in clBtnShadow. Tabs leave out the bottom edge so they stay
    // open toward the frame.
    auto outline = [&](const TRect& r, bool bottom) {
        fill(r.Left, r.Top, r.Right, r.Top + 1, clBtnShadow);
        fill(r.Left, r.Top, r.Left + 1, r.Bottom, clBtnShadow);
        fill(r.Right - 1, r.Top, r.Right, r.Bottom, clBtnShadow);
        if (bottom)
            fill(r.Left, r.Bottom - 1, r.Right, r.Bottom, clBtnShadow);
    };
    constexpr TColor kBackTab = 0x00E3E3E3; // the tabs behind, a shade darker than the face

    // The frame around the pages.
    const int top = TabHeight();
    // The frame starts at the bottom of the tab row and covers the rest of the control.
    outline(TRect(0, top, Width(), Height()), true);

    // The tabs behind first, then the active one, taller and open into the
    // frame.
    canvas.Font = *Font();
    const int active = ActivePageIndex();
    auto tab = [&](int i) {
        const bool isActive = i == active;
        TRect r = TabRect(i);
        // The active tab grows 2 pixels left, right and up, and 1 pixel down. Filled in Color(),
        // it covers the frame's top line under it, so it looks open into the frame.
        if (isActive)
            r = TRect(r.Left - 2, r.Top - 2, r.Right + 2, r.Bottom + 1);
        fill(r.Left, r.Top, r.Right, r.Bottom, isActive ? Color() : kBackTab);
        outline(r, false);
        const UnicodeString& text = FPages[static_cast<std::size_t>(i)]->Caption();
        // A disabled control draws every caption in clGrayText.
        canvas.Font.SetColor(Enabled() ? Font()->Color() : clGrayText);
        canvas.Brush.Style = bsClear;
        // Text is centred in the tab. Tabs behind get their text one pixel lower.
        canvas.TextOut((r.Left + r.Right - canvas.TextWidth(text)) / 2,
                       r.Top + (r.Height() - canvas.TextHeight(text)) / 2 + (isActive ? 0 : 1), text);
        canvas.Brush.Style = bsSolid;
    };
    // The active tab is painted last so it lies over its neighbours' edges.
    for (int i = 0; i < PageCount(); ++i)
        if (i != active)
            tab(i);
    if (active >= 0) {
        tab(active);
        if (DrawsFocus()) {
            // The focus rectangle uses the unexpanded tab rectangle, inset by one pixel.
            const TRect r = TabRect(active);
            canvas.DrawFocusRect(TRect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1));
        }
    }
}

} // namespace vcl
