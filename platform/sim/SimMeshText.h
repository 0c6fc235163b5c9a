// Dumping and loading one object of the stand-in host, for fixtures and golden files.
//
// The text form is complete and diff-friendly: one line per layer setting, surface, point,
// polygon, tag and vertex-map value, points and polygons numbered in creation order, numbers
// printed so that they read back bit for bit. It reads back into an equal object (handles are
// new). OBJ carries the points and the "FACE" polygons only, each surface as a group.
//
// Loading never trusts the input: a malformed line stops the load with a message naming the
// line, and the mesh is left without the half-read object's items (they are made dead).
#pragma once

#include "SimMesh.h"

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

std::string SimDumpObj(SimMesh const& mesh, int object);
SimLoadResult SimLoadObj(SimMesh& mesh, std::string_view text);
