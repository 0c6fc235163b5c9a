// Thickening of the polygon set: offset copies, polygon shells with their side quads and UVs,
// and the extrusion of surface polygons into a second set.

#include "../../support/MemElements.h"
#include "FSurfKit.h"
#include "SurfBuildKit.h"

#include "base/VectorArray.h"
#include "geom/elem/Remap.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"
#include "mesh/polys/st_UV_OPTIONS.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Map = UVMap<Polys, Pol, double>;

std::vector<int> PolysExtrudeChain(Pol const& p) {
    return std::vector<int>(p.m_polPnt.m_buffer, p.m_polPnt.m_buffer + p.m_polPnt.Length());
}

std::vector<int> PolysExtrudeVec(DynamicArray<int> const& a) {
    return std::vector<int>(a.m_buffer, a.m_buffer + a.Length());
}

// The chain reversed keeping its first entry (how a polygon is flipped).
std::vector<int> Flipped(std::vector<int> v) {
    if (v.size() > 1) std::reverse(v.begin() + 1, v.end());
    return v;
}

// A set over elems with points and polygons given by index lists.
struct PolysExtrudeSet {
    MemElements elems;
    Polys set{elems};

    PolysExtrudeSet(std::vector<V3> const& pts, std::vector<std::vector<int>> const& pols) {
        for (V3 const& p : pts) set.m_pnts.AddPoint(p, 16);
        for (auto const& pol : pols) {
            DynamicArray<int> idx;
            for (int i : pol) idx.Add(i, 8);
            EXPECT_TRUE(set.AddPol(idx, 8));
        }
    }
};

std::vector<V3> UnitSquare() {
    return {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
}

// Directed edges of the non-null polygons: how often each occurs.
std::map<std::pair<int, int>, int> DirectedEdges(Polys const& s) {
    std::map<std::pair<int, int>, int> e;
    for (int i = 0; i < s.m_pols.Length(); ++i) {
        Pol const* p = s.m_pols[i];
        if (p == nullptr) continue;
        int const n = p->Length();
        for (int k = 0; k < n; ++k) ++e[{p->m_polPnt[k], p->m_polPnt[(k + 1) % n]}];
    }
    return e;
}

// Every edge is run once each way: a closed shell with consistent orientation.
void ExpectClosedConsistent(Polys const& s) {
    auto const e = DirectedEdges(s);
    for (auto const& [k, n] : e) {
        EXPECT_EQ(n, 1) << "edge " << k.first << "-" << k.second << " run " << n << " times";
        auto const r = e.find({k.second, k.first});
        EXPECT_TRUE(r != e.end() && r->second == 1)
            << "edge " << k.first << "-" << k.second << " without its reverse";
    }
}

// The signed volume enclosed by the polygons (fan triangles from each first point).
double SignedVolume(Polys const& s) {
    double v = 0.0;
    for (int i = 0; i < s.m_pols.Length(); ++i) {
        Pol const* p = s.m_pols[i];
        if (p == nullptr) continue;
        V3 const a = p->Pos(0);
        for (int k = 1; k + 1 < p->Length(); ++k) v += a.Dot(p->Pos(k).Cross(p->Pos(k + 1))) / 6.0;
    }
    return v;
}

// The normal of a polygon at its first corner: (second - first) x (last - first).
V3 FirstCornerNormal(Pol const& p) {
    return (p.Pos(1) - p.Pos(0)).Cross(p.Pos(p.Length() - 1) - p.Pos(0)).Unit();
}

} // namespace

// ---- OffsetPolysUV ---------------------------------------------------------------------------

