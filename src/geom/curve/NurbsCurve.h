#pragma once

// NurbsCurve<T>: the curve element of the NURBS model (element type code 1): an ordered chain
// of segments (line, B-spline and NURBS segments) whose control points refer to the point
// store of the model that holds the curve. The curve owns its segments (deleted by Reset and
// the destructor) and never owns the store.
//
// The model reader makes curves through the factory that RegisterNurbsCurveElem plugs into
// Nurbs<T> at start-up: an empty curve over the model's store, then Import. The record (after
// the type code that the model writes): the element header, int32 segment count n, then n
// times {int32 segment type (0 line, 1 B-spline, 2 NURBS), the segment's own record}. The
// closed flag, the box and the bubble are not stored: the reader derives them.
//
// Instanced for double and float (compiled once in NurbsCurve.cpp).

#include "geom/curve/BaseCurve.h"

enum e_p : int; // degree (geom/knot/BKnot.h), used by the builders

template <class T>
class NurbsCurve : public BaseCurve<T> {
public:
    // An empty open curve over the store.
    explicit NurbsCurve(Points<T> const& store);
    // Takes over one segment (MoveSegBB with growth step 1), then closed = the flag.
    NurbsCurve(Points<T> const& store, BaseSegment<T>* seg, bool closed);
    // Takes over the segments of the container (MoveSegsBB); the container keeps null slots.
    NurbsCurve(Points<T> const& store, Container<BaseSegment<T>>& segs, bool closed);
    // One line segment per pair of consecutive stored point indexes (and back to the first
    // one when closed), then the box.
    NurbsCurve(Points<T> const& store, DynamicArray<int> const& pnts, bool closed);
    // Deletes every segment, then the element part.
    ~NurbsCurve() override;

    // ---- Segment container --------------------------------------------------------------------

    // The chain is the container itself: a curve of this class or below answers without a
    // virtual call (the curve sets ask it at every segment they copy).
    int SegCount() const final { return m_segs.Length(); }
    Container<BaseSegment<T>> const& Seg() const final { return m_segs; }
    Container<BaseSegment<T>>& SegM() final { return m_segs; }
    int MoveSegBB(BaseSegment<T>* seg, int step) override;
    // Moves every segment pointer of src to the end of this curve (src keeps its count with
    // null slots), then closed = the flag and RefreshBox.
    void MoveSegsBB(Container<BaseSegment<T>>& src, bool closed);

    // ---- Whole-curve state --------------------------------------------------------------------

    // Header with box, closed flag, then clones of src's segments appended; src is a curve.
    void Copy(Element<T> const& src) override;
    // Box not valid, bubble unset, every segment deleted; closed and the header stay.
    void Reset() override;
    bool CalcClosedLocked() const override;
    // As RefreshBox, each segment first recomputing its own box.
    void RefreshBoxRecur() override;
    e_Elem Type() const override { return e_ElemCurve; }
    f_Elem Flag() const override { return f_ElemCurve; }
    f_SnapMask ElemSNapMask() const override { return f_CurSnapElem; }
    // Reads the record into a curve without segments; false at the first failure (the segments
    // read so far stay, for the caller to discard with the curve).
    bool Import(MemBlockR& reader, double version) override;

    // ---- Topology -----------------------------------------------------------------------------

    bool CalcPrevShaPnt(PntEdgI& out, int edg, int pnt, bool wrap) const override;

    // ---- Geometry services --------------------------------------------------------------------

    void CalcPnt(Vec3<T>& out, int seg, T t) const override;
    // The last segment's tangent ray at its end parameter (needs a segment).
    void CalcEndTan(BRay<T>& out) const;
    bool CalcSurfNorm(Vec3<T>& out) const override;
    bool CalcCSys(CSys<T>& out) const override;
    void NormalizeKnot() override;
    void NormalizeKnot(EdgTopo const& e) override;
    void Reverse() override;
    void FlipNorm() override { Reverse(); }

    // ---- Clones and chain edits ---------------------------------------------------------------

