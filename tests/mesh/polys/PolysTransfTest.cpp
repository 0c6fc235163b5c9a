// Whole-set transforms, boxes, picks and exports of the polygon set.

#include "../../support/MemElements.h"
#include "NSurfKitLite.h"

#include "base/CSys.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurPick.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "mesh/polys/UVMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using V3 = Vec3<double>;

// Copies the corner point indexes into a std::vector, so that a chain can be compared whole with a
// literal list, order and starting corner included.
std::vector<int> PolysTransfChain(Pol const& p) {
    std::vector<int> out;
    for (int k = 0; k < p.m_polPnt.Length(); ++k) out.push_back(p.m_polPnt[k]);
    return out;
}

// Appends by handing over the count and capacity and storing the returned array back, since
// growing may replace the array. The item may be null, which makes an empty slot. When T is named
// by the caller, as in PolysTransfPut<Surf>, it is not deduced from the item pointer.
template <class T>
void PolysTransfPut(Container<T>& c, T* item) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, 4);
}

// The tolerance is absolute and applies to each coordinate by itself. The default suits the small
// coordinates used here, where only rounding separates the two sides.
void PolysTransfExpectNear(V3 const& a, V3 const& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A frame turned a quarter about z and moved: world = o + x·i + y·j + z·k.
CSys<double> PolysTransfTurnedFrame() {
    CSys<double> cs;
    cs.i = V3(0, 1, 0);
    cs.j = V3(-1, 0, 0);
    cs.k = V3(0, 0, 1);
    // The axes are unit length and square to each other, so the way back is a dot product with
    // each axis. Local (2, 0, 0) goes to (1, 2, 3) + 2·(0, 1, 0) = (1, 4, 3).
    cs.origin = V3(1, 2, 3);
    return cs;
}

// The origin is left as CSys constructs it. The quarter turn about this frame, which expects (0,
// 1, 0) to land on (-1, 0, 0), holds only if that origin is (0, 0, 0).
CSys<double> PolysTransfIdentity() {
    CSys<double> cs;
    cs.i = V3(1, 0, 0);
    cs.j = V3(0, 1, 0);
    cs.k = V3(0, 0, 1);
    return cs;
}

// A unit square (points 0..3, read from the host: status 0) and a triangle over 1, 4, 2 where
// point 4 is new (status 2), with a UV map numbering every corner.
struct Kit {
    // Declared before p because members are constructed in this order and p is built over e. It
    // also makes p go first on destruction.
    MemElements e;
    Polys p{e};
    Kit() {
        p.m_pnts.AddElemPoint(V3(0, 0, 0), 0, 8);
        p.m_pnts.AddElemPoint(V3(1, 0, 0), 1, 8);
        p.m_pnts.AddElemPoint(V3(1, 1, 0), 2, 8);
        p.m_pnts.AddElemPoint(V3(0, 1, 0), 3, 8);
        p.m_pnts.AddPoint(V3(2, 0, 0), 8);
        // Both chains run anticlockwise seen from +z, so the shared edge runs 1 to 2 in the square
        // and 2 to 1 in the triangle.
        int const q[] = {0, 1, 2, 3};
        int const t[] = {1, 4, 2};
        EXPECT_TRUE(p.AddPol(q, 4, 4));
        EXPECT_TRUE(p.AddPol(t, 3, 4));
        // Element numbers that differ from the polygon indexes 0 and 1 let the export test tell
        // which of the two was written out.
        p.m_pols[0]->m_elemI = 7;
        p.m_pols[1]->m_elemI = 9;
        // The map starts without UV polygons, and the loop below appends one per polygon in the
        // same order, so index i means the same polygon in both lists.
        int const m = p.m_maps.AddEmptyMap("uv", 0);
        Map& map = *p.m_maps[m];
        for (int i = 0; i < p.m_pols.Length(); ++i) {
            DynamicArray<int>& uv = map.m_uvPol.AddEmptyM(4);
            // The value at each corner is (polygon index, corner index), so a UV names the corner
            // it was made for even after reordering. The square's corner 3 holds (0, 3).
            for (int k = 0; k < p.m_pols[i]->Length(); ++k)
                uv.Add(map.m_uv.Add(Vec2<double>(i, k), 4), 4);
        }
    }
    // Returns copies, so a test can keep the positions from before a transform that overwrites
    // them in place.
    std::vector<V3> Positions() const {
        std::vector<V3> out;
        for (int j = 0; j < p.m_pnts.Length(); ++j) out.push_back(p.m_pnts.m_pnts[j].m_pos);
        return out;
    }
    // Reads the corner tags of polygon i in the first map, in the present UV order. The untouched
    // triangle gives 0, 1, 2, and reversed with its first corner kept it gives 0, 2, 1. A polygon
    // without UVs gives an empty list.
    std::vector<int> Uv(int i) const {
        std::vector<int> out;
        DynamicArray<int> const* uv = p.m_maps[0]->UVPol(i);
        for (int k = 0; uv != nullptr && k < uv->Length(); ++k) {
            Vec2<double> const v = p.m_maps[0]->m_uv[(*uv)[k]];
            out.push_back(static_cast<int>(v.y));
        }
        return out;
    }
    int Status(int j) const { return p.m_pnts.m_pnts[j].m_status; }
};

V3 Start(BaseSegment<double> const& s) {
    V3 p;
    s.CalcCp(p, 0);
    return p;
}
// The last control point has index Count() - 1, so the segment must have at least one. On a
// straight polygon edge that is index 1, on the four-point surface edge below index 3.
V3 End(BaseSegment<double> const& s) {
    V3 p;
    s.CalcCp(p, s.Count() - 1);
    return p;
}

// Returns a new object that the callers pass straight to PolysTransfPut. The box test counts on
// its box reaching one unit from the origin along each axis, so an instance at (5, 5, 0) ends at
// (6, 6, 1).
ShpInst* MakeInst(V3 const& origin) {
    CSys<double> f = PolysTransfIdentity();
    f.origin = origin;
    return new ShpInst(f, V3(1, 1, 1), nullptr, nullptr, e_LibType3D, "Chairs", "Stool");
}

} // namespace

