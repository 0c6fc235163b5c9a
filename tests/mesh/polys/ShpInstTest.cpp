/*
 * Checks a placed part instance from construction through its derived geometry to collision. An
 * instance is built either from a frame and a size or from indexed host points, and its world box
 * is expected to be ready straight after construction. Later tests read the box, snap points,
 * pivots and centres back and compare them with values worked out by hand. The collision tests
 * build instances through one helper that sets the collision type, then mostly ask both instances
 * of a pair, because the answer must not depend on which one is asked. Distances are chosen just
 * at and just beyond contact, which fixes that touching counts as a hit.
 */
#include "mesh/polys/ShpInst.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using V3 = Vec3<double>;
using Pts3 = VectorArray<Vec3<double>, double>;

CSys<double> WorldFrame(V3 o = V3(0, 0, 0)) {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), o);
}

// The world frame turned by a about k, at o.
CSys<double> ShpInstTurnedFrame(double a, V3 o = V3(0, 0, 0)) {
    return CSys<double>(V3(std::cos(a), std::sin(a), 0), V3(-std::sin(a), std::cos(a), 0),
                        V3(0, 0, 1), o);
}

// The constructor leaves collType at 0, which collides with nothing, so the type has to be set
// afterwards. In these tests 1 behaves as a sphere, 2 as a box in the instance's frame and 3 as a
// cylinder with rounded ends along k. collScale keeps its default of 1.
ShpInst Make(CSys<double> const& cs, V3 size, int coll, e_LibType type = e_LibType3D) {
    ShpInst s(cs, size, nullptr, nullptr, type, "Dir", "Part");
    s.collType.IntM() = coll;
    return s;
}

