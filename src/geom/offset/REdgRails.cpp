// REdg<T>: rails, their trimming at surface corners, and the projections of their ends.

#include "base/BRay.h"
#include "geom/curve/SegCut.h"
#include "geom/elem/Element.h"
#include "geom/knot/PRef.h"
#include "geom/offset/OSur.h"
#include "geom/offset/REdg.h"

#include <limits>

namespace {

// The rail segment of a rail record; null when the index names none.
template <class T>
BaseSegment<T> const* RailsRailSegOf(Container<BaseSegment<T>> const& segs, EdgRail<T> const& r) {
    if (r.SegI < 0 || r.SegI >= segs.Length()) return nullptr;
    BaseSegment<T> const* const s = segs[r.SegI];
    return s != nullptr && s->Count() >= 1 ? s : nullptr;
}

// A run that lies within an array of n items.
bool RunIn(Interval const& r, int n) {
    return r.start >= 0 && r.count >= 1 && r.start <= n - r.count;
}

// The tangent line of s at its start (dir 0: the point and the derivative) or at its end
// (dir 1: the point and the negated derivative).
template <class T>
BRay<T> TanLine(BaseSegment<T> const& s, int dir) {
    BRay<T> r;
    r.origin = Vec3<T>(T(0), T(0), T(0));
    r.direction = Vec3<T>(T(0), T(0), T(0));
    s.CalcVel(r, dir == 0 ? s.StartT() : s.EndT());
    if (dir != 0) r.direction = -r.direction;
    return r;
}

// The parameter of the projection of p on the line (0 for a line without direction) and its
// foot.
template <class T>
T ProjLine(Vec3<T>& foot, Vec3<T> const& p, BRay<T> const& line) {
    T const dd = line.direction.Dot(line.direction);
    T const s = dd > T(0) ? (p - line.origin).Dot(line.direction) / dd : T(0);
    foot = line.origin + line.direction * s;
    return s;
}

// 0 when x lies below y by more than tol, 1 above, 3 otherwise.
template <class T>
std::int32_t Classify(T x, T y, T tol) {
    if (x < y - tol) return 0;
    if (x > y + tol) return 1;
    return 3;
}

// The nearest point of s to p (no distance limit); false when the search fails.
template <class T>
bool FootOn(SegCut<T, Vec3<T>>& out, BaseSegment<T> const& s, Vec3<T> const& p) {
    out.pos = p;
    return s.IteratePnt(out, p, std::numeric_limits<T>::max(), OEdge<T>::Tol());
}

} // namespace

template <class T>
void REdg<T>::AllocRails(Container<Element<T>> const& out) {
    if (!HasIsoRounds()) return;
    // A second call starts the rails afresh.
    RailSeg.Reset();
    RailRight.Reset();
    RailLeft.Reset();
    if (OSur<T> const* const right = this->RightOSur())
        right->CalcRailSeg(RailSeg, RailRight, out, this->m_right);
    if (OSur<T> const* const left = this->LeftOSur())
        left->CalcRailSeg(RailSeg, RailLeft, out, this->m_left);
    RailIntrRight = Interval{0, RailRight.Length()};
    RailIntrLeft = Interval{0, RailLeft.Length()};
}

