// How the process's heap is kept.
#pragma once

namespace sys {

// One heap for every thread, set before any thread starts: the threads that load at start-up
// would otherwise each keep a heap of their own, with what they freed still resident.
void ShareOneHeap();

// Gives the pages of freed memory back to the system.
void ReturnFreeMemory();

}  // namespace sys
