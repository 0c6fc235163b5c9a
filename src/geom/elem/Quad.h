#pragma once

// Quad<T>: the four-sided face of a NURBS model (element type code 3, kind flag 8). Four corner
// references into the model's point store and four straight edges; edge e runs from corner e
// to corner (e + 1) mod 4, and a point record names corner (edge + point) mod 4. Like the
// triangle it is always oriented (Orient 0) and has one loop.
//
// Beyond the triangle's answers the quad is also a 2 x 2 grid patch: a bilinear point
// evaluation, a grid view for the grid tools, corner-local normals, division into a grid of
// smaller quads, and the reduction to a triangle when one of its edges has collapsed.
//
// The face normal is (corner 1 - corner 0) x (corner 3 - corner 0), normalised; corner 2 takes
// no part. Wherever a plane is needed (snapping, ray hits) a quad whose corners are not planar
// is taken as the plane through corner 0 with that normal.
//
// Instanced for double and float (compiled once in Quad.cpp).

#include "base/StaticArray.h"
#include "base/Vec4.h"
#include "geom/elem/LinearSurface.h"

template <class T>
class Triangle;

template <class T>
class Quad : public LinearSurface<T> {
public:
    // The four corners; the count is always 4.
    StaticArray<PntPos<T>, 4, 4> m_corners;

    // ---- Construction --------------------------------------------------------------------

    // An empty quad on a point store (for reading a record): corners without stored points.
    explicit Quad(Points<T> const& store);
    // Host polygon and four stored point indices (positions from the store); then the box and
    // a perspective bubble.
    Quad(Points<T> const& store, st_GCorePolygon* host, Vec4<int> const& idx);
    // Host polygon and copies of four references; then the box.
    Quad(Points<T> const& store, st_GCorePolygon* host, PRef<T> const& a, PRef<T> const& b,
         PRef<T> const& c, PRef<T> const& d);
    // No host polygon, copies of four references; then the box.
    Quad(Points<T> const& store, PRef<T> const& a, PRef<T> const& b, PRef<T> const& c,
         PRef<T> const& d);
    // Header (host polygon, material, sketch colour, element index) from another element,
    // copies of four references; then the box.
    Quad(Points<T> const& store, Element<T> const& header, PRef<T> const& a, PRef<T> const& b,
         PRef<T> const& c, PRef<T> const& d);

    ~Quad() override;

    // ---- Element operations --------------------------------------------------------------

    using Element<T>::Clone;
    Element<T>* Clone(Points<T> const& store) const override;
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    void Copy(Element<T> const& src) override;
    void RefreshBox() override;
    void RemapPntLegacy(Remap<T>& remap) override;

    // The point walks come from LinearSurface<T>, built on these edge walks.
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;

    int CalcPRefCount() const override { return 4; }
    T CalcEdgIsoT(PntTopo const& t) const override { return t.m_pt == 0 ? T(0) : T(1); }
    // The mean of the four cached corner positions.
    void CalcMid(Vec3<T>& out) const override;
    ElemRemapUv<T>* CalcElemRemapUv(int) const override;
    // The edges' line segments, tangents, picks, drawing, the walks over points, the face
    // normal (from corners 0, 1 and 3) and direction come from LinearSurface<T>; a pick's
    // segment is made from copies of the corners (they need no stored points).
    // Corner picks, then edge picks, then (with none of those) the face pick.
    void CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask, int item,
                  T thresh) const override;

    bool IsOrient() const override { return true; }
    // Another quad with the same material and the same four corners in the same order.
    bool IsEqual(Element<T> const& o) const override;

    // Record: the element header, then per corner the int32 stored point index and the UV
    // range (two int32). Import refuses a stored point index outside the store.
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;

    e_Elem Type() const override { return e_ElemQuad; }
    f_Elem Flag() const override { return f_ElemQuad; }
    f_SnapMask ElemSNapMask() const override {
        return static_cast<f_SnapMask>(f_SnapPolygon | f_SnapQuad);
    }
    e_CwAcw Orient() const override { return e_CwAcw(e_CwAcw::c_cw); }

    PRef<T> const& PC(PntTopo const& t) const override { return m_corners[CornerI(t)]; }
    PRef<T>& PM(PntTopo const& t) override { return m_corners[CornerI(t)]; }

    int EdgCount(int) const override { return 4; }
    int IhCount() const override { return 1; }

    // ---- Surface operations --------------------------------------------------------------

    // No flag: a clone; exactly one flag: the triangle left when a collapsed edge is taken
    // out (null when no edge has collapsed); two or more: null.
    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                            MergePnts<T> const* merge) const override;
    // Grid division: equal counts on opposite edges cut the quad into a grid of quads; other
    // counts turn the border cells into polygon islands.
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            Container<Container<BaseSegment<T>>>& shaSegs,
                                            DynamicArray<ShaEtpI> const& shaEtp,
                                            DynamicArray<unsigned int> const& divs) const override;
    void RefreshNoPnt(NewPntCnt& cnt) override;
    void RefreshNoPnt(Points<T>& store) override;
    // The order becomes 0, 3, 2, 1.
    void FlipNorm() override;
    // The order becomes 3, 0, 1, 2 (the argument is not used).
    void ShiftEdg(int) override;
    // To the previous edge (the quad's orientation is clockwise).
    bool IterEdgAcw(EdgTopo& e) const override;
    Vec2<int> CalcGridCountUV(EdgTopo const&) const override { return Vec2<int>(2, 2); }
    // Grid position (i, j) seen from the record's edge e: (0, 0) corner e + 1, (1, 0) corner e,
    // (0, 1) corner e + 2, (1, 1) corner e + 3.
    PntTopo CalcGridPT(EdgTopo const& e, int i, int j) const override;
    // The normal of the corner's own plane; the face normal where that plane has none.
    bool CalcIsoNorm(Vec3<T>& n, PntTopo const& t) const override;
    bool CalcEdgIsoNorm(BRay<T>& out, PntTopo const& t) const override;
    bool IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const override;
    // The whole array is the polygon; strictly inside, farther than tol from its outline.
    bool IsPntInSurface(DynamicArray<Vec2<T>> const& corners, Vec2<T> const& p,
                        T tol) const override;

    // ---- Quad operations -----------------------------------------------------------------

    // The UV of a position for one UV map, interpolated in the triangle 0, 1, 2 when the
    // position lies in it, else in the triangle 2, 3, 0.
    PntUv<T> CalcInterpPntUv(Vec3<T> const& p, int map) const;
    // The bilinear point: v runs along edge 0 (corner 0 to 1), u from corner 0 towards 3.
    Vec3<T> CalcPnt(T u, T v) const;

private:
    static int Wrap4(int i) { return ((i % 4) + 4) % 4; }
    static int CornerI(PntTopo const& t) { return Wrap4(t.m_edg + t.m_pt); }
    // All four corners become copies of the references (zero positions for none).
    void SetCorners(PRef<T> const& a, PRef<T> const& b, PRef<T> const& c, PRef<T> const& d);
    PntPos<T>* Corners() { return &m_corners[0]; }
    PntPos<T> const* Corners() const { return &m_corners[0]; }
};

extern template class Quad<double>;
extern template class Quad<float>;
