/*
 * Implements the element behaviour that does not depend on the surface kind: topology lookup, edge
 * geometry, checks, cloning, transforms and welding. Points and edges are addressed by small
 * records (element, ih, edge, point); a walk starts from such a record, and the Iter calls advance
 * it and return false at the end, which is why the loops are do-while. Control points are
 * references whose m_pnt indexes the shared store m_points, with a negative value for a reference
 * that has no stored point. Clones get their references marked through m_refresh, and the weld
 * functions then join the references of elements that meet at an edge.
 */
#include "geom/elem/Element.h"

#include "base/Container.h"
#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/elem/Points.h"
#include "geom/elem/Quad.h"
#include "geom/elem/RemEdgTopo.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LineSegment.h"

#include <cmath>

template <class T>
Element<T>::~Element() = default;

// The box extents stay as they were and only the valid flag drops. AddBox then takes over the next
// box whole instead of merging it with the old extents.
template <class T>
void Element<T>::Reset() {
    m_box.valid = false;
    m_bubble.axis = static_cast<e_PAxis>(-1);
}

// Writes the address as given without a range check, so the caller supplies values that exist in
// the element.
template <class T>
void Element<T>::CalcPT(PntTopo& t, int elem, int ih, int edg, int pt) const {
    t.m_elem = elem;
    t.m_ih = ih;
    t.m_edg = edg;
    t.m_pt = pt;
}

// The stored order is followed only when the element has an orientation equal to the wanted sense.
// An element without an orientation takes the reverse walk for either sense.
template <class T>
bool Element<T>::IterElemEdgPnt(PntTopo& t, e_CwAcw const& sense) const {
    if (IsOrient() && sense == Orient()) return IterElemEdgPnt(t);
    return IterElemEdgPntRev(t);
}

// The length comes from the edge's segment alone; an edge without one gives 0, and its chord is
// not measured.
template <class T>
T Element<T>::CalcEdgLength(EdgTopo const& e) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    return seg != nullptr ? seg->CalcLength() : T(0);
}

template <class T>
T Element<T>::CalcEdgLengthRaw(EdgTopo const& e) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    return seg != nullptr ? seg->CalcLengthRaw() : T(0);
}

// An edge counts as collapsed when all its points are the same as its first. References to points
// 7 and 7 give true, 7 and 9 give false, and an edge with fewer than two points is collapsed by
// definition.
template <class T>
bool Element<T>::IsEdgNone(EdgTopo const& e) const {
    int const n = EdgPntTpCount(e);
    if (n < 2) return true;
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    PRef<T> const& first = PC(t);
    // A first point without a store index settles the question as not collapsed, before any
    // comparison is made.
    if (first.m_pnt < 0) return false;
    // The count bounds the walk, so a kind whose edge walk does not wrap cannot loop forever.
    for (int k = 1; k < n; ++k) {
        if (!IterTpEdgPnt(t)) break;
        if (!first.IsSamePnt(PC(t))) return false;
    }
    return true;
}

// The flag index runs on across the loops: with loops of 4 and 3 edges, edge 1 of the second loop
// is flag 5. An array that arrives empty stays empty unless a collapsed edge is found, and that
// gives the length test at the end its meaning.
template <class T>
bool Element<T>::CalcElemEdgErr(DynamicArray<bool>& flags) const {
    int running = 0;
    for (int ih = 0; ih < IhCount(); ++ih) {
        int const edges = EdgCount(ih);
        for (int edg = 0; edg < edges; ++edg, ++running) {
            if (!IsEdgNone(EdgTopo{m_elem_i, ih, edg})) continue;
            // A flag array that is too short is extended with false entries, so that no flag
            // is written past its end.
            int const want = flags.Length() == 0 ? CalcElemEdgCount() : running + 1;
            // An empty array is filled to the full edge count at the first hit, 7 in the example
            // of two loops, so later hits need no growth. A shorter array that already has entries
            // grows just far enough for this flag.
            for (int k = flags.Length(); k < want; ++k) flags.Add(false, want);
            flags[running] = true;
        }
    }
    return flags.Length() > 0;
}

