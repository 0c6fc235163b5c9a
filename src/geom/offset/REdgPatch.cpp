// REdg<T>: round segments between the rails, edge patches and the patch sides at the vertices.

#include "base/BRay.h"
#include "base/ContainerAlgo.h"
#include "geom/elem/Element.h"
#include "geom/elem/Points.h"
#include "geom/knot/PRef.h"
#include "geom/offset/EdgRef.h"
#include "geom/offset/RCorn.h"
#include "geom/offset/REdg.h"
#include "geom/offset/RoundOpt.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

#include <cmath>
#include <numbers>

namespace {

template <class X>
void REdgPatchPush(Container<X>& c, X* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step < 1 ? 1 : step);
}

// The rail segment of a rail record; null when the index names none.
template <class T>
BaseSegment<T> const* RailSegOf(Container<BaseSegment<T>> const& segs, EdgRail<T> const& r) {
    if (r.SegI < 0 || r.SegI >= segs.Length()) return nullptr;
    return segs[r.SegI];
}

// The output element an element edge reference names, when that edge exists.
template <class T>
Element<T>* ElemOf(Container<Element<T>>& out, SurfEtp const& e) {
    if (e.m_elem < 0 || e.m_elem >= out.Length() || out[e.m_elem] == nullptr) return nullptr;
    Element<T>* const el = out[e.m_elem];
    if (e.m_ih < 0 || e.m_ih >= el->IhCount()) return nullptr;
    if (e.m_edg < 0 || e.m_edg >= el->EdgCount(e.m_ih)) return nullptr;
    return el;
}

// Replaces two legs (leg1 starting on the first rail, leg2 ending on the second) by the
// straight legs of their tangents there: from leg1's start to the corner where the tangent
// lines meet, and on to leg2's end. The round segment's shape (a blend's inner points) is taken
// from that corner; the curved legs would give their far ends instead. False, both legs
// deleted, when the corner is not finite or a leg has no length.
template <class T>
bool StraightLegs(BaseSegment<T>*& leg1, BaseSegment<T>*& leg2) {
    BRay<T> r1;
    BRay<T> r2;
    leg1->CalcTan(r1, leg1->StartT());
    leg2->CalcTan(r2, leg2->EndT());
    r1.origin = leg1->PC(0).CalcCp();
    r2.origin = leg2->PC(leg2->Count() - 1).CalcCp();
    delete leg1;
    delete leg2;
    leg1 = nullptr;
    leg2 = nullptr;
    Vec3<T> const x = BRay<T>::ProjectRayToRay(r1, r2);
    if (!std::isfinite(x.x) || !std::isfinite(x.y) || !std::isfinite(x.z)) return false;
    if (!((x - r1.origin).Length() > T(0)) || !((r2.origin - x).Length() > T(0))) return false;
    leg1 = new LineSegment<T>(r1.origin, x);
    leg2 = new LineSegment<T>(x, r2.origin);
    return true;
}

// A fillet section that lies oblique to the edge (where a strip ends against the strip of
// another rounded edge, its ends are cut back unequally) belongs to the same cylinder as the
// square sections: it is that cylinder cut by the section's plane, an ellipse arc. Its weight
// is the one of the circular arc it projects onto across the edge (a parallel projection keeps
// the weights), not the one the oblique triangle of its own control points gives; with that
// weight every section of the strip projects onto the one circle. A square section keeps its
// weight.
template <class T>
void ObliqueFilletWeight(BaseSegment<T>& seg, Vec3<T> const& axis) {
    auto* n = dynamic_cast<NurbsSegment<T>*>(&seg);
    T const aa = axis.Dot(axis);
    if (n == nullptr || n->Count() != 3 || !(aa > T(0))) return;
    auto across = [&](Vec3<T> const& v) { return v - axis * (v.Dot(axis) / aa); };
    Vec3<T> const s = n->m_cp[0].CalcCp();
    Vec3<T> const c = n->m_cp[1].CalcCp();
    Vec3<T> const e = n->m_cp[2].CalcCp();
    T const angle = across(e - s).Angle(across(c - s));
    if (!(angle >= T(0)) || !(angle < std::numbers::pi_v<T> / T(2))) return;
    n->m_cp[1].ChangeWeight(std::cos(angle));
}

