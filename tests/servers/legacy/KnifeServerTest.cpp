// The knife tool driven end to end through the stand-in host: a selected box cut across in the
// top view has every face split where the knife's plane crosses it, each piece wholly on one side
// with the area of the box's surface on that side, and each half closed by a cap on the cut: two
// closed solids whose volumes add up to the box's; nothing is cut before the end point; a knife
// along a face's plane, as one snapped to an edge lies, closes a half only where it opened it;
// the panel's folds and hidden values.

#include "LegacyTestKit.h"

#include "servers/legacy/KnifeServer.h"

#include <array>

namespace {

// The faces whose corners all lie on the side of x = cut that sign picks (corners on the line
// count for both sides).
std::vector<SrvPolygon> KnSide(std::vector<SrvPolygon> const& faces, double cut, int sign) {
    std::vector<SrvPolygon> out;
    for (SrvPolygon const& f : faces)
        if (std::all_of(f.corners.begin(), f.corners.end(),
                        [&](SrvVec const& p) { return sign * (p[0] - cut) >= -1e-9; }))
            out.push_back(f);
    return out;
}

} // namespace

TEST(KnifeServer, ABoxCutAcrossHasItsFacesSplitOnTheKnifePlane) {
    for (double cut : {0.0, 0.2}) {
        SCOPED_TRACE(cut);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddBox();
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate KnifeTool\nset \"Side Blades\" 0\nclick top at " +
                          std::to_string(cut) + " 0 -1\n"));
        // Only the start: nothing is cut yet.
        EXPECT_EQ(LegFaces(h).size(), 6u);
        ASSERT_TRUE(h.Run("click top at " + std::to_string(cut) + " 0 1\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const all = LegFaces(h);
        // The caps lie on the cut itself; the other faces are pieces of the box's.
        std::vector<SrvPolygon> faces, caps;
        for (SrvPolygon const& f : all)
            (KnSide({f}, cut, -1).size() + KnSide({f}, cut, 1).size() == 2 ? caps : faces)
                .push_back(f);
        std::vector<SrvPolygon> left = KnSide(faces, cut, -1);
        std::vector<SrvPolygon> right = KnSide(faces, cut, 1);
        EXPECT_EQ(left.size() + right.size(), faces.size());
        // Four faces are split in two: ten pieces, the five of a side making an open box.
        EXPECT_EQ(faces.size(), 10u);
        auto const area = [](std::vector<SrvPolygon> const& fs) {
            double a = 0;
            for (SrvPolygon const& f : fs) a += LegArea(f);
            return a;
        };
        EXPECT_NEAR(area(left), 4 * (0.5 + cut) + 1, 1e-9);
        EXPECT_NEAR(area(right), 4 * (0.5 - cut) + 1, 1e-9);
        // One cap a side, the cross-section of the box, facing away from its half.
        ASSERT_EQ(caps.size(), 2u);
        for (SrvPolygon const& c : caps) {
            EXPECT_NEAR(LegArea(c), 1.0, 1e-9);
            (SrvNewell(c.corners)[0] > 0 ? left : right).push_back(c);
        }
        EXPECT_TRUE(LegClosed(left));
        EXPECT_TRUE(LegClosed(right));
        EXPECT_NEAR(LegVolume(left), 0.5 + cut, 1e-9);
        EXPECT_NEAR(LegVolume(right), 0.5 - cut, 1e-9);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_NEAR(LegVolume(LegFaces(h)), 1.0, 1e-9);
    }
}

