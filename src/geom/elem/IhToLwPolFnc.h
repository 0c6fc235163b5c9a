#pragma once

// Hole bridging: turns a planar polygon with holes (an outline loop and any number of hole
// loops) into one closed vertex list by cutting bridges, straight connections in the
// polygon's 2-D projection from a vertex of the outline, or of a hole already connected, to a
// vertex of a hole. The list runs along the outline, crosses each bridge, runs once around the
// hole, comes back over the same bridge and goes on. The bridges form a tree rooted at the
// outline, and no bridge crosses an edge of any loop or another bridge. Host polygons and the
// ear clipping (TripleLwPolygon) take such single lists.
//
// Loop sources: PolygonIsland<T> (items PntIhPntI; positions from the island's per-thread 2-D
// buffer, filled by the caller with AllocPnt2dBuff) and Pol2DIHWrap<T, P> (items are point
// indexes; positions from the projected polygons). Loops are used in their stored direction.
//
// The bridge records live in a per-thread list that is reused from call to call (it only
// grows), so repeated calls do not allocate. Instances are compiled in IhToLwPolFnc.cpp.

#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/PntIhPntI.h"

#include <limits>

template <class T>
class Container;
template <class P, class T>
class Polygon2D;
template <class T>
class Points;
template <class T>
class PolygonIsland;
template <class V, class T>
class VectorArray;

// A non-owning view of a polygon with holes already projected into a plane, built by the
// caller on its stack. Each Polygon2D gives the 2-D positions of its loop (its points) and
// the point indexes (the index list it was built from, which must still be attached).
template <class T, class P>
struct Pol2DIHWrap {
    P const* pnts = nullptr;                           // the 3-D points; read only to align
    Polygon2D<P, T> const* outline = nullptr;          // loop 0
    Container<Polygon2D<P, T>> const* holes = nullptr; // hole i is loop i + 1; null: none
    Vec3<T> normal{T(0), T(0), T(0)};                  // the polygon's normal; read only to align
};

// The bridge record of one hole (record i belongs to hole i).
template <class T>
struct HConnect {
    static constexpr unsigned c_tried = 1;       // considered during the current search
    static constexpr unsigned c_expanded = 2;    // its vertices have been bridge starts
    static constexpr unsigned c_walkedOnce = 4;  // walked from end A to end B
    static constexpr unsigned c_walkedTwice = 8; // walked back from end B to end A
    // The length of no bridge: the largest finite T.
    static constexpr T NoBridge() { return std::numeric_limits<T>::max(); }

    unsigned flags = 0;
    IhPntI endA;                // where the bridge starts (the outline or an expanded hole)
    IhPntI endB;                // where it reaches this hole
    Vec2<T> centre{T(0), T(0)}; // centre of the hole's 2-D box
    T radius = T(0);            // half the diagonal of that box
    T length = NoBridge();      // length of the bridge; NoBridge(): none

    bool HasBridge() const { return length != NoBridge(); }
    // No bridge, no flags, both ends (-1, -1).
    void Reset();

    // The hole to try next from pos, or -1: among the holes whose loop is not skip (0 skips
    // none), whose tried flag is clear, which are not expanded holes with a bridge, and which
    // have no bridge or a lower bound (distance from pos to the centre minus the radius)
    // below their bridge's length, the one with the smallest lower bound (the lowest index on
    // a tie).
    static int FindNearestUncheckedHoleBB(DynamicArray<HConnect> const& list, int skip,
                                          Vec2<T> const& pos);
    // The next bridge for the walk from place, or -1: among the records with a bridge not
    // walked twice, those whose current end (A until walked once, then B) lies on place's
    // loop, the one met first going forward from the vertex after place (place itself last).
    template <class S>
    static int FindNext(DynamicArray<HConnect> const& list, IhPntI const& place, S const& loops);
    // Whether some bridge has the item's point (by point index) at either end.
    template <class S, class I>
    static bool IsConnectedPnt(DynamicArray<HConnect> const& list, I item, S const& loops);
    // Whether both ends of this record's bridge are the same point.
    template <class S>
    bool IsSingular(S const& loops) const;
};

// Appends to out the closed list of the polygon's loops joined by bridges (callers pass out
// empty). With align set and holes present, the list is then oriented to agree with the
// polygon's normal (AlignPolNormFnc), which may rotate and reverse it. tol is the distance
// within which a bridge counts as touching a loop edge or another bridge.
//
// A hole the search leaves without a bridge (every vertex it offers is already a bridge end,
// or every candidate touches something) gets one from a ray cast from its rightmost vertex to
// the nearest edge of a connected loop, or of no length where it touches such a loop at a
// place no bridge uses. A hole boxed in on that side casts its rays to the left, up and down,
// and as a last resort takes the shortest bridge to a free place that touches nothing. A ray
// bridge may end on another loop's edge and may start or end where another bridge does.
//
// True on success. False when some hole gets no bridge even so (a hole without vertices, or
// one whose ray candidates all touch an edge or a bridge): out then keeps the items appended
// before the walk ran out and is not aligned. False as well, with out untouched, for a loop
// source that cannot be read (a missing outline or index list, index lists that do not match
// their points, loop ranges outside the island's positions) and, with align set, for point
// indexes outside the point store.
template <class T, class I, class S>
bool IhToLwPolFnc(DynamicArray<I>& out, S const& loops, bool align, T tol);

// Whether the candidate bridge p0-p1 from start to end, of length len, touches a loop edge
// or an existing bridge (Vec2<T>::IntEdges within tol, segments within 1e-10 of parallel by
// the sine of their angle never touching). Edges with a vertex at the start's or the end's
// point are not tested, nor edges farther than len from p0 or from p1.
template <class T, class I, class S>
bool IhToLwPol_IsEdgeABIntersectPolFnc(S const& loops, DynamicArray<HConnect<T>>& list,
                                       I const& start, I const& end, Vec2<T> const& p0,
                                       Vec2<T> const& p1, T len, T tol);

extern template struct HConnect<double>;
extern template struct HConnect<float>;

extern template bool
IhToLwPolFnc<double, PntIhPntI, PolygonIsland<double>>(DynamicArray<PntIhPntI>&,
                                                       PolygonIsland<double> const&, bool, double);
extern template bool
IhToLwPolFnc<float, PntIhPntI, PolygonIsland<float>>(DynamicArray<PntIhPntI>&,
                                                     PolygonIsland<float> const&, bool, float);
extern template bool IhToLwPolFnc<double, int, Pol2DIHWrap<double, Points<double>>>(
    DynamicArray<int>&, Pol2DIHWrap<double, Points<double>> const&, bool, double);
extern template bool IhToLwPolFnc<float, int, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>>>(
    DynamicArray<int>&, Pol2DIHWrap<float, VectorArray<Vec3<float>, float>> const&, bool, float);
extern template bool
IhToLwPolFnc<double, int, Pol2DIHWrap<double, VectorArray<Vec3<double>, double>>>(
    DynamicArray<int>&, Pol2DIHWrap<double, VectorArray<Vec3<double>, double>> const&, bool,
    double);
