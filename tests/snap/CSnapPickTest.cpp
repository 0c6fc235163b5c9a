// Picks and queries of the engine: curves, polygons, surfaces and objects under the cursor,
// picks by selection mask with hiding in perspective, the best snap as an event pick, the
// snapped direction and the grid-rounded length; the flat-surface near test.

#include "SnapCoreKit.h"

#include "../scene/SceneKit.h"

#include "../mesh/polys/NSurfKit.h"
#include "cell/RegisterAllCells.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Surf.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A unit square face in z = 0, a second one in z = 1 over its left half, and a polyline from
// (0,3) to (2,3).
void PickTestScene(CurveMemElements& mem) {
    int const a = mem.AddVertex({0, 0, 0});
    int const b = mem.AddVertex({1, 0, 0});
    int const c = mem.AddVertex({1, 1, 0});
    int const d = mem.AddVertex({0, 1, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    int const e = mem.AddVertex({0, 0, 1});
    int const f = mem.AddVertex({0.5, 0, 1});
    int const g = mem.AddVertex({0.5, 1, 1});
    int const h = mem.AddVertex({0, 1, 1});
    mem.AddPolygon(MemElements::e_Face, {e, f, g, h});
    mem.AddCurve({{0, 3, 0}, {2, 3, 0}}, false);
    mem.Load();
}

struct PickEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;

    PickEngine() {
        PickTestScene(mem);
        // 2 pixels: a reach of 0.02 on the view plane, 0.2 at depth 10 in perspective.
        opts.snap_pixels = 2;
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
    }
    SnapRes& Res() { return snap->m_res; }
};

std::vector<int> SnapTestListSurf(DynamicArray<int> const& a) {
    std::vector<int> out;
    for (int k = 0; k < a.Length(); ++k) out.push_back(a[k]);
    return out;
}

int PickTestCount(Container<GeomPick<double>> const& c, bool (GeomPick<double>::*is)() const) {
    int n = 0;
    for (int k = 0; k < c.Length(); ++k)
        if ((c[k]->*is)()) ++n;
    return n;
}

TEST(CSnapPick, CurveAndPolygonUnderTheCursor) {
    PickEngine t;
    t.ev.SetOrtho(2, SCV3(0.7, 3.01, 0));
    EXPECT_TRUE(t.snap->PickCurve(t.ev));
    EXPECT_NEAR(t.Res().Best()->pos.x, 0.7, 1e-9);
    EXPECT_STREQ(t.Res().comment, "");
    t.ev.SetOrtho(2, SCV3(0.7, 3.5, 0));
    EXPECT_FALSE(t.snap->PickCurve(t.ev));

    // Faces are found in perspective only.
    t.ev.SetOrtho(2, SCV3(0.7, 0.5, 0));
    EXPECT_FALSE(t.snap->PickPolygon(t.ev));
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.7, 0.5, 0));
    EXPECT_TRUE(t.snap->PickPolygon(t.ev));
    EXPECT_EQ(t.Res().Best()->pick->ItemI(), 0);
    // Over both squares the upper one (nearer the camera) is best.
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.25, 0.5, 0));
    EXPECT_TRUE(t.snap->PickPolygon(t.ev));
    EXPECT_EQ(t.Res().Best()->pick->ItemI(), 1);
    EXPECT_NEAR(t.Res().Best()->pos.z, 1.0, 1e-9);
    EXPECT_EQ(t.Res().cands.size(), 2u);
}

