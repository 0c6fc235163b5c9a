// The step solids. Every step is a prism over its outline in the base plane, between its
// underside and its tread; the stair is the union of these prisms. The faces are the treads,
// the undersides and, over every outline edge, the vertical wall that the neighbouring step
// (the one across that edge, if any) does not cover. Vertical wall edges are cut at every
// height that any face has at that corner, so that no face ends in the middle of another's
// edge: the result is closed, each edge used by two faces in opposite directions, and faces
// of neighbouring steps share their points. The walls of a box stair are stacked bands one
// riser high, as if each step stood on the rises of the steps before it. The undersides of box
// and slab steps never lie under the base plane: the stair stands on it.
//
// Asked for surfaces, the walls over a curved piece of an outline leave as NURBS surfaces over
// the piece itself rather than as faces over its samples: one surface for each band the faces
// would have made along the whole piece, its corners the faces' points. Where the faces along a
// piece would not make whole bands (a neighbour covering part of it, heights that do not vary
// evenly along it), they stay faces.

#include "base/DynamicGrid.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/surface/CpGridSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "mesh/polys/NSurf.h"
#include "mesh/polys/Polys.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairSeg.h"
#include "objects/stair/StepsOpt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Finest and coarsest sampling of a curved piece, per span.
constexpr int kMinRes = 1;
constexpr int kMaxRes = 64;

// Bands one riser high make a side wall of n steps n (n + 1) / 2 faces. Past this many steps
// (a tower of some 40 m at common rises) each step's wall stays one face, cut at the same
// heights, so that a flight dragged out far while the tool follows the mouse stays quick.
constexpr int kMaxBandedSteps = 200;

// One vertex of a step outline: its welded base-plane point and its underside height.
struct OutlineVertex {
    int id;
    double bottom;
};

// One piece of vertical wall over the outline edge a -> b, from bottom to top at each end,
// facing to the right of a -> b (outwards of the step that owns it).
struct WallPiece {
    int a, b;
    double a0, a1, b0, b1;
};

// A curved piece of a step outline (asked for surfaces), sampled from 0 to its sample last.
struct CurvedPiece {
    BaseSegment<double> const* seg;
    int last;
};

// The curved piece an outline edge runs along, from its sample `from` to its sample `to`;
// piece -1 for an edge along none.
struct EdgeOnPiece {
    int piece = -1;
    int from = 0, to = 0;
};

// Of a wall piece: the edge it stands on, and which of the walls over that edge it is.
struct WallOnPiece {
    EdgeOnPiece edge;
    int slot = 0;
};

class StairSolidBuilder {
public:
    StairSolidBuilder(Polys& polys, CSys<double> const& frame, double tol, int res, bool bands,
                      bool surfaces)
        : m_polys(polys), m_origin(frame.origin), m_up(frame.k.Unit()), m_tol(std::max(tol, 1e-9)),
          m_res(std::clamp(res, kMinRes, kMaxRes)), m_bands(bands), m_surfaces(surfaces) {}

    // The outline of one step at tread height top with the underside heights the drops give;
    // a riser height above 0 marks every riser level below the tread on the step's corners.
    void AddStep(Step const& step, double top, double frontDrop, double backDrop, bool shear,
                 bool shareEdges, double riser = 0.0);
    // Emits every face.
    void Emit();

private:
    struct Solid {
        std::vector<OutlineVertex> loop; // anticlockwise about up
        double top;
        bool share;
        // Asked for surfaces: the piece each edge, from loop[k] to the next vertex, runs along.
        std::vector<EdgeOnPiece> on;
    };
    // One wall end along a curved piece: its sample, its point, its bottom and top.
    struct Joint {
        int at, id;
        double lo, hi;
    };
    // A stored point over a welded point: its height, the order it was stored in among that
    // point's, and its index in the store.
    struct StoredAt {
        double h;
        int order;
        int index;
    };

