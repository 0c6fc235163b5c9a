// The arc section tool server driven end to end through the stand-in host: arcs drawn in the top
// and the perspective view built as sectors and bands, flat or solid, as polygons and as NURBS
// surfaces, closed and of the volume and area of their polygon form; the automatic polygon
// boolean with a selected box; and its panel values.

#include "ServerHostKit.h"
#include "SolidCheck.h"

#include "SimMeshText.h"

#include "objbase/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/UcsBut.h"
#include "servers/draw/ArcSectionServer.h"

#include "SimEdit.h"

#include <cmath>
#include <numbers>

namespace {

struct ArcSecOptions {
    int depthType = 1;
    double depth = 0.5;
    int geometry = 0;
    int boolMode = 0;
    int sides = 4;
    int invert = 0;
    double invRad = 0.5;
};

// Stores option values before the tool is activated (the activation reads the options files).
void ArcSecSetOptions(ArcSecOptions const& o) {
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = o.depthType;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth))) *v = o.depth;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode))) *v = 2;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Sides))) *v = o.sides;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Invert)))
        *v = o.invert;
    if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_InvRad)))
        *v = o.invRad;
    if (int* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs))) *v = o.geometry;
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)))
        *v = o.boolMode;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The area of the polygonal sector of radius r and sweep a cut into n equal pieces.
double ArcSecPieArea(int n, double r, double a) {
    return 0.5 * n * r * r * std::sin(a / n);
}

// The angle-mode arc drawn in most tests: centre (0, 0, 0), start (1, 0, 0), end towards
// (0, 0, 1), a quarter turn on the ground plane.
SrvVec const c_arcsec_centre{0, 0, 0};
SrvVec const c_arcsec_start{1, 0, 0};
SrvVec const c_arcsec_end{0, 0, 1};

// The arc in the angle mode: a drag from the centre out to the start, then a click at the end.
std::string ArcSecDraw(std::string const& view, SrvVec const& c, SrvVec const& s, SrvVec const& e) {
    return "drag " + view + " " + SrvAt(c) + " to " + SrvAt(s) + " steps 4\nclick " + view + " " +
           SrvAt(e) + "\n";
}

} // namespace

TEST(ArcSectionServer, AnArcDrawnInEachViewBecomesAClosedSectorOfItsVolume) {
    for (SrvView const& v : c_srv_views) {
        SCOPED_TRACE(v.name);
        ServerHost h;
        ArcSecSetOptions({});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n" + c_srv_calibrate +
                          ArcSecDraw(v.name, c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                          "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces), ArcSecPieArea(4, 1.0, std::numbers::pi / 2) * 0.5, 1e-9);
        auto const [lo, hi] = SrvBounds(h.Points());
        EXPECT_NEAR(lo[0], 0, 1e-9);
        EXPECT_NEAR(hi[0], 1, 1e-9);
        EXPECT_NEAR(lo[2], 0, 1e-9);
        EXPECT_NEAR(hi[2], 1, 1e-9);
        // The section stands on the work plane and rises along its normal by the depth.
        EXPECT_NEAR(lo[1], 0, 1e-9);
        EXPECT_NEAR(hi[1], 0.5, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ArcSectionServer, BandsClockwiseArcsFlatSectionsAndNurbsHaveTheirPolygonForms) {
    double const q = std::numbers::pi / 2;
    struct Case {
        char const* name;
        ArcSecOptions opt;
        SrvVec end;
        double volume; // of the polygon form, 0 for a flat section
        double area;   // of a flat section
    } const cases[] = {
        {"band",
         {1, 0.5, 0, 0, 4, 1, 0.5},
         c_arcsec_end,
         (ArcSecPieArea(4, 1.5, q) - ArcSecPieArea(4, 1.0, q)) * 0.5,
         0},
        {"inverted with no radius reaches the centre",
         {1, 0.5, 0, 0, 4, 1, 0.0},
         c_arcsec_end,
         ArcSecPieArea(4, 1.0, q) * 0.5,
         0},
        {"clockwise", {1, 0.5, 0, 0, 4, 0, 0.5}, {0, 0, -1}, ArcSecPieArea(4, 1.0, q) * 0.5, 0},
        {"three eighths, two sides per quarter",
         {1, 0.25, 0, 0, 2, 0, 0.5},
         {-1, 0, 1},
         ArcSecPieArea(4, 1.0, 3 * q / 2) * 0.25,
         0},
        {"2D sector", {0, 0.5, 0, 0, 4, 0, 0.5}, c_arcsec_end, 0, ArcSecPieArea(4, 1.0, q)},
        {"3D of depth 0 is flat",
         {1, 0.0, 0, 0, 4, 0, 0.5},
         c_arcsec_end,
         0,
         ArcSecPieArea(4, 1.0, q)},
        {"2D band",
         {0, 0.5, 0, 0, 4, 1, 0.5},
         c_arcsec_end,
         0,
         ArcSecPieArea(4, 1.5, q) - ArcSecPieArea(4, 1.0, q)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ArcSecSetOptions(c.opt);
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n" +
                          ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c.end) + "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        if (c.volume > 0) {
            EXPECT_TRUE(SrvClosed(faces));
            EXPECT_NEAR(SrvVolume(faces), c.volume, 1e-9);
        } else {
            ASSERT_EQ(faces.size(), 1u);
            EXPECT_NEAR(std::fabs(SrvGroundArea(faces[0].corners)), c.area, 1e-9);
            for (SrvVec const& p : h.Points()) EXPECT_NEAR(p[1], 0.0, 1e-12);
        }
        // Every point lies within the outer radius and beyond the inner one.
        double const inner = c.opt.invert != 0 && c.opt.invRad > 0 ? 1.0 : 0.0;
        double const outer = c.opt.invert != 0 ? 1.0 + c.opt.invRad : 1.0;
        for (SrvVec const& p : h.Points()) {
            double const r = std::hypot(p[0], p[2]);
            EXPECT_LE(r, outer + 1e-9);
            if (inner > 0) {
                EXPECT_GE(r, inner - 1e-9);
            }
        }
    }
    {
        SCOPED_TRACE("nurbs");
        ServerHost h;
        ArcSecSetOptions({1, 0.5, 1, 0, 4, 1, 0.5});
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n" +
                          ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                          "accept\n"));
        EXPECT_TRUE(h.Polygons(VH_TYPE_FACE).empty());
        std::vector<SrvPolygon> const surfs = h.Polygons(VH_TYPE_WSUR);
        ASSERT_FALSE(surfs.empty());
        // The surfaces' control points keep to the band's bounds.
        auto const [lo, hi] = SrvBounds(h.Points());
        EXPECT_NEAR(lo[1], 0, 1e-9);
        EXPECT_NEAR(hi[1], 0.5, 1e-9);
        EXPECT_LE(hi[0], 1.5 * std::sqrt(2.0) + 1e-9);
    }
}

