// The point projection entry points of the curved segment kinds: each forwards its arguments to
// the projection drivers unchanged, so both kinds share one search.

#include "base/BBubble.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/segment/SegPntDistF.h"

// The macro defines five members for the class template S, so a change to one body reaches each
// kind it is expanded for. The driver's template arguments are spelled out, and the record type
// among them, SegCut or SegCutLeg, selects the whole-segment instance. The window forms pass t0
// and t1 before maxDist and take no tolerance: trailing scalars (0, 1, 5) search [0, 1] within
// distance 5. All of these are plain T, so swapped arguments would still compile. A line comment
// inside the body would swallow the lines joined after it.
#define VEMRO_SEG_PROJ(S)                                                                          \
    template <class T>                                                                             \
    bool S<T>::IteratePnt(SegCut<T, Vec3<T>>& out, Vec3<T> const& p, T maxDist, T tol) const {     \
        return IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCut<T, Vec3<T>>, S<T>>(out, p, *this,   \
                                                                                  maxDist, tol);   \
    }                                                                                              \
    template <class T>                                                                             \
    bool S<T>::IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T maxDist, T tol) const {           \
        return IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, S<T>>(out, p, *this,         \
                                                                            maxDist, tol);         \
    }                                                                                              \
    template <class T>                                                                             \
    bool S<T>::IteratePnt(SegCutLeg<T>& out, Vec3<T> const& p, T t0, T t1, T maxDist) const {      \
        return IterateSegPntFnc<T, Vec3<T>, BBubble<T>, SegCutLeg<T>, S<T>>(out, p, *this, t0, t1, \
                                                                            maxDist);              \
    }                                                                                              \
    template <class T>                                                                             \
    bool S<T>::IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T maxDist, T tol) \
        const {                                                                                    \
        return IterateSegPntAxisFnc<T, S<T>>(out, p, *this, axis, maxDist, tol);                   \
    }                                                                                              \
    template <class T>                                                                             \
    bool S<T>::IteratePntAxis(SegCutLeg<T>& out, Vec3<T> const& p, e_PAxis axis, T t0, T t1,       \
                              T maxDist) const {                                                   \
        return IterateSegPntAxisFnc<T, S<T>>(out, p, *this, axis, t0, t1, maxDist);                \
    }

// Explicit instantiation emits the members for one scalar type, which callers in other sources
// link against because the bodies live here. S is the bare template name and T the scalar. Each
// signature has to match its definition above exactly, so a new or altered overload needs its line
// changed in both macros.
#define VEMRO_SEG_PROJ_INST(S, T)                                                                  \
    template bool S<T>::IteratePnt(SegCut<T, Vec3<T>>&, Vec3<T> const&, T, T) const;               \
    template bool S<T>::IteratePnt(SegCutLeg<T>&, Vec3<T> const&, T, T) const;                     \
    template bool S<T>::IteratePnt(SegCutLeg<T>&, Vec3<T> const&, T, T, T) const;                  \
    template bool S<T>::IteratePntAxis(SegCutLeg<T>&, Vec3<T> const&, e_PAxis, T, T) const;        \
    template bool S<T>::IteratePntAxis(SegCutLeg<T>&, Vec3<T> const&, e_PAxis, T, T, T) const;

// The definitions come before the instantiations because a member template must be defined where
// it is explicitly instantiated. The first macro is expanded once per kind, since a second
// expansion would redefine the members, and the second once per kind and scalar. No semicolon
// follows, as the expansions already end in a brace or a semicolon.
VEMRO_SEG_PROJ(NurbsSegment)
VEMRO_SEG_PROJ(BSplineSegment)
VEMRO_SEG_PROJ_INST(NurbsSegment, double)
VEMRO_SEG_PROJ_INST(NurbsSegment, float)
VEMRO_SEG_PROJ_INST(BSplineSegment, double)
VEMRO_SEG_PROJ_INST(BSplineSegment, float)
