/*
 * Drives the Win32 file search layer over a card folder mapped as a drive letter, and checks what
 * it reports. It covers the entries found with their attribute bits, the order of names, the
 * spelling kept from the disk, and the error left behind by each failure. It also checks sizes
 * past 32 bits, the framework FindFirst/FindNext wrapper with its attribute filter, and the narrow
 * form's code page.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "CardFolder.h"
#include "FindFileFixture.h"
#include "platform/host/PathResolver.h"
#include "platform/win/DriveTable.h"
#include "platform/win/FindFile.h"
#include "platform/win/LastError.h"

using namespace win;
using win_test::CardFolder;

namespace {

using FindFileTest = win_test::FindFileFixture;
using win_test::Found;

TEST_F(FindFileTest, ListsDotsThenNamesSortedWithTheirAttributes)
{
    DWORD error = 0;
    // Attribute 0x10 is the directory bit, 0x20 archive, and 0x21 archive plus read-only. The dot
    // entries come first, then names ordered without regard to case: "b.asf" follows "A.ASF", and
    // "Sub" follows "r.asf".
    const std::vector<Found> expected = {
        {u".", 0x10},     {u"..", 0x10},    {u"A.ASF", 0x20}, {u"b.asf", 0x20},
        {u"c.txt", 0x20}, {u"noext", 0x20}, {u"r.asf", 0x21}, {u"Sub", 0x10},
    };
    EXPECT_EQ(List(u"E:\\data\\*.*", &error), expected);
    // Once the listing runs out, the last error left is ERROR_NO_MORE_FILES.
    EXPECT_EQ(error, ERROR_NO_MORE_FILES);
    // The folder part matches without case, and "*" lists the same entries as "*.*", including
    // "noext", which has no dot.
    EXPECT_EQ(List(u"E:\\DATA\\*"), expected);

    const std::vector<Found> asf = {{u"A.ASF", 0x20}, {u"b.asf", 0x20}, {u"r.asf", 0x21}};
    EXPECT_EQ(List(u"E:\\DATA\\*.asf"), asf);
    // '?' stands for exactly one character, and the extension matches without case.
    EXPECT_EQ(List(u"E:\\DATA\\?.AsF"), asf);
    // A drive's root lists no "." and "..".
    EXPECT_EQ(List(u"E:\\*"), (std::vector<Found>{{u"DATA", 0x10}}));
}

// The order holds past the first characters the sort looks at, for names
// of one byte a character and of two.
TEST_F(FindFileTest, NamesAlikeInTheirFirstCharactersSortByTheRest)
{
    // Compared by the uppercased key, "RECORDING_000000_A.asf" comes before "REC_0", because at
    // the fourth character 'O' (0x4F) is below '_' (0x5F); a lowercase key would reverse them.
    const std::vector<std::u16string> narrow = {
        u"recording_000000_b.asf",
        u"RECORDING_000000_A.asf",
        u"recording_000000_a.ASF2",
        u"recording_00000",
        u"Recording_000000",
        u"recording_000000_\u00e9.asf",
        u"REC",
        u"rec_1",
        u"REC_0",
    };
    const std::vector<std::u16string> wide = {
        u"\u30ed\u30b0\u30ed\u30b0_1.asf",  u"\u30ed\u30b0\u30ed\u30b0_0.asf", u"\u30ed\u30b0", u"abc",
        u"\u30ed\u30b0\u30ed\u30b0_0.asf2",
    };
    for (const auto* names : {&narrow, &wide}) {
        CardFolder folder;
        // Each pass gets a fresh folder and points drive F at it, so the two name sets never mix.
        DriveTable::Instance().Configure("F=" + folder.Root());
        for (const std::u16string& n : *names) {
            std::string host;
            ASSERT_TRUE(host::Utf16ToUtf8(n, host));
            folder.WriteFile(host);
        }
        std::vector<std::u16string> want = *names;
        const auto key = [](const std::u16string& n) {
            std::u16string k;
            for (char16_t c : n)
                k.push_back(host::UpperCaseForNames(c));
            return k;
        };
        // The expected order compares names by their uppercased units, and falls back to the raw
        // UTF-16 units only where those keys are equal.
        std::sort(want.begin(), want.end(), [&](const std::u16string& a, const std::u16string& b) {
            return key(a) != key(b) ? key(a) < key(b) : a < b;
        });
        std::vector<std::u16string> got;
        for (const Found& f : List(u"F:\\*"))
            got.push_back(f.name);
        EXPECT_EQ(got, want);
    }
}

TEST_F(FindFileTest, APlainNameFindsOneEntrySpelledAsOnTheDisk)
{
    // The pattern's case finds the entry, but the name returned is spelled as it is on the disk.
    EXPECT_EQ(List(u"E:\\data\\a.asf"), (std::vector<Found>{{u"A.ASF", 0x20}}));
    EXPECT_EQ(List(u"E:\\data\\sub"), (std::vector<Found>{{u"Sub", 0x10}}));
}

TEST_F(FindFileTest, FailuresReportTheirError)
{
    // A pattern that matches nothing in an existing folder, or an empty name after the last
    // backslash, gives ERROR_FILE_NOT_FOUND. A missing folder or drive Q gives
    // ERROR_PATH_NOT_FOUND, and '|' in a name gives ERROR_INVALID_NAME.
    const struct {
        const char16_t* pattern;
        DWORD error;
    } rows[] = {
        {u"E:\\DATA\\*.avi", ERROR_FILE_NOT_FOUND}, {u"E:\\DATA\\none.asf", ERROR_FILE_NOT_FOUND},
        {u"E:\\NONE\\*.*", ERROR_PATH_NOT_FOUND},   {u"E:\\NONE\\x.asf", ERROR_PATH_NOT_FOUND},
        {u"E:\\DATA\\", ERROR_FILE_NOT_FOUND},      {u"Q:\\*.*", ERROR_PATH_NOT_FOUND},
        {u"E:\\DATA\\a|*", ERROR_INVALID_NAME},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.pattern, row.pattern + std::char_traits<char16_t>::length(row.pattern)));
        DWORD error = 0;
        EXPECT_TRUE(List(row.pattern, &error).empty());
        EXPECT_EQ(error, row.error);
    }
    // A mapped drive marked absent answers ERROR_NOT_READY instead of a path error.
    DriveTable::Instance().SetPresent(u'E', false);
    DWORD error = 0;
    EXPECT_TRUE(List(u"E:\\DATA\\*.*", &error).empty());
    EXPECT_EQ(error, ERROR_NOT_READY);

    EXPECT_FALSE(FindClose(nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    WIN32_FIND_DATAW data;
    int notAHandle = 0;
    EXPECT_FALSE(FindNextFileW(&notAHandle, &data));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(FindFileTest, SizeAbove4GiBComesInTwoHalves)
{
    card.WriteFile("DATA/huge.asf", "");
    // 5368709120 is 5 × 2^30. Split at 2^32, this gives a high half of 1 and a low half of 5 ×
    // 2^30 − 4 × 2^30 = 2^30 = 0x40000000.
    ASSERT_EQ(truncate((card.Root() + "/DATA/huge.asf").c_str(), 5368709120LL), 0); // sparse 5 GiB
    WIN32_FIND_DATAW data;
    HANDLE h = FindFirstFileW(u"E:\\DATA\\HUGE.ASF", &data);
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    EXPECT_EQ(data.nFileSizeHigh, 1u);
    EXPECT_EQ(data.nFileSizeLow, 0x40000000u);
    FindClose(h);

    TSearchRec rec;
    // The framework form returns 0 on success and joins both halves into one 64-bit Size.
    ASSERT_EQ(FindFirst(u"E:\\DATA\\huge.asf", faAnyFile, rec), 0);
    EXPECT_EQ(rec.Size, 5368709120LL);
    EXPECT_EQ(rec.Name, u"huge.asf");
    FindClose(rec);
}

TEST_F(FindFileTest, FrameworkSearchPassesOverFoldersUnlessAsked)
{
    std::vector<std::u16string> names;
    TSearchRec rec;
    // With no faDirectory in the mask, ".", ".." and "Sub" are passed over.
    for (int rc = FindFirst(u"E:\\DATA\\*.*", faArchive | faReadOnly, rec); rc == 0; rc = FindNext(rec))
        names.push_back(rec.Name.str());
    FindClose(rec);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"A.ASF", u"b.asf", u"c.txt", u"noext", u"r.asf"}));

    names.clear();
    for (int rc = FindFirst(u"E:\\DATA\\*.*", faAnyFile, rec); rc == 0; rc = FindNext(rec))
        names.push_back(rec.Name.str());
    FindClose(rec);
    EXPECT_EQ(names.size(), 8u);
    // 'S*' matches only the folder "Sub", which mask 0 excludes. The search therefore returns the
    // error as its result and leaves no handle.
    EXPECT_EQ(FindFirst(u"E:\\DATA\\S*", 0, rec), static_cast<int>(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(rec.FindHandle, nullptr);
}

TEST_F(FindFileTest, EightBitFormsUseCodePage932)
{
    card.WriteFile("DATA/ログ.asf");
    WIN32_FIND_DATAA data;
    // The narrow form takes the pattern as code page 932 bytes and gives the name back in the same
    // bytes.
    HANDLE h = FindFirstFileA("E:\\DATA\\\x83\x8d\x83\x4f.asf", &data); // "ログ.asf"
    ASSERT_NE(h, reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1)));
    EXPECT_STREQ(data.cFileName, "\x83\x8d\x83\x4f.asf");
    FindClose(h);
}

} // namespace
