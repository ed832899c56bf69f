#include "platform/win/FileRegistryStore.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/win/HostFileIo.h"
#include "platform/win/RegistryText.h"

namespace win {

namespace {

const char* HiveName(RegistryHive hive) { return hive == RegistryHive::Machine ? "machine" : "user"; }

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string part;
    std::size_t at = 0;
    while (at != std::string::npos) {
        at = folder.find('/', at + 1);
        part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && SameTime(a.st_mtim, b.st_mtim) &&
        SameTime(a.st_ctim, b.st_ctim);
}

// Holds an exclusive flock on the hive's lock file while it lives.
class HiveLock {
public:
    explicit HiveLock(const std::string& path)
    {
        fd_ = OpenRegularFile(path, O_RDWR | O_CREAT, 0644);
        if (fd_ < 0)
            return;
        while (flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                close(fd_);
                fd_ = -1;
                return;
            }
        }
    }
    ~HiveLock()
    {
        if (fd_ >= 0)
            close(fd_); // closing releases the lock
    }
    HiveLock(const HiveLock&) = delete;
    HiveLock& operator=(const HiveLock&) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A damaged file is moved only where the user could replace it: a file
// whose write bit is cleared (no rights) stays as it is.
bool MayMoveAside(const std::string& folder, const std::string& path)
{
    struct stat st;
    if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || (st.st_mode & S_IWUSR) == 0)
        return false;
    return stat(path.c_str(), &st) == 0 && (!S_ISREG(st.st_mode) || (st.st_mode & S_IWUSR) != 0);
}

// Renames path to "<path>.damaged-<UTC time>", numbered "-2", "-3"... when
// that name is taken; never over an existing file. Called under the hive's
// lock, under which alone these names are made.
bool MoveAside(const std::string& path, std::string& aside)
{
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    char stamp[32] = "";
    if (gmtime_r(&now, &utc) == nullptr || std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc) == 0)
        return false;
    const std::string base = path + ".damaged-" + stamp;
    for (int n = 1; n <= 1000; ++n) {
        aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the exclusive rename.
        struct stat st;
        if (lstat(aside.c_str(), &st) == 0)
            continue;
        return errno == ENOENT && rename(path.c_str(), aside.c_str()) == 0;
    }
    return false;
}

} // namespace

// Holds the store's lock; what the store has to report goes to the reporter
// once the lock is released, so a reporter may take its own locks.
class FileRegistryStore::Guard {
public:
    explicit Guard(FileRegistryStore& store) : store_(store), lock_(store.mutex_) {}
    ~Guard()
    {
        std::vector<std::string> reports;
        reports.swap(store_.reports_);
        lock_.unlock();
        for (const std::string& text : reports)
            ReportRegistry(text);
    }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

private:
    FileRegistryStore& store_;
    std::unique_lock<std::mutex> lock_;
};

FileRegistryStore::FileRegistryStore(std::string folder) : folder_(std::move(folder))
{
    while (folder_.size() > 1 && folder_.back() == '/')
        folder_.pop_back();
}

FileRegistryStore::~FileRegistryStore()
{
    // Nothing is reported from here: the default store goes at the process's
    // exit, when the reporter may be gone.
    std::lock_guard<std::mutex> guard(mutex_);
    FlushLocked(RegistryHive::Machine);
    FlushLocked(RegistryHive::User);
    for (Cache& cache : caches_)
        cache.Release();
}

void FileRegistryStore::Cache::Release()
{
    if (held >= 0)
        close(held);
    held = -1;
}

void FileRegistryStore::Cache::ReleaseAside()
{
    // A file another has been renamed over is freed at its last close,
    // which may wait for the disk: the user interface thread reads the
    // hives while it starts.
    struct stat st;
    if (held >= 0 && fstat(held, &st) == 0 && st.st_nlink == 0) {
        host::CloseAside(held);
        held = -1;
    }
    Release();
}

std::string FileRegistryStore::HivePath(RegistryHive hive) const { return folder_ + "/" + HiveName(hive) + ".hive"; }

std::string FileRegistryStore::LockPath(RegistryHive hive) const { return folder_ + "/" + HiveName(hive) + ".lock"; }

void FileRegistryStore::NoteBatchFailure(const char* what, RegistryHive hive)
{
    if (batches_ > 0 && batchFailure_.empty())
        batchFailure_ = std::string("Failed to ") + what + " the registry file '" + HivePath(hive) + "'";
}

