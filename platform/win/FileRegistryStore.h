// The registry store of the program: one text file per hive ("machine.hive",
// "user.hive", the format of RegistryText.h) in one folder. Changes are made
// in memory at once (every reader of this store sees them) and written when
// the key is closed or flushed (Flush; in a batch, when the batch ends): under an exclusive lock on
// "<hive>.lock" (flock) the file is read afresh, the changes not yet written
// are made again on what another process may have written meanwhile, and the
// result goes to a temporary file, flushed to disk and renamed over the old
// one. So the program and the registration tool can share the hives, a reader
// always sees a whole file, and a kill or a power loss keeps the old file or
// the new one. Temporary files left by processes killed mid-write are
// removed at the next write.
//
// A damaged hive file (one that does not parse, is larger than any this
// store writes, or a folder or another thing in the file's place) is set
// aside under the lock as "<hive>.hive.damaged-<UTC time>" (numbered when
// that name is taken; never overwritten), reported (RegistryStore.h), and
// the hive starts empty, so that a damaged file stops no later start. An
// empty file reads as an empty hive: it holds nothing to keep. A file
// larger than the cap is judged by its size, without being read. A file
// that cannot be read for another reason (no read permission, an I/O
// error), or a damaged one that may not be moved (its write bit cleared,
// see below), is left as it is and the hive refuses changes.
//
// A hive is writable while its file (or, before the first write, the folder)
// has the owner-write permission bit: clearing it is how to take away
// "administrator rights" (tests run as root, where access() would always say yes).
#pragma once

#include <sys/stat.h>

#include <mutex>
#include <string>
#include <vector>

#include "platform/win/RegistryStore.h"

namespace win {

class FileRegistryStore final : public RegistryStore {
public:
    // `folder`: a host path (UTF-8); created on the first write when missing.
    explicit FileRegistryStore(std::string folder);
    // Writes what is not written yet.
    ~FileRegistryStore() override;

    bool Read(RegistryHive hive, RegistryKey& out) override;
    bool ReadKey(RegistryHive hive, const RegistryPath& path, RegistryKey& out, bool& exists) override;
    EditResult Apply(RegistryHive hive, const RegistryEdit& edit) override;
    bool CanWrite(RegistryHive hive) override;
    bool Flush(RegistryHive hive) override;
    void BeginBatch() override;
    bool EndBatch(std::string& failure) override;

    const std::string& Folder() const { return folder_; }
    std::string HivePath(RegistryHive hive) const;

    // The folder of VELMORASTINE_REGISTRY, else the default below the user's data folder.
    static std::string DefaultFolder();

    // The largest hive file this store reads or writes.
    static constexpr off_t kMaxHiveBytes = 4 * 1024 * 1024;

private:
    class Guard;
    enum class Found { Hive, Damaged, Unreadable };
    struct Cache {
        bool valid = false;
        std::string bytes; // the file as last read or written
        RegistryKey root; // the file's contents with the pending edits made
        std::vector<RegistryEdit> pending; // made here, not yet written
        bool swept = false; // stale temporary files looked for
        int held = -1; // the file `bytes` was read from, kept open
        int batchWritable = -1; // in a batch: CanWrite as first asked (1, 0), -1 not yet
        struct stat heldStat {};
        void Release();
        // As Release, the close of a replaced file on a thread of its own.
        void ReleaseAside();
    };
    // Brings the hive's cache up to date with its file, setting a damaged
    // one aside; false when it cannot be read. `locked`: the caller holds
    // the hive's lock.
    bool Refresh(RegistryHive hive, bool locked = false);
    // Reads the file into `bytes` and, unless they are what the cache
    // holds (`same`), parses them into `root`.
    Found ReadHive(RegistryHive hive, std::string& bytes, RegistryKey& root, bool& same);
    // Under the hive's lock, judges the file again and sets it aside when
    // still damaged; what the file holds then (Hive: empty after the set-aside).
    Found SetAside(RegistryHive hive, bool locked, std::string& bytes, RegistryKey& root, bool& same);
    bool CanWriteLocked(RegistryHive hive);
    bool FlushLocked(RegistryHive hive);
    // Remembers the first failure of the open batch (`what`: "read", "write").
    void NoteBatchFailure(const char* what, RegistryHive hive);
    std::string LockPath(RegistryHive hive) const;
    Cache& CacheOf(RegistryHive hive) { return caches_[hive == RegistryHive::Machine ? 0 : 1]; }

    std::string folder_;
    std::mutex mutex_;
    Cache caches_[2];
    int batches_ = 0; // open batches: Flush waits for the last to end
    std::string batchFailure_; // the open batch's first failure
    std::vector<std::string> reports_; // handed to the reporter once the lock is released
};

} // namespace win
