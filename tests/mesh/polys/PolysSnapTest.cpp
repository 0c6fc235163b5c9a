// Snapping on the plain polygons of a polygon set: which points, edges and faces become
// candidates of the scene event for a cursor at known places.

#include "../../support/MemElements.h"
#include "../../support/RecordingViewport.h"

#include "base/CSys.h"
#include "geom/elem/PolPick.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/SnapData.h"
#include "mesh/polys/WrapPick.h"
#include "scene/Hnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using V3 = Vec3<double>;

// A test event: the viewport shows world x and y unscaled (every projection form), the ray
// looks down -z through the cursor unless a test turns it. It records every candidate and
// counts the bubble tests.
class SnapEvent : public BEvent {
public:
    // Holds the arguments of one AddSnapPnt call. The unique_ptr makes a candidate move-only and
    // frees its pick together with the event that recorded it.
    struct Cand {
        f_SnapMask kind;
        std::unique_ptr<WrapPick> pick;
        V3 pnt;
        V3 norm;
        // The downcast is unchecked, so it holds only while the pick behind the wrapper is a
        // PolPick<double>, which is what polygon snapping is expected to hand over.
        PolPick<double> const& Pick() const {
            return static_cast<PolPick<double> const&>(*pick->GPick());
        }
    };

    e_PAxis m_axis = static_cast<e_PAxis>(6);
    RecordingViewport<double> m_vp;
    Vec2<double> m_cur;
    BRay<double> m_ray;
    int m_bubbleTests = 0;
    std::vector<Cand> m_cands;

    explicit SnapEvent(double x, double y, e_PAxis axis = static_cast<e_PAxis>(6)) : m_axis(axis) {
        m_vp.m_pixSize = 0.01; // snap radius 0.08 with the default 8 pixels
        SetCursor(x, y);
    }
    // Sets cursor and ray together, because some overrides read one and some the other. The ray
    // starts at z = 10, above the square at z = 0, and so meets it exactly at (x, y). A test that
    // assigns m_ray alone leaves m_cur where it was.
    void SetCursor(double x, double y) {
        m_cur = Vec2<double>(x, y);
        m_ray = BRay<double>(V3(x, y, 10), V3(0, 0, -1));
    }

