// The clone-to-line tool server driven end to end through the stand-in host: a chain clicked in
// the top and the perspective view, or an existing curve taken by the first click, gets copies of
// the selected box, NURBS curve and NURBS surface along it, with surfaces, tags and vertex-map
// values, the source and the unselected face untouched; counts and gaps, bound spacing, a scale
// towards the end; the chain's buttons; rebuilds, cancel and a second edit; and the panel.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"

#include "objects/clone/LineClone.h"
#include "servers/edit/CloneToLineServer.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string LinActivate(char const* view) {
    return CloneToStart("CloneToLine", view);
}

NetTool& LinChain(ServerHost& h) {
    return *static_cast<NetTool*>(CloneToData(h.host.Tool().Record().instance).cstool);
}

// The pivots (base centres) of the copies of the unit cube that is the only face geometry
// besides them, sorted: a copy turned about the upright through its pivot keeps its box's
// centre there.
std::vector<SrvVec> LinCopyPivots(ServerHost& h) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    std::vector<SrvVec> centres;
    for (std::size_t k = 6; k + 6 <= faces.size(); k += 6) {
        std::vector<SrvVec> pts;
        for (std::size_t f = k; f < k + 6; ++f)
            pts.insert(pts.end(), faces[f].corners.begin(), faces[f].corners.end());
        ArchBox const b = ArchBounds(pts);
        centres.push_back({(b.lo[0] + b.hi[0]) / 2, b.lo[1], (b.lo[2] + b.hi[2]) / 2});
    }
    std::sort(centres.begin(), centres.end());
    return centres;
}

} // namespace

TEST(CloneToLineServer, AChainClickedInEachViewGetsCopiesAtEvenSteps) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        // Three copies along a chain of 12 from pivot to pivot: at its ends and its middle.
        ASSERT_TRUE(h.Run(LinActivate(view.name) + "set \"Count\" 3\n" +
                          ArchClicks(view.name, {{0, 0, 8}, {12, 0, 8}}) + "accept\n"));
        XformExpectScene(
            h, {&XformIdentity, CloneToAt({0, 0, 8}), CloneToAt({6, 0, 8}), CloneToAt({12, 0, 8})});
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

// A count typed with digits too many asks for more than a million copies: nothing is copied
// and the user is told once a run; the count lowered copies again in the same edit.
TEST(CloneToLineServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Count\" 2000000000\n" +
                      ArchClicks("top", {{0, 0, 8}, {12, 0, 8}}) + "set \"Scale End\" 1\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    EXPECT_EQ(XformTold(h, "nothing is copied. Lower \"Count\"."), 1);
    ASSERT_TRUE(h.Run("set \"Count\" 3\naccept\n"));
    XformExpectScene(
        h, {&XformIdentity, CloneToAt({0, 0, 8}), CloneToAt({6, 0, 8}), CloneToAt({12, 0, 8})});
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
}

// Within the million copies, a count whose copies of the scene's selection are past the build
// budget: nothing is copied, the user is told once naming "Count", and 3 then copies.
TEST(CloneToLineServer, CopiesPastTheBuildBudgetCopyNothingAndSaySoOnce) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    char const* told = "The product of \"Count\" and the size of the source is too large";
    ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Count\" 300000\n" +
                      ArchClicks("top", {{0, 0, 8}, {12, 0, 8}}) + "set \"Scale End\" 1\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, told), 1);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 0);
    ASSERT_TRUE(h.Run("set \"Count\" 3\naccept\n"));
    XformExpectScene(
        h, {&XformIdentity, CloneToAt({0, 0, 8}), CloneToAt({6, 0, 8}), CloneToAt({12, 0, 8})});
    EXPECT_EQ(XformTold(h, told), 1);
}

TEST(CloneToLineServer, TheFirstClickOnACurveTakesItAsTheRail) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    // An unselected straight curve 10 long, across the view's axes.
    h.AddPolyLine({{0, 0, 8}, {6, 0, 16}});
    ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Mode\" 2\nset \"Count\" 2\n" +
                      ArchClicks("top", {{3, 0, 12}})));
    // Taken whole: the chain's two points at its ends, the mode that of the curve.
    EXPECT_EQ(LinChain(h).PntCount(), 2);
    EXPECT_EQ(CloneToInt(&GetCloneToLine, h.host.Tool().Record().instance, e_CloneLinCtlMode), 0);
    ASSERT_TRUE(h.Run("accept\n"));
    // Two copies, their pivots (the cube's base centre) at its ends, turned along it; the curve
    // itself stays.
    ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 18u);
    std::vector<SrvVec> const centres = LinCopyPivots(h);
    EXPECT_TRUE(XformNear(centres[0], {0, 0, 8}, 1e-9));
    EXPECT_TRUE(XformNear(centres[1], {6, 0, 16}, 1e-9));
    EXPECT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 1u);
}

