// The cap hole tool driven end to end through the stand-in host: an open box is closed by the
// cap of its hole (closed, of the box's volume), the next edit finds no more holes and says so
// once, as an info, however often it is built again, while a refusal is an error said once; the
// merge distances follow the hole's longest edge and a typed absolute distance before any hole
// leaves the relative one sound; the panel's info.

#include "ServerHostKit.h"

#include "ArchTestKit.h"

#include "SimMeshText.h"
#include "SimTool.h"
#include "host/LegacyPlatfLw.h"
#include "mesh/legacy/CapHole.h"
#include "options/OptLeg.h"
#include "servers/edit/CapHoleServer.h"
#include "servers/nurbs/TerrainPatchServer.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

namespace {

// A box of side s with faces turned outwards, its least corner at o; without its top (y = s)
// when open.
void CapBox(ServerHost& h, double s, bool open, SrvVec const& o = {0, 0, 0}) {
    std::vector<SrvVec> pts{{0, 0, 0}, {s, 0, 0}, {s, s, 0}, {0, s, 0},
                            {0, 0, s}, {s, 0, s}, {s, s, s}, {0, s, s}};
    for (SrvVec& p : pts)
        for (int k = 0; k < 3; ++k) p[k] += o[k];
    std::vector<std::vector<int>> faces{
        {0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {0, 4, 7, 3}, {1, 2, 6, 5}};
    if (!open) faces.push_back({3, 7, 6, 2});
    h.AddMesh(pts, faces);
    h.SelectAll();
}

bool CapRebuiltForever(ServerHost const& h) {
    for (std::string const& r : h.host.Reports())
        if (r.find("rebuild cap") != std::string::npos) return true;
    return false;
}

// How often the host reported the text as kind ("error", "info").
int CapSaid(ServerHost const& h, std::string const& kind, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(": " + kind + ": " + text) != std::string::npos) ++n;
    return n;
}

int CapErrors(ServerHost const& h, std::string const& text) {
    return CapSaid(h, "error", text);
}

std::string CapInfo(void* inst, unsigned long id) {
    void* v = GetCapHole(inst, id);
    return v != nullptr ? std::string(static_cast<char const*>(v)) : "<null>";
}

} // namespace

TEST(CapHoleServer, AnOpenBoxIsClosedAndThenThereAreNoMoreHoles) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    CapBox(h, 2, true);
    ASSERT_TRUE(h.Run("activate CapHoleTool\n"));
    void* inst = h.host.Tool().Record().instance;
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 6u);
    EXPECT_TRUE(ArchClosed(faces));
    EXPECT_NEAR(ArchVolume(faces), 8, 1e-9);
    EXPECT_EQ(CapInfo(inst, e_CapHoleCtlHolePoints), "4");
    EXPECT_EQ(CapInfo(inst, e_CapHoleCtlEdgeCount), "4");
    // "Relative Distance" is a share of the longest hole edge (2).
    double rel = 0.1;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlRelDist, &rel), VH_XPSET_REFRESH);
    ASSERT_NE(GetCapHole(inst, e_CapHoleCtlAbsDist), nullptr);
    EXPECT_NEAR(*static_cast<double*>(GetCapHole(inst, e_CapHoleCtlAbsDist)), 0.2, 1e-12);
    double abs = 0.5;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlAbsDist, &abs), VH_XPSET_REFRESH);
    EXPECT_NEAR(*static_cast<double*>(GetCapHole(inst, e_CapHoleCtlRelDist)), 0.25, 1e-12);
    // Keep the cap: the next edit finds no more holes, the work done, and says so once (an
    // info) however often it is built again; the alternate button, asking for the next hole,
    // is answered again.
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_EQ(CapErrors(h, "No more holes!"), 0);
    int const told = CapSaid(h, "info", "No more holes!");
    EXPECT_EQ(told, 1);
    std::string const click = "click top " + SrvAt({9, 0, 9}) + "\n";
    ASSERT_TRUE(h.Run(click + click + click));
    EXPECT_EQ(CapSaid(h, "info", "No more holes!"), told);
    ASSERT_TRUE(h.Run("click top " + SrvAt({9, 0, 9}) + " alternate\n" + click));
    EXPECT_EQ(CapSaid(h, "info", "No more holes!"), told + 1);
    EXPECT_EQ(CapErrors(h, "No more holes!"), 0);
    EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
    EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
    ASSERT_TRUE(h.Run("accept\n"));
}

