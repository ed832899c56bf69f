// A card with a few entries of each kind in DATA, for the tests of the
// stand-in's folder search and of the scan's, which must list alike.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "CardFolder.h"
#include "platform/win/DriveTable.h"
#include "platform/win/FindFile.h"
#include "platform/win/LastError.h"

namespace win_test {

struct Found {
    std::u16string name;
    win::DWORD attributes;
    bool operator==(const Found&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Found& f)
{
    return os << std::string(f.name.begin(), f.name.end()) << "/" << std::hex << f.attributes;
}

class FindFileFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        win::DriveTable::Instance().Configure("E=" + card.Root() + ":removable");
        card.WriteFile("DATA/b.asf", "bb");
        card.WriteFile("DATA/A.ASF", "a");
        card.WriteFile("DATA/c.txt");
        card.WriteFile("DATA/r.asf");
        card.SetReadOnly("DATA/r.asf", true);
        card.WriteFile("DATA/Sub/x.asf");
        card.WriteFile("DATA/noext");
        card.WriteFile("DATA/bad:name.asf"); // invisible
    }
    void TearDown() override { win::DriveTable::Instance().Reset(); }

    // What a search through `first`, `next` and `close` lists, and in
    // `error` the last error at its end.
    template <typename First, typename Next, typename Close>
    static std::vector<Found> ListWith(First first, Next next, Close close, const char16_t* pattern, win::DWORD* error)
    {
        std::vector<Found> out;
        win::WIN32_FIND_DATAW data;
        win::HANDLE h = first(pattern, &data);
        if (h == win::INVALID_HANDLE_VALUE) {
            if (error)
                *error = win::GetLastError();
            return out;
        }
        do
            out.push_back({data.cFileName, data.dwFileAttributes});
        while (next(h, &data));
        if (error)
            *error = win::GetLastError();
        EXPECT_TRUE(close(h));
        return out;
    }
    static std::vector<Found> List(const char16_t* pattern, win::DWORD* error = nullptr)
    {
        return ListWith([](const char16_t* p, win::WIN32_FIND_DATAW* d) { return win::FindFirstFileW(p, d); },
                        [](win::HANDLE h, win::WIN32_FIND_DATAW* d) { return win::FindNextFileW(h, d); },
                        [](win::HANDLE h) { return win::FindClose(h); }, pattern, error);
    }

    CardFolder card;
};

} // namespace win_test
