// The Round Edge server gives the same result wherever the scene lies and whatever its size:
// the unit box rounded with "Select All" and on one edge, in each "Mode", with the scene at the
// origin, moved to (1e4, 0, 1e4) and to (1e5, 0, -1e5), turned 30 degrees about (1, 2, 3), and
// scaled by 0.005 and by 500 with the typed radius scaled alike. Each result, moved back, has the
// polygons of the result at the origin (their kinds, their knots and their control points in
// the same order, so the same faces turned the same way), the same area and volume within
// 1e-6 relative, the same open edges, and no surface of no area. Far out, where the host's
// single-precision display cannot show rounds of that size, the tool says so once.
//
// The one edge is picked through the tool as a click on it would pick it: at 5 mm the
// perspective view's pick takes two edges of the box at once.

#include "NurbsServerTestKit.h"

#include "base/Container.h"
#include "geom/elem/GeomPick.h"
#include "geom/elem/PolPick.h"
#include "geom/surface/GridSurface.h"
#include "host/LwPol.h"
#include "ntools/edit/TopologyNurbs.h"
#include "options/Opt.h"
#include "options/TopologyOpt.h"
#include "servers/nurbs/RoundEdgeServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// A placement of the scene: p -> R (s p) + t.
struct RpPlacement {
    char const* name;
    SrvVec axis; // the turn's axis (not unit); zero: no turn
    double degrees;
    double scale;
    SrvVec move;
};

std::vector<RpPlacement> const c_rp_placements{
    {"at the origin", {0, 0, 0}, 0, 1, {0, 0, 0}},
    {"moved to (1e4, 0, 1e4)", {0, 0, 0}, 0, 1, {1e4, 0, 1e4}},
    {"moved to (1e5, 0, -1e5)", {0, 0, 0}, 0, 1, {1e5, 0, -1e5}},
    {"turned 30 degrees about (1, 2, 3)", {1, 2, 3}, 30, 1, {0, 0, 0}},
    {"scaled by 0.005", {0, 0, 0}, 0, 0.005, {0, 0, 0}},
    {"scaled by 500", {0, 0, 0}, 0, 500, {0, 0, 0}},
};

// The rotation matrix of a placement (rows).
std::array<SrvVec, 3> RpRotation(RpPlacement const& pl) {
    double const len = std::hypot(pl.axis[0], pl.axis[1], pl.axis[2]);
    if (len == 0) return {SrvVec{1, 0, 0}, SrvVec{0, 1, 0}, SrvVec{0, 0, 1}};
    double const x = pl.axis[0] / len, y = pl.axis[1] / len, z = pl.axis[2] / len;
    double const a = pl.degrees * std::acos(-1.0) / 180;
    double const c = std::cos(a), s = std::sin(a), k = 1 - c;
    return {SrvVec{c + x * x * k, x * y * k - z * s, x * z * k + y * s},
            SrvVec{y * x * k + z * s, c + y * y * k, y * z * k - x * s},
            SrvVec{z * x * k - y * s, z * y * k + x * s, c + z * z * k}};
}

SrvVec RpPlace(RpPlacement const& pl, SrvVec const& p) {
    std::array<SrvVec, 3> const r = RpRotation(pl);
    SrvVec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = (r[i][0] * p[0] + r[i][1] * p[1] + r[i][2] * p[2]) * pl.scale + pl.move[i];
    return out;
}

// The inverse: the point moved back to where the scene at the origin has it.
SrvVec RpBack(RpPlacement const& pl, SrvVec const& q) {
    std::array<SrvVec, 3> const r = RpRotation(pl);
    SrvVec const d{q[0] - pl.move[0], q[1] - pl.move[1], q[2] - pl.move[2]};
    SrvVec out{};
    for (int i = 0; i < 3; ++i)
        out[i] = (r[0][i] * d[0] + r[1][i] * d[1] + r[2][i] * d[2]) / pl.scale;
    return out;
}

// How the edges to round are picked.
enum class RpPick { SelectAll, OneEdge };

struct RpCase {
    char const* name;
    RpPick pick;
    int mode; // "Mode": 0 fillet, 1 chamfer, 2 blend (the default)
};

