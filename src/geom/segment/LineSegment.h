#pragma once

// LineSegment<T>: the straight segment (type code 0) between two position references, the
// start A (index 0) and the end B (index 1), over the fixed parameter range [0, 1]:
// P(t) = A + t·(B - A). Degree 1, one span, no knot vector of its own, never closed.
//
// Everything a line answers is closed form: evaluation, lengths, and the point, ray and plane
// projections (the latter through the line helpers of SegPlaneDistF.h), so none of them
// iterates or allocates, except the legacy records, which own a copy of their point, and
// IteratePerp, which appends to the caller's list. Parameters are never clamped by evaluation:
// any real gives the point on the infinite line.
//
// The line's first derivative is its unit direction, not the chord B - A: CalcVel, CalcDer3
// and CalcDer4 answer the unit vector, and its second derivative is 0.
//
// Polylines, rectangles, tangent extensions and frozen (tessellated) curves are chains of lines;
// PolyLine and RectCS build the common ones.
//
// Instanced for double and float in LineSegment.cpp.

#include "base/BlockPool.h"
#include "geom/segment/BaseSegment.h"

#include <cstddef>
#include <utility>

template <class V, class T>
class VectorArray;

template <class T>
class LineSegment : public BaseSegment<T> {
public:
    using Base = BaseSegment<T>;
    using PRefT = PRef<T>;

    int m_n = 2;   // point count, always 2
    PntPos<T> m_a; // start point
    PntPos<T> m_b; // end point

    // ---- Construction (both references start detached) -----------------------------------------

    // The positions are not set.
    LineSegment() = default;
    // Both references copied whole; the box is refreshed.
    LineSegment(PRefT const& a, PRefT const& b) { AllocLine(a, b); }
    LineSegment(PRefT const& a, PRefT const& b, f_SegFlag flags);
    // Free positions; the box is refreshed.
    LineSegment(Vec3<T> const& a, Vec3<T> const& b) { AllocLine(a, b); }
    // As above; the segment id becomes id when it is 0 or more.
    LineSegment(Vec3<T> const& a, Vec3<T> const& b, int id);
    // The start at a referring to stored point ia, the end at b referring to ib; the id as above.
    LineSegment(Vec3<T> const& a, Vec3<T> const& b, int ia, int ib, int id);
    // AllocLine(store, ia, ib).
    LineSegment(Points<T> const& store, int ia, int ib) { AllocLine(store, ia, ib); }
    ~LineSegment() override = default;

    // Lines are made and dropped by the thousand (curve sets are copied and rebuilt whole): their
    // blocks come from a pool of their size. A derived kind of another size is allocated as
    // usual.
    static void* operator new(std::size_t size) { return PooledNew<LineSegment>(size); }
    static void operator delete(void* p, std::size_t size) noexcept {
        PooledDelete<LineSegment>(p, size);
    }

    // ---- Builders ------------------------------------------------------------------------------

    Base* AllocLine(PRefT const& a, PRefT const& b) override;
    // The two reals are ignored: a line's range is always [0, 1].
    Base* AllocLine(PRefT const& a, PRefT const& b, T t0, T t1) override;
    Base* AllocLine(Vec3<T> const& a, Vec3<T> const& b) override;
    // Stored points ia and ib: their positions and indices (an index the store does not hold
    // gives the origin as its position); the box is refreshed.
    Base* AllocLine(Points<T> const& store, int ia, int ib);
    // A line's length is its own: the argument comes back unchanged.
    T AllocLength(T tol) override { return tol; }

    // Appends the lines points[i - 1]-points[i] (and, when closed, the closing line back to
    // points[0]) to out, each with the number of segments out held before it as its id.
    // Nothing for fewer than two points.
    static void PolyLine(Container<BaseSegment<T>>& out, VectorArray<Vec3<T>, T> const& points,
                         bool closed);
    // Appends the four sides of the square of side size centred at the origin in the plane
    // z = 0, anticlockwise from (-size/2, -size/2, 0); ids -1.
    static void RectCS(Container<BaseSegment<T>>& out, T size);

