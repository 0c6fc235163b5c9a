// The curves-to-surface tool server driven end to end through the stand-in host: selected
// closed curves become the faces their regions define, in the plane the curves lie in and
// facing down its axis (or up, flipped), measured by the areas the curves enclose: a square, two
// crossing squares cut into their three regions, a circle inside a square kept as a hole (or
// filled beside it), as polygons and as NURBS surfaces; convex pieces that cover a concave
// outline; the source curves removed (also those that bound nothing) or kept; converting again
// on a click, on a panel change and not after End; and the panel's rules.

#include "ServerHostKit.h"

#include "ConvertTestKit.h"

#include "host/LwEvent.h"
#include "host/LwPol.h"
#include "servers/edit/CursToSurfServer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double c_pi = std::numbers::pi;

// The curves written and selected in a fresh object, then the tool activated (it converts at
// once) and its result kept.
void CtsRun(ServerHost& h, std::function<void(Curs&)> const& fill, std::string const& more = "") {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWriteCurs(h, fill);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CursToSurfTool\n" + more + "accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

std::vector<double> CtsAreas(std::vector<SrvPolygon> const& pols) {
    std::vector<double> a;
    for (SrvPolygon const& p : pols) a.push_back(ConvArea(p.corners));
    std::sort(a.begin(), a.end());
    return a;
}

void CtsDefaults() {
    ConvOptInt(Opt::e_PolygonsNurbs, 0);
    ConvLegInt(CursToSurfLeg::c_convex, 0);
    ConvLegInt(CursToSurfLeg::c_holes, 0);
    ConvLegInt(CursToSurfLeg::c_remove, 1);
    ConvLegInt(CursToSurfLeg::c_flip, 0);
}

} // namespace

TEST(CursToSurfServer, ASquareBecomesOneQuadInItsPlaneFacingDownItsAxisOrUpFlipped) {
    struct Case {
        char const* name;
        std::vector<SrvVec> square;
        int axis; // the axis along which the square is thin
    } const cases[] = {
        {"ground", ConvSquare(1, 2, 2), 1},
        {"front", {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}}, 2},
        {"side", {{-1, 0, 0}, {-1, 2, 0}, {-1, 2, 2}, {-1, 0, 2}}, 0},
    };
    for (Case const& c : cases)
        for (int flip : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (flip != 0 ? " flipped" : ""));
            ServerHost h;
            CtsDefaults();
            ConvLegInt(CursToSurfLeg::c_flip, flip);
            CtsRun(h, [&](Curs& s) { ConvPolyLine(s, c.square); });
            std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
            ASSERT_EQ(faces.size(), 1u);
            EXPECT_EQ(faces[0].corners.size(), 4u);
            std::vector<SrvVec> want = c.square;
            EXPECT_TRUE(
                std::all_of(faces[0].corners.begin(), faces[0].corners.end(), [&](SrvVec const& p) {
                    return std::any_of(want.begin(), want.end(),
                                       [&](SrvVec const& q) { return SrvDist(p, q) < 1e-12; });
                }));
            SrvVec const n = ConvAreaVector(faces[0].corners);
            EXPECT_NEAR(n[std::size_t(c.axis)], flip != 0 ? 4.0 : -4.0, 1e-12);
            EXPECT_NEAR(ConvArea(faces[0].corners), 4.0, 1e-12);
            // The curve is gone, and with it every point it used.
            EXPECT_TRUE(h.Curves().empty());
            EXPECT_TRUE(h.FreePoints().empty());
        }
}

