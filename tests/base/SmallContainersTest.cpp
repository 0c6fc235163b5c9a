/*
 * Checks three small containers by their visible state: an array of fixed capacity with a count in
 * use, a circular doubly linked ring of nodes, and a list of values cut into runs by start and
 * count. Element lifetimes are followed through LifeCount, whose counters are shared by all tests,
 * so the fixture resets its log first and expects no live object at the end. Where a test keeps
 * LifeCount objects of its own, it takes a baseline first and compares differences.
 */
#include "base/BStack.h"
#include "base/DArIntrDAr.h"
#include "base/StaticArray.h"

#include "LifeCount.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class SmallContainersTest : public ::testing::Test {
protected:
    // The counters outlive a single test, so without this reset the absolute checks, such as four
    // constructions, would include earlier tests.
    void SetUp() override { LifeCount::ResetLog(); }
    // Runs after the test body has returned and its locals are gone, so an object still alive here
    // was leaked.
    void TearDown() override { EXPECT_EQ(LifeCount::Alive(), 0); }
};

// ---- StaticArray ----------------------------------------------------------------------------

TEST_F(SmallContainersTest, StaticArrayStartsWithNAndHoldsAllCItems) {
    {
        StaticArray<LifeCount, 0, 4> topo;
        EXPECT_EQ(topo.m_count, 0);
        EXPECT_EQ(LifeCount::s_ctor, 4); // all items exist, whatever the count
        for (int k = 0; k < 4; ++k) EXPECT_EQ(topo[k].Value(), k); // constructed in index order

        StaticArray<int, 13, 13> params;
        EXPECT_EQ(params.m_count, 13);
    }
    // Destroyed last first.
    EXPECT_EQ(LifeCount::s_dtor_values, (std::vector<int>{3, 2, 1, 0}));
}

TEST_F(SmallContainersTest, StaticArrayAssignmentCopiesOnlyTheItemsInUse) {
    StaticArray<LifeCount, 4, 4> t;
    for (int k = 0; k < 4; ++k) t[k].Set(10 + k);
    StaticArray<LifeCount, 4, 4> s;
    s.m_count = 2;
    for (int k = 0; k < 4; ++k) s[k].Set(20 + k);
    // Taken after the setup, so the difference below belongs to the one assignment alone.
    int const assigns = LifeCount::s_assign;

    // The count and the first two items come from the source; items 2 and 3 keep theirs.
    t = s;
    EXPECT_EQ(t.m_count, 2);
    EXPECT_EQ(LifeCount::s_assign - assigns, 2);
    EXPECT_EQ((std::vector<int>{t[0].Value(), t[1].Value(), t[2].Value(), t[3].Value()}),
              (std::vector<int>{20, 21, 12, 13}));

    // Self-assignment, written through a reference; the items must survive it.
    StaticArray<LifeCount, 4, 4>& alias = t;
    t = alias;
    EXPECT_EQ(t[0].Value(), 20);
}

TEST_F(SmallContainersTest, StaticArrayCopyIsIndependent) {
    StaticArray<LifeCount, 3, 3> a;
    StaticArray<LifeCount, 3, 3> b(a);
    a[0].Set(99);
    // Item 0 was built with value 0 and copied before a[0] became 99, so b still shows 0.
    EXPECT_EQ(b[0].Value(), 0);
    EXPECT_EQ(b.m_count, 3);
}

TEST_F(SmallContainersTest, StaticArrayRotatesInPlace) {
    StaticArray<int, 4, 4> a;
    for (int k = 0; k < 4; ++k) a[k] = k;
    // Shifts by one place towards the end, the last item wrapping to the front: 0 1 2 3 becomes 3
    // 0 1 2.
    ArrayShiftFnc<int>(a, 4, 1);
    EXPECT_EQ((std::vector<int>{a[0], a[1], a[2], a[3]}), (std::vector<int>{3, 0, 1, 2}));
}

// ---- BStack ---------------------------------------------------------------------------------

// Walks a ring from node, following next (or previous), until it returns; the indexes seen,
// the start included at both ends.
template <class T>
std::vector<int> Walk(BStack<T> const* node, bool forward) {
    // The start is recorded here and again when the loop returns to it, so a ring of three gives
    // four indexes. The limit of 100 entries ends the walk if broken links never lead back to
    // node.
    std::vector<int> out{node->m_index};
    BStack<T> const* p = node;
    do {
        p = forward ? p->m_next : p->m_prev;
        out.push_back(p->m_index);
    } while (p != node && out.size() < 100);
    return out;
}

