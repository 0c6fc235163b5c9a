#include "SceneKit.h"

#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "geom/elem/PolPick.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <vector>

namespace {

// The fixed frame of an orthographic view at a given origin.
CSys<double> UcsTestView(int axis, V3 const& origin = V3(0, 0, 0)) {
    CSys<double> cs;
    cs.AllocRCSysInLeft(axis);
    cs.origin = origin;
    return cs;
}

void UcsExpectNear(V3 const& a, V3 const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

std::vector<unsigned char> UcsTestBytes(MemBlock const& block) {
    std::vector<unsigned char> out(block.DataSize());
    MemBlockR r(block);
    if (!out.empty()) {
        EXPECT_TRUE(r.ReadNextRaw(out.data(), out.size()));
    }
    return out;
}

// The options tree with its snap option set, made for the test and dropped after it.
class UcsOptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegisterKitClasses();
        RegisterOptionCells();
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        ASSERT_NE(Snap(), nullptr);
    }
    void TearDown() override { g_opt.ResetObj(); }
    SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetGridUnit(double g) {
        Cell* v = Snap()->TagM(SnapOpt::e_GridUnit).GetDirt();
        ASSERT_NE(v, nullptr);
        static_cast<DblCell*>(v)->Ini(g);
    }
    void SetMode(int m) { *Snap()->TagM(SnapOpt::e_Mode).IntDirt() = m; }
};

// A square on the top plane (y = 0) of a scene node, as the snapping engine would pick it.
struct UcsPickedSquare {
    KitScene s;
    KitGObj obj;
    KitWrap node{s, &obj};
    int pol = -1;
    UcsPickedSquare() { pol = obj.AddPol({V3(1, 0, 1), V3(4, 0, 1), V3(4, 0, 3), V3(1, 0, 3)}); }
    WrapPick* Pick() {
        double const big = std::numeric_limits<double>::max();
        return new WrapPick(PolPick<double>(pol, -1, -1, -1, big, V3(big, big, big)),
                            SSlave<Wrap>(node));
    }
};

} // namespace

// ---- Cell ------------------------------------------------------------------------------------

TEST(UcsCell, NewPlaneHasTwoTagsNoPickAndNoView) {
    SceneKitRegisterKitClasses();
    Ucs u;
    ASSERT_EQ(u.TagCount(), 2);
    EXPECT_STREQ(u.TagC(Ucs::e_UcsPol).m_name.Str(), "UcsPol");
    EXPECT_STREQ(u.TagC(Ucs::e_Corner).m_name.Str(), "Corner");
    ASSERT_NE(u.TagC(Ucs::e_Corner).Get(), nullptr);
    EXPECT_EQ(u.TagC(Ucs::e_Corner).Get()->CellSKey(), ec_Corn4::c_skey);
    EXPECT_EQ(u.TagC(Ucs::e_UcsPol).Get()->CellSKey(), IntCell::c_skey);
    EXPECT_EQ(u.UcsPol(), 0);
    EXPECT_EQ(u.Corner(), 0);
    EXPECT_EQ(u.m_pAxis, -1);
    EXPECT_EQ(u.m_pick.m_obj, nullptr);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, CSys<double>()));
    // A second AllocTags adds nothing.
    u.AllocTags();
    EXPECT_EQ(u.TagCount(), 2);
    EXPECT_STREQ(u.CellName(), "Ucs");
    EXPECT_EQ(Ucs::c_skey, Crc64("Ucs"));
    EXPECT_EQ(Ucs::BaseCellSKeyStat(), HCell::c_skey);
}

TEST(UcsCell, TagLookupAndReset) {
    SceneKitRegisterKitClasses();
    EXPECT_EQ(Ucs::StatTagFind882("UcsPol"), 0);
    EXPECT_EQ(Ucs::StatTagFind882("Corner"), 1);
    EXPECT_EQ(Ucs::StatTagFind882("corner"), -1);
    EXPECT_EQ(Ucs::StatTagFind882(""), -1);
    EXPECT_EQ(Ucs::StatTagFind882(nullptr), -1);
    Ucs u;
    u.SetCorner(2);
    *u.TagM(Ucs::e_UcsPol).IntDirt() = 1;
    u.Refresh();
    u.DefaultTags();
    EXPECT_EQ(u.Corner(), 0);
    EXPECT_EQ(u.UcsPol(), 0);
    EXPECT_TRUE(u.TagC(Ucs::e_Corner).IsDirty());
    EXPECT_TRUE(u.TagC(Ucs::e_UcsPol).IsDirty());
    // Corner values are taken modulo 4.
    u.SetCorner(-1);
    EXPECT_EQ(u.Corner(), 3);
    u.SetCorner(6);
    EXPECT_EQ(u.Corner(), 2);
}

