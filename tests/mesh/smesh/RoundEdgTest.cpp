// Rounded edges over flat faces: the rails taken from the pulled-back faces, the fillet patch,
// the chamfer face, the end queries of the corner step, drawing and welding.

#include "RoundEdgKit.h"
#include "geom/segment/NurbsSegment.h"
#include "mesh/polys/FSurf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using namespace redgkit;

constexpr double kRoundEdgR = 0.25;

// The edge from (0,0,0) to (1,0,0) of the unit box, between the front face (y = 0) and the
// bottom face (z = 0), picked on the front face so that the front face is the forward polygon.
struct BoxEdge {
    Box box;
    RoundRun run;
    explicit BoxEdge(int mode)
        : run(box, {PickEdge(box.polys, Box::Front, Box::P(0, 0, 0), Box::P(1, 0, 0))}, kRoundEdgR,
              mode) {
        run.All();
    }
    SEdg& E() { return *run.Edge(Box::P(0, 0, 0), Box::P(1, 0, 0)); }
    RoundEdg& R() { return *E().roundEdg.m_obj; }
};

void RoundEdgExpectNear(V3 const& a, V3 const& b, double tol, char const* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST(RoundEdgTest, FilletBetweenFlatFacesMakesOneArcPatch) {
    BoxEdge b(0);
    SEdg& e = b.E();
    ASSERT_NE(e.roundEdg.m_obj, nullptr);
    ASSERT_EQ(e.fwdPol.GetObj()->surf, b.box.polys.m_surfs[Box::Front]);
    RoundEdg& r = b.R();

    // One rail per side: the pulled-back offset segments, both running along the edge.
    ASSERT_EQ(r.fwdRails.Length(), 1);
    ASSERT_EQ(r.revRails.Length(), 1);
    ASSERT_EQ(r.fwdSpots.Length(), 1);
    ASSERT_EQ(r.revSpots.Length(), 1);
    BSeg const& fr = *r.fwdRails[0];
    BSeg const& rr = *r.revRails[0];
    RoundEdgExpectNear(FirstPos(fr), V3(0, 0, kRoundEdgR), 1e-9, "forward rail start");
    RoundEdgExpectNear(LastPos(fr), V3(1, 0, kRoundEdgR), 1e-9, "forward rail end");
    RoundEdgExpectNear(FirstPos(rr), V3(0, kRoundEdgR, 0), 1e-9, "reverse rail start (reversed)");
    RoundEdgExpectNear(LastPos(rr), V3(1, kRoundEdgR, 0), 1e-9, "reverse rail end (reversed)");
    // One spot per distinct control point, at the rail's points.
    ASSERT_EQ(r.fwdSpots[0]->Length(), fr.TpCount());
    ASSERT_EQ(r.revSpots[0]->Length(), rr.TpCount());
    RoundEdgExpectNear((*r.revSpots[0])[0]->origin, V3(0, kRoundEdgR, 0), 1e-9,
                       "reverse spots reversed");
    // Neighbouring edges are not rounded: no projections; the rail ends follow the face
    // boundary beyond them.
    for (Container<EdgSpot<double>> const* list : {r.fwdSpots[0], r.revSpots[0]})
        for (int k = 0; k < list->Length(); ++k) EXPECT_FALSE((*list)[k]->hasProj);
    EXPECT_TRUE((*r.fwdSpots[0])[0]->hasEndTan);
    RoundEdgExpectNear((*r.fwdSpots[0])[0]->endTan, V3(0, 0, -1), 1e-9,
                       "end tangent along the face");

    // The rails are the face curves' own segments: same stored points as the offset segment
    // of the front face.
    auto* front = dynamic_cast<OFlat*>(b.run.OPolOf(Box::Front));
    ASSERT_NE(front, nullptr);
    Vec2<int> const loc = front->LocateFSurSegI(0, e.startPnt.GetObj()->index);
    ASSERT_GE(loc.x, 0);
    BSeg const& faceSeg = *front->faceCurs[loc.x]->Seg()[loc.y];
    EXPECT_EQ(SegPnts(faceSeg), SegPnts(fr));
    for (int p : SegPnts(fr)) EXPECT_GE(p, 0);

    // One patch whose cross-sections approximate the quarter circle about the fillet axis.
    ASSERT_EQ(r.patches.Length(), 1);
    EXPECT_EQ(r.chamFaces.Length(), 0);
    Patch const& p = *r.patches[0];
    EXPECT_LT(CylinderDev(p, V3(0, kRoundEdgR, kRoundEdgR), V3(1, 0, 0), kRoundEdgR),
              1e-3 * kRoundEdgR);
    // Its boundary rails are the pulled-back lines, sharing their stored points.
    EXPECT_EQ(EdgePnts(p, e_AcwEdgBottom), SegPnts(rr));
    std::vector<int> top = EdgePnts(p, e_AcwEdgTop);
    std::vector<int> fwd = SegPnts(fr);
    ASSERT_EQ(top.size(), fwd.size());
    for (size_t k = 0; k < top.size(); ++k) EXPECT_EQ(top[k], fwd[fwd.size() - 1 - k]);
    // Every control point is stored, at its cached position.
    for (int i = 0; i < p.m_cp_grid.CountU(); ++i)
        for (int j = 0; j < p.m_cp_grid.CountV(); ++j) {
            int const id = p.m_cp_grid[i][j].m_pnt;
            ASSERT_GE(id, 0);
            ASSERT_LT(id, b.run.out.polys.m_pnts.Length());
            RoundEdgExpectNear(b.run.Out(id), p.m_cp_grid[i][j].CalcCp(), 1e-9, "stored position");
        }
    // The four boundary segments exist for the corner step.
    EXPECT_EQ(p.m_edge_segs.Length(), 4);
}

TEST(RoundEdgTest, FilletSurfaceIsTangentToBothFaces) {
    BoxEdge b(0);
    Patch const& p = *b.R().patches[0];
    // Across the patch (V) the surface leaves the bottom face along -y... at v = 0 it runs
    // across the rail towards the edge and at the end it arrives on the front face going +z,
    // i.e. the cross-section is tangent to the faces where it meets them.
    double const u = 0.5 * (p.m_knot_u[p.DegU()] + p.m_knot_u[p.m_knot_u.Length() - 1 - p.DegU()]);
    double const v0 = p.m_knot_v[p.DegV()];
    double const v1 = p.m_knot_v[p.m_knot_v.Length() - 1 - p.DegV()];
    BRay<double> du;
    BRay<double> dv;
    ASSERT_TRUE(p.CalcDer(du, dv, u, v0));
    V3 const t0 = dv.direction.Unit();
    EXPECT_NEAR(std::fabs(t0.z), 0.0, 1e-9);
    ASSERT_TRUE(p.CalcDer(du, dv, u, v1));
    V3 const t1 = dv.direction.Unit();
    EXPECT_NEAR(std::fabs(t1.y), 0.0, 1e-9);
}

TEST(RoundEdgTest, ChamferBetweenFlatFacesMakesOneQuad) {
    BoxEdge b(1);
    RoundEdg& r = b.R();
    ASSERT_EQ(r.fwdRails.Length(), 1);
    ASSERT_EQ(r.revRails.Length(), 1);
    EXPECT_EQ(r.patches.Length(), 0);
    ASSERT_EQ(r.chamFaces.Length(), 1);
    NurbsCurve<double> const& c = *r.chamFaces[0];
    ASSERT_EQ(c.SegCount(), 4);
    BSeg const& fr = *r.fwdRails[0];
    BSeg const& rr = *r.revRails[0];
    // Reverse rail's first point, forward rail's first and last, reverse rail's last.
    int const expect[4] = {rr.Pnt(0), fr.Pnt(0), fr.Pnt(fr.Count() - 1), rr.Pnt(rr.Count() - 1)};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(c.Seg()[k]->Pnt(0), expect[k]) << k;
    EXPECT_EQ(c.Seg()[3]->Pnt(c.Seg()[3]->Count() - 1), expect[0]);
    // Setback of a chamfer of width kRoundEdgR at a right angle: kRoundEdgR / sqrt(2) on each face.
    double const d = kRoundEdgR / std::sqrt(2.0);
    RoundEdgExpectNear(FirstPos(fr), V3(0, 0, d), 1e-9, "forward rail");
    RoundEdgExpectNear(FirstPos(rr), V3(0, d, 0), 1e-9, "reverse rail");
}

TEST(RoundEdgTest, BlendBetweenFlatFacesMakesAPatchOnTheRails) {
    BoxEdge b(2);
    RoundEdg& r = b.R();
    ASSERT_EQ(r.patches.Length(), 1);
    // Blend pulls back by the value itself on both faces.
    RoundEdgExpectNear(FirstPos(*r.fwdRails[0]), V3(0, 0, kRoundEdgR), 1e-9, "forward rail");
    RoundEdgExpectNear(FirstPos(*r.revRails[0]), V3(0, kRoundEdgR, 0), 1e-9, "reverse rail");
    EXPECT_EQ(EdgePnts(*r.patches[0], e_AcwEdgBottom), SegPnts(*r.revRails[0]));
}

TEST(RoundEdgTest, EndQueriesFollowTheEdgeEnds) {
    for (int mode : {0, 1}) {
        BoxEdge b(mode);
        SEdg& e = b.E();
        RoundEdg& r = b.R();
        SPnt const& s = *e.startPnt.GetObj();
        SPnt const& t = *e.endPnt.GetObj();
        // Another polygon's point at the start vertex counts as the start too.
        SPnt const* other = b.run.mesh.PntOf(Box::P(0, 0, 0), Box::P(0, 1, 0));
        ASSERT_NE(other, nullptr);
        SPnt const* away = b.run.mesh.PntOf(Box::P(1, 0, 1), Box::P(0, 0, 1));
        ASSERT_NE(away, nullptr);
        EXPECT_TRUE(r.IsAtStart(s));
        EXPECT_TRUE(r.IsAtStart(*other));
        EXPECT_FALSE(r.IsAtEnd(s));
        EXPECT_TRUE(r.IsAtEnd(t));
        EXPECT_FALSE(r.IsAtStart(*away));
        EXPECT_FALSE(r.IsAtEnd(*away));

        BRay<double> ray;
        ASSERT_TRUE(r.CalcAlignTan(ray, s));
        RoundEdgExpectNear(ray.origin, V3(0, 0, 0), 1e-12, "start ray");
        RoundEdgExpectNear(ray.direction, V3(1, 0, 0), 1e-12, "start ray direction");
        ASSERT_TRUE(r.CalcAlignTan(ray, t));
        RoundEdgExpectNear(ray.origin, V3(1, 0, 0), 1e-12, "end ray");
        RoundEdgExpectNear(ray.direction, V3(-1, 0, 0), 1e-12, "end ray points away");
        EXPECT_FALSE(r.CalcAlignTan(ray, *away));

        EXPECT_TRUE(r.IsNSeg(s));
        EXPECT_TRUE(r.IsNSeg(t));
        EXPECT_FALSE(r.IsNSeg(*away));
        EXPECT_EQ(r.Seg(*away), nullptr);
        BSeg const* a = r.Seg(s);
        BSeg const* z = r.Seg(t);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(z, nullptr);
        // The end boundaries cross the strip at x = 0 and x = 1, from rail to rail.
        for (BSeg const* g : {a, z}) {
            double const x = g == a ? 0.0 : 1.0;
            EXPECT_NEAR(FirstPos(*g).x, x, 1e-9);
            EXPECT_NEAR(LastPos(*g).x, x, 1e-9);
            EXPECT_NEAR((FirstPos(*g) - LastPos(*g)).Length(),
                        mode == 0 ? kRoundEdgR * std::sqrt(2.0) : kRoundEdgR, 1e-9);
        }
        if (mode == 0) {
            EXPECT_EQ(a, r.patches[0]->m_edge_segs[e_AcwEdgLeft]);
            EXPECT_EQ(z, r.patches[0]->m_edge_segs[e_AcwEdgRight]);
        } else {
            EXPECT_EQ(a, r.chamFaces[0]->Seg()[0]);
            EXPECT_EQ(z, r.chamFaces[0]->Seg()[2]);
        }
    }
}

TEST(RoundEdgTest, DrawMovesPatchesAndCopiesChamferLoops) {
    for (int mode : {0, 1}) {
        BoxEdge b(mode);
        RoundEdg& r = b.R();
        Surf* front = b.box.polys.m_surfs[Box::Front];
        front->SetElemSketchMat(7, 3, 5);
        Polys& out = b.run.out.polys;
        int const before = out.m_surfs.Length();
        r.Draw(out);
        ASSERT_EQ(out.m_surfs.Length(), before + 1);
        Surf* s = out.m_surfs[before];
        EXPECT_EQ(s->elemI, 7);
        EXPECT_EQ(s->sketchColor, 3);
        EXPECT_EQ(s->matI, -1);
        if (mode == 0) {
            ASSERT_TRUE(s->IsNSurf());
            EXPECT_EQ(r.patches[0], nullptr); // moved out
            EXPECT_LT(CylinderDev(static_cast<NSurf*>(s)->Nurbs(), V3(0, kRoundEdgR, kRoundEdgR),
                                  V3(1, 0, 0), kRoundEdgR),
                      1e-3 * kRoundEdgR);
        } else {
            ASSERT_TRUE(s->IsFSurf());
            EXPECT_EQ(r.chamFaces.Length(), 1); // copied, kept
            EXPECT_EQ((*s)[0].Length(), 4);
        }
        // Drawing again adds the chamfer loops again but no patch: the patches are gone.
        r.Draw(out);
        EXPECT_EQ(out.m_surfs.Length(), before + 1 + (mode == 1 ? 1 : 0));
    }
}

// Two rounded edges at the box corner (0,0,0): the edge along x (front / bottom) and the edge
// along y (bottom / left).
struct RoundEdgCorner {
    Box box;
    RoundRun run;
    explicit RoundEdgCorner(int mode)
        : run(box,
              {PickEdge(box.polys, Box::Front, Box::P(0, 0, 0), Box::P(1, 0, 0)),
               PickEdge(box.polys, Box::Bottom, Box::P(0, 0, 0), Box::P(0, 1, 0))},
              kRoundEdgR, mode) {
        run.All();
    }
};

TEST(RoundEdgTest, NeighbouringRoundedEdgeProjectsTheRailEnd) {
    RoundEdgCorner c(0);
    RoundEdg* x = c.run.Rounded(Box::P(0, 0, 0), Box::P(1, 0, 0));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->fwdRails.Length(), 1);
    ASSERT_EQ(x->revRails.Length(), 1);
    // On the bottom face both edges are pulled back: the rail of the x edge stops where the
    // offset of the y edge meets it, at x = kRoundEdgR.
    BSeg const& rr = *x->revRails[0];
    RoundEdgExpectNear(FirstPos(rr), V3(kRoundEdgR, kRoundEdgR, 0), 1e-9,
                       "reverse rail starts at the offsets' corner");
    RoundEdgExpectNear(LastPos(rr), V3(1, kRoundEdgR, 0), 1e-9, "reverse rail end");
    // Its spot at the corner end is placed along the edge's tangent at the vertex they share
    // (the start of the x edge): kRoundEdgR from the vertex.
    Container<EdgSpot<double>> const& rs = *x->revSpots[0];
    EXPECT_TRUE(rs[0]->hasProj);
    EXPECT_NEAR(rs[0]->projT, kRoundEdgR, 1e-9);
    EXPECT_FALSE(rs[rs.Length() - 1]->hasProj);
    // The front face's rail ends are not next to another rounded edge.
    Container<EdgSpot<double>> const& fs = *x->fwdSpots[0];
    for (int k = 0; k < fs.Length(); ++k) EXPECT_FALSE(fs[k]->hasProj);
    RoundEdgExpectNear(FirstPos(*x->fwdRails[0]), V3(0, 0, kRoundEdgR), 1e-9, "forward rail");
    ASSERT_EQ(x->patches.Length(), 1);
}

