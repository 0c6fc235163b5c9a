// The automatic roof object: a hip roof over the footprint of its parent.

#include "objects/roof/AutoRoofObj.h"

#include "base/BBox.h"
#include "base/BoxCandidates.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "geom/curve/SegCut.h"
#include "geom/segment/BaseSegment.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/FSurf.h"
#include "mesh/polys/Polys.h"
#include "objbase/ObjCells.h"
#include "objects/prim/PrimOpt.h"
#include "objects/roof/AutoRoofModules.h"
#include "objects/roof/Roof.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace {

// clang-format off
OptTagDesc const c_autoRoofOptTags[] = {
    {"CustMat", OptTagKind::Int, 0, 0, nullptr, 0, 0},
    {"RoofMat", OptTagKind::Other, 0, 0, &OptTagNew<CMaterial>, BMaterial::c_skey, c_optTagKept},
    {"ObjPortAxis", OptTagKind::Nested, 0, 0, &CreateCellOf<PortAxisOpt>, PortAxisOpt::c_skey, 0},
    {"ParentGeom", OptTagKind::Enum, 1, 0, &CreateCellOf<ec_WrapExportType>, ec_WrapExportType::c_skey, 0},
    {"MaxIter", OptTagKind::Int, 10000, 0, nullptr, 0, 0},
};
// clang-format on
static_assert(std::size(c_autoRoofOptTags) == AutoRoofObjOpt::c_tagCount);
OptTagTable const c_autoRoofOptTable{c_autoRoofOptTags,
                                     static_cast<int>(std::size(c_autoRoofOptTags))};

template <class C>
Cell* AutoRoofMake() {
    return new C();
}

PrimOptTag const c_autoRoofObjTags[] = {{"Data", AutoRoofMake<AutoRoofObjOpt>, 0},
                                        {"Roof", AutoRoofMake<RoofOpt>, 0},
                                        {"Pan", AutoRoofMake<LwNumPanel>, 0}};
constexpr int c_autoRoofObjTagCount = static_cast<int>(std::size(c_autoRoofObjTags));

// One straight piece of an outline.
struct AutoRoofEdge {
    Vec3<double> a;
    Vec3<double> b;
};

bool AutoRoofSame(Vec3<double> const& p, Vec3<double> const& q, double tol) {
    return std::fabs(p.x - q.x) <= tol && std::fabs(p.y - q.y) <= tol &&
           std::fabs(p.z - q.z) <= tol;
}