// A polyline of several legs is taken whole by the first click, wherever it lands: the chain
// runs through all its corners in the polyline's own order, and the copies stand at even
// lengths along all of it, not along the clicked leg only.
TEST(CloneToLineServer, TheFirstClickOnAPolylineTakesAllOfIt) {
    struct Case {
        char const* name;
        std::vector<SrvVec> corners;
        bool closed;
        SrvVec click;
        int count;
        std::vector<SrvVec> pivots;
    } const cases[] = {
        // An L of two legs of 6, clicked on its first leg, then on its second: five copies 3
        // apart along its 12.
        {"first leg",
         {{0, 0, 8}, {6, 0, 8}, {6, 0, 14}},
         false,
         {3, 0, 8},
         5,
         {{0, 0, 8}, {3, 0, 8}, {6, 0, 8}, {6, 0, 11}, {6, 0, 14}}},
        {"second leg",
         {{0, 0, 8}, {6, 0, 8}, {6, 0, 14}},
         false,
         {6, 0, 12},
         5,
         {{0, 0, 8}, {3, 0, 8}, {6, 0, 8}, {6, 0, 11}, {6, 0, 14}}},
        // Three legs of 4, 2 and 4 (a U) clicked on the middle one: four copies 10 / 3 apart
        // along its length of 10, two on each long leg.
        {"three legs",
         {{0, 0, 8}, {4, 0, 8}, {4, 0, 10}, {0, 0, 10}},
         false,
         {4, 0, 9},
         4,
         {{0, 0, 8}, {10.0 / 3, 0, 8}, {10.0 / 3, 0, 10}, {0, 0, 10}}},
        // A closed square of side 6: a closed chain of its four corners, the copies a quarter
        // of its 24 apart.
        {"closed",
         {{0, 0, 8}, {6, 0, 8}, {6, 0, 14}, {0, 0, 14}},
         true,
         {3, 0, 14},
         4,
         {{0, 0, 8}, {6, 0, 8}, {6, 0, 14}, {0, 0, 14}}},
    };
    for (SrvView const& view : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(view.name) + " " + c.name);
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(c_xform_cube, c_xform_cube_faces);
            h.SelectAll();
            h.AddPolyLine(c.corners, c.closed);
            // Set to "Curve" first: the pick makes it "Line", as the polyline is.
            ASSERT_TRUE(h.Run(LinActivate(view.name) + "set \"Mode\" 1\nset \"Count\" " +
                              std::to_string(c.count) + "\n" + ArchClicks(view.name, {c.click})));
            NetTool const& chain = LinChain(h);
            ASSERT_EQ(chain.PntCount(), int(c.corners.size()));
            for (int i = 0; i < chain.PntCount(); ++i) {
                Vec3<double> const p = chain.HndPos(i);
                EXPECT_TRUE(XformNear({p.x, p.y, p.z}, c.corners[std::size_t(i)], 1e-9)) << i;
            }
            EXPECT_EQ(chain.IsLocked(), c.closed);
            EXPECT_EQ(
                CloneToInt(&GetCloneToLine, h.host.Tool().Record().instance, e_CloneLinCtlMode), 0);
            ASSERT_TRUE(h.Run("accept\n"));
            std::vector<SrvVec> const got = LinCopyPivots(h);
            ASSERT_EQ(got.size(), c.pivots.size());
            for (SrvVec const& want : c.pivots)
                EXPECT_EQ(std::count_if(got.begin(), got.end(),
                                        [&](SrvVec const& p) { return XformNear(p, want, 1e-9); }),
                          1)
                    << want[0] << " " << want[1] << " " << want[2];
            // The polyline itself stays as it was.
            EXPECT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 1u);
        }
}

