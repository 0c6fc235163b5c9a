#pragma once

// BaseCurve<T>: the abstract curve element, between the element root (Element<T>) and the
// segment chain (NurbsCurve<T>). It holds the closed flag and every curve operation that
// reaches the segments only through Seg(), SegM() and SegCount(), which the chain class
// implements.
//
// A curve is one loop (loop 0) whose edges are its segments and whose edge points are the
// segments' control points. Consecutive segments share their joint stored point (the last
// control point of one and the first of the next); on a closed curve of two or more segments
// the last point of the last segment and the first point of the first share the closing joint.
// Two references denote one stored point when the first one names a stored point (index 0 or
// more), both indexes are equal and both refresh states are equal (PRef<T>::IsSamePnt).
//
// Closed vocabulary: a segment is periodic when its own closed flag is set (its last degree
// control points repeat its first ones); a segment or chain is locked when its first and last
// control points denote one stored point; a curve is closed when its end joins its start in
// either way.
//
// Position records (PntTopo, EdgTopo) must name an existing segment and control point; the
// edge operations do not test them. The point accessors (Pnt, PC, PM, ShaPC, ShaPM) answer
// "no stored point" for a record that names none, and the walks over all segments answer false
// on a curve without segments, because the model walks every element it holds from its first
// position, an empty curve included.
//
// Instanced for double and float (compiled once in BaseCurve.cpp, CurveTopo.cpp and
// CurveServices.cpp).

#include "base/Container.h"
#include "geom/elem/Element.h"
#include "geom/elem/PntEdgI.h"
#include "geom/segment/BaseSegment.h"

template <class T>
class MergePnts;
class NewPntCnt;
enum e_KnotDraw : int;

// The snap-mask bits that the curve's selections answer.
inline constexpr f_SnapMask f_CurSnapElem = f_SnapCurve;                    // the whole curve
inline constexpr f_SnapMask f_CurSnapEdg = static_cast<f_SnapMask>(0x2000); // one segment
inline constexpr f_SnapMask f_CurSnapCp = static_cast<f_SnapMask>(0x8000);  // one control point

template <class T>
class BaseCurve : public Element<T> {
public:
    bool m_closed = false; // the end joins the start; re-derived by RefreshClosed

    ~BaseCurve() override = default;

    // ---- Curve operations (all answered by NurbsCurve<T>) ------------------------------------

