/*
 * Checks the pick records for curves, polygons and points, and the event picks that wrap them with
 * a position, a normal, distances and a tolerance. The record tests build picks directly and ask
 * them which indices are set, how they compare and whether their copies keep kind and values. The
 * event tests pass a newly allocated pick to an event pick, or to a test event that works out the
 * distances and the tolerance first. Missing indices are -1 and a missing edge parameter is the
 * largest value of the real type, so the expectations depend on those two markers.
 */
#include "RecordingViewport.h"
#include "TestEvent.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/PolPick.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace {

// This marker fits double picks only. Float picks use the largest float instead, because the
// double value is outside float's range.
constexpr double c_pickUnset = std::numeric_limits<double>::max();

// ---- Pick records
// ---------------------------------------------------------------------------------

TEST(CurPick, EdgePointEnds) {
    // The arguments are item, segment, edge point and parameter. IsEdgEndPntI takes the number of
    // points, not an index: with 4 points the last index is 3, which matches, while a count of 3
    // would put the end at index 2.
    CurPick<double> const p(5, 2, 3, c_pickUnset);
    EXPECT_TRUE(p.IsEdgEndPntI(4));
    EXPECT_FALSE(p.IsEdgEndPntI(3));
    EXPECT_FALSE(p.IsEdgStartPntI());
    EXPECT_TRUE(CurPick<double>(5, 2, 0, c_pickUnset).IsEdgStartPntI());
    EXPECT_FALSE(p.IsEdgT());
    EXPECT_TRUE(p.IsCurSegI());
    EXPECT_TRUE(p.IsCurSegPntI());
    // A curve pick is given no hole number and answers 0, whereas a point pick answers -1.
    EXPECT_EQ(p.Ih(), 0);
    EXPECT_EQ(p.EdgPntI(), 3);
}

TEST(CurPick, SettersAndCopy) {
    CurPick<float> p(1, -1, -1, std::numeric_limits<float>::max());
    EXPECT_FALSE(p.IsEdgI());
    EXPECT_FALSE(p.IsEdgT());
    // The pick was built without a segment, yet setting the parameter is enough for IsEdgT to
    // become true. A polygon pick is stricter and also needs item, hole and edge.
    p.SetEdgT(0.5f);
    p.SetEdgPntI(2);
    EXPECT_TRUE(p.IsEdgT());
    EXPECT_EQ(p.EdgT(), 0.5f);
    EXPECT_EQ(p.EdgPntI(), 2);
    CurPick<float> q;
    q.Copy(p);
    EXPECT_EQ(q.ItemI(), 1);
    EXPECT_EQ(q.EdgT(), 0.5f);
    // Clone hands back a new object that the caller must delete, hence the unique_ptr. It is held
    // as the base type, so the kind has to be asked for through IsCurPick.
    std::unique_ptr<GeomPick<float>> c(p.Clone());
    EXPECT_TRUE(c->IsCurPick());
    EXPECT_EQ(c->EdgPntI(), 2);
}

TEST(PolPick, EdgePredicatesNeedItemHoleAndEdge) {
    struct Case {
        int item, ih, edg, pnt;
        double t;
        bool edgI, edgPntI, edgT;
    };
    // The first row has everything set. The next three each take away one index that all three
    // predicates need. A missing point turns off only the point test, and an unset parameter only
    // the parameter test.
    Case const cases[] = {
        {3, 0, 2, 1, 0.25, true, true, true},
        {3, -1, 2, 1, 0.25, false, false, false}, // edge set, hole -1
        {-1, 0, 2, 1, 0.25, false, false, false},
        {3, 0, -1, 1, 0.25, false, false, false},
        {3, 0, 2, -1, 0.25, true, false, true},
        {3, 1, 2, 0, c_pickUnset, true, true, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.item << ' ' << c.ih << ' ' << c.edg << ' ' << c.pnt);
        PolPick<double> const p(c.item, c.ih, c.edg, c.pnt, c.t, Vec3<double>(0, 0, 0));
        // The polygon predicates and the general ones must agree, so that code holding only a
        // GeomPick gets the same answers.
        EXPECT_EQ(p.IsPolEdgI(), c.edgI);
        EXPECT_EQ(p.IsPolEdgPntI(), c.edgPntI);
        EXPECT_EQ(p.IsPolEdgT(), c.edgT);
        EXPECT_EQ(p.IsEdgI(), c.edgI);
        EXPECT_EQ(p.IsEdgPntI(), c.edgPntI);
        EXPECT_EQ(p.IsEdgT(), c.edgT);
        // Start and end tests are for curve picks. The last row has point 0 and a count of 1, so
        // the point would be both start and end if polygon picks took part, yet both answers are
        // false.
        EXPECT_FALSE(p.IsEdgStartPntI());
        EXPECT_FALSE(p.IsEdgEndPntI(c.pnt + 1));
        // The edge point is not readable through EdgPntI.
        EXPECT_EQ(p.EdgPntI(), 0);
        EXPECT_EQ(p.ItemI(), c.item);
        EXPECT_EQ(p.Ih(), c.ih);
        EXPECT_EQ(p.EdgI(), c.edg);
    }
}