    Polys& m_polys;
    Vec3<double> m_origin;
    Vec3<double> m_up;
    double m_tol;
    int m_res;
    bool m_bands;
    bool m_surfaces;
    std::vector<CurvedPiece> m_pieces; // asked for surfaces: the curved pieces met
    // The inner control points of the surface rows laid at one height along a piece, by piece
    // and height, so that bands one above the other share them.
    std::map<std::pair<int, double>, std::vector<int>> m_rows;
    std::vector<Vec3<double>> m_base;                          // welded base-plane points
    std::unordered_map<std::int64_t, std::vector<int>> m_grid; // weld cells
    std::vector<std::vector<double>> m_levels;   // heights met at each point; sorted by Emit
    std::vector<std::vector<StoredAt>> m_stored; // each point's stored heights, by height
    // Where the last search of each point's stored heights ended: a wall asks for the heights
    // of its corners upwards, so the next answer lies at or just after it.
    std::vector<std::size_t> m_storedAt;
    std::vector<int> m_risers; // the riser levels each point has been given (AddStep)
    std::vector<Solid> m_solids;
    DynamicArray<int> m_clean;              // AddFace's scratch
    std::vector<double> m_innerA, m_innerB; // Wall's scratch: the levels of its two ends
    std::vector<double> m_cuts;             // and the band levels they share

    // The cell's hash: its coordinates mixed as unsigned words, whose products wrap where a
    // far point's (a stair a million kilometres wide) would overflow. A coordinate beyond what
    // 62 bits count is taken as the farthest: no weld tells such points apart by their cells.
    std::int64_t Cell(double x, double y, double z) const {
        auto q = [this](double v) {
            constexpr double c_far = 0x1p62;
            double c = std::floor(v / (4.0 * m_tol));
            c = !(c < c_far) ? c_far : !(c > -c_far) ? -c_far : c;
            return static_cast<std::uint64_t>(static_cast<std::int64_t>(c));
        };
        return static_cast<std::int64_t>((q(x) * 73856093u) ^ (q(y) * 19349663u) ^
                                         (q(z) * 83492791u));
    }
    // The growth step of a list of n entries: it doubles.
    static int Growth(int n) { return std::max(64, n); }
    int Weld(Vec3<double> const& p);
    int Stored(int id, double z);
    void Level(int id, double z) { m_levels[id].push_back(z); }
    bool SameZ(double a, double b) const {
        return std::fabs(a - b) <= 1e-9 * (1.0 + std::fabs(a) + std::fabs(b));
    }
    // A bound on |a - b| for every a that is SameZ with b, so that a search by height can
    // start and stop there.
    static double SameZReach(double b) { return 2e-9 * (1.0 + 2.0 * std::fabs(b)); }
    // The index of the first of a point's stored heights at or above v.
    std::size_t StoredFrom(int id, double v);
    void Inner(int id, double lo, double hi, std::vector<double>& inner) const;
    // The levels of w's ends (m_innerA, m_innerB) and the band levels they share (m_cuts).
    void BandCuts(WallPiece const& w);
    void Wall(WallPiece const& w, DynamicArray<int>& idx);
    void AddFace(DynamicArray<int>& idx);
    // Whether seg is a piece whose walls are not flat.
    bool Curved(BaseSegment<double> const& seg) const;
    // The walls over curved pieces made as surfaces, marked in done (one flag per wall).
    void SurfaceWalls(std::vector<WallPiece> const& walls, std::vector<WallOnPiece> const& on,
                      std::vector<char>& done);
    // The walls order[first, last) of one piece and slot as surfaces; false (nothing made) when
    // they do not make whole bands along the piece.
    bool SurfaceRun(std::vector<WallPiece> const& walls, std::vector<WallOnPiece> const& on,
                    std::vector<int> const& order, std::size_t first, std::size_t last);
    // One band along piece p between the heights lo and hi, each given at the piece's start
    // (s) and end (e) and varying evenly in its parameter between; facing outward at parameter
    // t.
    void SurfaceBand(int p, BKnot<double> const& knot, Joint const& s, Joint const& e,
                     Vec3<double> const& outward, double t);
    // A new stored point over control point j of seg, at height z above the base plane.
    int RowPoint(BaseSegment<double> const& seg, int j, double z);
};

int StairSolidBuilder::Weld(Vec3<double> const& p3) {
    // Onto the base plane.
    Vec3<double> const p = p3 - m_up * (p3 - m_origin).Dot(m_up);
    double const cell = 4.0 * m_tol;
    // Most points arrive again exactly as before: their own cell first.
    if (auto it = m_grid.find(Cell(p[0], p[1], p[2])); it != m_grid.end())
        for (int id : it->second)
            if (m_base[id].Dist(p) <= m_tol) return id;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -1; dz <= 1; ++dz) {
                auto it = m_grid.find(Cell(p[0] + dx * cell, p[1] + dy * cell, p[2] + dz * cell));
                if (it == m_grid.end()) continue;
                for (int id : it->second)
                    if (m_base[id].Dist(p) <= m_tol) return id;
            }
    int const id = static_cast<int>(m_base.size());
    m_base.push_back(p);
    m_levels.emplace_back();
    m_stored.emplace_back();
    m_storedAt.push_back(0);
    m_risers.push_back(0);
    m_grid[Cell(p[0], p[1], p[2])].push_back(id);
    return id;
}

