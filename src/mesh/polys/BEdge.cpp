#include "mesh/polys/BEdge.h"

#include "base/BRay.h"
#include "geom/segment/BaseSegment.h"

namespace {

bool SamePos(Vec3<double> const& a, Vec3<double> const& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

void BEdge::CalculateD(VectorArray<Vec3<double>, double>& out, BaseSegment<double> const& a,
                       BaseSegment<double> const& b, double d) const {
    BaseSegment<double> const& e = EdgSeg();
    int const n = a.Count();
    out.Reset();
    if (n < 1 || e.Count() < 1) return;
    // a runs against the edge when its ends sit exactly on the edge's ends the other way round.
    bool const reversed = SamePos(a.PC(0).CalcCp(), e.PC(e.Count() - 1).CalcCp()) &&
                          SamePos(a.PC(n - 1).CalcCp(), e.PC(0).CalcCp());
    double const a0 = a.StartT(), a1 = a.EndT();
    double const e0 = e.StartT(), e1 = e.EndT();
    double const b0 = b.StartT(), b1 = b.EndT();
    double const span = a1 - a0;
    DynamicArray<double> t, len;
    VectorArray<Vec3<double>, double> dir;
    for (int j = 0; j < n; ++j) {
        double const tj = a.FastIsoT(j);
        // A segment without parameter span maps every control point to its start.
        double const u = span != 0.0 ? (tj - a0) / span : 0.0;
        BRay<double> ray;
        EdgRayT(ray, e0 + (reversed ? 1.0 - u : u) * (e1 - e0));
        Vec3<double> q;
        b.CalcPnt(q, b0 + u * (b1 - b0));
        t.Add(tj, n);
        len.Add((ray.origin - q).Length(), n);
        dir.Add(ray.direction, n);
    }
    double k = 1.0;
    double const tm = a.MidT();
    for (int j = 0; n >= 2 && j + 1 < n; ++j) {
        if (!(t[j] <= tm && tm < t[j + 1])) continue;
        double const s = (tm - t[j]) / (t[j + 1] - t[j]);
        double const at = (1.0 - s) * len[j] + s * len[j + 1];
        // A zero distance at the middle gives no scale; the vectors keep their lengths.
        if (at != 0.0) k = d / at;
        break;
    }
    for (int j = 0; j < n; ++j) out.Add(dir[j] * (len[j] * k), n);
}
