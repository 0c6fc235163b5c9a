#pragma once

// LinearSurface<T>: the abstract base of the surface elements whose edges are straight lines
// between consecutive corner points: the triangle, the quad and the polygon island with holes.
// It answers once for all of them what follows from straightness alone: an edge's length is
// the distance between its two end points (no length cache), an edge has no knots and no
// curve segment of its own, there is nothing to normalise, and the element is linear. Each
// kind adds the 2D inside test.
//
// Straight edges between consecutive corners also make most edge and point operations the
// same for every kind, whatever holds its corners: they are answered here through the kind's
// point access (PC, IhCount, EdgCount) and its edge walks (IterElemEdgFwd, IterElemEdgRev).
// The protected helpers below serve the kinds where only a part of an operation is shared
// (snapping, ray hits, records, corner arrays).
//
// Instanced for double and float (compiled once in LinearSurface.cpp).

#include "geom/surface/Surface.h"

template <class T>
class LinearSurface : public Surface<T> {
public:
    void NormalizeKnot() override {}
    void NormalizeKnot(EdgTopo const&) override {}
    T CalcEdgLength(EdgTopo const& e) const override { return CalcLSurEdgLength(e); }
    T CalcEdgLengthRaw(EdgTopo const& e) const override { return CalcLSurEdgLength(e); }
    bool IsEdgSeg(EdgTopo const&) const override { return false; }
    bool IsEdgKnot(EdgTopo const&) const override { return false; }
    // The edge as a dashed (style 0) or dotted (style 1) line with spacing n; other styles
    // draw nothing. With a coordinate system the ends are carried from it to world.
    void DrawEdgDots(BaseViewport<T>& vpt, EdgTopo const& e, unsigned int n, e_DashDot style,
                     e_Col col, CSys<T> const* cs) const override;
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    bool IsLinear() const override { return true; }

    // Whether p lies strictly inside the outline given by the element's corners as 2D points
    // (in corner order, in a parameter plane of the caller's choice), farther than tol from it.
    virtual bool IsPntInSurface(DynamicArray<Vec2<T>> const& corners, Vec2<T> const& p,
                                T tol) const = 0;

    // The straight distance between the edge's points 0 and 1.
    T CalcLSurEdgLength(EdgTopo const& e) const;

    // ---- Operations every straight-edged kind answers alike -------------------------------

    // Point walks, built on the kind's edge walks: a vertex walk steps the edge record as
    // IterElemEdgFwd does (the point index is not touched); the element's point walks visit
    // both points of every edge. Each wraps to its first position with false.
    using Element<T>::IterElemEdgPnt;
    bool IterElemP(PntTopo& t) const override;
    bool IterTpEdgPnt(PntTopo& t) const override { return IterEdgPnt(t); }
    bool IterEdgPnt(PntTopo& t) const override;
    bool IterEdgPntRev(PntTopo& t) const override;
    bool IterElemEdgPnt(PntTopo& t) const override;
    bool IterElemEdgPntRev(PntTopo& t) const override;
    bool IterElemTpEdgPnt(PntTopo& t) const override { return IterElemEdgPnt(t); }
    bool IterElemLpEdgPnt(PntTopo& t) const override { return IterElemP(t); }
    bool IterElemUV(PntTopo& t) const override { return IterElemP(t); }

    // The cached position of the named corner.
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override;
    using Element<T>::CalcEtpSeg;
    // A new line segment from copies of the edge's end references, in the edge's direction.
    BaseSegment<T>* CalcEtpSeg(EdgTopo const& e) const override;
    // Along the edge when the record's direction is the element's Orient(), else against it.
    BaseSegment<T>* CalcSEtpSeg(SurfEtp const& e) const override;
    // The line of the edge that the pick's loop and edge name.
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const override;
    Range<T> CalcEdgRangeT(EdgTopo const& e) const override;
    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>& out, EdgTopo const& e, e_TanPos pos) const override;
    // Origin the named corner, direction the unit direction of the record's edge (for either
    // point); always true.
    bool CalcEdgIsoTan(BRay<T>& out, PntTopo const& t) const override;
    // Item, loop, edge and point -1; edge parameter and position the no-value marker.
    GeomPick<T>* CalcElemPick(int item) const override;
    // Item, loop and edge from the record, point 0; parameter and position unset.
    GeomPick<T>* CalcElemEdgPick(EdgTopo const& e) const override;

    bool IsEdgClosed(EdgTopo const&) const override { return false; }
    bool IsEdgClosedLocked(EdgTopo const&) const override { return false; }

    // Every edge of every loop as a viewport line; with a coordinate system both ends are
    // carried from it to world first.
    void Draw(BaseViewport<T>& vpt, e_Col col, CSys<T> const* cs) const override;
    // The edge as Draw draws it, and with a label its text 20 pixels beside the edge's middle
    // (the anchor computed from the drawn ends).
    void DrawEdg(BaseViewport<T>& vpt, EdgTopo const& e, e_Col col, char const* label,
                 CSys<T> const* cs) const override;
    void Log(char const*, int) const override {}

    int Pnt(PntTopo const& t) const override { return this->PC(t).m_pnt; }
    int EdgPntCount(EdgTopo const&) const override { return 2; }
    int EdgPntTpCount(EdgTopo const&) const override { return 2; }
    int EdgDegree(EdgTopo const&) const override { return 1; }

    // The normal at the outline's first corner A from its second B and its last Z:
    // unit((B - A) x (Z - A)); false without an outline of 3 or more corners, or when the
    // angle at A is within 0.001 radian of 0 or pi (n is then not written).
    bool CalcSurfNorm(Vec3<T>& n) const override;
    // From the outline's first corner towards its second; false when they coincide (the ray
    // is then not written) or the outline has fewer than 2 corners.
    bool CalcSurfRayI(BRay<T>& r) const override;

