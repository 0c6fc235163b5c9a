// The area and volume measuring tools driven end to end through the stand-in host: a click on a
// face of a selected cube in the top and the perspective view marks the face or the whole cube
// with a dimension polygon over the triangles of the measured faces, on their own points, whose
// triangles' areas add up to the faces'; a mark of the same kind is not given twice; an open
// object has no volume; the colour modes and the panel; marks after reads of objects of other
// sizes.

#include "ServerHostKit.h"

#include "ArchTestKit.h"
#include "XformTestKit.h"

#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/PolysFlat.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "servers/edit/AreaServer.h"
#include "servers/edit/MeasureServerKit.h"

#include "../../support/MemElements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <utility>

namespace {

void AreaLeg(std::size_t offset, int value) {
    options.m_obj->SetInt32(offset, value);
    ASSERT_TRUE(SaveOptions(options, g_opt));
}

std::string AreaTag(SrvPolygon const& p, HostId tag) {
    for (auto const& t : p.tags)
        if (t.first == tag) return t.second;
    return "<none>";
}

// The summed area of the triangles of a mark (three points each).
double AreaOfMark(SrvPolygon const& p) {
    double a = 0;
    for (std::size_t k = 0; k + 2 < p.corners.size(); k += 3) {
        SrvVec const& p0 = p.corners[k];
        SrvVec const& p1 = p.corners[k + 1];
        SrvVec const& p2 = p.corners[k + 2];
        SrvVec const u{p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        SrvVec const v{p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        a += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                        u[0] * v[1] - u[1] * v[0]) /
             2;
    }
    return a;
}

// How many errors holding the text the host was told.
int AreaErrors(ServerHost const& h, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("error: " + text) != std::string::npos) ++n;
    return n;
}

// A polygon set's point list.
DynamicArray<int> AreaChain(std::vector<int> const& v) {
    DynamicArray<int> a;
    for (int x : v) a.Add(x, int(v.size()));
    return a;
}

// The view position over the cube's top face.
SrvVec const c_area_top{0.5, 1, 0.5};

} // namespace

TEST(AreaServer, AClickMarksTheFaceOrTheObjectInEachView) {
    struct Case {
        int mode;
        std::size_t points;
        double area;
    } const cases[] = {{0, 6, 1}, {1, 36, 6}};
    for (SrvView const& view : c_srv_views)
        for (Case const& c : cases) {
            SCOPED_TRACE(std::string(view.name) + " mode " + std::to_string(c.mode));
            ServerHost h;
            AreaLeg(MeasureLeg::c_area_mode, c.mode);
            AreaLeg(MeasureLeg::c_area_color, 0);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(c_xform_cube, c_xform_cube_faces);
            h.SelectAll();
            std::set<SrvVec> const own(c_xform_cube.begin(), c_xform_cube.end());
            std::size_t const points = h.Points().size();
            ASSERT_TRUE(h.Run("activate AreaTool\n" + c_srv_calibrate + "click " + view.name + " " +
                              SrvAt(c_area_top) + "\naccept\n"));
            std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
            ASSERT_EQ(dims.size(), 1u);
            EXPECT_EQ(dims[0].corners.size(), c.points);
            EXPECT_NEAR(AreaOfMark(dims[0]), c.area, 1e-12);
            // Built on the faces' own points: no point was added.
            EXPECT_EQ(h.Points().size(), points);
            for (SrvVec const& p : dims[0].corners) EXPECT_EQ(own.count(p), 1u);
            if (c.mode == 0) {
                for (SrvVec const& p : dims[0].corners) EXPECT_EQ(p[1], 1.0);
            }
            EXPECT_EQ(dims[0].surface, "Dimension");
            EXPECT_EQ(AreaTag(dims[0], VH_TAG_WARE), "true");
            EXPECT_EQ(AreaTag(dims[0], VH_TAG_COLR), "Brown");
            EXPECT_EQ(AreaTag(dims[0], VH_TAG_UNIT), "0");
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
        }
}

