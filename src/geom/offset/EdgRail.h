#pragma once

// EdgRail<T>: one rail of a round edge: an output boundary curve that the cut left along one
// side of the edge, with the projections the round edge computes for its two ends. A plain
// record, copied by value.
//
// The offset-surface records that make the rails fill SegI, Etp, ElemType and IsFlat and leave
// the rest at their initial values; the round edge writes the end points, feet and classes
// (AllocRailsProjections), the round vertex decides the corner modes. Index 0 of the two-entry
// fields holds the data of the rail's start, index 1 those of its end; when a side has a
// single rail, both ends live in the same record.
//
// Instanced for double and float (EdgRail.cpp).

#include "base/GridBorder.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"

#include <cstdint>
#include <limits>

template <class T>
class BaseSegment;

template <class T>
struct EdgRail {
    std::int32_t SegI = -1;     // index of the rail's segment in the rail segments
    SurfEtp Etp{};              // the output element edge that lies along the rail
    std::int32_t ElemType = -1; // element type code of that output element
    bool IsFlat = false;        // made by a flat-surface record
    std::int32_t Flags = 0;     // bit 0: start data set; bit 1: end data set
    // Where this rail's foot on the edge lies against the opposite rail's foot: 0 nearer to
    // the vertex at that end, 1 farther, 3 equally near, -1 not classified.
    std::int32_t EndClass[2] = {-1, -1};
    Vec3<T> EndP[2] = {Unset(), Unset()};     // start and end point
    Vec3<T> EdgFoot[2] = {Unset(), Unset()};  // their feet on the edge
    Vec3<T> RailFoot[2] = {Unset(), Unset()}; // points across from the opposite rail's ends
    T RailFootT[2] = {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
    std::int32_t CornMode[2] = {-1, -1}; // 1 rail foot, 0 the edge's end, -1 undecided

    static constexpr std::int32_t c_flag_start = 1;
    static constexpr std::int32_t c_flag_end = 2;

    // A point whose first coordinate is the largest T (unset).
    static Vec3<T> Unset() { return Vec3<T>(std::numeric_limits<T>::max(), T(0), T(0)); }
    // Whether a point or a parameter is set.
    static bool IsSet(Vec3<T> const& p) { return p.x != std::numeric_limits<T>::max(); }
    static bool IsSet(T t) { return t != std::numeric_limits<T>::max(); }

    // The legs of the cross-section that ends the round at one end of the edge (dir 0: the
    // edge's start, 1: its end): p0 and p1 the points where the round leaves rail0 and rail1
    // (their RailFoot where their corner mode is 1, else their end point), corner the point on
    // the edge between them (the foot of the rail that reaches nearer to the vertex, unless
    // that rail was shortened to its RailFoot; the midpoint of both feet when they are level;
    // the edge's own end point when either corner mode is 0). A dir other than 0 counts as 1.
    static void CalcCorn(Vec3<T>& p0, Vec3<T>& corner, Vec3<T>& p1, EdgRail const& rail0,
                         EdgRail const& rail1, BaseSegment<T> const& edge, e_FwdRev const& dir);
};

extern template struct EdgRail<double>;
extern template struct EdgRail<float>;
