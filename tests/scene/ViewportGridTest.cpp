// The work-plane grids: nodes as dots, the marked column and row as ticks, the 3-pixel cut-off,
// the view box gate, rounding of the visible range, the 200-step clamp of the general grid,
// and grid steps so small that node indexes would overflow.

#include "../support/RecordingViewport.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptionSetCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "scene/Viewport.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace {

using GridRec = RecordingViewport<double, Viewport>;

CSys<double> GridFrame(Vec3<double> const& i, Vec3<double> const& j, Vec3<double> const& k,
                       Vec3<double> const& o = Vec3<double>(0, 0, 0)) {
    return CSys<double>{i, j, k, o};
}

CSys<double> GridTop() {
    return GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1));
}

// A top view of the plane z = 0 showing view-plane (x, y) from lo to hi.
void GridTopView(GridRec& vp, Vec2<double> const& lo, Vec2<double> const& hi, double pix) {
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = pix;
    vp.m_frame = GridTop();
    vp.SetBox(lo, hi);
}

// The grid steps of the nodes drawn as dots, as (i, j) in the plane cs.
std::set<std::pair<long, long>> GridDots(GridRec const& vp, CSys<double> const& cs, double step) {
    std::set<std::pair<long, long>> out;
    for (auto const& c : vp.CallsOf(GridRec::Pnt)) {
        EXPECT_EQ(c.size, e_BrushDot);
        EXPECT_EQ(c.col, e_ColGuide);
        Vec3<double> local;
        cs.CalcPntWorldToCs(local, c.a);
        EXPECT_NEAR(local.z, 0.0, 1e-9);
        long const i = std::lround(local.x / step);
        long const j = std::lround(local.y / step);
        EXPECT_NEAR(local.x, i * step, 1e-9);
        EXPECT_NEAR(local.y, j * step, 1e-9);
        out.emplace(i, j);
    }
    return out;
}

class ViewportGridOptions : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
    void SetGridUnit(double step) {
        SnapOpt* const snap = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
        ASSERT_NE(snap, nullptr);
        static_cast<DblCell*>(snap->TagM(SnapOpt::e_GridUnit).GetDirt())->Ini(step);
    }
};

} // namespace

TEST(ViewportGrid, NothingWithoutAViewBox) {
    GridRec vp;
    vp.m_axis = e_PAxisPosZ;
    vp.m_pixSize = 0.01;
    Ucs ucs;
    ucs.m_cs = GridTop();
    vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
    vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST(ViewportGrid, OrthoNodesDotsAndMarkedTicks) {
    GridRec vp;
    GridTopView(vp, Vec2<double>(-1, -1), Vec2<double>(1, 1), 0.05); // step 0.2 is 4 pixels
    Ucs ucs;
    ucs.m_cs = GridTop();
    vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(2, -1));
    // Columns and rows -5 to 5: 121 nodes; column 2 and row -1 are ticks (21 nodes).
    auto const dots = GridDots(vp, ucs.m_cs, 0.2);
    EXPECT_EQ(dots.size(), 100u);
    EXPECT_EQ(vp.Count(GridRec::Pnt), 100);
    EXPECT_EQ(dots.count({2, 3}), 0u);
    EXPECT_EQ(dots.count({0, -1}), 0u);
    EXPECT_EQ(dots.count({-5, 5}), 1u);
    auto const ticks = vp.CallsOf(GridRec::Line);
    ASSERT_EQ(ticks.size(), 22u); // 11 + 11, the marked node crossed by both
    int along_x = 0;
    for (auto const& t : ticks) {
        EXPECT_EQ(t.col, e_ColGuide);
        EXPECT_NEAR(t.a.Dist(t.b), 0.4 * 0.2, 1e-12);
        Vec3<double> const mid = (t.a + t.b) * 0.5;
        if (std::fabs(t.a.y - t.b.y) < 1e-12) {
            ++along_x;
            EXPECT_NEAR(mid.y, -0.2, 1e-12); // row -1
        } else {
            EXPECT_NEAR(mid.x, 0.4, 1e-12); // column 2
        }
    }
    EXPECT_EQ(along_x, 11);

    // A mark outside the visible columns and rows: every node is a dot.
    vp.Clear();
    vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(100, -100));
    EXPECT_EQ(vp.Count(GridRec::Pnt), 121);
    EXPECT_EQ(vp.Count(GridRec::Line), 0);
}

