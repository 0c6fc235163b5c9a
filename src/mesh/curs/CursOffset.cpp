// Curs: offsetting a whole set by one distance through its curve groups, and freezing curves
// into polylines (through division points, or adaptively within an area tolerance).

#include "base/ContainerAlgo.h"
#include "geom/knot/BKnot.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using V3 = Vec3<double>;

// The shortest parameter span the adaptive polyline still divides: 1e-5 as held in single
// precision.
constexpr double c_minSpan = 9.999999747378752e-6;

// The deepest halving of one adaptive call. Parameter ranges up to 2^18 minimum spans (about
// 2.6) reach the minimum span first, as the division asks; far longer ranges would otherwise
// take exponential time when nothing is flat. A span at this depth counts as a minimum span:
// it appends nothing, and the next line starts at the target's last point as usual.
constexpr int c_maxDepth = 18;

// Area of the triangle a, b, c: half the length of (a - b) x (c - b).
double TriArea(V3 const& a, V3 const& b, V3 const& c) {
    V3 const u = a - b;
    V3 const v = c - b;
    double const x = u.y * v.z - u.z * v.y;
    double const y = u.z * v.x - u.x * v.z;
    double const z = u.x * v.y - u.y * v.x;
    return 0.5 * std::sqrt(x * x + y * y + z * z);
}

// The adaptive division of one parameter span of segment seg of curve src into lines appended
// to curve target of set.
struct SpanFreezer {
    Curs& set;
    int target;
    Cur const& src;
    int seg;
    double areaTol;

    V3 P(double t) const {
        V3 p;
        src.CalcPnt(p, seg, t);
        return p;
    }
    bool Flat(V3 const& a, V3 const& b, V3 const& c) const { return TriArea(a, b, c) < areaTol; }
    void Line(V3 const& p, V3 const& q) { set.AddLineSeg(target, p, q, 16); }

    void Run(double t0, double t1, int depth) {
        double const d = t1 - t0;
        // Also ends spans that are not numbers or not finite: halving them never ends.
        if (!(d >= c_minSpan) || !std::isfinite(d) || depth >= c_maxDepth) return;
        V3 const p0 = P(t0);
        V3 const p1 = P(t1);
        V3 const pm = P(t0 + 0.5 * d);
        if (Flat(p0, pm, p1)) {
            Line(p0, p1);
            return;
        }
        V3 const pa = P(t0 + 0.25 * d);
        V3 const pb = P(t0 + 0.75 * d);
        bool const f1 = Flat(p0, pa, pm);
        bool const f2 = Flat(pm, pb, p1);
        if (f1 && f2) {
            Line(p0, pm);
            Line(pm, p1);
            return;
        }
        V3 const q1 = P(t0 + d / 6.0);
        V3 const q2 = P(t0 + 2.0 * d / 6.0);
        V3 const q4 = P(t0 + 4.0 * d / 6.0);
        V3 const q5 = P(t0 + 5.0 * d / 6.0);
        if (Flat(p0, q1, q2) && Flat(q2, pm, q4) && Flat(q4, q5, p1)) {
            Line(p0, q2);
            Line(q2, q4);
            Line(q4, p1);
            return;
        }
        if (f1) {
            Line(p0, pm);
            Run(t0 + 0.5 * d, t1, depth + 1);
        } else if (f2) {
            Run(t0, t0 + 0.5 * d, depth + 1);
            Line(pm, p1);
        } else {
            Run(t0, t0 + 0.5 * d, depth + 1);
            Run(t0 + 0.5 * d, t1, depth + 1);
        }
    }
};

// The sample parameters of a curved segment: every knot span's start and midpoint, then the
// last knot; the segment's own range when it has no usable knot vector.
void SampleParams(BaseSegment<double> const& s, DynamicArray<double>& out) {
    BKnot<double> const* k = s.Knot();
    if (k != nullptr && static_cast<int>(k->m_p) >= 0 &&
        k->Count() >= 2 * static_cast<int>(k->m_p) + 2) {
        k->CalcSpanDivT(out, 2, false);
        return;
    }
    out.Reset();
    out.Add(s.StartT(), 2);
    out.Add(s.EndT(), 2);
}

// Whether two positions coincide within a rounding error of evaluation.
bool SamePos(V3 const& a, V3 const& b) {
    return std::abs(a.x - b.x) < 1e-9 && std::abs(a.y - b.y) < 1e-9 && std::abs(a.z - b.z) < 1e-9;
}

} // namespace

// ---- Offsetting
// ----------------------------------------------------------------------------------

