/*
 * Replaces curves and surfaces by frozen ones made of straight segments, polygons and small quads
 * or triangles. Each surface first becomes a record holding its frozen points. CreateFEdge pairs
 * the edges that two records share, Merge gives paired points common numbers, and only then does
 * CalcFreezeSurfOut write elements. The record list runs parallel to the element list of the model
 * being frozen, so an element index is also a record index. The adaptive mode takes the same path
 * on a refined copy of the input.
 */
#include "ntools/edit/FreezeNurbs.h"

#include <algorithm>
#include <memory>

#include "base/BuildBudget.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/ShaEdg.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "mesh/smesh/FEdge.h"
#include "ntools/edit/RefineNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/FreezeOpt.h"
#include "options/RefineOpt.h"

// ---- Freeze records ---------------------------------------------------------------------------

template <class T>
FrezeESur<T>::FrezeESur(Container<ShaEdg<T>>& edges, Element<T> const& src, int div)
    : SrcShaElem<T>(edges, &src, src.CalcElemEdgCount()), m_div(div) {}

template <class T>
FrezeESur<T>::~FrezeESur() = default;

// Creates one FEdge for each edge along which two different surfaces meet. surfaces[j] has to be
// the record of element j of model, because the neighbour found in the model is looked up by its
// element index. Edges that already have a shared edge are skipped on both sides, which keeps a
// pair from being made again from the other surface.
template <class T>
void FrezeESur<T>::CreateFEdge(Container<ShaEdg<T>>& edges, Container<FrezeESur<T>>& surfaces,
                               Nurbs<T> const& model) {
    for (int j = 0; j < surfaces.Length(); ++j) {
        FrezeESur<T>* rec = surfaces[j];
        if (!rec || !rec->m_src || !rec->m_src->IsOrient()) continue;
        Element<T> const& src = *rec->m_src;
        for (int k = 0; k < rec->m_edgs.Length(); ++k) {
            if (rec->m_edgs[k].IsSha()) continue;
            EdgTopo const et = src.CalcElemEdgEtp(k);
            SurfEtp e;
            static_cast<EdgTopo&>(e) = et;
            e.m_elem = j;
            e.m_orient = src.Orient();
            // A straight edge has no inner frozen points: its ends are shared already.
            if (src.IsEdgNone(e) || src.EdgPntCount(e) < 3) continue;
            SurfEtp other;
            if (!model.CalcEdgIncidSEtp(other, e)) continue;
            if (other.m_elem < 0 || other.m_elem >= surfaces.Length() || other.m_elem == j)
                continue;
            // The neighbour can be an element without a record, in which case there are no frozen
            // points to pair with.
            FrezeESur<T>* orec = surfaces[other.m_elem];
            if (!orec) continue;
            int const ok = orec->CalcRunEdgI(other);
            if (ok < 0 || ok >= orec->m_edgs.Length() || orec->m_edgs[ok].IsSha()) continue;
            auto* f = new FEdge<T>();
            int const i = edges.Length();
            // The surface with orientation 1 goes on the left and takes the first place; otherwise
            // the two sides swap.
            if (src.Orient() == e_CwAcw(1))
                f->AllocSrcShaSur(e, other, *rec, *orec, i);
            else
                f->AllocSrcShaSur(other, e, *orec, *rec, i);
            edges.ReAllocNull(i + 1);
            edges[i] = f;
        }
    }
}

