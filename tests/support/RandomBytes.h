// Bytes that no file format of ours holds: a damaged file's stand-in.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace test_support {

// size bytes from a fixed seed, the same at every run.
inline std::string RandomBytes(std::size_t size, unsigned seed = 54)
{
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random());
    return bytes;
}

} // namespace test_support
