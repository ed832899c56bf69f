/*
 * Drives the user interface in tests. It finds forms and controls by name without regard to case,
 * and synthesises clicks and keys through the same entry points as real input. It also installs
 * itself as the application's idle handler and the message box responder. When a loop waits, the
 * next queued step runs, and a step tied to a form runs only in that form's modal loop. Message
 * boxes take queued answers. Failures collect in FFailure. Fail also throws EDriverFailure, and
 * after any failure Idle lets every loop give up. The constructor installs the clock, idle handler
 * and responder; the destructor puts back the responder and idle handler.
 */
#include "platform/vcl/TestDriver.h"

#include "platform/rtl/CodePage.h"
#include "platform/vcl/Application.h"
#include "platform/vcl/CustomForm.h"
#include "platform/vcl/DateTimePicker.h"
#include "platform/vcl/MouseInput.h"
#include "platform/vcl/Screen.h"
#include "platform/vcl/WinControl.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/Messages.h"

namespace vcl {

namespace {

// Search order: components root owns directly (controls only), then inside each owned component,
// then parented controls.
TControl* FindIn(TComponent* root, const UnicodeString& name)
{
    for (int i = 0; i < root->ComponentCount(); ++i) {
        TComponent* c = root->Components(i);
        if (c->Name().CompareIC(name) == 0)
            if (auto* control = dynamic_cast<TControl*>(c))
                return control;
    }
    for (int i = 0; i < root->ComponentCount(); ++i)
        if (TControl* found = FindIn(root->Components(i), name))
            return found;
    if (auto* w = dynamic_cast<TWinControl*>(root))
        for (int i = 0; i < w->ControlCount(); ++i) {
            TControl* c = w->Controls(i);
            if (c->Name().CompareIC(name) == 0)
                return c;
            // Children owned by root were already searched through root's components, so only
            // other children are searched again.
            if (c->Owner() != root)
                if (TControl* found = FindIn(c, name))
                    return found;
        }
    return nullptr;
}

TPoint Centre(const TControl& c) { return TPoint(c.ClientWidth() / 2, c.ClientHeight() / 2); }

// The character a key types, or 0 (none with Ctrl or Alt held, as the
// real display's keys).
char16_t CharOfKey(std::uint16_t key, TShiftState shift)
{
    if (shift.Contains(ssCtrl) || shift.Contains(ssAlt))
        return 0;
    switch (key) {
    case VK_BACK:
        return u'\b';
    case VK_TAB:
        return u'\t';
    case VK_RETURN:
        return u'\r';
    case VK_ESCAPE:
        return 0x1B;
    case VK_SPACE:
        return u' ';
    default:
        break;
    }
    // Digit and letter key codes equal their uppercase characters. Adding 32 gives lowercase, so
    // 'A' without Shift types 'a'.
    if (key >= '0' && key <= '9')
        return static_cast<char16_t>(key);
    if (key >= 'A' && key <= 'Z')
        return static_cast<char16_t>(shift.Contains(ssShift) ? key : key + 32);
    return 0;
}

// The key that types a character (0 for characters without one).
std::uint16_t KeyOfChar(char16_t c)
{
    // Inverse of CharOfKey without Shift: 'a' maps to key 'A'. Punctuation has no key, so typing
    // it sends only a character.
    if (c >= u'a' && c <= u'z')
        return static_cast<std::uint16_t>(c - 32);
    if ((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9'))
        return c;
    switch (c) {
    case u' ':
        return VK_SPACE;
    case u'\b':
        return VK_BACK;
    case u'\r':
        return VK_RETURN;
    case u'\t':
        return VK_TAB;
    default:
        return 0;
    }
}

} // namespace

TestDriver::TestDriver() : TestDriver(*Application) {}

TestDriver::TestDriver(TApplication& app, win::VirtualClock* clock) : FApp(&app)
{
    // A virtual clock the test installed already is the one to move.
    if (!clock)
        clock = dynamic_cast<win::VirtualClock*>(&win::CurrentClock());
    if (clock) {
        FClockInUse = clock;
    } else {
        FOwnClock = std::make_unique<win::VirtualClock>();
        FClockScope = std::make_unique<win::ScopedClock>(*FOwnClock);
        FClockInUse = FOwnClock.get();
    }
    FPreviousIdle = FApp->GetIdleHandler();
    FApp->SetIdleHandler(this);
    FPreviousResponder = win::InstallMessageBoxResponder(this);
    MouseInput::Reset();
}

TestDriver::~TestDriver()
{
    MouseInput::Reset();
    win::InstallMessageBoxResponder(FPreviousResponder);
    // The previous idle handler is put back only if the driver's application is still the global
    // one or the handler is still this driver.
    if (Application == FApp || FApp->GetIdleHandler() == this)
        FApp->SetIdleHandler(FPreviousIdle);
}

std::string TestDriver::Utf8(const UnicodeString& text) { return rtl::ToUtf8(text); }

void TestDriver::Record(const std::string& text)
{
    // The first failure is kept and later ones are appended after "; ". OnFailure sees each one.
    if (FFailure.empty())
        FFailure = text;
    else
        FFailure += "; " + text;
    if (OnFailure)
        OnFailure(text);
}

void TestDriver::Fail(const std::string& text)
{
    Record(text);
    throw EDriverFailure(text);
}

TCustomForm* TestDriver::FindForm(const UnicodeString& formName) const
{
    for (int i = 0; i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->Name().CompareIC(formName) == 0)
            return Screen->Forms(i);
    return nullptr;
}

TControl* TestDriver::FindControl(const UnicodeString& formName, const UnicodeString& controlName) const
{
    TCustomForm* form = FindForm(formName);
    return form ? FindIn(form, controlName) : nullptr;
}

TCustomForm& TestDriver::Form(const UnicodeString& formName)
{
    if (TCustomForm* form = FindForm(formName))
        return *form;
    // Fail throws, so control never falls off the end.
    Fail("no form named " + Utf8(formName));
}

TControl& TestDriver::Find(const UnicodeString& formName, const UnicodeString& controlName)
{
    TCustomForm& form = Form(formName);
    if (TControl* c = FindIn(&form, controlName))
        return *c;
    Fail("form " + Utf8(formName) + " has no control named " + Utf8(controlName));
}

bool TestDriver::Click(TControl& control)
{
    const TPoint p = Centre(control);
    const auto life = control.LifeToken();
    // Press and release at the centre of the client area. If the press handler destroyed the
    // control, the release goes to no control. A press that is not taken gives false and no
    // release.
    if (!MouseInput::Press(&control, mbLeft, {}, p.X, p.Y))
        return false;
    MouseInput::Release(Alive(life) ? &control : nullptr, mbLeft, {}, p.X, p.Y);
    return true;
}

bool TestDriver::Click(const UnicodeString& formName, const UnicodeString& controlName)
{
    return Click(Find(formName, controlName));
}

bool TestDriver::DoubleClick(TControl& control)
{
    const TPoint p = Centre(control);
    const auto life = control.LifeToken();
    // A double click is a full click followed by a second press flagged as a double click, then a
    // release.
    if (!Click(control) || !Alive(life))
        return false;
    if (!MouseInput::Press(&control, mbLeft, {}, p.X, p.Y, true))
        return false;
    MouseInput::Release(Alive(life) ? &control : nullptr, mbLeft, {}, p.X, p.Y);
    return true;
}

bool TestDriver::MouseDown(TControl& control, int x, int y, TMouseButton button, TShiftState shift)
{
    return MouseInput::Press(&control, button, shift, x, y);
}

void TestDriver::MouseMove(TControl& control, int x, int y, TShiftState shift)
{
    MouseInput::Move(&control, shift, x, y);
}

bool TestDriver::MouseUp(TControl& control, int x, int y, TMouseButton button, TShiftState shift)
{
    return MouseInput::Release(&control, button, shift, x, y);
}

bool TestDriver::SetDateTime(TDateTimePicker& picker, double value)
{
    // A picker that takes no input is left alone. Otherwise the value arrives as the user's
    // change, after the picker takes the focus.
    if (!picker.AcceptsInput())
        return false;
    if (picker.CanFocus() && !picker.Focused())
        picker.SetFocus();
    picker.UserSet(value);
    return true;
}

void TestDriver::Focus(TWinControl& control)
{
    if (!control.AcceptsInput() || !control.CanFocus())
        Fail("control " + Utf8(control.Name()) + " cannot take the keyboard focus");
    // The control's form is made active first, so the focus lands in the active form.
    if (TCustomForm* form = GetParentForm(&control))
        Screen->SetActiveForm(form);
    if (!control.Focused()) {
        // An exception from SetFocus goes to the application's handler, as it would in a real
        // message loop.
        try {
            control.SetFocus();
        } catch (const rtl::Exception& e) {
            if (Application)
                Application->HandleException(&control, &e);
        }
    }
}

void TestDriver::Key(TWinControl& target, std::uint16_t key, char16_t ch, TShiftState shift)
{
    const auto life = target.LifeToken();
    // An rtl::Exception from a handler goes to HandleException. Without an application it is
    // thrown again.
    const auto guarded = [&](auto&& f) {
        try {
            f();
        } catch (const rtl::Exception& e) {
            if (!Application)
                throw;
            Application->HandleException(&target, &e);
        }
    };
    TCustomForm* form = GetParentForm(&target);
    const auto formLife = form ? form->LifeToken() : std::weak_ptr<void>();
    // Handlers may set k to 0. For example, a KeyDown that consumes Enter stops the character '\r'
    // from being typed.
    std::uint16_t k = key;
    if (k != 0)
        guarded([&] { target.KeyDown(k, shift); });
    // A key that a handler took (set to 0) types no character.
    if (ch != 0 && Alive(life) && (key == 0 || k != 0)) {
        char16_t c = ch;
        guarded([&] { target.KeyPress(c); });
    }
    // A character with no key, a target without a form, or a destroyed form gets no key release.
    if (key == 0 || !form || !Alive(formLife))
        return;
    // The release goes where the focus is now (Tab moved it on, say).
    TWinControl* up = form->ActiveControl();
    // If the focused control takes no input, the form takes the release itself.
    if (!up || !up->AcceptsInput())
        up = form;
    if (!up->AcceptsInput())
        return;
    std::uint16_t upKey = key;
    guarded([&] { up->KeyUp(upKey, shift); });
}

void TestDriver::Type(TWinControl& control, const UnicodeString& text)
{
    Focus(control);
    const auto life = control.LifeToken();
    // Each character is sent as its key and the character itself.
    for (char16_t c : text.str()) {
        if (!Alive(life))
            Fail("control went away while text was typed into it");
        Key(control, KeyOfChar(c), c, {});
    }
}

void TestDriver::Type(const UnicodeString& formName, const UnicodeString& controlName, const UnicodeString& text)
{
    TControl& c = Find(formName, controlName);
    auto* w = dynamic_cast<TWinControl*>(&c);
    if (!w)
        Fail("control " + Utf8(controlName) + " takes no typing");
    Type(*w, text);
}

void TestDriver::PressKey(TWinControl& control, std::uint16_t key, TShiftState shift)
{
    Focus(control);
    Key(control, key, CharOfKey(key, shift), shift);
}

// The target is the focused control of the active form.
void TestDriver::PressKey(std::uint16_t key, TShiftState shift) { Key(KeyTarget(), key, CharOfKey(key, shift), shift); }

void TestDriver::Type(const UnicodeString& text)
{
    // The target is looked up again for each character, so a focus move (after Tab, say) is
    // followed.
    for (char16_t c : text.str())
        Key(KeyTarget(), KeyOfChar(c), c, {});
}

TWinControl& TestDriver::KeyTarget()
{
    TCustomForm* form = Screen->ActiveForm();
    if (!form)
        Fail("no active form for a key press");
    TWinControl* target = form->ActiveControl();
    // The form itself takes the keys when it has no active control or that control takes no input.
    if (!target || !target->AcceptsInput())
        target = form;
    if (!target->AcceptsInput())
        Fail("the active form takes no input");
    return *target;
}

bool TestDriver::CloseByTitleBar(TCustomForm& form)
{
    // Only a form with a system menu icon that takes input can be closed from the title bar. It
    // gets WM_CLOSE directly through Perform.
    if (!form.BorderIcons().Contains(biSystemMenu) || !form.AcceptsInput())
        return false;
    form.Perform(win::WM_CLOSE, 0, 0);
    return true;
}

void TestDriver::Activate(TCustomForm* form) { Screen->SetActiveForm(form); }

void TestDriver::AnswerForm(const UnicodeString& formName, const UnicodeString& controlName)
{
    Step s;
    s.description = "click " + Utf8(formName) + "." + Utf8(controlName);
    s.formName = formName;
    // The step runs only when the modal loop of formName waits. The lookup happens then, not when
    // the step is queued.
    s.action = [this, formName, controlName] {
        TControl& c = Find(formName, controlName);
        if (!Click(c))
            Fail("control " + Utf8(formName) + "." + Utf8(controlName) + " did not take the click");
    };
    FSteps.push_back(std::move(s));
}

void TestDriver::AnswerFormResult(const UnicodeString& formName, int modalResult)
{
    Step s;
    s.description = "modal result " + std::to_string(modalResult) + " for " + Utf8(formName);
    s.formName = formName;
    // Setting a modal result lets that form's modal loop end.
    s.action = [this, formName, modalResult] { Form(formName).SetModalResult(modalResult); };
    FSteps.push_back(std::move(s));
}

void TestDriver::Then(std::function<void()> step, const std::string& description)
{
    // No form name is set, so the step runs in whichever loop waits next.
    Step s;
    s.description = description;
    s.action = std::move(step);
    FSteps.push_back(std::move(s));
}

void TestDriver::ThenClick(const UnicodeString& formName, const UnicodeString& controlName)
{
    Then(
        [this, formName, controlName] {
            if (!Click(Find(formName, controlName)))
                Fail("control " + Utf8(formName) + "." + Utf8(controlName) + " did not take the click");
        },
        "click " + Utf8(formName) + "." + Utf8(controlName));
}

void TestDriver::ThenAdvance(std::uint64_t ms)
{
    Then([this, ms] { Advance(ms); }, "wait " + std::to_string(ms) + " ms");
}

void TestDriver::AnswerBox(int button) { FBoxAnswers.push_back(button); }

bool TestDriver::Idle(const IdleContext& context)
{
    // Returning false after a failure makes each loop stop waiting.
    if (Failed())
        return false; // every loop gives up after a failure
    const std::string who =
        context.ModalForm ? "the modal loop of " + Utf8(context.ModalForm->Name()) : std::string("the message loop");
    // A loop that waits with nothing queued would never end, so this is a failure.
    if (FSteps.empty())
        Fail(who + " waits with no answer coming");
    Step step = std::move(FSteps.front());
    FSteps.pop_front();
    // A step tied to a form fails in the main loop or in another form's modal loop.
    if (!step.formName.IsEmpty() && (!context.ModalForm || context.ModalForm->Name().CompareIC(step.formName) != 0))
        Fail(who + " waits, but the next answer is: " + step.description);
    step.action();
    return !Failed();
}

int TestDriver::Answer(const win::MessageBoxCall& call)
{
    // Every box is recorded. Queued answers are used in order.
    FBoxes.push_back(call);
    if (!FBoxAnswers.empty()) {
        const int answer = FBoxAnswers.front();
        FBoxAnswers.pop_front();
        return answer;
    }
    // With no answer queued, the box gets its default result, and the box is recorded as a failure
    // unless boxes are allowed.
    if (!FAllowBoxes)
        Record("unexpected message box \"" + rtl::Utf16ToUtf8(call.text) + "\" (caption \"" +
               rtl::Utf16ToUtf8(call.caption) + "\")");
    return win::DefaultMessageBoxResult(call.type);
}

void TestDriver::Advance(std::uint64_t ms)
{
    while (ms > 0) {
        // Each PumpFor call waits at most 0x7FFFFFFF ms (the largest signed 32-bit value). Longer
        // waits are split into chunks.
        const std::uint64_t chunk = std::min<std::uint64_t>(ms, 0x7FFFFFFF);
        ms -= chunk;
        // PumpFor returning false means a quit arrived. The WM_QUIT messages are drained and the
        // application is told through NoteQuit, and the rest of the wait is dropped.
        if (!win::PumpFor(static_cast<win::DWORD>(chunk))) {
            // The quit belongs to the application's loops.
            win::MSG m;
            while (win::PeekMessage(&m, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_REMOVE)) {}
            FApp->NoteQuit();
            return;
        }
    }
}

void TestDriver::Pump() { FApp->ProcessMessages(); }

} // namespace vcl