TEST(PolPick, SettersCopyAndClone) {
    PolPick<double> p(4, 0, 1, 1, c_pickUnset, Vec3<double>(1, 2, 3));
    p.SetEdgPntI(-1); // changes nothing
    EXPECT_TRUE(p.IsPolEdgPntI());
    // Unlike the edge point, the parameter can be changed through its setter.
    p.SetEdgT(0.75);
    EXPECT_EQ(p.EdgT(), 0.75);
    PolPick<double> q;
    EXPECT_FALSE(q.IsPolEdgI());
    EXPECT_EQ(q.m_facePnt.x, c_pickUnset);
    q.Copy(p);
    EXPECT_EQ(q.m_facePnt, Vec3<double>(1, 2, 3));
    EXPECT_EQ(q.EdgT(), 0.75);
    std::unique_ptr<GeomPick<double>> c(p.Clone());
    ASSERT_TRUE(c->IsPolPick());
    // EdgPntI gives 0 for a polygon pick, so the cloned point is read from the field itself. The
    // cast is valid only because the ASSERT above ends the test for any other kind.
    EXPECT_EQ(static_cast<PolPick<double>&>(*c).m_edgPnt, 1);
    EXPECT_EQ(c->EdgI(), 1);
}

TEST(PickEquality, KindsItemsAndEdges) {
    PolPick<double> const a(2, 0, 1, -1, 0.5, Vec3<double>(0, 0, 0));
    // Same item and edge number as the first pick, but a different hole, point and parameter. Edge
    // equality below still holds, so none of those three takes part in it.
    PolPick<double> const sameEdge(2, 1, 1, 0, c_pickUnset, Vec3<double>(0, 0, 0));
    PolPick<double> const otherEdge(2, 0, 3, -1, 0.5, Vec3<double>(0, 0, 0));
    PolPick<double> const otherItem(7, 0, 1, -1, 0.5, Vec3<double>(0, 0, 0));
    CurPick<double> const cur(2, 1, -1, c_pickUnset);
    PntPick<double> const pnt(2);
    PntPick<double> const pnt2(2);

    EXPECT_TRUE(a.IsEqualType(otherItem));
    EXPECT_FALSE(a.IsEqualType(cur));
    EXPECT_FALSE(cur.IsEqualType(a));
    EXPECT_TRUE(a.IsEqualItem(otherEdge));
    EXPECT_FALSE(a.IsEqualItem(otherItem));
    EXPECT_FALSE(a.IsEqualItem(cur)); // same item number, other kind
    EXPECT_TRUE(a.IsEqualItemEdg(sameEdge));
    EXPECT_FALSE(a.IsEqualItemEdg(otherEdge));
    // Item 2 and edge 1 match in both picks, so only the kind makes them unequal.
    EXPECT_FALSE(cur.IsEqualItemEdg(a));
    EXPECT_TRUE(cur.IsEqualItemEdg(CurPick<double>(2, 1, 3, 0.1)));
    EXPECT_TRUE(pnt.IsEqualItem(pnt2));
    EXPECT_FALSE(pnt.IsEqualItem(PntPick<double>(3)));
    EXPECT_FALSE(pnt.IsEqualItemEdg(pnt2)); // point picks: never
    EXPECT_EQ(pnt.Ih(), -1);
    EXPECT_EQ(pnt.EdgI(), -1);
    EXPECT_EQ(pnt.EdgT(), c_pickUnset);
}