std::size_t StairSolidBuilder::StoredFrom(int id, double v) {
    std::vector<StoredAt> const& at = m_stored[id];
    auto below = [](StoredAt const& s, double x) { return s.h < x; };
    std::size_t k = std::min(m_storedAt[id], at.size());
    if (k > 0 && at[k - 1].h >= v) {
        // Downwards, as the walls of a step come back to its foot: a search of the run below.
        k = static_cast<std::size_t>(
            std::lower_bound(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(k), v, below) -
            at.begin());
    } else {
        // Upwards: a few steps, then a search of the rest.
        for (int step = 0; step < 4 && k < at.size() && at[k].h < v; ++step) ++k;
        if (k < at.size() && at[k].h < v)
            k = static_cast<std::size_t>(
                std::lower_bound(at.begin() + static_cast<std::ptrdiff_t>(k), at.end(), v, below) -
                at.begin());
    }
    m_storedAt[id] = k;
    return k;
}

int StairSolidBuilder::Stored(int id, double z) {
    // A box stair's corner carries a point at every rise below it, asked for by every band:
    // the heights are kept sorted, and of those SameZ with z the first stored is the answer.
    std::vector<StoredAt>& at = m_stored[id];
    double const reach = SameZReach(z);
    std::size_t const from = StoredFrom(id, z - reach);
    std::size_t k = from;
    StoredAt const* best = nullptr;
    for (; k < at.size() && at[k].h <= z + reach; ++k)
        if (SameZ(at[k].h, z) && (best == nullptr || at[k].order < best->order)) best = &at[k];
    if (best != nullptr) return best->index;
    // The store doubles as it grows: a box stair stores a point at every rise of every corner,
    // and growing by a fixed step would copy the whole store over and over.
    int const i = m_polys.m_pnts.AddPoint(m_base[id] + m_up * z, Growth(m_polys.m_pnts.Length()));
    // Every height from `from` up to k is at most z + reach; the new one goes after those at
    // most z.
    std::size_t place = from;
    while (place < k && at[place].h <= z) ++place;
    at.insert(at.begin() + static_cast<std::ptrdiff_t>(place),
              StoredAt{z, static_cast<int>(at.size()), i});
    return i;
}

