// The developer commands run through the stand-in host: Test explodes the selected curves of
// the primary layer (all of them with none selected) with the Explode tool's options; Log
// Scene traces the layer and never changes it, and with two foreground layers only says so;
// both refuse another interface version.

#include "NurbsServerTestKit.h"

#include "servers/nurbs/LogTestCommands.h"

#include <gtest/gtest.h>

namespace {

// A curve of four segments and one of two, the first selected when selectFirst.
void LtCurves(ServerHost& h, bool selectFirst) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    if (selectFirst) h.SelectAll();
    h.AddPolyLine({{0, 0, 2}, {1, 0, 2}, {2, 0, 3}});
}

// The segment counts of the layer's curves, ascending.
std::vector<int> LtSegments(ServerHost& h) {
    std::vector<int> out;
    for (SrvCurve const& c : h.Curves()) out.push_back(c.segments);
    std::sort(out.begin(), out.end());
    return out;
}

// The Explode tool's options made to explode curves into single segments.
void LtExplodeToSegments(ServerHost& h) {
    ASSERT_TRUE(h.Run("activate Explode\nset \"Explode to:\" 0\ncancel\n"));
}

} // namespace

TEST(LogTestCommands, TestExplodesTheSelectedCurvesOnly) {
    ServerHost h;
    LtCurves(h, true);
    LtExplodeToSegments(h);
    ASSERT_TRUE(h.Run("activate Test\n"));
    EXPECT_EQ(LtSegments(h), (std::vector<int>{1, 1, 1, 1, 2}));
    // The pieces end where the segments did: the total length is kept.
    double length = 0;
    for (SrvCurve const& c : h.Curves()) length += c.length;
    EXPECT_NEAR(length, 4 + 1 + std::sqrt(2.0), 1e-9);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(LogTestCommands, TestWithNothingSelectedExplodesTheWholeLayer) {
    ServerHost h;
    LtCurves(h, false);
    LtExplodeToSegments(h);
    ASSERT_TRUE(h.Run("activate Test\n"));
    EXPECT_EQ(LtSegments(h), (std::vector<int>{1, 1, 1, 1, 1, 1}));
    // An empty layer: nothing to explode, nothing said.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Test\n"));
    EXPECT_TRUE(h.Curves().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(LogTestCommands, LogSceneChangesNothing) {
    ServerHost h;
    LtCurves(h, true);
    h.AddMesh({{0, 0, 5}, {1, 0, 5}, {1, 0, 6}, {0, 0, 6}, {0, 1, 5}}, {{0, 1, 2, 3}, {0, 4, 1}});
    std::vector<SrvVec> const points = h.Points();
    std::vector<SrvPolygon> const polygons = h.Polygons();
    ASSERT_TRUE(h.Run("activate \"Log Scene\"\n"));
    EXPECT_EQ(h.Points(), points);
    ASSERT_EQ(h.Polygons().size(), polygons.size());
    EXPECT_EQ(LtSegments(h), (std::vector<int>{2, 4}));
    EXPECT_TRUE(h.host.Reports().empty());
    // An empty layer traces nothing.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate \"Log Scene\"\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(LogTestCommands, LogSceneWantsOneForegroundLayer) {
    ServerHost h;
    LtCurves(h, true);
    ASSERT_TRUE(h.Run("layers 1 2\nactivate \"Log Scene\"\n"));
    std::vector<std::string> const& r = h.host.Reports();
    EXPECT_TRUE(std::any_of(r.begin(), r.end(), [](std::string const& s) {
        return s.find("Select only one foreground layer!") != std::string::npos;
    }));
    EXPECT_EQ(LtSegments(h), (std::vector<int>{2, 4}));
}

TEST(LogTestCommands, AnotherInterfaceVersionIsRefused) {
    for (int version : {2, 4}) {
        EXPECT_EQ(Activate_w_LogScene(version, nullptr, nullptr, nullptr),
                  VH_ACTIVATE_WRONG_VERSION);
        EXPECT_EQ(Activate_w_Test(version, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
    }
}

// What Test writes in place of selected elements stays selected: the pieces of a selected curve
// and the faces it writes again, so that the next edit of the selection takes them along; the
// curve that was not selected stays unselected.
TEST(LogTestCommands, TestKeepsWhatItWritesInPlaceOfTheSelectionSelected) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    h.AddMesh({{0, 0, 5}, {1, 0, 5}, {1, 0, 6}, {0, 0, 6}, {2, 0, 5}, {2, 0, 6}},
              {{0, 3, 2, 1}, {1, 2, 5, 4}});
    h.SelectAll();
    h.AddPolyLine({{0, 0, 2}, {1, 0, 2}, {2, 0, 3}});
    LtExplodeToSegments(h);
    ASSERT_TRUE(h.Run("activate Test\n"));
    std::size_t curves = 0, selectedCurves = 0, faces = 0, selectedFaces = 0;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object()) return;
        bool const sel = h.Mesh().IsLivePolygonSelected(p.info.id);
        if (p.info.typeId == VH_TYPE_FACE) {
            ++faces;
            selectedFaces += sel ? 1 : 0;
        } else {
            ++curves;
            selectedCurves += sel ? 1 : 0;
        }
    });
    EXPECT_EQ(LtSegments(h), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(curves, 5u);
    EXPECT_EQ(selectedCurves, 4u);
    EXPECT_EQ(faces, 2u);
    EXPECT_EQ(selectedFaces, faces);
}
