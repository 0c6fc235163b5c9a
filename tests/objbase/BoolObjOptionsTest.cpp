// A boolean object follows the stored boolean options and offers the auto-parent set of its own
// kind, while a plain working object offers the pick set.

#include "CurveMemElements.h"
#include "ObjectsRegistry.h"

#include "cell/Tag.h"
#include "objbase/BoolObj.h"
#include "options/Opt.h"
#include "options/OptStatSets.h"
#include "scene/BTool.h"
#include "scene/Buttons.h"

#include <gtest/gtest.h>

namespace {

// The registry as at start-up, with the options tree made after it, as the module does.
class BoolObjOptions : public ObjectsRegistry {
protected:
    void SetUp() override {
        ObjectsRegistry::SetUp();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        g_opt.ResetObj();
        ObjectsRegistry::TearDown();
    }
    static BoolObjOpt& TreeBoolOpt() { return *g_opt.m_obj->TagAs<BoolObjOpt>(Opt::e_BoolOpt); }
    static Tag& TagOf(HCell& cell, int i) { return static_cast<Tag&>(cell.TagM(i)); }
};

TEST_F(BoolObjOptions, EachKindOffersItsOwnAutoParentSet) {
    CurveMemElements mem;
    GObj plain(mem);
    BoolObj boolean(mem);
    HCell* const pick = g_opt.m_obj->TagAs<AutoParentOpt>(Opt::e_PickAutoParent);
    HCell* const bool_set = g_opt.m_obj->TagAs<AutoParentOpt>(Opt::e_BoolAutoParent);
    ASSERT_NE(pick, nullptr);
    ASSERT_NE(bool_set, nullptr);
    ASSERT_NE(pick, bool_set);
    EXPECT_EQ(plain.AutoParentOptSL().GetObj(), pick);
    EXPECT_EQ(boolean.AutoParentOptSL().GetObj(), bool_set);

    g_opt.ResetObj();
    EXPECT_EQ(plain.AutoParentOptSL().GetObj(), nullptr) << "no tree, no set";
    EXPECT_EQ(boolean.AutoParentOptSL().GetObj(), nullptr);
}

TEST_F(BoolObjOptions, InitialisationTakesTheStoredModeAndLinksBothWays) {
    ASSERT_NE(g_opt.m_obj->TagAs<BoolObjOpt>(Opt::e_BoolOpt), nullptr);
    *TreeBoolOpt().TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    *TreeBoolOpt().TagM(BoolObjOpt::e_Reduce).IntDirt() = 0;

    CurveMemElements mem;
    BoolObj o(mem);
    EXPECT_FALSE(o.IsBuildEnabled());
    o.IniObj();
    EXPECT_TRUE(o.IsBuildEnabled());
    EXPECT_EQ(o.BoolMode(), 2) << "the object takes the stored mode";
    EXPECT_EQ(o.BoolOptC()->Reduce(), 0);
    EXPECT_TRUE(o.IsParentModifier());

    for (int i : {int(BoolObjOpt::e_BoolMode), int(BoolObjOpt::e_Reduce)}) {
        Tag& mine = TagOf(*o.BoolOptM(), i);
        Tag& theirs = TagOf(TreeBoolOpt(), i);
        ASSERT_EQ(mine.LinkCount(), 1) << i;
        EXPECT_EQ(mine.m_links.m_obj->m_links[0]->GetObj(), &theirs);
        EXPECT_TRUE(theirs.m_links.m_obj->Find(*mine.ThisSLC()));
    }

    // A change on the object reaches the stored options as a pending change.
    g_opt.m_obj->Refresh();
    *o.BoolOptM()->TagM(BoolObjOpt::e_BoolMode).IntDirt() = 1;
    EXPECT_TRUE(TagOf(TreeBoolOpt(), BoolObjOpt::e_BoolMode).IsDirty());
}

TEST_F(BoolObjOptions, WithoutATreeTheObjectKeepsItsOwnSettings) {
    g_opt.ResetObj();
    CurveMemElements mem;
    BoolObj o(mem);
    o.IniObj();
    EXPECT_TRUE(o.IsBuildEnabled());
    EXPECT_EQ(o.BoolMode(), 0);
    EXPECT_EQ(TagOf(*o.BoolOptM(), BoolObjOpt::e_BoolMode).LinkCount(), 0);
}

// A tool of the least kind, and a boolean object that answers it as its tool.
class BoolObjTestTool : public BTool {
    CELL_IDENTITY(BTool, "BoolObjTestTool")
    static BoolObjTestTool* Create() { return nullptr; }
    bool CalcToolRCSys(CSys<double>&) override { return false; }
    bool IsPhased() const override { return false; }
};

class BoolObjWithTool : public BoolObj {
public:
    using BoolObj::BoolObj;
    BTool* tool = nullptr;
    BTool* ToolM() override { return tool; }
};

TEST_F(BoolObjOptions, InitialisationPutsTheModeButtonsIntoTheToolsCornerGroup) {
    *TreeBoolOpt().TagM(BoolObjOpt::e_BoolMode).IntDirt() = 2;
    CurveMemElements mem;
    BoolObjTestTool tool;
    BoolObjWithTool o(mem);
    o.tool = &tool;
    o.IniObj();

    ButGroup<double>* const corner = tool.ButScrM().m_corner.GetObj();
    ASSERT_NE(corner, nullptr);
    ASSERT_EQ(corner->Length(), 4);
    char const* const labels[4] = {"OFF", "ADD", "SUB", "INT"};
    for (int b = 0; b < 4; ++b) {
        But<double>* const but = o.BoolOptM()->m_buts[b].GetObj();
        ASSERT_NE(but, nullptr) << b;
        EXPECT_STREQ(but->Name(), labels[b]);
        EXPECT_EQ(but->m_cellBox.min, Vec2<int>(0, 3 - b)) << "OFF on top, INT at the bottom";
    }
    // The buttons act on the object's own mode, which follows the stored one.
    EXPECT_TRUE(o.BoolOptM()->m_buts[2].GetObj()->CalcState());
    EXPECT_FALSE(o.BoolOptM()->m_buts[0].GetObj()->CalcState());
    EXPECT_EQ(tool.ButScrM().m_right.GetObj()->Length(), 0) << "the other groups stay as made";

    BoolObjWithTool alone(mem);
    alone.IniObj();
    EXPECT_EQ(alone.BoolOptM()->m_buts[0].GetObj(), nullptr) << "no tool, no buttons";
}

} // namespace
