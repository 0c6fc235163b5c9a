// The rectangle UV and legacy quad UV tools driven end to end through the stand-in host: a
// rectangle drawn over a selected square maps it so that its corners get the tile corners 0
// and 1, from whichever corner the rectangle was drawn; the mapping modes choose the polygons
// (the rectangle's plane, the projection with and without back projection); a layer without a
// current map gets the map "1"; the quad tool's grid is mapped along its lengths, stretched,
// turned and flipped; the panels' folds and hidden values.

#include "LegacyTestKit.h"
#include "RefusalKit.h"

#include "servers/legacy/QuadUVServer.h"
#include "servers/legacy/RectangleUVServer.h"
#include "servers/legacy/UVLegacyKit.h"

#include "mesh/polys/Polys.h"
#include "snap/CSnap.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

// The UVs of one polygon of the current object, corner by corner.
struct UvPolygon {
    std::vector<SrvVec> corners;
    std::vector<std::array<double, 2>> uvs; // empty when the polygon has none in the map
};

std::vector<UvPolygon> UvPolygons(ServerHost& h, char const* map) {
    SimMesh& m = h.Mesh();
    SimVMap const* vm = m.FindVMap(VH_VMAP_TXUV, map);
    std::vector<UvPolygon> out;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE) return;
        UvPolygon u;
        bool all = vm != nullptr;
        for (HostPointId id : p.points) {
            SimPoint const* sp = m.FindPoint(id);
            u.corners.push_back({sp->info.position[0], sp->info.position[1], sp->info.position[2]});
            if (!all) continue;
            auto const poly = vm->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
            auto const pnt = vm->pointValues.find(m.Serial(id));
            std::vector<float> const* val = poly != vm->polyValues.end()   ? &poly->second
                                            : pnt != vm->pointValues.end() ? &pnt->second
                                                                           : nullptr;
            if (val == nullptr || val->size() < 2) {
                all = false;
                continue;
            }
            u.uvs.push_back({(*val)[0], (*val)[1]});
        }
        if (!all) u.uvs.clear();
        out.push_back(u);
    });
    return out;
}

int UvMapped(std::vector<UvPolygon> const& ps) {
    int n = 0;
    for (UvPolygon const& p : ps) n += p.uvs.empty() ? 0 : 1;
    return n;
}

// Squares in the plane y = 0 (the top view's): [x0, x0 + 1] x [0, 1] in x and z, facing +y,
// or -y when down.
void UvSquare(ServerHost& h, double x0, bool down = false) {
    std::vector<SrvVec> c = {{x0, 0, 0}, {x0, 0, 1}, {x0 + 1, 0, 1}, {x0 + 1, 0, 0}};
    if (down) std::reverse(c.begin(), c.end());
    h.AddPolygon(VH_TYPE_FACE, c);
}

std::string UvRect(SrvVec const& from, SrvVec const& to) {
    return "drag top " + SrvAt(from) + " to " + SrvAt(to) + " steps 4\n";
}

} // namespace

TEST(RectangleUVServer, ARectangleOverASquareMapsItsCornersOntoTheTile) {
    // Drawn from each corner towards the opposite one: the tile is the square, and its corners
    // take 0 and 1 in U and V whatever the anchor.
    std::vector<std::pair<SrvVec, SrvVec>> const drags = {{{0, 0, 0}, {1, 0, 1}},
                                                          {{1, 0, 1}, {0, 0, 0}},
                                                          {{1, 0, 0}, {0, 0, 1}},
                                                          {{0, 0, 1}, {1, 0, 0}}};
    for (auto const& [from, to] : drags) {
        SCOPED_TRACE(SrvAt(from) + " to " + SrvAt(to));
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UvSquare(h, 0);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Rect UV Linked\" 1\n"
                          "set \"Mapping Mode\" 1\nset \"Rect Mode\" 1\n" +
                          UvRect(from, to)));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<UvPolygon> const ps = UvPolygons(h, "1");
        ASSERT_EQ(ps.size(), 1u);
        ASSERT_EQ(ps[0].uvs.size(), 4u);
        std::set<std::pair<long, long>> seen;
        for (auto const& uv : ps[0].uvs) {
            EXPECT_NEAR(uv[0], std::round(uv[0]), 1e-6);
            EXPECT_NEAR(uv[1], std::round(uv[1]), 1e-6);
            seen.insert({std::lround(uv[0]), std::lround(uv[1])});
        }
        EXPECT_EQ(seen, (std::set<std::pair<long, long>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
        // Opposite corners of the square are opposite corners of the tile.
        for (std::size_t k = 0; k < 4; ++k) {
            auto const& a = ps[0].uvs[k];
            auto const& b = ps[0].uvs[(k + 2) % 4];
            EXPECT_NEAR(std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]), 2, 1e-6);
        }
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(UvMapped(UvPolygons(h, "1")), 1);
    }
}

