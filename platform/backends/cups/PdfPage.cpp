/*
 * Turns a printed page into a one-page PDF with cairo and works out the A4 sheet around it. A4Page
 * gives the sheet, MarginsFromHundredthsOfMm turns a printer's margins into printer pixels,
 * MarginsFor clamps and orients them, and PrintableA4 subtracts them to give the page the program
 * draws on. WritePdfPage then makes a PDF page the size of that sheet with the same margins, clips
 * to the printable area, paints the page's pixels only when something besides the JPEGs shows, and
 * lays each embeddable JPEG over its rectangle.
 */
#include "platform/backends/cups/PdfPage.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/CodePage.h"

namespace backends::cups {

namespace {

// Masks the three colour bytes of a pixel; a pixel is white when all of them are set, whatever its
// top byte holds.
constexpr std::uint32_t kWhite = 0x00FFFFFF;

// A JPEG the PDF can carry: bytes, a sane size and somewhere to go.
bool Embeddable(const vcl::PrintedPicture& p)
{
    // The side limits keep the surface SurfaceFrom makes for the picture within what a PixelBuffer
    // allows; a picture failing any test is not embedded and counts as ordinary drawing for
    // DrawnBesidesJpegs.
    return !p.jpeg.empty() && p.width > 0 && p.height > 0 && p.width <= vcl::PixelBuffer::MaxSide &&
        p.height <= vcl::PixelBuffer::MaxSide && !p.rect.Empty();
}

bool InsideJpeg(const vcl::PrintedPage& page, int x, int y)
{
    for (const vcl::PrintedPicture& p : page.pictures)
        if (Embeddable(p) && p.rect.Contains(vcl::TPoint(x, y)))
            return true;
    return false;
}

// Anything but white outside the JPEGs (lines, text, other pictures).
bool DrawnBesidesJpegs(const vcl::PrintedPage& page)
{
    const vcl::PixelBuffer& px = page.pixels;
    // Stops at the first non-white pixel outside every embeddable JPEG's rectangle; a page that is
    // all white, or covered only by such JPEGs, gives false.
    for (int y = 0; y < px.Height(); ++y) {
        const std::uint32_t* row = px.Row(y);
        for (int x = 0; x < px.Width(); ++x)
            if ((row[x] & kWhite) != kWhite && !InsideJpeg(page, x, y))
                return true;
    }
    return false;
}

// An RGB24 image surface of w x h, each pixel taken from the page's pixels
// in rect (nearest neighbour). The pixel layout is the same as ours.
cairo_surface_t* SurfaceFrom(const vcl::PixelBuffer& px, const vcl::TRect& rect, int w, int h)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    // A surface in error is returned as it is; the caller still destroys it.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return s;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* out = reinterpret_cast<std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
        // Nearest neighbour: for rect.Height() 200 and h 100, row y reads source row rect.Top +
        // 2y; the 64-bit product keeps large sizes from overflowing.
        const long long sy = rect.Top + static_cast<long long>(y) * rect.Height() / h;
        for (int x = 0; x < w; ++x) {
            const long long sx = rect.Left + static_cast<long long>(x) * rect.Width() / w;
            // Source pixels off the page come out white.
            const bool inside = sx >= 0 && sy >= 0 && sx < px.Width() && sy < px.Height();
            out[x] = inside ? px.Pixel(static_cast<int>(sx), static_cast<int>(sy)) & kWhite : kWhite;
        }
    }
    // Tells cairo that its data was written directly, after the flush above.
    cairo_surface_mark_dirty(s);
    return s;
}

void PaintPixels(cairo_t* cr, const vcl::PixelBuffer& px)
{
    // The whole page one to one, at the origin of the clipped, translated context.
    cairo_surface_t* s = SurfaceFrom(px, vcl::TRect(0, 0, px.Width(), px.Height()), px.Width(), px.Height());
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(s);
}

// The JPEG at its rectangle. The surface's own pixels (the page's, where the
// picture was drawn) serve only if cairo cannot use the JPEG's bytes.
bool PaintJpeg(cairo_t* cr, const vcl::PrintedPage& page, const vcl::PrintedPicture& p)
{
    cairo_surface_t* s = SurfaceFrom(page.pixels, p.rect, p.width, p.height);
    // The PDF surface may write the image only when it finishes: cairo keeps
    // its own copy of the bytes and frees it with the surface.
    auto* bytes = static_cast<unsigned char*>(std::malloc(p.jpeg.size()));
    // Only this failure makes the picture count as failed, which WritePdfPage reports as out of
    // memory.
    if (!bytes) {
        cairo_surface_destroy(s);
        return false;
    }
    std::memcpy(bytes, p.jpeg.data(), p.jpeg.size());
    // On success cairo owns the copy and frees it with std::free along with the surface; on
    // failure it never took it, so it is freed here and the picture falls back to the surface's
    // pixels.
    if (cairo_surface_set_mime_data(s, CAIRO_MIME_TYPE_JPEG, bytes, p.jpeg.size(), std::free, bytes) !=
        CAIRO_STATUS_SUCCESS)
        std::free(bytes);
    cairo_save(cr);
    cairo_translate(cr, p.rect.Left, p.rect.Top);
    // Maps the picture's width x height pixels onto its rectangle: 400 pixels into a 200-wide
    // rectangle scale by 0.5.
    cairo_scale(cr, static_cast<double>(p.rect.Width()) / p.width, static_cast<double>(p.rect.Height()) / p.height);
    cairo_set_source_surface(cr, s, 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    return true;
}

} // namespace

