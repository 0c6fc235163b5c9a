#pragma once

// Pol: one plain polygon of a polygon set. An ordered list of point indexes into the point
// store that the whole set shares, the host attributes that travel with it, a cached 2-D
// projection for inside and intersection tests, and a box with a pick bubble.
//
// A polygon with holes is one chain in which every hole is entered and left over a bridge:
// the chain runs the outline, at a bridge vertex goes over to a hole vertex, runs the whole
// hole (opposite to the outline) and comes back over the same bridge. Both ends of a bridge
// therefore occur twice in the chain, and the bridge is a pair of edges that join the same
// two points in opposite directions.
//
// The projection is a cache: every operation that changes the chain drops it, and only
// Alloc2d builds it again. The box and the bubble are set when the chain is built
// (AllocPol); whoever moves points afterwards refreshes them through the owning set.
//
// Not re-entrant: SeparateIh (and through it ExportEdges) keeps a function-static scratch
// array, and AddPolHoles goes through the hole bridging, which keeps one as well.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/BlockPool.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "geom/elem/Polygon2D.h"

template <class T>
class Points;
template <class T>
class Container;
template <class T>
class BaseSegment;
template <class T>
class DynamicGrid;
template <class K, class V>
class ItemObj;
template <class T>
class PolPick;
template <class T>
class BaseViewport;
enum e_Col : int;
struct PPI;

class Pol {
public:
    using Pol2D = Polygon2D<Points<double>, double>;
    using PickList = Container<ItemObj<int, ItemObj<int, PolPick<double>>>>;

    Points<double>* m_points = nullptr; // the shared store of the owning set; not owned
    int m_elemI = -1;                   // host element read from / written to; -1 none
    int m_sketchColor = -1;             // sketch colour index of the host polygon; -1 none
    int m_matI = -1;                    // material index; -1 none
    int m_extraI = -1;                  // a fourth attribute, copied and never interpreted
    DynamicArray<int> m_polPnt;         // point indexes in polygon order
    SObject<Pol2D> m_pol2d;             // cached 2-D projection; null when not built
    BBox<double> m_box;                 // box of the polygon's points (valid flag inside)
    BBubble<double> m_bubble;           // pick volume around the box

    // An empty polygon over no store (containers that make slots first, the box tree).
    Pol() = default;
    // Each constructor starts from the defaults and refers to the given store.
    Pol(Points<double>& pts, int const* idx, int n);
    Pol(Points<double>& pts, DynamicArray<int> const& idx);
    // Adds the positions to the store as new points.
    Pol(Points<double>& pts, VectorArray<Vec3<double>, double> const& pos);
    // First loop the outline, the others holes (bridged into the chain).
    Pol(Points<double>& pts, Container<DynamicArray<int>>& loops, double tol);
    // A copy of src onto the given store with the same indexes: attributes, chain, a clone of
    // the projection when src has one, box and bubble.
    Pol(Points<double>& pts, Pol const& src);
    Pol(Pol const&) = delete;
    Pol& operator=(Pol const&) = delete;
    ~Pol() = default;

    // Polygons are made and dropped by the ten thousand (a box stair of 200 steps writes 41 000
    // faces a rebuild): their blocks come from a pool of their size. A derived kind of another
    // size (the drag preview's copies) is allocated as usual.
    static void* operator new(std::size_t size) { return PooledNew<Pol>(size); }
    static void operator delete(void* p, std::size_t size) noexcept { PooledDelete<Pol>(p, size); }

    // ---- Building ---------------------------------------------------------------------------

    // Builds the polygon from n indexes, collapsing consecutive duplicates (a last entry equal
    // to the first stays); box and perspective bubble follow. A polygon that had entries loses
    // its projection and its four attributes (-1). False, polygon unchanged, when n < 2.
    bool AllocPol(int const* idx, int n);
    bool AllocPol(DynamicArray<int> const& idx) { return AllocPol(idx.m_buffer, idx.Length()); }
    // Appends the positions to the store as new points (always), then builds over them.
    bool AllocPol(VectorArray<Vec3<double>, double> const& pos);
    // Outline (loops[0]) plus holes (the other loops), the holes turned to run opposite to the
    // outline and bridged into the chain. The hole loops are reversed in place when needed.
    void AllocPol(Container<DynamicArray<int>>& loops, double tol);