TEST(RoundEdgTest, JoinWeldsTheEndPatchesAtTheSharedVertex) {
    RoundEdgCorner c(0);
    RoundEdg* x = c.run.Rounded(Box::P(0, 0, 0), Box::P(1, 0, 0));
    RoundEdg* y = c.run.Rounded(Box::P(0, 0, 0), Box::P(0, 1, 0));
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    ASSERT_EQ(x->patches.Length(), 1);
    ASSERT_EQ(y->patches.Length(), 1);
    SPnt const& p = *x->edg.startPnt.GetObj();
    ASSERT_TRUE(x->IsAtStart(p));
    ASSERT_TRUE(y->IsAtStart(p) || y->IsAtEnd(p));
    e_AcwEdg4 const ey = y->IsAtStart(p) ? e_AcwEdgLeft : e_AcwEdgRight;
    std::vector<int> const before = EdgePnts(*y->patches[0], ey);
    RoundEdg::Join(c.run.out.polys.m_pnts, *x, *y, p);
    std::vector<int> const a = EdgePnts(*x->patches[0], e_AcwEdgLeft);
    std::vector<int> const b = EdgePnts(*y->patches[0], ey);
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k], b[b.size() - 1 - k]) << k;
    // The second edge's patch kept its points: the first one took them.
    EXPECT_EQ(b, before);

    // A point at neither end of the second edge changes nothing.
    SPnt const* far = c.run.mesh.PntOf(Box::P(1, 1, 1), Box::P(0, 1, 1));
    ASSERT_NE(far, nullptr);
    std::vector<int> const keep = EdgePnts(*x->patches[0], e_AcwEdgRight);
    RoundEdg::Join(c.run.out.polys.m_pnts, *x, *y, *far);
    EXPECT_EQ(EdgePnts(*x->patches[0], e_AcwEdgRight), keep);
}

