// Drag previews: the elementary edge moves, polygon, flat face and grid surface drags, weight
// changes, the write back into the host and the reference marks.

#include "../../support/MemElements.h"
#include "../../support/RecordingViewport.h"
#include "NSurfKit.h"

#include "base/Container.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/DragEdg.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/NurbsSurface.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/DragPolys.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using V3 = Vec3<double>;
using Picks = Container<GeomPick<double>>;
using Rec = RecordingViewport<double>;
// The largest double stands for "no value" in a pick: Vertex and Face pass it as the edge
// parameter, and kNoFoot carries it in all three coordinates.
constexpr double kDragPolysUnset = std::numeric_limits<double>::max();
V3 const kNoFoot(kDragPolysUnset, kDragPolysUnset, kDragPolysUnset);

// Callers name T explicitly, as in Put<GeomPick<double>>(pp, Vertex(0, 2)), because deduction
// would find GeomPick from the container and PolPick from the pointer and fail. With T fixed, the
// derived pointer converts to the base.
template <class T>
void Put(Container<T>& c, T* item) {
    // The array pointer is replaced by the result of the call, so a pointer into m_items taken
    // before a Put must not be used afterwards.
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// The tolerance is absolute and applies to each coordinate separately, not to the distance. A
// failure here is not fatal and is reported at the lines of this helper, so the calling test has
// to be found from the test name.
void ExpectNear(V3 const& a, V3 const& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The fourth argument separates the kinds of pick: 0 here names a vertex, while Edge passes -1
// there and gives a parameter instead. No foot point is set.
PolPick<double>* Vertex(int pol, int k) {
    return new PolPick<double>(pol, 0, k, 0, kDragPolysUnset, kNoFoot);
}
// Edge k starts at vertex k, so edge 0 of the unit square runs from (0,0,0) to (1,0,0), and t =
// 0.25 on it is the point (0.25, 0, 0).
PolPick<double>* Edge(int pol, int k, double t) {
    return new PolPick<double>(pol, 0, k, -1, t, kNoFoot);
}
// With all the index fields at -1, the foot point is what tells the drag how far to go: the shift
// is the target minus the foot.
PolPick<double>* Face(int pol, V3 const& foot) {
    return new PolPick<double>(pol, -1, -1, -1, kDragPolysUnset, foot);
}

// A host with the unit square 0-1-2-3 at z = 0 and, beside it, the square 1-4-5-2 sharing the
// edge 1-2; read into src as polygons 0 and 1.
struct Host {
    // elems has to stay declared before src, because members are initialised in this order and src
    // is built on a reference to elems.
    MemElements elems;
    Polys src{elems};

    // The order matters: vertices come first because the polygons name them by number, and Load
    // and AddFromElem come last because src holds what the host contained at that moment.
    explicit Host(bool second = false) {
        elems.AddVertex(V3(0, 0, 0));
        elems.AddVertex(V3(1, 0, 0));
        elems.AddVertex(V3(1, 1, 0));
        elems.AddVertex(V3(0, 1, 0));
        elems.AddPolygon(MemElements::e_Face, {0, 1, 2, 3});
        if (second) {
            elems.AddVertex(V3(2, 0, 0));
            elems.AddVertex(V3(2, 1, 0));
            // Host vertex 1 is vertex 0 of this polygon and host vertex 2 is its vertex 3, so the
            // shared edge runs 1-2 in the first polygon and 2-1 in this one.
            elems.AddPolygon(MemElements::e_Face, {1, 4, 5, 2});
        }
        elems.Load();
        src.AddFromElem(false, true, false, false, false);
    }
    // Position of the preview's copy of polygon p's vertex k.
    static V3 At(DragPolys const& d, int p, int k) {
        // p counts the copies in the preview, not the polygons of the source. m_polPnt then gives
        // an index into the preview's own point store, which need not be the index the source
        // uses.
        Pol const& pol = *d.m_pols[p];
        return d.m_pnts.m_pnts[pol.m_polPnt[k]].m_pos;
    }
    // The tests tell three states apart: c_elem for a host point still in place, c_moved for a
    // host point that was dragged, and c_new for a point that has no host vertex.
    static int Status(DragPolys const& d, int p, int k) {
        Pol const& pol = *d.m_pols[p];
        return d.m_pnts.m_pnts[pol.m_polPnt[k]].m_status;
    }
};

// The cast is unchecked and relies on DragPolys filling m_pols with DragPol objects. The index is
// that of the copy and must exist.
DragPol const& Copy(DragPolys const& d, int i) {
    return *static_cast<DragPol const*>(d.m_pols[i]);
}

} // namespace

// ---- Elementary edge moves ------------------------------------------------------------------

TEST(DragEdg, DualMovesBothEndsInTheViewPlaneOrFreely) {
    // The edge runs from (0,0,0) to (2,0,0), and its point at 0.5 is (1,0,0). The target (1,1,5)
    // therefore asks for the shift (0,1,5), and the axis decides which coordinates of it are
    // applied: along Z the 5 is dropped, along Y the 1 is dropped.
    struct Case {
        e_PAxis axis;
        V3 a, b;
    } const cases[] = {
        {e_PAxisPosZ, V3(0, 1, 0), V3(2, 1, 0)}, // view along +Z: z keeps its value
        {e_PAxisNone, V3(0, 1, 5), V3(2, 1, 5)}, // all three coordinates
        {e_PAxisNegX, V3(0, 1, 5), V3(2, 1, 5)}, // view along -X: y and z follow
        {e_PAxisPosY, V3(0, 0, 5), V3(2, 0, 5)}, // view along +Y: x and z follow
    };
    for (Case const& c : cases) {
        // The call moves both ends in place, so they are set afresh for each case.
        V3 a(0, 0, 0);
        V3 b(2, 0, 0);
        DragEdgDualPnt(a, b, 0.5, V3(1, 1, 5), c.axis);
        ExpectNear(a, c.a);
        ExpectNear(b, c.b);
        // The edge keeps direction and length.
        ExpectNear(b - a, V3(2, 0, 0));
    }
}

TEST(DragEdg, SingleTurnsAboutTheFixedEnd) {
    V3 a(0, 0, 0);
    V3 b(2, 0, 0);
    // The return value tells which end moved. At 0.75 the pick is nearer to b, so b turns about a.
    // The target lies 2 away from a, which is exactly the edge length, so b lands on it.
    EXPECT_EQ(DragEdgSinglePnt(a, b, 0.75, V3(0, 2, 0), e_PAxisNone), 1);
    ExpectNear(a, V3(0, 0, 0));
    ExpectNear(b, V3(0, 2, 0));

    V3 c(0, 0, 0);
    V3 d(2, 0, 0);
    // At exactly 0.5 neither end is nearer, and the start moves: the result is 0.
    EXPECT_EQ(DragEdgSinglePnt(c, d, 0.5, V3(0, 2, 0), e_PAxisNone), 0);
    // a turned about b towards the target, keeping the length 2.
    ExpectNear(d, V3(2, 0, 0));
    // From d = (2,0,0) the direction to the target is (-2,2,0). Scaled to length 2 it puts c at
    // about (0.586, 1.414, 0), short of the target, because the edge must not stretch.
    ExpectNear(c, V3(2, 0, 0) + V3(-2, 2, 0).Unit() * 2.0);
    EXPECT_NEAR((d - c).Length(), 2.0, 1e-12);
}

TEST(DragEdg, SingleWithTheTargetOnTheFixedEndCollapsesOntoIt) {
    // No direction to turn towards: the moving end lands on the fixed end, in space and in a
    // principal view of an edge that lies in the view plane.
    struct Case {
        double t;
        e_PAxis axis;
        int moved;
        V3 target; // the fixed end
    } const cases[] = {
        {0.9, e_PAxisNone, 1, V3(1, 1, 1)},
        {0.1, e_PAxisNone, 0, V3(3, 1, 1)},
        {0.9, e_PAxisPosZ, 1, V3(1, 1, 1)},
        {0.1, e_PAxisNegZ, 0, V3(3, 1, 1)},
    };
    // The parameter picks the moving end (0.9 moves b, 0.1 moves a), and the target is the other
    // end. Comparing both ends with the target thus checks that the fixed one stayed and that the
    // moving one arrived without a division by the zero length.
    for (Case const& c : cases) {
        V3 a(1, 1, 1);
        V3 b(3, 1, 1);
        EXPECT_EQ(DragEdgSinglePnt(a, b, c.t, c.target, c.axis), c.moved);
        ExpectNear(a, c.target);
        ExpectNear(b, c.target);
    }
}

// ---- Polygons --------------------------------------------------------------------------------

TEST(DragPolys, VertexPickMovesTheCopyOnceAndLeavesTheSource) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 2));
    // After the two pick lists come the target, the weight, the view axis, the flag for dual edge
    // drags and the flag for weight mode. The whole drag happens in the constructor, so the
    // results can be read straight after it.
    DragPolys d(h.elems, h.src, pp, sp, V3(3, 4, 5), 1.0, e_PAxisPosZ, false, false);
    ASSERT_EQ(d.m_pols.Length(), 1);
    EXPECT_EQ(d.m_pnts.Length(), 4);            // only the points the copy uses
    ExpectNear(Host::At(d, 0, 2), V3(3, 4, 0)); // top view: z kept
    EXPECT_EQ(Host::Status(d, 0, 2), Pnt<double>::c_moved);
    ExpectNear(Host::At(d, 0, 0), V3(0, 0, 0));
    EXPECT_EQ(Host::Status(d, 0, 0), Pnt<double>::c_elem);
    // The source set is not touched.
    ExpectNear(h.src.m_pnts.m_pnts[h.src.m_pols[0]->m_polPnt[2]].m_pos, V3(1, 1, 0));
    DragPol const& c = Copy(d, 0);
    EXPECT_EQ(c.src, h.src.m_pols[0]);
    EXPECT_EQ(c.picks.Length(), 1);
    ASSERT_EQ(c.movedPnt.Length(), 1);
    EXPECT_EQ(c.movedPnt[0], 2);
    // A vertex number beyond the chain wraps round.
    Picks pp2;
    // 6 modulo the 4 vertices gives 2, the vertex picked above. This time no view axis is set, so
    // z follows the target as well and becomes 5.
    Put<GeomPick<double>>(pp2, Vertex(0, 6));
    DragPolys d2(h.elems, h.src, pp2, sp, V3(3, 4, 5), 1.0, e_PAxisNone, false, false);
    ExpectNear(Host::At(d2, 0, 2), V3(3, 4, 5));
}

