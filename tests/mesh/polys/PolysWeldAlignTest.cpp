// Welding inside one polygon, turning a polygon to a direction and moving a degenerate start
// corner, checked against the plain pairwise sweeps they replace (one entry against every
// later one, one rotation per try): on random polygons and on the hard cases (collinear runs,
// repeated points, points just inside and just outside the tolerance, chains of near points,
// bridged holes, points outside the store, coordinates that are not finite, large coordinates
// with a fine tolerance). The chains, the counts, the UV entries and the removed positions
// must be the same, entry for entry.

#include "IntArrayKit.h"
#include "geom/elem/AlignPolNorm.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/UVMap.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using WaV3 = Vec3<double>;
using WaMap = UVMap<Polys, Pol, double>;

// ---- The sweeps as first written --------------------------------------------------------

bool WaValid(Points<double> const& pts, int i) {
    return i >= 0 && i < pts.Length();
}

bool WaCoincide(WaV3 const& a, WaV3 const& b, double tol) {
    return std::fabs(a.x - b.x) < tol && std::fabs(a.y - b.y) < tol && std::fabs(a.z - b.z) < tol;
}

// Every entry against every later one; removed positions as the list shrinks.
int WaSweepMerge(Points<double> const& pts, std::vector<int>& a, double tol,
                 std::vector<int>& removed) {
    removed.clear();
    if (a.size() < 2) return 0;
    for (int j = 0; j + 1 < int(a.size()); ++j) {
        if (!WaValid(pts, a[j])) continue;
        for (int k = j + 1; k < int(a.size());) {
            bool const same =
                a[k] == a[j] || (WaValid(pts, a[k]) &&
                                 WaCoincide(pts.m_pnts[a[j]].m_pos, pts.m_pnts[a[k]].m_pos, tol));
            if (same && k == j + 1) {
                a.erase(a.begin() + k);
                removed.push_back(k);
                continue;
            }
            if (same) a[k] = a[j];
            ++k;
        }
    }
    int const n = int(a.size());
    if (n >= 2 && a[0] == a[n - 1]) {
        removed.push_back(n - 1);
        a.pop_back();
    }
    return int(removed.size());
}

void WaRotateRightOne(std::vector<int>& a) {
    if (a.size() < 2) return;
    int const last = a.back();
    for (std::size_t k = a.size() - 1; k > 0; --k) a[k] = a[k - 1];
    a[0] = last;
}

void WaFlipKeepFirst(std::vector<int>& a) {
    if (a.size() > 2) std::reverse(a.begin() + 1, a.end());
}

bool WaFirstCornerNorm(Points<double> const& pts, std::vector<int> const& a, WaV3& n) {
    std::size_t const c = a.size();
    return CalcSurfNormFnc(n, pts.m_pnts[a[0]].m_pos, pts.m_pnts[a[1]].m_pos,
                           pts.m_pnts[a[c - 1]].m_pos, 0.001);
}

// One rotation per try that finds no normal at the first corner; shift -1 after a full round.
bool WaSweepAlign(int& shift, Points<double> const& pts, std::vector<int>& a, WaV3 const& ref) {
    int const n = int(a.size());
    for (int r = 0; r < n; ++r) {
        WaV3 norm;
        if (n >= 3 && WaFirstCornerNorm(pts, a, norm)) {
            shift = r;
            if (!(norm.Angle(ref) > std::numbers::pi / 2)) return false;
            WaFlipKeepFirst(a);
            return true;
        }
        WaRotateRightOne(a);
    }
    shift = -1;
    return false;
}

// ---- Polygons ----------------------------------------------------------------------------

struct WaCase {
    std::string name;
    std::vector<WaV3> pnts;
    std::vector<int> chain;
    double tol = 1e-6;
};

struct WaSet {
    MemElements elems;
    Polys polys{elems};

