/*
 * Puts the browser and printing back ends behind seams that exist from program start and loads
 * their modules only when first needed. BrowserOnDemand and the factory it hands out share one
 * State, and so does every DeferredView made before the module is loaded. The first visible Place
 * on a deferred view starts a timer on a hidden message window. When the timer fires, the load
 * runs once, and each deferred view still alive is attached to a real view made from the loaded
 * factory. PrintingOnDemand loads its module at the first call to any of its methods and forwards
 * to the module's printer and functions, falling back to fixed answers when there is none.
 */
#include "platform/backends/OnDemand.h"

#include <memory>
#include <set>

#include "platform/win/MessageWindow.h"
#include "platform/win/Messages.h"
#include "platform/win/Timers.h"

namespace backends {

namespace {

// The timer's id, checked in the message handler so that only this timer starts the load.
constexpr win::UINT_PTR kLoadTimer = 1;

class DeferredView;

} // namespace

// Shared by the BrowserOnDemand, its factory lambda and every DeferredView. The stage moves from
// Idle to Loading at the first visible placement, then once to Ready or Failed.
struct BrowserOnDemand::State {
    std::function<browser::BrowserViewFactory()> load;
    enum Stage { Idle, Loading, Ready, Failed } stage = Idle;
    browser::BrowserViewFactory real;
    std::unique_ptr<win::TMessageWindow> notice;
    // The deferred views now alive: each adds itself in its constructor and removes itself in its
    // destructor, so Arrived only reaches live views.
    std::set<DeferredView*> waiting;

    void Want();
    void Arrived();
};

namespace {

class DeferredView final : public browser::BrowserView {
public:
    DeferredView(browser::BrowserViewSink& sink, BrowserOnDemand::State& state) : FSink(sink), FState(state)
    {
        FState.waiting.insert(this);
    }
    ~DeferredView() override { FState.waiting.erase(this); }

    // Before the module is there, a start reports success and keeps the folder so Attach can
    // replay it.
    bool Start(const std::string& userDataFolder) override
    {
        if (FReal)
            return FReal->Start(userDataFolder);
        FStarted = true;
        FFolder = userDataFolder;
        return true;
    }
    void Navigate(const std::string& hostPath) override
    {
        if (FReal)
            FReal->Navigate(hostPath);
        else
            FPage = hostPath;
    }
    // Scripts sent before a real view exists are dropped, not queued.
    void ExecuteScript(const std::u16string& script) override
    {
        if (FReal)
            FReal->ExecuteScript(script);
    }
    void Place(int left, int top, int width, int height, bool visible) override
    {
        if (FReal) {
            FReal->Place(left, top, width, height, visible);
            return;
        }
        FPlaced = true;
        FLeft = left, FTop = top, FWidth = width, FHeight = height, FVisible = visible;
        // Only a visible placement asks for the load; Want ignores every call after the first.
        if (visible)
            FState.Want();
    }
    void SetHostForm(vcl::TCustomForm* form) override
    {
        if (FReal)
            FReal->SetHostForm(form);
        else
            FForm = form;
    }

