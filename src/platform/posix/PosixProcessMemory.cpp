// The allocator's pools on POSIX systems: glibc makes one arena per thread unless told.
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/ProcessMemory.h"

namespace veldrun::platform {

void shareAllocatorPools() {
#if defined(__GLIBC__)
  mallopt(M_ARENA_MAX, 8);  // two would make the workers wait for each other; one a thread keeps too much
#endif
}

}  // namespace veldrun::platform
