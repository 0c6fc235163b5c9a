// The road lines tool driven end to end through the stand-in host: a selected curve becomes
// closed outlines of the paint width: solid along the whole curve, dashes of "Length" with gaps
// of "Dash Space" from the start, two lines offset to both sides in double mode; a curve too
// short for a dash keeps its curve, and the user is told once; the panel hides what the used
// lines do not need.

#include "LegacyTestKit.h"

#include "servers/legacy/RoadLinesServer.h"

#include "options/OptLeg.h"

namespace {

// The enclosed area of a closed sampled outline in the plane y = 0.
double RlArea(std::vector<SrvVec> const& s) {
    double a = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        SrvVec const& p = s[i];
        SrvVec const& q = s[(i + 1) % s.size()];
        a += p[0] * q[2] - q[0] * p[2];
    }
    return std::fabs(a) / 2;
}

// Runs the tool over the selected polyline with the panel entries given (script lines) and
// accepts.
std::vector<SrvCurve> RlRun(ServerHost& h, std::vector<SrvVec> const& line,
                            std::string const& entries) {
    EXPECT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(line);
    h.SelectAll();
    EXPECT_TRUE(h.Run("activate RoadLines\n" + entries + "accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    return h.Curves(32);
}

// A bend, with the corner in a gap between dashes (a dash is a straight line between two
// points of the curve).
std::vector<SrvVec> const c_rl_line{{0, 0, 0}, {10.5, 0, 0}, {10.5, 0, 5}};

} // namespace

TEST(RoadLinesServer, DashesOfTheAskedLengthAndGapReplaceTheCurve) {
    ServerHost h;
    std::vector<SrvCurve> const out =
        RlRun(h, c_rl_line, "set \"Width\" 0.2\nset \"Line 1\" \"dash\"\n");
    // Length 1 and gap 1 along 15.5: dashes from 1, 3, ..., 13: seven closed outlines, and the
    // curve is gone.
    ASSERT_EQ(out.size(), 7u);
    for (SrvCurve const& c : out) EXPECT_TRUE(c.closed);
    // Each outline's corners: 1 along its leg of the path, the width across it, centred on it.
    std::vector<SrvPolygon> const dashes = h.Polygons(VH_TYPE_CUR2);
    ASSERT_EQ(dashes.size(), 7u);
    std::vector<double> starts;
    for (SrvPolygon const& d : dashes) {
        double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
        for (SrvVec const& p : d.corners) {
            x0 = std::min(x0, p[0]);
            x1 = std::max(x1, p[0]);
            z0 = std::min(z0, p[2]);
            z1 = std::max(z1, p[2]);
        }
        bool const first = x1 - x0 > z1 - z0; // along x: the first leg
        EXPECT_NEAR(first ? x1 - x0 : z1 - z0, 1.0, 1e-6);
        EXPECT_NEAR(first ? z1 - z0 : x1 - x0, 0.2, 1e-6);
        EXPECT_NEAR(first ? (z0 + z1) / 2 : (x0 + x1) / 2, first ? 0.0 : 10.5, 1e-6);
        // Where it starts along the path.
        starts.push_back(first ? x0 : 10.5 + z0);
    }
    std::sort(starts.begin(), starts.end());
    for (std::size_t k = 0; k < starts.size(); ++k)
        EXPECT_NEAR(starts[k], 1.0 + 2.0 * double(k), 1e-6);
}

TEST(RoadLinesServer, ASolidLineOutlinesTheWholeCurveAndDoubleLinesLieToBothSides) {
    {
        ServerHost h;
        std::vector<SrvCurve> const out =
            RlRun(h, {{0, 0, 0}, {10, 0, 0}}, "set \"Width\" 0.2\nset \"Line 1\" \"solid\"\n");
        ASSERT_EQ(out.size(), 1u);
        EXPECT_TRUE(out[0].closed);
        std::vector<SrvPolygon> const lines = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(RlArea(lines[0].corners), 10 * 0.2, 1e-6);
    }
    {
        // Lines Space 0.1 and width 0.2: the two lines' middles 0.15 to each side.
        ServerHost h;
        std::vector<SrvCurve> const out =
            RlRun(h, {{0, 0, 0}, {10, 0, 0}},
                  "set \"Width\" 0.2\nset \"Line 1\" \"solid\"\nset \"Mode\" \"double\"\n"
                  "set \"Lines Space\" 0.1\n");
        ASSERT_EQ(out.size(), 2u);
        std::vector<SrvPolygon> const lines = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(lines.size(), 2u);
        double zs[2];
        for (int k = 0; k < 2; ++k) {
            double lo = 1e9, hi = -1e9;
            for (SrvVec const& p : lines[std::size_t(k)].corners) {
                lo = std::min(lo, p[2]);
                hi = std::max(hi, p[2]);
            }
            EXPECT_NEAR(hi - lo, 0.2, 1e-6);
            zs[k] = (lo + hi) / 2;
        }
        EXPECT_NEAR(std::fabs(zs[0]), 0.15, 1e-6);
        EXPECT_NEAR(zs[0] + zs[1], 0.0, 1e-6);
    }
}

TEST(RoadLinesServer, DoubleLinesWithNoSpaceAreTwoClosedOutlinesThatTouch) {
    // Solid: one outline a side; dashes (1 long, 1 apart, from 1 along the 5 long path): two a
    // side. Each is closed, 0.2 wide, and no curve is left along the path between them.
    for (auto const& [line, outlines] : {std::pair{"solid", 2u}, std::pair{"dash", 4u}}) {
        SCOPED_TRACE(line);
        ServerHost h;
        std::string const type = std::string("\"") + line + "\"";
        std::vector<SrvCurve> const out =
            RlRun(h, {{0, 0, 0}, {5, 0, 0}},
                  "set \"Width\" 0.2\nset \"Mode\" \"double\"\nset \"Line 1\" " + type +
                      "\nset \"Line 2\" " + type + "\nset \"Lines Space\" 0\n");
        ASSERT_EQ(out.size(), outlines);
        for (SrvCurve const& c : out) EXPECT_TRUE(c.closed);
        std::vector<SrvPolygon> const lines = h.Polygons(VH_TYPE_CUR2);
        ASSERT_EQ(lines.size(), outlines);
        int above = 0;
        for (SrvPolygon const& l : lines) {
            double lo = 1e9, hi = -1e9;
            for (SrvVec const& p : l.corners) {
                lo = std::min(lo, p[2]);
                hi = std::max(hi, p[2]);
            }
            EXPECT_NEAR(hi - lo, 0.2, 1e-6);
            // Each lies to one side, its inner edge on the path.
            EXPECT_NEAR(std::min(std::fabs(lo), std::fabs(hi)), 0.0, 1e-6);
            above += lo > -1e-6 ? 1 : 0;
            EXPECT_NEAR(RlArea(l.corners), (outlines == 2u ? 5.0 : 1.0) * 0.2, 1e-6);
        }
        EXPECT_EQ(above, int(outlines / 2));
    }
}

TEST(RoadLinesServer, ACurveTooShortForADashKeepsItsCurveAndSaysSoOnce) {
    // Length 1 and gap 1 on a curve of 1.5, and a gap of 10 round a closed square of side 2
    // (8 long): no dash, the curve stays, and the user is told once, through the panel changes
    // that paint nothing still, which controls set the dashes. A gap that fits paints them:
    // dashes of 0.2 from 0.2, 0.6 and 1.0 on the first, of 1 from 1, 3 and 5 round the square.
    struct Case {
        std::vector<SrvVec> line;
        bool closed;
        char const* entries;
        char const* worse;
        char const* sound;
        std::size_t dashes;
    } const cases[] = {
        {{{0, 0, 0}, {1.5, 0, 0}},
         false,
         "set \"Line 1\" \"dash\"\n",
         "set \"Length\" 2\n",
         "set \"Length\" 0.2\nset \"Dash Space\" 0.2\n",
         3},
        {{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
         true,
         "set \"Line 1\" \"dash\"\nset \"Dash Space\" 10\n",
         "set \"Dash Space\" 12\n",
         "set \"Dash Space\" 1\n",
         3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.entries);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c.line, c.closed);
        h.SelectAll();
        ASSERT_TRUE(h.Run(std::string("activate RoadLines\n") + c.entries + c.worse));
        std::vector<SrvCurve> const kept = h.Curves(32);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].closed, c.closed);
        std::vector<std::string> const& r = h.host.Reports();
        ASSERT_EQ(r.size(), 1u);
        EXPECT_NE(r[0].find("error: No road line fits"), std::string::npos) << r[0];
        EXPECT_NE(r[0].find("\"Length\" and \"Dash Space\""), std::string::npos) << r[0];
        ASSERT_TRUE(h.Run(std::string(c.sound) + "accept\n"));
        std::vector<SrvCurve> const out = h.Curves(32);
        EXPECT_EQ(out.size(), c.dashes);
        for (SrvCurve const& d : out) EXPECT_TRUE(d.closed);
        EXPECT_EQ(h.host.Reports().size(), 1u);
    }
}

