#pragma once

// OSeg<T>: one record of the offset engine: one piece of a loop with its source segment (a copy
// in the loop's frame, or a division piece), its run of offset samples, its offset segment and
// its neighbours in the loop's ring. A record is fifteen int32 values, the same for float and
// double, and refers to everything by index into the engine's arrays (records, segments,
// samples, cut edges), never by pointer, so those arrays may grow without breaking a link.
//
// The members here make a record's source, samples and offset segment: straight sources are
// offset through their two end points, arcs as arcs, other curves by moving their control
// points along the normals of their samples (OIso<T>::OffsetSegIso). All geometry lies in the
// XY plane of the loop's frame; a positive distance offsets to the left of the segment's
// direction.
//
// Instanced for double and float (OSeg.cpp; the joint members in the files of their own).

#include "base/Interval.h"
#include "base/IntrArr.h"
#include "geom/loop/OIso.h"

template <class T>
class BaseSegment;
template <class T>
class Container;
template <class T>
class ObjectArray;
template <class T>
class CSys;
template <class T>
class DynamicArray;
enum e_FwdRev : int;

// What a record holds (its kind).
enum e_OSegKind : int {
    e_OSegNew = -1,     // just created
    e_OSegOffset = 0,   // an offset segment was made from a non-zero distance
    e_OSegBase = 1,     // source assigned; no offset, or zero distances (offset = source)
    e_OSegExtLeft = 2,  // straight extension line in front of the following record's start
    e_OSegExtRight = 3, // straight extension line after the preceding record's end
    e_OSegConnect = 4,  // straight connecting line between two records
    e_OSegToDivide = 5, // no offset; the samples change validity: to be divided
};

template <class T>
class OSeg {
public:
    using IsoView = IntrArr<OIso<T>, DynamicArray<OIso<T>>>;

    int ownIndex = -1;   // the record's own index in the record array (its id)
    int prevOSeg = -1;   // previous record of the ring; -1 none
    int nextOSeg = -1;   // next record of the ring; -1 none
    int kind = -1;       // e_OSegKind (the record's state)
    int baseDir = -1;    // e_FwdRev in which the source was taken: 0 forward, 1 reversed
    int baseSeg = -1;    // index of the source segment in the segment store (its src)
    int parentOSeg = -1; // record this one was divided from; -1 none (its parent)
    Interval isoIntr;    // {first sample, sample count} in the sample array
    int offsetSeg = -1;  // index of the offset segment; -1 none; baseSeg for zero distances
    int offsetSide = -1; // 1 first distance positive, 0 negative; -1 unset or mixed neighbours
    int trimParts = 0;   // valid parts of the samples when no offset could be made
    int cutEdge = -1;    // index of the record's cut edge; -1 none
    Interval trimIntr;   // {first piece, piece count} of the trimmed pieces in the store

    // The record's samples as a view of the sample array. The view refers to this record's
    // isoIntr: it is valid while the record stays where it is (the record array does not grow).
    IsoView Isos(DynamicArray<OIso<T>> const& isos) const { return IsoView{isos, isoIntr}; }