protected:
    explicit LinearSurface(Points<T> const& store) : Surface<T>(store) {}

    // ---- Snapping -------------------------------------------------------------------------

    // Whether the event's viewport point p lies in the face, given the viewport points of
    // every position (in loop order) and the caller's context (passed through unchanged).
    using FaceTest = bool (*)(LinearSurface const& surf, Vec2<T> const* vpt, Vec2<T> const& p,
                              void const* ctx);
    // Snap candidates: nothing without a face normal; corner picks (mask bit 2048: kind 2048,
    // loop 0, edge = the corner's running number, point 0); when none, edge picks (bit 1024:
    // kind 1024, the record's loop and edge, point -1, the clamped parameter of the event
    // ray's closest approach); when none either and the mask shares a bit with the element's
    // snap mask, a face pick (kind 256) where the event ray meets the plane through the first
    // corner, if inFace places the event there. Distances are compared squared; a candidate
    // at exactly the radius counts. vpt must hold room for every position; the container
    // grows by step.
    void CalcLSurSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask, int item,
                      T radius, Vec2<T>* vpt, int step, FaceTest inFace,
                      void const* ctx = nullptr) const;

    // ---- Ray hits -------------------------------------------------------------------------

    // Where the ray's trace lies among the projected corners q of the outline (the ray runs
    // through the 2D origin): the index k of the edge (corner k to k + 1) it passes within
    // tol of, -1 inside the face, -2 neither.
    using RayTrace = int (*)(Vec2<T> const* q, T tol);
    // The hit of a ray on a face of n corners (one loop): false when tol is below the distance
    // from the ray's line to the bubble minus its radius, when there is no projection frame,
    // or when the trace misses. An edge hit takes the ray's closest approach on that edge's
    // line (not clamped), an inside hit the ray's meeting with the face plane. The foot gets
    // the point and its distance from the ray's origin.
    bool IterateLSurRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol, Vec2<T>* q, int n,
                        RayTrace trace) const;

    // ---- Edge steps within one loop of n edges ----------------------------------------------

    // To the next edge; from the last (or beyond), edge 0 and false.
    static bool StepLSurEdgFwd(EdgTopo& e, int n);
    // To the previous edge; from edge 0 (or below), the last edge (0 in an empty loop) and
    // false.
    static bool StepLSurEdgRev(EdgTopo& e, int n);

    // ---- Corner arrays (the triangle and the quad keep theirs by value) -------------------

    // Every corner without a stored point: refresh state -1, index -1, no UV, position 0.
    static void ClearLSurPos(PntPos<T>* p, int n);
    // Corner k takes the store's point ids[k] (position and index); an index the store does
    // not hold leaves its corner as it was.
    static void AllocLSurPos(Points<T> const& store, int const* ids, PntPos<T>* p, int n);
    // A copy of a corner, dirty (refresh state 0) when it has a stored point.
    static PntPos<T> DirtyLSurPos(PntPos<T> const& c);
    // Reads per corner the stored point index and the UV range; position from the store,
    // refresh state -1. False at the first failed read or at an index neither -1 nor held by
    // the store; the corners read so far keep their new values.
    static bool ImportLSurPos(MemBlockR& reader, double version, Points<T> const& store,
                              PntPos<T>* p, int n);
    // Writes per corner the stored point index and the UV range; false at the first failure.
    static bool ExportLSurPos(MemBlockW& writer, PntPos<T> const* p, int n);
    // Corner by corner PntPos<T>::IsEqual.
    static bool IsEqualLSurPos(PntPos<T> const* a, PntPos<T> const* b, int n);
    // Each corner with index -1, in order, takes the counter's next index and, when that is
    // not negative, refresh state 3.
    static void RefreshNoPntLSur(NewPntCnt& cnt, PntPos<T>* p, int n);
    // Reverses a loop of corners, keeping the first in place when keepFirst.
    static void FlipLSurPos(PntPos<T>* p, int n, bool keepFirst);
    // Rotates a loop of corners right by one place: the last becomes the first.
    static void ShiftLSurPos(PntPos<T>* p, int n);

    // Whether two ends of an edge coincide for an edge deletion: the same stored point, or,
    // with a merge map, stored points that it sends to one merged point.
    static bool IsLSurPosMerged(PntPos<T> const& a, PntPos<T> const& b, MergePnts<T> const* merge);
};

extern template class LinearSurface<double>;
extern template class LinearSurface<float>;
