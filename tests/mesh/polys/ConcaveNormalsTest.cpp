// The facing of concave faces listed from a reflex corner: the side an L-shaped face faces
// must not depend on the corner its chain starts at. Every case is built twice, once from a
// convex corner and once from the reflex corner, and the facing is checked against the
// whole-outline normal (PolNormal) and against hand-computed directions.

#include "IntArrayKit.h"
#include "base/CSys.h"
#include "base/Line.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadElem.h"
#include "mesh/polys/UVMap.h"
#include "scene/Wrap.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <vector>

namespace {

using V3 = Vec3<double>;
constexpr double kUnset = std::numeric_limits<double>::max();

void ExpectV(V3 const& a, V3 const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

struct Set {
    MemElements elems;
    Polys s{elems};
    int Pnt(V3 const& p) { return s.m_pnts.AddPoint(p, 16); }
    int Add(std::vector<int> const& idx) {
        EXPECT_TRUE(s.AddPol(Arr(idx), 4));
        return s.m_pols.Length() - 1;
    }
    void Topo() {
        s.ResetTopo();
        s.m_polTopo.AllocPntPolI();
    }
    // The whole-outline facing of polygon i (zero when it has none).
    V3 Facing(int i) const {
        V3 n(0, 0, 0);
        if (i >= 0 && i < s.m_pols.Length() && s.m_pols[i] != nullptr)
            PolNormal(s.m_pnts, s.m_pols[i]->m_polPnt, n);
        return n;
    }
};

// The L profile, anticlockwise seen from +z; entry 3, (1, 1), is its reflex corner.
std::vector<V3> const kL = {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0),
                            V3(1, 1, 0), V3(1, 2, 0), V3(0, 2, 0)};
std::vector<int> const kFromConvex = {0, 1, 2, 3, 4, 5};
std::vector<int> const kFromReflex = {3, 4, 5, 0, 1, 2};

// One L face facing +z over points 0..5, listed as given.
int AddL(Set& t, std::vector<int> const& order) {
    for (V3 const& p : kL) t.Pnt(p);
    return t.Add(order);
}

// The kit's reflex start really is reflex: its first-corner normal points down.
TEST(ConcaveNormals, KitStartsAtAReflexCorner) {
    Set t;
    int const i = AddL(t, kFromReflex);
    V3 corner;
    ASSERT_TRUE(CalcSurfNormFnc(t.s.m_pnts, t.s.m_pols[i]->m_polPnt, corner, 0.001));
    EXPECT_LT(corner.z, 0.0);
    ExpectV(t.Facing(i), V3(0, 0, 1));
}

// An L prism: points 0..5 at z = 0, 6..11 at z = 1; the top (facing +z) and the bottom
// (facing -z) are listed from the reflex corner (point 3 / 9); side k stands over profile edge
// k -> k+1 and faces out.
enum { kTop, kBottom, kS0, kS1, kS2, kS3, kS4, kS5 };
void MakeLPrism(Set& t, bool fromReflex) {
    for (int z = 0; z < 2; ++z)
        for (V3 const& p : kL) t.Pnt(V3(p.x, p.y, z));
    if (fromReflex) {
        t.Add({9, 10, 11, 6, 7, 8});
        t.Add({3, 2, 1, 0, 5, 4});
    } else {
        t.Add({6, 7, 8, 9, 10, 11});
        t.Add({0, 5, 4, 3, 2, 1});
    }
    for (int k = 0; k < 6; ++k) t.Add({k, (k + 1) % 6, (k + 1) % 6 + 6, k + 6});
    t.Topo();
}

// The edge of the top that runs over profile edge 0 -> 1 (points 6 -> 7).
int TopEdge01(Set const& t) {
    DynamicArray<int> const& c = t.s.m_pols[kTop]->m_polPnt;
    for (int k = 0; k < c.Length(); ++k)
        if (c[k] == 6 && c[(k + 1) % c.Length()] == 7) return k;
    return -1;
}

TEST(ConcaveNormals, PolysNormalsAndEdgeScaleNormalOfAnLPrism) {
    for (bool fromReflex : {false, true}) {
        SCOPED_TRACE(fromReflex ? "from the reflex corner" : "from a convex corner");
        Set t;
        MakeLPrism(t, fromReflex);
        VectorArray<V3, double> ns;
        DynamicArray<int> list = Arr({kTop, kBottom, kS0, kS3});
        ASSERT_EQ(t.s.CalculatePolysNormals(ns, list), 4);
        ExpectV(ns[0], V3(0, 0, 1));
        ExpectV(ns[1], V3(0, 0, -1));
        ExpectV(ns[2], V3(0, -1, 0));
        ExpectV(ns[3], V3(1, 0, 0)); // over (1,1) -> (1,2): the inner wall, facing +x
        int const e = TopEdge01(t);
        ASSERT_GE(e, 0);
        V3 n;
        // The mitre of the top and the front wall: offsets both planes by one.
        EXPECT_TRUE(t.s.CalcEdgeScaleNormal(n, kTop, e, -1));
        ExpectV(n, V3(0, -1, 1));
        // Excluding the front wall: in its plane, toward the top's side.
        EXPECT_TRUE(t.s.CalcEdgeScaleNormal(n, kTop, e, kS0));
        ExpectV(n, V3(0, 0, 1));
        // From the wall, excluding the top: in the top's plane, toward the wall's side.
        EXPECT_TRUE(t.s.CalcEdgeScaleNormal(n, kS0, 2, kTop));
        ExpectV(n, V3(0, -1, 0));
        // A pick inside the top.
        PolPick<double> const face(kTop, -1, -1, -1, kUnset, V3(0.5, 0.5, 1));
        EXPECT_TRUE(t.s.objectNormal(n, face));
        ExpectV(n, V3(0, 0, 1));
    }
}

TEST(ConcaveNormals, EdgeScaleNormalOfALoneConcaveFace) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        Set t;
        int const i = AddL(t, order);
        t.Topo();
        for (int e = 0; e < 6; ++e) {
            V3 n;
            EXPECT_TRUE(t.s.CalcEdgeScaleNormal(n, i, e, -1));
            ExpectV(n, V3(0, 0, 1));
        }
    }
}

