// Seeded random polygons with holes of the hard kinds that booleans and surface tessellation
// hand to the triangulation: blocks of holes touching each other and the outline at vertices,
// holes sharing whole or partial edges, vertices lying on other edges, slits walked both ways,
// repeated points and collinear runs; some turned and moved so that the touching holds only to
// rounding. Each is bridged and cut; the triangles must cover it exactly.

#include "geom/elem/TripleLwPolygon.h"

#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using bridge_test::Shape;
using HolesPt = std::pair<double, double>;

// The lattice the polygons are laid on: cells of 4 units, so that cell corners, side middles
// and insets of one unit are all whole numbers.
constexpr int kHolesCell = 4;

// Builds one polygon from the seed: a stepped outline over a grid of cells with holes made of
// cells (rectangles, triangles of a rectangle cut along its diagonal, insets that touch
// nothing), extra vertices on sides, slits from the outline and from holes into free cells,
// repeated vertices, and loops started at random vertices; then possibly mirrored, turned and
// moved.
class HardHoledMaker {
public:
    explicit HardHoledMaker(unsigned seed) : m_rng(seed) {}

    Shape Make() {
        m_cols = 3 + int(m_rng() % 6);
        m_rows = 3 + int(m_rng() % 6);
        m_top.assign(m_cols, m_rows);
        for (int& t : m_top)
            if (m_rng() % 3 == 0) t = m_rows - 1;
        m_taken.assign(m_cols * m_rows, 0);
        std::vector<std::vector<std::pair<int, int>>> holes;
        int const wanted = 1 + int(m_rng() % std::max(1, m_cols * m_rows / 2));
        for (int tries = 0; tries < 4 * wanted && int(holes.size()) < wanted; ++tries)
            AddHole(holes);
        std::vector<std::pair<int, int>> outline = Outline();
        if (holes.empty()) return {}; // nothing hard about it

        std::vector<std::vector<std::pair<int, int>>> loops{outline};
        loops.insert(loops.end(), holes.begin(), holes.end());
        for (auto& l : loops) {
            if (l.size() > 3 && Chance(0.15)) { // a vertex given twice
                size_t const k = m_rng() % l.size();
                l.insert(l.begin() + long(k), l[k]);
            }
            std::rotate(l.begin(), l.begin() + long(m_rng() % l.size()), l.end());
        }
        return Place(loops);
    }

private:
    std::mt19937 m_rng;
    int m_cols = 0, m_rows = 0;
    std::vector<int> m_top;             // rows of column c below the outline
    std::vector<unsigned char> m_taken; // per cell: 1 a hole's, 2 kept free for a slit

    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    bool Inside(int c, int r) const { return c >= 0 && c < m_cols && r >= 0 && r < m_top[c]; }
    bool Free(int c, int r) const { return Inside(c, r) && m_taken[r * m_cols + c] == 0; }

    // The points of the lattice walk from a to b, a included, b not, every stride-th one (a
    // stride of 0, or a line that is not axis-parallel nor diagonal: a alone).
    static void Walk(std::vector<std::pair<int, int>>& out, std::pair<int, int> a,
                     std::pair<int, int> b, int stride) {
        int const dx = (b.first > a.first) - (b.first < a.first);
        int const dy = (b.second > a.second) - (b.second < a.second);
        int const lx = std::abs(b.first - a.first), ly = std::abs(b.second - a.second);
        if (lx != 0 && ly != 0 && lx != ly) stride = 0; // no lattice points along the way
        int const len = std::max(lx, ly);
        for (int k = 0; k < len; ++k)
            if (k == 0 || (stride > 0 && k % stride == 0))
                out.push_back({a.first + k * dx, a.second + k * dy});
    }

    // A stride for extra vertices along a side: none, at cell corners, or at every half cell.
    int Stride() {
        int const pick = int(m_rng() % 4);
        return pick == 0 ? kHolesCell : (pick == 1 ? kHolesCell / 2 : 0);
    }

