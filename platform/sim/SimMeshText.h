// Dumping and loading one object of the stand-in host, for fixtures and golden files.
//
// The text form is complete and diff-friendly: one line per layer setting, surface, point,
// polygon, tag and vertex-map value, points and polygons numbered in creation order, numbers
// printed so that they read back bit for bit, named layers as "layer N NAME" (zero-based, as
// the host numbers them). It reads back into an equal object (handles are new).
//
// OBJ is for other programs: the points and the "FACE" polygons as `f`; with the polygon
// handlers, each polygon of a handled type as the host displays it: the faces of the
// handler's render mesh (NURBS surfaces), or its wire as `l` lines when it has no faces
// (curves), on vertices of their own after the points; a dimension polygon as a comment with
// its value ("# dimension 5 m") and, unless it marks a volume or an area, as an `l` line
// through its points. Polygons go in groups "layerN NAME"
// by layer (one-based) and surface. A name is one OBJ word: blanks, tabs, '#', '\' and
// control characters become "\" and two hex digits (the empty name "\00"), and the loader
// takes them back, so a surface "Red " comes back as it was. The loader reads faces only (lines
// are skipped), each on its group's layer and surface; any other group names a surface by its
// whole text.
//
// Loading never trusts the input: a malformed line stops the load with a message naming the
// line, and the mesh is left without the half-read object's items (they are made dead). A name
// (of the object, a layer, a surface, the current surface or UV map, a polygon's surface, a
// vertex map) holding a NUL or another control byte is such a line: the module reads names as C
// strings; so is a current surface without a name, which polygons without one would take.
#pragma once

#include "SimMesh.h"

class SimPolygonHandlers;

#include <string>
#include <string_view>

struct SimLoadResult {
    bool ok = false;
    int object = -1; // the new object on success
    int line = 0;    // the offending line, from 1, on failure
    std::string message;
};

std::string SimDumpText(SimMesh const& mesh, int object);
SimLoadResult SimLoadText(SimMesh& mesh, std::string_view text);

// A polygon that uses a point the mesh no longer keeps is left out, and named in fault (when
// given): a module's fault, which a save reports instead of writing a file that lies.
std::string SimDumpObj(SimMesh const& mesh, int object, SimPolygonHandlers* handlers = nullptr,
                       std::string* fault = nullptr);
SimLoadResult SimLoadObj(SimMesh& mesh, std::string_view text);
// What a save would fail on for a live polygon over a point that is not kept
// (SimMesh::PolygonOverAPointNotKept), naming the polygon by its number in its object as the
// dumps do; empty when every corner is kept.
std::string SimCornerFault(SimMesh const& mesh);
