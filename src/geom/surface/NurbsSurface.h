#pragma once

// NurbsSurface<T>: the rational tensor-product surface element (type 7). The grid surface whose
// control grid holds weighted references (PntPw<T>: x·w, y·w, z·w, w); entry [u][v] is the
// control point at grid position (u, v), u along U. The grid surface part holds the closed
// flags, knot vectors, iso lists and edge segments.
//
// Invariants kept by every builder: each direction's knot vector has count + degree + 1 knots;
// a closed direction stores its degree overlap rows after the distinct ones, copies of the rows
// they repeat; closedU is knotU[0] != knotU[degU] (and likewise V); degrees are at most 3.
//
// Record (after the int32 type code 7 in the model record; T is 8 bytes in a double model and
// 4 in a float one):
//   element header (int32 material, int32 sketch colour from data version 2018.494 on),
//   int32 nU, int32 nV,
//   nU x nV entries, row u outer and column v inner: int32 stored point index, T weight,
//   int32 UV range first, int32 UV range count,
//   U knot vector, V knot vector (int32 degree, int32 count, the knots as T).
// Cached positions and closed flags are derived on import.
//
// The model reader makes NURBS surfaces through the factory that RegisterNurbsSurfaceElem plugs
// into Nurbs<T>; call it once at start-up, before models are read.
//
// Instanced for double and float (NurbsSurface.cpp and the NurbsSurface*.cpp beside it); what
// it shares with the Bezier surface is in CpGridSurface.

#include "geom/surface/CpGridSurface.h"

template <class T>
class DynamicGrid;
template <class T>
struct EdgSpot;
template <class T>
class NurbsSegment;
template <class V, class T>
class VectorArray;

template <class T>
class NurbsSurface : public CpGridSurface<T, PntPw<T>, NurbsSurface<T>> {
    using Base = CpGridSurface<T, PntPw<T>, NurbsSurface<T>>;

public:
    using Base::CalcPnt;
    using Base::CountU;
    using Base::CountV;
    using Base::m_cp_grid;
    using Base::RefreshBox;
    using Base::RefreshNoPnt;

    NurbsSurface(Points<T> const& store, st_GCorePolygon* host);
    explicit NurbsSurface(Points<T> const& store);
    ~NurbsSurface() override;

    e_Elem Type() const override { return e_ElemNurbsSurface; }
    f_Elem Flag() const override { return f_ElemNurbsSurface; }
    // Unit normal Sv x Su at (u, v) with the point as origin; false where |Sv x Su| <= 1e-10
    // (the ray then holds the point and the unnormalised product). Exactly on a collapsed edge
    // the grid surface's rule answers first.
    bool CalcRayNorm(BRay<T>& out, T u, T v) const override;
    // Position of the entry's stored point; a detached entry gives its own Cartesian position.
    void Cp(Vec3<T>& out, GP const& gp) const override;
    void Pw(PntPw<T>& out, GP const& gp) const override { out = m_cp_grid[gp.m_u][gp.m_v]; }
    T Weight(GP const& gp) const override { return m_cp_grid[gp.m_u][gp.m_v].Weight(); }

    // ---- Builders ---------------------------------------------------------------------------

    // Closed flags, degrees and default knots from a grid of stored point indices (a closed
    // direction repeats its first row or column), then the grid from the indices (and the
    // weights, same shape, when given; else 1) and the box. Indices outside the store, or a
    // weight grid of another shape, leave an empty grid.
    void AllocGrid(DynamicGrid<int> const& ids, DynamicGrid<T> const* weights) {
        this->AllocIdGrid(ids, weights);
    }

    // ---- [edge parameters, iso segments and frames] ----
    // Edges: 0 v = vA, u rising; 1 u = uB, v rising; 2 v = vB, u falling; 3 u = uA, v falling
    // ([uA, uB], [vA, vB] the valid ranges). The parameter t of edges 2 and 3 is mirrored, so
    // that it rises along every edge's direction of travel.

