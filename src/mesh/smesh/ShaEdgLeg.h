#pragma once

// ShaEdgLeg: the cuts that the two polygons of one smart edge make on it. Both polygons report
// where their offset lines meet the edge; the record keeps each point once (with every source
// that produced it), orders the cuts along the edge, divides the edge's segment into chunks at
// them with one point remap, and hands the chunks back to each polygon in that polygon's
// direction, so that both new boundaries share their points exactly.
//
// The edge (SEdg) owns its record; the record's segment always runs from the edge's start
// point to its end point, and cut parameters are normalised along it (0 start, 1 end).

#include "base/Container.h"
#include "base/SMaster.h"
#include "base/SObject.h"
#include "cell/Index.h"

template <class T>
class BaseSegment;
template <class T>
class OffsetSegLegacy;
template <class T>
class Remap;
template <class T>
class UniCut;
class SEdg;
class SPnt;
class SrcObj;

class ShaEdgLeg {
public:
    SEdg const& edg;                       // the edge; it owns this record
    SObject<BaseSegment<double>> seg;      // owned: the edge from start point to end point
    Container<UniCut<double>> cuts;        // owned; ascending by t once split
    Container<BaseSegment<double>> chunks; // owned: seg divided at the cuts, in seg's direction

    // seg from the forward polygon's segment at the start point, else the reverse polygon's
    // segment at the end point reversed; empty with neither.
    explicit ShaEdgLeg(SEdg const& edge);
    ShaEdgLeg(ShaEdgLeg const&) = delete;
    ShaEdgLeg& operator=(ShaEdgLeg const&) = delete;
    ~ShaEdgLeg();

    // Records a cut at parameter t of pnt's segment (pnt: the start or end point of this
    // edge). A new cut, or the existing cut at the same point gaining src; empty when the
    // point lies at an end of the edge, src already made that cut, or nothing can be measured.
    SSlave<UniCut<double>> AddUniCutT(double t, SrcObj const& src, SPnt const* pnt, double tol);

    // 0 when pnt is the edge's start point, 1 its end point, -1 otherwise.
    int CheckOrder(SPnt const* pnt) const;
    // The same for a segment given by its first and last stored point indexes: 0 when it runs
    // along seg, 1 against, -1 when it is not this edge's segment at either point.
    int CheckOrder(int a, int b) const;
    // Cut index i counted in the direction of the segment (a, b).
    Index CalcCutIOriented(Index i, int a, int b) const;
    // The first cut one of whose sources equals src, counted in the direction of (a, b); -1
    // when none.
    Index FindOrientedCutI(SrcObj const& src, int a, int b) const;

    // Sorts the cuts, divides seg at them into chunks (n cuts, n + 1 chunks), moves the chunks'
    // points into the remap's target (new points for the cut points) and makes consecutive
    // chunks share their joint point. Earlier chunks are dropped first.
    void SplitToChunkAndRemapPnts(Remap<double>& remap, double tol);

    // ---- Chunk exports for the polygon of pnt (clones appended to out; reversed and in
    // decreasing order for the end point; nothing for a point not on this edge) ----
    void ExportAllBaseChunks(Container<BaseSegment<double>>& out, SPnt const* pnt) const;
    // Before oseg's start cut, as the polygon runs.
    void ExportStartPartBaseChunk(Container<BaseSegment<double>>& out,
                                  OffsetSegLegacy<double> const& oseg, SPnt const* pnt) const;
    // After oseg's end cut, as the polygon runs.
    void ExportEndPartBaseChunk(Container<BaseSegment<double>>& out,
                                OffsetSegLegacy<double> const& oseg, SPnt const* pnt) const;
    // Between oseg's start cut and its end cut.
    void ExportMidPartsBaseChunks(Container<BaseSegment<double>>& out,
                                  OffsetSegLegacy<double> const& oseg, SPnt const* pnt) const;
    // A new cut (owned by the caller) for cut i on pnt's segment, sources cloned; null for an
    // index out of range or a point without segment.
    UniCut<double>* ExportUniCutOrient(int i, SPnt const* pnt) const;

    // The index of the first cut whose t equals c's exactly; -1 for none or a null c.
    int FindCutT(UniCut<double> const* c) const;

private:
    // Appends clones of chunks first..last (inclusive, clipped to the chunk list), forwards, or
    // backwards and reversed.
    void ExportChunkRange(Container<BaseSegment<double>>& out, int first, int last,
                          bool backwards) const;
};
