// Values a user types that no model needs, driven through the stand-in host as a user types
// them: one table of tools, each with the control typed, the value and a small scene. No case
// may crash, hang or leave a sanitizer report. A value that would build geometry no number
// holds is refused, naming the control, and the control keeps what it held; a count past its
// ceiling is lowered to it, and a length beyond its range brought to the range's end, each said
// naming the control as a script sets it ("Count#2" for the second of two "Count"). What the
// tool then builds is
// finite and is what the value taken asks for. A save taken while a tool works writes what the
// layer holds.

#include "ArchTestKit.h"
#include "LegacyTestKit.h"
#include "LibShapeKit.h"
#include "ServerHostKit.h"
#include "StairTestKit.h"

#include "SimMeshText.h"
#include "SimXPanel.h"

#include "mesh/curs/Curs.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "objects/roof/Roof.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "servers/legacy/CurDivideServer.h"
#include "tool/construct/ArcTool.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace {

// The value the shown panel's control (named as a script names it) holds now; NaN without one.
double TypedShown(std::string const& name) {
    SimXPanels* panels = SimXPanels::Installed();
    SimXPanel* p = panels != nullptr ? panels->Shown() : nullptr;
    if (p == nullptr) return std::nan("");
    std::string why;
    SimXControl const* c = p->ControlNamed(name, &why);
    if (c == nullptr) return std::nan("");
    SimPanelValue const v = p->Value(c->id);
    if (double const* d = std::get_if<double>(&v)) return *d;
    if (int const* i = std::get_if<int>(&v)) return *i;
    return std::nan("");
}

bool TypedFinite(std::vector<SrvVec> const& pts) {
    for (SrvVec const& p : pts)
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2])) return false;
    return true;
}

// How many points of pts lie at the height y off the line z = 0.
std::size_t TypedAtHeightOffLine(std::vector<SrvVec> const& pts, double y) {
    std::size_t n = 0;
    for (SrvVec const& p : pts) n += std::fabs(p[1] - y) < 1e-9 && std::fabs(p[2]) > 1e-9;
    return n;
}

struct TypedCase {
    char const* name;
    std::function<void(ServerHost&)> scene; // options and geometry the script starts from
    std::string script;                     // the activation, the typed value, the clicks
    char const* said;    // a report must hold it (it quotes the control); null: no report
    char const* control; // the control looked at after the script, as a script names it
    double shown;        // what it must show then; NaN: not looked at
    std::function<void(ServerHost&)> check; // what the result must be
};

// A tent in the 1D library and the top face (y = 1) of the unit box selected.
void TypedEngraverScene(ServerHost& h, LibShapeRoot const& lib) {
    lib.Put("ShapeLib1D", "tent.s1d", LibShape1D({{0, 0}, {0.5, 1}, {1, 0}}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
    });
}

// The unit box (x, z from -0.5 to 0.5, y from 0 to 1) selected.
void TypedBoxScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    h.SelectAll();
}

// A NURBS circle of radius 1.5 about (1, 2) in the ground plane, selected.
void TypedCircleScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SimEdit edit(h.Mesh());
    LwElements w;
    w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
    w.BuildBegin();
    Curs curs;
    int const c = curs.AddArc(1.5, 2 * std::numbers::pi, -1, 1);
    ASSERT_GE(c, 0);
    // The builder's plane is z = 0: turned into the ground plane (y up) and moved.
    for (int i = 0; i < curs.m_pnts.m_pnts.Length(); ++i) {
        Vec3<double>& p = curs.m_pnts.m_pnts[i].m_pos;
        p = Vec3<double>(p.x + 1, 0, p.y + 2);
    }
    w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    w.BuildEnd();
    edit.Commit();
    h.SelectAll();
}

// A 5 by 5 grid of free points of a gentle height field over [0, 4] x [0, 4].
void TypedTerrainScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) {
            SrvVec const p{i * 1.0, 1 + 0.1 * i + 0.05 * j, j * 1.0};
            h.Mesh().NewPoint(h.Object(), 0, p.data());
        }
}

// The arc section as polygons, four pieces a quarter, 0.5 deep, drawn by angle.
void TypedArcSectionScene(ServerHost& /*h*/) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = 0.5;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode))) *v = 2;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Sides))) *v = 4;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Invert))) *v = 0;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = 0;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))) *v = 0;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

