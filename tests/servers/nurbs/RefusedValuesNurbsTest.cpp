// Typed values the road, round and edge offset tools refuse, through the stand-in host: a
// road's width, a round's radius or distance of 0 or less, a road wider than a bend of its path
// allows (its inner edge would turn back: a road 8.1 or 1e9 wide round an arc of radius 4, or 4
// or 10 wide round the corner of an L of lines 2 long), rounds larger than the faces beside the
// picked edges (nothing could be rounded) or as large as a face beside its edge is wide (trimmed to
// a strip of no area) and an edge offset as deep as those faces are wide (faces of no area). Each
// is told, naming the control; the picked path or solid and what was built stay, and a sound value
// typed next builds the road, the rounds or the offset at their distances.

#include "NurbsServerTestKit.h"

#include "RefusalKit.h"

#include "geom/curve/BaseCurve.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// A half circle of radius 4 about the origin on the ground, through (-4, 0, 0), (0, 0, 4) and
// (4, 0, 0), drawn with the arc tool.
void RfnArc(ServerHost& h) {
    ASSERT_TRUE(h.Run("activate ArcTool\nset \"Boolean Mode\" 0\nset \"Polygon\" 0\n"
                      "set \"Mode\" 0\nset \"\" 0\nclick top at -4 0 0\nclick top at 4 0 0\n"
                      "click top at 0 0 4\naccept\n"));
}

std::string const c_rfn_road = "activate \"Road TR\"\nset \"Ground Viewport\" 1\n"
                               "set \"Road Geometry\" 1\nbutton \"Select All <ctrl-LMB>\"\n"
                               "set \"Width <shift>\" 2\n";

// The road of the width along the arc: its edges at half the width to each side of the arc,
// closed by straight ends on the ground's x axis.
void RfnRoad(ServerHost& h, double width) {
    double const in = 4 - width / 2, out = 4 + width / 2;
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_FALSE(curves.empty());
    bool inner = false, outer = false;
    for (SrvCurve const& c : curves)
        for (SrvVec const& p : c.samples) {
            double const r = std::hypot(p[0], p[2]);
            bool const end = std::abs(p[2]) < 1e-9 && r > in - 1e-9 && r < out + 1e-9;
            bool const onIn = std::abs(r - in) < 1e-9, onOut = std::abs(r - out) < 1e-9;
            EXPECT_TRUE(end || onIn || onOut) << p[0] << " " << p[2];
            EXPECT_NEAR(p[1], 0.0, 1e-12);
            inner = inner || (onIn && p[2] > in / 2);
            outer = outer || (onOut && p[2] > out / 2);
        }
    EXPECT_TRUE(inner && outer);
}

// An L of two lines 2 long on the ground, (0, 0, 0) to (2, 0, 0) to (2, 0, 2): a left turn seen
// from above, whose inside is the side towards (0, 0, 2).
void RfnL(ServerHost& h) {
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});
}

std::string RfnLRoad(int geometry) {
    return "activate \"Road TR\"\nset \"Ground Viewport\" 1\nset \"Road Geometry\" " +
           std::to_string(geometry) +
           "\nbutton \"Select All <ctrl-LMB>\"\nset \"Width <shift>\" 2\n";
}

