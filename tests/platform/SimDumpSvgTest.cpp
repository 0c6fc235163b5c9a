#include "SimDumpSvg.h"
#include "SimMesh.h"
#include "SimView.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The Top view of 800 x 600 pixels, 0.01 world units a pixel, centred on the origin: pixel
// (400 + 100 x, 300 - 100 z) shows the world point (x, y, z).
struct SvgFixture {
    SimMesh mesh;
    int object = 0;
    SimView top{SimViewKind::Top};

    SvgFixture() {
        object = mesh.AddObject("svg");
        mesh.SetCurrentObject(object);
        mesh.Object(object).foreground = {0};
        mesh.Object(object).background = {1};
    }
    HostPointId Point(int layer, double x, double y, double z) {
        double const p[3] = {x, y, z};
        return mesh.NewPoint(object, layer, p);
    }
};

std::size_t Count(std::string const& s, std::string const& what) {
    std::size_t n = 0;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
    return n;
}

// The picture of the Top view as the view itself shows it, not fitted to the object.
SimSvgOptions const c_viewWindow{false, true};

TEST(SimDumpSvg, TheViewIsFittedToTheObjectWithTheSameScaleInEachOrthographicView) {
    SvgFixture f;
    // A box 2 wide (x), 1 high (y) and 1 deep (z) as one face per side is not needed: its
    // corners as a bottom face and a top face do, with the box's extent in every axis.
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 2, 0, 0), c = f.Point(0, 2, 0, 1),
                      d = f.Point(0, 0, 0, 1);
    HostPointId const e = f.Point(0, 0, 1, 0), g = f.Point(0, 2, 1, 0), h = f.Point(0, 2, 1, 1),
                      k = f.Point(0, 0, 1, 1);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b, c, d}, nullptr);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {e, g, h, k}, nullptr);
    // The widest span (x, 2) fills the width less the margins: 720 pixels, 360 a unit, and so
    // in every orthographic view; each is centred on the box's centre (1, 0.5, 0.5).
    std::string const top = SimDumpSvg(f.mesh, f.object, f.top);
    EXPECT_NE(top.find("points=\"40.00,480.00 760.00,480.00 760.00,120.00 40.00,120.00\""),
              std::string::npos)
        << top;
    SimView front(SimViewKind::Front);
    std::string const fr = SimDumpSvg(f.mesh, f.object, front);
    // Seen from the front the two faces are lines at y 0 and 1, 360 pixels apart.
    EXPECT_NE(fr.find("40.00,480.00"), std::string::npos) << fr;
    EXPECT_NE(fr.find("760.00,120.00"), std::string::npos) << fr;
    // The scale bar: at most 120 pixels, so 0.2 units (72 pixels), written above it.
    EXPECT_NE(top.find("<g class=\"scale\""), std::string::npos);
    EXPECT_NE(top.find("10.00,588.00 82.00,588.00"), std::string::npos) << top;
    EXPECT_NE(top.find(">0.2</text>"), std::string::npos) << top;
    EXPECT_NE(top.find(">Top</text>"), std::string::npos);
    EXPECT_EQ(top.substr(top.size() - 7), "</svg>\n");
}

TEST(SimDumpSvg, FacesAreFilledAndPaintedFromBackToFront) {
    SvgFixture f;
    // Seen from above, a lower face (y = 0, red) and a higher one (y = 1, blue) that covers
    // part of it: the higher one is nearer, so it is painted later, over the lower one. The
    // lower one is made last, so creation order alone would put it on top.
    SimMesh& m = f.mesh;
    int const blue = m.SurfaceIndex(f.object, "blue", true);
    int const red = m.SurfaceIndex(f.object, "red", true);
    auto const& surfaces = m.Object(f.object).surfaces;
    for (int k = 0; k < 3; ++k) {
        surfaces[std::size_t(blue)]->baseColor[k] = k == 2 ? 1.0 : 0.0;
        surfaces[std::size_t(red)]->baseColor[k] = k == 0 ? 1.0 : 0.0;
    }
    m.NewPolygon(
        f.object, 0, VH_TYPE_FACE,
        {f.Point(0, 0, 1, 0), f.Point(0, 0, 1, 1), f.Point(0, 1, 1, 1), f.Point(0, 1, 1, 0)},
        "blue");
    m.NewPolygon(
        f.object, 0, VH_TYPE_FACE,
        {f.Point(0, 0, 0, 0), f.Point(0, 0, 0, 2), f.Point(0, 2, 0, 2), f.Point(0, 2, 0, 0)},
        "red");
    std::string const svg = SimDumpSvg(m, f.object, f.top);
    std::size_t const r = svg.find("<polygon fill=\"#");
    ASSERT_NE(r, std::string::npos) << svg;
    // The red face first: its fill has red and no blue.
    EXPECT_EQ(svg.substr(r + 15, 7).substr(5, 2), "00") << svg;
    EXPECT_NE(svg.substr(r + 15, 7).substr(1, 2), "00") << svg;
    std::size_t const b = svg.find("<polygon fill=\"#", r + 1);
    ASSERT_NE(b, std::string::npos);
    EXPECT_EQ(svg.substr(b + 15, 7).substr(1, 2), "00") << svg;
    EXPECT_NE(svg.substr(b + 15, 7).substr(5, 2), "00") << svg;
}