// Checks both sides of each control point record. The twin may be null and then passes.
template <class T>
bool Element<T>::IsValid() const {
    Points<T> const& store = *m_points;
    auto valid = [&store](PRef<T> const* ref) {
        if (ref == nullptr) return true;
        // Only the upper bound is tested, because a negative index is the legal mark of a
        // reference without a stored point.
        if (ref->m_pnt >= store.Length()) return false;
        // IsUvIntrUniqueMapI also refuses a range that leaves the UV entry list.
        return store.IsUvIntrUniqueMapI(ref->m_uv);
    };
    PntTopo t;
    do {
        ShaPRef<T, PRef<T> const> const sha = ShaPC(t);
        if (!valid(sha.m_p) || !valid(sha.m_twin)) return false;
    } while (IterElemShaP(t));
    return true;
}

template <class T>
bool Element<T>::Import(MemBlockR& reader, double version) {
    if (!reader.ReadNext(m_mat)) return false;
    // Data older than this version holds no sketch colour; the member then keeps its present value
    // and the read still succeeds.
    if (version < c_ver_sketch_col) return true;
    return reader.ReadNext(m_sketch_col);
}

// The order must match Import: material first, then sketch colour. The colour is written
// unconditionally, so the data fits a reader that is given a version of at least c_ver_sketch_col.
template <class T>
bool Element<T>::Export(MemBlockW& writer) const {
    return writer.WriteNextRaw(&m_mat, sizeof(m_mat)) &&
           writer.WriteNextRaw(&m_sketch_col, sizeof(m_sketch_col));
}

template <class T>
int Element<T>::CalcElemEdgCount() const {
    int count = 0;
    for (int ih = 0; ih < IhCount(); ++ih) count += EdgCount(ih);
    return count;
}

// This total is the range of CalcElemEdgPtI, whose results for this element run from 0 to one
// less.
template <class T>
int Element<T>::CalcElemEdgPntTpCount() const {
    int count = 0;
    for (int ih = 0; ih < IhCount(); ++ih)
        for (int edg = 0; edg < EdgCount(ih); ++edg)
            count += EdgPntTpCount(EdgTopo{m_elem_i, ih, edg});
    return count;
}

// Turns a running edge number into loop and edge by taking off whole loops. With loops of 4 and 3
// edges, n = 5 becomes 5 - 4 = 1, so ih = 1 and edg = 1, while n = 7 fails. After a failure ih and
// edg hold no usable address.
template <class T>
bool Element<T>::FindElemEdg(int n, int& ih, int& edg) const {
    if (n < 0) return false;
    for (ih = 0; ih < IhCount(); ++ih) {
        int const edges = EdgCount(ih);
        if (n < edges) {
            edg = n;
            return true;
        }
        n -= edges;
    }
    return false;
}

// An n outside the element's edges gives a default record, which is also the value AllocLength
// starts its walk from, so the record alone does not signal the miss.
template <class T>
EdgTopo Element<T>::CalcElemEdgEtp(int n) const {
    int ih = 0;
    int edg = 0;
    if (!FindElemEdg(n, ih, edg)) return EdgTopo{};
    return EdgTopo{m_elem_i, ih, edg};
}

// The element number already in t is kept, and an n out of range leaves t as it was.
template <class T>
void Element<T>::CalcElemEdgPt(PntTopo& t, int n) const {
    int ih = 0;
    int edg = 0;
    if (FindElemEdg(n, ih, edg)) CalcPT(t, t.m_elem, ih, edg, 0);
}

// Adds the points of all earlier loops, then those of the earlier edges in this loop, then the
// place within the edge. With 2 points per edge, edge 2 and point 1 of the first loop give 2 + 2 +
// 1 = 5.
template <class T>
int Element<T>::CalcElemEdgPtI(PntTopo const& t) const {
    int count = 0;
    for (int ih = 0; ih < t.m_ih; ++ih)
        for (int edg = 0; edg < EdgCount(ih); ++edg)
            count += EdgPntTpCount(EdgTopo{t.m_elem, ih, edg});
    for (int edg = 0; edg < t.m_edg; ++edg) count += EdgPntTpCount(EdgTopo{t.m_elem, t.m_ih, edg});
    return count + t.m_pt;
}

// ---- Edge and point queries ---------------------------------------------------------------------

template <class T>
PRef<T> const& Element<T>::EdgPC(EdgTopo const& e, int pt) const {
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, pt);
    return PC(t);
}

template <class T>
Vec3<T> Element<T>::EdgStoredPos(EdgTopo const& e, int pt) const {
    PRef<T> const& ref = EdgPC(e, pt);
    int const i = ref.m_pnt;
    // The stored position is preferred, so two elements that refer to the same stored point read
    // identical coordinates. A reference without a valid index falls back on its own position.
    return i >= 0 && i < m_points->Length() ? m_points->m_pnts[i].m_pos : ref.CalcCp();
}

