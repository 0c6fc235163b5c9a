// The legacy host helpers: host questions through the stand-in host's state query and surface
// functions, the point-in-polygon test against an independent crossing test, and the region
// pick in the axis and perspective views.

#include "tests/module/ModuleHostKit.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/ParamPreset.h"
#include "library/Shape3D.h"
#include "mesh/polys/SinkElements.h"
#include "objects/roof/ShingleRoof.h"

#include "SimView.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

// Even-odd crossing test along +x (an independent oracle), and the distance to the outline.
bool LegacyOracleInside(Vec3<double> const& p, std::vector<Vec3<double>> const& c) {
    bool in = false;
    for (std::size_t i = 0, j = c.size() - 1; i < c.size(); j = i++)
        if ((c[i].y > p.y) != (c[j].y > p.y) &&
            p.x < (c[j].x - c[i].x) * (p.y - c[i].y) / (c[j].y - c[i].y) + c[i].x)
            in = !in;
    return in;
}

double LegacyOutlineDist(Vec3<double> const& p, std::vector<Vec3<double>> const& c) {
    double d = 1e300;
    for (std::size_t i = 0; i < c.size(); ++i) {
        Vec3<double> a = c[i], b = c[(i + 1) % c.size()];
        a.z = b.z = 0.0;
        Vec3<double> q = p;
        q.z = 0.0;
        d = std::fmin(d, q.DistEdg(a, b));
    }
    return d;
}

} // namespace

TEST(LegacyPlatfLw, PointInPolygonCases) {
    std::vector<Vec3<double>> const square = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
    std::vector<Vec3<double>> const negative = {{-3, -3, 0}, {-1, -3, 0}, {-1, -1, 0}, {-3, -1, 0}};
    struct Case {
        std::vector<Vec3<double>> const* poly;
        Vec3<double> p;
        int in;
    };
    Case const cases[] = {
        {&square, {1, 1, 0}, 1},      {&square, {3, 1, 0}, 0},         {&square, {-0.5, 1, 0}, 0},
        {&square, {0, 0, 0}, 0}, // a vertex is outside
        {&square, {2, 2, 0}, 0},      {&square, {1.999, 0.001, 0}, 1}, {&negative, {-2, -2, 0}, 1},
        {&negative, {0.5, -2, 0}, 0}, {&negative, {-4, -2, 0}, 0},
    };
    for (Case const& c : cases)
        EXPECT_EQ(isPntInsidePoly2DLite(c.p, c.poly->data(), int(c.poly->size())), c.in)
            << c.p.x << " " << c.p.y;
    EXPECT_EQ(isPntInsidePoly2DLite(Vec3<double>(1, 1, 0), square.data(), 0), 0);
}

TEST(LegacyPlatfLw, PointInPolygonAgreesWithACrossingTest) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int poly = 0; poly < 20; ++poly) {
        // A star-shaped outline around a random centre, possibly left of the y axis.
        int const n = 3 + poly % 9;
        Vec3<double> const centre(unit(rng) * 20 - 10, unit(rng) * 20 - 10, 0);
        std::vector<Vec3<double>> c;
        for (int k = 0; k < n; ++k) {
            double const a = 2 * std::acos(-1.0) * (k + 0.8 * unit(rng)) / n;
            double const r = 1 + 4 * unit(rng);
            c.emplace_back(centre.x + r * std::cos(a), centre.y + r * std::sin(a), 0);
        }
        for (int k = 0; k < 300; ++k) {
            Vec3<double> const p(centre.x + unit(rng) * 12 - 6, centre.y + unit(rng) * 12 - 6, 0);
            if (LegacyOutlineDist(p, c) < 1e-6) continue;
            EXPECT_EQ(isPntInsidePoly2DLite(p, c.data(), n) == 1, LegacyOracleInside(p, c))
                << "polygon " << poly << " point " << p.x << " " << p.y;
        }
    }
}

