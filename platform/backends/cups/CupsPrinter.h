// The system's printers through CUPS: the print dialog offers them and a
// "PDF" choice; a job is drawn as a one-page PDF (PdfPage.h) and submitted
// to the chosen printer with the job's title, or written to a PDF file,
// by default in the home folder named after the title.
//
// The page is the printable area of an A4 sheet: inside the chosen
// printer's own margins on A4 where CUPS gives them (its PPD's imageable
// area or its IPP margins), else inside the default margins, as for "PDF".
//
// Every talk with the print server has a timeout: when none answers, the
// printer list holds only "PDF" and a job fails at once (TPrinter raises
// EPrinter), never hangs. The reason goes to the debugger output.
//
// The first choice: the printer named by VELMORASTINE_PRINTER ("PDF" for
// the file), else the system's default printer, else "PDF".
#pragma once

#include <string>
#include <vector>

#include "platform/backends/cups/PdfPrinter.h"
#include "platform/vcl/PrinterBackend.h"

namespace backends::cups {

inline constexpr char kPdfChoice[] = "PDF";

class CupsPrinter : public vcl::PrinterBackend {
public:
    // timeoutMs bounds each wait for the server (connecting, each answer).
    explicit CupsPrinter(int timeoutMs = 1000) : FTimeoutMs(timeoutMs) {}

    // The print server to talk to, for the calling thread (the system's by
    // default: CUPS_SERVER, client.conf, the local scheduler; an empty host
    // goes back to it).
    void SetServer(const std::string& host, int port);
    // The folder that "PDF" writes to (the home folder by default).
    void SetPdfFolder(std::string folder) { FPdfFolder = std::move(folder); }

    // The system's printers, then "PDF"; chosen is the index of the current
    // choice.
    std::vector<std::string> Choices(int& chosen);
    // The file that the choice writes a job of that title to, by default
    // (for "PDF": the title's name with ".pdf" in the PDF folder); empty for
    // a printer.
    std::string FileFor(const std::string& choice, const std::string& title) const;
    // The user's choice, and for "PDF" the file to write (empty: the
    // default; a bare name goes into the PDF folder).
    void Choose(const std::string& name, const std::string& file = {});
    // The current choice (decided on first use).
    const std::string& Chosen();
    // Why the last job failed.
    const std::string& LastError() const { return FError; }
    // The file the last "PDF" job wrote.
    const std::string& LastPdf() const { return FPdf.Path(); }

    vcl::PageExtent PageSize(vcl::TPrinterOrientation orientation) override;
    bool StartDoc(const rtl::UnicodeString& title, vcl::TPrinterOrientation orientation) override;
    bool AddPicture(const vcl::PrintedPicture& picture) override;
    bool EndDoc(const vcl::PrintedPage& page) override;
    void AbortDoc() override {}

private:
    struct Printers {
        std::vector<std::string> names;
        std::string fallback; // the server's default printer, if any
    };
    Printers AskServer();
    // The chosen printer's margins, asked once for each choice.
    const Margins& ChosenMargins();
    bool Submit(const vcl::PrintedPage& page);
    bool Fail(std::string reason);

    int FTimeoutMs;
    std::string FPdfFolder;
    std::string FChosen;
    std::string FPdfFile;
    std::string FMarginsOf; // the printer FMargins were asked of
    Margins FMargins = kDefaultMargins;
    std::string FError;
    PdfPrinter FPdf;
};

} // namespace backends::cups
