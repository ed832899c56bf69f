/*
 * Implements a report-style list view: columns, rows whose sub-item texts live in one packed byte
 * block, one selected and one focused row, mouse and keyboard navigation, scrolling and painting.
 * Column and row setters store their value and then call the owning view's Invalidate, so changes
 * made through them end in a repaint by Paint. TListItems owns the rows and keeps each row's
 * FIndex equal to its position in the vector. The view's FSelected and FFocused point into those
 * rows and are cleared through ItemGone or Clear before a row is destroyed. Apart from row
 * removal, selection changes go through Select, which raises OnSelectItem. FTopIndex is the scroll
 * state shared by ScrollTo, ClampTop, KeyTarget, RowAt and Paint.
 */
#include "platform/vcl/ListView.h"

#include <climits>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "platform/rtl/Exception.h"
#include "platform/vcl/Canvas.h"
#include "platform/vcl/ImageList.h"
#include "platform/vcl/detail/CheckMark.h"

namespace vcl {

namespace {

// Side of the painted check box in pixels; the mouse hit test on the box also uses it.
constexpr int kCheckBox = 13;
// Width of the painted scroll bar strip; the same amount is left free at the top and bottom of its
// track.
constexpr int kScrollWidth = 16;

} // namespace

// --- TListColumn ---

void TListColumn::SetCaption(const UnicodeString& caption)
{
    FCaption = caption;
    FOwner->Invalidate();
}

void TListColumn::SetWidth(int width)
{
    // Clamps to at least FMinWidth and 0, so SetWidth(-5) with a minimum of 10 stores 10.
    FWidth = std::max({width, FMinWidth, 0});
    FOwner->Invalidate();
}

void TListColumn::SetMinWidth(int width)
{
    // A negative minimum becomes 0. Only a minimum above the current width widens the column (and
    // repaints); otherwise nothing visible changes.
    FMinWidth = std::max(width, 0);
    if (FWidth < FMinWidth)
        SetWidth(FMinWidth);
}

void TListColumn::SetAlignment(TAlignment a)
{
    FAlignment = a;
    FOwner->Invalidate();
}

void TListColumn::SetImageIndex(int index)
{
    FImageIndex = index;
    FOwner->Invalidate();
}

// --- TListItemStrings ------------------------------------------------------

namespace {

bool IsNarrow(std::u16string_view text)
{
    // An empty text counts as narrow, because all_of is true on an empty range.
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x100; });
}

// A text's header: (units << 1 | wide), seven bits a byte, low first.
std::size_t HeaderSize(std::uint64_t value)
{
    // Counts 7-bit groups: 0x7F needs 1 byte and 0x80 needs 2. A wide text of 100 units has header
    // 201 and needs 2 bytes.
    std::size_t n = 1;
    for (; value >= 0x80; value >>= 7)
        ++n;
    return n;
}

} // namespace

TListItemStrings::Entry TListItemStrings::EntryFrom(std::size_t at) const
{
    // Decodes the header at `at`, low 7 bits first, while the top bit says another byte follows.
    // Bytes 0xC9 0x01 give 0x49 | 1 << 7 = 201, which is 100 units, wide. `at` must be the start
    // of an entry.
    std::uint64_t value = 0;
    std::size_t p = at;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t b = FData[p++];
        value |= std::uint64_t(b & 0x7F) << shift;
        if (b < 0x80)
            break;
    }
    // The units start right after the header bytes and take one or two bytes each.
    Entry e{static_cast<std::size_t>(value >> 1), (value & 1) != 0, p, 0};
    e.end = p + e.units * (e.wide ? 2 : 1);
    return e;
}

std::size_t TListItemStrings::EntryAt(int index) const
{
    // Walks entries from the block's start, so the cost grows with index. Since the entries fill
    // the block exactly, index == FCount yields FSize.
    std::size_t at = 0;
    for (int i = 0; i < index; ++i)
        at = EntryFrom(at).end;
    return at;
}

