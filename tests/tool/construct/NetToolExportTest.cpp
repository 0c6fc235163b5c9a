// The chain's exports in world space, in the tool frame, homogeneous and shifted along the point
// normals; the guides and the curve it draws; and its part of a numeric panel with the enable
// conditions and the effects of its controls.

#include "NetToolKit.h"

#include "RecordingViewport.h"
#include "base/Vec4.h"
#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "scene/NumPanel.h"
#include "scene/Viewport.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

// A scene viewport that records what is drawn.
class NetExportViewport : public RecordingViewport<double, Viewport> {
public:
    int CountText(std::string const& t) const {
        int n = 0;
        for (auto const& c : m_calls)
            if (c.text == t) ++n;
        return n;
    }
    int CountLines(e_Col col) const {
        int n = 0;
        for (auto const& c : m_calls)
            if (c.kind == Line && c.col == col) ++n;
        return n;
    }
};

// A panel that keeps what the chain tool adds: kind, label, path, unit, range, condition and
// the class of a button's message.
class NetExportPanel : public LwNumPanel {
public:
    struct Item {
        std::string kind;
        std::string label;
        std::unique_ptr<TagPath> path;
        int unit = -1;
        double lo = 0.0;
        double hi = 0.0;
        std::unique_ptr<PanelCondition> cond;
        unsigned long long message = 0;
    };
    std::vector<Item> m_items;

    Item& Add(char const* kind, char const* label, TagPath const* path,
              ConditionWrapper const* cond) {
        Item it;
        it.kind = kind;
        it.label = label != nullptr ? label : "";
        if (path != nullptr) it.path = std::make_unique<TagPath>(*path);
        if (cond != nullptr) it.cond.reset(cond->CloneCondition());
        m_items.push_back(std::move(it));
        return m_items.back();
    }
    void AddSeparator(s_PanGenHelper&) override { Add("sep", nullptr, nullptr, nullptr); }
    void AddBoolControl(s_PanGenHelper&, TagPath const& path, char const* label,
                        ConditionWrapper const& cond) override {
        Add("bool", label, &path, &cond);
    }
    void AddDblControl(s_PanGenHelper&, TagPath const& path, e_UnitType unit,
                       DblParamCell const& param, char const* label,
                       ConditionWrapper const& cond) override {
        Item& it = Add("dbl", label, &path, &cond);
        it.unit = unit;
        it.lo = param.m_range[0];
        it.hi = param.m_range[param.m_range.Length() - 1];
    }
    void AddBtnControl(s_PanGenHelper&, TagPath const& path, SObject<Cell>& action,
                       char const* label, ConditionWrapper const& cond) override {
        Item& it = Add("btn", label, &path, &cond);
        it.message = action.m_obj != nullptr ? action.m_obj->CellSKey() : 0;
        action.ResetObj();
    }
    void AddHiddenDataControl(s_PanGenHelper&, TagPath const& path) override {
        Add("hidden", nullptr, &path, nullptr);
    }
    bool Enabled(int i) {
        PanelCondition* c = m_items[i].cond.get();
        return c == nullptr || c->Condition(*this);
    }
};

class NetToolExportTest : public NetChainFixture {
protected:
};

} // namespace

TEST_F(NetToolExportTest, ExportsFailBeforeTwoPointsAndSkipRepeatedPositions) {
    NetTool::Pts3 pos;
    DynamicArray<double> vals;
    EXPECT_FALSE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    ClickOrtho(m_tool, 2, NV3(2, 2, 0));
    EXPECT_FALSE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    EXPECT_EQ(pos.Length(), 0);
    // A second point on the first: one position, and false.
    m_tool.AddPnt(NV3(2, 2, 0));
    m_tool.Refresh();
    EXPECT_FALSE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    EXPECT_EQ(pos.Length(), 1);
    // A third point elsewhere: two positions with their values, and true.
    pos.Reset();
    vals.Reset();
    m_tool.AddPnt(NV3(5, 6, 0));
    m_tool.Refresh();
    ASSERT_TRUE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    ASSERT_EQ(pos.Length(), 2);
    EXPECT_TRUE(NetNear(pos[0], NV3(2, 2, 0)));
    EXPECT_TRUE(NetNear(pos[1], NV3(5, 6, 0)));
    // A polyline's handles edit nothing: every value is 0.
    ASSERT_EQ(vals.Length(), 2);
    EXPECT_EQ(vals[0], 0.0);
    // The exports append: a second export doubles the array.
    ASSERT_TRUE(m_tool.ExportChain(pos, nullptr, nullptr, nullptr));
    EXPECT_EQ(pos.Length(), 4);
}