    // ---- Clones (new lines with id -1, flags 0 and detached ends unless said otherwise) -------

    Base* CloneEmpty() const override { return new LineSegment(); }
    Base* Clone() const override;
    Base* CloneNoPnt() const override;
    // Both ends at p, referring to stored point index; keeps the segment id.
    Base* CloneSingular(Vec3<T> const& p, int index) const override;
    Base* CloneMove(Vec3<T> const& dir, T dist) const override;
    // Each end projected along the third axis of cs onto the plane through its origin.
    Base* CloneProjectNoPnt(CSys<T> const& cs) const override;
    // Each end carried along dir onto the base plane of cs.
    Base* CloneProjectNoPnt(Vec3<T> const& dir, CSys<T> const& cs) const override;
    // Mode 0: free ends at the converted positions; mode 1: the ends keep their links; any
    // other mode: none.
    Base* CloneWorldToCs(CSys<T> const& cs, e_CloneP mode) const override;
    Base* CloneCsToWorld(CSys<T> const& cs, e_CloneP mode) const override;
    // Through a temporary B-spline copy of the line.
    Base* CloneDegElevate(int degree) const override;
    Base* CloneInsertKnot(DynamicArray<T> const& knots) const override;
    // The piece between t0 and t1 (clamped to [0, 1]), keeping this segment's id; none when
    // t0 > t1. An end index of 0 or more makes that end a new-point reference (state 3) with
    // that number; otherwise an end cut exactly at the segment's own end keeps its link.
    Base* CloneCrop(T t0, T t1, int startIndex, int endIndex) const override;

    // ---- Copying, resetting, references --------------------------------------------------------

    void Copy(Base const& src, bool detach) override;
    void Reset() override;
    void RefreshNoPnt(Points<T>& store) override;
    void RefreshP(Points<T> const& store) override;
    void RefreshP(Points<T> const& store, int i) override;
    void RefreshBox() override;
    void RefreshBoxFit() override { RefreshBox(); }
    void RemapPLegacy(Remap<T>& remap) override;
    void ClearPnt() override;
    void Reverse() override { std::swap(m_a, m_b); }
    void Flatten2D() override;
    void Move2D(Vec2<T> const& d) override;
    // A negative factor would leave the box inverted on its axis: its ends are re-sorted.
    void Scale2D(Vec2<T> const& s) override;
    void RotateAcw2D(T angle) override;

    // ---- Evaluation ----------------------------------------------------------------------------

    void CalcPnt(Vec3<T>& out, T t) const override { out = m_a.m_cp + (m_b.m_cp - m_a.m_cp) * t; }
    // The unit direction, whatever t (the zero vector for a line of no length).
    void CalcTan(Vec3<T>& out, T t) const override;
    void CalcTan(BRay<T>& out, T t) const override;
    void CalcDer3(StaticArray<Vec3<T>, 3, 3>& out, T t) const override;
    void CalcDer4(StaticArray<Vec3<T>, 4, 4>& out, T t) const override;
    void CalcVel(BRay<T>& out, T t) const override { CalcTan(out, t); }
    void CalcAcc(BRay<T>& out, T t) const override;
    // The clamped knot vector of degree 1 for two points, {0, 0, 1, 1}.
    void CalcKnot(BKnot<T>& out) const override;
    // {0}, or {0, 1} unless the end is left out.
    void CalcNewtonIsoDivT(DynamicArray<T>& out, int n, bool omitEnd) const override;

    // ---- Searches (closed form) ----------------------------------------------------------------

