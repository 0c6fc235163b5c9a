/*
 * Turns a selection of element edges into the tables that edge-based edit operations work from.
 * The selection reaches m_sel through a constructor, a message or AllocSEtp; AllocEtpTopo then
 * gives the concerned elements a table whose entries point back into m_sel by index.
 * AllocEtpShaEdg adds the shared-edge indexes and so has to run after the tables exist;
 * CalcSrcSurfEdg_ShaEtpISEtpSide and CalcUniqueShaSEtp read what it wrote. EtpPos and EtpAtPos
 * convert between an edge's loop and number and its table position, and the last two members turn
 * edges left over by the selection back into curves.
 */
#include "ntools/edit/EtpNurbs.h"

#include "ntools/edit/AllSEtp.h"

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/EtpParamSel.h"

static_assert(EtpNurbs<double>::c_skey == 0xe1809068f90edce3ull);
static_assert(EtpNurbs<float>::c_skey == 0x646153bfaadab1c5ull);

namespace {

// What an entry holds until AllocEtpTopo marks it. Edges of a neighbour that has a table just
// because it touches a selected edge keep these values.
constexpr ShaEtpI c_fresh_etp{-1, c_etp_untouched, -1, -1};

// Curves are the kinds at or below the curve flag.
bool IsCurveFlag(f_Elem f) {
    return f <= f_ElemCurve;
}

} // namespace

template <class T>
EtpNurbs<T>::EtpNurbs(Nurbs<T> const& in, bool replace) : EditNurbs<T>(in) {
    AllocSEtp();
    // The all-ones mask matches an element of whatever kind, so each one that gets a table is also
    // recorded as replaced; f_ElemNone builds the same tables without recording.
    if (m_sel.Length() > 0) AllocEtpTopo(replace ? static_cast<f_Elem>(~0u) : f_ElemNone);
}

template <class T>
EtpNurbs<T>::EtpNurbs(Nurbs<T> const& in, f_Elem mask, bool replace) : EditNurbs<T>(in) {
    // Has to be set before AllocSEtp, which reads it to choose the edges.
    m_mask = mask;
    AllocSEtp();
    if (m_sel.Length() > 0) AllocEtpTopo(replace ? static_cast<f_Elem>(~0u) : f_ElemNone);
}

template <class T>
EtpNurbs<T>::EtpNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, bool replace)
    : EditNurbs<T>(in) {
    // Taken as given: entries that name no edge stay in m_sel and are passed over later, so
    // selection indexes keep matching the caller's order.
    m_sel = sel;
    if (m_sel.Length() > 0) AllocEtpTopo(replace ? static_cast<f_Elem>(~0u) : f_ElemNone);
}

template <class T>
EtpNurbs<T>::EtpNurbs(Nurbs<T> const& in, DArElemICell const& elems, bool replace)
    : EditNurbs<T>(in) {
    ImportSelElemI(elems);
    if (m_sel.Length() > 0) AllocEtpTopo(replace ? static_cast<f_Elem>(~0u) : f_ElemNone);
}

template <class T>
EtpNurbs<T>::~EtpNurbs() = default;

template <class T>
SSlave<Cell> EtpNurbs<T>::Processing(Cell const& message) {
    // The messages handled here change the selection and its values but build no table. A cell
    // whose key matches but whose type doesn't leaves everything as it was.
    unsigned long long const key = message.CellSKey();
    if (key == DArSEtpCell::c_skey || key == EtpsCell::c_skey) {
        // Both hold the same array form; the casts guard a cell that only claims the key.
        if (auto const* c = dynamic_cast<DArSEtpCell const*>(&message))
            m_sel = c->Val();
        else if (auto const* e = dynamic_cast<EtpsCell const*>(&message))
            m_sel = e->Val();
    } else if (key == EtpParamSel<T>::c_skey) {
        // The keys of the double and float forms differ, so a parameter selection of the other
        // real type isn't taken here but passed to the base.
        if (auto const* p = dynamic_cast<EtpParamSel<T> const*>(&message)) ImportSelEtpParam(*p);
    } else if (key == DArElemICell::c_skey) {
        // The element list is expanded against the input at once, so the input model must have
        // been fed before it; without one the selection ends up empty.
        if (auto const* l = dynamic_cast<DArElemICell const*>(&message)) ImportSelElemI(*l);
    } else {
        return EditNurbs<T>::Processing(message);
    }
    return SSlave<Cell>();
}

