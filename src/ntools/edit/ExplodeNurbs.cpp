/*
 * Rebuilds the edited elements of the input model as copies whose stored points are no longer
 * shared across the chosen edges or joints. AllocExplode drives the work: it sends surfaces
 * through ExplodeSurf and ExplodeSurPnt and curves through ExplodeCurveFnc, and RemapPntUv runs
 * once at the end over everything they appended. The steps share one counter, m_cnt, so a
 * new-point number given to a surface corner cannot collide with one given to a curve end.
 * Selection and edge topology have to be set up before AllocExplode, because it reads m_edit_elems
 * and m_etps.
 */
#include "ntools/edit/ExplodeNurbs.h"

#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/Surface.h"
#include "ntools/edit/VaultObj.h"
#include "options/ExplodeOpt.h"

namespace {

// Relies on the curve kinds having the lowest flag values. It expects the flag of a single
// element, not a mask of several kinds.
bool IsExplCurveKind(f_Elem f) {
    return f <= f_ElemCurve;
}

// The kinds the whole-model explode takes: surfaces with "ExplSur", curves with "ExplCur".
f_Elem ExplodeMask(ExplodeOpt const& opt) {
    // Both options count as on when they are missing from the set, which gives 0xFF. With
    // "ExplSur" at 0 and "ExplCur" at 1 the mask is 0x03, and with both at 0 it is empty, which
    // the caller has to treat separately.
    unsigned mask = 0;
    if (OptSetInt(opt, ExplodeOpt::e_ExplSur, 1) != 0) mask |= 0xFCu;
    if (OptSetInt(opt, ExplodeOpt::e_ExplCur, 1) != 0) mask |= 0x03u;
    return static_cast<f_Elem>(mask);
}

// How many element uses the stored point has in the input. A result above 1 means that something
// else also meets there. A number outside the list, or a point with an unused interval, gives 0
// and so never counts as shared.
template <class T>
int IncidCount(Points<T> const& pnts, int p) {
    if (p < 0 || p >= pnts.Length()) return 0;
    Interval const r = pnts.m_pnts[p].m_topo;
    return IsIntrUsed(r) ? r.count : 0;
}

// Points the reference at a number drawn from the counter instead of a stored point. The refresh
// state and the number belong together, so both are written here.
template <class T>
void SetNewPnt(PRef<T>& ref, int number) {
    ref.m_refresh = 3;
    ref.m_pnt = number;
}

} // namespace

