#pragma once

// LineCutEdg<T>: a straight element edge between two control points as a cut edge. Its
// parameter runs from 0 at startP to 1 at endP. It is cut by planes (the quad-slicing element
// cutter) and takes part in no segment intersection; it has no neighbours.
//
// Compiled once for double and float in LineCutEdg.cpp.

#include "cell/PntTopo.h"
#include "geom/curve/CutEdg.h"

template <class T>
class LineCutEdg : public CutEdg<T> {
public:
    using Cut = typename CutEdg<T>::Cut;

    PRef<T> const* startP = nullptr; // the start control point, not owned
    PRef<T> const* endP = nullptr;   // the end control point, not owned
    EdgTopo edge;                    // the element edge it stands for; the owner's

    LineCutEdg() = default;
    LineCutEdg(PRef<T> const* s, PRef<T> const* e) : startP(s), endP(e) {}
    ~LineCutEdg() override = default;

    // Cuts the edge with the plane through plane.origin with normal plane.direction: a new
    // record strictly inside the edge, with a new point index from cnt, inserted in parameter
    // order; null when the edge is parallel to the plane, when the crossing is not strictly
    // inside, when an end lies within thresh of the plane, or when a record within thresh of
    // the crossing exists already.
    Cut* CutWithPlane(NewPntCnt& cnt, BRay<T> const& plane, T thresh) override;
    bool IsClosed() const override { return false; }
    PRef<T> const* StartP() const override { return startP; }
    PRef<T> const* EndP() const override { return endP; }
    T StartT() const override { return T(0); }
    T EndT() const override { return T(1); }
    // The positions of startP and endP; the origin for a missing one.
    Vec3<T> StartPos() const override;
    Vec3<T> EndPos() const override;
    BBox<T> const* Box() const override { return nullptr; }
};

extern template class LineCutEdg<double>;
extern template class LineCutEdg<float>;
