#pragma once

// REdg<T>: the round record of one shared edge that the round-edge operation replaces by a
// rounded strip (a fillet, a chamfer or a blend, as the round options say). It is the offset
// edge with what rounding adds:
// - iso segments: the iso lines of the two neighbouring source surfaces that cross the edge,
//   one pair per position along the edge (the right ones end on the edge, the left ones start
//   on it);
// - iso rounds: one corner cross-section per pair of iso segments, whose cuts give the
//   distances from the edge at which the two surfaces are cut back;
// - rails: after the surfaces were cut, the boundary curves the cut left on each side, one run
//   of EdgRail records per side, ordered from the edge's start to its end;
// - round segments: the cross-sections of the round between the two rails;
// - the edge patch: one grid surface per pair of rails, spanned between them over the round
//   segments, welded to its neighbours along the edge.
//
// The round-edge driver calls, interleaved with the pipeline and the round vertices:
// AllocOSur (through the edge factory), AllocIsoRounds, the surface rebuild, AllocRails,
// ConnectRailEndsCorn, AllocRailsProjections, AllocEdgRoundsRefFSurEdg, AllocEdgPatch and, for
// the corner patches, CalcAcwRoundSeg. An edge that a step left empty (no iso rounds, no rails,
// no patch run) is passed over by every later step.
//
// Instanced for double and float (REdg.cpp, REdgRails.cpp, REdgPatch.cpp); the float form uses
// 1e-5 where the double form uses 1e-10. Not re-entrant on one thread: the cross-sections of
// the round segments use a per-thread scratch segment container, and grid iso curves come
// from buffers shared by all threads.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "geom/offset/EdgRail.h"
#include "geom/offset/OEdge.h"

template <class T>
class RCorn;
template <class T>
class Points;
template <class T, class E>
class ElemEdgRef;
class RoundOpt;
class ec_RoundMode;
class NewPntCnt;

template <class T>
class REdg : public OEdge<T> {
public:
    Container<BaseSegment<T>> IsoSeg;         // iso segments of both sides; owned
    Interval IsoIntrRight = {-1, 0};          // the right surface's iso segments in IsoSeg
    Interval IsoIntrLeft = {-1, 0};           // the left surface's iso segments in IsoSeg
    Container<RCorn<T>>* RCornCont = nullptr; // the operation's corner records; not owned
    Interval RCornIntr = {-1, 0};             // this edge's iso rounds in RCornCont
    Container<BaseSegment<T>> RailSeg;        // rail segments of both sides; owned
    DynamicArray<EdgRail<T>> RailRight;       // rail records of the right side
    DynamicArray<EdgRail<T>> RailLeft;        // rail records of the left side
    Interval RailIntrRight = {-1, 0};         // the right rails in use
    Interval RailIntrLeft = {-1, 0};          // the left rails in use
    Container<BaseSegment<T>> RoundSeg;       // round segments (cross-sections); owned
    DynamicArray<Interval> RoundIntr;         // per rail pair, its run in RoundSeg
    Interval PatchIntr = {-1, 0};             // this edge's patches in the output container

    // The offset edge over values; corners is the operation's corner container.
    REdg(DynamicArray<T>& values, Container<RCorn<T>>& corners);
    // Frees the owned segments; the corners and the values belong to the operation.
    ~REdg() override;

    // Draws the round segments dotted (the frame is not used).
    void Draw(BaseViewport<T>& view, CSys<T> const* cs) const override;
    // The offset-edge set-up, then the iso segments of both sides (only with both side
    // records), detached from the point store with tag -1.
    void AllocOSur(Container<SrcShaElem<T>>& srcs, Container<Element<T>> const& elems,
                   EdgTopo const& etp, int index) override;

    // ---- State ----------------------------------------------------------------------------------

    // A run is present with a first index >= 0 and a count >= 1.
    static bool IsRun(Interval const& r) { return r.start >= 0 && r.count >= 1; }
    // The edge has iso rounds / rails in use on a side / a patch run.
    bool HasIsoRounds() const { return IsRun(RCornIntr); }
    bool HasRailsRight() const { return IsRun(RailIntrRight); }
    bool HasRailsLeft() const { return IsRun(RailIntrLeft); }
    bool HasPatch() const { return IsRun(PatchIntr); }

