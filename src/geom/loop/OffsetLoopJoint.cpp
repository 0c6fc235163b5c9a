// The joining phase of the offset engine and the engine built from two joined segments.
//
// After the division phase every reachable record of a loop holds an offset segment in the
// order of the source chain, but neighbouring offsets do not meet: at a corner of the source
// they lie apart or overlap, and where two distances meet they leave a step. ConnectOSeg closes
// each joint (weld, connecting line, extension to the meeting point of the end tangents, or a
// crop at a tangent hit with an extension to it), then IntersectOSeg cuts the offsets of a loop
// against each other and TrimOSeg keeps the pieces that the cut orientation marks, so that the
// stretches of an offset that overlaps itself fall away.
//
// Every walk of a ring is bounded by the number of records, so a damaged ring cannot make one
// run for ever, and every index read from a record is checked before it is used.

#include "geom/loop/ChainBends.h"
#include "geom/loop/LineRingTrim.h"
#include "geom/loop/OLoops.h"
#include "geom/loop/OSegJoint.h"
#include "geom/loop/RingRegion.h"
#include "geom/loop/SegBoxGrid.h"
#include "geom/loop/SegNearSweep.h"

#include "base/BRay.h"
#include "base/Range.h"
#include "base/StaticArray.h"
#include "cell/Index.h"
#include "geom/curve/CutSegLeg.h"
#include "geom/curve/SegCut.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/knot/PRef.h"
#include "geom/segment/LineSegment.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>
#include <vector>

namespace {

template <class T>
bool OLoopJointIsRecord(ObjectArray<OSeg<T>> const& osegs, int i) {
    return i >= 0 && i < osegs.Length();
}

template <class T>
BaseSegment<T>* SegAt(Container<BaseSegment<T>> const& segs, int i) {
    return i >= 0 && i < segs.Length() ? segs[i] : nullptr;
}

// Calls f(i) for every record i of the ring from first, in order. The ring must not change
// during the walk. The walk stops at -1, on coming back to first, and after as many steps as
// there are records.
template <class T, class F>
void ForRing(ObjectArray<OSeg<T>> const& osegs, int first, F&& f) {
    if (!OLoopJointIsRecord(osegs, first)) return;
    int const bound = osegs.Length();
    int cur = first;
    for (int steps = 0; steps < bound; ++steps) {
        f(cur);
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next) || next == first) return;
        cur = next;
    }
}

template <class T>
int CountAllRings(ObjectArray<OffsetLoop<T>> const& loops, ObjectArray<OSeg<T>> const& osegs) {
    int n = 0;
    for (int l = 0; l < loops.Length(); ++l) ForRing(osegs, loops[l].firstOSeg, [&n](int) { ++n; });
    return n;
}

// The source segment index of the record's root (the record that no division made).
template <class T>
int RootSrc(ObjectArray<OSeg<T>> const& osegs, int i) {
    int const bound = osegs.Length();
    for (int steps = 0; steps < bound; ++steps) {
        int const p = osegs[i].parentOSeg;
        if (!OLoopJointIsRecord(osegs, p) || p == i) break;
        i = p;
    }
    return osegs[i].baseSeg;
}

template <class T>
T AngleOf(Vec3<T> const& a, Vec3<T> const& b) {
    return std::acos(Vec3<T>::AngleCos(a, b));
}

// The parameter of p's foot on the ray's line, in units of the direction; 0 for a zero
// direction.
template <class T>
T ProjOnRay(Vec3<T> const& p, BRay<T> const& r) {
    T const d2 = r.direction.Dot(r.direction);
    if (d2 == T(0)) return T(0);
    return (p - r.origin).Dot(r.direction) / d2;
}

// A new point reference at p: refresh state -1, no stored point, no UV entries; then the index
// k, which sets refresh state 3 when it is not negative.
template <class T>
PntPos<T> NewPnt(Vec3<T> const& p, int k) {
    PntPos<T> pnt;
    pnt.AllocCp(p);
    if (k >= 0) {
        pnt.m_pnt = k;
        pnt.m_refresh = 3;
    }
    return pnt;
}

// Appends seg to the store (which owns it from then on); its index. When the growth fails the
// segment is deleted with the exception.
template <class T>
int OLoopJointAppendSeg(Container<BaseSegment<T>>& segs, std::unique_ptr<BaseSegment<T>> seg) {
    int const n = segs.Length();
    segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, seg.get(),
                                  n / 2 > 8 ? n / 2 : 8);
    seg.release();
    return segs.Length() - 1;
}

template <class T>
bool IsStraight(BaseSegment<T> const& s) {
    return s.Count() == 2 && s.Degree() == 1;
}

