#pragma once

// One point reference at a stored point, as the surface-mode point walks of the loop code see
// it: the reference's topology record and its links to the references before and after it
// around the point. The loop and rounding code build and read these lists; the walk sits with
// the element model whose corners it follows, which also keeps the per-thread scratch list
// (Pnt<T>::SurfPtM).

#include "cell/PntTopo.h"

template <class T>
class Container;
template <class T>
class ObjectArray;

struct SurfPntTopo {
    PntTopo m_pt;     // the reference's record, copied from the model's topology list
    int m_self = -1;  // position in the list
    int m_cw = -1;    // the reference before this one anticlockwise; -1: none
    int m_acw = -1;   // the reference after this one anticlockwise; -1: none
    int m_ref_i = -1; // position of the reference in the model's topology list

    // Appends the references of stored point `point` (store order) to out, which the caller
    // has emptied, and links them anticlockwise around the point: corners of one element
    // that follow each other clockwise in it (Element::IsPtCornAcw), and corners of two
    // elements joined by a shared edge (Element::IsPtCornShaEdgAcw). The result is a set of
    // chains: open fans (a free first and last reference, as on a boundary) and closed rings
    // (all around an inner point). A point outside the store, or whose topology run leaves
    // the topology list, appends nothing. P = Points<T>, E = Element<T> for T double or
    // float (instanced in SurfPntTopo.cpp).
    template <class P, class E>
    static void CalcPntPtConnectedAcw(ObjectArray<SurfPntTopo>& out, P const& points,
                                      Container<E> const& elements, int point);
};
