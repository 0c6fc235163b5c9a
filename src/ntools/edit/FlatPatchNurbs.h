#pragma once

// FlatPatchNurbs<T>: the operation of Flat Patch (and the road's filling of its outlines): the
// selected edges become curves of an edge model, their coincident points are merged (element
// mask 3, merge flags 3), the closed loops are found in the plane of a chosen view ("Axis":
// 0 Right, 1 Top, 2 Front, 3 Left, 4 Bottom, 5 Back) and one trimmed flat surface is built per
// outer loop, with the loops inside it as holes when "Holes" is on. A loop no flat surface can
// be made of is skipped. With "RemCur" on, the selected curves are replaced (their unselected
// edges come back as curves of their own); with it off they stay untouched.
//
// Calling order: construct; set the tolerance; Processing of the selection (or AllocSEtp), the
// input model and the options; Alloc; read the output. Registered as "FLATPATCHD" /
// "FLATPATCHF" below the edge-topology operation; data version 2020.
//
// Instanced for double and float (compiled once in FlatPatchNurbs.cpp).

#include "base/SMaster.h"
#include "ntools/edit/EtpNurbs.h"

#include <memory>

class FlatPatchOpt;
template <class T>
class MergeNurbs;

template <class T>
struct FlatPatchNurbsName;
template <>
struct FlatPatchNurbsName<double> {
    static constexpr char const* c_name = "FLATPATCHD";
};
template <>
struct FlatPatchNurbsName<float> {
    static constexpr char const* c_name = "FLATPATCHF";
};

template <class T>
class FlatPatchNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, FlatPatchNurbsName<T>::c_name)

    FlatPatchNurbs();
    ~FlatPatchNurbs() override;
    static Cell* Create() { return new FlatPatchNurbs(); }

    // A flat-patch option set becomes the options; every other cell goes to the base.
    SSlave<Cell> Processing(Cell const& message) override;
    void Alloc() override;
    void AllocFlatPatch(T tol);
    VaultObj* Vault() const override;
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}

    SSlave<FlatPatchOpt const> m_opt;
    Nurbs<T> m_edges;                        // the selected edges as curves
    std::unique_ptr<MergeNurbs<T>> m_merged; // the edge model with its points merged
};

void RegisterFlatPatchNurbsCells();

extern template class FlatPatchNurbs<double>;
extern template class FlatPatchNurbs<float>;
