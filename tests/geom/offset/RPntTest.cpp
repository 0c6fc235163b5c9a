// Round vertices: the vertex records and their incident edges, the corner cuts of a face, the
// corner round inserted into a face, the rail ends joined across an unrounded edge and the
// corner modes and corner rounds of the vertex-end rails.

#include "geom/offset/RPnt.h"
#include "../surface/NurbsSurfaceKit.h"
#include "OSurKit.h"
#include "base/ContainerAlgo.h"
#include "base/DynamicGrid.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/loop/Loops.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/GOSur.h"
#include "geom/offset/OSur.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/GridSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

template <class T>
class RPntTest : public ::testing::Test {};
TYPED_TEST_SUITE(RPntTest, OffsetRealTypes);

namespace {

// A reference to stored point i at p in the given refresh state.
template <class T>
PntPos<T> Ref(Vec3<T> const& p, int i, int refresh) {
    PntPos<T> r;
    r.AllocCpPnt(p, i);
    r.m_refresh = refresh;
    return r;
}

template <class T>
LineSegment<T>* Line(PntPos<T> const& a, PntPos<T> const& b) {
    return new LineSegment<T>(a, b);
}

template <class E, class T>
int Append(Container<E>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, static_cast<E*>(item), 4);
    return c.Length() - 1;
}

// A flat face over a closed chain of references (consecutive pairs joined by lines).
template <class T>
FlatSurface<T>* Face(Points<T> const& store, std::vector<PntPos<T>> const& refs, int orient) {
    Container<BaseSegment<T>> segs;
    for (size_t k = 0; k < refs.size(); ++k)
        Append(segs, Line(refs[k], refs[(k + 1) % refs.size()]));
    auto* curve = new NurbsCurve<T>(store, segs, true);
    return new FlatSurface<T>(store, nullptr, curve, e_CwAcw(orient));
}

// The control-point references of a face loop, segment start by segment start.
template <class T>
std::vector<int> LoopPnts(FlatSurface<T> const& f, int l = 0) {
    std::vector<int> out;
    Container<BaseSegment<T>> const& ss = f.m_loops[l]->Seg();
    for (int k = 0; k < ss.Length(); ++k)
        if (ss[k] != nullptr) out.push_back(ss[k]->PC(0).m_pnt);
    return out;
}

// Whether a face loop closes: every segment ends where the next one starts.
template <class T>
bool LoopJoins(FlatSurface<T> const& f, int l = 0) {
    Container<BaseSegment<T>> const& ss = f.m_loops[l]->Seg();
    int const n = ss.Length();
    for (int k = 0; k < n; ++k) {
        BaseSegment<T> const* a = ss[k];
        BaseSegment<T> const* b = ss[(k + 1) % n];
        if (a == nullptr || b == nullptr) return false;
        if (!a->PC(a->Count() - 1).IsSamePnt(b->PC(0))) return false;
        Vec3<T> const d = a->PC(a->Count() - 1).CalcCp() - b->PC(0).CalcCp();
        if (d.Length() > T(1e-4)) return false;
    }
    return n > 0;
}

// A driving operation making round records.
template <class T>
struct RPntREdgOp {
    DynamicArray<T> values;
    Container<RCorn<T>> corners;
    REdg<T>* CreateEdg() { return new REdg<T>(values, corners); }
};

} // namespace

// ---- Vertex records
// -------------------------------------------------------------------------------

