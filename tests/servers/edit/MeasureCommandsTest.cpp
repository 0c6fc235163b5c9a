// The measuring commands run once each through the stand-in host: "AreaVolume" reports the
// analytic area and volume of the selected faces (a unit cube, a faceted cylinder, concave and
// warped faces), the sign of the volume following the faces' turn and "Volume Error!" for an
// open part; "Length" reports the arc length of the selected curves (lines and circular arcs).

#include "ServerHostKit.h"

#include "CmdTestKit.h"
#include "XformTestKit.h"

#include "ArchTestKit.h"

#include "cell/Tag.h"
#include "objects/arch/WallObj.h"
#include "options/GlobalOpt.h"
#include "options/PrimOpt.h"
#include "servers/arch/WallServer.h"
#include "servers/edit/MeasureCommands.h"

#include <algorithm>
#include <functional>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <utility>
#include <vector>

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
MeasureAreaVolume MeasureSelection(ServerHost& h, int seamLimit = c_measureSeamLimit) {
    SimEdit edit(h.Mesh());
    LwElements r;
    r.AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, VH_LAYERS_PRIMARY, edit.Op());
    return MeasureFaces(r, seamLimit);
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

// Faces over shared points, welded by position as they are added: unit cubes that touch share
// their corners.
struct MeasureWelded {
    std::vector<SrvVec> points;
    std::vector<std::vector<int>> faces;

    int Point(SrvVec const& p) {
        auto const at = std::find(points.begin(), points.end(), p);
        if (at != points.end()) return int(at - points.begin());
        points.push_back(p);
        return int(points.size()) - 1;
    }
    void Face(std::vector<SrvVec> const& corners) {
        std::vector<int> f;
        for (SrvVec const& p : corners) f.push_back(Point(p));
        faces.push_back(f);
    }
    // The unit cube at corner, faces outwards, but for the faces whose index in
    // c_xform_cube_faces is listed in skip.
    void Cube(SrvVec const& corner, std::vector<int> const& skip = {}) {
        for (std::size_t k = 0; k < c_xform_cube_faces.size(); ++k) {
            if (std::find(skip.begin(), skip.end(), int(k)) != skip.end()) continue;
            std::vector<SrvVec> c;
            for (int i : c_xform_cube_faces[k]) {
                SrvVec const& p = c_xform_cube[std::size_t(i)];
                c.push_back({p[0] + corner[0], p[1] + corner[1], p[2] + corner[2]});
            }
            Face(c);
        }
    }
};

// The closed test by its definition, over the face lists as given: every edge between two
// different points is used by at least two different faces.
bool MeasureClosedOracle(std::vector<std::vector<int>> const& faces) {
    std::map<std::pair<int, int>, std::set<int>> users;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        // A face's boundary: the edges it walks an odd number of times (out and back is a
        // seam of its own, the bridge to a hole).
        std::map<std::pair<int, int>, int> walks;
        for (std::size_t k = 0; k < faces[f].size(); ++k) {
            int const a = faces[f][k], b = faces[f][(k + 1) % faces[f].size()];
            if (a != b) ++walks[{std::min(a, b), std::max(a, b)}];
        }
        for (auto const& [edge, n] : walks)
            if (n % 2 == 1) users[edge].insert(int(f));
    }
    for (auto const& [edge, fs] : users)
        if (fs.size() < 2) return false;
    return true;
}

// The faces in a few orders: as given, backwards, and every other one first; the closed test
// pairs edges off in the order the faces come.
std::vector<std::vector<std::vector<int>>> MeasureOrders(std::vector<std::vector<int>> const& f) {
    std::vector<std::vector<int>> back(f.rbegin(), f.rend()), alternate;
    for (std::size_t k = 0; k < f.size(); k += 2) alternate.push_back(f[k]);
    for (std::size_t k = 1; k < f.size(); k += 2) alternate.push_back(f[k]);
    return {f, back, alternate};
}

// Seam limits that give the pairing table up at once, after a few faces, and never.
int const c_measure_limits[] = {0, 3, 6, c_measureSeamLimit};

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
        w.BuildEnd();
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

