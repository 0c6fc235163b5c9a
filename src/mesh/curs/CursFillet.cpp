// Rounded corners, fillets between picked curve ends and cubic blends of a curve set.

#include "base/BRay.h"
#include "base/CSys.h"
#include "base/ContainerAlgo.h"
#include "base/CwAcw.h"
#include "base/Line.h"
#include "cell/EnumICell.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "mesh/curs/Curs.h"

#include <cmath>
#include <limits>
#include <memory>

namespace {

using V3 = Vec3<double>;
using BSeg = BaseSegment<double>;

constexpr double c_filletZero = 1e-10;
// Two legs closer than this to a straight line (radians) meet smoothly: nothing to round.
constexpr double c_straight = 0.001;
constexpr double c_unset = std::numeric_limits<double>::max();

enum RoundKind : int { k_fillet = 0, k_chamfer = 1, k_blend = 2 };

bool Within(V3 const& a, V3 const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

bool FilletIsFinite(V3 const& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Distance from the corner to each end of the rounding piece for legs with inner angle theta;
// -1 when there is none (legs folding back onto each other or without direction).
double Setback(int kind, double r, double theta) {
    if (!(theta > c_filletZero)) return -1.0;
    double d = -1.0;
    switch (kind) {
    case k_fillet:
        d = r / std::tan(theta * 0.5);
        break;
    case k_chamfer:
        d = r / (2.0 * std::sin(theta * 0.5));
        break;
    case k_blend:
        d = r;
        break;
    default:
        return -1.0;
    }
    return std::isfinite(d) && d >= 0.0 ? d : -1.0;
}

// Adds the rounding piece from a over the corner p to b as a new curve of set; false, nothing
// added, when it cannot be made.
bool AddPiece(Curs& set, int kind, V3 const& a, V3 const& p, V3 const& b, int sketch, int growth) {
    switch (kind) {
    case k_fillet:
        return set.AddArc(a, p, b, sketch, growth) >= 0;
    case k_chamfer:
        return set.AddLine(a, b, sketch, growth) >= 0;
    case k_blend: {
        VectorArray<V3, double> pts;
        pts.Add(a, 3);
        pts.Add(p, 3);
        pts.Add(b, 3);
        int const c = set.AddEmptyCur(sketch, -1, growth);
        return set.AddNCur2Seg(c, pts, nullptr, e_p2, false, 1) >= 0;
    }
    default:
        return false;
    }
}

// The plane axis of a frame normal: its dominant component.
e_PAxis DominantAxis(V3 const& n) {
    double const ax = std::abs(n.x);
    double const ay = std::abs(n.y);
    double const az = std::abs(n.z);
    if (ax > ay && ax > az) return e_PAxisPosX;
    if (ay >= ax && ay > az) return e_PAxisPosY;
    return e_PAxisPosZ;
}

// A rounded corner: its corner position and the two ends of its rounding piece. The piece of
// the divided curve running A -> corner -> B is the part the rounding replaces.
struct Rounded {
    V3 corner;
    V3 a;
    V3 b;
};

// One corner's result: where the rounding starts on the incoming leg and ends on the outgoing
// one (parameters and points), and the piece's corner control point.
struct CornerCut {
    double tA = 0.0;
    double tB = 0.0;
    V3 a;
    V3 b;
    V3 corner;
};

enum CornerResult : int { k_rounded, k_sharp, k_failed };

// Whether the cut at t on seg stays on the free side of the limit lim (the parameter where the
// neighbouring corner's rounding already begins), allowing tol in space.
bool FitsAbove(BSeg const& seg, double t, double lim, double tol) {
    if (t >= lim) return true;
    V3 p;
    V3 q;
    seg.CalcPnt(p, t);
    seg.CalcPnt(q, lim);
    return Within(p, q, tol);
}
bool FitsBelow(BSeg const& seg, double t, double lim, double tol) {
    if (t <= lim) return true;
    V3 p;
    V3 q;
    seg.CalcPnt(p, t);
    seg.CalcPnt(q, lim);
    return Within(p, q, tol);
}

// The corner between two lines: the setback table on the legs.
CornerResult LineCorner(CornerCut& out, BSeg const& sj, BSeg const& sk, int kind, double r,
                        double tol) {
    V3 P;
    sk.CalcPnt(P, sk.StartT());
    V3 u;
    V3 v;
    sj.CalcTan(u, sj.EndT());
    u = u * -1.0;
    sk.CalcTan(v, sk.StartT());
    double const theta = u.Angle(v);
    if (theta < 0.0) return k_failed; // a leg without direction
    if (theta >= M_PI - c_straight) return k_sharp;
    double const d = Setback(kind, r, theta);
    if (d < 0.0) return k_failed;
    if (d < tol || d <= c_filletZero) return k_sharp; // nothing to round (radius 0)

    V3 first;
    V3 last;
    sj.CalcCp(first, 0);
    sk.CalcCp(last, sk.Count() - 1);
    double const lenA = P.Dist(first);
    double const lenB = P.Dist(last);
    if (!(lenA > c_filletZero) || !(lenB > c_filletZero)) return k_failed;
    double const sA = sj.StartT();
    double const eA = sj.EndT();
    double const sB = sk.StartT();
    double const eB = sk.EndT();
    out.tA = sA + (eA - sA) * (lenA - d) / lenA;
    out.tB = sB + (eB - sB) * d / lenB;
    out.a = P + u * d;
    out.b = P + v * d;
    out.corner = P;
    return k_rounded;
}

// The corner at a curved segment: the fillet centre from the offset of both legs, the feet of
// the centre on the legs and the crossing of the tangents there.
CornerResult CurvedCorner(CornerCut& out, Curs const& set, int cur, int j, int k, double r,
                          double tol) {
    Cur const& c = *set.m_curs[cur];
    BSeg const& sj = *c.Seg()[j];
    BSeg const& sk = *c.Seg()[k];
    if (sj.Count() < 2 || sk.Count() < 2) return k_failed;
    V3 P;
    sk.CalcPnt(P, sk.StartT());
    V3 te;
    V3 ts;
    sj.CalcTan(te, sj.EndT());
    sk.CalcTan(ts, sk.StartT());
    V3 const back = te * -1.0;
    double const theta = back.Angle(ts);
    if (theta < 0.0) return k_failed;
    if (theta >= M_PI - c_straight) return k_sharp;
    if (r < tol || r <= c_filletZero) return k_sharp;
    if (!(theta > c_filletZero)) return k_failed;

    V3 nextCp;
    V3 prevCp;
    sk.CalcCp(nextCp, 1);
    sj.CalcCp(prevCp, sj.Count() - 2);
    CSys<double> cs;
    if (!cs.AllocPol(P, nextCp, prevCp)) return k_failed;
    e_PAxis const axis = DominantAxis(cs.k);

    // The two legs as one curve of a scratch set, offset by r towards the inside of the turn.
    Curs tmp;
    int const tc = tmp.AddEmptyCur(-1, -1, 1);
    if (tmp.AddCurSeg(tc, set, cur, j, false, 1) < 0) return k_failed;
    if (tmp.AddCurSeg(tc, set, cur, k, false, 1) < 0) return k_failed;
    e_CwAcw const side = cs.CalcAcwWorld(te, ts);
    if (side != 0 && side != 1) return k_failed;
    Cur* const legs = tmp.m_curs[tc];
    legs->OffsetCurve(tmp.m_curs, tmp.m_pnts, r, nullptr, side, cs, tol, tol);
    Cur const* const last = tmp.m_curs[tmp.CurCount() - 1];
    if (last == nullptr || last->SegCount() != 2 || last->Seg()[0] == nullptr) return k_failed;
    V3 Q;
    last->Seg()[0]->CalcPnt(Q, last->Seg()[0]->EndT());
    if (!FilletIsFinite(Q)) return k_failed;

    SegCutLeg<double> fa;
    SegCutLeg<double> fb;
    if (!sj.IteratePnt(fa, Q, c_unset, tol) || !sk.IteratePnt(fb, Q, c_unset, tol)) return k_failed;
    double const tA = sj.CalcLimitT(fa.t);
    double const tB = sk.CalcLimitT(fb.t);
    V3 A;
    V3 B;
    sj.CalcPnt(A, tA);
    sk.CalcPnt(B, tB);
    // The feet must be where a circle of radius r about Q touches the legs, on both legs
    // and away from the corner; otherwise the offset did not give the fillet centre.
    double const slack = tol + 1e-3 * r;
    if (std::abs(A.Dist(Q) - r) > slack || std::abs(B.Dist(Q) - r) > slack) return k_failed;
    if (Within(A, P, tol) || Within(B, P, tol)) return k_failed;
    V3 ta;
    V3 tb;
    sj.CalcTan(ta, tA);
    sk.CalcTan(tb, tB);
    V3 X;
    if (!intersectStraightLinesNormAxis<int>(X, A, ta, B, tb, axis) || !FilletIsFinite(X))
        return k_failed;
    out.tA = tA;
    out.tB = tB;
    out.a = A;
    out.b = B;
    out.corner = X;
    return k_rounded;
}

// Puts every single-span rational segment of the curve into standard form (end weights 1)
// without changing its shape. Pieces cut out of a rational arc keep the inner weights of the
// arc at their ends; the join that welds them to the rounding pieces takes one of the welded
// references' weights for both, which would bend a piece whose end weight is not 1.
void StandardWeights(Cur& c) {
    for (int j = 0; j < c.SegCount(); ++j) {
        BSeg* const s = c.SegM()[j];
        if (s == nullptr || s->m_closed) continue;
        int const n = s->Count();
        int const p = s->Degree();
        if (p < 1 || n != p + 1) continue;
        double const w0 = s->Weight(0);
        double const wn = s->Weight(n - 1);
        if (!(w0 > 0.0) || !(wn > 0.0) || (w0 == 1.0 && wn == 1.0)) continue;
        double const a = 1.0 / w0;
        double const f = std::pow(w0 / wn, 1.0 / p);
        double scale = a;
        for (int i = 0; i < n; ++i) {
            s->ChangeWeight(i, s->Weight(i) * scale);
            scale *= f;
        }
    }
}

// The end of a picked curve as a ray pointing out of the curve; false for a pick that names
// no segment or a curve end without a segment.
bool PickEndRay(BRay<double>& ray, bool& start, Curs const& set, CurPick<double> const& pick) {
    if (pick.m_item < 0 || pick.m_item >= set.CurCount() || set.m_curs[pick.m_item] == nullptr)
        return false;
    Cur const& c = *set.m_curs[pick.m_item];
    int const n = c.SegCount();
    if (n <= 0 || pick.m_edg < 0 || pick.m_edg >= n) return false;
    start = pick.m_edg == 0 && pick.m_edgPnt == 0;
    if (start) {
        BSeg const* const s = c.Seg()[0];
        if (s == nullptr) return false;
        s->CalcTan(ray, s->StartT());
        ray.direction = ray.direction * -1.0;
    } else {
        if (c.Seg()[n - 1] == nullptr) return false;
        c.CalcEndTan(ray);
    }
    return FilletIsFinite(ray.origin) && FilletIsFinite(ray.direction);
}

} // namespace

int Curs::RoundCorn(Curs& out, DynamicArray<int>* replaced, Container<DynamicArray<double>>& radii,
                    ec_RoundMode const& mode, double tol) {
    int const n0 = m_curs.Length();
    int segTotal = 0;
    for (int i = 0; i < n0; ++i)
        if (m_curs[i] != nullptr) segTotal += m_curs[i]->SegCount();
    int const growth = segTotal > 0 ? 2 * segTotal : 1;
    int const kind = mode.Int();
    bool const knownKind = kind == k_fillet || kind == k_chamfer || kind == k_blend;
    Remap<double> toOut(out.m_pnts, m_pnts, e_RemapCopyAll);
    int failed = 0;

    // Only the curves present at the call: out may be this very set.
    for (int i = 0; i < n0; ++i) {
        Cur* const cp = m_curs[i];
        if (cp == nullptr) continue;
        Cur& c = *cp;
        int const ns = c.SegCount();
        bool intact = ns > 0;
        for (int j = 0; j < ns; ++j)
            if (c.Seg()[j] == nullptr) intact = false;
        int const corners = !intact ? 0 : (c.m_closed ? (ns > 1 ? ns : 0) : ns - 1);
        if (corners <= 0) {
            if (replaced == nullptr) out.AddCurEx(toOut, c, growth);
            continue;
        }

        // A fresh cut state: one empty list per segment as the curve stands now.
        c.m_cut.ResetObj();
        c.IniCutCur();
        Cur::CutState* const state = c.m_cut.m_obj;
        if (state == nullptr || state->SlotCount() != ns) {
            if (replaced == nullptr) out.AddCurEx(toOut, c, growth);
            continue;
        }

        Curs work;
        Remap<double> toWork(work.m_pnts, m_pnts, e_RemapCopyAll);
        DynamicArray<Rounded> rounded;
        // Per segment: the parameters where the roundings of its start and end corners begin
        // (the segment's own range while its corners are sharp). A rounding must not pass the
        // one at the other end of its leg.
        DynamicArray<double> lo;
        DynamicArray<double> hi;
        for (int j = 0; j < ns; ++j) {
            lo.Add(c.Seg()[j]->StartT(), ns);
            hi.Add(c.Seg()[j]->EndT(), ns);
        }
        DynamicArray<double> const* const rad = i < radii.Length() ? radii[i] : nullptr;

        for (int j = 0; j < corners; ++j) {
            int const k = (j + 1) % ns;
            BSeg const& sj = *c.Seg()[j];
            BSeg const& sk = *c.Seg()[k];
            double const r = rad != nullptr && j < rad->Length() ? (*rad)[j] : -1.0;
            if (!knownKind || !std::isfinite(r) || r < 0.0) {
                ++failed;
                continue;
            }
            CornerCut cut;
            CornerResult res = sj.Count() == 2 && sk.Count() == 2
                                   ? LineCorner(cut, sj, sk, kind, r, tol)
                                   : CurvedCorner(cut, *this, i, j, k, r, tol);
            if (res == k_rounded) {
                // The rounding must fit between this corner and the neighbouring ones.
                if (!FitsAbove(sj, cut.tA, lo[j], tol) || !FitsBelow(sk, cut.tB, hi[k], tol) ||
                    !FilletIsFinite(cut.a) || !FilletIsFinite(cut.b))
                    res = k_failed;
            }
            if (res == k_rounded) {
                cut.tA = sj.CalcLimitT(cut.tA < lo[j] ? lo[j] : cut.tA);
                cut.tB = sk.CalcLimitT(cut.tB > hi[k] ? hi[k] : cut.tB);
                // The piece first: a corner whose piece cannot be made stays sharp, uncut.
                if (!AddPiece(work, kind, cut.a, cut.corner, cut.b, c.m_sketch, growth))
                    res = k_failed;
            }
            if (res == k_failed) ++failed;
            if (res != k_rounded) continue;

            V3 pa;
            V3 pb;
            sj.CalcPnt(pa, cut.tA);
            sk.CalcPnt(pb, cut.tB);
            state->AddFootCutThresh(SegCutLeg<double>(pa, cut.tA), j, tol);
            state->AddFootCutThresh(SegCutLeg<double>(pb, cut.tB), k, tol);
            hi[j] = cut.tA;
            lo[k] = cut.tB;
            V3 corner;
            sk.CalcPnt(corner, sk.StartT());
            rounded.Add(Rounded{corner, pa, pb}, ns);
        }

        if (replaced != nullptr) replaced->Add(i, 16);

        // The curve's pieces between the cuts; the stretch A -> corner -> B of each rounded
        // corner is dropped, everything else (sharp corners included) is kept.
        Container<Cur> pieces;
        c.DivideFromCuts(toWork, pieces, f_CutCurSplit, tol);
        state->slots.ResetItemsNULL();
        int const np = pieces.Length();
        for (int p = 0; p < np; ++p) {
            Cur* const piece = pieces[p];
            pieces[p] = nullptr;
            if (piece == nullptr) continue;
            bool drop = false;
            if (piece->SegCount() == 2 && piece->Seg()[0] != nullptr &&
                piece->Seg()[1] != nullptr) {
                BSeg const& s0 = *piece->Seg()[0];
                BSeg const& s1 = *piece->Seg()[1];
                V3 a;
                V3 joint;
                V3 b;
                s0.CalcPnt(a, s0.StartT());
                s0.CalcPnt(joint, s0.EndT());
                s1.CalcPnt(b, s1.EndT());
                for (int q = 0; q < rounded.Length() && !drop; ++q) {
                    Rounded const& rc = rounded[q];
                    drop = Within(joint, rc.corner, tol) && Within(a, rc.a, tol) &&
                           Within(b, rc.b, tol);
                }
            }
            if (drop) {
                delete piece;
                continue;
            }
            StandardWeights(*piece);
            work.m_curs.m_items = MoveItemToCont(work.m_curs.m_items, work.m_curs.m_count,
                                                 work.m_curs.m_capacity, piece, growth);
        }

        work.Join(tol);
        out.AddCurs(out.m_pnts, work);
    }
    return failed;
}

bool Curs::Fillet(Curs& out, Vec3<double>& corner, double& distA, double& distB,
                  CurPick<double>& pickA, CurPick<double>& pickB, double radius,
                  ec_RoundMode const& mode) {
    BRay<double> ra;
    BRay<double> rb;
    bool startA = false;
    bool startB = false;
    if (!PickEndRay(ra, startA, *this, pickA) || !PickEndRay(rb, startB, *this, pickB))
        return false;
    double const sA = ra.ProjectRayToRay(rb);
    double const sB = rb.ProjectRayToRay(ra);
    if (!(sA < c_unset) || !(sB < c_unset) || sA < 0.0 || sB < 0.0) return false;
    V3 const hitA = ra.origin + ra.direction * sA;
    V3 const hitB = rb.origin + rb.direction * sB;
    V3 const c = (hitA + hitB) * 0.5;

    int const kind = mode.Int() == k_fillet ? k_fillet : k_chamfer;
    double const theta = (ra.direction * -1.0).Angle(rb.direction * -1.0);
    if (!std::isfinite(radius) || radius < c_filletZero) return false;
    double const d = Setback(kind, radius, theta);
    if (d < 0.0) return false;
    V3 const PA = c - ra.direction * d;
    V3 const PB = c - rb.direction * d;
    if (!FilletIsFinite(PA) || !FilletIsFinite(PB)) return false;

    int const sketchA = m_curs[pickA.m_item]->m_sketch;
    int const sketchB = m_curs[pickB.m_item]->m_sketch;
    V3 const oA = ra.origin;
    V3 const oB = rb.origin;
    V3 const dA = ra.direction;
    V3 const dB = rb.direction;
    // The piece first: when it cannot be made nothing is added and nothing reported.
    int const made =
        kind == k_fillet ? out.AddArc(PA, c, PB, sketchA, 1) : out.AddLine(PA, PB, sketchA, 1);
    if (made < 0) return false;
    if (d < sA) out.AddLine(PA, oA, sketchA, 1);
    if (d < sB) out.AddLine(PB, oB, sketchB, 1);

    double const la = dA.LengthSq();
    double const lb = dB.LengthSq();
    corner = c;
    distA = la > 0.0 ? (PA - oA).Dot(dA) / la : 0.0;
    distB = lb > 0.0 ? (PB - oB).Dot(dB) / lb : 0.0;
    return true;
}

bool Curs::Blend(Curs& out, CurPick<double>& pickA, CurPick<double>& pickB,
                 Vec3<double> const& inner1, Vec3<double> const& inner2) {
    auto endPoint = [&](V3& p, CurPick<double> const& pick) {
        if (pick.m_item < 0 || pick.m_item >= CurCount() || m_curs[pick.m_item] == nullptr)
            return false;
        Cur const& c = *m_curs[pick.m_item];
        if (pick.m_edg < 0 || pick.m_edg >= c.SegCount() || c.Seg()[pick.m_edg] == nullptr)
            return false;
        BSeg const& s = *c.Seg()[pick.m_edg];
        bool const start = pick.m_edg == 0 && pick.m_edgPnt == 0;
        s.CalcPnt(p, start ? s.StartT() : s.EndT());
        return true;
    };
    V3 P0;
    V3 P3;
    if (!endPoint(P0, pickA) || !endPoint(P3, pickB)) return false;
    int const sketch = m_curs[pickA.m_item]->m_sketch;
    VectorArray<V3, double> pts;
    pts.Add(P0, 4);
    pts.Add(inner1, 4);
    pts.Add(inner2, 4);
    pts.Add(P3, 4);
    int const c = out.AddEmptyCur(sketch, -1, 1);
    out.AddNCur2Seg(c, pts, nullptr, e_p3, false, 1);
    return true;
}
