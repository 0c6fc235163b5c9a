/*
 * Gathers the references meeting at one stored point and joins them into anticlockwise chains. A
 * first pass copies the usable topology records to the end of the list; a second tests the new
 * entries pairwise and fills free links. Links are list positions, so reordering entries
 * afterwards would break the chains.
 */
#include "geom/elem/SurfPntTopo.h"

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"

template <class P, class E>
void SurfPntTopo::CalcPntPtConnectedAcw(ObjectArray<SurfPntTopo>& out, P const& points,
                                        Container<E> const& elements, int point) {
    if (point < 0 || point >= points.Length()) return;
    Interval const r = points.m_pnts[point].m_topo;
    if (!IsIntrUsed(r) || r.start + r.count > points.m_topo.Length()) return;
    int const base = out.Length();
    out.ReAllocMem(base + r.count);
    for (int k = r.start; k < r.start + r.count; ++k) {
        PntTopo const& t = points.m_topo[k];
        // A record naming no element of the container cannot be linked (the corner tests
        // would read outside it); it is left out.
        if (t.m_elem < 0 || t.m_elem >= elements.Length() || elements[t.m_elem] == nullptr)
            continue;
        SurfPntTopo& s = out.AddEmptyM(8);
        s.m_pt = t;
        // Skipped records leave no gap here: with an empty list, start 10 and record 11 skipped,
        // m_self runs 0, 1 while m_ref_i holds 10, 12.
        s.m_self = out.Length() - 1;
        s.m_cw = -1;
        s.m_acw = -1;
        s.m_ref_i = k;
    }
    int const n = out.Length();
    auto lacks = [&out](int i) { return out[i].m_cw < 0 || out[i].m_acw < 0; };
    // Sets both sides together, so m_cw and m_acw stay mutual inverses.
    auto link = [&out](int a, int b) {
        out[a].m_acw = b;
        out[b].m_cw = a;
    };
    for (int j = base; j < n - 1; ++j) {
        if (!lacks(j)) continue;
        for (int k = j + 1; k < n; ++k) {
            if (!lacks(k)) continue;
            PntTopo const& a = out[j].m_pt;
            PntTopo const& b = out[k].m_pt;
            if (a.m_elem == b.m_elem) {
                if (out[j].m_acw < 0 && out[k].m_cw < 0 && E::IsPtCornAcw(elements, a, b))
                    link(j, k);
                if (out[k].m_acw < 0 && out[j].m_cw < 0 && E::IsPtCornAcw(elements, b, a))
                    link(k, j);
            }
            // Slots are retested because the links above may have just filled them; the first
            // match in list order keeps a slot.
            if (out[j].m_acw < 0 && out[k].m_cw < 0 && E::IsPtCornShaEdgAcw(elements, a, b))
                link(j, k);
            if (out[k].m_acw < 0 && out[j].m_cw < 0 && E::IsPtCornShaEdgAcw(elements, b, a))
                link(k, j);
        }
    }
}

// The body is visible only here, so another point or element type needs its own instance.
template void SurfPntTopo::CalcPntPtConnectedAcw<Points<double>, Element<double>>(
    ObjectArray<SurfPntTopo>&, Points<double> const&, Container<Element<double>> const&, int);
template void SurfPntTopo::CalcPntPtConnectedAcw<Points<float>, Element<float>>(
    ObjectArray<SurfPntTopo>&, Points<float> const&, Container<Element<float>> const&, int);