void StairSolidBuilder::AddStep(Step const& step, double top, double frontDrop, double backDrop,
                                bool shear, bool shareEdges, double riser) {
    Solid solid;
    solid.top = top;
    solid.share = shareEdges;
    std::vector<OutlineVertex>& loop = solid.loop;
    std::vector<EdgeOnPiece>& on = solid.on;
    auto push = [&](Vec3<double> const& p, double bottom) {
        int const id = Weld(p);
        if (!loop.empty() && loop.back().id == id) return false;
        loop.push_back({id, bottom});
        if (m_surfaces) on.emplace_back();
        return true;
    };
    DynamicArray<Vec3<double>> pts;
    auto chain = [&](BaseSegment<double> const* seg, bool reversed, double d0, double d1) {
        if (seg == nullptr) return;
        pts.Reset();
        StairSample(pts, *seg, m_res, false);
        int const n = pts.Length();
        int piece = -1;
        if (m_surfaces && Curved(*seg)) {
            piece = static_cast<int>(m_pieces.size());
            m_pieces.push_back({seg, n - 1});
        }
        int backAt = -1; // the sample the last vertex stands for, once the piece has begun
        for (int k = 0; k < n; ++k) {
            int const at = reversed ? n - 1 - k : k;
            double const f = n > 1 ? static_cast<double>(at) / (n - 1) : 0.0;
            double const drop = d0 + (d1 - d0) * (shear ? f : 0.0);
            std::size_t const before = loop.size();
            bool const added = push(pts[at], top + drop);
            if (piece < 0) continue;
            // A sample welded onto the vertex before makes the edge into that vertex reach it.
            if (added && k > 0 && before > 0)
                on[before - 1] = {piece, backAt, at};
            else if (!added && k > 0 && before >= 2 && on[before - 2].piece == piece)
                on[before - 2].to = at;
            backAt = at;
        }
    };
    bool const ext = step.LeftExt.Length() > 0 || step.RightExt.Length() > 0;
    Container<BaseSegment<double>> const& right =
        ext && step.RightExt.Length() ? step.RightExt : step.Right;
    Container<BaseSegment<double>> const& left =
        ext && step.LeftExt.Length() ? step.LeftExt : step.Left;
    // Extended sides end where the extended back runs; where there is none (the sides meet in
    // a point, or only one side is extended), the outline closes straight from one side's end
    // to the other's, not along a back edge that joins neither.
    BaseSegment<double> const* back = ext ? step.BackExt.get() : step.Back.get();
    chain(step.Front.get(), false, frontDrop, frontDrop);
    for (int i = 0; i < right.Length(); ++i) chain(right[i], false, frontDrop, backDrop);
    chain(back, true, backDrop, backDrop);
    for (int i = left.Length() - 1; i >= 0; --i) chain(left[i], true, frontDrop, backDrop);
    while (loop.size() > 1 && loop.front().id == loop.back().id) {
        loop.pop_back();
        if (m_surfaces) on.pop_back();
    }
    if (loop.size() < 3) return;
    // Anticlockwise about up, so that the walls face outwards to the right of their edges.
    double area = 0.0;
    for (size_t k = 0; k < loop.size(); ++k) {
        Vec3<double> const& p = m_base[loop[k].id];
        Vec3<double> const& q = m_base[loop[(k + 1) % loop.size()].id];
        area += (p - m_origin).Cross(q - m_origin).Dot(m_up);
    }
    if (std::fabs(area) <= m_tol * m_tol) return;
    if (area < 0) {
        std::reverse(loop.begin(), loop.end());
        if (m_surfaces) {
            // The edge from vertex j to j + 1 of the turned loop is the old edge that ran
            // into old vertex m - 1 - j, run backwards.
            std::vector<EdgeOnPiece> const old = on;
            int const m = static_cast<int>(loop.size());
            for (int j = 0; j < m; ++j) {
                EdgeOnPiece const& e = old[((m - 2 - j) % m + m) % m];
                on[j] = {e.piece, e.to, e.from};
            }
        }
    }
    // A corner shared with the step before already has the lower riser levels (a stair has one
    // riser, and its steps come in rising order): a level given twice is the same level, so
    // each is given once.
    if (riser > 0)
        for (OutlineVertex const& v : loop) {
            int k = m_risers[v.id] + 1;
            for (; k * riser < top && !SameZ(k * riser, top); ++k) Level(v.id, k * riser);
            m_risers[v.id] = std::max(m_risers[v.id], k - 1);
        }
    m_solids.push_back(std::move(solid));
}

void StairSolidBuilder::AddFace(DynamicArray<int>& idx) {
    // Most faces repeat no point: taken as they are.
    int const n = idx.Length();
    bool plain = n >= 3 && idx[0] != idx[n - 1];
    for (int k = 1; plain && k < n; ++k) plain = idx[k] != idx[k - 1];
    if (plain) {
        m_polys.AddPol(idx, Growth(m_polys.m_pols.Length()));
        return;
    }
    // Collapsed corners (a wall with no height at one end) leave out the repeated point.
    DynamicArray<int>& clean = m_clean;
    clean.Reset();
    for (int k = 0; k < idx.Length(); ++k)
        if (clean.Length() == 0 || clean[clean.Length() - 1] != idx[k])
            clean.Add(idx[k], idx.Length());
    while (clean.Length() > 1 && clean[0] == clean[clean.Length() - 1]) clean.m_length -= 1;
    if (clean.Length() >= 3) m_polys.AddPol(clean, Growth(m_polys.m_pols.Length()));
}

void StairSolidBuilder::Inner(int id, double lo, double hi, std::vector<double>& inner) const {
    // The levels are sorted (Emit): those strictly between lo and hi are one run of them.
    std::vector<double> const& levels = m_levels[id];
    inner.clear();
    for (auto it = std::upper_bound(levels.begin(), levels.end(), lo);
         it != levels.end() && *it < hi; ++it)
        if (!SameZ(*it, lo) && !SameZ(*it, hi)) inner.push_back(*it);
    inner.erase(
        std::unique(inner.begin(), inner.end(), [this](double x, double y) { return SameZ(x, y); }),
        inner.end());
}

