/*
 * Builds the Win32-style message calls on the shared MessageSystem: posting, sending, retrieving
 * and dispatching messages, window handles, timers and the layer's pump loops. Each call first
 * finds the calling thread's queue through Current, which registers the queue on first use, and
 * then takes the system mutex. A post appends to the target queue and wakes it. A send to another
 * thread's window queues a SentMessage and waits, answering sends to its own thread meanwhile.
 * Retrieval handles pending sends first, then takes a posted message, a quit or a due timer,
 * giving a bound host source its turn. The pump loops build on this through PumpOne and block in
 * WaitLocked.
 */
#include "platform/win/Messages.h"

#include "platform/win/Clock.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageLoop.h"
#include "platform/win/MessageSystem.h"
#include "platform/win/Timers.h"

#include <unistd.h>

namespace win {

using detail::MessageFilter;
using detail::MessageSystem;
using detail::System;
using detail::ThreadQueue;

namespace {

// Windows refuses posts beyond this many waiting messages.
constexpr std::size_t kQueueLimit = 10000;

// The message time is the layer clock in milliseconds, truncated to DWORD.
MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MSG msg;
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = static_cast<DWORD>(detail::NowMs());
    return msg;
}

// The longest the host waits for its turn while messages keep coming.
constexpr std::uint64_t kHostTurnMs = 50;

// The caller holds the system mutex. A post refused for a full queue leaves the queue as it was
// and wakes nobody.
BOOL PostToQueue(MessageSystem& system, ThreadQueue& queue, const MSG& msg)
{
    if (queue.posted.size() >= kQueueLimit) {
        SetLastError(ERROR_NOT_ENOUGH_QUOTA);
        return 0;
    }
    queue.posted.push_back(msg);
    system.Wake(queue);
    return 1;
}

// GetMessage and PeekMessage: sent messages first (handled here), then the
// queue's next message.
BOOL Retrieve(MSG* msg, HWND window, UINT filterMin, UINT filterMax, bool remove, bool wait, int* sentHandled = nullptr)
{
    // A null msg gives -1. GetMessage passes that on, while PeekMessage turns it into 0.
    if (!msg) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    const MessageFilter filter{window, filterMin, filterMax};
    std::unique_lock<std::mutex> lock(system.mutex);
    bool hostPolled = false;
    // Only calls that look at every message for removal or peeking hand the host a turn.
    const bool unfiltered = window == nullptr && filterMin == 0 && filterMax == 0;
    for (;;) {
        const int handled = system.HandleSentLocked(lock, *queue);
        if (sentHandled)
            *sentHandled += handled;
        if (remove && unfiltered && !hostPolled) {
            // Messages that never stop coming (timers slower than their period,
            // a handler that posts again) must not starve the host: its painting
            // and input get a turn at least this often, as painting and input
            // come before timers.
            if (HostEventSource* host = system.HostFor(*queue)) {
                const std::uint64_t now = detail::NowMs();
                // With the host's last turn at 1000, a call at 1030 takes messages as usual, while
                // a call at 1050 first lets the host run one non-blocking Wait(0). hostPolled
                // limits this to once per call.
                if (now - system.hostTurnMs >= kHostTurnMs) {
                    system.hostTurnMs = now;
                    hostPolled = true;
                    lock.unlock();
                    host->Wait(0);
                    lock.lock();
                    // Back to the top, so sends that arrived while the lock was dropped are
                    // handled before a message is taken.
                    continue;
                }
            }
        }
        if (system.TakeLocked(*queue, filter, remove, msg))
            return 1;
        if (!wait) {
            // Nothing here: the host may have input for us (once per call, and
            // only for a look at everything, as ProcessMessages takes).
            HostEventSource* host = hostPolled || !unfiltered ? nullptr : system.HostFor(*queue);
            if (!host)
                return 0;
            hostPolled = true;
            system.hostTurnMs = detail::NowMs();
            lock.unlock();
            host->Wait(0);
            lock.lock();
            continue;
        }
        MessageSystem::WaitSpec spec;
        spec.timers = true;
        spec.timerFilter = filter;
        // A TThread's GetMessage never reports a stall; on any other thread it does.
        spec.reportsStall = !queue->fromTThread;
        spec.what = "GetMessage";
        spec.host = true;
        // Only a message ends this wait, and every message wakes it: a
        // thread idle in its message loop (the G-sensor loader's) then costs
        // a wake-up a second, not twenty.
        spec.lookAgainMs = 1000;
        // Returns after each wake-up. The loop then handles sends and tries to take a message
        // again.
        system.WaitLocked(lock, *queue, spec, [&] { return system.HasWorkLocked(*queue, filter, true); });
    }
}

} // namespace