TEST(SimDumpSvg, AHoledFaceIsOutlinedWithoutItsKeyholeBridge) {
    SvgFixture f;
    // A 4 by 4 square with a 2 by 2 hole, one ring joined by a bridge from (0, 0) to (1, 1)
    // that the ring runs along there and back.
    std::vector<HostPointId> ring;
    for (auto [x, z] : std::vector<std::pair<double, double>>{
             {0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}, {1, 1}, {1, 3}, {3, 3}, {3, 1}, {1, 1}})
        ring.push_back(f.Point(0, x, 0, z));
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, ring, nullptr);
    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top, nullptr, c_viewWindow);
    // Filled as a whole, edged in its own fill; the outline is a path of the two rings.
    EXPECT_NE(svg.find("<polygon fill=\"#"), std::string::npos) << svg;
    std::size_t const path = svg.find("<path fill=\"none\" stroke=\"#404040\" d=\"");
    ASSERT_NE(path, std::string::npos) << svg;
    std::string const d = svg.substr(path, svg.find("/>", path) - path);
    // Pixels: x 400 + 100 x, y 300 - 100 z. The bridge would run between 400,300 and 500,200.
    EXPECT_EQ(d.find("400.00,300.00 L500.00,200.00"), std::string::npos) << d;
    EXPECT_EQ(d.find("500.00,200.00 L400.00,300.00"), std::string::npos) << d;
    EXPECT_NE(d.find("M400.00,300.00 L800.00,300.00 L800.00,-100.00 L400.00,-100.00 "
                     "L400.00,300.00"),
              std::string::npos)
        << d;
    EXPECT_NE(d.find("M500.00,200.00 L500.00,0.00 L700.00,0.00 L700.00,200.00 L500.00,200.00"),
              std::string::npos)
        << d;
}

TEST(SimDumpSvg, LinesDotsAndLayersAsTheViewShowsThem) {
    SvgFixture f;
    // A two-point line in the background layer, a dot in the foreground, and a point in a
    // third layer, neither foreground nor background, which is not shown.
    HostPointId const e = f.Point(1, -1, 5, -1), g = f.Point(1, -2, 5, -1);
    f.mesh.NewPolygon(f.object, 1, VH_TYPE_CURV, {e, g}, nullptr);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {f.Point(0, 2, 0, -1)}, nullptr);
    f.mesh.NewPolygon(f.object, 2, VH_TYPE_FACE, {f.Point(2, 3, 0, 3)}, nullptr);
    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top, nullptr, c_viewWindow);
    EXPECT_NE(svg.find("<polyline fill=\"none\" stroke=\"#a0a0a0\" points=\"300.00,400.00 "
                       "200.00,400.00\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<circle cx=\"600.00\" cy=\"400.00\" r=\"1.50\" fill=\"#404040\""),
              std::string::npos)
        << svg;
    EXPECT_EQ(Count(svg, "<circle"), 1u) << svg;
}