// The tool keeps the room of its last mark for the next click: a smaller mark after a larger one
// holds its own corners only.
TEST(AreaServer, ASmallMarkAfterALargeOneHoldsItsOwnCorners) {
    ServerHost h;
    AreaLeg(MeasureLeg::c_area_mode, 1);
    AreaLeg(MeasureLeg::c_area_color, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    std::string const click = "click top " + SrvAt(c_area_top) + "\n";
    ASSERT_TRUE(h.Run("activate AreaTool\n" + click));
    AreaLeg(MeasureLeg::c_area_mode, 0);
    ASSERT_TRUE(h.Run(click + "accept\n"));
    std::vector<SrvPolygon> dims = h.Polygons(VH_TYPE_WDIM);
    ASSERT_EQ(dims.size(), 2u);
    std::sort(dims.begin(), dims.end(), [](SrvPolygon const& a, SrvPolygon const& b) {
        return a.corners.size() > b.corners.size();
    });
    EXPECT_EQ(dims[0].corners.size(), 36u);
    EXPECT_NEAR(AreaOfMark(dims[0]), 6, 1e-12);
    ASSERT_EQ(dims[1].corners.size(), 6u);
    EXPECT_NEAR(AreaOfMark(dims[1]), 1, 1e-12);
    for (SrvVec const& p : dims[1].corners) EXPECT_EQ(p[1], 1.0);
}

TEST(AreaServer, AMarkIsNotGivenTwiceAndAVolumeMarkDoesNotBlockAnArea) {
    ServerHost h;
    AreaLeg(MeasureLeg::c_area_mode, 1);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    std::string const click = "click top " + SrvAt(c_area_top) + "\n";
    ASSERT_TRUE(h.Run("activate VolumeTool\n" + click));
    ASSERT_TRUE(h.Run("accept\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 1u);
    EXPECT_EQ(AreaTag(h.Polygons(VH_TYPE_WDIM)[0], VH_TAG_WVOL), "true");
    EXPECT_EQ(AreaTag(h.Polygons(VH_TYPE_WDIM)[0], VH_TAG_WARE), "<none>");
    EXPECT_NEAR(AreaOfMark(h.Polygons(VH_TYPE_WDIM)[0]), 6, 1e-12);
    // The selection holds the cube and its volume mark: an area mark is still given.
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate AreaTool\n" + click + "accept\n"));
    EXPECT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 2u);
    EXPECT_EQ(AreaErrors(h, "Area dimension is already assigned!"), 0);
    // A second area mark is refused, and so is a second volume mark.
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate AreaTool\n" + click + "accept\n"));
    EXPECT_EQ(AreaErrors(h, "Area dimension is already assigned!"), 1);
    ASSERT_TRUE(h.Run("activate VolumeTool\n" + click + "accept\n"));
    EXPECT_EQ(AreaErrors(h, "Volume dimension is already assigned!"), 1);
    EXPECT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 2u);
}

TEST(AreaServer, ACubeOfQuadsOrSplitIntoTrianglesIsAClosedVolume) {
    // The tool splits the quads into triangles itself; MakeTriple splits them first.
    for (bool const split : {false, true}) {
        SCOPED_TRACE(split ? "split by MakeTriple" : "quads");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        h.SelectAll();
        if (split) {
            ASSERT_TRUE(h.Run("activate MakeTriple\n"));
            ASSERT_EQ(h.Polygons(VH_TYPE_FACE).size(), 12u);
            h.SelectAll();
        }
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_TRUE(SrvClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), 1, 1e-12);
        ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(c_area_top) + "\naccept\n"));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 0);
        std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(AreaTag(dims[0], VH_TAG_WVOL), "true");
        EXPECT_EQ(dims[0].corners.size(), 36u);
        EXPECT_NEAR(AreaOfMark(dims[0]), 6, 1e-12);
    }
}

