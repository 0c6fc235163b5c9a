#include "ntools/edit/TBoolNurbs.h"

#include "geom/curve/CutCurve.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

namespace {

// The tolerance of the plane classification of the work plane's normal.
constexpr double c_plane_axis_tol = 0.001;

template <class T>
BaseCurve<T> const* AsCurve(Element<T> const* e) {
    return e != nullptr && e->Type() == e_ElemCurve ? dynamic_cast<BaseCurve<T> const*>(e)
                                                    : nullptr;
}

template <class T>
CSys<T> IdentityCs() {
    return CSys<T>(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0));
}

// How a piece lies against the loops of the other kind.
enum class PieceSide { Outside, Inside, Boundary };

template <class T>
PieceSide ClassifyPiece(Loops<T> const& loops, Element<T> const& e, CSys<T> const& cs, T tol) {
    int count = 0;
    int const res = loops.IsCurInsideHoles(count, e, cs, tol);
    if (res == 2) return PieceSide::Boundary;
    // Nested loops: only an odd number of them around the piece puts it inside.
    if (res == 0 && count % 2 == 1) return PieceSide::Inside;
    return PieceSide::Outside;
}

} // namespace

// ---- TBoolNurbs ------------------------------------------------------------------------------

template <class T>
TBoolNurbs<T>::TBoolNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel)
    : EditNurbs<T>(in), m_sel(sel) {}

template <class T>
TBoolNurbs<T>::~TBoolNurbs() = default;

template <class T>
void TBoolNurbs<T>::AllocUnSel() {
    Nurbs<T> const* in = this->InNurbs();
    int const n = in ? in->m_elems.Length() : 0;
    m_src_typ.Reset();
    m_unsel.Reset();
    if (n <= 0) return;
    m_src_typ.ReAlloc(n);
    for (int j = 0; j < n; ++j) m_src_typ[j] = e_IntSrcUnSel;
    for (int k = 0; k < m_sel.Length(); ++k)
        if (m_sel[k] >= 0 && m_sel[k] < n) m_src_typ[m_sel[k]] = e_IntSrcSel;
    m_unsel.ReAllocMem(n);
    for (int j = 0; j < n; ++j)
        if (m_src_typ[j] == e_IntSrcUnSel) m_unsel.Add(j, n);
}

// ---- IntNurbs --------------------------------------------------------------------------------

template <class T>
IntNurbs<T>::IntNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel, e_IntCutMode mode,
                      e_PAxis axis, T tol)
    : TBoolNurbs<T>(in, sel), m_mode(mode), m_axis(axis) {
    this->m_tolerance = tol;
    this->AllocUnSel();
    AllocInt();
}

template <class T>
IntNurbs<T>::~IntNurbs() = default;

template <class T>
void IntNurbs<T>::Alloc() {
    this->AllocUnSel();
    AllocInt();
}

template <class T>
void IntNurbs<T>::AllocInt() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // A cell made by key has no mode: it neither splits nor replaces anything, so that
    // committing it leaves the model as it was.
    if (m_mode != e_IntCutAll && m_mode != e_IntCutUnSel) return;
    T const tol = this->m_tolerance;
    int const ne = in->m_elems.Length();

    Container<CutCurveSeg<T>> cuts;
    cuts.ReAllocNull(ne);
    for (int j = 0; j < ne; ++j)
        if (BaseCurve<T> const* c = AsCurve(in->m_elems[j]))
            cuts.m_items[j] = new CutCurveSeg<T>(*c);

    // Every selected curve against every unselected one; the cutter compares boxes (and, for
    // long curves, finds the segment pairs through a box tree) before intersecting.
    NewPntCnt cnt;
    for (int a = 0; a < this->m_sel.Length(); ++a) {
        int const s = this->m_sel[a];
        if (s < 0 || s >= ne || !cuts[s]) continue;
        for (int b = 0; b < this->m_unsel.Length(); ++b) {
            int const u = this->m_unsel[b];
            if (cuts[u]) cuts[s]->CutCurveBB(cnt, *cuts[u], m_axis, tol);
        }
    }

    int const step = ne + 2 * cnt.m_next + 1;
    for (int j = 0; j < ne; ++j) {
        if (!cuts[j]) continue;
        this->MoveElemDelete(nullptr, j, step);
        // A knife's own curves go without replacement.
        if (m_mode == e_IntCutUnSel && this->m_src_typ[j] != e_IntSrcUnSel) continue;
        Container<BaseCurve<T>> pieces;
        cuts[j]->DivideNew(this->m_points, pieces, f_CutCurSplit, tol);
        for (int k = 0; k < pieces.Length(); ++k) {
            BaseCurve<T>* piece = pieces[k];
            pieces.m_items[k] = nullptr;
            if (!piece) continue;
            if (piece->SegCount() <= 0) {
                delete piece;
                continue;
            }
            this->AddOutElem(piece, step);
        }
    }

    for (int j = 0; j < this->m_elems.Length(); ++j) {
        Element<T> const* e = this->m_elems[j];
        if (!e) continue;
        PntTopo t;
        t.m_elem = j;
        do {
            if (e->PC(t).m_refresh == 3) m_new_pnts.Add(t, 16);
        } while (e->IterElemP(t));
    }

    this->RemapPntUv(f_RemapUvMaps);
    for (int j = 0; j < this->m_elems.Length(); ++j) {
        if (Element<T>* e = this->m_elems[j]) {
            e->m_elem_i = j;
            e->RefreshBox();
        }
    }
}

