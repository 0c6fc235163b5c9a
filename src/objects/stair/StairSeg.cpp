/*
 * Builds straight segments and reads end points, lengths and sample points from segments for the
 * stair builder. A segment measures itself only from a cached length table, so the length
 * functions make that table when it is absent, the const one on a temporary clone.
 */
#include "objects/stair/StairSeg.h"

#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <memory>

BaseSegment<double>* StairLine(Vec3<double> const& a, Vec3<double> const& b) {
    auto* seg = new LineSegment<double>(a, b);
    seg->AllocLength(1e-10);
    return seg;
}

Vec3<double> StairCp(BaseSegment<double> const& seg, int i) {
    Vec3<double> p;
    seg.CalcCp(p, i);
    return p;
}

// The segment needs at least one control point, otherwise the index is -1.
Vec3<double> StairLastCp(BaseSegment<double> const& seg) {
    return StairCp(seg, seg.Count() - 1);
}

double StairLength(BaseSegment<double>& seg, double tol) {
    // The floor of 1e-10 keeps a zero tolerance out of the table; an existing table is used
    // whatever tol asks for.
    if (!seg.IsLength()) seg.AllocLength(std::max(tol, 1e-10));
    return seg.CalcLength();
}

double StairLengthC(BaseSegment<double> const& seg, double tol) {
    if (seg.IsLength()) return seg.CalcLength();
    // The clone and its table are dropped on return, so repeated calls measure again.
    std::unique_ptr<BaseSegment<double>> copy(seg.Clone());
    return copy ? StairLength(*copy, tol) : 0.0;
}

void StairSample(DynamicArray<Vec3<double>>& out, BaseSegment<double> const& seg, int res,
                 bool skipFirst) {
    int const count = seg.Count();
    if (count < 1) return;
    if (count <= 2 || seg.IsLSEG()) {
        if (!skipFirst) out.Add(StairCp(seg, 0), 8);
        out.Add(StairLastCp(seg), 8);
        return;
    }
    // With 7 control points of degree 3 there are 4 spans; res 4 then gives n = 16, so 17 points,
    // or 16 with skipFirst.
    int const spans = std::max(1, count - seg.Degree());
    int const n = std::max(1, res) * spans;
    double const t0 = seg.StartT();
    double const t1 = seg.EndT();
    for (int k = skipFirst ? 1 : 0; k <= n; ++k) {
        Vec3<double> p;
        // The ends are the control points themselves, so that neighbours meet exactly.
        if (k == 0)
            p = StairCp(seg, 0);
        else if (k == n)
            p = StairLastCp(seg);
        else
            seg.CalcPnt(p, t0 + (t1 - t0) * k / n);
        out.Add(p, n + 1);
    }
}