TEST(DragPolys, SecondVertexPickOnTheSamePointIsRefused) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 1));
    Put<GeomPick<double>>(pp, Vertex(0, 1));
    DragPolys d(h.elems, h.src, pp, sp, V3(5, 5, 5), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_pols.Length(), 1); // both picks share one copy
    // picks records the picks that took effect, not those passed in. The first pick set the point
    // to c_moved, which is what makes the second one fail.
    EXPECT_EQ(Copy(d, 0).picks.Length(), 1);
    EXPECT_EQ(Copy(d, 0).movedPnt.Length(), 1);
}

TEST(DragPolys, DualEdgeDragSlidesTheEdgeOnceForTwoPicks) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.5));
    // Had this pick been applied too, the edge, by then at y = -1, would slide on by 0.25 in x to
    // bring its point at 0.25 under the target. The expected x values of 0 and 1 rule that out.
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.25));
    DragPolys d(h.elems, h.src, pp, sp, V3(0.5, -1, 7), 1.0, e_PAxisPosZ, true, false);
    // Edge 0 from (0,0,0) to (1,0,0); its point at 0.5 goes to (0.5, -1) in the top view.
    ExpectNear(Host::At(d, 0, 0), V3(0, -1, 0));
    ExpectNear(Host::At(d, 0, 1), V3(1, -1, 0));
    ExpectNear(Host::At(d, 0, 2), V3(1, 1, 0));
    DragPol const& c = Copy(d, 0);
    EXPECT_EQ(c.picks.Length(), 1); // the second pick found vertex 0 moved
    EXPECT_EQ(c.movedPnt.Length(), 2);
}

