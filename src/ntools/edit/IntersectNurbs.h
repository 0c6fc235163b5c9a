#pragma once

// IntersectNurbs<T>: the edge-topology operation that cuts the selected segments of the
// selected curves at their crossings with each other (and a curve with itself) in space, and
// splits those curves there. The pieces on both sides of a crossing, and the pieces of the
// other curve, share one new stored point at it. The other elements given an edge table are
// copied unchanged. The threshold is kept as the model's tolerance.
//
// Registered as "INURBD" / "INURBF" below the edge-topology operation; streams as its output
// model.
//
// Instanced for double and float (compiled once in IntersectNurbs.cpp).

#include "geom/curve/CutCurve.h"
#include "ntools/edit/EtpNurbs.h"

template <class T>
struct IntersectNurbsName;
template <>
struct IntersectNurbsName<double> {
    static constexpr char const* c_name = "INURBD";
};
template <>
struct IntersectNurbsName<float> {
    static constexpr char const* c_name = "INURBF";
};

template <class T>
class IntersectNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, IntersectNurbsName<T>::c_name)

    Container<CutCurveSeg<T>> m_cuts; // per input element: the cut state of a selected curve
    int m_pair_tests = 0;             // segment pairs intersected by the last AllocIntersect

    // The fed form, for creation by key.
    IntersectNurbs() = default;
    // The given edges (all kinds), then the cut.
    IntersectNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, T thresh);
    ~IntersectNurbs() override;

    static Cell* Create() { return new IntersectNurbs(); }

    // The base's tables, then the cut.
    void Alloc() override;
    void AllocIntersect();
    // Removes, from the output elements from first on, the segments whose points all became
    // one point, and the elements left with none, renumbering the reported edges.
    void DropCollapsedSegs(int first);
    // A cross at every cut.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
};

void RegisterIntersectNurbsCells();

extern template class IntersectNurbs<double>;
extern template class IntersectNurbs<float>;
