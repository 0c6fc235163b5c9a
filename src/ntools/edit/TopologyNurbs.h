#pragma once

// TopologyNurbs<T>: the analysis cell of the topology tool. It changes nothing: from a model
// and the topology options it lists the items the chosen "Mode" marks (open or shared surface
// edges, the ends of open curves, the disconnected or the connected ones) and draws them, with
// the element, edge and point labels the options ask for. Its own model stays empty.
//
// Records (PntTopo, last field -1): an edge record names an element edge with point 0; a curve
// end names a control point of the curve: its start {elem, 0, 0, 0}, its end {elem, 0, last
// segment, the segment's last control point}. Records run in element order, edges in order,
// start before end.
//
// Registered as "TOPONURBD" / "TOPONURBF" below the model; streams as its (empty) model.
//
// Instanced for double and float (compiled once in TopologyNurbs.cpp).

#include "cell/ContainerCells.h"
#include "geom/elem/Nurbs.h"

class TopologyOpt;

template <class T>
struct TopologyNurbsName;
template <>
struct TopologyNurbsName<double> {
    static constexpr char const* c_name = "TOPONURBD";
};
template <>
struct TopologyNurbsName<float> {
    static constexpr char const* c_name = "TOPONURBF";
};

// What "Mode" marks.
enum e_TopoSelMode : int {
    e_TopoNone = 0,
    e_TopoOpenSurfEdg,
    e_TopoShaSurfEdg,
    e_TopoCurEnds,
    e_TopoDisconCurEnds,
    e_TopoConCurEnds,
    e_TopoModeCount,
};

template <class T>
class TopologyNurbs : public Nurbs<T> {
    CELL_IDENTITY(Nurbs<T>, TopologyNurbsName<T>::c_name)

    Nurbs<T> const* m_in = nullptr; // the analysed model; not owned, kept alive by the caller
    SSlave<TopologyOpt const> m_opt;
    DArPtCell m_sel; // the marked items

    TopologyNurbs() = default;
    TopologyNurbs(TopologyNurbs const&) = delete;
    TopologyNurbs& operator=(TopologyNurbs const&) = delete;
    ~TopologyNurbs() override;

    static Cell* Create() { return new TopologyNurbs(); }

    // Topology options become the options, a model of this real type the input; anything
    // else is ignored. The result is always empty.
    SSlave<Cell> Processing(Cell const& message) override;
    // The marked items appended to the result; nothing without options and input.
    void Alloc() override;
    // The marks, then the labels asked for.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    Cell const* SelOutCellP() const override { return &m_sel; }
    // The options, the input and a copy of the marks as the expected output selection.
    VaultObj* Vault() const override;

    // The mode of the options, 0 without options.
    int Mode() const;
};

void RegisterTopologyNurbsCells();

extern template class TopologyNurbs<double>;
extern template class TopologyNurbs<float>;
