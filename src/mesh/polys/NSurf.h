#pragma once

// NSurf: the surface polygon that carries one NURBS grid surface. It is how a NURBS surface of
// the host mesh lives in a polygon set: read from the host, edited (refine an edge, extrude,
// freeze into polygons, weld coincident control points) and written back.
//
// The surface has one loop of 4 edges, the sides of its control grid in anticlockwise order
// (edge 0: cells [i][0] by increasing i; 1: [U-1][j] by increasing j; 2: [i][V-1] by decreasing
// i; 3: [0][j] by decreasing j), each a NURBS segment over the same stored points. An edge
// across a closed direction (a seam) or collapsed into one point (a pole) is no boundary edge.
//
// Freezing and extruding share what earlier surfaces of the same run stored for a common edge
// of the set's surface topology. They reach the topology through NSurfTopoQuery, so that the
// grid work does not depend on how the topology is held.

#include "base/GridBorder.h"
#include "base/SObject.h"
#include "geom/knot/BKnot.h"
#include "mesh/polys/BTopo.h"
#include "mesh/polys/Surf.h"

template <class K, class V>
class ItemObj;
template <class T>
class ObjectGrid;
class BEdge;

// What freezing and extruding ask of the surface topology of the set.
class NSurfTopoQuery {
public:
    virtual ~NSurfTopoQuery() = default;
    // Number of topology edges.
    virtual int EdgCount() const = 0;
    // The topology edge equal to seg (same stored points, in the same or reversed order) and
    // the direction of seg against it; index -1 when the topology does not hold it.
    virtual IdxItem<e_FwdRev> FindEdg(BaseSegment<double> const& seg) const = 0;
    // Appends the index of every surface that has an edge equal to seg (once per such edge).
    virtual void EdgSurfs(DynamicArray<int>& out, BaseSegment<double> const& seg) const = 0;
    // Fewer than two surface edges of the whole model equal seg.
    virtual bool IsOpenEdg(BaseSegment<double> const& seg) const = 0;
};

class NSurf : public Surf {
public:
    SObject<NurbsSurface<double>> surface; // owned; never empty after construction

    // Attributes -1, a new empty NURBS surface over the store.
    explicit NSurf(::Points<double> const& store);
    // The source's attributes and a clone of its surface over store; with noPnt the clone's
    // control points are detached from stored points.
    NSurf(::Points<double> const& store, NSurf const& src, bool noPnt);
    ~NSurf() override;

    // The carried surface (never null after construction).
    NurbsSurface<double>& Nurbs() { return *surface.m_obj; }
    NurbsSurface<double> const& Nurbs() const { return *surface.m_obj; }

    // ---- Surface polygon operations ----------------------------------------------------------

