#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "RecordingViewport.h"
#include "RefModelKit.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "geom/surface/SurFoot.h"
#include "ntools/edit/FreezeNurbs.h"
#include "options/FreezeOpt.h"

namespace {

using V3 = Vec3<double>;

struct FrzOpts {
    FreezeOpt o;
    FrzOpts(int mode, int div, double angleDeg = 15.0, double ratio = 0.5) {
        OptSetSetInt(o, FreezeOpt::e_Mode, mode);
        OptSetSetInt(o, FreezeOpt::e_Div, div);
        OptSetSetDbl(o, FreezeOpt::e_Angle, angleDeg * M_PI / 180.0);
        OptSetSetDbl(o, FreezeOpt::e_Ratio, ratio);
    }
};

// Freezes the model in the fed form, as the tool does.
struct Frozen {
    FreezeNurbs<double> f;
    Frozen(Nurbs<double> const& in, FreezeOpt const& opt) {
        f.m_tolerance = 9.999999747378752e-6;
        f.Processing(in);
        f.Processing(opt);
        f.Alloc();
    }
};

// The distance of p from the segment: the nearest of dense samples, then a golden-section
// search around it.
double DistToSeg(BaseSegment<double> const& s, V3 const& p) {
    double const a = s.StartT(), b = s.EndT();
    int const n = 4000;
    int best = 0;
    double bd = 1e300;
    for (int i = 0; i <= n; ++i) {
        V3 q;
        s.CalcPnt(q, a + (b - a) * i / n);
        double const d = (q - p).Length();
        if (d < bd) bd = d, best = i;
    }
    double lo = a + (b - a) * std::max(0, best - 1) / n;
    double hi = a + (b - a) * std::min(n, best + 1) / n;
    auto f = [&](double t) {
        V3 q;
        s.CalcPnt(q, t);
        return (q - p).Length();
    };
    for (int it = 0; it < 200; ++it) {
        double const m1 = lo + (hi - lo) * 0.381966, m2 = hi - (hi - lo) * 0.381966;
        (f(m1) < f(m2) ? hi : lo) = f(m1) < f(m2) ? m2 : m1;
    }
    return std::min(bd, f(0.5 * (lo + hi)));
}

// The positions of the vertices of a frozen polyline curve, in order.
std::vector<V3> CurvePnts(Nurbs<double> const& m, Element<double> const& e) {
    std::vector<V3> out;
    auto const& c = static_cast<NurbsCurve<double> const&>(e);
    for (int s = 0; s < c.SegCount(); ++s) {
        BaseSegment<double> const& seg = *c.Seg()[s];
        EXPECT_EQ(seg.Count(), 2);
        if (s == 0) out.push_back(m.m_points.m_pnts[seg.Pnt(0)].m_pos);
        out.push_back(m.m_points.m_pnts[seg.Pnt(seg.Count() - 1)].m_pos);
    }
    return out;
}

} // namespace

class FreezeNurbsTest : public NurbsCellsTest {};

TEST_F(FreezeNurbsTest, FixedCurvePointsLieOnTheCurve) {
    RefModel rm;
    rm.Spline(Wave(6), 3);
    Nurbs<double>& in = rm.Done();
    for (int div : {1, 4, 8}) {
        FrzOpts opt(0, div);
        Frozen fr(in, opt.o);
        ASSERT_EQ(fr.f.m_elems.Length(), 1);
        EXPECT_EQ(fr.f.m_edit_elems.Length(), 1);
        ASSERT_TRUE(static_cast<BaseCurve<double> const&>(*fr.f.m_elems[0]).IsPolyLine());
        std::vector<V3> pts = CurvePnts(fr.f, *fr.f.m_elems[0]);
        EXPECT_GE(static_cast<int>(pts.size()), div * 3) << div;
        for (V3 const& p : pts) EXPECT_LE(DistToSeg(Seg0(*in.m_elems[0]), p), 1e-12 * 10) << div;
        // The curve's ends stay the host's points.
        auto const& c = static_cast<NurbsCurve<double> const&>(*fr.f.m_elems[0]);
        EXPECT_EQ(fr.f.m_points.m_pnts[c.Seg()[0]->Pnt(0)].m_host, 1000u);
    }
}

TEST_F(FreezeNurbsTest, DivisionCountIsClampedToItsRange) {
    RefModel rm;
    rm.Spline(Wave(4), 3);
    Nurbs<double>& in = rm.Done();
    auto count = [&](int div) {
        FrzOpts opt(0, div);
        Frozen fr(in, opt.o);
        return static_cast<NurbsCurve<double> const&>(*fr.f.m_elems[0]).SegCount();
    };
    EXPECT_EQ(count(100000), count(512));
    EXPECT_EQ(count(-3), count(1));
    EXPECT_GT(count(512), count(16));
}

