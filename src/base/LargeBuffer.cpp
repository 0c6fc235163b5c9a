#include "base/LargeBuffer.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

std::size_t LargeBufferBytes(std::size_t bytes) {
    return (bytes + c_largeBufferBlock - 1) / c_largeBufferBlock * c_largeBufferBlock;
}

} // namespace

void* LargeBufferAlloc(std::size_t bytes) {
    if (bytes < c_largeBufferBlock) return ::operator new(bytes);
    if (bytes > std::size_t(-1) - c_largeBufferBlock) throw std::bad_alloc();
    std::size_t const whole = LargeBufferBytes(bytes);
    void* p = std::aligned_alloc(c_largeBufferBlock, whole);
    if (p == nullptr) throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Only advice: where large pages are off or none is free, the block is served as any other.
    (void)madvise(p, whole, MADV_HUGEPAGE);
#endif
    return p;
}

void LargeBufferFree(void* p, std::size_t bytes) noexcept {
    if (p == nullptr) return;
    if (bytes < c_largeBufferBlock)
        ::operator delete(p);
    else
        std::free(p);
}
