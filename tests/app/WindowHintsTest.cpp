// What each of the program's windows tells the window manager when a person
// opens it: its frame and title-bar buttons, its type, whether it stays off
// the task list and on top, the window it belongs to and where it stands.
// The program runs from its entry; a presenter of the test records each
// window's hints as it appears, as the display's presenter takes them.
#include "app/Dlg.h"
#include "app/Globals.h"
#include "app/PassInput.h"
#include "app/PasswordScramble.h"
#include "app/ProgBar.h"
#include "app/WinMain.h"
#include "mainwindow/FileSearch.h"
#include "mainwindow/MAIN.h"
#include "platform/vcl/TestDriver.h"
#include "recorder/TimerSet.h"

#include "AppCard.h"
#include "tests/support/WindowHintsText.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using app_test::AppCard;
using test_support::Describe;

struct Appeared {
    vcl::WindowHints hints;
    TRect bounds;
    TRect ownerBounds;
    std::string owner;
};

// Keeps the first appearance of each top-level form.
class HintsRecorder : public vcl::WindowPresenter {
public:
    std::map<std::string, Appeared> shown;

    void FormShowing(TCustomForm& form, bool showing) override
    {
        const std::string name = TestDriver::Utf8(form.Name());
        if (!showing || shown.count(name))
            return;
        Appeared a;
        a.hints = vcl::WindowHintsOf(form);
        a.bounds = form.BoundsRect();
        if (a.hints.owner) {
            a.owner = TestDriver::Utf8(a.hints.owner->Name());
            a.ownerBounds = a.hints.owner->BoundsRect();
        }
        shown[name] = a;
    }
};

// Centred as the framework centres a form on another (integer halves).
bool CentredOn(const TRect& r, const TRect& host)
{
    return r.Left == host.Left + (host.Width() - r.Width()) / 2 && r.Top == host.Top + (host.Height() - r.Height()) / 2;
}

class WindowHintsTest : public ::testing::Test {
protected:
    WindowHintsTest()
    {
        driver.OnFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
        // A recorder's card: one recording and the recorder's settings.
        asfwriter::WriteSampleRecording(card.Host("DATA/R100.ASF"), app_test::SmallRecording());
        card.Write("setup.ini", "[Monitor]\r\nPROTECT_EVFILE=1\r\nGSS_THRESHOLD=7\r\nGSS_EVENT_ENABLE=1\r\n");
    }

    AppCard card;
    TApplication app;
    TestDriver driver;
    HintsRecorder recorder;
    vcl::ScopedPresenter installed{&recorder};
};

TEST_F(WindowHintsTest, EachWindowTellsTheWindowManagerWhatItsBorderIs)
{
    driver.Then([&] {
        // The first scan showed the progress window; each window as a
        // person opens it, then closes it.
        EXPECT_TRUE(driver.Click(u"MainForm", u"ImageFind"));
        EXPECT_TRUE(FormSearch->Visible());
        FormSearch->Hide();
        EXPECT_TRUE(driver.Click(u"MainForm", u"ImageTime"));
        EXPECT_TRUE(TimeSet->Visible());
        TimeSet->Hide();
        EXPECT_TRUE(driver.Click(u"MainForm", u"ImagePassword"));
        EXPECT_TRUE(PWChange->Visible());
        PWChange->Hide();
        // Delete with nothing ticked: the message box.
        driver.AnswerForm(u"SDDlg", u"OKSDLabel");
        EXPECT_TRUE(driver.Click(u"MainForm", u"ImageDel"));
        CloseProgramWindows();
    });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);

    // A password set: the prompt, the application's main window then.
    card.Write("Icon/view", "[SYSTEM]\r\np_m=" + app_test::Hex(EncodePassword("pass").str()) + "\r\n");
    TApplication second;
    TestDriver secondDriver(second);
    secondDriver.OnFailure = [](const std::string& failure) { ADD_FAILURE() << failure; };
    secondDriver.Then([&] { Application->Terminate(); });
    EXPECT_EQ(WinMain(nullptr, nullptr, nullptr, 0), 0);

    struct Row {
        const char* form;
        const char* hints;
        const char* owner;
        bool centredOnOwner;
    };
    const Row rows[] = {
        {"MainForm", "border title menu close min / normal", "", false},
        {"SDDlg", "border title modal skip-taskbar on-top / dialog", "MainForm", true},
        {"ProgForm", "skip-taskbar on-top / utility", "MainForm", false},
        {"PassWordInput", "border title menu close on-top / normal", "", false},
        {"PWChange", "border title skip-taskbar on-top / utility", "MainForm", true},
        {"FormSearch", "border title skip-taskbar on-top / utility", "MainForm", true},
        {"TimeSet", "border title skip-taskbar on-top / utility", "MainForm", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.form);
        ASSERT_TRUE(recorder.shown.count(row.form)) << "never shown";
        const Appeared& a = recorder.shown.at(row.form);
        EXPECT_EQ(Describe(a.hints), row.hints);
        EXPECT_EQ(a.owner, row.owner);
        if (row.centredOnOwner) {
            EXPECT_TRUE(CentredOn(a.bounds, a.ownerBounds));
        }
    }
    // The progress window stands in the middle of the work area.
    const TRect work = Screen->WorkAreaRect();
    const TRect progress = recorder.shown.at("ProgForm").bounds;
    EXPECT_EQ(progress.Left, (work.Width() - progress.Width()) / 2);
    EXPECT_EQ(progress.Top, (work.Height() - progress.Height()) / 2);
}

} // namespace