TEST(RoundEdgTest, PairsThatDoNotFitMakeNoPatch) {
    BoxEdge b(0);
    RoundEdg& r = b.R();
    EXPECT_EQ(r.PatchEdg(b.run.out.polys.m_pnts, -1), -1);
    EXPECT_EQ(r.PatchEdg(b.run.out.polys.m_pnts, 1), -1);
    EXPECT_EQ(r.patches.Length(), 1);
    // A second patch on the same pair is welded to the first one's end.
    int const k = r.PatchEdg(b.run.out.polys.m_pnts, 0);
    ASSERT_EQ(k, 1);
    std::vector<int> const a = EdgePnts(*r.patches[1], e_AcwEdgLeft);
    std::vector<int> const z = EdgePnts(*r.patches[0], e_AcwEdgRight);
    ASSERT_EQ(a.size(), z.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], z[z.size() - 1 - i]);
}

TEST(RoundEdgTest, EdgeWithoutOffsetPolygonsHasNoRails) {
    // The smart mesh exists but nothing was offset or divided: no record, no rails, no patch.
    Box box;
    RoundRun run(box, {PickEdge(box.polys, Box::Front, Box::P(0, 0, 0), Box::P(1, 0, 0))},
                 kRoundEdgR, 0);
    SEdg& e = *run.Edge(Box::P(0, 0, 0), Box::P(1, 0, 0));
    ec_RoundMode const rm(0);
    RoundEdg r(e, run.out.polys.m_pnts, rm, 1e-6, 0);
    EXPECT_EQ(r.fwdRails.Length(), 0);
    EXPECT_EQ(r.revRails.Length(), 0);
    EXPECT_EQ(r.patches.Length(), 0);
    EXPECT_EQ(r.chamFaces.Length(), 0);
    SPnt const& s = *e.startPnt.GetObj();
    EXPECT_FALSE(r.IsNSeg(s));
    EXPECT_EQ(r.Seg(s), nullptr);
    BRay<double> ray;
    EXPECT_FALSE(r.CalcAlignTan(ray, s));
    Polys& out = run.out.polys;
    int const before = out.m_surfs.Length();
    r.Draw(out);
    EXPECT_EQ(out.m_surfs.Length(), before);
}

} // namespace