TEST(AreaServer, AnOpenObjectHasNoVolumeAndAMissedClickWritesNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<std::vector<int>> faces(c_xform_cube_faces.begin(), c_xform_cube_faces.end() - 1);
    h.AddMesh(c_xform_cube, faces); // no +x side
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(c_area_top) + "\naccept\n"));
    EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 1);
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
    ASSERT_TRUE(h.Run("activate AreaTool\nclick top " + SrvAt({8, 0, 8}) + "\naccept\n"));
    EXPECT_TRUE(h.Polygons(VH_TYPE_WDIM).empty());
    // The area of the open box is its five faces.
    ASSERT_TRUE(h.Run("click top " + SrvAt(c_area_top) + "\naccept\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 1u);
    EXPECT_NEAR(AreaOfMark(h.Polygons(VH_TYPE_WDIM)[0]), 5, 1e-12);
}

TEST(AreaServer, ColourModesAndPanel) {
    ServerHost h;
    AreaLeg(MeasureLeg::c_area_color, 1);
    AreaLeg(MeasureLeg::c_area_mode, 0);
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh(c_xform_cube, c_xform_cube_faces);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate AreaTool\n"));
    void* inst = h.host.Tool().Record().instance;
    // Random colours: the sketch colour shows nothing.
    EXPECT_EQ(GetArea(inst, e_CtlSketchColor), nullptr);
    ASSERT_TRUE(h.Run("click top " + SrvAt(c_area_top) + "\nclick top " + SrvAt({0.5, 1, 0.2}) +
                      "\naccept\n"));
    // The first mark is not selected, so the second click on the face marks it again; each
    // mark takes the generator's next colour.
    std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
    ASSERT_EQ(dims.size(), 2u);
    for (SrvPolygon const& p : dims) {
        EXPECT_EQ(p.corners.size(), 6u);
        std::string const c = AreaTag(p, VH_TAG_COLR);
        EXPECT_TRUE(c == "Black" || c == "DkBlu" || c == "DkGrn" || c == "DkRed" || c == "Purple" ||
                    c == "Brown" || c == "Gray" || c == "Blue" || c == "Green" || c == "Red" ||
                    c == "Magen" || c == "Orang" || c == "White")
            << c;
    }
    // The panel's choices wrap into their names; the unit is the global one.
    struct Case {
        unsigned long id;
        int value, want;
    } const cases[] = {{e_AreaCtlColorMode, 2, 0},
                       {e_AreaCtlMode, -1, 1},
                       {e_AreaCtlUnit, 13, 0},
                       {e_AreaCtlPermanent, 5, 1},
                       {e_CtlSketchColor, 14, 1}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.id);
        int v = c.value;
        EXPECT_EQ(SetArea(inst, c.id, &v), VH_XPSET_REFRESH);
        ASSERT_NE(GetArea(inst, c.id), nullptr);
        EXPECT_EQ(*static_cast<int*>(GetArea(inst, c.id)), c.want);
    }
    EXPECT_EQ(options.m_obj->Int32(MeasureLeg::c_sketch), 1);
    int v = 0;
    EXPECT_EQ(SetArea(inst, 0x8077, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("activate VolumeTool\n"));
    inst = h.host.Tool().Record().instance;
    v = 0;
    EXPECT_EQ(SetVolume(inst, e_VolumeCtlColorMode, &v), VH_XPSET_REFRESH);
    ASSERT_NE(GetVolume(inst, e_CtlSketchColor), nullptr);
    EXPECT_EQ(*static_cast<int*>(GetVolume(inst, e_CtlSketchColor)), 1);
}

// The triangles of a click, taken straight from the faces, against their definition: the faces
// copied into a polygon set of their own, split there, and that set's closed test. On tori of
// quads some warped, some given as triangles or with a point added on an edge, some missing,
// turned over or given twice, and two-point polygons on edges (some in a missing face's place), in
// a list in random order that now and then names a polygon twice, the triangles (corner for
// corner, in order) and the verdict agree.
TEST(AreaServer, TheClicksTrianglesAreThoseOfTheSplitFaces) {
    std::mt19937 gen(2055);
    std::uniform_real_distribution<double> unit(0, 1);
    int const nu = 9, nv = 7;
    int closedSets = 0;
    for (int trial = 0; trial < 40; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        MemElements elems;
        Polys from(elems);
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                double const u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
                // A point in four off the torus warps its quads.
                double const r = 1 + (gen() % 4 == 0 ? 0.05 * unit(gen) : 0.0);
                from.m_pnts.AddPoint(Vec3<double>((3 + r * std::cos(v)) * std::cos(u),
                                                  r * std::sin(v),
                                                  (3 + r * std::cos(v)) * std::sin(u)),
                                     nu * nv);
            }
        auto at = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
        int const chance = trial % 4 == 0 ? 0 : 12; // every face of a closed torus in a quarter
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                std::vector<int> q = {at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                int roll = chance > 0 ? int(gen() % unsigned(chance)) : -1;
                // None missing outright, none with a point its neighbour lacks: closed.
                if (trial % 4 == 1 && (roll == 0 || roll == 5)) roll = roll == 0 ? 6 : -1;
                if (roll == 0) continue; // missing
                if (roll == 6) {
                    // Missing, a two-point polygon on each of its edges instead: those close.
                    for (int k = 0; k < 4; ++k)
                        from.AddPol(AreaChain({q[std::size_t(k)], q[std::size_t((k + 1) % 4)]}),
                                    16);
                    continue;
                }
                if (roll == 1) std::reverse(q.begin(), q.end());
                if (roll == 2) from.AddPol(AreaChain(q), 16);            // twice
                if (roll == 3) from.AddPol(AreaChain({q[0], q[1]}), 16); // a two-point polygon
                if (roll == 4) {
                    from.AddPol(AreaChain({q[0], q[1], q[2]}), 16);
                    from.AddPol(AreaChain({q[0], q[2], q[3]}), 16);
                    continue;
                }
                if (roll == 5) {
                    // A point on the edge from the second corner to the third.
                    Vec3<double> const m =
                        (from.m_pnts.m_pnts[q[1]].m_pos + from.m_pnts.m_pnts[q[2]].m_pos) * 0.5;
                    q.insert(q.begin() + 2, from.m_pnts.AddPoint(m, 16));
                }
                from.AddPol(AreaChain(q), 16);
            }
        DynamicArray<int> list;
        for (int k = 0; k < from.m_pols.Length(); ++k) list.Add(k, from.m_pols.Length());
        std::shuffle(list.m_buffer, list.m_buffer + list.Length(), gen);
        // Now and then a list naming some polygons twice: each entry is measured as its own.
        if (trial % 5 == 2)
            for (int k = 0; k < 3; ++k) list.Add(list[2 * k], list.Length() + 1);

        // The definition.
        Polys local(elems);
        local.m_pnts.Copy(from.m_pnts);
        for (int k = 0; k < list.Length(); ++k) local.AddPol(*from.m_pols[list[k]], list.Length());
        for (int k = 0, n = local.m_pols.Length(); k < n; ++k) local.TriplePolygonUV(k, 0.0);
        local.ShrinkNull();
        bool const closed = local.IsPolVolumeObj();
        std::vector<int> want;
        for (int k = 0; k < local.m_pols.Length(); ++k) {
            Pol const* p = local.m_pols[k];
            if (p != nullptr && p->Length() == 3)
                want.insert(want.end(), p->m_polPnt.m_buffer, p->m_polPnt.m_buffer + 3);
        }
        closedSets += closed ? 1 : 0;

        // Read from the set's own records and from its flat copy, as a whole object is read.
        PolysFlat const flat(from);
        for (bool const copy : {false, true}) {
            SCOPED_TRACE(copy ? "flat copy" : "set");
            auto triangles = [&](std::vector<int>& out, bool closedTest) {
                return copy ? AreaTriangles(from, flat, list, out, closedTest)
                            : AreaTriangles(from, list, out, closedTest);
            };
            std::vector<int> got;
            EXPECT_TRUE(triangles(got, false));
            EXPECT_EQ(got, want);
            EXPECT_EQ(triangles(got, true), closed);
            if (closed) {
                EXPECT_EQ(got, want);
            }
        }
    }
    EXPECT_GT(closedSets, 0);
    EXPECT_LT(closedSets, 40);
}

