/*
 * Drives the NURBS creation tools through the scene focus and checks the geometry they leave in
 * the nodes. Each test makes a tool by class key, feeds it clicks or drags in world coordinates,
 * and reads the result from the node's host model, the copy that outlives a focus. Expected values
 * come from plain geometry such as radii, areas and a circumcircle. Options are written before the
 * clicks or the build that should use them, and the focus ends before the nodes it works on are
 * dropped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "CreateToolKit.h"
#include "cell/EnumICell.h"
#include "options/ArcObjOpt.h"
#include "options/ArcToolSize.h"
#include "options/CircToolSize.h"
#include "options/OptStatSets.h"
#include "options/RectObjOpt.h"

namespace {

constexpr double c_pi = std::numbers::pi;

// Stands for the host polygon an existing curve was read from.
char s_host_token = 0;

// GoogleTest constructs a new fixture object for each test, so the scene and tool held by
// CKitDriver are not shared between tests.
class CreateNToolTest : public ::testing::Test, public CKitDriver {
protected:
    void SetUp() override { Up(); }
    // Down() ends the focus and destroys the tool before the scene, because the tool refers to the
    // scene and to a node in it.
    void TearDown() override { Down(); }
};

TEST_F(CreateNToolTest, TheRegistryMakesTheFiveToolsAndNoBase) {
    // The base's key creates nothing, yet IsSKeyInherited below still accepts it as an ancestor.
    EXPECT_EQ(Cell::CreateBySKey(CreateNTool::c_skey), nullptr);
    Cell* q = Cell::CreateBySKey(CreateNTool_IsDownNurbs::c_skey);
    ASSERT_NE(q, nullptr);
    delete q;
    struct Named {
        unsigned long long key;
        char const* name;
    };
    for (Named n : {Named{LineNTool::c_skey, "Line"}, Named{ArcNTool::c_skey, "Arc"},
                    Named{CircleNTool::c_skey, "Circle"}, Named{RectNTool::c_skey, "Rectangle"},
                    Named{PointNTool::c_skey, "Point"}}) {
        // CreateBySKey hands over a raw cell that the caller must delete; the unique_ptr does so
        // even when an ASSERT below leaves the test early.
        std::unique_ptr<Cell> c(Cell::CreateBySKey(n.key));
        auto* t = dynamic_cast<CreateNTool*>(c.get());
        ASSERT_NE(t, nullptr) << n.name;
        EXPECT_TRUE(Cell::IsSKeyInherited(n.key, CreateNTool::c_skey));
        EXPECT_STREQ(t->ChoiceName(), n.name);
        EXPECT_TRUE(t->IsTool());
        ASSERT_NE(t->ToolC(), nullptr);
    }
}

TEST_F(CreateNToolTest, LineToolMakesALineOfTwoPointsInANewObject) {
    CreateNTool& t = Make(LineNTool::c_skey);
    // The scene starts empty, so taking the focus in Make already asks for a node; the log is read
    // before the first click to show this.
    ASSERT_EQ(m_scene->m_log.size(), 1u); // a new object was asked for
    EXPECT_EQ(m_scene->m_log[0], "create");
    Click(V3(1, 2, 0));
    Click(V3(4, 6, 0));
    CKitWrap& w = Node();
    ASSERT_EQ(w.Host().m_elems.Length(), 1);
    // With n = 1 each segment gives just its two ends, so s[0] is the start of the line and s[1]
    // its end.
    std::vector<V3> const s = WorldSamples(w, 0, 1);
    ASSERT_GE(s.size(), 2u);
    EXPECT_NEAR((s.front() - V3(1, 2, 0)).Length(), 0, 1e-9);
    EXPECT_NEAR((s[1] - V3(4, 6, 0)).Length(), 0, 1e-9);
    // The first build opened the undo step; the end of the focus closes it.
    EXPECT_TRUE(m_scene->IsUndoActive());
    m_scene->ReleaseFocusChoice();
    EXPECT_FALSE(m_scene->IsUndoActive());
    EXPECT_EQ(m_scene->m_log.back(), std::string("end ") + CreateNTool::c_undo_name);
    (void)t;
}

TEST_F(CreateNToolTest, ArcToolMakesAnArcThroughItsPointsOnItsCircle) {
    CreateNTool& t = Make(ArcNTool::c_skey);
    auto& arc = static_cast<ArcNTool&>(t).Tool();
    // Three points fix one circle whatever role each click plays. For a centre (2, k), 4 + k^2 =
    // (1.5 - k)^2 gives k = -0.5833 and a radius of 2.0833.
    Click(V3(0, 0, 0));
    Click(V3(4, 0, 0));
    Click(V3(2, 1.5, 0));
    ASSERT_TRUE(arc.IsValidArc());
    CKitWrap& w = Node();
    ASSERT_EQ(w.Host().m_elems.Length(), 1);
    std::vector<V3> const s = WorldSamples(w, 0, 16);
    ASSERT_GE(s.size(), 3u);
    // The circle through three of the arc's own points.
    V3 const a = s.front(), b = s[s.size() / 2], c = s.back();
    // Four times the signed area of triangle abc. It divides the centre formula below and goes to
    // zero as the points line up, so it is asserted first.
    double const d = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    ASSERT_GT(std::fabs(d), 1e-9);
    double const a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    V3 const o((a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / d,
               (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / d, 0);
    double const r = (a - o).Length();
    EXPECT_NEAR(r, arc.Radius(), 1e-9);
    for (V3 const& p : s) EXPECT_NEAR((p - o).Length(), r, 1e-12);
    // The three clicked points lie on that circle.
    for (V3 const& p : {V3(0, 0, 0), V3(4, 0, 0), V3(2, 1.5, 0)})
        EXPECT_NEAR((p - o).Length(), r, 1e-12);
}

TEST_F(CreateNToolTest, CircleToolMakesCirclesAndEllipsesOfTheRadii) {
    CreateNTool& t = Make(CircleNTool::c_skey);
    auto& circ = static_cast<CircleNTool&>(t).Tool();
    Click(V3(1, 1, 0));
    Click(V3(4, 5, 0));
    CKitWrap& w = Node();
    ASSERT_EQ(w.Host().m_elems.Length(), 1);
    // The radius is the distance between the clicks: (4, 5) - (1, 1) = (3, 4), length 5, hence the
    // area 25 pi, about 78.54.
    EXPECT_NEAR(circ.RadiusA(), 5, 1e-9);
    for (V3 const& p : WorldSamples(w, 0, 8)) EXPECT_NEAR((p - V3(1, 1, 0)).Length(), 5, 1e-12);
    CurveRegion const r = NodeRegion(w);
    EXPECT_NEAR(r.area, 25 * c_pi, 1e-5); // the sampling of the radius-5 arcs
    EXPECT_EQ(r.open, 0);

    // The ellipse of the given radii: the panel's mode and sizes, then a build.
    circ.ChangeMode(3);
    // No click follows these writes, so Build() is called by hand to carry them into the node.
    // Radii 3 and 2 give an area of 6 pi, about 18.85.
    HCell* size = static_cast<HCell*>(circ.TagM(CircTool::e_TagSize).GetM());
    OptSetSetDbl(*size, CircToolSize::e_RadiusA, 3);
    OptSetSetDbl(*size, CircToolSize::e_RadiusB, 2);
    t.Build();
    ASSERT_EQ(w.Host().m_elems.Length(), 1); // replaced, not piled up
    CurveRegion const e = NodeRegion(w);
    EXPECT_NEAR(e.area, 6 * c_pi, 1e-6);
}

TEST_F(CreateNToolTest, RectangleToolMakesAClosedRectangle) {
    SetSetOpt(Opt::e_Rect, RectObjOpt::e_Mode, 1); // corner to corner
    CreateNTool& t = Make(RectNTool::c_skey);
    Click(V3(1, 1, 0));
    Click(V3(4, 3, 0));
    CKitWrap& w = Node();
    ASSERT_EQ(w.Host().m_elems.Length(), 1);
    auto const* c = dynamic_cast<BaseCurve<double> const*>(w.Host().m_elems[0]);
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->m_closed);
    EXPECT_EQ(c->SegCount(), 4);
    // Corners (1, 1) and (4, 3) give sides 3 and 2, so an area of 6. NodeRegion undoes the node's
    // frame, so the direction of the outline is judged as seen in world XY.
    CurveRegion const r = NodeRegion(w);
    EXPECT_NEAR(r.area, 6, 1e-9);
    EXPECT_EQ(r.misoriented, 0);
    (void)t;
}

TEST_F(CreateNToolTest, PointToolAddsAFreePointAndKeepsTheObject) {
    CKitWrap& w = m_scene->AddC(NKitCurves(), true);
    // With a node selected the tool works on it instead of asking for a new one, so its two curves
    // must still be there afterwards.
    Make(PointNTool::c_skey);
    EXPECT_EQ(m_tool->m_wrap.GetObj(), &w); // the selected object is taken over
    Click(V3(5, 7, 0));
    EXPECT_EQ(w.Host().m_elems.Length(), 2);
    ASSERT_EQ(w.Host().m_points.Length(), 7);
    // The new point is the last of seven, index 6. Its m_pos is in the node's own coordinates and
    // has to be carried to world before it is compared with the click.
    V3 q;
    w.m_cs.CalcPntCsToWorld(q, w.Host().m_points.m_pnts[6].m_pos);
    EXPECT_NEAR((q - V3(5, 7, 0)).Length(), 0, 1e-9);
}

// A selected object holding one host-linked circle of radius 2 at the origin.
CKitWrap& CircleObject(CKitScene& s) {
    auto* m = new Nurbs<double>();
    int const i = m->AddCircle(ec_TCirMode(), 2, 0, 0, true, nullptr, nullptr);
    m->m_elems[i]->m_elem_i = i;
    // Just a non-null address: the token is a char, so this pointer must not be followed.
    m->m_elems[i]->m_host_pol = reinterpret_cast<st_GCorePolygon*>(&s_host_token);
    m->m_elems[i]->RefreshBox();
    m->AllocPntTopo();
    // The node keeps the model as its host copy, so it is not deleted here. The returned reference
    // is good until m_wraps is reset.
    return s.AddC(m, true);
}

TEST_F(CreateNToolTest, CreationCombinesByTheChosenBoolean) {
    struct Case {
        int mode;
        double area;
    };
    // Area shared by two circles of radius 2 with centres 2 apart: 8.378 - 3.464 = 4.913. The
    // union is then 25.133 - 4.913 = 20.219, and the old circle less the new one 12.566 - 4.913 =
    // 7.653.
    double const lens = 2 * 4 * std::acos(2.0 / 4) - 1 * std::sqrt(16 - 4);
    for (Case c : {Case{e_CreateBoolAdd, 8 * c_pi - lens}, Case{e_CreateBoolSub, 4 * c_pi - lens},
                   Case{e_CreateBoolOff, 4 * c_pi + 4 * c_pi}}) {
        // The focus ends first, because the previous pass's tool still works on a node that
        // Reset() drops.
        m_scene->ReleaseFocusChoice();
        m_scene->m_wraps.Reset();
        CKitWrap& w = CircleObject(*m_scene);
        SetOpt(Opt::e_BoolMode, c.mode);
        Make(CircleNTool::c_skey);
        ASSERT_EQ(m_tool->m_wrap.GetObj(), &w) << c.mode;
        EXPECT_TRUE(SendButMessage(m_tool.get(), CreateNTool_IsDownNurbs::c_skey).GetObj())
            << c.mode;
        // A circle of radius 2 about (2, 0): crossing the old one.
        Click(V3(2, 0, 0));
        Click(V3(4, 0, 0));
        if (c.mode == e_CreateBoolOff) {
            // Without a boolean the circles stay two overlapping elements, so their number is
            // checked instead of a region.
            EXPECT_EQ(w.Host().m_elems.Length(), 2) << c.mode;
            continue;
        }
        CurveRegion const r = NodeRegion(w);
        EXPECT_NEAR(r.area, c.area, 1e-6) << c.mode;
        EXPECT_EQ(r.open, 0) << c.mode;
        EXPECT_EQ(r.misoriented, 0) << c.mode;
        ASSERT_NE(m_tool->m_bool.m_obj, nullptr) << c.mode;
    }
}

TEST_F(CreateNToolTest, TheBooleanButtonsFollowTheDownModel) {
    Make(RectNTool::c_skey);
    // g refers into the tool, which the driver keeps after the focus ends, so the same group can
    // be read again further down.
    ButGroup<double>& g = m_tool->ToolM()->ButScrM().GroupM(0);
    int found = 0;
    for (int k = 0; k < g.Length(); ++k) {
        // Name() may be null, and building a std::string from a null pointer is undefined.
        std::string const n = g[k]->Name() != nullptr ? g[k]->Name() : "";
        if (n == "ADD" || n == "SUB" || n == "INT" || n == "CUT") {
            ++found;
            // A new object's node has a down model: the buttons are enabled.
            EXPECT_TRUE(g[k]->IsEnabled()) << n;
        }
    }
    // Without this count the loop would also pass on a group holding none of the four buttons.
    EXPECT_EQ(found, 4);
    m_scene->ReleaseFocusChoice();
    // Once the focus ended the node has no focus buffer: disabled.
    for (int k = 0; k < g.Length(); ++k) {
        if (std::string(g[k]->Name() != nullptr ? g[k]->Name() : "") == "ADD") {
            EXPECT_FALSE(g[k]->IsEnabled());
        }
    }
}

TEST_F(CreateNToolTest, TheObjectKeepsItsFreePointsWhateverTheBoolean) {
    for (int mode : {e_CreateBoolOff, e_CreateBoolAdd, e_CreateBoolCut}) {
        m_scene->ReleaseFocusChoice();
        m_scene->m_wraps.Reset();
        CKitWrap& w = CircleObject(*m_scene);
        // (7, 7) lies outside both circles, about 8.6 from the new centre (2, 0), so neither curve
        // touches it.
        w.Host().m_points.AddPoint(V3(7, 7, 0), 4);
        SetOpt(Opt::e_BoolMode, mode);
        Make(CircleNTool::c_skey);
        Click(V3(2, 0, 0));
        Click(V3(4, 0, 0));
        int found = 0;
        for (int p = 0; p < w.Host().m_points.Length(); ++p)
            if ((w.Host().m_points.m_pnts[p].m_pos - V3(7, 7, 0)).Length() < 1e-12) ++found;
        // Exactly one: zero would mean the write lost the point, two that it was copied in twice.
        EXPECT_EQ(found, 1) << mode;
    }
}

// Every creation tool on an empty scene, a selected box and selected curves: clicked, dragged,
// cancelled or committed, and made again, ends without a fault, and a build without a
// construction writes the object back unchanged.
TEST_F(CreateNToolTest, EveryCreationToolWalksThroughClicksDragsAndEnds) {
    unsigned long long const keys[] = {LineNTool::c_skey, ArcNTool::c_skey, CircleNTool::c_skey,
                                       RectNTool::c_skey, PointNTool::c_skey};
    // Three scenes, five tools, five modes and two rounds make 150 runs; scene 0 has no node at
    // the start.
    for (int scene = 0; scene < 3; ++scene)
        for (unsigned long long key : keys)
            for (int mode : {0, 1, 2, 3, 4}) {
                m_scene->ReleaseFocusChoice();
                m_scene->m_wraps.Reset();
                if (scene == 1) m_scene->AddC(NKitBox(), true);
                if (scene == 2) m_scene->AddC(NKitCurves(), true);
                SetOpt(Opt::e_BoolMode, mode);
                // The remainder keeps this option within 0 to 2, so modes 3 and 4 reuse 0 and 1.
                SetOpt(Opt::e_PntBoolMode, mode % 3);
                // Both rounds share the nodes, so the second starts from whatever the first left
                // behind.
                for (int round = 0; round < 2; ++round) {
                    Make(key);
                    m_tool->Build(); // nothing constructed yet
                    Click(V3(0.5, 0.25, 0));
                    Drag(V3(0.5, 0.25, 0), V3(2.5, 1.5, 0));
                    Click(V3(1.5, 3, 0));
                    RecordingViewport<double> vp;
                    m_tool->Draw(vp, nullptr);
                    // Sent in the first round alone, so a construction is ended once with the key
                    // and once by the loss of focus by itself.
                    if (round == 0) m_tool->KeyCallback(static_cast<e_KeyCode>(1));
                    m_scene->ReleaseFocusChoice();
                }
                // A step still open here would mean that an ending did not close what a build had
                // opened.
                EXPECT_FALSE(m_scene->IsUndoActive()) << key << " " << mode << " " << scene;
            }
}

} // namespace
