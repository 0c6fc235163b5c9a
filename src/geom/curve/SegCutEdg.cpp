// The segment cut edge: its cut-edge interface, the intersection dispatch, the closed-form
// intersection of two straight segments, and the passes over edge sets (welding new point
// indexes, orienting the cuts of offset-ring crossings). The curved intersection is in
// SegCutEdgBubbles.cpp.

#include "geom/curve/SegCutEdg.h"

#include "base/BRay.h"
#include "base/Line.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"

#include <cmath>
#include <numbers>

namespace {

// The segment parameter at fraction u of the range [t0, t1]; the ends are given exactly, so
// that a crossing at a chord's end is recognised as lying at the segment's end.
template <class T>
T MapFraction(T u, T t0, T t1) {
    if (u == T(0)) return t0;
    if (u == T(1)) return t1;
    return t0 + u * (t1 - t0);
}

template <class T>
Vec3<T> PointAt(BaseSegment<T> const& seg, T t) {
    Vec3<T> p;
    seg.CalcPnt(p, t);
    return p;
}

} // namespace

// ---- The cut edge interface ----------------------------------------------------------------

template <class T>
int SegCutEdg<T>::IntersectSeg(NewPntCnt& cnt, CutEdg<T>& other, bool sameCurve, e_PAxis axis,
                               T tol) {
    auto* const b = dynamic_cast<SegCutEdg*>(&other);
    if (b == nullptr) return 0;
    return IntersectSeg(cnt, *this, *b, sameCurve, axis, tol, tol);
}

template <class T>
bool SegCutEdg<T>::IsClosed() const {
    return seg != nullptr && seg->m_closed;
}

template <class T>
PRef<T> const* SegCutEdg<T>::StartP() const {
    if (seg == nullptr || seg->Count() <= 0) return nullptr;
    return &seg->PC(0);
}

template <class T>
PRef<T> const* SegCutEdg<T>::EndP() const {
    if (seg == nullptr || seg->Count() <= 0) return nullptr;
    return &seg->PC(seg->Count() - 1);
}

template <class T>
T SegCutEdg<T>::StartT() const {
    return seg != nullptr ? seg->StartT() : T(0);
}

template <class T>
T SegCutEdg<T>::EndT() const {
    return seg != nullptr ? seg->EndT() : T(1);
}

template <class T>
Vec3<T> SegCutEdg<T>::StartPos() const {
    PRef<T> const* const p = StartP();
    return p != nullptr ? p->CalcCp() : Vec3<T>(T(0), T(0), T(0));
}

template <class T>
Vec3<T> SegCutEdg<T>::EndPos() const {
    PRef<T> const* const p = EndP();
    return p != nullptr ? p->CalcCp() : Vec3<T>(T(0), T(0), T(0));
}

template <class T>
BBox<T> const* SegCutEdg<T>::Box() const {
    return seg != nullptr ? &seg->m_box : nullptr;
}

// ---- Intersection ----------------------------------------------------------------------------

template <class T>
int SegCutEdg<T>::IntersectSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                               e_PAxis axis, T tol, T thresh) {
    if (a.seg == nullptr || b.seg == nullptr) return 0;
    if (a.seg->Count() == 2 && b.seg->Count() == 2)
        return IntersectLineSeg(cnt, a, b, sameCurve, axis, tol, thresh) ? 1 : 0;
    return IntersectCurSeg(cnt, a, b, sameCurve, axis, tol, thresh);
}

