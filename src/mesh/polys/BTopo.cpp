#include "mesh/polys/BTopo.h"

#include "mesh/polys/PolCrack.h"

template <class I>
void BTopo<I>::UnifyPolys(DynamicArray<I>& out, DynamicArray<I> const& polys,
                          DynamicArray<I> const* group) const {
    // Scratch kept between calls (the mesh model runs on one thread).
    static DynamicArray<bool> polUsed;
    static DynamicArray<SIEP> edgPol;
    static DynamicArray<I> tmpPolPnt;
    static DynamicArray<bool> polListed;

    out.Reset();
    int const nPol = PolCount();
    if (polys.Length() == 0 || nPol <= 0) return;
    int const first = polys[0];
    if (first < 0 || first >= nPol || PolPntArray(first) == nullptr) return;
    bool const byGroup = group != nullptr && first < group->Length();
    polUsed.ReAlloc(nPol);
    polListed.ReAlloc(nPol);
    for (int i = 0; i < nPol; ++i) {
        polUsed[i] = false;
        polListed[i] = false;
    }
    for (int i = 0; i < polys.Length(); ++i)
        if (polys[i] >= 0 && polys[i] < nPol) polListed[polys[i]] = true;
    auto candidate = [&](int p) {
        if (p < 0 || p >= nPol || polUsed[p] || PolPntArray(p) == nullptr) return false;
        if (byGroup) return p < group->Length() && (*group)[p] == (*group)[first];
        return polListed[p];
    };

    {
        I const* pp = PolPntArray(first);
        for (int k = 0; k < PolPntCount(first); ++k) out.Add(pp[k], PolPntCount(first));
    }
    polUsed[first] = true;

    // Every absorption merges one more polygon, so the scan restarts at most nPol times.
    for (int k = 0; k < out.Length();) {
        int const len = out.Length();
        int const b = out[k];
        int const c = out[(k + 1) % len];
        edgPol.Reset();
        TwoPntIncidPolys(b, c, edgPol, false);
        int hit = -1;
        for (int j = 0; j < edgPol.Length() && hit < 0; ++j)
            if (candidate(edgPol[j].m_elem)) hit = j;
        if (hit < 0) {
            ++k;
            continue;
        }
        SIEP const e = edgPol[hit];
        int const p = e.m_elem;
        int const n = PolPntCount(p);
        I const* pp = PolPntArray(p);
        // The chain from c round to the point before b.
        tmpPolPnt.Reset();
        for (int j = 0; j < len - 1; ++j) tmpPolPnt.Add(out[(k + 1 + j) % len], len + n);
        // p's points from the corner after the edge's first corner to the one before that
        // corner, run the way the chain goes on from the point before b to c.
        int const e0 = e.m_border;
        if (e.m_pos == 1) {
            // p runs the edge from c to b: it continues at b after the edge.
            for (int j = 1; j < n; ++j) tmpPolPnt.Add(pp[(e0 + j) % n], len + n);
        } else {
            // p runs the edge from b to c: its chain is taken backwards from b.
            for (int j = 0; j < n - 1; ++j) tmpPolPnt.Add(pp[(e0 + n - j) % n], len + n);
        }
        out.Reset();
        for (int j = 0; j < tmpPolPnt.Length(); ++j) out.Add(tmpPolPnt[j], tmpPolPnt.Length());
        FixPolygonCrack(nullptr, out);
        polUsed[p] = true;
        k = 0;
    }
}

template class BTopo<int>;
