#pragma once

// RoundCornNurbs<T>: the edit operation that rounds selected corners of curves and of the
// boundary loops of flat faces (triangles, quads, polygon islands, flat surfaces). Every loop
// with a selected corner (a group of the corner selection, Pt0ParamSel) is rebuilt as one new
// curve: each selected corner is cut back on both of its edges and bridged by its round
// segment (fillet, chamfer or blend, "Round" / "Mode", at the corner's own value), the rest of
// the loop copied unchanged. A rounded curve replaces its source curve; a rounded face loop
// becomes a loop of a new flat surface that replaces the source face, whose other loops are
// copied.
//
// The per-corner geometry is the corner cross-section RCorn<T> (geom/offset); RoundLoop<T>
// builds the ring of corners of one loop and assembles its rounded curve. Two corners that
// cut the same edge share one copy of it, and their cuts are limited against each other
// ("Round" / "Limits") so that the rounds never overlap.
//
// A corner whose value is below the tolerance, or whose cuts cannot be found, keeps its sharp
// point; its neighbours' pieces then run to the edge ends.
//
// Registered as "RCORNNURBD" / "RCORNNURBF" below the edit operation; data version 2020;
// streams as its output model.
//
// Instanced for double and float (compiled once in RoundCornNurbs.cpp).

#include "base/Container.h"
#include "base/Interval.h"
#include "base/ObjectArray.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/RoundOpt.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"

class RCornOpt;
class RoundOptCell;
template <class T>
class NurbsCurve;

// One loop being rounded: the element and island/hole, whether it is closed, and the first of
// its corners in the operation's corner container.
template <class T>
struct RoundLoop {
    int m_elem = -1;
    int m_ih = -1;
    bool m_closed = false;
    int m_first = -1;

    // Builds the corner ring of group `group` of sel (records of one element and loop): one
    // corner per record, chained in record order, with its segments, cuts and limits.
    void Alloc(Container<RCorn<T>>& corners, Container<BaseSegment<T>>& segs, Nurbs<T> const& model,
               Pt0ParamSel<T> const& sel, Interval const& group, RoundOpt const& opt, T tol);
    // The rounded loop as a new curve over points (the caller owns it); null when it would
    // have no segment.
    NurbsCurve<T>* CalcRoundCur(RoundOpt const& opt, Points<T> const& points,
                                Element<T> const& source, Container<RCorn<T>> const& corners) const;
    // The piece of seg between the cut of `before` and the cut of `after` (either may be null:
    // the segment's own end); null when nothing is left.
    static BaseSegment<T>* CalcTrimSeg(RCorn<T> const* before, RCorn<T> const* after,
                                       BaseSegment<T> const& seg);
};

template <class T>
struct RoundCornNurbsName;
template <>
struct RoundCornNurbsName<double> {
    static constexpr char const* c_name = "RCORNNURBD";
};
template <>
struct RoundCornNurbsName<float> {
    static constexpr char const* c_name = "RCORNNURBF";
};

template <class T>
class RoundCornNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, RoundCornNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<RCornOpt const> m_opt;
    Pt0ParamSel<T> m_sel;
    ObjectArray<RoundLoop<T>> m_loops;
    Container<RCorn<T>> m_corners;
    Container<BaseSegment<T>> m_segs; // the corners' copies of their edges

    // The fed form: no input, no options, no corners.
    RoundCornNurbs() = default;
    ~RoundCornNurbs() override;

    static Cell* Create() { return new RoundCornNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A corner selection of this number type becomes the selection (a copy), a round-corner
    // option set the options; anything else goes to the base (the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // AllocRound.
    void Alloc() override;
    // The rounding of the selected corners into the output; false (nothing written, nothing
    // replaced) without options or input, or for a selection that names no corner of the
    // input.
    bool AllocRound();
    // The cut points of every corner.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // The rounding values of the options' "Round" set (RoundOptOf).
    static RoundOpt RoundOf(RCornOpt const& opt);
};

// The rounding values of a "Round" set of the round-edge or round-corner options, "Mode" and
// "Limits" held to their ranges (a stored value out of range reads as the default); the
// defaults for a missing set.
RoundOpt RoundOptOf(RoundOptCell const* round);

void RegisterRoundCornNurbsCells();

extern template class RoundCornNurbs<double>;
extern template class RoundCornNurbs<float>;
