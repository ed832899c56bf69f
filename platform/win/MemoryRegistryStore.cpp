/*
 * Keeps a machine hive and a user hive in memory behind one mutex and checks the fault switches
 * when the RegistryStore interface methods run. Read, ReadKey and Apply run the access hook first,
 * with the lock released, and then take the lock for the rest. Batches nest by a counter. A
 * failure met at any level is recorded once in batchFailure_, where the first one wins. Only the
 * outermost EndBatch reports it, first adding a write failure for a changed unwritable hive.
 */
#include "platform/win/MemoryRegistryStore.h"

namespace win {

namespace {

// Compares component by component with RegistryNamesEqual. An empty prefix matches every path, and
// a prefix longer than the path matches none.
bool StartsWith(const RegistryPath& path, const RegistryPath& prefix)
{
    if (prefix.size() > path.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (!RegistryNamesEqual(path[i], prefix[i]))
            return false;
    return true;
}

const char* HiveWord(RegistryHive hive) { return hive == RegistryHive::Machine ? "machine" : "user"; }

} // namespace

// The hook is copied under the lock and called without it, so the hook may call back into the
// store without deadlocking on the non-recursive mutex.
void MemoryRegistryStore::CallHook()
{
    std::function<void()> hook;
    {
        std::lock_guard<std::mutex> guard(mutex_);
        hook = hook_;
    }
    if (hook)
        hook();
}

// Outside a batch nothing is recorded. Inside one, only the first failure is kept, so a later
// unreadable hive does not replace an earlier message.
void MemoryRegistryStore::NoteUnreadable(RegistryHive hive)
{
    if (batches_ > 0 && batchFailure_.empty())
        batchFailure_ = std::string("Failed to read the ") + HiveWord(hive) + " hive";
}

bool MemoryRegistryStore::Read(RegistryHive hive, RegistryKey& out)
{
    CallHook();
    std::lock_guard<std::mutex> guard(mutex_);
    Hive& h = Get(hive);
    if (h.unreadable) {
        NoteUnreadable(hive);
        // On failure the caller gets an empty key, not whatever it passed in.
        out = RegistryKey{};
        return false;
    }
    out = h.root;
    return true;
}

bool MemoryRegistryStore::ReadKey(RegistryHive hive, const RegistryPath& path, RegistryKey& out, bool& exists)
{
    CallHook();
    std::lock_guard<std::mutex> guard(mutex_);
    Hive& h = Get(hive);
    // Both outputs are reset first, so a missing key returns true with exists false and an empty
    // key. Only an unreadable hive returns false.
    exists = false;
    out = RegistryKey{};
    if (h.unreadable) {
        NoteUnreadable(hive);
        return false;
    }
    if (const RegistryKey* key = h.root.Find(path)) {
        exists = true;
        out = ShallowCopy(*key);
    }
    return true;
}

// Runs no hook and checks only the refused keys; read-only and unreadable hives may still be
// opened.
bool MemoryRegistryStore::MayOpen(RegistryHive hive, const RegistryPath& path)
{
    std::lock_guard<std::mutex> guard(mutex_);
    for (const RegistryPath& refused : Get(hive).refusedKeys)
        if (StartsWith(path, refused))
            return false;
    return true;
}

EditResult MemoryRegistryStore::Apply(RegistryHive hive, const RegistryEdit& edit)
{
    CallHook();
    std::lock_guard<std::mutex> guard(mutex_);
    Hive& h = Get(hive);
    // An unreadable hive is noted even when it is also read-only, so a batch meeting it fails with
    // the read message.
    if (h.unreadable)
        NoteUnreadable(hive);
    // editsLeft_ of -1 never refuses. For example, after RefuseEditsAfter(2), two Done edits take
    // it from 2 to 1 to 0, and the third edit is refused.
    if (h.readOnly || h.unreadable || editsLeft_ == 0)
        return EditResult::Refused;
    for (const RegistryPath& refused : h.refusedKeys)
        if (StartsWith(edit.path, refused))
            return EditResult::Refused;
    if (edit.kind == RegistryEdit::Kind::SetValue)
        for (const std::u16string& name : h.refusedValues)
            if (RegistryNamesEqual(name, edit.value.name))
                return EditResult::Refused;
    EditResult result = ApplyRegistryEdit(h.root, edit);
    // Only edits that ApplyRegistryEdit reports as Done are counted and use up the remaining
    // allowance. Refused or otherwise failed edits change nothing.
    if (result == EditResult::Done) {
        if (batches_ > 0)
            h.changedInBatch = true;
        ++edits_;
        if (editsLeft_ > 0)
            --editsLeft_;
    }
    return result;
}

bool MemoryRegistryStore::CanWrite(RegistryHive hive)
{
    std::lock_guard<std::mutex> guard(mutex_);
    return !Get(hive).readOnly;
}

// Inside a batch the write is deferred, so Flush succeeds and the unwritable check moves to the
// outermost EndBatch.
bool MemoryRegistryStore::Flush(RegistryHive hive)
{
    std::lock_guard<std::mutex> guard(mutex_);
    return batches_ > 0 || !Get(hive).unwritable;
}

void MemoryRegistryStore::BeginBatch()
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Only the outermost BeginBatch clears the previous failure and the per-hive change marks.
    if (batches_++ == 0) {
        batchFailure_.clear();
        machine_.changedInBatch = user_.changedInBatch = false;
    }
}

bool MemoryRegistryStore::EndBatch(std::string& failure)
{
    std::lock_guard<std::mutex> guard(mutex_);
    failure.clear();
    // An EndBatch without a batch, or one that closes an inner level, reports success and leaves
    // the recorded failure for the outermost level.
    if (batches_ == 0 || --batches_ > 0)
        return true;
    // The machine hive is checked first, so if both hives fail to write, its message is the one
    // reported.
    for (const RegistryHive hive : {RegistryHive::Machine, RegistryHive::User}) {
        const Hive& h = Get(hive);
        if (batchFailure_.empty() && h.changedInBatch && h.unwritable)
            batchFailure_ = std::string("Failed to write the ") + HiveWord(hive) + " hive";
    }
    failure = std::move(batchFailure_);
    batchFailure_.clear();
    return failure.empty();
}

RegistryKey MemoryRegistryStore::Contents(RegistryHive hive)
{
    std::lock_guard<std::mutex> guard(mutex_);
    return Get(hive).root;
}

void MemoryRegistryStore::SetContents(RegistryHive hive, RegistryKey root)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).root = std::move(root);
}