TEST(DragPolys, SingleEdgeDragTurnsTheNearerEndAndTheStatusRuleHoldsIt) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.75));
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.75));
    // At 0.75 vertex 1 moves and vertex 0 is the pivot, so vertex 0 never gets the moved status
    // that would turn the second pick away.
    DragPolys d(h.elems, h.src, pp, sp, V3(0, 2, 0), 1.0, e_PAxisNone, false, false);
    ExpectNear(Host::At(d, 0, 0), V3(0, 0, 0));
    ExpectNear(Host::At(d, 0, 1), V3(0, 1, 0)); // length 1 towards (0, 2, 0)
    DragPol const& c = Copy(d, 0);
    // The second pick does not find vertex 0 moved, turns again, but the moved point stays.
    EXPECT_EQ(c.picks.Length(), 2);
    // The two lists are not parallel: two picks were recorded, but the vertex they both turned is
    // listed once.
    ASSERT_EQ(c.movedPnt.Length(), 1);
    EXPECT_EQ(c.movedPnt[0], 1);
}

TEST(DragPolys, EdgePickWithoutParameterDoesNothing) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Edge(0, 0, kDragPolysUnset));
    DragPolys d(h.elems, h.src, pp, sp, V3(9, 9, 9), 1.0, e_PAxisNone, true, false);
    // The polygon is copied before the pick proves unusable, so a copy with an empty pick list is
    // a normal result and code using the preview has to cope with it.
    ASSERT_EQ(d.m_pols.Length(), 1);
    EXPECT_EQ(Copy(d, 0).picks.Length(), 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Host::Status(d, 0, k), Pnt<double>::c_elem);
}

TEST(DragPolys, NewPointsRefuseVertexPicksButFollowEdgeDrags) {
    MemElements elems;
    Polys src(elems);
    // A braced list is evaluated from left to right, so the indices are certain to follow the
    // corners round the square. The points go straight into the set and not through the host,
    // which gives them the status c_new.
    int const idx[4] = {src.m_pnts.AddPoint(V3(0, 0, 0), 4), src.m_pnts.AddPoint(V3(1, 0, 0), 4),
                        src.m_pnts.AddPoint(V3(1, 1, 0), 4), src.m_pnts.AddPoint(V3(0, 1, 0), 4)};
    ASSERT_TRUE(src.AddPol(idx, 4, 4));
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 1));
    DragPolys d(elems, src, pp, sp, V3(5, 5, 5), 1.0, e_PAxisNone, false, false);
    ExpectNear(Host::At(d, 0, 1), V3(1, 0, 0));
    EXPECT_EQ(Copy(d, 0).picks.Length(), 0);

    Picks pe;
    Put<GeomPick<double>>(pe, Edge(0, 0, 0.5));
    DragPolys e(elems, src, pe, sp, V3(0.5, 3, 0), 1.0, e_PAxisNone, true, false);
    // The edge's point at 0.5 is (0.5,0,0) and the target is (0.5,3,0), so both ends shift by
    // (0,3,0).
    ExpectNear(Host::At(e, 0, 0), V3(0, 3, 0));
    ExpectNear(Host::At(e, 0, 1), V3(1, 3, 0));
    // The status stays c_new although the points moved. For such points the status cannot answer
    // whether a drag has already touched them.
    EXPECT_EQ(Host::Status(e, 0, 0), Pnt<double>::c_new);
    EXPECT_EQ(Host::Status(e, 0, 1), Pnt<double>::c_new);
}

TEST(DragPolys, FaceDragMovesEveryHostPointUnlessSomethingMoved) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Face(0, V3(0.5, 0.5, 0)));
    // The foot (0.5,0.5,0) goes to (1.5,0.5,2), a shift of (1,0,2) for all four vertices: (0,0,0)
    // becomes (1,0,2) and (1,1,0) becomes (2,1,2).
    DragPolys d(h.elems, h.src, pp, sp, V3(1.5, 0.5, 2), 1.0, e_PAxisNone, false, false);
    ExpectNear(Host::At(d, 0, 0), V3(1, 0, 2));
    ExpectNear(Host::At(d, 0, 2), V3(2, 1, 2));
    EXPECT_EQ(Copy(d, 0).movedPnt.Length(), 4);
    EXPECT_EQ(Copy(d, 0).picks.Length(), 1);

    // After a vertex pick the face pick does nothing.
    Picks pv;
    Put<GeomPick<double>>(pv, Vertex(0, 0));
    // The order in the container matters: the vertex pick is applied first, and the moved point it
    // leaves behind blocks the face pick.
    Put<GeomPick<double>>(pv, Face(0, V3(0.5, 0.5, 0)));
    DragPolys v(h.elems, h.src, pv, sp, V3(1.5, 0.5, 2), 1.0, e_PAxisNone, false, false);
    ExpectNear(Host::At(v, 0, 0), V3(1.5, 0.5, 2));
    ExpectNear(Host::At(v, 0, 2), V3(1, 1, 0));
    EXPECT_EQ(Copy(v, 0).picks.Length(), 1);

    // A face pick without foot point is ignored.
    Picks pn;
    Put<GeomPick<double>>(pn, Face(0, kNoFoot));
    // Without the check for an unset foot, the shift would be computed from the largest double and
    // throw the vertices out to huge coordinates.
    DragPolys n(h.elems, h.src, pn, sp, V3(1.5, 0.5, 2), 1.0, e_PAxisNone, false, false);
    EXPECT_EQ(Copy(n, 0).picks.Length(), 0);
    ExpectNear(Host::At(n, 0, 0), V3(0, 0, 0));
}

TEST(DragPolys, NeighboursShareTheirCopiedPoints) {
    Host h(true);
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 1)); // the shared point (1, 0, 0)
    Put<GeomPick<double>>(pp, Vertex(1, 0)); // the same point through the neighbour
    DragPolys d(h.elems, h.src, pp, sp, V3(1, -1, 0), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_pols.Length(), 2);
    // Two squares have eight corners, and the two on the shared edge are stored once, which leaves
    // six.
    EXPECT_EQ(d.m_pnts.Length(), 6);
    // Sharing the index is what keeps the edge closed in the preview: moving the point through one
    // polygon moves it in the other without further work.
    EXPECT_EQ(d.m_pols[0]->m_polPnt[1], d.m_pols[1]->m_polPnt[0]);
    ExpectNear(Host::At(d, 1, 0), V3(1, -1, 0));
    // The second vertex pick finds the point moved: refused, not recorded.
    EXPECT_EQ(Copy(d, 1).picks.Length(), 0);
}

