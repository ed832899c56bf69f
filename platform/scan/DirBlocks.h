// A folder's entries as the kernel lists them (getdents64), a block at a
// time. A large folder's blocks are taken on a thread of its own, a few
// ahead, while the caller goes through those it has: the kernel's part of
// the listing and the caller's part run side by side instead of one after
// the other.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <dirent.h>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace scan::detail {

class DirBlocks {
public:
    // Folders this large (ext4 gives about 37 bytes a short name) are read
    // ahead.
    static constexpr off_t kAheadFrom = 64 * 1024;

    // Lists `fd` (which stays the caller's) from where it stands.
    DirBlocks(int fd, off_t folderSize);
    DirBlocks(const DirBlocks&) = delete;
    DirBlocks& operator=(const DirBlocks&) = delete;
    ~DirBlocks();
    // False when there was no memory for the blocks.
    bool ok() const { return blocks_ != nullptr; }
    bool ReadsAhead() const { return reader_.joinable(); }

    // The next block of entries, empty at the end of the folder or on an
    // error (as readdir ends); valid until the next call.
    std::string_view Next();

private:
    static constexpr std::size_t kBlocks = 4;
    static constexpr std::size_t kBlockBytes = 32 * 1024;
    // A block's state: the bytes the kernel gave, 0 at the end, -1 for an
    // error, or one of these.
    static constexpr long kFree = -2;
    static constexpr long kStopped = -3;
    struct Block {
        std::atomic<long> bytes{kFree};
    };

    void Release(std::size_t k);
    void ReadAhead();

    int fd_;
    char* blocks_ = nullptr;
    Block filled_[kBlocks];
    std::size_t next_ = 0;
    bool ended_ = false;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// Calls `each(name, type)` for every entry of a block getdents64 filled,
// never past the block's end; each name is followed by a NUL in the block
// (an entry without one is skipped).
template <typename Each>
void ForEachEntry(std::string_view block, Each&& each)
{
    constexpr std::size_t kName = offsetof(struct dirent64, d_name);
    std::size_t at = 0;
    while (at + kName < block.size()) {
        unsigned short length = 0;
        std::memcpy(&length, block.data() + at + offsetof(struct dirent64, d_reclen), sizeof length);
        if (length <= kName || length > block.size() - at)
            return;
        const unsigned char type = static_cast<unsigned char>(block[at + offsetof(struct dirent64, d_type)]);
        const char* name = block.data() + at + kName;
        if (const std::size_t n = strnlen(name, length - kName); n < length - kName)
            each(std::string_view(name, n), type);
        at += length;
    }
}

} // namespace scan::detail
