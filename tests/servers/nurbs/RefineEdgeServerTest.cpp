// The Refine Edge server driven end to end through the stand-in host on a bicubic patch: a
// picked edge refined adaptively gets knots along its direction only, a knot queued in manual
// mode is inserted exactly, a press on a queued knot takes it back; the patch stays where it
// was (1e-9 at many parameters); the panel's mode switches and clamped values.

#include "NurbsServerTestKit.h"

#include "geom/surface/GridSurface.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/RefineOpt.h"
#include "servers/nurbs/DetailServer.h"
#include "tool/RefineTool.h"

#include <gtest/gtest.h>

namespace {

// A bicubic patch over 4 x 4 new points bulging in y; its border lies in the ground plane.
void RfeAddBulge(ServerHost& h) {
    NurbsPolAddGrid(h.Mesh(), h.Object(), NurbsPolBulge({0, 0, 0}, 2));
}

GridSurface<double> const* RfeGrid(Nurbs<double> const& m) {
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* g = dynamic_cast<GridSurface<double> const*>(m.m_elems[k])) return g;
    return nullptr;
}

// The two patches agree at 40 x 40 parameters over their (normalised) ranges.
void RfeExpectSame(GridSurface<double> const& a, GridSurface<double> const& b) {
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 40; ++j) {
            auto at = [&](GridSurface<double> const& g, Vec3<double>& p) {
                double const u0 = g.m_knot_u.StartT(), u1 = g.m_knot_u.EndT();
                double const v0 = g.m_knot_v.StartT(), v1 = g.m_knot_v.EndT();
                g.CalcPnt(p, u0 + (u1 - u0) * i / 40.0, v0 + (v1 - v0) * j / 40.0);
            };
            Vec3<double> p, q;
            at(a, p);
            at(b, q);
            EXPECT_LE((p - q).Length(), 1e-9) << i << " " << j;
        }
}

RefineOpt* RfeOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<RefineOpt>(Opt::e_Refine) : nullptr;
}

// Knot counts of the patch in both directions.
std::pair<int, int> RfeKnots(GridSurface<double> const& g) {
    return {g.m_knot_u.Length(), g.m_knot_v.Length()};
}

} // namespace

TEST(RefineEdgeServer, APickedEdgeIsRefinedAlongItsDirectionOnly) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RfeAddBulge(h);
    std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
    GridSurface<double> const* a = RfeGrid(*before);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(
        h.Run("activate \"Refine Edge\"\nset \"Mode\" 1\n" + NurbsClick("top", {1.5, 0, 0})));
    ASSERT_NE(EdgeRefine_lw_plugin.m_tool.m_obj, nullptr);
    ASSERT_EQ(EdgeRefine_lw_plugin.m_tool.m_obj->ZonesC(0).Length(), 1);
    ASSERT_TRUE(h.Run("accept\n"));
    std::unique_ptr<LwNurbs> after = NurbsReadLayer(h);
    ASSERT_EQ(after->m_elems.Length(), 1);
    GridSurface<double> const* b = RfeGrid(*after);
    ASSERT_NE(b, nullptr);
    auto const ka = RfeKnots(*a);
    auto const kb = RfeKnots(*b);
    // The edge along x (u) gets knots; the other direction keeps its knots.
    EXPECT_TRUE((kb.first > ka.first && kb.second == ka.second) ||
                (kb.second > ka.second && kb.first == ka.first))
        << kb.first << " " << kb.second;
    RfeExpectSame(*a, *b);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(RefineEdgeServer, AManualKnotIsInsertedExactlyAndAPressOnItTakesItBack) {
    for (bool takeBack : {false, true}) {
        SCOPED_TRACE(takeBack);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RfeAddBulge(h);
        std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
        GridSurface<double> const* a = RfeGrid(*before);
        ASSERT_NE(a, nullptr);
        std::string s = "activate \"Refine Edge\"\nset \"Mode\" 0\n" +
                        NurbsClick("top", {1.5, 0, 0}) + "set \"Manual Mode\" 1\n" +
                        NurbsClick("top", {1.2, 0, 0});
        if (takeBack) s += "set \"Manual Mode\" 2\n" + NurbsClick("top", {1.2, 0, 0});
        ASSERT_TRUE(h.Run(s));
        RefineTool const* t = EdgeRefine_lw_plugin.m_tool.m_obj;
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->ZonesC(0).Length(), 1);
        auto const& z = static_cast<RefineZone const&>(*t->ZonesC(0)[0]);
        EXPECT_EQ(z.m_insert.Length(), takeBack ? 0 : 1);
        ASSERT_TRUE(h.Run("accept\n"));
        std::unique_ptr<LwNurbs> after = NurbsReadLayer(h);
        GridSurface<double> const* b = RfeGrid(*after);
        ASSERT_NE(b, nullptr);
        auto const ka = RfeKnots(*a);
        auto const kb = RfeKnots(*b);
        EXPECT_EQ(kb.first + kb.second, ka.first + ka.second + (takeBack ? 0 : 1));
        RfeExpectSame(*a, *b);
    }
}

