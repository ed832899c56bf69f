#include "mainwindow/FileList.h"

#include <algorithm>

#include "app/Common.h"
#include "app/Log.h"
#include "app/ProgBar.h"
#include "platform/host/CivilDate.h"
#include "platform/media/FrameSource.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/CodePage.h"
#include "platform/rtl/Exception.h"
#include "platform/scan/FolderSearch.h"
#include "platform/win/FileTime.h"
#include "platform/win/Messages.h"
#include "playback/VideoView.h"

std::uint32_t ScanFileCount = 0;

namespace {

// The header bytes the scan reads: up to the end of the play duration.
//   offset 78  Creation Date   8 bytes, 100 ns since 1601-01-01
//   offset 94  Play Duration   8 bytes, 100 ns
constexpr std::size_t kCreationOffset = 78;
constexpr std::size_t kDurationOffset = 94;
constexpr std::size_t kHeadBytes = kDurationOffset + 8;

std::uint64_t ReadU64(const std::uint8_t* head, std::size_t length, std::size_t offset)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        if (offset + i < length)
            value |= static_cast<std::uint64_t>(head[offset + i]) << (8 * i);
    return value;
}

bool IsAscii(std::u16string_view s)
{
    for (char16_t c : s)
        if (c >= 0x80)
            return false;
    return true;
}

// Whether folder + name fits the 1024-byte buffer of the recorder's 8-bit
// path (its final zero included); `prefixAscii` tells whether the folder's
// part is ASCII, worked out once a folder. A name outside code page 932 is
// listed all the same: the track reader and the player open the file the
// listing found, not its 8-bit name.
bool FitsPathBuffer(std::u16string_view prefix, bool prefixAscii, std::u16string_view name)
{
    constexpr std::size_t kPathBuffer = 1024;
    if (prefixAscii && IsAscii(name))
        return prefix.size() + name.size() < kPathBuffer;
    return rtl::Utf16ToCp932(std::u16string(prefix) + std::u16string(name)).size() < kPathBuffer;
}

bool IsRecordingNameView(std::u16string_view v)
{
    // As LowerCase().Pos(".asf") (which lowers ASCII letters only), without
    // the copy: the first ".asf" in any case must end the name.
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 0x20) : c; };
    for (std::size_t i = 0; i + 4 <= v.size(); ++i)
        if (v[i] == u'.' && lower(v[i + 1]) == u'a' && lower(v[i + 2]) == u's' && lower(v[i + 3]) == u'f')
            return i + 4 == v.size();
    return false;
}

// The texts the scan writes, built in place: they run once a file.
class Digits {
public:
    // Two or more digits, zero-padded, as "%02d" writes them (four for "%04d").
    Digits& Number(unsigned value, int width)
    {
        char16_t digits[10];
        int n = 0;
        do {
            digits[n++] = static_cast<char16_t>(u'0' + value % 10);
            value /= 10;
        } while (value != 0 && n < 10);
        for (int i = n; i < width; ++i)
            Put(u'0');
        while (n > 0)
            Put(digits[--n]);
        return *this;
    }
    Digits& Put(char16_t c)
    {
        if (length_ < sizeof text_ / sizeof text_[0])
            text_[length_++] = c;
        return *this;
    }
    std::u16string_view View() const { return std::u16string_view(text_, length_); }
    UnicodeString Text() const { return UnicodeString(View()); }

private:
    char16_t text_[32];
    std::size_t length_ = 0;
};

// The entry's name, never past its buffer.
std::u16string_view NameOf(const win::WIN32_FIND_DATAW& entry)
{
    const char16_t* begin = entry.cFileName;
    return std::u16string_view(begin, static_cast<std::size_t>(std::find(begin, begin + win::MAX_PATH, u'\0') - begin));
}

bool IsDots(const char16_t* name)
{
    return (name[0] == u'.' && name[1] == 0) || (name[0] == u'.' && name[1] == u'.' && name[2] == 0);
}

} // namespace

bool IsRecordingName(const UnicodeString& name) { return IsRecordingNameView(name.view()); }