template <class T>
bool SegCutEdg<T>::IntersectLineSeg(NewPntCnt& cnt, SegCutEdg& a, SegCutEdg& b, bool sameCurve,
                                    e_PAxis axis, T tol, T thresh) {
    if (a.seg == nullptr || b.seg == nullptr || a.seg == b.seg) return false;
    BaseSegment<T> const& sa = *a.seg;
    BaseSegment<T> const& sb = *b.seg;
    T const a0 = sa.StartT();
    T const a1 = sa.EndT();
    T const b0 = sb.StartT();
    T const b1 = sb.EndT();
    Vec3<T> const A0 = PointAt(sa, a0);
    Vec3<T> const A1 = PointAt(sa, a1);
    Vec3<T> const B0 = PointAt(sb, b0);
    Vec3<T> const B1 = PointAt(sb, b1);

    // Joined end to start on one curve: the joint is no crossing.
    if (sameCurve && (A0 == B1 || A1 == B0)) return false;

    T const angle = (A0 - A1).Angle(B0 - B1);
    T const near = T(1e-4);
    T const pi = std::numbers::pi_v<T>;
    if (angle < near || angle > pi - near) {
        // Parallel (or a chord of no length): every end of one chord that lies strictly
        // inside the other, away from its ends, is a cut on the other. The cut gets a new
        // point of its own (unless the record it landed on has one), so that the pieces on
        // both sides of it are joined there; without one they would part at loose ends.
        bool added = false;
        auto overlap = [&](Vec3<T> const& P, Vec3<T> const& Q0, Vec3<T> const& Q1, SegCutEdg& other,
                           T t0, T t1) {
            if (!(P.DistEdg(Q0, Q1) < tol)) return;
            if (CutEdg<T>::IsNear(P, Q0, tol) || CutEdg<T>::IsNear(P, Q1, tol)) return;
            Vec3<T> foot;
            T const s = P.ProjEdge(foot, Q0, Q1);
            Cut rec;
            rec.t = MapFraction(s, t0, t1);
            rec.pos = foot;
            Cut* const r = other.AddFootCutThresh(rec, thresh);
            if (r != nullptr && r->newPnt == -1) r->newPnt = cnt.Next();
            added = true;
        };
        overlap(A0, B0, B1, b, b0, b1);
        overlap(A1, B0, B1, b, b0, b1);
        overlap(B0, A0, A1, a, a0, a1);
        overlap(B1, A0, A1, a, a0, a1);
        return added;
    }

    T u = T(0);
    T v = T(0);
    if (!IntersectLinesFnc<T, Vec3<T>, BRay<T>>(u, v, A0, A1, B0, B1, tol, axis)) return false;
    T const tA = MapFraction(u, a0, a1);
    T const tB = MapFraction(v, b0, b1);

    // The segments already meet in a stored control point there.
    PRef<T> const* ca = nullptr;
    if (tA == a0)
        ca = a.StartP();
    else if (tA == a1)
        ca = a.EndP();
    PRef<T> const* cb = nullptr;
    if (tB == b0)
        cb = b.StartP();
    else if (tB == b1)
        cb = b.EndP();
    if (ca != nullptr && cb != nullptr && ca->m_pnt >= 0 && ca->IsEqualCp(*cb)) return false;

    Vec3<T> const PA = PointAt(sa, tA);
    Vec3<T> PB = PointAt(sb, tB);
    if (PA.Dist(PB) < tol) PB = PA;

    if (!AddCutPair(cnt, a, tA, PA, b, tB, PB, thresh)) return false;
    return true;
}

template <class T>
bool SegCutEdg<T>::AddCutPair(NewPntCnt& cnt, SegCutEdg& a, T tA, Vec3<T> const& pA, SegCutEdg& b,
                              T tB, Vec3<T> const& pB, T thresh) {
    Cut recA;
    recA.t = tA;
    recA.pos = pA;
    Cut recB;
    recB.t = tB;
    recB.pos = pB;
    Cut* const ra = a.AddFootCutThresh(recA, thresh);
    Cut* const rb = b.AddFootCutThresh(recB, thresh);
    if (ra->newPnt == -1 && rb->newPnt == -1) {
        int const n = cnt.Next();
        ra->newPnt = n;
        rb->newPnt = n;
    } else if (ra->newPnt == -1) {
        ra->newPnt = rb->newPnt;
    } else if (rb->newPnt == -1) {
        rb->newPnt = ra->newPnt;
    } else if (ra->newPnt != rb->newPnt) {
        return false;
    }
    return true;
}

// ---- Passes over edge sets -------------------------------------------------------------------

