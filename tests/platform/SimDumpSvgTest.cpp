#include "SimDumpSvg.h"
#include "SimMesh.h"
#include "SimView.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(SimDumpSvg, MeshEdgesAreGreyOutlinesAtTheirPixels) {
    SvgFixture f;
    // A unit square in the ground plane, seen from above, and a two-point line in the
    // background layer.
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 1, 0, 0), c = f.Point(0, 1, 0, 1),
                      d = f.Point(0, 0, 0, 1);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b, c, d}, nullptr);
    HostPointId const e = f.Point(1, -1, 5, -1), g = f.Point(1, -2, 5, -1);
    f.mesh.NewPolygon(f.object, 1, VH_TYPE_CURV, {e, g}, nullptr);
    // A third layer neither in the foreground nor the background: not shown.
    HostPointId const h = f.Point(2, 3, 0, 3);
    f.mesh.NewPolygon(f.object, 2, VH_TYPE_FACE, {h}, nullptr);

    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top);
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("width=\"800\" height=\"600\""), std::string::npos);
    // The square closes (a polygon element), its corners at the view's pixels of the points.
    EXPECT_NE(svg.find("<polygon fill=\"none\" stroke=\"#808080\" points=\"400.00,300.00 "
                       "500.00,300.00 500.00,200.00 400.00,200.00\"/>"),
              std::string::npos)
        << svg;
    // The background line stays open and light.
    EXPECT_NE(svg.find("<polyline fill=\"none\" stroke=\"#c8c8c8\" points=\"300.00,400.00 "
                       "200.00,400.00\"/>"),
              std::string::npos)
        << svg;
    EXPECT_EQ(Count(svg, "<circle"), 0u); // the point of the hidden layer is not drawn
    EXPECT_NE(svg.find(">Top</text>"), std::string::npos);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
}

TEST(SimDumpSvg, SinglePointPolygonsAreDots) {
    SvgFixture f;
    HostPointId const a = f.Point(0, 2, 0, -1);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a}, nullptr);
    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top);
    EXPECT_NE(svg.find("<circle cx=\"600.00\" cy=\"400.00\" r=\"1.50\" fill=\"#808080\""),
              std::string::npos)
        << svg;
}

TEST(SimDumpSvg, ToolDrawingIsOnTopInBlue) {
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

    std::string const svg = SimDumpSvg(f.mesh, f.object, f.top);
    std::size_t const mesh = svg.find("stroke=\"#808080\"");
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
    // Two points in front of the camera and one behind it: the outline breaks there, and
    // what is left of it is the one visible segment.
    HostPointId const a = f.Point(0, -1, 0, 0), b = f.Point(0, 1, 0, 0), c = f.Point(0, 0, 0, -20);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b, c}, nullptr);
    std::string const svg = SimDumpSvg(f.mesh, f.object, persp);
    EXPECT_EQ(Count(svg, "<polygon"), 0u) << svg;
    EXPECT_EQ(Count(svg, "<polyline"), 1u) << svg;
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

TEST(SimDumpSvg, AnObjectOutOfRangeGivesAnEmptyPicture) {
    SvgFixture f;
    HostPointId const a = f.Point(0, 0, 0, 0), b = f.Point(0, 1, 0, 0);
    f.mesh.NewPolygon(f.object, 0, VH_TYPE_FACE, {a, b}, nullptr);
    for (int object : {-1, 99}) {
        std::string const svg = SimDumpSvg(f.mesh, object, f.top);
        EXPECT_EQ(Count(svg, "<poly"), 0u);
        EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    }
}

} // namespace