TEST(CSnapPick, GeomFacesGiveEdgesInAnAxisView) {
    PickEngine t;
    Container<GeomPick<double>> out;
    t.ev.SetOrtho(2, SCV3(1.01, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeom(out, f_SnapMask(f_SnapPickPolFace), t.ev));
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(out[0]->IsPolEdgI());
    EXPECT_EQ(out[0]->ItemI(), 0);
    EXPECT_EQ(out[0]->EdgI(), 1);
    // Inside the square, away from every edge: nothing.
    Container<GeomPick<double>> none;
    t.ev.SetOrtho(2, SCV3(0.75, 0.5, 0));
    EXPECT_FALSE(t.snap->PickGeom(none, f_SnapMask(f_SnapPickPolFace), t.ev));
    EXPECT_EQ(none.Length(), 0);
}

TEST(CSnapPick, GeomInPerspectiveLeavesOutWhatIsHidden) {
    PickEngine t;
    Container<GeomPick<double>> out;
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.25, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeom(out, f_SnapMask(f_SnapPickPolFace), t.ev));
    EXPECT_EQ(t.Res().cands.size(), 2u) << "both faces are candidates";
    ASSERT_EQ(out.Length(), 1) << "the lower face lies behind the upper one";
    EXPECT_EQ(out[0]->ItemI(), 1);
    EXPECT_FALSE(out[0]->IsPolEdgI());
    // Where only the lower face lies under the cursor it is picked.
    Container<GeomPick<double>> low;
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.5, 0));
    EXPECT_TRUE(t.snap->PickGeom(low, f_SnapMask(f_SnapPickPolFace), t.ev));
    ASSERT_EQ(low.Length(), 1);
    EXPECT_EQ(low[0]->ItemI(), 0);
}

TEST(CSnapPick, GeomByMaskKinds) {
    PickEngine t;
    Container<GeomPick<double>> out;
    // On the curve's start point: control points and curve points.
    t.ev.SetOrtho(2, SCV3(0.005, 3.005, 0));
    EXPECT_TRUE(t.snap->PickGeom(out, f_SnapMask(f_SnapPickCurCp), t.ev));
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(out[0]->IsCurPick());
    EXPECT_EQ(out[0]->EdgPntI(), 0);
    Container<GeomPick<double>> pts;
    EXPECT_TRUE(t.snap->PickGeom(pts, f_SnapMask(f_SnapPickCur), t.ev));
    ASSERT_EQ(pts.Length(), 1);
    EXPECT_EQ(pts[0]->EdgPntI(), -1) << "a curve point";
    // Polygon vertices and edges on the square's corner (1, 1).
    Container<GeomPick<double>> vert;
    t.ev.SetOrtho(2, SCV3(1.005, 1.005, 0));
    EXPECT_TRUE(t.snap->PickGeom(vert, f_SnapMask(f_SnapPickPolVert | f_SnapPickPolEdg), t.ev));
    EXPECT_EQ(vert.Length(), 1) << "the vertex stage ends the polygon's test";
    EXPECT_EQ(PickTestCount(vert, &GeomPick<double>::IsPolPick), 1);
    // No bit asked for: nothing.
    Container<GeomPick<double>> empty;
    EXPECT_FALSE(t.snap->PickGeom(empty, f_SnapNone, t.ev));
}

TEST(CSnapPick, BestAsEventPickAndSnappedDirection) {
    PickEngine t;
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.5, 0));
    ASSERT_TRUE(t.snap->PickPolygon(t.ev));
    std::unique_ptr<WrapEventPick> ep(t.snap->CloneBestEPick());
    ASSERT_NE(ep, nullptr);
    EXPECT_NEAR(ep->m_pnt.x, 0.8, 1e-9);
    EXPECT_NEAR(std::fabs(ep->m_norm.z), 1.0, 1e-9) << "the face's normal";
    EXPECT_EQ(ep->m_vptDist, 0.0);
    ASSERT_NE(ep->GPick(), nullptr);
    EXPECT_EQ(ep->GPick()->ItemI(), 0);
    ASSERT_NE(ep->WPickC(), nullptr);
    EXPECT_TRUE(ep->WPickC()->IsEqualWrap(t.snap->WrapSL()));
    Vec3<double> dir(7, 7, 7);
    EXPECT_FALSE(t.snap->GetGeomSnapNorm(dir)) << "a face pick has no direction";
    EXPECT_EQ(dir.x, 7.0);

    t.ev.SetOrtho(2, SCV3(1.5, 3.005, 0));
    ASSERT_TRUE(t.snap->PickCurve(t.ev));
    ASSERT_TRUE(t.snap->GetGeomSnapNorm(dir));
    EXPECT_NEAR(dir.Unit().x, 1.0, 1e-12);
    std::unique_ptr<WrapEventPick> cp(t.snap->CloneBestEPick());
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->m_norm.Length(), 0.0);

    t.snap->ClearSnapResult();
    EXPECT_EQ(t.snap->CloneBestEPick(), nullptr);
}

