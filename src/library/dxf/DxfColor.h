#pragma once

// The host's sketch colours as DXF sees them: the 13 numbered sketch colours (0 "Black" to 12
// "White", 13 meaning none), the display colour of each used for matching, and the two mappings
// between sketch colours and DXF colour numbers. The import maps a layer's colour number to a
// sketch colour (CdxfBObj::CalcSketchColor); the export writes each element's sketch colour as
// the DXF colour number of sketchCOLORdxf, whose table is the inverse of the import's fixed
// part, so that a sketch colour survives a round trip.

// Sketch colours 0 .. 12, and the value that stands for none.
constexpr int c_dxfSketchCount = 13;
constexpr int c_dxfSketchNone = 13;

// The display colour of each sketch colour, red, green and blue in 0 .. 1.
extern double const sketchCOLOR_RGB[c_dxfSketchCount][3];

// The DXF colour number of sketch colours 0 .. 13 (13: none gives 0, BYBLOCK).
extern int const sketchCOLORdxf[c_dxfSketchCount + 1];

// The DXF colour number of a sketch colour; 0 for none (13, -1 or any value out of range).
int DxfColorOfSketch(int sketch);