void ShpInstExpectNear(V3 const& a, V3 const& b, double tol = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

TEST(ShpInst, ConstructorDefaultsAndCornerAngles) {
    Vec4<double> const corn(0.1, 0.2, 0.3, 0.4);
    Pts3 piv;
    piv.Add(V3(1, 2, 3), 1);
    // Corner angles are passed in here but must come out as zero: of the types tried in this test,
    // the door and the window keep them and the fence drops them.
    ShpInst fence(WorldFrame(), V3(1, 2, 3), &piv, &corn, e_LibTypeFence, "Fences", "F1");
    EXPECT_EQ(fence.elemI, -1);
    EXPECT_TRUE(fence.cornAngles == Vec4<double>(0, 0, 0, 0));
    EXPECT_EQ(fence.collType.Int(), 0);
    EXPECT_EQ(fence.collScale, 1.0);
    EXPECT_STREQ(fence.dir.Str(), "Fences");
    EXPECT_STREQ(fence.part.Str(), "F1");
    EXPECT_EQ(fence.libType, e_LibTypeFence);
    ASSERT_EQ(fence.pivots.Length(), 1);
    EXPECT_TRUE(fence.pivots[0] == V3(1, 2, 3));
    EXPECT_TRUE(fence.box.valid);

    ShpInst door(WorldFrame(), V3(1, 2, 3), nullptr, &corn, e_LibTypeDoor, "Doors", "D1");
    EXPECT_TRUE(door.cornAngles == corn);
    EXPECT_EQ(door.pivots.Length(), 0);
    // Null names must read back as empty strings.
    ShpInst window(WorldFrame(), V3(1, 2, 3), nullptr, &corn, e_LibTypeWindow, nullptr, nullptr);
    EXPECT_TRUE(window.cornAngles == corn);
    EXPECT_STREQ(window.dir.Str(), "");
    ShpInst noCorn(WorldFrame(), V3(1, 2, 3), nullptr, nullptr, e_LibTypeDoor, "a", "b");
    EXPECT_TRUE(noCorn.cornAngles == Vec4<double>(0, 0, 0, 0));
}

TEST(ShpInst, FromHostPoints) {
    Pts3 pts;
    pts.Add(V3(9, 9, 9), 8); // not part of the instance
    pts.Add(V3(1, 0, 0), 8);
    pts.Add(V3(3, 0, 0), 8);
    pts.Add(V3(1, 1, 0), 8);
    pts.Add(V3(1, 0, 2), 8);
    pts.Add(V3(5, 6, 7), 8);
    DynamicArray<int> idx;
    // The first four indices name the origin and the ends of the i, j and k axes; any after them
    // are pivots. Point 0 is left out on purpose, so a constructor that ignored the indices would
    // give the wrong origin.
    for (int v : {1, 2, 3, 4, 5}) idx.Add(v, 8);
    Vec4<double> const corn(1, 2, 3, 4);
    ShpInst s(pts, idx, 17, &corn, e_LibTypeWindow, "W", "w1");
    EXPECT_EQ(s.elemI, 17);
    ShpInstExpectNear(s.cs.origin, V3(1, 0, 0));
    ShpInstExpectNear(s.cs.i, V3(1, 0, 0));
    ShpInstExpectNear(s.cs.j, V3(0, 1, 0));
    ShpInstExpectNear(s.cs.k, V3(0, 0, 1));
    // Each size is the distance from the origin point to an axis end: (1, 0, 0) to (3, 0, 0) gives
    // 2, then 1 and 2.
    ShpInstExpectNear(s.size, V3(2, 1, 2));
    ASSERT_EQ(s.pivots.Length(), 1);
    EXPECT_TRUE(s.pivots[0] == V3(5, 6, 7));
    EXPECT_TRUE(s.cornAngles == corn);
    EXPECT_EQ(s.libType, e_LibTypeWindow);
    ASSERT_TRUE(s.box.valid);
    ShpInstExpectNear(s.box.min, V3(1, 0, 0));
    ShpInstExpectNear(s.box.max, V3(3, 1, 2));
}

TEST(ShpInst, FromHostPointsDamagedOrDegenerate) {
    Pts3 pts;
    pts.Add(V3(0, 0, 0), 4);
    pts.Add(V3(2, 0, 0), 4);
    pts.Add(V3(0, 0, 0), 4); // zero-length j axis
    pts.Add(V3(0, 0, 3), 4);
    DynamicArray<int> idx;
    // Three indices cannot describe a frame, which needs four. The instance must then stay empty,
    // with no type, names or box, although a door type and names are passed in.
    for (int v : {0, 1, 2}) idx.Add(v, 4);
    ShpInst few(pts, idx, 3, nullptr, e_LibTypeDoor, "d", "p");
    EXPECT_EQ(few.libType, e_LibTypeNone);
    EXPECT_TRUE(few.dir.IsEmpty());
    EXPECT_TRUE(few.part.IsEmpty());
    EXPECT_FALSE(few.box.valid);
    EXPECT_EQ(few.collType.Int(), 0);
    EXPECT_EQ(few.collScale, 1.0);

    DynamicArray<int> bad;
    // Index 7 lies beyond the four stored points and must lead to the same empty instance as too
    // few indices.
    for (int v : {0, 1, 2, 7}) bad.Add(v, 4);
    ShpInst outside(pts, bad, 3, nullptr, e_LibTypeDoor, "d", "p");
    EXPECT_EQ(outside.libType, e_LibTypeNone);
    EXPECT_FALSE(outside.box.valid);

    // This completes the index list to 0, 1, 2, 3. Point 2 coincides with point 0, so the j size
    // is 0, yet this is accepted as a flat instance with a valid box, unlike the two cases above.
    idx.Add(3, 4);
    ShpInst zero(pts, idx, 3, nullptr, e_LibTypeDoor, "d", "p");
    ShpInstExpectNear(zero.size, V3(2, 0, 3));
    EXPECT_TRUE(zero.box.valid);
}

TEST(ShpInst, CopyAndIsEqual) {
    Pts3 piv;
    piv.Add(V3(1, 1, 1), 1);
    ShpInst a(ShpInstTurnedFrame(0.3, V3(1, 2, 3)), V3(1, 2, 3), &piv, nullptr, e_LibTypeElement,
              "E", "e1");
    // Values other than the defaults are set, so that a copy which merely initialised these fields
    // again would be noticed.
    a.collType.IntM() = 2;
    a.collScale = 0.75;
    a.elemI = 5;
    ShpInst const b(a);
    EXPECT_EQ(b.elemI, 5);
    EXPECT_TRUE(CSys<double>::IsEqual(a.cs, b.cs));
    EXPECT_TRUE(b.size == a.size);
    ASSERT_EQ(b.pivots.Length(), 1);
    EXPECT_TRUE(b.box.IsBoxEqual(a.box));
    EXPECT_EQ(b.box.valid, a.box.valid);
    EXPECT_EQ(b.collType.Int(), 2);
    EXPECT_EQ(b.collScale, 0.75);
    EXPECT_TRUE(a.IsEqual(b));

    // Only the library type and the two names decide equality. This instance differs from a in
    // frame, size, pivots, elemI and collision settings and must still be equal; the three below
    // each change one deciding value.
    ShpInst elsewhere(WorldFrame(V3(50, 0, 0)), V3(9, 9, 9), nullptr, nullptr, e_LibTypeElement,
                      "E", "e1");
    EXPECT_TRUE(a.IsEqual(elsewhere));
    ShpInst otherType(WorldFrame(), V3(1, 2, 3), nullptr, nullptr, e_LibType3D, "E", "e1");
    EXPECT_FALSE(a.IsEqual(otherType));
    ShpInst otherName(WorldFrame(), V3(1, 2, 3), nullptr, nullptr, e_LibTypeElement, "E", "e2");
    EXPECT_FALSE(a.IsEqual(otherName));
    ShpInst otherDir(WorldFrame(), V3(1, 2, 3), nullptr, nullptr, e_LibTypeElement, "F", "e1");
    EXPECT_FALSE(a.IsEqual(otherDir));
}

TEST(ShpInst, BoxOfRotatedInstance) {
    double const a = 0.7;
    V3 const o(1, -2, 0.5);
    V3 const s(2, 1, 3);
    ShpInst inst(ShpInstTurnedFrame(a, o), s, nullptr, nullptr, e_LibType3D, "", "");
    // Independent evaluation: the rotated corners of the base rectangle in the XY plane.
    double xs[4], ys[4];
    // The four base corners in the instance's own coordinates, in the order origin, i end, j end,
    // opposite corner. The loop turns them by a and shifts them by o without using the frame
    // class.
    double const lx[4] = {0, s.x, 0, s.x};
    double const ly[4] = {0, 0, s.y, s.y};
    for (int c = 0; c < 4; ++c) {
        xs[c] = o.x + lx[c] * std::cos(a) - ly[c] * std::sin(a);
        ys[c] = o.y + lx[c] * std::sin(a) + ly[c] * std::cos(a);
    }
    EXPECT_NEAR(inst.box.min.x, *std::min_element(xs, xs + 4), 1e-12);
    EXPECT_NEAR(inst.box.max.x, *std::max_element(xs, xs + 4), 1e-12);
    EXPECT_NEAR(inst.box.min.y, *std::min_element(ys, ys + 4), 1e-12);
    EXPECT_NEAR(inst.box.max.y, *std::max_element(ys, ys + 4), 1e-12);
    // A turn about k leaves heights alone, so z runs from 0.5 to 0.5 + 3 = 3.5.
    EXPECT_NEAR(inst.box.min.z, 0.5, 1e-12);
    EXPECT_NEAR(inst.box.max.z, 3.5, 1e-12);
}

TEST(ShpInst, TransfCStoWorldRotates45) {
    Pts3 piv;
    piv.Add(V3(1, 0, 0), 1);
    ShpInst inst(WorldFrame(V3(1, 0, 0)), V3(2, 1, 1), &piv, nullptr, e_LibType3D, "", "");
    // The box is copied first because the transformation below changes the instance in place.
    BBox<double> const old = inst.box;
    double const a = std::acos(-1.0) / 4;
    CSys<double> const frame = ShpInstTurnedFrame(a, V3(0, 0, 5));
    inst.TransfCStoWorld(frame);
    // Every rotated corner of the old box lies in the new box.
    for (int c = 0; c < 8; ++c) {
        // The three low bits of c choose the minimum or maximum on each axis: c = 5 takes max x,
        // min y and max z.
        V3 const p((c & 1) ? old.max.x : old.min.x, (c & 2) ? old.max.y : old.min.y,
                   (c & 4) ? old.max.z : old.min.z);
        V3 const w(p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a),
                   p.z + 5);
        // This asks only for containment, so a new box larger than strictly necessary also passes.
        EXPECT_TRUE(inst.box.IsPntInside(w, 1e-12)) << c;
    }
    EXPECT_TRUE(inst.box.valid);
    // The old origin (1, 0, 0) is turned by 45 degrees and raised by 5. The axes are turned
    // without being shifted, while the pivot, which started at the same point as the origin, must
    // land with it.
    ShpInstExpectNear(inst.cs.origin, V3(std::cos(a), std::sin(a), 5));
    ShpInstExpectNear(inst.cs.i, V3(std::cos(a), std::sin(a), 0));
    ShpInstExpectNear(inst.cs.k, V3(0, 0, 1));
    ShpInstExpectNear(inst.pivots[0], V3(std::cos(a), std::sin(a), 5));

    // An instance without a box keeps none.
    Pts3 pts;
    DynamicArray<int> idx;
    // No points and no indices give an instance with an invalid box; transforming it must not turn
    // that into a valid one.
    ShpInst empty(pts, idx, -1, nullptr, e_LibType3D, "", "");
    empty.TransfCStoWorld(frame);
    EXPECT_FALSE(empty.box.valid);
}

