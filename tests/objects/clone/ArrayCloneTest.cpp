/*
 * Checks how array clone options become a plan of copy origins, steps and scale. The layout tests
 * set tags on an ArrayCloneOpt through the fixture's helpers, pass it with a size and a source
 * extent to CloneArrayLayout, and compare the plan it fills in. The size goes in and out, since a
 * gap-driven axis may rewrite it. The fixture keeps the cell table alive around each test body.
 */
#include "objects/clone/ArrayClone.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "objects/clone/CloneOpt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using V3 = Vec3<double>;

class ArrayCloneTest : public ::testing::Test {
protected:
    // The table is allocated before the two register calls that fill it. GoogleTest builds a new
    // fixture for each test, so every test starts from a freshly filled table.
    ArrayCloneTest() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterCloneOptCells();
    }
    ~ArrayCloneTest() override { Cell::FreeCellTable(); }

    static void SetInt(ArrayCloneOpt& o, ArrayCloneOpt::e_Tag tag, int v) {
        // The tag's cell decides how it is written: kinds derived from EnumICell through IntM, the
        // rest as IntCell. The casts are unchecked, so a distance tag must go through SetDist
        // instead.
        Cell* c = o.TagM(tag).GetM();
        if (c->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(c)->IntM() = v;
        else
            static_cast<IntCell*>(c)->Ini(v);
    }
    static void SetDist(ArrayCloneOpt& o, ArrayCloneOpt::e_Tag tag, double v) {
        static_cast<DistCell*>(o.TagM(tag).GetM())->Ini(v);
    }
};

TEST_F(ArrayCloneTest, OptionsHoldTheirTagsAndDefaults) {
    struct Row {
        char const* name;
        unsigned long long key;
        double value;
    };
    // Rows stand in tag order, because the loop below uses one index for the row, the tag and the
    // e_Tag value. A new tag needs its row at the same position.
    Row const rows[] = {
        {"Spacing", ec_CloneSpacing::c_skey, 0}, {"Priority", ec_ClonePriority::c_skey, 0},
        {"Scaling", IntCell::c_skey, 1},         {"CountX", IntCell::c_skey, 3},
        {"CountY", IntCell::c_skey, 3},          {"CountZ", IntCell::c_skey, 1},
        {"GapX", DistCell::c_skey, 0},           {"GapY", DistCell::c_skey, 0},
        {"GapZ", DistCell::c_skey, 0},           {"DriftX", DistCell::c_skey, 0},
        {"Zipper", IntCell::c_skey, 1},          {"ShowDim", IntCell::c_skey, 0},
    };
    Cell* made = Cell::CreateBySKey(ArrayCloneOpt::c_skey);
    ASSERT_NE(made, nullptr);
    auto& o = *static_cast<ArrayCloneOpt*>(made);
    ASSERT_EQ(o.TagCount(), ArrayCloneOpt::c_tagCount);
    for (int i = 0; i < ArrayCloneOpt::c_tagCount; ++i) {
        EXPECT_STREQ(o.TagC(i).m_name.Str(), rows[i].name);
        EXPECT_EQ(o.TagC(i).Get()->CellSKey(), rows[i].key) << rows[i].name;
        auto const tag = static_cast<ArrayCloneOpt::e_Tag>(i);
        // Only distance cells are read as doubles; the enum kinds are read through Int like the
        // plain integers.
        double const v = rows[i].key == DistCell::c_skey ? o.Dbl(tag) : o.Int(tag);
        EXPECT_DOUBLE_EQ(v, rows[i].value) << rows[i].name;
    }
    // One integer and one distance are moved off their defaults, so the reset is seen to work on
    // both kinds of cell.
    SetInt(o, ArrayCloneOpt::e_CountX, 9);
    SetDist(o, ArrayCloneOpt::e_GapY, 2.5);
    o.DefaultTags();
    EXPECT_EQ(o.Int(ArrayCloneOpt::e_CountX), 3);
    EXPECT_EQ(o.Dbl(ArrayCloneOpt::e_GapY), 0.0);
    // The panel's tests.
    EXPECT_TRUE(o.IsCount());
    EXPECT_FALSE(o.IsGap());
    SetInt(o, ArrayCloneOpt::e_Spacing, 1);
    SetInt(o, ArrayCloneOpt::e_Priority, 1);
    EXPECT_TRUE(o.IsGap());
    EXPECT_FALSE(o.IsCount());
    EXPECT_TRUE(o.IsBound());
    EXPECT_EQ(ArrayCloneOpt::FindTagName("Zipper"), ArrayCloneOpt::e_Zipper);
    // The test owns the cell it created and deletes it before the fixture's destructor frees the
    // cell table.
    delete made;
}

