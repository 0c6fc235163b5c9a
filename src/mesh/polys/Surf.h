#pragma once

// Surf: a polygon of the mesh model that carries surface geometry instead of a plain corner
// list. A polygon set owns its surface polygons in a Container<Surf> beside its plain polygons;
// every surface of one set refers to the set's one shared point store. The kinds are NSurf (one
// NURBS grid surface) and FSurf (a flat face bounded by an outer curve loop and hole loops).
//
// Everything the mesh model does with a surface (topology, welding of coincident points,
// extruding, subdividing, freezing into plain polygons, picking, snapping) goes through the
// virtual operations below; the base itself holds only the three attribute integers.
//
// Boundary model shared by all operations: a surface has IhCount() loops (loop 0 the outer
// one, the others holes); loop ih has EdgCount(ih) edges in loop order, operator[](ih) gives
// the loop's edge segments (control points referring to stored points). An edge is addressed
// by (ih, edge), a position on it by IhEdgT {ih, edge, t}. An edge is singular when it has
// collapsed into one point; only boundary edges that are not singular take part in topology,
// welding, export and extrusion (IsEdgOuterNotSing).
//
// Double only: the mesh model works in double precision.

#include "base/BBox.h"
#include "base/BBubble.h"
#include "base/CwAcw.h"
#include "base/DynamicArray.h"
#include "base/Vec3.h"
#include "geom/elem/PntIhPntI.h"

#include <cstdint>

template <class T>
class Points;
template <class T>
class BaseSegment;
template <class T>
class NurbsSegment;
template <class T>
class NurbsSurface;
template <class T>
class Container;
template <class T>
class Remap;
template <class T>
class GeomPick;
template <class T>
class ESurPick;
template <class T>
class BRay;
template <class T>
class CSys;
template <class V, class T>
class VectorArray;
template <class K, class V>
struct Pair;
template <class T, class S, class G>
class SurfTopo;
struct SIEO;
struct SIEP;
class Pol;

// A position on a surface edge: loop, edge within the loop, and the edge segment's parameter.
template <class T>
struct IhEdgT {
    std::int32_t ih = -1;
    std::int32_t edge = -1;
    T t = T(0);
};

// A surface edge is named by an IhPntI (geom/elem/PntIhPntI.h): its loop and its position
// within the loop.

class Surf {
public:
    std::int32_t elemI = -1;       // host element read from / written to; -1 not tied to one
    std::int32_t sketchColor = -1; // sketch colour index carried to the host; -1 none
    std::int32_t matI = -1;        // material index into the element source's list; -1 none

    Surf() = default;
    Surf(Surf const&) = delete;
    Surf& operator=(Surf const&) = delete;

    // ---- The virtual operations, in slot order -------------------------------------------------

