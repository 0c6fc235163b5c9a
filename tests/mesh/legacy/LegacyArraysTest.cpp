// The legacy array and ring helpers: growth policies, reorderings and the bisection search.

#include "mesh/legacy/LegacyArrays.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> Vec(int const* a, int n) {
    return std::vector<int>(a, a + n);
}

TEST(LegacyArrays, AppendGrowthPolicies) {
    int* a = nullptr;
    int n = 0;
    // Each call returns the array pointer and raises n through its reference, so both must be
    // carried into the next append.
    for (int i = 0; i < 33; ++i) a = additempint16(a, n, i);
    EXPECT_EQ(n, 33);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(a[i], i);
    freeArray(a);

    int* b = nullptr;
    int nb = 0;
    b = additempint(b, nb, 7);
    b = additempint(b, nb, 8);
    int* c = createArrayX23INT(3, 3);
    int nc = 3;
    // b holds 7, 8 and c holds 3, 4, 5, so the join raises nb from 2 to 5; from here on only j is
    // used and freed.
    int* j = addarrayint16(b, nb, c, nc);
    EXPECT_EQ(nb, 5);
    EXPECT_EQ(Vec(j, nb), (std::vector<int>{7, 8, 3, 4, 5}));
    j = includeItempint(j, nb, 1, 42);
    EXPECT_EQ(Vec(j, nb), (std::vector<int>{7, 42, 8, 3, 4, 5}));
    // Unlike the insert above, removal returns the new count, not a pointer, so j stays valid as
    // it is.
    nb = remitempint(j, nb, 0);
    EXPECT_EQ(Vec(j, nb), (std::vector<int>{42, 8, 3, 4, 5}));
    freeArray(j);

    Vec3<double>* v = nullptr;
    int nv = 0, cap = 0;
    // The last argument is the growth step: capacity goes 0, 2, 4, 6, and the fifth item leaves
    // one slot spare.
    for (int i = 0; i < 5; ++i) v = addItemToArrayVector(v, nv, cap, {double(i), 0, 0}, 2);
    EXPECT_EQ(nv, 5);
    EXPECT_EQ(cap, 6);
    EXPECT_EQ(v[4].x, 4.0);
    freeArray(v);
}

TEST(LegacyArrays, Reorderings) {
    struct Case {
        char const* name;
        std::vector<int> in;
        // A plain function pointer takes only lambdas without captures, so each shift amount is
        // written inside its lambda.
        void (*op)(int*, int);
        std::vector<int> out;
    };
    std::vector<Case> const cases = {
        {"flipnorm keeps the first", {0, 1, 2, 3}, flipnormArrayInt, {0, 3, 2, 1}},
        {"reverse", {0, 1, 2, 3}, revArrayInt, {3, 2, 1, 0}},
        {"shift by one", {0, 1, 2, 3}, [](int* a, int n) { shiftArrayInt(a, n, 1); }, {3, 0, 1, 2}},
        {"shift by minus one",
         {0, 1, 2, 3},
         [](int* a, int n) { shiftArrayInt(a, n, -1); },
         {1, 2, 3, 0}},
    };
    // Taken by copy because the operations reorder in place and the table is const.
    for (auto c : cases) {
        c.op(c.in.data(), int(c.in.size()));
        EXPECT_EQ(c.in, c.out) << c.name;
    }
    std::vector<int> s = {3, 1, 3, 2, 1};
    // Later repeats are dropped and first occurrences keep their order; only the returned length
    // of 3 is meaningful afterwards.
    EXPECT_EQ(shrinkArrayInt(s.data(), 5), 3);
    EXPECT_EQ(std::vector<int>(s.begin(), s.begin() + 3), (std::vector<int>{3, 1, 2}));

    // Only x and y trade places; z stays with its slot, so 7 and 8 do not move.
    Vec3<double> w[2] = {{1, 2, 7}, {3, 4, 8}};
    reverseArrayVector2D(w, 2);
    EXPECT_EQ(w[0], (Vec3<double>{3, 4, 7}));
    EXPECT_EQ(w[1], (Vec3<double>{1, 2, 8}));
}