// Whether the faces close a volume depends only on which faces use each edge, never on the
// order the faces come in nor on how many edges the one pass keeps waiting for their second
// face: edges of three and four faces, a corner given twice in a face, a face that runs out to
// a point and back along the same edge, open boxes.
TEST(MeasureCommands, TheClosedTestCountsTheFacesOfEachEdgeInAnyOrder) {
    struct Case {
        char const* name;
        std::function<void(MeasureWelded&)> build;
        double area, volume;
        bool closed;
    } const cases[] = {
        {"unit cube",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0});
         },
         6, 1, true},
        // The wall between the two cubes once: its four edges have three faces each. The
        // wall stands upright, so its prism down to z = 0 is flat.
        {"two cubes with one wall between them",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0});
             w.Cube({1, 0, 0}, {4});
         },
         11, 2, true},
        {"two cubes face to face",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0});
             w.Cube({1, 0, 0});
         },
         12, 2, true},
        // They share one upright edge, which has four faces.
        {"two cubes edge to edge",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0});
             w.Cube({1, 1, 0});
         },
         12, 2, true},
        // The top given with its first corner twice: that edge is none.
        {"cube whose top repeats a corner",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0}, {1});
             w.Face({{0, 0, 1}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}});
         },
         6, 1, true},
        // The top runs from a corner out to its middle and back: a seam of its own, which
        // bounds nothing, so the cube is closed.
        {"cube whose top has a slit",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0}, {1});
             w.Face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {0.5, 0.5, 1}});
         },
         6, 1, true},
        // Both copies run along the slit, each twice: each copy's own seam.
        {"cube whose slit top is given twice",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0}, {1});
             for (int copy = 0; copy < 2; ++copy)
                 w.Face({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}, {0, 0, 1}, {0.5, 0.5, 1}});
         },
         7, 2, true},
        {"open box",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0}, {1});
         },
         5, 0, false},
        {"two cubes with one wall, a side left out",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0}, {2});
             w.Cube({1, 0, 0}, {4});
         },
         10, 0, false},
        {"cube and a separate square",
         [](MeasureWelded& w) {
             w.Cube({0, 0, 0});
             w.Face({{5, 0, 0}, {6, 0, 0}, {6, 0, 1}, {5, 0, 1}});
         },
         7, 1, false},
    };
    for (Case const& c : cases) {
        MeasureWelded w;
        c.build(w);
        ASSERT_EQ(MeasureClosedOracle(w.faces), c.closed) << c.name;
        for (std::vector<std::vector<int>> const& faces : MeasureOrders(w.faces)) {
            SCOPED_TRACE(c.name);
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(w.points, faces);
            h.SelectAll();
            MeasureAreaVolume const first = MeasureSelection(h, c_measure_limits[0]);
            EXPECT_NEAR(first.area, c.area, 1e-12);
            // The volume of an open part means nothing of its own; a closed one has its own.
            if (c.closed) {
                EXPECT_NEAR(first.volume, c.volume, 1e-12);
            }
            for (int limit : c_measure_limits) {
                SCOPED_TRACE(limit);
                MeasureAreaVolume const m = MeasureSelection(h, limit);
                EXPECT_EQ(m.closed, c.closed);
                // The same faces in the same order: the same sums to the last bit.
                EXPECT_EQ(m.area, first.area);
                EXPECT_EQ(m.volume, first.volume);
            }
        }
    }
}

// Random choices of the faces of a row of welded cubes, some given twice and some turned over,
// in random order: the closed test agrees with its definition whatever the seam limit.
TEST(MeasureCommands, TheClosedTestAgreesWithItsDefinitionOnRandomFaceSets) {
    MeasureWelded row;
    for (int k = 0; k < 3; ++k) row.Cube({double(k), 0, 0});
    std::mt19937 gen(2026);
    int closedSets = 0;
    ServerHost h;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(trial);
        std::vector<std::vector<int>> faces;
        for (std::vector<int> f : row.faces) {
            int const copies = trial % 3 == 0 ? 1 : int(gen() % 3); // every face in a third
            if (gen() % 2) std::reverse(f.begin(), f.end());
            for (int c = 0; c < copies; ++c) faces.push_back(f);
        }
        std::shuffle(faces.begin(), faces.end(), gen);
        bool const want = MeasureClosedOracle(faces);
        closedSets += want ? 1 : 0;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(row.points, faces);
        h.SelectAll();
        for (int limit : c_measure_limits) EXPECT_EQ(MeasureSelection(h, limit).closed, want);
    }
    // Both answers were asked for.
    EXPECT_GT(closedSets, 0);
    EXPECT_LT(closedSets, 60);
}

