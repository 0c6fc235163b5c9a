/*
 * Turns picks on curve segments into cuts and replaces each cut curve by its pieces. AllocPnt
 * works in two passes: the first gathers the picks into one cut state per curve, the second
 * divides each curve once, when all its cuts are known. The constructor copies the picks and then
 * runs AllocPnt itself.
 */
#include "ntools/edit/PntBoolNurbs.h"

#include "geom/curve/BaseCurve.h"
#include "geom/curve/CutCurve.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutEdg.h"
#include "geom/segment/BaseSegment.h"

#include <limits>
#include <memory>
#include <vector>

template <class T>
PntBoolNurbs<T>::PntBoolNurbs(Nurbs<T> const& in, Container<GeomPick<T>> const& picks,
                              e_PntBoolMode mode, T tol)
    : EditNurbs<T>(in), m_mode(mode) {
    this->m_tolerance = tol;
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<T>* copy = picks[k] ? picks[k]->Clone() : nullptr;
        m_picks.m_items =
            MoveItemToCont(m_picks.m_items, m_picks.m_count, m_picks.m_capacity, copy, 4);
    }
    AllocPnt();
}

template <class T>
PntBoolNurbs<T>::~PntBoolNurbs() = default;

template <class T>
void PntBoolNurbs<T>::AllocPnt() {
    Nurbs<T> const* in = this->InNurbs();
    if (!in) return;
    T const tol = this->m_tolerance;
    int const ne = in->m_elems.Length();

    // One cut state per picked curve, in the order the curves were first picked.
    std::vector<std::unique_ptr<CutCurveSeg<T>>> cuts;
    std::vector<int> cutElem;
    int accepted = 0;
    for (int k = 0; k < m_picks.Length(); ++k) {
        GeomPick<T> const* pick = m_picks[k];
        if (!pick || !pick->IsCurPick() || !pick->IsCurSegT()) continue;
        int const e = pick->ItemI();
        auto const* cur =
            e >= 0 && e < ne ? dynamic_cast<BaseCurve<T> const*>(in->m_elems[e]) : nullptr;
        int const seg = pick->EdgI();
        // The pick carries only indices, so they are checked against the input's curve before the
        // segment is read.
        if (!cur || seg < 0 || seg >= cur->SegCount() || !cur->Seg()[seg]) continue;
        // The number counts the accepted picks only.
        int const n = accepted++;
        int slot = -1;
        for (int c = 0; c < static_cast<int>(cutElem.size()); ++c)
            if (cutElem[c] == e) slot = c;
        // Picks on curves 5, 2 and 5 give cutElem {5, 2} and two cut states, the first holding
        // cuts 0 and 2.
        if (slot < 0) {
            slot = static_cast<int>(cuts.size());
            cuts.push_back(std::make_unique<CutCurveSeg<T>>(*cur));
            cutElem.push_back(e);
        }
        T const t = pick->EdgT();
        // The position is evaluated from the segment at the picked parameter, so it lies on the
        // curve whatever position the pick had.
        Vec3<T> p;
        cur->Seg()[seg]->CalcPnt(p, t);
        SegCut<T, Vec3<T>> rec;
        rec.t = t;
        rec.pos = p;
        rec.side = -1;
        rec.dist = std::numeric_limits<T>::max();
        rec.newPnt = n;
        rec.hits = 1;
        cuts[slot]->AddFootCutThresh(rec, seg, tol);
    }

    if (m_mode == e_PntBoolAdd || m_mode == e_PntBoolCut) {
        f_CutCurFlag const flags = m_mode == e_PntBoolCut ? f_CutCurSplit : f_CutCurJoin;
        int const step = static_cast<int>(cuts.size()) + 1;
        for (std::size_t c = 0; c < cuts.size(); ++c) {
            Container<BaseCurve<T>> pieces;
            cuts[c]->DivideNew(this->m_points, pieces, flags, tol);
            // This test comes before MoveElemDelete, so a curve that yields no pieces is not
            // replaced.
            if (pieces.Length() == 0) continue;
            this->MoveElemDelete(nullptr, cutElem[c], step);
            for (int k = 0; k < pieces.Length(); ++k) {
                BaseCurve<T>* piece = pieces[k];
                // Clearing the slot leaves the output as the only owner of the piece when the
                // container goes out of scope.
                pieces.m_items[k] = nullptr;
                this->AddOutElem(piece, step);
            }
        }
    }

    this->RemapPntUv(f_RemapUvMaps);
    // Indices are set after the last add, because an element's index is its place in the finished
    // output.
    for (int j = 0; j < this->m_elems.Length(); ++j) {
        if (Element<T>* e = this->m_elems[j]) {
            e->m_elem_i = j;
            e->RefreshBox();
        }
    }
    this->CopyUvNames(*in);
}

void RegisterPntBoolNurbsCells() {
    RegisterCellClass<PntBoolNurbs<double>>();
    RegisterCellClass<PntBoolNurbs<float>>();
}

template class PntBoolNurbs<double>;
template class PntBoolNurbs<float>;
