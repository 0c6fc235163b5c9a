// Typed values the clone tools refuse, through the stand-in host: a copy's scale of 0 or less
// (copies of no extent, or turned inside out), a scale towards the end of 0 or less, and a
// random scale from 100% on (a copy may be drawn at a scale of 0 or less), and scales more than
// 0 but below the builders' least size (copies whose faces have no area in the digits of their
// points). Each is told, naming the control; the selected source and what was copied stay, and
// a sound value typed next copies at its size. A scale the options kept below that is refused
// at the build, and so is a factor nearer 0 than "Factor" takes that a typed "Distance" gives.

#include "ServerHostKit.h"

#include "RefusalKit.h"

#include "SimMeshText.h"
#include "objects/clone/CloneOpt.h"
#include "objects/clone/LineClone.h"
#include "options/Opt.h"
#include "servers/frame/ToolServer.h"

#include <cmath>
#include <string>
#include <vector>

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
        // More than 0, yet copies of no area in the digits of their points.
        {"clone to line", &RfeCube, c_rfe_line, "Scale#1", "1e-300",
         "Scale#1 must be at least 0.001%: 1e-298% is not taken", false, "0.5",
         std::bind(&RfeCopies, _1, std::vector<double>{0.5, 0.5, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line, "Scale End", "1e-10",
         "Scale End must be at least 0.001%: 1e-08% is not taken", false, "0.5",
         std::bind(&RfeCopies, _1, std::vector<double>{1, 0.75, 0.5})},
        {"clone to line", &RfeCube, c_rfe_line + "set \"Random\" 1\n", "Scale#2", "0.9999999999",
         "Scale#2 must be at most 99.999%", false, "0.5", std::bind(&RfeRandomCopies, _1, 3, 0.5)},
        {"clone to point", &RfeCube, c_rfe_point, "Scale", "1e-300",
         "Scale must be at least 0.001%: 1e-298% is not taken", false, "2",
         std::bind(&RfeCopies, _1, std::vector<double>{2})},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// A scale the options kept from an earlier activation, below what the rows take now, copies
// nothing: the build says once which control holds it and its rule, the source stays, and the
// control typed anew copies at its size.
TEST(RefusedValuesEdit, AStoredCopyScaleOfNoExtentIsRefusedAtTheBuild) {
    struct Case {
        int set, tag;      // the option that keeps it
        char const* told;  // what the build's error holds
        char const* typed; // the control typed anew, and its value
        std::vector<double> scales;
    } const cases[] = {
        {Opt::e_CloneSrc,
         CloneSrcOpt::e_Scale,
         "Scale#1 must be at least 0.001%: 1e-298% is not taken.",
         "set \"Scale#1\" 0.5\n",
         {0.5, 0.5, 0.5}},
        {Opt::e_LineClone,
         LineCloneOpt::e_ScaleEnd,
         "Scale End must be at least 0.001%: 1e-298% is not taken.",
         "set \"Scale End\" 0.5\n",
         {1, 0.75, 0.5}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.told);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        RfeCube(h);
        std::string const scene = SimDumpText(h.Mesh(), h.Object());
        double* kept = ServerTagDouble(ServerOptSetTag(c.set, c.tag));
        ASSERT_NE(kept, nullptr);
        double const was = *kept;
        *kept = 1e-300;
        ASSERT_TRUE(h.Run(c_rfe_line + "accept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), scene);
        EXPECT_EQ(RefusedTold(h, 0, c.told), 1);
        RefusedExpectSound(h);
        ASSERT_TRUE(h.Run(c_rfe_line + c.typed + "accept\n"));
        RfeCopies(h, c.scales);
        RefusedExpectSound(h);
        *kept = was;
    }
}

// A scale's factor or distance more than 0 but below the builders' least size would scale the
// selection into faces of no area: refused, the box kept; a sound one halves it along the
// scale's vector, and a factor's sign still mirrors.
TEST(RefusedValuesEdit, AScaleJustAboveZeroIsRefused) {
    std::string const start =
        "activate ScaleTool\nclick top at 0 0 0\nclick top at 1 0 0\nclick top at 2 0 0\n";
    RefusedCase const cases[] = {
        {"scale", &RfeCube, start, "Factor", "1e-300",
         "Factor must be at least 0.001% or at most -0.001%: 1e-298% is not taken", false,
         "\"50%\"", std::bind(&RefusedExpectSolid, std::placeholders::_1, 0.5, 1e-9)},
        {"scale", &RfeCube, start, "Factor", "-1e-10",
         "Factor must be at least 0.001% or at most -0.001%: -1e-08% is not taken", false,
         "\"-50%\"", nullptr},
        {"scale", &RfeCube, start, "Distance", "1e-300",
         "Distance must be at least 1e-05: 1e-300 is not taken", false, "0.5",
         std::bind(&RefusedExpectSolid, std::placeholders::_1, 0.5, 1e-9)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}

// "Distance" takes its own least size, but against a reference vector 10 long that is a factor
// of 1e-6 (a tenth of what "Factor" takes), which would press the cube flat against the pivot:
// refused at the build with the factor's rule, the cube as it was, and a sound distance scales.
TEST(RefusedValuesEdit, ADistanceGivingAFactorNearerZeroThanItTakesIsRefusedAtTheBuild) {
    std::string const start =
        "activate ScaleTool\nclick top at 0 0 0\nclick top at 10 0 0\nclick top at 20 0 0\n";
    RefusedCase const cases[] = {
        {"scale", &RfeCube, start, "Distance", "1e-5",
         "Factor must be at least 0.001% or at most -0.001%: 0.0001% is not taken", true, "5",
         std::bind(&RefusedExpectSolid, std::placeholders::_1, 0.5, 1e-9)},
        {"scale", &RfeCube, start, "Distance", "9e-5",
         "Factor must be at least 0.001% or at most -0.001%: 0.0009% is not taken", true, "2.5",
         std::bind(&RefusedExpectSolid, std::placeholders::_1, 0.25, 1e-9)},
    };
    for (RefusedCase const& c : cases) RefusedExpect(c);
}
