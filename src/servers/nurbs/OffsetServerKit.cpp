/*
 * Binds the offset tool's handle switches to options, exports its zones as an edge selection, and
 * tests built output for flat faces without area. The area test walks a face's first outline once,
 * summing cross products and edge lengths, and compares the two at the end.
 */
#include "servers/nurbs/OffsetServerKit.h"

#include "geom/surface/FlatSurface.h"

#include <cmath>

void OffsetServerBindShow(OffsetTool& t, int set, int showHnd, int showDim) {
    if (Tag* h = ServerOptSetTag(set, showHnd)) t.SetShowHnd(*h);
    if (Tag* d = ServerOptSetTag(set, showDim)) t.SetShowHndVal(*d);
}

bool OffsetServerZones(OffsetTool const& t, EtpParamSel<double>& sel) {
    // The list count is tested first because ZonesC(0) needs a list to exist.
    if (t.ZoneListCount() < 1 || t.ZonesC(0).Length() < 1) return false;
    t.ExportParamSel(0, sel);
    // Zones that export no edges count as nothing picked.
    return sel.m_edges.Length() > 0;
}

namespace {

// Whether a flat output face has no area: its outline's area against the square of its length
// is what the rounding of a straight chain of corners leaves.
bool OffsetServerElemFlat(Element<double> const& e, int k) {
    auto const* s = dynamic_cast<Surface<double> const*>(&e);
    if (s == nullptr || (!s->IsLinear() && dynamic_cast<FlatSurface<double> const*>(s) == nullptr))
        return false;
    Points<double> const& store = *e.m_points;
    Vec3<double> first(0, 0, 0), prev(0, 0, 0), normal(0, 0, 0);
    double length = 0;
    int n = 0;
    PntTopo t;
    t.m_elem = k;
    do {
        // Corners past loop 0 are left out, so holes do not reduce the area.
        if (t.m_ih != 0) break;
        int const p = e.Pnt(t);
        if (p < 0 || p >= store.Length()) return false;
        Vec3<double> const& q = store.m_pnts[p].m_pos;
        if (n++ == 0) {
            first = q;
        } else {
            // The sum of cross products around a closed loop is twice its area vector, wherever
            // the origin lies.
            normal += prev.Cross(q);
            length += (q - prev).Length();
        }
        prev = q;
    } while (e.IterElemEdgPnt(t));
    // One or two corners enclose nothing and count as flat; an outline without corners is not
    // judged.
    if (n < 3) return n > 0;
    normal += prev.Cross(first);
    length += (first - prev).Length();
    // Scaling by length squared makes the test independent of model size: a 10 by 1 rectangle has
    // area 10 against a limit of 1e-12 * 22 * 22 = 4.84e-10, so it passes as a real face.
    return normal.Length() / 2 <= 1e-12 * length * length;
}

} // namespace

bool OffsetServerFaceFlat(Nurbs<double> const& out) {
    for (int k = 0; k < out.m_elems.Length(); ++k)
        if (out.m_elems[k] != nullptr && OffsetServerElemFlat(*out.m_elems[k], k)) return true;
    return false;
}
