/*
 * Prints a page through a CUPS print server, or writes it to a PDF file when the PDF choice is
 * chosen. The list of choices is the server's printers followed by the PDF choice. The first
 * choice comes from an environment variable, the server's default or PDF, in that order. For a
 * server printer, StartDoc only checks that the server answers, and EndDoc writes the page to a
 * temporary PDF and sends it with Print-Job. Each exchange with the server opens its own
 * Connection with the configured timeout. The chosen printer's margins are asked once and cached
 * until Choose picks again.
 */
#include "platform/backends/cups/CupsPrinter.h"

#include <cups/cups.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/backends/cups/PdfPage.h"
#include "platform/rtl/CodePage.h"
#include "platform/win/DebugOutput.h"

namespace backends::cups {

namespace {

// A connection to the print server that gives up after the timeout, both
// connecting and waiting for answers.
class Connection {
public:
    // Takes the server and port from the CUPS settings (cupsServer, ippPort). The timeout bounds
    // the connect, and the callback returning 0 makes a late answer end the wait instead of
    // retrying.
    explicit Connection(int timeoutMs)
    {
        const std::string server = cupsServer();
        const int at = ippPort();
        FHttp = httpConnect2(server.c_str(), at, nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs, nullptr);
        if (!FHttp) {
            // Kept for StartDoc and Submit to report through Fail.
            FError = "no print server answers at " + server + ":" + std::to_string(at);
            return;
        }
        httpSetTimeout(
            FHttp, timeoutMs / 1000.0, [](http_t*, void*) { return 0; }, nullptr);
    }
    ~Connection()
    {
        if (FHttp)
            httpClose(FHttp);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* Http() const { return FHttp; }
    const std::string& Error() const { return FError; }

private:
    http_t* FHttp = nullptr;
    std::string FError;
};

// The title as a file name: its last path part without extension.
std::string PdfName(const std::string& title)
{
    // For example "/videos/clip.mp4" gives "clip.pdf". ".hidden" keeps its leading dot and gives
    // ".hidden.pdf". An empty title gives "print.pdf".
    std::string name = title;
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    if (name.empty() || name == "." || name == "..")
        name = "print";
    return name + ".pdf";
}

// Print-Job on our own connection: the library's job calls would look the
// printer up again over connections of their own, without our timeout.
bool PrintFile(http_t* http, const std::string& printer, const std::string& file, const std::string& title,
               std::string& error)
{
    char uri[HTTP_MAX_URI];
    // The URI names localhost at the IPP port; the request itself goes over `http` to the resource
    // path built below.
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(), "/printers/%s",
                     printer.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, title.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, "application/pdf");
    const std::string resource = "/printers/" + printer;
    ipp_t* response = cupsDoFileRequest(http, request, resource.c_str(), file.c_str()); // frees request
    // Success needs a response, a status in the successful range (at most
    // successful-ok-events-complete) and a job id in the answer.
    const bool ok = response && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE &&
        ippFindAttribute(response, "job-id", IPP_TAG_INTEGER);
    if (!ok)
        error = "printer " + printer + ": " + cupsLastErrorString();
    ippDelete(response);
    return ok;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // With HOME unset or empty, /tmp is used.
    return home && *home ? home : "/tmp";
}

// The printer's margins on A4 as its server tells them: what CUPS gathers
// from its PPD's imageable area or its IPP margin attributes, for A4 or the
// nearest size it has. False when it tells none.
bool AskMargins(http_t* http, const std::string& printer, Margins& margins)
{
    // The printer from the list on our own connection: cupsGetNamedDest
    // would ask for the default printer over one of its own, without our
    // timeout.
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http, &dests);
    // A printer missing from the list gives a null dest, and `margins` is left untouched.
    // Otherwise A4 is tried by name first, then the printer's default media; the sizes come in
    // hundredths of a millimetre.
    cups_dest_t* dest = cupsGetDest(printer.c_str(), nullptr, count, dests);
    bool found = false;
    if (cups_dinfo_t* info = dest ? cupsCopyDestInfo(http, dest) : nullptr) {
        cups_size_t size{};
        found = cupsGetDestMediaByName(http, dest, info, "iso_a4_210x297mm", CUPS_MEDIA_FLAGS_DEFAULT, &size) ||
            cupsGetDestMediaDefault(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT, &size);
        if (found)
            margins = MarginsFromHundredthsOfMm(size.left, size.top, size.right, size.bottom);
        cupsFreeDestInfo(info);
    }
    cupsFreeDests(count, dests);
    return found;
}

} // namespace

// An empty host passes null, which returns CUPS to its default server.
void CupsPrinter::SetServer(const std::string& host, int port)
{
    // CUPS looks the printer up again on its own when it submits a job, so
    // the library's own setting must name the same server.
    cupsSetServer(host.empty() ? nullptr : (host + ":" + std::to_string(port)).c_str());
}

// Makes one connection and keeps only named, non-instance destinations; the server's default
// becomes the fallback. With no server answering, the list is empty and the fallback is blank.
CupsPrinter::Printers CupsPrinter::AskServer()
{
    Printers found;
    Connection server(FTimeoutMs);
    if (!server.Http())
        return found;
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(server.Http(), &dests);
    for (int i = 0; i < count; ++i) {
        if (dests[i].instance || !dests[i].name)
            continue;
        found.names.emplace_back(dests[i].name);
        if (dests[i].is_default)
            found.fallback = dests[i].name;
    }
    cupsFreeDests(count, dests);
    return found;
}

