// Separating pieces and boolean assembly: the split polygons of a cut object become connected
// pieces bounded by the cut edges; a piece is classified against the other object at a cut
// edge they share; untouched polygons are collected by flooding from a piece's points off the
// cut; the other object's polygons are renumbered into this object's points.

#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/boolean/PolNormal.h"
#include "mesh/polys/Pol.h"

#include <numbers>

namespace {

using V2 = Vec2<double>;
using V3 = Vec3<double>;

// Appends an owned item to a container.
template <class T>
void AppendOwned(Container<T>& c, T* item, int step) {
    c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, item, step > 0 ? step : 1);
}

// Whether point p has polygons in the set's incidence.
bool HasIncid(Polys const& s, int p) {
    auto const& lists = s.m_polTopo.m_pntPolI;
    return p >= 0 && p < lists.Length() && lists[p] != nullptr && lists[p]->Length() > 0;
}

// One side of the cut edge seen from polygon q of its own set, with edge e running along the
// cut: the unit edge direction, the polygon's normal (the side it faces) and the direction into
// the polygon, which lies to the left of the edge seen from that side.
struct Side {
    V3 t{0.0, 0.0, 0.0};
    V3 n{0.0, 0.0, 0.0};
    V3 d{0.0, 0.0, 0.0};
};

Side SideOf(Pol const& q, int e) {
    Side s;
    int const n = q.Length();
    if (q.m_points == nullptr || e < 0 || e >= n) return s;
    V3 const t = q.Pos((e + 1) % n) - q.Pos(e);
    double const len = t.Length();
    if (len > 0.0) s.t = t * (1.0 / len);
    PolNormal(*q.m_points, q.m_polPnt, s.n); // zero when the polygon has no area
    s.d = s.n.Cross(s.t);
    return s;
}

V3 Unit0(V3 const& v) {
    double const len = v.Length();
    return len > 0.0 ? v * (1.0 / len) : V3(0.0, 0.0, 0.0);
}

// The first polygon of s running an edge between a and b, with that edge; false when none.
bool EdgePolygon(Polys const& s, int a, int b, int& pol, int& edg) {
    DynamicArray<SIEP> on;
    s.m_polTopo.TwoPntIncidPolys(a, b, on, false);
    for (int m = 0; m < on.Length(); ++m) {
        int const q = on[m].m_elem;
        if (q < 0 || q >= s.m_pols.Length() || s.m_pols[q] == nullptr) continue;
        pol = q;
        edg = on[m].m_border;
        return true;
    }
    return false;
}

} // namespace

