/*
 * Sums cross products around the whole outline into one unit normal, so a reflex corner cannot
 * turn the result.
 */
#include "mesh/boolean/PolNormal.h"

#include "geom/elem/Points.h"

#include <algorithm>

bool PolNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n) {
    using V3 = Vec3<double>;
    // Cleared before any check, so every false return leaves a zero vector.
    n = V3(0.0, 0.0, 0.0);
    int const k = idx.Length();
    if (k < 3) return false;
    int const len = pts.Length();
    for (int m = 0; m < k; ++m)
        if (idx[m] < 0 || idx[m] >= len) return false;
    // Taken about the first point: the same vector, without the cancellation of large
    // coordinates far from the origin.
    V3 const o = pts.m_pnts[idx[0]].m_pos;
    V3 sum(0.0, 0.0, 0.0);
    V3 lo = o, hi = o;
    for (int m = 0; m < k; ++m) {
        V3 const a = pts.m_pnts[idx[m]].m_pos - o;
        V3 const b = pts.m_pnts[idx[(m + 1) % k]].m_pos - o;
        // A counter-clockwise unit square in xy sums to (0, 0, 2), twice its area.
        sum = sum + a.Cross(b);
        V3 const& p = pts.m_pnts[idx[m]].m_pos;
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    double const diag2 = (hi - lo).LengthSq();
    double const twiceArea = sum.Length();
    // The limit is relative to the squared box diagonal, so scale does not matter; the negated
    // comparisons also reject NaN.
    if (!(diag2 > 0.0) || !(twiceArea > 1e-12 * diag2)) return false;
    n = sum * (1.0 / twiceArea);
    return true;
}
