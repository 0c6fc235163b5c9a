#include "objects/arch/Wall.h"

#include "MemElements.h"
#include "cell/RegisterAllCells.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/ObjectCells.h"
#include "scene/SceneCells.h"
#include "tests/objbase/SolidCheck.h"

#include "ArchRegistry.h"
#include "WallSharpKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using V3 = Vec3<double>;
using WallPath = VectorArray<V3, double>;
constexpr double c_wallTol = 1e-6;
constexpr double c_wallW = 0.2;
constexpr double c_wallH = 2.5;
constexpr int c_wallLeft = 0;
constexpr int c_wallRight = 1;
constexpr int c_wallCentre = 2;

class WallTest : public ArchRegistry {
protected:
    CSys<double> const plane{V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(0, 0, 0)};
    double m_width = c_wallW;

    struct Built {
        MemElements sink;
        Wall wall{sink};
    };
    // Builds a wall along the points (closed: the first point repeated at the end).
    void Build(Built& b, std::vector<V3> const& pts, bool closed, int side, double height,
               char const* leftSurf = nullptr, char const* rightSurf = nullptr,
               std::vector<V3> const& ends = {}, st_UV_OPTIONS* uvIn = nullptr,
               char const* uvName = nullptr) {
        WallPath path;
        for (V3 const& p : pts) path.Add(p, 8);
        if (closed) path.Add(pts[0], 8);
        WallPath dirs;
        for (V3 const& d : ends) dirs.Add(d, 2);
        st_UV_OPTIONS uv;
        b.wall.AllocWallUV(path, dirs, side, m_width, height, -1, leftSurf, rightSurf, plane,
                           c_wallTol, uvName, uvIn != nullptr ? *uvIn : uv);
    }
    static std::string MatName(Built const& b, Pol const& p) {
        if (p.m_matI < 0 || p.m_matI >= b.sink.m_materials.Length()) return "";
        return b.sink.m_materials[p.m_matI]->Name().Str();
    }
};

double WallPathLength(std::vector<V3> const& pts, bool closed) {
    double l = 0.0;
    size_t const n = pts.size();
    for (size_t i = 0; i + 1 < n; ++i) l += (pts[i + 1] - pts[i]).Length();
    if (closed) l += (pts[0] - pts[n - 1]).Length();
    return l;
}

struct WallChain {
    char const* name;
    std::vector<V3> pts;
    bool closed;
};