// Works in two passes whose order matters. Points on shared edges are welded first, then each
// surface numbers the points that are still without one. The other way round, both sides of a seam
// would already have numbers of their own.
template <class T>
void FrezeESur<T>::Merge(NewPntCnt& cnt, Container<FrezeESur<T>>& surfaces,
                         Container<ShaEdg<T>> const& edges) {
    (void)surfaces;
    for (int s = 0; s < edges.Length(); ++s) {
        ShaEdg<T> const* e = edges[s];
        if (!e || !e->m_left_src || !e->m_right_src) continue;
        // The casts hold because CreateFEdge puts only freeze records on either side.
        auto* l = static_cast<FrezeESur<T>*>(e->m_left_src);
        auto* r = static_cast<FrezeESur<T>*>(e->m_right_src);
        int const n = l->ElemEdgFPntCount(e->m_left_i);
        // Sides with different point counts cannot be matched one to one, so such an edge is left
        // unwelded.
        if (n < 2 || n != r->ElemEdgFPntCount(e->m_right_i)) continue;
        // The two sides freeze the same curve with the same divisions; which end meets which
        // is read from the positions, whatever the loops' starting points.
        PntPos<T>* l0 = l->ElemEdgFPntM(e->m_left_i, 0);
        PntPos<T>* r0 = r->ElemEdgFPntM(e->m_right_i, 0);
        PntPos<T>* rn = r->ElemEdgFPntM(e->m_right_i, n - 1);
        if (!l0 || !r0 || !rn) continue;
        // With n = 5, if the left side starts where the right side ends, point 0 is welded to 4, 1
        // to 3 and so on. When both distances are equal, as on an edge that closes on itself, the
        // sides are taken to run the same way.
        bool const rev =
            (l0->CalcCp() - rn->CalcCp()).Length() < (l0->CalcCp() - r0->CalcCp()).Length();
        for (int i = 0; i < n; ++i) {
            PntPos<T>* a = l->ElemEdgFPntM(e->m_left_i, i);
            PntPos<T>* b = r->ElemEdgFPntM(e->m_right_i, rev ? n - 1 - i : i);
            if (a && b) PRef<T>::WeldNew(cnt, *a, *b);
        }
    }
    for (int j = 0; j < surfaces.Length(); ++j)
        if (surfaces[j]) surfaces[j]->Merge(cnt);
}

// The frozen outline is computed at once. m_pnts holds the points of all loops, m_loops the range
// of each loop and m_edgs the range of each edge, all indexing the same point list.
template <class T>
FrezeFlatESur<T>::FrezeFlatESur(FlatSurface<T> const& src, Container<ShaEdg<T>>& edges, int div)
    : FrezeESur<T>(edges, src, div) {
    src.CalcFreezeLoop(m_loops, m_edgs, m_pnts, div);
}

template <class T>
FrezeFlatESur<T>::~FrezeFlatESur() = default;

// Writes the whole flat surface as one polygon island, holes included. The points are copied out
// of the record, so they need their final numbers before this is called. Without points or loops
// nothing is added.
template <class T>
void FrezeFlatESur<T>::CalcFreezeSurfOut(Container<Element<T>>& out, Points<T> const& store,
                                         int growth) const {
    if (m_pnts.Length() == 0 || m_loops.Length() == 0) return;
    auto const& src = static_cast<FlatSurface<T> const&>(*this->m_src);
    auto* isl = new PolygonIsland<T>(store);
    isl->CopyElem(src, false);
    isl->m_sketch_col = -1;
    isl->m_positions = m_pnts;
    isl->m_ih_ranges = m_loops;
    if (src.IsOrient()) {
        // The normal is aligned only for an oriented source, so that the polygon faces the way the
        // surface did.
        isl->m_orientation = src.Orient();
        Vec3<T> n;
        if (src.CalcSurfNorm(n)) isl->AlignNorm(n);
    }
    // The box depends on the positions set above, so it is refreshed after them.
    isl->RefreshBox();
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                 static_cast<Element<T>*>(isl), growth > 0 ? growth : 4);
}

// The stored range leaves out the end point, which belongs to the next edge, hence the extra one:
// a range of 3 points is an edge with 4. An unknown edge gives 0, which Merge treats as nothing to
// weld.
template <class T>
int FrezeFlatESur<T>::ElemEdgFPntCount(int edge) const {
    if (edge < 0 || edge >= m_edgs.Length()) return 0;
    return m_edgs[edge].count + 1;
}

