// The engraver driven end to end through the stand-in host: a tent profile engraved into the
// top of a selected unit box raises a roof of the offset's height over it, the box staying
// closed with the roof's volume added (or taken away for a negative offset); the plate's face
// is removed or written back reversed; a drag sets the offset from its horizontal distance;
// a repeat count multiplies the ridges; no offset engraves nothing; other polygons than quads
// are refused with a message; the quarter-turn button cycles in four presses; the ratio button
// sizes the depth from the shape's proportions; the engraving keeps the surface of the face it
// stands on; the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "LibShapeKit.h"

#include "servers/frame/LibServerKit.h"
#include "servers/legacy/EngraverServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A 1D shape with its width and height: the open polyline from (0, 0) to (1, 0).
std::string EngShape(LibPolyline const& line, double w = 1, double h = 1) {
    return "shape library 1D version 2\n0\n" + std::to_string(w) + " " + std::to_string(h) +
           " 0\n-1\n" + LibSegments(line, false);
}

LibPolyline const c_eng_tent{{0, 0}, {0.5, 1}, {1, 0}};

// The unit box with only its top face (y = 1) selected, and the tent in the 1D library.
void EngScene(ServerHost& h, LibShapeRoot const& lib, std::string const& shape) {
    lib.Put("ShapeLib1D", "tent.s1d", shape);
    lib.Use();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
    });
}

double EngHighest(std::vector<SrvPolygon> const& faces) {
    double top = -1e9;
    for (SrvPolygon const& f : faces)
        for (SrvVec const& p : f.corners) top = std::max(top, p[1]);
    return top;
}

} // namespace

TEST(EngraverServer, ATentEngravedIntoTheTopOfABoxKeepsItClosedWithTheRoofAdded) {
    struct Case {
        double offset;
        int repeat;
    } const cases[] = {{0.2, 1}, {-0.2, 1}, {0.3, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << " x" << c.repeat);
        ServerHost h;
        LibShapeRoot lib;
        EngScene(h, lib, EngShape(c_eng_tent));
        ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" 1\nset count " +
                          std::to_string(c.repeat) + "\nset Offset " + std::to_string(c.offset) +
                          "\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = LegFaces(h);
        // The five other faces, the roof's slopes and its two gable ends.
        EXPECT_EQ(faces.size(), 5u + 2u * c.repeat + 2u);
        EXPECT_TRUE(LegClosed(faces));
        // Each ridge is a prism of a triangle of base 1 / repeat and height |offset|, 1 long.
        EXPECT_NEAR(LegVolume(faces), 1 + 0.5 * c.offset, 1e-9);
        EXPECT_NEAR(EngHighest(faces), std::max(1.0, 1 + c.offset), 1e-9);
        // The plate's face is gone: nothing but the roof lies flat in y = 1 any more.
        for (SrvPolygon const& f : faces) {
            SrvVec const n = SrvNewell(f.corners);
            bool const flatTop = std::all_of(f.corners.begin(), f.corners.end(),
                                             [](SrvVec const& p) { return p[1] == 1; });
            EXPECT_FALSE(flatTop && std::abs(n[1]) > 0);
        }
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(LegFaces(h).size(), faces.size());
    }
}

// A repeat count is brought to its ceiling, a thousand, and said, naming the control: the
// thousand ridges still have faces of some area, and the box stays closed with the roof added.
TEST(EngraverServer, ARepeatCountAtItsCeilingEngravesRidgesOfSomeArea) {
    ServerHost h;
    LibShapeRoot lib;
    EngScene(h, lib, EngShape(c_eng_tent));
    ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" 1\nset count 2000000000\n"
                      "set Offset 0.2\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find(
                  "warning: Value out of range! / count takes at most 1000: 1000 is set."),
              std::string::npos)
        << h.host.Reports()[0];
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_EQ(faces.size(), 5u + 2u * 1000 + 2u);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(LegVolume(faces), 1 + 0.5 * 0.2, 1e-9);
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        double longest = 0;
        for (std::size_t i = 0; i < f.corners.size(); ++i)
            longest =
                std::max(longest, SrvDist(f.corners[i], f.corners[(i + 1) % f.corners.size()]));
        EXPECT_GT(std::hypot(n[0], n[1], n[2]) / 2, 1e-12 * longest * longest);
    }
}