TEST(UcsCell, AllocTakesTheFrameAndKeepsPickAndCorner) {
    SceneKitRegisterKitClasses();
    UcsPickedSquare sq;
    Ucs u;
    u.m_pick.m_obj = sq.Pick();
    u.SetCorner(3);
    CSys<double> const f(V3(0, 2, 0), V3(3, 0, 0), V3(0, 0, 1), V3(5, 6, 7)); // not unit
    u.Alloc(f);
    EXPECT_EQ(u.m_pAxis, 6);
    EXPECT_TRUE(CSys<double>::IsEqual(u.m_cs, f));
    EXPECT_NE(u.m_pick.m_obj, nullptr);
    EXPECT_EQ(u.Corner(), 3);
}

TEST(UcsCell, CopyTakesTagsPickAxisAndFrame) {
    SceneKitRegisterKitClasses();
    UcsPickedSquare sq;
    Ucs a;
    a.Set(2, UcsTestView(2, V3(1, 2, 3)));
    a.SetCorner(1);
    *a.TagM(Ucs::e_UcsPol).IntDirt() = 1;
    a.m_pick.m_obj = sq.Pick();

    Ucs b;
    b.Copy(a);
    EXPECT_EQ(b.m_pAxis, 2);
    EXPECT_TRUE(CSys<double>::IsEqual(b.m_cs, a.m_cs));
    EXPECT_EQ(b.Corner(), 1);
    EXPECT_EQ(b.UcsPol(), 1);
    ASSERT_NE(b.m_pick.m_obj, nullptr);
    EXPECT_NE(b.m_pick.m_obj, a.m_pick.m_obj); // its own copy
    EXPECT_TRUE(b.m_pick.m_obj->IsEqualWrapPick(*a.m_pick.m_obj));
    EXPECT_TRUE(b.IsPickPol());
    EXPECT_TRUE(b.IsEqual(a));

    // A copy from a plane without pick leaves none, whatever was there.
    Ucs none;
    none.Set(1, UcsTestView(1));
    b.Copy(none);
    EXPECT_EQ(b.m_pick.m_obj, nullptr);
    EXPECT_EQ(b.m_pAxis, 1);
    EXPECT_EQ(b.Corner(), 0);

    // CopyData does the same; copying from another class or from itself does nothing.
    Ucs c;
    c.CopyData(a);
    EXPECT_TRUE(c.IsEqual(a));
    ASSERT_NE(c.m_pick.m_obj, nullptr);
    HCell other;
    c.Copy(static_cast<Cell const&>(other));
    EXPECT_TRUE(c.IsEqual(a));
    c.Copy(c);
    EXPECT_TRUE(c.IsEqual(a));
    EXPECT_FALSE(c.IsEqual(none));
    EXPECT_FALSE(c.IsEqual(other));
}

TEST(UcsCell, StoredFormRoundTripsAndRejectsDamage) {
    SceneKitRegisterKitClasses();
    Ucs a;
    a.Set(4, UcsTestView(4, V3(-1.5, 2.25, 1e10)));
    a.SetCorner(2);
    MemBlock block;
    MemBlockW w(block);
    ASSERT_TRUE(a.Export(w));
    std::vector<unsigned char> const bytes = UcsTestBytes(block);

    Ucs b;
    MemBlockR r(block);
    ASSERT_TRUE(b.Import(r, c_cell_data_version));
    EXPECT_TRUE(b.IsEqual(a));
    MemBlock again;
    MemBlockW w2(again);
    ASSERT_TRUE(b.Export(w2));
    EXPECT_EQ(UcsTestBytes(again), bytes);

    // Every truncation fails and leaves the axis and frame as they were.
    for (std::size_t n = 0; n < bytes.size(); n += 7) {
        MemBlock cut;
        MemBlockW wc(cut);
        if (n > 0) {
            ASSERT_TRUE(wc.WriteNextRaw(bytes.data(), n));
        }
        Ucs c;
        c.Set(1, UcsTestView(1));
        MemBlockR rc(cut);
        EXPECT_FALSE(c.Import(rc, c_cell_data_version)) << n;
        EXPECT_EQ(c.m_pAxis, 1) << n;
        EXPECT_TRUE(CSys<double>::IsEqual(c.m_cs, UcsTestView(1))) << n;
    }

    // An axis that names no view reads as a plane not placed yet.
    std::vector<unsigned char> bad = bytes;
    std::size_t const axisAt = bytes.size() - 12 * sizeof(double) - sizeof(int);
    int const wild = 1234567;
    std::memcpy(bad.data() + axisAt, &wild, sizeof(wild));
    MemBlock damaged;
    MemBlockW wd(damaged);
    ASSERT_TRUE(wd.WriteNextRaw(bad.data(), bad.size()));
    Ucs d;
    MemBlockR rd(damaged);
    ASSERT_TRUE(d.Import(rd, c_cell_data_version));
    EXPECT_EQ(d.m_pAxis, -1);
}