TEST(CSnapPick, LengthRoundedToTheWorkPlaneGrid) {
    PickEngine t;
    t.opts.snap_grid_mode = 2;
    t.opts.snap_grid_value = 1.0;
    double out = 0;
    EXPECT_FALSE(t.snap->SnapLength(out, 2.5)) << "no work plane active";
    EXPECT_EQ(out, 2.5);
    t.Res().onWorkplane = true;
    struct Case {
        double grid, in, out;
    } const cases[] = {
        {1.0, 2.5, 3.0},  {1.0, -2.5, -3.0}, {1.0, 0.4, 0.0},    {1.0, 0.6, 1.0},
        {1.0, -0.4, 0.0}, {0.25, 1.1, 1.0},  {0.25, 1.13, 1.25}, {1.0, 7.0, 7.0},
    };
    for (Case const& c : cases) {
        t.opts.snap_grid_value = c.grid;
        EXPECT_TRUE(t.snap->SnapLength(out, c.in)) << c.in;
        EXPECT_NEAR(out, c.out, 1e-12) << c.in;
    }
    t.opts.snap_grid_mode = 1;
    EXPECT_FALSE(t.snap->SnapLength(out, 2.4));
    EXPECT_EQ(out, 2.4);
    // A stored grid step of 0 (or a length beyond the 32-bit multiple) leaves the length.
    t.opts.snap_grid_mode = 2;
    t.opts.snap_grid_value = 0.0;
    EXPECT_FALSE(t.snap->SnapLength(out, 2.4));
    EXPECT_EQ(out, 2.4);
    t.opts.snap_grid_value = 1e-6;
    EXPECT_FALSE(t.snap->SnapLength(out, 1e9));
    EXPECT_EQ(out, 1e9);
}

TEST(CSnapPick, FreeSnapObjDropsProjectionsAndGeometry) {
    PickEngine t;
    t.opts.snap_proj_count = 3;
    t.Res().AddUniqueProjPnt(SnapPnt(SCV3(1, 1, 1), 0, nullptr), false);
    t.ev.SetOrtho(2, SCV3(0.7, 3.01, 0));
    ASSERT_TRUE(t.snap->PickCurve(t.ev));
    t.snap->FreeSnapObj();
    EXPECT_TRUE(t.Res().projPnts.empty());
    EXPECT_TRUE(t.Res().cands.empty());
    EXPECT_TRUE(t.snap->IsEmpty());
    EXPECT_FALSE(t.snap->PickCurve(t.ev));
    CSys<double> cs;
    EXPECT_FALSE(t.snap->CalcObjRCSys(cs)) << "an engine has no frame";
}

TEST(CSnapPick, WorkPlaneAlignedToTheFaceUnderTheCursor) {
    PickEngine t;
    Ucs* ucs = Ucs::Create();
    CSys<double> const before = ucs->m_cs;
    // Nothing under the cursor: no pick, the frame stays.
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(3, 3, 0));
    EXPECT_FALSE(t.snap->PickUcs(*ucs, t.ev));
    EXPECT_EQ(ucs->m_pick.m_obj, nullptr);
    EXPECT_TRUE(CSys<double>::IsEqual(ucs->m_cs, before));
    EXPECT_EQ(ucs->m_pAxis, 6);

    // Over the lower square: its left-down corner as seen in the view, its normal as k, the
    // reference direction the view's up axis (+y).
    t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.5, 0));
    ASSERT_TRUE(t.snap->PickUcs(*ucs, t.ev));
    ASSERT_NE(ucs->m_pick.m_obj, nullptr);
    ASSERT_NE(ucs->m_pick.m_obj->GPick(), nullptr);
    EXPECT_EQ(ucs->m_pick.m_obj->GPick()->ItemI(), 0);
    EXPECT_NEAR(ucs->m_cs.origin.x, 0.0, 1e-12);
    EXPECT_NEAR(ucs->m_cs.origin.y, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(ucs->m_cs.k.Unit().z), 1.0, 1e-12);
    EXPECT_NEAR(std::fabs(ucs->m_cs.i.x), 1.0, 1e-12) << "i = k x r with r = +y";
    EXPECT_NEAR(ucs->m_cs.j.y, 1.0, 1e-12) << "j follows the reference direction";
    // The four corners of the picked square as the view shows them.
    SCV3 const want[4] = {SCV3(0, 0, 0), SCV3(1, 0, 0), SCV3(1, 1, 0), SCV3(0, 1, 0)};
    for (int c = 0; c < 4; ++c) {
        SCV3 o(-9, -9, -9);
        ASSERT_TRUE(ucs->CalcPolPickCorner(o, c, t.ev.m_vp.m_frame)) << c;
        EXPECT_EQ(o.x, want[c].x) << c;
        EXPECT_EQ(o.y, want[c].y) << c;
    }
    // Looking along the face's normal from the side: r along the normal is rotated away.
    t.ev.SetPersp(SCV3(0.5, -10, 0.5), SCV3(0, 1, 0), SCV3(0.5, 0, 0.5));
    PickEngine side;
    Ucs* u2 = Ucs::Create();
    EXPECT_FALSE(side.snap->PickUcs(*u2, t.ev)) << "the faces are seen edge-on";
    delete u2;
    delete ucs;
}