TEST_F(ViewportGridOptions, OrthoRangeRoundsHalvesAwayFromZero) {
    SetGridUnit(0.25);
    GridRec vp;
    // x from -0.625 (-2.5 steps) to 0.375 (1.5 steps): columns -3 to 2; y from 0.125 to 0.625
    // (0.5 and 2.5 steps): rows 1 to 3.
    GridTopView(vp, Vec2<double>(-0.625, 0.125), Vec2<double>(0.375, 0.625), 0.01);
    Ucs ucs;
    ucs.m_cs = GridTop();
    vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(50, 50));
    auto const dots = GridDots(vp, ucs.m_cs, 0.25);
    EXPECT_EQ(dots.size(), 18u);
    EXPECT_EQ(dots.begin()->first, -3);
    EXPECT_EQ(dots.rbegin()->first, 2);
    EXPECT_EQ(dots.count({-3, 1}), 1u);
    EXPECT_EQ(dots.count({2, 3}), 1u);
}

TEST(ViewportGrid, OrthoGridOfAWallInAFrontView) {
    GridRec vp;
    // Looking along +Y: screen right is x, up is z. The wall's plane is x-z with its origin
    // at (1, 0, 1).
    vp.m_axis = e_PAxisPosY;
    vp.m_pixSize = 0.02;
    vp.m_frame = GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, -1, 0));
    vp.SetBox(Vec2<double>(0, 0), Vec2<double>(2, 1));
    Ucs ucs;
    ucs.m_cs = GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, -1, 0),
                         Vec3<double>(1, 0, 1));
    vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(99, 99));
    auto const dots = GridDots(vp, ucs.m_cs, 0.2);
    // Local x from -1 to 1 (columns -5 to 5), local y from -1 to 0 (rows -5 to 0).
    EXPECT_EQ(dots.size(), 66u);
    for (auto const& c : vp.CallsOf(GridRec::Pnt)) EXPECT_NEAR(c.a.y, 0.0, 1e-12);
}

TEST_F(ViewportGridOptions, ThreePixelCutOff) {
    SetGridUnit(0.75);
    Ucs ucs;
    ucs.m_cs = GridTop();
    struct Case {
        double pix;
        bool drawn;
    };
    Case const cases[] = {{0.25, true}, {0.2500001, false}, {0.1, true}, {1.0, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.pix);
        GridRec vp;
        GridTopView(vp, Vec2<double>(-3, -3), Vec2<double>(3, 3), c.pix);
        vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_EQ(!vp.m_calls.empty(), c.drawn);
        vp.Clear();
        vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_EQ(!vp.m_calls.empty(), c.drawn);
    }
}

TEST_F(ViewportGridOptions, BadStepsDrawNothing) {
    Ucs ucs;
    ucs.m_cs = GridTop();
    for (double step : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        SCOPED_TRACE(step);
        SetGridUnit(step);
        GridRec vp;
        GridTopView(vp, Vec2<double>(-3, -3), Vec2<double>(3, 3), 0.01);
        vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
        vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_TRUE(vp.m_calls.empty());
    }
}

TEST_F(ViewportGridOptions, TinyStepsNeverOverflowTheIndexes) {
    // Steps far below 1 / 2^31 of the coordinates: indexes beyond any integer type the grid
    // could count in. The views are consistent (the step is at least 3 pixels).
    SetGridUnit(1e-12);
    Ucs ucs;
    ucs.m_cs = GridTop();
    {
        // Far from the origin: indexes around 1e21, beyond what a double counts exactly.
        GridRec vp;
        GridTopView(vp, Vec2<double>(1e9, 1e9), Vec2<double>(1e9 + 1e-11, 1e9 + 1e-11), 1e-13);
        vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
        vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_TRUE(vp.m_calls.empty());
    }
    {
        // Near the origin but about 1e4 units wide: 1e16 nodes, refused rather than walked.
        GridRec vp;
        GridTopView(vp, Vec2<double>(-5e3, -5e3), Vec2<double>(5e3, 5e3), 1e-13);
        vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_TRUE(vp.m_calls.empty());
        // The general grid keeps to 200 steps around the centre.
        vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
        EXPECT_EQ(vp.m_calls.size(), 201u * 201u + 1u); // the marked node has two ticks
    }
    {
        // Indexes between 2^31 and 2^53: drawn, at the right places.
        SetGridUnit(1e-3);
        GridRec vp;
        GridTopView(vp, Vec2<double>(3e6, 0), Vec2<double>(3e6 + 0.0104, 0.0024), 1e-4);
        vp.DRAW_ORTHO_GRID(ucs, Vec2<int>(-1, -1));
        auto const dots = GridDots(vp, ucs.m_cs, 1e-3);
        EXPECT_EQ(dots.size(), 11u * 3u);
        EXPECT_EQ(dots.begin()->first, 3000000000L);
    }
}

