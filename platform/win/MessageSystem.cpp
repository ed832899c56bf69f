/*
 * Holds the message layer's shared state: one process-wide MessageSystem, reached through
 * System(), with every live thread queue and window. A thread's queue is made on its first call
 * into the layer and tied to the thread through thread-local storage, so it ends when the thread
 * ends; TThread queues are made unstarted and bound later by their own thread. Posters, senders
 * and timer setters put work on a queue and call Wake. The owning thread drains its queue with
 * HandleSentLocked and TakeLocked and blocks in WaitLocked. WaitLocked either hands the wait to a
 * host event source, sleeps on the queue's condition variable, or, under a virtual clock, moves
 * time forward once every started thread is idle.
 */
#include "platform/win/MessageSystem.h"

#include "platform/win/Clock.h"
#include "platform/win/LastError.h"
#include "platform/win/MessageLoop.h"

#include <algorithm>
#include <chrono>

namespace win::detail {

namespace {

// A wait under the virtual clock looks again this often for changes that
// come without a wake-up (the clock moved by a test, a flag set by a thread
// outside the layer).
constexpr auto kVirtualPoll = std::chrono::milliseconds(5);
// ... and gives up after this long without being woken.
constexpr auto kVirtualGuard = std::chrono::seconds(30);
// A real wait without a deadline looks again this often (a clock installed
// meanwhile, a loop condition set without a message).
constexpr auto kRealPoll = std::chrono::milliseconds(50);

// The calling thread's queue. The plain pointer stays readable after the
// thread's thread-local objects are destroyed (at exit, static destructors
// may still destroy windows); the binding keeps the queue alive and ends the
// queue of a thread the layer did not start when that thread ends.
thread_local ThreadQueue* currentQueue = nullptr;
// Set once this thread's binding has been destroyed, so Current knows that a new queue would have
// no binding left to end it.
thread_local bool bindingGone = false;

// Keeps the thread's queue alive. When thread-locals are destroyed it clears currentQueue. For a
// queue that Current created, as opposed to one given by BindCurrent, it also ends the queue
// through EndThread.
struct ThreadBinding {
    std::shared_ptr<ThreadQueue> queue;
    bool ownedByBinding = false;
    ~ThreadBinding()
    {
        currentQueue = nullptr;
        bindingGone = true;
        if (queue && ownedByBinding)
            System().EndThread(queue);
    }
};

thread_local ThreadBinding binding;

// The stall handler is read and replaced only under this mutex.
std::mutex stallHandlerMutex;
StallHandler stallHandler;

// The handler is copied under its mutex and called without it, so the handler may itself call
// SetStallHandler. Whether or not the handler returns, the wait then ends by throwing
// EMessageLoopStalled.
[[noreturn]] void ReportStall(const std::string& what)
{
    StallHandler handler;
    {
        std::lock_guard<std::mutex> guard(stallHandlerMutex);
        handler = stallHandler;
    }
    if (handler)
        handler(what);
    throw EMessageLoopStalled(what);
}

} // namespace

// A range of 0..0 means no number filter. Otherwise both bounds are inclusive, so min 5 and max 7
// take 5, 6 and 7.
bool MessageFilter::AcceptsNumber(UINT message) const
{
    return (min == 0 && max == 0) || (message >= min && message <= max);
}

// A null window takes window and thread messages alike. The handle value -1 takes only thread
// messages, those with a null hwnd. Any other handle takes only that window's messages.
bool MessageFilter::Accepts(const MSG& msg) const
{
    if (!AcceptsNumber(msg.message))
        return false;
    if (window == nullptr)
        return true;
    if (window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)))
        return msg.hwnd == nullptr;
    return msg.hwnd == window;
}

MessageSystem& System()
{
    // Never destroyed: threads may end (and unregister) during static
    // destruction.
    static MessageSystem* system = new MessageSystem;
    return *system;
}

std::uint64_t NowMs() { return CurrentClock().MonotonicMs(); }