TEST(CSnapPick, TheSceneEventAndTheEngineNode) {
    KitScene scene;
    CurveMemElements mem;
    mem.Load();
    SNAP_OPTIONS opts = SnapCoreOptions();
    {
        CSnap snap(mem, opts, &scene);
        EXPECT_EQ(snap.EventC(), scene.FocusC().EventC());
        EXPECT_EQ(snap.EventM(), scene.FocusM().EventM());
        ASSERT_NE(snap.m_wrap.m_obj, nullptr);
        EXPECT_EQ(snap.m_wrap.m_obj->m_scene, &scene);
        EXPECT_TRUE(snap.m_wrap.m_obj->IsValid());
        EXPECT_EQ(snap.m_wrap.m_obj->WrapGObjC(), static_cast<WrapObj const*>(&snap));
        EXPECT_EQ(snap.m_wrap.m_obj->Kind(), int(e_WrapGObj));
    }
    CSnap alone(mem, opts);
    EXPECT_EQ(alone.EventC(), nullptr);
    EXPECT_EQ(alone.EventM(), nullptr);
}

TEST(CSnapPick, WorkPlaneCornerFromTheSnapOptionSet) {
    Cell::AllocCellTable();
    RegisterAllCells();
    RegisterOptionCells();
    g_opt.m_obj = new Opt();
    SnapOpt* so = g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData);
    ASSERT_NE(so, nullptr);
    *so->TagM(SnapOpt::e_Corner).IntDirt() = 2; // right up
    {
        PickEngine t;
        Ucs* ucs = Ucs::Create();
        t.ev.SetPersp(SCV3(0.5, 0.5, 10), SCV3(0, 0, -1), SCV3(0.8, 0.5, 0));
        ASSERT_TRUE(t.snap->PickUcs(*ucs, t.ev));
        EXPECT_EQ(ucs->m_cs.origin.x, 1.0);
        EXPECT_EQ(ucs->m_cs.origin.y, 1.0);
        // A stored value that names no corner counts as left down.
        *so->TagM(SnapOpt::e_Corner).IntDirt() = 7;
        ASSERT_TRUE(t.snap->PickUcs(*ucs, t.ev));
        EXPECT_EQ(ucs->m_cs.origin.x, 0.0);
        EXPECT_EQ(ucs->m_cs.origin.y, 0.0);
        delete ucs;
    }
    g_opt.ResetObj();
    Cell::FreeCellTable();
}

// A flat square surface from (0,0) to (2,2) in z = 0 with a square hole from (0.5,0.5) to
// (1.5,1.5), added to the engine's surfaces.
void PickTestFlatSurf(CSnap& snap) {
    Polys& ps = snap.m_polys;
    auto loop = [&ps](double lo, double hi, bool reverse) {
        Container<BaseSegment<double>> segs;
        SCV3 const c[4] = {SCV3(lo, lo, 0), SCV3(hi, lo, 0), SCV3(hi, hi, 0), SCV3(lo, hi, 0)};
        int idx[4];
        for (int k = 0; k < 4; ++k) idx[k] = ps.m_pnts.AddPoint(c[reverse ? 3 - k : k], 8);
        for (int k = 0; k < 4; ++k) {
            BaseSegment<double>* s = new LineSegment<double>(ps.m_pnts, idx[k], idx[(k + 1) % 4]);
            segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, s, 4);
        }
        return segs;
    };
    Container<BaseSegment<double>> outer = loop(0, 2, false);
    FSurf* f = new FSurf(ps.m_pnts, outer);
    Container<BaseSegment<double>> hole = loop(0.5, 1.5, true);
    f->AddHole(hole, 1);
    f->loops[1]->m_closed = true;
    f->RefreshBoxRecur();
    ps.m_surfs.m_items = MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count,
                                        ps.m_surfs.m_capacity, static_cast<Surf*>(f), 1);
}