TEST(DragPolys, PolygonsWithoutHostElementGetCopiesOfTheirOwn) {
    MemElements elems;
    Polys src(elems);
    // The six points are separate, so the two triangles below have no vertex in common and a move
    // of one cannot block the other.
    for (int k = 0; k < 6; ++k) src.m_pnts.AddPoint(V3(k, k % 2, 0), 8);
    int const a[3] = {0, 1, 2};
    int const b[3] = {3, 4, 5};
    ASSERT_TRUE(src.AddPol(a, 3, 4));
    ASSERT_TRUE(src.AddPol(b, 3, 4));
    // Both polygons carry the element number -1. A lookup of existing copies by that number alone
    // would take the second polygon for the first, so the two have to be told apart in another
    // way.
    ASSERT_EQ(src.m_pols[0]->m_elemI, -1);
    ASSERT_EQ(src.m_pols[1]->m_elemI, -1);
    Picks pp, sp;
    // Edge picks with a dual drag are used because new points refuse vertex picks.
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.5));
    Put<GeomPick<double>>(pp, Edge(1, 0, 0.5));
    DragPolys d(elems, src, pp, sp, V3(0, 0, 9), 1.0, e_PAxisNone, true, false);
    ASSERT_EQ(d.m_pols.Length(), 2);
    EXPECT_EQ(Copy(d, 0).src, src.m_pols[0]);
    EXPECT_EQ(Copy(d, 1).src, src.m_pols[1]);
    EXPECT_EQ(Copy(d, 1).picks.Length(), 1);
}

TEST(DragPolys, BadPicksAreSkipped) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(7, 0));                        // no such polygon
    Put<GeomPick<double>>(pp, Vertex(-1, 0));                       // none
    // Its first index is 0, which is a valid polygon here, so the kind of the pick has to be
    // checked and not just the range of its number.
    Put<GeomPick<double>>(pp, new ESurPick<double>(0, 0, 0, 0, 0)); // not a polygon pick
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, 0, 0)); // no surface at all
    Put<GeomPick<double>>(sp, Vertex(0, 0));                        // not a surface pick
    DragPolys d(h.elems, h.src, pp, sp, V3(9, 9, 9), 1.0, e_PAxisNone, false, false);
    // Nothing is copied for a pick that is turned away at this stage, neither polygons nor points,
    // so the preview stays empty.
    EXPECT_EQ(d.m_pols.Length(), 0);
    EXPECT_EQ(d.m_surfs.Length(), 0);
    EXPECT_EQ(d.m_pnts.Length(), 0);
}

TEST(DragPolys, WeightModeWritesThePolygonsBackUnchanged) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 2));
    // The last flag selects weight mode. The target (9,9,9) must then have no effect, and a
    // polygon vertex has no weight to change, so the pick is not recorded.
    DragPolys d(h.elems, h.src, pp, sp, V3(9, 9, 9), 3.0, e_PAxisNone, false, true);
    ASSERT_EQ(d.m_pols.Length(), 1);
    EXPECT_EQ(Copy(d, 0).picks.Length(), 0);
    Wrap wrap;
    // Writing is bracketed by BuildBegin and BuildEnd, and the host is inspected after BuildEnd.
    h.elems.BuildBegin(wrap);
    d.WriteRemove(h.elems);
    h.elems.BuildEnd();
    EXPECT_EQ(h.elems.LivePolygonCount(), 1);
    EXPECT_EQ(h.elems.LiveVertexCount(), 4);
    EXPECT_EQ(h.elems.movedPnts, 0);
    EXPECT_TRUE(h.elems.IsConsistent());
    // The write replaces the source polygon by a new one, so the survivor is looked up by its
    // alive flag and not expected at index 0. The -1 lets the assertion below stop the test before
    // it is used as an index.
    int live = -1;
    for (int p = 0; p < int(h.elems.pols.size()); ++p)
        if (h.elems.pols[p].alive) live = p;
    ASSERT_GE(live, 0);
    EXPECT_TRUE(h.elems.pols[live].written);
    std::vector<V3> const pos = h.elems.Positions(live);
    ASSERT_EQ(pos.size(), 4u);
    ExpectNear(pos[2], V3(1, 1, 0));
}

// Two picks on one polygon must not lead to two removals or two written copies, so the counts of
// live polygons and vertices have to be the same as before the drag.
TEST(DragPolys, WriteRemoveRemovesTheSourceOnceAndWritesOneCopy) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 2));
    Put<GeomPick<double>>(pp, Vertex(0, 2));
    DragPolys d(h.elems, h.src, pp, sp, V3(2, 2, 0), 1.0, e_PAxisNone, false, false);
    Wrap wrap;
    h.elems.BuildBegin(wrap);
    d.WriteRemove(h.elems);
    h.elems.BuildEnd();
    EXPECT_FALSE(h.elems.pols[0].alive);
    EXPECT_EQ(h.elems.LivePolygonCount(), 1);
    EXPECT_EQ(h.elems.LiveVertexCount(), 4); // host vertices moved, none new
    EXPECT_EQ(h.elems.movedPnts, 1);         // the second pick found the point moved
    EXPECT_TRUE(h.elems.IsConsistent());
    // The host vertex keeps its number and gets a new position, so it is read here as vertex 2 of
    // the host.
    ExpectNear(h.elems.verts[2].pos, V3(2, 2, 0));
}

TEST(DragPolys, CopiesKeepTheSourceUvs) {
    Host h(true);
    // Polygon 1 lists the host vertices 1, 4, 5, 2. The UV is given for host vertex 4, which is
    // vertex 1 of that polygon, and this is why entry 1 is checked at the end.
    h.elems.AddUv("uv", 1, 4, Vec2<double>(0.25, 0.75));
    // The host has to be loaded again after the UV was added, and a second set is read from it
    // because h.src was filled earlier and without maps.
    h.elems.Load();
    Polys src(h.elems);
    // The first argument is true here and false in Host; it asks for the UV maps to be read along
    // with the polygons.
    src.AddFromElem(true, true, false, false, false);
    ASSERT_EQ(src.m_maps.Length(), 1);
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(1, 0));
    DragPolys d(h.elems, src, pp, sp, V3(1, -1, 0), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_maps.Length(), 1);
    auto const* map = d.m_maps[0];
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->m_uvPol.Length(), 1);
    // The preview holds a single copy, so source polygon 1 is polygon 0 in its map.
    DynamicArray<int> const* uv = map->UVPol(0);
    ASSERT_NE(uv, nullptr);
    ASSERT_EQ(uv->Length(), 4);
    // The index has to be valid before it is used on m_uv in the next check.
    ASSERT_GE((*uv)[1], 0);
    EXPECT_EQ(map->m_uv[(*uv)[1]], Vec2<double>(0.25, 0.75));
}

