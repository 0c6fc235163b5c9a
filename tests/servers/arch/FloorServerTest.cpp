// The floor tool server driven end to end through the stand-in host: a selected room clicked in
// the top, front and perspective views gets a closed slab of its plan on its lowest plane
// across the clicked view's axis; drags change the offset and the thickness (each alone under
// the host's constraints); rebuilds replace the slab, the layer is read only when it changed,
// reset, cancel, keep-and-new and a second edit; and its panel values.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "objects/arch/FloorObj.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "servers/arch/FloorServer.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// The room: a closed box x 0 .. 4, y 0 .. 3, z 0 .. 5, faces turned outwards, selected.
constexpr double c_floor_room_x = 4, c_floor_room_y = 3, c_floor_room_z = 5;
constexpr std::size_t c_floor_room_faces = 6;

void FloorRoom(ServerHost& h) {
    ArchAddBox(h, {0, 0, 0}, {c_floor_room_x, c_floor_room_y, c_floor_room_z});
    h.SelectAll();
}

struct FloorSettings {
    int mode = 0; // floor
    int count = 1;
    double offset = 0;
    int mode3d = 1;
    double thickness = 0.2;
    int polygonsNurbs = 0;
};

void FloorOptions(FloorSettings const& s) {
    auto tag = [](int i) { return ServerOptSetTag(Opt::e_Floor, i); };
    *ServerTagInt(tag(FloorObjOpt::e_Mode)) = s.mode;
    *ServerTagInt(tag(FloorObjOpt::e_Count)) = s.count;
    *ServerTagDouble(tag(FloorObjOpt::e_Offset)) = s.offset;
    *ServerTagInt(tag(FloorObjOpt::e_Mode2D3D)) = s.mode3d;
    *ServerTagDouble(tag(FloorObjOpt::e_Thickness)) = s.thickness;
    *ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs)) = s.polygonsNurbs;
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

// The polygons the tool wrote: those after the room's.
std::vector<SrvPolygon> FloorSlabs(ServerHost& h) {
    std::vector<SrvPolygon> all = h.Polygons(VH_TYPE_FACE);
    if (all.size() <= c_floor_room_faces) return {};
    return {all.begin() + c_floor_room_faces, all.end()};
}

ArchBox FloorBounds(std::vector<SrvPolygon> const& faces) {
    std::vector<SrvVec> pts;
    for (SrvPolygon const& f : faces) pts.insert(pts.end(), f.corners.begin(), f.corners.end());
    return ArchBounds(pts);
}

double FloorPixel(SimViewKind k) {
    SimViews views;
    return views.Get(k).PixelSize();
}

std::string const c_floor_start = "new\nlayers 1\n";

} // namespace

