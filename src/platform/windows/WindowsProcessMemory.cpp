// The allocator's pools on Windows: the process heap is one already.
#include "platform/ProcessMemory.h"

namespace veldrun::platform {

void shareAllocatorPools() {}

}  // namespace veldrun::platform