// The outline of the road of the width along the L, half the width to each side: the inner
// edge (0, h) to (2 - h, h) to (2 - h, 2), the outer (0, -h) to (2 + h, -h) to (2 + h, 2) (x and
// z), and the two ends across; one closed run of curves of the outline's length.
void RfnLOutline(ServerHost& h, double width) {
    double const d = width / 2;
    std::vector<std::array<double, 4>> const sides{{0, d, 2 - d, d},   {2 - d, d, 2 - d, 2},
                                                   {0, -d, 2 + d, -d}, {2 + d, -d, 2 + d, 2},
                                                   {0, -d, 0, d},      {2 - d, 2, 2 + d, 2}};
    auto onSide = [&](SrvVec const& p) {
        for (auto const& s : sides) {
            double const lo0 = std::min(s[0], s[2]), hi0 = std::max(s[0], s[2]);
            double const lo1 = std::min(s[1], s[3]), hi1 = std::max(s[1], s[3]);
            if (p[0] > lo0 - 1e-9 && p[0] < hi0 + 1e-9 && p[2] > lo1 - 1e-9 && p[2] < hi1 + 1e-9)
                return true;
        }
        return false;
    };
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_FALSE(curves.empty());
    double length = 0;
    std::vector<SrvVec> ends;
    for (SrvCurve const& c : curves) {
        length += c.length;
        for (SrvVec const& p : c.samples) {
            EXPECT_TRUE(onSide(p)) << p[0] << " " << p[2];
            EXPECT_NEAR(p[1], 0.0, 1e-12);
        }
        if (!c.closed) {
            ends.push_back(c.start);
            ends.push_back(c.end);
        }
    }
    EXPECT_NEAR(length, (4 - 2 * d) + (4 + 2 * d) + 2 * width, 1e-9);
    // Closed: every end of a curve meets the end of another.
    for (std::size_t i = 0; i < ends.size(); ++i) {
        int met = 0;
        for (std::size_t j = 0; j < ends.size(); ++j)
            met += j != i && SrvDist(ends[i], ends[j]) < 1e-9;
        EXPECT_EQ(met, 1) << ends[i][0] << " " << ends[i][2];
    }
}

// The filled road of the width along the L: one flat surface with one loop round the outline,
// of the area width times the L's length 4.
void RfnLSurface(ServerHost& h, double width) {
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    ASSERT_EQ(m->m_elems.Length(), 1);
    auto const* s = dynamic_cast<FlatSurface<double> const*>(m->m_elems[0]);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->m_loops.Length(), 1);
    BaseCurve<double> const& loop = *s->m_loops[0];
    double area = 0;
    for (int k = 0; k < loop.SegCount(); ++k) {
        Vec3<double> p, q;
        loop.Seg()[k]->CalcPnt(p, loop.Seg()[k]->StartT());
        loop.Seg()[k]->CalcPnt(q, loop.Seg()[k]->EndT());
        EXPECT_NEAR(p.y, 0.0, 1e-12);
        area += p.x * q.z - q.x * p.z;
    }
    EXPECT_NEAR(std::abs(area) / 2, width * 4, 1e-9);
}

