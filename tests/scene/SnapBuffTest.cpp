/*
 * Checks how nodes answer snapping and pick queries through their snap buffers, and how the
 * pre-test picks the elements near a cursor. The first tests build a node over a small polygon
 * object and ask its GObjSnapBuff for candidates, edges, centres, frames, drawing and incidence.
 * The next ones give a node a NURBS model and count how often its NurbsSnapBuff copies it. The
 * last ones run BBSnapNurbs over long strips of triangles and compare the hits with known or
 * brute-force results. SceneEvent supplies the cursor and keeps the candidates, so each check sets
 * the cursor first and reads the candidates or hits afterwards.
 */
#include "SceneKit.h"

#include "base/TrEval.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

class SnapBuff : public ::testing::Test {
protected:
    // Runs before each test body, so the cell classes are registered before a scene, node or
    // object is made.
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

double const c_sb_big = std::numeric_limits<double>::max();

// Builds a pick of polygon item by hand. With edg -1 it names the whole polygon; otherwise it
// names that edge, and edgPnt 1 names the edge's end point: (0, 2, 1) is the end of edge 2, which
// is point 3. The distance and position are fillers.
PolPick<double> SnapBuffPolPick(int item, int edg, int edgPnt) {
    return PolPick<double>(item, edg == -1 ? -1 : 0, edg, edgPnt, c_sb_big,
                           V3(c_sb_big, c_sb_big, c_sb_big));
}

// An object node with a pentagon (polygon 0) and a square sharing its first edge (polygon 1).
struct SnapBuffObjNode {
    // The order of these members matters: node is built from s and obj, so both must come before
    // it. Destruction runs the other way, so the node goes while its scene and object still exist.
    KitScene s;
    KitGObj obj;
    KitWrap node{s, &obj};
    SnapBuffObjNode() {
        // The points get indices 0 to 6 in list order, and the polygons below name them by these
        // indices.
        Points<double>& p = obj.m_polys.m_pnts;
        for (V3 const& v : {V3(0, 0, 0), V3(1, 0, 0), V3(1.5, 1, 0), V3(0.5, 1.5, 0),
                            V3(-0.5, 1, 0), V3(1, -1, 0), V3(0, -1, 0)})
            p.AddPoint(v, 8);
        obj.AddPolIdx({0, 1, 2, 3, 4});
        // Starts 1, 0, so its edge 0 runs against the pentagon's edge 0 (0 to 1). The incidence
        // test needs this reversal.
        obj.AddPolIdx({1, 0, 6, 5});
        node.m_box = SceneKitBox(V3(-0.5, -1, 0), V3(1.5, 1.5, 0));
    }
    // The tests set state through one call and read it through the next, so they count on the node
    // handing out the same buffer each time.
    GObjSnapBuff& Buff() { return static_cast<GObjSnapBuff&>(*node.SnapBuffDefer()); }
    SSlave<Wrap> Ref() { return SSlave<Wrap>(node); }
};

// The elements a model has near a cursor, by brute force: boxes widened by tol containing it.
std::vector<int> SnapBuffBrute(Nurbs<double> const& m, Vec2<double> const& at, double tol) {
    // Bounds are inclusive and the indices come out ascending, so callers can compare the result
    // directly with a sorted list of hits.
    std::vector<int> out;
    for (int j = 0; j < m.m_elems.Length(); ++j) {
        BBox<double> const& b = m.m_elems[j]->m_box;
        if (b.min.x - tol <= at.x && at.x <= b.max.x + tol && b.min.y - tol <= at.y &&
            at.y <= b.max.y + tol)
            out.push_back(j);
    }
    return out;
}

// Works on a copy, for comparisons where the order of the hits does not matter.
std::vector<int> SnapBuffSorted(DynamicArray<int> const& a) {
    std::vector<int> v(a.m_buffer, a.m_buffer + a.Length());
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(SnapBuff, ObjectNodeSnapsOnItsObjectOnlyWithoutALiveModifier) {
    SnapBuffObjNode t;
    SceneEvent& ev = t.s.Ev();
    ev.SetCursor(0.5, 0.5);
    // 0x20000 is the pivot's bit, as the kind checked below shows. It stays in the mask for both
    // calls, so only the modifier state decides whether the object is asked.
    auto const mask = static_cast<f_SnapMask>(0x100 | 0x20000);
    t.Buff().Snap(ev, SSlave<Hnd>(), mask);
    EXPECT_EQ(t.obj.m_snaps, 1);
    ASSERT_FALSE(ev.m_cands.empty());
    EXPECT_TRUE(t.Buff().IsSnapGObj());
    // Empties the list so that the size checked below counts the second call's candidates alone.
    ev.ResetSnap();
    // A live last modifier: only the pivot is offered (the cursor is near the origin).
    t.obj.m_modLive = true;
    ev.SetCursor(0.01, 0.01);
    t.Buff().Snap(ev, SSlave<Hnd>(), mask);
    // Still 1: the object was not asked a second time.
    EXPECT_EQ(t.obj.m_snaps, 1);
    ASSERT_EQ(ev.m_cands.size(), 1u);
    EXPECT_EQ(ev.m_cands[0]->m_kind, static_cast<f_SnapMask>(0x20000));
    EXPECT_FALSE(t.Buff().IsSnapGObj());
}

TEST_F(SnapBuff, PolygonQueriesReadThePickedPolygon) {
    SnapBuffObjNode t;
    // The last edge of the pentagon runs from point 4 back to point 0.
    WrapPick edge(SnapBuffPolPick(0, 4, -1), t.Ref());
    EXPECT_EQ(t.Buff().CalcEdgSeg(edge), nullptr); // no frame: no segment
    // This frame only shifts by 5 in z, so each result below shows whether it went through the
    // pick's frame.
    edge.m_cs.m_obj = new CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 5));
    // The caller owns the returned segment.
    std::unique_ptr<BaseSegment<double>> seg(t.Buff().CalcEdgSeg(edge));
    ASSERT_NE(seg, nullptr);
    V3 a, b;
    seg->CalcPnt(a, seg->StartT());
    seg->CalcPnt(b, seg->EndT());
    EXPECT_EQ(a, V3(-0.5, 1, 5));
    EXPECT_EQ(b, V3(0, 0, 5));