TYPED_TEST(RPntTest, CubeVerticesListTheirThreeEdgesAnticlockwise) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Loops<T> loops(kit.model.m_elems);
    DynamicArray<EdgTopo> sel;
    sel.Add(EdgTopo{0, 0, 0}, 4);
    loops.AllocBranchBP(sel);
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    DynamicArray<int> idx;
    RPntREdgOp<T> op;
    OSur<T>::CreateOSurFromLoops(srcs, edges, idx, kit.model, loops);
    OEdge<T>::CreateOEdgFromLoops(op, edges, srcs, loops);
    ASSERT_EQ(edges.Length(), 12);

    Container<RPnt<T>> rpnts;
    EXPECT_EQ(RPnt<T>::CreateRPnt(rpnts, edges, srcs, kit.model), 8);
    ASSERT_EQ(rpnts.Length(), 8);
    Vec3<T> const centre(5, 5, 5);
    int sense = 0;
    for (int v = 0; v < 8; ++v) {
        RPnt<T> const* p = rpnts[v];
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->PntI, v);
        ASSERT_EQ(p->IncidEdg.Length(), 3) << v;
        Vec3<T> const pos = kit.model.m_points.m_pnts[v].m_pos;
        Vec3<T> dirs[3];
        for (int k = 0; k < 3; ++k) {
            FwdEdgI const f = p->IncidEdg[k];
            auto const* e = dynamic_cast<OEdge<T> const*>(edges[f.m_sha]);
            ASSERT_NE(e, nullptr);
            BaseSegment<T> const& s = *e->EdgeSeg.m_obj;
            // The direction tells which end lies at the vertex.
            int const at = f.m_rev == 0 ? 0 : s.Count() - 1;
            int const far = f.m_rev == 0 ? s.Count() - 1 : 0;
            EXPECT_EQ(s.Pnt(at), v) << v << " " << k;
            dirs[k] = s.PC(far).CalcCp() - pos;
            for (int j = 0; j < k; ++j) EXPECT_NE(p->IncidEdg[j].m_sha, f.m_sha);
        }
        // One turning sense around every vertex (the faces' own frames decide which one is
        // called anticlockwise), and every two neighbours in the list bound one common face.
        Vec3<T> const out = pos - centre;
        for (int k = 0; k < 3; ++k) {
            T const turn = dirs[k].Cross(dirs[(k + 1) % 3]).Dot(out);
            EXPECT_NE(turn, T(0));
            if (sense == 0) sense = turn > T(0) ? 1 : -1;
            EXPECT_EQ(turn > T(0) ? 1 : -1, sense) << v << " " << k;
            ShaEdg<T> const* a = edges[p->IncidEdg[k].m_sha];
            ShaEdg<T> const* b = edges[p->IncidEdg[(k + 1) % 3].m_sha];
            int common = 0;
            for (int fa : {a->m_left.m_elem, a->m_right.m_elem})
                for (int fb : {b->m_left.m_elem, b->m_right.m_elem})
                    if (fa >= 0 && fa == fb) ++common;
            EXPECT_EQ(common, 1) << v << " " << k;
        }
    }
    // A point outside the store lists nothing.
    RPnt<T> bad(edges, srcs, kit.model, 99);
    EXPECT_EQ(bad.IncidEdg.Length(), 0);
    RPnt<T> neg(edges, srcs, kit.model, -1);
    EXPECT_EQ(neg.IncidEdg.Length(), 0);
}

TYPED_TEST(RPntTest, ClosedEdgesMakeNoVertex) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube();
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    DynamicArray<T> values;
    auto add = [&](BaseSegment<T>* s) {
        auto* e = new OEdge<T>(values);
        e->EdgeSeg.m_obj = s;
        Append(edges, e);
    };
    Points<T> const& pts = kit.model.m_points;
    auto P = [&](int i) { return Ref<T>(pts.m_pnts[i].m_pos, i, 0); };
    // Flagged closed.
    BaseSegment<T>* closed = Line(P(0), P(1));
    closed->m_closed = true;
    add(closed);
    // Closed through one point: three control points, first and last one stored point.
    std::unique_ptr<BaseSegment<T>> tmp(Line(P(2), P(2)));
    BaseSegment<T>* loop = BaseSegment<T>::Clone(*tmp, e_SegBSpline, e_Fwd);
    ASSERT_NE(loop, nullptr);
    loop->AllocArcBezier(P(2).CalcCp(), P(3).CalcCp(), P(2).CalcCp());
    loop->PM(0).ChangeP(P(2));
    loop->PM(loop->Count() - 1).ChangeP(P(2));
    ASSERT_GT(loop->Count(), 2);
    add(loop);
    // Open: its two ends.
    add(Line(P(4), P(5)));
    // A stored index outside the store, and an edge record without a segment.
    add(Line(Ref<T>(Vec3<T>(0, 0, 0), 77, 0), Ref<T>(Vec3<T>(1, 0, 0), -1, 0)));
    Append(edges, new OEdge<T>(values));

    Container<RPnt<T>> rpnts;
    EXPECT_EQ(RPnt<T>::CreateRPnt(rpnts, edges, srcs, kit.model), 2);
    ASSERT_EQ(rpnts.Length(), 8);
    for (int v = 0; v < 8; ++v) EXPECT_EQ(rpnts[v] != nullptr, v == 4 || v == 5) << v;
    // Without offset-surface records a vertex lists no edge.
    EXPECT_EQ(rpnts[4]->IncidEdg.Length(), 0);
}

// ---- Corner cuts of a face --------------------------------------------------------------------

// The face 0 -> 5 -> 1 -> 2 -> 3 -> 4 -> 0 of a 10 square with points 4 and 5 on the edges
// beside its corner 0; the cut joins 4 and 5.
template <class T>
struct CornerFace {
    SolidKit<T> kit;
    std::vector<Vec3<T>> p = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {0, 2, 0}, {2, 0, 0}};
    CornerFace() { kit.AddPoints(p); }
    PntPos<T> P(int i, int refresh = 0) const { return Ref<T>(p[i], i, refresh); }
    FlatSurface<T>* Make(int refreshAt0 = 0) const {
        return Face<T>(kit.model.m_points, {P(0, refreshAt0), P(5), P(1), P(2), P(3), P(4)}, 1);
    }
    // The quarter-circle-like cut from 4 to 5 (or reversed).
    BaseSegment<T>* Cut(bool from4) const {
        BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
        s->AllocArcBezier(p[from4 ? 4 : 5], Vec3<T>(0.6, 0.6, 0), p[from4 ? 5 : 4]);
        s->PM(0).ChangeP(P(from4 ? 4 : 5));
        s->PM(s->Count() - 1).ChangeP(P(from4 ? 5 : 4));
        return s;
    }
};

