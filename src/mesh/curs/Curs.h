#pragma once

// Curs: the curve half of an object's or a tool's geometry. An ordered set of curves (Cur)
// that all refer to one point store: the set's own store, or an outside store named at
// construction (drag previews). A curve's index is its position in the curve container.
//
// The set owns its curves and its own store; an outside store belongs to whoever passed it.
// Consecutive segments of a curve share their joint point; the builders and the editing
// operations keep it so. Curves whose control points are detached get stored points through
// RefreshNoPnt before the set is handed to the host.
//
// Every operation that appends a curve takes a growth step: when the curve container is full
// it grows by that many slots (at least one). No operation here reports an error; indices
// outside the set are caller errors.
//
// Not thread-safe: a set belongs to the thread that uses it. Double precision only.

#include "base/BBox.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"
#include "geom/elem/Points.h"
#include "mesh/curs/Cur.h"

template <class T>
class CSys;
template <class T>
class Remap;
class Elements;

class Curs {
public:
    Points<double>& m_pnts;   // the store every curve refers to (the own store by default)
    Points<double> m_ownPnts; // the set's own store
    Container<Cur> m_curs;    // the curves, in order; owned

    // An empty set over its own store.
    Curs();
    // An empty set whose curves refer to the outside store (not owned).
    explicit Curs(Points<double>& store);
    // An empty set over its own store, then AddCurs(own store, src).
    Curs(Curs& src);
    // Copies of the curves of src that lie within tol of the XY plane of cs (a curve without
    // segments counts as lying on it), each source point they use copied once into the own
    // store. No coordinate is transformed.
    Curs(Curs& src, CSys<double>& cs, double tol);
    Curs& operator=(Curs const&) = delete;
    // Deletes every curve, then the own store.
    virtual ~Curs();

    int CurCount() const { return m_curs.Length(); }

    // ---- Filling --------------------------------------------------------------------------------

    // Replaces the whole set by the curves of the host elements of the two curve kinds that
    // have at least 2 points, in element order; every input point used is stored once.
    void AllocCurs(Elements const& elements);
    // Appends a copy of cur whose points are copied through remap (from cur's store into this
    // set's store); the new curve's index.
    int AddCurEx(Remap<double>& remap, Cur const& cur, int growth);
    // Appends a copy of cur whose control points are detached and then entered into store
    // (this set's store) as new points, joints shared; the new curve's index.
    int AddCurEx(Points<double>& store, Cur const& cur, int growth);
    // Appends all point records of src's store to store (this set's store) and copies of all
    // curves of src, their indices shifted by the former point count.
    void AddCurs(Points<double>& store, Curs const& src);
    // Appends an empty curve with the sketch colour index and source element index; its index.
    int AddEmptyCur(int sketch, int elem, int growth);
    // Appends an empty curve without sketch colour and source element and returns it.
    Cur* AddEmptyCurM(int growth);

    // ---- Numbering ------------------------------------------------------------------------------

    // Every segment's id becomes id; a negative id changes nothing.
    void SetId(int id);
    // Numbers all segments from 0, curve after curve; segCurve[n] = the curve of segment n.
    void SetUniqueSegID(DynamicArray<int>& segCurve);

    // ---- Refreshing and transforming ------------------------------------------------------------

    // Every segment reloads its control points from the store; every curve refreshes its box.
    void RefreshP();
    // Every curve: closed flag = closed, detached control points entered into the store,
    // consecutive segments (and, when closed, the last and the first) locked on shared points.
    void RefreshNoPnt(bool closed);
    // Adds v to every point record of the store, then RefreshP.
    void TranfsAddCursPoints(Vec3<double> const& v);
    // Every point record converted from cs to world (from world to cs), then RefreshP; an
    // empty store is left alone.
    void TransfPointsCsToWorld(CSys<double> const& cs);
    void TransfPointsWorldToCs(CSys<double> const& cs);

    // ---- Other ----------------------------------------------------------------------------------

    // box = the union of the curves' boxes, starting from the valid inverted box (largest
    // double as minimum, its negative as maximum).
    void CalcBox(BBox<double>& box) const;
    // turn = the turn about the first point that takes the world axis nearest the curves' plane
    // onto its normal (CSysTurnAxisOnto), for what is built as seen along an axis and so is
    // exact only on a plane across one: the curves taken into it lie across that axis. False,
    // turn left alone, when the points lie on a plane across an axis already, or on no one plane
    // (a straight curve, or curves apart in planes of their own) within a billionth of their
    // extent.
    bool CalcTurnOntoOwnPlane(CSys<double>& turn) const;
    // Empties every slot of every curve's cut state (slot count kept).
    void ResetCuts();
    // Every curve's Log with the text and its index.
    void Log(char const* text) const;