    V3 c;
    ASSERT_TRUE(t.Buff().CalcCent(c, edge));
    EXPECT_NEAR(c.z, 5.0, 1e-12);
    CSys<double> cs;
    ASSERT_TRUE(t.Buff().CalcPolCSys(cs, edge));
    // Only the direction of the normal is checked; its sign is left open.
    EXPECT_NEAR(std::abs(cs.k.z), 1.0, 1e-12);
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(t.Buff().CalcPolPntPos(pts, edge));
    ASSERT_EQ(pts.Length(), 5);
    // Still z = 0: unlike the segment and the centre, the point positions ignore the pick's frame.
    EXPECT_EQ(pts[3], V3(0.5, 1.5, 0));
    // A pick that is no polygon pick answers false and appends nothing.
    WrapPick pnt(PntPick<double>(0), t.Ref());
    EXPECT_FALSE(t.Buff().CalcCent(c, pnt));
    EXPECT_EQ(t.Buff().CalcEdgSeg(pnt), nullptr);
}

TEST_F(SnapBuff, APolygonPickIsDrawnAsTheViewportsPolygonInTheSwappedFrame) {
    SnapBuffObjNode t;
    auto* own = new KitGObj();
    own->AddPol({V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 3)});
    // The buffer now has an object besides the node's. Polygon 0 is a triangle here but a pentagon
    // in the node's object, so the three lines expected below tell which one was drawn.
    t.Buff().m_ownObj.m_obj = own;
    SceneViewport& vp = t.s.Vp();
    vp.m_calls.clear();
    t.Buff().DrawPick(vp, SnapBuffPolPick(0, -1, -1));
    ASSERT_EQ(vp.m_polygons.size(), 1u);
    EXPECT_EQ(vp.m_polygons[0], own->m_polys.m_pols[0]);
    auto const lines = vp.CallsOf(SceneViewport::Line);
    ASSERT_EQ(lines.size(), 3u);
    V3 a, b;
    Wrap::AxisSwapCSys().CalcPntCsToWorld(a, V3(2, 0, 0));
    Wrap::AxisSwapCSys().CalcPntCsToWorld(b, V3(2, 1, 3));
    EXPECT_EQ(lines[1].a, a);
    EXPECT_EQ(lines[1].b, b);
    EXPECT_EQ(lines[1].col, e_ColLabel);
    // Picks of a missing polygon or of another kind draw nothing.
    t.Buff().DrawPick(vp, SnapBuffPolPick(4, -1, -1));
    t.Buff().DrawPick(vp, PntPick<double>(0));
    EXPECT_EQ(vp.m_polygons.size(), 1u);
}