TEST(PickEquality, PointPicksOfCurvesAndSurfaces) {
    PntPick<double> const plain(4);
    PntCurPick<double> const cur(4);
    PntSurPick<double> const sur(4);
    // A curve's control point equals only a curve's control point from its side; a plain point
    // pick takes it as the same point.
    EXPECT_FALSE(cur.IsEqualItem(plain));
    EXPECT_TRUE(plain.IsEqualItem(cur));
    EXPECT_TRUE(cur.IsEqualItem(PntCurPick<double>(4)));
    EXPECT_FALSE(cur.IsEqualItem(PntCurPick<double>(5)));
    EXPECT_FALSE(cur.IsEqualItem(sur));
    EXPECT_FALSE(sur.IsEqualItem(cur));
    EXPECT_TRUE(sur.IsEqualItem(PntSurPick<double>(4)));
    // The comparison follows the kind of the object it is called on. A surface point also counts
    // as a point, but a plain point does not count as a surface point, so swapping the two sides
    // changes the answer.
    EXPECT_TRUE(plain.IsEqualType(sur));
    EXPECT_FALSE(sur.IsEqualType(plain));
    EXPECT_FALSE(cur.IsEqualItemEdg(PntCurPick<double>(4)));
    // Each kind answers its own tests, keeps the point kind's answers and clones to its kind.
    EXPECT_TRUE(cur.IsPntPick() && cur.IsPntCurPick() && !cur.IsPntSurfPick());
    EXPECT_TRUE(sur.IsPntPick() && sur.IsPntSurfPick() && !sur.IsPntCurPick());
    std::unique_ptr<GeomPick<double>> const c(cur.Clone());
    EXPECT_TRUE(c->IsPntCurPick());
    EXPECT_EQ(c->ItemI(), 4);
    EXPECT_EQ(c->EdgT(), c_pickUnset);
    EXPECT_FALSE(c->IsEdgT());
    std::unique_ptr<GeomPick<float>> const f(PntSurPick<float>(2).Clone());
    EXPECT_TRUE(f->IsPntSurfPick());
    EXPECT_EQ(f->EdgT(), std::numeric_limits<float>::max());
}

// ---- Event picks
// ------------------------------------------------------------------------------------

TEST(GeomEventPick, ValidityObjectIndexAndClone) {
    // The event pick takes over the allocated pick; nothing in the test deletes it.
    GeomEventPick<double> e(new PolPick<double>(-1, -1, -1, -1, c_pickUnset, Vec3<double>(1, 2, 3)),
                            f_SnapPolygon, Vec3<double>(1, 2, 3), Vec3<double>(0, 0, 1), 2, 3, 4);
    EXPECT_TRUE(e.IsPick());
    EXPECT_FALSE(e.IsPickValid()); // item -1
    EXPECT_EQ(e.ObjI(), -1);
    e.AllocObjI(6);
    EXPECT_EQ(e.ObjI(), 6);

    std::unique_ptr<EventPick<double>> c(e.Clone());
    // The object index is not cloned: the source now has 6, but the clone starts again at -1.
    EXPECT_EQ(c->ObjI(), -1);
    EXPECT_EQ(c->m_kind, f_SnapPolygon);
    EXPECT_EQ(c->m_pnt, Vec3<double>(1, 2, 3));
    EXPECT_EQ(c->m_norm, Vec3<double>(0, 0, 1));
    EXPECT_EQ(c->m_vptDist, 2);
    EXPECT_EQ(c->m_camDist, 3);
    EXPECT_EQ(c->m_tol, 4);
    ASSERT_NE(c->GPick(), nullptr);
    EXPECT_NE(c->GPick(), e.GPick()); // its own copy
    EXPECT_TRUE(c->GPick()->IsPolPick());

    // A null pick is allowed. IsPickValid must then answer without reading an item, and Clone must
    // pass the null on.
    GeomEventPick<double> none(nullptr, f_SnapNone, Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0), 0,
                               0, 0);
    EXPECT_FALSE(none.IsPick());
    EXPECT_FALSE(none.IsPickValid());
    std::unique_ptr<EventPick<double>> nc(none.Clone());
    EXPECT_EQ(nc->GPick(), nullptr);

    // Item 0 is the lowest valid index, and zero distances and tolerance do not make the pick
    // invalid.
    GeomEventPick<float> ok(new PntPick<float>(0), f_SnapStoredPoint, Vec3<float>(0, 0, 0),
                            Vec3<float>(0, 0, 0), 0, 0, 0);
    EXPECT_TRUE(ok.IsPickValid());
}