// The box 2 by 0.6 high by 1 on the ground.
void RfnBox(ServerHost& h) {
    double const x = 2, y = 0.6, z = 1;
    h.AddMesh(
        {{0, 0, 0}, {x, 0, 0}, {x, y, 0}, {0, y, 0}, {0, 0, z}, {x, 0, z}, {x, y, z}, {0, y, z}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
}

std::string const c_rfn_round_edge = "activate \"Round Edge TR\"\nset \"Mode\" 0\n"
                                     "click front at 0 0.3 0\nclick front at 2 0.3 0\n"
                                     "set \"Radius-Distance <shift>\" 0.2\n";

// Its four upright edges (two behind each other in the front view) filleted at r: every point
// of the round strips lies r from the axis of its corner's round.
void RfnRoundedEdges(ServerHost& h, double r) {
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    int strips = 0;
    for (int k = 0; k < m->m_elems.Length(); ++k) {
        auto const* g = dynamic_cast<GridSurface<double> const*>(m->m_elems[k]);
        if (g == nullptr) continue;
        ++strips;
        double const u0 = g->m_knot_u.StartT(), u1 = g->m_knot_u.EndT();
        double const v0 = g->m_knot_v.StartT(), v1 = g->m_knot_v.EndT();
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                Vec3<double> p;
                g->CalcPnt(p, u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * j / 8);
                double const cx = p.x < 1 ? r : 2 - r, cz = p.z < 0.5 ? r : 1 - r;
                EXPECT_NEAR(std::hypot(p.x - cx, p.z - cz), r, 1e-9);
            }
    }
    EXPECT_EQ(strips, 4);
}

// The box of side 1 (ServerHost::AddBox) with its upright edge at x = 0.5, z = -0.5 picked in
// the perspective view.
std::string const c_rfn_round_one_edge = "activate \"Round Edge TR\"\nset \"Mode\" 0\n" +
                                         c_srv_calibrate +
                                         "click perspective at 0.5 0.5 -0.5\n"
                                         "set \"Radius-Distance <shift>\" 0.1\n";

// That edge filleted at r: one strip, every point of it r from the axis of its round.
void RfnRoundedOneEdge(ServerHost& h, double r) {
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    int strips = 0;
    for (int k = 0; k < m->m_elems.Length(); ++k) {
        auto const* g = dynamic_cast<GridSurface<double> const*>(m->m_elems[k]);
        if (g == nullptr) continue;
        ++strips;
        double const u0 = g->m_knot_u.StartT(), u1 = g->m_knot_u.EndT();
        double const v0 = g->m_knot_v.StartT(), v1 = g->m_knot_v.EndT();
        for (int i = 0; i <= 8; ++i)
            for (int j = 0; j <= 8; ++j) {
                Vec3<double> p;
                g->CalcPnt(p, u0 + (u1 - u0) * i / 8, v0 + (v1 - v0) * j / 8);
                EXPECT_NEAR(std::hypot(p.x - (0.5 - r), p.z - (-0.5 + r)), r, 1e-9);
            }
    }
    EXPECT_EQ(strips, 1);
}

// A closed 4 by 2 outline on the ground, drawn with the line tool.
void RfnOutline(ServerHost& h) {
    ASSERT_TRUE(h.Run("activate LineTool\nclick top at 0 0 0\nclick top at 4 0 0\n"
                      "click top at 4 0 2\nclick top at 0 0 2\nbutton \"Close\"\naccept\n"));
}

std::string const c_rfn_round_corner = "activate \"Round Corner TR\"\nset \"Mode\" 0\n"
                                       "button \"Select All <ctrl-LMB>\"\n"
                                       "set \"Radius-Distance <shift>\" 0.25\n";

// Its corners filleted at r: every point of the outline lies r from the rectangle r inside it.
void RfnRoundedOutline(ServerHost& h, double r) {
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_TRUE(curves[0].closed);
    for (SrvVec const& p : curves[0].samples) {
        double const dx = std::max({r - p[0], 0.0, p[0] - (4 - r)});
        double const dz = std::max({r - p[2], 0.0, p[2] - (2 - r)});
        EXPECT_NEAR(std::hypot(dx, dz), r, 1e-9) << p[0] << " " << p[2];
    }
}

// A box of side 1 about the y axis on the ground. A drag across its face x = 0.5 in the top view
// picks the two edges seen there, at the face's foot and top.
void RfnUnitBox(ServerHost& h) {
    h.AddBox();
}

std::string const c_rfn_offset_edge = "activate \"Offset Edge TR\"\n"
                                      "drag top at 0 0 0 to at 2 0 0 steps 4\n"
                                      "click top at 0 0 2\nset \"Offset <shift>\" 0.25\n";

// The box kept whole, the edges moved d across a face beside each: corners at height d on the
// face x = 0.5 and at x = 0.5 - d across the top.
void RfnOffsetEdges(ServerHost& h, double d) {
    RefusedExpectSolid(h, 1, 1e-9);
    bool side = false, top = false;
    for (SrvVec const& p : h.Points()) {
        side = side || (std::abs(p[0] - 0.5) < 1e-9 && std::abs(p[1] - d) < 1e-9);
        top = top || (std::abs(p[1] - 1) < 1e-9 && std::abs(p[0] - (0.5 - d)) < 1e-9);
    }
    EXPECT_TRUE(side && top);
}

} // namespace

