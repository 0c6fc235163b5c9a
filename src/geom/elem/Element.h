#pragma once

// Element<T>: the abstract root of every geometric element of a NURBS model: curves,
// triangles, quads, polygons with holes, flat trimmed surfaces, Bezier and NURBS surfaces.
//
// An element never owns points. It keeps a pointer to the model's shared point store, and
// each of its control points is a point reference (PRef<T>) that names a stored point or
// carries its own position; elements that name one stored point are joined there.
//
// The root holds the header every element carries (store, host polygon, material, sketch
// colour, element index, box, pick bubble, UV remap record), writes and reads the header that
// begins every element record, and declares the virtual interface of all kinds with the
// root's defaults. All code addresses loops, edges and points through the records of
// geom/elem/PntTopo.h and steps them with the iterators below.
//
// Iteration protocol: an iterator steps a record in place. A forward step moves to the next
// item and returns true; from the last item it wraps the record to the first and returns
// false (a reverse step likewise moves back and wraps from the first item to the last). A walk
// that visits the record, then steps while the step returns true, visits every item once when
// it starts at the first item of its direction (the default record, or one made by CalcPT).
// Records must come from CalcPT, an iterator or the conversions below for the same element:
// iterators and accessors do not range-test them.
//
// Several virtual operations are overloaded (Clone, NormalizeKnot, CalcEtpSeg, CalcEdgTan,
// IterElemEdgPnt, EdgSeg): a kind that overrides one form brings the others back into scope
// with a using-declaration.
//
// Instanced for double and float (compiled once in Element.cpp); the float instance keeps its
// box, bubble and every real of the kinds in single precision.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BRay.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/SMBuff.h"
#include "base/SObject.h"
#include "cell/PntTopo.h"
#include "geom/elem/ElemRemapUv.h"
#include "geom/elem/ShaPRef.h"
#include "geom/elem/SnapMask.h"
#include "geom/knot/PRef.h"

class MemBlockR;
class MemBlockW;
struct RemEdgTopo;
struct ShaEtpI;
struct st_GCorePolygon;
template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class Container;
template <class T>
class Event;
template <class T>
class EventPick;
template <class T>
class GeomPick;
template <class T>
class Points;
template <class T>
struct Range;
template <class T>
class ObjectArray;
template <class T>
class Remap;

// The values of the drawing interface that the element drawings pass on (colours, point
// marker sizes, dash styles, knot label modes). The drawing interface defines them.
enum e_Col : int;
enum e_BrushSize : int;
enum e_DashDot : int;
enum e_KnotDraw : int;

// Element type codes, as stored in model records.
enum e_Elem : int {
    e_ElemCurve = 1,
    e_ElemTriangle = 2,
    e_ElemQuad = 3,
    e_ElemPolIsland = 4,
    e_ElemFlatSurface = 5,
    e_ElemBezierSurface = 6,
    e_ElemNurbsSurface = 7,
};

// Element kind flags for masks of kinds: 1 shifted left by the type code.
enum f_Elem : unsigned int {
    f_ElemNone = 0,
    f_ElemCurve = 1u << e_ElemCurve,
    f_ElemTriangle = 1u << e_ElemTriangle,
    f_ElemQuad = 1u << e_ElemQuad,
    f_ElemPolIsland = 1u << e_ElemPolIsland,
    f_ElemFlatSurface = 1u << e_ElemFlatSurface,
    f_ElemBezierSurface = 1u << e_ElemBezierSurface,
    f_ElemNurbsSurface = 1u << e_ElemNurbsSurface,
};

// The kind flag of a type code.
constexpr f_Elem ElemFlag(e_Elem type) {
    return static_cast<f_Elem>(1u << static_cast<unsigned>(type));
}

template <class T>
class Element {
public:
    // The data version from which the element header holds the sketch colour.
    static constexpr double c_ver_sketch_col = 2018.494;

    Points<T> const* m_points;             // the shared store the references index; not owned
    st_GCorePolygon* m_host_pol = nullptr; // host polygon read from or written as; not owned
    int m_mat = -1;                        // index into the model's material names; negative: none
    int m_sketch_col = -1;                 // host sketch colour; negative: none
    int m_elem_i = -1;   // position in the model's element container (a copy keeps it)
    BBox<T> m_box;       // box of the control points, valid after RefreshBox
    BBubble<T> m_bubble; // pick volume around the box, set by RefreshBubble
    SObject<ElemRemapUv<T>> m_remap_uv; // UV remap record of the source element; owned

