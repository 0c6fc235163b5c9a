// The flat offset polygon: a flat quad pulled back from its picked edge, the trim cuts that the
// offset line makes on the neighbouring edges, and the runs of offset edges.

#include "OPolKit.h"
#include "mesh/smesh/OFlat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace opolkit;

namespace {

constexpr double kTol = 1e-9;

// World position of oseg o at parameter t (o lives in the polygon's plane frame).
V3 WorldAt(OFlat const& f, OffsetSegLegacy<double> const& o, double t) {
    V3 cs;
    V3 w;
    o.CalcPnt(cs, t);
    f.csys.CalcPntCsToWorld(w, cs);
    return w;
}

struct PulledQuad {
    Grid grid{1, 1}; // one unit quad: 0 (0,0), 1 (1,0), 3 (1,1), 2 (0,1)
    std::unique_ptr<Mesh> mesh;
    SPol* pol = nullptr;
    SPnt* bottom = nullptr;
    std::unique_ptr<OFlat> flat;

    explicit PulledQuad(double d) {
        mesh = std::make_unique<Mesh>(grid.polys, std::vector<ESurPick<double>>{Edge(0, 0)});
        pol = mesh->mesh.spols.Length() > 0 ? mesh->mesh.spols[0] : nullptr;
        if (pol == nullptr) return;
        bottom = Mesh::PntOf(*pol, grid.P(0, 0), grid.P(1, 0));
        if (bottom == nullptr) return;
        bottom->InitializeOffsetParam(d, nullptr, 0.0);
        // The plane frame of a flat surface is left-handed (i x j = -k), so the anticlockwise
        // loop runs clockwise in it: the inner side of the face is the clockwise side there.
        bottom->GetParamDEFER().side = e_CwAcw(0);
        flat = std::make_unique<OFlat>(*pol, false, 1e-6);
    }
};

} // namespace

TEST(OFlat, PulledBackQuadOffsetsThePickedEdgeByD) {
    for (double d : {0.1, 0.25, 0.4}) {
        SCOPED_TRACE(d);
        PulledQuad q(d);
        ASSERT_NE(q.flat, nullptr);
        ASSERT_EQ(q.flat->osegs.Length(), 1);
        Container<OffsetSegLegacy<double>> const& list = *q.flat->osegs[0];
        ASSERT_EQ(list.Length(), 4);
        int offsets = 0;
        for (int i = 0; i < list.Length(); ++i) {
            OffsetSegLegacy<double> const& o = *list[i];
            int const pos = q.flat->OSegSPolSPntI(0, i);
            ASSERT_GE(pos, 0);
            EXPECT_EQ(q.flat->OSegSPolSPntMP(0, i), (*q.pol->pnts[0])[pos]);
            if (o.legKind != 0) continue;
            ++offsets;
            EXPECT_EQ(q.flat->OSegSPolSPntMP(0, i), q.bottom);
            // Every point of the new boundary lies at distance d from the picked edge (y = 0),
            // inside the quad, and it spans the quad's whole width.
            for (double r : {0.0, 0.3, 0.5, 1.0}) {
                V3 const p = WorldAt(*q.flat, o, o.StartT() + r * (o.EndT() - o.StartT()));
                EXPECT_NEAR(p.y, d, 1e-7);
                EXPECT_NEAR(p.z, 0.0, 1e-7);
            }
            V3 const a = WorldAt(*q.flat, o, o.StartT());
            V3 const b = WorldAt(*q.flat, o, o.EndT());
            EXPECT_NEAR(a.x, 0.0, 1e-7);
            EXPECT_NEAR(b.x, 1.0, 1e-7);
        }
        EXPECT_EQ(offsets, 1);
    }
}

