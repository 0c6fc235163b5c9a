#pragma once

// FSurf: the flat surface polygon of the mesh model: a planar face whose boundary is made of
// closed curve loops instead of a point list. Loop 0 is the outer boundary, every further loop
// a hole. Each loop is a NurbsCurve<double> whose segments (straight two-point lines or NURBS
// pieces) have their control points in the point store of the owning polygon set, so a flat
// face shares its boundary exactly with neighbouring grid surfaces and plain polygons.
//
// Loop invariants: a loop refers to the face's store; its segments lie in loop order,
// consecutive segments share their joint stored point and the last ends where the first
// begins. The face's box and pick bubble are those of loop 0. Extrusion expects loop 0
// anticlockwise and the holes clockwise in loop 0's frame (CalcOrient); nothing enforces it.
//
// Double only: the mesh model works in double precision.

#include "base/Container.h"
#include "geom/curve/NurbsCurve.h"
#include "mesh/polys/Surf.h"

template <class K, class V>
class ItemObj;
template <class T>
struct Vec2;

class FSurf : public Surf {
public:
    ::Points<double> const* points = nullptr; // the owning set's store; not owned
    Container<NurbsCurve<double>> loops;      // loop 0 the outline, then the holes; owned

    // Attributes -1, no loop.
    explicit FSurf(::Points<double> const& store);
    // Attributes -1 and one closed loop made of clones of segs, in order; box refreshed.
    FSurf(::Points<double> const& store, Container<BaseSegment<double>> const& segs);
    // src's attributes and one copy per loop of src over store: Clone, or CloneNoPnt (control
    // points detached, stored again by the next RefreshNoPnt) when noPnt.
    FSurf(::Points<double> const& store, FSurf const& src, bool noPnt);
    ~FSurf() override;

    // ---- Loops -----------------------------------------------------------------------------

    // Appends a new empty open loop over the store (the container growing by grow when it must)
    // and returns it for filling.
    NurbsCurve<double>* AddEmptyCurM(int grow);
    // Appends a loop of clones of segs; box and closed flag are left to the next refresh.
    void AddHole(Container<BaseSegment<double>> const& segs, int grow);
    // Appends a closed polyline loop through the given stored point indexes.
    void AllocPolygon(DynamicArray<int>& idx);
    // Converts a plain polygon into loops: each polygon edge becomes the edge segment of an
    // existing surface joining the same two stored points (oriented from the first), or a new
    // straight line when the topology has none.
    void AllocPolygon(Pol const& pol, SurfTopo<double, Surf, BaseSegment<double>> const& topo);
    // Appends a loop of clones of segs mapped into the map's target store, closed by a line
    // when the chain is open. False, nothing added, for no segment or a single two-point one.
    bool AllocPatchRemap(Remap<double>& map, Container<BaseSegment<double>> const& segs);
    // Caps and side walls of the planar region bounded by loops (loop 0 the outline) extruded
    // along dir from start by length; appended to out as walls, top cap, base cap (only the
    // base cap, moved by start along dir, when length is 0). matI goes to both caps.
    static void Extrude(Container<Surf>& out, ::Points<double>& pts,
                        Container<Container<BaseSegment<double>>> const& loops,
                        Vec3<double> const& dir, double length, double start, int matI);
    // Splits loop segments at picked parameters and inserts the picked stored points: one list
    // per loop of items (segment index, (stored point, pick)), grouped by ascending segment.
    void
    IncludePicks(::Points<double>& pts,
                 Container<Container<ItemObj<int, ItemObj<int, ESurPick<double>>>>> const& picks);
    // One array per loop in out, array ih filled by ExportPnt(ih).
    void ExportPntLeg(Container<DynamicArray<int>>& out) const;
    // The point lies inside loop 0 and outside every hole, projected on the view plane of axis.
    bool IsPntInsideFSurf(Vec3<double> const& p, e_PAxis axis, double tol) const;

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
    bool IsFSurf() const override { return true; }
    bool IsNSurf() const override { return false; }
    bool IsLinear() const override;
    bool IsFlat(double tol) const override;
    bool IsEqual(Surf const& other) const override;
    void Log(char const* caption, int n) const override;
    ::Points<double> const& Points() const override { return *points; }
    int PickPnt(GeomPick<double> const& pick) const override;
    double PickPntWght(GeomPick<double> const& pick) const override;
    int IhCount() const override { return loops.Length(); }
    int EdgCount(int ih) const override;
    Container<BaseSegment<double>> const& operator[](int ih) const override;
    Container<BaseSegment<double>>& operator[](int ih) override;
    BBox<double> const& Box() const override;
    BBubble<double> const& Bubble(e_PAxis axis) const override;
    BBubble<double> const& BubbleDEFER(e_PAxis axis) override;
    BBubble<double> const& BubbleDEFER(int ih, int e, e_PAxis axis) override;

private:
    // Segment e of loop ih, or null when either index names none.
    BaseSegment<double> const* SegAt(int ih, int e) const;
    BaseSegment<double>* SegAtM(int ih, int e);
    // Rotates loop 0's segment order by one place (the last becomes the first).
    void RotateLoop0();
};

// Signed turning sum of a 2-D point chain: over consecutive triples (no wrap-around), the
// angle between the two steps, added when they turn left and subtracted otherwise. Fewer than
// three points give 0.
template <class T>
T CalculateArrayACWvalue(VectorArray<Vec2<T>, T>& pnts);
