// What a form's window tells the window manager (WindowHintsOf): the frame
// and buttons its border gives, its type, the task list, the window it
// belongs to; and what a close request from the window manager does to a
// form with and without a close box.
#include <gtest/gtest.h>

#include "VclFixture.h"
#include "tests/support/WindowHintsText.h"

namespace {

using test_support::Describe;

class WindowHintsTest : public VclTest {
protected:
    // The application's main form (the first one it creates).
    TForm* MainForm()
    {
        TForm* main = nullptr;
        app.CreateForm(main);
        main->SetName(u"Main");
        return main;
    }
    TForm* Form(const char16_t* name)
    {
        auto* f = NewForm<TForm>(&app);
        f->SetName(name);
        f->SetBounds(100, 100, 300, 200);
        return f;
    }
};

TEST_F(WindowHintsTest, TheBorderGivesTheFrameButtonsTypeAndTaskList)
{
    struct Row {
        const char* name;
        TFormBorderStyle style;
        TBorderIcons icons;
        TFormStyle formStyle;
        std::uint32_t exStyle;
        const char* expected;
    };
    const TBorderIcons all{biSystemMenu, biMinimize, biMaximize}, menuMin{biSystemMenu, biMinimize}, menu{biSystemMenu},
        minMax{biMinimize, biMaximize}, none{};
    const Row rows[] = {
        {"a new form: sizeable, every icon", bsSizeable, all, fsNormal, 0,
         "border title menu close min max resize / normal"},
        {"single border, system menu and minimise (the main window)", bsSingle, menuMin, fsMDIForm, 0,
         "border title menu close min / normal"},
        {"single border, close box only, on top (the password prompt)", bsSingle, menu, fsStayOnTop, 0,
         "border title menu close on-top / normal"},
        {"no system menu: no button at all", bsSingle, minMax, fsNormal, 0, "border title / normal"},
        {"dialog border: the close box alone", bsDialog, all, fsNormal, 0, "border title menu close / dialog"},
        {"tool window with a system menu: the close box alone", bsToolWindow, all, fsNormal, 0,
         "border title menu close skip-taskbar / utility"},
        {"tool window without icons, on top (message box, search, settings)", bsToolWindow, none, fsStayOnTop, 0,
         "border title skip-taskbar on-top / utility"},
        {"sizeable tool window", bsSizeToolWin, menu, fsNormal, 0,
         "border title menu close resize skip-taskbar / utility"},
        {"no border, tool style, on top (the progress window)", bsNone, none, fsStayOnTop, WS_EX_TOOLWINDOW,
         "skip-taskbar on-top / utility"},
        {"no border: no button whatever the icons", bsNone, all, fsNormal, 0, " / normal"},
        {"tool style with the app-window style stays on the task list", bsSingle, menu, fsNormal,
         WS_EX_TOOLWINDOW | WS_EX_APPWINDOW, "border title menu close / utility"},
        {"topmost style stays on top", bsSingle, menu, fsNormal, WS_EX_TOPMOST,
         "border title menu close on-top / normal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TForm* f = Form(u"F");
        f->SetBorderStyle(row.style);
        f->SetBorderIcons(row.icons);
        f->SetFormStyle(row.formStyle);
        f->SetExStyle(row.exStyle);
        EXPECT_EQ(Describe(WindowHintsOf(*f)), row.expected);
        delete f;
    }
}

TEST_F(WindowHintsTest, AFormShownModallyIsAModalDialog)
{
    TForm* main = MainForm();
    main->Show();
    TForm* box = Form(u"Box");
    box->SetBorderStyle(bsToolWindow);
    box->SetBorderIcons({});
    WindowHints shown;
    driver->Then([&] {
        shown = WindowHintsOf(*box);
        box->SetModalResult(mrOk);
    });
    EXPECT_EQ(box->ShowModal(), mrOk);
    EXPECT_EQ(Describe(shown), "border title modal skip-taskbar / dialog");
    EXPECT_EQ(shown.owner, main);
    EXPECT_EQ(Describe(WindowHintsOf(*box)), "border title skip-taskbar / utility");
}

// A modal form belongs to the window that opened it, and gives the
// activation straight back to it: a window manager, or the display without
// one, then gives the keyboard back there, never to the main window first.
TEST_F(WindowHintsTest, AModalFormBelongsToTheFormThatOpenedItAndActivatesItAgain)
{
    TForm* main = MainForm();
    main->Show();
    TForm* dialog = Form(u"Dialog");
    dialog->Show();
    ASSERT_EQ(Screen->ActiveForm(), dialog);
    TForm* box = Form(u"Box");
    struct Presenter : WindowPresenter {
        TCustomForm* box = nullptr;
        TCustomForm* owner = nullptr;
        std::vector<std::string> activated;
        void FormShowing(TCustomForm& form, bool showing) override
        {
            if (&form == box && showing)
                owner = WindowHintsOf(form).owner;
        }
        void FormActivated(TCustomForm& form) override { activated.push_back(rtl::ToUtf8(form.Name())); }
    } presenter;
    presenter.box = box;
    const ScopedPresenter installed(&presenter);
    driver->Then([&] { box->SetModalResult(mrOk); });
    EXPECT_EQ(box->ShowModal(), mrOk);
    EXPECT_EQ(presenter.owner, dialog) << "as its window appears";
    EXPECT_EQ(presenter.activated, (std::vector<std::string>{"Box", "Dialog"}));
    EXPECT_EQ(Screen->ActiveForm(), dialog);
    EXPECT_EQ(box->ModalOpener(), nullptr) << "once the loop has ended";
}

TEST_F(WindowHintsTest, TheOwnerIsTheShownOwnerFormElseTheMainFormElseTheActiveForm)
{
    TForm* main = MainForm();
    ASSERT_EQ(Application->MainForm(), main);
    TForm* opener = Form(u"Opener");
    auto* owned = NewForm<TForm>(opener);
    owned->SetName(u"Owned");
    TForm* other = Form(u"Other");
    // A form docked into the opener never owns a window.
    auto* docked = NewForm<TForm>(opener);
    docked->SetName(u"Docked");
    docked->SetBorderStyle(bsNone);
    docked->SetParent(opener);
    docked->Show();

    main->Show();
    opener->Show();
    EXPECT_EQ(WindowHintsOf(*main).owner, nullptr) << "the main form belongs to no window";
    EXPECT_EQ(WindowHintsOf(*owned).owner, opener) << "its owner shows";
    EXPECT_EQ(WindowHintsOf(*other).owner, main) << "owned by the application: the main form";
    opener->Hide();
    EXPECT_EQ(WindowHintsOf(*owned).owner, main) << "its owner is hidden: the main form";

    // The main form hidden (as while the password prompt shows): the active
    // form, never the form itself.
    opener->Show();
    main->Hide();
    Screen->SetActiveForm(opener);
    EXPECT_EQ(WindowHintsOf(*other).owner, opener);
    EXPECT_EQ(WindowHintsOf(*opener).owner, nullptr);
    Screen->SetActiveForm(docked);
    EXPECT_EQ(WindowHintsOf(*other).owner, nullptr);
}

// Some window managers keep a close button whatever the window asks for.
TEST_F(WindowHintsTest, ACloseRequestClosesUnlessTheFormIsModalWithoutACloseBox)
{
    struct Row {
        const char* name;
        TBorderIcons icons;
        TCloseAction action; // what OnClose leaves
        bool visibleAfter;
    };
    const Row rows[] = {
        {"close box: closes", {biSystemMenu}, caHide, false},
        {"no close box: OnClose decides, hiding", {}, caHide, false},
        {"no close box: OnClose keeps it", {}, caNone, true},
    };
    TForm* main = MainForm();
    main->Show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TForm* f = Form(u"Tool");
        f->SetBorderStyle(bsToolWindow);
        f->SetBorderIcons(row.icons);
        int closes = 0;
        f->OnClose = [&](TObject*, TCloseAction& a) {
            ++closes;
            a = row.action;
        };
        f->Show();
        HostInput::CloseRequest(*f);
        EXPECT_EQ(closes, 1);
        EXPECT_EQ(f->Visible(), row.visibleAfter);
        delete f;
    }

    // Modal: with a close box the request cancels; without one the form
    // waits for its own buttons.
    for (const bool closeBox : {true, false}) {
        SCOPED_TRACE(closeBox ? "modal with a close box" : "modal without a close box");
        TForm* box = Form(u"Box");
        box->SetBorderStyle(bsToolWindow);
        box->SetBorderIcons(closeBox ? TBorderIcons{biSystemMenu} : TBorderIcons{});
        bool stillWaiting = false;
        driver->Then([&] {
            HostInput::CloseRequest(*box);
            stillWaiting = box->ModalResult() == mrNone;
            if (stillWaiting)
                box->SetModalResult(mrOk);
        });
        EXPECT_EQ(box->ShowModal(), closeBox ? mrCancel : mrOk);
        EXPECT_EQ(stillWaiting, !closeBox);
        delete box;
    }
}

} // namespace