    explicit WaSet(WaCase const& c) {
        for (WaV3 const& p : c.pnts) polys.m_pnts.AddPoint(p, 64);
        ::Pol& p = polys.m_pols.AddEmptyM(4);
        p.m_points = &polys.m_pnts;
        for (int x : c.chain) p.m_polPnt.Add(x, 64);
        // One map whose value k is corner k's own number: the entries show where each went.
        int const m = polys.m_maps.AddEmptyMap("uv", 1);
        WaMap* map = polys.m_maps[m];
        DynamicArray<int>& u = *map->m_uvPol[0];
        for (int k = 0; k < int(c.chain.size()); ++k)
            u.Add(map->m_uv.Add(Vec2<double>(0, k), 64), 64);
    }
    std::vector<int> Chain() const { return Vec(polys.m_pols[0]->m_polPnt); }
    std::vector<int> UvCorners() const {
        std::vector<int> out;
        WaMap const* map = polys.m_maps[0];
        DynamicArray<int> const& u = *map->UVPol(0);
        for (int k = 0; k < u.Length(); ++k) out.push_back(int(map->m_uv[u[k]].y));
        return out;
    }
};

std::vector<int> WaIdentity(std::size_t n) {
    std::vector<int> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = int(k);
    return v;
}

// Random chains over a small set of points: lattice points a little under and over the
// tolerance apart, so that coincidences chain (a near b near c, a not near c), many entries
// share points and consecutive entries repeat.
WaCase WaRandomWeld(std::mt19937& rng, int n, double tol) {
    WaCase c;
    c.name = "random weld n=" + std::to_string(n);
    c.tol = tol;
    std::uniform_int_distribution<int> pick(0, 5);
    std::uniform_real_distribution<double> jitter(-1.5, 1.5);
    int const nPts = std::max(2, n / 3);
    for (int k = 0; k < nPts; ++k) {
        double const steps[] = {0.0, 0.5, 0.99, 1.0, 1.01, 2.0};
        WaV3 base(steps[pick(rng)] * tol * (k % 7), steps[pick(rng)] * tol * ((k / 7) % 3),
                  k % 5 == 0 ? 0.0 : 3.0 * tol * (k % 4));
        if (k % 9 == 4) base = base + WaV3(jitter(rng) * tol, jitter(rng) * tol, 0.0);
        c.pnts.push_back(base);
    }
    std::uniform_int_distribution<int> idx(0, nPts - 1);
    for (int k = 0; k < n; ++k) {
        int const r = pick(rng);
        if (r == 0 && !c.chain.empty())
            c.chain.push_back(c.chain.back()); // a repeated entry
        else
            c.chain.push_back(idx(rng));
    }
    return c;
}

// A regular polygon of n corners and radius rad, each corner repeated reps times and, on
// every stride-th corner, followed by a twin within frac of tol.
WaCase WaRing(int n, double rad, double tol, int reps, int stride, double frac) {
    WaCase c;
    c.name = "ring n=" + std::to_string(n) + " reps=" + std::to_string(reps) +
             " frac=" + std::to_string(frac);
    c.tol = tol;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        WaV3 const p(rad * std::cos(a), 0.0, rad * std::sin(a));
        c.pnts.push_back(p);
        for (int r = 0; r < reps; ++r) c.chain.push_back(int(c.pnts.size()) - 1);
        if (stride > 0 && k % stride == 0) {
            c.pnts.push_back(p + WaV3(frac * tol, -frac * tol, frac * tol));
            c.chain.push_back(int(c.pnts.size()) - 1);
        }
    }
    return c;
}

// A square outline with a square hole bridged in (the bridge's two ends visited twice), the
// bridge's return points within tol of its start, the hole's corners with collinear extra
// points on its sides.
WaCase WaBridgedHole(double tol) {
    WaCase c;
    c.name = "bridged hole";
    c.tol = tol;
    auto add = [&c](double x, double y) {
        c.pnts.push_back(WaV3(x, y, 0));
        return int(c.pnts.size()) - 1;
    };
    int const o0 = add(0, 0), o1 = add(10, 0), o2 = add(10, 10), o3 = add(0, 10);
    int const h0 = add(3, 3), h1 = add(3, 7), h2 = add(7, 7), h3 = add(7, 3);
    int const s1 = add(3, 5), s2 = add(5, 7), s3 = add(7, 5), s4 = add(5, 3);
    int const o0b = add(0.3 * tol, 0), h0b = add(3, 3 + 0.5 * tol);
    c.chain = {o0, o1, o2, o3, o0b, h0, s1, h1, s2, h2, s3, h3, s4, h0b, o0};
    return c;
}