TEST(ConcaveNormals, AlignPolygonUVKeepsOrTurnsByTheWholeOutline) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(order[0] * 10 + (sign > 0 ? 1 : 0));
            Set t;
            int const i = AddL(t, order);
            t.s.AlignPolygonUV(i, V3(0.2, -0.1, sign));
            ExpectV(t.Facing(i), V3(0, 0, sign));
            EXPECT_EQ(t.s.m_pols[i]->Length(), 6);
            // The points are those of the L, once each.
            std::vector<int> got = Vec(t.s.m_pols[i]->m_polPnt);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, kFromConvex);
        }
    }
}

TEST(ConcaveNormals, AlignPolygonUVWithoutDirectionKeepsTheChain) {
    Set t;
    int const i = AddL(t, kFromReflex);
    t.s.AlignPolygonUV(i, V3(0, 0, 0));
    EXPECT_EQ(Vec(t.s.m_pols[i]->m_polPnt), kFromReflex);
}

TEST(ConcaveNormals, AddPolysHolesKeepsTheFaceFacingTheFrame) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        SCOPED_TRACE(order[0]);
        Set t;
        int const i = AddL(t, order);
        // A square hole inside the arm along x, clockwise seen from +z.
        int const h0 = t.Pnt(V3(1.2, 0.2, 0));
        int const h1 = t.Pnt(V3(1.2, 0.8, 0));
        int const h2 = t.Pnt(V3(1.8, 0.8, 0));
        int const h3 = t.Pnt(V3(1.8, 0.2, 0));
        Container<DynamicArray<int>> holes;
        holes.m_items = MoveItemToCont(holes.m_items, holes.m_count, holes.m_capacity,
                                       new DynamicArray<int>(Arr({h0, h1, h2, h3})), 1);
        DynamicArray<int> pols = Arr({i});
        CSys<double> const cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0));
        t.s.AddPolysHoles(pols, holes, false, cs, 1e-6);
        ASSERT_NE(t.s.m_pols[i], nullptr);
        EXPECT_GT(t.s.m_pols[i]->Length(), 6); // the hole was bridged in
        ExpectV(t.Facing(i), V3(0, 0, 1));
    }
}

