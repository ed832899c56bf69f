// A short text kept inside the record that holds it, a byte a unit. A scan
// holds up to ten thousand records, each with a date and a length of a
// fixed few characters; as strings of their own they would cost a heap
// block each. A text longer than N units, or with a unit past 0xFF (none
// the scan makes), is kept on the heap.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/rtl/UnicodeString.h"

template <std::size_t N>
class RecordText {
    static_assert(N >= sizeof(std::u16string*) && N < 0xFF);

public:
    // Room for the text widened, as Widen takes it.
    using Wide = char16_t[N];

    RecordText() = default;
    explicit RecordText(std::u16string_view text) { Set(text); }
    RecordText(const RecordText& other)
    {
        Wide room;
        Set(other.Widen(room));
    }
    RecordText& operator=(const RecordText& other)
    {
        if (this != &other) {
            Wide room;
            Set(other.Widen(room));
        }
        return *this;
    }
    RecordText& operator=(const rtl::UnicodeString& text)
    {
        Set(text.view());
        return *this;
    }
    void Assign(std::u16string_view text) { Set(text); }
    ~RecordText() { Release(); }

    // The text, widened into `room` when it is kept a byte a unit.
    std::u16string_view Widen(Wide& room) const
    {
        if (FLength == kOnHeap)
            return *Heap();
        std::transform(FUnits, FUnits + FLength, room, [](char c) { return static_cast<unsigned char>(c); });
        return std::u16string_view(room, FLength);
    }
    int Length() const { return FLength == kOnHeap ? static_cast<int>(Heap()->size()) : FLength; }
    operator rtl::UnicodeString() const
    {
        Wide room;
        return rtl::UnicodeString(Widen(room));
    }
    rtl::UnicodeString SubString(int index, int count) const
    {
        return rtl::UnicodeString(*this).SubString(index, count);
    }
    // By UTF-16 code units: <0, 0 or >0.
    int Compare(const RecordText& other) const
    {
        if (FLength != kOnHeap && other.FLength != kOnHeap) {
            const std::size_t common = std::min(FLength, other.FLength);
            if (const int c = std::memcmp(FUnits, other.FUnits, common); c != 0)
                return c;
            return static_cast<int>(FLength) - static_cast<int>(other.FLength);
        }
        Wide mine;
        Wide theirs;
        return Widen(mine).compare(other.Widen(theirs));
    }

    friend bool operator==(const RecordText& a, std::u16string_view b)
    {
        Wide room;
        return a.Widen(room) == b;
    }
    friend bool operator==(const RecordText& a, const char16_t* b) { return a == std::u16string_view(b); }
    friend bool operator==(const RecordText& a, const rtl::UnicodeString& b) { return a == b.view(); }
    friend bool operator==(const RecordText& a, const RecordText& b) { return a.Compare(b) == 0; }

private:
    static constexpr std::uint8_t kOnHeap = 0xFF;

    std::u16string* Heap() const
    {
        std::u16string* heap;
        std::memcpy(&heap, FUnits, sizeof heap);
        return heap;
    }
    void Release()
    {
        if (FLength == kOnHeap)
            delete Heap();
        FLength = 0;
    }
    void Set(std::u16string_view text)
    {
        // `text` is never this one's own heap text (assignment from itself
        // is skipped), but may be a copy of it in another's room.
        const bool narrow =
            text.size() <= N && std::all_of(text.begin(), text.end(), [](char16_t u) { return u < 0x100; });
        if (narrow) {
            Release();
            std::transform(text.begin(), text.end(), FUnits, [](char16_t u) { return static_cast<char>(u); });
            FLength = static_cast<std::uint8_t>(text.size());
        } else {
            auto* heap = new std::u16string(text);
            Release();
            std::memcpy(FUnits, &heap, sizeof heap);
            FLength = kOnHeap;
        }
    }

    // A byte a unit (every unit below 0x100, as dates and lengths are), or
    // the address of the text on the heap.
    char FUnits[N] = {};
    std::uint8_t FLength = 0;
};
