#pragma once

// RoadNurbs<T>: the operation of the road tool. Its selection is the road's centre path (curve
// segments, polygon and surface edges), each edge carrying half the road's width along it; in
// the plane of one of the six view frames ("Axis") it builds:
//   - the outline: the path offset to both sides by the half width and joined at open ends,
//     written as curves ("GeomType" 1) or filled with flat surfaces (2), or nothing (0);
//   - lane lines ("LanesBool"): per sketch colour of the path's elements, "RoadLanes"' count
//     of lines that divide the road into equal lanes (the centre line among them for an odd
//     count);
//   - side-lane lines ("SLanesBool"): per sketch colour, one line on each side at the colour's
//     side width inside the road's edge.
// With an outline the picked curves are replaced: their unpicked pieces come back once, as
// curves of their own, next to the road (also when the outline is filled). The lines are
// plain offsets that replace nothing. A path element without a sketch colour takes the lane
// settings of the first colour ("Black"), and its lines that colour.
//
// The inner operations (an outline offset, a flat patch, the lane and side-lane offsets) are
// owned and deleted with the road; their outputs have been appended to the road's output,
// which is what a commit writes.
//
// Calling order: construct; set the tolerance; Processing of a road selection, the input
// model and the road options; Alloc; read the output. Registered as "ROADNURBD" / "ROADNURBF"
// below the edit operation; data version 2020; streams as its output model.
//
// Instanced for double and float (compiled once in RoadNurbs.cpp).

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SMaster.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/EtpParamSel.h"

#include <array>
#include <memory>

class RoadOpt;
class OCurOpt;
template <class T>
class OffsetCurNurbs;
template <class T>
class FlatPatchNurbs;

template <class T>
struct RoadNurbsName;
template <>
struct RoadNurbsName<double> {
    static constexpr char const* c_name = "ROADNURBD";
};
template <>
struct RoadNurbsName<float> {
    static constexpr char const* c_name = "ROADNURBF";
};

template <class T>
class RoadNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, RoadNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;
    // One lane setting and one group of lines per sketch colour.
    static constexpr int c_colours = 13;
    // The most lane lines a road takes from a colour's count.
    static constexpr int c_max_lines = 99;

    template <class E>
    using PerColour = std::array<E, c_colours>;

    SSlave<RoadOpt const> m_opt;
    RoadEtpParamSel<T> m_sel; // the path edges with their half widths
    std::unique_ptr<OffsetCurNurbs<T>> m_outline;
    std::unique_ptr<FlatPatchNurbs<T>> m_surface;
    PerColour<Container<OffsetCurNurbs<T>>> m_lanes;
    PerColour<std::unique_ptr<OffsetCurNurbs<T>>> m_sides;
    // Path edges along which an offset of the last computation (the outline or a line) could
    // not be made whole: the road is wider there than the path's bend allows, and its edge or
    // line would turn back (a road of width 10 round a bend of radius 4 has no inner edge).
    int m_turned = 0;

    // The fed form: no options, no selection, no input.
    RoadNurbs();
    ~RoadNurbs() override;

    static Cell* Create() { return new RoadNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A road selection of this real type is copied into the selection; road options become
    // the options (the same set again changes nothing); every other cell goes to the base (a
    // model becomes the input).
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override { AllocRoad(); }
    // The computation; false, nothing built, without options or input.
    bool AllocRoad();
    // Draws nothing: the committed curves and surfaces show themselves.
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}

    // Splits the selection by the sketch colours of the path's elements: the edges whose
    // colour has an odd lane count (they are their own centre line), per colour one selection
    // per pair of lane lines (pair k at the fraction (2k + a) / (n + 1) of the half width left
    // inside the side lanes; a is 1 for an even count n, 2 for an odd one), and per colour the
    // side-lane selection (the half width less the side width, never below 0), for colours
    // with a side width.
    void CalcLaneSel(DynamicArray<SurfEtp>& centre, PerColour<Container<EtpParamSel<T>>>& lanes,
                     PerColour<EtpParamSel<T>>& sides) const;

    // The lane-table entry (0 to 12) of an element's sketch colour: an element without one
    // (or with a colour past the table) uses the first.
    static int LaneColour(int sketch) { return sketch >= 0 && sketch < c_colours ? sketch : 0; }

private:
    // An inner offset computed on the input with the options, over sel.
    void RunOffset(OffsetCurNurbs<T>& op, OCurOpt const& opt, EtpParamSel<T> const& sel) const;
    // Appends the elements of an inner operation's output (all, or those of sel), each with
    // sketch colour `colour` unless it is negative.
    void AppendOutput(Nurbs<T> const& out, DynamicArray<int> const* sel, int colour);
};

void RegisterRoadNurbsCells();

extern template class RoadNurbs<double>;
extern template class RoadNurbs<float>;
