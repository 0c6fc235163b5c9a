#pragma once

// SnapGrid: the geometry under the grid, ruler, projection and constraint snaps: rounding to a
// step, the cut axis and line crossings seen along it, grid nodes of a work plane, ruler
// parameters on segments and edges, the positions of projection rays, and the geometry that a
// pick names in a snapping engine's model (its segment, its tangent directions).
//
// Stateless. A step or division count that is zero, negative or not finite turns its rounding
// off (the value comes back unchanged): a zero grid or ruler value read from an options file
// must not divide by zero.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"

#include <memory>
#include <vector>

template <class T>
class BaseSegment;
template <class T>
class GeomPick;
class GObj;

class SnapGrid {
public:
    // The cross products at or below which two lines count as parallel: the projection and
    // grid crossings, and the single-precision test of the constraint fall-back.
    static constexpr double c_parallel_eps = 1e-10;
    static constexpr double c_parallel_eps_f = 1e-5;

    // x rounded to a multiple of step, halves away from zero (0.5 step gives step, -0.5 step
    // gives -step). The multiple is counted in a double, so no step count overflows.
    static double StepRound(double x, double step);
    // Whether a step turns rounding on.
    static bool IsStep(double step);

    // The axis along which lines are crossed: in an axis view (0 to 5) the view's axis, else
    // the index (0 x, 1 y, 2 z) of the largest absolute component of the work-plane normal k,
    // the later index winning ties.
    static int CutAxis(int pAxis, Vec3<double> const& k);
    // The two coordinates that a cut axis keeps: (z, y) for axis mod 3 = 0, (x, z) for 1,
    // (x, y) for 2.
    static void CutCoords(int& u, int& v, int axis);
    // The crossing of the lines a and b seen along the cut axis, as the point on line a. False
    // (out unchanged) when the 2-D cross product of the directions lies within +-eps.
    static bool CrossLines(Vec3<double>& out, BRay<double> const& a, BRay<double> const& b,
                           int axis, double eps);

    // The grid node of a world point: the point in the frame's coordinates, each of the three
    // (the height included) rounded to the step, taken back to world.
    static Vec3<double> GridNode(CSys<double> const& cs, Vec3<double> const& p, double step);
    // The same rounding only the first two coordinates; the height above the plane stays.
    static Vec3<double> GridNodeXY(CSys<double> const& cs, Vec3<double> const& p, double step);

    // Whether two points are the same as the view shows them: the two screen coordinates
    // exactly equal in an axis view, all three in any other.
    static bool IsSameInView(Vec3<double> const& a, Vec3<double> const& b, int pAxis);
    // pos takes np: all three coordinates in a perspective view, the two screen coordinates in
    // an axis view (pos keeps its depth).
    static void MovePos(Vec3<double>& pos, Vec3<double> const& np, int pAxis);

    // The ruler parameter on a segment in absolute mode: the arc length from the start (from
    // the end when fromEnd) to t, rounded to step, turned back into a parameter. An off step
    // gives t.
    static double RulerAbsT(BaseSegment<double> const& seg, double t, bool fromEnd, double step);
    // Relative mode on a segment: the arc length at t rounded to the segment's length divided
    // by n. Fewer than one division gives t.
    static double RulerRelSegT(BaseSegment<double> const& seg, double t, int n);
    // Relative mode on a polygon edge: t (0 to 1) rounded to a multiple of 1/n, halves upward,
    // kept within 0 to 1. Fewer than one division gives t.
    static double RulerRelEdgeT(double t, int n);

    // The ruler position on a projection ray in absolute mode: in an axis view the ray loses
    // its depth (false when its direction then vanishes); the parameter of pos's foot on it is
    // rounded to step and applied to the ray as given. False for an off step.
    static bool ProjRulerPos(Vec3<double>& out, BRay<double> const& ray, Vec3<double> const& pos,
                             int pAxis, double step);

    // The point of the constraint ray nearest the event ray; the foot of fallback on the
    // constraint ray when the two are parallel or that point lies beyond c_typedLengthMax in
    // any coordinate, and the constraint's origin when the foot does too.
    static Vec3<double> ConstraintPoint(BRay<double> const& constr, BRay<double> const& eventRay,
                                        Vec3<double> const& fallback);
    // The constraint point moved to the grid: the node G of p (first two work-plane coordinates
    // rounded), then the constraint line crossed along the cut axis with the lines through G
    // along i and along j (single-precision parallel test); of two crossings the one nearer p
    // (the j line on equal distances), of one that one, with none p itself.
    static Vec3<double> ConstraintGridPoint(BRay<double> const& constr, Vec3<double> const& p,
                                            CSys<double> const& cs, double step, int cutAxis);
    // The projection ray crossed along the cut axis with the grid lines through g (along i and
    // along j): the crossing nearer to near. False when the ray is parallel to both.
    static bool ProjGridPos(Vec3<double>& out, BRay<double> const& ray, Vec3<double> const& g,
                            CSys<double> const& cs, Vec3<double> const& near, int cutAxis);

    // The crossings, seen along the cut axis, of the line piece a-b with a segment: for each,
    // the point on the segment is appended to onSeg and the matching point of the piece to
    // onLine. A point of the segment within tol of the piece's line counts (touching). The
    // segment is sampled and every sign change or touch refined, so a crossing is exact on the
    // segment whatever its kind.
    static void CutLineSeg(DynamicArray<Vec3<double>>& onSeg, DynamicArray<Vec3<double>>& onLine,
                           Vec3<double> const& a, Vec3<double> const& b,
                           BaseSegment<double> const& seg, int axis, double tol);

    // ---- Geometry of picks in a snapping engine's model -----------------------------------

    // A copy of the segment a pick lies on: the curve segment, a line over the polygon edge,
    // or the surface boundary edge's segment. Null when the pick names none of them (or names
    // one that is not there).
    static std::unique_ptr<BaseSegment<double>> PickSegment(GObj const& obj,
                                                            GeomPick<double> const& pick);
    // Copies of the segments of the element a pick lies on: every segment of the curve, every
    // edge of the polygon as a line, every boundary edge of the surface (all loops).
    static void PickElementSegments(std::vector<std::unique_ptr<BaseSegment<double>>>& out,
                                    GObj const& obj, GeomPick<double> const& pick);
    // Appends the directions that leave p along the geometry of the pick (see the snap modes):
    // the curve's tangents (both at a segment joint), the unit directions to a polygon edge's
    // ends, or to the neighbours of a polygon vertex. In an axis view the polygon directions
    // lose their depth before they are made unit; a zero direction stays zero.
    static void PickDirections(DynamicArray<Vec3<double>>& out, GObj const& obj,
                               GeomPick<double> const& pick, Vec3<double> const& p, int pAxis);
};
