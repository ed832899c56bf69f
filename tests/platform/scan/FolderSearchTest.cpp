#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CardFolder.h"
#include "FindFileFixture.h"
#include "platform/scan/FolderSearch.h"
#include "platform/win/Clock.h"
#include "platform/win/DriveTable.h"
#include "platform/win/FindFile.h"
#include "platform/win/LastError.h"

using namespace scan;
using win::DriveTable;
using win::DWORD;
using win::faDirectory;
using win::faReadOnly;
using win::HANDLE;
using win::ScopedClock;
using win::VirtualClock;
using win::WIN32_FIND_DATAW;
using win_test::Found;

namespace {

class FolderSearchTest : public win_test::FindFileFixture {
protected:
    static std::vector<Found> ListScan(const char16_t* pattern, Detail detail, DWORD* error = nullptr)
    {
        return ListWith([detail](const char16_t* p, WIN32_FIND_DATAW* d) { return FindFirst(p, d, detail); }, FindNext,
                        FindClose, pattern, error);
    }
};

// The scan lists a folder as the stand-in's FindFirstFileW does: the same
// entries, attributes and errors; names and kinds alone tell the same
// names and folders, without the read-only bit.
TEST_F(FolderSearchTest, ListsAsTheStandInDoes)
{
    const char16_t* const patterns[] = {
        u"E:\\data\\*.*",   u"E:\\DATA\\*",   u"E:\\DATA\\*.asf", u"E:\\DATA\\?.AsF",    u"E:\\*",
        u"E:\\data\\a.asf", u"E:\\data\\sub", u"E:\\DATA\\*.avi", u"E:\\DATA\\none.asf", u"E:\\NONE\\*.*",
        u"E:\\NONE\\x.asf", u"E:\\DATA\\",    u"Q:\\*.*",         u"E:\\DATA\\a|*",      u"E:\\DATA\\noext.*",
    };
    const auto check = [this](const char16_t* pattern) {
        SCOPED_TRACE(std::string(pattern, pattern + std::char_traits<char16_t>::length(pattern)));
        DWORD standInError = 0, fullError = 0, kindsError = 0;
        const std::vector<Found> standIn = List(pattern, &standInError);
        EXPECT_EQ(ListScan(pattern, Detail::Full, &fullError), standIn);
        EXPECT_EQ(fullError, standInError);
        std::vector<Found> kinds = ListScan(pattern, Detail::NamesAndKinds, &kindsError);
        std::vector<Found> want = standIn;
        for (auto* list : {&kinds, &want})
            for (Found& f : *list)
                f.attributes &= ~DWORD{faReadOnly};
        EXPECT_EQ(kinds, want);
        EXPECT_EQ(kindsError, standInError);
    };
    for (const char16_t* pattern : patterns)
        check(pattern);
    DriveTable::Instance().SetPresent(u'E', false);
    check(u"E:\\DATA\\*.*");
}

// Each search refuses the other's handles (their records differ) and
// anything else, as a closed one, with the stand-in's last errors.
TEST_F(FolderSearchTest, HandlesOfTheOtherSearchAreRefused)
{
    WIN32_FIND_DATAW data;
    EXPECT_EQ(FindFirst(nullptr, &data, Detail::Full), win::INVALID_HANDLE_VALUE);
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    HANDLE ours = FindFirst(u"E:\\DATA\\*.*", &data, Detail::Full);
    HANDLE standIns = win::FindFirstFileW(u"E:\\DATA\\*.*", &data);
    ASSERT_NE(ours, win::INVALID_HANDLE_VALUE);
    ASSERT_NE(standIns, win::INVALID_HANDLE_VALUE);
    int notAHandle = 0;
    for (HANDLE h : {standIns, static_cast<HANDLE>(&notAHandle), HANDLE{nullptr}}) {
        EXPECT_FALSE(FindNext(h, &data));
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
        EXPECT_FALSE(FindClose(h));
        EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
        char buffer[4];
        errno = 0;
        EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), -1);
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_FALSE(win::FindNextFileW(ours, &data));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
    EXPECT_FALSE(win::FindClose(ours));
    EXPECT_TRUE(FindNext(ours, &data)) << "still ours after the stand-in refused it";
    EXPECT_FALSE(FindNext(ours, nullptr));
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(FindClose(ours));
    EXPECT_TRUE(win::FindClose(standIns));
    EXPECT_FALSE(FindNext(ours, &data)) << "closed";
    EXPECT_EQ(win::GetLastError(), win::ERROR_INVALID_HANDLE);
}