namespace {

// A set of the click's faces from a point list and face lists.
struct AreaFacesCase {
    char const* name;
    std::vector<Vec3<double>> points;
    std::vector<std::vector<int>> faces;
    bool closed = true; // all the faces together
};

// The unit cube's faces (outward), points i = x + 2y + 4z shifted by base.
std::vector<std::vector<int>> AreaCubeFaces(int base) {
    std::vector<std::vector<int>> f = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (auto& q : f)
        for (int& c : q) c += base;
    return f;
}

std::vector<Vec3<double>> AreaCubePoints(Vec3<double> const& at) {
    std::vector<Vec3<double>> p;
    for (int i = 0; i < 8; ++i) p.push_back(at + Vec3<double>(i & 1, (i >> 1) & 1, (i >> 2) & 1));
    return p;
}

std::vector<AreaFacesCase> AreaFacesCases() {
    std::vector<AreaFacesCase> cases;
    cases.push_back({"a cube of quads", AreaCubePoints({0, 0, 0}), AreaCubeFaces(0)});
    {
        AreaFacesCase c{"a cube without its top", AreaCubePoints({0, 0, 0}), AreaCubeFaces(0)};
        c.faces.erase(c.faces.begin() + 1);
        c.closed = false;
        cases.push_back(c);
    }
    {
        // Its top raised at one corner: two warped quads beside it, cut the long way.
        AreaFacesCase c{"a cube with warped sides", AreaCubePoints({0, 0, 0}), AreaCubeFaces(0)};
        c.points[7] = c.points[7] + Vec3<double>(0.1, 0.2, 0.3);
        cases.push_back(c);
    }
    {
        // A square of both sides and a two-point polygon on its diagonal: the quads' triangles
        // give the diagonal its second and third face, the quads whole leave it open.
        AreaFacesCase c{"a square of both sides with its diagonal",
                        {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}},
                        {{0, 1, 2, 3}, {0, 3, 2, 1}, {1, 3}}};
        cases.push_back(c);
        c.name = "a square of both sides with its other diagonal";
        c.faces.back() = {0, 2};
        c.closed = false;
        cases.push_back(c);
    }
    {
        // An L-shaped prism: concave ends, the sides quads.
        AreaFacesCase c{"a concave prism", {}, {}};
        double const l[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        for (double z : {0.0, 1.0})
            for (auto const& q : l) c.points.push_back({q[0], q[1], z});
        c.faces.push_back({5, 4, 3, 2, 1, 0});
        c.faces.push_back({6, 7, 8, 9, 10, 11});
        for (int k = 0; k < 6; ++k) c.faces.push_back({k, (k + 1) % 6, (k + 1) % 6 + 6, k + 6});
        cases.push_back(c);
    }
    {
        // A slab whose top and bottom are squares with a square hole bridged in, the hole's
        // walls quads: closed, the bridge walked out and back.
        AreaFacesCase c{"a slab with a hole through it", {}, {}};
        double const o[4][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
        double const h[4][2] = {{1, 1}, {1, 3}, {3, 3}, {3, 1}};
        for (double z : {0.0, 1.0}) {
            for (auto const& q : o) c.points.push_back({q[0], q[1], z});
            for (auto const& q : h) c.points.push_back({q[0], q[1], z});
        }
        // Top (z = 1, points 8 to 15) anticlockwise from above, the hole clockwise; the bottom
        // the other way round.
        c.faces.push_back({8, 9, 10, 11, 8, 12, 13, 14, 15, 12});
        c.faces.push_back({0, 4, 7, 6, 5, 4, 0, 3, 2, 1});
        for (int k = 0; k < 4; ++k) {
            int const a = k, b = (k + 1) % 4;
            c.faces.push_back({a, b, b + 8, a + 8});           // outside walls
            c.faces.push_back({4 + a, 12 + a, 12 + b, 4 + b}); // the hole's walls
        }
        cases.push_back(c);
    }
    {
        // Two cubes that share a corner point, and a third apart.
        AreaFacesCase c{"cubes sharing a point and one apart", AreaCubePoints({0, 0, 0}),
                        AreaCubeFaces(0)};
        std::vector<Vec3<double>> second = AreaCubePoints({1, 1, 1});
        c.points.insert(c.points.end(), second.begin() + 1, second.end());
        // The second cube's point 0 is the first's point 7, its others follow.
        for (auto const& q : AreaCubeFaces(7)) c.faces.push_back(q);
        std::vector<Vec3<double>> third = AreaCubePoints({5, 0, 0});
        c.points.insert(c.points.end(), third.begin(), third.end());
        for (auto const& q : AreaCubeFaces(15)) c.faces.push_back(q);
        cases.push_back(c);
    }
    return cases;
}

} // namespace

// The click's triangles and its closed test on the faces of solids and of open or odd sets,
// from the set's records and from its flat copy, against their definition (the faces split in
// a set of their own and that set's closed test), over the walk from each face and over all.
TEST(AreaServer, TheTrianglesOfSolidsAndOpenSetsAreThoseOfTheSplitFaces) {
    for (AreaFacesCase const& c : AreaFacesCases()) {
        SCOPED_TRACE(c.name);
        MemElements elems;
        Polys from(elems);
        for (Vec3<double> const& p : c.points) from.m_pnts.AddPoint(p, int(c.points.size()));
        for (auto const& f : c.faces) ASSERT_TRUE(from.AddPol(AreaChain(f), 16));
        from.ResetTopo();
        from.m_polTopo.AllocPntPolI();
        PolysFlat const flat(from);
        std::vector<DynamicArray<int>> lists; // the walks from every face, then all the faces
        for (int start = 0; start < from.m_pols.Length(); ++start) {
            DynamicArray<int> walk;
            from.CalculateConnected_slow(walk, nullptr, start);
            DynamicArray<int> over;
            flat.Connected(over, start);
            ASSERT_EQ(std::vector<int>(over.m_buffer, over.m_buffer + over.Length()),
                      std::vector<int>(walk.m_buffer, walk.m_buffer + walk.Length()));
            lists.push_back(walk);
        }
        DynamicArray<int> all;
        for (int k = 0; k < from.m_pols.Length(); ++k) all.Add(k, 16);
        lists.push_back(all);
        std::vector<int> allTriangles;
        EXPECT_EQ(AreaTriangles(from, flat, all, allTriangles, true), c.closed);
        for (std::size_t l = 0; l < lists.size(); ++l) {
            DynamicArray<int> const& list = lists[l];
            bool const walked = l + 1 < lists.size();
            Polys local(elems);
            local.m_pnts.Copy(from.m_pnts);
            for (int k = 0; k < list.Length(); ++k) local.AddPol(*from.m_pols[list[k]], 16);
            for (int k = 0, n = local.m_pols.Length(); k < n; ++k) local.TriplePolygonUV(k, 0.0);
            local.ShrinkNull();
            bool const closed = local.IsPolVolumeObj();
            std::vector<int> want;
            for (int k = 0; k < local.m_pols.Length(); ++k)
                if (local.m_pols[k] != nullptr && local.m_pols[k]->Length() == 3)
                    want.insert(want.end(), local.m_pols[k]->m_polPnt.m_buffer,
                                local.m_pols[k]->m_polPnt.m_buffer + 3);
            std::vector<int> got, viaCopy;
            EXPECT_EQ(AreaTriangles(from, list, got, true), closed);
            EXPECT_EQ(AreaTriangles(from, flat, list, viaCopy, true, walked), closed);
            EXPECT_EQ(viaCopy, got);
            if (closed) {
                EXPECT_EQ(got, want);
            }
            EXPECT_TRUE(AreaTriangles(from, flat, list, viaCopy, false));
            EXPECT_EQ(viaCopy, want);
        }
    }
}

// The triangles of a list of faces are those of the same list without its indexes that name no
// polygon, from the set's records and from its flat copy alike, whichever of a cube's quads have
// a cached projection (as a click's pick leaves on the faces it tested), which the set then cuts
// the long way: a cube's triangles still cover its area and close it.
TEST(AreaServer, ListsWithIndexesOfNoPolygonAndQuadsWithProjectionsGiveTheSameTriangles) {
    struct Case {
        char const* name;
        std::vector<int> list;   // of the cube's six quads; -1 and 6 name none
        std::vector<int> cached; // the quads given a projection first
        bool closed;
    };
    std::vector<Case> const cases = {
        {"all once", {0, 1, 2, 3, 4, 5}, {}, true},
        {"all once out of order", {4, 2, 0, 5, 3, 1}, {}, true},
        {"indexes of none among them", {-1, 3, 6, 0, 1, 5, -7, 2, 4, 60}, {}, true},
        {"two with projections", {5, 4, 3, 2, 1, 0}, {1, 4}, true},
        {"all with projections and indexes of none",
         {0, 6, 1, 2, 3, 4, 5, -1},
         {0, 1, 2, 3, 4, 5},
         true},
        {"one twice", {0, 1, 2, 3, 4, 5, 2}, {3}, true},
        {"one missing", {0, 1, 2, 4, 5}, {2}, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        MemElements elems;
        Polys from(elems);
        std::vector<Vec3<double>> const points = AreaCubePoints({0, 0, 0});
        for (Vec3<double> const& p : points) from.m_pnts.AddPoint(p, 8);
        for (auto const& f : AreaCubeFaces(0)) ASSERT_TRUE(from.AddPol(AreaChain(f), 8));
        from.ResetTopo();
        from.m_polTopo.AllocPntPolI();
        PolysFlat const flat(from);
        for (int q : c.cached) from.m_pols[q]->Alloc2d();
        DynamicArray<int> list, named;
        for (int k : c.list) {
            list.Add(k, 16);
            if (k >= 0 && k < 6) named.Add(k, 16);
        }
        std::vector<int> set, viaCopy, want;
        ASSERT_TRUE(AreaTriangles(from, named, want, false));
        EXPECT_EQ(AreaTriangles(from, list, set, true), c.closed);
        EXPECT_EQ(AreaTriangles(from, flat, list, viaCopy, true), c.closed);
        ASSERT_TRUE(AreaTriangles(from, list, set, false));
        ASSERT_TRUE(AreaTriangles(from, flat, list, viaCopy, false));
        EXPECT_EQ(set, want);
        EXPECT_EQ(viaCopy, want);
        ASSERT_EQ(set.size(), 6 * named.Length());
        double area = 0;
        for (std::size_t t = 0; t + 2 < set.size(); t += 3) {
            Vec3<double> const& a = points[std::size_t(set[t])];
            Vec3<double> const u = points[std::size_t(set[t + 1])] - a;
            Vec3<double> const v = points[std::size_t(set[t + 2])] - a;
            area += 0.5 * u.Cross(v).Length();
        }
        EXPECT_NEAR(area, double(named.Length()), 1e-12);
    }
}

// The volume tool reads a whole object from its copy of the read: two clicks on two cubes, one
// read, give two marks, each over its own cube; a face added between two clicks closes an open
// box, and the second click, after the read that change asks for, marks it.
TEST(AreaServer, TheVolumeToolMarksEachObjectOfOneReadAndReadsAChangedOneAgain) {
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c_xform_cube, c_xform_cube_faces);
        std::vector<SrvVec> apart;
        for (SrvVec const& p : c_xform_cube) apart.push_back({p[0] + 3, p[1], p[2]});
        h.AddMesh(apart, c_xform_cube_faces);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(c_area_top) + "\nclick top " +
                          SrvAt({3.5, 1, 0.5}) + "\naccept\n"));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 0);
        std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 2u);
        std::set<double> lows;
        for (SrvPolygon const& d : dims) {
            EXPECT_EQ(d.corners.size(), 36u);
            EXPECT_NEAR(AreaOfMark(d), 6, 1e-12);
            double const low = d.corners[0][0] < 2 ? 0 : 3;
            for (SrvVec const& p : d.corners) EXPECT_NEAR(p[0], low + 0.5, 0.5 + 1e-12);
            lows.insert(low);
        }
        EXPECT_EQ(lows.size(), 2u);
    }
    {
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        std::vector<std::vector<int>> faces(c_xform_cube_faces.begin(),
                                            c_xform_cube_faces.end() - 1);
        h.AddMesh(c_xform_cube, faces); // no +x side
        h.SelectAll();
        std::string const click = "click top " + SrvAt(c_area_top) + "\n";
        ASSERT_TRUE(h.Run("activate VolumeTool\n" + click));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 1);
        // The +x side over the box's own points.
        std::vector<HostPointId> ids(c_xform_cube.size(), nullptr);
        h.Mesh().ForEachPoint([&](SimPoint const& p) {
            for (std::size_t i = 0; i < c_xform_cube.size(); ++i)
                if (p.info.position[0] == c_xform_cube[i][0] &&
                    p.info.position[1] == c_xform_cube[i][1] &&
                    p.info.position[2] == c_xform_cube[i][2])
                    ids[i] = p.info.id;
        });
        std::vector<HostPointId> side;
        for (int i : c_xform_cube_faces.back()) side.push_back(ids[std::size_t(i)]);
        h.Mesh().NewPolygon(h.Object(), 0, VH_TYPE_FACE, side, "Default");
        h.SelectAll();
        ASSERT_TRUE(h.Run(click + "accept\n"));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 1);
        std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 1u);
        EXPECT_EQ(dims[0].corners.size(), 36u);
        EXPECT_NEAR(AreaOfMark(dims[0]), 6, 1e-12);
    }
}