// The outline of the union of polygons from their open edges: an edge of one polygon that
// meets a corner of another in its middle (a T-junction) is split there, and pieces run once
// each way (the stretch two neighbours share) cancel, so that only the union's boundary and
// its holes are left.
void AutoRoofOutline(std::vector<AutoRoofEdge>& out,
                     VectorArray<Vec3<double>, double> const& starts,
                     VectorArray<Vec3<double>, double> const& ends, double tol) {
    std::vector<AutoRoofEdge> pieces;
    std::vector<std::pair<double, Vec3<double>>> cuts;
    int const n = starts.Length();
    pieces.reserve(static_cast<size_t>(n));
    // The corners (2k: start of edge k, 2k + 1: its end) in cells over the two axes along which
    // the outline spreads most, so that each edge looks only at the corners in the cells it
    // passes through (a sweep along one axis would meet every corner of a round outline's
    // flanks); those are then taken in the order of the edges. The cells are sized by the edges,
    // not by the spread: an outline's corners lie along a line, so cells of the spread over the
    // square root of their count would each hold about that many, and each edge try them all.
    auto corner = [&](int c) -> Vec3<double> const& {
        return c % 2 == 0 ? starts[c / 2] : ends[c / 2];
    };
    Vec3<double> lo3 = n > 0 ? starts[0] : Vec3<double>(0, 0, 0), hi3 = lo3;
    for (int c = 0; c < 2 * n; ++c)
        for (int a = 0; a < 3; ++a) {
            lo3[a] = std::min(lo3[a], corner(c)[a]);
            hi3[a] = std::max(hi3[a], corner(c)[a]);
        }
    int ax[3] = {0, 1, 2};
    std::sort(ax, ax + 3, [&](int a, int b) { return hi3[a] - lo3[a] > hi3[b] - lo3[b]; });
    int const u = ax[0], v = ax[1];
    double const spread = std::max(hi3[u] - lo3[u], hi3[v] - lo3[v]);
    double reach = 0.0;
    for (int i = 0; i < n; ++i)
        reach +=
            std::max(std::fabs(ends[i][u] - starts[i][u]), std::fabs(ends[i][v] - starts[i][v]));
    // Cells half as wide as an edge reaches on average; at most 8 n + 16 a side, so that a long
    // edge among short ones crosses a bounded number of rows and the rows can be listed.
    double const maxSide = 8.0 * n + 16.0;
    double h = n > 0 ? reach / (2.0 * n) : 0.0;
    if (!(h >= spread / maxSide)) h = spread / maxSide;
    long long const side = h > 0.0 ? static_cast<long long>(std::min(spread / h, maxSide)) + 1 : 1;
    // The floor of the quotient, clamped to the cells: a quotient below 1 (or not a number) is
    // in cell 0, one at or past side - 1 in the last, and the floor of any other is its
    // truncation.
    auto cellOf = [&](double x, double o) -> long long {
        double const c = h > 0.0 ? (x - o) / h : 0.0;
        if (!(c >= 1.0)) return 0;
        return c >= double(side - 1) ? side - 1 : static_cast<long long>(c);
    };
    // (cell, corner) in the order of the cells, row by row along v, and where each row starts.
    // The search reads the cells' keys, corners and positions in that order, each kind in a list
    // of its own: a row is scanned without going back to the edges for a corner's position.
    // The corners are counted out by row, then each row is sorted by its cells.
    std::vector<long long> cornerKey(2 * static_cast<size_t>(n));
    std::vector<int> rowStart(static_cast<size_t>(side) + 1, 0);
    for (int c = 0; c < 2 * n; ++c) {
        cornerKey[c] = cellOf(corner(c)[v], lo3[v]) * side + cellOf(corner(c)[u], lo3[u]);
        ++rowStart[static_cast<size_t>(cornerKey[c] / side) + 1];
    }
    for (size_t r = 1; r < rowStart.size(); ++r) rowStart[r] += rowStart[r - 1];
    std::vector<std::pair<long long, int>> cells(2 * static_cast<size_t>(n));
    {
        std::vector<int> fill(rowStart.begin(), rowStart.end() - 1);
        for (int c = 0; c < 2 * n; ++c)
            cells[size_t(fill[static_cast<size_t>(cornerKey[c] / side)]++)] = {cornerKey[c], c};
    }
    for (size_t r = 0; r + 1 < rowStart.size(); ++r)
        std::sort(cells.begin() + rowStart[r], cells.begin() + rowStart[r + 1]);
    std::vector<long long> cellKey(cells.size());
    std::vector<int> cellCorner(cells.size());
    std::vector<Vec3<double>> cellPos(cells.size());
    std::vector<double> cellU(cells.size()), cellV(cells.size());
    for (size_t k = 0; k < cells.size(); ++k) {
        cellKey[k] = cells[k].first;
        cellCorner[k] = cells[k].second;
        cellPos[k] = corner(cells[k].second);
        cellU[k] = cellPos[k][u];
        cellV[k] = cellPos[k][v];
    }
    // A corner taken lies within tol of a point of the edge, so within the edge's box grown by
    // the margin below: a corner of a cell the edge passes that lies outside that box is not
    // tried. This holds while no product of two coordinates overflows and tol is not negative;
    // the box is grown by a little more for the squares that underflow in the distance.
    constexpr double c_boxedLimit = 1e150;
    constexpr double c_underflow = 1e-140;
    bool boxed = tol >= 0.0 && tol <= c_boxedLimit;
    for (int c = 0; c < 2 * n && boxed; ++c)
        for (int a = 0; a < 3; ++a) boxed = boxed && std::fabs(corner(c)[a]) <= c_boxedLimit;
    // The rows and cells taken reach this much further, for the rounding of the cells.
    double const slack = 1e-9 * h + 1e-12 * (std::fabs(lo3[u]) + std::fabs(lo3[v]) + spread);
    double const lou = lo3[u], lov = lo3[v];
    std::vector<std::pair<int, double>> near;
    for (int i = 0; i < n; ++i) {
        Vec3<double> const a = starts[i];
        Vec3<double> const e = ends[i];
        Vec3<double> const d = e - a;
        double const len = d.Length();
        cuts.clear();
        near.clear();
        if (len > 0.0) {
            double const au = a[u], av = a[v], eu = e[u], ev = e[v], du = d[u], dv = d[v];
            // Wide enough for the rounding of the projection.
            // A corner taken lies within tol of the edge, so within its box grown by this.
            double const margin = 2 * tol + 1e-12 * (len + std::fabs(au) + std::fabs(eu) +
                                                     std::fabs(av) + std::fabs(ev));
            double const reachOut = margin + slack;
            double const u0 = std::min(au, eu) - reachOut;
            double const u1 = std::max(au, eu) + reachOut;
            double const v0 = std::min(av, ev) - reachOut;
            double const v1 = std::max(av, ev) + reachOut;
            long long const j0 = cellOf(v0, lov);
            long long const j1 = cellOf(v1, lov);
            // The box the corners tried lie in (everything when it does not hold).
            double const bu0 = boxed ? u0 - c_underflow : -HUGE_VAL;
            double const bu1 = boxed ? u1 + c_underflow : HUGE_VAL;
            double const bv0 = boxed ? v0 - c_underflow : -HUGE_VAL;
            double const bv1 = boxed ? v1 + c_underflow : HUGE_VAL;
            for (long long j = j0; j <= j1; ++j) {
                // The stretch of the edge over the row (grown by the margin; the first and
                // last rows reach out, as they hold what lies beyond the cells).
                double lu = u0, hu = u1;
                if (dv != 0.0) {
                    double const b0 = j == 0 ? -HUGE_VAL : lov + double(j) * h - reachOut;
                    double const b1 = j == side - 1 ? HUGE_VAL : lov + double(j + 1) * h + reachOut;
                    double t0 = (b0 - av) / dv, t1 = (b1 - av) / dv;
                    if (t0 > t1) std::swap(t0, t1);
                    t0 = std::max(t0, 0.0);
                    t1 = std::min(t1, 1.0);
                    if (t0 > t1) continue;
                    double const p0 = au + du * t0, p1 = au + du * t1;
                    lu = std::max(u0, std::min(p0, p1) - reachOut);
                    hu = std::min(u1, std::max(p0, p1) + reachOut);
                }
                long long const* const rowFrom = cellKey.data() + rowStart[static_cast<size_t>(j)];
                long long const* const rowTo =
                    cellKey.data() + rowStart[static_cast<size_t>(j) + 1];
                if (rowFrom == rowTo) continue;
                long long const* const from =
                    std::lower_bound(rowFrom, rowTo, j * side + cellOf(lu, lou));
                long long const* const to =
                    std::lower_bound(from, rowTo, j * side + cellOf(hu, lou) + 1);
                for (auto k = from - cellKey.data(); k < to - cellKey.data(); ++k) {
                    double const qu = cellU[size_t(k)], qv = cellV[size_t(k)];
                    if (!(qu >= bu0 && qu <= bu1 && qv >= bv0 && qv <= bv1)) continue;
                    Vec3<double> const& q = cellPos[size_t(k)];
                    double const t = (q - a).Dot(d) / len;
                    if (t <= tol || t >= len - tol) continue;
                    if ((a + d * (t / len)).Dist(q) > tol) continue;
                    near.emplace_back(cellCorner[size_t(k)], t);
                }
            }
            // The corners that cut the edge, in their order.
            std::sort(near.begin(), near.end());
            for (auto const& [c, t] : near) cuts.emplace_back(t, corner(c));
        }
        std::sort(cuts.begin(), cuts.end(),
                  [](auto const& x, auto const& y) { return x.first < y.first; });
        Vec3<double> from = a;
        for (auto const& c : cuts) {
            if (AutoRoofSame(from, c.second, tol)) continue;
            pieces.push_back({from, c.second});
            from = c.second;
        }
        if (!AutoRoofSame(from, ends[i], tol)) pieces.push_back({from, ends[i]});
    }
    // Each piece cancels with the first later piece that runs back over it; the candidates are
    // the pieces whose end lies near its start in x.
    int const m = static_cast<int>(pieces.size());
    std::vector<int> byEnd(m);
    std::vector<double> endX(m);
    // Which of the pieces whose ends share an x comes first does not matter (a piece cancels
    // with the first of its candidates, whatever their order): without a NaN, the pieces are
    // sorted as (x, piece) pairs, read where they lie.
    bool const numbers = std::none_of(pieces.begin(), pieces.end(),
                                      [](AutoRoofEdge const& p) { return std::isnan(p.b.x); });
    if (numbers) {
        std::vector<std::pair<double, int>> order(m);
        for (int k = 0; k < m; ++k) order[k] = {pieces[k].b.x, k};
        std::sort(order.begin(), order.end());
        for (int k = 0; k < m; ++k) {
            endX[k] = order[k].first;
            byEnd[k] = order[k].second;
        }
    } else {
        for (int k = 0; k < m; ++k) byEnd[k] = k;
        std::sort(byEnd.begin(), byEnd.end(),
                  [&](int a, int b) { return pieces[a].b.x < pieces[b].b.x; });
        for (int k = 0; k < m; ++k) endX[k] = pieces[byEnd[k]].b.x;
    }
    std::vector<bool> gone(pieces.size(), false);
    for (int i = 0; i < m; ++i) {
        if (gone[i]) continue;
        double const margin = 2 * tol + 1e-12 * std::fabs(pieces[i].a.x);
        auto const from =
            std::lower_bound(endX.begin(), endX.end(), pieces[i].a.x - margin) - endX.begin();
        int match = -1;
        for (auto c = from; c < m && endX[c] <= pieces[i].a.x + margin; ++c) {
            int const k = byEnd[c];
            if (k <= i || gone[k] || (match >= 0 && k > match)) continue;
            if (AutoRoofSame(pieces[i].a, pieces[k].b, tol) &&
                AutoRoofSame(pieces[i].b, pieces[k].a, tol))
                match = k;
        }
        if (match >= 0) gone[i] = gone[match] = true;
    }
    out.reserve(out.size() + pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!gone[i]) out.push_back(pieces[i]);
}