TEST_F(ArrayCloneTest, AxisCountsAndStepsByMode) {
    struct Case {
        int spacing, priority, scaling, count;
        double size, gap;
        int n;
        double step, sizeAfter, scale;
    };
    // With bound spacing and gap priority the count of 3 is ignored. For extent 2, size 10 and gap
    // 1, (10 + 1) / (2 + 1) = 3.67 rounds to 4 copies. Unscaled they need 4 * 3 - 1 = 11, the new
    // size. Scaled, each is (10 - 3) / 4 = 1.75 long, so the scale is 0.875 and the step 2.75.
    // With a gap of 10, two copies would have (10 - 10) / 2 = 0 length, so one copy fills 10 at
    // scale 5 and step 20.
    Case const cases[] = {
        {0, 0, 1, 4, 9.0, 0.0, 4, 3.0, 9.0, 1.0},      // pivots at 0, 3, 6, 9
        {0, 0, 1, 4, 0.0, 0.0, 1, 0.0, 0.0, 1.0},      // no size: one copy
        {1, 0, 1, 3, 10.0, 0.0, 3, 4.0, 10.0, 1.0},    // boxes of 2 with gaps of 2
        {1, 1, 0, 3, 10.0, 1.0, 4, 3.0, 11.0, 1.0},    // whole copies: size rewritten
        {1, 1, 1, 3, 10.0, 1.0, 4, 2.75, 10.0, 0.875}, // scaled to fill
        {1, 1, 1, 3, 10.0, -2.0, 1, 0.0, 10.0, 1.0},   // zero step: one unscaled copy
        {1, 1, 1, 3, 10.0, -3.0, 1, 0.0, 10.0, 1.0},   // a step back: one unscaled copy
        {1, 1, 1, 3, 10.0, 10.0, 1, 20.0, 10.0, 5.0},  // two would be of no size: one fills
        {2, 0, 1, 3, 10.0, 0.0, 1, 0.0, 10.0, 1.0},    // unknown spacing: one copy
        {0, 0, 1, -4, 9.0, 0.0, 1, 0.0, 9.0, 1.0},     // stored count below 1 read as 1
    };
    for (Case const& c : cases) {
        ArrayCloneOpt o;
        SetInt(o, ArrayCloneOpt::e_Spacing, c.spacing);
        SetInt(o, ArrayCloneOpt::e_Priority, c.priority);
        SetInt(o, ArrayCloneOpt::e_Scaling, c.scaling);
        SetInt(o, ArrayCloneOpt::e_CountX, c.count);
        SetInt(o, ArrayCloneOpt::e_CountY, 1);
        SetDist(o, ArrayCloneOpt::e_GapX, c.gap);
        // Y and Z have no size, so they give one copy each and the number of origins equals the X
        // count.
        V3 size(c.size, 0, 0);
        CloneArrayPlan plan;
        ASSERT_TRUE(CloneArrayLayout(o, size, V3(2, 2, 2), plan)) << c.spacing << c.priority;
        EXPECT_EQ(plan.count[0], c.n);
        EXPECT_NEAR(plan.step[0], c.step, 1e-12);
        EXPECT_NEAR(size.x, c.sizeAfter, 1e-12);
        EXPECT_NEAR(plan.scale.x, c.scale, 1e-12);
        ASSERT_EQ(plan.origins.size(), static_cast<size_t>(c.n));
        for (int i = 0; i < c.n; ++i) EXPECT_NEAR(plan.origins[i].x, i * c.step, 1e-12);
        if (c.spacing == 1 && c.priority == 0 && c.n > 1) {
            // The last box ends exactly at the size.
            EXPECT_NEAR(plan.origins.back().x + 2.0, c.size, 1e-12);
        }
    }
}

TEST_F(ArrayCloneTest, GridOrderDriftAndZipper) {
    for (int zipper : {1, 0}) {
        ArrayCloneOpt o;
        SetInt(o, ArrayCloneOpt::e_CountX, 2);
        SetInt(o, ArrayCloneOpt::e_CountY, 4);
        SetInt(o, ArrayCloneOpt::e_CountZ, 2);
        SetDist(o, ArrayCloneOpt::e_DriftX, 0.5);
        SetInt(o, ArrayCloneOpt::e_Zipper, zipper);
        V3 size(2, 3, 1);
        CloneArrayPlan plan;
        ASSERT_TRUE(CloneArrayLayout(o, size, V3(1, 1, 1), plan));
        ASSERT_EQ(plan.origins.size(), 16u);
        int idx = 0;
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 4; ++j)
                for (int k = 0; k < 2; ++k, ++idx) {
                    // With the zipper on, rows shift by 0, 1, 0, 1 drifts; with it off the shift
                    // grows as 0, 1, 2, 3. The X step is 2 and the drift 0.5, so row 3 moves by 1
                    // or by 3.
                    double const r = zipper != 0 ? j % 2 : j;
                    V3 const want(i * 2.0 + r * 2.0 * 0.5, j * 1.0, k * 1.0);
                    EXPECT_NEAR(plan.origins[idx].x, want.x, 1e-12) << zipper << i << j << k;
                    EXPECT_NEAR(plan.origins[idx].y, want.y, 1e-12);
                    EXPECT_NEAR(plan.origins[idx].z, want.z, 1e-12);
                }
    }
}

