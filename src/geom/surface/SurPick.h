#pragma once

// Pick records of surface elements.
//
// ESurPick<T> names a surface element, one of its loops (islands), an edge of that loop, a
// point of the edge and a parameter along the edge (the edge segment's own parameter). A grid
// surface's pick (GSurPick<T>) adds a control point of the grid, an iso line in each direction
// and the surface parameters of a foot point. Unset values are -1 and the largest finite T.
//
// Every surface pick answers the same item and edge equality, so picks of one surface compare
// equal whatever their kind.

#include "geom/elem/GeomPick.h"

template <class T>
class ESurPick : public GeomPick<T> {
public:
    int m_item = -1;   // surface element index in its container
    int m_ih = -1;     // loop (island)
    int m_edg = -1;    // edge within the loop
    int m_edgPnt = -1; // point along the edge
    T m_edgT = c_pick_unset<T>;

    ESurPick() = default;
    ESurPick(int item, int ih, int edg, int edgPnt, T t)
        : m_item(item), m_ih(ih), m_edg(edg), m_edgPnt(edgPnt), m_edgT(t) {}

    void Copy(GeomPick<T> const& other) override { *this = static_cast<ESurPick const&>(other); }
    GeomPick<T>* Clone() const override { return new ESurPick(*this); }
    void SetEdgT(T t) override { m_edgT = t; }
    void SetEdgPntI(int i) override { m_edgPnt = i; }
    bool IsEdgI() const override { return IsSurfEdgI(); }
    bool IsEdgPntI() const override { return IsSurfEdgPntI(); }
    bool IsEdgStartPntI() const override { return m_edgPnt == 0; }
    bool IsEdgEndPntI(int n) const override { return m_edgPnt + 1 == n; }
    bool IsEdgT() const override { return IsSurfEdgT(); }
    bool IsESurfPick() const override { return true; }
    bool IsSurfIh() const override { return m_item != -1 && m_ih != -1; }
    bool IsSurfEdgI() const override { return IsSurfIh() && m_edg != -1; }
    bool IsSurfEdgPntI() const override { return IsSurfEdgI() && m_edgPnt != -1; }
    bool IsSurfEdgT() const override { return IsSurfEdgI() && m_edgT != c_pick_unset<T>; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsESurfPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsESurfPick() && other.ItemI() == m_item;
    }
    bool IsEqualItemEdg(GeomPick<T> const& other) const override {
        return other.IsESurfPick() && other.ItemI() == m_item && other.Ih() == m_ih &&
               other.EdgI() == m_edg;
    }
    int ItemI() const override { return m_item; }
    int Ih() const override { return m_ih; }
    int EdgI() const override { return m_edg; }
    int EdgPntI() const override { return m_edgPnt; }
    T EdgT() const override { return m_edgT; }
};

// A pick on a grid surface (NURBS or Bezier).
template <class T>
class GSurPick : public ESurPick<T> {
public:
    int m_cpU = -1;  // control point grid position: u index
    int m_cpV = -1;  //                               v index
    int m_isoU = -1; // iso line index in U
    int m_isoV = -1; // iso line index in V
    T m_footU = c_pick_unset<T>;
    T m_footV = c_pick_unset<T>;

    GSurPick() = default;
    GSurPick(int item, int ih, int edg, int edgPnt, T t, int cpU, int cpV, int isoU, int isoV,
             T footU, T footV)
        : ESurPick<T>(item, ih, edg, edgPnt, t), m_cpU(cpU), m_cpV(cpV), m_isoU(isoU), m_isoV(isoV),
          m_footU(footU), m_footV(footV) {}

    void Copy(GeomPick<T> const& other) override { *this = static_cast<GSurPick const&>(other); }
    GeomPick<T>* Clone() const override { return new GSurPick(*this); }
    bool IsGSurfPick() const override { return true; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsGSurfPick(); }
    bool IsSurfCP() const override { return m_cpU != -1 && m_cpV != -1; }
    bool IsSurfIsoU() const override { return m_isoU != -1; }
    bool IsSurfIsoV() const override { return m_isoV != -1; }
    bool IsSurfFoot() const override {
        return m_footU != c_pick_unset<T> && m_footV != c_pick_unset<T>;
    }
};
