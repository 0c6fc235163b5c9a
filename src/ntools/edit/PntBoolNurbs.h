#pragma once

// PntBoolNurbs<T>: the edit operation behind the point tool's boolean modes: it cuts the picked
// curves at the picked positions, inserting a point into the curve there (mode 1) or breaking
// the curve into separate curves there (mode 2); mode 0 changes nothing. Each curve pick with a
// segment parameter adds one cut; a cut exactly at an open curve's own start or end is none,
// and a joint picked from both of its segments is cut once. The cut curves are replaced by
// their pieces; other picks are ignored, and without picks or input nothing is made.
//
// Registered as "PNTBOOLNURBD" / "PNTBOOLNURBF" below the edit-operation root; made by key it has
// mode -1 and no picks. Calling thread only.
//
// Instanced for double and float (compiled once in PntBoolNurbs.cpp).

#include "base/Container.h"
#include "geom/elem/GeomPick.h"
#include "ntools/edit/EditNurbs.h"

template <class T>
struct PntBoolNurbsName;
template <>
struct PntBoolNurbsName<double> {
    static constexpr char const* c_name = "PNTBOOLNURBD";
};
template <>
struct PntBoolNurbsName<float> {
    static constexpr char const* c_name = "PNTBOOLNURBF";
};

// The point boolean modes, as the options tree's "PntBoolMode" holds them.
enum e_PntBoolMode : int {
    e_PntBoolNone = -1, // a cell made by key
    e_PntBoolOff = 0,
    e_PntBoolAdd = 1, // insert points
    e_PntBoolCut = 2, // split there
};

template <class T>
class PntBoolNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, PntBoolNurbsName<T>::c_name)

    e_PntBoolMode m_mode = e_PntBoolNone;
    Container<GeomPick<T>> m_picks; // copies of the picks

    PntBoolNurbs() = default;
    // Links the model, copies the picks, mode and tolerance, and cuts.
    PntBoolNurbs(Nurbs<T> const& in, Container<GeomPick<T>> const& picks, e_PntBoolMode mode,
                 T tol);
    ~PntBoolNurbs() override;

    static Cell* Create() { return new PntBoolNurbs(); }
    double DataVer() const override { return 2020.0; }

    void Alloc() override { AllocPnt(); }
    void AllocPnt();
};

void RegisterPntBoolNurbsCells();

extern template class PntBoolNurbs<double>;
extern template class PntBoolNurbs<float>;