// As a user's script runs (an error fails the run): the cap made at activation is kept, and
// what follows it (accept, a save, a cancel, another tool) goes on without an error, with "No
// more holes!" said once as an info; on a closed box the refusal is said once, at activation,
// and not again at each later step. At the origin, moved far and small.
TEST(CapHoleServer, TheStepsAfterACapOrARefusalGoOnWithoutAnError) {
    struct Case {
        char const* name;
        double side;
        SrvVec at;
        bool open;
    };
    for (Case const& c : {Case{"open box", 2, {0, 0, 0}, true},
                          Case{"small open box far away", 0.3, {50, -7, 12}, true},
                          Case{"closed box", 2, {0, 0, 0}, false},
                          Case{"small closed box far away", 0.3, {50, -7, 12}, false}}) {
        SCOPED_TRACE(c.name);
        ServerHost h(&_mod_descrip, true);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        CapBox(h, c.side, c.open, c.at);
        ASSERT_TRUE(h.Run(std::string(c.open ? "" : "expect error \"No more holes!\"\n") +
                          "activate CapHoleTool\naccept\nsave a\naccept\ncancel\nsave b\n"
                          "activate DistanceTool\n"));
        EXPECT_EQ(CapErrors(h, "No more holes!"), 0);
        EXPECT_EQ(CapSaid(h, "expected error", "No more holes!"), c.open ? 0 : 1);
        EXPECT_EQ(CapSaid(h, "info", "No more holes!"), c.open ? 1 : 0);
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_EQ(faces.size(), 6u);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), c.side * c.side * c.side, 1e-9 * c.side * c.side * c.side);
    }
}

// A slit along a T-junction is no hole to cap: a block whose top is split in two at a point
// of its side's edge, which that side does not hold, leaves one border loop, three points on
// one line. The tool says so once and writes nothing: no face of no area. Moved far and scaled.
TEST(CapHoleServer, ASlitAlongATJunctionIsNotCappedWithAFaceOfNoArea) {
    for (double const scale : {1.0, 0.01, 40.0})
        for (SrvVec const at : {SrvVec{0, 0, 0}, SrvVec{3e4, -2e3, 5e4}}) {
            SCOPED_TRACE(scale);
            SCOPED_TRACE(at[0]);
            // The block x 0..2, y 0..0.9, z -1..0; its top z = 0 split at y = 0.75.
            std::vector<SrvVec> pts{{0, 0, -1},   {2, 0, -1},  {2, 0.9, -1}, {0, 0.9, -1},
                                    {0, 0, 0},    {2, 0, 0},   {2, 0.9, 0},  {0, 0.9, 0},
                                    {2, 0.75, 0}, {0, 0.75, 0}};
            for (SrvVec& p : pts)
                for (int k = 0; k < 3; ++k) p[k] = at[k] + p[k] * scale;
            std::vector<std::vector<int>> const faces{{0, 3, 2, 1}, {4, 5, 8, 9},    {9, 8, 6, 7},
                                                      {0, 1, 5, 4}, {0, 4, 9, 7, 3}, {1, 2, 6, 5},
                                                      {3, 7, 6, 2}};
            ServerHost h(&_mod_descrip, true);
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(pts, faces);
            h.SelectAll();
            ASSERT_TRUE(h.Run("expect error \"no area\"\nactivate CapHoleTool\naccept\nsave a\n"));
            EXPECT_EQ(CapSaid(h, "expected error", c_capHoleNoArea), 1);
            EXPECT_EQ(CapErrors(h, c_capHoleNoArea), 0) << "said once";
            // Taken about the block's corner, so that the far block keeps its digits.
            std::vector<SrvPolygon> left = h.Polygons(VH_TYPE_FACE);
            for (SrvPolygon& f : left)
                for (SrvVec& c : f.corners)
                    for (int k = 0; k < 3; ++k) c[k] -= at[k];
            EXPECT_EQ(left.size(), faces.size());
            double const area = scale * scale;
            for (SrvPolygon const& f : left) {
                SrvVec const n = SrvNewell(f.corners);
                EXPECT_GT(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 0.1 * area);
            }
            EXPECT_NEAR(ArchVolume(left), 1.8 * area * scale, 1e-9 * area * scale);
        }
}