void TypedStairScene(ServerHost& /*h*/) {
    StairSettings s;
    s.sides = 8;
    StairOptions(s);
    StairSetInt(StairStairsTag(StairsOpt::e_RectMode), 1); // by corners
    StairSetInt(StairStairsTag(StairsOpt::e_OrientHV), 0);
    StairSetInt(StairStairsTag(StairsOpt::e_ArcMode), ArcTool::e_ModeAngle);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// A stair was built, of closed faces on finite points.
void TypedStairBuilt(ServerHost& h) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(TypedFinite(h.Points()));
    EXPECT_TRUE(ArchClosed(faces));
}

// Clicks of a chain from a to b in the top view.
std::string TypedTwoClicks(SrvVec const& a, SrvVec const& b) {
    return ArchClicks("top", {a, b});
}

constexpr double c_typed_nan = std::numeric_limits<double>::quiet_NaN();

std::vector<TypedCase> TypedCases() {
    std::string const subPosts =
        "set \"Sub-Posts\" 2\nset \"Divide\" 1\nset \"Count#2\" 1000000000\n";
    auto const railed = [](ServerHost& h) {
        // Sub-posts square, 0.03 wide, from Low 0 to High 0.9 along a path on z = 0: the four
        // corners of each foot lie at y = 0 off the path, where nothing else stands.
        std::vector<SrvVec> const pts = h.Points();
        EXPECT_TRUE(TypedFinite(pts));
        EXPECT_EQ(TypedAtHeightOffLine(pts, 0.0), 4u * RailingObj::c_maxSubPostsPerRange);
    };
    return {
        {"window, inner frame size", nullptr,
         "new\nlayers 1\nactivate WindowTool\nset \"Drill Mode\" 0\nset \"Size#1\" 1e308\n" +
             ArchClicks("front", {{-0.5, 1, 0}, {0.5, 2.2, 0}}) + "accept\n",
         "\"Size#1\" must lie between 0 m and 1000000 m", "Size#1", 0.08,
         [](ServerHost& h) {
             ASSERT_FALSE(h.Polygons().empty());
             ArchBox const b = ArchBounds(h.Points());
             EXPECT_NEAR(b.hi[0] - b.lo[0], 1.0, 1e-6) << "the window is as wide as drawn";
             EXPECT_NEAR(b.hi[1] - b.lo[1], 1.2, 1e-6);
         }},
        {"window, outer frame size", nullptr,
         "new\nlayers 1\nactivate WindowTool\nset \"Drill Mode\" 0\nset \"Outer Frame\" 1\n"
         "set \"Size#2\" 1e308\n" +
             ArchClicks("front", {{-0.5, 1, 0}, {0.5, 2.2, 0}}) + "accept\n",
         "\"Size#2\" must lie between 0 m and 1000000 m", "Size#2", c_typed_nan,
         [](ServerHost& h) {
             EXPECT_FALSE(h.Polygons().empty());
             EXPECT_TRUE(TypedFinite(h.Points()));
         }},
        {"railing, sub-post count", nullptr,
         "new\nlayers 1\nactivate Railing\nset \"Railing\" 0\n" + subPosts +
             TypedTwoClicks({0, 0, 0}, {3, 0, 0}) + "accept\n",
         "Count#2 takes at most 1000: 1000 is set.", "Count#2",
         double(RailingObj::c_maxSubPostsPerRange), railed},
        {"edge to railing, sub-post count",
         [](ServerHost& h) {
             ASSERT_TRUE(h.Run("new\nlayers 1\n"));
             h.AddPolyLine({{-1, 0, 0}, {2, 0, 0}});
         },
         "activate EdgToRailing\nset \"Railing\" 0\n" + subPosts +
             ArchClicks("top", {{0.5, 0, 0}}) + "accept\n",
         "Count#2 takes at most 1000: 1000 is set.", "Count#2",
         double(RailingObj::c_maxSubPostsPerRange), railed},
        {"arc section, angle", &TypedArcSectionScene,
         "new\nlayers 1\nactivate ArcSectionTool\ndrag top at 0 0 0 to at 1 0 0 steps 4\n"
         "click top at 0 0 1\nset \"Angle\" 1e9\naccept\n",
         "\"Angle\" must lie between -360 degrees and 360 degrees", nullptr, c_typed_nan,
         [](ServerHost& h) {
             // The quarter of the unit disc drawn stays, in four pieces, 0.5 deep.
             std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
             ASSERT_FALSE(faces.empty());
             EXPECT_TRUE(SrvClosed(faces));
             EXPECT_NEAR(SrvVolume(faces), 0.5 * 4 * 0.5 * std::sin(std::numbers::pi / 8), 1e-9);
         }},
        {"n-gon roof, edge count", nullptr,
         "new\nlayers 1\nactivate RoofCircleTool\nset \"Edge Count\" 1000000000\n" +
             TypedTwoClicks({0, 0, 0}, {1, 0, 0}) + "accept\n",
         "Edge Count takes at most 1024: 1024 is set.", "Edge Count", double(c_roofMaxSides),
         [](ServerHost& h) {
             std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
             // The side triangles and the base.
             EXPECT_EQ(faces.size(), std::size_t(c_roofMaxSides) + 1);
             EXPECT_TRUE(ArchClosed(faces));
             EXPECT_TRUE(TypedFinite(h.Points()));
         }},
        {"cross walk, zebra offset", nullptr,
         "new\nlayers 1\nactivate CrossWalk\nset \"Mode\" 4\nset \"Zebra Offset\" 1e9\n"
         "set \"Zebra Offset\" 1000000\n" +
             TypedTwoClicks({0, 0, 0}, {3, 0, 0}) + "accept\n",
         "\"Zebra Offset\" must lie between 0 m and 1000000 m", "Zebra Offset", 1e6,
         [](ServerHost& h) {
             // Two million stripes are not painted, and that is said; the side bars are.
             bool told = false;
             for (std::string const& r : h.host.Reports())
                 told = told || (r.find("not painted") != std::string::npos &&
                                 r.find("\"Zebra Offset\"") != std::string::npos);
             EXPECT_TRUE(told);
             EXPECT_EQ(h.Curves().size(), 2u);
             EXPECT_TRUE(TypedFinite(h.Points()));
         }},
        {"knife, side blade count", &TypedBoxScene,
         "activate KnifeTool\nset \"Side Blades\" 1\nset \"Count\" 1000000000\n"
         "set \"Distance\" 10\nclick top at 0.1 0 -1\nclick top at 0.1 0 2\naccept\n",
         "Count takes at most 1000: 1000 is set.", "Count", double(GObj::c_knifeMaxBlades),
         [](ServerHost& h) {
             // The blades 10 apart miss the box; the knife line at x = 0.1 cuts it in two
             // closed halves, each with its cap facing away from it.
             std::vector<SrvPolygon> left, right;
             for (SrvPolygon const& f : LegFaces(h)) {
                 auto const all = [&f](auto&& test) {
                     return std::all_of(f.corners.begin(), f.corners.end(), test);
                 };
                 bool const cap = all([](SrvVec const& p) { return std::fabs(p[0] - 0.1) < 1e-9; });
                 bool const low = all([](SrvVec const& p) { return p[0] <= 0.1 + 1e-9; });
                 ((cap ? SrvNewell(f.corners)[0] > 0 : low) ? left : right).push_back(f);
             }
             EXPECT_TRUE(LegClosed(left));
             EXPECT_TRUE(LegClosed(right));
             EXPECT_NEAR(LegVolume(left), 0.6, 1e-9);
             EXPECT_NEAR(LegVolume(right), 0.4, 1e-9);
         }},
        {"older curve divide, count",
         [](ServerHost& h) {
             ASSERT_TRUE(h.Run("new\nlayers 1\n"));
             h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
             h.SelectAll();
         },
         "activate CurDivide\nset \"Count\" 1000000000\naccept\n",
         "Count takes at most 100: 100 is set.", "Count", double(c_cur_divide_most),
         [](ServerHost& h) {
             std::vector<SrvCurve> const curves = h.Curves();
             ASSERT_EQ(curves.size(), 1u);
             EXPECT_EQ(curves[0].segments, c_cur_divide_most);
             EXPECT_NEAR(curves[0].length, 2.0, 1e-9);
         }},
        {"terrain patch, count X", &TypedTerrainScene,
         "activate \"Terrain Patch\"\nset \"Ground Viewport\" 1\nset \"Fitting To\" 0\n"
         "set \"Count X\" 1000000000\nset \"Count Y\" 2\nclick top at 2 0 2\naccept\n",
         "Count X takes at most 32: 32 is set.", "Count X", 32.0,
         [](ServerHost& h) {
             // The 25 points and the patch's grid of 32 by 2 control points.
             std::vector<SrvVec> const pts = h.Points();
             EXPECT_EQ(pts.size(), 25u + 32u * 2u);
             EXPECT_TRUE(TypedFinite(pts));
         }},
        {"curve convert, segment divisions", &TypedCircleScene,
         "activate CurveConvert\nset \"Conversion Mode\" 1\n"
         "set \"Segment Divisions\" 2147483647\naccept\n",
         "Segment Divisions takes at most 512: 512 is set.", "Segment Divisions",
         double(OptLeg::c_nurbs_div_max),
         [](ServerHost& h) {
             std::vector<SrvPolygon> const host = h.Polygons(VH_TYPE_CURV);
             ASSERT_EQ(host.size(), 1u);
             EXPECT_GT(host[0].corners.size(), std::size_t(4 * OptLeg::c_nurbs_div_max));
             for (SrvVec const& p : host[0].corners)
                 EXPECT_NEAR(std::hypot(p[0] - 1, p[2] - 2), 1.5, 1e-9);
         }},
        {"line stair, width", &TypedStairScene,
         "new\nlayers 1\nactivate LineStairTool\nset \"Width\" 1e9\n" +
             TypedTwoClicks({0, 0, 0}, {3, 0, 0}) + "accept\n",
         "Width takes at most 1000000 m: 1000000 m is set.", "Width", 1e6, &TypedStairBuilt},
        {"rectangle stair, length", &TypedStairScene,
         "new\nlayers 1\nactivate RectangleStairTool\n"
         "drag top at 0 0 0 to at 2 0 3 steps 4\nset \"Length\" 1e9\naccept\n",
         "Length takes at most 1000000 m: 1000000 m is set.", "Length", 1e6, &TypedStairBuilt},
        {"edge to stair, edges 1e9 long",
         [](ServerHost& h) {
             TypedStairScene(h);
             ASSERT_TRUE(h.Run("new\nlayers 1\n"));
             h.AddPolyLine({{0, 0, 0}, {1e9, 0, 0}});
             h.AddPolyLine({{0, 1.5, 3}, {1e9, 1.5, 3}});
         },
         "activate EdgToStair\n" + ArchClicks("top", {{1, 0, 0}, {1, 1.5, 3}}) + "accept\n",
         nullptr, nullptr, c_typed_nan, &TypedStairBuilt},
    };
}