std::string FileRegistryStore::DefaultFolder()
{
    const char* env = std::getenv("VELMORASTINE_REGISTRY");
    if (env != nullptr && *env != '\0')
        return env;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/')
        return std::string(data) + "/velmorastine/registry";
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/')
        return std::string(home) + "/.local/share/velmorastine/registry";
    return "/tmp/velmorastine-registry";
}

FileRegistryStore::Found FileRegistryStore::ReadHive(RegistryHive hive, std::string& bytes, RegistryKey& root,
                                                     bool& same)
{
    Cache& cache = CacheOf(hive);
    const std::string path = HivePath(hive);
    bytes.clear();
    root = RegistryKey{};
    same = false;
    const int fd = OpenRegularFile(path, O_RDONLY);
    const int error = errno;
    cache.ReleaseAside();
    if (fd < 0) {
        if (error == ENOENT)
            return Found::Hive; // a hive never written is empty
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return Found::Damaged; // a folder, a FIFO... in the file's place
        return Found::Unreadable;
    }
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return Found::Unreadable;
    }
    if (st.st_size > kMaxHiveBytes) {
        close(fd); // judged by its size: never read
        return Found::Damaged;
    }
    bytes.assign(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return Found::Unreadable;
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    if (done == static_cast<std::size_t>(st.st_size)) {
        cache.held = fd;
        cache.heldStat = st;
    } else {
        close(fd); // it changed while read: read again next time
    }
    // Identical bytes need no parse. (A file not held open cannot tell by
    // its identity and times: inodes are reused and times are coarse.)
    if (cache.valid && cache.bytes == bytes) {
        same = true;
        return Found::Hive;
    }
    if (!bytes.empty() && !ParseRegistryHive(bytes, root)) {
        cache.Release();
        return Found::Damaged;
    }
    return Found::Hive;
}

FileRegistryStore::Found FileRegistryStore::SetAside(RegistryHive hive, bool locked, std::string& bytes,
                                                     RegistryKey& root, bool& same)
{
    const std::string path = HivePath(hive);
    if (!MayMoveAside(folder_, path))
        return Found::Unreadable;
    std::optional<HiveLock> lock;
    if (!locked) {
        lock.emplace(LockPath(hive));
        if (!lock->Held())
            return Found::Unreadable;
    }
    // Judged again under the lock: another process may have set it aside or
    // renamed a new hive over it meanwhile.
    const Found again = ReadHive(hive, bytes, root, same);
    if (again != Found::Damaged)
        return again;
    std::string aside;
    if (!MoveAside(path, aside))
        return Found::Unreadable;
    reports_.push_back("Registry file " + path + " was damaged: set aside as " + aside + ", the hive starts empty");
    bytes.clear();
    root = RegistryKey{};
    same = false;
    return Found::Hive;
}

bool FileRegistryStore::Refresh(RegistryHive hive, bool locked)
{
    Cache& cache = CacheOf(hive);
    // The file read last is held open, so its inode cannot be reused: while
    // the path still names it, unchanged in size and times, it holds what
    // was read (a writer always renames a new file over it).
    struct stat now;
    if (cache.valid && cache.held >= 0 && stat(HivePath(hive).c_str(), &now) == 0 && SameFile(now, cache.heldStat))
        return true;
    std::string bytes;
    RegistryKey root;
    bool same = false;
    Found found = ReadHive(hive, bytes, root, same);
    if (found == Found::Damaged)
        found = SetAside(hive, locked, bytes, root, same);
    if (found != Found::Hive) {
        cache.Release();
        cache.valid = false; // never overwrite what we cannot read
        NoteBatchFailure("read", hive);
        return false;
    }
    if (same)
        return true;
    // Another process changed the file: our changes not yet written are made
    // again on its contents. One that no longer applies (its key was
    // deleted there) is dropped, as a write to a deleted key fails.
    std::vector<RegistryEdit> kept;
    for (RegistryEdit& edit : cache.pending)
        if (ApplyRegistryEdit(root, edit) == EditResult::Done)
            kept.push_back(std::move(edit));
    cache.pending = std::move(kept);
    cache.valid = true;
    cache.bytes = std::move(bytes);
    cache.root = std::move(root);
    return true;
}

bool FileRegistryStore::Read(RegistryHive hive, RegistryKey& out)
{
    Guard guard(*this);
    if (!Refresh(hive)) {
        out = RegistryKey{};
        return false;
    }
    out = CacheOf(hive).root;
    return true;
}