TYPED_TEST(RPntTest, FlatCornerCutReplacesTheTwoSegmentsThroughTheVertex) {
    using T = TypeParam;
    CornerFace<T> cf;
    for (bool from4 : {true, false}) {
        std::unique_ptr<FlatSurface<T>> f(cf.Make());
        std::unique_ptr<BaseSegment<T>> cut(cf.Cut(from4));
        RemEdgTopo edit;
        ASSERT_TRUE(OSur<T>::CalcCornRoundFSUR(edit, *f, 7, *cut, 0)) << from4;
        // The segment 4 -> 0 (index 5) became the cut run from 4 to 5; the next one (0 -> 5,
        // index 0) is to go.
        EXPECT_EQ(edit.m_elem, 7);
        EXPECT_EQ(edit.m_ih, 0);
        EXPECT_EQ(edit.m_edg, 0);
        EXPECT_EQ(edit.m_mode, 0);
        BaseSegment<T> const* s = f->m_loops[0]->Seg()[5];
        EXPECT_EQ(s->Pnt(0), 4);
        EXPECT_EQ(s->Pnt(s->Count() - 1), 5);
        EXPECT_GT(s->Count(), 2);
        // Applied, the loop runs 5 1 2 3 4 and closes.
        Container<Element<T>> out;
        Append(out, f.release());
        DynamicArray<RemEdgTopo> edits;
        edits.Add(RemEdgTopo{0, 0, 0, 0}, 1);
        Element<T>::EditEdg(out, edits);
        auto const* g = dynamic_cast<FlatSurface<T>*>(out[0]);
        EXPECT_EQ(LoopPnts(*g), (std::vector<int>{5, 1, 2, 3, 4}));
        EXPECT_TRUE(LoopJoins(*g));
    }
}

TYPED_TEST(RPntTest, FlatCornerCutRefusesWhatDoesNotFit) {
    using T = TypeParam;
    CornerFace<T> cf;
    RemEdgTopo edit{-5, -5, -5, -5};
    std::unique_ptr<BaseSegment<T>> cut(cf.Cut(true));
    {
        // The vertex is another point, or its reference is no unchanged source point.
        std::unique_ptr<FlatSurface<T>> f(cf.Make());
        EXPECT_FALSE(OSur<T>::CalcCornRoundFSUR(edit, *f, 0, *cut, 2));
        EXPECT_FALSE(OSur<T>::CalcCornRoundFSUR(edit, *f, 0, *cut, -1));
        std::unique_ptr<FlatSurface<T>> g(cf.Make(3));
        EXPECT_FALSE(OSur<T>::CalcCornRoundFSUR(edit, *g, 0, *cut, 0));
    }
    {
        // A cut whose ends are not the neighbours of the vertex.
        std::unique_ptr<FlatSurface<T>> f(cf.Make());
        std::unique_ptr<BaseSegment<T>> far(Line(cf.P(4), cf.P(1)));
        EXPECT_FALSE(OSur<T>::CalcCornRoundFSUR(edit, *f, 0, *far, 0));
        // Nothing changed.
        EXPECT_EQ(LoopPnts(*f), (std::vector<int>{0, 5, 1, 2, 3, 4}));
    }
    {
        // No loop at all.
        FlatSurface<T> empty(cf.kit.model.m_points);
        EXPECT_FALSE(OSur<T>::CalcCornRoundFSUR(edit, empty, 0, *cut, 0));
    }
    EXPECT_EQ(edit.m_elem, -5);
}

