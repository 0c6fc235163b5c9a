#pragma once

// RoundEdgNurbs<T>: the edge-topology operation that rounds picked shared edges of flat
// surfaces, grid surfaces and polygons: along every picked edge the two faces are cut back and
// joined by a rounding surface (fillet, chamfer or blend, "Round" / "Mode") whose size is the
// edge's own value, and where rounded edges meet at a vertex a corner patch closes the gap.
// The computation is the round-edge run (ntools/edit/RoundEdgRun.h) over the input model; the
// operation carries its output surfaces into its own output model (new points welded by their
// groups, input points copied once) and records for removal the input faces that got a
// replacement.
//
// The run's records stay in the operation so that Draw can show the iso rounds.
//
// Registered as "REDGNURBD" / "REDGNURBF" below the edge-topology operation; data version
// 2020; streams as its output model.
//
// Instanced for double and float (compiled once in RoundEdgNurbs.cpp).

#include "ntools/edit/EtpNurbs.h"
#include "ntools/edit/RoundEdgRun.h"

class REdgOpt;

template <class T>
struct RoundEdgNurbsName;
template <>
struct RoundEdgNurbsName<double> {
    static constexpr char const* c_name = "REDGNURBD";
};
template <>
struct RoundEdgNurbsName<float> {
    static constexpr char const* c_name = "REDGNURBF";
};

template <class T>
class RoundEdgNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, RoundEdgNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<REdgOpt const> m_opt;
    RoundEdgRun<T> m_run; // the last computation's records

    // The fed form: no input, no options, no selection.
    RoundEdgNurbs() = default;
    ~RoundEdgNurbs() override;

    static Cell* Create() { return new RoundEdgNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A round-edge option set becomes the options; anything else goes to the base (the
    // parameter selection and the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // Tables for the selection, then the rounding. Nothing without options.
    void Alloc() override;
    // The rounding of the selected edges into the output; false when nothing was rounded.
    bool AllocRound();
    // The iso rounds, while "ShowIso" is on.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // The rounding values of a "Round" set, "Mode" and "Limits" held to their ranges.
    static RoundOpt RoundOf(REdgOpt const& opt);
};

void RegisterRoundEdgNurbsCells();

extern template class RoundEdgNurbs<double>;
extern template class RoundEdgNurbs<float>;
