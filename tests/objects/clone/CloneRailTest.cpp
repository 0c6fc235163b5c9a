#include "objects/clone/CloneRail.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "geom/elem/Points.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/CloneOpt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using V3 = Vec3<double>;

class CloneRailTest : public ::testing::Test {
protected:
    CloneRailTest() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterCloneOptCells();
    }
    ~CloneRailTest() override { Cell::FreeCellTable(); }

    // A polyline rail through the points; closed joins the last point back to the first.
    Cur& Rail(std::initializer_list<V3> pts, bool closed) {
        int const first = m_store.Length();
        for (V3 const& p : pts) m_store.AddPoint(p, 16);
        int const n = static_cast<int>(pts.size());
        m_rails.push_back(std::make_unique<Cur>(m_store, -1, -1));
        Cur& c = *m_rails.back();
        for (int k = 0; k + 1 < n; ++k) c.AddLineSeg(first + k, first + k + 1, n);
        if (closed) c.AddLineSeg(first + n - 1, first, n);
        c.m_closed = closed;
        return c;
    }

    static void SetRail(CloneRailOpt& o, int spacing, int priority, int scaling, int count,
                        double gap) {
        static_cast<EnumICell*>(o.TagM(CloneRailOpt::e_Spacing).GetM())->IntM() = spacing;
        static_cast<EnumICell*>(o.TagM(CloneRailOpt::e_Priority).GetM())->IntM() = priority;
        static_cast<IntCell*>(o.TagM(CloneRailOpt::e_Scaling).GetM())->Ini(scaling);
        static_cast<IntCell*>(o.TagM(CloneRailOpt::e_Count).GetM())->Ini(count);
        static_cast<DistCell*>(o.TagM(CloneRailOpt::e_Gap).GetM())->Ini(gap);
    }

    // The identity frame moved by shift.
    static CSys<double> Frame(V3 const& shift) {
        CSys<double> f;
        f.i = V3(1, 0, 0);
        f.j = V3(0, 1, 0);
        f.k = V3(0, 0, 1);
        f.origin = shift;
        return f;
    }

    Points<double> m_store;
    std::vector<std::unique_ptr<Cur>> m_rails;
};

void ExpectNear(V3 const& a, V3 const& b, char const* what, int j) {
    EXPECT_NEAR(a.x, b.x, 1e-9) << what << " " << j;
    EXPECT_NEAR(a.y, b.y, 1e-9) << what << " " << j;
    EXPECT_NEAR(a.z, b.z, 1e-9) << what << " " << j;
}

// Every copy frame is orthonormal and right-handed with i along the rail.
void ExpectSoundFrames(CloneRailPlan const& plan) {
    for (CloneRailCopy const& c : plan.copies) {
        CSys<double> const& f = c.frame;
        EXPECT_NEAR(f.i.Length(), 1.0, 1e-12);
        EXPECT_NEAR(f.j.Length(), 1.0, 1e-12);
        ExpectNear(f.i.Cross(f.j), f.k, "handedness", 0);
        for (int a = 0; a < 3; ++a) EXPECT_TRUE(std::isfinite(c.scale[a]));
    }
}

TEST_F(CloneRailTest, PivotSpacingSpreadsCopiesEvenlyOpenAndClosed) {
    struct Case {
        bool closed;
        std::vector<V3> origins;
        std::vector<V3> dirs;
    };
    Case const cases[] = {
        {false, {{0, 0, 0}, {5, 0, 0}, {10, 0, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}}},
        {true, {{0, 0, 0}, {3, 1, 0}, {1, 3, 0}}, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}}},
    };
    for (Case const& c : cases) {
        Cur& rail = c.closed ? Rail({{0, 0, 0}, {3, 0, 0}, {3, 3, 0}, {0, 3, 0}}, true)
                             : Rail({{0, 0, 0}, {10, 0, 0}}, false);
        CloneRailOpt o;
        SetRail(o, 0, 0, 0, 3, 0.0);
        CloneRailPlan plan;
        V3 const shift(100, 0, 0);
        CloneRailLayout(rail, rail, Frame(shift), o, 0, 1.0, 2.0, plan);
        ASSERT_EQ(plan.copies.size(), 3u) << c.closed;
        ASSERT_EQ(static_cast<int>(plan.ticks.size()), 3);
        EXPECT_EQ(plan.ends.Length(), 0);
        for (int j = 0; j < 3; ++j) {
            ExpectNear(plan.copies[j].frame.origin, c.origins[j], "origin", j);
            ExpectNear(plan.copies[j].frame.i, c.dirs[j], "direction", j);
            ExpectNear(plan.copies[j].scale, V3(1, 1, 1), "scale", j);
            // Ticks are in world coordinates and cross the rail in its plane.
            ExpectNear(plan.ticks[j].origin, c.origins[j] + shift, "tick", j);
            V3 const t = plan.ticks[j].direction;
            EXPECT_NEAR(t.x * c.dirs[j].x + t.y * c.dirs[j].y, 0.0, 1e-12);
            EXPECT_NEAR(t.z, 0.0, 1e-12);
            EXPECT_NEAR(t.Length(), 1.0, 1e-12);
        }
        ExpectSoundFrames(plan);
    }
}

