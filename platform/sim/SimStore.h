// The stand-in host's storage for items that are made by the million: records that keep their
// addresses while the mesh grows, and the point lists of polygons.
//
// A pool hands out records from blocks that double, so that a mesh of a few items takes a few
// small blocks and one of millions some twenty, and no record is ever moved; a record given
// back is handed out again before the blocks grow. Point lists are runs of handle blocks handed
// out in turn; a run given back serves the next list that fits it. A rebuild that takes back
// what the build before made and makes the same again so works in memory it has used before:
// fresh memory costs a page fault and a cleared page per four kilobytes, more than making the
// items in it. Blocks of some megabytes ask the system for large pages.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <utility>
#include <vector>

// Raw memory for the stores; at least alignof(std::max_align_t). Blocks from c_simLargeBlock
// up are aligned to it and asked to be backed by large pages.
inline constexpr std::size_t c_simLargeBlock = std::size_t(2) << 20;
void* SimBlockAlloc(std::size_t bytes);
void SimBlockFree(void* p, std::size_t bytes) noexcept;

// An allocator for the vectors that grow with the mesh (the handle slots, an edit's journal).
template <class T>
struct SimBlockAllocator {
    using value_type = T;
    SimBlockAllocator() = default;
    template <class U>
    SimBlockAllocator(SimBlockAllocator<U> const&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(SimBlockAlloc(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { SimBlockFree(p, n * sizeof(T)); }
    template <class U>
    bool operator==(SimBlockAllocator<U> const&) const noexcept {
        return true;
    }
};

// The handle slots of a mesh: one a serial, a record's address and marks, or 0 for none, and
// beside each a 16-bit word that the mesh keeps what it asks most often of a point in. They live
// in chunks; a chunk whose slots have all lost their records is given up and reads as zeros from
// then on, and its memory serves the next chunk. A mesh keeps a slot for every item it ever made,
// but a tool that rebuilds on every drag so keeps memory only for the slots of what lives, and a
// walk over the slots passes a given-up chunk at one test. A chunk holds its words after its
// slots: one chunk address serves both, and the words of a million items take 2 MB, against the
// slots' 8, so that a walk over them in any order stays within the caches.
class SimSlotTable {
public:
    static constexpr unsigned c_shift = 12;
    static constexpr std::size_t c_chunk = std::size_t(1) << c_shift;

    SimSlotTable() = default;
    SimSlotTable(SimSlotTable const&) = delete;
    SimSlotTable& operator=(SimSlotTable const&) = delete;
    SimSlotTable(SimSlotTable&& o) noexcept { Swap(o); }
    SimSlotTable& operator=(SimSlotTable&& o) noexcept {
        if (this != &o) {
            SimSlotTable gone;
            Swap(o);
            o.Swap(gone);
        }
        return *this;
    }
    ~SimSlotTable();

    std::size_t size() const { return m_size; }
    std::uintptr_t operator[](std::size_t s) const {
        return m_chunks[s >> c_shift]->slots[s & (c_chunk - 1)];
    }
    // A slot that holds a record, to change its marks.
    std::uintptr_t& Held(std::size_t s) { return m_chunks[s >> c_shift]->slots[s & (c_chunk - 1)]; }
    std::uint16_t Word(std::size_t s) const {
        return m_chunks[s >> c_shift]->words[s & (c_chunk - 1)];
    }
    // The word of a slot that holds a record, to change it.
    std::uint16_t& HeldWord(std::size_t s) {
        return m_chunks[s >> c_shift]->words[s & (c_chunk - 1)];
    }
    // A new slot holding a record, and its word.
    void push_back(std::uintptr_t slot, std::uint16_t word) {
        if ((m_size & (c_chunk - 1)) == 0) NewChunk();
        Chunk& c = *m_chunks.back();
        c.slots[m_size & (c_chunk - 1)] = slot;
        c.words[m_size & (c_chunk - 1)] = word;
        ++m_held.back();
        ++m_size;
    }
    // The slot's record went: the slot and its word read 0.
    void Clear(std::size_t s);
    // Whether the chunk of slot s was given up: every slot of it reads 0.
    bool GivenUp(std::size_t s) const { return m_chunks[s >> c_shift] == &s_givenUp; }

private:
    struct Chunk {
        std::uintptr_t slots[c_chunk];
        std::uint16_t words[c_chunk];
    };
    void NewChunk();
    void Swap(SimSlotTable& o) noexcept {
        std::swap(m_chunks, o.m_chunks);
        std::swap(m_held, o.m_held);
        std::swap(m_spare, o.m_spare);
        std::swap(m_size, o.m_size);
    }

    // What a given-up chunk reads; never written, since none of its slots holds a record.
    static Chunk s_givenUp;
    std::vector<Chunk*> m_chunks;
    std::vector<std::uint32_t> m_held; // per chunk: the slots that hold a record
    std::vector<Chunk*> m_spare;
    std::size_t m_size = 0;
};

// Records at stable addresses; every record handed out and not given back is destroyed with
// the pool. Records are made by default-initialisation, which sets what T's member initialisers
// set and no more (a value-initialised T would be cleared whole first): T must give each member
// an initialiser.
template <class T>
class SimPool {
public:
    SimPool() = default;
    SimPool(SimPool const&) = delete;
    SimPool& operator=(SimPool const&) = delete;
    SimPool(SimPool&& o) noexcept { Swap(o); }
    SimPool& operator=(SimPool&& o) noexcept {
        if (this != &o) {
            SimPool gone;
            Swap(o);
            o.Swap(gone);
        }
        return *this;
    }
    ~SimPool() {
        // Given-back records hold no resources; destroying every made one keeps this simple.
        for (std::size_t b = 0; b < m_blocks.size(); ++b) {
            std::size_t const n = b + 1 < m_blocks.size() ? BlockCount(b) : m_used;
            for (std::size_t k = 0; k < n; ++k) m_blocks[b][k].~T();
            SimBlockFree(m_blocks[b], BlockCount(b) * sizeof(T));
        }
    }

    // A new record.
    T& Take() {
        if (!m_free.empty()) {
            T* p = m_free.back();
            m_free.pop_back();
            return *p;
        }
        if (m_blocks.empty() || m_used == BlockCount(m_blocks.size() - 1)) {
            if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 16);
            m_blocks.push_back(
                static_cast<T*>(SimBlockAlloc(BlockCount(m_blocks.size()) * sizeof(T))));
            m_used = 0;
        }
        return *::new (static_cast<void*>(m_blocks.back() + m_used++)) T;
    }
    // The record is handed out again, made anew; its resources go now.
    void GiveBack(T& p) {
        p.~T();
        ::new (static_cast<void*>(&p)) T;
        m_free.push_back(&p);
    }

private:
    static constexpr std::size_t c_first = 64;
    static std::size_t BlockCount(std::size_t b) { return c_first << b; }
    void Swap(SimPool& o) noexcept {
        std::swap(m_blocks, o.m_blocks);
        std::swap(m_used, o.m_used);
        std::swap(m_free, o.m_free);
    }

    std::vector<T*> m_blocks;
    std::size_t m_used = 0; // records made in the last block
    std::vector<T*> m_free;
};

// The point list of one polygon: a run of the mesh's handle blocks. It may only shrink.
template <class Id>
class SimIdRun {
public:
    using value_type = Id;
    using iterator = Id*;
    using const_iterator = Id const*;

    SimIdRun() = default;
    SimIdRun(Id* data, std::size_t n) : m_data(data), m_size(n), m_room(n) {}
    SimIdRun(Id* data, std::size_t n, std::size_t room) : m_data(data), m_size(n), m_room(room) {}

    std::size_t size() const { return m_size; }
    std::size_t room() const { return m_room; } // the handles the run took
    bool empty() const { return m_size == 0; }
    Id* data() { return m_data; }
    Id const* data() const { return m_data; }
    Id* begin() { return m_data; }
    Id* end() { return m_data + m_size; }
    Id const* begin() const { return m_data; }
    Id const* end() const { return m_data + m_size; }
    Id& operator[](std::size_t i) { return m_data[i]; }
    Id const& operator[](std::size_t i) const { return m_data[i]; }
    Id& front() { return m_data[0]; }
    Id const& front() const { return m_data[0]; }
    Id& back() { return m_data[m_size - 1]; }
    Id const& back() const { return m_data[m_size - 1]; }
    void pop_back() { --m_size; }
    // The same handles in the same order.
    friend bool operator==(SimIdRun const& a, SimIdRun const& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    Id* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_room = 0;
};

// Runs of handles from blocks that double up to c_simLargeBlock; a longer run takes a block of
// its own. A run given back serves the next run of its length (short runs) or of at least half
// its length (long ones).
template <class Id>
class SimIdArena {
public:
    SimIdArena() = default;
    SimIdArena(SimIdArena const&) = delete;
    SimIdArena& operator=(SimIdArena const&) = delete;
    SimIdArena(SimIdArena&& o) noexcept { Swap(o); }
    SimIdArena& operator=(SimIdArena&& o) noexcept {
        if (this != &o) {
            SimIdArena gone;
            Swap(o);
            o.Swap(gone);
        }
        return *this;
    }
    ~SimIdArena() {
        for (auto const& [p, n] : m_blocks) SimBlockFree(p, n * sizeof(Id));
    }

    // Room for n handles, uninitialised.
    SimIdRun<Id> Take(std::size_t n) {
        if (n < c_short) {
            if (!m_short[n].empty()) {
                Id* p = m_short[n].back();
                m_short[n].pop_back();
                return {p, n};
            }
        } else if (auto it = m_long.lower_bound(n); it != m_long.end() && it->first <= 2 * n) {
            SimIdRun<Id> const r(it->second, n, it->first);
            m_long.erase(it);
            return r;
        }
        if (n > m_left) {
            if (n > c_last) return {NewBlock(n), n};
            while (m_next < n) m_next *= 2;
            m_at = NewBlock(m_next);
            m_left = m_next;
            if (m_next < c_last) m_next *= 2;
        }
        Id* p = m_at;
        m_at += n;
        m_left -= n;
        return {p, n};
    }
    void GiveBack(SimIdRun<Id> const& r) {
        if (r.room() == 0) return;
        if (r.room() < c_short)
            m_short[r.room()].push_back(const_cast<Id*>(r.data()));
        else
            m_long.emplace(r.room(), const_cast<Id*>(r.data()));
    }

private:
    static constexpr std::size_t c_short = 64;
    static constexpr std::size_t c_first = 256;
    static constexpr std::size_t c_last = c_simLargeBlock / sizeof(Id);

    Id* NewBlock(std::size_t n) {
        // Room first, doubling, so that the block taken below cannot be lost to a failed push.
        if (m_blocks.size() == m_blocks.capacity()) m_blocks.reserve(2 * m_blocks.size() + 16);
        Id* p = static_cast<Id*>(SimBlockAlloc(n * sizeof(Id)));
        m_blocks.emplace_back(p, n);
        return p;
    }
    void Swap(SimIdArena& o) noexcept {
        std::swap(m_blocks, o.m_blocks);
        std::swap(m_at, o.m_at);
        std::swap(m_left, o.m_left);
        std::swap(m_next, o.m_next);
        std::swap(m_short, o.m_short);
        std::swap(m_long, o.m_long);
    }

    std::vector<std::pair<Id*, std::size_t>> m_blocks;
    Id* m_at = nullptr;
    std::size_t m_left = 0;
    std::size_t m_next = c_first;
    std::vector<Id*> m_short[c_short];      // given-back runs by room
    std::multimap<std::size_t, Id*> m_long; // given-back long runs by room
};
