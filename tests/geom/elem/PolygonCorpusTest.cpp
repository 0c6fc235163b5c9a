// The public triangulation corpus of tests/data/polygon_corpus.txt (its source and format in
// polygon_corpus.md), every case cut as stored, turned, moved and started at another vertex, in
// both orientations of the clipping (as stored, anticlockwise outlines, and mirrored, clockwise
// ones). The loops of a case are outlines (running with the case's orientation) and holes
// (against it); each hole goes with the smallest outline around it, each outline is bridged
// with its holes and cut.
//
// A case passes when in every run the triangles cover it: their areas add up to the area the
// loops enclose within the case's precision times its size, and none is inverted by more than
// that. Every case passes (earcut fails 11 of them).

#include "geom/elem/TripleLwPolygon.h"

#include "BridgeFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace polygon_corpus_test {

using Pt = std::pair<double, double>;
using bridge_test::Shape;

struct PublicCase {
    std::string name;
    int triangles = 0;
    double precision = -1; // -1: automatic
    std::vector<std::vector<Pt>> loops;
};

std::vector<PublicCase> ReadPublic(std::string const& path) {
    std::vector<PublicCase> cases;
    std::ifstream in(path);
    std::string line;
    auto next = [&](std::istringstream& words) {
        if (!std::getline(in, line)) return false;
        words.clear();
        words.str(line);
        return true;
    };
    std::istringstream words;
    while (next(words)) {
        PublicCase c;
        int loops = 0;
        if (!(words >> c.name >> c.triangles >> c.precision >> loops)) continue;
        for (int l = 0; l < loops; ++l) {
            int n = 0;
            if (!next(words) || !(words >> n)) break;
            std::vector<Pt> loop;
            for (int k = 0; k < n && next(words); ++k) {
                Pt p;
                words >> p.first >> p.second;
                loop.push_back(p);
            }
            c.loops.push_back(loop);
        }
        cases.push_back(c);
    }
    return cases;
}

std::vector<PublicCase> const& Corpus() {
    static std::vector<PublicCase> const cases =
        ReadPublic(std::string(VEMRO_TEST_DATA_DIR) + "/polygon_corpus.txt");
    return cases;
}

// A run of a case: turned by angle about the origin, then moved; every loop started at vertex
// start (mod its size); mirrored in x (so every loop runs the other way) when mirror is set.
struct CaseRun {
    char const* name;
    double angle;
    Pt shift;
    int start;
    bool mirror;
};

std::vector<CaseRun> Runs() {
    std::vector<CaseRun> runs;
    for (bool mirror : {false, true}) {
        runs.push_back({"as stored", 0.0, {0, 0}, 0, mirror});
        runs.push_back({"turned", 0.7, {0, 0}, 0, mirror});
        runs.push_back({"moved", 0.0, {123.25, -47.5}, 0, mirror});
        runs.push_back({"started elsewhere", 0.0, {0, 0}, 3, mirror});
        runs.push_back({"all three", -2.1, {-15.5, 8.75}, 5, mirror});
    }
    return runs;
}

// Signed area of a loop of the shape, summed about its first point.
double Area(Shape const& s, std::vector<int> const& loop) {
    double a = 0;
    Pt const& o = s.pts[loop[0]];
    for (size_t i = 1; i + 1 < loop.size(); ++i) {
        Pt const& p = s.pts[loop[i]];
        Pt const& q = s.pts[loop[i + 1]];
        a += (p.first - o.first) * (q.second - o.second) -
             (q.first - o.first) * (p.second - o.second);
    }
    return a / 2;
}

// The winding number of the loop around p.
int Winding(Shape const& s, std::vector<int> const& loop, Pt const& p) {
    auto cross = [](Pt const& a, Pt const& b, Pt const& c) {
        return (b.first - a.first) * (c.second - a.second) -
               (b.second - a.second) * (c.first - a.first);
    };
    int w = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        Pt const& a = s.pts[loop[i]];
        Pt const& b = s.pts[loop[(i + 1) % loop.size()]];
        if (a.second <= p.second) {
            if (b.second > p.second && cross(a, b, p) > 0) ++w;
        } else if (b.second <= p.second && cross(a, b, p) < 0) {
            --w;
        }
    }
    return w;
}

// What a run gave: whether every outline was bridged and cut, the triangles' area (signed with
// the case's orientation), the most inverted triangle's area (0 when none is) and the area the
// loops enclose.
struct Cover {
    bool cut = true;
    double area = 0;
    double inverted = 0;
    double enclosed = 0;
    double size = 0;
};