    e_PAxis PAxis() const override { return m_axis; }
    BaseViewport<double> const* VptC() const override { return &m_vp; }
    Vec2<double> const& EventVpt() const override { return m_cur; }
    BRay<double> const& EventRay() const override { return m_ray; }
    // Dropping z makes a viewport distance equal to the world distance in x and y: from the cursor
    // (0.99, 0.01) to the corner (1, 0, 0) it is about 0.0141.
    void CalcPerspPntVpt(Vec2<double>& out, V3 const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcIsoPntVpt(Vec2<double>& out, V3 const& p) const override {
        out = Vec2<double>(p.x, p.y);
    }
    void CalcOrthoPntVpt(Vec2<double>& out, V3 const& p, e_PAxis a) const override {
        out = Vec2<double>(p[s_xpaxis[a]], p[s_ypaxis[a]]);
    }
    void CalcPntVpt(Vec2<double>& out, V3 const& p) const override { out = Vec2<double>(p.x, p.y); }
    // Grows the box by r on each side, borders included, and tests the ray's origin rather than
    // m_cur. The const_cast lets a const override count its calls; writing through it is defined
    // because the tests create their events non-const.
    bool IsIntersectBox2D(BBox2D<double> const& box, double r) const override {
        ++const_cast<SnapEvent*>(this)->m_bubbleTests;
        double const u = m_ray.origin[s_xpaxis[m_axis]];
        double const v = m_ray.origin[s_ypaxis[m_axis]];
        return box.min.x - r <= u && u <= box.max.x + r && box.min.y - r <= v && v <= box.max.y + r;
    }
    // Compares the distance from cursor to bubble centre, in x and y only, with the radius plus r.
    // The box argument is not used, and a turned ray does not change the answer.
    bool IsIntersectInPersp(BBubble<double> const& b, BBox<double> const*,
                            double r) const override {
        ++const_cast<SnapEvent*>(this)->m_bubbleTests;
        double const dx = b.centre.x - m_cur.x;
        double const dy = b.centre.y - m_cur.y;
        return std::sqrt(dx * dx + dy * dy) <= b.radius + r;
    }
    // Takes ownership of the pick, so the caller must not delete it afterwards. The handle is
    // ignored because these tests have a single object.
    bool AddSnapPnt(SSlave<Hnd> const&, f_SnapMask kind, WrapPick* pick, V3 const& pnt,
                    V3 const& norm) override {
        m_cands.push_back(Cand{kind, std::unique_ptr<WrapPick>(pick), pnt, norm});
        return true;
    }
};

// Sets the axes only; the origin stays as CSys constructs it.
CSys<double> Identity() {
    CSys<double> cs;
    cs.i = V3(1, 0, 0);
    cs.j = V3(0, 1, 0);
    cs.k = V3(0, 0, 1);
    return cs;
}

// The unit square in z = 0 as polygon 0 (points 0..3).
struct PolysSnapSquare {
    // The polygon set keeps a pointer to its source, so e has to be declared, and therefore
    // constructed, before p and destroyed after it.
    MemElements e;
    Polys p{e};
    PolysSnapSquare() {
        p.m_pnts.AddPoint(V3(0, 0, 0), 8);
        p.m_pnts.AddPoint(V3(1, 0, 0), 8);
        p.m_pnts.AddPoint(V3(1, 1, 0), 8);
        p.m_pnts.AddPoint(V3(0, 1, 0), 8);
        // Counterclockwise seen from +z, which gives the normal (0, 0, 1). Edge k runs from corner
        // k to the next one, so edge 2 is the side y = 1.
        int const q[] = {0, 1, 2, 3};
        // The fatal ASSERT macros return from the function and cannot be used in a constructor,
        // hence EXPECT.
        EXPECT_TRUE(p.AddPol(q, 4, 4));
    }
    void Snap(SnapEvent& ev, unsigned mask, CSys<double> const& frame = Identity()) const {
        SSlave<Hnd> hnd;
        SSlave<Wrap> wrap;
        p.CalcNearSnap(ev, hnd, wrap, frame, static_cast<f_SnapMask>(mask));
    }
};

void PolysSnapExpectNear(V3 const& a, V3 const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The bits for faces, edges and points in that order, as the single-kind tests below show: 0x400
// alone yields edge candidates and 0x800 alone yields points.
constexpr unsigned c_all = 0x100 | 0x400 | 0x800;
// Marks a pick field that was not filled in. It is stored and not computed, so exact comparison is
// right.
double const c_unset = c_pick_unset<double>;

} // namespace

TEST(PolysSnap, EdgesOnlyNearACornerOffersBothEdges) {
    PolysSnapSquare s;
    // The cursor is 0.01 from both edges and 0.0141 from their common corner, all inside the
    // radius of 0.08. Points are not asked for, so the corner cannot displace the edges.
    SnapEvent ev(0.99, 0.01);
    s.Snap(ev, 0x400);
    ASSERT_EQ(ev.m_cands.size(), 2u);
    // Edge 0 (point 0 to 1) and edge 1 (point 1 to 2), in edge order.
    EXPECT_EQ(ev.m_cands[0].kind, f_SnapPolEdge);
    EXPECT_EQ(ev.m_cands[0].Pick().m_item, 0);
    EXPECT_EQ(ev.m_cands[0].Pick().m_ih, 0);
    EXPECT_EQ(ev.m_cands[0].Pick().m_edg, 0);
    EXPECT_EQ(ev.m_cands[0].Pick().m_edgPnt, -1);
    EXPECT_NEAR(ev.m_cands[0].Pick().m_edgT, 0.99, 1e-12);
    EXPECT_EQ(ev.m_cands[0].Pick().m_facePnt.x, c_unset);
    PolysSnapExpectNear(ev.m_cands[0].pnt, V3(0.99, 0, 0));
    EXPECT_EQ(ev.m_cands[1].Pick().m_edg, 1);
    EXPECT_NEAR(ev.m_cands[1].Pick().m_edgT, 0.01, 1e-12);
    PolysSnapExpectNear(ev.m_cands[1].pnt, V3(1, 0.01, 0));
    // The square faces +z; the ray looks down -z, well away from it: the normal stays.
    PolysSnapExpectNear(ev.m_cands[0].norm, V3(0, 0, 1));
}

TEST(PolysSnap, ACornerPointSuppressesItsEdges) {
    PolysSnapSquare s;
    SnapEvent ev(0.99, 0.01);
    s.Snap(ev, 0x400 | 0x800);
    ASSERT_EQ(ev.m_cands.size(), 1u);
    EXPECT_EQ(ev.m_cands[0].kind, f_SnapPolVertex);
    PolPick<double> const& pick = ev.m_cands[0].Pick();
    EXPECT_EQ(pick.m_item, 0);
    EXPECT_EQ(pick.m_ih, 0);
    // The point is named through the edge that starts at it: edge 1 runs from point 1 to point 2,
    // and end 0 is its start.
    EXPECT_EQ(pick.m_edg, 1);
    EXPECT_EQ(pick.m_edgPnt, 0);
    EXPECT_EQ(pick.m_edgT, c_unset);
    EXPECT_EQ(pick.m_facePnt.x, c_unset);
    PolysSnapExpectNear(ev.m_cands[0].pnt, V3(1, 0, 0));
}

TEST(PolysSnap, FaceOnlyInsideAndAwayFromPointsAndEdges) {
    PolysSnapSquare s;
    // The nearest edge, y = 0, is 0.4 away, so neither a point nor an edge takes precedence over
    // the face.
    SnapEvent inside(0.5, 0.4);
    s.Snap(inside, c_all);
    ASSERT_EQ(inside.m_cands.size(), 1u);
    EXPECT_EQ(inside.m_cands[0].kind, f_SnapPolygon);
    PolPick<double> const& pick = inside.m_cands[0].Pick();
    EXPECT_EQ(pick.m_item, 0);
    EXPECT_EQ(pick.m_ih, -1);
    EXPECT_EQ(pick.m_edg, -1);
    EXPECT_EQ(pick.m_edgPnt, -1);
    EXPECT_EQ(pick.m_edgT, c_unset);
    PolysSnapExpectNear(pick.m_facePnt, V3(0.5, 0.4, 0));
    PolysSnapExpectNear(inside.m_cands[0].pnt, V3(0.5, 0.4, 0));

    // Corner 3 is 0.0141 away and wins over its two edges and the face.
    SnapEvent nearPnt(0.01, 0.99);
    s.Snap(nearPnt, c_all);
    ASSERT_EQ(nearPnt.m_cands.size(), 1u);
    EXPECT_EQ(nearPnt.m_cands[0].kind, f_SnapPolVertex);

    // The side y = 1 is 0.03 away while its corners are 0.5 away, so the edge wins over the face
    // without a point interfering.
    SnapEvent nearEdg(0.5, 0.97);
    s.Snap(nearEdg, c_all);
    ASSERT_EQ(nearEdg.m_cands.size(), 1u);
    EXPECT_EQ(nearEdg.m_cands[0].kind, f_SnapPolEdge);
    EXPECT_EQ(nearEdg.m_cands[0].Pick().m_edg, 2);

    SnapEvent outside(1.5, 0.5);
    s.Snap(outside, c_all);
    EXPECT_TRUE(outside.m_cands.empty());
}

TEST(PolysSnap, CursorOnTheOutlineOffersNoFace) {
    PolysSnapSquare s;
    // The cursor lies exactly on edge 0. Only faces are asked for, so the empty result comes from
    // the face test itself and not from an edge taking precedence.
    SnapEvent ev(0.5, 0.0);
    s.Snap(ev, 0x100);
    EXPECT_TRUE(ev.m_cands.empty());
}

TEST(PolysSnap, BridgedPolygonOffersEachBridgeEndOnce) {
    MemElements e;
    Polys p(e);
    // Outline 0..3 (a 4 x 4 square), hole 4..7 (1..3), bridge 0 - 4: the chain runs the
    // outline, crosses to the hole, runs it the other way and comes back.
    V3 const pos[] = {V3(0, 0, 0), V3(4, 0, 0), V3(4, 4, 0), V3(0, 4, 0),
                      V3(1, 1, 0), V3(3, 1, 0), V3(3, 3, 0), V3(1, 3, 0)};
    for (V3 const& v : pos) p.m_pnts.AddPoint(v, 8);
    int const chain[] = {0, 1, 2, 3, 0, 4, 7, 6, 5, 4};
    ASSERT_TRUE(p.AddPol(chain, 10, 1));
    // The chain has ten corners over eight points: point 0 sits at positions 0 and 4, point 4 at
    // positions 5 and 9. AddPol must keep these repeats.
    ASSERT_EQ(p.m_pols[0]->Length(), 10);
    struct Case {
        double x, y;
        int pos; // the chain position offered
        V3 pnt;
    };
    // Both positions of a bridge end are equally close to the cursor, yet one candidate is
    // expected, and it carries the later position: 4 rather than 0, and 9 rather than 5.
    Case const cases[] = {{0.01, 0.01, 4, V3(0, 0, 0)}, {1.01, 1.01, 9, V3(1, 1, 0)}};
    for (Case const& c : cases) {
        SnapEvent ev(c.x, c.y);
        SSlave<Hnd> hnd;
        SSlave<Wrap> wrap;
        p.CalcNearSnap(ev, hnd, wrap, Identity(), static_cast<f_SnapMask>(0x800));
        ASSERT_EQ(ev.m_cands.size(), 1u);
        EXPECT_EQ(ev.m_cands[0].Pick().m_edg, c.pos);
        PolysSnapExpectNear(ev.m_cands[0].pnt, c.pnt);
    }
}

TEST(PolysSnap, NormalTurnsTowardsTheViewer) {
    struct Case {
        double deg;
        V3 norm;
    };
    // The ray's direction at 30 degrees from the square's normal (+z) is below 2/pi rad: the
    // normal is reversed; at 60 degrees it stays.
    Case const cases[] = {{30, V3(0, 0, -1)}, {60, V3(0, 0, 1)}};
    double const pi = std::acos(-1.0);
    for (Case const& c : cases) {
        PolysSnapSquare s;
        SnapEvent ev(0.99, 0.01);
        double const a = c.deg * pi / 180;
        // Only the ray is replaced. The cursor stays near corner 1, so the same point is offered
        // in both cases and just its normal differs. The direction has length 1 and rises towards
        // +z from below the square.
        ev.m_ray = BRay<double>(V3(0.99, 0.01, -10), V3(std::sin(a), 0, std::cos(a)));
        s.Snap(ev, 0x800);
        ASSERT_EQ(ev.m_cands.size(), 1u);
        PolysSnapExpectNear(ev.m_cands[0].norm, c.norm);
    }
}

TEST(PolysSnap, NoKindsNoWork) {
    PolysSnapSquare s;
    SnapEvent ev(0.5, 0.5);
    // Neither bit belongs to a kind that polygons offer, so the call has to end before the first
    // bubble test.
    s.Snap(ev, 0x8 | 0x1000);
    EXPECT_TRUE(ev.m_cands.empty());
    EXPECT_EQ(ev.m_bubbleTests, 0);
    MemElements e;
    Polys empty(e);
    SSlave<Hnd> hnd;
    SSlave<Wrap> wrap;
    // With all kinds asked for but no polygon in the set there is still nothing to test. The event
    // is reused, so the counter covers both calls.
    empty.CalcNearSnap(ev, hnd, wrap, Identity(), static_cast<f_SnapMask>(c_all));
    EXPECT_EQ(ev.m_bubbleTests, 0);
}

TEST(PolysSnap, OrthographicBubbleTestAndFrame) {
    PolysSnapSquare s;
    // A second square far away: its bubble rejects the cursor before any point work.
    int const a = s.p.m_pnts.AddPoint(V3(50, 50, 0), 8);
    // The new points get the indexes 4, 5 and 6; three of them are enough for a polygon with a
    // bubble of its own.
    s.p.m_pnts.AddPoint(V3(51, 50, 0), 8);
    s.p.m_pnts.AddPoint(V3(51, 51, 0), 8);
    int const q[] = {a, a + 1, a + 2};
    ASSERT_TRUE(s.p.AddPol(q, 3, 4));
    SnapEvent ev(10.99, 0.01, static_cast<e_PAxis>(2)); // the view shows world x and y
    CSys<double> frame = Identity();
    frame.origin = V3(10, 0, 0);
    s.Snap(ev, 0x800, frame);
    // One test per polygon: the first passes and the second rejects.
    EXPECT_EQ(ev.m_bubbleTests, 2);
    ASSERT_EQ(ev.m_cands.size(), 1u);
    EXPECT_EQ(ev.m_cands[0].Pick().m_item, 0);
    // The frame moves corner (1, 0, 0) to (11, 0, 0), which is 0.0141 from the cursor at (10.99,
    // 0.01). The candidate point is in world coordinates.
    PolysSnapExpectNear(ev.m_cands[0].pnt, V3(11, 0, 0));
    SnapEvent far(5, 5, static_cast<e_PAxis>(2));
    s.Snap(far, c_all, frame);
    EXPECT_TRUE(far.m_cands.empty());
}

TEST(PolysSnap, SnapRadiusFollowsTheOption) {
    PolysSnapSquare s;
    SnapEvent ev(0.95, 0.05); // 0.0707 from the corner: inside 8 pixels of 0.01
    s.Snap(ev, 0x800);
    EXPECT_EQ(ev.m_cands.size(), 1u);
    // The option is shared by the whole process, and other tests count on 8 pixels. It is put back
    // right after the snap, before the check on the result.
    double const keep = SnapData::Cur().snapPix;
    SnapData::Cur().snapPix = 4; // radius 0.04 < |(0.05, 0.05)|
    SnapEvent small(0.95, 0.05);
    s.Snap(small, 0x800);
    SnapData::Cur().snapPix = keep;
    EXPECT_TRUE(small.m_cands.empty());
}
