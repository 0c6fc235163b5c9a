// The handle constraints: the angle switch, the axis lock of the drag tool, the angle-stepped
// pivot ray, the rectangle corner's diagonal and the chain point, in work planes of the three
// orthographic views and a tilted one; and a drag along a locked axis through the snapping
// engine, which keeps the point on the axis in every view.

#include "../snap/SnapCoreKit.h"

#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/Opt.h"
#include "options/OptionCells.h"
#include "options/SnapOpt.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/ConstrKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace {

using CV3 = Vec3<double>;

double const c_constr_pi = std::numbers::pi;

void ConstrExpectVec(CV3 const& a, CV3 const& b, double tol = 1e-9) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The options tree with the snap options; the angle switch and step set per test.
class ConstrFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
        RegisterConstrCells();
        g_opt.ResetObj();
        g_opt.m_obj = new Opt();
        ASSERT_NE(Snap(), nullptr);
        SetAngleCtrl(true);
        SetStep(c_constr_pi / 4.0);
    }
    void TearDown() override { g_opt.ResetObj(); }
    SnapOpt* Snap() { return g_opt.m_obj->TagAs<SnapOpt>(Opt::e_SnapData); }
    void SetAngleCtrl(bool on) { *Snap()->TagM(SnapOpt::e_AngleCtrl).IntDirt() = on ? 1 : 0; }
    void SetStep(double a) {
        static_cast<DblCell*>(Snap()->TagM(SnapOpt::e_AngleVal).GetDirt())->Ini(a);
    }
};

// The work planes the cases run in: the three orthographic views and a tilted plane.
std::vector<CSys<double>> ConstrPlanes() {
    std::vector<CSys<double>> out;
    for (int axis : {2, 1, 0}) { // front, top, side
        CSys<double> cs;
        cs.AllocRCSysInLeft(axis);
        cs.origin = CV3(1, -2, 3);
        out.push_back(cs);
    }
    CSys<double> tilt;
    tilt.AllocI(CV3(1, -2, 3), CV3(1, 2, 2), CV3(-1, 1, 0.5));
    out.push_back(tilt);
    return out;
}

// The world point at plane coordinates (x, y).
CV3 ConstrAt(CSys<double> const& cs, double x, double y) {
    CV3 p;
    cs.CalcPntCsToWorld(p, x, y, 0.0);
    return p;
}

// A cursor ray onto plane point (x, y), arriving at a slant as in a perspective view.
BRay<double> ConstrRayAt(CSys<double> const& cs, double x, double y) {
    CV3 const p = ConstrAt(cs, x, y);
    CV3 const d = (cs.k * -1.0 + cs.i * 0.2 + cs.j * 0.1).Unit();
    return BRay<double>(p - d * 20.0, d);
}

// The plane coordinates of a world direction.
Vec2<double> ConstrInPlane(CSys<double> const& cs, CV3 const& v) {
    return Vec2<double>(v.Dot(cs.i), v.Dot(cs.j));
}

} // namespace

TEST_F(ConstrFixture, BaseAnswersNothing) {
    Constr c;
    BRay<double> r;
    CV3 p(1, 2, 3);
    CSys<double> const cs = ConstrPlanes()[0];
    EXPECT_FALSE(c.CalcRay(r, BRay<double>(), true, &cs));
    EXPECT_FALSE(c.CalcPoint(p, BRay<double>(), true, &cs));
    ConstrExpectVec(p, CV3(1, 2, 3), 0.0);
    EXPECT_FALSE(c.IsPivot());
    EXPECT_FALSE(c.IsChain());
    EXPECT_EQ(c.PivotHnd().GetObj(), nullptr);
    EXPECT_EQ(c.Prev().GetObj(), nullptr);
    EXPECT_EQ(c.Next().GetObj(), nullptr);
    EXPECT_TRUE(c.IsThisSM());
    EXPECT_STREQ(c.CellName(), "Constr");
    // Made by key and cloned as its own kind.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(PivConstr::c_skey));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsInherited(Constr::c_skey));
}

