#include "base/ObjectArray.h"

#include "LifeCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class ObjectArrayTest : public ::testing::Test {
protected:
    void SetUp() override { LifeCount::ResetLog(); }
    // Every object a test made is gone by its end: nothing constructed twice or leaked.
    void TearDown() override { EXPECT_EQ(LifeCount::Alive(), 0); }

    static std::vector<int> Values(ObjectArray<LifeCount> const& a) {
        std::vector<int> out;
        for (int k = 0; k < a.Length(); ++k) out.push_back(a[k].Value());
        return out;
    }
};

TEST_F(ObjectArrayTest, DefaultArrayHoldsNothingAndDestroysNothing) {
    {
        ObjectArray<LifeCount> a;
        EXPECT_EQ(a.m_buffer, nullptr);
        EXPECT_EQ(a.Length(), 0);
        EXPECT_EQ(a.Capacity(), 0);
    }
    EXPECT_EQ(LifeCount::s_ctor, 0);
    EXPECT_EQ(LifeCount::s_dtor, 0);
}

TEST_F(ObjectArrayTest, ReAllocConstructsAndDestroysInIndexOrder) {
    ObjectArray<LifeCount> a;
    a.ReAlloc(3);
    EXPECT_EQ(a.Capacity(), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LifeCount::s_ctor, 3);

    a.ReAlloc(1);
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{1, 2}));
    EXPECT_EQ(a.Length(), 1);
    EXPECT_EQ(a.Capacity(), 3);

    a.ReAlloc(5);
    EXPECT_EQ(a.Capacity(), 5);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 3, 4, 5, 6})); // object 0 kept, 1 to 4 new
    EXPECT_EQ(LifeCount::s_ctor, 7);
    EXPECT_EQ(LifeCount::s_copy + LifeCount::s_assign, 0); // growth moves, never copies
}

TEST_F(ObjectArrayTest, ResetDestroysAllAndKeepsTheMemory) {
    ObjectArray<LifeCount> a;
    a.ReAlloc(4);
    LifeCount* const block = a.m_buffer;
    a.Reset();
    EXPECT_EQ(LifeCount::s_dtor, 4);
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Capacity(), 4);

    a.ReAlloc(2);
    EXPECT_EQ(a.m_buffer, block);
    EXPECT_EQ(LifeCount::s_ctor, 6);
    EXPECT_EQ(a[0].Value(), 4); // a new object, not the old one
}

TEST_F(ObjectArrayTest, AddEmptyMGrowsByTheStep) {
    ObjectArray<LifeCount> a;
    LifeCount& first = a.AddEmptyM(4);
    EXPECT_EQ(&first, &a[0]);
    EXPECT_EQ(first.Value(), 0);
    EXPECT_EQ(a.Capacity(), 4);
    for (int k = 1; k < 4; ++k) a.AddEmptyM(4);
    EXPECT_EQ(a.Capacity(), 4);
    LifeCount& fifth = a.AddEmptyM(4);
    EXPECT_EQ(a.Capacity(), 8);
    EXPECT_EQ(a.Length(), 5);
    EXPECT_EQ(&fifth, &a[4]);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(ObjectArrayTest, AddFastEmptyUsesReservedRoom) {
    ObjectArray<LifeCount> a;
    a.ReAllocMem(3);
    EXPECT_EQ(LifeCount::s_ctor, 0);
    EXPECT_EQ(a.AddFastEmpty(), 0);
    EXPECT_EQ(a.AddFastEmpty(), 1);
    EXPECT_EQ(a.Capacity(), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1}));
}

TEST_F(ObjectArrayTest, ReAllocMemNeverShrinksNorConstructs) {
    ObjectArray<LifeCount> a;
    a.ReAlloc(2);
    a.ReAllocMem(6);
    EXPECT_EQ(a.Capacity(), 6);
    EXPECT_EQ(a.Length(), 2);
    a.ReAllocMem(3);
    EXPECT_EQ(a.Capacity(), 6);
    EXPECT_EQ(LifeCount::s_ctor, 2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1}));
}

