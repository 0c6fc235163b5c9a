#include <gtest/gtest.h>

#include <type_traits>

#include "base/SPointer.h"

namespace {

struct Item {
    static inline int s_live = 0;
    static inline int s_dtor = 0;
    int value;
    explicit Item(int v) : value(v) { ++s_live; }
    virtual ~Item() {
        --s_live;
        ++s_dtor;
    }
};

// Counts the calls that reach it through the virtual slots.
class CountingPointer : public SPointer<Item> {
public:
    int set_calls = 0;
    int release_calls = 0;
    void SetObj(Item* p) override {
        ++set_calls;
        SPointer<Item>::SetObj(p);
    }
    bool ReleaseObj() override {
        ++release_calls;
        return SPointer<Item>::ReleaseObj();
    }
};

class SPointerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Item::s_live = 0;
        Item::s_dtor = 0;
    }
    void TearDown() override { EXPECT_EQ(Item::s_live, 0); }

    // Every slot owns a holder that lists it exactly once, at its current index, and holds
    // the holder's object.
    static void ExpectSlotsRecorded(SContainer<Item> const& c) {
        for (int i = 0; i < c.Length(); ++i) {
            SPointer<Item>* p = c[i];
            ASSERT_NE(p, nullptr) << "slot " << i;
            ASSERT_NE(p->m_holder, nullptr) << "slot " << i;
            int found = 0;
            Container<SContainerObjRef<Item>> const& slots = p->m_holder->m_slots;
            for (int k = 0; k < slots.Length(); ++k)
                if (slots[k]->m_cont == &c && slots[k]->m_index == i) ++found;
            EXPECT_EQ(found, 1) << "slot " << i;
        }
    }
};

static_assert(!std::is_copy_constructible_v<SPointer<Item>>);
static_assert(!std::is_copy_assignable_v<SPointer<Item>>);

TEST_F(SPointerTest, EmptyPointerOwnsNothing) {
    SPointer<Item> p;
    EXPECT_FALSE(p.ReleaseObj());
    EXPECT_EQ(p.ExcludeObj(), nullptr);
    p.ReleaseObjAll(true);
    EXPECT_TRUE(p.IsListItem());
    EXPECT_EQ(p.m_obj, nullptr);
    EXPECT_EQ(p.m_holder, nullptr);
}

TEST_F(SPointerTest, SoleOwnerReleaseDeletesOnce) {
    SPointer<Item> p;
    p.MoveObj(new Item(1));
    ASSERT_NE(p.m_holder, nullptr);
    EXPECT_EQ(p.m_holder->CoOwnerCnt(), 1);
    EXPECT_TRUE(p.ReleaseObj());
    EXPECT_EQ(Item::s_dtor, 1);
    EXPECT_EQ(p.m_obj, nullptr);
    EXPECT_EQ(p.m_holder, nullptr);
    EXPECT_FALSE(p.ReleaseObj());
    EXPECT_EQ(Item::s_dtor, 1);

    {
        SPointer<Item> q;
        q.MoveObj(new Item(2));
    }
    EXPECT_EQ(Item::s_dtor, 2);

    SPointer<Item> no_object; // a holder without object
    no_object.MoveObj(nullptr);
    EXPECT_TRUE(no_object.ReleaseObj());
}

TEST_F(SPointerTest, ExcludeHandsTheObjectOver) {
    Item* raw = new Item(3);
    Item* out = nullptr;
    {
        SPointer<Item> p;
        p.MoveObj(raw);
        out = p.ExcludeObj();
        EXPECT_EQ(p.m_obj, nullptr);
        EXPECT_EQ(p.m_holder, nullptr);
    }
    EXPECT_EQ(out, raw);
    EXPECT_EQ(Item::s_dtor, 0);
    delete out;
}

TEST_F(SPointerTest, SetObjAloneGivesNoOwnership) {
    Item local(4);
    {
        SPointer<Item> p;
        p.SetObj(&local);
        EXPECT_EQ(p.m_obj, &local);
        EXPECT_FALSE(p.ReleaseObj());
        p.SetObj(&local);
        EXPECT_EQ(p.ExcludeObj(), nullptr);
        p.SetObj(&local);
    }
    EXPECT_EQ(Item::s_dtor, 0);
}

TEST_F(SPointerTest, TwoCoOwnersTheLastOneDeletes) {
    // Released in either order, or taken out by the first: the object lives until the last.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Item::s_dtor = 0;
        SPointer<Item> a, b;
        a.MoveObj(new Item(5));
        b.ShareObj(a);
        EXPECT_EQ(b.m_obj, a.m_obj);
        EXPECT_EQ(b.m_holder, a.m_holder);
        EXPECT_EQ(a.m_holder->CoOwnerCnt(), 2);

        SPointer<Item>& first = variant == 1 ? b : a;
        SPointer<Item>& second = variant == 1 ? a : b;
        if (variant == 2)
            EXPECT_EQ(first.ExcludeObj(), nullptr);
        else
            EXPECT_FALSE(first.ReleaseObj());
        EXPECT_EQ(Item::s_dtor, 0);
        ASSERT_NE(second.m_obj, nullptr);
        EXPECT_EQ(second.m_obj->value, 5);
        EXPECT_EQ(second.m_holder->CoOwnerCnt(), 1);
        EXPECT_TRUE(second.ReleaseObj());
        EXPECT_EQ(Item::s_dtor, 1);
    }
}

