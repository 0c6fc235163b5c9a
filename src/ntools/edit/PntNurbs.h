#pragma once

// The edit operations on a selection of stored points rather than elements or edges.
//
// PntNurbs<T>: holds the point selection and finds, for every element that uses a selected
// point, where in the element those points sit (one table per element, one entry per edge
// point: the point-topology record of the selected point there, or -1). The input needs its
// point topology.
//
// OffsetPntNurbs<T>: divides the curves through the selected points at the offset curve
// option set's distance along the curve from each such point (after it for a positive
// distance, before it for a negative one, both ways with "Side"), and prolongs an open curve
// beyond a selected end by that distance when connecting is on.
//
// ExplodePntNurbs<T>: breaks curves at the selected points, so that each piece ends there with
// a point of its own; the points it creates become the output point selection.
//
// Elements that are not curves are never offset or exploded. Nothing is reported: without an
// input, a selection or (offset) an option set the output stays empty with nothing replaced.
// Made by key, they are fed by Processing (the model first, then the point selection and the
// option set) and computed by Alloc; the explode has no message for its selection, so made by
// key it explodes nothing. Calling thread only.
//
// Instanced for double and float (compiled once in PntNurbs.cpp).

#include "base/SMaster.h"
#include "cell/PntTopo.h"
#include "ntools/edit/EditNurbs.h"

class DArPntICell;
class OCurOpt;

template <class T>
struct PntNurbsNames;
template <>
struct PntNurbsNames<double> {
    static constexpr char const* c_pnt = "PNTNURBD";
    static constexpr char const* c_offset = "OPNTNURBD";
    static constexpr char const* c_explode = "EXPLPNTNURBD";
};
template <>
struct PntNurbsNames<float> {
    static constexpr char const* c_pnt = "PNTNURBF";
    static constexpr char const* c_offset = "OPNTNURBF";
    static constexpr char const* c_explode = "EXPLPNTNURBF";
};

template <class T>
class PntNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, PntNurbsNames<T>::c_pnt)

    DynamicArray<int> m_sel_pnts;             // stored points of the input
    Container<DynamicArray<int>> m_elem_edgp; // per input element, its edge-point table or none
    DynamicArray<int> m_touched;              // elements in the order a selected point touched them

    PntNurbs() = default;
    explicit PntNurbs(Nurbs<T> const& in) : EditNurbs<T>(in) {}
    ~PntNurbs() override;

    static Cell* Create() { return new PntNurbs(); }
    double DataVer() const override { return 2020.0; }

    // A point-index array cell becomes the selection (replacing the previous one); any other
    // cell goes to the base (a model becomes the input).
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override { AllocElemEdgPnt_PntI(); }
    // The edge-point tables and the touched list, from the input's point topology.
    void AllocElemEdgPnt_PntI();
};

template <class T>
class OffsetPntNurbs : public PntNurbs<T> {
    CELL_IDENTITY(PntNurbs<T>, PntNurbsNames<T>::c_offset)

    SSlave<OCurOpt const> m_opt;      // the option set that drives the offset
    DynamicArray<PntTopo> m_new_pnts; // control points the offset created, for the preview
    DynamicArray<EdgTopo> m_new_edgs; // flagged segments of the new curves, for the preview

    OffsetPntNurbs() = default;
    ~OffsetPntNurbs() override;

    static Cell* Create() { return new OffsetPntNurbs(); }

    // An offset curve option set becomes the options; otherwise as the base.
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override;
    void AllocOffset();
    // The new points and the flagged new segments.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    // The option set's delete choice; true without one.
    bool IsRemoveEditElemI() const override;
};

template <class T>
class ExplodePntNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, PntNurbsNames<T>::c_explode)

    DynamicArray<int> m_sel_pnts;   // stored points of the input
    DynamicArray<int> m_split_pnts; // an input point per curve end made by a split, ascending

    ExplodePntNurbs() = default;
    // Links the model, takes the selection, explodes, and selects the points it created.
    ExplodePntNurbs(Nurbs<T> const& in, DArPntICell const& sel, T tol);
    ~ExplodePntNurbs() override;

    static Cell* Create() { return new ExplodePntNurbs(); }
    double DataVer() const override { return 2020.0; }

    void Alloc() override { AllocExplode(); }
    void AllocExplode();
    // Every split point with the number of curve ends made there.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
};

void RegisterPntNurbsCells();

extern template class PntNurbs<double>;
extern template class PntNurbs<float>;
extern template class OffsetPntNurbs<double>;
extern template class OffsetPntNurbs<float>;
extern template class ExplodePntNurbs<double>;
extern template class ExplodePntNurbs<float>;
