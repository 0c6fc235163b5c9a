/*
 * Keeps a byte stream in a forward-linked chain of equally sized blocks, which a writer extends or
 * patches and a reader walks. Blocks before the last are full and m_fill counts the bytes in the
 * last one, so position pos lies in block pos / size, at the remainder. A new block is appended
 * only when bytes are waiting for it, so the last block may be exactly full. The reader keeps its
 * own block, index and offset and can go on after more has been written.
 */
#include "base/MemBlock.h"

#include <cstring>
#include <memory>

namespace {

unsigned long long Min(unsigned long long a, unsigned long long b) {
    return a < b ? a : b;
}

// A block record with an uninitialised buffer; if the record cannot be made the buffer is freed
// before the allocation failure propagates.
MemBlock::Block* NewBlock(unsigned long long size) {
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    MemBlock::Block* block = new MemBlock::Block;
    block->buffer = buffer.release();
    return block;
}

} // namespace

MemBlock::Block* MemBlock::Block::AllocNextBlock(unsigned long long size) {
    // Overwrites next, so this belongs on the last block only; blocks already linked there would
    // be lost.
    next = NewBlock(size);
    return next;
}

// A size of 0 would make the position arithmetic divide by zero and leave WriteNextRaw appending
// blocks without end.
MemBlock::MemBlock(unsigned long long blockSize) : m_block_size(blockSize == 0 ? 1 : blockSize) {}

MemBlock::~MemBlock() {
    Block* block = m_first;
    while (block) {
        Block* next = block->next;
        delete[] block->buffer;
        delete block;
        block = next;
    }
}

bool MemBlock::SetBlockSize(unsigned long long blockSize) {
    // Existing buffers have the old size, and positions are computed from it, so the size is fixed
    // once a block exists.
    if (m_first) return false;
    m_block_size = blockSize == 0 ? 1 : blockSize;
    return true;
}

MemBlock::Block* MemBlock::AppendBlock() {
    // If the allocation throws, the stream is unchanged, since its fields are updated only
    // afterwards.
    Block* block = m_last ? m_last->AllocNextBlock(m_block_size) : NewBlock(m_block_size);
    if (!m_first) m_first = block;
    m_last = block;
    ++m_block_count;
    m_fill = 0;
    return block;
}

bool MemBlockW::WriteNextRaw(void const* data, unsigned long long n) {
    MemBlock& s = *m_stream;
    if (!s.m_first) {
        m_block = s.AppendBlock();
    } else if (!m_block || m_block->next) {
        // First call of this writer, or another writer has appended since: the end of the
        // stream is its last block.
        m_block = s.m_last;
    }
    unsigned char const* src = static_cast<unsigned char const*>(data);
    while (n > 0) {
        // Example: block size 4, m_fill 3 and n = 6 store 1 byte here, 4 in a new block and 1 in
        // another, leaving m_fill at 1.
        unsigned long long const room = s.m_block_size - s.m_fill;
        if (room == 0) {
            m_block = s.AppendBlock();
            continue;
        }
        unsigned long long const take = Min(room, n);
        std::memcpy(m_block->buffer + s.m_fill, src, take);
        s.m_fill += take;
        src += take;
        n -= take;
    }
    return true;
}

bool MemBlockW::WriteAtRaw(unsigned long long pos, void const* data, unsigned long long n) {
    MemBlock& s = *m_stream;
    unsigned long long const size = s.DataSize();
    // Written as a subtraction because pos + n could wrap around and pass the test.
    if (pos > size || n > size - pos) return false;
    // From here on pos < size, so at least one block exists and m_block_count - 1 below cannot
    // wrap.
    if (n == 0) return true;

    unsigned long long const bs = s.m_block_size;
    unsigned long long const k = pos / bs;
    MemBlock::Block* block = s.m_first;
    if (k == s.m_block_count - 1) {
        block = s.m_last; // the usual case: a size field patched shortly after it was written
    } else {
        for (unsigned long long i = 0; i < k; ++i) block = block->next;
    }
    unsigned long long offset = pos - k * bs;
    unsigned char const* src = static_cast<unsigned char const*>(data);
    while (n > 0) {
        unsigned long long const take = Min(bs - offset, n);
        std::memcpy(block->buffer + offset, src, take);
        src += take;
        n -= take;
        block = block->next;
        offset = 0;
    }
    return true;
}

bool MemBlockR::ReadNextRaw(void* data, unsigned long long n) {
    if (!m_block) {
        m_block = m_stream->m_first;
        m_index = 0;
        m_offset = 0;
        if (!m_block) return n == 0;
    }
    unsigned char* dst = static_cast<unsigned char*>(data);
    for (;;) {
        bool const last = m_block->next == nullptr;
        // Decided anew for each block: one that was last at an earlier read may have a successor
        // now, and then counts as full.
        unsigned long long const end = last ? m_stream->m_fill : m_stream->m_block_size;
        unsigned long long const available = end > m_offset ? end - m_offset : 0;
        unsigned long long const take = Min(available, n);
        if (take > 0) {
            std::memcpy(dst, m_block->buffer + m_offset, take);
            dst += take;
            n -= take;
            m_offset += take;
        }
        if (n == 0) return true;
        // The bytes that were there have been copied, and the reader stays at the end, from where
        // a later read continues.
        if (last) return false;
        m_block = m_block->next;
        ++m_index;
        m_offset = 0;
    }
}

unsigned long long MemBlockR::BytesLeft() const {
    unsigned long long const size = m_stream->DataSize();
    unsigned long long const pos = GetPos();
    return pos < size ? size - pos : 0;
}

bool MemBlockR::SetPos(unsigned long long pos) {
    unsigned long long const size = m_stream->DataSize();
    bool const inside = pos <= size;
    if (!inside) pos = size;
    if (!m_stream->m_first) {
        // A stream without blocks has the single position 0.
        m_block = nullptr;
        m_index = 0;
        m_offset = 0;
        return inside;
    }
    unsigned long long const bs = m_stream->m_block_size;
    unsigned long long k = pos / bs;
    // The end of data that fills its last block exactly lies on that block, at its end.
    if (k >= m_stream->m_block_count) k = m_stream->m_block_count - 1;

    MemBlock::Block const* block = m_stream->m_first;
    unsigned long long i = 0;
    // Blocks link forward only, so a target before the current block is reached from the first
    // one.
    if (m_block && m_index <= k) {
        block = m_block; // forward skips walk on from where the reader stands
        i = m_index;
    }
    for (; i < k; ++i) block = block->next;
    m_block = block;
    m_index = k;
    // Example: block size 4 and 8 bytes of data; pos 8 gives k = 2, lowered to 1, and offset 8 - 4
    // = 4.
    m_offset = pos - k * bs;
    return inside;
}