// The first call registers the calling thread's queue, so ids come from the layer's counter, not
// the OS.
DWORD GetCurrentThreadId() { return System().Current()->id; }

// A null window posts a thread message to the calling thread's own queue. Any other handle must be
// registered, and the message goes to the owner's queue whichever thread posts it.
BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageSystem& system = System();
    if (window == nullptr) {
        std::shared_ptr<ThreadQueue> queue = system.Current();
        std::lock_guard<std::mutex> guard(system.mutex);
        return PostToQueue(system, *queue, MakeMessage(nullptr, message, wParam, lParam));
    }
    std::lock_guard<std::mutex> guard(system.mutex);
    auto it = system.windows.find(window);
    if (it == system.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return PostToQueue(system, *it->second.owner, MakeMessage(window, message, wParam, lParam));
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostMessage(window, message, wParam, lParam);
}

// Only ids in the live-thread map are accepted. An ended thread fails here, while a TThread queue
// that has not started can already receive.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageSystem& system = System();
    std::lock_guard<std::mutex> guard(system.mutex);
    auto it = system.threads.find(threadId);
    if (it == system.threads.end()) {
        SetLastError(ERROR_INVALID_THREAD_ID);
        return 0;
    }
    return PostToQueue(system, *it->second, MakeMessage(nullptr, message, wParam, lParam));
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessage(threadId, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    return PostThreadMessage(threadId, message, wParam, lParam);
}

// A window of the calling thread is called directly, with no queueing. Otherwise the call waits
// for the owner to handle the message. If the owner ends or the window is forgotten first, the
// answer is 0. A null or unknown handle gives 0 with ERROR_INVALID_WINDOW_HANDLE.
LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> self = system.Current();
    std::unique_lock<std::mutex> lock(system.mutex);
    auto it = system.windows.find(window);
    if (window == nullptr || it == system.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    if (it->second.owner == self) {
        lock.unlock();
        return detail::CallWindow(*self, window, message, wParam, lParam);
    }
    auto sent = std::make_shared<detail::SentMessage>();
    sent->hwnd = window;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    ThreadQueue& owner = *it->second.owner;
    owner.sent.push_back(sent);
    system.Wake(owner);
    for (;;) {
        // A thread that waits for its answer still answers the others, so two
        // threads sending to each other do not lock up.
        system.HandleSentLocked(lock, *self);
        if (sent->done)
            return sent->result;
        MessageSystem::WaitSpec spec;
        spec.what = "SendMessage";
        // Woken by the answer or by a new send to this thread, which the top of the loop handles.
        system.WaitLocked(lock, *self, spec, [&] { return sent->done || !self->sent.empty(); });
    }
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(window, message, wParam, lParam);
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessage(window, message, wParam, lParam);
}

// Sets a flag rather than queueing a message. A second call before retrieval only replaces the
// exit code, and the quit is taken after every posted message.
void PostQuitMessage(int exitCode)
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::lock_guard<std::mutex> guard(system.mutex);
    queue->quitPending = true;
    queue->quitCode = exitCode;
    system.Wake(*queue);
}

// A WM_QUIT is still copied into msg but reported as 0. A -1 from Retrieve passes through.
BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    BOOL result = Retrieve(msg, window, filterMin, filterMax, true, true);
    if (result == 1 && msg->message == WM_QUIT)
        return 0;
    return result;
}

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessage(msg, window, filterMin, filterMax);
}

BOOL GetMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax)
{
    return GetMessage(msg, window, filterMin, filterMax);
}

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    // Never waits, and removes only with PM_REMOVE set. Failure and finding nothing both read as
    // 0.
    BOOL result = Retrieve(msg, window, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false);
    return result == 1 ? 1 : 0;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return PeekMessage(msg, window, filterMin, filterMax, removeFlags);
}

BOOL PeekMessageA(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags)
{
    return PeekMessage(msg, window, filterMin, filterMax, removeFlags);
}

// Does nothing and generates no character messages.
BOOL TranslateMessage(const MSG*) { return 0; }

