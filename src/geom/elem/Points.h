#pragma once

// The point store of one model: every element refers to stored points by index through
// control-point references (geom/knot/PRef.h), so neighbouring elements share their points.
// The NURBS model, the polygon set and the curve set each own one by value.
//
// A store keeps three lists:
// - the stored points (Pnt<T>): position, status towards the host mesh, host vertex handle,
//   the point's run in the topology list, its own UV entries and a tag;
// - the topology list: the incidence records (PntTopo) of all points, grouped point by point;
//   the model builds it, and a store without topology has an empty list and every topology
//   range {-1, 0};
// - the UV entry list (PntUv<T>), shared by the UV ranges of the stored points and of the
//   references. It only grows: adding an entry to a range copies the range to the end of the
//   list, removing one shortens the range, and entries no range names any more stay, so that
//   changing one range never moves the entries of another.
//
// Points are appended and never removed one by one; a store is emptied and refilled by Copy.
// Index arguments are the caller's responsibility, except that an index of -1 (the "none" of
// references, ranges and records) is never used to index a list.
//
// The boxes, frame conversions, mirroring and normals of a whole store are free functions at the
// end of this header, with the box or frame as their first argument: the foundation library's
// BBox and CSys know nothing of the store.
//
// The members used everywhere (the lists, AddPoint) are inline; the rest is compiled once for
// double and float in Points.cpp.

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/Vec2.h"
#include "base/Vec3.h"
#include "cell/PntTopo.h"
#include "geom/knot/PRef.h"

#include <cstdint>
#include <type_traits>

class MemBlockR;
class MemBlockW;
template <class T>
class BBox;
struct SurfPntTopo;
template <class T>
class Container;
template <class T>
class DynamicGrid;
template <class T>
class ObjectArray;
template <class T>
class ObjectGrid;
template <class V, class T>
class VectorArray;

// Whether a range names entries: it starts at a real index and holds at least one. Every other
// range (the {-1, 0} of "none" included) is read as empty.
inline bool IsIntrUsed(Interval const& r) {
    return r.start >= 0 && r.count > 0;
}

// One stored point.
template <class T>
struct Pnt {
    // Status values towards the host mesh.
    static constexpr int c_host = -1;     // a host point, unchanged (or a reserved slot)
    static constexpr int c_elem = 0;      // taken unchanged from the host exchange list
    static constexpr int c_moved = 1;     // a host point that has moved
    static constexpr int c_new = 2;       // new: the host does not have it yet
    static constexpr int c_written = 3;   // written to the host in the current build
    static constexpr int c_free_copy = 4; // a free point copied from another model

    Vec3<T> m_pos;             // world position
    int m_status = c_new;      // state towards the host mesh
    std::uintptr_t m_host = 0; // the host vertex this point stands for; 0: none
    Interval m_topo;           // the point's records in the topology list
    Interval m_uv;             // the point's own UV entries
    int m_tag = -1;            // index in the host exchange list or source store; -1: none

    // Moves the point to p on the view plane of axis (0 to 5: the two coordinates that view
    // shows; any other value: all three). Only a point taken from the host (status 0, which
    // becomes 1) or a new point (status 2) moves; every other point stays as it is.
    void Drag(Vec3<T> const& p, e_PAxis axis);

    // Reads one point of the store's record: position, then UV range first and count. The
    // point becomes a new point (status 2, no host vertex, no topology, tag -1). False on a
    // short read; what was read stays.
    bool Import(MemBlockR& reader, double version);

    // The calling thread's scratch list of surface point-topology records: as the last user
    // left it, or emptied. Created on first use in a thread, destroyed when the thread ends.
    static ObjectArray<SurfPntTopo>& SurfPtM();
    static ObjectArray<SurfPntTopo>& SurfPtM_Reset();
};

// One UV entry: the UV of a point in one UV map.
template <class T>
struct PntUv {
    int m_map = -1; // index into the model's UV-map name list; -1: no UV
    Vec2<T> m_uv;

    // This entry becomes the UV at p interpolated in the triangle pa, pb, pc from the corner
    // entries a, b, c (the map index is a's). With inside set, a point whose first two
    // barycentric weights leave [-slack, 1 + slack] (slack 1e-10, 1e-5 for float) is refused:
    // the map index becomes -1 and the result is false. Without it the UV is extrapolated.
    bool AllocInTriangle(PntUv const& a, PntUv const& b, PntUv const& c, Vec3<T> const& pa,
                         Vec3<T> const& pb, Vec3<T> const& pc, Vec3<T> const& p, bool inside);

