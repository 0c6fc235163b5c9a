// The automatic roof round courtyards over parent geometry as the roof object reads it, against
// oracles written here: footprints whose courtyards have many sides, lie close to each other and
// to the outline (joins and splits between the loops), are reflex inside a reflex outline; given
// as curves, as polygons round curves, as the hole loops of a flat face; on every principal up
// axis, at flat, middle and steep slopes, turned, moved and started at another corner.
//
// Oracles (the roof over a footprint point p stands tan(slope) T(p) above the footprint, T the
// time the shrinking wavefront passes p):
// - orthogonal loops: T is the L-infinity distance to the nearest edge of any loop;
// - a convex outline round convex courtyards: T is the least of the distance to the outline's
//   nearest edge line and, per courtyard, the greatest signed distance outside its edge lines
//   (the mitred outline shrinks as the erosion by a disc and each mitred courtyard grows at
//   least as its dilation, so no part of a front that one has passed ever comes back);
// - any other loops: T(p) is at most the Euclidean distance from p to the loops (the mitred
//   front runs ahead of the round one at reflex corners and with it elsewhere).
// Each run checks: nothing left out, one closed shell with every edge used once each way, the
// volume positive as for a roof without courtyards (faces out), every roof face at the slope,
// the roof's plan area and the bottom's that of the footprint, the heights at every corner and
// under sampled points of the footprint, no face over sampled points of a courtyard, and the
// volume against the oracle's integral.

#include "MemElements.h"
#include "RoofKit.h"

#include "cell/RegisterAllCells.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "objbase/ObjCells.h"
#include "objbase/ObjectCells.h"
#include "objects/roof/AutoRoofObj.h"
#include "objects/roof/AutoRoofWavefront.h"
#include "objects/roof/RoofObjs.h"
#include "options/OptionSetCells.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace yardcheck {

using namespace roofkit;

constexpr double kDeg = std::numbers::pi / 180.0;

enum class Oracle { Ortho, Convex, Bound };

// How the parent gives the footprint.
enum class Source {
    Curves,     // the outline and every courtyard closed curves
    PolyCurves, // the outline one polygon, every courtyard a closed curve
    SplitPolys, // the outline cut into two polygons along x = its middle, courtyards curves
    Face,       // one flat face with a hole loop per courtyard
    // The outline (a rectangle) given as a ring of four walls 0.3 thick along its inside, every
    // courtyard a closed curve in the room: the room is covered, the courtyards are not.
    Ring,
    // Two such rings, the second 1.0 inside the room of the first: one roof over the outline.
    NestedRings,
    // The outline a closed curve with a polygon (the room inset by 1.0) inside it, courtyards
    // curves: a polygon is no hole, the roof covers it.
    CurveRoundPolygon,
};

struct YardCheck {
    std::string name;
    Loop outline;            // anticlockwise
    std::vector<Loop> yards; // clockwise
    Oracle oracle;
    Source source;
};

Loop Shift(Loop l, double dx, double dy) {
    for (V2& p : l) p = V2(p.x + dx, p.y + dy);
    return l;
}