TEST_F(NetToolExportTest, ACurveExportsItsWeightsAsValues) {
    SetGlobalLineType(NetTool::e_LineCurve);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(5, 2, 0), NV3(5, 6, 0)});
    m_tool.ChangeIndex(1);
    m_tool.ChangeValue(2.5);
    m_tool.ChangeIndex(2);
    m_tool.ChangeValue(-3.0); // a weight never goes below 0
    m_tool.Refresh();
    NetTool::Pts3 pos;
    DynamicArray<double> vals;
    ASSERT_TRUE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    ASSERT_EQ(vals.Length(), 3);
    EXPECT_EQ(vals[0], 1.0);
    EXPECT_EQ(vals[1], 2.5);
    EXPECT_EQ(vals[2], 0.0);
}

TEST_F(NetToolExportTest, AnOwnersValueTypeStaysAndThePointsCarryTheirRadii) {
    // A polyline by the line type, but the owner makes the handles edit the corner radii.
    m_tool.m_ownerValType = true;
    auto* vt = static_cast<ValType*>(m_tool.ToolValTypeTag().GetM());
    vt->Set(ValType::e_KindDist, ValType::e_AdjShift, 1);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(5, 2, 0), NV3(5, 6, 0)});
    m_tool.ChangeIndex(1);
    m_tool.ChangeValue(0.75);
    m_tool.Refresh();
    EXPECT_EQ(vt->Type(), ValType::e_KindDist);
    NetTool::Pts3 pos;
    DynamicArray<double> vals;
    ASSERT_TRUE(m_tool.ExportChain(pos, &vals, nullptr, nullptr));
    ASSERT_EQ(vals.Length(), 3);
    EXPECT_EQ(vals[0], 0.0);
    EXPECT_EQ(vals[1], 0.75);
    EXPECT_EQ(vals[2], 0.0);
    // Without the owner's say the line type decides again: no values.
    m_tool.m_ownerValType = false;
    m_tool.ToolValTypeTag().Dirty();
    m_tool.Refresh();
    EXPECT_EQ(vt->Type(), -1);
}

TEST_F(NetToolExportTest, TheToolFrameFormGivesPlaneCoordinatesFromTheToolOrigin) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(5, 2, 0), NV3(5, 6, 0)});
    CSys<double> f;
    ASSERT_TRUE(m_tool.CalcToolRCSys(f));
    // The tool origin is the first point; the frame is the work plane's.
    EXPECT_TRUE(NetNear(f.origin, NV3(2, 2, 0)));
    NetTool::Pts3 pos;
    ASSERT_TRUE(m_tool.ExportChainCS(pos, nullptr, nullptr, nullptr));
    ASSERT_EQ(pos.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        NV3 w;
        f.CalcPntCsToWorld(w, pos[i]);
        EXPECT_TRUE(NetNear(w, m_tool.HndPos(i))) << i;
        NV3 plane = m_tool.PntP(i)->Pos() - m_tool.PntP(0)->Pos();
        EXPECT_TRUE(NetNear(pos[i], plane)) << i;
    }
    // Homogeneous: the same with w = 1.
    NetTool::Pts4 pos4;
    SObject<NetTool::Pts3> tan;
    ASSERT_TRUE(m_tool.ExportChainCS(pos4, tan));
    ASSERT_EQ(pos4.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(pos4[i].w, 1.0);
        EXPECT_TRUE(NetNear(NV3(pos4[i].x, pos4[i].y, pos4[i].z), pos[i]));
    }
    EXPECT_EQ(tan.m_obj, nullptr);
}

