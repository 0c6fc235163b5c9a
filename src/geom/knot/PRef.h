#pragma once

// Control-point references: small value objects that name a stored point of the model's point
// store by index (-1 for a free control point) and keep a copy of its position, so geometry
// is evaluated without going to the store. They hold no pointers and are copied by value in
// the arrays and grids of segments and surfaces.
//
// PRef<T> is the abstract reference; PntPos<T> caches a plain position (polygon corners, line
// and B-spline segments, non-rational nets), PntPw<T> a homogeneous one (x·w, y·w, z·w, w) for
// NURBS segments and surfaces. Besides the position a reference carries a refresh state that
// says which store its index names (see below) and a UV range of entries of its own in the UV
// entry list of the element's store.
//
// Refresh states:
//   -1  the index names a point of the store the element lives in (or no point); the cached
//       position agrees with it (times the weight)
//    0  an unchanged point of a source store, to be copied when elements move between stores
//    1  a point of a source store that a merge joins to the first point of its group
//    2  a point of a source store whose control point has moved: the copy takes the cache
//    3  a new point numbered by a NewPntCnt; the number becomes its index in the target store
//
// The classes are header-only. They sit with the knot algorithms, the lowest code that blends
// references, so that the NURBS algorithms, the elements, segments and surfaces above them all
// share one kind of reference.

#include "base/CSys.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/Vec4.h"
#include "geom/knot/NewPntCnt.h"

// How a copy carried into another coordinate system keeps its link to the stored point.
enum e_CloneP : int {
    e_ClonePFree = 0, // the copy is a free reference at the carried position
    e_ClonePKeep = 1, // the copy keeps refresh state, stored point index and UV range
};

template <class T>
class PRef {
public:
    int m_refresh = -1; // which store the index names; -1: the store the element lives in
    int m_pnt = -1;     // stored point index; -1: a free reference
    Interval m_uv;      // the reference's own UV entries; {-1, 0}: none

    virtual ~PRef() = default;

    // ---- The shared interface (every kind answers these) ----------------------------------

    // This reference becomes src carried from cs to world (or from world to cs). Mode 1 keeps
    // src's refresh state, index and UV range; mode 0 gives a free reference; any other mode
    // changes nothing.
    virtual void AllocCsToWorld(PRef const& src, CSys<T> const& cs, e_CloneP mode) = 0;
    virtual void AllocWorldToCs(PRef const& src, CSys<T> const& cs, e_CloneP mode) = 0;
    // A free reference at p: refresh state -1, no stored point, no UV entries (weight 1).
    virtual void AllocCp(Vec3<T> const& p) = 0;
    // A reference to stored point i at p: refresh state -1, no UV entries (weight 1).
    virtual void AllocCpPnt(Vec3<T> const& p, int i) = 0;
    // Refresh state, index and UV range from src; the kinds also take src's position (a
    // weighted reference takes weight 1 from an unweighted source).
    virtual void Copy(PRef const& src) {
        m_refresh = src.m_refresh;
        m_pnt = src.m_pnt;
        m_uv = src.m_uv;
    }
    virtual void ChangeP(PRef const& src) { PRef::Copy(src); }
    // Sets the position and keeps the weight.
    virtual void ChangeCpRaw(Vec3<T> const& p) = 0;
    // Sets (weighted) coordinate axis (0 x, 1 y, 2 z) to 0; other values change nothing.
    virtual void FlattenRaw(unsigned axis) = 0;
    // Keeps the position and sets the weight; no effect on an unweighted reference.
    virtual void ChangeWeight(T w) = 0;
    virtual void ChangeCp(Vec3<T> const& p) = 0;
    // The index becomes i; the kinds also set the position.
    virtual void ChangeCpPnt(Vec3<T> const& /*p*/, int i) { m_pnt = i; }
    virtual void MoveCp(Vec3<T> const& d) = 0;
    virtual void ChangeCpNewPnt(Vec3<T> const& p) = 0;
    // Sets the position; a reference that names a stored point is marked moved (state 2).
    virtual void ChangeCpOldModif(Vec3<T> const& p) = 0;
    virtual void MoveCpLegacy(Vec3<T> const& d) = 0;
    // The Cartesian position (x and y of it for the 2-D form).
    virtual void CalcCp(Vec2<T>& out) const = 0;
    virtual void CalcCp(Vec3<T>& out) const = 0;
    virtual Vec3<T> CalcCp() const = 0;
    // The homogeneous position: (x, y, z, 1) for an unweighted reference.
    virtual Vec4<T> CalcPw4() const = 0;
    // The weight: 1 unless the reference is weighted.
    virtual T Weight() const { return T(1); }

