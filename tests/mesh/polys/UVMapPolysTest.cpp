/*
 * Checks how a UV map ties texture coordinates to polygon corners. A map keeps its values in m_uv
 * and, for each polygon, an array in m_uvPol with one index per corner, where -1 means no value
 * yet. The tests first create these index arrays, then let a planar projection append values and
 * point the corners at them, and last copy maps between two polygon sets, where indices must be
 * shifted to stay valid. Many checks count m_uv, because a refused mapping must leave it
 * unchanged.
 */
#include "IntArrayKit.h"
#include "mesh/polys/PlanarUVCS.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V2 = Vec2<double>;
using V3 = Vec3<double>;

// A polygon set with a triangle, a square and a pentagon over shared points.
struct ThreePolys {
    // elems is declared before polys because polys is constructed from it and members initialise
    // in declaration order.
    MemElements elems;
    Polys polys{elems};
    ThreePolys() {
        std::vector<V3> const p = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 4, 0),
                                   V3(0, 4, 0), V3(3, 1, 0), V3(5, 5, 1)};
        for (V3 const& q : p) polys.m_pnts.AddPoint(q, 8);
        polys.AddPol(Arr({0, 1, 2}), 4);
        polys.AddPol(Arr({0, 1, 2, 3}), 4);
        // Point 4 sits between 1 and 2 here, so corner order differs from point order. The three
        // polygons have 3, 4 and 5 corners, so an array's length tells which polygon it was sized
        // for.
        polys.AddPol(Arr({0, 1, 4, 2, 3}), 4);
    }
};

} // namespace

TEST(UVMapPolys, AddEmptyUVPolysSizedToPolygons) {
    ThreePolys t;
    Map m("m");
    m.AddEmptyUVPolys(t.polys);
    ASSERT_EQ(m.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(Vec(*m.m_uvPol[1]), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(m.m_uvPol[2]->Length(), 5);
    // A second call appends in list order instead of replacing. The unknown index 17 still gets an
    // entry, which keeps entries aligned with the list.
    m.AddEmptyUVPolys(t.polys, Arr({2, 0, 17}));
    ASSERT_EQ(m.m_uvPol.Length(), 6);
    EXPECT_EQ(m.m_uvPol[3]->Length(), 5);
    EXPECT_EQ(m.m_uvPol[4]->Length(), 3);
    EXPECT_EQ(m.m_uvPol[5]->Length(), 0); // no such polygon
}

TEST(UVMapPolys, MapPlanar) {
    ThreePolys t;
    Map m("m");
    m.AddEmptyUVPolys(t.polys);
    PlanarUVCS<double> frame;
    frame.m_origin = V3(0, 0, 0);
    // m_u and m_v are reference points measured from m_origin; their distances, 2 and 4, act as
    // the sizes when RealWorld is off.
    frame.m_u = V3(2, 0, 0);
    frame.m_v = V3(0, 4, 0);
    st_UV_OPTIONS opt;

    frame.m_polI = -1; // nothing to map
    m.MapPlanar(frame, t.polys, opt);
    EXPECT_EQ(m.m_uv.Length(), 0);

    // Sizes from the frame: the square maps onto the unit square.
    frame.m_polI = 1;
    m.MapPlanar(frame, t.polys, opt);
    ASSERT_EQ(m.m_uv.Length(), 4);
    std::vector<V2> const unit = {V2(0, 0), V2(1, 0), V2(1, 1), V2(0, 1)};
    for (int c = 0; c < 4; ++c) {
        int const v = (*m.m_uvPol[1])[c];
        ASSERT_GE(v, 0);
        EXPECT_NEAR(m.m_uv[v].x, unit[c].x, 1e-12);
        EXPECT_NEAR(m.m_uv[v].y, unit[c].y, 1e-12);
    }
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{-1, -1, -1}));

    // Real-world sizes: u = x / 0.5, v = y / 0.25; new values, the old ones stay.
    opt.RealWorld = 1;
    opt.SizeU = 0.5;
    opt.SizeV = 0.25;
    m.MapPlanar(frame, t.polys, opt);
    ASSERT_EQ(m.m_uv.Length(), 8);
    // Corner 2 is the point (2, 4), giving 2 / 0.5 = 4 and 4 / 0.25 = 16.
    V2 const far = m.m_uv[(*m.m_uvPol[1])[2]];
    EXPECT_NEAR(far.x, 4, 1e-12);
    EXPECT_NEAR(far.y, 16, 1e-12);

    // A size below the single-precision 1e-5 leaves the UVs alone.
    opt.SizeU = 0.000001;
    m.MapPlanar(frame, t.polys, opt);
    EXPECT_EQ(m.m_uv.Length(), 8);
    EXPECT_NEAR(m.m_uv[(*m.m_uvPol[1])[2]].x, 4, 1e-12);

    // A skewed frame: the axes are not made perpendicular; the point off the plane of the
    // pentagon projects along the frame's axes.
    opt.RealWorld = 0;
    frame.m_v = V3(1, 1, 0);
    frame.m_polI = 2;
    m.MapPlanar(frame, t.polys, opt);
    // The v axis has the unit direction (r, r) and length sqrt(2), so v is (x + y) / 2. Point (2,
    // 4) gets v = 3; a perpendicular axis would ignore x.
    double const r = std::sqrt(0.5);
    for (int c = 0; c < 5; ++c) {
        V3 const p = t.polys.m_pnts.m_pnts[t.polys.m_pols[2]->m_polPnt[c]].m_pos;
        V2 const uv = m.m_uv[(*m.m_uvPol[2])[c]];
        EXPECT_NEAR(uv.x, p.x / 2, 1e-12);
        EXPECT_NEAR(uv.y, (p.x * r + p.y * r) / std::sqrt(2.0), 1e-12);
    }

    // Without a UV polygon of the right size nothing is mapped.
    Map none("n");
    frame.m_polI = 1;
    none.MapPlanar(frame, t.polys, opt);
    EXPECT_EQ(none.m_uv.Length(), 0);
    // These entries have three corners while the square has four, so index 1 now exists but still
    // does not fit.
    none.AddEmptyUVPol(3, 1);
    none.AddEmptyUVPol(3, 1);
    none.MapPlanar(frame, t.polys, opt);
    EXPECT_EQ(none.m_uv.Length(), 0);
    frame.m_polI = 9;
    m.MapPlanar(frame, t.polys, opt);
    // Reference points on the origin give no scale.
    frame.m_polI = 1;
    frame.m_u = frame.m_origin;
    int const before = m.m_uv.Length();
    m.MapPlanar(frame, t.polys, opt);
    EXPECT_EQ(m.m_uv.Length(), before);
}