TEST(CloneToLineServer, BoundSpacingGapsAndAScaleTowardsTheEnd) {
    struct Case {
        char const* name;
        std::string settings;
        std::vector<double> lows;  // the copies' box minimum along x
        std::vector<double> sizes; // their length along x
    } const cases[] = {
        // Boxes end to end, as many as the count: 4 unit boxes over 10, gaps of 2.
        {"bound counts", "set \"Spacing\" 1\nset \"Count\" 4\n", {0, 3, 6, 9}, {1, 1, 1, 1}},
        // Gaps of 1 decide: whole boxes, five fit into 10 (the last one at 8).
        {"bound gaps",
         "set \"Spacing\" 1\nset \"Priority\" 1\nset \"Clone Scaling\" 0\nset \"Gap\" 1\n",
         {0, 2, 4, 6, 8},
         {1, 1, 1, 1, 1}},
        // The last copy scaled to 3 of the first, the others in between.
        {"scale end", "set \"Count\" 3\nset \"Scale End\" 3\n", {-0.5, 4, 8.5}, {1, 2, 3}},
        // A gap as long as the rail: two copies rounded up would be scaled to nothing, so one
        // copy stretched to the rail's length fills it.
        {"gap of the rail",
         "set \"Spacing\" 1\nset \"Priority\" 1\nset \"Clone Scaling\" 1\nset \"Gap\" 10\n",
         {0},
         {10}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        ASSERT_TRUE(h.Run(LinActivate("top") + c.settings +
                          ArchClicks("top", {{0, 0, 8}, {10, 0, 8}}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6 * (1 + c.lows.size()));
        std::vector<std::pair<double, double>> got;
        for (std::size_t k = 6; k < faces.size(); k += 6) {
            std::vector<SrvVec> pts;
            for (std::size_t f = k; f < k + 6; ++f)
                pts.insert(pts.end(), faces[f].corners.begin(), faces[f].corners.end());
            ArchBox const b = ArchBounds(pts);
            got.push_back({b.lo[0], b.hi[0] - b.lo[0]});
        }
        std::sort(got.begin(), got.end());
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k].first, c.lows[k], 1e-9) << k;
            EXPECT_NEAR(got[k].second, c.sizes[k], 1e-9) << k;
        }
    }
}

TEST(CloneToLineServer, TheChainsButtonsRebuildsCancelAndASecondEdit) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Count\" 2\n" +
                      ArchClicks("top", {{0, 0, 8}, {12, 0, 8}, {12, 0, 20}})));
    EXPECT_EQ(LinChain(h).PntCount(), 3);
    // "Delete" takes the last point back: the two copies at the ends of the first segment.
    ASSERT_TRUE(h.Run("button \"Delete\"\n"));
    EXPECT_EQ(LinChain(h).PntCount(), 2);
    XformExpectScene(h, {&XformIdentity, CloneToAt({0, 0, 8}), CloneToAt({12, 0, 8})});
    // Each typed count rebuilds from the source as read.
    ASSERT_TRUE(h.Run("set \"Count\" 4\nset \"Count\" 3\n"));
    XformExpectScene(
        h, {&XformIdentity, CloneToAt({0, 0, 8}), CloneToAt({6, 0, 8}), CloneToAt({12, 0, 8})});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // A second edit along a chain closed by "Close": three copies of the source read at first.
    ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Count\" 3\n" +
                      ArchClicks("top", {{0, 0, 8}, {12, 0, 8}, {12, 0, 20}}) +
                      "button \"Close\"\naccept\n"));
    std::size_t bricks = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) bricks += f.surface == "Brick";
    EXPECT_EQ(bricks, 6u * 4);
}

