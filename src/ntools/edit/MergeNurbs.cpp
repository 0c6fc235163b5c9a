/*
 * Merges points that lie within a threshold of each other and builds a new output model without
 * the curve segments and surfaces this makes redundant. Grouping comes first: points, then edges,
 * then surfaces, the last two comparing points through the point groups. The output pass then
 * reads those groups and the removal marks left in the edge tables, and copies each surviving
 * element or splits a curve where segments have gone. Copies still refer to the input's points
 * until the final steps of Alloc move the cached positions to the survivors and remap the
 * references.
 */
#include "ntools/edit/MergeNurbs.h"

#include <cstdio>

#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/Surface.h"

namespace {

// Relies on the order of the enum: each value up to f_ElemCurve counts as a curve, and Alloc sends
// everything above it down the surface path.
bool IsMergeCurveKind(f_Elem f) {
    return f <= f_ElemCurve;
}

// Whether a grid surface keeps fewer than two edges of length once its references stand on
// their groups' survivors, as the output's do after the merge: no stored model holds it. The
// overlap points of a closed direction are their originals' (the stored form keeps only those).
template <class T>
bool IsGridCollapsedByMerge(GridSurface<T> const& grid, MergePnts<T> const& merge) {
    // In a closed direction the last Deg rows repeat the first ones, so indices wrap at Count -
    // Deg. With CountU 7 and DegU 3, du is 4 and columns 4, 5 and 6 read columns 0, 1 and 2. Zero
    // means the direction is open and the index is used as it stands.
    int const du = grid.m_closed_u ? grid.CountU() - grid.DegU() : 0;
    int const dv = grid.m_closed_v ? grid.CountV() - grid.DegV() : 0;
    auto const merged = [&](int u, int v) {
        PRef<T> const& r = grid.GridPC(du > 0 ? u % du : u, dv > 0 ? v % dv : v);
        int const seed = r.m_pnt >= 0 ? merge.SurvivorPnt(r.m_pnt) : -1;
        return std::pair<int, int>(seed >= 0 ? seed : r.m_pnt, r.m_refresh);
    };
    int collapsed = 0;
    for (int e = 0; e < 4; ++e)
        if (IsPGridEdgSingularFnc(grid, static_cast<e_AcwEdg4>(e), merged)) ++collapsed;
    // A grid has four sides, so three or four collapsed ones leave at most one with length.
    return collapsed >= 3;
}

} // namespace

// Takes the edges to merge as a list. With keepAll every element of the input also gets an edge
// table, not just those the list touches, so that a stage fed by another one can carry the whole
// model through.
template <class T>
MergeNurbs<T>::MergeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, f_MergeFlag flags,
                          T thresh, bool keepAll)
    : EtpNurbs<T>(in, sel, true), m_flags(flags) {
    if (keepAll) {
        // The table list is indexed by input element, so it has to span the whole model before the
        // loop asks for a table at each index.
        if (this->m_etps.Length() < in.m_elems.Length())
            this->m_etps.ReAllocNull(in.m_elems.Length());
        for (int i = 0; i < in.m_elems.Length(); ++i)
            this->AllocElemEdgEtpI(i, static_cast<f_Elem>(~0u));
    }
    this->m_tolerance = thresh;
    Alloc(thresh);
}

template <class T>
MergeNurbs<T>::MergeNurbs(Nurbs<T> const& in, f_Elem mask, f_MergeFlag flags, T thresh)
    : EtpNurbs<T>(in, mask, true), m_flags(flags) {
    this->m_tolerance = thresh;
    Alloc(thresh);
}

template <class T>
MergeNurbs<T>::~MergeNurbs() = default;