TEST_F(CloneRailTest, BoundSpacingLaysCopiesEndToEnd) {
    struct Case {
        int priority, scaling;
        double gap;
        std::vector<double> starts;
        std::vector<double> stops; // recorded ends along x
        double xScale;
    };
    Case const cases[] = {
        // Fixed count: the free gap (10 - 6) / 2 = 2 between copies of length 2.
        {0, 0, 0.0, {0, 4, 8}, {2, 6, 10}, 1.0},
        // Fixed gap 1: step 3, four copies, the last reaching past the end (end point clamped).
        {1, 0, 1.0, {0, 3, 6, 9}, {2, 5, 8, 10}, 1.0},
        // Fixed gap, stretched to fill: step 11 / 4, copies 1.75 long.
        {1, 1, 1.0, {0, 2.75, 5.5, 8.25}, {1.75, 4.5, 7.25, 10}, 0.875},
        // A gap as long as the rail, stretched: two copies rounded up would have no length, so
        // one copy fills the rail.
        {1, 1, 10.0, {0}, {10}, 5.0},
    };
    for (Case const& c : cases) {
        Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
        CloneRailOpt o;
        SetRail(o, 1, c.priority, c.scaling, 3, c.gap);
        CloneRailPlan plan;
        CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, 2.0, plan);
        size_t const n = c.starts.size();
        ASSERT_EQ(plan.copies.size(), n) << c.priority << c.scaling;
        ASSERT_EQ(plan.ends.Length(), static_cast<int>(2 * n));
        EXPECT_EQ(static_cast<int>(plan.ticks.size()), 0);
        for (size_t j = 0; j < n; ++j) {
            int const jj = static_cast<int>(j);
            ExpectNear(plan.copies[j].frame.origin, V3(c.starts[j], 0, 0), "start", jj);
            ExpectNear(plan.copies[j].frame.i, V3(1, 0, 0), "direction", jj);
            EXPECT_NEAR(plan.copies[j].scale.x, c.xScale, 1e-12);
            EXPECT_NEAR(plan.copies[j].scale.y, 1.0, 1e-12);
            ExpectNear(plan.ends[2 * jj], V3(c.starts[j], 0, 0), "end a", jj);
            ExpectNear(plan.ends[2 * jj + 1], V3(c.stops[j], 0, 0), "end b", jj);
        }
        ExpectSoundFrames(plan);
    }
}

TEST_F(CloneRailTest, EndScaleGrowsLinearlyAndTheLastBoundCopyEndsAtTheRailEnd) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    CloneRailOpt o;
    SetRail(o, 0, 0, 0, 5, 0.0);
    CloneRailPlan plan;
    CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 2.0, 1.0, plan);
    ASSERT_EQ(plan.copies.size(), 5u);
    double const want[] = {1, 1.25, 1.5, 1.75, 2};
    for (int j = 0; j < 5; ++j)
        ExpectNear(plan.copies[j].scale, V3(want[j], want[j], want[j]), "f", j);

    // Bound spacing by count with growing copies: the last one is pulled back so it ends on
    // the rail's end.
    SetRail(o, 1, 0, 0, 3, 0.0);
    CloneRailPlan bound;
    CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 2.0, 2.0, bound);
    ASSERT_EQ(bound.copies.size(), 3u);
    double const lastLen = 2.0 * 2.0;
    EXPECT_NEAR(bound.copies[2].frame.origin.x, 10.0 - lastLen, 1e-9);
}

