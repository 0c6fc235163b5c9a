// The "Offset" of the vector tools shows the vector it holds, through the stand-in host: the
// move, the vector clone and the distance tool after their two clicks, "Offset" typed as 0 or
// as a vector too short for its length to be told from 0, then as a sound vector. The panel
// shows each vector as it stands (not nothing), the move and the clone of no offset say that
// nothing is done, and the sound offset moves the box by itself.

#include "ServerHostKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace {

struct OsCase {
    char const* tool;
    bool box;
    char const* said; // what the tool says of an offset of no length; null: nothing
};

// The vector the panel shows for "Offset"; false when it shows none.
bool OsShown(ServerHost& h, std::array<double, 3>& v) {
    SimPanelValue const shown = h.host.ShownValue("Offset");
    auto const* t = std::get_if<std::array<double, 3>>(&shown);
    if (t == nullptr) return false;
    v = *t;
    return true;
}

} // namespace

TEST(OffsetShown, TheOffsetShowsTheVectorItHoldsEvenOfNoLength) {
    OsCase const cases[] = {
        {"MoveTool", true, "the \"Offset\" is 0."},
        {"VectorClone", true, "the \"Offset\" is 0."},
        {"DistanceTool", false, nullptr},
    };
    for (OsCase const& c : cases) {
        SCOPED_TRACE(c.tool);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (c.box) {
            h.AddBox();
            h.SelectAll();
        }
        std::vector<SrvVec> const input = h.Points();
        ASSERT_TRUE(h.Run(std::string("activate ") + c.tool +
                          "\nclick top at 0 0 0\nclick top at 2 0 0\n"));
        std::array<double, 3> v{};
        ASSERT_TRUE(OsShown(h, v));
        EXPECT_NEAR(std::hypot(v[0], v[1], v[2]), 2, 1e-9);
        std::size_t const from = h.host.Reports().size();
        for (char const* typed : {"0 0 0", "1e-300 1e-300 1e-300"}) {
            SCOPED_TRACE(typed);
            h.host.Run(SimReadScript(std::string("set \"Offset\" ") + typed + "\n"));
            ASSERT_TRUE(OsShown(h, v)) << "the panel shows nothing";
            EXPECT_LE(std::hypot(v[0], v[1], v[2]), 1e-299);
            if (c.box) {
                EXPECT_EQ(h.Points(), input);
            }
        }
        if (c.said != nullptr) {
            int told = 0;
            for (std::size_t i = from; i < h.host.Reports().size(); ++i)
                told += h.host.Reports()[i].find(c.said) != std::string::npos;
            EXPECT_EQ(told, 1);
        }
        ASSERT_TRUE(h.Run("set \"Offset\" 0.5 0.25 0\n"));
        ASSERT_TRUE(OsShown(h, v));
        EXPECT_NEAR(v[0], 0.5, 1e-12);
        EXPECT_NEAR(v[1], 0.25, 1e-12);
        EXPECT_NEAR(v[2], 0, 1e-12);
        if (std::string(c.tool) == "MoveTool") {
            ASSERT_TRUE(h.Run("accept\n"));
            std::vector<SrvVec> moved = input;
            for (SrvVec& p : moved) p = {p[0] + 0.5, p[1] + 0.25, p[2]};
            std::vector<SrvVec> now = h.Points();
            ASSERT_EQ(now.size(), moved.size());
            for (std::size_t i = 0; i < now.size(); ++i)
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(now[i][k], moved[i][k], 1e-12);
        }
    }
}