TEST(RoadLinesServer, ThePanelShowsWhatTheUsedLinesNeed) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RoadLines\n"));
    void* inst = LegInstance(h);
    int v = 0;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlMode, &v), VH_XPSET_REFRESH);
    v = 2;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlLine1, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(GetRoadLines(inst, e_RoadCtlSpace), nullptr);
    EXPECT_EQ(GetRoadLines(inst, e_RoadCtlLine2), nullptr);
    EXPECT_EQ(GetRoadLines(inst, e_RoadCtlLength), nullptr);
    EXPECT_NE(GetRoadLines(inst, e_RoadCtlDot), nullptr);
    // Line 2 counts in double mode only.
    v = 3;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlLine2, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(GetRoadLines(inst, e_RoadCtlDashDot), nullptr);
    v = 1;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_NE(GetRoadLines(inst, e_RoadCtlDashDot), nullptr);
    EXPECT_NE(GetRoadLines(inst, e_RoadCtlLength), nullptr);
    EXPECT_EQ(GetRoadLines(inst, e_RoadCtlDash), nullptr);
    // The offset error is at least a tenth of a pixel.
    double err = 0;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlOffsetErr, &err), VH_XPSET_REFRESH);
    EXPECT_GT(LegDouble(GetRoadLines(inst, e_RoadCtlOffsetErr)), 0.0);
    // A width of no paint is refused and the width kept.
    double const width = LegDouble(GetRoadLines(inst, e_RoadCtlWidth));
    EXPECT_GT(width, 0.0);
    double w = -1;
    ASSERT_EQ(SetRoadLines(inst, e_RoadCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetRoadLines(inst, e_RoadCtlWidth)), width);
    ASSERT_TRUE(h.Run("cancel\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Width must be at least 1e-05"), std::string::npos);
}

