/*
 * Keeps, for each picked edge between two surfaces, which of the two sides is to be adjusted.
 * SoftTool::AddPickToZones makes a zone from an edge pick after IsValidShaEdg accepts both sides,
 * and passes a surface pick on to the zones already in the list. Entry s of m_adj and entry s of
 * m_edg describe the same side, and AddPick and RemPick change only the flags, never the edges.
 * Export and drawing look the elements up in the model by index at each call, so a missing model
 * or element is skipped.
 */
#include "tool/SoftTool.h"

#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/GridSurface.h"

namespace {

bool SoftIsGrid(Element<double> const* e) {
    return e != nullptr && (e->Type() == e_ElemBezierSurface || e->Type() == e_ElemNurbsSurface);
}

Element<double> const* SoftElem(Nurbs<double> const& m, int e) {
    return e >= 0 && e < m.m_elems.Length() ? m.m_elems[e] : nullptr;
}

// A negative Ih in a pick is read as 0, the same mapping AddPickToZones uses when it builds the
// edge. Without it a pick of the zone's own edge could fail to match.
bool SoftIsEdg(GeomPick<double> const& p, EdgTopo const& e) {
    return p.IsEdgI() && p.ItemI() == e.m_elem && (p.Ih() < 0 ? 0 : p.Ih()) == e.m_ih &&
           p.EdgI() == e.m_edg;
}

} // namespace

SoftZone::SoftZone(EditTool& tool, int listIndex, Vec2<EdgTopo> const& edges, bool adj0, bool adj1)
    : Zone(tool, listIndex) {
    m_edg[0] = edges.x;
    m_edg[1] = edges.y;
    m_adj[0] = adj0;
    m_adj[1] = adj1;
}

SoftZone::~SoftZone() = default;

Zone* SoftZone::Clone() const {
    auto* z = new SoftZone(*m_tool, m_listI, Vec2<EdgTopo>(m_edg[0], m_edg[1]), m_adj[0], m_adj[1]);
    z->CopyZoneBase(*this);
    return z;
}

bool SoftZone::IsValidShaEdg(Nurbs<double> const& model, Vec2<EdgTopo> const& e) {
    bool across = false;
    for (EdgTopo const& t : {e.x, e.y}) {
        // The type test is a range, so it relies on the order of the element enumerators from
        // e_ElemTriangle to e_ElemNurbsSurface. One bad side rejects the whole edge.
        Element<double> const* el = SoftElem(model, t.m_elem);
        if (el == nullptr || el->Type() < e_ElemTriangle || el->Type() > e_ElemNurbsSurface)
            return false;
        if (!SoftIsGrid(el)) continue;
        // The cast is valid because only Bezier and NURBS surfaces get this far. In a closed
        // direction the last Deg control points repeat the first ones and are not counted: 7 rows
        // at degree 3 give 4, which passes, while an open surface with 2 rows does not.
        auto const& g = static_cast<GridSurface<double> const&>(*el);
        // Across an odd edge run the U rows, across an even one the V columns.
        int const n = t.m_edg % 2 != 0 ? g.CountU() - (g.m_closed_u ? g.DegU() : 0)
                                       : g.CountV() - (g.m_closed_v ? g.DegV() : 0);
        if (n > 2) across = true;
    }
    return across;
}

int SoftZone::AddPick(GeomPick<double> const& p) {
    if (!p.IsGSurfPick()) return -1;
    // A side that is already on does not match, so picking its surface again answers -1 and lets
    // the caller try the next zone. The answer is 2 when both sides are on afterwards, otherwise
    // 1.
    for (int s = 0; s < 2; ++s)
        if (!m_adj[s] && p.ItemI() == m_edg[s].m_elem) {
            m_adj[s] = true;
            Dirty();
            return 1 + (m_adj[1 - s] ? 1 : 0);
        }
    return -1;
}

int SoftZone::RemPick(GeomPick<double> const& p) {
    if (SoftIsEdg(p, m_edg[0]) || SoftIsEdg(p, m_edg[1])) {
        m_adj[0] = m_adj[1] = false;
        Dirty();
        return 0;
    }
    if (!p.IsGSurfPick()) return -1;
    // The answer counts the sides still on: 1 if the other side is adjusted, 0 if none is left.
    for (int s = 0; s < 2; ++s)
        if (m_adj[s] && p.ItemI() == m_edg[s].m_elem) {
            m_adj[s] = false;
            Dirty();
            return m_adj[1 - s] ? 1 : 0;
        }
    return -1;
}

int SoftZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    if (SoftIsEdg(p, m_edg[0]) || SoftIsEdg(p, m_edg[1])) return e_PickUseHeld;
    if (p.IsGSurfPick())
        for (int s = 0; s < 2; ++s)
            if (p.ItemI() == m_edg[s].m_elem) return m_adj[s] ? e_PickUseHeld : e_PickUseFree;
    return e_PickUseNone;
}

bool SoftZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return true;
    for (EdgTopo const& e : m_edg) {
        Element<double> const* el = SoftElem(*m, e.m_elem);
        if (el == nullptr) continue;
        PntTopo t;
        el->CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
        // The guard bounds the walk in case IterTpEdgPnt never reports an end: with n control
        // point references at most n + 1 points are added. The first point is added before any
        // step is taken.
        int guard = el->CalcPRefCount() + 1;
        do {
            Vec3<double> p;
            el->CalcIsoPnt(p, t);
            out.Add(p, 8);
        } while (--guard > 0 && el->IterTpEdgPnt(t));
    }
    return true;
}

void SoftZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag /*flags*/, int /*index*/) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return;
    // Both sides name the same edge, so it is drawn once, through the first adjusted side. With no
    // side on, nothing is drawn.
    for (int s = 0; s < 2; ++s)
        if (m_adj[s]) {
            if (Element<double> const* el = SoftElem(*m, m_edg[s].m_elem))
                el->DrawEdg(vpt, m_edg[s], e_ColTool, nullptr, nullptr);
            return;
        }
}

int SoftTool::AddPickToZones(int obj, GeomPick<double> const& pick, e_Bool& /*flag*/, int hint) {
    while (m_zones.Length() <= obj) ZoneContAdd(m_zones, new Container<Zone>());
    Container<Zone>& zones = *m_zones[obj];
    if (pick.IsGSurfPick()) {
        // A surface may border several zones. The first one whose side is still off takes the
        // pick, so repeated picks of one surface turn on its sides zone by zone.
        for (int k = 0; k < zones.Length(); ++k)
            if (zones[k] != nullptr && zones[k]->AddPick(pick) >= 0) return k;
        return -1;
    }
    Nurbs<double> const* m = ObjModelC(obj);
    if (m == nullptr || !pick.IsEdgI() || !pick.IsESurfPick()) return -1;
    EdgTopo const e{pick.ItemI(), pick.Ih() < 0 ? 0 : pick.Ih(), pick.EdgI()};
    Vec2<EdgTopo> sides;
    // An edge without exactly two sides, such as an open border, is refused. IsValidShaEdg also
    // guarantees that one side is a Bezier or NURBS surface, so a new zone starts with at least
    // one side on.
    if (m->CalcEdgShaEtpsMax2(sides, e) != 2 || !SoftZone::IsValidShaEdg(*m, sides)) return -1;
    (void)hint;
    return AddZone(obj, new SoftZone(*this, obj, sides, SoftIsGrid(SoftElem(*m, sides.x.m_elem)),
                                     SoftIsGrid(SoftElem(*m, sides.y.m_elem))));
}

void RegisterSoftToolCells() {
    RegisterCellClass<SoftTool>();
    RegisterCellClass<SoftZone>();
}
