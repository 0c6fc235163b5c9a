#pragma once

// OffsetEdgNurbs<T>: the edge-topology operation that moves picked surface and polygon edges
// across their surfaces: each picked edge carries signed distances along it (the selection's
// values), and the boundary of the surfaces at that edge is moved across them by that distance
// on one side ("Single") or on both ("Double"). The offset and round-edge surfaces do the
// geometry (per-surface offset records, per-edge records, the cut and rebuilt output
// surfaces); this operation drives them, welds the new points the surfaces share, and records
// for removal exactly the input surfaces that got a replacement (a surface that has an offset
// record but no output stays in the host as it was).
//
// The surface and edge records stay in the operation after the computation so that Draw can
// show them.
//
// Registered as "OEDGNURBD" / "OEDGNURBF" below the edge-topology operation; data version
// 2020; streams as its output model.
//
// Instanced for double and float (compiled once in OffsetEdgNurbs.cpp).

#include "geom/elem/SrcShaElem.h"
#include "geom/offset/OEdge.h"
#include "ntools/edit/EtpNurbs.h"

class OEdgOpt;
class GrpNewPntCnt;

template <class T>
struct OffsetEdgNurbsName;
template <>
struct OffsetEdgNurbsName<double> {
    static constexpr char const* c_name = "OEDGNURBD";
};
template <>
struct OffsetEdgNurbsName<float> {
    static constexpr char const* c_name = "OEDGNURBF";
};

template <class T>
class OffsetEdgNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, OffsetEdgNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<OEdgOpt const> m_opt;
    Container<ShaEdg<T>> m_edges;     // the edge records (OEdge<T>), made by CreateEdg
    DynamicArray<T> m_offsetVal;      // the offset values all edge records share
    Container<SrcShaElem<T>> m_osurs; // one offset record per source surface; null elsewhere

    // The fed form: no input, no options, no selection.
    OffsetEdgNurbs() = default;
    ~OffsetEdgNurbs() override;

    static Cell* Create() { return new OffsetEdgNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // An offset-edge option set becomes the options; anything else goes to the base (the
    // parameter selection and the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // Tables for the selection, then the offset. Nothing without options.
    void Alloc() override;
    // The offset of the selected edges into the output; false without options or input.
    bool AllocOffset();
    // The edge records, then, while "ShowIso" is on, the surface records.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // A new edge record over the shared offset values; the caller owns it.
    OEdge<T>* CreateEdg() { return new OEdge<T>(m_offsetVal); }

    // Leaves out the output surfaces that fail their kind's check (an offset of a degenerate
    // face can collapse all of its corners into one point): they cannot be written or read
    // back. A source surface left without any output stays in the host as it was.
    void DropInvalidOut();
    // Every new point of a group of cnt takes the group's first new point, so that the
    // surfaces meeting along a rebuilt edge keep one point there.
    void WeldGroups(GrpNewPntCnt const& cnt);
};

// Takes the input surfaces whose offset record (osurs, one slot per input element) produced no
// output surface off op's removal list: such a surface stays in the host as it was.
template <class T>
void OSurKeepUnreplaced(EditNurbs<T>& op, Container<SrcShaElem<T>> const& osurs);

void RegisterOffsetEdgNurbsCells();

extern template class OffsetEdgNurbs<double>;
extern template class OffsetEdgNurbs<float>;