void StairSolidBuilder::BandCuts(WallPiece const& w) {
    std::vector<double>& innerA = m_innerA;
    std::vector<double>& innerB = m_innerB;
    Inner(w.a, w.a0, w.a1, innerA);
    Inner(w.b, w.b0, w.b1, innerB);
    // Box walls are cut into bands at the riser levels both ends have, as a box stair is
    // built from stacked rises; elsewhere a wall stays one face.
    std::vector<double>& cuts = m_cuts;
    cuts.clear();
    // Both lists ascend, and so does the start of the reach of each level of A: the levels of
    // B that can be SameZ with it are found walking B once.
    if (m_bands) {
        auto from = innerB.begin();
        for (double z : innerA) {
            double const reach = SameZReach(z);
            while (from != innerB.end() && *from < z - reach) ++from;
            for (auto it = from; it != innerB.end() && *it <= z + reach; ++it)
                if (SameZ(*it, z)) {
                    cuts.push_back(z);
                    break;
                }
        }
    }
}

void StairSolidBuilder::Wall(WallPiece const& w, DynamicArray<int>& idx) {
    BandCuts(w);
    std::vector<double> const& innerA = m_innerA;
    std::vector<double> const& innerB = m_innerB;
    std::vector<double> const& cuts = m_cuts;
    // The levels of an end strictly between a band's lo and hi, upwards or downwards: one run
    // of the ascending list. The bands climb, so the run's ends are found walking on from
    // where the band below left them.
    struct Run {
        std::vector<double> const& v;
        std::size_t first = 0, last = 0;
        // v[first, last): the levels above lo and below hi.
        void Find(double lo, double hi) {
            while (first > 0 && v[first - 1] > lo) --first;
            while (first < v.size() && v[first] <= lo) ++first;
            while (last > 0 && v[last - 1] >= hi) --last;
            while (last < v.size() && v[last] < hi) ++last;
            last = std::max(first, last);
        }
    };
    Run runA{innerA}, runB{innerB};
    auto between = [this](int id, Run& run, double lo, double hi, bool up, DynamicArray<int>& out) {
        run.Find(lo, hi);
        auto add = [&](double z) {
            if (!SameZ(z, lo) && !SameZ(z, hi)) out.Add(Stored(id, z), 8);
        };
        if (up)
            for (std::size_t k = run.first; k != run.last; ++k) add(run.v[k]);
        else
            for (std::size_t k = run.last; k != run.first;) add(run.v[--k]);
    };
    // A band's lower corners are the upper ones of the band below: a height gives its corner
    // the same stored point every time, so each is looked up once.
    double a0 = w.a0, b0 = w.b0;
    int pa0 = Stored(w.a, a0), pb0 = Stored(w.b, b0);
    for (size_t k = 0; k <= cuts.size(); ++k) {
        double const a1 = k < cuts.size() ? cuts[k] : w.a1;
        double const b1 = k < cuts.size() ? cuts[k] : w.b1;
        idx.Reset();
        idx.Add(pa0, 8);
        idx.Add(pb0, 8);
        between(w.b, runB, b0, b1, true, idx);
        int const pb1 = Stored(w.b, b1);
        idx.Add(pb1, 8);
        int const pa1 = Stored(w.a, a1);
        idx.Add(pa1, 8);
        between(w.a, runA, a0, a1, false, idx);
        AddFace(idx);
        a0 = a1;
        b0 = b1;
        pa0 = pa1;
        pb0 = pb1;
    }
}

