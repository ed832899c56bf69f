/*
 * Hands out a folder's getdents64 blocks from one anonymous mapping of kBlocks buffers used as a
 * ring. Without a reader thread, Next fills each buffer itself. With one, ReadAhead fills the
 * buffers in the same ring order, and each Block's atomic count passes its buffer back and forth:
 * kFree lets the reader fill it, and any other value is what Next hands out.
 */
#include "platform/scan/DirBlocks.h"

#include <sys/mman.h>
#include <system_error>

namespace scan::detail {

DirBlocks::DirBlocks(int fd, off_t folderSize) : fd_(fd)
{
    void* at = mmap(nullptr, kBlocks * kBlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return;
    blocks_ = static_cast<char*>(at);
    // A small folder keeps the buffers but is read on the caller's thread.
    if (folderSize < kAheadFrom)
        return;
    try {
        reader_ = std::thread([this] { ReadAhead(); });
    } catch (const std::system_error&) {
        // Read as they are asked for.
    }
}

DirBlocks::~DirBlocks()
{
    if (reader_.joinable()) {
        // Set before the blocks change, so a reader woken by kStopped sees it and returns instead
        // of filling again.
        stop_.store(true, std::memory_order_relaxed);
        for (Block& b : filled_) {
            b.bytes.store(kStopped, std::memory_order_release);
            b.bytes.notify_all();
        }
        reader_.join();
    }
    if (blocks_ != nullptr)
        munmap(blocks_, kBlocks * kBlockBytes);
}

std::string_view DirBlocks::Next()
{
    if (blocks_ == nullptr || ended_)
        return {};
    const std::size_t k = next_++ % kBlocks;
    // Frees the block the previous call returned: the third call (next_ becomes 3) takes block 2
    // and frees block 1.
    if (next_ > 1)
        Release((next_ - 2) % kBlocks);
    long got = 0;
    if (reader_.joinable()) {
        Block& b = filled_[k];
        for (long v = b.bytes.load(std::memory_order_acquire); v == kFree; v = b.bytes.load(std::memory_order_acquire))
            b.bytes.wait(v, std::memory_order_acquire);
        got = b.bytes.load(std::memory_order_acquire);
    } else {
        got = getdents64(fd_, blocks_ + k * kBlockBytes, kBlockBytes);
    }
    if (got <= 0) {
        // Keeps later calls from waiting on a block the reader, which has stopped, never fills.
        ended_ = true;
        return {};
    }
    return std::string_view(blocks_ + k * kBlockBytes, static_cast<std::size_t>(got));
}

void DirBlocks::Release(std::size_t k)
{
    if (!reader_.joinable())
        return;
    filled_[k].bytes.store(kFree, std::memory_order_release);
    filled_[k].bytes.notify_all();
}

void DirBlocks::ReadAhead()
{
    for (std::size_t n = 0;; ++n) {
        Block& b = filled_[n % kBlocks];
        // Waits for the caller to be done with the block.
        for (long v = b.bytes.load(std::memory_order_acquire); v != kFree;
             v = b.bytes.load(std::memory_order_acquire)) {
            if (stop_.load(std::memory_order_relaxed))
                return;
            b.bytes.wait(v, std::memory_order_acquire);
        }
        if (stop_.load(std::memory_order_relaxed))
            return;
        const long got = getdents64(fd_, blocks_ + (n % kBlocks) * kBlockBytes, kBlockBytes);
        b.bytes.store(got < 0 ? -1 : got, std::memory_order_release);
        b.bytes.notify_all();
        // The end (0) and an error (-1) both end the reader.
        if (got <= 0)
            return;
    }
}

} // namespace scan::detail
