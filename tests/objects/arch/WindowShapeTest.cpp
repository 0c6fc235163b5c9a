/*
 * Builds WindowShape objects from shape options, a rectangle and four drifts, and checks the
 * resulting geometry by measuring it. The helpers sample a chain of segments into points and
 * derive its area, its highest point and its closure, so the tests compare with plain geometry and
 * not with stored coordinates. Loops[0] is the outline and the loops after it are the cells. The
 * later tests take outer frame, inner frame and sill chains from the same shape. Rectangles are
 * centred on the origin, which is why heights appear as h / 2.
 */
#include "objects/arch/WindowShape.h"

#include "base/CSys.h"
#include "cell/EnumICell.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/boolean/CVolumes.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WindowOpt.h"
#include "options/OptionSetCells.h"
#include "options/RectToolSize.h"

#include "MemElements.h"

#include "ArchRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using Chain = WindowShape::Chain;
constexpr double c_pi = 3.141592653589793;

class WindowShapeTest : public ArchRegistry {
protected:
    // Rows go to HCount and columns to VCount, and the slope is in radians.
    static void Shape(WindowShapeOpt& s, int top, int rows, int cols, double slope) {
        OptSetSetInt(s, WindowShapeOpt::e_TopType, top);
        OptSetSetInt(s, WindowShapeOpt::e_HCount, rows);
        OptSetSetInt(s, WindowShapeOpt::e_VCount, cols);
        OptSetSetDbl(s, WindowShapeOpt::e_TopSlope, slope);
    }
    static void Size(RectToolSize& r, double x, double y) {
        OptSetSetDbl(r, RectToolSize::e_X, x);
        OptSetSetDbl(r, RectToolSize::e_Y, y);
    }
};

// Points along a chain, each segment sampled at n parameters (its end left to the next).
std::vector<Vec3<double>> Sample(Chain const& chain, int n = 64) {
    std::vector<Vec3<double>> pts;
    for (int i = 0; i < chain.Length(); ++i) {
        BaseSegment<double> const& s = *chain[i];
        for (int k = 0; k < n; ++k) {
            Vec3<double> p;
            // The product with k is formed first, so the division by n is done in doubles; k / n
            // on its own would be an integer division giving 0.
            s.CalcPnt(p, s.StartT() + (s.EndT() - s.StartT()) * k / n);
            pts.push_back(p);
        }
    }
    return pts;
}

// The signed area in XY of a closed chain: positive when it runs anticlockwise.
double Area(Chain const& chain) {
    // The cross products of neighbouring points are summed and halved. Arcs count as 64 chords
    // each, so a curved area comes out slightly small and needs a looser tolerance than a straight
    // one.
    std::vector<Vec3<double>> const p = Sample(chain);
    double a = 0.0;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec3<double> const& u = p[i];
        // The remainder joins the last point to the first, which closes the polygon.
        Vec3<double> const& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2.0;
}

// Every segment ends where the next begins, the last where the first begins.
bool IsClosedChain(Chain const& chain) {
    // A chain of one segment is compared with itself, so it passes only if it ends where it
    // starts. An empty chain counts as not closed.
    for (int i = 0; i < chain.Length(); ++i) {
        BaseSegment<double> const& a = *chain[i];
        BaseSegment<double> const& b = *chain[(i + 1) % chain.Length()];
        Vec3<double> e;
        Vec3<double> s;
        a.CalcPnt(e, a.EndT());
        b.CalcPnt(s, b.StartT());
        if ((e - s).Length() > 1e-9) return false;
    }
    return chain.Length() > 0;
}

std::vector<int> Codes(Chain const& chain) {
    std::vector<int> c;
    for (int i = 0; i < chain.Length(); ++i) c.push_back(chain[i]->m_id);
    return c;
}

double MaxY(Chain const& chain) {
    // The highest point is found exactly only if it is sampled. Corners are segment starts, and
    // the crown of a single symmetric arc falls on sample 32 of 64, so an odd n would miss it.
    double m = -1e300;
    for (Vec3<double> const& p : Sample(chain)) m = std::max(m, p.y);
    return m;
}

