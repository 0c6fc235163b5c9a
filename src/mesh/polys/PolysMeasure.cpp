// Read-only measures of the polygon set: offset normals at faces, edges and vertices, the angle
// between two polygons, polygon areas, connectivity, box overlap and open-edge tests.
//
// Offset normals are scaled so that moving a point by d along one moves each adjacent face
// plane by d: across an edge the normal solves n·Na = n·Nb = 1 (for unit face normals), at a
// corner of three faces n·Ni = 1 for all three.

#include "mesh/polys/Polys.h"

#include "base/Line.h"
#include "geom/elem/PolPick.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/polys/PNTEDGPARAMPARAM.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/PolysFlat.h"
#include "mesh/polys/Surf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace {

using V3 = Vec3<double>;

// Below this the three vectors of a Cramer solve count as linearly dependent.
constexpr double s_detTol = 1e-12;

Pol* PolAt(Polys const& s, int i) {
    return i >= 0 && i < s.m_pols.Length() ? s.m_pols[i] : nullptr;
}

// The polygon normal: CalcSurfNormFnc over the first, second and last point (tolerance 0.001),
// turned to the side the whole outline faces when that first corner is reflex (a concave
// polygon listed from its inner corner), so that offsets go to the side the face faces. A
// polygon without one gives the zero vector. False then.
bool PolNormal(Polys const& s, int i, V3& n) {
    n = V3(0, 0, 0);
    Pol const* p = PolAt(s, i);
    if (p == nullptr || p->m_points == nullptr) return false;
    if (PolFacingNormal(*p->m_points, p->m_polPnt, n, 0.001)) return true;
    n = V3(0, 0, 0);
    return false;
}

// x with a·x = da, b·x = db, c·x = dc; false when the three vectors are (nearly) dependent.
bool Cramer3(V3& x, V3 const& a, V3 const& b, V3 const& c, double da, double db, double dc) {
    double const det = a.Dot(b.Cross(c));
    if (!(std::fabs(det) > s_detTol)) return false;
    x = (b.Cross(c) * da + c.Cross(a) * db + a.Cross(b) * dc) / det;
    return true;
}

bool PolHasPnt(Pol const& p, int pnt) {
    for (int k = 0; k < p.Length(); ++k)
        if (p.m_polPnt[k] == pnt) return true;
    return false;
}

// The mean-direction offset normal of several faces: unit of the mean, divided by the cosine
// of the mean angle to the normals (unit only when that cosine vanishes).
void MeanOffsetNormal(V3& n, DynamicArray<V3> const& ns) {
    V3 sum(0, 0, 0);
    for (int k = 0; k < ns.Length(); ++k) sum += ns[k];
    n = (sum / double(ns.Length())).Unit();
    double ang = 0;
    for (int k = 0; k < ns.Length(); ++k) ang += ns[k].Angle(n);
    double const c = std::cos(ang / ns.Length());
    if (c > s_detTol) n /= c;
}

