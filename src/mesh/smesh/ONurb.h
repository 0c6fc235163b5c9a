#pragma once

// ONurb: the offset polygon of a smart polygon whose surface is a NURBS patch (four points and
// four edges in loop 0). An offset line on such a polygon is an iso-parameter line of the
// patch, so offsetting creates no curves: the patch is split at the parameters of its own
// offset lines and of every line carried in from the neighbours through the shared-edge
// records, into a grid of sub-patches. The sub-patches along the boundary take the points of
// the shared edges' chunks, so the neighbours' new faces meet them without cracks.
//
// Point j is the point at position j of loop 0, edge j the polygon edge that starts there,
// which is surface edge j (anticlockwise numbering of grid surfaces).
//
// Double only. Owned by its smart polygon; single-threaded like the whole smart mesh.

#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "base/SPointer.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/smesh/CutSurface.h"
#include "mesh/smesh/OPol.h"

class ONurb : public OPol {
public:
    SPointer<CutSurface<double>> cutSurf;              // the cuts over the polygon's patch
    ObjectGrid<SObject<NurbsSurface<double>>> divGrid; // sub-patches, (u span, v span); an
                                                       // empty cell was taken

    // Creates the missing shared-edge records, the cut surface over the polygon's NURBS
    // surface, and records the polygon's own offset lines as cuts.
    ONurb(SPol& polygon, double tol);
    // Releases the remaining sub-patches and the cut surface.
    ~ONurb() override;

    // Reports every cut of the cut surface on both edges of the polygon it crosses.
    void CutSharedEdges(double tol) override;
    // Takes the cuts back from the shared edges, splits the patch and welds the pieces.
    void Divide(Remap<double>& remap, double tol) override;
    // Replaces the sub-patch at the corner with the point pointIndex by a closed three-sided
    // boundary along rail; false, nothing changed, when that cannot be done.
    bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int pointIndex,
                     BaseSegment<double> const& rail) override;
    // Moves every remaining sub-patch into polys as a new surface.
    void DrawExclude(Polys& polys) override;

    // Welds the sub-patches to the shared-edge chunks and to each other.
    void ConnectDivNSur(Points<double>& pts);

    // The polygon's NURBS surface, or null.
    NurbsSurface<double>* Nurbs() const;
    // Point j of loop 0, or null.
    SPnt* LoopPnt(int j) const;
};