TEST(RectangleUVServer, TheModesChooseThePolygons) {
    struct Case {
        int mode;
        int back;
        int mapped;
    } const cases[] = {
        {1, 1, 3}, // the plane: every square of y = 0, whichever way it faces
        {2, 1, 3}, // the projection with back projection: facing up or down
        {2, 0, 2}, // without: only those facing up
        {0, 1, 0}, // the picked polygon only, and none is picked
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " back " << c.back);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UvSquare(h, 0);
        UvSquare(h, 2);
        UvSquare(h, 4, true);
        // And one out of the plane, standing up.
        h.AddPolygon(VH_TYPE_FACE, {{6, 0, 0}, {7, 0, 0}, {7, 1, 0}, {6, 1, 0}});
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Mapping Mode\" " +
                          std::to_string(c.mode) + "\nset \"Back Projection\" " +
                          std::to_string(c.back) + "\n" + UvRect({0, 0, 0}, {1, 0, 1})));
        std::vector<UvPolygon> const ps = UvPolygons(h, "1");
        EXPECT_EQ(ps.size(), 4u) << "every polygon is still there";
        EXPECT_EQ(UvMapped(ps), c.mapped);
        void* inst = LegInstance(h);
        EXPECT_EQ(LegInt(GetRectangleUV(inst, e_RectangleUVCtlMode)), c.mode);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(RectangleUVServer, WithApplySurfaceTheMappedPolygonsTakeTheCurrentSurface) {
    for (int apply : {1, 0}) {
        SCOPED_TRACE(apply);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UvSquare(h, 0);
        UvSquare(h, 3);
        h.SelectAll();
        h.Mesh().Current().currentSurface = "Brick";
        ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Apply Surface\" " +
                          std::to_string(apply) + "\nset \"Mapping Mode\" 1\n" +
                          UvRect({0, 0, 0}, {1, 0, 1})));
        SimMesh& m = h.Mesh();
        int brick = 0, mapped = 0;
        m.ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != h.Object()) return;
            ++mapped;
            if (p.surface >= 0 && m.Current().surfaces[std::size_t(p.surface)]->name == "Brick")
                ++brick;
        });
        EXPECT_EQ(mapped, 2);
        EXPECT_EQ(brick, apply != 0 ? 2 : 0);
        EXPECT_EQ(UvMapped(UvPolygons(h, "1")), 2);
        ASSERT_TRUE(h.Run("cancel\n"));
    }
}

TEST(RectangleUVServer, TheUvsGoIntoTheCurrentMap) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UvSquare(h, 0);
    h.SelectAll();
    h.Mesh().Current().currentUvMap = "Base";
    ASSERT_TRUE(
        h.Run("activate RectangleUVTool\nset \"Rect UV Linked\" 1\nset \"Mapping Mode\" 1\n" +
              UvRect({0, 0, 0}, {1, 0, 1})));
    EXPECT_EQ(UvMapped(UvPolygons(h, "Base")), 1);
    EXPECT_EQ(h.Mesh().FindVMap(VH_VMAP_TXUV, "1"), nullptr);
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RectangleUVServer, UnlinkedTheTileSizeIsItsOwn) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UvSquare(h, 0);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Rect UV Linked\" 0\nset \"Mapping Mode\" 1\n"
                      "set \"Size U\" 0.5\nset \"Size V\" 0.25\n" +
                      UvRect({0, 0, 0}, {1, 0, 1})));
    std::vector<UvPolygon> const ps = UvPolygons(h, "1");
    ASSERT_EQ(ps.size(), 1u);
    ASSERT_EQ(ps[0].uvs.size(), 4u);
    // The unit square spans two tiles in U and four in V.
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (auto const& uv : ps[0].uvs)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], uv[k]);
            hi[k] = std::max(hi[k], uv[k]);
        }
    EXPECT_NEAR(hi[0] - lo[0], 2, 1e-6);
    EXPECT_NEAR(hi[1] - lo[1], 4, 1e-6);
    void* inst = LegInstance(h);
    EXPECT_EQ(LegDouble(GetRectangleUV(inst, e_RectangleUVCtlSizeU)), 0.5);
    // The rectangle keeps the size it was drawn with.
    EXPECT_NEAR(static_cast<st_RectangleUVData*>(inst)->tool->SizeX(), 1, 1e-9);
    ASSERT_TRUE(h.Run("cancel\n"));
}

