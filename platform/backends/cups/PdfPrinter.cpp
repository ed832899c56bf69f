/*
 * Prints each job to FPath as one PDF page with the margins set on it; StartDoc only checks that
 * there is a path, and EndDoc writes the whole page.
 */
#include "platform/backends/cups/PdfPrinter.h"

namespace backends::cups {

vcl::PageExtent PdfPrinter::PageSize(vcl::TPrinterOrientation orientation)
{
    return PrintableA4(FMargins, orientation);
}

bool PdfPrinter::StartDoc(const rtl::UnicodeString&, vcl::TPrinterOrientation)
{
    FError.clear();
    if (FPath.empty())
        FError = "no file to print to";
    return FError.empty();
}

bool PdfPrinter::AddPicture(const vcl::PrintedPicture&) { return true; }

bool PdfPrinter::EndDoc(const vcl::PrintedPage& page) { return WritePdfPage(FPath, page, FMargins, FError); }

} // namespace backends::cups