// Runs the whole merge; without an input model it leaves the output empty. Each pass depends on
// its flag, and a skipped pass leaves its groups empty. Without f_MergePnt, for instance, points
// match only if they have the same index, so the edge and surface passes then find only duplicates
// that already share their points.
template <class T>
void MergeNurbs<T>::Alloc(T thresh) {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    // The point groups must exist before the other two passes, since both decide equality by them.
    // All three must be done before the copy loop, which reads the removal marks and the surface
    // groups.
    if (m_flags & f_MergePnt)
        m_mpnts.AllocMPnts(in->m_points, in->m_elems, this->m_edit_elems, this->m_etps, thresh);
    if (m_flags & f_MergeCurSeg) AllocMEdg(thresh);
    if (m_flags & f_MergeSur) AllocMSur(thresh);
    // The removal list is read by index: a failed copy takes its own entry off it.
    for (int j = 0; j < this->m_edit_elems.Length(); ++j) {
        int const i = this->m_edit_elems[j];
        if (i < 0 || i >= in->m_elems.Length() || !in->m_elems[i]) continue;
        if (IsMergeCurveKind(in->m_elems[i]->Flag()))
            AllocMergedCursOut(i);
        else
            AllocMergedSurfOut(i);
    }
    // This has to come before the remap: it looks survivors up by input point index, which is what
    // the copies still hold here.
    DirtyMPntsPref();
    Remap<T> remap(this->m_points, &in->m_points, e_RemapFast, &m_mpnts);
    remap.AllocRemapFast(this->m_elems, 0, &in->m_elems,
                         static_cast<unsigned int>(in->m_uv_names.Length()), f_RemapNone);
    this->RemapUvMap();
    for (int k = 0; k < this->m_elems.Length(); ++k)
        if (this->m_elems[k]) this->m_elems[k]->AllocIso(1);
    for (int k = 0; k < this->m_elems.Length(); ++k)
        if (this->m_elems[k]) this->m_elems[k]->AllocEdg();
}

// Two points match if they are the same point or belong to the same group. A point without a group
// has a negative group number, hence the g >= 0 test: without it any two ungrouped points would
// match.
template <class T>
bool MergeNurbs<T>::IsPntMatch(int a, int b) const {
    if (a == b) return true;
    int const g = m_mpnts.PntGrp(a);
    return g >= 0 && g == m_mpnts.PntGrp(b);
}

// Compares two edges point by point, first in the same direction and then reversed. The result is
// e_MergeEdgSame if all indices are identical, e_MergeEdgMerged if at least one pair matches only
// through its group, and e_MergeEdgNone if some pair does not match in either direction.
template <class T>
e_MergeEdgRes MergeNurbs<T>::Is2EdgMerged(DynamicArray<int> const& a, DynamicArray<int> const& b,
                                          bool closed) const {
    int const n = a.Length();
    if (n == 0) return e_MergeEdgSame;
    if (b.Length() != n) return e_MergeEdgNone;
    int fwd = 0;
    int bwd = 0;
    // A closed edge may start at any of its points, so b is rotated to begin at the match of a[0].
    // For a = 1,2,3,4 and b = 3,4,1,2 the match is j = 2, so fwd = 2 and the forward test reads
    // b[2], b[3], b[0], b[1]. For b = 3,2,1,4 it is again j = 2, bwd = 1, and the reverse test
    // reads b[2], b[1], b[0], b[3].
    if (closed) {
        for (int j = 0; j < n; ++j) {
            if (IsPntMatch(a[0], b[j])) {
                fwd = j;
                bwd = n - 1 - j;
                break;
            }
        }
    }
    auto test = [&](auto at) {
        bool same = true;
        for (int l = 0; l < n; ++l) {
            int const q = at(l);
            if (!IsPntMatch(a[l], q)) return e_MergeEdgNone;
            if (a[l] != q) same = false;
        }
        return same ? e_MergeEdgSame : e_MergeEdgMerged;
    };
    e_MergeEdgRes const f = test([&](int l) { return b[(l + fwd) % n]; });
    if (f != e_MergeEdgNone) return f;
    return test([&](int l) { return b[n - ((l + bwd) % n) - 1]; });
}

// Puts edge b into the group of edge a, opening that group with a as its first entry if needed.
// Both numbers are positions in m_sel. An edge belongs to one group at most: if b already has one,
// the call changes nothing.
template <class T>
void MergeNurbs<T>::AllocMEdgBtoA(int a, f_Elem kindA, int b, f_Elem kindB, e_MergeEdgRes res) {
    if (res == e_MergeEdgNone || a < 0 || b < 0 || a >= m_edg_grp.Length() ||
        b >= m_edg_grp.Length() || m_edg_grp[b] >= 0)
        return;
    // Two surface edges over the same points are an ordinary shared edge, not a duplicate.
    if (res == e_MergeEdgSame && !IsMergeCurveKind(kindA) && !IsMergeCurveKind(kindB)) return;
    if (m_edg_grp[a] < 0) {
        auto* grp = new DynamicArray<int>();
        grp->Add(a, 4);
        m_edg_grp[a] = m_edg_grps.Length();
        m_edg_grps.m_items =
            MoveItemToCont(m_edg_grps.m_items, m_edg_grps.m_count, m_edg_grps.m_capacity, grp, 16);
    }
    m_edg_grps[m_edg_grp[a]]->Add(b, 4);
    m_edg_grp[b] = m_edg_grp[a];
}

