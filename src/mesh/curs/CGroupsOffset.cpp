// CGroups: offsetting whole curve groups in their plane by per-segment distances, and building
// groups only from the segments that carry a distance.
//
// Distances are looked up by the unique segment id that group building writes into every
// source segment; the group copies keep those ids, so one table serves the source curves and
// every loop made from them. A distance that is not a number offsets nothing (the curve offset
// treats it as 0), so it is treated as 0 everywhere here: its segment is never dropped.

#include "mesh/curs/CGroups.h"

#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "geom/elem/Remap.h"

#include <cmath>

namespace {

// The distance of the segment with the given id; 0 for an id outside the table and for a
// value that is not finite.
double DistAt(DynamicArray<double> const& dists, int id) {
    if (id < 0 || id >= dists.Length()) return 0.0;
    double const d = dists[id];
    return std::isfinite(d) ? d : 0.0;
}

// scratch = dists passed through f, entry by entry.
template <class F>
void FillScratch(DynamicArray<double>& scratch, DynamicArray<double> const& dists, F f) {
    for (int i = 0; i < dists.Length(); ++i) scratch[i] = f(dists[i]);
}

// The side on which a positive distance moves a loop away from the region it encloses: 1
// (left) unless the curve runs anticlockwise in the frame, then 0 (right). Open curves use the
// same rule.
e_CwAcw OutwardSide(Cur const& c, CSys<double> const& cs) {
    return c.CalculateCurveACWOrient(cs) == e_CwAcw::c_acw ? e_CwAcw(e_CwAcw::c_cw)
                                                           : e_CwAcw(e_CwAcw::c_acw);
}

// The point at the start of the first segment (at) or the end of the last segment of a curve;
// false without segments.
bool CurEndPnt(Cur const& c, bool atStart, Vec3<double>& p) {
    int const n = c.SegCount();
    if (n <= 0) return false;
    BaseSegment<double> const* s = c.Seg()[atStart ? 0 : n - 1];
    if (s == nullptr) return false;
    s->CalcPnt(p, atStart ? s->StartT() : s->EndT());
    return true;
}

} // namespace

void CGroups::AllocOffset(DynamicArray<double>& dists, e_PAxis axis, double tol) {
    if (curs == nullptr) return;
    curs->SetUniqueSegID(segCurve);
    int ax = axis;
    if (ax == e_PAxisNone || ax == e_PAxisPersp) ax = curs->CheckAxis();
    if (!IsOrthoPAxis(ax)) return;

    // The runs of segments with a distance, as curves over the source's store; the groups copy
    // what they keep, so the runs go when this call ends.
    Container<Cur> runs;
    DynamicArray<int> unused;
    for (int i = 0; i < curs->CurCount(); ++i) {
        Cur* const c = curs->m_curs[i];
        if (c != nullptr) c->OffsetCurExplode(curs->m_pnts, runs, dists, unused);
    }
    AddGroups(runs, static_cast<e_PAxis>(ax), tol);
}

