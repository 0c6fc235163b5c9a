// Editing and conversion of flat surfaces: clones without edges, with divided edges, with
// reduced points or carried out of a frame; conversion of linear flat surfaces into triangles,
// quads and polygon islands; replacing and editing single edges; point bookkeeping; freezing
// the loops into one point list. Each works loop by loop and hands the per-curve work to the
// loop curves and their segments; per-edge arrays use the flat edge index.

#include "geom/surface/FlatSurface.h"

#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/knot/NewPntCnt.h"

#include <algorithm>
#include <memory>

namespace {

// The orientation a clone built from this surface's loops carries.
template <class T>
e_CwAcw CloneOrient(FlatSurface<T> const& s) {
    return s.IsOrient() ? s.m_orientation : e_CwAcw(e_CwAcw::c_undecided);
}

// Appends a segment to a list, growing by step.
template <class T>
void FlatAppendSeg(Container<BaseSegment<T>>& out, BaseSegment<T>* seg, int step) {
    // The returned array is stored back into the list, so a copy of m_items taken before an append
    // must not be used after it.
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity, seg, step);
}

} // namespace

// ---- Deleting and dividing edges ---------------------------------------------------------------

template <class T>
Element<T>* FlatSurface<T>::CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                                        MergePnts<T> const* merge) const {
    // Without a flagged edge, which includes an empty flags array, the result is a plain clone,
    // and the rebuilding of curves and the alignment of the normal below are skipped.
    bool any = false;
    for (int k = 0; k < delEdg.Length() && !any; ++k) any = delEdg[k];
    if (!any) return Clone(store);

    // flags refers into the object that buffRef holds, so buffRef has to stay in scope for as long
    // as the loop below uses flags.
    auto const buffRef = Element<T>::BoolBuffScopeSL();
    DynamicArray<bool>& flags = buffRef.GetObj()->m_value;
    std::unique_ptr<FlatSurface> out;
    // Flat index of the current loop's first edge. With an outer loop of 4 edges and a hole of 3,
    // the hole starts at 4 and its edge 1 is read from delEdg[5].
    int first = 0;
    for (int l = 0; l < m_loops.Length(); ++l) {
        int const n = EdgCount(l);
        // The curve expects flags numbered from its own edge 0, so the list is emptied and
        // refilled for each loop. The room for n entries is reserved before AddFast fills them.
        flags.Reset();
        flags.ReAllocMem(n);
        // Edges beyond the end of the flags array are kept.
        for (int e = 0; e < n; ++e)
            flags.AddFast(first + e < delEdg.Length() ? delEdg[first + e] : false);
        // Advances by the source's edge count whether or not the loop survives, because delEdg is
        // numbered by the source surface.
        first += n;

        // Stays null when the loop breaks. A loop that is not a NurbsCurve yields no pieces and so
        // counts as broken too, even if none of its edges is flagged.
        BaseCurve<T>* survivor = nullptr;
        auto const* const cur = dynamic_cast<NurbsCurve<T> const*>(m_loops[l]);
        std::unique_ptr<Container<BaseCurve<T>>> pieces(
            cur != nullptr ? cur->CloneDelEdgCur(store, flags, merge) : nullptr);
        // Exactly one closed curve can serve as a boundary: two pieces, or a single open one, mean
        // that the loop has come apart.
        if (pieces != nullptr && pieces->Length() == 1 && (*pieces)[0] != nullptr &&
            (*pieces)[0]->m_closed) {
            survivor = (*pieces)[0];
            // The slot is cleared so that pieces, which is destroyed at the end of this pass, no
            // longer holds the curve that the new surface takes over.
            pieces->m_items[0] = nullptr;
        }
        // The outer loop has to come first: it creates the surface to which the later passes add
        // their holes, so out is set whenever the hole branch is reached.
        if (l == 0) {
            // Without its outer loop there is no surface.
            if (survivor == nullptr) return nullptr;
            out = std::make_unique<FlatSurface>(store, this->m_host_pol, survivor,
                                                CloneOrient(*this));
        } else if (survivor != nullptr) {
            out->AddLoop(survivor, 1);
        }
    }
    // Reached with null only when the source has no loops at all.
    if (out == nullptr) return nullptr;
    // The constructor computed the box from the outer loop alone, before the holes were added.
    out->RefreshBox();
    Vec3<T> norm;
    // Hands the source's normal to the clone to align with. When the source yields no normal, the
    // clone stays as it was built.
    if (CalcSurfNorm(norm)) out->AlignNorm(norm);
    return out.release();
}