// A WM_TIMER that carries a callback in lParam calls the callback on this thread instead of the
// window procedure, with the layer clock truncated to DWORD. Thread messages are not dispatched.
// CallWindow gives 0 for windows this thread does not own.
LRESULT DispatchMessage(const MSG* msg)
{
    if (!msg)
        return 0;
    std::shared_ptr<ThreadQueue> queue = System().Current();
    if (msg->message == WM_TIMER && msg->lParam != 0) {
        auto callback = reinterpret_cast<TIMERPROC>(msg->lParam);
        callback(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(detail::NowMs()));
        return 0;
    }
    if (msg->hwnd == nullptr)
        return 0;
    return detail::CallWindow(*queue, msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

LRESULT DispatchMessageW(const MSG* msg) { return DispatchMessage(msg); }
LRESULT DispatchMessageA(const MSG* msg) { return DispatchMessage(msg); }

// --- windows ---------------------------------------------------------------

HWND CreateWindowHandle(WindowProcedure* procedure)
{
    if (!procedure) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::lock_guard<std::mutex> guard(system.mutex);
    // Handles count up from nextWindow in steps of 4 and are not handed out again, so a stale
    // handle stays invalid.
    HWND window = reinterpret_cast<HWND>(system.nextWindow);
    system.nextWindow += 4;
    // The calling thread owns the window. Only that thread can destroy it, set its timers or have
    // its procedure called through CallWindow.
    system.windows[window] = detail::WindowEntry{procedure, queue, false};
    return window;
}

BOOL DestroyWindow(HWND window)
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    {
        std::lock_guard<std::mutex> guard(system.mutex);
        auto it = system.windows.find(window);
        // The destroying mark makes a second DestroyWindow during the first, for example from
        // DefWindowProc's WM_CLOSE inside the WM_DESTROY handler, fail here instead of recursing.
        if (window == nullptr || it == system.windows.end() || it->second.destroying) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (it->second.owner != queue) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
        it->second.destroying = true;
    }
    // Runs when the function leaves, even if the WM_DESTROY handler throws, so the window is then
    // removed from the registry.
    struct Forget {
        HWND window;
        ~Forget() { detail::ForgetWindow(window); }
    } forget{window};
    // The window is still registered at this point, so IsWindow stays true and posts and sends to
    // it still succeed until Forget runs.
    detail::CallWindow(*queue, window, WM_DESTROY, 0, 0);
    return 1;
}

BOOL IsWindow(HWND window)
{
    if (window == nullptr)
        return 0;
    MessageSystem& system = System();
    std::lock_guard<std::mutex> guard(system.mutex);
    return system.windows.count(window) ? 1 : 0;
}

DWORD GetWindowThreadProcessId(HWND window, DWORD* processId)
{
    MessageSystem& system = System();
    std::lock_guard<std::mutex> guard(system.mutex);
    auto it = system.windows.find(window);
    if (window == nullptr || it == system.windows.end()) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // The process id is the real one from getpid, while the thread id is the owner queue's layer
    // id.
    if (processId)
        *processId = static_cast<DWORD>(::getpid());
    return it->second.owner->id;
}

LRESULT DefWindowProc(HWND window, UINT message, WPARAM, LPARAM)
{
    // WM_CLOSE destroys the window. Every other message is answered with 0.
    if (message == WM_CLOSE)
        DestroyWindow(window);
    return 0;
}

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(window, message, wParam, lParam);
}

// --- timers ----------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT milliseconds, TIMERPROC callback)
{
    // A window timer needs a window the calling thread owns. A thread timer, with a null window,
    // ignores the id it is given and gets the next thread-timer id, which is returned. Either way
    // the timer lives on the calling thread's queue.
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::lock_guard<std::mutex> guard(system.mutex);
    if (window != nullptr) {
        auto it = system.windows.find(window);
        if (it == system.windows.end()) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        if (it->second.owner != queue) {
            SetLastError(ERROR_ACCESS_DENIED);
            return 0;
        }
    } else {
        id = system.nextThreadTimerId++;
    }
    // The interval is clamped to the USER_TIMER_MINIMUM..USER_TIMER_MAXIMUM range, so a request of
    // 0 ms runs at the minimum.
    const std::uint64_t interval =
        std::min<std::uint64_t>(std::max<UINT>(milliseconds, USER_TIMER_MINIMUM), USER_TIMER_MAXIMUM);
    const std::uint64_t now = detail::NowMs();
    for (detail::TimerEntry& timer : queue->timers) {
        // Setting an existing window and id again restarts it from now with the new interval and
        // callback, keeping its creation order for ties.
        if (timer.hwnd == window && timer.id == id) {
            timer.interval = interval;
            timer.due = system.NextDue(now, interval, true);
            timer.callback = callback;
            system.Wake(*queue);
            return id;
        }
    }
    queue->timers.push_back(detail::TimerEntry{window, id, interval, system.NextDue(now, interval, true), callback,
                                               system.nextTimerOrder++});
    // Clears the queue's idle mark and notifies its waits and host, so a due time earlier than the
    // one a wait planned for is noticed.
    system.Wake(*queue);
    return id;
}