    // This entry becomes the reference's UV for map `map`: its own entry for the map when it
    // has one, else its stored point's. Not found: the map index becomes -1 and the result is
    // false. (S is the store type, R the reference type.)
    template <class S, class R>
    bool Alloc(S const& store, R const& ref, int map);

    // Writes the uv, then the map index.
    bool Export(MemBlockW& writer) const;
};

template <class T>
class Points {
public:
    DynamicArray<Pnt<T>> m_pnts;  // a stored point index is an index into this list
    DynamicArray<PntTopo> m_topo; // incidence records, one run per point
    DynamicArray<PntUv<T>> m_uvs; // UV entries of points and references

    virtual ~Points() = default;

    int Length() const { return m_pnts.Length(); }

    // Empties the three lists, then appends copies of other's three lists.
    void Copy(Points const& other);
    // Room for at least n points; never shrinks, the count stays.
    void ReAllocMem(int n) { m_pnts.ReAllocMem(n); }

    // ---- Appending points (each returns the new point's index) -----------------------------
    //
    // The growth step is the number of records by which a full point list grows (callers pass
    // their expected total); a full list always grows by at least one.

    // A new point at p: status 2, no host vertex, empty ranges, tag -1.
    int AddPoint(Vec3<T> const& p, int growth) {
        Pnt<T> rec;
        rec.m_pos = p;
        return m_pnts.Add(rec, growth);
    }
    // A copy of the whole record.
    int AddPoint(Pnt<T> const& rec, int growth) { return m_pnts.Add(rec, growth); }
    // A point taken unchanged from the host exchange list: status 0, tag = its index there.
    int AddElemPoint(Vec3<T> const& p, int tag, int growth);
    // AddPoint for every position of a, in order (growth step a's length).
    void AddPntPos(VectorArray<Vec3<T>, T> const& a);
    // AddPoint for a[idx[j]] for every j in list order (growth step idx's length).
    void AddPntPos(VectorArray<Vec3<T>, T> const& a, DynamicArray<int> const& idx);
    // Appends a copy of every point record of src, then makes exactly those new points
    // (ClearElemPnt). src's topology and UV lists are not copied.
    void AddPntsAsNew(Points const& src);
    // Appends src's free points (those no element of elems uses), carried from cs to world:
    // status 4, no host vertex, empty ranges, tag = the index in src.
    template <class E>
    void AddPntsNoElemTransf(Points const& src, Container<E> const& elems, CSys<T> const& cs);
    // Each point of r becomes new: status 2, tag -1; handle and ranges stay.
    void ClearElemPnt(Interval r);

    // ---- Positions (statuses unchanged) ----------------------------------------------------

    // Every position multiplied by s component by component.
    void Mul(Vec3<T> const& s) { AritmeticMul(s); }
    void AritmeticMul(Vec3<T> const& s) { AritmeticMul(s, Interval{0, Length()}); }
    void AritmeticMul(Vec3<T> const& s, Interval const& r);
    // d subtracted from every position (or from those of r).
    void AritmeticSub(Vec3<T> const& d) { AritmeticSub(d, Interval{0, Length()}); }
    void AritmeticSub(Vec3<T> const& d, Interval const& r);

    // ---- Position queries and merging ------------------------------------------------------
    //
    // Two points are close when their coordinates differ by less than tol on each axis (so
    // tol 0 finds nothing). Negative entries of the index lists name no point and are left
    // alone.

    // The lowest index of a point close to p; -1 when there is none.
    int FindPntPos(Vec3<T> const& p, T tol) const;
    // For each source index in order and each dst entry in order: a dst entry naming another
    // point close to the source point becomes the source index. True when an entry changed.
    bool Merge(DynamicArray<int> const& src, DynamicArray<int>& dst, T tol) const;
    // The same with the source indexes taken from the grid row by row.
    bool Merge(DynamicGrid<int> const& src, DynamicArray<int>& dst, T tol) const;
    // Each entry becomes the index of the earliest entry whose (different) point is close to
    // it; the list keeps its length. True when an entry changed.
    template <class A>
    bool MergeArr(A& list, T tol) const;

    // ---- Topology queries (over the point's topology range) --------------------------------