template <class T>
PntPos<T>* FrezeFlatESur<T>::ElemEdgFPntM(int edge, int i) {
    if (edge < 0 || edge >= m_edgs.Length()) return nullptr;
    Interval const es = m_edgs[edge];
    // The loop holding the edge; its last edge ends at the loop's first point.
    for (int l = 0; l < m_loops.Length(); ++l) {
        Interval const ls = m_loops[l];
        if (es.start < ls.start || es.start >= ls.start + ls.count || ls.count <= 0) continue;
        // The index wraps inside the loop and not in the whole list. In a loop {0, 12}, the edge
        // {9, 3} reaches points 9, 10 and 11, and i = 3 gives 0 + (9 + 3) % 12 = 0.
        int const k = ls.start + (es.start - ls.start + i) % ls.count;
        return k >= 0 && k < m_pnts.Length() ? &m_pnts[k] : nullptr;
    }
    return nullptr;
}

template <class T>
FrezeGridESur<T>::FrezeGridESur(GridSurface<T> const& src, Container<ShaEdg<T>>& edges, int div)
    : FrezeESur<T>(edges, src, div) {
    src.CalcFreezeGrid(m_grid, div);
}

template <class T>
FrezeGridESur<T>::~FrezeGridESur() = default;

// Numbers only the grid points that have no point yet. Points that refer to a stored point or were
// welded to a neighbour keep their number.
template <class T>
void FrezeGridESur<T>::Merge(NewPntCnt& cnt) {
    for (int u = 0; u < m_grid.CountU(); ++u)
        for (int v = 0; v < m_grid.CountV(); ++v) {
            PntPos<T>& p = m_grid[u][v];
            if (p.m_pnt >= 0) continue;
            p.m_pnt = cnt.Next();
            p.m_refresh = 3;
        }
}

// An upper bound for the number of elements written. A grid closed both ways has one cell per
// point, and an open one has fewer.
template <class T>
int FrezeGridESur<T>::CalcFreezeOutMaxCnt() const {
    return m_grid.CountU() * m_grid.CountV();
}

// Writes one element per grid cell. A closed direction gets an extra row or column that joins the
// last line of points to the first. A 9 by 5 grid closed in u gives 9 * 4 = 36 cells, an open one
// 8 * 4 = 32.
template <class T>
void FrezeGridESur<T>::CalcFreezeSurfOut(Container<Element<T>>& out, Points<T> const& store,
                                         int growth) const {
    auto const& src = static_cast<GridSurface<T> const&>(*this->m_src);
    int const r = m_grid.CountU();
    int const c = m_grid.CountV();
    int const cu = src.m_closed_u ? 1 : 0;
    int const cv = src.m_closed_v ? 1 : 0;
    // An open direction needs two lines of points to form a cell, while a closed one can do with a
    // single line.
    if (r < 2 - cu || c < 2 - cv || r < 1 || c < 1) return;
    for (int i = 0; i <= r + cu - 2; ++i)
        for (int j = 1; j <= c + cv - 1; ++j) {
            // The modulo only takes effect in the closing row or column, where it leads back to
            // index 0.
            int const i1 = (i + 1) % r;
            int const j0 = (j - 1) % c;
            int const j1 = j % c;
            Element<T>* e =
                Element<T>::CreateQuadTri(store, src.m_host_pol, m_grid[i][j0], m_grid[i][j1],
                                          m_grid[i1][j1], m_grid[i1][j0]);
            // A cell for which no element can be made is left out, and the rest of the grid is
            // still written.
            if (!e) continue;
            e->m_elem_i = src.m_elem_i;
            e->RefreshBox();
            out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, e,
                                         growth > 0 ? growth : 4);
        }
}

// Even edges run along u and odd ones along v. The index is first brought into 0 to 3, also from
// below zero: -1 becomes 3.
template <class T>
int FrezeGridESur<T>::ElemEdgFPntCount(int edge) const {
    int const e = (edge % 4 + 4) % 4;
    return e % 2 == 0 ? m_grid.CountU() : m_grid.CountV();
}

