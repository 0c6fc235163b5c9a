// The railing's filling (between its sub-rails and posts) through the stand-in host: each panel is
// a closed slab turned outwards, along a chain that turns either way and with its high end typed
// below its low one.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "SolidCheck.h"

#include <string>
#include <vector>

namespace {

// The faces of the filling's panels.
std::vector<SrvPolygon> FillingFaces(ServerHost& h) {
    std::vector<SrvPolygon> out;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.surface == "Fill") out.push_back(f);
    return out;
}

TEST(RailingFilling, EachPanelIsAClosedSlabTurnedOutwards) {
    struct Case {
        char const* name;
        std::vector<SrvVec> chain;
        char const* typed;
    } const cases[] = {
        {"turning left", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}}, ""},
        {"turning right", {{0, 0, 0}, {2, 0, 0}, {2, 0, -2}}, ""},
        {"high below low",
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}},
         "set \"Low\" 0.9\nset \"High\" 0.1\n"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Railing\nset \"Sub-Rail\" 2\nset \"Posts\" "
                          "2\nset \"Sub-Posts\" 2\nset \"Filling\" 1\n" +
                          ArchClicks("top", c.chain) + c.typed + "accept\n"));
        std::vector<SrvPolygon> const fill = FillingFaces(h);
        ASSERT_FALSE(fill.empty());
        // Every edge used once each way: the panels close their slabs consistently; and the
        // volume they enclose is positive: the slabs face outwards.
        EXPECT_TRUE(ArchClosed(fill));
        EXPECT_GT(ArchVolume(fill), 0);
    }
}

} // namespace