TEST_F(ConstrFixture, AngleSwitchIsAngleCtrlExclusiveOrCtrl) {
    Hnd pivot(CV3(1, -2, 3));
    Hnd other(CV3(11, -2, 3));
    CSys<double> const cs = ConstrPlanes()[0];
    RayConstr ray;
    ray.m_ray = BRay<double>(CV3(0, 0, 0), CV3(1, 0, 0));
    PivConstr piv{SSlave<Hnd>(&pivot)};
    CornUcsConstr corn{SSlave<Hnd>(&pivot), SSlave<Tag>(), nullptr};
    ChainUcsConstr chain{SSlave<Hnd>(&pivot), SSlave<Hnd>(&other)};
    BRay<double> const ev = ConstrRayAt(cs, 4, 5);
    for (bool angleCtrl : {false, true})
        for (bool ctrl : {false, true}) {
            SCOPED_TRACE(angleCtrl * 2 + ctrl);
            SetAngleCtrl(angleCtrl);
            bool const on = angleCtrl != ctrl;
            BRay<double> r;
            CV3 p;
            EXPECT_EQ(ray.CalcRay(r, ev, ctrl, &cs), on);
            EXPECT_EQ(piv.CalcRay(r, ev, ctrl, &cs), on);
            EXPECT_EQ(corn.CalcRay(r, ev, ctrl, &cs), on);
            EXPECT_EQ(chain.CalcPoint(p, ev, ctrl, &cs), on);
        }
}

TEST_F(ConstrFixture, AxisLockPointsTowardsTheCursor) {
    RayConstr c;
    c.m_ray = BRay<double>(CV3(0, 0, 0), CV3(1, 0, 0));
    BRay<double> out;
    // Looking down at (-5, 0, 0): the line turns round.
    ASSERT_TRUE(c.CalcRay(out, BRay<double>(CV3(-5, 0.3, 10), CV3(0, 0, -1)), false, nullptr));
    ConstrExpectVec(out.origin, CV3(0, 0, 0));
    ConstrExpectVec(out.direction, CV3(-1, 0, 0));
    // On the +X side it stays; the stored line itself never changes.
    ASSERT_TRUE(c.CalcRay(out, BRay<double>(CV3(5, 0.3, 10), CV3(0, 0, -1)), false, nullptr));
    ConstrExpectVec(out.direction, CV3(1, 0, 0));
    ConstrExpectVec(c.m_ray.direction, CV3(1, 0, 0));
    EXPECT_FALSE(c.IsPivot());
    // A cursor ray along the line has no nearest point: the line is kept as it is.
    ASSERT_TRUE(c.CalcRay(out, BRay<double>(CV3(-5, 0, 0), CV3(1, 0, 0)), false, nullptr));
    ConstrExpectVec(out.direction, CV3(1, 0, 0));
    // A line without direction locks nothing.
    RayConstr empty;
    EXPECT_FALSE(empty.CalcRay(out, BRay<double>(CV3(5, 0, 10), CV3(0, 0, -1)), false, nullptr));
    // A copy is its own cell with the same line.
    std::unique_ptr<Constr> copy(c.Clone());
    EXPECT_EQ(copy->CellSKey(), RayConstr::c_skey);
    ConstrExpectVec(static_cast<RayConstr&>(*copy).m_ray.direction, CV3(1, 0, 0));
}

TEST_F(ConstrFixture, PivotRaySnapsToTheAngleStepInEveryPlane) {
    struct Case {
        double step, cursorDeg, wantDeg;
    };
    Case const cases[] = {
        {c_constr_pi / 4, 30, 45},
        {c_constr_pi / 4, 20, 0},
        {c_constr_pi / 4, -30, -45},
        {c_constr_pi / 4, 160, 180},
        {c_constr_pi / 2, 100, 90},
        {c_constr_pi / 6, -50, -60},
        {0.0, 33, 33}, // a step of 0 keeps the direction
    };
    for (CSys<double> const& cs : ConstrPlanes()) {
        Hnd pivot(ConstrAt(cs, 2, 1));
        PivConstr c{SSlave<Hnd>(&pivot)};
        EXPECT_TRUE(c.IsPivot());
        ConstrExpectVec(c.Pivot(), pivot.m_pos);
        EXPECT_EQ(c.PivotHnd().GetObj(), &pivot);
        for (Case const& k : cases) {
            SCOPED_TRACE(k.cursorDeg);
            SetStep(k.step);
            double const a = k.cursorDeg * c_constr_pi / 180.0;
            BRay<double> const ev = ConstrRayAt(cs, 2 + 3 * std::cos(a), 1 + 3 * std::sin(a));
            BRay<double> out;
            ASSERT_TRUE(c.CalcRay(out, ev, false, &cs));
            ConstrExpectVec(out.origin, pivot.m_pos);
            double const w = k.wantDeg * c_constr_pi / 180.0;
            Vec2<double> const d = ConstrInPlane(cs, out.direction);
            EXPECT_NEAR(d.x, std::cos(w), 1e-9);
            EXPECT_NEAR(d.y, std::sin(w), 1e-9);
            EXPECT_NEAR(out.direction.Dot(cs.k), 0.0, 1e-9); // in the plane
        }
    }
}

