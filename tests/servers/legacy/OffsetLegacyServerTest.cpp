// The legacy offset tool driven end to end through the stand-in host: a selected open polyline
// offset to one side lies at the typed distance from it and keeps its source; offset to both
// sides it becomes one closed outline at that distance that replaces it; the top face of a
// box offset at its edges leaves a closed box of the same volume with the inner face pulled back
// by the distance; a distance within the view threshold changes nothing; the panel's folds and
// hidden values.

#include "LegacyTestKit.h"

#include "host/LwEvent.h"
#include "servers/legacy/OffsetLegacyServer.h"

namespace {

std::vector<SrvVec> const c_off_line = {{0, 0, 0}, {4, 0, 0}, {4, 0, 3}};
std::vector<SrvVec> const c_off_other = {{10, 0, 5}, {12, 0, 5}};

// The polyline selected and another curve left unselected, so that the selection is partial.
void OffScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine(c_off_line);
    h.AddPolyLine(c_off_other);
    LegSelect(h, [](std::vector<SrvVec> const& c) { return c.front()[0] < 5; });
}

void OffSetValue(ServerHost& h, double v) {
    ASSERT_TRUE(h.Run("set \"Offset <shift>\" " + std::to_string(v) + "\n"));
}

void OffSetMode(ServerHost& h, int mode) {
    int m = mode;
    EXPECT_EQ(SetOffset(LegInstance(h), e_OffsetCtlMode, &m), VH_XPSET_REFRESH);
}

// The curves not at the far unselected place.
std::vector<SrvCurve> OffNear(ServerHost& h) {
    std::vector<SrvCurve> out;
    for (SrvCurve const& c : h.Curves())
        if (c.start[0] < 8) out.push_back(c);
    return out;
}

} // namespace

TEST(OffsetLegacyServer, ASingleOffsetLiesAtTheDistanceAndKeepsItsSource) {
    for (double d : {0.5, -0.25}) {
        SCOPED_TRACE(d);
        ServerHost h;
        OffScene(h);
        ASSERT_TRUE(h.Run("activate \"Offset legacy\"\n"));
        OffSetMode(h, 0);
        OffSetValue(h, d);
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvCurve> const near = OffNear(h);
        ASSERT_EQ(near.size(), 2u);
        int offsets = 0;
        for (SrvCurve const& c : near) {
            double lo = 1e9, hi = 0;
            for (SrvVec const& p : c.samples) {
                double const e = LegPolylineDist(p, c_off_line);
                lo = std::min(lo, e);
                hi = std::max(hi, e);
            }
            if (hi < 1e-9) continue; // the source, where it was
            ++offsets;
            // At the distance everywhere but at the mitred outer corner, which lies sqrt 2 times
            // as far; one side or the other (the sign picks it), the legs longer or shorter.
            EXPECT_NEAR(lo, std::abs(d), 1e-6);
            EXPECT_LT(hi, std::abs(d) * std::sqrt(2.0) + 1e-6);
            EXPECT_FALSE(c.closed);
            double const outer = 7 + 2 * std::abs(d), inner = 7 - 2 * std::abs(d);
            EXPECT_TRUE(std::abs(c.length - outer) < 1e-6 || std::abs(c.length - inner) < 1e-6)
                << c.length;
        }
        EXPECT_EQ(offsets, 1);
        // The unselected curve is untouched.
        EXPECT_EQ(h.Curves().size(), 3u);
        ASSERT_TRUE(h.Run("accept\n"));
    }
}