    using Element<T>::Clone;
    // A new curve over the store with a copy of the header, closed flag and segments.
    Element<T>* Clone(Points<T> const& store) const override;
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    Container<Element<T>>* CloneExplPnt(Points<T> const& store, DynamicArray<int>& ids,
                                        DynamicArray<bool> const& cut) const override;
    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& del,
                            MergePnts<T> const* merge) const override;
    Element<T>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                 DynamicArray<unsigned int> const& divs) const override;
    Element<T>* CloneOffsetDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                    DynamicArray<int> const& marks, T dist, e_FwdRev dir,
                                    bool extend, T tol) const override;
    // Every segment's legacy remap, in order.
    void RemapPntLegacy(Remap<T>& remap) override;
    bool EditEdg(RemEdgTopo const& edit) override;
    // Drops the null slots left by EditEdg, keeping the order of the rest.
    void ShrinkEdg() override;

    // ---- [builders] (defined in CurveBuild.cpp) ----
    // The static builders make a new curve over the store (the caller owns it; null for
    // rejected input). The geometric ones work in the local XY plane about the origin (the
    // spiral rises along Z) and give free control points (stored index -1): callers hand out
    // stored points afterwards. No builder adds points to the store.

    // A polyline through the positions (n-1 lines, n when closed); joints are not shared.
    static NurbsCurve* CreateLine(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                  bool closed);
    // The interpolating cubic through the positions (AllocInterp).
    static NurbsCurve* CreateSpl(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                 bool closed, bool endTan);
    // One segment over the control positions: a line for two, a NURBS segment when a weight
    // is not exactly 1, else a B-spline segment; null for fewer than two positions.
    static NurbsCurve* CreateCurve(Points<T> const& store, DynamicArray<Vec3<T>> const& pnts,
                                   DynamicArray<T> const* weights, e_p degree, bool closed);
    // The open arc of radius r from (r, 0, 0) through the signed sweep; null when r or |sweep|
    // is below 1e-10.
    static NurbsCurve* CreateArc(Points<T> const& store, T r, T sweep);
    // The closed circle of four quarter arcs from (0, -r, 0), anticlockwise.
    static NurbsCurve* CreateCircle(Points<T> const& store, T r);
    // The closed ellipse with semi-axes a (X) and b (Y); no segments unless both are positive.
    static NurbsCurve* CreateEllipse(Points<T> const& store, T a, T b);
    // The closed rectangle of four lines centred at the origin from (-w/2, -h/2, 0),
    // anticlockwise; null when w or h is below 1e-10.
    static NurbsCurve* CreateRect(Points<T> const& store, T w, T h);
    // The open spiral of one cubic NURBS segment from radius r0 to r1 over the sweep, rising
    // by height; null when r0 or |sweep| is below 1e-10.
    static NurbsCurve* CreateSpiral(Points<T> const& store, T r0, T r1, T sweep, T height);
    // The source frozen into lines (d divisions per iso span of every curved segment), with
    // the source's host polygon and closed flag. With cnt, joints are welded and new points
    // numbered from cnt; without, every control point is detached. Null when no line results.
    static NurbsCurve* CreateFreezeCur(Points<T> const& store, NewPntCnt* cnt,
                                       BaseCurve<T> const& src, int d);
    // Appends the polyline through the positions (free ends), closed = the flag, RefreshBox.
    void AllocPolyLine(DynamicArray<Vec3<T>> const& pnts, bool closed);
    // Appends the polyline over stored points of the store (joints shared), closed = the flag.
    void AllocPolyLine(DynamicArray<int> const& pnts, bool closed);
    // Appends the interpolating cubic segment, closed = the flag, RefreshBox. Uses the
    // per-thread knot parameter array.
    void AllocInterp(DynamicArray<Vec3<T>> const& pnts, bool closed, bool endTan);
    // Appends the line over stored points i and j, growing the box; closed flag recomputed
    // from two segments on. The new segment's index.
    int AddLineSeg(int i, int j, int step);
    // Appends a clone of every segment of src; box and closed flag are left to the caller.
    void CopyNCur(NurbsCurve const& src);
    // Appends the closing line over the end stored points; false when already closed, empty
    // or a single two-point segment.
    bool CloseCurve();
    // Welds the end of the last segment to the start of the first; true (and closed) when a
    // reference changed.
    bool LockCurve();
    // Detaches every control point (positions kept).
    void ClearPnt();
    // Every segment carried from cs to world (or from world into cs, unflattened); the curve
    // box refreshed when it was valid.
    void TransfCsToWorld(CSys<T> const& cs);
    void TransfWorldToCs(CSys<T> const& cs);
    // ---- [end builders] ----

    // ---- [point deletion and reduction] (defined in CurveReduce.cpp) ----
    // A new open curve over the store (no host polygon, material, sketch colour or element
    // index) from each segment without the control points flagged in del; straight bridges
    // keep what is left connected. The closed flag is recomputed; none when nothing is left.
    Element<T>* CloneDelPnt(Points<T> const& store, DynamicArray<bool> const& del) const override;
    // A new curve over the store with its segments knot-reduced within knotTol (segments
    // whose points rem says must stay are cloned as they are; a record per removed knot is
    // appended to knots) and then corner-reduced within the angle cornerTol (joints that go
    // get f_RemPntRemoved in rem); a tolerance of 0 or less skips its stage. Without a stage
    // that gives segments, the plain dirty-point clone.
    Element<T>* CloneReduceDirtyPnt(Points<T> const& store, DynamicArray<f_RemPnt>& rem,
                                    DynamicArray<KnotTopo<T>>& knots, T cornerTol,
                                    T knotTol) const override;
    // ---- [end point deletion and reduction] ----

    // ---- [cloning] (defined in CurveClone.cpp) ----
    // The pieces left when the segments flagged in del (one flag per segment) are removed: kept
    // segments that meet at one stored point (or, with a merge map, at stored points of one
    // merge group) stay on one curve; a closed source is walked from just after its last removed
    // segment. Null when nothing is kept or del does not hold one flag per segment. The caller
    // owns the container and its curves. CloneDelEdg answers the single piece of this result
    // and null when the result is empty or holds several pieces.
    Container<BaseCurve<T>>* CloneDelEdgCur(Points<T> const& store, DynamicArray<bool> const& del,
                                            MergePnts<T> const* merge) const;
    // ---- [end cloning] ----

    // ---- [dividing at cuts] (defined in CutCurve.cpp) ----
    // ---- [end dividing at cuts] ----

    // ---- [whole-curve edits] (defined in CurveEdit.cpp) ----
    // Edits of all control points at once. Unless said otherwise they change only the cached
    // positions in the references (never the store) and leave the closed flag alone.
    // TransfCsToWorld / TransfWorldToCs are in the builders block.

    // Every segment moved by v (a weighted point by weight times v) with its box refreshed;
    // then the curve box when it is valid.
    void MoveCp(Vec3<T> const& v) override;
    // x (MirrorX) or y (MirrorY) of every control point becomes 2c minus itself, weights kept;
    // segments are not reversed, so the sense of rotation turns. RefreshBoxRecur when the
    // curve box is valid; otherwise no box is touched.
    void MirrorX(T c);
    void MirrorY(T c);
    // Every cached z becomes 0 (valid segment boxes too); then the curve box when valid.
    void Flatten2D();
    // Moves the stored point of control point k of segment seg to p (the two view-plane
    // coordinates of axis 0 to 5, all three otherwise) when it is a host point (status 0,
    // which becomes 1) or a new point (status 2), then reloads the cached position. False,
    // nothing changed, for any other status or indexes that name no stored point of store.
    // Boxes are not refreshed.
    bool DragCP(Points<T>& store, int seg, int k, Vec3<T> const& p, e_PAxis axis);
    // Adds d to the stored-point index of every control point (after this curve's store was
    // appended behind another one's points).
    void PntAddLegacy(int d);
    // Segment j gets the id first + j where that is not negative.
    void SetSegId123(int first);
    // Merges coincident control points (stored positions within tol per axis, strictly) of
    // this curve: within each segment, then between segments whose boxes overlap with margin
    // tol. When anything merged: curve box refreshed when valid, closed flag recomputed.
    bool MergeCurPnts(T tol);
    // This curve's control points take over the other curve's references where their stored
    // points (both read from this curve's store) lie within tol; curve box refreshed when valid
    // and anything merged; closed flag unchanged.
    bool MergeCurPnts(NurbsCurve const& other, T tol);
    // Deletes every segment that has collapsed onto one stored point (IsSingularPnt); whether
    // any went. Box and closed flag are not refreshed.
    bool DelSingularSegLeg();
    // Replaces an open curve by n copies of itself, each compressed to 1/n along the
    // start-end chord and laid end to end; all control points become free. False for n < 2 or
    // a closed curve.
    bool MultiplyLeg(int n);
    // Builds the arc-length table (tolerance 1e-10) of every segment that has none.
    void ReAllocLength();
    // Same segment count and every segment equal in control points, forward or (segments in
    // reverse order, each reversed) backward; knots and stored indexes are not compared.
    bool IsCurveEqual(NurbsCurve const& other, T tol) const;
    // Whether a cached coordinate or weight of some control point is not a number.
    bool IsNaN() const;
    // At least one segment and none with fewer than two control points.
    bool IsValidCount() const;
    // Sum of the segments' control-point counts (joints counted twice).
    int CalculateMaxPntCount() const;
    // Appends the stored-point indexes the chain passes through, each joint once (the last
    // point only when the curve is not closed); reserves CalculateMaxPntCount() on an array
    // without capacity.
    void ExportPnt(DynamicArray<int>& indices) const;
    // Folds the cached control points (homogeneous with weight for NURBS segments) into the
    // running 32-bit change-detection sum, as single-precision words.
    void WangSumF32_Pw(unsigned& sum) const;
    // ---- [end whole-curve edits] ----

private:
    Container<BaseSegment<T>> m_segs; // owned, in chain order
};

// Plugs the curve kind (type code 1) into the model reader of both precisions; returns
// whether the slots were free or held this factory already. Call once at start-up.
bool RegisterNurbsCurveElem();

extern template class NurbsCurve<double>;
extern template class NurbsCurve<float>;