    // ---- Comparisons ----------------------------------------------------------------------

    // The two Cartesian positions are exactly equal.
    bool IsEqualCp(PRef const& o) const { return CalcCp() == o.CalcCp(); }
    // The Cartesian positions differ by less than tol on each of the three axes.
    bool IsEqualCp(PRef const& o, T tol) const {
        Vec3<T> const d = CalcCp() - o.CalcCp();
        return Abs(d.x) < tol && Abs(d.y) < tol && Abs(d.z) < tol;
    }
    // Whether both references denote one stored point: this one names a point, and the
    // indexes and the refresh states are equal.
    bool IsSamePnt(PRef const& o) const {
        return m_pnt >= 0 && m_pnt == o.m_pnt && m_refresh == o.m_refresh;
    }

    // Makes a and b name one stored point where that is allowed: an unchanged old point
    // (state 0) or a new point (state 3) is shared with a free reference, two free references
    // or two new points become one new point at their midpoint with the counter's next number;
    // two different old, moved or merged points are never welded. True when a or b changed.
    static bool WeldNew(NewPntCnt& cnt, PRef& a, PRef& b);

protected:
    PRef() = default;
    PRef(PRef const&) = default;
    PRef& operator=(PRef const&) = default;

    // Whether the fields every reference has agree, and name a stored point.
    bool IsEqualRef(PRef const& o) const {
        return m_refresh == o.m_refresh && m_pnt != -1 && m_pnt == o.m_pnt && m_uv.IsEqual(o.m_uv);
    }
    void SetRef(int pnt) {
        m_refresh = -1;
        m_pnt = pnt;
        m_uv = Interval{};
    }
    static T Abs(T v) { return v < T(0) ? -v : v; }
    // src's Cartesian position carried from cs to world, and from world into cs.
    static Vec3<T> CsToWorld(PRef const& src, CSys<T> const& cs) {
        Vec3<T> p;
        cs.CalcPntCsToWorld(p, src.CalcCp());
        return p;
    }
    static Vec3<T> WorldToCs(PRef const& src, CSys<T> const& cs) {
        Vec3<T> p;
        cs.CalcPntWorldToCs(p, src.CalcCp());
        return p;
    }

private:
    // Both take their midpoint, the counter's next number and refresh state 3.
    static void WeldMid(NewPntCnt& cnt, PRef& a, PRef& b) {
        Vec3<T> const m = (a.CalcCp() + b.CalcCp()) * T(0.5);
        a.ChangeCp(m);
        b.ChangeCp(m);
        int const n = cnt.Next();
        a.m_pnt = b.m_pnt = n;
        a.m_refresh = b.m_refresh = 3;
    }
};

template <class T>
bool PRef<T>::WeldNew(NewPntCnt& cnt, PRef& a, PRef& b) {
    if (a.m_pnt >= 0 && a.m_pnt == b.m_pnt && a.m_refresh == b.m_refresh) return false;
    bool const aFree = a.m_pnt < 0;
    bool const bFree = b.m_pnt < 0;
    if (aFree && bFree) {
        WeldMid(cnt, a, b);
        return true;
    }
    // A free side takes the other one whole (state, index, UV range and position).
    auto takes = [](PRef& to, PRef const& from) {
        to.Copy(from);
        return true;
    };
    int const sb = b.m_refresh;
    switch (a.m_refresh) {
    case 0:
        if (bFree) return takes(b, a);
        if (sb == 0 || sb == 3) return aFree && takes(a, b);
        return false;
    case 3:
        if (bFree) return takes(b, a);
        if (sb == 3) {
            if (aFree) return takes(a, b);
            // Two different new points become one.
            a.m_refresh = b.m_refresh = -1;
            a.m_pnt = b.m_pnt = -1;
            WeldMid(cnt, a, b);
            return true;
        }
        if (sb == 0) return aFree && takes(a, b);
        return false;
    case -1:
    case 1:
    case 2:
        if (!bFree && (sb == 0 || sb == 3)) return aFree && takes(a, b);
        return false;
    default:
        return false;
    }
}