std::vector<RpCase> const c_rp_cases{
    {"Select All, blend", RpPick::SelectAll, 2},   {"one edge, blend", RpPick::OneEdge, 2},
    {"Select All, fillet", RpPick::SelectAll, 0},  {"one edge, fillet", RpPick::OneEdge, 0},
    {"Select All, chamfer", RpPick::SelectAll, 1}, {"one edge, chamfer", RpPick::OneEdge, 1},
};

// The radius at the origin's size (the walk's).
constexpr double c_rp_radius = 0.1;
// The picked edge at the origin: the vertical edge of the box at x = 0.5, z = -0.5.
SrvVec const c_rp_edge_a{0.5, 0, -0.5};
SrvVec const c_rp_edge_b{0.5, 1, -0.5};

// Picks the one edge of the layer's polygons that joins the two placed corners, as a click on
// it picks it; false when the tool or the edge is not there.
bool RpPickEdge(SrvVec const& a, SrvVec const& b, double size) {
    OffsetTool* tool = RoundEdgeTR_lw_plugin.m_tool.m_obj;
    if (tool == nullptr || tool->ModelM() == nullptr) return false;
    Nurbs<double> const& m = *tool->ModelM();
    auto near = [size](Vec3<double> const& p, SrvVec const& q) {
        return std::hypot(p.x - q[0], p.y - q[1], p.z - q[2]) < 1e-9 * size;
    };
    for (int j = 0; j < m.m_elems.Length(); ++j) {
        Element<double> const* e = m.m_elems[j];
        if (e == nullptr || e->CalcElemEdgCount() <= 0) continue;
        EdgTopo t;
        t.m_elem = j;
        do {
            std::unique_ptr<BaseSegment<double>> seg(e->CalcEtpSeg(t));
            if (seg == nullptr || seg->Count() < 2) continue;
            Vec3<double> p, q;
            seg->CalcCp(p, 0);
            seg->CalcCp(q, seg->Count() - 1);
            if (!((near(p, a) && near(q, b)) || (near(p, b) && near(q, a)))) continue;
            Vec3<double> const unset(c_pick_unset<double>, c_pick_unset<double>,
                                     c_pick_unset<double>);
            Container<GeomPick<double>> picks;
            picks.m_items = MoveItemToCont(picks.m_items, picks.m_count, picks.m_capacity,
                                           static_cast<GeomPick<double>*>(new PolPick<double>(
                                               j, t.m_ih, t.m_edg, 0, c_pick_unset<double>, unset)),
                                           1);
            ObjectArray<Interval> ranges;
            ranges.Alloc(1);
            ranges.m_buffer[0] = Interval{0, 1};
            // As a press decides it: a pick on no zone adds one.
            tool->SetPickMode(EditTool::e_PickUndecided);
            tool->ProcessingPicksToZones(picks, ranges, 0, true);
            return tool->ZonesC(0).Length() == 1;
        } while (e->IterElemEdgFwd(t));
    }
    return false;
}

// What a result is, moved back: its polygons and its measures.
struct RpResult {
    std::vector<SrvPolygon> polygons; // corners moved back
    double area = 0;
    double volume = 0;
    int openEdges = -1;
    int flatSurfaces = 0; // grid surfaces of no area
    int displayNotes = 0; // the notes that the host's display cannot show the rounds
};

// The open edges of a model (the topology tool's analysis).
int RpOpenEdges(Nurbs<double> const& m) {
    TopologyOpt opt;
    OptSetSetInt(opt, TopologyOpt::e_Mode, e_TopoOpenSurfEdg);
    TopologyNurbs<double> t;
    t.Processing(m);
    t.Processing(opt);
    t.Alloc();
    return t.m_sel.Val().Length();
}