// The offset normal at point v, whose polygons (in incidence order) are pols. False when
// nothing was written.
bool VertexNormal(Polys const& s, V3& n, int v, DynamicArray<int> const& pols) {
    int const c = pols.Length();
    if (c == 0) return false;
    VectorArray<V3, double> ns;
    for (int k = 0; k < c; ++k) {
        V3 nk;
        PolNormal(s, pols[k], nk);
        ns.Add(nk, c);
    }
    DynamicArray<int> sel;
    if (c == 1) {
        sel.Add(0, 1);
    } else if (c == 2) {
        sel.Add(0, 2);
        sel.Add(1, 2);
    } else if (c == 3) {
        ns.Find3DifferentNormals(sel);
    } else {
        for (int k = 0; k < c; ++k) sel.Add(k, c);
    }
    if (sel.Length() == 1) {
        n = ns[sel[0]];
        return true;
    }
    if (sel.Length() == 2) {
        V3 const& na = ns[sel[0]];
        V3 const& nb = ns[sel[1]];
        Pol const* pa = PolAt(s, pols[sel[0]]);
        Pol const* pb = PolAt(s, pols[sel[1]]);
        DynamicArray<int> near;
        s.m_polTopo.PntIncidPnts(v, near);
        int qa = -1, qb = -1;
        for (int k = 0; k < near.Length(); ++k) {
            int const q = near[k];
            bool const onA = pa != nullptr && PolHasPnt(*pa, q);
            bool const onB = pb != nullptr && PolHasPnt(*pb, q);
            if (onA && !onB) qa = q;
            if (onB && !onA) qb = q;
        }
        V3 limit(0, 0, 0);
        bool useLimit = false;
        if (qa >= 0 && qb >= 0) {
            V3 const& pv = s.m_pnts.m_pnts[v].m_pos;
            V3 const e1 = s.m_pnts.m_pnts[qa].m_pos - pv;
            V3 const e2 = s.m_pnts.m_pnts[qb].m_pos - pv;
            if (e1.Angle(e2) < 3.1405926535897932) {
                V3 const w = e2.Cross(e1).Unit();
                if (std::fabs(w.Angle(na) - w.Angle(nb)) < 0.001) {
                    limit = na.Cross(e1).Unit();
                    useLimit = true;
                }
            }
        }
        Polys::EdgeNormal(n, na, nb, useLimit ? &limit : nullptr);
        return true;
    }
    if (sel.Length() == 3) {
        V3 const& a = ns[sel[0]];
        V3 const& b = ns[sel[1]];
        V3 const& d = ns[sel[2]];
        if (Cramer3(n, a, b, d, a.Dot(a), b.Dot(b), d.Dot(d))) return true;
        // Three different normals in one plane have no common corner: the mean rule instead.
        DynamicArray<V3> three;
        for (int k = 0; k < 3; ++k) three.Add(ns[sel[k]], 3);
        MeanOffsetNormal(n, three);
        return true;
    }
    DynamicArray<V3> all;
    for (int k = 0; k < c; ++k) all.Add(ns[k], c);
    MeanOffsetNormal(n, all);
    return true;
}

bool ObjectNormalAt(Polys const& s, V3& n, PolPick<double> const& pk) {
    Pol const* p = PolAt(s, pk.m_item);
    if (p == nullptr) return false;
    double const t = pk.m_edgT;
    int const np = p->Length();
    if (!pk.IsPolEdgPntI() && t != 0.0 && t != 1.0) {
        if (pk.IsPolEdgI()) {
            if (pk.m_edg < 0 || pk.m_edg >= np) return false;
            DynamicArray<int> on;
            s.m_polTopo.PolEdgIncidPolys(PE{pk.m_item, pk.m_edg}, on);
            if (on.Length() == 1) {
                PolNormal(s, on[0], n);
                return true;
            }
            if (on.Length() == 2) {
                V3 na, nb;
                PolNormal(s, on[0], na);
                PolNormal(s, on[1], nb);
                Polys::EdgeNormal(n, na, nb, nullptr);
                return true;
            }
            return false; // no polygon found, or a non-manifold edge: nothing written
        }
        V3 fn;
        if (!PolNormal(s, pk.m_item, fn)) return false;
        n = fn;
        return true;
    }
    if (pk.m_edg < 0 || pk.m_edg >= np) return false;
    int const ep = pk.IsPolEdgPntI() ? pk.m_edgPnt : -1;
    int pos = -1;
    if (ep == 0 || t == 0.0)
        pos = pk.m_edg;
    else if (ep == 1 || t == 1.0)
        pos = (pk.m_edg + 1) % np;
    else
        return false;
    int const v = p->m_polPnt[pos];
    if (v < 0 || v >= s.m_pnts.Length()) return false;
    DynamicArray<int> pols;
    s.m_polTopo.PntIncidPolys(v, pols);
    return VertexNormal(s, n, v, pols);
}