    // ---- Iso rounds -----------------------------------------------------------------------------

    // Iso rounds of every edge: value run i of values (the round sizes at the iso positions,
    // radius or distance as mode says) goes to edge record i; the corner container and the
    // value array are reserved once for all edges.
    static void AllocIsoRounds(Container<ShaEdg<T>>& edges, DArIntrDAr<T> const& values,
                               ec_RoundMode const& mode, T tol);
    // The same with the mode given as its integer value (0 fillet, 1 chamfer, 2 blend).
    static void AllocIsoRoundsMode(Container<ShaEdg<T>>& edges, DArIntrDAr<T> const& values,
                                   int mode, T tol);
    // Iso rounds and offset values of this edge from one value run; nothing unless the run
    // holds one value per right iso segment, its first value is not 0 and the left side has
    // as many iso segments. capacity: the total reserve of the shared containers.
    void AllocREdgRCornFast(IntrArr<T, DynamicArray<T>> const& run, ec_RoundMode const& mode, T tol,
                            int capacity);
    void AllocREdgRCornFastMode(IntrArr<T, DynamicArray<T>> const& run, int mode, T tol,
                                int capacity);

    // ---- Rails ----------------------------------------------------------------------------------

    // Rails of both sides from the side records' output surfaces (only with iso rounds).
    void AllocRails(Container<Element<T>> const& out);
    // Where two round edges meet at a corner of one surface, both rail runs lose the rails
    // that overlap there (walking outwards from the corner to the first rails that meet).
    static void ConnectRailEndsCorn(Container<ShaEdg<T>>& edges,
                                    Container<SrcShaElem<T>> const& osurs);
    // The rail at a vertex end (dir 0: the edge starts at the vertex, 1: ends there) on the
    // anticlockwise (side 1) or clockwise (side 0) side seen from the vertex; null when that
    // run is not in use.
    EdgRail<T>* FindAcwEdgRailMP(e_FwdRev const& dir, e_CwAcw const& side);
    // End points, feet on the edge, feet across and classes of the outermost rails (only with
    // rails in use on both sides).
    void AllocRailsProjections(T tol);
    // The rail runs that carry the patch: both in use with the same count; false otherwise.
    bool CalcPatchRailsIntr(Interval& right, Interval& left) const;

    // ---- Round segments and patches
    // ---------------------------------------------------------------

    // Round segments of every rail pair (each pair needs rails of equal distinct counts).
    void AllocEdgRoundsRefFSurEdg(Container<Element<T>>& out, RoundOpt const& opt);
    // One round segment per point along a pair of rails, appended to rounds; the run appended
    // ({count of rounds, 0} when the rails' elements differ in point counts). The elements of
    // flat rails follow their rails (points and edges). A fillet is made as a rational arc,
    // the other modes as B-splines. Kept here, beside its only caller, rather than on the
    // offset-surface record.
    static Interval CalcREdgRoundSegRefFSurEdg(Container<BaseSegment<T>>& rounds,
                                               Container<Element<T>>& out,
                                               Container<BaseSegment<T>> const& railSegs,
                                               EdgRail<T> const& right, EdgRail<T> const& left,
                                               BaseSegment<T> const& edge, RoundOpt const& opt);
    // Edge patches of every edge (step = the number of edges, the output's growth step).
    static void AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points,
                              Container<ShaEdg<T>>& edges);
    // Edge patches of this edge: one per rail pair with round segments, appended to out and
    // welded to each other along the edge.
    void AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points, int step);
    // A new reference to the patch side that ends the round at a vertex end (dir 1: edge 1 of
    // the last patch, 0: edge 3 of the first); the caller owns it. Null without a patch run.
    ElemEdgRef<T, Element<T>>* CalcAcwRoundSeg(Container<Element<T>> const& out,
                                               e_FwdRev const& dir) const;

    // The per-thread scratch container of the cross-section legs.
    static Container<BaseSegment<T>>& LegBuffM();

private:
    // The round record of a shared edge (null when it is none).
    static REdg* At(Container<ShaEdg<T>> const& edges, int i);
};

extern template class REdg<double>;
extern template class REdg<float>;