// The first call on a thread makes a started queue, registers it under a fresh id and binds it. If
// the binding is already gone because a later thread-local destructor is running, nothing would
// end the queue. It is then parked in a list that is never freed, and it stays registered.
std::shared_ptr<ThreadQueue> MessageSystem::Current()
{
    if (currentQueue)
        return currentQueue->shared_from_this();
    auto queue = std::make_shared<ThreadQueue>();
    {
        std::lock_guard<std::mutex> guard(mutex);
        queue->id = nextThreadId++;
        queue->started = true;
        threads[queue->id] = queue;
    }
    currentQueue = queue.get();
    if (bindingGone) {
        // Used again while the thread ends: a queue that lives to the end.
        std::lock_guard<std::mutex> guard(mutex);
        static auto* lateQueues = new std::vector<std::shared_ptr<ThreadQueue>>;
        lateQueues->push_back(queue);
    } else {
        binding.queue = queue;
        binding.ownedByBinding = true;
    }
    return queue;
}

// The queue is left unstarted, so AllIdleLocked and the virtual clock ignore it until MarkStarted.
// It is registered at once, so PostThreadMessage can reach it before its thread runs.
std::shared_ptr<ThreadQueue> MessageSystem::NewTThreadQueue()
{
    auto queue = std::make_shared<ThreadQueue>();
    queue->fromTThread = true;
    std::lock_guard<std::mutex> guard(mutex);
    queue->id = nextThreadId++;
    threads[queue->id] = queue;
    return queue;
}

// ownedByBinding stays false, so the thread's exit does not end this queue; whoever created it
// calls EndThread. No lock is taken, because only thread-locals change here.
void MessageSystem::BindCurrent(const std::shared_ptr<ThreadQueue>& queue)
{
    binding.queue = queue;
    binding.ownedByBinding = false;
    currentQueue = queue.get();
}

void MessageSystem::MarkStarted(const std::shared_ptr<ThreadQueue>& queue)
{
    std::lock_guard<std::mutex> guard(mutex);
    queue->started = true;
    // Clearing idle keeps the virtual clock from treating the new thread as already waiting before
    // it reaches its first wait.
    queue->idle = false;
}

void MessageSystem::EndThread(const std::shared_ptr<ThreadQueue>& queue)
{
    std::lock_guard<std::mutex> guard(mutex);
    // A second call returns here at once, so a thread ended explicitly and then by its binding is
    // torn down only once.
    if (queue->ended)
        return;
    queue->ended = true;
    threads.erase(queue->id);
    for (auto it = windows.begin(); it != windows.end();) {
        if (it->second.owner == queue)
            it = windows.erase(it);
        else
            ++it;
    }
    // Senders blocked on this queue are answered with 0 rather than waiting for a thread that will
    // never reply.
    ReleaseSendersLocked(*queue, nullptr);
    queue->posted.clear();
    queue->timers.clear();
    queue->quitPending = false;
    // Every queue is woken so that threads waiting on this one re-check their conditions.
    WakeAll();
}

void MessageSystem::Wake(ThreadQueue& queue)
{
    // Clearing idle is what a virtual-clock wait watches for. The host source is woken only when
    // this queue's thread installed it, because its Wait stands in for the condition variable
    // there.
    queue.idle = false;
    queue.cv.notify_all();
    const HostBinding bound = hosts.Installed();
    if (bound && bound.queue == &queue)
        bound.source->Wake();
}

HostEventSource* MessageSystem::HostFor(const ThreadQueue& queue) const
{
    const HostBinding bound = hosts.Installed();
    if (!bound || bound.queue != &queue)
        return nullptr;
    // Under a virtual clock the host is never used, so waits go through the condition variable,
    // where the clock can be advanced.
    if (dynamic_cast<VirtualClock*>(&CurrentClock()))
        return nullptr;
    return bound.source;
}

void MessageSystem::WakeAll()
{
    for (auto& [id, queue] : threads)
        Wake(*queue);
}

void MessageSystem::ReleaseSendersLocked(ThreadQueue& queue, HWND onlyWindow)
{
    // A null onlyWindow releases every pending send. Otherwise only sends to that window are
    // released, and the rest stay queued in order.
    for (auto it = queue.sent.begin(); it != queue.sent.end();) {
        SentMessage& sent = **it;
        if (onlyWindow == nullptr || sent.hwnd == onlyWindow) {
            sent.result = 0;
            sent.done = true;
            if (sent.sender)
                Wake(*sent.sender);
            it = queue.sent.erase(it);
        } else {
            ++it;
        }
    }
}

