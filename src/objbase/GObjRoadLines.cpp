// Road paint along path curves: single or double lane lines, each solid, dashed, dotted or
// dash-dotted, written as closed outlines of the paint width.

#include "base/BBox.h"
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

// The marks are grouped and outlined as seen along a world axis (the plane frame of the axis),
// which keeps them in the paths' plane only when that plane lies along the axis. Paths on a
// plane turned off every axis are turned first onto the axis nearest its normal (a turn about
// their first point) and the outlines turned back, so that they lie in the paths' plane. False,
// leaving the turn, when the paths lie on a plane along an axis already, or on no one plane (a
// straight path, or curves apart in planes of their own), which the axis alone then frames.
bool RoadTurnOntoOwnPlane(Curs const& paths, CSys<double>& turn) {
    Points<double> const& store = paths.m_pnts;
    int const n = store.Length();
    if (n < 3) return false;
    Vec3<double> const& o = store.m_pnts[0].m_pos;
    // Newell's normal, about the first point so that its sums keep their digits far out.
    Vec3<double> normal(0.0, 0.0, 0.0);
    for (int i = 0; i < n; ++i) {
        Vec3<double> const a = store.m_pnts[i].m_pos - o;
        Vec3<double> const b = store.m_pnts[(i + 1) % n].m_pos - o;
        normal += Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                               (a.x - b.x) * (a.y + b.y));
    }
    double const length = normal.Length();
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    Vec3<double> const k = normal * (1.0 / length);
    if (int(k.x == 0.0) + int(k.y == 0.0) + int(k.z == 0.0) >= 2) return false;
    // Only a plane the points all lie on, within a billionth of their extent.
    BBox<double> box;
    paths.CalcBox(box);
    double const extent = box.valid ? (box.max - box.min).Length() : 0.0;
    for (int i = 1; i < n; ++i)
        if (std::fabs((store.m_pnts[i].m_pos - o).Dot(k)) > 1e-9 * extent) return false;
    double const ax = std::fabs(k.x), ay = std::fabs(k.y), az = std::fabs(k.z);
    int const c = ax > ay && ax > az ? 0 : ay > az ? 1 : 2;
    Vec3<double> a(0.0, 0.0, 0.0);
    a[c] = k[c] < 0.0 ? -1.0 : 1.0;
    // Rodrigues: the turn about a x k that takes a onto k.
    Vec3<double> const v = a.Cross(k);
    double const cosine = a.Dot(k);
    auto turned = [&](Vec3<double> const& x) {
        return x * cosine + v.Cross(x) + v * (v.Dot(x) / (1.0 + cosine));
    };
    turn = CSys<double>(turned(Vec3<double>(1.0, 0.0, 0.0)), turned(Vec3<double>(0.0, 1.0, 0.0)),
                        turned(Vec3<double>(0.0, 0.0, 1.0)), o);
    return true;
}

} // namespace

void GObj::buildRoadLines(Curs& paths, int mode, double /*offsetErr*/, double linesSpace, int line1,
                          int line2, double width, double length, double dashSpace, double dotSpace,
                          double dashDotSpace, e_PAxis axis, double tol) {
    if (paths.CurCount() == 0) return;
    CSys<double> turn;
    Curs onAxis;
    bool const turned = RoadTurnOntoOwnPlane(paths, turn);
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
