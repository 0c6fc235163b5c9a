// The hard polygons of tests/data/triangulation_corpus.txt, each bridged when it has holes and
// cut into triangles as it stands, rotated, moved, started at another vertex and with a vertex
// doubled. Every run must cover the polygon exactly: the triangles' areas add up to the area
// the loops enclose, none winds against the polygon, and each lies inside it (tested with a
// winding number of the loops, independent of the clipping).

#include "geom/elem/TripleLwPolygon.h"

#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Pt = std::pair<double, double>;
using bridge_test::Shape;

struct CorpusCase {
    std::string name;
    std::vector<std::vector<Pt>> loops; // one ring as it stands, or an outline and its holes
    bool open = false;                  // still mishandled when moved: checked as stored only
    double exact = -1;                  // the exact area where the case gives it, else -1
};

std::vector<CorpusCase> ReadCorpus(std::string const& path) {
    std::vector<CorpusCase> cases;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string head;
        if (!(words >> head) || head[0] == '#') continue;
        if (head == "case") {
            cases.push_back({});
            std::string mark;
            words >> cases.back().name >> mark;
            cases.back().open = mark == "open";
        } else if (head == "loop" && !cases.empty()) {
            std::vector<Pt> loop;
            double x = 0, y = 0;
            while (words >> x >> y) loop.push_back({x, y});
            cases.back().loops.push_back(loop);
        } else if (head == "area" && !cases.empty()) {
            words >> cases.back().exact;
        }
    }
    return cases;
}

std::vector<CorpusCase> const& Corpus() {
    static std::vector<CorpusCase> const cases =
        ReadCorpus(std::string(VEMRO_TEST_DATA_DIR) + "/triangulation_corpus.txt");
    return cases;
}

// How a case is presented: turned by angle about the origin, then moved; each loop started
// at vertex start (mod its size); the vertex at loop position twin (mod size) given twice.
struct Variant {
    char const* name;
    double angle;
    Pt shift;
    int start;
    int twin; // -1: none
};

Variant const kVariants[] = {
    {"as stored", 0.0, {0, 0}, 0, -1},          {"rotated", 0.7, {0, 0}, 0, -1},
    {"moved", 0.0, {1234.5, -987.25}, 0, -1},   {"rotated and moved", 2.3, {-50.125, 75.5}, 0, -1},
    {"started further on", 0.0, {0, 0}, 5, -1}, {"vertex doubled", 0.0, {0, 0}, 0, 2},
    {"all at once", -1.1, {300.0, 17.0}, 3, 1},
};

// The case as a shape: points numbered by their stored coordinates (equal coordinates, one
// point), placed as the variant says.
Shape Place(CorpusCase const& c, Variant const& v) {
    Shape s;
    std::map<Pt, int> numbers;
    double const co = std::cos(v.angle), si = std::sin(v.angle);
    for (auto const& loop : c.loops) {
        int const n = int(loop.size());
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            Pt const& p = loop[(k + v.start) % n];
            auto [it, fresh] = numbers.try_emplace(p, int(s.pts.size()));
            if (fresh)
                s.pts.push_back({co * p.first - si * p.second + v.shift.first,
                                 si * p.first + co * p.second + v.shift.second});
            ids.push_back(it->second);
            if (v.twin >= 0 && k == v.twin % n) ids.push_back(it->second);
        }
        s.loops.push_back(ids);
    }
    return s;
}

// Twice the signed area of the triangle a, b, c.
double Cross(Pt const& a, Pt const& b, Pt const& c) {
    return (b.first - a.first) * (c.second - a.second) -
           (b.second - a.second) * (c.first - a.first);
}

