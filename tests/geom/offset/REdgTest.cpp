// Round edges on their own: iso segments across the edge, iso rounds and the cut distances
// they give, rails after the surfaces were cut, round segments (arcs of the asked radius,
// tangent to both faces), the edge patch between the rails, and the small record operations
// (rail lookup at a vertex, rail projections, corner legs, rail trimming at surface corners).
//
// Fixtures: flat faces of a cube (90 degrees), of triangular prisms (45 and 120 degrees), and a
// flat floor against a bilinear NURBS wall.

#include "geom/offset/REdg.h"
#include "../../support/RecordingViewport.h"
#include "OSurKit.h"
#include "PipelineKit.h"
#include "base/DArIntrDAr.h"
#include "geom/loop/Loops.h"
#include "geom/offset/EdgRail.h"
#include "geom/offset/EdgRef.h"
#include "geom/offset/FOSur.h"
#include "geom/offset/OSur.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/GrpNewPntCnt.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/NurbsSurface.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

template <class T>
class REdgTest : public ::testing::Test {};
TYPED_TEST_SUITE(REdgTest, OffsetRealTypes);

// The driving operation's edge factory: round edges over one value array and one corner
// container.
template <class T>
struct REdgOp {
    DynamicArray<T> values;
    Container<RCorn<T>> corners;
    int made = 0;
    REdg<T>* CreateEdg() {
        ++made;
        return new REdg<T>(values, corners);
    }
};

// One round-edge run over a kit model, step by step in the driver's order (the round-vertex
// steps left out: every corner mode stays undecided).
template <class T>
struct EdgeRoundRun {
    Container<SrcShaElem<T>> srcs;
    Container<ShaEdg<T>> edges;
    Container<Element<T>> out;
    DynamicArray<int> surfIdx;
    std::unique_ptr<Loops<T>> loops;
    REdgOp<T> op;
    std::unique_ptr<GrpNewPntCnt> cnt;
    int selected = 0;

    static T Tol() { return T(9.999999747378752e-6); }

    REdg<T>* Edge(int i) const {
        return i >= 0 && i < edges.Length() ? dynamic_cast<REdg<T>*>(edges[i]) : nullptr;
    }

    void Setup(Nurbs<T>& model, std::vector<EdgTopo> const& sel) {
        loops = std::make_unique<Loops<T>>(model.m_elems);
        DynamicArray<EdgTopo> list;
        for (EdgTopo const& e : sel) list.Add(e, 4);
        loops->AllocBranchBP(list);
        OSur<T>::CreateOSurFromLoops(srcs, edges, surfIdx, model, *loops);
        OEdge<T>::CreateOEdgFromLoops(op, edges, srcs, *loops);
        selected = static_cast<int>(sel.size());
    }
    // One run of sizes per selected edge: size at every right iso position (extra values
    // appended to each run when asked).
    void IsoRounds(std::vector<T> const& sizes, int mode, int extra = 0) {
        DArIntrDAr<T> vals;
        for (int b = 0; b < selected; ++b) {
            REdg<T>* const e = Edge(b);
            int const n = e != nullptr ? e->IsoIntrRight.count + extra : 0;
            Interval const run{vals.m_values.Length(), n};
            for (int k = 0; k < n; ++k) vals.m_values.Add(sizes[b], 8);
            vals.m_intervals.Add(run, 4);
        }
        REdg<T>::AllocIsoRoundsMode(edges, vals, mode, Tol());
    }
    void Cut(Nurbs<T>& model) {
        cnt = std::make_unique<GrpNewPntCnt>(model.m_points.Length());
        OSur<T>::CreateSurfOutFromOSurOEdg(*cnt, model.m_points, out, srcs, edges, e_OSegExtendMove,
                                           false, true, Tol());
    }
    void Rails() {
        for (int i = 0; i < edges.Length(); ++i)
            if (REdg<T>* e = Edge(i)) e->AllocRails(out);
        REdg<T>::ConnectRailEndsCorn(edges, srcs);
        for (int i = 0; i < edges.Length(); ++i)
            if (REdg<T>* e = Edge(i)) e->AllocRailsProjections(Tol());
    }
    void Rounds(Nurbs<T>& model, RoundOpt const& opt) {
        for (int i = 0; i < edges.Length(); ++i)
            if (REdg<T>* e = Edge(i)) e->AllocEdgRoundsRefFSurEdg(out, opt);
        REdg<T>::AllocEdgPatch(*cnt, out, model.m_points, edges);
    }
    void All(Nurbs<T>& model, std::vector<EdgTopo> const& sel, std::vector<T> const& sizes,
             RoundOpt const& opt) {
        Setup(model, sel);
        IsoRounds(sizes, opt.Mode());
        Cut(model);
        Rails();
        Rounds(model, opt);
    }
};

template <class T>
T REdgTl() {
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-6);
}

template <class T>
Vec3<T> Cp(BaseSegment<T> const& s, int i) {
    Vec3<T> p;
    s.CalcCp(p, i);
    return p;
}
template <class T>
Vec3<T> First(BaseSegment<T> const& s) {
    return Cp(s, 0);
}
template <class T>
Vec3<T> Last(BaseSegment<T> const& s) {
    return Cp(s, s.Count() - 1);
}

