#pragma once

// Builds curves for the curve element tests straight from segments over a small point store:
// line segments between stored points, clamped B-spline segments and NURBS segments (open or
// periodic) over lists of stored point indexes. Also the byte helpers of the record tests.

#include "base/MemBlock.h"
#include "base/ObjectArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using CurveRealTypes = ::testing::Types<double, float>;

template <class T>
struct CurveKit {
    Points<T> store;

    // n stored points on a gentle arc in the XY plane: point i at (i, 0.1 i^2, 0).
    explicit CurveKit(int n = 12) {
        for (int i = 0; i < n; ++i) store.AddPoint(Pos(i), n);
    }
    static Vec3<T> Pos(int i) { return Vec3<T>(T(i), T(0.1) * T(i) * T(i), T(0)); }

    BaseSegment<T>* Line(int a, int b) { return new LineSegment<T>(store, a, b); }

    // A clamped uniform B-spline of degree p over the stored points.
    BaseSegment<T>* BSpline(std::vector<int> const& idx, int p) {
        int const n = static_cast<int>(idx.size());
        ObjectArray<PntPw<T>> pts;
        pts.ReAlloc(n);
        for (int k = 0; k < n; ++k) pts[k].AllocCpPnt(store.m_pnts[idx[k]].m_pos, idx[k]);
        BKnot<T> knot;
        for (int k = 0; k <= p; ++k) knot.Add(T(0), 8);
        int const inner = n - p - 1;
        for (int k = 1; k <= inner; ++k) knot.Add(T(k) / T(inner + 1), 8);
        for (int k = 0; k <= p; ++k) knot.Add(T(1), 8);
        knot.m_p = static_cast<e_p>(p);
        return new BSplineSegment<T>(pts, knot, -1, e_SegIdTag);
    }

    // A NURBS segment over the stored points, weights 1 + 0.25 k; periodic when closed.
    BaseSegment<T>* Nurbs(std::vector<int> const& idx, int p, bool closed) {
        DynamicArray<int> list;
        DynamicArray<T> w;
        for (size_t k = 0; k < idx.size(); ++k) {
            list.Add(idx[k], 8);
            w.Add(T(1) + T(0.25) * T(k), 8);
        }
        return new NurbsSegment<T>(store, list, &w, static_cast<e_p>(p), closed);
    }

    // A curve over the store that owns the given segments, closed flag as given.
    std::unique_ptr<NurbsCurve<T>> Curve(std::vector<BaseSegment<T>*> const& segs, bool closed) {
        auto c = std::make_unique<NurbsCurve<T>>(store);
        for (BaseSegment<T>* s : segs) c->MoveSegBB(s, 1);
        c->m_closed = closed;
        return c;
    }
};

using CurveBytes = std::vector<unsigned char>;

template <class E>
CurveBytes CurveExportBytes(E const& elem, bool* ok = nullptr) {
    MemBlock stream(7);
    MemBlockW w(stream);
    bool const done = elem.Export(w);
    if (ok != nullptr) *ok = done;
    CurveBytes b(stream.DataSize());
    MemBlockR r(stream);
    if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
    return b;
}

// Reads bytes into elem with the data version; the result and the bytes consumed.
template <class E>
bool CurveImportBytes(E& elem, CurveBytes const& bytes, double version,
                      unsigned long long* used = nullptr) {
    MemBlock stream(7);
    MemBlockW w(stream);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    bool const ok = elem.Import(r, version);
    if (used != nullptr) *used = r.GetPos();
    return ok;
}