// The segments that give a hole as a hole: the parent's closed curves in the top plane (a curve
// is an outline, not material, so one inside another outline leaves a courtyard) and the hole
// loops of its flat faces there. A gap that the parent's polygons enclose is not among them:
// host polygons have no holes, so the room inside a ring of walls cannot be told from a yard
// enclosed by a slab, and such a gap is covered.
struct AutoRoofHoleSegs {
    struct Item {
        BaseSegment<double> const* seg;
        BBox<double> box; // of its control points, which hold the segment
        bool curved;      // not a line: frozen into lines that stray from it up to the freeze
    };
    std::vector<Item> items;
    double freezeErr = 0.0;
    // The segments' boxes in a tree, made at the first question after the last Add.
    mutable std::unique_ptr<BoxCandidates> tree;
    mutable size_t treeCount = 0;
    mutable std::vector<int> hits;
    // The angle limit of Curs::ReduceLines.
    static constexpr double c_mergeAngle = 0.001;

    void Add(BaseSegment<double> const* seg) {
        if (seg == nullptr || seg->Count() == 0) return;
        Item it{seg, {}, seg->Count() > 2};
        it.box.min = it.box.max = seg->PC(0).CalcCp();
        for (int k = 1; k < seg->Count(); ++k) it.box.AddPnt(seg->PC(k).CalcCp());
        items.push_back(it);
    }
    // Whether p lies within dist of one of the segments (a curved one: dist beyond the freeze).
    // Only the segments whose boxes come that near are tried: a courtyard of n segments would
    // otherwise try every one of them at each of its n segments.
    bool Holds(Vec3<double> const& p, double near) const {
        if (tree == nullptr || treeCount != items.size()) {
            std::vector<BBox<double>> boxes(items.size());
            for (size_t k = 0; k < items.size(); ++k) boxes[k] = items[k].box;
            tree = std::make_unique<BoxCandidates>(boxes, std::vector<char>(items.size(), 1));
            treeCount = items.size();
        }
        BBox<double> at;
        at.min = at.max = p;
        at.valid = true;
        // The widest distance of any segment, a little wider for the rounding of the tree's
        // comparisons.
        double const reach = (near + freezeErr) * (1 + 1e-12) + 1e-300;
        tree->Near(hits, at, reach);
        for (int k : hits) {
            Item const& it = items[size_t(k)];
            double const dist = it.curved ? near + freezeErr : near;
            bool inBox = true;
            for (int c = 0; c < 3 && inBox; ++c)
                inBox = p[c] >= it.box.min[c] - dist && p[c] <= it.box.max[c] + dist;
            SegCut<double, Vec3<double>> cut;
            if (inBox && it.seg->IteratePnt(cut, p, dist, dist) && cut.dist <= dist) return true;
        }
        return false;
    }
    // A loop is a courtyard when each of its segments lies on segments that give holes. The
    // joins keep a segment's ends within tol of its sources; a merged run of lines strays from
    // them by less than its length times the merging's angle limit.
    bool IsCourtyard(Container<BaseSegment<double>> const& loop, double tol) const {
        if (items.empty() || loop.Length() == 0) return false;
        for (int k = 0; k < loop.Length(); ++k) {
            BaseSegment<double> const* seg = loop[k];
            if (seg == nullptr) return false;
            Vec3<double> a, mid, b;
            seg->CalcPnt(a, seg->StartT());
            seg->CalcPnt(mid, 0.5 * (seg->StartT() + seg->EndT()));
            seg->CalcPnt(b, seg->EndT());
            if (!Holds(a, 2.0 * tol) || !Holds(mid, 2.0 * tol + c_mergeAngle * a.Dist(b)))
                return false;
        }
        return true;
    }
};