    virtual ~Surf() = default;
    // Takes over a copy of other's geometry (same kind) and its attributes; with noPnt set the
    // copied control points are detached from stored points.
    virtual void Copy(Surf const& other, bool noPnt) = 0;
    // A new surface of the same kind over the given store, control points keeping their point
    // indices; the caller owns it.
    virtual Surf* Clone(::Points<double> const& store) const = 0;
    // As Clone, with the control points detached (they get points through RefreshNoPnt).
    virtual Surf* CloneNoPnt(::Points<double> const& store) const = 0;
    // Rebuilds the edge segments from the geometry.
    virtual void ReAllocEdgSeg() = 0;
    // Gives every detached control point a new stored point of store at its cached position.
    virtual void RefreshNoPnt(::Points<double>& store) = 0;
    // Reloads the cached (weighted) control-point positions from the stored points.
    virtual void RefreshP() = 0;
    // Recomputes the bounding box of the geometry.
    virtual void RefreshBoxRecur() = 0;
    // Redirects every control point to its point in the map's target store.
    virtual void RemapPntLegacy(Remap<double>& map) = 0;
    // Replaces every control point's index by the tag the given store keeps for that point.
    virtual void RemapElmPntToPnt(::Points<double> const& store) = 0;
    // Marks every stored control point dirty, so the next refresh reloads its position.
    virtual void DirtyPnt() = 0;
    // Sets the weight of the picked control point.
    virtual void ChangeWeight(GeomPick<double> const& pick, double w) = 0;
    // Makes the edge named by at (its loop and edge) share the stored points of seg.
    virtual void MergeEdg(BaseSegment<double> const& seg, SIEO const& at) = 0;
    // Adds offset to every control point's index.
    virtual void PntAddLegacy(int offset) = 0;
    // Welds coincident control points of this surface; true when any changed.
    virtual bool MergeSurfPoints(double tol) = 0;
    // When the boxes overlap (widened by tol): re-points control points onto coincident points
    // of the other item; true when any changed.
    virtual bool MergeSurfPointsBB(Surf const& other, double tol) = 0;
    virtual bool MergeSurfPointsBB(BBox<double> const& box, DynamicArray<int> const& pnts,
                                   double tol) = 0;
    virtual bool MergeSurfPointsBB(BaseSegment<double> const& seg, double tol) = 0;
    virtual bool MergeSurfPointsBB(NurbsSurface<double> const& surf, double tol) = 0;
    // Reverses the orientation (normal).
    virtual void FlipSurf() = 0;
    // Flips the surface when its normal points away from dir.
    virtual void AlignSurf(Vec3<double> const& dir) = 0;
    // Replaces one edge by a refined copy of seg; the opposite edge's number, -1 when the
    // segment does not fit the edge.
    virtual int RefineEdge(::Points<double>& store, BaseSegment<double> const& seg,
                           IhPntI const& at) = 0;
    // Removes collapsed parts; del tells the caller to delete the whole surface.
    virtual bool FixSingular(bool& del) = 0;
    // Repairs a surface without computable normal (true when it had to); del as above.
    virtual bool FixDegeneratedNorm(bool& del) = 0;
    // Appends the surface moved along per-point rays by thick, plus side walls on the edges
    // bounding the extruded region. farEdg: one slot per topology edge, shared in one run.
    virtual bool Extrude(Container<Surf>& out, Remap<double>& map,
                         Container<BaseSegment<double>>& farEdg,
                         SurfTopo<double, Surf, BaseSegment<double>> const& topo,
                         DynamicArray<bool> const& extruded, DynamicArray<BRay<double>> const& rays,
                         double thick, int grow) const = 0;
    // Appends subdivided pieces over store, which begins with a copy of this surface's store
    // (same numbering); edgSegs holds one slot per topology edge (SurfDivide.h). True when
    // pieces were appended.
    virtual bool SubDivide(Container<Surf>& out, ::Points<double>& store,
                           Container<Container<NurbsSegment<double>>>& edgSegs,
                           SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n,
                           double tol, int grow) = 0;
    // Appends plain polygons approximating the surface; edgPnts: one point list per topology
    // edge, shared by all surfaces frozen in one run.
    virtual void Freeze(Container<Pol>& out, ::Points<double>& store,
                        Container<DynamicArray<int>>& edgPnts,
                        SurfTopo<double, Surf, BaseSegment<double>> const& topo, int n) const = 0;
    // Moves the geometry held outside the point store.
    virtual void Move(Vec3<double> const& d) = 0;
    // Position of a pick on the surface; false when the pick carries no parameter.
    virtual bool CalcPnt(Vec3<double>& out, GeomPick<double> const& pick) const = 0;
    // Position and unit normal at a pick.
    virtual bool CalcPntNorm(BRay<double>& out, GeomPick<double> const& pick) const = 0;
    // The overall normal; false when there is none.
    virtual bool CalcNorm(Vec3<double>& out) const = 0;
    // A coordinate frame on the surface; false when none can be built.
    virtual bool CalcCSys(CSys<double>& out) const = 0;
    // Point, point and unit tangent, and surface normal of the addressed edge at its t.
    virtual bool CalcEdgPnt(Vec3<double>& out, IhEdgT<double> const& at) const = 0;
    virtual bool CalcEdgTan(BRay<double>& out, IhEdgT<double> const& at) const = 0;
    virtual bool CalcEdgNorm(Vec3<double>& out, IhEdgT<double> const& at) const = 0;
    // Ray at the edge point pointing out of the surface, perpendicular to the edge within it.
    virtual bool CalcEdgPerpOut(BRay<double>& out, e_CwAcw side,
                                IhEdgT<double> const& at) const = 0;
    // For every control point, appends (its place on surface s, its position and unit normal)
    // to the list of its stored point.
    virtual void CalcIsoPntNorm(Container<Container<Pair<SIEP, BRay<double>>>>& out,
                                int s) const = 0;
    // out = the pick on the edge opposite in's; false when there is none.
    virtual bool CalculateOppositeEdgPick(ESurPick<double>& out,
                                          ESurPick<double> const& in) const = 0;
    // Orientation of loop ih.
    virtual e_CwAcw CalcOrient(int ih) const = 0;
    // A centre point of the surface.
    virtual bool _CalcCenter(Vec3<double>& out) const = 0;
    // Appends the point indices of loop ih in loop order, each edge without its last point.
    virtual void ExportPnt(DynamicArray<int>& out, int ih) const = 0;
    // Appends the control-point positions.
    virtual void ExportCP(VectorArray<Vec3<double>, double>& out) const = 0;
    virtual bool IsValid() const = 0;
    // Some control-point coordinate or weight is NaN.
    virtual bool IsNaN() const = 0;
    // The edge segment of that index exists.
    virtual bool IsEdgAlloc(int e) const = 0;
    virtual bool IsEdgSingular(int ih, int e) const = 0;
    virtual bool IsEdgOuterNotSing(int ih, int e) const = 0;
    virtual bool IsFSurf() const = 0;
    virtual bool IsNSurf() const = 0;
    // Made of straight pieces.
    virtual bool IsLinear() const = 0;
    // May be turned into a flat face within tol.
    virtual bool IsFlat(double tol) const = 0;
    // Both use the same stored points in the same structure.
    virtual bool IsEqual(Surf const& other) const = 0;
    virtual void Log(char const* caption, int n) const = 0;
    // The point store the surface refers to.
    virtual ::Points<double> const& Points() const = 0;
    // Stored point of a control-point pick or of the addressed edge point; -1 otherwise.
    virtual int PickPnt(GeomPick<double> const& pick) const = 0;
    // Weight of that control point; -1 otherwise.
    virtual double PickPntWght(GeomPick<double> const& pick) const = 0;
    virtual int IhCount() const = 0;
    virtual int EdgCount(int ih) const = 0;
    // The loop's edge segments.
    virtual Container<BaseSegment<double>> const& operator[](int ih) const = 0;
    virtual Container<BaseSegment<double>>& operator[](int ih) = 0;
    // Cached bounding box; cached pick bubble as last built.
    virtual BBox<double> const& Box() const = 0;
    virtual BBubble<double> const& Bubble(e_PAxis axis) const = 0;
    // The pick bubble rebuilt for the view axis from the box.
    virtual BBubble<double> const& BubbleDEFER(e_PAxis axis) = 0;
    // The pick bubble of edge (ih, e), rebuilt from its segment's box when last built for
    // another axis.
    virtual BBubble<double> const& BubbleDEFER(int ih, int e, e_PAxis axis) = 0;