bool IsLinearType(int t) {
    return t >= e_ElemTriangle && t <= e_ElemFlatSurface;
}
bool IsGridType(int t) {
    return t == e_ElemBezierSurface || t == e_ElemNurbsSurface;
}

} // namespace

template <class T>
void REdg<T>::AllocEdgRoundsRefFSurEdg(Container<Element<T>>& out, RoundOpt const& opt) {
    Interval right;
    Interval left;
    if (!CalcPatchRailsIntr(right, left)) return;
    BaseSegment<T> const* const edge = this->EdgeSeg.m_obj;
    if (edge == nullptr) return;
    // A second call starts the round segments afresh.
    RoundSeg.Reset();
    RoundIntr.Reset();
    RoundIntr.ReAllocMem(right.count);
    for (int k = 0; k < right.count; ++k) RoundIntr.Add(Interval{-1, 0}, right.count);
    for (int k = 0; k < right.count; ++k) {
        EdgRail<T> const& rr = RailRight[right.start + k];
        EdgRail<T> const& lr = RailLeft[left.start + k];
        BaseSegment<T> const* const sR = RailSegOf(RailSeg, rr);
        BaseSegment<T> const* const sL = RailSegOf(RailSeg, lr);
        if (sR == nullptr || sL == nullptr) break;
        if (sR->TpCount() != sL->TpCount()) continue;
        RoundIntr[k] = CalcREdgRoundSegRefFSurEdg(RoundSeg, out, RailSeg, rr, lr, *edge, opt);
    }
}

