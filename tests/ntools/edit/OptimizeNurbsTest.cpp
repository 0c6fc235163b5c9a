#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "RecordingViewport.h"
#include "RefModelKit.h"
#include "base/ContainerAlgo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/PolygonIsland.h"
#include "geom/elem/Quad.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/OptimizeNurbs.h"
#include "ntools/edit/RefineNurbs.h"
#include "options/OptimizeOpt.h"
#include "options/RefineOpt.h"

namespace {

using V3 = Vec3<double>;

struct OptOpts {
    OptimizeOpt o;
    OptOpts(double cornDeg, double knotTol) {
        OptSetSetInt(o, OptimizeOpt::e_Corn, cornDeg > 0 ? 1 : 0);
        OptSetSetDbl(o, OptimizeOpt::e_CornAngle, cornDeg * M_PI / 180.0);
        OptSetSetInt(o, OptimizeOpt::e_Knot, knotTol > 0 ? 1 : 0);
        OptSetSetDbl(o, OptimizeOpt::e_KnotThresh, knotTol);
    }
};

// The largest distance between a and b over a's range at 200 parameters per span of a, b's
// parameters mapped linearly onto its own range.
double Deviation(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    BKnot<double> const& k = *a.Knot();
    double worst = 0;
    for (int s = k.Degree(); s < k.Count() - k.Degree() - 1; ++s)
        for (int i = 0; i <= 200; ++i) {
            double const t = k[s] + (k[s + 1] - k[s]) * i / 200.0;
            V3 p, q;
            a.CalcPnt(p, t);
            b.CalcPnt(q, b.StartT() +
                             (t - a.StartT()) / (a.EndT() - a.StartT()) * (b.EndT() - b.StartT()));
            worst = std::max(worst, (p - q).Length());
        }
    return worst;
}

double GridDev(GridSurface<double> const& a, GridSurface<double> const& b) {
    auto map = [](double t, BKnot<double> const& x, BKnot<double> const& y) {
        return y.StartT() + (t - x.StartT()) / (x.EndT() - x.StartT()) * (y.EndT() - y.StartT());
    };
    double worst = 0;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j <= 60; ++j) {
            double const u =
                a.m_knot_u.StartT() + (a.m_knot_u.EndT() - a.m_knot_u.StartT()) * i / 60;
            double const v =
                a.m_knot_v.StartT() + (a.m_knot_v.EndT() - a.m_knot_v.StartT()) * j / 60;
            V3 p, q;
            a.CalcPnt(p, u, v);
            b.CalcPnt(q, map(u, a.m_knot_u, b.m_knot_u), map(v, a.m_knot_v, b.m_knot_v));
            worst = std::max(worst, (p - q).Length());
        }
    return worst;
}

} // namespace

class OptimizeNurbsTest : public NurbsCellsTest {};

TEST_F(OptimizeNurbsTest, CollinearRunBecomesOneLine) {
    RefModel rm;
    rm.Polyline({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(4, 0, 0), V3(5, 0, 0)});
    Nurbs<double>& in = rm.Done();
    OptOpts opt(1.0, 1e-5);
    OptimizeNurbs<double> op(in, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 1);
    ASSERT_EQ(op.m_edit_elems.Length(), 1);
    auto const& c = static_cast<NurbsCurve<double> const&>(*op.m_elems[0]);
    ASSERT_EQ(c.SegCount(), 1);
    for (int p = 1; p <= 4; ++p) EXPECT_TRUE(op.m_pnt_flags[p] & f_RemPntRemoved) << p;
    EXPECT_FALSE(op.m_pnt_flags[0] & f_RemPntRemoved);
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    EXPECT_GE(vpt.m_calls.size(), 4u);
}

TEST_F(OptimizeNurbsTest, JointTurningMoreThanTheAngleStays) {
    double const a = 1.5 * M_PI / 180.0;
    RefModel rm;
    rm.Polyline({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2 + std::cos(a), std::sin(a), 0),
                 V3(2 + 2 * std::cos(a), 2 * std::sin(a), 0)});
    OptOpts opt(1.0, 1e-5);
    OptimizeNurbs<double> op(rm.Done(), opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 1);
    EXPECT_EQ(static_cast<NurbsCurve<double> const&>(*op.m_elems[0]).SegCount(), 2);
    EXPECT_FALSE(op.m_pnt_flags[2] & f_RemPntRemoved);
}