TEST(FloorServer, AClickInEachViewBuildsAClosedSlabUnderTheRoomAcrossItsAxis) {
    // The top and the perspective view (which names no axis) build on the lowest y plane; the
    // front view's axis is -z, so the slab lies on the room's z = 5 side, thick outwards.
    struct Case {
        char const* view;
        int axis; // the world axis the slab is thick along
        double lo, hi;
    } const cases[] = {{"top", 1, -0.2, 0.0},
                       {"perspective", 1, -0.2, 0.0},
                       {"front", 2, c_floor_room_z, c_floor_room_z + 0.2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.view);
        ServerHost h;
        FloorOptions({});
        ASSERT_TRUE(h.Run(c_floor_start));
        FloorRoom(h);
        ASSERT_TRUE(h.Run("activate FloorTool\n" + c_srv_calibrate + "click " + c.view +
                          " 400 300\naccept\n"));
        std::vector<SrvPolygon> const slab = FloorSlabs(h);
        ASSERT_FALSE(slab.empty());
        EXPECT_TRUE(ArchClosed(slab));
        double const plan =
            c.axis == 1 ? c_floor_room_x * c_floor_room_z : c_floor_room_x * c_floor_room_y;
        EXPECT_NEAR(ArchVolume(slab), plan * 0.2, 1e-9);
        ArchBox const b = FloorBounds(slab);
        EXPECT_NEAR(b.lo[c.axis], c.lo, 1e-9);
        EXPECT_NEAR(b.hi[c.axis], c.hi, 1e-9);
        EXPECT_NEAR(b.lo[0], 0, 1e-9);
        EXPECT_NEAR(b.hi[0], c_floor_room_x, 1e-9);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}

TEST(FloorServer, CeilingsCountsAndFlatFloors) {
    struct Case {
        char const* name;
        FloorSettings s;
        std::size_t slabs; // closed pieces, told apart by their lowest y
        double lowest;     // the lowest y of the slabs
        double highest;    // the highest y
        double volume;     // all slabs together
    } const cases[] = {
        {"ceiling", {1, 1, 0, 1, 0.2, 0}, 1, 3.0, 3.2, 20 * 0.2},
        {"three floors", {0, 3, 0, 1, 0.2, 0}, 3, -0.2, 2.0, 3 * 20 * 0.2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        FloorOptions(c.s);
        ASSERT_TRUE(h.Run(c_floor_start));
        FloorRoom(h);
        ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
        std::vector<SrvPolygon> const slab = FloorSlabs(h);
        ASSERT_FALSE(slab.empty());
        EXPECT_TRUE(ArchClosed(slab));
        EXPECT_NEAR(ArchVolume(slab), c.volume, 1e-9);
        ArchBox const b = FloorBounds(slab);
        EXPECT_NEAR(b.lo[1], c.lowest, 1e-9);
        EXPECT_NEAR(b.hi[1], c.highest, 1e-9);
    }
    // "2D": one face of the plan on the floor plane.
    ServerHost h;
    FloorSettings flat;
    flat.mode3d = 0;
    FloorOptions(flat);
    ASSERT_TRUE(h.Run(c_floor_start));
    FloorRoom(h);
    ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
    std::vector<SrvPolygon> const slab = FloorSlabs(h);
    ASSERT_EQ(slab.size(), 1u);
    EXPECT_NEAR(std::fabs(SrvGroundArea(slab[0].corners)), c_floor_room_x * c_floor_room_z, 1e-9);
    for (SrvVec const& p : slab[0].corners) EXPECT_NEAR(p[1], 0, 1e-12);
}

TEST(FloorServer, DragsChangeTheOffsetAndTheThicknessEachAloneUnderAConstraint) {
    double const pix = FloorPixel(SimViewKind::Top);
    double const d = 40 * pix;
    double const e = 10 * pix;
    ASSERT_LT(e, 0.2);
    struct Case {
        char const* mods;
        int dx, dy;           // pixels, y down
        double offset, thick; // after the drag
    } const cases[] = {{"", 40, 40, d, 0.2 + d},
                       {"constrain-y", 40, 40, 0, 0.2 + d},
                       {"constrain-x", 40, 40, d, 0.2},
                       {"", -10, -10, -e, 0.2 - e}};
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.mods) + " " + std::to_string(c.dx));
        ServerHost h;
        FloorOptions({});
        ASSERT_TRUE(h.Run(c_floor_start));
        FloorRoom(h);
        ASSERT_TRUE(h.Run("activate FloorTool\ndrag top 400 300 to " + std::to_string(400 + c.dx) +
                          " " + std::to_string(300 + c.dy) + " " + c.mods + "\n"));
        EXPECT_NEAR(*ServerTagDouble(ServerOptSetTag(Opt::e_Floor, FloorObjOpt::e_Offset)),
                    c.offset, 1e-9);
        EXPECT_NEAR(*ServerTagDouble(ServerOptSetTag(Opt::e_Floor, FloorObjOpt::e_Thickness)),
                    c.thick, 1e-9);
        // A move without the button held changes nothing.
        ASSERT_TRUE(h.Run("move top 100 100\naccept\n"));
        EXPECT_NEAR(*ServerTagDouble(ServerOptSetTag(Opt::e_Floor, FloorObjOpt::e_Offset)),
                    c.offset, 1e-9);
        // The slab of the last build: the plan grown by the offset on every side.
        std::vector<SrvPolygon> const slab = FloorSlabs(h);
        ASSERT_FALSE(slab.empty());
        EXPECT_TRUE(ArchClosed(slab));
        ArchBox const b = FloorBounds(slab);
        EXPECT_NEAR(b.hi[0] - b.lo[0], c_floor_room_x + 2 * c.offset, 1e-9);
        EXPECT_NEAR(b.hi[2] - b.lo[2], c_floor_room_z + 2 * c.offset, 1e-9);
        EXPECT_NEAR(b.lo[1], -c.thick, 1e-9);
        EXPECT_NEAR(b.hi[1], 0, 1e-9);
        EXPECT_NEAR(ArchVolume(slab),
                    (c_floor_room_x + 2 * c.offset) * (c_floor_room_z + 2 * c.offset) * c.thick,
                    1e-9);
    }
}

