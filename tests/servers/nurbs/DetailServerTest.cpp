// The refine, freeze and minimize tools driven end to end through the stand-in host on a
// bicubic patch and on curves read from the host mesh: refining leaves the patch where it was
// with more control points, freezing writes quads whose points lie on it, minimizing merges a
// straight run of a polyline; the panels store their values clamped to their ranges.

#include "NurbsServerTestKit.h"

#include "geom/surface/FlatSurface.h"
#include "geom/surface/GridSurface.h"
#include "geom/surface/SurFoot.h"
#include "options/FreezeOpt.h"
#include "options/Opt.h"
#include "options/OptimizeOpt.h"
#include "options/RefineOpt.h"
#include "servers/nurbs/DetailServer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A bicubic patch over 4 x 4 new points (the polygon's points are its control points in
// grid order), bulging in y.
void DetAddBulge(ServerHost& h) {
    NurbsPolAddGrid(h.Mesh(), h.Object(), NurbsPolBulge({0, 0, 0}, 2));
}

GridSurface<double> const* DetGrid(Nurbs<double> const& m) {
    for (int k = 0; k < m.m_elems.Length(); ++k)
        if (auto const* g = dynamic_cast<GridSurface<double> const*>(m.m_elems[k])) return g;
    return nullptr;
}

template <class S>
S* DetOpt(int set) {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->TagAs<S>(set) : nullptr;
}

} // namespace

TEST(DetailServer, RefineAddsKnotsAndKeepsThePatch) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DetAddBulge(h);
    std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
    GridSurface<double> const* a = DetGrid(*before);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(h.Run("activate Refine\naccept\n"));
    std::unique_ptr<LwNurbs> after = NurbsReadLayer(h);
    ASSERT_EQ(after->m_elems.Length(), 1);
    GridSurface<double> const* b = DetGrid(*after);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(b->m_knot_u.Count() + b->m_knot_v.Count(), 16);
    for (int i = 0; i <= 20; ++i)
        for (int j = 0; j <= 20; ++j) {
            Vec3<double> p, q;
            a->CalcPnt(p, i / 20.0, j / 20.0);
            b->CalcPnt(q, i / 20.0, j / 20.0);
            EXPECT_LE((p - q).Length(), 1e-9) << i << " " << j;
        }
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(DetailServer, FreezeWritesQuadsOnThePatch) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DetAddBulge(h);
    std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
    GridSurface<double> const* a = DetGrid(*before);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(h.Run("activate FreezeNurbs\nset \"Divisions per Iso\" 2\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_GT(faces.size(), 9u);
    for (SrvVec const& p : h.Points()) {
        SurFoot<double, Vec3<double>> foot;
        ASSERT_TRUE(a->IteratePnt(foot, Vec3<double>(p[0], p[1], p[2]), Range<double>(0, 1e300)));
        EXPECT_LE(foot.m_dist, 1e-9);
    }
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(DetailServer, MinimizeMergesAStraightRun) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3, 0, 2}});
    ASSERT_TRUE(h.Run("activate Minimize\naccept\n"));
    std::vector<NurbsCurveRead> cs = NurbsCurves(h);
    ASSERT_EQ(cs.size(), 1u);
    EXPECT_EQ(cs[0].segments, 2);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(DetailServer, MinimizeEdgeWithNothingPickedChangesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
    std::string const before = NurbsText(h);
    ASSERT_TRUE(h.Run("activate \"Minimize Edge\"\naccept\n"));
    EXPECT_EQ(NurbsText(h), before);
}

// A straight cubic curve of one segment carrying a knot it does not need (inserted at the
// middle: its control points at the Greville abscissae), which minimizing its edge removes.
// Picking the edge minimizes it; clicking it again takes the last pick out, which leaves no
// zone and nothing to minimize: the layer is as it was before the tool, not the last result;
// a pick afterwards minimizes again.
TEST(DetailServer, MinimizeEdgeWithEveryEdgeDeselectedLeavesTheLayerAsItWas) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    NurbsPolSeg seg;
    seg.degree = 3;
    seg.knots = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    for (double x : {0.0, 0.5, 1.5, 2.5, 3.0}) seg.pts.push_back({x, 0, 0});
    SimMesh& m = h.Mesh();
    std::vector<HostPointId> ids;
    for (NurbsPolP3 const& p : seg.pts) ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
    NurbsPolWriteTexts(m, m.NewPolygon(h.Object(), 0, VH_TYPE_CUR2, ids, nullptr),
                       NurbsPolCurveTexts({seg}), int(ids.size()));
    // The curve as the layer holds it: its points in order and its NURBS tags.
    auto const curve = [&h] {
        std::vector<SrvPolygon> const cs = h.Polygons(VH_TYPE_CUR2);
        EXPECT_EQ(cs.size(), 1u);
        return cs.size() == 1 ? std::make_pair(cs[0].corners, cs[0].tags)
                              : std::make_pair(std::vector<SrvVec>{},
                                               std::vector<std::pair<HostId, std::string>>{});
    };
    auto const before = curve();
    std::string const click = NurbsClick("top", {1.4, 0, 0});
    ASSERT_TRUE(h.Run("activate \"Minimize Edge\"\n" + click));
    auto const minimized = curve();
    ASSERT_LT(minimized.first.size(), before.first.size()) << "the knot went";
    ASSERT_TRUE(h.Run(click));
    EXPECT_EQ(curve(), before);
    ASSERT_TRUE(h.Run(click + "accept\n"));
    EXPECT_EQ(curve(), minimized);
    EXPECT_TRUE(h.FreePoints().empty());
}