TEST_F(ArrayCloneTest, RunawayGridsMakeNoCopies) {
    ArrayCloneOpt o;
    // A gap-driven axis with a tiny source on a long size.
    SetInt(o, ArrayCloneOpt::e_Spacing, 1);
    SetInt(o, ArrayCloneOpt::e_Priority, 1);
    SetInt(o, ArrayCloneOpt::e_Scaling, 0);
    V3 size(1e9, 0, 0);
    CloneArrayPlan plan;
    // 1e9 / 1e-6 asks for 1e15 copies, more than a 32-bit count can hold.
    EXPECT_FALSE(CloneArrayLayout(o, size, V3(1e-6, 1, 1), plan));
    EXPECT_TRUE(plan.origins.empty());
    EXPECT_TRUE(plan.tooMany);
    // Stored counts whose product is far beyond the limit.
    ArrayCloneOpt big;
    SetInt(big, ArrayCloneOpt::e_CountX, 2000000000);
    SetInt(big, ArrayCloneOpt::e_CountY, 2000000000);
    SetInt(big, ArrayCloneOpt::e_CountZ, 2000000000);
    V3 size3(1, 1, 1);
    // The product is 8e27, beyond 64-bit integers too, so the limit can't be tested on a plain
    // integer product. The plan is reused from the refused call above.
    EXPECT_FALSE(CloneArrayLayout(big, size3, V3(1, 1, 1), plan));
    EXPECT_TRUE(plan.origins.empty());
    EXPECT_TRUE(plan.tooMany);
    // One axis's count beyond the limit is refused, not cut to it, whatever the others.
    ArrayCloneOpt one;
    SetInt(one, ArrayCloneOpt::e_CountX, 2000000000);
    SetInt(one, ArrayCloneOpt::e_CountY, 1);
    SetInt(one, ArrayCloneOpt::e_CountZ, 1);
    EXPECT_FALSE(CloneArrayLayout(one, size3, V3(1, 1, 1), plan));
    EXPECT_TRUE(plan.origins.empty());
    EXPECT_TRUE(plan.tooMany);
    // A negative gap-driven size leaves no whole copy: refused, but not for too many copies.
    V3 neg(-10, 0, 0);
    EXPECT_FALSE(CloneArrayLayout(o, neg, V3(2, 2, 2), plan));
    // The plan still carried tooMany from the call before, so this also shows that each layout
    // clears the flag.
    EXPECT_FALSE(plan.tooMany);
    EXPECT_EQ(plan.unfit.why, CloneUnfit::e_TooLong);
}

// A gap-driven axis that lays out no copy says why and on which axis: a copy too long for the
// size, or copies scaled to fill it with the gap that would have no size.
TEST_F(ArrayCloneTest, GapsThatLayOutNoCopySayWhy) {
    struct Case {
        int axis;
        double size, gap, extent;
        CloneUnfit::e_Why why;
    };
    // In the first row 0.2 / 1 rounds to no copy. In the third (1e-7 + 3) / (1 + 3) = 0.75 rounds
    // to one copy, which would have to shrink to 1e-7 to fit.
    Case const cases[] = {
        {0, 0.2, 0.0, 1.0, CloneUnfit::e_TooLong}, // less than half a copy
        {1, 3.0, 0.0, 1e9, CloneUnfit::e_TooLong}, // a source scaled up
        {2, 1e-7, 3.0, 1.0, CloneUnfit::e_NoSize}, // one copy scaled to 1e-7
        {0, 1e-300, 0.0, 1.0, CloneUnfit::e_TooLong},
    };
    for (Case const& c : cases) {
        // std::to_string prints six decimals, so 1e-7 and 1e-300 both show as 0.000000 and the
        // axis tells those rows apart.
        SCOPED_TRACE(std::to_string(c.axis) + " " + std::to_string(c.size));
        ArrayCloneOpt o;
        SetInt(o, ArrayCloneOpt::e_Spacing, 1);
        SetInt(o, ArrayCloneOpt::e_Priority, 1);
        SetInt(o, ArrayCloneOpt::e_Scaling, 1);
        ArrayCloneOpt::e_Tag const gaps[] = {ArrayCloneOpt::e_GapX, ArrayCloneOpt::e_GapY,
                                             ArrayCloneOpt::e_GapZ};
        SetDist(o, gaps[c.axis], c.gap);
        V3 size(1, 1, 1);
        V3 extent(1, 1, 1);
        // The other two axes keep size 1, extent 1 and gap 0, which fits exactly one copy, so the
        // refusal can come only from the axis under test.
        size[c.axis] = c.size;
        extent[c.axis] = c.extent;
        CloneArrayPlan plan;
        EXPECT_FALSE(CloneArrayLayout(o, size, extent, plan));
        EXPECT_TRUE(plan.origins.empty());
        EXPECT_FALSE(plan.tooMany);
        EXPECT_EQ(plan.unfit.why, c.why);
        EXPECT_EQ(plan.unfit.axis, c.axis);
        // The reported values are compared exactly: a tolerance would let a room of 0 pass for
        // 1e-300.
        EXPECT_EQ(plan.unfit.copy, c.extent);
        EXPECT_EQ(plan.unfit.room, c.size);
        EXPECT_EQ(plan.unfit.gap, c.gap);
    }
}

} // namespace
