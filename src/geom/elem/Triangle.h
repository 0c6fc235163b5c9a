#pragma once

// Triangle<T>: the flat three-sided face of a NURBS model (element type code 2, kind flag 4).
// Three corner references into the model's point store, three straight edges, one loop, no
// holes and no knots; everything a surface element answers is answered from the corners.
//
// Corner order is the whole topology: edge e runs from corner e to corner (e + 1) mod 3, and a
// point record names corner (edge + point) mod 3 (element and loop indexes are not looked at).
// The element is always oriented, clockwise (Orient 0): the corner order is the winding, and
// the face normal is (corner 1 - corner 0) x (corner 2 - corner 0), normalised.
//
// Record (inside the model record): the element header, then per corner the int32 stored
// point index and the UV range (two int32). It holds no reals, so it is the same in the double
// and the float model; positions come from the store.
//
// Instanced for double and float (compiled once in Triangle.cpp).

#include "base/StaticArray.h"
#include "geom/elem/LinearSurface.h"

template <class T>
class Triangle : public LinearSurface<T> {
public:
    // The three corners; the count is always 3.
    StaticArray<PntPos<T>, 3, 3> m_corners;

    // ---- Construction --------------------------------------------------------------------
    //
    // Every form starts from the header defaults and three corners without stored points
    // (refresh state -1, index -1, no UV entries).

    // An empty triangle on a point store (for reading a record).
    explicit Triangle(Points<T> const& store);
    // Host polygon and three stored point indexes (positions from the store); then the box and
    // a perspective bubble. An index the store does not hold leaves its corner free.
    Triangle(Points<T> const& store, st_GCorePolygon* host, Vec3<int> const& idx);
    // Host polygon and copies of three references; then the box.
    Triangle(Points<T> const& store, st_GCorePolygon* host, PRef<T> const& a, PRef<T> const& b,
             PRef<T> const& c);
    // Header (host polygon, material, sketch colour, element index) from another element,
    // copies of three references; then the box.
    Triangle(Points<T> const& store, Element<T> const& header, PRef<T> const& a, PRef<T> const& b,
             PRef<T> const& c);

    ~Triangle() override;

    // ---- Element operations --------------------------------------------------------------

    using Element<T>::Clone;
    Element<T>* Clone(Points<T> const& store) const override;
    // A copy on this triangle's own store (the store argument is not used) with every corner
    // carried from cs to world in the given clone mode; then the box.
    Element<T>* CloneCsToWorld(Points<T> const& store, CSys<T> const& cs,
                               e_CloneP mode) const override;
    // The header with the box, then the corners of the other triangle; an element of another
    // kind gives only its header.
    void Copy(Element<T> const& src) override;
    void RefreshBox() override;
    void RemapPntLegacy(Remap<T>& remap) override;

    // The point walks come from LinearSurface<T>, built on these edge walks.
    bool IterElemEdgFwd(EdgTopo& e) const override;
    bool IterElemEdgRev(EdgTopo& e) const override;

    int CalcPRefCount() const override { return 3; }
    // The edges' line segments, tangents, picks, drawing, the walks over points, the face
    // normal and direction come from LinearSurface<T>; only a pick's segment is the
    // triangle's own.
    using LinearSurface<T>::CalcEtpSeg;
    // Between the stored points of the pick's edge; null when a corner has none in the store
    // or the pick names no edge.
    BaseSegment<T>* CalcEtpSeg(GeomPick<T> const& pick) const override;
    T CalcEdgIsoT(PntTopo const& t) const override { return t.m_pt == 0 ? T(0) : T(1); }
    // For each edge whose corners are one stored point: three false flags when the array is
    // empty, then that edge's flag set. True when the array holds flags.
    bool CalcElemEdgErr(DynamicArray<bool>& flags) const override;
    // The mean of the three cached corner positions.
    void CalcMid(Vec3<T>& out) const override;
    // A new TriRemapUv over this triangle (the argument is not used).
    ElemRemapUv<T>* CalcElemRemapUv(int) const override;
    // Corner picks, else edge picks, else the face pick; see Triangle.cpp.
    void CalcSnap(Container<EventPick<T>>& picks, Event<T> const& ev, f_SnapMask mask, int item,
                  T radius) const override;