TEST_F(CloneRailTest, OneCopyOnAnOpenRailSitsAtTheStartUnscaled) {
    struct Case {
        int spacing;
        double endScale;
        bool zeroRail;
    };
    Case const cases[] = {{0, 1.0, false}, {0, 2.0, false}, {1, 3.0, false}, {0, 2.0, true}};
    for (Case const& c : cases) {
        Cur& rail = c.zeroRail ? Rail({{4, 4, 0}, {4, 4, 0}, {9, 4, 0}}, false)
                               : Rail({{4, 4, 0}, {9, 4, 0}}, false);
        CloneRailOpt o;
        SetRail(o, c.spacing, 0, 0, 1, 0.0);
        CloneRailPlan plan;
        CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, c.endScale, 1.0, plan);
        if (c.zeroRail) {
            // The first piece has no length and no direction: nothing placed, nothing broken.
            EXPECT_LE(plan.copies.size(), 1u);
            ExpectSoundFrames(plan);
            continue;
        }
        ASSERT_EQ(plan.copies.size(), 1u) << c.spacing << " " << c.endScale;
        ExpectNear(plan.copies[0].frame.origin, V3(4, 4, 0), "origin", c.spacing);
        ExpectNear(plan.copies[0].scale, V3(1, 1, 1), "scale", c.spacing);
        ExpectSoundFrames(plan);
    }
}

TEST_F(CloneRailTest, UcsAlignMeasuresOnTheFlattenedRail) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 5}}, false);
    Cur& flat = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    CloneRailOpt o;
    SetRail(o, 0, 0, 0, 3, 0.0);
    CloneRailPlan ucs;
    CloneRailLayout(rail, flat, Frame(V3(0, 0, 0)), o, 1, 1.0, 1.0, ucs);
    ASSERT_EQ(ucs.copies.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        ExpectNear(ucs.copies[j].frame.origin, V3(5.0 * j, 0, 2.5 * j), "on rail", j);
        ExpectNear(ucs.copies[j].frame.i, V3(1, 0, 0), "flat direction", j);
    }
    CloneRailPlan own;
    CloneRailLayout(rail, flat, Frame(V3(0, 0, 0)), o, 0, 1.0, 1.0, own);
    ASSERT_EQ(own.copies.size(), 3u);
    ExpectNear(own.copies[1].frame.i, V3(10, 0, 5).Unit(), "rail direction", 1);
    ExpectSoundFrames(own);
}

TEST_F(CloneRailTest, NothingLaidOutForUnknownSpacingOrAZeroStep) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    struct Case {
        int spacing, priority;
        double gap, sx;
        int count;
    };
    Case const cases[] = {
        {2, 0, 0.0, 1.0, 3},  // unknown spacing
        {1, 1, 0.0, 0.0, 3},  // zero-size source with no gap: endless copies otherwise
        {0, 0, 0.0, 1.0, 0},  // no copies asked
        {0, 0, 0.0, 1.0, -5}, // a stored negative count
    };
    for (Case const& c : cases) {
        CloneRailOpt o;
        SetRail(o, c.spacing, c.priority, 0, c.count, c.gap);
        CloneRailPlan plan;
        plan.ticks.emplace_back(V3(0, 0, 0), V3(1, 0, 0));
        CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, c.sx, plan);
        EXPECT_TRUE(plan.copies.empty()) << c.spacing << c.priority << c.count;
        EXPECT_EQ(static_cast<int>(plan.ticks.size()), 0); // emptied at every layout
        EXPECT_EQ(plan.ends.Length(), 0);
    }
}