TEST_F(OptimizeNurbsTest, RefinedCurveComesBackToItsKnots) {
    RefModel rm;
    rm.Spline(Wave(9), 3);
    Nurbs<double>& in = rm.Done();
    RefineOpt ropt(ec_RefMode(1), 5.0 * M_PI / 180.0, 0.5);
    RefineNurbs<double> refined(in, ropt, 1e-5);
    refined.AllocPntTopo();
    int const before = Seg0(*in.m_elems[0]).Knot()->Count();
    ASSERT_GT(Seg0(*refined.m_elems[0]).Knot()->Count(), before + 10);
    OptOpts opt(1.0, 1e-6);
    OptimizeNurbs<double> op(refined, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 1);
    BaseSegment<double> const& back = Seg0(*op.m_elems[0]);
    EXPECT_LE(back.Knot()->Count(), before);
    EXPECT_LE(Deviation(Seg0(*refined.m_elems[0]), back), 1e-6);
    ExpectRefsOnStore(op);
}

TEST_F(OptimizeNurbsTest, NoisyCurveStaysWithinTheThreshold) {
    std::vector<V3> pts;
    unsigned seed = 777;
    for (int i = 0; i < 60; ++i) {
        seed = seed * 1103515245u + 12345u;
        double const noise = ((seed >> 16) % 1000) / 1000.0 - 0.5;
        pts.push_back(V3(i * 0.3, std::cos(i * 0.25) * 2 + 0.01 * noise, 0));
    }
    for (double tol : {1e-4, 1e-3, 1e-2}) {
        RefModel rm;
        rm.Spline(pts, 3);
        Nurbs<double>& in = rm.Done();
        OptOpts opt(1.0, tol);
        OptimizeNurbs<double> op(in, opt.o, 9.999999747378752e-6);
        ASSERT_EQ(op.m_elems.Length(), 1);
        BaseSegment<double> const& red = Seg0(*op.m_elems[0]);
        EXPECT_LT(red.Count(), 60) << tol;
        EXPECT_LE(Deviation(Seg0(*in.m_elems[0]), red), tol * (1 + 1e-9)) << tol;
    }
}

TEST_F(OptimizeNurbsTest, CoplanarQuadsMergeAndTiltedOnesStayApart) {
    struct Case {
        double tiltDeg;
        int outputs;
    } const cases[] = {{0.0, 1}, {2.0, 2}};
    for (Case const& c : cases) {
        RefModel rm;
        double const t = c.tiltDeg * M_PI / 180.0;
        int const a = rm.P(V3(0, 0, 0)), b = rm.P(V3(1, 0, 0)), d = rm.P(V3(1, 1, 0)),
                  e = rm.P(V3(0, 1, 0));
        int const f = rm.P(V3(2, 0, std::sin(t))), g = rm.P(V3(2, 1, std::sin(t)));
        rm.Add(new Quad<double>(rm.m.m_points, nullptr, Vec4<int>(a, b, d, e)));
        rm.Add(new Quad<double>(rm.m.m_points, nullptr, Vec4<int>(b, f, g, d)));
        OptOpts opt(1.0, 1e-5);
        OptimizeNurbs<double> op(rm.Done(), opt.o, 9.999999747378752e-6);
        ASSERT_EQ(op.m_elems.Length(), c.outputs) << c.tiltDeg;
        EXPECT_EQ(op.m_edit_elems.Length(), 2) << c.tiltDeg;
        if (c.outputs == 1) {
            EXPECT_EQ(op.m_elems[0]->Type(), e_ElemQuad);
            EXPECT_TRUE(op.m_pnt_flags[b] & f_RemPntRemoved);
            EXPECT_TRUE(op.m_pnt_flags[d] & f_RemPntRemoved);
        }
    }
}