// The uses of every point sorted by polygon and corner, so that the polygons along an edge are
// found from the shorter use list of its two points, each use looked up in the longer list:
// at the centre of a fan of n triangles an edge costs log n steps instead of n.
class SortedUses {
public:
    explicit SortedUses(PolTopo<double, Pol> const& topo) : m_topo(topo) {
        int const n = topo.m_pntPolI.Length();
        m_from.assign(n + 1, 0);
        for (int p = 0; p < n; ++p) {
            DynamicArray<PPI> const* l = topo.m_pntPolI[p];
            m_from[p + 1] = m_from[p] + (l != nullptr ? l->Length() : 0);
        }
        m_uses.reserve(m_from[n]);
        for (int p = 0; p < n; ++p) {
            DynamicArray<PPI> const* l = topo.m_pntPolI[p];
            if (l == nullptr) continue;
            for (int k = 0; k < l->Length(); ++k) {
                PPI const& u = (*l)[k];
                int const count = topo.PolPntCount(u.m_pol);
                m_usable = m_usable && (count <= 0 || (u.m_corn >= 0 && u.m_corn < count));
                m_uses.push_back(u);
            }
            std::sort(m_uses.begin() + m_from[p], m_uses.end(), Before);
        }
    }

    // False when a use names a corner beyond its polygon (uses left behind by an edit): the
    // neighbouring corners are then not the only ones the plain pairing would match.
    bool Usable() const { return m_usable; }

    // Whether exactly one polygon holds an odd number of pairs of a use of a and a use of b at
    // neighbouring corners: an edge that TwoPntIncidPolys, keeping each polygon once, finds on
    // a single polygon.
    bool IsOneSided(int a, int b) const {
        int const n = m_topo.m_pntPolI.Length();
        if (a < 0 || b < 0 || a >= n || b >= n) return false;
        if (m_topo.m_pntPolI[a] == nullptr || m_topo.m_pntPolI[b] == nullptr) return false;
        bool const aShorter = m_from[a + 1] - m_from[a] <= m_from[b + 1] - m_from[b];
        int const s = aShorter ? a : b;
        int const o = aShorter ? b : a;
        int odd = 0;
        for (int i = m_from[s]; i < m_from[s + 1];) {
            int const pol = m_uses[i].m_pol;
            int const count = m_topo.PolPntCount(pol);
            int pairs = 0;
            for (; i < m_from[s + 1] && m_uses[i].m_pol == pol; ++i) {
                if (count <= 0) continue;
                int const next = (m_uses[i].m_corn + 1) % count;
                int const prev = (m_uses[i].m_corn + count - 1) % count;
                pairs += Uses(o, pol, next);
                if (prev != next) pairs += Uses(o, pol, prev);
            }
            if (pairs % 2 == 1 && ++odd > 1) return false;
        }
        return odd == 1;
    }

private:
    PolTopo<double, Pol> const& m_topo;
    std::vector<int> m_from; // per point: its first entry in m_uses; then the total
    std::vector<PPI> m_uses;
    bool m_usable = true;

    static bool Before(PPI const& x, PPI const& y) {
        return x.m_pol != y.m_pol ? x.m_pol < y.m_pol : x.m_corn < y.m_corn;
    }

    // How often point p is used at this corner of pol.
    int Uses(int p, int pol, int corn) const {
        PPI const key{pol, corn};
        auto const range = std::equal_range(m_uses.begin() + m_from[p],
                                            m_uses.begin() + m_from[p + 1], key, Before);
        return static_cast<int>(range.second - range.first);
    }
};

} // namespace

// ---- Normals -----------------------------------------------------------------------------------

template <class Pick>
bool Polys::objectNormal(Vec3<double>& n, Pick const& pick) const {
    if (!pick.IsPolPick()) return false;
    auto const* pk = dynamic_cast<PolPick<double> const*>(&pick);
    if (pk == nullptr) return false;
    return ObjectNormalAt(*this, n, *pk);
}

template bool Polys::objectNormal<PolPick<double>>(Vec3<double>&, PolPick<double> const&) const;
template bool Polys::objectNormal<GeomPick<double>>(Vec3<double>&, GeomPick<double> const&) const;

