// Repair of the plain polygons of a polygon set: welding inside one polygon, crack removal by
// index and by geometry, moving the start corner of a polygon whose first corner is
// degenerate, finding duplicates, the fix-polygons pass and deleting and compacting.
// Every edit of a point list records the removed positions so that the UV maps follow.

#include "base/Line.h"
#include "base/RawArray.h"
#include "geom/elem/AlignPolNorm.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolCrack.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Box test with strict comparisons: every coordinate difference below tol.
bool RepairCoincide(Vec3<double> const& a, Vec3<double> const& b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

bool ValidPnt(Points<double> const& pts, int i) {
    return i >= 0 && i < pts.Length();
}

// The normal at the first corner, as the whole mesh model takes it.
constexpr double c_repairNormTol = 0.001;

// The polygon's normal at its first corner; when that corner is degenerate, at the first
// corner that gives one. Zero when none does (2 points or fewer, or all on one line). A
// reflex corner of a concave polygon turns against it: the normal is then turned to the side
// the whole outline faces (merging compares and re-aligns polygons by the side they face).
Vec3<double> PolNormal(Points<double> const& pts, DynamicArray<int> const& a) {
    Vec3<double> n(0, 0, 0);
    int const c = a.Length();
    if (c < 3) return n;
    for (int k = 0; k < c; ++k)
        if (!ValidPnt(pts, a[k])) return n;
    Vec3<double> whole;
    bool const hasWhole = ::PolNormal(pts, a, whole);
    auto facing = [&](Vec3<double> const& v) { return hasWhole && v.Dot(whole) < 0.0 ? -v : v; };
    if (CalcSurfNormFnc(pts, a, n, c_repairNormTol)) return facing(n);
    for (int k = 1; k < c; ++k) {
        Vec3<double> const& p0 = pts.m_pnts[a[k]].m_pos;
        Vec3<double> const& p1 = pts.m_pnts[a[(k + 1) % c]].m_pos;
        Vec3<double> const& p2 = pts.m_pnts[a[k - 1]].m_pos;
        if (CalcSurfNormFnc(n, p0, p1, p2, c_repairNormTol)) return facing(n);
    }
    return Vec3<double>(0, 0, 0);
}

// The positions of the entries of a whose points are not removable.
void KeptEntries(DynamicArray<int>& pos, DynamicArray<int>& idx, DynamicArray<int> const& a,
                 DynamicArray<unsigned char> const& removable) {
    pos.Reset();
    idx.Reset();
    for (int k = 0; k < a.Length(); ++k)
        if (a[k] < 0 || a[k] >= removable.Length() || removable[a[k]] == 0) {
            pos.Add(k, 8);
            idx.Add(a[k], 8);
        }
}

// Clears the removable flag of every corner of a where the outline turns by more than angle.
// A corner next to a zero-length edge keeps its point: its turn cannot be told, and dropping
// both ends of such an edge would lose a real corner.
void MarkTurns(DynamicArray<unsigned char>& removable, Points<double> const& pts,
               DynamicArray<int> const& a, double angle) {
    int const n = a.Length();
    for (int k = 0; k < n; ++k) {
        int const ip = a[(k - 1 + n) % n], ic = a[k], iq = a[(k + 1) % n];
        if (!ValidPnt(pts, ip) || !ValidPnt(pts, ic) || !ValidPnt(pts, iq)) continue;
        Vec3<double> const u = (pts.m_pnts[ic].m_pos - pts.m_pnts[ip].m_pos).Unit();
        Vec3<double> const v = (pts.m_pnts[iq].m_pos - pts.m_pnts[ic].m_pos).Unit();
        bool turn = true;
        if (u.LengthSq() > 0 && v.LengthSq() > 0) {
            double const cosA = std::fmax(-1.0, std::fmin(1.0, u.Dot(v)));
            turn = std::acos(cosA) > angle;
        }
        if (turn && ic < removable.Length()) removable[ic] = 0;
    }
}

// The points a polygon's entries are welded onto. Each valid entry, in list order, either
// coincides with a point kept so far (the same index, or within tol on every axis), the
// earliest kept one when several do, or is kept itself. Kept points never coincide with each
// other, so the welds a pairwise sweep over the entries would make come out the same.
// A long polygon keeps its points on a grid of cells wider than 2 tol: a point within tol
// lies in the entry's own cell or in the neighbour on the nearer side of each axis, and a
// cell holds only a few kept points. Points off the grid (tol not above 0, a coordinate not
// finite) can only meet their own index.
class WeldKept {
public:
    WeldKept(Points<double> const& pts, DynamicArray<int> const& a, double tol)
        : m_pts(pts), m_tol(tol), m_scan(a.Length() <= c_scanLength) {
        if (m_scan || !(tol > 0.0)) return;
        double largest = 0.0;
        for (int k = 0; k < a.Length(); ++k) {
            if (!ValidPnt(pts, a[k])) continue;
            Vec3<double> const& q = pts.m_pnts[a[k]].m_pos;
            if (OnGridPos(q))
                largest = std::max({largest, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
        }
        // Cells far finer than the coordinates would overflow the cell numbers; wider cells
        // only bring more kept points to the exact test.
        m_cell = std::max(tol * 2.01, largest * 0x1p-36);
        m_cells.reserve(std::size_t(a.Length()));
    }

    // The kept point that point v (a valid index) is welded onto; -1 when none.
    int Match(int v) const {
        Vec3<double> const& q = Pos(v);
        if (m_scan) {
            for (int i = 0; i < m_fewCount; ++i)
                if (Same(m_few[i], v, q)) return m_few[i];
            return -1;
        }
        if (!OnGrid(q)) {
            auto const it = m_byIndex.find(v);
            return it == m_byIndex.end() ? -1 : m_kept[std::size_t(it->second)];
        }
        std::int64_t cell[3];
        int side[3];
        CellOf(q, cell, side);
        int best = -1;
        for (int c = 0; c < 8; ++c) {
            auto const it = m_cells.find(Key(cell, side, c));
            if (it == m_cells.end()) continue;
            for (int h = it->second; h >= 0; h = m_next[std::size_t(h)])
                if ((best < 0 || h < best) && Same(m_kept[std::size_t(h)], v, q)) best = h;
        }
        return best < 0 ? -1 : m_kept[std::size_t(best)];
    }

    // Point v (a valid index that matched none) is kept.
    void Keep(int v) {
        if (m_scan) {
            m_few[m_fewCount++] = v;
            return;
        }
        int const h = int(m_kept.size());
        m_kept.push_back(v);
        Vec3<double> const& q = Pos(v);
        if (!OnGrid(q)) {
            m_next.push_back(-1);
            m_byIndex.emplace(v, h);
            return;
        }
        std::int64_t cell[3];
        int side[3];
        CellOf(q, cell, side);
        // Each cell lists its kept points latest first.
        auto const [it, added] = m_cells.try_emplace(Key(cell, side, 0), h);
        m_next.push_back(added ? -1 : it->second);
        if (!added) it->second = h;
    }

private:
    // Below this many entries a scan over the kept points is cheaper than the grid.
    static constexpr int c_scanLength = 16;

    Points<double> const& m_pts;
    double m_tol;
    bool m_scan;
    double m_cell = 0.0;
    // A short polygon's kept points, in the order kept, with no heap list: most polygons are.
    int m_few[c_scanLength];
    int m_fewCount = 0;
    std::vector<int> m_kept; // a long polygon's kept point indexes, in the order kept
    std::vector<int> m_next; // per kept point: the one listed after it in its cell, or -1
    std::unordered_map<std::uint64_t, int> m_cells; // cell key: its latest kept point
    std::unordered_map<int, int> m_byIndex;         // off the grid: index to kept point

    Vec3<double> const& Pos(int v) const { return m_pts.m_pnts[v].m_pos; }
    static bool OnGridPos(Vec3<double> const& q) {
        return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
    }
    bool OnGrid(Vec3<double> const& q) const { return m_cell > 0.0 && OnGridPos(q); }
    bool Same(int k, int v, Vec3<double> const& q) const {
        return k == v || RepairCoincide(Pos(k), q, m_tol);
    }
    void CellOf(Vec3<double> const& q, std::int64_t (&cell)[3], int (&side)[3]) const {
        double const c[3] = {q.x / m_cell, q.y / m_cell, q.z / m_cell};
        for (int d = 0; d < 3; ++d) {
            double const f = std::floor(c[d]);
            cell[d] = std::int64_t(f);
            side[d] = c[d] - f < 0.5 ? -1 : 1;
        }
    }
    // The key of the cell that combination c (bit d: step to the side on axis d) reaches.
    static std::uint64_t Key(std::int64_t const (&cell)[3], int const (&side)[3], int c) {
        std::uint64_t h = 0;
        for (int d = 0; d < 3; ++d) {
            std::uint64_t const x = std::uint64_t(cell[d] + ((c >> d) & 1 ? side[d] : 0));
            h = (h ^ x) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        return h;
    }
};

} // namespace

bool Polys::IsPolTopoBuilt() const {
    return m_polTopo.m_pntPolI.Length() == m_pnts.Length();
}

void Polys::InvalidatePolTopo() {
    if (IsPolTopoBuilt()) m_polTopo.m_pntPolI.Reset();
}

int Polys::MergePolyPointsUV(int pol, double tol) {
    if (pol < 0 || pol >= m_pols.Length() || m_pols[pol] == nullptr) return 0;
    Pol& p = *m_pols[pol];
    DynamicArray<int>& a = p.m_polPnt;
    int const n = a.Length();
    if (n < 2) return 0;
    WeldKept kept(m_pnts, a, tol);
    for (int k = 0; k < n; ++k) {
        if (!ValidPnt(m_pnts, a[k])) continue;
        int const onto = kept.Match(a[k]);
        if (onto >= 0)
            a[k] = onto;
        else
            kept.Keep(a[k]);
    }
    // Consecutive entries on one point keep the first; the removed positions are taken as the
    // list shrinks, so each is the count kept before it.
    DynamicArray<int> removed;
    int w = 0;
    for (int k = 0; k < n; ++k) {
        if (w > 0 && a[k] == a[w - 1] && ValidPnt(m_pnts, a[k])) {
            removed.Add(w, n);
            continue;
        }
        a[w++] = a[k];
    }
    a.m_length = w;
    if (w >= 2 && a[0] == a[w - 1]) {
        removed.Add(w - 1, n);
        a.m_length = w - 1;
    }
    if (removed.Length() > 0) {
        InvalidatePolTopo();
        p.m_pol2d.ResetObj();
        m_maps.DeletePolPntIUV(pol, removed);
    }
    return removed.Length();
}

int Polys::FixPolygonCracksUV(int pol) {
    if (pol < 0 || pol >= m_pols.Length() || m_pols[pol] == nullptr) return 0;
    Pol& p = *m_pols[pol];
    DynamicArray<int> removed;
    int const r = FixPolygonCrack<int>(&removed, p.m_polPnt);
    if (removed.Length() > 0) {
        InvalidatePolTopo();
        p.m_pol2d.ResetObj();
        m_maps.DeletePolPntIUV(pol, removed);
    }
    return r;
}

void Polys::FixPolygonCrack_angle(DynamicArray<int>& removed, Points<double> const& pts,
                                  DynamicArray<int>& polPnt, double tol) {
    int j = 0;
    // Each step removes two entries or moves j on: bounded by the list length.
    while (polPnt.Length() > 2 && j < polPnt.Length()) {
        int const n = polPnt.Length();
        int const ip = polPnt[(j - 1 + n) % n], ic = polPnt[j], iq = polPnt[(j + 1) % n];
        bool tip = false;
        if (ValidPnt(pts, ip) && ValidPnt(pts, ic) && ValidPnt(pts, iq)) {
            Vec3<double> const& p = pts.m_pnts[ip].m_pos;
            Vec3<double> const& c = pts.m_pnts[ic].m_pos;
            Vec3<double> const& q = pts.m_pnts[iq].m_pos;
            Vec3<double> const u = (q - c).Unit();
            Vec3<double> const v = (p - c).Unit();
            // A previous point on the corner itself is a doubled point, not a spike: taking
            // it for a tip would remove the real corner along with its double.
            if (u.LengthSq() > 0 && v.LengthSq() > 0) {
                double const dist = (p - c).Cross(u).Length();
                double const cosA = std::fmax(-1.0, std::fmin(1.0, u.Dot(v)));
                tip = dist < tol && std::acos(cosA) < std::numbers::pi / 2;
            }
        }
        if (!tip) {
            ++j;
            continue;
        }
        polPnt.Delete(j);
        removed.Add(j, 4);
        int const n1 = polPnt.Length();
        int const g = ((j - 1) % n1 + n1) % n1;
        polPnt.Delete(g);
        removed.Add(g, 4);
        int const n2 = polPnt.Length();
        if (n2 == 0) break;
        j = ((g - 1) % n2 + n2) % n2 + 1;
    }
}

int Polys::FixPolygonCracksUV_angle(int pol, double tol) {
    if (pol < 0 || pol >= m_pols.Length() || m_pols[pol] == nullptr) return 0;
    Pol& p = *m_pols[pol];
    DynamicArray<int> removed;
    FixPolygonCrack_angle(removed, m_pnts, p.m_polPnt, tol);
    if (removed.Length() > 0) {
        InvalidatePolTopo();
        p.m_pol2d.ResetObj();
        m_maps.DeletePolPntIUV(pol, removed);
    }
    return removed.Length();
}

bool Polys::FixDegeneratePolyUV(int pol, bool& unfixable) {
    unfixable = false;
    if (pol < 0 || pol >= m_pols.Length() || m_pols[pol] == nullptr) return false;
    Pol& p = *m_pols[pol];
    DynamicArray<int>& a = p.m_polPnt;
    int const n = a.Length();
    if (n <= 2) return false;
    // Most polygons turn clearly at their first corner: the search would stop there.
    Vec3<double> const& first = m_pnts.m_pnts[a[0]].m_pos;
    if (PolCornerClearlyTurns(m_pnts.m_pnts[a[1]].m_pos - first,
                              m_pnts.m_pnts[a[n - 1]].m_pos - first))
        return false;
    Vec3<double> nrm;
    int const j = PolNormRotation(m_pnts, a.m_buffer, n, nrm);
    if (j == 0) return false;
    p.m_pol2d.ResetObj();
    if (j < 0) {
        // One full cycle would bring the chain back to its order on entry.
        unfixable = true;
        return false;
    }
    ArrayShiftFnc<int>(a, n, j);
    InvalidatePolTopo();
    m_maps.ShiftPolygonUV(pol, j);
    return true;
}

void Polys::CalculateRedundantPol(DynamicArray<int>& out, int pol) const {
    if (pol < 0 || pol >= m_pols.Length() || m_pols[pol] == nullptr) return;
    if (!IsPolTopoBuilt()) return;
    Pol const& me = *m_pols[pol];
    DynamicArray<int> const& a = me.m_polPnt;
    for (int k = 0; k < a.Length(); ++k) {
        int const pt = a[k];
        if (pt < 0 || pt >= m_polTopo.m_pntPolI.Length() || m_polTopo.m_pntPolI[pt] == nullptr)
            continue;
        // One look per shared point, also when the polygon visits it twice.
        bool seen = false;
        for (int e = 0; e < k && !seen; ++e) seen = a[e] == pt;
        if (seen) continue;
        DynamicArray<PPI> const& uses = *m_polTopo.m_pntPolI[pt];
        PPI own;
        for (int u = 0; u < uses.Length(); ++u)
            if (uses[u].m_pol == pol) {
                own = uses[u];
                break;
            }
        if (own.m_pol < 0) continue;
        for (int u = 0; u < uses.Length(); ++u) {
            int const q = uses[u].m_pol;
            if (q == pol || q < 0 || q >= m_pols.Length() || m_pols[q] == nullptr) continue;
            if (me.IsEqual(*m_pols[q], uses[u], own)) out.Add(q, 8);
        }
    }
}

void Polys::CalculateRedundantSurf(DynamicArray<int>& out, int surf) const {
    if (surf < 0 || surf >= m_surfs.Length() || m_surfs[surf] == nullptr) return;
    Container<DynamicArray<SIEP>> const& inc = m_surfTopo.m_pntSurfI;
    if (inc.Length() != m_pnts.Length()) return;
    // The surfaces meeting surf at a point of its usable edges, each once.
    DynamicArray<int> cand;
    for (int p = 0; p < inc.Length(); ++p) {
        DynamicArray<SIEP> const* l = inc[p];
        if (l == nullptr) continue;
        bool mine = false;
        for (int u = 0; u < l->Length() && !mine; ++u) mine = (*l)[u].m_elem == surf;
        if (!mine) continue;
        for (int u = 0; u < l->Length(); ++u) {
            int const s = (*l)[u].m_elem;
            if (s == surf || s < 0 || s >= m_surfs.Length() || m_surfs[s] == nullptr) continue;
            bool known = false;
            for (int c = 0; c < cand.Length() && !known; ++c) known = cand[c] == s;
            if (!known) cand.Add(s, 8);
        }
    }
    for (int c = 0; c < cand.Length(); ++c)
        if (m_surfs[surf]->IsEqual(*m_surfs[cand[c]])) out.Add(cand[c], 8);
}

int Polys::FixPolysUV(DynamicArray<int>& bad, DynamicArray<int>& fixed, st_FIXPOLYS& counts,
                      double tol) {
    bad.Reset();
    fixed.Reset();
    counts = st_FIXPOLYS{};
    for (int j = 0; j < m_pols.Length(); ++j) {
        if (m_pols[j] == nullptr) continue;
        bool changed = false, isBad = false;
        // The polygon reader merges a point named twice in a row already; the source element
        // still names it twice, so a polygon read with fewer points than its element has them
        // merged as well, and is written again.
        int const elem = m_pols[j]->m_elemI;
        DynamicArray<int> const* source =
            m_elems != nullptr && elem >= 0 && elem < m_elems->ElemCount()
                ? m_elems->m_elemPnts[elem]
                : nullptr;
        bool const shortened = source != nullptr && source->Length() != m_pols[j]->Length();
        if (MergePolyPointsUV(j, tol) != 0 || shortened) {
            ++counts.nRedundantPnt;
            changed = true;
        }
        if (FixPolygonCracksUV(j) != 0) {
            ++counts.nScratch;
            changed = true;
        }
        bool unfixable = false;
        if (FixDegeneratePolyUV(j, unfixable)) {
            ++counts.nDegenerateFixed;
            changed = true;
        } else if (unfixable) {
            ++counts.nDegenerateDeleted;
            isBad = true;
        }
        int const n = m_pols[j]->Length();
        if (n == 0) {
            ++counts.nPnt0;
            isBad = true;
        } else if (n == 1) {
            ++counts.nPnt1;
            isBad = true;
        } else if (n == 2) {
            ++counts.nPnt2;
            isBad = true;
        }
        if (isBad)
            bad.Add(j, 8);
        else if (changed)
            fixed.Add(j, 8);
    }
    return 0;
}

void Polys::SetPolNull(DynamicArray<int> const& pols) {
    DynamicArray<int> valid;
    for (int k = 0; k < pols.Length(); ++k) {
        int const i = pols[k];
        if (i < 0 || i >= m_pols.Length()) continue;
        m_maps.SetPolNull(i);
        valid.Add(i, 8);
    }
    m_pols.SetNull(valid);
}

bool Polys::ShrinkPolNull() {
    int const n = m_pols.Length();
    bool any = false;
    for (int i = 0; i < n; ++i)
        if (m_pols[i] == nullptr) {
            // The UV polygon of an empty slot goes with it, whatever it held.
            m_maps.SetPolNull(i);
            any = true;
        }
    if (!any) return false;
    // A built topology stays true to the renumbered polygons.
    m_polTopo.ShrinkNullPols();
    m_maps.ShrinkNullPolys();
    int kept = 0;
    for (int i = 0; i < n; ++i)
        if (m_pols[i] != nullptr) m_pols.m_items[kept++] = m_pols[i];
    m_pols.m_count = kept;
    return true;
}

int Polys::FixPOlygons() {
    DynamicArray<int> del;
    for (int i = 0; i < m_pols.Length(); ++i)
        if (m_pols[i] != nullptr && m_pols[i]->Length() <= 2) del.Add(i, 8);
    if (del.Length() == 0) return 0;
    SetPolNull(del);
    ShrinkNull();
    return del.Length();
}

void Polys::ReducePolysUV(Polys& out, DynamicArray<int>& consumed, bool reducePnt, bool unifyPols,
                          double angle) {
    if (!IsPolTopoBuilt()) {
        m_polTopo.Reset();
        m_polTopo.AllocPntPolI();
    }
    int const nPol = m_pols.Length();
    int const nPnt = m_pnts.Length();
    VectorArray<Vec3<double>, double> normals(nPol);
    for (int j = 0; j < nPol; ++j)
        normals[j] =
            m_pols[j] != nullptr ? PolNormal(m_pnts, m_pols[j]->m_polPnt) : Vec3<double>(0, 0, 0);
    DynamicArray<int> groupOf(nPol);
    for (int j = 0; j < nPol; ++j) groupOf[j] = -1;
    Container<DynamicArray<int>> rows;

    if (unifyPols && nPol > 0) {
        // Only polygons without a normal at any corner go; one whose first corner alone is
        // degenerate has a normal from another corner and stays.
        DynamicArray<int> del;
        for (int j = 0; j < nPol; ++j)
            if (m_pols[j] != nullptr && normals[j].LengthSq() == 0) del.Add(j, 8);
        SetPolNull(del);

        DynamicArray<int> nb;
        for (int j = 0; j < nPol; ++j) {
            Pol const* pj = m_pols[j];
            if (pj == nullptr) continue;
            if (groupOf[j] < 0) {
                groupOf[j] = rows.Length();
                rows.AddEmptyM(8).Add(j, 8);
            }
            int cur = groupOf[j];
            for (int k = 0; k < pj->Length(); ++k) {
                nb.Reset();
                m_polTopo.PolEdgIncidPolys(PE{j, k}, nb);
                for (int t = 0; t < nb.Length(); ++t) {
                    int const q = nb[t];
                    if (q < 0 || q >= nPol || m_pols[q] == nullptr || groupOf[q] == cur) continue;
                    Pol const* pq = m_pols[q];
                    if (pj->m_elemI != -1 && pq->m_elemI != -1 && m_elems != nullptr &&
                        m_elems->IsElemSel(pj->m_elemI) != m_elems->IsElemSel(pq->m_elemI))
                        continue;
                    double const ang = normals[j].Angle(normals[q]);
                    if (!(ang >= 0 && ang < angle)) continue;
                    if (groupOf[q] < 0) {
                        groupOf[q] = cur;
                        rows[cur]->Add(q, 8);
                        continue;
                    }
                    // Move the whole current group into q's group.
                    int const other = groupOf[q];
                    DynamicArray<int>& from = *rows[cur];
                    for (int m = 0; m < from.Length(); ++m) {
                        groupOf[from[m]] = other;
                        rows[other]->Add(from[m], 8);
                    }
                    from.Reset();
                    if (cur == rows.Length() - 1) rows.DeleteLast();
                    cur = other;
                }
            }
        }
    }

    if (out.m_pnts.Length() == 0) out.m_pnts.Copy(m_pnts);
    Container<VectorArray<Vec2<double>, double>> scratch;
    for (int m = 0; m < m_maps.Length(); ++m) {
        VectorArray<Vec2<double>, double>& v = scratch.AddEmptyM(m_maps.Length());
        v.ReAlloc(nPnt);
        for (int p = 0; p < v.Length(); ++p) v[p] = Vec2<double>(0, 0);
    }
    out.m_maps.Unify(m_maps, out.m_pols.Length());
    int const outFirst = out.m_pols.Length();

    auto inBigGroup = [&](int j) {
        int const g = groupOf[j];
        return g >= 0 && g < rows.Length() && rows[g]->Length() > 1;
    };
    for (int g = 0; g < rows.Length(); ++g) {
        DynamicArray<int>& members = *rows[g];
        if (members.Length() <= 1) continue;
        for (int m = 0; m < members.Length(); ++m) consumed.Add(members[m], 16);
        UnifyPolys(out, members, &groupOf, &scratch, normals);
    }

    if (!reducePnt) return;
    DynamicArray<unsigned char> removable(nPnt);
    for (int p = 0; p < nPnt; ++p) removable[p] = 1;
    // A host point that a host element outside this set also uses must stay.
    if (m_elems != nullptr) {
        int const nElem = m_elems->ElemCount();
        DynamicArray<unsigned char> inSet(nElem > 0 ? nElem : 1);
        for (int e = 0; e < inSet.Length(); ++e) inSet[e] = 0;
        for (int j = 0; j < nPol; ++j)
            if (m_pols[j] != nullptr && m_pols[j]->m_elemI >= 0 && m_pols[j]->m_elemI < nElem)
                inSet[m_pols[j]->m_elemI] = 1;
        for (int j = 0; j < nPol; ++j) {
            if (m_pols[j] == nullptr) continue;
            DynamicArray<int> const& a = m_pols[j]->m_polPnt;
            for (int k = 0; k < a.Length(); ++k) {
                if (!ValidPnt(m_pnts, a[k])) continue;
                Pnt<double> const& rec = m_pnts.m_pnts[a[k]];
                if (rec.m_status != Pnt<double>::c_elem) continue;
                int const hp = rec.m_tag;
                if (hp < 0 || hp >= m_elems->m_pntElems.Length() ||
                    m_elems->m_pntElems[hp] == nullptr)
                    continue;
                DynamicArray<int> const& users = *m_elems->m_pntElems[hp];
                for (int e = 0; e < users.Length(); ++e)
                    if (users[e] < 0 || users[e] >= nElem || inSet[users[e]] == 0)
                        removable[a[k]] = 0;
            }
        }
    }
    for (int i = outFirst; i < out.m_pols.Length(); ++i)
        if (out.m_pols[i] != nullptr)
            MarkTurns(removable, out.m_pnts, out.m_pols[i]->m_polPnt, angle);
    for (int j = 0; j < nPol; ++j)
        if (m_pols[j] != nullptr && !inBigGroup(j))
            MarkTurns(removable, m_pnts, m_pols[j]->m_polPnt, angle);

    DynamicArray<int> pos, idx;
    for (int i = outFirst; i < out.m_pols.Length(); ++i) {
        Pol* p = out.m_pols[i];
        if (p == nullptr) continue;
        KeptEntries(pos, idx, p->m_polPnt, removable);
        if (pos.Length() >= p->Length() || pos.Length() < 3) continue;
        Vec3<double> const nrm = PolNormal(out.m_pnts, p->m_polPnt);
        int const e = p->m_elemI, c = p->m_sketchColor, m = p->m_matI, x = p->m_extraI;
        if (!p->AllocPol(idx) || p->Length() != idx.Length()) continue;
        p->SetElemSketchMat(e, c, m, x);
        out.m_maps.RepositionUVPolPnt(i, pos);
        out.AlignPolygonUV(i, nrm);
    }
    for (int j = 0; j < nPol; ++j) {
        Pol const* pj = m_pols[j];
        if (pj == nullptr || inBigGroup(j)) continue;
        KeptEntries(pos, idx, pj->m_polPnt, removable);
        if (pos.Length() >= pj->Length() || pos.Length() < 3) continue;
        int const ni = out.m_pols.Length();
        if (!out.AddPol(idx, nPol)) continue;
        if (out.m_pols[ni]->Length() != idx.Length()) {
            // The chain lost repeated neighbours: leave the polygon as it was.
            out.m_pols.DeleteLast();
            continue;
        }
        out.m_maps.AddUVPol_pntext(j, nPol, m_maps);
        out.m_maps.RepositionUVPolPnt(ni, pos);
        out.m_pols[ni]->SetElemSketchMat(*pj);
        out.AlignPolygonUV(ni, normals[j]);
        consumed.Add(j, 16);
    }
}

void Polys::ReducePolysUV(bool reducePnt, bool unifyPols, double angle) {
    DynamicArray<int> consumed;
    if (m_elems != nullptr) {
        Polys tmp(*m_elems);
        ReducePolysUV(tmp, consumed, reducePnt, unifyPols, angle);
        SetPolNull(consumed);
        ShrinkPolNull();
        AddPolysEqualPntsUV(tmp);
    } else {
        // A set built only in memory: a temporary over the same (absent) interface.
        Polys tmp(*this, false, nullptr);
        tmp.Reset();
        ReducePolysUV(tmp, consumed, reducePnt, unifyPols, angle);
        SetPolNull(consumed);
        ShrinkPolNull();
        AddPolysEqualPntsUV(tmp);
    }
    InvalidatePolTopo();
}