// Every loop of the flat faces of flat (the parent's faces in the top plane) into curs, one curve
// a segment as the outlines of the polygons are, and the hole loops' segments into holes.
void AutoRoofFlatFaceLoops(Curs& curs, AutoRoofHoleSegs& holes, Polys const& flat) {
    for (int s = 0; s < flat.m_surfs.Length(); ++s) {
        Surf const* surf = flat.m_surfs[s];
        if (surf == nullptr || !surf->IsFSurf()) continue;
        auto const* f = static_cast<FSurf const*>(surf);
        for (int ih = 0; ih < f->loops.Length(); ++ih) {
            if (f->loops[ih] == nullptr) continue;
            Container<BaseSegment<double>> const& loop = (*f)[ih];
            for (int k = 0; k < loop.Length(); ++k) {
                BaseSegment<double> const* seg = loop[k];
                BaseSegment<double>* copy = seg != nullptr ? seg->CloneNoPnt() : nullptr;
                if (copy == nullptr) continue;
                Cur* cur = curs.AddEmptyCurM(loop.Length());
                cur->MoveSegBB(copy, 1);
                BaseSegment<double>::RefreshNoPntCur(curs.m_pnts, cur->SegM(), false);
                cur->RefreshBoxRecur();
                if (ih > 0) holes.Add(seg);
            }
        }
    }
}