TEST(CapHoleServer, AbsoluteDistanceBeforeAHoleAndThePanel) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    CapBox(h, 1, false);
    ASSERT_TRUE(h.Run("activate CapHoleTool\n"));
    EXPECT_EQ(CapErrors(h, "No more holes!"), 1);
    void* inst = h.host.Tool().Record().instance;
    double abs = 0.5;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlAbsDist, &abs), VH_XPSET_REFRESH);
    double const* rel = static_cast<double*>(GetCapHole(inst, e_CapHoleCtlRelDist));
    ASSERT_NE(rel, nullptr);
    EXPECT_TRUE(std::isfinite(*rel));
    EXPECT_EQ(*rel, 0);
    // Settings of the legacy block: choices wrap, flags are 0 or 1; the default button restores.
    int v = 3;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlType, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(options.m_obj->Int32(528), 1);
    v = 0;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlMerge, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(options.m_obj->Int32(500), 0);
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlHolePoints, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("button \"Default Settings\"\n"));
    EXPECT_EQ(options.m_obj->Int32(500), 1);
    EXPECT_NEAR(options.m_obj->Double(520), 145 * 3.141592653589793 / 180, 1e-12);
    EXPECT_EQ(*static_cast<double*>(GetCapHole(inst, e_CapHoleCtlAbsDist)), 0);
    // Not active: the info controls show a blank.
    ASSERT_TRUE(h.Run("key space\n"));
    EXPECT_EQ(CapInfo(inst, e_CapHoleCtlHolePoints), " ");
}

