/*
 * Offsets picked edges in one of the view frames and writes the result as new curves. Processing
 * stores an option set, and Alloc builds the edge tables and hands over to AllocOffset, which
 * chains the selection into flattened loops, runs the offset engine on them and exports its
 * curves. The engine stays in m_engine afterwards because Draw reads it, so a new run has to clear
 * it first. Vault packs options, selection, input and output as copies.
 */
#include "ntools/edit/OffsetCurNurbs.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "geom/elem/Element.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/Loops.h"
#include "geom/loop/OSegJoint.h"
#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/VaultObj.h"
#include "options/OCurOpt.h"
#include "options/OptSetTags.h"

// Pins the class key at compile time, so an edit that changes the computed key stops the build
// here.
static_assert(OffsetCurNurbs<double>::c_skey == 0xafea889443fa56b6ull);
static_assert(OffsetCurNurbs<float>::c_skey == 0x2a0b4b43102e3b90ull);

namespace {

// The element kinds whose picked edges a removing offset records as replaced: the curves.
constexpr f_Elem c_ocur_remove_kinds = static_cast<f_Elem>(3u);

} // namespace

template <class T>
OffsetCurNurbs<T>::~OffsetCurNurbs() = default;

template <class T>
CSys<T> OffsetCurNurbs<T>::ViewFrame(int axis) {
    // An axis of -1 gives 7 here, which is above 5 and so becomes 1.
    int a = ViewAxisMod8(axis);
    if (a > 5) a = 1;
    CSys<T> cs;
    cs.AllocRCSysInLeft(a);
    return cs;
}

template <class T>
SSlave<Cell> OffsetCurNurbs<T>::Processing(Cell const& message) {
    if (message.CellSKey() == OCurOpt::c_skey) {
        // Options that are already held are not assigned again. Storing them computes nothing;
        // Alloc has to run afterwards.
        if (auto const* o = dynamic_cast<OCurOpt const*>(&message))
            if (m_opt.GetObj() != o) m_opt = *o;
        return SSlave<Cell>();
    }
    return EtpNurbs<T>::Processing(message);
}

template <class T>
bool OffsetCurNurbs<T>::IsRemoveEditElemI() const {
    OCurOpt const* o = m_opt.GetObj();
    return o != nullptr && o->IsDelete();
}

template <class T>
void OffsetCurNurbs<T>::Alloc() {
    OCurOpt const* o = m_opt.GetObj();
    if (o == nullptr) return;
    this->AllocEtpTopo(o->IsDelete() ? c_ocur_remove_kinds : f_ElemNone);
    AllocOffset();
}

template <class T>
bool OffsetCurNurbs<T>::AllocOffset() {
    OCurOpt const* o = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    // Cleared before the early return, so a run without options or input leaves no engine from the
    // last one for Draw to show.
    m_engine.reset();
    m_unclosed = 0;
    m_turned = 0;
    m_pieces_first = this->m_elems.Length();
    if (o == nullptr || in == nullptr) return false;
    T const tol = static_cast<T>(this->m_tolerance);
    bool const fixTan = OptSetInt(*o, OCurOpt::e_FixTan, 1) != 0;
    CSys<T> const cs = ViewFrame(OptSetInt(*o, OCurOpt::e_Axis, 1));

    Loops<T> loops(in->m_elems);
    loops.AllocBranchBPFlat(&cs, &this->m_sel);
    loops.AllocLoops(e_LoopsModeOpen);
    loops.AllocIhFlat(&cs);

    ec_OSide side;
    side.IntM() = OptSetIndex(*o, OCurOpt::e_Side, 2, 0);
    m_engine = std::make_unique<OLoops<T>>();
    m_engine->AllocFromLoops(loops, this->m_params, side, fixTan, tol, cs);
    // Both counts are taken before DivideInvOSeg and ConnectOSeg work on the engine, so they
    // describe the offsets as AllocFromLoops made them.
    m_turned = m_engine->CalcNoOffsetCount() + m_engine->CalcStraightTurnedCount(tol);
    m_engine->DivideInvOSeg(fixTan, tol);
    NewPntCnt cnt;
    m_engine->ConnectOSeg(cnt, e_OSegExtendMoveLSeg, tol);
    m_engine->ExportCursOut(this->m_points, this->m_elems, o->IsConnect(), true, &m_unclosed);
    m_pieces_first = this->m_elems.Length();

    // The unpicked pieces of the removed curves join the output before the one remap, so that
    // an offset's end line and the piece it starts at keep one point.
    if (o->IsDelete()) {
        Container<Element<T>> pieces;
        this->CalcCursFromUnSelEtp(pieces, this->m_points);
        // The output takes over each piece. The slots are nulled and the count set to zero so that
        // the container does not delete them when it goes out of scope.
        for (int k = 0; k < pieces.Length(); ++k) {
            this->AddOutElem(pieces.m_items[k], pieces.Length());
            pieces.m_items[k] = nullptr;
        }
        pieces.m_count = 0;
    }
    this->RemapPntUv(f_RemapNone);
    return true;
}

template <class T>
void OffsetCurNurbs<T>::Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const {
    OCurOpt const* o = m_opt.GetObj();
    if (o == nullptr || m_engine == nullptr || OptSetInt(*o, OCurOpt::e_ShowIso, 1) == 0) return;
    m_engine->DrawIsoOffset(vpt, cs);
}

template <class T>
VaultObj* OffsetCurNurbs<T>::Vault() const {
    OCurOpt const* opt = m_opt.GetObj();
    Nurbs<T> const* in = this->InNurbs();
    // The qualified Clone bypasses virtual dispatch, so the base model's copy is stored as the
    // output.
    return new VaultObj(this->m_tolerance, this->CellSKey(), opt ? opt->Clone() : nullptr,
                        this->ExportEtpParamSel(), nullptr, in ? in->Clone() : nullptr,
                        this->Nurbs<T>::Clone());
}

void RegisterOffsetCurNurbsCells() {
    RegisterCellClass<OffsetCurNurbs<double>>();
    RegisterCellClass<OffsetCurNurbs<float>>();
}

template class OffsetCurNurbs<double>;
template class OffsetCurNurbs<float>;
