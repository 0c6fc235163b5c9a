// Cutting polygons against polygons: the crossings of two cut-edge objects become cut edges
// recorded in both in lockstep; the same segment cutter also records free segments (the
// segments of curves lying in a polygon's plane) in one object.

#include "base/BBtree.h"
#include "base/CSys.h"
#include "base/Line.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Pol.h"

#include <algorithm>
#include <cmath>

namespace {

using V3 = Vec3<double>;
using Cut = PNTEDGPARAMPARAM;
using Cuts = DynamicArray<PNTEDGPARAMPARAM>;

// pi/2, and pi/2 less the normal tolerance of 0.001 radians.
constexpr double kRight = 1.5707963267948966;
constexpr double kRightLess = 1.5697963267948967;

// Each coordinate difference strictly below tol.
bool WithinAxes(V3 const& a, V3 const& b, double tol) {
    return std::abs(a.x - b.x) < tol && std::abs(a.y - b.y) < tol && std::abs(a.z - b.z) < tol;
}

// Whether the polygon encloses an area: its Newell vector is not negligible against the size
// of its box. A polygon whose points all lie on one line has no plane to cut or be cut in. The
// vector is summed about the first point: the same vector, without the cancellation of the
// products of large coordinates, which far from the origin (1e-5 m wide at 1e4 m) exceeds the
// area of a small polygon and would take it for a line.
bool HasArea(Pol const& p) {
    int const n = p.Length();
    V3 nv(0.0, 0.0, 0.0);
    V3 const o = p.Pos(0);
    V3 lo = o, hi = o;
    for (int k = 0; k < n; ++k) {
        V3 const& a = p.Pos(k);
        nv = nv + (a - o).Cross(p.Pos((k + 1) % n) - o);
        lo = V3(std::min(lo.x, a.x), std::min(lo.y, a.y), std::min(lo.z, a.z));
        hi = V3(std::max(hi.x, a.x), std::max(hi.y, a.y), std::max(hi.z, a.z));
    }
    double const diag2 = (hi - lo).LengthSq();
    return diag2 > 0.0 && nv.Length() > 1e-12 * diag2;
}

// A usable polygon: present, 3 corners or more on the point store, enclosing an area, with its
// projection (built when missing).
Pol* UsablePol(CutEdgLeg& obj, int i) {
    if (i < 0 || i >= obj.m_pols.Length()) return nullptr;
    Pol* p = obj.m_pols[i];
    if (p == nullptr || p->Length() < 3 || p->m_points == nullptr) return nullptr;
    for (int k = 0; k < p->Length(); ++k)
        if (p->m_polPnt[k] < 0 || p->m_polPnt[k] >= p->m_points->Length()) return nullptr;
    if (!HasArea(*p)) return nullptr;
    if (p->m_pol2d.m_obj == nullptr) p->Alloc2d();
    return p->m_pol2d.m_obj != nullptr ? p : nullptr;
}

// First chain position of point g in polygon p; -1 when it is no corner.
int CornerOf(Pol const& p, int g) {
    for (int l = 0; l < p.Length(); ++l)
        if (p.m_polPnt[l] == g) return l;
    return -1;
}

// Point g of obj as it lies on its polygon polI (pol): at a corner, else at its recorded place
// on one of that polygon's edges. False, r unchanged, when it lies on neither.
bool PlaceOnPol(PNTEDGPARAMPARAM& r, CutEdgLeg const& obj, Pol const& pol, int polI, int g,
                Vec3<double> const& pos) {
    int const l = CornerOf(pol, g);
    st_POLEDGPARAM pl{};
    if (l == -1 && !obj.FindPlace(g, polI, pl)) return false;
    r.pnt = g;
    r.polPos = l;
    r.pos = pos;
    r.edg = l == -1 ? pl.edgI : -1;
    r.edgT = l == -1 ? pl.t : -1.0;
    return true;
}

// Whether addEdge would take the record on polygon pol: it names a point of the numbering or
// carries a place on the polygon.
bool RecordFits(CutEdgLeg const& obj, int pol, Cut const& r) {
    if (pol < 0 || pol >= obj.m_pols.Length() || obj.m_pols[pol] == nullptr) return false;
    if (r.pnt != -1) return r.pnt >= 0 && r.pnt < obj.CutPntCount();
    return r.edg >= -1 && r.edg < obj.m_pols[pol]->Length();
}

// A cut edge of zero length: both ends name one point.
bool SamePoint(Cut const& a, Cut const& b) {
    return a.pnt != -1 && a.pnt == b.pnt;
}

// Records a -> b on polygon i of A and, for j != -1, ta -> tb on polygon j of B, as one step:
// both objects take the edge or neither does, so that their cut-edge indices stay paired.
void AddEdgePair(CutEdgLeg& A, int i, Cut& a, Cut& b, CutEdgLeg& B, int j, Cut& ta, Cut& tb,
                 double tol) {
    if (SamePoint(a, b)) return;
    if (!RecordFits(A, i, a) || !RecordFits(A, i, b)) return;
    if (j != -1) {
        if (SamePoint(ta, tb)) return;
        if (!RecordFits(B, j, ta) || !RecordFits(B, j, tb)) return;
    }
    A.addEdge(i, a, b, tol);
    if (j != -1) B.addEdge(j, ta, tb, tol);
}

// The polygon's unit normal from its first, second and last points; zero when there is none.
V3 PolNormal(CutEdgLeg const& obj, Pol const& p) {
    V3 n(0.0, 0.0, 0.0);
    if (!CalcSurfNormFnc(obj.m_pnts, p.m_polPnt, n, 0.001)) n = V3(0.0, 0.0, 0.0);
    return n;
}

void SortCuts(Cuts& list) {
    if (list.Length() >= 2) sort<Cut>(list.m_buffer, 0, list.Length() - 1);
}

} // namespace

