#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "RecordingViewport.h"
#include "RefModelKit.h"
#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "ntools/edit/RefineNurbs.h"
#include "ntools/edit/VaultObj.h"
#include "options/RefineOpt.h"

namespace {

using V3 = Vec3<double>;

struct RefOpts {
    RefineOpt o;
    RefOpts(int mode, double angleDeg, double ratio = 0.0) {
        OptSetSetInt(o, RefineOpt::e_Mode, mode);
        OptSetSetDbl(o, RefineOpt::e_Angle, angleDeg * M_PI / 180.0);
        OptSetSetDbl(o, RefineOpt::e_Ratio, ratio);
    }
    operator RefineOpt const&() const { return o; }
};

// A knot vector is valid when it never decreases and no value repeats more than p + 1 times.
void ExpectKnotValid(BKnot<double> const& k) {
    int const p = k.Degree();
    int run = 1;
    for (int i = 1; i < k.Count(); ++i) {
        ASSERT_LE(k[i - 1], k[i]) << i;
        run = k[i] == k[i - 1] ? run + 1 : 1;
        EXPECT_LE(run, p + 1) << i;
    }
}

// The largest distance of b from a at 1000 parameters per span of a, b's parameters being a's
// mapped linearly onto its own range.
double SegDeviation(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    BKnot<double> const& k = *a.Knot();
    double const a0 = a.StartT(), a1 = a.EndT(), b0 = b.StartT(), b1 = b.EndT();
    double worst = 0;
    for (int s = k.Degree(); s < k.Count() - k.Degree() - 1; ++s)
        for (int i = 0; i <= 1000; ++i) {
            double const t = k[s] + (k[s + 1] - k[s]) * i / 1000.0;
            V3 p, q;
            a.CalcPnt(p, t);
            b.CalcPnt(q, b0 + (t - a0) / (a1 - a0) * (b1 - b0));
            worst = std::max(worst, (p - q).Length());
        }
    return worst;
}

double GridDeviation(GridSurface<double> const& a, GridSurface<double> const& b) {
    auto map = [](double t, BKnot<double> const& x, BKnot<double> const& y) {
        return y.StartT() + (t - x.StartT()) / (x.EndT() - x.StartT()) * (y.EndT() - y.StartT());
    };
    double worst = 0;
    BKnot<double> const& ku = a.m_knot_u;
    BKnot<double> const& kv = a.m_knot_v;
    for (int su = ku.Degree(); su < ku.Count() - ku.Degree() - 1; ++su)
        for (int sv = kv.Degree(); sv < kv.Count() - kv.Degree() - 1; ++sv)
            for (int i = 0; i <= 40; ++i)
                for (int j = 0; j <= 40; ++j) {
                    double const u = ku[su] + (ku[su + 1] - ku[su]) * i / 40.0;
                    double const v = kv[sv] + (kv[sv + 1] - kv[sv]) * j / 40.0;
                    V3 p, q;
                    a.CalcPnt(p, u, v);
                    b.CalcPnt(q, map(u, ku, b.m_knot_u), map(v, kv, b.m_knot_v));
                    worst = std::max(worst, (p - q).Length());
                }
    return worst;
}

} // namespace

class RefineNurbsTest : public NurbsCellsTest {};

TEST_F(RefineNurbsTest, AdaptiveCurveKeepsItsShapeAndItsEnds) {
    RefModel rm;
    rm.Spline(Wave(9), 3);
    Nurbs<double>& in = rm.Done();
    RefOpts opt(1, 10.0);
    RefineNurbs<double> r(in, opt, 1e-5);
    ASSERT_EQ(r.m_elems.Length(), 1);
    ASSERT_EQ(r.m_edit_elems.Length(), 1);
    EXPECT_EQ(r.m_edit_elems[0], 0);
    BaseSegment<double> const& a = Seg0(*in.m_elems[0]);
    BaseSegment<double> const& b = Seg0(*r.m_elems[0]);
    EXPECT_GT(b.Count(), a.Count() * 2);
    ExpectKnotValid(*b.Knot());
    EXPECT_DOUBLE_EQ(b.StartT(), 0.0);
    EXPECT_DOUBLE_EQ(b.EndT(), 1.0);
    EXPECT_LE(SegDeviation(a, b), 1e-12 * 10.0);
    ExpectRefsOnStore(r);
    // The ends stay the host's points, so whatever met the curve there still does.
    EXPECT_EQ(r.m_points.m_pnts[b.Pnt(0)].m_host, 1000u);
    EXPECT_EQ(r.m_points.m_pnts[b.Pnt(b.Count() - 1)].m_host, 1008u);
    // No piece of the refined control polygon turns by much more than the limit.
    EXPECT_LT(b.CalcCpMaxAngle().second, 25.0 * M_PI / 180.0);
}

