/*
 * Clears the upper halves of the AVX registers with vzeroupper, only on x86 processors reporting
 * AVX; elsewhere does nothing.
 */
#include "platform/VectorState.h"

namespace plat {

#if defined(__x86_64__) || defined(__i386__)

namespace {

__attribute__((target("avx"))) void ZeroUpper()
{
    __builtin_ia32_vzeroupper();
}

} // namespace

void ClearVectorUpperState()
{
    static const bool avx = __builtin_cpu_supports("avx");
    if (avx)
        ZeroUpper();
}

#else

void ClearVectorUpperState() {}

#endif

} // namespace plat
