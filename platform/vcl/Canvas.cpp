/*
 * Does the canvas's drawing on its target buffer. Every drawing call adds the origin to its
 * coordinates and ends in Fill, which cuts the area to the buffer and then to the clip, or in
 * Plot, which checks only the clip; with no target both do nothing. Text widths come from a
 * per-character cell metric, and the glyphs from the installed text renderer. CopyFrom scales a
 * source rectangle by nearest neighbour, with a whole-row copy when neither scaling nor
 * source-side cropping is needed.
 */
#include "platform/vcl/Canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/vcl/Graphic.h"
#include "platform/vcl/TextRenderer.h"

namespace vcl {

TCanvas::TCanvas(PixelBuffer* target) { SetTarget(target); }

void TCanvas::SetTarget(PixelBuffer* target)
{
    FTarget = target;
    // ResetClip reads the new target's size, so each new target starts with its whole buffer as
    // the clip.
    ResetClip();
}

void TCanvas::SetClip(const TRect& targetRect)
{
    FClip = targetRect;
    FClipSet = true;
}

void TCanvas::ResetClip()
{
    FClipSet = false;
    // While FClipSet is false, Fill and Plot ignore FClip, so this value matters only to callers
    // of Clip(), such as PaintTo.
    FClip = FTarget ? TRect(0, 0, FTarget->Width(), FTarget->Height()) : TRect();
}

void TCanvas::Fill(int x0, int y0, int x1, int y1, std::uint32_t pixel)
{
    if (!FTarget)
        return;
    // Ends are exclusive: Fill(2, 2, 5, 3) sets three pixels of row 2.
    TRect area = TRect(x0, y0, x1, y1).Intersect(TRect(0, 0, FTarget->Width(), FTarget->Height()));
    if (FClipSet)
        area = area.Intersect(FClip);
    for (int y = area.Top; y < area.Bottom; ++y)
        std::fill_n(FTarget->Row(y) + area.Left, area.Width(), pixel);
}

void TCanvas::Plot(int x, int y, std::uint32_t pixel)
{
    if (!FTarget || (FClipSet && !FClip.Contains(TPoint(x, y))))
        return;
    FTarget->SetPixel(x, y, pixel);
}

void TCanvas::FillRect(const TRect& rect)
{
    // A clear brush fills nothing, but Rectangle still draws its frame.
    if (Brush.Style == bsClear)
        return;
    Fill(rect.Left + FOriginX, rect.Top + FOriginY, rect.Right + FOriginX, rect.Bottom + FOriginY,
         PixelBuffer::FromColor(Brush.Color));
}

void TCanvas::Rectangle(const TRect& rect)
{
    FillRect(rect);
    if (Pen.Width <= 0 || rect.Empty())
        return;
    const std::uint32_t p = PixelBuffer::FromColor(Pen.Color);
    const int l = rect.Left + FOriginX, t = rect.Top + FOriginY, r = rect.Right + FOriginX, b = rect.Bottom + FOriginY;
    // The frame is never thicker than the rectangle: a 3-wide pen on a 2-pixel-high rectangle
    // fills it wholly and does not spill past it.
    const int w = std::min({Pen.Width, rect.Width(), rect.Height()});
    // Four strips inside the edge: top and bottom span the full width, left and right the full
    // height, so each corner is filled twice.
    Fill(l, t, r, t + w, p);
    Fill(l, b - w, r, b, p);
    Fill(l, t, l + w, b, p);
    Fill(r - w, t, r, b, p);
}

void TCanvas::FrameRect(const TRect& rect)
{
    if (rect.Empty())
        return;
    // FrameRect uses the brush colour, not the pen's, and ignores the brush style.
    const std::uint32_t p = PixelBuffer::FromColor(Brush.Color);
    const int l = rect.Left + FOriginX, t = rect.Top + FOriginY, r = rect.Right + FOriginX, b = rect.Bottom + FOriginY;
    Fill(l, t, r, t + 1, p);
    Fill(l, b - 1, r, b, p);
    Fill(l, t, l + 1, b, p);
    Fill(r - 1, t, r, b, p);
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    if (rect.Empty())
        return;
    // Pixel and SetPixel add the origin themselves, so rect is in canvas coordinates; the XOR
    // flips the colour's low 24 bits.
    const auto invert = [&](int x, int y) { SetPixel(x, y, ColorToRGB(Pixel(x, y)) ^ 0x00FFFFFF); };
    const int right = rect.Right - 1, bottom = rect.Bottom - 1;
    // Every second pixel from the left corner: on a 6-wide rectangle, x 0, 2 and 4 on the top and
    // bottom rows.
    for (int x = rect.Left; x <= right; x += 2) {
        invert(x, rect.Top);
        // On a one-pixel-high rectangle the row is inverted only once, so it does not flip back to
        // where it was.
        if (bottom > rect.Top)
            invert(x, bottom);
    }
    // Starting two below the top keeps the every-other-pixel spacing from the corner that the top
    // row already inverted.
    for (int y = rect.Top + 2; y < bottom; y += 2) {
        invert(rect.Left, y);
        if (right > rect.Left)
            invert(right, y);
    }
}

void TCanvas::MoveTo(int x, int y)
{
    FPenX = x;
    FPenY = y;
}

void TCanvas::LineTo(int x, int y)
{
    // Bresenham; the end point itself is not drawn, as on the platform.
    const std::uint32_t p = PixelBuffer::FromColor(Pen.Color);
    // From (0,0) to (3,1): dx 3, dy -1, err 2, which plots (0,0), (1,0) and (2,1), then stops at
    // (3,1) without drawing it.
    int x0 = FPenX, y0 = FPenY;
    const int dx = std::abs(x - x0), sx = x0 < x ? 1 : -1;
    const int dy = -std::abs(y - y0), sy = y0 < y ? 1 : -1;
    int err = dx + dy;
    int guard = 0;
    // The guard caps the steps at about twice the largest buffer side; the pen position still
    // moves to the end point afterwards.
    while ((x0 != x || y0 != y) && guard++ < 2 * PixelBuffer::MaxSide + 2) {
        // A wide pen stamps a Pen.Width square at each point: width 3 gives half 1 and covers x-1
        // to x+1.
        const int half = (Pen.Width - 1) / 2;
        if (Pen.Width <= 1)
            Plot(x0 + FOriginX, y0 + FOriginY, p);
        else
            Fill(x0 - half + FOriginX, y0 - half + FOriginY, x0 - half + Pen.Width + FOriginX,
                 y0 - half + Pen.Width + FOriginY, p);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    FPenX = x;
    FPenY = y;
}

// Without a target every pixel reads as black.
TColor TCanvas::Pixel(int x, int y) const { return FTarget ? FTarget->ColorAt(x + FOriginX, y + FOriginY) : clBlack; }

void TCanvas::SetPixel(int x, int y, TColor color) { Plot(x + FOriginX, y + FOriginY, PixelBuffer::FromColor(color)); }

int TCanvas::CharWidth(const TFont& font, char16_t c)
{
    const int h = font.PixelHeight();
    const bool singleByte = c < 0x80 || (c >= 0xFF61 && c <= 0xFF9F);
    return singleByte ? h / 2 : h;
}

int TCanvas::TextWidthOf(const TFont& font, const rtl::UnicodeString& text)
{
    int width = 0;
    for (char16_t c : text.view()) {
        if (c == u'\r' || c == u'\n')
            continue;
        // The high half of a pair is not below 0x80, so it alone charges the pair one full cell:
        // 16 pixels at height 16.
        if (c >= 0xDC00 && c <= 0xDFFF) // the second half of a pair adds nothing
            continue;
        width += CharWidth(font, c);
    }
    return width;
}

int TCanvas::TextHeightOf(const TFont& font, const rtl::UnicodeString&) { return font.PixelHeight(); }

void TCanvas::TextOut(int x, int y, const rtl::UnicodeString& text)
{
    if (Brush.Style != bsClear) {
        // The background box is filled before the glyphs and is sized by the cell metric, not by
        // the glyphs.
        FillRect(TRect(x, y, x + TextWidth(text), y + TextHeight(text)));
    }
    if (FTarget) {
        TRect clip(0, 0, FTarget->Width(), FTarget->Height());
        if (FClipSet)
            clip = clip.Intersect(FClip);
        // The text is cut only to the buffer and the current clip; TextRect narrows the clip to
        // its rectangle before calling here.
        if (!clip.Empty())
            CurrentTextRenderer().DrawText(*FTarget, clip, x + FOriginX, y + FOriginY, Font, text);
    }
    // PenPos then reports where the text ended.
    const int at = x + TextWidth(text);
    FPenX = at;
    FPenY = y;
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const rtl::UnicodeString& text)
{
    // FClip is saved and restored by hand around TextOut. The rectangle's fill runs before
    // SetClip, so it uses the old clip and the brush style, and the text is then drawn over it
    // with a clear brush.
    const TRect saved = FClip;
    const bool savedSet = FClipSet;
    // rect is in canvas coordinates and the clip in target ones, hence the offset by the origin.
    TRect clip = rect.Offset(FOriginX, FOriginY);
    if (FClipSet)
        clip = clip.Intersect(FClip);
    FillRect(rect);
    SetClip(clip);
    const TBrushStyle style = Brush.Style;
    Brush.Style = bsClear;
    TextOut(x, y, text);
    Brush.Style = style;
    FClip = saved;
    FClipSet = savedSet;
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic)
{
    if (graphic && !graphic->Empty())
        StretchDraw(TRect(x, y, x + graphic->Width(), y + graphic->Height()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic)
{
    if (!graphic || graphic->Empty())
        return;
    // The hook sees the picture before it is drawn, and the drawing still follows.
    if (OnDrawGraphic)
        OnDrawGraphic(rect, *graphic);
    graphic->Draw(*this, rect);
}

void TCanvas::CopyFrom(const TRect& dest, const PixelBuffer& source, const TRect& sourceRect)
{
    if (!FTarget || dest.Empty() || sourceRect.Empty() || source.Empty())
        return;
    const TRect d = dest.Offset(FOriginX, FOriginY);
    TRect area = d.Intersect(TRect(0, 0, FTarget->Width(), FTarget->Height()));
    if (FClipSet)
        area = area.Intersect(FClip);
    if (area.Empty())
        return;
    // Widened to long long so the product of an offset and a source size cannot overflow int
    // before the division.
    const long long dw = d.Width(), dh = d.Height();
    // The source column of each target column, worked out once (-1: outside
    // the source, which reads as 0).
    std::vector<int> columns(static_cast<std::size_t>(area.Width()));
    for (int x = area.Left; x < area.Right; ++x) {
        // A 10-wide destination taken from a 5-wide source maps target columns 0 to 9 onto source
        // columns 0,0,1,1,2,2,3,3,4,4.
        const int sx =
            sourceRect.Left + static_cast<int>((static_cast<long long>(x - d.Left) * sourceRect.Width()) / dw);
        columns[static_cast<std::size_t>(x - area.Left)] = sx >= 0 && sx < source.Width() ? sx : -1;
    }
    // With equal widths and every needed source column inside the buffer, each row is copied whole
    // and the column table is skipped.
    const bool straight = sourceRect.Width() == d.Width() && sourceRect.Left + (area.Left - d.Left) >= 0 &&
        sourceRect.Left + (area.Right - d.Left) <= source.Width();
    for (int y = area.Top; y < area.Bottom; ++y) {
        const int sy =
            sourceRect.Top + static_cast<int>((static_cast<long long>(y - d.Top) * sourceRect.Height()) / dh);
        std::uint32_t* row = FTarget->Row(y) + area.Left;
        if (sy < 0 || sy >= source.Height()) {
            // Rows outside the source are set to 0, as columns outside it are.
            std::fill_n(row, area.Width(), 0u);
            continue;
        }
        const std::uint32_t* from = source.Row(sy);
        if (straight) {
            std::memcpy(row, from + sourceRect.Left + (area.Left - d.Left),
                        static_cast<std::size_t>(area.Width()) * sizeof(std::uint32_t));
            continue;
        }
        for (std::size_t i = 0; i < columns.size(); ++i)
            row[i] = columns[i] < 0 ? 0 : from[columns[i]];
    }
}

} // namespace vcl
