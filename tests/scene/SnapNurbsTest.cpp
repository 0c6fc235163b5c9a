// NURBS snap candidates: the near elements of a model are snapped on the calling thread or on
// several workers with the same result order, gestures use the elements' rectangle and lasso
// routines, depth clipping keeps the front candidates, and whole sets of picks are expanded for
// Ctrl-selection.

#include "SceneKit.h"

#include "base/TrEval.h"
#include "geom/curve/BaseCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolPick.h"
#include "geom/elem/Quad.h"
#include "scene/SnapNurbs.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// The scene event of the kit, also answering the pre-test of the gestures: the event box
// overlapping the element box in the view plane, without widening.
class SnapNurbsEvent : public SceneEvent {
public:
    SnapNurbsEvent() { SetAxis(5); }
    bool IsIntersectInOrtho(BBox<double> const& box, double r) const override {
        if (m_geom.m_mode == 0) return SceneEvent::IsIntersectInOrtho(box, r);
        BBox2D<double> const& g = m_geom.m_box;
        if (!g.valid || !box.valid) return false;
        return g.min.x <= box.max.x && box.min.x <= g.max.x && g.min.y <= box.max.y &&
               box.min.y <= g.max.y;
    }
    void SetGesture(int mode, std::vector<Vec2<double>> const& lasso) {
        m_geom.m_mode = mode;
        m_geom.m_box = BBox2D<double>();
        m_geom.m_lasso.Reset();
        for (Vec2<double> const& p : lasso) {
            m_geom.m_box.AddPnt(p);
            m_geom.m_lasso.Add(p, 8);
        }
        m_geom.m_box.valid = !lasso.empty();
    }
};

template <class E>
void SnapNurbsAddElem(Nurbs<double>& m, E* e) {
    e->m_elem_i = m.m_elems.Length();
    e->RefreshBox();
    m.m_elems.m_items = MoveItemToCont<Element<double>>(m.m_elems.m_items, m.m_elems.m_count,
                                                        m.m_elems.m_capacity, e, 16);
}

// n unit right triangles over (0,0)-(1,0)-(0,1), each on its own points, stacked in z.
std::unique_ptr<Nurbs<double>> SnapNurbsStack(int n) {
    auto m = std::make_unique<Nurbs<double>>();
    for (int j = 0; j < n; ++j) {
        double const z = -0.01 * j;
        int const a = m->m_points.AddPoint(V3(0, 0, z), 8);
        int const b = m->m_points.AddPoint(V3(1, 0, z), 8);
        int const c = m->m_points.AddPoint(V3(0, 1, z), 8);
        SnapNurbsAddElem(*m, new Triangle<double>(m->m_points, nullptr, Vec3<int>(a, b, c)));
    }
    return m;
}

// A polyline curve through the given new points.
void SnapNurbsAddCurve(Nurbs<double>& m, std::vector<V3> const& pts, bool closed = false) {
    DynamicArray<int> idx;
    for (V3 const& p : pts) idx.Add(m.m_points.AddPoint(p, 8), 8);
    SnapNurbsAddElem(m, new NurbsCurve<double>(m.m_points, idx, closed));
}

// The side walls of a unit box as four quads: quad k runs over bottom corners k, k + 1 and the
// top corners above them, so that edge 2 of every quad lies on the top rim.
std::unique_ptr<Nurbs<double>> SnapNurbsTube() {
    auto m = std::make_unique<Nurbs<double>>();
    V3 const c[4] = {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0), V3(0, 1, 0)};
    for (V3 const& p : c) m->m_points.AddPoint(p, 8);
    for (V3 const& p : c) m->m_points.AddPoint(p + V3(0, 0, 1), 8);
    for (int k = 0; k < 4; ++k) {
        int const n = (k + 1) % 4;
        SnapNurbsAddElem(*m, new Quad<double>(m->m_points, nullptr, Vec4<int>(k, n, n + 4, k + 4)));
    }
    m->AllocPntTopo();
    return m;
}

