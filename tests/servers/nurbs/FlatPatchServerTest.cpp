// The Flat Patch tool driven end to end through the stand-in host: the picked edges of a closed
// planar outline are filled with one trimmed flat surface, planar and bounded exactly by the
// outline (its area is the outline's); with "Make Holes" an outline inside becomes its hole;
// with "Remove Curves" the picked curves leave the layer.

#include "NurbsServerTestKit.h"

#include "geom/curve/BaseCurve.h"
#include "geom/surface/FlatSurface.h"
#include "options/FlatPatchOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "servers/nurbs/FlatPatchServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The area a flat surface's loops enclose in the ground plane (holes counted against it), from
// their control polygons (the loops are polylines here).
double FlatArea(FlatSurface<double> const& s) {
    double area = 0;
    for (int l = 0; l < s.m_loops.Length(); ++l) {
        std::vector<Vec3<double>> pts;
        BaseCurve<double> const& c = *s.m_loops[l];
        for (int k = 0; k < c.SegCount(); ++k) {
            Vec3<double> p;
            c.Seg()[k]->CalcCp(p, 0);
            pts.push_back(p);
        }
        double a = 0;
        for (std::size_t k = 0; k < pts.size(); ++k) {
            Vec3<double> const& p = pts[k];
            Vec3<double> const& q = pts[(k + 1) % pts.size()];
            a += p.x * q.z - q.x * p.z;
            EXPECT_NEAR(p.y, 0.0, 1e-12) << "the surface is planar";
        }
        area += (l == 0 ? 1 : -1) * std::abs(a) / 2;
    }
    return area;
}

FlatSurface<double> const* FlatFind(Nurbs<double> const& m) {
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* s = dynamic_cast<FlatSurface<double> const*>(m.m_elems[k])) return s;
    return nullptr;
}

std::string FlatClicks(std::vector<SrvVec> const& at) {
    std::string s;
    for (SrvVec const& p : at) s += NurbsClick("top", p);
    return s;
}

} // namespace

TEST(FlatPatch, AClosedOutlineIsFilledExactly) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 0, 2}}, true);
    ASSERT_TRUE(h.Run("activate \"Flat Patch\"\nset \"Ground Viewport\" 1\n" +
                      FlatClicks({{1.5, 0, 0}, {3, 0, 1}, {1.5, 0, 2}, {0, 0, 1}}) + "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    FlatSurface<double> const* s = FlatFind(*m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_loops.Length(), 1);
    EXPECT_NEAR(FlatArea(*s), 6.0, 1e-9);
    EXPECT_EQ(NurbsCurves(*m).size(), 1u) << "the outline stays";
    EXPECT_TRUE(h.FreePoints().empty());
}

// A stored ground axis is a view modulo 8: -12 is the bottom view (4), whose plane is the
// outline's too, and fills it as the top view does.
TEST(FlatPatch, AStoredAxisBelowMinusEightWrapsToItsView) {
    for (int stored : {4, -12}) {
        SCOPED_TRACE(stored);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_FlatPatch, FlatPatchOpt::e_Axis)))
            *v = stored;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        h.AddPolyLine({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 0, 2}}, true);
        ASSERT_TRUE(h.Run("activate \"Flat Patch\"\n" +
                          FlatClicks({{1.5, 0, 0}, {3, 0, 1}, {1.5, 0, 2}, {0, 0, 1}}) +
                          "accept\n"));
        std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
        FlatSurface<double> const* s = FlatFind(*m);
        ASSERT_NE(s, nullptr);
        EXPECT_NEAR(FlatArea(*s), 6.0, 1e-9);
    }
}

TEST(FlatPatch, HolesAndRemovedCurves) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}}, true);
    h.AddPolyLine({{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}}, true);
    ASSERT_TRUE(h.Run("activate \"Flat Patch\"\nset \"Ground Viewport\" 1\nset \"Make Holes\" 1\n"
                      "set \"Remove Curves\" 1\n" +
                      FlatClicks({{2, 0, 0},
                                  {4, 0, 2},
                                  {2, 0, 4},
                                  {0, 0, 2},
                                  {1.5, 0, 1},
                                  {2, 0, 1.5},
                                  {1.5, 0, 2},
                                  {1, 0, 1.5}}) +
                      "accept\n"));
    std::unique_ptr<LwNurbs> m = NurbsReadLayer(h);
    FlatSurface<double> const* s = FlatFind(*m);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->m_loops.Length(), 2);
    EXPECT_NEAR(FlatArea(*s), 16.0 - 1.0, 1e-9);
    EXPECT_TRUE(NurbsCurves(*m).empty()) << "the picked curves are removed";
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(FlatPatch, NothingPickedWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {3, 0, 0}, {3, 0, 2}, {0, 0, 2}}, true);
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Flat Patch\"\naccept\n"));
    EXPECT_TRUE(NurbsText(h) == before);
}