namespace {

// A flat disc of radius 1 in the plane z = 0 (normal +z) whose only loop is one closed cubic
// segment: its rim is a closed edge without cuts.
struct Disc : Faces {
    Disc() {
        DynamicArray<Vec3<double>> ring;
        for (int k = 0; k < 8; ++k) {
            double const a = 2.0 * std::numbers::pi * k / 8.0;
            ring.Add(V3(std::cos(a), std::sin(a), 0), 8);
        }
        auto* seg = new NurbsSegment<double>();
        EXPECT_TRUE(seg->AllocInterp(ring, true, 3, nullptr));
        seg->RefreshNoPnt(polys.m_pnts);
        seg->RefreshBox();
        auto* f = new FSurf(polys.m_pnts);
        NurbsCurve<double>* c = f->AddEmptyCurM(1);
        c->MoveSegBB(seg, 1);
        c->RefreshClosed();
        f->RefreshBoxRecur();
        Add(f);
        Topo();
    }
};

TEST(RoundEdgTest, ClosedEdgeWithoutCutsTakesTheClosedFaceCurve) {
    Disc disc;
    ASSERT_TRUE(disc.polys.m_surfs[0]->IsFSurf());
    RoundRun run(disc, {opolkit::Edge(0, 0)}, kRoundEdgR, 0);
    ASSERT_EQ(run.M().sedgs.Length(), 1);
    SEdg& e = *run.M().sedgs[0];
    SPnt* P = e.startPnt.GetObj();
    ASSERT_NE(P, nullptr);
    ASSERT_TRUE(P->Seg()->m_closed);
    // A border edge has no second face, so the setback is given to the face directly.
    P->InitializeOffsetParam(kRoundEdgR, nullptr, 0.0);
    run.Prepare();
    auto* of = dynamic_cast<OFlat*>(run.OPolOf(0));
    ASSERT_NE(of, nullptr);
    ASSERT_NE(e.shaEdgLeg.m_obj, nullptr);
    EXPECT_EQ(e.shaEdgLeg.m_obj->cuts.Length(), 0);
    ASSERT_EQ(of->faceCurs.Length(), 1);
    ASSERT_EQ(of->faceCurs[0]->SegCount(), 1);
    BSeg const& faceSeg = *of->faceCurs[0]->Seg()[0];

    ec_RoundMode const rm(0);
    RoundEdg r(e, run.out.polys.m_pnts, rm, run.tol, 0);
    // The forward side falls back to the closed face-curve segment; there is no reverse side.
    ASSERT_EQ(r.fwdRails.Length(), 1);
    EXPECT_EQ(r.revRails.Length(), 0);
    EXPECT_EQ(r.patches.Length(), 0);
    BSeg const& rail = *r.fwdRails[0];
    EXPECT_NE(&rail, &faceSeg);
    EXPECT_EQ(SegPnts(rail), SegPnts(faceSeg));
    // The pulled-back rim: every point of the rail lies kRoundEdgR inside the disc's rim.
    for (int k = 0; k < 8; ++k) {
        V3 const q = REdgAt(rail, k / 8.0);
        EXPECT_NEAR(std::hypot(q.x, q.y), 1.0 - kRoundEdgR, 0.02) << k;
        EXPECT_NEAR(q.z, 0.0, 1e-9);
    }
    // Spots along it carry the plane frame's normal.
    ASSERT_EQ(r.fwdSpots.Length(), 1);
    ASSERT_GT(r.fwdSpots[0]->Length(), 0);
    for (int k = 0; k < r.fwdSpots[0]->Length(); ++k) {
        EdgSpot<double> const& s = *(*r.fwdSpots[0])[k];
        EXPECT_NEAR(std::fabs(s.k.z), 1.0, 1e-9);
        EXPECT_FALSE(s.hasProj);
        EXPECT_FALSE(s.hasEndTan);
    }
}

} // namespace