TEST(ConcaveNormals, PiecesOfAConcaveFaceFaceLikeIt) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        SCOPED_TRACE(order[0]);
        for (int mode : {0, 1}) {
            Set t;
            int const i = AddL(t, order);
            DynamicArray<int> added;
            if (mode == 0)
                t.s.TriplePolygonUV(i, 0.0);
            else
                t.s._ConvertPolygonUV(added, i, 4, 0.0, 0);
            int live = 0;
            double area = 0.0;
            for (int k = 0; k < t.s.m_pols.Length(); ++k) {
                Pol const* p = t.s.m_pols[k];
                if (p == nullptr) continue;
                ++live;
                EXPECT_LE(p->Length(), mode == 0 ? 3 : 4);
                ExpectV(t.Facing(k), V3(0, 0, 1));
                V3 sum(0, 0, 0);
                for (int m = 0; m < p->Length(); ++m)
                    sum += p->Pos(m).Cross(p->Pos((m + 1) % p->Length()));
                area += 0.5 * sum.z;
            }
            EXPECT_GE(live, 2);
            EXPECT_NEAR(area, 3.0, 1e-12); // the L's area, all pieces facing up
        }
    }
}

TEST(ConcaveNormals, PolAlignPolByTheWholeOutline) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        for (double sign : {1.0, -1.0}) {
            SCOPED_TRACE(order[0] * 10 + (sign > 0 ? 1 : 0));
            Set t;
            int const i = AddL(t, order);
            EXPECT_TRUE(t.s.m_pols[i]->AlignPol(V3(0, 0, sign)));
            ExpectV(t.Facing(i), V3(0, 0, sign));
        }
    }
}

TEST(ConcaveNormals, ReduceKeepsTheFacingOfAConcaveFace) {
    for (bool fromReflex : {false, true}) {
        SCOPED_TRACE(fromReflex);
        Set t;
        for (V3 const& p : kL) t.Pnt(p);
        int const mid = t.Pnt(V3(1, 0, 0)); // a straight point on profile edge 0 -> 1
        if (fromReflex)
            t.Add({3, 4, 5, 0, mid, 1, 2});
        else
            t.Add({0, mid, 1, 2, 3, 4, 5});
        t.s.ReducePolysUV(true, false, 0.01);
        int live = 0;
        for (int k = 0; k < t.s.m_pols.Length(); ++k) {
            Pol const* p = t.s.m_pols[k];
            if (p == nullptr) continue;
            ++live;
            EXPECT_EQ(p->Length(), 6);
            ExpectV(t.Facing(k), V3(0, 0, 1));
        }
        EXPECT_EQ(live, 1);
    }
}

TEST(ConcaveNormals, ReduceUnifiesAConcaveFaceWithItsNeighbour) {
    for (bool fromReflex : {false, true}) {
        SCOPED_TRACE(fromReflex);
        Set t;
        for (V3 const& p : kL) t.Pnt(p);
        int const a = t.Pnt(V3(3, 0, 0));
        int const b = t.Pnt(V3(3, 1, 0));
        t.Add(fromReflex ? kFromReflex : kFromConvex);
        t.Add({1, a, b, 2}); // a unit square on the L's arm, facing +z as well
        t.s.ReducePolysUV(true, true, 0.01);
        int live = 0;
        double area = 0.0;
        for (int k = 0; k < t.s.m_pols.Length(); ++k) {
            Pol const* p = t.s.m_pols[k];
            if (p == nullptr) continue;
            ++live;
            ExpectV(t.Facing(k), V3(0, 0, 1));
            V3 sum(0, 0, 0);
            for (int m = 0; m < p->Length(); ++m)
                sum += p->Pos(m).Cross(p->Pos((m + 1) % p->Length()));
            area += 0.5 * sum.z;
        }
        EXPECT_EQ(live, 1); // one face: the two were merged
        EXPECT_NEAR(area, 4.0, 1e-12);
    }
}

// The platform side that the quad buffer leaves open: nothing is written to a host here.
class LQuadElem : public QuadElem {
public:
    void WriteMat(Wrap&) override {}
    void WriteUv(Container<Pol> const&, UVMaps<UVMap<Polys, Pol, double>, Polys, Pol> const&,
                 DynamicArray<int> const*) override {}
    void WriteShpInst(ShpInst&) override {}
    ShpInst* acquireShpInst(int) override { return nullptr; }
    void drawSketchColor(st_GCorePolygon*, int) override {}

