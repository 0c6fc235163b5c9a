#pragma once

// PolygonIsland<T>: the planar polygon of straight edges with any number of holes (element
// type code 4, kind flag 16). Loop 0 is the outline (the "island"), every further loop a hole
// (loop h + 1 is hole h). The vertices of all loops lie back to back in one array of position
// references into the model's point store, one {first, count} range per loop; a loop closes
// implicitly (edge e of a loop of n vertices runs from vertex e to vertex (e + 1) mod n).
//
// A point record names vertex (edge + point) mod count of its loop. The island keeps the
// winding its outline had, in its own 2-D frame, when it was made (1 anticlockwise, 0
// clockwise, -1 undecided); nothing here recomputes it, FlipNorm included.
//
// The 2-D projection (AllocPnt2dBuff) fills the calling thread's buffer of Surface<T>; hole
// bridging and the host writer read it through IslandPos2d, HolePos2d and IhPos2d on the same
// thread.
//
// Every loop holds at least one vertex: the constructors leave empty lists out and Import
// refuses them. Accessors given a record outside the loops answer a free reference rather than
// reading past the arrays (an island read without loops is valid).
//
// Instanced for double and float (compiled once in PolygonIsland.cpp).

#include "base/ObjectArray.h"
#include "geom/elem/LinearSurface.h"

// What AllocPnt2dBuff projects, and how the buffer is indexed.
enum e_PolBuff2dType : int {
    e_PolBuff2dElemPnt = 0, // every point of the element, at its stored point index
    e_PolBuff2dIsland = 1,  // the outline, at its vertex number
    e_PolBuff2dIdsPnt = 2,  // the points of the id list, at their stored point index
    e_PolBuff2dIds = 3,     // the points of the id list, at their place in the list
};

template <class T>
class PolygonIsland : public LinearSurface<T> {
public:
    e_CwAcw m_orientation;              // winding of the outline as recorded; -1 undecided
    DynamicArray<Interval> m_ih_ranges; // {first position, vertex count} per loop
    ObjectArray<PntPos<T>> m_positions; // the vertices of all loops, loop after loop

    // ---- Construction --------------------------------------------------------------------

    // An empty island (no loops, orientation -1) on a point store, for reading a record.
    explicit PolygonIsland(Points<T> const& store);
    // One loop per inner container, each reference copied in order.
    PolygonIsland(Points<T> const& store, st_GCorePolygon* host,
                  Container<Container<PRef<T>>> const& loops, e_CwAcw orientation);
    // One loop per closed polyline curve (BaseCurve<T>): the first control point of each of
    // its segments, whose starts are the corners. A template over the curve kind, so that the
    // element headers need not include the curves.
    template <class C>
    requires requires(C const& c) { c.SegCount(); }
    PolygonIsland(Points<T> const& store, st_GCorePolygon* host, Container<C> const& curves,
                  e_CwAcw orientation)
        : PolygonIsland(store, host, orientation) {
        int total = 0;
        for (int l = 0; l < curves.Length(); ++l)
            if (curves[l] != nullptr) total += curves[l]->SegCount();
        m_positions.ReAllocMem(total);
        for (int l = 0; l < curves.Length(); ++l) {
            C const* cur = curves[l];
            int const n = cur != nullptr ? cur->SegCount() : 0;
            if (n <= 0) continue;
            PntPos<T>* p = AddLoopM(n);
            for (int s = 0; s < n; ++s) p[s].Copy(cur->Seg()[s]->PC(0));
        }
        RefreshBox();
    }
    // One loop of copies, no host polygon; the orientation is that of the outline in the
    // island's own frame (-1 when it has no normal).
    PolygonIsland(Points<T> const& store, ObjectArray<PntPos<T>> const& outline);
    // One loop of copies.
    PolygonIsland(Points<T> const& store, st_GCorePolygon* host, Container<PRef<T>> const& outline,
                  e_CwAcw orientation);
    ~PolygonIsland() override;

    // Takes other's orientation, loop ranges and positions.
    void CopyPol(PolygonIsland const& other);

    // ---- Island operations ---------------------------------------------------------------

    // Fills the calling thread's 2-D buffer (Surface<T>::Pnt2dBuffM) with points of this
    // island or of the id list mapped into the island's frame (or the list's); see
    // e_PolBuff2dType. False, the buffer unchanged, when no normal is found; true when the
    // buffer is not empty. A fill by stored point index writes only the entries of its points,
    // in time of their number, not of the store's.
    bool AllocPnt2dBuff(e_PolBuff2dType type, DynamicArray<int> const* ids) const;
    // The buffer entry at the stored point index of vertex v of the outline, of hole h, or of
    // loop ih; valid after AllocPnt2dBuff of type 0 or 2 on the same thread. An entry that
    // fill did not write answers the origin.
    Vec2<T> const& IslandPos2d(int v) const { return IhPos2d(0, v); }
    Vec2<T> const& HolePos2d(int h, int v) const { return IhPos2d(h + 1, v); }
    Vec2<T> const& IhPos2d(int ih, int v) const;
    // Appends the stored point index of every position, in position order.
    void ExportPnt(DynamicArray<int>& out) const;
    // Cuts a hole-free island of more than 3 positions into quads and triangles, appended to
    // out; then every element of out is marked dirty. tol has no effect. True when out is not
    // empty.
    bool CalcQuad(Points<T> const& store, Container<Element<T>>& out, T tol) const;
    // The island made by dividing the edges of any linear surface: divs[r] > 1 cuts edge r
    // (running number) into that many equal pieces, sharing the new points with the
    // neighbours through the segment chains of the shared slots. The caller owns it.
    static PolygonIsland* CloneDivEdg(Points<T> const& store, NewPntCnt& cnt,
                                      Container<Container<BaseSegment<T>>>& shaSegs,
                                      DynamicArray<ShaEtpI> const& shaEtp,
                                      LinearSurface<T> const& surf,
                                      DynamicArray<unsigned int> const& divs);