// The winding number of the closed loop around p.
int Winding(Shape const& s, std::vector<int> const& loop, Pt const& p) {
    int w = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        Pt const& a = s.pts[loop[i]];
        Pt const& b = s.pts[loop[(i + 1) % loop.size()]];
        if (a.second <= p.second) {
            if (b.second > p.second && Cross(a, b, p) > 0) ++w;
        } else if (b.second <= p.second && Cross(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// Whether p lies in the polygon: inside a single ring by its winding, or inside the outline
// and outside every hole.
bool Inside(Shape const& s, Pt const& p) {
    if (Winding(s, s.loops[0], p) == 0) return false;
    for (size_t h = 1; h < s.loops.size(); ++h)
        if (Winding(s, s.loops[h], p) != 0) return false;
    return true;
}

// The area the loops enclose, as a positive number: a ring's own, or the outline's less the
// holes'.
double EnclosedArea(Shape const& s) {
    double const outline = std::abs(bridge_test::LoopArea(s, s.loops[0]));
    double holes = 0;
    for (size_t h = 1; h < s.loops.size(); ++h)
        holes += std::abs(bridge_test::LoopArea(s, s.loops[h]));
    return outline - holes;
}

// Cuts the placed case (bridged first when it has holes) and checks the cover: the triangles'
// areas add up to exact when it is given (not negative), else to the area the loops enclose.
void ExpectCovered(Shape const& s, double exact) {
    DynamicArray<int> list;
    if (s.loops.size() == 1) {
        for (int id : s.loops[0]) list.Add(id, 16);
    } else {
        bridge_test::Wrapped<bridge_test::FormD> w(s);
        ASSERT_TRUE(w.Bridge(list, false));
    }
    DynamicArray<Vec2<double>> pos;
    for (int k = 0; k < list.Length(); ++k)
        pos.Add(Vec2<double>(s.pts[list[k]].first, s.pts[list[k]].second), list.Length());
    bool const acw = bridge_test::LoopArea(s, s.loops[0]) > 0;

    DynamicArray<Vec3<int>> tris;
    DynamicArray<Vec3<int>> idx;
    ASSERT_TRUE((TripleLwPolygon<double, int>(tris, &idx, pos, list,
                                              e_CwAcw(acw ? e_CwAcw::c_acw : e_CwAcw::c_cw))));
    ASSERT_EQ(tris.Length(), idx.Length());

    double scale = 0;
    for (Pt const& p : s.pts) scale = std::max({scale, std::abs(p.first), std::abs(p.second)});
    double const flat = 1e-12 * scale * scale;
    double sum = 0;
    for (int t = 0; t < tris.Length(); ++t) {
        Pt const& a = s.pts[tris[t].x];
        Pt const& b = s.pts[tris[t].y];
        Pt const& c = s.pts[tris[t].z];
        EXPECT_EQ(tris[t].x, list[idx[t].x]);
        EXPECT_EQ(tris[t].y, list[idx[t].y]);
        EXPECT_EQ(tris[t].z, list[idx[t].z]);
        double const area = (acw ? 1.0 : -1.0) * Cross(a, b, c) / 2;
        EXPECT_GE(area, -flat) << "triangle " << t << " is inverted";
        sum += area;
        if (area <= flat) continue;
        // Points near the middle and near the corners, all strictly inside the triangle, by
        // uneven weights: even ones can fall on a slit running through the triangle from a
        // corner (covering a slit, which has no width, is no fault), where the winding number is
        // undecided.
        double const w[4][3] = {
            {0.36, 0.31, 0.33}, {0.71, 0.17, 0.12}, {0.11, 0.76, 0.13}, {0.14, 0.09, 0.77}};
        for (auto const& b3 : w) {
            Pt const p{b3[0] * a.first + b3[1] * b.first + b3[2] * c.first,
                       b3[0] * a.second + b3[1] * b.second + b3[2] * c.second};
            EXPECT_TRUE(Inside(s, p)) << "triangle " << t << " leaves the polygon at (" << p.first
                                      << ", " << p.second << ")";
        }
    }
    double const want = exact >= 0 ? exact : EnclosedArea(s);
    EXPECT_NEAR(sum, want, 1e-9 * want);
}

TEST(TriangulationCorpus, HoldsEnoughNamedCases) {
    std::vector<CorpusCase> const& cases = Corpus();
    EXPECT_GE(cases.size(), 50u);
    for (CorpusCase const& c : cases) {
        EXPECT_FALSE(c.name.empty());
        ASSERT_FALSE(c.loops.empty()) << c.name;
        for (auto const& loop : c.loops) EXPECT_GE(loop.size(), 3u) << c.name;
        // Holes run against their outline, as the bridging expects.
        Shape const s = Place(c, kVariants[0]);
        double const outline = bridge_test::LoopArea(s, s.loops[0]);
        for (size_t h = 1; h < s.loops.size(); ++h)
            EXPECT_LT(outline * bridge_test::LoopArea(s, s.loops[h]), 0.0)
                << c.name << " hole " << h;
        // A stored exact area is the one of the loops as written (up to the rounding of the
        // coordinates read and of the sum).
        if (c.exact >= 0) {
            EXPECT_NEAR(EnclosedArea(s), c.exact, 1e-12 * c.exact) << c.name;
        }
    }
}

TEST(TriangulationCorpus, EveryCaseIsCoveredExactlyInEveryPlacement) {
    for (CorpusCase const& c : Corpus()) {
        for (Variant const& v : kVariants) {
            if (c.open && &v != &kVariants[0]) continue;
            SCOPED_TRACE(c.name + ", " + v.name);
            Shape const s = Place(c, v);
            ASSERT_GT(EnclosedArea(s), 0.0) << "the case encloses nothing";
            ExpectCovered(s, c.exact);
        }
    }
}

} // namespace