TEST(CursToSurfServer, TwoCrossingSquaresAreCutIntoTheirThreeRegionsInEachView) {
    for (SrvView const& view : c_srv_views) {
        SCOPED_TRACE(view.name);
        ServerHost h;
        CtsDefaults();
        // A click converts again: the result is the same, not doubled.
        CtsRun(
            h,
            [](Curs& s) {
                ConvPolyLine(s, ConvSquare(0, 0, 2));
                ConvPolyLine(s, ConvSquare(1, 1, 2));
            },
            c_srv_calibrate + "click " + view.name + " " + SrvAt({5, 0, 5}) + "\n");
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        std::vector<double> const areas = CtsAreas(faces);
        ASSERT_EQ(areas.size(), 3u);
        EXPECT_NEAR(areas[0], 1.0, 1e-12);
        EXPECT_NEAR(areas[1], 3.0, 1e-12);
        EXPECT_NEAR(areas[2], 3.0, 1e-12);
        // The overlap is the unit square between the crossings.
        bool overlap = false;
        for (SrvPolygon const& f : faces)
            if (std::fabs(ConvArea(f.corners) - 1.0) < 1e-12)
                for (SrvVec const& p : f.corners)
                    overlap = overlap || SrvDist(p, {1.5, 0, 1.5}) < 0.75;
        EXPECT_TRUE(overlap);
        for (SrvPolygon const& f : faces) EXPECT_LT(ConvAreaVector(f.corners)[1], 0.0);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(CursToSurfServer, ACircleInsideASquareIsKeptAsAHoleOrFilledBesideIt) {
    double const r = 1.0;
    auto const scene = [r](Curs& s) {
        ConvPolyLine(s, ConvSquare(0, 0, 4));
        ConvCircle(s, 2, 2, r);
    };
    for (int holes : {1, 0}) {
        SCOPED_TRACE(holes != 0 ? "make holes" : "filled");
        ServerHost h;
        CtsDefaults();
        ConvLegInt(CursToSurfLeg::c_holes, holes);
        CtsRun(h, scene);
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), holes != 0 ? 1u : 2u);
        // The outer face runs round the circle's frozen outline: every corner not on the square
        // lies on the circle, and the face measures the square less that outline.
        SrvPolygon const* outer = nullptr;
        for (SrvPolygon const& f : faces)
            if (f.corners.size() > 4 && ConvArea(f.corners) > 8) outer = &f;
        ASSERT_NE(outer, nullptr);
        std::vector<SrvVec> ring;
        for (SrvVec const& p : outer->corners) {
            double const d = std::hypot(p[0] - 2, p[2] - 2);
            if (d < 1.5) {
                EXPECT_NEAR(d, r, 1e-9);
                if (ring.empty() || SrvDist(ring.back(), p) > 1e-12) ring.push_back(p);
            }
        }
        ASSERT_GE(ring.size(), 8u);
        if (SrvDist(ring.front(), ring.back()) < 1e-12) ring.pop_back();
        double const inner = ConvArea(ring);
        EXPECT_LT(inner, c_pi * r * r);
        EXPECT_GT(inner, 0.98 * c_pi * r * r);
        EXPECT_NEAR(ConvArea(outer->corners), 16.0 - inner, 1e-9);
        if (holes == 0) {
            EXPECT_NEAR(ConvAreaSum(faces), 16.0, 1e-9);
        }
        for (SrvPolygon const& f : faces) EXPECT_LT(ConvAreaVector(f.corners)[1], 0.0);
    }
}

TEST(CursToSurfServer, NurbsSurfacesKeepTheCircleAsAHoleAndMeasureTheRegions) {
    for (int holes : {1, 0}) {
        SCOPED_TRACE(holes != 0 ? "make holes" : "filled");
        ServerHost h;
        CtsDefaults();
        ConvOptInt(Opt::e_PolygonsNurbs, 1);
        ConvLegInt(CursToSurfLeg::c_holes, holes);
        CtsRun(h, [](Curs& s) {
            ConvPolyLine(s, ConvSquare(0, 0, 4));
            ConvCircle(s, 2, 2, 1);
        });
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        std::vector<ConvSurface> surfs = ConvReadSurfaces(h, 64);
        ASSERT_EQ(surfs.size(), holes != 0 ? 1u : 2u);
        std::sort(surfs.begin(), surfs.end(),
                  [](ConvSurface const& a, ConvSurface const& b) { return a.area > b.area; });
        // Frozen finely, the circle's exact outline is met within the chords' error.
        EXPECT_NEAR(surfs[0].area, 16.0 - c_pi, 2e-3);
        EXPECT_EQ(surfs[0].holes, 1);
        if (holes == 0) {
            EXPECT_NEAR(surfs[1].area, c_pi, 2e-3);
            EXPECT_EQ(surfs[1].holes, 0);
        }
        for (ConvSurface const& s : surfs) EXPECT_LT(s.facing[1], 0.0);
        EXPECT_TRUE(h.Curves().empty());
    }
}