// The procedure is looked up under the system mutex and called without it. A window that is
// unknown, or owned by another queue, yields 0 without a call, for example a message dispatched
// after its window was forgotten.
LRESULT CallWindow(ThreadQueue& queue, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowProcedure* procedure = nullptr;
    {
        MessageSystem& system = System();
        std::lock_guard<std::mutex> guard(system.mutex);
        auto it = system.windows.find(hwnd);
        if (it == system.windows.end() || it->second.owner.get() != &queue)
            return 0;
        procedure = it->second.procedure;
    }
    // Only the owner destroys its windows, and it is this thread: the
    // procedure stays valid at least until it returns to us.
    return procedure->WindowProc(hwnd, message, wParam, lParam);
}

// Pops one send at a time and drops the lock while the procedure runs, so the procedure may send
// or post in turn. Sends that arrive meanwhile are handled by the same loop. The count returned
// covers only sends that completed normally.
int MessageSystem::HandleSentLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue)
{
    int handled = 0;
    while (!queue.sent.empty()) {
        // Shared ownership keeps the entry alive after it leaves the queue, because the sender
        // still reads result and done from it.
        std::shared_ptr<SentMessage> sent = queue.sent.front();
        queue.sent.pop_front();
        lock.unlock();
        LRESULT result = 0;
        try {
            result = CallWindow(queue, sent->hwnd, sent->message, sent->wParam, sent->lParam);
        } catch (...) {
            // The sender is released with 0; the failure belongs to the receiver.
            lock.lock();
            sent->done = true;
            if (sent->sender)
                Wake(*sent->sender);
            // Rethrown with the lock held again, so the caller's unique_lock owns the mutex as it
            // expects.
            throw;
        }
        lock.lock();
        sent->result = result;
        sent->done = true;
        if (sent->sender)
            Wake(*sent->sender);
        ++handled;
    }
    return handled;
}

// Returns kNever when the filter excludes WM_TIMER or no timer's window passes it. Due times are
// not compared with the clock here.
std::uint64_t MessageSystem::EarliestTimerLocked(const ThreadQueue& queue, const MessageFilter& filter) const
{
    if (!filter.AcceptsNumber(WM_TIMER))
        return kNever;
    std::uint64_t earliest = kNever;
    for (const TimerEntry& timer : queue.timers) {
        MSG probe;
        probe.hwnd = timer.hwnd;
        probe.message = WM_TIMER;
        if (filter.Accepts(probe))
            earliest = std::min(earliest, timer.due);
    }
    return earliest;
}

// Pending sends count whatever the filter, because they are handled before any filtered take. With
// timers false, timers are ignored entirely.
bool MessageSystem::HasWorkLocked(ThreadQueue& queue, const MessageFilter& filter, bool timers)
{
    if (!queue.sent.empty())
        return true;
    for (const MSG& msg : queue.posted)
        if (filter.Accepts(msg))
            return true;
    if (queue.quitPending && filter.AcceptsNumber(WM_QUIT))
        return true;
    if (timers) {
        std::uint64_t due = EarliestTimerLocked(queue, filter);
        if (due != kNever && due <= NowMs())
            return true;
    }
    return false;
}

