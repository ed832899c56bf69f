// The print dialog on a real display: a small dialog of ours listing the
// printers to choose from, shown without GTK's modal loop (our own loop,
// PumpUntil, waits for the answer). The printers come from whoever installs
// it (the printing back end), so this folder knows nothing of CUPS.
//
// A choice that writes a file ("PDF") shows the file in an editable field,
// filled with where it goes by default; the job writes the file shown. For
// a printer the field is greyed and empty.
// 印刷 is the default button: Enter anywhere in the dialog prints (on the
// printer list too, while its popup is closed), Escape cancels.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/vcl/PrintDialog.h"

namespace backends::gtk {

class GtkPresenter;

struct PrinterChoices {
    // The printers by name; chosen is the index of the current one.
    std::function<std::vector<std::string>(int& chosen)> list;
    // The file a choice writes a job of that title (UTF-8) to by default;
    // empty for a printer.
    std::function<std::string(const std::string& choice, const std::string& title)> fileFor;
    // The user's choice, with the file shown for a choice that writes one
    // (empty for a printer).
    std::function<void(const std::string& name, const std::string& file)> choose;
};

class GtkPrintDialog : public vcl::PrintDialogAnswerer {
public:
    GtkPrintDialog(GtkPresenter& presenter, PrinterChoices choices)
        : FPresenter(presenter), FChoices(std::move(choices))
    {
    }
    bool ConfirmPrint() override;

private:
    GtkPresenter& FPresenter;
    PrinterChoices FChoices;
};

// Installs the dialog when the GTK display is in use (InstallDisplay gave
// true); false otherwise, and the print dialog stays as it was.
bool InstallPrintDialog(PrinterChoices choices);

} // namespace backends::gtk
