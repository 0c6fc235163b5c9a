#pragma once

// Engraver plates: a patch of quads grouped into rectangular grids (plates) across which a
// repeated 1-D profile is embossed or engraved.
//
// allocPLATES orients the quads of a Polys against each other (each quad's corners named
// bottom-left, bottom-right, top-left, top-right, from its point order where nothing else
// decides) and cuts the connected quads into plates; extrudePat1DwithPLATE sweeps the profile
// along every row or column of plate points and stitches consecutive rows with quads. The
// orientation walk keeps its own stack, so plates of any size cannot exhaust the call stack, and
// a path of no length sweeps to its own point instead of dividing by zero. Unlike the rest of
// the folder this works on the mesh model, not on the host snapshot.

#include "base/Vec3.h"

class Polys;

struct st_PLATE {
    int closed;             // closed in either direction
    int closedAcross;       // walking right returns to the first column
    int closedUp;           // walking up returns to the first row
    int** polGrid;          // [polygon column][polygon row]: polygon index
    int** pntGrid;          // [point column][point row]: point index
    Vec3<double>** normals; // [point column][point row]: offset normal
    Vec3<double>** pos;     // [point column][point row]
    int pntCols, pntRows;   // polygon counts + 1, or + 0 when closed that way
    int polCols, polRows;
};

// 1 when every polygon has exactly four points (also when there is none).
int isFourPointPolygonONLY(Polys const& polys);
// The plates of the quads; count receives their number.
st_PLATE* allocPLATES(int& count, Polys const& polys);
void freePLATES(st_PLATE*& plates, int& count);

// Sweeps the profile across the plate into out: the source's points are appended to out first
// (plate point indexes are shifted by the point count out had). profile holds the profile points
// (x in [0, 1] along the path, y the height as a fraction of depth); alongColumns set: the paths
// run along point columns, clear: along point rows. closeEnds adds the two end polygons of a
// plate that is not closed across the slices: facing out of the plate's ends for a depth above
// 0, back in for one below (the notch of the faces beyond the ends), so that they run against
// those faces either way. Every new polygon takes the attributes (surface, sketch colour) of the
// plate's polygon it stands on: a quad that of the cell under its profile segment's middle, an end
// that of the cell under the profile's middle in the strip it closes.
void extrudePat1DwithPLATE(Polys& out, Polys const& src, st_PLATE const& plate,
                           Vec3<double> const* profile, int profileCount, double depth,
                           int alongColumns, int closeEnds);

// The height that keeps a shape of the given height-to-width ratio repeated repeat times.
double countFixedShapeHeightOnPlate(st_PLATE const& plate, int alongColumns, double ratio,
                                    int repeat);