template <class T>
void REdgExpectNear(Vec3<T> const& a, Vec3<T> const& b, T tol, char const* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

// Distance of p from the line through a with unit direction t.
template <class T>
T LineDist(Vec3<T> const& p, Vec3<T> const& a, Vec3<T> const& t) {
    Vec3<T> const d = p - a;
    return (d - t * d.Dot(t)).Length();
}

// The geometry of a rounded straight edge between two flat faces: the edge A -> B, the unit
// directions into the right and the left face perpendicular to the edge, the interior angle.
template <class T>
struct EdgeFrame {
    Vec3<T> A, B, t, dR, dL;
    T angle = T(0);

    // The direction into face f perpendicular to the edge: from the edge towards the centre of
    // the face's box (which lies in the face for the rectangles used here).
    static Vec3<T> Into(Element<T> const& f, Vec3<T> const& A, Vec3<T> const& t) {
        Surface<T> const& s = dynamic_cast<Surface<T> const&>(f);
        Vec3<T> const c = (s.m_box.min + s.m_box.max) * T(0.5);
        Vec3<T> d = c - A;
        d = d - t * d.Dot(t);
        d.Normalize();
        return d;
    }
    EdgeFrame(REdg<T> const& e, Nurbs<T> const& model) {
        BaseSegment<T> const& E = *e.EdgeSeg.m_obj;
        A = First(E);
        B = Last(E);
        t = (B - A).Unit();
        dR = Into(*model.m_elems[e.m_right.m_elem], A, t);
        dL = Into(*model.m_elems[e.m_left.m_elem], A, t);
        angle = std::acos(std::clamp(dR.Dot(dL), T(-1), T(1)));
    }
    // The cut distance of a fillet of radius r, and the axis of the round.
    T FilletDist(T r) const { return r / std::tan(angle / T(2)); }
    Vec3<T> Axis(T r) const {
        Vec3<T> bis = (dR + dL).Unit();
        return A + bis * (r / std::sin(angle / T(2)));
    }
};

// ---- Fixtures -------------------------------------------------------------------------------

// A prism over a triangle in the XY plane (anticlockwise seen from +z), from z 0 to z h.
// Points 0..2 bottom, 3..5 top. Faces: 0 bottom, 1 top, 2..4 the sides along profile edges
// 0..2; the vertical edge at profile vertex 0 is edge 3 of face 2 (from point 3 down to 0).
template <class T>
void Prism(SolidKit<T>& kit, std::vector<Vec3<T>> const& prof, T h) {
    std::vector<Vec3<T>> p = prof;
    for (Vec3<T> const& q : prof) p.push_back(Vec3<T>(q.x, q.y, h));
    kit.AddPoints(p);
    kit.AddFace({0, 2, 1});
    kit.AddFace({3, 4, 5});
    for (int i = 0; i < 3; ++i) {
        int const j = (i + 1) % 3;
        kit.AddFace({i, j, j + 3, i + 3});
    }
    kit.Done();
}

struct AngleCase {
    char const* name;
    int kind;  // 0 cube, 1 prism, 2 L-block
    double ax; // prism: profile vertex 2 (vertex 0 at the origin, 1 at (20, 0))
    double ay;
    double degrees; // the interior angle of the rounded edge
};

template <class T>
void MakeCase(SolidKit<T>& kit, AngleCase const& c, EdgTopo& sel) {
    if (c.kind == 2) {
        // The concave vertical edge of the L-block at profile vertex 3, (10, 10): edge 3 of the
        // side face 5 (points 3, 4, 10, 9), from point 9 down to 3.
        kit.LBlock(T(10));
        sel = EdgTopo{5, 0, 3};
        return;
    }
    if (c.kind == 0) {
        kit.Cube(T(10));
        // The edge between the bottom (face 0) and the front (face 2): points 0 -> 1.
        sel = EdgTopo{2, 0, 0};
        return;
    }
    Prism(kit, {{0, 0, 0}, {20, 0, 0}, {T(c.ax), T(c.ay), 0}}, T(10));
    sel = EdgTopo{2, 0, 3};
}

std::vector<AngleCase> const& Cases() {
    static std::vector<AngleCase> const v = {
        {"cube", 0, 0, 0, 90.0},
        {"prism45", 1, 0, 20, 90.0}, // right-angled triangle: its vertex 0 is the 90 degree one
        {"prism120", 1, -10, 17.320508075688772, 120.0},
        {"prism60", 1, 10, 17.320508075688772, 60.0},
        // Concave: the faces' directions away from the edge still meet at 90 degrees, and the
        // round fills the corner between them.
        {"lblock-concave", 2, 0, 0, 90.0},
    };
    return v;
}

// ---- Iso segments and iso rounds ------------------------------------------------------------

TYPED_TEST(REdgTest, IsoSegmentsCrossTheEdgeIntoBothFaces) {
    using T = TypeParam;
    for (AngleCase const& c : Cases()) {
        SCOPED_TRACE(c.name);
        SolidKit<T> kit;
        EdgTopo sel;
        MakeCase(kit, c, sel);
        EdgeRoundRun<T> run;
        run.Setup(kit.model, {sel});
        ASSERT_EQ(run.op.made, run.edges.Length());
        REdg<T>* const e = run.Edge(0);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->EdgeSeg.m_obj, nullptr);
        EdgeFrame<T> const F(*e, kit.model);
        EXPECT_NEAR(F.angle * T(180) / T(M_PI), T(c.degrees), T(1e-2));
        // One iso segment per point along the edge on each side.
        ASSERT_EQ(e->IsoIntrRight.count, 2);
        ASSERT_EQ(e->IsoIntrLeft.count, 2);
        ASSERT_EQ(e->IsoSeg.Length(), 4);
        for (int j = 0; j < 2; ++j) {
            BaseSegment<T> const& r = *e->IsoSeg[e->IsoIntrRight.start + j];
            BaseSegment<T> const& l = *e->IsoSeg[e->IsoIntrLeft.start + j];
            Vec3<T> const onEdge = j == 0 ? F.A : F.B;
            // The right one ends on the edge coming out of the right face, the left one
            // starts there and runs into the left face; position j is the j-th edge point.
            REdgExpectNear(Last(r), onEdge, REdgTl<T>(), "right iso end");
            REdgExpectNear(First(l), onEdge, REdgTl<T>(), "left iso start");
            Vec3<T> const ur = (First(r) - Last(r)).Unit();
            Vec3<T> const ul = (Last(l) - First(l)).Unit();
            REdgExpectNear(ur, F.dR, REdgTl<T>(), "right iso direction");
            REdgExpectNear(ul, F.dL, REdgTl<T>(), "left iso direction");
            // Detached construction lines.
            EXPECT_EQ(r.PC(0).m_pnt, -1);
            EXPECT_EQ(l.PC(l.Count() - 1).m_pnt, -1);
            EXPECT_EQ(r.m_id, -1);
        }
        // The unselected edges are round records too, with their own iso segments.
        for (int i = 1; i < run.edges.Length(); ++i) EXPECT_NE(run.Edge(i), nullptr);
    }
}

TYPED_TEST(REdgTest, IsoRoundsGiveTheCutDistances) {
    using T = TypeParam;
    T const r = T(2);
    for (AngleCase const& c : Cases()) {
        for (int mode : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.name) + " mode " + std::to_string(mode));
            SolidKit<T> kit;
            EdgTopo sel;
            MakeCase(kit, c, sel);
            EdgeRoundRun<T> run;
            run.Setup(kit.model, {sel});
            run.IsoRounds({r}, mode);
            REdg<T>* const e = run.Edge(0);
            ASSERT_TRUE(e->HasIsoRounds());
            ASSERT_EQ(e->RCornIntr.count, 2);
            EdgeFrame<T> const F(*e, kit.model);
            T const half = F.angle / T(2);
            T const g = mode == 0   ? r / std::tan(half)
                        : mode == 1 ? r / (T(2) * std::sin(half))
                                    : r;
            DynamicArray<T> const& vals = run.op.values;
            ASSERT_TRUE(REdg<T>::IsRun(e->OffsetIntrPos));
            ASSERT_TRUE(REdg<T>::IsRun(e->OffsetIntrNeg));
            ASSERT_EQ(e->OffsetIntrPos.count, 2);
            ASSERT_EQ(e->OffsetIntrNeg.count, 2);
            for (int j = 0; j < 2; ++j) {
                RCorn<T> const& k = *run.op.corners[e->RCornIntr.start + j];
                EXPECT_EQ(k.CornI, e->RCornIntr.start + j);
                EXPECT_TRUE(k.IsValid());
                Vec3<T> const onEdge = j == 0 ? F.A : F.B;
                REdgExpectNear(k.CutIn.pos, onEdge + F.dR * g, REdgTl<T>(),
                               "cut on the right face");
                REdgExpectNear(k.CutOut.pos, onEdge + F.dL * g, REdgTl<T>(),
                               "cut on the left face");
                EXPECT_NEAR(vals[e->OffsetIntrPos.start + j], g, REdgTl<T>() * 10);
                EXPECT_NEAR(vals[e->OffsetIntrNeg.start + j], -g, REdgTl<T>() * 10);
            }
            // The other edges got no sizes: no iso rounds and no offsets.
            for (int i = 1; i < run.edges.Length(); ++i) {
                EXPECT_FALSE(run.Edge(i)->HasIsoRounds());
                EXPECT_EQ(run.Edge(i)->OffsetIntrPos.start, -1);
            }
            // Reserved once for all edges: the corners for the total right iso count.
            int total = 0;
            for (int i = 0; i < run.edges.Length(); ++i) total += run.Edge(i)->IsoIntrRight.count;
            EXPECT_EQ(run.op.corners.Capacity(), total);
        }
    }
}

TYPED_TEST(REdgTest, IsoRoundsRefuseBadRuns) {
    using T = TypeParam;
    // First value 0; a run one value too long; a run of no values: the edge stays unrounded.
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        SolidKit<T> kit;
        kit.Cube(T(10));
        EdgeRoundRun<T> run;
        run.Setup(kit.model, {EdgTopo{2, 0, 0}});
        REdg<T>* const e = run.Edge(0);
        DArIntrDAr<T> vals;
        int const n = e->IsoIntrRight.count;
        if (variant == 0) {
            vals.m_values.Add(T(0), 4);
            vals.m_values.Add(T(2), 4);
            vals.m_intervals.Add(Interval{0, n}, 4);
        } else if (variant == 1) {
            for (int k = 0; k < n + 1; ++k) vals.m_values.Add(T(2), 4);
            vals.m_intervals.Add(Interval{0, n + 1}, 4);
        } else {
            vals.m_intervals.Add(Interval{0, 0}, 4);
        }
        REdg<T>::AllocIsoRoundsMode(run.edges, vals, 0, EdgeRoundRun<T>::Tol());
        EXPECT_FALSE(e->HasIsoRounds());
        EXPECT_EQ(run.op.corners.Length(), 0);
        EXPECT_EQ(run.op.values.Length(), 0);
        // Every later step passes the edge over; the faces are rebuilt uncut.
        run.Cut(kit.model);
        run.Rails();
        RoundOpt opt;
        opt.m_mode = RoundOpt::c_mode_fillet;
        run.Rounds(kit.model, opt);
        EXPECT_FALSE(e->HasRailsRight());
        EXPECT_FALSE(e->HasRailsLeft());
        EXPECT_EQ(e->RailSeg.Length(), 0);
        EXPECT_EQ(e->RoundSeg.Length(), 0);
        EXPECT_FALSE(e->HasPatch());
        for (int i = 0; i < run.out.Length(); ++i)
            EXPECT_EQ(dynamic_cast<GridSurface<T>*>(run.out[i]), nullptr);
    }
    // A run that does not lie within the values (damaged) is refused as well.
    SolidKit<T> kit;
    kit.Cube(T(10));
    EdgeRoundRun<T> run;
    run.Setup(kit.model, {EdgTopo{2, 0, 0}});
    DArIntrDAr<T> vals;
    vals.m_values.Add(T(2), 4);
    vals.m_intervals.Add(Interval{5, 2}, 4);
    REdg<T>::AllocIsoRoundsMode(run.edges, vals, 0, EdgeRoundRun<T>::Tol());
    EXPECT_FALSE(run.Edge(0)->HasIsoRounds());
}