struct SnapNurbsPickRec {
    int item;
    int ih;
    int edg;
    bool operator==(SnapNurbsPickRec const&) const = default;
};

std::vector<SnapNurbsPickRec> SnapNurbsRecs(Container<GeomPick<double>> const& picks) {
    std::vector<SnapNurbsPickRec> out;
    for (int j = 0; j < picks.Length(); ++j)
        out.push_back({picks[j]->ItemI(), picks[j]->Ih(), picks[j]->EdgI()});
    return out;
}

std::vector<int> SnapNurbsItems(Container<EventPick<double>> const& cands) {
    std::vector<int> out;
    for (int j = 0; j < cands.Length(); ++j)
        out.push_back(cands[j]->GPick() != nullptr ? cands[j]->GPick()->ItemI() : -2);
    return out;
}

// A candidate with a polygon pick, a normal and a camera distance, for the clipping tests.
EventPick<double>* SnapNurbsCand(int item, V3 const& norm, double camDist) {
    auto* p = new PolPick<double>(item, -1, -1, -1, c_pick_unset<double>, V3(0, 0, 0));
    return new GeomEventPick<double>(p, f_SnapPolygon, V3(0, 0, 0), norm, 0.0, camDist, 0.1);
}

void SnapNurbsPush(Container<EventPick<double>>& c, EventPick<double>* p) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, p, 8);
}

} // namespace

TEST(SnapNurbs, FifteenNearElementsRunOnTheCallerAndSixteenOnWorkersInTheSameOrder) {
    SnapNurbsEvent ev;
    ev.SetCursor(0.25, 0.25);
    int const hw = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int n : {15, 16, 64}) {
        std::unique_ptr<Nurbs<double>> m = SnapNurbsStack(n);
        SnapNurbs<double> s(*m, ev, f_SnapPolygon, false, 8);
        // The per-element pass ran last: its worker count is the one left behind.
        EXPECT_EQ(g_tr_cnt, n <= 15 ? 1 : hw) << n;
        EXPECT_EQ(s.m_near.Length(), n);
        EXPECT_EQ(s.m_workerCnd.Length(), 0) << "worker lists are merged and dropped";
        std::vector<int> want(n);
        for (int j = 0; j < n; ++j) want[j] = j;
        EXPECT_EQ(SnapNurbsItems(s.m_cands), want) << n;
        for (int j = 0; j < s.m_cands.Length(); ++j) {
            EXPECT_EQ(s.m_cands[j]->m_kind, f_SnapPolygon);
            EXPECT_NEAR(s.m_cands[j]->m_pnt.z, -0.01 * j, 1e-12);
        }
        // Everything on the calling thread gives the same candidates.
        SnapNurbs<double> one(*m, ev, f_SnapPolygon, false, 8, 1);
        EXPECT_EQ(g_tr_cnt, 1);
        EXPECT_EQ(SnapNurbsItems(one.m_cands), want) << n;
    }
}