// One joint of a loop: the end of record c's offset segment A and the start of record n's
// offset segment B (both exist and differ or are open).
template <class T>
void JoinOSeg(NewPntCnt& cnt, OLoopData<T>& data, int c, int n, int mode, T tol, bool ring) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<BaseSegment<T>>& segs = data.segs;
    int const ai = osegs[c].offsetSeg;
    int const bi = osegs[n].offsetSeg;
    BaseSegment<T>* A = segs[ai];
    BaseSegment<T>* B = segs[bi];
    PRef<T>& pA = A->PM(A->Count() - 1);
    PRef<T>& pB = B->PM(0);

    BRay<T> rA(Vec3<T>(T(0), T(0), T(0)), Vec3<T>(T(0), T(0), T(0)));
    BRay<T> rB = rA;
    A->CalcTan(rA, A->EndT());
    B->CalcTan(rB, B->StartT());
    Vec3<T> const g = rB.origin - rA.origin;
    T const halfPi = std::numbers::pi_v<T> / T(2);
    T const angTol = T(0.001);
    bool const perp = std::abs(AngleOf(rA.direction, g) - halfPi) < angTol &&
                      std::abs(AngleOf(rB.direction, g) - halfPi) < angTol;
    bool const par = AngleOf(rA.direction, rB.direction) < angTol;

    // Already one stored point: the joint is closed.
    if (pA.IsSamePnt(pB)) return;

    int const kindC = osegs[c].kind;
    int const kindN = osegs[n].kind;
    int const modeC = kindC == e_OSegOffset ? mode : e_OSegExtendLine;
    int const modeN = kindN == e_OSegOffset ? mode : e_OSegExtendLine;

    // Both ends taken to P, a new stored point: the meeting point of their lines.
    auto meetAt = [&](Vec3<T> const& P, int modeA, int modeB) {
        int const k = cnt.Next();
        if (k < 0) return;
        PntPos<T> const corner = NewPnt(P, k);
        osegs[c].ExtendToRight(cnt, osegs, segs, corner, modeA);
        osegs[n].ExtendToLeft(cnt, osegs, segs, corner, modeB);
    };

    // A corner of a ring offset by one distance that turns by less than the parallel tolerance
    // (a dense outline, an arc in many pieces) is still a corner: its straight offsets are cut
    // back to where they cross, or extended to where they meet. Welded at the midpoint of their
    // ends instead, each offset turned by about d a^2 / (4 length) for a corner turning by a,
    // and a long miter next to such a piece ran off along the turned line (the mitered corner
    // of a bar with an arc of 5e-4 rad pieces on top came out 1.4e-5 off by 0.3, 2e-4 by 0.9).
    if (ring && par && !perp && IsStraight(*A) && IsStraight(*B) && !pA.IsEqualCp(pB, tol)) {
        Vec3<T> a0;
        Vec3<T> a1;
        Vec3<T> b0;
        Vec3<T> b1;
        A->CalcPnt(a0, A->StartT());
        A->CalcPnt(a1, A->EndT());
        B->CalcPnt(b0, B->StartT());
        B->CalcPnt(b1, B->EndT());
        Vec3<T> X;
        if (RingCutPoint(a0, a1, b0, b1, X)) {
            // Moving a line's end is cutting it: no extension piece, whatever the mode.
            meetAt(X, e_OSegExtendMove, e_OSegExtendMove);
            return;
        }
        T sA = T(0);
        T sB = T(0);
        if (BRay<T>::IntersectRayRayAxis(sA, sB, rA, rB, e_PAxisPosZ) && sA >= tol && sB <= -tol) {
            meetAt(((rA.origin + rA.direction * sA) + (rB.origin + rB.direction * sB)) * T(0.5),
                   modeC, modeN);
            return;
        }
        // Neither (a piece shorter than its back-step): welded as parallel ends are.
    }

    // Ends that meet, or parallel ends without a sideways step: one stored point.
    if ((par && !perp) || pA.IsEqualCp(pB, tol)) {
        if (PRef<T>::WeldNew(cnt, pA, pB)) {
            A->RefreshBox();
            B->RefreshBox();
        }
        return;
    }

    // A sideways step between different sources, or one source edge passed out and back: a
    // straight connecting line.
    if (ai != bi && A != B && RootSrc(osegs, c) != RootSrc(osegs, n) &&
        ((A->m_id >= 0 && A->m_id == B->m_id) || (perp && par))) {
        std::unique_ptr<BaseSegment<T>> line(new LineSegment<T>(pA, pB));
        BaseSegment<T>* L = line.get();
        int const li = OLoopJointAppendSeg(segs, std::move(line));
        int const sideC = osegs[c].offsetSide;
        int const sideN = osegs[n].offsetSide;
        int src = -1;
        int parent = -1;
        if (kindC == e_OSegOffset) {
            src = osegs[c].baseSeg;
            parent = osegs[c].parentOSeg;
        } else if (kindN == e_OSegOffset) {
            src = osegs[n].baseSeg;
            parent = osegs[n].parentOSeg;
        }
        int const x = OSeg<T>::InsertRightFastEmpty(osegs, c);
        OSeg<T>& X = osegs[x];
        X.kind = e_OSegConnect;
        X.offsetSeg = li;
        X.offsetSide = sideC == sideN ? sideC : -1;
        X.baseSeg = src;
        X.parentOSeg = parent;
        if (pA.m_pnt < 0) PRef<T>::WeldNew(cnt, pA, L->PM(0));
        if (pB.m_pnt < 0) PRef<T>::WeldNew(cnt, pB, L->PM(L->Count() - 1));
        return;
    }

    // A ring offset by one distance (ring) must stay closed for its trimming by distance: a
    // joint that none of the cases below closes gets a straight line across.
    auto bridge = [&]() {
        if (!ring) return;
        std::unique_ptr<BaseSegment<T>> line(new LineSegment<T>(pA, pB));
        BaseSegment<T>* L = line.get();
        int const li = OLoopJointAppendSeg(segs, std::move(line));
        int const x = OSeg<T>::InsertRightFastEmpty(osegs, c);
        OSeg<T>& X = osegs[x];
        X.kind = e_OSegConnect;
        X.offsetSeg = li;
        X.offsetSide = osegs[c].offsetSide == osegs[n].offsetSide ? osegs[c].offsetSide : -1;
        X.baseSeg = osegs[c].baseSeg;
        X.parentOSeg = osegs[c].parentOSeg;
        if (pA.m_pnt < 0) PRef<T>::WeldNew(cnt, pA, L->PM(0));
        if (pB.m_pnt < 0) PRef<T>::WeldNew(cnt, pB, L->PM(L->Count() - 1));
    };

    // A corner: where do the end tangents meet?
    T sA = T(0);
    T sB = T(0);
    if (!BRay<T>::IntersectRayRayAxis(sA, sB, rA, rB, e_PAxisPosZ)) {
        bridge();
        return;
    }

    if (sA >= tol && sB <= -tol) {
        // Ahead of A's end and behind B's start: both are extended to the corner.
        meetAt(((rA.origin + rA.direction * sA) + (rB.origin + rB.direction * sB)) * T(0.5), modeC,
               modeN);
        return;
    }

    // A ring offset by one distance keeps both offsets whole and joins them by a straight
    // line, which lies within the distance of the corner: its trimming by distance then
    // finds where the offsets really end, also when a short edge's offset is passed over by
    // its neighbours' (a crop at the neighbour's tangent would cut too early there).
    if (ring) {
        bridge();
        return;
    }

    // The offsets overlap near the corner: the tangent rays' hits on the other segment.
    T const big = std::numeric_limits<T>::max();
    SegCut<T, Vec3<T>> h1;
    SegCut<T, Vec3<T>> h2;
    h1.pos = Vec3<T>(T(0), T(0), T(0));
    h2.pos = h1.pos;
    bool has1 = A->IterateRay2d(h1, rB, Range<T>(-big, T(0)), tol, tol);
    bool has2 = B->IterateRay2d(h2, rA, Range<T>(T(0), big), tol, tol);
    if (has2 && ProjOnRay(h2.pos, rA) < -tol) has2 = false;
    if (has1 && ProjOnRay(h1.pos, rB) > tol) has1 = false;
    if (!has1 && !has2) {
        bridge();
        return;
    }

    {
        // A ray hit beyond a real crossing of the two segments is dropped. The tokens outlive
        // the lists whose cuts refer to them.
        Container<Index> tokens;
        CutSegLeg<T> listB(*B, nullptr, nullptr);
        CutSegLeg<T> listA(*A, nullptr, nullptr);
        listB.IntersectSeg(tokens, listA, false, e_PAxisPosZ, tol);
        int const nb = listB.cuts.Length();
        int const na = listA.cuts.Length();
        if (has2 && nb > 0 && listB.cuts[0] != nullptr && h2.t > listB.cuts[0]->t) has2 = false;
        if (has1 && na > 0 && listA.cuts[na - 1] != nullptr && listA.cuts[na - 1]->t > h1.t)
            has1 = false;
    }
    if (has1 && has2) {
        if ((h1.pos - rB.origin).Length() <= (h2.pos - rA.origin).Length())
            has2 = false;
        else
            has1 = false;
    }

    if (has2) {
        // B starts again at the hit of A's end tangent; A is extended to it.
        int const k = cnt.Next();
        PntPos<T> const P1 = NewPnt(h2.pos, k);
        BaseSegment<T>* crop = B->CloneCrop(h2.t, k, static_cast<e_FwdRev>(0));
        if (crop != nullptr) segs.Replace(crop, bi);
        if (k >= 0) osegs[c].ExtendToRight(cnt, osegs, segs, P1, modeC);
    } else if (has1) {
        // A ends at the hit of B's start tangent followed backwards; B is extended back to it.
        int const k = cnt.Next();
        PntPos<T> const P2 = NewPnt(h1.pos, k);
        BaseSegment<T>* crop = A->CloneCrop(h1.t, k, static_cast<e_FwdRev>(1));
        if (crop != nullptr) segs.Replace(crop, ai);
        if (k >= 0) osegs[n].ExtendToLeft(cnt, osegs, segs, P2, modeN);
    } else {
        bridge();
    }
}

// The XY box of a segment's control points (which hold the segment).
template <class T>
SegBoxGrid::Box BoxXY(BaseSegment<T>& seg) {
    seg.RefreshBox();
    BBox<T> const& b = seg.m_box;
    if (!b.valid) return SegBoxGrid::Box{1, 1, 0, 0};
    return SegBoxGrid::Box{static_cast<double>(b.min.x), static_cast<double>(b.min.y),
                           static_cast<double>(b.max.x), static_cast<double>(b.max.y)};
}

// Whether every sample of the ring has one and the same non-zero distance (dist): then the
// ring's offset is the boundary of the set of points at that distance from its source, and
// the pieces of the offset that come closer to the source fall away.
template <class T>
bool UniformDistance(OLoopData<T> const& data, int first, T& dist) {
    T const rel = sizeof(T) == sizeof(float) ? T(1e-5) : T(1e-12);
    bool any = false;
    bool same = true;
    ForRing(data.osegs, first, [&](int i) {
        Interval const iv = data.osegs[i].isoIntr;
        if (iv.count <= 0 || iv.start < 0 || iv.start > data.isos.Length() - iv.count) return;
        for (int j = 0; j < iv.count; ++j) {
            T const d = data.isos[iv.start + j].dist;
            if (!any) {
                dist = d;
                any = true;
            } else if (!(std::abs(d - dist) <= rel * std::abs(dist))) {
                same = false;
            }
        }
    });
    return any && same && dist != T(0) && std::isfinite(dist);
}

// The tolerance of the joints, crossings and trimming of a ring offset by one distance. Its
// crossings are computed from the lines themselves and its pieces judged by their distance, so
// it needs no more than the rounding of coordinates of about unit size and up: the caller's
// tolerance (the commands offset at 1/630000) merged nearby crossings of a dense outline and
// snapped them to the pieces' ends, and the rings came back crossing themselves or not closed.
template <class T>
T RingTol(T tol) {
    if constexpr (sizeof(T) == sizeof(float)) return tol;
    return std::min(tol, T(1e-9));
}