    // ---- Builders (CursBuild.cpp) ---------------------------------------------------------------
    // New positions always become new point records. The appenders on curve i start the new
    // segment on the curve's last point when it has one (continuation). A rejected input
    // returns -1 and changes nothing. Curves from radius and angle lie in the XY plane about
    // the origin.

    // One line p0 -> p1; -1 when the points coincide within 1e-10 on each axis.
    int AddLine(Vec3<double> const& p0, Vec3<double> const& p1, int sketch, int growth);
    // Lines through all positions in order; when closed, the closing line (CloseCurve).
    int AddPolyLine(VectorArray<Vec3<double>, double> const& pts, bool closed, int sketch,
                    int growth);
    // Lines through pts[order[0]], ..., pts[order[m-1]] and back to the first; locked when
    // lock. -1 for an empty order or an index that names no position.
    int AddPolygon(VectorArray<Vec3<double>, double> const& pts, DynamicArray<int> const& order,
                   bool lock, int sketch, int growth);
    // A new curve of one NURBS segment (AddNCur2Seg).
    int AddNCur2(VectorArray<Vec3<double>, double> const& pts, DynamicArray<double>* weights,
                 e_p degree, bool closed, int sketch, int growth);
    // A curve of one interpolating B-spline segment (detached control points); -1 for fewer
    // than 2 positions or when no segment can be made.
    int AddGICur2(VectorArray<Vec3<double>, double>& pts, int degree, bool closed, int sketch,
                  int growth);
    // The arc from p0 whose end tangents meet at corner, ending at p2; -1 when p0 and corner
    // coincide within 1e-10 on each axis or no arc can be made.
    int AddArc(Vec3<double> const& p0, Vec3<double> const& corner, Vec3<double> const& p2,
               int sketch, int growth);
    // The arc of radius about the origin from (radius, 0, 0) through the signed angle; a full
    // turn is the circle. -1 for radius < 1e-10 or |angle| < 1e-10.
    int AddArc(double radius, double angle, int sketch, int growth);
    // The closed circle of four quadratic pieces from (0, -radius, 0), anticlockwise; -1 for
    // radius < 1e-10.
    int AddCircle(double radius, int sketch, int growth);
    // The closed ellipse with semi-axes rx (X) and ry (Y), as the circle.
    int AddEllipse(double rx, double ry, int sketch, int growth);
    // AddEllipse(rx, ry); a and b take no part.
    int AddEllipseSection(double rx, double ry, double a, double b, int sketch, int growth);
    // The spiral from (r0, 0, 0) to radius r1 over the signed sweep, rising by height along Z:
    // one cubic segment fitted to samples. -1 for r0 < 1e-10 or |sweep| < 1e-10.
    int AddSpiral(double r0, double r1, double sweep, double height, int sketch, int growth);

    // Segment appenders on curve i (results: the new segment's index unless said otherwise).
    int AddLineSeg(int i, Vec3<double> p0, Vec3<double> p1, int growth);
    // Draws a chain point by point: p becomes a new point; the line runs from the curve's last
    // point (or p itself on an empty curve: a one-point placeholder, which the next call
    // replaces).
    int AddLineSeg(int i, Vec3<double> p, int growth);
    int AddNCur2Seg(int i, VectorArray<Vec3<double>, double> const& pts,
                    DynamicArray<double> const* weights, e_p degree, bool closed, int growth);
    // The rational quadratic arc start -> corner -> p2; 1 when appended, -1 when no arc can be
    // made (nothing added).
    int AddArcSeg(int i, Vec3<double> p0, Vec3<double> corner, Vec3<double> p2, int growth);
    // A clone of segment s of curve k of this set (same stored points).
    int AddCurSeg(int i, int k, int s, int growth);
    // A clone of segment s of curve k of src (reversed first when reversed); its points become
    // new points of this store, the first one the curve's last point by continuation.
    int AddCurSeg(int i, Curs const& src, int k, int s, bool reversed, int growth);

    // ---- [queries] ----
    // Questions about the set and its picks (CursQuery.cpp). Picks name a curve, a segment
    // (-1 none), a control point (-1 none) and a parameter (largest double: none); indices
    // that name nothing give false, -1 or no change.

