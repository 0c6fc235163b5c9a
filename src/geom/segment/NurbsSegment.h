#pragma once

// NurbsSegment<T>: the rational curve segment (type code 2). Its control points are weighted
// references (PntPw<T>) that keep their position multiplied by the weight, plus the weight;
// its shape is a NURBS of degree 0 to 3 over a knot vector, open (clamped) or closed
// (periodic). Every other kind converts into it without loss.
//
// With K knots, degree p and N distinct control points: an open segment has Count() = N =
// K - p - 1; a closed one has Count() = N + p and K = N + 2p + 1, control point N + j being a
// whole copy of control point j. The parameter range is [knot p, knot K - p - 1]; nothing here
// clamps or wraps a parameter.
//
// The arc-length cache is filled only by AllocLength and emptied only by Reset() and the
// destructor: lengths asked after an edit come from the cache as it was built.
//
// Threads: a segment may be read (evaluated, projected onto, drawn) from several threads at
// once, and edited by one thread alone. CalcPnt remembers the knot span it found in a relaxed
// atomic hint (SpanHint), so that parameters met in order skip the span search; the hint is
// checked against the knots on every use, so a stale or foreign one is only slower.
//
// The point projection entry points of this kind (IteratePnt and IteratePntAxis, forwarding
// to the projection drivers) are declared in the "Point projection" block below and defined
// in SegProj.cpp, next to the drivers.
//
// Instanced for double and float in NurbsSegment.cpp.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LenArc.h"

template <class T>
class NurbsSegment : public BaseSegment<T> {
public:
    using Base = BaseSegment<T>;
    using PRefT = PRef<T>;

    ObjectArray<PntPw<T>> m_cp;                 // control points, overlap points included
    BKnot<T> m_knot;                            // knot values and degree (-1 when new)
    Container<LenArc<T, BaseSegment<T>>> m_len; // arc-length cache, one entry per piece
    SpanHint m_spanHint;                        // the span CalcPnt found last

    // ---- Construction --------------------------------------------------------------------------

    NurbsSegment() = default;
    // The points as they are and the knot vector; the id unless it is -1; then the closed flag
    // and the box are refreshed.
    NurbsSegment(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id, e_SegId tag);
    // AllocSingular(p, index, knot); the id when it is not negative.
    NurbsSegment(Vec3<T> const& p, int index, BKnot<T> const& knot, int id);
    NurbsSegment(PRefT const& a, PRefT const& b) { AllocLine(a, b); }
    NurbsSegment(Vec3<T> const& a, Vec3<T> const& b) { AllocLine(a, b); }
    // Stored points i and j, weight 1, knots (0, 0, 1, 1).
    NurbsSegment(Points<T> const& store, int i, int j);
    // From a list of stored points (a weight list, when given, holds a value per point;
    // weights that are not positive numbers count as 1). The degree is lowered to fit the
    // point count; the segment is closed when asked and the count reaches the degree.
    NurbsSegment(Points<T> const& store, DynamicArray<int> const& indices,
                 DynamicArray<T> const* weights, e_p p, bool closed);
    // The same from free positions.
    NurbsSegment(DynamicArray<Vec3<T>> const& positions, DynamicArray<T> const* weights, e_p p,
                 bool closed);
    ~NurbsSegment() override = default;

    // ---- Builders ------------------------------------------------------------------------------

    void AllocP(int n) override;
    void AllocPIntr(Base const& src, Interval const& range) override;
    Base* AllocLine(PRefT const& a, PRefT const& b) override;
    Base* AllocLine(PRefT const& a, PRefT const& b, T t0, T t1) override;
    Base* AllocLine(Vec3<T> const& a, Vec3<T> const& b) override;
    // Every control point at p (weight 1, stored index index); as many points as the knot
    // vector describes distinct points; the box is the point p; the closed flag stays.
    void AllocSingular(Vec3<T> const& p, int index, BKnot<T> const& knot);
    void AllocDefKnot(bool closed) override;
    // Builds the arc-length cache (it is expected empty) and answers the total length.
    T AllocLength(T tol) override;

    // ---- Clones --------------------------------------------------------------------------------