void CutEdgLeg::explodeSplitPolys(Container<Polys>& pieces, DynamicArray2D<int, 1, 1>& seeds,
                                  Container<DynamicArray<int>>& pieceEdges, Polys& S) {
    int const nS = S.m_pols.Length();
    int const nPntS = S.m_pnts.Length();
    DynamicArray<bool> visited(nS);
    for (int i = 0; i < nS; ++i) visited[i] = false;
    DynamicArray<int> stack;
    DynamicArray<int> owner(CutEdgCount());
    for (int k = 0; k < CutEdgCount(); ++k) owner[k] = -1;
    DynamicArray<SIEP> on;

    for (int s = 0; s < nS; ++s) {
        if (visited[s] || S.m_pols[s] == nullptr) continue;
        auto* P = new Polys(*S.m_elems);
        AppendPointRecords(P->m_pnts, S.m_pnts);
        P->m_maps.Unify(S.m_maps, 0);
        auto* E = new DynamicArray<int>();
        DynamicArray<int> N;
        int const pieceI = pieces.Length();

        stack.Reset();
        stack.Add(s, 16);
        visited[s] = true;
        auto neighbours = [&](int d, int e) {
            on.Reset();
            S.m_polTopo.TwoPntIncidPolys(d, e, on, false);
            for (int m = 0; m < on.Length(); ++m) {
                int const q = on[m].m_elem;
                if (q < 0 || q >= nS || visited[q] || S.m_pols[q] == nullptr) continue;
                visited[q] = true;
                stack.Add(q, 16);
            }
        };
        // Every polygon is pushed once (visited marks), so the walk ends.
        while (stack.Length() > 0) {
            int const q = stack[stack.Length() - 1];
            stack.DeleteFast(stack.Length() - 1);
            Pol const* pq = S.m_pols[q];
            int const n = pq->Length();
            for (int k = 0; k < n; ++k) {
                int const d = pq->m_polPnt[k];
                int const e = pq->m_polPnt[(k + 1) % n];
                if (RowLen(edgpnti, d) == 0) {
                    N.Add(d, 16);
                    neighbours(d, e);
                    continue;
                }
                if (RowLen(edgpnti, e) == 0) {
                    neighbours(d, e);
                    continue;
                }
                int c = -1;
                for (int m = 0; m < RowLen(edgpnti, d) && c == -1; ++m) {
                    EDGPNTI const r = edgpnti.m_rows[d][m];
                    if (r.edgI < 0 || r.edgI >= CutEdgCount()) continue;
                    int const o = r.end == 0 ? edgEndPnt[r.edgI] : edgStartPnt[r.edgI];
                    if (o == e) c = r.edgI;
                }
                if (c == -1) {
                    neighbours(d, e);
                    continue;
                }
                // The cut edge separates pieces; its ends are new points of the result.
                for (int p : {d, e}) {
                    if (p < 0 || p >= nPntS) continue;
                    S.m_pnts.m_pnts[p].m_status = Pnt<double>::c_new;
                    S.m_pnts.m_pnts[p].m_tag = -1;
                }
                if (owner[c] != pieceI) {
                    E->Add(c, 16);
                    owner[c] = pieceI;
                }
            }
            if (P->AddPol(*pq, 16)) P->m_maps.AddUVPol_pntext(q, 16, S.m_maps);
        }
        AppendOwned(pieces, P, 8);
        AppendOwned(pieceEdges, E, 8);
        for (int m = 0; m < N.Length(); ++m) seeds.Add(pieceI, N[m], 1, 8);
        seeds.AddArray(pieceI, nullptr, 0, 1, 8); // a row for every piece
    }
}

bool CutEdgLeg::isExplodedPolys_SinglePiece(Container<Polys>& pieces, DynamicArray<int>& edges) {
    int const n = pieces.Length();
    if (n < 2) return true;
    for (int m = 0; m + 1 < n && m < edges.Length(); ++m) {
        int const c = edges[m];
        if (c < 0 || c >= CutEdgCount()) continue;
        int const a = edgStartPnt[c];
        int const b = edgEndPnt[c];
        for (int l = m + 1; l < n; ++l) {
            Polys const* P = pieces[l];
            if (P != nullptr && HasIncid(*P, a) && HasIncid(*P, b)) return false;
        }
    }
    return true;
}

int CutEdgLeg::booleanAB(Polys& P, Polys& O, DynamicArray<int>& E, CutEdgLeg& X, CutEdgLeg& Y) {
    double const pi = std::numbers::pi;
    for (int m = 0; m < E.Length(); ++m) {
        int const c = E[m];
        if (c < 0 || c >= X.CutEdgCount() || c >= Y.CutEdgCount()) continue;
        DynamicArray<SIEP> L;
        O.m_polTopo.TwoPntIncidPolys(Y.edgStartPnt[c], Y.edgEndPnt[c], L, false);
        // Only polygons that exist count.
        for (int l = L.Length() - 1; l >= 0; --l)
            if (L[l].m_elem < 0 || L[l].m_elem >= O.m_pols.Length() ||
                O.m_pols[L[l].m_elem] == nullptr)
                L.Delete(l);
        if (L.Length() == 0) continue;
        int p1 = -1, e1 = -1;
        if (!EdgePolygon(P, X.edgStartPnt[c], X.edgEndPnt[c], p1, e1)) continue;
        SIEP const o1 = L[0];
        SIEP const o2 = L.Length() > 1 ? L[1] : L[0];
        Side const s1 = SideOf(*O.m_pols[o1.m_elem], o1.m_border);
        Side const s2 = SideOf(*O.m_pols[o2.m_elem], o2.m_border);
        Side const sp = SideOf(*P.m_pols[p1], e1);
        V3 const d1 = Unit0(s1.d);
        V3 const d2 = Unit0(s2.d);

        // The plane across the edge: u into O1, v along u x t.
        V3 const u = Unit0(d1);
        V3 const v = u.Cross(s1.t);
        auto map = [&u, &v](V3 const& w) { return V2(w.Dot(u), w.Dot(v)); };
        V2 const U = map(u), D2 = map(d2), DP = map(sp.d);
        V2 const N1 = map(s1.n), N2 = map(s2.n), NP = map(sp.n);

        if (DP.Angle(U) < 0.001) return NP.Angle(N1) >= pi / 2 ? 5 : 3;
        if (DP.Angle(D2) < 0.001) return NP.Angle(N2) >= pi / 2 ? 5 : 3;
        double const s = N1.y * U.x - N1.x * U.y;
        double alpha = U.Angle(D2);
        double const ca = U.x * D2.y - U.y * D2.x;
        double beta = U.Angle(DP);
        double const cb = U.x * DP.y - U.y * DP.x;
        if (s <= 0.0) {
            if (ca > 0.0) alpha = 2.0 * pi - alpha;
            if (cb > 0.0) beta = 2.0 * pi - beta;
        } else {
            if (ca < 0.0) alpha = 2.0 * pi - alpha;
            if (cb < 0.0) beta = 2.0 * pi - beta;
        }
        return beta <= alpha ? 4 : 2;
    }
    return 4;
}

