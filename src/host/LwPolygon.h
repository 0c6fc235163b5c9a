#pragma once

// Host "FACE" polygons with holes. The host keeps a polygon with holes as one vertex list that
// runs around the outline, crosses to each hole along a bridge edge, runs around the hole and
// comes back along the same bridge; outline pieces that touch at a vertex are kept the same way.
// LwPolygon<T> rebuilds the outline and the holes of such a list as a polygon island: the
// reverse of the bridging that the writer applies (IhToLwPolFnc).
//
// The list is split into loops where its points repeat (LwPolToLoopsFnc); loops that turn the
// way the whole list turns are joined into the outline at shared points (JoinIslandsFnc), the
// others become holes. The scratch arrays are per thread, so many threads can read polygons at
// once. Instanced for double (LwNurbsFace.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "geom/elem/PolygonIsland.h"

// A stored point and the number of times it occurs in a vertex list; ordered by the point.
struct PntIncid {
    int pnt = -1;
    int count = 0;

    bool operator<(PntIncid const& o) const { return pnt < o.pnt; }
    bool operator<=(PntIncid const& o) const { return pnt <= o.pnt; }
};

// Merges neighbouring entries of a sorted array that name the same point, adding their counts;
// when the last kept entry names the first entry's point it is folded into the first. count is
// the number of entries on entry and the number kept on return.
void ShrinkArrayUnifyFnc(PntIncid* a, int& count);

// Splits a bridged vertex list (stored point indexes) into its loops: out receives the loops'
// points one loop after another, loops one (start, count) interval per loop in out. Runs walked
// forth and back (a bridge) give candidate loops of at most 2 points, which are dropped. incid
// is scratch.
template <class T>
void LwPolToLoopsFnc(DynamicArray<int>& out, DynamicArray<Interval>& loops,
                     DynamicArray<PntIncid>& incid, Points<T> const& store,
                     DynamicArray<int> const& ids);

// Splices the loop out[iv] into contour at the first of the loop's points that the contour
// holds (at that point's first occurrence in the contour), rotated to start there; an empty
// contour becomes a copy of the loop; a loop sharing no point is not added.
void JoinIslandsFnc(DynamicArray<int>& contour, DynamicArray<int> const& out, Interval const& iv);

template <class T>
class LwPolygon : public PolygonIsland<T> {
public:
    // An island without loops over the store, read from host polygon host.
    LwPolygon(Points<T> const& store, st_GCorePolygon* host) : PolygonIsland<T>(store) {
        this->m_host_pol = host;
    }
    ~LwPolygon() override = default;

    // Fills the island from a bridged vertex list of stored point indexes (every one in the
    // store). False, the island to be discarded, when the list has no plane normal, when its
    // loops hold 2 points or fewer, or when no loop turns the way the whole list turns.
    bool AllocLwFace(DynamicArray<int> const& ids);
};

extern template class LwPolygon<double>;
extern template void LwPolToLoopsFnc(DynamicArray<int>&, DynamicArray<Interval>&,
                                     DynamicArray<PntIncid>&, Points<double> const&,
                                     DynamicArray<int> const&);
