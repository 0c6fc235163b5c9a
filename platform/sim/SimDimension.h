// What the stand-in host shows of a dimension polygon (type 'WDIM', written by the measuring
// tools), as a host that knows the type shows it: the measured value as a text beside the
// polygon's points, in the pictures and in the run's log.
//
// The value comes from the points and tags alone: a polygon marked 'WVOL' holds the triangles
// of a closed surface, three points each, and shows the volume they enclose; one marked 'WARE'
// holds triangles and shows their area; an unmarked polygon of two points shows their distance
// and one of three the angle at its middle point. Lengths are metres, or feet where the 'UNIT'
// tag names the imperial system (1); the text carries its unit ("5 m", "2.5 m²", "90°").
#pragma once

#include "SimMesh.h"
#include "SimView.h"

#include <optional>
#include <string>

struct SimDimension {
    std::string text; // the value with its unit
    SimVec3 anchor{}; // where the text is written: the middle of the points
};

// The dimension a polygon shows; none for a polygon of another type or one whose points give
// no value (too few, lost, or not finite).
std::optional<SimDimension> SimDimensionOf(SimMesh const& mesh, SimPolygon const& polygon);
