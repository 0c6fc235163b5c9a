// The flat face's loops, refreshes, welding, repairs, queries and picking. The builders and
// the operations over the set's topology (polygon to face, extrusion, picked points,
// freezing, orientation and equality) are in FSurfBuild.cpp.

#include "mesh/polys/FSurf.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/HashContainer.h"
#include "base/VectorArray.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/FSurPick.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/Merge.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/SurfTopo.h"

#include <cstdio>

namespace {

using Seg = BaseSegment<double>;
using NCur = NurbsCurve<double>;

// The array is assigned back from the call's result, so a pointer to m_items taken earlier must
// not be used after an append.
void AppendSeg(Container<Seg>& cont, Seg* seg, int step) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, seg, step);
}

void AppendCur(Container<NCur>& cont, NCur* cur, int step) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, cur, step);
}

// The empty segment list answered for a loop index that names no loop.
Container<Seg> const& NoSegs() {
    static Container<Seg> const s_none;
    return s_none;
}

// The list for an invalid index is writable, so it is emptied on each call: whatever a caller put
// into it is gone at the next one. It is kept per thread, and two references obtained in the same
// thread name the same list.
Container<Seg>& NoSegsM() {
    thread_local Container<Seg> s_none;
    s_none.Reset();
    return s_none;
}

} // namespace

// ---- Construction ---------------------------------------------------------------------------

FSurf::FSurf(::Points<double> const& store) : points(&store) {}

// Builds a face with a single loop, its outline. The segments are cloned, so the caller keeps its
// list; null entries are left out, and edge k of the face is then not necessarily entry k of segs.
FSurf::FSurf(::Points<double> const& store, Container<BaseSegment<double>> const& segs)
    : points(&store) {
    NCur* cur = AddEmptyCurM(1);
    Container<Seg>& dst = cur->SegM();
    dst.Reset();
    for (int k = 0; k < segs.Length(); ++k) {
        if (segs[k] == nullptr) continue;
        Seg* copy = segs[k]->Clone();
        if (copy != nullptr) AppendSeg(dst, copy, segs.Length());
    }
    // Box() hands out the stored box of loop 0 without computing it, so it has to be filled once
    // the segments are in place.
    cur->RefreshBox();
    cur->m_closed = true;
}

// Copies loops and attributes onto another store. A null loop is passed on as null here, whereas
// Copy leaves it out.
FSurf::FSurf(::Points<double> const& store, FSurf const& src, bool noPnt) : points(&store) {
    CopyAttributes(src);
    int const n = src.loops.Length();
    loops.ReAllocMem(n);
    for (int ih = 0; ih < n; ++ih) {
        NCur const* l = src.loops[ih];
        Element<double>* copy = nullptr;
        if (l != nullptr) copy = noPnt ? l->CloneNoPnt(store) : l->Clone(store);
        AppendCur(loops, static_cast<NCur*>(copy), n);
    }
}

FSurf::~FSurf() = default;

// Appends a loop bound to the face's store and returns it for filling; the loop stays in the
// face's list, so the caller must not delete it. A growth step below 1 is raised to 1.
NurbsCurve<double>* FSurf::AddEmptyCurM(int grow) {
    NCur* cur = new NCur(*points);
    AppendCur(loops, cur, grow < 1 ? 1 : grow);
    return cur;
}

// Appends a loop of cloned segments after the existing ones. On a face without loops it becomes
// loop 0, which the normal, the box and the validity test take as the outline. Neither the box nor
// m_closed is set here: RefreshBoxRecur and RefreshNoPnt do that for all loops.
void FSurf::AddHole(Container<BaseSegment<double>> const& segs, int grow) {
    NCur* cur = AddEmptyCurM(grow);
    Container<Seg>& dst = cur->SegM();
    for (int k = 0; k < segs.Length(); ++k) {
        if (segs[k] == nullptr) continue;
        Seg* copy = segs[k]->Clone();
        if (copy != nullptr) AppendSeg(dst, copy, segs.Length());
    }
}

// Adds a loop to those already present; it does not replace the outline of a face that has one.
void FSurf::AllocPolygon(DynamicArray<int>& idx) {
    AppendCur(loops, new NCur(*points, idx, true), 1);
}

