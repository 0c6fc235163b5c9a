// The railing and edge-to-railing tools through the stand-in host, their scene placed anywhere:
// the same path drawn (or picked) at the origin, 1e4 and 1e5 m out, turned about the ground's
// up axis and scaled with every length typed scaled alike gives, moved back, the railing of the
// origin, in every mode (the default parts, the sub-posts divided by a count, all parts on) and
// along every kind of path (an L of lines, a curve, a closed square). The host keeps the
// railing's points in double precision: each polygon comes back where the origin's lies to the
// rounding of its coordinates. What the host shows of the surfaces, the faces the module's
// surface type tessellates from the single-precision points the host hands it, keeps the
// origin's faces and lies where they do to the rounding of single precision at that distance.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "host/LwElements.h"
#include "host/NurbsPolRead.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/frame/ToolServer.h"
#include "tool/construct/NetTool.h"

#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimPolygonHandlers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

// Where the scene lies: p goes to offset + scale * (p turned by turn about axis).
struct RailPlace {
    char const* name;
    SrvVec offset;
    double turn; // radians
    double scale;
    SrvVec axis{0, 1, 0};

    // p turned by angle a about the axis (Rodrigues).
    SrvVec Turned(SrvVec const& p, double a) const {
        double const len = std::hypot(axis[0], axis[1], axis[2]);
        SrvVec const u{axis[0] / len, axis[1] / len, axis[2] / len};
        double const c = std::cos(a), s = std::sin(a);
        double const d = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
        SrvVec const x{u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2],
                       u[0] * p[1] - u[1] * p[0]};
        SrvVec out;
        for (int k = 0; k < 3; ++k) out[k] = p[k] * c + x[k] * s + u[k] * d * (1 - c);
        return out;
    }
    SrvVec To(SrvVec const& p) const {
        SrvVec const t = Turned(p, turn);
        return {offset[0] + scale * t[0], offset[1] + scale * t[1], offset[2] + scale * t[2]};
    }
    // A direction, turned only.
    SrvVec Dir(SrvVec const& d) const { return Turned(d, turn); }
    SrvVec Back(SrvVec const& q) const {
        return Turned(
            {(q[0] - offset[0]) / scale, (q[1] - offset[1]) / scale, (q[2] - offset[2]) / scale},
            -turn);
    }
    // The largest coordinate of the placed scene (a path about 2 m wide, a railing 1 m high).
    double Reach() const {
        return std::max({std::fabs(offset[0]), std::fabs(offset[1]), std::fabs(offset[2])}) +
               3 * scale;
    }
};

RailPlace const c_rail_places[] = {
    {"origin", {0, 0, 0}, 0, 1},
    {"at (1e4, 0, 1e4)", {1e4, 0, 1e4}, 0, 1},
    {"at (1e5, 0, -1e5)", {1e5, 0, -1e5}, 0, 1},
    {"turned 30 degrees about the up axis", {0, 0, 0}, std::numbers::pi / 6, 1},
    {"scaled by 500", {0, 0, 0}, 0, 500},
};

// The railing set's lengths, typed scaled with the scene.
constexpr RailingOpt::e_Tag c_rail_lengths[] = {RailingOpt::e_High,
                                                RailingOpt::e_Low,
                                                RailingOpt::e_Offset,
                                                RailingOpt::e_RailSize,
                                                RailingOpt::e_RailExtend,
                                                RailingOpt::e_SubRailSize,
                                                RailingOpt::e_SubRailExtend,
                                                RailingOpt::e_SubRailHighDrift,
                                                RailingOpt::e_SubRailLowDrift,
                                                RailingOpt::e_PostSize,
                                                RailingOpt::e_SubPostSize,
                                                RailingOpt::e_SubPostHighDrift,
                                                RailingOpt::e_SubPostLowDrift,
                                                RailingOpt::e_SubPostStartEndDrift,
                                                RailingOpt::e_SubPostDistance,
                                                RailingOpt::e_FillThickness,
                                                RailingOpt::e_FillHighDrift,
                                                RailingOpt::e_FillLowDrift,
                                                RailingOpt::e_FillStartEndDrift};

