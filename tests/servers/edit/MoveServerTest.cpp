// The move tool server driven end to end through the stand-in host: a vector clicked or dragged
// with snapping in the top and the perspective view moves the selected box, NURBS curve and NURBS
// surface exactly, with their surfaces, tags and vertex-map values, and leaves the unselected
// geometry alone; rows of copies in both spacings; rebuilds, accept, keep-and-continue, cancel
// and a second edit; and the panel values.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include "cell/Tag.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/MoveServer.h"
#include "tool/construct/CsCloned.h"
#include "tool/construct/VectorTool.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

SrvVec MoveAdd(SrvVec const& a, SrvVec const& b, double k = 1.0) {
    return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]};
}

// The corners of every live polygon of the type (and surface), in order.
std::vector<std::vector<SrvVec>> MoveCorners(ServerHost& h, HostId type, char const* surface) {
    std::vector<std::vector<SrvVec>> out;
    for (SrvPolygon const& p : h.Polygons(type))
        if (surface == nullptr || p.surface == surface) out.push_back(p.corners);
    return out;
}

// The offsets (lowest corner minus the source's lowest corner) of the copies of a kind, sorted;
// every copy must be the source's corners moved by its offset exactly (1e-12).
std::vector<SrvVec> MoveOffsets(std::vector<std::vector<SrvVec>> const& polys,
                                std::vector<SrvVec> const& source) {
    std::vector<SrvVec> out;
    for (std::vector<SrvVec> const& c : polys) {
        EXPECT_EQ(c.size(), source.size());
        if (c.size() != source.size()) continue;
        SrvVec const d{c[0][0] - source[0][0], c[0][1] - source[0][1], c[0][2] - source[0][2]};
        for (std::size_t i = 0; i < c.size(); ++i)
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(c[i][k], source[i][k] + d[k], 1e-12);
        out.push_back(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Checks that the curve, the surface and the cube lie at the offsets k * v exactly, the cube
// closed of volume 1 per copy with its UV values, and the unselected face where it was.
void MoveExpectScene(ServerHost& h, SrvVec const& v, std::vector<double> const& ks) {
    SCOPED_TRACE("offsets");
    std::vector<XformMap> maps;
    for (double k : ks) maps.push_back([v, k](SrvVec const& p) { return MoveAdd(p, v, k); });
    XformExpectScene(h, maps);
}

std::string MoveClicks(char const* view, SrvVec const& from, SrvVec const& to) {
    return ArchClicks(view, {from, to});
}

} // namespace

TEST(MoveServer, AVectorClickedInEachViewMovesTheSelectionExactly) {
    // The pivot snaps to the cube's corner; the offset is then typed exactly.
    SrvVec const v{2, 0.5, -3};
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + c_srv_calibrate +
                          MoveClicks(view.name, {0, 0, 0}, {2, 0, 0})));
        ASSERT_TRUE(h.Run("set \"Offset\" 2 0.5 -3\naccept\n"));
        MoveExpectScene(h, v, {1});
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(MoveServer, ClickedAndDraggedVectorsMoveByTheSnappedPoints) {
    // The vector is the one between the points the clicks name, or the end handle dragged to
    // its place, and every element moves by the same vector.
    SrvVec const v{2, 0, 1};
    struct Case {
        char const* view;
        bool drag;
    } const cases[] = {{"top", false}, {"perspective", false}, {"top", true}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.view) + (c.drag ? " drag" : " clicks"));
        ServerHost h;
        XformSegFull(0);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        std::string const draw = XformVectorDraw(c.view, {0, 0, 0}, v, c.drag);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + c_srv_calibrate + draw + "accept\n"));
        std::vector<SrvVec> const got =
            MoveOffsets(MoveCorners(h, VH_TYPE_CUR2, nullptr), {{0, 0, 2}, {1, 0, 2}});
        ASSERT_EQ(got.size(), 1u);
        EXPECT_LT(SrvDist(got[0], v), 1e-9);
        MoveExpectScene(h, got[0], {1});
    }
}

TEST(MoveServer, RowsOfCopiesInBothSpacings) {
    SrvVec const v{3, 0, 1.5};
    struct Case {
        int mode;
        int count;
        std::vector<double> ks;
    } const cases[] = {{0, 3, {0, 1, 2, 3}}, {1, 3, {0, 1.0 / 3, 2.0 / 3, 1}}, {0, 1, {0, 1}}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.mode * 10 + c.count);
        ServerHost h;
        XformSegFull(c.mode);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                          "set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" " +
                          std::to_string(c.count) + "\nset \"Offset\" 3 0 1.5\naccept\n"));
        MoveExpectScene(h, v, c.ks);
        EXPECT_EQ(XformTags(h), tags);
    }
}