// A closed curve of the footprint's set as a polygon in the plane across axis c: the start of
// each segment and, on a curved one, points between.
struct AutoRoofLoop {
    int cur = -1;
    std::vector<std::pair<double, double>> pts;
    double area = 0.0; // unsigned
    double lo[2] = {0, 0}, hi[2] = {0, 0};

    bool Inside(double x, double y) const {
        if (x < lo[0] || x > hi[0] || y < lo[1] || y > hi[1]) return false;
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto const& a = pts[i];
            auto const& b = pts[j];
            if ((a.second > y) != (b.second > y) &&
                x < a.first + (b.first - a.first) * (y - a.second) / (b.second - a.second))
                in = !in;
        }
        return in;
    }
};

// Leaves of the closed curves only those that bound the footprint: the union of the material
// and the gaps it encloses, minus the courtyards. Going in across a curve from outside the
// footprint enters it; going in across a courtyard's curve from inside leaves it; any other
// curve inside the footprint (the room of a ring of walls, a ring or a polygon standing in that
// room) only bounds what is covered anyway and is dropped, so that no face lies in another and a
// courtyard in a covered room becomes the hole of the roof over the whole outline.
void AutoRoofKeepBounds(Curs& curs, AutoRoofHoleSegs const& holes, int c, double tol) {
    int const u = (c + 1) % 3, v = (c + 2) % 3;
    std::vector<AutoRoofLoop> loops;
    for (int k = 0; k < curs.m_curs.Length(); ++k) {
        Cur const* cur = curs.m_curs[k];
        if (cur == nullptr || !cur->m_closed || cur->SegCount() == 0) continue;
        AutoRoofLoop l;
        l.cur = k;
        for (int j = 0; j < cur->SegCount(); ++j) {
            BaseSegment<double> const* seg = cur->Seg()[j];
            if (seg == nullptr) continue;
            int const steps = seg->Count() > 2 ? 8 : 1;
            for (int q = 0; q < steps; ++q) {
                Vec3<double> p;
                seg->CalcPnt(p, seg->StartT() + (seg->EndT() - seg->StartT()) * q / steps);
                l.pts.emplace_back(p[u], p[v]);
            }
        }
        if (l.pts.size() < 3) continue;
        l.lo[0] = l.hi[0] = l.pts[0].first;
        l.lo[1] = l.hi[1] = l.pts[0].second;
        double a = 0.0;
        for (size_t i = 0; i < l.pts.size(); ++i) {
            auto const& p = l.pts[i];
            auto const& q = l.pts[(i + 1) % l.pts.size()];
            a += p.first * q.second - q.first * p.second;
            l.lo[0] = std::min(l.lo[0], p.first);
            l.hi[0] = std::max(l.hi[0], p.first);
            l.lo[1] = std::min(l.lo[1], p.second);
            l.hi[1] = std::max(l.hi[1], p.second);
        }
        l.area = 0.5 * std::fabs(a);
        loops.push_back(std::move(l));
    }
    if (loops.size() < 2) return;
    // Outer loops first: a loop's parent, the least loop round it, is then decided.
    std::sort(loops.begin(), loops.end(),
              [](AutoRoofLoop const& a, AutoRoofLoop const& b) { return a.area > b.area; });
    std::vector<bool> covered(loops.size(), true);
    DynamicArray<int> dropped;
    for (size_t i = 0; i < loops.size(); ++i) {
        // A point of the loop off its corners (loops do not cross, they may share a corner).
        auto const& p0 = loops[i].pts[0];
        auto const& p1 = loops[i].pts[1];
        double const x = 0.5 * (p0.first + p1.first), y = 0.5 * (p0.second + p1.second);
        int parent = -1;
        for (size_t k = 0; k < i; ++k)
            if (loops[k].area > loops[i].area && loops[k].Inside(x, y)) parent = int(k);
        if (parent < 0 || !covered[size_t(parent)]) continue; // an outline: covered inside
        if (holes.IsCourtyard(curs.m_curs[loops[i].cur]->Seg(), tol))
            covered[i] = false;
        else
            dropped.Add(loops[i].cur, int(loops.size()));
    }
    if (dropped.Length() == 0) return;
    curs.m_curs.Delete(dropped);
}

