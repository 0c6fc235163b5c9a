#pragma once

// PolPick<T>: a pick on a polygon element: the polygon, a loop of it (0 the outline, 1 and up
// the holes), an edge of that loop, a point of the edge and a parameter along the edge (0 at
// its first point, 1 at its second), and a point on the face (its x unset for vertex and edge
// picks).
//
// The edge point is read only through IsPolEdgPntI: EdgPntI answers 0 and SetEdgPntI changes
// nothing; whoever makes the pick fills the edge point directly.

#include "base/Vec3.h"
#include "geom/elem/GeomPick.h"

template <class T>
class PolPick : public GeomPick<T> {
public:
    int m_item = -1;
    int m_ih = -1;
    int m_edg = -1;
    int m_edgPnt = -1;
    T m_edgT = c_pick_unset<T>;
    Vec3<T> m_facePnt{c_pick_unset<T>, c_pick_unset<T>, c_pick_unset<T>};

    PolPick() = default;
    PolPick(int item, int ih, int edg, int edgPnt, T t, Vec3<T> const& facePnt)
        : m_item(item), m_ih(ih), m_edg(edg), m_edgPnt(edgPnt), m_edgT(t), m_facePnt(facePnt) {}

    void Copy(GeomPick<T> const& other) override { *this = static_cast<PolPick const&>(other); }
    GeomPick<T>* Clone() const override { return new PolPick(*this); }
    void SetEdgT(T t) override { m_edgT = t; }
    void SetEdgPntI(int) override {}
    bool IsEdgI() const override { return IsPolEdgI(); }
    bool IsEdgPntI() const override { return IsPolEdgPntI(); }
    bool IsEdgT() const override { return IsPolEdgT(); }
    bool IsPolPick() const override { return true; }
    bool IsPolEdgI() const override { return m_item != -1 && m_ih != -1 && m_edg != -1; }
    bool IsPolEdgPntI() const override { return IsPolEdgI() && m_edgPnt != -1; }
    bool IsPolEdgT() const override { return IsPolEdgI() && m_edgT != c_pick_unset<T>; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsPolPick(); }
    bool IsEqualItem(GeomPick<T> const& other) const override {
        return other.IsPolPick() && static_cast<PolPick const&>(other).m_item == m_item;
    }
    bool IsEqualItemEdg(GeomPick<T> const& other) const override {
        if (!other.IsPolPick()) return false;
        PolPick const& o = static_cast<PolPick const&>(other);
        return o.m_item == m_item && o.m_edg == m_edg;
    }
    int ItemI() const override { return m_item; }
    int Ih() const override { return m_ih; }
    int EdgI() const override { return m_edg; }
    int EdgPntI() const override { return 0; }
    T EdgT() const override { return m_edgT; }
};
