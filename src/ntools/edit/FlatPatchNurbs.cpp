/*
 * Turns the selected edges of the input into flat surfaces. The edges pass through two
 * intermediate models, m_edges with the edge curves and m_merged with their points joined, before
 * the loops are found and filled. The new surfaces first refer to the points of m_merged and are
 * remapped to the output's own points at the end. Alloc does nothing until both the options and
 * the input model are set.
 */
#include "ntools/edit/FlatPatchNurbs.h"

#include "base/CSys.h"
#include "cell/ContainerCells.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Remap.h"
#include "geom/loop/SurfLoops.h"
#include "geom/surface/FlatSurface.h"
#include "ntools/edit/MergeNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/FlatPatchOpt.h"
#include "options/OptSetTags.h"

// Defined here, like the destructor, because the header only forward declares MergeNurbs and the
// unique_ptr member needs the complete type.
template <class T>
FlatPatchNurbs<T>::FlatPatchNurbs() = default;

template <class T>
FlatPatchNurbs<T>::~FlatPatchNurbs() = default;

template <class T>
SSlave<Cell> FlatPatchNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == FlatPatchOpt::c_skey) {
        if (auto const* o = dynamic_cast<FlatPatchOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

// The topology step runs before AllocFlatPatch, which ends by bringing back the unselected edges
// of replaced curves.
template <class T>
void FlatPatchNurbs<T>::Alloc() {
    FlatPatchOpt const* o = m_opt.GetObj();
    if (o == nullptr || this->InNurbs() == nullptr) return;
    bool const remove = OptSetInt(*o, FlatPatchOpt::e_RemCur, 0) != 0;
    // Mask 3: the curve kinds (type codes 0 and 1) are replaced when the curves go.
    this->AllocEtpTopo(remove ? f_Elem(3) : f_ElemNone);
    AllocFlatPatch(this->m_tolerance);
}

template <class T>
void FlatPatchNurbs<T>::AllocFlatPatch(T tol) {
    FlatPatchOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    if (o == nullptr || in == nullptr || this->m_sel.Length() == 0) return;
    m_edges.AddEdgCurs(*in, this->m_sel);
    m_edges.ClearPlatf();
    m_merged = std::make_unique<MergeNurbs<T>>(m_edges, f_Elem(3), f_MergeFlag(3), tol);
    m_merged->AllocPntTopo();
    CSys<T> frame;
    frame.AllocRCSysInLeft(ViewAxisMod8(OptSetInt(*o, FlatPatchOpt::e_Axis, 1)));
    bool const holes = OptSetInt(*o, FlatPatchOpt::e_Holes, 0) != 0;
    SurfLoops<T> loops(m_merged->m_elems, nullptr, &frame, holes, e_LoopsModeRegion, tol);
    // Remembers where the new surfaces begin, so that the remap below leaves earlier elements
    // alone.
    int const first = this->m_elems.Length();
    for (int r = 0; r < loops.SurfCount(); ++r)
        if (FlatSurface<T>* s = loops.template CalcFlatSur<NurbsCurve<T>, FlatSurface<T>>(
                m_merged->m_points, true, r))
            this->AddOutElem(s, loops.SurfCount());
    // The surfaces were built on the points of m_merged, so their references have to be carried
    // over to this model's points.
    Remap<T> remap(this->m_points, &m_merged->m_points, e_RemapFast, nullptr);
    remap.AllocRemapFast(this->m_elems, first, nullptr, 0u, f_RemapNone);
    this->AddRemUnSelEtpCurs();
}

template <class T>
VaultObj* FlatPatchNurbs<T>::Vault() const {
    FlatPatchOpt const* opt = m_opt.GetObj();
    auto* sel = new EtpsCell();
    sel->ValM() = this->m_sel;
    Nurbs<T> const* in = this->InNurbs();
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr, sel,
                        nullptr, in ? in->Clone() : nullptr, this->Nurbs<T>::Clone());
}

void RegisterFlatPatchNurbsCells() {
    RegisterCellClass<FlatPatchNurbs<double>>();
    RegisterCellClass<FlatPatchNurbs<float>>();
}

template class FlatPatchNurbs<double>;
template class FlatPatchNurbs<float>;