TEST_F(SmallContainersTest, BStackBuildsACircularDoublyLinkedRing) {
    int const values[] = {7, 8, 9};
    BStack<int>* ring = new BStack<int>(values, 3);
    EXPECT_EQ(Walk(ring, true), (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(Walk(ring, false), (std::vector<int>{0, 2, 1, 0}));
    EXPECT_EQ(ring->m_value, 7);
    EXPECT_EQ(ring->m_next->m_value, 8);
    EXPECT_EQ(ring->m_next->m_next->m_value, 9);
    delete ring;
}

TEST_F(SmallContainersTest, BStackOfNoValuesIsALoneNode) {
    BStack<int>* ring = new BStack<int>(nullptr, 0);
    // Even without values there is one node, linked to itself, so following a link never meets
    // null.
    EXPECT_EQ(ring->m_next, ring);
    EXPECT_EQ(ring->m_prev, ring);
    EXPECT_EQ(BStack<int>::DeleteItem(ring), nullptr);
}

TEST_F(SmallContainersTest, BStackDeleteItemUnlinksAndReturnsTheNext) {
    int const values[] = {7, 8, 9};
    BStack<int>* ring = new BStack<int>(values, 3);
    // Removes the node with index 1. The others keep their indexes, so the ring reads 0, 2
    // afterwards, and ring stays valid because another node was deleted.
    BStack<int>* next = BStack<int>::DeleteItem(ring->m_next);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->m_index, 2);
    EXPECT_EQ(Walk(ring, true), (std::vector<int>{0, 2, 0}));
    EXPECT_EQ(Walk(ring, false), (std::vector<int>{0, 2, 0}));
    delete ring;
}

TEST_F(SmallContainersTest, BStackChainedDeletesEmptyTheRing) {
    LifeCount const items[] = {LifeCount(1), LifeCount(2), LifeCount(3)};
    // The three array items are already alive here, so the difference counts just the copies held
    // by the nodes.
    int const before = LifeCount::Alive();
    BStack<LifeCount>* node = new BStack<LifeCount>(items, 3);
    EXPECT_EQ(LifeCount::Alive() - before, 3);
    // The node passed in is destroyed, so the returned one must replace it; deleting the last node
    // gives null.
    node = BStack<LifeCount>::DeleteItem(node);
    node = BStack<LifeCount>::DeleteItem(node);
    node = BStack<LifeCount>::DeleteItem(node);
    EXPECT_EQ(node, nullptr);
    EXPECT_EQ(LifeCount::Alive(), before);
    EXPECT_EQ(BStack<LifeCount>::DeleteItem(nullptr), nullptr);
}

TEST_F(SmallContainersTest, BStackDestroyingALinkedNodeDestroysItsRing) {
    int const values[] = {1, 2, 3, 4, 5};
    LifeCount const items[] = {LifeCount(1), LifeCount(2), LifeCount(3), LifeCount(4),
                               LifeCount(5)};
    int const before = LifeCount::Alive();
    BStack<LifeCount>* ring = new BStack<LifeCount>(items, 5);
    EXPECT_EQ(LifeCount::Alive() - before, 5);
    delete ring; // the first node takes the other four with it
    EXPECT_EQ(LifeCount::Alive(), before);

    // Destroying a middle node destroys the rest too; the ring is gone without leaks.
    BStack<int>* ints = new BStack<int>(values, 5);
    // This is the node with index 2. The first node goes with it, so ints dangles from here on.
    delete ints->m_next->m_next;
}

// ---- DArIntrDAr -----------------------------------------------------------------------------

TEST_F(SmallContainersTest, DArIntrDArAddsRunsOfTwo) {
    DArIntrDAr<int> d;
    // The result is the index of the new run, whose interval holds the start in m_values and the
    // count.
    EXPECT_EQ(d.AddIntr2Item(10, 11, 4, 4), 0);
    ASSERT_EQ(d.m_values.Length(), 2);
    EXPECT_EQ(d.m_values[0], 10);
    EXPECT_EQ(d.m_values[1], 11);
    ASSERT_EQ(d.m_intervals.Length(), 1);
    EXPECT_EQ(d.m_intervals[0], (Interval{0, 2}));
    EXPECT_EQ(d.m_values.Capacity(), 5); // index 1 + step 4
    EXPECT_EQ(d.m_intervals.Capacity(), 4);

    EXPECT_EQ(d.AddIntr2Item(12, 13, 4, 4), 1);
    EXPECT_EQ(d.m_values.Length(), 4);
    EXPECT_EQ(d.m_values[2], 12);
    EXPECT_EQ(d.m_values[3], 13);
    EXPECT_EQ(d.m_intervals[1], (Interval{2, 2}));

    // The owner extends the last run by appending values and raising its count.
    d.m_values.Add(14, 4);
    // Adding to m_values leaves the intervals alone, so the count is raised by hand. Run 1 then
    // covers indexes 2 to 4, and the next run starts at 5.
    ++d.m_intervals[1].count;
    EXPECT_EQ(d.AddIntr2Item(15, 16, 4, 4), 2);
    EXPECT_EQ(d.m_intervals[2], (Interval{5, 2}));
    EXPECT_EQ(d.m_values[5], 15);
    EXPECT_EQ(d.m_values[6], 16);
}

TEST_F(SmallContainersTest, DArIntrDArOfReals) {
    DArIntrDAr<double> d;
    // By the capacity rule seen above, steps of 1 leave room for two values and one interval, so
    // the second call has to grow both arrays.
    d.AddIntr2Item(0.5, 1.5, 1, 1);
    d.AddIntr2Item(2.5, 3.5, 1, 1);
    EXPECT_EQ(d.m_values.Length(), 4);
    EXPECT_DOUBLE_EQ(d.m_values[3], 3.5);
    EXPECT_EQ(d.m_intervals[1], (Interval{2, 2}));
}

} // namespace