    // A copy without the segments flagged in the per-segment array, with stored points merged
    // by the map when one is given; null when nothing remains. The caller owns it.
    virtual Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& del,
                                    MergePnts<T> const* merge) const = 0;
    // A copy whose segments are divided by the per-segment division counts, new points
    // numbered from cnt. The caller owns it.
    virtual Element<T>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                         DynamicArray<unsigned int> const& divs) const = 0;
    // A copy with knots and corners reduced (knot records appended); the caller owns it. This
    // root answers none; the chain class gives the reduction.
    virtual Element<T>* CloneReduceDirtyPnt(Points<T> const& /*store*/,
                                            DynamicArray<f_RemPnt>& /*rem*/,
                                            DynamicArray<KnotTopo<T>>& /*knots*/, T /*cornerTol*/,
                                            T /*knotTol*/) const {
        return nullptr;
    }
    // A copy divided or extended at a distance from the marked points; the caller owns it.
    virtual Element<T>* CloneOffsetDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            DynamicArray<int> const& marks, T dist, e_FwdRev dir,
                                            bool extend, T tol) const = 0;
    // Takes ownership of a segment, appends it (growth step when the array is full) and grows
    // the box by the segment's box; the new segment's index.
    virtual int MoveSegBB(BaseSegment<T>* seg, int step) = 0;
    // Reverses the segment order and every segment.
    virtual void Reverse() = 0;
    virtual void FlipNorm() = 0;
    // The earlier position of a forward walk that shares the stored point of (edg, pnt); wrap
    // stands for a closed curve. False, out untouched, when there is none.
    virtual bool CalcPrevShaPnt(PntEdgI& out, int edg, int pnt, bool wrap) const = 0;
    // The closed state derived from the segments.
    virtual bool CalcClosedLocked() const = 0;
    // The point of segment seg at parameter t.
    virtual void CalcPnt(Vec3<T>& out, int seg, T t) const = 0;
    // The unit normal of the plane of the chain; false for none.
    virtual bool CalcSurfNorm(Vec3<T>& out) const = 0;
    // The frame at the first control point, first axis towards the second, third along the
    // normal; false for none.
    virtual bool CalcCSys(CSys<T>& out) const = 0;
    virtual int SegCount() const = 0;
    virtual Container<BaseSegment<T>> const& Seg() const = 0;
    virtual Container<BaseSegment<T>>& SegM() = 0;

    // ---- Element operations answered for every curve ------------------------------------------

    // A curve is not cut into pieces at points by this root (the chain class answers).
    Element<T>* CloneDelPnt(Points<T> const&, DynamicArray<bool> const&) const override {
        return nullptr;
    }

    // Closed and locked states.
    void RefreshClosed() override { m_closed = CalcClosedLocked(); }
    // A closed single segment refreshes its overlap points.
    void RefreshOverlapP() override;
    bool IsIhClosedLocked() const override { return m_closed; }
    // Closed, one segment, and that segment periodic.
    bool IsClosed() const;
    bool IsClosedRaw() const { return IsClosed(); }

    // Box and bubble.
    void RefreshBox() override;
    // The segments' box fitted through curve points; empty valid box without segments.
    void RefreshBoxFit();
    void RefreshBubble(e_PAxis const& axis) override;

    // Chain joints.
    void FixShaP() override;
    bool IsValidShaP() const override;

    // Valid references, at least one segment and no degenerate segment.
    bool IsValid() const override;
    // Material, closed flag, segment count and each segment equal; other must be a curve.
    bool IsEqual(Element<T> const& other) const override;

    // Every segment's Log with the text and its index.
    void Log(char const* caption, int n) const override;
    e_Elem Type() const override { return e_ElemCurve; }
    e_CwAcw Orient() const override { return e_CwAcw::c_undecided; }
    bool IsOrient() const override { return false; }

    // The record: element header, int32 segment count, then per segment its int32 type and
    // its own record.
    bool Export(MemBlockW& writer) const override;

    // The index of the first segment with this id; -1 for none.
    int FindSegI(int id) const;
    // The reference of the last control point of the last segment (needs a segment).
    PRef<T> const& LastP() const;
    PRef<T>& LastPM();
    // Whether the record names the last control point of the last segment.
    bool IsLastPnt(PntTopo const& t) const;

    // ---- Topology (CurveTopo.cpp) --------------------------------------------------------------

    int Pnt(PntTopo const& t) const override;
    PRef<T> const& PC(PntTopo const& t) const override;
    PRef<T>& PM(PntTopo const& t) override;
    // The reference and the other reference of the curve that holds its stored point (joint,
    // closing joint or periodic overlap), or none. A record naming no control point gives two
    // nulls.
    ShaPRef<T, PRef<T> const> ShaPC(PntTopo const& t) const override;
    ShaPRef<T> ShaPM(PntTopo const& t) override;
    int CalcPRefCount() const override;

    int IhCount() const override { return 1; }
    int EdgCount(int) const override { return SegCount(); }
    int EdgPntCount(EdgTopo const& e) const override;
    int EdgPntTpCount(EdgTopo const& e) const override;
    int EdgDegree(EdgTopo const& e) const override;
    BaseSegment<T> const* EdgSeg(PntTopo const& t) const override;
    BaseSegment<T> const* EdgSeg(EdgTopo const& e) const override;
    BaseSegment<T>* EdgSegM(EdgTopo const& e) override;
    bool IsEdgSeg(EdgTopo const&) const override { return true; }
    bool IsEdgKnot(EdgTopo const& e) const override;
    bool IsEdgClosed(EdgTopo const& e) const override;
    bool IsEdgClosedLocked(EdgTopo const& e) const override;
    bool IsPtOverlap(PntTopo const& t) const override;

    using Element<T>::IterElemEdgPnt;
    bool IterEdgPnt(PntTopo& t) const override;
    bool IterEdgPntRev(PntTopo& t) const override;
    bool IterTpEdgPnt(PntTopo& t) const override;
    bool IterElemP(PntTopo& t) const override;
    bool IterElemEdgPnt(PntTopo& t) const override;
    bool IterElemEdgPntRev(PntTopo& t) const override;
    bool IterElemTpEdgPnt(PntTopo& t) const override;
    // Every stored point of the chain once.
    bool IterElemLpEdgPnt(PntTopo& t) const override;
    bool IterElemShaP(PntTopo& t) const override { return IterElemLpEdgPnt(t); }
    // A curve has no UV points: false, record unchanged.
    bool IterElemUV(PntTopo&) const override { return false; }
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;

    // ---- Services: selection, picks, drawing, edge questions (CurveServices.cpp) -------------

    // Rectangle and lasso selection of control points (0x8000), segments (0x2000) and the whole
    // curve (0x1000); item is the curve's element index.
    void CalcSnapRect(Container<EventPick<T>>& picks, Event<T> const& event, f_SnapMask mask,
                      int item) const override;
    void CalcSnapLasso(Container<EventPick<T>>& picks, Event<T> const& event, f_SnapMask mask,
                       int item) const override;
    // New curve picks of the whole curve and of one segment; the caller owns them.
    GeomPick<T>* CalcElemPick(int item) const override;
    GeomPick<T>* CalcElemEdgPick(EdgTopo const& e) const override;

    void DrawDots(BaseViewport<T>& vpt, unsigned int spacing, e_DashDot style,
                  e_Col col) const override;
    void DrawEdgDots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int spacing, e_DashDot style,
                     e_Col col, CSys<T> const* cs) const override;
    void DrawCp(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                CSys<T> const* cs) const override;
    void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                 CSys<T> const* cs) const override;
    // The knot values of a curved segment beside it, offset pixels away.
    void DrawEdgKnotsVal(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int offset, e_Col col,
                         CSys<T> const* cs) const override;
    // A cross at one knot and, by mode (0 plain, 1 with a sign), its value as text.
    void DrawKnot(BaseViewport<T>& vpt, KnotTopo<T> const& k, e_KnotDraw const& mode,
                  unsigned int size, e_Col col, CSys<T> const* cs) const override;

    // The first segment's point at its middle parameter.
    void CalcMid(Vec3<T>& out) const override;
    // The point of the segment at the Newton iso parameter of the point index.
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override;
    T CalcEdgIsoT(PntTopo const& t) const override;
    Range<T> CalcEdgRangeT(EdgTopo const& e) const override;
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const override;
    // The tangent ray at t along the edge's direction (mirrored and reversed against it).
    void CalcEdgTan(BRay<T>& out, SurfEtp const& e, T t) const override;
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override;
    // Origin at the segment's middle, zero direction: a curve has no inside. True.
    bool CalcEdgMidPerpIn(BRay<T>& out, EdgTopo const& e) const override;
    // New copies of an edge's segment; the caller owns them.
    BaseSegment<T>* CalcEtpSeg(EdgTopo const& e) const override;
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const& e) const override;
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const override;

    // ---- [drawing, snapping and picking] (defined in CurveSnap.cpp) ----
    // Click snapping: control points within thresh (viewport units) of the cursor (0x8000);
    // only when none is hit, at most one foot point per segment (0x2000, asked by 0x1000 or
    // 0x2000) found along the event ray (perspective views) or in the view plane (axis views).
    void CalcSnap(Container<EventPick<T>>& picks, Event<T> const& event, f_SnapMask mask, int item,
                  T thresh) const override;
    // Every segment, in order, drawn solid (no label).
    void Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const override;
    // Every segment's iso points.
    void DrawIso(BaseViewport<T>& vpt, e_BrushSize brush, e_Col col,
                 CSys<T> const* cs) const override;
    // The control polygons of the curved segments as dotted pixel lines, spacing pixels apart.
    void DrawCpDots(BaseViewport<T>& vpt, e_BrushSize brush, unsigned int spacing, e_Col col,
                    CSys<T> const* cs) const override;
    // One segment's control polygon.
    void DrawEdgCp(BaseViewport<T>& vpt, EdgTopo const& e, e_BrushSize brush,
                   e_Col col) const override;
    // A cross of size pixels at every domain knot of a curved segment.
    void DrawEdgKnots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int size, e_Col col,
                      CSys<T> const* cs) const override;
    // Counts added for the line export with the same n (an upper bound).
    void OpenGL_CalcPosIncidSumCnt(unsigned int& positions, unsigned int& indices,
                                   unsigned int n) const override;
    // The curve sampled n times per span as single-precision positions and index pairs,
    // appended without growing the arrays (reserve the count first).
    void OpenGL_ExportLinesAdjacFast(DynamicArray<Vec3<float>>& positions,
                                     DynamicArray<unsigned int>& indices,
                                     unsigned int n) const override;
    // ---- [end drawing, snapping and picking] ----

    // ---- [whole-curve edits] (defined in CurveEdit.cpp) ----
    // Every segment has exactly two control points (true without segments).
    bool IsPolyLine() const;
    // ---- [end whole-curve edits] ----

    // ---- [rail frames and end directions] (defined in CurveRail.cpp) ----
    // Appends the frames of the curve as a sweep rail: origin on the curve, k against the
    // direction of travel, j the profile's up direction. upright keeps every j on the plane
    // normal of the view plane (0 to 5); otherwise one frame is fixed from the most level
    // corner (or from the plane normal) and carried along without twist. samples: steps per
    // iso span, 0 chooses one step per 30 degrees of control-polygon turn. Joints get one
    // mitred frame; a closed curve's seam is given once. Frames that cannot be oriented keep
    // zero axes. A curve without segments or a plane outside 0 to 5 appends nothing.
    void CalcRailCSys(DynamicArray<CSys<T>>& frames, bool upright, e_PAxis plane,
                      unsigned int samples) const;
    // Minus the unit tangent at the start: the direction pointing out of the curve there
    // (zero without segments).
    Vec3<T> CalcStartNorm() const;
    // The end point and minus the unit tangent there, pointing back into the curve (a zero
    // ray without segments).
    BRay<T>& CalcEnd_InnerRay(BRay<T>& out) const;
    // The angle between segment i's end tangent and segment j's start tangent, 0 to pi (pi
    // when a tangent is zero or an index is out of range).
    T CalcCornAngle(int i, int j) const;
    // The box, in the frame's x and y, of the chain sampled four steps per knot span (each
    // joint once, the end only when open); replaces box and marks it valid. An empty curve
    // gives an unset (invalid) box.
    BBox2D<double>& Box2DFit(BBox2D<double>& box,
                             CSys<double> const& cs) const requires std::is_same_v<T, double>;
    // ---- [end rail frames and end directions] ----

protected:
    explicit BaseCurve(Points<T> const& store) : Element<T>(store) {}

    // The selection shared by the rectangle and the lasso; inside tests a viewport point.
    template <class Inside>
    void CalcSnapSel(Container<EventPick<T>>& picks, Event<T> const& event, f_SnapMask mask,
                     int item, Inside const& inside) const;
};

extern template class BaseCurve<double>;
extern template class BaseCurve<float>;