// Builds the footprint faces of parent's geometry lying in the plane through the top of its box
// (cs's k up) into out as flat faces: the outline of the union of its polygons there, its closed
// curves and the loops of its flat faces there, grouped into outlines with their holes. A hole
// given as a hole (AutoRoofHoleSegs) stays, a courtyard for the roof to go round; any other hole
// is filled. False when there is no geometry or k is not a principal direction.
bool AutoRoofFootprint(Polys& out, GObj& parent, CSys<double> const& cs, double freezeErr,
                       double tol) {
    int const axis = static_cast<int>(cs.k.CalcPAxis(tol));
    if (axis < 0 || axis > 5) return false;
    BBox<double> box;
    parent.m_polys.CalcBox(box);
    BBox<double> curBox;
    parent.m_curs.CalcBox(curBox);
    bool const hasPolys = box.valid && box.max.x >= box.min.x;
    bool const hasCurs = curBox.valid && curBox.max.x >= curBox.min.x;
    if (!hasPolys && !hasCurs) return false;
    if (!hasPolys) box = curBox;
    if (hasPolys && hasCurs)
        for (int c = 0; c < 3; ++c) {
            box.min[c] = std::min(box.min[c], curBox.min[c]);
            box.max[c] = std::max(box.max[c], curBox.max[c]);
        }
    // The plane through the end of the box that k points to.
    CSys<double> top = cs;
    int const c = axis % 3;
    top.origin[c] = axis < 3 ? box.max[c] : box.min[c];

    // The outline of the polygons in that plane: their open edges (shared edges drop out).
    if (out.m_elems == nullptr) return false;
    Curs curs;
    Polys flat(*out.m_elems);
    parent.m_polys.ExportSurfOnCS(flat, top, tol);
    flat.ResetTopo();
    flat.m_polTopo.AllocPntPolI();
    VectorArray<Vec3<double>, double> starts;
    VectorArray<Vec3<double>, double> ends;
    flat.ExportOpenEdges(starts, ends);
    std::vector<AutoRoofEdge> outline;
    AutoRoofOutline(outline, starts, ends, tol);
    // Two new points a line, room for them at once.
    curs.m_pnts.ReAllocMem(curs.m_pnts.Length() + 2 * static_cast<int>(outline.size()));
    for (AutoRoofEdge const& e : outline)
        curs.AddLine(e.a, e.b, -1, static_cast<int>(outline.size()));
    // The outline's lines are lines already, which freezing would only copy.
    int const outlineCurs = curs.CurCount();
    AutoRoofHoleSegs holes;
    AutoRoofFlatFaceLoops(curs, holes, flat);
    parent.m_curs.ExportCursOnCS(curs, top, tol);
    for (int k = 0; k < parent.m_curs.m_curs.Length(); ++k)
        if (Cur const* c = parent.m_curs.m_curs[k]; c != nullptr && c->IsCurveOnCS(top, tol))
            for (int j = 0; j < c->SegCount(); ++j) holes.Add(c->Seg()[j]);
    // The wavefront runs along lines: a curved edge is frozen into lines first, each of which
    // gets its face.
    curs.FreezeCurs(freezeErr, outlineCurs);
    holes.freezeErr = freezeErr;
    curs.Join(tol);
    // Straight runs of several pieces (a side shared out between polygons) are one edge each:
    // one roof face per side.
    curs.ReduceLines(tol);
    AutoRoofKeepBounds(curs, holes, c, tol);
    CGroups groups(curs, static_cast<e_PAxis>(axis), tol);
    GObj::CONVERT_Groups_Nurbs(out, groups, true, cs.k, tol);
    // A filled hole (the room inside a ring of walls) is covered by the roof over the whole
    // outline: the bottom must then cover it too, or the shell stays open along the hole. A
    // courtyard keeps its loop; the roof is built round it.
    for (int k = 0; k < out.m_surfs.Length(); ++k)
        if (Surf* s = out.m_surfs[k]; s != nullptr && s->IsFSurf()) {
            auto* f = static_cast<FSurf*>(s);
            if (f->loops.Length() < 2) continue;
            DynamicArray<int> filled;
            for (int ih = 1; ih < f->loops.Length(); ++ih)
                if (f->loops[ih] == nullptr || !holes.IsCourtyard((*f)[ih], tol))
                    filled.Add(ih, f->loops.Length());
            if (filled.Length() == 0) continue;
            f->loops.Delete(filled);
            f->RefreshP();
            f->RefreshBoxRecur();
        }
    // The roof reads the faces' loops alone; the topology is built once, over the result.
    out.ResetTopo();
    return true;
}

} // namespace