// ---- AddNurbs --------------------------------------------------------------------------------

template <class T>
AddNurbs<T>::AddNurbs() : m_cs(IdentityCs<T>()) {}

template <class T>
AddNurbs<T>::AddNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel, e_AddSubMode mode,
                      CSys<T> const& cs, T tol)
    : TBoolNurbs<T>(in, sel), m_mode(mode), m_cs(cs) {
    m_axis = cs.k.CalcPAxis(static_cast<T>(c_plane_axis_tol));
    this->m_tolerance = tol;
    Alloc();
}

template <class T>
AddNurbs<T>::~AddNurbs() = default;

template <class T>
void AddNurbs<T>::Alloc() {
    this->AllocUnSel();
    AllocAdd();
}

template <class T>
void AddNurbs<T>::AllocAdd() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    T const tol = this->m_tolerance;
    CSys<T> const& cs = m_cs;

    m_int.ResetObj();
    m_int.m_obj = new IntNurbs<T>(*in, this->m_sel, e_IntCutAll, m_axis, tol);
    IntNurbs<T> const& inter = *m_int.m_obj;

    // Pieces that meet at a point within the tolerance (the ends of a closed input curve, the
    // two crossings that the cutter put at one spot) become one stored point, so that the loop
    // finder sees them connected.
    m_merge.ResetObj();
    m_merge.m_obj = new MergeNurbs<T>(inter, f_ElemCurve, f_MergePnt, tol);
    MergeNurbs<T>& merged = *m_merge.m_obj;
    merged.AddUntouchedElem(inter, merged.m_edit_elems);
    merged.AllocPntTopo();
    merged.CalcPlatfElemEtp(m_platf_edges, m_new_edges);

    DynamicArray<int> inside;
    DynamicArray<int> outside;
    DynamicArray<int> boundary;
    int const n = inter.m_elems.Length();
    DynamicArray<bool> keep(n > 0 ? n : 1);
    for (int e = 0; e < keep.Length(); ++e) keep[e] = false;

    m_classified = m_new_edges.Length() > 0 && m_platf_edges.Length() > 0;
    if (m_classified) {
        m_new_loops.ResetObj();
        m_new_loops.m_obj = new Loops<T>(merged.m_elems, &m_new_edges, e_LoopsModeRegion, &cs);
        m_platf_loops.ResetObj();
        m_platf_loops.m_obj = new Loops<T>(merged.m_elems, &m_platf_edges, e_LoopsModeRegion, &cs);
        for (int e = 0; e < n; ++e) {
            Element<T> const* el = inter.m_elems[e];
            if (!el) continue;
            if (el->m_host_pol != nullptr) {
                PieceSide const side = ClassifyPiece(*m_new_loops.m_obj, *el, cs, tol);
                // An existing piece survives a union or a difference outside the new shape,
                // an intersection inside it; on the new shape's outline it goes, the new
                // shape's own piece there standing for both.
                keep[e] =
                    m_mode == e_AddSubInt ? side == PieceSide::Inside : side == PieceSide::Outside;
                continue;
            }
            PieceSide const side = ClassifyPiece(*m_platf_loops.m_obj, *el, cs, tol);
            if (side == PieceSide::Boundary) {
                boundary.Add(e, 8);
                continue;
            }
            bool const in_side = side == PieceSide::Inside;
            switch (m_mode) {
            case e_AddSubAdd:
                if (in_side)
                    inside.Add(e, 8);
                else
                    keep[e] = true;
                break;
            case e_AddSubSub:
                if (in_side)
                    keep[e] = true;
                else
                    outside.Add(e, 8);
                break;
            case e_AddSubInt:
                if (in_side) {
                    keep[e] = true;
                    inside.Add(e, 8);
                }
                break;
            default:
                break;
            }
        }
        // A new piece along an existing outline belongs to the result where it continues what
        // the mode dropped of the new shape inside the existing regions (a union), or what it
        // kept there (an intersection), or what it dropped outside them (a difference);
        // elsewhere the existing piece beside it already stands for the outline.
        DynamicArray<int> const& joins = m_mode == e_AddSubSub ? outside : inside;
        for (int k = 0; k < boundary.Length(); ++k)
            if (IsPieceConnected(inter, boundary[k], joins)) keep[boundary[k]] = true;
    }

    int kept = 0;
    for (int e = 0; e < n; ++e) kept += keep[e] ? 1 : 0;
    // Without both kinds no region can be formed: the pieces come back as they are. A mode
    // that keeps nothing of a classified model (a difference that removes all, disjoint
    // shapes intersected) rightly leaves nothing; only a cell without a mode falls back.
    bool const fallback = !m_classified || (kept == 0 && m_mode != e_AddSubAdd &&
                                            m_mode != e_AddSubSub && m_mode != e_AddSubInt);
    for (int e = 0; e < n; ++e) {
        Element<T> const* el = inter.m_elems[e];
        if (!el || !(fallback || keep[e])) continue;
        if (Element<T>* copy = el->CloneDirtyPnt(this->m_points)) this->AddOutElem(copy, n);
    }
    this->RemapPntUv(f_RemapUvMaps, &inter);
    for (int j = 0; j < this->m_elems.Length(); ++j) {
        if (Element<T>* e = this->m_elems[j]) {
            e->m_elem_i = j;
            e->RefreshBox();
        }
    }
}

