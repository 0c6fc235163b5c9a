#pragma once

// OLoops<T>: the offset engine. It moves chains and loops of curve segments sideways in the XY
// plane of a working coordinate system by distances that may vary along each segment.
//
// Every caller runs the same pipeline: one builder (AllocFromLoops, AllocFrom2Seg), then the
// division of the stretches whose offset would run backwards (DivideInvOSeg), then the joining
// of neighbouring offsets with the intersection and trimming of each loop (ConnectOSeg), then
// the exports, which change nothing in the engine. The engine owns every segment, record,
// sample and cut edge it makes; the exports hand out clones that the caller owns.

#include "geom/loop/OffsetLoop.h"

class ec_OSide;
struct FwdEdgI;
template <class T>
class BaseViewport;
template <class T>
class Surface;
template <class T>
class ShaEdg;

template <class T>
class OLoops {
public:
    ObjectArray<OffsetLoop<T>> offsetLoops; // the offset loops, in the order they were made
    OLoopData<T> loopData;                  // the store all loops share

    OLoops();
    ~OLoops();
    OLoops(OLoops const&) = delete;
    OLoops& operator=(OLoops const&) = delete;

    // One or two offset loops per loop of the loop finder: an open chain gives its left side
    // (distances made positive) and then its right side with side option 1, one loop with its
    // distances as given with side option 0; a closed anticlockwise loop moves to its left by
    // the magnitudes of its negative distances (side 0) or of all (side 1); a clockwise one by
    // its positive distances (side 0) or by the magnitudes (side 1). Loops that get no record
    // are dropped. dists holds one interval of distances per source element (control-point
    // order of the element's edge). Returns the number of offset loops made.
    int AllocFromLoops(Loops<T> const& loops, DArIntrDAr<T> const& dists, ec_OSide const& side,
                       bool fixTan, T tol, CSys<T> const& cs);

    // One offset loop per island of a flat surface, in island order (empty ones are kept).
    // edgeUses holds the surface's edge uses, island by island (the edge counts of the
    // islands give each island's run); each names a shared edge of edges, whose offset-edge
    // view (ShaEdg::OffsetEdgeSeg and the offset runs) gives the segment and the distances
    // (OffsetLoop::AllocFromFSur). Returns the number of offset loops made.
    int AllocFromFOsurOEdg(Surface<T> const& surf, DynamicArray<FwdEdgI> const& edgeUses,
                           Container<ShaEdg<T>> const& edges, bool fixTan, T tol,
                           CSys<T> const& cs);

    // The number of records reached by walking every offset loop. (The name is spelt so.)
    int CaclOloopsOSegCount() const;

    // Every offset loop as curves over pts, appended to out (see OffsetLoop::ExportCursOut).
    // Returns the number of curves appended. The pieces of a closed loop that do not chain
    // into a closed curve are not exported; *unclosed (when given) receives how many such
    // curves were left out, so that a caller can say that the offset is incomplete.
    int ExportCursOut(Points<T> const& pts, Container<Element<T>>& out, bool connectEnds,
                      bool skipBase, int* unclosed = nullptr) const;

    // Draws the offset samples: per sample of every record that has an offset segment, a line
    // from the base point to the offset point (colour 1) and a point at the offset point
    // (brush 2, colour 2), in world through outer (applied after the loop's system) or
    // through the loop's system alone.
    void DrawIsoOffset(BaseViewport<T>& vp, CSys<T> const* outer) const;

    // ---- [joints] ----
    // Bodies in OffsetLoopJoint.cpp. mode is an e_OSegExtend (OSegJoint.h).

    // The pair engine: AllocFrom2Seg, DivideInvOSeg(false, tol), ConnectOSeg(cnt, mode 1,
    // tol). The cut edges of loopData then hold the crossings of the two offsets.
    OLoops(NewPntCnt& cnt, BaseSegment<T> const& a, BaseSegment<T> const& b, T distA, T distB,
           T tol, CSys<T> const& cs);
    // One open loop of two records built from a and b (signed distances, tol, system).
    void AllocFrom2Seg(BaseSegment<T> const& a, BaseSegment<T> const& b, T distA, T distB, T tol,
                       CSys<T> const& cs);
    // The sum of trimParts over every record reached by walking every loop.
    int CalcInvOSegDivCnt() const;
    // The records reached by walking every loop that have no offset segment, or one shrunk to a
    // point. Right after a builder these are the sources along which the offset could not be
    // made whole: there the distance reaches past the source's bend, or to its centre, so that
    // the offset would run backwards or shrink to a point (DivideInvOSeg then keeps only the
    // stretches that run forwards).
    int CalcNoOffsetCount() const;
    // The same for the straight sources, right after a builder: each runs whole into a line of
    // its own length, and only the joining finds it turned back. Runs of straight sources that
    // meet are measured as chains (ChainBendsTurned, at the largest distance of the run to each
    // side, in the loops' plane): the count of those whose offset is left tol long or less by the
    // bends at their ends (a road of width 10 round a corner of legs 2 long has no inner edge).
    // A run ends square where it meets a curved source or none.
    int CalcStraightTurnedCount(T tol) const;
    // Divides the records whose offsets turn back until none reports trim parts; a pass that
    // divides nothing ends the division.
    void DivideInvOSeg(bool fixTan, T tol);
    // Joins, intersects and trims every loop.
    void ConnectOSeg(NewPntCnt& cnt, int mode, T tol);
    // ---- end [joints] ----
};

extern template class OLoops<double>;
extern template class OLoops<float>;
