// Every snap mode finds what it names on a small scene with a known answer, in an axis view and
// in a perspective view, with the fixed mode order deciding between modes and the constraint
// and grid fall-backs taking over when no mode finds a point.

#include "SnapCoreKit.h"

#include "mesh/polys/ShpInst.h"
#include "scene/Constr.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A pivot without a ray: the perpendicular and tangent modes measure from it.
class SnapModesPivot : public Constr {
public:
    Vec3<double> m_at;
    explicit SnapModesPivot(Vec3<double> const& p) : m_at(p) {}
    bool IsPivot() const override { return true; }
    Vec3<double> Pivot() const override { return m_at; }
};

// A constraint to a ray; its point is the ray's point nearest the event ray.
class SnapModesRay : public Constr {
public:
    BRay<double> m_ray;
    explicit SnapModesRay(BRay<double> const& r) : m_ray(r) {}
    bool CalcRay(BRay<double>& out, BRay<double> const&, bool, CSys<double> const*) const override {
        out = m_ray;
        return true;
    }
};

// An angle constraint: no ray, its point is a fixed answer.
class SnapModesAngle : public Constr {
public:
    bool CalcPoint(Vec3<double>& out, BRay<double> const&, bool,
                   CSys<double> const*) const override {
        out = Vec3<double>(7, 7, 0);
        return true;
    }
};

// The scene, all in z = 0:
//  - line A (0,0)-(4,0) and line B (3,-2)-(3,2), crossing at (3,0); A's middle is (2,0);
//  - a quarter arc about (10,0) from (11,0) to (10,1);
//  - a square ring (20,0)-(24,0)-(24,4)-(20,4) crossed by line D (22,-1)-(22,1) at (22,0);
//  - line E (28,0)-(34,0), the foot of the pivot (30,3) on it is (30,0).
void SnapModesScene(CurveMemElements& mem) {
    mem.AddCurve({{0, 0, 0}, {4, 0, 0}}, false);
    mem.AddCurve({{3, -2, 0}, {3, 2, 0}}, false);
    int const a = mem.AddVertex({20, 0, 0});
    int const b = mem.AddVertex({24, 0, 0});
    int const c = mem.AddVertex({24, 4, 0});
    int const d = mem.AddVertex({20, 4, 0});
    mem.AddPolygon(MemElements::e_Face, {a, b, c, d});
    mem.AddCurve({{22, -1, 0}, {22, 1, 0}}, false);
    mem.AddCurve({{28, 0, 0}, {34, 0, 0}}, false);
    mem.Load();
}

enum : unsigned {
    m_near = 1,
    m_end = 2,
    m_pnt = 4,
    m_perp = 8,
    m_tan = 16,
    m_int = 32,
    m_cent = 64,
    m_axis = 128,
    m_inst = 256,
    m_proj = 512,
    m_all = 1023,
};

struct SnapModesEngine {
    CurveMemElements mem;
    SNAP_OPTIONS opts = SnapCoreOptions();
    std::unique_ptr<CSnap> snap;
    SnapCoreEvent ev;
    Ucs ucs;
    std::unique_ptr<Hnd> hnd;
    SSlave<Hnd> hndRef;

