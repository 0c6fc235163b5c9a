#pragma once

// EdgRail<T>: one rail of a round edge: an output boundary curve that the cut left along one
// side of the edge, with the projections the round edge computes for its two ends. A plain
// record, copied by value.
//
// Least form: the record's fields with their initial values, as the offset-surface records
// fill them (SegI, Etp, ElemType, IsFlat); the round-edge operations that read and complete
// it come with the round edges.

#include "base/Vec3.h"
#include "geom/elem/PntTopo.h"

#include <cstdint>
#include <limits>

template <class T>
struct EdgRail {
    std::int32_t SegI = -1;     // index of the rail's segment in the rail segments
    SurfEtp Etp{};              // the output element edge that lies along the rail
    std::int32_t ElemType = -1; // element type code of that output element
    bool IsFlat = false;        // made by a flat-surface record
    std::int32_t Flags = 0;     // bit 0: start data set; bit 1: end data set
    std::int32_t EndClass[2] = {-1, -1};
    Vec3<T> EndP[2] = {Unset(), Unset()};     // start and end point
    Vec3<T> EdgFoot[2] = {Unset(), Unset()};  // their feet on the edge
    Vec3<T> RailFoot[2] = {Unset(), Unset()}; // points across from the opposite rail's ends
    T RailFootT[2] = {std::numeric_limits<T>::max(), std::numeric_limits<T>::max()};
    std::int32_t CornMode[2] = {-1, -1}; // 1 rail foot, 0 the edge's end, -1 undecided

    // A point whose first coordinate is the largest T (unset).
    static Vec3<T> Unset() { return Vec3<T>(std::numeric_limits<T>::max(), T(0), T(0)); }
};
