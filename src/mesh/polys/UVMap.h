#pragma once

// UV maps of a polygon set. A set carries any number of named maps; each map holds its own
// pool of UV values and, for every polygon of the set, one UV polygon: the index of the value
// at each corner of the polygon (-1: the corner has none). An empty UV polygon means that the
// polygon carries no UVs in the map; an entry may be null after SetPolNull until the set
// compacts its lists.
//
// Kept by every polygon edit of the set: UV polygon i belongs to polygon i and, when not
// empty, has one entry per entry of the polygon's chain; every reordering, rotation,
// reversal, deletion or duplication of a polygon's corners is applied to its UV polygon in
// every map alike. Values are only appended, never removed; they may be shared between
// corners. Two map sets are matched by position when polygons move between them (callers
// first make them agree with Unify).
//
// Instanced once, for the polygon set: UVMap<Polys, Pol, double> and
// UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>. The operations that read the polygon set are
// compiled in UVMapPolys.cpp, the others in UVMap.cpp.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "base/VectorArray.h"

class Polys;
class Pol;
template <class T>
class PlanarUVCS;
struct st_UV_OPTIONS;
template <class T>
class DynamicGrid;
template <class T>
class Container2D;
template <class T>
class QuadPolygon;
template <class T>
struct Vec4;

template <class P, class L, class T>
class UVMap {
public:
    using Real = T;
    using UVs = VectorArray<Vec2<T>, T>;

    DynamicString<char> m_name;           // found and matched by name (exact, case-sensitive)
    UVs m_uv;                             // the values (u, v); only appended
    Container<DynamicArray<int>> m_uvPol; // one UV polygon per polygon of the set

    UVMap() = default;
    // An empty map with a name (null: the empty name).
    explicit UVMap(char const* name);
    // A map with a name and n UV polygons, all empty.
    UVMap(DynamicString<char> const& name, int n);
    // Name, values and copies of all UV polygons (null entries stay null).
    UVMap(UVMap const& src);
    UVMap& operator=(UVMap const&) = delete;
    virtual ~UVMap() = default;
    UVMap* Clone() const { return new UVMap(*this); }

    // Appends one UV polygon of n entries, all -1 (grow: the list's growth step).
    void AddEmptyUVPol(int n, int grow);
    // Appends a UV polygon of -1 entries sized to each polygon of the set / of the listed ones.
    void AddEmptyUVPolys(P const& polys);
    void AddEmptyUVPolys(P const& polys, DynamicArray<int> const& list);
    // Appends all of other's values and copies of all its UV polygons, each index shifted by
    // this map's old value count (-1 stays -1).
    void AddUvPolysExt(UVMap const& other);
    // Appends copies of the listed UV polygons of other; each value they use is copied once,
    // at its first use, and the copies share it (-1 stays -1).
    void AddUvPolysExt(UVMap const& other, DynamicArray<int> const& list);
    // Removes entry k of UV polygon i; nothing when i or k is out of range.
    void DeletePolPnt(int i, int k);
    // Reverses every UV polygon keeping its first entry.
    void FlipPolygons();
    // The UV at parameter t of edge k of polygon i (corners k and k+1, wrapping). False and
    // (0, 0) when the UV polygon is empty or either corner has none.
    bool InterpolatePolEdgPnt(Vec2<T>& out, int i, int k, T t) const;
    // The UV at the 2-D point p inside the triangle tri (three 2-D points) whose corners are
    // the polygon corners c, by barycentric weights. False and (0, 0) when the UV polygon is
    // empty or a corner has none.
    bool InterpolatePolInPnt(Vec2<T>& out, int i, Vec2<T> const& p, Vec3<int> const& c,
                             Vec2<T> const* tri) const;
    // Lists every value used by the listed polygons once, in order of first use (flags: one
    // per value, grown when short).
    void CalcObjUv(DynamicArray<int>& used, DynamicArray<bool>& flags,
                   DynamicArray<int> const& list) const;
    // Planar projection of the frame's polygon: new values at its corners.
    void MapPlanar(PlanarUVCS<T>& frame, P const& polys, st_UV_OPTIONS const& opt);