template <class T>
bool AddNurbs<T>::IsPieceConnected(Nurbs<T> const& model, int piece,
                                   DynamicArray<int> const& list) const {
    if (piece < 0 || piece >= model.m_elems.Length()) return false;
    BaseCurve<T> const* c = AsCurve(model.m_elems[piece]);
    if (!c || c->m_closed || c->SegCount() <= 0 || !c->Seg()[0]) return false;
    PRef<T> const& first = c->Seg()[0]->PC(0);
    PRef<T> const& last = c->LastP();
    auto touches = [&](PRef<T> const& p) {
        for (int q = 0; q < list.Length(); ++q) {
            int const k = list[q];
            if (k < 0 || k >= model.m_elems.Length()) continue;
            BaseCurve<T> const* o = AsCurve(model.m_elems[k]);
            if (!o || o->SegCount() <= 0 || !o->Seg()[0]) continue;
            if (p.IsSamePnt(o->Seg()[0]->PC(0)) || p.IsSamePnt(o->LastP())) return true;
        }
        return false;
    };
    return touches(first) || touches(last);
}

void RegisterTBoolNurbsCells() {
    RegisterCellClass<TBoolNurbs<double>>();
    RegisterCellClass<TBoolNurbs<float>>();
    RegisterCellClass<IntNurbs<double>>();
    RegisterCellClass<IntNurbs<float>>();
    RegisterCellClass<AddNurbs<double>>();
    RegisterCellClass<AddNurbs<float>>();
}

template class TBoolNurbs<double>;
template class TBoolNurbs<float>;
template class IntNurbs<double>;
template class IntNurbs<float>;
template class AddNurbs<double>;
template class AddNurbs<float>;
