// The line roof tool server driven end to end through the stand-in host: chains clicked in the top
// and the perspective view built as gabled, hipped and one-sided roofs on each side of the chain,
// closed, of the volume, ridge height and face slopes their options give; a locked chain's ring;
// end slopes at the ends of their range; reads only after a change; rebuilds, cancel and a second
// edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/RoofLineServer.h"
#include "tool/construct/NetTool.h"

#include <numbers>

namespace {

struct RoofLineSettings {
    int type = 0;
    double side = std::numbers::pi / 4;
    int cust = 0;
    double front = std::numbers::pi / 4;
    double back = std::numbers::pi / 4;
    int unify = 0;
    int chainSide = NetTool::e_SideLeft;
    double width = 1.0;
};

// Stores option values before the tool is activated (the activation reads the options files).
void RoofLineOptions(RoofLineSettings const& s) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Type))) *v = s.type;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_SideSlope)))
        *v = s.side;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_CustFrontBack))) *v = s.cust;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_FrontSlope)))
        *v = s.front;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_BackSlope)))
        *v = s.back;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Roof, RoofOpt::e_Unify))) *v = s.unify;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_LineRoof, LineRoofObjOpt::e_Side)))
        *v = s.chainSide;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_LineRoof, LineRoofObjOpt::e_Width)))
        *v = s.width;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The chain of most tests: 4 along x on the ground plane.
std::vector<SrvVec> const c_roof_line_chain{{-2, 0, 0}, {2, 0, 0}};

// The roof's faces split by what they are: the base (flat, at the ground), the sloped roof faces
// and the vertical gable ends.
struct RoofLineFaces {
    int base = 0;
    std::vector<SrvPolygon> sloped;
    int vertical = 0;
};

RoofLineFaces RoofLineSplit(std::vector<SrvPolygon> const& faces) {
    RoofLineFaces out;
    for (SrvPolygon const& f : faces) {
        double const s = ArchSlope(f);
        if (s < 1e-9)
            ++out.base;
        else if (s > std::numbers::pi / 2 - 1e-9)
            ++out.vertical;
        else
            out.sloped.push_back(f);
    }
    return out;
}

} // namespace

TEST(RoofLineServer, EachRoofTypeIsAClosedSolidWithItsSlopesRidgeAndVolume) {
    // Along a = 4 over the width b = 1 at slope s = pi/4: the gabled roof rises h = b/2 tan s and
    // is a prism (a b h / 2) with vertical gables; the hipped one draws its ridge ends in by
    // h / tan s and loses a wedge at each end ((b h / 2)(a - b) + b^2 h / 3), every face at the
    // slope; the one-sided roof rises b tan s over the whole width (a b H / 2) with vertical ends.
    double const a = 4, b = 1, h = 0.5, s = std::numbers::pi / 4;
    struct Case {
        int type;
        double volume, rise;
        int sloped, vertical;
    } const cases[] = {{0, a * b * h / 2, h, 2, 2},
                       {1, (b * h / 2) * (a - b) + b * b * h / 3, h, 4, 0},
                       {2, a * b * (2 * h) / 2, 2 * h, 1, 3}};
    for (SrvView const& v : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(v.name) + " type " + std::to_string(c.type));
            ServerHost h2;
            RoofLineSettings st;
            st.type = c.type;
            RoofLineOptions(st);
            ASSERT_TRUE(h2.Run("new\nlayers 1\nactivate RoofLineTool\n" + c_srv_calibrate +
                               ArchClicks(v.name, c_roof_line_chain) + "accept\n"));
            std::vector<SrvPolygon> const faces = h2.Polygons(VH_TYPE_FACE);
            ASSERT_FALSE(faces.empty());
            EXPECT_TRUE(ArchClosed(faces));
            EXPECT_NEAR(ArchVolume(faces), c.volume, 1e-9);
            ArchBox const box = ArchBounds(h2.Points());
            EXPECT_NEAR(box.lo[0], -2, 1e-9);
            EXPECT_NEAR(box.hi[0], 2, 1e-9);
            EXPECT_NEAR(box.lo[1], 0, 1e-9);
            EXPECT_NEAR(box.hi[1], c.rise, 1e-9);
            // "left" of a chain heading +x is +z, as for the wall.
            EXPECT_NEAR(box.lo[2], 0, 1e-9);
            EXPECT_NEAR(box.hi[2], b, 1e-9);
            RoofLineFaces const split = RoofLineSplit(faces);
            EXPECT_EQ(split.base, 1);
            EXPECT_EQ(split.vertical, c.vertical);
            ASSERT_EQ(int(split.sloped.size()), c.sloped);
            // Every roof face rises at the slope from its eave on the ground.
            for (SrvPolygon const& f : split.sloped) {
                EXPECT_NEAR(ArchSlope(f), s, 1e-9);
                EXPECT_NEAR(ArchHeights(f).first, 0, 1e-9);
                EXPECT_NEAR(ArchHeights(f).second, c.rise, 1e-9);
            }
            EXPECT_TRUE(h2.FreePoints().empty());
            EXPECT_TRUE(h2.host.Reports().empty());
        }
}

