// The jitter tool driven end to end through the stand-in host: two selected boxes jittered in
// the frame the user places with a click. Points mode moves every point by the offset taken
// from the frame to the world; Objects mode moves each box rigidly (its shape kept), scales it
// about its pivot and turns it, all the same for one seed on every run; the panel keeps each
// range's ends in order, hides what does not apply and clears to the neutral values.

#include "LegacyTestKit.h"

#include "servers/legacy/JitterServer.h"

#include "options/OptLeg.h"

namespace {

// Two unit boxes, the second 3 along x from the first, both selected.
void JitScene(ServerHost& h) {
    ASSERT_TRUE(h.Run("new\nlayers 1\n"));
    h.AddBox();
    std::vector<SrvVec> moved = c_srv_box_points;
    for (SrvVec& p : moved) p[0] += 3;
    h.AddMesh(moved, c_srv_box_faces);
    h.SelectAll();
}

// The corners of each box after the tool, box by box (a box is a face set whose points are
// shared): the faces split in two groups by their first corner's side of x = 1.5 before the
// tool is not usable after a move, so the groups are told by the surfaces' order of writing:
// the first six faces are the first box.
std::vector<std::vector<SrvVec>> JitBoxes(ServerHost& h) {
    std::vector<SrvPolygon> const faces = LegFaces(h);
    std::vector<std::vector<SrvVec>> out(2);
    for (std::size_t f = 0; f < faces.size(); ++f)
        for (SrvVec const& p : faces[f].corners) out[f < 6 ? 0 : 1].push_back(p);
    return out;
}

void JitSetInt(void* inst, unsigned long id, int v) {
    ASSERT_EQ(SetJitter(inst, id, &v), VH_XPSET_REFRESH);
}
void JitSet3(void* inst, unsigned long id, SrvVec v) {
    ASSERT_EQ(SetJitter(inst, id, v.data()), VH_XPSET_REFRESH);
}
void JitSetDouble(void* inst, unsigned long id, double v) {
    ASSERT_EQ(SetJitter(inst, id, &v), VH_XPSET_REFRESH);
}

CSys<double> JitFrame(ServerHost& h) {
    CSys<double> cs;
    auto* d = static_cast<st_JitterData*>(LegInstance(h));
    EXPECT_TRUE(d->tool->CalcToolRCSys(cs));
    return cs;
}

// How many of the host's reports hold text (a warning's, when text is one of the tool's).
int JitWarned(ServerHost& h, char const* text) {
    int n = 0;
    for (std::string const& r : h.host.Reports())
        if (r.find(text) != std::string::npos &&
            (r.find(": warning: ") != std::string::npos || text[0] == ':'))
            ++n;
    return n;
}

double JitDiameter(std::vector<SrvVec> const& pts) {
    double best = 0;
    for (SrvVec const& a : pts)
        for (SrvVec const& b : pts) best = std::max(best, SrvDist(a, b));
    return best;
}

} // namespace

TEST(JitterServer, PointsModeMovesEveryPointByTheOffsetInTheFrame) {
    ServerHost h;
    JitScene(h);
    std::vector<SrvPolygon> const before = LegFaces(h);
    ASSERT_TRUE(h.Run("activate JitterTool\n"));
    void* inst = LegInstance(h);
    JitSetInt(inst, e_JitterCtlGeom, 0);
    JitSetInt(inst, e_JitterCtlRandom, 1);
    JitSet3(inst, e_JitterCtlMoveMax, {0.5, -0.25, 0.125});
    // Nothing moves before the frame is placed.
    ASSERT_TRUE(h.Run("set \"Seed\" 5\n"));
    EXPECT_NEAR(SrvDist(LegFaces(h)[0].corners[0], before[0].corners[0]), 0, 1e-12);
    ASSERT_TRUE(h.Run("click top at 0.3 0 0.2\n"));
    CSys<double> const cs = JitFrame(h);
    Vec3<double> const w = cs.i * 0.5 + cs.j * -0.25 + cs.k * 0.125;
    std::vector<SrvPolygon> const after = LegFaces(h);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t f = 0; f < after.size(); ++f)
        for (std::size_t k = 0; k < after[f].corners.size(); ++k) {
            SrvVec const& a = before[f].corners[k];
            SrvVec const want{a[0] + w.x, a[1] + w.y, a[2] + w.z};
            EXPECT_NEAR(SrvDist(after[f].corners[k], want), 0, 1e-9);
        }
    ASSERT_TRUE(h.Run("accept\n"));
    EXPECT_TRUE(h.host.Reports().empty());
}

