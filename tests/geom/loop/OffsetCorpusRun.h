#pragma once

// Runs the offset engine as the offset-curve tool does (loop finder in plane mode, engine from
// its loops with one side, division, joining, export as curves) on one closed polygon, and
// measures what came out: the closed curves, the area they enclose, the curves left open and
// the loops the export could not close. Shared by the corpus test and the offset benchmark.

#include "OffsetCorpus.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "cell/EnumICell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/Loops.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"
#include "geom/segment/LineSegment.h"

#include <cmath>
#include <memory>
#include <vector>

namespace offset_corpus {

struct OffsetResult {
    int closed = 0;                     // closed curves exported
    int open = 0;                       // open curves exported
    int unclosed = 0;                   // loops the export reported as not closing
    double area = 0;                    // |sum of the closed curves' signed areas|
    std::vector<std::vector<P2>> rings; // the closed curves, as polylines
};

// The signed area of a curve and its points, curved pieces sampled.
inline void CurveRing(NurbsCurve<double> const& c, std::vector<P2>& ring) {
    for (int k = 0; k < c.SegCount(); ++k) {
        BaseSegment<double> const& s = *c.Seg()[k];
        int const n = s.Count() <= 2 ? 1 : 32;
        for (int j = 0; j < n; ++j) {
            Vec3<double> p;
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * j / n);
            ring.push_back({p.x, p.y});
        }
    }
}

// The engine's joining, crossing and trimming steps as OLoops::ConnectOSeg takes them, but with
// the regions the crossing steps keep for the trimming dropped first: each trimming makes its
// own. kept: how many regions the crossing steps kept.
inline void ConnectMakingOwnRegions(OLoops<double>& eng, NewPntCnt& cnt, double tol, int& kept) {
    OLoopData<double>& d = eng.loopData;
    int const records = d.osegs.Length();
    d.osegs.ReAllocMem(3 * records + 8);
    d.segs.ReAllocMem(d.segs.Length() + 2 * records + 8);
    for (int l = 0; l < eng.offsetLoops.Length(); ++l)
        eng.offsetLoops[l].ConnectOSeg(cnt, d, e_OSegExtendMoveLSeg, tol);
    d.cutEdges.ReAllocMem(d.cutEdges.Length() + d.osegs.Length());
    for (int l = 0; l < eng.offsetLoops.Length(); ++l)
        eng.offsetLoops[l].IntersectOSeg(cnt, d, tol);
    kept = static_cast<int>(d.keptRegions.size());
    d.DropKeptRegions();
    int pieces = 0;
    for (int e = 0; e < d.cutEdges.Length(); ++e)
        if (d.cutEdges[e] != nullptr) pieces += d.cutEdges[e]->cuts.Length() + 1;
    d.segs.ReAllocMem(d.segs.Length() + pieces);
    for (int l = 0; l < eng.offsetLoops.Length(); ++l) eng.offsetLoops[l].TrimOSeg(d, tol);
}

// Offsets the polygon pts by dist (positive outward for an anticlockwise polygon). With
// ownRegions, each trimming makes its region again (ConnectMakingOwnRegions) and *kept, when
// given, receives how many regions the crossing steps kept; without, how many the trimmings
// took.
inline OffsetResult RunEngine(std::vector<P2> const& pts, double dist, double tol = 1e-9,
                              bool ownRegions = false, int* kept = nullptr) {
    Nurbs<double> model;
    Points<double>& store = model.m_points;
    int const n = static_cast<int>(pts.size());
    std::vector<int> idx;
    for (P2 const& p : pts) idx.push_back(store.AddPoint(Vec3<double>(p.x, p.y, 0), n + 16));
    auto* curve = new NurbsCurve<double>(store);
    for (int k = 0; k < n; ++k)
        curve->MoveSegBB(new LineSegment<double>(store, idx[k], idx[(k + 1) % n]), n);
    curve->RefreshClosed();
    model.m_elems.m_items =
        MoveItemToCont(model.m_elems.m_items, model.m_elems.m_count, model.m_elems.m_capacity,
                       static_cast<Element<double>*>(curve), 4);
    model.AllocPntTopo();
    CSys<double> const cs(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                          Vec3<double>(0, 0, 0));
    Loops<double> loops(model.m_elems, nullptr, e_LoopsModeOpen, &cs);

    DArIntrDAr<double> dists;
    for (int k = 0; k < n; ++k) {
        int const first = dists.m_values.Length();
        dists.m_values.Add(dist, 2 * n);
        dists.m_values.Add(dist, 2 * n);
        dists.m_intervals.Add(Interval{first, 2}, n);
    }
    ec_OSide side;
    side.IntM() = 0;
    OLoops<double> eng;
    eng.AllocFromLoops(loops, dists, side, true, tol, cs);
    eng.DivideInvOSeg(true, tol);
    NewPntCnt cnt;
    if (ownRegions) {
        int k = 0;
        ConnectMakingOwnRegions(eng, cnt, tol, k);
        if (kept != nullptr) *kept = k;
    } else {
        eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, tol);
        // The regions the trimmings took.
        if (kept != nullptr) *kept = eng.loopData.keptRegionsTaken;
    }
    Container<Element<double>> out;
    OffsetResult r;
    eng.ExportCursOut(store, out, false, true, &r.unclosed);
    double sum = 0;
    for (int k = 0; k < out.Length(); ++k) {
        auto const& c = *static_cast<NurbsCurve<double> const*>(out[k]);
        if (!c.m_closed) {
            ++r.open;
            continue;
        }
        ++r.closed;
        r.rings.emplace_back();
        CurveRing(c, r.rings.back());
        sum += Area(r.rings.back());
    }
    r.area = std::abs(sum);
    return r;
}

} // namespace offset_corpus