// Area and volume of the faces and of the grid surfaces sampled n by n, moved back (the volume
// as the sum over the triangles of the samples, which closes where the result does).
void RpMeasure(RpPlacement const& pl, Nurbs<double> const& m, std::vector<SrvPolygon> const& faces,
               RpResult& r, int n = 24) {
    auto triangle = [&r](SrvVec const& a, SrvVec const& b, SrvVec const& c) {
        SrvVec const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        SrvVec const v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        SrvVec const x{u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                       u[0] * v[1] - u[1] * v[0]};
        double const area = std::hypot(x[0], x[1], x[2]) / 2;
        r.area += area;
        r.volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                     a[2] * (b[0] * c[1] - b[1] * c[0])) /
                    6;
        return area;
    };
    for (SrvPolygon const& f : faces)
        for (std::size_t k = 1; k + 1 < f.corners.size(); ++k)
            triangle(f.corners[0], f.corners[k], f.corners[k + 1]);
    for (int k = 0; k < m.m_elems.Length(); ++k) {
        auto const* g = dynamic_cast<GridSurface<double> const*>(m.m_elems[k]);
        if (g == nullptr) continue;
        double const u0 = g->m_knot_u.StartT(), u1 = g->m_knot_u.EndT();
        double const v0 = g->m_knot_v.StartT(), v1 = g->m_knot_v.EndT();
        std::vector<SrvVec> s;
        for (int j = 0; j <= n; ++j)
            for (int i = 0; i <= n; ++i) {
                Vec3<double> p;
                g->CalcPnt(p, u0 + (u1 - u0) * i / n, v0 + (v1 - v0) * j / n);
                s.push_back(RpBack(pl, {p.x, p.y, p.z}));
            }
        double area = 0;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                SrvVec const& a = s[j * (n + 1) + i];
                SrvVec const& b = s[j * (n + 1) + i + 1];
                SrvVec const& c = s[(j + 1) * (n + 1) + i + 1];
                SrvVec const& d = s[(j + 1) * (n + 1) + i];
                area += triangle(a, b, c) + triangle(a, c, d);
            }
        if (area <= 1e-12) ++r.flatSurfaces;
    }
}

// Builds the case in the placement: the placed box, the picks, the placed radius, accepted.
RpResult RpRun(RpPlacement const& pl, RpCase const& c) {
    RpResult r;
    ServerHost h;
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> box;
    for (SrvVec const& p : c_srv_box_points) box.push_back(RpPlace(pl, p));
    h.AddMesh(box, c_srv_box_faces);
    EXPECT_TRUE(h.Run("activate \"Round Edge TR\"\nset \"Mode\" " + std::to_string(c.mode) + "\n"));
    if (c.pick == RpPick::SelectAll)
        EXPECT_TRUE(h.Run("button \"Select All <ctrl-LMB>\"\n"));
    else
        EXPECT_TRUE(RpPickEdge(RpPlace(pl, c_rp_edge_a), RpPlace(pl, c_rp_edge_b), pl.scale));
    char radius[64];
    std::snprintf(radius, sizeof radius, "%.17g", c_rp_radius * pl.scale);
    EXPECT_TRUE(h.Run(std::string("set \"Radius-Distance <shift>\" ") + radius + "\naccept\n"));
    for (std::string const& t : h.host.Reports())
        if (t.find("the host draws surfaces in steps of") != std::string::npos) ++r.displayNotes;
    std::vector<SrvPolygon> faces;
    for (SrvPolygon p : h.Polygons()) {
        for (SrvVec& q : p.corners) q = RpBack(pl, q);
        if (p.type == VH_TYPE_FACE) faces.push_back(p);
        r.polygons.push_back(p);
    }
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    r.openEdges = RpOpenEdges(*m);
    RpMeasure(pl, *m, faces, r);
    return r;
}

// A polygon's tags but the check value, which sums the placed control points, and the
// weights, which are compared as numbers.
std::vector<std::pair<HostId, std::string>> RpTags(SrvPolygon const& p) {
    std::vector<std::pair<HostId, std::string>> out;
    for (auto const& t : p.tags)
        if (t.first != VH_TAG_CHCK && t.first != VH_TAG_NWGT) out.push_back(t);
    return out;
}

// The weights of a surface polygon, as stored. A weight taken from the directions of the
// faces (the cosine of an arc's half angle) differs by the step of the doubles over the radius
// once the scene is moved or turned: about 1e-10 at 1e5 m for a radius of 0.1 m.
std::vector<double> RpWeights(SrvPolygon const& p) {
    std::vector<double> out;
    for (auto const& t : p.tags) {
        if (t.first != VH_TAG_NWGT) continue;
        LWChunkString text(t.second.c_str());
        double w = 0;
        while (text.ChunkReadDouble(w)) out.push_back(w);
    }
    return out;
}

