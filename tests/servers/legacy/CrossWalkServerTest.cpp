// The cross walk tool driven end to end through the stand-in host: a crossing dragged across in
// the top view is painted as closed outlines (or faces) laid out by the bar rules: fitted to
// the length, bars of a share of equal periods centred in them; not fitted, bars of their own
// width in periods of bar plus space, one more only when it fits; the zebra's slanted stripes
// run past both ends by the offset; solid and standard are the whole area and the two curbs'
// strips; a crossing too short for one mark says so once, naming the controls, and paints
// nothing; the panel hides what a style does not use.

#include "LegacyTestKit.h"

#include "servers/legacy/CrossWalkServer.h"

namespace {

// The box of a closed outline in x and z.
struct CwBox {
    double x0 = 1e9, x1 = -1e9, z0 = 1e9, z1 = -1e9;
};
CwBox CwBoxOf(std::vector<SrvVec> const& pts) {
    CwBox b;
    for (SrvVec const& p : pts) {
        b.x0 = std::min(b.x0, p[0]);
        b.x1 = std::max(b.x1, p[0]);
        b.z0 = std::min(b.z0, p[2]);
        b.z1 = std::max(b.z1, p[2]);
    }
    return b;
}

// The outlines of the crossing from (0, 0, 0) to (len, 0, 0), top view, in the style and with
// fit; sorted by their start along x.
std::vector<CwBox> CwPaint(ServerHost& h, int mode, int fit, double len, int geom = 0) {
    EXPECT_TRUE(h.Run("new\nlayers 1\nactivate CrossWalk\n"));
    void* inst = LegInstance(h);
    EXPECT_EQ(SetCrossWalk(inst, e_CrossCtlMode, &mode), VH_XPSET_REFRESH);
    EXPECT_EQ(SetCrossWalk(inst, e_CrossCtlFit, &fit), VH_XPSET_REFRESH);
    EXPECT_EQ(SetCrossWalk(inst, e_CrossCtlGeom, &geom), VH_XPSET_REFRESH);
    EXPECT_TRUE(h.Run("click top at 0 0 0\nclick top at " + std::to_string(len) + " 0 0\n"));
    std::vector<CwBox> out;
    for (SrvPolygon const& p : h.Polygons(geom == 0 ? VH_TYPE_CUR2 : VH_TYPE_FACE))
        out.push_back(CwBoxOf(p.corners));
    std::sort(out.begin(), out.end(), [](CwBox const& a, CwBox const& b) { return a.x0 < b.x0; });
    return out;
}

} // namespace

