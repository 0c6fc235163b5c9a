// Widths the chain tools of architecture refuse, through the stand-in host: a wall, a line
// stair or a line roof wider than a bend of its chain allows (a face, side or eave offset past
// the end of a segment by the bends at its ends would turn back, and the wall, the flights or
// the roof's slopes fold over themselves or have faces of no area), on an L of two segments 2 long
// and round a closed square of side 2. Each is told once, naming "Width"; nothing is written, the
// chain stays, and a sound width typed next builds the wall of its outline's area or the stair
// across its width.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "RefusalKit.h"

#include <cmath>
#include <functional>

namespace {

std::vector<SrvVec> const c_rwa_l{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}};
std::vector<SrvVec> const c_rwa_square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};

// A triangle far from the chain, there before the tool (the scene a refused build leaves as it
// was: the surface the tool's first build wrote stays with it).
void RwaFarTriangle(ServerHost& h) {
    h.AddPolygon(VH_TYPE_FACE, {{100, 0, 100}, {101, 0, 100}, {100, 0, 101}});
}

// The faces the tool built: all but the far triangle, which is still there.
std::vector<SrvPolygon> RwaBuilt(ServerHost& h) {
    std::vector<SrvPolygon> built;
    int far = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
        if (f.corners[0][0] >= 50)
            ++far;
        else
            built.push_back(f);
    EXPECT_EQ(far, 1);
    return built;
}

// A wall, 2D or 3D (2.5 high), on a side (0 left, 1 right, 2 centred), along the chain.
std::string RwaWall(int dim, int side, std::vector<SrvVec> const& chain, bool closed = false) {
    return "activate WallTool\nset \"\" " + std::to_string(dim) + "\nset \"Height\" 2.5\n" +
           "set \"Side\" " + std::to_string(side) + "\nset \"Width\" 0.2\n" +
           ArchClicks("top", chain) + (closed ? "button \"Close\"\n" : "");
}

// The flat wall: one face on the ground of the area.
void RwaFlatWall(ServerHost& h, double area) {
    std::vector<SrvPolygon> const faces = RwaBuilt(h);
    ASSERT_EQ(faces.size(), 1u);
    EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), area, 1e-9);
    for (SrvVec const& p : faces[0].corners) EXPECT_NEAR(p[1], 0, 1e-12);
}

// The solid wall 2.5 high over the area: closed, turned outwards.
void RwaSolidWall(ServerHost& h, double area) {
    std::vector<SrvPolygon> const faces = RwaBuilt(h);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), area * 2.5, 1e-9);
}

// A line stair, 3D, on a side, along the L.
std::string RwaStair(int side) {
    return "activate LineStairTool\nset \"Side\" " + std::to_string(side) +
           "\nset \"Width\" 0.5\n" + ArchClicks("top", c_rwa_l);
}

// The stair centred on the L at the width: closed solids over the plan that reaches half the
// width to each side of the chain, out to the mitred outer corner.
void RwaStairAcross(ServerHost& h, double width) {
    std::vector<SrvPolygon> const faces = RwaBuilt(h);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_GT(ArchVolume(faces), 0);
    ArchBox const b = ArchBounds(faces);
    EXPECT_NEAR(b.lo[0], 0, 1e-9);
    EXPECT_NEAR(b.hi[0], 2 + width / 2, 1e-9);
    EXPECT_NEAR(b.lo[2], -width / 2, 1e-9);
    EXPECT_NEAR(b.hi[2], 2, 1e-9);
}

// A gabled line roof at 45 degrees, centred on the chain.
std::string RwaRoof(std::vector<SrvVec> const& chain, bool closed = false) {
    return "activate RoofLineTool\nset \"Roof Type\" 0\nset \"Side\" 2\nset \"Width\" 0.5\n"
           "set \"Side Slope\" \"45deg\"\n" +
           ArchClicks("top", chain) + (closed ? "button \"Close\"\n" : "");
}

// The roof centred on a chain of the length at the width: a closed solid over a mitred band,
// its section the triangle of that base rising half the width to the ridge over the chain.
void RwaRoofAlong(ServerHost& h, double length, double width) {
    std::vector<SrvPolygon> const faces = RwaBuilt(h);
    ASSERT_FALSE(faces.empty());
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), width * width / 4 * length, 1e-9);
    EXPECT_NEAR(ArchBounds(faces).hi[1], width / 2, 1e-9);
}

} // namespace