TEST(DragPolys, PolygonMarks) {
    Host h;
    Picks pp, sp;
    Put<GeomPick<double>>(pp, Vertex(0, 2));
    Put<GeomPick<double>>(pp, Edge(0, 0, 0.25));
    // The vertex pick moves vertex 2. The edge pick then slides vertices 0 and 1, which are still
    // in place, by (1.75,2,0). Both picks count, and three vertices have moved.
    DragPolys d(h.elems, h.src, pp, sp, V3(2, 2, 0), 1.0, e_PAxisNone, true, false);
    ASSERT_EQ(Copy(d, 0).picks.Length(), 2);
    Rec vpt;
    vpt.m_pixSize = 0.5;
    d.Draw(vpt);
    std::vector<Rec::Call> const lines = vpt.CallsOf(Rec::Line);
    std::vector<Rec::Call> const dots = vpt.CallsOf(Rec::Pnt);
    // Per pick a cross of 3 lines and the 4 source edges; then one dot per moved vertex.
    ASSERT_EQ(lines.size(), 14u);
    ASSERT_EQ(dots.size(), 3u);
    // The first cross is centred on the source vertex, 4 pixels each way.
    ExpectNear((lines[0].a + lines[0].b) * 0.5, V3(1, 1, 0));
    // Four pixels each way at 0.5 units per pixel are 2 units per arm, so the line is 4 long.
    EXPECT_NEAR((lines[0].b - lines[0].a).Length(), 4.0, 1e-12);
    EXPECT_EQ(lines[0].col, e_ColTool);
    EXPECT_EQ(lines[3].col, e_ColHelper);
    ExpectNear(lines[3].a, V3(0, 0, 0));
    // The second cross on the source edge at 0.25.
    ExpectNear((lines[7].a + lines[7].b) * 0.5, V3(0.25, 0, 0));
    // The dots sit at the dragged positions in the preview, while the crosses and edges show where
    // the source was.
    ExpectNear(dots[0].a, V3(2, 2, 0));
    EXPECT_EQ(dots[0].size, e_BrushSmall);
    EXPECT_EQ(dots[0].col, e_ColTool);
}

// ---- Flat faces ------------------------------------------------------------------------------

namespace {

// A source set with the host points (0,0,0) (4,0,0) (4,4,0) (0,4,0) (status 0) and, when
// asked, (1,-1,0) (3,-1,0) for a NURBS bottom edge 0-4-5-1; one flat face over them.
struct FaceSet {
    MemElements elems;
    Polys src{elems};

    explicit FaceSet(bool curved) {
        V3 const p[6] = {V3(0, 0, 0), V3(4, 0, 0),  V3(4, 4, 0),
                         V3(0, 4, 0), V3(1, -1, 0), V3(3, -1, 0)};
        // All six points are stored even for the straight face. The two extra ones then belong to
        // no segment, which lets the tests check that a preview copies just the points in use.
        for (int k = 0; k < 6; ++k) src.m_pnts.AddElemPoint(p[k], k, 8);
        Container<BaseSegment<double>> segs;
        if (curved) {
            DynamicArray<int> idx;
            // The curve starts at point 0 and ends at point 1 like the straight segment it
            // replaces, so the loop closes either way. Its control point 1 is stored point 4 at
            // (1,-1,0).
            for (int i : {0, 4, 5, 1}) idx.Add(i, 4);
            Put<BaseSegment<double>>(segs, new NurbsSegment<double>(src.m_pnts, idx, nullptr,
                                                                    static_cast<e_p>(2), false));
        } else {
            Put<BaseSegment<double>>(segs, new LineSegment<double>(src.m_pnts, 0, 1));
        }
        // Each segment starts at the stored point where the one before it ends. A corner is thus
        // the last control point of one segment and the first of the next, both with the same
        // point index.
        Put<BaseSegment<double>>(segs, new LineSegment<double>(src.m_pnts, 1, 2));
        Put<BaseSegment<double>>(segs, new LineSegment<double>(src.m_pnts, 2, 3));
        Put<BaseSegment<double>>(segs, new LineSegment<double>(src.m_pnts, 3, 0));
        auto* f = new FSurf(src.m_pnts, segs);
        // The face stands for host element 0, which is the element removed when a preview is
        // written back.
        f->elemI = 0;
        Put<Surf>(src.m_surfs, f);
    }
};

// Valid only for a preview whose first surface copy is a flat face; NCopy is the counterpart for
// grid surfaces.
DragFSurf const& FCopy(DragPolys const& d) {
    return *dynamic_cast<DragFSurf const*>(d.m_surfs[0]);
}

// The position is read through the segment and not from the point store, so a segment that was not
// reloaded after a shared point moved gives itself away.
V3 SegCp(FSurf const& f, int ih, int seg, int i) {
    V3 c;
    f.loops[ih]->Seg()[seg]->CalcCp(c, i);
    return c;
}

} // namespace

TEST(DragFSurf, ControlPointPickMovesTheStoredPointAndBothSegments) {
    FaceSet s(false);
    Picks pp, sp;
    Put<GeomPick<double>>(sp,
                          new ESurPick<double>(0, 0, 1, 1, kDragPolysUnset)); // segment 1's end: 2
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 2, 0, kDragPolysUnset)); // the same point
    DragPolys d(s.elems, s.src, pp, sp, V3(5, 5, 1), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_surfs.Length(), 1);
    DragFSurf const& f = FCopy(d);
    EXPECT_EQ(f.src, s.src.m_surfs[0]);
    // The copy must work on the preview's store. If it still referred to the source's store, the
    // drag would move the source points.
    EXPECT_EQ(&f.Points(), &d.m_pnts);
    EXPECT_EQ(d.m_pnts.Length(), 4);
    ExpectNear(SegCp(f, 0, 1, 1), V3(5, 5, 1));
    ExpectNear(SegCp(f, 0, 2, 0), V3(5, 5, 1)); // the neighbour reloaded the shared point
    EXPECT_EQ(f.moved.Length(), 1);             // the second pick was refused
    EXPECT_EQ(f.picks.Length(), 1);
    // The entry names the control point by the pick that moved it: segment 1, position 1. The same
    // corner seen from segment 2 adds no entry.
    EXPECT_EQ(f.moved[0].m_border, 1);
    EXPECT_EQ(f.moved[0].m_pos, 1);
    // The source face is untouched.
    ExpectNear(SegCp(*static_cast<FSurf const*>(s.src.m_surfs[0]), 0, 1, 1), V3(4, 4, 0));
}

