#pragma once

// Runs the curve-set offset (Curs::OffsetCurs, as walls, floors and primitives call it) on one
// closed polygon of the offset corpus and measures what came out: the closed curves, the area
// they enclose, the curves left open. Shared by the corpus test and the offset benchmark.

#include "OffsetCorpus.h"

#include "mesh/curs/Curs.h"

#include <cmath>
#include <vector>

namespace offset_corpus {

struct CursResult {
    int closed = 0;                     // closed curves
    int open = 0;                       // curves left open
    double area = 0;                    // |sum of the closed curves' signed areas|
    std::vector<std::vector<P2>> rings; // the closed curves, as polylines
};

inline CursResult RunCursOffset(std::vector<P2> const& pts, double dist, double tol = 1e-9) {
    Curs src;
    VectorArray<Vec3<double>, double> v;
    for (P2 const& p : pts) v.Add(Vec3<double>(p.x, p.y, 0), static_cast<int>(pts.size()) + 8);
    src.AddPolyLine(v, true, 3, static_cast<int>(pts.size()) + 8);
    Curs out;
    src.OffsetCurs(out, dist, tol, 0, false, static_cast<e_PAxis>(2), tol);
    CursResult r;
    double sum = 0;
    for (int i = 0; i < out.CurCount(); ++i) {
        Cur const* c = out.m_curs[i];
        if (c == nullptr) continue;
        if (!c->m_closed) {
            ++r.open;
            continue;
        }
        ++r.closed;
        r.rings.emplace_back();
        for (int k = 0; k < c->SegCount(); ++k) {
            BaseSegment<double> const& s = *c->Seg()[k];
            int const n = s.Count() <= 2 ? 1 : 32;
            for (int j = 0; j < n; ++j) {
                Vec3<double> p;
                s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * j / n);
                r.rings.back().push_back({p.x, p.y});
            }
        }
        sum += Area(r.rings.back());
    }
    r.area = std::abs(sum);
    return r;
}

} // namespace offset_corpus