// ---- Rails, round segments and the patch -----------------------------------------------------

TYPED_TEST(REdgTest, FilletRailsRoundsAndPatch) {
    using T = TypeParam;
    T const r = T(2);
    for (AngleCase const& c : Cases()) {
        SCOPED_TRACE(c.name);
        SolidKit<T> kit;
        EdgTopo sel;
        MakeCase(kit, c, sel);
        EdgeRoundRun<T> run;
        RoundOpt opt;
        opt.m_mode = RoundOpt::c_mode_fillet;
        opt.m_val = double(r);
        run.Setup(kit.model, {sel});
        run.IsoRounds({r}, opt.Mode());
        run.Cut(kit.model);
        REdg<T>* const e = run.Edge(0);
        EdgeFrame<T> const F(*e, kit.model);
        T const g = F.FilletDist(r);

        // Rails: one straight rail on each side, parallel to the edge at the cut distance,
        // running from the edge's start to its end, on an edge of a flat output surface.
        run.Rails();
        ASSERT_TRUE(e->HasRailsRight());
        ASSERT_TRUE(e->HasRailsLeft());
        ASSERT_EQ(e->RailIntrRight.count, 1);
        ASSERT_EQ(e->RailIntrLeft.count, 1);
        EdgRail<T> const& R = e->RailRight[0];
        EdgRail<T> const& L = e->RailLeft[0];
        for (EdgRail<T> const* rail : {&R, &L}) {
            EXPECT_TRUE(rail->IsFlat);
            EXPECT_EQ(rail->ElemType, e_ElemFlatSurface);
            ASSERT_GE(rail->SegI, 0);
            ASSERT_LT(rail->SegI, e->RailSeg.Length());
            ASSERT_GE(rail->Etp.m_elem, 0);
            ASSERT_LT(rail->Etp.m_elem, run.out.Length());
            // The rail is the output element's edge (read in the rail's direction).
            Element<T> const& el = *run.out[rail->Etp.m_elem];
            std::unique_ptr<BaseSegment<T>> own(el.CalcSEtpSeg(rail->Etp));
            ASSERT_NE(own, nullptr);
            REdgExpectNear(First(*own), First(*e->RailSeg[rail->SegI]), REdgTl<T>(),
                           "rail = element edge");
            REdgExpectNear(Last(*own), Last(*e->RailSeg[rail->SegI]), REdgTl<T>(),
                           "rail = element edge");
        }
        BaseSegment<T> const& sR = *e->RailSeg[R.SegI];
        BaseSegment<T> const& sL = *e->RailSeg[L.SegI];
        EXPECT_NEAR(LineDist(First(sR), F.A, F.t), g, REdgTl<T>() * 10);
        EXPECT_NEAR(LineDist(Last(sR), F.A, F.t), g, REdgTl<T>() * 10);
        EXPECT_NEAR(LineDist(First(sL), F.A, F.t), g, REdgTl<T>() * 10);
        EXPECT_NEAR((First(sR) - F.A).Dot(F.t), T(0), REdgTl<T>() * 10);
        EXPECT_NEAR((Last(sR) - F.A).Dot(F.t), (F.B - F.A).Length(), REdgTl<T>() * 10);
        EXPECT_NEAR((First(sL) - F.A).Dot(F.t), T(0), REdgTl<T>() * 10);
        EXPECT_NEAR((Last(sL) - F.A).Dot(F.t), (F.B - F.A).Length(), REdgTl<T>() * 10);
        EXPECT_NEAR((First(sR) - F.A).Dot(F.dR), g, REdgTl<T>() * 10);
        EXPECT_NEAR((First(sL) - F.A).Dot(F.dL), g, REdgTl<T>() * 10);

        // Projections (a single rail a side: start data in index 0, end data in index 1).
        EXPECT_EQ(R.Flags, 3);
        EXPECT_EQ(L.Flags, 3);
        REdgExpectNear(R.EndP[0], First(sR), REdgTl<T>(), "R start");
        REdgExpectNear(R.EndP[1], Last(sR), REdgTl<T>(), "R end");
        REdgExpectNear(R.EdgFoot[0], F.A, REdgTl<T>() * 10, "R foot at start");
        REdgExpectNear(L.EdgFoot[1], F.B, REdgTl<T>() * 10, "L foot at end");
        REdgExpectNear(R.RailFoot[0], First(sR), REdgTl<T>() * 10, "rail foot across");
        EXPECT_NEAR(R.RailFootT[0], T(0), REdgTl<T>());
        for (EdgRail<T> const* rail : {&R, &L}) {
            EXPECT_EQ(rail->EndClass[0], 3);
            EXPECT_EQ(rail->EndClass[1], 3);
            EXPECT_EQ(rail->CornMode[0], -1);
            EXPECT_EQ(rail->CornMode[1], -1);
        }

        // Round segments: one per rail point, arcs of radius r about the round's axis,
        // from the right rail to the left one, leaving both faces tangentially.
        run.Rounds(kit.model, opt);
        ASSERT_EQ(e->RoundIntr.Length(), 1);
        ASSERT_EQ(e->RoundIntr[0].count, 2);
        Vec3<T> const axis = F.Axis(r);
        for (int j = 0; j < 2; ++j) {
            BaseSegment<T> const& s = *e->RoundSeg[e->RoundIntr[0].start + j];
            REdgExpectNear(First(s), j == 0 ? First(sR) : Last(sR), REdgTl<T>() * 10,
                           "round start");
            REdgExpectNear(Last(s), j == 0 ? First(sL) : Last(sL), REdgTl<T>() * 10, "round end");
            for (int q = 0; q <= 8; ++q) {
                T const t = s.StartT() + (s.EndT() - s.StartT()) * T(q) / T(8);
                Vec3<T> p;
                s.CalcPnt(p, t);
                EXPECT_NEAR(LineDist(p, axis, F.t), r, REdgTl<T>() * 10) << "q " << q;
                EXPECT_NEAR((p - F.A).Dot(F.t), j == 0 ? T(0) : (F.B - F.A).Length(),
                            REdgTl<T>() * 10);
            }
            Vec3<T> t0;
            Vec3<T> t1;
            s.CalcTan(t0, s.StartT());
            s.CalcTan(t1, s.EndT());
            EXPECT_NEAR(std::abs(t0.Unit().Dot(F.dR)), T(1), REdgTl<T>())
                << "tangent to the right face";
            EXPECT_NEAR(std::abs(t1.Unit().Dot(F.dL)), T(1), REdgTl<T>())
                << "tangent to the left face";
        }

        // The patch: one grid surface between the two rails; edge 3 towards the edge's start
        // on the first round segment, edge 1 towards its end on the last one.
        ASSERT_TRUE(e->HasPatch());
        ASSERT_EQ(e->PatchIntr.count, 1);
        auto const* P = dynamic_cast<GridSurface<T> const*>(run.out[e->PatchIntr.start]);
        ASSERT_NE(P, nullptr);
        REdgExpectNear(P->CornPC(e_AcwCorn4(0))->CalcCp(), First(sR), REdgTl<T>() * 10, "corner 0");
        REdgExpectNear(P->CornPC(e_AcwCorn4(1))->CalcCp(), Last(sR), REdgTl<T>() * 10, "corner 1");
        REdgExpectNear(P->CornPC(e_AcwCorn4(2))->CalcCp(), Last(sL), REdgTl<T>() * 10, "corner 2");
        REdgExpectNear(P->CornPC(e_AcwCorn4(3))->CalcCp(), First(sL), REdgTl<T>() * 10, "corner 3");
        // The patch's boundary points are stored points.
        for (int k = 0; k < 4; ++k) EXPECT_GE(P->CornPC(e_AcwCorn4(k))->m_pnt, 0);
        // Across the middle of the edge the patch is the fillet too.
        for (int q = 0; q <= 4; ++q) {
            T const u = P->m_knot_u.StartT() + (P->m_knot_u.EndT() - P->m_knot_u.StartT()) / T(2);
            T const v =
                P->m_knot_v.StartT() + (P->m_knot_v.EndT() - P->m_knot_v.StartT()) * T(q) / T(4);
            Vec3<T> p;
            P->CalcPnt(p, u, v);
            EXPECT_NEAR(LineDist(p, axis, F.t), r, T(0.02) * r) << "v " << q;
        }

        // The patch sides at the vertex ends.
        std::unique_ptr<ElemEdgRef<T, Element<T>>> at0(e->CalcAcwRoundSeg(run.out, e_Fwd));
        std::unique_ptr<ElemEdgRef<T, Element<T>>> at1(e->CalcAcwRoundSeg(run.out, e_Rev));
        ASSERT_NE(at0, nullptr);
        ASSERT_NE(at1, nullptr);
        EXPECT_EQ(at0->Etp.m_elem, e->PatchIntr.start);
        EXPECT_EQ(at0->Etp.m_edg, 3);
        EXPECT_EQ(at1->Etp.m_edg, 1);
        ASSERT_NE(at0->Seg, nullptr);
        ASSERT_NE(at1->Seg, nullptr);
        EXPECT_NEAR((at0->StartPnt() - F.A).Dot(F.t), T(0), REdgTl<T>() * 10);
        EXPECT_NEAR((at1->StartPnt() - F.A).Dot(F.t), (F.B - F.A).Length(), REdgTl<T>() * 10);

        // Drawing: the round segments, dotted.
        RecordingViewport<T> view;
        e->Draw(view, nullptr);
        EXPECT_FALSE(view.m_calls.empty());
        // An unrounded edge has nothing to draw and no patch side.
        RecordingViewport<T> none;
        run.Edge(1)->Draw(none, nullptr);
        EXPECT_TRUE(none.m_calls.empty());
        EXPECT_EQ(run.Edge(1)->CalcAcwRoundSeg(run.out, e_Fwd), nullptr);
    }
}

