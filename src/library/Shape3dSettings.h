#pragma once

// Shape3dSettings: what the add-to-library tools mark on the user's geometry before a solid
// shape is captured from it (Shape3D::CreateFromScene). Levels, ranges and intervals are
// coordinates along the axes of the work plane the shape is measured in; points are world
// coordinates. A value means something only while its flag is set.

#include "base/DynamicArray.h"
#include "base/Range.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

#include <cfloat>

struct Shape3dSettings {
    bool baseSet = false;    // base level given: bottom of solids, front face of windows
    double baseLevel = 0.0;  //
    double lowerLevel = 0.0; // back face of front-back windows and doors
    bool xRangeSet = false;  // fences and columns: the length along x
    double xStart = 0.0;
    double xEnd = 0.0;
    bool yStartSet = false; // fences and columns: where y starts
    double yStart = 0.0;
    bool patternSet = false; // fences and columns: the repeated part along x
    Range<double> pattern{DBL_MAX, -DBL_MAX};
    DynamicArray<Range<double>> intervals[3];  // fixed intervals along x, y and z
    VectorArray<Vec3<double>, double> pivots;  // placement points
    VectorArray<Vec3<double>, double> opening; // wall opening of windows and doors
    VectorArray<Vec3<double>, double> extent;  // points that fix the x and y extent
};