// ---- Transforms -----------------------------------------------------------------------------

TEST(PolysTransf, CsToWorldMovesPointsBoxesAndMarksStatus) {
    Kit k;
    std::vector<V3> const before = k.Positions();
    PolysTransfPut(k.p.m_shpInsts, MakeInst(V3(5, 5, 0)));
    // Held by value, so that it still shows the box from before the transform when compared below.
    BBox<double> const instBox = k.p.m_shpInsts[0]->box;
    CSys<double> const cs = PolysTransfTurnedFrame();
    k.p.TransfCStoWORLD(cs);
    for (int j = 0; j < k.p.m_pnts.Length(); ++j) {
        V3 const& b = before[j];
        PolysTransfExpectNear(k.p.m_pnts.m_pnts[j].m_pos,
                              cs.origin + cs.i * b.x + cs.j * b.y + cs.k * b.z);
    }
    // Host points are now moved; the new point stays new.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(k.Status(j), Pnt<double>::c_moved);
    EXPECT_EQ(k.Status(4), Pnt<double>::c_new);
    // The square (0..1 x 0..1) lands on x in [0, 1], y in [2, 3], z = 3.
    BBox<double> const& b = k.p.m_pols[0]->m_box;
    // In this frame world x = 1 - y and world y = 2 + x. The low corner (0, 2, 3) is therefore the
    // image of (0, 1, 0), not of the old low corner (0, 0, 0), which lands on (1, 2, 3).
    PolysTransfExpectNear(b.min, V3(0, 2, 3));
    PolysTransfExpectNear(b.max, V3(1, 3, 3));
    // The local centre (0.5, 0.5, 0) maps to (1 - 0.5, 2 + 0.5, 3), so the bubble has to be
    // brought up to date along with the box.
    PolysTransfExpectNear(k.p.m_pols[0]->m_bubble.centre, V3(0.5, 2.5, 3));
    // Instances are not moved.
    EXPECT_TRUE(k.p.m_shpInsts[0]->box.IsBoxEqual(instBox));
    PolysTransfExpectNear(k.p.m_shpInsts[0]->cs.origin, V3(5, 5, 0));
    // And back again.
    k.p.TransfWORLDtoCS(cs);
    // Going there and back must restore the points within rounding, which also ties the two
    // directions to the same frame.
    for (int j = 0; j < k.p.m_pnts.Length(); ++j)
        PolysTransfExpectNear(k.p.m_pnts.m_pnts[j].m_pos, before[j]);
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.min, V3(0, 0, 0));
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.max, V3(1, 1, 0));
}