TEST(LegacyPlatfLw, HostQuestionsAboutLayersSurfacesAndMaps) {
    ModuleHost host;
    lwGlobalFunc = &SimGlobals::Access;
    SimObject& obj = host.mesh.Current();
    obj.name = "house";
    // No surfaces: one popup entry named "Default".
    EXPECT_EQ(get_surfcount(nullptr), 1);
    EXPECT_STREQ(get_surfname(nullptr, 0), "Default");
    int const cur = host.mesh.CurrentObject();
    host.mesh.SurfaceIndex(cur, "Wall", true);
    host.mesh.SurfaceIndex(cur, "Roof", true);
    host.mesh.SurfaceIndex(cur, "Red", true);
    EXPECT_EQ(get_surfcount(nullptr), 3);
    EXPECT_STREQ(get_surfname(nullptr, 1), "Roof");
    EXPECT_STREQ(get_surfname(nullptr, 7), "Default");
    EXPECT_EQ(*get_surfindex("Red"), 2);
    EXPECT_EQ(*get_surfindex("Wall"), 0); // found before the previous one
    EXPECT_EQ(*get_surfindex("Roof"), 1);
    EXPECT_EQ(*get_surfindex("Glass"), 0);

    obj.foreground = {0};
    EXPECT_TRUE(isPrimaryLyrOnlySelcted());
    obj.foreground = {0, 2};
    EXPECT_FALSE(isPrimaryLyrOnlySelcted());
    EXPECT_EQ(get_active_UVmap_name(), nullptr);
    obj.currentUvMap = "Texture";
    ASSERT_NE(get_active_UVmap_name(), nullptr);
    EXPECT_STREQ(get_active_UVmap_name(), "Texture");

    // Sketch colours reach the surfaces named after them, and only those.
    setSketchSurfacesColor();
    SimSurface const& red = *obj.surfaces[2];
    SimSurface const& wall = *obj.surfaces[0];
    EXPECT_DOUBLE_EQ(red.baseColor[0], 1.0);
    EXPECT_DOUBLE_EQ(red.baseColor[1], 125 / 255.0);
    EXPECT_DOUBLE_EQ(red.baseColor[2], 125 / 255.0);
    EXPECT_NE(wall.baseColor[1], 125 / 255.0);

    lwGlobalFunc = nullptr; // without a host: the "nothing" answers
    EXPECT_EQ(get_surfcount(nullptr), 1);
    EXPECT_FALSE(isPrimaryLyrOnlySelcted());
    EXPECT_EQ(get_active_surface_name(), nullptr);
}

TEST(LegacyPlatfLw, RegionPickInTheAxisViewsTakesTheNearestToTheViewer) {
    ModuleHost host;
    SimViews views;
    for (SimViewKind kind : {SimViewKind::Top, SimViewKind::Front, SimViewKind::Right}) {
        SimView& view = views.Get(kind);
        SCOPED_TRACE(view.Name());
        // Squares across the view around the cursor: one at the cursor's depth, a smaller one
        // five units nearer the viewer, and one beside them.
        Vec3<double> const at(view.PixelToWorld(200, 150)[0], view.PixelToWorld(200, 150)[1],
                              view.PixelToWorld(200, 150)[2]);
        Vec3<double> const toViewer(view.ViewVector()[0], view.ViewVector()[1],
                                    view.ViewVector()[2]);
        Vec3<double> u(view.ScreenX()[0], view.ScreenX()[1], view.ScreenX()[2]);
        Vec3<double> w(view.ScreenY()[0], view.ScreenY()[1], view.ScreenY()[2]);
        u.Normalize();
        w.Normalize();
        auto square = [&](Vec3<double> const& c, double h) {
            return std::vector<Vec3<double>>{c - u * h - w * h, c + u * h - w * h,
                                             c + u * h + w * h, c - u * h + w * h};
        };
        std::vector<Vec3<double>> far = square(at, 1.0);
        std::vector<Vec3<double>> near = square(at + toViewer * 5.0, 0.5);
        std::vector<Vec3<double>> aside = square(at + u * 10.0, 1.0);
        st_HREGION const regions[] = {{aside.data(), 4}, {far.data(), 4}, {near.data(), 4}};
        st_HREGION const reversed[] = {{near.data(), 4}, {far.data(), 4}};
        st_LWToolEvent ev = view.Event(200, 150, 0, 0);
        LwViewport vpt;
        lw_scene.m_obj->EventM()->Down(ev, vpt);
        EXPECT_EQ(isSnapHREGION(regions, 3, ev), 2);
        EXPECT_EQ(isSnapHREGION(reversed, 2, ev), 0);
        EXPECT_EQ(isSnapHREGION(regions, 3, view.Event(10, 10, 0, 0)), -1);
        EXPECT_EQ(isSnapHREGION(regions, 0, ev), -1);
    }
}