TEST(JitterServer, ObjectsMoveRigidlyAndTheSameSeedGivesTheSameResult) {
    std::vector<std::vector<SrvVec>> runs[2];
    for (int run = 0; run < 2; ++run) {
        ServerHost h;
        JitScene(h);
        ASSERT_TRUE(h.Run("activate JitterTool\n"));
        void* inst = LegInstance(h);
        JitSetInt(inst, e_JitterCtlGeom, 1);
        JitSetInt(inst, e_JitterCtlRandom, 0);
        JitSetInt(inst, e_JitterCtlSeed, 77);
        JitSet3(inst, e_JitterCtlMoveMax, {1, 1, 1});
        JitSet3(inst, e_JitterCtlMoveMin, {-1, -1, -1});
        JitSet3(inst, e_JitterCtlRotMax, {0.5, 0.5, 0.5});
        JitSet3(inst, e_JitterCtlRotMin, {-0.5, -0.5, -0.5});
        ASSERT_TRUE(h.Run("click top at 0 0 0\n"));
        runs[run] = JitBoxes(h);
        // Moved and turned, never bent: each box keeps its diagonal of sqrt 3.
        for (auto const& box : runs[run]) EXPECT_NEAR(JitDiameter(box), std::sqrt(3.0), 1e-9);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_TRUE(h.host.Reports().empty());
    }
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (std::size_t b = 0; b < runs[0].size(); ++b) {
        ASSERT_EQ(runs[0][b].size(), runs[1][b].size());
        for (std::size_t k = 0; k < runs[0][b].size(); ++k) EXPECT_EQ(runs[0][b][k], runs[1][b][k]);
    }
    // Both boxes moved, each by its own draws.
    EXPECT_GT(SrvDist(runs[0][0][0], c_srv_box_points[0]), 1e-6);
    EXPECT_GT(SrvDist(runs[0][1][0], {2.5, 0, -0.5}), 1e-6);
}

TEST(JitterServer, UniformScaleRestrictedToOneAxisStretchesAlongItOnly) {
    ServerHost h;
    JitScene(h);
    ASSERT_TRUE(h.Run("activate JitterTool\n"));
    void* inst = LegInstance(h);
    JitSetInt(inst, e_JitterCtlGeom, 1);
    JitSetInt(inst, e_JitterCtlRandom, 1);
    JitSetDouble(inst, e_JitterCtlScaleMax, 2.0);
    JitSetInt(inst, e_JitterCtlRestrict, 1);
    JitSetInt(inst, e_JitterCtlAxis, 1);
    ASSERT_TRUE(h.Run("click top at 0 0 0\n"));
    CSys<double> const cs = JitFrame(h);
    for (auto const& box : JitBoxes(h)) {
        // The extent along each of the frame's axes: only the frame's y is doubled.
        for (int a = 0; a < 3; ++a) {
            Vec3<double> const axis = a == 0 ? cs.i : (a == 1 ? cs.j : cs.k);
            double lo = 1e9, hi = -1e9;
            for (SrvVec const& p : box) {
                double const t = axis.x * p[0] + axis.y * p[1] + axis.z * p[2];
                lo = std::min(lo, t);
                hi = std::max(hi, t);
            }
            EXPECT_NEAR(hi - lo, a == 1 ? 2.0 : 1.0, 1e-9) << "axis " << a;
        }
    }
    ASSERT_TRUE(h.Run("accept\n"));
}

