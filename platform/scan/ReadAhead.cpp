#include "platform/scan/ReadAhead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/win/HostFileIo.h"

namespace scan::detail {

ReadResult ReadHost(int folder, const char* host, void* buffer, std::size_t size)
{
    ReadResult r;
    // Never blocks on a fifo or a device put there meanwhile: only a
    // regular file is read.
    const int fd = openat(folder, host, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        r.error = errno;
        return r;
    }
    // The size from the same open; a fifo cannot seek, a folder cannot be read.
    const off_t end = lseek(fd, 0, SEEK_END);
    if (end < 0) {
        close(fd);
        r.error = EACCES;
        return r;
    }
    r.size = static_cast<std::uint64_t>(end);
    const std::size_t want = std::min<std::uint64_t>(size, r.size);
    r.got = win::ReadFileAt(fd, 0, buffer, want);
    if (r.got < 0)
        r.error = errno == EISDIR ? EACCES : errno;
    close(fd);
    return r;
}

// More gained nothing on eight cores, where the program's own start and its
// other threads keep a core or two busy meanwhile. Beside a listing, which
// takes two threads, fewer: those the reads would take from the caller.
unsigned Helpers(unsigned busy)
{
    constexpr unsigned kMostHelpers = 6;
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores > busy ? cores - busy : 1u, 1u, kMostHelpers);
}

ReadAhead::Block::~Block()
{
    if (at != nullptr)
        munmap(at, length);
}

bool ReadAhead::Allocate(std::size_t count, std::size_t size, std::size_t nameBytes)
{
    const auto line = [](std::size_t n) { return (n + 63) / 64 * 64; };
    const std::size_t slotBytes = line(count * sizeof(Slot));
    const std::size_t readBytes = line(count * size);
    const std::size_t nameAtBytes = line(count * sizeof(std::uint32_t));
    block.length = slotBytes + readBytes + nameAtBytes + nameBytes;
    void* at = mmap(nullptr, block.length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return false;
    block.at = at;
    auto* base = static_cast<std::uint8_t*>(at);
    slots = reinterpret_cast<Slot*>(base);
    bytes = base + slotBytes;
    nameAt = reinterpret_cast<std::uint32_t*>(bytes + readBytes);
    names = reinterpret_cast<char*>(base + slotBytes + readBytes + nameAtBytes);
    capacity = count;
    nameRoom = nameBytes;
    this->size = size;
    return true;
}

void ReadAhead::Stop()
{
    stop.store(true, std::memory_order_relaxed);
    published.fetch_or(kLast, std::memory_order_release);
    published.notify_all();
    JoinHelpers();
}

void ReadAhead::JoinHelpers()
{
    for (std::thread& t : helpers)
        if (t.joinable())
            t.join();
}

namespace {

// Takes the slot for this thread if no one has; false when another has.
bool TakeSlot(ReadAhead::Slot& slot)
{
    int expected = ReadAhead::Free;
    return slot.state.compare_exchange_strong(expected, ReadAhead::Reading, std::memory_order_acquire);
}

void ReadSlot(int folder, ReadAhead& a, std::size_t k)
{
    ReadAhead::Slot& slot = a.slots[k];
    slot.result = ReadHost(folder, a.NameOf(k), a.bytes + k * a.size, a.size);
    slot.state.store(ReadAhead::Done, std::memory_order_release);
    slot.state.notify_all();
}

void ReadAheadHelper(int folder, ReadAhead* a)
{
    // A table of descriptors of its own: every open and close takes the
    // table's lock, which threads sharing one table wait for in turn. It
    // keeps the search's folder alone: a copy of any other descriptor would
    // keep that file open (a lock taken with flock held, a pipe's end)
    // after the program closes it. (ThreadSanitizer knows one table a
    // process, and would take the same numbers in two tables for races:
    // under it the helpers share the table.)
#ifndef __SANITIZE_THREAD__
    const auto kept = static_cast<unsigned>(folder);
    if (folder >= 0 && close_range(kept + 1, ~0u, CLOSE_RANGE_UNSHARE) == 0 && kept > 0)
        close_range(0, kept - 1, 0);
#endif
    // A few slots at a time: one counter taken for each file is a line
    // every helper keeps pulling from the others.
    constexpr std::size_t kSlotsATurn = 16;
    while (!a->stop.load(std::memory_order_relaxed)) {
        // Once the search is sorted, the files its caller reads next: a
        // file it comes to unread, the caller reads itself, one at a time.
        if (a->ordered.load(std::memory_order_acquire)) {
            const std::size_t from = a->nextReported.fetch_add(kSlotsATurn, std::memory_order_relaxed);
            if (from < a->report.size()) {
                for (std::size_t k = from; k < std::min(from + kSlotsATurn, a->report.size()); ++k)
                    if (const std::size_t slot = a->report[k].slot; TakeSlot(a->slots[slot]))
                        ReadSlot(folder, *a, slot);
                continue;
            }
        }
        const std::size_t first = a->nextSlot.fetch_add(kSlotsATurn, std::memory_order_relaxed);
        for (std::size_t k = first; k < first + kSlotsATurn; ++k) {
            if (!a->AwaitPublished(k))
                return;
            if (TakeSlot(a->slots[k]))
                ReadSlot(folder, *a, k);
        }
    }
}

} // namespace

void ReadAhead::StartHelper(int folder) { helpers.emplace_back(ReadAheadHelper, folder, this); }

void ReadAhead::AwaitSlot(int folder, std::size_t k)
{
    Slot& slot = slots[k];
    if (TakeSlot(slot))
        ReadSlot(folder, *this, k);
    for (int state = slot.state.load(std::memory_order_acquire); state != Done;
         state = slot.state.load(std::memory_order_acquire))
        slot.state.wait(state, std::memory_order_acquire);
}

} // namespace scan::detail
