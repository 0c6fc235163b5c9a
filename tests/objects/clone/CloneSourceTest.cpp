#include "objects/clone/CloneSource.h"

#include <gtest/gtest.h>

namespace {

using V3 = Vec3<double>;

void ExpectNearV(V3 const& a, V3 const& b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

TEST(CloneSource, BoundAxesTakeThePivotFromTheBoxMinimum) {
    V3 const p(0.5, 0.25, 1.0);
    ExpectNearV(CloneBoundPivot(p, false, false, false), p);
    ExpectNearV(CloneBoundPivot(p, true, false, false), V3(0, 0.25, 1.0));
    ExpectNearV(CloneBoundPivot(p, true, true, true), V3(0, 0, 0));
}

TEST(CloneSource, PivotLandsOnTheCopyOriginAndSizesScale) {
    // A box source 2 x 4 x 6 seen from the top: source frame i = x, j = z, k = y.
    CSys<double> src;
    src.i = V3(1, 0, 0);
    src.j = V3(0, 0, 1);
    src.k = V3(0, 1, 0);
    src.origin = V3(0, 0, 0);
    V3 const corners[2] = {V3(0, 0, 0), V3(2, 4, 6)};
    V3 const boxMin(0, 0, 0);
    V3 const boxMax(2, 6, 4); // in the source frame
    CSys<double> copy;
    copy.i = V3(0, 1, 0); // turned a quarter about z
    copy.j = V3(-1, 0, 0);
    copy.k = V3(0, 0, 1);
    copy.origin = V3(10, 0, 0);
    struct Case {
        V3 pivot, scale;
        V3 pivotWorld;
    };
    Case const cases[] = {
        {{0.5, 0.5, 0}, {1, 1, 1}, {1, 0, 3}},
        {{0, 0, 0}, {2, 2, 2}, {0, 0, 0}},
        {{1, 1, 1}, {1, 3, 0.5}, {2, 4, 6}},
    };
    for (Case const& c : cases) {
        CloneSceneMap map(src, boxMin, boxMax, c.pivot, c.scale, &copy);
        ExpectNearV(map.PivotWorld(), c.pivotWorld);
        // The pivot point goes to the copy frame's origin.
        ExpectNearV(map.Map(c.pivotWorld), copy.origin);
        // The box diagonal keeps its source-frame components, scaled, in the copy frame.
        V3 const d = map.Map(corners[1]) - map.Map(corners[0]);
        V3 const want =
            copy.i * (2 * c.scale.x) + copy.j * (6 * c.scale.y) + copy.k * (4 * c.scale.z);
        ExpectNearV(d, want);
        // Without a copy frame the points stay local, the pivot at the origin.
        CloneSceneMap local(src, boxMin, boxMax, c.pivot, c.scale, nullptr);
        ExpectNearV(local.Map(c.pivotWorld), V3(0, 0, 0));
    }
}

} // namespace
