// The legacy clone builder: the mirror writes every input point reflected about the plane
// through a containing a-b and the work plane's normal (an independent reflection in the
// test), faces reversed keeping their first vertex, curves in order, nothing for an undefined
// plane; the scene and library writers, the array, vector and radial layouts place their
// copies at the offsets and turns asked for, the gap helpers invert each other, and the rail
// layout stands copies evenly along a rail, turned with it and never mirrored.

#include "CloneKit.h"

#include "tests/objbase/CurveMemElements.h"

#include "RecordingViewport.h"
#include "geom/elem/Points.h"
#include "mesh/curs/Cur.h"
#include "objects/clone/Clone.h"
#include "scene/Ucs.h"

#include <cmath>
#include <numbers>

namespace {

class LegacyCloneTest : public CloneFixture {
protected:
    // The written vertices (those made by the writes), in order.
    std::vector<SCV3> Written() const { return WrittenOf(m_src); }
    static std::vector<SCV3> WrittenOf(MemElements const& m) {
        std::vector<SCV3> out;
        for (auto const& v : m.verts)
            if (v.written) out.push_back(v.pos);
        return out;
    }
    // A scene source of its own (the fixture's box), for cases that each start whole.
    static void LoadBox(MemElements& m) {
        AddBox(m, SCV3(5, 5, 0), SCV3(7, 6, 0.5));
        m.Load();
    }
    std::vector<MemElements::Polygon> WrittenPols() const {
        std::vector<MemElements::Polygon> out;
        for (auto const& p : m_src.pols)
            if (p.written) out.push_back(p);
        return out;
    }
};

// The reflection of p about the plane through a with normal n, computed independently.
SCV3 Reflect(SCV3 const& p, SCV3 const& a, SCV3 const& n) {
    SCV3 const u = n.Unit();
    double const d = (p - a).Dot(u);
    return p - u * (2 * d);
}

} // namespace

TEST_F(LegacyCloneTest, MirrorReflectsEveryPointAndReversesFaces) {
    struct Case {
        SCV3 a, b, k;
    } const cases[] = {
        {SCV3(0, 0, 0), SCV3(1, 0, 0), SCV3(0, 1, 0)}, // n = (0, 0, 1)
        {SCV3(6, 0, 0), SCV3(6, 3, 0), SCV3(0, 0, 1)}, // the plane x = 6
        {SCV3(1, 2, 3), SCV3(2, 4, 1), SCV3(0.3, 0.4, 0.866)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.a.x);
        CurveMemElements m;
        AddBox(m, SCV3(5, 5, 0), SCV3(7, 6, 0.5));
        m.AddCurve({SCV3(0, 0, 0), SCV3(1, 2, 3)}, false);
        m.Load();
        Clone clone(m);
        ASSERT_TRUE(clone.Mirror(c.a, c.b, c.k));
        SCV3 const n = (c.b - c.a).Cross(c.k);
        std::vector<SCV3> out;
        for (auto const& v : m.verts)
            if (v.written) out.push_back(v.pos);
        ASSERT_EQ(out.size(), static_cast<size_t>(m.InPntCount()));
        for (int i = 0; i < m.InPntCount(); ++i)
            EXPECT_TRUE(CloneNear(out[i], Reflect(m.m_inPnts[i], c.a, n), 1e-9)) << i;
        // The written faces: first vertex kept, the others reversed; the curve kept.
        int first = -1;
        for (size_t v = 0; v < m.verts.size(); ++v)
            if (m.verts[v].written) {
                first = static_cast<int>(v);
                break;
            }
        std::vector<MemElements::Polygon> pols;
        for (auto const& p : m.pols)
            if (p.written) pols.push_back(p);
        ASSERT_EQ(pols.size(), 7u);
        for (int e = 0; e < 7; ++e) {
            std::vector<int> const& src = m.pols[m.inPol[e]].verts;
            std::vector<int> const& dst = pols[e].verts;
            ASSERT_EQ(dst.size(), src.size());
            int const nv = static_cast<int>(src.size());
            bool const face = e < 6;
            for (int k = 0; k < nv; ++k) {
                int const from = face && k > 0 ? nv - k : k;
                EXPECT_EQ(dst[k] - first, src[from]) << e << " " << k;
            }
        }
        EXPECT_EQ(m.oldPntMapCalls, 1);
    }
}

TEST_F(LegacyCloneTest, MirrorWithoutAPlaneWritesNothing) {
    Clone clone(m_src);
    size_t const before = m_src.verts.size();
    EXPECT_FALSE(clone.Mirror(SCV3(1, 1, 1), SCV3(1, 1, 5), SCV3(0, 0, 1)));
    EXPECT_FALSE(clone.Mirror(SCV3(1, 1, 1), SCV3(1, 1, 1), SCV3(0, 0, 1)));
    EXPECT_EQ(m_src.verts.size(), before);
}

