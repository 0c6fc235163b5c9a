// Cut surfaces: unique cuts given on the four edges of a grid surface, kept as surface
// parameters, exported back as edge parameters, and the division into sub-surfaces.

#include "mesh/smesh/CutSurface.h"
#include "../polys/NSurfKit.h"
#include "mesh/smesh/SrcObj.h"
#include "mesh/smesh/UniCut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

using V3 = Vec3<double>;

// A curved 4 x 4 (bicubic) NURBS patch over its own store, its knots moved onto
// [u0, u0 + su] and [v0, v0 + sv] so that edge parameters of edges 2 and 3 differ from the
// plain mirror t -> 1 - t.
struct CutSurfacePatch {
    Points<double> store;
    std::unique_ptr<NSurf> ns;
    double u0;
    double su;
    double v0;
    double sv;

    explicit CutSurfacePatch(double ua = 2.0, double ul = 3.0, double va = -1.0, double vl = 0.5)
        : u0(ua), su(ul), v0(va), sv(vl) {
        DynamicGrid<int> ids = nsk::AddGridPoints(
            store, 4, 4, 0.0, 0.0, 1.0, 1.0, [](int u, int v) { return 0.3 * u * v - 0.2 * v; });
        ns.reset(nsk::MakeNSurf(store, ids));
        NurbsSurface<double>& s = ns->Nurbs();
        for (int k = 0; k < s.m_knot_u.Count(); ++k) s.m_knot_u[k] = u0 + su * s.m_knot_u[k];
        for (int k = 0; k < s.m_knot_v.Count(); ++k) s.m_knot_v[k] = v0 + sv * s.m_knot_v[k];
    }
    NurbsSurface<double> const& S() const { return ns->Nurbs(); }
    double U1() const { return u0 + su; }
    double V1() const { return v0 + sv; }
    V3 At(double u, double v) const {
        V3 p;
        S().CalcPnt(p, u, v);
        return p;
    }
};

UniCut<double>* Cut(double t, SPnt const* tag = nullptr) {
    return new UniCut<double>(t, new OPolSrcObj(tag));
}

SPnt const* CutTag(int k) {
    return reinterpret_cast<SPnt const*>(static_cast<std::uintptr_t>(0x1000 + 16 * k));
}

TEST(CutSurface, CutsWithinTheMarginOfTheDomainAreDestroyed) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    struct Case {
        int edge;
        double t;
        bool kept;
    };
    double const m = 1e-10;
    Case const cases[] = {
        {0, p.u0, false},
        {0, p.u0 + 0.5 * m, false},
        {0, p.U1() - 0.5 * m, false},
        {0, p.U1(), false},
        {0, p.u0 - 1.0, false},
        {0, p.U1() + 1.0, false},
        {0, std::nan(""), false},
        {2, p.u0 + 0.5 * m, false},
        {2, p.U1() - 0.5 * m, false},
        {1, p.v0 + 0.5 * m, false},
        {3, p.V1() - 0.5 * m, false},
        {1, p.v0 - 0.1, false},
        {4, p.u0 + 0.5, false},
        {-1, p.u0 + 0.5, false},
        {0, p.u0 + 3.0 * m, true},
        {1, p.V1() - 3.0 * m, true},
    };
    int keptU = 0;
    int keptV = 0;
    for (Case const& c : cases) {
        SSlave<UniCut<double>> ref;
        UniCut<double>* cut = Cut(c.t);
        ref = cut->master;
        EXPECT_EQ(cs.MoveEdgSegUCutUnique(cut, c.edge, 1e-6), c.kept)
            << "edge " << c.edge << " t " << c.t;
        // A rejected cut is gone (its references read null), a kept one lives on.
        EXPECT_EQ(ref.GetObj() != nullptr, c.kept);
        if (c.kept) ++((c.edge % 2) == 0 ? keptU : keptV);
    }
    EXPECT_EQ(cs.cutsU.Length(), keptU);
    EXPECT_EQ(cs.cutsV.Length(), keptV);
    // A null cut is refused.
    EXPECT_FALSE(cs.MoveEdgSegUCutUnique(nullptr, 0, 1e-6));
}

TEST(CutSurface, WithoutSurfaceNothingIsKept) {
    CutSurface<double> cs(nullptr);
    EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(0.5), 0, 1e-6));
    EXPECT_EQ(cs.cutsU.Length(), 0);
    Points<double> store;
    ObjectGrid<SObject<NurbsSurface<double>>> out;
    cs.Divide(store, out);
    EXPECT_EQ(out.CountU() * out.CountV(), 0);
}

