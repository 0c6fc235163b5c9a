#include "objects/arch/WallDepthEdge.h"

#include "MemElements.h"
#include "cell/RegisterAllCells.h"
#include "mesh/boolean/CVolumes.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/WindowOpt.h"
#include "options/OptionSetCells.h"
#include "options/RectToolSize.h"
#include "tests/objbase/SolidCheck.h"

#include "ArchRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using V3 = Vec3<double>;
constexpr double c_depthTol = 1e-6;

class WallDepthEdgeTest : public ArchRegistry {};

// A wall as a prism: an outline in the XZ plane (front edge first, running +x, then down the
// right end) extruded from y0 to y1, faces outward, element ids 100 and up.
void AddPrism(Polys& polys, std::vector<std::pair<double, double>> const& xz, double y0,
              double y1) {
    int const n = static_cast<int>(xz.size());
    int const base = polys.m_pnts.Length();
    for (auto const& p : xz) polys.m_pnts.AddPoint(V3(p.first, y0, p.second), 8);
    for (auto const& p : xz) polys.m_pnts.AddPoint(V3(p.first, y1, p.second), 8);
    auto add = [&](std::vector<int> const& idx) {
        DynamicArray<int> a;
        for (int i : idx) a.Add(i, 8);
        ASSERT_TRUE(polys.AddPol(a, 8));
        polys.m_pols[polys.m_pols.Length() - 1]->m_elemI = 100 + polys.m_pols.Length() - 1;
    };
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        add({base + i, base + j, base + n + j, base + n + i});
    }
    std::vector<int> top;
    std::vector<int> bottom;
    for (int i = 0; i < n; ++i) top.push_back(base + n + i);
    for (int i = n - 1; i >= 0; --i) bottom.push_back(base + i);
    add(top);
    add(bottom);
}

struct DepthWall {
    MemElements host;
    Polys polys{host};
    CVolumes volumes{host, false, false};
    explicit DepthWall(std::vector<std::pair<double, double>> const& xz) {
        AddPrism(polys, xz, 0.0, 3.0);
        polys.m_polTopo.AllocPntPolI();
        volumes.AddObject(polys, false, 2, nullptr);
    }
};

// A straight wall 0.2 thick from x0 to x1, front face at z = 0.
std::vector<std::pair<double, double>> Straight(double x0, double x1) {
    return {{x0, 0.0}, {x1, 0.0}, {x1, -0.2}, {x0, -0.2}};
}

CSys<double> WindowFrame(V3 const& origin) {
    return CSys<double>(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), origin);
}

struct Measure {
    WindowObjOpt opt;
    RectToolSize size;
    Measure(int mode, double drill) {
        OptSetSetInt(opt, WindowObjOpt::e_DrillMode, mode);
        OptSetSetDbl(opt, WindowObjOpt::e_DrillDepth, drill);
    }
};

TEST_F(WallDepthEdgeTest, DepthAndFacesByDrillMode) {
    struct Case {
        char const* name;
        V3 origin;
        int mode;
        double drill;
        double depth;
        bool onWall;
    };
    Case const cases[] = {
        {"measured", V3(0, 1.5, 0), 1, 0.0, 0.2, true},
        {"user depth regardless of the wall", V3(0, 1.5, 0), 2, 0.3, 0.3, true},
        {"no opening depth", V3(0, 1.5, 0), 0, 0.3, 0.0, true},
        {"off any face", V3(10, 1.5, 0.0), 1, 0.0, 0.0, false},
        {"off any face, user depth", V3(10, 1.5, 0.0), 2, 0.3, 0.3, false},
    };
    for (Case const& c : cases) {
        DepthWall wall(Straight(-3, 3));
        Measure m(c.mode, c.drill);
        WallDepthEdge d(wall.volumes, WindowFrame(c.origin), m.opt, m.size, c_depthTol);
        EXPECT_NEAR(d.depth, c.depth, 1e-9) << c.name;
        EXPECT_FALSE(d.leftEdge) << c.name;
        EXPECT_FALSE(d.rightEdge) << c.name;
        if (c.onWall) {
            EXPECT_EQ(d.frontObject, 0) << c.name;
            EXPECT_EQ(d.frontPolygon, 0) << c.name; // the front face
            EXPECT_EQ(d.backObject, 0) << c.name;
            EXPECT_EQ(d.backPolygon, 2) << c.name; // the back face
        } else {
            EXPECT_EQ(d.frontObject, -1) << c.name;
            EXPECT_EQ(d.frontPolygon, -1) << c.name;
        }
    }
}

