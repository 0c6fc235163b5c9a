#pragma once

// f_SnapMask: the 32-bit set of snap and pick kinds. As the kind of a pick it says what was
// hit; as a filter it says which kinds a snap search looks for. Only the bits that the
// geometric elements produce are named here.
enum f_SnapMask : unsigned int {
    f_SnapNone = 0,
    f_SnapSurface = 0x8,        // surface face (any surface)
    f_SnapGridSurface = 0x10,   // grid-surface face (NURBS and Bezier surfaces)
    f_SnapPolygon = 0x100,      // polygon face
    f_SnapQuad = 0x200,         // quad face
    f_SnapPolEdge = 0x400,      // polygon edge
    f_SnapPolVertex = 0x800,    // polygon corner point or vertex
    f_SnapCurve = 0x1000,       // whole curve
    f_SnapStoredPoint = 0x10000 // point of a model's point store
};