// The parameter follows the direction of the edge record, not that of the stored points. With a
// segment, t lies in the segment's own range; without one, it runs from 0 to 1 along the chord.
template <class T>
void Element<T>::CalcEdgPnt(Vec3<T>& out, SurfEtp const& e, T t) const {
    bool const fwd = IsEdgFwd(e);
    BaseSegment<T> const* seg = IsEdgSeg(e) ? EdgSeg(static_cast<EdgTopo const&>(e)) : nullptr;
    if (seg != nullptr) {
        // Mirrors t within the segment's range: for a range from 2 to 5, t = 3 becomes 5 - (3 - 2)
        // = 4.
        seg->CalcPnt(out, fwd ? t : seg->EndT() - (t - seg->StartT()));
        return;
    }
    Vec3<T> const p0 = EdgPC(e, 0).CalcCp();
    Vec3<T> const p1 = EdgPC(e, 1).CalcCp();
    out = fwd ? p0 + (p1 - p0) * t : p1 + (p0 - p1) * t;
}

// Lists the indexes in stored order, replacing the old content. Points without a store index are
// not filtered out, so negative entries can occur.
template <class T>
void Element<T>::CalcEdgPnt(DynamicArray<int>& out, EdgTopo const& e) const {
    int const n = EdgPntTpCount(e);
    out.ReAllocMem(n);
    out.Reset();
    PntTopo t;
    CalcPT(t, e.m_elem, e.m_ih, e.m_edg, 0);
    for (int k = 0; k < n; ++k) {
        out.Add(Pnt(t), n);
        if (!IterTpEdgPnt(t)) break;
    }
}

// The tangent is a chord that spans level + 1 points and points along the stored edge direction at
// both ends. With 4 points, level 0 uses p1 - p0 and p3 - p2, and level 1 uses p2 - p0 and p3 -
// p1.
template <class T>
bool Element<T>::CalcEdgLevTan(Vec3<T>& out, EdgTopo const& e, e_StartEnd const& end,
                               int level) const {
    int const n = EdgPntCount(e);
    if (n < 1) {
        out = Vec3<T>(T(0), T(0), T(0));
        return false;
    }
    // Keeps a large level inside the edge: with 4 points, level 5 uses the full chord p3 - p0 at
    // either end.
    auto clamp = [n](int i) { return i < 0 ? 0 : (i > n - 1 ? n - 1 : i); };
    if (end == e_Start)
        out = EdgStoredPos(e, clamp(level + 1)) - EdgStoredPos(e, 0);
    else
        out = EdgStoredPos(e, n - 1) - EdgStoredPos(e, clamp(n - level - 2));
    return out.Normalize();
}

template <class T>
void Element<T>::CalcNewtonIsoDivT(DynamicArray<T>& out, EdgTopo const& e, int n,
                                   bool omitEnd) const {
    BaseSegment<T> const* seg = EdgSeg(e);
    if (seg != nullptr) {
        seg->CalcNewtonIsoDivT(out, n, omitEnd);
        return;
    }
    // Raised to 1 before it becomes a divisor. For n = 4 the values are 0, 0.25, 0.5 and 0.75,
    // followed by 1 unless the end is omitted. The segment branch above passes n on unchanged.
    if (n < 1) n = 1;
    out.Reset();
    out.ReAlloc(omitEnd ? n : n + 1);
    for (int j = 0; j < out.Length(); ++j) out[j] = T(1) / T(n) * T(j);
}

template <class T>
int Element<T>::EdgEndPnt(EdgTopo const& e) const {
    return EtpEndP(e).m_pnt;
}

// Relies on the edge having at least one point, since the last place is the count minus one.
template <class T>
PRef<T> const& Element<T>::EtpEndP(EdgTopo const& e) const {
    return EdgPC(e, EdgPntCount(e) - 1);
}

// The edge is read backwards only when both the record and the element have an orientation and the
// two differ. An undecided record counts as forward. SEtpEndP uses the same test with the ends
// exchanged, so the two must change together.
template <class T>
PRef<T> const& Element<T>::SEtpStartP(SurfEtp const& e) const {
    bool const reversed =
        e.m_orient != e_CwAcw::c_undecided && IsOrient() && !(e.m_orient == Orient());
    return reversed ? EtpEndP(e) : EdgPC(e, 0);
}