namespace {

TEST(RoundEdgTest, RailAbsorbsFaceSegmentsUpToTheFartherNeighbourCut) {
    // The x edge (front / bottom) with radius kRoundEdgR and the y edge (bottom / left) with a
    // larger radius: on the edge x = y = 0 the left face's offset (z = big) lies beyond the front
    // face's (z = kRoundEdgR), so the front face's rail takes in the piece between the two cuts and
    // starts at the farther one.
    double const big = 0.5;
    Box box;
    RoundRun run(box,
                 {PickEdge(box.polys, Box::Front, Box::P(0, 0, 0), Box::P(1, 0, 0)),
                  PickEdge(box.polys, Box::Bottom, Box::P(0, 0, 0), Box::P(0, 1, 0))},
                 kRoundEdgR, 0);
    run.Edge(Box::P(0, 0, 0), Box::P(0, 1, 0))->hnd.m_obj->value = big;
    run.Prepare();
    auto* front = dynamic_cast<OFlat*>(run.OPolOf(Box::Front));
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(front->faceCurs.Length(), 1);
    int const before = front->faceCurs[0]->SegCount();
    run.Round();

    RoundEdg* x = run.Rounded(Box::P(0, 0, 0), Box::P(1, 0, 0));
    ASSERT_NE(x, nullptr);
    ASSERT_EQ(x->fwdRails.Length(), 1);
    BSeg const& fr = *x->fwdRails[0];
    RoundEdgExpectNear(FirstPos(fr), V3(0, 0, big), 1e-9, "rail starts at the farther cut");
    RoundEdgExpectNear(LastPos(fr), V3(1, 0, kRoundEdgR), 1e-9, "rail end unchanged");
    // The face curve lost the absorbed piece and holds the changed rail.
    NurbsCurve<double> const& L = *front->faceCurs[0];
    EXPECT_EQ(L.SegCount(), before - 1);
    Vec2<int> const loc = front->LocateFSurSegI(0, x->edg.startPnt.GetObj()->index);
    ASSERT_GE(loc.y, 0);
    EXPECT_EQ(SegPnts(*L.Seg()[loc.y]), SegPnts(fr));
    // The face curve stays a closed chain of shared joints.
    for (int k = 0; k < L.SegCount(); ++k) {
        BSeg const& a = *L.Seg()[k];
        BSeg const& b = *L.Seg()[(k + 1) % L.SegCount()];
        EXPECT_EQ(a.Pnt(a.Count() - 1), b.Pnt(0)) << k;
    }
    EXPECT_NEAR(run.Out(fr.Pnt(0)).z, big, 1e-9);
}

} // namespace

