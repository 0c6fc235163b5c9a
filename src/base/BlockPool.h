#pragma once

// Blocks of one size for objects made and dropped by the thousand (the line segments of curve
// sets, outlines and faces: a roof over a footprint of thousands of corners copies tens of
// thousands of them a build). The general allocator hands out such blocks slowly once they come
// in bursts larger than its per-size cache, and leaves the heap between them in pieces that it
// merges again on later calls; here a block is taken from and given back to a list of free
// blocks of the calling thread, which takes a batch from the shared list (under its lock) or
// carves a new chunk when it runs dry, and hands a batch back when it holds two.
//
// The shared list keeps the batches it is handed whole, each a list of its own, so that a
// thread takes one back in a single step: walking a batch block by block would visit blocks
// freed long before, one cache miss after another (a build that remakes its 40 000 faces
// takes some 160 batches). Blocks handed back one at a time, and the last few of an ending
// thread, go onto a plain list beside the batches.
//
// The chunks stay for the life of the process: the pool keeps as many blocks as were ever in
// use at once, and its blocks serve its size only. A block may be given back on another thread
// than the one that took it. The lists live in the blocks themselves, so a block must be at
// least a pointer wide; the chunks come from operator new, so its alignment is enough.

#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>

// Under the address sanitizer the pools stand aside: the sanitizer then sees every object's own
// block, and so its use after release and its leak.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool c_blockPoolsOn = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool c_blockPoolsOn = false;
#else
inline constexpr bool c_blockPoolsOn = true;
#endif
#else
inline constexpr bool c_blockPoolsOn = true;
#endif

template <std::size_t Size>
class BlockPool {
    static_assert(Size >= sizeof(void*), "a free block holds the link to the next");

public:
    // Blocks carved at once, and moved between a thread's list and the shared one at once.
    static constexpr int c_batch = 256;

    // A block of Size bytes.
    static void* Take() {
        if (Gone()) return TakeShared();
        Cache& c = Local();
        if (c.head == nullptr) Refill(c);
        Free* const f = c.head;
        c.head = f->next;
        --c.count;
        return f;
    }

    // A block taken from this pool, given back.
    static void Give(void* block) noexcept {
        if (block == nullptr) return;
        auto* const f = static_cast<Free*>(block);
        if (Gone()) {
            GiveShared(f);
            return;
        }
        Cache& c = Local();
        f->next = c.head;
        c.head = f;
        if (++c.count >= 2 * c_batch) Spill(c, c_batch);
    }

    // The free blocks the calling thread holds (for checks).
    static int CachedCount() { return Gone() ? 0 : Local().count; }

private:
    struct Free {
        Free* next;
    };
    // A thread's free blocks; a thread that ends gives them to the shared list, and what it
    // takes or gives back after that (objects dropped as the program ends) goes there directly.
    struct Cache {
        Free* head = nullptr;
        int count = 0;
        ~Cache() {
            Spill(*this, count);
            Gone() = true;
        }
    };
    struct Shared {
        std::mutex lock;
        Free* head = nullptr;    // blocks given back one at a time
        Free* batches = nullptr; // whole batches, linked through their first blocks' More
    };
    // Whether a block has room for a second link after its first: the link from a batch's first
    // block to the next batch. Blocks of a pointer only keep every free block on one list.
    static constexpr bool c_batched = Size >= 2 * sizeof(Free*);
    // The next batch after the one whose first block is f; copied, since the block holds no
    // object of a type with two links.
    static Free* More(Free const* f) {
        Free* more = nullptr;
        std::memcpy(&more, reinterpret_cast<char const*>(f) + sizeof(Free*), sizeof more);
        return more;
    }
    static void SetMore(Free* f, Free* more) {
        std::memcpy(reinterpret_cast<char*>(f) + sizeof(Free*), &more, sizeof more);
    }

    // Never destroyed: blocks given back while the program ends still find it.
    static Shared& Global() {
        static Shared* const shared = new Shared();
        return *shared;
    }

    // A new chunk's blocks onto a list, in address order.
    static void Carve(Free*& head) {
        char* const chunk = static_cast<char*>(::operator new(Size* c_batch));
        for (int k = c_batch; k-- > 0;) {
            auto* const f = reinterpret_cast<Free*>(chunk + Size * std::size_t(k));
            f->next = head;
            head = f;
        }
    }

    // Called with the thread's list empty.
    static void Refill(Cache& c) {
        Shared& g = Global();
        std::lock_guard<std::mutex> const hold(g.lock);
        if (c_batched && g.batches != nullptr && c.head == nullptr) {
            Free* const batch = g.batches;
            g.batches = More(batch);
            c.head = batch;
            c.count += c_batch;
            return;
        }
        int moved = 0;
        for (; moved < c_batch && g.head != nullptr; ++moved) {
            Free* const f = g.head;
            g.head = f->next;
            f->next = c.head;
            c.head = f;
        }
        if (moved == 0) {
            Carve(c.head);
            moved = c_batch;
        }
        c.count += moved;
    }

    static void* TakeShared() {
        Shared& g = Global();
        std::lock_guard<std::mutex> const hold(g.lock);
        if (g.head == nullptr && g.batches != nullptr) {
            g.head = g.batches;
            g.batches = More(g.head);
        }
        if (g.head == nullptr) Carve(g.head);
        Free* const f = g.head;
        g.head = f->next;
        return f;
    }

    static void GiveShared(Free* f) {
        Shared& g = Global();
        std::lock_guard<std::mutex> const hold(g.lock);
        f->next = g.head;
        g.head = f;
    }

    static void Spill(Cache& c, int n) {
        Shared& g = Global();
        // Whole batches are cut off the thread's list outside the lock: its first blocks were
        // given back last, and are at hand.
        Free* cut = nullptr;     // the first batch cut off
        Free* cutLast = nullptr; // and the last, whose More is still to be set
        int cutCount = 0;
        if (c_batched)
            while (n - cutCount >= c_batch && c.count - cutCount >= c_batch) {
                Free* const first = c.head;
                Free* last = first;
                for (int k = 1; k < c_batch && last != nullptr; ++k) last = last->next;
                if (last == nullptr) break;
                c.head = last->next;
                last->next = nullptr;
                if (cutLast != nullptr)
                    SetMore(cutLast, first);
                else
                    cut = first;
                cutLast = first;
                cutCount += c_batch;
            }
        c.count -= cutCount;
        n -= cutCount;
        std::lock_guard<std::mutex> const hold(g.lock);
        if (cutLast != nullptr) {
            SetMore(cutLast, g.batches);
            g.batches = cut;
        }
        for (int k = 0; k < n && c.head != nullptr; ++k) {
            Free* const f = c.head;
            c.head = f->next;
            f->next = g.head;
            g.head = f;
            --c.count;
        }
    }

    static Cache& Local() {
        thread_local Cache cache;
        return cache;
    }
    // Set once the thread's list is gone; it has no destructor, so it can be read while the
    // thread ends.
    static bool& Gone() {
        thread_local bool gone = false;
        return gone;
    }
};

// The allocation functions of a class T whose objects come from the pool of its size: a class
// declares its operator new and delete as calls of these. An object of a derived class of
// another size is allocated as usual.
template <class T>
void* PooledNew(std::size_t size) {
    if (c_blockPoolsOn && size == sizeof(T)) return BlockPool<sizeof(T)>::Take();
    return ::operator new(size);
}
template <class T>
void PooledDelete(void* p, std::size_t size) noexcept {
    if (c_blockPoolsOn && size == sizeof(T))
        BlockPool<sizeof(T)>::Give(p);
    else
        ::operator delete(p);
}