TEST_F(FolderSearchTest, TheFoundEntryIsReadByTheHostPathTheListingFound)
{
    card.WriteFile("DATA/Z.ASF", "0123456789");
    card.MakeFolder("DATA/y.asf");
    ASSERT_EQ(mkfifo((card.Root() + "/DATA/w.asf").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (card.Root() + "/DATA/v.asf").c_str()), 0);
    struct Row {
        const char16_t* name;
        long result; // bytes read, or -1
        int error;
    };
    const Row rows[] = {
        {u"A.ASF", 1, 0},       {u"b.asf", 2, 0}, {u"v.asf", 0, 0}, // a device, size 0: nothing read from it
        {u"w.asf", -1, EACCES}, // a fifo: refused without waiting for a writer
        {u"y.asf", -1, EACCES}, // a folder
        {u"Z.ASF", 4, 0}, // as much as asked for
    };
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirst(u"e:\\data\\*.asf", &data, Detail::Full);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    std::vector<std::u16string> seen;
    do {
        for (const Row& row : rows) {
            if (std::u16string(data.cFileName) != row.name)
                continue;
            SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
            char buffer[4] = {};
            errno = 0;
            EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), row.result);
            if (row.result < 0) {
                EXPECT_EQ(errno, row.error);
            }
            seen.push_back(row.name);
        }
    } while (FindNext(h, &data));
    EXPECT_EQ(seen.size(), std::size(rows));
    FindClose(h);

    // A card pulled after the listing answers no more.
    ASSERT_NE(h = FindFirst(u"E:\\DATA\\b.asf", &data, Detail::Full),
              reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    DriveTable::Instance().SetPresent(u'E', false);
    char buffer[4];
    errno = 0;
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, ENODEV);
    DriveTable::Instance().SetPresent(u'E', true);
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), 2);
    // A file gone since the listing.
    ASSERT_EQ(unlink((card.Root() + "/DATA/b.asf").c_str()), 0);
    errno = 0;
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, ENOENT);
    FindClose(h);
    // No live search.
    errno = 0;
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, EINVAL);
}

TEST_F(FolderSearchTest, ANamesAndKindsSearchLeavesTheDetailsToTheRead)
{
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirst(u"E:\\DATA\\*.*", &data, Detail::NamesAndKinds);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    std::vector<Found> listed;
    do {
        const std::u16string name = data.cFileName;
        listed.push_back({name, data.dwFileAttributes});
        if (name == u"b.asf" || name == u"r.asf") {
            SCOPED_TRACE(std::string(name.begin(), name.end()));
            EXPECT_EQ(data.nFileSizeLow, 0u) << "not known before the read";
            char buffer[8];
            EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer, &data), name == u"b.asf" ? 2 : 1);
            EXPECT_EQ(data.nFileSizeLow, name == u"b.asf" ? 2u : 1u);
        }
    } while (FindNext(h, &data));
    FindClose(h);
    // The same names in the same order as a full search, folders marked;
    // only the read-only bit is not told.
    std::vector<Found> full = List(u"E:\\DATA\\*.*");
    for (Found& f : full)
        f.attributes &= ~DWORD{faReadOnly};
    for (Found& f : listed)
        f.attributes &= ~DWORD{faReadOnly};
    EXPECT_EQ(listed, full);
}

} // namespace