// The distance of p to a segment in the XY plane, below limit; limit when it is not below.
template <class T>
T DistBelow(BaseSegment<T> const& s, Vec3<T> const& p, T limit, T tol) {
    if (IsStraight(s)) {
        Vec3<T> a;
        Vec3<T> b;
        s.CalcPnt(a, s.StartT());
        s.CalcPnt(b, s.EndT());
        return std::min(limit, static_cast<T>(RingPntToSeg(double(p.x), double(p.y), double(a.x),
                                                           double(a.y), double(b.x), double(b.y))));
    }
    SegCut<T, Vec3<T>> hit;
    hit.pos = p;
    Vec3<T> q = p;
    Vec3<T> s0;
    s.CalcPnt(s0, s.StartT());
    q.z = s0.z; // the ring is planar in its system; its z is carried along
    if (!s.IteratePnt(hit, q, limit, tol)) return limit;
    return std::min(limit, hit.dist);
}

// The straight crossing of two lines of a ring offset by one distance, computed from the
// lines themselves (nearly parallel lines of spiky input still cross where they cross): one
// cut on each, at one shared position. Lines that follow each other on the ring do not cross
// at the point they share.
template <class T>
void CrossRingLines(NewPntCnt& cnt, SegCutEdg<T>& a, SegCutEdg<T>& b, T tol,
                    RingSpans const* deadA = nullptr, RingSpans const* deadB = nullptr) {
    BaseSegment<T> const& sa = *a.seg;
    BaseSegment<T> const& sb = *b.seg;
    Vec3<T> A0, A1, B0, B1;
    sa.CalcPnt(A0, sa.StartT());
    sa.CalcPnt(A1, sa.EndT());
    sb.CalcPnt(B0, sb.StartT());
    sb.CalcPnt(B1, sb.EndT());
    T const ux = A1.x - A0.x, uy = A1.y - A0.y;
    T const vx = B1.x - B0.x, vy = B1.y - B0.y;
    T const wx = B0.x - A0.x, wy = B0.y - A0.y;
    T const den = ux * vy - uy * vx;
    if (den == T(0)) return;
    T const u = (wx * vy - wy * vx) / den;
    T const v = (wx * uy - wy * ux) / den;
    if (!(u >= T(0) && u <= T(1) && v >= T(0) && v <= T(1))) return;
    if ((deadA != nullptr && InSpans(*deadA, double(u))) ||
        (deadB != nullptr && InSpans(*deadB, double(v))))
        return;
    Vec3<T> const P(A0.x + u * ux, A0.y + u * uy, A0.z + u * (A1.z - A0.z));
    // Joined end to start: the shared point is no crossing.
    auto near = [tol](Vec3<T> const& p, Vec3<T> const& q) {
        return std::abs(p.x - q.x) <= tol && std::abs(p.y - q.y) <= tol;
    };
    if (sa.PC(sa.Count() - 1).IsSamePnt(sb.PC(0)) && near(P, A1)) return;
    if (sb.PC(sb.Count() - 1).IsSamePnt(sa.PC(0)) && near(P, A0)) return;
    T const tA = sa.StartT() + u * (sa.EndT() - sa.StartT());
    T const tB = sb.StartT() + v * (sb.EndT() - sb.StartT());
    SegCutEdg<T>::AddCutPair(cnt, a, tA, P, b, tB, P, tol);
}

// After the trimming of a ring offset by one distance every kept piece ends where another
// one starts; where a crossing was found twice, or lies on a joint, the two carry different
// stored points. Each end is matched with a start at the same position (within the rounding
// of the crossings, and tol) and the start takes the end's stored point, so that the export
// chains them.
template <class T>
void LinkPiecesByPosition(OLoopData<T>& data, int first, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<BaseSegment<T>>& segs = data.segs;
    std::vector<BaseSegment<T>*> ps;
    ForRing(osegs, first, [&](int i) {
        OSeg<T> const& r = osegs[i];
        if (r.trimIntr.count > 0) {
            for (int k = 0; k < r.trimIntr.count; ++k)
                if (segs[r.trimIntr.start + k] != nullptr) ps.push_back(segs[r.trimIntr.start + k]);
        } else if (SegAt(segs, r.offsetSeg) != nullptr) {
            ps.push_back(segs[r.offsetSeg]);
        }
    });
    int const n = static_cast<int>(ps.size());
    if (n == 0) return;
    std::vector<Vec3<T>> start(static_cast<size_t>(n));
    std::vector<Vec3<T>> end(static_cast<size_t>(n));
    double scale = 0;
    for (int k = 0; k < n; ++k) {
        ps[k]->CalcPnt(start[k], ps[k]->StartT());
        ps[k]->CalcPnt(end[k], ps[k]->EndT());
        scale = std::max({scale, std::abs(double(start[k].x)), std::abs(double(start[k].y))});
    }
    double const eps =
        std::max(static_cast<double>(tol), scale * (sizeof(T) == sizeof(float) ? 1e-5 : 1e-11));
    std::vector<SegBoxGrid::Box> boxes(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k)
        boxes[k] = SegBoxGrid::Box{double(start[k].x), double(start[k].y), double(start[k].x),
                                   double(start[k].y)};
    SegBoxGrid grid;
    grid.Build(boxes, eps);
    std::vector<char> taken(static_cast<size_t>(n), 0);
    for (int k = 0; k < n; ++k) {
        PRef<T> const& e = ps[k]->PC(ps[k]->Count() - 1);
        int best = -1;
        double bestD = eps;
        bool bestSame = false;
        grid.ForEachAt(double(end[k].x), double(end[k].y), [&](int j) {
            if (j == k && n > 1) return;
            if (taken[j]) return;
            bool const same = ps[j]->PC(0).IsSamePnt(e);
            double const d =
                std::hypot(double(start[j].x - end[k].x), double(start[j].y - end[k].y));
            if (d > eps) return;
            if (best == -1 || (same && !bestSame) || (same == bestSame && d < bestD)) {
                best = j;
                bestD = d;
                bestSame = same;
            }
        });
        if (best < 0) continue;
        taken[best] = 1;
        if (!bestSame && e.m_pnt >= 0) {
            ps[best]->ChangeP(0, e);
            ps[best]->RefreshBox();
        }
    }
}

template <class T>
RingPnt RingOf(Vec3<T> const& p) {
    return RingPnt{static_cast<double>(p.x), static_cast<double>(p.y)};
}

// The ends of a segment in the plane.
template <class T>
void RingEnds(BaseSegment<T> const& s, RingPnt& a, RingPnt& b) {
    Vec3<T> p;
    s.CalcPnt(p, s.StartT());
    a = RingOf(p);
    s.CalcPnt(p, s.EndT());
    b = RingOf(p);
}

// Whether some of 17 evenly spread points of piece comes nearer to src than limit.
template <class T>
bool SampledNear(BaseSegment<T> const& piece, BaseSegment<T> const& src, T limit, T tol) {
    int const n = 16;
    for (int j = 0; j <= n; ++j) {
        Vec3<T> m;
        piece.CalcPnt(m, piece.StartT() + (piece.EndT() - piece.StartT()) * T(j) / T(n));
        if (DistBelow(src, m, limit, tol) < limit) return true;
    }
    return false;
}

// The sides of the ring's source (RingSideIndex), a curved source by 32 chords: only a piece
// at the distance from the curve or farther is judged by its side, and the chords decide as the
// curve would wherever their sagitta stays below that. side: the side the offsets lie on.
template <class T>
RingSideIndex BuildRingSides(OLoopData<T>& data, int first, std::vector<int> const& sources, T dist,
                             int& side) {
    std::vector<RingLine> base;
    for (int src : sources) {
        BaseSegment<T> const& s = *data.segs[src];
        int const n = IsStraight(s) ? 1 : 32;
        Vec3<T> p;
        s.CalcPnt(p, s.StartT());
        for (int j = 1; j <= n; ++j) {
            Vec3<T> q;
            s.CalcPnt(q, j == n ? s.EndT() : s.StartT() + (s.EndT() - s.StartT()) * T(j) / T(n));
            base.push_back(RingLine{RingOf(p), RingOf(q), -1});
            p = q;
        }
    }
    std::vector<RingLine> ring;
    ForRing(data.osegs, first, [&](int i) {
        OSeg<T> const& r = data.osegs[i];
        BaseSegment<T> const* A = SegAt(data.segs, r.offsetSeg);
        if (r.kind != e_OSegOffset || A == nullptr || !IsStraight(*A)) return;
        RingLine l;
        RingEnds(*A, l.a, l.b);
        ring.push_back(l);
    });
    RingSideIndex out(std::move(base));
    side = out.OffsetSide(ring, double(dist));
    return out;
}

