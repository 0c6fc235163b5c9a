// The line, rectangle and n-gon roofs: closed solids with the volume worked out by hand, ridges
// where the roof type puts them, faces at their slopes, the refusals, bounded slopes, the planar
// UVs and the legacy builder's own differences.

#include "MemElements.h"

#include "tests/objbase/SolidCheck.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjCells.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofOpt.h"
#include "options/OptionSetCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Pts3 = VectorArray<Vec3<double>, double>;
constexpr double kPi = std::numbers::pi;

class RoofShapeTest : public ::testing::Test {
protected:
    MemElements m_elems;
    Polys m_ps{m_elems};
    st_UV_OPTIONS m_uv;

    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
        RegisterObjCells();
        RegisterRoofOptCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    static RoofShape Shape(int type, double side, double front = -1, double back = -1) {
        RoofShape s;
        s.type = type;
        s.side = side;
        s.custFrontBack = front >= 0;
        s.front = front >= 0 ? front : side;
        s.back = back >= 0 ? back : side;
        return s;
    }
    static Pts3 Chain(std::vector<V3> const& pts) {
        Pts3 c;
        for (V3 const& p : pts) c.Add(p, 8);
        return c;
    }
    std::vector<V3> PolPts(int i) const {
        std::vector<V3> out;
        Pol const* p = m_ps.m_pols[i];
        for (int k = 0; k < p->m_polPnt.Length(); ++k)
            out.push_back(m_ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos);
        return out;
    }
    // The points at the greatest height.
    std::vector<V3> Top() const {
        double hi = -1e300;
        for (int i = 0; i < m_ps.m_pnts.Length(); ++i)
            hi = std::fmax(hi, m_ps.m_pnts.m_pnts[i].m_pos.z);
        std::vector<V3> out;
        for (int i = 0; i < m_ps.m_pnts.Length(); ++i)
            if (V3 const p = m_ps.m_pnts.m_pnts[i].m_pos;
                std::fabs(p.z - hi) < 1e-12 &&
                std::none_of(out.begin(), out.end(), [&](V3 const& q) { return q.Dist(p) < 1e-9; }))
                out.push_back(p);
        return out;
    }
    // Angle between a face's plane and the base plane.
    static double FaceSlope(std::vector<V3> const& f) {
        V3 const a = SolidCheck::VectorArea(f);
        return std::acos(std::fabs(a.z) / a.Length());
    }
    bool AllFinite() const {
        for (int i = 0; i < m_ps.m_pnts.Length(); ++i) {
            V3 const p = m_ps.m_pnts.m_pnts[i].m_pos;
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
        }
        return true;
    }
};

// The frame of the chain: its XY plane, rising along +Z.
CSys<double> LineRoofFrame() {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
}

// The corners of polygon pol that carry a UV value in map.
template <class M>
int MappedCorners(M const& map, int pol) {
    int n = 0;
    DynamicArray<int> const& uvp = *map.m_uvPol[pol];
    for (int k = 0; k < uvp.Length(); ++k) n += uvp[k] >= 0 ? 1 : 0;
    return n;
}

bool HasPoint(std::vector<V3> const& pts, V3 const& q) {
    for (V3 const& p : pts)
        if (p.Dist(q) < 1e-9) return true;
    return false;
}

} // namespace

// ---- Rectangle ----------------------------------------------------------------------------------

