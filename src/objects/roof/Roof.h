#pragma once

// The three simple roof shapes: a roof along a drawn chain (line roof), over a rectangle
// (rectangle roof) and a pointed roof over a regular polygon or ellipse (n-gon roof).
//
// Who calls it: the host roof tools construct the legacy builder Roof over their foreground
// sink, call one of its three operations and hand the result to the primitive output step
// (_PrimObj::Draw); the line, rectangle and n-gon roof objects (RoofObjs.h) call the same
// algorithms through RoofLinePolys, RoofRectPolys and RoofNGonPolys with the object form.
// The two forms differ only where RoofForm says so.
//
// Every builder replaces the polygon set it is given (reset first, then points, polygons,
// optional planar UVs, sketch colour). Input it cannot build from (fewer than 2 chain points,
// an n-gon radius below 1e-10, fewer than 3 sides, a mode outside 0 to 3, an ellipse without
// its second radius) returns false before the set is touched. Degenerate input (zero-length
// segments, insets longer than a segment) builds degenerate faces without an error.
//
// Slopes are radians, lengths model units. A side slope outside [0, c_roofMaxSlope] (a face
// at or past vertical would stand infinitely high, a negative one would hang below the eaves)
// or NaN is refused: nothing is built (RoofSideSlopeTaken tells it beforehand). The end slopes
// are used within [c_roofMinEndSlope, c_roofMaxSlope] (a flat end face would pull the ridge
// end infinitely far in); a NaN end slope counts as the flattest.
//
// Host user-interface thread only; nothing is kept between calls.

#include "base/CSys.h"
#include "base/VectorArray.h"
#include "objects/prim/PrimCyl.h"
#include "objects/prim/_PrimObj.h"

class RoofOpt;
class Polys;
struct st_UV_OPTIONS;

// The steepest slope used: about 89.94 degrees, a rise of 1000 over a run of 1.
inline constexpr double c_roofMaxSlope = 1.5697963267948966;
// The flattest end slope used: a run of 1000 over a rise of 1.
inline constexpr double c_roofMinEndSlope = 1e-3;
// Radii below this build no n-gon roof.
inline constexpr double c_roofMinRadius = 1e-5;

// Whether a roof can be built with side slope a: 0 <= a <= c_roofMaxSlope.
bool RoofSideSlopeTaken(double a);

// Which of the two entry points runs: the host tools' legacy builder or an object's builder.
enum class RoofForm { Legacy, Object };

// The roof parameters of one build, read from a RoofOpt after the slope coupling.
struct RoofShape {
    int type = 0;       // 0 gabled, 1 hipped, 2 one slope over the whole span
    double side = 0.0;  // side slope, bounded
    double front = 0.0; // front (start, -x) end slope, bounded
    double back = 0.0;  // back (end, +x) end slope, bounded
    bool custFrontBack = false;
    bool taken = true; // the side slope read was one a roof can take (RoofSideSlopeTaken)

    // Ridge height over a span: span * tan(side), halved unless the type is 2.
    double RidgeHeight(double span) const;
    // The ridge end insets for a ridge height h: h / tan(front) and h / tan(back) for type 1,
    // and for type 2 with custom end slopes; 0 otherwise.
    void Insets(double h, double& f, double& b) const;
};

// The slope coupling and read of opt: without custom end slopes the front and back slopes
// take the side slope's value (the legacy form writes it as it stands; the object form only
// when it differs, marking the tag changed). The returned slopes are bounded as said above.
RoofShape RoofReadShape(RoofOpt& opt, RoofForm form);

// Line roof over chain (at least 2 points; closed when it has 3 or more and its last point
// equals its first) in the XY plane of frame, rising along the frame's k. side: 0 the band
// lies on the right of the chain (the chain is its left edge), 1 on its left, 2 centred; width
// the band width. False, the set untouched, for fewer than 2 points or a shape not taken.
bool RoofLinePolys(Polys& ps, RoofShape const& shape,
                   VectorArray<Vec3<double>, double> const& chain, int side, double width,
                   int sketch, CSys<double> const& frame, char const* uvName, st_UV_OPTIONS& uv);

// The segments of chain along which the band RoofLinePolys lays (side, width, frame as it
// takes them) could not be made whole: a segment shorter than what the bends at its ends take
// from the band's inner edge (ChainBendsTurned) leaves that edge no length, and the roof built
// on it folds over itself. Points within tol of each other count as one; 0 for a chain of
// fewer than two points or a side that lays no band.
int RoofLineTurned(VectorArray<Vec3<double>, double> const& chain, int side, double width,
                   CSys<double> const& frame, double tol);

// Rectangle roof of |sizeX| by |sizeY| centred on the origin, ridge along X, or along Y when
// turn; the signs of the sizes choose the high edge of a type 2 roof. The object form puts
// the gable UV reference points at the eave and maps the end faces only for type 1. False, the
// set untouched, for a shape not taken.
bool RoofRectPolys(Polys& ps, RoofShape const& shape, bool turn, double sizeX, double sizeY,
                   int sketch, char const* uvName, st_UV_OPTIONS& uv, RoofForm form);

// The most corners of an n-gon roof: the primitives' most sides a quarter, so that a round
// roof is as fine as the round primitives at most and a typed count cannot ask for more.
inline constexpr int c_roofMaxSides = c_primMaxSides;

// Pointed roof over a regular polygon of sides corners (at most c_roofMaxSides) on the circle
// of radius (modes 0 to 2) or on the ellipse of radii radius and *radius2 (mode 3); tipEdge
// non-zero moves the corners out so that the edges touch it. False, the set untouched, when
// nothing can be built (a side slope not taken among it).
bool RoofNGonPolys(Polys& ps, double sideSlope, int mode, int tipEdge, double radius,
                   double const* radius2, int sides, int sketch, char const* uvName,
                   st_UV_OPTIONS& uv);

// The legacy builder of the host line, rectangle and n-gon roof tools.
class Roof : public _PrimObj {
    CELL_IDENTITY(GObj, "Roof")
    static Roof* Create() { return nullptr; }

    explicit Roof(Elements& elems) : _PrimObj(elems) {}
    ~Roof() override = default;

    // The roof along the chain tool's chain in its work-plane frame. Each of the three is false,
    // nothing built, where its builder refuses; the line roof also where its width leaves a
    // segment's inner edge no length (RoofLineTurned, within tol), counted in m_turned.
    bool AllocLineRoofUV(RoofOpt& opt, VectorArray<Vec3<double>, double> const& chain, int side,
                         double width, int sketch, CSys<double> const& frame, double tol,
                         char const* uvName, st_UV_OPTIONS& uv);
    // The roof over the rectangle tool's rectangle; mode 2 or a non-zero orient turns the
    // ridge onto the rectangle's Y axis.
    bool AllocRectRoofUV(RoofOpt& opt, int mode, int orient, double sizeX, double sizeY, int sketch,
                         char const* uvName, st_UV_OPTIONS& uv);
    // The pointed roof over the circle tool's polygon or ellipse.
    bool AllocCircRoofUV(RoofOpt& opt, int mode, int tipEdge, double radius, double const* radius2,
                         int sides, int sketch, char const* uvName, st_UV_OPTIONS& uv);

    // The segments the last line roof was refused for: the roof is wider than a bend of its
    // chain allows there, and nothing was built.
    int m_turned = 0;
};