// ---- AutoRoofObjOpt -----------------------------------------------------------------------------

AutoRoofObjOpt::AutoRoofObjOpt() {
    AutoRoofObjOpt::AllocTags();
}
AutoRoofObjOpt::~AutoRoofObjOpt() = default;
void AutoRoofObjOpt::AllocTags() {
    OptSetAllocTags(*this, c_autoRoofOptTable);
}
void AutoRoofObjOpt::DefaultTags() {
    OptSetDefaultTags(*this, c_autoRoofOptTable);
}
int AutoRoofObjOpt::FindTagName(char const* name) {
    return OptSetFindTagName(c_autoRoofOptTable, name);
}

// ---- AutoRoofObj --------------------------------------------------------------------------------

AutoRoofObj::AutoRoofObj()
    : RoofParentObj(nullptr, c_autoRoofObjTags, c_autoRoofObjTagCount, e_TagPan) {}

AutoRoofObj::AutoRoofObj(Elements& elems)
    : RoofParentObj(&elems, c_autoRoofObjTags, c_autoRoofObjTagCount, e_TagPan) {}

int AutoRoofObj::FindTagName(char const* name) {
    return FindTableTag(c_autoRoofObjTags, c_autoRoofObjTagCount, name);
}

AutoRoofObjOpt* AutoRoofObj::DataM() {
    return ObjTagCell<AutoRoofObjOpt>(*this, e_TagData);
}
AutoRoofObjOpt const* AutoRoofObj::DataC() const {
    return ObjTagCell<AutoRoofObjOpt>(*this, e_TagData);
}
RoofOpt* AutoRoofObj::RoofM() {
    return ObjTagCell<RoofOpt>(*this, e_TagRoof);
}
RoofOpt const* AutoRoofObj::RoofC() const {
    return ObjTagCell<RoofOpt>(*this, e_TagRoof);
}

