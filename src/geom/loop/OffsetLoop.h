#pragma once

// The offset engine's shared store and its loops.
//
// OLoopData<T> holds every array that the loops of one engine share: the offset-segment
// records, the segments the engine owns (base copies in the loop system, division pieces,
// offset segments, extension and connector lines, trimmed pieces), the cut edges of the
// intersection step and the offset samples. Records refer to each other and to segments,
// cut edges and samples by int32 indices only, so the arrays may grow without breaking a link.
//
// OffsetLoop<T> is one offset loop: a ring (closed) or a chain (open) of records linked by
// their previous/next indices, starting at firstOSeg. A walk starts at firstOSeg, follows the
// next indices and stops at -1 or on coming back to firstOSeg after at least one step.
//
// Every segment is worked in the loop's own coordinate system (loopCs); offsets are taken in
// its XY plane, a positive distance to the left of the direction of travel. Exports clone the
// results back into world coordinates.

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DArIntrDAr.h"
#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "base/ObjectArray.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/loop/OSeg.h"
#include "geom/segment/BaseSegment.h"

#include <memory>
#include <vector>

template <class T>
class Element;
template <class T>
class Points;
template <class T>
class Loops;
template <class T>
class ShaEdg;
class NewPntCnt;
class e_CwAcw;
template <class T>
struct RingRegion;
struct FwdEdgI;

// One run of exported segments: the loop it came from and where its segments lie in the
// output container.
struct IhSegIntr {
    int loop = -1; // position of the offset loop in its engine
    Interval intr; // {index of the run's first segment in the output, run length}
};

// The arrays that all loops of one engine share. The engine owns every segment and cut edge
// in them and destroys them with itself.
template <class T>
class OLoopData {
public:
    ObjectArray<OSeg<T>> osegs;       // every record of every loop; appended, never removed
    Container<BaseSegment<T>> segs;   // every segment the engine made or took over
    Container<SegCutEdg<T>> cutEdges; // one cut edge per offset segment (joining step)
    DynamicArray<OIso<T>> isos;       // the samples; each record owns one contiguous run

    // The regions rings offset by one distance sweep over, made by each ring's crossing step
    // for the trimming that follows it, which needs the same: on a spiky outline the index of
    // its miter wedges costs a tenth of the whole offset. Taken by the trimming of the ring it
    // was made for while the records, segments and samples are as they were; any other
    // trimming makes its own.
    struct KeptRegion {
        int first = -1; // the ring's first record
        T dist = T(0);
        T tol = T(0);
        int osegs = 0; // the store's lengths when it was made (segments may be appended)
        int segs = 0;
        int isos = 0;
        std::unique_ptr<RingRegion<T>> region;
    };
    std::vector<KeptRegion> keptRegions;
    int keptRegionsTaken = 0; // how many trimmings took a region kept for them
    // Drops the regions kept: each trimming then makes its own.
    void DropKeptRegions();

    OLoopData();
    ~OLoopData();
    OLoopData(OLoopData const&) = delete;
    OLoopData& operator=(OLoopData const&) = delete;

    // Room for n more records, 2n more segments and m more samples (appends after this need
    // no capacity check).
    void ReserveMore(int records, int segments, int samples);

    // The number of records met on a walk from first (0 for -1). A walk stops at -1, on
    // coming back to first, and after as many steps as there are records (a damaged ring
    // cannot make it run for ever).
    int CountRing(int first) const;
};

template <class T>
class OffsetLoop {
public:
    CSys<T> loopCs;        // the loop's working coordinate system (copied from the caller)
    bool isClosed = false; // a closed ring; false for an open chain and for a segment pair
    int firstOSeg = -1;    // index in osegs of the loop's first record; -1: no record

    OffsetLoop();
    ~OffsetLoop();
    OffsetLoop(OffsetLoop const&);
    OffsetLoop& operator=(OffsetLoop const&);

    // Records of one loop of the loop finder (loop index li). Each used branch copy gives one
    // record: its element's edge segment (identifier = the branch's source index), taken into
    // the loop system and reversed with the branch, sampled with the source's distance
    // interval adjusted by mode (e_OIso) and offset with fixTan and tol; an edge that gives no
    // segment gets no record. A closed loop's ring is closed. The caller reserves room for the
    // records, 2 segments each, and the samples (OLoopData::ReserveMore). An index li outside
    // the finder's loops, or a damaged branch run, leaves the loop without records.
    void AllocFromLoop(OLoopData<T>& data, DArIntrDAr<T> const& dists, Loops<T> const& loops,
                       int li, bool fixTan, e_OIso const& mode, T tol, CSys<T> const& cs);