TEST_F(SPointerTest, ReplaceReachesEveryCoOwner) {
    SContainer<Item> cont;
    CountingPointer a;
    SPointer<Item> b;
    a.MoveObj(new Item(1));
    b.ShareObj(a);
    cont.AddObj(new Item(99), 2);
    int const slot = cont.AddShare(a, 2);

    Item* fresh = new Item(2);
    b.ReplaceObj(fresh);
    EXPECT_EQ(Item::s_dtor, 1); // the old object, once
    EXPECT_EQ(a.m_obj, fresh);
    EXPECT_EQ(b.m_obj, fresh);
    EXPECT_EQ(cont[slot]->m_obj, fresh);
    EXPECT_EQ(a.set_calls, 1); // through the virtual slot
    EXPECT_EQ(cont[0]->m_obj->value, 99);

    // Replacing with the object itself keeps it.
    a.ReplaceObj(fresh);
    EXPECT_EQ(Item::s_dtor, 1);
    EXPECT_EQ(b.m_obj->value, 2);
}

TEST_F(SPointerTest, ReplaceOnPointerThatOwnsNothingTakesOwnership) {
    Item local(0);
    SPointer<Item> p;
    p.SetObj(&local); // not owned: must not be deleted
    p.ReplaceObj(new Item(7));
    ASSERT_NE(p.m_holder, nullptr);
    EXPECT_EQ(p.m_obj->value, 7);
    EXPECT_TRUE(p.ReleaseObj());
    EXPECT_EQ(Item::s_dtor, 1);
}

TEST_F(SPointerTest, MoveObjOnOwningPointerReleasesItsShareFirst) {
    SPointer<Item> a, b;
    a.MoveObj(new Item(1));
    b.ShareObj(a);
    a.MoveObj(new Item(2)); // b keeps the first object
    EXPECT_EQ(Item::s_dtor, 0);
    EXPECT_NE(a.m_holder, b.m_holder);
    EXPECT_EQ(b.m_holder->CoOwnerCnt(), 1);
    EXPECT_EQ(b.m_obj->value, 1);

    Item* same = a.m_obj;
    a.MoveObj(same); // the same object again: kept, not deleted
    EXPECT_EQ(Item::s_dtor, 0);
    EXPECT_EQ(a.m_obj, same);
    b.MoveObj(new Item(3)); // sole owner of the first object: it goes
    EXPECT_EQ(Item::s_dtor, 1);
}

TEST_F(SPointerTest, HolderReleaseOfUnlistedPointerChangesNothing) {
    SPointer<Item> a, b, stranger;
    SContainer<Item> cont;
    a.MoveObj(new Item(1));
    b.ShareObj(a);
    cont.AddShare(a, 1);
    EXPECT_EQ(a.m_holder->Release(&stranger), 3);
    EXPECT_EQ(a.m_holder->m_pointers.Length(), 2);
    EXPECT_EQ(a.m_holder->m_slots.Length(), 1);
}

TEST_F(SPointerTest, HolderListsGrowBeyondTheirStep) {
    SPointer<Item> owner;
    owner.MoveObj(new Item(1));
    SPointer<Item> others[9];
    SContainer<Item> cont;
    for (auto& p : others) p.ShareObj(owner);
    for (int k = 0; k < 9; ++k) cont.AddShare(owner, 3);
    EXPECT_EQ(owner.m_holder->CoOwnerCnt(), 19);
    ExpectSlotsRecorded(cont);
    for (auto& p : others) EXPECT_FALSE(p.ReleaseObj());
    EXPECT_EQ(owner.m_holder->CoOwnerCnt(), 10);
}

// Deleting from an SContainer: which items remain, in which order, and that every remaining
// slot is recorded at its new index.
struct DeleteCase {
    int count;
    int index;
    bool fast;
    std::vector<int> remaining; // item values, slot by slot
};