void TListItemStrings::Splice(std::size_t at, std::size_t count, std::span<const std::u16string_view> texts)
{
    const auto header = [](std::u16string_view units) {
        return (std::uint64_t(units.size()) << 1) | (IsNarrow(units) ? 0 : 1);
    };
    // A first pass sizes the new entries, so the new block is allocated once at its exact size.
    std::size_t entries = 0;
    for (std::u16string_view units : texts) {
        const std::uint64_t h = header(units);
        entries += HeaderSize(h) + units.size() * ((h & 1) ? 2 : 1);
    }
    // FSize is 32-bit, so a larger result raises bad_alloc before anything is changed and the
    // strings stay as they were.
    const std::size_t size = FSize - count + entries;
    if (size > UINT32_MAX)
        throw std::bad_alloc();
    std::unique_ptr<std::uint8_t[]> data;
    // An empty result leaves data null, so the old block is released rather than kept at size
    // zero.
    if (size > 0) {
        // The bytes start uninitialised; the prefix copy, the new entries and the tail copy
        // together write every one of them.
        data = std::make_unique_for_overwrite<std::uint8_t[]>(size);
        std::uint8_t* out = data.get();
        if (at > 0)
            std::memcpy(out, FData.get(), at);
        out += at;
        for (std::u16string_view units : texts) {
            const std::uint64_t h = header(units);
            // Encodes the header as EntryFrom reads it: for 201 the bytes are 0xC9 (low group with
            // the continue bit) then 0x01.
            for (std::uint64_t v = h;;) {
                *out++ = static_cast<std::uint8_t>((v & 0x7F) | (v >= 0x80 ? 0x80 : 0));
                if (v < 0x80)
                    break;
                v >>= 7;
            }
            const bool wide = (h & 1) != 0;
            // A wide unit is stored low byte first, matching the decode in Strings.
            for (char16_t c : units) {
                *out++ = static_cast<std::uint8_t>(c & 0xFF);
                if (wide)
                    *out++ = static_cast<std::uint8_t>(c >> 8);
            }
        }
        // Copies whatever followed the replaced range, i.e. the later entries.
        if (FSize > at + count)
            std::memcpy(out, FData.get() + at + count, FSize - at - count);
    }
    // The old block is released only here, after both copies have read from it.
    FData = std::move(data);
    FSize = static_cast<std::uint32_t>(size);
}

UnicodeString TListItemStrings::Strings(int index) const
{
    if (index < 0 || index >= FCount)
        IndexError(index);
    const Entry e = EntryFrom(EntryAt(index));
    // Rebuilds each char16_t from one byte, or from two bytes with the low byte first.
    std::u16string text(e.units, u'\0');
    const std::uint8_t* in = FData.get() + e.textAt;
    for (std::size_t i = 0; i < e.units; ++i) {
        text[i] = e.wide ? static_cast<char16_t>(in[0] | (in[1] << 8)) : static_cast<char16_t>(in[0]);
        in += e.wide ? 2 : 1;
    }
    return UnicodeString(std::move(text));
}

void TListItemStrings::SetStrings(int index, const UnicodeString& text)
{
    if (index < 0 || index >= FCount)
        IndexError(index);
    const std::size_t at = EntryAt(index);
    const std::u16string_view units = text.view();
    // The whole old entry, header included, is replaced, so the block is rebuilt even for a text
    // of the same length.
    Splice(at, EntryFrom(at).end - at, {&units, 1});
}

void TListItemStrings::Insert(int index, const UnicodeString& text)
{
    // index == FCount is allowed and appends, since EntryAt(FCount) is the end of the block.
    if (index < 0 || index > FCount)
        IndexError(index);
    const std::u16string_view units = text.view();
    Splice(EntryAt(index), 0, {&units, 1});
    ++FCount;
}

int TListItemStrings::Add(const UnicodeString& text)
{
    const std::u16string_view units = text.view();
    // Splices at the end directly, skipping the EntryAt walk; the old count is the new text's
    // index.
    Splice(FSize, 0, {&units, 1});
    return FCount++;
}

void TListItemStrings::AddStrings(std::initializer_list<std::u16string_view> texts)
{
    // Keeps FCount within int; the check comes before Splice, so a failure changes nothing.
    if (texts.size() > static_cast<std::size_t>(INT_MAX - FCount))
        throw std::bad_alloc();
    Splice(FSize, 0, {texts.begin(), texts.size()});
    FCount += static_cast<int>(texts.size());
}

