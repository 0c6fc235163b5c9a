// The corner patches of the round vertices: the surface closing the round
// strips that end at a vertex, the corner cut of a single strip, and the corner
// round inserted into its face.

#include "base/ContainerAlgo.h"
#include "geom/curve/BaseCurve.h"
#include "geom/elem/BaseViewport.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/ShaEdg.h"
#include "geom/offset/EdgRef.h"
#include "geom/offset/OSur.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RPnt.h"
#include "geom/offset/RoundOpt.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

#include <memory>

namespace {

// The direction of an incident edge as seen from the vertex (0: it starts
// there).
inline e_FwdRev RPatchDirOf(int rev) {
    return rev != 0 ? e_Rev : e_Fwd;
}

// Gives null for an index out of range, an empty slot or an edge that is not a round record.
template <class T>
REdg<T> const* RoundAtC(Container<ShaEdg<T>> const& edges, int i) {
    if (i < 0 || i >= edges.Length() || edges[i] == nullptr) return nullptr;
    return dynamic_cast<REdg<T> const*>(edges[i]);
}

// What the corner patch needs of one incident edge: its round record, its
// direction at the vertex, and whether it carries a patch run whose patches all
// exist in the output.
template <class T>
struct Incid {
    REdg<T> const* e = nullptr;
    int d = 0;            // 0: the edge starts at the vertex, 1: it ends there
    bool patched = false; // a patch run whose vertex-end patch is a grid surface of out
    int patch = -1;       // output index of the vertex-end patch
    int edg = -1;         // its side at the vertex: 1 (d = 1) or 3 (d = 0)
};

// The record and direction are filled in even when the edge has no usable patches, because the
// single-strip case of AllocCornPatch still reads the offset surfaces of such edges.
template <class T>
Incid<T> IncidOf(Container<ShaEdg<T>> const& edges, Container<Element<T>> const& out,
                 FwdEdgI const& f) {
    Incid<T> r;
    r.e = RoundAtC(edges, f.m_sha);
    r.d = f.m_rev != 0 ? 1 : 0;
    if (r.e == nullptr || !r.e->HasPatch()) return r;
    Interval const run = r.e->PatchIntr;
    if (run.start + run.count > out.Length()) return r;
    for (int k = run.start; k < run.start + run.count; ++k)
        if (out[k] == nullptr || dynamic_cast<GridSurface<T> const*>(out[k]) == nullptr) return r;
    // The patch at the vertex is the last of the run for an edge ending here and the first for one
    // starting here. A run with start 5 and count 3 gives 7 for d = 1 and 5 for d = 0.
    r.patch = r.d == 1 ? run.start + run.count - 1 : run.start;
    r.edg = r.d == 1 ? 1 : 3;
    r.patched = true;
    return r;
}

// osur(E, s): the edge's right record when s is non-zero, else its left one.
template <class T>
OSur<T> const* OSurOf(Incid<T> const& i, int s) {
    if (i.e == nullptr) return nullptr;
    return s != 0 ? i.e->RightOSur() : i.e->LeftOSur();
}

} // namespace

template <class T>
int RPnt<T>::AllocCornPatch(Container<RPnt<T>>& rpnts, NewPntCnt& cnt,
                            DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                            Points<T>& points, Container<ShaEdg<T>> const& edges,
                            RoundOpt const& opt) {
    int const step = edges.Length() > 0 ? edges.Length() : 1;
    int done = 0;
    for (int v = 0; v < rpnts.Length(); ++v)
        if (rpnts[v] != nullptr &&
            rpnts[v]->AllocCornPatch(cnt, edits, out, points, edges, opt, step))
            ++done;
    return done;
}

