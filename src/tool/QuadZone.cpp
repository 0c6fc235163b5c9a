#include "tool/QuadZone.h"

#include "geom/elem/Element.h"
#include "geom/elem/Nurbs.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/Surface.h"
#include "mesh/polys/BEvent.h"
#include "tool/EditTool.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

Surface<double> const* QuadSurfOf(Container<Element<double>> const& elems, int i) {
    if (i < 0 || i >= elems.Length() || elems[i] == nullptr) return nullptr;
    return dynamic_cast<Surface<double> const*>(elems[i]);
}

// Steps an edge record n times anticlockwise round its element.
void QuadStepAcw(Surface<double> const& s, SurfEtp& e, int n) {
    for (int k = 0; k < n; ++k) s.IterEdgAcw(e);
}

// Whether a neighbour may join the grid: its snap mask names four-sided surfaces or quads.
bool QuadIsGridNeighbour(Element<double> const* e) {
    return e != nullptr && (e->ElemSNapMask() & (f_SnapGridSurface | f_SnapQuad)) != 0;
}

// Steps anticlockwise from the incident edge to the new cell's down edge, and the position
// change, for the edge k of the cell the walk comes from (down, right, up, left).
constexpr int c_quad_down_steps[4] = {2, 1, 0, 3};
constexpr int c_quad_dx[4] = {0, 1, 0, -1};
constexpr int c_quad_dy[4] = {-1, 0, 1, 0};

} // namespace

bool IsQuadGridElem(Element<double> const* e) {
    if (e == nullptr) return false;
    e_Elem const t = e->Type();
    return t == e_ElemQuad || t == e_ElemBezierSurface || t == e_ElemNurbsSurface;
}

template <class T, class E>
QuadPick<T, E> QuadPick<T, E>::Alloc(SurfEtp const& etp, Vec2<int> const& pos,
                                     Container<E> const& elements) {
    QuadPick q;
    q.m_down = etp;
    q.m_pos = pos;
    Surface<double> const* s = QuadSurfOf(elements, etp.m_elem);
    SurfEtp e = etp;
    for (int k = 0; k < 4; ++k) {
        q.m_incid[k] = SurfEtp{};
        q.m_incid[k].m_elem = -1;
        if (s != nullptr) {
            s->CalcIncidSEtp(q.m_incid[k], elements, e);
            s->IterEdgAcw(e);
        }
    }
    return q;
}

template <class T, class E>
int QuadPick<T, E>::FindPick(std::vector<QuadPick>& list, DynamicArray<int>& map,
                             Container<E> const& elements, DynamicGrid<QuadPick> const& grid,
                             int elem) {
    int const n = elements.Length();
    map.ReAlloc(n);
    for (int j = 0; j < n; ++j) map[j] = -1;
    list.clear();
    int found = -1;
    for (int u = 0; u < grid.CountU(); ++u)
        for (int v = 0; v < grid.CountV(); ++v) {
            QuadPick const& c = grid[u][v];
            if (c.m_down.m_elem < 0 || c.m_down.m_elem >= n) continue;
            map[c.m_down.m_elem] = static_cast<int>(list.size());
            if (c.m_down.m_elem == elem) found = static_cast<int>(list.size());
            list.push_back(c);
        }
    for (std::size_t j = 0; j < list.size(); ++j) {
        for (int k = 0; k < 4; ++k) {
            SurfEtp const inc = list[j].m_incid[k];
            int const nb = inc.m_elem;
            if (nb < 0 || nb >= n || map[nb] != -1 || !QuadIsGridNeighbour(elements[nb])) continue;
            Surface<double> const* s = QuadSurfOf(elements, nb);
            if (s == nullptr) continue;
            SurfEtp down = inc;
            QuadStepAcw(*s, down, c_quad_down_steps[k]);
            Vec2<int> const pos(list[j].m_pos.x + c_quad_dx[k], list[j].m_pos.y + c_quad_dy[k]);
            map[nb] = static_cast<int>(list.size());
            if (nb == elem) found = static_cast<int>(list.size());
            list.push_back(Alloc(down, pos, elements));
        }
    }
    return found;
}

template <class T, class E>
bool QuadPick<T, E>::ExpandGrid(DynamicGrid<QuadPick>& out, std::vector<QuadPick> const& list,
                                DynamicGrid<QuadPick> const& grid, int i) {
    if (i < 0 || i >= static_cast<int>(list.size()) || grid.CountU() == 0 || grid.CountV() == 0)
        return false;
    Vec2<int> const a = grid[0][0].m_pos;
    Vec2<int> const b = grid[grid.CountU() - 1][grid.CountV() - 1].m_pos;
    Vec2<int> const c = list[i].m_pos;
    int const x0 = std::min({a.x, b.x, c.x});
    int const x1 = std::max({a.x, b.x, c.x});
    int const y0 = std::min({a.y, b.y, c.y});
    int const y1 = std::max({a.y, b.y, c.y});
    int const rows = x1 - x0 + 1;
    int const cols = y1 - y0 + 1;
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v, rows,
                 cols);
    // A position filled twice (an irregular network) must not hide a missing one.
    std::vector<char> filled(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), 0);
    long long copied = 0;
    for (QuadPick const& q : list) {
        if (q.m_pos.x < x0 || q.m_pos.x > x1 || q.m_pos.y < y0 || q.m_pos.y > y1) continue;
        int const u = q.m_pos.x - x0;
        int const v = q.m_pos.y - y0;
        out[u][v] = q;
        char& f = filled[static_cast<std::size_t>(u) * cols + v];
        if (f == 0) ++copied;
        f = 1;
    }
    return copied == static_cast<long long>(rows) * cols;
}