bool CGroups::MassOffset(Curs& out, DynamicArray<int>* replaced, OffsetMode mode, bool closeEnds,
                         DynamicArray<double>& dists, double arcTol, double tol) {
    // Only the two known modes offset; any other value must leave the caller's sets alone, so
    // that no source curve is listed for deletion without its replacement.
    if (mode != 0 && mode != 1) return true;
    int const nd = dists.Length();
    DynamicArray<double> scratch(nd);

    for (int gi = 0; gi < groups.Length(); ++gi) {
        CurGroup* const g = groups[gi];
        if (g == nullptr || !IsOrthoPAxis(g->axis)) continue;
        CSys<double> cs;
        cs.AllocRCSysInLeft(g->axis);

        if (g->openCurs.CurCount() > 0) {
            Cur* const c = g->openCurs.m_curs[0];
            if (c == nullptr || c->SegCount() <= 0) continue;
            if (mode == 0) {
                c->OffsetCurve(out.m_curs, out.m_pnts, 0.0, &dists, OutwardSide(*c, cs), cs, arcTol,
                               tol);
                continue;
            }
            int const first = out.CurCount();
            c->OffsetCurve(out.m_curs, out.m_pnts, 0.0, &dists, e_CwAcw(e_CwAcw::c_acw), cs, arcTol,
                           tol);
            int const second = out.CurCount();
            c->OffsetCurve(out.m_curs, out.m_pnts, 0.0, &dists, e_CwAcw(e_CwAcw::c_cw), cs, arcTol,
                           tol);
            int const after = out.CurCount();
            if (!closeEnds || second <= first || after <= second) continue;
            Cur const* a = out.m_curs[first];
            Cur const* b = out.m_curs[second];
            if (a == nullptr || b == nullptr) continue;
            Vec3<double> pa;
            Vec3<double> pb;
            if (CurEndPnt(*a, true, pa) && CurEndPnt(*b, true, pb))
                out.AddLine(pa, pb, c->m_sketch, 2);
            // AddLine may have grown out's list: read the two curves afresh.
            a = out.m_curs[first];
            b = out.m_curs[second];
            if (CurEndPnt(*a, false, pa) && CurEndPnt(*b, false, pb))
                out.AddLine(pa, pb, c->m_sketch, 2);
            continue;
        }

        // Outlines: a positive distance moves them away from the regions they bound.
        if (mode == 0)
            FillScratch(scratch, dists, [](double d) { return d < 0.0 ? 0.0 : d; });
        else
            FillScratch(scratch, dists, [](double d) { return std::abs(d); });
        for (int k = 0; k < g->outline.CurCount(); ++k) {
            Cur* const c = g->outline.m_curs[k];
            if (c == nullptr || c->SegCount() <= 0) continue;
            // Both modes move the outline outwards for a positive distance; the side comes from
            // the loop's orientation in the frame, whichever way the group walk ran it.
            e_CwAcw const side = OutwardSide(*c, cs);
            c->OffsetCurve(out.m_curs, out.m_pnts, 0.0, &scratch, side, cs, arcTol, tol);
        }
        // Hole loops: a negative distance moves them into the regions they bound.
        if (mode == 0)
            FillScratch(scratch, dists, [](double d) { return d > 0.0 ? 0.0 : d; });
        else
            FillScratch(scratch, dists, [](double d) { return std::abs(d); });
        for (int k = 0; k < g->innerLoops.CurCount(); ++k) {
            Cur* const c = g->innerLoops.m_curs[k];
            if (c == nullptr || c->SegCount() <= 0) continue;
            // One side: a negative distance on the outward side moves the loop inwards. Both
            // sides: the absolute distance on the inward side.
            e_CwAcw const outward = OutwardSide(*c, cs);
            e_CwAcw const side = mode == 0 ? outward : e_CwAcw(1 - outward.m_value);
            c->OffsetCurve(out.m_curs, out.m_pnts, 0.0, &scratch, side, cs, arcTol, tol);
        }
    }

    if (replaced == nullptr || mode != 1 || curs == nullptr) return true;
    // The source curves that were offset are replaced; their segments without a distance
    // survive as separate curves of out, each point copied once.
    int const nc = curs->CurCount();
    Remap<double> remap(out.m_pnts, curs->m_pnts, e_RemapCopyAll);
    for (int j = 0; j < nc; ++j) {
        Cur const* const src = curs->m_curs[j];
        if (src == nullptr) continue;
        int const ns = src->SegCount();
        bool marked = false;
        for (int s = 0; s < ns && !marked; ++s) {
            BaseSegment<double> const* seg = src->Seg()[s];
            marked = seg != nullptr && DistAt(dists, seg->m_id) != 0.0;
        }
        if (!marked) continue;
        replaced->Add(j, nc);
        for (int s = 0; s < ns; ++s) {
            BaseSegment<double> const* seg = src->Seg()[s];
            if (seg == nullptr) continue;
            // Exactly the segments the curve offset leaves alone are copied, so none is lost
            // and none appears twice.
            double const d = DistAt(dists, seg->m_id);
            if (d != 0.0 && !(std::abs(d) < tol)) continue;
            int const k = out.AddEmptyCur(src->m_sketch, src->m_srcElem, ns);
            Cur* const copy = out.m_curs[k];
            if (copy->AddExCurSeg(*src, s, 1) < 0) continue;
            copy->RemapPntLegacy(remap);
        }
    }
    return true;
}