    // Builds the projection in the polygon's own plane (first, second and last points).
    void Alloc2d();
    // Builds it in the given frame, first reversing the chain (keeping its first entry) when
    // the polygon's normal points more than a right angle away from the frame's k axis.
    void Alloc2d(CSys<double> const& frame);

    // Bridges the holes (projected in the outline's frame, each attached to its index list and
    // running opposite to the outline) into the chain with the hole bridging of the element
    // library. Needs the projection; drops it. When the bridging cannot reach every hole the
    // chain is built by AddPolHolesLegacy instead, which leaves out only the unreachable holes.
    void AddPolHoles(Container<Pol2D>& holes, double tol);
    // The same with this polygon's own bridge search (AddPolHolesTemplate).
    void AddPolHolesLegacy(Container<Pol2D>& holes, double tol);

    // The bridged chain of outline and holes (see Pol.cpp). A hole that no bridge reaches is
    // left out of the chain. Returns the number of bridges. outline and holes must be attached
    // to their index lists.
    static int AddPolHolesTemplate(DynamicArray<int>& chain, Pol2D const& outline,
                                   Container<Pol2D> const& holes, double tol);
    // Chooses the bridges: fills the marks (one per outline vertex, one list per hole, -1 for
    // none, else the bridge number) and the records (x: -1 for the outline or the hole that
    // starts the bridge, y: the hole it reaches). Returns the number of bridges.
    static int CreateJumpers(Pol2D const& outline, Container<Pol2D> const& holes,
                             DynamicArray<int>& outMarks,
                             DynamicArray<DynamicArray<int>*>& holeMarks,
                             DynamicArray<Vec2<int>>& records, double tol);
    // Whether segment a-b properly crosses segment c-d (parallel or touching at an end: no).
    static bool IntersectOpenEdges(Vec2<double> const& a, Vec2<double> const& b,
                                   Vec2<double> const& c, Vec2<double> const& d);

    // ---- Attributes -------------------------------------------------------------------------

    void SetElemSketchMat(Pol const& src) {
        SetElemSketchMat(src.m_elemI, src.m_sketchColor, src.m_matI, src.m_extraI);
    }
    void SetElemSketchMat(int elemI, int sketchColor, int matI, int extraI) {
        m_elemI = elemI;
        m_sketchColor = sketchColor;
        m_matI = matI;
        m_extraI = extraI;
    }

    // ---- Islands, holes and edges -------------------------------------------------------------

    // Appends the polygon's first island and then its holes as separate loops; close repeats
    // each loop's first entry at its end; positions writes positions in the chain instead of
    // point indexes. A chain with repeated points needs the projection.
    void SeparateIh(Container<DynamicArray<int>>& out, bool close, bool positions) const;
    // Edges k and m join the same two points (either direction); false when either is -1.
    bool IsJumperEdg(int k, int m) const;
    // Some other edge joins the same two points as edge k.
    bool IsJumperEdg(int k) const;
    // out[k] = IsJumperEdg(k) for every edge of the chain, found by sorting the edges on their
    // two points instead of comparing each with all the others: linear work for a tool that
    // asks it of every edge of a long outline.
    void CalcJumperEdgs(DynamicArray<bool>& out) const;
    // Entry k is point a and entry k+1 (wrapping) is point b.
    bool checkEdgeDirection(int a, int b, int k) const;
    // Entry k+1 (wrapping) equals entry m.
    bool checkEdgeDirection(int k, int m) const;

    // ---- Orientation and small edits ------------------------------------------------------------