TEST(PolysTransf, WorldToCsAndPolysXYAgree) {
    Kit a;
    Kit b;
    CSys<double> const cs = PolysTransfTurnedFrame();
    a.p.TransfWORLDtoCS(cs);
    // The same frame is applied to a second, equal kit through the other method, so the two
    // results can be compared point by point.
    b.p.TransfPolysXY(cs);
    for (int j = 0; j < a.p.m_pnts.Length(); ++j) {
        PolysTransfExpectNear(a.p.m_pnts.m_pnts[j].m_pos, b.p.m_pnts.m_pnts[j].m_pos);
        V3 back;
        cs.CalcPntCsToWorld(back, a.p.m_pnts.m_pnts[j].m_pos);
        // A fresh kit supplies the untouched position. The temporary lives until the end of the
        // full expression, so reading from it here is valid.
        PolysTransfExpectNear(back, Kit().p.m_pnts.m_pnts[j].m_pos);
    }
    EXPECT_EQ(a.Status(0), Pnt<double>::c_moved);
    EXPECT_EQ(a.Status(4), Pnt<double>::c_new);
}

TEST(PolysTransf, SurfacesFollowTheirPoints) {
    MemElements e;
    Polys p(e);
    PolysTransfPut<Surf>(p.m_surfs,
                         nsk::MakeNSurfRows(p.m_pnts, nsk::AddRows(p.m_pnts, 2, 2, 0, 0, 0)));
    CSys<double> const cs = PolysTransfTurnedFrame();
    p.TransfCStoWORLD(cs);
    // The surface is built on the set's points, a unit square from (0, 0, 0), so after the
    // transform its box must match that of the moved points.
    BBox<double> const& box = p.m_surfs[0]->Box();
    PolysTransfExpectNear(box.min, V3(0, 2, 3));
    PolysTransfExpectNear(box.max, V3(1, 3, 3));
}

TEST(PolysTransf, AutoMovesInstanceFrames) {
    Kit k;
    PolysTransfPut(k.p.m_shpInsts, MakeInst(V3(5, 0, 0)));
    CSys<double> const cs = PolysTransfTurnedFrame();
    // Unlike TransfCStoWORLD, this one carries the instance frames along with the points.
    k.p.TransfAuto(cs);
    // Origin (5, 0, 0) as a point: (1, 2, 3) + 5·(0, 1, 0); the axes as vectors.
    PolysTransfExpectNear(k.p.m_shpInsts[0]->cs.origin, V3(1, 7, 3));
    // Directions turn without the origin being added: (1, 0, 0) becomes (0, 1, 0), not (1, 3, 3)
    // as the point of the same coordinates does below.
    PolysTransfExpectNear(k.p.m_shpInsts[0]->cs.i, V3(0, 1, 0));
    PolysTransfExpectNear(k.p.m_shpInsts[0]->cs.j, V3(-1, 0, 0));
    PolysTransfExpectNear(k.p.m_pnts.m_pnts[1].m_pos, V3(1, 3, 3));
    EXPECT_EQ(k.Status(1), Pnt<double>::c_moved);
}

TEST(PolysTransf, RightHandedFrameReversesPolygonsWithUvs) {
    struct Case {
        V3 k;
        bool reversed;
    };
    // With i and j along x and y, the sign of k sets the handedness. (0, 0, 1) makes a
    // right-handed frame and the polygons are turned over; (0, 0, -1) makes a left-handed one and
    // their order stays.
    Case const cases[] = {{V3(0, 0, 1), true}, {V3(0, 0, -1), false}};
    for (Case const& c : cases) {
        Kit k;
        CSys<double> cs = PolysTransfIdentity();
        cs.k = c.k;
        k.p.TransfRightCStoPlatfCS(cs);
        if (c.reversed) {
            EXPECT_EQ(PolysTransfChain(*k.p.m_pols[0]), (std::vector<int>{0, 3, 2, 1}));
            // Reversal keeps the first corner and turns round the rest, so 1, 4, 2 becomes 1, 2,
            // 4. The UV order has to change in the same way or corners would take each other's
            // values.
            EXPECT_EQ(PolysTransfChain(*k.p.m_pols[1]), (std::vector<int>{1, 2, 4}));
            EXPECT_EQ(k.Uv(0), (std::vector<int>{0, 3, 2, 1}));
            EXPECT_EQ(k.Uv(1), (std::vector<int>{0, 2, 1}));
        } else {
            EXPECT_EQ(PolysTransfChain(*k.p.m_pols[0]), (std::vector<int>{0, 1, 2, 3}));
            EXPECT_EQ(k.Uv(0), (std::vector<int>{0, 1, 2, 3}));
        }
    }
}