template <class T>
void EtpNurbs<T>::Alloc() {
    AllocSEtp();
    if (m_sel.Length() > 0) AllocEtpTopo(f_ElemNone);
}

template <class T>
void EtpNurbs<T>::ImportSelElemI(DArElemICell const& elems) {
    m_sel.Reset();
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    DynamicArray<int> valid;
    for (int j = 0; j < elems.Val().Length(); ++j) {
        int const k = elems.Val()[j];
        // Indexes out of range or naming an empty slot are dropped, while order and repeats are
        // kept: with 5 elements, 2, 9, 2 becomes 2, 2.
        if (k >= 0 && k < in->m_elems.Length() && in->m_elems[k])
            valid.Add(k, elems.Val().Length());
    }
    in->CalcSEtp(m_sel, valid);
}

template <class T>
bool EtpNurbs<T>::ImportSelEtpParam(EtpParamSel<T> const& sel) {
    m_sel.Reset();
    m_params.m_values.Reset();
    m_params.m_intervals.Reset();
    // Has to come before the loops below, which use each record's edge as an index without a
    // further check.
    if (!sel.IsValid()) return false;
    m_sel = sel.m_edges;
    m_params.m_values = sel.m_values;
    int const n = m_sel.Length();
    m_params.m_intervals.ReAlloc(n);
    // A start of -1 with count 0 stands for an edge that no record mentions. With 3 edges and one
    // record for edge 2 covering values 0 to 3, the intervals become (-1, 0), (-1, 0), (0, 4).
    for (int j = 0; j < n; ++j) m_params.m_intervals[j] = Interval{-1, 0};
    for (int j = 0; j < sel.m_intrs.Length(); ++j) {
        IntrEtpI const& r = sel.m_intrs[j];
        // There is one interval per edge, so if several records name the same edge the last one
        // wins.
        m_params.m_intervals[r.m_edge] = Interval{r.m_start, r.m_count};
    }
    return true;
}

template <class T>
EtpParamSel<T>* EtpNurbs<T>::ExportEtpParamSel() const {
    auto* out = new EtpParamSel<T>();
    out->AllocEtp(m_sel, m_params);
    return out;
}

template <class T>
void EtpNurbs<T>::AllocSEtp() {
    m_sel.Reset();
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // Here f_ElemNone means no filter, the reverse of its meaning as the mask of AllocEtpTopo,
    // where it matches nothing.
    if (m_mask == f_ElemNone)
        EtpNurbs_CalcAllSEtpFnc(m_sel, *in);
    else
        EtpNurbs_CalcAllSEtpFnc(m_sel, *in, m_mask);
}

template <class T>
int EtpNurbs<T>::EtpPos(EdgTopo const& e) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in || e.m_elem < 0 || e.m_elem >= in->m_elems.Length()) return -1;
    Element<T> const* elem = in->m_elems[e.m_elem];
    if (!elem || e.m_ih < 0 || e.m_ih >= elem->IhCount() || e.m_edg < 0 ||
        e.m_edg >= elem->EdgCount(e.m_ih))
        return -1;
    // With loops of 4 and 3 edges, edge 2 of loop 1 lands at 2 + 4 = 6. EtpAtPos undoes this, so
    // both must walk the loops in the same order.
    int p = e.m_edg;
    for (int h = 0; h < e.m_ih; ++h) p += elem->EdgCount(h);
    return p;
}

template <class T>
void EtpNurbs<T>::AllocElemEdgEtpI(int i, f_Elem const& mask) {
    Nurbs<T> const* in = this->InNurbs();
    // Leaving early when a table exists keeps entries already marked as selected from being wiped
    // when a neighbour's walk reaches the element again, and records the element as replaced at
    // most once.
    if (!in || i < 0 || i >= m_etps.Length() || m_etps[i] || !in->m_elems[i]) return;
    Element<T> const& elem = *in->m_elems[i];
    if ((elem.Flag() & mask) != 0) this->m_edit_elems.Add(i, in->m_elems.Length());
    int const n = elem.CalcElemEdgCount();
    auto* table = new DynamicArray<ShaEtpI>(n);
    for (int k = 0; k < n; ++k) (*table)[k] = c_fresh_etp;
    m_etps[i] = table;
}