TEST(JitterServer, ThePanelKeepsTheRangesInOrderAndHidesWhatDoesNotApply) {
    ServerHost h;
    ASSERT_TRUE(h.Run("new\nlayers 1\nactivate JitterTool\n"));
    void* inst = LegInstance(h);
    JitSetInt(inst, e_JitterCtlGeom, 0);
    JitSetInt(inst, e_JitterCtlRandom, 0);
    // Points mode: no rotations, scales or pivot.
    for (unsigned long id : {e_JitterCtlRotMax, e_JitterCtlRotMin, e_JitterCtlScaleMax,
                             e_JitterCtlScaleMin, e_JitterCtlPivot, e_JitterCtlShowPivot})
        EXPECT_EQ(GetJitter(inst, id), nullptr) << id;
    EXPECT_NE(GetJitter(inst, e_JitterCtlMoveMin), nullptr);
    JitSet3(inst, e_JitterCtlMoveMax, {1, 1, 0});
    JitSet3(inst, e_JitterCtlMoveMin, {0.5, 0, 0});
    // A maximum below its minimum is raised to it, component by component.
    SrvVec mx{0.2, 1, 0};
    ASSERT_EQ(SetJitter(inst, e_JitterCtlMoveMax, mx.data()), VH_XPSET_REFRESH);
    auto const* shown = static_cast<double const*>(GetJitter(inst, e_JitterCtlMoveMax));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown[0], 0.5);
    EXPECT_EQ(shown[1], 1.0);
    // And a minimum above its maximum lowered.
    JitSet3(inst, e_JitterCtlMoveMin, {0, 2, 0});
    shown = static_cast<double const*>(GetJitter(inst, e_JitterCtlMoveMin));
    EXPECT_EQ(shown[1], 1.0);
    double nan[3] = {std::nan(""), 0, 0};
    EXPECT_EQ(SetJitter(inst, e_JitterCtlMoveMax, nan), VH_XPSET_IGNORED);
    // The scales: above 0 (one of 0 or less is refused and told), the minimum not above the
    // maximum.
    JitSetInt(inst, e_JitterCtlGeom, 1);
    JitSetDouble(inst, e_JitterCtlScaleMax, 1.5);
    JitSetDouble(inst, e_JitterCtlScaleMin, 3.0);
    EXPECT_EQ(LegDouble(GetJitter(inst, e_JitterCtlScaleMin)), 1.5);
    JitSetDouble(inst, e_JitterCtlScaleMin, -1.0);
    EXPECT_EQ(LegDouble(GetJitter(inst, e_JitterCtlScaleMin)), 1.5);
    // The host shows what the module told at the end of a step.
    ASSERT_TRUE(h.Run("layers 1\n"));
    ASSERT_EQ(h.host.Reports().size(), 1u);
    EXPECT_NE(h.host.Reports()[0].find("Scale Min must be at least 0.001%: -100% is not taken"),
              std::string::npos);
    // Uniform mode: the seed and the minima are not shown.
    JitSetInt(inst, e_JitterCtlRandom, 1);
    for (unsigned long id :
         {e_JitterCtlSeed, e_JitterCtlMoveMin, e_JitterCtlRotMin, e_JitterCtlScaleMin})
        EXPECT_EQ(GetJitter(inst, id), nullptr) << id;
    // The axis is taken only while Scale Restrict is on.
    JitSetInt(inst, e_JitterCtlRestrict, 0);
    EXPECT_EQ(GetJitter(inst, e_JitterCtlAxis), nullptr);
    int axis = 0;
    EXPECT_EQ(SetJitter(inst, e_JitterCtlAxis, &axis), VH_XPSET_IGNORED);
    EXPECT_EQ(options.m_obj->Int32(LegacyLeg::c_jitter_axis), 2);
    JitSetInt(inst, e_JitterCtlRestrict, 1);
    JitSetInt(inst, e_JitterCtlAxis, -1);
    EXPECT_EQ(LegInt(GetJitter(inst, e_JitterCtlAxis)), 2);
    // A negative seed is stored as 0.
    JitSetInt(inst, e_JitterCtlRandom, 0);
    JitSetInt(inst, e_JitterCtlSeed, -4);
    EXPECT_EQ(LegInt(GetJitter(inst, e_JitterCtlSeed)), 0);
    // "Clear All": no offsets, no turns, scale 1.
    ASSERT_TRUE(h.Run("button \"Clear All\"\n"));
    shown = static_cast<double const*>(GetJitter(inst, e_JitterCtlMoveMax));
    EXPECT_EQ(shown[0], 0.0);
    EXPECT_EQ(LegDouble(GetJitter(inst, e_JitterCtlScaleMax)), 1.0);
    EXPECT_EQ(LegDouble(GetJitter(inst, e_JitterCtlScaleMin)), 1.0);
    EXPECT_EQ(SetJitter(inst, 0x8777, &axis), VH_XPSET_IGNORED);
    ASSERT_TRUE(h.Run("cancel\n"));
    EXPECT_EQ(h.host.Reports().size(), 1u);
}

