#pragma once

#include <cstdint>
#include <cstring>

namespace plat {

// Names are short and most are plain ASCII: four UTF-16 code units read as
// one 64-bit word tell so, or hash, four at a time.

// One in each of the word's four 16-bit lanes.
constexpr std::uint64_t kUnitLanes = 0x0001000100010001ULL;

// The four code units at `p` as one word.
inline std::uint64_t FourUnits(const char16_t* p)
{
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// The bits of `w`'s lanes that hold a code unit of 0x80 or more.
inline std::uint64_t NonAsciiBits(std::uint64_t w)
{
    return w & (0xFF80 * kUnitLanes);
}

} // namespace plat