// The modes the walk runs the two tools in: their start, the sub-posts ("Circ") divided by a
// count, and every part on.
struct RailMode {
    char const* name;
    std::vector<std::pair<RailingOpt::e_Tag, int>> choices;
};
RailMode const c_rail_modes[] = {
    {"default", {}},
    {"relative", {{RailingOpt::e_SubPost, 3}, {RailingOpt::e_SubPostDivide, 1}}},
    {"parts",
     {{RailingOpt::e_SubRailProfile, 2},
      {RailingOpt::e_Post, 2},
      {RailingOpt::e_SubPost, 2},
      {RailingOpt::e_Fill, 1}}},
};

// A path: its points at the origin, closed or not, the railing tool's path mode, and for the
// edge-to-railing tool the points its pieces are picked at.
struct RailPath {
    char const* name;
    std::vector<SrvVec> points;
    bool closed;
    int mode; // LineRailing "Mode": 0 lines, 1 curve
    std::vector<SrvVec> picks;
};
RailPath const c_rail_paths[] = {
    {"L of lines", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, 0, {{1, 0, 0}, {2, 0, 1}}},
    {"curve", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, false, 1, {}},
    {"zigzag",
     {{-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}},
     false,
     0,
     {{-1.5, 0, 0.25}, {-0.5, 0, 0.25}, {0.5, 0, 0.25}, {1.5, 0, 0.25}}},
    {"closed square",
     {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
     true,
     0,
     {{1, 0, 0}, {2, 0, 1}, {1, 0, 2}, {0, 0, 1}}},
};

// A click at p, written to the last digit (a script's "at" takes the number as written).
std::string RailClick(SrvVec const& p) {
    char text[128];
    std::snprintf(text, sizeof text, "click top at %.17g %.17g %.17g\n", p[0], p[1], p[2]);
    return text;
}

void RailPlaceOptions(RailMode const& m, RailPath const& path, double scale) {
    // Clicks land where they are given, off the grid of the top view.
    options.m_obj->Snap().snap_grid_mode = 0;
    for (auto const& [tag, v] : m.choices)
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, tag))) *p = v;
    for (RailingOpt::e_Tag tag : c_rail_lengths)
        if (double* p = ServerTagDouble(ServerOptSetTag(Opt::e_Railing, tag))) *p *= scale;
    if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_LineRailing, LineRailingOpt::e_Mode)))
        *p = path.mode;
    if (int* p = ServerTagInt(ServerOptTag(Opt::e_AutoLock))) *p = 1;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// What one build left: the polygons of the current object moved back, and the faces the host
// shows of each surface polygon (its render mesh, moved back).
struct RailResult {
    std::vector<SrvPolygon> polygons;
    std::vector<std::vector<SrvVec>> shown; // per surface polygon: its render points
    std::vector<int> shownFaces;            // per surface polygon: its render faces
    std::string told;
};

// The polygons of the current object after its first `skip` (the scene's own), and the faces
// the host shows of each surface polygon (their count and the points they run through), all
// taken back by back.
template <class Back>
void RailCollect(RailResult& out, ServerHost& h, std::size_t skip, Back const& back) {
    for (std::string const& r : h.host.Reports()) out.told += r + "\n";
    SimPolygonHandlers handlers(h.Mesh());
    handlers.ActivateAll(_mod_descrip.serverTable, &SimGlobals::Access);
    std::size_t index = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || index++ < skip || p.info.typeId != VH_TYPE_WSUR) return;
        st_LWGPolMeshInfo const mi = handlers.RenderMesh(p.info.id);
        std::vector<SrvVec> points;
        for (int i = 0; i < mi.pointCount; ++i) {
            float const* q = mi.positions + 3 * i;
            points.push_back(back(SrvVec{q[0], q[1], q[2]}));
        }
        out.shown.push_back(points);
        out.shownFaces.push_back(mi.polygonCount);
    });
    std::vector<SrvPolygon> const all = h.Polygons();
    for (std::size_t i = skip; i < all.size(); ++i) {
        SrvPolygon p = all[i];
        for (SrvVec& c : p.corners) c = back(c);
        out.polygons.push_back(p);
    }
}