// Groups the selected edges that coincide after the point merge, then marks the redundant ones as
// removed in the edge tables. In a table entry m_aux0 is the edge's position in m_sel, negative if
// it is not selected, and such edges are skipped on both sides.
template <class T>
void MergeNurbs<T>::AllocMEdg(T thresh) {
    Nurbs<T> const* in = this->InNurbs();
    int const nsel = this->m_sel.Length();
    m_edg_grp.Reset();
    for (int k = 0; k < nsel; ++k) m_edg_grp.Add(-1, nsel);
    DynamicArray<int> const& rem = this->m_edit_elems;
    int const n = rem.Length();
    auto elemAt = [&](int i) -> Element<T> const* {
        return i >= 0 && i < in->m_elems.Length() && i < this->m_etps.Length() && this->m_etps[i]
                   ? in->m_elems[i]
                   : nullptr;
    };
    DynamicArray<BBox<T>> boxes(n);
    for (int k = 0; k < n; ++k) {
        Element<T> const* e = elemAt(rem[k]);
        boxes[k] = e ? CalcElemBoxDefer(*e) : BBox<T>();
    }
    DynamicArray<int> first;
    DynamicArray<int> later;
    // The candidates for rem[j] are later[first[j]] up to, but not including, later[first[j + 1]].
    // They are positions in the removal list, not element indices, so they go through rem once
    // more.
    CalcLaterBoxOverlaps(first, later, boxes, thresh);
    DynamicArray<int> pa;
    DynamicArray<int> pb;
    for (int j = 0; j < n; ++j) {
        int const ia = rem[j];
        Element<T> const* ea = elemAt(ia);
        if (!ea) continue;
        DynamicArray<ShaEtpI> const& ta = *this->m_etps[ia];
        for (int k = 0; k < ta.Length(); ++k) {
            int const a = ta[k].m_aux0;
            if (a < 0) continue;
            EdgTopo const edgA = ea->CalcElemEdgEtp(k);
            if (edgA.m_elem < 0) continue;
            int const countA = ea->EdgPntTpCount(edgA);
            bool const closedA = ea->IsEdgClosed(edgA);
            ea->CalcEdgPnt(pa, EdgTopo{ia, edgA.m_ih, edgA.m_edg});
            auto compare = [&](int ib, Element<T> const& eb, int kb) {
                ShaEtpI const& entry = (*this->m_etps[ib])[kb];
                if (entry.m_aux0 < 0) return;
                EdgTopo const edgB = eb.CalcElemEdgEtp(kb);
                if (edgB.m_elem < 0) return;
                EdgTopo const b{ib, edgB.m_ih, edgB.m_edg};
                // Cheap rejection before the points are fetched: Is2EdgMerged takes a single
                // closed flag for both edges, so the two must agree on it.
                if (eb.EdgPntTpCount(b) != countA || eb.IsEdgClosed(b) != closedA) return;
                eb.CalcEdgPnt(pb, b);
                AllocMEdgBtoA(a, ea->Flag(), entry.m_aux0, eb.Flag(),
                              Is2EdgMerged(pa, pb, closedA));
            };
            // Segments of one curve can lie on each other, so a curve is also compared with
            // itself, starting at k + 1 to take each pair once. The edges of one surface are not
            // compared among themselves.
            if (IsMergeCurveKind(ea->Flag()))
                for (int kb = k + 1; kb < ta.Length(); ++kb) compare(ia, *ea, kb);
            for (int q = first[j]; q < first[j + 1]; ++q) {
                int const ib = rem[later[q]];
                Element<T> const* eb = elemAt(ib);
                if (!eb || ib == ia) continue;
                for (int kb = 0; kb < this->m_etps[ib]->Length(); ++kb) compare(ib, *eb, kb);
            }
        }
    }
    // Marking waits until all groups are complete, because whether a segment goes depends on
    // whether its group holds a surface edge, and that edge may be added last. The m_aux0 == i
    // test lets only the selection entry that the table refers to set the mark.
    for (int i = 0; i < nsel; ++i) {
        if (!IsEtpMergedDel(i)) continue;
        ShaEtpI const* entry = this->EdgEtpI(this->m_sel[i]);
        if (entry && entry->m_aux0 == i) const_cast<ShaEtpI*>(entry)->m_aux1 = c_etp_removed;
    }
}