TEST_F(RefineNurbsTest, SmallerAngleGivesMoreKnots) {
    int prev = 0;
    for (double deg : {45.0, 15.0, 5.0}) {
        RefModel rm;
        rm.Spline(Wave(7), 3);
        RefOpts opt(1, deg);
        RefineNurbs<double> r(rm.Done(), opt, 1e-5);
        ASSERT_EQ(r.m_elems.Length(), 1);
        int const n = Seg0(*r.m_elems[0]).Count();
        EXPECT_GT(n, prev) << deg;
        prev = n;
    }
}

// The ratio pulls the knots a row's corners ask for: at 1 the j knots of a span sit evenly in
// it. A curve's knots stay where its tangent has turned by equal steps, whatever the ratio.
TEST_F(RefineNurbsTest, UniformRatioSpacesRowKnotsAndLeavesCurveKnotsAtEqualTurns) {
    RefModel grid;
    grid.Grid(4, 4, 3, 3, [](int u, int v) {
        return V3(u, v, (u == 1 || u == 2) && (v == 1 || v == 2) ? 3.0 : 0.0);
    });
    RefOpts even(1, 15.0, 1.0);
    RefineNurbs<double> g(grid.Done(), even, 1e-5);
    ASSERT_GT(g.m_data.m_grps.Length(), 0);
    Interval const gp = g.m_data.m_grps[0].m_params;
    ASSERT_GT(gp.count, 1);
    // One span [0, 1]: the j parameters sit at k / (j + 1).
    for (int k = 0; k < gp.count; ++k)
        EXPECT_NEAR(g.m_data.m_params[gp.start + k], (k + 1.0) / (gp.count + 1), 1e-12);

    auto curveParams = [](double ratio) {
        RefModel rm;
        rm.Spline({V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 0)}, 3);
        RefOpts opt(1, 15.0, ratio);
        RefineNurbs<double> r(rm.Done(), opt, 1e-5);
        EXPECT_EQ(r.m_data.m_grps.Length(), 1);
        Interval const p = r.m_data.m_grps[0].m_params;
        return std::vector<double>(r.m_data.m_params.m_buffer + p.start,
                                   r.m_data.m_params.m_buffer + p.start + p.count);
    };
    std::vector<double> const turns = curveParams(0.0);
    ASSERT_GT(turns.size(), 1u);
    EXPECT_EQ(curveParams(0.5), turns);
    EXPECT_EQ(curveParams(1.0), turns);
    // The pieces between them turn alike: the curve is symmetric and cut at equal turns.
    RefModel rm;
    rm.Spline({V3(0, 0, 0), V3(1, 2, 0), V3(3, 2, 0), V3(4, 0, 0)}, 3);
    BaseSegment<double> const& s = Seg0(*rm.Done().m_elems[0]);
    std::vector<double> cuts = {s.StartT()};
    cuts.insert(cuts.end(), turns.begin(), turns.end());
    cuts.push_back(s.EndT());
    auto tan = [&](double t) {
        V3 v;
        s.CalcTan(v, t);
        return v;
    };
    double const first = std::acos(std::clamp(tan(cuts[0]).Dot(tan(cuts[1])), -1.0, 1.0));
    for (std::size_t k = 1; k < cuts.size(); ++k)
        EXPECT_NEAR(std::acos(std::clamp(tan(cuts[k - 1]).Dot(tan(cuts[k])), -1.0, 1.0)), first,
                    1e-9)
            << k;
}