TEST_F(ConstrFixture, PivotRayNeedsAPlaneAPivotAndADirection) {
    CSys<double> const cs = ConstrPlanes()[1];
    BRay<double> out;
    {
        Hnd pivot(ConstrAt(cs, 0, 0));
        PivConstr c{SSlave<Hnd>(&pivot)};
        EXPECT_FALSE(c.CalcRay(out, ConstrRayAt(cs, 1, 1), false, nullptr));
        // The cursor on the pivot gives no direction.
        EXPECT_FALSE(c.CalcRay(out, ConstrRayAt(cs, 0, 0), false, &cs));
    }
    Constr* c = nullptr;
    {
        auto pivot = std::make_unique<Hnd>(ConstrAt(cs, 0, 0));
        c = new PivConstr(SSlave<Hnd>(pivot.get()));
    }
    // The pivot handle is gone.
    std::unique_ptr<Constr> owned(c);
    EXPECT_FALSE(owned->IsPivot());
    EXPECT_EQ(owned->PivotHnd().GetObj(), nullptr);
    EXPECT_FALSE(owned->CalcRay(out, ConstrRayAt(cs, 1, 1), false, &cs));
}

// A corner constraint whose library shape size the test gives.
class ConstrShapeCorner : public CornUcsConstr {
public:
    Vec2<double> m_size{0, 0};
    bool m_has = false;
    using CornUcsConstr::CornUcsConstr;
    bool CalcShapeSize(Vec2<double>& out) const override {
        if (m_has) out = m_size;
        return m_has;
    }
};

TEST_F(ConstrFixture, CornerDiagonalByQuadrantAndShape) {
    HCell holder;
    Tag& orient = holder.AddTag("Orient", new IntCell(0));
    struct Case {
        double x, y;   // cursor in plane coordinates from the pivot
        bool shape;    // a 2 x 1 shape
        int o;         // orientation
        double dx, dy; // expected direction (unnormalised)
    };
    Case const cases[] = {
        {3, 1, false, 0, 1, 1},     {-3, 1, false, 0, -1, 1},  {-1, -4, false, 0, -1, -1},
        {2, -0.5, false, 0, 1, -1}, {3, 1, true, 0, 2, 1},     {3, 1, true, 1, 1, 2},
        {-3, -1, true, 0, -2, -1},  {-0.1, 5, true, 1, -1, 2},
    };
    for (CSys<double> const& cs : ConstrPlanes()) {
        Hnd pivot(ConstrAt(cs, -1, 2));
        ConstrShapeCorner c{SSlave<Hnd>(&pivot), SSlave<Tag>(&orient), nullptr};
        c.m_size = Vec2<double>(2, 1);
        EXPECT_TRUE(c.IsPivot());
        for (Case const& k : cases) {
            SCOPED_TRACE(k.x * 100 + k.y);
            c.m_has = k.shape;
            *orient.IntDirt() = k.o;
            BRay<double> out;
            ASSERT_TRUE(c.CalcRay(out, ConstrRayAt(cs, -1 + k.x, 2 + k.y), false, &cs));
            ConstrExpectVec(out.origin, pivot.m_pos);
            double const len = std::hypot(k.dx, k.dy);
            Vec2<double> const d = ConstrInPlane(cs, out.direction);
            EXPECT_NEAR(d.x, k.dx / len, 1e-9);
            EXPECT_NEAR(d.y, k.dy / len, 1e-9);
        }
    }
    // Without library the plain diagonal; without plane or pivot nothing.
    CSys<double> const cs = ConstrPlanes()[0];
    Hnd pivot(ConstrAt(cs, 0, 0));
    CornUcsConstr plain{SSlave<Hnd>(&pivot), SSlave<Tag>(&orient), nullptr};
    Vec2<double> size;
    EXPECT_FALSE(plain.CalcShapeSize(size));
    BRay<double> out;
    EXPECT_FALSE(plain.CalcRay(out, ConstrRayAt(cs, 1, 1), false, nullptr));
    CornUcsConstr orphan{SSlave<Hnd>(), SSlave<Tag>(), nullptr};
    EXPECT_FALSE(orphan.IsPivot());
    EXPECT_FALSE(orphan.CalcRay(out, ConstrRayAt(cs, 1, 1), false, &cs));
}

