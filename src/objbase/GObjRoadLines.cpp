// Road paint along path curves: single or double lane lines, each solid, dashed, dotted or
// dash-dotted, written as closed outlines of the paint width.

#include "base/CSys.h"
#include "base/CwAcw.h"
#include "base/VectorArray.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Elements.h"
#include "objbase/GObj.h"

#include <cmath>

namespace {

// More marks than this along one path are not painted: a period far below the path's length
// would otherwise make the loop run for ever.
constexpr double c_roadMaxMarks = 1000000.0;

// A mark fits before the path's end only by more than this fraction of the path's length: the
// length is summed from its segments, and its rounding, which grows with the distance from
// the origin, must not lay one mark more where the last one ends exactly at the end.
constexpr double c_roadFitRel = 1e-9;

// Positions at arc lengths along the path. Marks are asked for in increasing length, so the
// walk carries the segment reached and the length before it from one mark to the next instead
// of walking from the path's start each time; a length below the last one asked restarts it.
class RoadWalk {
public:
    explicit RoadWalk(Cur const& path) : m_path(path) {}

    Vec3<double> At(double s) {
        Vec3<double> p(0, 0, 0);
        int const n = m_path.SegCount();
        if (n <= 0) return p;
        if (s < m_last) {
            m_seg = 0;
            m_before = 0.0;
            m_len = -1.0;
        }
        m_last = s;
        Container<BaseSegment<double>> const& segs = m_path.Seg();
        // A missing segment counts as a piece of length 0. The length of the segment reached is
        // kept: a segment's length is not free to ask for.
        for (; m_seg < n; ++m_seg, m_len = -1.0) {
            BaseSegment<double> const* seg = segs[m_seg];
            if (m_len < 0.0) m_len = seg != nullptr ? seg->CalcLength() : 0.0;
            double const rem = s - m_before;
            if (!(rem > m_len)) {
                if (seg != nullptr) seg->CalcPnt(p, seg->CalcLengthT(rem));
                return p;
            }
            m_before += m_len;
        }
        // Past the end: the path's end point.
        if (BaseSegment<double> const* last = segs[n - 1]) last->CalcPnt(p, last->EndT());
        return p;
    }

private:
    Cur const& m_path;
    int m_seg = 0;
    double m_before = 0.0;
    double m_len = -1.0; // length of segment m_seg; negative until asked
    double m_last = -HUGE_VAL;
};

// One straight mark from arc length a to b (a <= b): the two ends are asked in that order, which
// the arguments of one call would not promise.
void RoadMark(Curs& out, RoadWalk& walk, double a, double b, int sketch) {
    Vec3<double> const p0 = walk.At(a);
    Vec3<double> const p1 = walk.At(b);
    out.AddLine(p0, p1, sketch, 16);
}

// Whether a pattern of this period can be laid along length total.
bool RoadPeriodOk(double period, double total) {
    return period > 0.0 && total / period <= c_roadMaxMarks;
}

// The marks of one pattern (1 dash, 2 dot, 3 dash-dot) along the path, into out.
void RoadPattern(Curs& out, Cur const& path, double total, int pattern, double width, double length,
                 double dashSpace, double dotSpace, double dashDotSpace) {
    int const sketch = path.SketchColor();
    RoadWalk walk(path);
    // The length the marks are laid along, less the rounding of the path's.
    double const end = total - c_roadFitRel * total;
    if (pattern == 1) {
        double const period = length + dashSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dashSpace; end - length > s; s += period)
            if (s + length <= total) RoadMark(out, walk, s, s + length, sketch);
    } else if (pattern == 2) {
        double const period = width + dotSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dotSpace; end - width > s; s += period)
            if (s + width <= total) RoadMark(out, walk, s, s + width, sketch);
    } else if (pattern == 3) {
        double const period = width + dashDotSpace + length + dashDotSpace;
        if (!RoadPeriodOk(period, total)) return;
        for (double s = dashDotSpace; end - length > s; s += period) {
            if (s + width <= total) RoadMark(out, walk, s, s + width, sketch);
            double const u = s + width + dashDotSpace;
            if (u + length < end) {
                VectorArray<Vec3<double>, double> p;
                p.Add(walk.At(u), 3);
                p.Add(walk.At(u + length / 2), 3);
                p.Add(walk.At(u + length), 3);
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
    CSys<double> turn;
    Curs onAxis;
    // The marks are grouped and outlined as seen along a world axis, which keeps them in the
    // paths' plane only where that plane lies across the axis.
    bool const turned = paths.CalcTurnOntoOwnPlane(turn);
    if (turned) {
        onAxis.AddCurs(onAxis.m_pnts, paths);
        onAxis.TransfPointsWorldToCs(turn);
        axis = e_PAxis(onAxis.CheckAxis());
    }
    Curs& on = turned ? onAxis : paths;
    CSys<double> plane;
    plane.AllocRCSysInLeft(axis);
    double const h = std::fabs((linesSpace + width) / 2);
    bool const dbl = mode != 0;
    for (int c = 0; c < on.CurCount(); ++c) {
        Cur* path = on.m_curs[c];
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
            if (turned) outlines.TransfPointsCsToWorld(turn);
            m_elems->WriteCurs(outlines.m_curs, outlines.m_pnts, nullptr);
        }
    }
}
