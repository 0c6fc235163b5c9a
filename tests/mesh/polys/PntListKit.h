#pragma once

// Stored points of the polygon set tests from a literal list of positions.

#include "base/Vec3.h"
#include "geom/elem/Points.h"

#include <vector>

// Appends the positions to the store; returns the index of the first.
inline int AddPts(Points<double>& s, std::vector<Vec3<double>> const& p) {
    int const first = s.Length();
    for (Vec3<double> const& q : p) s.AddPoint(q, 16);
    return first;
}