TEST_F(RoofShapeTest, RectangleRoofsAreClosedWithTheirRidgesAndVolumes) {
    struct Case {
        char const* name;
        int type;
        bool turn;
        double sx, sy;
        std::vector<V3> ridge;
        double volume;
        int pols;
    } const cases[] = {
        // Gable: a prism of triangle 2 x 1 / 2 over length 4.
        {"gable 4 x 2", 0, false, 4, 2, {{-2, 0, 1}, {2, 0, 1}}, 4.0, 5},
        // Hip: the ridge pulled in by h / tan(45) = 1 at each end; prism 2 plus two half
        // pyramids of base 2 x 1 and height 1.
        {"hip 4 x 2", 1, false, 4, 2, {{-1, 0, 1}, {1, 0, 1}}, 2.0 + 4.0 / 3.0, 5},
        // Hip over a square: a pyramid; the ridge ends meet and are welded.
        {"hip 2 x 2", 1, false, 2, 2, {{0, 0, 1}}, 4.0 / 3.0, 5},
        // One slope: the high edge over +y for a positive size, full-span height 2.
        {"side 4 x 2", 2, false, 4, 2, {{-2, 1, 2}, {2, 1, 2}}, 8.0, 5},
        {"side 4 x -2", 2, false, 4, -2, {{-2, -1, 2}, {2, -1, 2}}, 8.0, 5},
        // Turned: the same footprint, the ridge along y over the span 4.
        {"gable 4 x 2 turned", 0, true, 4, 2, {{0, -1, 2}, {0, 1, 2}}, 8.0, 5},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RoofRectPolys(m_ps, Shape(c.type, kPi / 4), c.turn, c.sx, c.sy, 3, nullptr, m_uv,
                      RoofForm::Object);
        SolidCheck const s(m_ps);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(std::fabs(s.SignedVolume()), c.volume, 1e-12);
        EXPECT_EQ(m_ps.m_pols.Length(), c.pols);
        std::vector<V3> const top = Top();
        EXPECT_EQ(top.size(), c.ridge.size());
        for (V3 const& r : c.ridge)
            EXPECT_TRUE(HasPoint(top, r)) << r.x << " " << r.y << " " << r.z;
        // The footprint stays |sx| by |sy| whatever the turn.
        for (int i = 0; i < m_ps.m_pnts.Length(); ++i) {
            V3 const p = m_ps.m_pnts.m_pnts[i].m_pos;
            EXPECT_LE(std::fabs(p.x), std::fabs(c.sx) / 2 + 1e-12);
            EXPECT_LE(std::fabs(p.y), std::fabs(c.sy) / 2 + 1e-12);
        }
        for (int i = 0; i < m_ps.m_pols.Length(); ++i) EXPECT_EQ(m_ps.m_pols[i]->m_sketchColor, 3);
    }
}

TEST_F(RoofShapeTest, EverySlopedFaceOfAHipRoofRisesAtItsOwnSlope) {
    // Front and back slopes of their own pull the ridge ends in by h / tan of each.
    double const side = 0.6, front = 0.9, back = 0.4;
    RoofRectPolys(m_ps, Shape(1, side, front, back), false, 10, 4, -1, nullptr, m_uv,
                  RoofForm::Object);
    double const h = 2 * std::tan(side);
    std::vector<V3> const top = Top();
    EXPECT_TRUE(HasPoint(top, {-(5 - h / std::tan(front)), 0, h}));
    EXPECT_TRUE(HasPoint(top, {5 - h / std::tan(back), 0, h}));
    EXPECT_NEAR(FaceSlope(PolPts(0)), side, 1e-12);
    EXPECT_NEAR(FaceSlope(PolPts(2)), side, 1e-12);
    EXPECT_NEAR(FaceSlope(PolPts(1)), back, 1e-12);
    EXPECT_NEAR(FaceSlope(PolPts(3)), front, 1e-12);
    EXPECT_TRUE(SolidCheck(m_ps).IsClosedOriented());
}