TEST(LegacyPlatfLw, RegionPickInPerspectiveProjectsThroughTheCamera) {
    ModuleHost host;
    SimViews views;
    SimView& persp = views.Get(SimViewKind::Perspective);
    LwViewport vpt;
    // Two presses calibrate the camera; the third is the pick.
    lw_scene.m_obj->EventM()->Down(persp.Event(40, 50, 0, 0), vpt);
    lw_scene.m_obj->EventM()->Down(persp.Event(600, 400, 0, 0), vpt);
    st_LWToolEvent ev = persp.Event(320, 240, 0, 0);
    lw_scene.m_obj->EventM()->Down(ev, vpt);
    // A small square far behind the cursor along its ray, seen through the camera, contains it;
    // the same square moved sideways does not.
    Vec3<double> const eye(persp.Eye()[0], persp.Eye()[1], persp.Eye()[2]);
    Vec3<double> const dir(ev.direction[0], ev.direction[1], ev.direction[2]);
    Vec3<double> const behind =
        eye + dir * (2.0 * eye.Dist(Vec3<double>(ev.rawPosition[0], ev.rawPosition[1],
                                                 ev.rawPosition[2])));
    Vec3<double> u(ev.screenX[0], ev.screenX[1], ev.screenX[2]);
    Vec3<double> v(ev.screenY[0], ev.screenY[1], ev.screenY[2]);
    u.Normalize();
    v.Normalize();
    std::vector<Vec3<double>> far = {behind - u - v, behind + u - v, behind + u + v,
                                     behind - u + v};
    std::vector<Vec3<double>> side;
    for (Vec3<double> const& p : far) side.push_back(p + u * 10.0);
    st_HREGION const regions[] = {{side.data(), 4}, {far.data(), 4}};
    EXPECT_EQ(isSnapHREGION(regions, 2, ev), 1);
}

namespace {

struct ToolListOwner : LibPresetOwner {
    ShinglesPreset preset;
    ParamPreset* CurrentPreset() override { return &preset; }
};

struct ToolListPanel : LibPanelHost {
    std::vector<std::pair<int, int>> values;
    int refreshes = 0;
    void SetValue(int id, void const* v) override {
        values.emplace_back(id, v != nullptr ? *static_cast<int const*>(v) : -99);
    }
    void RefreshView() override { ++refreshes; }
    void FlashEmptyPanel() override {}
};

// A library whose current folder "Shingles" lists three files, without touching the disk.
struct ToolListFixture {
    ToolListOwner owner;
    ToolListPanel panel;
    CShapeLibrary lib;
    st_LIB_OPTIONS desc{};
    ToolListFixture() {
        for (char const* name : {"s00.s1d", "s01.s1d", "s02.s1d"}) {
            WFILE& f = lib.files.AddEmptyM(4);
            std::snprintf(f.path, sizeof f.path, "/lib/ShapeLib1D/Shingles/%s", name);
            std::snprintf(f.name, sizeof f.name, "%s", name);
        }
        desc.libType = 0;
        lib.current = &desc;
        glv.thumbLib = &lib;
        glv.presetOwner = &owner;
    }
    ~ToolListFixture() { glv = LibPanelGlobals{}; }
    std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (int i = 0; i < PopCnt_ToolList(nullptr); ++i)
            out.emplace_back(PopFnc_ToolList(nullptr, i) ? PopFnc_ToolList(nullptr, i) : "");
        return out;
    }
};

} // namespace

