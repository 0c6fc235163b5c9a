#pragma once

// Polys: the polygon set. One shared point store with the plain polygons, the surface polygons
// (NURBS grids and flat trimmed faces), the shape instances and the named UV maps that use it,
// plus the two topology caches over them. It is read from and written back through its mesh
// exchange interface (Elements).
//
// Invariants:
// - every polygon and surface polygon refers to pnts of its own set;
// - UV polygon i of every map belongs to pols[i]; the operations whose names end in UV keep
//   the maps in step when they add, remove, reorder or flip polygons;
// - the topology caches are not kept current unless an operation says so: whoever needs them
//   rebuilds them (ResetTopo, then their allocation operations);
// - deleting a polygon or surface polygon leaves a null slot until ShrinkNull; the operations
//   that walk pols without testing for null need a set without null polygons.
//
// Double only.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "geom/elem/Points.h"
#include "mesh/polys/PolTopo.h"
#include "mesh/polys/SurfTopo.h"
#include "mesh/polys/UVMap.h"

#include <vector>

class Elements;
class Pol;
class Surf;
class ShpInst;
template <class T>
class CSys;
template <class T>
class BaseSegment;
template <class T>
class GeomPick; // pick records (tool framework); used by the picks block
class BEvent;   // the scene event and the snap handle (snapping block)
class Hnd;
class Wrap;
template <class T>
class SSlave;
enum f_SnapMask : unsigned int;
template <class T>
class BaseViewport; // drawing target (tool framework); used by the transforms block
template <class T>
class NurbsCurve; // hole curves of flat faces; used by the triangulation block
enum e_Col : int;
class CMaterial;

class Polys {
public:
    using Maps = UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;

    Elements* m_elems = nullptr;    // element source and sink; not owned
    Container<Pol> m_pols;          // plain polygons; owned; null between a deletion and ShrinkNull
    Container<Surf> m_surfs;        // surface polygons (NSurf, FSurf); owned; nulls as for pols
    Container<ShpInst> m_shpInsts;  // shape instances; owned
    Maps m_maps;                    // named UV maps, one UV polygon per entry of pols
    Points<double> m_pnts;          // the point store shared by everything above
    PolTopo<double, Pol> m_polTopo; // topology of pols
    SurfTopo<double, Surf, BaseSegment<double>> m_surfTopo; // topology of surfs

    // ---- Construction --------------------------------------------------------------------------

    // An empty set over e.
    explicit Polys(Elements& e);
    // An empty set over e; when any flag is set, AddFromElem(false, faces, surfaces, instances,
    // false).
    Polys(Elements& e, bool faces, bool surfaces, bool instances);
    // A set over src's element source holding Copy(src, asNew), then taken from cs to world when
    // cs is given.
    Polys(Polys const& src, bool asNew, CSys<double> const* cs);
    Polys(Polys const&) = delete;
    Polys& operator=(Polys const&) = delete;
    // Reset, then the members are released.
    virtual ~Polys();

    // ---- Reading and copying -------------------------------------------------------------------

    // Appends geometry read from elems with one remap array for the whole read, so that
    // elements sharing input points share model points: faces as polygons, NURBS surfaces as
    // surface polygons, shape instances, each kind only when asked; with selectedOnly only
    // selected elements. With readUv the UV maps are then replaced by the source's (ReadUv).
    void AddFromElem(bool readUv, bool faces, bool surfaces, bool instances, bool selectedOnly);
    // The same for faces only, and of those only the elements whose entry in take is true.
    void AddFromElem(bool readUv, bool selectedOnly, DynamicArray<bool> const& take);
    // Replaces the points, the polygons and the UV maps by copies of src's (null polygons are
    // dropped together with their UV polygons). With asNew every point becomes new (status 2,
    // tag -1) and every polygon's elemI -1. Surface polygons and instances are not touched.
    void Copy(Polys const& src, bool asNew);

    // ---- Adding (reserve: growth step of the polygon container) --------------------------------