namespace {

bool IsAsfName(std::u16string_view name) { return name.ends_with(u".asf"); }

// The suite reads with helper threads (the ThreadSanitizer run picks it).
class FolderSearchReadAheadThreadTest : public FolderSearchTest {
protected:
    static constexpr int kFiles = 100;
    static std::string Content(int i) { return std::string(static_cast<std::size_t>(i * 7 % 150), char('a' + i % 26)); }
    void SetUp() override
    {
        FolderSearchTest::SetUp();
        for (int i = 0; i < kFiles; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "BIG/f%03d.asf", i);
            card.WriteFile(name, Content(i));
        }
        card.WriteFile("BIG/note.txt", "not read");
        card.MakeFolder("BIG/y.asf");
        EXPECT_EQ(mkfifo((card.Root() + "/BIG/w.asf").c_str(), 0600), 0);
    }
    static HANDLE Search(WIN32_FIND_DATAW& data) { return FindFirst(u"E:\\BIG\\*.*", &data, Detail::NamesAndKinds); }
    static std::size_t OpenDescriptors()
    {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    }
    // Recording i of a folder large enough to be listed on two threads:
    // `first`, four digits, every third name longer.
    static std::string LargeName(char first, int i)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%c%04d%s.asf", first, i, i % 3 == 0 ? "_with_a_longer_name" : "");
        return name;
    }
    // Writes `count` such recordings into HUGE, the last first, with
    // Content(i) or empty.
    void WriteLargeFolder(char first, int count, bool withContent)
    {
        for (int i = count - 1; i >= 0; --i)
            card.WriteFile("HUGE/" + LargeName(first, i), withContent ? Content(i) : std::string());
    }
    long long HugeFolderSize() const
    {
        struct stat folder {};
        return stat((card.Root() + "/HUGE").c_str(), &folder) == 0 ? static_cast<long long>(folder.st_size) : -1;
    }
};

// A folder large enough for its listing to be read ahead on a thread of
// its own lists as a small one does: every name once, in order, with its
// kind, in both details.
TEST_F(FolderSearchReadAheadThreadTest, ALargeFolderListsWholeAndInOrder)
{
    constexpr int kMany = 4000;
    WriteLargeFolder('n', kMany, false);
    card.MakeFolder("HUGE/sub");
    ASSERT_GE(HugeFolderSize(), 64 * 1024) << "too small to be read ahead";
    for (const Detail detail : {Detail::NamesAndKinds, Detail::Full}) {
        std::vector<std::u16string> names;
        std::vector<bool> folders;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirst(u"E:\\HUGE\\*.*", &data, detail);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        do {
            names.push_back(data.cFileName);
            folders.push_back((data.dwFileAttributes & faDirectory) != 0);
        } while (FindNext(h, &data));
        FindClose(h);
        ASSERT_EQ(names.size(), std::size_t{kMany + 3});
        EXPECT_EQ(names[0], u".");
        EXPECT_EQ(names[1], u"..");
        for (int i = 0; i < kMany; ++i) {
            const std::string want = LargeName('n', i);
            ASSERT_EQ(names[i + 2], std::u16string(want.begin(), want.end())) << i;
            ASSERT_FALSE(folders[i + 2]) << i;
        }
        EXPECT_EQ(names.back(), u"sub");
        EXPECT_TRUE(folders.back());
    }
    // The stand-in, listing on one thread, lists the same.
    EXPECT_EQ(List(u"E:\\HUGE\\*.*"), ListScan(u"E:\\HUGE\\*.*", Detail::Full));
}

// Every file read ahead gives what a read as it comes gives: its bytes and
// size, a fifo refused, a larger read done afresh; a card pulled since
// answers no more.
TEST_F(FolderSearchReadAheadThreadTest, ReadAheadGivesWhatAReadAsItComesGives)
{
    WIN32_FIND_DATAW data;
    HANDLE h = Search(data);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    // The folder is not read; the fifo is, and refused.
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, SIZE_MAX, IsAsfName), std::size_t{kFiles + 1});
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, SIZE_MAX, IsAsfName), 0u) << "once a search";
    int checked = 0;
    do {
        const std::u16string name = data.cFileName;
        if (!IsAsfName(name) || name == u"y.asf")
            continue;
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        char buffer[200] = {};
        errno = 0;
        if (name == u"w.asf") {
            EXPECT_EQ(ReadFoundFile(h, buffer, 102, &data), -1);
            EXPECT_EQ(errno, EACCES);
            continue;
        }
        const int i = std::stoi(std::string(name.begin() + 1, name.begin() + 4));
        const std::string want = Content(i);
        const std::size_t asked = i % 10 == 3 ? 200 : i % 10 == 4 ? 5 : 102;
        const long got = ReadFoundFile(h, buffer, asked, &data);
        ASSERT_EQ(got, static_cast<long>(std::min(asked, want.size())));
        EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(got)), want.substr(0, asked));
        EXPECT_EQ(data.nFileSizeLow, want.size());
        ++checked;
    } while (FindNext(h, &data));
    EXPECT_EQ(checked, kFiles);
    FindClose(h);

    // A card pulled after the read ahead.
    ASSERT_NE(h = Search(data), reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    ASSERT_EQ(ReadAheadFoundFiles(h, 102, SIZE_MAX, IsAsfName), std::size_t{kFiles + 1});
    while (std::u16string(data.cFileName) != u"f001.asf")
        ASSERT_TRUE(FindNext(h, &data));
    char buffer[8];
    DriveTable::Instance().SetPresent(u'E', false);
    errno = 0;
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), -1);
    EXPECT_EQ(errno, ENODEV);
    DriveTable::Instance().SetPresent(u'E', true);
    EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), 7);
    FindClose(h);
}

