#include "SimStore.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

std::size_t LargeBlockBytes(std::size_t bytes) {
    return (bytes + c_simLargeBlock - 1) / c_simLargeBlock * c_simLargeBlock;
}

} // namespace

void* SimBlockAlloc(std::size_t bytes) {
    if (bytes < c_simLargeBlock) return ::operator new(bytes);
    std::size_t const whole = LargeBlockBytes(bytes);
    void* p = std::aligned_alloc(c_simLargeBlock, whole);
    if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where large pages are off or none is free, the block is served as any other.
    (void)madvise(p, whole, MADV_HUGEPAGE);
#endif
    return p;
}

void SimBlockFree(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes < c_simLargeBlock)
        ::operator delete(p);
    else
        std::free(p);
}