    // u and v of the point at t of edge e; -1 for an edge outside 0 to 3.
    T CalcEdgT_tU(int e, T t) const;
    T CalcEdgT_tV(int e, T t) const;
    // The parameter of the matching point on the opposite edge; -1 outside 0 to 3.
    T CalcOpposEdgT(int e, T t) const;
    // The edge parameter of a surface point (u, v); 0 outside 0 to 3.
    T CalcSurCutUV_EdgT(int e, Vec2<T> const& uv) const;
    // The iso curve across edge e at t, in the surface's own direction: 0 when U was held
    // fixed, 1 when V was, -1 (segment untouched) for an edge outside 0 to 3.
    int CalcIsoSeg(NurbsSegment<T>& out, int e, T t) const;
    using GridSurface<T>::CalcIsoSeg;
    // The iso curve at fixed u (running along V) and at fixed v (along U): control points and
    // knot vector only; the caller refreshes the rest of the segment. Nothing for a surface
    // whose knots cannot be evaluated.
    void CalcIsoSeg_tUfix(NurbsSegment<T>& out, T u) const;
    void CalcIsoSeg_tVfix(NurbsSegment<T>& out, T v) const;
    // The iso parameters along edge e (one per distinct control point of its direction, the
    // last only when open), in the surface's direction; edges outside 0 to 3 leave out alone.
    void CalcEdgIsoT(DynamicArray<T>& out, int e) const;
    using GridSurface<T>::CalcEdgIsoT;
    // Left-handed frame at (u, v): i along Su, j along Sv (not made orthogonal), k the unit of
    // Sv x Su; a zero derivative is rebuilt from the surface normal. False (k zero) when no
    // normal can be found.
    bool CalcPntCSys(CSys<T>& out, T u, T v) const;
    // The frame at the point t of edge e, turned about k so that i follows the edge.
    void CalcEdgCSys(CSys<T>& out, int e, T t) const;
    // Unit direction of the first and last control legs of edge e, in its direction of travel;
    // false (zero vector) when the two control points coincide or e is outside 0 to 3.
    bool CalcEdgStartTan(Vec3<T>& out, int e) const;
    bool CalcEdgEndTan(Vec3<T>& out, int e) const;
    // One spot per iso parameter of edge e (frame of CalcEdgCSys). With a neighbour, the first
    // spot takes the end tangent of the previous edge and the last the start tangent of the
    // next edge (the neighbour's when that edge of this surface has collapsed).
    void CalcEdgSpots(Container<EdgSpot<T>>& out, int e, NurbsSurface<T> const* neighbour) const;
    // Points (and normals when asked) on the iso grid: the iso parameters of each direction
    // with every interval divided into n (no division with fewer than 3 control points), the
    // last one as the range says; rows of constant v, u inner. Returns the two counts.
    Vec2<int> EvalIsoPntsNorms(VectorArray<Vec3<T>, T>& pnts, VectorArray<Vec3<T>, T>* norms, int n,
                               e_IsoRange const& range) const;
    // How many points EvalIsoPntsNorms gives for n and range, counted before anything is
    // allocated (long double: no n overflows it).
    long double CalcIsoPntCount(int n, e_IsoRange const& range) const;
    // ---- end [edge parameters, iso segments and frames] ----

    // ---- [construction and dragging] ----
    // Dragging. DragCP copies pos into the stored point of control point gp (all coordinates
    // for an axis above 5, else the two of the view plane), marks it modified and refreshes
    // the cached position; false, nothing changed, when the stored point was modified already
    // in this drag (or gp names no stored point).
    bool DragCP(Points<T>& store, GP const& gp, Vec3<T> const& pos, e_PAxis axis);
    // Moves up to four control points next to (u, v) so that the surface point there reaches
    // target; appends the four grid points moved (repeats included).
    void DragFootPnt(DynamicArray<GP>& out, Vec3<T> const& target, T u, T v, bool singleU,
                     bool singleV);
    // Moves control point (iu.m_idx, iv.m_idx) (and its overlap copy) so that the surface point
    // at the items' parameters reaches target; the distance before the move (cnt: distinct
    // counts).
    T ReposCP(Vec3<T> const& target, IdxItem<T> const& iu, IdxItem<T> const& iv,
              Vec2<int> const& cnt);
    // Chooses the control rows a foot drag moves along one direction: I (most influential row,
    // at position k of the span's basis values) and I2 at k2, I and k adjusted; n the direction's
    // count. Border rows never move; single gives one row.
    static void FindRepositionP12bestIndexes_legacy(int& I, int& k, int& I2, int& k2, int n,
                                                    bool single);