TYPED_TEST(REdgTest, FlatRailsOnlyWhereAnOffsetCurveLies) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube(T(10));
    EdgeRoundRun<T> run;
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    opt.m_val = 2.0;
    run.All(kit.model, {EdgTopo{2, 0, 0}}, {T(2)}, opt);
    REdg<T>* const e = run.Edge(0);
    auto* const front = dynamic_cast<FOSur<T>*>(run.srcs[2]);
    ASSERT_NE(front, nullptr);
    Container<BaseSegment<T>> segs;
    DynamicArray<EdgRail<T>> rails;
    // The rounded edge: one rail.
    SurfEtp own = e->m_right.m_elem == 2 ? e->m_right : e->m_left;
    EXPECT_TRUE(front->CalcRailSeg(segs, rails, run.out, own));
    EXPECT_EQ(rails.Length(), 1);
    EXPECT_EQ(segs.Length(), 1);
    // An edge that was not moved has no offset curve on the output: no rail, and no success.
    SurfEtp other = own;
    other.m_edg = 2;
    EXPECT_FALSE(front->CalcRailSeg(segs, rails, run.out, other));
    EXPECT_EQ(rails.Length(), 1);
    EXPECT_EQ(segs.Length(), 1);
    // Edge references that name no edge of the surface fail cleanly.
    SurfEtp bad = own;
    bad.m_ih = 3;
    EXPECT_FALSE(front->CalcRailSeg(segs, rails, run.out, bad));
    bad = own;
    bad.m_edg = 9;
    EXPECT_FALSE(front->CalcRailSeg(segs, rails, run.out, bad));
    // Without output surfaces there is nothing to read.
    Container<Element<T>> empty;
    EXPECT_FALSE(front->CalcRailSeg(segs, rails, empty, own));
    EXPECT_EQ(rails.Length(), 1);
}

TYPED_TEST(REdgTest, ChamferRoundSegmentsAreStraight) {
    using T = TypeParam;
    T const w = T(3);
    SolidKit<T> kit;
    EdgTopo sel;
    MakeCase(kit, Cases()[2], sel); // 120 degrees
    EdgeRoundRun<T> run;
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_chamfer;
    opt.m_val = double(w);
    run.All(kit.model, {sel}, {w}, opt);
    REdg<T>* const e = run.Edge(0);
    ASSERT_EQ(e->RoundIntr.Length(), 1);
    ASSERT_EQ(e->RoundIntr[0].count, 2);
    for (int j = 0; j < 2; ++j) {
        BaseSegment<T> const& s = *e->RoundSeg[e->RoundIntr[0].start + j];
        EXPECT_NEAR((Last(s) - First(s)).Length(), w, REdgTl<T>() * 10);
        Vec3<T> m;
        s.CalcPnt(m, s.MidT());
        EXPECT_NEAR(((First(s) + Last(s)) * T(0.5) - m).Length(), T(0), REdgTl<T>() * 10);
    }
    EXPECT_TRUE(e->HasPatch());
}

TYPED_TEST(REdgTest, TwoRoundEdgesMeetingOnAFlatFaceKeepTheirRails) {
    using T = TypeParam;
    SolidKit<T> kit;
    kit.Cube(T(10));
    // Bottom edges 0 -> 1 (front face 2, edge 0) and 1 -> 2 (right face 5, edge 0) meet at
    // point 1 on the bottom face, where their offset curves share a point.
    EdgeRoundRun<T> run;
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    opt.m_val = 2.0;
    run.All(kit.model, {EdgTopo{2, 0, 0}, EdgTopo{5, 0, 0}}, {T(2), T(2)}, opt);
    for (int b = 0; b < 2; ++b) {
        REdg<T>* const e = run.Edge(b);
        SCOPED_TRACE(b);
        EXPECT_EQ(e->RailIntrRight.count, 1);
        EXPECT_EQ(e->RailIntrLeft.count, 1);
        EXPECT_TRUE(e->HasPatch());
    }
    // The two rails on the bottom face share their corner point.
    int shared = 0;
    for (int b = 0; b < 2; ++b)
        for (DynamicArray<EdgRail<T>> const* side :
             {&run.Edge(b)->RailRight, &run.Edge(b)->RailLeft})
            for (int k = 0; k < side->Length(); ++k) {
                BaseSegment<T> const& s = *run.Edge(b)->RailSeg[(*side)[k].SegI];
                for (int q : {0, s.Count() - 1}) {
                    Vec3<T> const p = Cp(s, q);
                    if (std::abs(p.x - 8) < 1e-3 && std::abs(p.y - 2) < 1e-3 &&
                        std::abs(p.z) < 1e-3)
                        ++shared;
                }
            }
    EXPECT_EQ(shared, 2);
}

// ---- Flat floor against a grid wall ------------------------------------------------------------

// Appends a bilinear NURBS surface over four stored points (ids[u][v]) with its iso lists.
template <class T>
void AddBilinear(SolidKit<T>& kit, int p00, int p10, int p01, int p11) {
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 2,
                 2);
    ids.m_rows[0][0] = p00;
    ids.m_rows[1][0] = p10;
    ids.m_rows[0][1] = p01;
    ids.m_rows[1][1] = p11;
    NurbsSurface<T>* s = NewNurbsSurface(kit.model.m_points, nullptr);
    ASSERT_NE(s, nullptr);
    s->AllocGrid(ids, nullptr);
    // As after an import: the iso lists that the grid offset record reads.
    s->AllocIso(1);
    int const at = kit.model.m_elems.Length();
    s->m_elem_i = at;
    kit.model.m_elems.m_items =
        MoveItemToCont(kit.model.m_elems.m_items, kit.model.m_elems.m_count,
                       kit.model.m_elems.m_capacity, static_cast<Element<T>*>(s), 8);
}

