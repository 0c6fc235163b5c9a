// The least size of a round section the railing tool builds: the host shows a surface in single
// precision at the display division, and a round rail so thin against how far it lies from the
// origin shows end faces that fold or drop. Such a railing is refused before it is written,
// naming the "Size" row with its value and the least one, and the chain is kept, so that a
// larger size builds along it; at the same size nearer the origin, or at a larger one, every
// face the host shows is there and of the area its size gives.

#include "ServerHostKit.h"

#include "RefusalKit.h"

#include "servers/arch/ArchServerKit.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// The faces of the current object as the host shows them (the saved OBJ), and the least area of
// their triangles.
struct RrsShown {
    int faces = 0;
    double leastTriangle = 0;
};

RrsShown RrsSave(ServerHost& h) {
    RrsShown out;
    EXPECT_TRUE(h.Run("save rrs\n"));
    std::ifstream obj(h.out.Path() + "/rrs.obj");
    std::vector<SrvVec> v;
    out.leastTriangle = 1e300;
    for (std::string line; std::getline(obj, line);) {
        if (line.rfind("v ", 0) == 0) {
            SrvVec p{};
            std::sscanf(line.c_str() + 2, "%lf %lf %lf", &p[0], &p[1], &p[2]);
            v.push_back(p);
        } else if (line.rfind("f ", 0) == 0) {
            ++out.faces;
            std::vector<int> idx;
            std::size_t at = 2;
            while (at < line.size()) {
                idx.push_back(std::atoi(line.c_str() + at) - 1);
                at = line.find(' ', at);
                if (at == std::string::npos) break;
                ++at;
            }
            if (idx.size() != 3) continue;
            SrvVec const& a = v[std::size_t(idx[0])];
            SrvVec const& b = v[std::size_t(idx[1])];
            SrvVec const& c = v[std::size_t(idx[2])];
            SrvVec const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            SrvVec const w{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            double const area =
                0.5 * std::hypot(u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2],
                                 u[0] * w[1] - u[1] * w[0]);
            out.leastTriangle = std::min(out.leastTriangle, area);
        }
    }
    return out;
}

// The railing tool's default railing (a round top rail, nothing else) along two segments of 2 m
// at x0 along the ground, its rail's "Size#1" typed as size.
std::string RrsRailing(double x0, char const* size) {
    return "new\nlayers 1\nactivate Railing\nset \"Size#1\" " + std::string(size) + "\n" +
           "click top " + SrvAt({x0, 0, 0}) + "\nclick top " + SrvAt({x0 + 2, 0, 0}) +
           "\nclick top " + SrvAt({x0 + 2, 0, 2}) + "\n";
}

} // namespace

// Measured: at 2 m from the origin a rail of 3e-5 drops a third of its end faces, one of 5e-5
// shows one folded to a sixth of its neighbours; at 1 km one of 0.01 is as thin. Each is refused
// once with nothing written, naming "Size#1" and its value, and a larger size then builds along
// the kept chain.
TEST(RailingRoundSize, ARoundRailTooThinForWhereItLiesIsRefusedAndTheChainKept) {
    struct Case {
        double x0;
        char const* size;
        char const* larger;
    } const cases[] = {{0, "1.1e-05", "0.0001"},
                       {0, "3e-05", "0.0001"},
                       {0, "5e-05", "0.0001"},
                       {1000, "0.01", "0.04"},
                       {-1000, "0.01", "0.04"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + " m, " + c.size);
        ServerHost h;
        ASSERT_TRUE(h.Run(RrsRailing(c.x0, c.size)));
        EXPECT_TRUE(h.Points().empty());
        std::string const told =
            "\"Size#1\" " + std::string(c.size) + " is too small for a round rail";
        EXPECT_EQ(RefusedTold(h, 0, told), 1);
        EXPECT_EQ(RefusedTold(h, 0, "ask for a larger \"Size#1\""), 1);
        ASSERT_TRUE(h.Run("set \"Size#1\" " + std::string(c.larger) + "\naccept\n"));
        EXPECT_EQ(RefusedTold(h, 0, told), 1);
        RrsShown const shown = RrsSave(h);
        // Four surfaces a segment shown as 32 quads each, and two round end faces of 126
        // triangles each, as a rail of any sound size gives.
        EXPECT_EQ(shown.faces, 2 * 4 * 32 + 2 * 126);
    }
}

// Sizes the host shows soundly where they lie: every face is there, and the least triangle of
// the end faces is the share of the section's area a circle of 128 points gives (1.1e-5 of
// the size squared), not a folded sliver.
TEST(RailingRoundSize, ARoundRailShownSoundlyIsBuiltWithEveryFace) {
    struct Case {
        double x0;
        char const* size;
        double value;
    } const cases[] = {{0, "0.0003", 3e-4},
                       {0, "0.04", 0.04},
                       {20, "0.003", 3e-3},
                       {1000, "0.04", 0.04},
                       {-1000, "0.08", 0.08}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.x0) + " m, " + c.size);
        ServerHost h;
        ASSERT_TRUE(h.Run(RrsRailing(c.x0, c.size) + "accept\n"));
        EXPECT_EQ(RefusedTold(h, 0, "is too small"), 0);
        RrsShown const shown = RrsSave(h);
        EXPECT_EQ(shown.faces, 2 * 4 * 32 + 2 * 126);
        EXPECT_GT(shown.leastTriangle, 0.9e-5 * c.value * c.value);
    }
}
