// The curve divide tool driven end to end through the stand-in host: activated on selected
// lines it divides each at once into "Count" segments of equal length, again at each change of
// the count; what is not selected stays; clicks do nothing; the count never goes below 2.

#include "LegacyTestKit.h"

#include "servers/legacy/CurDivideServer.h"

namespace {

// Two selected lines on the ground (lengths 2 and 1) and an unselected one far off.
void CdLines(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
    h.AddPolyLine({{0, 0, 1}, {0, 0, 2}});
    h.SelectAll();
    h.AddPolyLine({{5, 0, 5}, {6, 0, 5}});
}

// Of every curve of the layer, ascending by length: its segment count and the length of each
// segment.
std::vector<std::pair<int, std::vector<double>>> CdSegments(ServerHost& h) {
    int const perSeg = 16;
    std::vector<std::pair<double, std::pair<int, std::vector<double>>>> by;
    for (SrvCurve const& c : h.Curves(perSeg)) {
        std::vector<double> lengths(std::size_t(c.segments), 0.0);
        for (std::size_t i = 1; i < c.samples.size(); ++i)
            lengths[(i - 1) / perSeg] += SrvDist(c.samples[i - 1], c.samples[i]);
        by.push_back({c.length, {c.segments, lengths}});
    }
    std::sort(by.begin(), by.end());
    std::vector<std::pair<int, std::vector<double>>> out;
    for (auto const& b : by) out.push_back(b.second);
    return out;
}

// Each of the two selected lines (lengths 1 and 2) in n segments of equal length, and the
// unselected one (length 1, far off) whole; every curve still one curve.
void CdExpectPieces(ServerHost& h, int n) {
    auto const got = CdSegments(h);
    ASSERT_EQ(got.size(), 3u);
    int whole = 0;
    for (auto const& [segments, lengths] : got) {
        double total = 0;
        for (double l : lengths) total += l;
        if (segments == 1 && std::abs(total - 1.0) < 1e-9) {
            ++whole;
            continue;
        }
        EXPECT_EQ(segments, n);
        for (double l : lengths) EXPECT_NEAR(l, total / n, 1e-9);
    }
    EXPECT_EQ(whole, 1);
}

} // namespace

TEST(CurDivideServer, SelectedCurvesDivideAtOnceIntoEqualSegments) {
    ServerHost h;
    CdLines(h);
    ASSERT_TRUE(h.Run("activate CurDivide\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    CdExpectPieces(h, 2);
    // A new count divides the layer as it was, not the pieces of the last build.
    ASSERT_TRUE(h.Run("set Count 5\n"));
    CdExpectPieces(h, 5);
    // Clicks and drags in the viewport change nothing.
    ASSERT_TRUE(h.Run("click top at 0 0 0\ndrag top at 0 0 0 to at 0.5 0 0.5\n"));
    CdExpectPieces(h, 5);
    ASSERT_TRUE(h.Run("accept\n"));
    CdExpectPieces(h, 5);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(CurDivideServer, ACountBelowTwoIsStoredAsTwo) {
    for (int typed : {1, 0, -4}) {
        SCOPED_TRACE(typed);
        ServerHost h;
        CdLines(h);
        ASSERT_TRUE(h.Run("activate CurDivide\nset Count 3\n"));
        int v = typed;
        ASSERT_EQ(SetCurDivide(LegInstance(h), e_CurDivideCtlCount, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(v, 2);
        EXPECT_EQ(LegInt(GetCurDivide(LegInstance(h), e_CurDivideCtlCount)), 2);
        EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_divide_count), 2);
        ASSERT_TRUE(h.Run("cancel\n"));
        // The count is kept for the next activation.
        ASSERT_TRUE(h.Run("activate CurDivide\n"));
        CdExpectPieces(h, 2);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(CurDivideServer, NothingSelectedWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
    ASSERT_TRUE(h.Run("activate CurDivide\naccept\n"));
    auto const got = CdSegments(h);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].first, 1);
    EXPECT_TRUE(h.host.Reports().empty());
}
