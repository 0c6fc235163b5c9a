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

SimSlotTable::Chunk SimSlotTable::s_givenUp = {};

SimSlotTable::~SimSlotTable() {
    for (Chunk* c : m_chunks)
        if (c != &s_givenUp) delete c;
    for (Chunk* c : m_spare) delete c;
}

void SimSlotTable::NewChunk() {
    // Room first, doubling, so that the chunk taken below cannot be lost to a failed push.
    if (m_chunks.size() == m_chunks.capacity()) {
        m_chunks.reserve(2 * m_chunks.size() + 16);
        m_held.reserve(m_chunks.capacity());
    }
    Chunk* c = nullptr;
    if (!m_spare.empty()) {
        c = m_spare.back();
        m_spare.pop_back();
    } else {
        // Left unset: push_back sets each slot and word before it is read.
        c = new Chunk;
    }
    m_chunks.push_back(c);
    m_held.push_back(0);
}

void SimSlotTable::Clear(std::size_t s) {
    std::size_t const k = s >> c_shift;
    m_chunks[k]->slots[s & (c_chunk - 1)] = 0;
    m_chunks[k]->words[s & (c_chunk - 1)] = 0;
    // A chunk still being filled is kept: its next slots go into it.
    if (--m_held[k] != 0 || (k + 1) * c_chunk > m_size) return;
    m_spare.push_back(m_chunks[k]);
    m_chunks[k] = &s_givenUp;
}
