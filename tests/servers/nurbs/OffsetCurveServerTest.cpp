// The Offset Curve server driven end to end through the stand-in host: picked curve segments
// offset in the top view by the typed distance (every sample of the offset at that distance
// from the base, to 1e-9), closed outlines on their side, open chains on both sides in
// "Double"; removing the base curve keeps its unpicked pieces and writes no duplicate; a
// picked polygon edge never removes its polygon; a build without zones writes nothing; the
// panel's mode-dependent switches and stored values.

#include "NurbsServerTestKit.h"

#include "ntools/edit/OffsetCurNurbs.h"
#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetCurveServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

OCurOpt* OcOptions() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<OCurOpt>(Opt::e_OffsetCur) : nullptr;
}

// The distance of p from the segment a-b.
double OcSegDist(SrvVec const& p, SrvVec const& a, SrvVec const& b) {
    double ab[3], ap[3];
    double l2 = 0, t = 0;
    for (int k = 0; k < 3; ++k) {
        ab[k] = b[k] - a[k];
        ap[k] = p[k] - a[k];
        l2 += ab[k] * ab[k];
        t += ab[k] * ap[k];
    }
    t = l2 > 0 ? std::clamp(t / l2, 0.0, 1.0) : 0.0;
    SrvVec q{a[0] + t * ab[0], a[1] + t * ab[1], a[2] + t * ab[2]};
    return SrvDist(p, q);
}

// The distance of p from a polyline (closed back to its first point when closed).
double OcPolyDist(SrvVec const& p, std::vector<SrvVec> const& pts, bool closed) {
    double best = 1e300;
    std::size_t const n = pts.size();
    for (std::size_t k = 0; k + (closed ? 0 : 1) < n; ++k)
        best = std::min(best, OcSegDist(p, pts[k], pts[(k + 1) % n]));
    return best;
}

// The curves of the layer that do not run over the given base (a sample off it).
std::vector<SrvCurve> OcOffsets(ServerHost& h, std::vector<SrvVec> const& base, bool closed) {
    std::vector<SrvCurve> out;
    for (SrvCurve const& c : h.Curves())
        if (OcPolyDist(c.samples[c.samples.size() / 2], base, closed) > 1e-6) out.push_back(c);
    return out;
}

std::vector<SrvVec> const c_oc_line{{0, 0, 0}, {4, 0, 0}};

} // namespace

TEST(OffsetCurveServer, APickedLineIsOffsetByTheTypedDistance) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_oc_line);
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\n" + NurbsClick("top", {2, 0, 0}) +
                      "set \"Offset <shift>\" 0.5\naccept\n"));
    std::vector<SrvCurve> const all = h.Curves();
    ASSERT_EQ(all.size(), 2u) << "the base stays, the offset is added";
    std::vector<SrvCurve> const off = OcOffsets(h, c_oc_line, false);
    ASSERT_EQ(off.size(), 1u);
    for (SrvVec const& p : off[0].samples) {
        EXPECT_NEAR(OcPolyDist(p, c_oc_line, false), 0.5, 1e-9);
        EXPECT_NEAR(p[1], 0.0, 1e-12) << "in the ground plane of the top view";
    }
    EXPECT_NEAR(off[0].length, 4.0, 1e-9);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(OffsetCurveServer, AClosedOutlineIsOffsetOnOneSideAndDoubleGivesBothSidesOfAChain) {
    std::vector<SrvVec> const square{{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(square, true);
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\nbutton \"Select All <ctrl-LMB>\"\n"
                      "set \"Offset <shift>\" 0.25\naccept\n"));
    std::vector<SrvCurve> const off = OcOffsets(h, square, true);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_TRUE(off[0].closed);
    // The sides move out (or in) by the distance and meet again at sharp corners: every
    // sample lies on the square of half side 1 +- 0.25 about the centre (1, 1).
    double const half =
        std::max(std::abs(off[0].samples[0][0] - 1), std::abs(off[0].samples[0][2] - 1));
    EXPECT_TRUE(std::abs(half - 1.25) < 1e-9 || std::abs(half - 0.75) < 1e-9) << half;
    for (SrvVec const& p : off[0].samples) {
        EXPECT_NEAR(std::max(std::abs(p[0] - 1), std::abs(p[2] - 1)), half, 1e-9);
        EXPECT_NEAR(p[1], 0.0, 1e-12);
    }
    EXPECT_NEAR(off[0].length, 8 * half, 1e-9);
    // An open chain in "Double": one offset on each side, joined at the open ends by default.
    ServerHost g;
    ASSERT_TRUE(g.Run("new\nlayers 1\n"));
    g.AddPolyLine(c_oc_line);
    ASSERT_TRUE(g.Run("activate \"Offset TR\"\nset \"Mode\" 1\nset \"Remove Base Curves\" 0\n" +
                      NurbsClick("top", {2, 0, 0}) + "set \"Offset <shift>\" 0.5\naccept\n"));
    std::vector<SrvCurve> const both = OcOffsets(g, c_oc_line, false);
    ASSERT_FALSE(both.empty());
    bool above = false, below = false;
    for (SrvCurve const& c : both)
        for (SrvVec const& p : c.samples) {
            double const d = OcPolyDist(p, c_oc_line, false);
            if (std::abs(p[2] - 0.5) < 1e-9) above = true;
            if (std::abs(p[2] + 0.5) < 1e-9) below = true;
            EXPECT_LE(d, 0.5 + 1e-9);
        }
    EXPECT_TRUE(above && below);
}

