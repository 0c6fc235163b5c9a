// The NURBS selection commands end to end through the stand-in host: a scene saved and loaded
// into an empty object, saved again to the same bytes; a road's outline and lines keeping their
// sketch colours through a save and a load; the extension rule; a failed save and a refused file
// told to the user with the layer left as it was; a cancelled request.

#include "servers/legacy/NurbsSelCommands.h"

#include "tests/servers/draw/ServerHostKit.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string NurbsSelQuoted(std::string const& path) {
    return "\"" + path + "\"";
}

bool NurbsSelReported(ServerHost& h, std::size_t from, char const* text) {
    for (std::size_t r = from; r < h.host.Reports().size(); ++r)
        if (h.host.Reports()[r].find(text) != std::string::npos) return true;
    return false;
}

void NurbsSelScene(ServerHost& h) {
    h.Run("new\nlayers 1\n");
    h.AddMesh({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {3, 0, 0}, {2.5, 1, 0}},
              {{0, 1, 2, 3}, {4, 5, 6}});
    h.AddPolyLine({{-2, 0, 0}, {-1, 0, 1}, {0, 0, 2}});
}

// Each polygon's type and sketch colour tag ("" without one), sorted.
std::vector<std::pair<HostId, std::string>> NurbsSelColours(ServerHost& h) {
    std::vector<std::pair<HostId, std::string>> out;
    for (SrvPolygon const& p : h.Polygons()) {
        std::string colour;
        for (auto const& [id, text] : p.tags)
            if (id == VH_TAG_COLR) colour = text;
        out.emplace_back(p.type, colour);
    }
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(NurbsSelCommands, SaveLoadIntoAnEmptyObjectAndSaveAgain) {
    ServerHost h;
    NurbsSelScene(h);
    std::size_t const points = h.Points().size();
    std::size_t const polygons = h.Polygons().size();
    std::string const a = h.home.Path() + "/plan.obj";
    ASSERT_TRUE(h.Run("answer file " + NurbsSelQuoted(a) + "\nactivate \"Save Nurbs Sel\"\n"));
    // The chosen extension gives way to ".nurbs"; the layers are as they were.
    std::string const file = h.home.Path() + "/plan.nurbs";
    ASSERT_TRUE(SysExists(file));
    EXPECT_FALSE(SysExists(a));
    EXPECT_EQ(h.Points().size(), points);
    EXPECT_EQ(h.Polygons().size(), polygons);

    h.Run("new\n");
    ASSERT_TRUE(
        h.Run("answer file " + NurbsSelQuoted(file) + "\nactivate \"Load Nurbs To Lyr\"\n"));
    EXPECT_EQ(h.Points().size(), points);
    EXPECT_EQ(h.Polygons().size(), polygons);
    std::vector<SrvCurve> const curves = h.Curves();
    ASSERT_EQ(curves.size(), 1u);
    EXPECT_LT(SrvDist(curves[0].start, {-2, 0, 0}), 1e-9);
    EXPECT_LT(SrvDist(curves[0].end, {0, 0, 2}), 1e-9);

    std::string const again = h.home.Path() + "/again.nurbs";
    ASSERT_TRUE(h.Run("answer file " + NurbsSelQuoted(again) + "\nactivate \"Save Nurbs Sel\"\n"));
    EXPECT_EQ(SysReadFile(again), SysReadFile(file));
}

TEST(NurbsSelCommands, ARoadKeepsItsSketchColoursThroughASaveAndALoad) {
    ServerHost h;
    // A road of width 2 along a drawn half circle, with side lanes and two lane lines.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcTool\nset \"Boolean Mode\" 0\n"
                      "set \"Polygon\" 0\nset \"Mode\" 0\nset \"\" 0\n"
                      "click top at -4 0 0\nclick top at 4 0 0\nclick top at 0 0 4\naccept\n"
                      "activate \"Road TR\"\nset \"Ground Viewport\" 1\nset \"Road Geometry\" 1\n"
                      "set \"Road Lanes\" 1\nset \"Road Side Lane\" 1\n"
                      "button \"Select All <ctrl-LMB>\"\nset \"Width <shift>\" 2\n"
                      "set \"Count\" 2\nset \"Width\" 0.2\naccept\n"));
    std::vector<std::pair<HostId, std::string>> const drawn = NurbsSelColours(h);
    // The outline's six pieces carry no colour; the two side lanes and the two lane lines are
    // White.
    std::vector<std::pair<HostId, std::string>> want(6, {VH_TYPE_CUR2, ""});
    want.insert(want.end(), 4, {VH_TYPE_CUR2, "White"});
    ASSERT_EQ(drawn, want);

    std::string const file = h.home.Path() + "/road.nurbs";
    ASSERT_TRUE(h.Run("answer file " + NurbsSelQuoted(file) + "\nactivate \"Save Nurbs Sel\"\n"));
    ASSERT_TRUE(h.Run("new\nlayers 1\nanswer file " + NurbsSelQuoted(file) +
                      "\nactivate \"Load Nurbs To Lyr\"\n"));
    EXPECT_EQ(NurbsSelColours(h), drawn);
    // Saved again, the loaded curves give the same file.
    std::string const again = h.home.Path() + "/again.nurbs";
    ASSERT_TRUE(h.Run("answer file " + NurbsSelQuoted(again) + "\nactivate \"Save Nurbs Sel\"\n"));
    EXPECT_EQ(SysReadFile(again), SysReadFile(file));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(NurbsSelCommands, AFailedSaveAndARefusedFileAreToldAndChangeNothing) {
    ServerHost h;
    NurbsSelScene(h);
    SysWriteFile(h.home.Path() + "/plain", "a file, not a folder");
    std::size_t before = h.host.Reports().size();
    h.Run("answer file " + NurbsSelQuoted(h.home.Path() + "/plain/sub/x") +
          "\nactivate \"Save Nurbs Sel\"\n");
    EXPECT_TRUE(NurbsSelReported(h, before, c_nurbs_sel_save_failed));

    h.Run("new\n");
    std::string const bad = h.home.Path() + "/bad.nurbs";
    SysWriteFile(bad, std::string("\x01\0\0\0\xb2\xeb", 6));
    before = h.host.Reports().size();
    h.Run("answer file " + NurbsSelQuoted(bad) + "\nactivate \"Load Nurbs To Lyr\"\n");
    EXPECT_TRUE(NurbsSelReported(h, before, c_nurbs_sel_load_failed));
    EXPECT_TRUE(h.Points().empty());
    EXPECT_TRUE(h.Polygons().empty());

    // A cancelled request does nothing and says nothing.
    before = h.host.Reports().size();
    ASSERT_TRUE(h.Run("answer file cancel\nactivate \"Load Nurbs To Lyr\"\n"));
    EXPECT_FALSE(NurbsSelReported(h, before, c_nurbs_sel_load_failed));
    EXPECT_TRUE(h.Points().empty());
}