    // Rotates the chain to the corner whose normal lies closest to the direction's line, then
    // reverses it (keeping the first entry) when the normal points away. False for fewer than
    // 3 points.
    bool AlignPol(Vec3<double> const& dir);
    // Makes the orientation agree with a neighbour across the shared edge (this k, other m);
    // both need their projections. True when this polygon was reversed.
    bool AlignPolToPol(Pol const& other, int k, int m);
    // Moves the polygon's points onto the plane of its projection; drops the projection.
    void FlattenPolygon();
    // Redirects entries to coincident candidate points when the box meets the region.
    bool MergePolPointsBB(BBox<double> const& region, DynamicArray<int> const& cand, double tol);
    bool MergePolPointsBB(BBox<double> const& region, DynamicGrid<int> const& cand, double tol);
    // Inserts the picked edge points into the chain (picks grouped by edge, ascending).
    void IncludePicks(PickList const& picks);

    // ---- Export -------------------------------------------------------------------------------

    // One line segment per edge of the island and of every hole; copy: the segments hold the
    // positions, else they refer to the stored points.
    void ExportEdges(Container<BaseSegment<double>>& out, bool copy) const;
    // The positions in chain order; false and nothing written for fewer than 3 points.
    bool ExportPolPntChain(VectorArray<Vec3<double>, double>& out) const;
    // Same points as the same cycle (from the shared point a in other, b here), either
    // direction, and normals at most pi/4 apart.
    bool IsEqual(Pol const& other, PPI const& a, PPI const& b) const;
    // Triangulates (builds the projection when missing): triples of point indexes, and of
    // chain positions when pos is given. False when the polygon could not be cut up whole
    // (self-crossing, no area, no usable projection); what was cut is then not the polygon.
    bool CalcTriple(DynamicArray<Vec3<int>>& tri, DynamicArray<Vec3<int>>* pos);
    // The same cut, leaving the polygon as it is: a projection it lacks is built for this call
    // only (a large set read for one cut would otherwise keep one for every polygon).
    bool CalcTripleKept(DynamicArray<Vec3<int>>& tri, DynamicArray<Vec3<int>>* pos) const;

    // Draws nothing; writes nothing.
    void Draw(BaseViewport<double>&, e_Col, CSys<double> const*) const {}
    void Log(char const*, int) const {}

    // For consecutive chain positions (a, b) of pos (wrapping): when p is the second or the
    // last point of the run a .. b-1, next = its second point, prev = its last point, true.
    bool GetEdgPnt0_PolPnt_next_previous(DynamicArray<int>& pos, int, int p, int& next,
                                         int& prev) const;

    // ---- Small reads ------------------------------------------------------------------------

    int Length() const { return m_polPnt.Length(); }
    Vec3<double> const& Pos(int k) const;

    // ---- [queries] ----
    // Read-only geometric questions. Those that name the projection need Alloc2d first; without
    // a matching projection (or with an edge index outside the chain) they answer no (false,
    // 0, -1) and leave their outputs as they were. Edge k runs from entry k to entry k+1
    // (wrapping).