// The cases every check runs over.
std::vector<WaCase> WaCases() {
    std::vector<WaCase> out;
    std::mt19937 rng(20261229);
    for (int n : {2, 3, 4, 5, 8, 15, 16, 17, 30, 64, 200, 700})
        for (double tol : {1e-6, 1.5873015873015873e-6, 0.25})
            for (int rep = 0; rep < 3; ++rep) out.push_back(WaRandomWeld(rng, n, tol));
    for (int n : {6, 40, 300, 2000}) {
        out.push_back(WaRing(n, 10.0, 1e-6, 1, 0, 0.0));
        out.push_back(WaRing(n, 10.0, 1e-6, 2, 3, 0.5));
        out.push_back(WaRing(n, 10.0, 1e-6, 3, 2, 0.999));
        out.push_back(WaRing(n, 10.0, 1e-6, 1, 1, 1.001));
    }
    // Large coordinates with a tolerance far below their spacing's reach.
    {
        WaCase c = WaRing(500, 1e6, 1e-10, 2, 4, 0.5);
        c.name = "far ring";
        out.push_back(c);
    }
    out.push_back(WaBridgedHole(1e-6));
    // A run of near points each within tol of the next only: the run welds onto its first
    // point step by step as far as each stays within tol of the point it is compared with.
    {
        WaCase c;
        c.name = "chain of near points";
        for (int k = 0; k < 60; ++k) {
            c.pnts.push_back(WaV3(0.6e-6 * k, 0.0, 0.0));
            c.chain.push_back(k);
            c.chain.push_back(59 - k);
        }
        out.push_back(c);
    }
    // Collinear runs with one point repeated along them and the chain closed on itself.
    {
        WaCase c;
        c.name = "collinear runs";
        for (int k = 0; k < 40; ++k) c.pnts.push_back(WaV3(k, 0, 0));
        for (int k = 0; k < 40; ++k) c.pnts.push_back(WaV3(39 - k, 1e-7, 0));
        for (int k = 0; k < 80; ++k) c.chain.push_back(k);
        for (int k = 0; k < 80; k += 7) c.chain.insert(c.chain.begin() + k, k);
        c.chain.push_back(0);
        out.push_back(c);
    }
    // Entries outside the store, coordinates that are not finite, tolerances that weld nothing
    // but equal indexes.
    for (double tol : {1e-6, 0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
        WaCase c;
        c.name = "odd points tol=" + std::to_string(tol);
        c.tol = tol;
        double const inf = std::numeric_limits<double>::infinity();
        double const nan = std::numeric_limits<double>::quiet_NaN();
        c.pnts = {WaV3(0, 0, 0),    WaV3(1, 0, 0), WaV3(inf, 0, 0),  WaV3(nan, 1, 0),
                  WaV3(0, 0, 1e-9), WaV3(1, 1, 0), WaV3(-inf, 2, 0), WaV3(1e-7, 0, 0)};
        std::mt19937 r2(7);
        std::uniform_int_distribution<int> idx(-2, 9);
        for (int k = 0; k < 60; ++k) c.chain.push_back(idx(r2));
        c.chain.push_back(c.chain.front());
        out.push_back(c);
    }
    return out;
}

bool WaInStore(WaCase const& c) {
    for (int x : c.chain)
        if (x < 0 || x >= int(c.pnts.size())) return false;
    return true;
}

bool WaFinite(WaCase const& c) {
    for (WaV3 const& p : c.pnts)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// ---- Checks ------------------------------------------------------------------------------

TEST(PolysWeldAlign, MergePolyPointsUVMatchesThePairwiseSweep) {
    for (WaCase const& c : WaCases()) {
        SCOPED_TRACE(c.name);
        WaSet s(c);
        std::vector<int> want = c.chain;
        std::vector<int> removed;
        int const count = WaSweepMerge(s.polys.m_pnts, want, c.tol, removed);
        std::vector<int> uv = WaIdentity(c.chain.size());
        for (int k : removed) uv.erase(uv.begin() + k);
        EXPECT_EQ(s.polys.MergePolyPointsUV(0, c.tol), count);
        EXPECT_EQ(s.Chain(), want);
        EXPECT_EQ(s.UvCorners(), uv);
    }
}

TEST(PolysWeldAlign, MergePolyPointsUVWeldsLongPolygons) {
    // The sweep's results on a long ring, stated: every doubled corner and every twin within
    // tol goes, a twin just outside tol stays.
    for (auto [frac, twins] : {std::pair{0.5, 0}, std::pair{1.001, 500}}) {
        WaCase const c = WaRing(1000, 10.0, 1e-6, 2, 2, frac);
        WaSet s(c);
        EXPECT_EQ(s.polys.MergePolyPointsUV(0, c.tol), 1000 + (500 - twins));
        EXPECT_EQ(s.polys.m_pols[0]->Length(), 1000 + twins);
    }
}

TEST(PolysWeldAlign, AlignPolygonUVMatchesTheRotatingSweep) {
    std::vector<WaCase> cases = WaCases();
    // Fine rings (every corner within 0.001 of straight: the whole outline decides), rings
    // with a few real corners, concave outlines started at a reflex corner.
    for (int n : {3, 50, 7000}) {
        WaCase c = WaRing(n, 10.0, 1e-6, 1, 0, 0.0);
        c.name = "fine ring " + std::to_string(n);
        cases.push_back(c);
        WaCase d = c;
        d.name = "fine ring with a corner " + std::to_string(n);
        d.pnts[std::size_t(n / 3)] = d.pnts[std::size_t(n / 3)] * 1.5;
        cases.push_back(d);
    }
    {
        WaCase c;
        c.name = "L from its reflex corner";
        c.pnts = {WaV3(1, 0, 1), WaV3(1, 0, 2), WaV3(0, 0, 2),
                  WaV3(0, 0, 0), WaV3(2, 0, 0), WaV3(2, 0, 1)};
        c.chain = {0, 1, 2, 3, 4, 5};
        cases.push_back(c);
    }
    WaV3 const dirs[] = {WaV3(0, 1, 0), WaV3(0, -1, 0), WaV3(0, 0, 0), WaV3(1, 0, 0),
                         WaV3(0.3, -0.9, 0.1)};
    for (WaCase const& c : cases) {
        if (!WaInStore(c)) continue; // the first corner's normal reads its points unchecked
        // The long lists (a sweep of n rotations of n entries each) against two directions.
        int const nDirs = c.chain.size() > 1000 ? 2 : 5;
        for (int d = 0; d < nDirs; ++d) {
            WaV3 const& dir = dirs[d];
            SCOPED_TRACE(c.name + " dir " + std::to_string(d));
            WaSet s(c);
            std::vector<int> swept = c.chain;
            int shift = -1;
            bool const sweptFlip = WaSweepAlign(shift, s.polys.m_pnts, swept, dir);
            std::vector<int> want = swept;
            std::vector<int> uv = WaIdentity(c.chain.size());
            if (shift >= 0) {
                bool flipped = sweptFlip;
                DynamicArray<int> w = Arr(want);
                if (AlignReflexStart(s.polys.m_pnts, w, dir)) flipped = !flipped;
                want = Vec(w);
                for (int r = 0; r < shift; ++r) WaRotateRightOne(uv);
                if (flipped) WaFlipKeepFirst(uv);
            } else {
                // No corner gives a normal: the chain keeps its start and turns over when the
                // whole outline faces away.
                WaV3 whole;
                if (PolNormal(s.polys.m_pnts, Arr(c.chain), whole) && whole.Dot(dir) < 0.0) {
                    WaFlipKeepFirst(want);
                    WaFlipKeepFirst(uv);
                }
            }
            s.polys.AlignPolygonUV(0, dir);
            EXPECT_EQ(s.Chain(), want);
            EXPECT_EQ(s.UvCorners(), uv);

            // The same turn on a bare index list and on a list of occurrences.
            DynamicArray<int> ids = Arr(c.chain);
            int gotShift = -2;
            EXPECT_EQ(_AlignPolNorm(gotShift, s.polys.m_pnts, ids, dir), sweptFlip);
            EXPECT_EQ(gotShift, shift);
            EXPECT_EQ(Vec(ids), swept);
            DynamicArray<int> items = Arr(c.chain);
            AlignPolNormFnc(s.polys.m_pnts, items, dir);
            EXPECT_EQ(Vec(items), swept);
        }
    }
}

TEST(PolysWeldAlign, FixDegeneratePolyUVMatchesTheRotatingSweep) {
    std::vector<WaCase> cases = WaCases();
    for (int n : {4, 300, 7000}) {
        WaCase c = WaRing(n, 10.0, 1e-6, 1, 0, 0.0);
        c.name = "fine ring " + std::to_string(n);
        c.pnts[std::size_t(n / 2)] = c.pnts[std::size_t(n / 2)] * 0.5;
        cases.push_back(c);
    }
    for (WaCase const& c : cases) {
        if (!WaInStore(c) || c.chain.size() <= 2) continue;
        SCOPED_TRACE(c.name);
        WaSet s(c);
        std::vector<int> want = c.chain;
        std::vector<int> uv = WaIdentity(c.chain.size());
        int turns = 0;
        WaV3 n;
        while (!WaFirstCornerNorm(s.polys.m_pnts, want, n) && turns < int(want.size())) {
            WaRotateRightOne(want);
            WaRotateRightOne(uv);
            ++turns;
        }
        bool const none = turns == int(want.size());
        // A projection to keep or drop, where the points allow one.
        if (WaFinite(c)) s.polys.m_pols[0]->Alloc2d();
        bool const had2d = s.polys.m_pols[0]->m_pol2d.m_obj != nullptr;
        bool unfixable = true;
        EXPECT_EQ(s.polys.FixDegeneratePolyUV(0, unfixable), !none && turns > 0);
        EXPECT_EQ(unfixable, none);
        EXPECT_EQ(s.Chain(), want);
        EXPECT_EQ(s.UvCorners(), uv);
        // The cached projection stays only when the first corner had a normal already.
        EXPECT_EQ(s.polys.m_pols[0]->m_pol2d.m_obj != nullptr, had2d && turns == 0);
    }
}

} // namespace

namespace {

// Positions deleted one after another from a list of n entries, as the UV maps first did it.
std::vector<int> WaDeleteInTurn(std::size_t n, std::vector<int> const& pos) {
    std::vector<int> v = WaIdentity(n);
    for (int p : pos)
        if (p >= 0 && p < int(v.size())) v.erase(v.begin() + p);
    return v;
}

} // namespace

TEST(PolysWeldAlign, DeletePolPntIUVRemovesPositionsInTurn) {
    std::mt19937 rng(99);
    for (int n : {0, 1, 5, 40, 300}) {
        std::uniform_int_distribution<int> at(-2, n + 2);
        for (int kind = 0; kind < 4; ++kind)
            for (int rep = 0; rep < 5; ++rep) {
                // Rising (as a weld records them), falling (as a spike repair does), in any
                // order, and rising with repeats.
                std::vector<int> pos;
                for (int q = std::uniform_int_distribution<int>(0, n)(rng); q > 0; --q)
                    pos.push_back(at(rng));
                if (kind == 0) std::sort(pos.begin(), pos.end());
                if (kind == 1) {
                    std::sort(pos.rbegin(), pos.rend());
                    pos.erase(std::unique(pos.begin(), pos.end()), pos.end());
                }
                if (kind == 3)
                    for (int& p : pos) p = std::max(0, std::min(p, 3));
                SCOPED_TRACE("n " + std::to_string(n) + " kind " + std::to_string(kind));
                WaCase c;
                for (int k = 0; k < n; ++k) {
                    c.pnts.push_back(WaV3(k, 0, 0));
                    c.chain.push_back(k);
                }
                WaSet s(c);
                DynamicArray<int> list = Arr(pos);
                s.polys.m_maps.DeletePolPntIUV(0, list);
                EXPECT_EQ(s.UvCorners(), WaDeleteInTurn(c.chain.size(), pos));
            }
    }
}