TEST_F(WindowShapeTest, OutlinesCellsAndAreasOfEveryTop) {
    double const w = 1.2;
    double const h = 1.5;
    double const s45 = c_pi / 4;
    struct Case {
        char const* name;
        int top, rows, cols;
        double slope;
        int frameH, frameV, cells;
        double area; // of the outline, by geometry
        double apex; // highest y
    };
    double const rect = w * h;
    // A flat top gives rows + 1 horizontal and columns + 1 vertical frame lines: 3 x 2 has 4, 3
    // and 6 cells. A shaped top has as many horizontal lines as rows, and its top row is one
    // undivided cell: 3 rows by 2 columns give 2 * 2 + 1 = 5 cells. With a single shaped row there
    // are no vertical lines.
    Case const cases[] = {
        {"defaults", 0, 1, 1, s45, 2, 2, 1, rect, h / 2},
        {"flat 3 x 2", 0, 3, 2, s45, 4, 3, 6, rect, h / 2},
        {"rows below 1 act as 1", 0, -4, 0, s45, 2, 2, 1, rect, h / 2},
        {"triangle, one row, columns ignored", 1, 1, 3, s45, 1, 0, 1, rect + w * w / 4,
         h / 2 + w / 2},
        {"triangle over two rows", 1, 3, 2, s45, 3, 3, 5, rect + w * w / 4, h / 2 + w / 2},
        {"semicircle arch", 2, 1, 1, c_pi / 2, 1, 0, 1, rect + c_pi * w * w / 8, h / 2 + w / 2},
        {"flat arch of one arc", 2, 2, 1, c_pi / 3, 2, 2, 2,
         rect + (w * w / 4) *
                    (2 * c_pi / 3 / std::pow(std::sin(c_pi / 3), 2) -
                     2 * std::cos(c_pi / 3) / std::sin(c_pi / 3)) /
                    2,
         h / 2 + (w / 2) * std::tan(c_pi / 6)},
        {"triangle right", 3, 3, 1, s45, 3, 2, 3, rect + w * w / 2, h / 2 + w},
        {"triangle left", 4, 1, 1, s45, 1, 0, 1, rect + w * w / 2, h / 2 + w},
        {"quarter arch right", 5, 1, 1, c_pi / 2, 1, 0, 1, rect + c_pi * w * w / 4, h / 2 + w},
        {"quarter arch left", 6, 2, 2, c_pi / 2, 2, 3, 3, rect + c_pi * w * w / 4, h / 2 + w},
        {"slope 0 is flat", 2, 1, 1, 0.0, 2, 2, 1, rect, h / 2},
    };
    for (Case const& c : cases) {
        WindowShapeOpt opt;
        Shape(opt, c.top, c.rows, c.cols, c.slope);
        RectToolSize size;
        Size(size, w, h);
        WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
        EXPECT_EQ(ws.FrameH.Length(), c.frameH) << c.name;
        EXPECT_EQ(ws.FrameV.Length(), c.frameV) << c.name;
        // The count is asserted first because Loops[0] is read straight afterwards.
        ASSERT_EQ(ws.Loops.Length(), 1 + c.cells) << c.name;
        Chain const& outline = *ws.Loops[0];
        EXPECT_TRUE(IsClosedChain(outline)) << c.name;
        // The tolerance covers the chords standing in for arcs.
        EXPECT_NEAR(Area(outline), c.area, 2e-3) << c.name;
        EXPECT_NEAR(MaxY(outline), c.apex, 1e-9) << c.name;
        // The cells tile the outline: each closed and anticlockwise, their areas adding up.
        double cells = 0.0;
        for (int i = 1; i < ws.Loops.Length(); ++i) {
            EXPECT_TRUE(IsClosedChain(*ws.Loops[i])) << c.name << " cell " << i;
            double const a = Area(*ws.Loops[i]);
            EXPECT_GT(a, 0.0) << c.name << " cell " << i;
            cells += a;
        }
        // The sum is held against the sampled outline and not c.area. Both contain the same arcs
        // with the same chord error, so the tolerance can be far tighter.
        EXPECT_NEAR(cells, Area(outline), 1e-6) << c.name;
        // Only sides and the top lie on the outline; bars never do.
        for (int code : Codes(outline)) EXPECT_TRUE(code >= 1 && code <= 4) << c.name;
    }
}