TYPED_TEST(RPntTest, GridCornerCutMakesAFlatPieceOfTheFarEdges) {
    using T = TypeParam;
    SolidKit<T> kit;
    // A bilinear 2 x 2 grid: corners 0 (0,0), 1 (4,0), 2 (4,4), 3 (0,4).
    kit.AddPoints({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}});
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 2,
                 2);
    ids.m_rows[0][0] = 0;
    ids.m_rows[1][0] = 1;
    ids.m_rows[1][1] = 2;
    ids.m_rows[0][1] = 3;
    KitNurbs<T> g(kit.model.m_points);
    g.AllocGrid(ids, nullptr);
    g.DirtyPnt();
    Points<T> const& pts = kit.model.m_points;
    auto P = [&](int i) { return Ref<T>(pts.m_pnts[i].m_pos, i, 0); };
    for (bool fwd : {true, false}) {
        std::unique_ptr<BaseSegment<T>> cut(fwd ? Line(P(1), P(3)) : Line(P(3), P(1)));
        std::unique_ptr<FlatSurface<T>> f(OSur<T>::CalcCornRoundGSUR(g, 4, *cut, 0));
        ASSERT_NE(f, nullptr) << fwd;
        EXPECT_EQ(f->Orient(), e_CwAcw(0));
        EXPECT_EQ(f->m_host_pol, nullptr);
        ASSERT_EQ(f->m_loops.Length(), 1);
        // The cut from 1 to 3, then 3 -> 2 and 2 -> 1: the far corner 2 stays, 0 is gone.
        EXPECT_EQ(LoopPnts(*f), (std::vector<int>{1, 3, 2}));
        EXPECT_TRUE(LoopJoins(*f));
    }
    // The corner at 2 cut the other way.
    {
        std::unique_ptr<BaseSegment<T>> cut(Line(P(3), P(1)));
        std::unique_ptr<FlatSurface<T>> f(OSur<T>::CalcCornRoundGSUR(g, 4, *cut, 2));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(LoopPnts(*f), (std::vector<int>{3, 1, 0}));
        EXPECT_TRUE(LoopJoins(*f));
    }
    // No corner at the point, a cut that does not join the far edges, a bad point.
    std::unique_ptr<BaseSegment<T>> cut(Line(P(1), P(3)));
    std::unique_ptr<BaseSegment<T>> wrong(Line(P(1), P(2)));
    EXPECT_EQ(OSur<T>::CalcCornRoundGSUR(g, 0, *cut, 7), nullptr);
    EXPECT_EQ(OSur<T>::CalcCornRoundGSUR(g, 0, *wrong, 0), nullptr);
    EXPECT_EQ(OSur<T>::CalcCornRoundGSUR(g, 0, *cut, -1), nullptr);
}

TYPED_TEST(RPntTest, CornerCutOfTheOutputFindsTheFaceOrFillsTheCorner) {
    using T = TypeParam;
    CornerFace<T> cf;
    Points<T>& pts = cf.kit.model.m_points;
    Container<ShaEdg<T>> edges;
    std::unique_ptr<FlatSurface<T>> src(cf.Make());
    FOSur<T> rec(*src, edges);
    FOSur<T> other(*src, edges);
    std::unique_ptr<BaseSegment<T>> cut(cf.Cut(true));

    Container<Element<T>> out;
    DynamicArray<RemEdgTopo> edits;
    // Different records, a missing one, a bad point: nothing.
    EXPECT_FALSE(OSur<T>::CalcCornRoundElemOut(edits, out, pts, &rec, &other, *cut, 0));
    EXPECT_FALSE(OSur<T>::CalcCornRoundElemOut(edits, out, pts, nullptr, nullptr, *cut, 0));
    EXPECT_FALSE(OSur<T>::CalcCornRoundElemOut(edits, out, pts, &rec, &rec, *cut, 99));
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(edits.Length(), 0);

    // The record's output face 1 holds the corner: it is cut, and its edit listed.
    Append(out, cf.Make());
    Append(out, cf.Make());
    rec.OutElem.Add(EIH{-3, 0}, 4); // a damaged entry is passed over
    rec.OutElem.Add(EIH{1, 0}, 4);
    EXPECT_TRUE(OSur<T>::CalcCornRoundElemOut(edits, out, pts, &rec, &rec, *cut, 0));
    ASSERT_EQ(edits.Length(), 1);
    EXPECT_EQ(edits[0].m_elem, 1);
    EXPECT_EQ(edits[0].m_mode, 0);
    EXPECT_EQ(out.Length(), 2);

    // No output face fits: a three-sided face fills the corner (cut, to the vertex, back).
    FOSur<T> bare(*src, edges);
    EXPECT_TRUE(OSur<T>::CalcCornRoundElemOut(edits, out, pts, &bare, &bare, *cut, 0));
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(edits.Length(), 1);
    auto const* fill = dynamic_cast<FlatSurface<T>*>(out[2]);
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->Orient(), e_CwAcw(1));
    EXPECT_EQ(LoopPnts(*fill), (std::vector<int>{4, 5, 0}));
    EXPECT_TRUE(LoopJoins(*fill));
    Container<BaseSegment<T>> const& ss = fill->m_loops[0]->Seg();
    EXPECT_EQ(ss[1]->PC(1).m_refresh, 0);
    EXPECT_EQ(ss[1]->PC(1).m_pnt, 0);
}

// ---- Corner round inserted into its face --------------------------------------------------------

