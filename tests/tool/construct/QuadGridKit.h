#pragma once

// Quad meshes for the quad-grid tests and benchmark: a patch of nu x nv unit squares in the
// plane z = 0 (polygon u * nv + v spans (u, v) .. (u + 1, v + 1)), optionally closed into a
// ring along u (the last column of squares shares its right side with the first one's left).

#include "base/CSys.h"
#include "base/Container2D.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"

#include "../../support/MemElements.h"

#include <memory>

struct QuadPatch {
    MemElements elems;
    Polys s{elems};
    int nu = 0, nv = 0;

    // ring: the squares of column nu - 1 close onto column 0 (their right side is column 0's
    // left side).
    QuadPatch(int nu_, int nv_, bool ring = false) : nu(nu_), nv(nv_) {
        int const cols = ring ? nu : nu + 1;
        for (int u = 0; u < cols; ++u)
            for (int v = 0; v <= nv; ++v)
                s.m_pnts.AddPoint(Vec3<double>(double(u), double(v), 0.0), (nu + 1) * (nv + 1));
        auto pt = [&](int u, int v) { return (ring ? u % nu : u) * (nv + 1) + v; };
        for (int u = 0; u < nu; ++u)
            for (int v = 0; v < nv; ++v) {
                int const idx[4] = {pt(u, v), pt(u + 1, v), pt(u + 1, v + 1), pt(u, v + 1)};
                s.AddPol(idx, 4, nu * nv);
            }
        s.m_polTopo.AllocPntPolI();
    }
    int Pol(int u, int v) const { return u * nv + v; }

    // A 1 x 1 grid on polygon p, corners chosen in a frame looking down z.
    bool StartGrid(Container2D<QuadPolygon<double>>& grid, int p) {
        FreeContainer2D(grid.m_items, grid.m_count_u, grid.m_count_v);
        grid.m_items = AllocContainer2D<QuadPolygon<double>>(grid.m_count_u, grid.m_count_v, 1, 1);
        CSys<double> cs;
        cs.Alloc2PntIK(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 0, 1));
        return s.CalcQPol(*grid.m_items[0][0], cs, p, 0, nullptr, nullptr);
    }
    Vec3<double> const& P(int i) const { return s.m_pnts.m_pnts[i].m_pos; }
};