// A surface whose knot vector does not fit its control grid takes no cut and is passed on
// whole, even when cuts were kept before it was damaged.
TEST(CutSurface, DamagedKnotsKeepNoCutAndDivideIntoOneClone) {
    for (int dir = 0; dir < 2; ++dir) {
        SCOPED_TRACE(dir);
        CutSurfacePatch p;
        CutSurface<double> cs(&p.S());
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.u0 + 0.5 * p.su), 0, 1e-6));
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.v0 + 0.5 * p.sv), 1, 1e-6));
        BKnot<double>& k = dir == 0 ? p.ns->Nurbs().m_knot_u : p.ns->Nurbs().m_knot_v;
        k.m_p = static_cast<e_p>(2); // one knot too many for the grid now
        for (int e = 0; e < 4; ++e) {
            double const t = (e % 2) == 0 ? p.u0 + 0.25 * p.su : p.v0 + 0.25 * p.sv;
            EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(t), e, 1e-6)) << e;
        }
        EXPECT_EQ(cs.cutsU.Length(), 1);
        EXPECT_EQ(cs.cutsV.Length(), 1);
        ObjectGrid<SObject<NurbsSurface<double>>> out;
        cs.Divide(p.store, out);
        ASSERT_EQ(out.CountU(), 1);
        ASSERT_EQ(out.CountV(), 1);
        ASSERT_NE(out[0][0].m_obj, nullptr);
        EXPECT_NE(out[0][0].m_obj, &p.S());
        EXPECT_EQ(out[0][0].m_obj->CountU(), p.S().CountU());
        EXPECT_EQ(out[0][0].m_obj->CountV(), p.S().CountV());
    }
}

TEST(CutSurface, DuplicatesWithinTolAreDestroyedAndAtExactlyTolKept) {
    CutSurfacePatch p;
    double const ta = p.u0 + 0.4 * p.su;
    double const tb = p.u0 + 0.45 * p.su;
    // The distance the rule measures: both points on edge 0 (v at the start of the domain).
    double const d = (p.At(tb, p.v0) - p.At(ta, p.v0)).Length();
    ASSERT_GT(d, 0.0);
    {
        CutSurface<double> cs(&p.S());
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(ta, CutTag(1)), 0, d));
        // At exactly tol: a new cut.
        EXPECT_TRUE(cs.MoveEdgSegUCutUnique(Cut(tb, CutTag(2)), 0, d));
        EXPECT_EQ(cs.cutsU.Length(), 2);
    }
    {
        CutSurface<double> cs(&p.S());
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(ta, CutTag(1)), 0, d));
        double const tol = std::nextafter(d, std::numeric_limits<double>::infinity());
        EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(tb, CutTag(2)), 0, tol));
        ASSERT_EQ(cs.cutsU.Length(), 1);
        // The first cut keeps its parameter and only its own source.
        EXPECT_EQ(cs.cutsU[0]->t, ta);
        ASSERT_EQ(cs.cutsU[0]->srcs.Length(), 1);
        EXPECT_EQ(static_cast<OPolSrcObj const*>(cs.cutsU[0]->srcs[0])->pnt, CutTag(1));
    }
    {
        // v cuts are compared with v cuts only: a v cut at the same number is new.
        CutSurface<double> cs(&p.S());
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.u0 + 0.25), 0, 1e-6));
        EXPECT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.v0 + 0.25), 1, 1e-6));
        EXPECT_EQ(cs.cutsU.Length(), 1);
        EXPECT_EQ(cs.cutsV.Length(), 1);
    }
}

TEST(CutSurface, EdgesTwoAndThreeStoreTheMirroredSurfaceParameter) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    double const t2 = p.u0 + 0.3 * p.su;
    double const t3 = p.v0 + 0.8 * p.sv;
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(t2), 2, 1e-6));
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(t3), 3, 1e-6));
    ASSERT_EQ(cs.cutsU.Length(), 1);
    ASSERT_EQ(cs.cutsV.Length(), 1);
    EXPECT_NEAR(cs.cutsU[0]->t, p.U1() - (t2 - p.u0), 1e-12);
    EXPECT_NEAR(cs.cutsV[0]->t, p.V1() - (t3 - p.v0), 1e-12);
    // The same iso line given on the opposite edge (edge 0 at the stored u, edge 1 at the
    // stored v) is a duplicate: it crosses the edge at the point of the existing line.
    EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(cs.cutsU[0]->t), 0, 1e-6));
    EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(cs.cutsV[0]->t), 1, 1e-6));
    // The edge-2 parameter of an edge-0 cut is a duplicate too.
    EXPECT_FALSE(cs.MoveEdgSegUCutUnique(Cut(t2), 2, 1e-6));
    EXPECT_EQ(cs.cutsU.Length(), 1);
    EXPECT_EQ(cs.cutsV.Length(), 1);
}

