#pragma once

// Builds flat surfaces for the flat surface tests over a small point store: square loops of
// line segments over stored points, periodic NURBS loops, and the byte helpers of the record
// tests.

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/FlatSurface.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

using FlatRealTypes = ::testing::Types<double, float>;

template <class T>
struct FlatKit {
    Points<T> store;

    // Stored points:
    //   0..3   outer square (0,0) (10,0) (10,10) (0,10), anticlockwise in that order
    //   4..7   hole square (3,3) (7,3) (7,7) (3,7)
    //   8..11  small square (1,1) (2,1) (2,2) (1,2)
    //   12..15 diamond around (5,5) for curved holes: (5,4) (6,5) (5,6) (4,5)
    //   16     (5, 12): a control point off the outer square (arc bulge)
    FlatKit() {
        std::vector<Vec3<T>> const p = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}, {3, 3, 0},
                                        {7, 3, 0}, {7, 7, 0},  {3, 7, 0},   {1, 1, 0},  {2, 1, 0},
                                        {2, 2, 0}, {1, 2, 0},  {5, 4, 0},   {6, 5, 0},  {5, 6, 0},
                                        {4, 5, 0}, {5, 12, 0}};
        for (Vec3<T> const& q : p) store.AddPoint(q, 32);
    }

    static DynamicArray<int> Ids(std::vector<int> const& ids) {
        DynamicArray<int> out;
        for (int i : ids) out.Add(i, 8);
        return out;
    }

    // A closed polyline of line segments over the stored points (back to the first).
    NurbsCurve<T>* Poly(std::vector<int> const& ids) {
        return new NurbsCurve<T>(store, Ids(ids), true);
    }

    // One periodic NURBS segment of degree 3 over four stored points (7 control points).
    BaseSegment<T>* PeriodicSeg(std::vector<int> const& ids) {
        return new NurbsSegment<T>(store, Ids(ids), nullptr, e_p3, true);
    }
    NurbsCurve<T>* PeriodicLoop(std::vector<int> const& ids) {
        return new NurbsCurve<T>(store, PeriodicSeg(ids), true);
    }

    // An open NURBS segment of degree 2 over three stored points.
    BaseSegment<T>* Arc(int a, int b, int c) {
        return new NurbsSegment<T>(store, Ids({a, b, c}), nullptr, e_p2, false);
    }

    // The outer square alone, anticlockwise.
    std::unique_ptr<FlatSurface<T>> Square() {
        return std::make_unique<FlatSurface<T>>(store, nullptr, Poly({0, 1, 2, 3}), e_CwAcw(1));
    }
    // The outer square with the hole square (clockwise).
    std::unique_ptr<FlatSurface<T>> SquareWithHole() {
        auto s = Square();
        s->AddLoop(Poly({4, 7, 6, 5}), 2);
        s->RefreshBox();
        return s;
    }
    // The outer square with a periodic NURBS hole.
    std::unique_ptr<FlatSurface<T>> SquareWithRoundHole() {
        auto s = Square();
        s->AddLoop(PeriodicLoop({12, 15, 14, 13}), 2);
        s->RefreshBox();
        return s;
    }
};

using FlatBytes = std::vector<unsigned char>;

template <class E>
FlatBytes FlatExportBytes(E const& elem, bool* ok = nullptr) {
    MemBlock stream(7);
    MemBlockW w(stream);
    bool const done = elem.Export(w);
    if (ok != nullptr) *ok = done;
    FlatBytes b(stream.DataSize());
    MemBlockR r(stream);
    if (!b.empty()) r.ReadNextRaw(b.data(), b.size());
    return b;
}

// Reads bytes into elem with the data version; the result and the bytes consumed.
template <class E>
bool FlatImportBytes(E& elem, FlatBytes const& bytes, double version,
                     unsigned long long* used = nullptr) {
    MemBlock stream(7);
    MemBlockW w(stream);
    if (!bytes.empty()) w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(stream);
    bool const ok = elem.Import(r, version);
    if (used != nullptr) *used = r.GetPos();
    return ok;
}

inline void FlatPutInt(FlatBytes& b, std::size_t at, int v) {
    b.at(at + sizeof v - 1); // throws when the bytes cannot hold the int
    std::memcpy(b.data() + at, &v, sizeof v);
}
inline int FlatGetInt(FlatBytes const& b, std::size_t at) {
    int v = 0;
    unsigned char* p = reinterpret_cast<unsigned char*>(&v);
    for (int k = 0; k < 4; ++k) p[k] = b[at + k];
    return v;
}