// Gives one index list per loop, at the loop's own index. Each list is emptied before ExportPnt,
// which returns early for a null loop, so such a loop leaves an empty list and no old content.
void FSurf::ExportPntLeg(Container<DynamicArray<int>>& out) const {
    int const n = loops.Length();
    out.ReAlloc(n);
    for (int ih = 0; ih < n; ++ih)
        if (out[ih] != nullptr) {
            out[ih]->Reset();
            ExportPnt(*out[ih], ih);
        }
}

bool FSurf::IsPntInsideFSurf(Vec3<double> const& p, e_PAxis axis, double tol) const {
    return IsPntInsideCurLoopsFnc(p, loops, axis, tol);
}

// ---- Private access ------------------------------------------------------------------------

BaseSegment<double> const* FSurf::SegAt(int ih, int e) const {
    // The shared guard of the edge queries: a bad loop index, a null loop, a bad edge index and a
    // null segment all answer null, so callers need just one test.
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return nullptr;
    Container<BaseSegment<double>> const& segs = loops[ih]->Seg();
    if (e < 0 || e >= segs.Length()) return nullptr;
    return segs[e];
}

BaseSegment<double>* FSurf::SegAtM(int ih, int e) {
    return const_cast<BaseSegment<double>*>(static_cast<FSurf const&>(*this).SegAt(ih, e));
}

// Makes the last segment of the outline the first: s0, s1, s2 becomes s2, s0, s1. The shape is the
// same, but edge e becomes edge (e + 1) mod n, so an edge index or pick taken before no longer
// fits. As many calls as there are segments restore the order.
void FSurf::RotateLoop0() {
    if (loops.Length() == 0 || loops[0] == nullptr) return;
    Container<Seg>& segs = loops[0]->SegM();
    int const n = segs.Length();
    if (n < 2) return;
    Seg* last = segs.m_items[n - 1];
    for (int k = n - 1; k > 0; --k) segs.m_items[k] = segs.m_items[k - 1];
    segs.m_items[0] = last;
}

// ---- Surface polygon operations, slot order ---------------------------------------------------

void FSurf::Copy(Surf const& other, bool noPnt) {
    // Another kind of surface changes nothing, not even the attributes.
    if (!other.IsFSurf()) return;
    FSurf const& o = static_cast<FSurf const&>(other);
    int const n = o.loops.Length();
    for (int ih = 0; ih < n; ++ih) {
        NCur const* l = o.loops[ih];
        // Copies are appended to the loops already here, and null ones are skipped, so indexes can
        // shift: copying A, null, B into an empty face puts B at index 1 instead of 2.
        if (l == nullptr) continue;
        Element<double>* copy = noPnt ? l->CloneNoPnt(*points) : l->Clone(*points);
        if (copy != nullptr) AppendCur(loops, static_cast<NCur*>(copy), n);
    }
    CopyAttributes(other);
}

Surf* FSurf::Clone(::Points<double> const& store) const {
    return new FSurf(store, *this, false);
}

Surf* FSurf::CloneNoPnt(::Points<double> const& store) const {
    return new FSurf(store, *this, true);
}

// Nothing to allocate: the edges are the segments held by the loops themselves, and IsEdgAlloc
// accordingly answers true for any index.
void FSurf::ReAllocEdgSeg() {}

void FSurf::RefreshNoPnt(::Points<double>& store) {
    for (int ih = 0; ih < loops.Length(); ++ih) {
        if (loops[ih] == nullptr) continue;
        // A face is bounded by closed loops, so the flag is set on every loop, including those
        // from AddHole, which leaves it alone.
        loops[ih]->m_closed = true;
        BaseSegment<double>::RefreshNoPntCur(store, loops[ih]->SegM(), true);
    }
}

// Each segment is refreshed from the store its own loop refers to, not from the face's; a loop
// without a store is skipped.
void FSurf::RefreshP() {
    for (int ih = 0; ih < loops.Length(); ++ih) {
        NCur* l = loops[ih];
        if (l == nullptr || l->m_points == nullptr) continue;
        Container<Seg>& segs = l->SegM();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) segs[k]->RefreshP(*l->m_points);
    }
}