TEST(RefusedValuesNurbs, ARoadOrRoundThatBuildsNoSoundResultIsRefused) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"road", &RfnArc, c_rfn_road, "Width <shift>", "0", "Width <shift> must be more than 0",
         false, "3", std::bind(&RfnRoad, _1, 3.0)},
        {"road", &RfnArc, c_rfn_road, "Width <shift>", "-1",
         "Width <shift> must be more than 0: -1 is not taken", false, "3",
         std::bind(&RfnRoad, _1, 3.0)},
        {"road", &RfnArc, c_rfn_road, "Width <shift>", "8.1",
         "The road is wider than a bend of its path allows (\"Width <shift>\"", true, "3",
         std::bind(&RfnRoad, _1, 3.0)},
        // Exactly the arc's diameter: the inner edge shrinks to the arc's centre.
        {"road", &RfnArc, c_rfn_road, "Width <shift>", "8",
         "The road is wider than a bend of its path allows", true, "7.5",
         std::bind(&RfnRoad, _1, 7.5)},
        // Brought to the range's end of a thousand kilometres first, still far too wide.
        {"road", &RfnArc, c_rfn_road, "Width <shift>", "1e9",
         "The road is wider than a bend of its path allows", true, "3",
         std::bind(&RfnRoad, _1, 3.0), "Width <shift> takes at most 1000000 m: 1000000 m is set."},
        // Along the L of lines 2 long: half the width as long as a line leaves the inner edge
        // no length; wider, it would run backwards past the path's start.
        {"road", &RfnL, RfnLRoad(1), "Width <shift>", "10",
         "The road is wider than a bend of its path allows (\"Width <shift>\"", true, "3",
         std::bind(&RfnLOutline, _1, 3.0)},
        {"road", &RfnL, RfnLRoad(1), "Width <shift>", "4",
         "The road is wider than a bend of its path allows", true, "3.9",
         std::bind(&RfnLOutline, _1, 3.9)},
        {"round edge", &RfnBox, c_rfn_round_edge, "Radius-Distance <shift>", "-0.2",
         "Radius-Distance <shift> must be more than 0", false, "0.1",
         std::bind(&RfnRoundedEdges, _1, 0.1)},
        {"round edge", &RfnBox, c_rfn_round_edge, "Radius-Distance <shift>", "0.5",
         "\"Radius-Distance <shift>\" is larger than the faces beside the picked edges allow", true,
         "0.3", std::bind(&RfnRoundedEdges, _1, 0.3)},
        {"round edge", &RfnBox, c_rfn_round_edge, "Radius-Distance <shift>", "5",
         "\"Radius-Distance <shift>\" is larger than the faces beside the picked edges allow", true,
         "0.3", std::bind(&RfnRoundedEdges, _1, 0.3)},
        // As large as the faces beside the edge are wide: they would be trimmed to strips of
        // no width.
        {"round edge", &RfnUnitBox, c_rfn_round_one_edge, "Radius-Distance <shift>", "1",
         "\"Radius-Distance <shift>\" is as large as a face beside the picked edges is wide", true,
         "0.99", std::bind(&RfnRoundedOneEdge, _1, 0.99)},
        {"round edge", &RfnUnitBox, c_rfn_round_one_edge, "Radius-Distance <shift>", "1.2",
         "\"Radius-Distance <shift>\" is larger than the faces beside the picked edges allow", true,
         "0.5", std::bind(&RfnRoundedOneEdge, _1, 0.5)},
        // As deep as the faces beside the edges are wide, either way across them.
        {"offset edge", &RfnUnitBox, c_rfn_offset_edge, "Offset <shift>", "1",
         "\"Offset <shift>\" is as large as a face beside the picked edges is wide", true, "0.5",
         std::bind(&RfnOffsetEdges, _1, 0.5)},
        {"offset edge", &RfnUnitBox, c_rfn_offset_edge, "Offset <shift>", "-1",
         "\"Offset <shift>\" is as large as a face beside the picked edges is wide", true, "0.75",
         std::bind(&RfnOffsetEdges, _1, 0.75)},
        {"round corner", &RfnOutline, c_rfn_round_corner, "Radius-Distance <shift>", "0",
         "Radius-Distance <shift> must be more than 0", false, "0.5",
         std::bind(&RfnRoundedOutline, _1, 0.5)},
        {"round corner", &RfnOutline, c_rfn_round_corner, "Radius-Distance <shift>", "-1",
         "Radius-Distance <shift> must be more than 0", false, "0.5",
         std::bind(&RfnRoundedOutline, _1, 0.5)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
    // Filled, the road's first build registers the surfaces' material, which stays.
    RefusedCase const filled[] = {
        {"road", &RfnL, RfnLRoad(2), "Width <shift>", "4",
         "The road is wider than a bend of its path allows", true, "1",
         std::bind(&RfnLSurface, _1, 1.0)},
        {"road", &RfnL, RfnLRoad(2), "Width <shift>", "10",
         "The road is wider than a bend of its path allows", true, "3.5",
         std::bind(&RfnLSurface, _1, 3.5)},
    };
    for (RefusedCase const& c : filled) RefusedExpectUnbuilt(c);
}