void CutEdgLeg::CUT_A_B(CutEdgLeg& B, BBtree<Pol>& treeB, double tol) {
    DynamicArray<int> list(B.m_pols.Length(), ReserveMem{});
    for (int j = 0; j < m_pols.Length(); ++j) {
        Pol const* pj = m_pols[j];
        if (pj == nullptr) continue;
        list.Reset();
        treeB.CalculateOverlapedBBox(list, pj->m_box, tol);
        if (list.Length() > 0) B.cutPolysWithPolygon(list, *this, j, tol);
    }
}

void CutEdgLeg::cutPolysWithPolygon(DynamicArray<int>& list, CutEdgLeg& A, int j, double tol) {
    Pol* pj = UsablePol(A, j);
    if (pj == nullptr) return;
    for (int m = 0; m < list.Length(); ++m) {
        int const k = list[m];
        Pol* pk = UsablePol(*this, k);
        if (pk == nullptr) continue;
        int const n = pk->Length();
        // Coplanar polygons are not cut.
        if (pj->IsPntOnPolygonCS(pk->Pos(0), tol) && pj->IsPntOnPolygonCS(pk->Pos(1), tol) &&
            pj->IsPntOnPolygonCS(pk->Pos(n - 1), tol))
            continue;
        cutBwithAPolygon3D(k, j, *this, A, tol);
    }
}

void CutEdgLeg::cutBwithAPolygon3D(int k, int j, CutEdgLeg& B, CutEdgLeg& A, double tol) {
    Pol* pk = UsablePol(B, k);
    Pol* pj = UsablePol(A, j);
    if (pk == nullptr || pj == nullptr) return;
    Cuts list;
    pk->intersectPolygonPlanePrecise(list, pj->m_pol2d.m_obj->frame, tol);
    if (list.Length() < 2) return;
    SortCuts(list);
    fixEdgeCuts(pk, list, tol);
    for (int m = 0; m + 1 < list.Length(); ++m) {
        Cut r0 = list[m];
        Cut r1 = list[m + 1];
        // One point met twice far apart (a polygon passing a point twice): not one place.
        if (r0.pnt != -1 && r0.pnt == r1.pnt && r0.pos.Dist(r1.pos) > tol) {
            r0.pnt = r1.pnt = -1;
            r0.polPos = r1.polPos = -1;
        }
        if (B.IsCutEdgInsidePolygon(k, r0, r1, tol)) A.cutPolygonWithEdge(j, B, k, r0, r1, tol);
    }
}