namespace {

// A closed torus of nu x nv quads (major radius 3, minor 1) around the y axis, its quads planar:
// its points and faces, and the summed area of its quads.
struct AreaTorus {
    std::vector<SrvVec> points;
    std::vector<std::vector<int>> faces;
    double area = 0;

    AreaTorus(int nu, int nv) {
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                double const u = 2 * std::numbers::pi * i / nu;
                double const v = 2 * std::numbers::pi * j / nv;
                points.push_back({(3 + std::cos(v)) * std::cos(u), std::sin(v),
                                  (3 + std::cos(v)) * std::sin(u)});
            }
        auto at = [&](int i, int j) { return (i % nu) * nv + (j % nv); };
        for (int i = 0; i < nu; ++i)
            for (int j = 0; j < nv; ++j) {
                std::vector<int> const q{at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)};
                faces.push_back(q);
                SrvPolygon tri;
                for (int k : {0, 1, 2, 0, 2, 3}) tri.corners.push_back(points[std::size_t(q[k])]);
                area += AreaOfMark(tri);
            }
    }
};

} // namespace

// The copy of a read that the volume tool walks is made in the working room of its clicks: a
// read of a large object after a small one's clicks, and of a small one after a large one's,
// each mark over its own object's triangles only, whatever the room held.
TEST(AreaServer, TheVolumeToolsMarksHoldTheirOwnObjectAfterAReadOfAnotherSize) {
    AreaTorus const torus(40, 30);
    std::set<SrvVec> const onTorus(torus.points.begin(), torus.points.end());
    // The top of the tube, inside a quad; the cube sits in the torus's hole.
    std::string const clickTorus = "click top " + SrvAt({3.0, 1, 0.05}) + "\n";
    std::string const clickCube = "click top " + SrvAt(c_area_top) + "\n";
    for (bool torusFirst : {true, false}) {
        SCOPED_TRACE(torusFirst ? "the torus read first" : "the cube read first");
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        auto addTorus = [&] { h.AddMesh(torus.points, torus.faces); };
        auto addCube = [&] { h.AddMesh(c_xform_cube, c_xform_cube_faces); };
        torusFirst ? addTorus() : addCube();
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate VolumeTool\n" + (torusFirst ? clickTorus : clickCube)));
        // The mesh changes: the next click reads it again, with the other object in it.
        torusFirst ? addCube() : addTorus();
        h.SelectAll();
        ASSERT_TRUE(h.Run((torusFirst ? clickCube : clickTorus) + "accept\n"));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), 0);
        std::vector<SrvPolygon> dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), 2u);
        std::sort(dims.begin(), dims.end(), [](SrvPolygon const& a, SrvPolygon const& b) {
            return a.corners.size() > b.corners.size();
        });
        ASSERT_EQ(dims[0].corners.size(), 6 * torus.faces.size());
        EXPECT_NEAR(AreaOfMark(dims[0]), torus.area, 1e-9 * torus.area);
        for (SrvVec const& p : dims[0].corners) EXPECT_EQ(onTorus.count(p), 1u);
        ASSERT_EQ(dims[1].corners.size(), 36u);
        EXPECT_NEAR(AreaOfMark(dims[1]), 6, 1e-12);
        for (SrvVec const& p : dims[1].corners)
            for (double x : p) EXPECT_TRUE(x == 0 || x == 1);
    }
}

