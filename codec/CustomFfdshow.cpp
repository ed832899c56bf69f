/*
 * Writes each audio default as an integer under the current user's key, creating the key if it is
 * missing; a registry exception is logged and not passed on.
 */
#include "app/Log.h"
#include "codec/CodecSupport.h"
#include "codec/FfdshowInstall.h"
#include "codec/FfdshowSettings.h"

using namespace win;
using rtl::UnicodeString;

void CustomFfdshow(TRegistry* registry)
{
    try {
        registry->RootKey = HKEY_CURRENT_USER;
        if (registry->OpenKey(codec::kAudioDefaultsKey, true)) {
            for (const codec::Setting& s : codec::AudioDefaults())
                registry->WriteInteger(s.name, s.number);
        }
        registry->CloseKey();
    } catch (rtl::Exception& e) {
        LogException(u"CustomFfdshow", e);
    }
}
