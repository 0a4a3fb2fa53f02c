#include "platform/Heap.h"

#include <malloc.h>

namespace plat {

void KeepFreedHeap()
{
    // Trim only above 512 MiB of free heap; blocks under 32 MiB come from
    // the heap too, so a large folder's buffers are reused on the next load.
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    // No fast bins: a reload frees a million small blocks, which would
    // otherwise all be walked and merged at the next large request.
    mallopt(M_MXFAST, 0);
}

void ReturnFreedHeap()
{
    malloc_trim(0);
}

} // namespace plat
