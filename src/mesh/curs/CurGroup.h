#pragma once

// CurGroup: one group of connected curves of a curve set lying in one principal plane, and the
// loops they enclose. A group that joins into a single open curve keeps that curve (openCurs);
// otherwise the group's curves are exploded into single segments, every segment end learns the
// other segment ends on its point in anticlockwise order, and two walks find the outline (the
// outer boundary, walked turning as far clockwise as possible) and the hole loops (every
// bounded region, walked turning as far anticlockwise as possible).
//
// All plane work uses the two in-plane coordinates of the group's axis (0 to 5): first
// s_xpaxis[axis], second s_ypaxis[axis]; anticlockwise means a positive 2-D cross product.
//
// The walks are bounded by the segment count N: the outline stops after 2N segments, a hole
// loop is abandoned beyond 2N segments, at most 2N hole loops are made, and the queue of loop
// starts holds at most one entry per outline step plus one per segment. Double precision only.

#include "base/BBox.h"
#include "base/BRay.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "mesh/curs/Curs.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// One segment end: segment (working curve) index and end (0 start, 1 end).
struct st_CURPNT {
    int cur = -1;
    int end = 0;
    bool operator==(st_CURPNT const& o) const { return cur == o.cur && end == o.end; }
};

// The flags of a working segment.
enum f_CGCur : int {
    f_CGCurOutline = 1,   // traversed once by the outline
    f_CGCurOutline2 = 2,  // traversed a second time by the outline
    f_CGCurHole = 4,      // part of a hole loop
    f_CGCurHoleStart = 8, // part of a hole loop that entered it at its start
    f_CGCurHoleEnd = 16,  // part of a hole loop that entered it at its end
    f_CGCurQueued = 32,   // queued as a loop start
};

// The end data of one working segment.
struct st_CGCUR {
    BRay<double> startRay;   // origin the first control point, direction into the segment
    BRay<double> endRay;     // origin the last control point, direction into the segment
    Vec3<double> startInner; // unit direction from the first point to the iso point of cp 1
    Vec3<double> endInner;   // unit direction from the last point to the iso point of cp n-2
    DynamicArray<st_CURPNT> startIncid; // the other segment ends on the start point
    DynamicArray<st_CURPNT> endIncid;   // the other segment ends on the end point
    int flags = 0;                      // f_CGCur bits

    st_CGCUR() = default;
    st_CGCUR(st_CGCUR const&) = default;
    st_CGCUR& operator=(st_CGCUR const&) = delete;
    virtual ~st_CGCUR() = default;
    st_CGCUR* Clone() const { return new st_CGCUR(*this); }

    DynamicArray<st_CURPNT>& Incid(int end) { return end == 0 ? startIncid : endIncid; }
    BRay<double> const& Ray(int end) const { return end == 0 ? startRay : endRay; }
    Vec3<double> const& Inner(int end) const { return end == 0 ? startInner : endInner; }
};

// Where the outline starts and where hole loops are sought from.
struct st_StartSeg {
    st_CURPNT start;               // the segment end at which the outline starts
    DynamicArray<st_CURPNT> queue; // the loop starts, in the order found
};

// A sort item: an angle and the segment end it belongs to, ordered by the angle.
struct CGAngle {
    double angle = 0;
    st_CURPNT pnt;
    bool operator<(CGAngle const& o) const { return angle < o.angle; }
    bool operator<=(CGAngle const& o) const { return angle <= o.angle; }
    bool operator>(CGAngle const& o) const { return angle > o.angle; }
    bool operator==(CGAngle const& o) const { return angle == o.angle; }
};

// The pending curves of a grouping (indices into a curve container) with a grid over the ends
// of their segments. A group asks it only about the curves whose ends lie near the ends of the
// curves it gathered, and takes them in the order in which a scan of the pending list from its
// start would meet them, so that many groups cost about the curves they hold, not the square
// of all curves. Built once for all groups of a set; the pending list and the curves must
// outlive it, and the list changes only through it.
class PendingCurs {
public:
    PendingCurs(DynamicArray<int>& pending, Container<Cur>& curves, double tol);
    PendingCurs(PendingCurs const&) = delete;
    PendingCurs& operator=(PendingCurs const&) = delete;

    int Count() const { return m_pending.Length(); }
    int CurveCount() const { return m_curves.Length(); }
    // The curve at pending position j; null when the index names no curve.
    Cur const* CurveAt(int j) const;
    // Whether the curve at pending position j exists and has a valid count (checked once).
    bool IsValidAt(int j) const { return m_valid[m_slotAt[j]]; }
    // Removes position j, the last entry moving into its place.
    void Take(int j);

