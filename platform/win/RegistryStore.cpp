/*
 * Supplies the base store's default behaviour and keeps two process-wide choices behind seams: the
 * store every TRegistry reads, which falls back to a file store built on first use, and the
 * reporter that carries a store's messages to the log. The default ReadKey reads the whole hive
 * and cuts the one key out of it. TRegistryBatch calls BeginBatch when it is made and EndBatch
 * once: End raises when the batch fails, and the destructor ends a batch that End never ended.
 */
#include "platform/win/RegistryStore.h"

#include <mutex>

#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/win/DebugOutput.h"
#include "platform/win/FileRegistryStore.h"

namespace win {

RegistryStore::~RegistryStore() = default;

bool RegistryStore::MayOpen(RegistryHive, const RegistryPath&) { return true; }

bool RegistryStore::Flush(RegistryHive) { return true; }

void RegistryStore::BeginBatch() {}

bool RegistryStore::EndBatch(std::string&) { return true; }

bool RegistryStore::ReadKey(RegistryHive hive, const RegistryPath& path, RegistryKey& out, bool& exists)
{
    // out and exists are reset before the read, so a failed read leaves an empty key and false.
    RegistryKey root;
    exists = false;
    out = RegistryKey{};
    if (!Read(hive, root))
        return false;
    if (const RegistryKey* key = root.Find(path)) {
        exists = true;
        // Only the subkeys' names are kept, as ReadKey promises, even though the whole hive was
        // read to find this key.
        out = ShallowCopy(*key);
    }
    return true;
}

namespace {

// Made at its first use.
std::shared_ptr<RegistryStore> DefaultStore()
{
    // A function-local static is built on the first call, only once even when threads race, and
    // lives for the rest of the process.
    static const std::shared_ptr<RegistryStore> store =
        std::make_shared<FileRegistryStore>(FileRegistryStore::DefaultFolder());
    return store;
}

using StoreSeam = host::Seam<std::shared_ptr<RegistryStore>, host::SeamReaders::AnyThread>;

StoreSeam& Stores()
{
    static StoreSeam stores(&DefaultStore);
    return stores;
}

} // namespace

std::shared_ptr<RegistryStore> CurrentRegistryStore() { return Stores().Current(); }

std::shared_ptr<RegistryStore> InstallRegistryStore(std::shared_ptr<RegistryStore> store)
{
    return Stores().Install(std::move(store));
}

TRegistryBatch::~TRegistryBatch()
{
    // A destructor must not throw, so a failed end is dropped here; only End reports it.
    if (!ended_) {
        std::string failure;
        store_->EndBatch(failure);
    }
}

void TRegistryBatch::End()
{
    if (ended_)
        return;
    // Marked before EndBatch runs, so that when End throws, the destructor does not end the batch
    // a second time.
    ended_ = true;
    std::string failure;
    if (!store_->EndBatch(failure))
        throw rtl::ERegistryException(rtl::UnicodeString(rtl::Utf8ToUtf16(failure)));
}

namespace {

RegistryReporter DefaultReporter()
{
    // A newline is added so each report stands on its own line in the debugger output.
    return [](const std::string& text) { OutputDebugStringA((text + "\n").c_str()); };
}

using ReporterSeam = host::Seam<RegistryReporter, host::SeamReaders::AnyThread>;

ReporterSeam& Reporters()
{
    static ReporterSeam reporters(&DefaultReporter);
    return reporters;
}

} // namespace

RegistryReporter InstallRegistryReporter(RegistryReporter reporter) { return Reporters().Install(std::move(reporter)); }

void ReportRegistry(const std::string& text)
{
    // A reporter must not raise, but one that does is contained here, so the store's caller never
    // sees it.
    try {
        Reporters().Current()(text);
    } catch (...) {
        // A report that cannot be made changes nothing of what the store did.
    }
}

// Administrator rights come down to whether the current store accepts writes to the machine hive.
BOOL IsUserAnAdmin() { return CurrentRegistryStore()->CanWrite(RegistryHive::Machine) ? 1 : 0; }

} // namespace win
