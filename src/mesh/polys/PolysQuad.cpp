// Quad grids of the polygon set: gathering the four-point polygons into rectangular grids.

#include "base/CSys.h"
#include "base/Container2D.h"
#include "base/DynamicGrid.h"
#include "base/PlanarPolygon.h"
#include "base/WrapIndex.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/Polygon2D.h"
#include "geom/surface/SurFoot.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/QuadPolygon.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// A four-point polygon while it is linked into grids. corn: its corners (cell order); nb: the
// quad across each side, -1 when none.
struct QuadRec {
    int pol = -1;
    // Stored in the reverse of the polygon's own order: a polygon 10, 11, 12, 13 gives corners 13,
    // 12, 11, 10. Side k runs from corner k to corner (k + 1) % 4.
    int corn[4] = {-1, -1, -1, -1};
    // Indices into the QuadRec vector, not polygon indices. Links are set in pairs: if nb[k] of
    // one quad is e, then nb[(k + 2) % 4] of e is set to that quad in the same step.
    int nb[4] = {-1, -1, -1, -1};
    // Set when the linking pass reaches the quad. From then on its corners must not be rotated,
    // because the links refer to its side numbers.
    bool visited = false;
    // Set while a row is being collected and cleared again if the row is given back, so it also
    // hides quads from walks that are still running.
    bool inGrid = false;
};

// Rotates q's corners so that point d sits at position at; false when d is not a corner.
bool RotateTo(QuadRec& q, int d, int at) {
    // The cyclic order is kept. With corners 5, 6, 7, 8, d = 7 and at = 0, p becomes 2 and the
    // result is 7, 8, 5, 6.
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

// Works in three stages: collect the quads, link them across shared edges while turning them into
// a common orientation, then cut rectangles out of the links. The quad list is reset first, while
// the grids are appended to whatever the containers already hold. Grid k added to polGrids and
// grid k added to pntGrids describe the same rectangle.
template <class Grid>
void Polys::CalculateQuadGrids(DynamicArray<int>& quads, Container<Grid>& polGrids,
                               Container<Grid>& pntGrids) {
    quads.Reset();
    int const polCnt = m_pols.Length();
    std::vector<QuadRec> recs;
    // Maps a polygon index to its place in recs, which holds only the usable quads; -1 marks
    // polygons that cannot be linked.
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
        // Must be read before the push, since the current size is the index the new record will
        // get.
        quadOf[static_cast<std::size_t>(i)] = static_cast<int>(recs.size());
        recs.push_back(r);
    }
    int const qCnt = static_cast<int>(recs.size());
    // Leaves before the incidence is touched, so m_polTopo keeps its contents when there is
    // nothing to link.
    if (qCnt == 0) return;

    // The edge lookups below query this incidence, so it is set up anew from the present polygons
    // before the first of them.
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
                // Already linked from the other side, when the neighbour was processed first.
                if (recs[b].nb[k] >= 0) continue;
                int const c = recs[b].corn[k];
                int const d = recs[b].corn[(k + 1) % 4];
                on.Reset();
                m_polTopo.TwoPntIncidPolys(c, d, on, true);
                int ePol = -1;
                // On an edge shared by more than two polygons, the first one other than this quad
                // is taken and the rest are ignored.
                for (int r = 0; r < on.Length() && ePol < 0; ++r)
                    if (on[r].m_elem != recs[b].pol) ePol = on[r].m_elem;
                if (ePol < 0 || ePol >= polCnt) continue;
                int const e = quadOf[static_cast<std::size_t>(ePol)];
                if (e < 0) continue;
                if (!recs[e].visited) {
                    // An unvisited quad has no links yet, so it can still be turned freely. For k
                    // = 1, d is corner 2 of b and goes to position 3 of e; if e runs along the
                    // edge the opposite way, its corner 0 then falls on corner 1 of b, and e
                    // continues the row.
                    RotateTo(recs[e], d, (k + 2) % 4);
                    recs[e].visited = true;
                    stack.push_back(e);
                }
                // The link needs both end points to match in opposite direction. A neighbour with
                // the same winding direction along the edge, or one visited earlier and turned
                // differently, stays unlinked, which makes the edge a grid border.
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
        // Goes as far as possible across side 0, then across side 3, to start the grid at its low
        // corner. Reaching the start of the walk or q again means a closed band, and the walk
        // stops there.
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
            // The first row runs until there is no free neighbour and so fixes the width; on a
            // closed band it ends at its own first quad, which is already marked. Later rows are
            // cut at that width, and quads beyond it stay free for another grid.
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
            // The start of the next row has to be looked up after the present row is marked, so
            // that a band closed in this direction does not return to a row already taken.
            rowStart = Across(recs, rowStart, 2);
        }
        int const count3 = static_cast<int>(rows.size());
        if (count4 == 0 || count3 == 0) continue;

        // The first index runs along a row and the second across the rows. Three quads per row in
        // two rows give a 3 by 2 polygon grid and a 4 by 3 point grid.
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
                // Neighbouring quads share corners, so corner 0 is enough inside the grid. The
                // last quad of a row adds corner 1, the last row adds corner 3, and the quad that
                // is last in both adds corner 2 for the far point.
                ng[m][l] = r.corn[0];
                if (m == count4 - 1) ng[m + 1][l] = r.corn[1];
                if (l == count3 - 1) ng[m][l + 1] = r.corn[3];
                if (m == count4 - 1 && l == count3 - 1) ng[m + 1][l + 1] = r.corn[2];
            }
    }
}