template <class T>
void SegCutEdg<T>::WeldCutsShaPnt(Container<SegCutEdg>& a, Container<SegCutEdg>& b) {
    auto replaceAll = [&](int from, int to) {
        for (Container<SegCutEdg>* set : {&a, &b}) {
            for (int e = 0; e < set->Length(); ++e) {
                SegCutEdg* const edg = (*set)[e];
                if (edg == nullptr) continue;
                for (int k = 0; k < edg->cuts.Length(); ++k) {
                    Cut* const c = edg->cuts[k];
                    if (c != nullptr && c->newPnt == from) c->newPnt = to;
                }
            }
        }
    };
    for (Container<SegCutEdg>* set : {&a, &b}) {
        for (int e = 0; e < set->Length(); ++e) {
            SegCutEdg* const edg = (*set)[e];
            if (edg == nullptr) continue;
            int const n = edg->cuts.Length();
            for (int i = 0; i < n; ++i) {
                for (int j = i + 1; j < n; ++j) {
                    Cut* const ci = edg->cuts[i];
                    Cut* const cj = edg->cuts[j];
                    if (ci == nullptr || cj == nullptr) continue;
                    if (!(ci->pos == cj->pos) || ci->newPnt == cj->newPnt) continue;
                    // A cut without an index only takes the other's: -1 is no point, and
                    // spreading it (or onto it) would join or part unrelated cuts.
                    if (cj->newPnt == -1) {
                        cj->newPnt = ci->newPnt;
                    } else if (ci->newPnt == -1) {
                        ci->newPnt = cj->newPnt;
                    } else {
                        int const old = cj->newPnt;
                        cj->newPnt = ci->newPnt;
                        replaceAll(old, ci->newPnt);
                    }
                }
            }
        }
    }
}

template <class T>
template <class P>
void SegCutEdg<T>::SetCutsOrientLoop(Container<SegCutEdg>& edges, P const& pair, bool /*closed*/) {
    if (pair.Length() != 2) return;
    SegCutEdg* E[2] = {nullptr, nullptr};
    Cut* C[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; ++k) {
        int const ei = pair[k].x;
        int const ci = pair[k].y;
        if (ei < 0 || ei >= edges.Length() || edges[ei] == nullptr) return;
        E[k] = edges[ei];
        if (ci < 0 || ci >= E[k]->cuts.Length() || E[k]->cuts[ci] == nullptr) return;
        if (E[k]->seg == nullptr) return;
        C[k] = E[k]->cuts[ci];
    }
    int s1 = E[0]->tag;
    int s2 = E[1]->tag;
    if (s1 == -1 && s2 == -1) return;
    if (s1 == -1) s1 = s2;
    if (s2 == -1) s2 = s1;

    // 0 at the start, 1 at the end, 2 inside.
    auto where = [](SegCutEdg const& e, Cut const& c) {
        if (c.t == e.seg->StartT()) return 0;
        if (c.t == e.seg->EndT()) return 1;
        return 2;
    };
    int const w1 = where(*E[0], *C[0]);
    int const w2 = where(*E[1], *C[1]);
    if (w1 != 2 || w2 != 2) {
        // Rows of the table: C1 at the start, at the end, inside; columns likewise for C2.
        static constexpr int side1[3][3] = {{0, 0, 0}, {1, 1, 1}, {1, 0, -1}};
        static constexpr int side2[3][3] = {{0, 1, 1}, {0, 1, 0}, {0, 1, -1}};
        C[0]->side = side1[w1][w2];
        C[1]->side = side2[w1][w2];
        return;
    }
    T const eps = sizeof(T) == sizeof(float) ? T(1e-5) : T(1e-10);
    auto unitXY = [eps](SegCutEdg const& e, T t) {
        Vec3<T> d(T(0), T(0), T(0));
        e.seg->CalcTan(d, t);
        Vec2<T> u(d.x, d.y);
        T const len = u.Length();
        if (len > eps) return Vec2<T>(u.x / len, u.y / len);
        return Vec2<T>(T(0), T(0));
    };
    auto perp = [](Vec2<T> const& u, int s) {
        return s == 1 ? Vec2<T>(-u.y, u.x) : Vec2<T>(u.y, -u.x);
    };
    Vec2<T> const U1 = unitXY(*E[0], C[0]->t);
    Vec2<T> const U2 = unitXY(*E[1], C[1]->t);
    Vec2<T> const N1 = perp(U1, s1);
    Vec2<T> const N2 = perp(U2, s2);
    T const half = std::numbers::pi_v<T> / T(2);
    C[0]->side = std::acos(Vec2<T>::AngleCos(U1, N2)) >= half ? 1 : 0;
    C[1]->side = std::acos(Vec2<T>::AngleCos(U2, N1)) >= half ? 1 : 0;
}

template class SegCutEdg<double>;
template class SegCutEdg<float>;
template void SegCutEdg<double>::SetCutsOrientLoop<StaticArray<Vec2<int>, 0, 2>>(
    Container<SegCutEdg<double>>&, StaticArray<Vec2<int>, 0, 2> const&, bool);
template void SegCutEdg<float>::SetCutsOrientLoop<StaticArray<Vec2<int>, 0, 2>>(
    Container<SegCutEdg<float>>&, StaticArray<Vec2<int>, 0, 2> const&, bool);
