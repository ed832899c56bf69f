/*
 * Holds the decoder installation's shared restart flag and its small helpers: the decoder folder,
 * the parameter-text check and the owner window.
 */
#include "codec/CodecSupport.h"

#include "app/Globals.h"
#include "mainwindow/MAIN.h"

namespace codec::detail {

bool UnregistrationStarted = false;

rtl::UnicodeString DecoderFolder() { return ProgramFolder + u"\\ffdshow"; }

bool IsSafeParameterText(const rtl::UnicodeString& text)
{
    for (char16_t c : text.view())
        if (c == u'"' || c < 0x20 || c == 0x7F)
            return false;
    return true;
}

win::HWND OwnerWindow() { return MainForm != nullptr ? MainForm->Handle() : nullptr; }

} // namespace codec::detail
