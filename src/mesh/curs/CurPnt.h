#pragma once

// Point helpers shared by the curve-set edits that compare curve ends: where a control point
// lies, and the tolerance match of two positions that the curve sets use.

#include "base/Vec3.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>

namespace curs_pnt {

// Position of control point k of a segment: its stored point when it has one in the store,
// else the position the reference holds.
inline Vec3<double> CpPos(BaseSegment<double> const& s, int k, Points<double> const& store) {
    int const p = s.Pnt(k);
    if (p >= 0 && p < store.Length()) return store.m_pnts[p].m_pos;
    return s.PC(k).CalcCp();
}

// Each coordinate difference strictly below tol.
inline bool IsMatch(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// The points of a segment at its start and end parameters, as the end-connection tests of
// curves compare them.
inline void SegEnds(BaseSegment<double> const& s, Vec3<double>& a, Vec3<double>& b) {
    s.CalcPnt(a, s.StartT());
    s.CalcPnt(b, s.EndT());
}

} // namespace curs_pnt