// A reference with a plain position. The position of a new reference is not set.
template <class T>
class PntPos : public PRef<T> {
public:
    Vec3<T> m_cp; // the cached position

    void AllocCsToWorld(PRef<T> const& src, CSys<T> const& cs, e_CloneP mode) override {
        Carried(src, this->CsToWorld(src, cs), mode);
    }
    void AllocWorldToCs(PRef<T> const& src, CSys<T> const& cs, e_CloneP mode) override {
        Carried(src, this->WorldToCs(src, cs), mode);
    }
    void AllocCp(Vec3<T> const& p) override { AllocCpPnt(p, -1); }
    void AllocCpPnt(Vec3<T> const& p, int i) override {
        this->SetRef(i);
        m_cp = p;
    }
    void Copy(PRef<T> const& src) override {
        PRef<T>::Copy(src);
        m_cp = src.CalcCp();
    }
    void ChangeP(PRef<T> const& src) override { Copy(src); }
    void ChangeCpRaw(Vec3<T> const& p) override { m_cp = p; }
    void FlattenRaw(unsigned axis) override {
        if (axis <= 2) m_cp[static_cast<int>(axis)] = T(0);
    }
    void ChangeWeight(T /*w*/) override {}
    void ChangeCp(Vec3<T> const& p) override { m_cp = p; }
    void ChangeCpPnt(Vec3<T> const& p, int i) override {
        this->m_pnt = i;
        m_cp = p;
    }
    void MoveCp(Vec3<T> const& d) override { m_cp += d; }
    void ChangeCpNewPnt(Vec3<T> const& p) override { m_cp = p; }
    void ChangeCpOldModif(Vec3<T> const& p) override {
        if (this->m_pnt >= 0) this->m_refresh = 2;
        m_cp = p;
    }
    void MoveCpLegacy(Vec3<T> const& d) override { m_cp += d; }
    void CalcCp(Vec2<T>& out) const override { out = Vec2<T>(m_cp.x, m_cp.y); }
    void CalcCp(Vec3<T>& out) const override { out = m_cp; }
    Vec3<T> CalcCp() const override { return m_cp; }
    Vec4<T> CalcPw4() const override { return Vec4<T>(m_cp.x, m_cp.y, m_cp.z, T(1)); }

    // Exact comparison of state, index, UV range and position; free references are never
    // equal.
    bool IsEqual(PntPos const& o) const { return this->IsEqualRef(o) && m_cp == o.m_cp; }

private:
    void Carried(PRef<T> const& src, Vec3<T> const& p, e_CloneP mode) {
        if (mode == e_ClonePKeep) {
            PRef<T>::Copy(src);
            m_cp = p;
        } else if (mode == e_ClonePFree) {
            AllocCp(p);
        }
    }
};

// A reference with a homogeneous position: x·w, y·w, z·w and the weight w. Its Cartesian
// position is the first three values divided by w. The position and weight of a new
// reference are not set.
template <class T>
class PntPw : public PRef<T> {
public:
    Vec4<T> m_pw; // the cached homogeneous position

    void AllocCsToWorld(PRef<T> const& src, CSys<T> const& cs, e_CloneP mode) override {
        Carried(src, this->CsToWorld(src, cs), mode);
    }
    void AllocWorldToCs(PRef<T> const& src, CSys<T> const& cs, e_CloneP mode) override {
        Carried(src, this->WorldToCs(src, cs), mode);
    }
    void AllocCp(Vec3<T> const& p) override { AllocCpPnt(p, -1); }
    void AllocCpPnt(Vec3<T> const& p, int i) override {
        this->SetRef(i);
        m_pw = Vec4<T>(p.x, p.y, p.z, T(1));
    }
    void Copy(PRef<T> const& src) override {
        PRef<T>::Copy(src);
        m_pw = src.CalcPw4();
    }
    void ChangeP(PRef<T> const& src) override { Copy(src); }
    void ChangeCpRaw(Vec3<T> const& p) override { SetWeighted(p, m_pw.w); }
    void FlattenRaw(unsigned axis) override {
        if (axis == 0) m_pw.x = T(0);
        if (axis == 1) m_pw.y = T(0);
        if (axis == 2) m_pw.z = T(0);
    }
    void ChangeWeight(T w) override { SetWeighted(CalcCp(), w); }
    void ChangeCp(Vec3<T> const& p) override { SetWeighted(p, m_pw.w); }
    void ChangeCpPnt(Vec3<T> const& p, int i) override {
        this->m_pnt = i;
        SetWeighted(p, m_pw.w);
    }
    void MoveCp(Vec3<T> const& d) override { AddWeighted(d); }
    void ChangeCpNewPnt(Vec3<T> const& p) override { SetWeighted(p, m_pw.w); }
    void ChangeCpOldModif(Vec3<T> const& p) override {
        if (this->m_pnt >= 0) this->m_refresh = 2;
        SetWeighted(p, m_pw.w);
    }
    void MoveCpLegacy(Vec3<T> const& d) override { AddWeighted(d); }
    void CalcCp(Vec2<T>& out) const override { out = Vec2<T>(m_pw.x / m_pw.w, m_pw.y / m_pw.w); }
    void CalcCp(Vec3<T>& out) const override { out = CalcCp(); }
    Vec3<T> CalcCp() const override {
        return Vec3<T>(m_pw.x / m_pw.w, m_pw.y / m_pw.w, m_pw.z / m_pw.w);
    }
    Vec4<T> CalcPw4() const override { return m_pw; }
    T Weight() const override { return m_pw.w; }