// A strip of quads, each turning 0.8 degrees from the last, with a corner angle of 1 degree:
// neighbours are coplanar within the angle but the strip bends by 4 degrees, so it must not
// become one flat face. Every face merged lies within the angle of its group's seed.
TEST_F(OptimizeNurbsTest, ABendingStripOfNearlyCoplanarQuadsIsNotFlattened) {
    RefModel rm;
    std::vector<int> lo, hi;
    double x = 0, z = 0;
    for (int i = 0; i <= 6; ++i) {
        lo.push_back(rm.P(V3(x, 0, z)));
        hi.push_back(rm.P(V3(x, 1, z)));
        double const t = i * 0.8 * M_PI / 180.0;
        x += std::cos(t);
        z += std::sin(t);
    }
    for (int i = 0; i < 6; ++i)
        rm.Add(new Quad<double>(rm.m.m_points, nullptr,
                                Vec4<int>(lo[i], lo[i + 1], hi[i + 1], hi[i])));
    Nurbs<double>& in = rm.Done();
    OptOpts opt(1.0, 1e-5);
    OptimizeNurbs<double> op(in, opt.o, 9.999999747378752e-6);
    auto normal = [&](int e) {
        V3 n;
        EXPECT_TRUE(static_cast<Surface<double> const&>(*in.m_elems[e]).CalcSurfNorm(n));
        return n / n.Length();
    };
    for (int e = 0; e < 6; ++e) {
        int const g = op.m_grp[e];
        ASSERT_GE(g, 0) << e;
        double const c = std::clamp(normal(e).Dot(normal(g)), -1.0, 1.0);
        EXPECT_LT(std::acos(c), M_PI / 180.0) << e << " in the group of " << g;
    }
    // Pairs of quads within a degree of their seed: three faces.
    EXPECT_EQ(op.m_elems.Length(), 3);
}

TEST_F(OptimizeNurbsTest, GridRowLosesTheSameKnotsAndStaysWelded) {
    // Three bicubic surfaces side by side along U, refined along their shared direction.
    RefModel rm;
    auto f = [](double x, int v) { return V3(x, v * 1.5, 0.5 * std::sin(x * 0.4) + 0.2 * v * v); };
    std::vector<int> shared;
    for (int s = 0; s < 3; ++s) {
        std::vector<int> next;
        int const k = rm.Grid(
            4, 4, 3, 3, [&](int u, int v) { return f(3 * s + u, v); },
            [&](int u, int v) { return u == 0 && !shared.empty() ? shared[v] : -1; });
        auto const& g = static_cast<NurbsSurface<double> const&>(*rm.m.m_elems[k]);
        for (int v = 0; v < 4; ++v) next.push_back(g.m_cp_grid[3][v].m_pnt);
        shared = next;
    }
    Nurbs<double>& in = rm.Done();
    RefineOpt ropt(ec_RefMode(1), 2.0 * M_PI / 180.0, 0.5);
    RefineNurbs<double> refined(in, ropt, 1e-5);
    refined.AllocPntTopo();
    for (int k = 0; k < refined.m_elems.Length(); ++k) refined.m_elems[k]->QuantizeIso();
    ASSERT_EQ(refined.m_elems.Length(), 3);
    int const refinedV =
        static_cast<NurbsSurface<double> const&>(*refined.m_elems[0]).m_knot_v.Count();
    OptOpts opt(1.0, 1e-6);
    OptimizeNurbs<double> op(refined, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 3);
    int knotsV = -1;
    for (int k = 0; k < 3; ++k) {
        auto const& src = static_cast<NurbsSurface<double> const&>(*refined.m_elems[k]);
        auto const& out = static_cast<NurbsSurface<double> const&>(*op.m_elems[k]);
        EXPECT_LE(GridDev(src, out), 1e-6 * (1 + 1e-6)) << k;
        if (knotsV < 0) knotsV = out.m_knot_v.Count();
        EXPECT_EQ(out.m_knot_v.Count(), knotsV) << k;
    }
    EXPECT_LT(knotsV, refinedV);
    ExpectRefsOnStore(op);
    // Neighbours still share the stored points of their common columns: points at one place
    // are one stored point.
    int met = 0;
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) {
            if (k == l) continue;
            auto const& a = static_cast<NurbsSurface<double> const&>(*op.m_elems[k]);
            auto const& b = static_cast<NurbsSurface<double> const&>(*op.m_elems[l]);
            int const last = a.m_cp_grid.CountU() - 1;
            if ((a.m_cp_grid[last][0].CalcCp() - b.m_cp_grid[0][0].CalcCp()).Length() > 1e-9)
                continue;
            ASSERT_EQ(a.m_cp_grid.CountV(), b.m_cp_grid.CountV());
            for (int v = 0; v < a.m_cp_grid.CountV(); ++v)
                EXPECT_EQ(a.m_cp_grid[last][v].m_pnt, b.m_cp_grid[0][v].m_pnt) << k << " " << v;
            ++met;
        }
    EXPECT_EQ(met, 2);
}