TEST(CSnapSurf, FlatSurfaceEdgesCornersAndInterior) {
    PickEngine t;
    PickTestFlatSurf(*t.snap);
    ASSERT_EQ(t.snap->m_polys.m_surfs.Length(), 1);
    SnapRes& r = t.Res();

    // A corner of the outline: a control point of two edges.
    t.ev.SetOrtho(2, SCV3(2.005, 2.005, 0));
    t.snap->AllocBH(t.ev, false, false, true);
    ASSERT_EQ(t.snap->m_nearSurfs.Length(), 1);
    ASSERT_EQ(t.snap->m_nearEdgs[0].size(), 2u) << "one edge list per loop";
    EXPECT_EQ(SnapTestListSurf(t.snap->m_nearEdgs[0][0]), std::vector<int>({1, 2}));
    EXPECT_EQ(t.snap->m_nearEdgs[0][1].Length(), 0);
    EXPECT_TRUE(t.snap->IsSurfNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapSkip, e_SnapSkip));
    ASSERT_EQ(r.cands.size(), 2u);
    EXPECT_EQ(r.Best()->pos.x, 2.0);
    auto const& cp = static_cast<ESurPick<double> const&>(*r.Best()->pick);
    EXPECT_EQ(cp.m_ih, 0);
    EXPECT_NE(cp.m_edgPnt, -1);

    // Beside the hole's edge x = 1.5: an edge snap on loop 1.
    r.Reset();
    t.ev.SetOrtho(2, SCV3(1.51, 1.0, 0));
    t.snap->AllocBH(t.ev, false, false, true);
    ASSERT_EQ(t.snap->m_nearSurfs.Length(), 1);
    EXPECT_TRUE(t.snap->IsSurfNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapSkip, e_SnapSkip));
    ASSERT_EQ(r.cands.size(), 1u);
    EXPECT_TRUE(r.IsSurfEdgSnap());
    EXPECT_EQ(r.Best()->pick->Ih(), 1);
    EXPECT_NEAR(r.Best()->pos.x, 1.5, 1e-12);
    EXPECT_NEAR(r.Best()->pos.y, 1.0, 1e-12);

    // The interior is found in perspective only, and never in the hole.
    EXPECT_FALSE(t.snap->PickSurf(t.ev));
    t.ev.SetPersp(SCV3(1, 1, 10), SCV3(0, 0, -1), SCV3(0.25, 1.0, 0));
    EXPECT_TRUE(t.snap->PickSurf(t.ev));
    EXPECT_TRUE(r.Best()->pick->IsFSurfPick());
    EXPECT_NEAR(r.Best()->pos.x, 0.25, 1e-9);
    t.ev.SetPersp(SCV3(1, 1, 10), SCV3(0, 0, -1), SCV3(1.0, 1.0, 0));
    EXPECT_FALSE(t.snap->PickSurf(t.ev));

    // A work plane on the surface: origin at the start of its first edge.
    Ucs* ucs = Ucs::Create();
    t.ev.SetPersp(SCV3(1, 1, 10), SCV3(0, 0, -1), SCV3(1.8, 0.25, 0));
    ASSERT_TRUE(t.snap->PickUcs(*ucs, t.ev));
    EXPECT_NEAR(ucs->m_cs.origin.x, 0.0, 1e-12);
    EXPECT_NEAR(ucs->m_cs.origin.y, 0.0, 1e-12);
    EXPECT_NEAR(std::fabs(ucs->m_cs.k.Unit().z), 1.0, 1e-12);
    ASSERT_NE(ucs->m_pick.m_obj, nullptr);
    EXPECT_TRUE(ucs->m_pick.m_obj->GPick()->IsFSurfPick());
    delete ucs;
}