TEST(ArcSectionServer, AnArcTooSmallOrUnfinishedWritesNothing) {
    ServerHost h;
    ArcSecSetOptions({});
    // Only the centre pressed: no radius yet.
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\nclick top " +
                      SrvAt(c_arcsec_centre) + "\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run("cancel\n"));
    // A radius but no sweep yet.
    ASSERT_TRUE(
        h.Run("drag top " + SrvAt(c_arcsec_centre) + " to " + SrvAt(c_arcsec_start) + "\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // A sweep at the single-precision threshold of 1e-5 is no arc; just above it is one.
    ASSERT_TRUE(h.Run("set \"Angle\" 0.00000999\n"));
    EXPECT_TRUE(h.Polygons().empty());
    ASSERT_TRUE(h.Run("set \"Angle\" 0.0001\n"));
    EXPECT_FALSE(h.Polygons(VH_TYPE_FACE).empty());
    // A radius below it would build nothing: it is refused and the section stays as it was.
    ASSERT_TRUE(h.Run("set \"Angle\" 1\n"));
    std::string const before = SimDumpText(h.Mesh(), h.Object());
    ASSERT_TRUE(h.Run("set \"Radius\" 0.000009\n"));
    EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Radius must be at least 1e-05: 9e-06 is not taken"),
              std::string::npos);
    ASSERT_TRUE(h.Run("set \"Radius\" 2\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), ArcSecPieArea(4, 2.0, 1.0) * 0.5, 1e-9);
    EXPECT_EQ(h.host.Reports().size(), 1u);
}

TEST(ArcSectionServer, RebuildsReplaceTheSectionAndCancelTheAlternateButtonAndASecondEditWork) {
    ServerHost h;
    ArcSecSetOptions({});
    double const q = std::numbers::pi / 2;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\ndrag top " + SrvAt(c_arcsec_centre) +
                      " to " + SrvAt(c_arcsec_start) + " steps 4\ndrag top " + SrvAt({1, 0, 1}) +
                      " to " + SrvAt(c_arcsec_end) + " steps 6\n"));
    // Only the last of the rebuilds stays.
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), ArcSecPieArea(4, 1.0, q) * 0.5, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.Polygons().empty());
    // The alternate button keeps what is built and goes on with a copy in a new edit; cancel
    // then drops only the copy.
    ASSERT_TRUE(h.Run(ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                      "click top " + SrvAt(c_arcsec_end) + " alternate\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), ArcSecPieArea(4, 1.0, q) * 0.5 * 2, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), ArcSecPieArea(4, 1.0, q) * 0.5, 1e-9);
    // A second edit in the perspective view, elsewhere.
    ASSERT_TRUE(h.Run(c_srv_calibrate +
                      ArcSecDraw("perspective", {-4, 0, -3}, {-3.5, 0, -3}, {-4, 0, -2.5}) +
                      "accept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), (ArcSecPieArea(4, 1.0, q) + ArcSecPieArea(4, 0.5, q)) * 0.5,
                1e-9);
}

TEST(ArcSectionServer, TheLayerIsReadAgainOnlyWhenItChanged) {
    ServerHost h;
    ArcSecSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n" +
                      ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                      "accept\n"));
    // With a section in the layer the models are read by the build after the accept, and then
    // not again while nothing changes.
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run(ArcSecDraw("top", {3, 0, 0}, {4, 0, 0}, {3, 0, 1})));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 4u);
    EXPECT_LE(h.host.Log().Matching("pointScan").size(), 2u);
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("drag top " + SrvAt({3, 0, 1}) + " to " + SrvAt({3, 0, 1.5}) + " steps 4\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 4u);
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 0u);
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)),
                ArcSecPieArea(4, 1.0, std::numbers::pi / 2) * 0.5 * 2, 1e-9);
}

