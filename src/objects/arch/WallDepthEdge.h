#pragma once

// WallDepthEdge: the wall behind a window opening. The window rectangle lies on a face of the
// wall (the front face); the measure casts nine rays from the rectangle into the wall to find
// how thick the wall is there, which front and back face polygons the rays meet, and whether
// the left or the right side of the opening lies on an edge of the front face (a wall end or
// an outside corner). For such a side it keeps the edge normal, and BuildCorners shears the
// window geometry at that side so that it follows the wall end or the corner mitre.
//
// Frame of the measure: i along the window width, j along its height, k the window plane's
// normal out of the front face, origin at the centre of the rectangle on the front face. The
// window's local frame has the axes i, j, -k, so the normals are kept as (n.i, n.j, -(n.k)).
//
// A plain value: the measure never fails, every missing piece shows as -1, false or 0.

#include "base/CSys.h"
#include "base/Vec3.h"

class CVolumes;
class Polys;
class RectToolSize;
class WindowObjOpt;

class WallDepthEdge {
public:
    // The side BuildCorners works on; other values do nothing.
    enum e_lrc : int { e_left = 0, e_right = 1 };

    double depth = 0.0;     // wall thickness used for the opening; 0 when none
    int frontObject = -1;   // volume object holding the front face
    int backObject = -1;    // volume object holding the back face
    int frontPolygon = -1;  // front face polygon within its object
    int backPolygon = -1;   // back face polygon within its object
    bool leftEdge = false;  // the left side of the opening lies on an edge of the front face
    bool rightEdge = false; // the same for the right side
    Vec3<double> leftNormal{0.0, 0.0, 0.0};  // edge normal at the left side, window frame
    Vec3<double> rightNormal{0.0, 0.0, 0.0}; // edge normal at the right side, window frame

    // Measures at once: "DrillMode" 1 takes the measured depth, 2 "DrillDepth", others 0.
    WallDepthEdge(CVolumes& volumes, CSys<double> const& frame, WindowObjOpt const& opt,
                  RectToolSize const& size, double tol);

    // Shears the points of polys (window frame, opening of width x) at the side when that side
    // found an edge, so that the geometry there follows the edge's plane; nothing otherwise,
    // and nothing when the edge runs parallel to the window plane.
    void BuildCorners(Polys& polys, double x, e_lrc side) const;
};

// The frame turns space inside out (its axes form a left-handed set): a solid carried through
// it faces in and must be flipped before it meets another solid in a boolean.
inline bool ArchIsReflection(CSys<double> const& cs) {
    return cs.i.Cross(cs.j).Dot(cs.k) < 0.0;
}