TEST(KnifeServer, ThePanelFoldsItsValuesAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate KnifeTool\n"));
    void* inst = LegInstance(h);
    int off = 0, on = 1;
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlBlades, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(GetKnife(inst, e_KnifeCtlCount), nullptr);
    EXPECT_EQ(GetKnife(inst, e_KnifeCtlDist), nullptr);
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlBlades, &on), VH_XPSET_REFRESH);
    int count = -3;
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlCount, &count), VH_XPSET_REFRESH);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(LegInt(GetKnife(inst, e_KnifeCtlCount)), 0);
    // Blades no distance apart cut one cut: such a distance is refused, the distance kept.
    double dist = -1;
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlDist, &dist), VH_XPSET_REFRESH);
    EXPECT_EQ(dist, 0.1);
    EXPECT_EQ(LegDouble(GetKnife(inst, e_KnifeCtlDist)), 0.1);
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlBlades, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(SetKnife(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("error: Distance must be at least 1e-05: -1 is not taken."),
              std::string::npos);
}

TEST(KnifeServer, SideBladesCutABoxIntoClosedSlices) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    h.SelectAll();
    ASSERT_TRUE(h.Run("activate KnifeTool\nset \"Side Blades\" 1\nset Count 1\nset Distance 0.2\n"
                      "click top at 0 0 -1\nclick top at 0 0 1\naccept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
    // The blades at x = -0.2, 0 and 0.2: four slices, each closed by the caps on its sides.
    std::vector<double> const walls = {-0.5, -0.2, 0.0, 0.2, 0.5};
    std::vector<SrvPolygon> const all = LegFaces(h);
    double total = 0;
    std::size_t used = 0;
    for (std::size_t i = 0; i + 1 < walls.size(); ++i) {
        double const lo = walls[i], hi = walls[i + 1];
        SCOPED_TRACE(lo);
        std::vector<SrvPolygon> slice;
        for (SrvPolygon const& f : all) {
            bool inside = std::all_of(f.corners.begin(), f.corners.end(), [&](SrvVec const& p) {
                return p[0] >= lo - 1e-9 && p[0] <= hi + 1e-9;
            });
            double const nx = SrvNewell(f.corners)[0];
            // A cap on an inner blade belongs to the slice it faces away from.
            bool const atLo = KnSide({f}, lo, 1).size() == 1 && KnSide({f}, lo, -1).size() == 1;
            bool const atHi = KnSide({f}, hi, 1).size() == 1 && KnSide({f}, hi, -1).size() == 1;
            if (atLo && i > 0) inside = nx < 0;
            if (atHi && i + 2 < walls.size()) inside = nx > 0;
            if (inside) slice.push_back(f);
        }
        used += slice.size();
        EXPECT_TRUE(LegClosed(slice));
        EXPECT_NEAR(LegVolume(slice), hi - lo, 1e-9);
        total += LegVolume(slice);
    }
    EXPECT_EQ(used, all.size());
    EXPECT_NEAR(total, 1.0, 1e-9);
}

TEST(KnifeServer, AKnifeAlongAFaceCutsOnlyWhereItOpensTheSolid) {
    // The box [0, 2] x [0, 1] x [0, 1]; the same box with its face y = 0 in two strips, so that
    // the face x = 0 meets them at a corner in the middle of its edge; and an L of [0, 2] x
    // [0, 1] under [0, 1] x [1, 2] (in x and z, y from 0 to 1), whose face x = 1 lies in the
    // plane the knife at x = 1 cuts the lower part along. The knife runs in the top view along
    // z at x = cut.
    std::vector<SrvVec> box;
    for (SrvVec const& p : c_srv_box_points) box.push_back({2 * (p[0] + 0.5), p[1], p[2] + 0.5});
    std::vector<SrvVec> strips = box;
    strips.push_back({0, 0, 0.5});
    strips.push_back({2, 0, 0.5});
    std::vector<std::vector<int>> stripFaces = c_srv_box_faces;
    stripFaces[2] = {0, 1, 9, 8};
    stripFaces.push_back({8, 9, 5, 4});
    // The L's profile in x and z, anticlockwise seen from y < 0, at y = 0 and y = 1.
    std::vector<std::array<double, 2>> const profile = {{0, 0}, {0, 2}, {1, 2},
                                                        {1, 1}, {2, 1}, {2, 0}};
    std::vector<SrvVec> ell;
    for (double y : {0.0, 1.0})
        for (auto const& q : profile) ell.push_back({q[0], y, q[1]});
    std::vector<std::vector<int>> ellFaces = {{5, 4, 3, 2, 1, 0}, {6, 7, 8, 9, 10, 11}};
    for (int k = 0; k < 6; ++k) ellFaces.push_back({k, (k + 1) % 6, (k + 1) % 6 + 6, k + 6});
    // The L with its face y = 0 in two parts at z = 1.5, so that the face x = 1 meets them at a
    // corner in the middle of its edge.
    std::vector<SrvVec> ellStrips = ell;
    ellStrips.push_back({0, 0, 1.5});
    ellStrips.push_back({1, 0, 1.5});
    std::vector<std::vector<int>> ellStripFaces = ellFaces;
    ellStripFaces[0] = {5, 4, 3, 13, 12, 0};
    ellStripFaces.push_back({13, 2, 1, 12});
    struct Case {
        char const* name;
        std::vector<SrvVec> const& points;
        std::vector<std::vector<int>> const& faces;
        double cut;
        int blades;          // side blades on each side, 1 apart
        bool tJoint;         // a face meets others at a corner inside its edge: no edge matches
        std::size_t count;   // faces written
        double below, above; // volumes of the halves at x < cut and x > cut
    } const cases[] = {
        {"box at its face x = 0", box, c_srv_box_faces, 0.0, 0, false, 6, 0.0, 2.0},
        {"box at its face x = 2", box, c_srv_box_faces, 2.0, 0, false, 6, 2.0, 0.0},
        {"box in strips at x = 0", strips, stripFaces, 0.0, 0, true, 7, 0.0, 2.0},
        {"box through its middle", box, c_srv_box_faces, 0.6, 0, false, 12, 0.6, 1.4},
        {"box with side blades on its faces", box, c_srv_box_faces, 1.0, 1, false, 12, 1.0, 1.0},
        {"L along its inner face", ell, ellFaces, 1.0, 0, false, 13, 2.0, 1.0},
        {"L in strips along its inner face", ellStrips, ellStripFaces, 1.0, 0, true, 14, 2.0, 1.0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ServerHost h;
        ASSERT_TRUE(h.Run("new\nlayers 1\n"));
        h.AddMesh(c.points, c.faces);
        h.SelectAll();
        double const before = LegVolume(LegFaces(h));
        ASSERT_NEAR(before, c.below + c.above, 1e-9);
        std::string const x = std::to_string(c.cut);
        std::string const blades = c.blades > 0
                                       ? "set \"Side Blades\" 1\nset Count " +
                                             std::to_string(c.blades) + "\nset Distance 1\n"
                                       : "set \"Side Blades\" 0\n";
        ASSERT_TRUE(h.Run("activate KnifeTool\n" + blades + "click top at " + x +
                          " 0 -1\nclick top at " + x + " 0 3\naccept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const all = LegFaces(h);
        EXPECT_EQ(all.size(), c.count);
        // Each half: the faces on its side, and those in the plane facing away from it.
        std::vector<SrvPolygon> below, above;
        for (SrvPolygon const& f : all) {
            bool const lo = KnSide({f}, c.cut, -1).size() == 1;
            bool const hi = KnSide({f}, c.cut, 1).size() == 1;
            if (lo && hi)
                (SrvNewell(f.corners)[0] > 0 ? below : above).push_back(f);
            else
                (lo ? below : above).push_back(f);
        }
        for (auto const& [half, volume] :
             {std::pair(&below, c.below), std::pair(&above, c.above)}) {
            EXPECT_NEAR(LegVolume(*half), volume, 1e-9);
            if (volume > 0 && !c.tJoint) {
                EXPECT_TRUE(LegClosed(*half));
            }
            if (volume == 0) {
                EXPECT_TRUE(half->empty());
            }
        }
        EXPECT_NEAR(LegVolume(all), before, 1e-9);
    }
}