TEST(CloneToLineServer, ThePanelsBlocksAndItsOwnControls) {
    CloneToPanelHost p("CloneToLine");
    void* inst = p.inst;
    ASSERT_NE(inst, nullptr);
    CloneToExpectSharedBlocks(inst, &GetCloneToLine, &SetCloneToLine, true, true);
    // "Mode" -1 stores 2 ("Spline"); with "Pivot" no "Priority" and the count shown; with
    // "Bound" and "Spacing" the count hides and the gap and scaling show; "Pivot X" hides with
    // "Bound".
    XformExpectInts(inst, &GetCloneToLine, &SetCloneToLine,
                    {{e_CloneLinCtlMode, -1, 2},
                     {e_CloneLinCtlSpacing, 0, 0},
                     {e_CloneLinCtlCount, 0, 1},
                     {e_CloneLinCtlAlign, 3, 1}});
    EXPECT_EQ(GetCloneToLine(inst, e_CloneLinCtlPriority), nullptr);
    EXPECT_EQ(GetCloneToLine(inst, e_CloneLinCtlGap), nullptr);
    XformExpectInts(inst, &GetCloneToLine, &SetCloneToLine,
                    {{e_CloneLinCtlSpacing, 1, 1}, {e_CloneLinCtlPriority, 1, 1}});
    EXPECT_EQ(GetCloneToLine(inst, e_CloneLinCtlCount), nullptr);
    EXPECT_EQ(GetCloneToLine(inst, e_CloneToCtlPivotX), nullptr);
    EXPECT_NE(GetCloneToLine(inst, e_CloneToCtlPivotY), nullptr);
    EXPECT_NE(GetCloneToLine(inst, e_CloneLinCtlGap), nullptr);
    EXPECT_NE(GetCloneToLine(inst, e_CloneLinCtlScaling), nullptr);
    // "Locked" has no value for a chain that cannot be locked (none yet).
    EXPECT_EQ(GetCloneToLine(inst, e_CloneLinCtlLocked), nullptr);
    // A scale towards the end of 0 or less is refused: the last copy would have no extent.
    double s = 0.5;
    SetCloneToLine(inst, e_CloneLinCtlScaleEnd, &s);
    s = -1;
    SetCloneToLine(inst, e_CloneLinCtlScaleEnd, &s);
    EXPECT_DOUBLE_EQ(s, 0.5);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetCloneToLine(inst, e_CloneLinCtlScaleEnd)), 0.5);
}

