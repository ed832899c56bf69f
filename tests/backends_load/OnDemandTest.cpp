// Views and printing that wait for their module: what is asked before the
// module is there reaches the real back end once it is, the module loads
// once and only when first needed, and a missing one leaves the null
// behaviour with a line on the debugger output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backends/Modules.h"
#include "platform/backends/OnDemand.h"
#include "platform/browser/RecordingBrowserView.h"
#include "platform/vcl/RecordingPrinter.h"
#include "platform/win/Clock.h"
#include "platform/win/Messages.h"
#include "platform/win/DebugOutput.h"

namespace {

// Sink keeps every navigation result it is told of, in order, so a test can check which
// completions got through to the sink handed to the factory.
struct Sink : browser::BrowserViewSink {
    std::vector<bool> completed;
    void NavigationCompleted(bool success) override { completed.push_back(success); }
};

// Dispatches queued messages until PeekMessage finds none left, so work posted while dispatching
// is run in the same call.
void Pump()
{
    win::MSG msg;
    while (win::PeekMessage(&msg, nullptr, 0, 0, win::PM_REMOVE))
        win::DispatchMessage(&msg);
}

// The load's delay passed on the test's clock, then the loop run.
void PumpPastTheDelay(win::VirtualClock& clock)
{
    Pump();
    // The first pump comes before the clock moves, as in the first test: the delay counts from
    // then, and the second pump finds the load due.
    clock.Advance(backends::BrowserOnDemand::kLoadDelayMs);
    Pump();
}

// The recording views' factory, to stand for the browser module's.
browser::BrowserViewFactory RecordingFactory()
{
    // Installing an empty factory returns the one installed before, the recording views' factory;
    // putting it back at once keeps later real views recorded.
    browser::BrowserViewFactory recording = browser::InstallBrowserViewFactory({});
    browser::InstallBrowserViewFactory(recording);
    return recording;
}

TEST(BrowserOnDemandTest, TheModuleLoadsAtTheFirstShowAndTheViewGetsWhatWasAsked)
{
    win::VirtualClock clock;
    win::ScopedClock useClock(clock);
    browser::BrowserRecording recording;
    const browser::BrowserViewFactory real = RecordingFactory();
    int loads = 0;
    // The loader counts its calls, so the test can tell that the module is asked for exactly once.
    backends::BrowserOnDemand onDemand([&] {
        ++loads;
        return real;
    });
    Sink sink;
    std::unique_ptr<browser::BrowserView> view = onDemand.Factory()(sink);
    EXPECT_TRUE(view->Start("/card/Icon/profile"));
    view->SetHostForm(nullptr);
    view->Place(1, 2, 30, 40, false);
    view->Navigate("/card/Icon/map.html");
    // Script asked for before the module arrives is dropped: the replayed list below has no script
    // entry.
    view->ExecuteScript(u"early()"); // before the page: goes nowhere
    Pump();
    EXPECT_EQ(loads, 0) << "hidden: nothing to load yet";
    // Only a shown place starts the load; the earlier hidden place and the pump after it left
    // loads at 0.
    view->Place(5, 6, 30, 40, true);
    EXPECT_EQ(loads, 0) << "loaded from the message loop, not inside the call";
    Pump();
    // One millisecond short of the delay nothing loads and the recording stays empty; the next
    // millisecond brings the load.
    clock.Advance(backends::BrowserOnDemand::kLoadDelayMs - 1);
    Pump();
    EXPECT_EQ(loads, 0) << "a moment after the first show";
    EXPECT_TRUE(recording.Calls().empty());
    clock.Advance(1);
    Pump();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(onDemand.Loaded());
    // Only the latest place is replayed, shown at 5 6, not the hidden one at 1 2; the null host
    // form leaves no call.
    const std::vector<std::string> replayed = {"start /card/Icon/profile", "place 5 6 30 40 shown",
                                               "navigate /card/Icon/map.html"};
    EXPECT_EQ(recording.Calls(), replayed);

    // From now on the real view answers.
    recording.ClearCalls();
    view->ExecuteScript(u"late()");
    view->Place(5, 6, 30, 40, false);
    EXPECT_EQ(recording.Calls(), (std::vector<std::string>{"script late()", "place 5 6 30 40 hidden"}));
    // A completion from the real view reaches the sink given to the on-demand factory.
    recording.CompleteNavigation(true);
    EXPECT_EQ(sink.completed, std::vector<bool>{true});
    // A view made later is a real one at once; the module loads once.
    Sink second;
    std::unique_ptr<browser::BrowserView> other = onDemand.Factory()(second);
    // Two views: the replayed first one and this one, made real at creation.
    EXPECT_EQ(recording.Views(), 2);
    other->Place(0, 0, 1, 1, true);
    PumpPastTheDelay(clock);
    EXPECT_EQ(loads, 1);
    // A view gone before its module came is left out.
    view.reset();
    EXPECT_EQ(recording.Views(), 1);
}

TEST(BrowserOnDemandTest, AViewGoneBeforeTheLoadAndAMissingModuleLeaveNullViews)
{
    win::VirtualClock clock;
    win::ScopedClock useClock(clock);
    browser::BrowserRecording recording;
    int loads = 0;
    backends::BrowserOnDemand onDemand([&] {
        ++loads;
        // The entry lookup fails for a module that is not there, so the loader returns an empty
        // factory and Loaded() stays false.
        return backends::LoadModuleEntry("velmorastine-none.so", "NoEntry", false) ? RecordingFactory()
                                                                                   : browser::BrowserViewFactory();
    });
    win::ClearDebugOutput();
    Sink sink;
    {
        // This view is shown and then destroyed before the delay passes, so what it asked for
        // reaches nothing.
        std::unique_ptr<browser::BrowserView> gone = onDemand.Factory()(sink);
        gone->Place(0, 0, 10, 10, true);
    }
    std::unique_ptr<browser::BrowserView> view = onDemand.Factory()(sink);
    EXPECT_TRUE(view->Start("/profile"));
    view->Navigate("/map.html");
    view->Place(0, 0, 10, 10, true);
    PumpPastTheDelay(clock);
    EXPECT_EQ(loads, 1);
    EXPECT_FALSE(onDemand.Loaded());
    // Script after a failed load goes nowhere, as with the null view.
    view->ExecuteScript(u"CarMarker()");
    std::unique_ptr<browser::BrowserView> later = onDemand.Factory()(sink);
    EXPECT_TRUE(later->Start("/profile"));
    later->Place(0, 0, 10, 10, true);
    PumpPastTheDelay(clock);
    EXPECT_EQ(loads, 1) << "a missing module is looked for once";
    EXPECT_TRUE(recording.Calls().empty());
    EXPECT_TRUE(sink.completed.empty()) << "as the null view: no navigation ever ends";
    const std::vector<std::string> said = win::DebugOutputTexts();
    ASSERT_EQ(said.size(), 1u);
    // Exactly one debugger line, beginning with the module's name and "not loaded: "; rfind at
    // position 0 tests for that prefix.
    EXPECT_EQ(said[0].rfind("Back end velmorastine-none.so not loaded: ", 0), 0u) << said[0];
}

TEST(PrintingOnDemandTest, TheModuleLoadsAtTheFirstCallAndAMissingOneRefusesEveryJob)
{
    vcl::RecordingPrinter printer;
    std::vector<std::string> chosen;
    int loads = 0;
    // The loader fills in the printer and choices but no choose, so Choose does nothing and
    // FileFor gives an empty name.
    backends::PrintingOnDemand printing([&](backends::PrintModule& module) {
        ++loads;
        module.printer = &printer;
        module.choices = [](int& index) {
            index = 1;
            return std::vector<std::string>{"Office", "PDF"};
        };
        return true;
    });
    // Building the object does not load the module; the first call, Choices, does.
    EXPECT_EQ(loads, 0);
    int index = -1;
    EXPECT_EQ(printing.Choices(index), (std::vector<std::string>{"Office", "PDF"}));
    EXPECT_EQ(index, 1);
    printing.Choose("PDF", "/tmp/still.pdf"); // the module gave no choose: nothing to do, no crash
    EXPECT_EQ(printing.FileFor("PDF", "still"), "");
    EXPECT_TRUE(printing.StartDoc(u"still", vcl::poLandscape));
    EXPECT_EQ(printer.Started, 1);
    EXPECT_EQ(printing.PageSize(vcl::poPortrait), printer.PageSize(vcl::poPortrait));
    printing.AbortDoc();
    EXPECT_EQ(printer.Aborted, 1);
    EXPECT_EQ(loads, 1);

    int tries = 0;
    backends::PrintingOnDemand missing([&](backends::PrintModule&) {
        ++tries;
        return false;
    });
    // With no module the page is still portrait-shaped: both sides positive, taller than wide.
    const vcl::PageExtent page = missing.PageSize(vcl::poPortrait);
    EXPECT_GT(page.width, 0);
    EXPECT_GT(page.height, page.width);
    EXPECT_FALSE(missing.StartDoc(u"still", vcl::poPortrait));
    EXPECT_FALSE(missing.AddPicture({}));
    EXPECT_FALSE(missing.EndDoc({}));
    missing.AbortDoc();
    // Choices with no module gives an empty list and sets the index to -1, overwriting the 3.
    index = 3;
    EXPECT_TRUE(missing.Choices(index).empty());
    EXPECT_EQ(index, -1);
    missing.Choose("PDF", "");
    EXPECT_EQ(missing.FileFor("PDF", "still"), "");
    // The failing loader was tried once, however many calls followed.
    EXPECT_EQ(tries, 1);
}

} // namespace