TEST(CursToSurfServer, ConvexPiecesCoverAConcaveOutlineExactly) {
    std::vector<SrvVec> const ell{{0, 0, 0}, {0, 0, 2}, {1, 0, 2}, {1, 0, 1}, {2, 0, 1}, {2, 0, 0}};
    for (int convex : {0, 1}) {
        SCOPED_TRACE(convex);
        ServerHost h;
        CtsDefaults();
        ConvLegInt(CursToSurfLeg::c_convex, convex);
        CtsRun(h, [&](Curs& s) { ConvPolyLine(s, ell); });
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_NEAR(ConvAreaSum(faces), 3.0, 1e-12);
        if (convex == 0) {
            ASSERT_EQ(faces.size(), 1u);
            EXPECT_EQ(faces[0].corners.size(), 6u);
            EXPECT_FALSE(ConvConvex(faces[0].corners));
        } else {
            EXPECT_GE(faces.size(), 2u);
            for (SrvPolygon const& f : faces) {
                EXPECT_TRUE(ConvConvex(f.corners));
                // No piece is turned over.
                EXPECT_LT(ConvAreaVector(f.corners)[1], 0.0);
            }
        }
    }
}

TEST(CursToSurfServer, RemoveCurvesDeletesEveryCurveAlsoOneThatBoundsNothing) {
    for (int remove : {1, 0}) {
        SCOPED_TRACE(remove);
        ServerHost h;
        CtsDefaults();
        ConvLegInt(CursToSurfLeg::c_remove, remove);
        CtsRun(h, [](Curs& s) {
            ConvPolyLine(s, ConvSquare(0, 0, 1));
            ConvPolyLine(s, {{3, 0, 0}, {4, 0, 0}, {4, 0, 1}}, false);
        });
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 1u);
        EXPECT_NEAR(ConvArea(faces[0].corners), 1.0, 1e-12);
        std::vector<SrvCurve> const curves = h.Curves();
        EXPECT_EQ(curves.size(), remove != 0 ? 0u : 2u);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

TEST(CursToSurfServer, EveryFaceTakesTheSketchColour) {
    ServerHost h;
    CtsDefaults();
    ConvOptInt(Opt::e_SketchColor, 3);
    CtsRun(h, [](Curs& s) {
        ConvPolyLine(s, ConvSquare(0, 0, 2));
        ConvPolyLine(s, ConvSquare(1, 1, 2));
    });
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 3u);
    for (SrvPolygon const& f : faces) {
        auto const colour = std::find_if(f.tags.begin(), f.tags.end(),
                                         [](auto const& t) { return t.first == VH_TAG_COLR; });
        ASSERT_NE(colour, f.tags.end());
        EXPECT_EQ(colour->second, SketchColorName(3));
    }
}