TEST(CrossWalkServer, FittedBarsShareEqualPeriodsOfTheLength) {
    ServerHost h;
    std::vector<CwBox> const bars = CwPaint(h, 2, 1, 10.3);
    // Length 10.3, bars and spaces 0.5: ten periods of 1.03, each bar 0.515 in its middle.
    ASSERT_EQ(bars.size(), 10u);
    for (std::size_t j = 0; j < bars.size(); ++j) {
        EXPECT_NEAR(bars[j].x0, 1.03 * double(j) + 0.2575, 1e-9);
        EXPECT_NEAR(bars[j].x1 - bars[j].x0, 0.515, 1e-9);
        // Across the full width of 4, square to the crossing.
        EXPECT_NEAR(bars[j].z1 - bars[j].z0, 4.0, 1e-9);
        EXPECT_NEAR(bars[j].z0, -2.0, 1e-9);
    }
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(CrossWalkServer, UnfittedBarsKeepTheirWidthAndAnotherComesOnlyWhenItFits) {
    for (auto [len, count] : {std::pair{10.3, 10u}, std::pair{10.8, 11u}}) {
        SCOPED_TRACE(len);
        ServerHost h;
        std::vector<CwBox> const bars = CwPaint(h, 2, 0, len);
        ASSERT_EQ(bars.size(), count);
        for (std::size_t j = 0; j < bars.size(); ++j) {
            EXPECT_NEAR(bars[j].x0, double(j) + 0.25, 1e-9);
            EXPECT_NEAR(bars[j].x1 - bars[j].x0, 0.5, 1e-9);
        }
    }
}

TEST(CrossWalkServer, SolidStandardAndZebraOutlines) {
    {
        ServerHost h;
        std::vector<CwBox> const solid = CwPaint(h, 0, 1, 6);
        ASSERT_EQ(solid.size(), 1u);
        EXPECT_NEAR(solid[0].x1 - solid[0].x0, 6.0, 1e-9);
        EXPECT_NEAR(solid[0].z1 - solid[0].z0, 4.0, 1e-9);
    }
    {
        // Two strips of the side line width along the curbs' edges of the crossing.
        ServerHost h;
        std::vector<CwBox> strips = CwPaint(h, 1, 1, 6);
        ASSERT_EQ(strips.size(), 2u);
        std::sort(strips.begin(), strips.end(),
                  [](CwBox const& a, CwBox const& b) { return a.z0 < b.z0; });
        EXPECT_NEAR(strips[0].z0, -2.0, 1e-9);
        EXPECT_NEAR(strips[0].z1, -2.0 + 0.13, 1e-9);
        EXPECT_NEAR(strips[1].z1, 2.0, 1e-9);
        EXPECT_NEAR(strips[1].x1 - strips[1].x0, 6.0, 1e-9);
    }
    {
        // Zebra, offset 1 and bars and spaces of 0.5 over 6: six periods, one more stripe
        // before the first and one after the last, and the two strips.
        ServerHost h;
        std::vector<CwBox> const z = CwPaint(h, 4, 1, 6);
        EXPECT_EQ(z.size(), 8u + 2u);
    }
}

TEST(CrossWalkServer, PolygonsAreFacesOfTheirMaterialOfTheBarsArea) {
    ServerHost h;
    std::vector<CwBox> const bars = CwPaint(h, 2, 1, 10.3, 1);
    ASSERT_EQ(bars.size(), 10u);
    double area = 0;
    for (SrvPolygon const& f : LegFaces(h)) {
        EXPECT_EQ(f.surface, "CrossWalk");
        area += LegArea(f);
        // Facing the work plane's normal (the top view's: +y).
        EXPECT_GT(SrvNewell(f.corners)[1], 0.0);
    }
    EXPECT_NEAR(area, 10 * 0.515 * 4, 1e-9);
}

TEST(CrossWalkServer, ThePanelShowsWhatTheStyleUses) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CrossWalk\n"));
    void* inst = LegInstance(h);
    struct Case {
        int mode;
        std::vector<unsigned long> shown, hidden;
    };
    for (Case const& c : {Case{0, {e_CrossCtlAlign}, {e_CrossCtlLineW, e_CrossCtlSideW}},
                          Case{3,
                               {e_CrossCtlSideL, e_CrossCtlSideS, e_CrossCtlSideW},
                               {e_CrossCtlZebra, e_CrossCtlLineW}},
                          Case{4,
                               {e_CrossCtlZebra, e_CrossCtlLineW, e_CrossCtlSideW},
                               {e_CrossCtlAlign, e_CrossCtlSideL}}}) {
        SCOPED_TRACE(c.mode);
        int m = c.mode;
        ASSERT_EQ(SetCrossWalk(inst, e_CrossCtlMode, &m), VH_XPSET_REFRESH);
        for (unsigned long id : c.shown) EXPECT_NE(GetCrossWalk(inst, id), nullptr) << id;
        for (unsigned long id : c.hidden) EXPECT_EQ(GetCrossWalk(inst, id), nullptr) << id;
    }
    // A crossing of no width paints marks of no area: refused, the width stays.
    double w = -3;
    ASSERT_EQ(SetCrossWalk(inst, e_CrossCtlWidth, &w), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetCrossWalk(inst, e_CrossCtlWidth)), 4.0);
    EXPECT_EQ(w, 4.0);
    int mode = 9;
    ASSERT_EQ(SetCrossWalk(inst, e_CrossCtlMode, &mode), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetCrossWalk(inst, e_CrossCtlMode)), 3);
    EXPECT_EQ(SetCrossWalk(inst, 0x8777, &mode), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(CrossWalkServer, ACrossingTooShortForOneMarkSaysSoOnceAndKeepsItsEnds) {
    // A crossing 2 long; each case makes one mark with its space longer than that, and then a
    // second value too long again, which is not said twice. The sound value typed next paints
    // the bars across the ends kept.
    struct Case {
        int mode;
        char const* control;
        char const* bad;
        char const* worse;
        char const* told;
        char const* sound;
        std::size_t marks;
    } const cases[] = {
        {2, "Length", "0.9", "0.5", "too short for one bar and its space", "2", 2},
        {2, "Cross Line Width", "4", "5", "\"Cross Line Width\" and \"Cross Line Space\"", "0.5",
         2},
        {2, "Cross Line Space", "4", "10", "too short for one bar", "0.5", 2},
        {3, "Side Line Space", "4", "6", "\"Side Line Length\" and \"Side Line Space\"", "0.5",
         2 * 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.control) + " " + c.bad);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CrossWalk\nset \"Mode\" " +
                          std::to_string(c.mode) +
                          "\nset \"Side Line Space\" 0.5\nset \"Side Line Length\" 0.5\n"
                          "click top at 0 0 0\nclick top at 2 0 0\n"));
        ASSERT_FALSE(h.Polygons(VH_TYPE_CUR2).empty());
        std::size_t const before = h.host.Reports().size();
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + c.bad + "\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_CUR2).empty());
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + c.worse + "\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_CUR2).empty());
        std::vector<std::string> const& r = h.host.Reports();
        ASSERT_EQ(r.size(), before + 1);
        EXPECT_NE(r.back().find("error:"), std::string::npos) << r.back();
        EXPECT_NE(r.back().find("nothing is painted"), std::string::npos) << r.back();
        EXPECT_NE(r.back().find(c.told), std::string::npos) << r.back();
        ASSERT_TRUE(h.Run(std::string("set \"") + c.control + "\" " + c.sound + "\naccept\n"));
        std::vector<SrvPolygon> const marks = h.Polygons(VH_TYPE_CUR2);
        EXPECT_EQ(marks.size(), c.marks);
        for (SrvPolygon const& m : marks) {
            CwBox const b = CwBoxOf(m.corners);
            EXPECT_GE(b.x0, -1e-9);
            EXPECT_LE(b.x1, 2 + 1e-9);
            EXPECT_GT(b.x1 - b.x0, 0.1);
        }
        EXPECT_EQ(h.host.Reports().size(), before + 1);
    }
}