// The "Surface" rule on both of its homes: the terrain panel's names the current surface, the cap
// panel's the cap faces' own, which leaves the current surface alone. Each shows where its name
// stands among the object's surfaces, and an entry outside the list changes neither.
TEST(CapHoleServer, TheCapSurfaceIsItsOwnBesideTheCurrentSurface) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.Mesh().SurfaceIndex(h.Object(), "Wall", true);
    h.Mesh().SurfaceIndex(h.Object(), "Roof", true);
    ASSERT_TRUE(h.Run("activate \"Terrain Patch\"\n"));
    auto current = [] {
        return std::string(get_active_surface_name() ? get_active_surface_name() : "");
    };
    int v = 1;
    EXPECT_EQ(SetTerrainPatch(nullptr, e_CtlSurface, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(current(), "Roof");
    EXPECT_EQ(*static_cast<int*>(GetTerrainPatch(nullptr, e_CtlSurface)), 1);
    for (int outside : {2, -1}) {
        EXPECT_EQ(SetTerrainPatch(nullptr, e_CtlSurface, &outside), VH_XPSET_REFRESH);
        EXPECT_EQ(current(), "Roof") << outside;
    }
    EXPECT_EQ(SetTerrainPatch(nullptr, e_CtlSurface, nullptr), VH_XPSET_IGNORED);

    ASSERT_TRUE(h.Run("key space\nactivate CapHoleTool\n"));
    void* inst = h.host.Tool().Record().instance;
    // The hole state starts on "Default", which the object does not have: the first entry.
    EXPECT_EQ(*static_cast<int*>(GetCapHole(inst, e_CapHoleCtlSurface)), 0);
    v = 1;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlSurface, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetCapHole(inst, e_CapHoleCtlSurface)), 1);
    v = 0;
    EXPECT_EQ(SetTerrainPatch(nullptr, e_CtlSurface, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(current(), "Wall");
    EXPECT_EQ(*static_cast<int*>(GetCapHole(inst, e_CapHoleCtlSurface)), 1)
        << "the cap keeps its own surface";
    v = 5;
    EXPECT_EQ(SetCapHole(inst, e_CapHoleCtlSurface, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(*static_cast<int*>(GetCapHole(inst, e_CapHoleCtlSurface)), 1);
    EXPECT_EQ(current(), "Wall");
}

// A build with nothing to cap says why once and asks for no further build: on an empty scene,
// on a closed box, after the last hole was capped, and once the tool is dropped.
TEST(CapHoleServer, NothingToCapAsksForNoFurtherBuild) {
    struct Case {
        char const* name;
        int box;          // 0 none, 1 closed, 2 open
        char const* told; // how "No more holes!" is told
    };
    for (Case const& c : {Case{"empty scene", 0, "error"}, Case{"closed box", 1, "error"},
                          Case{"open box", 2, "info"}}) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (c.box != 0) CapBox(h, 1, c.box == 2);
        ASSERT_TRUE(h.Run("activate CapHoleTool\n"));
        int const first = h.host.Tool().builds;
        EXPECT_LE(first, 2);
        std::string const click = "click top " + SrvAt({9, 0, 9}) + "\n";
        ASSERT_TRUE(h.Run(click + click + "accept\n" + click + "key space\n" + click));
        EXPECT_FALSE(CapRebuiltForever(h));
        // Each press, end and event asks for one build at most.
        EXPECT_LE(h.host.Tool().builds - first, 6);
        EXPECT_GE(CapSaid(h, c.told, "No more holes!"), 1);
        if (c.box == 2) {
            EXPECT_EQ(h.Polygons(VH_TYPE_FACE).size(), 6u);
            EXPECT_TRUE(ArchClosed(h.Polygons(VH_TYPE_FACE)));
        }
    }
}

// A merge distance that would fuse the faces beside the hole away is refused, naming the
// control, and the faces stay as they were: two triangles folded along their shared diagonal
// (their outline, along both, is the hole) with distances that weld its corners, given as an
// absolute and as a relative distance.
TEST(CapHoleServer, AMergeThatWouldFuseAFaceAwayIsRefused) {
    struct Case {
        char const* set;
    };
    // "Relative Distance" is a share of the longest hole edge (sqrt 5): 1.5 is 150 %.
    for (Case const& c :
         {Case{"set \"Absolute Distance\" 4\n"}, Case{"set \"Absolute Distance\" 1e6\n"},
          Case{"set \"Relative Distance\" 1.5\n"}}) {
        SCOPED_TRACE(c.set);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh({{0, 0, 0}, {2, 1, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 3, 2}, {0, 2, 1}});
        h.SelectAll();
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run("activate CapHoleTool\n" + std::string(c.set)));
        EXPECT_EQ(CapErrors(h, c_capHoleMergeCollapses), 1) << "said once in the edit";
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), 2u);
        for (SrvPolygon const& f : faces)
            EXPECT_GT(SrvNewell(f.corners)[1], 1) << "each keeps its area, facing up";
        EXPECT_NE(std::string(c_capHoleMergeCollapses).find("Absolute Distance"),
                  std::string::npos);
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

// A face's own border is no hole: a cap over it would lay a second face on it facing the other
// way, a shell of no thickness. A lone open face is left as it is and the tool says so once,
// while a real hole beside it is still capped and a ring of faces round a gap (a box without
// two opposite faces) is closed one hole an edit. The merge distance is 0 throughout.
TEST(CapHoleServer, AFacesOwnBorderIsNoHole) {
    std::vector<SrvVec> const quad{{5, 0, 5}, {7, 0, 5}, {7, 0, 7}, {5, 0, 7}};
    std::vector<SrvVec> const far{{9, 0, 5}, {11, 0, 5}, {11, 1, 5}};
    std::vector<SrvVec> const pts{{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0},
                                  {0, 0, 2}, {2, 0, 2}, {2, 2, 2}, {0, 2, 2}};
    std::vector<std::vector<int>> const sides{
        {0, 1, 5, 4}, {0, 4, 7, 3}, {1, 2, 6, 5}, {3, 7, 6, 2}};
    struct Case {
        char const* name;
        int lone;  // lone faces added first: 0, the quad, or the quad and a triangle
        int box;   // 0 none, 1 without its back (z = 2), 2 without its front and back
        int edits; // edits that cap a hole before only faces' own borders are left
    } const cases[] = {{"one quad", 1, 0, 0},
                       {"a quad and a triangle", 2, 0, 0},
                       {"a quad beside an open box", 1, 1, 1},
                       {"a ring of faces round a gap", 0, 2, 2},
                       {"a quad beside a ring", 1, 2, 2}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        if (c.lone >= 1) h.AddMesh(quad, {{0, 3, 2, 1}});
        if (c.lone >= 2) h.AddMesh(far, {{0, 1, 2}});
        if (c.box != 0) {
            std::vector<std::vector<int>> faces = sides;
            if (c.box == 1) faces.push_back({0, 3, 2, 1});
            h.AddMesh(pts, faces);
        }
        h.SelectAll();
        std::string const edit = "activate CapHoleTool\naccept\nkey space\n";
        for (int e = 0; e <= c.edits; ++e) ASSERT_TRUE(h.Run(edit));
        // Only faces' own borders left, the tool says that they are none; with no border left
        // at all, that there are no more holes.
        EXPECT_GE(CapErrors(h, c.lone != 0 ? c_capHoleOwnBorder : "No more holes!"), 1);
        if (c.lone == 0) {
            EXPECT_EQ(CapErrors(h, c_capHoleOwnBorder), 0);
        }
        EXPECT_FALSE(CapRebuiltForever(h));
        std::vector<SrvPolygon> lone, box;
        for (SrvPolygon const& f : h.Polygons(VH_TYPE_FACE))
            (f.corners[0][0] >= 4 ? lone : box).push_back(f);
        // Each lone face once, as it was: area and facing kept, no copy laid over it.
        ASSERT_EQ(lone.size(), std::size_t(c.lone));
        for (SrvPolygon const& f : lone) {
            SrvVec const n = SrvNewell(f.corners);
            if (f.corners.size() == 4)
                EXPECT_NEAR(n[1], 8, 1e-9) << "the quad keeps its area of 4, facing up";
            else
                EXPECT_NEAR(n[2], 2, 1e-9) << "the triangle keeps its area of 1";
        }
        if (c.box != 0) {
            EXPECT_EQ(box.size(), 6u);
            EXPECT_TRUE(ArchClosed(box));
            EXPECT_NEAR(ArchVolume(box), 8, 1e-9) << "closed outward";
            for (SrvPolygon const& f : box) {
                SrvVec const n = SrvNewell(f.corners);
                EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 8, 1e-9);
            }
        }
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

// The outline of a flat patch is no hole either: a cap over it would lie on the patch facing the
// other way. A gap inside a flat patch is one, and its cap faces the way the patch does. Two
// triangles making a square, and a ring of four faces round a square gap (a 3 x 3 square with a
// 1 x 1 gap in its middle), all in the plane y = 0 facing up: after the edits the faces are the
// flat square they make, facing up, with no face over them.
TEST(CapHoleServer, TheOutlineOfAFlatPatchIsNoHoleButAGapInItIs) {
    struct Case {
        char const* name;
        std::vector<SrvVec> points;
        std::vector<std::vector<int>> faces;
        std::size_t after; // faces after the edits
        double area;       // of the square they make
    } const cases[] = {
        {"two triangles",
         {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}},
         {{0, 3, 2}, {0, 2, 1}},
         2,
         4},
        {"a ring round a gap",
         {{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}, {1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}},
         {{0, 4, 5, 1}, {1, 5, 6, 2}, {2, 6, 7, 3}, {3, 7, 4, 0}},
         5,
         9}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c.points, c.faces);
        h.SelectAll();
        for (int e = 0; e < 2; ++e) ASSERT_TRUE(h.Run("activate CapHoleTool\naccept\nkey space\n"));
        EXPECT_GE(CapErrors(h, c_capHoleOwnBorder), 1);
        EXPECT_FALSE(CapRebuiltForever(h));
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        ASSERT_EQ(faces.size(), c.after);
        double up = 0;
        for (SrvPolygon const& f : faces) {
            SrvVec const n = SrvNewell(f.corners);
            EXPECT_GT(n[1], 1e-9) << "every face faces up";
            EXPECT_NEAR(n[0], 0, 1e-9);
            EXPECT_NEAR(n[2], 0, 1e-9);
            up += n[1];
        }
        EXPECT_NEAR(up, 2 * c.area, 1e-9) << "the faces cover the square once";
        EXPECT_TRUE(h.FreePoints().empty());
    }
}

