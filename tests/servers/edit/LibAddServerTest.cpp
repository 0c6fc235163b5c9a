// The add-to-library servers of profiles and solids driven end to end through the stand-in host:
// open curves stored as 1D shapes in turn, closed curves as 2D shapes ("Single" one at a time,
// "Multiple" all), a 2D shape saved and placed again by the rectangle tool's library mode with
// the same outline, the selected polygons as 3D shapes measured in the clicked view; what keeps a
// shape from being made said at each press (and by the 3D preview once an edit); a solid's faces
// stored with their surfaces' materials; the names the user types checked as every library
// name; the panel's library block.

#include "LibShapeKit.h"

#include "host/LwShapeLibrary.h"
#include "library/ProfileShape.h"
#include "library/Shape3D.h"
#include "mesh/polys/Pol.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "servers/edit/LibAddServer.h"
#include "servers/edit/LibAddServerKit.h"
#include "servers/frame/LibServerKit.h"

#include <algorithm>
#include <filesystem>

namespace {

// The files of folder F of a type folder, sorted.
std::vector<std::string> LibAddFiles(LibShapeRoot const& lib, std::string const& typeFolder) {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto const& e : std::filesystem::directory_iterator(lib.lib.root / typeFolder / "F", ec))
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Every file anywhere below the library root, relative to it.
std::vector<std::string> LibAddAllFiles(LibShapeRoot const& lib) {
    std::vector<std::string> out;
    for (auto const& e : std::filesystem::recursive_directory_iterator(lib.lib.root))
        if (e.is_regular_file())
            out.push_back(std::filesystem::relative(e.path(), lib.lib.root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A press of "add shape" answered with the name typed.
std::string LibAddPress(std::string const& name) {
    return "modal\nset \"Enter Name\" \"" + name + "\"\nend ok\nbutton \"add shape\"\n";
}

// The library's folder F made through the panel.
std::string LibAddFolder() {
    return "modal\nset \"Enter Name\" \"F\"\nend ok\nbutton \"create library\"\n";
}

// Stores the shape type of a record of the legacy block before a tool starts.
void LibAddShapeType(std::size_t record, int type) {
    options.m_obj->SetInt32(record + offsetof(st_LIB_OPTIONS, shapeType), type);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

bool LibAddReported(ServerHost const& h, std::string const& text) {
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos) return true;
    return false;
}
int LibAddReportCount(ServerHost const& h, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos) ++n;
    return n;
}

} // namespace

TEST(LibAddServer, OpenCurvesAreStoredAs1DShapesInTurn) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_1d, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Three lines on the ground, 1, 2 and 3 long.
    for (double len : {1.0, 2.0, 3.0}) h.AddPolyLine({{0, 0, len}, {len, 0, len}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate lib1d\n" + LibAddFolder() + LibAddPress("a1") + LibAddPress("a2") +
                      LibAddPress("a3") + LibAddPress("a4")));
    EXPECT_EQ(LibAddFiles(lib, "ShapeLib1D"),
              (std::vector<std::string>{"a1.s1d", "a2.s1d", "a3.s1d", "a4.s1d"}));
    // The shapes keep their lengths: the fourth press took the first curve again.
    LwElements sink;
    double const want[] = {1, 2, 3, 1};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        Shape1D s(sink, e_LibType(0));
        std::string file = "a";
        file += std::to_string(k + 1);
        file += ".s1d";
        ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F", file.c_str()));
        EXPECT_NEAR(s.m_dim.x, want[k], 1e-9);
        EXPECT_NEAR(s.m_dim.y, 0, 1e-9);
        ASSERT_EQ(s.m_curs.CurCount(), 1);
        EXPECT_FALSE(s.m_curs.m_curs[0]->m_closed);
    }
    // The panel's shape pop-up lists the four.
    EXPECT_EQ(PopCnt_preset_F(nullptr), 4);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(LibAddServer, AClosedCurveIsReportedAndTheNextPressTakesTheOpenOne) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_1d, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true);
    h.AddPolyLine({{0, 0, 3}, {2, 0, 3}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate lib1d\n" + LibAddFolder() + "button \"add shape\"\n"));
    EXPECT_TRUE(LibAddReported(h, "1D shape must be opened curve"));
    EXPECT_TRUE(LibAddFiles(lib, "ShapeLib1D").empty());
    ASSERT_TRUE(h.Run(LibAddPress("open")));
    ASSERT_EQ(LibAddFiles(lib, "ShapeLib1D"), std::vector<std::string>{"open.s1d"});
    LwElements sink;
    Shape1D s(sink, e_LibType(0));
    ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F", "open.s1d"));
    EXPECT_NEAR(s.m_dim.x, 2, 1e-9);
}