    // ---- Element operations --------------------------------------------------------------

    using Element<T>::Clone;
    Element<T>* Clone(Points<T> const& store) const override;
    // A copy on this island's own store carried from cs to world (the store argument is not
    // used); the box covers the carried outline.
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    void Copy(Element<T> const& src) override;
    // The box of the outline's cached positions; the empty extent (valid) without a loop or
    // with an outline of fewer than 3 vertices.
    void RefreshBox() override;
    void RemapPntLegacy(Remap<T>& remap) override;

    // Edge walks over all loops (the point walks of LinearSurface<T> follow them), and within
    // one loop. The edges' segments, tangents, picks, drawing, the face normal (first, second
    // and last vertex of the outline) and direction come from LinearSurface<T>.
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;
    bool IterIhEdgFwd(EdgTopo& e) const override;
    bool IterIhEdgRev(EdgTopo& e) const override;

    int CalcPRefCount() const override { return m_positions.Length(); }
    T CalcEdgIsoT(PntTopo const& t) const override { return t.m_pt == 1 ? T(1) : T(0); }
    // Flags the edges whose ends are one stored point, and every edge of a loop left with at
    // most 2 unflagged edges (see the definition).
    bool CalcElemEdgErr(DynamicArray<bool>& err) const override;
    // The mean of all cached positions.
    void CalcMid(Vec3<T>& out) const override;
    ElemRemapUv<T>* CalcElemRemapUv(int count) const override;
    // Vertex picks, else edge picks, else the face pick.
    void CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask, int item,
                  T thresh) const override;

    bool IsOrient() const override { return !(m_orientation == e_CwAcw::c_undecided); }
    // Another island with the same material, equal positions and equal loop ranges.
    bool IsEqual(Element<T> const& o) const override;

    // Record: header; orientation (from data version 2018.4947 on); loop count and {first,
    // count} pairs; position count and per position stored point index, UV first, UV count.
    // Import refuses loop ranges that do not tile the positions, counts the stream cannot
    // hold, and stored point indexes outside the store.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;

    e_Elem Type() const override { return e_ElemPolIsland; }
    f_Elem Flag() const override { return f_ElemPolIsland; }
    f_SnapMask ElemSNapMask() const override { return f_SnapPolygon; }
    e_CwAcw Orient() const override { return m_orientation; }

    PRef<T> const& PC(PntTopo const& t) const override;
    PRef<T>& PM(PntTopo const& t) override;

    int EdgCount(int ih) const override;
    int IhCount() const override { return m_ih_ranges.Length(); }

    // ---- Surface operations --------------------------------------------------------------

    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                            MergePnts<T> const* merge) const override;
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            Container<Container<BaseSegment<T>>>& shaSegs,
                                            DynamicArray<ShaEtpI> const& shaEtp,
                                            DynamicArray<unsigned int> const& divs) const override;
    void RefreshNoPnt(NewPntCnt& cnt) override;
    void RefreshNoPnt(Points<T>& store) override;
    // Reverses the outline keeping its first vertex, and every hole completely.
    void FlipNorm() override;
    // Loop ih's last vertex becomes its first.
    void ShiftEdg(int ih) override;
    // Never hits: an island is not ray-traced.
    bool IterateRay(SurFoot<T, Vec3<T>>&, BRay<T> const&, T) const override { return false; }
    // pts holds one 2-D point per position: inside the outline and outside every hole,
    // farther than tol from every edge.
    bool IsPntInSurface(DynamicArray<Vec2<T>> const& pts, Vec2<T> const& p, T tol) const override;

private:
    // An empty island with a host polygon and an orientation.
    PolygonIsland(Points<T> const& store, st_GCorePolygon* host, e_CwAcw orientation);
    // The position index a record names; -1 outside the loops.
    int PosI(int ih, int edg, int pt) const;
    int PosI(PntTopo const& t) const { return PosI(t.m_ih, t.m_edg, t.m_pt); }
    // Appends a loop of the given references (none appended for an empty list).
    template <class Refs>
    void AddLoop(Refs const& refs);
    // Appends a loop of n positions; returns the first of them.
    PntPos<T>* AddLoopM(int n);
};

extern template class PolygonIsland<double>;
extern template class PolygonIsland<float>;
