#pragma once

// Items for the owning-container tests that record every construction and destruction, so a
// test can prove who deleted what, in which order, and that nothing leaked or went twice.

#include "base/Container.h"
#include "base/MemBlock.h"
#include "base/SMaster.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <new>
#include <vector>

// What happened to tracked items since the last Clear().
struct TrackLog {
    static inline int s_alive = 0;
    static inline int s_made = 0;
    static inline std::vector<int> s_deleted; // values of deleted items, in order

    static void Clear() {
        s_alive = 0;
        s_made = 0;
        s_deleted.clear();
    }
};

// An item with a value; copies and clones carry the value, Reverse() negates it.
// The stored form is the value as 4 bytes. An item holding kFailExport refuses to export;
// reading the value kFailImport makes the import fail after it has read its bytes.
struct TrackedItem {
    static constexpr int kFailExport = -1000;
    static constexpr int kFailImport = -2000;
    static constexpr int kFailClone = -3000;

    int value = 0;

    TrackedItem() { Made(); }
    explicit TrackedItem(int v) : value(v) { Made(); }
    TrackedItem(TrackedItem const& other) : value(other.value) { Made(); }
    TrackedItem& operator=(TrackedItem const&) = default;
    virtual ~TrackedItem() {
        --TrackLog::s_alive;
        TrackLog::s_deleted.push_back(value);
    }

    // Cloning an item that holds kFailClone fails as an exhausted heap would.
    virtual TrackedItem* Clone() const {
        if (value == kFailClone) throw std::bad_alloc();
        return new TrackedItem(*this);
    }
    void Reverse() { value = -value; }

    bool operator==(TrackedItem const& other) const { return value == other.value; }
    bool IsEqual(TrackedItem const& other) const { return value == other.value; }

    bool Export(MemBlockW& writer) const {
        if (value == kFailExport) return false;
        return writer.WriteNextRaw(&value, sizeof(value));
    }
    bool Import(MemBlockR& reader, double /*version*/) {
        if (!reader.ReadNext(value)) return false;
        return value != kFailImport;
    }

private:
    static void Made() {
        ++TrackLog::s_alive;
        ++TrackLog::s_made;
    }
};

// A derived item whose own destructor must run when a container deletes it through the base.
struct DerivedItem : TrackedItem {
    static inline int s_derived_deleted = 0;
    explicit DerivedItem(int v) : TrackedItem(v) {}
    ~DerivedItem() override { ++s_derived_deleted; }
    TrackedItem* Clone() const override { return new DerivedItem(*this); }
};

// A managed item: embeds its own master, so counted references can find it.
struct ManagedItem {
    SMaster<ManagedItem> m_master{this};
    int value = 0;

    ManagedItem() = default;
    explicit ManagedItem(int v) : value(v) {}
    virtual ~ManagedItem() = default;

    virtual bool IsThisSM() const { return true; }
    virtual SMaster<ManagedItem> const* ThisSMC() const { return &m_master; }
    virtual SSlave<ManagedItem> const* ThisSLC() const { return &m_master; }
    virtual SMaster<ManagedItem>* ThisSM() { return &m_master; }
    virtual SSlave<ManagedItem>* ThisSL() { return &m_master; }
};

// An item that, while it is being deleted, reads the live slots of the pointer array that owned
// it: it counts the times it still found itself there, and touches every other item it finds,
// so that a slot left pointing at an already deleted item shows up under AddressSanitizer.
struct SpyItem : TrackedItem {
    static inline TrackedItem** const* s_items = nullptr; // the owner's items pointer
    static inline int const* s_count = nullptr;           // the owner's count
    static inline int s_saw_self = 0;
    static inline long s_sum = 0;

    using TrackedItem::TrackedItem;

    template <class C>
    static void Watch(C& owner) {
        s_items = &owner.m_items;
        s_count = &owner.m_count;
        s_saw_self = 0;
    }
    static void Unwatch() {
        s_items = nullptr;
        s_count = nullptr;
    }

    ~SpyItem() override {
        if (s_items == nullptr) return;
        for (int j = 0; j < *s_count; ++j) {
            TrackedItem const* p = (*s_items)[j];
            if (p == this)
                ++s_saw_self;
            else if (p != nullptr)
                s_sum += p->value;
        }
    }
};

// ---- Containers of tracked items -------------------------------------------------------------

using TrackedCont = Container<TrackedItem>;

// Appends one item per value with step 1 (0 makes a null slot), after making room for
// `capacity` slots when that is given.
inline void Fill(TrackedCont& c, std::initializer_list<int> values, int capacity = 0) {
    c.ReAllocMem(capacity);
    for (int v : values)
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity,
                                   v != 0 ? new TrackedItem(v) : nullptr, 1);
}

// The values of c's slots, 0 for a null slot.
inline std::vector<int> Values(TrackedCont const& c) {
    std::vector<int> out;
    for (int j = 0; j < c.Length(); ++j) out.push_back(c[j] != nullptr ? c[j]->value : 0);
    return out;
}

// A fixture that starts with a clear log and ends by checking that every tracked item made
// during the test was deleted exactly once.
class TrackedTest : public ::testing::Test {
protected:
    void SetUp() override { TrackLog::Clear(); }
    void TearDown() override {
        SpyItem::Unwatch();
        EXPECT_EQ(TrackLog::s_alive, 0) << "items leaked or deleted twice";
    }
};