TEST(LibAddServer, NoCurveAndNoFolderStoreNothingAndSaySo) {
    {
        ServerHost h;
        LibShapeRoot lib;
        lib.Use();
        ASSERT_TRUE(
            h.Run("new\nlayers 1\nactivate lib1d\n" + LibAddFolder() + "button \"add shape\"\n"));
        EXPECT_EQ(h.host.Reports().size(), 1u);
        EXPECT_TRUE(LibAddReported(h, "No curve in scene!"));
        EXPECT_TRUE(LibAddAllFiles(lib).empty());
    }
    // A curve, but no library folder yet.
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate lib1d\nbutton \"add shape\"\n"));
    EXPECT_EQ(h.host.Reports().size(), 1u);
    EXPECT_TRUE(LibAddReported(h, "Library is empty!"));
    EXPECT_TRUE(LibAddAllFiles(lib).empty());
}

// The outline of an L and a square hole in it, on the ground: the shape must come back as it was
// (not mirrored nor turned) when the rectangle tool places it into the same box.
// Its corners fall on exact decimals of the 4 by 2 box, as the shape file keeps them.
std::vector<SrvVec> const c_libadd_l{{0, 0, 0}, {4, 0, 0}, {4, 0, 1},
                                     {1, 0, 1}, {1, 0, 2}, {0, 0, 2}};
std::vector<SrvVec> const c_libadd_hole{
    {0.25, 0, 0.25}, {0.75, 0, 0.25}, {0.75, 0, 0.75}, {0.25, 0, 0.75}};

double LibAddNearest(SrvCurve const& c, SrvVec const& p) {
    double best = 1e300;
    for (SrvVec const& s : c.samples) best = std::min(best, SrvDist(s, p));
    return best;
}

TEST(LibAddServer, A2DShapeSavedIsPlacedByTheRectangleToolWithTheSameOutline) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        LibShapeRoot lib;
        lib.Use();
        LibAddShapeType(OptLeg::c_off_lib_2d, 1);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_libadd_l, true);
        h.AddPolyLine(c_libadd_hole, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate lib2d\n" + LibAddFolder() + LibAddPress("ell")));
        ASSERT_EQ(LibAddFiles(lib, "ShapeLib2D"), std::vector<std::string>{"ell.s2d"});
        // The rectangle tool's 2D library: its folder F, its first shape, in a new object.
        if (int* m = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Mode))) *m = 1;
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_Prim))) *p = 2;
        if (int* b = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_CurBoolean))) *b = 0;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleTool\n" + c_srv_calibrate + "drag " +
                          v.name + " " + SrvAt({0, 0, 2}) + " to " + SrvAt({4, 0, 0}) +
                          " steps 4\naccept\n"));
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 2u);
        // Each loop lies on its original, corner by corner, with the same area.
        for (std::size_t k = 0; k < 2; ++k) {
            std::vector<SrvVec> const& want = k == 0 ? c_libadd_l : c_libadd_hole;
            SrvCurve const* got = nullptr;
            for (SrvCurve const& c : curves)
                if (c.segments == int(want.size())) got = &c;
            ASSERT_NE(got, nullptr);
            EXPECT_TRUE(got->closed);
            for (SrvVec const& p : want) EXPECT_LT(LibAddNearest(*got, p), 1e-9);
            for (SrvVec const& s : got->samples) EXPECT_NEAR(s[1], 0, 1e-9);
            std::vector<SrvVec> ring = want;
            EXPECT_NEAR(std::fabs(SrvGroundArea(got->samples)), std::fabs(SrvGroundArea(ring)),
                        1e-9);
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(LibAddServer, SingleStoresClosedCurvesInTurnAndStaysOnAnOpenOne) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_2d, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, true);
    h.AddPolyLine({{3, 0, 0}, {5, 0, 0}, {5, 0, 1}}, true);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate lib2d\n" + LibAddFolder() + LibAddPress("s1") + LibAddPress("s2")));
    LwElements sink;
    double const want[] = {1, 2};
    for (int k = 0; k < 2; ++k) {
        Shape2D s(sink, e_LibType(1));
        ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F",
                               ("s" + std::to_string(k + 1) + ".s2d").c_str()));
        EXPECT_EQ(s.m_curs.CurCount(), 1);
        EXPECT_NEAR(std::max(s.m_dim.x, s.m_dim.y), want[k], 1e-9);
    }
    // An open curve first: every press reports it and the closed one after it is never taken.
    ServerHost g;
    LibShapeRoot lib2;
    lib2.Put("ShapeLib2D", "keep.s2d", LibShape2D({c_lib_triangle}));
    lib2.Use();
    ASSERT_TRUE(g.Run("new\nlayers 1\n"));
    g.AddPolyLine({{0, 0, 0}, {1, 0, 0}});
    g.AddPolyLine({{3, 0, 0}, {5, 0, 0}, {5, 0, 1}}, true);
    g.SelectAll();
    ASSERT_TRUE(g.Run("activate lib2d\nbutton \"add shape\"\nbutton \"add shape\"\n"));
    EXPECT_EQ(LibAddReportCount(g, "2D shape must be closed curve!"), 2);
    EXPECT_EQ(LibAddFiles(lib2, "ShapeLib2D"), std::vector<std::string>{"keep.s2d"});
}