// ---- Projection ------------------------------------------------------------------------------

// For each orthographic view: a plane made for that view gives the ray origin with the depth
// replaced; the same plane marked as made elsewhere gives the true crossing, which for a ray
// along the view direction is the same point.
TEST(UcsProject, OrthographicViewsReplaceTheDepth) {
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axis);
        Ucs u;
        V3 const origin(0.5, -2.0, 3.0);
        u.Set(axis, UcsTestView(axis, origin));
        V3 const eye(7.0, 8.0, 9.0);
        BRay<double> const ray(eye, u.m_cs.k);
        V3 out;
        u.ProjectEventToCSys(out, ray, e_PAxis(axis));
        V3 expect = eye;
        expect[axis % 3] = origin[axis % 3];
        EXPECT_EQ(out, expect);
        // On the plane, and the plane coordinates agree with the frame.
        EXPECT_NEAR((out - origin).Dot(u.m_cs.k), 0.0, 1e-12);
        Vec2<double> cs;
        u.ProjectEventToCSysCS(cs, ray, e_PAxis(axis));
        Vec2<double> back;
        u.m_cs.CalcPntWorldToCs(back, out);
        EXPECT_NEAR(cs.x, back.x, 1e-12);
        EXPECT_NEAR(cs.y, back.y, 1e-12);

        Ucs free;
        free.Set(6, u.m_cs);
        V3 hit;
        free.ProjectEventToCSys(hit, ray, e_PAxis(axis));
        UcsExpectNear(hit, expect);
        Vec2<double> hitCs;
        free.ProjectEventToCSysCS(hitCs, ray, e_PAxis(axis));
        EXPECT_NEAR(hitCs.x, cs.x, 1e-9);
        EXPECT_NEAR(hitCs.y, cs.y, 1e-9);
    }
}

TEST(UcsProject, PlaneOfAnotherViewAndPerspectiveIntersect) {
    // A plane tilted 45 degrees about X through (0, 1, 0): y - 1 = z.
    CSys<double> tilt;
    tilt.AllocK(V3(0, 1, 0), V3(0, 1, -1), V3(1, 0, 0));
    Ucs u;
    u.Set(6, tilt);
    struct Case {
        e_PAxis axis;
        BRay<double> ray;
        V3 expect;
    };
    Case const cases[] = {
        // Front view (looking along -Z) at x = 2, y = 3: z = 2.
        {e_PAxisPosZ, BRay<double>(V3(2, 3, 50), V3(0, 0, -1)), V3(2, 3, 2)},
        // Top view (looking along -Y) at x = -1, z = 4: y = 5.
        {e_PAxisPosY, BRay<double>(V3(-1, 50, 4), V3(0, -1, 0)), V3(-1, 5, 4)},
        // Perspective: from (0, 10, 10) along (0, -1, -2) meets z = y - 1 at t = 1.
        {e_PAxisPersp, BRay<double>(V3(0, 10, 10), V3(0, -1, -2).Unit()), V3(0, 9, 8)},
    };
    for (Case const& c : cases) {
        V3 out;
        u.ProjectEventToCSys(out, c.ray, c.axis);
        UcsExpectNear(out, c.expect);
        // The same plane claimed by the event's view would skip the crossing: it must not here.
        Vec2<double> p;
        u.ProjectEventToCSysCS(p, c.ray, c.axis);
        V3 back;
        u.m_cs.CalcPntCsToWorld(back, p.x, p.y, 0.0);
        UcsExpectNear(back, c.expect);
    }
}

