// The password prompt on its own: it reaches the main window and the
// message box only when they exist.
#include "app/PassInput.h"

#include "app/Dlg.h"
#include "app/Globals.h"
#include "mainwindow/MAIN.h"
#include "platform/vcl/TestDriver.h"
#include "tests/support/TabWalk.h"

#include <gtest/gtest.h>

namespace {

// Only the prompt is created here, so the checks below run with no main window and no message box
// to reach. A wrong entry through the button leaves the prompt shown and ViewingAllowed at 0. The
// expected text entered with Enter hides it and sets ViewingAllowed to 1.
TEST(PassWordInputAlone, ToleratesMissingWindows)
{
    TApplication app;
    TestDriver driver;
    driver.OnFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    Application->CreateForm(PassWordInput);
    ASSERT_EQ(MainForm, nullptr);
    ASSERT_EQ(SDDlg, nullptr);
    EXPECT_EQ(PassWordInput->Caption(), UnicodeString(u"Velmorastine II"));
    EXPECT_EQ(PassWordInput->Edit1->PasswordChar(), u'*');
    PassWordInput->FExpectedPassword = "3804";
    ViewingAllowed = 0;
    PassWordInput->Show();

    // The wrong entry must neither hide the prompt nor change ViewingAllowed, even though SDDlg is
    // null.
    driver.Type(u"PassWordInput", u"Edit1", u"0000");
    EXPECT_TRUE(driver.Click(u"PassWordInput", u"ButtonOK"));
    EXPECT_TRUE(PassWordInput->Visible());
    EXPECT_EQ(ViewingAllowed, 0);

    PassWordInput->Edit1->SetText(u"3804");
    driver.PressKey(*PassWordInput->Edit1, VK_RETURN);
    EXPECT_FALSE(PassWordInput->Visible());
    EXPECT_EQ(ViewingAllowed, 1);
    // No message box was raised through the driver by either entry.
    EXPECT_TRUE(driver.Boxes().empty());
    // DestroyComponents must also reset the PassWordInput global to null, not just free the form.
    Application->DestroyComponents();
    EXPECT_EQ(PassWordInput, nullptr);
}

TEST(PassWordInputAlone, TheKeyboardIsInThePasswordWhenItShows)
{
    TApplication app;
    TestDriver driver;
    driver.OnFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    Application->CreateForm(PassWordInput);
    PassWordInput->FExpectedPassword = "3804";
    ViewingAllowed = 0;
    PassWordInput->Show();
    // Tab starts in Edit1 and wraps after ButtonCancel. That is why the untargeted Type below
    // lands in the password edit.
    EXPECT_EQ(test_support::TabWalk(driver, 3),
              (std::vector<std::string>{"Edit1", "ButtonOK", "ButtonCancel", "Edit1"}));
    driver.Type(u"3804");
    driver.PressKey(VK_RETURN);
    EXPECT_EQ(ViewingAllowed, 1);
    Application->DestroyComponents();
}

} // namespace
