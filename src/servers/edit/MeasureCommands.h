#pragma once

// The measuring commands of "VEMRO2020_Dimensions": "AreaVolume" ("MENU_VEMRO2023_AreaVolume")
// reports the total surface area of the selected faces of the primary layer and the volume they
// enclose; "Length" ("MENU_VEMRO2023_Length") the total length of the selected curves. Both run
// once (interface version 3, else 1), read the selection through an edit they close unchanged,
// show the result in the host's information message in the global units and answer 0. Neither
// asks for a single foreground layer: they read the primary layer and change nothing.
//
// AreaVolume splits the selected faces into the parts that share points, splits every face of a
// part into triangles and sums their areas and the signed volumes of the prisms between them and
// the ground plane z = 0, so that a closed part gives its enclosed volume, positive when its
// faces turn outwards. A part that is not closed makes the second line "Volume Error!"; the area
// is reported all the same. Length sums the arc length of every segment of every curve.
//
// Host user-interface thread only.

#include "hostsdk/ModuleDescriptor.h"
#include "servers/edit/MeasureEdges.h"

class Elements;

int Activate_w_AreaVolume(int version, HostGlobalFunc* global, void* local, void* serverData);
int Activate_w_Length(int version, HostGlobalFunc* global, void* local, void* serverData);

// The area and volume of the faces of a mesh read as AreaVolume reads it; closed is false when a
// part of them is open, that is when an edge of the faces has no second face.
struct MeasureAreaVolume {
    double area = 0;
    double volume = 0;
    bool closed = true;
};
// The faces are read in one pass, their edges paired off as they come; seamLimit is the most
// edges kept waiting for their second face (see MeasureClosedFaces). Every limit gives the
// same result.
MeasureAreaVolume MeasureFaces(Elements& mesh, int seamLimit = c_measureSeamLimit);
// The total arc length of the curves of a mesh.
double MeasureCurves(Elements& mesh);