TEST(RoadLinesServer, AWidthOfNoneIsRefusedAsItIsTypedAndTheLinesStay) {
    // A line of no width paints nothing: 0 and -1 are refused naming "Width", the dashes of
    // width 0.2 already painted stay, and 0.3 paints them wider.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_rl_line);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate RoadLines\nset \"Width\" 0.2\nset \"Line 1\" \"dash\"\n"));
    std::vector<SrvCurve> const painted = h.Curves(32);
    ASSERT_EQ(painted.size(), 7u);
    for (char const* none : {"0", "-1"}) {
        SCOPED_TRACE(none);
        std::size_t const before = h.host.Reports().size();
        ASSERT_TRUE(h.Run(std::string("set \"Width\" ") + none + "\n"));
        std::vector<std::string> const& r = h.host.Reports();
        ASSERT_EQ(r.size(), before + 1);
        EXPECT_NE(r.back().find("error: Width must be at least 1e-05"), std::string::npos)
            << r.back();
        EXPECT_EQ(h.Curves(32).size(), painted.size());
    }
    ASSERT_TRUE(h.Run("set \"Width\" 0.3\naccept\n"));
    std::vector<SrvCurve> const wider = h.Curves(32);
    ASSERT_EQ(wider.size(), 7u);
    // A dash of length 1 outlined 0.3 wide (with its rounding of the corners of no more than
    // the outline's area).
    for (SrvCurve const& c : wider) {
        EXPECT_TRUE(c.closed);
        EXPECT_NEAR(RlArea(c.samples), 0.3, 0.3 * 0.05);
    }
}