// A floor (z 0, y in [0, 1]) and a wall (y 0, z in [0, 1]) sharing the edge (0,0,0) - (1,0,0);
// the solid lies at y > 0, z > 0. The wall is a bilinear NURBS surface (U along x, V along z;
// element 1); the floor a flat quad (element 0, whose edge 3 runs 1 -> 0) or, with gridFloor,
// a bilinear NURBS surface (U along y, V along x; element 1, the wall then element 0).
template <class T>
void FloorAndWall(SolidKit<T>& kit, bool gridFloor) {
    kit.AddPoints({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}});
    if (gridFloor) {
        AddBilinear(kit, 0, 1, 4, 5);
        AddBilinear(kit, 0, 3, 1, 2);
    } else {
        kit.AddFace({0, 3, 2, 1});
        AddBilinear(kit, 0, 1, 4, 5);
    }
    kit.Done();
}

// The round between floor and wall: every round segment an arc of radius r about the axis
// y = z = r, leaving the floor and the wall tangentially.
template <class T>
void ExpectFloorWallArcs(REdg<T> const& e, T r) {
    int seen = 0;
    for (int k = 0; k < e.RoundIntr.Length(); ++k) {
        Interval const ri = e.RoundIntr[k];
        for (int i = 0; i < ri.count; ++i) {
            BaseSegment<T> const& s = *e.RoundSeg[ri.start + i];
            ++seen;
            for (int q = 0; q <= 4; ++q) {
                Vec3<T> p;
                s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * T(q) / T(4));
                T const dy = p.y - r;
                T const dz = p.z - r;
                EXPECT_NEAR(std::sqrt(dy * dy + dz * dz), r, REdgTl<T>() * 10) << "q " << q;
            }
            Vec3<T> t0;
            Vec3<T> t1;
            s.CalcTan(t0, s.StartT());
            s.CalcTan(t1, s.EndT());
            // Tangent to the faces: along y on the floor (z 0), along z on the wall (y 0).
            for (Vec3<T> const* t : {&t0, &t1}) EXPECT_NEAR(t->x, T(0), REdgTl<T>() * 10);
            Vec3<T> const a = First(s);
            Vec3<T> const b = Last(s);
            for (auto const& [p, t] : {std::pair{a, t0}, std::pair{b, t1}}) {
                if (std::abs(p.z) < T(1e-3)) {
                    EXPECT_NEAR(std::abs(t.Unit().y), T(1), REdgTl<T>() * 10);
                }
                if (std::abs(p.y) < T(1e-3)) {
                    EXPECT_NEAR(std::abs(t.Unit().z), T(1), REdgTl<T>() * 10);
                }
            }
        }
    }
    EXPECT_GT(seen, 0);
}

TYPED_TEST(REdgTest, FlatAgainstGridSurface) {
    using T = TypeParam;
    SolidKit<T> kit;
    FloorAndWall(kit, false);
    if (::testing::Test::HasFatalFailure()) return;
    EdgeRoundRun<T> run;
    T const r = T(0.25);
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    opt.m_val = double(r);
    // The floor's loop 0, 3, 2, 1 runs 0->3, 3->2, 2->1, 1->0: the shared edge is its edge 3.
    run.Setup(kit.model, {EdgTopo{0, 0, 3}});
    REdg<T>* const e = run.Edge(0);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->EdgeSeg.m_obj, nullptr);
    ASSERT_TRUE(e->LeftOSur() != nullptr && e->RightOSur() != nullptr);
    EXPECT_NE(e->LeftOSur()->IsFlatSur(), e->RightOSur()->IsFlatSur());
    ASSERT_GE(e->IsoIntrRight.count, 2);
    ASSERT_EQ(e->IsoIntrLeft.count, e->IsoIntrRight.count);
    // The iso segments cross the edge at right angles into the floor and into the wall.
    for (int j = 0; j < e->IsoIntrRight.count; ++j) {
        BaseSegment<T> const& a = *e->IsoSeg[e->IsoIntrRight.start + j];
        BaseSegment<T> const& b = *e->IsoSeg[e->IsoIntrLeft.start + j];
        REdgExpectNear(Last(a), First(b), REdgTl<T>(), "iso pair meets on the edge");
        EXPECT_NEAR(Last(a).y, T(0), REdgTl<T>());
        EXPECT_NEAR(Last(a).z, T(0), REdgTl<T>());
        Vec3<T> const u = (First(a) - Last(a)).Unit();
        Vec3<T> const v = (Last(b) - First(b)).Unit();
        EXPECT_NEAR(u.Dot(v), T(0), REdgTl<T>());
        EXPECT_NEAR(u.x, T(0), REdgTl<T>());
        EXPECT_NEAR(v.x, T(0), REdgTl<T>());
    }
    run.IsoRounds({r}, opt.Mode());
    ASSERT_TRUE(e->HasIsoRounds());
    for (int j = 0; j < e->RCornIntr.count; ++j) {
        EXPECT_NEAR(run.op.values[e->OffsetIntrPos.start + j], r, REdgTl<T>() * 10);
        EXPECT_NEAR(run.op.values[e->OffsetIntrNeg.start + j], -r, REdgTl<T>() * 10);
    }
    run.Cut(kit.model);
    run.Rails();
    ASSERT_TRUE(e->HasRailsRight());
    ASSERT_TRUE(e->HasRailsLeft());
    // Every rail lies at the cut distance r from the edge in its face, and the rails of a side
    // run one after the other from the edge's start (x 1) to its end (x 0).
    for (DynamicArray<EdgRail<T>> const* side : {&e->RailRight, &e->RailLeft}) {
        T x = T(1);
        for (int k = 0; k < side->Length(); ++k) {
            BaseSegment<T> const& s = *e->RailSeg[(*side)[k].SegI];
            for (Vec3<T> const& p : {First(s), Last(s)})
                EXPECT_NEAR(std::sqrt(p.y * p.y + p.z * p.z), r, REdgTl<T>() * 10);
            EXPECT_NEAR(First(s).x, x, REdgTl<T>() * 10) << "rail " << k;
            x = Last(s).x;
            EXPECT_LT(x, First(s).x);
        }
        EXPECT_NEAR(x, T(0), REdgTl<T>() * 10);
    }
    run.Rounds(kit.model, opt);
    Interval right;
    Interval left;
    ASSERT_TRUE(e->CalcPatchRailsIntr(right, left))
        << "rail counts differ: " << e->RailIntrRight.count << " / " << e->RailIntrLeft.count;
    ExpectFloorWallArcs(*e, r);
    EXPECT_TRUE(e->HasPatch());
    // The flat side's element edge along its rail is the rail itself.
    for (DynamicArray<EdgRail<T>> const* side : {&e->RailRight, &e->RailLeft})
        for (int k = 0; k < side->Length(); ++k) {
            EdgRail<T> const& rail = (*side)[k];
            if (!rail.IsFlat) continue;
            std::unique_ptr<BaseSegment<T>> own(run.out[rail.Etp.m_elem]->CalcSEtpSeg(rail.Etp));
            ASSERT_NE(own, nullptr);
            REdgExpectNear(First(*own), First(*e->RailSeg[rail.SegI]), REdgTl<T>(),
                           "flat edge = rail");
            REdgExpectNear(Last(*own), Last(*e->RailSeg[rail.SegI]), REdgTl<T>(),
                           "flat edge = rail");
        }
}