    // Appends one (tangent ray, pick) pair per free end of every open curve: the start ray
    // points along the curve, the end ray back into it. A PairObj<BRay<double>,
    // CurPick<double>> (base/PairObj.h) is the only item type (instanced in CursQuery.cpp).
    template <class Pair>
    void CalculateUnconnectedEnds(Container<Pair>& ends, double tol) const;
    // The edit handles: one per segment start, plus the end of an open curve; curveHandles
    // (a DynamicArray2D<int, 1, 1>, the only table type) gets one row of handle indices per
    // curve, handleCurve the curve of each handle; corners (not emptied) receives the handles
    // at joints between consecutive segments.
    template <class Table>
    void CalculateCursHndPos(VectorArray<Vec3<double>, double>& positions, Table& curveHandles,
                             DynamicArray<int>& handleCurve, DynamicArray<int>& corners);
    // depth[c] = the number of curves of loops that contain curve c (Cur::IsCurveInsideLoop;
    // the loops' cut slots are emptied). The listed form counts only for the listed curves.
    void CalculateInsideLoopCurs(DynamicArray<int>& depth, Curs& loops, double tol, e_PAxis axis);
    void CalculateInsideLoopCurs(DynamicArray<int>& depth, DynamicArray<int> listed, Curs& loops,
                                 double tol, e_PAxis axis);
    // Moves the curves this set and other have in common (equal within tol, either direction)
    // into shared: one copy there, deleted from both sets (the last curve takes the place of a
    // deleted one). Nothing happens when other or shared is this set.
    void ExludeEqualCurs(Curs& shared, Curs& other, double tol);
    // list becomes the ascending indices of the curves without (with) cut records.
    void ExportUnCutsCurI(DynamicArray<int>& list);
    void ExportCutsCurI(DynamicArray<int>& list);
    // Appends to out a copy of every curve lying within tol of the XY plane of cs, each point
    // used copied once into out's store.
    void ExportCursOnCS(Curs& out, CSys<double> const& cs, double tol);

    // -1 without parameter; 0 when the parameter lies before the segment's middle, else the
    // segment's last control-point index.
    int CalcNearestEndSegPntI(CurPick<double> const& pick) const;
    // The picks on both sides of the segment joint nearest to pick (wrapping round the curve).
    void CalcCornPicks(CurPick<double>& before, CurPick<double>& after,
                       CurPick<double> const& pick) const;
    // The picked segment's unit tangent at its start (end) parameter; false without segment.
    bool PickSegTanStart(Vec3<double>& tangent, CurPick<double> const& pick) const;
    bool PickSegTanEnd(Vec3<double>& tangent, CurPick<double> const& pick) const;
    // Pick predicates (see the curve-set queries): segment start or end, open curve ends,
    // corners.
    bool IsSegStartPick(CurPick<double> const& pick) const;
    bool IsSegEndPick(CurPick<double> const& pick) const;
    bool IsOpenSegStartPick(CurPick<double> const& pick) const;
    bool IsOpenSegEndPick(CurPick<double> const& pick) const;
    bool IsOpenCurPick(CurPick<double> const& pick) const;
    bool IsCornPick(CurPick<double> const& pick) const;

    // Normalises a set of one open curve that does not cross itself as a 1-D profile (mode 0:
    // start at the origin, end at (1, 0, 0); mode 1: into the unit box); axis 6 or 7 detects
    // the plane. size = the extents before scaling. False, points unchanged, otherwise.
    bool NormalizeShape1d(Vec3<double>& size, int mode, e_PAxis axis);
    // Flattens the set into the axis plane and scales it into the unit square from (0, 0);
    // false when a closed curve crosses itself. size = the extents before scaling.
    bool NormalizeShape2d(Vec3<double>& size, int mode, e_PAxis axis);
    // The axis along which the set's box is thinnest: 2 when min(dx, dy) > dz, else 1 when
    // dx > dy, else 0; -1 for an empty set.
    int CheckAxis() const;
    // ---- end [queries] ----

    // ---- [cutting] ----
    // Cutting curves against each other, storing equal-length cuts, exporting cut points and
    // dividing at the cuts (CursCut.cpp). Cuts stay on the curves' cut states until ResetCuts
    // or DivideCutCurs. cuts collects the shared index tokens of the crossings; the caller keeps
    // it alive while the cuts are used. The cutter works in the view plane of axis.