    // A polygon over existing point indexes; false and nothing added when n < 2.
    bool AddPol(int const* idx, int n, int reserve);
    bool AddPol(DynamicArray<int> const& idx, int reserve);
    // A copy of src over this set's points (same indexes, attributes, projection, box and
    // bubble); false when src has fewer than 2 points.
    bool AddPol(Pol const& src, int reserve);
    // New points (status 2) copied from the listed points of from, in list order, and a
    // polygon over them; false when the list has fewer than 2 entries.
    bool AddPol(Points<double> const& from, DynamicArray<int> const& idx, int reserve);
    // Appends src's points, and, as asked, its polygons (indexes shifted, UV maps unified and
    // extended), copies of its surface polygons (shifted) and copies of its instances.
    void AddPolysNurbsUV(Polys const& src, bool withPols, bool withSurfs, bool withInsts);
    // Copies of all / the listed polygons of src with unchanged point indexes (both sets
    // number their points alike) and their UV polygons (maps matched by position).
    void AddPolysEqualPntsUV(Polys const& src);
    void AddPolysEqualPntsUV(Polys const& src, DynamicArray<int> const& list);

    // ---- Conversions ---------------------------------------------------------------------------

    // Adds a flat trimmed face for every polygon of more than 2 points (its index appended to
    // out when given, its box set), sharing the edges the surface topology knows (rebuilt
    // first); the polygons stay.
    void PolysToFSurf(DynamicArray<int>* out);
    // Replaces every flat NURBS grid closed neither in U nor in V by a flat trimmed face over
    // its outer edges; the faces move to the end of the surface list. The surface topology is
    // rebuilt when anything was replaced.
    void NSurfToFSurf(double tol);
    // Replaces every flat trimmed face made of straight segments by a plain polygon (holes
    // bridged) with the face's attributes; the new polygons carry empty UV polygons. Returns
    // the surface count before compaction.
    int FSurfToPolys();
    // Freezes every surface polygon into plain polygons; surfaces sharing a topology edge share
    // the points frozen along it. The surface polygons stay. False, nothing frozen, when the
    // freeze would make more than the build budget (FrozenCount, base/BuildBudget.h): a
    // resolution times the surfaces' spans has no ceiling of its own.
    bool SurfToPolys(int resolution);
    // What SurfToPolys adds at the resolution, the larger of its new points and of its new
    // polygons, counted before anything is allocated from the divisions Freeze samples with: a
    // grid's iso points (spans x divisions in each direction, as many quadrangles at most), a
    // flat face's inner divisions of its curved edges (its straight edges keep their stored
    // ends) and one polygon. At least what a freeze adds, at most about twice it (an edge two
    // faces share is counted with each).
    long double FreezeCount(int resolution) const;
    // What the set holds once SurfToPolys froze it, counted the same way: its points and
    // polygons (the larger) and FreezeCount; SurfToPolys refuses past the budget by it.
    long double FrozenCount(int resolution) const;
    // The points one surface's frozen polygons hold at the resolution (a face's whole loops),
    // an upper bound of its frozen points and of half its triangles when cut up.
    static long double SurfFreezeCount(Surf const& surf, int resolution);
    // Builds the cached projection of every polygon that lacks one.
    void AllocMissing2D();
    // Removes the null polygons with their UV polygons, then the null surface polygons, keeping
    // the order; returns the surface count before.
    int ShrinkNull();

    // ---- Resets and attributes -----------------------------------------------------------------

    // Empties the point store, deletes every polygon, surface polygon and instance, empties both
    // topologies and the UV maps; elems stays.
    void Reset();
    void ResetTopo();
    // Deletes every surface polygon and empties the surface topology.
    void ResetNurbs();
    // Drops every polygon's cached projection; returns the polygon count.
    int Reset2D();
    // Every polygon's box from its points and its bubble from the box.
    void RefreshBB();
    // elemI -1 on every polygon and surface polygon.
    void ClearElemPol();
    // Every point becomes new (status 2, tag -1), then ClearElemPol.
    void ClearElem();
    void SetMaterial(int m);
    void SetSketchColor(int c);