TYPED_TEST(REdgTest, GridAgainstGridSurface) {
    using T = TypeParam;
    T const r = T(0.25);
    for (int mode : {RoundOpt::c_mode_fillet, RoundOpt::c_mode_blend}) {
        SCOPED_TRACE(mode);
        SolidKit<T> k2;
        FloorAndWall(k2, true);
        if (::testing::Test::HasFatalFailure()) return;
        EdgeRoundRun<T> run2;
        RoundOpt opt;
        opt.m_mode = mode;
        opt.m_val = double(r);
        // The wall's edge 0 runs (0,0,0) -> (1,0,0).
        run2.Setup(k2.model, {EdgTopo{0, 0, 0}});
        REdg<T>* const e = run2.Edge(0);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(e->LeftOSur() != nullptr && e->RightOSur() != nullptr);
        EXPECT_TRUE(e->LeftOSur()->IsGridSur());
        EXPECT_TRUE(e->RightOSur()->IsGridSur());
        ASSERT_GE(e->IsoIntrRight.count, 2);
        ASSERT_EQ(e->IsoIntrLeft.count, e->IsoIntrRight.count);
        for (int j = 0; j < e->IsoIntrRight.count; ++j)
            REdgExpectNear(Last(*e->IsoSeg[e->IsoIntrRight.start + j]),
                           First(*e->IsoSeg[e->IsoIntrLeft.start + j]), REdgTl<T>(),
                           "iso pair on the edge");
        run2.IsoRounds({r}, opt.Mode());
        ASSERT_TRUE(e->HasIsoRounds());
        run2.Cut(k2.model);
        run2.Rails();
        ASSERT_TRUE(e->HasRailsRight());
        ASSERT_TRUE(e->HasRailsLeft());
        for (EdgRail<T> const* rail : {&e->RailRight[0], &e->RailLeft[0]}) {
            EXPECT_FALSE(rail->IsFlat);
            // A straight edge between grid surfaces still gets its projections.
            EXPECT_EQ(rail->Flags, 3);
        }
        run2.Rounds(k2.model, opt);
        Interval right;
        Interval left;
        ASSERT_TRUE(e->CalcPatchRailsIntr(right, left));
        if (mode == RoundOpt::c_mode_fillet) ExpectFloorWallArcs(*e, r);
        // A blend runs between the same rail points, inside the corner of the two faces.
        for (int k = 0; k < e->RoundIntr.Length(); ++k)
            for (int i = 0; i < e->RoundIntr[k].count; ++i) {
                BaseSegment<T> const& s = *e->RoundSeg[e->RoundIntr[k].start + i];
                Vec3<T> m;
                s.CalcPnt(m, s.MidT());
                EXPECT_GT(m.y, T(0));
                EXPECT_GT(m.z, T(0));
                EXPECT_LT(m.y, r + REdgTl<T>());
                EXPECT_LT(m.z, r + REdgTl<T>());
            }
        EXPECT_TRUE(e->HasPatch());
    }
}

// ---- Record operations on their own -------------------------------------------------------------

template <class T>
EdgRail<T> RailAt(int seg) {
    EdgRail<T> r;
    r.SegI = seg;
    return r;
}

TYPED_TEST(REdgTest, FindAcwEdgRailAtVertexEnds) {
    using T = TypeParam;
    DynamicArray<T> vals;
    Container<RCorn<T>> corners;
    REdg<T> e(vals, corners);
    EXPECT_EQ(e.FindAcwEdgRailMP(e_Fwd, e_CwAcw(1)), nullptr);
    for (int k = 0; k < 3; ++k) e.RailRight.Add(RailAt<T>(k), 4);
    for (int k = 0; k < 2; ++k) e.RailLeft.Add(RailAt<T>(10 + k), 4);
    e.RailIntrRight = Interval{0, 3};
    e.RailIntrLeft = Interval{0, 2};
    struct Case {
        e_FwdRev dir;
        int side;
        int seg;
    };
    for (Case const c :
         {Case{e_Fwd, 1, 10}, Case{e_Rev, 1, 2}, Case{e_Fwd, 0, 0}, Case{e_Rev, 0, 11}}) {
        EdgRail<T>* r = e.FindAcwEdgRailMP(c.dir, e_CwAcw(c.side));
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->SegI, c.seg) << c.dir << " " << c.side;
    }
    // A run not in use, or one that does not lie in its array, gives none.
    e.RailIntrLeft = Interval{-1, 0};
    EXPECT_EQ(e.FindAcwEdgRailMP(e_Fwd, e_CwAcw(1)), nullptr);
    e.RailIntrRight = Interval{2, 5};
    EXPECT_EQ(e.FindAcwEdgRailMP(e_Rev, e_CwAcw(1)), nullptr);
}

TYPED_TEST(REdgTest, PatchRailsNeedEqualCounts) {
    using T = TypeParam;
    DynamicArray<T> vals;
    Container<RCorn<T>> corners;
    REdg<T> e(vals, corners);
    Interval r;
    Interval l;
    EXPECT_FALSE(e.CalcPatchRailsIntr(r, l));
    for (int k = 0; k < 2; ++k) e.RailRight.Add(RailAt<T>(k), 4);
    for (int k = 0; k < 2; ++k) e.RailLeft.Add(RailAt<T>(k + 2), 4);
    e.RailIntrRight = Interval{0, 2};
    e.RailIntrLeft = Interval{0, 1};
    EXPECT_FALSE(e.CalcPatchRailsIntr(r, l));
    e.RailIntrLeft = Interval{1, 1};
    e.RailIntrRight = Interval{1, 1};
    ASSERT_TRUE(e.CalcPatchRailsIntr(r, l));
    EXPECT_EQ(r, (Interval{1, 1}));
    EXPECT_EQ(l, (Interval{1, 1}));
    // Without patch rails the round segments and the patches are left out.
    Container<Element<T>> out;
    RoundOpt opt;
    e.RailIntrLeft = Interval{0, 2};
    e.RailIntrRight = Interval{0, 1};
    e.AllocEdgRoundsRefFSurEdg(out, opt);
    EXPECT_EQ(e.RoundIntr.Length(), 0);
    Points<T> pts;
    NewPntCnt cnt(0);
    e.AllocEdgPatch(cnt, out, pts, 1);
    EXPECT_FALSE(e.HasPatch());
    EXPECT_EQ(out.Length(), 0);
}