TEST_F(SnapBuff, IncidenceQueriesFollowTheSharedPointsAndEdges) {
    SnapBuffObjNode t;
    // The point after the last edge's start is point 0, shared by both polygons.
    WrapPick at(SnapBuffPolPick(0, 4, 1), t.Ref());
    DynamicArray<int> polys;
    t.Buff().CalcPntIncidPolys(polys, at);
    EXPECT_EQ(SnapBuffSorted(polys), (std::vector<int>{0, 1}));
    // Point 3 of the pentagon belongs to it alone.
    WrapPick top(SnapBuffPolPick(0, 2, 1), t.Ref());
    // Emptied before each query, so hits of the previous one cannot hide a missing hit.
    polys.Reset();
    t.Buff().CalcPntIncidPolys(polys, top);
    EXPECT_EQ(SnapBuffSorted(polys), (std::vector<int>{0}));
    // Edge 0 of the pentagon is the square's edge 0 reversed.
    WrapPick shared(SnapBuffPolPick(0, 0, -1), t.Ref());
    polys.Reset();
    t.Buff().CalcEdgIncidPolys(polys, shared);
    EXPECT_EQ(SnapBuffSorted(polys), (std::vector<int>{0, 1}));
    // A new point after the incidence was built makes it be built again.
    t.obj.m_polys.m_pnts.AddPoint(V3(9, 9, 9), 8);
    polys.Reset();
    t.Buff().CalcEdgIncidPolys(polys, shared);
    EXPECT_EQ(SnapBuffSorted(polys), (std::vector<int>{0, 1}));
    // Seven points from the fixture plus the new one: the table has grown, so it was rebuilt and
    // not reused.
    EXPECT_EQ(t.obj.m_polys.m_polTopo.m_pntPolI.Length(), 8);
}

TEST_F(SnapBuff, NurbsCopyIsMadeOnceWhileItsSourceIsUnchanged) {
    KitScene s;
    // The cast chooses the Choice constructor; a bare nullptr would fit both constructors and not
    // compile.
    KitWrap w(s, static_cast<Choice*>(nullptr));
    w.m_kind = 3;
    w.m_platfModel.m_obj = SceneKitTriangles(4);
    auto& sb = static_cast<NurbsSnapBuff&>(*w.SnapBuffDefer());
    sb.RefreshSnapNurbs();
    sb.RefreshSnapNurbs();
    EXPECT_EQ(sb.m_copies, 1);
    // The second refresh did not even read the platform model, since DirtyDataCnt had not changed.
    EXPECT_EQ(w.m_platfReads, 1);
    ASSERT_NE(sb.SnapCopyC(), nullptr);
    // The copy is in the node's object frame: y and z exchanged.
    EXPECT_EQ(sb.SnapCopyC()->m_elems[1]->m_box.max, V3(1.5, 0, 0.5));
    // DirtyDataCnt returns this number; the change from 0 to 2 is what makes the copy stale.
    w.m_dataCnt = 2;
    sb.RefreshSnapNurbs();
    EXPECT_EQ(sb.m_copies, 2);
    // While the node is in focus, the copy of a platform model stays.
    w.BeginWrapFocus();
    w.m_dataCnt = 3;
    sb.RefreshSnapNurbs();
    EXPECT_EQ(sb.m_copies, 2);
}

TEST_F(SnapBuff, NurbsCopyFollowsTheFocusCacheStamp) {
    KitScene s;
    KitWrap w(s, static_cast<Choice*>(nullptr));
    w.m_kind = 8;
    // m_platfModel stays empty in this test, so a copy can only come from this cache.
    w.m_nurbsCache.m_obj = new NurbsCache<double>();
    w.m_nurbsCache.m_obj->m_model.m_obj = SceneKitTriangles(2);
    w.m_nurbsCache.m_obj->m_stamp = 4;
    w.BeginWrapFocus();
    auto& sb = static_cast<NurbsSnapBuff&>(*w.SnapBuffDefer());
    sb.RefreshSnapNurbs();
    sb.RefreshSnapNurbs();
    EXPECT_EQ(sb.m_copies, 1);
    EXPECT_EQ(sb.m_stamp, 4);
    EXPECT_TRUE(sb.IsSnapNurbs());
}