namespace {

// The connecting-piece rule of the flat rails: a piece of kind 4 next to the rail (before it,
// after an offset piece) is taken into the rail when the edge's end lies nearer to the rail
// than to that piece's far end. The box's face curves hold no such pieces, so the kinds of the
// front face's pieces next to the rail are rewritten before the rounding.
TEST(RoundEdgTest, ConnectingPiecesNextToTheRailAreTakenIn) {
    struct Case {
        char const* name;
        int before;  // kind of the piece before the rail
        int before2; // kind of the piece before that
        int after;   // kind of the piece after the rail
        bool takeBefore;
        bool takeAfter;
    };
    Case const cases[] = {
        {"none", 1, 1, 1, false, false},
        {"before", 4, 0, 1, true, false},
        {"before needs an offset piece ahead of it", 4, 1, 1, false, false},
        {"after", 1, 1, 4, false, true},
        {"both", 4, 0, 4, true, true},
    };
    for (Case const& c : cases) {
        Box box;
        RoundRun run(box, {PickEdge(box.polys, Box::Front, Box::P(0, 0, 0), Box::P(1, 0, 0))},
                     kRoundEdgR, 0);
        run.Prepare();
        auto* front = dynamic_cast<OFlat*>(run.OPolOf(Box::Front));
        ASSERT_NE(front, nullptr);
        SEdg& e = *run.Edge(Box::P(0, 0, 0), Box::P(1, 0, 0));
        Vec2<int> const loc = front->LocateFSurSegI(0, e.startPnt.GetObj()->index);
        ASSERT_GE(loc.x, 0) << c.name;
        NurbsCurve<double>& L = *front->faceCurs[loc.x];
        int const n = L.SegCount();
        ASSERT_EQ(n, 4) << c.name;
        auto seg = [&](int k) -> BSeg& { return *L.SegM()[((k % n) + n) % n]; };
        front->segIds[seg(loc.y - 1).m_id].type = c.before;
        front->segIds[seg(loc.y - 2).m_id].type = c.before2;
        front->segIds[seg(loc.y + 1).m_id].type = c.after;
        V3 const start = c.takeBefore ? FirstPos(seg(loc.y - 1)) : FirstPos(seg(loc.y));
        V3 const end = c.takeAfter ? LastPos(seg(loc.y + 1)) : LastPos(seg(loc.y));
        run.Round();
        RoundEdg& r = *e.roundEdg.m_obj;
        ASSERT_EQ(r.fwdRails.Length(), 1) << c.name;
        RoundEdgExpectNear(FirstPos(*r.fwdRails[0]), start, 1e-12, c.name);
        RoundEdgExpectNear(LastPos(*r.fwdRails[0]), end, 1e-12, c.name);
        EXPECT_EQ(L.SegCount(), n - (c.takeBefore ? 1 : 0) - (c.takeAfter ? 1 : 0)) << c.name;
    }
}

} // namespace
