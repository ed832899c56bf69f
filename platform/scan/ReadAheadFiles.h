// The files a prepared search read ahead (scan::PrepareSearch), in the
// search's order, as its `whenRead` sees them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace scan {

// Valid only during the `whenRead` call it is handed to.
class ReadAheadFiles {
public:
    struct File {
        std::u16string_view name;
        std::uint64_t size = 0; // as the read's open found it
        const std::uint8_t* bytes = nullptr;
        long got = -1; // the bytes read, or -1 when the read failed
    };
    // The pattern the search was prepared for.
    virtual std::u16string_view Pattern() const = 0;
    virtual std::size_t Count() const = 0;
    virtual File At(std::size_t k) const = 0;

protected:
    ~ReadAheadFiles() = default;
};

// Called on a thread of the prepared search's own, once every file it
// reads ahead is read.
using WhenRead = void (*)(const ReadAheadFiles& files);

} // namespace scan