// Translates a position along the edge into grid indices. The same point object is returned for a
// corner whichever of its two edges is asked, so a weld made along one edge also holds for the
// other.
template <class T>
PntPos<T>* FrezeGridESur<T>::ElemEdgFPntM(int edge, int i) {
    int const e = (edge % 4 + 4) % 4;
    int const n = ElemEdgFPntCount(e);
    if (i < 0 || i >= n) return nullptr;
    Vec2<int> const g = GridAcwEdgPntI(m_grid, static_cast<e_AcwEdg4>(e), i);
    if (g.x < 0 || g.x >= m_grid.CountU() || g.y < 0 || g.y >= m_grid.CountV()) return nullptr;
    return &m_grid[g.x][g.y];
}

// ---- The operation ----------------------------------------------------------------------------

template <class T>
FreezeNurbs<T>::~FreezeNurbs() = default;

// Stores the options only; the model is frozen again when Alloc is called.
template <class T>
SSlave<Cell> FreezeNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == FreezeOpt::c_skey) {
        if (auto const* o = dynamic_cast<FreezeOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EditNurbs<T>::Processing(message);
}

// Mode 0 freezes the input with a fixed number of divisions. Any other mode refines a copy by
// angle and ratio first and then freezes that copy with one division, so the refinement decides
// how dense the result is.
template <class T>
void FreezeNurbs<T>::Alloc() {
    Nurbs<T> const* in = this->InNurbs();
    FreezeOpt const* opt = m_opt.GetObj();
    if (!in || !opt) return;
    if (OptSetInt(*opt, FreezeOpt::e_Mode, 0) == 0) {
        int const div = std::clamp(OptSetInt(*opt, FreezeOpt::e_Div, 8), 1, c_max_div);
        AllocFixed(*in, div, true);
        return;
    }
    // The angle is in radians: the default is pi/12, or 15 degrees, and the limits are 1 and 180
    // degrees.
    double const angle = std::clamp(OptSetDbl(*opt, FreezeOpt::e_Angle, 0.2617993877991494),
                                    0.017453292519943295, 3.141592653589793);
    double const ratio = std::clamp(OptSetDbl(*opt, FreezeOpt::e_Ratio, 0.5), 0.0, 1.0);
    RefineOpt ropt(ec_RefMode(1), angle, ratio);
    RefineNurbs<T> refined(*in, ropt, this->m_tolerance);
    // AllocFixed asks the refined model which edges meet, so its point topology is built first.
    refined.AllocPntTopo();
    // Recording is off because AllocFixed would list element indices of the refined model, while
    // m_edit_elems has to name elements of the input.
    AllocFixed(refined, 1, false);
    // The refinement replaced exactly the elements that are now frozen.
    this->m_edit_elems = refined.m_edit_elems;
    // The records describe the refined model, which ends here.
    m_sha_edgs.ReAllocNull(0);
    m_surs.ReAllocNull(0);
}

// Estimates the size of a freeze without building anything. Only Bezier and NURBS surfaces are
// counted, since their grids grow with the divisions in both directions. div is clamped as in
// AllocFixed, so the estimate matches what would be built.
template <class T>
long double FreezeNurbs<T>::FreezeCount(Nurbs<T> const& model, int div) {
    div = std::clamp(div, 1, c_max_div);
    long double count = 0;
    for (int j = 0; j < model.m_elems.Length(); ++j) {
        Element<T> const* e = model.m_elems[j];
        if (e == nullptr) continue;
        e_Elem const t = e->Type();
        if (t == e_ElemBezierSurface || t == e_ElemNurbsSurface)
            count = BuildSum(count, static_cast<GridSurface<T> const&>(*e).CalcFreezeCount(div));
    }
    return count;
}

// Freezes every curve and surface of model into this one. record tells whether the frozen elements
// are also listed in m_edit_elems as replaced.
template <class T>
void FreezeNurbs<T>::AllocFixed(Nurbs<T> const& model, int div, bool record) {
    div = std::clamp(div, 1, c_max_div);
    // Curves and surfaces draw from the same counter, so their new points cannot share a number by
    // accident.
    NewPntCnt cnt;
    int const n = model.m_elems.Length();
    m_sha_edgs.ReAllocNull(0);
    m_surs.ReAllocNull(0);
    // Checked before anything is built. Over the budget, the call ends with no records, no output
    // and no element marked as replaced.
    if (BuildOverBudget(FreezeCount(model, div))) return;
    // One slot per element, left null for curves and for kinds that are not frozen. Later loops
    // have to test for null.
    m_surs.ReAllocNull(n);
    for (int j = 0; j < n; ++j) {
        Element<T> const* e = model.m_elems[j];
        if (!e) continue;
        e_Elem const t = e->Type();
        if (t == static_cast<e_Elem>(0) || t == e_ElemCurve) {
            auto const* c = dynamic_cast<BaseCurve<T> const*>(e);
            NurbsCurve<T>* f =
                c ? NurbsCurve<T>::CreateFreezeCur(this->m_points, &cnt, *c, div) : nullptr;
            if (f) {
                f->m_elem_i = e->m_elem_i;
                this->AddOutElem(f, n);
            }
            if (record) this->m_edit_elems.Add(j, n);
        } else if (t == e_ElemFlatSurface) {
            m_surs[j] =
                new FrezeFlatESur<T>(static_cast<FlatSurface<T> const&>(*e), m_sha_edgs, div);
        } else if (t == e_ElemBezierSurface || t == e_ElemNurbsSurface) {
            m_surs[j] =
                new FrezeGridESur<T>(static_cast<GridSurface<T> const&>(*e), m_sha_edgs, div);
        }
    }
    // Pairing needs all the records, and the output needs the final point numbers, so these two
    // calls stay between the loop that builds the records and the one that writes the elements.
    FrezeESur<T>::CreateFEdge(m_sha_edgs, m_surs, model);
    FrezeESur<T>::Merge(cnt, m_surs, m_sha_edgs);
    // Only a growth step for the element list, so that it need not be enlarged for every small
    // batch.
    int growth = 0;
    for (int j = 0; j < n; ++j)
        if (m_surs[j]) growth += m_surs[j]->CalcFreezeOutMaxCnt();
    for (int j = 0; j < n; ++j) {
        if (!m_surs[j]) continue;
        m_surs[j]->CalcFreezeSurfOut(this->m_elems, this->m_points, growth);
        if (record) this->m_edit_elems.Add(j, n);
    }
    // The frozen points name stored points of the model frozen: the input, or the refined
    // model of the adaptive freeze.
    this->RemapPntUv(f_RemapUvMaps, &model);
}

// Draws the iso lines of the input elements, not the frozen result, and only when the option asks
// for it.
template <class T>
void FreezeNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    FreezeOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    if (!opt || !in || OptSetInt(*opt, FreezeOpt::e_ShowIso, 0) == 0) return;
    for (int j = 0; j < in->m_elems.Length(); ++j)
        if (in->m_elems[j])
            in->m_elems[j]->DrawIso(vpt, static_cast<e_BrushSize>(3), static_cast<e_Col>(2), cs);
}

// No selection is stored, because the freeze works on the whole model. Options and both models are
// cloned, so the vault keeps its own copies.
template <class T>
VaultObj* FreezeNurbs<T>::Vault() const {
    FreezeOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, nullptr,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterFreezeNurbsCells() {
    RegisterCellClass<FreezeNurbs<double>>();
    RegisterCellClass<FreezeNurbs<float>>();
}

template class FrezeESur<double>;
template class FrezeESur<float>;
template class FrezeFlatESur<double>;
template class FrezeFlatESur<float>;
template class FrezeGridESur<double>;
template class FrezeGridESur<float>;
template class FreezeNurbs<double>;
template class FreezeNurbs<float>;
