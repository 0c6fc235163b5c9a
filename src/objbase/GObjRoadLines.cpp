// Road paint along path curves: single or double lane lines, each solid, dashed, dotted or
// dash-dotted, written as closed outlines of the paint width.

#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/SegSample.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// More marks than this along one path are not painted: a period far below the path's length
// would otherwise make the loop run for ever.
constexpr double c_roadMaxMarks = 1000000.0;

// The position at arc length s along the path.
Vec3<double> RoadPos(Cur const& path, double s) {
    int seg = 0;
    double t = 0.0;
    BaseSegment<double>::CalcLengthSegISegT(path.Seg(), seg, t, s, nullptr);
    Vec3<double> p(0, 0, 0);
    if (seg >= 0 && seg < path.SegCount() && path.Seg()[seg] != nullptr)
        path.Seg()[seg]->CalcPnt(p, t);
    return p;
}

// Whether a pattern of this period can be laid along length total.
bool RoadPeriodOk(double period, double total) {
    return period > 0.0 && total / period <= c_roadMaxMarks;
}

// The marks of one pattern (1 dash, 2 dot, 3 dash-dot) along the path, into out.
void RoadPattern(Curs& out, Cur const& path, double total, int pattern, double width, double length,
                 double dashSpace, double dotSpace, double dashDotSpace) {
    int const sketch = path.SketchColor();
    if (pattern == 1) {
        double const period = length + dashSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dashSpace; total - length > s; s += period)
            if (s + length <= total)
                out.AddLine(RoadPos(path, s), RoadPos(path, s + length), sketch, 16);
    } else if (pattern == 2) {
        double const period = width + dotSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dotSpace; total - width > s; s += period)
            if (s + width <= total)
                out.AddLine(RoadPos(path, s), RoadPos(path, s + width), sketch, 16);
    } else if (pattern == 3) {
        double const period = width + dashDotSpace + length + dashDotSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dashDotSpace; total - length > s; s += period) {
            if (s + width <= total)
                out.AddLine(RoadPos(path, s), RoadPos(path, s + width), sketch, 16);
            double const u = s + width + dashDotSpace;
            if (u + length < total) {
                VectorArray<Vec3<double>, double> p;
                p.Add(RoadPos(path, u), 3);
                p.Add(RoadPos(path, u + length / 2), 3);
                p.Add(RoadPos(path, u + length), 3);
                out.AddGICur2(p, 2, false, sketch, 16);
            }
        }
    }
}

} // namespace

void GObj::buildRoadLines(Curs& paths, int mode, double /*offsetErr*/, double linesSpace, int line1,
                          int line2, double width, double length, double dashSpace, double dotSpace,
                          double dashDotSpace, e_PAxis axis, double tol) {
    if (paths.CurCount() == 0) return;
    CSys<double> plane;
    plane.AllocRCSysInLeft(axis);
    double const h = std::fabs((linesSpace + width) / 2);
    bool const dbl = mode != 0;
    for (int c = 0; c < paths.CurCount(); ++c) {
        Cur* path = paths.m_curs[c];
        if (path == nullptr || path->SegCount() == 0) continue;
        path->ReAllocLength();
        double total = 0.0;
        for (int s = 0; s < path->SegCount(); ++s)
            if (path->Seg()[s] != nullptr) total += path->Seg()[s]->CalcLength();

        // The centre lines of each lane line: the path itself, or the pattern's marks.
        Curs lanes[2];
        int const lines = dbl ? 2 : 1;
        for (int l = 0; l < lines; ++l) {
            int const pattern = l == 0 ? line1 : line2;
            if (pattern == 0)
                lanes[l].AddCurEx(lanes[l].m_pnts, *path, 1);
            else
                RoadPattern(lanes[l], *path, total, pattern, width, length, dashSpace, dotSpace,
                            dashDotSpace);
        }
        // Each lane line is outlined on its own: with no space between them the two lines'
        // outlines touch along the path, and outlined together they would share that edge (left
        // as a stray curve, with both outlines open).
        for (int l = 0; l < lines; ++l) {
            Curs centre;
            if (!dbl) {
                centre.AddCurs(centre.m_pnts, lanes[l]);
            } else if (tol < h) {
                e_CwAcw const side(l == 0 ? e_CwAcw::c_acw : e_CwAcw::c_cw);
                for (int k = 0; k < lanes[l].CurCount(); ++k)
                    if (lanes[l].m_curs[k] != nullptr)
                        lanes[l].m_curs[k]->OffsetCurve(centre.m_curs, centre.m_pnts, h, nullptr,
                                                        side, plane, tol, tol);
            }
            if (centre.CurCount() == 0) continue;
            CGroups groups(centre, axis, tol);
            DynamicArray<double> dists;
            for (int k = 0; k < groups.segCurve.Length(); ++k)
                dists.Add(width / 2, groups.segCurve.Length());
            Curs outlines;
            groups.MassOffset(outlines, nullptr, 1, true, dists, tol, tol);
            // The sides and end lines of each mark become one closed outline.
            outlines.Join(tol);
            m_elems->WriteCurs(outlines.m_curs, outlines.m_pnts, nullptr);
        }
    }
}
