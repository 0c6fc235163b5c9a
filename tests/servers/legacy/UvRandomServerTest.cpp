// The UV random tool driven end to end through the stand-in host: two selected quads, each its
// own part with UVs in the current map, get their UVs moved, turned and scaled as a whole, each
// part by its own draws within the panel's ranges; a part's UVs keep their shape (a move and a
// turn keep every distance, a scale multiplies all of them by one factor); the same generator
// state gives the same UVs; the amounts of one part from its four draws.

#include "LegacyTestKit.h"

#include "servers/legacy/UvRandomServer.h"

#include "base/Rand.h"

#include <map>
#include <numbers>

namespace {

using UvList = std::vector<std::array<double, 2>>;

// Two selected unit quads apart in the plane y = 0, UV (x, z) of each corner in "Base", the
// current map.
void UvScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    SimMesh& m = h.Mesh();
    SimVMap& uv = m.VMap(VH_VMAP_TXUV, "Base", 2);
    for (double x0 : {0.0, 3.0}) {
        std::vector<HostPointId> ids;
        for (SrvVec const& p :
             std::vector<SrvVec>{{x0, 0, 0}, {x0 + 1, 0, 0}, {x0 + 1, 0, 1}, {x0, 0, 1}}) {
            ids.push_back(m.NewPoint(h.Object(), 0, p.data()));
            uv.pointValues[m.Serial(ids.back())] = {float(p[0]), float(p[2])};
        }
        m.NewPolygon(h.Object(), 0, VH_TYPE_FACE, ids, "Default");
    }
    m.Current().currentUvMap = "Base";
    h.SelectAll();
}

// The UVs of each quad's corners in corner order, the quads by their first point's x.
std::map<double, UvList> UvOf(ServerHost& h) {
    SimMesh& m = h.Mesh();
    SimVMap const* map = m.FindVMap(VH_VMAP_TXUV, "Base");
    std::map<double, UvList> out;
    if (map == nullptr) return out;
    m.ForEachPolygon([&](SimPolygon const& p) {
        if (p.object != h.Object()) return;
        UvList l;
        for (HostPointId id : p.points) {
            auto const poly = map->polyValues.find({m.Serial(p.info.id), m.Serial(id)});
            auto const pnt = map->pointValues.find(m.Serial(id));
            std::vector<float> const& v =
                poly != map->polyValues.end() ? poly->second : pnt->second;
            l.push_back({v[0], v[1]});
        }
        out[std::round(m.FindPoint(p.points[0])->info.position[0])] = l;
    });
    return out;
}

double UvDist(std::array<double, 2> const& a, std::array<double, 2> const& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// Runs the tool with the ranges (Pos U, Pos V, Rotate, Scale) from generator state `state` and
// accepts.
std::map<double, UvList> UvRun(std::array<double, 4> ranges, std::uint64_t state) {
    ServerHost h;
    UvScene(h);
    Rand::m_lcr_value = state;
    EXPECT_TRUE(h.Run("activate UvRandom\n"));
    void* inst = LegInstance(h);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(SetSpray(inst, e_UvRandCtlPosU + k, &ranges[std::size_t(k)]), VH_XPSET_REFRESH);
    EXPECT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    return UvOf(h);
}

} // namespace

TEST(UvRandomServer, APositionRangeMovesEachPartsUvsTogether) {
    std::map<double, UvList> const out = UvRun({0.5, 0.25, 0, 0}, 11);
    ASSERT_EQ(out.size(), 2u);
    double shifts[2] = {};
    int q = 0;
    for (auto const& [x0, uvs] : out) {
        ASSERT_EQ(uvs.size(), 4u);
        double const du = uvs[0][0] - x0;
        double const dv = uvs[0][1] - 0;
        EXPECT_LE(std::fabs(du), 0.5 + 1e-6);
        EXPECT_LE(std::fabs(dv), 0.25 + 1e-6);
        // Every corner moved by the same amount: corner (x, z) has UV (x + du, z + dv).
        std::array<double, 2> const c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(uvs[k][0], x0 + c[k][0] + du, 1e-6);
            EXPECT_NEAR(uvs[k][1], c[k][1] + dv, 1e-6);
        }
        shifts[q++] = du;
    }
    // Each part draws its own amounts.
    EXPECT_NE(shifts[0], shifts[1]);
    // The same generator state gives the same UVs.
    EXPECT_EQ(UvRun({0.5, 0.25, 0, 0}, 11), out);
}

