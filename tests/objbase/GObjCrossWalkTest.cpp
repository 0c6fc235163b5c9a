// Crosswalk paint: stripe counts with and without fit, corners on slanted sidewalks, the zebra
// ignoring the sidewalks, polygons of their own material, and degenerate settings.

#include "CurveMemElements.h"
#include "SolidCheck.h"

#include "base/CSys.h"
#include "objbase/GObj.h"
#include "scene/Wrap.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CSys<double> g_crossPlane(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                          Vec3<double>(0, 0, 0));

struct CrossWalkRun {
    CurveMemElements mem;
    GObj o{mem};
    Vec3<double> sideA{0, 0, 0};
    Vec3<double> sideB{0, 0, 0};
    void Run(int geom, int mode, int fit, int align, double lineWidth = 0.5, double lineSpace = 0.5,
             double len = 5.0) {
        Wrap node;
        mem.BuildBegin(node);
        o.buildCrossWalk(geom, Vec3<double>(0, 0, 0), Vec3<double>(len, 0, 0), sideA, sideB, mode,
                         fit, align, 3.0, lineWidth, lineSpace, 0.6, 1.0, 0.2, 0.5, g_crossPlane, 2,
                         1e-9);
        mem.BuildEnd();
    }
    int Written() const {
        int n = 0;
        for (auto const& p : mem.pols) n += p.written ? 1 : 0;
        return n;
    }
};

TEST(GObjCrossWalk, StripeCountsWithAndWithoutFit) {
    for (int fit : {0, 1}) {
        CrossWalkRun r;
        r.Run(0, 2, fit, 0);
        EXPECT_EQ(r.mem.writtenCurs, 5) << "fit " << fit;
    }
    CrossWalkRun longer;
    longer.Run(0, 2, 0, 0, 0.5, 0.5, 5.8);
    EXPECT_EQ(longer.mem.writtenCurs, 6) << "an extra stripe fits when not stretched";
    CrossWalkRun fitted;
    fitted.Run(0, 2, 1, 0, 0.5, 0.5, 5.8);
    EXPECT_EQ(fitted.mem.writtenCurs, 5);
}

TEST(GObjCrossWalk, PatternsWriteTheirOutlines) {
    struct Case {
        int mode;
        int outlines;
    };
    // Dashed: inner length 5, dash 1 + space 0.5: trunc(6 / 1.5) = 4 per side.
    Case const cases[] = {{0, 1}, {1, 2}, {3, 8}, {5, 2 + 5}, {4, 2 + 5 + 2}};
    for (Case const& c : cases) {
        CrossWalkRun r;
        r.Run(0, c.mode, 0, 0);
        EXPECT_EQ(r.mem.writtenCurs, c.outlines) << "mode " << c.mode;
    }
}

TEST(GObjCrossWalk, PolygonsAreFlatUpAndOfTheirMaterial) {
    CrossWalkRun r;
    r.Run(1, 2, 0, 0);
    ASSERT_EQ(r.Written(), 5);
    int const mat = r.mem.m_materials.Length() - 1;
    ASSERT_GE(mat, 0);
    EXPECT_STREQ(r.mem.m_materials[mat]->Name().Str(), "CrossWalk");
    double area = 0.0;
    for (int i = 0; i < static_cast<int>(r.mem.pols.size()); ++i) {
        if (!r.mem.pols[i].written) continue;
        EXPECT_EQ(r.mem.pols[i].matI, mat);
        Vec3<double> const a = SolidCheck::VectorArea(r.mem.Positions(i));
        EXPECT_GT(a[2], 0.0) << "faces the plane's k axis";
        area += a.Length();
    }
    EXPECT_NEAR(area, 5 * 0.5 * 3.0, 1e-9) << "five stripes of 0.5 by the width 3";
}

TEST(GObjCrossWalk, SlantedSidewalkKeepsTheWidthAcross) {
    CrossWalkRun r;
    // 60 degrees to the crossing line at both ends.
    r.sideA = Vec3<double>(std::cos(M_PI / 3), std::sin(M_PI / 3), 0);
    r.sideB = r.sideA;
    r.Run(1, 0, 0, 1);
    ASSERT_EQ(r.Written(), 1);
    auto const pos = r.mem.Positions(static_cast<int>(r.mem.pols.size()) - 1);
    ASSERT_EQ(pos.size(), 4u);
    for (auto const& p : pos) {
        EXPECT_NEAR(std::fabs(p[1]), 1.5, 1e-9) << "w / 2 from the centre line";
        Vec3<double> const end = p[0] < 2.5 + p[1] * std::cos(M_PI / 3) / std::sin(M_PI / 3)
                                     ? Vec3<double>(0, 0, 0)
                                     : Vec3<double>(5, 0, 0);
        EXPECT_NEAR((p - end).Length(), 1.5 / std::cos(M_PI / 6), 1e-9);
    }
}

TEST(GObjCrossWalk, ZebraIgnoresTheSidewalks) {
    CrossWalkRun r;
    r.sideA = Vec3<double>(1, 1, 0);
    r.sideB = Vec3<double>(1, 1, 0);
    r.Run(0, 4, 0, 1);
    EXPECT_NEAR(r.sideA[1], 1.0, 1e-12);
    EXPECT_NEAR(r.sideA[0], 0.0, 1e-12);
}

TEST(GObjCrossWalk, DegenerateSettingsStayFinite) {
    // A sidewalk along the crossing line: the side square to it is used.
    CrossWalkRun along;
    along.sideA = Vec3<double>(1, 0, 0);
    along.sideB = Vec3<double>(-1, 0, 0);
    along.Run(1, 0, 0, 1);
    ASSERT_EQ(along.Written(), 1);
    for (auto const& p : along.mem.Positions(static_cast<int>(along.mem.pols.size()) - 1))
        EXPECT_TRUE(std::isfinite(p[0]) && std::isfinite(p[1]));
    // A period far below the crossing's size paints no stripes (and does not run for ever).
    CrossWalkRun tiny;
    tiny.Run(0, 2, 0, 0, 1e-9, 1e-9);
    EXPECT_EQ(tiny.mem.writtenCurs, 0);
    // A zero-length crossing paints no stripes.
    CrossWalkRun none;
    none.Run(0, 2, 1, 0, 0.5, 0.5, 0.0);
    EXPECT_EQ(none.mem.writtenCurs, 0);
}

} // namespace