TYPED_TEST(RPntTest, CornerRoundGoesIntoTheJointWhereTheRailsMet) {
    using T = TypeParam;
    CornerFace<T> cf;
    Container<ShaEdg<T>> edges;
    Container<SrcShaElem<T>> srcs;
    // The round from new point 20 at (2,1) to 21 at (1,2); the rails met at new point 9.
    auto round = [&]() {
        BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
        s->AllocArcBezier(Vec3<T>(2, 1, 0), Vec3<T>(1, 1, 0), Vec3<T>(1, 2, 0));
        s->PM(0).ChangeP(Ref<T>(Vec3<T>(2, 1, 0), 20, 3));
        s->PM(s->Count() - 1).ChangeP(Ref<T>(Vec3<T>(1, 2, 0), 21, 3));
        return s;
    };
    for (int orient : {0, 1}) {
        for (bool metAtPoint : {true, false}) {
            // Loop a -> m -> b with m the meeting point, or a -> 20|21 -> b with the rails
            // already cut back to the round's ends.
            PntPos<T> const a = Ref<T>(Vec3<T>(8, 1, 0), 30, 3);
            PntPos<T> const b = Ref<T>(Vec3<T>(1, 8, 0), 31, 3);
            PntPos<T> const far = Ref<T>(Vec3<T>(8, 8, 0), 32, 3);
            int const e0 = orient == 1 ? 21 : 20;
            std::vector<PntPos<T>> refs;
            Container<BaseSegment<T>> segs;
            auto P = [](Vec3<T> p, int i) { return Ref<T>(p, i, 3); };
            if (metAtPoint) {
                Append(segs, Line(a, P(Vec3<T>(1, 1, 0), 9)));
                Append(segs, Line(P(Vec3<T>(1, 1, 0), 9), b));
            } else {
                // Anticlockwise (orientation 1) the loop meets the round's last point first.
                int const first = orient == 1 ? 21 : 20;
                int const second = orient == 1 ? 20 : 21;
                Vec3<T> const pf = first == 20 ? Vec3<T>(2, 1, 0) : Vec3<T>(1, 2, 0);
                Vec3<T> const ps = second == 20 ? Vec3<T>(2, 1, 0) : Vec3<T>(1, 2, 0);
                Append(segs, Line(a, P(pf, first)));
                Append(segs, Line(P(ps, second), b));
            }
            Append(segs, Line(b, far));
            Append(segs, Line(far, a));
            auto* face = new FlatSurface<T>(cf.kit.model.m_points, nullptr,
                                            new NurbsCurve<T>(cf.kit.model.m_points, segs, true),
                                            e_CwAcw(orient));
            Container<Element<T>> out;
            Append(out, face);
            RPnt<T> v(edges, srcs, cf.kit.model, -1);
            v.CornSeg.m_obj = round();
            v.CornEdgI = 1;
            v.CornElemI = 0;
            v.CornIhI = 0;
            v.CornPntI = 9;
            ASSERT_TRUE(v.InsertCornSeg(out)) << orient << metAtPoint;
            ASSERT_EQ(face->m_loops[0]->Seg().Length(), 5);
            BaseSegment<T> const* ins = face->m_loops[0]->Seg()[1];
            // Anticlockwise faces take the round reversed.
            EXPECT_EQ(ins->Pnt(0), e0);
            EXPECT_EQ(ins->Pnt(ins->Count() - 1), e0 == 20 ? 21 : 20);
            EXPECT_TRUE(LoopJoins(*face)) << orient << metAtPoint;
            // A second insertion finds no joint left.
            EXPECT_FALSE(v.InsertCornSeg(out));
        }
    }
    // Without a complete corner round, or with a face index outside the output: nothing.
    Container<Element<T>> out;
    RPnt<T> v(edges, srcs, cf.kit.model, -1);
    EXPECT_FALSE(v.InsertCornSeg(out));
    v.CornSeg.m_obj = round();
    v.CornEdgI = 1;
    v.CornElemI = 3;
    v.CornIhI = 0;
    v.CornPntI = 9;
    EXPECT_FALSE(v.InsertCornSeg(out));
    EXPECT_TRUE(v.IsCornRound());
}

// ---- Rails at a vertex
// ----------------------------------------------------------------------------

namespace {

// One vertex at the origin of the XY plane with three incident edges around it: A along +x,
// B along +y (both starting at the vertex) and X along -z, unrounded. The face between A and
// B lies in the first quadrant; A's rail there runs at y = 2 from `meetA`, B's at x = 2 from
// `meetB` (the same stored point when the rails meet).
template <class T>
struct RailVertex {
    DynamicArray<T> values;
    Container<RCorn<T>> corners;
    Container<ShaEdg<T>>* edges;
    REdg<T>* A = nullptr;
    REdg<T>* B = nullptr;
    REdg<T>* X = nullptr;

    static REdg<T>* Round(DynamicArray<T>& values, Container<RCorn<T>>& corners, bool round) {
        auto* e = new REdg<T>(values, corners);
        if (round) e->RCornIntr = Interval{0, 1};
        return e;
    }
    // A rail record over a new rail segment of e on the given side.
    static void AddRail(REdg<T>& e, bool left, PntPos<T> const& a, PntPos<T> const& b, int elem) {
        int const si = Append(e.RailSeg, Line(a, b));
        EdgRail<T> r;
        r.SegI = si;
        r.Etp.m_elem = elem;
        r.Etp.m_ih = 0;
        r.Etp.m_edg = 0;
        r.ElemType = 5;
        r.IsFlat = true;
        if (left) {
            e.RailLeft.Add(r, 2);
            e.RailIntrLeft = Interval{0, e.RailLeft.Length()};
        } else {
            e.RailRight.Add(r, 2);
            e.RailIntrRight = Interval{0, e.RailRight.Length()};
        }
    }