    Base* CloneEmpty() const override { return new NurbsSegment(); }
    Base* Clone() const override;
    Base* CloneNoPnt() const override;
    Base* CloneSingular(Vec3<T> const& p, int index) const override;
    Base* CloneMove(Vec3<T> const& dir, T dist) const override;
    Base* CloneProjectNoPnt(CSys<T> const& cs) const override;
    Base* CloneProjectNoPnt(Vec3<T> const& dir, CSys<T> const& cs) const override;
    Base* CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const override;
    Base* CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const override;
    // [division at cuts] Piece t0..t1 (SegDivide.cpp); the base one-parameter form stays visible.
    Base* CloneCrop(T t0, T t1, int startIndex, int endIndex) const override;
    using Base::CloneCrop;

    // ---- Copying, resetting, references --------------------------------------------------------

    void Copy(Base const& src, bool detach) override;
    void Reset() override;
    void RefreshClosed() override;
    void RefreshNoPnt(Points<T>& store) override;
    void RefreshP(Points<T> const& store) override;
    void RefreshP(Points<T> const& store, int i) override;
    void RefreshBox() override;
    void RefreshBoxFit() override;
    // Moves the references into the remap's target store (each source point copied once).
    void RemapPLegacy(Remap<T>& remap) override;
    void ClearPnt() override;
    void ChangeWeight(int i, T w) override;
    bool SetKnot(BKnot<T> const& knot) override;
    void NormalizeKnot() override;
    void Reverse() override;
    void ShiftClosed(int k) override;
    void Flatten2D() override;
    int DragFootPntWght(Vec3<T> const& target, T t, e_PAxis axis) override;
    void Move2D(Vec2<T> const& d) override;
    void Scale2D(Vec2<T> const& s) override;
    void RotateAcw2D(T angle) override;

    // ---- Evaluation ----------------------------------------------------------------------------

    void CalcPnt(Vec3<T>& out, T t) const override;
    void CalcCp(Vec3<T>& out, int i) const override { out = m_cp[i].CalcCp(); }
    void CalcPw4(Vec4<T>& out, int i) const override { out = m_cp[i].m_pw; }
    void CalcTan(Vec3<T>& out, T t) const override;
    void CalcTan(BRay<T>& out, T t) const override;
    // [frames and queries] The tangent at a named position (BaseSegment.h), which the two
    // overrides above would otherwise hide: an e_TanPos would silently become a parameter.
    using Base::CalcTan;
    void CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
    void CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const override;
    void CalcVel(BRay<T>& out, T t) const override;
    void CalcAcc(BRay<T>& out, T t) const override;
    void CalcKnot(BKnot<T>& out) const override;
    void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const override;

    // ---- Point projection ----------------------------------------------------------------------
    // The overrides of IteratePnt and IteratePntAxis (whole segment and parameter window) go in
    // this block, with their bodies in SegProj.cpp beside the projection drivers.