    // The outline anticlockwise: the bottom, the right side, the stepped top leftwards, the
    // left side; with a slit up from the bottom between two free cells of the first row.
    std::vector<std::pair<int, int>> Outline() {
        int const W = m_cols * kHolesCell;
        std::vector<std::pair<int, int>> o;
        int slitAt = -1;
        if (Chance(0.3)) {
            int const c = 1 + int(m_rng() % std::max(1, m_cols - 1));
            if (c < m_cols && Free(c - 1, 0) && Free(c, 0)) slitAt = c * kHolesCell;
        }
        int const stride = Stride();
        for (int x = 0; x < W; ++x) {
            if (x == slitAt) {
                o.push_back({x, 0});
                o.push_back({x, kHolesCell / 2 + int(m_rng() % 2)});
                o.push_back({x, 0});
            } else if (x == 0 || (stride > 0 && x % stride == 0)) {
                o.push_back({x, 0});
            }
        }
        Walk(o, {W, 0}, {W, m_top[m_cols - 1] * kHolesCell}, Stride());
        for (int c = m_cols - 1; c >= 0; --c) {
            int const y = m_top[c] * kHolesCell;
            Walk(o, {(c + 1) * kHolesCell, y}, {c * kHolesCell, y}, Stride());
            int const next = c > 0 ? m_top[c - 1] * kHolesCell : 0;
            if (next != y) Walk(o, {c * kHolesCell, y}, {c * kHolesCell, next}, Stride());
        }
        // The steps can leave a point twice in a row where a column meets the left side.
        o.erase(std::unique(o.begin(), o.end()), o.end());
        while (o.size() > 1 && o.front() == o.back()) o.pop_back();
        return o;
    }

    // One hole over a free rectangle of cells, clockwise.
    void AddHole(std::vector<std::vector<std::pair<int, int>>>& holes) {
        int const w = 1 + int(m_rng() % 2), h = 1 + int(m_rng() % 2);
        int const c0 = int(m_rng() % m_cols), r0 = int(m_rng() % m_rows);
        for (int c = c0; c < c0 + w; ++c)
            for (int r = r0; r < r0 + h; ++r)
                if (!Free(c, r)) return;
        // Some material is left however the holes fall.
        int inside = 0, taken = 0;
        for (int c = 0; c < m_cols; ++c)
            for (int r = 0; r < m_top[c]; ++r) {
                ++inside;
                taken += m_taken[r * m_cols + c] != 0;
            }
        if (10 * (taken + w * h) > 7 * inside) return;
        int const x0 = c0 * kHolesCell, y0 = r0 * kHolesCell;
        int const x1 = x0 + w * kHolesCell, y1 = y0 + h * kHolesCell;
        std::pair<int, int> const A{x0, y0}, B{x0, y1}, C{x1, y1}, D{x1, y0};
        int const kind = int(m_rng() % 20);
        std::vector<std::vector<std::pair<int, int>>> made;
        auto const ring = [&](std::vector<std::pair<int, int>> const& corners) {
            std::vector<std::pair<int, int>> l;
            for (size_t k = 0; k < corners.size(); ++k)
                Walk(l, corners[k], corners[(k + 1) % corners.size()], Stride());
            return l;
        };
        if (kind < 4) { // both triangles of the rectangle, sharing its diagonal
            made.push_back(ring({A, B, C}));
            made.push_back(ring({A, C, D}));
        } else if (kind < 7) { // one triangle: the other half stays material
            made.push_back(kind == 4 ? ring({A, B, D})
                                     : (kind == 5 ? ring({B, C, D}) : ring({A, C, D})));
        } else if (kind < 10) { // inset by one unit: touches nothing
            made.push_back(
                ring({{x0 + 1, y0 + 1}, {x0 + 1, y1 - 1}, {x1 - 1, y1 - 1}, {x1 - 1, y0 + 1}}));
        } else {
            made.push_back(ring({A, B, C, D}));
        }
        for (int c = c0; c < c0 + w; ++c)
            for (int r = r0; r < r0 + h; ++r) m_taken[r * m_cols + c] = 1;
        // A slit from the middle of the hole's bottom side into a free cell below.
        if (kind >= 10 && w == 1 && Chance(0.25) && Free(c0, r0 - 1)) {
            m_taken[(r0 - 1) * m_cols + c0] = 2;
            std::vector<std::pair<int, int>>& l = made.back();
            std::pair<int, int> const mid{x0 + kHolesCell / 2, y0};
            auto it = std::find(l.begin(), l.end(), mid);
            if (it == l.end()) { // insert the middle of the side D-A
                it = std::find(l.begin(), l.end(), D);
                it = l.insert(it + 1, mid);
            }
            l.insert(it + 1, {{mid.first, y0 - 1 - int(m_rng() % 2)}, mid});
        }
        holes.insert(holes.end(), made.begin(), made.end());
    }