    // ---- [transforms and picks] ----
    // Whole-set moves between a frame and world. Every point that moves gets status 1 (moved)
    // unless it is new (status 2), so that the write back knows to move the host vertex.
    // Cached projections are dropped; polygon boxes and bubbles and the surface polygons are
    // refreshed. The polygon list must hold no null polygons.
    void TransfCStoWORLD(CSys<double> const& cs);
    void TransfWORLDtoCS(CSys<double> const& cs);
    void TransfPolysXY(CSys<double> const& cs) { TransfWORLDtoCS(cs); }
    // As TransfCStoWORLD, and every instance's frame goes from cs to world too.
    void TransfAuto(CSys<double> const& cs);
    // Points and instances from cs to world; every plain polygon is reversed (with its UV
    // polygons) when cs is right-handed.
    void TransfRightCStoPlatfCS(CSys<double> const& cs);
    // Projects onto cs's xy plane every point nearer to it than tol.
    void FreezeToCS(CSys<double>& cs, double tol);
    // Moves every point by v (status as above) and every non-null polygon's box and bubble.
    void MoveC4d(Vec3<double> const& v);
    // The last nPnts points (status unchanged) and the boxes of the last nPols polygons.
    void MoveLast(Vec3<double> const& v, int nPols, int nPnts);
    // Rotates the last nPnts points anticlockwise about cs's z axis; refreshes the last nPols.
    void RotateAcwLast(CSys<double> const& cs, double angle, int nPols, int nPnts);
    // Scales the last nPnts points in cs (type 0: along cs's x axis line; 1: x and y; 2: x and
    // y by f, z by |f|); refreshes the last nPols. Other types change nothing.
    void ScaleLast(CSys<double> const& cs, double f, int type, int nPols, int nPnts);
    // Mirrors the points (MirrorPnts over the store), reverses everything (Flip), refreshes the
    // boxes.
    void MirrorMove(CSys<double> const& cs, Vec3<double> const& a, Vec3<double> const& b);
    // Reverses every plain polygon with its UV polygons, then every surface polygon.
    void Flip();
    // Reverses every surface polygon, as a mirror image needs to stay outward.
    void FlipSurfs();
    // Orients every plain polygon (AlignPolygonUV) and then every surface polygon (AlignSurf)
    // so that its normal lies within a right angle of dir.
    void Align(Vec3<double> const& dir);

    // Boxes. CalcBox: polygon boxes, surface boxes, instance boxes. CalcBoxPrecise: all stored
    // points plus instance boxes. CalcBoxCS: in cs, the polygons' points and the corners of
    // the instance boxes (the empty box when there is nothing).
    void CalcBox(BBox<double>& box) const;
    void CalcBoxPrecise(BBox<double>& box) const;
    void CalcBoxCS(BBox<double>& box, CSys<double> const& cs) const;
    void Log(char const* prefix) const;
    // Writes every stored point's index at the point in colour col, then draws every polygon;
    // positions go from cs to world when cs is given.
    void Draw(BaseViewport<double>& vp, e_Col col, CSys<double> const* cs) const;

    // Picks on polygons (PolPick) and surface edges (ESurPick and its kinds); other kinds
    // answer null, false or -1.
    BaseSegment<double>* ClonePickEdgSeg(GeomPick<double> const& pick) const;
    bool CalculatePickPos(Vec3<double>& pos, GeomPick<double> const& pick) const;
    void FlipEndSegPntI(GeomPick<double>& pick) const;
    void AlignToEndSegPntI(GeomPick<double>& pick) const;
    int PickPnt(GeomPick<double> const& pick) const;
    // The surface polygons of two surface picks share a point on the outer, non-singular edges
    // of the first one (per the point incidences of the surface topology, which must be
    // built). False for other picks or bad indexes.
    bool IsSurfPicksConnected(GeomPick<double> const& a, GeomPick<double> const& b) const;
    // Appends (unsorted, possibly repeated) the index of every surface b for which
    // IsSurfPicksConnected(a, a surface pick of b) holds, walking a's edges once: a zone tests
    // a pick against all its picks through this instead of one walk per pair.
    void ExportSurfPickNeighbours(GeomPick<double> const& a, std::vector<int>& out) const;

    // Exports. Both set exports first append copies of all point records to target, which is
    // meant to hold no points (its numbering then equals this set's).
    void ExportSelSurfI(DynamicArray<int>& out) const;
    void ExportElemPolys(DynamicArray<int>& out, DynamicArray<int> const& pols) const;
    void ExportPolysUVslow(Polys& target, DynamicArray<int>& pols) const;
    void ExportSurfOnCS(Polys& target, CSys<double> const& cs, double tol) const;

    // Renumbering. RemapPnt: the polygons and surface polygons refer to points of from; each
    // point of from that is referred to is copied into this set's store on its first use and
    // every reference is re-pointed to its copy (from is not changed; indexes outside from
    // become -1). RemapMat: mats are registered with the element source (AddMatRGB, by name)
    // and the matI of the polygons of range (clipped to the polygon list) is renumbered; a
    // matI outside mats is left as it is. Nothing without mats or an element source.
    void RemapPnt(Points<double> const& from);
    void RemapMat(Interval range, Container<CMaterial> const& mats);
    // ---- end [transforms and picks] ----