// Collects one segment list per loop and builds the surface from them at the end. In a group of
// shared edges, the first edge reached is divided and leaves copies of its pieces in shaSegs;
// later edges copy those instead of dividing again. The groups stay filled on return, so a further
// call given the same container reuses them.
template <class T>
Container<Element<T>>* FlatSurface<T>::CloneDivDirtyPnt(
    Points<T> const& store, NewPntCnt& cnt, Container<Container<BaseSegment<T>>>& shaSegs,
    DynamicArray<ShaEtpI> const& shaEtp, DynamicArray<unsigned int> const& divs) const {
    int const nl = m_loops.Length();
    Container<Container<BaseSegment<T>>> lists;
    lists.ReAllocMem(nl);
    int f = 0;
    for (int l = 0; l < nl; ++l) {
        // A list is added even for a loop without edges, which keeps the list index equal to the
        // loop index.
        Container<BaseSegment<T>>& out = lists.AddEmptyM(nl);
        int const n = EdgCount(l);
        // f is the flat edge index and runs on across the loops, while e starts again at 0. Both
        // advance on every continue below.
        for (int e = 0; e < n; ++e, ++f) {
            BaseSegment<T> const* const seg = m_loops[l]->Seg()[e];
            // Edges beyond the end of divs get 0, which is handled like 1: the edge is copied
            // whole. Such an edge neither reads nor fills its group, so paired edges stay alike
            // only if both counts are at least 2.
            unsigned const d = f < divs.Length() ? divs[f] : 0u;
            if (d < 2) {
                BaseSegment<T>* const c = seg->Clone();
                if (c == nullptr) continue;
                c->DirtyPnt();
                FlatAppendSeg(out, c, n);
                continue;
            }
            // A group index that names no group counts as an edge of its own.
            int const g = f < shaEtp.Length() ? shaEtp[f].m_sha : -1;
            // Tells whether this edge runs against the direction in which its group stores the
            // pieces.
            bool const rev = f < shaEtp.Length() && shaEtp[f].m_rev != 0;
            if (g < 0 || g >= shaSegs.Length()) {
                seg->CloneDivCntDirtyPnt(out, cnt, d, static_cast<unsigned>(n));
                continue;
            }
            Container<BaseSegment<T>>& group = shaSegs.GetDeferM(g);
            int const gn = group.Length();
            // A filled group decides the division, and this edge's own count d is not used: if the
            // first edge was cut into 4, this one gets 4 pieces even when d is 3.
            if (gn > 0) {
                // The other edge of the pair was divided first: take its pieces, run the way
                // this edge runs.
                for (int j = 0; j < gn; ++j) {
                    // Running backwards takes both a reversed order and reversed pieces: from p0,
                    // p1, p2 the edge gets p2, p1, p0, each of them reversed below.
                    BaseSegment<T> const* const piece = group[rev ? gn - 1 - j : j];
                    if (piece == nullptr) continue;
                    BaseSegment<T>* const c = piece->Clone();
                    if (c == nullptr) continue;
                    if (rev) c->Reverse();
                    FlatAppendSeg(out, c, gn);
                }
                continue;
            }
            // got names the pieces just appended to out. If out held 2 segments and 3 were added,
            // it has start 2 and count 3, and a reversed edge copies them to the group in the
            // order 4, 3, 2.
            Interval const got = seg->CloneDivCntDirtyPnt(out, cnt, d, static_cast<unsigned>(n));
            // The group keeps the pieces in its own direction.
            group.ReAllocMem(got.count);
            for (int j = 0; j < got.count; ++j) {
                BaseSegment<T> const* const piece = out[got.start + (rev ? got.count - 1 - j : j)];
                // The group gets clones because the pieces in out pass to the new surface, which
                // deletes them with its loops.
                BaseSegment<T>* const c = piece != nullptr ? piece->Clone() : nullptr;
                if (c == nullptr) continue;
                if (rev) c->Reverse();
                FlatAppendSeg(group, c, got.count);
            }
        }
    }
    // The constructor takes the segments out of lists and computes the box, so nothing is left to
    // free here.
    auto* const surf = new FlatSurface(store, this->m_host_pol, lists, CloneOrient(*this));
    surf->m_elem_i = this->m_elem_i;
    auto* const result = new Container<Element<T>>();
    result->m_items = MoveItemToCont(result->m_items, result->m_count, result->m_capacity,
                                     static_cast<Element<T>*>(surf), 1);
    return result;
}