    // Records of one island of an offset surface: a closed ring with one record per edge use
    // of uses, in order. Each record takes a copy of the named shared edge's segment
    // (identifier = the edge use's position in the whole edge-use list), reversed with the
    // use, and the edge's distances: a surface that is not clockwise (orient 1 or -1) takes
    // the positive run on forward uses and the negative run, reversed and negated (e_OIso 3),
    // on reversed ones; a clockwise one the negative run forward and the positive run
    // reversed and negated. An edge without that run, or whose run does not fit its segment,
    // is not moved (distances 0). A use naming no shared edge, or an edge without a segment,
    // gets no record; a run of uses outside their list leaves the loop without records. The
    // caller reserves room as for AllocFromLoop.
    void AllocFromFSur(OLoopData<T>& data, IntrArr<FwdEdgI, DynamicArray<FwdEdgI>> const& uses,
                       e_CwAcw const& orient, Container<ShaEdg<T>> const& edges, bool fixTan, T tol,
                       CSys<T> const& cs);

    // The number of records met walking this loop.
    int CountOSeg(ObjectArray<OSeg<T>> const& osegs) const;

    // The number of segments ExportCursOut gives for this loop: per record its trimmed pieces
    // when it has at least one, else 1 when it has an offset segment, else 0; with
    // connectEnds an open loop adds its two end lines.
    int CalcFinalSegCount(ObjectArray<OSeg<T>> const& osegs, bool connectEnds) const;

    // Appends this loop's offset as curves over the point store pts to out (growth step
    // step). With skipBase, records of kind 1 are left out; with connectEnds an open loop
    // gets two lines from the base chain's ends to the offset's ends. Pieces chain into one
    // curve while consecutive ends share a stored point (the later end then takes the earlier
    // one's cached position, so the chain joins exactly); a closed or self-locked piece is a
    // curve of its own. For a closed loop only curves that come out closed are kept. Returns
    // the number of curves appended; each curve of a closed loop that does not close is
    // counted in *unclosed (when given) instead.
    int ExportCursOut(Points<T> const& pts, Container<Element<T>>& out, OLoopData<T> const& data,
                      bool connectEnds, bool skipBase, int step, int* unclosed = nullptr) const;

    // Appends this loop's pieces in world coordinates to out, in runs of pieces that share
    // their joint stored points (joined exactly, as in ExportCursOut), one run record
    // {loopNo, {first, count}} per run. Each
    // exported segment's identifier is the index of the record it came from. Returns the
    // number of runs appended.
    int ExportSegOutFast(DynamicArray<IhSegIntr>& runs, Container<BaseSegment<T>>& out,
                         OLoopData<T> const& data, int loopNo) const;

    // ---- [joints] ----
    // Bodies in OffsetLoopJoint.cpp. mode is an e_OSegExtend (OSegJoint.h). Every walk is
    // bounded by the number of records, so a damaged ring cannot make it run for ever.

    // The loop of the pair engine: loopCs = cs, open; record 0 (firstOSeg) a copy of a taken
    // into cs, sampled with distA and offset (no end fitting, tol for the arc test); record 1,
    // linked after it, the same from b with distB. The store must have room for both.
    void AllocFrom2Seg(OLoopData<T>& data, BaseSegment<T> const& a, BaseSegment<T> const& b,
                       T distA, T distB, T tol, CSys<T> const& cs);
    // Runs DivideInvalid on every record of the ring; {record count before, records added}.
    Interval DivInvOSeg(OLoopData<T>& data);
    // Joins each record's offset segment to the next one's: welds ends that meet, links a
    // connecting line across a sideways step, extends both to the meeting point of their end
    // tangents, or crops one at the other's tangent hit and extends the other to it.
    void ConnectOSeg(NewPntCnt& cnt, OLoopData<T>& data, int mode, T tol);
    // One cut edge per offset segment of the ring (tag = offsetSide), every pair intersected
    // once, the crossings' cuts oriented along the loop.
    void IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& data, T tol);
    // Divides every offset segment with a cut edge at its cuts; trimIntr holds the pieces kept.
    // A closed ring offset by one distance everywhere keeps the pieces that stay that far
    // from its source (within a rounding margin and 8 tol): the offset of a ring that folds
    // over itself many times (spikes, narrow teeth) is then the boundary of the points at
    // the distance, however the pieces cross. Any other loop keeps the pieces between an
    // entering and a leaving cut. A record left without a piece keeps no offset segment.
    void TrimOSeg(OLoopData<T>& data, T tol = T(0));
    // ---- end [joints] ----
};

extern template class OLoopData<double>;
extern template class OLoopData<float>;
extern template class OffsetLoop<double>;
extern template class OffsetLoop<float>;