    void Copy(Surf const& other, bool noPnt) override;
    Surf* Clone(::Points<double> const& store) const override;
    Surf* CloneNoPnt(::Points<double> const& store) const override;
    void ReAllocEdgSeg() override;
    void RefreshNoPnt(::Points<double>& store) override;
    void RefreshP() override;
    void RefreshBoxRecur() override;
    void RemapPntLegacy(Remap<double>& map) override;
    void RemapElmPntToPnt(::Points<double> const& store) override;
    void DirtyPnt() override;
    void ChangeWeight(GeomPick<double> const& pick, double w) override;
    void MergeEdg(BaseSegment<double> const& seg, SIEO const& at) override;
    void PntAddLegacy(int offset) override;
    bool MergeSurfPoints(double tol) override;
    bool MergeSurfPointsBB(Surf const& other, double tol) override;
    bool MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& pnts,
                           double tol) override;
    bool MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) override;
    bool MergeSurfPointsBB(NurbsSurface<double> const& surf, double tol) override;
    void FlipSurf() override;
    void AlignSurf(Vec3<double> const& dir) override;
    int RefineEdge(::Points<double>& store, BaseSegment<double> const& seg,
                   IhPntI const& at) override;
    bool FixSingular(bool& del) override;
    bool FixDegeneratedNorm(bool& del) override;
    bool Extrude(Container<Surf>& out, Remap<double>& map, Container<BaseSegment<double>>& farEdg,
                 SurfTopo<double, Surf, BaseSegment<double>> const& topo,
                 DynamicArray<bool> const& extruded, DynamicArray<BRay<double>> const& rays,
                 double thick, int grow) const override;
    bool SubDivide(Container<Surf>& out, ::Points<double>& store,
                   Container<Container<NurbsSegment<double>>>& edgSegs,
                   SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n, double tol,
                   int grow) override;
    void Freeze(Container<Pol>& out, ::Points<double>& store, Container<DynamicArray<int>>& edgPnts,
                SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n) const override;
    void Move(Vec3<double> const& d) override;
    bool CalcPnt(Vec3<double>& out, GeomPick<double> const& pick) const override;
    bool CalcPntNorm(BRay<double>& out, GeomPick<double> const& pick) const override;
    bool CalcNorm(Vec3<double>& out) const override;
    bool CalcCSys(CSys<double>& out) const override;
    bool CalcEdgPnt(Vec3<double>& out, IhEdgT<double> const& at) const override;
    bool CalcEdgTan(BRay<double>& out, IhEdgT<double> const& at) const override;
    bool CalcEdgNorm(Vec3<double>& out, IhEdgT<double> const& at) const override;
    bool CalcEdgPerpOut(BRay<double>& out, e_CwAcw side, IhEdgT<double> const& at) const override;
    void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out, int s) const override;
    bool CalculateOppositeEdgPick(ESurPick<double>& out, ESurPick<double> const& in) const override;
    e_CwAcw CalcOrient(int ih) const override;
    bool _CalcCenter(Vec3<double>& out) const override;
    void ExportPnt(DynamicArray<int>& out, int ih) const override;
    void ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    bool IsValid() const override;
    bool IsNaN() const override;
    bool IsEdgAlloc(int e) const override;
    bool IsEdgSingular(int ih, int e) const override;
    bool IsEdgOuterNotSing(int ih, int e) const override;
    bool IsFSurf() const override { return false; }
    bool IsNSurf() const override { return true; }
    bool IsLinear() const override;
    bool IsFlat(double tol) const override;
    bool IsEqual(Surf const& other) const override;
    void Log(char const* caption, int n) const override;
    ::Points<double> const& Points() const override;
    int PickPnt(GeomPick<double> const& pick) const override;
    double PickPntWght(GeomPick<double> const& pick) const override;
    int IhCount() const override { return 1; }
    int EdgCount(int ih) const override;
    Container<BaseSegment<double>> const& operator[](int ih) const override;
    Container<BaseSegment<double>>& operator[](int ih) override;
    BBox<double> const& Box() const override;
    BBubble<double> const& Bubble(e_PAxis axis) const override;
    BBubble<double> const& BubbleDEFER(e_PAxis axis) override;
    BBubble<double> const& BubbleDEFER(int ih, int e, e_PAxis axis) override;

    // Splits the surface at picked edge points into a grid of pieces appended to out (row by
    // row, rows along U), each over store: every pick with an edge parameter adds a cut across
    // its edge (unless a cut of the same direction passes within tol of it, or it lies at an
    // end of the edge) and offers its point (the inner key) as the corner where pieces meet on
    // that edge; the picks of one edge are expected in increasing parameter. Neighbouring
    // pieces share the stored points of their common side.
    void IncludePicks(::Points<double>& store, Container<NurbsSurface<double>>& out,
                      Container<ItemObj<int, ItemObj<int, ESurPick<double>>>> const& picks,
                      double tol) const;

    // Builds this surface as a four-sided patch from two, three or four boundary edges that
    // join end to end: each edge's segment either gets new stored points or is mapped through
    // map (BEdge::IsDetach); a two-edge boundary gets one-point sides between them, a
    // three-edge one a one-point fourth side. On success each edge receives the surface edge
    // it became (edges 0 and 2, edges 0 to 2, or 0 to 3). False (the surface in an undefined
    // but valid state) when the edges cannot be joined or their count does not fit.
    bool Patch(Remap<double>& map, Container<BEdge>& edges);

    // Appends a new NSurf (attributes -1) for every cell of grid, row by row, taking over the
    // cell's surface; the cells end empty.
    static void MoveNSurfGrid(Container<Surf>& out,
                              ObjectGrid<SObject<NurbsSurface<double>>>& grid);

    // Grid side e (loop ih must be 0) shares the stored points of seg.
    void MergeEdgI(BaseSegment<double> const& seg, int ih, int e);

    // ---- Grid work behind Freeze and Extrude -----------------------------------------------

    // Freeze against the topology queries (null: the topology holds no edge). edgPnts holds
    // one point list per topology edge, filled by the surfaces frozen earlier in the run.
    void FreezeQ(Container<Pol>& out, ::Points<double>& store,
                 Container<DynamicArray<int>>& edgPnts, NSurfTopoQuery const* topo, int n) const;
    // SubDivide against the topology queries (null: no edge is offered to neighbours): the
    // surface cut into n x n pieces of equal parameter spans, neighbouring pieces sharing their
    // sides; the points that stay where they were are copied from this surface's store, so
    // they keep their host vertices. The pieces along each boundary side go into the side's
    // empty slot. A side whose slot a neighbour filled earlier in the run is cut where the
    // neighbour's pieces meet (unless the equal spans already meet there within tol), and the
    // pieces along it take the neighbour's stored points that they reach within tol. False
    // (nothing appended) for n below 2 or a surface that cannot be cut.
    bool SubDivideQ(Container<Surf>& out, ::Points<double>& store,
                    Container<Container<NurbsSegment<double>>>& edgSegs, NSurfTopoQuery const* topo,
                    int n, int grow, double tol = 0.0);
    // Extrude against the topology queries: appends the far surface to out (sharing the far
    // edges that farEdg holds from neighbours extruded earlier, storing its own for later
    // ones). walls receives, for every usable edge that bounds the extruded region, the pair
    // (this surface's edge mapped into the target store, the far surface's edge) between which
    // the side wall runs. True while every such edge is an open edge of the whole model.
    bool ExtrudeQ(Container<Surf>& out, Remap<double>& map, Container<BaseSegment<double>>& farEdg,
                  NSurfTopoQuery const* topo, DynamicArray<bool> const& extruded,
                  DynamicArray<BRay<double>> const& rays, double thick, int grow,
                  Container<BaseSegment<double>>* walls) const;
};