TEST_F(FolderSearchReadAheadThreadTest, ReadsAheadTheFirstOfTheLimitOrNoneForAFew)
{
    WIN32_FIND_DATAW data;
    HANDLE h = Search(data);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    EXPECT_EQ(ReadAheadFoundFiles(h, 0, SIZE_MAX, IsAsfName), 0u);
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, SIZE_MAX, nullptr), 0u);
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, 10, IsAsfName), 0u) << "a few are read as they come";
    FindClose(h);
    ASSERT_NE(h = Search(data), reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, 70, IsAsfName), 70u);
    // Past the limit the files are read as they come, the same.
    int past = 0;
    while (FindNext(h, &data)) {
        if (std::u16string(data.cFileName).starts_with(u"f09")) {
            char buffer[102];
            const int i = std::stoi(std::string(data.cFileName + 1, data.cFileName + 4));
            EXPECT_EQ(ReadFoundFile(h, buffer, sizeof buffer), static_cast<long>(Content(i).size()));
            ++past;
        }
    }
    EXPECT_EQ(past, 10);
    FindClose(h);
    EXPECT_EQ(ReadAheadFoundFiles(h, 102, 70, IsAsfName), 0u) << "no live search";
}

// A search closed while its helpers read (a scan stopped) waits for them
// and leaves no descriptor open.
TEST_F(FolderSearchReadAheadThreadTest, ASearchClosedWhileReadingAheadEndsItsHelpers)
{
    const std::size_t before = OpenDescriptors();
    for (int round = 0; round < 20; ++round) {
        WIN32_FIND_DATAW data;
        HANDLE h = Search(data);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        ASSERT_GT(ReadAheadFoundFiles(h, 102, SIZE_MAX, IsAsfName), 0u);
        if (round % 2 == 1) {
            char buffer[102];
            FindNext(h, &data);
            ReadFoundFile(h, buffer, sizeof buffer);
        }
        EXPECT_TRUE(FindClose(h));
    }
    EXPECT_EQ(OpenDescriptors(), before);
}

// A search prepared on a thread of its own (the program's first scan).
class PreparedSearchThreadTest : public FolderSearchReadAheadThreadTest {
protected:
    VirtualClock clock_;
    ScopedClock scopedClock_{&clock_};