// Paths with every kind of corner; a centred wall's plan area is its width times its length.
std::vector<WallChain> const c_wallChains = {
    {"straight", {{0, 0, 0}, {4, 0, 0}}, false},
    {"right angle", {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false},
    {"obtuse", {{0, 0, 0}, {4, 0, 0}, {7, 3, 0}}, false},
    {"sharp", {{0, 0, 0}, {4, 0, 0}, {1, 1.5, 0}}, false},
    {"zig-zag", {{0, 0, 0}, {2, 1, 0}, {4, -1, 0}, {6, 1, 0}, {8, 0, 0}}, false},
    {"closed square", {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true},
    {"closed square, clockwise", {{0, 0, 0}, {0, 4, 0}, {4, 4, 0}, {4, 0, 0}}, true},
    {"closed with a reflex corner",
     {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {2, 4, 0}, {2, 2, 0}, {0, 2, 0}},
     true},
    {"closed with a sharp corner", {{0, 0, 0}, {6, 0, 0}, {0, 2, 0}}, true},
};

TEST_F(WallTest, CentredWallsAreClosedSolidsOfTheirExactVolume) {
    for (WallChain const& c : c_wallChains) {
        Built b;
        Build(b, c.pts, c.closed, c_wallCentre, c_wallH);
        SolidCheck solid(b.wall.m_polys);
        EXPECT_TRUE(solid.IsClosedOriented()) << c.name;
        EXPECT_NEAR(std::fabs(solid.SignedVolume()),
                    c_wallW * WallPathLength(c.pts, c.closed) * c_wallH, 1e-9)
            << c.name;
        EXPECT_FALSE(b.wall.flat) << c.name;
    }
}

TEST_F(WallTest, OneSidedWallsShareTheCentredVolumeBetweenThem) {
    // The left and right walls of a path lie on either side of it: their plan areas add up to
    // twice the centred one, each a closed solid.
    for (WallChain const& c : c_wallChains) {
        double vol[2] = {0.0, 0.0};
        for (int side : {c_wallLeft, c_wallRight}) {
            Built b;
            Build(b, c.pts, c.closed, side, c_wallH);
            SolidCheck solid(b.wall.m_polys);
            EXPECT_TRUE(solid.IsClosedOriented()) << c.name << " side " << side;
            vol[side] = std::fabs(solid.SignedVolume());
            EXPECT_GT(vol[side], 0.0) << c.name;
        }
        EXPECT_NEAR(vol[0] + vol[1], 2.0 * c_wallW * WallPathLength(c.pts, c.closed) * c_wallH,
                    1e-9)
            << c.name;
    }
    // Around a right angle the inner wall is shorter by one square of the width.
    double vol[2];
    for (int side : {c_wallLeft, c_wallRight}) {
        Built b;
        Build(b, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false, side, c_wallH);
        vol[side] = std::fabs(SolidCheck(b.wall.m_polys).SignedVolume());
    }
    EXPECT_NEAR(std::fabs(vol[0] - vol[1]), 2.0 * c_wallW * c_wallW * c_wallH, 1e-9);
}

// The solids of a polygon set: its polygons grouped by shared points, each group's faces.
std::vector<SolidCheck> WallSolids(Polys const& ps) {
    int const n = ps.m_pnts.Length();
    std::vector<int> root(n);
    for (int i = 0; i < n; ++i) root[i] = i;
    auto find = [&](int a) {
        while (root[a] != a) a = root[a] = root[root[a]];
        return a;
    };
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        Pol const& p = *ps.m_pols[i];
        for (int k = 1; k < p.m_polPnt.Length(); ++k)
            root[find(p.m_polPnt[k])] = find(p.m_polPnt[0]);
    }
    MemElements none;
    Polys empty(none);
    std::vector<SolidCheck> solids;
    std::vector<int> which(n, -1);
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        Pol const& p = *ps.m_pols[i];
        int const r = find(p.m_polPnt[0]);
        if (which[r] < 0) {
            which[r] = static_cast<int>(solids.size());
            solids.emplace_back(empty);
        }
        std::vector<V3> f;
        for (int k = 0; k < p.m_polPnt.Length(); ++k)
            f.push_back(ps.m_pnts.m_pnts[p.m_polPnt[k]].m_pos);
        solids[which[r]].faces.push_back(f);
    }
    return solids;
}

