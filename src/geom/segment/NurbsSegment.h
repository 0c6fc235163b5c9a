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
    bool IsLength() const override { return m_len.Length() > 0; }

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
    // ---- [end knot editing] ----

    // ---- [builders] (defined in NurbsSegBuild.cpp) ----
    // ---- [end builders] ----

    // ---- [legacy offset] (defined in NurbsSegOffsetLeg.cpp) ----
    // ---- [end legacy offset] ----

    // ---- [legacy rail frames] (defined in NurbsSegRail.cpp) ----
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