void StairSolidBuilder::Emit() {
    // Directed outline edges of the steps that share theirs with neighbours.
    std::unordered_map<std::int64_t, std::pair<int, int>> edges;
    auto key = [](int a, int b) {
        return (static_cast<std::int64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    };
    for (int s = 0; s < static_cast<int>(m_solids.size()); ++s) {
        if (!m_solids[s].share) continue;
        auto const& loop = m_solids[s].loop;
        for (int k = 0; k < static_cast<int>(loop.size()); ++k)
            edges[key(loop[k].id, loop[(k + 1) % loop.size()].id)] = {s, k};
    }
    std::vector<WallPiece> walls;
    std::vector<WallOnPiece> wallOn; // asked for surfaces: one for every wall
    auto addWall = [&](int a, int b, double a0, double a1, double b0, double b1,
                       EdgeOnPiece const& edge, int slot) {
        if (a1 - a0 <= 0 && b1 - b0 <= 0) return;
        if (SameZ(a0, a1) && SameZ(b0, b1)) return;
        walls.push_back({a, b, a0, std::max(a0, a1), b0, std::max(b0, b1)});
        if (m_surfaces) wallOn.push_back({edge, slot});
        Level(a, a0);
        Level(a, a1);
        Level(b, b0);
        Level(b, b1);
    };
    for (int s = 0; s < static_cast<int>(m_solids.size()); ++s) {
        Solid const& solid = m_solids[s];
        auto const& loop = solid.loop;
        int const n = static_cast<int>(loop.size());
        for (int k = 0; k < n; ++k) {
            OutlineVertex const& va = loop[k];
            OutlineVertex const& vb = loop[(k + 1) % n];
            Level(va.id, va.bottom);
            Level(va.id, solid.top);
            // The walls from b to a run along the edge's piece backwards.
            EdgeOnPiece const fwd = m_surfaces ? solid.on[k] : EdgeOnPiece{};
            EdgeOnPiece const back{fwd.piece, fwd.to, fwd.from};
            auto it = solid.share ? edges.find(key(vb.id, va.id)) : edges.end();
            if (it == edges.end()) {
                addWall(va.id, vb.id, va.bottom, solid.top, vb.bottom, solid.top, fwd, 0);
                continue;
            }
            int const o = it->second.first;
            if (o < s) continue; // done from the other side
            if (o == s) {
                addWall(va.id, vb.id, va.bottom, solid.top, vb.bottom, solid.top, fwd, 0);
                continue;
            }
            Solid const& other = m_solids[o];
            int const m = static_cast<int>(other.loop.size());
            // The other step runs the edge b -> a: its vertex b is at index e, a at e + 1.
            int const e = it->second.second;
            double const oa0 = other.loop[(e + 1) % m].bottom;
            double const ob0 = other.loop[e].bottom;
            double const top = solid.top, otop = other.top;
            // This step's interval without the other's, facing out of this step; then the
            // other's without this one's, facing out of the other.
            if (va.bottom < oa0 || vb.bottom < ob0)
                addWall(va.id, vb.id, va.bottom, std::min(top, oa0), vb.bottom, std::min(top, ob0),
                        fwd, 1);
            if (top > otop)
                addWall(va.id, vb.id, std::max(va.bottom, otop), top, std::max(vb.bottom, otop),
                        top, fwd, 2);
            if (oa0 < va.bottom || ob0 < vb.bottom)
                addWall(vb.id, va.id, ob0, std::min(otop, vb.bottom), oa0,
                        std::min(otop, va.bottom), back, 3);
            if (otop > top)
                addWall(vb.id, va.id, std::max(ob0, top), otop, std::max(oa0, top), otop, back, 4);
        }
    }
    // Every level is known now; Inner reads them sorted.
    for (std::vector<double>& levels : m_levels) std::sort(levels.begin(), levels.end());
    DynamicArray<int> idx;
    for (Solid const& solid : m_solids) {
        idx.Reset();
        for (auto const& v : solid.loop) idx.Add(Stored(v.id, solid.top), 8);
        AddFace(idx);
        idx.Reset();
        for (auto it = solid.loop.rbegin(); it != solid.loop.rend(); ++it)
            idx.Add(Stored(it->id, it->bottom), 8);
        AddFace(idx);
    }
    if (!m_surfaces) {
        for (WallPiece const& w : walls) Wall(w, idx);
        return;
    }
    std::vector<char> done;
    SurfaceWalls(walls, wallOn, done);
    for (std::size_t w = 0; w < walls.size(); ++w)
        if (done[w] == 0) Wall(walls[w], idx);
}

bool StairSolidBuilder::Curved(BaseSegment<double> const& seg) const {
    int const m = seg.Count();
    if (m <= 2 || seg.IsLSEG() || seg.m_closed) return false;
    Vec3<double> const a = StairCp(seg, 0);
    Vec3<double> const b = StairLastCp(seg);
    bool const chord = a.Dist(b) > m_tol;
    for (int j = 1; j + 1 < m; ++j) {
        Vec3<double> const p = StairCp(seg, j);
        if ((chord ? p.DistLine(a, b) : p.Dist(a)) > m_tol) return true;
    }
    return false;
}

void StairSolidBuilder::SurfaceWalls(std::vector<WallPiece> const& walls,
                                     std::vector<WallOnPiece> const& on, std::vector<char>& done) {
    done.assign(walls.size(), 0);
    // The walls over curved pieces, by piece and slot, in order along the piece.
    std::vector<int> order;
    for (int w = 0; w < static_cast<int>(walls.size()); ++w)
        if (on[w].edge.piece >= 0) order.push_back(w);
    auto rank = [&on](int w) {
        EdgeOnPiece const& e = on[w].edge;
        return std::make_tuple(e.piece, on[w].slot, std::min(e.from, e.to));
    };
    std::sort(order.begin(), order.end(), [&](int x, int y) { return rank(x) < rank(y); });
    for (std::size_t first = 0; first < order.size();) {
        std::size_t last = first + 1;
        while (last < order.size() && on[order[last]].edge.piece == on[order[first]].edge.piece &&
               on[order[last]].slot == on[order[first]].slot)
            ++last;
        if (SurfaceRun(walls, on, order, first, last))
            for (std::size_t k = first; k < last; ++k) done[order[k]] = 1;
        first = last;
    }
}

bool StairSolidBuilder::SurfaceRun(std::vector<WallPiece> const& walls,
                                   std::vector<WallOnPiece> const& on,
                                   std::vector<int> const& order, std::size_t first,
                                   std::size_t last) {
    int const p = on[order[first]].edge.piece;
    CurvedPiece const& piece = m_pieces[p];
    BaseSegment<double> const& seg = *piece.seg;
    // The walls must cover the whole piece, one after the other the same way round, each
    // starting at the sample where the one before ended, with the same point and heights.
    bool const along = on[order[first]].edge.to > on[order[first]].edge.from;
    std::vector<Joint> joints;
    for (std::size_t k = first; k < last; ++k) {
        WallPiece const& w = walls[order[k]];
        EdgeOnPiece const& e = on[order[k]].edge;
        if (e.from == e.to || (e.to > e.from) != along) return false;
        Joint const a{e.from, w.a, w.a0, w.a1};
        Joint const b{e.to, w.b, w.b0, w.b1};
        Joint const& lo = along ? a : b;
        Joint const& hi = along ? b : a;
        if (joints.empty()) {
            if (lo.at != 0) return false;
            joints.push_back(lo);
        } else {
            Joint const& prev = joints.back();
            if (prev.at != lo.at || prev.id != lo.id || !SameZ(prev.lo, lo.lo) ||
                !SameZ(prev.hi, lo.hi))
                return false;
        }
        joints.push_back(hi);
    }
    Joint const& s = joints.front();
    Joint const& e = joints.back();
    if (e.at != piece.last || s.id == e.id) return false;
    // Heights varying evenly along the piece, as its samples are even in its parameter, and a
    // wall of some height everywhere.
    bool sheared = false;
    for (Joint const& j : joints) {
        double const f = static_cast<double>(j.at) / piece.last;
        if (!SameZ(j.lo, s.lo + (e.lo - s.lo) * f) || !SameZ(j.hi, s.hi + (e.hi - s.hi) * f) ||
            !(j.hi > j.lo) || SameZ(j.lo, j.hi))
            return false;
        sheared = sheared || !SameZ(j.lo, s.lo) || !SameZ(j.hi, s.hi);
    }
    BKnot<double> knot;
    if (BKnot<double> const* own = seg.Knot())
        knot = *own;
    else
        seg.CalcKnot(knot);
    int const m = seg.Count();
    if (knot.Degree() < 1 || !IsGridKnotForCount(knot, m)) return false;
    // Heights laid out on the control points follow the parameter evenly only for a plain
    // B-spline.
    if (sheared)
        for (int j = 0; j < m; ++j)
            if (seg.Weight(j) != 1.0) return false;
    double const t0 = seg.StartT(), t1 = seg.EndT();
    if (!(t1 > t0)) return false;
    // Outward of the first wall, at the middle of its edge.
    WallPiece const& w0 = walls[order[first]];
    EdgeOnPiece const& e0 = on[order[first]].edge;
    Vec3<double> const outward = (m_base[w0.b] - m_base[w0.a]).Cross(m_up);
    double const t = t0 + (t1 - t0) * (e0.from + e0.to) / (2.0 * piece.last);
    // The bands of the faces: cut where both ends of the whole run would cut them.
    BandCuts(WallPiece{s.id, e.id, s.lo, s.hi, e.lo, e.hi});
    std::vector<double> const cuts = m_cuts;
    Joint a = s, b = e;
    for (std::size_t k = 0; k <= cuts.size(); ++k) {
        a.hi = k < cuts.size() ? cuts[k] : s.hi;
        b.hi = k < cuts.size() ? cuts[k] : e.hi;
        SurfaceBand(p, knot, a, b, outward, t);
        a.lo = a.hi;
        b.lo = b.hi;
    }
    return true;
}

int StairSolidBuilder::RowPoint(BaseSegment<double> const& seg, int j, double z) {
    Vec3<double> const c = StairCp(seg, j);
    Vec3<double> const onPlane = c - m_up * (c - m_origin).Dot(m_up);
    return m_polys.m_pnts.AddPoint(onPlane + m_up * z, Growth(m_polys.m_pnts.Length()));
}

void StairSolidBuilder::SurfaceBand(int p, BKnot<double> const& knot, Joint const& s,
                                    Joint const& e, Vec3<double> const& outward, double t) {
    BaseSegment<double> const& seg = *m_pieces[p].seg;
    int const m = seg.Count();
    double const t0 = seg.StartT(), t1 = seg.EndT();
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, m,
                 2);
    DynamicGrid<double> weights;
    AllocGridFnc(weights.m_rows, weights.m_count_u, weights.m_count_v, weights.m_capacity_u,
                 weights.m_capacity_v, m, 2);
    // Row v from height zs at the start to ze at the end; the ends are the faces' points.
    auto row = [&](int v, double zs, double ze) {
        std::vector<int>* shared = nullptr;
        if (zs == ze) {
            shared = &m_rows[{p, zs}];
            if (shared->size() != static_cast<std::size_t>(m - 2)) shared->clear();
        }
        for (int j = 0; j < m; ++j) {
            weights[j][v] = seg.Weight(j);
            if (j == 0) {
                ids[j][v] = Stored(s.id, zs);
            } else if (j == m - 1) {
                ids[j][v] = Stored(e.id, ze);
            } else if (shared != nullptr && shared->size() == static_cast<std::size_t>(m - 2)) {
                ids[j][v] = (*shared)[j - 1];
            } else {
                double const f =
                    std::clamp((knot.CalcFastIsoT(j, false) - t0) / (t1 - t0), 0.0, 1.0);
                ids[j][v] = RowPoint(seg, j, zs + (ze - zs) * f);
                if (shared != nullptr) shared->push_back(ids[j][v]);
            }
        }
    };
    row(0, s.lo, e.lo);
    row(1, s.hi, e.hi);
    auto* wall = new NSurf(m_polys.m_pnts);
    NurbsSurface<double>& n = wall->Nurbs();
    n.AllocGrid(ids, &weights);
    n.m_knot_u = knot;
    n.RefreshClosed();
    n.RefreshBox();
    wall->ReAllocEdgSeg();
    BRay<double> ray;
    n.CalcRayNorm(ray, t, 0.5 * (n.m_knot_v.StartT() + n.m_knot_v.EndT()));
    if (ray.direction.Dot(outward) < 0) wall->FlipSurf();
    wall->RefreshBoxRecur();
    m_polys.m_surfs.m_items =
        MoveItemToCont(m_polys.m_surfs.m_items, m_polys.m_surfs.m_count, m_polys.m_surfs.m_capacity,
                       static_cast<Surf*>(wall), Growth(m_polys.m_surfs.Length()));
}

} // namespace