template <class T>
Interval REdg<T>::CalcREdgRoundSegRefFSurEdg(Container<BaseSegment<T>>& rounds,
                                             Container<Element<T>>& out,
                                             Container<BaseSegment<T>> const& railSegs,
                                             EdgRail<T> const& right, EdgRail<T> const& left,
                                             BaseSegment<T> const& edge, RoundOpt const& opt) {
    Interval res{rounds.Length(), 0};
    Element<T>* const eR = ElemOf(out, right.Etp);
    Element<T>* const eL = ElemOf(out, left.Etp);
    if (eR == nullptr || eL == nullptr) return res;
    int const n = eR->EdgPntTpCount(right.Etp);
    int const m = eR->EdgPntCount(right.Etp);
    if (n < 1 || n != eL->EdgPntTpCount(left.Etp) || m != eL->EdgPntCount(left.Etp)) return res;
    BaseSegment<T> const* const sR = RailSegOf(railSegs, right);
    BaseSegment<T> const* const sL = RailSegOf(railSegs, left);
    int const tR = eR->Type();
    int const tL = eL->Type();
    bool const flatFlat = IsLinearType(tR) && IsLinearType(tL);
    bool const gridGrid = IsGridType(tR) && IsGridType(tL);
    bool const gridFlat = IsGridType(tR) && tL == e_ElemFlatSurface;
    bool const flatGrid = tR == e_ElemFlatSurface && IsGridType(tL);
    auto* const gR = dynamic_cast<GridSurface<T>*>(eR);
    auto* const gL = dynamic_cast<GridSurface<T>*>(eL);
    auto* const fR = dynamic_cast<FlatSurface<T>*>(eR);
    auto* const fL = dynamic_cast<FlatSurface<T>*>(eL);
    // The flat element's edge along the rail becomes a copy of the rail, so that it meets the
    // round exactly (done once: the edge is the same for every point).
    if (gridFlat && fL != nullptr && sL != nullptr) fL->ReplaceEdg(sL->Clone(), left.Etp);
    if (flatGrid && fR != nullptr && sR != nullptr) fR->ReplaceEdg(sR->Clone(), right.Etp);
    // A fillet is a true circular arc: a rational segment holds it exactly.
    e_SegType const type = opt.Mode() == RoundOpt::c_mode_fillet ? e_SegNurbs : e_SegBSpline;

    Container<BaseSegment<T>>& legs = LegBuffM();
    for (int j = 0; j < n; ++j) {
        int const iR = ((right.Etp.m_orient == eR->Orient() ? j : m - 1 - j) % n + n) % n;
        int const iL = ((left.Etp.m_orient == eL->Orient() ? j : m - 1 - j) % n + n) % n;
        PntTopo pR;
        PntTopo pL;
        eR->CalcPT(pR, right.Etp.m_elem, right.Etp.m_ih, right.Etp.m_edg, iR);
        eL->CalcPT(pL, left.Etp.m_elem, left.Etp.m_ih, left.Etp.m_edg, iL);
        legs.Reset();
        RCorn<T> corn(legs);
        BaseSegment<T>* leg1 = nullptr;
        BaseSegment<T>* leg2 = nullptr;
        if (flatFlat) {
            // The element boundary follows the rail's stored points.
            if (sR != nullptr && j < sR->Count() && sR->PC(j).m_pnt >= 0)
                eR->PM(pR).Copy(sR->PC(j));
            if (sL != nullptr && j < sL->Count() && sL->PC(j).m_pnt >= 0)
                eL->PM(pL).Copy(sL->PC(j));
            Vec3<T> p0;
            Vec3<T> corner;
            Vec3<T> p1;
            EdgRail<T>::CalcCorn(p0, corner, p1, right, left, edge, (j & 1) != 0 ? e_Rev : e_Fwd);
            if (EdgRail<T>::IsSet(p0) && EdgRail<T>::IsSet(corner) && EdgRail<T>::IsSet(p1)) {
                leg1 = new LineSegment<T>(p0, corner);
                leg2 = new LineSegment<T>(corner, p1);
            }
        } else if (gridGrid && gR != nullptr && gL != nullptr) {
            leg1 = gR->CalcIsoSeg(right.Etp.m_edg, iR, e_Fwd);
            leg2 = gL->CalcIsoSeg(left.Etp.m_edg, iL, e_Rev);
        } else if (gridFlat && gR != nullptr) {
            BRay<T> perp;
            if (eL->CalcEdgIsoPerpOut(perp, pL)) {
                leg1 = gR->CalcIsoSeg(right.Etp.m_edg, iR, e_Fwd);
                // The flat side's leg runs along its outward perpendicular into the rail point,
                // so that the round leaves the flat face tangentially.
                T const len =
                    leg1 != nullptr ? (leg1->PC(0).CalcCp() - perp.origin).Length() : T(0);
                if (len > T(0))
                    leg2 = new LineSegment<T>(perp.origin + perp.direction * len, perp.origin);
            }
        } else if (flatGrid && gL != nullptr) {
            BRay<T> perp;
            if (eR->CalcEdgIsoPerpOut(perp, pR)) {
                leg2 = gL->CalcIsoSeg(left.Etp.m_edg, iL, e_Rev);
                T const len = leg2 != nullptr
                                  ? (leg2->PC(leg2->Count() - 1).CalcCp() - perp.origin).Length()
                                  : T(0);
                if (len > T(0))
                    leg1 = new LineSegment<T>(perp.origin, perp.origin + perp.direction * len);
            }
        }
        if (leg1 == nullptr || leg2 == nullptr || leg1->Count() < 1 || leg2->Count() < 1) {
            delete leg1;
            delete leg2;
            continue;
        }
        if (!flatFlat && !StraightLegs(leg1, leg2)) continue;
        corn.AllocSeg(leg1, leg2);
        corn.AllocCuts();
        if (!corn.IsValid()) continue;
        BaseSegment<T>* const seg = corn.CalcRoundSeg(opt, type);
        if (seg == nullptr) continue;
        if (flatFlat && type == e_SegNurbs && edge.Count() >= 2)
            ObliqueFilletWeight(*seg, edge.PC(edge.Count() - 1).CalcCp() - edge.PC(0).CalcCp());
        REdgPatchPush(rounds, seg, n);
        ++res.count;
    }
    legs.Reset();
    return res;
}

template <class T>
void REdg<T>::AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points,
                            Container<ShaEdg<T>>& edges) {
    int const step = edges.Length();
    for (int i = 0; i < edges.Length(); ++i)
        if (REdg* const e = At(edges, i)) e->AllocEdgPatch(cnt, out, points, step);
}