namespace {

// The signed volume under a run of triangles (three points each) and their area.
struct AreaSolid {
    double volume = 0;
    double area = 0;

    void Add(SrvVec const& a, SrvVec const& b, SrvVec const& c) {
        SrvVec const u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        SrvVec const v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        area += std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                           u[0] * v[1] - u[1] * v[0]) /
                2;
        volume += (a[0] * (b[1] * c[2] - b[2] * c[1]) - a[1] * (b[0] * c[2] - b[2] * c[0]) +
                   a[2] * (b[0] * c[1] - b[1] * c[0])) /
                  6;
    }
};

// An object for the volume tool: its points and faces, and where a click from the top view
// lands on it.
struct AreaObjectCase {
    char const* name;
    std::vector<SrvVec> points;
    std::vector<std::vector<int>> faces;
    SrvVec click;
    bool closed = true;
    bool planar = true; // every face flat: any split of it gives the same area and volume
};

std::vector<AreaObjectCase> AreaObjectCases() {
    std::vector<AreaObjectCase> cases;
    cases.push_back({"a cube of quads", c_xform_cube, c_xform_cube_faces, c_area_top});
    {
        // Its last side two triangles: the faces before it are quads, cut two triangles each.
        AreaObjectCase c{"a cube whose last side is two triangles", c_xform_cube,
                         c_xform_cube_faces, c_area_top};
        c.faces.back() = {1, 2, 6};
        c.faces.push_back({1, 6, 5});
        cases.push_back(c);
        c.name = "a cube whose first side is two triangles";
        c.faces = c_xform_cube_faces;
        c.faces.front() = {0, 3, 2};
        c.faces.push_back({0, 2, 1});
        cases.push_back(c);
    }
    {
        // Two cubes that share a corner point: one object to the walk over shared points.
        AreaObjectCase c{"two cubes sharing a point", c_xform_cube, c_xform_cube_faces, c_area_top};
        for (std::size_t i = 1; i < c_xform_cube.size(); ++i) {
            SrvVec const& p = c_xform_cube[i];
            c.points.push_back({p[0] + 1, p[1] + 1, p[2] + 1});
        }
        // The second cube's point 0 is the first's point 6, its point i the list's 7 + i.
        for (auto const& f : c_xform_cube_faces) {
            std::vector<int> q;
            for (int i : f) q.push_back(i == 0 ? 6 : 7 + i);
            c.faces.push_back(q);
        }
        cases.push_back(c);
    }
    {
        // Its top raised at one corner: the top and two sides warped, cut the long way.
        AreaObjectCase c{"a cube with a warped top", c_xform_cube, c_xform_cube_faces, c_area_top};
        c.points[6] = {1.1, 1.3, 1.2};
        c.planar = false;
        cases.push_back(c);
    }
    {
        // An L-shaped prism standing on the ground: ends of six corners, four triangles each.
        AreaObjectCase c{"an L-shaped prism", {}, {}, {0.5, 1, 0.5}};
        double const l[6][2] = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        for (double y : {0.0, 1.0})
            for (auto const& q : l) c.points.push_back({q[0], y, q[1]});
        c.faces.push_back({0, 1, 2, 3, 4, 5});
        c.faces.push_back({11, 10, 9, 8, 7, 6});
        for (int k = 0; k < 6; ++k) c.faces.push_back({k, k + 6, (k + 1) % 6 + 6, (k + 1) % 6});
        cases.push_back(c);
    }
    {
        AreaTorus const torus(12, 8);
        cases.push_back({"a torus of quads", torus.points, torus.faces, {3.0, 1, 0.05}});
    }
    {
        AreaObjectCase c{"a box without its top", c_xform_cube, c_xform_cube_faces, c_area_top};
        c.faces.erase(c.faces.begin() + 3);
        c.closed = false;
        cases.push_back(c);
    }
    return cases;
}

} // namespace