TEST(TypedValues, AValueNoModelNeedsIsRefusedOrBoundedAndSaidNamingTheControl) {
    for (TypedCase const& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        if (c.scene) {
            ASSERT_NO_FATAL_FAILURE(c.scene(h));
        }
        ASSERT_TRUE(h.Run(c.script));
        std::vector<std::string> const& reports = h.host.Reports();
        if (c.said != nullptr) {
            bool found = false;
            for (std::string const& r : reports)
                found = found || r.find(c.said) != std::string::npos;
            EXPECT_TRUE(found) << "no report says " << c.said;
        } else {
            for (std::string const& r : reports) ADD_FAILURE() << r;
        }
        if (c.control != nullptr && !std::isnan(c.shown)) {
            EXPECT_EQ(TypedShown(c.control), c.shown) << c.control;
        }
        if (c.check) c.check(h);
    }
}

// A save while the Engraver works on the box writes the engraved box, as the layer holds it: the
// five other faces, the tent's two slopes and its two gable ends, closed, of the box's volume
// and the tent's.
TEST(TypedValues, ASaveWhileTheEngraverWorksWritesWhatTheLayerHolds) {
    ServerHost h;
    LibShapeRoot lib;
    TypedEngraverScene(h, lib);
    ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" 1\nset Offset 0.2\n"
                      "save engraving\n"));
    std::filesystem::path obj;
    for (std::filesystem::path const& p : h.host.Written())
        if (p.extension() == ".obj") obj = p;
    ASSERT_FALSE(obj.empty());
    std::ifstream in(obj, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    SimMesh m;
    SimLoadResult const r = SimLoadObj(m, text.str());
    ASSERT_TRUE(r.ok) << r.message;
    std::vector<SrvPolygon> faces;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != r.object) return;
        SrvPolygon f;
        for (HostPointId id : p.points) {
            SimPoint const* s = m.FindPoint(id);
            f.corners.push_back({s->info.position[0], s->info.position[1], s->info.position[2]});
        }
        faces.push_back(f);
    });
    EXPECT_EQ(faces.size(), 5u + 2u + 2u);
    EXPECT_TRUE(LegClosed(faces, 1e-6));
    EXPECT_NEAR(LegVolume(faces), 1 + 0.5 * 0.2, 1e-6);
    ASSERT_TRUE(h.Run("accept\n"));
}

} // namespace