TEST(RoofLineServer, EachSideOfTheChainAndTheRidgeOfAOneSidedRoof) {
    struct Case {
        int side;
        double zLo, zHi;
    } const cases[] = {{NetTool::e_SideLeft, 0, 1},
                       {NetTool::e_SideRight, -1, 0},
                       {NetTool::e_SideCentre, -0.5, 0.5}};
    for (Case const& c : cases)
        for (int type : {0, 2}) {
            SCOPED_TRACE(std::to_string(c.side) + " type " + std::to_string(type));
            ServerHost h;
            RoofLineSettings st;
            st.chainSide = c.side;
            st.type = type;
            RoofLineOptions(st);
            ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofLineTool\n" +
                              ArchClicks("top", c_roof_line_chain) + "accept\n"));
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            EXPECT_TRUE(ArchClosed(faces));
            ArchBox const box = ArchBounds(h.Points());
            EXPECT_NEAR(box.lo[2], c.zLo, 1e-9);
            EXPECT_NEAR(box.hi[2], c.zHi, 1e-9);
            // The ridge: over the band's middle, or over one eave of a one-sided roof.
            double const rise = type == 0 ? 0.5 : 1.0;
            std::vector<double> ridgeZ;
            for (SrvVec const& p : h.Points())
                if (p[1] > 1e-9) {
                    EXPECT_NEAR(p[1], rise, 1e-9);
                    ridgeZ.push_back(p[2]);
                }
            ASSERT_EQ(ridgeZ.size(), 2u);
            EXPECT_NEAR(ridgeZ[0], ridgeZ[1], 1e-9);
            if (type == 0)
                EXPECT_NEAR(ridgeZ[0], (c.zLo + c.zHi) / 2, 1e-9);
            else
                EXPECT_TRUE(std::fabs(ridgeZ[0] - c.zLo) < 1e-9 ||
                            std::fabs(ridgeZ[0] - c.zHi) < 1e-9)
                    << ridgeZ[0];
        }
}

TEST(RoofLineServer, ALockedChainBuildsAClosedRingOfRoof) {
    // A square of 4 closed by "Close", the roof band 1 wide on its left: the band runs round the
    // square's inside (the chain turns left) or outside; the gabled cross-section (b h / 2) swept
    // along the band's middle line, a square of 4 - b or 4 + b.
    std::vector<SrvVec> const square{{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}};
    for (bool turnLeft : {true, false}) {
        SCOPED_TRACE(turnLeft);
        ServerHost h;
        RoofLineOptions({});
        std::vector<SrvVec> chain = square;
        if (!turnLeft) std::reverse(chain.begin() + 1, chain.end());
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofLineTool\n" + ArchClicks("top", chain) +
                          "button \"Close\"\naccept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        double const mid = turnLeft ? 4 - 1 : 4 + 1;
        EXPECT_NEAR(ArchVolume(faces), 0.25 * 4 * mid, 1e-9);
        ArchBox const box = ArchBounds(h.Points());
        EXPECT_NEAR(box.lo[0], turnLeft ? 0 : -1, 1e-9);
        EXPECT_NEAR(box.hi[0], turnLeft ? 4 : 5, 1e-9);
        EXPECT_NEAR(box.hi[1], 0.5, 1e-9);
        for (SrvPolygon const& f : RoofLineSplit(faces).sloped)
            EXPECT_NEAR(ArchSlope(f), std::numbers::pi / 4, 1e-9);
    }
}

