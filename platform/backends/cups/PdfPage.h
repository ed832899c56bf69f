// A printed page as a one-page PDF drawn by cairo, 300 printer pixels to
// the inch. The page the program draws on is the printable area of the
// sheet: the PDF page is the whole sheet, the drawing placed inside the
// printer's margins. The sheet keeps the page's shape (a landscape page is
// a wide PDF page). Each JPEG picture goes in as the JPEG itself at its
// rectangle; the page's own pixels go in only when something besides those
// pictures was drawn.
#pragma once

#include <string>

#include "platform/vcl/PrinterBackend.h"

namespace backends::cups {

inline constexpr double kDotsPerInch = 300.0;

// What a printer cannot print on at each edge of the sheet, printer pixels.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const Margins&, const Margins&) = default;
};

// "PDF", and a printer that tells none of its own: 1/6 inch (4.2 mm) at
// every edge, what most office printers leave unprinted.
inline constexpr int kDefaultMargin = 50;
inline constexpr Margins kDefaultMargins{kDefaultMargin, kDefaultMargin, kDefaultMargin, kDefaultMargin};

// A4 at 300 dpi; landscape turns it.
vcl::PageExtent A4Page(vcl::TPrinterOrientation orientation);

// The margins a printer gives in hundredths of a millimetre (as CUPS does),
// in printer pixels, rounded up so that nothing reaches into them; below 0
// counts as 0.
Margins MarginsFromHundredthsOfMm(int left, int top, int right, int bottom);

// The margins of the portrait sheet for a page in that orientation. The
// print system turns a landscape page onto the sheet in the direction it
// chooses, so each edge of a landscape page keeps clear of the wider of the
// two edges it may land on. Each margin at most a quarter of its side, so a
// printer that claims more still leaves a page to print on.
Margins MarginsFor(const Margins& portrait, vcl::TPrinterOrientation orientation);

// The printable area of an A4 sheet with those (portrait) margins: the page
// the program draws on.
vcl::PageExtent PrintableA4(const Margins& portrait, vcl::TPrinterOrientation orientation);

// Writes the page to path (replacing a file there) on a sheet that has
// those (portrait) margins around the page's pixels; false with the reason
// in error.
bool WritePdfPage(const std::string& path, const vcl::PrintedPage& page, const Margins& portrait, std::string& error);

} // namespace backends::cups