template <class T>
void BuildRingRegion(OLoopData<T>& data, int first, T dist, T tol, RingRegion<T>& out) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<BaseSegment<T>>& segs = data.segs;
    T const rel = sizeof(T) == sizeof(float) ? T(1e-4) : T(1e-7);
    T const limit = std::abs(dist) * (T(1) - rel) - T(8) * tol;
    out.limit = limit;
    // An offset of a curve is fitted to its samples, not exact: a curved piece or source is
    // judged with a margin of 2 % of the distance. A piece that really passes the boundary
    // comes far nearer to the source than that.
    out.curvedLimit = std::abs(dist) * T(0.98) - T(8) * tol;

    std::vector<int>& sources = out.sources;
    ForRing(osegs, first, [&](int i) {
        int const src = RootSrc(osegs, i);
        if (SegAt(segs, src) != nullptr) sources.push_back(src);
    });
    std::sort(sources.begin(), sources.end());
    sources.erase(std::unique(sources.begin(), sources.end()), sources.end());
    std::vector<SegBoxGrid::Box> boxes;
    boxes.reserve(sources.size());
    for (int src : sources) boxes.push_back(BoxXY(*segs[src]));
    out.grid.Build(boxes, static_cast<double>(limit > T(0) ? limit : T(0)));

    // The miter wedges: where two offsets were extended to the meeting point M of their end
    // tangents, the triangle of their own ends a', b' and M belongs to the offset region as
    // much as the band along each source does, so a piece inside it is no boundary.
    std::vector<RingWedge>& wedges = out.wedges;
    ForRing(osegs, first, [&](int i) {
        OSeg<T> const& r = osegs[i];
        BaseSegment<T> const* A = SegAt(segs, r.offsetSeg);
        if (r.kind != e_OSegOffset || A == nullptr || r.isoIntr.count <= 0) return;
        // The next offset record, past extension lines; a connector means no wedge.
        int n = r.nextOSeg;
        Vec3<T> m;
        A->CalcPnt(m, A->EndT());
        for (int steps = 0; steps < 4 && OLoopJointIsRecord(osegs, n); ++steps) {
            int const k = osegs[n].kind;
            if (k != e_OSegExtLeft && k != e_OSegExtRight) break;
            BaseSegment<T> const* L = SegAt(segs, osegs[n].offsetSeg);
            if (L != nullptr && k == e_OSegExtRight) L->CalcPnt(m, L->EndT());
            n = osegs[n].nextOSeg;
        }
        if (!OLoopJointIsRecord(osegs, n) || osegs[n].kind != e_OSegOffset ||
            osegs[n].isoIntr.count <= 0)
            return;
        Vec3<T> const a = data.isos[r.isoIntr.start + r.isoIntr.count - 1].OffsetPnt();
        Vec3<T> const b = data.isos[osegs[n].isoIntr.start].OffsetPnt();
        T const area = (m.x - a.x) * (b.y - a.y) - (m.y - a.y) * (b.x - a.x);
        if (std::abs(area) > limit * limit * T(1e-6))
            wedges.push_back(RingWedge{RingOf(a), RingOf(m), RingOf(b)});
    });
    out.wcells.Build(wedges);
    out.sides.reserve(wedges.size());
    for (RingWedge const& w : wedges) out.sides.push_back(RingSidesOf(w));
    out.inset = std::abs(dist) * rel;

    out.sourceSides = BuildRingSides(data, first, sources, dist, out.offsetSide);
    bool const straight =
        !sources.empty() && std::all_of(sources.begin(), sources.end(),
                                        [&](int src) { return IsStraight(*segs[src]); });
    if (out.offsetSide == 1 && straight) {
        for (int src : sources) {
            RingPnt a;
            RingPnt b;
            RingEnds(*segs[src], a, b);
            out.within.Take(a);
            out.within.Take(b);
        }
    }
}

// Keeps region for the trimming of the ring from first, as it stands now.
template <class T>
void KeepRingRegion(OLoopData<T>& data, int first, T dist, T tol,
                    std::unique_ptr<RingRegion<T>> region) {
    auto& kept = data.keptRegions;
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [first](auto const& k) { return k.first == first; }),
               kept.end());
    kept.push_back(typename OLoopData<T>::KeptRegion{first, dist, tol, data.osegs.Length(),
                                                     data.segs.Length(), data.isos.Length(),
                                                     std::move(region)});
}

// The region kept for the ring from first, offset by dist with tol, when the ring's records,
// segments and samples are as they were when it was made; null otherwise. Taken out of the
// store either way.
template <class T>
std::unique_ptr<RingRegion<T>> TakeRingRegion(OLoopData<T>& data, int first, T dist, T tol) {
    auto& kept = data.keptRegions;
    auto const it =
        std::find_if(kept.begin(), kept.end(), [first](auto const& k) { return k.first == first; });
    if (it == kept.end()) return nullptr;
    std::unique_ptr<RingRegion<T>> region = std::move(it->region);
    // The trimmings of rings before this one append their pieces: segments appended change
    // none of the ring's.
    bool const same = it->dist == dist && it->tol == tol && it->osegs == data.osegs.Length() &&
                      it->segs <= data.segs.Length() && it->isos == data.isos.Length();
    kept.erase(it);
    if (!same) return nullptr;
    ++data.keptRegionsTaken;
    return region;
}