TEST(ShpInst, SnapPointsByType) {
    struct Case {
        e_LibType type;
        int count;
    };
    // Expected number of points added for each type. The instances here have no pivots, so the
    // element contributes just one point; with pivots its count follows them. The value 42 stands
    // for a type the other rows do not name and must add nothing.
    Case const cases[] = {{e_LibType1D, 0},
                          {e_LibType2D, 0},
                          {e_LibType3D, 0},
                          {e_LibTypeWindow, 4},
                          {e_LibTypeDoor, 4},
                          {e_LibTypeFence, 2},
                          {e_LibTypeColumn, 1},
                          {e_LibTypeShingle, 4},
                          {e_LibTypeElement, 1},
                          {e_LibTypeFurniture, 4},
                          {e_LibTypeRoofPreset, 0},
                          {e_LibTypeNone, 0},
                          {static_cast<e_LibType>(42), 0}};
    for (Case const& c : cases) {
        ShpInst s(WorldFrame(), V3(2, 0.3, 1.2), nullptr, nullptr, c.type, "", "");
        Pts3 out;
        out.Add(V3(-1, -1, -1), 1); // appended to, never reset
        s.CalcSnapPnt(out);
        EXPECT_EQ(out.Length(), 1 + c.count) << c.type;
    }
    ShpInst window(WorldFrame(), V3(2, 0.3, 1.2), nullptr, nullptr, e_LibTypeWindow, "", "");
    Pts3 out;
    window.CalcSnapPnt(out);
    ASSERT_EQ(out.Length(), 4);
    // The window gives the four corners of its base, with j changing faster than i. The height of
    // 1.2 plays no part.
    ShpInstExpectNear(out[0], V3(0, 0, 0));
    ShpInstExpectNear(out[1], V3(0, 0.3, 0));
    ShpInstExpectNear(out[2], V3(2, 0, 0));
    ShpInstExpectNear(out[3], V3(2, 0.3, 0));

    V3 const o(3, 4, 5);
    CSys<double> const turned = ShpInstTurnedFrame(0.5, o);
    ShpInst column(turned, V3(0.4, 0.4, 3), nullptr, nullptr, e_LibTypeColumn, "", "");
    // CalcSnapPnt appends, so the points of the window must be cleared before the count is
    // checked.
    out.Reset();
    column.CalcSnapPnt(out);
    ASSERT_EQ(out.Length(), 1);
    // Half of the 0.4 width along i and nothing along j: the middle of one base edge, not the
    // centre of the footprint.
    ShpInstExpectNear(out[0], o + turned.i * 0.2);

    ShpInst fence(turned, V3(5, 0.1, 1), nullptr, nullptr, e_LibTypeFence, "", "");
    out.Reset();
    fence.CalcSnapPnt(out);
    ASSERT_EQ(out.Length(), 2);
    ShpInstExpectNear(out[0], o);
    // A fence snaps at its two ends along i; its thickness and height are ignored.
    ShpInstExpectNear(out[1], o + turned.i * 5.0);
}