// The opening body of a window 1 wide and 1 high, 0.2 deep, in the window frame (z into the
// wall).
void OpeningBox(Polys& polys) {
    std::vector<std::pair<double, double>> const xz = {
        {-0.5, 0.2}, {0.5, 0.2}, {0.5, 0.0}, {-0.5, 0.0}};
    AddPrism(polys, xz, -0.5, 0.5);
}

TEST_F(WallDepthEdgeTest, AnEdgeAtAWallEndKeepsASquareOpening) {
    DepthWall wall(Straight(-0.5, 3));
    Measure m(1, 0.0);
    WallDepthEdge d(wall.volumes, WindowFrame(V3(0, 1.5, 0)), m.opt, m.size, c_depthTol);
    ASSERT_TRUE(d.leftEdge);
    EXPECT_FALSE(d.rightEdge);
    // The normal lies in the end face's plane.
    EXPECT_NEAR(d.leftNormal.x, 0.0, 1e-9);
    EXPECT_GT(d.leftNormal.Length(), 0.5);

    MemElements host;
    Polys box(host);
    OpeningBox(box);
    double const before = SolidCheck(box).SignedVolume();
    d.BuildCorners(box, 1.0, WallDepthEdge::e_left);
    SolidCheck after(box);
    EXPECT_TRUE(after.IsClosedOriented());
    EXPECT_NEAR(after.SignedVolume(), before, 1e-12);
    // Any other side value changes nothing.
    d.BuildCorners(box, 1.0, static_cast<WallDepthEdge::e_lrc>(2));
    EXPECT_NEAR(SolidCheck(box).SignedVolume(), before, 1e-12);
}

TEST_F(WallDepthEdgeTest, AnOutsideCornerMitresTheOpening) {
    // The wall runs along x and turns back at x = 0.5, its outer corner there.
    DepthWall wall({{-2, 0}, {0.5, 0}, {0.5, -3}, {0.3, -3}, {0.3, -0.2}, {-2, -0.2}});
    Measure m(1, 0.0);
    WallDepthEdge d(wall.volumes, WindowFrame(V3(0, 1.5, 0)), m.opt, m.size, c_depthTol);
    EXPECT_NEAR(d.depth, 0.2, 1e-9);
    EXPECT_FALSE(d.leftEdge);
    ASSERT_TRUE(d.rightEdge);
    // Along the bisector of the corner: as far along x as into the wall.
    EXPECT_NEAR(d.rightNormal.x, -d.rightNormal.z, 1e-9);
    EXPECT_NEAR(d.rightNormal.y, 0.0, 1e-9);

    MemElements host;
    Polys box(host);
    OpeningBox(box);
    d.BuildCorners(box, 1.0, WallDepthEdge::e_right);
    SolidCheck after(box);
    EXPECT_TRUE(after.IsClosedOriented());
    // The right side now runs on the 45 degree mitre from (0.5, 0) to (0.3, 0.2).
    EXPECT_NEAR(after.SignedVolume(), (1.0 + 0.8) / 2 * 0.2 * 1.0, 1e-12);
    for (int i = 0; i < box.m_pnts.Length(); ++i) {
        V3 const& p = box.m_pnts.m_pnts[i].m_pos;
        if (p.x > 0.0) {
            EXPECT_NEAR(p.x, 0.5 - p.z, 1e-12) << i;
        } else {
            EXPECT_NEAR(p.x, -0.5, 1e-12) << i;
        }
    }
    // The left side has no edge: nothing changes there.
    double const v = after.SignedVolume();
    d.BuildCorners(box, 1.0, WallDepthEdge::e_left);
    EXPECT_NEAR(SolidCheck(box).SignedVolume(), v, 1e-12);
}

TEST_F(WallDepthEdgeTest, AnEdgeParallelToTheWindowPlaneLeavesTheSide) {
    MemElements none;
    CVolumes empty(none, false, false);
    Measure m(1, 0.0);
    WallDepthEdge d(empty, WindowFrame(V3(0, 0, 0)), m.opt, m.size, c_depthTol);
    d.rightEdge = true;
    d.rightNormal = V3(1, 0, 0); // no component along the window normal
    MemElements host;
    Polys box(host);
    OpeningBox(box);
    double const before = SolidCheck(box).SignedVolume();
    d.BuildCorners(box, 1.0, WallDepthEdge::e_right);
    SolidCheck after(box);
    EXPECT_NEAR(after.SignedVolume(), before, 1e-12);
    for (int i = 0; i < box.m_pnts.Length(); ++i)
        EXPECT_TRUE(std::isfinite(box.m_pnts.m_pnts[i].m_pos.x));
}

} // namespace