void TListItemStrings::Delete(int index)
{
    if (index < 0 || index >= FCount)
        IndexError(index);
    const std::size_t at = EntryAt(index);
    Splice(at, EntryFrom(at).end - at, {});
    --FCount;
}

void TListItemStrings::Clear()
{
    FData.reset();
    FSize = 0;
    FCount = 0;
}

// --- TListItem ---

const UnicodeString& TListItem::Caption() const
{
    // A missing caption means an empty one; the static string keeps the returned reference valid.
    static const UnicodeString none;
    return FCaption ? *FCaption : none;
}

void TListItem::SetCaption(const UnicodeString& caption)
{
    // An empty caption frees its storage, and a non-empty one reuses an existing string.
    if (caption.IsEmpty())
        FCaption.reset();
    else if (FCaption)
        *FCaption = caption;
    else
        FCaption = std::make_unique<UnicodeString>(caption);
    FOwner->Invalidate();
}

void TListItem::SetImageIndex(int index)
{
    FImageIndex = index;
    FOwner->Invalidate();
}

int TListItem::SubItemImages(int i) const
{
    if (i < 0)
        throw rtl::EListError(u"List index out of bounds (%d)", i);
    // The first two sub-item images are stored inline; later ones are in a vector created on
    // demand, so i = 5 reads slot 3.
    if (i < 2)
        return FSubItemImages[i];
    const auto more = static_cast<std::size_t>(i - 2);
    return FMoreSubItemImages && more < FMoreSubItemImages->size() ? (*FMoreSubItemImages)[more] : -1;
}

void TListItem::SetSubItemImages(int i, int image)
{
    if (i < 0)
        throw rtl::EListError(u"List index out of bounds (%d)", i);
    if (i < 2) {
        FSubItemImages[i] = image;
    } else {
        if (!FMoreSubItemImages)
            FMoreSubItemImages = std::make_unique<std::vector<int>>();
        const auto more = static_cast<std::size_t>(i - 2);
        // Gaps are filled with -1, so setting i = 4 on an empty vector gives [-1, -1, image].
        if (more >= FMoreSubItemImages->size())
            FMoreSubItemImages->resize(more + 1, -1);
        (*FMoreSubItemImages)[more] = image;
    }
    FOwner->Invalidate();
}

void TListItem::SetChecked(bool checked)
{
    FChecked = checked;
    FOwner->Invalidate();
}

bool TListItem::Selected() const { return FOwner->FSelected == this; }

void TListItem::SetSelected(bool selected)
{
    // Deselecting a row that is not selected does nothing; deselecting the selected one goes
    // through Select and raises OnSelectItem.
    if (selected)
        FOwner->Select(this);
    else if (Selected())
        FOwner->Select(nullptr);
}

void TListItem::MakeVisible(bool partialOK) { FOwner->ScrollTo(FIndex, partialOK); }

// --- TListItems ---

TListItem* TListItems::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw rtl::EListError(u"List index out of bounds (%d)", index);
    return FItems[static_cast<std::size_t>(index)].get();
}

TListItem* TListItems::Add()
{
    // TListItem's constructor is private and TListItems is its friend, so the row is built here
    // with new rather than std::make_unique.
    FItems.push_back(std::unique_ptr<TListItem>(new TListItem(FOwner)));
    FItems.back()->FIndex = Count() - 1;
    FOwner->Invalidate();
    return FItems.back().get();
}

void TListItems::Delete(int index)
{
    // Item checks the index first, so a bad index raises before anything changes.
    TListItem* item = Item(index);
    // Drops the view's pointers to the row before it is freed, without raising OnSelectItem.
    FOwner->ItemGone(item);
    FItems.erase(FItems.begin() + index);
    // Renumbers the rows after the gap: deleting row 2 of 5 turns rows 3 and 4 into 2 and 3.
    for (int i = index; i < Count(); ++i)
        FItems[static_cast<std::size_t>(i)]->FIndex = i;
    // With fewer rows, the old top row may leave the last page short or point past the end.
    FOwner->ClampTop();
    FOwner->Invalidate();
}