    static void Prepare(const char16_t* pattern)
    {
        PrepareSearch(pattern, Detail::NamesAndKinds, 102, SIZE_MAX, IsAsfName);
    }
    static std::vector<std::u16string> Names(const char16_t* pattern, Detail detail = Detail::NamesAndKinds)
    {
        std::vector<std::u16string> out;
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirst(pattern, &data, detail);
        if (h == reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)))
            return out;
        do
            out.push_back(data.cFileName);
        while (FindNext(h, &data));
        FindClose(h);
        return out;
    }
    static bool Has(const std::vector<std::u16string>& names, const char16_t* name)
    {
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// The first search of the pattern and detail takes the folder as it was
// listed then, with the bytes read ahead; any other search, and the next
// one, list it afresh.
TEST_F(PreparedSearchThreadTest, TheFirstSearchOfItsPatternTakesItAsListed)
{
    Prepare(u"E:\\BIG\\*.*");
    detail::WaitForPreparedSearch();
    card.WriteFile("BIG/late.asf", "late");
    card.WriteFile("BIG/f001.asf", "changed since");
    EXPECT_TRUE(Has(Names(u"E:\\BIG\\*.asf"), u"late.asf")) << "another pattern lists afresh";
    EXPECT_TRUE(Has(Names(u"E:\\BIG\\*.*", Detail::Full), u"late.asf")) << "another detail lists afresh";

    WIN32_FIND_DATAW data;
    HANDLE h = FindFirst(u"E:\\BIG\\*.*", &data, Detail::NamesAndKinds);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    bool late = false;
    do {
        const std::u16string name = data.cFileName;
        late = late || name == u"late.asf";
        if (name == u"f001.asf") {
            char buffer[102];
            ASSERT_EQ(ReadFoundFile(h, buffer, sizeof buffer), 7);
            EXPECT_EQ(std::string(buffer, 7), Content(1)) << "read ahead when prepared";
        }
    } while (FindNext(h, &data));
    FindClose(h);
    EXPECT_FALSE(late);
    EXPECT_TRUE(Has(Names(u"E:\\BIG\\*.*"), u"late.asf")) << "taken once";
}

// What a preparation's whenRead was given, each call.
struct ReportedRead {
    std::u16string pattern;
    std::vector<std::u16string> names;
    std::vector<std::string> bytes; // "-" for a failed read
    std::vector<std::uint64_t> sizes;
};
std::mutex gReportedLock;
std::vector<ReportedRead> gReported;

void RecordRead(const ReadAheadFiles& files)
{
    ReportedRead r;
    r.pattern = files.Pattern();
    for (std::size_t k = 0; k < files.Count(); ++k) {
        const ReadAheadFiles::File f = files.At(k);
        r.names.emplace_back(f.name);
        r.bytes.push_back(f.got < 0 ? "-" : std::string(reinterpret_cast<const char*>(f.bytes), f.got));
        r.sizes.push_back(f.size);
    }
    std::lock_guard lock(gReportedLock);
    gReported.push_back(std::move(r));
}

// Once its files are read, a preparation hands them to whenRead, once, in
// the search's order: a large folder's as its helpers read them, a small
// one's read for it alone; the search that takes it reads the same.
TEST_F(PreparedSearchThreadTest, APreparationHandsWhatItReadToWhenRead)
{
    card.WriteFile("FEW/b.asf", "bee");
    card.WriteFile("FEW/a.asf", "a");
    card.WriteFile("FEW/skip.txt", "no");
    for (const char16_t* pattern : {u"E:\\BIG\\*.*", u"E:\\FEW\\*.*"}) {
        gReported.clear();
        PrepareSearch(pattern, Detail::NamesAndKinds, 102, SIZE_MAX, IsAsfName, RecordRead);
        detail::WaitForPreparedSearch();
        ASSERT_EQ(gReported.size(), 1u);
        const ReportedRead& r = gReported[0];
        EXPECT_EQ(r.pattern, pattern);
        if (r.pattern == u"E:\\FEW\\*.*") {
            EXPECT_EQ(r.names, (std::vector<std::u16string>{u"a.asf", u"b.asf"}));
            EXPECT_EQ(r.bytes, (std::vector<std::string>{"a", "bee"}));
            EXPECT_EQ(r.sizes, (std::vector<std::uint64_t>{1, 3}));
        } else {
            ASSERT_EQ(r.names.size(), std::size_t{kFiles + 1}) << "the fifo too";
            for (std::size_t k = 0; k < r.names.size(); ++k) {
                SCOPED_TRACE(k);
                if (r.names[k] == u"w.asf") {
                    EXPECT_EQ(r.bytes[k], "-");
                    continue;
                }
                const std::string want = Content(static_cast<int>(k));
                char name[32];
                std::snprintf(name, sizeof name, "f%03zu.asf", k);
                EXPECT_EQ(r.names[k], std::u16string(name, name + std::strlen(name)));
                EXPECT_EQ(r.bytes[k], want.substr(0, 102));
                EXPECT_EQ(r.sizes[k], want.size());
            }
        }
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirst(pattern, &data, Detail::NamesAndKinds);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        do {
            if (std::u16string(data.cFileName) == u"b.asf") {
                char buffer[102];
                ASSERT_EQ(ReadFoundFile(h, buffer, sizeof buffer), 3);
                EXPECT_EQ(std::string(buffer, 3), "bee");
            }
        } while (FindNext(h, &data));
        FindClose(h);
    }
    gReported.clear();
    PrepareSearch(u"E:\\NONE\\*.*", Detail::NamesAndKinds, 102, SIZE_MAX, IsAsfName, RecordRead);
    PrepareSearch(u"E:\\FEW\\*.txt", Detail::NamesAndKinds, 102, SIZE_MAX, IsAsfName, RecordRead);
    detail::WaitForPreparedSearch();
    EXPECT_TRUE(gReported.empty()) << "a failed listing, nothing to read";
    EXPECT_EQ(Names(u"E:\\FEW\\*.txt"), std::vector<std::u16string>{u"skip.txt"}) << "taken: it holds no folder open";
}

// A search its caller read through and closed before the preparation's
// own thread came to its end still hands what was read to whenRead, once:
// the start's guess at the first recording must not be lost to a close.
TEST_F(PreparedSearchThreadTest, ASearchReadThroughBeforeItsCloseStillReportsWhatWasRead)
{
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        gReported.clear();
        PrepareSearch(u"E:\\BIG\\*.*", Detail::NamesAndKinds, 102, SIZE_MAX, IsAsfName, RecordRead);
        WIN32_FIND_DATAW data;
        HANDLE h = FindFirst(u"E:\\BIG\\*.*", &data, Detail::NamesAndKinds);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        char buffer[102];
        do {
            if (IsAsfName(data.cFileName))
                ReadFoundFile(h, buffer, sizeof buffer);
        } while (FindNext(h, &data));
        FindClose(h);
        std::lock_guard lock(gReportedLock);
        ASSERT_EQ(gReported.size(), 1u);
        EXPECT_EQ(gReported[0].names.size(), std::size_t{kFiles + 1});
    }
}