// Walks the segments once, starting at b, and closes a piece at each joint that cuts() accepts and
// at the last segment. The cloned segments still carry input point numbers until SetNewPnt
// replaces them, and the tests on shared ends depend on that.
template <class T>
Interval ExplodeCurveFnc(Nurbs<T>& out, ExplPntNewPntCnt* cnt, DynamicArray<SurfEtp>& outEdges,
                         BaseCurve<T> const& cur, int /*elem*/, DynamicArray<ShaEtpI> const& etps,
                         int to, int step) {
    Interval result{out.m_elems.Length(), 0};
    // Segments without a table entry cannot be classified, so the shorter of the two lengths
    // limits the walk.
    int const n = cur.SegCount() < etps.Length() ? cur.SegCount() : etps.Length();
    if (n <= 0) return result;
    Points<T> const& in = *cur.m_points;
    auto mark = [&](int i) { return etps[i].m_aux1 == c_etp_selected ? 1 : 0; };
    int b = 0;
    // A closed curve has no natural first segment. Starting where the selection state changes
    // keeps a run that crosses the seam in one piece: with marks 1,0,0,1 the walk starts at
    // segment 1 and gives the runs {1,2} and {3,0}. With equal marks throughout, b stays 0.
    if (cur.m_closed && n > 1)
        for (int i = 1; i < n; ++i)
            if (mark(i) != mark(0)) {
                b = i;
                break;
            }
    // Tells whether the joint after segment i is cut. The next index wraps, so on a closed curve
    // the joint between the last and the first segment is judged too. Rule 0 cuts on both sides of
    // each selected segment, while rule 1 cuts only between a selected and an unselected one.
    auto cuts = [&](int i) {
        int const next = mark((i + 1) % n);
        switch (to) {
        case 0:
            return mark(i) == 1 || next == 1;
        case 1:
            return mark(i) != next;
        case 2:
            return true;
        default:
            return false;
        }
    };
    int startRec = -1; // the record the first detached start point took (closes a closed curve)
    int endRec = -1;   // the record the previous piece's end took
    int c = b;
    int len = 0;
    for (int j = 0; j < n; ++j) {
        int const i = (b + j) % n;
        ++len;
        if (j != n - 1 && !cuts(i)) continue;
        auto* piece = new NurbsCurve<T>(out.m_points);
        piece->m_host_pol = cur.m_host_pol;
        // Source index of each segment that was kept. Singular segments are dropped, so position q
        // in the piece can differ from the position in the input curve, and the marks are looked
        // up through this list.
        DynamicArray<int> src;
        for (int q = 0; q < len; ++q) {
            int const s = (c + q) % n;
            BaseSegment<T>* seg = cur.Seg()[s] ? cur.Seg()[s]->Clone() : nullptr;
            if (!seg) continue;
            seg->DirtyPnt();
            if (seg->IsSingularPnt()) {
                delete seg;
                continue;
            }
            piece->MoveSegBB(seg, len);
            src.Add(s, len);
        }
        // A closed curve that was not cut comes back whole and stays closed. It has no ends, so no
        // point is detached.
        if (len == n && cur.m_closed) {
            piece->m_closed = true;
        } else if (cnt && piece->SegCount() > 0) {
            PRef<T>& first = piece->SegM()[0]->PM(0);
            int const s = first.m_pnt;
            // The start is detached when an earlier piece ended there, when another element uses
            // the point, or when the curve is closed. The free start of an open curve keeps its
            // input point.
            if (c != 0 || IncidCount(in, s) > 1 || cur.m_closed) {
                int number;
                // Each cut joint takes two consecutive numbers: the piece that ends there gets the
                // first, the piece that starts there the second. An open curve cut at P1 with the
                // counter at 0 records {P1, 0, 2}; the first piece ends on 0 and the next one
                // starts on 1.
                if (endRec >= 0 && cnt->m_recs[endRec].m_pnt == s) {
                    number = cnt->m_recs[endRec].m_first + 1;
                } else {
                    startRec = cnt->AddRec(s, 2);
                    number = cnt->m_recs[startRec].m_first + 1;
                }
                SetNewPnt(first, number);
            }
            PRef<T>& last = piece->LastPM();
            int const e = last.m_pnt;
            if (IncidCount(in, e) > 1 || c + len - 1 < n - 1 || cur.m_closed) {
                int number;
                // On a closed curve the last piece ends where the first began. It takes the number
                // left over from that record instead of opening a new one. For points A, B, C cut
                // at every joint, A reserves 0 and 1, the first piece starts on 1 and the last
                // piece ends on 0.
                if (startRec >= 0 && cnt->m_recs[startRec].m_pnt == e) {
                    number = cnt->m_recs[startRec].m_first;
                } else {
                    endRec = cnt->AddRec(e, 2);
                    number = cnt->m_recs[endRec].m_first;
                }
                SetNewPnt(last, number);
            }
        }
        if (piece->SegCount() == 0) {
            delete piece;
        } else {
            // The published edges name the index the piece is about to get, so this has to be read
            // before the piece is moved into the container.
            int const idx = out.m_elems.Length();
            for (int q = 0; q < src.Length(); ++q)
                if (mark(src[q]) == 1) {
                    SurfEtp edge;
                    edge.m_elem = idx;
                    edge.m_edg = q;
                    outEdges.Add(edge, step > 0 ? step : n);
                }
            Container<Element<T>>& elems = out.m_elems;
            elems.m_items = MoveItemToCont(elems.m_items, elems.m_count, elems.m_capacity,
                                           static_cast<Element<T>*>(piece), step > 0 ? step : 4);
            ++result.count;
        }
        // The next piece starts after segment i even if this one was empty, so dropped segments do
        // not shift later pieces.
        c = (b + j + 1) % n;
        len = 0;
    }
    return result;
}