void TListItems::Clear()
{
    // Clears the pointers before the rows are freed and resets scrolling; no OnSelectItem is
    // raised.
    FOwner->FSelected = nullptr;
    FOwner->FFocused = nullptr;
    FItems.clear();
    FOwner->FTopIndex = 0;
    FOwner->Invalidate();
}

// --- TListView ---

TListView::TListView(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 250, 150);
}

TListView::~TListView() = default;

TListColumn* TListView::AddColumn()
{
    // The column's index is its position when added, which stays true because columns are only
    // appended.
    FColumns.push_back(std::unique_ptr<TListColumn>(new TListColumn(this, ColumnCount())));
    Invalidate();
    return FColumns.back().get();
}

TListColumn* TListView::Column(int index) const
{
    if (index < 0 || index >= ColumnCount())
        throw rtl::EListError(u"List index out of bounds (%d)", index);
    return FColumns[static_cast<std::size_t>(index)].get();
}

// Any index other than -1 goes through Item, which raises EListError when it is out of range.
void TListView::SetItemIndex(int index) { Select(index == -1 ? nullptr : FItems.Item(index)); }

void TListView::Select(TListItem* item)
{
    // Focus moves to any non-null target, even when it is already the selected row.
    if (item != nullptr && item != FFocused) {
        FFocused = item;
        Invalidate();
    }
    if (item == FSelected)
        return;
    // A handler may change the selection again; each change reports itself.
    if (TListItem* old = FSelected) {
        // The old row is cleared and reported first. If its handler selects another row, that
        // choice stands: selecting row 5 while row 1 reports its loss during Select(row 3) leaves
        // row 5 selected, and row 3 is not reported.
        FSelected = nullptr;
        Invalidate();
        if (OnSelectItem)
            OnSelectItem(this, old, false);
        if (FSelected != nullptr)
            return;
    }
    if (item == nullptr)
        return;
    // Stored before the event, so the handler already sees the row as selected.
    FSelected = item;
    Invalidate();
    if (OnSelectItem)
        OnSelectItem(this, item, true);
}

void TListView::ItemGone(TListItem* item)
{
    if (FSelected == item)
        FSelected = nullptr;
    if (FFocused == item)
        FFocused = nullptr;
}

void TListView::SetItemFocused(TListItem* item)
{
    // A row of another view is ignored. Null removes the focused row; the selection is left as it
    // is.
    if (item != nullptr && item->ListView() != this)
        return;
    FFocused = item;
    Invalidate();
}

void TListView::DoEnter()
{
    // Repaints because Paint draws the focus frame only when DrawsFocus() allows it.
    Invalidate();
    TWinControl::DoEnter();
}

void TListView::DoExit()
{
    Invalidate();
    TWinControl::DoExit();
}

int TListView::KeyTarget(std::uint16_t key) const
{
    const int count = FItems.Count();
    if (count == 0)
        return -1;
    // Navigation starts at the focused row, otherwise at the selected one, otherwise at none (-1).
    const TListItem* focused = FFocused ? FFocused : FSelected;
    const int from = focused ? focused->Index() : -1;
    const int rows = std::max(1, VisibleRowCount());
    // At least one row is treated as visible so keys still move; a page step keeps one row
    // overlapping, and is at least 1.
    const int step = std::max(1, rows - 1);
    int to = from;
    switch (key) {
    case VK_HOME:
        to = 0;
        break;
    case VK_END:
        to = count - 1;
        break;
    case VK_UP:
        to = from - 1;
        break;
    case VK_DOWN:
        to = from + 1;
        break;
    // A page key goes to the edge of the rows shown first, then a page on.
    case VK_PRIOR:
        // With rows = 10 and top = 20, PageUp from 25 goes to 20, the first row shown; from 20 it
        // goes to 11.
        to = from > FTopIndex && from < FTopIndex + rows ? FTopIndex : from - step;
        break;
    case VK_NEXT:
        // With rows = 10 and top = 20, PageDown from 25 goes to 29, the last row shown; from 29 it
        // goes to 38.
        to = from >= FTopIndex && from < FTopIndex + rows - 1 ? FTopIndex + rows - 1 : from + step;
        break;
    default:
        return -1;
    }
    // Without a focused row every key starts at the first one.
    if (from < 0 && key != VK_END)
        to = 0;
    // Keeps the target within the rows, so Down on the last row stays there.
    return std::clamp(to, 0, count - 1);
}