TEST_F(LegacyCloneTest, ArrayStepsAndGapsOfTheSceneSource) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    // Mode 1, extent 10 along x, source 2 wide, three copies: steps of 4; the source itself is
    // copy 0 and is not written.
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 3, 1, 1, 1, frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 16u);
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 8; ++p)
            EXPECT_TRUE(CloneNear(out[8 * c + p], m_src.m_inPnts[p] + SCV3(4.0 * (c + 1), 0, 0)));
    SCV3 const gap = clone.GetArrayGap(SCV3(10, 4, 1), Vec3<int>(3, 1, 2), 1, frame);
    EXPECT_NEAR(gap.x, 2.0, 1e-12);
    EXPECT_NEAR(gap.y, 3.0, 1e-12);
    EXPECT_NEAR(gap.z, 0.0, 1e-12);
    SCV3 const back = clone.SetArrayGap(gap, Vec3<int>(3, 1, 2), 1, frame);
    EXPECT_TRUE(CloneNear(back, SCV3(10, 4, 1), 1e-12));
    // Nothing for a count below 1 or an unknown mode.
    size_t const before = m_src.verts.size();
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 0, 1, 1, 1, frame);
    clone.Array(SCV3(10, 0, 0), Vec2<double>(0, 0), 3, 1, 1, 5, frame);
    EXPECT_EQ(m_src.verts.size(), before);
}

TEST_F(LegacyCloneTest, VectorCopiesSpanTheHandles) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    SCV3 const from(0, 0, 0);
    SCV3 const to(0, 10, 0);
    // Mode 1 along y with the source's y extent 1: four copies with gaps of 2.
    clone.CloneVector(from, to, 1, 4, 1, Vec2<double>(0, 0), frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 32u);
    for (int c = 0; c < 4; ++c)
        EXPECT_TRUE(CloneNear(out[8 * c], m_src.m_inPnts[0] + SCV3(0, 3.0 * c, 0)));
    EXPECT_NEAR(clone.GetVectorGap(from, to, 1, 4, 1, frame), 2.0, 1e-12);
    EXPECT_TRUE(CloneNear(clone.SetVectorGap(from, to, 1, 4, 1, 2.0, frame), to, 1e-12));
    EXPECT_NEAR(clone.GetVectorGap(from, to, 0, 4, 0, frame), 8.0, 1e-12);
}