void Polys::EdgeNormal(Vec3<double>& n, Vec3<double> const& a, Vec3<double> const& b,
                       Vec3<double> const* limit) {
    double const ang = a.Angle(b);
    if (ang < 0.001) { // also -1: a zero vector
        n = a;
        return;
    }
    if (limit != nullptr && Cramer3(n, a, b, *limit, a.Dot(a), b.Dot(b), 0.0)) return;
    V3 const sum = a + b;
    if (!(sum.Length() > 0)) { // opposite faces: no direction between them
        n = a;
        return;
    }
    n = sum.Unit();
    double const c = std::cos(b.Angle(n));
    if (c > s_detTol) n /= c;
}

int Polys::CalculatePolysNormals(VectorArray<Vec3<double>, double>& normals,
                                 DynamicArray<int>& pols) const {
    normals.Reset();
    for (int l = 0; l < pols.Length(); ++l) {
        V3 n;
        PolNormal(*this, pols[l], n);
        normals.Add(n, pols.Length());
    }
    return normals.Length();
}

void Polys::CalculatePointsNormals(VectorArray<Vec3<double>, double>& normals) {
    int const np = m_pnts.Length();
    for (int p = 0; p < np; ++p) {
        V3 n;
        pointNormal(n, p);
        normals.Add(n, np);
    }
}

void Polys::pointNormal(Vec3<double>& n, int pnt) {
    n = V3(0, 0, 0);
    if (pnt < 0 || pnt >= m_polTopo.m_pntPolI.Length()) return;
    DynamicArray<PPI> const* uses = m_polTopo.m_pntPolI[pnt];
    if (uses == nullptr || uses->Length() == 0) return;
    PPI const& u = (*uses)[0];
    double const unset = std::numeric_limits<double>::max();
    PolPick<double> const pick(u.m_pol, 0, u.m_corn, 0, unset, V3(unset, unset, unset));
    objectNormal(n, pick);
}

bool Polys::CalcEdgeScaleNormal(Vec3<double>& n, int pol, int edge, int excluded) const {
    int const o = m_polTopo.PolEdgIncidPol(PE{pol, edge});
    V3 np;
    PolNormal(*this, pol, np);
    if (o == -1) {
        n = np;
    } else if (o != excluded) {
        V3 no;
        PolNormal(*this, o, no);
        n.MeanVecScale(np, no);
    } else {
        V3 ne;
        PolNormal(*this, excluded, ne);
        V3 const m = ne.Cross(np).Unit();
        n = ne.Cross(m).Unit();
        n.Align(np);
    }
    return true;
}

// ---- Angles and areas
// ----------------------------------------------------------------------------

double Polys::CalculateTwoPolygonsAngle(int polA, int polB, int edgeA, int edgeB) {
    Pol* pa = PolAt(*this, polA);
    Pol* pb = PolAt(*this, polB);
    if (pa == nullptr || pb == nullptr || edgeA < 0 || edgeA >= pa->Length() || edgeB < 0 ||
        edgeB >= pb->Length())
        return 0.0;
    if (pa->m_pol2d.m_obj == nullptr) pa->Alloc2d();
    if (pb->m_pol2d.m_obj == nullptr) pb->Alloc2d();
    if (pa->m_pol2d.m_obj == nullptr || pb->m_pol2d.m_obj == nullptr) return 0.0;
    V3 na, nb;
    PolNormal(*this, polA, na);
    PolNormal(*this, polB, nb);
    auto const dir = [](Pol const& p, int e) {
        V3 const& s = p.Pos(e);
        V3 const& t = p.Pos((e + 1) % p.Length());
        return (p.m_pol2d.m_obj->acw ? t - s : s - t).Unit();
    };
    V3 const vA = dir(*pa, edgeA).Cross(na).Unit();
    V3 const vB = dir(*pb, edgeB).Cross(nb).Unit();
    double const g = vA.Angle(vB);
    double const h = na.Cross(vA).Angle(vB.Cross(vA));
    return h < 1.5707963267948966 ? g : 6.283185307179586 - g;
}