TEST(ShpInst, PivotsOrOrigin) {
    ShpInst bare(WorldFrame(V3(1, 2, 3)), V3(1, 1, 1), nullptr, nullptr, e_LibTypeElement, "", "");
    Pts3 out;
    // Without pivots the frame's origin stands in, so there is still one point to use.
    bare.CalcPivots(out);
    ASSERT_EQ(out.Length(), 1);
    EXPECT_TRUE(out[0] == V3(1, 2, 3));

    Pts3 piv;
    piv.Add(V3(7, 0, 0), 2);
    piv.Add(V3(0, 7, 0), 2);
    // Stored pivots replace the origin instead of joining it, and they come back as given: the
    // frame's origin (1, 2, 3) is not added to them.
    ShpInst two(WorldFrame(V3(1, 2, 3)), V3(1, 1, 1), &piv, nullptr, e_LibTypeElement, "", "");
    out.Reset();
    two.CalcPivots(out);
    ASSERT_EQ(out.Length(), 2);
    EXPECT_TRUE(out[0] == V3(7, 0, 0));
    EXPECT_TRUE(out[1] == V3(0, 7, 0));
    out.Reset();
    two.CalcSnapPnt(out);
    EXPECT_EQ(out.Length(), 2);
}

TEST(ShpInst, Centres) {
    CSys<double> const f = ShpInstTurnedFrame(1.1, V3(1, 1, 1));
    ShpInst s(f, V3(2, 4, 6), nullptr, nullptr, e_LibType3D, "", "");
    V3 down;
    V3 bub;
    s.CalcCylCentDown(down);
    s.CalcBubCent(bub);
    // The lower centre is half the size along i and j only; the other centre also goes up half the
    // height along k.
    ShpInstExpectNear(down, f.origin + f.i * 1.0 + f.j * 2.0);
    ShpInstExpectNear(bub, f.origin + f.i * 1.0 + f.j * 2.0 + f.k * 3.0);
}

