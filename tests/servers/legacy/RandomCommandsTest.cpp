// The random selection and random surface commands driven end to end through the stand-in host
// with their modal panels answered: the share of polygons selected out of ten thousand, whole
// parts selected or not, the same seed selecting the same polygons, shares 0 and 1; every part
// given one surface of the count's new surfaces in their colours; the count and ratio rules;
// cancelling takes the application back, and a change that altered nothing takes back nothing
// of the user's.

#include "LegacyTestKit.h"

#include "servers/legacy/RandomCommands.h"

#include <set>

namespace {

// n by n unit quads in the plane y = 0, sharing their edges (one part) or apart (n * n parts).
void RcGrid(ServerHost& h, int n, bool apart) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    std::vector<SrvVec> pts;
    std::vector<std::vector<int>> faces;
    if (!apart) {
        for (int i = 0; i <= n; ++i)
            for (int j = 0; j <= n; ++j) pts.push_back({double(i), 0, double(j)});
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                int const a = i * (n + 1) + j;
                faces.push_back({a, a + 1, a + n + 2, a + n + 1});
            }
    } else {
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                int const a = int(pts.size());
                for (SrvVec d : std::vector<SrvVec>{{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}})
                    pts.push_back({2.0 * i + d[0], 0, 2.0 * j + d[2]});
                faces.push_back({a, a + 1, a + 2, a + 3});
                // A second quad beside it, sharing an edge: each part is two polygons.
                int const b = int(pts.size());
                pts.push_back({2.0 * i + 1, 0, 2.0 * j + 2});
                pts.push_back({2.0 * i + 0, 0, 2.0 * j + 2});
                faces.push_back({a + 1, b + 1, b, a + 2});
            }
    }
    h.AddMesh(pts, faces);
}

// The selected polygons of the current object, by their first corner and second corner.
std::set<std::vector<double>> RcSelected(ServerHost& h) {
    std::set<std::vector<double>> out;
    SimMesh& m = h.Mesh();
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object() || !m.IsLivePolygonSelected(p.info.id)) return;
        std::vector<double> key;
        for (int k = 0; k < 2; ++k)
            for (double c : m.FindPoint(p.points[std::size_t(k)])->info.position) key.push_back(c);
        out.insert(key);
    });
    return out;
}

std::string RcSelect(std::string const& mode, int seed, std::string const& ratio) {
    return "modal \"Select Random\"\nset \"Mode\" \"" + mode + "\"\nset \"Seed\" " +
           std::to_string(seed) + "\nset \"Ratio\" \"" + ratio +
           "\"\nend ok\nactivate SelectRandom\n";
}

// The surface of each face of the current object.
std::vector<std::string> RcSurfaces(ServerHost& h) {
    std::vector<std::string> out;
    for (SrvPolygon const& p : LegFaces(h)) out.push_back(p.surface);
    return out;
}

} // namespace

TEST(SelectRandom, ThirtyPercentOfTenThousandPolygonsAreSelectedAgainForTheSameSeed) {
    std::set<std::vector<double>> first;
    for (int run = 0; run < 2; ++run) {
        ServerHost h;
        RcGrid(h, 100, false);
        ASSERT_TRUE(h.Run(RcSelect("Polygons", 42, "30%")));
        EXPECT_TRUE(h.host.Reports().empty());
        std::set<std::vector<double>> const sel = RcSelected(h);
        EXPECT_NEAR(double(sel.size()), 3000.0, 90.0);
        if (run == 0) {
            first = sel;
        } else {
            EXPECT_EQ(sel, first);
        }
    }
    // Another seed picks others.
    ServerHost h;
    RcGrid(h, 100, false);
    ASSERT_TRUE(h.Run(RcSelect("Polygons", 43, "30%")));
    EXPECT_NE(RcSelected(h), first);
}

TEST(SelectRandom, SharesZeroAndOneAndWholeParts) {
    struct Case {
        char const* mode;
        char const* ratio;
        std::size_t selected; // of 50 polygons in 25 parts; 0 for "some, parts whole"
    };
    for (Case const& c :
         {Case{"Polygons", "0%", 0}, Case{"Polygons", "100%", 50}, Case{"Objects", "100%", 50},
          Case{"Objects", "0%", 0}, Case{"Objects", "50%", 999}}) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.ratio);
        ServerHost h;
        RcGrid(h, 5, true);
        ASSERT_TRUE(h.Run(RcSelect(c.mode, 9, c.ratio)));
        std::set<std::vector<double>> const sel = RcSelected(h);
        if (c.selected != 999) {
            EXPECT_EQ(sel.size(), c.selected);
            continue;
        }
        EXPECT_GT(sel.size(), 0u);
        EXPECT_LT(sel.size(), 50u);
        // Parts are taken whole: with a part's first quad (its second corner at an odd z) the
        // quad beside it, which starts at that corner.
        std::size_t firsts = 0;
        for (auto const& k : sel) {
            if (int(k[5]) % 2 == 0) continue;
            ++firsts;
            EXPECT_TRUE(sel.count({k[3], k[4], k[5], k[3], k[4], k[5] + 1}) == 1);
        }
        EXPECT_EQ(sel.size(), 2 * firsts);
    }
}