Loop Hole(double x0, double y0, double x1, double y1) {
    return Reversed({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
}

// n corners on a circle at angles jittered by up to a third of their spacing: convex, with
// sides of uneven length.
Loop JitteredAngles(int n, double r, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1.0 / 3.0, 1.0 / 3.0);
    Loop l;
    for (int k = 0; k < n; ++k) {
        double const a = 2.0 * std::numbers::pi * (k + u(rng)) / n;
        l.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return l;
}

Loop Star(int points, double r0, double r1) {
    Loop l;
    for (int k = 0; k < 2 * points; ++k) {
        double const a = std::numbers::pi * k / points + 0.1;
        double const r = k % 2 == 0 ? r1 : r0;
        l.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return l;
}

// The courtyard cases (in their own frame).
std::vector<YardCheck> YardChecks() {
    std::vector<YardCheck> c;
    c.push_back({"64-gon courtyard off the middle of a 64-gon",
                 RegularPolygon(64, 10.0),
                 {Shift(Reversed(RegularPolygon(64, 4.0)), 1.5, -0.75)},
                 Oracle::Convex,
                 Source::Curves});
    c.push_back({"jittered convex 200-gon courtyard in a square polygon",
                 Rect(20, 20),
                 {Shift(Reversed(JitteredAngles(200, 6.0, 7)), 10.0, 9.0)},
                 Oracle::Convex,
                 Source::PolyCurves});
    c.push_back({"radius-jittered 200-gon courtyard in a 64-gon",
                 RegularPolygon(64, 10.0),
                 {Reversed(JitteredPolygon(200, 5.0, 0.05, 11))},
                 Oracle::Bound,
                 Source::Curves});
    // A rhombus whose lowest corner stands 0.001 above the outline.
    c.push_back({"courtyard corner 0.001 from the outline",
                 Rect(10, 10),
                 {Reversed({{5, 0.001}, {8, 3}, {5, 6}, {2, 3}})},
                 Oracle::Convex,
                 Source::PolyCurves});
    c.push_back({"three triangles close to each other and to the outline",
                 Rect(12, 6),
                 {Reversed({{0.2, 0.2}, {5.8, 0.2}, {0.2, 5.8}}),
                  Reversed({{6.2, 0.2}, {11.8, 0.2}, {11.8, 5.8}}),
                  Reversed({{6.0, 0.6}, {10.0, 5.8}, {2.0, 5.8}})},
                 Oracle::Convex,
                 Source::Curves});
    // Orthogonal.
    c.push_back({"three courtyards 0.4 apart and 0.3 from the outline",
                 Rect(12, 8),
                 {Hole(0.3, 1, 3, 7), Hole(3.4, 1, 6, 7.7), Hole(6.4, 0.3, 11.7, 3)},
                 Oracle::Ortho,
                 Source::PolyCurves});
    c.push_back({"square courtyard's corner 0.001 from the L's reflex corner",
                 {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
                 {Hole(1, 1, 3.999, 3.999)},
                 Oracle::Ortho,
                 Source::Curves});
    c.push_back({"U courtyard in a U outline",
                 {{0, 0}, {20, 0}, {20, 16}, {14, 16}, {14, 8}, {6, 8}, {6, 16}, {0, 16}},
                 {Reversed({{1, 1}, {19, 1}, {19, 7}, {16, 7}, {16, 3}, {4, 3}, {4, 7}, {1, 7}})},
                 Oracle::Ortho,
                 Source::Face});
    c.push_back({"L courtyard in an L outline, given in two polygons",
                 {{0, 0}, {12, 0}, {12, 5}, {5, 5}, {5, 12}, {0, 12}},
                 {Reversed({{1, 1}, {11, 1}, {11, 3}, {3, 3}, {3, 11}, {1, 11}})},
                 Oracle::Ortho,
                 Source::SplitPolys});
    {
        // A comb-shaped courtyard: every tooth's tip reaches the outline's front.
        Loop comb = Comb(6, 3.0, 0.6);
        c.push_back({"comb courtyard",
                     Rect(11, 6),
                     {Shift(Reversed(comb), 0.7, 0.8)},
                     Oracle::Ortho,
                     Source::Curves});
    }
    c.push_back({"star courtyard in a plus",
                 {{4, 0},
                  {8, 0},
                  {8, 4},
                  {12, 4},
                  {12, 8},
                  {8, 8},
                  {8, 12},
                  {4, 12},
                  {4, 8},
                  {0, 8},
                  {0, 4},
                  {4, 4}},
                 {Shift(Reversed(Star(7, 1.0, 2.6)), 6.0, 6.0)},
                 Oracle::Bound,
                 Source::PolyCurves});
    c.push_back({"a ring of walls", Rect(8, 6), {}, Oracle::Ortho, Source::Ring});
    {
        // Unit squares 0.5 apart: every gap closes at once.
        std::vector<Loop> grid;
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 4; ++j)
                grid.push_back(Hole(0.5 + 1.5 * i, 0.5 + 1.5 * j, 1.5 + 1.5 * i, 1.5 + 1.5 * j));
        c.push_back({"20 courtyards in a grid", Rect(8, 6.5), grid, Oracle::Ortho, Source::Face});
    }
    // The room is covered, the courtyard curve in it is the hole of that one roof.
    c.push_back({"curve courtyard in the room of a ring of walls",
                 Rect(8, 6),
                 {Hole(2, 2, 5, 4)},
                 Oracle::Ortho,
                 Source::Ring});
    // One roof over the outer outline: the inner ring and both rooms are covered.
    c.push_back({"nested rings of walls", Rect(8, 6), {}, Oracle::Ortho, Source::NestedRings});
    c.push_back({"polygon inside a curve outline, courtyard curve in the polygon",
                 Rect(8, 6),
                 {Hole(2, 2, 5, 4)},
                 Oracle::Ortho,
                 Source::CurveRoundPolygon});
    return c;
}

// ---- Oracles (in the case's frame) ----------------------------------------------------------

double LeftDist(V2 a, V2 b, V2 p) {
    V2 const e = b - a;
    return e.Cross(p - a) / e.Length();
}

double SegDist(V2 a, V2 b, V2 p) {
    V2 const e = b - a;
    double t = (p - a).Dot(e) / e.Dot(e);
    t = std::clamp(t, 0.0, 1.0);
    return (a + e * t - p).Length();
}

double ConvexTime(YardCheck const& c, V2 p) {
    double t = 1e300;
    Loop const& o = c.outline;
    for (size_t k = 0; k < o.size(); ++k) t = std::min(t, LeftDist(o[k], o[(k + 1) % o.size()], p));
    for (Loop const& y : c.yards) {
        double g = -1e300;
        for (size_t k = 0; k < y.size(); ++k)
            g = std::max(g, LeftDist(y[k], y[(k + 1) % y.size()], p));
        t = std::min(t, g);
    }
    return t;
}

double EuclidDist(YardCheck const& c, V2 p) {
    double d = 1e300;
    auto loop = [&](Loop const& l) {
        for (size_t k = 0; k < l.size(); ++k)
            d = std::min(d, SegDist(l[k], l[(k + 1) % l.size()], p));
    };
    loop(c.outline);
    for (Loop const& y : c.yards) loop(y);
    return d;
}

// The wavefront's time at p, or for Bound its upper bound.
double TimeAt(YardCheck const& c, V2 p) {
    switch (c.oracle) {
    case Oracle::Ortho: {
        double d = OrthoDepth(c.outline, p);
        for (Loop const& y : c.yards) d = std::min(d, OrthoDepth(y, p));
        return d;
    }
    case Oracle::Convex:
        return ConvexTime(c, p);
    case Oracle::Bound:
        return EuclidDist(c, p);
    }
    return 0.0;
}

bool InFootprint(YardCheck const& c, V2 p) {
    if (!InsideLoop(c.outline, p)) return false;
    for (Loop const& y : c.yards)
        if (InsideLoop(y, p)) return false;
    return true;
}

double Area(YardCheck const& c) {
    double a = SignedArea(c.outline);
    for (Loop const& y : c.yards) a += SignedArea(y);
    return a;
}

void Box(Loop const& l, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = 1e300;
    x1 = y1 = -1e300;
    for (V2 const& p : l) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
}

// The integral of the oracle over the footprint by the midpoint rule.
double OracleIntegral(YardCheck const& c, int cells) {
    double x0, y0, x1, y1;
    Box(c.outline, x0, y0, x1, y1);
    double const hx = (x1 - x0) / cells, hy = (y1 - y0) / cells;
    double v = 0.0;
    for (int i = 0; i < cells; ++i)
        for (int j = 0; j < cells; ++j) {
            V2 const p{x0 + (i + 0.5) * hx, y0 + (j + 0.5) * hy};
            if (InFootprint(c, p)) v += TimeAt(c, p);
        }
    return v * hx * hy;
}

// ---- The shell in world coordinates ------------------------------------------------------------

// The polygons' corners by position.
std::vector<std::vector<V3>> WorldFaces(Polys const& ps) {
    std::vector<std::vector<V3>> out;
    for (int i = 0; i < ps.m_pols.Length(); ++i)
        if (Pol const* p = ps.m_pols[i]) {
            std::vector<V3> f;
            for (int k = 0; k < p->m_polPnt.Length(); ++k)
                f.push_back(ps.m_pnts.m_pnts[p->m_polPnt[k]].m_pos);
            out.push_back(f);
        }
    return out;
}

// Every edge between positions (rounded to 1e-7) used once each way, none of no length.
int BadWorldEdges(std::vector<std::vector<V3>> const& faces) {
    using Key = std::tuple<long long, long long, long long>;
    auto key = [](V3 const& p) {
        return Key{std::llround(p.x * 1e7), std::llround(p.y * 1e7), std::llround(p.z * 1e7)};
    };
    std::map<std::pair<Key, Key>, int> edges;
    int bad = 0;
    for (auto const& f : faces)
        for (size_t k = 0; k < f.size(); ++k) {
            Key const a = key(f[k]), b = key(f[(k + 1) % f.size()]);
            if (a == b)
                ++bad;
            else
                ++edges[{a, b}];
        }
    for (auto const& [e, n] : edges) {
        auto it = edges.find({e.second, e.first});
        bad += n != 1 || it == edges.end() || it->second != 1;
    }
    return bad;
}

// The volume by the divergence theorem: positive when the right-hand normals point out.
double WorldVolume(std::vector<std::vector<V3>> const& faces) {
    double v = 0.0;
    for (auto const& f : faces)
        for (size_t k = 1; k + 1 < f.size(); ++k) v += f[0].Dot(f[k].Cross(f[k + 1])) / 6.0;
    return v;
}

// ---- Placing ----------------------------------------------------------------------------------

std::vector<Placing> const c_placings{
    {},
    {0.37, {57.0, -31.0}, 1, 2.5},
    {std::numbers::pi / 2, {-4.0, 9.0}, 2, 0.0},
    {2.9, {0.125, 300.0}, 3, -1.25},
};

// ---- The parent and the build -----------------------------------------------------------------

class AutoRoofYardCheck : public RoofObjTest {
protected:
    static V3 World(CSys<double> const& cs, V2 p, double h) {
        V3 w;
        cs.CalcPntCsToWorld(w, p.x, p.y, h);
        return w;
    }
    static void AddCurve(GObj& g, CSys<double> const& cs, Loop const& l, double h) {
        VectorArray<Vec3<double>, double> pts;
        for (V2 const& p : l) pts.Add(World(cs, p, h), 8);
        g.m_curs.AddPolyLine(pts, true, -1, 1);
    }
    static void AddFace(GObj& g, CSys<double> const& cs, std::vector<Loop> const& loops, double h) {
        auto* f = new FSurf(g.m_polys.m_pnts);
        for (Loop const& l : loops) {
            DynamicArray<int> idx;
            for (V2 const& p : l) idx.Add(g.m_polys.m_pnts.AddPoint(World(cs, p, h), 8), 8);
            f->AllocPolygon(idx);
        }
        g.m_polys.m_surfs.m_items =
            MoveItemToCont(g.m_polys.m_surfs.m_items, g.m_polys.m_surfs.m_count,
                           g.m_polys.m_surfs.m_capacity, static_cast<Surf*>(f), 4);
    }
    // The case's outline cut by the vertical line through the middle of its box, as two polygons
    // (an outline whose every vertical crosses it twice there).
    static void AddSplit(GObj& g, CSys<double> const& cs, YardCheck const& c, Placing const& at) {
        double x0, y0, x1, y1;
        Box(c.outline, x0, y0, x1, y1);
        double const xm = 0.5 * (x0 + x1);
        for (int side = 0; side < 2; ++side) {
            Loop piece;
            Loop const& o = c.outline;
            for (size_t k = 0; k < o.size(); ++k) {
                V2 const a = o[k], b = o[(k + 1) % o.size()];
                bool const ina = side == 0 ? a.x <= xm : a.x >= xm;
                bool const inb = side == 0 ? b.x <= xm : b.x >= xm;
                if (ina) piece.push_back(a);
                if (ina != inb && a.x != xm && b.x != xm) {
                    double const t = (xm - a.x) / (b.x - a.x);
                    piece.push_back(a + (b - a) * t);
                }
            }
            AddPolygon(g, cs, at.Put(piece), at.h);
        }
    }

    // A ring of four walls of thickness w along the inside of the rectangle x0 .. x1, y0 .. y1.
    static void AddRing(GObj& g, CSys<double> const& cs, Placing const& at, double x0, double y0,
                        double x1, double y1, double w) {
        Loop const walls[] = {{{x0, y0}, {x1, y0}, {x1, y0 + w}, {x0, y0 + w}},
                              {{x1 - w, y0 + w}, {x1, y0 + w}, {x1, y1 - w}, {x1 - w, y1 - w}},
                              {{x0, y1 - w}, {x1, y1 - w}, {x1, y1}, {x0, y1}},
                              {{x0, y0 + w}, {x0 + w, y0 + w}, {x0 + w, y1 - w}, {x0, y1 - w}}};
        for (Loop const& l : walls) AddPolygon(g, cs, at.Put(l), at.h);
    }

    // The parent of case c placed by at in frame cs.
    void Fill(GObj& g, YardCheck const& c, Placing const& at, CSys<double> const& cs) {
        std::vector<Loop> yards;
        for (Loop const& y : c.yards) yards.push_back(at.Put(y));
        switch (c.source) {
        case Source::Curves:
            AddCurve(g, cs, at.Put(c.outline), at.h);
            break;
        case Source::PolyCurves:
            AddPolygon(g, cs, at.Put(c.outline), at.h);
            break;
        case Source::SplitPolys:
            AddSplit(g, cs, c, at);
            break;
        case Source::Ring:
        case Source::NestedRings:
        case Source::CurveRoundPolygon: {
            double x0, y0, x1, y1;
            Box(c.outline, x0, y0, x1, y1);
            if (c.source == Source::CurveRoundPolygon) {
                AddCurve(g, cs, at.Put(c.outline), at.h);
                AddPolygon(
                    g, cs,
                    at.Put(
                        {{x0 + 1, y0 + 1}, {x1 - 1, y0 + 1}, {x1 - 1, y1 - 1}, {x0 + 1, y1 - 1}}),
                    at.h);
                break;
            }
            AddRing(g, cs, at, x0, y0, x1, y1, 0.3);
            if (c.source == Source::NestedRings)
                AddRing(g, cs, at, x0 + 1.3, y0 + 1.3, x1 - 1.3, y1 - 1.3, 0.3);
            break;
        }
        case Source::Face: {
            std::vector<Loop> loops{at.Put(c.outline)};
            loops.insert(loops.end(), yards.begin(), yards.end());
            AddFace(g, cs, loops, at.h);
            return;
        }
        }
        for (Loop const& y : yards) AddCurve(g, cs, y, at.h);
    }

    // The sign of the world volume of a plain rectangle's roof in frame cs (faces out).
    double PlainSign(CSys<double> const& cs) {
        GObj g(m_parentElems);
        AddPolygon(g, cs, Rect(2, 1), 0.0);
        AutoRoofObj o(m_sink);
        o.AllocAutoRoof(g, 0, std::numbers::pi / 4, 10000, 0.05, 1e-6, cs);
        return WorldVolume(WorldFaces(o.m_polys)) > 0 ? 1.0 : -1.0;
    }

    // Builds case c and checks it against its oracle; integral is the oracle's over the
    // footprint (case frame), 0 to skip.
    void Check(YardCheck const& c, Placing const& at, CSys<double> const& cs, double slope,
               double integral) {
        GObj parent(m_parentElems);
        Fill(parent, c, at, cs);
        AutoRoofObj o(m_sink);
        int const n = static_cast<int>(c.outline.size()) + [&] {
            int k = 0;
            for (Loop const& y : c.yards) k += static_cast<int>(y.size());
            return k;
        }();
        double const tol = 1e-6;
        int const refused = o.AllocAutoRoof(parent, 0, slope, 20 * n + 100, 0.05, tol, cs);
        EXPECT_EQ(refused, 0);
        std::vector<Face> roofs, bottoms;
        Split(o, cs, roofs, bottoms);
        ASSERT_FALSE(roofs.empty());
        double const rise = std::tan(slope);
        double const scale = ScaleOf(c.outline);
        double const eps = 1e-8 * scale * std::max(1.0, rise);
        // Bottom: the footprint with its courtyards, facing down, in the top plane.
        double bottomArea = 0.0;
        for (Face const& f : bottoms) {
            bottomArea += std::fabs(ProjectedArea(f));
            for (V3 const& p : f.pts) EXPECT_NEAR(p.z, at.h, eps);
        }
        EXPECT_NEAR(bottomArea, Area(c), 1e-7 * scale * scale) << "bottom";
        // Roof: at the slope, over the footprint, at the oracle's heights.
        double roofArea = 0.0;
        int badSlope = 0, badHeight = 0;
        for (Face const& f : roofs) {
            roofArea += std::fabs(ProjectedArea(f));
            badSlope += std::fabs(std::acos(std::fabs(f.normal.z)) - slope) > 1e-7;
            for (V3 const& p : f.pts) {
                double const t = TimeAt(c, at.From({p.x, p.y}));
                double const z = p.z - at.h;
                bool const ok = c.oracle == Oracle::Bound ? z >= -eps && z <= rise * t + eps
                                                          : std::fabs(z - rise * t) <= eps;
                badHeight += !ok;
            }
        }
        EXPECT_EQ(badSlope, 0) << "faces off the slope";
        EXPECT_EQ(badHeight, 0) << "corners off the oracle's heights";
        EXPECT_NEAR(roofArea, Area(c), 1e-7 * scale * scale) << "roof plan";
        // Sampled points: one roof face over each footprint point, at the oracle's height;
        // nothing over a courtyard.
        double x0, y0, x1, y1;
        Box(c.outline, x0, y0, x1, y1);
        std::mt19937 rng(5);
        std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1);
        int inFoot = 0, inYard = 0, wrongCover = 0, wrongHeight = 0, overYard = 0;
        for (int k = 0; k < 300; ++k) {
            V2 const q{ux(rng), uy(rng)};
            V2 const p = at.To(q);
            bool const foot = InFootprint(c, q);
            bool yard = false;
            for (Loop const& y : c.yards) yard = yard || InsideLoop(y, q);
            if (!foot && !yard) continue;
            int over = 0;
            double height = 0.0;
            for (Face const& f : roofs)
                if (InsideFace(f, p)) {
                    ++over;
                    height = PlaneHeight(f, p) - at.h;
                }
            int under = 0;
            for (Face const& f : bottoms) under += InsideFace(f, p);
            if (foot) {
                ++inFoot;
                wrongCover += over != 1 || under != 1;
                double const t = TimeAt(c, q);
                if (over == 1)
                    wrongHeight += c.oracle == Oracle::Bound
                                       ? height > rise * t + eps || height < -eps
                                       : std::fabs(height - rise * t) > eps;
            } else {
                ++inYard;
                overYard += over + under > 0;
            }
        }
        EXPECT_GT(inFoot, 0);
        EXPECT_EQ(wrongCover, 0) << "of " << inFoot << " footprint samples covered not once";
        EXPECT_EQ(wrongHeight, 0) << "of " << inFoot << " footprint samples at a wrong height";
        EXPECT_EQ(overYard, 0) << "of " << inYard << " courtyard samples under a face";
        // Closed, faces out, and the volume.
        std::vector<Face> all = roofs;
        all.insert(all.end(), bottoms.begin(), bottoms.end());
        int bad = 0;
        EXPECT_TRUE(IsClosedSurface(all, &bad)) << bad << " edges not used once each way";
        std::vector<std::vector<V3>> const world = WorldFaces(o.m_polys);
        EXPECT_EQ(BadWorldEdges(world), 0) << "edges by position not used once each way";
        double const signedV = WorldVolume(world);
        EXPECT_GT(signedV * PlainSign(cs), 0.0) << "faces turned in";
        double const v = std::fabs(signedV);
        if (c.oracle == Oracle::Bound) {
            if (integral > 0) {
                EXPECT_LE(v, rise * integral * 1.003);
            }
        } else if (integral > 0) {
            EXPECT_NEAR(v, rise * integral, 3e-3 * rise * integral);
        }
    }
};

// The tests stand in the namespace of their cases and kit.

// Every case in every placing, at 45 degrees, with the up axis +Y.
TEST_F(AutoRoofYardCheck, EveryCaseTurnedMovedAndStartedElsewhere) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(1);
    for (yardcheck::YardCheck const& c : yardcheck::YardChecks()) {
        double const integral = yardcheck::OracleIntegral(c, 200);
        for (size_t pi = 0; pi < yardcheck::c_placings.size(); ++pi) {
            SCOPED_TRACE(c.name + ", placing " + std::to_string(pi));
            Check(c, yardcheck::c_placings[pi], cs, 45 * yardcheck::kDeg, integral);
        }
    }
}

// Each of the six principal up axes, each at one of the slopes 15, 45 and 80 degrees, so that
// every slope is taken on two axes pointing different ways.
TEST_F(AutoRoofYardCheck, EverySlopeOnEveryUpAxis) {
    double const slopes[] = {15.0, 45.0, 80.0};
    for (yardcheck::YardCheck const& c : yardcheck::YardChecks()) {
        double const integral = yardcheck::OracleIntegral(c, 200);
        for (int axis = 0; axis < 6; ++axis) {
            double const deg = slopes[(axis + axis / 3) % 3];
            SCOPED_TRACE(c.name + ", axis " + std::to_string(axis) + ", " + std::to_string(deg));
            CSys<double> cs;
            cs.AllocRCSysInLeft(axis);
            Check(c, yardcheck::c_placings[1], cs, deg * yardcheck::kDeg, integral);
        }
    }
}

// A courtyard of many short sides whose corners turn less than a thousandth of a radian each (a
// finely divided circle) is a courtyard as a coarser one is; and a side of an outline that curves
// gently over many short lines keeps its curve: the footprint's bottom has the area drawn.
TEST_F(AutoRoofYardCheck, FinelyDividedCurvesKeepTheirShape) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(1);
    struct Fine {
        char const* name;
        Loop outline;
        Loop yard; // empty: none
        yardcheck::Source source;
    };
    // Square 40 with its top side bowed up by an arc of 500 lines turning 0.0009 each.
    Loop bowed{{0, 0}, {40, 0}};
    {
        double const half = 250 * 0.0009, r = 20.0 / std::sin(half);
        double const cy = 40.0 - r * std::cos(half);
        for (int k = 0; k <= 500; ++k) {
            double const a = half - k * 0.0009;
            bowed.push_back({20.0 + r * std::sin(a), cy + r * std::cos(a)});
        }
    }
    std::vector<Fine> const fines{
        {"7000-gon courtyard curve in a square polygon", Rect(40, 40),
         yardcheck::Shift(Reversed(RegularPolygon(7000, 10.0)), 20, 20),
         yardcheck::Source::PolyCurves},
        {"7000-gon courtyard hole of a flat face", Rect(40, 40),
         yardcheck::Shift(Reversed(RegularPolygon(7000, 10.0)), 20, 20), yardcheck::Source::Face},
        {"square polygon with a bowed side", bowed, {}, yardcheck::Source::PolyCurves},
    };
    for (Fine const& f : fines) {
        SCOPED_TRACE(f.name);
        yardcheck::YardCheck c{f.name, f.outline, {}, yardcheck::Oracle::Bound, f.source};
        if (!f.yard.empty()) c.yards.push_back(f.yard);
        GObj parent(m_parentElems);
        Fill(parent, c, yardcheck::Placing{}, cs);
        AutoRoofObj o(m_sink);
        int const n = static_cast<int>(f.outline.size() + f.yard.size());
        EXPECT_EQ(o.AllocAutoRoof(parent, 0, 45 * yardcheck::kDeg, 20 * n + 100, 0.05, 1e-6, cs),
                  0);
        std::vector<Face> roofs, bottoms;
        Split(o, cs, roofs, bottoms);
        double bottom = 0.0, roof = 0.0;
        for (Face const& b : bottoms) bottom += std::fabs(ProjectedArea(b));
        for (Face const& r : roofs) roof += std::fabs(ProjectedArea(r));
        EXPECT_NEAR(bottom, yardcheck::Area(c), 1e-6 * yardcheck::Area(c));
        EXPECT_NEAR(roof, yardcheck::Area(c), 1e-6 * yardcheck::Area(c));
        EXPECT_GE(roofs.size(), static_cast<size_t>(n) / 2);
        // Nothing over the courtyard's middle.
        if (!f.yard.empty()) {
            for (Face const& r : roofs) EXPECT_FALSE(InsideFace(r, {20.0, 20.0}));
        }
    }
}