    RailVertex(Container<ShaEdg<T>>& all, RPnt<T>& v, int base, bool meet) : edges(&all) {
        A = Round(values, corners, true);
        B = Round(values, corners, true);
        X = Round(values, corners, false);
        int const ia = Append(all, A);
        int const ib = Append(all, B);
        int const ix = Append(all, X);
        v.IncidEdg.Reset();
        v.IncidEdg.Add(FwdEdgI{ia, 0}, 4);
        v.IncidEdg.Add(FwdEdgI{ib, 0}, 4);
        v.IncidEdg.Add(FwdEdgI{ix, 0}, 4);
        // Seen from the vertex, A's anticlockwise side (its left, starting there) and B's
        // clockwise side (its right) are the face between them.
        PntPos<T> const m = Ref<T>(Vec3<T>(2, 2, 0), base, 3);
        PntPos<T> const mb = meet ? m : Ref<T>(Vec3<T>(2, 2, 0), base + 1, 3);
        AddRail(*A, true, m, Ref<T>(Vec3<T>(10, 2, 0), base + 2, 3), 0);
        AddRail(*A, false, Ref<T>(Vec3<T>(2, 0, -2), base + 3, 3),
                Ref<T>(Vec3<T>(10, 0, -2), base + 4, 3), 1);
        AddRail(*B, false, mb, Ref<T>(Vec3<T>(2, 10, 0), base + 5, 3), 0);
        AddRail(*B, true, Ref<T>(Vec3<T>(0, 2, -2), base + 6, 3),
                Ref<T>(Vec3<T>(0, 10, -2), base + 7, 3), 2);
        // Each rail reaches nearer to the vertex than the rail across: cut back to its foot.
        EdgRail<T>& ra = A->RailLeft[0];
        ra.EndClass[0] = 0;
        ra.RailFoot[0] = Vec3<T>(4, 2, 0);
        EdgRail<T>& rb = B->RailRight[0];
        rb.EndClass[0] = 0;
        rb.RailFoot[0] = Vec3<T>(2, 4, 0);
    }
};

} // namespace

TYPED_TEST(RPntTest, CornerRoundJoinsTwoRailsThatMeetInAFlatFace) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0}});
    // The flat face between A and B (normal +z) is A's left side.
    Container<ShaEdg<T>> edges;
    std::unique_ptr<FlatSurface<T>> face(
        Face<T>(kit.model.m_points,
                {Ref<T>(Vec3<T>(0, 0, 0), 0, 0), Ref<T>(Vec3<T>(10, 0, 0), 1, 0),
                 Ref<T>(Vec3<T>(10, 10, 0), 2, 0), Ref<T>(Vec3<T>(0, 10, 0), 3, 0)},
                1));
    FOSur<T> rec(*face, edges);
    Container<SrcShaElem<T>> srcs;
    Container<RPnt<T>> rpnts;
    rpnts.ReAllocNull(2);
    rpnts[0] = new RPnt<T>(edges, srcs, kit.model, 0);
    rpnts[1] = new RPnt<T>(edges, srcs, kit.model, 0);
    // Vertex 0: the rails do not meet. Vertex 1: they do.
    RailVertex<T> v0(edges, *rpnts[0], 100, false);
    RailVertex<T> v1(edges, *rpnts[1], 200, true);
    for (RailVertex<T>* v : {&v0, &v1}) v->A->m_left_src = &rec;

    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    NewPntCnt cnt(500);
    EXPECT_EQ(RPnt<T>::AllocBoundAndCornRound(cnt, edges, rpnts, opt), 1);

    // Vertex 0: the pair is only skipped; the other pairs still get their modes.
    EXPECT_FALSE(rpnts[0]->IsCornRound());
    EXPECT_EQ(v0.A->RailLeft[0].CornMode[0], -1);
    EXPECT_EQ(v0.B->RailRight[0].CornMode[0], -1);
    EXPECT_EQ(v0.B->RailLeft[0].CornMode[0], 0);  // B round, X not
    EXPECT_EQ(v0.A->RailRight[0].CornMode[0], 0); // X not, A round
    EXPECT_EQ(v0.A->RailSeg[0]->Pnt(0), 100);

    // Vertex 1: a corner round from A's foot to B's foot, both rails cut back to them.
    RPnt<T> const& p = *rpnts[1];
    ASSERT_TRUE(p.IsCornRound());
    EXPECT_EQ(p.CornEdgI, 1);
    EXPECT_EQ(p.CornElemI, 0);
    EXPECT_EQ(p.CornIhI, 0);
    EXPECT_EQ(p.CornPntI, 200);
    EXPECT_NEAR(static_cast<double>(std::fabs(p.CornNorm.z)), 1.0, 1e-6);
    EXPECT_EQ(v1.A->RailLeft[0].CornMode[0], 1);
    EXPECT_EQ(v1.B->RailRight[0].CornMode[0], 1);
    BaseSegment<T> const& sa = *v1.A->RailSeg[v1.A->RailLeft[0].SegI];
    BaseSegment<T> const& sb = *v1.B->RailSeg[v1.B->RailRight[0].SegI];
    EXPECT_EQ(sa.Pnt(0), 500);
    EXPECT_EQ(sb.Pnt(0), 501);
    EXPECT_EQ(sa.PC(0).m_refresh, 3);
    EXPECT_NEAR(static_cast<double>((sa.PC(0).CalcCp() - Vec3<T>(4, 2, 0)).Length()), 0, 1e-6);
    EXPECT_NEAR(static_cast<double>((sb.PC(0).CalcCp() - Vec3<T>(2, 4, 0)).Length()), 0, 1e-6);
    BaseSegment<T> const& r = *p.CornSeg.m_obj;
    EXPECT_EQ(r.Pnt(0), 500);
    EXPECT_EQ(r.Pnt(r.Count() - 1), 501);
    for (int k = 1; k + 1 < r.Count(); ++k) EXPECT_GE(r.Pnt(k), 502);
    EXPECT_GE(cnt.m_next, 502);
    // The fillet between the legs (4,2) -> (2,2) -> (2,4): the arc about (4,4) of radius 2.
    for (int k = 0; k <= 8; ++k) {
        Vec3<T> q;
        r.CalcPnt(q, r.StartT() + (r.EndT() - r.StartT()) * T(k) / T(8));
        EXPECT_NEAR(static_cast<double>((q - Vec3<T>(4, 4, 0)).Length()), 2.0, 2e-3);
    }
    // A second sweep makes no second round.
    EXPECT_EQ(RPnt<T>::AllocBoundAndCornRound(cnt, edges, rpnts, opt), 0);
}

