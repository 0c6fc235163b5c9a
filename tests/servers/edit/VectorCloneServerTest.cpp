// The vector clone tool server driven end to end through the stand-in host: a vector clicked or
// dragged with snapping in the top and the perspective view leaves the selected box, NURBS curve
// and NURBS surface in place and writes translated copies of them, exact, with their surfaces,
// tags and vertex-map values, the unselected geometry left alone; both spacings; the count kept
// in the options from one run to the next; rebuilds, accept, keep-and-continue, cancel (of a
// drag too) and a second edit; and the panel values.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "options/ModifyOpt.h"
#include "servers/edit/VectorCloneServer.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

namespace {

// The maps that move the scene by each offset.
std::vector<XformMap> VecCloneMaps(std::vector<SrvVec> const& offsets) {
    std::vector<XformMap> maps;
    for (SrvVec const& o : offsets)
        maps.push_back([o](SrvVec const& p) {
            return SrvVec{p[0] + o[0], p[1] + o[1], p[2] + o[2]};
        });
    return maps;
}

// The offsets k * v for each k.
std::vector<SrvVec> VecCloneRow(SrvVec const& v, std::vector<double> const& ks) {
    std::vector<SrvVec> out;
    for (double k : ks) out.push_back({k * v[0], k * v[1], k * v[2]});
    return out;
}

std::string VecCloneActivate(char const* view, SrvVec const& from, SrvVec const& to) {
    return "activate VectorClone\n" + c_srv_calibrate + ArchClicks(view, {from, to});
}

void VecCloneCount(int n) {
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_VectorCloneCount))) *v = n;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

} // namespace

TEST(VectorCloneServer, AVectorClickedInEachViewWritesCopiesAndLeavesTheSelection) {
    SrvVec const v{2, 0.5, -3};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        XformSegFull(0);
        VecCloneCount(2);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run(VecCloneActivate(view.name, {0, 0, 0}, {2, 0, 0}) +
                          "set \"Offset\" 2 0.5 -3\naccept\n"));
        XformExpectScene(h, VecCloneMaps(VecCloneRow(v, {0, 1, 2})));
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(VectorCloneServer, ClickedAndDraggedVectorsCopyByTheSnappedPoints) {
    SrvVec const v{2, 0, 1};
    struct Case {
        char const* view;
        bool drag;
    } const cases[] = {{"top", false}, {"perspective", false}, {"top", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.drag ? " drag" : " clicks"));
        ServerHost h;
        XformSegFull(0);
        VecCloneCount(1);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const draw = XformVectorDraw(c.view, {0, 0, 0}, v, c.drag);
        ASSERT_TRUE(h.Run("activate VectorClone\n" + c_srv_calibrate + draw + "accept\n"));
        // The curve's copy is the one away from the source: its offset is the vector.
        std::vector<SrvVec> offsets;
        for (SrvPolygon const& p : h.Polygons(VH_TYPE_CUR2))
            if (!XformNear(p.corners[0], c_xform_curve[0]))
                offsets.push_back({p.corners[0][0] - c_xform_curve[0][0],
                                   p.corners[0][1] - c_xform_curve[0][1],
                                   p.corners[0][2] - c_xform_curve[0][2]});
        ASSERT_EQ(offsets.size(), 1u);
        EXPECT_LT(SrvDist(offsets[0], v), 1e-9);
        XformExpectScene(h, VecCloneMaps({{0, 0, 0}, offsets[0]}));
    }
}

TEST(VectorCloneServer, CopiesInBothSpacings) {
    SrvVec const v{10, 0, 0};
    struct Case {
        int mode;
        int count;
        std::vector<double> ks; // the selection's own place first
    } const cases[] = {
        {0, 3, {0, 1, 2, 3}}, {1, 3, {0, 1.0 / 3, 2.0 / 3, 1}}, {0, 1, {0, 1}}, {1, 1, {0, 1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.count);
        ServerHost h;
        XformSegFull(c.mode);
        VecCloneCount(c.count);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {1, 0, 0}) +
                          "set \"Offset\" 10 0 0\naccept\n"));
        XformExpectScene(h, VecCloneMaps(VecCloneRow(v, c.ks)));
        EXPECT_EQ(XformTags(h), tags);
    }
}