TEST(ShpInst, CollisionNoneAndUnknownTypes) {
    // Both instances fill the same space, so only the collision type can make the answer false.
    ShpInst a = Make(WorldFrame(), V3(1, 1, 1), 0);
    ShpInst b = Make(WorldFrame(), V3(1, 1, 1), 1);
    EXPECT_FALSE(a.CalcCollision(b));
    EXPECT_FALSE(b.CalcCollision(a));
    // 4 and -1 lie just outside the range 1 to 3 that takes part in collisions, and must act like
    // no collision at all.
    a.collType.IntM() = 4;
    EXPECT_FALSE(a.CalcCollision(b));
    a.collType.IntM() = -1;
    EXPECT_FALSE(b.CalcCollision(a));
    a.collType.IntM() = 1;
    EXPECT_TRUE(b.CalcCollision(a)); // same place
}

TEST(ShpInst, SpheresTouchingCount) {
    // |size| = 5, radius 2.5: centres 5 apart touch exactly.
    ShpInst a = Make(WorldFrame(), V3(3, 4, 0), 1);
    // Both spheres have the same offset from origin to centre, so the distance between the origins
    // is the distance between the centres.
    ShpInst b = Make(WorldFrame(V3(5, 0, 0)), V3(3, 4, 0), 1);
    EXPECT_TRUE(a.CalcCollision(b));
    EXPECT_TRUE(b.CalcCollision(a));
    ShpInst c = Make(WorldFrame(V3(5.000001, 0, 0)), V3(3, 4, 0), 1);
    EXPECT_FALSE(a.CalcCollision(c));
    // The radius grows to 2.525, and 2.5 + 2.525 = 5.025 exceeds the distance of 5.000001.
    c.collScale = 1.01;
    EXPECT_TRUE(a.CalcCollision(c));
}