TEST(OffsetLegacyServer, ADoubleOffsetReplacesTheCurveByAnOutlineAtTheDistance) {
    ServerHost h;
    OffScene(h);
    ASSERT_TRUE(h.Run("activate \"Offset legacy\"\n"));
    OffSetMode(h, 1);
    OffSetValue(h, 0.5);
    // The source gone; both sides at the distance (mitred at the outer corner) and the caps
    // across the source's ends, meeting end to end in one closed outline.
    std::vector<SrvCurve> const near = OffNear(h);
    ASSERT_FALSE(near.empty());
    double length = 0, hi = 0;
    std::vector<SrvVec> ends;
    for (SrvCurve const& c : near) {
        length += c.length;
        for (SrvVec const& p : c.samples) hi = std::max(hi, LegPolylineDist(p, c_off_line));
        if (!c.closed) {
            ends.push_back(c.start);
            ends.push_back(c.end);
        }
    }
    EXPECT_NEAR(length, (7 + 1) + (7 - 1) + 2 * 1.0, 1e-6);
    EXPECT_NEAR(hi, 0.5 * std::sqrt(2.0), 1e-6);
    for (SrvVec const& e : ends)
        EXPECT_EQ(std::count_if(ends.begin(), ends.end(),
                                [&](SrvVec const& f) { return SrvDist(e, f) < 1e-9; }),
                  2);
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(OffsetLegacyServer, ADistanceWithinTheViewThresholdChangesNothing) {
    ServerHost h;
    OffScene(h);
    ASSERT_TRUE(h.Run("activate \"Offset legacy\"\n"));
    OffSetValue(h, 0.0);
    EXPECT_EQ(OffNear(h).size(), 1u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(OffsetLegacyServer, TheTopFaceOffsetAtItsEdgesLeavesAClosedBoxOfTheSameVolume) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    LegSelect(h, [](std::vector<SrvVec> const& c) {
        return std::all_of(c.begin(), c.end(), [](SrvVec const& p) { return p[1] == 1; });
    });
    ASSERT_TRUE(h.Run("activate \"Offset legacy\"\n"));
    OffSetMode(h, 0);
    OffSetValue(h, 0.2);
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvPolygon> const faces = LegFaces(h);
    EXPECT_GT(faces.size(), 6u);
    EXPECT_TRUE(LegClosed(faces));
    EXPECT_NEAR(std::abs(LegVolume(faces)), 1.0, 1e-9);
    // The faces are pulled back from the top edges by the distance: one face of the top lies
    // 0.2 inside every edge of it.
    int inner = 0;
    for (SrvPolygon const& f : faces) {
        bool const top = std::all_of(f.corners.begin(), f.corners.end(),
                                     [](SrvVec const& p) { return std::abs(p[1] - 1) < 1e-12; });
        if (!top) continue;
        bool const in = std::all_of(f.corners.begin(), f.corners.end(), [](SrvVec const& p) {
            return std::abs(std::abs(p[0]) - 0.3) < 1e-9 && std::abs(std::abs(p[2]) - 0.3) < 1e-9;
        });
        if (in) {
            ++inner;
            EXPECT_NEAR(LegArea(f), 0.36, 1e-9);
        }
    }
    EXPECT_EQ(inner, 1);
}

TEST(OffsetLegacyServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    OffScene(h);
    ASSERT_TRUE(h.Run("activate \"Offset legacy\"\nclick top at 20 0 20\n"));
    void* inst = LegInstance(h);
    for (auto [typed, stored] : {std::pair{3, 1}, {-1, 1}, {-6, 0}, {2, 0}}) {
        SCOPED_TRACE(typed);
        OffSetMode(h, typed);
        EXPECT_EQ(LegInt(GetOffset(inst, e_OffsetCtlMode)), stored);
    }
    int off = 0;
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlApprox, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetOffset(inst, e_OffsetCtlTol), nullptr);
    int on = 1;
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlApprox, &on), VH_XPSET_REFRESH);
    double tiny = 1e-12;
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlTol, &tiny), VH_XPSET_REFRESH);
    double const pix = ServerEvent()->PixSize();
    ASSERT_GT(pix, 0);
    EXPECT_NEAR(LegDouble(GetOffset(inst, e_OffsetCtlTol)), 0.1 * pix, 1e-15);
    double tol = 0.01 + pix;
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlTol, &tol), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetOffset(inst, e_OffsetCtlTol)), 0.01 + pix);
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlShowHnd, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetOffset(inst, e_OffsetCtlShowDist), nullptr);
    ASSERT_EQ(SetOffset(inst, e_OffsetCtlShowHnd, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetOffset(inst, e_OffsetCtlShowDist)), 1);
    // An id the panel does not have is left alone.
    EXPECT_EQ(SetOffset(inst, 0x8777, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetOffset(inst, 0x8777), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}