TEST(VectorCloneServer, RebuildsReplaceTheCopiesAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    XformSegFull(0);
    VecCloneCount(2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed offset or count rebuilds the copies from the selection as read.
    ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Offset\" 5 0 0\nset \"Offset\" 0 0 4\n"));
    XformExpectScene(h, VecCloneMaps(VecCloneRow({0, 0, 4}, {0, 1, 2})));
    ASSERT_TRUE(h.Run("set \"Clone Count\" 3\n"));
    XformExpectScene(h, VecCloneMaps(VecCloneRow({0, 0, 4}, {0, 1, 2, 3})));
    // A cancelled edit leaves the mesh exactly as it was.
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // So does a cancelled drag of the end point.
    ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {1, 0, 0}) + "drag top " +
                      SrvAt({1, 0, 0}) + " to " + SrvAt({3, 0, 2}) + " steps 3\ncancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // The count typed in the panel is the option's, kept from one run to the next.
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_VectorCloneCount)), 3);
    ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Clone Count\" 1\nset \"Offset\" 3 0 0\naccept\n"));
    XformExpectScene(h, VecCloneMaps({{0, 0, 0}, {3, 0, 0}}));
    // A second edit copies what is selected then: the source and its copy, selected by hand.
    // A press with the alternate button keeps the edit and builds the same copies again into a
    // new one, from the selection as read.
    XformSelectScene(h);
    ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {1, 0, 0}) + "set \"Offset\" 0 0 4\n"));
    XformExpectScene(h, VecCloneMaps({{0, 0, 0}, {3, 0, 0}, {0, 0, 4}, {3, 0, 4}}));
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 4}) + " alternate\n"));
    XformExpectScene(
        h, VecCloneMaps({{0, 0, 0}, {3, 0, 0}, {0, 0, 4}, {3, 0, 4}, {0, 0, 4}, {3, 0, 4}}));
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(VectorCloneServer, ASingleClickOrAZeroDistanceBuildsNothing) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("activate VectorClone\nclick top " + SrvAt({0, 0, 0}) + "\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 0}) + "\naccept\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

TEST(VectorCloneServer, PanelValues) {
    ServerHost h;
    XformSegFull(0);
    VecCloneCount(2);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate VectorClone\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_VectorCloneData& d = *static_cast<st_VectorCloneData*>(inst);
    // Without handles no vector, start or end; the count and the mode always show: the tool
    // always clones, with the count of the options.
    for (unsigned long id : {e_VectorCloneCtlOffset, e_VectorCloneCtlStart, e_VectorCloneCtlEnd})
        EXPECT_EQ(GetVectorClone(inst, id), nullptr) << id;
    ASSERT_NE(GetVectorClone(inst, e_VectorCloneCtlCount), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetVectorClone(inst, e_VectorCloneCtlCount)), 2);
    ASSERT_NE(GetVectorClone(inst, e_VectorCloneCtlMode), nullptr);
    EXPECT_TRUE(d.tool->CloneC()->IsCloning());
    XformExpectInts(inst, &GetVectorClone, &SetVectorClone,
                    {{e_VectorCloneCtlMode, -1, 1},
                     {e_VectorCloneCtlMode, 2, 0},
                     {e_VectorCloneCtlCount, 0, 1},
                     {e_VectorCloneCtlCount, 5, 5},
                     {e_VectorCloneCtlShowDist, 0, 0},
                     {e_VectorCloneCtlShowDist, 3, 1}});
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_VectorCloneCount)), 5);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Modify, ModifyOpt::e_MoveShowDist)), 1);
    // No switch for cloning: its id is not served.
    int on = 0;
    EXPECT_EQ(SetVectorClone(inst, 0x8004, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetVectorClone(inst, 0x8099, &on), VH_XPSET_IGNORED);
    // The vector: the offset moves only the end point; the start and end are shown in
    // work-plane coordinates.
    VectorTool& t = *d.tool;
    ASSERT_TRUE(h.Run(ArchClicks("top", {{1, 0, 1}, {2, 0, 1}})));
    ASSERT_NE(t.m_dirHnd.m_obj, nullptr);
    Vec3<double> const pivot = t.m_pivotHnd.m_obj->m_pos;
    double off[3] = {1, 2, 3};
    EXPECT_EQ(SetVectorClone(inst, e_VectorCloneCtlOffset, off), VH_XPSET_REFRESH);
    EXPECT_EQ(t.m_pivotHnd.m_obj->m_pos, pivot);
    double const* o = static_cast<double*>(GetVectorClone(inst, e_VectorCloneCtlOffset));
    ASSERT_NE(o, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], off[k], 1e-12);
    EXPECT_NEAR(*static_cast<double*>(GetVectorClone(inst, e_VectorCloneCtlDist)), std::sqrt(14.0),
                1e-12);
    double start[3] = {0, 0, 0};
    EXPECT_EQ(SetVectorClone(inst, e_VectorCloneCtlStart, start), VH_XPSET_REFRESH);
    EXPECT_NEAR(t.m_pivotHnd.m_obj->m_pos.Length(), 0.0, 1e-12);
    // A negative distance, copies of no spacing, is refused and the distance kept.
    double const kept = *static_cast<double*>(GetVectorClone(inst, e_VectorCloneCtlDist));
    double dist = -1;
    EXPECT_EQ(SetVectorClone(inst, e_VectorCloneCtlDist, &dist), VH_XPSET_REFRESH);
    EXPECT_EQ(dist, kept);
    EXPECT_EQ(*static_cast<double*>(GetVectorClone(inst, e_VectorCloneCtlDist)), kept);
    // End leaves the clone module as it is.
    EndVectorClone(inst, 0);
    EXPECT_TRUE(t.CloneC()->IsCloning());
    EXPECT_EQ(t.CloneC()->TagC(CsCloned::e_Count).Int(), 5);
}

// A count stored or typed with digits too many asks for more than a million copies: it still
// loads, nothing is copied and the user is told once a run; a count lowered on the panel copies
// again in the same edit.
TEST(VectorCloneServer, MoreThanAMillionCopiesCopyNothingAndSaySoOnce) {
    ServerHost h;
    XformSegFull(0);
    VecCloneCount(2000000000);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run(VecCloneActivate("top", {0, 0, 0}, {2, 0, 0}) +
                      "set \"Offset\" 2 0.5 -3\nset \"Offset\" 2 0.5 -3\n"));
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_VectorCloneCount)), 2000000000);
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
    ASSERT_TRUE(h.Run("set \"Clone Count\" 2\naccept\n"));
    XformExpectScene(h, VecCloneMaps(VecCloneRow({2, 0.5, -3}, {0, 1, 2})));
    EXPECT_EQ(XformTold(h, c_xform_too_many), 1);
}