bool FileRegistryStore::ReadKey(RegistryHive hive, const RegistryPath& path, RegistryKey& out, bool& exists)
{
    Guard guard(*this);
    exists = false;
    out = RegistryKey{};
    if (!Refresh(hive))
        return false;
    if (const RegistryKey* key = CacheOf(hive).root.Find(path)) {
        exists = true;
        out = ShallowCopy(*key);
    }
    return true;
}

bool FileRegistryStore::CanWrite(RegistryHive hive)
{
    Guard guard(*this);
    return CanWriteLocked(hive);
}

bool FileRegistryStore::CanWriteLocked(RegistryHive hive)
{
    const std::string path = HivePath(hive);
    struct stat st;
    // A folder or another thing in the file's place is damage, not a
    // refusal: it is set aside first.
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        Refresh(hive);
    if (stat(path.c_str(), &st) == 0)
        return S_ISREG(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
    if (stat(folder_.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) && (st.st_mode & S_IWUSR) != 0;
    return true; // the folder is made at the first write
}

EditResult FileRegistryStore::Apply(RegistryHive hive, const RegistryEdit& edit)
{
    Guard guard(*this);
    Cache& cache = CacheOf(hive);
    // In a batch the hive is asked once whether it can be written, and the
    // edits go on what was read: the write at the batch's end reads the
    // file afresh under its lock and makes them again on it.
    if (batches_ == 0) {
        if (!CanWriteLocked(hive))
            return EditResult::Refused;
    } else {
        if (cache.batchWritable < 0)
            cache.batchWritable = CanWriteLocked(hive) ? 1 : 0;
        if (cache.batchWritable == 0)
            return EditResult::Refused;
    }
    if ((batches_ == 0 || !cache.valid) && !Refresh(hive))
        return EditResult::Refused; // never overwrite what we cannot read
    EditResult result = ApplyRegistryEdit(cache.root, edit);
    if (result == EditResult::Done)
        cache.pending.push_back(edit);
    return result;
}

bool FileRegistryStore::Flush(RegistryHive hive)
{
    Guard guard(*this);
    if (batches_ > 0 || FlushLocked(hive))
        return true;
    reports_.push_back("Registry file " + HivePath(hive) + ": changes could not be written and are lost");
    return false;
}

void FileRegistryStore::BeginBatch()
{
    Guard guard(*this);
    if (batches_++ == 0) {
        batchFailure_.clear();
        for (Cache& cache : caches_)
            cache.batchWritable = -1;
    }
}

bool FileRegistryStore::EndBatch(std::string& failure)
{
    Guard guard(*this);
    failure.clear();
    if (batches_ == 0 || --batches_ > 0)
        return true;
    // Counted as in the batch still: a failure of these writes is its own.
    ++batches_;
    for (const RegistryHive hive : {RegistryHive::Machine, RegistryHive::User})
        if (!FlushLocked(hive))
            NoteBatchFailure("write", hive);
    --batches_;
    failure = std::move(batchFailure_);
    batchFailure_.clear();
    return failure.empty();
}

bool FileRegistryStore::FlushLocked(RegistryHive hive)
{
    Cache& cache = CacheOf(hive);
    if (cache.pending.empty())
        return true;
    // Whatever happens below, these changes are written now or never.
    auto giveUp = [&cache] {
        cache.pending.clear();
        cache.valid = false;
        return false;
    };
    if (!CanWriteLocked(hive) || !MakeFolders(folder_))
        return giveUp();
    HiveLock lock(LockPath(hive));
    if (!lock.Held())
        return giveUp();
    if (!Refresh(hive, true))
        return giveUp(); // never overwrite what we cannot read
    const std::string path = HivePath(hive);
    if (!cache.swept) {
        RemoveStaleTemporaries(folder_, std::string(HiveName(hive)) + ".hive");
        cache.swept = true;
    }
    if (cache.pending.empty())
        return true; // nothing of ours still applies
    std::string bytes = FormatRegistryHive(cache.root);
    if (cache.held >= 0 && bytes == cache.bytes) {
        // Edits that leave the file as it stands (the same values set again
        // at each start) write nothing.
        cache.pending.clear();
        return true;
    }
    // Never a file this store would not read back.
    if (bytes.size() > static_cast<std::size_t>(kMaxHiveBytes))
        return giveUp();
    // The folder is not flushed: a power loss may then keep the old file,
    // never a part of either, as the system's own registry may lose its
    // last changes.
    if (!ReplaceFileDurably(path, bytes, 0644, -1, host::FolderSync::No))
        return giveUp();
    cache.bytes = std::move(bytes);
    cache.pending.clear();
    return true;
}

} // namespace win