void TListView::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_SPACE) {
        // Without check boxes, Space is left in Key untouched.
        if (!FCheckboxes)
            return;
        Key = 0;
        if (TListItem* item = FFocused ? FFocused : FSelected)
            item->SetChecked(!item->Checked());
        return;
    }
    // Keys other than navigation keys pass through unchanged.
    if (Key != VK_UP && Key != VK_DOWN && Key != VK_HOME && Key != VK_END && Key != VK_PRIOR && Key != VK_NEXT)
        return;
    const int to = KeyTarget(Key);
    Key = 0;
    // -1 comes only when the view has no rows.
    if (to < 0)
        return;
    TListItem* item = FItems.Item(to);
    if (Shift.Contains(ssCtrl)) {
        SetItemFocused(item);
    } else {
        // The handlers of the selection may do anything, even free the view.
        const auto life = LifeToken();
        Select(item);
        if (!Alive(life))
            return;
    }
    // Select moves FFocused to the target, so this scrolls the newly selected or focused row into
    // view.
    if (FFocused)
        ScrollTo(FFocused->Index(), false);
}

// Counts full rows only: a client height of 150 gives (150 - 18) / 17 = 7. A client shorter than
// the header gives 0.
int TListView::VisibleRowCount() const { return std::max(0, (ClientHeight() - HeaderHeight) / RowHeight); }

void TListView::ClampTop()
{
    // The largest top that still fills the last page: 20 rows with 7 visible gives 13; with fewer
    // rows than fit, it is 0.
    const int last = std::max(0, FItems.Count() - std::max(1, VisibleRowCount()));
    FTopIndex = std::clamp(FTopIndex, 0, last);
}

void TListView::ScrollTo(int index, bool partialOK)
{
    // Out-of-range indexes are ignored. Otherwise it scrolls as little as needed: to make the row
    // the top one, or the last full one.
    if (index < 0 || index >= FItems.Count())
        return;
    const int rows = std::max(1, VisibleRowCount());
    if (index < FTopIndex)
        FTopIndex = index;
    else if (index >= FTopIndex + rows) {
        // A row cut by the bottom edge counts as visible when partialOK.
        const bool partlyShown =
            partialOK && index == FTopIndex + rows && HeaderHeight + rows * RowHeight < ClientHeight();
        if (!partlyShown)
            FTopIndex = index - rows + 1;
    }
    // Clamps even when the row was already visible, which corrects a top left stale by earlier
    // changes.
    ClampTop();
    Invalidate();
}

int TListView::RowAt(int y) const
{
    if (y < HeaderHeight)
        return -1;
    // With top = 5, y = 40 gives 5 + 22 / 17 = 6. Rows past the last item give -1.
    const int row = FTopIndex + (y - HeaderHeight) / RowHeight;
    return row < FItems.Count() ? row : -1;
}

void TListView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == mbLeft) {
        if (Y < HeaderHeight) {
            int left = 0;
            for (const auto& column : FColumns) {
                // Column edges are summed from the left; a zero-width column cannot be hit, and a
                // click past the last column does nothing.
                if (X >= left && X < left + column->Width()) {
                    if (OnColumnClick)
                        OnColumnClick(this, column.get());
                    break;
                }
                left += column->Width();
            }
        } else {
            const int row = RowAt(Y);
            if (row >= 0) {
                TListItem* item = FItems.Item(row);
                // The check box takes its click alone: the selection stays.
                const int firstWidth = FColumns.empty() ? 0 : FColumns[0]->Width();
                // The hit area runs from x = 2 up to 17, cut off at the first column's right edge.
                // With no columns, no click hits it. The painted box starts at x = 4.
                if (FCheckboxes && X >= 2 && X < std::min(4 + kCheckBox, firstWidth))
                    item->SetChecked(!item->Checked());
                else
                    Select(item);
            } else {
                // A click into the empty part takes the selection away.
                Select(nullptr);
            }
        }
    }
    // The base handling runs after the view's own handling, so selection events come before the
    // control's click events.
    TWinControl::MouseDown(Button, Shift, X, Y);
}