TEST(PolysOffset, CopiesEveryPointAndTheListedPolygons) {
    // Point 4 is used by no polygon; it is copied all the same.
    std::vector<V3> pts = UnitSquare();
    pts.push_back(V3(5, 5, 5));
    PolysExtrudeSet s(pts, {{0, 1, 2, 3}, {1, 0, 3}});
    s.set.m_pols[0]->SetElemSketchMat(3, 4, 5, 6);
    s.set.m_maps.AddEmptyMap("uv", 2);
    Map& map = *s.set.m_maps[0];
    for (int k = 0; k < 4; ++k) map.m_uvPol[0]->Add(map.m_uv.Add(Vec2<double>(k, -k), 4), 4);
    s.set.m_polTopo.AllocPntPolI();
    ASSERT_TRUE(s.set.IsPolTopoBuilt());

    VectorArray<Vec3<double>, double> dirs;
    for (int k = 0; k < 5; ++k) dirs.Add(V3(0, 0, 1 + k), 5);
    DynamicArray<int> made;
    s.set.OffsetPolysUV(made, nullptr, 0.5, dirs);

    ASSERT_EQ(s.set.m_pnts.Length(), 10);
    for (int j = 0; j < 5; ++j) {
        Pnt<double> const& c = s.set.m_pnts.m_pnts[5 + j];
        EXPECT_EQ(c.m_pos, s.set.m_pnts.m_pnts[j].m_pos + V3(0, 0, 0.5 * (1 + j)));
        EXPECT_EQ(c.m_status, Pnt<double>::c_new);
        EXPECT_EQ(c.m_tag, -1);
    }
    ASSERT_EQ(PolysExtrudeVec(made), (std::vector<int>{2, 3}));
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[2]), (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[3]), (std::vector<int>{6, 5, 8}));
    Pol const& c = *s.set.m_pols[2];
    EXPECT_EQ(c.m_elemI, 3);
    EXPECT_EQ(c.m_sketchColor, 4);
    EXPECT_EQ(c.m_matI, 5);
    EXPECT_EQ(c.m_extraI, 6);
    // UV polygons travel with the copies.
    ASSERT_EQ(map.m_uvPol.Length(), 4);
    EXPECT_EQ(PolysExtrudeVec(*map.m_uvPol[2]), PolysExtrudeVec(*map.m_uvPol[0]));
    EXPECT_EQ(map.m_uvPol[3]->Length(), 0);
    // The topology stays built and knows the copies.
    ASSERT_TRUE(s.set.IsPolTopoBuilt());
    DynamicArray<int> at;
    s.set.m_polTopo.PntIncidPolys(5, at);
    EXPECT_EQ(PolysExtrudeVec(at), (std::vector<int>{2, 3}));
}

TEST(PolysOffset, ListedPolygonsOnlyAndTooFewDirections) {
    PolysExtrudeSet s(UnitSquare(), {{0, 1, 2}, {0, 2, 3}});
    VectorArray<Vec3<double>, double> dirs;
    for (int k = 0; k < 4; ++k) dirs.Add(V3(1, 0, 0), 4);
    DynamicArray<int> list;
    list.Add(1, 1);
    list.Add(9, 1); // no such polygon: skipped
    DynamicArray<int> made;
    s.set.OffsetPolysUV(made, &list, 2.0, dirs);
    EXPECT_EQ(s.set.m_pnts.Length(), 8);
    ASSERT_EQ(PolysExtrudeVec(made), (std::vector<int>{2}));
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[2]), (std::vector<int>{4, 6, 7}));
    EXPECT_EQ(s.set.m_pols[2]->Pos(0), V3(2, 0, 0));

    // Fewer directions than points: nothing can be numbered n + j, nothing happens.
    VectorArray<Vec3<double>, double> few;
    few.Add(V3(1, 0, 0), 1);
    DynamicArray<int> none;
    s.set.OffsetPolysUV(none, nullptr, 1.0, few);
    EXPECT_EQ(none.Length(), 0);
    EXPECT_EQ(s.set.m_pnts.Length(), 8);
    EXPECT_EQ(s.set.m_pols.Length(), 3);
}

// ---- ExtrudePolysUV --------------------------------------------------------------------------

