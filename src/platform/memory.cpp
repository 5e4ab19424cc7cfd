/*
 * Thin wrappers over glibc's malloc tuning: one arena, and malloc_trim with no padding kept.
 */
#include "platform/memory.h"

#include <malloc.h>

namespace sys {

void ShareOneHeap() { mallopt(M_ARENA_MAX, 1); }

void ReturnFreeMemory() { malloc_trim(0); }

}  // namespace sys