template <class T>
ExplodeNurbs<T>::ExplodeNurbs(Nurbs<T> const& in, ExplodeOpt const& opt, T tol)
    : EtpNurbs<T>(in, DynamicArray<SurfEtp>(), true), m_opt(opt) {
    // The kinds decide what is selected: none at all when both are off (where an empty mask
    // would otherwise mean every kind).
    f_Elem const mask = ExplodeMask(opt);
    // With an empty mask the selection and topology steps are skipped, so AllocExplode finds no
    // selection made here.
    if (mask != f_ElemNone) {
        this->m_mask = mask;
        this->AllocSEtp();
        if (this->m_sel.Length() > 0) this->AllocEtpTopo(static_cast<f_Elem>(~0u));
    }
    this->m_tolerance = tol;
    AllocExplode();
}

template <class T>
ExplodeNurbs<T>::ExplodeNurbs(Nurbs<T> const& in, DArElemICell const& elems, ExplodeOpt const& opt,
                              T tol)
    : EtpNurbs<T>(in, elems, true), m_opt(opt) {
    this->m_tolerance = tol;
    AllocExplode();
    // The list can only be built after AllocExplode, since it names every element that is now in
    // the output.
    auto* sel = new DArElemICell();
    for (int k = 0; k < this->m_elems.Length(); ++k) sel->ValM().Add(k, this->m_elems.Length());
    this->m_sel_out.ResetObj();
    this->m_sel_out.m_obj = sel;
}

template <class T>
ExplodeNurbs<T>::ExplodeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges,
                              ExplodeOpt const& opt, T tol)
    : EtpNurbs<T>(in, edges, true), m_opt(opt) {
    this->m_tolerance = tol;
    AllocExplode();
    auto* sel = new DArSEtpCell();
    // AllocExplode collects the output edges while it cuts the curves, so they are copied only
    // after it has run.
    sel->ValM() = this->m_out_edges;
    this->m_sel_out.ResetObj();
    this->m_sel_out.m_obj = sel;
}

template <class T>
ExplodeNurbs<T>::~ExplodeNurbs() = default;