// Whether two polygons, moved back, are the same: kind, tags (the knots) and corners in order.
bool RpSamePolygon(SrvPolygon const& a, SrvPolygon const& b) {
    if (a.type != b.type || RpTags(a) != RpTags(b) || a.corners.size() != b.corners.size())
        return false;
    std::vector<double> const wa = RpWeights(a), wb = RpWeights(b);
    if (wa.size() != wb.size()) return false;
    for (std::size_t k = 0; k < wa.size(); ++k)
        if (std::abs(wa[k] - wb[k]) > 1e-9) return false;
    for (std::size_t k = 0; k < a.corners.size(); ++k)
        if (SrvDist(a.corners[k], b.corners[k]) > 1e-9) return false;
    return true;
}

TEST(RoundEdgePlaced, TheResultIsTheSameWhereverTheBoxLiesAndWhateverItsSize) {
    for (RpCase const& c : c_rp_cases) {
        RpResult const origin = RpRun(c_rp_placements.front(), c);
        ASSERT_GT(origin.polygons.size(), 6u) << c.name << ": nothing rounded at the origin";
        ASSERT_GT(origin.area, 0) << c.name;
        EXPECT_EQ(origin.flatSurfaces, 0) << c.name;
        EXPECT_EQ(origin.displayNotes, 0) << c.name;
        for (std::size_t k = 1; k < c_rp_placements.size(); ++k) {
            RpPlacement const& pl = c_rp_placements[k];
            SCOPED_TRACE(std::string(c.name) + ", " + pl.name);
            RpResult const r = RpRun(pl, c);
            EXPECT_EQ(r.polygons.size(), origin.polygons.size());
            std::vector<bool> used(r.polygons.size(), false);
            int unmatched = 0;
            for (SrvPolygon const& p : origin.polygons) {
                bool found = false;
                for (std::size_t i = 0; i < r.polygons.size() && !found; ++i)
                    if (!used[i] && RpSamePolygon(p, r.polygons[i])) used[i] = found = true;
                if (!found) ++unmatched;
            }
            EXPECT_EQ(unmatched, 0) << "polygons of the origin's result not found moved back";
            EXPECT_NEAR(r.area, origin.area, 1e-6 * origin.area);
            EXPECT_NEAR(r.volume, origin.volume, 1e-6 * std::abs(origin.volume));
            EXPECT_EQ(r.openEdges, origin.openEdges);
            EXPECT_EQ(r.flatSurfaces, 0);
            // The host draws surface polygons in single precision: 1e4 m out its step is 1e-3
            // m, too coarse for rounds of 0.1 m, which is said once; elsewhere nothing is said.
            bool const farOut = pl.move != SrvVec{0, 0, 0};
            EXPECT_EQ(r.displayNotes, farOut ? 1 : 0);
        }
    }
}

} // namespace

// A box of 30 micrometres rounded by a tenth of its size: the round lies below the tools'
// length tolerance (the module's smallest length), cuts nothing and is refused as such, not as
// a round too large for the faces, with the box kept as it was.
TEST(RoundEdgePlaced, ARoundBelowTheSmallestLengthIsRefusedAsSuch) {
    RpPlacement const tiny{"scaled by 3e-5", {0, 0, 0}, 0, 3e-5, {0, 0, 0}};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> box;
    for (SrvVec const& p : c_srv_box_points) box.push_back(RpPlace(tiny, p));
    h.AddMesh(box, c_srv_box_faces);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Round Edge TR\"\nbutton \"Select All <ctrl-LMB>\"\n"
                      "expect error \"is below 1e-05 m, the smallest length\"\n"
                      "set \"Radius-Distance <shift>\" 3e-06\naccept\n"));
    bool named = false;
    for (std::string const& t : h.host.Reports())
        named = named || (t.find("\"Radius-Distance <shift>\" at 3e-06") != std::string::npos &&
                          t.find("Type 1e-05 or more") != std::string::npos);
    EXPECT_TRUE(named) << "the refusal names the control, the value typed and the way to go";
    EXPECT_EQ(NurbsText(h), before);
}
