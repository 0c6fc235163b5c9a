#include "scene/Viewport.h"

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