TEST(OFlat, TrimCutsLandOnTheNeighbouringLegs) {
    double const d = 0.25;
    PulledQuad q(d);
    ASSERT_NE(q.flat, nullptr);
    q.flat->CutSharedEdges(1e-6);

    SPnt* right = Mesh::PntOf(*q.pol, q.grid.P(1, 0), q.grid.P(1, 1));
    SPnt* left = Mesh::PntOf(*q.pol, q.grid.P(0, 1), q.grid.P(0, 0));
    SPnt* top = Mesh::PntOf(*q.pol, q.grid.P(1, 1), q.grid.P(0, 1));
    ASSERT_NE(right, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(top, nullptr);

    Container<OffsetSegLegacy<double>> const& list = *q.flat->osegs[0];
    int checked = 0;
    for (int i = 0; i < list.Length(); ++i) {
        OffsetSegLegacy<double> const& o = *list[i];
        SPnt* p = q.flat->OSegSPolSPntMP(0, i);
        if (o.legKind != 1) continue;
        BaseSegment<double> const& s = *o.baseSegment;
        if (p == top) {
            // Untouched: no cut at either end.
            EXPECT_EQ(o.StartT(), s.StartT());
            EXPECT_EQ(o.EndT(), s.EndT());
            EXPECT_EQ(o.startCut.GetObj(), nullptr);
            EXPECT_EQ(o.endCut.GetObj(), nullptr);
            continue;
        }
        ASSERT_TRUE(p == right || p == left);
        ASSERT_TRUE(q.flat->IsOSegShaEdg(0, i));
        ShaEdgLeg* leg = q.flat->OSegShaEdg(0, i);
        ASSERT_NE(leg, nullptr);
        UniCut<double>* cut = p == right ? o.startCut.GetObj() : o.endCut.GetObj();
        ASSERT_NE(cut, nullptr);
        // The cut is the leg's own record, at height d on the edge, made by the picked edge's
        // offset line.
        EXPECT_GE(leg->FindCutT(cut), 0);
        V3 const at = CutPos(*leg, *cut);
        EXPECT_NEAR(at.y, d, 1e-7);
        EXPECT_NEAR(at.x, p == right ? 1.0 : 0.0, 1e-7);
        EXPECT_TRUE(cut->HasSrc(OPolSrcObj(q.bottom)));
        // The other end is the edge's own end and records nothing.
        if (p == right) {
            EXPECT_EQ(o.EndT(), s.EndT());
            EXPECT_EQ(o.endCut.GetObj(), nullptr);
        } else {
            EXPECT_EQ(o.StartT(), s.StartT());
            EXPECT_EQ(o.startCut.GetObj(), nullptr);
        }
        // Rounding finds the cut again through the offset edge's point.
        BaseSegment<double> const* ps = p->Seg();
        Index const found =
            leg->FindOrientedCutI(OPolSrcObj(q.bottom), ps->Pnt(0), ps->Pnt(ps->Count() - 1));
        EXPECT_GE(found.m_val, 0);
        ++checked;
    }
    EXPECT_EQ(checked, 2);
}

TEST(OFlat, UnpulledQuadKeepsItsEdgesAsBaseSegments) {
    PulledQuad q(0.0);
    ASSERT_NE(q.flat, nullptr);
    ASSERT_EQ(q.flat->osegs.Length(), 1);
    Container<OffsetSegLegacy<double>> const& list = *q.flat->osegs[0];
    ASSERT_EQ(list.Length(), 4);
    for (int i = 0; i < list.Length(); ++i) {
        EXPECT_EQ(list[i]->legKind, 1);
        EXPECT_EQ(q.flat->OSegSPolSPntI(0, i), i);
    }
    q.flat->CutSharedEdges(1e-6);
    for (int i = 0; i < list.Length(); ++i) {
        EXPECT_EQ(list[i]->startCut.GetObj(), nullptr);
        EXPECT_EQ(list[i]->endCut.GetObj(), nullptr);
    }
    // No run of offset edges: no side-polygon bounds.
    VectorArray<Vec2<int>, int> pairs;
    q.flat->LocateSidePolBoundaryBaseOsegI(pairs, 0);
    EXPECT_EQ(pairs.Length(), 0);
}

TEST(OFlat, SideBoundsPairTheBaseSegmentsAroundEachRun) {
    PulledQuad q(0.0);
    ASSERT_NE(q.flat, nullptr);
    Container<OffsetSegLegacy<double>>& list = *q.flat->osegs[0];
    ASSERT_EQ(list.Length(), 4);
    struct Case {
        int kinds[4];
        std::vector<std::pair<int, int>> pairs;
    };
    std::vector<Case> const cases = {
        {{1, 0, 1, 1}, {{0, 2}}},
        {{0, 1, 1, 1}, {{3, 1}}},
        {{1, 0, 1, 0}, {{0, 2}, {2, 0}}},
        {{1, 0, 0, 0}, {{0, 0}}},
        {{0, 0, 0, 0}, {}},
        {{1, 2, 0, 1}, {{0, 3}}},
        {{0, 1, 0, 1}, {{1, 3}, {3, 1}}},
    };
    for (Case const& c : cases) {
        for (int i = 0; i < 4; ++i) list[i]->legKind = c.kinds[i];
        VectorArray<Vec2<int>, int> pairs;
        q.flat->LocateSidePolBoundaryBaseOsegI(pairs, 0);
        ASSERT_EQ(pairs.Length(), static_cast<int>(c.pairs.size()));
        for (int j = 0; j < pairs.Length(); ++j) {
            EXPECT_EQ(pairs[j].x, c.pairs[j].first);
            EXPECT_EQ(pairs[j].y, c.pairs[j].second);
        }
    }
    VectorArray<Vec2<int>, int> none;
    q.flat->LocateSidePolBoundaryBaseOsegI(none, 5);
    q.flat->LocateSidePolBoundaryBaseOsegI(none, -1);
    EXPECT_EQ(none.Length(), 0);
}

TEST(OFlat, BeforeDivideThereIsNoFaceAndBadIndexesFindNothing) {
    PulledQuad q(0.25);
    ASSERT_NE(q.flat, nullptr);
    EXPECT_EQ(q.flat->faceCurs.Length(), 0);
    EXPECT_EQ(q.flat->OSegSPolSPntI(0, 99), -1);
    EXPECT_EQ(q.flat->OSegSPolSPntI(3, 0), -1);
    EXPECT_EQ(q.flat->OSegSPolSPntMP(0, -1), nullptr);
    EXPECT_FALSE(q.flat->IsOSegShaEdg(7, 0));
}

// The side of a flat face's offset comes from the face, not from the parameter the point was
// given: a positive distance pulls an outer edge into the face and pushes a hole's edge away
// from the hole, whichever way the face lies in space.
TEST(OFlat, PositiveDistancePullsTheBoundaryIntoTheFaceWhateverItsOrientation) {
    struct Case {
        char const* name;
        V3 o; // a corner
        V3 u; // first edge direction
        V3 v; // second edge direction (the face turns from u to v)
    };
    std::vector<Case> const cases = {
        {"xy up", V3(0, 0, 0), V3(1, 0, 0), V3(0, 1, 0)},
        {"xy down", V3(0, 0, 0), V3(0, 1, 0), V3(1, 0, 0)},
        {"xz wall", V3(1, 2, 3), V3(1, 0, 0), V3(0, 0, 1)},
        {"tilted", V3(-1, 0, 2), V3(0.6, 0.8, 0), V3(0, 0.6, 0.8)},
    };
    double const d = 0.3;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Faces src;
        int const a = src.Pnt(c.o);
        int const b = src.Pnt(c.o + c.u);
        int const e = src.Pnt(c.o + c.u + c.v);
        int const f = src.Pnt(c.o + c.v);
        src.Face({a, b, e, f});
        src.Topo();
        Mesh m(src.polys, {Edge(0, 0)});
        ASSERT_EQ(m.mesh.spols.Length(), 1);
        SPol& pol = *m.mesh.spols[0];
        SPnt* p = Mesh::PntOf(pol, a, b);
        if (p == nullptr) p = Mesh::PntOf(pol, b, a);
        ASSERT_NE(p, nullptr);
        // Exactly as the smart mesh gives it; no side chosen here.
        p->InitializeOffsetParam(d, nullptr, 0.0);
        OFlat flat(pol, false, 1e-6);
        // The plane frame of a flat face is left-handed; the side must follow from that.
        EXPECT_FALSE(flat.csys.IsRCSysInRight());
        ASSERT_EQ(flat.osegs.Length(), 1);
        Container<OffsetSegLegacy<double>> const& list = *flat.osegs[0];
        V3 const centre = c.o + (c.u + c.v) * 0.5;
        V3 const edgeMid = c.o + c.u * 0.5;
        int offsets = 0;
        for (int i = 0; i < list.Length(); ++i) {
            OffsetSegLegacy<double> const& o = *list[i];
            if (o.legKind != 0) continue;
            ++offsets;
            // The offset keeps the inner side of the frame for its positive distance.
            EXPECT_EQ(o.offsetParam.side.m_value, 0);
            EXPECT_EQ(o.offsetParam.dist, d);
            V3 const mid = WorldAt(flat, o, 0.5 * (o.StartT() + o.EndT()));
            // At distance d from the edge, towards the centre, in the plane.
            EXPECT_NEAR((mid - c.o).Cross(c.u).Length() / c.u.Length(), d, 1e-7);
            EXPECT_GT((mid - edgeMid).Dot(centre - edgeMid), 0.0);
            EXPECT_NEAR((mid - c.o).Dot(c.u.Cross(c.v)), 0.0, 1e-7);
        }
        EXPECT_EQ(offsets, 1);
    }
}