// Past its limit, a preparation reads the first of the limit in the
// search's order (not as the folder lists them); a name the host spells
// otherwise is read by its host spelling; the search that takes the
// preparation finds what it read, and the rest read as they come.
TEST_F(PreparedSearchThreadTest, APreparationReadsTheFirstOfItsLimitInTheSearchsOrder)
{
    card.WriteFile("BIG/a\u30ed.asf", "wide");
    for (const std::size_t limit : {std::size_t{70}, SIZE_MAX}) {
        SCOPED_TRACE(limit);
        gReported.clear();
        PrepareSearch(u"E:\\BIG\\*.*", Detail::NamesAndKinds, 102, limit, IsAsfName, RecordRead);
        detail::WaitForPreparedSearch();
        ASSERT_EQ(gReported.size(), 1u);
        const ReportedRead& r = gReported[0];
        ASSERT_EQ(r.names.size(), limit == 70 ? 70u : std::size_t{kFiles + 2});
        EXPECT_EQ(r.names[0], u"a\u30ed.asf");
        EXPECT_EQ(r.bytes[0], "wide");
        for (std::size_t k = 1; k < std::min<std::size_t>(r.names.size(), kFiles + 1); ++k) {
            char name[32];
            std::snprintf(name, sizeof name, "f%03zu.asf", k - 1);
            EXPECT_EQ(r.names[k], std::u16string(name, name + std::strlen(name)));
            EXPECT_EQ(r.bytes[k], Content(static_cast<int>(k - 1)).substr(0, 102));
        }
        WIN32_FIND_DATAW data;
        HANDLE h = Search(data);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        int checked = 0;
        do {
            const std::u16string name = data.cFileName;
            if (name != u"f000.asf" && name != u"f068.asf" && name != u"f069.asf" && name != u"f099.asf")
                continue;
            const int i = std::stoi(std::string(name.begin() + 1, name.begin() + 4));
            char buffer[102];
            const std::string want = Content(i).substr(0, 102);
            ASSERT_EQ(ReadFoundFile(h, buffer, sizeof buffer), static_cast<long>(want.size()));
            EXPECT_EQ(std::string(buffer, want.size()), want) << i;
            ++checked;
        } while (FindNext(h, &data));
        FindClose(h);
        EXPECT_EQ(checked, 4);
    }
}