    Element(Element const&) = delete;
    Element& operator=(Element const&) = delete;

    // ---- Lifetime and derived objects ----------------------------------------------------

    virtual ~Element();
    virtual void AllocRemapUv(Element const&, int) {}
    virtual void AllocIso(int) {}
    virtual void AllocEdg() {}
    // A new heap copy whose references index the given store; the caller owns it.
    virtual Element* Clone(Points<T> const& store) const = 0;
    virtual Element* Clone() const { return Clone(*m_points); }
    // A copy without the stored points flagged in the per-point array, or null.
    virtual Element* CloneDelPnt(Points<T> const& store, DynamicArray<bool> const& del) const = 0;
    // The pieces left when the element is cut at the flagged points, or null.
    virtual Container<Element>* CloneExplPnt(Points<T> const& store, DynamicArray<int>& ids,
                                             DynamicArray<bool> const& cut) const = 0;
    // A copy with every control point carried from cs into world space.
    virtual Element* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                                    e_CloneP mode) const = 0;
    // Becomes a copy of another element of the same kind.
    virtual void Copy(Element const& src) = 0;

    // ---- Refresh and edit ----------------------------------------------------------------

    // The box becomes invalid and the bubble unset.
    virtual void Reset();
    virtual void RefreshClosed() {}
    virtual void RefreshOverlapP() {}
    virtual void RefreshBox() = 0;
    virtual void RefreshBoxRecur() { RefreshBox(); }
    // The bubble around the box for the view axis.
    virtual void RefreshBubble(e_PAxis const& axis) { m_bubble.SetBox(m_box, axis); }
    virtual void RemapPntLegacy(Remap<T>& remap) = 0;
    virtual void QuantizeIso() {}
    // Applies one edge edit; whether it applied.
    virtual bool EditEdg(RemEdgTopo const& edit) = 0;
    // Compacts the element after a run of edge edits.
    virtual void ShrinkEdg() = 0;
    virtual void FixShaP() {}
    virtual void MoveCp(Vec3<T> const&) {}
    // Rescales every knot vector (or the edge's) to the range 0 to 1.
    virtual void NormalizeKnot() = 0;
    virtual void NormalizeKnot(EdgTopo const& edg) = 0;

    // ---- Topology and iteration ----------------------------------------------------------

    // Sets element, loop, edge and point index of the record; the other fields stay.
    virtual void CalcPT(PntTopo& t, int elem, int ih, int edg, int pt) const;
    // Every control point once.
    virtual bool IterElemP(PntTopo& t) const = 0;
    // Every shared point once (kinds with twin references skip the twins).
    virtual bool IterElemShaP(PntTopo& t) const { return IterElemP(t); }
    // The topological points of the record's edge.
    virtual bool IterTpEdgPnt(PntTopo& t) const = 0;
    // The control points of the record's edge, forward and backward.
    virtual bool IterEdgPnt(PntTopo& t) const = 0;
    virtual bool IterEdgPntRev(PntTopo& t) const = 0;
    // Backward for a direction other than 0, else forward.
    virtual bool IterEdgPntOrder(PntTopo& t, e_FwdRev const& dir) const {
        return dir != e_Fwd ? IterEdgPntRev(t) : IterEdgPnt(t);
    }
    // Around the element edge point by edge point, forward and backward.
    virtual bool IterElemEdgPnt(PntTopo& t) const = 0;
    virtual bool IterElemEdgPntRev(PntTopo& t) const = 0;
    // Forward when the element has an orientation equal to sense, otherwise backward.
    virtual bool IterElemEdgPnt(PntTopo& t, e_CwAcw const& sense) const;
    virtual bool IterElemTpEdgPnt(PntTopo& t) const = 0;
    // The loop points, one per edge start.
    virtual bool IterElemLpEdgPnt(PntTopo& t) const = 0;
    virtual bool IterElemUV(PntTopo& t) const = 0;
    // Every edge of every loop, forward and backward.
    virtual bool IterElemEdgFwd(EdgTopo& e) const = 0;
    virtual bool IterElemEdgRev(EdgTopo& e) const = 0;
    // Forward for an anticlockwise element, otherwise backward.
    virtual bool IterElemEdgAcw(EdgTopo& e) const {
        return Orient() == e_CwAcw::c_acw ? IterElemEdgFwd(e) : IterElemEdgRev(e);
    }
    // Within the record's loop (kinds with several loops override them).
    virtual bool IterIhEdgFwd(EdgTopo& e) const { return IterElemEdgFwd(e); }
    virtual bool IterIhEdgRev(EdgTopo& e) const { return IterElemEdgRev(e); }

    // ---- Geometry queries and picks ------------------------------------------------------

    virtual int CalcPRefCount() const = 0;
    // The position of a topological point.
    virtual void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const = 0;
    // New segments equal to an edge (in the record's direction for SurfEtp); caller owns them.
    virtual BaseSegment<T>* CalcEtpSeg(EdgTopo const& e) const = 0;
    virtual BaseSegment<T>* CalcSEtpSeg(SurfEtp const& e) const = 0;
    virtual BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const = 0;
    // The parameter of a point along its edge, and the parameter range of an edge.
    virtual T CalcEdgIsoT(PntTopo const& t) const = 0;
    virtual Range<T> CalcEdgRangeT(EdgTopo const& e) const = 0;
    virtual void CalcEdgTan(BRay<T>&, SurfEtp const&, T) const {}
    // Tangent ray at the start, middle or end of an edge.
    virtual void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const = 0;
    virtual bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const = 0;
    // Ray at the middle of an edge pointing into the element.
    virtual bool CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const = 0;
    virtual bool CalcEdgIsoPerpOut(BRay<T>&, PntTopo const&) const { return false; }
    // Length of the edge's segment (0 for an edge without one).
    virtual T CalcEdgLength(EdgTopo const& e) const;
    virtual T CalcEdgLengthRaw(EdgTopo const& e) const;
    // Flags the degenerate edges by running edge number (see the definition).
    virtual bool CalcElemEdgErr(DynamicArray<bool>& flags) const;
    virtual void CalcMid(Vec3<T>& out) const = 0;
    // A new UV remap record of the element (caller owns it), or null.
    virtual ElemRemapUv<T>* CalcElemRemapUv(int) const { return nullptr; }
    virtual void CalcSnap(Container<EventPick<T>>&, Event<T> const&, f_SnapMask, int, T) const {}
    virtual void CalcSnapRect(Container<EventPick<T>>&, Event<T> const&, f_SnapMask, int) const {}
    virtual void CalcSnapLasso(Container<EventPick<T>>&, Event<T> const&, f_SnapMask, int) const {}
    // New pick records for the whole element and for one edge; the caller owns them.
    virtual GeomPick<T>* CalcElemPick(int elem) const = 0;
    virtual GeomPick<T>* CalcElemEdgPick(EdgTopo const& e) const = 0;

    // ---- Predicates ----------------------------------------------------------------------

    virtual bool IsSketchColor() const { return m_sketch_col >= 0; }
    virtual bool IsFlatUv() const { return false; }
    virtual bool IsOrient() const = 0;
    virtual bool IsPtOverlap(PntTopo const&) const { return false; }
    virtual bool IsEdgClosed(EdgTopo const& e) const = 0;
    virtual bool IsEdgClosedLocked(EdgTopo const& e) const = 0;
    // The edge is a segment of its own (false for straight polygon edges).
    virtual bool IsEdgSeg(EdgTopo const& e) const = 0;
    virtual bool IsEdgKnot(EdgTopo const& e) const = 0;
    // Whether the edge is degenerate: fewer than two topological points, or all of them the
    // same stored point in the same refresh state.
    virtual bool IsEdgNone(EdgTopo const& e) const;
    virtual bool IsEdgInner(EdgTopo const&) const { return false; }
    virtual bool IsIhClosedLocked() const { return true; }
    // The root compares the material; every kind also compares its control points.
    virtual bool IsEqual(Element const& o) const { return m_mat == o.m_mat; }
    // Every reference names a point of the store or none, and its UV range lies in the
    // store's UV entry list without naming a map twice.
    virtual bool IsValid() const;
    virtual bool IsValidShaP() const { return true; }

    // ---- Serialisation -------------------------------------------------------------------

    // The element header: material index (int32), then from data version 2018.494 on the
    // sketch colour (int32). Every kind's record follows it. False when the stream ends early
    // or a write fails.
    virtual bool Import(MemBlockR& reader, double version);
    virtual bool Export(MemBlockW& writer) const;

    // ---- Drawing (the root draws nothing) ------------------------------------------------

    virtual void Draw(BaseViewport<T>&, e_Col, CSys<T> const*) const {}
    virtual void DrawDots(BaseViewport<T>&, unsigned int, e_DashDot, e_Col) const {}
    virtual void DrawIso(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*) const {}
    virtual void DrawCp(BaseViewport<T>&, e_BrushSize, e_Col, CSys<T> const*) const {}
    virtual void DrawCpDots(BaseViewport<T>&, e_BrushSize, unsigned int, e_Col,
                            CSys<T> const*) const {}
    virtual void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                         CSys<T> const* cs) const = 0;
    virtual void DrawEdgDots(BaseViewport<T>&, EdgTopo const&, unsigned int, e_DashDot, e_Col,
                             CSys<T> const*) const {}
    virtual void DrawEdgCp(BaseViewport<T>&, EdgTopo const&, e_BrushSize, e_Col) const {}
    virtual void DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                          unsigned int size, e_Col col, CSys<T> const* cs) const = 0;
    virtual void DrawEdgKnots(BaseViewport<T>&, EdgTopo const&, unsigned int, e_Col,
                              CSys<T> const*) const {}
    virtual void DrawEdgKnotsVal(BaseViewport<T>&, EdgTopo const&, unsigned int, e_Col,
                                 CSys<T> const*) const {}
    virtual void DrawNorm(BaseViewport<T>&, unsigned int, e_Col) const {}
    virtual void OpenGL_ExportLinesAdjacFast(DynamicArray<Vec3<float>>&,
                                             DynamicArray<unsigned int>&, unsigned int) const {}
    virtual void OpenGL_CalcPosIncidSumCnt(unsigned int&, unsigned int&, unsigned int) const {}

    // ---- Identity ------------------------------------------------------------------------

    // Diagnostic hook (a caption and a number).
    virtual void Log(char const* caption, int n) const = 0;
    virtual e_Elem Type() const = 0;
    virtual f_Elem Flag() const = 0;
    virtual f_SnapMask ElemSNapMask() const = 0;
    // 1 anticlockwise, 0 clockwise, -1 none.
    virtual e_CwAcw Orient() const = 0;
    virtual int SketchColor() const { return m_sketch_col; }

    // ---- Point access --------------------------------------------------------------------

    // The stored point index of a position, and its reference.
    virtual int Pnt(PntTopo const& t) const = 0;
    virtual PRef<T> const& PC(PntTopo const& t) const = 0;
    virtual PRef<T>& PM(PntTopo const& t) = 0;
    // The reference with its twin (the root's kinds hold no twins).
    virtual ShaPRef<T, PRef<T> const> ShaPC(PntTopo const& t) const { return {&PC(t), nullptr}; }
    virtual ShaPRef<T> ShaPM(PntTopo const& t) { return {&PM(t), nullptr}; }

    // ---- Edge structure ------------------------------------------------------------------

    virtual int EdgCount(int ih) const = 0;
    virtual int EdgPntCount(EdgTopo const& e) const = 0;
    virtual int EdgPntTpCount(EdgTopo const& e) const = 0;
    virtual int EdgDegree(EdgTopo const& e) const = 0;
    // The segment of an edge (not owned by the caller); null for edges without one.
    virtual BaseSegment<T> const* EdgSeg(PntTopo const&) const { return nullptr; }
    virtual BaseSegment<T> const* EdgSeg(EdgTopo const&) const { return nullptr; }
    virtual BaseSegment<T>* EdgSegM(EdgTopo const&) { return nullptr; }
    virtual int IhCount() const = 0;

    // ---- Running edge numbers (loop after loop, edges in order) --------------------------

    int CalcElemEdgCount() const;
    int CalcElemEdgPntTpCount() const;
    // The edge of running number n of this element; element index -1 beyond the last edge.
    EdgTopo CalcElemEdgEtp(int n) const;
    // The same as a point record with point index 0, keeping the record's element index;
    // the record stays as it is beyond the last edge.
    void CalcElemEdgPt(PntTopo& t, int n) const;
    // The running topological point number of a point record.
    int CalcElemEdgPtI(PntTopo const& t) const;

    // ---- Edge and point queries (built on the interface above) ---------------------------
    //
    // An edge used with orientation -1, or with the element's own orientation, runs along its
    // stored direction; any other orientation runs against it.

    // The point of an edge at parameter t, in the record's direction: on the edge's segment
    // (the parameter mirrored within the segment's range when reversed), or on the straight
    // line between the edge's points 0 and 1.
    void CalcEdgPnt(Vec3<T>& out, SurfEtp const& e, T t) const;
    // The stored point indexes of the edge's topological points, in order; out is replaced.
    void CalcEdgPnt(DynamicArray<int>& out, EdgTopo const& e) const;
    // The unit direction along the edge at its start (from point 0 to point level + 1) or its
    // end (from point count - level - 2 to the last point), from the stored positions (a
    // reference without a stored point gives its own). False, with a zero vector, when the two
    // points coincide.
    bool CalcEdgLevTan(Vec3<T>& out, EdgTopo const& e, e_StartEnd const& end, int level) const;
    // Parameters dividing an edge: its segment's Newton iso division, or for a straight edge
    // j / n for j = 0 .. n (n - 1 with omitEnd). n below 1 counts as 1.
    void CalcNewtonIsoDivT(DynamicArray<T>& out, EdgTopo const& e, int n, bool omitEnd) const;
    // The stored point index and the reference of the edge's last control point.
    int EdgEndPnt(EdgTopo const& e) const;
    PRef<T> const& EtpEndP(EdgTopo const& e) const;
    // The reference at the start and at the end of an oriented edge (an element without an
    // orientation is always read along the stored direction).
    PRef<T> const& SEtpStartP(SurfEtp const& e) const;
    PRef<T> const& SEtpEndP(SurfEtp const& e) const;
    // The edge whose first and last control points are the same stored points as a and b:
    // dir 0 in that order, 1 reversed. False, with out back at the first edge, when none is.
    bool FindEdge(EdgTopo& out, e_FwdRev& dir, PRef<T> const& a, PRef<T> const& b) const;
    // Builds the arc-length caches of the knot edges' segments that have none.
    void AllocLength();
    // The UV maps of the element's first control point: its own, then its stored point's
    // (list empty on entry).
    void CalcElemUvMapI(DynamicArray<unsigned int>& list) const;
    // Whether some control point's stored point is flagged in the per-stored-point array.
    bool IsPntBool(DynamicArray<bool> const& flags) const;
    // Whether some loop point's stored point is also used by element elem.
    bool IsConnected(int elem) const;
    // Whether b follows a in a's element when stepped clockwise (sense 0) once.
    static bool IsPtCornAcw(Container<Element> const& elems, PntTopo const& a, PntTopo const& b);
    // Whether a stepped clockwise in its element and b stepped anticlockwise in its element
    // reach the same stored point, other than a's own.
    static bool IsPtCornShaEdgAcw(Container<Element> const& elems, PntTopo const& a,
                                  PntTopo const& b);

    // ---- Cloning, welding and transforms -------------------------------------------------
    //
    // The clone variants combine a kind's clone onto the given store with a change of the
    // references' refresh state; the caller owns what they return. The transforms change only
    // the cached positions of the references (stored points and refresh states stay; mark the
    // points with DirtyPntModif to carry the change into a store) and end with a box refresh.

    // Clone with every stored control point marked as an unchanged source point (DirtyPnt).
    Element* CloneDirtyPnt(Points<T> const& store) const;
    // Clone with every control point detached from the store (ClearPnt).
    Element* CloneNoPnt(Points<T> const& store) const;
    // CloneDelPnt, then DirtyPnt on the result; null when CloneDelPnt gives null.
    Element* CloneDelPntDirty(Points<T> const& store, DynamicArray<bool> const& del) const;
    // CloneExplPnt, then DirtyPnt on every piece; null when CloneExplPnt gives null.
    Container<Element>* CloneExplPntDirty(Points<T> const& store, DynamicArray<int>& ids,
                                          DynamicArray<bool> const& cut) const;
    // Copies the header of another element: host polygon, material, sketch colour (as its
    // SketchColor answers), element index, and with withBox its box. The store, the bubble and
    // the UV remap record stay.
    void CopyElem(Element const& src, bool withBox);
    // Grows the box by another one; an invalid box takes the other's corners and flag.
    void AddBox(BBox<T> const& box);
    // Every reference that names a stored point gets refresh state 0 (unchanged source point),
    // or 2 (moved source point). Both return this element.
    Element* DirtyPnt();
    Element* DirtyPntModif();
    // Every reference becomes free: refresh state -1, no stored point, no UV entries; the
    // cached positions stay.
    void ClearPnt();
    // Scales every control point about the origin.
    void Scale(T s);
    // Rotates every control point anticlockwise about the Z axis by angle radians.
    void RotateAcwXY(T angle);
    // A new quad over four corner references, or a new triangle when exactly one pair of
    // consecutive corners denotes one stored point (the first corner of that pair dropped);
    // null when more pairs do.
    static Element* CreateQuadTri(Points<T> const& store, st_GCorePolygon* host, PRef<T> const& r1,
                                  PRef<T> const& r2, PRef<T> const& r3, PRef<T> const& r4);
    // Applies edge edits sorted by element index, each through its element's EditEdg; an
    // element is compacted (ShrinkEdg) after its last edit. Edits naming no element are
    // skipped.
    static void EditEdg(Container<Element>& elems, DynamicArray<RemEdgTopo> const& edits);
    // Welds the points of edge ea of a to those of edge eb of b, pairing them by position along
    // the edges (b read backwards when the two run against each other). The number of pairs
    // welded; 0, with nothing changed, when the edges have different point counts.
    static int WeldEdg(NewPntCnt& cnt, Element& a, Element& b, SurfEtp const& ea,
                       SurfEtp const& eb);

    // ---- Per-thread scratch arrays -------------------------------------------------------
    //
    // Each call empties the calling thread's array and lends it by counted reference; hold
    // the reference for the whole use. A nested call of the same accessor empties the array
    // of the outer user, so finish with it before calling code that uses the same accessor.

    static SSlave<SMBuff<DynamicArray<bool>>> BoolBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<int>>> IntBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<KnotTopo<T>>>> KtBuffScopeSL();
    static SSlave<SMBuff<DynamicArray<Vec2<T>>>> Vec2BuffScopeSL();