TEST(PolysExtrude, SquareShellPositiveDistance) {
    PolysExtrudeSet s(UnitSquare(), {{0, 1, 2, 3}});
    std::vector<int> const before = PolysExtrudeChain(*s.set.m_pols[0]);
    V3 const n0 = FirstCornerNormal(*s.set.m_pols[0]);
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, 1.0, nullptr, nullptr, false, nullptr, 0);
    EXPECT_EQ(s.set.m_pnts.Length(), 8);
    ASSERT_EQ(s.set.m_pols.Length(), 6);
    ASSERT_EQ(PolysExtrudeVec(caps), (std::vector<int>{1}));
    ASSERT_EQ(PolysExtrudeVec(sides), (std::vector<int>{2, 3, 4, 5}));
    // The source is flipped, the offset copy is not.
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[0]), Flipped(before));
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[1]), (std::vector<int>{4, 5, 6, 7}));
    // Offset along the point normals, which follow the polygon's normal.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(s.set.m_pnts.m_pnts[4 + k].m_pos, s.set.m_pnts.m_pnts[k].m_pos + n0);
    ExpectClosedConsistent(s.set);
    // Every side quad joins a source edge to its offset edge.
    for (int k : PolysExtrudeVec(sides)) {
        std::vector<int> const q = PolysExtrudeChain(*s.set.m_pols[k]);
        ASSERT_EQ(q.size(), 4u);
        int low = 0;
        for (int i : q) low += i < 4 ? 1 : 0;
        EXPECT_EQ(low, 2);
    }
    // Each face normal points out of the shell: away from its centre.
    V3 const centre = V3(0.5, 0.5, 0) + n0 * 0.5;
    for (int i = 0; i < 6; ++i) {
        Pol const& p = *s.set.m_pols[i];
        V3 c(0, 0, 0);
        for (int k = 0; k < p.Length(); ++k) c += p.Pos(k) * 0.25;
        EXPECT_GT(FirstCornerNormal(p).Dot(c - centre), 0.0) << "polygon " << i;
    }
}

TEST(PolysExtrude, SquareShellNegativeDistanceFlipsTheOffsetCopyOnly) {
    PolysExtrudeSet s(UnitSquare(), {{0, 1, 2, 3}});
    std::vector<int> const before = PolysExtrudeChain(*s.set.m_pols[0]);
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, -1.0, nullptr, nullptr, false, nullptr, 1);
    ASSERT_EQ(s.set.m_pols.Length(), 6);
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[0]), before);
    EXPECT_EQ(PolysExtrudeChain(*s.set.m_pols[1]), Flipped({4, 5, 6, 7}));
    EXPECT_EQ(sides.Length(), 4);
    ExpectClosedConsistent(s.set);
}

TEST(PolysExtrude, SharedEdgesGetNoSide) {
    PolysExtrudeSet s(
        {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)},
        {{0, 1, 2, 3}, {1, 4, 5, 2}});
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, 0.5, nullptr, nullptr, false, nullptr, 0);
    EXPECT_EQ(caps.Length(), 2);
    EXPECT_EQ(sides.Length(), 6);
    EXPECT_EQ(s.set.m_pols.Length(), 10);
    EXPECT_EQ(s.set.m_pnts.Length(), 12);
    ExpectClosedConsistent(s.set);
    EXPECT_GT(std::fabs(SignedVolume(s.set)), 0.99 * 0.5 * 2.0);
}

TEST(PolysExtrude, GivenDirectionsAndAListedPolygon) {
    PolysExtrudeSet s(
        {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0), V3(2, 0, 0), V3(2, 1, 0)},
        {{0, 1, 2, 3}, {1, 4, 5, 2}});
    VectorArray<Vec3<double>, double> dirs;
    for (int k = 0; k < 6; ++k) dirs.Add(V3(0, 0, -2), 6);
    DynamicArray<int> list;
    list.Add(1, 1);
    DynamicArray<int> sides;
    s.set.ExtrudePolysUV(nullptr, &sides, 1.0, &list, &dirs, false, nullptr, 0);
    // The edge 1-2 is shared with the unlisted square: 3 sides only.
    EXPECT_EQ(sides.Length(), 3);
    EXPECT_EQ(s.set.m_pols.Length(), 6);
    EXPECT_EQ(s.set.m_pols[2]->Pos(0), V3(1, 0, -2));
}