TEST(NurbsSelCommands, OnlyInterfaceVersionThreeIsTaken) {
    EXPECT_EQ(Activate_SaveNurbsSel(4, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(Activate_LoadNurbsToLyr(2, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
}

// A file saved from a scene beyond the module's range (1e6 m from the origin) is read whole
// but not loaded: no tool works on such a model; the user is told why and the layer stays as it
// was. The same scene nearer the origin, moved and scaled, loads as it was saved.
TEST(NurbsSelCommands, AModelBeyondTheRangeIsNotLoaded) {
    struct Case {
        char const* what;
        SrvVec shift;
        double scale;
        bool loads;
    } const cases[] = {
        {"at the origin", {0, 0, 0}, 1, true},     {"moved to 1e4", {1e4, 0, 1e4}, 1, true},
        {"moved to 9e5", {9e5, 0, -9e5}, 1, true}, {"scaled by 5e5", {0, 0, 0}, 5e5, true},
        {"moved to 2e6", {2e6, 0, 0}, 1, false},   {"scaled by 1e6", {0, 0, 0}, 1e6, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ServerHost h;
        h.Run("new\nlayers 1\n");
        auto at = [&c](SrvVec const& p) {
            return SrvVec{c.shift[0] + c.scale * p[0], c.shift[1] + c.scale * p[1],
                          c.shift[2] + c.scale * p[2]};
        };
        h.AddMesh({at({0, 0, 0}), at({1, 0, 0}), at({1, 1, 0}), at({0, 1, 0})}, {{0, 1, 2, 3}});
        h.AddPolyLine({at({-2, 0, 0}), at({-1, 0, 1}), at({0, 0, 2})});
        std::size_t const points = h.Points().size();
        std::string const file = h.home.Path() + "/far.nurbs";
        ASSERT_TRUE(
            h.Run("answer file " + NurbsSelQuoted(file) + "\nactivate \"Save Nurbs Sel\"\n"));
        h.Run("new\n");
        std::size_t const before = h.host.Reports().size();
        h.Run("answer file " + NurbsSelQuoted(file) + "\nactivate \"Load Nurbs To Lyr\"\n");
        EXPECT_EQ(NurbsSelReported(h, before, c_nurbs_sel_beyond), !c.loads);
        if (!c.loads) {
            EXPECT_TRUE(h.Points().empty());
            EXPECT_TRUE(h.Polygons().empty());
            continue;
        }
        EXPECT_EQ(h.Points().size(), points);
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        EXPECT_LT(SrvDist(curves[0].end, at({0, 0, 2})), 1e-9 * c.scale);
    }
}