    // Every curve cut with every curve of the set, itself included; the curve count.
    int CutCurs(Container<Index>& cuts, double tol, e_PAxis axis);
    // Every curve of other cut with every curve of this set.
    void CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis);
    // cur cut with the curves of the set lying in the XY plane of cs, in the principal plane
    // nearest to it; false, nothing cut, when cur itself does not lie in that plane.
    bool CutCurveCursUCS(Container<Index>& cuts, Cur& cur, CSys<double>& cs, double tol);
    // Cuts that divide every segment into n pieces of equal arc length (none for n <= 1).
    void CutSubdivide(int n);
    // The positions of all cut records, curve after curve, and with picks one pick per record.
    void ExportCutPoints(VectorArray<Vec3<double>, double>& points,
                         Container<CurPick<double>>* picks);
    // Appends the pieces of the curves between their cuts to out (only the curves with cuts
    // when onlyCut), each point used copied once into out's store; then ResetCuts. This set's
    // curves are not changed.
    void DivideCutCurs(Curs& out, bool onlyCut, f_CutCurFlag flag, double tol);
    // Curve i's stored points converted once each from cs's local coordinates to world.
    void TransfCurve(CSys<double> const& cs, int i);
    // Moves, turns (in the plane of cs) and scales curve i so that it runs from p0 to p1. A
    // curve without segments, or whose start and end coincide, is left alone.
    void FitCurveToLine(CSys<double>& cs, int i, Vec3<double> const& p0, Vec3<double> const& p1);
    // ---- end [cutting] ----

    // ---- [join] ----
    // Rearranging the curves of the set in place (CursJoin.cpp): cleaning and chaining,
    // exploding, connecting and reducing. No stored point is ever removed from the store.
    // "Within tol" means each coordinate difference strictly below tol (ConnectCurs compares
    // the Euclidean distance).

    // Merges coincident control points (earlier curves win), drops collapsed segments and
    // duplicate one-segment curves, splits curves at branch points and chains curves whose ends
    // meet pairwise. The number of curves present at the call that were changed, split, removed
    // or chained; 0, order kept, when nothing changed or the set is empty.
    int Join(double tol);
    // Every curve of several segments keeps its first segment and gives each further segment
    // to a new one-segment curve on new stored points (appended); with unshare, one-segment
    // curves get stored points of their own. The number of curves split.
    int ExplodeCurs(bool unshare);
    // Appends to out one one-segment curve per segment of curve cur (new stored points in out's
    // store); the number of copies made.
    int ExplodeCurve(Curs& out, int cur) const;
    // Two open curves: lines end-to-end and start-to-start; otherwise every open one of the two
    // is closed at the crossing of its end tangents in the plane of axis.
    void Connect2Curs(int a, int b, int sketch, e_PAxis axis);
    // Snaps free ends nearer than tol (Euclidean) onto each other and bridges the others with
    // lines to their nearest free end; the new lines' curve indices go to added.
    void ConnectCurs(DynamicArray<int>& added, int sketch, double tol);
    // Appends to out, for every curve with collinear consecutive lines (angle below angleTol),
    // a copy with each such run merged into one line; the reduced curves' indices go to
    // replaced (the caller deletes them). A run also ends before a line whose direction differs
    // from the run's first by angleTol, so that a finely divided arc keeps its shape.
    void ReduceLines(Curs& out, DynamicArray<int>& replaced, double angleTol);
    // In place with the angle limit 0.001 radians; the argument is not used. The reduced curves
    // end up at the end of the list.
    void ReduceLines(double unused);
    // Deletes one-segment curves that have collapsed (ends within tol, or too few points); the
    // last curve takes a deleted curve's slot.
    void DeleteShortCurs(double tol);
    // Reserved: changes nothing and answers false.
    bool FixNumErrCurs(double a, double b);
    // ---- end [join] ----

    // ---- [trim] ----
    // Pick-driven edits of one curve (CursTrim.cpp). Results go to out; the cuts these
    // operations place on this set's curves are cleared before they return. A pick that names
    // no curve or segment of this set changes nothing.

    // Cuts the picked curve at its crossings with every curve of the set (itself included, in
    // the plane of axis) and appends the pieces to out, joined, except the ones under the pick
    // (the piece of the picked segment whose range holds the pick's parameter; on a line
    // segment told apart by position along the line). The picked curve's segments are
    // renumbered 0, 1, 2, ... A pick without parameter changes nothing.
    void Trim(Curs& out, CurPick<double> const& pick, e_PAxis axis, double tol);
    // Prolongs the picked end of the picked segment along its tangent to the nearest crossing
    // with the set (within the set box's diagonal, in the principal plane nearest to the XY
    // plane of cs). moveEnd false: out receives the connecting line; true: a copy of the picked
    // curve whose end control point lies on the crossing. False when nothing was found (with
    // moveEnd, out may then hold the unchanged copy, which the caller discards).
    bool Extend(Curs& out, bool moveEnd, CurPick<double> const& pick, CSys<double> const& cs,
                double tol);
    // Appends the segments no pick names of every picked curve to out, one curve each (new
    // stored points in out's store); the picked curves' indices go to replaced, ascending.
    void RemoveUsedPicks(Curs& out, DynamicArray<int>& replaced,
                         Container<GeomPick<double>>& picks);
    // Reserved: no effect.
    void RemoveCurveSegment(int cur, int seg, double t);
    // ---- end [trim] ----

    // ---- [offset] ----
    // Offsetting a whole set by one distance and freezing curves into polylines
    // (CursOffset.cpp).

    // The offset mode of the group offsets: 0 one side by the signed distance, 1 both sides.
    using OffsetMode = int;

    // Appends to out the offsets of every planar curve group of this set for axis and tol by
    // dist (nothing for |dist| <= 1e-10). This set's segment ids are renumbered 0, 1, ... in
    // curve order and stay so. arcTol and tol go unchanged to every curve offset.
    void OffsetCurs(Curs& out, double dist, double arcTol, OffsetMode mode, bool closeEnds,
                    e_PAxis axis, double tol);
    // Replaces every curve, in place and in the same list position, by an adaptive polyline
    // whose sampled midpoint triangles have areas below tol * tol; line segments are copied
    // unchanged. A curve keeps its place unchanged when any of its curved segments yields no
    // line (a tolerance of 0 or less, or not a number, freezes nothing).
    void FreezeCurs(double tol);
    // The same for the curves from index first on; the earlier ones stay as they are.
    void FreezeCurs(double tol, int first);
    // Replaces every curve that Cur::Freeze converts, in place, by its polyline.
    void FreezeCurs(int divisions);
    // Appends the polyline of every convertible curve to out and lists the converted curves
    // in replaced; this set is unchanged.
    void FreezeCurs(Curs& out, DynamicArray<int>& replaced, int divisions);
    // Appends to curve target the lines that approximate segment seg of curve source between
    // the parameters t0 and t1 (flat: triangle area below areaTol). Indices that name no
    // curve or segment, and spans shorter than 1e-5 or not finite, append nothing.
    void FreezeCurSeg(int target, int source, int seg, double t0, double t1, double areaTol);
    // ---- end [offset] ----

    // ---- [fillet] ----
    // Rounded corners, fillets between picked ends and blends (CursFillet.cpp). mode is read as
    // its 32-bit value: 0 circular fillet, 1 chamfer line, 2 parabolic (quadratic) blend.

    // Appends to out the curves of the set with every corner rounded: radii[i][j] is the radius
    // of the corner at the end of segment j of curve i (for a closed curve the last one is the
    // closing corner; for an open one it is not used). A curve without corners is copied to out
    // when replaced is null and left out otherwise; every other curve's index goes to replaced
    // (when given). A corner that cannot be rounded to its radius (legs too short for its
    // setback, legs folding back or without direction, no fillet centre, a missing or invalid
    // radius, an unknown mode) keeps its sharp corner and the rest of its curve. The number of
    // such corners: 0 when every corner reached its radius. This set's curves are not changed
    // (each keeps an empty cut state).
    int RoundCorn(Curs& out, DynamicArray<int>* replaced, Container<DynamicArray<double>>& radii,
                  class ec_RoundMode const& mode, double tol);
    // The fillet arc (mode 0) or chamfer line (any other mode) of the given radius between the
    // ends of the two picked curves (a pick of control point 0 of segment 0 names the start,
    // any other the end), in the corner where their outward end tangents meet, plus a bridging
    // line from each curve end that falls short of its tangent point. corner receives that
    // meeting point; distA / distB the signed distance from each curve end to its tangent point
    // along the outward tangent (negative: the curve must be cut back by that much). False,
    // nothing added or written, for picks that name no segment, tangents that are parallel or
    // meet behind either end, and when the rounding piece cannot be made (radius not positive).
    bool Fillet(Curs& out, Vec3<double>& corner, double& distA, double& distB,
                CurPick<double>& pickA, CurPick<double>& pickB, double radius,
                class ec_RoundMode const& mode);
    // One new curve in out: a cubic segment from the picked end of A through inner1 and inner2
    // to the picked end of B. False, nothing added, only for picks that name no segment.
    bool Blend(Curs& out, CurPick<double>& pickA, CurPick<double>& pickB,
               Vec3<double> const& inner1, Vec3<double> const& inner2);
    // ---- end [fillet] ----
};