void CutEdgLeg::cutPolygonWithEdge(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& a,
                                   PNTEDGPARAMPARAM& b, double tol) {
    Pol* pi = UsablePol(*this, i);
    if (pi == nullptr) return;
    // A segment no longer than the tolerance has no inside piece: it would only make a cut
    // edge of zero length.
    if (!(a.pos.Dist(b.pos) > tol)) return;
    Pol* pj = nullptr;
    if (j != -1) {
        pj = UsablePol(B, j);
        if (pj == nullptr) return;
    }
    // 1. Where the segment meets the polygon's edges.
    Cuts list;
    pi->intersectPolygonEdge(list, a.pos, b.pos, tol);
    if (list.Length() >= 2) {
        SortCuts(list);
        fixEdgeCuts(pi, list, tol);
    }
    int const cnt = list.Length();

    // 2. The end records in this object's terms.
    Cut sA;
    Cut sE;
    sA.pos = a.pos;
    sE.pos = b.pos;
    if (j == -1) {
        sA.pnt = findPntInsidePol_threshold(i, a.pos, tol);
        sE.pnt = findPntInsidePol_threshold(i, b.pos, tol);
    } else {
        if (cnt > 0 && a.pos.Dist(list[0].pos) < tol) {
            sA = list[0];
            solveCutEdgBasePol_FindExisting(i, B, j, sA, a);
        } else {
            sA.segT = 0.0;
            if (pi->IsPntInsidePolygon(a.pos, tol)) solveCutEdgBasePol_FindExisting(i, B, j, sA, a);
        }
        if (cnt > 0 && b.pos.Dist(list[cnt - 1].pos) < tol) {
            sE = list[cnt - 1];
            solveCutEdgBasePol_FindExisting(i, B, j, sE, b);
        } else {
            sE.segT = 1.0;
            if (pi->IsPntInsidePolygon(b.pos, tol)) solveCutEdgBasePol_FindExisting(i, B, j, sE, b);
        }
    }

    // 3. No edge crossed: the whole segment when it lies inside.
    if (cnt == 0) {
        if (pi->IsPntInsidePolygon(a.pos, tol) && pi->IsPntInsidePolygon(b.pos, tol) &&
            !edgeAlreadyExist(i, sA.pnt, sE.pnt) &&
            (j == -1 || !B.edgeAlreadyExist(j, a.pnt, b.pnt)))
            AddEdgePair(*this, i, sA, sE, B, j, a, b, tol);
        return;
    }

    // 4. The twins of the cuts on the other object's polygon, or the existing edge points.
    Cuts twins;
    if (j != -1) {
        twins.ReAllocMem(cnt);
        int const nj = pj->Length();
        for (int m = 0; m < cnt; ++m) {
            Cut& c = list[m];
            if (c.pos.Dist(sA.pos) < tol) {
                c.pnt = sA.pnt;
                twins.Add(a, cnt);
            } else if (c.pos.Dist(sE.pos) < tol) {
                c.pnt = sE.pnt;
                twins.Add(b, cnt);
            } else {
                Cut rB;
                rB.pos = c.pos;
                int e = -1;
                if (a.polPos != -1 && b.polPos != -1 && a.polPos < nj && b.polPos < nj) {
                    if (b.polPos == (a.polPos + 1) % nj)
                        e = a.polPos;
                    else if (a.polPos == (b.polPos + 1) % nj)
                        e = b.polPos;
                }
                rB.edg = e;
                rB.edgT = e != -1 ? pj->CalculateEdg_t(e, c.pos) : -1.0;
                B.solveCutEdgBasePol_FindExisting(j, *this, i, rB, c);
                twins.Add(rB, cnt);
            }
        }
    } else {
        for (int m = 0; m < cnt; ++m)
            if (list[m].pnt == -1)
                list[m].pnt = findConnectionPntOnPolygonEdges(i, list[m].edg, list[m].pos, tol);
    }

    // 5. The pieces of the segment that run inside the polygon. Free segments use the cuts as
    // their own (unused) twins.
    Cuts& tw = j != -1 ? twins : list;
    Cut& first = list[0];
    Cut& last = list[cnt - 1];
    if (a.pos.Dist(first.pos) > tol && first.segT > 0.0 &&
        pi->IsCutEdgInsidePolygon(first, sA, tol) && !edgeAlreadyExist(i, sA.pnt, first.pnt) &&
        (j == -1 || !B.edgeAlreadyExist(j, a.pnt, tw[0].pnt)))
        AddEdgePair(*this, i, sA, first, B, j, a, tw[0], tol);
    for (int m = 0; m + 1 < cnt; ++m) {
        Cut& c0 = list[m];
        Cut& c1 = list[m + 1];
        if (pi->IsCutEdgInsidePolygon(c0, c1, tol) && !edgeAlreadyExist(i, c0.pnt, c1.pnt) &&
            (j == -1 || !B.edgeAlreadyExist(j, tw[m].pnt, tw[m + 1].pnt)))
            AddEdgePair(*this, i, c0, c1, B, j, tw[m], tw[m + 1], tol);
        else if (pi->IsJumperEdg(c0.edg, c1.edg))
            c1.pnt = c0.pnt; // the two sides of a bridge share one point
    }
    if (b.pos.Dist(last.pos) > tol && last.segT < 1.0 && pi->IsCutEdgInsidePolygon(last, sE, tol) &&
        !edgeAlreadyExist(i, last.pnt, sE.pnt) &&
        (j == -1 || !B.edgeAlreadyExist(j, tw[cnt - 1].pnt, b.pnt)))
        AddEdgePair(*this, i, last, sE, B, j, tw[cnt - 1], b, tol);
}

