#pragma once

// Checks of the solids a primitive server writes: the volume its faces enclose and whether the
// faces close it consistently.

#include "FaceSolid.h"
#include "ServerHostKit.h"

#include <vector>

inline std::vector<SrvVec> const& SrvCorners(SrvPolygon const& f) {
    return f.corners;
}

// The signed volume the faces enclose; positive for faces turned outwards.
inline double SrvVolume(std::vector<SrvPolygon> const& faces) {
    return FacesVolume(faces, SrvCorners);
}

// Whether every edge is used once in each direction: the faces close a volume consistently.
inline bool SrvClosed(std::vector<SrvPolygon> const& faces) {
    return FacesClosed(faces, SrvCorners);
}