// Decides whether selected edge i disappears. An edge whose points merge into one goes, whatever
// its element. Otherwise only curve segments can go: all of them if the group holds a surface
// edge, which then stands for them, else all but the first. In a group 4, 7, 9 of curve segments,
// 4 stays; if 9 is a surface edge, 4 and 7 both go and 9 stays.
template <class T>
bool MergeNurbs<T>::IsEtpMergedDel(int i) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in || i < 0 || i >= this->m_sel.Length() || this->EtpPos(this->m_sel[i]) < 0) return false;
    SurfEtp const& s = this->m_sel[i];
    if ((m_flags & f_MergePnt) && m_mpnts.IsEdgSingular(in->m_elems, s)) return true;
    if (!IsMergeCurveKind(in->m_elems[s.m_elem]->Flag())) return false;
    int const g = i < m_edg_grp.Length() ? m_edg_grp[i] : -1;
    if (g < 0 || g >= m_edg_grps.Length() || m_edg_grps[g]->Length() == 0) return false;
    DynamicArray<int> const& grp = *m_edg_grps[g];
    for (int k = 0; k < grp.Length(); ++k) {
        int const e = this->m_sel[grp[k]].m_elem;
        if (!IsMergeCurveKind(in->m_elems[e]->Flag())) return true;
    }
    return grp[0] != i;
}

// Stamps a into marks for each point of surface a and for every point grouped with it, and returns
// the number of points walked. Stamps need no clearing between surfaces, since each surface writes
// its own index. The continue in the do loop still evaluates the loop condition, so the walk moves
// on past an index out of range, which is counted as well.
template <class T>
int MergeNurbs<T>::MergeSur_CalcBuffSurA(DynamicArray<int>& marks, int a) const {
    Element<T> const& e = *this->InNurbs()->m_elems[a];
    int count = 0;
    PntTopo t;
    t.m_elem = a;
    do {
        ++count;
        int const p = e.Pnt(t);
        if (p < 0 || p >= marks.Length()) continue;
        marks[p] = a;
        int const g = m_mpnts.PntGrp(p);
        if (g >= 0)
            for (int k = 0; k < m_mpnts.m_grps[g]->Length(); ++k) {
                int const q = (*m_mpnts.m_grps[g])[k];
                if (q >= 0 && q < marks.Length()) marks[q] = a;
            }
    } while (e.IterElemShaP(t));
    return count;
}

// Must follow MergeSur_CalcBuffSurA for the same a, before another surface overwrites the marks.
// Surface b matches if each of its points carries the stamp a and it walks as many points as a
// did. Order is not compared, so a surface that lists the same points from another corner or in
// the other direction matches too.
template <class T>
bool MergeNurbs<T>::MergeSur_IsEqualPointsSurB(int a, int count, int b,
                                               DynamicArray<int> const& marks) const {
    Element<T> const& e = *this->InNurbs()->m_elems[b];
    int walked = 0;
    PntTopo t;
    t.m_elem = b;
    do {
        ++walked;
        int const p = e.Pnt(t);
        if (p < 0 || p >= marks.Length() || marks[p] != a) return false;
    } while (e.IterElemShaP(t));
    return walked == count;
}

// The surface counterpart of AllocMEdgBtoA, with groups indexed by input element. The first entry
// is the surface that gets written; AllocMergedSurfOut drops the others.
template <class T>
void MergeNurbs<T>::AllocMSur_Merge2Sur(int a, int b) {
    if (b < 0 || b >= m_sur_grp.Length() || m_sur_grp[b] >= 0) return;
    if (m_sur_grp[a] < 0) {
        auto* grp = new DynamicArray<int>();
        grp->Add(a, 4);
        m_sur_grp[a] = m_sur_grps.Length();
        m_sur_grps.m_items =
            MoveItemToCont(m_sur_grps.m_items, m_sur_grps.m_count, m_sur_grps.m_capacity, grp, 16);
    }
    m_sur_grps[m_sur_grp[a]]->Add(b, 4);
    m_sur_grp[b] = m_sur_grp[a];
}