TYPED_TEST(REdgTest, RailsProjectionsOnAStraightEdge) {
    using T = TypeParam;
    DynamicArray<T> vals;
    Container<RCorn<T>> corners;
    REdg<T> e(vals, corners);
    // Edge along x from 0 to 10; the right rail in the plane y = 2 reaches from x 1 to 10, the
    // left one in the plane z = 2 from x 0 to 9.
    e.EdgeSeg.m_obj = new LineSegment<T>(Vec3<T>(0, 0, 0), Vec3<T>(10, 0, 0));
    e.RailSeg.m_items = MoveItemToCont(
        e.RailSeg.m_items, e.RailSeg.m_count, e.RailSeg.m_capacity,
        static_cast<BaseSegment<T>*>(new LineSegment<T>(Vec3<T>(1, 2, 0), Vec3<T>(10, 2, 0))), 2);
    e.RailSeg.m_items = MoveItemToCont(
        e.RailSeg.m_items, e.RailSeg.m_count, e.RailSeg.m_capacity,
        static_cast<BaseSegment<T>*>(new LineSegment<T>(Vec3<T>(0, 0, 2), Vec3<T>(9, 0, 2))), 2);
    e.RailRight.Add(RailAt<T>(0), 2);
    e.RailLeft.Add(RailAt<T>(1), 2);
    e.RailIntrRight = Interval{0, 1};
    e.RailIntrLeft = Interval{0, 1};
    e.AllocRailsProjections(T(1e-4));
    EdgRail<T> const& R = e.RailRight[0];
    EdgRail<T> const& L = e.RailLeft[0];
    EXPECT_EQ(R.Flags, 3);
    EXPECT_EQ(L.Flags, 3);
    T const tl = REdgTl<T>();
    REdgExpectNear(R.EndP[0], Vec3<T>(1, 2, 0), tl, "R start");
    REdgExpectNear(R.EndP[1], Vec3<T>(10, 2, 0), tl, "R end");
    REdgExpectNear(L.EndP[0], Vec3<T>(0, 0, 2), tl, "L start");
    REdgExpectNear(L.EndP[1], Vec3<T>(9, 0, 2), tl, "L end");
    REdgExpectNear(R.EdgFoot[0], Vec3<T>(1, 0, 0), tl, "R foot start");
    REdgExpectNear(L.EdgFoot[0], Vec3<T>(0, 0, 0), tl, "L foot start");
    REdgExpectNear(R.EdgFoot[1], Vec3<T>(10, 0, 0), tl, "R foot end");
    REdgExpectNear(L.EdgFoot[1], Vec3<T>(9, 0, 0), tl, "L foot end");
    // At the start the left rail reaches nearer to the vertex, at the end the right one.
    EXPECT_EQ(R.EndClass[0], 1);
    EXPECT_EQ(L.EndClass[0], 0);
    EXPECT_EQ(R.EndClass[1], 0);
    EXPECT_EQ(L.EndClass[1], 1);
    // Across: the right rail's start line at x 0 (behind its start), the left one's end line
    // at x 10; the parameters are those of the rails' tangent lines (point and derivative).
    REdgExpectNear(R.RailFoot[0], Vec3<T>(0, 2, 0), tl, "R rail foot");
    BRay<T> vel;
    e.RailSeg[0]->CalcVel(vel, e.RailSeg[0]->StartT());
    REdgExpectNear(vel.origin + vel.direction * R.RailFootT[0], R.RailFoot[0], tl, "R rail foot t");
    EXPECT_LT(R.RailFootT[0], T(0));
    e.RailSeg[1]->CalcVel(vel, e.RailSeg[1]->EndT());
    REdgExpectNear(vel.origin - vel.direction * L.RailFootT[1], L.RailFoot[1], tl, "L rail foot t");
    REdgExpectNear(L.RailFoot[0], Vec3<T>(1, 0, 2), tl, "L rail foot");
    REdgExpectNear(L.RailFoot[1], Vec3<T>(10, 0, 2), tl, "L rail foot end");
    REdgExpectNear(R.RailFoot[1], Vec3<T>(9, 2, 0), tl, "R rail foot end");

    // The corner legs at both ends.
    BaseSegment<T> const& E = *e.EdgeSeg.m_obj;
    Vec3<T> p0, corner, p1;
    EdgRail<T>::CalcCorn(p0, corner, p1, R, L, E, e_Fwd);
    REdgExpectNear(p0, R.EndP[0], tl, "p0 end point");
    REdgExpectNear(p1, L.EndP[0], tl, "p1 end point");
    REdgExpectNear(corner, L.EdgFoot[0], tl, "the nearer foot");
    EdgRail<T> R2 = R;
    R2.CornMode[0] = 1; // the right rail is taken to its rail foot
    EdgRail<T>::CalcCorn(p0, corner, p1, R2, L, E, e_Fwd);
    REdgExpectNear(p0, R.RailFoot[0], tl, "p0 rail foot");
    EdgRail<T> L2 = L;
    L2.CornMode[0] = 1;
    EdgRail<T>::CalcCorn(p0, corner, p1, R, L2, E, e_Fwd);
    REdgExpectNear(corner, R.EdgFoot[0], tl, "the nearer rail was shortened");
    EdgRail<T>::CalcCorn(p0, corner, p1, R, L, E, e_Rev);
    REdgExpectNear(corner, R.EdgFoot[1], tl, "at the end the right rail is nearer");
    R2 = R;
    R2.CornMode[1] = 0;
    EdgRail<T>::CalcCorn(p0, corner, p1, R2, L, E, e_Rev);
    REdgExpectNear(corner, Vec3<T>(10, 0, 0), tl, "mode 0: the edge's end point");
    R2 = R;
    R2.EndClass[0] = 3;
    EdgRail<T>::CalcCorn(p0, corner, p1, R2, L, E, e_Fwd);
    REdgExpectNear(corner, Vec3<T>(T(0.5), 0, 0), tl, "level: the midpoint of both feet");

    // Without rails on both sides nothing is projected.
    REdg<T> f(vals, corners);
    f.RailRight.Add(RailAt<T>(0), 2);
    f.RailIntrRight = Interval{0, 1};
    f.AllocRailsProjections(T(1e-4));
    EXPECT_EQ(f.RailRight[0].Flags, 0);
}

// A cubic curve from a through the corner c to b (detached points).
template <class T>
BaseSegment<T>* Bow(Vec3<T> const& a, Vec3<T> const& c, Vec3<T> const& b) {
    BaseSegment<T>* s = BaseSegment<T>::CreateEmptySeg(e_SegBSpline);
    s->AllocArcBezier(a, c, b);
    s->AllocLength(OEdge<T>::Tol());
    return s;
}

TYPED_TEST(REdgTest, RailsProjectionsOnACurvedEdge) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 1);
    Surface<T> const& quad = dynamic_cast<Surface<T> const&>(*kit.model.m_elems[0]);
    T const tl = std::is_same_v<T, float> ? T(2e-3) : T(1e-5);
    for (int flatSides = 0; flatSides < 3; ++flatSides) {
        SCOPED_TRACE(flatSides);
        DynamicArray<T> vals;
        Container<RCorn<T>> corners;
        Container<ShaEdg<T>> edges;
        REdg<T> e(vals, corners);
        FOSur<T> flat(quad, edges);
        // 0: no flat side; 1: the right side flat; 2: both sides flat.
        if (flatSides >= 1) e.m_right_src = &flat;
        if (flatSides >= 2) e.m_left_src = &flat;
        Vec3<T> const a(0, 0, 0), c(5, 5, 0), b(10, 0, 0);
        Vec3<T> const up(0, 0, 2);
        e.EdgeSeg.m_obj = Bow(a, c, b);
        // The right rail lies 2 above the edge, the left one 2 below it.
        for (T z : {T(2), T(-2)}) {
            Vec3<T> const d(0, 0, z);
            e.RailSeg.m_items = MoveItemToCont(e.RailSeg.m_items, e.RailSeg.m_count,
                                               e.RailSeg.m_capacity, Bow(a + d, c + d, b + d), 2);
        }
        e.RailRight.Add(RailAt<T>(0), 2);
        e.RailLeft.Add(RailAt<T>(1), 2);
        e.RailIntrRight = Interval{0, 1};
        e.RailIntrLeft = Interval{0, 1};
        e.AllocRailsProjections(T(1e-4));
        EdgRail<T> const& R = e.RailRight[0];
        EdgRail<T> const& L = e.RailLeft[0];
        REdgExpectNear(R.EndP[0], a + up, tl, "R start");
        REdgExpectNear(R.EndP[1], b + up, tl, "R end");
        REdgExpectNear(L.EndP[0], a - up, tl, "L start");
        if (flatSides == 0) {
            // Two grid sides: only the end points.
            EXPECT_FALSE(EdgRail<T>::IsSet(R.EdgFoot[0]));
            EXPECT_FALSE(EdgRail<T>::IsSet(R.RailFoot[0]));
            EXPECT_EQ(R.EndClass[0], -1);
            EXPECT_EQ(L.EndClass[1], -1);
            continue;
        }
        REdgExpectNear(R.EdgFoot[0], a, tl, "R foot at start");
        REdgExpectNear(R.EdgFoot[1], b, tl, "R foot at end");
        REdgExpectNear(R.RailFoot[0], a + up, tl, "R rail foot across");
        EXPECT_TRUE(EdgRail<T>::IsSet(R.RailFootT[1]));
        EXPECT_EQ(EdgRail<T>::IsSet(L.EdgFoot[0]), flatSides == 2);
        EXPECT_EQ(EdgRail<T>::IsSet(L.RailFoot[1]), flatSides == 2);
        // The classes are taken on both sides: both rails reach equally far.
        for (EdgRail<T> const* r : {&R, &L}) {
            EXPECT_EQ(r->EndClass[0], 3);
            EXPECT_EQ(r->EndClass[1], 3);
        }
    }
}

// Rail pairs along the x axis (pair k from x k to x k + 1): right rails at y 2, left rails at
// z 2, and for every pair whose round run is asked for, the two fillets of radius 2 at its
// ends (about the axis y = z = 2).
template <class T>
void RailPairs(REdg<T>& e, int pairs, std::vector<bool> const& withRounds) {
    auto push = [](Container<BaseSegment<T>>& c, BaseSegment<T>* s) {
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, s, 4);
    };
    e.EdgeSeg.m_obj = new LineSegment<T>(Vec3<T>(0, 0, 0), Vec3<T>(T(pairs), 0, 0));
    RoundOpt opt;
    opt.m_mode = RoundOpt::c_mode_fillet;
    for (int k = 0; k < pairs; ++k) {
        T const x0 = T(k);
        T const x1 = T(k + 1);
        e.RailRight.Add(RailAt<T>(e.RailSeg.Length()), 4);
        push(e.RailSeg, new LineSegment<T>(Vec3<T>(x0, 2, 0), Vec3<T>(x1, 2, 0)));
        e.RailLeft.Add(RailAt<T>(e.RailSeg.Length()), 4);
        push(e.RailSeg, new LineSegment<T>(Vec3<T>(x0, 0, 2), Vec3<T>(x1, 0, 2)));
        Interval run{-1, 0};
        if (withRounds[k]) {
            run = Interval{e.RoundSeg.Length(), 2};
            for (T x : {x0, x1}) {
                BRay<T> const a(Vec3<T>(x, 2, 0), Vec3<T>(0, -1, 0));
                BRay<T> const b(Vec3<T>(x, 0, 2), Vec3<T>(0, 0, -1));
                push(e.RoundSeg, opt.CalcRoundSeg(a, b, e_SegNurbs));
            }
        }
        e.RoundIntr.Add(run, 4);
    }
    e.RailIntrRight = Interval{0, pairs};
    e.RailIntrLeft = Interval{0, pairs};
}