TEST(ShpInst, BoxesTouchingSeparatedNestedScaled) {
    ShpInst a = Make(WorldFrame(), V3(2, 2, 2), 2);
    struct Case {
        CSys<double> cs;
        V3 size;
        bool hit;
        char const* what;
    };
    double const q = std::acos(-1.0) / 4;
    // The first box fills 0 to 2 on each axis. Contact at a face or a single corner counts as a
    // hit, and a box wholly inside the other collides as well, so comparing surfaces alone would
    // not be enough.
    Case const cases[] = {
        {WorldFrame(V3(2, 0, 0)), V3(2, 2, 2), true, "touching face"},
        {WorldFrame(V3(2, 2, 2)), V3(1, 1, 1), true, "touching corner"},
        {WorldFrame(V3(2.001, 0, 0)), V3(2, 2, 2), false, "separated"},
        {WorldFrame(V3(0.5, 0.5, 0.5)), V3(1, 1, 1), true, "nested"},
        {WorldFrame(V3(-1, -1, -1)), V3(4, 4, 4), true, "enclosing"},
        // A diamond whose left corner (its origin) points at a's side.
        {ShpInstTurnedFrame(-q, V3(2.1, 1, 0)), V3(1, 1, 1), false, "rotated, gap"},
        {ShpInstTurnedFrame(-q, V3(1.9, 1, 0)), V3(1, 1, 1), true, "rotated, poking in"},
        {ShpInstTurnedFrame(q, V3(0, 0, 2.5)), V3(1, 1, 1), false, "rotated, above"},
    };
    for (Case const& c : cases) {
        ShpInst b = Make(c.cs, c.size, 2);
        EXPECT_EQ(a.CalcCollision(b), c.hit) << c.what;
        EXPECT_EQ(b.CalcCollision(a), c.hit) << c.what;
    }
    // Boxes [0, 2] and [1.5, 3.5] overlap; halved about their centres ([0.5, 1.5] and
    // [2, 3]) they do not.
    ShpInst b = Make(WorldFrame(V3(1.5, 0, 0)), V3(2, 2, 2), 2);
    EXPECT_TRUE(a.CalcCollision(b));
    // Both boxes have to shrink: with only a scaled, its side at x = 1.5 would still touch the
    // other box's side there, which counts as a hit.
    a.collScale = 0.5;
    b.collScale = 0.5;
    EXPECT_FALSE(a.CalcCollision(b));
    EXPECT_FALSE(b.CalcCollision(a));
}

TEST(ShpInst, SphereAgainstBox) {
    ShpInst box = Make(WorldFrame(), V3(2, 2, 2), 2);
    // A sphere of radius 0.5 (size (1, 0, 0) gives |s|/2 = 0.5): centre at its base centre
    // plus nothing along k (zero height), i.e. origin + (0.5, 0, 0).
    struct Case {
        V3 o;
        bool hit;
    };
    // The sphere's centre is 0.5 further along x than the origin listed. An origin at 2.0 puts it
    // at 2.5, exactly one radius from the face at x = 2, while 2.01 leaves a gap of 0.01. The
    // third case has its centre inside the box, where the distance is 0.
    Case const cases[] = {{V3(2.0, 1, 1), true},
                          {V3(2.01, 1, 1), false},
                          {V3(0.5, 0.5, 0.5), true},
                          {V3(-1.0, 1, 1), true},
                          {V3(-1.01, 1, 1), false}};
    for (Case const& c : cases) {
        ShpInst bub = Make(WorldFrame(c.o), V3(1, 0, 0), 1);
        EXPECT_EQ(bub.CalcCollision(box), c.hit) << c.o.x;
        EXPECT_EQ(box.CalcCollision(bub), c.hit) << c.o.x;
    }
    // The box's frame is honoured: turned by 45 degrees, its corner reaches sqrt(2) * 2 along x.
    double const q = std::acos(-1.0) / 4;
    // The turned box has its far corner at (0, 2.83). The near sphere is centred at (0.2, 2.73),
    // about 0.22 from that corner, but well outside the same box unturned, so ignoring the frame
    // would give a miss.
    ShpInst diamond = Make(ShpInstTurnedFrame(q), V3(2, 2, 2), 2);
    ShpInst near = Make(WorldFrame(V3(-0.5 + 0.2, 2.0 * std::sqrt(2.0) - 0.1, 1)), V3(1, 0, 0), 1);
    EXPECT_TRUE(near.CalcCollision(diamond));
    // Centred at (2, 0, 1), this sphere lies on an edge of the unturned box but 1.41 from the
    // diamond's side, far more than its radius of 0.5.
    ShpInst far = Make(WorldFrame(V3(1.5, 0, 1)), V3(1, 0, 0), 1);
    EXPECT_FALSE(
        far.CalcCollision(diamond)); // beside a corner of the world box, far from the diamond
    EXPECT_TRUE(far.CalcCollision(box));
}