TEST(CutSurface, ExportEdgUCutGivesEdgeParametersAndClonedSources) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    double const u = p.u0 + 0.6 * p.su;
    double const v = p.v0 + 0.1 * p.sv;
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(u, CutTag(3)), 0, 1e-6));
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(v, CutTag(4)), 1, 1e-6));
    cs.cutsU[0]->AddSrc(new OPolSrcObj(CutTag(5)));
    struct Case {
        int edge;
        double t;
    };
    Case const cases[] = {
        {0, u}, {2, p.U1() - (u - p.u0)}, {1, v}, {3, p.V1() - (v - p.v0)}, {4, 0.0}, {-2, 0.0},
    };
    for (Case const& c : cases) {
        std::unique_ptr<UniCut<double>> e(cs.ExportEdgUCut(c.edge, 0));
        ASSERT_NE(e, nullptr) << "edge " << c.edge;
        EXPECT_NEAR(e->t, c.t, 1e-12) << "edge " << c.edge;
        Container<UniCut<double>> const& list = (((c.edge % 2) + 2) % 2) == 0 ? cs.cutsU : cs.cutsV;
        ASSERT_EQ(e->srcs.Length(), list[0]->srcs.Length());
        for (int s = 0; s < e->srcs.Length(); ++s) {
            EXPECT_NE(e->srcs[s], list[0]->srcs[s]);
            EXPECT_TRUE(e->srcs[s]->IsEqual(*list[0]->srcs[s]));
        }
    }
    // An edge-2 export fed back on edge 2 lands on the stored parameter.
    {
        CutSurface<double> again(&p.S());
        ASSERT_TRUE(again.MoveEdgSegUCutUnique(cs.ExportEdgUCut(2, 0), 2, 1e-6));
        EXPECT_NEAR(again.cutsU[0]->t, u, 1e-12);
    }
    EXPECT_EQ(cs.ExportEdgUCut(0, 1), nullptr);
    EXPECT_EQ(cs.ExportEdgUCut(0, -1), nullptr);
    EXPECT_EQ(cs.ExportEdgUCut(3, 5), nullptr);
}

TEST(CutSurface, DestructorDestroysTheCutsOfBothLists) {
    CutSurfacePatch p;
    SSlave<UniCut<double>> a;
    SSlave<UniCut<double>> b;
    {
        CutSurface<double> cs(&p.S());
        UniCut<double>* ca = Cut(p.u0 + 1.0);
        UniCut<double>* cb = Cut(p.v0 + 0.2);
        a = ca->master;
        b = cb->master;
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(ca, 0, 1e-6));
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(cb, 3, 1e-6));
        EXPECT_NE(a.GetObj(), nullptr);
        EXPECT_NE(b.GetObj(), nullptr);
    }
    EXPECT_EQ(a.GetObj(), nullptr);
    EXPECT_EQ(b.GetObj(), nullptr);
}

// Every cell must reproduce the original surface over its parameter box: cell (a, b) spans
// [us[a], us[a + 1]] x [vs[b], vs[b + 1]]; its own parameters are mapped linearly.
template <class S>
void ExpectCellsMatch(CutSurfacePatch const& p, ObjectGrid<SObject<S>> const& out,
                      std::vector<double> const& us, std::vector<double> const& vs) {
    ASSERT_EQ(out.CountU(), static_cast<int>(us.size()) - 1);
    ASSERT_EQ(out.CountV(), static_cast<int>(vs.size()) - 1);
    for (int a = 0; a < out.CountU(); ++a)
        for (int b = 0; b < out.CountV(); ++b) {
            S const* c = out[a][b].m_obj;
            ASSERT_NE(c, nullptr) << a << "," << b;
            EXPECT_EQ(c->m_points, &p.store);
            for (double r : {0.0, 0.3, 1.0})
                for (double s : {0.0, 0.55, 1.0}) {
                    double const cu =
                        c->m_knot_u.StartT() + r * (c->m_knot_u.EndT() - c->m_knot_u.StartT());
                    double const cv =
                        c->m_knot_v.StartT() + s * (c->m_knot_v.EndT() - c->m_knot_v.StartT());
                    V3 got;
                    c->CalcPnt(got, cu, cv);
                    V3 const want =
                        p.At(us[a] + r * (us[a + 1] - us[a]), vs[b] + s * (vs[b + 1] - vs[b]));
                    EXPECT_NEAR((got - want).Length(), 0.0, 1e-9)
                        << "cell " << a << "," << b << " at " << r << "," << s;
                }
        }
}