    // Takes ownership of seg: carried from world into cs (z kept), reversed when dir is 1,
    // appended to segs; baseSeg and baseDir set, kind 1. False (seg deleted, nothing changed)
    // for a null seg.
    bool AllocBaseSeg(Container<BaseSegment<T>>& segs, BaseSegment<T>* seg, e_FwdRev dir,
                      CSys<T> const& cs);
    // One sample per distinct control point of the source, at its Greville parameter (in the
    // valid range), all with distance dist; isoIntr set. False when baseSeg names no segment.
    bool AllocOIsoVal(DynamicArray<OIso<T>>& isos, Container<BaseSegment<T>> const& segs, T dist);
    // As AllocOIsoVal, the distances taken from a run of a value array (zeros when its length
    // is not the sample count), reordered to follow a reversed source, then adjusted.
    bool AllocOIsoEdg(DynamicArray<OIso<T>>& isos, Container<BaseSegment<T>> const& segs,
                      IntrArr<T, DynamicArray<T>> const& dists, e_OIso const& adj);
    // Samples of a division piece at its own iso parameters, their distances interpolated from
    // the parent record's samples. False when the piece or the parent is missing.
    bool AllocOIso(DynamicArray<OIso<T>>& isos, ObjectArray<OSeg<T>> const& osegs,
                   Container<BaseSegment<T>> const& segs);
    // Makes the offset segment from the samples (fixTan: fit the end tangents of a curve; tol:
    // the arc test); offsetSide set from the first distance. True when offsetSeg is set
    // afterwards; otherwise trimParts holds the valid-part count and kind is 5 when positive.
    bool AllocOffset(Container<BaseSegment<T>>& segs, DynamicArray<OIso<T>> const& isos,
                     bool fixTan, T tol);

    // A straight source: the line between the end points moved by the first and second
    // distances along the left normals (the source itself for two zero distances). True unless
    // the view holds fewer than two samples.
    bool OffsetLine(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src,
                    IsoView const& isos);
    // An arc by one distance: the source itself for 0, else the concentric arc through the
    // offset end points; none (false) when its chord turned back by a quarter turn or more.
    bool OffsetArc(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src, OIso<T> const& iso);
    // Any other source: a point-less copy moved by OIso<T>::OffsetSegIso (the source itself
    // when every distance is 0). False when a sample is invalid or the system has no solution.
    bool OffsetCur(Container<BaseSegment<T>>& segs, BaseSegment<T> const& src, IsoView const& isos,
                   bool fixTan);

    // ---- [joints] ----
    // Bodies in OSegJoint.cpp. The record array is appended to through AddFastEmpty; each of
    // these makes room itself when the caller did not reserve enough, so a record reference
    // held across a call may dangle: callers keep indices. `this` is never read after an append.

    // Appends a record (its ownIndex set) and links it after record i when i has no next and
    // the new record no previous. i out of range: appended unlinked. Returns the new index.
    static int AddRightFastEmpty(ObjectArray<OSeg>& osegs, int i);
    // Appends a record and links it directly after i (between i and i's next). i out of
    // range: appended unlinked. Returns the new index.
    static int InsertRightFastEmpty(ObjectArray<OSeg>& osegs, int i);
    // Appends a record and links it directly in front of i (between i's previous and i).
    static int InsertLeftFastEmpty(ObjectArray<OSeg>& osegs, int i);
    // The calling thread's cut array of the division (emptied by DivideInvalid).
    static DynamicArray<SegCut<T, Vec2<T>>>& CutTBuffM();

    // Divides the record's source at the validity changes of its samples and puts the valid
    // pieces into new records in its place (kind 1, parentOSeg this record). {first new record,
    // count}, or {record count, 0} when nothing was divided.
    Interval DivideInvalid(ObjectArray<OSeg>& osegs, Container<BaseSegment<T>>& segs,
                           DynamicArray<OIso<T>> const& isos);

    // Brings the end (start) of the offset segment to the point pnt (P: PntPos<T>): mode
    // (e_OSegExtend, OSegJoint.h) 2, or 1 on a line, moves the end control point there;
    // otherwise a straight line record (kind 3 after this record, kind 2 in front of it) is
    // linked in. cnt numbers the stored point of an end that has none.
    template <class P>
    void ExtendToRight(class NewPntCnt& cnt, ObjectArray<OSeg>& osegs,
                       Container<BaseSegment<T>>& segs, P const& pnt, int mode);
    template <class P>
    void ExtendToLeft(class NewPntCnt& cnt, ObjectArray<OSeg>& osegs,
                      Container<BaseSegment<T>>& segs, P const& pnt, int mode);
    // ---- end [joints] ----
};

extern template class OSeg<double>;
extern template class OSeg<float>;