// The numbers of incident and of patched edges pick the case: four or three strips are closed by a
// patch, two by a weld or by a patch that includes the corner round, one by a cut. True means that
// a patch was appended or existing elements changed.
template <class T>
bool RPnt<T>::AllocCornPatch(NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits,
                             Container<Element<T>>& out, Points<T>& points,
                             Container<ShaEdg<T>> const& edges, RoundOpt const& opt, int step) {
    // The row buffer belongs to the class, not to a vertex, so it is emptied first; rows of the
    // previous vertex could otherwise end up in this one's PatchIsoSeg.
    GridSurface<T>::SegUBuffM_Reset();
    int const n = IncidEdg.Length();
    if (n != 3 && n != 4) return false;
    Incid<T> in[4];
    int patched = 0;
    for (int i = 0; i < n; ++i) {
        in[i] = IncidOf(edges, out, IncidEdg[i]);
        if (in[i].patched) ++patched;
    }
    // The vertex-end patch sides as references; null for an unpatched edge.
    std::unique_ptr<SegRef<T>> ref[4];
    for (int i = 0; i < n; ++i)
        if (in[i].patched) ref[i].reset(in[i].e->CalcAcwRoundSeg(out, RPatchDirOf(in[i].d)));
    // A strip whose side cannot be referenced stops the vertex here, before a patch is built or a
    // weld or cut is made.
    for (int i = 0; i < n; ++i)
        if (in[i].patched && ref[i] == nullptr) return false;
    bool const corner = IsCornRound();
    FlatSurEdgRef<T> const cornRef(CornSeg.m_obj, e_Fwd, CornNorm, 0);

    GridSurface<T>* patch = nullptr;
    bool changed = false;
    bool insert = false;
    if (n == 4) {
        if (patched == 4)
            patch = GridSurface<T>::RoundQuadPatch(points, *ref[0], *ref[1], *ref[2], *ref[3], opt);
    } else if (patched == 3) {
        if (corner) {
            if (CornEdgI >= 0 && CornEdgI <= 2) {
                SegRef<T> const* s[4];
                // Index j advances only when a strip is taken, so the corner round slips in
                // without displacing one: CornEdgI = 1 gives ref[0], cornRef, ref[1], ref[2].
                for (int i = 0, j = 0; i < 4; ++i) s[i] = i == CornEdgI ? &cornRef : ref[j++].get();
                patch = GridSurface<T>::RoundQuadPatch(points, *s[0], *s[1], *s[2], *s[3], opt);
                insert = true;
            }
        } else {
            patch = GridSurface<T>::RoundTriPatch(points, *ref[0], *ref[1], *ref[2], opt);
        }
    } else if (patched == 2) {
        // Looks for the patched edge whose cyclic successor is patched too, which fixes the order
        // of the two strips. With edges 0 and 2 patched, i = 0 and i = 1 fail and i = 2 pairs with
        // j = 0.
        int i = 0;
        while (i < 3 && !(in[i].patched && in[(i + 1) % 3].patched)) ++i;
        int const j = (i + 1) % 3;
        if (i < 3) {
            if (corner) {
                patch = GridSurface<T>::RoundTriPatch(points, *ref[i], cornRef, *ref[j], opt);
                insert = true;
            } else {
                // The two strips meet directly: their end sides are welded.
                SurfEtp a;
                a.m_elem = in[i].patch;
                a.m_ih = 0;
                a.m_edg = in[i].edg;
                a.m_orient = e_CwAcw(0);
                SurfEtp b;
                b.m_elem = in[j].patch;
                b.m_ih = 0;
                b.m_edg = in[j].edg;
                b.m_orient = e_CwAcw(1);
                changed = Element<T>::WeldEdg(cnt, *out[a.m_elem], *out[b.m_elem], a, b) > 0;
            }
        }
    } else if (patched == 1) {
        int i = 0;
        while (i < 3 && !in[i].patched) ++i;
        Incid<T> const& ej = in[(i + 1) % 3];
        Incid<T> const& ek = in[(i + 2) % 3];
        // Left and right follow an edge's own direction, so the record picked depends on d. The
        // next edge gives its right record when it ends at the vertex, the one after it its left;
        // both choices flip for edges that start there.
        OSur<T> const* const a = OSurOf(ej, ej.d);
        OSur<T> const* const b = OSurOf(ek, ek.d != 0 ? 0 : 1);
        if (a != nullptr && b != nullptr && !corner) {
            BaseSegment<T> const* cut =
                out[in[i].patch]->EdgSeg(EdgTopo{in[i].patch, 0, in[i].edg});
            // Holds the side only when the patch has none stored and it is computed here; it has
            // to outlive the cut call below.
            std::unique_ptr<BaseSegment<T>> own;
            if (cut == nullptr) {
                own.reset(out[in[i].patch]->CalcEtpSeg(EdgTopo{in[i].patch, 0, in[i].edg}));
                cut = own.get();
            }
            if (cut != nullptr)
                changed = OSur<T>::CalcCornRoundElemOut(edits, out, points, a, b, *cut, PntI);
        }
    }

    if (patch == nullptr) return changed;
    // The new patch's inner control points get stored-point numbers, as the edge
    // patches do.
    patch->RefreshNoPnt(cnt);
    patch->AllocEdg();
    patch->AllocIso(1);
    Container<BaseSegment<T>>& rows = GridSurface<T>::SegUBuffM();
    if (rows.Length() > 2) {
        // The first and last rows stay in the buffer: of five rows, 1, 2 and 3 move to
        // PatchIsoSeg.
        for (int r = 1; r + 1 < rows.Length(); ++r) {
            if (rows[r] == nullptr) continue;
            PatchIsoSeg.m_items = MoveItemToCont(PatchIsoSeg.m_items, PatchIsoSeg.m_count,
                                                 PatchIsoSeg.m_capacity, rows[r], 4);
            // PatchIsoSeg holds the curve now; a pointer left in the buffer would give it two
            // holders, and the next reset could delete it under DrawIso.
            rows[r] = nullptr;
        }
    }
    int const at = out.Length();
    patch->m_elem_i = at;
    out.m_items = MoveItemToCont(out.m_items, out.m_count, out.m_capacity,
                                 static_cast<Element<T>*>(patch), step > 0 ? step : 1);
    PatchI = at;
    if (insert) InsertCornSeg(out);
    return true;
}

