#pragma once

// RPnt<T>: a round vertex of the round-edge operation: one stored point at which shared edges
// end. It lists the shared edges around the point in anticlockwise order and carries what the
// vertex adds to the rounded model:
// - a corner round: where two round edges meet in one flat face, the rounded piece of that
//   face's corner between the two rails (CornSeg, with the face and where to insert it);
// - the corner patch: the surface that closes the round strips ending at the vertex, or, for a
//   single strip, the cut that takes the corner off the face beside it;
// - the inner iso rows of the corner patch, for drawing.
//
// The class operations run over the operation's container of round vertices, which has one
// slot per stored point of the model (null where no shared edge ends). The round edges are
// the REdg<T> records of the operation's edge container; an item that is no round edge is
// passed over.
//
// Every class operation answers how much it did (vertices made, edits appended, corner rounds
// made, patches or cuts made), so that a caller can tell a run that did nothing.
//
// Instanced for double and float (RPnt.cpp, RPntPatch.cpp). Not re-entrant on one thread: the
// corner list, the corner-round legs and the patch rows live in per-thread scratch buffers.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "geom/elem/FwdEdgI.h"
#include "geom/segment/BaseSegment.h"

#include <cstdint>

class NewPntCnt;
class RoundOpt;
struct RemEdgTopo;
template <class T>
class BaseViewport;
template <class T>
class Element;
template <class T>
class Nurbs;
template <class T>
class Points;
template <class T>
class ShaEdg;
template <class T>
class SrcShaElem;

template <class T>
class RPnt {
public:
    std::int32_t PntI = -1;          // stored point index of the vertex
    DynamicArray<FwdEdgI> IncidEdg;  // incident shared edges, anticlockwise {edge, 0 start / 1 end}
    SObject<BaseSegment<T>> CornSeg; // the corner round; owned
    std::int32_t CornEdgI = -1;      // IncidEdg position of the second edge of its pair
    Vec3<T> CornNorm{T(0), T(0), T(0)};    // normal of the face holding the corner round
    std::int32_t CornElemI = -1;           // output element of that face
    std::int32_t CornIhI = -1;             // its loop holding the corner
    std::int32_t CornPntI = -1;            // stored point where the two rails met
    std::int32_t PatchI = -1;              // output element of the corner patch
    Container<BaseSegment<T>> PatchIsoSeg; // inner iso rows of the corner patch; owned

    // PntI = pntI and the incident edges (AllocIncidREdg). edges is not used.
    RPnt(Container<ShaEdg<T>> const& edges, Container<SrcShaElem<T>> const& osurs,
         Nurbs<T> const& model, int pntI);
    ~RPnt();
    RPnt(RPnt const&) = delete;
    RPnt& operator=(RPnt const&) = delete;

    // IncidEdg from the element corners at pntI in anticlockwise order: for each corner whose
    // element has an offset-surface record, the shared edge of that corner turned to the
    // vertex's view, each edge once. Empty for a point without corners or outside the store.
    void AllocIncidREdg(Container<ShaEdg<T>> const& edges, Container<SrcShaElem<T>> const& osurs,
                        Nurbs<T> const& model, int pntI);

    // Whether the vertex holds a complete corner round.
    bool IsCornRound() const;

    // rpnts becomes one slot per stored point of model; a vertex is created at both ends of
    // every edge record whose segment has two ends. The number of vertices made.
    static int CreateRPnt(Container<RPnt<T>>& rpnts, Container<ShaEdg<T>> const& edges,
                          Container<SrcShaElem<T>> const& osurs, Nurbs<T> const& model);

    // Joins the ends of two rails that end on one unrounded edge at a vertex: one end takes
    // the other's point and the short element edge between them is collapsed by an edit
    // appended to edits. The number of edits appended.
    static int MergeRailSegEndP_ShaEdg(DynamicArray<RemEdgTopo>& edits, Container<ShaEdg<T>>& edges,
                                       Container<Element<T>> const& out,
                                       Container<RPnt<T>> const& rpnts);

    // The corner modes of the rails at the vertex ends, and the corner rounds where two round
    // edges meet in a flat face. A pair whose rails do not meet at one point is only skipped.
    // The number of corner rounds made.
    static int AllocBoundAndCornRound(NewPntCnt& cnt, Container<ShaEdg<T>>& edges,
                                      Container<RPnt<T>>& rpnts, RoundOpt const& opt);

    // The corner patch (or the corner cut of a single strip) of every vertex; step = the number
    // of edges. The number of vertices that got a patch or a cut.
    static int AllocCornPatch(Container<RPnt<T>>& rpnts, NewPntCnt& cnt,
                              DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                              Points<T>& points, Container<ShaEdg<T>> const& edges,
                              RoundOpt const& opt);
    // The same for this vertex; step: the output container's growth step. True when a patch
    // was appended, two strip ends were welded, or a face corner was cut.
    bool AllocCornPatch(NewPntCnt& cnt, DynamicArray<RemEdgTopo>& edits, Container<Element<T>>& out,
                        Points<T>& points, Container<ShaEdg<T>> const& edges, RoundOpt const& opt,
                        int step);

    // Puts a copy of the corner round into its face's loop at the joint where the two rails
    // meet (or the round's ends already meet). True when inserted.
    bool InsertCornSeg(Container<Element<T>>& out) const;

    // Draws the inner iso rows of the corner patch.
    void DrawIso(BaseViewport<T>& view) const;
};

extern template class RPnt<double>;
extern template class RPnt<float>;