TEST(ArcSectionServer, TheBooleanModesCombineTheSectionWithASelectedBox) {
    double const pie = ArcSecPieArea(4, 1.0, std::numbers::pi / 2);
    struct Case {
        char const* name;
        ArcSecOptions opt;
        double volume;
    } const cases[] = {
        // The solid section stands on the ground plane one unit high: a quarter of it lies in
        // the box's upper half.
        {"sub", {1, 1.0, 0, 2, 4, 0, 0.5}, 8.0 - pie * 0.25},
        {"add", {1, 1.0, 0, 1, 4, 0, 0.5}, 8.0 + pie * 0.75},
        {"int", {1, 1.0, 0, 3, 4, 0, 0.5}, pie * 0.25},
        // A flat section is swept through the whole box first.
        {"flat sub", {0, 1.0, 0, 2, 4, 0, 0.5}, 8.0 - pie * 0.5},
        {"flat int", {0, 1.0, 0, 3, 4, 0, 0.5}, pie * 0.5},
        {"band sub",
         {1, 1.0, 0, 2, 4, 1, 0.5},
         8.0 - (ArcSecPieArea(4, 1.5, std::numbers::pi / 2) - pie) * 0.25},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ArcSecSetOptions(c.opt);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        // A selected closed box 4 by 0.5 by 4 about the origin (volume 8).
        SrvAddSelectedBox(h, {-2, -0.25, -2}, {2, 0.25, 2});
        ASSERT_NEAR(SrvVolume(h.Polygons(VH_TYPE_FACE)), 8.0, 1e-12);
        ASSERT_TRUE(h.Run("activate ArcSectionTool\n" +
                          ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                          "accept\n"));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_FALSE(faces.empty());
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(SrvVolume(faces), c.volume, 1e-6);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(ArcSectionServer, TheBooleanButtonsFollowTheLayerAndTheDepth) {
    ServerHost h;
    ArcSecSetOptions({1, 0.5, 0, 2, 4, 0, 0.5});
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ArcSectionTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_ArcSectionData*>(r.instance);
    auto const shown = [&](int b) {
        UcsBut const* but = d->autobool.m_buttons[b].GetObj();
        return but != nullptr && but->m_shown;
    };
    auto const build = [&] {
        SimEdit edit(h.Mesh());
        EXPECT_EQ(BuildArcSection(r.instance, edit.Op()), nullptr);
        EXPECT_EQ(d->codes.test, VH_TEST_NONE);
    };
    // An empty layer: nothing to combine with, the mode falls back to "off".
    build();
    for (int b = 0; b < AutoBool_pol::e_ButCount; ++b) EXPECT_FALSE(shown(b)) << b;
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)), 0);
    // A selected box: "ADD" for a solid section, "SLC" for one of depth 0.
    SrvAddSelectedBox(h, {-2, -0.25, -2}, {2, 0.25, 2});
    build();
    EXPECT_TRUE(shown(AutoBool_pol::e_ButOff));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButAdd));
    EXPECT_FALSE(shown(AutoBool_pol::e_ButSlc));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButSub));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButInt));
    double zero = 0.0;
    ASSERT_EQ(SetArcSection(r.instance, e_ArcSecCtlDepth, &zero), VH_XPSET_REFRESH);
    build();
    EXPECT_FALSE(shown(AutoBool_pol::e_ButAdd));
    EXPECT_TRUE(shown(AutoBool_pol::e_ButSlc));
    // NURBS output: no buttons, the mode stays.
    int mode = 2, nurbs = 1;
    SetArcSection(r.instance, e_CtlBoolMode, &mode);
    SetArcSection(r.instance, e_CtlGeometryType, &nurbs);
    build();
    for (int b = 0; b < AutoBool_pol::e_ButCount; ++b) EXPECT_FALSE(shown(b)) << b;
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode)), 2);
    r.callbacks->done(r.instance);
}