class SContainerDeleteTest : public SPointerTest,
                             public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(SContainerDeleteTest, KeepsRecordedIndexes) {
    DeleteCase const& c = GetParam();
    SContainer<Item> cont;
    // A second container co-owns every object, so that each holder has two records and
    // only the right one may move.
    SContainer<Item> mirror;
    for (int v = 0; v < c.count; ++v) {
        cont.AddObj(new Item(v), 2);
        mirror.AddShare(*cont[v], 2);
    }
    SPointer<Item>* deleted = cont[c.index];
    SRefHolder<Item>* deleted_holder = deleted->m_holder;

    cont.Delete(c.index, c.fast);
    EXPECT_EQ(Item::s_dtor, 0); // the mirror still co-owns it
    EXPECT_EQ(deleted_holder->m_slots.Length(), 1);
    ASSERT_EQ(cont.Length(), c.count - 1);
    for (int i = 0; i < cont.Length(); ++i)
        EXPECT_EQ(cont[i]->m_obj->value, c.remaining[static_cast<size_t>(i)]) << "slot " << i;
    ExpectSlotsRecorded(cont);
    ExpectSlotsRecorded(mirror);

    // The mirror's slot of the deleted item is now the last owner.
    mirror.Delete(c.index, c.fast);
    EXPECT_EQ(Item::s_dtor, 1);
    ExpectSlotsRecorded(mirror);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SContainerDeleteTest,
    ::testing::Values(DeleteCase{1, 0, true, {}}, DeleteCase{1, 0, false, {}},
                      DeleteCase{4, 3, true, {0, 1, 2}}, DeleteCase{4, 3, false, {0, 1, 2}},
                      DeleteCase{5, 1, true, {0, 4, 2, 3}}, DeleteCase{5, 1, false, {0, 2, 3, 4}},
                      DeleteCase{5, 0, false, {1, 2, 3, 4}}, DeleteCase{2, 0, true, {1}}));

TEST_F(SPointerTest, ContainerDestructionReleasesItsShares) {
    SPointer<Item> keeper;
    {
        SContainer<Item> cont;
        cont.AddObj(new Item(1), 4);
        cont.AddObj(new Item(2), 4);
        keeper.ShareObj(*cont[1]);
        EXPECT_TRUE(cont[0]->IsListItem());
    }
    EXPECT_EQ(Item::s_dtor, 1);
    ASSERT_NE(keeper.m_obj, nullptr);
    EXPECT_EQ(keeper.m_obj->value, 2);
    EXPECT_EQ(keeper.m_holder->CoOwnerCnt(), 1);
}

TEST_F(SPointerTest, ReleaseAllLeavesSlotPointerTheSoleOwner) {
    SContainer<Item> a, b;
    a.AddObj(new Item(10), 2); // a[0]: another object
    int const mine = a.AddObj(new Item(1), 2);
    a.AddShare(*a[mine], 2);   // a[2]: co-owner in the same container
    a.AddObj(new Item(11), 2); // a[3]: another object
    b.AddShare(*a[mine], 2);   // b[0]: co-owner in another container
    b.AddShare(*a[mine], 2);   // b[1]
    SPointer<Item> free1, free2;
    free1.ShareObj(*a[mine]);
    free2.ShareObj(*a[mine]);
    SPointer<Item>* me = a[mine];
    ASSERT_EQ(me->m_holder->CoOwnerCnt(), 6);

    me->ReleaseObjAll(true);

    EXPECT_EQ(Item::s_dtor, 0);
    ASSERT_NE(me->m_holder, nullptr);
    EXPECT_EQ(me->m_holder->CoOwnerCnt(), 1);
    EXPECT_EQ(me->m_obj->value, 1);
    EXPECT_EQ(b.Length(), 0);
    EXPECT_EQ(a.Length(), 3);
    EXPECT_EQ(free1.m_holder, nullptr);
    EXPECT_EQ(free2.m_holder, nullptr);
    ExpectSlotsRecorded(a);
    // Our slot may have moved; it is still ours and still recorded.
    int found = -1;
    for (int i = 0; i < a.Length(); ++i)
        if (a[i] == me) found = i;
    ASSERT_GE(found, 0);
    EXPECT_EQ(me->m_holder->m_slots[0]->m_index, found);
}

TEST_F(SPointerTest, ReleaseAllOnSoleFreeStandingOwnerDeletesTheObject) {
    SPointer<Item> p;
    p.MoveObj(new Item(1));
    p.ReleaseObjAll(false);
    EXPECT_EQ(Item::s_dtor, 1);
    EXPECT_EQ(p.m_holder, nullptr);
    EXPECT_EQ(p.m_obj, nullptr);
}

TEST_F(SPointerTest, ReleaseAllOnFreeStandingPointerStopsOnceItIsReleased) {
    // Listed as [a, b, me]: a goes first, me moves into its place and goes next; b keeps
    // the object. Slots are always removed.
    CountingPointer a, b, me;
    SContainer<Item> cont;
    a.MoveObj(new Item(1));
    b.ShareObj(a);
    me.ShareObj(a);
    cont.AddShare(a, 1);
    a.release_calls = b.release_calls = me.release_calls = 0;

    me.ReleaseObjAll(true);

    EXPECT_EQ(a.release_calls, 1); // through the virtual slot
    EXPECT_EQ(me.release_calls, 1);
    EXPECT_EQ(b.release_calls, 0);
    EXPECT_EQ(cont.Length(), 0);
    EXPECT_EQ(a.m_holder, nullptr);
    EXPECT_EQ(me.m_holder, nullptr);
    ASSERT_NE(b.m_holder, nullptr);
    EXPECT_EQ(b.m_holder->CoOwnerCnt(), 1);
    EXPECT_EQ(Item::s_dtor, 0);
    EXPECT_EQ(b.m_obj->value, 1);
}

} // namespace