TEST_F(ConstrFixture, ChainPointWhereTheSteppedRaysMeet) {
    struct Case {
        double step;
        double cx, cy; // cursor
        double wx, wy; // result
    };
    Case const cases[] = {
        {c_constr_pi / 2, 5, 1, 5, 1}, // +i and -i are opposite: the cursor itself
        {c_constr_pi / 4, 4, 5, 5, 5}, // 45 and 135 degrees meet over the middle
        {c_constr_pi / 4, 6, -4.5, 5, -5},
        {c_constr_pi / 2, 1, 3, 0, 0}, // up from P, along -i from N: they meet on P
    };
    for (CSys<double> const& cs : ConstrPlanes()) {
        Hnd prev(ConstrAt(cs, 0, 0));
        Hnd next(ConstrAt(cs, 10, 0));
        ChainUcsConstr c{SSlave<Hnd>(&prev), SSlave<Hnd>(&next)};
        EXPECT_TRUE(c.IsChain());
        EXPECT_FALSE(c.IsPivot());
        EXPECT_EQ(c.Prev().GetObj(), &prev);
        EXPECT_EQ(c.Next().GetObj(), &next);
        BRay<double> ray;
        EXPECT_FALSE(c.CalcRay(ray, ConstrRayAt(cs, 1, 1), false, &cs));
        for (Case const& k : cases) {
            SCOPED_TRACE(k.cx * 100 + k.cy);
            SetStep(k.step);
            CV3 p;
            ASSERT_TRUE(c.CalcPoint(p, ConstrRayAt(cs, k.cx, k.cy), false, &cs));
            ConstrExpectVec(p, ConstrAt(cs, k.wx, k.wy), 1e-9);
        }
        // The cursor on a neighbour: the cursor point.
        CV3 p;
        ASSERT_TRUE(c.CalcPoint(p, ConstrRayAt(cs, 0, 0), false, &cs));
        ConstrExpectVec(p, ConstrAt(cs, 0, 0), 1e-9);
        EXPECT_FALSE(c.CalcPoint(p, ConstrRayAt(cs, 4, 5), false, nullptr));
    }
    // A gone neighbour: none.
    CSys<double> const cs = ConstrPlanes()[0];
    Hnd prev(ConstrAt(cs, 0, 0));
    auto next = std::make_unique<Hnd>(ConstrAt(cs, 10, 0));
    ChainUcsConstr c{SSlave<Hnd>(&prev), SSlave<Hnd>(next.get())};
    next.reset();
    CV3 p;
    EXPECT_FALSE(c.CalcPoint(p, ConstrRayAt(cs, 4, 5), false, &cs));
    EXPECT_EQ(c.Next().GetObj(), nullptr);
}

// ---- A drag along a locked axis through the snapping engine ------------------------------------

namespace {

struct ConstrDragEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;
    Ucs ucs;
    std::unique_ptr<Hnd> hnd;
    SSlave<Hnd> hndRef;

    ConstrDragEngine() {
        // Nothing to snap to, far away from the drag.
        mem.AddCurve({{100, 100, 100}, {101, 100, 100}}, false);
        mem.Load();
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
    }
};

} // namespace

TEST_F(ConstrFixture, DragAlongALockedAxisStaysOnItInEveryView) {
    CV3 const start(1, 2, 3);
    for (int axisDir = 0; axisDir < 3; ++axisDir)
        for (int view : {2, 1, 0, 6}) { // front, top, side, perspective
            // The locked axis must be visible in the view: not along the view direction.
            if (view < 3 && view == axisDir) continue;
            SCOPED_TRACE(axisDir * 10 + view);
            ConstrDragEngine e;
            CV3 dir(0, 0, 0);
            dir[axisDir] = 1.0;
            auto* lock = new RayConstr();
            lock->m_ray = BRay<double>(start, dir);
            e.hnd = std::make_unique<Hnd>(start);
            e.hnd->SetConstr(lock);
            e.hndRef = e.hnd.get();
            // The engine hands its angle snapping to the snap options' "AngleCtrl" at each
            // event: with it on, the lock acts without Ctrl.
            e.opts.snap = 1;
            e.opts.snap_angle = 1;
            CV3 off(0.37, -0.41, 0.29);
            off[axisDir] = 0.0;
            for (double t : {2.5, -1.75}) {
                CV3 const cursor = start + dir * t + off;
                if (view == 6)
                    e.ev.SetPersp(cursor + CV3(3, 4, 12), CV3(-0.25, -0.3, -1), cursor);
                else
                    e.ev.SetOrtho(view, cursor);
                e.ev.m_flags = 0;
                e.snap->SnapPoint(e.ev, e.hndRef, nullptr);
                CV3 const p = e.ev.EventPnt();
                // On the axis line through the start point.
                CV3 const d = p - start;
                CV3 const across = d - dir * d.Dot(dir);
                EXPECT_NEAR(across.Length(), 0.0, 1e-9) << t;
                // Along it on the cursor's side, near the cursor's position along the axis.
                EXPECT_GT(d.Dot(dir) * t, 0.0) << t;
                if (view != 6) {
                    EXPECT_NEAR(d.Dot(dir), t, 1e-9) << t;
                }
            }
        }
}
