/*
 * Keeps the installed clipboard in a seam read on the user interface thread, with one memory
 * clipboard, made on first use, as the default.
 */
#include "platform/vcl/Clipboard.h"

namespace vcl {

namespace {

Clipboard* InMemory()
{
    static MemoryClipboard clipboard;
    return &clipboard;
}

constinit host::Seam<Clipboard*, host::SeamReaders::UserInterfaceThread> gClipboards(&InMemory);

} // namespace

Clipboard& CurrentClipboard() { return *gClipboards.Current(); }

Clipboard* InstallClipboard(Clipboard* clipboard) { return gClipboards.Install(clipboard); }

} // namespace vcl