TYPED_TEST(RPntTest, CornerRoundNeedsEveryCondition) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0}});
    Container<ShaEdg<T>> edges;
    std::unique_ptr<FlatSurface<T>> face(
        Face<T>(kit.model.m_points,
                {Ref<T>(Vec3<T>(0, 0, 0), 0, 0), Ref<T>(Vec3<T>(10, 0, 0), 1, 0),
                 Ref<T>(Vec3<T>(10, 10, 0), 2, 0)},
                1));
    FOSur<T> rec(*face, edges);
    Container<SrcShaElem<T>> srcs;
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    // Each case spoils one condition; none may make a round or change the pair's modes.
    for (int spoil = 0; spoil < 6; ++spoil) {
        Container<RPnt<T>> rpnts;
        rpnts.ReAllocNull(1);
        rpnts[0] = new RPnt<T>(edges, srcs, kit.model, 0);
        RailVertex<T> v(edges, *rpnts[0], 100 * (spoil + 1), true);
        v.A->m_left_src = &rec;
        switch (spoil) {
        case 0:
            v.A->m_left_src = nullptr;
            break; // no record on that side
        case 1:
            v.A->RailLeft[0].ElemType = 7;
            break; // a grid rail
        case 2:
            v.B->RailRight[0].EndClass[0] = 3;
            break; // level ends
        case 3:
            v.A->RailLeft[0].RailFoot[0] = EdgRail<T>::Unset();
            break;
        case 4:
            rpnts[0]->IncidEdg.Add(FwdEdgI{0, 0}, 4);
            break; // four edges
        case 5:
            v.B->RailIntrLeft = Interval{-1, 0};
            break; // B without rails on one side
        }
        NewPntCnt cnt(50);
        EXPECT_EQ(RPnt<T>::AllocBoundAndCornRound(cnt, edges, rpnts, opt), 0) << spoil;
        EXPECT_FALSE(rpnts[0]->IsCornRound()) << spoil;
        EXPECT_EQ(v.A->RailLeft[0].CornMode[0], -1) << spoil;
        EXPECT_EQ(v.B->RailRight[0].CornMode[0], -1) << spoil;
        EXPECT_EQ(cnt.m_next, 50) << spoil;
    }
}