// Takes, in order, the first posted message the filter accepts, then a pending quit, then the due
// timer with the earliest due time. With remove false the message is only copied out, and the
// queue and timer stay as they were.
bool MessageSystem::TakeLocked(ThreadQueue& queue, const MessageFilter& filter, bool remove, MSG* out)
{
    for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
        if (!filter.Accepts(*it))
            continue;
        *out = *it;
        if (remove)
            queue.posted.erase(it);
        return true;
    }
    // The quit is a flag rather than a queued message, so it comes only after every posted message
    // the filter accepts.
    if (queue.quitPending && filter.AcceptsNumber(WM_QUIT)) {
        *out = MSG{};
        out->message = WM_QUIT;
        out->wParam = static_cast<WPARAM>(queue.quitCode);
        out->time = static_cast<DWORD>(NowMs());
        if (remove)
            queue.quitPending = false;
        return true;
    }
    if (!filter.AcceptsNumber(WM_TIMER))
        return false;
    const std::uint64_t now = NowMs();
    TimerEntry* next = nullptr;
    for (TimerEntry& timer : queue.timers) {
        MSG probe;
        probe.hwnd = timer.hwnd;
        probe.message = WM_TIMER;
        if (timer.due > now || !filter.Accepts(probe))
            continue;
        // Equal due times fall back to creation order. For two timers due at 100 with orders 3 and
        // 5, the one with order 3 goes first.
        if (!next || timer.due < next->due || (timer.due == next->due && timer.order < next->order))
            next = &timer;
    }
    if (!next)
        return false;
    *out = MSG{};
    out->hwnd = next->hwnd;
    out->message = WM_TIMER;
    out->wParam = next->id;
    out->lParam = reinterpret_cast<LPARAM>(next->callback);
    out->time = static_cast<DWORD>(now);
    // One tick however many periods went by; the next is one period on.
    if (remove)
        next->due = NextDue(now, next->interval, false);
    return true;
}

// Without coalescing the result is now plus interval. With coalescing it snaps to a multiple of
// the interval. For interval 100 and now 1280, plain is 1380; a first setting takes 1400, and a
// tick also takes 1400 because 80 >= 20. For now 1234, plain is 1334 and a tick takes 1300 because
// 34 < 66. An interval of 0 skips the division.
std::uint64_t MessageSystem::NextDue(std::uint64_t now, std::uint64_t interval, bool first) const
{
    const std::uint64_t plain = now + interval;
    if (!coalesceTimers || interval == 0)
        return plain;
    const std::uint64_t below = plain / interval * interval;
    if (below == plain)
        return plain;
    // Never earlier than one interval after the timer was set; a tick taken
    // a little late keeps its period.
    if (first || plain - below >= interval - (plain - below))
        return below + interval;
    return below;
}

bool MessageSystem::AllIdleLocked() const
{
    // Unstarted queues are skipped, so with no started queue at all the result is true.
    for (const auto& [id, queue] : threads) {
        if (!queue->started)
            continue; // cannot act until someone starts it
        if (!queue->idle)
            return false;
    }
    return true;
}