TEST(FloorServer, RebuildsReadTheLayerOnlyWhenItChangedAndResetsCancelAndNewEditsWork) {
    ServerHost h;
    FloorOptions({});
    ASSERT_TRUE(h.Run(c_floor_start));
    FloorRoom(h);
    // Builds before the first click write nothing and leave nothing pending.
    ASSERT_TRUE(h.Run("activate FloorTool\n"));
    EXPECT_TRUE(FloorSlabs(h).empty());
    EXPECT_TRUE(h.host.Reports().empty());
    h.host.Log().Clear();
    ASSERT_TRUE(h.Run("drag top 400 300 to 420 300 steps 6\n"));
    EXPECT_GE(h.host.Log().Matching("tool.build").size(), 7u);
    // Read once, by the first build after the click; every later build works on that read.
    EXPECT_EQ(h.host.Log().Matching("pointScan").size(), 1u);
    // One slab: every build undid the one before.
    EXPECT_NEAR(ArchVolume(FloorSlabs(h)),
                (4 + 40 * FloorPixel(SimViewKind::Top)) * (5 + 40 * FloorPixel(SimViewKind::Top)) *
                    0.2,
                1e-9);
    // A reset drops the slab; the next click starts over.
    ASSERT_TRUE(h.Run("key escape\n"));
    EXPECT_TRUE(FloorSlabs(h).empty());
    FloorOptions({});
    ASSERT_TRUE(h.Run("click top 400 300\ncancel\n"));
    EXPECT_TRUE(FloorSlabs(h).empty());
    // Keep and new: the alternate button keeps the slab and builds another into a new edit.
    ASSERT_TRUE(h.Run("click top 400 300\nclick top 400 300 alternate\naccept\n"));
    std::vector<SrvPolygon> const two = FloorSlabs(h);
    EXPECT_NEAR(ArchVolume(two), 2 * 20 * 0.2, 1e-9);
    // A second edit after the accept adds a third.
    ASSERT_TRUE(h.Run("click perspective 400 300\naccept\n"));
    EXPECT_NEAR(ArchVolume(FloorSlabs(h)), 3 * 20 * 0.2, 1e-9);
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(FloorServer, NothingSelectedBuildsNothing) {
    ServerHost h;
    FloorOptions({});
    ASSERT_TRUE(h.Run(c_floor_start));
    FloorRoom(h);
    h.Mesh().ForEachPolygon([&](SimPolygon& p) { h.Mesh().Select(p, false); });
    ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
    EXPECT_TRUE(FloorSlabs(h).empty());
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(FloorServer, PanelValues) {
    ServerHost h;
    FloorOptions({});
    ASSERT_TRUE(h.Run(c_floor_start + "activate FloorTool\n"));
    st_HostEditTool r{};
    ASSERT_EQ(Activate_w_FloorTool(VH_TOOL_VERSION, nullptr, &r, nullptr), VH_ACTIVATE_OK);
    void* inst = r.instance;
    struct Case {
        unsigned long id;
        int value;
        int want;
    } const cases[] = {
        {e_CtlViewport, -1, 5},    {e_CtlViewport, 7, 1},    {e_CtlViewport, 3, 3},
        {e_FloorCtlCount, 0, 1},   {e_FloorCtlCount, -4, 1}, {e_FloorCtlCount, 3, 3},
        {e_FloorCtlMode, -1, 1},   {e_FloorCtlReduce, 5, 1}, {e_CtlGeometryType, 3, 1},
        {e_CtlGeometryType, 0, 0}, {e_FloorCtl2D3D, 2, 0},   {e_FloorCtl2D3D, 1, 1},
        {e_FloorCtlShowDim, 0, 0}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetFloor(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetFloor(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetFloor(inst, c.id)), c.want);
    }
    // The thickness shows only in 3D.
    double t = 0.3;
    EXPECT_EQ(SetFloor(inst, e_FloorCtlThickness, &t), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetFloor(inst, e_FloorCtlThickness)), 0.3);
    int flat = 0;
    SetFloor(inst, e_FloorCtl2D3D, &flat);
    EXPECT_EQ(GetFloor(inst, e_FloorCtlThickness), nullptr);
    // The offset tolerance never goes below the floor limit.
    double tol = 0;
    EXPECT_EQ(SetFloor(inst, e_FloorCtlOffsetTol, &tol), VH_XPSET_REFRESH);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetFloor(inst, e_FloorCtlOffsetTol)), c_floor_limit);
    tol = 0.1;
    SetFloor(inst, e_FloorCtlOffsetTol, &tol);
    EXPECT_DOUBLE_EQ(*static_cast<double*>(GetFloor(inst, e_FloorCtlOffsetTol)), 0.1);
    // The freeze tolerance is raised to a tenth of the floor scale.
    double freeze = 0;
    EXPECT_EQ(SetFloor(inst, e_CtlFreezeErr, &freeze), VH_XPSET_REFRESH);
    EXPECT_NEAR(*static_cast<double*>(GetFloor(inst, e_CtlFreezeErr)), c_floor_limit, 1e-15);
    // The UV controls on the floor's own record; a negative size is 0.
    int on = 1;
    SetFloor(inst, e_CtlMakeUV, &on);
    SetFloor(inst, e_CtlRealWorld, &on);
    double u = -1;
    EXPECT_EQ(SetFloor(inst, e_CtlUSize, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<double*>(GetFloor(inst, e_CtlUSize)), 0.0);
    EXPECT_EQ(options.m_obj->Int32(c_arch_uv_floor.offset), 1);
    // With NURBS the freeze tolerance and the UV controls show nothing and take nothing.
    int nurbs = 1;
    SetFloor(inst, e_CtlGeometryType, &nurbs);
    EXPECT_EQ(GetFloor(inst, e_CtlFreezeErr), nullptr);
    EXPECT_EQ(GetFloor(inst, e_CtlMakeUV), nullptr);
    EXPECT_EQ(SetFloor(inst, e_CtlMakeUV, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(SetFloor(inst, 0x8099, &on), VH_XPSET_IGNORED);
    EXPECT_EQ(GetFloor(inst, 0x8099), nullptr);
    r.callbacks->done(r.instance);
}

// An offset or a slab within the tolerance at which points are one is none: 1e-300 builds what 0
// builds (the closed slab of the plan, or the flat plan). An inward offset deeper than half the
// room's narrower side leaves no outline: that is told once, naming the control, and nothing is
// written.
TEST(FloorServer, AnOffsetOrThicknessOfNothingIsNoneAndAnOffsetEatingThePlanIsTold) {
    double const plan = c_floor_room_x * c_floor_room_z;
    struct Case {
        char const* name;
        double offset, thickness;
        double area;   // of the faces on the floor plane facing down (0: nothing built)
        double volume; // of the slab
    } const cases[] = {
        {"offset 1e-300", 1e-300, 0.2, plan, plan * 0.2},
        {"thickness 1e-300", 0, 1e-300, plan, 0},
        {"offset -1e-300", -1e-300, 0.2, plan, plan * 0.2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        FloorSettings s;
        s.offset = c.offset;
        s.thickness = c.thickness;
        FloorOptions(s);
        ASSERT_TRUE(h.Run(c_floor_start));
        FloorRoom(h);
        ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
        std::vector<SrvPolygon> const slab = FloorSlabs(h);
        ASSERT_FALSE(slab.empty());
        double flat = 0;
        for (SrvPolygon const& f : slab) {
            for (SrvVec const& p : f.corners) EXPECT_TRUE(std::isfinite(p[1]));
            bool const onFloor =
                std::all_of(f.corners.begin(), f.corners.end(),
                            [](SrvVec const& p) { return std::fabs(p[1]) < 1e-12; });
            if (onFloor) flat += std::fabs(SrvGroundArea(f.corners));
        }
        EXPECT_NEAR(flat, c.area, 1e-9);
        if (c.volume > 0) {
            EXPECT_TRUE(ArchClosed(slab));
            EXPECT_NEAR(ArchVolume(slab), c.volume, 1e-9);
        }
        EXPECT_TRUE(h.host.Reports().empty());
    }
    for (double const offset : {-2.5, -1e6}) {
        SCOPED_TRACE(offset);
        ServerHost h;
        FloorSettings s;
        s.offset = offset;
        FloorOptions(s);
        ASSERT_TRUE(h.Run(c_floor_start));
        FloorRoom(h);
        ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\nset Count 1\naccept\n"));
        EXPECT_TRUE(FloorSlabs(h).empty());
        ASSERT_EQ(h.host.Reports().size(), 1u);
        EXPECT_NE(h.host.Reports()[0].find("\"Offset\" at"), std::string::npos);
        EXPECT_NE(h.host.Reports()[0].find("leaves no outline"), std::string::npos);
    }
}

namespace {

// The area of a union of axis-aligned rectangles (x0, z0, x1, z1) on the ground, over the grid
// of their edges.
double FloorUnionArea(std::vector<std::array<double, 4>> const& rects) {
    std::vector<double> xs, zs;
    for (auto const& r : rects) {
        xs.insert(xs.end(), {r[0], r[2]});
        zs.insert(zs.end(), {r[1], r[3]});
    }
    std::sort(xs.begin(), xs.end());
    std::sort(zs.begin(), zs.end());
    double a = 0;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i)
        for (std::size_t j = 0; j + 1 < zs.size(); ++j) {
            double const cx = (xs[i] + xs[i + 1]) / 2, cz = (zs[j] + zs[j + 1]) / 2;
            bool const in = std::any_of(rects.begin(), rects.end(), [&](auto const& r) {
                return cx > r[0] && cx < r[2] && cz > r[1] && cz < r[3];
            });
            if (in) a += (xs[i + 1] - xs[i]) * (zs[j + 1] - zs[j]);
        }
    return a;
}

// True when two edges of the outline that do not follow each other cross, or run along each
// other. A face with a hole is one outline that goes over to the hole and back along one edge:
// that edge twice, and the corners at its ends met again, are no crossing.
bool FloorCrossesItself(std::vector<SrvVec> const& c) {
    std::size_t const n = c.size();
    auto cross = [](SrvVec const& o, SrvVec const& a, SrvVec const& b) {
        return (a[0] - o[0]) * (b[2] - o[2]) - (a[2] - o[2]) * (b[0] - o[0]);
    };
    auto along = [](SrvVec const& o, SrvVec const& a, SrvVec const& p) {
        return (p[0] - o[0]) * (a[0] - o[0]) + (p[2] - o[2]) * (a[2] - o[2]);
    };
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = i + 1; j < n; ++j) {
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;
            SrvVec const &a = c[i], &b = c[(i + 1) % n], &p = c[j], &q = c[(j + 1) % n];
            if (a == q && b == p) continue; // the edge over to a hole and back
            bool const meet = a == p || a == q || b == p || b == q;
            double const len = along(a, b, b);
            double const zero = 1e-12 * (len + along(p, q, q));
            double const d1 = cross(a, b, p), d2 = cross(a, b, q);
            if (std::fabs(d1) <= zero && std::fabs(d2) <= zero) {
                // On one line: a crossing when their spans share more than a point (any
                // point when they have no corner in common).
                double const s = along(a, b, p), t = along(a, b, q);
                double const shared = std::min(std::max(s, t), len) - std::max(std::min(s, t), 0.0);
                if (shared > zero || (!meet && shared >= 0)) return true;
                continue;
            }
            if (meet) continue;
            double const d3 = cross(p, q, a), d4 = cross(p, q, b);
            if (((d1 <= 0 && d2 >= 0) || (d1 >= 0 && d2 <= 0)) &&
                ((d3 <= 0 && d4 >= 0) || (d3 >= 0 && d4 <= 0)))
                return true;
        }
    return false;
}

} // namespace

// Boxes close enough that their footprints, grown by the offset, overlap: the floor is the union
// of the grown footprints, in faces that neither cross themselves nor lie on no area, moved far
// from the origin and scaled as well.
TEST(FloorServer, OverlappingGrownFootprintsAreJoinedIntoOneFloor) {
    struct Case {
        char const* name;
        int nx, nz;       // boxes along x and z
        double size, gap; // of a box and between two, metres (times the scale)
        double offset;    // the floor's offset (times the scale)
        double scale;
        SrvVec at;         // where the first box lies
        bool ring = false; // no box inside the outer row: the grown boxes enclose a yard
    } const cases[] = {
        {"two", 2, 1, 0.16, 0.08, 0.1, 1, {0, 0, 0}},
        {"a row of six", 6, 1, 0.16, 0.08, 0.1, 1, {0, 0, 0}},
        {"six by seven", 6, 7, 0.16, 0.08, 0.1, 1, {0, 0, 0}},
        {"six by seven moved and scaled", 6, 7, 0.16, 0.08, 0.1, 40, {3000, 20, -5000}},
        {"four scaled down", 2, 2, 0.16, 0.08, 0.1, 0.25, {1, 0.5, 1}},
        {"a ring round a yard", 3, 3, 0.16, 0.08, 0.05, 1, {0, 0, 0}, true},
        {"a ring round a yard, moved and scaled", 4, 3, 0.16, 0.08, 0.05, 8, {-700, 3, 90}, true},
    };
    for (Case const& c : cases) {
        for (int mode3d : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (mode3d != 0 ? " 3D" : " 2D"));
            ServerHost h;
            FloorSettings s;
            s.offset = c.offset * c.scale;
            s.mode3d = mode3d;
            s.thickness = 0.2 * c.scale;
            FloorOptions(s);
            ASSERT_TRUE(h.Run(c_floor_start));
            std::vector<std::array<double, 4>> grown;
            double const size = c.size * c.scale, pitch = (c.size + c.gap) * c.scale;
            double const off = c.offset * c.scale;
            for (int i = 0; i < c.nx; ++i)
                for (int k = 0; k < c.nz; ++k) {
                    if (c.ring && i > 0 && k > 0 && i + 1 < c.nx && k + 1 < c.nz) continue;
                    SrvVec const lo{c.at[0] + i * pitch, c.at[1], c.at[2] + k * pitch};
                    ArchAddBox(h, lo, {lo[0] + size, lo[1] + size, lo[2] + size});
                    grown.push_back(
                        {lo[0] - off, lo[2] - off, lo[0] + size + off, lo[2] + size + off});
                }
            std::size_t const boxFaces = h.Polygons(VH_TYPE_FACE).size();
            h.SelectAll();
            ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
            std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
            std::vector<SrvPolygon> const slab(all.begin() + std::ptrdiff_t(boxFaces), all.end());
            ASSERT_FALSE(slab.empty());
            double const want = FloorUnionArea(grown);
            double area = 0;
            for (SrvPolygon const& f : slab) {
                bool const onFloor =
                    std::all_of(f.corners.begin(), f.corners.end(), [&](SrvVec const& p) {
                        return std::fabs(p[1] - c.at[1]) < 1e-9 * c.scale;
                    });
                if (!onFloor) continue;
                double const a = std::fabs(SrvGroundArea(f.corners));
                EXPECT_GT(a, 1e-6 * want) << f.corners.size() << " corners";
                EXPECT_FALSE(FloorCrossesItself(f.corners)) << f.corners.size() << " corners";
                area += a;
            }
            EXPECT_NEAR(area, want, 1e-9 * want);
            if (mode3d != 0) {
                EXPECT_TRUE(ArchClosed(slab));
                EXPECT_NEAR(ArchVolume(slab), want * s.thickness, 1e-9 * want * s.thickness);
            }
            EXPECT_TRUE(h.host.Reports().empty());
        }
    }
}

