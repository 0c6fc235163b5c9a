#pragma once

// RoundEdg: the rounded strip that replaces one selected smart edge. From each of the two faces
// at the edge it takes a chain of rail curves (the boundary of the pulled-back offset face along
// the edge) with a list of local frames (edge spots) along every rail, makes both chains equally
// long, and builds the surface between them: per rail pair a lofted NURBS patch whose
// cross-sections approximate circular arcs (fillet and blend), a ruled patch (chamfer), or a
// flat four-point face where a chamfer strip is straight.
//
// The smart edge owns it (SEdg::roundEdg) and destroys it through the virtual destructor. All
// the work happens in the constructor, which also edits the offset polygons of both faces (it
// removes what the strip replaces), so it runs after their division and before they are drawn.
// The corner patches then ask for the strip's end boundaries (IsNSeg, Seg, CalcAlignTan) and
// weld neighbouring strips (Join); Draw moves the result into the output polygon set.
//
// Double only, like the whole smart mesh; single-threaded.

#include "base/Container.h"
#include "base/GridBorder.h"
#include "geom/segment/EdgSpot.h"

template <class T>
class BaseSegment;
template <class T>
class BRay;
template <class T>
class NurbsCurve;
template <class T>
class NurbsSurface;
template <class T>
class Points;
class ec_RoundMode;
class Polys;
class SEdg;
class SPnt;

class RoundEdg {
public:
    SEdg& edg;                                      // the rounded edge; it owns this
    Container<BaseSegment<double>> fwdRails;        // from the start point's (forward) face
    Container<Container<EdgSpot<double>>> fwdSpots; // one spot list per forward rail
    Container<BaseSegment<double>> revRails;        // from the end point's (reverse) face
    Container<Container<EdgSpot<double>>> revSpots; // one spot list per reverse rail
    Container<NurbsSurface<double>> patches;        // the rounding surfaces, in rail order
    Container<NurbsCurve<double>> chamFaces;        // closed four-point loops (straight chamfers)

    // Builds everything: both rail chains, the padding of the shorter one, then a patch or a
    // chamfer face per rail pair of equal control-point count (mode 0 fillet, 1 chamfer, 2
    // blend). New control points and curves refer to points, the output point store. The last
    // two arguments (the caller's tolerance and source point count) take no part.
    RoundEdg(SEdg& edge, Points<double>& points, ec_RoundMode const& mode, double tol,
             int srcPntCount);
    RoundEdg(RoundEdg const&) = delete;
    RoundEdg& operator=(RoundEdg const&) = delete;
    virtual ~RoundEdg();

    // Fills one rail chain from the face at one end of the edge: side 2 the start point and the
    // forward polygon, side 0 the end point and the reverse polygon (whose chain is reversed at
    // the end so that both chains run along the edge). Changes that face's offset polygon.
    void AllocRail(Container<BaseSegment<double>>& rails,
                   Container<Container<EdgSpot<double>>>& spots, e_AcwEdg4 side);
    // Pads the shorter chain with collapsed rails at the front and at the back (once per end)
    // when both faces are NURBS faces whose chunk counts differ.
    void AllocMissingRail(Points<double> const& points);
    // The patch of rail pair n, welded to the previous patch and appended; its index, or -1
    // when the loft fails or the pair does not fit.
    int PatchEdg(Points<double>& points, int n);
    // Moves the patches (their slots become empty) and copies the chamfer loops into new
    // surfaces of out, with the forward face's host element and sketch colour, material -1.
    void Draw(Polys& out);

    // Welds the end patches of two rounded edges that meet at p (the end of each at p).
    static void Join(Points<double>& points, RoundEdg& a, RoundEdg& b, SPnt const& p);
    // Whether this rounding has a usable (outer, not collapsed) boundary at p.
    bool IsNSeg(SPnt const& p) const;
    // That boundary segment (owned by a patch or a chamfer loop), or null.
    BaseSegment<double> const* Seg(SPnt const& p) const;
    // The edge's tangent ray at p, pointing away from p; false when the edge does not end at p.
    bool CalcAlignTan(BRay<double>& ray, SPnt const& p) const;

    // Whether p lies at the edge's start (end): the stored point of p's segment is that of the
    // start (end) point's segment.
    bool IsAtStart(SPnt const& p) const;
    bool IsAtEnd(SPnt const& p) const;
};