// A move range of no width at 0 moves nothing: the user is told once, by a warning naming the
// controls, and the selection stays. A negative maximum is folded, not refused: in random mode
// it is raised to the minimum (here 0, so nothing moves), in uniform mode it is a sound move.
TEST(JitterServer, AMoveRangeOfNothingKeepsTheSelectionAndSaysWhyOnce) {
    struct Case {
        int uniform;
        std::vector<std::string> idle; // "Move Max" values that move nothing, one after another
        char const* told;
    };
    Case const cases[] = {
        {0,
         {"0 0 0", "-1 -1 -1", "-1e6 0 0"},
         "Nothing is moved: the \"Move Max\" and the \"Move Min\" are 0."},
        {1, {"0 0 0", "1e-300 0 0"}, "Nothing is moved: the \"Move Max\" is 0."},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.uniform);
        ServerHost h;
        JitScene(h);
        std::vector<SrvPolygon> const before = LegFaces(h);
        ASSERT_TRUE(h.Run("activate JitterTool\n"));
        void* inst = LegInstance(h);
        JitSetInt(inst, e_JitterCtlGeom, 0);
        JitSetInt(inst, e_JitterCtlRandom, c.uniform);
        JitSet3(inst, e_JitterCtlMoveMin, {0, 0, 0});
        JitSet3(inst, e_JitterCtlMoveMax, {0.5, 0.25, 0.125});
        ASSERT_TRUE(h.Run("click top at 0.3 0 0.2\n"));
        EXPECT_GT(SrvDist(LegFaces(h)[0].corners[0], before[0].corners[0]), 1e-3);
        EXPECT_TRUE(h.host.Reports().empty());
        for (std::string const& v : c.idle) {
            SCOPED_TRACE(v);
            // A warning: the script goes on.
            ASSERT_TRUE(h.Run("set \"Move Max\" " + v + "\n"));
            std::vector<SrvPolygon> const now = LegFaces(h);
            ASSERT_EQ(now.size(), before.size());
            for (std::size_t f = 0; f < now.size(); ++f)
                for (std::size_t k = 0; k < now[f].corners.size(); ++k)
                    EXPECT_NEAR(SrvDist(now[f].corners[k], before[f].corners[k]), 0, 1e-12);
        }
        EXPECT_EQ(JitWarned(h, c.told), 1);
        EXPECT_EQ(JitWarned(h, ": error: "), 0);
        // A negative maximum: in uniform mode every point moves by it (a length of 1 along the
        // frame's first axis); in random mode it is raised to the minimum of 0.
        ASSERT_TRUE(h.Run("set \"Move Max\" -1 0 0\n"));
        EXPECT_NEAR(SrvDist(LegFaces(h)[0].corners[0], before[0].corners[0]), c.uniform, 1e-9);
        ASSERT_TRUE(h.Run("accept\n"));
        EXPECT_EQ(JitWarned(h, c.told), 1);
    }
}
