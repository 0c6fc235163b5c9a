/*
 * Two constant tables indexed directly by sketch colour, and a range-checked lookup into the
 * second, so their rows must stay in the same order.
 */
#include "library/dxf/DxfColor.h"

double const sketchCOLOR_RGB[c_dxfSketchCount][3] = {
    {110.0 / 256, 110.0 / 256, 110.0 / 256}, // Black
    {119.0 / 256, 119.0 / 256, 255.0 / 256}, // Dark Blue
    {0.0, 155.0 / 256, 155.0 / 256},         // Dark Green
    {168.0 / 256, 0.0, 0.0},                 // Dark Red
    {177.0 / 256, 100.0 / 256, 1.0},         // Purple
    {197.0 / 255, 137.0 / 255, 137.0 / 255}, // Brown
    {192.0 / 255, 192.0 / 255, 192.0 / 255}, // Gray
    {119.0 / 255, 187.0 / 255, 1.0},         // Blue
    {155.0 / 255, 1.0, 155.0 / 255},         // Green
    {1.0, 125.0 / 255, 125.0 / 255},         // Red
    {1.0, 164.0 / 255, 1.0},                 // Magenta
    {1.0, 181.0 / 255, 145.0 / 255},         // Orange
    {1.0, 1.0, 1.0},                         // White
};

// The numbers are all distinct, which lets a reverse mapping recover the sketch colour.
int const sketchCOLORdxf[c_dxfSketchCount + 1] = {250, 5, 3, 1, 4, 15, 8, 163, 121, 23, 6, 2, 7, 0};

int DxfColorOfSketch(int sketch) {
    // 13 passes, as the table has 14 entries, and reads the final 0; -1 and 14 return here.
    if (sketch < 0 || sketch > c_dxfSketchCount) return 0;
    return sketchCOLORdxf[sketch];
}
