#pragma once

// What the stair tests that build a stair twice share: the solid as its points and faces in
// order, how far a second build moved it, the heights of its treads, and the ways a stair's
// height is given that make it go down (or, typed down, up).

#include "tests/objbase/SolidCheck.h"

#include "base/Vec3.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <algorithm>
#include <cmath>
#include <vector>

// The points and the faces (as point indexes) of a polygon set.
struct StairShape {
    std::vector<Vec3<double>> pts;
    std::vector<std::vector<int>> faces;

    StairShape() = default;
    explicit StairShape(Polys const& ps) {
        for (int p = 0; p < ps.m_pnts.m_pnts.Length(); ++p)
            pts.push_back(ps.m_pnts.m_pnts[p].m_pos);
        for (int f = 0; f < ps.m_pols.Length(); ++f) {
            std::vector<int> idx;
            if (Pol const* pol = ps.m_pols[f])
                for (int c = 0; c < pol->m_polPnt.Length(); ++c) idx.push_back(pol->m_polPnt[c]);
            faces.push_back(idx);
        }
    }
};

// The largest distance between the points of a and b taken in order; 1e300 when they hold
// different numbers of points.
inline double StairMoved(StairShape const& a, StairShape const& b) {
    if (a.pts.size() != b.pts.size()) return 1e300;
    double moved = 0.0;
    for (std::size_t p = 0; p < a.pts.size(); ++p) moved = std::max(moved, a.pts[p].Dist(b.pts[p]));
    return moved;
}

// The heights along up (a unit vector) of the faces that look up (the treads), distinct within
// 1e-9, ascending.
inline std::vector<double> StairTreads(StairShape const& s, Vec3<double> const& up) {
    std::vector<double> out;
    for (auto const& f : s.faces) {
        std::vector<Vec3<double>> corners;
        for (int i : f) corners.push_back(s.pts[i]);
        if (corners.size() < 3 || SolidCheck::VectorArea(corners).Unit().Dot(up) < 1.0 - 1e-9)
            continue;
        double const z = corners[0].Dot(up);
        if (std::none_of(out.begin(), out.end(), [z](double o) { return std::fabs(o - z) < 1e-9; }))
            out.push_back(z);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// How a height is given: forced (kept as typed), or left to the steps, whose count times their
// height becomes the stair's; typed downwards or upwards, with steps that rise or fall.
struct StairDownCase {
    char const* name;
    bool force;
    bool typedDown;
    bool stepsFall;
};

// Each way that gives a stair going down, and the one typed down that its steps turn upwards.
inline constexpr StairDownCase c_stairDownCases[] = {
    {"forced", true, true, false},
    {"falling steps", false, true, true},
    {"typed down, rising steps", false, true, false},
    {"typed up, falling steps", false, false, true}};