TEST_F(RefineNurbsTest, ManualDataInsertsAndRemovesExactly) {
    RefModel rm;
    rm.Spline(Wave(6), 3); // knots 0 0 0 0 2 4 6 6 6 6
    Nurbs<double>& in = rm.Done();
    RefOpts opt(0, 15.0);
    RefineDataCell<double> d;
    d.AllocSelEtp(in, [] {
        DynamicArray<SurfEtp> e;
        SurfEtp s;
        s.m_elem = 0;
        s.m_ih = 0;
        s.m_edg = 0;
        e.Add(s, 1);
        return e;
    }());
    d.m_params.Add(1.0, 4);
    d.m_params.Add(5.0, 4);
    d.m_knots.Add(5, 4);  // the knot at 4
    d.m_knots.Add(0, 4);  // an end knot: never removed
    d.m_knots.Add(77, 4); // no knot at all
    d.m_grps[0].m_params = Interval{0, 2};
    d.m_grps[0].m_knots = Interval{0, 3};
    RefineNurbs<double> r;
    r.m_tolerance = 1e-5;
    r.Processing(in);
    r.Processing(opt.o);
    r.Processing(d);
    r.Alloc();
    ASSERT_EQ(r.m_elems.Length(), 1);
    BaseSegment<double> const& b = Seg0(*r.m_elems[0]);
    BKnot<double> const& k = *b.Knot();
    ExpectKnotValid(k);
    // 0 0 0 0 1 2 5 6 6 6 6 over 0..6, normalised.
    std::vector<double> want = {0, 0, 0, 0, 1, 2, 5, 6, 6, 6, 6};
    ASSERT_EQ(k.Count(), static_cast<int>(want.size()));
    for (int i = 0; i < k.Count(); ++i) EXPECT_NEAR(k[i], want[i] / 6.0, 1e-15) << i;
    EXPECT_EQ(b.Count(), 7);
}