// Holes are refreshed along with the outline because MergeSurfPointsBB tests the box of each loop
// before it looks at the segments.
void FSurf::RefreshBoxRecur() {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->RefreshBoxRecur();
}

void FSurf::RemapPntLegacy(Remap<double>& map) {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->RemapPntLegacy(map);
}

// Replaces each point index by the tag of that point: index 5 becomes 12 when point 5 has tag 12.
// Run it once per store, since a second run would look up 12 as if it were still an index into the
// store.
void FSurf::RemapElmPntToPnt(::Points<double> const& store) {
    int const nPnt = store.Length();
    for (int ih = 0; ih < loops.Length(); ++ih) {
        if (loops[ih] == nullptr) continue;
        Container<Seg>& segs = loops[ih]->SegM();
        for (int k = 0; k < segs.Length(); ++k) {
            if (segs[k] == nullptr) continue;
            for (int i = 0; i < segs[k]->Count(); ++i) {
                PRef<double>& r = segs[k]->PM(i);
                // An index the store does not hold has no tag to give: it stays.
                if (r.m_pnt >= 0 && r.m_pnt < nPnt) r.m_pnt = store.m_pnts[r.m_pnt].m_tag;
            }
        }
    }
}

void FSurf::DirtyPnt() {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->DirtyPnt();
}

void FSurf::ChangeWeight(GeomPick<double> const& pick, double w) {
    Seg* s = SegAtM(pick.Ih(), pick.EdgI());
    int const i = pick.EdgPntI();
    // The pick gives a position within the segment, not a store index, so it is checked against
    // the segment's own control point count.
    if (s == nullptr || i < 0 || i >= s->Count()) return;
    s->ChangeWeight(i, w);
}

void FSurf::MergeEdg(BaseSegment<double> const& seg, SIEO const& at) {
    Seg* s = SegAtM(at.m_ih, at.m_edg);
    if (s != nullptr) s->MergeP(*points, seg);
}

void FSurf::PntAddLegacy(int offset) {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->PntAddLegacy(offset);
}

// Merges within each loop first, then between each pair of loops once: for three loops the pairs
// are 0-1, 0-2 and 1-2. A hit does not end the search; the result only tells whether there was
// one.
bool FSurf::MergeSurfPoints(double tol) {
    bool any = false;
    int const n = loops.Length();
    for (int ih = 0; ih < n; ++ih)
        if (loops[ih] != nullptr && loops[ih]->MergeCurPnts(tol)) any = true;
    for (int i = 0; i < n; ++i)
        for (int l = i + 1; l < n; ++l)
            if (loops[i] != nullptr && loops[l] != nullptr &&
                loops[l]->MergeCurPnts(*loops[i], tol))
                any = true;
    return any;
}

// Rejects by box first, then chooses by the kind of the other surface: a NURBS surface goes to its
// own overload, a flat face is taken segment by segment over all its loops, holes included. Any
// other kind merges nothing.
bool FSurf::MergeSurfPointsBB(Surf const& other, double tol) {
    if (!Box().IsBoxOverlap(other.Box(), tol)) return false;
    if (other.IsNSurf()) return MergeSurfPointsBB(static_cast<NSurf const&>(other).Nurbs(), tol);
    if (!other.IsFSurf()) return false;
    FSurf const& o = static_cast<FSurf const&>(other);
    bool any = false;
    for (int ih = 0; ih < o.loops.Length(); ++ih) {
        if (o.loops[ih] == nullptr) continue;
        Container<Seg> const& segs = o.loops[ih]->Seg();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr && MergeSurfPointsBB(*segs[k], tol)) any = true;
    }
    return any;
}

