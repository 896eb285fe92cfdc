// How the process's allocator keeps memory, for a program whose workers each allocate and
// free the buffers of one file after another.
#pragma once

namespace veldrun::platform {

// Asks the allocator to share a few pools among the threads instead of one per thread,
// which would each keep their own freed memory. Nothing where the allocator has no pools.
void shareAllocatorPools();

}  // namespace veldrun::platform