namespace {

// Every UV the mesh holds is finite, and some are held.
void RfnUvFinite(ServerHost& h) {
    std::size_t n = 0;
    for (auto const& map : h.Mesh().VMaps()) {
        for (auto const& [point, uv] : map->pointValues) {
            ++n;
            for (float x : uv) EXPECT_TRUE(std::isfinite(x)) << map->name << " " << point;
        }
        for (auto const& [key, uv] : map->polyValues) {
            ++n;
            for (float x : uv) EXPECT_TRUE(std::isfinite(x)) << map->name;
        }
    }
    EXPECT_GT(n, 0u);
}

void RfnSelectedBox(ServerHost& h) {
    h.AddBox();
    h.SelectAll();
}

} // namespace

// A UV map's size of 1e-300 would write UVs that are not finite, a negative one none: refused,
// and a sound size maps the box's faces with finite UVs.
TEST(RefusedValuesNurbs, AUvSizeBelowWhatMapsIsRefused) {
    std::string const start = "activate QuadUv\ndrag top at -0.8 0 -0.6 to at 1.4 0 1.1 steps 4\n";
    RefusedCase const cases[] = {
        {"quad uv", &RfnSelectedBox, start, "U Size", "1e-300",
         "U Size must be at least 1e-05: 1e-300 is not taken", false, "0.5", &RfnUvFinite},
        {"quad uv", &RfnSelectedBox, start, "V Size", "-1",
         "V Size must be at least 1e-05: -1 is not taken", false, "0.5", &RfnUvFinite},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

namespace {

// A line 4 long on the ground, picked for the curve offset.
void RfnLine(ServerHost& h) {
    h.AddPolyLine({{0, 0, 0}, {4, 0, 0}});
}

// The offsets of that line: a line r beside it, on the ground.
void RfnOffsetLine(ServerHost& h, double r) {
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 2u) << "the base and its offset";
    int beside = 0;
    for (SrvCurve const& c : curves) {
        bool const base = std::abs(c.samples.front()[2]) < 1e-9;
        if (base) continue;
        ++beside;
        for (SrvVec const& p : c.samples) {
            EXPECT_NEAR(std::abs(p[2]), r, 1e-9);
            EXPECT_NEAR(p[1], 0.0, 1e-12);
        }
    }
    EXPECT_EQ(beside, 1);
}

} // namespace

// An offset of 0 has no side and offsets nothing: it is refused naming the control, and a sound
// value typed next builds.
TEST(RefusedValuesNurbs, AnOffsetOfNoSideIsRefused) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"offset curve", &RfnLine, "activate \"Offset TR\"\n" + NurbsClick("top", {2, 0, 0}),
         "Offset <shift>", "0", "Offset <shift> must not be 0: 0 is not taken", false, "0.5",
         std::bind(&RfnOffsetLine, _1, 0.5)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// The angle between two faces lies within a half turn: a threshold typed beyond it is brought to
// a half turn and told, naming the control.
TEST(RefusedValuesNurbs, AnAngleThresholdBeyondAHalfTurnIsBroughtToIt) {
    ServerHost h;
    ASSERT_TRUE(
        h.Run("new\nlayers 1\nactivate \"Round Edge TR\"\nset \"Angle Threshold\" 1e308\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Angle Threshold takes at most 180 degrees"),
              std::string::npos);
}
