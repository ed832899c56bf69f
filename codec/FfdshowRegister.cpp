// The check and installation of the decoder at start-up.
#include <memory>
#include <vector>

#include "app/Log.h"
#include "codec/CodecSupport.h"
#include "codec/FfdshowInstall.h"
#include "codec/FfdshowSettings.h"
#include "platform/win/Clock.h"
#include "platform/win/Com.h"
#include "platform/win/Files.h"
#include "platform/win/RegistryStore.h"

using namespace win;
using namespace codec::detail;
using rtl::UnicodeString;

// True only after the install path has written its settings table; the keep path sets it false, so
// at exit FFDShowUnRegister restores the computer's decoder instead of deleting the keys.
bool OwnFfdshowRegistered = false;

namespace {

constexpr const char16_t* kAudioKey = u"\\SOFTWARE\\GNU\\ffdshow_audio";
// Each poll waits up to 100 ms, so the install gives the filter about 7 seconds, plus lookup time,
// to appear.
constexpr int kInstallPolls = 70;

// Looks under whatever RootKey the registry object has at the moment, so the caller sets the root
// first.
bool BothKeysExist(TRegistry& reg) { return reg.KeyExists(kDecoderKey) && reg.KeyExists(kAudioKey); }

// A string marked decoderFolder takes the folder passed in rather than its table text.
void WriteSetting(TRegistry& reg, const codec::Setting& s, const UnicodeString& folder)
{
    switch (s.type) {
    case codec::SettingType::Dword:
        reg.WriteInteger(s.name, s.number);
        break;
    case codec::SettingType::String:
        reg.WriteString(s.name, s.decoderFolder ? folder : UnicodeString(s.text));
        break;
    case codec::SettingType::Binary: {
        // A binary setting is written as s.number zero bytes; for example, 4 writes four zero
        // bytes.
        std::vector<unsigned char> zeros(static_cast<std::size_t>(s.number), 0);
        reg.WriteBinaryData(s.name, zeros.data(), s.number);
        break;
    }
    }
}

// A key that cannot be opened or created is passed over silently.
void WriteSettingsTable(TRegistry& reg, const UnicodeString& folder)
{
    bool first = true;
    codec::SettingsHive hive = codec::SettingsHive::Machine;
    for (const codec::SettingsKey& key : codec::InstallationKeys()) {
        // The root is set for the first key and again only when the hive changes between
        // consecutive keys, so the table's order by hive decides how often it switches.
        if (first || key.hive != hive) {
            reg.RootKey = key.hive == codec::SettingsHive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
            hive = key.hive;
            first = false;
        }
        // The previous key is closed before the next one is opened or created, so no open key
        // carries over to the next path.
        reg.CloseKey();
        if (!reg.OpenKey(key.path, true))
            continue;
        for (const codec::Setting& s : key.values)
            WriteSetting(reg, s, folder);
    }
    reg.CloseKey();
}

// The keep path's writes fail as each of its steps does: logged, the
// decoder kept all the same.
void EndKeepBatch(TRegistryBatch& batch)
{
    try {
        batch.End();
    } catch (rtl::Exception& e) {
        LogException(u"FFDShowRegister", e);
    }
}

} // namespace

