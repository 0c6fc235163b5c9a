#pragma once

// CGroups: the curves of a curve set partitioned into groups of connected curves lying in one
// principal plane (CurGroup), each with its outline and hole loops. Drawing tools and
// parametric objects turn the hole loops into faces and use the outlines as holes of other
// groups' faces.
//
// The source set is borrowed and must outlive the groups; building renumbers its segments
// (unique ids 0, 1, ... in curve order) so that hole-loop segments can be traced back to the
// source curves. Double precision only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/elem/GeomPick.h"
#include "mesh/curs/CurGroup.h"

class CGroups {
public:
    Curs* curs = nullptr;       // the source set; not owned
    DynamicArray<int> segCurve; // per unique segment id: the source curve holding it
    Container<CurGroup> groups; // owned

    // Stores the source and builds the groups (Alloc).
    CGroups(Curs& src, e_PAxis axis, double tol);
    CGroups(CGroups const&) = delete;
    CGroups& operator=(CGroups const&) = delete;
    virtual ~CGroups();

    // Appends the groups of the source's curves for the plane axis; earlier groups stay. Axis
    // 6 or 7 is resolved to the plane in which the curves' box is thinnest; any other value
    // outside 0 .. 5 builds nothing.
    void Alloc(e_PAxis axis, double tol);
    // Appends the hole loops of every group, group by group, to out.
    void ExportIloops(Curs& out) const;
    // Appends a curve pick of every segment of every hole loop that holds the picked source
    // segment; false when the pick is null or names no curve segment.
    bool CalculateHoleLoop(Container<GeomPick<double>>& picks, GeomPick<double>* pick) const;

    // ---- [offset] ----
    // Offsetting whole groups in their plane by per-segment distances (CGroupsOffset.cpp). The
    // distance tables are indexed by the source set's unique segment ids.

    // 0: one side by the signed distances; 1: both sides by the absolute distances; any other
    // value offsets nothing.
    using OffsetMode = Curs::OffsetMode;

    // Numbers the source's segments and appends the groups built only from the runs of
    // consecutive segments whose distance is not 0 (a NaN counts as not 0). Axis 6 or 7 is
    // resolved to the plane in which the source's box is thinnest; any other value outside
    // 0 .. 5 builds nothing.
    void AllocOffset(DynamicArray<double>& dists, e_PAxis axis, double tol);
    // Offsets every group into out: open curves to one or both sides (closeEnds joins the two
    // offsets of an open curve with lines at both ends), outlines and hole loops each to the
    // side that makes a positive distance grow the regions. With replaced in mode 1, the
    // source curves that have a non-zero distance are listed (ascending) and their segments
    // whose distance lies within tol of 0 are copied unchanged into out. Always true.
    bool MassOffset(Curs& out, DynamicArray<int>* replaced, OffsetMode mode, bool closeEnds,
                    DynamicArray<double>& dists, double arcTol, double tol);
    // ---- end [offset] ----

private:
    // Appends the groups of curves (all of them pending at first), one index over them shared by
    // every group.
    void AddGroups(Container<Cur>& curves, e_PAxis axis, double tol);
};