// "Align" "Ucs" measures and turns along the rail flattened into the work plane: on a rail rising
// out of the plane the copies stand upright at the plan lengths, where "Rail" tilts them with
// it and measures along the rise; both turn with the rail in plan.
TEST(CloneToLineServer, AlignUcsKeepsCopiesUprightOnARisingRail) {
    // A copy of the unit cube: its pivot (base centre) at at, its x axis along x, its upright
    // along up (both in the view's x-y plane, the cube's z along world z) or, with plan, its x
    // turned a quarter towards +z about the upright y.
    struct Copy {
        SrvVec at, x, up;
    };
    SrvVec const flat{1, 0, 0}, plan{0, 0, 1}, rise{0.6, 0.8, 0}, rising{-0.8, 0.6, 0};
    SrvVec const upright{0, 1, 0};
    struct Case {
        char const* name;
        std::vector<SrvVec> corners;
        SrvVec click;
        int align;
        int count;
        std::vector<Copy> copies;
    } const cases[] = {
        // A leg rising 8 over 6: "Ucs" upright at both ends, "Rail" tilted along the rise.
        {"rising, ucs",
         {{0, 0, 8}, {6, 8, 8}},
         {3, 4, 8},
         1,
         2,
         {{{0, 0, 8}, flat, upright}, {{6, 8, 8}, flat, upright}}},
        {"rising, rail",
         {{0, 0, 8}, {6, 8, 8}},
         {3, 4, 8},
         0,
         2,
         {{{0, 0, 8}, rise, rising}, {{6, 8, 8}, rise, rising}}},
        // Then a level leg of 6 along z: "Ucs" spaces four copies 4 apart along the plan's 12,
        // "Rail" 16 / 3 apart along the true 16; on the level leg both turn a quarter in plan.
        {"rising and turning, ucs",
         {{0, 0, 8}, {6, 8, 8}, {6, 8, 14}},
         {6, 8, 11},
         1,
         4,
         {{{0, 0, 8}, flat, upright},
          {{4, 16.0 / 3, 8}, flat, upright},
          {{6, 8, 10}, plan, upright},
          {{6, 8, 14}, plan, upright}}},
        {"rising and turning, rail",
         {{0, 0, 8}, {6, 8, 8}, {6, 8, 14}},
         {6, 8, 11},
         0,
         4,
         {{{0, 0, 8}, rise, rising},
          {{3.2, 64.0 / 15, 8}, rise, rising},
          {{6, 8, 8 + 2.0 / 3}, plan, upright},
          {{6, 8, 14}, plan, upright}}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        h.AddPolyLine(c.corners);
        ASSERT_TRUE(h.Run(LinActivate("top") + "set \"Align\" " + std::to_string(c.align) +
                          "\nset \"Count\" " + std::to_string(c.count) + "\n" +
                          ArchClicks("top", {c.click}) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6 * (1 + c.copies.size()));
        std::vector<SrvPolygon> const copies(faces.begin() + 6, faces.end());
        EXPECT_TRUE(ArchClosed(copies));
        EXPECT_NEAR(ArchVolume(copies), double(c.copies.size()), 1e-9);
        // Each copy's corners, as a set, those of one wanted copy of its own.
        std::vector<bool> used(c.copies.size(), false);
        for (std::size_t k = 0; k < copies.size(); k += 6) {
            std::vector<SrvVec> got;
            for (std::size_t f = k; f < k + 6; ++f)
                for (SrvVec const& p : copies[f].corners)
                    if (std::none_of(got.begin(), got.end(),
                                     [&](SrvVec const& q) { return XformNear(p, q, 1e-9); }))
                        got.push_back(p);
            bool found = false;
            for (std::size_t w = 0; w < c.copies.size() && !found; ++w) {
                Copy const& want = c.copies[w];
                SrvVec const z{want.x[1] * want.up[2] - want.x[2] * want.up[1],
                               want.x[2] * want.up[0] - want.x[0] * want.up[2],
                               want.x[0] * want.up[1] - want.x[1] * want.up[0]};
                bool same = !used[w] && got.size() == c_xform_cube.size();
                for (SrvVec const& q : c_xform_cube) {
                    double const a = q[0] - 0.5, b = q[1], d = q[2] - 0.5;
                    SrvVec const p{want.at[0] + a * want.x[0] + b * want.up[0] + d * z[0],
                                   want.at[1] + a * want.x[1] + b * want.up[1] + d * z[1],
                                   want.at[2] + a * want.x[2] + b * want.up[2] + d * z[2]};
                    same = same && std::any_of(got.begin(), got.end(), [&](SrvVec const& g) {
                               return XformNear(g, p, 1e-9);
                           });
                }
                if (same) used[w] = found = true;
            }
            EXPECT_TRUE(found) << "copy " << k / 6 << " at " << got[0][0] << " " << got[0][1] << " "
                               << got[0][2];
        }
    }
}

// Gaps that lay out no copy along the chain: a gap that takes back the whole copy, or copies
// too long for the chain (grown towards the end). Nothing is copied, the scene stays as it
// was, and the user is told once, naming the controls with their values and which way to
// change them; values that fit copy again in the same edit.
TEST(CloneToLineServer, GapsThatLayOutNoCopyCopyNothingAndSayWhyOnce) {
    struct Case {
        char const* name;
        std::string settings;
        char const* told;
    } const cases[] = {
        {"gap back to the copy's start", "set \"Gap\" -1\n",
         "Nothing is copied: with a \"Gap\" of -1 each copy, 1 long, starts where the one before "
         "starts. Make \"Gap\" more than -1."},
        {"copies grown past the chain", "set \"Scale End\" 100\n",
         "Nothing is copied: a copy 50.5 long at a \"Scale End\" of 10000% does not fit on the "
         "rail, 10 long, with a \"Gap\" of 0. Make the rail longer, or \"Gap\", \"Scale#1\" or "
         "\"Scale End\" smaller."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run(LinActivate("top") +
                          "set \"Random\" 0\nset \"Spacing\" 1\nset \"Priority\" 1\n"
                          "set \"Clone Scaling\" 1\nset \"Gap\" 0\nset \"Scale End\" 1\n" +
                          ArchClicks("top", {{0, 0, 8}, {10, 0, 8}}) + c.settings));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        ASSERT_TRUE(h.Run("set \"Align\" 0\n"));
        EXPECT_EQ(XformTold(h, c.told), 1) << ::testing::PrintToString(h.host.Reports());
        EXPECT_EQ(XformTold(h, "Nothing is copied"), 1);
        // Gaps of 1 along the chain of 10: six copies scaled to 5/6 to fill it, closed, of
        // their volume.
        ASSERT_TRUE(h.Run("set \"Gap\" 1\nset \"Scale End\" 1\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 6u * 7);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(std::fabs(ArchVolume(faces)), 1 + 6 * 5.0 / 6, 1e-9);
    }
}
