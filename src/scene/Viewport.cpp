#include "scene/Viewport.h"

#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/Pol.h"

void DrawPolOutline(BaseViewport<double>& vp, Pol const& pol, CSys<double> const& cs, e_Col c) {
    int const n = pol.m_polPnt.Length();
    auto const world = [&](int k) {
        Vec3<double> p;
        cs.CalcPntCsToWorld(p, pol.m_points->m_pnts[pol.m_polPnt[k]].m_pos);
        return p;
    };
    for (int k = 0; k < n; ++k) vp.DRAW_LINE(world(k), world((k + 1) % n), c);
}

void Viewport::DRAW_POLYGON(Pol const& pol, CSys<double> const& cs, e_Col c) {
    DrawPolOutline(*this, pol, cs, c);
}

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, e_Col c) {
    DRAW_NSEG(seg, seg.StartT(), seg.EndT(), c);
}

void Viewport::DRAW_NSEG(BaseSegment<double> const& seg, double t0, double t1, e_Col c) {
    DynamicArray<Vec3<double>> pts;
    // A host division count below 1 would give no points between the ends.
    seg.CalcSpanDivPoints(pts, t0, t1, NurbsDiv() < 1 ? 1 : NurbsDiv());
    for (int k = 1; k < pts.Length(); ++k) DRAW_LINE(pts[k - 1], pts[k], c);
}
