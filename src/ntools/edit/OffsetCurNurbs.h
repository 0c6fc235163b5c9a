#pragma once

// OffsetCurNurbs<T>: the edge-topology operation that offsets picked edges (curve segments,
// polygon and surface edges) in the plane of one of the six view frames. Each picked edge
// carries its own signed distances along it (the selection's values); the edges are chained
// into branches and loops flattened into the frame, offset by the offset engine on one side or,
// for open chains, on both, optionally joined at their open ends, and written as new curves.
//
// With removing on ("Delete" of the side mode) the picked curves are recorded as replaced and
// their unpicked pieces come back as curves of their own; picked polygon and surface edges
// never remove their elements. The offset curves and the pieces share one point remap, so a
// piece and the line that joins an offset to it keep one point where they meet.
//
// The road operation runs it too, with option sets of its own. The engine stays filled after
// the computation so that Draw can show the iso offsets.
//
// Registered as "OCURNURBD" / "OCURNURBF" below the edge-topology operation; data version
// 2020; streams as its output model.
//
// Instanced for double and float (compiled once in OffsetCurNurbs.cpp).

#include "base/CSys.h"
#include "geom/loop/OLoops.h"
#include "ntools/edit/EtpNurbs.h"

#include <memory>

class OCurOpt;

template <class T>
struct OffsetCurNurbsName;
template <>
struct OffsetCurNurbsName<double> {
    static constexpr char const* c_name = "OCURNURBD";
};
template <>
struct OffsetCurNurbsName<float> {
    static constexpr char const* c_name = "OCURNURBF";
};

template <class T>
class OffsetCurNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, OffsetCurNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<OCurOpt const> m_opt;
    std::unique_ptr<OLoops<T>> m_engine; // the last computation's engine; null before it
    int m_unclosed = 0; // pieces of closed loops that did not close (left out of the output)
    // Picked edges along which the offset could not be made whole: the distance reaches past
    // the edge's bend there (OLoops::CalcNoOffsetCount), or a straight edge is shorter than
    // the bends at its ends take from its offset (OLoops::CalcStraightTurnedCount), and the
    // offset keeps only what runs forwards.
    int m_turned = 0;
    // The first output element that is an unpicked piece of a removed curve; the offsets come
    // before it (the output's length when there are no pieces).
    int m_pieces_first = 0;

    // The fed form: no input, no options, no selection.
    OffsetCurNurbs() = default;
    ~OffsetCurNurbs() override;

    static Cell* Create() { return new OffsetCurNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // An offset-curve option set becomes the options; anything else goes to the base (the
    // parameter selection and the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // Tables for the selection (the picked curves recorded as replaced when removing is on),
    // then the offset. Nothing without options.
    void Alloc() override;
    // The offset of the selection into the output; false without options or input.
    bool AllocOffset();
    // The iso offsets, while "ShowIso" is on.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;
    // Removing is on: the commit removes the picked curves.
    bool IsRemoveEditElemI() const override;

    // The view frame of an "Axis" value: (value + 8) mod 8, the frames 6 and 7 taken as Top.
    static CSys<T> ViewFrame(int axis);
};

void RegisterOffsetCurNurbsCells();

extern template class OffsetCurNurbs<double>;
extern template class OffsetCurNurbs<float>;