// Keeps of every offset segment of the ring only the pieces between its crossings that stay
// at least |dist| (less a rounding margin) from the ring's source segments, judged at each
// piece's middle. A record left without a piece keeps no offset.
template <class T>
void TrimRingByDistance(OLoopData<T>& data, int first, T dist, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<BaseSegment<T>>& segs = data.segs;
    std::unique_ptr<RingRegion<T>> made = TakeRingRegion(data, first, dist, tol);
    if (made == nullptr) {
        made = std::make_unique<RingRegion<T>>();
        BuildRingRegion(data, first, dist, tol, *made);
    }
    RingRegion<T> const& region = *made;
    T const limit = region.limit;
    T const curvedLimit = region.curvedLimit;
    T const inset = region.inset;
    std::vector<int> const& sources = region.sources;
    SegBoxGrid const& grid = region.grid;
    std::vector<RingWedge> const& wedges = region.wedges;
    RingWedgeIndex const& wcells = region.wcells;
    // Strictly inside a wedge, farther than inset from each of its sides.
    int held = -1; // the wedge that held the last piece found inside one
    auto inWedge = [&](Vec3<T> const& p) {
        return wcells.AnyHolds(wedges, RingOf(p), double(inset), &held);
    };

    auto enterWedge = [&](BaseSegment<T> const& piece) {
        RingPnt a;
        RingPnt b;
        RingEnds(piece, a, b);
        return EntersWedge(region, a, b, std::abs(double(dist)) * 1e-6);
    };

    int const offsetSide = region.offsetSide;
    RingSideIndex const& sides = region.sourceSides;

    // A piece goes when any part of it comes nearer than the limit: a piece may run from
    // outside the band of the offset deep into the source's inside, where its middle alone
    // would look far enough.
    auto swept = [&](BaseSegment<T>& piece) {
        SegBoxGrid::Box const q = BoxXY(piece);
        bool near = false;
        if (!wedges.empty()) {
            Vec3<T> mid;
            piece.CalcPnt(mid, (piece.StartT() + piece.EndT()) / T(2));
            if (inWedge(mid)) return true;
            // The crossings deep inside a wedge were left out: a piece may pass through one.
            if (IsStraight(piece) && enterWedge(piece)) return true;
        }
        if (IsStraight(piece)) {
            Vec3<T> p0;
            Vec3<T> p1;
            piece.CalcPnt(p0, piece.StartT());
            piece.CalcPnt(p1, piece.EndT());
            grid.ForEachIn(q, [&](int k) {
                if (near) return;
                BaseSegment<T> const& src = *segs[sources[static_cast<size_t>(k)]];
                if (IsStraight(src)) {
                    Vec3<T> s0;
                    Vec3<T> s1;
                    src.CalcPnt(s0, src.StartT());
                    src.CalcPnt(s1, src.EndT());
                    near =
                        RingSegDist(RingOf(p0), RingOf(p1), RingOf(s0), RingOf(s1)) < double(limit);
                } else {
                    near = SampledNear(piece, src, curvedLimit, tol);
                }
            });
            return near;
        }
        grid.ForEachIn(q, [&](int k) {
            if (!near)
                near = SampledNear(piece, *segs[sources[static_cast<size_t>(k)]], curvedLimit, tol);
        });
        return near;
    };
    // Or, as far as the boundary is, on the source's other side. Beyond the source's extent
    // a piece inward is on its other side, told at once: proving it outside every wedge walks
    // all wedges near it, hundreds where a spiky outline's long miters run out beyond its far
    // side.
    auto tooNear = [&](BaseSegment<T>& piece) {
        Vec3<T> mid;
        piece.CalcPnt(mid, (piece.StartT() + piece.EndT()) / T(2));
        if (offsetSide == 1 && sides.BeyondExtent(RingOf(mid))) return true;
        if (swept(piece)) return true;
        if (offsetSide == 0) return false;
        return (sides.Inside(RingOf(mid)) ? 1 : -1) != offsetSide;
    };

    // The pieces in ring order. Between two crossings the ring stays on one side of the
    // boundary, so one run of pieces from crossing to crossing is judged as a whole: by its
    // first, middle and last piece, the majority deciding (a crossing that rounding hid makes
    // at most one of them disagree). A smooth ring without crossings takes one judgement.
    struct Piece {
        int record;
        int slot; // in segs while the pieces exist
        bool crossingEnd;
        bool keep;
    };
    std::vector<char> crossing;
    int crossBase = std::numeric_limits<int>::max();
    int crossTop = -1;
    ForRing(osegs, first, [&](int i) {
        int const e = osegs[i].cutEdge;
        if (e < 0 || e >= data.cutEdges.Length() || data.cutEdges[e] == nullptr) return;
        for (int c = 0; c < data.cutEdges[e]->cuts.Length(); ++c) {
            auto const* cut = data.cutEdges[e]->cuts[c];
            if (cut == nullptr || cut->newPnt < 0) continue;
            crossBase = std::min(crossBase, cut->newPnt);
            crossTop = std::max(crossTop, cut->newPnt);
        }
    });
    if (crossTop >= crossBase) {
        crossing.assign(static_cast<size_t>(crossTop - crossBase + 1), 0);
        ForRing(osegs, first, [&](int i) {
            int const e = osegs[i].cutEdge;
            if (e < 0 || e >= data.cutEdges.Length() || data.cutEdges[e] == nullptr) return;
            for (int c = 0; c < data.cutEdges[e]->cuts.Length(); ++c) {
                auto const* cut = data.cutEdges[e]->cuts[c];
                if (cut != nullptr && cut->newPnt >= 0)
                    crossing[static_cast<size_t>(cut->newPnt - crossBase)] = 1;
            }
        });
    }
    auto isCrossing = [&](int pnt) {
        return pnt >= crossBase && pnt <= crossTop &&
               crossing[static_cast<size_t>(pnt - crossBase)] != 0;
    };
    auto divide = [&](int i) {
        int const e = osegs[i].cutEdge;
        if (e < 0 || e >= data.cutEdges.Length() || data.cutEdges[e] == nullptr)
            return Interval{-1, 0};
        SegCutEdg<T> const& edge = *data.cutEdges[e];
        if (edge.seg == nullptr) return Interval{-1, 0};
        return edge.seg->DivideCutsNew(segs, edge, e_SegDivAll);
    };

    int const before = segs.Length();
    std::vector<Piece> pieces;
    ForRing(osegs, first, [&](int i) {
        Interval const pc = divide(i);
        if (pc.start < 0 || pc.count <= 0) return;
        for (int j = 0; j < pc.count; ++j) {
            BaseSegment<T> const* s = segs[pc.start + j];
            if (s == nullptr || s->Count() <= 0) continue;
            pieces.push_back(
                Piece{i, pc.start + j, isCrossing(s->PC(s->Count() - 1).m_pnt), false});
        }
    });
    JudgeRingRuns(
        pieces, [&](int k) { return tooNear(*segs[pieces[static_cast<size_t>(k)].slot]); },
        [](int, int) { return false; });

    // The decisions made, the pieces are made again record by record (the division gives
    // the same pieces) so that each record's kept pieces lie side by side in the store.
    for (int k = segs.Length() - 1; k >= before; --k) {
        delete segs.m_items[k];
        segs.m_items[k] = nullptr;
    }
    segs.m_count = before;
    size_t next = 0;
    ForRing(osegs, first, [&](int i) {
        Interval const pc = divide(i);
        if (pc.start < 0) return;
        int kept = 0;
        for (int j = 0; j < pc.count; ++j) {
            BaseSegment<T>*& piece = segs.m_items[pc.start + j];
            bool keep = false;
            if (piece != nullptr && piece->Count() > 0 && next < pieces.size())
                keep = pieces[next++].keep;
            if (!keep) {
                delete piece;
                piece = nullptr;
                continue;
            }
            std::swap(segs.m_items[pc.start + kept], piece);
            ++kept;
        }
        segs.m_count = pc.start + kept;
        osegs[i].trimIntr = Interval{pc.start, kept};
        if (kept == 0) osegs[i].offsetSeg = -1;
    });
    LinkPiecesByPosition(data, first, tol);
}

} // namespace

// ---- OffsetLoop -------------------------------------------------------------------------------

template <class T>
void OffsetLoop<T>::AllocFrom2Seg(OLoopData<T>& data, BaseSegment<T> const& a,
                                  BaseSegment<T> const& b, T distA, T distB, T tol,
                                  CSys<T> const& cs) {
    loopCs = cs;
    isClosed = false;
    int prev = -1;
    BaseSegment<T> const* src[2] = {&a, &b};
    T const dist[2] = {distA, distB};
    for (int j = 0; j < 2; ++j) {
        int const r = OSeg<T>::AddRightFastEmpty(data.osegs, prev);
        if (j == 0) firstOSeg = r;
        prev = r;
        BaseSegment<T>* copy = src[j]->Clone();
        if (copy == nullptr) continue;
        if (!data.osegs[r].AllocBaseSeg(data.segs, copy, static_cast<e_FwdRev>(0), cs)) continue;
        data.osegs[r].AllocOIsoVal(data.isos, data.segs, dist[j]);
        data.osegs[r].AllocOffset(data.segs, data.isos, false, tol);
    }
}

template <class T>
Interval OffsetLoop<T>::DivInvOSeg(OLoopData<T>& data) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Interval result{osegs.Length(), 0};
    int cur = firstOSeg;
    if (!OLoopJointIsRecord(osegs, cur)) return result;
    // Each step visits one record that was in the ring before the call.
    int const bound = osegs.Length();
    for (int steps = 0; steps < bound; ++steps) {
        bool const wasFirst = cur == firstOSeg;
        Interval const d = osegs[cur].DivideInvalid(osegs, data.segs, data.isos);
        if (d.count > 0) {
            result.count += d.count;
            if (wasFirst) firstOSeg = d.start;
        }
        // A divided record keeps its own links: the walk goes on with the record that followed
        // it before, never with its pieces.
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next) || next == firstOSeg) break;
        OSeg<T> const& N = osegs[next];
        if (N.prevOSeg == next && N.nextOSeg == next && N.ownIndex == next) break;
        cur = next;
    }
    return result;
}

template <class T>
void OffsetLoop<T>::ConnectOSeg(NewPntCnt& cnt, OLoopData<T>& data, int mode, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    int const head = firstOSeg;
    if (!OLoopJointIsRecord(osegs, head)) return;
    // A joint adds at most two records, each visited once with its joint already closed.
    int const bound = 3 * osegs.Length() + 3;
    T dist = T(0);
    bool const byDistance = isClosed && UniformDistance(data, head, dist);
    T const joinTol = byDistance ? RingTol(tol) : tol;
    int cur = head;
    for (int steps = 0; steps < bound; ++steps) {
        if (steps > 0 && cur == head) break;
        if (!OLoopJointIsRecord(osegs, cur)) break;
        int const next = osegs[cur].nextOSeg;
        if (!OLoopJointIsRecord(osegs, next)) break;
        int const ai = osegs[cur].offsetSeg;
        int const bi = osegs[next].offsetSeg;
        BaseSegment<T> const* A = SegAt(data.segs, ai);
        BaseSegment<T> const* B = SegAt(data.segs, bi);
        if (A == nullptr || B == nullptr || A->Count() < 1 || B->Count() < 1) break;
        if (A == B && A->m_closed) break;
        JoinOSeg(cnt, data, cur, next, mode, joinTol, byDistance);
        cur = osegs[cur].nextOSeg;
    }
}