namespace {

Digits DateDigits(std::uint64_t fileTime)
{
    win::FILETIME ft;
    ft.dwLowDateTime = static_cast<win::DWORD>(fileTime & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<win::DWORD>(fileTime >> 32);
    win::SYSTEMTIME st{};
    if (!win::FileTimeToSystemTime(&ft, &st))
        st = win::SYSTEMTIME{};
    // "%04d/%02d/%02d %02d:%02d:%02d"
    Digits text;
    text.Number(st.wYear, 4).Put(u'/').Number(st.wMonth, 2).Put(u'/').Number(st.wDay, 2);
    text.Put(u' ').Number(st.wHour, 2).Put(u':').Number(st.wMinute, 2).Put(u':').Number(st.wSecond, 2);
    return text;
}

Digits LengthDigits(std::uint64_t duration)
{
    std::uint64_t minutes = duration / 600000000u;
    std::uint64_t seconds = (duration / 10000000u) % 60;
    if (minutes > 99) {
        minutes = 99;
        seconds = 59;
    }
    Digits text;
    text.Put(u'0').Put(u'0').Put(u':').Number(static_cast<unsigned>(minutes), 2).Put(u':');
    text.Number(static_cast<unsigned>(seconds), 2);
    return text;
}

} // namespace

UnicodeString RecordingDateText(std::uint64_t fileTime) { return DateDigits(fileTime).Text(); }

UnicodeString RecordingLengthText(std::uint64_t duration) { return LengthDigits(duration).Text(); }

void ReadAsfTimes(const std::uint8_t* head, std::size_t length, std::uint64_t& creation, std::uint64_t& duration)
{
    creation = ReadU64(head, length, kCreationOffset);
    duration = ReadU64(head, length, kDurationOffset);
}

UnicodeString RecordingFileName(const UnicodeString& path)
{
    const int slash = path.LastDelimiter(u"\\");
    return path.SubString(slash + 1, path.Length() - slash);
}

bool IsEventRecording(const UnicodeString& path)
{
    // As RecordingFileName(path).Pos(u"SAVE") > 0, without the copy: it runs once a row.
    const std::u16string_view v = path.view();
    const std::size_t slash = v.rfind(u'\\');
    return v.substr(slash == std::u16string_view::npos ? 0 : slash + 1).find(u"SAVE") != std::u16string_view::npos;
}

TFindData::TFindData(const win::WIN32_FIND_DATAW& entry, const UnicodeString& folderPrefix)
{
    try {
        FileAttr = static_cast<std::int32_t>(entry.dwFileAttributes);
        FileSize = static_cast<std::int32_t>(entry.nFileSizeLow);
        // One allocation: the scan makes one of these a recording.
        const std::u16string_view name = NameOf(entry);
        std::u16string full;
        full.reserve(static_cast<std::size_t>(folderPrefix.Length()) + name.size());
        full.append(folderPrefix.view()).append(name);
        FullPath = UnicodeString(std::move(full));
    } catch (rtl::Exception& e) {
        LogException(u"TFindData::TFindData", e);
    }
}

UnicodeString RecordingFolderOf(const UnicodeString& programFolder)
{
    const int root = programFolder.Pos(u":\\");
    return root > 0 ? programFolder.SubString(1, root + 1) + u"DATA" : programFolder;
}

namespace {

// A date before the year 10000 writes its text in a fixed width, so the
// texts of two such dates sort as their whole seconds do; a later year, or
// a value past the converter's range (all zeros), sorts only by its text.
constexpr std::uint64_t kTicksPerSecond = 10000000;
constexpr std::uint64_t kYear10000 =
    static_cast<std::uint64_t>(host::DaysFromCivil(10000, 1, 1) - host::DaysFromCivil(1601, 1, 1)) * 86400 *
    kTicksPerSecond;

// As the scan takes a file: read, of a size above 0 as the recorder's rule
// reads it, with a path the 8-bit buffer holds.
bool IsTaken(const scan::ReadAheadFiles::File& f, std::u16string_view prefix, bool prefixAscii)
{
    return f.got >= 0 && static_cast<std::int32_t>(static_cast<std::uint32_t>(f.size)) > 0 &&
        FitsPathBuffer(prefix, prefixAscii, f.name);
}

std::uint64_t CreationOf(const scan::ReadAheadFiles::File& f)
{
    std::uint64_t creation = 0;
    std::uint64_t duration = 0;
    ReadAsfTimes(f.bytes, static_cast<std::size_t>(f.got), creation, duration);
    return creation;
}

// The first by the date texts, then the names; empty when none is taken.
std::u16string_view FirstByText(const scan::ReadAheadFiles& files, std::u16string_view prefix, bool prefixAscii)
{
    Digits firstDate;
    std::u16string_view firstName;
    for (std::size_t k = 0; k < files.Count(); ++k) {
        const scan::ReadAheadFiles::File f = files.At(k);
        if (!IsTaken(f, prefix, prefixAscii))
            continue;
        const Digits date = DateDigits(CreationOf(f));
        const int order = firstName.empty() ? -1 : date.View().compare(firstDate.View());
        if (order < 0 || (order == 0 && f.name < firstName)) {
            firstDate = date;
            firstName = f.name;
        }
    }
    return firstName;
}

} // namespace

std::u16string FirstRecordingOf(const scan::ReadAheadFiles& files)
{
    const std::u16string_view pattern = files.Pattern();
    const std::size_t slash = pattern.rfind(u'\\');
    if (slash == std::u16string_view::npos)
        return {};
    const std::u16string_view prefix = pattern.substr(0, slash + 1);
    // By the seconds, without a text a file, while every date allows it
    // (the sort's order: the date text, then the path, of one prefix here).
    const bool prefixAscii = IsAscii(prefix);
    std::uint64_t firstSeconds = 0;
    std::u16string_view firstName;
    for (std::size_t k = 0; k < files.Count(); ++k) {
        const scan::ReadAheadFiles::File f = files.At(k);
        if (!IsTaken(f, prefix, prefixAscii))
            continue;
        const std::uint64_t creation = CreationOf(f);
        if (creation >= kYear10000) {
            firstName = FirstByText(files, prefix, prefixAscii);
            break;
        }
        const std::uint64_t seconds = creation / kTicksPerSecond;
        if (firstName.empty() || seconds < firstSeconds || (seconds == firstSeconds && f.name < firstName)) {
            firstSeconds = seconds;
            firstName = f.name;
        }
    }
    return firstName.empty() ? std::u16string() : std::u16string(prefix).append(firstName);
}

namespace {

void PrefetchFirstRecording(const scan::ReadAheadFiles& files)
{
    const std::u16string path = FirstRecordingOf(files);
    if (!path.empty())
        media::PrefetchPictures(path);
}

} // namespace

void PrepareScan(const UnicodeString& folder)
{
    if (!folder.IsEmpty() && IsDriveReady(folder))
        scan::PrepareSearch((folder + u"\\*.*").view(), scan::Detail::NamesAndKinds, kHeadBytes, ScanFileLimit,
                            IsRecordingNameView, PrefetchFirstRecording);
}

TFileList::~TFileList() { ClearFileList(this); }

void TFileList::CreateList(const UnicodeString& folder, std::int32_t depth)
{
    win::HANDLE search = win::INVALID_HANDLE_VALUE;
    try {
        if (folder.IsEmpty() || depth <= 0 || !IsDriveReady(folder))
            return;
        win::WIN32_FIND_DATAW entry;
        const UnicodeString pattern = folder + u"\\*.*";
        // Names and kinds only: each recording's size comes from its own open.
        search = scan::FindFirst(pattern.c_str(), &entry, scan::Detail::NamesAndKinds);
        if (search == win::INVALID_HANDLE_VALUE)
            return;
        // The header bytes of the recordings this level may take are read
        // ahead, side by side, while the loop below goes through the names.
        scan::ReadAheadFoundFiles(search, kHeadBytes, ScanFileCount < ScanFileLimit ? ScanFileLimit - ScanFileCount : 0,
                                  IsRecordingNameView);
        --depth;
        const UnicodeString prefix = folder + u"\\";
        const bool prefixAscii = IsAscii(prefix.view());
        do {
            if (ProgForm && ProgForm->FAbort) {
                // Every level that meets the stop ends here, so the whole
                // scan ends; what was found so far stays.
                ProgForm->HideProgress();
                if (OnStopped)
                    OnStopped();
                break;
            }
            if (IsDots(entry.cFileName))
                continue;
            const std::u16string_view name = NameOf(entry);
            if (entry.dwFileAttributes & win::faDirectory) {
                CreateList(prefix + UnicodeString(name), depth);
                continue;
            }
            if (!IsRecordingNameView(name))
                continue;
            if (++ScanFileCount > ScanFileLimit)
                break;
            if (ScanFileCount % 10 == 0 && ProgForm)
                ProgForm->SetProgress(static_cast<int>(ScanFileCount), static_cast<int>(ScanFileLimit),
                                      kProgressCountItems);
            // A path too long for the 8-bit buffer names no file.
            if (!FitsPathBuffer(prefix.view(), prefixAscii, name))
                continue;
            // The file the listing found, by its host path: one open and
            // one short read, no second lookup of the path; the open also
            // tells the entry's size.
            std::uint8_t head[kHeadBytes] = {};
            const long got = scan::ReadFoundFile(search, head, sizeof head, &entry);
            if (got < 0)
                continue;
            // The size as the recorder's rule reads it: the low 32 bits
            // taken as a signed number.
            if (static_cast<std::int32_t>(entry.nFileSizeLow) <= 0)
                continue;
            std::uint64_t creation = 0;
            std::uint64_t duration = 0;
            ReadAsfTimes(head, static_cast<std::size_t>(got), creation, duration);

            auto* record = new TFindData(entry, prefix);
            // Written straight into the record: no string of their own.
            record->DateText.Assign(DateDigits(creation).View());
            record->LengthText.Assign(LengthDigits(duration).View());
            record->PlayDuration = static_cast<std::uint32_t>(duration & 0xFFFFFFFFu);
            record->Deleted = 0;
            record->PlayedImage = -1;
            Add(record);
        } while (scan::FindNext(search, &entry));
    } catch (rtl::Exception& e) {
        LogException(u"TFileList::CreateList", e);
    }
    if (search != win::INVALID_HANDLE_VALUE)
        scan::FindClose(search);
}

void ClearFileList(TFileList* list) { ClearContainerList<TFindData>(list); }

int CompareFindData(void* a, void* b)
{
    const auto* x = static_cast<const TFindData*>(a);
    const auto* y = static_cast<const TFindData*>(b);
    // Ordinal comparison of the UTF-16 code units.
    int c = x->DateText.Compare(y->DateText);
    if (c == 0)
        c = x->FullPath.view().compare(y->FullPath.view());
    return c > 0 ? 1 : c < 0 ? -1 : 0;
}