TEST_F(RefineNurbsTest, StraightLinesAndPolygonsAreLeftAlone) {
    // A polyline and a triangle only: nothing to refine, nothing written or removed.
    RefModel rm;
    rm.Polyline({V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    int const a = rm.P(V3(0, 0, 0)), b = rm.P(V3(1, 0, 0)), c = rm.P(V3(0, 1, 0));
    rm.Add(new Triangle<double>(rm.m.m_points, nullptr, Vec3<int>(a, b, c)));
    RefOpts opt(1, 15.0);
    RefineNurbs<double> r(rm.Done(), opt, 1e-5);
    EXPECT_EQ(r.m_elems.Length(), 0);
    EXPECT_EQ(r.m_edit_elems.Length(), 0);

    // A straight two-point line is a polyline too: not listed, left in the host.
    RefModel one;
    one.Spline({V3(0, 0, 0), V3(3, 0, 0)}, 1);
    RefineNurbs<double> r1(one.Done(), opt, 1e-5);
    EXPECT_EQ(r1.m_elems.Length(), 0);
    EXPECT_EQ(r1.m_edit_elems.Length(), 0);

    // A straight cubic has more than two points but nothing to split: copied, normalised and
    // replacing the input.
    RefModel cub;
    cub.Spline({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)}, 3);
    RefineNurbs<double> r2(cub.Done(), opt, 1e-5);
    ASSERT_EQ(r2.m_elems.Length(), 1);
    EXPECT_EQ(r2.m_edit_elems.Length(), 1);
    EXPECT_EQ(r2.m_data.m_params.Length(), 0);
    EXPECT_DOUBLE_EQ(Seg0(*r2.m_elems[0]).EndT(), 1.0);
}

namespace {

// Two bicubic surfaces side by side along U, sharing the column u = 6 of stored points; the
// shared edge is curved in V.
struct TwoGrids {
    RefModel rm;
    int a = -1, b = -1;
    std::vector<int> shared;
    explicit TwoGrids(double bend) {
        auto f = [bend](double x, int v) {
            return V3(x, v * 1.5, bend * std::sin(x * 0.7) + bend * ((v % 2) ? 1.0 : -1.0));
        };
        a = rm.Grid(7, 5, 3, 3, [&](int u, int v) { return f(u, v); });
        auto const& ga = static_cast<NurbsSurface<double> const&>(*rm.m.m_elems[a]);
        for (int v = 0; v < 5; ++v) shared.push_back(ga.m_cp_grid[6][v].m_pnt);
        b = rm.Grid(
            7, 5, 3, 3, [&](int u, int v) { return f(6 + u, v); },
            [&](int u, int v) { return u == 0 ? shared[v] : -1; });
    }
};

} // namespace

TEST_F(RefineNurbsTest, GridRowIsRefinedOnceAndStaysWelded) {
    TwoGrids g(2.0);
    Nurbs<double>& in = g.rm.Done();
    RefOpts opt(1, 10.0);
    RefineNurbs<double> r(in, opt, 1e-5);
    ASSERT_EQ(r.m_elems.Length(), 2);
    EXPECT_EQ(r.m_edit_elems.Length(), 2);
    for (int k = 0; k < 2; ++k) {
        auto const& src = static_cast<NurbsSurface<double> const&>(*in.m_elems[k]);
        auto const& out = static_cast<NurbsSurface<double> const&>(*r.m_elems[k]);
        ExpectKnotValid(out.m_knot_u);
        ExpectKnotValid(out.m_knot_v);
        EXPECT_GT(out.m_cp_grid.CountU() * out.m_cp_grid.CountV(),
                  src.m_cp_grid.CountU() * src.m_cp_grid.CountV());
        EXPECT_LE(GridDeviation(src, out), 1e-12 * 20.0) << k;
    }
    ExpectRefsOnStore(r);
    // The shared column became one column of stored points used by both surfaces.
    auto const& oa = static_cast<NurbsSurface<double> const&>(*r.m_elems[0]);
    auto const& ob = static_cast<NurbsSurface<double> const&>(*r.m_elems[1]);
    ASSERT_EQ(oa.m_cp_grid.CountV(), ob.m_cp_grid.CountV());
    int const last = oa.m_cp_grid.CountU() - 1;
    for (int v = 0; v < oa.m_cp_grid.CountV(); ++v) {
        EXPECT_GE(oa.m_cp_grid[last][v].m_pnt, 0);
        EXPECT_EQ(oa.m_cp_grid[last][v].m_pnt, ob.m_cp_grid[0][v].m_pnt) << v;
    }
}

TEST_F(RefineNurbsTest, CreasedAndDegreeOneRowsEnd) {
    // A degree-1 direction is all corners and a sharp fold never flattens: both end.
    RefModel rm;
    rm.Grid(5, 4, 1, 1, [](int u, int v) { return V3(u, v, (u % 2) * 3.0); });
    rm.Grid(6, 4, 3, 3, [](int u, int v) { return V3(u + 10, v, u == 3 ? 5.0 : 0.0); });
    RefOpts opt(1, 1.0);
    RefineNurbs<double> r(rm.Done(), opt, 1e-5);
    EXPECT_EQ(r.m_elems.Length(), 2);
    int knots = 0;
    for (int k = 0; k < r.m_data.m_grps.Length(); ++k) knots += r.m_data.m_grps[k].m_params.count;
    // Bounded by the row limit, far below what an endless loop would reach.
    EXPECT_LE(knots, 4 * RefineNurbs<double>::c_max_row_knots_per_span * 3);
}

// A row's knots are found where its corners ask for them: a sharper wave at one end of a
// surface, which takes the row through more passes, leaves the knots of the other end as they
// are on the surface without it, pulled by the ratio as much and no more.
TEST_F(RefineNurbsTest, RowKnotsFarFromASharperWaveStayPut) {
    auto params = [](bool sharp) {
        RefModel rm;
        rm.Grid(60, 4, 3, 3, [sharp](int u, int v) {
            double z = std::sin(u * 0.9) + 0.2 * v;
            if (sharp && u >= 45) z += 3 * std::sin(u * 2.1);
            return V3(u, v, z);
        });
        RefOpts opt(1, 15.0, 0.5);
        RefineNurbs<double> r(rm.Done(), opt, 1e-5);
        // The first group is the row along U.
        Interval const p = r.m_data.m_grps[0].m_params;
        std::vector<double> all(r.m_data.m_params.m_buffer + p.start,
                                r.m_data.m_params.m_buffer + p.start + p.count);
        return all;
    };
    std::vector<double> const plain = params(false);
    std::vector<double> const sharp = params(true);
    EXPECT_GT(sharp.size(), plain.size());
    auto below = [](std::vector<double> const& a, double t) {
        std::vector<double> r;
        for (double x : a)
            if (x < t) r.push_back(x);
        return r;
    };
    std::vector<double> const quietPlain = below(plain, 30);
    ASSERT_GT(quietPlain.size(), 20u);
    EXPECT_EQ(below(sharp, 30), quietPlain);
    EXPECT_NE(plain, sharp);
}

TEST_F(RefineNurbsTest, ManualDegreeOneRowBecomesCubic) {
    RefModel rm;
    rm.Grid(3, 3, 1, 1, [](int u, int v) { return V3(u, v, 0.3 * u * v); });
    Nurbs<double>& in = rm.Done();
    RefineDataCell<double> d;
    DynamicArray<SurfEtp> e;
    SurfEtp s;
    s.m_elem = 0;
    s.m_ih = 0;
    s.m_edg = 0;
    e.Add(s, 1);
    d.AllocSelEtp(in, e);
    d.m_params.Add(0.5, 1);
    d.m_grps[0].m_params = Interval{0, 1};
    RefOpts opt(0, 15.0);
    RefineNurbs<double> r;
    r.Processing(d);
    r.Processing(in);
    r.Processing(opt.o);
    r.Alloc();
    ASSERT_EQ(r.m_elems.Length(), 1);
    auto const& out = static_cast<NurbsSurface<double> const&>(*r.m_elems[0]);
    EXPECT_EQ(out.DegU(), 3);
    EXPECT_EQ(out.DegV(), 1);
    EXPECT_LE(GridDeviation(static_cast<NurbsSurface<double> const&>(*in.m_elems[0]), out), 1e-12);
}

TEST_F(RefineNurbsTest, DataNamingWhatIsNotThereIsSkipped) {
    RefModel rm;
    rm.Spline(Wave(5), 3);
    Nurbs<double>& in = rm.Done();
    RefineDataCell<double> d;
    SurfEtp bad;
    bad.m_elem = 7;
    bad.m_ih = 0;
    bad.m_edg = 0;
    SurfEtp badEdge = bad;
    badEdge.m_elem = 0;
    badEdge.m_edg = 3;
    DynamicArray<SurfEtp> e;
    e.Add(bad, 2);
    e.Add(badEdge, 2);
    d.AllocSelEtp(in, e);
    RefOpts opt(1, 15.0);
    RefineNurbs<double> r;
    r.Processing(in);
    r.Processing(opt.o);
    r.Processing(d);
    r.Alloc();
    EXPECT_EQ(r.m_elems.Length(), 0);
    EXPECT_EQ(r.m_edit_elems.Length(), 0);
}

TEST_F(RefineNurbsTest, StreamsAndRefusesRunsPastItsLists) {
    RefModel rm;
    rm.Spline(Wave(6), 3);
    Nurbs<double>& in = rm.Done();
    RefineDataCell<double> d;
    d.AllocAllEtp(in);
    d.AllocAdaptiveKnotT(in, 0.2, 0.5, 0);
    ASSERT_GT(d.m_params.Length(), 0);
    MemBlock b(64);
    MemBlockW w(b);
    ASSERT_TRUE(d.Export(w));
    RefineDataCell<double> back;
    MemBlockR rd(b);
    ASSERT_TRUE(back.Import(rd, 2020.0));
    EXPECT_EQ(back.m_grps.Length(), d.m_grps.Length());
    EXPECT_EQ(back.m_params.Length(), d.m_params.Length());
    EXPECT_EQ(back.m_edgs.Length(), d.m_edgs.Length());

    // A group whose parameter run reaches past the list.
    d.m_grps[0].m_params.count = d.m_params.Length() + 5;
    MemBlock b2(64);
    MemBlockW w2(b2);
    ASSERT_TRUE(d.Export(w2));
    RefineDataCell<double> bad;
    MemBlockR rd2(b2);
    EXPECT_FALSE(bad.Import(rd2, 2020.0));
    EXPECT_EQ(bad.m_grps.Length(), 0);
    // A newer version is refused.
    MemBlockR rd3(b);
    EXPECT_FALSE(back.Import(rd3, 2021.0));
}

TEST_F(RefineNurbsTest, DrawShowsPlannedKnotsOnlyWhenAsked) {
    RefModel rm;
    rm.Spline(Wave(6), 3);
    RefOpts opt(1, 10.0);
    RefineNurbs<double> r(rm.Done(), opt, 1e-5);
    RecordingViewport<double> vpt;
    r.Draw(vpt, nullptr);
    EXPECT_GT(vpt.m_calls.size(), 0u);
    OptSetSetInt(opt.o, RefineOpt::e_ShowKnots, 0);
    RecordingViewport<double> none;
    r.Draw(none, nullptr);
    EXPECT_EQ(none.m_calls.size(), 0u);
}

TEST_F(RefineNurbsTest, VaultCarriesTheData) {
    RefModel rm;
    rm.Spline(Wave(6), 3);
    RefOpts opt(1, 10.0);
    RefineNurbs<double> r(rm.Done(), opt, 1e-5);
    std::unique_ptr<VaultObj> v(r.Vault());
    ASSERT_TRUE(v);
    EXPECT_EQ(v->m_op_key, RefineNurbs<double>::c_skey);
    EXPECT_EQ(v->m_sel_key, RefineDataCell<double>::c_skey);
    auto const* d = dynamic_cast<RefineDataCell<double> const*>(v->m_cells[e_VaultSlotSel].m_obj);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->m_params.Length(), r.m_data.m_params.Length());
}