template <class T>
void MergeNurbs<T>::AllocMSur(T thresh) {
    Nurbs<T> const* in = this->InNurbs();
    int const ne = in->m_elems.Length();
    m_sur_grp.Reset();
    for (int k = 0; k < ne; ++k) m_sur_grp.Add(-1, ne);
    DynamicArray<int> marks(in->m_points.Length());
    for (int k = 0; k < marks.Length(); ++k) marks[k] = -1;
    DynamicArray<int> const& rem = this->m_edit_elems;
    int const n = rem.Length();
    auto surfAt = [&](int i) -> Element<T> const* {
        Element<T> const* e = i >= 0 && i < ne ? in->m_elems[i] : nullptr;
        return e && !IsMergeCurveKind(e->Flag()) ? e : nullptr;
    };
    DynamicArray<BBox<T>> boxes(n);
    for (int k = 0; k < n; ++k) {
        Element<T> const* e = surfAt(rem[k]);
        boxes[k] = e ? CalcElemBoxDefer(*e) : BBox<T>();
    }
    DynamicArray<int> first;
    DynamicArray<int> later;
    CalcLaterBoxOverlaps(first, later, boxes, thresh);
    for (int j = 0; j < n; ++j) {
        int const a = rem[j];
        if (!surfAt(a)) continue;
        int count = -1;
        for (int q = first[j]; q < first[j + 1]; ++q) {
            int const b = rem[later[q]];
            if (!surfAt(b) || b == a) continue;
            // The marks are filled only when a first candidate turns up, so a surface whose box
            // meets no other costs no point walk.
            if (count < 0) count = MergeSur_CalcBuffSurA(marks, a);
            if (MergeSur_IsEqualPointsSurB(a, count, b, marks)) AllocMSur_Merge2Sur(a, b);
        }
    }
}

// Writes what is left of curve i as one or more new curves: each unbroken run of surviving
// segments becomes a piece, and a removed segment ends the run.
template <class T>
void MergeNurbs<T>::AllocMergedCursOut(int i) {
    Nurbs<T> const* in = this->InNurbs();
    auto const* cur = dynamic_cast<BaseCurve<T> const*>(in->m_elems[i]);
    if (!cur || i >= this->m_etps.Length() || !this->m_etps[i]) {
        OutFailed(i);
        return;
    }
    DynamicArray<ShaEtpI> const& table = *this->m_etps[i];
    int const n = cur->SegCount() < table.Length() ? cur->SegCount() : table.Length();
    // A segment whose points all merge into one would be an edge of no length, which no
    // stored model holds (its check refuses it): it goes as a removed one does, whether or not
    // it was among the edges handed over.
    auto const collapses = [&](BaseSegment<T> const& s) {
        int const c = s.TpCount();
        int const first = c > 0 ? s.PC(0).m_pnt : -1;
        if (first < 0) return false;
        for (int q = 1; q < c; ++q)
            if (!IsPntMatch(first, s.PC(q).m_pnt)) return false;
        return true;
    };
    auto const gone = [&](int k) {
        return table[k].m_aux1 == c_etp_removed || (cur->Seg()[k] && collapses(*cur->Seg()[k]));
    };
    // A closed curve is walked from a removed segment, so that a run across its seam stays in one
    // piece. With 5 segments and segment 2 gone, the order is 2, 3, 4, 0, 1 and gives the single
    // piece 3, 4, 0, 1; starting at 0 would cut it into 0, 1 and 3, 4. If only segment 0 is gone,
    // b = 0 already starts at the gap.
    int b = 0;
    if (cur->m_closed && n > 1)
        for (int k = 1; k < n; ++k)
            if (gone(k)) {
                b = k;
                break;
            }
    NurbsCurve<T>* piece = nullptr;
    DynamicArray<int> src; // the source segment of each segment of the piece
    auto flush = [&] {
        if (!piece) return;
        // Only a piece that kept all the segments is still closed; after any removal the ends no
        // longer meet.
        piece->m_closed = cur->m_closed && piece->SegCount() == n;
        // The index must be read before AddOutElem appends the piece, since the output edges refer
        // to the piece by it.
        int const idx = this->m_elems.Length();
        for (int k = 0; k < src.Length(); ++k)
            if (table[src[k]].m_aux1 == c_etp_selected) {
                SurfEtp e;
                e.m_elem = idx;
                e.m_edg = k;
                this->m_out_edges.Add(e, n);
            }
        this->AddOutElem(piece, 16);
        piece = nullptr;
        src.Reset();
    };
    for (int j = 0; j < n; ++j) {
        int const k = (b + j) % n;
        if (gone(k)) {
            flush();
            continue;
        }
        BaseSegment<T>* seg = cur->Seg()[k] ? cur->Seg()[k]->Clone() : nullptr;
        if (!seg) continue;
        seg->DirtyPnt();
        if (!piece) {
            piece = new NurbsCurve<T>(this->m_points);
            piece->m_host_pol = cur->m_host_pol;
        }
        piece->MoveSegBB(seg, n);
        src.Add(k, n);
    }
    flush();
}