    // Position in the chain of the entry nearest to p; -1 for an empty chain.
    int CalcNearestPntI(Vec3<double>& p) const;
    // Position in idx of the listed point nearest to p (Euclidean, the first of equal
    // distances); -1 for an empty list or one naming no stored point.
    static int CalculateNearestPnt3D(Points<double> const& pts, DynamicArray<int> const& idx,
                                     Vec3<double> const& p);
    // The edge nearest to p (the lowest edge of equal distances); -1 for an empty chain.
    int calculateNearestEdgIndex(Vec3<double>& p) const;
    // The mean of the chain's positions (bridge points count twice); out unchanged when empty.
    // Not re-entrant (function-static scratch array).
    void CalculatePolCenter(Vec3<double>& out) const;
    // The entry with the smallest parameter along frame.i + frame.j; false when empty.
    bool CalculatePolCorner(Vec3<double>& out, CSys<double> const& frame) const;
    // Largest distance of entries 2 .. n-2 from the plane of the first corner; 0 for <= 3.
    double CalcPlanarDist() const;
    // Snaps p to an end of edge k (start first) when within tol on every axis: pnt the point
    // index, pos its chain position. The third argument is not read.
    bool roundPntToEdgePoints(int& pnt, int& pos, Vec3<double>* unused, Vec3<double>& p, int k,
                              double tol) const;
    // Unit direction of edge k; false and the zero vector for a zero-length edge.
    bool CalcEdgTan(Vec3<double>& out, int k) const;
    // Midpoint of edge k.
    void CalcEdgCent(int k, Vec3<double>& out) const;
    // Ray at parameter t of edge k pointing out of the polygon in its plane (projection).
    void CalcEdgPerpOut(BRay<double>& ray, int k, double t) const;
    // Parameter of p's foot on edge k clamped to [0, 1]; 0 for a zero-length edge.
    double CalculateEdg_t(int k, Vec3<double> const& p) const;
    // Appends every edge (k included) joining the same two points as edge k, either way.
    void GetEdgMultiEdg(DynamicArray<int>& out, int k) const;
    // Unsigned distances of a and b from the plane of the first corner (0 without a normal).
    void CalculatePnt2PolDist(double& da, double& db, Vec3<double> const& a,
                              Vec3<double> const& b) const;
    // Inside test in the projection (even-odd; a vertex itself is outside).
    bool IsPntInsidePolygon(Vec3<double> const& p, double tol) const;
    // p lies within tol of the projection's plane.
    bool IsPntOnPolygonCS(Vec3<double> const& p, double tol) const;
    // No point lies farther than tol from frame's XY plane.
    bool IsPolOnCS(CSys<double> const& frame, double tol) const;
    // Both ends of edge k are closer than tol to the line through a and b.
    bool IsPolEdgOnLine(int k, Vec3<double> const& a, Vec3<double> const& b, double tol) const;
    // Some edge is closer than tol to p.
    bool IsPntOnEdgePolygon(Vec3<double> const& p, double tol) const;
    // The first such edge and p's parameter on it (0 or 1 when p coincides with an end).
    bool IsPntOnEdgePolygon(Vec3<double> const& p, int& edge, double& t, double tol) const;
    // The infinite line p + s·dir meets the polygon (projection); hit is the plane crossing.
    bool IntersectPolygonAxis(Vec3<double>& hit, Vec3<double> const& p, Vec3<double> const& dir,
                              double tol) const;
    // The segment a-b meets the polygon (the start never counts, the end does).
    bool intersectPolygonAbscissa(Vec3<double>& hit, Vec3<double> const& a, Vec3<double> const& b,
                                  double tol) const;
    // Number of edges that the open segment a-b crosses (a vertex crossing counts once).
    int intersectPolygonOpenEdge(Vec3<double> const& a, Vec3<double> const& b, double tol) const;
    // The same in 2-D coordinates; rt is the tolerance relative to the segment's length.
    int intersectPolygonOpenEdge2D(Vec2<double> const& a, Vec2<double> const& b, double rt,
                                   double tol) const;
    // ---- end [queries] ----

    // ---- [cut records] ----
    // The cut records of the legacy cut engine (see PolCut.h). All need the projection; each
    // cut operation empties its list first.

    // Cuts of an in-plane segment a-b with the edges; true when any.
    bool intersectPolygonEdge(DynamicArray<struct PNTEDGPARAMPARAM>& cuts, Vec3<double> const& a,
                              Vec3<double> const& b, double tol) const;
    // Cuts of the plane of frame (origin, normal k) with the edges; true when any.
    bool intersectPolygonPlanePrecise(DynamicArray<struct PNTEDGPARAMPARAM>& cuts,
                                      CSys<double> const& frame, double tol) const;
    // The chord c1-c2 leaves the boundary into the polygon's interior.
    bool IsCutEdgInsidePolygon(struct PNTEDGPARAMPARAM const& c1, struct PNTEDGPARAMPARAM const& c2,
                               double tol) const;
    // The edge that holds both cuts; -1 when none.
    int checkPointsEdge(struct PNTEDGPARAMPARAM& c1, struct PNTEDGPARAMPARAM& c2) const;
    // ---- end [cut records] ----

    // ---- [triangulation] ----
    // ---- end [triangulation] ----
};
