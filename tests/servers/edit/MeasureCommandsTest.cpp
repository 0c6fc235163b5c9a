// The measuring commands run once each through the stand-in host: "AreaVolume" reports the
// analytic area and volume of the selected faces (a unit cube, a faceted cylinder, concave and
// warped faces), the sign of the volume following the faces' turn and "Volume Error!" for an
// open part; "Length" reports the arc length of the selected curves (lines and circular arcs).

#include "ServerHostKit.h"

#include "CmdTestKit.h"
#include "XformTestKit.h"

#include "options/GlobalOpt.h"
#include "servers/edit/MeasureCommands.h"

#include <numbers>

namespace {

// The global units written into the options files, as the commands read them at activation.
void MeasureUnits(int system, int digits) {
    g_opt.m_obj->Global().SetUnitsSystem(system);
    g_opt.m_obj->Global().SetUnitsDigits(digits);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The number in front of a measurement text's unit ("-1.250000000[m3]" gives -1.25).
double MeasureNumber(std::string const& text) {
    return std::stod(text.substr(0, text.find('[')));
}

// The selected faces of the current object measured as the command measures them.
MeasureAreaVolume MeasureSelection(ServerHost& h) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
    return MeasureFaces(r);
}

void MeasureCube(ServerHost& h, SrvVec const& at = {0, 0, 0}, bool flipped = false) {
    std::vector<SrvVec> pts;
    for (SrvVec const& p : c_xform_cube) pts.push_back({p[0] + at[0], p[1] + at[1], p[2] + at[2]});
    std::vector<std::vector<int>> faces = c_xform_cube_faces;
    if (flipped)
        for (std::vector<int>& f : faces) std::reverse(f.begin(), f.end());
    h.AddMesh(pts, faces);
}

// A prism of n sides of circumradius r and height ht over the ground plane, faces outwards.
void MeasureCylinder(ServerHost& h, int n, double r, double ht) {
    std::vector<SrvVec> pts;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        pts.push_back({r * std::cos(a), 0, r * std::sin(a)});
    }
    for (int k = 0; k < n; ++k) pts.push_back({pts[std::size_t(k)][0], ht, pts[std::size_t(k)][2]});
    std::vector<std::vector<int>> faces;
    std::vector<int> bottom, top;
    for (int k = 0; k < n; ++k) {
        bottom.push_back(n - 1 - k);
        top.push_back(n + k);
        faces.push_back({k, n + k, n + (k + 1) % n, (k + 1) % n});
    }
    faces.push_back(bottom);
    faces.push_back(top);
    h.AddMesh(pts, faces);
}

} // namespace

TEST(MeasureCommands, AUnitCubeHasAreaSixAndVolumeOneSignedByItsFacesTurn) {
    struct Case {
        bool flipped;
        char const* want;
    } const cases[] = {{false, "6.00[m2] / 1.00[m3]"}, {true, "6.00[m2] / -1.00[m3]"}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.want);
        ServerHost h;
        MeasureUnits(0, 2);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        MeasureCube(h, {0.5, 2, -3}, c.flipped);
        h.SelectAll();
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        EXPECT_EQ(CmdInfos(h, "activate AreaVolume\n"), std::vector<std::string>{c.want});
        // A measurement changes nothing.
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    }
}

TEST(MeasureCommands, AFacetedCylinderMeasuresItsFacetingsExactFigure) {
    for (int n : {3, 7, 64}) {
        SCOPED_TRACE(n);
        ServerHost h;
        MeasureUnits(4, 9);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        double const r = 1.5, ht = 2.25;
        MeasureCylinder(h, n, r, ht);
        h.SelectAll();
        double const cap = 0.5 * n * r * r * std::sin(2 * std::numbers::pi / n);
        double const side = n * 2 * r * std::sin(std::numbers::pi / n) * ht;
        MeasureAreaVolume const m = MeasureSelection(h);
        EXPECT_TRUE(m.closed);
        EXPECT_NEAR(m.area, 2 * cap + side, 1e-12);
        EXPECT_NEAR(m.volume, cap * ht, 1e-12);
        std::vector<std::string> const infos = CmdInfos(h, "activate AreaVolume\n");
        ASSERT_EQ(infos.size(), 1u);
        std::size_t const slash = infos[0].find(" / ");
        ASSERT_NE(slash, std::string::npos);
        EXPECT_NEAR(MeasureNumber(infos[0]), 2 * cap + side, 1e-9);
        EXPECT_NEAR(MeasureNumber(infos[0].substr(slash + 3)), cap * ht, 1e-9);
        EXPECT_NE(infos[0].find("[m2]"), std::string::npos);
        EXPECT_NE(infos[0].find("[m3]"), std::string::npos);
    }
}

