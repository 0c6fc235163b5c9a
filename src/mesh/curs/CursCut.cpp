// Cutting and dividing curve sets: crossings of curves stored as cuts on the curves' cut
// states, equal-length subdivision cuts, export of the cut points, division of the cut curves
// into another set, and placing one curve by a frame or between two points.

#include "mesh/curs/Curs.h"

#include "base/BoxCandidates.h"
#include "base/CSys.h"
#include "geom/elem/Remap.h"

#include <cmath>
#include <vector>

namespace {

using BSeg = BaseSegment<double>;
using V3 = Vec3<double>;

// Calls visit(stored point index) once for every stored point of the curve: for each segment
// with at least two control points all of them but the last, and the last control point of the
// last segment when the curve is open. A point met again (the overlap points of a periodic
// segment, a segment folded onto one point) is not visited twice.
template <class Visit>
void VisitCurvePoints(Cur const& c, int storeCount, Visit const& visit) {
    DynamicArray<bool> seen;
    seen.ReAlloc(storeCount);
    for (int p = 0; p < storeCount; ++p) seen[p] = false;
    auto once = [&](int p) {
        if (p < 0 || p >= storeCount || seen[p]) return;
        seen[p] = true;
        visit(p);
    };
    int const n = c.SegCount();
    for (int l = 0; l < n; ++l) {
        BSeg const* s = c.Seg()[l];
        if (s == nullptr || s->Count() < 2) continue;
        for (int k = 0; k + 1 < s->Count(); ++k) once(s->Pnt(k));
    }
    if (!c.m_closed && n > 0) {
        BSeg const* s = c.Seg()[n - 1];
        if (s != nullptr && s->Count() > 0) once(s->Pnt(s->Count() - 1));
    }
}

// Every segment reloads its control points from the store; the curve box is refreshed.
void RefreshFromStore(Cur& c, Points<double> const& store) {
    Container<BSeg>& segs = c.SegM();
    for (int l = 0; l < segs.Length(); ++l)
        if (segs[l] != nullptr) segs[l]->RefreshP(store);
    c.RefreshBoxRecur();
}

} // namespace

int Curs::CutCurs(Container<Index>& cuts, double tol, e_PAxis axis) {
    int const n = m_curs.Length();
    // Each curve is cut with itself (which also gives every curve its cut state) and then with
    // the later curves, in order, whose boxes may meet its own: a pair whose boxes lie apart
    // in the view cuts nothing, and a set of many small curves is not tried pair by pair.
    BoxCandidates const near = BoxCandidates::OfItems(m_curs, n);
    std::vector<int> ks;
    for (int j = 0; j < n; ++j) {
        Cur* const c = m_curs[j];
        if (c == nullptr) continue;
        c->CutCurveBB(cuts, *c, axis, tol);
        near.NearInView(ks, c->m_box, axis, tol);
        for (int k : ks)
            if (k > j) c->CutCurveBB(cuts, *m_curs[k], axis, tol);
    }
    return n;
}

void Curs::CutCursCurs(Container<Index>& cuts, Curs& other, double tol, e_PAxis axis) {
    int const no = other.m_curs.Length();
    int const n = m_curs.Length();
    auto anyCurve = [](Container<Cur> const& curs) {
        for (int k = 0; k < curs.Length(); ++k)
            if (curs[k] != nullptr) return true;
        return false;
    };
    if (!anyCurve(m_curs) || !anyCurve(other.m_curs)) return;
    // Every curve of both sets gets its cut state, as when every pair of curves is tried: a
    // pair whose boxes lie apart cuts nothing but still starts both states.
    for (int k = 0; k < n; ++k)
        if (m_curs[k] != nullptr) m_curs[k]->IniCutCur();
    for (int j = 0; j < no; ++j)
        if (other.m_curs[j] != nullptr) other.m_curs[j]->IniCutCur();
    // Each curve of other is cut with the curves of this set whose boxes may meet its own, in
    // order, so that many small curves are not tried pair by pair.
    BoxCandidates const near = BoxCandidates::OfItems(m_curs, n);
    std::vector<int> ks;
    for (int j = 0; j < no; ++j) {
        Cur* const c = other.m_curs[j];
        if (c == nullptr) continue;
        near.NearInView(ks, c->m_box, axis, tol);
        for (int k : ks) c->CutCurveBB(cuts, *m_curs[k], axis, tol);
    }
}

bool Curs::CutCurveCursUCS(Container<Index>& cuts, Cur& cur, CSys<double>& cs, double tol) {
    double const kx = std::abs(cs.k.x);
    double const ky = std::abs(cs.k.y);
    double const kz = std::abs(cs.k.z);
    e_PAxis axis = e_PAxisPosZ;
    if (kx > ky)
        axis = kx > kz ? e_PAxisPosX : e_PAxisPosZ;
    else
        axis = ky > kz ? e_PAxisPosY : e_PAxisPosZ;
    if (!cur.IsCurveOnCS(cs, tol)) return false;
    int const n = m_curs.Length();
    for (int j = 0; j < n; ++j)
        if (m_curs[j] != nullptr && m_curs[j]->IsCurveOnCS(cs, tol))
            cur.CutCurveBB(cuts, *m_curs[j], axis, tol);
    return true;
}

