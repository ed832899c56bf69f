/*
 * A slider that keeps FPosition inside [FMin, FMax] and shows it as a thumb along a horizontal or
 * vertical channel. Every change of value, whether from the setters, the arrow and page keys, a
 * click beside the thumb or a drag, goes through Apply, so OnChange fires only on a real change.
 * PixelOf maps a position to a pixel along the bar, and PositionAt maps a pixel back to a
 * position; both keep ThumbMargin clear at each end, and Paint and ThumbRect use the same mapping.
 * A left press on the thumb sets FDragging, and the left release clears it.
 */
#include "platform/vcl/TrackBar.h"

#include <algorithm>
#include <cmath>

#include "platform/vcl/Canvas.h"

namespace vcl {

TTrackBar::TTrackBar(TComponent* AOwner) : TWinControl(AOwner)
{
    SetTabStop(true);
    SetBounds(0, 0, 150, 45);
}

void TTrackBar::Apply(int position)
{
    // std::clamp needs its low bound no higher than its high bound, so a reversed range pins the
    // value to FMin.
    const int clamped = FMax >= FMin ? std::clamp(position, FMin, FMax) : FMin;
    if (clamped == FPosition)
        return;
    FPosition = clamped;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TTrackBar::SetMin(int v)
{
    // Raising Min above Max drags Max along before re-clamping: with Min 0, Max 10 and Position 5,
    // SetMin(20) gives Max 20 and Position 20, and OnChange fires.
    FMin = v;
    if (FMax < FMin)
        FMax = FMin;
    Apply(FPosition);
}

void TTrackBar::SetMax(int v)
{
    FMax = v;
    if (FMin > FMax)
        FMin = FMax;
    Apply(FPosition);
}

void TTrackBar::SetPosition(int v) { Apply(v); }

// Setting Key to 0 marks the key as handled, so TWinControl::KeyDown does not pass it on to the
// form's dialog keys. Any other key falls through unchanged.
void TTrackBar::KeyDownDefault(std::uint16_t& Key, TShiftState Shift)
{
    // Ctrl with a key is the form's (Ctrl+PageDown turns a page).
    if (Shift.Contains(ssCtrl) || Shift.Contains(ssAlt))
        return;
    switch (Key) {
    case VK_LEFT:
    case VK_UP:
        Apply(FPosition - 1);
        break;
    case VK_RIGHT:
    case VK_DOWN:
        Apply(FPosition + 1);
        break;
    case VK_PRIOR:
        // Page keys move by FPageSize, and Apply clamps the result at the ends.
        Apply(FPosition - FPageSize);
        break;
    case VK_NEXT:
        Apply(FPosition + FPageSize);
        break;
    case VK_HOME:
        Apply(FMin);
        break;
    case VK_END:
        Apply(FMax);
        break;
    default:
        return;
    }
    Key = 0;
}

int TTrackBar::PixelOf(int position) const
{
    // The range is taken in 64 bits, because FMax - FMin can exceed int, for example from INT_MIN
    // to INT_MAX.
    const long long range = static_cast<long long>(FMax) - FMin;
    const int length = FOrientation == trHorizontal ? Width() : Height();
    // span is the number of pixels the thumb centre travels. With length L and margin m, FMin sits
    // at pixel m and FMax at m + span, which is L - 1 - m.
    const long long span = std::max(0, length - 2 * ThumbMargin() - 1);
    // An empty range (Min equal to Max) leaves the thumb at the start.
    if (range <= 0)
        return ThumbMargin();
    const long long offset = std::clamp<long long>(static_cast<long long>(position) - FMin, 0, range);
    // In long double: offset times span can pass 64 bits on a bar of 2^32 positions.
    return ThumbMargin() + static_cast<int>(std::floor(static_cast<long double>(offset) * span / range + 0.5L));
}

int TTrackBar::PositionAt(int pixel) const
{
    const long long range = static_cast<long long>(FMax) - FMin;
    const int length = FOrientation == trHorizontal ? Width() : Height();
    const long long span = std::max(0, length - 2 * ThumbMargin() - 1);
    // A zero span is caught here so the division below never divides by zero.
    if (range <= 0 || span == 0)
        return FMin;
    // Pixels before the start margin map to FMin and pixels past the end map to FMax. Rounding
    // picks the nearest position, so steps never exceed range and the sum fits in int.
    const long long along = std::clamp<long long>(static_cast<long long>(pixel) - ThumbMargin(), 0, span);
    const long double steps = std::floor(static_cast<long double>(along) * range / span + 0.5L);
    return static_cast<int>(FMin + static_cast<long long>(steps));
}

namespace {
// The thumb's body and point along the cross axis: top of the body, bottom
// of the point (exclusive).
int ThumbStart() { return 2; }
// The thumb's length across the bar is crossSize - 10, held between 6 and 18. A height of 45 gives
// 18 and an end of 20; a height of 12 gives 6 and an end of 8.
int ThumbEnd(int crossSize) { return ThumbStart() + std::max(6, std::min(18, crossSize - 10)); }
} // namespace

TRect TTrackBar::ThumbRect() const
{
    // The thumb is 11 pixels along the bar, from at - 5 to at + 5 inclusive.
    const int at = PixelOf(FPosition);
    if (FOrientation == trHorizontal)
        return TRect(at - 5, ThumbStart(), at + 6, ThumbEnd(Height()));
    return TRect(ThumbStart(), at - 5, ThumbEnd(Width()), at + 6);
}

void TTrackBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TWinControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft)
        return;
    if (ThumbRect().Contains(TPoint(X, Y))) {
        FDragging = true;
        return;
    }
    const int along = FOrientation == trHorizontal ? X : Y;
    // A click beside the thumb moves one page toward the click. The step is at least 1, so a
    // PageSize of 0 still moves.
    const int step = std::max(1, FPageSize);
    if (along < PixelOf(FPosition))
        Apply(FPosition - step);
    else
        Apply(FPosition + step);
}