// The least tile the rows take maps as any other: the unit square spans a hundred thousand of
// them, however small they are beside the view's pick distance.
TEST(RectangleUVServer, TheLeastTileSizeMaps) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UvSquare(h, 0);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Rect UV Linked\" 0\nset \"Mapping Mode\" 1\n"
                      "set \"Size U\" 1e-5\nset \"Size V\" 2e-5\n" +
                      UvRect({0, 0, 0}, {1, 0, 1})));
    std::vector<UvPolygon> const ps = UvPolygons(h, "1");
    ASSERT_EQ(ps.size(), 1u);
    ASSERT_EQ(ps[0].uvs.size(), 4u);
    double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
    for (auto const& uv : ps[0].uvs)
        for (int k = 0; k < 2; ++k) {
            ASSERT_TRUE(std::isfinite(uv[k]));
            lo[k] = std::min(lo[k], uv[k]);
            hi[k] = std::max(hi[k], uv[k]);
        }
    EXPECT_NEAR(hi[0] - lo[0], 1e5, 1e-3);
    EXPECT_NEAR(hi[1] - lo[1], 5e4, 1e-3);
    EXPECT_TRUE(h.host.Reports().empty());
    ASSERT_TRUE(h.Run("cancel\n"));
}

TEST(RectangleUVServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate RectangleUVTool\n"));
    void* inst = LegInstance(h);
    int v = -1;
    ASSERT_EQ(SetRectangleUV(inst, e_RectangleUVCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetRectangleUV(inst, e_RectangleUVCtlMode)), 3);
    EXPECT_EQ(GetRectangleUV(inst, e_RectangleUVCtlThresh), nullptr);
    EXPECT_EQ(GetRectangleUV(inst, e_RectangleUVCtlAngle), nullptr);
    v = 2;
    ASSERT_EQ(SetRectangleUV(inst, e_RectangleUVCtlMode, &v), VH_XPSET_REFRESH);
    EXPECT_NE(GetRectangleUV(inst, e_RectangleUVCtlAngle), nullptr);
    EXPECT_EQ(LegInt(GetRectangleUV(inst, e_RectangleUVCtlBack)), 1);
    int off = 0;
    ASSERT_EQ(SetRectangleUV(inst, c_uvlegacy_ctl_apply, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetRectangleUV(inst, e_CtlSurface), nullptr);
    v = 4;
    ASSERT_EQ(SetRectangleUV(inst, e_RectangleUVCtlRectMode, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetRectangleUV(inst, e_RectangleUVCtlRectMode)), 1);
    // A map of no size is refused, the size kept.
    double u = -2;
    ASSERT_EQ(SetRectangleUV(inst, e_RectangleUVCtlSizeU, &u), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetRectangleUV(inst, e_RectangleUVCtlSizeU)), 1.0);
    EXPECT_EQ(SetRectangleUV(inst, 0x8777, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("error: Size U must be at least 1e-05: -2 is not taken."),
              std::string::npos);
}

namespace {

// A strip of n unit squares in y = 0 along x, facing +y, their grid picked into the quad tool's
// grid as the tool's clicks would: the first square, grown along the strip.
void QuadStripPicked(ServerHost& h, int n, void*& inst) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    // Neighbours share their points, as the grid's growth needs.
    std::vector<SrvVec> pts;
    std::vector<std::vector<int>> faces;
    for (int k = 0; k <= n; ++k) {
        pts.push_back({double(k), 0, 0});
        pts.push_back({double(k), 0, 1});
    }
    for (int k = 0; k < n; ++k) faces.push_back({2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2});
    h.AddMesh(pts, faces);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate QuadUVTool\n"));
    inst = LegInstance(h);
    auto& d = *static_cast<st_QuadUVData*>(inst);
    Polys& ps = d.snap->m_polys;
    ASSERT_EQ(ps.m_pols.Length(), n);
    Container2D<QuadPolygon<double>>& grid = d.tool->m_grid;
    grid.m_items = AllocContainer2D<QuadPolygon<double>>(grid.m_count_u, grid.m_count_v, 1, 1);
    CSys<double> cs;
    cs.Alloc2PntIK(Vec3<double>(0, 0, 0), Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0));
    ps.m_polTopo.AllocPntPolI();
    ASSERT_TRUE(ps.CalcQPol(*grid.m_items[0][0], cs, 0, 0, nullptr, nullptr));
    int grown = 0;
    for (int side = 0; side < 4 && grown == 0; ++side)
        grown = QuadGridExpand(grid, ps, side, 1, true, 0);
    ASSERT_EQ(grid.m_count_u * grid.m_count_v, n);
}

} // namespace

