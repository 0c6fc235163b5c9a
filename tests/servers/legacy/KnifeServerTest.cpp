// The knife tool driven end to end through the stand-in host: a selected box cut across in the
// top view has every face split where the knife's plane crosses it, each piece wholly on one side
// with the area of the box's surface on that side; nothing is cut before the end point; the
// panel's folds and hidden values. (The cut splits the faces; it does not cap the halves.)

#include "LegacyTestKit.h"

#include "servers/legacy/KnifeServer.h"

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
        h.AddMesh(c_leg_box_points, c_leg_box_faces);
        h.SelectAll();
        ASSERT_TRUE(h.Run("activate KnifeTool\nset \"Side Blades\" 0\nclick top at " +
                          std::to_string(cut) + " 0 -1\n"));
        // Only the start: nothing is cut yet.
        EXPECT_EQ(LegFaces(h).size(), 6u);
        ASSERT_TRUE(h.Run("click top at " + std::to_string(cut) + " 0 1\n"));
        EXPECT_TRUE(h.host.Reports().empty());
        std::vector<SrvPolygon> const faces = LegFaces(h);
        std::vector<SrvPolygon> const left = KnSide(faces, cut, -1);
        std::vector<SrvPolygon> const right = KnSide(faces, cut, 1);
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
        ASSERT_TRUE(h.Run("accept\n"));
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
    double dist = -1;
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlDist, &dist), VH_XPSET_REFRESH);
    EXPECT_EQ(dist, 0.0);
    EXPECT_EQ(LegDouble(GetKnife(inst, e_KnifeCtlDist)), 0.0);
    ASSERT_EQ(SetKnife(inst, e_KnifeCtlBlades, &off), VH_XPSET_REFRESH);
    EXPECT_EQ(SetKnife(inst, 0x8777, &on), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}