TYPED_TEST(RPntTest, RailEndsAcrossAnUnroundedEdgeCollapseTheShortEdge) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0}});
    Container<SrcShaElem<T>> srcs;
    // E0 (round) starts at the vertex, E1 (unrounded) next, E2 (round) after it. E0's rail on
    // its anticlockwise side (its left) ends at r0, E2's on its clockwise side (its right) at
    // r2; both lie in output faces that hold the short edge r0 -> r2.
    PntPos<T> const r0 = Ref<T>(Vec3<T>(2, 0, 0), 10, 3);
    PntPos<T> const r2 = Ref<T>(Vec3<T>(2, 0.5, 0), 12, 3);
    for (int mode = 0; mode < 5; ++mode) {
        Container<ShaEdg<T>> edges;
        DynamicArray<T> values;
        Container<RCorn<T>> corners;
        auto* e0 = RailVertex<T>::Round(values, corners, true);
        auto* e1 = RailVertex<T>::Round(values, corners, mode == 4);
        auto* e2 = RailVertex<T>::Round(values, corners, true);
        Append(edges, e0);
        Append(edges, e1);
        Append(edges, e2);
        // mode 0: the edge in E0's face runs r0 -> r2; 1: it runs r2 -> r0; 2: only E2's face
        // holds it; 3: the rails already end at one point; 4: E1 is a round edge.
        int const e0Face = mode == 2 ? 5 : 0;
        RailVertex<T>::AddRail(*e0, true, r0, Ref<T>(Vec3<T>(9, 0, 0), 11, 3), e0Face);
        RailVertex<T>::AddRail(*e2, false, mode == 3 ? r0 : r2, Ref<T>(Vec3<T>(9, 9, 0), 13, 3), 1);
        Container<Element<T>> out;
        PntPos<T> const far = Ref<T>(Vec3<T>(9, 5, 0), 14, 3);
        if (mode == 1)
            Append(out, Face<T>(kit.model.m_points, {r2, r0, far}, 1));
        else
            Append(out, Face<T>(kit.model.m_points, {r0, r2, far}, 1));
        Append(out, Face<T>(kit.model.m_points, {r0, r2, far}, 1));
        Container<RPnt<T>> rpnts;
        rpnts.ReAllocNull(1);
        rpnts[0] = new RPnt<T>(edges, srcs, kit.model, 0);
        rpnts[0]->IncidEdg.Add(FwdEdgI{0, 0}, 4);
        rpnts[0]->IncidEdg.Add(FwdEdgI{1, 0}, 4);
        rpnts[0]->IncidEdg.Add(FwdEdgI{2, 0}, 4);

        DynamicArray<RemEdgTopo> edits;
        int const added = RPnt<T>::MergeRailSegEndP_ShaEdg(edits, edges, out, rpnts);
        int const p0 = e0->RailSeg[0]->Pnt(0);
        int const p2 = e2->RailSeg[0]->Pnt(0);
        if (mode >= 3) {
            EXPECT_EQ(added, 0) << mode;
            EXPECT_EQ(edits.Length(), 0) << mode;
            continue;
        }
        ASSERT_EQ(added, 1) << mode;
        ASSERT_EQ(edits.Length(), 1);
        EXPECT_EQ(edits[0].m_ih, 0);
        EXPECT_EQ(edits[0].m_edg, 0);
        if (mode == 0) {
            // Forward in E0's face: r0 takes r2, the edge collapses onto r2 (mode 2).
            EXPECT_EQ(edits[0].m_elem, 0);
            EXPECT_EQ(edits[0].m_mode, 2);
            EXPECT_EQ(p0, 12);
            EXPECT_EQ(p2, 12);
        } else if (mode == 1) {
            EXPECT_EQ(edits[0].m_elem, 0);
            EXPECT_EQ(edits[0].m_mode, 1);
            EXPECT_EQ(p0, 12);
        } else {
            // Found in E2's face only: r2 takes r0, collapsing onto r0 (mode 1 forward).
            EXPECT_EQ(edits[0].m_elem, 1);
            EXPECT_EQ(edits[0].m_mode, 1);
            EXPECT_EQ(p0, 10);
            EXPECT_EQ(p2, 10);
        }
    }
}

TYPED_TEST(RPntTest, CornerPatchOfAVertexWithoutPatchesDoesNothing) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.AddPoints({{0, 0, 0}});
    Container<ShaEdg<T>> edges;
    Container<SrcShaElem<T>> srcs;
    DynamicArray<T> values;
    Container<RCorn<T>> corners;
    Container<RPnt<T>> rpnts;
    rpnts.ReAllocNull(3);
    for (int v = 0; v < 3; ++v) rpnts[v] = new RPnt<T>(edges, srcs, kit.model, 0);
    for (int k = 0; k < 5; ++k) Append(edges, RailVertex<T>::Round(values, corners, true));
    // Three, four and five incident edges, none patched; one listing edges that do not exist.
    for (int k = 0; k < 3; ++k) rpnts[0]->IncidEdg.Add(FwdEdgI{k, 0}, 4);
    for (int k = 0; k < 5; ++k) rpnts[1]->IncidEdg.Add(FwdEdgI{k, k & 1}, 4);
    for (int k = 0; k < 3; ++k) rpnts[2]->IncidEdg.Add(FwdEdgI{40 + k, 0}, 4);
    // A patch run pointing past the output is no patch.
    dynamic_cast<REdg<T>*>(edges[0])->PatchIntr = Interval{3, 1};
    Container<Element<T>> out;
    DynamicArray<RemEdgTopo> edits;
    RoundOpt opt;
    NewPntCnt cnt(10);
    EXPECT_EQ(RPnt<T>::AllocCornPatch(rpnts, cnt, edits, out, kit.model.m_points, edges, opt), 0);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(edits.Length(), 0);
    for (int v = 0; v < 3; ++v) EXPECT_EQ(rpnts[v]->PatchI, -1);
}
