// A window's hints (vcl::WindowHints) as one line, "border title menu
// close ... / utility", so that a table row's difference shows whole.
#pragma once

#include <string>

#include "platform/vcl/WindowHints.h"

namespace test_support {

inline std::string Describe(const vcl::WindowHints& h)
{
    std::string s;
    const auto flag = [&s](bool on, const char* name) {
        if (on)
            s += std::string(s.empty() ? "" : " ") + name;
    };
    flag(h.border, "border");
    flag(h.titleBar, "title");
    flag(h.systemMenu, "menu");
    flag(h.closeBox, "close");
    flag(h.minimizeBox, "min");
    flag(h.maximizeBox, "max");
    flag(h.resizable, "resize");
    flag(h.modal, "modal");
    flag(h.skipTaskbar, "skip-taskbar");
    flag(h.stayOnTop, "on-top");
    switch (h.kind) {
    case vcl::WindowHints::Kind::dialog:
        return s + " / dialog";
    case vcl::WindowHints::Kind::utility:
        return s + " / utility";
    default:
        return s + " / normal";
    }
}

} // namespace test_support