// A round courtyard (a circle of four arcs) in a square: the roof goes round it, the bottom keeps
// it, nothing stands over it, and the roof lies within the round wavefront's heights (the circle
// grows as a disc, the square shrinks by its edge lines) up to the division of the arcs.
TEST_F(AutoRoofYardCheck, ACircleOfArcsIsARoundCourtyard) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(2); // the circle lies in the plane of x and y about the origin
    double const r = 2.0;
    GObj parent(m_parentElems);
    AddPolygon(parent, cs, yardcheck::Shift(Rect(10, 10), -5, -5), 0.0);
    ASSERT_GE(parent.m_curs.AddCircle(r, -1, 1), 0);
    AutoRoofObj o(m_sink);
    EXPECT_EQ(o.AllocAutoRoof(parent, 0, 45 * yardcheck::kDeg, 100000, 0.05, 1e-6, cs), 0);
    std::vector<Face> roofs, bottoms;
    Split(o, cs, roofs, bottoms);
    ASSERT_FALSE(roofs.empty());
    double bottom = 0.0;
    for (Face const& b : bottoms) bottom += std::fabs(ProjectedArea(b));
    double const area = 100.0 - std::numbers::pi * r * r;
    EXPECT_NEAR(bottom, area, 0.02 * area);
    int over = 0, off = 0;
    for (Face const& f : roofs) {
        over += InsideFace(f, {0.0, 0.0}) || InsideFace(f, {0.5 * r, 0.5 * r});
        for (V3 const& p : f.pts) {
            double const t =
                std::min({5 - std::fabs(p.x), 5 - std::fabs(p.y), std::hypot(p.x, p.y) - r});
            off += std::fabs(p.z - t) > 0.05 * r;
        }
    }
    EXPECT_EQ(over, 0) << "faces over the courtyard";
    EXPECT_EQ(off, 0) << "corners off the round wavefront's heights";
    std::vector<Face> all = roofs;
    all.insert(all.end(), bottoms.begin(), bottoms.end());
    EXPECT_TRUE(IsClosedSurface(all));
}