    // The foot of p on the line's infinite extension (parameter not clamped) within maxDist.
    bool IteratePnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T maxDist, T tol) const override;
    // The same on the line through P(t0) and P(t1), the parameter mapped back to this line.
    bool IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T t0, T t1, T maxDist) const override;
    // The crossing with the plane within maxDist of the segment (the record is reset when
    // there is none).
    bool IteratePlane(SegCut<T, Vec3<T>>& out, BRay<T> const& plane, T maxDist,
                      T tol) const override;
    // The segment point nearest to the ray's line, the parameter clamped to [0, 1].
    bool IterateRay(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                    T maxDist, T tol) const override;
    // The crossing with the ray in the x-y plane; false for lines parallel there.
    bool IterateRay2d(SegCut<T, Vec3<T>>& out, BRay<T> const& ray, Range<T> const& rayRange,
                      T maxDist, T tol) const override;
    bool IterateRayLeg(SegCutLeg<T>& out, BRay<T> const& ray, T maxDist, T tol) const override;
    // The nearest point in the view plane of an orthographic axis (0 to 5), clamped to the
    // segment; false for the perspective axes.
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T maxDist,
                        T tol) const override;
    bool IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T t0, T t1,
                        T maxDist) const override;
    // A straight segment has no tangent from a point: nothing appended.
    bool IterateTan(DynamicArray<SegCut<T, Vec3<T>>>& /*out*/, Vec3<T> const& /*p*/,
                    e_PAxis /*axis*/) const override {
        return false;
    }
    // Appends the foot of the perpendicular from p when it lies on the segment.
    bool IteratePerp(DynamicArray<SegCut<T, Vec3<T>>>& out, Vec3<T> const& p,
                     e_PAxis axis) const override;

    // ---- Lengths -------------------------------------------------------------------------------

    T CalcLengthRaw() const override { return (m_b.m_cp - m_a.m_cp).Length(); }
    T CalcLength() const override { return (m_b.m_cp - m_a.m_cp).Length(); }
    T CalcLength(T t) const override { return CalcLength() * t; }
    // length / CalcLength(), not clamped; 0 for a line of no length.
    T CalcLengthT(T length) const override;

    // ---- Tests ---------------------------------------------------------------------------------

    void WangSumF32_Pw(unsigned& sum) const override;
    bool IsNaN() const override;
    bool IsLSEG() const override { return true; }
    bool IsNormalizedKnot() const override { return true; }
    // |A - B| strictly below tol on each axis.
    bool IsSingularP(T tol) const override;
    bool IsEqual(Base const& other) const override;
    bool IsLength() const override { return true; }

    // ---- Counts and access ---------------------------------------------------------------------

    e_SegType SegType() const override { return e_SegLine; }
    int Count() const override { return 2; }
    int TpCount() const override { return 2; }
    int IsoSpanCount() const override { return 1; }
    int LoopCount(bool includeEnd) const override { return includeEnd ? 2 : 1; }
    // Index 0 is the start; every other index answers the end.
    PRefT const& PC(int i) const override { return i == 0 ? m_a : m_b; }
    PRefT& PM(int i) override { return i == 0 ? static_cast<PRefT&>(m_a) : m_b; }
    int Degree() const override { return 1; }
    T StartT() const override { return T(0); }
    T MidT() const override { return T(0.5); }
    T EndT() const override { return T(1); }

    // ---- [segment records] (defined in SegRecord.cpp) -------------------------------------------
    // 24 bytes: per end its int32 stored index and UV range. Import leaves the segment as it
    // was unless all 24 bytes are there; both references then have refresh state -1.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    // ---- [end segment records] -----------------------------------------------------------------

private:
    // A reference conversion between world and a coordinate system (PntPos<T>::AllocWorldToCs
    // or AllocCsToWorld).
    using CarryFnc = void (PntPos<T>::*)(PRef<T> const&, CSys<T> const&, e_CloneP);
    // A new line whose ends are this line's ends converted by carry; none for a mode other
    // than 0 or 1.
    Base* CloneCarried(CSys<T> const& cs, e_CloneP mode, CarryFnc carry) const;
    // The unit direction (B - A) normalised, zero for a line of no length.
    Vec3<T> UnitDir() const { return (m_b.m_cp - m_a.m_cp).Unit(); }
};

extern template class LineSegment<double>;
extern template class LineSegment<float>;