double Polys::CalculatePolygonArea(int pol) {
    Pol const* p = PolAt(*this, pol);
    if (p == nullptr || m_elems == nullptr) return 0.0;
    Polys tmp(*m_elems);
    // One copy per point, not per corner: a polygon given holes names its bridge ends twice,
    // and the triangulation relies on seeing them as one point.
    DynamicArray<int> const& chain = p->m_polPnt;
    int const n = chain.Length();
    if (n < 2) return 0.0;
    for (int k = 0; k < n; ++k)
        if (chain[k] < 0 || chain[k] >= m_pnts.Length()) return 0.0;
    std::vector<std::pair<int, int>> byPnt(n); // (point, corner), grouped by point
    for (int k = 0; k < n; ++k) byPnt[k] = {chain[k], k};
    std::sort(byPnt.begin(), byPnt.end());
    DynamicArray<int> fresh(n);
    for (int j = 0; j < n; ++j) {
        auto const [pnt, k] = byPnt[j];
        fresh[k] = j > 0 && byPnt[j - 1].first == pnt
                       ? fresh[byPnt[j - 1].second]
                       : tmp.m_pnts.AddPoint(m_pnts.m_pnts[pnt].m_pos, n);
    }
    if (!tmp.AddPol(fresh, 1)) return 0.0;
    tmp.m_polTopo.AllocPntPolI();
    // The list grows while it is walked; each triangle appended is skipped as it has 3 points.
    for (int i = 0; i < tmp.m_pols.Length(); ++i) tmp.TriplePolygonUV(i, 0.0);
    double area = 0.0;
    for (int i = 0; i < tmp.m_pols.Length(); ++i) {
        Pol const* q = tmp.m_pols[i];
        if (q == nullptr || q->Length() != 3) continue;
        V3 const& a = q->Pos(0);
        V3 const& b = q->Pos(1);
        V3 const& c = q->Pos(2);
        area += 0.5 * (a - b).Cross(c - b).Length();
    }
    return area;
}

// ---- Connectivity
// --------------------------------------------------------------------------------

int Polys::CalculateConnectedPol(DynamicArray<PPI>& out, int pol) const {
    Pol const* p = PolAt(*this, pol);
    if (p == nullptr) return out.Length();
    for (int k = 0; k < p->Length(); ++k) m_polTopo.PntIncidPolys(p->m_polPnt[k], out);
    for (int r = 0; r < out.Length(); ++r)
        if (out[r].m_pol == pol) {
            out.DeleteFast(r);
            break;
        }
    return out.Length();
}

void Polys::CalculateConnectedSurf(DynamicArray<SIEP>& out, int surf) const {
    Surf const* sf = surf >= 0 && surf < m_surfs.Length() ? m_surfs[surf] : nullptr;
    if (sf == nullptr) return;
    for (int ih = 0; ih < sf->IhCount(); ++ih) {
        Container<BaseSegment<double>> const& loop = (*sf)[ih];
        for (int e = 0; e < sf->EdgCount(ih) && e < loop.Length(); ++e) {
            BaseSegment<double> const* seg = loop[e];
            if (seg == nullptr || !sf->IsEdgOuterNotSing(ih, e)) continue;
            int const cnt = seg->Count();
            if (cnt < 1) continue;
            bool collapsed = true;
            for (int k = 1; k < cnt && collapsed; ++k) collapsed = seg->Pnt(k) == seg->Pnt(0);
            if (collapsed) continue;
            m_surfTopo.PntIncidUniqueNurbs(seg->Pnt(0), out);
        }
    }
    for (int r = out.Length() - 1; r >= 0; --r)
        if (out[r].m_elem == surf) out.DeleteFast(r);
}