// A folder large enough to be listed on two threads is read as it is
// listed, by the order the folder gives: whenRead still gets the first of
// the limit in the search's order, a name the host spells otherwise read
// by its host spelling, and the search that takes the preparation reads
// every file as a read as it comes would. Past the limit, the files read
// as they were listed are not those the search wants first.
TEST_F(PreparedSearchThreadTest, ALargeFolderIsReadAsItIsListed)
{
    constexpr int kMany = 3000;
    WriteLargeFolder('r', kMany, true);
    card.WriteFile("HUGE/a\u30ed.asf", "wide");
    card.WriteFile("HUGE/skip.txt", "no");
    card.MakeFolder("HUGE/sub.asf");
    ASSERT_GE(HugeFolderSize(), 64 * 1024) << "too small to be listed on two threads";
    const auto wideOf = [](const std::string& name) { return std::u16string(name.begin(), name.end()); };
    for (const std::size_t limit : {SIZE_MAX, std::size_t{1000}}) {
        SCOPED_TRACE(limit);
        gReported.clear();
        PrepareSearch(u"E:\\HUGE\\*.*", Detail::NamesAndKinds, 102, limit, IsAsfName, RecordRead);
        detail::WaitForPreparedSearch();
        ASSERT_EQ(gReported.size(), 1u);
        const ReportedRead& r = gReported[0];
        ASSERT_EQ(r.names.size(), std::min<std::size_t>(limit, kMany + 1));
        EXPECT_EQ(r.names[0], u"a\u30ed.asf");
        EXPECT_EQ(r.bytes[0], "wide");
        for (std::size_t k = 1; k < r.names.size(); ++k) {
            const int i = static_cast<int>(k - 1);
            ASSERT_EQ(r.names[k], wideOf(LargeName('r', i))) << k;
            ASSERT_EQ(r.bytes[k], Content(i).substr(0, 102)) << k;
            ASSERT_EQ(r.sizes[k], Content(i).size()) << k;
        }

        WIN32_FIND_DATAW data;
        HANDLE h = FindFirst(u"E:\\HUGE\\*.*", &data, Detail::NamesAndKinds);
        ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
        int checked = 0;
        do {
            const std::u16string name = data.cFileName;
            if (!name.starts_with(u"r"))
                continue;
            const int i = std::stoi(std::string(name.begin() + 1, name.begin() + 5));
            const std::string want = Content(i);
            char buffer[102];
            const long got = ReadFoundFile(h, buffer, sizeof buffer, &data);
            ASSERT_EQ(got, static_cast<long>(std::min(want.size(), sizeof buffer))) << i;
            ASSERT_EQ(std::string(buffer, static_cast<std::size_t>(got)), want.substr(0, 102)) << i;
            ASSERT_EQ(data.nFileSizeLow, want.size()) << i;
            ++checked;
        } while (FindNext(h, &data));
        FindClose(h);
        EXPECT_EQ(checked, kMany);
    }
}

// One too old, one whose listing failed, and one a later preparation
// dropped are listed afresh; none leaves a descriptor open.
TEST_F(PreparedSearchThreadTest, AnOldFailedOrDroppedPreparationIsListedAfresh)
{
    const std::size_t before = OpenDescriptors();

    Prepare(u"E:\\BIG\\*.*");
    detail::WaitForPreparedSearch();
    card.WriteFile("BIG/late.asf", "late");
    clock_.Advance(kPreparedSearchLifetimeMs + 1);
    EXPECT_TRUE(Has(Names(u"E:\\BIG\\*.*"), u"late.asf"));

    Prepare(u"E:\\NEW\\*.*");
    detail::WaitForPreparedSearch();
    card.WriteFile("NEW/x.asf", "x");
    EXPECT_EQ(Names(u"E:\\NEW\\*.*"), (std::vector<std::u16string>{u".", u"..", u"x.asf"}));

    Prepare(u"E:\\BIG\\*.*");
    Prepare(u"E:\\NEW\\*.*");
    detail::WaitForPreparedSearch();
    card.WriteFile("BIG/later.asf", "later");
    card.WriteFile("NEW/y.asf", "y");
    EXPECT_TRUE(Has(Names(u"E:\\BIG\\*.*"), u"later.asf"));
    EXPECT_FALSE(Has(Names(u"E:\\NEW\\*.*"), u"y.asf")) << "the later one stands";
    EXPECT_EQ(OpenDescriptors(), before);
}

} // namespace
