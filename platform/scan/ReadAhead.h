// The first bytes of the files a search's caller will read, read ahead on
// helper threads: a slot a file, taken once, by a helper or by the caller
// that comes to it first; the caller waits only for a slot a helper is
// reading. A large folder's slots are added as it is listed, so that the
// reads run beside the listing; a helper waits for the slots not yet added.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

namespace scan::detail {

// What one read of a found file gave: the bytes read or -1, errno then,
// and the file's size as its open found it.
struct ReadResult {
    long got = -1;
    int error = 0;
    std::uint64_t size = 0;
};

// One open of `host` below `folder` (never blocking, only a regular file
// read), a seek to its end for the size, one read of up to `size` bytes,
// one close. A fifo or a folder answers EACCES.
ReadResult ReadHost(int folder, const char* host, void* buffer, std::size_t size);

// The most bytes a read ahead holds in all.
inline constexpr std::size_t kMostBytes = 64u << 20;

// The helpers to start, `busy` cores being taken by other work meanwhile.
unsigned Helpers(unsigned busy);

struct ReadAhead {
    enum : int { Free, Reading, Done };
    struct Slot {
        std::atomic<int> state{Free};
        ReadResult result;
    };
    static_assert(std::is_trivially_destructible_v<Slot>);
    // The slots, the bytes read and the names to open, in one mapping of
    // their own: given back to the allocator, a megabyte freed on a
    // helper's arena stayed there, resident, for the rest of the program.
    struct Block {
        void* at = nullptr;
        std::size_t length = 0;
        Block() = default;
        Block(const Block&) = delete;
        Block& operator=(const Block&) = delete;
        ~Block();
    };
    // Room for `count` slots of `size` bytes and `nameBytes` of their names
    // (each NUL included); false when there is none. The pages are made
    // present by the adding thread as it comes to them: first touches by
    // six helpers side by side wait for one another on the page table's
    // lock.
    bool Allocate(std::size_t count, std::size_t size, std::size_t nameBytes);
    // Adds the file named `host` (below the search's folder); its slot + 1,
    // or 0 when there is no room. Seen by the helpers once published.
    std::uint32_t Add(std::string_view host)
    {
        if (added == capacity || host.size() >= nameRoom - namesUsed) {
            full = true;
            return 0;
        }
        new (&slots[added]) Slot();
        bytes[added * size] = 0;
        nameAt[added] = static_cast<std::uint32_t>(namesUsed);
        std::memcpy(names + namesUsed, host.data(), host.size());
        names[namesUsed + host.size()] = '\0';
        namesUsed += host.size() + 1;
        return static_cast<std::uint32_t>(++added);
    }
    // Hands the slots added so far to the helpers; `last` when no more come.
    void Publish(bool last)
    {
        published.store(added | (last ? kLast : 0), std::memory_order_release);
        published.notify_all();
    }
    // Whether slot k is there to read; waits while it may still come.
    bool AwaitPublished(std::size_t k) const
    {
        for (std::uint64_t v = published.load(std::memory_order_acquire);;
             v = published.load(std::memory_order_acquire)) {
            if ((v & ~kLast) > k)
                return true;
            if ((v & kLast) != 0 || stop.load(std::memory_order_relaxed))
                return false;
            published.wait(v, std::memory_order_acquire);
        }
    }
    const char* NameOf(std::size_t k) const { return names + nameAt[k]; }
    // Slot k's state, result and bytes into the cache.
    void Prefetch(std::size_t k) const
    {
        __builtin_prefetch(&slots[k]);
        const std::uint8_t* from = bytes + k * size;
        const std::uint8_t* to = from + size;
        for (const std::uint8_t* line = from; line < to && line < from + 256; line += 64)
            __builtin_prefetch(line);
        __builtin_prefetch(to - 1);
    }
    // Stops the helpers, and frees those waiting for slots to come.
    void Stop();
    void JoinHelpers();

    // Starts a helper reading below `folder` (std::system_error when it cannot).
    void StartHelper(int folder);
    // Waits until slot k is read, reading it here when no one has taken it.
    void AwaitSlot(int folder, std::size_t k);

    static constexpr std::uint64_t kLast = std::uint64_t{1} << 63;
    std::size_t size = 0; // bytes read of each file
    std::size_t capacity = 0;
    std::size_t added = 0; // by the one thread that adds
    std::size_t nameRoom = 0;
    std::size_t namesUsed = 0;
    bool full = false; // a file found no room
    std::atomic<std::uint64_t> published{0}; // the slots added, and kLast
    // What whenRead is given, in the search's order: an entry and its slot.
    struct Reported {
        std::uint32_t entry;
        std::uint32_t slot;
    };
    std::vector<Reported> report;
    // Set once `report` is made: the helpers then read in its order.
    std::atomic<bool> ordered{false};
    std::atomic<std::size_t> nextReported{0};
    Block block;
    Slot* slots = nullptr;
    std::uint8_t* bytes = nullptr; // `size` a slot
    std::uint32_t* nameAt = nullptr; // a slot's name in `names`
    char* names = nullptr;
    std::atomic<std::size_t> nextSlot{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> helpers;
    std::u16string pattern; // the prepared search's, for its whenRead
};

} // namespace scan::detail