// Each pass re-checks ready, the deadline and due timers, then marks the queue idle together with
// the moment it wants to wake. IdleGuard clears that mark on every return made with the lock held.
// The real-clock paths return after one sleep so the caller re-checks its own state. Only the
// virtual-clock path loops here.
void MessageSystem::WaitLocked(std::unique_lock<std::mutex>& lock, ThreadQueue& queue, const WaitSpec& spec,
                               const std::function<bool()>& ready)
{
    auto leaveIdle = [&] {
        queue.idle = false;
        queue.wakeAt = kNever;
    };
    struct IdleGuard {
        std::unique_lock<std::mutex>& lock;
        const decltype(leaveIdle)& leave;
        ~IdleGuard()
        {
            if (lock.owns_lock())
                leave();
        }
    } guard{lock, leaveIdle};
    // Clears the idle mark and releases the lock before the handler runs. IdleGuard then finds the
    // lock unowned and leaves the queue alone.
    auto stall = [&](const std::string& what) {
        leaveIdle();
        lock.unlock();
        ReportStall(what);
    };

    // The stall guard is measured in real time, even when the layer's clock is virtual.
    const auto realStart = std::chrono::steady_clock::now();
    for (;;) {
        if (ready())
            return;
        Clock& clock = CurrentClock();
        const std::uint64_t now = clock.MonotonicMs();
        if (spec.deadline != kNever && now >= spec.deadline)
            return;
        std::uint64_t wakeAt = spec.deadline;
        if (spec.timers) {
            std::uint64_t due = EarliestTimerLocked(queue, spec.timerFilter);
            if (due != kNever && due <= now)
                return;
            wakeAt = std::min(wakeAt, due);
        }
        queue.idle = true;
        queue.wakeAt = wakeAt;

        auto* virtualClock = dynamic_cast<VirtualClock*>(&clock);
        if (!virtualClock) {
            const std::uint64_t lookAgain = spec.lookAgainMs > 0 ? spec.lookAgainMs : kRealPoll.count();
            if (HostEventSource* source = spec.host ? HostFor(queue) : nullptr) {
                // The host waits instead of us; a Wake reaches it through Wake().
                const std::uint64_t timeout =
                    wakeAt == kNever ? lookAgain : std::min<std::uint64_t>(wakeAt - now, 60000);
                // Recorded so that Retrieve can tell the host has just had its turn.
                hostTurnMs = now;
                lock.unlock();
                try {
                    source->Wait(timeout);
                } catch (...) {
                    // The lock is taken again before rethrowing, so IdleGuard and the caller find
                    // it owned.
                    lock.lock();
                    throw;
                }
                lock.lock();
                return;
            }
            if (wakeAt == kNever) {
                queue.cv.wait_for(lock, std::chrono::milliseconds(lookAgain));
            } else {
                queue.cv.wait_for(lock, std::chrono::milliseconds(std::min<std::uint64_t>(wakeAt - now, 60000)));
            }
            return;
        }

        // The thread that finds everyone idle moves the clock to the earliest wakeAt of any
        // started thread, not moving it when that moment has already passed. It then wakes all
        // threads and re-checks ready.
        if (AllIdleLocked()) {
            std::uint64_t earliest = kNever;
            for (const auto& [id, other] : threads)
                if (other->started)
                    earliest = std::min(earliest, other->wakeAt);
            if (earliest != kNever) {
                if (earliest > now)
                    virtualClock->Advance(earliest - now);
                WakeAll();
                continue;
            }
            if (spec.reportsStall) {
                stall(std::string(spec.what) + ": nothing can come (every thread waits, no timer is due)");
            }
            // Let the waits that report stalls notice it.
            for (const auto& [id, other] : threads)
                if (other.get() != &queue)
                    other->cv.notify_all();
        }
        // Polls every 5 ms for a Wake, which clears idle, or for a change made outside the layer.
        // A stall-reporting wait that goes 30 s of real time without being woken then ends.
        const bool woken = queue.cv.wait_for(lock, kVirtualPoll, [&] { return !queue.idle; });
        if (woken)
            return;
        if (spec.reportsStall && std::chrono::steady_clock::now() - realStart > kVirtualGuard) {
            stall(std::string(spec.what) + ": no progress for 30 s of real time");
        }
    }
}

// An unknown handle is ignored. Otherwise the window leaves the registry, its senders get 0, and
// its posted messages and timers are dropped from the owner's queue, so nothing is later delivered
// to a handle that is gone.
void ForgetWindow(HWND hwnd)
{
    MessageSystem& system = System();
    std::lock_guard<std::mutex> guard(system.mutex);
    auto it = system.windows.find(hwnd);
    if (it == system.windows.end())
        return;
    std::shared_ptr<ThreadQueue> owner = it->second.owner;
    system.windows.erase(it);
    system.ReleaseSendersLocked(*owner, hwnd);
    auto& posted = owner->posted;
    posted.erase(std::remove_if(posted.begin(), posted.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                 posted.end());
    auto& timers = owner->timers;
    timers.erase(std::remove_if(timers.begin(), timers.end(), [&](const TimerEntry& t) { return t.hwnd == hwnd; }),
                 timers.end());
}

} // namespace win::detail

namespace win {

// The source is bound to the calling thread's queue, which is created if needed. Installing null
// clears the queue binding along with the source.
HostEventSource* InstallHostEventSource(HostEventSource* source)
{
    detail::MessageSystem& system = detail::System();
    std::shared_ptr<detail::ThreadQueue> queue = system.Current();
    return system.hosts.Install({source, source ? queue.get() : nullptr}).source;
}

// Swaps the handler under the same mutex that ReportStall reads it with, and returns the previous
// handler so a caller can put it back.
StallHandler SetStallHandler(StallHandler handler)
{
    std::lock_guard<std::mutex> guard(detail::stallHandlerMutex);
    StallHandler previous = std::move(detail::stallHandler);
    detail::stallHandler = std::move(handler);
    return previous;
}

} // namespace win