TEST(DetailServer, PanelsClampTheirValues) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate Refine\n"));
    double v = 0.001;
    EXPECT_EQ(SetRefine(nullptr, e_RefineCtlAngle, &v), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(OptSetDbl(*DetOpt<RefineOpt>(Opt::e_Refine), RefineOpt::e_Angle, 0),
                     0.017453292519943295);
    v = 4.0;
    SetRefine(nullptr, e_RefineCtlAngle, &v);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRefine(nullptr, e_RefineCtlAngle)),
                     3.141592653589793);
    v = 1.5;
    SetRefine(nullptr, e_RefineCtlRatio, &v);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRefine(nullptr, e_RefineCtlRatio)), 1.0);
    EXPECT_EQ(GetRefine(nullptr, e_RefineCtlNormalize), nullptr);
    int off = 0;
    SetRefine(nullptr, e_RefineCtlShowKnots, &off);
    EXPECT_EQ(GetRefine(nullptr, e_RefineCtlShowKnotsVal), nullptr);
    Btn_RefineSetLevelLow(nullptr, 0);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetRefine(nullptr, e_RefineCtlAngle)),
                     0.7853981633974483);
    // Refine Edge stores the same options by the same rule while adaptive.
    ASSERT_TRUE(h.Run("cancel\nactivate \"Refine Edge\"\n"));
    v = -1.0;
    EXPECT_EQ(SetEdgeRefine(nullptr, e_EdgeRefineCtlAngle, &v), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetEdgeRefine(nullptr, e_EdgeRefineCtlAngle)),
                     0.017453292519943295);
    v = -0.5;
    SetEdgeRefine(nullptr, e_EdgeRefineCtlRatio, &v);
    EXPECT_DOUBLE_EQ(OptSetDbl(*DetOpt<RefineOpt>(Opt::e_Refine), RefineOpt::e_Ratio, 1), 0.0);
    ASSERT_TRUE(h.Run("cancel\nactivate FreezeNurbs\n"));
    int div = 1000;
    SetFreezeNurbs(nullptr, e_FreezeCtlDiv, &div);
    EXPECT_EQ(*static_cast<int*>(GetFreezeNurbs(nullptr, e_FreezeCtlDiv)), 512);
    EXPECT_EQ(GetFreezeNurbs(nullptr, e_FreezeCtlAngle), nullptr);
    Btn_FreezeSetLevelLow(nullptr, 0);
    EXPECT_EQ(*static_cast<int*>(GetFreezeNurbs(nullptr, e_FreezeCtlDiv)), 4);
    int mode = 3;
    SetFreezeNurbs(nullptr, e_FreezeCtlMode, &mode);
    EXPECT_EQ(GetFreezeNurbs(nullptr, e_FreezeCtlDiv), nullptr);
    ASSERT_NE(GetFreezeNurbs(nullptr, e_FreezeCtlAngle), nullptr);
    ASSERT_TRUE(h.Run("cancel\nactivate Minimize\n"));
    double a = 30 * M_PI / 180;
    SetMinimize(nullptr, e_MinimizeCtlAngle, &a);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetMinimize(nullptr, e_MinimizeCtlAngle)),
                     0.2617993877991494);
    double t = 0;
    SetMinimize(nullptr, e_MinimizeCtlThresh, &t);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetMinimize(nullptr, e_MinimizeCtlThresh)),
                     9.999999747378752e-6);
    // One option set: Minimize Edge shows what Minimize stored.
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetMinimizeEdge(nullptr, e_MinimizeCtlAngle)),
                     0.2617993877991494);
    int corn = 0;
    SetMinimize(nullptr, e_MinimizeCtlCorn, &corn);
    EXPECT_EQ(GetMinimize(nullptr, e_MinimizeCtlAngle), nullptr);
    EXPECT_EQ(GetMinimize(nullptr, e_MinimizeCtlShowCorn), nullptr);
}