TEST(RoofLineServer, CustomEndSlopesAndSlopesAtTheEndsOfTheirRange) {
    // A hipped roof with custom ends: the ridge ends are drawn in by h / tan(front) and
    // h / tan(back); steep ends barely draw them in.
    double const h = 0.5;
    struct Case {
        double side, front, back;
        double ridgeLo, ridgeHi; // the ridge's ends along x
        double rise;
    } const cases[] = {
        {std::numbers::pi / 4, std::atan(0.5), std::numbers::pi / 4, -2 + h / 0.5, 2 - h, h},
        {std::numbers::pi / 4, std::numbers::pi / 2, std::numbers::pi / 2, -2 + h / 1000,
         2 - h / 1000, h},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.front);
        ServerHost hh;
        RoofLineSettings st;
        st.type = 1;
        st.side = c.side;
        st.cust = 1;
        st.front = c.front;
        st.back = c.back;
        RoofLineOptions(st);
        ASSERT_TRUE(hh.Run("new\nlayers 1\nactivate RoofLineTool\n" +
                           ArchClicks("top", c_roof_line_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = hh.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        std::vector<double> ridgeX;
        for (SrvVec const& p : hh.Points())
            if (p[1] > 1e-9) {
                EXPECT_NEAR(p[1], c.rise, 1e-6 * c.rise);
                ridgeX.push_back(p[0]);
            }
        ASSERT_EQ(ridgeX.size(), 2u);
        std::sort(ridgeX.begin(), ridgeX.end());
        if (c.side < 1.5) {
            EXPECT_NEAR(ridgeX[0], c.ridgeLo, 1e-9);
            EXPECT_NEAR(ridgeX[1], c.ridgeHi, 1e-9);
        }
        EXPECT_TRUE(std::isfinite(ArchVolume(faces)));
    }
}

TEST(RoofLineServer, AFlatEndSlopeKeepsTheRidgeWithinTheRoof) {
    // The flattest end slope draws a ridge end in by a thousand times the rise: more than the
    // chain is long. The ridge ends then meet over the chain's middle, as the rectangle roof's
    // do, and the roof stays a closed solid within its eaves.
    ServerHost h;
    RoofLineSettings st;
    st.type = 1;
    st.cust = 1;
    st.front = 0.0;
    RoofLineOptions(st);
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofLineTool\n" +
                      ArchClicks("top", c_roof_line_chain) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    ArchBox const box = ArchBounds(h.Points());
    EXPECT_NEAR(box.lo[0], -2, 1e-9);
    EXPECT_NEAR(box.hi[0], 2, 1e-9);
    EXPECT_GT(ArchVolume(faces), 0);
    EXPECT_LT(ArchVolume(faces), 4 * 1 * 0.5 / 2);
}

TEST(RoofLineServer, UnifyJoinsTheRoofWithTheSelectedSolid) {
    // A selected box x -1 .. 1, y -0.5 .. 0.25, z 0.25 .. 0.75 (0.75) reaches into the gabled
    // roof (1) by its top slice (0.25): joined they enclose 1.5; without "Unify" both stay.
    for (int unify : {0, 1}) {
        SCOPED_TRACE(unify);
        ServerHost h;
        RoofLineSettings st;
        st.unify = unify;
        RoofLineOptions(st);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        ArchAddBox(h, {-1, -0.5, 0.25}, {1, 0.25, 0.75});
        h.SelectAll();
        ASSERT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 0.75, 1e-12);
        ASSERT_TRUE(
            h.Run("activate RoofLineTool\n" + ArchClicks("top", c_roof_line_chain) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), unify != 0 ? 1.5 : 1.75, 1e-6);
    }
}

TEST(RoofLineServer, TheLayersAreReadAgainOnlyAfterTheyChanged) {
    ServerHost h;
    RoofLineOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolygon(VH_TYPE_FACE, {{5, 0, 5}, {6, 0, 5}, {6, 0, 6}});
    ASSERT_TRUE(h.Run("activate RoofLineTool\n" + ArchClicks("top", c_roof_line_chain)));
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(ArchClicks("top", {{2, 0, 2}})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 1u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    // A polygon added to the layer meanwhile: the next build reads both models again.
    h.AddPolygon(VH_TYPE_FACE, {{7, 0, 5}, {8, 0, 5}, {8, 0, 6}});
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(ArchClicks("top", {{3, 0, 3}})));
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 2u);
}