TEST(CursToSurfServer, NothingSelectedWritesNothing) {
    ServerHost h;
    CtsDefaults();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWriteCurs(h, [](Curs& s) { ConvPolyLine(s, ConvSquare(0, 0, 2)); });
    ASSERT_TRUE(h.Run("activate CursToSurfTool\nclick top 100 100\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
    EXPECT_EQ(h.Curves().size(), 1u);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(CursToSurfServer, APanelChangeConvertsAgainAndAfterEndOnlyAClickDoes) {
    ServerHost h;
    CtsDefaults();
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    ConvWriteCurs(h, [](Curs& s) { ConvPolyLine(s, ConvSquare(0, 0, 2)); });
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate CursToSurfTool\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    EXPECT_LT(ConvAreaVector(h.Polygons(VH_TYPE_FACE)[0].corners)[1], 0.0);
    // Flipped from the panel: the same build's face turns over.
    ASSERT_TRUE(h.Run("set \"Flip Polygons\" 1\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 1u);
    EXPECT_GT(ConvAreaVector(h.Polygons(VH_TYPE_FACE)[0].corners)[1], 0.0);

    // After End a rebuild the host asks for converts nothing; a click converts again.
    void* inst = h.host.Tool().Record().instance;
    EndCursToSurf(inst, 0);
    EXPECT_EQ(TestCursToSurf(inst), VH_TEST_REBUILD);
    {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildCursToSurf(inst, edit.Op()), nullptr);
        EXPECT_EQ(TestCursToSurf(inst), VH_TEST_NONE);
        edit.Commit();
    }
    std::size_t const faces = h.Polygons(VH_TYPE_FACE).size();
    EXPECT_EQ(DownCursToSurf(inst, nullptr), 1);
    EXPECT_EQ(TestCursToSurf(inst), VH_TEST_REBUILD);
    ConvWriteCurs(h, [](Curs& s) { ConvPolyLine(s, ConvSquare(5, 5, 1)); });
    h.SelectAll();
    {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildCursToSurf(inst, edit.Op()), nullptr);
        edit.Commit();
    }
    EXPECT_GT(h.Polygons(VH_TYPE_FACE).size(), faces);
}

TEST(CursToSurfServer, ThePanelFoldsItsValuesByKind) {
    ServerHost h;
    CtsDefaults();
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate CursToSurfTool\nclick top 100 100\n"));
    void* inst = h.host.Tool().Record().instance;
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_CtlGeometryType, 3, 1},     {e_CtlGeometryType, -2, 0},
                       {e_CtlGeometryType, 1, 1},     {e_CursToSurfCtlConvex, 5, 1},
                       {e_CursToSurfCtlHoles, -1, 1}, {e_CursToSurfCtlRemove, 0, 0},
                       {e_CursToSurfCtlFlip, 1, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id * 100 + unsigned(c.value));
        int v = c.value;
        EXPECT_EQ(SetCursToSurf(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetCursToSurf(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetCursToSurf(inst, c.id)), c.want);
        EXPECT_EQ(TestCursToSurf(inst), VH_TEST_REBUILD);
    }
    // The freeze error is raised to a tenth of the view's pixel size.
    LwEvent const* ev = ServerEvent();
    ASSERT_NE(ev, nullptr);
    double const pix = ev->PixSize();
    ASSERT_GT(pix, 0.0);
    double e = 0.0;
    EXPECT_EQ(SetCursToSurf(inst, e_CtlFreezeErr, &e), VH_XPSET_REFRESH);
    ASSERT_NE(GetCursToSurf(inst, e_CtlFreezeErr), nullptr);
    EXPECT_NEAR(*static_cast<double*>(GetCursToSurf(inst, e_CtlFreezeErr)), 0.1 * pix, 1e-15);
    e = 0.25;
    EXPECT_EQ(SetCursToSurf(inst, e_CtlFreezeErr, &e), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetCursToSurf(inst, e_CtlFreezeErr)), 0.25);
    // A value that is not finite is not taken: every tool keeps its freeze error.
    e = std::nan("");
    SetCursToSurf(inst, e_CtlFreezeErr, &e);
    EXPECT_EQ(*static_cast<double*>(GetCursToSurf(inst, e_CtlFreezeErr)), 0.25);
    int v = 1;
    EXPECT_EQ(SetCursToSurf(inst, 0x8050, &v), VH_XPSET_IGNORED);
    EXPECT_EQ(GetCursToSurf(inst, 0x8050), nullptr);
    ASSERT_TRUE(h.Run("accept\n"));
}