void CutEdgLeg::solveCutEdgBasePol_FindExisting(int i, CutEdgLeg& B, int j, PNTEDGPARAMPARAM& rA,
                                                PNTEDGPARAMPARAM& rB) {
    Pol* pi = UsablePol(*this, i);
    Pol* pj = UsablePol(B, j);
    if (pi == nullptr || pj == nullptr) return;
    int const ni = pi->Length();
    int const nj = pj->Length();

    // 1. The polygon's normal and the direction of the other polygon's edge.
    V3 const nA = PolNormal(*this, *pi);
    V3 tB(0.0, 0.0, 0.0);
    if (rB.edg >= 0 && rB.edg < nj) pj->CalcEdgTan(tB, rB.edg);

    // 2. Candidates: the ends of the edge, or the corner itself.
    DynamicArray<PntPosT<double>> cand;
    auto posB = [&B](int p) {
        return p >= 0 && p < B.CutPntCount() ? B.edgPntPos[p] : V3(0.0, 0.0, 0.0);
    };
    bool const atCorner = rB.polPos >= 0 && rB.polPos < nj;
    if (!atCorner) {
        if (rB.edg >= 0 && rB.edg < nj) {
            int const p0 = pj->m_polPnt[rB.edg];
            int const p1 = pj->m_polPnt[(rB.edg + 1) % nj];
            cand.Add(PntPosT<double>{p0, tB, rB.pos.Dist(posB(p0))}, 8);
            cand.Add(PntPosT<double>{p1, tB, rB.pos.Dist(posB(p1))}, 8);
        }
    } else {
        cand.Add(PntPosT<double>{rB.pnt, nA, 0.0}, 8);
    }

    // 3. The edges around the place, each with a tangent.
    DynamicArray<int> edges;
    VectorArray<V3, double> tans;
    if (!atCorner) {
        if (rB.edg >= 0 && rB.edg < nj) {
            DynamicArray<int> multi;
            pj->GetEdgMultiEdg(multi, rB.edg);
            if (multi.Length() == 2) {
                for (int m = 0; m < 2; ++m) {
                    edges.Add(multi[m], 2);
                    tans.Add(tB, 2);
                }
            } else if (multi.Length() == 1) {
                V3 t(0.0, 0.0, 0.0);
                pj->CalcEdgTan(t, multi[0]);
                edges.Add(multi[0], 1);
                tans.Add(t, 1);
            }
        }
    } else {
        int const c = rB.polPos;
        int const around[2] = {(c - 1 + nj) % nj, c};
        for (int e : around) {
            V3 t(0.0, 0.0, 0.0);
            pj->CalcEdgTan(t, e);
            edges.Add(e, 2);
            tans.Add(t, 2);
        }
    }

    // 4. The cut points on those edges.
    int const rowLen = RowLen(B.polEdgPnts, j);
    for (int m = 0; m < rowLen; ++m) {
        int const g = B.polEdgPnts.m_rows[j][m];
        st_POLEDGPARAM pl;
        if (!B.FindPlace(g, j, pl)) continue;
        for (int s = 0; s < edges.Length(); ++s) {
            if (edges[s] != pl.edgI) continue;
            cand.Add(PntPosT<double>{g, tans[s], rB.pos.Dist(posB(g))}, 8);
            break;
        }
    }

    // 5. Directions turned to the polygon's side; nearest first.
    if (tB.Angle(nA) > kRight)
        for (int m = 0; m < cand.Length(); ++m) cand[m].pos = cand[m].pos * -1.0;
    if (cand.Length() >= 2) sort<PntPosT<double>>(cand.m_buffer, 0, cand.Length() - 1);

    // 6. The first candidate that yields a point of this object.
    auto posA = [this](int p) {
        return p >= 0 && p < CutPntCount() ? edgPntPos[p] : V3(0.0, 0.0, 0.0);
    };
    DynamicArray<int> incid;
    bool incidDone = false;
    for (int m = 0; m < cand.Length(); ++m) {
        PntPosT<double> const cd = cand[m];
        if (nA.Angle(cd.pos) > kRightLess && cd.t != 0.0) continue;
        int const g = findEquivalentEdgePnt(B, cd.pntI);
        if (g == -1) continue;
        if (PlaceOnPol(rA, *this, *pi, i, g, posA(g))) break;
        st_POLEDGPARAM pl;
        if (!incidDone) {
            m_polTopo.PolIncidPolys(i, incid);
            incidDone = true;
        }
        int u = -1;
        for (int s = 0; s < incid.Length() && u == -1; ++s) {
            Pol const* pu =
                incid[s] >= 0 && incid[s] < m_pols.Length() ? m_pols[incid[s]] : nullptr;
            if (pu == nullptr) continue;
            if (!(PolNormal(*this, *pu).Angle(cd.pos) < kRightLess)) continue;
            if (FindPlace(g, incid[s], pl)) u = incid[s];
        }
        if (u == -1) continue;
        Pol const* pu = m_pols[u];
        int const nu = pu->Length();
        V3 const gp = posA(g);
        if (pl.edgI == -1) {
            V3 q = gp;
            int const w = pi->calculateNearestEdgIndex(q);
            if (w == -1 ||
                ArrayFindTwoNeighbourItemsLoop(pu->m_polPnt.m_buffer, nu, pi->m_polPnt[w],
                                               pi->m_polPnt[(w + 1) % ni]) == -1)
                continue;
            double const t = pi->CalculateEdg_t(w, gp);
            st_POLEDGPARAM place{i, w, t};
            modifyExistingEdgPnt(g, -1, &place);
            rA.pnt = g;
            rA.polPos = -1;
            rA.pos = gp;
            rA.edg = w;
            rA.edgT = t;
            break;
        }
        if (pl.edgI < 0 || pl.edgI >= nu) continue;
        int const p = pu->m_polPnt[pl.edgI];
        int const q = pu->m_polPnt[(pl.edgI + 1) % nu];
        int lp = CornerOf(*pi, p);
        int pick = p;
        if (lp == -1) {
            lp = CornerOf(*pi, q);
            pick = q;
        }
        if (lp == -1) continue;
        modifyExistingEdgPnt(g, pick, nullptr);
        rA.pnt = pick;
        rA.polPos = lp;
        rA.pos = posA(pick);
        rA.edg = -1;
        rA.edgT = -1.0;
        break;
    }

    // 7. rB takes the point of B paired with rA's.
    if (rA.pnt == -1) return;
    int const f = B.findEquivalentEdgePnt(*this, rA.pnt);
    if (f == -1) return;
    PlaceOnPol(rB, B, *pj, j, f, posB(f));
}