void CoalesceTimers(bool on)
{
    MessageSystem& system = System();
    std::lock_guard<std::mutex> guard(system.mutex);
    // Only due times computed from now on are affected. Scheduled timers keep theirs until their
    // next tick.
    system.coalesceTimers = on;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::lock_guard<std::mutex> guard(system.mutex);
    // Only the calling thread's timers are searched, so a timer of another thread's window is not
    // found here.
    auto& timers = queue->timers;
    for (auto it = timers.begin(); it != timers.end(); ++it) {
        if (it->hwnd == window && it->id == id) {
            timers.erase(it);
            return 1;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
}

// --- loops -----------------------------------------------------------------

namespace {

using Pumped = PumpResult;

// Retrieves at most one message without waiting, unfiltered and removing, then translates and
// dispatches it. Idle means nothing was taken and no send was handled.
Pumped PumpOne()
{
    MSG msg;
    int sentHandled = 0;
    if (!Retrieve(&msg, nullptr, 0, 0, true, false, &sentHandled))
        // A sent message handled on the way counts: the loop's condition may
        // have changed.
        return sentHandled > 0 ? Pumped::Dispatched : Pumped::Idle;
    if (msg.message == WM_QUIT) {
        // Left for the loop outside this one.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return Pumped::Quit;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    return Pumped::Dispatched;
}

// Waits until the calling thread has something to retrieve, the deadline has
// come, or (for conditions outside the layer) a poll interval has passed.
void WaitForWork(std::uint64_t deadline, const char* what)
{
    // Only a wait without a deadline reports a stall; with a deadline, the clock reaching it ends
    // the wait.
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::unique_lock<std::mutex> lock(system.mutex);
    MessageSystem::WaitSpec spec;
    spec.timers = true;
    spec.deadline = deadline;
    spec.reportsStall = deadline == detail::kNever;
    spec.what = what;
    spec.host = true;
    system.WaitLocked(lock, *queue, spec, [&] { return system.HasWorkLocked(*queue, MessageFilter{}, true); });
}

} // namespace

PumpResult PumpOnce() { return PumpOne(); }

// Never returns 0. It returns 1 once a send has been handled or anything retrievable is waiting,
// and otherwise keeps waiting or ends through the stall report.
BOOL WaitMessage()
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::unique_lock<std::mutex> lock(system.mutex);
    for (;;) {
        // A sent message handled here ends the wait too: the caller's loop
        // condition may have changed.
        if (system.HandleSentLocked(lock, *queue) > 0)
            return 1;
        if (system.HasWorkLocked(*queue, MessageFilter{}, true))
            return 1;
        MessageSystem::WaitSpec spec;
        spec.timers = true;
        spec.reportsStall = !queue->fromTThread;
        spec.what = "WaitMessage";
        spec.host = true;
        system.WaitLocked(lock, *queue, spec, [&] { return system.HasWorkLocked(*queue, MessageFilter{}, true); });
    }
}

// Dispatches until nothing is left and returns true. It returns false at a quit, which PumpOne has
// posted again for an outer loop.
bool PumpPendingMessages()
{
    for (;;) {
        switch (PumpOne()) {
        case Pumped::Dispatched:
            break;
        case Pumped::Idle:
            return true;
        case Pumped::Quit:
            return false;
        }
    }
}

// done is checked before each message. When idle the loop waits without a deadline, so if done
// never turns true and nothing can come, the wait reports a stall.
bool PumpUntil(const std::function<bool()>& done)
{
    for (;;) {
        if (done())
            return true;
        switch (PumpOne()) {
        case Pumped::Dispatched:
            break;
        case Pumped::Quit:
            return false;
        case Pumped::Idle:
            WaitForWork(detail::kNever, "PumpUntil");
            break;
        }
    }
}

bool PumpFor(DWORD milliseconds)
{
    // For example, a call at 1000 for 200 ms gets deadline 1200, and it returns true at the first
    // idle moment when the clock reads 1200 or later.
    const std::uint64_t deadline = detail::NowMs() + milliseconds;
    for (;;) {
        switch (PumpOne()) {
        case Pumped::Dispatched:
            break;
        case Pumped::Quit:
            return false;
        case Pumped::Idle:
            // What falls due at the deadline itself is still handled.
            if (detail::NowMs() >= deadline)
                return true;
            WaitForWork(deadline, "PumpFor");
            break;
        }
    }
}

// Answers the sends already waiting for this thread, without touching posted messages or timers,
// and returns how many completed.
int HandleSentMessages()
{
    MessageSystem& system = System();
    std::shared_ptr<ThreadQueue> queue = system.Current();
    std::unique_lock<std::mutex> lock(system.mutex);
    return system.HandleSentLocked(lock, *queue);
}

} // namespace win