TEST(LibAddServer, MultipleWithAnOpenCurveStoresNothing) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib2D", "keep.s2d", LibShape2D({c_lib_triangle}));
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_2d, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true);
    h.AddPolyLine({{3, 0, 0}, {5, 0, 0}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate lib2d\nbutton \"add shape\"\n"));
    EXPECT_TRUE(LibAddReported(h, "2D shape must have closed curves!"));
    EXPECT_EQ(LibAddFiles(lib, "ShapeLib2D"), std::vector<std::string>{"keep.s2d"});
}

TEST(LibAddServer, NamesThatWouldLeaveTheFolderAreRefused) {
    struct Case {
        char const* name;
        char const* message;
    } const cases[] = {{"../up", "Invalid file name!"},
                       {"a/b", "Invalid file name!"},
                       {"..", "Invalid file name!"},
                       {"x", "File name too short!"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "keep.s2d", LibShape2D({c_lib_triangle}));
        lib.Use();
        LibAddShapeType(OptLeg::c_off_lib_2d, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate lib2d\n" + LibAddPress(c.name)));
        EXPECT_TRUE(LibAddReported(h, c.message));
        EXPECT_EQ(LibAddAllFiles(lib), std::vector<std::string>{"ShapeLib2D/F/keep.s2d"});
        // A folder name is checked alike (a short one is a good folder name).
        if (std::string(c.message) != "Invalid file name!") continue;
        ASSERT_TRUE(h.Run("modal\nset \"Enter Name\" \"" + std::string(c.name) +
                          "\"\nend ok\nbutton \"create library\"\n"));
        EXPECT_EQ(LibAddReportCount(h, c.message), 2);
        std::vector<std::string> dirs;
        for (auto const& e : std::filesystem::recursive_directory_iterator(lib.lib.root))
            if (e.is_directory()) {
                std::string const d = std::filesystem::relative(e.path(), lib.lib.root).string();
                // The library's own type folders, and the one folder made before.
                if (d.find('/') != std::string::npos || d.rfind("ShapeLib", 0) != 0)
                    dirs.push_back(d);
            }
        std::sort(dirs.begin(), dirs.end());
        EXPECT_EQ(dirs, (std::vector<std::string>{"ShapeLib2D/F", "ShingleRoof"})) << c.name;
        EXPECT_FALSE(std::filesystem::exists(lib.lib.root.parent_path() / "up"));
    }
}

TEST(LibAddServer, AnExistingNameIsOverwrittenOnlyWhenTheUserSaysSo) {
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ServerHost h;
        LibShapeRoot lib;
        lib.Put("ShapeLib2D", "tri.s2d", LibShape2D({c_lib_triangle}));
        lib.Use();
        LibAddShapeType(OptLeg::c_off_lib_2d, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {4, 0, 0}, {4, 0, 1}, {0, 0, 1}}, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate lib2d\nanswer " + std::string(yes ? "ok" : "cancel") + "\n" +
                          LibAddPress("tri")));
        LwElements sink;
        Shape2D s(sink, e_LibType(1));
        ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F", "tri.s2d"));
        // The fixture's triangle is 1 by 1; the new shape 4 by 1.
        EXPECT_NEAR(std::max(s.m_dim.x, s.m_dim.y), yes ? 4.0 : 1.0, 1e-9);
    }
}