namespace {

// The largest distance between two segments over the same range at 200 parameters per span
// of the first.
double DenseDeviation(BaseSegment<double> const& a, BaseSegment<double> const& b) {
    BKnot<double> const& k = *a.Knot();
    double worst = 0;
    for (int s = k.Degree(); s < k.Count() - k.Degree() - 1; ++s)
        for (int i = 0; i <= 200; ++i) {
            double const t = k[s] + (k[s + 1] - k[s]) * i / 200.0;
            V3 p, q;
            a.CalcPnt(p, t);
            b.CalcPnt(q, t);
            worst = std::max(worst, (p - q).Length());
        }
    return worst;
}

} // namespace

TEST_F(RefineNurbsTest, KnotReductionGetsBackToTheCurveBeforeRefining) {
    RefModel rm;
    rm.Spline(Wave(8), 3);
    Nurbs<double>& in = rm.Done();
    RefOpts opt(1, 5.0);
    RefineNurbs<double> r(in, opt, 1e-5);
    BaseSegment<double> const& refined = Seg0(*r.m_elems[0]);
    BaseSegment<double> const& src = Seg0(*in.m_elems[0]);
    ASSERT_GT(refined.Knot()->Count(), src.Knot()->Count() + 10);
    DynamicArray<KnotTopo<double>> removed;
    std::unique_ptr<BaseSegment<double>> back(refined.CloneReduceKnot(removed, EdgTopo{}, 1e-9));
    ASSERT_TRUE(back);
    EXPECT_LE(back->Knot()->Count(), src.Knot()->Count());
    EXPECT_LE(DenseDeviation(refined, *back), 1e-9);
}

TEST_F(RefineNurbsTest, KnotReductionOfANoisyCurveStaysWithinItsTolerance) {
    // Many small wiggles: each removal alone looks harmless at the knots, but the bulge
    // between them and the sum of neighbouring removals must stay within the tolerance too.
    std::vector<V3> pts;
    unsigned seed = 12345;
    for (int i = 0; i < 80; ++i) {
        seed = seed * 1103515245u + 12345u;
        double const noise = ((seed >> 16) % 1000) / 1000.0 - 0.5;
        pts.push_back(V3(i * 0.5, std::sin(i * 0.2) * 4 + 0.05 * noise, 0.02 * noise));
    }
    RefModel rm;
    rm.Spline(pts, 3);
    BaseSegment<double> const& src = Seg0(*rm.Done().m_elems[0]);
    for (double tol : {1e-3, 1e-2, 5e-2}) {
        DynamicArray<KnotTopo<double>> removed;
        std::unique_ptr<BaseSegment<double>> red(src.CloneReduceKnot(removed, EdgTopo{}, tol));
        ASSERT_TRUE(red);
        EXPECT_GT(removed.Length(), 0) << tol;
        EXPECT_LE(DenseDeviation(src, *red), tol * (1 + 1e-9)) << tol;
    }
}