void MemoryRegistryStore::SetReadOnly(RegistryHive hive, bool readOnly)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).readOnly = readOnly;
}

void MemoryRegistryStore::SetUnreadable(RegistryHive hive, bool unreadable)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).unreadable = unreadable;
}

void MemoryRegistryStore::SetUnwritable(RegistryHive hive, bool unwritable)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).unwritable = unwritable;
}

void MemoryRegistryStore::RefuseValue(RegistryHive hive, std::u16string name)
{
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).refusedValues.push_back(std::move(name));
}

void MemoryRegistryStore::RefuseKey(RegistryHive hive, std::u16string path)
{
    // The path is split before the lock is taken, so the split itself runs unlocked.
    RegistryPath parts;
    SplitRegistryPath(path, parts);
    std::lock_guard<std::mutex> guard(mutex_);
    Get(hive).refusedKeys.push_back(std::move(parts));
}

void MemoryRegistryStore::RefuseEditsAfter(long count)
{
    std::lock_guard<std::mutex> guard(mutex_);
    // Every negative count becomes -1, the value Apply treats as no limit.
    editsLeft_ = count < 0 ? -1 : count;
}

void MemoryRegistryStore::SetAccessHook(std::function<void()> hook)
{
    std::lock_guard<std::mutex> guard(mutex_);
    hook_ = std::move(hook);
}

long MemoryRegistryStore::EditCount()
{
    std::lock_guard<std::mutex> guard(mutex_);
    return edits_;
}

} // namespace win