Cover CutCase(PublicCase const& c, CaseRun const& r) {
    // Points numbered by their stored coordinates: equal coordinates are one point.
    Shape all;
    std::map<Pt, int> numbers;
    double const co = std::cos(r.angle), si = std::sin(r.angle);
    for (auto const& loop : c.loops) {
        int const n = int(loop.size());
        std::vector<int> ids;
        for (int k = 0; k < n; ++k) {
            Pt const& p = loop[(k + r.start) % n];
            auto [it, fresh] = numbers.try_emplace(p, int(all.pts.size()));
            if (fresh) {
                double const x = r.mirror ? -p.first : p.first;
                all.pts.push_back({co * x - si * p.second + r.shift.first,
                                   si * x + co * p.second + r.shift.second});
            }
            ids.push_back(it->second);
        }
        all.loops.push_back(ids);
    }
    Cover cover;
    double lx = 1e300, ly = 1e300, hx = -1e300, hy = -1e300;
    for (Pt const& p : all.pts) {
        lx = std::min(lx, p.first);
        ly = std::min(ly, p.second);
        hx = std::max(hx, p.first);
        hy = std::max(hy, p.second);
    }
    cover.size = std::max(hx - lx, hy - ly);
    double const sign = r.mirror ? -1.0 : 1.0; // the outlines' orientation
    std::vector<size_t> outlines, holes;
    for (size_t l = 0; l < all.loops.size(); ++l) {
        double const a = sign * Area(all, all.loops[l]);
        cover.enclosed += a;
        (a > 0 ? outlines : holes).push_back(l);
    }
    // Each hole with the outline around most of its vertices, the smallest of equals.
    std::map<size_t, std::vector<size_t>> holesOf;
    for (size_t h : holes) {
        size_t best = outlines.empty() ? 0 : outlines[0];
        int bestIn = -1;
        for (size_t o : outlines) {
            int in = 0;
            for (int id : all.loops[h]) in += Winding(all, all.loops[o], all.pts[id]) != 0;
            if (in > bestIn || (in == bestIn && std::abs(Area(all, all.loops[o])) <
                                                    std::abs(Area(all, all.loops[best])))) {
                best = o;
                bestIn = in;
            }
        }
        holesOf[best].push_back(h);
    }
    for (size_t o : outlines) {
        Shape s;
        s.pts = all.pts;
        s.loops.push_back(all.loops[o]);
        for (size_t h : holesOf[o]) s.loops.push_back(all.loops[h]);
        DynamicArray<int> list;
        if (s.loops.size() == 1) {
            for (int id : s.loops[0]) list.Add(id, 16);
        } else {
            bridge_test::Wrapped<bridge_test::FormD> w(s);
            if (!w.Bridge(list, false)) cover.cut = false;
        }
        DynamicArray<Vec2<double>> pos;
        for (int k = 0; k < list.Length(); ++k)
            pos.Add(Vec2<double>(s.pts[list[k]].first, s.pts[list[k]].second), list.Length());
        DynamicArray<Vec3<int>> tris;
        if (!TripleLwPolygon<double, int>(tris, nullptr, pos, list,
                                          e_CwAcw(r.mirror ? e_CwAcw::c_cw : e_CwAcw::c_acw)))
            cover.cut = false;
        for (int t = 0; t < tris.Length(); ++t) {
            Shape tri;
            tri.pts = {s.pts[tris[t].x], s.pts[tris[t].y], s.pts[tris[t].z]};
            double const a = sign * Area(tri, {0, 1, 2});
            cover.area += a;
            cover.inverted = std::min(cover.inverted, a);
        }
    }
    return cover;
}

// Why the run fails, or empty when it passes.
std::string Judge(PublicCase const& c, Cover const& k) {
    double const eps = c.precision > 0 ? c.precision : 1e-10 * k.size;
    double const tol = eps * k.size;
    std::ostringstream why;
    why.precision(6);
    if (std::abs(k.area - k.enclosed) > tol)
        why << "area " << k.area << " for " << k.enclosed << " (off by "
            << std::abs(k.area - k.enclosed) << ", allowed " << tol << "); ";
    if (k.inverted < -tol) why << "a triangle inverted by " << -k.inverted << "; ";
    return why.str();
}

} // namespace polygon_corpus_test

using namespace polygon_corpus_test;

TEST(PolygonCorpus, ReadsEveryCase) {
    std::vector<PublicCase> const& cases = Corpus();
    ASSERT_GE(cases.size(), 100u);
    for (PublicCase const& c : cases) {
        EXPECT_FALSE(c.loops.empty()) << c.name;
        for (auto const& loop : c.loops) EXPECT_FALSE(loop.empty()) << c.name;
    }
}

TEST(PolygonCorpus, EveryCasePassesInEveryRun) {
    std::set<std::string> failed;
    for (PublicCase const& c : Corpus()) {
        std::string why;
        for (CaseRun const& r : Runs()) {
            std::string const w = Judge(c, CutCase(c, r));
            if (!w.empty())
                why += std::string(r.name) + (r.mirror ? " mirrored" : "") + ": " + w + "\n";
        }
        if (!why.empty()) failed.insert(c.name);
        EXPECT_TRUE(why.empty()) << c.name << "\n" << why;
    }
    std::string names;
    for (std::string const& n : failed) names += " " + n;
    std::printf("%zu of %zu cases fail:%s\n", failed.size(), Corpus().size(), names.c_str());
}