// The refine and minimize panels hand the host no hint for a control they lack (the vault action
// has none on any panel), and their vault action asks for a case name and changes nothing.
TEST(DetailServer, RefineAndMinimizeVaultActionsChangeNothing) {
    struct Case {
        char const* tool;
        void (*vault)(XPanelId, int);
    } const cases[] = {{"Refine", &RefineSaveToValutFnc},
                       {"\"Refine Edge\"", &EdgeRefineSaveToValutFnc},
                       {"Minimize", &MinimizeSaveToValutFnc},
                       {"\"Minimize Edge\"", &MinimizeEdgeSaveToValutFnc}};
    for (Case const& c : cases) {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddPolyLine({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}});
        h.host.Log().Clear();
        ASSERT_TRUE(h.Run(std::string("activate ") + c.tool + "\n")) << c.tool;
        for (std::string const& n : h.host.Log().Matching("xpanel.note"))
            EXPECT_EQ(n.find("no control"), std::string::npos) << c.tool << ": " << n;
        std::string const before = NurbsText(h);
        c.vault(nullptr, 0);
        EXPECT_EQ(NurbsText(h), before) << c.tool;
    }
}

// A bicubic patch whose U iso curves are straight lines carried by three removable knots, and a
// flat face below its v = 0 edge over the same host points: Minimize takes the knots out of the
// patch and the face takes the reduced edge over, so that both still run over one edge (the
// same host points, the same curve) and the face still closes.
TEST(DetailServer, MinimizeHandsTheReducedGridEdgeToTheFaceBesideIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SimMesh& m = h.Mesh();
    int const obj = h.Object();
    // The Greville abscissae of the uniform clamped cubic knots 0 .. 4: with them as x the iso
    // curves run at x = t, which a single Bezier span carries exactly.
    double const gx[7] = {0, 1.0 / 3, 1, 2, 3, 11.0 / 3, 4};
    NurbsPolGrid g;
    g.nu = 7;
    g.nv = 4;
    g.degU = g.degV = 3;
    g.knotsU = {0, 0, 0, 0, 1, 2, 3, 4, 4, 4, 4};
    g.knotsV = {0, 0, 0, 0, 1, 1, 1, 1};
    for (int u = 0; u < 7; ++u)
        for (int v = 0; v < 4; ++v) g.pts.push_back({gx[u], v * 1.0, 0.3 * v * v});
    std::vector<HostPointId> const ids = NurbsPolAddGrid(m, obj, g);
    // The face: the grid's v = 0 row as its curved edge, then three lines round to its start.
    SrvVec const c{4, -1, 0}, d{0, -1, 0};
    HostPointId const ic = m.NewPoint(obj, 0, c.data());
    HostPointId const id = m.NewPoint(obj, 0, d.data());
    std::vector<NurbsPolSeg> loop(4);
    std::vector<HostPointId> fids;
    loop[0].degree = 3;
    loop[0].knots = g.knotsU;
    for (int u = 0; u < 7; ++u) {
        loop[0].pts.push_back(g.pts[std::size_t(u * 4)]);
        fids.push_back(ids[std::size_t(u * 4)]);
    }
    loop[1] = NurbsPolLine(g.pts[24], c);
    loop[2] = NurbsPolLine(c, d);
    loop[3] = NurbsPolLine(d, g.pts[0]);
    for (HostPointId i : {ids[24], ic, ic, id, id, ids[0]}) fids.push_back(i);
    NurbsPolWriteTexts(m, m.NewPolygon(obj, 0, VH_TYPE_WSUR, fids, nullptr),
                       NurbsPolFlatTexts({loop}), int(fids.size()));

    std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
    ASSERT_EQ(before->m_elems.Length(), 2);
    GridSurface<double> const* a = DetGrid(*before);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->m_knot_u.Count(), 11);
    ASSERT_TRUE(h.Run("activate Minimize\naccept\n"));

    std::unique_ptr<LwNurbs> after = NurbsReadLayer(h);
    ASSERT_EQ(after->m_elems.Length(), 2);
    GridSurface<double> const* b = DetGrid(*after);
    ASSERT_NE(b, nullptr);
    FlatSurface<double> const* face = nullptr;
    for (int k = 0; k < after->m_elems.Length(); ++k)
        if (auto const* f = dynamic_cast<FlatSurface<double> const*>(after->m_elems[k])) face = f;
    ASSERT_NE(face, nullptr);
    // The knots went and the patch stayed where it was.
    EXPECT_EQ(b->m_knot_u.Count(), 8);
    auto uOf = [](BKnot<double> const& k, double f) {
        return k.StartT() + (k.EndT() - k.StartT()) * f;
    };
    for (int i = 0; i <= 40; ++i)
        for (int j = 0; j <= 10; ++j) {
            Vec3<double> p, q;
            a->CalcPnt(p, uOf(a->m_knot_u, i / 40.0), uOf(a->m_knot_v, j / 10.0));
            b->CalcPnt(q, uOf(b->m_knot_u, i / 40.0), uOf(b->m_knot_v, j / 10.0));
            EXPECT_LE((p - q).Length(), 1e-9) << i << " " << j;
        }
    // The face still closes, and its curved edge is the grid's reduced edge: the same host
    // points in order and the same curve point for point.
    ASSERT_EQ(face->m_loops.Length(), 1);
    BaseCurve<double> const& outer = *face->m_loops[0];
    EXPECT_TRUE(outer.m_closed);
    Container<BaseSegment<double>> const& segs = outer.Seg();
    for (int k = 0; k < segs.Length(); ++k) {
        BaseSegment<double> const& s0 = *segs[k];
        BaseSegment<double> const& s1 = *segs[(k + 1) % segs.Length()];
        EXPECT_EQ(s0.PC(s0.Count() - 1).m_pnt, s1.PC(0).m_pnt) << k;
    }
    BaseSegment<double> const* curved = nullptr;
    for (int k = 0; k < segs.Length(); ++k)
        if (segs[k]->Count() > 2) curved = segs[k];
    ASSERT_NE(curved, nullptr);
    int const n = b->CountU();
    ASSERT_EQ(curved->Count(), n);
    bool const forward = curved->PC(0).m_pnt == b->GridPC(0, 0).m_pnt;
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(curved->PC(i).m_pnt, b->GridPC(forward ? i : n - 1 - i, 0).m_pnt) << i;
    for (int i = 0; i <= 200; ++i) {
        double const f = i / 200.0;
        Vec3<double> p, q;
        curved->CalcPnt(p, curved->StartT() + (curved->EndT() - curved->StartT()) * f);
        b->CalcPnt(q, uOf(b->m_knot_u, forward ? f : 1 - f), b->m_knot_v.StartT());
        EXPECT_LE((p - q).Length(), 1e-12) << f;
    }
    EXPECT_TRUE(h.FreePoints().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

// "Divisions per Iso" 512 over the bicubic patch's three iso intervals each way would freeze it
// into 1537 x 1537 points, more than one build writes: refused before anything is made, told
// once as the product of the control with the surfaces' spans, the patch kept; 2 then freezes it.
TEST(DetailServer, AFreezePastTheBuildBudgetIsRefusedAndThePatchKept) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    DetAddBulge(h);
    std::vector<SrvPolygon> const patch = h.Polygons(VH_TYPE_WSUR);
    ASSERT_EQ(patch.size(), 1u);
    std::size_t const reported = h.host.Reports().size();
    ASSERT_TRUE(h.Run("activate FreezeNurbs\nset \"Freeze Mode\" 0\n"
                      "expect error \"is too large\"\nset \"Divisions per Iso\" 512\n"
                      "set \"Divisions per Iso\" 600\naccept\n"));
    // Told once, as an error: the budget's refusals all are.
    int told = 0;
    std::vector<std::string> const& r = h.host.Reports();
    for (std::size_t i = reported; i < r.size(); ++i)
        if (r[i].find("\"Divisions per Iso\" and the spans of the surfaces is too large") !=
            std::string::npos) {
            ++told;
            EXPECT_NE(r[i].find("error:"), std::string::npos) << r[i];
        }
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    ASSERT_EQ(h.Polygons(VH_TYPE_WSUR).size(), 1u);
    EXPECT_EQ(h.Polygons(VH_TYPE_WSUR)[0].corners, patch[0].corners);
    // A sound count freezes the same patch: quads whose points lie on it.
    std::unique_ptr<LwNurbs> before = NurbsReadLayer(h);
    GridSurface<double> const* a = DetGrid(*before);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(h.Run("activate FreezeNurbs\nset \"Divisions per Iso\" 2\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WSUR).empty());
    // Three intervals of two divisions each way.
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 36u);
    for (SrvVec const& p : h.Points()) {
        SurFoot<double, Vec3<double>> foot;
        ASSERT_TRUE(a->IteratePnt(foot, Vec3<double>(p[0], p[1], p[2]), Range<double>(0, 1e300)));
        EXPECT_LE(foot.m_dist, 1e-9);
    }
}
