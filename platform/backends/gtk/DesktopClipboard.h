// The clipboard seam (Clipboard.h) as the desktop's clipboard (the X
// CLIPBOARD selection through GTK), so that text copied in the program can
// be pasted elsewhere and the other way round.
#pragma once

#include "platform/vcl/Clipboard.h"

namespace backends::gtk {

class DesktopClipboard : public vcl::Clipboard {
public:
    // Waits for the owner's answer by turning GTK's own events only (never
    // our message loop), a second at most: an owner that does not answer
    // gives no text.
    bool GetText(rtl::UnicodeString& text) override;
    void SetText(const rtl::UnicodeString& text) override;
};

} // namespace backends::gtk
