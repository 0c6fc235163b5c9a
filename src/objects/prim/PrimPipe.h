#pragma once

// The pipe builder shared by the legacy builder and the pipe object: a square or circular
// profile swept along a rail made from a chain of points (straight lines, a cubic NURBS curve
// or straight lines with rounded corners), as plain polygons with an optional UV map or as
// NURBS surfaces. Works in the coordinates of the chain; faces point out of the tube by the
// right-hand rule.

#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

class Polys;
struct st_UV_OPTIONS;

// The profile shapes and rail modes.
enum e_PipeShape : int { e_PipeShapeSquare = 0, e_PipeShapeCircle = 1 };
enum e_PipePrim : int { e_PipePrimLine = 0, e_PipePrimCurve = 1, e_PipePrimRound = 2 };

// The most subdivisions per span of a curved rail: stored counts are bounded by it (and below
// by 1), so that a corrupt option cannot ask for millions of rings; the panel's range is this.
inline constexpr int c_primMaxRailDiv = 256;

// The points the polygon form makes (and, within its two caps, its faces): the profile's points
// times the rings of the frozen rail, railDiv per iso interval of each curved piece and one per
// straight one. The rail is made to be counted (it is small); nothing of the pipe is allocated.
// 0 when no rail can be made.
long double PrimPipePolysCount(int shape, int sides, int railMode, int railDiv,
                               VectorArray<Vec3<double>, double> const& pts,
                               DynamicArray<double> const& values, bool closed, double tol);

// The polygon form: size is the square's side or the circle's diameter; sides the circle's
// segments per quarter (clamped to c_primMaxSides); values one per point: weights (curve
// rail) or corner radii (round rail, rounded within tol). Open rails get caps. With uv.Active
// a map named uvName (null: "1") is added and uv.StretchMode becomes 2. A pipe of more than
// the build budget (PrimPipePolysCount, base/BuildBudget.h) builds nothing: false, the one
// answer its callers refuse by (true for everything else). Lines of the swept rail shorter than
// tol are left out, as PrimPipeRailTurned leaves them out of its measure.
bool PrimPipePolys(Polys& ps, int shape, double size, int sides, int railMode, int railDiv,
                   VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const& values,
                   bool closed, char const* uvName, st_UV_OPTIONS& uv, double tol);
// The NURBS form: the profile lofted along frames of the rail, railDiv steps per span; caps on
// an open rail.
void PrimPipeNurbs(Polys& ps, int shape, double size, int railMode, int railDiv,
                   VectorArray<Vec3<double>, double> const& pts, DynamicArray<double> const& values,
                   bool closed, double tol);

// The legs of the rail, as the polygon form sweeps it (a curved or rounded rail divided into
// railDiv lines a span), along which a profile of size cannot be swept whole: its mitred sides
// would run backwards behind the leg's start (ChainBendsTurned, with the profile taken as the
// circle of diameter size). 0 for a rail that cannot be made.
int PrimPipeRailTurned(double size, int railMode, int railDiv,
                       VectorArray<Vec3<double>, double> const& pts,
                       DynamicArray<double> const& values, bool closed, double tol);