TEST_F(NetToolExportTest, TheHomogeneousFormGivesUnitTangentsTheSecondFromTheFourthToTheThird) {
    m_tool.IniTangent();
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 5, 0)});
    *m_tool.TagM(NetTool::e_Tangent).IntDirt() = 1;
    m_tool.Refresh();
    ASSERT_TRUE(m_tool.IsTangentAvail());
    NetTool::Pts4 pos4;
    SObject<NetTool::Pts3> tan;
    ASSERT_TRUE(m_tool.ExportChainCS(pos4, tan));
    ASSERT_NE(tan.m_obj, nullptr);
    ASSERT_EQ(tan.m_obj->Length(), 2);
    NV3 const t0 = m_tool.m_tangentHnds[0]->m_pos, t1 = m_tool.m_tangentHnds[1]->m_pos;
    NV3 const t2 = m_tool.m_tangentHnds[2]->m_pos, t3 = m_tool.m_tangentHnds[3]->m_pos;
    CSys<double> const& w = m_tool.WorkCSys();
    NV3 e0;
    NV3 e1;
    w.CalcVectorWorldToCs(e0, (t1 - t0).Unit());
    w.CalcVectorWorldToCs(e1, (t2 - t3).Unit());
    EXPECT_TRUE(NetNear((*tan.m_obj)[0], e0));
    EXPECT_TRUE(NetNear((*tan.m_obj)[1], e1));
    EXPECT_NEAR((*tan.m_obj)[0].Length(), 1.0, 1e-12);
    EXPECT_NEAR((*tan.m_obj)[1].Length(), 1.0, 1e-12);
}

TEST_F(NetToolExportTest, OffsetExportsShiftAlongTheNormalsAndCapOpenChains) {
    // A user work plane makes construction handles, whose normal is the plane's.
    SetUcsMode(Ucs::e_ModeAuto);
    NetTool tool;
    tool.IniMode(NetTool::e_ModeFree);
    ChainTop(tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(9, 6, 0)});
    int const n = tool.PntCount();
    ASSERT_EQ(n, 4);
    NV3 const k = tool.WorkCSys().k;
    struct Case {
        double d;
        bool caps;
        bool locked;
        int count;
        bool capped;
    } const cases[] = {{0.0, true, false, 4, false},
                       {0.5, true, false, 6, true},
                       {0.5, false, false, 4, false},
                       {0.5, true, true, 4, false}};
    for (Case const& c : cases) {
        *tool.TagM(NetTool::e_Locked).IntDirt() = c.locked ? 1 : 0;
        tool.Refresh();
        NetTool::Pts3 pos;
        NetTool::Pts3 norms;
        DynamicArray<double> vals;
        ASSERT_TRUE(tool.ExportChainOffset(pos, &vals, &norms, c.d, c.caps));
        ASSERT_EQ(pos.Length(), c.count) << c.d << " " << c.caps << " " << c.locked;
        EXPECT_EQ(norms.Length(), c.count);
        EXPECT_EQ(vals.Length(), c.count);
        int const first = c.capped ? 1 : 0;
        if (c.capped) {
            EXPECT_TRUE(NetNear(pos[0], tool.HndPos(0)));
            EXPECT_TRUE(NetNear(pos[c.count - 1], tool.HndPos(n - 1)));
        }
        for (int i = 0; i < n; ++i) {
            EXPECT_TRUE(NetNear(pos[first + i], tool.HndPos(i) + k * c.d)) << i;
            EXPECT_TRUE(NetNear(norms[first + i], k)) << i;
        }
    }
    tool.Reset();
}

TEST_F(NetToolExportTest, InTheToolFrameAPlainHandleWithoutPickIsShiftedAlongTheFramesK) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0)});
    // Plain handles (no user work plane): their picks are dropped, so they have no normal.
    for (int i = 0; i < 3; ++i) m_tool.PntHnd(i)->SetPick(nullptr);
    NetTool::Pts3 pos;
    NetTool::Pts3 norms;
    ASSERT_TRUE(m_tool.ExportChainOffsetCS(pos, nullptr, &norms, 0.25, false));
    ASSERT_EQ(pos.Length(), 3);
    CSys<double> f;
    ASSERT_TRUE(m_tool.CalcToolRCSys(f));
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(NetNear(norms[i], NV3(0, 0, 1))) << i;
        NV3 w;
        f.CalcPntCsToWorld(w, pos[i]);
        EXPECT_TRUE(NetNear(w, m_tool.HndPos(i) + f.k.Unit() * 0.25)) << i;
    }
    // In world space the same handles have no normal and are not shifted.
    NetTool::Pts3 world;
    ASSERT_TRUE(m_tool.ExportChainOffset(world, nullptr, nullptr, 0.25, false));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(NetNear(world[i], m_tool.HndPos(i))) << i;
}