    // ---- [measures] ----
    // Offset normals (moving a point by d along one moves every adjacent face plane by d),
    // angles, areas and connectivity. The walks need the point incidence of the topology
    // caches built (polygons: m_polTopo.AllocPntPolI; surfaces: AllocPntSurfI) and, where they
    // index polygons, a polygon list without null slots.

    // Offset normal at a polygon pick (face, edge or vertex). False when the pick is not a
    // polygon pick or when nothing was written (non-manifold edge, no usable vertex).
    // Instanced for PolPick<double> and GeomPick<double>.
    template <class Pick>
    bool objectNormal(Vec3<double>& n, Pick const& pick) const;
    // Offset normal between two face normals, perpendicular to *limit when given.
    static void EdgeNormal(Vec3<double>& n, Vec3<double> const& a, Vec3<double> const& b,
                           Vec3<double> const* limit);
    // normals = the normal of every listed polygon; returns the count.
    int CalculatePolysNormals(VectorArray<Vec3<double>, double>& normals,
                              DynamicArray<int>& pols) const;
    // Appends one vertex offset normal per stored point ((0, 0, 0) for unused points).
    void CalculatePointsNormals(VectorArray<Vec3<double>, double>& normals);
    void pointNormal(Vec3<double>& n, int pnt);
    // Offset direction at edge edge of polygon pol (see PolysMeasure.cpp); always true.
    bool CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int excluded) const;
    // Angle in [0, 2 pi) between two polygons over their shared edge (builds projections).
    double CalculateTwoPolygonsAngle(int polA, int polB, int edgeA, int edgeB);
    // Area of polygon pol (holes excluded), by triangulating a copy; the set is not changed.
    double CalculatePolygonArea(int pol);
    // The polygons sharing a point with pol, one record each, pol itself removed.
    int CalculateConnectedPol(DynamicArray<PPI>& out, int pol) const;
    // The surface polygons sharing an outer edge's first point with surf, surf removed.
    void CalculateConnectedSurf(DynamicArray<SIEP>& out, int surf) const;
    // Breadth-first over shared points from start; rest receives the unreached ascending.
    void CalculateConnected_slow(DynamicArray<int>& out, DynamicArray<int>* rest, int start) const;
    // Splits the listed polygons into groups connected through shared points.
    void CalculateConnectedGroups(Container<DynamicArray<int>>& groups,
                                  DynamicArray<int> const& pols) const;
    // Per group: it shares no edge with a polygon outside it.
    void CalculateGroupsOpenLoops(DynamicArray<bool>& isolated,
                                  Container<DynamicArray<int>> const& groups) const;
    // Appends the polygons whose box overlaps box widened by tol.
    void CalculateOverlapPolI(DynamicArray<int>& out, BBox<double> const& box, double tol) const;
    // No polygon edge is open.
    bool IsPolVolumeObj() const;
    // The chord between two cut records runs inside polygon pol.
    bool IsCutEdgInsidePolygon(int pol, struct PNTEDGPARAMPARAM const& a,
                               struct PNTEDGPARAMPARAM const& b, double tol);
    // Appends polygons (more than 2 points) whose normal makes an angle strictly between lower
    // and upper with dir; returns the polygon count.
    int ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double upper, double lower);
    // Start and end positions of every open polygon edge; returns the polygon count.
    int ExportOpenEdges(VectorArray<Vec3<double>, double>& starts,
                        VectorArray<Vec3<double>, double>& ends);
    // ---- end [measures] ----

    // ---- [snapping] ----
    // Offers the points (0x800), edges (0x400) and faces (0x100) of the plain polygons under
    // the cursor as snap candidates of the event; frame takes the set's coordinates to world.
    // Handle and wrap are handed on unchanged. Surface polygons and instances are not snapped.
    void CalcNearSnap(BEvent& ev, SSlave<Hnd> const& hnd, SSlave<Wrap>& wrap,
                      CSys<double> const& frame, f_SnapMask mask) const;
    // ---- end [snapping] ----

    // ---- [quad grids] ----
    // Cells and grids of four-sided polygons. The cell type is QuadPolygon<double>
    // (mesh/polys/QuadPolygon.h), the grid type DynamicGrid<int> (base/DynamicGrid.h), the
    // table of cells Container2D<QuadPolygon<double>>; the members are templates over them
    // only so that this header need not include those, and exist for those types only.

    // quads = the polygons of exactly 4 points (replaced); the edge-connected, consistently
    // oriented ones are gathered into grids: per grid a polygon grid (rows by columns of
    // polygon indexes) is appended to polGrids and a point grid one larger each way to
    // pntGrids. The polygon topology is rebuilt first.
    template <class Grid>
    void CalculateQuadGrids(DynamicArray<int>& quads, Container<Grid>& polGrids,
                            Container<Grid>& pntGrids);
    // Makes polygon i a cell: its outline (first loop, anticlockwise in its own projection),
    // four corners chosen by mode (1: the sharpest inner angles; else the outline points
    // nearest to the corners of the 2-D box in frame) or taken from the point pair, rotated so
    // that the pair starts at corner (side + 2) mod 4 (without pair: the corner nearest the
    // box minimum first). frame's k axis goes in; the cell frame (origin corner 0, i towards
    // corner 1) comes out. False for an outline of fewer than 3 points or a pair point that is
    // not on it. Builds the polygon's projection when missing.
    // Instanced for Cell = QuadPolygon<double>.
    template <class Cell>
    bool CalcQPol(Cell& cell, CSys<double>& frame, int i, int mode, Vec2<int> const* pair,
                  int const* side);
    // The cell of the one polygon across side s of cell that no cell of taken holds (null
    // slots allowed); false when there is none or more than one. Needs the polygon topology.
    // Instanced for Cell = QuadPolygon<double>, Table = Container2D<QuadPolygon<double>>.
    template <class Cell, class Table>
    bool CalculateAdjacentQPol(Cell& out, Cell const& cell, Table const& taken, int s, int mode);
    // ---- end [quad grids] ----

    // ---- [topology] ----
    // ---- end [topology] ----

    // ---- [triangulation] ----
    // Per-polygon reshaping that keeps the UV maps in step. The first three leave the source
    // polygon's slot empty (its UV polygons null) and append the pieces after every existing
    // polygon; the caller compacts with ShrinkNull. The double arguments are not read.

    // Replaces a polygon of more than 3 points by triangles carrying its attributes and the UVs
    // of the corners they came from, each aligned to the source's first-corner normal.
    void TriplePolygonUV(int pol, double unused);
    // The triangles TriplePolygonUV would leave of a polygon, appended to out as point indexes
    // in the corner order its pieces would take, the set left as it is. False, with nothing
    // appended, where it would leave the polygon whole (a triangle, or one it cannot cut).
    bool TriplePolygonPieces(int pol, DynamicArray<Vec3<int>>& out) const;
    // Whether TriplePolygonPieces cuts a quad over points c[0..3] at p0 to p3 that has no
    // cached projection straight from its corners (four points, flat, convex with a margin),
    // into the pieces ClearQuadCut gives; any other quad it cuts the long way.
    static bool IsClearQuad(int const* c, Vec3<double> const& p0, Vec3<double> const& p1,
                            Vec3<double> const& p2, Vec3<double> const& p3);
    static void ClearQuadCut(int const* c, Vec3<int>& t0, Vec3<int>& t1) {
        t0 = Vec3<int>(c[3], c[0], c[1]);
        t1 = Vec3<int>(c[2], c[3], c[1]);
    }
    // The same with pieces of at most maxCorners corners (convex: INT_MAX, quads: 4); appends
    // the new indexes to newPols.
    void _ConvertPolygonUV(DynamicArray<int>& newPols, int pol, int maxCorners, double unused,
                           int ratioMode);
    // Rotates (past degenerate first corners) and flips one polygon so that its first-corner
    // normal lies within a right angle of dir; UVs, topology entry and projection follow.
    // Nothing changes when no corner gives a normal.
    void AlignPolygonUV(int pol, Vec3<double> const& dir);
    // Breadth-first over shared edges from the seeds: flips neighbours to run against the
    // polygon they were reached from. The topology must be built; it is not refreshed for the
    // neighbours flipped.
    void AlignPolysUV(DynamicArray<int>& seeds);
    // Flips every polygon and UV polygon; the polygon topology is invalidated.
    void FlipPolysUV();
    // Flips the listed polygons / one polygon with their UV polygons and topology entries.
    void FlipPolysUV(DynamicArray<int> const& pols);
    void FlipPolygonUV(int pol);
    // Bridges the hole loops (point-index loops, projected in cs) into the listed polygons,
    // outer holes only; with removeFilled, listed polygons lying inside a hole are deleted
    // (empty slots; the caller compacts).
    void AddPolysHoles(DynamicArray<int>& pols, Container<DynamicArray<int>>& holeLoops,
                       bool removeFilled, CSys<double> const& cs, double tol);
    // The same for flat trimmed faces (surface polygons that are FSurf) and closed hole curves
    // over this set's store, containment seen along axis: the curves are ordered outer first;
    // with removeFilled, listed faces whose outline lies inside an odd number of hole curves
    // are deleted; every other listed face takes over (the slot in holeCurves becomes null)
    // the free hole curves inside its outline and inside none it took before, as holes. With
    // removeFilled the null slots of the surface list are then removed, which renumbers the
    // surface polygons after them. The caller refreshes the faces afterwards.
    void AddFSurfsHoles(DynamicArray<int>& surfs, Container<NurbsCurve<double>>& holeCurves,
                        bool removeFilled, e_PAxis axis, double tol);
    // Edge edge of polygon pol is used by no other polygon (and, withSurfaces, by no surface
    // edge). Needs the topology caches; false for a bad index.
    bool IsPolEdgOpen(int pol, int edge, bool withSurfaces) const;
    // Edge (ih, edge) of surface polygon surf is an outer, non-singular, uncollapsed edge that
    // no other surface edge uses (and, withPolygons, for a straight two-point edge, no
    // polygon edge). Needs the topology caches; false for a bad index.
    bool IsSurfEdgOpen(int surf, int ih, int edge, bool withPolygons) const;
    // Index of the shortest edge of the point-index polygon list (open: no closing edge);
    // -1 when the store holds fewer than 2 points, 0 below 2 edges; the first on ties.
    template <class P, class L, class V, class T>
    static int FindShortestEdgFnc(P& points, L const& list, bool closed);
    // Index of the point nearest to p, the first on ties; -1 for an empty array.
    template <class T>
    static int CalculateNearestPnt2D(VectorArray<Vec2<T>, T> const& pts, Vec2<T> const& p);
    // ---- end [triangulation] ----

    // ---- [repair] ----
    // Repair of the plain polygons; the operations ending in UV keep the UV maps in step. Each
    // edit of a point list drops the polygon's projection and leaves the polygon topology
    // stale (its incidence emptied); callers rebuild it before the next topology query.

    // Counters filled by FixPolysUV, each counting polygons.
    struct st_FIXPOLYS {
        int nPnt0 = 0;              // left with no point
        int nPnt1 = 0;              // left with one point
        int nPnt2 = 0;              // left with two points
        int nRedundantPnt = 0;      // had coincident points welded
        int nScratch = 0;           // had cracks removed
        int nDegenerateFixed = 0;   // had their start corner moved to obtain a normal
        int nDegenerateDeleted = 0; // have no corner at which a normal can be computed
    };

    // The polygon topology counts as built when it holds one incidence list per stored point.
    bool IsPolTopoBuilt() const;
    // Empties the polygon topology's incidence lists when it is built (it becomes stale).
    void InvalidatePolTopo();
    // Welds coincident points (box test, strictly below tol) inside polygon pol: adjacent
    // coincident entries are removed, others re-pointed; a closing entry equal to the first
    // is removed. Returns the number of entries removed; 0 for an empty slot.
    int MergePolyPointsUV(int pol, double tol);
    // FixPolygonCrack on polygon pol with its UV entries; 0 for an empty slot.
    int FixPolygonCracksUV(int pol);
    // Removes geometric spikes (FixPolygonCrack_angle) from polygon pol with its UV entries;
    // returns the number of entries removed; 0 for an empty slot.
    int FixPolygonCracksUV_angle(int pol, double tol);
    // Removes geometric spike tips from polPnt: a corner whose previous point lies within tol
    // of the line through it and its next point, on the same side (angle below a right
    // angle), goes together with the entry before it. Positions recorded in removed.
    static void FixPolygonCrack_angle(DynamicArray<int>& removed, Points<double> const& pts,
                                      DynamicArray<int>& polPnt, double tol);
    // When no normal can be computed at the first corner, rotates the chain (and the UV
    // entries) until one can: true when it was rotated. unfixable: no corner gives a normal
    // (the chain is left as it was). False for an empty slot or 2 points or fewer.
    bool FixDegeneratePolyUV(int pol, bool& unfixable);
    // Appends the polygons connected to pol that run over the same points as pol (either
    // direction, normals within pi/4); needs the polygon topology built.
    void CalculateRedundantPol(DynamicArray<int>& out, int pol) const;
    // Appends the surface polygons connected to surf that equal it; needs the surface
    // topology built.
    void CalculateRedundantSurf(DynamicArray<int>& out, int surf) const;
    // Welds, removes cracks and moves the start corner of every polygon; lists the polygons
    // that stay unusable in bad and the changed ones in fixed. Returns 0.
    int FixPolysUV(DynamicArray<int>& bad, DynamicArray<int>& fixed, st_FIXPOLYS& counts,
                   double tol);
    // Merges adjacent coplanar polygons (normals closer than angle, radians) into one and
    // drops straight-on points; the replacements go to out, the replaced polygons to consumed.
    void ReducePolysUV(Polys& out, DynamicArray<int>& consumed, bool reducePnt, bool unifyPols,
                       double angle);
    // The same applied to this set in place (the replacements come after the others).
    void ReducePolysUV(bool reducePnt, bool unifyPols, double angle);
    // Deletes the listed polygons and their UV entries, leaving empty slots.
    void SetPolNull(DynamicArray<int> const& pols);
    // Removes the empty polygon slots and the UV entries for them; true when any was removed.
    bool ShrinkPolNull();
    // Deletes every polygon of 2 points or fewer with its UV entries and compacts the set;
    // returns the number deleted.
    int FixPOlygons();
    // ---- end [repair] ----

    // ---- [join] ----
    // Welds coincident points (box test, strictly below tol) of polygons and surface
    // polygons, repairs what the welding broke and deletes degenerate and duplicate elements;
    // the containers and UV maps end compact and the topology rebuilt when anything changed.
    // Returns the number of polygons plus surface polygons changed or deleted. Expects no
    // empty polygon slots on entry.
    int Join(double tol);
    // Copies every polygon and surface polygon that shares a point with another into out with
    // points of its own (UV entries carried); the indexes of the copied ones are appended to
    // polIdx and surfIdx. Needs both topologies built; this set is not changed. Returns the
    // two list lengths added together.
    int Explode(Polys& out, DynamicArray<int>& polIdx, DynamicArray<int>& surfIdx);
    // Appends to out one polygon along the outline of the polygons of group, with the UV
    // values and attributes of the group's first polygon; false when the outline is too short.
    bool UnifyPolys(Polys& out, DynamicArray<int>& group, DynamicArray<int>* groupOf,
                    Container<VectorArray<Vec2<double>, double>>* uvScratch,
                    VectorArray<Vec3<double>, double>& normals);
    // Does nothing.
    bool Blend(Polys&, GeomPick<double>&, GeomPick<double>&, Vec3<double>&, Vec3<double>&) {
        return false;
    }
    // ---- end [join] ----

    // ---- [extrude] ----
    // Thickening. Per-point directions hold one vector per stored point, indexed by point and
    // used as they are (not normalised): the distance multiplies each vector.

    // Whether ExtrudeNurbs adds the source surfaces as the opposite face: only when every
    // surface extruded, always, or never.
    enum e_ThicknessMode : int {
        e_ThickOppositeIfAll = 0,
        e_ThickOppositeAlways = 1,
        e_ThickOppositeNever = 2,
    };

    // Copies every stored point once (point j's copy is n + j, n the old count), moved by
    // dirs[j] * dist (new points), and appends a copy of each listed polygon (all when srcPols
    // is null) over the copies with its attributes and UV polygons; the new indexes go to
    // newPols. A built polygon topology is kept built. Nothing happens when dirs holds fewer
    // vectors than there are stored points.
    void OffsetPolysUV(DynamicArray<int>& newPols, DynamicArray<int> const* srcPols, double dist,
                       VectorArray<Vec3<double>, double> const& dirs);
    // Turns the listed polygons (all when srcPols is null) into a shell: the offset copies
    // (OffsetPolysUV along dirs, or along the vertex offset normals when dirs is null), a side
    // quad on every open edge that is not a hole bridge (the polygon topology is built first
    // when it is not), UVs on the sides when uv is given and active, and the flips that orient
    // the shell consistently (each edge run once each way). With removeSrc the source polygons
    // become empty slots (the caller compacts). The offset polygons are appended to
    // caps and the side quads to sides when given. gridRows chooses the shape of the side grid
    // given to the UV mapping (non-zero: 2 rows by n + 1 columns).
    void ExtrudePolysUV(DynamicArray<int>* caps, DynamicArray<int>* sides, double dist,
                        DynamicArray<int> const* srcPols,
                        VectorArray<Vec3<double>, double> const* dirs, bool removeSrc,
                        st_UV_OPTIONS* uv, int gridRows);
    // Appends to out the extrusion of the listed surface polygons (all when surfIdx is empty;
    // the list is then filled) by thickness along the object normals at their control points:
    // the moved surfaces with their side walls, and by mode the sources as the opposite face.
    // remap maps this set's points into out's store. Needs the surface topology built (point
    // incidence and edges): without its point incidence nothing is done. This set is not
    // changed. |thickness| below 1e-10 does nothing. Listed indexes naming no surface are
    // skipped. True when the sources were added as the opposite face: the result is then a
    // slab of its own; otherwise the moved surfaces and walls take the sources' place in
    // whatever the sources bounded.
    // A template only so that this header need not declare the map: it exists for
    // Remap<double> (geom/elem/Remap.h) alone.
    template <class Map>
    bool ExtrudeNurbs(Polys& out, Map& remap, DynamicArray<int>& surfIdx, e_ThicknessMode mode,
                      double thickness) const;
    // ---- end [extrude] ----

    // ---- [pick inclusion] ----
    // Inserts the picked edge points into every polygon and surface polygon whose edge they
    // lie on. Appends to out (meant to be empty) a rebuilt copy of each touched polygon (with
    // its UV polygons, the picked points interpolated) and of each touched surface polygon
    // (grid surfaces split into pieces at the picks), and appends the indexes of the touched
    // source elements to polIdx and surfIdx. Picks within tol of one another become one point.
    // Picks without an edge parameter or naming no existing edge are ignored. Needs both
    // topologies of this set built; this set is not changed.
    void IncludePicks(Polys& out, DynamicArray<int>& polIdx, DynamicArray<int>& surfIdx,
                      Container<GeomPick<double>> const& picks, double tol) const;
    // Appends one pick per element edge sharing the picked edge (the picked one included), at
    // the same position: polygon edges (not when surfOnly) or surface edges. Other picks, and
    // picks naming no existing edge, append nothing.
    void CalculateEdgIncidPicks(Container<GeomPick<double>>& out, GeomPick<double> const& pick,
                                bool surfOnly) const;
    // ---- end [pick inclusion] ----

    // ---- [surface reduction] ----
    // Merges regions of the selected surface polygons that lie side by side and face the same
    // way (normals within angle, radians; grid surfaces only when flat within tol) into one
    // flat trimmed surface each, bounded by the region's outline loops; with straightenLoops
    // the loops drop straight-on points that are not corners of the model. Flat trimmed
    // surfaces in no region whose loops can be straightened are copied straightened. out gets
    // a copy of this set's point store first (same numbering); every replaced source surface
    // is appended to replaced. edgeSel is not used. Needs both topology caches of the surfaces
    // built (AllocPntSurfI, AllocEdges) and m_elems set. This set is not changed.
    void ReduceNurbs(Polys& out, DynamicArray<int>& replaced, DynamicArray<int> const& selected,
                     DynamicArray<bool> edgeSel, bool joinAdjacent, bool straightenLoops,
                     double angle, double tol);
    // Subdivides every surface polygon into out: the host-selected ones into divisions, the
    // others only as far as their shared edges follow their neighbours; the indexes of the
    // surfaces that produced pieces are appended to divided. out gets a copy of this set's point
    // store first (same numbering). Needs the surface topology built and m_elems set. This set
    // is not changed.
    void SubDivideNurbs(Polys& out, DynamicArray<int>& divided, int divisions, double tol);
    // ---- end [surface reduction] ----

    // ---- [drag] ----
    // ---- end [drag] ----
};

// Appends exact copies of src's point records to dst. UV entries travel with their points (the
// ranges are moved onto the copied entries); topology ranges are dropped, since the topology
// list belongs to the other store.
void AppendPointRecords(Points<double>& dst, Points<double> const& src);