TEST(PolysExtrude, RemoveSourceLeavesEmptySlotsAndFlipsTheSides) {
    PolysExtrudeSet s(UnitSquare(), {{0, 1, 2, 3}});
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, 1.0, nullptr, nullptr, false, nullptr, 0);
    std::vector<std::vector<int>> kept;
    for (int k : PolysExtrudeVec(sides)) kept.push_back(PolysExtrudeChain(*s.set.m_pols[k]));

    PolysExtrudeSet r(UnitSquare(), {{0, 1, 2, 3}});
    DynamicArray<int> rcaps, rsides;
    r.set.ExtrudePolysUV(&rcaps, &rsides, 1.0, nullptr, nullptr, true, nullptr, 0);
    ASSERT_EQ(r.set.m_pols.Length(), 6);
    EXPECT_EQ(r.set.m_pols[0], nullptr);
    EXPECT_EQ(PolysExtrudeChain(*r.set.m_pols[1]), (std::vector<int>{4, 5, 6, 7}));
    ASSERT_EQ(rsides.Length(), 4);
    // The same side quads as with the source kept, flipped alike.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(PolysExtrudeChain(*r.set.m_pols[rsides[j]]), kept[j]);
    // An open box: every edge runs once; the bottom edges once only.
    auto const e = DirectedEdges(r.set);
    for (auto const& [k, n] : e) EXPECT_EQ(n, 1);
    // No incidence record names the empty slot, and compacting works.
    ASSERT_TRUE(r.set.IsPolTopoBuilt());
    for (int p = 0; p < r.set.m_pnts.Length(); ++p) {
        DynamicArray<PPI> const* uses = r.set.m_polTopo.m_pntPolI[p];
        for (int k = 0; uses != nullptr && k < uses->Length(); ++k) EXPECT_NE((*uses)[k].m_pol, 0);
    }
    EXPECT_TRUE(r.set.ShrinkPolNull());
    EXPECT_EQ(r.set.m_pols.Length(), 5);
}

TEST(PolysExtrude, DegeneratePolygonsAreOffsetWithoutSides) {
    PolysExtrudeSet s({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, {{0, 1}});
    VectorArray<Vec3<double>, double> dirs;
    for (int k = 0; k < 3; ++k) dirs.Add(V3(0, 0, 1), 3);
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, 1.0, nullptr, &dirs, false, nullptr, 0);
    EXPECT_EQ(caps.Length(), 1);
    EXPECT_EQ(sides.Length(), 0);
    EXPECT_EQ(s.set.m_pnts.Length(), 6);
}

TEST(PolysExtrude, HoleBridgesGetNoSides) {
    // A 4 x 4 square with a 2 x 2 hole, bridged into one chain.
    std::vector<V3> pts = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0),
                           V3(1, 1, 0), V3(1, 3, 0), V3(3, 3, 0), V3(3, 1, 0)};
    PolysExtrudeSet s(pts, {});
    Container<DynamicArray<int>> loops;
    loops.AllocNew(2);
    for (int i : {0, 1, 2, 3}) loops[0]->Add(i, 4);
    for (int i : {4, 5, 6, 7}) loops[1]->Add(i, 4);
    s.set.m_pols.m_items =
        MoveItemToCont(s.set.m_pols.m_items, s.set.m_pols.m_count, s.set.m_pols.m_capacity,
                       new Pol(s.set.m_pnts, loops, 1e-9), 1);
    ASSERT_EQ(s.set.m_pols[0]->Length(), 10);
    DynamicArray<int> caps, sides;
    s.set.ExtrudePolysUV(&caps, &sides, 1.0, nullptr, nullptr, false, nullptr, 0);
    // Four sides outside, four in the hole; none along the bridge.
    EXPECT_EQ(sides.Length(), 8);
}