TEST(LegacyArrays, SearchesAndSorts) {
    Vec3<double> v[3] = {{1, 0, 0}, {5, 0, 0}, {5, 1, 0}};
    // Indexes 1 and 2 tie at x = 5, and the first one wins.
    EXPECT_EQ(findMaxXitemArrayVector(v, 3), 1);
    EXPECT_EQ(findMaxXitemArrayVector(v, 0), -1);
    double d[4] = {3, -1, 7, -1};
    EXPECT_EQ(findMINdouble(d, 4), 1);
    EXPECT_EQ(findMAXdouble(d, 4), 2);
    int pay[4] = {10, 11, 12, 13};
    // The payload follows its key: 7 starts at index 2 beside 12, and both end up last.
    sortPntArrayT(pay, d, 4);
    EXPECT_EQ(d[0], -1);
    EXPECT_EQ(d[3], 7);
    EXPECT_EQ(pay[3], 12);

    // Ids sorted by address, each stored with its original position.
    std::vector<LegacyPointId> ids;
    // Addresses fall as i rises, so sorting reverses the list and ids[0] lands in slot 49.
    for (int i = 0; i < 50; ++i)
        ids.push_back(reinterpret_cast<LegacyPointId>(std::uintptr_t(0x1000 + 8 * (49 - i))));
    PNTPNTID* pairs = createArray123PNTPNTID(ids.data(), 50, 50);
    std::qsort(pairs, 50, sizeof(PNTPNTID), [](void const* a, void const* b) {
        auto x = reinterpret_cast<std::uintptr_t>(static_cast<PNTPNTID const*>(a)->id);
        auto y = reinterpret_cast<std::uintptr_t>(static_cast<PNTPNTID const*>(b)->id);
        return x < y ? -1 : int(x > y);
    });
    // The search returns the stored original position, not the sorted slot: ids[0] gives 0, not
    // 49.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(binstrom(ids[std::size_t(i)], pairs, 50), i);
    // This address falls between the two lowest entries, so the miss occurs inside the range.
    EXPECT_EQ(binstrom(reinterpret_cast<LegacyPointId>(std::uintptr_t(0x1004)), pairs, 50), -1);
    EXPECT_EQ(binstrom(ids[0], pairs, 0), -1);
    // Slot 48 holds ids[1].
    EXPECT_EQ(binstrom(ids[1], pairs + 48, 1), 1); // one entry, its own id
    EXPECT_EQ(binstrom(ids[0], pairs + 48, 1), -1);
    freeArray(pairs);
}

TEST(LegacyArrays, IntegerRings) {
    st_StackInt* r = createStackInt123(4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(countStackInt(r), 4);
    EXPECT_EQ(r->prev->value, 3);
    // The new node goes before the one passed in, making the ring 0, 9, 1, 2, 3.
    st_StackInt* x = includeStackInt(r->next, 9); // between 0 and 1
    EXPECT_EQ(x->prev->value, 0);
    EXPECT_EQ(x->next->value, 1);
    deleteStackInt(r->next->next->next); // removes 2
    int cap = 2;
    int* buf = static_cast<int*>(std::malloc(sizeof(int) * 2));
    // The buffer has room for two of four values, so the returned pointer replaces it and cap
    // becomes the ring's length; the ring itself still needs freeing.
    buf = releaseStackInt(r, buf, cap);
    EXPECT_EQ(cap, 4);
    EXPECT_EQ(Vec(buf, cap), (std::vector<int>{0, 9, 1, 3}));
    freeArray(buf);
    freeStackInt(r);
    EXPECT_EQ(createStackInt123(0), nullptr);
    EXPECT_EQ(includeStackInt(nullptr, 1), nullptr);
}

} // namespace