TEST(UcsProject, RayParallelToThePlaneGivesItsOriginOnThePlane) {
    Ucs u;
    u.Set(7, Ucs::GroundCSys()); // y = 0
    BRay<double> const ray(V3(3, 5, -2), V3(1, 0, 0));
    V3 out;
    u.ProjectEventToCSys(out, ray, e_PAxisPersp);
    UcsExpectNear(out, V3(3, 0, -2));
    Vec2<double> p;
    u.ProjectEventToCSysCS(p, ray, e_PAxisPersp);
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    EXPECT_NEAR(p.x, 3.0, 1e-12);
    EXPECT_NEAR(p.y, -2.0, 1e-12);
    Vec2<int> const n = u.ProjectEventToGridCS(p, ray, e_PAxisPersp, 0.5);
    EXPECT_EQ(n.x, 6);
    EXPECT_EQ(n.y, -4);
}

// ---- Grid ------------------------------------------------------------------------------------

TEST(UcsGrid, RoundsHalfAwayFromZero) {
    struct Case {
        double step, x, y;
        double gx, gy;
        int nx, ny;
    };
    Case const cases[] = {
        {0.2, 0.29, -0.31, 0.2, -0.4, 1, -2},  {0.2, 0.1, -0.1, 0.2, -0.2, 1, -1},
        {0.2, 0.0, 0.0, 0.0, 0.0, 0, 0},       {1.0, 2.5, -2.5, 3.0, -3.0, 3, -3},
        {0.0, 0.29, -0.31, 0.29, -0.31, 0, 0}, // no stepping
    };
    // The top view's plane at the origin: plane x is world x, plane y is world z (sign per the
    // view table), so feed the plane coordinates through a ray of that view.
    Ucs u;
    u.Set(1, UcsTestView(1));
    for (Case const& c : cases) {
        SCOPED_TRACE(c.x);
        V3 w;
        u.m_cs.CalcPntCsToWorld(w, c.x, c.y, 0.0);
        BRay<double> const ray(w + u.m_cs.k * 20.0, u.m_cs.k * -1.0);
        Vec2<double> p;
        Vec2<int> const n = u.ProjectEventToGridCS(p, ray, e_PAxisPosY, c.step);
        EXPECT_NEAR(p.x, c.gx, 1e-12);
        EXPECT_NEAR(p.y, c.gy, 1e-12);
        EXPECT_EQ(n.x, c.nx);
        EXPECT_EQ(n.y, c.ny);
        V3 world;
        Vec2<int> const m = u.ProjectEventToGrid(world, ray, e_PAxisPosY, c.step);
        EXPECT_EQ(m.x, c.nx);
        EXPECT_EQ(m.y, c.ny);
        V3 expect;
        u.m_cs.CalcPntCsToWorld(expect, c.gx, c.gy, 0.0);
        UcsExpectNear(world, expect, 1e-12);
    }
}

TEST(UcsGrid, TinyStepsAndFarPointsDoNotOverflow) {
    struct Case {
        double v, step;
        int index;
        double stepped;
    };
    double const big = std::numeric_limits<double>::max();
    double const tiny = std::numeric_limits<double>::denorm_min();
    Case const cases[] = {
        {1.0, 1e-12, INT_MAX, 1.0},   // 1e12 steps: the index holds at the limit
        {-1.0, 1e-12, INT_MIN, -1.0}, //
        {1.0, tiny, INT_MAX, 1.0},    // the quotient overflows to infinity
        {big, 1.0, INT_MAX, big},     // beyond 2^53 steps the value stays
        {2147483647.4, 1.0, INT_MAX, 2147483647.0},
        {-2147483648.4, 1.0, INT_MIN, -2147483648.0},
        {5.0, -1.0, 0, 5.0}, // a negative step steps nothing
        {5.3, std::numeric_limits<double>::quiet_NaN(), 0, 5.3},
        {5.3, std::numeric_limits<double>::infinity(), 0, 5.3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.v);
        double v = c.v;
        EXPECT_EQ(Ucs::GridRound(v, c.step), c.index);
        EXPECT_DOUBLE_EQ(v, c.stepped);
        EXPECT_TRUE(std::isfinite(v));
    }
    // A 1e-9 step stays exact near the origin and keeps the point a lattice point far away.
    double v = 123.4567891234;
    int const n = Ucs::GridRound(v, 1e-9);
    EXPECT_EQ(n, INT_MAX);
    EXPECT_NEAR(v, 123.456789123, 1e-9);
}