namespace {

// A breadth-first walk over shared points: from the polygons in a list, every polygon that
// shares a point with one of them is appended, in the order the walk reaches it. The polygons
// it has reached are marked in seen, the points whose uses it has walked in walked: walking a
// point's uses marks every polygon that uses it, so a later corner on the same point adds nothing
// and is passed. Over a large object every polygon's record, its corners and each corner's uses
// are reached through a pointer of their own, each a wait on memory in the walk's order: once the
// walk has reached a 32nd of the set, each polygon's neighbours are listed, in the order the
// polygons are stored, as the walk of that polygon would reach them (its corners' uses in their
// order, each polygon at its first, itself left out), and the rest of the walk reads one list a
// polygon. A neighbour the walk has reached already adds nothing, so the lists give the same order.
class SharedWalk {
public:
    explicit SharedWalk(Polys const& s)
        : m_s(s), m_np(s.m_pols.Length()), m_npts(s.m_polTopo.m_pntPolI.Length()),
          m_seen((std::size_t(std::max(m_np, 0)) + 63) / 64, 0),
          m_walked(std::size_t(std::max(m_npts, 0)), 0) {}

    bool Seen(int i) const { return (m_seen[std::size_t(i) >> 6] >> (i & 63)) & 1; }
    // Polygon i reached (a start of the walk).
    void Mark(int i) {
        SetSeen(i);
        ++m_reached;
    }
    // Polygon i left out of the walk: taken as reached, not counted as walked.
    void Exclude(int i) { SetSeen(i); }

    // From the polygons already in out, appends every polygon reached that was not yet, each
    // marked; each corner's uses in their order, a polygon entered at its first.
    void Walk(DynamicArray<int>& out) {
        for (int q = 0; q < out.Length(); ++q) {
            int const i = out[q];
            if (i < 0 || i >= m_np) continue;
            if (m_nearFrom.empty() && m_np >= c_flatLeast && m_reached > m_np / 32) ListNear();
            if (!m_nearFrom.empty()) {
                Ahead(out, q);
                for (int k = m_nearFrom[std::size_t(i)]; k < m_nearFrom[std::size_t(i) + 1]; ++k) {
                    int const o = m_near[std::size_t(k)];
                    if (o >= 0)
                        Reach(out, o);
                    else
                        WalkPoint(out, ~o); // a crowded point, numbered as itself
                }
                continue;
            }
            Pol const* p = m_s.m_pols[i];
            if (p == nullptr) continue;
            for (int k = 0; k < p->Length(); ++k) WalkPoint(out, p->m_polPnt[k]);
        }
    }

private:
    // Below this many polygons the walk keeps to the set's own records.
    static constexpr int c_flatLeast = 4096;

    // Fetches the neighbour lists of the polygons a few places ahead in out.
    void Ahead(DynamicArray<int> const& out, int q) const {
        constexpr int c_step = 8;
        int const n = out.Length();
        if (q + 2 * c_step < n) {
            int const a = out[q + 2 * c_step];
            if (a >= 0 && a < m_np) __builtin_prefetch(&m_nearFrom[std::size_t(a)]);
        }
        if (q + c_step < n) {
            int const a = out[q + c_step];
            if (a >= 0 && a < m_np) __builtin_prefetch(m_near.data() + m_nearFrom[std::size_t(a)]);
        }
    }

    void WalkPoint(DynamicArray<int>& out, int at) {
        if (at < 0 || at >= m_npts || m_walked[std::size_t(at)]) return;
        m_walked[std::size_t(at)] = true;
        DynamicArray<PPI> const* uses = m_s.m_polTopo.m_pntPolI[at];
        if (uses == nullptr) return;
        for (int u = 0; u < uses->Length(); ++u) Reach(out, (*uses)[u].m_pol);
    }
    void Reach(DynamicArray<int>& out, int o) {
        if (o < 0 || o >= m_np || Seen(o)) return;
        Mark(o);
        out.Add(o, m_np);
    }
    void ListNear() {
        Container<DynamicArray<PPI>> const& uses = m_s.m_polTopo.m_pntPolI;
        m_near.reserve(8 * std::size_t(m_np));
        LargeVector<int> listedFor;
        PolysNeighbourLists(
            m_np,
            [&](int i, auto&& f) {
                if (Pol const* p = m_s.m_pols[i])
                    for (int k = 0; k < p->Length(); ++k) f(p->m_polPnt[k]);
            },
            [&](int at, auto&& g) {
                if (at < 0 || at >= m_npts) return;
                if (DynamicArray<PPI> const* of = uses[at])
                    for (int u = 0; u < of->Length(); ++u) g((*of)[u].m_pol);
            },
            [&](int at) {
                DynamicArray<PPI> const* of = at >= 0 && at < m_npts ? uses[at] : nullptr;
                return of != nullptr && of->Length() > c_polysCrowdedUses ? at : -1;
            },
            m_nearFrom, m_near, listedFor);
    }