TEST_F(WindowShapeTest, TheDefaultOutlineRunsBottomRightTopLeft) {
    WindowShapeOpt opt;
    RectToolSize size;
    WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
    ASSERT_EQ(ws.Loops.Length(), 2);
    // By these codes 2 is the bottom, 3 the right, 4 the top and 1 the left side, in anticlockwise
    // order.
    EXPECT_EQ(Codes(*ws.Loops[0]), (std::vector<int>{2, 3, 4, 1}));
    EXPECT_EQ(ws.FrameH[0]->Length(), 1);
    EXPECT_EQ(ws.FrameV[1]->Length(), 1);
}

TEST_F(WindowShapeTest, ShapedTopSidesAndArches) {
    RectToolSize size;
    Size(size, 1.0, 1.0);
    {
        WindowShapeOpt opt;
        Shape(opt, 1, 1, 3, c_pi / 4);
        WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
        ASSERT_TRUE(ws.LeftSeg && ws.RightSeg);
        Vec3<double> a;
        Vec3<double> b;
        ws.LeftSeg->CalcPnt(a, ws.LeftSeg->StartT());
        ws.LeftSeg->CalcPnt(b, ws.LeftSeg->EndT());
        // The left side runs upwards from the bottom corner and stops at y = 0.5, where the
        // triangle begins.
        EXPECT_LT((a - Vec3<double>(-0.5, -0.5, 0)).Length(), 1e-12);
        EXPECT_LT((b - Vec3<double>(-0.5, 0.5, 0)).Length(), 1e-12);
        WindowShapeOpt flat;
        Shape(flat, 1, 1, 3, c_pi / 4);
        // Three columns are stored, but a triangle over one row doesn't use them.
        EXPECT_FALSE(flat.IsVCount());
    }
    {
        // Triangle right over three rows: the right end raised, no left side piece.
        WindowShapeOpt opt;
        Shape(opt, 3, 3, 1, c_pi / 4);
        WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
        EXPECT_FALSE(ws.LeftSeg);
        ASSERT_TRUE(ws.RightSeg);
        Vec3<double> e;
        ws.RightSeg->CalcPnt(e, ws.RightSeg->EndT());
        // The end lies at 0.5 + 1.0 * tan(45 degrees) = 1.5, the half height plus the rise over
        // the full width.
        EXPECT_LT((e - Vec3<double>(0.5, 1.5, 0)).Length(), 1e-12);
    }
    // One arc up to 60 degrees, two meeting level at the crown above it.
    for (double slope : {c_pi / 3, c_pi / 3 + 1e-3}) {
        // The two slopes lie just on and just past the limit, so the switch from one arc to two is
        // pinned to within 0.001 radians.
        WindowShapeOpt opt;
        Shape(opt, 2, 1, 1, slope);
        WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
        int const arcs = slope <= c_pi / 3 ? 1 : 2;
        ASSERT_EQ(ws.TopSegs.Length(), arcs);
        if (arcs == 2) {
            Vec3<double> t;
            ws.TopSegs[0]->CalcTan(t, ws.TopSegs[0]->EndT());
            // Dividing by the length makes this a test of direction alone, whatever the scale of
            // the tangent.
            EXPECT_LT(std::fabs(t.y) / t.Length(), 1e-9);
        }
    }
}