    // Construction. The far face of an extrusion of src by dist along the rays (indexed by
    // stored point index); control points stay detached.
    void AddExtruded(DynamicArray<BRay<T>> const& rays, NurbsSurface<T> const& src, T dist);
    // Interpolates the stored points named by ids (rows along U) in the given store.
    void AddInterp(Points<T>& store, DynamicGrid<int> const& ids);
    // Lofts through the segments (U along them); false when the loft fails.
    bool AllocLoftSegU(Container<BaseSegment<T>> const& segs, bool closed,
                       VectorArray<Vec3<T>, T> const* startTan,
                       VectorArray<Vec3<T>, T> const* endTan);
    // Four-sided patch: a and b opposite boundaries (row 0 to row 1), c joins their starts and
    // d their ends.
    bool PatchLegacy(NurbsSegment<T> const& a, NurbsSegment<T> const& b, NurbsSegment<T> const& c,
                     NurbsSegment<T> const& d);

    // Representation changes that keep the shape.
    bool DegreeElevateU(int degree);
    bool DegreeElevateV(int degree);
    bool InsertKnotU(KnotInsert<T> const& knots);
    bool InsertKnotV(KnotInsert<T> const& knots);
    bool InsertKnotU(ObjectGrid<PntPw<T>>& grid, BKnot<T>& knot, KnotInsert<T> const& knots) const;
    bool InsertKnotV(ObjectGrid<PntPw<T>>& grid, BKnot<T>& knot, KnotInsert<T> const& knots) const;
    // Transposes the grid and swaps the knot vectors (reverses the normal).
    void FlipNormal();
    static void FlipNormal(ObjectGrid<SObject<NurbsSurface<T>>>& surfs);

    // Point links.
    static void ConnectSurfToSurfLegacy(Points<T>& store, NurbsSurface<T>& a, e_AcwEdg4 ea,
                                        NurbsSurface<T>& b, e_AcwEdg4 eb, bool reversed);
    void ConnectSegToSurfLegacy(Points<T>& store, e_AcwEdg4 e, BaseSegment<T>& seg, bool reversed);
    void MergeEdg(int e, BaseSegment<T> const& seg);
    void MergeEdg0(BaseSegment<T> const& seg);
    void MergeEdg1(BaseSegment<T> const& seg);
    void MergeEdg2(BaseSegment<T> const& seg);
    void MergeEdg3(BaseSegment<T> const& seg);
    // Cached positions from the stored points (weights kept).
    void RefreshP();
    // Appends the stored position of every control point, row by row.
    void ExportCP(VectorArray<Vec3<T>, T>& out) const;
    // ---- end [construction and dragging] ----
};

extern template class NurbsSurface<double>;
extern template class NurbsSurface<float>;

// A new empty NURBS surface on a store (caller owns it).
template <class T>
NurbsSurface<T>* NewNurbsSurface(Points<T> const& store, st_GCorePolygon* host);
extern template NurbsSurface<double>* NewNurbsSurface(Points<double> const&, st_GCorePolygon*);
extern template NurbsSurface<float>* NewNurbsSurface(Points<float> const&, st_GCorePolygon*);

// Plugs the NURBS surface kind (type 7) into the model reader of both widths; true when the
// slots were empty or held this factory already.
bool RegisterNurbsSurfaceElem();