template <class T>
PRef<T> const& Element<T>::SEtpEndP(SurfEtp const& e) const {
    bool const reversed =
        e.m_orient != e_CwAcw::c_undecided && IsOrient() && !(e.m_orient == Orient());
    return reversed ? EdgPC(e, 0) : EtpEndP(e);
}

// Compares only the two end points of each edge, so inner points play no part. On failure dir is
// untouched and out holds whatever the walk left there.
template <class T>
bool Element<T>::FindEdge(EdgTopo& out, e_FwdRev& dir, PRef<T> const& a, PRef<T> const& b) const {
    out = EdgTopo{m_elem_i, 0, 0};
    do {
        PRef<T> const& s = EdgPC(out, 0);
        PRef<T> const& e = EtpEndP(out);
        // Forward is tested first, so an edge whose ends are the same point is reported as
        // forward.
        if (s.IsSamePnt(a) && e.IsSamePnt(b)) {
            dir = e_Fwd;
            return true;
        }
        if (s.IsSamePnt(b) && e.IsSamePnt(a)) {
            dir = e_Rev;
            return true;
        }
    } while (IterElemEdgFwd(out));
    return false;
}

template <class T>
void Element<T>::AllocLength() {
    EdgTopo e;
    do {
        // Only knot edges are prepared, and segments that already report a length are left alone.
        if (!IsEdgKnot(e)) continue;
        BaseSegment<T>* seg = EdgSegM(e);
        if (seg != nullptr && !seg->IsLength()) seg->AllocLength(T(1e-10));
    } while (IterElemEdgFwd(e));
}

template <class T>
void Element<T>::CalcElemUvMapI(DynamicArray<unsigned int>& list) const {
    // Only the first control point is asked, and the count test keeps an element without control
    // points from reading one.
    if (CalcPRefCount() > 0) m_points->CalcUniqueUvMapI(list, PC(PntTopo{}), 0);
}

// One flagged point is enough. An index beyond the flag array counts as not flagged, so the array
// may be shorter than the store.
template <class T>
bool Element<T>::IsPntBool(DynamicArray<bool> const& flags) const {
    PntTopo t;
    do {
        int const i = Pnt(t);
        if (i >= 0 && i < flags.Length() && flags[i]) return true;
    } while (IterElemP(t));
    return false;
}

// Sharing a single stored point with the other element is enough; a common edge is not required.
// The answer comes from the store's record of which elements meet at a point.
template <class T>
bool Element<T>::IsConnected(int elem) const {
    PntTopo t;
    do {
        int const i = Pnt(t);
        if (i >= 0 && m_points->IsPntElemIncid(i, elem)) return true;
    } while (IterElemLpEdgPnt(t));
    return false;
}

// The element a record names, or null when the container has none there.
template <class T>
static Element<T> const* ElemOf(Container<Element<T>> const& elems, PntTopo const& t) {
    return t.m_elem >= 0 && t.m_elem < elems.Length() ? elems[t.m_elem] : nullptr;
}

// Takes one clockwise step from a and tests whether it lands on b, so true means that a follows b
// anticlockwise. Records of different elements give false.
template <class T>
bool Element<T>::IsPtCornAcw(Container<Element> const& elems, PntTopo const& a, PntTopo const& b) {
    Element const* e = ElemOf(elems, a);
    if (a.m_elem != b.m_elem || e == nullptr) return false;
    PntTopo c = a;
    e->IterElemEdgPnt(c, e_CwAcw(e_CwAcw::c_cw));
    return c.IsEqualPt(b);
}

// Steps clockwise from a in its element and anticlockwise from b in the other, and asks whether
// both steps reach the same stored point. The points of a and b themselves are not compared here.
template <class T>
bool Element<T>::IsPtCornShaEdgAcw(Container<Element> const& elems, PntTopo const& a,
                                   PntTopo const& b) {
    Element const* ea = ElemOf(elems, a);
    Element const* eb = ElemOf(elems, b);
    if (ea == nullptr || eb == nullptr) return false;
    PntTopo ca = a;
    ea->IterElemEdgPnt(ca, e_CwAcw(e_CwAcw::c_cw));
    PntTopo cb = b;
    eb->IterElemEdgPnt(cb, e_CwAcw(e_CwAcw::c_acw));
    int const p = ea->Pnt(ca);
    // The index must be real, as two missing points would both be negative and match. The last
    // test rejects a collapsed edge, where the step from a ends on a's own point.
    return p >= 0 && p == eb->Pnt(cb) && p != ea->Pnt(a);
}