TEST(MeasureCommands, AnOpenPartGivesVolumeErrorAndItsAreaCounts) {
    struct Case {
        char const* name;
        std::function<void(ServerHost&)> scene;
        double area;
    } const cases[] = {
        {"cube and a separate square",
         [](ServerHost& h) {
             MeasureCube(h);
             h.AddPolygon(VH_TYPE_FACE, {{5, 0, 0}, {6, 0, 0}, {6, 0, 1}, {5, 0, 1}});
         },
         7},
        {"open box of five faces",
         [](ServerHost& h) {
             std::vector<std::vector<int>> faces(c_xform_cube_faces.begin() + 1,
                                                 c_xform_cube_faces.end());
             h.AddMesh(c_xform_cube, faces);
         },
         5},
        // Three triangles: the quad's two (area 2) and the triangle's own (area 1).
        {"a quad and a triangle sharing an edge",
         [](ServerHost& h) {
             h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 1}, {0, 0, 1}, {1, 0, 2}},
                       {{0, 1, 2, 3}, {3, 2, 4}});
         },
         3},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        MeasureUnits(4, 6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        c.scene(h);
        h.SelectAll();
        std::vector<std::string> const infos = CmdInfos(h, "activate AreaVolume\n");
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_NEAR(MeasureNumber(infos[0]), c.area, 1e-6);
        EXPECT_NE(infos[0].find(" / Volume Error!"), std::string::npos) << infos[0];
    }
}

TEST(MeasureCommands, ConcaveAndWarpedFacesAndTheUnselectedOnes) {
    ServerHost h;
    MeasureUnits(4, 9);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // An L of area 3 with a collinear corner, standing in the x-y plane at z = 2 (so its prism
    // down to z = 0 has the volume 6 for its turn).
    h.AddPolygon(VH_TYPE_FACE,
                 {{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {2, 1, 2}, {1, 1, 2}, {1, 2, 2}, {0, 2, 2}});
    // A warped quad: the mesh model's split gives the two triangles over the diagonal 0-2 or
    // 1-3; both have the area below.
    h.AddPolygon(VH_TYPE_FACE, {{10, 0, 0}, {11, 0, 0}, {11, 1, 1}, {10, 1, 0}});
    h.SelectAll();
    h.AddPolygon(VH_TYPE_FACE, {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}}); // not selected
    MeasureAreaVolume const m = MeasureSelection(h);
    // Split over the diagonal 1-3: a flat triangle and one of area sqrt(3) / 2, prisms 0 and
    // 1 / 6; over 0-2: two of area sqrt(2) / 2, prisms 1 / 6 each.
    struct Split {
        double area, volume;
    } const splits[] = {{0.5 + std::sqrt(3.0) / 2, 1.0 / 6}, {std::sqrt(2.0), 1.0 / 3}};
    bool matched = false;
    for (Split const& s : splits)
        matched = matched || (std::fabs(m.area - 3 - s.area) < 1e-12 &&
                              std::fabs(m.volume - 6 - s.volume) < 1e-12);
    EXPECT_TRUE(matched) << m.area << " " << m.volume;
    EXPECT_FALSE(m.closed);
}