// Only stores the options. The output does not change until Alloc is called. An option set that is
// already held is not assigned again.
template <class T>
SSlave<Cell> ExplodeNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == ExplodeOpt::c_skey) {
        if (auto const* o = dynamic_cast<ExplodeOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

// The topology step comes first because AllocExplode works from the tables of the edited elements.
template <class T>
void ExplodeNurbs<T>::Alloc() {
    if (this->m_sel.Length() > 0) this->AllocEtpTopo(static_cast<f_Elem>(~0u));
    AllocExplode();
}

// Splits the surface uses of stored point p into connected groups and gives each group one new
// number. remap has one entry per use in the input's m_topo, with -1 for a use not yet numbered. A
// second call for the same point finds its surface uses numbered, adds no group and so writes no
// record. Curve uses keep -1.
template <class T>
void ExplodeNurbs<T>::ExplodeSurPnt(int p, DynamicArray<int>& remap) {
    Nurbs<T> const& in = *this->InNurbs();
    Interval const r = in.m_points.m_pnts[p].m_topo;
    // Comparing against the remaining length avoids adding start and count before they are known
    // to fit.
    if (!IsIntrUsed(r) || r.count > in.m_points.m_topo.Length() - r.start) return;
    auto isSurf = [&](int u) {
        int const e = in.m_points.m_topo[u].m_elem;
        return e >= 0 && e < in.m_elems.Length() && in.m_elems[e] &&
               !IsExplCurveKind(in.m_elems[e]->Flag());
    };
    auto flagged = [&](int u) { return u < this->m_pnt_flags.Length() && this->m_pnt_flags[u]; };
    int groups = 0;
    DynamicArray<int> members;
    for (int i = r.start; i < r.start + r.count; ++i) {
        if (remap[i] != -1 || !isSurf(i)) continue;
        // m_next does not move during the search; AddRec reserves all the numbers at once at the
        // end. With m_next at 10, surfaces A and B joined and C apart, A and B get 10, C gets 11,
        // the record is {p, 10, 2} and m_next becomes 12.
        int const f = m_cnt.m_next + groups;
        ++groups;
        remap[i] = f;
        members.Reset();
        members.Add(i, 8);
        // members grows while it is being walked, so the search also reaches uses that are
        // connected only through other members.
        for (int m = 0; m < members.Length(); ++m) {
            PntTopo const& tj = in.m_points.m_topo[members[m]];
            for (int k = r.start; k < r.start + r.count; ++k) {
                if (remap[k] != -1 || !isSurf(k)) continue;
                PntTopo const& tk = in.m_points.m_topo[k];
                // Uses of one element always stay together. Uses of different elements join only
                // if neither is flagged and they meet on a shared edge that exists and is not
                // closed.
                bool join = tk.m_elem == tj.m_elem;
                if (!join && !flagged(k) && !flagged(members[m])) {
                    EdgTopo const ek{tk.m_elem, tk.m_ih, tk.m_edg};
                    EdgTopo const ej{tj.m_elem, tj.m_ih, tj.m_edg};
                    Element<T> const& elemK = *in.m_elems[tk.m_elem];
                    join = in.IsSharedEdg(ek, ej) && !elemK.IsEdgNone(ek) && !elemK.IsEdgClosed(ek);
                }
                if (!join) continue;
                remap[k] = f;
                members.Add(k, 8);
            }
        }
    }
    if (groups > 0) m_cnt.AddRec(p, groups);
}

// Clones surface i and gives each of its corners the number of its group. src and clone are
// addressed by the same t, and the old point numbers are read from src because those of the clone
// are overwritten on the way.
template <class T>
void ExplodeNurbs<T>::ExplodeSurf(int i, DynamicArray<int>& remap) {
    Nurbs<T> const& in = *this->InNurbs();
    Element<T> const& src = *in.m_elems[i];
    Element<T>* clone = src.Clone(this->m_points);
    if (!clone) {
        this->KeepEditElem(i);
        ++m_kept;
        return;
    }
    PntTopo t;
    t.m_elem = i;
    do {
        ShaPRef<T> const sha = clone->ShaPM(t);
        // A continue in this do-while still evaluates the loop condition, so the iteration moves
        // on to the next corner.
        if (!sha.m_p) continue;
        int const p = sha.m_p->m_pnt;
        bool const stored = p >= 0 && p < in.m_points.Length();
        if (stored) ExplodeSurPnt(p, remap);
        for (PRef<T>* ref : {sha.m_p, sha.m_twin}) {
            if (!ref) continue;
            ref->m_refresh = -1;
            ref->m_pnt = -1;
            // The reference is about to lose its input point, so a reference without a uv range of
            // its own takes over the one of that point first.
            if (stored && !IsIntrUsed(ref->m_uv)) ref->m_uv = in.m_points.m_pnts[p].m_uv;
        }
        if (!stored) continue;
        int const q = src.Pnt(t);
        int const use = q >= 0 ? in.m_points.FindPntPtI(q, t) : -1;
        int number = -1;
        // A corner that is not listed among the uses of its point belongs to no group and gets a
        // number to itself.
        if (use < 0 || use >= remap.Length())
            number = m_cnt.m_recs[m_cnt.AddRec(p, 1)].m_first;
        else
            number = remap[use];
        if (number < 0) continue;
        for (PRef<T>* ref : {sha.m_p, sha.m_twin})
            if (ref) SetNewPnt(*ref, number);
    } while (src.IterElemShaP(t));
    DynamicArray<bool> faulty;
    // Edges that became faulty are removed by building another copy without them. Only a Surface
    // can do this; for any other element the clone is dropped. Numbers already drawn for it stay
    // used.
    if (clone->CalcElemEdgErr(faulty)) {
        auto const* surf = dynamic_cast<Surface<T> const*>(clone);
        Element<T>* fixed = surf ? surf->CloneDelEdg(this->m_points, faulty, nullptr) : nullptr;
        delete clone;
        clone = fixed;
    }
    if (!clone) {
        // Without a copy the surface stays in the host as it was.
        this->KeepEditElem(i);
        ++m_kept;
        return;
    }
    this->AddOutElem(clone, in.m_elems.Length());
}

// Needs an input model and does nothing without one. Missing options mean explode-to rule 0.
template <class T>
void ExplodeNurbs<T>::AllocExplode() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    ExplodeOpt const* opt = m_opt.GetObj();
    int const to = opt ? OptSetInt(*opt, ExplodeOpt::e_ExplCurTo, 0) : 0;
    // Shared by all the surfaces of this run. The first surface to reach a point numbers the uses
    // of its neighbours too, and they later find their numbers here.
    DynamicArray<int> remap(in->m_points.m_topo.Length());
    for (int k = 0; k < remap.Length(); ++k) remap[k] = -1;
    // The walk uses a copy, so the KeepEditElem calls made on the way cannot disturb it.
    DynamicArray<int> const list = this->m_edit_elems;
    for (int j = 0; j < list.Length(); ++j) {
        int const i = list[j];
        if (i < 0 || i >= in->m_elems.Length() || !in->m_elems[i]) continue;
        Element<T> const& e = *in->m_elems[i];
        if (!IsExplCurveKind(e.Flag())) {
            ExplodeSurf(i, remap);
            continue;
        }
        auto const* cur = dynamic_cast<BaseCurve<T> const*>(&e);
        if (!cur || i >= this->m_etps.Length() || !this->m_etps[i]) continue;
        Interval const made = ExplodeCurveFnc(*this, &m_cnt, this->m_out_edges, *cur, i,
                                              *this->m_etps[i], to, list.Length());
        if (made.count == 0 && cur->SegCount() > 0) {
            // Every piece was singular: the curve stays as it was rather than vanish.
            this->KeepEditElem(i);
            ++m_kept;
        }
    }
    this->RemapPntUv(static_cast<f_RemapFlag>(3));
}

// Draws at the positions of the input points, moved to world space when a coordinate system is
// given. Records with a count of 1 are passed over, because that point was renumbered but not
// split.
template <class T>
void ExplodeNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    for (int k = 0; k < m_cnt.m_recs.Length(); ++k) {
        ExplPnt const& r = m_cnt.m_recs[k];
        if (r.m_count <= 1 || r.m_pnt < 0 || r.m_pnt >= in->m_points.Length()) continue;
        Vec3<T> p = in->m_points.m_pnts[r.m_pnt].m_pos;
        if (cs) cs->CalcPntCsToWorld(p, in->m_points.m_pnts[r.m_pnt].m_pos);
        vpt.DRAW_PNT(p, e_BrushMedium, e_ColTool);
        vpt.DrawIdUp(p, r.m_count, e_ColTool);
    }
}

template <class T>
VaultObj* ExplodeNurbs<T>::Vault() const {
    ExplodeOpt const* opt = m_opt.GetObj();
    auto* sel = new EtpsCell();
    sel->ValM() = this->m_sel;
    Nurbs<T> const* in = this->InNurbs();
    // The vault gets copies, so it does not depend on this operation. The qualified Clone call
    // bypasses virtual dispatch and stores the output as a plain model.
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, sel,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterExplodeNurbsCells() {
    RegisterCellClass<ExplodeNurbs<double>>();
    RegisterCellClass<ExplodeNurbs<float>>();
}

// The header only declares ExplodeCurveFnc and the class members, so both real types have to be
// instantiated here for other code to link.
#define VEMRO_EXPLODENURBS_INST(T)                                                                 \
    template Interval ExplodeCurveFnc<T>(Nurbs<T>&, ExplPntNewPntCnt*, DynamicArray<SurfEtp>&,     \
                                         BaseCurve<T> const&, int, DynamicArray<ShaEtpI> const&,   \
                                         int, int);                                                \
    template class ExplodeNurbs<T>;
VEMRO_EXPLODENURBS_INST(double)
VEMRO_EXPLODENURBS_INST(float)
#undef VEMRO_EXPLODENURBS_INST