// The template body is visible only in this source file, so a further grid type used elsewhere
// needs its own instantiation here.
template void Polys::CalculateQuadGrids<DynamicGrid<int>>(DynamicArray<int>&,
                                                          Container<DynamicGrid<int>>&,
                                                          Container<DynamicGrid<int>>&);

namespace {

using Pol2D = Polygon2D<Points<double>, double>;

// Position in list of the first entry equal to v; -1 when none.
int FindEntry(DynamicArray<int> const& list, int v) {
    for (int k = 0; k < list.Length(); ++k)
        if (list[k] == v) return k;
    return -1;
}

// The outline vertex nearest to q (the first of equal distances).
int QuadNearestVertex(VectorArray<Vec2<double>, double> const& pts, Vec2<double> const& q) {
    int best = -1;
    double bestD = std::numeric_limits<double>::max();
    for (int k = 0; k < pts.Length(); ++k) {
        double const dx = pts[k].x - q.x, dy = pts[k].y - q.y;
        double const d = dx * dx + dy * dy;
        if (d < bestD) bestD = d, best = k;
    }
    return best;
}

} // namespace

// Reduces polygon i to a cell with four corners chosen from its outline. Without a pair, corner 0
// is the one nearest to the minimum of the box in the given frame; with a pair, those two points
// become the side facing side *side of the neighbouring cell. The cell is written only after the
// last check, so a false return leaves it as it was, though the polygon's stored 2D projection may
// have been renewed.
template <class Cell>
bool Polys::CalcQPol(Cell& cell, CSys<double>& frame, int i, int mode, Vec2<int> const* pair,
                     int const* side) {
    if (i < 0 || i >= m_pols.Length() || m_pols[i] == nullptr) return false;
    Pol& pol = *m_pols[i];
    if (pol.m_points == nullptr || pol.m_polPnt.Length() < 3) return false;
    Pol2D* own = pol.m_pol2d.m_obj;
    // A projection whose point count differs from the polygon's is outdated and is built again.
    if (own == nullptr || own->points.Length() != pol.m_polPnt.Length()) {
        pol.Alloc2d();
        own = pol.m_pol2d.m_obj;
    }
    if (own == nullptr || own->points.Length() != pol.m_polPnt.Length()) return false;
    if (!own->orientRecorded) {
        own->acw = CalcAcwOrient2dFnc<double, VectorArray<Vec2<double>, double>>(own->points);
        own->orientRecorded = true;
    }

    // The outline: the first loop as chain positions, anticlockwise in the own projection.
    Container<DynamicArray<int>> loops;
    pol.SeparateIh(loops, false, true);
    if (loops.Length() == 0 || loops[0] == nullptr || loops[0]->Length() < 3) return false;
    DynamicArray<int> polPntI = *loops[0];
    // The corner and side numbering below relies on one direction of travel, so a clockwise
    // outline is reversed.
    if (!own->acw) std::reverse(polPntI.m_buffer, polPntI.m_buffer + polPntI.Length());
    int const n = polPntI.Length();
    // Runs parallel to polPntI: entry k of both belongs to the same outline vertex. The corner
    // numbers are positions in these lists, not point indices.
    DynamicArray<int> pntI;
    for (int k = 0; k < n; ++k) {
        int const pos = polPntI[k];
        if (pos < 0 || pos >= pol.m_polPnt.Length()) return false;
        pntI.Add(pol.m_polPnt[pos], n);
    }
    for (int k = 0; k < n; ++k)
        if (pntI[k] < 0 || pntI[k] >= m_pnts.Length()) return false;

    // The outline in the given frame.
    DynamicArray<int> idx = pntI;
    Pol2D proj(m_pnts, idx, true, true, false, &frame, false);
    if (proj.points.Length() != n) return false;

    // Pair points as outline entries.
    int pa = -1, pb = -1;
    if (pair != nullptr) {
        pa = FindEntry(pntI, pair->x);
        pb = FindEntry(pntI, pair->y);
        if (pa < 0 || pb < 0) return false;
    }

    int corn[4] = {-1, -1, -1, -1};
    if (n == 4) {
        for (int c = 0; c < 4; ++c) corn[c] = c;
    } else if (n == 3) {
        int const d = FindShortestEdgFnc<Points<double>, DynamicArray<int>, Vec3<double>, double>(
            m_pnts, pntI, true);
        // A triangle gets one corner twice, which leaves one side without length. Row d doubles
        // the point opposite edge d: for d = 1, the edge from 1 to 2, this is point 0. An edge
        // number out of range uses row 0.
        int const table[3][4] = {{0, 1, 2, 2}, {0, 1, 2, 0}, {0, 1, 1, 2}};
        int const row = d >= 0 && d < 3 ? d : 0;
        for (int c = 0; c < 4; ++c) corn[c] = table[row][c];
    } else if (mode == 1) {
        // Takes the vertices with the four smallest inner angles. The pair comes first and the
        // largest double marks a vertex as used, so no vertex is chosen twice.
        DynamicArray<double> angles;
        proj.CalculateInnerAngles(angles);
        if (angles.Length() != n) return false;
        int taken = 0;
        double const big = std::numeric_limits<double>::max();
        if (pair != nullptr) {
            corn[taken++] = pa;
            corn[taken++] = pb;
            angles[pa] = big;
            angles[pb] = big;
        }
        while (taken < 4) {
            int best = -1;
            for (int k = 0; k < n; ++k)
                if (angles[k] < big && (best < 0 || angles[k] < angles[best])) best = k;
            if (best < 0) return false;
            corn[taken++] = best;
            angles[best] = big;
        }
    } else {
        BBox2D<double> const& b = proj.box;
        Vec2<double> const boxCorn[4] = {
            Vec2<double>(b.min.x, b.min.y), Vec2<double>(b.max.x, b.min.y),
            Vec2<double>(b.max.x, b.max.y), Vec2<double>(b.min.x, b.max.y)};
        bool dropped[4] = {false, false, false, false};
        int taken = 0;
        // The pair points are corners by themselves, and each removes the nearest box corner still
        // left. The two remaining box corners then select the other two vertices.
        if (pair != nullptr) {
            for (int e : {pa, pb}) {
                corn[taken++] = e;
                int drop = -1;
                double bestD = std::numeric_limits<double>::max();
                for (int c = 0; c < 4; ++c) {
                    if (dropped[c]) continue;
                    double const dx = boxCorn[c].x - proj.points[e].x;
                    double const dy = boxCorn[c].y - proj.points[e].y;
                    double const d = dx * dx + dy * dy;
                    if (d < bestD) bestD = d, drop = c;
                }
                if (drop >= 0) dropped[drop] = true;
            }
        }
        for (int c = 0; c < 4 && taken < 4; ++c) {
            if (dropped[c]) continue;
            int const v = QuadNearestVertex(proj.points, boxCorn[c]);
            if (v < 0) return false;
            corn[taken++] = v;
        }
        if (taken < 4) return false;
    }
    // Selection order was by angle or box corner; sorting restores the order along the outline.
    // The doubled corner of a triangle stays next to itself cyclically: 0, 1, 2, 0 becomes 0, 0,
    // 1, 2.
    std::sort(corn, corn + 4);

    // Rotation of the corners.
    int first = 0;
    if (pair == nullptr) {
        double bestD = std::numeric_limits<double>::max();
        for (int c = 0; c < 4; ++c) {
            double const dx = proj.points[corn[c]].x - proj.box.min.x;
            double const dy = proj.points[corn[c]].y - proj.box.min.y;
            double const d = dx * dx + dy * dy;
            if (d < bestD) bestD = d, first = c;
        }
    } else {
        int at = -1;
        for (int c = 0; c < 4 && at < 0; ++c) {
            int const u = corn[c], v = corn[(c + 1) % 4];
            if ((u == pa && v == pb) || (u == pb && v == pa)) at = c;
        }
        if (at < 0) return false; // the pair is not a side of the cell
        int const s = side != nullptr ? *side : 0;
        // Adjacent cells meet at opposite sides: what is side 1 of the known cell is side 3 of
        // this one.
        int const target = WrapIndex(s + 2, 4);
        // Chosen so that first + target gives at, modulo 4. With at = 0 and target = 3 the result
        // is 1, so cell corners 3 and 0 are sorted corners 0 and 1, the pair. Adding 4 is needed
        // because % keeps the sign of a negative difference.
        first = ((at - target) % 4 + 4) % 4;
    }
    cell.polI = i;
    cell.cornCnt = 4;
    for (int c = 0; c < 4; ++c) cell.cornI[c] = corn[(first + c) % 4];
    cell.pntI = pntI;
    cell.polPntI = polPntI;

    // Copied, because the next call rebuilds the frame that holds it.
    Vec3<double> const k = frame.k;
    frame.Alloc2PntIK(m_pnts.m_pnts[pntI[cell.cornI[0]]].m_pos,
                      m_pnts.m_pnts[pntI[cell.cornI[1]]].m_pos, k);
    return true;
}