    void AddQuad(std::vector<int> const& pnt, std::vector<int> const& vis) {
        PlatfQuad q;
        q.count = static_cast<int>(pnt.size());
        for (int c = 0; c < q.count && c < 4; ++c) q.pnt[c] = pnt[c], q.edgeVis[c] = vis[c];
        inQuads.Add(q, 16);
    }
    void Group() { AddMeshPlatf_GroupQuads_Step3(0, inQuads.Length(), 0, InPntCount()); }
    V3 Facing(DynamicArray<int> const& c) const {
        V3 sum(0, 0, 0);
        for (int k = 0; k < c.Length(); ++k)
            sum += m_inPnts[c[k]].Cross(m_inPnts[c[(k + 1) % c.Length()]]);
        return sum.Unit();
    }
};

TEST(ConcaveNormals, QuadElementOutlineOfAnLFacesLikeItsQuads) {
    // Three unit squares anticlockwise seen from +z make an L over hidden inner edges; point 4,
    // (1, 1), is the outline's reflex corner. Every start of every square is tried, so that the
    // outline starts at each of its corners in some case.
    std::vector<V3> const grid = {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0),
                                  V3(1, 1, 0), V3(2, 1, 0), V3(0, 2, 0), V3(1, 2, 0)};
    std::vector<int> const a = {0, 1, 4, 3}, av = {1, 0, 0, 1};
    std::vector<int> const b = {1, 2, 5, 4}, bv = {1, 1, 1, 0};
    std::vector<int> const c = {3, 4, 7, 6}, cv = {0, 1, 1, 1};
    auto rot = [](std::vector<int> const& v, int r) {
        std::vector<int> o(v.size());
        for (size_t k = 0; k < v.size(); ++k) o[k] = v[(k + r) % v.size()];
        return o;
    };
    std::set<int> starts;
    for (int head = 0; head < 3; ++head)
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(head * 10 + r);
            LQuadElem e;
            for (V3 const& p : grid) e.m_inPnts.Add(p, 16);
            std::vector<std::vector<int>> q = {a, b, c}, v = {av, bv, cv};
            std::swap(q[0], q[head]);
            std::swap(v[0], v[head]);
            for (int k = 0; k < 3; ++k) e.AddQuad(rot(q[k], r), rot(v[k], r));
            e.Group();
            ASSERT_EQ(e.ElemCount(), 1);
            DynamicArray<int> const& out = *e.m_elemPnts[0];
            ASSERT_EQ(out.Length(), 8); // 1 and 3 stay on the outline, in straight runs
            starts.insert(out[0]);
            ExpectV(e.Facing(out), V3(0, 0, 1));
        }
    EXPECT_TRUE(starts.count(4) == 1) << "no case started at the reflex corner";
}

// A flat face built over a concave polygon runs like the polygon, whatever corner the polygon
// starts at: the face's own turn (FSurf::AlignSurf) reads the first corner of its outline just
// as the polygon's first-corner normal does, so the two readings agree and nothing is turned.
TEST(ConcaveNormals, FlatFaceOverAConcavePolygonRunsLikeIt) {
    for (auto const& order : {kFromConvex, kFromReflex}) {
        SCOPED_TRACE(order[0]);
        Set t;
        AddL(t, order);
        t.s.PolysToFSurf(nullptr);
        ASSERT_EQ(t.s.m_surfs.Length(), 1);
        auto const* f = dynamic_cast<FSurf const*>(t.s.m_surfs[0]);
        ASSERT_NE(f, nullptr);
        ASSERT_GE(f->loops.Length(), 1);
        NurbsCurve<double> const* loop = f->loops[0];
        ASSERT_NE(loop, nullptr);
        DynamicArray<int> chain;
        for (int k = 0; k < loop->SegCount(); ++k) chain.Add(loop->Seg()[k]->Pnt(0), 8);
        ASSERT_EQ(chain.Length(), 6);
        V3 n;
        ASSERT_TRUE(PolNormal(t.s.m_pnts, chain, n));
        ExpectV(n, V3(0, 0, 1));
    }
}

} // namespace
