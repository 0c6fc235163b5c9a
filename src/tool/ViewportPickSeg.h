#pragma once

// The picked segment or edge of a working object, drawn into the scene's viewport. It lives
// here rather than with the viewport's other helpers because the working object sits above
// the scene.

#include "geom/elem/BaseViewport.h"

template <class T>
class GeomPick;
class GObj;
class Viewport;

// A curve pick draws the picked curve segment, a polygon-edge pick the line from the polygon's
// point k to its point k + 1 (wrapping), a surface-edge pick the edge segment of the picked
// loop of the surface; any other pick, and a pick whose indexes lie outside the object,
// draws nothing.
void DRAW_PICKSEG(Viewport& vp, GObj const& obj, GeomPick<double> const& pick, e_Col c);