TEST_F(OptimizeNurbsTest, UnselectedEdgesKeepTheirPoints) {
    RefModel rm;
    rm.Polyline({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0), V3(4, 0, 0)});
    Nurbs<double>& in = rm.Done();
    DynamicArray<SurfEtp> edges;
    for (int k : {0, 1}) {
        SurfEtp s;
        s.m_elem = 0;
        s.m_ih = 0;
        s.m_edg = k;
        edges.Add(s, 2);
    }
    OptOpts opt(1.0, 1e-5);
    OptimizeNurbs<double> op(in, edges, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 1);
    // The joint between the two picked edges goes; the points of the others stay.
    EXPECT_TRUE(op.m_pnt_flags[1] & f_RemPntRemoved);
    for (int p = 2; p <= 4; ++p) {
        EXPECT_TRUE(op.m_pnt_flags[p] & f_RemPntKeep) << p;
        EXPECT_FALSE(op.m_pnt_flags[p] & f_RemPntRemoved) << p;
    }
    EXPECT_EQ(static_cast<NurbsCurve<double> const&>(*op.m_elems[0]).SegCount(), 3);
}

TEST_F(OptimizeNurbsTest, WithoutOptionsNothingIsComputed) {
    RefModel rm;
    rm.Spline(Wave(5), 3);
    OptimizeNurbs<double> op;
    op.Processing(rm.Done());
    op.Alloc();
    EXPECT_FALSE(op.AllocReduce());
    EXPECT_EQ(op.m_elems.Length(), 0);
    RecordingViewport<double> vpt;
    op.Draw(vpt, nullptr);
    EXPECT_EQ(vpt.m_calls.size(), 0u);
}

// A floor whose front edge has a straight-on point where two walls of their own meet it: the
// point holds both walls' edges to the floor's, and it meets open edges (the walls' sides), so
// the floor keeps it; a straight-on point of the back edge, which no other face uses, goes.
TEST_F(OptimizeNurbsTest, AStraightPointWhereTwoOtherGroupsMeetAnOpenEdgeStays) {
    RefModel rm;
    int const a = rm.P(V3(0, 0, 0)), p = rm.P(V3(1, 0, 0)), c = rm.P(V3(2, 0, 0));
    int const d = rm.P(V3(2, 1, 0)), back = rm.P(V3(1, 1, 0)), e = rm.P(V3(0, 1, 0));
    // The walls lean outwards, each its own way, so no two faces are coplanar.
    int const xa = rm.P(V3(0, -0.5, 1)), xp = rm.P(V3(1, -0.5, 1));
    int const yp = rm.P(V3(1, -0.2, 1)), yc = rm.P(V3(2, -0.2, 1.5));
    rm.Add(new Quad<double>(rm.m.m_points, nullptr, Vec4<int>(a, xa, xp, p)));
    rm.Add(new Quad<double>(rm.m.m_points, nullptr, Vec4<int>(p, yp, yc, c)));
    DynamicArray<int> floorIds;
    for (int i : {a, p, c, d, back, e}) floorIds.Add(i, 6);
    Container<NurbsCurve<double>> floor;
    floor.m_items = MoveItemToCont(floor.m_items, floor.m_count, floor.m_capacity,
                                   new NurbsCurve<double>(rm.m.m_points, floorIds, true), 1);
    rm.Add(new PolygonIsland<double>(rm.m.m_points, nullptr, floor, e_CwAcw(e_CwAcw::c_acw)));
    Nurbs<double>& in = rm.Done();
    // As the host's model reads them: every corner on its stored point, unchanged.
    for (int i = 0; i < in.m_elems.Length(); ++i) {
        PntTopo t;
        t.m_elem = i;
        do {
            in.m_elems[i]->PM(t).m_refresh = 0;
        } while (in.m_elems[i]->IterElemP(t));
    }
    OptOpts opt(1.0, 1e-5);
    OptimizeNurbs<double> op(in, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 3);
    EXPECT_TRUE(op.m_pnt_flags[p] & f_RemPntKeep);
    EXPECT_FALSE(op.m_pnt_flags[p] & f_RemPntRemoved);
    EXPECT_TRUE(op.m_pnt_flags[back] & f_RemPntRemoved);
    // The floor: a, p, c, d and e.
    Element<double> const& out = *op.m_elems[2];
    EXPECT_EQ(out.CalcElemEdgCount(), 5);
    ExpectRefsOnStore(op);
}