    // ---- Non-virtual operations ------------------------------------------------------------

    void CopyAttributes(Surf const& other);
    void SetElemSketchMat(int elem, int sketch, int mat);
    // Sum of EdgCount over all loops.
    int CalcEdgCount() const;
    // For every loop and every boundary edge that is not singular, in loop order, appends a
    // copy of the edge segment (CloneNoPnt when noPnt, else Clone).
    void ExportEdges(Container<BaseSegment<double>>& out, bool noPnt) const;
    // Moves the pick's edge parameter to the middle parameter of the picked edge segment.
    void SnapPickToCenter(ESurPick<double>& pick) const;
    // Among the candidate surface edges, the one whose surface normal makes the smallest angle
    // with dir (the first wins ties); all fields -1 for no candidate.
    static SIEO FindMostAlignedSurfI(Vec3<double> const& dir, Container<Surf> const& surfs,
                                     DynamicArray<SIEO> cand);

    // ---- [builders] ----
    // Appends the wall between two segments over store: a flat quad for two straight
    // segments, else the ruled NURBS surface between them. Its index in out, or -1 (nothing
    // appended) when the segments do not fit together.
    static int CreateExtrude2Seg(Container<Surf>& out, ::Points<double>& store,
                                 BaseSegment<double> const& a, BaseSegment<double> const& b);
    // Appends side walls between corresponding usable edges of s and t, each taking s's
    // attributes and facing out of s across its edge.
    static void CreateBridge2Surf(Container<Surf>& out, ::Points<double>& store, Surf const& s,
                                  Surf const& t);
    // Fills a four-sided boundary (sides: Edg4<Container<BaseSegment<double>>>, base/Edg4.h,
    // sides 0 to 3 in loop order, a side may be empty) with one flat trimmed surface when its
    // control points are flat within tol, else with a strip of patches between its two long
    // sides (the other two sides must be single segments); every appended surface's index is
    // appended to added. Nothing for a boundary that does not fit. Instanced for that type.
    template <class Sides>
    static void CreatePatch(Container<Surf>& out, ::Points<double>& store, DynamicArray<int>& added,
                            Sides const& sides, double tol);
    // Lofts a profile (segments in the xy plane of a frame) along a rail of frames (one list
    // per span): one NURBS surface per profile segment and span, appended profile row by
    // profile row; scaleAngle gives (scale, angle) per rail node (may be empty: no scaling);
    // ratio scales the profile's second axis, offset is taken off the profile before scaling.
    // A closed profile on an open rail gets two flat caps. Nothing for an empty rail.
    static void CreateRailLoft(Container<Surf>& out, ::Points<double>& store,
                               Container<DynamicArray<CSys<double>>> const& rail,
                               VectorArray<Vec2<double>, double> const& scaleAngle, bool railClosed,
                               Container<BaseSegment<double>> const& profile, bool profileClosed,
                               double ratio, Vec2<double> const& offset);
    // ---- end [builders] ----
};