TEST(UVMapPolys, MapSetAddUvPolysExt) {
    ThreePolys src;
    int const a = src.polys.m_maps.AddEmptyMap("A", 0);
    Map& sa = *src.polys.m_maps[a];
    sa.m_uv.Add(V2(1, 1), 4);
    sa.m_uv.Add(V2(2, 2), 4);
    sa.m_uvPol.AddEmptyM(3) = Arr({0, 1, -1});
    sa.m_uvPol.AddEmptyM(3) = Arr({1, 1, 0, 0});
    sa.m_uvPol.AddEmptyM(3);

    ThreePolys dst;
    dst.polys.m_maps.AddEmptyMap("A", 0);
    dst.polys.m_maps.AddEmptyMap("B", 0);
    Map& da = *dst.polys.m_maps[0];
    // One value already in the target shifts copied indices by one: {0, 1, -1} becomes {1, 2, -1},
    // with -1 kept as it is.
    da.m_uv.Add(V2(9, 9), 4);
    dst.polys.m_maps.AddUvPolysExt(src.polys);
    ASSERT_EQ(da.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*da.m_uvPol[0]), (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(Vec(*da.m_uvPol[1]), (std::vector<int>{2, 2, 1, 1}));
    EXPECT_EQ(da.m_uv[2], V2(2, 2));
    // The source has no map B, so B receives unset arrays sized to the source polygons, keeping
    // its polygon count level with A.
    Map& db = *dst.polys.m_maps[1];
    ASSERT_EQ(db.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*db.m_uvPol[1]), (std::vector<int>{-1, -1, -1, -1}));
    EXPECT_EQ(db.m_uvPol[2]->Length(), 5);

    dst.polys.m_maps.AddUvPolysExt(src.polys, Arr({1}));
    ASSERT_EQ(da.m_uvPol.Length(), 4);
    // Values are appended again in order of first use, each once: source {1, 1, 0, 0} meets value
    // 1 first, which lands at 3, then value 0 at 4.
    EXPECT_EQ(Vec(*da.m_uvPol[3]), (std::vector<int>{3, 3, 4, 4}));
    EXPECT_EQ(da.m_uv[3], V2(2, 2));
    EXPECT_EQ(da.m_uv[4], V2(1, 1));
    ASSERT_EQ(db.m_uvPol.Length(), 4);
    EXPECT_EQ(Vec(*db.m_uvPol[3]), (std::vector<int>{-1, -1, -1, -1}));
}