TEST(RefineEdgeServer, PanelSwitchesAndClampsByMode) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RfeAddBulge(h);
    ASSERT_TRUE(h.Run("activate \"Refine Edge\"\n" + NurbsClick("top", {1.5, 0, 0})));
    RefineOpt* o = RfeOptions();
    ASSERT_NE(o, nullptr);
    RefineTool* t = EdgeRefine_lw_plugin.m_tool.m_obj;
    ASSERT_NE(t, nullptr);
    auto setInt = [](unsigned long id, int v) { return SetEdgeRefine(nullptr, id, &v); };
    auto setDbl = [](unsigned long id, double v) { return SetEdgeRefine(nullptr, id, &v); };
    // Adaptive: the angle and ratio clamped, no manual mode shown.
    EXPECT_EQ(setInt(e_EdgeRefineCtlMode, 3), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, RefineOpt::e_Mode, -1), 1);
    EXPECT_EQ(GetEdgeRefine(nullptr, e_EdgeRefineCtlManual), nullptr);
    // The hidden manual mode takes nothing.
    EXPECT_EQ(setInt(e_EdgeRefineCtlManual, 2), VH_XPSET_IGNORED);
    EXPECT_EQ(t->Mode(), 0);
    setDbl(e_EdgeRefineCtlAngle, 0.001);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Angle, 0), 0.017453292519943295);
    setDbl(e_EdgeRefineCtlAngle, 4.0);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Angle, 0), 3.141592653589793);
    setDbl(e_EdgeRefineCtlRatio, 1.5);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Ratio, 0), 1.0);
    // Manual: the tool's mode is offered and wraps; the angle shows no value.
    setInt(e_EdgeRefineCtlMode, 0);
    EXPECT_EQ(GetEdgeRefine(nullptr, e_EdgeRefineCtlAngle), nullptr);
    // ... and takes none either, nor a ratio: the options keep what adaptive mode stored.
    EXPECT_EQ(setDbl(e_EdgeRefineCtlAngle, 0.5), VH_XPSET_IGNORED);
    EXPECT_EQ(setDbl(e_EdgeRefineCtlRatio, 0.25), VH_XPSET_IGNORED);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Angle, 0), 3.141592653589793);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Ratio, 0), 1.0);
    ASSERT_NE(GetEdgeRefine(nullptr, e_EdgeRefineCtlManual), nullptr);
    EXPECT_EQ(setInt(e_EdgeRefineCtlManual, 5), VH_XPSET_REFRESH);
    EXPECT_EQ(t->Mode(), 2);
    // Back to adaptive: the tool selects edges again and hides its on-screen button.
    setInt(e_EdgeRefineCtlMode, 1);
    EXPECT_EQ(t->Mode(), 0);
    bool anyShown = false;
    for (int g = 0; g < t->ButScrM().GroupCount(); ++g)
        if (t->ButScrM().GroupM(g).m_type == e_ButGrpTool && t->ButScrM().GroupM(g).m_enabled)
            anyShown = true;
    EXPECT_FALSE(anyShown);
    // The level buttons set the angle in any mode.
    setInt(e_EdgeRefineCtlMode, 0);
    Btn_EdgRefineSetLevelHigh(nullptr, 0);
    EXPECT_DOUBLE_EQ(OptSetDbl(*o, RefineOpt::e_Angle, 0), 0.17453292519943295);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RefineEdgeServer, WithoutZonesNothingIsWritten) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RfeAddBulge(h);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Refine Edge\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(EdgeRefine_lw_plugin.m_result.m_obj, nullptr);
}