void Step::ExtrudeToPolys(Polys& polys, Container<Step> const& steps, StepsOpt const& opts,
                          CSys<double> const& frame, double h, e_CwAcw /*acw*/, double tol,
                          int sides, bool surfaces) {
    h = std::fabs(h);
    int const type = opts.Int(StepsOpt::e_Type);
    double const thickness = std::fabs(opts.Dbl(StepsOpt::e_Thickness));
    int live = 0;
    for (int s = 0; s < steps.Length(); ++s) live += steps[s] != nullptr;
    bool const bands =
        type != e_StepsSlab && type != e_StepsSteps && h > 0 && live <= kMaxBandedSteps;
    StairSolidBuilder solid(polys, frame, tol,
                            sides > 0 ? sides : opts.Int(StepsOpt::e_SidesPerSeg), bands, surfaces);
    int i = 0;
    for (int s = 0; s < steps.Length(); ++s) {
        Step const* step = steps[s];
        if (step == nullptr) continue;
        double const top = (i + 1) * h;
        switch (type) {
        case e_StepsSlab:
            if (step->Platform) {
                // A landing's underside lies two rises under its tread, but never under the
                // plane the stair stands on: a landing that is the first step stands on it, as
                // a first step does.
                double const drop = std::max(-2 * h, -top);
                solid.AddStep(*step, top, drop, drop, false, true);
            } else {
                solid.AddStep(*step, top, i == 0 ? -h : -2 * h, -h, true, true);
            }
            break;
        case e_StepsSteps:
            solid.AddStep(*step, top, -thickness, -thickness, false, false);
            break;
        default:
            // Box steps reach down to the base plane.
            solid.AddStep(*step, top, -top, -top, false, true, bands ? h : 0.0);
            break;
        }
        ++i;
    }
    solid.Emit();
}