// Labels element i for drawing by giving it a surface group of its own, unless it already has a
// group. The table is built here if it is too short, as when the surface pass did not run. Being
// the first entry of its group, the element is not taken for a duplicate.
template <class T>
void MergeNurbs<T>::OutFailed(int i) {
    Nurbs<T> const* in = this->InNurbs();
    if (m_sur_grp.Length() < in->m_elems.Length()) {
        m_sur_grp.Reset();
        for (int k = 0; k < in->m_elems.Length(); ++k) m_sur_grp.Add(-1, in->m_elems.Length());
    }
    if (m_sur_grp[i] < 0) {
        auto* grp = new DynamicArray<int>();
        grp->Add(i, 1);
        m_sur_grp[i] = m_sur_grps.Length();
        m_sur_grps.m_items =
            MoveItemToCont(m_sur_grps.m_items, m_sur_grps.m_count, m_sur_grps.m_capacity, grp, 16);
    }
}

// Writes surface i in one of three ways: not at all if it duplicates an earlier one, without its
// collapsed or removed edges if that leaves a valid surface, or as a full copy.
template <class T>
void MergeNurbs<T>::AllocMergedSurfOut(int i) {
    Nurbs<T> const* in = this->InNurbs();
    Element<T> const& elem = *in->m_elems[i];
    if ((m_flags & f_MergeSur) && i < m_sur_grp.Length() && m_sur_grp[i] >= 0 &&
        (*m_sur_grps[m_sur_grp[i]])[0] != i)
        return; // a duplicate of an earlier surface
    auto const* surf = dynamic_cast<Surface<T> const*>(&elem);
    // An edge whose points all merge into one would be an edge of no length, which no stored
    // model holds: it goes as a removed one does, whether or not it was among the edges handed
    // over.
    DynamicArray<bool> del;
    bool anyDel = false;
    if (surf) {
        int const n = elem.CalcElemEdgCount();
        DynamicArray<ShaEtpI> const* table = i < this->m_etps.Length() ? this->m_etps[i] : nullptr;
        del.ReAlloc(n);
        for (int k = 0; k < n; ++k) {
            bool d = table && k < table->Length() && (*table)[k].m_aux1 == c_etp_removed;
            if (!d && (m_flags & f_MergePnt)) {
                EdgTopo const e = elem.CalcElemEdgEtp(k);
                d = e.m_elem >= 0 &&
                    m_mpnts.IsEdgSingular(in->m_elems, EdgTopo{i, e.m_ih, e.m_edg});
            }
            del[k] = d;
            anyDel = anyDel || d;
        }
    }
    auto const* grid = dynamic_cast<GridSurface<T> const*>(&elem);
    bool const collapses = grid && (m_flags & f_MergePnt) && IsGridCollapsedByMerge(*grid, m_mpnts);
    if (anyDel || collapses) {
        if (!collapses) {
            // surf cannot be null here: without collapses this branch needs anyDel, which is set
            // only for a Surface.
            Element<T>* copy = surf->CloneDelEdg(this->m_points, del, &m_mpnts);
            auto const* cs = dynamic_cast<Surface<T> const*>(copy);
            if (cs && cs->IsValidIhLoops()) {
                copy->DirtyPnt();
                this->AddOutElem(copy, 16);
                return;
            }
            delete copy;
        }
        // The surface cannot lose its collapsed edges (a grid keeps them, and one left with
        // fewer than two edges of length is no surface): it comes through as it was, on its
        // own points (and labelled), rather than being removed without a replacement.
        OutFailed(i);
        Element<T>* same = elem.CloneDirtyPnt(this->m_points);
        if (!same) {
            // With no copy to take its place, the input element comes off the removal list, so
            // that it is not removed without a replacement.
            ++m_copy_fails;
            this->KeepEditElem(i);
            return;
        }
        // The length is the index the copy is about to get. Recording it makes DirtyMPntsPref
        // leave the copy's points where they are.
        m_unmerged.Add(this->m_elems.Length(), 4);
        this->AddOutElem(same, 16);
        return;
    }
    Element<T>* copy = elem.CloneDirtyPnt(this->m_points);
    if (!copy) {
        OutFailed(i);
        ++m_copy_fails;
        this->KeepEditElem(i);
        return;
    }
    int const idx = this->m_elems.Length();
    this->AddOutElem(copy, 16);
    this->AddElemOutEtp(idx, i, 0);
}