template <class T>
void EtpNurbs<T>::AllocEtpTopo(f_Elem mask) {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    Points<T> const& store = in->m_points;
    int const uses = store.m_topo.Length();
    m_pnt_flags.ReAllocMem(m_pnt_flags.Length() + uses);
    for (int k = 0; k < uses; ++k) m_pnt_flags.Add(false, uses);
    m_etps.ReAllocNull(in->m_elems.Length());
    for (int a = 0; a < m_sel.Length(); ++a) {
        SurfEtp const& s = m_sel[a];
        int const p = EtpPos(s);
        // The skipped entry still uses up its index, so m_aux0 can be used directly as an index
        // into m_sel.
        if (p < 0) continue;
        int const i = s.m_elem;
        // Does nothing if an earlier edge or neighbour already brought the table. The entry is
        // then written whole, so an edge selected twice refers to the later selection entry.
        AllocElemEdgEtpI(i, mask);
        (*m_etps[i])[p] = ShaEtpI{a, c_etp_selected, -1, -1};
        Element<T> const& elem = *in->m_elems[i];
        // A selected curve edge gets its own table, but neither point flags nor tables for
        // elements that share its points.
        if (IsCurveFlag(elem.Flag())) continue;
        // Every element touching a selected surface edge in a point gets a table too.
        int const n = elem.EdgPntTpCount(s);
        // Walks the control points along the edge, from its first one on; the count n and the
        // iterator's own end both stop the walk.
        PntTopo t;
        elem.CalcPT(t, i, s.m_ih, s.m_edg, 0);
        for (int k = 0; k < n; ++k) {
            int const d = elem.Pnt(t);
            if (d >= 0 && d < store.Length()) {
                // The flag belongs to this element's use of the point, not to the point itself, so
                // the uses by neighbours stay unflagged unless their own edges are selected.
                int const use = store.FindPntPtI(d, t);
                if (use >= 0 && use < m_pnt_flags.Length()) m_pnt_flags[use] = true;
                Interval const& r = store.m_pnts[d].m_topo;
                // Comparing the count with uses - start avoids an overflow that start + count
                // could cause. Meeting the edge in a single corner point is enough for a table,
                // and the mask applies there too, so a neighbour can be recorded as replaced
                // without having a selected edge.
                if (IsIntrUsed(r) && r.start >= 0 && r.count <= uses - r.start)
                    for (int u = r.start; u < r.start + r.count; ++u)
                        AllocElemEdgEtpI(store.m_topo[u].m_elem, mask);
            }
            if (!elem.IterTpEdgPnt(t)) break;
        }
    }
}

template <class T>
void EtpNurbs<T>::AllocEtpShaEdg() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // Marks selection entries that already have an index. If entries 0 and 2 of three coincide,
    // entry 0 gets index 0 and passes it to entry 2, entry 1 gets index 1, and entry 2 is skipped.
    DynamicArray<bool> done(m_sel.Length());
    for (int j = 0; j < done.Length(); ++j) done[j] = false;
    DynamicArray<SurfEtp> found;
    for (int j = 0; j < m_sel.Length(); ++j) {
        if (done[j]) continue;
        int const p = EtpPos(m_sel[j]);
        if (p < 0 || !m_etps[m_sel[j].m_elem]) continue;
        Element<T> const& elem = *in->m_elems[m_sel[j].m_elem];
        // Curves and elements without an orientation keep -1, since the side of an edge can't be
        // told without a direction.
        if (!elem.IsOrient() || IsCurveFlag(elem.Flag())) continue;
        SurfEtp e = m_sel[j];
        e.m_orient = elem.Orient();
        // The index is handed out before the search, so a selected surface edge with no partner
        // still has one of its own.
        int const n = m_sha_count++;
        ShaEtpI& own = (*m_etps[e.m_elem])[p];
        own.m_sha = n;
        own.m_rev = 0;
        done[j] = true;
        auto const* surf = dynamic_cast<Surface<T> const*>(&elem);
        found.Reset();
        if (!surf || !surf->CalcShaSEtp(found, in->m_elems, e)) continue;
        for (int k = 0; k < found.Length(); ++k) {
            SurfEtp const& f = found[k];
            int const q = EtpPos(f);
            if (q < 0 || !m_etps[f.m_elem]) continue;
            ShaEtpI& other = (*m_etps[f.m_elem])[q];
            // Coinciding edges that aren't selected are left without an index; just selected ones
            // share it.
            if (other.m_aux0 < 0 || other.m_aux0 >= m_sel.Length()) continue;
            other.m_sha = n;
            // Compares the neighbour's own orientation with the direction the search reported:
            // equal gives 0, different gives 1.
            other.m_rev = in->m_elems[f.m_elem]->Orient() == f.m_orient ? 0 : 1;
            done[other.m_aux0] = true;
        }
    }
}

