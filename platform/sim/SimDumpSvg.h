// One SVG picture of one viewport of the stand-in host: the object's mesh as a wireframe in grey
// and what the tool drew into that view in its last draw call on top, so that a person can check
// a tool at a glance.
//
// The picture has the view's pixel size; world points go through the view's own projection
// (SimView::WorldToPixel), so what lies outside the view falls outside the picture, and in the
// perspective view what lies behind the camera is left out. Foreground polygons are mid grey,
// background polygons light grey; a polygon of a type that has a polygon handler is drawn by
// the handler's wire (as the host draws a custom type), any other by its outline, closed for
// faces of three or more points. Single-point polygons are small dots. The tool's polylines are
// blue (dashed for pen type 1), its circles blue rings with the radius converted at the view's
// pixel size, its texts blue at the pen position. The view's name is written in the corner.
//
// Texts from the module are escaped for XML; bytes that are not UTF-8, and control characters,
// become '?'. Numbers are written with two decimals in the C locale. The result is the whole
// file; nothing is written to disk here.
#pragma once

#include "SimMesh.h"

#include <string>

class SimView;
class SimPolygonHandlers;

std::string SimDumpSvg(SimMesh const& mesh, int object, SimView const& view,
                       SimPolygonHandlers* handlers = nullptr);