TEST(SimDumpSvg, ToolDrawingIsOnTopInBlueOnlyWhenAskedFor) {
    SvgFixture f;
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 1, 0, 0), c = f.Point(0, 1, 0, 1);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b, c}, nullptr);

    st_LWWireDrawAccess* w = f.top.BeginDraw();
    float const p0[3] = {0, 0, 0}, p1[3] = {2, 0, 0}, p2[3] = {2, 0, 2};
    w->movePen(w->hostData, p0, 1); // a dashed polyline of two segments
    w->drawLine(w->hostData, p1, 0);
    w->drawLine(w->hostData, p2, 0);
    w->movePen(w->hostData, p1, 0);
    w->drawCircle(w->hostData, 0.5, 101); // 0.5 world units: 50 pixels
    w->drawText(w->hostData, "a<b & \"c\"", 1);

    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top, nullptr, c_viewWindow);
    std::size_t const mesh = svg.find("<polygon fill=");
    std::size_t const tool = svg.find("stroke=\"#1f5fd0\"");
    ASSERT_NE(mesh, std::string::npos);
    ASSERT_NE(tool, std::string::npos);
    EXPECT_LT(mesh, tool); // drawn after the mesh, so on top of it
    EXPECT_NE(svg.find("<polyline fill=\"none\" stroke=\"#1f5fd0\" stroke-dasharray=\"4 3\" "
                       "points=\"400.00,300.00 600.00,300.00 600.00,100.00\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find("<circle cx=\"600.00\" cy=\"300.00\" r=\"50.00\" fill=\"none\" "
                       "stroke=\"#1f5fd0\"/>"),
              std::string::npos)
        << svg;
    EXPECT_NE(svg.find(">a&lt;b &amp; &quot;c&quot;</text>"), std::string::npos) << svg;

    // Without the tool's drawing (after an accept) nothing blue is left, and the picture fits
    // the face alone.
    std::string const done = SimDumpSvg(f.mesh, f.object, f.top, nullptr, {true, false});
    EXPECT_EQ(done.find("#1f5fd0"), std::string::npos) << done;
    EXPECT_NE(done.find("<polygon fill="), std::string::npos) << done;
}

TEST(SimDumpSvg, ModuleTextsBecomeValidXml) {
    struct Case {
        std::string text;
        std::string shown;
    };
    Case const cases[] = {
        {"plain", "plain"},
        {"\xc3\xa9t\xc3\xa9", "\xc3\xa9t\xc3\xa9"}, // UTF-8 kept
        {"\xe2\x82\xac 5", "\xe2\x82\xac 5"},       // three-byte form kept
        {"bad \xff byte", "bad ? byte"},            // not UTF-8
        {"cut \xe2\x82", "cut ??"},                 // sequence cut short
        {"over \xc0\xaf", "over ??"},               // overlong form
        {"sur \xed\xa0\x80", "sur ???"},            // surrogate
        {"tab\there\x01", "tab?here?"},             // control characters
        {"'q'", "&apos;q&apos;"},
    };
    for (Case const& c : cases) {
        SvgFixture f;
        st_LWWireDrawAccess* w = f.top.BeginDraw();
        float const p[3] = {0, 0, 0};
        w->movePen(w->hostData, p, 0);
        w->drawText(w->hostData, c.text.c_str(), 1);
        std::string const svg = SimDumpSvg(f.mesh, f.object, f.top);
        EXPECT_NE(svg.find(">" + c.shown + "</text>"), std::string::npos) << c.shown << "\n" << svg;
    }
}

TEST(SimDumpSvg, PerspectiveLeavesOutWhatIsBehindTheCamera) {
    SvgFixture f;
    SimView persp(SimViewKind::Perspective);
    ASSERT_TRUE(persp.SetCamera({0, 0, -10}, {0, 0, 0}, 50));
    // A face with a corner behind the camera is left out; of a line through the same points,
    // with the view's own camera, what is left is the one visible segment.
    HostPointId const a = f.Point(0, -1, 0, 0), b = f.Point(0, 1, 0, 0), c = f.Point(0, 0, 0, -20);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b, c}, nullptr);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_CURV, {a, b, c}, nullptr);
    std::string const svg = SimDumpSvg(f.mesh, f.object, persp, nullptr, {false, true});
    EXPECT_EQ(Count(svg, "<polygon"), 0u) << svg;
    EXPECT_EQ(Count(svg, "<polyline fill=\"none\""), 1u) << svg;
    double ax = 0, ay = 0, bx = 0, by = 0;
    ASSERT_TRUE(persp.WorldToPixel({-1, 0, 0}, ax, ay));
    ASSERT_TRUE(persp.WorldToPixel({1, 0, 0}, bx, by));
    EXPECT_NEAR(ay, 300, 1e-9); // the segment runs through the view's centre row
    EXPECT_NEAR(ax + bx, 800, 1e-9);
    char expect[96];
    std::snprintf(expect, sizeof expect, "points=\"%.2f,%.2f %.2f,%.2f\"", ax, ay, bx, by);
    EXPECT_NE(svg.find(expect), std::string::npos) << expect << "\n" << svg;
    EXPECT_NE(svg.find(">Perspective</text>"), std::string::npos);
}