TEST(PolysExtrude, SideUvsFromTheGrid) {
    for (int rows : {0, 1}) {
        PolysExtrudeSet s(UnitSquare(), {{0, 1, 2, 3}});
        s.set.m_maps.AddEmptyMap("uv", 1);
        st_UV_OPTIONS opt;
        opt.Active = 1;
        opt.StretchMode = 0;
        DynamicArray<int> caps, sides;
        s.set.ExtrudePolysUV(&caps, &sides, 1.0, nullptr, nullptr, false, &opt, rows);
        EXPECT_EQ(opt.StretchMode, 1);
        Map const& map = *s.set.m_maps[0];
        ASSERT_EQ(map.m_uvPol.Length(), 6);
        EXPECT_EQ(map.m_uvPol[0]->Length(), 0);
        for (int k : PolysExtrudeVec(sides)) {
            DynamicArray<int> const& uv = *map.m_uvPol[k];
            ASSERT_EQ(uv.Length(), 4);
            for (int c = 0; c < 4; ++c) EXPECT_GE(uv[c], 0) << "side " << k << " corner " << c;
        }
        // Grid values (row, column): each side spans one step along both directions.
        for (int k : PolysExtrudeVec(sides)) {
            DynamicArray<int> const& uv = *map.m_uvPol[k];
            double lo = 1e9, hi = -1e9;
            for (int c = 0; c < 4; ++c) {
                Vec2<double> const v = map.m_uv[uv[c]];
                lo = std::min(lo, v.x + v.y);
                hi = std::max(hi, v.x + v.y);
            }
            EXPECT_DOUBLE_EQ(hi - lo, 2.0);
        }
    }
    // Without options, or inactive ones, the sides keep empty UV entries.
    PolysExtrudeSet s(UnitSquare(), {{0, 1, 2, 3}});
    s.set.m_maps.AddEmptyMap("uv", 1);
    st_UV_OPTIONS off;
    DynamicArray<int> sides;
    s.set.ExtrudePolysUV(nullptr, &sides, 1.0, nullptr, nullptr, false, &off, 0);
    for (int k : PolysExtrudeVec(sides))
        for (int c = 0; c < 4; ++c) EXPECT_EQ((*s.set.m_maps[0]->m_uvPol[k])[c], -1);
    EXPECT_EQ(off.StretchMode, 0);
}

// ---- ExtrudeNurbs ----------------------------------------------------------------------------

namespace {

// One flat square face (points 0..3) in a set with its surface topology built.
struct PolysExtrudeFaceSet {
    MemElements elems;
    Polys set{elems};
    Polys out{elems};

    PolysExtrudeFaceSet() {
        fsurf_test::AddPts(set.m_pnts, {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0)});
        auto* f = new FSurf(set.m_pnts);
        DynamicArray<int> idx;
        for (int i : {0, 1, 2, 3}) idx.Add(i, 4);
        f->AllocPolygon(idx);
        f->RefreshBoxRecur();
        f->matI = 2;
        set.m_surfs.m_items = MoveItemToCont(set.m_surfs.m_items, set.m_surfs.m_count,
                                             set.m_surfs.m_capacity, static_cast<Surf*>(f), 1);
        set.m_surfTopo.AllocPntSurfI();
        set.m_surfTopo.AllocEdges();
    }
};

} // namespace

TEST(PolysExtrudeNurbs, TinyThicknessDoesNothing) {
    for (double t : {0.0, 5e-11, -5e-11}) {
        PolysExtrudeFaceSet f;
        Remap<double> map(f.out.m_pnts, f.set.m_pnts, e_RemapCopyAll);
        DynamicArray<int> idx;
        f.set.ExtrudeNurbs(f.out, map, idx, Polys::e_ThickOppositeAlways, t);
        EXPECT_EQ(f.out.m_surfs.Length(), 0);
        EXPECT_EQ(f.out.m_pnts.Length(), 0);
        EXPECT_EQ(idx.Length(), 0);
    }
}