TEST(DragFSurf, EdgeDragOncePerSegmentOfALoop) {
    FaceSet s(false);
    Picks pp, sp;
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, 0.5));
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, 0.25));
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 2, -1, 0.5));
    // Segment 0 has its middle at (2,0,0) and shifts by (0,-1,0). Segment 2 has its middle at
    // (2,4,0) and shifts by (0,-5,0), to (4,-1,0) and (0,-1,0). It is not blocked because it
    // shares no corner with segment 0.
    DragPolys d(s.elems, s.src, pp, sp, V3(2, -1, 0), 1.0, e_PAxisPosZ, true, false);
    DragFSurf const& f = FCopy(d);
    ExpectNear(SegCp(f, 0, 0, 0), V3(0, -1, 0));
    ExpectNear(SegCp(f, 0, 0, 1), V3(4, -1, 0));
    // Segment 2 (4,4)-(0,4) slid so that its middle reached (2, -1): its points move.
    ExpectNear(SegCp(f, 0, 2, 0), V3(4, -1, 0) + V3(0, 0, 0));
    EXPECT_EQ(f.picks.Length(), 2);
    // Two ends for each of the two segments that were dragged; the pick at 0.25 hit segment 0 a
    // second time and added nothing.
    EXPECT_EQ(f.moved.Length(), 4);
    // Segment 1 joins (4,-1) to where point 2 went: it reloaded from the store.
    ExpectNear(SegCp(f, 0, 1, 0), V3(4, -1, 0));
}

TEST(DragFSurf, FaceDragOnlyWhileNothingMoved) {
    FaceSet s(false);
    Picks pp, sp;
    Put<GeomPick<double>>(sp, new FSurPick<double>(0, V3(2, 2, 0)));
    // The shift is (3,2,1) - (2,2,0) = (1,0,1), so corner 0 goes to (1,0,1) and corner 2 from
    // (4,4,0) to (5,4,1).
    DragPolys d(s.elems, s.src, pp, sp, V3(3, 2, 1), 1.0, e_PAxisNone, false, false);
    DragFSurf const& f = FCopy(d);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(d.m_pnts.m_pnts[k].m_status, Pnt<double>::c_moved);
    ExpectNear(SegCp(f, 0, 0, 0), V3(1, 0, 1));
    ExpectNear(SegCp(f, 0, 2, 0), V3(5, 4, 1));
    // The four lines have eight control points but only four stored points. Shifting once per
    // control point would move each corner twice.
    EXPECT_EQ(f.moved.Length(), 4); // each stored point once, at its first control point
    EXPECT_EQ(f.picks.Length(), 1);

    Picks sp2;
    Put<GeomPick<double>>(sp2, new ESurPick<double>(0, 0, 0, 0, kDragPolysUnset));
    Put<GeomPick<double>>(sp2, new FSurPick<double>(0, V3(2, 2, 0)));
    DragPolys e(s.elems, s.src, pp, sp2, V3(3, 2, 1), 1.0, e_PAxisNone, false, false);
    DragFSurf const& g = FCopy(e);
    EXPECT_EQ(g.picks.Length(), 1);
    // Corner 2 is still in place, so the face pick after the control point pick had no effect.
    ExpectNear(SegCp(g, 0, 2, 0), V3(4, 4, 0));
}

TEST(DragFSurf, WeightsOfSegmentControlPoints) {
    FaceSet s(true);
    Picks pp, sp;
    // Control point 1 of the curved segment is an inner one, so no neighbouring segment shares it.
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, 1, kDragPolysUnset));
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, 0.5)); // no control point
    DragPolys d(s.elems, s.src, pp, sp, V3(9, 9, 9), 2.5, e_PAxisNone, false, true);
    DragFSurf const& f = FCopy(d);
    // The probe names the same control point in the source and in the copies, so one pick can read
    // the weight from both.
    ESurPick<double> const probe(0, 0, 0, 1, kDragPolysUnset);
    EXPECT_NEAR(f.PickPntWght(probe), 2.5, 1e-12);
    EXPECT_NEAR(s.src.m_surfs[0]->PickPntWght(probe), 1.0, 1e-12);
    // A changed weight is listed in moved just like a changed position, so an entry there does not
    // mean that the point has a new place.
    EXPECT_EQ(f.moved.Length(), 1);
    EXPECT_EQ(f.picks.Length(), 1);
    // The position of the control point did not change.
    ExpectNear(SegCp(f, 0, 0, 1), V3(1, -1, 0));

    // A weight that is not a positive number changes nothing.
    Picks sp2;
    Put<GeomPick<double>>(sp2, new ESurPick<double>(0, 0, 0, 1, kDragPolysUnset));
    DragPolys e(s.elems, s.src, pp, sp2, V3(9, 9, 9), 0.0, e_PAxisNone, false, true);
    EXPECT_NEAR(FCopy(e).PickPntWght(probe), 1.0, 1e-12);
    EXPECT_EQ(FCopy(e).picks.Length(), 0);
}