TEST(LegacyPlatfLw, ToolListAddsReplacesAndRemovesLibraryFiles) {
    ToolListFixture f;
    EXPECT_EQ(PopCnt_ToolList(nullptr), 0);
    f.desc.fileIndex = 1;
    Btn_ToolList_Add(f.panel);
    f.desc.fileIndex = 2;
    Btn_ToolList_Add(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d", "s02.s1d"}));
    EXPECT_EQ(f.owner.preset.m_list[0]->m_folder.Str(), std::string("Shingles"));
    ASSERT_EQ(f.panel.values.size(), 2u);
    EXPECT_EQ(f.panel.values[1], (std::pair<int, int>{c_tool_list_popup_id, 1}));
    EXPECT_EQ(f.panel.refreshes, 2);

    f.desc.fileIndex = 0; // replaces the current entry, the second
    Btn_ToolList_Replace(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d", "s00.s1d"}));
    f.owner.preset.SetListIndex(0);
    Btn_ToolList_Remove(f.panel); // the others keep their order
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s00.s1d"}));
    EXPECT_EQ(f.panel.values.back().second, 0);

    // No current file in the library: nothing is added, the popup is still refreshed.
    f.desc.fileIndex = 3;
    Btn_ToolList_Add(f.panel);
    f.desc.fileIndex = -1;
    Btn_ToolList_Add(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s00.s1d"}));
    EXPECT_EQ(f.panel.refreshes, 6);
    EXPECT_EQ(PopFnc_ToolList(nullptr, 1), nullptr);
    EXPECT_EQ(PopFnc_ToolList(nullptr, -1), nullptr);
    // Removing the last entry leaves an empty list with no current entry.
    Btn_ToolList_Remove(f.panel);
    EXPECT_EQ(PopCnt_ToolList(nullptr), 0);
    EXPECT_EQ(f.panel.values.back().second, -1);
}

TEST(LegacyPlatfLw, ToolListWithoutAPresetDoesNothing) {
    ToolListPanel panel;
    glv = LibPanelGlobals{};
    EXPECT_EQ(PopCnt_ToolList(nullptr), 0);
    EXPECT_EQ(PopFnc_ToolList(nullptr, 0), nullptr);
    Btn_ToolList_Add(panel);
    Btn_ToolList_Remove(panel);
    EXPECT_TRUE(panel.values.empty());
}

TEST(LegacyPlatfLw, ToolListButtonsEditAShingleBuildersListOnce) {
    ToolListFixture f;
    SinkElements sink;
    ShingleRoof roof(sink);
    glv.presetOwner = &roof;
    f.desc.fileIndex = 1;
    Btn_ToolList_Add(f.panel);
    Btn_ToolList_Add(f.panel); // the same file is listed once
    f.desc.fileIndex = 2;
    Btn_ToolList_Add(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d", "s02.s1d"}));
    // The builder keeps one loaded shape per entry (these files are not on disk: no geometry).
    EXPECT_EQ(roof.m_shapes.Length(), 2);
    EXPECT_EQ(f.panel.values.back(), (std::pair<int, int>{c_tool_list_popup_id, 1}));
    EXPECT_EQ(f.panel.refreshes, 3);

    // Replacing by a file already listed changes nothing; by another file, the current entry.
    f.desc.fileIndex = 1;
    Btn_ToolList_Replace(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d", "s02.s1d"}));
    f.desc.fileIndex = 0;
    Btn_ToolList_Replace(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d", "s00.s1d"}));
    EXPECT_EQ(roof.m_shapes.Length(), 2);
    EXPECT_STREQ(roof.m_shapes[1]->m_id.file.Str(), "s00.s1d");

    // Removing the current (second) entry leaves the first current.
    Btn_ToolList_Remove(f.panel);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"s01.s1d"}));
    EXPECT_EQ(roof.m_shapes.Length(), 1);
    EXPECT_EQ(f.panel.values.back().second, 0);
    Btn_ToolList_Remove(f.panel);
    EXPECT_EQ(PopCnt_ToolList(nullptr), 0);
    EXPECT_EQ(roof.m_shapes.Length(), 0);
    EXPECT_EQ(f.panel.values.back().second, -1);
}