    // The lattice loops as a shape: mirrored, turned and moved by chance.
    Shape Place(std::vector<std::vector<std::pair<int, int>>> const& loops) {
        bool const mirror = Chance(0.3);
        bool const turn = Chance(0.5);
        double const angle = turn ? std::uniform_real_distribution<double>(0, 6.28)(m_rng) : 0;
        double const scale = Chance(0.3) ? 0.001 + double(m_rng() % 1000) / 7.0 : 1.0;
        HolesPt const shift = Chance(0.4) ? HolesPt{double(int(m_rng() % 2001) - 1000) * 1.37,
                                                    double(int(m_rng() % 2001) - 1000) * 0.73}
                                          : HolesPt{0, 0};
        double const co = std::cos(angle), si = std::sin(angle);
        Shape s;
        std::map<std::pair<int, int>, int> ids;
        for (auto const& l : loops) {
            std::vector<int> out;
            for (auto const& p : l) {
                auto const [it, fresh] = ids.try_emplace(p, int(s.pts.size()));
                if (fresh) {
                    double const x = (mirror ? -p.first : p.first) * scale;
                    double const y = p.second * scale;
                    s.pts.push_back(
                        {co * x - si * y + shift.first, si * x + co * y + shift.second});
                }
                out.push_back(it->second);
            }
            s.loops.push_back(out);
        }
        return s;
    }
};

// Twice the signed area of the triangle a, b, c.
double HolesCross(HolesPt const& a, HolesPt const& b, HolesPt const& c) {
    return (b.first - a.first) * (c.second - a.second) -
           (b.second - a.second) * (c.first - a.first);
}

