#pragma once

// Byte streams of every stored form. A MemBlock holds its bytes in a chain of blocks of one
// fixed size, so appending never moves what was written before. A MemBlockW appends to a
// stream; a MemBlockR reads it back from the start, one value after the other. The stream
// carries no types, markers or lengths of its own: a value goes in as the bytes it occupies in
// memory (little-endian on every supported platform) and comes out the same way.
//
// Readers and writers hold plain pointers into the stream they work on and must not outlive it.

#include <type_traits>

class MemBlock {
public:
    // One link of the chain: a buffer of exactly the stream's block size.
    struct Block {
        unsigned char* buffer = nullptr;
        Block* next = nullptr;

        // Makes a new block with a buffer of size bytes this block's successor and returns it.
        // An allocation failure propagates; nothing is linked then.
        Block* AllocNextBlock(unsigned long long size);
    };

    // The block size is at least 1: a zero size could never hold a byte.
    explicit MemBlock(unsigned long long blockSize = 1024);
    virtual ~MemBlock();
    MemBlock(MemBlock const&) = delete;
    MemBlock& operator=(MemBlock const&) = delete;

    // Number of data bytes: every block but the last is full, the last holds m_fill bytes.
    unsigned long long DataSize() const {
        return m_block_count == 0 ? 0 : m_block_size * (m_block_count - 1) + m_fill;
    }

    unsigned long long BlockSize() const { return m_block_size; }

    // Changes the size of the blocks still to be made; only a stream that holds no block yet
    // takes it (false otherwise). A size of 0 is taken as 1.
    bool SetBlockSize(unsigned long long blockSize);

private:
    friend class MemBlockR;
    friend class MemBlockW;

    // Appends a block (the first one when the chain is empty) and returns it with fill 0.
    Block* AppendBlock();

    unsigned long long m_block_size;
    Block* m_first = nullptr;
    unsigned long long m_fill = 0; // data bytes in the last block
    Block* m_last = nullptr;
    unsigned long long m_block_count = 0;
};

// Appends to a stream. The write position is the stream's end, kept by the stream itself.
class MemBlockW {
public:
    explicit MemBlockW(MemBlock& stream) : m_stream(&stream) {}

    // Appends n bytes; always true. The first call makes the stream's first block even when n
    // is 0.
    bool WriteNextRaw(void const* data, unsigned long long n);

    // Length of the stream written so far: the offset at which the next byte goes.
    unsigned long long GetPos() const { return m_stream->DataSize(); }

    // Overwrites n bytes already written, starting at offset pos, across block boundaries; used
    // to fill in a size field once what it measures has been written. Touching bytes past the
    // written data fails with false and changes nothing.
    bool WriteAtRaw(unsigned long long pos, void const* data, unsigned long long n);

private:
    MemBlock* m_stream;
    MemBlock::Block* m_block = nullptr; // the last block, once a write has happened
};

// Reads a stream from its start. Every read that asks for more bytes than remain fails.
class MemBlockR {
public:
    explicit MemBlockR(MemBlock const& stream) : m_stream(&stream) {}

    // Reads n bytes into data. When fewer remain, copies what remains into the start of data,
    // stands at the end of the data and returns false.
    bool ReadNextRaw(void* data, unsigned long long n);

    // Reads sizeof(T) bytes into value, byte for byte. A bool is the one exception: its byte is
    // taken as false when 0 and true otherwise, since a damaged stream could hold any byte and a
    // bool holding anything but 0 or 1 is undefined behaviour.
    template <class T>
    bool ReadNext(T& value) {
        if constexpr (std::is_same_v<T, bool>) {
            unsigned char byte = 0;
            if (!ReadNextRaw(&byte, 1)) return false;
            value = byte != 0;
            return true;
        } else {
            return ReadNextRaw(&value, sizeof(T));
        }
    }

    // Absolute read position: bytes consumed from the start of the stream.
    unsigned long long GetPos() const { return m_index * m_stream->m_block_size + m_offset; }

    unsigned long long BytesLeft() const;

    // Places the reader at absolute position pos. A position past the data places it at the
    // end, so that the next read fails, and returns false.
    bool SetPos(unsigned long long pos);

private:
    MemBlock const* m_stream;
    MemBlock::Block const* m_block = nullptr; // null until the first read or SetPos
    unsigned long long m_index = 0;           // index of m_block in the chain
    unsigned long long m_offset = 0;          // bytes consumed in m_block
};