RailResult RailPlaceBuild(char const* tool, RailMode const& m, RailPath const& path,
                          RailPlace const& at) {
    RailResult out;
    ServerHost h;
    RailPlaceOptions(m, path, at.scale);
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> placed;
    for (SrvVec const& p : path.points) placed.push_back(at.To(p));
    std::string steps = std::string("activate ") + tool + "\n";
    if (std::string(tool) == "Railing") {
        for (SrvVec const& p : placed) steps += RailClick(p);
        // One more point on the last side, dragged onto the first, closes the chain.
        if (path.closed)
            steps += RailClick(at.To({0, 0, 1})) + "drag top " + SrvAt(at.To({0, 0, 1})) + " to " +
                     SrvAt(placed[0]) + "\n";
    } else {
        h.AddPolyLine(placed, path.closed);
        for (SrvVec const& q : path.picks) steps += RailClick(at.To(q));
    }
    std::size_t const curves = h.Polygons().size();
    EXPECT_TRUE(h.Run(steps + "accept\n"));
    RailCollect(out, h, curves, [&](SrvVec const& q) { return at.Back(q); });
    return out;
}

// The same railing built by the builder both tools share, over the host's mesh as a tool
// writes it, in the frame of a work plane through the origin turned with the scene (up its
// turned y), with the tolerance of a view zoomed with the scene (a hundredth of a pixel of 1 cm).
RailResult RailBuilderBuild(RailMode const& m, RailPath const& path, RailPlace const& at) {
    RailResult out;
    ServerHost h;
    RailPlaceOptions(m, path, at.scale);
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    {
        SimEdit edit(h.Mesh());
        LwElements sink;
        sink.m_op = edit.Op();
        sink.BuildBegin();
        NetTool::Pts3 pts;
        for (SrvVec const& p : path.points) {
            SrvVec const q = at.To(p);
            pts.Add(Vec3<double>(q[0], q[1], q[2]), 8);
        }
        Container<Container<BaseSegment<double>>> rails;
        auto* chain = new Container<BaseSegment<double>>();
        EXPECT_TRUE(LineRailingPath(*chain, pts, DynamicArray<double>(), path.mode, path.closed));
        rails.m_items = MoveItemToCont(rails.m_items, rails.m_count, rails.m_capacity, chain, 1);
        auto v = [&](SrvVec const& d) {
            SrvVec const t = at.Dir(d);
            return Vec3<double>(t[0], t[1], t[2]);
        };
        CSys<double> const frame(v({1, 0, 0}), v({0, 0, 1}), v({0, 1, 0}), Vec3<double>(0, 0, 0));
        RailingObj railing(sink);
        RailingOpt const& opt = *static_cast<RailingOpt*>(ServerOptTag(Opt::e_Railing)->GetM());
        railing.AllocRailing(rails, opt, frame, 1e-4 * at.scale, NurbsDisplayDiv());
        int warned = 0;
        EXPECT_TRUE(ArchWriteRailing(railing, opt, warned));
        sink.BuildEnd();
        edit.Commit();
    }
    RailCollect(out, h, 0, [&](SrvVec const& q) { return at.Back(q); });
    return out;
}

double RailFacesArea(std::vector<SrvPolygon> const& polys) {
    double a = 0;
    for (SrvPolygon const& p : polys) {
        if (p.type != VH_TYPE_FACE) continue;
        SrvVec const n = SrvNewell(p.corners);
        a += std::hypot(n[0], n[1], n[2]) / 2;
    }
    return a;
}