    SnapModesEngine() {
        SnapModesScene(mem);
        snap = std::make_unique<CSnap>(mem, opts);
        snap->Alloc(e_AllocCurs | e_AllocPolys);
        // The quarter arc, added to the engine's own curves.
        snap->m_curs.AddArc(Vec3<double>(11, 0, 0), Vec3<double>(11, 1, 0), Vec3<double>(10, 1, 0),
                            -1, 4);
        snap->m_curs.RefreshP();
        // The work plane z = 0 with its origin off the scene's lines, so that its axis lines
        // cross nothing: the x axis is y = -5.
        ucs.Set(2, CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0), Vec3<double>(0, 0, 1),
                                Vec3<double>(0, -5, 0)));
    }

    void Modes(unsigned m) {
        opts.snap = 1;
        opts.snap_near = (m & m_near) != 0;
        opts.snap_end = (m & m_end) != 0;
        opts.snap_pnt = (m & m_pnt) != 0;
        opts.snap_perp = (m & m_perp) != 0;
        opts.snap_tan = (m & m_tan) != 0;
        opts.snap_int = (m & m_int) != 0;
        opts.snap_cent = (m & m_cent) != 0;
        opts.snap_axis = (m & m_axis) != 0;
        opts.snap_inst = (m & m_inst) != 0;
        opts.snap_proj = (m & m_proj) != 0;
    }

    void Handle(Constr* c) {
        hnd = std::make_unique<Hnd>(Vec3<double>(0, 0, 0));
        hnd->SetConstr(c);
        hndRef = hnd.get();
    }

    // The cursor over p in the top view, or in a perspective view from 10 above p looking down
    // at a slant.
    void Cursor(Vec3<double> const& p, bool persp) {
        if (persp)
            ev.SetPersp(p + Vec3<double>(2, 1, 10), Vec3<double>(-0.2, -0.1, -1), p);
        else
            ev.SetOrtho(2, p);
    }

    // Through the abstract engine, as tools call it.
    bool Run(bool withUcs) {
        Snap& engine = *snap;
        return engine.SnapPoint(ev, hndRef, withUcs ? &ucs : nullptr);
    }
};

struct SnapModesRow {
    char const* name;
    unsigned modes;
    Vec3<double> cursor;
    bool withUcs;
    Vec3<double> want;
    char const* comment;
};

void ExpectSnap(SnapModesEngine& e, SnapModesRow const& r, bool persp) {
    e.Modes(r.modes);
    e.Cursor(r.cursor, persp);
    bool const hit = e.Run(r.withUcs || persp);
    SCOPED_TRACE(std::string(r.name) + (persp ? " (perspective)" : " (top view)"));
    ASSERT_TRUE(hit);
    Vec3<double> const& p = e.ev.EventPnt();
    // The nearest point of a line to a slanted ray lies a little beside the cursor's point;
    // the other modes find exact points.
    double const tol = persp && std::string(r.comment) == "near" ? 2e-3 : 1e-6;
    EXPECT_NEAR(p.x, r.want.x, tol);
    EXPECT_NEAR(p.y, r.want.y, 1e-6);
    EXPECT_NEAR(p.z, r.want.z, 1e-6);
    EXPECT_STREQ(e.snap->m_res.comment, r.comment);
    EXPECT_EQ(e.ev.m_snap, e.snap.get());
}

// Cursor offsets stay well inside the 10-pixel reach (0.1 in the top view).
SnapModesRow const s_snap_modes_rows[] = {
    {"end of a line", m_end, {3.97, 0.02, 0}, false, {4, 0, 0}, "end"},
    {"middle of a line", m_cent, {1.2, 0.03, 0}, false, {2, 0, 0}, "cent"},
    {"centre of an arc", m_cent, {10.71, 0.7, 0}, false, {10, 0, 0}, "cent"},
    {"two curves cross", m_int, {3.03, 0.02, 0}, false, {3, 0, 0}, "int"},
    {"curve crosses a polygon ring", m_int, {22.02, 0.03, 0}, false, {22, 0, 0}, "int"},
    {"nearest point on a line", m_near, {1.37, 0.04, 0}, false, {1.37, 0, 0}, "near"},
    {"intersection before end", m_all, {3.03, 0.02, 0}, false, {3, 0, 0}, "int"},
    {"end before near", m_end | m_near, {3.95, 0.03, 0}, false, {4, 0, 0}, "end"},
    {"polygon corner by END", m_end, {23.96, 3.97, 0}, false, {24, 4, 0}, "end"},
    {"work-plane axis", m_axis, {6.3, -4.95, 0}, true, {6.3, -5, 0}, "axis"},
};

} // namespace