int AutoRoofObj::AllocAutoRoof(GObj& parent, int /*polysType*/, double angle, int maxIter,
                               double freezeErr, double tol, CSys<double> const& cs, int* cut) {
    if (cut != nullptr) *cut = 0;
    // A vertical face would stand infinitely high; a negative slope is no roof.
    if (!RoofSideSlopeTaken(angle)) return 0;
    if (!(freezeErr > 0.0)) freezeErr = Opt::InitialNumber(Opt::e_FreezeErr);
    if (!AutoRoofFootprint(m_polys, parent, cs, freezeErr, tol)) return 0;
    int refused = 0;
    AllocAutoRoofPolys(m_polys, angle, maxIter, tol, cs, &refused, cut);
    m_polys.FSurfToPolys();
    // Only the points the polygons and faces use stay: the conversions leave the points of
    // the loops they replaced behind. The records are moved aside, not copied, and the store
    // refilled from them.
    Points<double> all;
    all.m_pnts.SwapStorage(m_polys.m_pnts.m_pnts);
    all.m_topo.SwapStorage(m_polys.m_pnts.m_topo);
    all.m_uvs.SwapStorage(m_polys.m_pnts.m_uvs);
    m_polys.RemapPnt(all);
    m_polys.ResetTopo();
    m_polys.m_polTopo.AllocPntPolI();
    AutoRoofObjOpt* data = DataM();
    if (data != nullptr)
        RoofAssignMaterial(m_elems, m_polys, OptSetInt(*data, AutoRoofObjOpt::e_CustMat, 0),
                           ObjTagCell<CMaterial>(*data, AutoRoofObjOpt::e_RoofMat));
    return refused;
}

void AutoRoofObj::Refresh() {
    if (!IsDirty()) return;
    GObj::Refresh();
    AutoRoofObjOpt const* data = DataC();
    RoofOpt const* roof = RoofC();
    if (NodeM() == nullptr || data == nullptr || roof == nullptr) return;
    ResetGeom();
    ec_WrapExportType const* type =
        ObjTagCell<ec_WrapExportType>(*data, AutoRoofObjOpt::e_ParentGeom);
    SObject<WrapObj> parent;
    GObj* src = nullptr;
    CSys<double> frame;
    double tol = 1e-10;
    if (!FetchParent(parent, src, frame, tol, type != nullptr ? *type : ec_WrapExportType(1),
                     ObjTagCell<PortAxisOpt>(*data, AutoRoofObjOpt::e_ObjPortAxis)))
        return;
    // The tool froze round edges within the options' tolerance; a rebuild freezes alike, or
    // a user who set it would see the same roof faceted differently after each refresh.
    double const freezeErr = g_opt.m_obj != nullptr ? g_opt.m_obj->Number(Opt::e_FreezeErr) : 0.0;
    AllocAutoRoof(*src, 0, roof->Dbl(RoofOpt::e_SideSlope),
                  OptSetInt(*data, AutoRoofObjOpt::e_MaxIter, 0), freezeErr, tol, frame);
}

void RegisterAutoRoofObjCells() {
    RegisterCellClass<AutoRoofObjOpt>();
    RegisterCellClass<AutoRoofObj>();
}
