#pragma once

namespace plat {

// Marks the processor's wide vector registers as unused in this thread.
// Code of the window system's libraries can leave their upper halves in use;
// until they are cleared, each SSE instruction of Qt's string code (the
// numbering's digits, for one) waits on them. In a running window a
// numbering preview of 100,000 rows then takes about three times as long
// (bench/README.md, the window's preview alone). One instruction where the
// processor has AVX; nothing elsewhere. Call before a long pass of string
// work and after each time it lets the window paint, on the thread that
// runs it.
void ClearVectorUpperState();

} // namespace plat
