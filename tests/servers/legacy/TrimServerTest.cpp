// The trim and extend tools driven end to end through the stand-in host on lines lying on the
// ground work plane, clicked in the top view: a trimmed curve keeps only the pieces outside
// its crossings, each ending exactly on a cutter; an extended curve ends exactly on the curve it
// runs into, moved (Reduce) or continued by a new line; clicks beside the curves, the switches
// and the panels.

#include "LegacyTestKit.h"

#include "servers/legacy/TrimServer.h"

namespace {

// The curves of the layer as their end pairs, each pair ordered by x then z.
std::vector<std::pair<SrvVec, SrvVec>> TrEnds(ServerHost& h) {
    std::vector<std::pair<SrvVec, SrvVec>> out;
    for (SrvCurve const& c : h.Curves()) {
        SrvVec a = c.start, b = c.end;
        if (b < a) std::swap(a, b);
        out.push_back({a, b});
    }
    std::sort(out.begin(), out.end());
    return out;
}

// The pieces of the line along x (the upright cutters left out), in order along x.
std::vector<std::pair<SrvVec, SrvVec>> TrPieces(ServerHost& h) {
    std::vector<std::pair<SrvVec, SrvVec>> out;
    for (auto const& e : TrEnds(h))
        if (std::abs(e.first[2] - e.second[2]) < 1e-9) out.push_back(e);
    return out;
}

void TrExpectNear(SrvVec const& got, SrvVec const& want) {
    EXPECT_LT(SrvDist(got, want), 1e-9) << got[0] << " " << got[1] << " " << got[2];
}

// A host with a line along x from -1 to 1 crossed by upright lines (along z) at each cutter x,
// all selected.
void TrCrossing(ServerHost& h, std::vector<double> const& cutters) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {1, 0, 0}});
    for (double x : cutters) h.AddPolyLine({{x, 0, -1}, {x, 0, 1}});
    h.SelectAll();
}

} // namespace

