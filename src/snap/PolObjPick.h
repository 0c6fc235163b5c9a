#pragma once

// PolObjPick<T>: a pick on a polygon of a closed object (a volume): the polygon pick's fields
// and the object's index among the volumes. It compares as the same kind only with other
// object picks, so that two picks at one place on one object are one projection point.

#include "geom/elem/PolPick.h"

template <class T>
class PolObjPick : public PolPick<T> {
public:
    int m_obj = -1; // index of the closed object

    PolObjPick() = default;
    PolObjPick(int item, int ih, int edg, int edgPnt, T t, Vec3<T> const& facePnt, int obj)
        : PolPick<T>(item, ih, edg, edgPnt, t, facePnt), m_obj(obj) {}

    // Takes every field of another pick of the polygon layout; the object index only from an
    // object pick (-1 otherwise).
    void Copy(GeomPick<T> const& other) override {
        if (!other.IsPolPick()) return;
        PolPick<T>::Copy(other);
        m_obj = other.IsPolObjPick() ? static_cast<PolObjPick const&>(other).m_obj : -1;
    }
    GeomPick<T>* Clone() const override { return new PolObjPick(*this); }
    bool IsPolObjPick() const override { return true; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsPolObjPick(); }
    void Log(char const* /*title*/) const override {}
};