    bool IsOrient() const override { return true; }
    // Another triangle with the same material and, corner by corner, equal references
    // (PntPos<T>::IsEqual: a corner without a stored point is never equal).
    bool IsEqual(Element<T> const& o) const override;

    // Import refuses a stored point index the store does not hold (other than -1).
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;

    e_Elem Type() const override { return e_ElemTriangle; }
    f_Elem Flag() const override { return f_ElemTriangle; }
    f_SnapMask ElemSNapMask() const override { return f_SnapPolygon; }
    e_CwAcw Orient() const override { return e_CwAcw(e_CwAcw::c_cw); }

    PRef<T> const& PC(PntTopo const& t) const override { return m_corners[CornerI(t)]; }
    PRef<T>& PM(PntTopo const& t) override { return m_corners[CornerI(t)]; }

    int EdgCount(int) const override { return 3; }
    int IhCount() const override { return 1; }

    // ---- Surface operations --------------------------------------------------------------

    // Null when any edge is flagged (a triangle cannot lose an edge); a clone onto the store
    // when none is.
    Element<T>* CloneDelEdg(Points<T> const& store, DynamicArray<bool> const& delEdg,
                            MergePnts<T> const* merge) const override;
    // Edge division: a fan of triangles when one edge is divided, a strip of quads with one
    // triangle when two consecutive edges have the same count and the third is whole, else
    // one polygon island. See Triangle.cpp.
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const& store, NewPntCnt& cnt,
                                            Container<Container<BaseSegment<T>>>& shaSegs,
                                            DynamicArray<ShaEtpI> const& shaEtp,
                                            DynamicArray<unsigned int> const& divs) const override;
    // Each corner without a stored point takes the counter's next number (refresh state 3).
    void RefreshNoPnt(NewPntCnt& cnt) override;
    // Each corner without a stored point is added to the store at its position.
    void RefreshNoPnt(Points<T>& store) override;
    // The order becomes 0, 2, 1: the normal flips, corner 0 stays first.
    void FlipNorm() override;
    // The order becomes 2, 0, 1 (the argument is not used).
    void ShiftEdg(int) override;
    // Where the ray passes within tol of an edge (edges first), else where it meets the face.
    bool IterateRay(SurFoot<T, Vec3<T>>& foot, BRay<T> const& ray, T tol) const override;
    // The first three entries are the corners in a 2D plane: strictly inside, farther than
    // tol from every edge.
    bool IsPntInSurface(DynamicArray<Vec2<T>> const& corners, Vec2<T> const& p,
                        T tol) const override;

    // ---- Triangle operations -------------------------------------------------------------

    // The UV of a position for one UV map, interpolated (or extrapolated) from the corners'
    // UV entries; map index -1 when a corner has no entry for the map.
    PntUv<T> CalcInterpPntUv(Vec3<T> const& p, int map) const;

private:
    static int Wrap3(int i) { return ((i % 3) + 3) % 3; }
    static int CornerI(PntTopo const& t) { return Wrap3(t.m_edg + t.m_pt); }
    void SetCorners(PRef<T> const& a, PRef<T> const& b, PRef<T> const& c);
    PntPos<T>* Corners() { return &m_corners[0]; }
    PntPos<T> const* Corners() const { return &m_corners[0]; }
    // Corners e and e + 1 denote one stored point.
    bool IsEdgDegenerate(int e) const { return m_corners[e].IsSamePnt(m_corners[Wrap3(e + 1)]); }
};

extern template class Triangle<double>;
extern template class Triangle<float>;
