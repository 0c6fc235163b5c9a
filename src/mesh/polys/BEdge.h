#pragma once

// BEdge: an edge handed to the patch builders. It names the boundary segment it stands for
// (EdgSeg), the ray (point and direction) that the edge carries at a parameter of that segment
// (EdgRayT), whether a surface built along it takes its own copies of the segment's control
// points or maps them through the point map of the build (IsDetach), and receives the surface
// edge it became (SetSurfEdg). Implementations live with the meshes that hand edges over; the
// one concrete operation here measures offset vectors along a segment against another.
//
// Double only.

#include "base/Vec3.h"
#include "base/VectorArray.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;

class BEdge {
public:
    BEdge() = default;
    BEdge(BEdge const&) = delete;
    BEdge& operator=(BEdge const&) = delete;
    virtual ~BEdge() = default;

    // The segment of the edge.
    virtual BaseSegment<double> const& EdgSeg() const = 0;
    // The edge's ray at parameter t of EdgSeg(): origin and direction.
    virtual void EdgRayT(BRay<double>& out, double t) const = 0;
    // True: a surface built along the edge gives the segment's control points new stored
    // points; false: it maps their stored points through the build's point map.
    virtual bool IsDetach() const = 0;
    // Receives a copy of the surface edge this edge became (the caller keeps seg).
    virtual void SetSurfEdg(BaseSegment<double> const& seg) = 0;

    // out = one vector per control point of a: the edge ray's direction at the matching
    // parameter of EdgSeg() (run backwards when a runs against it), scaled by the distance
    // from the ray's origin to the matching point of b and by one factor that makes that
    // distance d at a's middle parameter (1 when the middle cannot be placed).
    void CalculateD(VectorArray<Vec3<double>, double>& out, BaseSegment<double> const& a,
                    BaseSegment<double> const& b, double d) const;
};
