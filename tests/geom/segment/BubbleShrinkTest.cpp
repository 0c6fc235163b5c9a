/*
 * Checks that ShrinkArrayNotActive removes the bubbles whose axis is -1 from an array in place,
 * keeping the order of the rest and the array's storage. Bubbles are numbered by their start
 * parameter, so a test can tell which ones survived and rebuild them for comparison. Everything
 * runs in double and float.
 */
#include "geom/segment/T01Bubble.h"

#include "base/DynamicArray.h"
#include "base/RawArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

template <class T>
class BubbleShrinkTest : public ::testing::Test {};

using BubbleShrinkTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(BubbleShrinkTest, BubbleShrinkTypes);

// Bubble k spans [k, k + 0.5] along x with the given view axis (as stored, without rebuild).
template <class T>
T01Bubble<T> BubbleShrinkMake(int k, int axis) {
    // Small integers and halves are exact in both types, so the tests can compare fields with
    // plain equality.
    T const t = static_cast<T>(k);
    T01Bubble<T> b(t, t + T(0.5), Vec3<T>(t, T(1), T(2)), Vec3<T>(t + T(0.5), T(1), T(2)),
                   static_cast<e_PAxis>(2));
    // Set after construction so that the constructor only sees the ordinary axis 2, while the
    // stored value can be -1, -2 or INT32_MIN.
    b.axis = static_cast<e_PAxis>(axis);
    return b;
}

// Bubbles have a virtual table, so a slot is constructed before it is assigned.
template <class T>
void BubbleShrinkAdd(DynamicArray<T01Bubble<T>>& list, T01Bubble<T> const& b, int step) {
    AddItemToObjArray(list.m_buffer, list.m_length, list.m_capacity, b, step);
}

struct BubbleShrinkCase {
    char const* name;
    std::vector<int> axes; // one view axis per bubble; -1 marks a merged-away bubble
};

} // namespace

TYPED_TEST(BubbleShrinkTest, RemovesExactlyTheMarkedBubblesInOrder) {
    using T = TypeParam;
    // Only exactly -1 marks a bubble for removal. In the last case, positions 0, 2 and 3 stay,
    // although two of them hold other negative values.
    BubbleShrinkCase const cases[] = {
        {"none marked", {0, 6, 2, 5}},
        {"front", {-1, -1, 6, 2, 3}},
        {"middle", {6, -1, 2, -1, -1, 3}},
        {"end", {1, 2, -1}},
        {"front middle end", {-1, 4, -1, 6, -1}},
        {"all marked", {-1, -1, -1}},
        {"one marked", {-1}},
        {"one kept", {6}},
        {"other negatives stay", {-2, -1, INT32_MIN, 7, -1}},
    };
    for (BubbleShrinkCase const& c : cases) {
        int const n = static_cast<int>(c.axes.size());
        // Room for n + 3 means that filling the list needs no growth.
        DynamicArray<T01Bubble<T>> list(n + 3, ReserveMem{});
        for (int k = 0; k < n; ++k) BubbleShrinkAdd(list, BubbleShrinkMake<T>(k, c.axes[k]), 1);
        T01Bubble<T> const* const block = list.m_buffer;
        int const capacity = list.Capacity();

        std::vector<int> kept;
        for (int k = 0; k < n; ++k)
            if (c.axes[k] != -1) kept.push_back(k);
        bool const removed = ShrinkArrayNotActive(list);
        EXPECT_EQ(removed, static_cast<int>(kept.size()) < n) << c.name;
        // Must stop the test on a mismatch, because the loop below indexes kept by the list's
        // length.
        ASSERT_EQ(list.Length(), static_cast<int>(kept.size())) << c.name;
        EXPECT_EQ(list.m_buffer, block) << c.name;
        EXPECT_EQ(list.Capacity(), capacity) << c.name;
        for (int j = 0; j < list.Length(); ++j) {
            // For the axes {6, -1, 2, -1, -1, 3}, kept is {0, 2, 5}, so list[1] must equal bubble
            // 2 in full, derived centre and radius included.
            T01Bubble<T> const want = BubbleShrinkMake<T>(kept[j], c.axes[kept[j]]);
            T01Bubble<T> const& got = list[j];
            EXPECT_EQ(int(got.axis), int(want.axis)) << c.name << " " << j;
            EXPECT_EQ(got.t0, want.t0) << c.name << " " << j;
            EXPECT_EQ(got.t1, want.t1) << c.name << " " << j;
            EXPECT_EQ(got.P0.x, want.P0.x) << c.name << " " << j;
            EXPECT_EQ(got.P1.x, want.P1.x) << c.name << " " << j;
            EXPECT_EQ(got.centre.x, want.centre.x) << c.name << " " << j;
            EXPECT_EQ(got.radius, want.radius) << c.name << " " << j;
            EXPECT_EQ(got.radiusSq, want.radiusSq) << c.name << " " << j;
        }
        // Nothing is written at or past the new count: those slots still hold what they held.
        for (int k = list.Length(); k < n; ++k)
            EXPECT_EQ(list.m_buffer[k].t0, T(k)) << c.name << " " << k;
    }
}

TYPED_TEST(BubbleShrinkTest, EmptyListsStayAsTheyWere) {
    using T = TypeParam;
    // Never allocated, so the buffer is null and must remain so; the reserved list below has
    // storage but no bubbles.
    DynamicArray<T01Bubble<T>> none;
    EXPECT_FALSE(ShrinkArrayNotActive(none));
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(none.Capacity(), 0);
    EXPECT_EQ(none.m_buffer, nullptr);

    DynamicArray<T01Bubble<T>> reserved(8, ReserveMem{});
    T01Bubble<T> const* const block = reserved.m_buffer;
    EXPECT_FALSE(ShrinkArrayNotActive(reserved));
    EXPECT_EQ(reserved.Length(), 0);
    EXPECT_EQ(reserved.Capacity(), 8);
    EXPECT_EQ(reserved.m_buffer, block);
}

TYPED_TEST(BubbleShrinkTest, SortedListStaysSortedAndReusesItsStorage) {
    using T = TypeParam;
    DynamicArray<T01Bubble<T>> list;
    for (int k = 0; k < 40; ++k)
        BubbleShrinkAdd(list, BubbleShrinkMake<T>(k, k % 3 == 0 ? -1 : 6), 4);
    // Taken only after filling, since growing the list may move its storage.
    T01Bubble<T> const* const block = list.m_buffer;
    int const capacity = list.Capacity();
    EXPECT_TRUE(ShrinkArrayNotActive(list));
    // Multiples of 3 from 0 to 39 are marked, which is 14 bubbles, leaving 40 - 14 = 26.
    EXPECT_EQ(list.Length(), 26);
    for (int j = 1; j < list.Length(); ++j) EXPECT_LT(list[j - 1].t0, list[j].t0);
    EXPECT_FALSE(ShrinkArrayNotActive(list)); // nothing left to remove
    EXPECT_EQ(list.Length(), 26);
    // Refilling up to the old count needs no new storage.
    for (int k = 0; k < 14; ++k) BubbleShrinkAdd(list, BubbleShrinkMake<T>(100 + k, 6), 4);
    // 26 + 14 = 40 bubbles fit again, so neither the block nor the capacity may have changed.
    EXPECT_EQ(list.m_buffer, block);
    EXPECT_EQ(list.Capacity(), capacity);
}