// ---- Reducing, transforming, converting --------------------------------------------------------

template <class T>
Element<T>* FlatSurface<T>::CloneReduceDirtyPnt(Points<T> const& store, DynamicArray<f_RemPnt>& rem,
                                                DynamicArray<KnotTopo<T>>& knots, T cornerTol,
                                                T knotTol) const {
    // One list for the whole process: calls must not overlap.
    static DynamicArray<KnotTopo<T>> s_knots;
    auto* const out = new FlatSurface(store);
    out->CopyElem(*this, true);
    out->m_orientation = Orient();
    int const nl = m_loops.Length();
    for (int l = 0; l < nl; ++l) {
        if (m_loops[l] == nullptr) continue;
        // Emptied per loop, since every record found in the list after the call is given this
        // loop's index.
        s_knots.Reset();
        Element<T>* const c =
            m_loops[l]->CloneReduceDirtyPnt(store, rem, s_knots, cornerTol, knotTol);
        auto* const cur = dynamic_cast<BaseCurve<T>*>(c);
        // A result that is no curve is deleted and its loop left out, along with the knots
        // recorded for it. Deleting a null result does nothing.
        if (cur == nullptr) {
            delete c;
            continue;
        }
        out->AddLoop(cur, nl);
        for (int k = 0; k < s_knots.Length(); ++k) {
            // The index written is the loop's place in this source surface, and it is set on a
            // copy before the record joins the caller's list.
            KnotTopo<T> rec = s_knots[k];
            rec.m_ih = l;
            knots.Add(rec, s_knots.Length());
        }
    }
    return out;
}

template <class T>
Element<T>* FlatSurface<T>::CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                                           e_CloneP mode) const {
    auto* const out = new FlatSurface(*this->m_points);
    out->m_orientation = m_orientation;
    int const nl = m_loops.Length();
    for (int l = 0; l < nl; ++l) {
        if (m_loops[l] == nullptr) continue;
        Element<T>* const c = m_loops[l]->CloneCsToWorld(store, cs, mode);
        auto* const cur = dynamic_cast<BaseCurve<T>*>(c);
        if (cur == nullptr) {
            delete c;
            continue;
        }
        out->AddLoop(cur, nl);
    }
    out->CopyElem(*this, false);
    // The loops have moved out of the frame, so the box is computed from the new curves.
    out->RefreshBox();
    return out;
}

template <class T>
Element<T>* FlatSurface<T>::CloneToLSur() const {
    // Curved loops cannot be expressed as a linear surface. A surface without loops counts as
    // linear and goes on to the polygon island below.
    if (!IsLinear()) return nullptr;
    Points<T> const& store = *this->m_points;
    if (m_loops.Length() == 1 && m_loops[0] != nullptr) {
        // Consecutive segments meet, so their first control points are the corners in order: edges
        // A-B, B-C, C-D, D-A give the quad A, B, C, D. A surface with a hole, or with any other
        // number of edges, becomes an island.
        Container<BaseSegment<T>> const& s = m_loops[0]->Seg();
        if (s.Length() == 3)
            return new Triangle<T>(store, *this, s[0]->PC(0), s[1]->PC(0), s[2]->PC(0));
        if (s.Length() == 4)
            return new Quad<T>(store, *this, s[0]->PC(0), s[1]->PC(0), s[2]->PC(0), s[3]->PC(0));
    }
    auto* const out = new PolygonIsland<T>(store, this->m_host_pol, m_loops, m_orientation);
    // The island keeps the surface's material, sketch colour and element index as the
    // triangle and the quad do.
    out->CopyElem(*this, false);
    out->RefreshBox();
    return out;
}