namespace {

// The extent of the mapped UVs in U and V, and the UV at the strip's corner (0, 0, 0).
struct QuadSpans {
    double u = 0, v = 0;
    std::array<double, 2> origin{};
    int mapped = 0;
};

QuadSpans QuadRun(std::string const& script) {
    QuadSpans out;
    ServerHost h;
    void* inst = nullptr;
    QuadStripPicked(h, 3, inst);
    EXPECT_TRUE(h.Run(script));
    std::vector<UvPolygon> const ps = UvPolygons(h, "1");
    out.mapped = UvMapped(ps);
    double lo[2] = {1e9, 1e9}, hi[2] = {-1e9, -1e9};
    for (UvPolygon const& p : ps)
        for (std::size_t c = 0; c < p.uvs.size(); ++c) {
            for (int k = 0; k < 2; ++k) {
                lo[k] = std::min(lo[k], p.uvs[c][std::size_t(k)]);
                hi[k] = std::max(hi[k], p.uvs[c][std::size_t(k)]);
            }
            if (SrvDist(p.corners[c], {0, 0, 0}) < 1e-9) out.origin = p.uvs[c];
        }
    out.u = hi[0] - lo[0];
    out.v = hi[1] - lo[1];
    EXPECT_TRUE(h.Run("cancel\n"));
    return out;
}

} // namespace

TEST(QuadUVServer, TheGridIsMappedAlongItsLengthsStretchedTurnedAndFlipped) {
    // Tiles of 1: the strip of three squares spans three tiles along its length, one across.
    QuadSpans const base = QuadRun("set \"Flip U\" 0\n");
    ASSERT_EQ(base.mapped, 3);
    EXPECT_NEAR(std::max(base.u, base.v), 3, 1e-6);
    EXPECT_NEAR(std::min(base.u, base.v), 1, 1e-6);
    // Tiles of half the size along U: twice as many.
    QuadSpans const half = QuadRun("set \"U Size\" 0.5\n");
    EXPECT_NEAR(half.u, 2 * base.u, 1e-6);
    EXPECT_NEAR(half.v, base.v, 1e-6);
    // Stretched both ways: the whole grid is one tile.
    QuadSpans const stretched = QuadRun("set \"Stretch U\" 1\nset \"Stretch V\" 1\n");
    EXPECT_NEAR(stretched.u, 1, 1e-6);
    EXPECT_NEAR(stretched.v, 1, 1e-6);
    // Turned by a quarter: U and V change places.
    QuadSpans const turned = QuadRun("set \"Align UV\" 1\n");
    EXPECT_NEAR(turned.u, base.v, 1e-6);
    EXPECT_NEAR(turned.v, base.u, 1e-6);
    // Flipped in U: the corner at one end of U moves to the other.
    QuadSpans const flipped = QuadRun("set \"Flip U\" 1\n");
    EXPECT_NEAR(flipped.u, base.u, 1e-6);
    EXPECT_NEAR(std::abs(flipped.origin[0] - base.origin[0]), base.u, 1e-6);
    EXPECT_NEAR(flipped.origin[1], base.origin[1], 1e-6);
}