void Curs::OffsetCurs(Curs& out, double dist, double arcTol, OffsetMode mode, bool closeEnds,
                      e_PAxis axis, double tol) {
    if (!(std::abs(dist) > 1e-10)) return;
    CGroups groups(*this, axis, tol);
    int n = 0;
    for (int i = 0; i < CurCount(); ++i)
        if (m_curs[i] != nullptr) n += m_curs[i]->SegCount();
    DynamicArray<double> dists(n);
    for (int i = 0; i < n; ++i) dists[i] = dist;
    groups.MassOffset(out, nullptr, mode, closeEnds, dists, arcTol, tol);
}

// ---- Freezing ----------------------------------------------------------------------------------

void Curs::FreezeCurSeg(int target, int source, int seg, double t0, double t1, double areaTol) {
    if (target < 0 || target >= CurCount() || m_curs[target] == nullptr) return;
    if (source < 0 || source >= CurCount() || m_curs[source] == nullptr) return;
    Cur const& src = *m_curs[source];
    if (seg < 0 || seg >= src.SegCount() || src.Seg()[seg] == nullptr) return;
    // No triangle has an area below a tolerance that is not positive: nothing can be appended,
    // so the halving down to the minimum span is skipped.
    if (!(areaTol > 0.0)) return;
    SpanFreezer f{*this, target, src, seg, areaTol};
    f.Run(t0, t1, 0);
}

void Curs::FreezeCurs(double tol) {
    FreezeCurs(tol, 0);
}

void Curs::FreezeCurs(double tol, int first) {
    // A tolerance of 0 (or less, or not a number) admits no line on a curved segment: the
    // curves stay as they are rather than losing their curved parts.
    if (!(tol > 0.0)) return;
    double const areaTol = tol * tol;
    for (int j = std::max(first, 0); j < CurCount(); ++j) {
        Cur* const src = m_curs[j];
        if (src == nullptr || src->SegCount() <= 0) continue;
        int const k = CurCount();
        m_curs.m_items = MoveItemToCont(m_curs.m_items, m_curs.m_count, m_curs.m_capacity,
                                        src->CloneEmpty(m_pnts), 16);
        // A curved segment that yields no line would leave a gap (or drop an arc): then the
        // whole curve stays as it was.
        bool complete = true;
        int const ns = src->SegCount();
        DynamicArray<double> params;
        for (int s = 0; s < ns && complete; ++s) {
            BaseSegment<double> const* seg = src->Seg()[s];
            if (seg == nullptr) continue;
            Cur& poly = *m_curs[k];
            if (seg->Count() <= 2) {
                // Keep the joint shared when lines made for the previous segment end here.
                int const p = seg->Count() > 0 ? seg->Pnt(0) : -1;
                if (poly.SegCount() > 0 && p >= 0 && p < m_pnts.Length()) {
                    BaseSegment<double> const* last = poly.Seg()[poly.SegCount() - 1];
                    if (last != nullptr && last->Count() > 0 && last->Pnt(last->Count() - 1) != p) {
                        V3 e;
                        last->CalcPnt(e, last->EndT());
                        if (SamePos(e, m_pnts.m_pnts[p].m_pos)) poly.ExtendCurve(p, false, true);
                    }
                }
                poly.AddExCurSeg(*src, s, 16);
                continue;
            }
            int const before = poly.SegCount();
            SampleParams(*seg, params);
            for (int m = 0; m + 1 < params.Length(); ++m)
                FreezeCurSeg(k, j, s, params[m], params[m + 1], areaTol);
            if (m_curs[k]->SegCount() == before) complete = false;
        }
        Cur& poly = *m_curs[k];
        if (complete && poly.SegCount() > 0) {
            if (src->m_closed) poly.LockCurve();
            std::swap(m_curs[j], m_curs[k]);
        }
        // Slot k now holds the old curve, or the unused copy.
        m_curs.DeleteLast();
    }
}

void Curs::FreezeCurs(int divisions) {
    for (int j = 0; j < CurCount(); ++j) {
        Cur* const src = m_curs[j];
        if (src == nullptr) continue;
        Container<Cur> made;
        if (!src->Freeze(made, m_pnts, divisions, 1) || made.Length() != 1 || made[0] == nullptr)
            continue;
        Cur* const poly = made[0];
        made[0] = nullptr;
        m_curs[j] = poly;
        delete src;
    }
}

void Curs::FreezeCurs(Curs& out, DynamicArray<int>& replaced, int divisions) {
    // Read once: out may be this set.
    int const n = CurCount();
    for (int j = 0; j < n; ++j) {
        Cur* const src = m_curs[j];
        if (src != nullptr && src->Freeze(out.m_curs, out.m_pnts, divisions, n > 0 ? n : 1))
            replaced.Add(j, n > 0 ? n : 1);
    }
}