template <class T>
void FlatSurface<T>::CloneReplaceToLSur(Container<Element<T>>& elems) {
    for (int k = 0; k < elems.Length(); ++k) {
        Element<T> const* const e = elems[k];
        if (e == nullptr || e->Type() != e_ElemFlatSurface) continue;
        auto const* const flat = dynamic_cast<FlatSurface const*>(e);
        if (flat == nullptr) continue;
        Element<T>* const lin = flat->CloneToLSur();
        // The new element takes the same slot, so positions in the container stay valid, but
        // pointers to the replaced surface must not be used any more. Surfaces that do not convert
        // stay in place.
        if (lin != nullptr) elems.Replace(lin, k);
    }
}

// ---- Edits in place ----------------------------------------------------------------------------

template <class T>
bool FlatSurface<T>::ReplaceEdg(BaseSegment<T>* seg, SurfEtp const& e) {
    if (seg == nullptr) return false;
    // An undecided reference takes the segment as it runs. Otherwise the two values must match: a
    // reference with 0 on a surface with 1 reverses the segment before it goes in.
    if (!(e.m_orient == e_CwAcw::c_undecided || e.m_orient == Orient())) seg->Reverse();
    Container<BaseSegment<T>>& segs = m_loops[e.m_ih]->SegM();
    // Neither the neighbouring segments nor the box are adjusted, so the caller must supply a
    // segment whose ends fit and refresh the box afterwards.
    segs.Replace(seg, e.m_edg);
    return true;
}

template <class T>
bool FlatSurface<T>::EditEdg(RemEdgTopo const& edit) {
    // The loop index is checked here, while the edge named in the record is left to the curve.
    if (edit.m_ih < 0 || edit.m_ih >= m_loops.Length() || m_loops[edit.m_ih] == nullptr)
        return false;
    return m_loops[edit.m_ih]->EditEdg(edit);
}

template <class T>
void FlatSurface<T>::ShrinkEdg() {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr) m_loops[l]->ShrinkEdg();
}

// The loop index passed in is ignored. Edges a, b, c, d become d, a, b, c, so flat index k of the
// outer loop turns into k + 1 and the last into 0; per-edge arrays kept alongside must be rotated
// likewise. Hole edges keep their indexes.
template <class T>
void FlatSurface<T>::ShiftEdg(int) {
    if (m_loops.Length() <= 0 || m_loops[0] == nullptr) return;
    Container<BaseSegment<T>>& segs = m_loops[0]->SegM();
    int const n = segs.Length();
    if (n < 2) return;
    BaseSegment<T>* const last = segs.m_items[n - 1];
    // Runs from the end down so that each pointer is copied on before its slot is overwritten. The
    // segments themselves are neither copied nor deleted.
    for (int k = n - 1; k > 0; --k) segs.m_items[k] = segs.m_items[k - 1];
    segs.m_items[0] = last;
}

template <class T>
void FlatSurface<T>::RemapPntLegacy(Remap<T>& remap) {
    for (int l = 0; l < m_loops.Length(); ++l) {
        if (m_loops[l] == nullptr) continue;
        Container<BaseSegment<T>>& segs = m_loops[l]->SegM();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) segs[k]->RemapPLegacy(remap);
    }
}

// One counter serves all loops. The closed flag goes along because the segment list by itself does
// not say whether the last segment joins the first.
template <class T>
void FlatSurface<T>::AllocNewPnt(NewPntCnt& cnt) {
    for (int l = 0; l < m_loops.Length(); ++l)
        if (m_loops[l] != nullptr)
            BaseSegment<T>::AllocNewPntCur(cnt, m_loops[l]->SegM(), m_loops[l]->m_closed);
}