// A torus of quads measures alike with its faces in rows and in random order, where far more
// edges wait for their second face than in rows; left open by one ring, it is open either way.
TEST(MeasureCommands, ATorusInRandomOrderMeasuresAsInRows) {
    int const nu = 48, nv = 32;
    std::vector<SrvVec> points;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            double const u = 2 * std::numbers::pi * i / nu, v = 2 * std::numbers::pi * j / nv;
            points.push_back(
                {(3 + std::cos(v)) * std::cos(u), std::sin(v), (3 + std::cos(v)) * std::sin(u)});
        }
    auto at = [&](int i, int j) { return (i % nu) * nv + j % nv; };
    for (int rings : {nu, nu - 1}) {
        SCOPED_TRACE(rings);
        std::vector<std::vector<int>> rows;
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < nv; ++j)
                rows.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
        std::vector<std::vector<int>> shuffled = rows;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
        ASSERT_EQ(MeasureClosedOracle(rows), rings == nu);
        std::vector<MeasureAreaVolume> got;
        for (auto const* faces : {&rows, &shuffled}) {
            ServerHost h;
            ASSERT_TRUE(h.Run("new\nlayers 1\n"));
            h.AddMesh(points, *faces);
            h.SelectAll();
            for (int limit : c_measure_limits) {
                got.push_back(MeasureSelection(h, limit));
                EXPECT_EQ(got.back().closed, rings == nu) << limit;
            }
        }
        for (MeasureAreaVolume const& m : got) {
            EXPECT_NEAR(m.area, got[0].area, 1e-9);
            EXPECT_NEAR(m.volume, got[0].volume, 1e-9);
        }
        // The faceted torus: the volume of its faces' hull, a little less than 2 pi^2 R r^2.
        if (rings == nu) {
            EXPECT_LT(std::fabs(got[0].volume), 2 * std::numbers::pi * std::numbers::pi * 3);
            EXPECT_GT(std::fabs(got[0].volume), 0.95 * 2 * std::numbers::pi * std::numbers::pi * 3);
        }
    }
}

// Closed solids whose faces have holes (bridged to their outlines) have their volume: a ring of
// walls as the wall tool builds it, whose top and bottom are rings, and a plate with a square
// hole through it.
TEST(MeasureCommands, ClosedSolidsWhoseFacesHaveHolesHaveTheirVolume) {
    {
        SCOPED_TRACE("ring of walls");
        ServerHost h;
        MeasureUnits(0, 6);
        HCell* cell = ServerWallWidthCell();
        ASSERT_NE(cell, nullptr);
        if (double* v = ServerTagDouble(static_cast<Tag*>(&cell->TagM(0)))) *v = 0.2;
        if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height)))
            *v = 2.5;
        if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))) *v = 1;
        ASSERT_TRUE(SaveOptions(options, g_opt));
        ASSERT_TRUE(h.Run("new\nlayers 1\nactivate WallTool\n" +
                          ArchClicks("top", {{0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}}) +
                          "button \"Close\"\naccept\n"));
        h.SelectAll();
        std::vector<std::string> const infos = CmdInfos(h, "activate AreaVolume\n");
        ASSERT_EQ(infos.size(), 1u);
        std::size_t const slash = infos[0].find(" / ");
        ASSERT_NE(slash, std::string::npos) << infos[0];
        EXPECT_EQ(infos[0].find("Volume Error!"), std::string::npos) << infos[0];
        EXPECT_NEAR(std::fabs(MeasureNumber(infos[0].substr(slash + 3))), 0.2 * 8 * 2.5, 1e-6);
    }
    {
        SCOPED_TRACE("plate with a hole");
        // A 3 x 3 plate, 1 thick, with a 1 x 1 hole through its middle: top and bottom each one
        // face, the hole bridged to the outline from corner to corner.
        std::vector<SrvVec> pts;
        for (double y : {0.0, 1.0}) {
            for (SrvVec const& p : std::vector<SrvVec>{{0, 0, 0}, {3, 0, 0}, {3, 0, 3}, {0, 0, 3}})
                pts.push_back({p[0], y, p[2]});
            for (SrvVec const& p : std::vector<SrvVec>{{1, 0, 1}, {2, 0, 1}, {2, 0, 2}, {1, 0, 2}})
                pts.push_back({p[0], y, p[2]});
        }
        // Bottom (y = 0) seen from below, top (y = 1) from above; outer sides out, inner sides
        // into the hole.
        std::vector<std::vector<int>> const faces{{0, 1, 2, 3, 0, 4, 7, 6, 5, 4},
                                                  {8, 12, 13, 14, 15, 12, 8, 11, 10, 9},
                                                  {0, 8, 9, 1},
                                                  {1, 9, 10, 2},
                                                  {2, 10, 11, 3},
                                                  {3, 11, 8, 0},
                                                  {4, 5, 13, 12},
                                                  {5, 6, 14, 13},
                                                  {6, 7, 15, 14},
                                                  {7, 4, 12, 15}};
        ServerHost h;
        MeasureUnits(0, 6);
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(pts, faces);
        h.SelectAll();
        MeasureAreaVolume const m = MeasureSelection(h);
        EXPECT_TRUE(m.closed);
        EXPECT_NEAR(std::fabs(m.volume), 8, 1e-12);
        EXPECT_NEAR(m.area, 2 * 8 + 4 * 3 + 4 * 1, 1e-12);
        std::vector<std::string> const infos = CmdInfos(h, "activate AreaVolume\n");
        ASSERT_EQ(infos.size(), 1u);
        EXPECT_EQ(infos[0].find("Volume Error!"), std::string::npos) << infos[0];
    }
}