TEST_F(NetToolExportTest, TheGuidesMarkEveryInnerCornerAndEverySegment) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0), NV3(2, 6, 0)});
    struct Case {
        bool locked;
        int corners;
        int segments;
    } const cases[] = {{false, 2, 3}, {true, 4, 4}};
    for (Case const& c : cases) {
        *m_tool.TagM(NetTool::e_Locked).IntDirt() = c.locked ? 1 : 0;
        m_tool.Refresh();
        NetExportViewport vp;
        vp.m_axis = static_cast<e_PAxis>(2);
        vp.m_pixSize = 0.01;
        m_tool.DrawHelpers(vp, false, true, true, false, true, true);
        EXPECT_EQ(vp.CountText("90.00"), c.corners) << c.locked;
        // Every segment (the closing one of a locked chain included) is 4 units long.
        EXPECT_EQ(vp.CountText("4"), c.segments);
        // The control polygon (helper colour) and the indices.
        EXPECT_EQ(vp.CountLines(e_ColHelper), c.segments);
        for (char const* id : {"0", "1", "2", "3"}) EXPECT_EQ(vp.CountText(id), 1);
    }
    // Nothing before the first click.
    NetTool fresh;
    fresh.IniMode(NetTool::e_ModeFree);
    NetExportViewport vp;
    fresh.DrawHelpers(vp, true, true, true, true, true, true);
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST_F(NetToolExportTest, TheStepLabelCountsTheStepsOfTheLastSegment) {
    HCell opt;
    Tag& on = opt.AddTag("Step", new IntCell(1));
    Tag& dist = opt.AddTag("StepDist", new DistCell(0.25));
    Tag& off = opt.AddTag("StepOffset", new DistCell(0.1));
    m_tool.SetStepSnap(on, dist, Vec2<int>(3, 2));
    m_tool.SetStepOffset(off);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(3, 2, 0)});
    DragOrtho(m_tool, 2, NV3(3, 2, 0), NV3(3.02, 2, 0));
    ASSERT_NEAR(m_tool.DistanceLast(), 1.1, 1e-9);
    NetExportViewport vp;
    vp.m_axis = static_cast<e_PAxis>(2);
    m_tool.DrawHelpers(vp, false, false, false, false, false, false);
    EXPECT_EQ(vp.CountText("s 4"), 1);
}

TEST_F(NetToolExportTest, TheChainDrawnAsACurveFollowsItsLineType) {
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0)});
    struct Case {
        int lineType;
        bool drawn;
    } const cases[] = {{0, true}, {1, true}, {2, true}, {3, false}, {-1, false}};
    for (Case const& c : cases) {
        RecordingViewport<double> vp;
        vp.m_axis = static_cast<e_PAxis>(2);
        m_tool.DrawCurve(vp, c.lineType, e_p3, false, e_ColTool, false);
        EXPECT_EQ(!vp.m_calls.empty(), c.drawn) << c.lineType;
        // Two points give a straight segment whatever the type: every point drawn lies on it.
        for (auto const& call : vp.m_calls) {
            if (call.kind != RecordingViewport<double>::Line) continue;
            for (NV3 const& p : {call.a, call.b}) {
                EXPECT_NEAR(p.y, 2.0, 1e-9);
                EXPECT_GE(p.x, 2.0 - 1e-9);
                EXPECT_LE(p.x, 6.0 + 1e-9);
            }
        }
    }
}

