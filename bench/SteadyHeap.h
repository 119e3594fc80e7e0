// Makes the C library's heap keep what it was given for the whole run, for benchmarks whose cases build
// and free large trees. Otherwise whether a case's memory is handed back to the system, and then faulted
// in and cleared again page by page, depends on the thresholds the heap set for itself after the cases
// that ran before it: in a virtual machine that swings one case's time by several times from one run to
// the next. Every case, ours and the peers', then runs on the same footing.
#pragma once

#include <malloc.h>

inline void SteadyHeap() {
  // Blocks up to the largest size the heap takes come from it rather than from their own mapping, and
  // free room at its top stays.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
}