TEST(PolysTransf, MoveC4dKeepsNewPointsNew) {
    Kit k;
    // A typed pointer is needed because T cannot be deduced from a bare nullptr.
    Pol* nullSlot = nullptr;
    PolysTransfPut(k.p.m_pols, nullSlot); // a deleted polygon is skipped
    V3 const v(1, -2, 0.5);
    V3 const c0 = k.p.m_pols[0]->m_bubble.centre;
    k.p.MoveC4d(v);
    PolysTransfExpectNear(k.p.m_pnts.m_pnts[2].m_pos, V3(2, -1, 0.5));
    EXPECT_EQ(k.Status(0), Pnt<double>::c_moved);
    EXPECT_EQ(k.Status(4), Pnt<double>::c_new);
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.min, V3(1, -2, 0.5));
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.max, V3(2, -1, 0.5));
    // A plain shift carries the centre by the same vector: (0.5, 0.5, 0) + (1, -2, 0.5) = (1.5,
    // -1.5, 0.5).
    PolysTransfExpectNear(k.p.m_pols[0]->m_bubble.centre, c0 + v);
}

TEST(PolysTransf, MoveRotateScaleTheLastOnly) {
    Kit k;
    // The two counts are polygons first, then points, both taken from the end of their lists. They
    // act independently: here the triangle's box and point 4 move, while its corners 1 and 2 stay.
    k.p.MoveLast(V3(0, 0, 1), 1, 1);
    PolysTransfExpectNear(k.p.m_pnts.m_pnts[4].m_pos, V3(2, 0, 1));
    PolysTransfExpectNear(k.p.m_pnts.m_pnts[3].m_pos, V3(0, 1, 0));
    PolysTransfExpectNear(k.p.m_pols[1]->m_box.min, V3(1, 0, 1)); // moved, not recomputed
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.min, V3(0, 0, 0));
    // Counts beyond the set and below 1 do no harm.
    k.p.MoveLast(V3(1, 0, 0), 0, 0);
    k.p.MoveLast(V3(0, 0, -1), 99, -3);
    // The count of -3 moves no point, so point 4 keeps z = 1. The count of 99 stops at the
    // polygons there are, so the square's box drops to z = -1.
    PolysTransfExpectNear(k.p.m_pnts.m_pnts[4].m_pos, V3(2, 0, 1));
    PolysTransfExpectNear(k.p.m_pols[0]->m_box.min, V3(0, 0, -1));

    Kit r;
    // One polygon and two points: a quarter turn sends (x, y) to (-y, x) for points 3 and 4 and
    // leaves point 2 alone.
    r.p.RotateAcwLast(PolysTransfIdentity(), std::acos(-1.0) / 2, 1, 2);
    PolysTransfExpectNear(r.p.m_pnts.m_pnts[3].m_pos, V3(-1, 0, 0));
    PolysTransfExpectNear(r.p.m_pnts.m_pnts[4].m_pos, V3(0, 2, 0));
    PolysTransfExpectNear(r.p.m_pnts.m_pnts[2].m_pos, V3(1, 1, 0));
    EXPECT_EQ(r.Status(3), Pnt<double>::c_moved);
    EXPECT_EQ(r.Status(2), Pnt<double>::c_elem);
    // Here the box is fitted again to the corners (1, 0, 0), (0, 2, 0) and (1, 1, 0), which gives
    // a high corner of (1, 2, 0). Turning the old box would have given (0, 2, 0).
    PolysTransfExpectNear(r.p.m_pols[1]->m_box.max, V3(1, 2, 0));
}