// A bicubic grid whose U iso curves are straight lines carried by three removable knots, and a
// flat face below its v = 0 edge that shares that edge's points: the row loses the knots, and
// the face takes the reduced edge over, point for point, so the two still meet.
TEST_F(OptimizeNurbsTest, AFlatFaceTakesOverTheReducedGridEdge) {
    RefModel rm;
    // The Greville abscissae of the uniform clamped cubic knots 0 .. 4: with them as x the iso
    // curves run at x = t, which a single Bezier span carries exactly.
    double const g[7] = {0, 1.0 / 3, 1, 2, 3, 11.0 / 3, 4};
    int const grid = rm.Grid(7, 4, 3, 3, [&](int u, int v) { return V3(g[u], v, 0.3 * v * v); });
    auto const& src = static_cast<NurbsSurface<double> const&>(*rm.m.m_elems[grid]);
    ASSERT_EQ(src.m_knot_u.Count(), 11);
    ObjectArray<PntPw<double>> edge;
    for (int u = 0; u < 7; ++u)
        edge.AddEmptyM(8).AllocCpPnt(src.m_cp_grid[u][0].CalcCp(), src.m_cp_grid[u][0].m_pnt);
    int const c = rm.P(V3(4, -1, 0)), d = rm.P(V3(0, -1, 0));
    auto* outer = new NurbsCurve<double>(rm.m.m_points);
    outer->MoveSegBB(new BSplineSegment<double>(edge, src.m_knot_u, -1, e_SegIdTag), 4);
    DynamicArray<int> rest;
    for (int i : {src.m_cp_grid[6][0].m_pnt, c, d, src.m_cp_grid[0][0].m_pnt}) rest.Add(i, 4);
    NurbsCurve<double> lines(rm.m.m_points, rest, false);
    for (int k = 0; k < lines.SegCount(); ++k) outer->MoveSegBB(lines.Seg()[k]->Clone(), 4);
    outer->RefreshClosed();
    rm.Add(new FlatSurface<double>(rm.m.m_points, nullptr, outer, e_CwAcw(e_CwAcw::c_acw)));
    Nurbs<double>& in = rm.Done();
    OptOpts opt(1.0, 1e-6);
    OptimizeNurbs<double> op(in, opt.o, 9.999999747378752e-6);
    ASSERT_EQ(op.m_elems.Length(), 2);
    auto const* out = dynamic_cast<NurbsSurface<double> const*>(op.m_elems[0]);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->m_knot_u.Count(), 8);
    EXPECT_LE(GridDev(src, *out), 1e-9);
    auto const* face = dynamic_cast<FlatSurface<double> const*>(op.m_elems[1]);
    ASSERT_NE(face, nullptr);
    ExpectRefsOnStore(op);
    // The face's curved edge runs over the grid edge's own stored points.
    BaseSegment<double> const* curved = nullptr;
    Container<BaseSegment<double>> const& segs = face->m_loops[0]->Seg();
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k]->Count() > 2) curved = segs[k];
    ASSERT_NE(curved, nullptr);
    ASSERT_EQ(curved->Count(), 4);
    int const n = out->m_cp_grid.CountU();
    bool const forward = curved->PC(0).m_pnt == out->m_cp_grid[0][0].m_pnt;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curved->PC(i).m_pnt, out->m_cp_grid[forward ? i : n - 1 - i][0].m_pnt) << i;
}