// The first call fixes FChosen. The PDF choice is always last and is chosen when FChosen is not in
// the list. For example, with printers A and B and FChosen "C", this returns A, B, PDF with chosen
// 2.
std::vector<std::string> CupsPrinter::Choices(int& chosen)
{
    Printers printers = AskServer();
    if (FChosen.empty()) {
        const char* wanted = std::getenv("VELMORASTINE_PRINTER");
        FChosen = wanted && *wanted ? wanted : printers.fallback.empty() ? kPdfChoice : printers.fallback;
    }
    std::vector<std::string> names = std::move(printers.names);
    names.emplace_back(kPdfChoice);
    chosen = static_cast<int>(names.size()) - 1;
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == FChosen)
            chosen = static_cast<int>(i);
    return names;
}

// Only the PDF choice writes to a file, placed in FPdfFolder or else the home folder.
std::string CupsPrinter::FileFor(const std::string& choice, const std::string& title) const
{
    if (choice != kPdfChoice)
        return {};
    return (FPdfFolder.empty() ? HomeFolder() : FPdfFolder) + "/" + PdfName(title);
}

void CupsPrinter::Choose(const std::string& name, const std::string& file)
{
    FChosen = name;
    // Clearing FMarginsOf makes the next ChosenMargins ask the server again.
    FMarginsOf.clear();
    FPdfFile = file;
    // "~/x.pdf" becomes the home folder plus "/x.pdf". A bare "x.pdf" goes into the PDF folder.
    // Any other path containing a slash is kept as given.
    if (FPdfFile.rfind("~/", 0) == 0)
        FPdfFile = HomeFolder() + FPdfFile.substr(1);
    else if (!FPdfFile.empty() && FPdfFile.find('/') == std::string::npos)
        FPdfFile = (FPdfFolder.empty() ? HomeFolder() : FPdfFolder) + "/" + FPdfFile;
}

const std::string& CupsPrinter::Chosen()
{
    // The first use asks the server, so it can wait up to the timeout.
    if (FChosen.empty()) {
        int chosen = 0;
        Choices(chosen);
    }
    return FChosen;
}

const Margins& CupsPrinter::ChosenMargins()
{
    const std::string& chosen = Chosen();
    if (chosen == kPdfChoice)
        return FPdf.PortraitMargins();
    // Margins are asked once per chosen printer. When the server does not answer or tells none,
    // kDefaultMargins stay in place, and FMarginsOf still marks the printer as asked, so no retry
    // happens until Choose.
    if (FMarginsOf != chosen) {
        FMarginsOf = chosen;
        FMargins = kDefaultMargins;
        Connection server(FTimeoutMs);
        if (server.Http())
            AskMargins(server.Http(), chosen, FMargins);
    }
    return FMargins;
}

vcl::PageExtent CupsPrinter::PageSize(vcl::TPrinterOrientation orientation)
{
    return PrintableA4(ChosenMargins(), orientation);
}

bool CupsPrinter::Fail(std::string reason)
{
    // Always returns false, so `result || Fail(reason)` gives the result and records the reason
    // only on failure.
    FError = std::move(reason);
    win::OutputDebugStringA(("Printing failed: " + FError).c_str());
    return false;
}

bool CupsPrinter::StartDoc(const rtl::UnicodeString& title, vcl::TPrinterOrientation orientation)
{
    FError.clear();
    if (Chosen() == kPdfChoice) {
        // The file set by Choose, or one named after the title in the PDF folder.
        FPdf.SetPath(FPdfFile.empty() ? FileFor(kPdfChoice, rtl::ToUtf8(title)) : FPdfFile);
        return FPdf.StartDoc(title, orientation) || Fail(FPdf.LastError());
    }
    // Refuse at once when no server answers rather than after drawing.
    Connection server(FTimeoutMs);
    return server.Http() || Fail(server.Error());
}

// Pictures are not gathered here; the whole page arrives at EndDoc.
bool CupsPrinter::AddPicture(const vcl::PrintedPicture&) { return true; }

bool CupsPrinter::EndDoc(const vcl::PrintedPage& page)
{
    if (Chosen() == kPdfChoice)
        return FPdf.EndDoc(page) || Fail(FPdf.LastError());
    return Submit(page);
}

bool CupsPrinter::Submit(const vcl::PrintedPage& page)
{
    const char* tmp = std::getenv("TMPDIR");
    std::string file = std::string(tmp && *tmp ? tmp : "/tmp") + "/velmorastine-print-XXXXXX.pdf";
    // mkstemps fills the six X's and keeps the 4-character ".pdf" suffix. The descriptor is closed
    // because WritePdfPage writes by name.
    const int fd = mkstemps(file.data(), 4);
    if (fd < 0)
        return Fail("cannot make a temporary file in " + file);
    close(fd);
    std::string error;
    bool ok = WritePdfPage(file, page, ChosenMargins(), error);
    if (ok) {
        Connection server(FTimeoutMs);
        if (!server.Http())
            error = server.Error();
        ok = server.Http() && PrintFile(server.Http(), FChosen, file, rtl::ToUtf8(page.title), error);
    }
    // The temporary file is removed whether the write or the submission failed or succeeded.
    unlink(file.c_str());
    return ok || Fail(error);
}

} // namespace backends::cups