    // ---- [quad grids] ----
    // UVs of a grid of polygons from its corner points: pnt is the grid of point indexes, dist
    // per grid point (x: length along the first index from row 0, y: along the second index
    // from column 0). One new value per grid point; with the real-world flag or a stretch mode
    // other than 1 the values are the fractions of the column / row lengths (scaled by the
    // real-world sizes), else (row, column). Every position of a cell's four points in the
    // cell's polygon (cells[j][k].polI when cells is given, else the polygon holding all four
    // points) takes the value of its grid point; cells whose polygon is not found are skipped.
    // Needs the polygon topology of polys. Nothing for an empty grid.
    void MapQuadGrid(DynamicGrid<int> const& pnt, DynamicGrid<Vec2<T>> const& dist,
                     Container2D<QuadPolygon<T>>* cells, P const& polys, st_UV_OPTIONS const& opt);
    // UVs of the remaining corners of the gridded polygons. sidePass set: every inner point of
    // every cell side between two corners with UVs gets a value interpolated by the side's
    // distance array (dists[sides[j][k] component s]); else every corner of a cell's polygon
    // without UV is interpolated in the triangle (c0, c3, c2) or (c2, c1, c0) of the cell's
    // corners in the polygon's projection. Null cells and bad indexes are skipped.
    void InterpolateQuadGrid(Container<DynamicArray<T>>& dists, DynamicGrid<Vec4<int>>& sides,
                             Container2D<QuadPolygon<T>>& cells, P& polys, int sidePass);
    // ---- end [quad grids] ----

    // The UV polygon i, or null when i is out of range or the entry is null.
    DynamicArray<int> const* UVPol(int i) const {
        return i >= 0 && i < m_uvPol.Length() ? m_uvPol[i] : nullptr;
    }
};

template <class M, class P, class L>
class UVMaps : public Container<M> {
public:
    using T = typename M::Real;
    using UVs = VectorArray<Vec2<T>, T>;

    UVMaps() = default;
    UVMaps(UVMaps const& src) : Container<M>(src) {}
    UVMaps* Clone() const { return new UVMaps(*this); }

    // Index of the first map with that name; -1 for none or a null name.
    int FindMap(char const* name) const;
    // Index of the first map with the same name as map; -1 when none.
    int FindMap(M const& map) const;
    // Appends a map with that name and n empty UV polygons; returns its index.
    int AddEmptyMap(char const* name, int n);
    // The map with that name, appended empty (no UV polygons) when missing.
    M& AddEmptyMapDefer(char const* name, int);
    // Makes this set start with other's maps in other's order (moved here by name, or new
    // with n empty UV polygons), the remaining maps after them in their old order. False
    // (nothing changed) only when other has no maps.
    bool Unify(UVMaps const& other, int n);
    // Deletes every map that holds no UV values.
    void ResetUnused();
    // Deletes UV polygon i of every map that has it, leaving a null entry.
    void SetPolNull(int i);
    // Removes the null entries from every map's UV polygon list.
    void ShrinkNullPolys();
    // Appends to every map a copy of UV polygon i (a duplicated polygon).
    void AddUvPol(int i, int grow);
    // Appends to every map a UV polygon of n entries, entry k = entry pos[k] of UV polygon i.
    void AddUVPol_oldpolpnt(int i, int const* pos, int n, int grow);
    // Appends to every map j a copy of other's UV polygon i of map j with private copies of its
    // values (see UVMap.cpp for maps without counterpart).
    void AddUVPol_pntext(int i, int grow, UVMaps const& other);
    // Appends to every map j a UV polygon of pos's length whose entry k is a new value copied
    // from vals[j] at pos[k] (see UVMap.cpp for the empty and the unmatched cases).
    void AddUVPol_pntUVext(Container<UVs> const& vals, DynamicArray<int> const& pos, int grow,
                           int i, UVMaps const& other);
    // For every map j: src's map j's UV polygons (all / the listed ones), or empty-valued UV
    // polygons for src's polygons when src has no map j.
    void AddUvPolysExt(P const& src);
    void AddUvPolysExt(P const& src, DynamicArray<int> const& list);
    // Rotates UV polygon i of every map right by s places.
    void ShiftPolygonUV(int i, int s);
    // Reverses UV polygon i of every map keeping its first entry.
    void FlipPolygonUV(int i);
    // Removes the listed positions of UV polygon i, one after another in list order.
    void DeletePolPntIUV(int i, DynamicArray<int>& pos);
    // A non-empty UV polygon i becomes (old[pos[0]], old[pos[1]], ...).
    void RepositionUVPolPnt(int i, DynamicArray<int>& pos);
    // For every map j with a non-empty UV polygon i: out[j][k] = the value at corner c
    // ((0, 0) when the corner has none).
    void EvalPnt(Container<UVs>& out, int k, int i, int c) const;
    // The same with the value at parameter t (rounded to float precision) of edge e.
    void EvalOnPolEdg(Container<UVs>& out, int k, int i, int e, T t) const;
    // The same with the value at p in the triangle of the first, second and last of the
    // polygon's 2-D points pts (corners 0, 1, n-1).
    void EvalInsidePol(Container<UVs>& out, int k, int i, UVs const& pts, Vec2<T> const& p) const;
};

extern template class UVMap<Polys, Pol, double>;
extern template class UVMaps<UVMap<Polys, Pol, double>, Polys, Pol>;