vcl::PageExtent A4Page(vcl::TPrinterOrientation orientation)
{
    constexpr vcl::PageExtent portrait{2480, 3508};
    return orientation == vcl::poLandscape ? vcl::PageExtent{portrait.height, portrait.width} : portrait;
}

Margins MarginsFromHundredthsOfMm(int left, int top, int right, int bottom)
{
    // 423 hundredths give 423 * 300 = 126900, and (126900 + 2539) / 2540 = 50 pixels; results are
    // capped at MaxSide.
    const auto pixels = [](int hundredths) {
        if (hundredths <= 0)
            return 0;
        // 2540 hundredths of a millimetre to the inch; rounded up.
        const long long dots = static_cast<long long>(hundredths) * static_cast<long long>(kDotsPerInch);
        return static_cast<int>(std::min<long long>((dots + 2539) / 2540, vcl::PixelBuffer::MaxSide));
    };
    return {pixels(left), pixels(top), pixels(right), pixels(bottom)};
}

Margins MarginsFor(const Margins& portrait, vcl::TPrinterOrientation orientation)
{
    const vcl::PageExtent sheet = A4Page(vcl::poPortrait);
    // A quarter of the portrait side: at most 620 pixels left and right, 877 top and bottom.
    const auto clamp = [](int margin, int side) { return std::clamp(margin, 0, side / 4); };
    const int left = clamp(portrait.left, sheet.width);
    const int right = clamp(portrait.right, sheet.width);
    const int top = clamp(portrait.top, sheet.height);
    const int bottom = clamp(portrait.bottom, sheet.height);
    if (orientation != vcl::poLandscape)
        return {left, top, right, bottom};
    // Portrait {50, 60, 50, 80} in landscape gives {80, 50, 80, 50}: left and right take the wider
    // of top and bottom, and top and bottom the wider of left and right.
    const int across = std::max(top, bottom);
    const int down = std::max(left, right);
    return {across, down, across, down};
}

vcl::PageExtent PrintableA4(const Margins& portrait, vcl::TPrinterOrientation orientation)
{
    const vcl::PageExtent sheet = A4Page(orientation);
    const Margins m = MarginsFor(portrait, orientation);
    // The default margins in portrait leave 2480 - 100 by 3508 - 100, that is 2380 x 3408.
    return {sheet.width - m.left - m.right, sheet.height - m.top - m.bottom};
}

bool WritePdfPage(const std::string& path, const vcl::PrintedPage& page, const Margins& portrait, std::string& error)
{
    const vcl::PixelBuffer& px = page.pixels;
    if (px.Empty()) {
        error = "the page is empty";
        return false;
    }
    const Margins m = MarginsFor(portrait, page.orientation);
    const double points = 72.0 / kDotsPerInch;
    // The PDF page is in points, 72 to the inch: 2380 pixels plus two 50-pixel margins give 2480 *
    // 0.24 = 595.2 points.
    cairo_surface_t* pdf = cairo_pdf_surface_create(path.c_str(), (m.left + px.Width() + m.right) * points,
                                                    (m.top + px.Height() + m.bottom) * points);
    if (cairo_surface_status(pdf) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path + ": " + cairo_status_to_string(cairo_surface_status(pdf));
        cairo_surface_destroy(pdf);
        return false;
    }
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, rtl::ToUtf8(page.title).c_str());
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, points, points);
    // The page is the printable area; its origin lies inside the margins.
    cairo_translate(cr, m.left, m.top);
    cairo_rectangle(cr, 0, 0, px.Width(), px.Height());
    // The clip keeps the pixels and the JPEGs from spilling into the margins.
    cairo_clip(cr);
    bool ok = true;
    if (DrawnBesidesJpegs(page))
        PaintPixels(cr, px);
    for (const vcl::PrintedPicture& p : page.pictures)
        if (Embeddable(p))
            ok = PaintJpeg(cr, page, p) && ok;
    cairo_show_page(cr);
    // Read before the context is destroyed; the finished surface's own status, which covers
    // writing the file, takes precedence over it.
    const cairo_status_t drawn = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_status_t status = cairo_surface_status(pdf);
    if (status == CAIRO_STATUS_SUCCESS)
        status = drawn;
    cairo_surface_destroy(pdf);
    if (status != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write ") + path + ": " + cairo_status_to_string(status);
        return false;
    }
    if (!ok) {
        error = "out of memory";
        return false;
    }
    return true;
}

} // namespace backends::cups