// Appends to all three arrays and keeps what they already hold. The intervals index into the whole
// of pnts, so several surfaces can be frozen into the same arrays one after another.
template <class T>
void FlatSurface<T>::CalcFreezeLoop(DynamicArray<Interval>& loops, DynamicArray<Interval>& edges,
                                    ObjectArray<PntPos<T>>& pnts, int steps) const {
    int const nl = m_loops.Length();
    int const ne = this->CalcElemEdgCount();
    // A step count below 1 freezes a curved edge as one piece.
    int const s = steps > 0 ? steps : 1;
    loops.ReAllocMem(loops.Length() + nl);
    edges.ReAllocMem(edges.Length() + ne);
    // Only a reserve: a huge step count must not ask for a huge block up front.
    long long const want = static_cast<long long>(s) * this->CalcElemEdgPntTpCount();
    pnts.ReAllocMem(pnts.Length() + static_cast<int>(std::min<long long>(want, 1 << 20)));
    for (int l = 0; l < nl; ++l) {
        Interval li;
        li.start = pnts.Length();
        li.count = 0;
        int const n = EdgCount(l);
        for (int e = 0; e < n; ++e) {
            BaseSegment<T> const* const seg = m_loops[l]->Seg()[e];
            // A segment with fewer than 3 control points is straight, so one piece represents it
            // exactly whatever the step count.
            Interval ei = seg->FreezeFixed(pnts, seg->Count() < 3 ? 1 : s, true);
            // Added before the edge interval is widened, so that a shared corner counts once:
            // edges that report 8 and 1 points give the loop 9, while their own intervals become 9
            // and 2.
            li.count += ei.count;
            // The edge's end point is the next edge's first point: the interval covers it.
            if (!seg->m_closed) ++ei.count;
            edges.Add(ei, ne > 0 ? ne : 1);
        }
        // A loop that yields no points gets no interval, so a place in loops need not equal the
        // loop index. Edge intervals are added for every edge, in flat order.
        if (li.count > 0) loops.Add(li, nl);
    }
}

// The templates are defined in this .cpp and the header declares the instances extern, so other
// units link against what is listed here. A member added to this file needs a line in the macro
// too.
#define VEMRO_FLAT_EDIT_INST(T)                                                                    \
    template Element<T>* FlatSurface<T>::CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,  \
                                                     MergePnts<T> const*) const;                   \
    template Container<Element<T>>* FlatSurface<T>::CloneDivDirtyPnt(                              \
        Points<T> const&, NewPntCnt&, Container<Container<BaseSegment<T>>>&,                       \
        DynamicArray<ShaEtpI> const&, DynamicArray<unsigned int> const&) const;                    \
    template Element<T>* FlatSurface<T>::CloneReduceDirtyPnt(                                      \
        Points<T> const&, DynamicArray<f_RemPnt>&, DynamicArray<KnotTopo<T>>&, T, T) const;        \
    template Element<T>* FlatSurface<T>::CloneCsToWorld(Points<T> const&, CSys<T> const&,          \
                                                        e_CloneP) const;                           \
    template Element<T>* FlatSurface<T>::CloneToLSur() const;                                      \
    template void FlatSurface<T>::CloneReplaceToLSur(Container<Element<T>>&);                      \
    template bool FlatSurface<T>::ReplaceEdg(BaseSegment<T>*, SurfEtp const&);                     \
    template bool FlatSurface<T>::EditEdg(RemEdgTopo const&);                                      \
    template void FlatSurface<T>::ShrinkEdg();                                                     \
    template void FlatSurface<T>::ShiftEdg(int);                                                   \
    template void FlatSurface<T>::RemapPntLegacy(Remap<T>&);                                       \
    template void FlatSurface<T>::AllocNewPnt(NewPntCnt&);                                         \
    template void FlatSurface<T>::CalcFreezeLoop(DynamicArray<Interval>&, DynamicArray<Interval>&, \
                                                 ObjectArray<PntPos<T>>&, int) const;

VEMRO_FLAT_EDIT_INST(double)
VEMRO_FLAT_EDIT_INST(float)