TEST(ShpInst, CylinderPairs) {
    // A 6 x 8 footprint gives the radius 5; base centre o + (3, 4, 0), axis +Z, height 3.
    ShpInst cyl = Make(WorldFrame(), V3(6, 8, 3), 3);
    struct Case {
        V3 o;
        V3 size;
        int coll;
        bool hit;
        char const* what;
    };
    // The limits follow from the radius of 5. Side by side, the axes may be 5 + 5 = 10 apart.
    // Stacked, the gap between the axis ends counts: an origin at z = 13.01 leaves 13.01 - 3 =
    // 10.01, just too far. A sphere touches at 5 + 0.5 = 5.5 from the axis.
    Case const cases[] = {
        {V3(10, 0, 0), V3(6, 8, 3), 3, true, "cylinder beside, touching"},
        {V3(10.01, 0, 0), V3(6, 8, 3), 3, false, "cylinder beside, apart"},
        {V3(0, 0, 3.5), V3(6, 8, 3), 3, true, "cylinder above, rounded ends meet"},
        {V3(0, 0, 13.01), V3(6, 8, 3), 3, false, "cylinder far above"},
        {V3(1, 1, -5), V3(2, 2, 20), 3, true, "thin cylinder through"},
        // Spheres of radius 0.5 (size (1, 0, 0)): centre o + (0.5, 0, 0).
        {V3(8, 4, 1.5), V3(1, 0, 0), 1, true, "sphere touching the side"},
        {V3(8.01, 4, 1.5), V3(1, 0, 0), 1, false, "sphere apart"},
        {V3(2.5, 4, 1.5), V3(1, 0, 0), 1, true, "sphere on the axis"},
    };
    for (Case const& c : cases) {
        ShpInst other = Make(WorldFrame(c.o), c.size, c.coll);
        EXPECT_EQ(cyl.CalcCollision(other), c.hit) << c.what;
        EXPECT_EQ(other.CalcCollision(cyl), c.hit) << c.what;
    }
    // A flat cylinder (height 0) never collides with a sphere.
    ShpInst flat = Make(WorldFrame(), V3(6, 8, 0), 3);
    // The sphere's centre is (3, 4, 0), the very centre of the flat cylinder's base, so only the
    // zero height can explain the missing hit.
    ShpInst bub = Make(WorldFrame(V3(2.5, 4, 0)), V3(1, 0, 0), 1);
    EXPECT_FALSE(flat.CalcCollision(bub));
    EXPECT_FALSE(bub.CalcCollision(flat));
}