TEST(DragFSurf, CurvedEdgeMarksDrawTheInfluencedSpans) {
    FaceSet s(true);
    Picks pp, sp;
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, 0.5));
    DragPolys d(s.elems, s.src, pp, sp, V3(2, -3, 0), 1.0, e_PAxisNone, false, false);
    DragFSurf const& f = FCopy(d);
    ASSERT_GE(f.moved.Length(), 1);
    Rec vpt;
    d.Draw(vpt);
    std::vector<Rec::Call> const lines = vpt.CallsOf(Rec::Line);
    int cross = 0, spans = 0;
    for (Rec::Call const& c : lines) {
        cross += c.col == e_ColTool ? 1 : 0;
        spans += c.col == e_ColHelper ? 1 : 0;
    }
    EXPECT_EQ(cross, 3);
    // Every span drawn as vpt.m_nurbsDiv lines, at most the two spans of this curve.
    EXPECT_GT(spans, 0);
    // Whole spans are drawn, so the number of lines is a multiple of m_nurbsDiv. How many spans
    // appear depends on which control points the drag moved.
    EXPECT_EQ(spans % vpt.m_nurbsDiv, 0);
    EXPECT_LE(spans, 2 * vpt.m_nurbsDiv);
    EXPECT_EQ(int(vpt.CallsOf(Rec::Pnt).size()), f.moved.Length());
}

TEST(DragFSurf, WriteRemoveWritesTheFace) {
    FaceSet s(false);
    // The source face refers to host element 0, so the host needs an element there for the write
    // to remove. Its shape does not matter to this test.
    s.elems.AddVertex(V3(0, 0, 0));
    s.elems.AddVertex(V3(1, 0, 0));
    s.elems.AddPolygon(MemElements::e_Patch, {0, 1});
    s.elems.Load();
    Picks pp, sp;
    Put<GeomPick<double>>(sp, new FSurPick<double>(0, V3(2, 2, 0)));
    // The first pick moves all the corners and so blocks this one. Both refer to the same face,
    // which must be written once.
    Put<GeomPick<double>>(sp, new FSurPick<double>(0, V3(2, 2, 0)));
    DragPolys d(s.elems, s.src, pp, sp, V3(3, 2, 1), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_surfs.Length(), 1);
    Wrap wrap;
    s.elems.BuildBegin(wrap);
    d.WriteRemove(s.elems);
    s.elems.BuildEnd();
    EXPECT_FALSE(s.elems.pols[0].alive);
    ASSERT_EQ(s.elems.writtenSurfs.size(), 1u);
    EXPECT_TRUE(s.elems.writtenSurfs[0].flat);
}

// ---- Grid surfaces ---------------------------------------------------------------------------

namespace {

// A source set with a 3 x 3 grid of host points (spacing 1) and one NURBS surface over it.
struct GridSet {
    MemElements elems;
    Polys src{elems};

    GridSet() {
        DynamicGrid<int> const ids = nsk::AddGridPoints(src.m_pnts, 3, 3);
        // The loop gives the grid points the state that FaceSet gets from AddElemPoint: the status
        // of a host point and a host number, here the point's own index.
        for (int k = 0; k < src.m_pnts.Length(); ++k) {
            src.m_pnts.m_pnts[k].m_status = Pnt<double>::c_elem;
            src.m_pnts.m_pnts[k].m_tag = k;
        }
        NSurf* n = nsk::MakeNSurf(src.m_pnts, ids);
        n->elemI = 0;
        Put<Surf>(src.m_surfs, n);
    }
};

DragNSurf const& NCopy(DragPolys const& d) {
    return *dynamic_cast<DragNSurf const*>(d.m_surfs[0]);
}

// The edge fields and both surface parameters are left unset, so the grid indices u and v are all
// that this pick names.
GSurPick<double>* Cp(int u, int v) {
    return new GSurPick<double>(0, -1, -1, -1, kDragPolysUnset, u, v, -1, -1, kDragPolysUnset,
                                kDragPolysUnset);
}
// The reverse of Cp: the grid indices are -1 and the last two values give a place on the surface
// in parameter space.
GSurPick<double>* Foot(double u, double v) {
    return new GSurPick<double>(0, -1, -1, -1, kDragPolysUnset, -1, -1, -1, -1, u, v);
}

} // namespace

TEST(DragNSurf, GridControlPointPick) {
    GridSet g;
    Picks pp, sp;
    Put<GeomPick<double>>(sp, Cp(1, 1));
    Put<GeomPick<double>>(sp, Cp(1, 1));
    DragPolys d(g.elems, g.src, pp, sp, V3(1, 1, 3), 1.0, e_PAxisNone, false, false);
    ASSERT_EQ(d.m_surfs.Length(), 1);
    DragNSurf const& n = NCopy(d);
    EXPECT_EQ(n.src, g.src.m_surfs[0]);
    EXPECT_EQ(d.m_pnts.Length(), 9);
    int const p = n.Nurbs().m_cp_grid[1][1].m_pnt;
    // The position exists twice, in the point store and in the grid's own control point, and a
    // drag has to keep both in step. This check and the next cover one each.
    ExpectNear(d.m_pnts.m_pnts[p].m_pos, V3(1, 1, 3));
    ExpectNear(n.Nurbs().m_cp_grid[1][1].CalcCp(), V3(1, 1, 3));
    EXPECT_EQ(d.m_pnts.m_pnts[p].m_status, Pnt<double>::c_moved);
    EXPECT_EQ(n.movedGrid.Length(), 1);
    EXPECT_EQ(n.picks.Length(), 1); // the second pick was refused
    ExpectNear(static_cast<NSurf const*>(g.src.m_surfs[0])->Nurbs().m_cp_grid[1][1].CalcCp(),
               V3(1, 1, 0));
}