TEST(SnapNurbs, TaskMergesWorkerListsInWorkerOrder) {
    // Driving the task by hand with three workers over five near elements, in the order 2, 0, 1:
    // the merged candidates still follow the element order.
    std::unique_ptr<Nurbs<double>> m = SnapNurbsStack(5);
    SnapNurbsEvent ev;
    ev.SetCursor(5.0, 5.0); // nothing near: the search itself finds nothing
    SnapNurbs<double> s(*m, ev, f_SnapPolygon, false, 8);
    ASSERT_EQ(s.m_cands.Length(), 0);
    ev.SetCursor(0.25, 0.25);
    for (int j = 0; j < 5; ++j) s.m_near.Add(j, 8);
    EventSnapNurbs<double> task(s);
    task.TrPrepare(3);
    ASSERT_EQ(s.m_workerCnd.Length(), 3);
    int32_t const own = g_trI;
    Interval const parts[3] = {{0, 2}, {2, 2}, {4, 1}};
    for (int w : {2, 0, 1}) {
        g_trI = w;
        task.EvalTR(parts[w]);
    }
    g_trI = own;
    EXPECT_EQ(s.m_cands.Length(), 0) << "workers never write the shared list";
    task.EndTR();
    EXPECT_EQ(SnapNurbsItems(s.m_cands), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(s.m_workerCnd.Length(), 0);
}

TEST(SnapNurbs, GesturesUseTheElementsRectangleAndLassoRoutines) {
    Nurbs<double> m;
    SnapNurbsAddCurve(m, {V3(0, 0, 0), V3(1, 0, 0)});
    SnapNurbsAddCurve(m, {V3(1.2, 0.4, 0), V3(3, 0.4, 0)});
    SnapNurbsAddCurve(m, {V3(10, 10, 0), V3(11, 10, 0)});
    // A triangle whose bounding box holds (1.2, 0.4) while the triangle itself does not.
    std::vector<Vec2<double>> const lasso = {{-0.5, -0.5}, {2.0, -0.5}, {-0.5, 2.0}};
    struct Case {
        int mode;
        std::vector<SnapNurbsPickRec> want; // item, segment, control point
    };
    Case const cases[] = {
        {1, {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}},
        {2, {{0, 0, 0}, {0, 0, 1}}},
    };
    for (Case const& c : cases) {
        SnapNurbsEvent ev;
        ev.SetGesture(c.mode, lasso);
        // A huge pixel threshold changes nothing: gestures select by shape alone.
        SnapNurbs<double> s(m, ev, f_CurSnapCp, false, 100000);
        EXPECT_EQ(s.m_near.Length(), 2) << c.mode;
        std::vector<SnapNurbsPickRec> got;
        for (int j = 0; j < s.m_cands.Length(); ++j) {
            auto const* p = static_cast<CurPick<double> const*>(s.m_cands[j]->GPick());
            ASSERT_TRUE(p->IsCurPick());
            got.push_back({p->m_item, p->m_edg, p->m_edgPnt});
            EXPECT_EQ(s.m_cands[j]->m_kind, f_CurSnapCp);
        }
        EXPECT_EQ(got, c.want) << c.mode;
    }
}

TEST(SnapNurbs, StorePointsAreCandidatesOnlyWhenAskedFor) {
    Nurbs<double> m;
    SnapNurbsAddCurve(m, {V3(0, 0, 0), V3(1, 0, 0)});
    int const lone = m.m_points.AddPoint(V3(0.02, 0.01, 0), 8); // used by no element
    m.m_points.AddPoint(V3(5, 5, 0), 8);
    SnapNurbsEvent ev;
    ev.SetCursor(0.0, 0.0);
    {
        SnapNurbs<double> s(m, ev, static_cast<f_SnapMask>(f_CurSnapCp | f_SnapStoredPoint), true,
                            8);
        // The curve's control point first, then the store's points near the cursor (within the
        // eight-pixel fallback of 0.08): point 0 and the lone point, not the far one.
        ASSERT_EQ(s.m_cands.Length(), 3);
        EXPECT_TRUE(s.m_cands[0]->GPick()->IsCurPick());
        std::vector<int> pnts;
        for (int j = 1; j < 3; ++j) {
            EXPECT_EQ(s.m_cands[j]->m_kind, f_SnapStoredPoint);
            EXPECT_TRUE(s.m_cands[j]->GPick()->IsPntPick());
            EXPECT_TRUE(s.m_cands[j]->m_norm == V3(0, 0, 0));
            pnts.push_back(s.m_cands[j]->GPick()->ItemI());
        }
        EXPECT_EQ(pnts, (std::vector<int>{0, lone}));
        Container<GeomPick<double>> exported;
        s.ExportGPick(exported);
        ASSERT_EQ(exported.Length(), 3);
        for (int j = 0; j < 3; ++j) {
            EXPECT_NE(exported[j], s.m_cands[j]->GPick()) << "a copy, not the candidate's own";
            EXPECT_TRUE(exported[j]->IsEqualItem(*s.m_cands[j]->GPick()));
        }
    }
    {
        SnapNurbs<double> off(m, ev, static_cast<f_SnapMask>(f_CurSnapCp | f_SnapStoredPoint),
                              false, 8);
        EXPECT_EQ(off.m_cands.Length(), 1);
        SnapNurbs<double> noKind(m, ev, f_SnapPolygon, true, 8);
        EXPECT_EQ(noKind.m_cands.Length(), 0);
    }
}

TEST(SnapNurbs, EmptyModelOrEventWithoutGeometryGivesNothing) {
    Nurbs<double> empty;
    SnapNurbsEvent ev;
    SnapNurbs<double> s(empty, ev, f_SnapPolygon, true, 8);
    EXPECT_EQ(s.m_cands.Length(), 0);
    EXPECT_EQ(s.m_near.Length(), 0);

    // An event that has no geometric side cannot be asked anything.
    class Bare : public SnapNurbsEvent {
    public:
        Event<double> const* GeomEventC() const override { return nullptr; }
    } bare;
    std::unique_ptr<Nurbs<double>> m = SnapNurbsStack(3);
    bare.SetCursor(0.25, 0.25);
    SnapNurbs<double> none(*m, bare, f_SnapPolygon, true, 8);
    EXPECT_EQ(none.m_cands.Length(), 0);
}

TEST(SnapNurbs, NearClippingKeepsTheFrontCandidates) {
    V3 const front(0, 0, 1); // against the ray (0, 0, -1): facing the viewer
    V3 const back(0, 0, -1);
    V3 const none(0, 0, 0);
    struct In {
        int item;
        V3 norm;
        double cam;
    };
    struct Case {
        char const* what;
        int mode;
        std::vector<In> in;
        std::vector<int> want;
    };
    Case const cases[] = {
        {"no front-facing candidate drops all", 1, {{0, back, 1.0}, {1, back, 2.0}}, {}},
        {"two coincident front faces stay, the face behind goes",
         1,
         {{0, front, 5.0}, {1, front, 5.0}, {2, front, 7.0}},
         {0, 1}},
        {"a nearer back face does not count as front and is dropped",
         1,
         {{0, back, 3.0}, {1, front, 5.0}, {2, none, 5.0 + 1e-11}},
         {1, 2}},
        {"the nearest moves to the first place",
         1,
         {{0, front, 7.0}, {1, front, 5.0}, {2, front, 5.0}},
         {1, 2}},
        {"mode 0 keeps only the nearest, the earlier on a tie",
         0,
         {{0, front, 7.0}, {1, front, 5.0}, {2, front, 5.0}},
         {1}},
        {"another mode changes nothing",
         3,
         {{0, front, 7.0}, {1, back, 5.0}, {2, front, 5.0}},
         {0, 1, 2}},
        {"a tilted face more than a right angle from the ray is front",
         0,
         {{0, V3(1, 0, 0.01), 4.0}, {1, V3(1, 0, -0.01), 2.0}},
         {0}},
    };
    Nurbs<double> empty;
    SnapNurbsEvent ev;
    for (Case const& c : cases) {
        SnapNurbs<double> s(empty, ev, f_SnapPolygon, false, 8);
        for (In const& i : c.in) SnapNurbsPush(s.m_cands, SnapNurbsCand(i.item, i.norm, i.cam));
        s.NearClipping(static_cast<e_SnapClippingMode>(c.mode), 1e-10);
        EXPECT_EQ(SnapNurbsItems(s.m_cands), c.want) << c.what;
    }
}

TEST(SnapNurbs, AllPicksComeInElementEdgePointOrder) {
    Nurbs<double> m;
    int const a = m.m_points.AddPoint(V3(0, 0, 0), 8);
    int const b = m.m_points.AddPoint(V3(1, 0, 0), 8);
    int const c = m.m_points.AddPoint(V3(0, 1, 0), 8);
    SnapNurbsAddElem(m, new Triangle<double>(m.m_points, nullptr, Vec3<int>(a, b, c)));
    SnapNurbsAddCurve(m, {V3(3, 0, 0), V3(4, 0, 0), V3(5, 1, 0)});
    m.m_points.AddPoint(V3(9, 9, 9), 8); // used by nothing

    {
        Container<GeomPick<double>> out;
        Interval const iv = SnapNurbs<double>::CalcAllPicks(out, m, f_SnapStoredPoint);
        EXPECT_EQ(iv.start, 0);
        ASSERT_EQ(iv.count, 7);
        for (int j = 0; j < 7; ++j) {
            EXPECT_TRUE(out[j]->IsPntPick());
            EXPECT_EQ(out[j]->ItemI(), j);
        }
    }
    {
        Container<GeomPick<double>> out;
        // What was there stays first.
        out.m_items = MoveItemToCont<GeomPick<double>>(out.m_items, out.m_count, out.m_capacity,
                                                       new PntPick<double>(42), 8);
        auto const mask = static_cast<f_SnapMask>(0x1000 | 0x100 | 0x2000 | 0x400 | 0x8000 | 0x800);
        Interval const iv = SnapNurbs<double>::CalcAllPicks(out, m, mask);
        EXPECT_EQ(iv.start, 1);
        EXPECT_EQ(iv.count, out.Length() - 1);
        std::vector<SnapNurbsPickRec> const got = SnapNurbsRecs(out);
        std::vector<SnapNurbsPickRec> const want = {
            {42, -1, -1},
            // whole elements
            {0, -1, -1},
            {1, 0, -1},
            // the triangle's three edges, the curve's two segments
            {0, 0, 0},
            {0, 0, 1},
            {0, 0, 2},
            {1, 0, 0},
            {1, 0, 1},
            // the triangle's corners, the curve's three control points
            {0, 0, 0},
            {0, 0, 1},
            {0, 0, 2},
            {1, 0, 0},
            {1, 0, 1},
            {1, 0, 1},
        };
        ASSERT_EQ(got.size(), want.size());
        for (size_t j = 0; j < want.size(); ++j) {
            EXPECT_EQ(got[j].item, want[j].item) << j;
            EXPECT_EQ(got[j].edg, want[j].edg) << j;
        }
        EXPECT_TRUE(out[2]->IsCurPick());
        EXPECT_FALSE(out[2]->IsEdgI());
        EXPECT_TRUE(out[3]->IsPolPick());
        EXPECT_TRUE(out[3]->IsPolEdgI());
        EXPECT_FALSE(out[3]->IsPolEdgT());
        EXPECT_TRUE(out[6]->IsCurPick());
        EXPECT_FALSE(out[6]->IsEdgPntI());
        EXPECT_FALSE(out[6]->IsEdgT());
        // Curve control points: segment and point of the shared-point walk.
        auto const* p0 = static_cast<CurPick<double> const*>(out[11]);
        auto const* p2 = static_cast<CurPick<double> const*>(out[13]);
        EXPECT_EQ(p0->m_edgPnt, 0);
        EXPECT_EQ(p2->m_edg, 1);
        EXPECT_EQ(p2->m_edgPnt, 1);
    }
    {
        Container<GeomPick<double>> out;
        Interval const iv = SnapNurbs<double>::CalcAllPicks(out, m, f_SnapNone);
        EXPECT_EQ(iv.count, 0);
        EXPECT_EQ(out.Length(), 0);
    }
}

TEST(SnapNurbs, CtrlPicksGiveAWholeEdgeLoopOnce) {
    std::unique_ptr<Nurbs<double>> m = SnapNurbsTube();
    Container<EventPick<double>> picks;
    V3 const unset(c_pick_unset<double>, c_pick_unset<double>, c_pick_unset<double>);
    // Two picks on the same top rim, one on quad 0 and one on quad 2.
    for (int item : {0, 2})
        SnapNurbsPush(picks, new GeomEventPick<double>(
                                 new PolPick<double>(item, 0, 2, -1, 0.5, unset), f_SnapPolEdge,
                                 V3(0, 0, 0), V3(0, 0, 0), 0.0, 0.0, 0.1));
    Container<GeomPick<double>> out;
    SnapNurbs<double>::CalcCtrlPicks(out, *m, picks, f_SnapPolEdge);
    // The rim, walked from quad 0's top edge through the shared corners: quads 0, 3, 2, 1.
    EXPECT_EQ(SnapNurbsRecs(out),
              (std::vector<SnapNurbsPickRec>{{0, 0, 2}, {3, 0, 2}, {2, 0, 2}, {1, 0, 2}}));
    for (int j = 0; j < out.Length(); ++j) EXPECT_TRUE(out[j]->IsPolPick());

    // A face pick without an edge gives every edge of its element; the face kinds give every
    // connected element once.
    Container<EventPick<double>> face;
    SnapNurbsPush(face, SnapNurbsCand(1, V3(0, 0, 1), 1.0));
    SnapNurbsPush(face, SnapNurbsCand(3, V3(0, 0, 1), 1.0));
    Container<GeomPick<double>> edges;
    SnapNurbs<double>::CalcCtrlPicks(edges, *m, face, f_SnapPolEdge);
    EXPECT_EQ(SnapNurbsRecs(edges), (std::vector<SnapNurbsPickRec>{{1, 0, 0},
                                                                   {1, 0, 1},
                                                                   {1, 0, 2},
                                                                   {1, 0, 3},
                                                                   {3, 0, 0},
                                                                   {3, 0, 1},
                                                                   {3, 0, 2},
                                                                   {3, 0, 3}}));
    Container<GeomPick<double>> faces;
    SnapNurbs<double>::CalcCtrlPicks(faces, *m, face, f_SnapPolygon);
    std::vector<SnapNurbsPickRec> const got = SnapNurbsRecs(faces);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].item, 1);
    std::vector<int> items;
    for (SnapNurbsPickRec const& r : got) {
        items.push_back(r.item);
        EXPECT_EQ(r.edg, -1);
    }
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3}));

    // Picks naming no element of the model are passed over.
    Container<EventPick<double>> stray;
    SnapNurbsPush(stray, SnapNurbsCand(17, V3(0, 0, 1), 1.0));
    SnapNurbsPush(stray, SnapNurbsCand(-1, V3(0, 0, 1), 1.0));
    Container<GeomPick<double>> nothing;
    SnapNurbs<double>::CalcCtrlPicks(nothing, *m, stray,
                                     static_cast<f_SnapMask>(f_SnapPolEdge | f_SnapPolygon));
    EXPECT_EQ(nothing.Length(), 0);
}

TEST(SnapNurbs, CtrlPicksOfACurveGiveEverySegmentOnce) {
    Nurbs<double> m;
    SnapNurbsAddCurve(m, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
    Container<EventPick<double>> picks;
    for (int seg : {1, 0})
        SnapNurbsPush(picks,
                      new GeomEventPick<double>(new CurPick<double>(0, seg, -1, 0.5), f_CurSnapEdg,
                                                V3(0, 0, 0), V3(0, 0, 0), 0.0, 0.0, 0.1));
    Container<GeomPick<double>> out;
    SnapNurbs<double>::CalcCtrlPicks(out, m, picks, f_CurSnapEdg);
    ASSERT_EQ(out.Length(), 2);
    for (int j = 0; j < 2; ++j) {
        auto const* p = static_cast<CurPick<double> const*>(out[j]);
        EXPECT_EQ(p->m_edg, j);
        EXPECT_FALSE(p->IsEdgT());
        EXPECT_FALSE(p->IsEdgPntI());
    }
}