namespace {

// Narrows the canvas's clip to a cell given in client coordinates (the clip
// is in target coordinates) and puts the caller's clip back at the end.
class CellClip {
public:
    CellClip(TCanvas& canvas, const TRect& cell) : canvas_(canvas), saved_(canvas.Clip())
    {
        const TPoint o = canvas.Origin();
        // The cell is in client coordinates and the clip in target coordinates, hence the shift by
        // the origin. The result never grows beyond the caller's clip.
        canvas.SetClip(saved_.Intersect(cell.Offset(o.X, o.Y)));
    }
    ~CellClip() { canvas_.SetClip(saved_); }
    CellClip(const CellClip&) = delete;
    CellClip& operator=(const CellClip&) = delete;

private:
    TCanvas& canvas_;
    TRect saved_;
};

} // namespace

void TListView::Paint(TCanvas& canvas)
{
    const TColor back = PaintColor();
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = back;
    canvas.FillRect(TRect(0, 0, Width(), Height()));
    // A scroll bar appears when there are more rows than full rows that fit, and content then
    // stops kScrollWidth short of the right edge.
    const bool scroll = FItems.Count() > VisibleRowCount();
    const int right = scroll ? Width() - kScrollWidth : Width();

    // Header.
    canvas.Brush.Color = clBtnFace;
    canvas.FillRect(TRect(0, 0, right, HeaderHeight));
    canvas.Brush.Color = clBtnShadow;
    // The header's last pixel row is a shadow line.
    canvas.FillRect(TRect(0, HeaderHeight - 1, right, HeaderHeight));
    canvas.Font = *Font();
    canvas.Font.SetColor(clBtnText);
    // Measured once with the view's font and reused for rows, which use the same font with only
    // its colour changed.
    const int textHeight = canvas.TextHeight(u"X");
    int left = 0;
    for (const auto& column : FColumns) {
        const int w = column->Width();
        if (w > 0) {
            // Held in an optional so the cell clip can be dropped before the column separator is
            // drawn.
            std::optional<CellClip> clip(std::in_place, canvas,
                                         TRect(left, 0, std::min(left + w, right), HeaderHeight));
            int x = left + 4;
            if (FSmallImages && column->ImageIndex() >= 0) {
                const int iw = FSmallImages->Width();
                // A centred column centres its picture; otherwise the picture sits 4 pixels in,
                // and the caption follows 2 pixels after it.
                const int ix = column->Alignment() == taCenter ? left + (w - iw) / 2 : x;
                FSmallImages->Draw(canvas, ix, (HeaderHeight - FSmallImages->Height()) / 2, column->ImageIndex());
                x = ix + iw + 2;
            }
            canvas.Brush.Style = bsClear;
            canvas.TextOut(x, (HeaderHeight - textHeight) / 2, column->Caption());
            canvas.Brush.Style = bsSolid;
            // The separator at the column's right edge is drawn with the caller's clip restored.
            clip.reset();
            canvas.Brush.Color = clBtnShadow;
            canvas.FillRect(TRect(left + w - 1, 2, left + w, HeaderHeight - 2));
        }
        left += w;
    }

    // Rows.
    const int rows = VisibleRowCount() + 1;
    for (int r = 0; r < rows && FTopIndex + r < FItems.Count(); ++r) {
        const TListItem* item = FItems.Item(FTopIndex + r);
        const int top = HeaderHeight + r * RowHeight;
        if (top >= Height())
            break;
        const bool selected = item == FSelected;
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = selected ? clHighlight : back;
        // With RowSelect the highlight spans the whole row; otherwise it covers only the first
        // column, or the full width when there are no columns.
        canvas.FillRect(TRect(0, top,
                              FRowSelect ? right : std::min(right, FColumns.empty() ? right : FColumns[0]->Width()),
                              top + RowHeight));
        canvas.Font = *Font();
        if (selected)
            canvas.Font.SetColor(clHighlightText);
        left = 0;
        for (int c = 0; c < ColumnCount(); ++c) {
            const TListColumn* column = FColumns[static_cast<std::size_t>(c)].get();
            const int w = column->Width();
            if (w <= 0)
                continue;
            std::optional<CellClip> clip(
                std::in_place, canvas,
                TRect(left, top, std::min(left + w, right), std::min(top + RowHeight, Height())));
            int x = left + 2;
            int image = -1;
            UnicodeString text;
            if (c == 0) {
                if (FCheckboxes) {
                    // Centres the box vertically: (17 - 13) / 2 puts it 2 pixels below the row's
                    // top.
                    const int bt = top + (RowHeight - kCheckBox) / 2;
                    canvas.Brush.Color = clWindow;
                    canvas.Pen.Color = clBtnShadow;
                    canvas.Rectangle(TRect(x + 2, bt, x + 2 + kCheckBox, bt + kCheckBox));
                    if (item->Checked())
                        detail::PaintTick(canvas, x + 2, bt, kCheckBox, clWindowText);
                    x += kCheckBox + 4;
                }
                image = item->ImageIndex();
                text = item->Caption();
            } else {
                // Column c shows sub-item c - 1, so column 2 shows SubItems[1] and
                // SubItemImages(1).
                image = item->SubItemImages(c - 1);
                // A row with fewer sub-items than columns leaves the extra cells without text.
                if (c - 1 < item->SubItems()->Count())
                    text = item->SubItems()->Strings(c - 1);
            }
            if (FSmallImages && image >= 0) {
                const int iw = FSmallImages->Width();
                // The picture is centred only in a centred column with no text; otherwise it
                // starts at x.
                const int ix = column->Alignment() == taCenter && text.IsEmpty() ? left + (w - iw) / 2 : x;
                FSmallImages->Draw(canvas, ix, top + (RowHeight - FSmallImages->Height()) / 2, image);
                x = ix + iw + 2;
            }
            if (!text.IsEmpty()) {
                canvas.Brush.Style = bsClear;
                int tx = x;
                // Centred and right-aligned texts are placed from the column's edges; left-aligned
                // text starts after the check box and picture.
                if (column->Alignment() == taCenter)
                    tx = left + (w - canvas.TextWidth(text)) / 2;
                else if (column->Alignment() == taRightJustify)
                    tx = left + w - 2 - canvas.TextWidth(text);
                canvas.TextOut(tx, top + (RowHeight - textHeight) / 2, text);
                canvas.Brush.Style = bsSolid;
            }
            clip.reset();
            left += w;
        }
        if (item == FFocused && DrawsFocus()) {
            // A dotted frame round the row the keys act on.
            const TColor dots = selected ? clHighlightText : Font()->Color();
            const int fr = FRowSelect ? right : std::min(right, FColumns.empty() ? right : FColumns[0]->Width());
            const int bottom = top + RowHeight - 1;
            // Every second pixel along the edges forms the dotted frame, as wide as the highlight.
            for (int x = 0; x < fr; x += 2) {
                canvas.SetPixel(x, top, dots);
                canvas.SetPixel(x, bottom, dots);
            }
            for (int y = top; y <= bottom; y += 2) {
                canvas.SetPixel(0, y, dots);
                canvas.SetPixel(fr - 1, y, dots);
            }
        }
    }

    // A flat vertical scroll bar when the rows do not fit.
    if (scroll) {
        canvas.Brush.Style = bsSolid;
        canvas.Brush.Color = clBtnFace;
        canvas.FillRect(TRect(right, 0, Width(), Height()));
        // With Height 150, 20 rows and 7 visible: track 118, thumb 118 * 7 / 20 = 41, and at top
        // 13 the position is 16 + 77 * 13 / 13 = 93. The thumb then ends at 134, which is
        // kScrollWidth above the bottom.
        const int track = std::max(1, Height() - 2 * kScrollWidth);
        const int total = std::max(1, FItems.Count());
        const int visible = std::max(1, VisibleRowCount());
        const int thumb = std::max(8, track * visible / total);
        const int pos = kScrollWidth + (track - thumb) * FTopIndex / std::max(1, total - visible);
        canvas.Brush.Color = clBtnShadow;
        canvas.FillRect(TRect(right + 2, pos, Width() - 2, pos + thumb));
    }
}

} // namespace vcl
