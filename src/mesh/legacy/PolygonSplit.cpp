/*
 * Splits a polygon as loops of point indices: identity is judged by ids, geometry by one 2D
 * projection shared by the helpers. The projection and the winding are settled first, because
 * islands and holes are told apart by loop orientation. The polygon is then cut at its repeats,
 * each hole is bridged into an island or reversed into one, and the islands go to the part list.
 */
#include "mesh/legacy/PolygonSplit.h"

#include "base/LegacyGeometry2D.h"
#include "base/Vec2.h"
#include "mesh/legacy/LegacyPolygon.h"

#include <algorithm>
#include <vector>

namespace {

using SplitLoop = std::vector<int>;

// Context of one split, passed to the helpers as const. One index reaches ids, pts and plane
// alike; different indices may carry the same id, so repeats are found by comparing ids.
struct st_FIXHI {
    LegacyPointId const* ids;
    Vec3<double> const* pts;
    std::vector<Vec2<double>> plane; // by point index
    Vec3<double> normal;
};

// Reports the lowest position whose id comes again and the nearest later position holding it, so
// at < again; both stay untouched when nothing repeats.
bool HasRepeat(st_FIXHI const& f, SplitLoop const& l, int* at = nullptr, int* again = nullptr) {
    for (std::size_t i = 0; i < l.size(); ++i)
        for (std::size_t j = i + 1; j < l.size(); ++j)
            if (f.ids[l[i]] == f.ids[l[j]]) {
                if (at) *at = int(i);
                if (again) *again = int(j);
                return true;
            }
    return false;
}

// Cuts a loop at its repeated points until no loop passes twice through one point
// (ZAPLN_SLUCKY applied over and over); each piece is cleaned of cracks.
void ZAPLN_SLUCKY(st_FIXHI const& f, SplitLoop l, std::vector<SplitLoop>& out) {
    std::vector<SplitLoop> work{std::move(l)};
    while (!work.empty()) {
        SplitLoop cur = std::move(work.back());
        work.pop_back();
        int i = 0, j = 0;
        if (!HasRepeat(f, cur, &i, &j)) {
            int n = int(cur.size());
            fixPolygonCracks(f.ids, cur.data(), n);
            cur.resize(static_cast<std::size_t>(n));
            if (n >= 3) out.push_back(std::move(cur));
            continue;
        }
        // With ids A B C A D E the repeat is at 0 and 3: inner becomes A B C and outer A D E. Each
        // keeps one copy of the shared point and is shorter than cur, so the work list runs out.
        SplitLoop inner(cur.begin() + i, cur.begin() + j);
        SplitLoop outer(cur.begin(), cur.begin() + i);
        outer.insert(outer.end(), cur.begin() + j, cur.end());
        work.push_back(std::move(outer));
        work.push_back(std::move(inner));
    }
}

int Orientation(st_FIXHI const& f, SplitLoop const& l) {
    return check_ORIENTAION_POLY_in2D(f.plane.data(), l.data(), int(l.size()));
}

bool OnLoop(st_FIXHI const& f, SplitLoop const& l, int p) {
    for (int q : l)
        if (f.ids[q] == f.ids[p]) return true;
    return false;
}

bool isHoleInIsland(st_FIXHI const& f, SplitLoop const& island, SplitLoop const& hole) {
    // A hole may touch its island: points whose id lies on the island skip the inside test.
    for (int p : hole)
        if (!OnLoop(f, island, p) && !isPntInsidePoly2D(f.plane[std::size_t(p)], f.plane.data(),
                                                        island.data(), int(island.size())))
            return false;
    return true;
}

bool CrossesAny(st_FIXHI const& f, std::vector<SplitLoop> const& loops, int a, int b) {
    for (SplitLoop const& l : loops)
        if (isConectionEdgePoly2D(f.plane[std::size_t(a)], f.plane[std::size_t(b)], f.plane.data(),
                                  l.data(), int(l.size())))
            return true;
    return false;
}

// Appends loop entries from position `from` to position `to`, both included, wrapping.
void AppendRun(SplitLoop& out, SplitLoop const& loop, int from, int to) {
    int const n = int(loop.size());
    // The entry is pushed before the end test, so from == to yields one entry; with n = 4, from 2
    // to 0 gives 2, 3, 0.
    for (int k = from;; k = (k + 1) % n) {
        out.push_back(loop[std::size_t(k)]);
        if (k == to) break;
    }
}

// Cuts the hole into the island with two bridges; the island becomes two simple loops.
bool fixHoleInIsland(st_FIXHI const& f, std::vector<SplitLoop> const& others, SplitLoop& island,
                     SplitLoop const& hole, SplitLoop& second) {
    int const ni = int(island.size()), nh = int(hole.size());
    auto usable = [&](int a, int b) {
        // A bridge needs different ids at different projected places, an island end that the hole
        // does not share, and a path clear of the other loops.
        return f.ids[a] != f.ids[b] && !(f.plane[std::size_t(a)] == f.plane[std::size_t(b)]) &&
               !OnLoop(f, hole, a) && !CrossesAny(f, others, a, b);
    };
    for (int i1 = 0; i1 < ni; ++i1)
        for (int j1 = nh - 1; j1 >= 0; --j1) {
            if (!usable(island[std::size_t(i1)], hole[std::size_t(j1)])) continue;
            for (int di = 1; di < ni; ++di) {
                int const i2 = (i1 + di) % ni;
                for (int dj = 1; dj < nh; ++dj) {
                    int const j2 = (j1 - dj + nh) % nh;
                    int const a = island[std::size_t(i2)], b = hole[std::size_t(j2)];
                    if (!usable(a, b)) continue;
                    if (intersectClosedEdges(f.plane[std::size_t(island[std::size_t(i1)])],
                                             f.plane[std::size_t(hole[std::size_t(j1)])],
                                             f.plane[std::size_t(a)], f.plane[std::size_t(b)]))
                        continue;
                    // Both loops run island and hole forwards, which fits because a hole winds
                    // against its island. With four points each, i1 = 0, i2 = 1, j1 = 3 and j2 =
                    // 2, one is island 0 1 plus hole 2 3, and two is island 1 2 3 0 plus hole 3 0
                    // 1 2.
                    SplitLoop one, two;
                    AppendRun(one, island, i1, i2);
                    AppendRun(one, hole, j2, j1);
                    AppendRun(two, island, i2, i1);
                    AppendRun(two, hole, j1, j2);
                    island = std::move(one);
                    second = std::move(two);
                    return true;
                }
            }
        }
    return false;
}

bool HasValidCorner(st_FIXHI const& f, SplitLoop const& l) {
    int const n = int(l.size());
    for (int j = 0; j < n; ++j) {
        Vec3<double> c;
        if (checkPolygonNormal(f.pts[l[std::size_t((j + n - 1) % n)]], f.pts[l[std::size_t(j)]],
                               f.pts[l[std::size_t((j + 1) % n)]], c)
                .first)
            return true;
    }
    return false;
}

} // namespace