TEST(PolysExtrudeNurbs, ModesAndOrientation) {
    struct Case {
        Polys::e_ThicknessMode mode;
        double thick;
        int surfs;
    } const cases[] = {
        {Polys::e_ThickOppositeNever, 2.0, 5},
        {Polys::e_ThickOppositeIfAll, 2.0, 6},
        {Polys::e_ThickOppositeAlways, 2.0, 6},
        {Polys::e_ThickOppositeIfAll, -2.0, 6},
    };
    for (Case const& c : cases) {
        PolysExtrudeFaceSet f;
        Remap<double> map(f.out.m_pnts, f.set.m_pnts, e_RemapCopyAll);
        DynamicArray<int> idx;
        f.set.ExtrudeNurbs(f.out, map, idx, c.mode, c.thick);
        EXPECT_EQ(PolysExtrudeVec(idx), (std::vector<int>{0}));
        ASSERT_EQ(f.out.m_surfs.Length(), c.surfs);
        for (int k = 0; k < c.surfs; ++k) EXPECT_EQ(&f.out.m_surfs[k]->Points(), &f.out.m_pnts);
        // The source set is not changed.
        EXPECT_EQ(f.set.m_surfs.Length(), 1);
        EXPECT_EQ(f.set.m_pnts.Length(), 4);
        V3 srcN;
        ASSERT_TRUE(f.set.m_surfs[0]->CalcNorm(srcN));
        V3 farN;
        ASSERT_TRUE(f.out.m_surfs[0]->CalcNorm(farN));
        // The far face lies thick away along the object normal.
        V3 farC;
        ASSERT_TRUE(f.out.m_surfs[0]->_CalcCenter(farC));
        EXPECT_NEAR(farC.Dot(srcN), c.thick, 1e-9);
        if (c.surfs == 6) {
            surfbuild_test::ExpectClosed(surfbuild_test::All(f.out.m_surfs));
            V3 oppN;
            ASSERT_TRUE(f.out.m_surfs[5]->CalcNorm(oppN));
            EXPECT_EQ(f.out.m_surfs[5]->matI, 2);
            // The two faces of the slab face away from each other.
            EXPECT_LT(oppN.Dot(farN), -0.99);
            // Thick > 0: the far face keeps the source's side up and the copy is turned.
            if (c.thick > 0.0) {
                EXPECT_GT(farN.Dot(srcN), 0.99);
            } else {
                EXPECT_LT(farN.Dot(srcN), -0.99);
            }
        }
    }
}

TEST(PolysExtrudeNurbs, ListedSurfacesOnlyAndBadEntries) {
    PolysExtrudeFaceSet f;
    Remap<double> map(f.out.m_pnts, f.set.m_pnts, e_RemapCopyAll);
    DynamicArray<int> idx;
    idx.Add(3, 2); // no such surface
    idx.Add(-1, 2);
    f.set.ExtrudeNurbs(f.out, map, idx, Polys::e_ThickOppositeAlways, 1.0);
    EXPECT_EQ(f.out.m_surfs.Length(), 0);
}

TEST(PolysExtrudeNurbs, WithoutTopologyNothingIsExtruded) {
    PolysExtrudeFaceSet f;
    f.set.m_surfTopo.Reset();
    Remap<double> map(f.out.m_pnts, f.set.m_pnts, e_RemapCopyAll);
    DynamicArray<int> idx;
    f.set.ExtrudeNurbs(f.out, map, idx, Polys::e_ThickOppositeAlways, 1.0);
    EXPECT_EQ(f.out.m_surfs.Length(), 0);
}

TEST(PolysExtrude, ConcavePolygonStartingAtItsReflexCorner) {
    // An L whose first corner is the reflex one: its first-corner normal points down.
    for (double dist : {1.0, -1.0}) {
        PolysExtrudeSet s(
            {V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0), V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0)},
            {{0, 1, 2, 3, 4, 5}});
        DynamicArray<int> caps, sides;
        s.set.ExtrudePolysUV(&caps, &sides, dist, nullptr, nullptr, false, nullptr, 0);
        EXPECT_EQ(sides.Length(), 6);
        ExpectClosedConsistent(s.set);
        EXPECT_NEAR(std::fabs(SignedVolume(s.set)), 3.0, 1e-9);
    }
}