// ---- Cloning, welding and transforms ------------------------------------------------------------

template <class T>
Element<T>* Element<T>::CloneDirtyPnt(Points<T> const& store) const {
    // Clone may give null, which is passed on. The marking touches the copy only.
    Element* c = Clone(store);
    return c != nullptr ? c->DirtyPnt() : nullptr;
}

// The copy has no link into any store: its references lose both their point index and their UV
// range.
template <class T>
Element<T>* Element<T>::CloneNoPnt(Points<T> const& store) const {
    Element* c = Clone(store);
    if (c != nullptr) c->ClearPnt();
    return c;
}

template <class T>
Element<T>* Element<T>::CloneDelPntDirty(Points<T> const& store,
                                         DynamicArray<bool> const& del) const {
    Element* c = CloneDelPnt(store, del);
    return c != nullptr ? c->DirtyPnt() : nullptr;
}

template <class T>
Container<Element<T>>* Element<T>::CloneExplPntDirty(Points<T> const& store, DynamicArray<int>& ids,
                                                     DynamicArray<bool> const& cut) const {
    Container<Element>* pieces = CloneExplPnt(store, ids, cut);
    if (pieces == nullptr) return nullptr;
    // Entries of the result may be null and are stepped over, so users of the container have to
    // expect them too.
    for (int k = 0; k < pieces->Length(); ++k)
        if ((*pieces)[k] != nullptr) (*pieces)[k]->DirtyPnt();
    return pieces;
}

// Copies the attributes but no control points. The element number is copied as well, so a clone
// that gets a new place needs a new number.
template <class T>
void Element<T>::CopyElem(Element const& src, bool withBox) {
    m_host_pol = src.m_host_pol;
    m_mat = src.m_mat;
    m_sketch_col = src.SketchColor();
    m_elem_i = src.m_elem_i;
    // Without the box, this element's own box stays as it is; it is not marked invalid.
    if (!withBox) return;
    m_box.min = src.m_box.min;
    m_box.max = src.m_box.max;
    m_box.valid = src.m_box.valid;
}

// An invalid box has no meaningful extents, and merging with them could widen the result, so the
// new box replaces them. Its valid flag is taken too, so adding an invalid box to an invalid one
// leaves it invalid.
template <class T>
void Element<T>::AddBox(BBox<T> const& box) {
    if (m_box.valid) {
        m_box.AddBox(box);
        return;
    }
    m_box.min = box.min;
    m_box.max = box.max;
    m_box.valid = box.valid;
}

// Every control point once, through the mutable reference. An element without control points
// has no record to visit.
template <class T, class F>
static void ForEachPM(Element<T>& e, F&& f) {
    if (e.CalcPRefCount() <= 0) return;
    PntTopo t;
    do {
        f(e.PM(t));
    } while (e.IterElemP(t));
}

// Unlinked references are skipped, so one cleared by ClearPnt keeps its -1. Returning the element
// lets the clone methods chain the call.
template <class T>
Element<T>* Element<T>::DirtyPnt() {
    ForEachPM(*this, [](PRef<T>& r) {
        if (r.m_pnt >= 0) r.m_refresh = 0;
    });
    return this;
}

// Works as DirtyPnt does but sets the state to 2, so the two kinds of marking stay
// distinguishable.
template <class T>
Element<T>* Element<T>::DirtyPntModif() {
    ForEachPM(*this, [](PRef<T>& r) {
        if (r.m_pnt >= 0) r.m_refresh = 2;
    });
    return this;
}

// Cuts every reference from the store, linked or not. The state, the index and the UV range are
// reset together, as the last two are only meaningful against a store.
template <class T>
void Element<T>::ClearPnt() {
    ForEachPM(*this, [](PRef<T>& r) {
        r.m_refresh = -1;
        r.m_pnt = -1;
        r.m_uv = Interval{};
    });
}

// Scales about the origin. The box is refreshed after the last point has moved, as it would
// otherwise describe the old shape.
template <class T>
void Element<T>::Scale(T s) {
    ForEachPM(*this, [s](PRef<T>& r) { r.ChangeCp(r.CalcCp() * s); });
    RefreshBoxRecur();
}