TEST(DragNSurf, FootDragBringsTheSurfacePointToTheTarget) {
    GridSet g;
    NurbsSurface<double> const& s0 = static_cast<NSurf const*>(g.src.m_surfs[0])->Nurbs();
    // The parameters are taken as fractions of the knot range, so the test does not depend on
    // where that range starts or ends. Using 0.4 and 0.3 keeps the foot away from the centre,
    // where symmetry could hide a mix-up of u and v.
    double const u = s0.m_knot_u.StartT() + 0.4 * (s0.m_knot_u.EndT() - s0.m_knot_u.StartT());
    double const v = s0.m_knot_v.StartT() + 0.3 * (s0.m_knot_v.EndT() - s0.m_knot_v.StartT());
    V3 before;
    s0.CalcPnt(before, u, v);
    Picks pp, sp;
    Put<GeomPick<double>>(sp, Foot(u, v));
    V3 const target = before + V3(0, 0, 0.5);
    DragPolys d(g.elems, g.src, pp, sp, target, 1.0, e_PAxisNone, false, false);
    DragNSurf const& n = NCopy(d);
    ASSERT_GE(n.movedGrid.Length(), 1);
    V3 after;
    n.Nurbs().CalcPnt(after, u, v);
    // The tolerance is wider than the default because the surface point is evaluated from several
    // moved control points and rounding adds up.
    ExpectNear(after, target, 1e-9);
    // Every moved grid point's stored point carries its new position.
    for (int k = 0; k < n.movedGrid.Length(); ++k) {
        PntPw<double> const& cp = n.Nurbs().m_cp_grid[n.movedGrid[k].m_u][n.movedGrid[k].m_v];
        ExpectNear(d.m_pnts.m_pnts[cp.m_pnt].m_pos, cp.CalcCp());
    }
    // A second foot pick is refused once grid points moved.
    Picks sp2;
    Put<GeomPick<double>>(sp2, Foot(u, v));
    Put<GeomPick<double>>(sp2, Foot(u, v));
    DragPolys e(g.elems, g.src, pp, sp2, target, 1.0, e_PAxisNone, false, false);
    EXPECT_EQ(NCopy(e).picks.Length(), 1);
}

TEST(DragNSurf, EdgeDragMovesTheBorderAndTheGrid) {
    GridSet g;
    Picks pp, sp;
    // Edge 0 runs along U at v start: points (0,0) (1,0) (2,0).
    BaseSegment<double> const& e0 =
        *static_cast<NSurf const*>(g.src.m_surfs[0])->Nurbs().m_edge_segs[0];
    // An edge is a segment with a parameter range of its own, so the middle is worked out from its
    // start and end and not assumed to be 0.5.
    double const t = e0.StartT() + 0.5 * (e0.EndT() - e0.StartT());
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, t));
    Put<GeomPick<double>>(sp, new ESurPick<double>(0, 0, 0, -1, t));
    V3 mid;
    e0.CalcPnt(mid, t);
    DragPolys d(g.elems, g.src, pp, sp, mid + V3(0, 0, 1), 1.0, e_PAxisNone, true, false);
    DragNSurf const& n = NCopy(d);
    EXPECT_EQ(n.picks.Length(), 1);
    ASSERT_GE(n.moved.Length(), 1);
    for (int k = 0; k < n.moved.Length(); ++k) EXPECT_EQ(n.moved[k].m_border, 0);
    // The grid's border row follows the stored points that moved.
    bool raised = false;
    for (int u = 0; u < 3; ++u) {
        // Edge 0 is the line v = 0 of the grid, so u runs along it and the second index stays 0.
        PntPw<double> const& cp = n.Nurbs().m_cp_grid[u][0];
        ExpectNear(cp.CalcCp(), d.m_pnts.m_pnts[cp.m_pnt].m_pos);
        // A point on the curve is a weighted mean of its control points. Lifting the middle to z =
        // 1 therefore needs at least one of them at 1 or above, and the limit of 0.5 leaves room
        // for rounding.
        raised = raised || cp.CalcCp().z > 0.5;
    }
    EXPECT_TRUE(raised);
    // Points off the edge stay.
    ExpectNear(n.Nurbs().m_cp_grid[1][2].CalcCp(), V3(1, 2, 0));
}

TEST(DragNSurf, WeightOfAGridControlPoint) {
    GridSet g;
    Picks pp, sp;
    Put<GeomPick<double>>(sp, Cp(1, 2));
    Put<GeomPick<double>>(sp, Foot(0.5, 0.5)); // not a control point: ignored
    DragPolys d(g.elems, g.src, pp, sp, V3(9, 9, 9), 3.0, e_PAxisNone, false, true);
    DragNSurf const& n = NCopy(d);
    EXPECT_NEAR(n.Nurbs().m_cp_grid[1][2].Weight(), 3.0, 1e-12);
    // The weight went from 1 to 3, yet the control point must come out at the same place: neither
    // the weight nor the target may shift it.
    ExpectNear(n.Nurbs().m_cp_grid[1][2].CalcCp(), V3(1, 2, 0));
    EXPECT_EQ(n.picks.Length(), 1);
    // As with the flat faces, a control point whose weight changed counts as moved.
    EXPECT_EQ(n.movedGrid.Length(), 1);
    EXPECT_NEAR(static_cast<NSurf const*>(g.src.m_surfs[0])->Nurbs().m_cp_grid[1][2].Weight(), 1.0,
                1e-12);
    // Not a number: refused.
    Picks sp2;
    Put<GeomPick<double>>(sp2, Cp(1, 2));
    // NaN compares false with everything, so a test for "zero or less" would let it through. The
    // weight has to stay at 1.
    DragPolys e(g.elems, g.src, pp, sp2, V3(9, 9, 9), std::numeric_limits<double>::quiet_NaN(),
                e_PAxisNone, false, true);
    EXPECT_NEAR(NCopy(e).Nurbs().m_cp_grid[1][2].Weight(), 1.0, 1e-12);
}

TEST(DragNSurf, FootMarksDrawFourIsoCurvesAndTheDots) {
    GridSet g;
    NurbsSurface<double> const& s0 = static_cast<NSurf const*>(g.src.m_surfs[0])->Nurbs();
    double const u = 0.5 * (s0.m_knot_u.StartT() + s0.m_knot_u.EndT());
    double const v = 0.5 * (s0.m_knot_v.StartT() + s0.m_knot_v.EndT());
    Picks pp, sp;
    Put<GeomPick<double>>(sp, Foot(u, v));
    DragPolys d(g.elems, g.src, pp, sp, V3(1, 1, 2), 1.0, e_PAxisNone, false, false);
    Rec vpt;
    d.Draw(vpt);
    int src = 0, prev = 0;
    for (Rec::Call const& c : vpt.CallsOf(Rec::Line)) {
        src += c.col == e_ColHelper ? 1 : 0;
        prev += c.col == e_ColTool ? 1 : 0;
    }
    // Without this check the comparison below would also hold if nothing had been drawn at all.
    EXPECT_GT(src, 0);
    EXPECT_EQ(src, prev); // the same two iso curves, from the source and from the preview
    // One dot per moved grid point, so the number depends on how many control points the foot drag
    // had to shift.
    EXPECT_EQ(int(vpt.CallsOf(Rec::Pnt).size()), NCopy(d).movedGrid.Length());
}
