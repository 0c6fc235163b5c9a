// The Volume tool's mark as the stand-in host stores it: a polygon over the triangles of a whole
// object, naming each shared point once per triangle corner. Whatever the object (a cube, two
// cubes sharing a point, a double cone whose tips are named thousands of times, an open box
// that gives no mark), the host counts each point's uses as the faces and the mark name it,
// a click after the mesh changed counts the new mark beside the kept one, and a cancelled tool
// takes every use of its mark back.

#include "ServerHostKit.h"

#include "XformTestKit.h"

#include <algorithm>
#include <map>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// A closed or open mesh of the test's own: its points, its faces (indexes into the points),
// where a top-view click lands on it, and the volume it encloses (0 for an open one).
struct UsesMesh {
    std::vector<SrvVec> points;
    std::vector<std::vector<int>> faces;
    SrvVec click{};
    double volume = 0;
};

UsesMesh UsesCube(SrvVec const& at) {
    UsesMesh m;
    for (SrvVec const& p : c_xform_cube)
        m.points.push_back({p[0] + at[0], p[1] + at[1], p[2] + at[2]});
    m.faces = c_xform_cube_faces;
    m.click = {at[0] + 0.5, at[1] + 1, at[2] + 0.5};
    m.volume = 1;
    return m;
}

// Two unit cubes meeting at one corner point, which both name: one object through that point.
UsesMesh UsesCubesSharingAPoint() {
    UsesMesh m = UsesCube({0, 0, 0});
    UsesMesh const b = UsesCube({1, 1, 1});
    // The second cube's point 0 is the first one's point 6, (1, 1, 1).
    std::vector<int> index;
    for (std::size_t i = 0; i < b.points.size(); ++i) {
        if (i == 0) {
            index.push_back(6);
            continue;
        }
        index.push_back(int(m.points.size()));
        m.points.push_back(b.points[i]);
    }
    for (std::vector<int> const& f : b.faces) {
        std::vector<int> g;
        for (int k : f) g.push_back(index[std::size_t(k)]);
        m.faces.push_back(g);
    }
    m.volume = 2;
    return m;
}

// A double cone over a ring of n points of radius 1 in the ground plane, its tips at y = +-1:
// 2n triangles, each tip named by n of them (and by n corners of the mark).
UsesMesh UsesDoubleCone(int n) {
    UsesMesh m;
    for (int i = 0; i < n; ++i) {
        double const a = 2 * std::numbers::pi * i / n;
        m.points.push_back({std::cos(a), 0, std::sin(a)});
    }
    int const top = n, bottom = n + 1;
    m.points.push_back({0, 1, 0});
    m.points.push_back({0, -1, 0});
    for (int i = 0; i < n; ++i) {
        int const j = (i + 1) % n;
        // Outwards: seen from above, the upper triangles turn from +z towards +x.
        m.faces.push_back({top, j, i});
        m.faces.push_back({bottom, i, j});
    }
    // Where the upper triangles' surface is, a third of the way out along +x.
    m.click = {1.0 / 3, 2.0 / 3, 0.001};
    m.volume = 2.0 / 3 * (n / 2.0) * std::sin(2 * std::numbers::pi / n);
    return m;
}

// The cube without its +x side: open.
UsesMesh UsesOpenBox() {
    UsesMesh m = UsesCube({0, 0, 0});
    m.faces.pop_back();
    m.volume = 0;
    return m;
}

// The host's points of a mesh the test added, in the order of its points.
std::vector<HostPointId> UsesIds(ServerHost& h, std::vector<SrvVec> const& points) {
    std::map<SrvVec, HostPointId> at;
    h.Mesh().ForEachPoint([&](SimPoint const& p) {
        at[{p.info.position[0], p.info.position[1], p.info.position[2]}] = p.info.id;
    });
    std::vector<HostPointId> ids;
    for (SrvVec const& p : points) ids.push_back(at.at(p));
    return ids;
}

// The volume mark polygons of the current object.
std::vector<SimPolygon const*> UsesMarks(ServerHost& h) {
    std::vector<SimPolygon const*> out;
    h.Mesh().ForEachPolygon([&](SimPolygon const& p) {
        if (p.info.typeId == VH_TYPE_WDIM) out.push_back(&p);
    });
    return out;
}

// How many errors holding the text the host was told.
int UsesErrors(ServerHost const& h, std::string const& text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find("error: " + text) != std::string::npos) ++n;
    return n;
}