TEST_F(SnapBuff, NurbsQueriesOnSurfacesAndCurves) {
    KitScene s;
    KitWrap w(s, static_cast<Choice*>(nullptr));
    w.m_kind = 1;
    w.m_platfModel.m_obj = SceneKitTriangles(2);
    // The two triangles take indices 0 and 1, so the rectangle becomes element 2.
    int const cur = w.m_platfModel.m_obj->AddRect(2, 1, true, nullptr, nullptr);
    ASSERT_EQ(cur, 2);
    auto& sb = static_cast<NurbsSnapBuff&>(*w.SnapBuffDefer());
    sb.RefreshSnapNurbs();
    WrapPick tri(PolPick<double>(0, -1, -1, -1, c_sb_big, V3()), SSlave<Wrap>(w));
    CSys<double> cs;
    EXPECT_TRUE(sb.CalcPolCSys(cs, tri));
    VectorArray<Vec3<double>, double> pts;
    ASSERT_TRUE(sb.CalcPolPntPos(pts, tri));
    EXPECT_EQ(pts.Length(), 3);
    V3 mid;
    EXPECT_TRUE(sb.CalcCent(mid, tri));
    WrapPick curve(CurPick<double>(cur, 0, -1, c_sb_big), SSlave<Wrap>(w));
    EXPECT_FALSE(sb.CalcPolCSys(cs, curve));
    // Index 9 is past the three elements, and the query must answer false instead of reading
    // there.
    WrapPick outside(CurPick<double>(9, 0, -1, c_sb_big), SSlave<Wrap>(w));
    EXPECT_FALSE(sb.CalcCent(mid, outside));
}

TEST_F(SnapBuff, NurbsSnapOffersPicksOnTheNode) {
    KitScene s;
    KitWrap w(s, static_cast<Choice*>(nullptr));
    w.m_kind = 2;
    w.m_platfModel.m_obj = new Nurbs<double>();
    ASSERT_EQ(w.m_platfModel.m_obj->AddRect(2, 2, true, nullptr, nullptr), 0);
    SceneEvent& ev = s.Ev();
    // The rectangle's corner (1, 1) in the core's frame lies at (1, -, 1) after the swap; seen
    // from above the event reads (x, y) = (1, 0).
    ev.SetCursor(1.0, 0.0);
    ev.m_geom.m_axis = static_cast<e_PAxis>(2);
    // Every bit but the pivot's, so each candidate has to come from the model and carry a pick.
    w.SnapBuffDefer()->Snap(ev, SSlave<Hnd>(), static_cast<f_SnapMask>(0xFFFFFFFF & ~0x20000u));
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(ev.m_cands.empty());
    for (auto const& c : ev.m_cands) {
        ASSERT_TRUE(c->IsPick());
        EXPECT_EQ(c->WPickC()->m_wrap.GetObj(), &w);
        EXPECT_TRUE(c->IsPickValid());
    }
}

TEST_F(SnapBuff, PreTestRunsSeriallyUpToTheLimitAndInParallelAbove) {
    // One element more than the serial limit: the whole model takes the parallel path, and its
    // first c_serial_max elements the serial one.
    std::unique_ptr<Nurbs<double>> m(SceneKitTriangles(BBSnapNurbs<double>::c_serial_max + 1));
    SceneEvent ev;
    ev.SetCursor(70000.1, 0.25);
    {
        Container<Element<double>> first;
        first.ReAllocMem(BBSnapNurbs<double>::c_serial_max);
        for (int j = 0; j < BBSnapNurbs<double>::c_serial_max; ++j)
            first.m_items[first.m_count++] = m->m_elems[j];
        BBSnapNurbs<double> serial(first, ev, 0.1);
        serial.Run();
        EXPECT_EQ(g_tr_cnt, 1);
        // Widened by 0.1, box 69999 ends at 69999.6, short of the cursor, so only 70000 is hit.
        EXPECT_EQ(SnapBuffSorted(serial.m_result), (std::vector<int>{70000}));
        first.m_count = 0; // the slots are the model's: forget them unowned
    }
    BBSnapNurbs<double> all(m->m_elems, ev, 0.7);
    all.Run();
    // hardware_concurrency may return 0 when the count is unknown, hence the lower bound of 1.
    int const hw = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_EQ(g_tr_cnt, hw);
    // The calling thread tests nothing; the workers' hits follow in worker order.
    std::vector<int> const expect = SnapBuffBrute(*m, Vec2<double>(70000.1, 0.25), 0.7);
    // Widened by 0.7, box 69999 reaches 70000.2 and contains x = 70000.1, while box 70001 starts
    // only at 70000.3.
    ASSERT_EQ(expect, (std::vector<int>{69999, 70000}));
    // Compared unsorted, so the order in which the workers' hits are joined is checked too.
    EXPECT_EQ(
        std::vector<int>(all.m_result.m_buffer, all.m_result.m_buffer + all.m_result.Length()),
        expect);
}

