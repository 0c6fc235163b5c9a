#pragma once

// Wall: the legacy wall builder. The wall tool server makes one per build over its foreground
// sink, calls AllocWallUV with the drawn chain and the panel values, and writes the result
// through _PrimObj::Draw, which adds the wall to or cuts it from the background volumes.
//
// The path (a poly-line on the work plane, world coordinates) becomes the two side faces of a
// wall of the given width to its left, right or centre, closed into one outline (open path) or
// a ring (closed path: the last point repeats the first), extruded along the work plane's
// normal to the height, with an optional UV map and optional named surfaces on the two long
// side faces. While the outline is built, segments of the left face carry id 8 and of the
// right face id 2; the marks travel into the polygons as one flag per outline point.
//
// A centred wall whose path turns exactly back on itself is built run by run, each run a
// closed solid of its own, since its two faces would cross at the turn. So is any wall where
// the path turns back so nearly that a face's mitre point would lie more than 100 times the
// face's offset away (a one-sided wall's offset folds an exact reversal by itself).
//
// A height of 0 gives the flat outline. So does a height too small to extrude within the
// tolerance: the wall then stays as its outline, marked flat, rather than vanishing.
//
// A run whose width is too large for a bend of its path (the inner face of a leg shorter than
// what its corners take from it would run backwards) is not built; its legs are counted in
// m_turned, and the wall tool then writes nothing.
//
// User-interface thread; the builder is called once on a freshly made Wall.

#include "base/CSys.h"
#include "base/DynamicArray.h"
#include "base/VectorArray.h"
#include "objects/prim/_PrimObj.h"

struct st_UV_OPTIONS;

class Wall : public _PrimObj {
    CELL_IDENTITY(GObj, "Wall")
    static Wall* Create() { return nullptr; }

    // Face marks carried in the segment ids.
    static constexpr int c_leftFace = 8;
    static constexpr int c_rightFace = 2;

    // The legs of the path, over the last build's runs, along which a face could not be offset
    // whole (ChainBendsTurned): the wall is wider than a bend of its path allows there, its
    // inner face would run backwards, and the build leaves nothing rather than a folded wall.
    int m_turned = 0;

    explicit Wall(Elements& elems) : _PrimObj(elems) {}
    ~Wall() override = default;

    // side: 0 left, 1 right, 2 centre of the path (other values: centre). endDirections: empty,
    // or the cut directions at the path's start and end. leftSurface, rightSurface: names of
    // the side-face surfaces, or null. uvMapName null means "1".
    void AllocWallUV(VectorArray<Vec3<double>, double>& path,
                     VectorArray<Vec3<double>, double>& endDirections, int side, double width,
                     double height, int sketchColor, char const* leftSurface,
                     char const* rightSurface, CSys<double> const& workPlane, double tol,
                     char const* uvMapName, st_UV_OPTIONS& uvOptions);

private:
    // AllocWallUV on a work plane whose normal lies along, or nearly along, a world axis (the
    // faces are offset as seen along it).
    void AllocWallInPlane(VectorArray<Vec3<double>, double>& path,
                          VectorArray<Vec3<double>, double>& endDirections, int side, double width,
                          double height, int sketchColor, char const* leftSurface,
                          char const* rightSurface, CSys<double> const& workPlane, double tol,
                          char const* uvMapName, st_UV_OPTIONS& uvOptions);
    // Builds the runs of the path between the points listed in turns, each as a wall of its
    // own, and takes their polygons.
    void AllocWallRuns(VectorArray<Vec3<double>, double> const& path,
                       VectorArray<Vec3<double>, double> const& endDirections,
                       DynamicArray<int> const& turns, int side, double width, double height,
                       int sketchColor, char const* leftSurface, char const* rightSurface,
                       CSys<double> const& workPlane, double tol, char const* uvMapName,
                       st_UV_OPTIONS& uvOptions);
};