TEST(SimDumpSvg, AFaceInFrontOfALongerOneIsPaintedOverIt) {
    // A long wall at z = 0 (x from -10 to 10) and, in front of it, a small frame at z = -0.1
    // from x = 4 to 5, seen by a camera in front of the wall's middle: the frame's centre lies
    // farther from the camera than the wall's, so the centres' order alone paints the wall
    // over it. Of two overlapping faces the one on the camera's side of the other's plane is
    // painted later.
    SvgFixture f;
    SimMesh& m = f.mesh;
    int const wall = m.SurfaceIndex(f.object, "wall", true);
    int const frame = m.SurfaceIndex(f.object, "frame", true);
    auto const& surfaces = m.Object(f.object).surfaces;
    for (int k = 0; k < 3; ++k) {
        surfaces[std::size_t(wall)]->baseColor[k] = k == 0 ? 1.0 : 0.0;
        surfaces[std::size_t(frame)]->baseColor[k] = k == 2 ? 1.0 : 0.0;
    }
    m.NewPolygon(f.object, 0, VH_TYPE_FACE,
                 {f.Point(0, 4, 0, -0.1), f.Point(0, 4, 2, -0.1), f.Point(0, 5, 2, -0.1),
                  f.Point(0, 5, 0, -0.1)},
                 "frame");
    m.NewPolygon(
        f.object, 0, VH_TYPE_FACE,
        {f.Point(0, -10, 0, 0), f.Point(0, -10, 3, 0), f.Point(0, 10, 3, 0), f.Point(0, 10, 0, 0)},
        "wall");
    SimView persp(SimViewKind::Perspective);
    ASSERT_TRUE(persp.SetCamera({0, 1.5, -4}, {0, 1.5, 0}, 120));
    std::string const svg = SimDumpSvg(m, f.object, persp, nullptr, {false, true});
    std::size_t const first = svg.find("<polygon fill=\"#");
    ASSERT_NE(first, std::string::npos) << svg;
    std::size_t const second = svg.find("<polygon fill=\"#", first + 1);
    ASSERT_NE(second, std::string::npos) << svg;
    // The wall (red) first, the frame (blue) over it.
    EXPECT_NE(svg.substr(first + 16, 2), "00") << svg;
    EXPECT_EQ(svg.substr(first + 20, 2), "00") << svg;
    EXPECT_EQ(svg.substr(second + 16, 2), "00") << svg;
    EXPECT_NE(svg.substr(second + 20, 2), "00") << svg;
}

TEST(SimDumpSvg, DimensionsShowTheirValue) {
    SvgFixture f;
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 3, 0, 4);
    HostPolygonId const d = f.mesh.NewPolygon(f.object, 0, VH_TYPE_WDIM, {a, b}, "Dimension");
    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top, nullptr, c_viewWindow);
    EXPECT_NE(svg.find(">5 m</text>"), std::string::npos) << svg;
    // An area mark over a unit triangle pair shows the area only.
    HostPointId const c = f.Point(0, 1, 0, 0), e = f.Point(0, 1, 0, 1), g = f.Point(0, 0, 0, 1);
    HostPolygonId const area =
        f.mesh.NewPolygon(f.object, 0, VH_TYPE_WDIM, {a, c, e, a, e, g}, "Dimension");
    SimMesh::SetTag(*f.mesh.FindPolygon(area), VH_TAG_WARE, "true");
    std::string const both = SimDumpSvg(f.mesh, f.object, f.top, nullptr, c_viewWindow);
    EXPECT_NE(both.find(">1 m²</text>"), std::string::npos) << both;
    EXPECT_EQ(Count(both, "<polyline"), Count(svg, "<polyline")) << both;
    (void)d;
}

TEST(SimDumpSvg, AnObjectOutOfRangeGivesAnEmptyPicture) {
    SvgFixture f;
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 1, 0, 0);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b}, nullptr);
    for (int object : {-1, 99}) {
        std::string const svg = SimDumpSvg(f.mesh, object, f.top);
        EXPECT_EQ(Count(svg, "<polygon"), 0u);
        EXPECT_EQ(Count(svg, "<polyline fill"), 0u);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
}

} // namespace