    // A new group begins; no curve is near it yet.
    void StartGroup();
    // The group gathered added (a copy of a pending curve) and its box is now box: the pending
    // curves whose segment ends meet added's become candidates once their boxes overlap box.
    void Reach(Cur const& added, BBox<double> const& box);
    // The smallest pending position whose curve is valid, meets a gathered curve and overlaps
    // the group's box; -1 when none.
    int First() const;

private:
    enum class SlotState : std::uint8_t { Waiting, Candidate, Deferred, Taken };

    DynamicArray<int>& m_pending;
    Container<Cur>& m_curves;
    double m_tol;
    double m_cell = 0;       // the grid's cell size, above tol; 0: no end can meet another
    double m_reachLimit = 0; // no indexed end lies near a point with a larger coordinate
    // A slot is a pending entry as first listed; positions change as entries are taken.
    std::vector<int> m_slotAt; // per position: its slot
    std::vector<int> m_posOf;  // per slot: its position, -1 once taken
    std::vector<bool> m_valid; // per slot
    std::vector<SlotState> m_state;
    std::vector<std::pair<std::uint64_t, int>> m_grid; // (cell key, slot), by bucket
    std::vector<int> m_bucketFrom;                     // per bucket: its first entry; the total
    std::uint64_t m_bucketMask = 0;
    std::set<std::pair<int, int>> m_candidates; // (position, slot)
    std::vector<int> m_deferred;                // slots meeting the group, box apart
    std::vector<int> m_touched;                 // slots whose state this group set

    // The cell of p and, per axis, the neighbouring cell (-1 or 1) on the side of the nearer
    // boundary; false when p lies near no indexed end.
    bool CellOf(Vec3<double> const& p, std::int64_t (&cell)[3], int (&side)[3]) const;
    std::uint64_t CellKey(std::int64_t x, std::int64_t y, std::int64_t z) const;
    void Meet(int slot, Cur const& added, BBox<double> const& box);
};

class CurGroup {
public:
    Curs openCurs;   // the group's curve when the group is one open curve
    Curs outline;    // the outline loop: at most one closed curve
    Curs innerLoops; // the hole loops, each a closed curve
    bool allocated = false;
    int axis = -1;    // the plane axis (e_PAxis 0 to 5); -1 in a new group
    BBox<double> box; // box of the group's curves; invalid in a new group
    // Whether a simple closed curve is joined and searched as any other group (the reference
    // for the direct walk round it).
    bool walkAlways = false;

    // Working data, kept until Reset.
    Curs work;                // joined copies of the group's curves, then one segment each
    Container<st_CGCUR> segs; // one record per working curve
    st_StartSeg startSeg;
    int queueCursor = 0; // next queue entry to examine

    CurGroup();
    // Copies the results (allocated, the three result sets, axis, box), not the working data.
    CurGroup(CurGroup& src);
    CurGroup& operator=(CurGroup const&) = delete;
    virtual ~CurGroup();
    CurGroup* Clone() { return new CurGroup(*this); }

    // Takes curves out of the pending index to form this group: the first one and every open
    // curve whose segment ends meet the group's within tol; then finds the loops. Removes at
    // least one curve from a non-empty index, which consecutive groups share.
    void Alloc(PendingCurs& pending, e_PAxis axis, double tol);
    // The second half of Alloc: joins the curves gathered into work and finds the group's
    // open curve or loops for the stored axis; sets allocated.
    void AllocLoops(double tol);
    // When allocated: empties the results and the working data; not allocated afterwards.
    void Reset();

    // ---- Steps of Alloc, in this order ----

    // The end data of every working segment and the incidences between ends within tol.
    void cgcurSEGInitialize(double tol);
    void setSEGinidenceItself(int i, double tol);
    void setSEGinidence(int a, int b, double tol);
    // Every incidence list in anticlockwise order, starting just after the segment itself.
    void sortSEGnormsACW();
    // The outline's start: the end with the greatest first in-plane coordinate.
    void findStartSegPnt();
    // The outline walk and the hole-loop walks (tol is not used).
    void findOutlineLoop(double tol);
    void findInlineLoops(double tol);

    // The number of working segments.
    int SegCount() const { return segs.Length(); }

private:
    // The anticlockwise angle from u to v in the plane, in [0, 2 pi); -1 for a zero vector.
    double AcwAngle(Vec3<double> const& u, Vec3<double> const& v) const;
    // The anticlockwise angle from the first in-plane axis to the direction in which a walk
    // leaves the segment end (its inner direction; for a line, its own): of the ends on the
    // outline's starting point, the one of the smallest angle starts it.
    double StartAngle(st_CGCUR const& r, int end) const;
    // When work is one closed curve of two or more segments whose ends each meet exactly the
    // end of the neighbouring segment (within tol, as the incidences are found): its outline
    // and hole loop, as the general walks make them; false, nothing changed, otherwise.
    bool AllocSimpleLoop(double tol);
    // Whether work is one closed curve of three or more two-point segments whose joints are
    // each one stored point shared by the segments on either side, no two joints within tol:
    // the join would change nothing.
    bool JoinKeepsLoop(double tol) const;
};