// Rotates about the z axis through the origin, with the angle in radians, and leaves z unchanged.
// At pi/2 the point (1, 0, z) goes to (0, 1, z), up to rounding.
template <class T>
void Element<T>::RotateAcwXY(T angle) {
    T const c = std::cos(angle);
    T const s = std::sin(angle);
    ForEachPM(*this, [c, s](PRef<T>& r) {
        // The old position is held in a local because both new coordinates need the old x and y.
        Vec3<T> const p = r.CalcCp();
        r.ChangeCp(Vec3<T>(p.x * c - p.y * s, p.x * s + p.y * c, p.z));
    });
    RefreshBoxRecur();
}

// The result is a new object that the caller takes over, or null when too few distinct corners are
// left.
template <class T>
Element<T>* Element<T>::CreateQuadTri(Points<T> const& store, st_GCorePolygon* host,
                                      PRef<T> const& r1, PRef<T> const& r2, PRef<T> const& r3,
                                      PRef<T> const& r4) {
    // Only consecutive corners count: corners that meet across a diagonal keep the quad.
    bool const c12 = r1.IsSamePnt(r2);
    bool const c23 = r2.IsSamePnt(r3);
    bool const c34 = r3.IsSamePnt(r4);
    bool const c41 = r4.IsSamePnt(r1);
    int const pairs = int(c12) + int(c23) + int(c34) + int(c41);
    if (pairs == 0) return new Quad<T>(store, host, r1, r2, r3, r4);
    // Points 5, 5, 5, 8 match in two consecutive pairs and leave only two distinct corners, which
    // is no triangle.
    if (pairs > 1) return nullptr;
    // The remaining corners keep their cyclic order, and so the winding. Points 5, 5, 8, 9 give
    // the triangle 5, 8, 9.
    if (c12) return new Triangle<T>(store, host, r2, r3, r4);
    if (c23) return new Triangle<T>(store, host, r1, r3, r4);
    if (c34) return new Triangle<T>(store, host, r1, r2, r4);
    return new Triangle<T>(store, host, r1, r2, r3);
}

// Expects the edits of one element to stand next to each other. For elements 3, 3, 7, element 3 is
// compacted after the second edit and 7 after the third; a later second run for 3 would meet an
// element that is already compacted.
template <class T>
void Element<T>::EditEdg(Container<Element>& elems, DynamicArray<RemEdgTopo> const& edits) {
    int const n = edits.Length();
    for (int k = 0; k < n; ++k) {
        int const i = edits[k].m_elem;
        // Edits that name no existing element are skipped without notice.
        if (i < 0 || i >= elems.Length() || elems[i] == nullptr) continue;
        elems[i]->EditEdg(edits[k]);
        // The run of an element's edits ends at the list's end or where another element's
        // edits begin, so every edited element is compacted once its edits are applied.
        if (k + 1 == n || edits[k + 1].m_elem != i) elems[i]->ShrinkEdg();
    }
}

// Joins the references of two elements point by point along a common edge and returns how many
// pairs WeldNew reported as welded. A return of 0 can also mean that the point counts differ or
// that the edge is empty.
template <class T>
int Element<T>::WeldEdg(NewPntCnt& cnt, Element& a, Element& b, SurfEtp const& ea,
                        SurfEtp const& eb) {
    int const nA = a.EdgPntCount(ea);
    int const nB = b.EdgPntCount(eb);
    int const tA = a.EdgPntTpCount(ea);
    int const tB = b.EdgPntTpCount(eb);
    if (nA != nB || tA != tB || nA < 1) return 0;
    // True when both records run with their elements or both run against them; the stored points
    // are then paired from the same end. Otherwise b is walked from its last point back, so with 4
    // points a's 0, 1, 2, 3 meet b's 3, 2, 1, 0.
    bool const same = (a.Orient() == ea.m_orient) == (b.Orient() == eb.m_orient);
    PntTopo pa;
    a.CalcPT(pa, ea.m_elem, ea.m_ih, ea.m_edg, 0);
    PntTopo pb;
    b.CalcPT(pb, eb.m_elem, eb.m_ih, eb.m_edg, same ? 0 : nB - 1);
    int welded = 0;
    for (int k = 0; k < tA; ++k) {
        ShaPRef<T> sa = a.ShaPM(pa);
        ShaPRef<T> sb = b.ShaPM(pb);
        if (ShaPRef<T>::WeldNew(cnt, sa, sb)) ++welded;
        a.IterEdgPnt(pa);
        if (same)
            b.IterEdgPnt(pb);
        else
            b.IterEdgPntRev(pb);
    }
    return welded;
}