TEST_F(LegacyCloneTest, RadialCopiesTurnAboutTheFrameAxis) {
    Clone clone(m_src);
    CSys<double> const frame(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    // The source taken relative to (radius, 0, 0) = (6, 0, 0); four quarter turns (mode 1 of
    // a full turn): copies 1 to 4, the last back on the source.
    clone.RadialClone(6.0, 2 * std::numbers::pi, 0.0, false, 0.0, 1.0, 4, 1, Vec2<double>(0, 0),
                      frame);
    auto const out = Written();
    ASSERT_EQ(out.size(), 32u);
    for (int c = 0; c < 4; ++c) {
        double const a = (c + 1) * std::numbers::pi / 2;
        for (int p = 0; p < 8; ++p) {
            SCV3 const q = m_src.m_inPnts[p];
            SCV3 const rel(q.x - 6.0, q.y, q.z);
            SCV3 const i(std::cos(a), std::sin(a), 0);
            SCV3 const j(-std::sin(a), std::cos(a), 0);
            SCV3 const expect = i * 6.0 + i * rel.x + j * rel.y + SCV3(0, 0, rel.z);
            EXPECT_TRUE(CloneNear(out[8 * c + p], expect, 1e-9)) << c << " " << p;
        }
    }
    // A library source makes count + 1 copies.
    Clone lib(m_src);
    lib.m_lib = MakeLib(SCV3(1, 1, 1));
    size_t const before = m_src.pols.size();
    lib.RadialClone(6.0, 2 * std::numbers::pi, 0.0, false, 0.0, 1.0, 4, 1, Vec2<double>(0, 0),
                    frame);
    EXPECT_EQ(m_src.pols.size(), before + 5 * 6);
    delete lib.m_lib;
}

TEST_F(LegacyCloneTest, SprayOnADiscStandsEveryCopyInsideIt) {
    Clone clone(m_src);
    Ucs ucs;
    ucs.m_cs = CSys<double>(SCV3(1, 0, 0), SCV3(0, 1, 0), SCV3(0, 0, 1), SCV3(0, 0, 0));
    SCV3 const centre(20, 0, 0);
    Rand::m_lcr_value = 3;
    clone.Spray(centre, 4.0, 0, 50, 1, 1, 0.5, 1.5, e_CloneAreaDisc, nullptr, ucs);
    auto const out = Written();
    ASSERT_EQ(out.size(), 400u);
    for (int c = 0; c < 50; ++c) {
        SCV3 lo(1e300, 1e300, 1e300);
        SCV3 hi(-1e300, -1e300, -1e300);
        for (int p = 0; p < 8; ++p)
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::fmin(lo[a], out[8 * c + p][a]);
                hi[a] = std::fmax(hi[a], out[8 * c + p][a]);
            }
        // The bottom centre of the copy stands on the disc; the height gives the scale.
        double const s = (hi.z - lo.z) / 0.5;
        EXPECT_GE(s, 0.5 - 1e-12);
        EXPECT_LE(s, 1.5 + 1e-12);
        EXPECT_NEAR(lo.z, 0.0, 1e-9);
        // The bottom centre: the centre of the copy's footprint (turned, so its box centre).
        SCV3 const mid((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0);
        EXPECT_LE(mid.Dist(centre), 4.0 + 1e-9);
    }
    // Per area: about 2 copies a square unit of the disc of radius 1 (pi): 6.
    size_t const before = Written().size();
    clone.Spray(centre, 1.0, 1, 2, 0, 0, 1, 1, e_CloneAreaDisc, nullptr, ucs);
    EXPECT_EQ(Written().size(), before + 6 * 8);
    // No polygon pick: nothing for the polygon areas.
    clone.Spray(centre, 1.0, 0, 5, 0, 0, 1, 1, e_CloneAreaPol, nullptr, ucs);
    EXPECT_EQ(Written().size(), before + 6 * 8);
}

namespace {

// A polyline rail over its own point store on the ground plane (y = 0 in this y-up world).
struct LegacyCloneRail {
    Points<double> store;
    Cur rail{store, -1, -1};

    LegacyCloneRail(std::vector<SCV3> const& pts, bool closed) {
        int const n = static_cast<int>(pts.size());
        for (SCV3 const& p : pts) store.AddPoint(p, 8);
        for (int k = 0; k + 1 < n; ++k) rail.AddLineSeg(k, k + 1, n);
        if (closed) rail.AddLineSeg(n - 1, 0, n);
        rail.m_closed = closed;
    }
};

// The point p of a source taken in view frame v about src, placed into the copy frame at `at`
// whose i axis is `along` (k the view's, j = i x k as the view frames have it).
SCV3 LegacyRailPlaced(SCV3 const& p, SCV3 const& src, CSys<double> const& v, SCV3 const& at,
                      SCV3 const& along) {
    SCV3 const d = p - src;
    SCV3 const j = along.Cross(v.k);
    return at + along * d.Dot(v.i) + j * d.Dot(v.j) + v.k * d.Dot(v.k);
}

} // namespace

TEST_F(LegacyCloneTest, RailCopiesStandEvenlyAlongTheRailTurnedWithItsTangent) {
    RecordingViewport<double> top;
    top.m_axis = e_PAxisPosY;
    top.m_frame.AllocRCSysInLeft(e_PAxisPosY);
    SCV3 const src(5, 5, 0);
    // An L of length 10 (6 along x, then 4 along z), started at (10, 0, 0): six copies at arc
    // lengths 0, 2, ..., 10, turned with the rail about the view's axis (the copy on the corner
    // takes the segment that ends there).
    {
        LegacyCloneRail r({{0, 0, 0}, {6, 0, 0}, {6, 0, 4}}, false);
        MemElements m;
        LoadBox(m);
        Clone clone(m);
        clone.Rail(&r.rail, src, Vec2<double>(0, 0), SCV3(10, 0, 0), true, 6, &top);
        std::vector<SCV3> const out = WrittenOf(m);
        ASSERT_EQ(out.size(), 6u * 8u);
        struct Expect {
            SCV3 at, along;
        } const expect[] = {{{10, 0, 0}, {1, 0, 0}}, {{12, 0, 0}, {1, 0, 0}},
                            {{14, 0, 0}, {1, 0, 0}}, {{16, 0, 0}, {1, 0, 0}},
                            {{16, 0, 2}, {0, 0, 1}}, {{16, 0, 4}, {0, 0, 1}}};
        for (int c = 0; c < 6; ++c)
            for (int p = 0; p < 8; ++p)
                EXPECT_TRUE(CloneNear(out[8 * c + p],
                                      LegacyRailPlaced(m.m_inPnts[p], src, top.m_frame,
                                                       expect[c].at, expect[c].along),
                                      1e-9))
                    << c << " " << p;
        // The source moves onto the rail: its polygons are taken out of the host.
        for (int e = 0; e < static_cast<int>(m.inPol.size()); ++e)
            EXPECT_FALSE(m.pols[m.inPol[e]].alive) << e;
    }
    // A rail rising out of the view's plane: only its part in the plane turns the copy.
    {
        LegacyCloneRail r({{0, 0, 0}, {3, 4, 0}}, false);
        MemElements m;
        LoadBox(m);
        Clone clone(m);
        clone.Rail(&r.rail, src, Vec2<double>(0, 0), SCV3(0, 0, 0), true, 1, &top);
        std::vector<SCV3> const out = WrittenOf(m);
        ASSERT_EQ(out.size(), 8u);
        for (int p = 0; p < 8; ++p) EXPECT_TRUE(CloneNear(out[p], m.m_inPnts[p] - src, 1e-9)) << p;
    }
}

TEST_F(LegacyCloneTest, RailCopiesWithoutAlignmentKeepTheViewAxes) {
    struct Case {
        bool closed;
        int count;
        std::vector<SCV3> origins;
    } const cases[] = {
        // A closed square of length 16 in four steps: its corners.
        {true, 4, {{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}},
        // One copy on an open rail stands at its start; a count below 1 counts as 1.
        {false, 1, {{0, 0, 0}}},
        {false, 0, {{0, 0, 0}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.count);
        LegacyCloneRail r({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, c.closed);
        MemElements m;
        LoadBox(m);
        Clone clone(m);
        // Without a viewport the copies keep the ground frame: they are only moved.
        clone.Rail(&r.rail, SCV3(5, 5, 0), Vec2<double>(0, 0), SCV3(0, 0, 0), false, c.count,
                   nullptr);
        std::vector<SCV3> const out = WrittenOf(m);
        ASSERT_EQ(out.size(), c.origins.size() * 8u);
        for (size_t k = 0; k < c.origins.size(); ++k)
            for (int p = 0; p < 8; ++p)
                EXPECT_TRUE(
                    CloneNear(out[8 * k + p], c.origins[k] + m.m_inPnts[p] - SCV3(5, 5, 0), 1e-9))
                    << k << " " << p;
    }
}

TEST_F(LegacyCloneTest, AlignedRailCopiesInAPerspectiveViewAreTurnedNotMirrored) {
    // Along z on the ground the copy's i axis is z: a quarter turn about the up axis y.
    LegacyCloneRail r({{0, 0, 0}, {0, 0, 8}}, false);
    Clone clone(m_src);
    RecordingViewport<double> persp;
    persp.m_axis = e_PAxisPersp;
    clone.Rail(&r.rail, SCV3(5, 5, 0), Vec2<double>(0, 0), SCV3(0, 0, 0), true, 2, &persp);
    auto const out = Written();
    ASSERT_EQ(out.size(), 16u);
    // The copies keep the source's volume orientation: the triple product of three box edges
    // from one corner has the same sign as in the source.
    auto const triple = [](SCV3 const& o, SCV3 const& a, SCV3 const& b, SCV3 const& c) {
        return (a - o).Cross(b - o).Dot(c - o);
    };
    double const before =
        triple(m_src.m_inPnts[0], m_src.m_inPnts[1], m_src.m_inPnts[2], m_src.m_inPnts[4]);
    for (int c = 0; c < 2; ++c) {
        double const after = triple(out[8 * c], out[8 * c + 1], out[8 * c + 2], out[8 * c + 4]);
        EXPECT_NEAR(after, before, 1e-9) << c;
        // The source corner (5, 5, 0) is the copy's origin on the rail.
        EXPECT_TRUE(CloneNear(out[8 * c], SCV3(0, 0, 8.0 * c), 1e-9)) << c;
    }
}

TEST_F(LegacyCloneTest, RailPlacesTheLibraryShapeAndRailObjPntsMovesTheSource) {
    LegacyCloneRail r({{0, 0, 0}, {6, 0, 0}, {6, 0, 4}}, false);
    Clone lib(m_src);
    lib.m_lib = MakeLib(SCV3(1, 1, 1));
    size_t const before = m_src.pols.size();
    lib.Rail(&r.rail, SCV3(0, 0, 0), Vec2<double>(0, 0), SCV3(0, 0, 0), true, 3, nullptr);
    // Three cubes of six faces; the scene source stays where it is.
    EXPECT_EQ(m_src.pols.size(), before + 3 * 6);
    for (int e = 0; e < static_cast<int>(m_src.inPol.size()); ++e)
        EXPECT_TRUE(m_src.pols[m_src.inPol[e]].alive) << e;
    delete lib.m_lib;
    lib.m_lib = nullptr;

    Clone clone(m_src);
    VectorArray<Vec3<double>, double> pts;
    clone.RailObjPnts(pts, SCV3(1, 1, 1), SCV3(4, 5, 1), false);
    ASSERT_EQ(pts.Length(), m_src.InPntCount());
    for (int p = 0; p < pts.Length(); ++p)
        EXPECT_TRUE(CloneNear(pts[p], m_src.m_inPnts[p] + SCV3(3, 4, 0), 1e-12)) << p;
}
