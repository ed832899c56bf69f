// The keyboard's way through a window: the names of the controls the focus
// reaches on presses of Tab (Shift+Tab with shift) given to the active form
// through the test driver's key path, as a person's keys reach it.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/CustomForm.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/TestDriver.h"

namespace test_support {

// The name of the active form's focused control, "-" for none.
inline std::string FocusedName()
{
    vcl::TCustomForm* form = vcl::Screen->ActiveForm();
    vcl::TWinControl* focused = form ? form->ActiveControl() : nullptr;
    return focused ? vcl::TestDriver::Utf8(focused->Name()) : "-";
}

// Where the focus is now, then after each of presses presses.
inline std::vector<std::string> TabWalk(vcl::TestDriver& driver, int presses, vcl::TShiftState shift = {})
{
    std::vector<std::string> seen{FocusedName()};
    for (int i = 0; i < presses; ++i) {
        driver.PressKey(vcl::VK_TAB, shift);
        seen.push_back(FocusedName());
    }
    return seen;
}

} // namespace test_support