// A flat cubic NURBS surface over the 4 x 4 control points (u, v, 0), u and v 0 to 3: its
// position is (3s, 3t, 0) at the parameters (s, t).
void PickTestNurbsSurf(CSnap& snap) {
    Polys& ps = snap.m_polys;
    DynamicGrid<int> const ids = nsk::AddGridPoints(ps.m_pnts, 4, 4);
    Surf* s = nsk::MakeNSurf(ps.m_pnts, ids);
    ps.m_surfs.m_items =
        MoveItemToCont(ps.m_surfs.m_items, ps.m_surfs.m_count, ps.m_surfs.m_capacity, s, 1);
}

TEST(CSnapSurf, NurbsControlPointsIsoCurvesAndInterior) {
    PickEngine t;
    t.opts.snap_pixels = 10; // a reach of 0.1
    PickTestNurbsSurf(*t.snap);
    SnapRes& r = t.Res();

    t.ev.SetOrtho(2, SCV3(1.005, 2.01, 0));
    t.snap->AllocBH(t.ev, false, false, true);
    ASSERT_EQ(t.snap->m_nearSurfs.Length(), 1);
    ASSERT_EQ(t.snap->m_nearEdgs[0].size(), 1u);
    EXPECT_EQ(t.snap->m_nearEdgs[0][0].Length(), 0) << "no boundary edge near the cursor";
    EXPECT_TRUE(
        t.snap->IsSurfNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_EQ(r.cands.size(), 1u) << "the control point stage ends the test";
    auto const* cp = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->m_cpU, 1);
    EXPECT_EQ(cp->m_cpV, 2);
    EXPECT_EQ(r.Best()->pos.x, 1.0);
    EXPECT_EQ(r.Best()->pos.y, 2.0);

    // Between control points on the line x = 1: the iso-U line of control row 1.
    r.Reset();
    t.ev.SetOrtho(2, SCV3(1.02, 1.5, 0));
    t.snap->AllocBH(t.ev, false, false, true);
    ASSERT_EQ(t.snap->m_nearSurfs.Length(), 1);
    EXPECT_TRUE(
        t.snap->IsSurfNear(t.ev, 0, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    ASSERT_EQ(r.cands.size(), 1u);
    auto const* iso = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(iso, nullptr);
    EXPECT_EQ(iso->m_isoU, 1);
    EXPECT_EQ(iso->m_isoV, -1);
    EXPECT_NEAR(iso->m_footU, 1.0 / 3.0, 1e-9);
    EXPECT_NEAR(iso->m_footV, 0.5, 1e-6);
    EXPECT_NEAR(r.Best()->pos.x, 1.0, 1e-9);
    EXPECT_NEAR(r.Best()->pos.y, 1.5, 1e-6);

    // On the boundary y = 0 between control points: an edge snap.
    r.Reset();
    t.ev.SetOrtho(2, SCV3(1.5, -0.03, 0));
    t.snap->AllocBH(t.ev, false, false, true);
    ASSERT_EQ(t.snap->m_nearSurfs.Length(), 1);
    EXPECT_TRUE(
        t.snap->IsSurfNear(t.ev, 0, e_SnapSkip, e_SnapStoreIt, e_SnapStoreIt, e_SnapStoreIt));
    EXPECT_TRUE(r.IsSurfEdgSnap());
    EXPECT_NEAR(r.Best()->pos.x, 1.5, 1e-6);
    EXPECT_NEAR(r.Best()->pos.y, 0.0, 1e-9);

    // The interior in perspective: the foot's parameters.
    t.ev.SetPersp(SCV3(1.5, 1.5, 10), SCV3(0, 0, -1), SCV3(1.2, 2.1, 0));
    EXPECT_TRUE(t.snap->PickSurf(t.ev));
    auto const* in = dynamic_cast<GSurPick<double> const*>(r.Best()->pick.get());
    ASSERT_NE(in, nullptr);
    EXPECT_NEAR(in->m_footU, 0.4, 1e-6);
    EXPECT_NEAR(in->m_footV, 0.7, 1e-6);
    EXPECT_NEAR(r.Best()->pos.x, 1.2, 1e-6);
    EXPECT_NEAR(r.Best()->pos.z, 0.0, 1e-9);
    // Beside the surface nothing.
    t.ev.SetPersp(SCV3(1.5, 1.5, 10), SCV3(0, 0, -1), SCV3(4, 2, 0));
    EXPECT_FALSE(t.snap->PickSurf(t.ev));
}

} // namespace