template <class T>
void OffsetLoop<T>::IntersectOSeg(NewPntCnt& cnt, OLoopData<T>& data, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    Container<SegCutEdg<T>>& edges = data.cutEdges;
    int const firstEdge = edges.Length();
    std::vector<int> edgeSrc; // the source segment of each edge's record
    ForRing(osegs, firstOSeg, [&](int i) {
        BaseSegment<T>* seg = SegAt(data.segs, osegs[i].offsetSeg);
        if (seg == nullptr) return;
        edgeSrc.push_back(RootSrc(osegs, i));
        std::unique_ptr<SegCutEdg<T>> edge(new SegCutEdg<T>(seg));
        edge->tag = osegs[i].offsetSide;
        int const n = edges.Length();
        edges.m_items = MoveItemToCont(edges.m_items, edges.m_count, edges.m_capacity, edge.get(),
                                       n / 2 > 8 ? n / 2 : 8);
        edge.release();
        osegs[i].cutEdge = edges.Length() - 1;
    });
    int const endEdge = edges.Length();
    T dist = T(0);
    bool const byDistance = isClosed && UniformDistance(data, firstOSeg, dist);
    if (byDistance) tol = RingTol(tol);

    // Only segments whose boxes meet can cross: the pairs come from a grid of the boxes, each
    // pair once and in the order of the loop. A ring offset by one distance enters only the
    // stretches of its lines outside the region it sweeps over: where spikes or teeth are
    // narrower than the distance, their offsets cross each other far more often than the ring
    // has points, and nearly all of those crossings lie deep inside that region.
    int const nEdges = endEdge - firstEdge;
    std::vector<SegBoxGrid::Box> boxes;
    std::vector<int> boxEdge; // the edge of each box
    RingLiveStretches live;   // the stretch each box was made for
    boxes.reserve(static_cast<size_t>(nEdges));
    boxEdge.reserve(static_cast<size_t>(nEdges));
    std::vector<RingSpans> dead;
    bool const prune = byDistance && sizeof(T) == sizeof(double);
    if (prune) {
        auto made = std::make_unique<RingRegion<T>>();
        BuildRingRegion(data, firstOSeg, dist, tol, *made);
        RingRegion<T> const& region = *made;
        KeepRingRegion(data, firstOSeg, dist, tol, std::move(made));
        dead.resize(static_cast<size_t>(nEdges));
        // The sources whose bands a line is tested against: those of the records around it.
        constexpr int c_nearRecords = 12;
        // Each edge's source, when it is straight.
        std::vector<RingSource> srcEnds(static_cast<size_t>(nEdges));
        std::vector<char> srcOk(static_cast<size_t>(nEdges), 0);
        for (int k = 0; k < nEdges; ++k) {
            int const si = edgeSrc[static_cast<size_t>(k)];
            BaseSegment<T> const* src =
                si >= 0 && si < data.segs.Length() ? data.segs[si] : nullptr;
            if (src == nullptr || !IsStraight(*src)) continue;
            RingEnds(*src, srcEnds[static_cast<size_t>(k)].a, srcEnds[static_cast<size_t>(k)].b);
            srcOk[static_cast<size_t>(k)] = 1;
        }
        std::vector<int> around; // the wedge at each edge's place on the ring
        {
            std::vector<RingSource> ends(static_cast<size_t>(nEdges));
            for (int k = 0; k < nEdges; ++k)
                RingEnds(*edges[firstEdge + k]->seg, ends[static_cast<size_t>(k)].a,
                         ends[static_cast<size_t>(k)].b);
            RingWedgesAlong(ends, region.wedges, around);
        }
        std::vector<int> nearSrc;
        std::vector<RingSource> near;
        int carried = -1; // the far wedge the line before found holding part of it
        for (int k = 0; k < nEdges; ++k) {
            BaseSegment<T>& seg = *edges[firstEdge + k]->seg;
            if (!IsStraight(seg)) {
                boxes.push_back(BoxXY(seg));
                boxEdge.push_back(k);
                live.AddOther();
                continue;
            }
            RingPnt p0;
            RingPnt p1;
            RingEnds(seg, p0, p1);
            // Far beyond the rounding of the spans and of the crossings' parameters.
            double const margin =
                std::abs(double(dist)) * 1e-6 +
                1e-12 * std::max({std::abs(p0.x), std::abs(p0.y), std::abs(p1.x), std::abs(p1.y)});
            nearSrc.clear();
            near.clear();
            for (int w = -c_nearRecords; w <= c_nearRecords; ++w) {
                size_t const e = static_cast<size_t>(((k + w) % nEdges + nEdges) % nEdges);
                if (!srcOk[e]) continue;
                if (std::find(nearSrc.begin(), nearSrc.end(), edgeSrc[e]) != nearSrc.end())
                    continue;
                nearSrc.push_back(edgeSrc[e]);
                near.push_back(srcEnds[e]);
            }
            RingSpans& d = dead[static_cast<size_t>(k)];
            DeadSpans(region, p0, p1, margin, near, around[static_cast<size_t>(k)], d,
                      c_deadCellWedges, &carried);
            // The rest of the line, the points between spans and the ends outside them.
            live.AddLine(p0, p1, d, k, boxes, boxEdge);
        }
        live.SetReach(double(tol));
    } else {
        for (int k = 0; k < nEdges; ++k) {
            boxes.push_back(BoxXY(*edges[firstEdge + k]->seg));
            boxEdge.push_back(k);
        }
    }
    double const pad = static_cast<double>(tol) * 2;
    SegBoxGrid grid;
    grid.Build(boxes, pad);
    // Two straight lines whose pieces lie farther apart than the crossing test's reach (twice
    // the tolerance, and its rounding where nearly parallel lines cross) cannot cut each other:
    // the box pairs of long lines running in many directions are mostly such pairs.
    std::vector<RingSource> lineEnds(static_cast<size_t>(nEdges));
    std::vector<char> isLine(static_cast<size_t>(nEdges), 0);
    double reach = 0;
    bool allLines = true;
    if (!byDistance) {
        double scale = 0;
        for (int k = 0; k < nEdges; ++k) {
            BaseSegment<T> const& s = *edges[firstEdge + k]->seg;
            if (s.Count() != 2) {
                allLines = false;
                continue;
            }
            RingEnds(s, lineEnds[static_cast<size_t>(k)].a, lineEnds[static_cast<size_t>(k)].b);
            RingSource const& l = lineEnds[static_cast<size_t>(k)];
            isLine[static_cast<size_t>(k)] = 1;
            scale = std::max(
                {scale, std::abs(l.a.x), std::abs(l.a.y), std::abs(l.b.x), std::abs(l.b.y)});
        }
        reach = 4 * double(tol) + 1e5 * double(std::numeric_limits<T>::epsilon()) * scale;
    }
    // The pairs in the order of the loop, each once: the boxes come edge by edge, so a pair
    // of boxes names its edges in ascending order; sorted by the first edge by counting, by
    // the second within each.
    std::vector<std::pair<int, int>> found;
    std::vector<int> firstCount(static_cast<size_t>(nEdges) + 1, 0);
    auto take = [&](int i, int j) {
        found.emplace_back(i, j);
        ++firstCount[static_cast<size_t>(i) + 1];
    };
    // A ring of lines that does not cross itself (the source loop, copied at no distance) has
    // few pairs of lines within reach, however many boxes overlap: where the boxes share cells
    // far more often than the ring has lines, the pairs come from a sweep across the lines,
    // kept where their boxes overlap as the grid's would. The sweep costs about as much per
    // line as the grid does for a few hundred pairs sharing a cell. A ring in single precision
    // reaches as far as its rounding, about a hundredth of its size: the grid serves it.
    bool swept = false;
    if (!byDistance && allLines && sizeof(T) == sizeof(double) && nEdges > 64 &&
        grid.CellPairs() > 256.0 * nEdges) {
        std::vector<SegNearLine> lines(static_cast<size_t>(nEdges));
        for (size_t k = 0; k < lines.size(); ++k)
            lines[k] =
                SegNearLine{lineEnds[k].a.x, lineEnds[k].a.y, lineEnds[k].b.x, lineEnds[k].b.y};
        std::vector<std::pair<int, int>> near;
        if (SegNearPairs(lines, 4 * reach, near)) {
            swept = true;
            for (auto const& [i, j] : near)
                if (SegBoxGrid::PaddedOverlap(boxes[static_cast<size_t>(i)],
                                              boxes[static_cast<size_t>(j)], pad))
                    take(i, j);
        }
    }
    // The live stretches of a spiky outline's ring: their pairs that count from a sweep.
    std::vector<std::pair<int, int>> livePairs;
    if (prune && live.SweptPairs(boxes, grid, pad, livePairs)) {
        swept = true;
        for (auto const& [i, j] : livePairs)
            if (boxEdge[i] != boxEdge[j]) take(boxEdge[i], boxEdge[j]);
    }
    if (!swept) {
        grid.ForEachPair([&](int i, int j) {
            if (boxEdge[i] == boxEdge[j]) return;
            if (prune && live.Apart(i, j)) return;
            take(boxEdge[i], boxEdge[j]);
        });
    }
    for (size_t k = 1; k < firstCount.size(); ++k) firstCount[k] += firstCount[k - 1];
    std::vector<int> second(found.size());
    {
        std::vector<int> at(firstCount.begin(), firstCount.end() - 1);
        for (auto const& [i, j] : found)
            second[static_cast<size_t>(at[static_cast<size_t>(i)]++)] = j;
        found = {};
    }
    int const a = cnt.m_next;
    for (int i = 0; i < nEdges; ++i) {
        auto const from = second.begin() + firstCount[static_cast<size_t>(i)];
        auto const to = second.begin() + firstCount[static_cast<size_t>(i) + 1];
        std::sort(from, to);
        for (auto it = from; it != to; ++it) {
            int const j = *it;
            if (it != from && *std::prev(it) == j) continue;
            SegCutEdg<T>& A = *edges[firstEdge + i];
            SegCutEdg<T>& B = *edges[firstEdge + j];
            if (byDistance && IsStraight(*A.seg) && IsStraight(*B.seg)) {
                CrossRingLines(cnt, A, B, tol, prune ? &dead[static_cast<size_t>(i)] : nullptr,
                               prune ? &dead[static_cast<size_t>(j)] : nullptr);
                continue;
            }
            if (isLine[static_cast<size_t>(i)] && isLine[static_cast<size_t>(j)]) {
                RingSource const& la = lineEnds[static_cast<size_t>(i)];
                RingSource const& lb = lineEnds[static_cast<size_t>(j)];
                if (RingLinesApart(la.a, la.b, lb.a, lb.b, reach)) continue;
            }
            SegCutEdg<T>::IntersectSeg(cnt, A, B, true, e_PAxisPosZ, tol, tol);
        }
    }
    int const b = cnt.m_next;
    // The ring's trimming judges pieces by their distance, not by the sides of the cuts.
    if (byDistance) return;

    // Each crossing point is met by the first cut that carries it on each of two edges (in the
    // order of the edges): one pass over all cuts finds both.
    if (b <= a) return;
    std::vector<std::array<int, 4>> met(static_cast<size_t>(b - a), {-1, -1, -1, -1});
    for (int e = firstEdge; e < endEdge; ++e) {
        Container<SegCut<T, Vec3<T>>> const& cuts = edges[e]->cuts;
        for (int ci = 0; ci < cuts.Length(); ++ci) {
            if (cuts[ci] == nullptr) continue;
            int const p = cuts[ci]->newPnt;
            if (p < a || p >= b) continue;
            std::array<int, 4>& m = met[static_cast<size_t>(p - a)];
            if (m[0] == -1) {
                m[0] = e;
                m[1] = ci;
            } else if (m[2] == -1 && m[0] != e) {
                m[2] = e;
                m[3] = ci;
            }
        }
    }
    for (std::array<int, 4> const& m : met) {
        if (m[2] == -1) continue;
        StaticArray<Vec2<int>, 0, 2> pair;
        pair[pair.m_count++] = Vec2<int>(m[0], m[1]);
        pair[pair.m_count++] = Vec2<int>(m[2], m[3]);
        SegCutEdg<T>::SetCutsOrientLoop(edges, pair, isClosed);
    }
}