template <class T>
ShaEtpI const* EtpNurbs<T>::EdgEtpI(EdgTopo const& e) const {
    if (e.m_elem < 0 || e.m_elem >= m_etps.Length() || !m_etps[e.m_elem]) return nullptr;
    int const p = EtpPos(e);
    if (p < 0 || p >= m_etps[e.m_elem]->Length()) return nullptr;
    // Points straight into the element's table, so it must not be kept once the tables are
    // rebuilt.
    return &(*m_etps[e.m_elem])[p];
}

template <class T>
bool EtpNurbs<T>::IsEtpSelected(EdgTopo const& e) const {
    ShaEtpI const* entry = EdgEtpI(e);
    // Tests the selection index, not the state: an edge marked as removed still counts as selected
    // while its index stands.
    return entry && entry->m_aux0 >= 0;
}

template <class T>
bool EtpNurbs<T>::IsElemEtpDeleted(int i) const {
    if (i < 0 || i >= m_etps.Length() || !m_etps[i]) return false;
    DynamicArray<ShaEtpI> const& table = *m_etps[i];
    for (int k = 0; k < table.Length(); ++k)
        if (table[k].m_aux1 == c_etp_removed) return true;
    return false;
}

template <class T>
bool EtpNurbs<T>::CalcSrcSurfEdg_ShaEtpISEtpSide(SurfEtp& out, int& side,
                                                 ShaEtpI const& entry) const {
    if (entry.m_sha < 0) return false;
    // The owner is the selection entry the index was handed out for (side 0).
    for (int j = 0; j < m_sel.Length(); ++j) {
        ShaEtpI const* own = EdgEtpI(m_sel[j]);
        // The last test makes sure that, of two selection entries naming the same edge, the one
        // its table entry refers to is returned.
        if (!own || own->m_sha != entry.m_sha || own->m_rev != 0 || own->m_aux0 != j) continue;
        int const flag = m_sel[j].m_orient.m_value;
        // An undirected selection edge (-1, as ImportSelElemI stores it) has no sides, so the
        // answer is false although the owner was found.
        if ((flag != 0 && flag != 1) || (entry.m_rev != 0 && entry.m_rev != 1)) return false;
        out = m_sel[j];
        // With owner direction 0, an entry with m_rev 0 lies on side 1 and one with m_rev 1 on
        // side 0; with owner direction 1 the two swap.
        side = entry.m_rev == flag ? 1 : 0;
        return true;
    }
    return false;
}

template <class T>
bool EtpNurbs<T>::CalcUniqueShaSEtp(DynamicArray<SurfEtp>& out) const {
    if (m_sha_count == 0) return false;
    DynamicArray<bool> seen(m_sha_count);
    for (int k = 0; k < m_sha_count; ++k) seen[k] = false;
    out.ReAllocMem(out.Length() + m_sel.Length());
    for (int j = 0; j < m_sel.Length(); ++j) {
        ShaEtpI const* entry = EdgEtpI(m_sel[j]);
        // Edges without an index can't be matched with others, so each of them is kept. Indexes 0,
        // -1, 0, 1 lead to entries 0, 1 and 3.
        int const n = entry ? entry->m_sha : -1;
        if (n >= 0 && n < m_sha_count) {
            if (seen[n]) continue;
            seen[n] = true;
        }
        out.Add(m_sel[j], m_sel.Length());
    }
    return out.Length() > 0;
}

template <class T>
void EtpNurbs<T>::AddElemOutEtp(int out, int in, int step) {
    if (in < 0 || in >= m_etps.Length() || !m_etps[in]) return;
    DynamicArray<ShaEtpI> const& table = *m_etps[in];
    for (int k = 0; k < table.Length(); ++k) {
        int const a = table[k].m_aux0;
        // Edges whose state has moved on to removed are not reported.
        if (table[k].m_aux1 != c_etp_selected || a < 0 || a >= m_sel.Length()) continue;
        SurfEtp e;
        // Loop and edge number are carried over from the input edge, so the output element must
        // number its loops and edges as the input element does.
        e.m_elem = out;
        e.m_ih = m_sel[a].m_ih;
        e.m_edg = m_sel[a].m_edg;
        m_out_edges.Add(e, step > 0 ? step : table.Length());
    }
}