void TTrackBar::MouseMove(TShiftState Shift, int X, int Y)
{
    TWinControl::MouseMove(Shift, X, Y);
    if (FDragging)
        Apply(PositionAt(FOrientation == trHorizontal ? X : Y));
}

void TTrackBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The final position is applied before the base MouseUp, so OnMouseUp already sees the new
    // Position.
    if (FDragging && Button == mbLeft) {
        FDragging = false;
        Apply(PositionAt(FOrientation == trHorizontal ? X : Y));
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TTrackBar::Paint(TCanvas& canvas)
{
    canvas.Brush.Style = bsSolid;
    canvas.Brush.Color = Color();
    canvas.FillRect(TRect(0, 0, Width(), Height()));
    const bool horizontal = FOrientation == trHorizontal;
    const int length = horizontal ? Width() : Height();
    const int cross = horizontal ? Height() : Width();
    // Draws in (along, across) coordinates, swapped for a vertical bar.
    auto fill = [&](int a0, int c0, int a1, int c1, TColor colour) {
        canvas.Brush.Color = colour;
        canvas.FillRect(horizontal ? TRect(a0, c0, a1, c1) : TRect(c0, a0, c1, a1));
    };
    const int start = ThumbStart(), end = ThumbEnd(cross);
    // The point is at most 4 pixels and at most a third of the thumb. With start 2 and end 20 this
    // gives a point of 4, a body ending at 16 and a channel at 7 to 11.
    const int pointLength = std::min(4, (end - start) / 3);
    const int body = end - pointLength;
    const int channel = start + (body - start) / 2 - 2;

    // The sunken channel.
    fill(ThumbMargin() - 3, channel, length - ThumbMargin() + 3, channel + 4, clWindow);
    fill(ThumbMargin() - 3, channel, length - ThumbMargin() + 3, channel + 1, clBtnShadow);
    fill(ThumbMargin() - 3, channel, ThumbMargin() - 2, channel + 4, clBtnShadow);
    fill(ThumbMargin() - 3, channel + 3, length - ThumbMargin() + 3, channel + 4, clBtnHighlight);

    // A tick under every Frequency-th position, the ends longer.
    const long long range = static_cast<long long>(FMax) - FMin;
    const int every = std::max(1, FFrequency);
    // Ticks are drawn only when there is room below the thumb, and only when there are no more of
    // them than pixels along the bar, so a huge range does not loop billions of times. p is a long
    // long, so p += every cannot overflow at INT_MAX.
    if (end + 3 <= cross && range >= 0 && range / every <= length) {
        for (long long p = FMin; p <= FMax; p += every) {
            const int at = PixelOf(static_cast<int>(p));
            const bool endTick = p == FMin || p == FMax;
            fill(at, end + 2, at + 1, std::min(cross, end + (endTick ? 6 : 5)), clWindowText);
        }
        // The last position has its tick even off the Frequency grid.
        const int last = PixelOf(FMax);
        // With Min 0, Max 10 and Frequency 3, the loop draws ticks at 0, 3, 6 and 9, and this line
        // adds the one at 10.
        fill(last, end + 2, last + 1, std::min(cross, end + 6), clWindowText);
    }

    // The thumb: a raised body that points down (right) at the ticks, with
    // a grey outline so that it stands out from the face colour.
    const int at = PixelOf(FPosition);
    fill(at - 5, start, at + 6, body, clBtnFace);
    // Each row of the point is one pixel narrower on each side.
    for (int i = 0; i < pointLength; ++i)
        fill(at - 5 + i + 1, body + i, at + 6 - i - 1, body + i + 1, clBtnFace);
    fill(at - 5, start, at + 6, start + 1, clBtnShadow);
    fill(at - 5, start, at - 4, body, clBtnShadow);
    fill(at + 5, start, at + 6, body, clWindowText);
    fill(at - 4, start + 1, at + 5, start + 2, clBtnHighlight);
    fill(at - 4, start + 1, at - 3, body, clBtnHighlight);
    fill(at + 4, start + 1, at + 5, body, clBtnShadow);
    for (int i = 0; i < pointLength; ++i) {
        fill(at - 5 + i, body + i, at - 4 + i, body + i + 1, clBtnShadow);
        fill(at + 5 - i, body + i, at + 6 - i, body + i + 1, clWindowText);
    }
    fill(at, end - 1, at + 1, end, clWindowText);
    // The focus rectangle shows only when this is the active control of the screen's active form.
    if (DrawsFocus())
        canvas.DrawFocusRect(TRect(0, 0, Width(), Height()));
}

} // namespace vcl