bool FSurf::MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& pnts, double tol) {
    // Box() is the box of the outline alone, so this early exit relies on the holes lying within
    // the outline.
    if (!Box().IsBoxOverlap(box, tol)) return false;
    int count = 0;
    for (int ih = 0; ih < loops.Length(); ++ih) {
        NCur* l = loops[ih];
        // A control point within tol of a listed point may lie up to tol outside the given box,
        // so the loop boxes are widened by the same tolerance.
        if (l == nullptr || !l->m_box.IsBoxOverlap(box, tol)) continue;
        Container<Seg>& segs = l->SegM();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) count += Seg::Merge(*points, *segs[k], pnts, tol);
    }
    return count > 0;
}

// Gathers the store indexes of the segment's control points and a box around their positions, then
// merges against those. The box is built here from the points, so the segment's stored box need
// not be up to date.
bool FSurf::MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) {
    BBox<double> box;
    DynamicArray<int> pnts;
    for (int i = 0; i < seg.Count(); ++i) {
        Vec3<double> p;
        seg.CalcCp(p, i);
        // The first point sets both corners, so the default content of the box cannot leak into
        // the result.
        if (i == 0)
            box.Set2Pnt(p, p);
        else
            box.AddPnt(p);
        int const idx = seg.Pnt(i);
        // A control point with a negative index has no stored point to merge with: it widens the
        // box but is not listed. If none is listed, there is nothing to merge.
        if (idx >= 0) pnts.Add(idx, seg.Count());
    }
    if (seg.Count() == 0 || pnts.Length() == 0) return false;
    return MergeSurfPointsBB(box, pnts, tol);
}

bool FSurf::MergeSurfPointsBB(NurbsSurface<double> const& surf, double tol) {
    if (!Box().IsBoxOverlap(surf.m_box, tol)) return false;
    int count = 0;
    for (int ih = 0; ih < loops.Length(); ++ih) {
        NCur* l = loops[ih];
        if (l == nullptr || !l->m_box.IsBoxOverlap(surf.m_box, tol)) continue;
        Container<Seg>& segs = l->SegM();
        for (int k = 0; k < segs.Length(); ++k)
            if (segs[k] != nullptr) count += Merge<double>::NSurToSeg(*points, surf, *segs[k], tol);
    }
    return count > 0;
}

// All loops turn together, so the holes keep their direction relative to the outline.
void FSurf::FlipSurf() {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->FlipNorm();
}

// Turns the face so that its normal does not point against dir; a normal perpendicular to dir is
// left as it is.
void FSurf::AlignSurf(Vec3<double> const& dir) {
    if (loops.Length() == 0 || loops[0] == nullptr) return;
    int const n = loops[0]->SegCount();
    Vec3<double> norm;
    bool ok = CalcNorm(norm);
    // When the normal cannot be computed from the current first edge, the other starting edges are
    // tried. After n failed rotations the outline is back in its original order, so a failure
    // leaves the face unchanged; a success may leave the edges renumbered.
    for (int k = 0; !ok && k < n; ++k) {
        RotateLoop0();
        ok = CalcNorm(norm);
    }
    if (!ok) return;
    // The angle exceeds pi/2 exactly when the cosine is negative.
    if (norm.Dot(dir) < 0.0) FlipSurf();
}

// Puts a copy of seg in place of one edge, provided it joins the same two end points. The answer
// is -1 on every path, so it does not tell whether the edge was replaced.
int FSurf::RefineEdge(::Points<double>& /*store*/, BaseSegment<double> const& seg,
                      IhPntI const& at) {
    if (at.loop < 0 || at.position < 0) return -1;
    Seg const* old = SegAt(at.loop, at.position);
    int const n = seg.Count();
    if (old == nullptr || n < 1 || old->Count() < 1) return -1;
    int const a = old->Pnt(0);
    int const b = old->Pnt(old->Count() - 1);
    bool const fwd = seg.Pnt(0) == a && seg.Pnt(n - 1) == b;
    bool const rev = seg.Pnt(0) == b && seg.Pnt(n - 1) == a;
    if (!fwd && !rev) return -1;
    Seg* copy = seg.Clone();
    if (copy == nullptr) return -1;
    // The copy must run the way the old edge did, or the loop would break at this edge: for an old
    // edge from 3 to 7, a segment 7, 5, 3 is reversed to 3, 5, 7. When both ends are the same
    // point, both tests hold and the copy keeps its direction.
    if (!fwd) copy->Reverse();
    loops[at.loop]->SegM().Replace(copy, at.position);
    return -1;
}