// A merge that leaves the hole fewer than three points closes it by the merge alone: the faces
// around it are written again over the fused point and the box stays closed, with nothing to
// cap. The top of an open 2 x 2 x 2 box: three of its four corners lie within 2.1 of the first.
TEST(CapHoleServer, AHoleMergedToTwoPointsIsClosedByTheMerge) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    CapBox(h, 2, true);
    ASSERT_TRUE(h.Run("activate CapHoleTool\nset \"Absolute Distance\" 2.1\naccept\n"));
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    EXPECT_EQ(faces.size(), 5u);
    EXPECT_TRUE(ArchClosed(faces));
    for (SrvPolygon const& f : faces) {
        EXPECT_GE(f.corners.size(), 3u);
        SrvVec const n = SrvNewell(f.corners);
        EXPECT_GT(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 1e-6);
    }
    EXPECT_GT(ArchVolume(faces), 0);
    EXPECT_TRUE(h.FreePoints().empty());
}

// Only faces bound holes: a NURBS surface's control polygon on a closed box's side (its points in
// grid order, a bow-tie as an outline), a dimension and a curve beside the box are not capped,
// nor written again as faces.
TEST(CapHoleServer, OnlyFacesBoundHoles) {
    struct Case {
        char const* name;
        HostId type;
        std::vector<SrvVec> corners;
    };
    for (Case const& c : {Case{"surface",
                               VH_TYPE_WSUR,
                               {{-0.5, 0, 0.5}, {0.5, 0, 0.5}, {-0.5, 1, 0.5}, {0.5, 1, 0.5}}},
                          Case{"dimension", VH_TYPE_WDIM, {{3, 0, 0}, {2, 0, 0}, {2, 0, 1}}},
                          Case{"curve", VH_TYPE_CURV, {{2, 0, 0}, {3, 0, 0}, {3, 0, 1}}}}) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddBox();
        h.AddPolygon(c.type, c.corners);
        std::string const before = SimDumpText(h.Mesh(), h.Object());
        ASSERT_TRUE(h.Run("activate CapHoleTool\n"));
        EXPECT_EQ(CapErrors(h, "No more holes!"), 1);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(SimDumpText(h.Mesh(), h.Object()), before);
        std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
        EXPECT_EQ(faces.size(), 6u);
        EXPECT_TRUE(ArchClosed(faces));
        EXPECT_NEAR(ArchVolume(faces), 1, 1e-9);
        ASSERT_EQ(h.Polygons(c.type).size(), 1u);
    }
}