bool FFDShowRegister(bool skipCheck)
{
    LogDebug(u"-----------------FFDShowRegister START----------");
    std::unique_ptr<TRegistry> reg;
    try {
        // CoInitialize failure ends the check before any registry access; FFDShowUnRegister's
        // CoUninitialize pairs with this call.
        if (FAILED(CoInitialize(nullptr))) {
            LogError(u"FFDShowRegister Error。(CoInitialize failed)");
            return false;
        }
        reg = std::make_unique<TRegistry>();

        // With skipCheck the existing installation is not looked at, and the decoder is installed
        // without any check.
        if (!skipCheck) {
            LogDebug(u"ffdshow Checking... ...");
            int machineRevision = 0;
            bool machineInstallNeeded = true;
            reg->RootKey = HKEY_LOCAL_MACHINE;
            if (BothKeysExist(*reg)) {
                machineRevision = GetFfdshowRevision(reg.get());
                // A machine revision equal to kOwnRevision (2528) is treated as this program's own
                // copy left behind, so it is installed again rather than kept.
                if (machineRevision == kOwnRevision) {
                    LogError(u"Registry HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow --> Velmorastine "
                             u"Version(2528)ffdshow Existed");
                    machineInstallNeeded = true;
                } else {
                    LogDebug(u"Registry HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow --> Existed");
                    machineInstallNeeded = false;
                }
            } else {
                LogDebug(u"Registry HKEY_LOCAL_MACHINE\\SOFTWARE\\GNU\\ffdshow --> Not Existed ");
            }

            bool userInstallNeeded = true;
            reg->RootKey = HKEY_CURRENT_USER;
            if (BothKeysExist(*reg)) {
                LogDebug(u"Registry HKEY_CURRENT_USER\\SOFTWARE\\GNU\\ffdshow --> Existed");
                userInstallNeeded = false;
            } else {
                LogDebug(u"Registry HKEY_CURRENT_USER\\SOFTWARE\\GNU\\ffdshow --> Not Existed");
            }

            if (VideoDecoderRegistered()) {
                LogDebug(u"ffdshow Video Decoder --> Existed");
                // The computer's decoder is kept only when the filter is listed, both hives hold
                // both keys and the machine revision is not this program's; any other case falls
                // through to the install.
                if (!machineInstallNeeded && !userInstallNeeded) {
                    // The keep path's writes are batched, and EndKeepBatch only logs a failing
                    // End, so the keep path still returns true.
                    TRegistryBatch batch;
                    UpdateFfdshowRegistry(reg.get());
                    CustomFfdshow(reg.get());
                    OwnFfdshowRegistered = false;
                    LogDebug(UnicodeString(u"ffdshow Existed (Ver:") + UnicodeString(machineRevision) +
                             u"), FFDShowRegister do nothing");
                    // This registers the program's own copy and points the machine's pth at its
                    // folder, saving the old one for the restore at exit.
                    ChangePcFfdshowSet(reg.get());
                    LogDebug(u"ffdshow Check End.");
                    reg->CloseKey();
                    EndKeepBatch(batch);
                    return true;
                }
            } else {
                LogDebug(u"ffdshow Video Decoder --> Not Existed");
            }
            LogDebug(u"ffdshow Check End.");
        }

        LogDebug(u"ffdshow installing start... ...");
        UnicodeString folder = DecoderFolder();
        // A missing folder or ffdshow.ax returns false before anything is registered or written.
        if (!DirectoryExists(folder)) {
            LogMessage(UnicodeString(u"Folder(") + folder + u") is not existing.", 2);
            return false;
        }
        if (!FileExists(folder + u"\\ffdshow.ax")) {
            LogMessage(UnicodeString(u"File(") + folder + u"\\ffdshow.ax) is not existing.", 2);
            return false;
        }
        // A ShellExecute result above 32 means the tool started; a failure is only logged, and the
        // poll below decides the outcome.
        if (RegisterFfdshowAx(folder) > 32)
            LogDebug(u"1) ShellExecute('regsvr32 ffdshow.ax') --> Executed");
        else
            LogError(u"2) ShellExecute('regsvr32 ffdshow.ax') --> Failured");

        {
            // The table lands in one write a hive. A change the store could
            // not write, or a hive it could not read (its keys then could not
            // be opened), raises here as a refused write does.
            TRegistryBatch batch;
            WriteSettingsTable(*reg, folder);
            CustomFfdshow(reg.get());
            reg.reset();
            // An exception from End propagates to the catch below, which skips setting
            // OwnFfdshowRegistered and returns false.
            batch.End();
        }
        LogDebug(u"2) Windows Registry --> Executed");
        OwnFfdshowRegistered = true;

        // Each wait ends early once the filter is listed; VideoDecoderRegistered then confirms it
        // through the full lookup.
        for (int check = 0; check < kInstallPolls; ++check) {
            WaitForVideoDecoder(true, 100);
            if (VideoDecoderRegistered()) {
                LogDebug(u"3) ffdshow Video Decoder Filter Install --> Executed");
                LogDebug(u"-----------------FFDShowRegister END----------");
                return true;
            }
        }
        // The settings stay written and OwnFfdshowRegistered stays true, so the removal at exit
        // still runs.
        LogError(u"ffdshow Video Decoder Install Failured（AddFilterFromFriendlyName）");
        LogDebug(u"-----------------FFDShowRegister END----------");
        return false;
    } catch (rtl::Exception& e) {
        // Any exception returns false; the unique_ptr frees the registry object as the stack
        // unwinds.
        LogException(u"FFDShowRegister", e);
        return false;
    } catch (...) {
        LogError(u"FFDShowRegister ERROR!");
        return false;
    }
}