// Finds the one polygon across side s that no cell in taken uses yet, and builds its cell through
// CalcQPol with a frame that continues the known cell's directions. Fails when there is no such
// polygon or more than one, or when the shared side's end points cannot form a side of the new
// cell.
template <class Cell, class Table>
bool Polys::CalculateAdjacentQPol(Cell& out, Cell const& cell, Table const& taken, int s,
                                  int mode) {
    if (s < 0 || s > 3 || !cell.IsValid()) return false;
    DynamicArray<int> side;
    cell.CalcEdgPnts(side, s, false);
    if (side.Length() < 2) return false;
    DynamicArray<SIEP> on;
    // A side may run over several outline points; its first edge alone decides which polygon is
    // the neighbour.
    m_polTopo.TwoPntIncidPolys(side[0], side[1], on, false);
    int found = -1, count = 0;
    for (int k = 0; k < on.Length(); ++k) {
        int const p = on[k].m_elem;
        // Skips the cell's own polygon and a repeated entry for the candidate just found, which
        // would otherwise count as a second neighbour.
        if (p == cell.polI || p == found) continue;
        bool held = false;
        for (int u = 0; u < taken.m_count_u && !held; ++u)
            for (int v = 0; v < taken.m_count_v && !held; ++v) {
                auto const* c = taken.m_items[u][v];
                held = c != nullptr && c->polI == p;
            }
        if (held) continue;
        found = p;
        ++count;
    }
    if (count != 1 || found < 0 || found >= m_pols.Length() || m_pols[found] == nullptr)
        return false;

    // Side s runs from b to a, both as point indices.
    int const a = cell.pntI[cell.cornI[(s + 1) % 4]];
    int const b = cell.pntI[cell.cornI[s]];
    Pol const& nb = *m_pols[found];
    int const len = nb.m_polPnt.Length();
    if (len < 3) return false;
    Vec3<double> n;
    if (!PolCornerNorm(m_pnts, nb.m_polPnt[0], nb.m_polPnt[1], nb.m_polPnt[len - 1], n))
        return false;
    Vec3<double> const& pa = m_pnts.m_pnts[a].m_pos;
    Vec3<double> const& pb = m_pnts.m_pnts[b].m_pos;
    CSys<double> frame;
    // Sides 0 and 2 fix the i axis, sides 1 and 3 the j axis. On sides 2 and 3 the points are
    // swapped because these sides run backwards: side 2 goes from corner 2 to corner 3, while i
    // points from corner 3 to corner 2.
    switch (s) {
    case 0:
        frame.Alloc2PntIK(pb, pa, n);
        break;
    case 1:
        frame.Alloc2PntJK(pb, pa, n);
        break;
    case 2:
        frame.Alloc2PntIK(pa, pb, n);
        break;
    default:
        frame.Alloc2PntJK(pa, pb, n);
        break;
    }
    Vec2<int> const pair(b, a);
    return CalcQPol(out, frame, found, mode, &pair, &s);
}

template bool Polys::CalcQPol<QuadPolygon<double>>(QuadPolygon<double>&, CSys<double>&, int, int,
                                                   Vec2<int> const*, int const*);
template bool Polys::CalculateAdjacentQPol<QuadPolygon<double>, Container2D<QuadPolygon<double>>>(
    QuadPolygon<double>&, QuadPolygon<double> const&, Container2D<QuadPolygon<double>> const&, int,
    int);