    bool IsPntElemIncid(int pnt, int elem) const;
    bool IsPntElemIhEdgIncid(int pnt, int elem, int ih, int edg) const;
    // Index in the topology list of the point's first record equal to t in element, loop,
    // edge and point index; -1 when none.
    int FindPntPtI(int pnt, PntTopo const& t) const;
    // The point's first record of element elem (a default record when it has none).
    PntTopo const& FindPntElemPt(int pnt, int elem) const;
    // The number of distinct groups (groups[element index], negative groups skipped) of the
    // elements at the point, counted to at most 3; the first two are written to grp.
    unsigned CalcIncidGrpCntMax3(Vec2<int>& grp, DynamicArray<int> const& groups, int pnt) const;
    // The edges {element, loop, edge} of the listed elements that hold every point of the
    // surface's edge edg; out is filled (it is empty on entry) and its count returned.
    template <class S>
    unsigned CalcElemEdgPnt_ShaEtp(DynamicArray<EdgTopo>& out, DynamicArray<int> const& elems,
                                   S const& surf, EdgTopo const& edg) const;

    // ---- UV entries ------------------------------------------------------------------------

    // Sets the uv of map in the range, or adds an entry for it: the range is copied to the end
    // of the list with the new entry behind it and names the copy.
    void AddOrChange_PntUv(Interval& range, Vec2<T> const& uv, int map, int growth);
    // Takes the entry of map out of the range (the last entry moves into its place).
    void RemoveUvFromUvIntr(Interval& range, int map);
    // True when the range lies in the list and no two of its entries name the same map (entries
    // without a map, -1, name none); true for an empty range.
    bool IsUvIntrUniqueMapI(Interval const& range) const;
    // The range's entry count plus the number of entries of point pnt whose map occurs in
    // none of the range's entries.
    int CalcUniqueUvMapCnt(Interval const& range, int pnt) const;
    // out (empty on entry) receives the maps of the reference's own entries, then those of
    // its stored point's entries not in out yet; entries without a map (-1) are left out.
    void CalcUniqueUvMapI(DynamicArray<unsigned int>& out, PRef<T> const& ref, int) const;
    // The index in the UV entry list of the range's first entry with this map; -1 when there
    // is none or the range does not lie in the list.
    int FindUvMap(Interval const& range, int map) const;

    // ---- Control-point references ----------------------------------------------------------

    // A free reference gets a new stored point at its position (the refresh state stays).
    template <class P>
    requires std::is_base_of_v<PRef<T>, P>
    void RefreshNoPnt(P& ref, int growth);
    // Every free reference of an array gets a stored point; the last wrap entries repeat the
    // first ones and take, when free, only the index of the reference they repeat.
    template <class P>
    void RefreshNoPnt(ObjectArray<P>& refs, int wrap);
    // The same for a grid whose last ru rows and last rv columns repeat the first ones; the
    // repeated references become whole copies of the ones they repeat.
    template <class P>
    void RefreshNoPnt(ObjectGrid<P>& grid, int ru, int rv);

    // ---- Validation and record -------------------------------------------------------------

    // Every used range lies inside its list, no UV range names a map twice, and a non-empty
    // topology list holds exactly one record per edge point of every element.
    template <class E>
    bool IsValid(Container<E> const& elems) const;

    // Record: N (int32), N × (position, UV range first, UV range count), M (int32), M × (uv,
    // map index); reals are T. Status, host handles, topology ranges, tags and the topology
    // list are not stored. Export stops at the first failed write.
    bool Export(MemBlockW& writer) const;
    // Reads the record into an empty store. False at the first short read, at a count that
    // the remaining bytes cannot hold, and when a point's UV range leaves the UV entry list;
    // what was read before stays.
    bool Import(MemBlockR& reader, double version);

    // ---- Legacy point remapping (defined in geom/elem/Remap.h and Remap.cpp) ---------------
    //
    // map holds one entry per source point: -1 (or the not-used marker) until the point has a
    // copy in this store, then the copy's index.

    // i = -1 stays; otherwise source point i is copied whole into this store on first use
    // (growth step `growth`) and i becomes the copy's index. An i outside the map becomes -1.
    void RemapPntLegacy(int& i, DynamicArray<int>& map, Points const& source, int growth);
    // The same for a reference that names a point: its index becomes the copy's and its
    // refresh state -1. A reference without a stored point is left alone.
    template <class P>
    void RemapP_Leg(P& ref, DynamicArray<int>& map, Points const& source, int growth);
    // Every reference of an array in order (growth step: the array's length), or of a grid
    // row by row (growth step: U·V).
    template <class P>
    void RemapP_Leg(ObjectArray<P>& refs, DynamicArray<int>& map, Points const& source);
    template <class P>
    void RemapP_Leg(ObjectGrid<P>& grid, DynamicArray<int>& map, Points const& source);

private:
    // Whether a and b lie closer than tol on each axis.
    static bool IsClose(Vec3<T> const& a, Vec3<T> const& b, T tol);
    // Redirects the entries of list from position `from` on that name another point close to
    // point s to s; true when one changed.
    template <class A>
    bool MergeInto(int s, A& list, int from, T tol) const;
};