// By the gap, a layout that lays out no copy says why: a gap that takes back the whole copy (or
// a copy of no length with no gap), a copy too long for the rail (the source, or its growth
// towards the end), or copies stretched to fill the rail that would have no length.
TEST_F(CloneRailTest, AGapThatLaysOutNoCopySaysWhy) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    struct Case {
        double gap, sx, endScale;
        int scaling;
        CloneUnfit::e_Why why;
        double copy; // the copies' mean length
    };
    Case const cases[] = {
        {-2.0, 2.0, 1.0, 0, CloneUnfit::e_NoStep, 2.0},
        {-5.0, 2.0, 1.0, 1, CloneUnfit::e_NoStep, 2.0},
        {0.0, 0.0, 1.0, 0, CloneUnfit::e_NoStep, 0.0},
        {0.0, 30.0, 1.0, 0, CloneUnfit::e_TooLong, 30.0},
        {0.0, 2.0, 100.0, 1, CloneUnfit::e_TooLong, 101.0},
        {0.0, 1e308, 1e308, 1, CloneUnfit::e_TooLong, HUGE_VAL},
        {0.0, 30.0, 1e-5, 1, CloneUnfit::e_NoSize, 15.00015},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.gap) + " " + std::to_string(c.sx) + " " +
                     std::to_string(c.endScale));
        CloneRailOpt o;
        SetRail(o, 1, 1, c.scaling, 3, c.gap);
        CloneRailPlan plan;
        CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, c.endScale, c.sx, plan);
        EXPECT_TRUE(plan.copies.empty());
        EXPECT_FALSE(plan.tooMany);
        EXPECT_EQ(plan.unfit.why, c.why);
        EXPECT_NEAR(plan.unfit.room, 10.0, 1e-12);
        EXPECT_EQ(plan.unfit.gap, c.gap);
        if (std::isfinite(c.copy))
            EXPECT_NEAR(plan.unfit.copy, c.copy, 1e-9);
        else
            EXPECT_FALSE(std::isfinite(plan.unfit.copy));
    }
    // Copies that fit say nothing.
    CloneRailOpt o;
    SetRail(o, 1, 1, 1, 3, 1.0);
    CloneRailPlan plan;
    CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, 2.0, plan);
    EXPECT_EQ(plan.copies.size(), 4u);
    EXPECT_TRUE(plan.unfit.Fits());
}

// Counts beyond the copy limit, or a step so small that the gaps would ask for more, lay
// nothing out and say why, rather than cut the count to a million copies.
TEST_F(CloneRailTest, MoreCopiesThanTheLimitLayNothingOut) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    struct Case {
        int spacing, priority, count;
        double sx;
        bool tooMany;
    } const cases[] = {
        {0, 0, c_cloneRailMaxCopies + 1, 1.0, true},
        {0, 0, 2000000000, 1.0, true},
        {1, 0, 2000000000, 0.0, true},
        // Gaps of 0 between copies a millionth long: ten million would fit.
        {1, 1, 3, 1e-6, true},
        {0, 0, 3, 1.0, false},
        {1, 1, 3, 1.0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.spacing) + " " + std::to_string(c.priority) + " " +
                     std::to_string(c.count));
        CloneRailOpt o;
        SetRail(o, c.spacing, c.priority, 0, c.count, 0.0);
        CloneRailPlan plan;
        CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, c.sx, plan);
        EXPECT_EQ(plan.tooMany, c.tooMany);
        EXPECT_EQ(plan.copies.empty(), c.tooMany);
        if (!c.tooMany) continue;
        EXPECT_TRUE(plan.ticks.empty());
        EXPECT_EQ(plan.ends.Length(), 0);
    }
}

// A gap that asks for more copies than the caller can take lays none out and says how many it
// asks for, so a build past the budget is refused from that count before a million frames are
// made; one within the limit is laid out as before.
TEST_F(CloneRailTest, AGapAskingForMoreThanTheLimitLaysNothingOutAndSaysHowMany) {
    Cur& rail = Rail({{0, 0, 0}, {10, 0, 0}}, false);
    CloneRailOpt o;
    SetRail(o, 1, 1, 0, 3, 0.0);
    // Copies 1e-3 long with no gap: ten thousand along the rail, asked of a limit of 100.
    CloneRailPlan over;
    CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, 1e-3, over, 100);
    EXPECT_FALSE(over.tooMany);
    EXPECT_TRUE(over.copies.empty());
    EXPECT_EQ(over.ends.Length(), 0);
    EXPECT_NEAR(double(over.planned), 1e4, 1.0);
    CloneRailPlan within;
    CloneRailLayout(rail, rail, Frame(V3(0, 0, 0)), o, 0, 1.0, 1e-3, within, 20000);
    EXPECT_EQ(within.planned, 0);
    EXPECT_EQ(double(within.copies.size()), double(over.planned));
}

} // namespace
