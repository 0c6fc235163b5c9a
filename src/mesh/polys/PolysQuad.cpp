// Quad grids of the polygon set: gathering the four-point polygons into rectangular grids.

#include "base/DynamicGrid.h"
#include "geom/surface/SurFoot.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include <vector>

namespace {

// A four-point polygon while it is linked into grids. corn: its corners (cell order); nb: the
// quad across each side, -1 when none.
struct QuadRec {
    int pol = -1;
    int corn[4] = {-1, -1, -1, -1};
    int nb[4] = {-1, -1, -1, -1};
    bool visited = false;
    bool inGrid = false;
};

// Rotates q's corners so that point d sits at position at; false when d is not a corner.
bool RotateTo(QuadRec& q, int d, int at) {
    int p = -1;
    for (int c = 0; c < 4 && p < 0; ++c)
        if (q.corn[c] == d) p = c;
    if (p < 0) return false;
    int old[4];
    for (int c = 0; c < 4; ++c) old[c] = q.corn[c];
    for (int c = 0; c < 4; ++c) q.corn[(at + c) % 4] = old[(p + c) % 4];
    return true;
}

// The quad reached from q across side k, -1 when none or when it is already in a grid.
int Across(std::vector<QuadRec> const& recs, int q, int k) {
    int const e = recs[q].nb[k];
    if (e < 0 || recs[e].inGrid) return -1;
    return e;
}

} // namespace

template <class Grid>
void Polys::CalculateQuadGrids(DynamicArray<int>& quads, Container<Grid>& polGrids,
                               Container<Grid>& pntGrids) {
    quads.Reset();
    int const polCnt = m_pols.Length();
    std::vector<QuadRec> recs;
    std::vector<int> quadOf(static_cast<std::size_t>(polCnt > 0 ? polCnt : 0), -1);
    int const pntCnt = m_pnts.Length();
    for (int i = 0; i < polCnt; ++i) {
        Pol const* pol = m_pols[i];
        if (pol == nullptr || pol->m_polPnt.Length() != 4) continue;
        QuadRec r;
        r.pol = i;
        bool ok = true;
        for (int c = 0; c < 4; ++c) {
            r.corn[c] = pol->m_polPnt[3 - c];
            if (r.corn[c] < 0 || r.corn[c] >= pntCnt) ok = false;
        }
        quads.Add(i, 16);
        // A quad over a point the store does not hold cannot be walked: listed, never gridded.
        if (!ok) continue;
        quadOf[static_cast<std::size_t>(i)] = static_cast<int>(recs.size());
        recs.push_back(r);
    }
    int const qCnt = static_cast<int>(recs.size());
    if (qCnt == 0) return;

    m_polTopo.Reset();
    m_polTopo.AllocPntPolI();

    // Linking: depth-first over the unvisited quads; each quad is pushed once (marked when
    // pushed), so the walk ends after at most qCnt pops per start.
    DynamicArray<SIEP> on;
    std::vector<int> stack;
    for (int s0 = 0; s0 < qCnt; ++s0) {
        if (recs[s0].visited) continue;
        recs[s0].visited = true;
        stack.push_back(s0);
        while (!stack.empty()) {
            int const b = stack.back();
            stack.pop_back();
            for (int k = 0; k < 4; ++k) {
                if (recs[b].nb[k] >= 0) continue;
                int const c = recs[b].corn[k];
                int const d = recs[b].corn[(k + 1) % 4];
                on.Reset();
                m_polTopo.TwoPntIncidPolys(c, d, on, true);
                int ePol = -1;
                for (int r = 0; r < on.Length() && ePol < 0; ++r)
                    if (on[r].m_elem != recs[b].pol) ePol = on[r].m_elem;
                if (ePol < 0 || ePol >= polCnt) continue;
                int const e = quadOf[static_cast<std::size_t>(ePol)];
                if (e < 0) continue;
                if (!recs[e].visited) {
                    RotateTo(recs[e], d, (k + 2) % 4);
                    recs[e].visited = true;
                    stack.push_back(e);
                }
                if (recs[b].corn[k] == recs[e].corn[(k + 3) % 4] &&
                    recs[b].corn[(k + 1) % 4] == recs[e].corn[(k + 2) % 4]) {
                    recs[b].nb[k] = e;
                    recs[e].nb[(k + 2) % 4] = b;
                }
            }
        }
    }

    // Grids. Every walk below is bounded by qCnt steps and stops at quads already gridded, so
    // closed bands and damaged links end.
    for (int q = 0; q < qCnt; ++q) {
        if (!recs[q].visited || recs[q].inGrid) continue;
        int a = q;
        for (int side : {0, 3}) {
            int const start = a;
            for (int step = 0; step < qCnt; ++step) {
                int const e = Across(recs, a, side);
                if (e < 0 || e == start || e == q) break;
                a = e;
            }
        }
        // Rows: the first across side 1 from a; each next one starts across side 2 from the
        // previous row's start. Quads are marked as they are taken so that no quad enters a
        // grid twice; a row shorter than the first is given back and ends the grid.
        std::vector<std::vector<int>> rows;
        int rowStart = a;
        int count4 = 0;
        for (int l = 0; l < qCnt && rowStart >= 0; ++l) {
            std::vector<int> row;
            int cur = rowStart;
            while (cur >= 0 && (l == 0 || static_cast<int>(row.size()) < count4)) {
                row.push_back(cur);
                recs[cur].inGrid = true;
                cur = Across(recs, cur, 1);
            }
            if (l == 0) {
                count4 = static_cast<int>(row.size());
            } else if (static_cast<int>(row.size()) < count4) {
                for (int x : row) recs[x].inGrid = false;
                break;
            }
            rows.push_back(row);
            rowStart = Across(recs, rowStart, 2);
        }
        int const count3 = static_cast<int>(rows.size());
        if (count4 == 0 || count3 == 0) continue;

        Grid& pg = polGrids.AddEmptyM(4);
        AllocGridFnc(pg.m_rows, pg.m_count_u, pg.m_count_v, pg.m_capacity_u, pg.m_capacity_v,
                     count4, count3);
        Grid& ng = pntGrids.AddEmptyM(4);
        AllocGridFnc(ng.m_rows, ng.m_count_u, ng.m_count_v, ng.m_capacity_u, ng.m_capacity_v,
                     count4 + 1, count3 + 1);
        for (int l = 0; l < count3; ++l)
            for (int m = 0; m < count4; ++m) {
                QuadRec const& r = recs[rows[l][m]];
                pg[m][l] = r.pol;
                ng[m][l] = r.corn[0];
                if (m == count4 - 1) ng[m + 1][l] = r.corn[1];
                if (l == count3 - 1) ng[m][l + 1] = r.corn[3];
                if (m == count4 - 1 && l == count3 - 1) ng[m + 1][l + 1] = r.corn[2];
            }
    }
}

template void Polys::CalculateQuadGrids<DynamicGrid<int>>(DynamicArray<int>&,
                                                          Container<DynamicGrid<int>>&,
                                                          Container<DynamicGrid<int>>&);
