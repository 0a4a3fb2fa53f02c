#pragma once

namespace plat {

// Keeps memory the program frees in its own heap instead of handing it back
// to the system at once. Reloading a folder frees and rebuilds a string per
// file; with the pages kept, a reload of a folder of 1,000,000 files takes
// about a sixth less time, since it need not fault them in again. Call once
// at start-up.
void KeepFreedHeap();

// Hands the heap's free pages back to the system in one sweep. After a
// reload has settled, the old listing's memory that the new one did not
// reuse lies free between blocks in use; the next reload faults in only
// what it needs of it again.
void ReturnFreedHeap();

} // namespace plat