TEST(RoofLineServer, RebuildsReplaceTheRoofAndCancelDeleteAndASecondEditWork) {
    ServerHost h;
    RoofLineOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofLineTool\n" + ArchClicks("top", {{-2, 0, 0}})));
    // One point builds nothing.
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run(ArchClicks("top", {{2, 0, 0}, {2, 0, 3}})));
    // The chain turns left at (2, 0, 0): the band on the left is mitred inside the corner.
    double const twoLegs = 0.25 * (4 - 0.5) + 0.25 * (3 - 0.5);
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), twoLegs, 1e-9);
    // "Delete" takes the last point back and the roof is built over the first leg again.
    ASSERT_TRUE(h.Run("button \"Delete\"\n"));
    EXPECT_NEAR(ArchVolume(h.Polygons(VH_TYPE_FACE)), 1.0, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // A second edit, in the perspective view, after a first one accepted.
    ASSERT_TRUE(h.Run(ArchClicks("top", c_roof_line_chain) + "accept\n" + c_srv_calibrate +
                      ArchClicks("perspective", {{-2, 0, 3}, {2, 0, 3}}) + "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 2.0, 1e-9);
}

TEST(RoofLineServer, PanelValues) {
    ServerHost h;
    RoofLineOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoofLineTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_RoofLineTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct IntCase {
        unsigned long id;
        int value;
        int want;
    } const ints[] = {{e_RoofCtlType, -1, 2},      {e_RoofCtlType, 4, 1},
                      {e_RoofLineCtlSide, -1, 2},  {e_RoofLineCtlSide, 1, 1},
                      {e_RoofLineCtlShowId, 5, 1}, {e_RoofLineCtlShowAng, 0, 0}};
    for (IntCase const& c : ints) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetRoofLine(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetRoofLine(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetRoofLine(inst, c.id)), c.want);
    }
    // The panel's "right" and the options' side are one value; the helper flags live in the
    // legacy block.
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_LineRoof, LineRoofObjOpt::e_Side)), 1);
    EXPECT_EQ(RoofLineFlag(e_RoofLineShowId), 1);
    // A side slope is clamped to 90 degrees; one of 0 or less (a roof lying flat) is refused and
    // the slope stays.
    struct SlopeCase {
        double value, want;
    } const slopes[] = {
        {2.0, std::numbers::pi / 2}, {-0.1, std::numbers::pi / 2}, {0.3, 0.3}, {0.0, 0.3}};
    for (SlopeCase const& c : slopes) {
        double v = c.value;
        EXPECT_EQ(SetRoofLine(inst, e_RoofCtlSideSlope, &v), VH_XPSET_REFRESH);
        EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofLine(inst, e_RoofCtlSideSlope)), c.want);
    }
    // A gabled roof has no custom ends; the end slopes show only when they are custom.
    int gabled = 0, hipped = 1, on = 1;
    SetRoofLine(inst, e_RoofCtlType, &gabled);
    EXPECT_EQ(GetRoofLine(inst, e_RoofCtlCustFrontBack), nullptr);
    EXPECT_EQ(GetRoofLine(inst, e_RoofCtlFrontSlope), nullptr);
    EXPECT_EQ(GetRoofLine(inst, e_RoofCtlBackSlope), nullptr);
    SetRoofLine(inst, e_RoofCtlType, &hipped);
    EXPECT_EQ(SetRoofLine(inst, e_RoofCtlCustFrontBack, &on), VH_XPSET_REFRESH);
    double steep = 3.0;
    EXPECT_EQ(SetRoofLine(inst, e_RoofCtlBackSlope, &steep), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofLine(inst, e_RoofCtlBackSlope)),
                     std::numbers::pi / 2);
    // A negative width is stored as its length.
    double w = -2.5;
    EXPECT_EQ(SetRoofLine(inst, e_RoofLineCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRoofLine(inst, e_RoofLineCtlWidth)), 2.5);
    // Negative UV sizes become 0.
    int make = 1;
    EXPECT_EQ(SetRoofLine(inst, e_CtlMakeUV, &make), VH_XPSET_REFRESH);
    EXPECT_EQ(SetRoofLine(inst, e_CtlRealWorld, &make), VH_XPSET_REFRESH);
    double u = -1;
    EXPECT_EQ(SetRoofLine(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(u, 0.0);
    // The buttons, the weight and ids of no control are not served by Set.
    EXPECT_EQ(SetRoofLine(inst, e_CtlChainClose, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRoofLine(inst, e_CtlChainDelete, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRoofLine(inst, e_CtlChainWeight, &u), VH_XPSET_IGNORED);
    EXPECT_EQ(SetRoofLine(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetRoofLine(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}