TEST_F(RoofShapeTest, SteepAndFlatSlopesStayFinite) {
    // A vertical side face would rise without end and a flat end face would pull the ridge end
    // infinitely far: both are used at the nearest slope a roof can have.
    struct Case {
        char const* name;
        RoofShape shape;
    } const cases[] = {
        {"vertical sides", Shape(0, kPi / 2)},
        {"beyond vertical", Shape(1, 2.0)},
        {"flat front", Shape(1, kPi / 4, 0.0, kPi / 4)},
        {"flat sides and ends", Shape(1, 0.0, 0.0, 0.0)},
        {"not a number", Shape(1, std::nan(""), std::nan(""), 0.5)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        RoofShape s = c.shape;
        // The bounds are those RoofReadShape applies.
        s.side = std::isnan(s.side) ? 0.0 : std::clamp(s.side, 0.0, c_roofMaxSlope);
        s.front = std::isnan(s.front) ? c_roofMinEndSlope
                                      : std::clamp(s.front, c_roofMinEndSlope, c_roofMaxSlope);
        s.back = std::clamp(s.back, c_roofMinEndSlope, c_roofMaxSlope);
        RoofRectPolys(m_ps, s, false, 4, 2, -1, nullptr, m_uv, RoofForm::Object);
        EXPECT_TRUE(AllFinite());
        // A roof without a side slope is flat: its faces are degenerate, only finite.
        EXPECT_TRUE(s.side == 0 || SolidCheck(m_ps).IsClosedOriented());
        Pts3 chain = Chain({{0, 0, 0}, {4, 0, 0}});
        RoofLinePolys(m_ps, s, chain, 2, 1.0, -1, LineRoofFrame(), nullptr, m_uv);
        EXPECT_TRUE(AllFinite());
    }
}

// ---- Through the option set ---------------------------------------------------------------------

TEST_F(RoofShapeTest, ReadingTheOptionsCouplesAndBoundsTheSlopes) {
    RoofOpt opt;
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, kPi / 2);
    OptSetSetDbl(opt, RoofOpt::e_FrontSlope, 0.1);
    // Without custom end slopes both ends take the side slope, stored in the set.
    RoofShape const s = RoofReadShape(opt, RoofForm::Object);
    EXPECT_DOUBLE_EQ(opt.Dbl(RoofOpt::e_FrontSlope), kPi / 2);
    EXPECT_DOUBLE_EQ(opt.Dbl(RoofOpt::e_BackSlope), kPi / 2);
    EXPECT_DOUBLE_EQ(s.side, c_roofMaxSlope);
    EXPECT_DOUBLE_EQ(s.front, c_roofMaxSlope);
    EXPECT_NEAR(s.RidgeHeight(1.0), 0.5 * std::tan(c_roofMaxSlope), 1e-9);
    EXPECT_LT(s.RidgeHeight(1.0), 500.0);
    // With them the stored values stay; a flat one is used at the flattest end slope.
    OptSetSetInt(opt, RoofOpt::e_CustFrontBack, 1);
    OptSetSetInt(opt, RoofOpt::e_Type, 1);
    OptSetSetDbl(opt, RoofOpt::e_FrontSlope, 0.0);
    OptSetSetDbl(opt, RoofOpt::e_BackSlope, kPi / 4);
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, kPi / 4);
    RoofShape const c = RoofReadShape(opt, RoofForm::Legacy);
    EXPECT_DOUBLE_EQ(opt.Dbl(RoofOpt::e_FrontSlope), 0.0);
    EXPECT_DOUBLE_EQ(c.front, c_roofMinEndSlope);
    double f = 0, b = 0;
    c.Insets(1.0, f, b);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_NEAR(b, 1.0, 1e-12);
}

TEST_F(RoofShapeTest, ASideSlopeNoRoofCanHaveBuildsNothingAndKeepsTheSet) {
    // A first roof in the set, which a refused build leaves as it is.
    RoofOpt opt;
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, kPi / 4);
    ASSERT_TRUE(RoofRectPolys(m_ps, RoofReadShape(opt, RoofForm::Object), false, 4, 2, -1, nullptr,
                              m_uv, RoofForm::Object));
    int const pols = m_ps.m_pols.Length();
    ASSERT_GT(pols, 0);
    for (double a : {kPi / 2, 2.0, -0.1, std::nan("")}) {
        SCOPED_TRACE(a);
        EXPECT_FALSE(RoofSideSlopeTaken(a));
        OptSetSetDbl(opt, RoofOpt::e_SideSlope, a);
        RoofShape const s = RoofReadShape(opt, RoofForm::Legacy);
        EXPECT_FALSE(s.taken);
        EXPECT_FALSE(RoofRectPolys(m_ps, s, false, 4, 2, -1, nullptr, m_uv, RoofForm::Object));
        Pts3 chain = Chain({{0, 0, 0}, {4, 0, 0}});
        EXPECT_FALSE(RoofLinePolys(m_ps, s, chain, 2, 1.0, -1, LineRoofFrame(), nullptr, m_uv));
        EXPECT_FALSE(RoofNGonPolys(m_ps, a, 0, 0, 1.0, nullptr, 6, -1, nullptr, m_uv));
        EXPECT_EQ(m_ps.m_pols.Length(), pols);
    }
    // The steepest slope taken still builds a closed roof.
    EXPECT_TRUE(RoofSideSlopeTaken(c_roofMaxSlope));
    EXPECT_TRUE(RoofSideSlopeTaken(0.0));
    EXPECT_TRUE(RoofNGonPolys(m_ps, c_roofMaxSlope, 0, 0, 1.0, nullptr, 6, -1, nullptr, m_uv));
    EXPECT_TRUE(SolidCheck(m_ps).IsClosedOriented());
}

// ---- Line ---------------------------------------------------------------------------------------

