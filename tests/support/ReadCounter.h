// The bytes this process has read since the counter was made, by the
// kernel's own count ("rchar" of /proc/self/io: every read and pread of any
// of its threads): a bound on what code reads that holds however it reads.
#pragma once

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>

namespace test_support {

class ReadCounter {
public:
    ReadCounter() : start_(Total()) {}

    std::uint64_t Bytes() const { return Total() - start_; }

    static std::uint64_t Total()
    {
        std::ifstream in("/proc/self/io");
        std::string key;
        std::uint64_t value = 0;
        while (in >> key >> value)
            if (key == "rchar:")
                return value;
        throw std::runtime_error("/proc/self/io gives no read count");
    }

private:
    std::uint64_t start_;
};

} // namespace test_support
