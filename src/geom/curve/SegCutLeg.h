#pragma once

// SegCutLeg<T>: one cut record of the legacy cutter, also filled by the legacy foot-point
// searches of the segments. It owns a copy of its position and may share an Index token with
// the cut of the other segment of the same intersection.
//
// Header-only: the segment searches fill it as well as the cutters; the cut lists that own these
// records are CutSegLeg (geom/curve/CutSegLeg.h).

#include "base/SMaster.h"
#include "base/SObject.h"
#include "base/Vec3.h"
#include "cell/Index.h"

#include <limits>

template <class T>
class SegCutLeg {
public:
    T t = std::numeric_limits<T>::max();    // parameter on the segment
    T dist = std::numeric_limits<T>::max(); // distance found by a foot search; largest T unset
    SObject<Vec3<T>> pos;                   // owned copy of the position; may be empty
    SSlave<Index> index;                    // the intersection's shared token; may be empty

    // A working record: no position, no token.
    SegCutLeg() = default;
    SegCutLeg(Vec3<T> const& position, T t_) : t(t_) { pos.m_obj = new Vec3<T>(position); }
    // Own copy of the position, shared token.
    SegCutLeg(SegCutLeg const& other) : t(other.t), dist(other.dist), index(other.index) {
        pos.CopyObj(other.pos);
    }
    SegCutLeg& operator=(SegCutLeg const&) = delete;
    virtual ~SegCutLeg() = default;

    // Takes a new copy of P (the held one is deleted), t and dist.
    void Set(Vec3<T> const& P, T t_, T dist_) {
        Set(P, t_);
        dist = dist_;
    }
    // As above; dist stays.
    void Set(Vec3<T> const& P, T t_) {
        Vec3<T>* copy = new Vec3<T>(P);
        pos.ResetObj();
        pos.m_obj = copy;
        t = t_;
    }
};