TEST(LibAddServer, ThePanelsLibraryBlock) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Put("ShapeLib1D", "a.s1d", LibShape1D({{0, 0}, {1, 0}}));
    lib.Put("ShapeLib1D", "b.s1d", LibShape1D({{0, 0}, {1, 0}}));
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_lib1d(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_LibAddCtlShapeType, 3, 1}, {e_LibAddCtlShapeType, -1, 1},
                       {e_LibAddCtlShapeType, 2, 0}, {c_server_lib_rows, 0, 1},
                       {c_server_lib_rows, -3, 1},   {c_server_lib_rows, 4, 4},
                       {c_server_lib_shape, 1, 1},   {c_server_lib_shape, 7, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id * 100 + c.value);
        int v = c.value;
        EXPECT_EQ(SetLIB1DPanel(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetLIB1DPanel(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetLIB1DPanel(inst, c.id)), c.want);
    }
    // The stored choice persists in the legacy block; the out-of-range shape is kept in the tag.
    EXPECT_EQ(options.m_obj->Int32(OptLeg::c_off_lib_1d + offsetof(st_LIB_OPTIONS, shapeType)), 0);
    auto* d = static_cast<st_LibAddData*>(inst);
    EXPECT_EQ(d->lib->TagM(BShapeLibrary::e_FileIndex).Int(), 7);
    // Buttons and the thumbnails have no value; an id of no control is not served.
    EXPECT_EQ(GetLIB1DPanel(inst, e_LibAddCtlAdd), nullptr);
    EXPECT_EQ(GetLIB1DPanel(inst, c_server_lib_thumbs), nullptr);
    int one = 1;
    EXPECT_EQ(SetLIB1DPanel(inst, 0x8999, &one), VH_XPSET_IGNORED);
    r.callbacks->done(inst);

    // Deleting both shapes through the panel; the folder then goes when asked.
    ASSERT_TRUE(h.Run("activate lib1d\nset \"shape\" 1\n"));
    ASSERT_NE(PopFnc_preset_F(nullptr, 1), nullptr);
    std::string const second = PopFnc_preset_F(nullptr, 1);
    std::string const first = second.find('a') != std::string::npos ? "b.s1d" : "a.s1d";
    ASSERT_TRUE(h.Run("button \"delete shape\"\n"));
    EXPECT_EQ(LibAddFiles(lib, "ShapeLib1D"), std::vector<std::string>{first});
    ASSERT_TRUE(h.Run("button \"delete library\"\n"));
    EXPECT_TRUE(LibAddReported(h, "Current library in not empty!"));
    EXPECT_TRUE(std::filesystem::exists(lib.lib.root / "ShapeLib1D" / "F"));
    ASSERT_TRUE(h.Run("button \"delete shape\"\nbutton \"delete library\"\n"));
    EXPECT_FALSE(std::filesystem::exists(lib.lib.root / "ShapeLib1D" / "F"));
}