TEST(TrimServer, TheClickedPieceBetweenCrossingsIsCutAway) {
    struct Case {
        char const* what;
        std::vector<double> cutters;
        double click;
        std::vector<std::pair<double, double>> kept; // the pieces of the line left, along x
    };
    Case const cases[] = {
        {"an end piece", {0.0}, 0.6, {{-1, 0}}},
        {"the other end piece", {0.0}, -0.6, {{0, 1}}},
        {"a middle piece", {-0.5, 0.5}, 0.1, {{-1, -0.5}, {0.5, 1}}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.what);
        ServerHost h;
        TrCrossing(h, k.cutters);
        ASSERT_TRUE(h.Run("activate TrimTool\nclick top " + SrvAt({k.click, 0, 0}) + "\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        auto const ends = TrEnds(h);
        // The cutters stay whole; the line is left in its kept pieces.
        ASSERT_EQ(ends.size(), k.cutters.size() + k.kept.size());
        std::size_t found = 0;
        for (auto const& e : ends) {
            if (std::abs(e.first[2] - e.second[2]) > 1e-9) {
                EXPECT_NEAR(e.second[2] - e.first[2], 2.0, 1e-9); // a cutter, whole
                continue;
            }
            ASSERT_LT(found, k.kept.size());
            TrExpectNear(e.first, {k.kept[found].first, 0, 0});
            TrExpectNear(e.second, {k.kept[found].second, 0, 0});
            ++found;
        }
        EXPECT_EQ(found, k.kept.size());
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(TrEnds(h).size(), ends.size());
    }
}

TEST(TrimServer, EachClickIsItsOwnEditAndACancelTakesBackOnlyTheLast) {
    ServerHost h;
    TrCrossing(h, {-0.5, 0.5});
    ASSERT_TRUE(h.Run("activate TrimTool\nclick top " + SrvAt({0.8, 0, 0}) + "\n"));
    EXPECT_EQ(TrEnds(h).size(), 3u);
    // The second click cuts the piece left of -0.5 from what the first left.
    ASSERT_TRUE(h.Run("click top " + SrvAt({-0.8, 0, 0}) + "\n"));
    EXPECT_EQ(TrEnds(h).size(), 3u);
    auto pieces = TrPieces(h);
    ASSERT_EQ(pieces.size(), 1u);
    TrExpectNear(pieces[0].first, {-0.5, 0, 0});
    TrExpectNear(pieces[0].second, {0.5, 0, 0});
    ASSERT_TRUE(h.Run("cancel\n"));
    pieces = TrPieces(h);
    ASSERT_EQ(pieces.size(), 1u);
    TrExpectNear(pieces[0].first, {-1, 0, 0});
    TrExpectNear(pieces[0].second, {0.5, 0, 0});
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(TrimServer, AClickBesideTheCurvesOrWithCurvesOffChangesNothing) {
    for (bool curvesOff : {false, true}) {
        SCOPED_TRACE(curvesOff);
        ServerHost h;
        TrCrossing(h, {0.0});
        auto const before = TrEnds(h);
        ASSERT_TRUE(h.Run("activate TrimTool\n"));
        if (curvesOff) {
            ASSERT_TRUE(h.Run("set \"trim curves\" 0\n"));
        }
        SrvVec const at = curvesOff ? SrvVec{0.6, 0, 0} : SrvVec{0.6, 0, 0.6};
        ASSERT_TRUE(h.Run("click top " + SrvAt(at) + "\naccept\n"));
        EXPECT_EQ(TrEnds(h), before);
        EXPECT_TRUE(h.host.Reports().empty());
        int on = 1;
        ASSERT_TRUE(h.Run("activate TrimTool\n"));
        ASSERT_EQ(SetTrim(LegInstance(h), e_TrimCtlCurves, &on), VH_XPSET_REFRESH);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(TrimServer, ThePanelsStoreTheirSwitches) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate TrimTool\n"));
    void* inst = LegInstance(h);
    EXPECT_EQ(LegInt(GetTrim(inst, e_TrimCtlCurves)), 1);
    EXPECT_EQ(LegInt(GetTrim(inst, e_TrimCtlPolygons)), 1);
    int v = 5;
    ASSERT_EQ(SetTrim(inst, e_TrimCtlPolygons, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetTrim(inst, e_TrimCtlPolygons)), 1);
    v = 0;
    ASSERT_EQ(SetTrim(inst, e_TrimCtlPolygons, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_trim_polygons), 0);
    EXPECT_EQ(SetTrim(inst, 0x8777, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\nactivate ExtendTool\n"));
    inst = LegInstance(h);
    EXPECT_EQ(LegInt(GetExtend(inst, e_ExtendCtlReduce)), 1);
    ASSERT_EQ(SetExtend(inst, e_ExtendCtlReduce, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_extend_reduce), 0);
    EXPECT_EQ(GetExtend(inst, 0x8001), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(ExtendServer, TheClickedEndReachesTheNextCurveExactly) {
    for (int reduce : {1, 0}) {
        SCOPED_TRACE(reduce);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{-1, 0, 0}, {-0.2, 0, 0}});
        h.AddPolyLine({{0.5, 0, -1}, {0.5, 0, 1}});
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate ExtendTool\n"));
        // Nothing is built before the first click.
        EXPECT_EQ(h.host.Tool().builds, 0);
        ASSERT_TRUE(h.Run("set Reduce " + std::to_string(reduce) + "\n"));
        ASSERT_TRUE(h.Run("click top " + SrvAt({-0.3, 0, 0}) + "\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        auto const ends = TrEnds(h);
        if (reduce != 0) {
            ASSERT_EQ(ends.size(), 2u);
            TrExpectNear(ends[0].first, {-1, 0, 0});
            TrExpectNear(ends[0].second, {0.5, 0, 0});
        } else {
            ASSERT_EQ(ends.size(), 3u);
            TrExpectNear(ends[0].first, {-1, 0, 0});
            TrExpectNear(ends[0].second, {-0.2, 0, 0});
            TrExpectNear(ends[1].first, {-0.2, 0, 0});
            TrExpectNear(ends[1].second, {0.5, 0, 0});
        }
        // The edit is kept at once, and a later change of the panel extends nothing again.
        ASSERT_TRUE(h.Run("set Reduce " + std::to_string(1 - reduce) + "\n"));
        EXPECT_EQ(TrEnds(h), ends);
        ASSERT_TRUE(h.Run("cancel\n"));
        EXPECT_EQ(TrEnds(h), ends);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ExtendServer, AClickBesideTheCurvesWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{-1, 0, 0}, {-0.2, 0, 0}});
    h.AddPolyLine({{0.5, 0, -1}, {0.5, 0, 1}});
    h.SelectAll();
    auto const before = TrEnds(h);
    ASSERT_TRUE(h.Run("activate ExtendTool\nclick top " + SrvAt({-0.3, 0, 0.7}) + "\naccept\n"));
    EXPECT_EQ(TrEnds(h), before);
    EXPECT_TRUE(h.host.Reports().empty());
}