    // The module is there: a real view takes over what was asked so far.
    void Attach(const browser::BrowserViewFactory& factory)
    {
        // Replays the start first, then the host form before the placement, then the page. A null
        // real view or a failed start leaves FReal empty, and the view goes on storing requests.
        std::unique_ptr<browser::BrowserView> real = factory(FSink);
        if (!real)
            return;
        if (FStarted && !real->Start(FFolder))
            return;
        if (FPlaced) {
            real->SetHostForm(FForm);
            real->Place(FLeft, FTop, FWidth, FHeight, FVisible);
        }
        if (!FPage.empty())
            real->Navigate(FPage);
        FReal = std::move(real);
    }

private:
    browser::BrowserViewSink& FSink;
    BrowserOnDemand::State& FState;
    std::unique_ptr<browser::BrowserView> FReal;
    bool FStarted = false;
    std::string FFolder;
    std::string FPage;
    vcl::TCustomForm* FForm = nullptr;
    bool FPlaced = false;
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    bool FVisible = false;
};

} // namespace

void BrowserOnDemand::State::Want()
{
    if (stage != Idle)
        return;
    // Set before the timer is made, so a second visible placement cannot make a second window or
    // timer.
    stage = Loading;
    // From the message loop, not from inside the call that placed the view,
    // and a moment after the first show: the window paints and the first
    // recording is cued before the browser's libraries are loaded.
    notice = std::make_unique<win::TMessageWindow>([this](win::TMessage& m) {
        if (m.Msg == win::WM_TIMER && m.WParam == kLoadTimer) {
            // The timer is killed before the load, so the load runs from one tick only.
            win::KillTimer(notice->Handle(), kLoadTimer);
            Arrived();
        }
    });
    win::SetTimer(notice->Handle(), kLoadTimer, BrowserOnDemand::kLoadDelayMs, nullptr);
}

void BrowserOnDemand::State::Arrived()
{
    if (stage != Loading)
        return;
    // A missing load function or an empty factory ends in Failed; from then on the factory hands
    // out plain null views.
    real = load ? load() : browser::BrowserViewFactory();
    stage = real ? Ready : Failed;
    if (stage != Ready)
        return;
    // Attach may make views of its own; walk a copy.
    const std::set<DeferredView*> views = waiting;
    // A view removed from waiting while the copy is walked is skipped instead of being attached
    // after its destruction.
    for (DeferredView* view : views)
        if (waiting.count(view))
            view->Attach(real);
}

// FState is a raw pointer that this object owns; the lambdas from Factory hold the same pointer,
// hence the rule that the object outlives its views.
BrowserOnDemand::BrowserOnDemand(std::function<browser::BrowserViewFactory()> load) : FState(new State)
{
    FState->load = std::move(load);
}

BrowserOnDemand::~BrowserOnDemand() { delete FState; }

browser::BrowserViewFactory BrowserOnDemand::Factory()
{
    State* state = FState;
    // The kind of view depends on the stage at the moment it is made: a real view when Ready, the
    // base null view when Failed, otherwise a deferred one.
    return [state](browser::BrowserViewSink& sink) -> std::unique_ptr<browser::BrowserView> {
        if (state->stage == State::Ready)
            return state->real(sink);
        if (state->stage == State::Failed)
            return std::make_unique<browser::BrowserView>();
        return std::make_unique<DeferredView>(sink, *state);
    };
}

bool BrowserOnDemand::Loaded() const { return FState->stage == State::Ready; }

vcl::PrinterBackend* PrintingOnDemand::Load()
{
    // The load is tried only once; on any failure FModule is reset, so every later call sees a
    // null printer and null functions.
    if (!FTried) {
        FTried = true;
        if (!FLoad || !FLoad(FModule) || FModule.printer == nullptr)
            FModule = PrintModule{};
    }
    return FModule.printer;
}

vcl::PageExtent PrintingOnDemand::PageSize(vcl::TPrinterOrientation orientation)
{
    if (vcl::PrinterBackend* printer = Load())
        return printer->PageSize(orientation);
    // No printer: A4 at 300 dpi, so a page can still be laid out.
    return orientation == vcl::poLandscape ? vcl::PageExtent{3508, 2480} : vcl::PageExtent{2480, 3508};
}

bool PrintingOnDemand::StartDoc(const rtl::UnicodeString& title, vcl::TPrinterOrientation orientation)
{
    vcl::PrinterBackend* printer = Load();
    return printer != nullptr && printer->StartDoc(title, orientation);
}

bool PrintingOnDemand::AddPicture(const vcl::PrintedPicture& picture)
{
    vcl::PrinterBackend* printer = Load();
    return printer != nullptr && printer->AddPicture(picture);
}

bool PrintingOnDemand::EndDoc(const vcl::PrintedPage& page)
{
    vcl::PrinterBackend* printer = Load();
    return printer != nullptr && printer->EndDoc(page);
}

void PrintingOnDemand::AbortDoc()
{
    if (vcl::PrinterBackend* printer = Load())
        printer->AbortDoc();
}

std::vector<std::string> PrintingOnDemand::Choices(int& chosen)
{
    // Called for its side effect of filling FModule's function pointers.
    Load();
    if (FModule.choices)
        return FModule.choices(chosen);
    // Without the module there are no printers and no chosen index, so -1.
    chosen = -1;
    return {};
}

std::string PrintingOnDemand::FileFor(const std::string& choice, const std::string& title)
{
    Load();
    return FModule.fileFor ? FModule.fileFor(choice, title) : std::string();
}

void PrintingOnDemand::Choose(const std::string& name, const std::string& file)
{
    Load();
    if (FModule.choose)
        FModule.choose(name, file);
}

} // namespace backends