TEST_F(SnapBuff, PreTestHitsAreEqualWithOneAndManyWorkers) {
    std::unique_ptr<Nurbs<double>> m(SceneKitTriangles(120000));
    SceneEvent ev;
    // The cursors cover the first and last elements, places between them, and 200000, which is
    // past the strip and must give no hits. At 5000.5 the reach of 0.6 takes in elements 5000 and
    // 5001.
    for (double x : {0.25, 5000.5, 119999.1, 60000.0, 200000.0}) {
        ev.SetCursor(x, 0.2);
        BBSnapNurbs<double> one(m->m_elems, ev, 0.6);
        one.Run(1);
        BBSnapNurbs<double> many(m->m_elems, ev, 0.6);
        many.Run(4);
        std::vector<int> const brute = SnapBuffBrute(*m, Vec2<double>(x, 0.2), 0.6);
        EXPECT_EQ(SnapBuffSorted(one.m_result), brute) << x;
        EXPECT_EQ(SnapBuffSorted(many.m_result), brute) << x;
    }
}

TEST_F(SnapBuff, PreTestKeepsTheHitsOfASingleWorker) {
    // One worker ran (one hardware thread): its hits belong to the result all the same.
    std::unique_ptr<Nurbs<double>> m(SceneKitTriangles(100000));
    SceneEvent ev;
    ev.SetCursor(99999.2, 0.2);
    BBSnapNurbs<double> task(m->m_elems, ev, 0.1);
    // Goes through the steps of a run by hand on this thread: prepare for one worker, evaluate the
    // whole range as worker 0, then collect.
    task.TrPrepare(1);
    // The worker index is global state, so it is put back once the range has been evaluated.
    int32_t const own = g_trI;
    g_trI = 0;
    task.EvalTR(Interval{0, 100000});
    g_trI = own;
    g_tr_cnt = 1;
    task.EndTR();
    EXPECT_EQ(SnapBuffSorted(task.m_result), (std::vector<int>{99999}));
}

TEST_F(SnapBuff, PerspectivePreTestUsesTheBoundingSpheres) {
    std::unique_ptr<Nurbs<double>> m(SceneKitTriangles(10));
    // SceneKitTriangles refreshes only the boxes, so the spheres must be computed before the
    // perspective test reads them.
    for (int j = 0; j < 10; ++j) m->m_elems[j]->RefreshBubble(static_cast<e_PAxis>(6));
    SceneEvent ev;
    ev.m_geom.m_axis = static_cast<e_PAxis>(6);
    ev.SetCursor(3.25, 0.25);
    BBSnapNurbs<double> task(m->m_elems, ev, 0.01);
    task.Run();
    EXPECT_EQ(SnapBuffSorted(task.m_result), (std::vector<int>{3}));
    // One sphere test per element, which also shows that the perspective branch was taken.
    EXPECT_EQ(ev.m_bubbleTests, 10);
}

TEST_F(SnapBuff, OrthoBoxTestOfTheEvent) {
    SceneEvent ev;
    ev.SetCursor(1.05, 0.5);
    BBox<double> const box = SceneKitBox(V3(0, 0, -3), V3(1, 1, 3));
    // The box ends at x = 1 and the cursor is at 1.05: a tolerance of 0.01 reaches 1.01 and
    // misses, 0.06 reaches 1.06 and hits.
    EXPECT_FALSE(ev.IsIntersectInOrtho(box, 0.01));
    EXPECT_TRUE(ev.IsIntersectInOrtho(box, 0.06));
    // A box that was never filled is not hit, even with a tolerance of 100.
    EXPECT_FALSE(ev.IsIntersectInOrtho(BBox<double>(), 100.0));
}