void CutEdgLeg::ExportConnectedPolys_cumulative(DynamicArray<int>& out, int* seeds, int count) {
    if (count <= 0 || seeds == nullptr) return;
    int const len0 = out.Length();
    auto const& lists = m_polTopo.m_pntPolI;
    auto take = [&](int p) {
        if (p < 0 || p >= lists.Length() || lists[p] == nullptr) return;
        DynamicArray<PPI> const& uses = *lists[p];
        for (int m = 0; m < uses.Length(); ++m) {
            int const q = uses[m].m_pol;
            if (q < 0 || q >= polCut.Length() || polCut[q]) continue;
            if (q >= m_pols.Length() || m_pols[q] == nullptr) continue;
            out.Add(q, 64);
            polCut[q] = true;
        }
    };
    for (int s = 0; s < count; ++s) take(seeds[s]);
    // Each polygon enters the list once (its flag is set as it enters), so the scan ends.
    for (int j = len0; j < out.Length(); ++j) {
        Pol const* p = m_pols[out[j]];
        for (int k = 0; k < p->Length(); ++k) take(p->m_polPnt[k]);
    }
}

void CutEdgLeg::UnifyPointsAobj_withBobj(CutEdgLeg& Y, Polys& S) {
    // The paired ends name cut points of this object: its store must hold them already.
    if (m_pnts.Length() < CutPntCount()) return;
    int const nS = S.m_pnts.Length();
    DynamicArray<int> map(nS);
    for (int i = 0; i < nS; ++i) map[i] = -1;
    int const nEdg = CutEdgCount() < Y.CutEdgCount() ? CutEdgCount() : Y.CutEdgCount();
    for (int k = 0; k < nEdg; ++k) {
        int const ys = Y.edgStartPnt[k], ye = Y.edgEndPnt[k];
        if (ys >= 0 && ys < nS) map[ys] = edgStartPnt[k];
        if (ye >= 0 && ye < nS) map[ye] = edgEndPnt[k];
    }
    for (int i = 0; i < nS; ++i)
        if (map[i] == -1) map[i] = m_pnts.AddPoint(S.m_pnts.m_pnts[i], nS);
    for (int q = 0; q < S.m_pols.Length(); ++q) {
        Pol* p = S.m_pols[q];
        if (p == nullptr) continue;
        for (int k = 0; k < p->Length(); ++k) {
            int const old = p->m_polPnt[k];
            if (old >= 0 && old < nS) p->m_polPnt[k] = map[old];
        }
        // The chain now names this object's points: its projection no longer matches.
        p->m_pol2d.ResetObj();
    }
}

void CutEdgLeg::copySharedPntID(CutEdgLeg& A, int* a, CutEdgLeg& B, int* b) {
    int const n = A.CutEdgCount();
    if (n != B.CutEdgCount() || n <= 0 || a == nullptr || b == nullptr) return;
    for (int k = 0; k < n; ++k) {
        a[A.edgStartPnt[k]] = b[B.edgStartPnt[k]];
        a[A.edgEndPnt[k]] = b[B.edgEndPnt[k]];
    }
}
