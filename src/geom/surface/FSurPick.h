#pragma once

// FSurPick<T>: a pick inside a flat surface: the surface element, loop, edge and point none,
// parameter none, and the hit position (the foot; unset while its x is the largest finite T).
//
// Header-only, like the other pick records.

#include "geom/surface/SurPick.h"

template <class T>
class FSurPick : public ESurPick<T> {
public:
    Vec3<T> m_foot{c_pick_unset<T>, c_pick_unset<T>, c_pick_unset<T>};

    FSurPick() = default;
    FSurPick(int item, Vec3<T> const& foot)
        : ESurPick<T>(item, -1, -1, -1, c_pick_unset<T>), m_foot(foot) {}

    void Copy(GeomPick<T> const& other) override {
        ESurPick<T>::Copy(other);
        m_foot = static_cast<FSurPick const&>(other).m_foot;
    }
    GeomPick<T>* Clone() const override { return new FSurPick(*this); }
    bool IsFSurfPick() const override { return true; }
    bool IsSurfFoot() const override { return m_foot.x != c_pick_unset<T>; }
    bool IsEqualType(GeomPick<T> const& other) const override { return other.IsFSurfPick(); }
};