// ---- Member templates ---------------------------------------------------------------------

template <class T>
template <class S, class R>
bool PntUv<T>::Alloc(S const& store, R const& ref, int map) {
    int k = store.FindUvMap(ref.m_uv, map);
    if (k < 0 && ref.m_pnt >= 0 && ref.m_pnt < store.Length())
        k = store.FindUvMap(store.m_pnts[ref.m_pnt].m_uv, map);
    if (k < 0) {
        m_map = -1;
        return false;
    }
    *this = store.m_uvs[k];
    return true;
}

template <class T>
template <class E>
void Points<T>::AddPntsNoElemTransf(Points const& src, Container<E> const& elems,
                                    CSys<T> const& cs) {
    int const n = src.Length();
    DynamicArray<bool> used(n);
    for (int j = 0; j < n; ++j) used[j] = false;
    for (int e = 0; e < elems.Length(); ++e) {
        E const* elem = elems[e];
        if (elem == nullptr) continue;
        PntTopo t;
        do {
            int const i = elem->Pnt(t);
            if (i >= 0 && i < n) used[i] = true;
        } while (elem->IterElemP(t));
    }
    for (int j = 0; j < n; ++j) {
        if (used[j]) continue;
        Pnt<T> rec;
        cs.CalcPntCsToWorld(rec.m_pos, src.m_pnts[j].m_pos);
        rec.m_status = Pnt<T>::c_free_copy;
        rec.m_tag = j;
        m_pnts.Add(rec, n);
    }
}

template <class T>
template <class A>
bool Points<T>::MergeInto(int s, A& list, int from, T tol) const {
    if (s < 0) return false;
    bool changed = false;
    for (int k = from; k < list.Length(); ++k) {
        int const d = list[k];
        if (d < 0 || d == s) continue;
        if (IsClose(m_pnts[s].m_pos, m_pnts[d].m_pos, tol)) {
            list[k] = s;
            changed = true;
        }
    }
    return changed;
}

template <class T>
template <class A>
bool Points<T>::MergeArr(A& list, T tol) const {
    bool changed = false;
    for (int i = 0; i + 1 < list.Length(); ++i)
        changed = MergeInto(list[i], list, i + 1, tol) || changed;
    return changed;
}

template <class T>
template <class S>
unsigned Points<T>::CalcElemEdgPnt_ShaEtp(DynamicArray<EdgTopo>& out,
                                          DynamicArray<int> const& elems, S const& surf,
                                          EdgTopo const& edg) const {
    auto listed = [&elems](int e) {
        for (int k = 0; k < elems.Length(); ++k)
            if (elems[k] == e) return true;
        return false;
    };
    PntTopo t;
    t.m_elem = edg.m_elem;
    t.m_ih = edg.m_ih;
    t.m_edg = edg.m_edg;
    bool first = true;
    do {
        int const p = surf.Pnt(t);
        Interval const r = p >= 0 && p < Length() ? m_pnts[p].m_topo : Interval{};
        if (!IsIntrUsed(r)) {
            out.Reset();
        } else if (first) {
            for (int k = r.start; k < r.start + r.count; ++k) {
                PntTopo const& rec = m_topo[k];
                if (listed(rec.m_elem)) out.Add(EdgTopo{rec.m_elem, rec.m_ih, rec.m_edg}, r.count);
            }
        } else {
            for (int j = out.Length() - 1; j >= 0; --j) {
                bool held = false;
                for (int k = r.start; k < r.start + r.count && !held; ++k)
                    held = m_topo[k].IsEqualEdg(out[j]);
                if (!held) out.DeleteFast(j);
            }
        }
        first = false;
    } while (surf.IterTpEdgPnt(t));
    return static_cast<unsigned>(out.Length());
}

template <class T>
template <class P>
requires std::is_base_of_v<PRef<T>, P>
void Points<T>::RefreshNoPnt(P& ref, int growth) {
    if (ref.m_pnt == -1) ref.m_pnt = AddPoint(ref.CalcCp(), growth);
}

