#pragma once

// Control-point references: small value objects that name a stored point of the model's point
// store by index (-1 for a free control point) and keep a copy of its position, so geometry
// is evaluated without going to the store. They hold no pointers and are copied by value in
// the arrays and grids of segments and surfaces.
//
// Only what the foundation library relies on is here: the stored point index, the UV range,
// the weight, setting a position, and the exact comparison used by grid and array equality.

#include "base/Interval.h"
#include "base/Vec3.h"
#include "base/Vec4.h"

template <class T>
class PRef {
public:
    int m_refresh = -1; // which store the index names; -1: the store the element lives in
    int m_pnt = -1;     // stored point index; -1: a free reference
    Interval m_uv;      // the reference's own UV entries; {-1, 0}: none

    virtual ~PRef() = default;

    // A free reference at p: refresh state -1, no stored point, no UV entries.
    virtual void AllocCp(Vec3<T> const& p) = 0;
    // A reference to stored point i at p: refresh state -1, no UV entries.
    virtual void AllocCpPnt(Vec3<T> const& p, int i) = 0;
    // The reference's weight: 1 unless the reference is weighted.
    virtual T Weight() const { return T(1); }

protected:
    // Whether the fields every reference has agree, and name a stored point.
    bool IsEqualRef(PRef const& o) const {
        return m_refresh == o.m_refresh && m_pnt != -1 && m_pnt == o.m_pnt && m_uv.IsEqual(o.m_uv);
    }
    void SetRef(int pnt) {
        m_refresh = -1;
        m_pnt = pnt;
        m_uv = Interval{};
    }
};

// A reference with a plain position (polygon corners, line and B-spline segments, Bezier nets).
// The position of a new reference is not set.
template <class T>
class PntPos : public PRef<T> {
public:
    Vec3<T> m_cp; // the cached position

    void AllocCp(Vec3<T> const& p) override { AllocCpPnt(p, -1); }
    void AllocCpPnt(Vec3<T> const& p, int i) override {
        this->SetRef(i);
        m_cp = p;
    }

    // Exact comparison; two free references are never equal.
    bool IsEqual(PntPos const& o) const { return this->IsEqualRef(o) && m_cp == o.m_cp; }
};

// A reference with a homogeneous position (NURBS segments and surfaces): x·w, y·w, z·w and the
// weight w. The position and weight of a new reference are not set.
template <class T>
class PntPw : public PRef<T> {
public:
    Vec4<T> m_pw; // the cached homogeneous position

    void AllocCp(Vec3<T> const& p) override { AllocCpPnt(p, -1); }
    void AllocCpPnt(Vec3<T> const& p, int i) override {
        this->SetRef(i);
        m_pw = Vec4<T>(p.x, p.y, p.z, T(1));
    }
    T Weight() const override { return m_pw.w; }

    // Exact comparison of all four cached values; two free references are never equal.
    bool IsEqual(PntPw const& o) const { return this->IsEqualRef(o) && m_pw == o.m_pw; }
};