TEST_F(NetToolExportTest, ThePanelOffersLockCloseDeleteDistanceAndAngle) {
    NetExportPanel panel;
    panel.AddTagsRootPath(m_tool, ROOT_PATH_FULL);
    s_PanGenHelper help;
    NetTool::AddChainPanel(panel, help);
    std::vector<std::string> const kinds = {"bool", "bool", "btn", "btn",
                                            "sep",  "dbl",  "dbl", "hidden"};
    std::vector<std::string> const labels = {"Locked", "Auto Lock", "Close", "Delete",
                                             "",       "Distance",  "Angle", ""};
    ASSERT_EQ(panel.m_items.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(panel.m_items[i].kind, kinds[i]) << i;
        EXPECT_EQ(panel.m_items[i].label, labels[i]) << i;
    }
    EXPECT_EQ(panel.m_items[2].message, NetTool_Close::c_skey);
    EXPECT_EQ(panel.m_items[3].message, NetTool_DeleteLast::c_skey);
    EXPECT_EQ(panel.m_items[5].unit, UNIT_DIST);
    EXPECT_EQ(panel.m_items[5].lo, 0.0);
    EXPECT_EQ(panel.m_items[6].unit, UNIT_ANGLE);
    EXPECT_EQ(panel.m_items[6].lo, -std::numbers::pi);
    EXPECT_EQ(panel.m_items[6].hi, std::numbers::pi);
    // The paths lead to the tool's tags.
    EXPECT_EQ(&panel.TagPathToCell(*panel.m_items[0].path), m_tool.TagC(NetTool::e_Locked).Get());
    EXPECT_EQ(&panel.TagPathToCell(*panel.m_items[5].path), m_tool.TagC(NetTool::e_Dist).Get());
    EXPECT_EQ(&panel.TagPathToCell(*panel.m_items[6].path), m_tool.TagC(NetTool::e_Angle).Get());
    EXPECT_EQ(&panel.TagPathToCell(*panel.m_items[7].path), m_tool.TagC(NetTool::e_Points).Get());

    // Enable states: nothing before the first click; "Distance" from two points, "Angle" from
    // three; "Locked" once the chain is lockable or locked.
    EXPECT_FALSE(panel.Enabled(0));
    EXPECT_TRUE(panel.Enabled(1));
    EXPECT_FALSE(panel.Enabled(5));
    EXPECT_FALSE(panel.Enabled(6));
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0)});
    EXPECT_TRUE(panel.Enabled(5));
    EXPECT_FALSE(panel.Enabled(6));
    ClickOrtho(m_tool, 2, NV3(6, 6, 0));
    EXPECT_TRUE(panel.Enabled(6));
    EXPECT_FALSE(panel.Enabled(0));
    ClickOrtho(m_tool, 2, NV3(2, 6, 0));
    DragOrtho(m_tool, 2, NV3(2, 6, 0), NV3(2.05, 2.05, 0));
    EXPECT_TRUE(panel.Enabled(0));

    // An angle typed as -1 is within the control's range and acts as 0: the last segment folds
    // back onto the one before.
    m_tool.ChangeIndex(1);
    m_tool.LockUnLock(); // not lockable from here: nothing
    static_cast<DblCell*>(m_tool.TagM(NetTool::e_Angle).GetDirt())->ValM() = -1.0;
    m_tool.Refresh();
    EXPECT_NEAR(m_tool.AngleLast(), 0.0, 1e-9);
}

TEST_F(NetToolExportTest, ValueLabelsAndTheInsertionMarkerAreDrawnWhenAsked) {
    SetGlobalLineType(NetTool::e_LineCurve);
    ChainTop(m_tool, {NV3(2, 2, 0), NV3(6, 2, 0), NV3(6, 6, 0)});
    auto weights = [](NetExportViewport const& vp) {
        int n = 0;
        for (auto const& c : vp.m_calls)
            if (c.kind == NetExportViewport::TextRight) ++n;
        return n;
    };
    // With the values switch every point's weight is labelled.
    NetExportViewport all;
    all.m_axis = static_cast<e_PAxis>(2);
    m_tool.DrawHelpers(all, false, false, false, true, false, false);
    EXPECT_EQ(weights(all), 3);
    // Without it only the active point's, and only when a drag may adjust it (Shift here).
    NetExportViewport active;
    active.m_axis = static_cast<e_PAxis>(2);
    m_tool.DrawHelpers(active, true, false, false, false, false, false);
    EXPECT_EQ(weights(active), 1);
    NetExportViewport none;
    none.m_axis = static_cast<e_PAxis>(2);
    m_tool.DrawHelpers(none, false, false, false, false, false, false);
    EXPECT_EQ(weights(none), 0);
    // The insertion marker is a point where the cursor lies on the chain.
    HoverOrtho(m_tool, 2, NV3(4, 2, 0));
    ASSERT_NE(m_tool.m_newPnt.m_obj, nullptr);
    NetExportViewport marker;
    marker.m_axis = static_cast<e_PAxis>(2);
    m_tool.DrawHelpers(marker, false, false, false, false, false, false);
    int points = 0;
    for (auto const& c : marker.m_calls)
        if (c.kind == NetExportViewport::Pnt && c.col == e_ColPressed) {
            ++points;
            EXPECT_TRUE(NetNear(c.a, NV3(4, 2, 0), 1e-9));
        }
    EXPECT_EQ(points, 1);
}