TEST(OFlat, PositiveDistancePushesAHoleEdgeAwayFromTheHole) {
    Faces src;
    std::vector<int> outer;
    for (V3 p : {V3(0, 0, 0), V3(3, 0, 0), V3(3, 3, 0), V3(0, 3, 0)}) outer.push_back(src.Pnt(p));
    // The hole is given anticlockwise: the smart polygon turns it round.
    std::vector<int> hole;
    for (V3 p : {V3(1, 1, 0), V3(2, 1, 0), V3(2, 2, 0), V3(1, 2, 0)}) hole.push_back(src.Pnt(p));
    auto* face = new FSurf(src.polys.m_pnts);
    DynamicArray<int> o;
    for (int i : outer) o.Add(i, 4);
    face->AllocPolygon(o);
    DynamicArray<int> h;
    for (int i : hole) h.Add(i, 4);
    face->loops.m_items =
        MoveItemToCont(face->loops.m_items, face->loops.m_count, face->loops.m_capacity,
                       new NurbsCurve<double>(src.polys.m_pnts, h, true), 4);
    face->RefreshBoxRecur();
    src.Add(face);
    src.Topo();
    Mesh m(src.polys, {Edge(0, 0)});
    ASSERT_EQ(m.mesh.spols.Length(), 1);
    SPol& pol = *m.mesh.spols[0];
    ASSERT_EQ(pol.pnts.Length(), 2);
    double const d = 0.2;
    // The hole's bottom edge (y = 1), whichever way the polygon runs it.
    SPnt* p = Mesh::PntOf(pol, hole[0], hole[1]);
    if (p == nullptr) p = Mesh::PntOf(pol, hole[1], hole[0]);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->index.loop, 1);
    p->InitializeOffsetParam(d, nullptr, 0.0);
    OFlat flat(pol, false, 1e-6);
    ASSERT_EQ(flat.osegs.Length(), 2);
    Container<OffsetSegLegacy<double>> const& list = *flat.osegs[1];
    int offsets = 0;
    for (int i = 0; i < list.Length(); ++i) {
        OffsetSegLegacy<double> const& o = *list[i];
        if (o.legKind != 0) continue;
        ++offsets;
        for (double r : {0.0, 0.5, 1.0}) {
            V3 const w = WorldAt(flat, o, o.StartT() + r * (o.EndT() - o.StartT()));
            EXPECT_NEAR(w.y, 1.0 - d, 1e-7); // below the hole, in the face
        }
    }
    EXPECT_EQ(offsets, 1);
    // The outer loop is not offset at all.
    for (int i = 0; i < flat.osegs[0]->Length(); ++i) EXPECT_EQ((*flat.osegs[0])[i]->legKind, 1);
}