// The closed test alone over face lists whose edges crowd onto few points, so that a point is
// the lower end of many waiting edges at once (the hubs of fans and double pyramids, random
// faces over a handful of points): edges of three faces and more, faces given twice, corners
// named twice, zero-area faces, open borders and two parts sharing points. In every order and
// under every seam limit it agrees with its definition.
TEST(MeasureCommands, TheClosedTestAgreesWithItsDefinitionWhereEdgesCrowdOntoAPoint) {
    auto closed = [](std::vector<std::vector<int>> const& faces, int np, int limit) {
        return MeasureClosedFaces(int(faces.size()), np, limit, [&](int e, bool, auto&& edge) {
            std::vector<int> const& f = faces[std::size_t(e)];
            MeasureEachEdge(f.data(), int(f.size()), edge);
        });
    };
    // A double pyramid over an n-gon, its apexes the points 0 and 1: every side edge has an
    // apex for its lower point.
    auto bipyramid = [](int n, int base) {
        std::vector<std::vector<int>> faces;
        for (int k = 0; k < n; ++k) {
            int const a = base + 2 + k, b = base + 2 + (k + 1) % n;
            faces.push_back({base, a, b});
            faces.push_back({base + 1, b, a});
        }
        return faces;
    };
    struct Case {
        char const* name;
        std::vector<std::vector<int>> faces;
    };
    std::vector<Case> cases;
    cases.push_back({"double pyramid", bipyramid(12, 0)});
    {
        auto f = bipyramid(12, 0);
        f.erase(f.begin() + 7);
        cases.push_back({"double pyramid less a face", f});
    }
    {
        // Two double pyramids sharing their apexes: every apex edge list holds both.
        auto f = bipyramid(9, 0);
        for (std::vector<int> g : bipyramid(7, 9)) {
            for (int& p : g) p = p == 9 ? 0 : p == 10 ? 1 : p;
            f.push_back(g);
        }
        cases.push_back({"two double pyramids sharing their apexes", f});
    }
    {
        // Three fans between the apexes over the same ring: each side edge has three faces.
        auto f = bipyramid(8, 0);
        for (int k = 0; k < 8; ++k) f.push_back({0, 2 + k, 2 + (k + 1) % 8});
        cases.push_back({"a third fan over the ring", f});
    }
    {
        auto f = bipyramid(10, 0);
        f.push_back(f[3]);
        f.push_back(f[3]);
        f.push_back({0, 0, 4});    // zero area: one edge out and back
        f.push_back({2, 3, 3, 4}); // a corner named twice
        cases.push_back({"faces given again and degenerate faces", f});
    }
    {
        // A fan around point 0 alone: its rim is open.
        std::vector<std::vector<int>> f;
        for (int k = 1; k < 20; ++k) f.push_back({0, k, k + 1});
        cases.push_back({"open fan", f});
    }
    // Random faces over few points, some given twice or turned over.
    std::mt19937 gen(69);
    for (int trial = 0; trial < 40; ++trial) {
        std::vector<std::vector<int>> f;
        int const faces = 4 + int(gen() % 12);
        for (int k = 0; k < faces; ++k) {
            std::vector<int> face;
            int const corners = 3 + int(gen() % 4);
            for (int c = 0; c < corners; ++c) face.push_back(int(gen() % 6));
            f.push_back(face);
            if (gen() % 2) f.push_back(std::vector<int>(face.rbegin(), face.rend()));
        }
        cases.push_back({"random faces over six points", f});
    }
    int closedCases = 0;
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        int np = 0;
        for (auto const& f : c.faces)
            for (int p : f) np = std::max(np, p + 1);
        bool const want = MeasureClosedOracle(c.faces);
        closedCases += want ? 1 : 0;
        std::vector<std::vector<std::vector<int>>> orders = MeasureOrders(c.faces);
        orders.push_back(c.faces);
        std::shuffle(orders.back().begin(), orders.back().end(), gen);
        for (auto const& faces : orders)
            for (int limit : {0, 1, 3, 6, 20, c_measureSeamLimit})
                EXPECT_EQ(closed(faces, np, limit), want) << limit;
    }
    EXPECT_GT(closedCases, 3);
    EXPECT_LT(closedCases, int(cases.size()));
}