TEST(EventCalcGeomEventPick, DistancesAndSnapSizeOfTheViewport) {
    RecordingViewport<double> vp;
    vp.m_pixSize = 0.5;
    vp.m_snapPix = 8;
    TestEvent<double> ev;
    ev.m_vpt = Vec2<double>(1, 1);
    ev.m_cam = Vec3<double>(0, 0, 10);
    // The event keeps only a pointer to the viewport, which is declared first and so outlives it.
    ev.m_view = &vp;
    std::unique_ptr<EventPick<double>> p(
        ev.CalcGeomEventPick(new PntPick<double>(4), f_SnapStoredPoint, Vec3<double>(3, 4, 10),
                             Vec2<double>(4, 5), Vec3<double>(0, 0, 0)));
    EXPECT_EQ(p->m_kind, f_SnapStoredPoint);
    EXPECT_EQ(p->m_pnt, Vec3<double>(3, 4, 10));
    EXPECT_DOUBLE_EQ(p->m_vptDist, 5.0); // |(4,5) - (1,1)|
    EXPECT_DOUBLE_EQ(p->m_camDist, 5.0); // |(3,4,10) - (0,0,10)|
    EXPECT_DOUBLE_EQ(p->m_tol, 4.0);     // 0.5 * 8
    ASSERT_NE(p->GPick(), nullptr);
    EXPECT_EQ(p->GPick()->ItemI(), 4);
}

TEST(EventCalcGeomEventPick, WithoutViewportUsesTheDefaultSnapRadius) {
    TestEvent<float> ev;
    // With no viewport set, the pixel size comes from the event. The expected tolerance of 2 is
    // 0.25 times a default radius of 8 pixels.
    ev.m_pixSize = 0.25f;
    std::unique_ptr<EventPick<float>> p(ev.CalcGeomEventPick(
        new PolPick<float>(0, 0, 0, 0, 0.f, Vec3<float>(0, 0, 0)), f_SnapPolVertex,
        Vec3<float>(0, 0, 0), Vec2<float>(0, 0), Vec3<float>(0, 0, 1)));
    EXPECT_FLOAT_EQ(p->m_tol, 2.0f);
    // The picked point is the origin and no camera position is set here, so 10 is the distance to
    // the test event's default camera.
    EXPECT_FLOAT_EQ(p->m_camDist, 10.0f);
    EXPECT_EQ(p->m_norm, Vec3<float>(0, 0, 1));
}

TEST(TestEventDouble, AxisViewPositions) {
    // The orthographic tables: -Y maps world Z to negative viewport Y and X to viewport X.
    TestEvent<double> ev;
    ev.m_frame.origin = Vec3<double>(1, 1, 1);
    Vec2<double> v;
    ev.m_axis = e_PAxisNegY;
    // Relative to the frame origin the point is (2, 6, 4). This view takes x as it is and negates
    // z, which gives (2, -4).
    ev.CalcPntVpt(v, Vec3<double>(3, 7, 5));
    EXPECT_EQ(v, Vec2<double>(2, -4));
    ev.m_axis = e_PAxisPosZ;
    // The same offset seen along +Z negates x and keeps y, which gives (-2, 6).
    ev.CalcPntVpt(v, Vec3<double>(3, 7, 5));
    EXPECT_EQ(v, Vec2<double>(-2, 6));
}

} // namespace