template <class T>
void REdg<T>::AllocEdgPatch(NewPntCnt& cnt, Container<Element<T>>& out, Points<T>& points,
                            int step) {
    Interval right;
    Interval left;
    if (!CalcPatchRailsIntr(right, left)) return;
    PatchIntr = Interval{-1, 0};
    // The rail pair of every patch: only patches of neighbouring pairs share a cross-section.
    DynamicArray<int> pairOf;
    for (int k = 0; k < right.count && k < RoundIntr.Length(); ++k) {
        Interval const& rounds = RoundIntr[k];
        if (!IsRun(rounds) || rounds.start > RoundSeg.Length() - rounds.count) continue;
        BaseSegment<T> const* const sR = RailSegOf(RailSeg, RailRight[right.start + k]);
        BaseSegment<T> const* const sL = RailSegOf(RailSeg, RailLeft[left.start + k]);
        if (sR == nullptr || sL == nullptr) continue;
        IntrArr<BaseSegment<T>, Container<BaseSegment<T>>> const cross{RoundSeg, rounds};
        GridSurface<T>* const patch = GridSurface<T>::CreateEdgPatch(points, *sR, *sL, cross);
        if (patch == nullptr) continue;
        patch->RefreshNoPnt(cnt);
        int const at = out.Length();
        REdgPatchPush(out, static_cast<Element<T>*>(patch), step);
        pairOf.Add(k, right.count);
        if (!HasPatch())
            PatchIntr = Interval{at, 1};
        else
            ++PatchIntr.count;
    }
    if (!HasPatch()) return;
    for (int q = 0; q + 1 < PatchIntr.count; ++q) {
        if (pairOf[q + 1] != pairOf[q] + 1) continue;
        int const p = PatchIntr.start + q;
        SurfEtp a;
        a.m_elem = p;
        a.m_ih = 0;
        a.m_edg = 1;
        a.m_orient = e_CwAcw::c_acw;
        SurfEtp b;
        b.m_elem = p + 1;
        b.m_ih = 0;
        b.m_edg = 3;
        b.m_orient = e_CwAcw::c_cw;
        Element<T>::WeldEdg(cnt, *out[p], *out[p + 1], a, b);
    }
    for (int q = 0; q < PatchIntr.count; ++q) {
        Element<T>* const patch = out[PatchIntr.start + q];
        patch->AllocEdg();
        patch->AllocIso(1);
    }
}

template <class T>
ElemEdgRef<T, Element<T>>* REdg<T>::CalcAcwRoundSeg(Container<Element<T>> const& out,
                                                    e_FwdRev const& dir) const {
    if (!HasPatch()) return nullptr;
    bool const atEnd = dir == e_Rev;
    int const p = atEnd ? PatchIntr.start + PatchIntr.count - 1 : PatchIntr.start;
    if (p < 0 || p >= out.Length() || out[p] == nullptr) return nullptr;
    Element<T> const& patch = *out[p];
    SurfEtp e;
    e.m_elem = p;
    e.m_ih = 0;
    e.m_edg = atEnd ? 1 : 3;
    e.m_orient = e_CwAcw::c_cw;
    if (patch.IhCount() < 1 || patch.EdgCount(0) <= e.m_edg) return nullptr;
    return new ElemEdgRef<T, Element<T>>(patch, e);
}

// The class is instanced in REdg.cpp; the members defined here are instanced here.
#define REDG_PATCH_INSTANCE(T)                                                                     \
    template void REdg<T>::AllocEdgRoundsRefFSurEdg(Container<Element<T>>&, RoundOpt const&);      \
    template Interval REdg<T>::CalcREdgRoundSegRefFSurEdg(                                         \
        Container<BaseSegment<T>>&, Container<Element<T>>&, Container<BaseSegment<T>> const&,      \
        EdgRail<T> const&, EdgRail<T> const&, BaseSegment<T> const&, RoundOpt const&);             \
    template void REdg<T>::AllocEdgPatch(NewPntCnt&, Container<Element<T>>&, Points<T>&,           \
                                         Container<ShaEdg<T>>&);                                   \
    template void REdg<T>::AllocEdgPatch(NewPntCnt&, Container<Element<T>>&, Points<T>&, int);     \
    template ElemEdgRef<T, Element<T>>* REdg<T>::CalcAcwRoundSeg(Container<Element<T>> const&,     \
                                                                 e_FwdRev const&) const;
REDG_PATCH_INSTANCE(double)
REDG_PATCH_INSTANCE(float)
#undef REDG_PATCH_INSTANCE