TEST(PolysTransf, ScaleTypes) {
    struct Case {
        int type;
        double f;
        double iLen; // length of the frame's x axis
        V3 expect;   // of the point (3, 2, 4)
    };
    // The frame sits at (1, 0, 0) with its axes along the world axes, so the point is (2, 2, 4)
    // in it. Type 0 reads only the direction of the x axis, which need not be a unit vector.
    Case const cases[] = {
        {0, 2.0, 2.0, V3(5, 2, 4)},    // only the part along the x line doubles
        {0, 2.0, 1.0, V3(5, 2, 4)},    //
        {1, 2.0, 1.0, V3(5, 4, 4)},    // x and y in cs double
        {2, -2.0, 1.0, V3(-3, -4, 8)}, // x and y by -2, z by 2
        {3, 2.0, 1.0, V3(3, 2, 4)},    // no such type: unchanged
    };
    for (Case const& c : cases) {
        CSys<double> cs = PolysTransfIdentity();
        cs.origin = V3(1, 0, 0);
        // In type 0 a doubled axis must not double the effect: the local x of 2 becomes 4 for both
        // lengths, and 1 + 4 = 5.
        cs.i = V3(c.iLen, 0, 0);
        MemElements e;
        Polys p(e);
        p.m_pnts.AddElemPoint(V3(9, 9, 9), 0, 2);
        p.m_pnts.AddElemPoint(V3(3, 2, 4), 1, 2);
        // No polygons and one point, so just the last point is scaled. The one at (9, 9, 9) is
        // there to show that the rest stay put.
        p.ScaleLast(cs, c.f, c.type, 0, 1);
        PolysTransfExpectNear(p.m_pnts.m_pnts[1].m_pos, c.expect);
        PolysTransfExpectNear(p.m_pnts.m_pnts[0].m_pos, V3(9, 9, 9));
        EXPECT_EQ(p.m_pnts.m_pnts[1].m_status,
                  c.type == 3 ? Pnt<double>::c_elem : Pnt<double>::c_moved);
    }
}

TEST(PolysTransf, FreezeToCsFlattensNearPointsOnly) {
    Kit k;
    k.p.m_pnts.m_pnts[0].m_pos.z = 0.05;
    k.p.m_pnts.m_pnts[1].m_pos.z = -0.2;
    CSys<double> cs = PolysTransfIdentity();
    k.p.FreezeToCS(cs, 0.1);
    // Compared exactly, because a point within the 0.1 is expected to land on the plane itself and
    // not merely near it. Point 1, at 0.2 below, keeps its height.
    EXPECT_EQ(k.p.m_pnts.m_pnts[0].m_pos.z, 0.0);
    EXPECT_EQ(k.p.m_pnts.m_pnts[1].m_pos.z, -0.2);
    EXPECT_EQ(k.Status(0), Pnt<double>::c_moved);
    EXPECT_EQ(k.Status(1), Pnt<double>::c_elem);
    // Point 2 was already on the plane, so nothing changed and its status stays as read from the
    // host.
    EXPECT_EQ(k.Status(2), Pnt<double>::c_elem);
}