TEST_F(UcsOptFixture, GridStepComesFromTheSnapOptions) {
    Ucs u;
    u.Set(2, UcsTestView(2));
    BRay<double> const ray(V3(0.29, -0.31, 10), V3(0, 0, -1));
    Vec2<double> p;
    SetGridUnit(0.2);
    EXPECT_DOUBLE_EQ(Ucs::GridUnit(), 0.2);
    Vec2<int> n = u.ProjectEventToGridCS(p, ray, e_PAxisPosZ);
    Vec2<double> plain;
    u.ProjectEventToCSysCS(plain, ray, e_PAxisPosZ);
    double gx = plain.x, gy = plain.y;
    int const ex = Ucs::GridRound(gx, 0.2);
    int const ey = Ucs::GridRound(gy, 0.2);
    EXPECT_EQ(n.x, ex);
    EXPECT_EQ(n.y, ey);
    EXPECT_DOUBLE_EQ(p.x, gx);
    EXPECT_DOUBLE_EQ(p.y, gy);
    EXPECT_EQ(std::abs(n.x) + std::abs(n.y), 3); // (0.29, -0.31) in some signed order
    // A tiny positive step, as the panel allows: no overflow, point unchanged.
    SetGridUnit(1e-300);
    n = u.ProjectEventToGridCS(p, ray, e_PAxisPosZ);
    EXPECT_TRUE(n.x == INT_MAX || n.x == INT_MIN);
    EXPECT_TRUE(n.y == INT_MAX || n.y == INT_MIN);
    EXPECT_NEAR(p.x, plain.x, 1e-15);
    EXPECT_NEAR(p.y, plain.y, 1e-15);
    SetGridUnit(0.0);
    n = u.ProjectEventToGridCS(p, ray, e_PAxisPosZ);
    EXPECT_EQ(n.x, 0);
    EXPECT_EQ(n.y, 0);
    EXPECT_EQ(p.x, plain.x);
    EXPECT_EQ(p.y, plain.y);
}

// ---- The pick --------------------------------------------------------------------------------

TEST(UcsPick, PolygonPickQueriesFollowTheNode) {
    SceneKitRegisterKitClasses();
    UcsPickedSquare sq;
    Ucs u;
    EXPECT_FALSE(u.IsPickPol());
    EXPECT_FALSE(u.IsPickSurf());
    EXPECT_EQ(u.PickPolC(), nullptr);
    u.m_pick.m_obj = sq.Pick();
    EXPECT_TRUE(u.IsPickPol());
    EXPECT_FALSE(u.IsPickSurf());
    EXPECT_EQ(u.PickPolC(), sq.obj.m_polys.m_pols[sq.pol]);

    // The same node and element in an event pick; another element or no pick is not equal.
    WrapEventPick same(f_SnapNone, V3(), V3(), 0, 0, 0, sq.Pick());
    EXPECT_TRUE(u.IsEqualPick(same));
    int const other = sq.obj.AddPol({V3(0, 0, 0), V3(1, 0, 0), V3(1, 0, 1)});
    double const big = std::numeric_limits<double>::max();
    WrapEventPick diff(f_SnapNone, V3(), V3(), 0, 0, 0,
                       new WrapPick(PolPick<double>(other, -1, -1, -1, big, V3(big, big, big)),
                                    SSlave<Wrap>(sq.node)));
    EXPECT_FALSE(u.IsEqualPick(diff));
    WrapEventPick empty(f_SnapNone, V3(), V3(), 0, 0, 0, nullptr);
    EXPECT_FALSE(u.IsEqualPick(empty));
    GeomEventPick<double> bare(nullptr, f_SnapNone, V3(), V3(), 0, 0, 0);
    EXPECT_FALSE(u.IsEqualPick(bare));

    // A node that is gone or no longer valid means no pick.
    sq.node.m_valid = false;
    EXPECT_FALSE(u.IsPickPol());
    EXPECT_EQ(u.PickPolC(), nullptr);
}
