#pragma once

// The plane geometry of the rectangle tool, kept apart from the tool's cells so that each rule
// can be checked on its own: where the corners of a rectangle lie for its centre, the tool's
// unit axes and its signed side lengths; the projections and distances its drags measure; the
// rounding of a side length to the step distance. All positions are world positions; the
// callers (RectTool and its tests) pass the tool frame's axes.
//
// Pure functions: no state, no allocation, any thread.

#include "base/Vec3.h"

// Corners are numbered anticlockwise from the lower left: 0 (-X/2, -Y/2), 1 (+X/2, -Y/2),
// 2 (+X/2, +Y/2), 3 (-X/2, +Y/2) in the tool frame, for signed sides sx and sy.
inline constexpr int c_rect_corner_count = 4;

// Corner c (0 to 3) of the rectangle centred on p with unit axes ni, nj and signed sides sx, sy.
Vec3<double> RectToolCornerPos(int c, Vec3<double> const& p, Vec3<double> const& ni,
                               Vec3<double> const& nj, double sx, double sy);

// The projection parameter of q along the axis a through r: (q - r).a / (a.a); 0 for a zero
// axis (the drags then measure nothing along it).
double RectToolProjParam(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a);

// The foot point of q on the line through r along a: r + t a with the parameter above.
Vec3<double> RectToolFootPnt(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a);

// The distance of q from the line through r along a: |(q - r) x a| / |a|; 0 for a zero axis,
// so that a degenerate frame gives an empty side instead of a NaN.
double RectToolLineDist(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a);

// +1 when the angle between d and a is below a right angle, also for a zero d; else -1. Says
// on which side of a corner the rectangle lies along one axis.
double RectToolSideSign(Vec3<double> const& d, Vec3<double> const& a);

// The multiple of step nearest to v, halves going away from zero (1.25 to 1.5 and -1.25 to
// -1.5 for a step of 0.5). A step that is not a positive finite number means no rounding: v
// comes back as it is. The count of steps is kept in floating point, so values far beyond the
// range of a 32-bit integer round correctly too.
double RectToolRoundStep(double v, double step);