    // Exact comparison of state, index, UV range and all four cached values; free references
    // are never equal.
    bool IsEqual(PntPw const& o) const { return this->IsEqualRef(o) && m_pw == o.m_pw; }

private:
    void SetWeighted(Vec3<T> const& p, T w) { m_pw = Vec4<T>(p.x * w, p.y * w, p.z * w, w); }
    void AddWeighted(Vec3<T> const& d) {
        m_pw.x += d.x * m_pw.w;
        m_pw.y += d.y * m_pw.w;
        m_pw.z += d.z * m_pw.w;
    }
    void Carried(PRef<T> const& src, Vec3<T> const& p, e_CloneP mode) {
        if (mode != e_ClonePKeep && mode != e_ClonePFree) return;
        if (mode == e_ClonePKeep)
            PRef<T>::Copy(src);
        else
            this->SetRef(-1);
        SetWeighted(p, src.Weight());
    }
};

// [planar references]
// PntP2<T>: the control-point reference of the planar line segment (LineSegment2D), which keeps
// its two end positions itself. The reference carries no position and no store behind it: it
// only holds the reference fields (refresh state, stored point index, UV range) at their empty
// values. Copy, ChangeP, ChangeCpPnt and Weight are those of PRef<T>; every other operation
// does nothing, and the position queries answer the origin (weight 1).
template <class T>
class PntP2 : public PRef<T> {
public:
    PntP2() = default;
    PntP2(PntP2 const&) = default;
    PntP2& operator=(PntP2 const&) = default;
    ~PntP2() override = default;

    void AllocCsToWorld(PRef<T> const& /*src*/, CSys<T> const& /*cs*/, e_CloneP /*mode*/) override {
    }
    void AllocWorldToCs(PRef<T> const& /*src*/, CSys<T> const& /*cs*/, e_CloneP /*mode*/) override {
    }
    void AllocCp(Vec3<T> const& /*p*/) override {}
    void AllocCpPnt(Vec3<T> const& /*p*/, int /*i*/) override {}
    void ChangeCpRaw(Vec3<T> const& /*p*/) override {}
    void FlattenRaw(unsigned /*axis*/) override {}
    void ChangeWeight(T /*w*/) override {}
    void ChangeCp(Vec3<T> const& /*p*/) override {}
    void MoveCp(Vec3<T> const& /*d*/) override {}
    void ChangeCpNewPnt(Vec3<T> const& /*p*/) override {}
    void ChangeCpOldModif(Vec3<T> const& /*p*/) override {}
    void MoveCpLegacy(Vec3<T> const& /*d*/) override {}
    void CalcCp(Vec2<T>& /*out*/) const override {}
    void CalcCp(Vec3<T>& /*out*/) const override {}
    Vec3<T> CalcCp() const override { return Vec3<T>(T(0), T(0), T(0)); }
    Vec4<T> CalcPw4() const override { return Vec4<T>(T(0), T(0), T(0), T(1)); }

    // Back to the empty reference fields: state -1, no stored point, no UV entries.
    void Detach() { this->SetRef(-1); }
};
// [end planar references]