TEST(ShpInst, CylinderAgainstBox) {
    ShpInst box = Make(WorldFrame(), V3(2, 2, 2), 2);
    // Cylinders of radius 5 (footprint 6 x 8) and height 3.
    struct Case {
        CSys<double> cs;
        bool hit;
        char const* what;
    };
    // A quarter turn here, where the box and sphere tests use an eighth.
    double const q = std::acos(-1.0) / 2;
    V3 const ax(1, 0, 0); // lying cylinders: k along +X
    // The upright cases put the base centre 3 and 4 from the origin along i and j: (4, -3, 0)
    // gives (7, 1, 0), one radius from the face at x = 2. The lying cylinders run along X at y =
    // 8, which is 6 from the box, or at y = 1, straight through it. The quarter turn moves the
    // centre to x = 8 or x = 6, so 6 or 4 from the face.
    Case const cases[] = {
        {WorldFrame(V3(4, -3, 0)), true, "beside, touching"},
        {WorldFrame(V3(4.01, -3, 0)), false, "beside, apart"},
        {WorldFrame(V3(-2, -3, 6.99)), true, "above, within the radius of the top"},
        {WorldFrame(V3(-2, -3, 7.01)), false, "above, apart"},
        {WorldFrame(V3(-2, -3, -1)), true, "through"},
        {CSys<double>(V3(0, 1, 0), V3(0, 0, 1), ax, V3(-1, 5, -3)), false, "lying apart"},
        {CSys<double>(V3(0, 1, 0), V3(0, 0, 1), ax, V3(-1, -2, -3)), true, "lying through"},
        {ShpInstTurnedFrame(q, V3(12, -2, 0)), false, "turned apart"},
        {ShpInstTurnedFrame(q, V3(10, -2, 0)), true, "turned touching"},
    };
    for (Case const& c : cases) {
        ShpInst cyl = Make(c.cs, V3(6, 8, 3), 3);
        EXPECT_EQ(box.CalcCollision(cyl), c.hit) << c.what;
        EXPECT_EQ(cyl.CalcCollision(box), c.hit) << c.what;
    }
    // The box's frame is honoured: a turned box, the cylinder given in world coordinates.
    ShpInst turnedBox =
        Make(ShpInstTurnedFrame(q, V3(2, 0, 0)), V3(2, 2, 2), 2); // covers x 0..2, y 0..2
    // The turned box covers the same space as the unturned one above, so the same limits apply: 4
    // touches and 4.01 does not.
    ShpInst cyl = Make(WorldFrame(V3(4, -3, 0)), V3(6, 8, 3), 3);
    EXPECT_TRUE(turnedBox.CalcCollision(cyl));
    ShpInst cylApart = Make(WorldFrame(V3(4.01, -3, 0)), V3(6, 8, 3), 3);
    EXPECT_FALSE(turnedBox.CalcCollision(cylApart));
}

TEST(ShpInst, CollisionSymmetricOnRandomPairs) {
    // The exchanged pair runs the same test: the answers agree for every pair of types.
    unsigned seed = 12345;
    // The seed is captured by reference, so each call moves the shared sequence on. Results lie in
    // [0, 1].
    auto rnd = [&seed]() {
        seed = seed * 1103515245u + 12345u;
        return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
    };
    int hits = 0;
    for (int n = 0; n < 300; ++n) {
        // The two type expressions step through all nine ordered pairs every nine rounds: n = 5
        // gives type 3 against type 2. Origins within 4 by 4 by 1 and sizes from 0.5 to 1.5 are
        // meant to give both hits and misses.
        ShpInst a = Make(ShpInstTurnedFrame(rnd() * 6, V3(rnd() * 4, rnd() * 4, rnd())),
                         V3(0.5 + rnd(), 0.5 + rnd(), 0.5 + rnd()), 1 + n % 3);
        ShpInst b = Make(ShpInstTurnedFrame(rnd() * 6, V3(rnd() * 4, rnd() * 4, rnd())),
                         V3(0.5 + rnd(), 0.5 + rnd(), 0.5 + rnd()), 1 + (n / 3) % 3);
        bool const ab = a.CalcCollision(b);
        EXPECT_EQ(ab, b.CalcCollision(a)) << n;
        hits += ab ? 1 : 0;
    }
    // Agreement alone would also hold if every answer were the same, so both outcomes must occur.
    EXPECT_GT(hits, 0);
    EXPECT_LT(hits, 300);
}