// An angle dimension measured on a 2 x 2 face's corners: the face's outline is its own border,
// not a hole, so nothing is capped and the tool says so; the dimension stays a dimension over
// its points.
TEST(CapHoleServer, ADimensionOnAFaceStaysADimension) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddMesh({{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}, {{0, 3, 2, 1}});
    ASSERT_TRUE(h.Run("activate AngleTool\n" + c_srv_calibrate +
                      ArchClicks("top", {{2, 0, 0}, {0, 0, 0}, {0, 0, 2}}) +
                      "accept\nkey space\n"));
    ASSERT_EQ(h.Polygons(VH_TYPE_WDIM).size(), 1u);
    std::vector<SrvVec> const measured = h.Polygons(VH_TYPE_WDIM)[0].corners;
    ASSERT_TRUE(h.Run("activate CapHoleTool\naccept\nkey space\nactivate CapHoleTool\naccept\n"));
    std::vector<SrvPolygon> const dims = h.Polygons(VH_TYPE_WDIM);
    ASSERT_EQ(dims.size(), 1u);
    EXPECT_EQ(dims[0].corners, measured);
    std::vector<SrvPolygon> const faces = h.Polygons(VH_TYPE_FACE);
    ASSERT_EQ(faces.size(), 1u) << "no back face laid over the face";
    ASSERT_EQ(faces[0].corners.size(), 4u);
    EXPECT_NEAR(SrvNewell(faces[0].corners)[1], 8, 1e-9);
    EXPECT_GE(CapErrors(h, c_capHoleOwnBorder), 1);
}

// The tool goes while its panel is shown (a new object, a file loaded, a command started): an
// entry after it finds no panel, and the host says so, instead of handing the value to the
// instance the tool's end deleted.
TEST(CapHoleServer, AnEntryAfterTheToolWentFindsNoPanel) {
    for (std::string const step : {"new", "load", "command"}) {
        SCOPED_TRACE(step);
        ServerHost h;
        std::filesystem::path const face = std::filesystem::path(h.out.Path()) / "face.obj";
        {
            std::ofstream out(face);
            out << "v 0 0 0\nv 2 0 0\nv 2 0 2\nv 0 0 2\nf 1 4 3 2\n";
        }
        std::string const gone = step == "new"    ? "new\n"
                                 : step == "load" ? "load " + face.string() + "\n"
                                                  : "activate UCSoff\n";
        ASSERT_TRUE(h.Run("new\nlayers 1\nload " + face.string() + "\nactivate CapHoleTool\n"));
        ASSERT_FALSE(
            std::holds_alternative<std::monostate>(h.host.ShownValue("Absolute Distance")));
        SimScript const script = SimReadScript(gone + "set \"Absolute Distance\" 4\n");
        ASSERT_TRUE(script.ok) << script.message;
        EXPECT_FALSE(h.host.Run(script));
        EXPECT_NE(h.host.Error().find("line 2: no panel is shown"), std::string::npos)
            << h.host.Error();
        EXPECT_TRUE(std::holds_alternative<std::monostate>(h.host.ShownValue("Absolute Distance")));
    }
}
