// The printing module's entry (Modules.h): the system's printers through
// CUPS, pages drawn by cairo.
#include "platform/backends/Modules.h"
#include "platform/backends/cups/CupsPrinter.h"

extern "C" __attribute__((visibility("default"))) bool VmPrintModule(backends::PrintModule* module)
{
    if (module == nullptr)
        return false;
    static backends::cups::CupsPrinter printer;
    module->printer = &printer;
    module->choices = [](int& chosen) { return printer.Choices(chosen); };
    module->fileFor = [](const std::string& choice, const std::string& title) {
        return printer.FileFor(choice, title);
    };
    module->choose = [](const std::string& name, const std::string& file) { printer.Choose(name, file); };
    return true;
}