TEST_F(WindowShapeTest, SlopesAndCountsFromStoredOptionsAreBounded) {
    RectToolSize size;
    Size(size, 1.0, 1.0);
    struct Case {
        char const* name;
        int top;
        double slope;
        double maxApex;
    };
    // The tangent grows without bound towards 90 degrees, so triangles are held at
    // c_maxTriangleSlope. Arches stop at a rise of half the width, 0.5 + 0.5 = 1.0, or of the full
    // width for a one-sided arch, 0.5 + 1.0 = 1.5. Negative and NaN slopes leave the apex at the
    // rectangle's 0.5.
    Case const cases[] = {
        {"triangle at 90 degrees", 1, c_pi / 2,
         0.5 + 0.5 * std::tan(WindowShape::c_maxTriangleSlope)},
        {"triangle beyond 90 degrees", 1, 2.5,
         0.5 + 0.5 * std::tan(WindowShape::c_maxTriangleSlope)},
        {"triangle right at 90 degrees", 3, c_pi / 2,
         0.5 + std::tan(WindowShape::c_maxTriangleSlope)},
        {"arch beyond 90 degrees is a semicircle", 2, 2.5, 1.0},
        {"arch right beyond 90 degrees", 5, 3.0, 1.5},
        {"negative slope is flat", 1, -0.5, 0.5},
        {"not a number is flat", 2, std::nan(""), 0.5},
    };
    for (Case const& c : cases) {
        WindowShapeOpt opt;
        Shape(opt, c.top, 1, 1, c.slope);
        WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
        ASSERT_EQ(ws.Loops.Length(), 2) << c.name;
        double const apex = MaxY(*ws.Loops[0]);
        EXPECT_TRUE(std::isfinite(apex)) << c.name;
        EXPECT_GE(apex, 0.5 - 1e-12) << c.name;
        EXPECT_LE(apex, c.maxApex + 1e-9) << c.name;
        // The rectangle alone has area 1, so no slope may cut into it.
        EXPECT_GT(Area(*ws.Loops[0]), 1.0 - 1e-6) << c.name;
    }
    WindowShapeOpt many;
    // These are the largest int values, where count + 1 would overflow, so the limit has to apply
    // before the lines are counted.
    Shape(many, 0, 2147483647, 2147483647, 0.0);
    WindowShape ws(many, size, Vec4<double>(0, 0, 0, 0));
    EXPECT_EQ(ws.FrameH.Length(), WindowShape::c_maxDivisions + 1);
    EXPECT_EQ(ws.FrameV.Length(), WindowShape::c_maxDivisions + 1);
}

TEST_F(WindowShapeTest, DriftsAndTooSmallRectangles) {
    WindowShapeOpt opt;
    RectToolSize size;
    Size(size, 1.0, 2.0);
    // Drifts are added to the sides in the order left, bottom, right, top: the width becomes 1 -
    // 0.1 - 0.1 = 0.8 and the height 2 - 0.2 - 0.1 = 1.7.
    WindowShape inset(opt, size, Vec4<double>(0.1, 0.2, -0.1, -0.1));
    ASSERT_EQ(inset.Loops.Length(), 2);
    EXPECT_NEAR(Area(*inset.Loops[0]), 0.8 * 1.7, 1e-9);
    // A rectangle eaten by its drifts builds nothing, and nothing derives from it.
    WindowShape gone(opt, size, Vec4<double>(0.5, 0, -0.5, 0));
    EXPECT_EQ(gone.Loops.Length(), 0);
    EXPECT_EQ(gone.FrameH.Length(), 0);
    Chain out;
    gone.CalcOuterLoop(out, 0.1, 1, 1, 1, 1, 1e-6);
    Container<Chain> inner;
    gone.CalcInnerLoops(inner, 0.1, 1e-6);
    EXPECT_EQ(out.Length() + inner.Length(), 0);
}

TEST_F(WindowShapeTest, OuterFrameOutlinesAndTheirSideCodes) {
    WindowShapeOpt opt;
    RectToolSize size;
    Size(size, 1.0, 1.0);
    WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
    struct Case {
        char const* name;
        int l, r, b, t;
        double area;
    };
    Case const cases[] = {
        {"all sides", 1, 1, 1, 1, 1.2 * 1.2},
        {"left only", 1, 0, 0, 0, 1.1 * 1.0},
        {"left and bottom", 1, 0, 1, 0, 1.1 * 1.1},
        {"none", 0, 0, 0, 0, 1.0},
    };
    for (Case const& c : cases) {
        Chain out;
        // The side flags go left, right, bottom, top, which is not the order of the drifts. A side
        // that is off stays put: left only widens 1.0 to 1.1 and keeps the height.
        ws.CalcOuterLoop(out, 0.1, c.l, c.r, c.b, c.t, 1e-6);
        ASSERT_GT(out.Length(), 0) << c.name;
        EXPECT_TRUE(IsClosedChain(out)) << c.name;
        EXPECT_NEAR(Area(out), c.area, 1e-6) << c.name;
    }
    // Left only: the moved left side keeps code 1, the pieces lengthening bottom and top out to
    // it carry the left corner code 5.
    Chain out;
    ws.CalcOuterLoop(out, 0.1, 1, 0, 0, 0, 1e-6);
    bool movedLeft = false;
    int corners = 0;
    for (int i = 0; i < out.Length(); ++i) {
        Vec3<double> a;
        Vec3<double> b;
        out[i]->CalcPnt(a, out[i]->StartT());
        out[i]->CalcPnt(b, out[i]->EndT());
        if (out[i]->m_id == 1) {
            // Both ends must lie at x = -0.6, the old side at -0.5 moved out by 0.1.
            movedLeft = std::fabs(a.x + 0.6) < 1e-9 && std::fabs(b.x + 0.6) < 1e-9;
        }
        if (out[i]->m_id == 5) {
            ++corners;
            EXPECT_NEAR(a.y, b.y, 1e-9); // along the bottom or the top
        }
        EXPECT_NE(out[i]->m_id, 0);
    }
    EXPECT_TRUE(movedLeft);
    EXPECT_EQ(corners, 2);
}

