#pragma once

// st_UV_OPTIONS: the plain UV option record of the tools, filled from their UV option cell.
// Fields in the record's order. StretchMode values: 0 none, 1 set by the extrusion before
// mapping, 3 stretch U, 4 stretch V, 5 both.

struct st_UV_OPTIONS {
    int Active = 0;      // UV mapping is on
    int RealWorld = 0;   // sizes are real-world sizes (SizeU, SizeV) rather than the frame's
    int StretchMode = 0; // the stretch mode (an enumeration of 6 values)
    double SizeU = 1.0;  // real-world size of one U unit
    double SizeV = 1.0;  // real-world size of one V unit
};