TEST(SelectRandom, PointsModeSelectsPointsAndTwoForegroundLayersAreRefused) {
    ServerHost h;
    RcGrid(h, 3, false);
    ASSERT_TRUE(h.Run(RcSelect("Points", 1, "100%")));
    int selected = 0, all = 0;
    h.Mesh().ForEachPoint([&](SimPoint const& p) {
        ++all;
        selected += (p.info.flags & VH_FLAG_SELECTED) != 0;
    });
    EXPECT_EQ(all, 16);
    EXPECT_EQ(selected, 16);
    ServerHost two;
    ASSERT_TRUE(two.Run("new\nlayers 1 2\n"));
    ASSERT_TRUE(two.Run("expect error \"Select only one foreground layer!\"\n"
                        "activate SelectRandom\n"));
}

TEST(SurfaceRandom, EveryPartTakesOneNewSurfaceInItsColour) {
    ServerHost h;
    RcGrid(h, 5, true);
    h.SelectAll();
    ASSERT_TRUE(h.Run("modal \"Surface Random\"\nend ok\nactivate SurfaceRandom\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    std::vector<SrvPolygon> const faces = LegFaces(h);
    ASSERT_EQ(faces.size(), 50u);
    int counts[2] = {};
    // The faces come in their parts' pairs: both of a pair on one surface.
    for (std::size_t f = 0; f < faces.size(); f += 2) {
        EXPECT_EQ(faces[f].surface, faces[f + 1].surface);
        if (faces[f].surface == "new surface 1") {
            ++counts[0];
        } else if (faces[f].surface == "new surface 2") {
            ++counts[1];
        } else {
            ADD_FAILURE() << faces[f].surface;
        }
    }
    EXPECT_GT(counts[0], 0);
    EXPECT_GT(counts[1], 0);
    // The new surfaces have the slots' colours: red and green.
    for (auto const& s : h.Mesh().Current().surfaces) {
        if (s->name == "new surface 1") {
            EXPECT_EQ(s->baseColor[0], 1.0);
        } else if (s->name == "new surface 2") {
            EXPECT_EQ(s->baseColor[1], 1.0);
        }
    }
}

TEST(SurfaceRandom, CancellingTakesTheApplicationBackAndAnEmptyChangeTakesBackNothing) {
    ServerHost h;
    RcGrid(h, 4, true);
    h.SelectAll();
    // The user's own last step: a curve drawn.
    h.AddPolyLine({{0, 0, -3}, {4, 0, -3}});
    std::vector<std::string> const before = RcSurfaces(h);
    // Both slots set to the object's own surface: that application changes nothing.
    ASSERT_TRUE(h.Run("modal \"Surface Random\"\nset \"Surface 1\" \"Default\"\n"
                      "set \"Surface 2\" \"Default\"\nend cancel\nactivate SurfaceRandom\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    EXPECT_EQ(RcSurfaces(h), before);
    // Taken back twice: the first application before the first change, the second (which
    // gave the second slot's new surface) before the second change; the third changed nothing
    // and is not taken back on cancel, so the user's curve stays.
    EXPECT_EQ(h.host.Log().Matching("undo").size(), 2u);
    EXPECT_EQ(h.Polygons(VH_TYPE_CUR2).size(), 1u);
    ServerHost c;
    RcGrid(c, 4, true);
    c.SelectAll();
    ASSERT_TRUE(c.Run("modal \"Surface Random\"\nset \"Seed\" 5\nend cancel\n"
                      "activate SurfaceRandom\n"));
    EXPECT_EQ(RcSurfaces(c), before);
}

TEST(SurfaceRandom, CountsClampAndRatiosSumToOne) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    st_SurfaceRandomData state;
    p_surfRand = &state;
    RefreshCount_SurfaceRandom(7);
    EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_surfrand_count), 5);
    RefreshCount_SurfaceRandom(1);
    EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_surfrand_count), 2);
    RefreshCount_SurfaceRandom(3);
    for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(state.ratio[k], k < 3 ? 1.0 / 3 : 0.0);
    state.choice[1] = 1;
    state.ratio[0] = 0.5;
    RefreshRatio_SurfaceRandom(0);
    EXPECT_DOUBLE_EQ(state.ratio[0], 0.5);
    EXPECT_DOUBLE_EQ(state.ratio[1], 0.25);
    EXPECT_DOUBLE_EQ(state.ratio[2], 0.25);
    // A share above 1 is 1, the others 0; then the others share what is left equally.
    state.ratio[1] = 3;
    RefreshRatio_SurfaceRandom(1);
    EXPECT_DOUBLE_EQ(state.ratio[1], 1.0);
    EXPECT_DOUBLE_EQ(state.ratio[0] + state.ratio[2], 0.0);
    state.ratio[1] = 0.4;
    RefreshRatio_SurfaceRandom(1);
    EXPECT_DOUBLE_EQ(state.ratio[0], 0.3);
    EXPECT_DOUBLE_EQ(state.ratio[2], 0.3);
    // A slot beyond the count gets nothing.
    state.ratio[4] = 0.7;
    RefreshRatio_SurfaceRandom(4);
    EXPECT_EQ(state.ratio[4], 0.0);
    // Each count change resets the choices.
    RefreshCount_SurfaceRandom(4);
    EXPECT_EQ(state.choice[1], 0);
    p_surfRand = nullptr;
}
