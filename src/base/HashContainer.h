#pragma once

// HashContainer<K, V, L>: the keyed table. Open addressing with linear probing over a slot
// container that owns heap-allocated Pair<K, V> records; the table doubles before its load
// would pass L percent. Pairs are only added or replaced, never removed singly, so there are no
// deletion marks and every key is reachable from its home slot without crossing an empty slot.
//
// A key type provides Hash() (a 64-bit unsigned hash) and ==. A key's home slot is its hash
// modulo the slot count; probing steps one slot forward at a time and wraps to slot 0.

#include "base/Container.h"

#include <cstdint>
#include <type_traits>
#include <utility>

// A key and its value, both held by value. Allocated by the caller with new and owned by the
// table once stored.
template <class K, class V>
struct Pair {
    K key;
    V value;
};

// A key that is one plain value (a 64-bit integer or a pointer); its hash is the value converted
// to H.
template <class K, class H>
struct HashKeySimple {
    K value;

    H Hash() const {
        if constexpr (std::is_pointer_v<K>)
            return static_cast<H>(reinterpret_cast<std::uintptr_t>(value));
        else
            return static_cast<H>(value);
    }
    bool operator==(HashKeySimple const& other) const { return value == other.value; }
};

template <class K, class V, int L = 75>
class HashContainer {
public:
    using PairType = Pair<K, V>;

    int m_count = 0;             // pairs stored
    Container<PairType> m_slots; // one pointer per slot, null when empty; count == capacity

    HashContainer() = default;

    // Empty, with the smallest power of two of slots that is at least n (no slots for n <= 0).
    explicit HashContainer(int n) { InitSlots(n); }

    // A table owns its pairs; copying it would need copies of every value, which no owner wants.
    HashContainer(HashContainer const&) = delete;
    HashContainer& operator=(HashContainer const&) = delete;

    int Count() const { return m_count; }
    int SlotCount() const { return m_slots.m_count; }

    // Gives a table without slots its first ones: the smallest power of two that is at least n.
    // False (and nothing changes) when the table already has slots or n <= 0.
    bool InitSlots(int n) {
        if (m_slots.m_count > 0 || n <= 0) return false;
        int slots = 1;
        while (slots < n) slots *= 2;
        m_slots.ReAllocNull(slots);
        return true;
    }

    // Stores pair, taking ownership; n is the number of insertions the caller expects from here
    // on, used only to decide the growth. A pair with a key already present replaces (and
    // deletes) the stored one. False when the table did not take the pair: it has no slots, or
    // pair is null; the pair then stays the caller's.
    bool Move(PairType* pair, int n) {
        if (pair == nullptr) return false;
        Grow(n);
        int const slots = m_slots.m_count;
        if (slots <= 0) return false;
        int s = Home(pair->key);
        for (int probed = 0; probed < slots; ++probed) {
            PairType* const held = m_slots[s];
            if (held == nullptr) {
                m_slots[s] = pair;
                ++m_count;
                return true;
            }
            if (held->key == pair->key) {
                // The same record stored again stays as it is rather than being freed.
                if (held != pair) m_slots.Replace(pair, s);
                return true;
            }
            s = s + 1 < slots ? s + 1 : 0;
        }
        return false;
    }

    // Moves every pair into a new array of m empty slots (none for m <= 0). A slot count that
    // could not hold every pair stored is refused and changes nothing, so no pair is ever lost.
    void ResizeAndRehash(int m) {
        if (m_count > 0 && m <= m_count) return;
        Container<PairType> old;
        SwapSlots(old);
        m_count = 0;
        if (m > 0) m_slots.ReAllocNull(m);
        for (int j = 0; j < old.m_count; ++j) {
            PairType* const pair = old[j];
            old[j] = nullptr;
            if (pair != nullptr) Move(pair, 1);
        }
    }

    // The slot holding key, or -1 (also for a table without slots). The search stops at the
    // first empty slot.
    int FindInternal(K const& key) const {
        int const slots = m_slots.m_count;
        if (slots <= 0) return -1;
        int s = Home(key);
        for (int probed = 0; probed < slots; ++probed) {
            PairType const* const held = m_slots[s];
            if (held == nullptr) return -1;
            if (held->key == key) return s;
            s = s + 1 < slots ? s + 1 : 0;
        }
        return -1;
    }

    // The value stored for key, or null when the key is absent.
    V* Find(K const& key) {
        int const s = FindInternal(key);
        return s < 0 ? nullptr : &m_slots[s]->value;
    }
    V const* Find(K const& key) const {
        int const s = FindInternal(key);
        return s < 0 ? nullptr : &m_slots[s]->value;
    }

private:
    int Home(K const& key) const {
        return static_cast<int>(static_cast<unsigned long long>(key.Hash()) %
                                static_cast<unsigned long long>(m_slots.m_count));
    }

    // Doubles the table ahead of time when count + n pairs would pass the load limit. A table
    // without slots is not grown: its owner gives it its first slots. The products are taken in
    // 64 bits, so a large table cannot overflow into a wrong decision.
    void Grow(int n) {
        long long const slots = m_slots.m_count;
        if (slots <= 0) return;
        long long const needed = static_cast<long long>(m_count) + n;
        if (slots * L / 100 >= needed) return;
        long long b = slots;
        while (b * 2 * L / 100 < needed) b *= 2;
        ResizeAndRehash(static_cast<int>(2 * b));
    }

    void SwapSlots(Container<PairType>& other) {
        std::swap(m_slots.m_items, other.m_items);
        std::swap(m_slots.m_capacity, other.m_capacity);
        std::swap(m_slots.m_count, other.m_count);
    }
};