// The winding number of the closed loop around p.
int HolesWinding(Shape const& s, std::vector<int> const& loop, HolesPt const& p) {
    int w = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        HolesPt const& a = s.pts[loop[i]];
        HolesPt const& b = s.pts[loop[(i + 1) % loop.size()]];
        if (a.second <= p.second) {
            if (b.second > p.second && HolesCross(a, b, p) > 0) ++w;
        } else if (b.second <= p.second && HolesCross(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

bool HolesInside(Shape const& s, HolesPt const& p) {
    if (HolesWinding(s, s.loops[0], p) == 0) return false;
    for (size_t h = 1; h < s.loops.size(); ++h)
        if (HolesWinding(s, s.loops[h], p) != 0) return false;
    return true;
}

// What is wrong with the cover of the shape (bridged, then cut), or empty when nothing is: the
// bridging or the cut failing, an inverted triangle, a triangle leaving the polygon, or areas
// that do not add up to the polygon's to 1e-9 relative.
std::string CoverFault(Shape const& s) {
    bridge_test::Wrapped<bridge_test::FormD> w(s);
    DynamicArray<int> list;
    if (!w.Bridge(list, false)) return "bridging failed";
    DynamicArray<Vec2<double>> pos;
    for (int k = 0; k < list.Length(); ++k)
        pos.Add(Vec2<double>(s.pts[list[k]].first, s.pts[list[k]].second), list.Length());
    bool const acw = bridge_test::LoopArea(s, s.loops[0]) > 0;
    DynamicArray<Vec3<int>> tris;
    if (!TripleLwPolygon<double, int>(tris, nullptr, pos, list,
                                      e_CwAcw(acw ? e_CwAcw::c_acw : e_CwAcw::c_cw)))
        return "the cut reports failure";

    double scale = 0;
    for (HolesPt const& p : s.pts) scale = std::max({scale, std::abs(p.first), std::abs(p.second)});
    double const flat = 1e-12 * scale * scale;
    double sum = 0;
    std::ostringstream fault;
    for (int t = 0; t < tris.Length() && fault.str().empty(); ++t) {
        HolesPt const& a = s.pts[tris[t].x];
        HolesPt const& b = s.pts[tris[t].y];
        HolesPt const& c = s.pts[tris[t].z];
        double const area = (acw ? 1.0 : -1.0) * HolesCross(a, b, c) / 2;
        if (area < -flat) fault << "triangle " << t << " is inverted";
        sum += area;
        if (area <= flat) continue;
        // Points inside the triangle, near its middle and its corners, by uneven weights: even
        // ones fall on the lattice's lines, where a slit through the triangle (which has no
        // width, so that covering it is no fault) leaves the winding number undecided.
        double const wts[4][3] = {
            {0.36, 0.31, 0.33}, {0.71, 0.17, 0.12}, {0.11, 0.76, 0.13}, {0.14, 0.09, 0.77}};
        for (auto const& b3 : wts) {
            HolesPt const p{b3[0] * a.first + b3[1] * b.first + b3[2] * c.first,
                            b3[0] * a.second + b3[1] * b.second + b3[2] * c.second};
            if (!HolesInside(s, p)) {
                fault << "triangle " << t << " leaves the polygon";
                break;
            }
        }
    }
    if (!fault.str().empty()) return fault.str();
    double want = std::abs(bridge_test::LoopArea(s, s.loops[0]));
    for (size_t h = 1; h < s.loops.size(); ++h)
        want -= std::abs(bridge_test::LoopArea(s, s.loops[h]));
    if (!(std::abs(sum - want) <= 1e-9 * want)) {
        fault << "area " << sum << " instead of " << want;
        return fault.str();
    }
    return {};
}

TEST(TouchingHoles, GeneratedPolygonsAreHardAndWellFormed) {
    // The generator gives what it promises: holes winding against the outline, shared points
    // between loops, and material left over.
    int sharing = 0, made = 0;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        Shape const s = HardHoledMaker(seed).Make();
        if (s.loops.empty()) continue;
        ++made;
        double const outline = bridge_test::LoopArea(s, s.loops[0]);
        double holes = 0;
        for (size_t h = 1; h < s.loops.size(); ++h) {
            double const a = bridge_test::LoopArea(s, s.loops[h]);
            EXPECT_LT(outline * a, 0.0) << "seed " << seed << " hole " << h;
            holes += std::abs(a);
        }
        EXPECT_GT(std::abs(outline) - holes, 1e-9 * std::abs(outline)) << "seed " << seed;
        std::set<int> seen;
        bool shares = false;
        for (auto const& l : s.loops) {
            std::set<int> const mine(l.begin(), l.end());
            for (int p : mine) shares = !seen.insert(p).second || shares;
        }
        sharing += shares;
    }
    EXPECT_GE(made, 250);
    EXPECT_GE(sharing, made / 2);
}

TEST(TouchingHoles, EveryGeneratedPolygonIsCoveredExactly) {
    std::vector<std::string> faults;
    int failed = 0, made = 0;
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        Shape const s = HardHoledMaker(seed).Make();
        if (s.loops.empty()) continue;
        ++made;
        std::string const fault = CoverFault(s);
        if (fault.empty()) continue;
        ++failed;
        if (faults.size() < 20) faults.push_back("seed " + std::to_string(seed) + ": " + fault);
    }
    std::string all;
    for (auto const& f : faults) all += f + "\n";
    EXPECT_EQ(failed, 0) << failed << " of " << made << " polygons are not covered:\n" << all;
}

} // namespace
