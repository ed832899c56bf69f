// Finding a registered filter by its friendly name in the legacy filter
// category, and adding it to a graph.
#include "playback/VideoView.h"

#include "app/Common.h"
#include "app/Globals.h"
#include "app/Log.h"
#include "platform/media/ClassFactory.h"
#include "platform/media/DevEnum.h"
#include "platform/media/FilterInterfaces.h"

namespace {

// The entry's "FriendlyName", or false when its property bag or name cannot be read.
bool ReadFriendlyName(media::IMoniker* moniker, rtl::UnicodeString& name)
{
    // Binding the moniker to storage gives the property bag that the registered filter's details
    // are read from. If that fails, this entry is skipped and the search goes on.
    media::ComPtr<media::IPropertyBag> bag;
    if (media::FAILED(moniker->BindToStorage(nullptr, nullptr, media::IID_IPropertyBag, bag.PutVoid())))
        return false;
    media::VARIANT value;
    media::VariantInit(&value);
    // Only a string value counts as a name; any other variant type is treated like a missing name.
    // VariantClear below frees the value in either case.
    bool ok = media::SUCCEEDED(bag->Read(u"FriendlyName", &value, nullptr)) && value.vt == media::VT_BSTR;
    if (ok)
        name = rtl::UnicodeString(value.bstrVal);
    media::VariantClear(&value);
    return ok;
}

} // namespace

// Walks the legacy filter category and stops at the first entry whose friendly name equals
// friendlyName exactly. With a null graph it only reports that such a filter is registered.
// Otherwise the result is whether AddFilter succeeded.
bool TPlayControl::AddFilterFromFriendlyName(media::IGraphBuilder* graph, media::IBaseFilter** filter,
                                             const rtl::UnicodeString& friendlyName)
{
    try {
        if (!IsDriveReady(ProgramDrive))
            return false;
        media::ComPtr<media::ICreateDevEnum> devices;
        if (media::FAILED(media::CoCreateInstance(media::CLSID_SystemDeviceEnum, nullptr, media::CLSCTX_INPROC_SERVER,
                                                  media::IID_ICreateDevEnum, devices.PutVoid())))
            return false;
        media::ComPtr<media::IEnumMoniker> entries;
        // S_FALSE here means an empty category, so only S_OK starts the walk. An empty category
        // and a walk that finds no match both reach the log line below.
        if (devices->CreateClassEnumerator(media::CLSID_LegacyAmFilterCategory, entries.Put(), 0) == media::S_OK) {
            media::ComPtr<media::IMoniker> moniker;
            while (entries->Next(1, moniker.Put(), nullptr) == media::S_OK) {
                rtl::UnicodeString name;
                if (!ReadFriendlyName(moniker.Get(), name) || name != friendlyName)
                    continue;
                if (graph == nullptr)
                    return true;
                // Bound into a holder first: a null out-pointer still gets the filter into the graph.
                media::ComPtr<media::IBaseFilter> found;
                if (media::FAILED(moniker->BindToObject(nullptr, nullptr, media::IID_IBaseFilter, found.PutVoid())))
                    return false;
                bool added = media::SUCCEEDED(graph->AddFilter(found.Get(), friendlyName.c_str()));
                // The reference is handed out even when AddFilter failed, so the caller holds it
                // and must release it in both cases.
                if (filter != nullptr)
                    *filter = found.Detach();
                return added;
            }
        }
        LogInfo(rtl::UnicodeString(u"Filter is not registing : ") + friendlyName);
        return false;
    } catch (rtl::Exception& e) {
        LogException(u"TPlayControl::AddFilterFromFriendlyName", e);
        return false;
    }
}
