#pragma once

// e_LibType: the kind of a shape-library entry, numbered by the order of the library table.
// Shapes placed into a mesh model (shape instances) carry it, so that snapping and drawing
// can treat windows, fences, columns and the other kinds each in their own way.

enum e_LibType : int {
    e_LibTypeNone = -1,
    e_LibType1D = 0,          // 1-D profile shapes
    e_LibType2D = 1,          // 2-D outline shapes
    e_LibType3D = 2,          // 3-D shapes
    e_LibTypeWindow = 3,      // windows
    e_LibTypeDoor = 4,        // doors
    e_LibTypeFence = 5,       // fences
    e_LibTypeColumn = 6,      // columns
    e_LibTypeShingle = 7,     // shingles
    e_LibTypeElement = 8,     // elements
    e_LibTypeFurniture = 9,   // furniture
    e_LibTypeRoofPreset = 10, // shingle-roof presets
};