void Curs::CutSubdivide(int n) {
    if (n <= 1) return;
    DynamicArray<double> params;
    V3 p;
    for (int j = 0; j < m_curs.Length(); ++j) {
        Cur* const c = m_curs[j];
        if (c == nullptr) continue;
        Container<BSeg>& segs = c->SegM();
        for (int i = 0; i < segs.Length(); ++i) {
            BSeg* const s = segs[i];
            if (s == nullptr) continue;
            // The arc lengths need the segment's length table.
            if (!s->IsLength()) s->AllocLength(1e-10);
            params.Reset();
            s->CalcSegLengthSubDivT(params, n);
            for (int q = 0; q < params.Length(); ++q) {
                double const t = params[q];
                s->CalcPnt(p, t);
                SegCutLeg<double> const rec(p, t);
                c->IniCutCur();
                c->m_cut.m_obj->AddFootCutThresh(rec, i, 1e-10);
            }
        }
    }
}

void Curs::ExportCutPoints(VectorArray<Vec3<double>, double>& points,
                           Container<CurPick<double>>* picks) {
    for (int j = 0; j < m_curs.Length(); ++j)
        if (m_curs[j] != nullptr) m_curs[j]->ExportCutPoints(points, j, picks);
}

void Curs::DivideCutCurs(Curs& out, bool onlyCut, f_CutCurFlag flag, double tol) {
    Remap<double> remap(out.m_pnts, m_pnts, e_RemapCopyAll);
    DynamicArray<int> cut;
    if (onlyCut) ExportCutsCurI(cut);
    // Only the curves there at the start: out may be this very set.
    int const n = m_curs.Length();
    int const count = onlyCut ? cut.Length() : n;
    for (int q = 0; q < count; ++q) {
        int const j = onlyCut ? cut[q] : q;
        if (j < 0 || j >= n || m_curs[j] == nullptr) continue;
        m_curs[j]->DivideFromCuts(remap, out.m_curs, flag, tol);
    }
    ResetCuts();
}

void Curs::TransfCurve(CSys<double> const& cs, int i) {
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return;
    Cur& c = *m_curs[i];
    Points<double>& store = m_pnts;
    VisitCurvePoints(c, store.Length(), [&](int p) {
        V3& pos = store.m_pnts[p].m_pos;
        cs.CalcPntCsToWorld(pos, pos);
    });
    RefreshFromStore(c, store);
}

void Curs::FitCurveToLine(CSys<double>& cs, int i, Vec3<double> const& p0, Vec3<double> const& p1) {
    if (i < 0 || i >= m_curs.Length() || m_curs[i] == nullptr) return;
    Cur& c = *m_curs[i];
    int const n = c.SegCount();
    if (n <= 0 || c.Seg()[0] == nullptr || c.Seg()[n - 1] == nullptr) return;
    Points<double>& store = m_pnts;
    BSeg const& first = *c.Seg()[0];
    BSeg const& last = *c.Seg()[n - 1];
    if (first.Count() <= 0 || last.Count() <= 0) return;
    int const iS = first.Pnt(0);
    int const iE = last.Pnt(last.Count() - 1);
    if (iS < 0 || iS >= store.Length() || iE < 0 || iE >= store.Length()) return;
    V3 const S = store.m_pnts[iS].m_pos;
    V3 const E = store.m_pnts[iE].m_pos;
    V3 const A = p1 - p0;
    V3 const B = E - S;
    double const lenB = B.Length();
    // No chord: no direction to turn and no scale.
    if (!(lenB > 0.0)) return;
    double a = A.Angle(B);
    if (a < 0.0) a = 0.0; // a target of no length: every point lands on p0
    double const theta = cs.CalcAcwWorld(A, B) == e_CwAcw::c_acw ? -a : a;
    double const scale = A.Length() / lenB;
    double const ct = std::cos(theta);
    double const st = std::sin(theta);
    VisitCurvePoints(c, store.Length(), [&](int p) {
        V3& pos = store.m_pnts[p].m_pos;
        V3 const r = pos - S;
        double const x = cs.i.Dot(r);
        double const y = cs.j.Dot(r);
        double const xn = (x * ct - y * st) * scale;
        double const yn = (x * st + y * ct) * scale;
        pos = p0 + cs.i * xn + cs.j * yn;
    });
    store.m_pnts[iE].m_pos = p1;
    RefreshFromStore(c, store);
}