// Warped faces one after another, each split in the measure's own scratch store: every copy
// measures as the first one alone, whatever the faces before it left there.
TEST(MeasureCommands, WarpedFacesInARowMeasureAlike) {
    auto warped = [](ServerHost& h, double x, double lift) {
        h.AddPolygon(VH_TYPE_FACE, {{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, lift}, {x, 1, 0}});
    };
    MeasureAreaVolume one;
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        warped(h, 0, 1);
        h.SelectAll();
        one = MeasureSelection(h);
    }
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // A warped pentagon first, then three copies of the quad.
    h.AddPolygon(VH_TYPE_FACE, {{-9, 0, 0}, {-8, 0, 0}, {-7, 1, 2}, {-8, 2, 0}, {-9, 1, 1}});
    h.SelectAll();
    MeasureAreaVolume const penta = MeasureSelection(h);
    for (double x : {10.0, 20.0, 30.0}) warped(h, x, 1);
    h.SelectAll();
    MeasureAreaVolume const m = MeasureSelection(h);
    EXPECT_GT(one.area, 1);
    EXPECT_NEAR(m.area, penta.area + 3 * one.area, 1e-12);
    EXPECT_NEAR(m.volume, penta.volume + 3 * one.volume, 1e-12);
    EXPECT_FALSE(m.closed);
}

TEST(MeasureCommands, AnEmptySelectionMeasuresNothing) {
    ServerHost h;
    MeasureUnits(0, 2);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    MeasureCube(h); // nothing selected
    std::vector<std::string> const infos = CmdInfos(h, "activate AreaVolume\nactivate Length\n");
    ASSERT_EQ(infos.size(), 2u);
    EXPECT_EQ(MeasureNumber(infos[0]), 0.0);
    EXPECT_EQ(infos[0].substr(infos[0].find(" / ") + 3, 1), "0");
    EXPECT_EQ(MeasureNumber(infos[1]), 0.0);
    EXPECT_EQ(Activate_w_AreaVolume(VH_TOOL_VERSION, nullptr, nullptr, nullptr),
              VH_ACTIVATE_WRONG_VERSION);
    EXPECT_EQ(Activate_w_Length(2, nullptr, nullptr, nullptr), VH_ACTIVATE_WRONG_VERSION);
}

TEST(MeasureCommands, LengthSumsTheArcLengthOfTheSelectedCurves) {
    ServerHost h;
    MeasureUnits(4, 9);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddPolyLine({{0, 0, 0}, {2, 0, 0}});
    h.AddPolyLine({{0, 1, 0}, {0, 1, 1}, {2, 1, 1}});
    h.SelectAll();
    std::vector<std::string> infos = CmdInfos(h, "activate Length\n");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0], "5.000000000[m]");
    // Circular arcs (rational pieces): a quarter of radius 2 and a full circle of radius 0.5.
    {
        SimEdit edit(h.Mesh());
        LwElements w;
        w.AddLwMesh(0, 0, VH_LAYERS_PRIMARY, edit.Op());
        w.BuildBegin();
        Curs curs;
        curs.AddArc(2.0, std::numbers::pi / 2, -1, 2);
        curs.AddCircle(0.5, -1, 2);
        w.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
        edit.Commit();
    }
    h.SelectAll();
    double const want = 5 + std::numbers::pi + std::numbers::pi;
    {
        SimEdit edit(h.Mesh());
        LwElements r;
        r.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, edit.Op());
        EXPECT_NEAR(MeasureCurves(r), want, 1e-9);
    }
    infos = CmdInfos(h, "activate Length\n");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NEAR(MeasureNumber(infos[0]), want, 1e-9);
    // In feet, by the fixed unit.
    MeasureUnits(11, 4);
    infos = CmdInfos(h, "activate Length\n");
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_NEAR(MeasureNumber(infos[0]), want / 0.3048, 1e-4);
    EXPECT_NE(infos[0].find("[ft]"), std::string::npos);
}

TEST(MeasureCommands, AFaceNamingAMissingPointIsNotMeasured) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    MeasureCube(h);
    h.SelectAll();
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
    ASSERT_EQ(r.ElemCount(), 6);
    (*r.m_elemPnts[0])[1] = r.InPntCount() + 7;
    (*r.m_elemPnts[1])[0] = -2;
    MeasureAreaVolume const m = MeasureFaces(r);
    EXPECT_NEAR(m.area, 4, 1e-12);
    EXPECT_FALSE(m.closed);
}