// Eight unit squares 0.5 apart in a 3.5 by 6.5 rectangle, turned by 0.37: the gaps all close at
// one time; the skeleton must still close every face (it does unturned and at most other turns).
TEST_F(AutoRoofYardCheck, AGridOfCourtyardsTurnedClosesEveryFace) {
    struct Grid {
        int ni, nj;
        double a;
        size_t s;
        V2 d{0, 0};
    } const grids[] = {{2, 4, 0.37, 0},
                       {2, 4, 0.37, 1},
                       {2, 4, 0.37, 2},
                       {2, 4, 0.37, 3},
                       {3, 4, 1.0, 2},
                       {4, 3, 0.1, 0},
                       {4, 4, 0.1, 3},
                       {2, 4, 0.0, 0},
                       // Courtyards that joined split apart again as two courtyards, or give
                       // back to the outline the one they had joined.
                       {2, 2, 0.21, 1, {3, -1}},
                       {4, 2, 0.06, 1, {3, -1}},
                       {4, 4, 1.08, 1, {3, -1}},
                       {4, 4, 0.66, 1, {3, -1}}};
    for (Grid const& g : grids) {
        SCOPED_TRACE(std::to_string(g.ni) + "x" + std::to_string(g.nj) + " turned " +
                     std::to_string(g.a) + " from corner " + std::to_string(g.s));
        yardcheck::Placing const at{g.a, g.d, g.s, 0};
        std::vector<V2> corners;
        std::vector<int> ends;
        for (V2 p : at.Put(Rect(0.5 + 1.5 * g.ni, 0.5 + 1.5 * g.nj))) corners.push_back(p);
        ends.push_back(4);
        for (int i = 0; i < g.ni; ++i)
            for (int j = 0; j < g.nj; ++j) {
                for (V2 p : at.Put(yardcheck::Hole(0.5 + 1.5 * i, 0.5 + 1.5 * j, 1.5 + 1.5 * i,
                                                   1.5 + 1.5 * j)))
                    corners.push_back(p);
                ends.push_back(int(corners.size()));
            }
        RoofWaveSkeleton sk;
        RoofWavefront(corners, ends, 100000, 1e-6, sk);
        int open = 0;
        double top = 0.0;
        for (size_t f = 0; f < corners.size(); ++f) {
            std::vector<int> ch;
            open += !sk.FaceChain(int(f), ch);
        }
        for (RoofWaveNode const& q : sk.nodes) top = std::max(top, q.time);
        EXPECT_EQ(open, 0) << "faces whose chain does not close";
        // The gaps close at 0.25 and the margin of 0.5 round the grid too: nothing higher.
        EXPECT_NEAR(top, 0.25, 1e-9);
    }
}