TEST_F(RoofShapeTest, OpenAndClosedChainRoofsAreClosedSolids) {
    struct Case {
        char const* name;
        std::vector<V3> chain;
        int type;
        int side;
        double width;
        double volume;
        int pols;
    } const cases[] = {
        // Two quads, two gable triangles and the base; a prism of triangle 2 x 1 / 2 by 4.
        {"two points, gable", {{0, 0, 0}, {4, 0, 0}}, 0, 2, 2.0, 4.0, 5},
        // Hipped ends: the hip roof of a 4 x 2 rectangle.
        {"two points, hip", {{0, 0, 0}, {4, 0, 0}}, 1, 1, 2.0, 2.0 + 4.0 / 3.0, 5},
        // One slope over the band: a wedge of triangle 2 x 2 / 2 by 4.
        {"two points, side", {{0, 0, 0}, {4, 0, 0}}, 2, 0, 2.0, 8.0, 5},
        // A bent chain: the mitred band's triangle (1 x 0.5 / 2) swept along the centre line
        // of length 6.
        {"bent, gable", {{0, 0, 0}, {3, 0, 0}, {3, 3, 0}}, 0, 2, 1.0, 0.25 * 6, 7},
        // A closed square: a ring of eight slopes and the bridged base, no end triangles.
        {"closed square",
         {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {0, 0, 0}},
         0,
         2,
         1.0,
         0.25 * 16,
         9},
        {"closed square, clockwise",
         {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}, {0, 0, 0}},
         0,
         2,
         1.0,
         0.25 * 16,
         9},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Pts3 const chain = Chain(c.chain);
        ASSERT_TRUE(RoofLinePolys(m_ps, Shape(c.type, kPi / 4), chain, c.side, c.width, 5,
                                  LineRoofFrame(), nullptr, m_uv));
        SolidCheck const s(m_ps);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(std::fabs(s.SignedVolume()), c.volume, 1e-12);
        EXPECT_EQ(m_ps.m_pols.Length(), c.pols);
        // The slopes of a gable or hip roof rise at the side slope.
        for (int i = 0; c.type != 2 && i < 2 * (chain.Length() - 1); ++i)
            EXPECT_NEAR(FaceSlope(PolPts(i)), kPi / 4, 1e-12);
    }
}

TEST_F(RoofShapeTest, ASideRoofLeftOfTheChainHasItsRidgeOnTheChain) {
    Pts3 const chain = Chain({{0, 0, 0}, {5, 0, 0}, {5, 2, 0}});
    ASSERT_TRUE(
        RoofLinePolys(m_ps, Shape(2, kPi / 4), chain, 0, 1.5, -1, LineRoofFrame(), nullptr, m_uv));
    // The ridge row (the third row of points) stands over the chain at the full-width height.
    for (int i = 0; i < 3; ++i) {
        V3 const r = m_ps.m_pnts.m_pnts[6 + i].m_pos;
        EXPECT_NEAR(r.Dist(chain[i] + V3(0, 0, 1.5)), 0.0, 1e-12);
    }
    // The band lies on the chain's right (-y of the first segment).
    EXPECT_NEAR(m_ps.m_pnts.m_pnts[3].m_pos.y, -1.5, 1e-12);
}