// Removes singular segments, then the loops left without any. Set del means that the outline is
// lost and the face cannot stay; the result tells whether a segment was removed.
bool FSurf::FixSingular(bool& del) {
    del = false;
    bool any = false;
    int const n = loops.Length();
    DynamicArray<int> gone;
    for (int ih = 0; ih < n; ++ih) {
        NCur* l = loops[ih];
        if (l == nullptr) {
            gone.Add(ih, n);
            continue;
        }
        if (l->DelSingularSegLeg()) any = true;
        if (l->SegCount() == 0) gone.Add(ih, n);
    }
    // The indexes were gathered in ascending order, so looking at the first is enough to know
    // whether the outline is among them: with 1, 2 only holes go, with 0, 2 the face goes.
    if (n == 0 || (gone.Length() > 0 && gone[0] == 0)) {
        // The outline vanished: the caller deletes the face; its loop list stays as it is.
        del = true;
        if (n > 0) loops.SetNull(gone);
        return any;
    }
    // Later loops move down, so loop indexes taken before this call are no longer valid.
    if (gone.Length() > 0) loops.Delete(gone);
    return any;
}

// Looks for a starting edge from which the outline yields a normal. False means that the normal
// was fine and nothing changed; true means that the edges were rotated or, with del set, that no
// start works.
bool FSurf::FixDegeneratedNorm(bool& del) {
    del = false;
    Vec3<double> norm;
    if (CalcNorm(norm)) return false;
    int const n = (loops.Length() > 0 && loops[0] != nullptr) ? loops[0]->SegCount() : 0;
    // The initial order has already been tested, so n - 1 rotations cover all n starts: three for
    // a four-edge outline. An outline of one edge or none goes straight to del.
    for (int k = 0; k < n - 1; ++k) {
        RotateLoop0();
        if (CalcNorm(norm)) return true;
    }
    del = true;
    return true;
}

void FSurf::Move(Vec3<double> const& d) {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->MoveCp(d);
}

bool FSurf::CalcPnt(Vec3<double>& out, GeomPick<double> const& pick) const {
    if (!pick.IsSurfEdgT()) return false;
    Seg const* s = SegAt(pick.Ih(), pick.EdgI());
    if (s == nullptr) return false;
    s->CalcPnt(out, pick.EdgT());
    return true;
}

// The origin comes from a point on an edge or from a foot point on the face; the direction is the
// face normal in both cases, as a flat face has just one. The output is written only on success.
bool FSurf::CalcPntNorm(BRay<double>& out, GeomPick<double> const& pick) const {
    Vec3<double> origin;
    if (pick.IsSurfEdgT()) {
        if (!CalcPnt(origin, pick)) return false;
    } else if (pick.IsSurfFoot() && pick.IsFSurfPick()) {
        // Both tests above are needed before the cast, since the foot point is a member of the
        // flat face's own pick type.
        origin = static_cast<FSurPick<double> const&>(pick).m_foot;
    } else {
        return false;
    }
    Vec3<double> norm;
    if (!CalcNorm(norm)) return false;
    out.origin = origin;
    out.direction = norm;
    return true;
}

// The outline alone decides the normal. False is what sends AlignSurf and FixDegeneratedNorm to
// another starting edge.
bool FSurf::CalcNorm(Vec3<double>& out) const {
    if (loops.Length() == 0 || loops[0] == nullptr) return false;
    return loops[0]->CalcSurfNorm(out);
}

bool FSurf::CalcCSys(CSys<double>& out) const {
    if (loops.Length() == 0 || loops[0] == nullptr) return false;
    return loops[0]->CalcCSys(out);
}

bool FSurf::CalcEdgPnt(Vec3<double>& out, IhEdgT<double> const& at) const {
    Seg const* s = SegAt(at.ih, at.edge);
    if (s == nullptr) return false;
    s->CalcPnt(out, at.t);
    return true;
}