// Looks for the junction of two consecutive loop segments at the corner, puts a copy of the round
// between them and moves their facing ends onto the round's ends. The loop is changed only after a
// junction has matched and the copy exists.
template <class T>
bool RPnt<T>::InsertCornSeg(Container<Element<T>>& out) const {
    if (!IsCornRound() || CornElemI < 0 || CornElemI >= out.Length() || out[CornElemI] == nullptr)
        return false;
    auto* const face = dynamic_cast<FlatSurface<T>*>(out[CornElemI]);
    if (face == nullptr || CornIhI < 0 || CornIhI >= face->m_loops.Length() ||
        face->m_loops[CornIhI] == nullptr)
        return false;
    BaseSegment<T> const& round = *CornSeg.m_obj;
    if (round.Count() < 2) return false;
    PRef<T> const& rf = round.PC(0);
    PRef<T> const& rl = round.PC(round.Count() - 1);
    if (rf.m_refresh != 3 || rl.m_refresh != 3) return false;
    // The orientation decides which way the loop passes the round: with o = 1 from its last point
    // to its first, otherwise from first to last.
    int const o = face->Orient() == e_CwAcw::c_acw ? 1 : 0;
    BaseCurve<T>& loop = *face->m_loops[CornIhI];
    Container<BaseSegment<T>>& segs = loop.SegM();
    int const n = segs.Length();
    for (int j = 0; j < n; ++j) {
        BaseSegment<T>* const s0 = segs[j];
        // The index wraps, so the junction between the last segment and the first is tested too;
        // there the copy goes to index n, the end of the container.
        BaseSegment<T>* const s1 = segs[(j + 1) % n];
        if (s0 == nullptr || s1 == nullptr || s0->Count() < 1 || s1->Count() < 1) continue;
        PRef<T>& c0 = s0->PM(s0->Count() - 1);
        PRef<T>& c1 = s1->PM(0);
        // The junction still sits on the uncut corner point.
        bool const atMeet =
            c0.m_pnt == CornPntI && c0.m_refresh == 3 && c1.m_pnt == CornPntI && c1.m_refresh == 3;
        // The neighbours already stop at the round's ends, matched in loop direction.
        bool const atEnds = (o == 1 && c0.IsSamePnt(rl) && c1.IsSamePnt(rf)) ||
                            (o == 0 && c0.IsSamePnt(rf) && c1.IsSamePnt(rl));
        if (!atMeet && !atEnds) continue;
        BaseSegment<T>* const copy = round.Clone();
        if (copy == nullptr) return false;
        if (o == 1) copy->Reverse();
        // The references are copied from the round, so that the neighbours and the inserted copy
        // agree at both joints.
        c0.Copy(o == 1 ? rl : rf);
        c1.Copy(o == 1 ? rf : rl);
        segs.m_items =
            InsertItemToCont(segs.m_items, segs.m_count, segs.m_capacity, copy, j + 1, 1);
        s0->RefreshBox();
        s1->RefreshBox();
        loop.RefreshBox();
        face->RefreshBox();
        return true;
    }
    return false;
}

template <class T>
void RPnt<T>::DrawIso(BaseViewport<T>& view) const {
    for (int i = 0; i < PatchIsoSeg.Length(); ++i)
        if (PatchIsoSeg[i] != nullptr) PatchIsoSeg[i]->Draw(view, e_Col(2), nullptr, nullptr);
}

// The template bodies stand in this source file, so a member used elsewhere has to be listed here;
// one left out would compile but fail to link.
#define VEMRO_RPNT_PATCH_INST(T)                                                                   \
    template int RPnt<T>::AllocCornPatch(                                                          \
        Container<RPnt<T>>&, NewPntCnt&, DynamicArray<RemEdgTopo>&, Container<Element<T>>&,        \
        Points<T>&, Container<ShaEdg<T>> const&, RoundOpt const&);                                 \
    template bool RPnt<T>::AllocCornPatch(NewPntCnt&, DynamicArray<RemEdgTopo>&,                   \
                                          Container<Element<T>>&, Points<T>&,                      \
                                          Container<ShaEdg<T>> const&, RoundOpt const&, int);      \
    template bool RPnt<T>::InsertCornSeg(Container<Element<T>>&) const;                            \
    template void RPnt<T>::DrawIso(BaseViewport<T>&) const;

VEMRO_RPNT_PATCH_INST(double)
VEMRO_RPNT_PATCH_INST(float)
