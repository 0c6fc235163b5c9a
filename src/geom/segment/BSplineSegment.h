#pragma once

// BSplineSegment<T>: the non-rational curve segment (type code 1): position references
// (PntPos<T>) over a knot vector of degree 0 to 3, open (clamped) or closed (periodic, with
// the p overlap points after the distinct ones), and an arc-length cache.
//
// With K knots, degree p and N distinct control points: an open segment has Count() = N =
// K - p - 1; a closed one has Count() = N + p and K = N + 2p + 1, control point N + j being a
// whole copy of control point j. The parameter range is [knot p, knot K - p - 1]; nothing here
// clamps or wraps a parameter. The closed flag follows the knot vector (RefreshClosed): a
// vector that is not clamped at its start is periodic.
//
// Everything the rational kind does holds here with every weight 1. The arc-length cache is
// filled only by AllocLength: lengths asked after an edit come from the cache as it was built.
//
// Threads: as for the rational kind (NurbsSegment.h), several threads may read a segment at
// once; CalcPnt keeps the span it found last in a relaxed atomic hint that every use checks.
//
// The stored record (Import, Export) is defined in SegRecord.cpp with the records of the other
// kinds; the ray and plane projection entry points in BSplineSegRay.cpp.
//
// Instanced for double and float in BSplineSegment.cpp.

#include "base/Container.h"
#include "base/ObjectArray.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BaseSegment.h"
#include "geom/segment/LenArc.h"

template <class T>
class BSplineSegment : public BaseSegment<T> {
public:
    using Base = BaseSegment<T>;
    using PRefT = PRef<T>;

    ObjectArray<PntPos<T>> m_cp;                // control points, overlap points included
    BKnot<T> m_knot;                            // knot values and degree (-1 when new)
    Container<LenArc<T, BaseSegment<T>>> m_len; // arc-length cache
    SpanHint m_spanHint;                        // the span CalcPnt found last

    // ---- Construction --------------------------------------------------------------------------

    BSplineSegment() = default;
    // Each weighted reference becomes an unweighted one at its Euclidean position (state,
    // index and UV range kept); the knot vector is copied and the id stored as given; then the
    // closed flag and the box are refreshed.
    BSplineSegment(ObjectArray<PntPw<T>> const& points, BKnot<T> const& knot, int id, e_SegId tag);
    // The degree-1 line between two references.
    BSplineSegment(PRefT const& a, PRefT const& b) { AllocLine(a, b); }
    // AllocSingular(p, index, knot); the id when it is not negative.
    BSplineSegment(Vec3<T> const& p, int index, BKnot<T> const& knot, int id);
    // Free control points at the given positions and the default knot vector (clamped uniform,
    // or uniform periodic when closed) on [0, 1]. The degree is lowered to fit the point count;
    // the segment is closed when asked and the count reaches the requested degree.
    BSplineSegment(DynamicArray<Vec3<T>> const& points, e_p p, bool closed);
    // The interpolating segment through points (AllocInterp).
    BSplineSegment(DynamicArray<Vec3<T>> const& points, bool closed, int degree,
                   DynamicArray<T> const* params = nullptr);
    ~BSplineSegment() override = default;

    // ---- Builders ------------------------------------------------------------------------------

    void AllocP(int n) override;
    // Appends src's references of the range (clamped into src's array), copied as they are.
    void AllocPIntr(Base const& src, Interval const& range) override;
    Base* AllocLine(PRefT const& a, PRefT const& b) override;
    Base* AllocLine(PRefT const& a, PRefT const& b, T t0, T t1) override;
    Base* AllocLine(Vec3<T> const& a, Vec3<T> const& b) override;
    // The quadratic (three references) or cubic (four) Bezier piece on [0, 1]: each control
    // point at its source's position with its source's stored index.
    Base* AllocBezier(PRefT const& a, PRefT const& b, PRefT const& c);
    Base* AllocBezier(PRefT const& a, PRefT const& b, PRefT const& c, PRefT const& d);
    void AllocDefKnot(bool closed) override;
    // Every control point at p with stored index index; as many points as the knot vector
    // describes distinct points; the box is the point p; the closed flag stays.
    void AllocSingular(Vec3<T> const& p, int index, BKnot<T> const& knot);
    // Builds the arc-length cache and answers the total length.
    T AllocLength(T tol) override;

    // ---- Clones --------------------------------------------------------------------------------

    Base* CloneEmpty() const override { return new BSplineSegment(); }
    Base* Clone() const override;
    Base* CloneNoPnt() const override;
    Base* CloneSingular(Vec3<T> const& p, int index) const override;
    // A mode other than 0 or 1 gives no segment.
    Base* CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const override;
    Base* CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const override;
    // [division at cuts] Piece t0..t1 (SegDivide.cpp); the base one-parameter form stays visible.
    Base* CloneCrop(T t0, T t1, int startIndex, int endIndex) const override;
    using Base::CloneCrop;
    // Open result raised to the degree (segment id and box kept); the end references of a
    // clamped end keep their stored points, interior ones are free.
    Base* CloneDegElevate(int degree) const override;
    // A clone with each value inserted once, in order; the blended references are free.
    Base* CloneInsertKnot(DynamicArray<T> const& knots) const override;
    // None unless the run's knots all equal its first; otherwise a clone with that value
    // removed run.count times whatever the deviation (*err, when given, is raised to it).
    Base* CloneRemoveKnot(Interval const& run, T* err) const override;
    // A clone with each listed knot removed once, working from the last listed to the first.
    Base* CloneRemoveKnots(DynamicArray<int> const& indices) const override;
    // A clone with every interior knot removed (last to first) whose removal leaves the curve
    // within tol of this one at the neighbouring knots; one record per knot removed.
    Base* CloneReduceKnot(DynamicArray<KnotTopo<T>>& removed, EdgTopo const& edge,
                          T tol) const override;

