// The railing and edge-to-railing tools through the stand-in host, given an "Offset" (or a
// height) that carries the railing beyond 1e6 m from the origin along some axis: the railing is
// refused before anything of it is written, once, naming the control with its value and the way
// to change it; the path is kept, so that a value typed back builds the railing along it. An
// offset as large that keeps the railing within the range builds it.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "objects/railing/RailingOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/frame/ToolServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The walk's curve: a zigzag along x on the ground, and the three clicks it is picked (or the
// railing tool's chain clicked) by.
std::vector<SrvVec> const c_range_rail_curve{
    {-2, 0, 0}, {-1, 0, 0.5}, {0, 0, 0}, {1, 0, 0.5}, {2, 0, 0}};
std::string const c_range_rail_clicks = ArchClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}});

void RangeRailOptions() {
    auto set = [](int tag, int v) {
        if (int* p = ServerTagInt(ServerOptSetTag(Opt::e_Railing, tag))) *p = v;
    };
    set(RailingOpt::e_RailProfile, 2);
    set(RailingOpt::e_Post, 2);
    set(RailingOpt::e_PostPlace, 0);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

double RangeRailReach(std::vector<SrvVec> const& pts) {
    double most = 0;
    for (SrvVec const& p : pts)
        for (double c : p) most = std::max(most, std::fabs(c));
    return most;
}

} // namespace

TEST(RailingRange, ARailingCarriedBeyondTheRangeIsRefusedNamingTheControlAndKeepsItsPath) {
    struct Case {
        char const* tool;
        char const* control;
        char const* value; // as typed
        char const* told;  // what the refusal quotes; null: built within the range
    } const cases[] = {
        // The picked zigzag's rail set off 1e6 m lands at z = -1.1e6 (its offset runs across the
        // segments' mitres).
        {"EdgToRailing", "Offset", "1e6", "(\"Offset\" 1e+06 carries it there)"},
        {"EdgToRailing", "Offset", "999990", "(\"Offset\" 999990 carries it there)"},
        // Set off the other way, the same railing stays within 9e5 m.
        {"EdgToRailing", "Offset", "-1e6", nullptr},
        // The clicked chain's rail set off 1e6 m: its section reaches 2 cm past the range.
        {"Railing", "Offset", "1e6", "(\"Offset\" 1e+06 carries it there)"},
        {"Railing", "Offset", "-1e6", "(\"Offset\" -1e+06 carries it there)"},
        {"Railing", "Offset", "999990", nullptr},
        {"Railing", "High", "1e6", "(\"High\" 1e+06 carries it there)"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.tool) + " " + c.control + " " + c.value);
        ServerHost h;
        RangeRailOptions();
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine(c_range_rail_curve);
        std::vector<SrvPolygon> const before = h.Polygons();
        ASSERT_TRUE(h.Run(std::string("activate ") + c.tool + "\n" + c_range_rail_clicks));
        std::size_t const built = h.Polygons().size();
        ASSERT_GT(built, before.size());
        std::size_t const reported = h.host.Reports().size();
        ASSERT_TRUE(
            h.Run(std::string("set \"") + c.control + "\" " + c.value + "\nset \"Low\" 0\n"));
        std::vector<std::string> const& r = h.host.Reports();
        if (c.told == nullptr) {
            EXPECT_EQ(r.size(), reported);
            EXPECT_GT(h.Polygons().size(), before.size());
            EXPECT_LE(RangeRailReach(h.Points()), 1e6);
            EXPECT_GT(RangeRailReach(h.Points()), 5e5);
            continue;
        }
        // Nothing beyond the range is written, the scene is as it was, and the refusal is told
        // once (the second value set builds again), naming the control and its value.
        EXPECT_LE(RangeRailReach(h.Points()), 1e6);
        std::vector<SrvPolygon> const now = h.Polygons();
        ASSERT_EQ(now.size(), before.size());
        EXPECT_EQ(now[0].corners, before[0].corners);
        ASSERT_EQ(r.size(), reported + 1);
        EXPECT_NE(r.back().find("The railing would reach beyond 1e+06 m from the origin"),
                  std::string::npos)
            << r.back();
        EXPECT_NE(r.back().find(c.told), std::string::npos) << r.back();
        EXPECT_NE(r.back().find(std::string("Bring \"") + c.control + "\" nearer to 0"),
                  std::string::npos)
            << r.back();
        // The picks or the chain are kept: a sane value builds the railing along them.
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " +
                          (std::string(c.control) == "High" ? "0.9" : "0") + "\naccept\n"));
        EXPECT_EQ(h.Polygons().size(), built);
        EXPECT_LE(RangeRailReach(h.Points()), 3);
        EXPECT_EQ(h.host.Reports().size(), reported + 1);
    }
}