TEST(ArcSectionServer, PanelValuesWrapClampAndShowWhereTheyApply) {
    ServerHost h;
    ArcSecSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_ArcSectionTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    auto* d = static_cast<st_ArcSectionData*>(r.instance);
    auto const geti = [&](unsigned long id) {
        int const* v = static_cast<int*>(GetArcSection(r.instance, id));
        return v != nullptr ? *v : -100;
    };
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {
        {e_CtlBoolMode, 7, 2},      {e_CtlBoolMode, -1, 4},     {e_CtlBoolMode, 3, 3},
        {e_CtlReduce, 5, 1},        {e_ArcSecCtlMode, 4, 1},    {e_ArcSecCtlMode, -1, 2},
        {e_ArcSecCtl2D3D, 3, 1},    {e_ArcSecCtl2D3D, -2, 0},   {e_ArcSecCtlSides, 0, 1},
        {e_ArcSecCtlSides, -7, 1},  {e_ArcSecCtlSides, 6, 6},   {e_ArcSecCtlInvert, 1, 1},
        {e_ArcSecCtlShowDim, 1, 1}, {e_ArcSecCtlShowAng, 2, 1}, {e_CtlGeometryType, -1, 1},
        {e_CtlGeometryType, 2, 0},  {e_CtlSketchColor, 14, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        SCOPED_TRACE(c.value);
        int v = c.value;
        EXPECT_EQ(SetArcSection(r.instance, c.id, &v), VH_XPSET_REFRESH);
        EXPECT_EQ(geti(c.id), c.want);
        EXPECT_EQ(d->codes.test, VH_TEST_REBUILD);
        EXPECT_EQ(d->codes.dirty, 1);
        // The value passed in is written back where it was raised.
        if (c.id == e_ArcSecCtlSides) {
            EXPECT_EQ(v, c.want);
        }
        d->codes.Set(VH_TEST_NONE, 0);
    }
    // The mode choice reaches the options.
    int mode = 0;
    SetArcSection(r.instance, e_ArcSecCtlMode, &mode);
    EXPECT_EQ(*ServerTagInt(ServerOptSetTag(Opt::e_Arcsec, ArcsecObjOpt::e_Mode)), 0);
    // "Inverted Radius" only in the inverted mode; a negative one, a radius of no size, is
    // refused and the radius kept.
    double rad = -0.3;
    EXPECT_NE(GetArcSection(r.instance, e_ArcSecCtlInvRad), nullptr);
    SetArcSection(r.instance, e_ArcSecCtlInvRad, &rad);
    EXPECT_EQ(*static_cast<double*>(GetArcSection(r.instance, e_ArcSecCtlInvRad)), 0.5);
    rad = 0.75;
    SetArcSection(r.instance, e_ArcSecCtlInvRad, &rad);
    EXPECT_EQ(*static_cast<double*>(GetArcSection(r.instance, e_ArcSecCtlInvRad)), 0.75);
    int off = 0;
    SetArcSection(r.instance, e_ArcSecCtlInvert, &off);
    EXPECT_EQ(GetArcSection(r.instance, e_ArcSecCtlInvRad), nullptr);
    // "Depth" only in 3D; "Reduce" only with a boolean; no centre before the arc is placed.
    int dim = 0;
    SetArcSection(r.instance, e_ArcSecCtl2D3D, &dim);
    EXPECT_EQ(GetArcSection(r.instance, e_ArcSecCtlDepth), nullptr);
    dim = 1;
    SetArcSection(r.instance, e_ArcSecCtl2D3D, &dim);
    double depth = 0.7;
    SetArcSection(r.instance, e_ArcSecCtlDepth, &depth);
    ASSERT_NE(GetArcSection(r.instance, e_ArcSecCtlDepth), nullptr);
    EXPECT_EQ(*static_cast<double*>(GetArcSection(r.instance, e_ArcSecCtlDepth)), 0.7);
    int none = 0;
    SetArcSection(r.instance, e_CtlBoolMode, &none);
    EXPECT_EQ(GetArcSection(r.instance, e_CtlReduce), nullptr);
    EXPECT_EQ(GetArcSection(r.instance, e_ArcSecCtlCenter), nullptr);
    // The host's current surface is the object's first.
    ASSERT_NE(GetArcSection(r.instance, e_CtlSurface), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetArcSection(r.instance, e_CtlSurface)), 0);
    // NURBS output: no boolean, no sides.
    int nurbs = 1;
    SetArcSection(r.instance, e_CtlGeometryType, &nurbs);
    EXPECT_EQ(GetArcSection(r.instance, e_CtlBoolMode), nullptr);
    EXPECT_EQ(GetArcSection(r.instance, e_ArcSecCtlSides), nullptr);
    // Ids the panel does not serve change nothing.
    d->codes.Set(VH_TEST_NONE, 0);
    for (unsigned long id : {0x8013ul, 0x8014ul, 0x801Aul, 0x801Ful, 0x8405ul, 0x8800ul}) {
        EXPECT_EQ(SetArcSection(r.instance, id, &none), VH_XPSET_IGNORED) << id;
        EXPECT_EQ(GetArcSection(r.instance, id), nullptr) << id;
    }
    EXPECT_EQ(d->codes.test, VH_TEST_NONE);
    r.callbacks->done(r.instance);
}