TEST(SnapModes, EachModeFindsItsPointInBothViews) {
    for (bool persp : {false, true})
        for (SnapModesRow const& r : s_snap_modes_rows) {
            SnapModesEngine e;
            ExpectSnap(e, r, persp);
        }
}

TEST(SnapModes, PerpendicularFootFromThePivot) {
    for (bool persp : {false, true}) {
        SnapModesEngine e;
        e.Handle(new SnapModesPivot(Vec3<double>(30, 3, 0)));
        ExpectSnap(e, {"perpendicular foot", m_perp, {30.03, 0.04, 0}, false, {30, 0, 0}, "perp"},
                   persp);
        // Without a pivot the mode is skipped and NEAR takes the point.
        SnapModesEngine f;
        ExpectSnap(f, {"no pivot", m_perp | m_near, {30.03, 0.04, 0}, false, {30.03, 0, 0}, "near"},
                   persp);
    }
}

TEST(SnapModes, RulerOnTheNearestPoint) {
    for (bool persp : {false, true}) {
        SnapModesEngine e;
        e.opts.snap_ruler = 1;
        e.opts.snap_ruler_mode = 0;
        e.opts.snap_ruler_abs = 0.5;
        // 0.74 from the nearer end (0,0) rounds to 0.5.
        ExpectSnap(e, {"ruler", m_near, {0.74, 0.03, 0}, false, {0.5, 0, 0}, "rul"}, persp);
        // A ruler step of 0 is off: the plain nearest point.
        SnapModesEngine f;
        f.opts.snap_ruler = 1;
        f.opts.snap_ruler_abs = 0.0;
        ExpectSnap(f, {"ruler off", m_near, {0.74, 0.03, 0}, false, {0.74, 0, 0}, "near"}, persp);
        // Relative with 4 divisions on line A (length 4): 1.37 rounds to 1.
        SnapModesEngine g;
        g.opts.snap_ruler = 1;
        g.opts.snap_ruler_mode = 1;
        g.opts.snap_ruler_rel = 4;
        ExpectSnap(g, {"ruler relative", m_near, {1.37, 0.03, 0}, false, {1, 0, 0}, "rul"}, persp);
    }
}

TEST(SnapModes, ProjectionFromAStoredEnd) {
    for (bool persp : {false, true}) {
        SnapModesEngine e;
        e.opts.snap_proj_ortho = 1;
        e.opts.snap_proj_count = 3;
        // An END snap on (4, 0) remembers it as a projection point.
        ExpectSnap(e, {"store end", m_end | m_proj, {3.97, 0.02, 0}, true, {4, 0, 0}, "end"},
                   persp);
        ASSERT_EQ(e.snap->m_res.projPnts.size(), 1u);
        // Far above the line, straight over the stored end: the ray along the work plane's y.
        ExpectSnap(e, {"projection", m_end | m_proj, {4.03, 1.5, 0}, true, {4, 1.5, 0}, "proj"},
                   persp);
        SnapPnt const* best = e.snap->m_res.Best();
        ASSERT_NE(best, nullptr);
        ASSERT_EQ(best->idx.Length(), 1);
        int const ray = best->idx[0];
        ASSERT_GE(ray, 0);
        ASSERT_LT(size_t(ray), e.snap->m_res.projRays.size());
        EXPECT_EQ(e.snap->m_res.projRays[size_t(ray)]->kind, 2);
    }
}

