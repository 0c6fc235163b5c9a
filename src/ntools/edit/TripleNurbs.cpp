#include "ntools/edit/TripleNurbs.h"

#include "base/CSys.h"
#include "base/DynamicString.h"
#include "geom/elem/IhToLwPolFnc.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/elem/TripleLwPolygon.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/VaultObj.h"

namespace {

// The polygon's points in its own plane, written into the calling thread's 2-D buffer at their
// stored point indexes, as the hole bridging reads them (PolygonIsland<T>::IhPos2d), in the
// frame the island's orientation was recorded in. False when a vertex names no stored point or
// the outline gives no normal.
template <class T>
bool ProjectPolygon(PolygonIsland<T> const& pol) {
    int const nStore = pol.m_points->Length();
    for (int k = 0; k < pol.m_positions.Length(); ++k) {
        int const s = pol.m_positions[k].m_pnt;
        if (s < 0 || s >= nStore) return false;
    }
    return pol.IhCount() >= 1 && pol.AllocPnt2dBuff(e_PolBuff2dElemPnt, nullptr);
}

// The reference of a bridged-list entry: the polygon's own vertex, so that its per-reference UV
// entries come along.
template <class T>
PntPos<T> const& EntryRef(PolygonIsland<T> const& pol, PntIhPntI const& e) {
    return pol.m_positions[pol.m_ih_ranges[e.loop].start + e.position];
}

// Bridges the holes of the projected polygon and cuts the list into triangles; false unless
// the triangles cover the polygon.
template <class T>
bool CutPolygon(DynamicArray<Vec3<PntIhPntI>>& tris, PolygonIsland<T> const& pol) {
    tris.Reset();
    DynamicArray<PntIhPntI> list;
    if (!IhToLwPolFnc<T, PntIhPntI, PolygonIsland<T>>(list, pol, false,
                                                      TripleNurbsName<T>::c_bridge_tol))
        return false;
    DynamicArray<Vec2<T>> const& buff = Surface<T>::Pnt2dBuffM();
    DynamicArray<Vec2<T>> pos(list.Length());
    for (int k = 0; k < list.Length(); ++k) pos[k] = buff[list[k].point];
    // A cut that does not cover the polygon is not taken for it (TripleLwPolygon's contract).
    return TripleLwPolygon<T, PntIhPntI>(tris, nullptr, pos, list, pol.Orient()) &&
           tris.Length() > 0;
}

} // namespace

template <class T>
TripleNurbs<T>::~TripleNurbs() = default;

template <class T>
SSlave<Cell> TripleNurbs<T>::Processing(Cell const& message) {
    return EditNurbs<T>::Processing(message);
}

template <class T>
bool TripleNurbs<T>::AllocNGon(PolygonIsland<T> const& src, int srcI, int step) {
    int const first = this->m_elems.Length();
    m_tri_ranges.Add(Interval{first, 0}, step);
    if (!ProjectPolygon(src)) return false;
    DynamicArray<Vec3<PntIhPntI>> tris;
    // A hole that touches the outline may stand a rounding error outside it (a corner on an
    // outline edge, turned in single precision): the cut's own snapped retrace takes it.
    if (!CutPolygon(tris, src)) return false;

    Points<T> const& store = this->m_points;
    this->m_elems.ReAllocMem(first + tris.Length());
    for (int k = 0; k < tris.Length(); ++k) {
        Vec3<PntIhPntI> const& t = tris[k];
        this->AddOutElem(
            new Triangle<T>(store, src, EntryRef(src, t.x), EntryRef(src, t.y), EntryRef(src, t.z)),
            step);
    }
    m_tri_ranges[m_tri_ranges.Length() - 1].count = tris.Length();
    this->MoveElemDelete(nullptr, srcI, step);
    return true;
}

template <class T>
void TripleNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    this->m_points.Copy(in->m_points);
    // The copied point topology lists the input's elements, not the triangles and quads that
    // replace them: kept, it would make the output an invalid model. The output starts without
    // one, as every operation's output does.
    this->m_points.m_topo.Reset();
    for (int p = 0; p < this->m_points.Length(); ++p) this->m_points.m_pnts[p].m_topo = Interval{};
    Points<T> const& store = this->m_points;
    int const n = in->m_elems.Length();
    for (int j = 0; j < n; ++j) {
        Element<T> const* e = in->m_elems[j];
        if (!e) continue;
        switch (e->Type()) {
        case e_ElemTriangle:
        case e_ElemQuad:
            this->MoveElemDelete(e->Clone(store), j, n);
            break;
        case e_ElemPolIsland: {
            if (!e->IsOrient()) break;
            auto const& pol = static_cast<PolygonIsland<T> const&>(*e);
            if (pol.IhCount() == 1 && pol.m_positions.Length() == 4) {
                PntPos<T> const* p = &pol.m_positions[pol.m_ih_ranges[0].start];
                this->MoveElemDelete(new Quad<T>(store, pol, p[0], p[1], p[2], p[3]), j, n);
            } else {
                (void)AllocNGon(pol, j, n);
            }
            break;
        }
        default:
            break;
        }
    }
    this->CopyUvNames(*in);
    this->m_mat_names.Reset();
    this->m_mat_names.m_items = AddContToCont(this->m_mat_names.m_items, this->m_mat_names.m_count,
                                              this->m_mat_names.m_capacity, in->m_mat_names.m_items,
                                              in->m_mat_names.m_count);
}

template <class T>
VaultObj* TripleNurbs<T>::Vault() const {
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), nullptr, nullptr, nullptr,
                        in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterTripleNurbsCells() {
    RegisterCellClass<TripleNurbs<double>>();
    RegisterCellClass<TripleNurbs<float>>();
}

template class TripleNurbs<double>;
template class TripleNurbs<float>;