namespace {

// The area of the loop through the points (in the XY plane) and its number of corners.
double LoopArea(std::vector<V3> const& p) {
    double a = 0;
    for (std::size_t k = 0; k < p.size(); ++k) {
        V3 const& u = p[k];
        V3 const& w = p[(k + 1) % p.size()];
        a += u.x * w.y - w.x * u.y;
    }
    return std::fabs(a) / 2;
}

// The corners of an output loop: a closed curve's segment starts, a quad's or a polygon's
// points.
std::vector<V3> LoopCorners(Element<double> const& e) {
    std::vector<V3> out;
    if (auto const* c = dynamic_cast<NurbsCurve<double> const*>(&e)) {
        for (int s = 0; s < c->SegCount(); ++s) {
            V3 p;
            c->Seg()[s]->CalcCp(p, 0);
            out.push_back(p);
        }
    } else if (auto const* q = dynamic_cast<Quad<double> const*>(&e)) {
        for (int k = 0; k < 4; ++k) out.push_back(q->m_corners[k].m_cp);
    } else if (auto const* pol = dynamic_cast<PolygonIsland<double> const*>(&e)) {
        for (int k = 0; k < pol->m_ih_ranges[0].count; ++k) out.push_back(pol->m_positions[k].m_cp);
    }
    return out;
}

} // namespace

// A corner angle that every joint of a closed loop passes (180 degrees or more, or a loop whose
// long joints all turn less) still leaves the loop at least three corners: a closed curve or a
// face keeps its area instead of closing on one point or running back along itself.
TEST_F(OptimizeNurbsTest, AClosedLoopKeepsAtLeastThreeCorners) {
    double const h = 2.0 / std::tan(75.0 * M_PI / 180.0); // the rhombus turns 30 degrees at (0, h)
    struct Case {
        char const* what;
        std::vector<V3> loop;
        double cornDeg;
        int corners; // left on the output
    } const cases[] = {
        {"a rectangle at 100 degrees",
         {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)},
         100,
         4},
        {"a rectangle at 200 degrees",
         {V3(0, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(0, 1, 0)},
         200,
         4},
        {"a rhombus at 60 degrees", {V3(-2, 0, 0), V3(0, -h, 0), V3(2, 0, 0), V3(0, h, 0)}, 60, 4},
        {"a rectangle with side midpoints at 45 degrees",
         {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(2, 1, 0), V3(1, 1, 0), V3(0, 1, 0)},
         45,
         4},
    };
    for (Case const& c : cases)
        for (bool face : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (face ? ", a face" : ", a closed curve"));
            RefModel rm;
            std::vector<int> ids;
            for (V3 const& p : c.loop) ids.push_back(rm.P(p));
            if (face && ids.size() == 4) {
                rm.Add(new Quad<double>(rm.m.m_points, nullptr,
                                        Vec4<int>(ids[0], ids[1], ids[2], ids[3])));
            } else if (face) {
                ObjectArray<PntPos<double>> outline;
                for (int i : ids) outline.AddEmptyM(8).AllocCpPnt(rm.m.m_points.m_pnts[i].m_pos, i);
                rm.Add(new PolygonIsland<double>(rm.m.m_points, outline));
            } else {
                DynamicArray<int> idx;
                for (int i : ids) idx.Add(i, 8);
                idx.Add(ids[0], 8);
                auto* curve = new NurbsCurve<double>(rm.m.m_points, idx, false);
                curve->RefreshClosed();
                ASSERT_TRUE(curve->m_closed);
                rm.Add(curve);
            }
            OptOpts opt(c.cornDeg, 0);
            OptimizeNurbs<double> op(rm.Done(), opt.o, 9.999999747378752e-6);
            ASSERT_EQ(op.m_elems.Length(), 1);
            std::vector<V3> const corners = LoopCorners(*op.m_elems[0]);
            EXPECT_EQ(int(corners.size()), c.corners);
            EXPECT_NEAR(LoopArea(corners), LoopArea(c.loop), 1e-12);
            EXPECT_TRUE(op.IsValid());
        }
}