template struct QuadPick<double, Element<double>>;

// ---- QuadZone ----------------------------------------------------------------------------------

QuadZone::QuadZone(EditTool& tool, int listIndex, GeomPick<double> const& p)
    : Zone(tool, listIndex) {
    AddPick(p);
}

QuadZone::~QuadZone() = default;

Zone* QuadZone::Clone() const {
    auto* z = new QuadZone(*m_tool, m_listI);
    z->m_grid = m_grid;
    z->CopyZoneBase(*this);
    return z;
}

QuadZone::QuadZone(EditTool& tool, int listIndex) : Zone(tool, listIndex) {}

SurfEtp QuadZone::CalcPickSurfDownEdgETP(GeomPick<double> const& p) const {
    SurfEtp e{};
    e.m_elem = p.ItemI();
    e.m_ih = 0;
    e.m_edg = 0;
    Nurbs<double> const* m = SnapNurbsC();
    Surface<double> const* s = m != nullptr ? QuadSurfOf(m->m_elems, p.ItemI()) : nullptr;
    if (s == nullptr) return e;
    e.m_orient = s->Orient();
    BEvent const* ev = m_tool->EventC();
    if (ev == nullptr || (ev->PAxis() != 6 && ev->PAxis() != 7)) return e;
    SurfEtp best = e;
    double bestY = std::numeric_limits<double>::max();
    SurfEtp cur = e;
    for (int k = 0; k < 4; ++k) {
        if (!s->IsEdgNone(cur)) {
            std::unique_ptr<BaseSegment<double>> seg(s->CalcEtpSeg(static_cast<EdgTopo&>(cur)));
            if (seg != nullptr && seg->Count() > 0) {
                Vec2<double> v0;
                Vec2<double> v1;
                ev->CalcPerspPntVpt(v0, seg->PC(0).CalcCp());
                ev->CalcPerspPntVpt(v1, seg->PC(seg->Count() - 1).CalcCp());
                double const y = std::max(v0.y, v1.y);
                if (y < bestY) {
                    bestY = y;
                    best = cur;
                }
            }
        }
        s->IterEdgAcw(cur);
    }
    return best;
}

int QuadZone::AddPick(GeomPick<double> const& p) {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return -1;
    int const elem = p.ItemI();
    if (elem < 0 || elem >= m->m_elems.Length() || !IsQuadGridElem(m->m_elems[elem])) return -1;
    if (m_grid.CountU() == 0 || m_grid.CountV() == 0) {
        AllocGridFnc(m_grid.m_rows, m_grid.m_count_u, m_grid.m_count_v, m_grid.m_capacity_u,
                     m_grid.m_capacity_v, 1, 1);
        m_grid[0][0] = Cell4::Alloc(CalcPickSurfDownEdgETP(p), Vec2<int>(0, 0), m->m_elems);
        Dirty();
        return 0;
    }
    std::vector<Cell4> list;
    DynamicArray<int> map;
    int const at = Cell4::FindPick(list, map, m->m_elems, m_grid, elem);
    if (at < 0) return -1;
    DynamicGrid<Cell4> out;
    if (!Cell4::ExpandGrid(out, list, m_grid, at)) return -1;
    m_grid = out;
    Dirty();
    return 0;
}

int QuadZone::RemPick(GeomPick<double> const& p) {
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v)
            if (m_grid[u][v].m_down.m_elem == p.ItemI()) {
                m_grid.Reset();
                return 0;
            }
    return -1;
}

int QuadZone::CalcPickUsability(GeomPick<double> const& p, e_Bool& /*flag*/) const {
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v)
            if (m_grid[u][v].m_down.m_elem == p.ItemI()) return e_PickUseHeld;
    return e_PickUseNone;
}

bool QuadZone::ExportPicks(Container<GeomPick<double>>& out) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return true;
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v) {
            int const e = m_grid[u][v].m_down.m_elem;
            if (e >= 0 && e < m->m_elems.Length() && m->m_elems[e] != nullptr)
                ZoneContAdd(out, m->m_elems[e]->CalcElemPick(e));
        }
    return true;
}

bool QuadZone::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return true;
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v) {
            int const ei = m_grid[u][v].m_down.m_elem;
            if (ei < 0 || ei >= m->m_elems.Length() || m->m_elems[ei] == nullptr) continue;
            Element<double> const& e = *m->m_elems[ei];
            PntTopo t;
            e.CalcPT(t, ei, 0, 0, 0);
            do {
                out.Add(e.PC(t).CalcCp(), e.CalcPRefCount());
            } while (e.IterElemLpEdgPnt(t));
        }
    return true;
}

void QuadZone::Draw(BaseViewport<double>& vpt, f_DrawZoneFlag, int) const {
    Nurbs<double> const* m = SnapNurbsC();
    if (m == nullptr) return;
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v) {
            int const e = m_grid[u][v].m_down.m_elem;
            if (e >= 0 && e < m->m_elems.Length() && m->m_elems[e] != nullptr)
                m->m_elems[e]->Draw(vpt, e_ColTool, nullptr);
        }
}

bool QuadZone::ExportItemKeys(DynamicArray<int>& out) const {
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v) out.Add(m_grid[u][v].m_down.m_elem, 16);
    return true;
}