// Two separate boxes, 1 and 2 wide, on the ground.
void LibAddBoxes(ServerHost& h) {
    std::vector<std::vector<int>> const faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                              {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    for (double x0 : {0.0, 3.0}) {
        double const w = x0 == 0 ? 1 : 2;
        h.AddMesh({{x0, 0, 0},
                   {x0 + w, 0, 0},
                   {x0 + w, 1, 0},
                   {x0, 1, 0},
                   {x0, 0, 1},
                   {x0 + w, 0, 1},
                   {x0 + w, 1, 1},
                   {x0, 1, 1}},
                  faces);
    }
    h.SelectAll();
}

// The stored solid: its polygon count and the largest of its real dimensions.
std::pair<int, double> LibAddSolid(LibShapeRoot const& lib, char const* file) {
    LwElements sink;
    Shape3D s(sink, e_LibType(2));
    if (!s.LoadFile(lib.lib.Root().c_str(), "F", file)) return {-1, 0};
    return {s.polys.m_pols.Length(), std::max({s.m_dim.x, s.m_dim.y, s.m_dim.z})};
}

TEST(LibAddServer, SolidsAreStoredPartByPartInTheClickedView) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        LibShapeRoot lib;
        lib.Use();
        LibAddShapeType(OptLeg::c_off_lib_3d, 0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        LibAddBoxes(h);
        ASSERT_TRUE(h.Run("activate lib3d\n" + LibAddFolder() + "click " + v.name + " at 0 0 0\n" +
                          LibAddPress("p1") + LibAddPress("p2") + LibAddPress("p3")));
        auto const p1 = LibAddSolid(lib, "p1.s3d");
        auto const p2 = LibAddSolid(lib, "p2.s3d");
        auto const p3 = LibAddSolid(lib, "p3.s3d");
        EXPECT_EQ(p1.first, 6);
        EXPECT_EQ(p2.first, 6);
        // One box each, the wider one measured wider in either view's frame; the third press
        // the first again. The top view measures along the boxes' own axes.
        EXPECT_GT(std::fabs(p1.second - p2.second), 0.1);
        EXPECT_NEAR(p1.second, p3.second, 1e-9);
        if (v.kind == SimViewKind::Top) {
            EXPECT_NEAR(std::fabs(p1.second - p2.second), 1.0, 1e-9);
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(LibAddServer, MultipleStoresTheWholeSelectionInOneSolid) {
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_3d, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    LibAddBoxes(h);
    ASSERT_TRUE(
        h.Run("activate lib3d\n" + LibAddFolder() + "click top at 0 0 0\n" + LibAddPress("both")));
    auto const both = LibAddSolid(lib, "both.s3d");
    EXPECT_EQ(both.first, 12);
    EXPECT_NEAR(both.second, 5, 1e-9);
    LibAddShapeType(OptLeg::c_off_lib_3d, 0);
}

TEST(LibAddServer, ASolidsPolygonsKeepTheirSurfacesMaterialsWhenTwoSurfacesReadTheSame) {
    // A box whose first three faces lie on the current surface, whose name holds a NUL so that
    // the module reads "G", and whose other three on a red surface "G": two surfaces the host
    // tells apart, whose names read the same.
    ServerHost h;
    LibShapeRoot lib;
    lib.Use();
    LibAddShapeType(OptLeg::c_off_lib_3d, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SimMesh& m = h.Mesh();
    m.Current().currentSurface = std::string("G\0", 2);
    SimSurface& red = *m.Current().surfaces[std::size_t(m.SurfaceIndex(h.Object(), "G", true))];
    red.baseColor[0] = 1;
    red.baseColor[1] = 0;
    red.baseColor[2] = 0;
    SrvVec const corners[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::vector<std::vector<int>> const faces{{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                              {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    std::vector<HostPointId> ids;
    for (SrvVec const& p : corners) ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
    for (std::size_t f = 0; f < faces.size(); ++f) {
        std::vector<HostPointId> pts;
        for (int i : faces[f]) pts.push_back(ids[std::size_t(i)]);
        m.NewPolygon(h.Object(), 0, VH_TYPE_FACE, pts, f < 3 ? nullptr : "G");
    }
    h.SelectAll();
    ASSERT_TRUE(
        h.Run("activate lib3d\n" + LibAddFolder() + "click top at 0 0 0\n" + LibAddPress("box")));
    LibAddShapeType(OptLeg::c_off_lib_3d, 0);
    // Every face of the stored solid has the material of its surface: "G" in red, none the
    // stand-in material of an index past the list.
    LwElements sink;
    Shape3D s(sink, e_LibType(2));
    ASSERT_TRUE(s.LoadFile(lib.lib.Root().c_str(), "F", "box.s3d"));
    ASSERT_EQ(s.polys.m_pols.Length(), 6);
    for (int p = 0; p < s.polys.m_pols.Length(); ++p) {
        int const mat = s.polys.m_pols[p]->m_matI;
        ASSERT_GE(mat, 0) << p;
        ASSERT_LT(mat, sink.m_materials.Length()) << p;
        CMaterial const& c = *sink.m_materials[mat];
        EXPECT_STREQ(c.Name().Str(), "G") << p;
        EXPECT_EQ(c.m_color.x, 1.0) << p;
        EXPECT_EQ(c.m_color.y, 0.0) << p;
        EXPECT_EQ(c.m_color.z, 0.0) << p;
    }
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(LibAddServer, WithoutAClickNothingIsStoredAndAnEmptySelectionIsToldOnceAnEdit) {
    ServerHost g;
    LibShapeRoot lib;
    lib.Put("ShapeLib3D", "keep.s3d", S3dFixtureText(S3dFixtureCube()));
    lib.Use();
    // No click into a view yet: no frame to measure in, no message.
    ASSERT_TRUE(g.Run("new\nlayers 1\nactivate lib3d\nbutton \"add shape\"\n"));
    EXPECT_TRUE(g.host.Reports().empty());
    EXPECT_EQ(LibAddFiles(lib, "ShapeLib3D"), std::vector<std::string>{"keep.s3d"});
    // Nothing selected: the preview says so once however often it is drawn; each press says it.
    ASSERT_TRUE(g.Run("click top at 0 0 0\nclick top at 1 0 0\nclick perspective 100 100\n"));
    EXPECT_EQ(LibAddReportCount(g, "No polygons in scene!"), 1);
    ASSERT_TRUE(g.Run("button \"add shape\"\n"));
    EXPECT_EQ(LibAddReportCount(g, "No polygons in scene!"), 2);
    EXPECT_EQ(LibAddFiles(lib, "ShapeLib3D"), std::vector<std::string>{"keep.s3d"});
}
