#pragma once

// CutEdg<T>: the abstract cut edge of the segment cutter. It collects, in ascending parameter
// order, the cut records of one edge: the points where the edge will later be divided. Two
// kinds exist: SegCutEdg<T>, a curve segment linked to the cut edges of its neighbours on the
// same curve, and LineCutEdg<T>, a straight element edge between two control points that is
// cut by planes.
//
// Every record of the list belongs to the list and is deleted with the edge. A record handed
// back for a neighbour's end cut (AddFootCutThresh) stays in the neighbour's list: a cut at the
// joint of two consecutive segments is held once, by whichever edge received it first.
//
// Records that carry the same newPnt (handed out by the pass's NewPntCnt), on whatever edges,
// become one stored point when the segments are divided at their cuts.
//
// Compiled once for double and float in CutEdg.cpp.

#include "base/Container.h"
#include "base/Vec3.h"
#include "geom/curve/SegCut.h"

#include <vector>

class NewPntCnt;
template <class T>
class BBox;
template <class T>
class BRay;
template <class T>
class PRef;

template <class T>
class CutEdg {
public:
    using Cut = SegCut<T, Vec3<T>>;

    int tag = -1;        // set by the owner; the offset engine keeps the ring's side here
    Container<Cut> cuts; // the edge's records, owned, ascending by t

    CutEdg() = default;
    CutEdg(CutEdg const&) = delete;
    CutEdg& operator=(CutEdg const&) = delete;
    // The records of the list are deleted with it.
    virtual ~CutEdg() = default;

    // Intersects this edge with other and records the crossings on both; the number of
    // crossings recorded. The base kind takes part in no intersection: 0.
    virtual int IntersectSeg(NewPntCnt& /*cnt*/, CutEdg& /*other*/, bool /*sameCurve*/,
                             e_PAxis /*axis*/, T /*tol*/) {
        return 0;
    }
    // Cuts the edge with a plane (a point on it and its normal); the new record, or null. The
    // base kind cannot be cut by a plane: null.
    virtual Cut* CutWithPlane(NewPntCnt& /*cnt*/, BRay<T> const& /*plane*/, T /*thresh*/) {
        return nullptr;
    }
    // Whether the edge is closed on itself (a periodic segment): then no cut snaps to an end.
    virtual bool IsClosed() const = 0;
    // The references of the edge's first and last control points; null when there is none.
    virtual PRef<T> const* StartP() const = 0;
    virtual PRef<T> const* EndP() const = 0;
    // The parameters of the edge's start and end.
    virtual T StartT() const = 0;
    virtual T EndT() const = 0;
    // The positions of StartP() and EndP() (the origin when there is no control point).
    virtual Vec3<T> StartPos() const = 0;
    virtual Vec3<T> EndPos() const = 0;
    // The edge's bounding box, or null.
    virtual BBox<T> const* Box() const = 0;
    // The cut edges of the preceding and following piece of the same curve, or null.
    virtual CutEdg* PrevMP() const { return nullptr; }
    virtual CutEdg* NextMP() const { return nullptr; }

    // Adds the cut to the edge and returns the record that now stands for it: a new record of
    // this list, an existing one, or the end record of a neighbouring edge. With thresh above
    // 0 on an edge that is not closed, a cut within thresh (per axis) of the start or end point
    // snaps to the exact end parameter and end point (its other values are dropped) and is
    // shared with the neighbour's record there when the neighbour holds one; any other cut
    // within thresh of an existing record is merged into that record (its hits grow by one).
    // Otherwise a copy of the cut is inserted in parameter order. The caller may write the new
    // point index into the returned record.
    Cut* AddFootCutThresh(Cut const& cut, T thresh);

    // The index of the first record whose position lies within thresh of p (per axis; only
    // when thresh is above 0), else -1. insertAt receives the list position where a record of
    // parameter t belongs: after every record of smaller parameter, before equal ones. Long
    // lists are searched through an index of the records by position (see m_near), so that
    // an edge that gathers many cuts does not scan them all for each new one.
    int CheckDuplicated(int& insertAt, Vec3<T> const& p, T t, T thresh) const;

    // Whether a and b lie within d of each other: every coordinate difference strictly below d.
    static bool IsNear(Vec3<T> const& a, Vec3<T> const& b, T d);

protected:
    // Inserts a new record at i (a full list grows by step) and returns it.
    Cut* InsertCut(Cut const& cut, int i, int step);

private:
    // The duplicate search's index: a copy of each record's position and parameter, sorted by
    // the coordinate along which the records spread most. It holds the records of the list as
    // it was when built or last inserted into; a list changed behind it (records deleted,
    // compacted or reordered by their owner) is noticed by its length or, when a record it
    // names is not found at its parameter, and the index is built anew. Its record pointers
    // are only compared, never followed.
    struct Near {
        T key;
        T t;
        Vec3<T> pos;
        Cut const* rec;
    };
    mutable std::vector<Near> m_near;
    mutable int m_nearAxis = 0;
    mutable int m_nearCount = -1; // the list length m_near holds; -1 none (or not sorted)

    bool BuildNear() const;
    void AddNear(Cut const* rec) const;
    // The list position where a record of parameter t belongs, by bisection; -1 when a probed
    // slot is empty.
    int LowerBoundT(T t) const;
    // The list position of rec (whose parameter is t), or -1.
    int FindRec(Cut const* rec, T t) const;
};

extern template class CutEdg<double>;
extern template class CutEdg<float>;