TEST(ArcSectionServer, RadiusAngleAndCentreTypedIntoThePanelRebuildTheSection) {
    ServerHost h;
    ArcSecSetOptions({});
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate ArcSectionTool\n" +
                      ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                      "set \"Radius\" 2\nset \"Angle\" \"45deg\"\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), ArcSecPieArea(4, 2.0, std::numbers::pi / 4) * 0.5, 1e-9);
    // The whole arc moves with its centre; the section keeps its shape.
    ASSERT_TRUE(h.Run("set \"Center\" 3 -1 0\naccept\n"));
    faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_TRUE(SrvClosed(faces));
    EXPECT_NEAR(SrvVolume(faces), ArcSecPieArea(4, 2.0, std::numbers::pi / 4) * 0.5, 1e-9);
    auto const [lo, hi] = SrvBounds(h.Points());
    EXPECT_NEAR(hi[1] - lo[1], 0.5, 1e-9);
    // The work plane's coordinates (3, -1) are the ground's x 3, z -1: the sector reaches from
    // there along +x by the radius and turns 45 degrees towards +z.
    EXPECT_NEAR(lo[0], 3, 1e-9);
    EXPECT_NEAR(hi[0], 5, 1e-9);
    EXPECT_NEAR(lo[2], -1, 1e-9);
    EXPECT_NEAR(hi[2], -1 + std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(lo[1], 0, 1e-9);
}

TEST(ArcSectionServer, TheChosenSurfaceGoesOnNewSectionsUntilTheHostChangesItsOwn) {
    ServerHost h;
    ArcSecSetOptions({});
    // The host's first object (a new one would share its name, and surfaces are found by it).
    ASSERT_TRUE(h.Run("layers 1\n"));
    int const obj = h.Object();
    h.Mesh().SurfaceIndex(obj, "Default", true);
    h.Mesh().SurfaceIndex(obj, "Brick", true);
    // The pop-up shows the host's current surface ("Default") until another is chosen.
    ASSERT_TRUE(h.Run("activate ArcSectionTool\nset \"Surface\" 1\n" +
                      ArcSecDraw("top", c_arcsec_centre, c_arcsec_start, c_arcsec_end) +
                      "accept\n"));
    std::vector<SrvPolygon> faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_FALSE(faces.empty());
    for (SrvPolygon const& f : faces) EXPECT_EQ(f.surface, "Brick");
    // The host's own choice made later wins.
    h.Mesh().Current().currentSurface = "Stone";
    ASSERT_TRUE(h.Run(ArcSecDraw("top", {3, 0, 0}, {4, 0, 0}, {3, 0, 1}) + "accept\n"));
    int brick = 0, stone = 0;
    for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE)) {
        brick += f.surface == "Brick";
        stone += f.surface == "Stone";
    }
    EXPECT_EQ(brick, int(faces.size()));
    EXPECT_EQ(stone, int(faces.size()));
}