template <class T>
void OffsetLoop<T>::TrimOSeg(OLoopData<T>& data, T tol) {
    ObjectArray<OSeg<T>>& osegs = data.osegs;
    T dist = T(0);
    if (isClosed && UniformDistance(data, firstOSeg, dist)) {
        TrimRingByDistance(data, firstOSeg, dist, RingTol(tol));
        return;
    }
    ForRing(osegs, firstOSeg, [&](int i) {
        int const e = osegs[i].cutEdge;
        if (e < 0 || e >= data.cutEdges.Length() || data.cutEdges[e] == nullptr) return;
        SegCutEdg<T> const& edge = *data.cutEdges[e];
        if (edge.seg == nullptr) return;
        osegs[i].trimIntr = edge.seg->DivideCutsNew(data.segs, edge, e_SegDivInOut);
    });
}

// ---- OLoops -----------------------------------------------------------------------------------

template <class T>
OLoops<T>::OLoops(NewPntCnt& cnt, BaseSegment<T> const& a, BaseSegment<T> const& b, T distA,
                  T distB, T tol, CSys<T> const& cs)
    : OLoops() {
    // The delegating constructor has finished: an exception from here on destroys everything
    // built so far.
    AllocFrom2Seg(a, b, distA, distB, tol, cs);
    DivideInvOSeg(false, tol);
    ConnectOSeg(cnt, e_OSegExtendMoveLSeg, tol);
}

template <class T>
void OLoops<T>::AllocFrom2Seg(BaseSegment<T> const& a, BaseSegment<T> const& b, T distA, T distB,
                              T tol, CSys<T> const& cs) {
    offsetLoops.ReAllocMem(offsetLoops.Length() + 1);
    loopData.osegs.ReAllocMem(loopData.osegs.Length() + 2);
    loopData.segs.ReAllocMem(loopData.segs.Length() + 4);
    int const samples = (a.TpCount() > 0 ? a.TpCount() : 0) + (b.TpCount() > 0 ? b.TpCount() : 0);
    loopData.isos.ReAllocMem(loopData.isos.Length() + samples);
    OffsetLoop<T>& loop = offsetLoops.AddEmptyM(1);
    loop.firstOSeg = -1;
    loop.AllocFrom2Seg(loopData, a, b, distA, distB, tol, cs);
}

template <class T>
int OLoops<T>::CalcInvOSegDivCnt() const {
    ObjectArray<OSeg<T>> const& osegs = loopData.osegs;
    int parts = 0;
    for (int l = 0; l < offsetLoops.Length(); ++l)
        ForRing(osegs, offsetLoops[l].firstOSeg, [&](int i) { parts += osegs[i].trimParts; });
    return parts;
}

namespace {

// Whether every control point of seg lies on its first: an offset shrunk to a point (a distance
// of exactly the radius of an arc), to the rounding of its coordinates.
template <class T>
bool OffsetShrunkToPoint(BaseSegment<T> const& seg) {
    int const n = seg.Count();
    if (n < 1) return false;
    Vec3<T> const p0 = seg.PC(0).CalcCp();
    T scale = T(1);
    T spread = T(0);
    for (int k = 0; k < n; ++k) {
        Vec3<T> const p = seg.PC(k).CalcCp();
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        spread = std::max(spread, (p - p0).Length());
    }
    return spread <= OIso<T>::ZeroLen() * scale;
}

} // namespace

template <class T>
int OLoops<T>::CalcNoOffsetCount() const {
    ObjectArray<OSeg<T>> const& osegs = loopData.osegs;
    int n = 0;
    for (int l = 0; l < offsetLoops.Length(); ++l)
        ForRing(osegs, offsetLoops[l].firstOSeg, [&](int i) {
            OSeg<T> const& r = osegs[i];
            Container<BaseSegment<T>> const& segs = loopData.segs;
            BaseSegment<T> const* seg =
                r.offsetSeg >= 0 && r.offsetSeg < segs.Length() ? segs[r.offsetSeg] : nullptr;
            if (seg == nullptr ||
                (r.kind == e_OSegOffset && r.offsetSeg != r.baseSeg && OffsetShrunkToPoint(*seg)))
                ++n;
        });
    return n;
}

