// The offset pieces of the legacy curve offset: construction, the side tests, the offsets of
// single segments (straight, circular arc, general curve) and the chain entry points. The
// joiner lives in OffsetSegLegacyJoin.cpp.

#include "geom/loop/OffsetSegLegacy.h"

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/VectorArray.h"
#include "geom/curve/CutSegLeg.h"

#include <cmath>
#include <memory>

namespace {

// The largest chord turn (radians) that a straight or arc offset may make against its base.
constexpr double c_chordTurnLimit = 0.7853981633974483;

// Refinement of one stretch of a general curve: each round makes the run half as long again;
// after this many rounds, or once a run would hold more parameters than the second limit,
// the last fit is taken as it is (the fit's cost grows with the cube of its size).
constexpr int c_maxRefineRounds = 8;
constexpr int c_maxRunLength = 256;

// Runs processed for one general curve before the work list stops (a bound of its own on top
// of the refinement cap, so that the division at invalid stretches can never run forever).
constexpr int c_maxRuns = 4096;

template <class T>
bool IsNumber(T v) {
    return v == v;
}

// Appends the owned item to the container (growth by step).
template <class C, class X>
void AppendOwned(C& cont, X* item, int step) {
    cont.m_items = MoveItemToCont(cont.m_items, cont.m_count, cont.m_capacity, item, step);
}

// The base's control point i, in the frame when one is given.
template <class T>
Vec3<T> CpCS(BaseSegment<T> const& seg, int i, CSys<T> const* cs) {
    Vec3<T> p;
    seg.CalcCp(p, i);
    if (cs == nullptr) return p;
    Vec3<T> q;
    cs->CalcPntWorldToCs(q, p);
    return q;
}

// A NURBS segment that the legacy validity tests and the iso offset can read: the segment
// itself when it is one, else a NURBS copy held by keep.
template <class T>
NurbsSegment<T> const& AsNurbs(BaseSegment<T> const& seg, std::unique_ptr<NurbsSegment<T>>& keep) {
    if (seg.IsNSEG()) return static_cast<NurbsSegment<T> const&>(seg);
    keep.reset(NurbsSegment<T>::CloneNSeg(seg));
    return *keep;
}

// Strictly within tol of each other on every axis.
template <class T>
bool WithinTol(Vec3<T> const& a, Vec3<T> const& b, T tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

} // namespace

// ---- Construction ----------------------------------------------------------------------------

template <class T>
OffsetSegLegacy<T>::OffsetSegLegacy(Base const& base) : baseSegment(&base) {}

template <class T>
OffsetSegLegacy<T>::OffsetSegLegacy(Base const& base, NOffsetParam<T> const& param)
    : baseSegment(&base), offsetParam(param) {}

template <class T>
OffsetSegLegacy<T>::~OffsetSegLegacy() {
    // Members go in reverse order of declaration: the two cut references first (the last
    // reference destroys its record), then the base parameters; the NURBS part follows.
}

// ---- Side tests --------------------------------------------------------------------------------

template <class T>
e_CwAcw OffsetSegLegacy<T>::CalcEffSide() const {
    T const d = offsetParam.dist;
    int const s = offsetParam.side.m_value;
    if (!IsNumber(d) || d == T(0) || s == e_CwAcw::c_undecided) return e_CwAcw();
    if (d > T(0)) return offsetParam.side;
    if (s == e_CwAcw::c_acw) return e_CwAcw(e_CwAcw::c_cw);
    if (s == e_CwAcw::c_cw) return e_CwAcw(e_CwAcw::c_acw);
    return e_CwAcw();
}

template <class T>
bool OffsetSegLegacy<T>::IsSameOffsetSide(OffsetSegLegacy const& other) const {
    if (legKind == 1 || other.legKind == 1) return true;
    return CalcEffSide() == other.CalcEffSide();
}

template <class T>
e_CwAcw OffsetSegLegacy<T>::CheckLeftRightOffsetOrient(OffsetSegLegacy const& a,
                                                       OffsetSegLegacy const& b) {
    e_CwAcw const ea = a.CalcEffSide();
    e_CwAcw const eb = b.CalcEffSide();
    if (ea == eb) return ea;
    if (ea == e_CwAcw::c_undecided) return eb;
    if (eb == e_CwAcw::c_undecided) return ea;
    return e_CwAcw();
}

template <class T>
bool OffsetSegLegacy<T>::DivideLeftRightOSegCS(CutSegLeg<T>& a, CutSegLeg<T>& b, T tol) {
    // Both lists must hold pieces of the offset: their segments are trimmed in place.
    auto* sa = const_cast<OffsetSegLegacy*>(dynamic_cast<OffsetSegLegacy const*>(a.seg));
    auto* sb = const_cast<OffsetSegLegacy*>(dynamic_cast<OffsetSegLegacy const*>(b.seg));
    if (sa == nullptr || sb == nullptr) return false;
    e_CwAcw const ea = sa->CalcEffSide();
    e_CwAcw const eb = sb->CalcEffSide();
    if (ea != e_CwAcw::c_undecided && eb != e_CwAcw::c_undecided && !(ea == eb)) return false;
    if (a.cuts.Length() == 0) return false;

    e_CwAcw const want = CheckLeftRightOffsetOrient(*sa, *sb);
    SegCutLeg<T> const* ca = nullptr;
    SegCutLeg<T> const* cb = nullptr;
    for (int i = a.cuts.Length() - 1; i >= 0 && ca == nullptr; --i) {
        SegCutLeg<T> const* x = a.cuts[i];
        if (x == nullptr) continue;
        for (int k = 0; k < b.cuts.Length(); ++k) {
            SegCutLeg<T> const* y = b.cuts[k];
            if (y == nullptr || x->index.Block() != y->index.Block()) continue;
            Vec3<T> ta;
            Vec3<T> tb;
            sa->CalcTan(ta, x->t);
            sb->CalcTan(tb, y->t);
            T const s = ta.x * tb.y - ta.y * tb.x;
            int const orient = s > T(0) ? 1 : (s < T(0) ? 0 : -1);
            if (!(want == orient)) continue;
            ca = x;
            cb = y;
            break;
        }
    }
    if (ca == nullptr) return false;

    // Trims seg at the cut: keepBefore keeps the part before it, else the part after it.
    auto trim = [tol](OffsetSegLegacy& seg, SegCutLeg<T> const& cut, bool keepBefore) {
        CutSegLeg<T> tmp(seg, nullptr, nullptr);
        int const at = cut.pos.m_obj != nullptr ? tmp.AddFootCutThresh(cut, tol)
                                                : tmp.AddCutThresh(cut.t, tol);
        if (at < 0 || tmp.cuts[at] == nullptr) return;
        T const t = tmp.cuts[at]->t;
        T const t0 = seg.StartT();
        T const t1 = seg.EndT();
        bool const atDrop = keepBefore ? t == t0 : t == t1;
        bool const atKeep = keepBefore ? t == t1 : t == t0;
        if (atDrop) {
            seg.Reset();
            return;
        }
        if (atKeep) return;
        Container<Base> parts;
        seg.DivideLegacy(parts, tmp.cuts, e_SegDivLegExact);
        int const n = parts.Length();
        if (n < 1) return;
        Base const* part = keepBefore ? parts[0] : parts[n - 1];
        if (part == nullptr) return;
        seg.Reset();
        seg.Copy(*part, false);
        seg.RefreshBox();
    };
    trim(*sa, *ca, true);
    trim(*sb, *cb, false);
    return true;
}

// ---- Filling a piece -------------------------------------------------------------------------

template <class T>
void OffsetSegLegacy<T>::AllocBaseSegCS(CSys<T> const* cs) {
    legKind = 1;
    baseParams.Add(baseSegment->StartT(), 2);
    baseParams.Add(baseSegment->EndT(), 2);
    this->Copy(*baseSegment, true);
    if (cs != nullptr)
        this->TransfWorldToCs(*cs, false);
    else
        this->RefreshBox();
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegLineCS(Vec3<T> const& p0, Vec3<T> const& p1) {
    legKind = 0;
    baseParams.Add(baseSegment->StartT(), 2);
    baseParams.Add(baseSegment->EndT(), 2);
    this->AllocLine(p0, p1);
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegArcCS(VectorArray<Vec3<T>, T> const& points,
                                             DynamicArray<T> const& weights) {
    legKind = 0;
    baseParams.Add(baseSegment->StartT(), 2);
    baseParams.Add(baseSegment->EndT(), 2);
    this->AllocSeg(points, &weights, 2, false);
    this->RefreshBox();
}

template <class T>
bool OffsetSegLegacy<T>::AllocOffsetSegAproxCS(DynamicArray<T>& refined, DynamicArray<T> const& run,
                                               CSys<T> const* cs) {
    legKind = 0;
    int const n = run.Length();
    for (int j = 0; j < n; ++j) baseParams.Add(run[j], n);

    // Three samples per interval: the first parameter, then a third, two thirds and the end.
    VectorArray<Vec3<T>, T> points;
    if (n > 0) {
        int const count = 3 * n - 2;
        points.ReAllocMem(count);
        auto add = [&](T t) {
            Vec3<T> p;
            baseSegment->CalcPerpOffsetCS(p, t, offsetParam.dist, offsetParam.side, cs);
            points.Add(p, count);
        };
        add(run[0]);
        for (int j = 1; j < n; ++j) {
            T const a = run[j - 1];
            T const b = run[j];
            add(a + T(0.33) * (b - a));
            add(a + T(0.66) * (b - a));
            add(b);
        }
    }
    DynamicArray<T> uk;
    if (points.Length() >= 2) this->AllocAprox(uk, points, baseSegment->Degree(), n);
    this->RefreshBox();

    if (IsOffsetThresholdError(points, uk, offsetParam.tol)) {
        refined.Reset();
        AddArrayUniform(refined, run, n / 2);
        return false;
    }
    return true;
}

template <class T>
void OffsetSegLegacy<T>::AllocOffsetSegIsoCS(DynamicArray<T>& unused,
                                             SObject<DynamicArray<T>> const& run, CSys<T> const* cs,
                                             T tol) {
    legKind = 0;
    // The legacy iso offset reads a NURBS base; other kinds are read through a NURBS copy.
    std::unique_ptr<NurbsSegment<T>> keep;
    NurbsSegment<T> const& base = AsNurbs(*baseSegment, keep);
    DynamicArray<T> const* range = run.m_obj;
    if (range == nullptr || range->Length() == 0) {
        this->AllocOffsetIsoSegCsLeg(unused, offsetParam.dist, offsetParam.side, base, cs);
        return;
    }
    int const n = range->Length();
    for (int j = 0; j < n; ++j) baseParams.Add((*range)[j], n);

    CutSegLeg<T> cuts(base, nullptr, nullptr);
    cuts.AddCutThresh((*range)[0], tol);
    cuts.AddCutThresh((*range)[n - 1], tol);
    // Both ends on one cut (the range collapsed within tol): there is no stretch between two
    // cuts to offset, and the piece stays empty.
    if (cuts.cuts.Length() < 2 || cuts.cuts[0] == nullptr || cuts.cuts[1] == nullptr ||
        cuts.cuts[0]->pos.m_obj == nullptr || cuts.cuts[1]->pos.m_obj == nullptr)
        return;
    Vec3<T> const c0 = *cuts.cuts[0]->pos.m_obj;
    Vec3<T> const c1 = *cuts.cuts[1]->pos.m_obj;

    Container<Base> parts;
    base.DivideLegacy(parts, cuts.cuts, e_SegDivLegExact);
    for (int k = 0; k < parts.Length(); ++k) {
        Base const* part = parts[k];
        if (part == nullptr || part->Count() < 2) continue;
        Vec3<T> first;
        Vec3<T> last;
        part->CalcCp(first, 0);
        part->CalcCp(last, part->Count() - 1);
        if (!WithinTol(first, c0, tol) || !WithinTol(last, c1, tol)) continue;
        std::unique_ptr<NurbsSegment<T>> keepPart;
        NurbsSegment<T> const& piece = AsNurbs(*part, keepPart);
        this->AllocOffsetIsoSegCsLeg(unused, offsetParam.dist, offsetParam.side, piece, cs);
        return;
    }
}

template <class T>
bool OffsetSegLegacy<T>::IsOffsetThresholdError(VectorArray<Vec3<T>, T> const& points,
                                                DynamicArray<T> const& /*uk*/, T /*unused*/) const {
    int const n = points.Length();
    if (n < 3) return false;
    T const tol = offsetParam.tol;
    for (int j = 1; j < n - 1; ++j) {
        SegCutLeg<T> foot;
        if (!this->IteratePnt(foot, points[j], tol, T(1e-10))) return true;
        if (!(foot.dist <= tol)) return true;
    }
    return false;
}

// ---- Offsets of one segment ------------------------------------------------------------------

template <class T>
void OffsetSegLegacy<T>::OffsetLineSegCS(Chunk& pieces, Base const& seg,
                                         NOffsetParam<T> const& param, CSys<T> const* cs,
                                         int step) {
    if (seg.Count() < 2) return;
    Vec3<T> q0;
    Vec3<T> q1;
    seg.CalcPerpOffsetCS(q0, seg.StartT(), param.dist, param.side, cs);
    seg.CalcPerpOffsetCS(q1, seg.EndT(), param.dist, param.side, cs);
    Vec3<T> const p0 = CpCS(seg, 0, cs);
    Vec3<T> const p1 = CpCS(seg, 1, cs);
    // A chord without XY extent has the angle -1: below the limit, it still gives a piece.
    double const turn = static_cast<double>((p1 - p0).Angle2D(q1 - q0, 0, 1));
    if (!(turn < c_chordTurnLimit)) return;
    auto* piece = new OffsetSegLegacy(seg, param);
    piece->AllocOffsetSegLineCS(q0, q1);
    AppendOwned(pieces, piece, step);
}

template <class T>
void OffsetSegLegacy<T>::OffsetArcSegCS(Chunk& pieces, Base const& seg,
                                        NOffsetParam<T> const& param, CSys<T> const* cs, int step) {
    if (seg.Count() < 3) return;
    Vec3<T> q0;
    Vec3<T> q2;
    seg.CalcPerpOffsetCS(q0, seg.StartT(), param.dist, param.side, cs);
    seg.CalcPerpOffsetCS(q2, seg.EndT(), param.dist, param.side, cs);
    Vec3<T> const p0 = CpCS(seg, 0, cs);
    Vec3<T> const p1 = CpCS(seg, 1, cs);
    Vec3<T> const p2 = CpCS(seg, 2, cs);
    // An arc offset inwards past its centre reverses its chord.
    double const turn = static_cast<double>((p2 - p0).Angle(q2 - q0));
    if (!(turn < c_chordTurnLimit)) return;
    T const chord = (p2 - p0).Length();
    // An arc whose ends coincide has no chord to scale by.
    if (!(chord > T(0))) return;
    T const k = (q2 - q0).Length() / chord;
    Vec3<T> q1 = q0;
    q1.MoveOnLine(p0, p1, k * (p1 - p0).Length());
    T const theta = (p2 - p0).Angle(p1 - p0);
    VectorArray<Vec3<T>, T> cps;
    cps.ReAllocMem(3);
    cps.Add(q0, 3);
    cps.Add(q1, 3);
    cps.Add(q2, 3);
    DynamicArray<T> weights;
    weights.ReAllocMem(3);
    weights.Add(T(1), 3);
    weights.Add(std::cos(theta), 3);
    weights.Add(T(1), 3);
    auto* piece = new OffsetSegLegacy(seg, param);
    piece->AllocOffsetSegArcCS(cps, weights);
    AppendOwned(pieces, piece, step);
}

template <class T>
void OffsetSegLegacy<T>::OffsetCurSegCS(Chunk& pieces, Base const& seg,
                                        NOffsetParam<T> const& param, CSys<T> const* cs, T tol,
                                        int step) {
    // The validity of the offset is read on a NURBS form of the segment.
    std::unique_ptr<NurbsSegment<T>> keep;
    NurbsSegment<T> const& nseg = AsNurbs(seg, keep);

    Container<DynamicArray<T>> work;
    DynamicArray<int> rounds; // refinement rounds that made each run
    {
        auto* first = new DynamicArray<T>();
        nseg.CalcNewtonIsoDivT(*first, 1, false);
        AppendOwned(work, first, 4);
        rounds.Add(0, 4);
    }
    for (int i = 0; i < work.Length() && i < c_maxRuns; ++i) {
        DynamicArray<T>& run = *work[i];
        // A single parameter covers no stretch of the curve.
        if (run.Length() < 2) continue;
        DynamicArray<bool> valid;
        if (!nseg.CalcOSubSegValidLeg(valid, run, param.dist, param.side, cs)) {
            int const before = work.Length();
            nseg.CalcValidOSubIntrLeg(work, run, valid, param.dist, param.side, cs);
            for (int k = before; k < work.Length(); ++k) rounds.Add(rounds[i], 4);
            continue;
        }
        if (param.tol != T(0)) {
            auto* piece = new OffsetSegLegacy(seg, param);
            DynamicArray<T> refined;
            bool const fits = piece->AllocOffsetSegAproxCS(refined, run, cs);
            // The last round's fit is taken as it is rather than refined without end.
            if (fits || rounds[i] >= c_maxRefineRounds || refined.Length() <= run.Length() ||
                refined.Length() > c_maxRunLength) {
                if (piece->Count() >= 2)
                    AppendOwned(pieces, piece, step);
                else
                    delete piece;
                continue;
            }
            delete piece;
            AppendOwned(work, new DynamicArray<T>(refined), 4);
            rounds.Add(rounds[i] + 1, 4);
            continue;
        }
        SObject<DynamicArray<T>> range;
        if (!(seg.m_closed && work.Length() == 1)) range.m_obj = new DynamicArray<T>(run);
        auto* piece = new OffsetSegLegacy(seg, param);
        DynamicArray<T> unused;
        piece->AllocOffsetSegIsoCS(unused, range, cs, tol);
        AppendOwned(pieces, piece, step);
    }
}

// ---- Chain entry points ----------------------------------------------------------------------

namespace {

// The pieces of one segment by the rules of its shape.
template <class T>
void OffsetOneSeg(Container<OffsetSegLegacy<T>>& pieces, BaseSegment<T> const& seg,
                  NOffsetParam<T> const* param, CSys<T> const* cs, T tol, int step) {
    if (param == nullptr || param->dist == T(0)) {
        auto* piece = new OffsetSegLegacy<T>(seg);
        piece->AllocBaseSegCS(cs);
        AppendOwned(pieces, piece, step);
        return;
    }
    if (seg.Count() == 2)
        OffsetSegLegacy<T>::OffsetLineSegCS(pieces, seg, *param, cs, step);
    else if (seg.IsArc(param->tol))
        OffsetSegLegacy<T>::OffsetArcSegCS(pieces, seg, *param, cs, step);
    else
        OffsetSegLegacy<T>::OffsetCurSegCS(pieces, seg, *param, cs, tol, step);
}

} // namespace

template <class T>
void OffsetSegLegacy<T>::OffsetLegacy(bool trim, Container<Base>& out, Container<Base> const& chain,
                                      NOffsetParam<T> const& param, bool closed, CSys<T> const* cs,
                                      T tol) {
    int const n = chain.Length();
    Chunk pieces;
    for (int j = 0; j < n; ++j)
        if (chain[j] != nullptr) OffsetOneSeg(pieces, *chain[j], &param, cs, tol, n);

    Container<Chunk> chunks;
    ConnectOSeg(trim, chunks, pieces, closed, cs, tol);
    if (chunks.Length() < 1 || chunks[0] == nullptr) return;
    Chunk& first = *chunks[0];
    for (int k = 0; k < first.Length(); ++k) {
        OffsetSegLegacy* piece = first[k];
        if (piece == nullptr) continue;
        first[k] = nullptr;
        if (cs != nullptr) piece->TransfCsToWorld(*cs);
        if (piece->baseSegment != nullptr && piece->baseSegment->m_id >= 0)
            piece->m_id = piece->baseSegment->m_id;
        AppendOwned(out, static_cast<Base*>(piece), first.Length());
    }
}

template <class T>
void OffsetSegLegacy<T>::OffsetNSegToOSegCS(bool trim, Container<Chunk>& chunks,
                                            Container<Base> const& chain,
                                            Container<NOffsetParam<T>> const& params, bool closed,
                                            CSys<T> const* cs, T tol) {
    int const n = chain.Length();
    Chunk pieces;
    for (int j = 0; j < n; ++j) {
        if (chain[j] == nullptr) continue;
        // A list of parameters shorter than the chain leaves the rest unmoved.
        NOffsetParam<T> const* param = j < params.Length() ? params[j] : nullptr;
        OffsetOneSeg(pieces, *chain[j], param, cs, tol, n);
    }
    ConnectOSeg(trim, chunks, pieces, closed, cs, tol);
}

template class OffsetSegLegacy<double>;