TEST_F(ObjectArrayTest, Alloc) {
    ObjectArray<LifeCount> a;
    a.Alloc(0);
    EXPECT_EQ(a.m_buffer, nullptr);
    EXPECT_EQ(a.Length(), 0);
    EXPECT_EQ(a.Capacity(), 0);

    a.Alloc(2);
    EXPECT_EQ(a.Length(), 2);
    EXPECT_EQ(a.Capacity(), 2);
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1}));

    // Allocating again releases what the array held instead of losing it.
    a.Alloc(3);
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{0, 1}));
    EXPECT_EQ(a.Capacity(), 3);
    EXPECT_EQ(Values(a), (std::vector<int>{2, 3, 4}));
}

TEST_F(ObjectArrayTest, AssignmentCopiesObjectsAndSizesExactly) {
    struct Case {
        int targetCapacity;
        int targetLength;
        int sourceLength;
        int capacityAfter;
    };
    Case const cases[] = {
        {10, 4, 3, 10}, // room enough: the capacity stays
        {2, 2, 3, 3},   // too small: grows to exactly the source's length
        {5, 5, 0, 5},   // empty source: empty target, capacity kept
        {0, 0, 0, 0},   // nothing at all: no block is made
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "capacity " << c.targetCapacity << ", source " << c.sourceLength);
        LifeCount::ResetLog();
        {
            ObjectArray<LifeCount> target;
            target.ReAllocMem(c.targetCapacity);
            target.ReAlloc(c.targetLength);
            ObjectArray<LifeCount> source;
            for (int k = 0; k < c.sourceLength; ++k) source.AddEmptyM(1).Set(100 + k);
            int const before = LifeCount::s_dtor;

            target = source;
            EXPECT_EQ(LifeCount::s_dtor - before, c.targetLength); // the target's objects go
            EXPECT_EQ(LifeCount::s_copy, c.sourceLength);          // each copy is constructed
            EXPECT_EQ(target.Length(), c.sourceLength);
            EXPECT_EQ(target.Capacity(), c.capacityAfter);
            EXPECT_EQ(Values(target), Values(source));

            // The copies are objects of their own: changing the source leaves them alone.
            for (int k = 0; k < c.sourceLength; ++k) source[k].Set(-1);
            for (int k = 0; k < c.sourceLength; ++k) EXPECT_EQ(target[k].Value(), 100 + k);
        }
        EXPECT_EQ(LifeCount::Alive(), 0);
    }
}

TEST_F(ObjectArrayTest, SelfAssignmentKeepsTheObjects) {
    ObjectArray<LifeCount> a;
    a.ReAlloc(3);
    ObjectArray<LifeCount>& alias = a;
    a = alias;
    EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(LifeCount::s_dtor, 0);
    EXPECT_EQ(LifeCount::s_copy, 0);
}

TEST_F(ObjectArrayTest, CopyConstructionMakesIndependentCopies) {
    ObjectArray<LifeCount> a;
    a.ReAllocMem(8);
    a.ReAlloc(2);
    ObjectArray<LifeCount> b(a);
    EXPECT_EQ(b.Length(), 2);
    EXPECT_EQ(b.Capacity(), 2);
    EXPECT_EQ(LifeCount::s_copy, 2);
    a[0].Set(50);
    EXPECT_EQ(b[0].Value(), 0);

    ObjectArray<LifeCount> empty;
    ObjectArray<LifeCount> c(empty);
    EXPECT_EQ(c.m_buffer, nullptr);
    EXPECT_EQ(c.Capacity(), 0);
}

TEST_F(ObjectArrayTest, DeletingThroughAPointerDestroysEveryObject) {
    ObjectArray<LifeCount>* a = new ObjectArray<LifeCount>;
    a->ReAlloc(3);
    delete a;
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{0, 1, 2}));
}

TEST_F(ObjectArrayTest, RawArrayRoutinesConstructThroughTheArray) {
    ObjectArray<LifeCount> a;
    a.ReAllocMem(3);
    a.ReAlloc(2);
    EnlargeArray(a, 5, 4); // past the capacity: room for index + step, then the length
    EXPECT_EQ(a.Capacity(), 9);
    EXPECT_EQ(a.Length(), 6);
    EXPECT_EQ(LifeCount::s_ctor, 6);
    EnlargeArray(a, 1, 4);
    EXPECT_EQ(a.Length(), 6);

    LifeCount const value(42);
    int const i = AddItemToObjArray(a.m_buffer, a.m_length, a.m_capacity, value, 1);
    EXPECT_EQ(i, 6);
    EXPECT_EQ(a[6].Value(), 42);
}

} // namespace