template <class T>
bool EtpNurbs<T>::EtpAtPos(EdgTopo& out, int i, int pos) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in || i < 0 || i >= in->m_elems.Length() || !in->m_elems[i] || pos < 0) return false;
    Element<T> const& elem = *in->m_elems[i];
    for (int h = 0; h < elem.IhCount(); ++h) {
        int const n = elem.EdgCount(h);
        if (pos < n) {
            out = EdgTopo{i, h, pos};
            return true;
        }
        // Position 6 with loops of 4 and 3 edges leaves 2 after the first loop, hence edge 2 of
        // loop 1. Position 7 is used up by neither loop and gives false.
        pos -= n;
    }
    return false;
}

template <class T>
void EtpNurbs<T>::CalcCursFromUnSelEtp(Container<Element<T>>& out, Points<T> const& store) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    int const step = m_sel.Length() > 0 ? m_sel.Length() : 1;
    Container<BaseSegment<T>> run;
    auto flush = [&] {
        // Two selected edges in a row, or one at the start, leave the run empty; no curve is made
        // then.
        if (run.Length() == 0) return;
        Element<T>* cur = new NurbsCurve<T>(store, run, false);
        out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, cur, step);
        run.Reset();
    };
    for (int i = 0; i < m_etps.Length() && i < in->m_elems.Length(); ++i) {
        if (!m_etps[i] || !in->m_elems[i] || !IsCurveFlag(in->m_elems[i]->Flag())) continue;
        DynamicArray<ShaEtpI> const& table = *m_etps[i];
        for (int k = 0; k < table.Length(); ++k) {
            EdgTopo e;
            // A selected edge ends the current run: a curve of 5 edges with edge 2 selected gives
            // one curve of edges 0 and 1 and another of edges 3 and 4.
            if (table[k].m_aux0 >= 0 || !EtpAtPos(e, i, k)) {
                flush();
                continue;
            }
            if (BaseSegment<T>* seg = in->m_elems[i]->CalcEtpSeg(e)) {
                seg->DirtyPnt();
                run.m_items = MoveItemToCont(run.m_items, run.m_count, run.m_capacity, seg, step);
            }
        }
        // Closes the last run before the next element, so a curve never joins edges of two
        // elements.
        flush();
    }
}

template <class T>
void EtpNurbs<T>::AddRemUnSelEtpCurs() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // Remembers where the new curves start; the remap below must leave output elements made
    // earlier alone.
    int const first = this->m_elems.Length();
    for (int j = 0; j < this->m_edit_elems.Length(); ++j) {
        int const i = this->m_edit_elems[j];
        if (i < 0 || i >= m_etps.Length() || !m_etps[i] || !in->m_elems[i]) continue;
        DynamicArray<ShaEtpI> const& table = *m_etps[i];
        for (int k = 0; k < table.Length(); ++k) {
            EdgTopo e;
            // Goes by the state, so edges that are selected or removed are both left out. Unlike
            // CalcCursFromUnSelEtp, each remaining edge becomes a curve of its own.
            if (table[k].m_aux1 != c_etp_untouched || !EtpAtPos(e, i, k)) continue;
            BaseSegment<T>* seg = in->m_elems[i]->CalcEtpSeg(e);
            if (!seg) continue;
            seg->DirtyPnt();
            auto* cur = new NurbsCurve<T>(this->m_points, seg, false);
            cur->m_host_pol = in->m_elems[i]->m_host_pol;
            Container<Element<T>>& c = this->m_elems;
            c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity,
                                       static_cast<Element<T>*>(cur), table.Length());
        }
    }
    if (this->m_elems.Length() == first) return;
    // Until this point the new curves hold point indexes of the input. The remap brings those
    // points into the output's store and renumbers the curves, without which they would refer to
    // unrelated points.
    Remap<T> remap(this->m_points, &in->m_points, e_RemapFast, nullptr);
    remap.AllocRemapFast(this->m_elems, first, &in->m_elems,
                         static_cast<unsigned int>(in->m_uv_names.Length()), f_RemapNone);
}

void RegisterEtpNurbsCells() {
    RegisterCellClass<EtpNurbs<double>>();
    RegisterCellClass<EtpNurbs<float>>();
}

template class EtpNurbs<double>;
template class EtpNurbs<float>;