TEST(UvRandomServer, TurnsKeepThePartsShapeAndScalesMultiplyIt) {
    std::map<double, UvList> const turned = UvRun({0, 0, std::numbers::pi, 0}, 3);
    std::map<double, UvList> const scaled = UvRun({0, 0, 0, 0.5}, 3);
    for (auto const* run : {&turned, &scaled}) {
        ASSERT_EQ(run->size(), 2u);
        for (auto const& [x0, uvs] : *run) {
            double const side = UvDist(uvs[0], uvs[1]);
            // A square stays a square: four equal sides and two equal diagonals.
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(UvDist(uvs[k], uvs[(k + 1) % 4]), side, 1e-5);
            EXPECT_NEAR(UvDist(uvs[0], uvs[2]), side * std::sqrt(2.0), 1e-5);
            if (run == &turned) {
                EXPECT_NEAR(side, 1.0, 1e-5);
                // Turned: the first side no longer runs along u.
                EXPECT_GT(std::fabs(uvs[1][1] - uvs[0][1]), 1e-4);
            }
            if (run == &scaled) {
                EXPECT_GE(side, 0.5 - 1e-6);
                EXPECT_LE(side, 1.5 + 1e-6);
                // Scaled about the UV origin: the first corner (x0, 0) lands at (s x0, 0).
                EXPECT_NEAR(uvs[0][0], x0 * side, 1e-5);
                EXPECT_NEAR(uvs[0][1], 0.0, 1e-6);
            }
        }
    }
}

TEST(UvRandomServer, TheAmountsOfAPartFollowItsFourDraws) {
    double const low[4] = {0, 0, 0, 0};
    double const high[4] = {1, 1, 1, 1};
    double const mid[4] = {0.5, 0.5, 0.5, 0.5};
    UvRandAmounts a = UvRandFrom(low, 0.2, 0.4, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(a.du, -0.2);
    EXPECT_DOUBLE_EQ(a.dv, -0.4);
    EXPECT_DOUBLE_EQ(a.angle, -1.0);
    // A scale of 0.5 with a draw of 0 gives the factor 0.5.
    EXPECT_DOUBLE_EQ(a.scale, 0.5);
    a = UvRandFrom(high, 0.2, 0.4, 1.0, 0.5);
    EXPECT_DOUBLE_EQ(a.du, 0.2);
    EXPECT_DOUBLE_EQ(a.scale, 1.5);
    a = UvRandFrom(mid, 0.2, 0.4, 1.0, 3.0);
    EXPECT_DOUBLE_EQ(a.du, 0.0);
    EXPECT_DOUBLE_EQ(a.scale, 1.0);
    // A factor below 0 becomes 0.
    EXPECT_DOUBLE_EQ(UvRandFrom(low, 0, 0, 0, 3.0).scale, 0.0);
}

TEST(UvRandomServer, ThePanelStoresItsRangesAndAnEmptySceneBuildsNothing) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate UvRandom\n"));
    void* inst = LegInstance(h);
    double v = -0.3;
    ASSERT_EQ(SetSpray(inst, e_UvRandCtlPosU, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetSpray(inst, e_UvRandCtlPosU)), 0.0);
    v = -0.5;
    ASSERT_EQ(SetSpray(inst, e_UvRandCtlRotate, &v), VH_XPSET_REFRESH);
    EXPECT_EQ(LegDouble(GetSpray(inst, e_UvRandCtlRotate)), -0.5);
    EXPECT_EQ(SetSpray(inst, 0x8777, &v), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("click top at 0 0 0\naccept\n"));
    EXPECT_TRUE(h.Polygons().empty());
    EXPECT_TRUE(h.host.Reports().empty());
}