TEST_F(FreezeNurbsTest, AdaptiveCrowdsPointsWhereTheCurveTurns) {
    // Long and nearly straight, then a tight hook at the end.
    RefModel rm;
    rm.Spline(
        {V3(0, 0, 0), V3(10, 0.2, 0), V3(20, 0, 0), V3(30, 0.2, 0), V3(31, 2, 0), V3(29, 3, 0)}, 3);
    Nurbs<double>& in = rm.Done();
    FrzOpts opt(1, 8, 10.0, 0.0);
    Frozen fr(in, opt.o);
    ASSERT_EQ(fr.f.m_elems.Length(), 1);
    EXPECT_EQ(fr.f.m_edit_elems.Length(), 1);
    EXPECT_EQ(fr.f.m_edit_elems[0], 0);
    std::vector<V3> pts = CurvePnts(fr.f, *fr.f.m_elems[0]);
    int straight = 0, hook = 0;
    for (V3 const& p : pts) {
        EXPECT_LE(DistToSeg(Seg0(*in.m_elems[0]), p), 1e-12 * 30);
        (p.x < 20 ? straight : hook) += 1;
    }
    // Two thirds of the length, yet far fewer points than the hook.
    EXPECT_LT(straight, hook);
    // Adaptive freezing leaves the refined model's own points out of the output's store:
    // every output point is one of the output's.
    for (int s = 0; s < static_cast<NurbsCurve<double> const&>(*fr.f.m_elems[0]).SegCount(); ++s) {
        BaseSegment<double> const& seg =
            *static_cast<NurbsCurve<double> const&>(*fr.f.m_elems[0]).Seg()[s];
        for (int k = 0; k < seg.Count(); ++k) {
            ASSERT_GE(seg.Pnt(k), 0);
            ASSERT_LT(seg.Pnt(k), fr.f.m_points.Length());
        }
    }
}

TEST_F(FreezeNurbsTest, SharedCurvedEdgeFreezesIntoSharedPoints) {
    RefModel rm;
    auto f = [](double x, int v) { return V3(x, v * 1.5, std::sin(x * 0.7) + 0.3 * v * v); };
    int const a = rm.Grid(4, 4, 3, 3, [&](int u, int v) { return f(u, v); });
    std::vector<int> shared;
    auto const& ga = static_cast<NurbsSurface<double> const&>(*rm.m.m_elems[a]);
    for (int v = 0; v < 4; ++v) shared.push_back(ga.m_cp_grid[3][v].m_pnt);
    rm.Grid(
        4, 4, 3, 3, [&](int u, int v) { return f(3 + u, v); },
        [&](int u, int v) { return u == 0 ? shared[v] : -1; });
    // A triangle passes through untouched.
    int const t0 = rm.P(V3(0, -5, 0)), t1 = rm.P(V3(1, -5, 0)), t2 = rm.P(V3(0, -4, 0));
    rm.Add(new Triangle<double>(rm.m.m_points, nullptr, Vec3<int>(t0, t1, t2)));
    Nurbs<double>& in = rm.Done();
    FrzOpts opt(0, 4);
    Frozen fr(in, opt.o);
    EXPECT_EQ(fr.f.m_edit_elems.Length(), 2);
    for (int k = 0; k < fr.f.m_edit_elems.Length(); ++k) EXPECT_NE(fr.f.m_edit_elems[k], 2);
    EXPECT_EQ(fr.f.m_sha_edgs.Length(), 1);
    // Every frozen point lies on its source surface.
    int faces = 0;
    std::set<int> checked;
    std::map<std::pair<int, int>, int> edgeUse;
    for (int k = 0; k < fr.f.m_elems.Length(); ++k) {
        Element<double> const& e = *fr.f.m_elems[k];
        ASSERT_TRUE(e.Type() == e_ElemQuad || e.Type() == e_ElemTriangle);
        ++faces;
        PntTopo t;
        t.m_elem = k;
        std::vector<int> ids;
        do {
            ids.push_back(e.PC(t).m_pnt);
        } while (e.IterElemP(t));
        for (size_t i = 0; i < ids.size(); ++i) {
            int const p = ids[i], q = ids[(i + 1) % ids.size()];
            ++edgeUse[{std::min(p, q), std::max(p, q)}];
            if (!checked.insert(p).second) continue;
            V3 const pos = fr.f.m_points.m_pnts[p].m_pos;
            double best = 1e300;
            for (int s = 0; s < 2; ++s) {
                SurFoot<double, V3> foot;
                auto const& g = static_cast<NurbsSurface<double> const&>(*in.m_elems[s]);
                if (g.IteratePnt(foot, pos, Range<double>(0, 1e300)))
                    best = std::min(best, foot.m_dist);
            }
            EXPECT_LE(best, 1e-9) << k;
        }
    }
    EXPECT_EQ(faces, 2 * 12 * 12);
    ExpectRefsOnStore(fr.f);
    // The seam: the faces of both sides meet there edge to edge, so no edge of the mesh is
    // used by more than two faces and the seam's edges by exactly two.
    int border = 0;
    for (auto const& [edge, n] : edgeUse) {
        EXPECT_LE(n, 2);
        border += n == 1;
    }
    // The outer border of a 25 x 13 point mesh: 2 * (24 + 12) edges.
    EXPECT_EQ(border, 2 * (24 + 12));
}