template <class T>
void REdg<T>::ConnectRailEndsCorn(Container<ShaEdg<T>>& edges,
                                  Container<SrcShaElem<T>> const& osurs) {
    // The run of rails an edge has on the side that lies on surface rec, with its records.
    struct Side {
        REdg* edge = nullptr;
        DynamicArray<EdgRail<T>>* rails = nullptr;
        Interval* intr = nullptr;
        int flag = 0;
    };
    auto sideOf = [&edges](Side& s, SrcShaElem<T> const* rec, FwdEdgI const& f) {
        if (!f.IsSha()) return false;
        REdg* const e = At(edges, f.m_sha);
        if (e == nullptr || !e->HasRailsRight() || !e->HasRailsLeft()) return false;
        bool const left = e->m_left_src == rec;
        s.edge = e;
        s.rails = left ? &e->RailLeft : &e->RailRight;
        s.intr = left ? &e->RailIntrLeft : &e->RailIntrRight;
        s.flag = f.m_rev == 1 ? 1 : 0;
        return RunIn(*s.intr, s.rails->Length());
    };
    // Rail f counted from the corner end of a run; fromFirst says which end that is.
    auto railAt = [](Side const& s, int f, bool fromFirst) -> EdgRail<T> const& {
        Interval const& r = *s.intr;
        return (*s.rails)[fromFirst ? r.start + f : r.start + r.count - 1 - f];
    };
    for (int i = 0; i < osurs.Length(); ++i) {
        SrcShaElem<T> const* const rec = osurs[i];
        if (rec == nullptr || rec->m_src == nullptr) continue;
        Element<T> const& src = *rec->m_src;
        int base = 0;
        for (int ih = 0; ih < src.IhCount(); ++ih) {
            int const n = src.EdgCount(ih);
            for (int m = 0; m < n; ++m) {
                int const a = base + m;
                int const b = base + (m + 1) % n;
                if (a >= rec->m_edgs.Length() || b >= rec->m_edgs.Length()) continue;
                Side sa;
                Side sb;
                if (!sideOf(sa, rec, rec->m_edgs[a]) || !sideOf(sb, rec, rec->m_edgs[b])) continue;
                if (n < 2 || sa.edge == sb.edge) continue;
                // The corner is at the start of an edge that runs against the loop and at the
                // end of one that runs with it; both runs are walked outwards from it.
                bool const aFirst = sa.flag == 1;
                bool const bFirst = sb.flag != 1;
                int const cnt = sa.intr->count < sb.intr->count ? sa.intr->count : sb.intr->count;
                for (int f = 0; f < cnt; ++f) {
                    BaseSegment<T> const* const ga =
                        RailsRailSegOf(sa.edge->RailSeg, railAt(sa, f, aFirst));
                    BaseSegment<T> const* const gb =
                        RailsRailSegOf(sb.edge->RailSeg, railAt(sb, f, bFirst));
                    if (ga == nullptr || gb == nullptr) break;
                    PRef<T> const& pa = ga->PC(aFirst ? 0 : ga->Count() - 1);
                    PRef<T> const& pb = gb->PC(bFirst ? 0 : gb->Count() - 1);
                    if (!pa.IsSamePnt(pb)) continue;
                    if (f > 0) {
                        // Each run loses the rail at its corner end.
                        if (aFirst) ++sa.intr->start;
                        --sa.intr->count;
                        if (bFirst) ++sb.intr->start;
                        --sb.intr->count;
                    }
                    break;
                }
            }
            base += n;
        }
    }
}

template <class T>
EdgRail<T>* REdg<T>::FindAcwEdgRailMP(e_FwdRev const& dir, e_CwAcw const& side) {
    bool const d = dir == e_Rev;
    bool const left = (side == e_CwAcw::c_acw) != d;
    DynamicArray<EdgRail<T>>& rails = left ? RailLeft : RailRight;
    Interval const& r = left ? RailIntrLeft : RailIntrRight;
    if (!RunIn(r, rails.Length())) return nullptr;
    return &rails[d ? r.start + r.count - 1 : r.start];
}