TEST(ViewportGrid, PerspectiveGridClampedAroundTheCentre) {
    GridRec vp;
    // An eye 10 above the plane z = 0 looking down; the view plane 1 below the eye shows 200
    // by 100 units of it at the eye's height: a 2000 by 1000 unit patch of the plane.
    vp.m_axis = static_cast<e_PAxis>(6);
    vp.m_pixSize = 0.001;
    vp.m_camRay = BRay<double>(Vec3<double>(3.05, 7, 10), Vec3<double>(0, 0, -1));
    vp.m_frame = GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                           Vec3<double>(3.05, 7, 9));
    vp.SetBox(Vec2<double>(-100, -50), Vec2<double>(100, 50));
    Ucs ucs;
    ucs.m_cs = GridTop();
    vp.DRAW_UCS_GRID(ucs, Vec2<int>(1000, 1000));
    auto const dots = GridDots(vp, ucs.m_cs, 0.2);
    // 100 steps (20 units) on each side of (3.05, 7), rounded: x from -16.95 (column -85,
    // -84.75 rounded) to 23.05 (115); y from -13 to 27 (rows -65 to 135).
    ASSERT_FALSE(dots.empty());
    EXPECT_EQ(dots.begin()->first, -85);
    EXPECT_EQ(dots.rbegin()->first, 115);
    long jmin = 1000;
    long jmax = -1000;
    for (auto const& d : dots) {
        jmin = std::min(jmin, d.second);
        jmax = std::max(jmax, d.second);
    }
    EXPECT_EQ(jmin, -65);
    EXPECT_EQ(jmax, 135);
    EXPECT_EQ(dots.size(), 201u * 201u);
}

TEST(ViewportGrid, TiltedPlaneInAnAxisViewAndTheEyeInThePlane) {
    GridRec vp;
    // A top view of a plane tilted 45 degrees about x: the rays along the view's k meet it.
    GridTopView(vp, Vec2<double>(-1, -1), Vec2<double>(1, 1), 0.01);
    double const h = std::sqrt(0.5);
    Ucs ucs;
    ucs.m_cs = GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, h, h), Vec3<double>(0, -h, h));
    vp.DRAW_UCS_GRID(ucs, Vec2<int>(0, 0));
    // Local x from -1 to 1, local y from -sqrt(2) to sqrt(2): 11 columns, 15 rows.
    EXPECT_EQ(vp.Count(GridRec::Pnt) + vp.Count(GridRec::Line) - 1, 11 * 15);
    for (auto const& c : vp.CallsOf(GridRec::Pnt)) EXPECT_NEAR(c.a.z, c.a.y, 1e-9);

    // The eye in the plane of a perspective view: the centre ray runs along the plane and
    // nothing is drawn.
    GridRec eye;
    eye.m_axis = static_cast<e_PAxis>(6);
    eye.m_pixSize = 0.01;
    eye.m_camRay = BRay<double>(Vec3<double>(0, -10, 0), Vec3<double>(0, 1, 0));
    eye.m_frame = GridFrame(Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1), Vec3<double>(0, -1, 0),
                            Vec3<double>(0, -9, 0));
    eye.SetBox(Vec2<double>(-1, -1), Vec2<double>(1, 1));
    Ucs flat;
    flat.m_cs = GridTop();
    eye.DRAW_UCS_GRID(flat, Vec2<int>(0, 0));
    EXPECT_TRUE(eye.m_calls.empty());
}