TEST_F(FreezeNurbsTest, ShowIsoDrawsTheInputIsoPoints) {
    RefModel rm;
    rm.Spline(Wave(5), 3);
    Nurbs<double>& in = rm.Done();
    FrzOpts opt(0, 4);
    Frozen fr(in, opt.o);
    RecordingViewport<double> none;
    fr.f.Draw(none, nullptr);
    EXPECT_EQ(none.m_calls.size(), 0u);
    OptSetSetInt(opt.o, FreezeOpt::e_ShowIso, 1);
    RecordingViewport<double> some;
    fr.f.Draw(some, nullptr);
    EXPECT_GT(some.m_calls.size(), 0u);
}

TEST_F(FreezeNurbsTest, NoOptionsOrNoInputFreezeNothing) {
    FreezeNurbs<double> f;
    f.Alloc();
    EXPECT_EQ(f.m_elems.Length(), 0);
    RefModel rm;
    rm.Spline(Wave(4), 3);
    f.Processing(rm.Done());
    f.Alloc();
    EXPECT_EQ(f.m_elems.Length(), 0);
    EXPECT_EQ(f.m_edit_elems.Length(), 0);
}

// The adaptive freeze at the smallest angle on what no knot flattens: a degree-1 grid (all
// creases), a bicubic grid with a sharp fold and a hairpin curve. It ends, every frozen point
// lies on its source, and no span of the input is divided more often than the division bound.
TEST_F(FreezeNurbsTest, AdaptiveFreezeOfCreasesEndsWithinTheDivisionBound) {
    RefModel rm;
    rm.Grid(5, 4, 1, 1, [](int u, int v) { return V3(u, v, (u % 2) * 3.0); });
    rm.Grid(6, 4, 3, 3, [](int u, int v) { return V3(u + 10, v, u == 3 ? 5.0 : 0.0); });
    rm.Spline({V3(0, -5, 0), V3(10, -5, 0), V3(10.01, -4.99, 0), V3(0, -4.98, 0)}, 3);
    Nurbs<double>& in = rm.Done();
    FrzOpts opt(1, 8, 1.0, 0.5);
    Frozen fr(in, opt.o);
    EXPECT_EQ(fr.f.m_edit_elems.Length(), 3);
    int const bound = FreezeNurbs<double>::c_max_div;
    int quads = 0, curves = 0, seen = 0;
    for (int k = 0; k < fr.f.m_elems.Length(); ++k) {
        Element<double> const& e = *fr.f.m_elems[k];
        if (dynamic_cast<NurbsCurve<double> const*>(&e)) {
            ++curves;
            auto const& src = Seg0(*in.m_elems[2]);
            int const spans = src.Knot()->Count() - 2 * src.Knot()->Degree() - 1;
            auto const& c = static_cast<NurbsCurve<double> const&>(e);
            EXPECT_LE(c.SegCount(), bound * spans);
            for (V3 const& p : CurvePnts(fr.f, e)) EXPECT_LE(DistToSeg(src, p), 1e-12 * 30);
            continue;
        }
        ASSERT_TRUE(e.Type() == e_ElemQuad || e.Type() == e_ElemTriangle) << k;
        ++quads;
        PntTopo t;
        t.m_elem = k;
        do {
            // A spread sample of the corners: the fold's dense rows hold thousands.
            if (seen++ % 29 != 0) continue;
            V3 const pos = fr.f.m_points.m_pnts[e.PC(t).m_pnt].m_pos;
            double best = 1e300;
            for (int s = 0; s < 2; ++s) {
                SurFoot<double, V3> foot;
                auto const& g = static_cast<GridSurface<double> const&>(*in.m_elems[s]);
                if (g.IteratePnt(foot, pos, Range<double>(0, 1e300)))
                    best = std::min(best, foot.m_dist);
            }
            EXPECT_LE(best, 1e-9) << k;
        } while (e.IterElemP(t));
    }
    EXPECT_EQ(curves, 1);
    // The two grids have 4 x 3 and 3 x 1 spans.
    EXPECT_GT(quads, 4 * 3 + 3 * 1);
    EXPECT_LE(quads, bound * bound * (4 * 3 + 3 * 1));
}