    Polys const& m_s;
    int m_np;   // polygons
    int m_npts; // stored points with uses
    void SetSeen(int i) { m_seen[std::size_t(i) >> 6] |= std::uint64_t(1) << (i & 63); }

    std::vector<std::uint64_t> m_seen; // a bit a polygon: kept small, it stays in the cache
    std::vector<char> m_walked;
    int m_reached = 0;
    std::vector<int> m_nearFrom, m_near; // per polygon its neighbours, from m_nearFrom[i]
};

} // namespace

void Polys::CalculateConnected_slow(DynamicArray<int>& out, DynamicArray<int>* rest,
                                    int start) const {
    int const np = m_pols.Length();
    if (start < 0 || start >= np) return;
    SharedWalk walk(*this);
    out.Reset();
    out.Add(start, np);
    walk.Mark(start);
    walk.Walk(out);
    if (rest != nullptr)
        for (int i = 0; i < np; ++i)
            if (!walk.Seen(i)) rest->Add(i, np);
}

void Polys::CalculateConnectedGroups(Container<DynamicArray<int>>& groups,
                                     DynamicArray<int> const& pols) const {
    int const np = m_pols.Length();
    if (pols.Length() == 0 || np == 0) return;
    // Only the listed polygons are walked: the others count as reached already.
    SharedWalk walk(*this);
    std::vector<bool> listed(std::size_t(np), false);
    for (int l = 0; l < pols.Length(); ++l)
        if (pols[l] >= 0 && pols[l] < np) listed[std::size_t(pols[l])] = true;
    for (int i = 0; i < np; ++i)
        if (!listed[std::size_t(i)]) walk.Exclude(i);
    for (int l = 0; l < pols.Length(); ++l) {
        int const i = pols[l];
        if (i < 0 || i >= np || walk.Seen(i)) continue;
        DynamicArray<int>& g = groups.AddEmptyM(4);
        g.Add(i, 4);
        walk.Mark(i);
        walk.Walk(g);
    }
}

void Polys::CalculateGroupsOpenLoops(DynamicArray<bool>& isolated,
                                     Container<DynamicArray<int>> const& groups) const {
    int const np = m_pols.Length();
    isolated.Reset();
    DynamicArray<bool> inGroup(np > 0 ? np : 1);
    for (int g = 0; g < groups.Length(); ++g) {
        isolated.Add(true, groups.Length());
        DynamicArray<int> const* grp = groups[g];
        if (grp == nullptr) continue;
        for (int i = 0; i < np; ++i) inGroup[i] = false;
        for (int l = 0; l < grp->Length(); ++l)
            if ((*grp)[l] >= 0 && (*grp)[l] < np) inGroup[(*grp)[l]] = true;
        for (int l = 0; l < grp->Length() && isolated[g]; ++l) {
            int const pol = (*grp)[l];
            Pol const* p = PolAt(*this, pol);
            if (p == nullptr) continue;
            for (int k = 0; k < p->Length() && isolated[g]; ++k) {
                if (IsPolEdgOpen(pol, k, true)) continue;
                DynamicArray<int> on;
                m_polTopo.PolEdgIncidPolys(PE{pol, k}, on);
                for (int r = 0; r < on.Length(); ++r)
                    if (on[r] < 0 || on[r] >= np || !inGroup[on[r]]) isolated[g] = false;
            }
        }
    }
}

// ---- Other tests
// ---------------------------------------------------------------------------------

