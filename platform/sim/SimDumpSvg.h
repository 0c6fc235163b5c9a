// One SVG picture of one viewport of the stand-in host: the object as the view sees it, filled,
// and what the tool drew into that view in its last draw call on top, so that a person can
// check a tool's result at a glance.
//
// Framing: by default the picture fits the object (every point of the shown layers, the
// tessellation of handled polygons, and the tool's drawing when it is drawn) with a margin of
// c_svgMarginPixels. The three orthographic views share one scale, taken from the object's box,
// so that a length measures the same in each; each is centred on the box. The perspective view
// keeps its camera's direction and field of view, looks at the box's centre and comes as near
// as the box's eight corners let it while they stay within the margins. Without anything to show,
// or with fit off, the view's own window is used, as the tool saw it.
//
// Contents, painted back to front (by the depth of each item's centre along the view's line of
// sight, and of two faces whose pictures overlap, the one on the viewer's side of the other's
// plane later, so that a small face in front of a large one is not hidden by it): faces filled
// in a flat shade of their surface's colour (lighter where a face turns towards the viewer),
// with their outline, and without the keyhole bridges of faces with holes (an edge the face
// runs along both ways is filled but not stroked); polygons of a type with a polygon handler as the host
// displays them (the faces of the handler's render mesh, filled, and the handler's wire over
// them; a curve by its wire, with a dot at each end and where one of its pieces meets the next,
// so that the pieces of a divided curve show); a dimension polygon by its outline (none for a volume or area
// mark, which lies over its faces) and its value (SimDimension.h) written over everything; other
// polygons by their outline; single-point polygons as dots.
// Background layers are drawn paler. The tool's own drawing (blue polylines, dashed for pen 1,
// rings with the radius at the picture's scale, texts) is drawn on top when asked for, which the
// host does only while the user is working with the tool, so that a picture saved after an
// accept shows the result without handles. The view's name is written in the top-left corner
// and a scale bar of a round length (1, 2 or 5 times a power of ten) in the bottom-left one; in
// the perspective view it holds at the depth of the object's centre.
//
// Texts from the module are escaped for XML; bytes that are not UTF-8, and control characters,
// become '?'. Numbers are written with two decimals in the C locale. The result is the whole
// file; nothing is written to disk here. The same mesh gives the same bytes.
#pragma once

#include "SimMesh.h"

#include <string>

class SimView;
class SimPolygonHandlers;

constexpr double c_svgMarginPixels = 40;

struct SimSvgOptions {
    bool fit = true;  // fit the view to the object; false: the view's own window
    bool tool = true; // draw the tool's drawing
};

std::string SimDumpSvg(SimMesh const& mesh, int object, SimView const& view,
                       SimPolygonHandlers* handlers = nullptr, SimSvgOptions options = {});
