// The working-axis button of the tool base: bound to the global working-axis option, hanging
// centred below the tool's box, showing the stored axis and storing the view's.

#include "../scene/HndKit.h"
#include "../scene/OptTreeKit.h"
#include "../scene/SceneKit.h"

#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "objbase/ObjCells.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptionSetCells.h"
#include "scene/BTool.h"
#include "scene/SceneCells.h"
#include "sys/VirtualGate.h"

#include <gtest/gtest.h>

namespace {

class PAxisTool : public BTool {
    CELL_IDENTITY(BTool, "PAxisTool")
    static PAxisTool* Create() { return nullptr; }
    BBox2D<double> m_box;
    bool CalcVptBoxDefer(BBox2D<double>& out, BaseViewport<double> const&) override {
        out = m_box;
        return m_box.valid;
    }
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return false; }
};

class PAxisButTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The working-axis set is an object-layer class: registered before the tree is made.
        OptTreeUp(&RegisterObjCells);
    }
    void TearDown() override { OptTreeDown(); }
    static int StoredAxis() {
        HCell const* set =
            static_cast<HCell const*>(g_opt.m_obj->Global().TagC(GlobalOpt::e_PickPortAxis).Get());
        return set->TagC(0).Int();
    }
};

} // namespace

TEST_F(PAxisButTest, TheButtonStoresTheViewAxisInTheGlobalOption) {
    PAxisTool tool;
    tool.m_box.Set2Pnt(Vec2<double>(-10, -10), Vec2<double>(10, 10));
    Buttons<Tool>& set = tool.ButScrM();
    ASSERT_EQ(set.GroupCount(), 3);
    tool.IniPAxisBut();
    ASSERT_EQ(set.GroupCount(), 4);
    ButGroup<double>& g = set.GroupM(3);
    ASSERT_EQ(g.Length(), 1);
    EXPECT_EQ(g.m_type, e_ButGrpTool);
    EXPECT_EQ(StoredAxis(), 1);
    HndEvent ev(0.5);
    ev.m_vp.SetBox(Vec2<double>(-100, -80), Vec2<double>(100, 80));
    // Hanging centred 30 pixels below the tool's box.
    ButSize<double> const s = set.CalcSize(0.5);
    BBox2D<double> gb, bb;
    ASSERT_TRUE(g.CalcVptBox(gb, ev.m_vp, set.m_tool, s));
    EXPECT_DOUBLE_EQ(gb.max.y, -10 - 15);
    EXPECT_DOUBLE_EQ((gb.min.x + gb.max.x) / 2, 0.0);
    ASSERT_TRUE(g[0]->CalcBox(bb, gb, s));
    // Stored "Top" (1): shown in the top view, "Set" in the front view.
    ev.SetOrtho(1, HV3(0, 0, 0));
    ev.m_vp.Clear();
    tool.Draw(ev.m_vp, false, false, true);
    ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
    EXPECT_EQ(ev.m_vp.Texts()[0], "Top");
    ev.SetOrtho(2, HV3(0, 0, 0));
    ev.m_vp.Clear();
    tool.Draw(ev.m_vp, false, false, true);
    ASSERT_EQ(ev.m_vp.Texts().size(), 1u);
    EXPECT_EQ(ev.m_vp.Texts()[0], "Set");
    // A press in the front view stores 2 in the options.
    KitScene scene;
    ev.m_vpt = ev.m_downVpt = bb.CalcCagePnt(e_Cage9Centre);
    EXPECT_EQ(tool.MouseDown(ev, scene), MouseButDown);
    EXPECT_EQ(StoredAxis(), 2);
    EXPECT_EQ(tool.MouseUp(ev, scene), MouseButUp);
}

TEST_F(PAxisButTest, WithoutOptionsNoButtonIsAdded) {
    g_opt.ResetObj();
    PAxisTool tool;
    tool.IniPAxisBut();
    EXPECT_EQ(tool.ButScrM().GroupCount(), 3);
}