TEST(MoveServer, RebuildsReplaceTheMoveAndCancelKeepAndASecondEditWork) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // Each typed offset rebuilds the edit from the selection as read: only the last counts.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Offset\" 5 0 0\nset \"Offset\" 0 0 4\n"));
    MoveExpectScene(h, {0, 0, 4}, {1});
    // A cancelled edit leaves the mesh exactly as it was, copies and all.
    ASSERT_TRUE(h.Run("set \"Cloned <ShiftKey>\" 1\nset \"Clone Count\" 2\n"));
    MoveExpectScene(h, {0, 0, 4}, {0, 1, 2});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // The run after End starts without cloning: a move in place, kept by accept.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {0, 0, 0}, {1, 0, 0}) +
                      "set \"Offset\" 1 0 0\naccept\n"));
    MoveExpectScene(h, {1, 0, 0}, {1});
    // A second edit moves the moved selection on; a press with the alternate button on the end
    // point keeps it, and the same vector builds again into a new edit, until a new one is typed.
    ASSERT_TRUE(h.Run("activate MoveTool\n" + MoveClicks("top", {1, 0, 0}, {2, 0, 0}) +
                      "set \"Offset\" 0 0 1\n"));
    MoveExpectScene(h, {1, 0, 1}, {1});
    ASSERT_TRUE(h.Run("click top " + SrvAt({1, 0, 1}) + " alternate\n"));
    MoveExpectScene(h, {1, 0, 2}, {1});
    ASSERT_TRUE(h.Run("set \"Offset\" 0 0 -1\naccept\n"));
    MoveExpectScene(h, {1, 0, 0}, {1});
}

TEST(MoveServer, ASingleClickOrAZeroDistanceBuildsNothing) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("activate MoveTool\nclick top " + SrvAt({0, 0, 0}) + "\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_TRUE(h.Run("click top " + SrvAt({0, 0, 0}) + "\naccept\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
}

TEST(MoveServer, PanelValues) {
    ServerHost h;
    XformSegFull(0);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate MoveTool\n"));
    void* inst = h.host.Tool().Record().instance;
    ASSERT_NE(inst, nullptr);
    st_MoveData& d = *static_cast<st_MoveData*>(inst);
    // Without handles there is no vector, no start and no end; not cloning, no count or mode.
    for (unsigned long id :
         {e_MoveCtlOffset, e_MoveCtlStart, e_MoveCtlEnd, e_MoveCtlCount, e_MoveCtlMode})
        EXPECT_EQ(GetMove(inst, id), nullptr) << id;
    double off[3] = {1, 2, 3};
    EXPECT_EQ(SetMove(inst, e_MoveCtlOffset, off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetMove(inst, e_MoveCtlOffset), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCloned)), 0);
    // Cloning shows the count and the mode; the mode wraps into its two values.
    int on = 1;
    EXPECT_EQ(SetMove(inst, e_MoveCtlCloned, &on), VH_XPSET_REFRESH);
    ASSERT_NE(GetMove(inst, e_MoveCtlCount), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCount)), 1);
    XformExpectInts(inst, &GetMove, &SetMove,
                    XformCloneCases(e_MoveCtlCloned, e_MoveCtlCount, e_MoveCtlMode));
    XformExpectInts(inst, &GetMove, &SetMove,
                    {{e_MoveCtlShowDist, 0, 0}, {e_MoveCtlShowDist, 7, 1}});
    EXPECT_EQ(*ServerTagInt(ServerOptTag(Opt::e_ModifySegFull)), 0);
    // The vector: with both handles, the offset moves only the end point.
    VectorTool& t = *d.tool;
    ASSERT_TRUE(h.Run(MoveClicks("top", {1, 0, 1}, {2, 0, 1})));
    ASSERT_NE(t.m_pivotHnd.m_obj, nullptr);
    ASSERT_NE(t.m_dirHnd.m_obj, nullptr);
    double end[3] = {4, 0, 1};
    EXPECT_EQ(SetMove(inst, e_MoveCtlEnd, end), VH_XPSET_REFRESH);
    double const* start = static_cast<double*>(GetMove(inst, e_MoveCtlStart));
    ASSERT_NE(start, nullptr);
    Vec3<double> const pivot = t.m_pivotHnd.m_obj->m_pos;
    EXPECT_EQ(SetMove(inst, e_MoveCtlOffset, off), VH_XPSET_REFRESH);
    EXPECT_EQ(t.m_pivotHnd.m_obj->m_pos, pivot);
    double const* o = static_cast<double*>(GetMove(inst, e_MoveCtlOffset));
    ASSERT_NE(o, nullptr);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(o[k], off[k], 1e-12);
    EXPECT_NEAR(*static_cast<double*>(GetMove(inst, e_MoveCtlDist)), std::sqrt(14.0), 1e-12);
    // A typed distance is a length: a negative one, a move of no length, is refused and the
    // panel shows the distance kept. A position that is not finite is not taken.
    double dist = -2;
    EXPECT_EQ(SetMove(inst, e_MoveCtlDist, &dist), VH_XPSET_REFRESH);
    EXPECT_NEAR(dist, std::sqrt(14.0), 1e-12);
    double bad[3] = {std::nan(""), 0, 0};
    Vec3<double> const dir = t.m_dirHnd.m_obj->m_pos;
    EXPECT_EQ(SetMove(inst, e_MoveCtlEnd, bad), VH_XPSET_REFRESH);
    EXPECT_EQ(t.m_dirHnd.m_obj->m_pos, dir);
    EXPECT_EQ(SetMove(inst, 0x8099, &on), VH_XPSET_IGNORED);
    // End leaves cloning off with one copy.
    EndMove(inst, 0);
    EXPECT_EQ(*static_cast<int*>(GetMove(inst, e_MoveCtlCloned)), 0);
    EXPECT_EQ(t.CloneC()->TagC(CsCloned::e_Count).Int(), 1);
}