// Moves the cached positions of the copied references to their group's survivor. The point index
// itself stays as it is; Alloc hands the point groups to the remap that follows.
template <class T>
void MergeNurbs<T>::DirtyMPntsPref() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in || m_mpnts.GrpCount() == 0) return;
    // One cursor is enough for the whole loop because both k and the entries of m_unmerged ascend:
    // entries below k are passed, and an entry equal to k skips that element.
    int u = 0; // m_unmerged ascends
    for (int k = 0; k < this->m_elems.Length(); ++k) {
        Element<T>* e = this->m_elems[k];
        while (u < m_unmerged.Length() && m_unmerged[u] < k) ++u;
        if (!e || (u < m_unmerged.Length() && m_unmerged[u] == k)) continue;
        PntTopo t;
        t.m_elem = k;
        do {
            PRef<T>& ref = e->PM(t);
            // Only references not yet refreshed are handled. Setting m_refresh to 1 below also
            // means that one reached a second time is left alone.
            if (ref.m_refresh != 0 || ref.m_pnt < 0) continue;
            int const seed = m_mpnts.SurvivorPnt(ref.m_pnt);
            if (seed < 0 || seed >= in->m_points.Length()) continue;
            ref.m_refresh = 1;
            // The group collapses onto its seed: the cached position follows.
            ref.ChangeCp(in->m_points.m_pnts[seed].m_pos);
        } while (e->IterElemP(t));
        // The control points may have moved, so the boxes computed from the old positions no
        // longer hold.
        e->RefreshBoxRecur();
    }
}

// Shows the groups with their sizes: a point group at its first point, an edge group along its
// first edge, a surface group at its first surface's middle. Edge groups need two members to
// appear, while surface groups of one are drawn too, which is how elements labelled by OutFailed
// show up with a 1.
template <class T>
void MergeNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    char text[16];
    auto world = [&](Vec3<T> const& p) {
        Vec3<T> w = p;
        if (cs) cs->CalcPntCsToWorld(w, p);
        return w;
    };
    for (int g = 0; g < m_mpnts.GrpCount(); ++g) {
        DynamicArray<int> const& grp = *m_mpnts.m_grps[g];
        if (grp.Length() == 0 || grp[0] < 0 || grp[0] >= in->m_points.Length()) continue;
        Vec3<T> const p = world(in->m_points.m_pnts[grp[0]].m_pos);
        vpt.DRAW_PNT(p, e_BrushMedium, e_ColTool);
        if (grp.Length() > 1) {
            std::snprintf(text, sizeof text, "%d", grp.Length());
            vpt.DRAW_TEXT_UP(p, 10, text, e_ColTool);
        }
    }
    for (int g = 0; g < m_edg_grps.Length(); ++g) {
        DynamicArray<int> const& grp = *m_edg_grps[g];
        if (grp.Length() < 2 || grp[0] < 0 || grp[0] >= this->m_sel.Length()) continue;
        SurfEtp const& s = this->m_sel[grp[0]];
        if (this->EtpPos(s) < 0) continue;
        std::snprintf(text, sizeof text, "%d", grp.Length());
        in->m_elems[s.m_elem]->DrawEdg(vpt, s, e_ColTool, text, cs);
    }
    for (int g = 0; g < m_sur_grps.Length(); ++g) {
        DynamicArray<int> const& grp = *m_sur_grps[g];
        if (grp.Length() == 0 || grp[0] < 0 || grp[0] >= in->m_elems.Length() ||
            !in->m_elems[grp[0]])
            continue;
        Vec3<T> mid;
        in->m_elems[grp[0]]->CalcMid(mid);
        std::snprintf(text, sizeof text, "%d", grp.Length());
        vpt.DRAW_TEXT(world(mid), text, e_ColTool);
    }
}

// The member templates are defined in this source file, so other sources can link only against the
// two instances made here.
template class MergeNurbs<double>;
template class MergeNurbs<float>;
