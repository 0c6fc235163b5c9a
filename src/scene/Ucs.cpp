#include "scene/Ucs.h"

#include "base/MemBlock.h"
#include "geom/elem/Points.h"
#include "mesh/polys/BEvent.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/WrapPick.h"

Ucs::Ucs() {
    m_cs.AllocRCSysInLeft(1);
}

Ucs::~Ucs() = default;

bool Ucs::CalcPolPickCorner(Vec3<double>& out, int corner, CSys<double> const& view) const {
    if (m_pick.m_obj == nullptr) return false;
    Pol const* pol = m_pick.m_obj->PolC();
    if (pol == nullptr || pol->m_points == nullptr) return false;
    double const sx = (corner == 1 || corner == 2) ? 1.0 : -1.0;
    double const sy = (corner == 2 || corner == 3) ? 1.0 : -1.0;
    auto const& pts = pol->m_points->m_pnts;
    bool found = false;
    double best = 0.0;
    for (int k = 0; k < pol->m_polPnt.Length(); ++k) {
        int const i = pol->m_polPnt[k];
        if (i < 0 || i >= pts.Length()) continue;
        Vec3<double> const d = pts[i].m_pos - view.origin;
        double const score = sx * d.Dot(view.i) + sy * d.Dot(view.j);
        if (!found || score > best) {
            best = score;
            out = pts[i].m_pos;
            found = true;
        }
    }
    return found;
}

void Ucs::Copy(Cell const& other) {
    if (&other == this || other.CellSKey() != c_skey) return;
    Ucs const& o = static_cast<Ucs const&>(other);
    m_pAxis = o.m_pAxis;
    m_cs = o.m_cs;
    Dirty();
}

bool Ucs::IsEqual(Cell const& other) const {
    if (other.CellSKey() != c_skey) return false;
    Ucs const& o = static_cast<Ucs const&>(other);
    return m_pAxis == o.m_pAxis && CSys<double>::IsEqual(m_cs, o.m_cs);
}

bool Ucs::Export(MemBlockW& out) const {
    if (!out.WriteNextRaw(&m_pAxis, sizeof(m_pAxis))) return false;
    Vec3<double> const parts[4] = {m_cs.i, m_cs.j, m_cs.k, m_cs.origin};
    for (Vec3<double> const& v : parts)
        for (int a = 0; a < 3; ++a)
            if (!out.WriteNextRaw(&v[a], sizeof(double))) return false;
    return true;
}

bool Ucs::Import(MemBlockR& in, double /*version*/) {
    int axis = -1;
    Vec3<double> parts[4];
    if (!in.ReadNextRaw(&axis, sizeof(axis))) return false;
    for (Vec3<double>& v : parts)
        for (int a = 0; a < 3; ++a)
            if (!in.ReadNextRaw(&v[a], sizeof(double))) return false;
    // An axis that names no view is stored as no plane.
    m_pAxis = axis >= -1 && axis <= 7 ? axis : -1;
    m_cs.i = parts[0];
    m_cs.j = parts[1];
    m_cs.k = parts[2];
    m_cs.origin = parts[3];
    Dirty();
    return true;
}

void Ucs::Draw(BaseViewport<double>& vp, BEvent const& /*event*/, e_Col c) const {
    if (m_pAxis == -1) return;
    double const len = 40.0 * vp.PixSize();
    vp.DRAW_LINE(m_cs.origin, m_cs.origin + m_cs.i.Unit() * len, c);
    vp.DRAW_LINE(m_cs.origin, m_cs.origin + m_cs.j.Unit() * len, c);
    vp.DRAW_PNT(m_cs.origin, e_BrushSmall, c);
}