TEST(CutSurface, WithoutCutsOneCloneOfTheWholeSurface) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    ObjectGrid<SObject<NurbsSurface<double>>> out;
    cs.Divide(p.store, out);
    ASSERT_EQ(out.CountU(), 1);
    ASSERT_EQ(out.CountV(), 1);
    NurbsSurface<double> const* c = out[0][0].m_obj;
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c, &p.S());
    EXPECT_TRUE(c->IsEqual(p.S()));
    ExpectCellsMatch(p, out, {p.u0, p.U1()}, {p.v0, p.V1()});
}

TEST(CutSurface, OneUCutAndTwoVCutsGiveATwoByThreeGrid) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    double const u = p.u0 + 0.4 * p.su;
    double const va = p.v0 + 0.7 * p.sv;
    double const vb = p.v0 + 0.2 * p.sv;
    // Given on different edges and out of order.
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.U1() - (u - p.u0)), 2, 1e-6));
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(va), 1, 1e-6));
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(p.V1() - (vb - p.v0)), 3, 1e-6));
    ObjectGrid<SObject<NurbsSurface<double>>> out;
    cs.Divide(p.store, out);
    ExpectCellsMatch(p, out, {p.u0, u, p.U1()}, {p.v0, vb, va, p.V1()});
    // Neighbouring cells meet along their common side: the control points of the sides
    // coincide (the pieces of one kinked surface).
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 3; ++b) {
            NurbsSurface<double> const& c = *out[a][b].m_obj;
            if (b + 1 < 3) {
                NurbsSurface<double> const& n = *out[a][b + 1].m_obj;
                ASSERT_EQ(c.CountU(), n.CountU());
                for (int i = 0; i < c.CountU(); ++i) {
                    V3 x;
                    V3 y;
                    c.Cp(x, GP{i, c.CountV() - 1});
                    n.Cp(y, GP{i, 0});
                    EXPECT_NEAR((x - y).Length(), 0.0, 1e-9);
                }
            }
            if (a + 1 < 2) {
                NurbsSurface<double> const& n = *out[a + 1][b].m_obj;
                ASSERT_EQ(c.CountV(), n.CountV());
                for (int j = 0; j < c.CountV(); ++j) {
                    V3 x;
                    V3 y;
                    c.Cp(x, GP{c.CountU() - 1, j});
                    n.Cp(y, GP{0, j});
                    EXPECT_NEAR((x - y).Length(), 0.0, 1e-9);
                }
            }
        }
    // The outer corners keep the surface's stored points.
    EXPECT_EQ(out[0][0].m_obj->CornPC(e_AcwCorn4(0))->m_pnt, p.S().CornPC(e_AcwCorn4(0))->m_pnt);
    EXPECT_EQ(out[1][2].m_obj->CornPC(e_AcwCorn4(2))->m_pnt, p.S().CornPC(e_AcwCorn4(2))->m_pnt);
    // Dividing again replaces what the grid held.
    cs.Divide(p.store, out);
    EXPECT_EQ(out.CountU(), 2);
    EXPECT_EQ(out.CountV(), 3);
}

TEST(CutSurface, DividesIntoGridSurfacesToo) {
    CutSurfacePatch p;
    CutSurface<double> cs(&p.S());
    double const v = p.v0 + 0.5 * p.sv;
    ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(v), 1, 1e-6));
    ObjectGrid<SObject<GridSurface<double>>> out;
    cs.Divide(p.store, out);
    ExpectCellsMatch(p, out, {p.u0, p.U1()}, {p.v0, v, p.V1()});
    for (int b = 0; b < out.CountV(); ++b)
        EXPECT_NE(dynamic_cast<NurbsSurface<double> const*>(out[0][b].m_obj), nullptr);
}

TEST(CutSurface, BilinearPatchDividesAtEveryCut) {
    Points<double> store;
    DynamicGrid<int> ids = nsk::AddGridPoints(store, 2, 2, 0.0, 0.0, 4.0, 2.0);
    std::unique_ptr<NSurf> ns(nsk::MakeNSurf(store, ids));
    NurbsSurface<double> const& s = ns->Nurbs();
    CutSurface<double> cs(&s);
    double const u0 = s.m_knot_u.StartT();
    double const u1 = s.m_knot_u.EndT();
    for (double r : {0.75, 0.25, 0.5})
        ASSERT_TRUE(cs.MoveEdgSegUCutUnique(Cut(u0 + r * (u1 - u0)), 0, 1e-6));
    ObjectGrid<SObject<NurbsSurface<double>>> out;
    cs.Divide(store, out);
    ASSERT_EQ(out.CountU(), 4);
    ASSERT_EQ(out.CountV(), 1);
    for (int a = 0; a < 4; ++a) {
        ASSERT_NE(out[a][0].m_obj, nullptr);
        V3 c0;
        out[a][0].m_obj->Cp(c0, GP{0, 0});
        EXPECT_NEAR(c0.x, a * 1.0, 1e-9);
    }
}

} // namespace