TEST_F(WindowShapeTest, InnerFramesLeaveBarsBetweenCells) {
    WindowShapeOpt opt;
    // Two rows and two columns on a 2 x 2 rectangle make four cells of 1 x 1. A bar of width 0.1
    // is shared by two cells, and each gives up half of it.
    Shape(opt, 0, 2, 2, 0.0);
    RectToolSize size;
    Size(size, 2.0, 2.0);
    WindowShape ws(opt, size, Vec4<double>(0, 0, 0, 0));
    Container<Chain> inner;
    ws.CalcInnerLoops(inner, 0.1, 1e-6);
    ASSERT_EQ(inner.Length(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(IsClosedChain(*inner[i])) << i;
        // Two outer sides inset by 0.1, two bar sides by 0.05.
        EXPECT_NEAR(Area(*inner[i]), 0.85 * 0.85, 1e-9) << i;
    }
}

TEST_F(WindowShapeTest, SillLinesAndCrossSections) {
    WindowShapeOpt shape;
    RectToolSize size;
    Size(size, 1.0, 1.0);
    WindowShape ws(shape, size, Vec4<double>(0, 0, 0, 0));
    WindowOpt opt;
    OptSetSetDbl(opt, WindowOpt::e_SillHeight, 0.05);
    OptSetSetDbl(opt, WindowOpt::e_SillExtend, 0.1);

    // A measure of nothing: no corner edge on either side.
    MemElements sink;
    CVolumes none(sink, false, false);
    WindowObjOpt objOpt;
    // Unit axes at the origin keep the measuring frame equal to the coordinates of the shape.
    CSys<double> frame(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                       Vec3<double>(0, 0, 0));
    WallDepthEdge depth(none, frame, objOpt, size, 1e-6);
    EXPECT_FALSE(depth.leftEdge);

    Chain open;
    // The last argument picks the form: false gives a chain of five segments, true a closed
    // rectangle of four.
    ws.CalcSill(open, opt, depth, false);
    ASSERT_EQ(open.Length(), 5);
    Chain closed;
    ws.CalcSill(closed, opt, depth, true);
    ASSERT_EQ(closed.Length(), 4);
    EXPECT_TRUE(IsClosedChain(closed));
    // The sill sticks out by 0.1 at both ends, so it is 1.0 + 0.2 = 1.2 long and 0.05 high.
    EXPECT_NEAR(Area(closed), 1.2 * 0.05, 1e-12);

    // A found corner edge keeps that end of the closed sill at the frame.
    depth.leftEdge = true;
    Chain cornered;
    ws.CalcSill(cornered, opt, depth, true);
    EXPECT_NEAR(Area(cornered), 1.1 * 0.05, 1e-12);

    // Lowering the bottom of the outline by the sill height adds its strip.
    Chain outline;
    for (int i = 0; i < ws.Loops[0]->Length(); ++i) {
        // The segments are cloned because OffsetDownSeg changes the chain it is given, and the
        // outline in ws must stay as built.
        BaseSegment<double>* c = (*ws.Loops[0])[i]->Clone();
        // The returned array is stored back on each pass, so the chain keeps pointing at its
        // current storage as it grows.
        outline.m_items =
            MoveItemToCont(outline.m_items, outline.m_count, outline.m_capacity, c, 4);
    }
    WindowShape::OffsetDownSeg(outline, 0.05);
    // Closure shows that both sides were lengthened along with the bottom; moving the bottom alone
    // would open two gaps. The strip adds 1.0 * 0.05 to the area of 1.
    EXPECT_TRUE(IsClosedChain(outline));
    EXPECT_NEAR(Area(outline), 1.05, 1e-12);
}

} // namespace
