// The clone-to-point tool server driven end to end through the stand-in host: a point clicked
// with snapping in the top and the perspective view gets one copy of the selected box, NURBS
// curve and NURBS surface, the source's pivot on the point, with surfaces, tags and vertex-map
// values; the alternate button keeps a copy and the next click drops another; the random turn
// and scale come from the module's generator and stay in their ranges; cancel and a second edit;
// and the panel.

#include "ServerHostKit.h"

#include "CloneToTestKit.h"

#include "base/Rand.h"
#include "objects/clone/PointClone.h"
#include "servers/edit/CloneToPointServer.h"

#include <cmath>

namespace {

std::string PntActivate(char const* view) {
    return CloneToStart("CloneToPoint", view);
}

} // namespace

TEST(CloneToPointServer, AClickedPointInEachViewGetsOneCopyOnTheSourcePivot) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        XformScene(h);
        auto const tags = XformTags(h);
        ASSERT_TRUE(
            h.Run(PntActivate(view.name) + ArchClicks(view.name, {{4, 0, 6}}) + "accept\n"));
        XformExpectScene(h, {&XformIdentity, CloneToAt({4, 0, 6})});
        EXPECT_EQ(XformTags(h), tags);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(CloneToPointServer, TheAlternateButtonKeepsACopyAndTheNextClickDropsAnother) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    XformScene(h);
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    // A click moves the one copy of the edit: only the last place counts.
    ASSERT_TRUE(h.Run(PntActivate("top") + ArchClicks("top", {{4, 0, 6}, {-3, 0, 2}})));
    XformExpectScene(h, {&XformIdentity, CloneToAt({-3, 0, 2})});
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    // Kept with the alternate button, then one more: two copies from the one source.
    ASSERT_TRUE(h.Run(PntActivate("top") + ArchClicks("top", {{4, 0, 6}}) + "click top " +
                      SrvAt({-3, 0, 2}) + " alternate\n" + ArchClicks("top", {{8, 0, -2}}) +
                      "accept\n"));
    XformExpectScene(h, {&XformIdentity, CloneToAt({4, 0, 6}), CloneToAt({8, 0, -2})});
    // A second edit clones the source read at first, not the copies.
    ASSERT_TRUE(h.Run(PntActivate("top") + ArchClicks("top", {{20, 0, 20}}) + "accept\n"));
    XformExpectScene(
        h, {&XformIdentity, CloneToAt({4, 0, 6}), CloneToAt({8, 0, -2}), CloneToAt({20, 0, 20})});
}

TEST(CloneToPointServer, RandomTurnsAndScalesRepeatFromTheSeedAndStayInRange) {
    auto run = [](std::uint64_t seed, std::string const& settings) {
        ServerHost h;
        EXPECT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        EXPECT_TRUE(h.Run(PntActivate("top") + settings));
        Rand::m_lcr_value = seed;
        EXPECT_TRUE(h.Run(ArchClicks("top", {{4, 0, 6}}) + "accept\n"));
        std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
        return std::vector<SrvPolygon>(faces.begin() + 6, faces.end());
    };
    std::string const scale = "set \"Rand Scale\" 0.2\n";
    for (std::uint64_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(seed);
        std::vector<SrvPolygon> const a = run(seed, scale);
        std::vector<SrvPolygon> const b = run(seed, scale);
        ASSERT_EQ(a.size(), 6u);
        for (std::size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k].corners, b[k].corners);
        // A cube scaled alike on every axis by 0.8 to 1.2, about its pivot on the point.
        double const v = std::fabs(ArchVolume(a));
        double const s = std::cbrt(v);
        EXPECT_GE(s, 0.8 - 1e-12);
        EXPECT_LE(s, 1.2 + 1e-12);
        std::vector<SrvVec> pts;
        for (SrvPolygon const& f : a) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
        ArchBox const box = ArchBounds(pts);
        EXPECT_NEAR(box.hi[0] - box.lo[0], s, 1e-9);
        EXPECT_NEAR((box.lo[0] + box.hi[0]) / 2, 4, 1e-9);
        EXPECT_NEAR((box.lo[2] + box.hi[2]) / 2, 6, 1e-9);
        EXPECT_NEAR(box.lo[1], 0, 1e-9);
    }
    // A random turn about the work plane's normal: the cube stays upright, of the same volume,
    // centred on the point, within the turn's range (0.5 rad on each side).
    std::vector<SrvPolygon> const t = run(9, "set \"Rand Rotate\" 0.5\n");
    ASSERT_EQ(t.size(), 6u);
    EXPECT_NEAR(std::fabs(ArchVolume(t)), 1, 1e-9);
    for (SrvPolygon const& f : t)
        for (SrvVec const& p : f.corners) {
            EXPECT_TRUE(std::fabs(p[1]) < 1e-9 || std::fabs(p[1] - 1) < 1e-9);
            EXPECT_NEAR(std::hypot(p[0] - 4, p[2] - 6), std::sqrt(0.5), 1e-9);
        }
    SrvVec const c = t[0].corners[0];
    double const a = std::atan2(c[2] - 6, c[0] - 4);
    double turn = std::remainder(a - std::atan2(-0.5, -0.5), std::numbers::pi / 2);
    EXPECT_LE(std::fabs(turn), 0.5 + 1e-9);
}

TEST(CloneToPointServer, ThePanelsBlocksAndItsOwnControls) {
    CloneToPanelHost p("CloneToPoint");
    void* inst = p.inst;
    ASSERT_NE(inst, nullptr);
    CloneToExpectSharedBlocks(inst, &GetCloneToPoint, &SetCloneToPoint, false, false);
    // No "Self" and no random block: the point clone's jitter is its own.
    EXPECT_EQ(SetCloneToPoint(inst, e_CloneToCtlSelf, nullptr), VH_XPSET_IGNORED);
    EXPECT_EQ(SetCloneToPoint(inst, e_CloneToCtlRandom, nullptr), VH_XPSET_IGNORED);
    double r = 0.3;
    EXPECT_EQ(SetCloneToPoint(inst, e_ClonePntCtlRandRot, &r), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetCloneToPoint(inst, e_ClonePntCtlRandRot)), 0.3);
    r = -0.5;
    SetCloneToPoint(inst, e_ClonePntCtlRandScale, &r);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetCloneToPoint(inst, e_ClonePntCtlRandScale)), 0);
    // "Rand Rotate" shows 0 once "Rotate Handle" is on.
    XformExpectInts(inst, &GetCloneToPoint, &SetCloneToPoint, {{e_ClonePntCtlRotHnd, 3, 1}});
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetCloneToPoint(inst, e_ClonePntCtlRandRot)), 0);
}
