#pragma once

// OFlat: the offset polygon of a flat smart polygon. Each loop is offset into the face, edge by
// edge, by the offset parameters of its points, in the plane frame of the surface; edges that
// are not offset stay as base segments, trimmed where the neighbouring offset lines meet them.
// Those trim points are reported as cuts on the edges' shared-edge records so that the
// neighbouring polygons divide their edges at the same points. Divide then builds the face
// that remains (one closed curve per loop, from the offset segments and the shared-edge chunks)
// and the side strips between the old boundary and the offsets; DrawExclude hands them over
// as flat surfaces.
//
// Double only. Owned by its smart polygon; single-threaded like the whole smart mesh.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec2.h"
#include "base/VectorArray.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PntIhPntI.h"
#include "geom/loop/OffsetSegLegacy.h"
#include "mesh/smesh/OPol.h"

class ShaEdgLeg;

// The kind of an offset segment (see OffsetSegLegacy: 0 offset, 1 base copy, others
// connecting pieces).
using e_OSegType = int;

// Where a segment of a face or side curve came from.
struct OPolFSurSegIdData {
    e_OSegType type = -1; // 1 for a chunk of an edge's leg, otherwise the offset segment's kind
    IhPntI pntI;          // loop and position of the source edge
};

class OFlat : public OPol {
public:
    CSys<double> csys;                                   // plane frame of the polygon
    Container<Container<OffsetSegLegacy<double>>> osegs; // per loop, in csys coordinates
    Container<NurbsCurve<double>> faceCurs;              // closed face boundaries
    Container<Container<NurbsCurve<double>>> sideCurs;   // per side polygon, its loops
    DynamicArray<OPolFSurSegIdData> segIds;              // per placed segment

    // Builds csys and the offset segments of every loop; the flag does not change the result.
    // Each point's offset parameter is copied with the side that lies inside the face in
    // csys, so a positive distance always pulls the boundary into the face (holes included).
    OFlat(SPol& polygon, bool flag, double tol);
    ~OFlat() override;

    void CutSharedEdges(double tol) override;
    void Divide(Remap<double>& remap, double tol) override;
    bool RoundCorner(Remap<double>& remap, Container<NurbsCurve<double>>& curves, int pointIndex,
                     BaseSegment<double> const& rail) override;
    void DrawExclude(Polys& polys) override;

    // Builds loop k's closed face boundary from its offset segments and the chunks of its
    // untouched edges; appended to faceCurs when valid.
    void DivideToFSur(Remap<double>& remap, int k);
    // Builds loop k's side polygons: one per run of offset edges, or one ring when the whole
    // loop is offset.
    void DivideToFSurSide(Remap<double>& remap, int k);

    // The first face-curve segment (face curves in order, segments in curve order) whose
    // segIds entry equals (type, pntI): (face-curve index, segment index), or (-1, -1).
    Vec2<int> LocateFSurSegI(e_OSegType type, IhPntI const& pntI) const;

    // Appends the pairs (a, b) of base-segment indices that bound each maximal run of
    // non-base segments of loop k.
    void LocateSidePolBoundaryBaseOsegI(VectorArray<Vec2<int>, int>& pairs, int k) const;

    // Whether oseg (k, i)'s point has an edge with a shared-edge record; that record.
    bool IsOSegShaEdg(int k, int i) const;
    ShaEdgLeg* OSegShaEdg(int k, int i) const;
    // The polygon point at the position of oseg (k, i)'s source segment; null when unknown.
    SPnt* OSegSPolSPntMP(int k, int i) const;
    // That position; -1 when the source is not a segment of loop k.
    int OSegSPolSPntI(int k, int i) const;

private:
    // Numbers seg by a new segIds entry (type, pntI) and appends it to cur (taking it).
    void PlaceSeg(NurbsCurve<double>& cur, BaseSegment<double>* seg, e_OSegType type,
                  IhPntI const& pntI);
    // The same for every segment of segs, in order; segs keeps null slots.
    void PlaceSegs(NurbsCurve<double>& cur, Container<BaseSegment<double>>& segs, e_OSegType type,
                   IhPntI const& pntI);
    // Every chunk of the edge of point j of loop k, in the polygon's direction, as (1, (k, j)).
    void PlaceEdgeChunks(NurbsCurve<double>& cur, int k, int j);
};