    // ---- Copying, resetting, references --------------------------------------------------------

    // From a B-spline segment: its points and knots; from a line: its two points and the
    // line's knot vector; from a NURBS segment only the base fields (weights have no place
    // here), and detach is then not applied.
    void Copy(Base const& src, bool detach) override;
    // The knot vector stays.
    void Reset() override;
    void RefreshClosed() override;
    void RefreshNoPnt(Points<T>& store) override;
    // A reference without a stored point, or naming none of the store's, keeps its position.
    void RefreshP(Points<T> const& store) override;
    void RefreshP(Points<T> const& store, int i) override;
    void RefreshBox() override;
    void RemapPLegacy(Remap<T>& remap) override;
    void ClearPnt() override;
    // Accepted when the new vector describes as many distinct control points as the old one
    // and its degree is 0 to 3.
    bool SetKnot(BKnot<T> const& knot) override;
    void NormalizeKnot() override;
    void Reverse() override;
    // Closed segments only: the start moves on by k distinct points (k <= 0: nothing).
    void ShiftClosed(int k) override;
    void Flatten2D() override;

    // ---- Evaluation ----------------------------------------------------------------------------

    void CalcPnt(Vec3<T>& out, T t) const override;
    void CalcCp(Vec3<T>& out, int i) const override { out = m_cp[i].m_cp; }
    void CalcPw4(Vec4<T>& out, int i) const override {
        out = Vec4<T>(m_cp[i].m_cp.x, m_cp[i].m_cp.y, m_cp[i].m_cp.z, T(1));
    }
    void CalcTan(Vec3<T>& out, T t) const override;
    void CalcTan(BRay<T>& out, T t) const override;
    // The tangent at a named position, which the two overrides above would otherwise hide.
    using Base::CalcTan;
    void CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
    void CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const override;
    void CalcVel(BRay<T>& out, T t) const override;
    void CalcAcc(BRay<T>& out, T t) const override;
    void CalcKnot(BKnot<T>& out) const override { out = m_knot; }
    // The deviation of removing knot i once (CalcKnotErr against the reduced clone).
    T CalcRemoveKnotThresh(unsigned i) const override;
    void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const override;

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
    bool IsBSEG() const override { return true; }
    bool IsEqual(Base const& other) const override;
    // A cache built for an older shape counts as none.
    bool IsLength() const override { return LenArc<T, Base>::IsFresh(m_len, *this); }
    // Every control point within Euclidean distance tol of the first.
    bool IsSingularP(T tol) const override;

    // ---- Records (SegRecord.cpp) ---------------------------------------------------------------

    // int32 count, then per reference the int32 stored index and the UV range, then the knot
    // record. Import reads into a new empty segment: references detached but for index and
    // UV range; positions, box and closed flag are left to the owner's refresh.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    void Log(char const* label, int n) const override;

    // ---- Point projection (SegProj.cpp, shared with the NURBS kind) ----------------------------
    bool IteratePnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T t0, T t1, T maxDist) const override;
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T maxDist,
                        T tol) const override;
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T t0, T t1,
                        T maxDist) const override;

    // ---- Ray and plane projection (BSplineSegRay.cpp) ------------------------------------------
    // Each forwards its arguments unchanged to the drivers of SegRayDistF.h and SegPlaneDistF.h.

    bool IterateRay(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                    T maxDist, T tol) const override;
    // In the x-y plane (the view plane of the +Z view).
    bool IterateRay2d(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                      T maxDist, T tol) const override;
    // Feet anywhere on the ray's line (an empty range).
    bool IterateRayLeg(SegCutLeg<T>& out, BRay<T> const& ray, T maxDist, T tol) const override;
    bool IteratePlane(SegCut<T, Vec3<T>>& out, BRay<T> const& plane, T maxDist,
                      T tol) const override;

    // ---- Counts and access ---------------------------------------------------------------------

    e_SegType SegType() const override { return e_SegBSpline; }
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
    T Weight(int /*i*/) const override { return T(1); }
    Interval const& DUvC(int i) const override { return m_cp[i].m_uv; }
    BKnot<T> const* Knot() const override { return &m_knot; }
    BKnot<T>* KnotM() override { return &m_knot; }
    int Degree() const override { return m_knot.m_p; }
    T StartT() const override;
    T MidT() const override { return (StartT() + EndT()) * T(0.5); }
    T EndT() const override;

private:
    // Whether the knot vector and control array can be evaluated together: a degree, at
    // least one span, and the control points the spans read.
    bool IsEvaluable() const;
    // A new segment with this one's closed flag and knot vector and every reference made by
    // make(new reference, source reference); id -1, box refreshed.
    template <class Make>
    BSplineSegment* CloneEach(Make make) const;
};

extern template class BSplineSegment<double>;
extern template class BSplineSegment<float>;