TEST(SnapModes, GridFallBackWhenNothingIsNear) {
    for (bool persp : {false, true}) {
        SnapModesEngine e;
        e.opts.snap_grid_mode = 2;
        e.opts.snap_grid_value = 0.5;
        e.Modes(m_all);
        e.Cursor({40.22, 3.31, 0}, persp);
        e.Run(true);
        Vec3<double> const& p = e.ev.EventPnt();
        EXPECT_NEAR(p.x, 40.0, 1e-9);
        EXPECT_NEAR(p.y, 3.5, 1e-9);
        EXPECT_NEAR(p.z, 0.0, 1e-9);
        // Grid mode 1 never rounds.
        SnapModesEngine f;
        f.opts.snap_grid_mode = 1;
        f.opts.snap_grid_value = 0.5;
        f.Modes(m_all);
        f.Cursor({40.22, 3.31, 0}, persp);
        EXPECT_FALSE(f.Run(true));
        EXPECT_NEAR(f.ev.EventPnt().x, 40.22, 1e-9);
        // A grid value of 0 is off, not a division by zero.
        SnapModesEngine g;
        g.opts.snap_grid_mode = 2;
        g.opts.snap_grid_value = 0.0;
        g.Modes(m_all);
        g.Cursor({40.22, 3.31, 0}, persp);
        g.Run(true);
        EXPECT_NEAR(g.ev.EventPnt().x, 40.22, 1e-9);
        EXPECT_TRUE(std::isfinite(g.ev.EventPnt().y));
    }
}

TEST(SnapModes, ConstraintRayBlocksPointModesAndFallsBack) {
    for (bool persp : {false, true}) {
        SnapModesEngine e;
        // A ray along x at y = 0.5: END, INT and the others may not snap; nothing else is near.
        e.Handle(new SnapModesRay(BRay<double>(Vec3<double>(0, 0.5, 0), Vec3<double>(1, 0, 0))));
        e.Modes(m_all & ~m_near & ~m_axis & ~m_proj);
        e.Cursor({3.97, 0.55, 0}, persp);
        e.Run(true);
        Vec3<double> const& p = e.ev.EventPnt();
        EXPECT_NEAR(p.y, 0.5, 1e-9);
        EXPECT_NEAR(p.x, 3.97, persp ? 2e-3 : 1e-6);
        EXPECT_STREQ(e.snap->m_res.comment, "");
    }
}

TEST(SnapModes, SnapOffRunsNoModeButTheGrid) {
    SnapModesEngine e;
    e.Modes(m_all);
    e.opts.snap = 0;
    e.opts.snap_grid_mode = 2;
    e.opts.snap_grid_value = 1.0;
    e.Cursor({3.97, 0.02, 0}, false);
    e.Run(true);
    EXPECT_NEAR(e.ev.EventPnt().x, 4.0, 1e-9);
    EXPECT_NEAR(e.ev.EventPnt().y, 0.0, 1e-9);
    EXPECT_STREQ(e.snap->m_res.comment, "");
}

TEST(SnapModes, IntersectionInPerspectiveNeedsAWorkPlane) {
    SnapModesEngine e;
    e.Modes(m_int);
    e.Cursor({3.03, 0.02, 0}, true);
    EXPECT_FALSE(e.Run(false));
}

TEST(SnapModes, AngleFallBackWithCtrlOrAngleSnap) {
    for (int variant = 0; variant < 3; ++variant) {
        SnapModesEngine e;
        e.Handle(new SnapModesAngle());
        e.Modes(m_all);
        e.opts.snap_grid_mode = 2;
        e.opts.snap_grid_value = 0.5;
        if (variant == 1) e.opts.snap_angle = 1;
        e.Cursor({40.22, 3.31, 0}, false);
        if (variant == 0) e.ev.m_flags = 2; // Ctrl held
        e.Run(true);
        Vec3<double> const& p = e.ev.EventPnt();
        if (variant < 2) {
            // The constraint's point wins over the grid.
            EXPECT_NEAR(p.x, 7.0, 1e-12) << variant;
            EXPECT_NEAR(p.y, 7.0, 1e-12) << variant;
        } else {
            // Neither Ctrl nor angle snapping: the grid.
            EXPECT_NEAR(p.x, 40.0, 1e-12);
            EXPECT_NEAR(p.y, 3.5, 1e-12);
        }
    }
}