bool FSurf::CalcEdgTan(BRay<double>& out, IhEdgT<double> const& at) const {
    Seg const* s = SegAt(at.ih, at.edge);
    if (s == nullptr) return false;
    s->CalcTan(out, at.t);
    return true;
}

bool FSurf::CalcEdgNorm(Vec3<double>& out, IhEdgT<double> const& /*at*/) const {
    return CalcNorm(out);
}

// A unit direction in the face's plane, at right angles to the edge: normal x tangent. With normal
// (0, 0, 1) and tangent (1, 0, 0) it is (0, 1, 0); c_cw reverses the tangent first and gives (0,
// -1, 0).
bool FSurf::CalcEdgPerpOut(BRay<double>& out, e_CwAcw side, IhEdgT<double> const& at) const {
    BRay<double> tan;
    if (!CalcEdgTan(tan, at)) return false;
    if (side == e_CwAcw::c_cw) tan.direction = -tan.direction;
    Vec3<double> norm;
    if (!CalcNorm(norm)) return false;
    Vec3<double> d = norm.Cross(tan.direction);
    // Fails for a tangent of zero length, which has no perpendicular; out is then untouched.
    if (!d.Normalize()) return false;
    out.origin = tan.origin;
    out.direction = d;
    return true;
}

// Collects, per store point, the places on this face's edges that belong to it, each with the face
// normal. The caller sizes out beforehand, one list per point; points beyond its length are
// skipped. Without a normal nothing is added.
void FSurf::CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int s) const {
    Vec3<double> norm;
    if (!CalcNorm(norm)) return;
    DynamicArray<double> ts;
    for (int ih = 0; ih < loops.Length(); ++ih) {
        if (loops[ih] == nullptr) continue;
        Container<Seg> const& segs = loops[ih]->Seg();
        for (int k = 0; k < segs.Length(); ++k) {
            Seg const* sg = segs[k];
            if (sg == nullptr) continue;
            ts.Reset();
            sg->CalcNewtonIsoDivT(ts, 1, true);
            // Parameter l belongs to control point l, so the loop stops at the shorter of the two
            // lists.
            for (int l = 0; l < ts.Length() && l < sg->Count(); ++l) {
                int const p = sg->Pnt(l);
                if (p < 0 || p >= out.Length()) continue;
                auto* item = new Pair<SIEP, BRay<double>>();
                // The key records surface s, loop, edge and point, so entries from several
                // surfaces can share a list and still be told apart.
                item->key = SIEP{s, ih, k, p};
                sg->CalcPnt(item->value.origin, ts[l]);
                item->value.direction = norm;
                Container<Pair<SIEP, BRay<double>>>& list = out.GetDeferM(p);
                list.m_items = MoveItemToCont(list.m_items, list.m_count, list.m_capacity, item, 4);
            }
        }
    }
}

bool FSurf::CalculateOppositeEdgPick(ESurPick<double>& /*out*/,
                                     ESurPick<double> const& /*in*/) const {
    return false;
}

// Projects the middle of the outline's box onto the face's plane along the plane normal, as the
// box middle of a tilted or curved outline may lie off it. It reads the stored box, which must be
// current.
bool FSurf::_CalcCenter(Vec3<double>& out) const {
    CSys<double> cs;
    if (!CalcCSys(cs)) return false;
    BBox<double> const& b = Box();
    Vec3<double> const c = (b.min + b.max) * 0.5;
    Vec3<double> k = cs.k;
    double const kk = k.Dot(k);
    if (kk <= 0.0) return false;
    // Dividing by k.k makes the length of k irrelevant: with k = (0, 0, 2), origin (0, 0, 1) and c
    // = (3, 4, 5) the factor is 8 / 4 = 2 and the result (3, 4, 1).
    out = c - k * ((c - cs.origin).Dot(k) / kk);
    return true;
}

void FSurf::ExportPnt(DynamicArray<int>& out, int ih) const {
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return;
    loops[ih]->ExportPnt(out);
}

void FSurf::ExportCP(VectorArray<Vec3<double>, double>& out) const {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) Seg::ExportChainCp(out, loops[ih]->Seg(), loops[ih]->m_closed);
}

