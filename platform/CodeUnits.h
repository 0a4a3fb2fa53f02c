#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

// Names are short and most are plain ASCII: a few UTF-16 code units read
// at once, four as one 64-bit word or eight as one SSE2 vector, tell so,
// are hashed or case-mapped, faster than one by one.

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

#if defined(__SSE2__)
// The eight code units at `p` as one vector.
inline __m128i EightUnits(const char16_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Whether every 16-bit lane of `v` is zero.
inline bool AllLanesZero(__m128i v)
{
    return _mm_movemask_epi8(_mm_cmpeq_epi16(v, _mm_setzero_si128())) == 0xFFFF;
}
#endif

} // namespace plat