TEST(EngraverServer, AlignWritesThePlateBackReversedUnderTheEngraving) {
    ServerHost h;
    LibShapeRoot lib;
    EngScene(h, lib, EngShape(c_eng_tent));
    ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" 0\nset Offset 0.2\n"));
    std::vector<SrvPolygon> const faces = LegFaces(h);
    ASSERT_EQ(faces.size(), 5u + 2u + 2u + 1u);
    int reversed = 0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = SrvNewell(f.corners);
        if (std::all_of(f.corners.begin(), f.corners.end(),
                        [](SrvVec const& p) { return p[1] == 1; }) &&
            n[1] < 0) {
            ++reversed;
            EXPECT_NEAR(LegArea(f), 1, 1e-12);
        }
    }
    EXPECT_EQ(reversed, 1);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(LegFaces(h).size(), 6u);
}

TEST(EngraverServer, ADragSetsTheOffsetFromItsHorizontalDistance) {
    ServerHost h;
    LibShapeRoot lib;
    EngScene(h, lib, EngShape(c_eng_tent));
    // Seen from the front the top face is an edge: the press hits no plate and takes all.
    ASSERT_TRUE(h.Run("activate EngraverTool\ndrag front at 0 0 0 to at 0.3 0 0\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    void* inst = LegInstance(h);
    EXPECT_EQ(LegInt(GetEngraver(inst, e_EngraverCtlMode)), 1);
    EXPECT_NEAR(LegDouble(GetEngraver(inst, e_EngraverCtlOffset)), 0.3, 1e-9);
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(EngHighest(faces), 1.3, 1e-9);
    // The alternate button accepts: the plates go, the engraving stays.
    ASSERT_TRUE(h.Run("click front at 0 0 0 alternate\n"));
    EXPECT_EQ(GetEngraver(inst, e_EngraverCtlOffset), nullptr);
    EXPECT_EQ(LegFaces(h).size(), faces.size());
}

TEST(EngraverServer, APressOnAPlateSelectsItAndAnyOtherPressSelectsAll) {
    struct Case {
        char const* press;
        int helpers;
        int mode; // 0 one plate, 1 all
    } const cases[] = {{"click top at 0.1 0 0.2\n", 1, 0},
                       {"click top at 3 0 3\n", 1, 1},
                       {"click top at 0.1 0 0.2\n", 0, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press << " helpers " << c.helpers);
        ServerHost h;
        LibShapeRoot lib;
        EngScene(h, lib, EngShape(c_eng_tent));
        ASSERT_TRUE(h.Run("activate EngraverTool\nset \"show helpers\" " +
                          std::to_string(c.helpers) + "\n" + c.press));
        EXPECT_EQ(LegInt(GetEngraver(LegInstance(h), e_EngraverCtlMode)), c.mode);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(EngraverServer, WithoutAnOffsetOrAShapeNothingIsEngraved) {
    for (bool withShape : {true, false}) {
        SCOPED_TRACE(withShape);
        ServerHost h;
        LibShapeRoot lib;
        EngScene(h, lib, withShape ? EngShape(c_eng_tent) : "not a shape\n");
        ASSERT_TRUE(h.Run("activate EngraverTool\nclick top at 0 0 0\n"));
        if (!withShape) {
            ASSERT_TRUE(h.Run("set Offset 0.2\n"));
        }
        std::vector<SrvPolygon> const faces = LegFaces(h);
        EXPECT_EQ(faces.size(), 6u);
        EXPECT_NEAR(LegVolume(faces), 1, 1e-12);
    }
}

TEST(EngraverServer, OnlyQuadsAreEngravedAndTheReasonIsSaidOnce) {
    ServerHost h;
    LibShapeRoot lib;
    EngScene(h, lib, EngShape(c_eng_tent));
    h.AddPolygon(VH_TYPE_FACE, {{3, 0, 0}, {4, 0, 0}, {3, 1, 0}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate EngraverTool\nclick top at 0 0 0\nset Offset 0.2\n"));
    std::vector<std::string> const& r = h.host.Reports();
    EXPECT_EQ(std::count_if(r.begin(), r.end(),
                            [](std::string const& s) {
                                return s.find("error: Only polygons with four points!") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_EQ(LegFaces(h).size(), 7u);
    // Plate values are not taken without plates; the options are.
    void* inst = LegInstance(h);
    EXPECT_EQ(GetEngraver(inst, e_EngraverCtlOffset), nullptr);
    int on = 0;
    EXPECT_EQ(SetEngraver(inst, e_EngraverCtlClosedEnds, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetEngraver(inst, e_EngraverCtlClosedEnds)), 0);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(EngraverServer, FourQuarterTurnsComeBackAndTheRatioSizesTheDepth) {
    ServerHost h;
    LibShapeRoot lib;
    // A shape twice as wide as high: on the unit plate with two repeats, a depth of 0.25.
    EngScene(h, lib, EngShape(c_eng_tent, 2, 1));
    ASSERT_TRUE(h.Run("activate EngraverTool\nset count 2\n"));
    auto* d = static_cast<st_EngraverData*>(LegInstance(h));
    ASSERT_EQ(d->handles.Count(), 1);
    int const orient = d->handles.orient[0], flip = d->handles.flip[0];
    std::vector<std::pair<int, int>> seen;
    for (int k = 0; k < 4; ++k) {
        ASSERT_TRUE(h.Run("button \"Rotate 90\"\n"));
        seen.push_back({d->handles.orient[0], d->handles.flip[0]});
    }
    EXPECT_EQ(seen.back(), std::make_pair(orient, flip));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(std::unique(seen.begin(), seen.end()), seen.end()) << "four different turns";
    ASSERT_TRUE(h.Run("button \"set original ratio\"\n"));
    EXPECT_NEAR(d->handles.offsets[0], 0.25, 1e-12);
    // Each ridge is 0.5 wide and 0.25 high.
    EXPECT_NEAR(LegVolume(LegFaces(h)), 1 + 0.5 * 0.25, 1e-9);
    EXPECT_TRUE(LegClosed(LegFaces(h)));
}

TEST(EngraverServer, ThePanelFoldsItsValues) {
    ServerHost h;
    LibShapeRoot lib;
    EngScene(h, lib, EngShape(c_eng_tent));
    ASSERT_TRUE(h.Run("activate EngraverTool\nclick top at 3 0 3\n"));
    void* inst = LegInstance(h);
    int v = -3;
    ASSERT_EQ(SetEngraver(inst, e_EngraverCtlCount, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(LegInt(GetEngraver(inst, e_EngraverCtlCount)), 1);
    v = 0;
    ASSERT_EQ(SetEngraver(inst, c_server_lib_rows, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetEngraver(inst, c_server_lib_rows)), 1);
    v = 5;
    ASSERT_EQ(SetEngraver(inst, e_EngraverCtlBase, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetEngraver(inst, e_EngraverCtlBase)), 1);
    double tiny = 0;
    ASSERT_EQ(SetEngraver(inst, e_EngraverCtlFreezeErr, &tiny), VH_XPSET_REFRESH);
    EXPECT_GT(LegDouble(GetEngraver(inst, e_EngraverCtlFreezeErr)), 0);
    double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SetEngraver(inst, e_EngraverCtlOffset, &nan), VH_XPSET_IGNORED);
    double deep = -0.4;
    ASSERT_EQ(SetEngraver(inst, e_EngraverCtlOffset, &deep), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetEngraver(inst, e_EngraverCtlOffset)), -0.4);
    v = 0;
    ASSERT_EQ(SetEngraver(inst, e_EngraverCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetEngraver(inst, e_EngraverCtlMode)), 0);
    EXPECT_EQ(SetEngraver(inst, 0x8777, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(EngraverServer, TheEngravingKeepsTheSurfaceOfTheFaceItStandsOn) {
    // The box's top whole on "Top", or in two quads split at x = 0 on "Left" and "Right" (the
    // sides at z = -0.5 and 0.5 taking the split's points into their top edges); raised and
    // sunk, the plate's faces removed or written back reversed; the profile laid along the split
    // (each cell under faces of its own) or, turned a quarter, across it (each slope over one
    // cell, the ends over both).
    std::vector<SrvVec> points = c_srv_box_points;
    points.push_back({0, 1, -0.5});
    points.push_back({0, 1, 0.5});
    std::vector<std::vector<int>> split = c_srv_box_faces;
    split[0] = {0, 3, 8, 2, 1};
    split[1] = {4, 5, 6, 9, 7};
    split[c_leg_box_top] = {3, 7, 9, 8};
    split.push_back({8, 9, 6, 2});
    struct Case {
        bool halves;
        double offset;
        int base;
        bool turned;
    } const cases[] = {{false, 0.2, 1, false}, {false, -0.2, 1, false}, {false, 0.2, 0, false},
                       {true, 0.2, 1, false},  {true, -0.2, 0, false},  {true, 0.2, 1, true},
                       {true, -0.2, 0, true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.halves ? "halves " : "whole ") << c.offset << " base "
                                        << c.base << (c.turned ? " turned" : ""));
        ServerHost h;
        LibShapeRoot lib;
        EngScene(h, lib, EngShape(c_eng_tent));
        if (c.halves) {
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(points, split);
        }
        // The surface of the top's part at x: "Top", or "Left" and "Right" of the split.
        auto const surfaceAt = [&](double x) {
            return !c.halves ? "Top" : x < 0 ? "Left" : "Right";
        };
        SimMesh& m = h.Mesh();
        m.ForEachPolygon([&](SimPolygon& p) {
            if (p.object != h.Object()) return;
            bool top = true;
            double x = 0;
            for (HostPointId id : p.points) {
                top = top && m.FindPoint(id)->info.position[1] == 1;
                x += m.FindPoint(id)->info.position[0] / double(p.points.size());
            }
            m.Select(p, top);
            if (top) m.SetSurface(p, m.SurfaceIndex(h.Object(), surfaceAt(x), true));
        });
        ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" " + std::to_string(c.base) +
                          "\n" + (c.turned ? "button \"Rotate 90\"\n" : "") + "set Offset " +
                          std::to_string(c.offset) + "\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = LegFaces(h);
        // Removed, the plate leaves a closed box with the tent added; written back, a double wall.
        if (c.base == 1) {
            EXPECT_TRUE(LegClosed(faces));
            EXPECT_NEAR(LegVolume(faces), 1 + 0.5 * c.offset, 1e-9);
        }
        int engraved = 0;
        for (SrvPolygon const& f : faces) {
            bool const onGround = std::any_of(f.corners.begin(), f.corners.end(),
                                              [](SrvVec const& p) { return p[1] == 0; });
            if (onGround) {
                // The box's own faces below the plate keep theirs.
                EXPECT_EQ(f.surface, "Default");
                continue;
            }
            ++engraved;
            double lo = 1, hi = -1;
            for (SrvVec const& p : f.corners) {
                lo = std::min(lo, p[0]);
                hi = std::max(hi, p[0]);
            }
            // A face over one part of the top has that part's surface; one across both (an end
            // of the profile) one of theirs.
            if (hi <= 1e-9 || lo >= -1e-9)
                EXPECT_EQ(f.surface, surfaceAt((lo + hi) / 2));
            else
                EXPECT_TRUE(f.surface == surfaceAt(-1) || f.surface == surfaceAt(1)) << f.surface;
        }
        // The tent's two slopes over each cell along the split or once across it, its two ends,
        // and the plate written back.
        int const cells = c.halves ? 2 : 1;
        EXPECT_EQ(engraved, 2 * (c.turned ? 1 : cells) + 2 + (c.base == 0 ? cells : 0));
    }
}

// An offset of no depth engraves nothing, either way: it is refused naming the control, and the
// engraving built stays.
TEST(EngraverServer, AnOffsetOfNoDepthIsRefusedAndTheEngravingStays) {
    for (char const* v : {"0", "1e-300", "-1e-300"}) {
        SCOPED_TRACE(v);
        ServerHost h;
        LibShapeRoot lib;
        EngScene(h, lib, EngShape(c_eng_tent));
        ASSERT_TRUE(h.Run("activate EngraverTool\nset \"base polygons\" 1\nset count 1\n"
                          "set Offset 0.2\n"));
        ASSERT_TRUE(h.host.Reports().empty());
        ASSERT_NEAR(LegVolume(LegFaces(h)), 1.1, 1e-9);
        ASSERT_TRUE(h.Run(std::string("set Offset ") + v + "\n"));
        ASSERT_EQ(h.host.Reports().size(), 1u);
        EXPECT_NE(h.host.Reports()[0].find("Offset must be at least 1e-05 or at most -1e-05"),
                  std::string::npos);
        std::vector<SrvPolygon> const faces = LegFaces(h);
        EXPECT_TRUE(LegClosed(faces));
        EXPECT_NEAR(LegVolume(faces), 1.1, 1e-9);
    }
}
