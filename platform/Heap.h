#pragma once

namespace plat {

// Keeps memory the program frees in its own heap instead of handing it back
// to the system at once. Reloading a folder frees and rebuilds hundreds of
// thousands of small strings; returning the pages in between and faulting
// them in again doubled the cost of every reload. Call once at start-up.
void KeepFreedHeap();

// Hands the heap's free pages back to the system in one sweep. After a
// reload has settled, the old listing's memory that the new one did not
// reuse lies free between blocks in use; the next reload faults in only
// what it needs of it again.
void ReturnFreedHeap();

} // namespace plat