void Polys::CalculateOverlapPolI(DynamicArray<int>& out, BBox<double> const& box,
                                 double tol) const {
    for (int j = 0; j < m_pols.Length(); ++j) {
        Pol const* p = m_pols[j];
        if (p == nullptr) continue;
        BBox<double> const& b = p->m_box;
        bool hit = true;
        for (int a = 0; a < 3 && hit; ++a)
            hit = box.min[a] - tol <= b.max[a] && b.min[a] - tol <= box.max[a];
        if (hit) out.Add(j, 16);
    }
}

bool Polys::IsPolVolumeObj() const {
    // A stale topology finds no polygon on an edge, which would read as "not open" everywhere:
    // the uses are then gathered afresh from the polygons, leaving the set's own cache as it is.
    PolTopo<double, Pol> fresh(m_polTopo.m_pols, m_polTopo.m_pnts);
    if (!IsPolTopoBuilt()) fresh.AllocPntPolI();
    SortedUses const uses(IsPolTopoBuilt() ? m_polTopo : fresh);
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* p = m_pols[i];
        if (p == nullptr) continue;
        int const n = p->Length();
        if (!uses.Usable()) {
            for (int k = 0; k < n; ++k)
                if (IsPolEdgOpen(i, k, false)) return false;
            continue;
        }
        // The checks of IsPolEdgOpen before its pairing.
        if (n < 2) continue;
        for (int k = 0; k < n; ++k) {
            int const a = p->m_polPnt[k];
            int const b = p->m_polPnt[(k + 1) % n];
            if (a < 0 || b < 0 || a >= m_pnts.Length() || b >= m_pnts.Length()) continue;
            if (uses.IsOneSided(a, b)) return false;
        }
    }
    return true;
}

bool Polys::IsCutEdgInsidePolygon(int pol, PNTEDGPARAMPARAM const& a, PNTEDGPARAMPARAM const& b,
                                  double tol) {
    Pol* p = PolAt(*this, pol);
    if (p == nullptr) return false;
    // The chord test reads the projection.
    if (p->m_pol2d.m_obj == nullptr) p->Alloc2d();
    if (a.pnt == -1 && a.polPos == -1) return p->IsCutEdgInsidePolygon(a, b, tol);
    DynamicArray<int> at;
    m_polTopo.PntInPolIncid(at, a.pnt, pol);
    // Ascending, so a bridge point is tried at its first position first.
    for (int i = 1; i < at.Length(); ++i)
        for (int j = i; j > 0 && at[j - 1] > at[j]; --j) {
            int const t = at[j];
            at[j] = at[j - 1];
            at[j - 1] = t;
        }
    for (int i = 0; i < at.Length(); ++i) {
        PNTEDGPARAMPARAM c = a;
        c.polPos = at[i];
        if (p->IsCutEdgInsidePolygon(c, b, tol)) return true;
    }
    return false;
}

int Polys::ExportOrientedPoly(DynamicArray<int>& out, Vec3<double> dir, double upper,
                              double lower) {
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* p = m_pols[i];
        if (p == nullptr || p->Length() <= 2) continue;
        V3 n;
        PolNormal(*this, i, n);
        double const ang = dir.Angle(n);
        if (lower < ang && ang < upper) out.Add(i, 16);
    }
    return m_pols.Length();
}

int Polys::ExportOpenEdges(VectorArray<Vec3<double>, double>& starts,
                           VectorArray<Vec3<double>, double>& ends) {
    for (int i = 0; i < m_pols.Length(); ++i) {
        Pol const* p = m_pols[i];
        if (p == nullptr) continue;
        int const n = p->Length();
        for (int k = 0; k < n; ++k) {
            if (!IsPolEdgOpen(i, k, true)) continue;
            // Doubling room: the outline of a large footprint has thousands of open edges.
            int const step = std::max(16, starts.Length());
            starts.Add(p->Pos(k), step);
            ends.Add(p->Pos((k + 1) % n), step);
        }
    }
    return m_pols.Length();
}