// Only the outline counts: a null or empty hole does not make the face invalid, and a valid face
// may still have no normal.
bool FSurf::IsValid() const {
    return loops.Length() > 0 && loops[0] != nullptr && loops[0]->SegCount() > 0;
}

bool FSurf::IsNaN() const {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr && loops[ih]->IsNaN()) return true;
    return false;
}

bool FSurf::IsEdgAlloc(int /*e*/) const {
    return true;
}

bool FSurf::IsEdgSingular(int ih, int e) const {
    Seg const* s = SegAt(ih, e);
    // An edge that does not exist is no usable boundary edge either.
    return s == nullptr || s->IsSingularPnt();
}

// The loop index is not restricted to the outline, so an edge of a hole qualifies too.
bool FSurf::IsEdgOuterNotSing(int ih, int e) const {
    return !IsEdgSingular(ih, e);
}

// A face without loops counts as linear, since no loop contradicts it.
bool FSurf::IsLinear() const {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr && !loops[ih]->IsPolyLine()) return false;
    return true;
}

bool FSurf::IsFlat(double /*tol*/) const {
    return false;
}

void FSurf::Log(char const* caption, int /*n*/) const {
    for (int ih = 0; ih < loops.Length(); ++ih)
        if (loops[ih] != nullptr) loops[ih]->Log(caption, ih);
}

// Gives the store index of the picked control point. Besides the -1 for an unsuitable pick, a
// control point that has no stored point can itself answer a negative index, so callers test for
// below 0.
int FSurf::PickPnt(GeomPick<double> const& pick) const {
    if (!pick.IsSurfEdgPntI()) return -1;
    Seg const* s = SegAt(pick.Ih(), pick.EdgI());
    int const i = pick.EdgPntI();
    if (s == nullptr || i < 0 || i >= s->Count()) return -1;
    return s->Pnt(i);
}

double FSurf::PickPntWght(GeomPick<double> const& pick) const {
    if (!pick.IsSurfEdgPntI()) return -1.0;
    Seg const* s = SegAt(pick.Ih(), pick.EdgI());
    int const i = pick.EdgPntI();
    if (s == nullptr || i < 0 || i >= s->Count()) return -1.0;
    return s->Weight(i);
}

int FSurf::EdgCount(int ih) const {
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return 0;
    return loops[ih]->SegCount();
}

Container<BaseSegment<double>> const& FSurf::operator[](int ih) const {
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return NoSegs();
    return loops[ih]->Seg();
}

Container<BaseSegment<double>>& FSurf::operator[](int ih) {
    if (ih < 0 || ih >= loops.Length() || loops[ih] == nullptr) return NoSegsM();
    return loops[ih]->SegM();
}

// The stored box of the outline, only as recent as its last refresh; without an outline, a shared
// default box.
BBox<double> const& FSurf::Box() const {
    static BBox<double> const s_none;
    if (loops.Length() == 0 || loops[0] == nullptr) return s_none;
    return loops[0]->m_box;
}

// The axis is ignored: this is the bubble as last computed, for whichever axis that was.
// BubbleDEFER brings it to the wanted axis first.
BBubble<double> const& FSurf::Bubble(e_PAxis /*axis*/) const {
    static BBubble<double> const s_none;
    if (loops.Length() == 0 || loops[0] == nullptr) return s_none;
    return loops[0]->m_bubble;
}

// The reference is to the loop's own bubble, so a later call with another axis changes what an
// earlier caller still holds.
BBubble<double> const& FSurf::BubbleDEFER(e_PAxis axis) {
    if (loops.Length() == 0 || loops[0] == nullptr) return Bubble(axis);
    loops[0]->RefreshBubble(axis);
    return loops[0]->m_bubble;
}

BBubble<double> const& FSurf::BubbleDEFER(int ih, int e, e_PAxis axis) {
    Seg* s = SegAtM(ih, e);
    if (s == nullptr) return Bubble(axis);
    // Recomputed only when the axis differs, and from the segment's box, which must therefore be
    // current before the call.
    if (s->m_bubble.axis != axis) s->m_bubble.SetBox(s->m_box, axis);
    return s->m_bubble;
}
