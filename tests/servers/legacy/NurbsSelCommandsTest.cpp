// The NURBS selection commands end to end through the stand-in host: a scene saved and loaded
// into an empty object, saved again to the same bytes; the extension rule; a failed save and a
// refused file told to the user with the layer left as it was; a cancelled request.

#include "servers/legacy/NurbsSelCommands.h"

#include "tests/servers/draw/ServerHostKit.h"

#include <string>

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
