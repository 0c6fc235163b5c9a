#pragma once

// The check of a freezing resolution read from stored options, which may hold anything: the
// objects keep it to 1 .. OptLeg::c_nurbs_div_max, so that a huge stored value freezes as finely
// as the bound (not into a runaway allocation) and a value below 1 as coarsely as 1.

#include "options/OptLeg.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

// What one build gives at a stored resolution: counts that grow with the resolution (polygons,
// points, ...).
using FreezeSidesCounts = std::vector<int>;

// build stores its argument as the resolution and rebuilds; the object must freeze something
// that grows with the resolution, so that the bound shows.
inline void ExpectFreezeSidesBounded(std::function<FreezeSidesCounts(int)> const& build) {
    FreezeSidesCounts const finest = build(OptLeg::c_nurbs_div_max);
    FreezeSidesCounts const coarsest = build(1);
    ASSERT_FALSE(finest.empty());
    ASSERT_GT(finest[0], coarsest[0]) << "the resolution does not show in the build";
    for (int sides : {OptLeg::c_nurbs_div_max + 1, 100000, INT_MAX})
        EXPECT_EQ(build(sides), finest) << "stored " << sides;
    for (int sides : {0, -7, INT_MIN}) EXPECT_EQ(build(sides), coarsest) << "stored " << sides;
}
