#pragma once

// RoofPolygon: one roof face while shingles are laid on it.
//
// The face gets its own frame: k its normal (first, second and last point), i = unit(k x up)
// horizontal along the eave, j = unit(i x k) up the slope (a left-handed frame). Its outline
// edges are classified in that frame (border, valley, eave, left, right); then the face's roof
// volume is built, the outline pushed out by the overhangs (and valley lines by the inner
// offset) and closed into a thin prism about the face plane; and the face's regular, left and
// right shingles are laid in columns and rows, each piece clipped by the roof volume (by its
// planes; see ShingleClip.h).
//
// The shingle builder (ShingleRoof) makes one RoofPolygon per roof face of a polygon set whose
// point-to-polygon incidence is built, and lays it at once; the edge pieces (RoofEdge) read the
// frame and the left and right edge lists afterwards. Holes take no part in the edge flags nor
// in the roof volume: shingles run over them.
//
// The preset is read only: the overlaps recomputed to fit one face stay with that face.
//
// Host user-interface thread only; no failure is reported: a face that yields nothing is left
// bare.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "objects/roof/ShingleClip.h"

class CVolumes;
class Polys;
class RoofShapes;
class RoofStatistic;
class ShinglesPreset;

// Edge flags of a face outline edge.
enum e_RoofEdgFlag : int {
    e_EdgBorder = 1, // only this roof face uses the edge
    e_EdgValley = 2, // shared with a roof face at an inward angle, not horizontal
    e_EdgLeft = 4,   // at the face's smallest x (across the slope)
    e_EdgRight = 8,  // at the face's largest x
    e_EdgEave = 16,  // at the face's lowest y (up the slope)
};

// Columns of one face row: positions across the face, the x scale and the overlap in use.
struct ShingleColumns {
    DynamicArray<double> x;
    double sx = 1.0;
    double o = 0.0;
};

// Rows of one face: positions up the slope, the y scale and the row overlap in use.
struct ShingleRows {
    DynamicArray<double> y;
    double sy = 1.0;
    double oy = 0.0;
};

// The inputs of the column layout, all widths along the face's x.
struct ShingleColumnInput {
    double width = 0.0;    // the roof volume's width
    double shingle = 0.0;  // regular piece width
    double left = 0.0;     // left piece width (when a left shape is set)
    double right = 0.0;    // right piece width (when a right shape is set)
    double overlap = 0.0;  // OverlayX
    double drift = 0.0;    // DriftX
    bool hasLeft = false;  // a left edge of the face is a border and a left shape is set
    bool hasRight = false; // the same on the right
    bool scaling = false;
};

// The most pieces laid along one direction of one face; a layout that would need more lays
// nothing (a pitch next to zero).
inline constexpr int c_maxShingleLine = 100000;

// Column positions of a face; empty when the pitch is not positive or too small.
ShingleColumns ShingleColumnLayout(ShingleColumnInput const& in);
// Row positions of a face of the given height for pieces of length hs; empty as above.
ShingleRows ShingleRowLayout(double height, double hs, double overlay, bool scaling, bool fix);

class RoofPolygon {
public:
    Polys* m_polys;                       // the set the face belongs to; not owned
    int m_pol;                            // the face's polygon in that set
    CSys<double> m_frame;                 // face frame; origin moves to the volume's lower left
    double m_slope = 0.0;                 // angle between the face normal and up, radians
    Container<DynamicArray<int>> m_loops; // outline first, then holes: positions in the polygon
    DynamicArray<int> m_edgeFlags;        // per outline edge (vertex j to j + 1)
    DynamicArray<int> m_leftEdges;        // outline edge numbers
    DynamicArray<int> m_rightEdges;
    double m_width = 0.0; // roof volume outline, in the face frame
    double m_height = 0.0;
    bool m_projClockwise = false; // the polygon ran clockwise in the face frame

    // Classifies face pol of polys; roofFaces lists the polygons that are roof faces, frame's
    // k is up.
    RoofPolygon(Polys& polys, DynamicArray<int>& roofFaces, int pol, CSys<double> const& frame,
                double tol);

    // Builds the roof volume as object 0 of an empty volume set (only when the shingle slot
    // holds a shape with geometry) and sets width, height and the frame origin; false when
    // the volume outline is degenerate.
    bool CreateRoofVolume(CVolumes& vol, ShinglesPreset const& preset, RoofShapes const& shapes,
                          double tol);
    // Lays the face's regular, left and right pieces into out; stat may be null.
    void CreateRegLeftRighShingles(Polys& out, ShinglesPreset const& preset,
                                   RoofShapes const& shapes, double tol, RoofStatistic* stat,
                                   e_ShingleClip clip = e_ShingleClipPlanes);

    bool isEdgLeft(int a, int b) const { return IsListedEdge(m_leftEdges, a, b); }
    bool isEdgRight(int a, int b) const { return IsListedEdge(m_rightEdges, a, b); }

    // The point index of outline vertex j (wrapped).
    int OutlinePnt(int j) const;
    int OutlineCount() const { return m_loops.Length() > 0 ? m_loops[0]->Length() : 0; }
    // The face normal (k of the frame).
    Vec3<double> const& Normal() const { return m_frame.k; }

private:
    // The roof volume's outline in the face frame before it grows by the clip margin, and the
    // reach of the volume along the normal to either side of the face; set with the volume.
    DynamicArray<Vec2<double>> m_clip;
    double m_clipDepth = 0.0;

    bool IsListedEdge(DynamicArray<int> const& edges, int a, int b) const;
    // The shift of outline edge e for the roof volume; d is its 2-D direction.
    Vec2<double> EdgeShift(int e, Vec2<double> const& d, ShinglesPreset const& preset) const;
    bool HasBorder(DynamicArray<int> const& edges) const;
};
