/*
 * Sets three glibc allocator limits for the whole process, which also ends glibc's own dynamic
 * adjustment of the mmap threshold.
 */
#include "runtime/devices/ProgramHeap.h"

#include <malloc.h>

namespace rt {

void KeepHeapForReuse() {
  constexpr int MiB = 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, 32 * MiB);
  mallopt(M_TOP_PAD, 64 * MiB);
  mallopt(M_TRIM_THRESHOLD, 128 * MiB);
}

}  // namespace rt