    // [point projection] Each forwards to the drivers of SegPntDistF.h unchanged.
    bool IteratePnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T t0, T t1, T maxDist) const override;
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T maxDist,
                        T tol) const override;
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T t0, T t1,
                        T maxDist) const override;

    // ---- Ray and plane projection ------------------------------------------------------------
    // [ray and plane projection] Each forwards to the drivers of SegRayDistF.h and
    // SegPlaneDistF.h; bodies in NurbsSegRay.cpp.
    bool IterateRay(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                    T maxDist, T tol) const override;
    bool IterateRay2d(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                      T maxDist, T tol) const override;
    bool IterateRayLeg(SegCutLeg<T>& out, BRay<T> const& ray, T maxDist, T tol) const override;
    bool IteratePlane(SegCut<T, Vec3<T>>& out, BRay<T> const& plane, T maxDist,
                      T tol) const override;

    // ---- Lengths -------------------------------------------------------------------------------

    T CalcLengthRaw() const override;
    T CalcLength() const override;
    T CalcLength(T t) const override;
    T CalcLengthT(T length) const override;

    // ---- Tests ---------------------------------------------------------------------------------

    void WangSumF32_Pw(unsigned& sum) const override;
    bool IsNaN() const override;
    bool IsLocked() const override;
    bool IsNormalizedKnot() const override;
    bool IsNSEG() const override { return true; }
    bool IsArc(T tol) const override;
    bool IsSingularP(T tol) const override;
    bool IsEqual(Base const& other) const override;
    // A cache built for an older shape counts as none.
    bool IsLength() const override { return LenArc<T, Base>::IsFresh(m_len, *this); }

    // ---- Records (defined in SegRecord.cpp) ----------------------------------------------------

    // int32 count, then per reference the int32 stored index, the weight (a real of T) and
    // the UV range, then the knot record. Import reads into a new empty segment: references
    // detached but for index, weight and UV range; positions, box and closed flag are left to
    // the owner's refresh.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    void Log(char const* label, int n) const override;

    // ---- Counts and access ---------------------------------------------------------------------

    e_SegType SegType() const override { return e_SegNurbs; }
    int Count() const override { return m_cp.Length(); }
    int TpCount() const override { return this->m_closed ? Count() - Degree() : Count(); }
    int IsoSpanCount() const override {
        int const p = Degree();
        return this->m_closed ? m_knot.Count() - 2 * p - 1 : m_knot.Count() - p - 2;
    }
    int LoopCount(bool includeEnd) const override {
        if (this->m_closed) return Count() - Degree();
        return includeEnd ? Count() : Count() - 1;
    }
    int Pnt(int i) const override { return m_cp[i].m_pnt; }
    PRefT const& PC(int i) const override { return m_cp[i]; }
    PRefT& PM(int i) override { return m_cp[i]; }
    T Weight(int i) const override { return m_cp[i].Weight(); }
    Interval const& DUvC(int i) const override { return m_cp[i].m_uv; }
    BKnot<T> const* Knot() const override { return &m_knot; }
    BKnot<T>* KnotM() override { return &m_knot; }
    int Degree() const override { return m_knot.m_p; }
    T StartT() const override;
    T MidT() const override { return (StartT() + EndT()) * T(0.5); }
    T EndT() const override;

    // ---- [knot editing] (defined in NurbsSegKnot.cpp) ----
    // Every edit works on a clone and returns it (owned by the caller); this segment is never
    // changed. The knot routines run on the homogeneous points (w x, w y, w z, w).

    // A clone with every value inserted once, in the given order (closed-aware); the blended
    // references are detached, the others keep theirs. An empty list gives a plain clone.
    Base* CloneInsertKnot(DynamicArray<T> const& knots) const override;
    // None unless the run {first index, count} is one knot value repeated; otherwise a clone
    // with that value removed count times whatever the deviation (*err, when given, is raised
    // to the largest deviation met and never lowered).
    Base* CloneRemoveKnot(Interval const& run, T* err) const override;
    // A clone with each listed knot removed once, from the last listed to the first.
    Base* CloneRemoveKnots(DynamicArray<int> const& indices) const override;
    // A clone with every interior knot removed (last to first) whose removal keeps the curve
    // within tol of this one at the neighbouring knots; one record per knot removed.
    Base* CloneReduceKnot(DynamicArray<KnotTopo<T>>& removed, EdgTopo const& edge,
                          T tol) const override;
    // An open NURBS segment raised to the degree (segment id and box kept); the end
    // references keep their stored points, interior ones are detached. None unless both ends
    // are clamped (the elevation routine cannot take a periodic vector).
    Base* CloneDegElevate(int degree) const override;
    // The deviation that removing knot i once would make (CalcKnotErr against the reduced
    // clone).
    T CalcRemoveKnotThresh(unsigned i) const override;
    // ---- [end knot editing] ----

    // ---- [builders] (defined in NurbsSegBuild.cpp) ----
    // Builders of arcs, circles, ellipses, rounded polylines and point lists, and the
    // unification of a chain to one kind and one knot vector. The static "CS" forms append
    // new segments (owned by the chain) in the XY plane of a local frame; the caller carries
    // them to where they belong. New control points are detached unless an index is given,
    // new segments open with id -1. Only AllocArc exists for float as well.

    // The rational quadratic arc from s to e whose end tangents meet at the corner c: weights
    // (1, w, 1) with w the cosine of the angle at s between e - s and c - s (half the sweep of
    // a circular arc), knots (0, 0, 0, 1, 1, 1), stored indexes iS, iC, iE (-1 none). The
    // closed flag and the id are left as they are. False, with the segment unchanged, when
    // there is no such arc: s coincides with c or e, or the angle at s is a right angle or
    // more (the weight would not be positive; at a straight angle the curve runs through
    // infinity). Three points in a line with c past s towards e give the straight piece.
    bool AllocArc(Vec3<T> const& s, Vec3<T> const& c, Vec3<T> const& e, int iS, int iC, int iE);
    // A new arc segment made by AllocArc(s, c, e, -1, -1, -1), owned by the caller; none
    // when AllocArc fails.
    static NurbsSegment* CreateArc(Vec3<T> const& s, Vec3<T> const& c,
                                   Vec3<T> const& e) requires std::is_same_v<T, double>;
    // Appends the arc of radius r about the origin from +X through the signed angle sweep
    // (anticlockwise when positive), in floor(|sweep| / pi) + 1 equal pieces.
    static void ArcCS(Container<Base>& chain, T r, T sweep) requires std::is_same_v<T, double>;
    // Appends the anticlockwise arc about the origin from direction v1 to direction v2 (their
    // XY parts), radius |v1|, in pieces of at most a quarter turn; the same direction gives a
    // full circle. Nothing for a zero v1, a radius above 2e8 or a direction without XY part.
    static void ArcCS(Container<Base>& chain, Vec3<T> const& v1,
                      Vec3<T> const& v2) requires std::is_same_v<T, double>;
    // Appends the full anticlockwise circle of radius r about the origin as four quarter arcs
    // starting and ending at (0, -r).
    static void CircleCS(Container<Base>& chain, T r) requires std::is_same_v<T, double>;
    // Appends the full ellipse with semi-axes a (along X) and b (along Y) as four quarter
    // pieces; nothing unless both are positive.
    static void EllipseCS(Container<Base>& chain, T a, T b) requires std::is_same_v<T, double>;
    // A new two-point line from p to p + len * dir (dir taken as it is), owned by the caller.
    static NurbsSegment* CreateTanLine(Vec3<T> const& p, Vec3<T> const& dir,
                                       T len) requires std::is_same_v<T, double>;
    // Appends the lines and corner arcs of the polyline through points, each corner rounded
    // with its radius (radii: one per point; a missing radius counts as 0). An edge that
    // would keep less than x of straight line collapses to one point between its trims; a
    // corner trimmed by x or less gets no arc. Earlier items of the chain are kept. False,
    // with nothing appended, for fewer than two points (three when closed).
    static bool Pipe(Container<Base>& chain, DynamicArray<Vec3<T>> const& points,
                     DynamicArray<T> const& radii, bool closed,
                     T x) requires std::is_same_v<T, double>;
    // Appends one new segment made by AllocSeg(points, &weights, degree, closed).
    static void Curve(Container<Base>& chain, DynamicArray<Vec3<T>> const& points,
                      DynamicArray<T> const& weights, int degree,
                      bool closed) requires std::is_same_v<T, double>;
    // The points become the control points (detached, weight weights[j] when given and
    // positive, else 1) of a curve of the degree (lowered to fit the count) over the default
    // knot vector, periodic when closed and there are at least degree points. Fewer than
    // two points leave the segment unchanged.
    void AllocSeg(DynamicArray<Vec3<T>> const& points, DynamicArray<T> const* weights, int degree,
                  bool closed) requires std::is_same_v<T, double>;
    // The least-squares fit of the points with n control points of the degree; params
    // receives the fitted parameter of every point. Unchanged (false) for fewer than two
    // points or when no fit can be made.
    bool AllocAprox(DynamicArray<T>& params, DynamicArray<Vec3<T>> const& points, int degree,
                    int n) requires std::is_same_v<T, double>;
    // A new NURBS segment equal to any segment (weights 1 for the unweighted kinds), owned by
    // the caller.
    static NurbsSegment* CloneNSeg(Base const& seg) requires std::is_same_v<T, double>;
    // Brings every segment of the chain to one kind (e_SegNurbs: all NURBS; otherwise lines
    // become B-spline lines and curved segments stay), then UnifyKnots.
    static void Unify(Container<Base>& chain, e_SegType kind) requires std::is_same_v<T, double>;
    // Gives every segment of the chain the highest degree found and one common knot vector on
    // [0, 1] holding every segment's knots; the shapes do not change. The flag is not written.
    static void UnifyKnots(Container<Base>& chain, bool& unused) requires std::is_same_v<T, double>;
    // ---- [end builders] ----

    // ---- [legacy offset] (defined in NurbsSegOffsetLeg.cpp) ----
    // The legacy offsetting offsets a segment by a distance within the XY plane of a frame
    // (world X and Y when none is given), to the left (side 1) or the right (side 0) of the
    // direction of travel. Plane coordinates of a vector v: (i.v, j.v) with the frame's axes.

    // out = the plane coordinates of the first derivative at t (not normalised).
    void CalcDerCsLeg(Vec2<T>& out, T t, CSys<T> const* cs) const;
    // out = (L.w, w): L the frame-local coordinates of control point i's Euclidean position.
    void CalculatePw_CS(Vec4<T>& out, int i, CSys<T> const& cs) const;
    // The velocity of the offset curve C + d.N at t in plane coordinates; its length (not a
    // number where the base velocity is zero). Any side other than 1 counts as 0.
    T CalcOPntVelocityLeg(Vec2<T>& out, T t, T dist, e_CwAcw const& sense,
                          CSys<T> const* cs) const override;
    // Whether the offset runs the same way as the base curve at t (within 0.001 rad).
    bool CalcOParamValidLeg(T t, T dist, e_CwAcw const& sense, CSys<T> const* cs) const override;
    // valid becomes one flag per parameter; true when all are valid.
    bool CalcOSubSegValidLeg(DynamicArray<bool>& valid, DynamicArray<T>& params, T dist,
                             e_CwAcw const& sense, CSys<T> const* cs) const override;
    // Appends the valid runs of params, their ends located by bisection.
    void CalcValidOSubIntrLeg(Container<DynamicArray<T>>& out, DynamicArray<T> const& params,
                              DynamicArray<bool> const& valid, T dist, e_CwAcw const& sense,
                              CSys<T> const* cs) const override;
    // Rebuilds this segment as the offset of base (a NURBS segment) by dist at its iso points;
    // params is not read. Nothing happens for a base of another kind or a side other than 0/1.
    void AllocOffsetIsoSegCsLeg(DynamicArray<T>& params, T dist, e_CwAcw const& sense,
                                Base const& base, CSys<T> const* cs) override;
    // ---- [end legacy offset] ----

    // ---- [legacy rail frames] (defined in NurbsSegRail.cpp) ----
    // Frames along a rail for sweeping a profile: frames (expected empty) receives one array
    // per rail segment, each frame with its origin on the rail, k against the direction of
    // travel and i, j across it, oriented without twist from up (fallback when the rail starts
    // within 1 degree of up) or from the plane of the sharpest bend; joints get one mitred
    // frame. upright keeps every j equal to up. steps: divisions per iso span, 0 chooses per
    // segment. Frames no orientation reached keep zero i and j. An empty rail does nothing.
    static void CreateRail_legacy(Container<DynamicArray<CSys<T>>>& frames,
                                  Container<Base> const& rail, bool closed, Vec3<T> const& up,
                                  Vec3<T> const& fallback, bool upright,
                                  int steps) requires std::is_same_v<T, double>;
    // The divisions per iso span CreateRail_legacy samples seg at (steps, or one per 30 degrees
    // of its control polygon's sharpest turn when steps is 0; 1 for a segment of two control
    // points): it places divisions x (control points - 1) + 1 frames along seg, at most.
    static int RailSampleDivisions(Base const& seg, int steps) requires std::is_same_v<T, double>;
    // ---- [end legacy rail frames] ----

private:
    // Shared by the two point-list constructors: pos(j) is the position of point j, idx(j)
    // its stored index.
    template <class Pos, class Idx>
    void AllocPntList(int n, DynamicArray<T> const* weights, e_p p, bool closed, Pos pos, Idx idx);
    // A clone with the closed flag and knot vector of this segment and every control point
    // made by make(new reference, source reference); segment id -1, box invalid.
    template <class Make>
    NurbsSegment* CloneEach(Make make) const;
    // Whether the knot vector and control array can be evaluated together: a degree, at
    // least one span, and the control points the spans read.
    bool IsEvaluable() const;
};

extern template class NurbsSegment<double>;
extern template class NurbsSegment<float>;