template <class T>
void REdg<T>::AllocRailsProjections(T tol) {
    if (!RunIn(RailIntrRight, RailRight.Length()) || !RunIn(RailIntrLeft, RailLeft.Length()))
        return;
    BaseSegment<T> const* const E = this->EdgeSeg.m_obj;
    if (E == nullptr || E->Count() < 2) return;
    EdgRail<T>& R0 = RailRight[RailIntrRight.start];
    EdgRail<T>& R1 = RailRight[RailIntrRight.start + RailIntrRight.count - 1];
    EdgRail<T>& L0 = RailLeft[RailIntrLeft.start];
    EdgRail<T>& L1 = RailLeft[RailIntrLeft.start + RailIntrLeft.count - 1];
    BaseSegment<T> const* const sR0 = RailsRailSegOf(RailSeg, R0);
    BaseSegment<T> const* const sR1 = RailsRailSegOf(RailSeg, R1);
    BaseSegment<T> const* const sL0 = RailsRailSegOf(RailSeg, L0);
    BaseSegment<T> const* const sL1 = RailsRailSegOf(RailSeg, L1);
    if (sR0 == nullptr || sR1 == nullptr || sL0 == nullptr || sL1 == nullptr) return;
    constexpr std::int32_t c0 = EdgRail<T>::c_flag_start;
    constexpr std::int32_t c1 = EdgRail<T>::c_flag_end;

    sR0->CalcCp(R0.EndP[0], 0);
    R0.Flags |= c0;
    sL0->CalcCp(L0.EndP[0], 0);
    L0.Flags |= c0;
    sR1->CalcCp(R1.EndP[1], sR1->Count() - 1);
    R1.Flags |= c1;
    sL1->CalcCp(L1.EndP[1], sL1->Count() - 1);
    L1.Flags |= c1;

    // A straight edge: everything on tangent lines.
    if (E->SegType() == e_SegLine || E->Count() == 2) {
        BRay<T> const a = TanLine(*E, 0);
        BRay<T> const b = TanLine(*E, 1);
        T const sR = ProjLine(R0.EdgFoot[0], R0.EndP[0], a);
        T const sL = ProjLine(L0.EdgFoot[0], L0.EndP[0], a);
        T const eR = ProjLine(R1.EdgFoot[1], R1.EndP[1], b);
        T const eL = ProjLine(L1.EdgFoot[1], L1.EndP[1], b);
        R0.RailFootT[0] = ProjLine(R0.RailFoot[0], L0.EdgFoot[0], TanLine(*sR0, 0));
        L0.RailFootT[0] = ProjLine(L0.RailFoot[0], R0.EdgFoot[0], TanLine(*sL0, 0));
        R1.RailFootT[1] = ProjLine(R1.RailFoot[1], L1.EdgFoot[1], TanLine(*sR1, 1));
        L1.RailFootT[1] = ProjLine(L1.RailFoot[1], R1.EdgFoot[1], TanLine(*sL1, 1));
        R0.EndClass[0] = Classify(sR, sL, tol);
        L0.EndClass[0] = Classify(sL, sR, tol);
        R1.EndClass[1] = Classify(eR, eL, tol);
        L1.EndClass[1] = Classify(eL, eR, tol);
        return;
    }

    // A curved edge: closest points, and only where a side is flat.
    OSur<T> const* const right = this->RightOSur();
    OSur<T> const* const left = this->LeftOSur();
    bool const rFlat = right != nullptr && right->IsFlatSur();
    bool const lFlat = left != nullptr && left->IsFlatSur();
    if (!rFlat && !lFlat) return;
    T const total = E->CalcLength();
    // One end of one side: the arc length between the edge's end and the foot of the rail's
    // end point, and, on a flat side, the feet on the edge and across on the rail.
    auto end = [&](EdgRail<T>& own, BaseSegment<T> const& ownSeg, EdgRail<T> const& opp, int d,
                   bool flat) -> T {
        SegCut<T, Vec3<T>> foot;
        if (!FootOn(foot, *E, own.EndP[d])) return T(0);
        T const l = E->CalcLength(foot.t);
        T const len = d == 0 ? l : total - l;
        if (!flat) return len;
        own.EdgFoot[d] = foot.pos;
        own.Flags |= d == 0 ? c0 : c1;
        SegCut<T, Vec3<T>> across;
        if (FootOn(across, ownSeg, opp.EndP[d])) {
            own.RailFoot[d] = across.pos;
            own.RailFootT[d] = across.t;
        }
        return len;
    };
    T const lR = end(R0, *sR0, L0, 0, rFlat);
    T const eR = end(R1, *sR1, L1, 1, rFlat);
    T const lL = end(L0, *sL0, R0, 0, lFlat);
    T const eL = end(L1, *sL1, R1, 1, lFlat);
    T const ctol = OEdge<T>::Tol();
    R0.EndClass[0] = Classify(lR, lL, ctol);
    R1.EndClass[1] = Classify(eR, eL, ctol);
    L0.EndClass[0] = Classify(lL, lR, ctol);
    L1.EndClass[1] = Classify(eL, eR, ctol);
}

template <class T>
bool REdg<T>::CalcPatchRailsIntr(Interval& right, Interval& left) const {
    if (!IsRun(RailIntrRight) || RailIntrLeft.count != RailIntrRight.count) return false;
    if (!RunIn(RailIntrRight, RailRight.Length()) || !RunIn(RailIntrLeft, RailLeft.Length()))
        return false;
    right = RailIntrRight;
    left = RailIntrLeft;
    return true;
}

// The class is instanced in REdg.cpp; the members defined here are instanced here.
#define REDG_RAILS_INSTANCE(T)                                                                     \
    template void REdg<T>::AllocRails(Container<Element<T>> const&);                               \
    template void REdg<T>::ConnectRailEndsCorn(Container<ShaEdg<T>>&,                              \
                                               Container<SrcShaElem<T>> const&);                   \
    template EdgRail<T>* REdg<T>::FindAcwEdgRailMP(e_FwdRev const&, e_CwAcw const&);               \
    template void REdg<T>::AllocRailsProjections(T);                                               \
    template bool REdg<T>::CalcPatchRailsIntr(Interval&, Interval&) const;
REDG_RAILS_INSTANCE(double)
REDG_RAILS_INSTANCE(float)
#undef REDG_RAILS_INSTANCE