void CutEdgLeg::fixEdgeCuts(Pol* pol, DynamicArray<PNTEDGPARAMPARAM>& list, double tol) {
    int const cnt = list.Length();
    if (pol == nullptr || cnt < 2) return;
    Cut const first = list[0];
    Cut const last = list[cnt - 1];
    int m = 0;
    while (m < cnt - 1) {
        Cut& c0 = list[m];
        Cut& c1 = list[m + 1];
        if (WithinAxes(c0.pos, c1.pos, tol) && std::abs(c0.edg - c1.edg) > 2 &&
            !pol->IsCutEdgInsidePolygon(c0, first, tol) &&
            !pol->IsCutEdgInsidePolygon(c1, last, tol)) {
            Cut const t = c0;
            c0 = c1;
            c1 = t;
            m += 2;
        } else {
            m += 1;
        }
    }
}

int CutEdgLeg::findPntInsidePol_threshold(int i, Vec3<double>& pos, double tol) {
    int const len = RowLen(polInsidePnts, i);
    for (int m = 0; m < len; ++m) {
        int const g = polInsidePnts.m_rows[i][m];
        if (g >= 0 && g < CutPntCount() && WithinAxes(edgPntPos[g], pos, tol)) return g;
    }
    return -1;
}

int CutEdgLeg::findConnectionPntOnPolygonEdges(int i, int /*edge*/, Vec3<double>& pos, double tol) {
    int const len = RowLen(polEdgPnts, i);
    for (int m = 0; m < len; ++m) {
        int const g = polEdgPnts.m_rows[i][m];
        if (g >= 0 && g < CutPntCount() && WithinAxes(edgPntPos[g], pos, tol)) return g;
    }
    return -1;
}
