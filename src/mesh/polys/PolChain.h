#pragma once

// Checks shared by the polygon queries and the cut records before they read positions through
// a polygon's chain or its cached projection.

#include "geom/elem/Points.h"
#include "mesh/polys/Pol.h"

namespace pol_chain {

// Whether every entry of the chain names a stored point: a damaged polygon must not make a
// reader go outside the store.
inline bool ChainOk(Pol const& pol) {
    if (pol.m_points == nullptr) return false;
    int const cnt = pol.m_points->Length();
    for (int m = 0; m < pol.m_polPnt.Length(); ++m)
        if (pol.m_polPnt[m] < 0 || pol.m_polPnt[m] >= cnt) return false;
    return true;
}

// The projection, when it was built for the current chain (one 2-D point and one edge box per
// entry); null otherwise.
inline Pol::Pol2D const* Proj(Pol const& pol) {
    Pol::Pol2D const* p = pol.m_pol2d.m_obj;
    int const n = pol.m_polPnt.Length();
    if (p == nullptr || n == 0 || p->points.Length() != n || p->edgeBoxes.Length() != n)
        return nullptr;
    return p;
}

} // namespace pol_chain