TEST(PolysTransf, FlipReversesPolygonsUvsAndMirrorMoves) {
    Kit k;
    k.p.Flip();
    EXPECT_EQ(PolysTransfChain(*k.p.m_pols[0]), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(k.Uv(0), (std::vector<int>{0, 3, 2, 1}));
    Kit m;
    // Mirror across the plane x = 0.5 (through (0.5, 0, 0) along y, containing z).
    m.p.MirrorMove(PolysTransfIdentity(), V3(0.5, 0, 0), V3(0.5, 1, 0));
    // Mirroring across x = 0.5 sends x to 1 - x, so point 4 goes from 2 to -1.
    PolysTransfExpectNear(m.p.m_pnts.m_pnts[4].m_pos, V3(-1, 0, 0));
    EXPECT_EQ(m.Status(0), Pnt<double>::c_moved);
    // A reflection turns a chain's sense of rotation round, so the order is reversed too and the
    // square goes on facing +z.
    EXPECT_EQ(PolysTransfChain(*m.p.m_pols[0]), (std::vector<int>{0, 3, 2, 1}));
    PolysTransfExpectNear(m.p.m_pols[1]->m_box.min, V3(-1, 0, 0));
}

// ---- Boxes ----------------------------------------------------------------------------------

TEST(PolysTransf, Boxes) {
    Kit k;
    PolysTransfPut(k.p.m_shpInsts, MakeInst(V3(5, 5, 0)));
    BBox<double> box;
    k.p.CalcBox(box);
    PolysTransfExpectNear(box.min, V3(0, 0, 0));
    // The high corner comes from the instance at (5, 5, 0); the polygons alone reach only (2, 1,
    // 0).
    PolysTransfExpectNear(box.max, V3(6, 6, 1));
    k.p.m_pnts.AddPoint(V3(-3, 0, 0), 2); // a point no polygon uses
    k.p.CalcBoxPrecise(box);
    PolysTransfExpectNear(box.min, V3(-3, 0, 0));
    k.p.CalcBoxCS(box, PolysTransfTurnedFrame());
    // World (x, y, z) in the turned frame: (y - 2, 1 - x, z - 3).
    PolysTransfExpectNear(box.min, V3(-2, -5, -3));
    // The instance gives x = 6 - 2 = 4 and z = 1 - 3 = -2. The high y is 1 - 0 = 1, so the loose
    // point at x = -3 is not counted; with it y would reach 4.
    PolysTransfExpectNear(box.max, V3(4, 1, -2));

    MemElements e;
    Polys only(e);
    PolysTransfPut<Surf>(only.m_surfs,
                         nsk::MakeNSurfRows(only.m_pnts, nsk::AddRows(only.m_pnts, 2, 2, 0, 0, 0)));
    BBox<double> empty;
    empty.SetEmpty();
    // CalcBoxCS does not count surfaces, so a set holding nothing else gives the empty box, while
    // CalcBox below does take the surface in.
    only.CalcBoxCS(box, PolysTransfIdentity());
    EXPECT_TRUE(box.IsBoxEqual(empty));
    only.CalcBox(box);
    PolysTransfExpectNear(box.max, V3(1, 1, 0));
}

// ---- Picks ----------------------------------------------------------------------------------

TEST(PolysTransf, PolygonPicks) {
    Kit k;
    // The picks carry an unset position, so a position asked for has to come from the edge and the
    // parameter.
    V3 const unset(c_pick_unset<double>, 0, 0);
    PolPick<double> none(0, -1, 1, 0, 0.5, unset);
    EXPECT_EQ(k.p.ClonePickEdgSeg(none), nullptr);
    // A square has edges 0 to 3, so 4 is the first index past the end.
    PolPick<double> outside(0, 0, 4, 0, 0.5, unset);
    EXPECT_EQ(k.p.ClonePickEdgSeg(outside), nullptr);
    EXPECT_EQ(k.p.PickPnt(outside), -1);

    // Edge 3 of the square runs from point 3 back to point 0.
    PolPick<double> pick(0, 0, 3, 0, 0.25, unset);
    // The clone belongs to the caller, hence the unique_ptr. Null is the answer for an unusable
    // pick, so it is checked before use.
    std::unique_ptr<BaseSegment<double>> ab(k.p.ClonePickEdgSeg(pick));
    ASSERT_NE(ab, nullptr);
    PolysTransfExpectNear(Start(*ab), V3(0, 1, 0));
    PolysTransfExpectNear(End(*ab), V3(0, 0, 0));
    EXPECT_EQ(k.p.PickPnt(pick), 3);
    V3 pos;
    ASSERT_TRUE(k.p.CalculatePickPos(pos, pick));
    // A quarter of the way from (0, 1, 0) to (0, 0, 0) is y = 1 - 0.25 = 0.75.
    PolysTransfExpectNear(pos, V3(0, 0.75, 0));

    k.p.FlipEndSegPntI(pick);
    EXPECT_EQ(pick.m_edgPnt, 1);
    EXPECT_EQ(k.p.PickPnt(pick), 0);
    // The clone starts at the picked end, so after the flip the same edge comes back running the
    // other way.
    std::unique_ptr<BaseSegment<double>> ba(k.p.ClonePickEdgSeg(pick));
    ASSERT_NE(ba, nullptr);
    PolysTransfExpectNear(Start(*ba), V3(0, 0, 0));
    PolysTransfExpectNear(End(*ba), V3(0, 1, 0));
    k.p.FlipEndSegPntI(pick);
    EXPECT_EQ(pick.m_edgPnt, 0);
    // A value that is neither end of the edge is left as it is by the flip, and no point is found
    // for it.
    pick.m_edgPnt = 5;
    k.p.FlipEndSegPntI(pick);
    EXPECT_EQ(pick.m_edgPnt, 5);
    EXPECT_EQ(k.p.PickPnt(pick), -1);

    // Picks of another kind.
    CurPick<double> cur(0, 0, 0, 0.5);
    EXPECT_EQ(k.p.ClonePickEdgSeg(cur), nullptr);
    EXPECT_FALSE(k.p.CalculatePickPos(pos, cur));
    EXPECT_EQ(k.p.PickPnt(cur), -1);
}

TEST(PolysTransf, SurfaceEdgePicks) {
    MemElements e;
    Polys p(e);
    PolysTransfPut<Surf>(p.m_surfs,
                         nsk::MakeNSurfRows(p.m_pnts, nsk::AddRows(p.m_pnts, 4, 2, 0, 0, 0)));
    Surf const& s = *p.m_surfs[0];
    // An edge with four control points.
    int edge = -1;
    // Searches for the edge by its number of control points, so the test does not depend on the
    // order in which the surface lists its edges.
    for (int q = 0; q < s.EdgCount(0) && edge < 0; ++q)
        if (s[0][q]->Count() == 4) edge = q;
    ASSERT_GE(edge, 0);
    BaseSegment<double> const& seg = *s[0][edge];

    ESurPick<double> pick(0, 0, edge, 0, c_pick_unset<double>);
    p.FlipEndSegPntI(pick);
    // On a surface edge the far end is the last control point, 3 here, not 1 as on a polygon edge.
    EXPECT_EQ(pick.m_edgPnt, 3);
    p.FlipEndSegPntI(pick);
    EXPECT_EQ(pick.m_edgPnt, 0);

    pick.m_edgPnt = 2;
    p.AlignToEndSegPntI(pick); // no parameter: the start
    EXPECT_EQ(pick.m_edgPnt, 0);
    // The middle of the range already counts towards the far end, so the pick goes to 3 and not to
    // 0.
    pick.m_edgT = seg.MidT();
    p.AlignToEndSegPntI(pick);
    EXPECT_EQ(pick.m_edgPnt, 3);

    std::unique_ptr<BaseSegment<double>> rev(p.ClonePickEdgSeg(pick));
    ASSERT_NE(rev, nullptr);
    PolysTransfExpectNear(Start(*rev), End(seg));
    PolysTransfExpectNear(End(*rev), Start(seg));
    EXPECT_EQ(p.PickPnt(pick), s.PickPnt(pick));
    pick.m_edgPnt = 0;
    std::unique_ptr<BaseSegment<double>> fwd(p.ClonePickEdgSeg(pick));
    ASSERT_NE(fwd, nullptr);
    PolysTransfExpectNear(Start(*fwd), Start(seg));

    ESurPick<double> bad(0, 0, 99, 0, 0.5);
    EXPECT_EQ(p.ClonePickEdgSeg(bad), nullptr);
    p.FlipEndSegPntI(bad);
    EXPECT_EQ(bad.m_edgPnt, 0);
    ESurPick<double> noSurf(3, 0, 0, 0, 0.5);
    EXPECT_EQ(p.PickPnt(noSurf), -1);
}

// ---- Exports --------------------------------------------------------------------------------

TEST(PolysTransf, ExportElemPolysInListOrder) {
    Kit k;
    DynamicArray<int> list;
    list.Add(1, 4);
    list.Add(0, 4);
    list.Add(5, 4); // no such polygon: skipped
    DynamicArray<int> out;
    // Writes element numbers and not polygon indexes, in the order of the list: polygon 1 gives 9,
    // then polygon 0 gives 7.
    k.p.ExportElemPolys(out, list);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(out[1], 7);
}

TEST(PolysTransf, ExportPolysUVslowCopiesListedPolygonsWithUvs) {
    Kit k;
    MemElements e;
    Polys target(e);
    DynamicArray<int> list;
    list.Add(1, 2);
    k.p.ExportPolysUVslow(target, list);
    // The whole point list is copied, unused points included, so the copied chain can keep its
    // indexes 1, 4, 2 unchanged.
    ASSERT_EQ(target.m_pnts.Length(), k.p.m_pnts.Length());
    for (int j = 0; j < target.m_pnts.Length(); ++j) {
        EXPECT_EQ(target.m_pnts.m_pnts[j].m_pos, k.p.m_pnts.m_pnts[j].m_pos);
        EXPECT_EQ(target.m_pnts.m_pnts[j].m_status, k.p.m_pnts.m_pnts[j].m_status);
    }
    ASSERT_EQ(target.m_pols.Length(), 1);
    EXPECT_EQ(PolysTransfChain(*target.m_pols[0]), (std::vector<int>{1, 4, 2}));
    ASSERT_EQ(target.m_maps.Length(), 1);
    // The source's polygon 1 is polygon 0 in the target, and its UV polygon must move to index 0
    // with it. The values still start with 1 because they are copied as they were.
    DynamicArray<int> const* uv = target.m_maps[0]->UVPol(0);
    ASSERT_NE(uv, nullptr);
    ASSERT_EQ(uv->Length(), 3);
    for (int q = 0; q < 3; ++q) EXPECT_EQ(target.m_maps[0]->m_uv[(*uv)[q]], Vec2<double>(1, q));
}

TEST(PolysTransf, ExportSurfOnCsTakesWhatLiesInThePlane) {
    Kit k;
    // A third polygon lifted by a hair.
    int const a = k.p.m_pnts.AddPoint(V3(0, 0, 1e-12), 4);
    int const b = k.p.m_pnts.AddPoint(V3(1, 0, 0), 4);
    int const c = k.p.m_pnts.AddPoint(V3(1, 1, 0), 4);
    int const lifted[] = {a, b, c};
    ASSERT_TRUE(k.p.AddPol(lifted, 3, 4));
    // A flat surface in the plane and one standing across it.
    PolysTransfPut<Surf>(k.p.m_surfs,
                         nsk::MakeNSurfRows(k.p.m_pnts, nsk::AddRows(k.p.m_pnts, 2, 2, 3, 3, 0)));
    PolysTransfPut<Surf>(k.p.m_surfs,
                         nsk::MakeNSurfRows(k.p.m_pnts, nsk::AddRows(k.p.m_pnts, 2, 2, 3, 3, 5)));
    MemElements e;
    Polys target(e);
    // With a tolerance of 0, a single corner 1e-12 off the plane is enough to leave the third
    // polygon out.
    k.p.ExportSurfOnCS(target, PolysTransfIdentity(), 0.0);
    EXPECT_EQ(target.m_pnts.Length(), k.p.m_pnts.Length());
    ASSERT_EQ(target.m_pols.Length(), 2);
    EXPECT_EQ(PolysTransfChain(*target.m_pols[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(PolysTransfChain(*target.m_pols[1]), (std::vector<int>{1, 4, 2}));
    ASSERT_EQ(target.m_surfs.Length(), 1);
    PolysTransfExpectNear(target.m_surfs[0]->Box().min, V3(3, 3, 0));
    // The copied surface must refer to the target's own point list. Bound to the source's, it
    // would depend on another set's points and lifetime.
    EXPECT_EQ(&target.m_surfs[0]->Points(), &target.m_pnts);
}

TEST(PolysTransf, ExportSelSurfIListsSurfacesOfSelectedElements) {
    MemElements e;
    for (int k = 0; k < 4; ++k) e.AddVertex(V3(k, 0, 0));
    int const a = e.AddPolygon(MemElements::e_Face, {0, 1, 2});
    int const b = e.AddPolygon(MemElements::e_Face, {1, 2, 3});
    e.pols[b].selected = true;
    e.Load();
    ASSERT_EQ(e.ElemCount(), 2);
    Polys p(e);
    // Three surfaces: over element a, over element b, and one tied to no element.
    int const elems[] = {a, b, -1};
    for (int elem : elems) {
        Surf* s = nsk::MakeNSurfRows(p.m_pnts, nsk::AddRows(p.m_pnts, 2, 2, 0, 0, 0));
        // The three surfaces have the same shape, so the element index alone decides which one is
        // listed.
        s->elemI = elem;
        PolysTransfPut<Surf>(p.m_surfs, s);
    }
    DynamicArray<int> out;
    out.Add(42, 4); // appended to, not replaced
    p.ExportSelSurfI(out);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_EQ(out[0], 42);
    // The entry is the index of the surface over the selected element b. The surface with element
    // -1 is passed over.
    EXPECT_EQ(out[1], 1);
}