namespace {

// The points of a run of straight sources (in the loop's plane) and the largest distance of its
// samples to one side (positive: to the left), 0 when none lies that way.
template <class T>
struct OLoopStraightRun {
    VectorArray<Vec3<T>, T> pts;
    T left = T(0);
    T right = T(0);
};

template <class T>
int OLoopStraightRunTurned(OLoopStraightRun<T> const& run, bool closed, T tol) {
    if (run.pts.Length() < 2) return 0;
    Vec3<T> const up(T(0), T(0), T(1));
    int n = 0;
    if (run.left > T(0))
        n += ChainBendsTurned(run.pts, closed, run.left, ChainSides::Left, up, tol);
    if (run.right > T(0))
        n += ChainBendsTurned(run.pts, closed, run.right, ChainSides::Right, up, tol);
    return n;
}

} // namespace

template <class T>
int OLoops<T>::CalcStraightTurnedCount(T tol) const {
    ObjectArray<OSeg<T>> const& osegs = loopData.osegs;
    Container<BaseSegment<T>> const& segs = loopData.segs;
    DynamicArray<OIso<T>> const& isos = loopData.isos;
    auto straight = [&](int i) -> BaseSegment<T> const* {
        int const b = osegs[i].baseSeg;
        BaseSegment<T> const* s = b >= 0 && b < segs.Length() ? segs[b] : nullptr;
        return s != nullptr && s->Count() == 2 ? s : nullptr;
    };
    auto flat = [](Vec3<T> p) {
        p.z = T(0);
        return p;
    };
    int turned = 0;
    for (int l = 0; l < offsetLoops.Length(); ++l) {
        DynamicArray<int> ring;
        ForRing(osegs, offsetLoops[l].firstOSeg, [&](int i) { ring.Add(i, 8); });
        int const n = ring.Length();
        if (n == 0) continue;
        // A closed ring is read from just after a curved source, so that no run of straight
        // ones is cut where the ring begins; a ring of straight sources alone is one closed
        // chain, bent at every corner.
        int start = 0;
        bool const ringed = offsetLoops[l].isClosed;
        bool allStraight = true;
        for (int k = 0; k < n && allStraight; ++k)
            if (straight(ring[k]) == nullptr) {
                allStraight = false;
                if (ringed) start = (k + 1) % n;
            }
        OLoopStraightRun<T> run;
        auto flush = [&](bool closed) {
            turned += OLoopStraightRunTurned(run, closed, tol);
            run = OLoopStraightRun<T>();
        };
        for (int k = 0; k < n; ++k) {
            int const i = ring[(start + k) % n];
            BaseSegment<T> const* s = straight(i);
            if (s == nullptr) {
                flush(false);
                continue;
            }
            Vec3<T> a, b;
            s->CalcPnt(a, s->StartT());
            s->CalcPnt(b, s->EndT());
            a = flat(a);
            b = flat(b);
            // Sources that do not meet bend nowhere: each begins a run of its own.
            if (run.pts.Length() > 0 && run.pts[run.pts.Length() - 1].Dist(a) > tol) flush(false);
            if (run.pts.Length() == 0) run.pts.Add(a, 8);
            run.pts.Add(b, 8);
            Interval const iv = osegs[i].isoIntr;
            if (iv.count > 0 && iv.start >= 0 && iv.start <= isos.Length() - iv.count)
                for (int j = 0; j < iv.count; ++j) {
                    T const d = isos[iv.start + j].dist;
                    run.left = std::max(run.left, d);
                    run.right = std::max(run.right, -d);
                }
        }
        flush(ringed && allStraight);
    }
    return turned;
}

template <class T>
void OLoops<T>::DivideInvOSeg(bool fixTan, T tol) {
    ObjectArray<OSeg<T>>& osegs = loopData.osegs;
    Container<BaseSegment<T>>& segs = loopData.segs;
    // A piece is divided again only while its samples still change their flag; the pieces
    // shrink towards the bisection width, so a handful of passes suffices. The bound keeps a
    // pathological input from dividing for ever.
    int const maxPasses = 64;
    for (int pass = 0; pass < maxPasses; ++pass) {
        int const p = CalcInvOSegDivCnt();
        if (p <= 0) return;
        osegs.ReAllocMem(osegs.Length() + p);
        segs.ReAllocMem(segs.Length() + 2 * p);
        int const before = osegs.Length();
        int added = 0;
        for (int l = 0; l < offsetLoops.Length(); ++l)
            added += offsetLoops[l].DivInvOSeg(loopData).count;
        // A record that cannot be divided keeps its parts: with nothing divided in a pass, the
        // next one would find the same records again.
        if (added <= 0) return;
        int const after = osegs.Length();
        int samples = 0;
        for (int i = before; i < after; ++i) {
            BaseSegment<T> const* piece = SegAt(segs, osegs[i].baseSeg);
            if (piece != nullptr && piece->TpCount() > 0) samples += piece->TpCount();
        }
        loopData.isos.ReAllocMem(loopData.isos.Length() + samples);
        for (int i = before; i < after; ++i) {
            osegs[i].AllocOIso(loopData.isos, osegs, segs);
            osegs[i].AllocOffset(segs, loopData.isos, fixTan, tol);
        }
    }
}

template <class T>
void OLoops<T>::ConnectOSeg(NewPntCnt& cnt, int mode, T tol) {
    ObjectArray<OSeg<T>>& osegs = loopData.osegs;
    Container<BaseSegment<T>>& segs = loopData.segs;
    int const reached = CountAllRings(offsetLoops, osegs);
    osegs.ReAllocMem(osegs.Length() + 2 * reached);
    segs.ReAllocMem(segs.Length() + 2 * reached);
    for (int l = 0; l < offsetLoops.Length(); ++l)
        offsetLoops[l].ConnectOSeg(cnt, loopData, mode, tol);

    int const joined = CountAllRings(offsetLoops, osegs);
    loopData.cutEdges.ReAllocMem(loopData.cutEdges.Length() + joined);
    for (int l = 0; l < offsetLoops.Length(); ++l) offsetLoops[l].IntersectOSeg(cnt, loopData, tol);

    int pieces = 0;
    for (int e = 0; e < loopData.cutEdges.Length(); ++e)
        if (loopData.cutEdges[e] != nullptr) pieces += loopData.cutEdges[e]->cuts.Length() + 1;
    segs.ReAllocMem(segs.Length() + pieces);
    for (int l = 0; l < offsetLoops.Length(); ++l) offsetLoops[l].TrimOSeg(loopData, tol);
}

#define VEMRO_OFFSET_LOOP_JOINT(T)                                                                 \
    template void OffsetLoop<T>::AllocFrom2Seg(OLoopData<T>&, BaseSegment<T> const&,               \
                                               BaseSegment<T> const&, T, T, T, CSys<T> const&);    \
    template Interval OffsetLoop<T>::DivInvOSeg(OLoopData<T>&);                                    \
    template void OffsetLoop<T>::ConnectOSeg(NewPntCnt&, OLoopData<T>&, int, T);                   \
    template void OffsetLoop<T>::IntersectOSeg(NewPntCnt&, OLoopData<T>&, T);                      \
    template void OffsetLoop<T>::TrimOSeg(OLoopData<T>&, T);                                       \
    template OLoops<T>::OLoops(NewPntCnt&, BaseSegment<T> const&, BaseSegment<T> const&, T, T, T,  \
                               CSys<T> const&);                                                    \
    template void OLoops<T>::AllocFrom2Seg(BaseSegment<T> const&, BaseSegment<T> const&, T, T, T,  \
                                           CSys<T> const&);                                        \
    template int OLoops<T>::CalcInvOSegDivCnt() const;                                             \
    template int OLoops<T>::CalcNoOffsetCount() const;                                             \
    template int OLoops<T>::CalcStraightTurnedCount(T) const;                                      \
    template void OLoops<T>::DivideInvOSeg(bool, T);                                               \
    template void OLoops<T>::ConnectOSeg(NewPntCnt&, int, T);

VEMRO_OFFSET_LOOP_JOINT(double)
VEMRO_OFFSET_LOOP_JOINT(float)
