// The system clipboard's text, which the edits cut, copy and paste through.
//
// A seam: the default keeps the text in memory (tests and headless runs);
// the real display's back end uses the desktop's clipboard. Installed and
// read on the user interface thread: a plain seam (platform/host/Seam.h).
#pragma once

#include "platform/host/Seam.h"
#include "platform/rtl/UnicodeString.h"

namespace vcl {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    // The text on the clipboard; false (text untouched) when it holds none.
    virtual bool GetText(rtl::UnicodeString& text) = 0;
    // Puts text on the clipboard in place of what was there.
    virtual void SetText(const rtl::UnicodeString& text) = 0;
};

// The text kept in memory, empty at the start (a test installs its own).
class MemoryClipboard : public Clipboard {
public:
    bool GetText(rtl::UnicodeString& text) override
    {
        if (!FHasText)
            return false;
        text = FText;
        return true;
    }
    void SetText(const rtl::UnicodeString& text) override
    {
        FText = text;
        FHasText = true;
    }

private:
    rtl::UnicodeString FText;
    bool FHasText = false;
};

// The installed clipboard (the program's memory one unless a back end set
// one).
Clipboard& CurrentClipboard();
// Installs clipboard (null: the memory one); returns the previous one, null
// for the default. The clipboard must outlive its installation.
Clipboard* InstallClipboard(Clipboard* clipboard);
using ScopedClipboard = host::ScopedInstall<Clipboard*, &InstallClipboard>;

} // namespace vcl