TEST(QuadUVServer, ThePanelHidesTheSizesThatStretch) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate QuadUVTool\n"));
    void* inst = LegInstance(h);
    int on = 1, v = 3;
    EXPECT_NE(GetQuadUV(inst, e_QuadUVCtlUSize), nullptr);
    ASSERT_EQ(SetQuadUV(inst, e_QuadUVCtlStretchU, &on), VH_XPSET_REFRESH);
    EXPECT_EQ(GetQuadUV(inst, e_QuadUVCtlUSize), nullptr);
    EXPECT_NE(GetQuadUV(inst, e_QuadUVCtlVSize), nullptr);
    ASSERT_EQ(SetQuadUV(inst, e_QuadUVCtlAlign, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegInt(GetQuadUV(inst, e_QuadUVCtlAlign)), 1);
    int off = 0;
    ASSERT_EQ(SetQuadUV(inst, e_QuadUVCtlStretchU, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(SetQuadUV(inst, 0x8777, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(QuadUVServer, AClickOnAQuadStartsTheGridAndMapsIt) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}}, {{0, 1, 2, 3}});
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate QuadUVTool\nclick perspective at 0.4 0 0.6\n"));
    auto& d = *static_cast<st_QuadUVData*>(LegInstance(h));
    EXPECT_EQ(d.tool->CountU() * d.tool->CountV(), 1);
    std::vector<UvPolygon> const ps = UvPolygons(h, "1");
    ASSERT_EQ(UvMapped(ps), 1);
    std::set<std::pair<long, long>> seen;
    for (auto const& uv : ps[0].uvs) seen.insert({std::lround(uv[0]), std::lround(uv[1])});
    EXPECT_EQ(seen, (std::set<std::pair<long, long>>{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    ASSERT_TRUE(h.Run("accept\n"));
}

// The quad Quad UV Legacy maps is written again with its UVs and stays selected, so that the
// next edit of the selection still finds it, as do the polygons the Rectangle UV tool maps; the
// selected polygon left unmapped stays selected as well.
TEST(QuadUVServer, TheMappedQuadsStaySelected) {
    struct Case {
        char const* name;
        std::string steps;
    } const cases[] = {
        {"quad UV, perspective", "activate QuadUVTool\nclick perspective at 0.4 0 0.6\n"},
        {"rectangle UV", "activate RectangleUVTool\n" + UvRect({0, 0, 0}, {2, 0, 2})},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UvSquare(h, 0);
        UvSquare(h, 3);
        h.SelectAll();
        ASSERT_TRUE(h.Run(c.steps + "accept\n"));
        ASSERT_GE(UvMapped(UvPolygons(h, "1")), 1);
        int faces = 0, selected = 0;
        h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
            if (p.object != h.Object() || p.info.typeId != VH_TYPE_FACE) return;
            ++faces;
            selected += h.Mesh().IsLivePolygonSelected(p.info.id) ? 1 : 0;
        });
        EXPECT_EQ(faces, 2);
        EXPECT_EQ(selected, 2);
    }
}

// A projection angle within which no polygon faces the projection (0 or below, as typed or
// brought to its range's end) maps nothing: told once, by a warning naming the control, the
// polygons kept without UVs; an angle above 0 typed next maps the squares facing up and down.
TEST(RectangleUVServer, AProjectAngleThatTakesNoPolygonIsToldOnce) {
    for (char const* angle : {"0", "-1", "-1e9"}) {
        SCOPED_TRACE(angle);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        UvSquare(h, 0);
        UvSquare(h, 2);
        UvSquare(h, 4, true);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate RectangleUVTool\nset \"Mapping Mode\" 2\n"
                          "set \"Back Projection\" 1\n" +
                          UvRect({0, 0, 0}, {1, 0, 1})));
        EXPECT_EQ(UvMapped(UvPolygons(h, "1")), 3);
        std::size_t const reported = h.host.Reports().size();
        auto told = [&] {
            return RefusedWarned(h, reported,
                                 {"\"Project Angle\" is 0 or less", "nothing is mapped. Raise it"});
        };
        for (int again = 0; again < 2; ++again) {
            ASSERT_TRUE(h.Run("set \"Project Angle\" " + std::string(angle) + "\n"));
            EXPECT_EQ(told(), 1);
            std::vector<UvPolygon> const ps = UvPolygons(h, "1");
            EXPECT_EQ(ps.size(), 3u);
            EXPECT_EQ(UvMapped(ps), 0);
        }
        ASSERT_TRUE(h.Run("set \"Project Angle\" 0.5\naccept\n"));
        EXPECT_EQ(told(), 1);
        EXPECT_EQ(UvMapped(UvPolygons(h, "1")), 3);
    }
}
