#pragma once

// Cap hole: closes the loops that merge hole left in st_MH.
//
// A planar loop becomes one polygon. A non-planar loop is triangulated by clipping corners one
// at a time, each clip judged by the angles the new triangle makes with the polygons along the
// hole; clipping starts in every interval of corners that join smoothly, spreads alternately
// right and left over the neighbouring intervals, rolls back when it gets stuck, and the best
// complete triangulation found within the processor-time budget is written, as triangles or
// joined into near-planar polygons. Writes through editm with the cap surface.
//
// CapHoleBuild and CapHoleEnd are the cap-hole tool's build and end steps over the snapshot:
// read the layer, find the next hole, merge and cap it; they keep their state in
// st_CAPHOLETOOLDATA, which the tool allocates zeroed and resets with resetCapHoleTool.

#include "mesh/legacy/LegacyMeshEdit.h"
#include "mesh/legacy/MergeHole.h"

#include <cstdint>
#include <numbers>

// The cap-hole panel's settings, with the values of its "Default Settings" button.
struct st_CAPHOLEOPT {
    int mergeHole = 1;                                       // "Merge Hole"
    int capHole = 1;                                         // "Cap Hole"
    int preferredAngle = 0;                                  // "Preferred Angle": 0 MIN, 1 MAX
    double maxAngle = 145.0 * std::numbers::pi / 180.0;      // "Maximum Angle", radians
    int polygonsType = 1;                                    // "Polygons type": 0 TRIPLE, 1 PLANAR
    double maxNonPlanarity = 5.0 * std::numbers::pi / 180.0; // "Max non-planarity", radians
    double timeLimit = 5.0; // "Cap time limit[s]", processor seconds for one capHole
    int autoSurface = 1;    // "Auto Surface"
};

constexpr int c_capHoleMaxMessages = 4;
// Said when the selected polygons have no border loop left: after a cap, the work is done.
inline constexpr char const* c_capHoleNoMoreHoles = "No more holes!";
// Said when the merge distance would weld the faces around the hole away or fold one of them;
// nothing is built.
inline constexpr char const* c_capHoleMergeCollapses =
    "Merge distance too large: the faces around the hole would be welded away or folded. Lower "
    "\"Absolute Distance\" (\"Relative Distance\")!";

// Said when the only closed borders are the outlines of flat faces (a lone open face, a flat
// patch): a cap over them would lay a reversed copy on the faces; nothing is built.
inline constexpr char const* c_capHoleOwnBorder =
    "No more holes! The outline of flat faces is not a hole: a cap would lie over them.";

// Said when the hole's border points lie on one line (a slit, as along a T-junction): there is
// no area to cap and nothing is built.
inline constexpr char const* c_capHoleNoArea =
    "The hole has no area: its border points lie on one line, so there is nothing to cap. Mend "
    "the edge it runs along (a point on it that its face does not hold)!";

struct st_CAPHOLETOOLDATA {
    st_MH mh;
    st_CAPHOLEOPT opt;
    // The host type of the polygons that bound holes and are merged: the faces, since a curve, a
    // dimension or a surface's control polygon has no hole to cap and would be written again as
    // a face; 0 takes every type.
    std::uint32_t polType;
    // What the last build would show the user, in order.
    char const* messages[c_capHoleMaxMessages];
    int messageCount;
};

// Zeroes the tool state and sets the merge-hole defaults ("Default" surface, distances 0).
void resetCapHoleTool(st_CAPHOLETOOLDATA* tool);
// Caps every loop of the tool's merge-hole record.
void capHole(st_CAPHOLETOOLDATA* tool);
// One build on the host mesh op (stored as editm): frees and re-reads the snapshot of the
// primary layer (its polygons of the tool's type), finds the next hole, merges and caps it. Returns
// 1 when a hole was found and capped; 0 when there is none, the merge is refused
// (c_capHoleMergeCollapses) or the hole has no area (c_capHoleNoArea), nothing built.
int CapHoleBuild(st_CAPHOLETOOLDATA* tool, LegacyMeshEdit* op);
// Frees the hole loop, the merge-hole loops, the edge table and the snapshot.
void CapHoleEnd(st_CAPHOLETOOLDATA* tool);
