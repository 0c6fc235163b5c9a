#include "mesh/polys/PolNormal.h"

#include "base/Line.h"
#include "base/VectorArray.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Points.h"

#include <algorithm>

namespace {

// The area-weighted normal over the positions pos(i) of the k listed points (all in range).
template <class Pos>
bool NewellNormal(DynamicArray<int> const& idx, int len, Vec3<double>& n, Pos const& pos) {
    using V3 = Vec3<double>;
    n = V3(0.0, 0.0, 0.0);
    int const k = idx.Length();
    if (k < 3) return false;
    for (int m = 0; m < k; ++m)
        if (idx[m] < 0 || idx[m] >= len) return false;
    // Taken about the first point: the same vector, without the cancellation of large
    // coordinates far from the origin.
    V3 const o = pos(idx[0]);
    V3 sum(0.0, 0.0, 0.0);
    V3 lo = o, hi = o;
    for (int m = 0; m < k; ++m) {
        V3 const a = pos(idx[m]) - o;
        V3 const b = pos(idx[(m + 1) % k]) - o;
        sum = sum + a.Cross(b);
        V3 const& p = pos(idx[m]);
        lo = V3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = V3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    double const diag2 = (hi - lo).LengthSq();
    double const twiceArea = sum.Length();
    if (!(diag2 > 0.0) || !(twiceArea > 1e-12 * diag2)) return false;
    n = sum * (1.0 / twiceArea);
    return true;
}

template <class P>
bool ReflexStart(P const& pts, DynamicArray<int>& ids, Vec3<double> const& ref) {
    int const n = ids.Length();
    if (n < 3) return false;
    Vec3<double> whole;
    if (!PolNormal(pts, ids, whole)) return false; // also checks every index
    Vec3<double> corner;
    if (!PolCornerNorm(pts, ids[0], ids[1], ids[n - 1], corner)) return false;
    if (!(corner.Dot(whole) < 0.0) || !(whole.Dot(ref) < 0.0)) return false;
    FlipPolNorm(ids);
    return true;
}

} // namespace

bool PolNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n) {
    return NewellNormal(idx, pts.Length(), n,
                        [&pts](int i) -> Vec3<double> const& { return pts.m_pnts[i].m_pos; });
}

bool PolNormal(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& idx,
               Vec3<double>& n) {
    return NewellNormal(idx, pts.Length(), n,
                        [&pts](int i) -> Vec3<double> const& { return pts[i]; });
}

bool PolNormal(VectorArray<Vec3<float>, float> const& pts, DynamicArray<int> const& idx,
               Vec3<float>& n) {
    Vec3<double> d;
    bool const ok = NewellNormal(
        idx, pts.Length(), d, [&pts](int i) { return Vec3<double>(pts[i].x, pts[i].y, pts[i].z); });
    n = Vec3<float>(float(d.x), float(d.y), float(d.z));
    return ok;
}

namespace {

// Whether every index names a point of the store; n becomes the zero vector when one does not.
bool FacingIndexesInStore(Points<double> const& pts, DynamicArray<int> const& idx,
                          Vec3<double>& n) {
    int const len = pts.Length();
    for (int m = 0; m < idx.Length(); ++m)
        if (idx[m] < 0 || idx[m] >= len) {
            n = Vec3<double>(0.0, 0.0, 0.0);
            return false;
        }
    return true;
}

// Negates the first-corner normal n when it points against the whole outline's.
bool TurnToOutline(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n) {
    Vec3<double> whole;
    if (!PolNormal(pts, idx, whole) || !(n.Dot(whole) < 0.0)) return false;
    n = -n;
    return true;
}

} // namespace

bool PolFacingNormal(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                     double tol) {
    // CalcSurfNormFnc reads the first, second and last index unchecked: a list naming a point
    // outside the store has no normal.
    if (!FacingIndexesInStore(pts, idx, n)) return false;
    if (!CalcSurfNormFnc(pts, idx, n, tol)) return false;
    TurnToOutline(pts, idx, n);
    return true;
}

bool PolFacingNormalAt(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                       bool& turned) {
    turned = false;
    if (!FacingIndexesInStore(pts, idx, n)) return false;
    turned = TurnToOutline(pts, idx, n);
    return true;
}

bool AlignReflexStart(Points<double> const& pts, DynamicArray<int>& ids, Vec3<double> const& ref) {
    return ReflexStart(pts, ids, ref);
}

bool AlignReflexStart(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int>& ids,
                      Vec3<double> const& ref) {
    return ReflexStart(pts, ids, ref);
}

bool AlignByOutline(Points<double> const& pts, DynamicArray<int>& ids, Vec3<double> const& ref) {
    Vec3<double> whole;
    if (!PolNormal(pts, ids, whole) || !(whole.Dot(ref) < 0.0)) return false;
    FlipPolNorm(ids);
    return true;
}
