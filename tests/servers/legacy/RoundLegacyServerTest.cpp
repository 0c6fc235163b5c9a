// The legacy round tool driven end to end through the stand-in host: a picked corner of a
// polyline rounded to the typed radius replaces the curve by one whose arc keeps that radius from
// its centre and whose legs are cut back by it; two picked free ends are joined by a blend that
// runs from end to end; the top edges of a box round into a closed solid
// that lost the rounds' volume, with the top face pulled back by the radius; the panel's folds and
// hidden values.

#include "LegacyTestKit.h"

#include "servers/legacy/RoundLegacyServer.h"

#include <numbers>

namespace {

std::vector<SrvVec> const c_round_line = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};

void RoundSet(ServerHost& h, std::string const& label, std::string const& value) {
    ASSERT_TRUE(h.Run("set \"" + label + "\" " + value + "\n"));
}

} // namespace

TEST(RoundLegacyServer, APickedCornerIsFilletedToTheRadius) {
    for (double r : {1.0, 0.5}) {
        SCOPED_TRACE(r);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_round_line);
        ASSERT_TRUE(h.Run("activate RoundTool\nset Mode 0\nclick top at 4 0 0\n"));
        RoundSet(h, "Radius-Distance <shift>", std::to_string(r));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvCurve> const curves = h.Curves();
        ASSERT_EQ(curves.size(), 1u);
        SrvCurve const& c = curves[0];
        // The legs cut back by the radius, the quarter arc between them.
        // (The samples' chords fall short of the arc by about 4e-4 of its length.)
        EXPECT_NEAR(c.length, 7 - 2 * r + std::numbers::pi / 2 * r, 1e-3 * r);
        SrvVec const centre{4 - r, 0, r};
        int onArc = 0;
        for (SrvVec const& p : c.samples) {
            if (p[0] > 4 - r + 1e-9 && p[2] < r - 1e-9) {
                ++onArc;
                EXPECT_NEAR(SrvDist(p, centre), r, 1e-6);
            }
            // Nothing is left of the sharp corner.
            EXPECT_GT(SrvDist(p, {4, 0, 0}), r * (std::sqrt(2.0) - 1) - 1e-6);
        }
        EXPECT_GT(onArc, 0);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

TEST(RoundLegacyServer, TwoPickedEndsAreJoinedByABlend) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}});
    h.AddPolyLine({{3, 0, 1}, {3, 0, 3}});
    ASSERT_TRUE(h.Run("activate RoundTool\nset Mode 2\nclick top at 2 0 0\nclick top at 3 0 1\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    int blends = 0;
    for (SrvCurve const& c : h.Curves()) {
        bool const joins =
            (SrvDist(c.start, {2, 0, 0}) < 1e-9 && SrvDist(c.end, {3, 0, 1}) < 1e-9) ||
            (SrvDist(c.end, {2, 0, 0}) < 1e-9 && SrvDist(c.start, {3, 0, 1}) < 1e-9);
        if (joins) ++blends;
    }
    EXPECT_EQ(blends, 1);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(RoundLegacyServer, TheTopEdgesOfABoxRoundIntoAClosedSolid) {
    double const r = 0.2;
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
    });
    ASSERT_TRUE(h.Run("activate RoundTool\nset \"Geometry Type\" 0\nset \"Nurbs Divisions\" 8\n"
                      "set Mode 0\n"));
    RoundSet(h, "Radius-Distance <shift>", std::to_string(r));
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_GT(faces.size(), 6u);
    EXPECT_TRUE(LegClosed(faces));
    // Less than the box by the four rounds (each (1 - pi / 4) r^2 along its edge), the corners
    // where two rounds meet taking a little less and the chords of the tessellation, which run
    // inside the arcs, a little more.
    double const rounds = 4 * (1 - std::numbers::pi / 4) * r * r;
    double const v = LegVolume(faces);
    EXPECT_LT(v, 1 - 0.9 * rounds);
    EXPECT_GT(v, 1 - 1.1 * rounds);
    // The top face pulled back by the radius from every edge.
    int top = 0;
    for (SrvPolygon const& f : faces) {
        bool const flat = std::all_of(f.corners.begin(), f.corners.end(),
                                      [](SrvVec const& p) { return std::abs(p[1] - 1) < 1e-12; });
        if (!flat) continue;
        ++top;
        for (SrvVec const& p : f.corners) {
            EXPECT_LT(std::abs(p[0]), 0.5 - r + 1e-9);
            EXPECT_LT(std::abs(p[2]), 0.5 - r + 1e-9);
        }
    }
    EXPECT_GE(top, 1);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(RoundLegacyServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoundTool\nset \"Geometry Type\" 0\n"));
    void* inst = LegInstance(h);
    for (auto [typed, stored] : {std::pair{1000, 512}, {1, 2}, {0, 2}, {-3, 2}, {16, 16}}) {
        SCOPED_TRACE(typed);
        int v = typed;
        ASSERT_EQ(SetFillet(inst, e_CtlSidesPerSeg, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(LegInt(GetFillet(inst, e_CtlSidesPerSeg)), stored);
    }
    int nurbs = 1;
    ASSERT_EQ(SetFillet(inst, e_CtlGeometryType, &nurbs), VH_XPSET_REFRESH);
    EXPECT_EQ(GetFillet(inst, e_CtlSidesPerSeg), nullptr);
    int mode = 4;
    ASSERT_EQ(SetFillet(inst, e_FilletCtlMode, &mode), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetFillet(inst, e_FilletCtlMode)), 1);
    double angle = -5 * std::numbers::pi / 180;
    ASSERT_EQ(SetFillet(inst, e_FilletCtlAngle, &angle), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetFillet(inst, e_FilletCtlAngle)), 0.0);
    int off = 0, on = 1;
    ASSERT_EQ(SetFillet(inst, e_FilletCtlShowHnd, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetFillet(inst, e_FilletCtlShowDim), nullptr);
    ASSERT_EQ(SetFillet(inst, e_FilletCtlShowHnd, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetFillet(inst, e_FilletCtlShowDim)), 1);
    // Without zones there is no radius to show.
    EXPECT_EQ(GetFillet(inst, e_FilletCtlValue), nullptr);
    EXPECT_EQ(SetFillet(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    // Only the count cut to its top is told, once; what is raised to a floor is not.
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("warning: Value out of range! / Nurbs Divisions takes at "
                                       "most 512: 512 is set."),
              std::string::npos)
        << h.host.Reports()[0];
}