// An outline inside another is a hole of the floor: grown by the offset the floor's outline
// grows and its hole shrinks, both by the offset, and the faces on the floor plane cover the
// ring between them, moved and scaled alike.
TEST(FloorServer, AnOffsetGrowsTheOutlineAndShrinksTheHole) {
    for (double const scale : {1.0, 30.0}) {
        SCOPED_TRACE(scale);
        SrvVec const at{-200 * scale, 7, 50 * scale};
        ServerHost h;
        FloorSettings s;
        s.offset = 0.1 * scale;
        s.mode3d = 0;
        FloorOptions(s);
        ASSERT_TRUE(h.Run(c_floor_start));
        auto box = [&](double lo, double hi, double height) {
            ArchAddBox(h, {at[0] + lo * scale, at[1], at[2] + lo * scale},
                       {at[0] + hi * scale, at[1] + height * scale, at[2] + hi * scale});
        };
        box(0, 4, 2);
        box(1.5, 2.5, 1);
        std::size_t const boxFaces = h.Polygons(VH_TYPE_FACE).size();
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate FloorTool\nclick top 400 300\naccept\n"));
        std::vector<SrvPolygon> const all = h.Polygons(VH_TYPE_FACE);
        ASSERT_GT(all.size(), boxFaces);
        double area = 0;
        for (std::size_t k = boxFaces; k < all.size(); ++k) {
            EXPECT_FALSE(FloorCrossesItself(all[k].corners));
            area += std::fabs(SrvGroundArea(all[k].corners));
        }
        double const want = (4.2 * 4.2 - 0.8 * 0.8) * scale * scale;
        EXPECT_NEAR(area, want, 1e-9 * want);
        EXPECT_TRUE(h.host.Reports().empty());
    }
}