// This accessor and the three after it each own a separate buffer per thread and real type, so a
// bool list and an int list can be in use together. A nested call of the same accessor resets the
// list that the outer user still holds.
template <class T>
SSlave<SMBuff<DynamicArray<bool>>> Element<T>::BoolBuffScopeSL() {
    thread_local SMBuff<DynamicArray<bool>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<int>>> Element<T>::IntBuffScopeSL() {
    thread_local SMBuff<DynamicArray<int>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<KnotTopo<T>>>> Element<T>::KtBuffScopeSL() {
    thread_local SMBuff<DynamicArray<KnotTopo<T>>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template <class T>
SSlave<SMBuff<DynamicArray<Vec2<T>>>> Element<T>::Vec2BuffScopeSL() {
    thread_local SMBuff<DynamicArray<Vec2<T>>> s_sm_buff;
    return s_sm_buff.ResetScopeSL();
}

template class Element<double>;
template class Element<float>;

// Gives a divided edge one chain of line segments shared by the elements that meet there. The
// first caller to find the chain empty builds it from its own references, and each caller then
// welds its references to the chain, so elements arriving later join the same points.
template <class T>
void CloneDivDirtyPnt_WeldEdge(ObjectArray<PntPos<T>>& refs, NewPntCnt& cnt,
                               Container<Container<BaseSegment<T>>>& chains,
                               DynamicArray<ShaEtpI> const& shaEtp,
                               DynamicArray<unsigned int> const& divs, int i) {
    if (i < 0 || i >= shaEtp.Length()) return;
    int const s = shaEtp[i].m_sha;
    if (s < 0 || s >= chains.Length() || chains[s] == nullptr) return;
    // The chain is stored in the direction of the shared edge; rev says that this element runs
    // along it the other way.
    bool const rev = shaEtp[i].m_rev != 0;
    Container<BaseSegment<T>>& chain = *chains[s];
    if (chain.Length() == 0) {
        if (i >= divs.Length()) return;
        int const n = static_cast<int>(divs[i]);
        // A chain needs n + 1 references along the edge; fewer (or a count that does not fit
        // an int) leaves it empty.
        if (n <= 0 || refs.Length() - 1 < n) return;
        chain.ReAllocMem(n);
        for (int g = 0; g < n; ++g) {
            // With n = 3 and rev set, the segments run refs[3] to refs[2], refs[2] to refs[1] and
            // refs[1] to refs[0].
            PntPos<T> const& a = rev ? refs[n - g] : refs[g];
            PntPos<T> const& b = rev ? refs[n - g - 1] : refs[g + 1];
            chain.m_items = MoveItemToCont<BaseSegment<T>>(
                chain.m_items, chain.m_count, chain.m_capacity, new LineSegment<T>(a, b), n);
        }
    }
    int const count = chain.Length();
    // The welds read refs[k + 1]: an element that divides the edge into fewer pieces than the
    // chain holds is welded as far as its references reach.
    for (int k = 0; k < count && k + 1 < refs.Length(); ++k) {
        // For a reversed element the chain is read from its end: with 3 segments, k = 0 takes
        // segment 2, whose last point belongs to refs[0].
        BaseSegment<T>* seg = chain[rev ? count - 1 - k : k];
        if (seg == nullptr || seg->Count() < 1) continue;
        PRef<T>& first = seg->PM(0);
        PRef<T>& last = seg->PM(seg->Count() - 1);
        PRef<T>::WeldNew(cnt, refs[k], rev ? last : first);
        // An inner reference is welded twice, as the end of one segment and as the start of the
        // next, which ties neighbouring segments together.
        PRef<T>::WeldNew(cnt, refs[k + 1], rev ? first : last);
    }
}

template void CloneDivDirtyPnt_WeldEdge<double>(ObjectArray<PntPos<double>>&, NewPntCnt&,
                                                Container<Container<BaseSegment<double>>>&,
                                                DynamicArray<ShaEtpI> const&,
                                                DynamicArray<unsigned int> const&, int);
template void CloneDivDirtyPnt_WeldEdge<float>(ObjectArray<PntPos<float>>&, NewPntCnt&,
                                               Container<Container<BaseSegment<float>>>&,
                                               DynamicArray<ShaEtpI> const&,
                                               DynamicArray<unsigned int> const&, int);