TEST(OffsetCurveServer, RemovingTheBaseKeepsItsUnpickedPiecesOnce) {
    std::vector<SrvVec> const chain{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(chain);
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\nset \"Remove Base Curves\" 1\n" +
                      NurbsClick("top", {1.5, 0, 0}) + "set \"Offset <shift>\" 0.5\naccept\n"));
    std::vector<SrvCurve> const cs = h.Curves();
    // The offset of the middle segment, and the first and the last segment as curves of their
    // own; the picked curve is gone.
    ASSERT_EQ(cs.size(), 3u);
    int pieces = 0;
    for (SrvCurve const& c : cs) {
        if (OcPolyDist(c.samples[c.samples.size() / 2], chain, false) < 1e-9) {
            ++pieces;
            EXPECT_EQ(c.segments, 1);
            EXPECT_NEAR(c.length, 1.0, 1e-9);
        } else {
            for (SrvVec const& p : c.samples)
                EXPECT_NEAR(OcPolyDist(p, {{1, 0, 0}, {2, 0, 0}}, false), 0.5, 1e-9);
        }
    }
    EXPECT_EQ(pieces, 2);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(OffsetCurveServer, APickedPolygonEdgeNeverRemovesItsPolygon) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 1, 2, 3}});
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\nset \"Remove Base Curves\" 1\n" +
                      NurbsClick("top", {1, 0, 0}) + "set \"Offset <shift>\" 0.5\naccept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    std::vector<SrvCurve> const cs = h.Curves();
    ASSERT_EQ(cs.size(), 1u);
    for (SrvVec const& p : cs[0].samples)
        EXPECT_NEAR(OcPolyDist(p, {{0, 0, 0}, {2, 0, 0}}, false), 0.5, 1e-9);
}

TEST(OffsetCurveServer, WithoutZonesNothingIsWrittenAndCancelKeepsTheMesh) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_oc_line);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
    EXPECT_EQ(OffsetTR_lw_plugin.m_result.m_obj, nullptr);
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\n" + NurbsClick("top", {2, 0, 0}) +
                      "set \"Offset <shift>\" 0.5\ncancel\n"));
    EXPECT_EQ(NurbsText(h), before);
}

TEST(OffsetCurveServer, PanelStoresByItsRules) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ASSERT_TRUE(h.Run("activate \"Offset TR\"\n"));
    OCurOpt* o = OcOptions();
    ASSERT_NE(o, nullptr);
    // A fresh set: Top, single side, ends not joined, base kept, tangents fixed, all shown.
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_Axis, -1), 1);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_Side, -1), 0);
    EXPECT_FALSE(o->IsConnect());
    EXPECT_FALSE(o->IsDelete());
    auto setInt = [](unsigned long id, int v) { return SetOffsetTR(nullptr, id, &v); };
    auto getInt = [](unsigned long id) {
        void* v = GetOffsetTR(nullptr, id);
        return v != nullptr ? *static_cast<int*>(v) : -99;
    };
    EXPECT_EQ(setInt(e_OffsetTRCtlMode, 3), VH_XPSET_REFRESH);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_Side, -1), 1);
    setInt(e_OffsetTRCtlMode, -1);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_Side, -1), 1);
    // Double mode shows its own pair, on by default; the single pair keeps its values.
    EXPECT_EQ(getInt(e_OffsetTRCtlConnect), 1);
    EXPECT_EQ(getInt(e_OffsetTRCtlDelete), 1);
    setInt(e_OffsetTRCtlDelete, 0);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_DeleteDouble, -1), 0);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_DeleteSingle, -1), 0);
    setInt(e_OffsetTRCtlMode, 0);
    EXPECT_EQ(getInt(e_OffsetTRCtlConnect), 0);
    setInt(e_OffsetTRCtlConnect, 5);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_ConnectSingle, -1), 1);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_ConnectDouble, -1), 1);
    // "Show Dimension" has no value while the handles are hidden.
    setInt(e_OffsetTRCtlShowHnd, 0);
    EXPECT_EQ(GetOffsetTR(nullptr, e_OffsetTRCtlShowDim), nullptr);
    setInt(e_OffsetTRCtlShowHnd, 1);
    EXPECT_NE(GetOffsetTR(nullptr, e_OffsetTRCtlShowDim), nullptr);
    // The ground viewport wraps like every choice.
    setInt(e_OffsetTRCtlAxis, 9);
    EXPECT_EQ(OptSetInt(*o, OCurOpt::e_Axis, -1), 3);
    setInt(e_OffsetTRCtlAxis, 1);
    // The distance before any zone: no tool value shown, nothing stored; unknown ids ignored.
    EXPECT_EQ(GetOffsetTR(nullptr, e_OffsetTRCtlOffset), nullptr);
    EXPECT_EQ(GetOffsetTR(nullptr, 0x8fff), nullptr);
    EXPECT_EQ(setInt(0x8fff, 1), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(OffsetCurveServer, TheViewFrameOfAnAxisWrapsByEight) {
    CSys<double> const top = OffsetCurNurbs<double>::ViewFrame(1);
    CSys<double> const nine = OffsetCurNurbs<double>::ViewFrame(9);
    EXPECT_EQ(nine.k, top.k);
    EXPECT_EQ(nine.i, top.i);
    EXPECT_EQ(OffsetCurNurbs<double>::ViewFrame(6).k, top.k);
    EXPECT_EQ(OffsetCurNurbs<double>::ViewFrame(-7).k, top.k);
}
