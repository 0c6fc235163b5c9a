#pragma once

// SNAP_OPTIONS: the switches and values of classic snapping, a fixed 128-byte record inside the
// legacy option block (bytes 328 to 455 of the first options file), so its layout is a file
// format: signed 32-bit integers and IEEE doubles, little-endian, at the offsets asserted below.
// Switches hold 0 (off) or 1 (on); lengths are in the scene's distance unit, the angle in
// radians. Every classic snapping engine holds a reference to the one record of the block, so a
// change made by the snap panel acts on the next mouse event.
//
// A stored record may hold anything. SnapOptionsSanitize brings the values that later code
// divides by or indexes with (ruler step and divisions, grid step, grid and ruler modes, snap
// distance, angle) back into their ranges after a load; the switches are read as "not 0".

#include <cstddef>

struct SNAP_OPTIONS {
    int snap;                // master switch ("SNAP")
    int snap_bg;             // the snap mesh also holds the background layers ("BG LAYERS")
    int snap_near;           // nearest point on an edge, curve or surface ("NEAR")
    int snap_end;            // ends of edges and curves ("END")
    int snap_pnt;            // points ("PNT")
    int snap_perp;           // perpendicular foot from the constraint pivot ("PERP")
    int snap_tan;            // tangent point from the constraint pivot ("TAN")
    int snap_int;            // intersections ("INT")
    int snap_cent;           // centres ("CENT")
    int snap_axis;           // axis lines of the work plane ("AXIS")
    int snap_inst;           // snap points of shape instances ("INST")
    int snap_ruler;          // ruler positions ("RULER SNAP")
    int snap_ruler_mode;     // 0 absolute (a fixed step), 1 relative (a number of divisions)
    int pad52;               // alignment; written as 0, never read
    double snap_ruler_abs;   // ruler step in absolute mode, > 0
    int snap_ruler_rel;      // divisions in relative mode, 1 to 100
    int snap_proj;           // projection snapping ("PROJECTION SNAP")
    int snap_proj_count;     // most projection points kept; below 1 is taken as 1 where used
    int snap_proj_perp;      // perpendicular projection rays
    int snap_proj_tan;       // tangent projection rays
    int snap_proj_ortho;     // projection rays along the work-plane axes
    int snap_angle;          // angle snapping all the time (else only while Ctrl is held)
    int pad92;               // alignment
    double snap_angle_value; // angle step in radians, not negative
    int snap_grid_mode;      // 0 "OFF", 1 "LW", 2 "UCS" (only 2 rounds to the work-plane grid)
    int pad108;              // alignment
    double snap_grid_value;  // grid step, > 0
    int snap_pixels;         // snap distance in screen pixels
    int pad124;              // alignment
};

static_assert(sizeof(SNAP_OPTIONS) == 128);
static_assert(offsetof(SNAP_OPTIONS, snap_ruler_mode) == 48);
static_assert(offsetof(SNAP_OPTIONS, snap_ruler_abs) == 56);
static_assert(offsetof(SNAP_OPTIONS, snap_ruler_rel) == 64);
static_assert(offsetof(SNAP_OPTIONS, snap_proj_count) == 72);
static_assert(offsetof(SNAP_OPTIONS, snap_angle) == 88);
static_assert(offsetof(SNAP_OPTIONS, snap_angle_value) == 96);
static_assert(offsetof(SNAP_OPTIONS, snap_grid_mode) == 104);
static_assert(offsetof(SNAP_OPTIONS, snap_grid_value) == 112);
static_assert(offsetof(SNAP_OPTIONS, snap_pixels) == 120);

// The defaults: snap, background, near, end and instance snapping on, the other switches off,
// ruler 0.1 absolute with 10 divisions, no projection points, angle 45 degrees, grid mode 1 with
// step 0.05, 10 pixels. The padding is left as it is.
void SnapOptionsDefault(SNAP_OPTIONS& o);

// Brings stored values into the ranges the snapping code relies on: a ruler or grid step that
// is not a positive finite number, divisions outside 1 to 100, a mode outside its values, an
// angle that is negative or not finite and a snap distance below 1 pixel get their default (a
// division count above 100 becomes 100). Returns true when something was changed.
bool SnapOptionsSanitize(SNAP_OPTIONS& o);