template <class T>
template <class P>
void Points<T>::RefreshNoPnt(ObjectArray<P>& refs, int wrap) {
    int const n = refs.Length();
    if (wrap < 0) wrap = 0;
    int const distinct = n - wrap;
    if (distinct <= 0) return;
    for (int j = 0; j < distinct; ++j)
        if (refs[j].m_pnt < 0) refs[j].m_pnt = AddPoint(refs[j].CalcCp(), n);
    for (int j = distinct; j < n; ++j)
        if (refs[j].m_pnt < 0) refs[j].m_pnt = refs[j % distinct].m_pnt;
}

template <class T>
template <class P>
void Points<T>::RefreshNoPnt(ObjectGrid<P>& grid, int ru, int rv) {
    int const nU = grid.CountU();
    int const nV = grid.CountV();
    int const du = nU - (ru > 0 ? ru : 0);
    int const dv = nV - (rv > 0 ? rv : 0);
    if (du <= 0 || dv <= 0) return;
    for (int u = 0; u < du; ++u)
        for (int v = 0; v < dv; ++v)
            if (grid[u][v].m_pnt < 0) grid[u][v].m_pnt = AddPoint(grid[u][v].CalcCp(), nU * nV);
    for (int v = dv; v < nV; ++v)
        for (int u = 0; u < du; ++u) grid[u][v] = grid[u][v % dv];
    for (int u = du; u < nU; ++u)
        for (int v = 0; v < nV; ++v) grid[u][v] = grid[u % du][v];
}

template <class T>
template <class E>
bool Points<T>::IsValid(Container<E> const& elems) const {
    for (int j = 0; j < Length(); ++j) {
        Pnt<T> const& p = m_pnts[j];
        if (!IsUvIntrUniqueMapI(p.m_uv)) return false;
        Interval const& t = p.m_topo;
        if (IsIntrUsed(t) && static_cast<long long>(t.start) + t.count > m_topo.Length())
            return false;
    }
    if (m_topo.Length() == 0) return true;
    long long total = 0;
    for (int e = 0; e < elems.Length(); ++e) {
        E const* elem = elems[e];
        if (elem == nullptr) continue;
        PntTopo t;
        do ++total;
        while (elem->IterElemEdgPnt(t));
    }
    return total == m_topo.Length();
}

// ---- Boxes, frames and normals over a store -------------------------------------------------
//
// The store forms of BBox::Set (here SetBox), BBox::AddPnt and the CSys conversions, with the
// same rules as the forms over plain positions; the store records keep every field but the
// position.

// The box of the positions of all stored points, in store order; an empty store changes
// nothing, the valid flag included.
template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts);
// The same over the stored points that idx lists, in list order.
template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts, DynamicArray<int> const& idx);
// The empty extent grown by the stored points that a net of weighted references names, row by
// row. References that name no stored point (index -1) add nothing; an empty net leaves the
// empty extent.
template <class T>
void SetBox(BBox<T>& box, Points<T> const& pts, ObjectGrid<PntPw<T>> const& grid);
// Grows the box by the record's position (BBox::AddPnt).
template <class T>
void AddPnt(BBox<T>& box, Pnt<T> const& p);

// Every stored position carried from cs to world, or from world to cs, in place.
template <class T>
void CalcPntsCsToWorld(CSys<T> const& cs, Points<T>& pts);
template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, Points<T>& pts);
// out gets the count of in; record m's position becomes in's position m carried from world to
// cs, its other fields stay (records out gains are new default records).
template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, Points<T>& out, Points<T> const& in);
// out2 gets one entry per index: the 2-D local position of stored point idx[m].
template <class T>
void CalcPntsWorldToCs(CSys<T> const& cs, VectorArray<Vec2<T>, T>& out2, Points<T> const& pts,
                       DynamicArray<int> const& idx);
// The empty extent, valid, grown by every stored position carried from world to cs.
template <class T>
void CalcBoxWorldToCs(CSys<T> const& cs, BBox<T>& box, Points<T> const& a);
// Every stored position mirrored across the plane through p0 that holds p0->p1 and the frame's
// k axis (CSys::MirrorPnts); nothing moves when p0->p1 is parallel to k or of no length.
template <class T>
void MirrorPnts(CSys<T> const& cs, Points<T>& pts, Vec3<T> const& p0, Vec3<T> const& p1);

// The normal of a polygon listed by stored point indexes (CalcSurfNormFnc at the first, the
// second and the last index). Fewer than three indexes: n becomes the zero vector and the
// result is false.
bool CalcSurfNormFnc(Points<double> const& pts, DynamicArray<int> const& idx, Vec3<double>& n,
                     double tol);
// The area of the triangle of the three stored points whose indexes are x, y and z.
double AreaTriangle(Points<double> const& pts, Vec3<int> const& idx);