protected:
    explicit Element(Points<T> const& store) : m_points(&store) {}

private:
    // Whether a user of the edge runs along its stored direction.
    bool IsEdgFwd(SurfEtp const& e) const {
        return e.m_orient == e_CwAcw::c_undecided || e.m_orient == Orient();
    }
    // The reference of control point pt of an edge.
    PRef<T> const& EdgPC(EdgTopo const& e, int pt) const;
    // The position of control point pt of an edge: its stored point's, or its own when it has
    // none in the store.
    Vec3<T> EdgStoredPos(EdgTopo const& e, int pt) const;
    // Loop and edge of running edge number n; false (ih and edg unspecified) beyond the last
    // edge or for a negative n.
    bool FindElemEdg(int n, int& ih, int& edg) const;
};

extern template class Element<double>;
extern template class Element<float>;

// Welds the references along one divided edge of an element (refs, from the edge's start to its
// end in the element's own direction) to the segment chain of the edge's shared slot
// (shaEtp[i]), filling the chain with straight segments from refs when it is empty (divs[i]
// pieces, in the chain's own direction). The second element along a shared edge, arriving
// with the reversed flag, so takes the same new stored point numbers. An edge without a shared
// slot, or a chain to fill with 0 pieces, is left alone; a walk stops at the last of refs.
template <class T>
void CloneDivDirtyPnt_WeldEdge(ObjectArray<PntPos<T>>& refs, NewPntCnt& cnt,
                               Container<Container<BaseSegment<T>>>& chains,
                               DynamicArray<ShaEtpI> const& shaEtp,
                               DynamicArray<unsigned int> const& divs, int i);