int fixPolygonH_I(LegacyPointId const* ids, int const* idx, Vec3<double> const* pts, int n,
                  int pointCount, st_MESH* parts) {
    st_FIXHI f{ids, pts, {}, parts->normal};
    SplitLoop whole(idx, idx + n);
    // This exit needs only ids, as plane is still empty, and comes before parts is written.
    if (!HasRepeat(f, whole)) return 0;
    int maxIndex = pointCount;
    // An index may reach past pointCount, so plane is sized by the largest one used.
    for (int i : whole) maxIndex = std::max(maxIndex, i + 1);
    f.plane.assign(std::size_t(maxIndex), Vec2<double>{0, 0});
    Vec3<double> X, Y;
    firstCornerFrame(pts, idx, n, X, Y);
    for (int i : whole) f.plane[std::size_t(i)] = {pts[i].Dot(X), pts[i].Dot(Y)};
    // From here a true Orientation means winding like the polygon, whichever way the input ran.
    if (!Orientation(f, whole)) std::reverse(whole.begin(), whole.end());

    std::vector<SplitLoop> loops;
    ZAPLN_SLUCKY(f, whole, loops);
    std::vector<SplitLoop> islands, holes;
    for (SplitLoop& l : loops) (Orientation(f, l) ? islands : holes).push_back(std::move(l));

    // Cut every hole into the island that holds it; a hole cut in makes two islands, and every
    // later hole is tried against all of them.
    for (SplitLoop& h : holes) {
        bool placed = false;
        for (std::size_t k = 0; k < islands.size() && !placed; ++k) {
            if (!isHoleInIsland(f, islands[k], h)) continue;
            // The obstacles include the island being cut and this hole itself, so a bridge may not
            // cut through either.
            std::vector<SplitLoop> others = islands;
            others.insert(others.end(), holes.begin(), holes.end());
            SplitLoop second;
            if (fixHoleInIsland(f, others, islands[k], h, second)) {
                islands.push_back(std::move(second));
                placed = true;
            }
        }
        if (!placed) {
            // A hole that fits no island stands for a region of its own.
            std::reverse(h.begin(), h.end());
            islands.push_back(h);
        }
        // Its points now live in islands, so later obstacle lists need no second copy of its
        // edges.
        h.clear();
    }
    for (SplitLoop& l : islands) {
        bool const valid = l.size() >= 3 && HasValidCorner(f, l);
        if (valid) alignPolyToNormal(pts, l.data(), int(l.size()), f.normal);
        addpolytomesh(parts, l.data(), valid ? int(l.size()) : 0, 1, 16);
    }
    return 1;
}