TEST_F(WallTest, WallsTurningExactlyBackStayClosed) {
    struct Case {
        char const* name;
        int side;
        std::vector<V3> pts;
        int solids;
    };
    std::vector<V3> const back = {{0, 0, 0}, {4, 0, 0}, {2, 0, 0}};
    std::vector<V3> const backAndUp = {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {1, 3, 0}};
    std::vector<V3> const twice = {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    Case const cases[] = {
        {"centre, back", c_wallCentre, back, 2},
        {"centre, back then up", c_wallCentre, backAndUp, 2},
        {"centre, back twice", c_wallCentre, twice, 3},
        {"left, back", c_wallLeft, back, 1},
        {"right, back", c_wallRight, back, 1},
    };
    for (Case const& c : cases) {
        Built b;
        Build(b, c.pts, false, c.side, c_wallH);
        std::vector<SolidCheck> const solids = WallSolids(b.wall.m_polys);
        ASSERT_EQ(static_cast<int>(solids.size()), c.solids) << c.name;
        double volume = 0.0;
        for (SolidCheck const& sc : solids) {
            EXPECT_TRUE(sc.IsClosedOriented()) << c.name;
            volume += std::fabs(sc.SignedVolume());
        }
        // Every run is a full wall: the volume is the width times the length drawn.
        EXPECT_NEAR(volume, c_wallW * WallPathLength(c.pts, false) * c_wallH, 1e-9) << c.name;
        EXPECT_FALSE(b.wall.flat) << c.name;
    }
}

TEST_F(WallTest, ATurnBackBeyondTheMitreLimitGivesSquareRuns) {
    // A path that turns back nearly all the way: up to a mitre 100 times the offset long the
    // faces are mitred, one closed solid; beyond (a shortfall from a full reversal under 0.02
    // rad), the runs either side end square at the turn, each closed, every point near the
    // path. Mitred, a turn 1e-7 short lost the centred wall, one 0.01 short put a one-sided
    // wall's corner 200 widths out.
    m_width = 0.02;
    struct Case {
        char const* name;
        double shortOfBack;
        bool split;
    };
    Case const cases[] = {{"0.021 short, mitre 95 offsets", 0.021, false},
                          {"0.019 short, mitre 105 offsets", 0.019, true},
                          {"0.01 short", 0.01, true},
                          {"0.005 short", 0.005, true},
                          {"1e-7 short", 1e-7, true}};
    for (Case const& c : cases) {
        double const d = c.shortOfBack;
        std::vector<V3> const pts = {
            {0, 0, 0}, {4, 0, 0}, {4 - 3 * std::cos(d), 3 * std::sin(d), 0}};
        double const want = m_width * WallPathLength(pts, false) * c_wallH;
        double sides = 0.0; // the left and right walls' volumes
        for (int side : {c_wallLeft, c_wallRight, c_wallCentre}) {
            SCOPED_TRACE(testing::Message() << c.name << ", side " << side);
            Built b;
            Build(b, pts, false, side, c_wallH);
            double const far = WallFarthestFromPath(b.wall.m_polys, pts);
            EXPECT_NEAR(far, WallSharpFarthest(side, m_width, true, d, c.split), 1e-6);
            if (far > 100 * m_width) {
                ADD_FAILURE() << "a point " << far / m_width << " widths from the path";
                continue;
            }
            std::vector<SolidCheck> const solids = WallSolids(b.wall.m_polys);
            EXPECT_EQ(static_cast<int>(solids.size()), c.split ? 2 : 1);
            double volume = 0.0;
            for (SolidCheck const& sc : solids) {
                EXPECT_TRUE(sc.IsClosedOriented());
                volume += std::fabs(sc.SignedVolume());
            }
            // Square runs are each a box of the width; mitred, what the outer wall gains at
            // the corner the inner one lacks, and the centred wall has the width times the
            // length.
            if (c.split || side == c_wallCentre) {
                EXPECT_NEAR(volume, want, 1e-9);
            }
            if (side != c_wallCentre) sides += volume;
        }
        EXPECT_NEAR(sides, 2 * want, 1e-9) << c.name;
    }
}

TEST_F(WallTest, AStraightWallIsABoxOnTheChosenSide) {
    struct Case {
        char const* name;
        int side;
        double y0, y1;
    };
    for (Case const& c :
         {Case{"centre", c_wallCentre, -0.1, 0.1}, Case{"left", c_wallLeft, 0.0, 0.2},
          Case{"right", c_wallRight, -0.2, 0.0}}) {
        Built b;
        Build(b, {{0, 0, 0}, {4, 0, 0}}, false, c.side, c_wallH);
        EXPECT_EQ(b.wall.m_polys.m_pols.Length(), 6) << c.name;
        BBox<double> box;
        b.wall.m_polys.CalcBox(box);
        // Which side is "left" follows the direction of travel on the work plane.
        double const lo = std::min(std::fabs(box.min.y), std::fabs(box.max.y));
        double const hi = std::max(std::fabs(box.min.y), std::fabs(box.max.y));
        EXPECT_NEAR(lo, std::min(std::fabs(c.y0), std::fabs(c.y1)), 1e-12) << c.name;
        EXPECT_NEAR(hi, std::max(std::fabs(c.y0), std::fabs(c.y1)), 1e-12) << c.name;
        EXPECT_NEAR(box.max.y - box.min.y, c_wallW, 1e-12) << c.name;
        EXPECT_NEAR(box.min.z, 0.0, 1e-12);
        EXPECT_NEAR(box.max.z, c_wallH, 1e-12);
    }
    // Collinear points are merged: still one face per side.
    Built b;
    Build(b, {{0, 0, 0}, {1.5, 0, 0}, {4, 0, 0}}, false, c_wallCentre, c_wallH);
    EXPECT_EQ(b.wall.m_polys.m_pols.Length(), 6);
}

TEST_F(WallTest, SideSurfacesGoOnTheLongFacesOnly) {
    Built b;
    Build(b, {{0, 0, 0}, {4, 0, 0}}, false, c_wallLeft, c_wallH, "Left Wall", "Right Wall");
    int left = 0;
    int right = 0;
    int plain = 0;
    for (int i = 0; i < b.wall.m_polys.m_pols.Length(); ++i) {
        Pol const& p = *b.wall.m_polys.m_pols[i];
        std::string const m = MatName(b, p);
        // The face's distance from the path line.
        double y = 0.0;
        bool vertical = true;
        double z0 = b.wall.m_polys.m_pnts.m_pnts[p.m_polPnt[0]].m_pos.z;
        for (int k = 0; k < p.m_polPnt.Length(); ++k) {
            V3 const& q = b.wall.m_polys.m_pnts.m_pnts[p.m_polPnt[k]].m_pos;
            y += std::fabs(q.y) / p.m_polPnt.Length();
            if (q.z != z0) vertical = true;
        }
        if (m == "Left Wall") {
            ++left;
            EXPECT_NEAR(y, c_wallW, 1e-12); // the face away from the path
        } else if (m == "Right Wall") {
            ++right;
            EXPECT_NEAR(y, 0.0, 1e-12); // the face on the path
        } else {
            ++plain;
            EXPECT_EQ(p.m_matI, -1);
        }
        EXPECT_TRUE(vertical);
    }
    EXPECT_EQ(left, 1);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(plain, 4);
    // The new materials carry the side colours.
    ASSERT_EQ(b.sink.m_materials.Length(), 2);
    EXPECT_EQ(b.sink.m_materials[0]->m_color, V3(1, 0, 0));
    EXPECT_EQ(b.sink.m_materials[1]->m_color, V3(0, 1, 0));
}

TEST_F(WallTest, OnAnAnticlockwiseRingTheInnerFacesBearTheLeftSurface) {
    Built b;
    Build(b, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, true, c_wallCentre, c_wallH, "Left Wall",
          "Right Wall");
    SolidCheck solid(b.wall.m_polys);
    EXPECT_TRUE(solid.IsClosedOriented());
    int inner = 0;
    int outer = 0;
    for (int i = 0; i < b.wall.m_polys.m_pols.Length(); ++i) {
        Pol const& p = *b.wall.m_polys.m_pols[i];
        std::string const m = MatName(b, p);
        if (m.empty()) continue;
        V3 const& q = b.wall.m_polys.m_pnts.m_pnts[p.m_polPnt[0]].m_pos;
        bool const isInner = q.x > -0.05 && q.x < 4.05 && q.y > -0.05 && q.y < 4.05;
        if (isInner) {
            ++inner;
            EXPECT_EQ(m, "Left Wall");
        } else {
            ++outer;
            EXPECT_EQ(m, "Right Wall");
        }
    }
    EXPECT_EQ(inner, 4);
    EXPECT_EQ(outer, 4);
}

TEST_F(WallTest, FlatAndTooLowWallsKeepTheirOutline) {
    struct Case {
        char const* name;
        double height;
    };
    for (Case const& c : {Case{"height 0", 0.0}, Case{"below the tolerance", 1e-7},
                          Case{"below the tolerance, down", -1e-7}}) {
        Built b;
        st_UV_OPTIONS uv;
        uv.Active = 1;
        Build(b, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, false, c_wallCentre, c.height, nullptr, nullptr,
              {}, &uv);
        EXPECT_TRUE(b.wall.flat) << c.name;
        ASSERT_EQ(b.wall.m_polys.m_pols.Length(), 1) << c.name;
        EXPECT_EQ(b.wall.m_polys.m_maps.Length(), 0) << c.name;
        // The outline's area is the centred wall's plan.
        SolidCheck face(b.wall.m_polys);
        V3 const a = SolidCheck::VectorArea(face.faces[0]);
        EXPECT_NEAR(a.Length(), c_wallW * 7.0, 1e-9) << c.name;
    }
    // Just above the size threshold a wall is a solid again.
    Built b;
    Build(b, {{0, 0, 0}, {4, 0, 0}}, false, c_wallCentre, 1e-4);
    EXPECT_FALSE(b.wall.flat);
    EXPECT_TRUE(SolidCheck(b.wall.m_polys).IsClosedOriented());
}

TEST_F(WallTest, EndDirectionsCutTheEnds) {
    // Both ends cut at 45 degrees: a parallelogram in plan, same area as the square ends.
    Built b;
    Build(b, {{0, 0, 0}, {4, 0, 0}}, false, c_wallCentre, c_wallH, nullptr, nullptr,
          {{1, 1, 0}, {1, 1, 0}});
    SolidCheck solid(b.wall.m_polys);
    EXPECT_TRUE(solid.IsClosedOriented());
    EXPECT_NEAR(std::fabs(solid.SignedVolume()), 4.0 * c_wallW * c_wallH, 1e-9);
    BBox<double> box;
    b.wall.m_polys.CalcBox(box);
    EXPECT_NEAR(box.min.x, -0.1, 1e-9);
    EXPECT_NEAR(box.max.x, 4.1, 1e-9);
    // One or three directions leave the ends square.
    for (std::vector<V3> const& ends :
         {std::vector<V3>{{1, 1, 0}}, std::vector<V3>{{1, 1, 0}, {1, 1, 0}, {1, 1, 0}}}) {
        Built sq;
        Build(sq, {{0, 0, 0}, {4, 0, 0}}, false, c_wallCentre, c_wallH, nullptr, nullptr, ends);
        BBox<double> bb;
        sq.wall.m_polys.CalcBox(bb);
        EXPECT_NEAR(bb.min.x, 0.0, 1e-12);
        EXPECT_NEAR(bb.max.x, 4.0, 1e-12);
    }
}

TEST_F(WallTest, AUvMapWithoutANameIsCalledOne) {
    Built b;
    st_UV_OPTIONS uv;
    uv.Active = 1;
    Build(b, {{0, 0, 0}, {4, 0, 0}}, false, c_wallCentre, c_wallH, nullptr, nullptr, {}, &uv);
    ASSERT_EQ(b.wall.m_polys.m_maps.Length(), 1);
    EXPECT_STREQ(b.wall.m_polys.m_maps[0]->m_name.Str(), "1");
    Built named;
    Build(named, {{0, 0, 0}, {4, 0, 0}}, false, c_wallCentre, c_wallH, nullptr, nullptr, {}, &uv,
          "Bricks");
    ASSERT_EQ(named.wall.m_polys.m_maps.Length(), 1);
    EXPECT_STREQ(named.wall.m_polys.m_maps[0]->m_name.Str(), "Bricks");
}

} // namespace