// The volume the mark's triangles enclose.
double UsesVolume(ServerHost& h, SimPolygon const& mark) {
    double v = 0;
    for (std::size_t k = 0; k + 2 < mark.points.size(); k += 3) {
        double const* a = h.Mesh().FindPoint(mark.points[k])->info.position;
        double const* b = h.Mesh().FindPoint(mark.points[k + 1])->info.position;
        double const* c = h.Mesh().FindPoint(mark.points[k + 2])->info.position;
        v += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
             a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return std::fabs(v) / 6;
}

// Each point's uses as the mesh's faces and the marks name it, counted apart from the host.
void ExpectUses(ServerHost& h, UsesMesh const& m, std::vector<HostPointId> const& ids,
                std::vector<SimPolygon const*> const& marks) {
    std::vector<int> want(ids.size(), 0);
    for (std::vector<int> const& f : m.faces)
        for (int k : f) ++want[std::size_t(k)];
    std::unordered_map<HostPointId, std::size_t> index;
    for (std::size_t i = 0; i < ids.size(); ++i) index.emplace(ids[i], i);
    for (SimPolygon const* mark : marks)
        for (HostPointId p : mark->points)
            if (auto const it = index.find(p); it != index.end()) ++want[it->second];
    for (std::size_t i = 0; i < ids.size(); ++i)
        ASSERT_EQ(h.Mesh().Users(ids[i]), want[i]) << "point " << i;
    EXPECT_TRUE(h.Mesh().CountsHold());
}

} // namespace

TEST(AreaMarkUses, TheHostCountsTheUsesOfAVolumeMarkOverEveryKindOfObject) {
    // Tens of thousands of triangles around each tip: the host counts each tip's uses past
    // 16383 and 65535, and the tool's walk lists the tips in place of their polygons.
    int const cone = 40000;
    struct Case {
        char const* what;
        UsesMesh mesh;
        std::size_t corners; // of the mark; 0: no mark
    } const cases[] = {
        {"a cube", UsesCube({0, 0, 0}), 36},
        {"two cubes sharing a point", UsesCubesSharingAPoint(), 72},
        {"a double cone whose tips are named 80 000 times", UsesDoubleCone(cone),
         std::size_t(6 * cone)},
        {"an open box", UsesOpenBox(), 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c.mesh.points, c.mesh.faces);
        h.SelectAll();
        std::vector<HostPointId> const ids = UsesIds(h, c.mesh.points);
        ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(c.mesh.click) + "\n"));
        std::vector<SimPolygon const*> const marks = UsesMarks(h);
        if (c.corners == 0) {
            EXPECT_TRUE(marks.empty());
            EXPECT_EQ(UsesErrors(h, "NOT valid volume object!"), 1);
        } else {
            ASSERT_EQ(marks.size(), 1u);
            EXPECT_EQ(marks[0]->points.size(), c.corners);
            EXPECT_NEAR(UsesVolume(h, *marks[0]), c.mesh.volume, 1e-9 * c.mesh.volume);
        }
        ExpectUses(h, c.mesh, ids, marks);
        if (c.corners == std::size_t(6 * cone)) {
            EXPECT_EQ(h.Mesh().Users(ids[std::size_t(cone)]), 2 * cone);
            EXPECT_EQ(h.Mesh().Users(ids[std::size_t(cone) + 1]), 2 * cone);
        }
        // The tool cancelled, its mark goes and each point is named by the faces alone.
        ASSERT_TRUE(h.Run("cancel\n"));
        EXPECT_TRUE(UsesMarks(h).empty());
        ExpectUses(h, c.mesh, ids, {});
    }
}

// A cube marked, a second cube added while the tool stays active: the next click reads the
// changed mesh and marks the new cube beside the first mark, each point counting both marks'
// corners, and the accepted marks stay counted.
TEST(AreaMarkUses, AClickAfterTheMeshChangedCountsTheNewMarkBesideTheKeptOne) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    UsesMesh const first = UsesCube({0, 0, 0});
    UsesMesh const second = UsesCube({3, 0, 0});
    h.AddMesh(first.points, first.faces);
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate VolumeTool\nclick top " + SrvAt(first.click) + "\n"));
    ASSERT_EQ(UsesMarks(h).size(), 1u);
    h.AddMesh(second.points, second.faces);
    h.SelectAll();
    ASSERT_TRUE(h.Run("click top " + SrvAt(second.click) + "\naccept\n"));
    std::vector<SimPolygon const*> const marks = UsesMarks(h);
    ASSERT_EQ(marks.size(), 2u);
    UsesMesh both = first;
    for (std::vector<int> const& f : second.faces) {
        std::vector<int> g;
        for (int k : f) g.push_back(k + int(first.points.size()));
        both.faces.push_back(g);
    }
    both.points.insert(both.points.end(), second.points.begin(), second.points.end());
    ExpectUses(h, both, UsesIds(h, both.points), marks);
    for (SimPolygon const* mark : marks) EXPECT_NEAR(UsesVolume(h, *mark), 1, 1e-12);
}