// The grid above turned by 0.37 through the object, started at every corner, on three up axes:
// one closed roof at the oracle's heights (the strips that close at once give back the courtyards
// they had joined).
TEST_F(AutoRoofYardCheck, ATurnedGridGivesOneClosedRoof) {
    std::vector<Loop> grid;
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 4; ++j)
            grid.push_back(Hole(0.5 + 1.5 * i, 0.5 + 1.5 * j, 1.5 + 1.5 * i, 1.5 + 1.5 * j));
    YardCheck const c{"grid", Rect(3.5, 6.5), grid, Oracle::Ortho, Source::Curves};
    double const integral = OracleIntegral(c, 200);
    for (size_t s = 0; s < 4; ++s)
        for (int axis : {0, 1, 4}) {
            SCOPED_TRACE("corner " + std::to_string(s) + ", axis " + std::to_string(axis));
            CSys<double> cs;
            cs.AllocRCSysInLeft(axis);
            Check(c, Placing{0.37, {0, 0}, s, 0}, cs, 45 * kDeg, integral);
        }
}

// A round outline and a round courtyard are frozen into lines within the freeze tolerance (the
// options' initial 0.05 when none is given), each line gets its face: a closed faceted roof
// whose volume lies between those of the round roofs over the circle and over the circle moved
// in by the tolerance (the frozen lines lie inside the circle, within the tolerance of it).
TEST_F(AutoRoofYardCheck, RoundOutlinesAndCourtyardsGiveClosedFacetedRoofs) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(2); // the circle lies in the plane of x and y about the origin
    struct Round {
        char const* name;
        bool courtyard; // a circle of radius 2 in a square of 10; else a circle of radius 5
        double freeze;  // given to the build; 0: none
        double err;     // the tolerance then used
    } const rounds[] = {
        {"circle outline", false, 0.05, 0.05},
        {"circle outline, no tolerance given", false, 0.0, 0.05},
        {"circle outline, coarse", false, 0.2, 0.2},
        {"circle courtyard", true, 0.05, 0.05},
        {"circle courtyard, coarse", true, 0.2, 0.2},
    };
    // The round roof's volume at 45 degrees: over a disc of radius r a cone; over the square of
    // 10 round a hole of radius r the integral of min(5 - |x|, 5 - |y|, |p| - r) (midpoint rule).
    auto roundVolume = [](bool courtyard, double r) {
        if (!courtyard) return std::numbers::pi * r * r * r / 3;
        int const n = 400;
        double const h = 10.0 / n;
        double v = 0.0;
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                double const x = -5 + (i + 0.5) * h, y = -5 + (j + 0.5) * h;
                double const t =
                    std::min({5 - std::fabs(x), 5 - std::fabs(y), std::hypot(x, y) - r});
                if (t > 0) v += t;
            }
        return v * h * h;
    };
    std::map<std::string, size_t> faces;
    for (Round const& c : rounds) {
        SCOPED_TRACE(c.name);
        GObj parent(m_parentElems);
        double const r = c.courtyard ? 2.0 : 5.0;
        if (c.courtyard) AddPolygon(parent, cs, yardcheck::Shift(Rect(10, 10), -5, -5), 0.0);
        ASSERT_GE(parent.m_curs.AddCircle(r, -1, 1), 0);
        AutoRoofObj o(m_sink);
        EXPECT_EQ(o.AllocAutoRoof(parent, 0, 45 * yardcheck::kDeg, 100000, c.freeze, 1e-6, cs), 0);
        std::vector<Face> roofs, bottoms;
        Split(o, cs, roofs, bottoms);
        ASSERT_FALSE(roofs.empty());
        std::vector<Face> all = roofs;
        all.insert(all.end(), bottoms.begin(), bottoms.end());
        EXPECT_TRUE(IsClosedSurface(all));
        double const v = std::fabs(yardcheck::WorldVolume(yardcheck::WorldFaces(o.m_polys)));
        double const round = roundVolume(c.courtyard, r);
        double const moved = roundVolume(c.courtyard, c.courtyard ? r - c.err : r + c.err);
        // The frozen outline lies inside the circle, the frozen courtyard inside its circle.
        double const lo = c.courtyard ? round : roundVolume(false, r - c.err);
        double const hi = c.courtyard ? moved : round;
        EXPECT_GE(v, lo * (1 - 1e-3));
        EXPECT_LE(v, hi * (1 + 1e-3));
        for (Face const& f : roofs)
            EXPECT_FALSE(c.courtyard && InsideFace(f, {0.0, 0.0})) << "a face over the courtyard";
        faces[c.name] = roofs.size();
    }
    // No tolerance given is the initial one; a coarser one gives fewer faces.
    EXPECT_EQ(faces["circle outline, no tolerance given"], faces["circle outline"]);
    EXPECT_LT(faces["circle outline, coarse"], faces["circle outline"]);
    EXPECT_LT(faces["circle courtyard, coarse"], faces["circle courtyard"]);
}

} // namespace yardcheck
