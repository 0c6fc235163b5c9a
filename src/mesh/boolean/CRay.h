#pragma once

// CRay: a ray that collects its hits with the polygons of a volume set or of one polygon set.
// Windows cast nine of them through the wall they sit in to find its faces and depth; the fence
// tool casts one along a whole line. Hits are appended in the order found; callers that want
// them by distance sort them (SortArray, by the ray parameter).

#include "base/DynamicArray.h"
#include "base/Sort.h"
#include "base/Vec3.h"

class CVolumes;
class Polys;

// One hit: the object (-1 for a whole-line cast) and polygon, where on the polygon (an edge and
// its parameter, or -1 and -1 inside), the polygon's element id and normal, and the ray
// parameter (hit = origin + t * dir).
struct RayObjCut {
    int obj = -1;
    int pol = -1;
    int edge = -1;
    double edgeT = -1.0;
    int elemId = -1;
    Vec3<double> normal{0.0, 0.0, 0.0};
    double t = 0.0;
};

template <>
struct SortOrder<RayObjCut> {
    static bool Less(RayObjCut const& a, RayObjCut const& b) { return a.t < b.t; }
    static bool LessEq(RayObjCut const& a, RayObjCut const& b) { return a.t <= b.t; }
};

// An edge of a polygon and a parameter along it.
template <class T>
struct TEdgI {
    int edge = -1;
    T t = T(0);
};

class CRay {
public:
    Vec3<double> origin;
    Vec3<double> dir; // not normalised: t counts in multiples of it
    DynamicArray<RayObjCut> cuts;

    CRay(Vec3<double> const& o, Vec3<double> const& d) : origin(o), dir(d) {}

    // The hits with every object of the set, object by object.
    void CutRay(CVolumes& set, double tol);
    // Appends the hits (from tol behind the origin on) with the polygons of s as object k;
    // returns the total hit count.
    int CutRay(int k, Polys& s, double tol);
    // Appends the hits along the whole line through the ray (object -1); returns the count.
    int CutAxis(Polys& s, double tol);
    // The first hit (in list order) on an edge of polygon p of object k.
    bool FindPolEdge(TEdgI<double>& out, int k, int p) const;
    // The offset direction at the edge of polygon p of object k that ray2 passes through, from
    // p and the polygon across that edge (counted only when it touches polygon q).
    static bool CalcEdgeNorm(Vec3<double>& out, CVolumes const& set, int k, int p, int q,
                             CRay const& ray1, CRay const& ray2, CRay const& ray3);

private:
    // The shared body of both casts.
    int Cast(int k, Polys& s, double tol, bool wholeLine);
};