TYPED_TEST(REdgTest, EdgePatchesOfNeighbouringPairsAreWelded) {
    using T = TypeParam;
    for (int gap = 0; gap < 2; ++gap) {
        SCOPED_TRACE(gap);
        DynamicArray<T> vals;
        Container<RCorn<T>> corners;
        REdg<T> e(vals, corners);
        Points<T> pts;
        Container<Element<T>> out;
        // Without a gap two neighbouring pairs; with one, pairs 0 and 2 of three.
        if (gap == 0)
            RailPairs(e, 2, {true, true});
        else
            RailPairs(e, 3, {true, false, true});
        ASSERT_EQ(e.RoundSeg.Length(), 4);
        NewPntCnt cnt(100);
        e.AllocEdgPatch(cnt, out, pts, 4);
        ASSERT_TRUE(e.HasPatch());
        EXPECT_EQ(e.PatchIntr, (Interval{0, 2}));
        ASSERT_EQ(out.Length(), 2);
        auto* p0 = dynamic_cast<GridSurface<T>*>(out[0]);
        auto* p1 = dynamic_cast<GridSurface<T>*>(out[1]);
        ASSERT_NE(p0, nullptr);
        ASSERT_NE(p1, nullptr);
        // Every control point got a stored point.
        for (GridSurface<T>* p : {p0, p1})
            for (int k = 0; k < 4; ++k) EXPECT_GE(p->CornPC(e_AcwCorn4(k))->m_pnt, 100);
        // Edge 1 of the first patch (its last round segment) against edge 3 of the second.
        int const m = p0->EdgPntCount(EdgTopo{0, 0, 1});
        ASSERT_EQ(m, p1->EdgPntCount(EdgTopo{1, 0, 3}));
        for (int k = 0; k < m; ++k) {
            PntTopo a;
            PntTopo b;
            p0->CalcPT(a, -1, 0, 1, k);
            p1->CalcPT(b, -1, 0, 3, m - 1 - k);
            bool const same = p0->PC(a).IsSamePnt(p1->PC(b));
            EXPECT_EQ(same, gap == 0) << "point " << k;
            if (gap == 0)
                REdgExpectNear(p0->PC(a).CalcCp(), p1->PC(b).CalcCp(), REdgTl<T>(), "weld");
        }
        // The patch sides at the vertex ends: edge 3 of the first, edge 1 of the last.
        std::unique_ptr<ElemEdgRef<T, Element<T>>> s0(e.CalcAcwRoundSeg(out, e_Fwd));
        std::unique_ptr<ElemEdgRef<T, Element<T>>> s1(e.CalcAcwRoundSeg(out, e_Rev));
        ASSERT_NE(s0, nullptr);
        ASSERT_NE(s1, nullptr);
        EXPECT_EQ(s0->Etp.m_elem, 0);
        EXPECT_EQ(s1->Etp.m_elem, 1);
        EXPECT_NEAR(s0->StartPnt().x, T(0), REdgTl<T>());
        EXPECT_NEAR(s1->StartPnt().x, T(gap == 0 ? 2 : 3), REdgTl<T>());
        // The patches span the fillet: their middles lie at radius 2 about the axis.
        for (GridSurface<T>* p : {p0, p1}) {
            Vec3<T> q;
            p->CalcPnt(q, (p->m_knot_u.StartT() + p->m_knot_u.EndT()) / 2,
                       (p->m_knot_v.StartT() + p->m_knot_v.EndT()) / 2);
            T const dy = q.y - 2;
            T const dz = q.z - 2;
            EXPECT_NEAR(std::sqrt(dy * dy + dz * dz), T(2), T(0.02));
        }
    }
}

TYPED_TEST(REdgTest, ConnectRailEndsTrimsOverlappingRailsAtACorner) {
    using T = TypeParam;
    SolidKit<T> kit;
    QuadRow(kit, 1); // face 0: one quad, four edges
    Points<T>& pts = kit.model.m_points;
    for (int k = 0; k < 8; ++k) pts.AddPoint(Vec3<T>(T(k), T(5), T(0)), 8);
    Container<ShaEdg<T>> edges;
    Container<SrcShaElem<T>> recs;
    auto* rec = new SrcShaElem<T>(edges, kit.model.m_elems[0], 4);
    recs.m_items = MoveItemToCont(recs.m_items, recs.m_count, recs.m_capacity, rec, 1);
    DynamicArray<T> vals;
    Container<RCorn<T>> corners;
    // Edge a on element edge 0 and edge b on element edge 1, both run with the loop (flag 0):
    // the corner is at a's end and b's start.
    auto* a = new REdg<T>(vals, corners);
    auto* b = new REdg<T>(vals, corners);
    edges.m_items = MoveItemToCont(edges.m_items, edges.m_count, edges.m_capacity,
                                   static_cast<ShaEdg<T>*>(a), 2);
    edges.m_items = MoveItemToCont(edges.m_items, edges.m_count, edges.m_capacity,
                                   static_cast<ShaEdg<T>*>(b), 2);
    rec->m_edgs[0] = FwdEdgI{0, 0};
    rec->m_edgs[1] = FwdEdgI{1, 0};
    a->m_left_src = rec;
    b->m_left_src = rec;
    int const base = 8; // P_k below is stored point base + k
    auto addRail = [&pts](REdg<T>& e, DynamicArray<EdgRail<T>>& side, int i0, int i1) {
        int const at = e.RailSeg.Length();
        e.RailSeg.m_items =
            MoveItemToCont(e.RailSeg.m_items, e.RailSeg.m_count, e.RailSeg.m_capacity,
                           static_cast<BaseSegment<T>*>(new LineSegment<T>(pts, i0, i1)), 4);
        side.Add(RailAt<T>(at), 4);
    };
    // a's left rails: P0 -> P5, P5 -> P7; b's left rails: P1 -> P3, P5 -> P6. Walking out
    // from the corner (a's end, b's start): f = 0 compares P7 with P1, f = 1 P5 with P5.
    addRail(*a, a->RailLeft, base + 0, base + 5);
    addRail(*a, a->RailLeft, base + 5, base + 7);
    addRail(*a, a->RailRight, base + 1, base + 2);
    addRail(*b, b->RailLeft, base + 1, base + 3);
    addRail(*b, b->RailLeft, base + 5, base + 6);
    addRail(*b, b->RailRight, base + 2, base + 3);
    a->RailIntrLeft = Interval{0, 2};
    a->RailIntrRight = Interval{0, 1};
    b->RailIntrLeft = Interval{0, 2};
    b->RailIntrRight = Interval{0, 1};
    REdg<T>::ConnectRailEndsCorn(edges, recs);
    // The runs meet at f = 1: each loses the rail at its corner end.
    EXPECT_EQ(a->RailIntrLeft, (Interval{0, 1}));
    EXPECT_EQ(b->RailIntrLeft, (Interval{1, 1}));
    // The right runs are not on this surface.
    EXPECT_EQ(a->RailIntrRight, (Interval{0, 1}));
    EXPECT_EQ(b->RailIntrRight, (Interval{0, 1}));
    // A second pass finds the runs meeting at f = 0 and keeps them.
    REdg<T>::ConnectRailEndsCorn(edges, recs);
    EXPECT_EQ(a->RailIntrLeft, (Interval{0, 1}));
    EXPECT_EQ(b->RailIntrLeft, (Interval{1, 1}));
}

} // namespace