TEST_F(RoofShapeTest, AFlatEndSlopeStopsTheRidgeEndAtItsSegmentsMiddle) {
    // A flat front slope draws the ridge end in by a thousand times the rise: it stops at the
    // middle of the end segment, and the roof stays a closed solid within its eaves.
    RoofShape s = Shape(1, kPi / 4);
    s.custFrontBack = true;
    s.front = c_roofMinEndSlope;
    for (auto const& pts : {std::vector<V3>{{0, 0, 0}, {4, 0, 0}},
                            std::vector<V3>{{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}}) {
        SCOPED_TRACE(pts.size());
        Pts3 const chain = Chain(pts);
        ASSERT_TRUE(RoofLinePolys(m_ps, s, chain, 0, 1.0, -1, LineRoofFrame(), nullptr, m_uv));
        SolidCheck const check(m_ps);
        EXPECT_TRUE(check.IsClosedOriented());
        int const n = chain.Length();
        // The ridge row follows the eave rows; its start began over the chain's start (x 0), its
        // first corner over the first segment's end (x 4, or the mitre's 4.5 of the turning
        // chain).
        V3 const r0 = m_ps.m_pnts.m_pnts[2 * n].m_pos;
        EXPECT_NEAR(r0.x, n == 2 ? 2.0 : 2.25, 1e-12);
        // The back end keeps its inset of h / tan(pi/4) = h = 0.5.
        if (n == 2) {
            EXPECT_NEAR(m_ps.m_pnts.m_pnts[3 * n - 1].m_pos.x, 3.5, 1e-12);
        }
    }
}

TEST_F(RoofShapeTest, AChainOfOnePointBuildsNothingAndKeepsTheSet) {
    Pts3 const two = Chain({{0, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(RoofLinePolys(m_ps, Shape(0, 0.5), two, 2, 1, -1, LineRoofFrame(), nullptr, m_uv));
    int const pols = m_ps.m_pols.Length();
    Pts3 const one = Chain({{0, 0, 0}});
    EXPECT_FALSE(RoofLinePolys(m_ps, Shape(0, 0.5), one, 2, 1, -1, LineRoofFrame(), nullptr, m_uv));
    EXPECT_EQ(m_ps.m_pols.Length(), pols);
}

// ---- N-gon --------------------------------------------------------------------------------------

TEST_F(RoofShapeTest, NGonRoofsArePyramidsOverTheirPolygons) {
    double const r2 = 2.0;
    struct Case {
        char const* name;
        int mode, tip;
        double const* radius2;
        V3 corner0, corner1;
        double volume;
    } const cases[] = {
        {"square", 0, 0, nullptr, {1, 0, 0}, {0, 1, 0}, 2.0 / 3.0},
        // The edges touch the circle: corners at radius sqrt(2) at 45 degrees, the apex
        // height from the given radius.
        {"square, edges on the circle", 1, 1, nullptr, {1, 1, 0}, {-1, 1, 0}, 4.0 / 3.0},
        {"ellipse", 3, 0, &r2, {1, 0, 0}, {0, 2, 0}, 4.0 / 3.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(
            RoofNGonPolys(m_ps, kPi / 4, c.mode, c.tip, 1.0, c.radius2, 4, -1, nullptr, m_uv));
        EXPECT_NEAR(m_ps.m_pnts.m_pnts[0].m_pos.Dist(c.corner0), 0, 1e-12);
        EXPECT_NEAR(m_ps.m_pnts.m_pnts[1].m_pos.Dist(c.corner1), 0, 1e-12);
        EXPECT_NEAR(m_ps.m_pnts.m_pnts[4].m_pos.Dist(V3(0, 0, 1)), 0, 1e-12);
        SolidCheck const s(m_ps);
        EXPECT_TRUE(s.IsClosedOriented());
        EXPECT_NEAR(std::fabs(s.SignedVolume()), c.volume, 1e-12);
        EXPECT_EQ(m_ps.m_pols.Length(), 5);
    }
}

TEST_F(RoofShapeTest, NGonRefusalsKeepTheSet) {
    ASSERT_TRUE(RoofNGonPolys(m_ps, 0.5, 0, 0, 1.0, nullptr, 6, -1, nullptr, m_uv));
    struct Case {
        char const* name;
        int mode, sides;
        double radius;
    } const cases[] = {{"ellipse without second radius", 3, 6, 1.0},
                       {"two sides", 0, 2, 1.0},
                       {"tiny radius", 0, 6, 1e-11},
                       {"negative radius", 0, 6, -1.0},
                       {"mode 4", 4, 6, 1.0},
                       {"mode -1", -1, 6, 1.0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(
            RoofNGonPolys(m_ps, 0.5, c.mode, 0, c.radius, nullptr, c.sides, -1, nullptr, m_uv));
        EXPECT_EQ(m_ps.m_pols.Length(), 7);
    }
}

// ---- UVs ----------------------------------------------------------------------------------------

TEST_F(RoofShapeTest, PlanarUVsRunAlongTheEavesAndUpTheFaces) {
    m_uv.Active = 1;
    m_uv.StretchMode = 0;
    // N-gon side i: u from corner i (0) to corner i + 1 (1), v up to the apex (1).
    ASSERT_TRUE(RoofNGonPolys(m_ps, kPi / 3, 0, 0, 2.0, nullptr, 5, -1, "roofuv", m_uv));
    EXPECT_EQ(m_uv.StretchMode, 1);
    ASSERT_EQ(m_ps.m_maps.Length(), 1);
    auto const& map = *m_ps.m_maps[0];
    EXPECT_STREQ(map.m_name.Str(), "roofuv");
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        DynamicArray<int> const& uvp = *map.m_uvPol[i];
        ASSERT_EQ(uvp.Length(), 3);
        Vec2<double> const a = map.m_uv[uvp[0]];
        Vec2<double> const apex = map.m_uv[uvp[1]];
        Vec2<double> const b = map.m_uv[uvp[2]];
        EXPECT_NEAR(a.x, 0, 1e-12);
        EXPECT_NEAR(a.y, 0, 1e-12);
        EXPECT_NEAR(b.x, 1, 1e-12);
        EXPECT_NEAR(b.y, 0, 1e-12);
        EXPECT_NEAR(apex.x, 0.5, 1e-12);
        EXPECT_NEAR(apex.y, 1, 1e-12);
    }
    // The base gets none.
    EXPECT_EQ(MappedCorners(map, 5), 0);

    // A line roof's slope: u along the eave, v made square to it (up the slope).
    Pts3 const chain = Chain({{0, 0, 0}, {3, 0, 0}});
    ASSERT_TRUE(
        RoofLinePolys(m_ps, Shape(1, kPi / 4), chain, 2, 2.0, -1, LineRoofFrame(), nullptr, m_uv));
    auto const& lmap = *m_ps.m_maps[0];
    EXPECT_STREQ(lmap.m_name.Str(), "1");
    DynamicArray<int> const& q = *lmap.m_uvPol[0]; // (A0, R0, R1, A1)
    ASSERT_EQ(q.Length(), 4);
    Vec2<double> const a1 = lmap.m_uv[q[3]];
    Vec2<double> const r0 = lmap.m_uv[q[1]];
    EXPECT_NEAR(a1.x, 1, 1e-12);
    EXPECT_NEAR(a1.y, 0, 1e-12);
    EXPECT_NEAR(r0.y, 1, 1e-12);
    // The hip triangles are mapped too (type 1).
    EXPECT_EQ(MappedCorners(lmap, 2), 3);
}

// ---- Legacy builder -----------------------------------------------------------------------------

TEST_F(RoofShapeTest, TheLegacyBuilderCopiesTheSideSlopeAndMapsOneSideRoofEnds) {
    RoofOpt opt;
    OptSetSetDbl(opt, RoofOpt::e_SideSlope, 0.5);
    OptSetSetDbl(opt, RoofOpt::e_FrontSlope, 0.5);
    OptSetSetDbl(opt, RoofOpt::e_BackSlope, 0.7);
    OptSetSetInt(opt, RoofOpt::e_Type, 2);
    Roof roof(m_elems);
    st_UV_OPTIONS uv;
    uv.Active = 1;
    roof.AllocRectRoofUV(opt, 0, 1, 3, 2, 4, nullptr, uv);
    EXPECT_FALSE(roof.flat);
    EXPECT_DOUBLE_EQ(opt.Dbl(RoofOpt::e_BackSlope), 0.5);
    // Turned by the orientation: the ridge along y, the footprint kept.
    SolidCheck const s(roof.m_polys);
    EXPECT_TRUE(s.IsClosedOriented());
    EXPECT_NEAR(std::fabs(s.SignedVolume()), 3 * 2 * 3 * std::tan(0.5) / 2, 1e-12);
    // Custom end slopes on a one-slope roof: the legacy builder maps the end faces.
    OptSetSetInt(opt, RoofOpt::e_CustFrontBack, 1);
    roof.AllocRectRoofUV(opt, 1, 0, 4, 2, 4, nullptr, uv);
    EXPECT_EQ(MappedCorners(*roof.m_polys.m_maps[0], 1), 3);
    RoofRectPolys(m_ps, RoofReadShape(opt, RoofForm::Object), false, 4, 2, -1, nullptr, uv,
                  RoofForm::Object);
    EXPECT_EQ(MappedCorners(*m_ps.m_maps[0], 1), 0);

    // The chain and the n-gon through the legacy builder.
    Pts3 const chain = Chain({{0, 0, 0}, {4, 0, 0}});
    OptSetSetInt(opt, RoofOpt::e_Type, 0);
    roof.AllocLineRoofUV(opt, chain, 2, 2.0, -1, LineRoofFrame(), 0.01, nullptr, uv);
    EXPECT_NEAR(std::fabs(SolidCheck(roof.m_polys).SignedVolume()), 4 * std::tan(0.5), 1e-12);
    double const r2 = 1.0;
    roof.AllocCircRoofUV(opt, 3, 0, 1.0, &r2, 4, -1, nullptr, uv);
    EXPECT_NEAR(std::fabs(SolidCheck(roof.m_polys).SignedVolume()), 2 * std::tan(0.5) / 3, 1e-12);
}