// The volume tool's mark of a whole object, its triangles written where the walk over the
// object lists their faces: each edge of the mark's triangles has exactly one other, every
// corner is a point of the object, and the triangles hold the object's area and volume, on
// objects of quads, of quads and triangles (in either order), of polygons of more corners, of
// warped quads, of two solids that share a point; an open box gets no mark. A second object of
// the same read, smaller, clicked after the first, holds its own triangles only.
TEST(AreaServer, TheVolumeToolsMarkOfAnObjectIsItsClosedSurface) {
    for (AreaObjectCase const& c : AreaObjectCases()) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c.points, c.faces);
        // A cube apart, clicked second.
        std::vector<SrvVec> apart;
        for (SrvVec const& p : c_xform_cube) apart.push_back({p[0] + 9, p[1], p[2]});
        h.AddMesh(apart, c_xform_cube_faces);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(c.click) + "\nclick top " +
                          SrvAt({9.5, 1, 0.5}) + "\naccept\n"));
        EXPECT_EQ(AreaErrors(h, "NOT valid volume object!"), c.closed ? 0 : 1);
        std::vector<SrvPolygon> dims = h.Polygons(VH_TYPE_WDIM);
        ASSERT_EQ(dims.size(), c.closed ? 2u : 1u);
        // The cube apart is the mark whose corners lie past x = 8.
        std::sort(dims.begin(), dims.end(), [](SrvPolygon const& a, SrvPolygon const& b) {
            return a.corners[0][0] < b.corners[0][0];
        });
        SrvPolygon const& cube = dims.back();
        ASSERT_EQ(cube.corners.size(), 36u);
        EXPECT_NEAR(AreaOfMark(cube), 6, 1e-12);
        for (SrvVec const& p : cube.corners) EXPECT_GE(p[0], 9.0);
        if (!c.closed) continue;
        SrvPolygon const& mark = dims.front();
        // The faces' triangles: a face of m corners gives m - 2. A flat face's area is half
        // the length of the sum of its sides' cross products, concave or not, and the fan from
        // its first corner has its signed volume.
        std::size_t triangles = 0;
        AreaSolid want;
        double area = 0;
        for (auto const& f : c.faces) {
            triangles += f.size() - 2;
            AreaSolid fan;
            SrvVec normal{0, 0, 0};
            for (std::size_t k = 0; k < f.size(); ++k) {
                SrvVec const& a = c.points[std::size_t(f[k])];
                SrvVec const& b = c.points[std::size_t(f[(k + 1) % f.size()])];
                normal[0] += a[1] * b[2] - a[2] * b[1];
                normal[1] += a[2] * b[0] - a[0] * b[2];
                normal[2] += a[0] * b[1] - a[1] * b[0];
                if (k >= 1 && k + 1 < f.size()) fan.Add(c.points[std::size_t(f[0])], a, b);
            }
            want.volume += fan.volume;
            area += std::hypot(normal[0], normal[1], normal[2]) / 2;
        }
        want.area = area;
        ASSERT_EQ(mark.corners.size(), 3 * triangles);
        std::set<SrvVec> const on(c.points.begin(), c.points.end());
        std::map<std::pair<SrvVec, SrvVec>, int> edges;
        AreaSolid got;
        for (std::size_t t = 0; t < mark.corners.size(); t += 3) {
            SrvVec const* q = &mark.corners[t];
            got.Add(q[0], q[1], q[2]);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(on.count(q[k]), 1u) << "corner " << t + std::size_t(k);
                ++edges[std::minmax(q[k], q[(k + 1) % 3])];
            }
        }
        int unpaired = 0;
        for (auto const& e : edges) unpaired += e.second != 2;
        EXPECT_EQ(unpaired, 0);
        // The walk begins at the face under the click: of an object of quads (no triangle left
        // whole to come first), the mark's first two triangles are over that face's corners.
        bool const quads = std::all_of(c.faces.begin(), c.faces.end(),
                                       [](std::vector<int> const& f) { return f.size() == 4; });
        if (quads) {
            std::set<SrvVec> const first(mark.corners.begin(), mark.corners.begin() + 6);
            bool found = false;
            for (auto const& f : c.faces) {
                std::set<SrvVec> corners;
                double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
                for (int i : f) {
                    SrvVec const& p = c.points[std::size_t(i)];
                    corners.insert(p);
                    for (int a = 0; a < 2; ++a) {
                        lo[a] = std::min(lo[a], p[std::size_t(2 * a)]);
                        hi[a] = std::max(hi[a], p[std::size_t(2 * a)]);
                    }
                }
                found = found || (corners == first && c.click[0] >= lo[0] && c.click[0] <= hi[0] &&
                                  c.click[2] >= lo[1] && c.click[2] <= hi[1]);
            }
            EXPECT_TRUE(found) << "the first triangles are not over the clicked face";
        }
        if (c.planar) {
            EXPECT_NEAR(got.area, want.area, 1e-9 * want.area);
            EXPECT_NEAR(std::fabs(got.volume), std::fabs(want.volume), 1e-9 * want.area);
        } else {
            EXPECT_GT(std::fabs(got.volume), 1.0);
        }
    }
}
