// Typed values the clone tools refuse, through the stand-in host: a copy's scale of 0 or less
// (copies of no extent, or turned inside out), a scale towards the end of 0 or less, and a
// random scale from 100% on (a copy may be drawn at a scale of 0 or less). Each is told, naming
// the control; the selected source and what was copied stay, and a sound value typed next
// copies at its size.

#include "ServerHostKit.h"

#include "RefusalKit.h"

#include <cmath>

namespace {

// A selected unit cube from the origin, faces turned outwards.
void RfeCube(ServerHost& h) {
    h.AddMesh(
        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
        {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {3, 7, 6, 2}, {0, 4, 7, 3}, {1, 2, 6, 5}});
    h.SelectAll();
}

// The cube and its copies at the scales: closed cubes, their volumes summed.
void RfeCopies(ServerHost& h, std::vector<double> const& scales) {
    double v = 1;
    for (double s : scales) v += s * s * s;
    RefusedExpectSolid(h, v, 1e-9);
}

// The cube and n copies scaled at random within 1 - s .. 1 + s.
void RfeRandomCopies(ServerHost& h, int n, double s) {
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 6u * (n + 1));
    double const v = FacesVolume(
        faces, [](SrvPolygon const& f) -> auto& { return f.corners; });
    double const lo = 1 - s, hi = 1 + s;
    EXPECT_GE(v, 1 + n * lo * lo * lo - 1e-9);
    EXPECT_LE(v, 1 + n * hi * hi * hi + 1e-9);
}

std::string const c_rfe_line = "activate CloneToLine\nset \"Source Viewport\" 1\nset \"Count\" 3\n"
                               "click top at 0 0 8\nclick top at 12 0 8\n";
std::string const c_rfe_point = "activate CloneToPoint\nset \"Source Viewport\" 1\n"
                                "click top at 5 0 5\n";

} // namespace

TEST(RefusedValuesEdit, ACopyScaleOfNoExtentIsRefused) {
    using namespace std::placeholders;
    RefusedCase const cases[] = {
        {"clone to line", &RfeCube, c_rfe_line, "Scale#1", "0", "Scale#1 must be at least 0.001%",
         false, "0.5", std::bind(&RfeCopies, _1, std::vector<double>{0.5, 0.5, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line, "Scale#1", "-1",
         "Scale#1 must be at least 0.001%: -100% is not taken", false, "0.5",
         std::bind(&RfeCopies, _1, std::vector<double>{0.5, 0.5, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line, "Scale End", "0",
         "Scale End must be at least 0.001%", false, "0.5",
         std::bind(&RfeCopies, _1, std::vector<double>{1, 0.75, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line, "Scale End", "-1",
         "Scale End must be at least 0.001%", false, "0.5",
         std::bind(&RfeCopies, _1, std::vector<double>{1, 0.75, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line + "set \"Random\" 1\n", "Scale#2", "1.5",
         "Scale#2 must be at most 99.999%: 150% is not taken", false, "0.5",
         std::bind(&RfeRandomCopies, _1, 3, 0.5)},
        {"clone to point", &RfeCube, c_rfe_point, "Scale", "0", "Scale must be at least 0.001%",
         false, "2", std::bind(&RfeCopies, _1, std::vector<double>{2})},
        {"clone to point", &RfeCube, c_rfe_point, "Rand Scale", "1",
         "Rand Scale must be at most 99.999%", false, "0.5",
         std::bind(&RfeRandomCopies, _1, 1, 0.5)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}