// The result at a placement against the origin's, both moved back: the same messages; the
// polygons the host keeps each where the origin's lies, to the rounding of coordinates as
// large as the placed scene's, and the faces' area within 1e-6; what the host shows of the
// surfaces as many faces as the origin's, through points where the origin's lie to the rounding
// of single precision that far out (which of the faces a cap's corners make may differ there).
void RailCompare(RailResult const& r, RailResult const& base, RailPlace const& at) {
    EXPECT_EQ(r.told, base.told);
    ASSERT_EQ(r.polygons.size(), base.polygons.size());
    double const near = 64 * DBL_EPSILON * at.Reach() / at.scale;
    double worst = 0;
    for (std::size_t i = 0; i < r.polygons.size(); ++i) {
        ASSERT_EQ(r.polygons[i].type, base.polygons[i].type);
        ASSERT_EQ(r.polygons[i].surface, base.polygons[i].surface);
        ASSERT_EQ(r.polygons[i].corners.size(), base.polygons[i].corners.size());
        for (std::size_t k = 0; k < r.polygons[i].corners.size(); ++k)
            worst = std::max(worst, SrvDist(r.polygons[i].corners[k], base.polygons[i].corners[k]));
    }
    EXPECT_LE(worst, near);
    double const area = RailFacesArea(base.polygons);
    EXPECT_NEAR(RailFacesArea(r.polygons), area, 1e-6 * area);
    ASSERT_EQ(r.shownFaces, base.shownFaces);
    double const shownNear = 8 * FLT_EPSILON * at.Reach() / at.scale;
    double shownWorst = 0;
    for (std::size_t i = 0; i < r.shown.size(); ++i) {
        ASSERT_EQ(r.shown[i].size(), base.shown[i].size());
        for (std::size_t k = 0; k < r.shown[i].size(); ++k)
            shownWorst = std::max(shownWorst, SrvDist(r.shown[i][k], base.shown[i][k]));
    }
    EXPECT_LE(shownWorst, shownNear);
}

} // namespace

TEST(RailingPlacement, TheRailingIsTheSameWhereverItsPathLiesAndWhateverItsSize) {
    for (char const* tool : {"Railing", "EdgToRailing"})
        for (RailPath const& path : c_rail_paths) {
            // The railing tool clicks a chain (lines or a curve through its points); the
            // edge-to-railing tool picks the pieces of a polyline the scene holds.
            bool const clicked = std::string(tool) == "Railing";
            if (clicked ? path.mode == 0 && path.picks.size() > 2 && !path.closed
                        : path.picks.empty())
                continue;
            for (RailMode const& m : c_rail_modes) {
                RailResult const base = RailPlaceBuild(tool, m, path, c_rail_places[0]);
                ASSERT_FALSE(base.polygons.empty()) << tool << " " << path.name << " " << m.name;
                ASSERT_FALSE(base.shownFaces.empty());
                for (RailPlace const& at : c_rail_places) {
                    SCOPED_TRACE(std::string(tool) + " along the " + path.name + ", " + m.name +
                                 ", " + at.name);
                    RailResult const r = RailPlaceBuild(tool, m, path, at);
                    RailCompare(r, base, at);
                }
            }
        }
}

// The stand-in host's views are 8 m wide and stay so: clicks 1 cm apart land on one pixel, and a
// tool's view threshold there is that of a metre-sized scene. The builder the two tools share is
// driven in the frames and at the sizes a user's work plane and zoom give instead.
TEST(RailingPlacement, TheBuilderGivesTheSameRailingTurnedAboutATiltedAxisAndAtEverySize) {
    RailPlace const places[] = {
        {"origin", {0, 0, 0}, 0, 1},
        {"turned 30 degrees about (1, 2, 3)", {0, 0, 0}, std::numbers::pi / 6, 1, {1, 2, 3}},
        {"turned about (1, 2, 3) at (1e4, 0, 1e4)",
         {1e4, 0, 1e4},
         std::numbers::pi / 6,
         1,
         {1, 2, 3}},
        {"at (1e5, 0, -1e5)", {1e5, 0, -1e5}, 0, 1},
        {"scaled by 0.005", {0, 0, 0}, 0, 0.005},
        {"scaled by 500", {0, 0, 0}, 0, 500},
    };
    // No length the modes type goes below the least size of its row ("Size", "Thickness":
    // 1e-5 m) at 0.005 of its size: the smallest, the filling's 0.01 m thickness, is 5e-5 m.
    for (RailPath const& path : c_rail_paths)
        for (RailMode const& m : c_rail_modes) {
            RailResult const base = RailBuilderBuild(m, path, places[0]);
            ASSERT_FALSE(base.polygons.empty()) << path.name << " " << m.name;
            for (RailPlace const& at : places) {
                SCOPED_TRACE(std::string(path.name) + ", " + m.name + ", " + at.name);
                RailCompare(RailBuilderBuild(m, path, at), base, at);
            }
        }
}