TEST(RefusedWidthArch, AWallStairOrRoofWiderThanABendOfItsChainAllowsIsRefused) {
    using namespace std::placeholders;
    char const* const wall = "The wall is wider than a bend of its path allows (\"Width\"";
    char const* const stair = "The stair is wider than a bend of its chain allows (\"Width\"";
    char const* const roof = "The roof is wider than a bend of its chain allows (\"Width\"";
    // The L turns left: the left side is its inside. A centred wall of width w covers w times
    // the chain's length 4, a left one w less a square of w at the corner, a right one w more.
    RefusedCase const cases[] = {
        // Half the width as long as a segment: the inner face has no length.
        {"wall", &RwaFarTriangle, RwaWall(0, 2, c_rwa_l), "Width", "4", wall, true, "1.9",
         std::bind(&RwaFlatWall, _1, 1.9 * 4)},
        {"wall", &RwaFarTriangle, RwaWall(0, 2, c_rwa_l), "Width", "5", wall, true, "1",
         std::bind(&RwaFlatWall, _1, 4.0)},
        {"wall", &RwaFarTriangle, RwaWall(0, 2, c_rwa_l), "Width", "100", wall, true, "1",
         std::bind(&RwaFlatWall, _1, 4.0)},
        {"wall", &RwaFarTriangle, RwaWall(1, 2, c_rwa_l), "Width", "5", wall, true, "1",
         std::bind(&RwaSolidWall, _1, 4.0)},
        {"wall", &RwaFarTriangle, RwaWall(0, 0, c_rwa_l), "Width", "3", wall, true, "1",
         std::bind(&RwaFlatWall, _1, 4.0 - 1.0)},
        // Round a closed square each corner takes the half width from both its sides.
        {"wall", &RwaFarTriangle, RwaWall(1, 2, c_rwa_square, true), "Width", "2", wall, true,
         "1.5", std::bind(&RwaSolidWall, _1, 1.5 * 8)},
        {"line stair", &RwaFarTriangle, RwaStair(2), "Width", "4", stair, true, "3",
         std::bind(&RwaStairAcross, _1, 3.0)},
        {"line stair", &RwaFarTriangle, RwaStair(2), "Width", "-4", stair, true, "1",
         std::bind(&RwaStairAcross, _1, 1.0)},
        {"line stair", &RwaFarTriangle, RwaStair(2), "Width", "6", stair, true, "2",
         std::bind(&RwaStairAcross, _1, 2.0)},
        // The roof's eave on the inside of the bend is offset by half the width.
        {"line roof", &RwaFarTriangle, RwaRoof(c_rwa_l), "Width", "6", roof, true, "1",
         std::bind(&RwaRoofAlong, _1, 4.0, 1.0)},
        {"line roof", &RwaFarTriangle, RwaRoof(c_rwa_l), "Width", "-6", roof, true, "2",
         std::bind(&RwaRoofAlong, _1, 4.0, 2.0)},
        {"line roof", &RwaFarTriangle, RwaRoof(c_rwa_l), "Width", "1e6", roof, true, "1",
         std::bind(&RwaRoofAlong, _1, 4.0, 1.0)},
        {"line roof", &RwaFarTriangle, RwaRoof(c_rwa_square, true), "Width", "2.5", roof, true, "1",
         std::bind(&RwaRoofAlong, _1, 8.0, 1.0)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

TEST(RefusedWidthArch, AWallOnTheOutsideOfItsBendsTakesAnyWidth) {
    // The right of the L is the outside of its bend: the face there is mitred, never short.
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    RwaFarTriangle(h);
    ASSERT_TRUE(h.Run(RwaWall(0, 1, c_rwa_l) + "set \"Width\" 3\naccept\n"));
    RwaFlatWall(h, 3 * 4 + 9);
    RefusedExpectSound(h);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(RefusedWidthArch, ARoofOnTheOutsideOfItsBendsTakesAnyWidth) {
    // A roof lying to one side of the L: on its inside the band's inner eave is offset by the
    // whole width, which 3 takes past the end of a segment 2 long; on its outside the eave is
    // mitred, never short, and the roof is built out there, its ridge over the band's middle.
    char const* const roof = "The roof is wider than a bend of its chain allows (\"Width\"";
    struct Side {
        int side;
        bool inside;
    };
    for (Side const s : {Side{0, true}, Side{1, false}}) {
        SCOPED_TRACE("Side " + std::to_string(s.side));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RwaFarTriangle(h);
        std::size_t const reported = h.host.Reports().size();
        ASSERT_TRUE(h.Run("activate RoofLineTool\nset \"Roof Type\" 0\nset \"Side\" " +
                          std::to_string(s.side) +
                          "\nset \"Width\" 3\nset \"Side Slope\" \"45deg\"\n" +
                          ArchClicks("top", c_rwa_l) + "accept\n"));
        EXPECT_EQ(RefusedTold(h, reported, roof), s.inside ? 1 : 0);
        std::vector<SrvPolygon> const faces = RwaBuilt(h);
        if (s.inside) {
            EXPECT_TRUE(faces.empty());
            continue;
        }
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(ArchClosed(faces));
        ArchBox const b = ArchBounds(faces);
        EXPECT_NEAR(b.lo[2], -3, 1e-9);
        EXPECT_NEAR(b.hi[0], 5, 1e-9);
        EXPECT_NEAR(b.hi[1], 1.5, 1e-9);
        // The band 3 wide along the L's outside: its section's triangle over each leg's
        // centreline, which runs half the width out, 2 + 1.5 long on each leg.
        EXPECT_NEAR(ArchVolume(faces), 3 * 1.5 / 2 * 2 * 3.5, 1e-9);
        RefusedExpectSound(h);
    }
}
