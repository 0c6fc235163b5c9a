// The auto roof tool over rings of walls drawn with the wall tool, as a user builds a house: a
// ring's room is covered, a second ring inside the room is covered with it, and a courtyard drawn
// as a closed curve at the top of the walls inside the room is left open. Each must give one
// closed shell: no roof or bottom of its own for what lies inside the outline.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/AutoRoofServer.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A closed chain of walls round the rectangle x0 .. x1, z0 .. z1 on the ground (0.2 wide).
std::string YardToolRing(double x0, double z0, double x1, double z1) {
    return "activate WallTool\n" +
           ArchClicks("top", {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}) +
           "button \"Close\"\naccept\n";
}

// The plan area of the faces turned down (y up).
double YardToolBottomArea(std::vector<SrvPolygon> const& faces) {
    double a = 0.0;
    for (SrvPolygon const& f : faces) {
        SrvVec const n = ArchNormal(f);
        if (n[1] < 0) a += -n[1] / 2;
    }
    return a;
}

// A hip roof over a by b (a >= b) at 45 degrees: (b h / 2)(a - b) + b^2 h / 3, h = b / 2.
double YardToolHip(double a, double b) {
    double const h = b / 2;
    return (b * h / 2) * (a - b) + b * b * h / 3;
}

} // namespace

TEST(AutoRoofYardTool, RingsOfWallsAndACourtyardInTheirRoomGiveOneClosedShell) {
    struct Case {
        char const* name;
        bool innerRing; // a second ring 2 inside the first
        bool yard;      // a closed curve 3 by 2 in the room at the top of the walls
    } const cases[] = {
        {"one ring", false, false},
        {"a ring inside a ring", true, false},
        {"a courtyard curve in the room", false, true},
    };
    // The outer outline of the walls round 0 .. 8 by 0 .. 6: 8.2 by 6.2.
    double const a = 8.2, b = 6.2;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        std::string script = "new\nlayers 1\n" + YardToolRing(0, 0, 8, 6);
        if (c.innerRing) script += YardToolRing(2, 2, 6, 4);
        ASSERT_TRUE(h.Run(script));
        // The walls' top (the footprint's plane).
        double const top = ArchBounds(h.Points()).hi[1];
        if (c.yard)
            h.AddPolyLine({{2.5, top, 2}, {5.5, top, 2}, {5.5, top, 4}, {2.5, top, 4}}, true);
        std::size_t const before = h.Polygons(VH_TYPE_FACE).size();
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate AutoRoof\nclick top 300 300\naccept\n"));
        std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
        std::vector<SrvPolygon> const roof(all.begin() + long(before), all.end());
        ASSERT_FALSE(roof.empty());
        EXPECT_TRUE(ArchClosed(roof));
        double const v = ArchVolume(roof);
        if (c.yard) {
            // Round the courtyard: its bottom stays open, and the roof stands lower than the
            // hip roof over the whole outline.
            EXPECT_NEAR(YardToolBottomArea(roof), a * b - 6.0, 1e-6);
            EXPECT_LT(v, YardToolHip(a, b) - 1e-3);
            EXPECT_GT(v, 0.0);
        } else {
            // Covered whole: the hip roof over the outer outline, one bottom under it.
            EXPECT_NEAR(YardToolBottomArea(roof), a * b, 1e-6);
            EXPECT_NEAR(v, YardToolHip(a, b), 1e-6);
        }
        EXPECT_TRUE(h.host.Reports().empty()) << h.host.Reports().front();
    }
}
