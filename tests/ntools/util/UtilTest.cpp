// The utility base: the selected nodes taken with fresh focus buffers for one focus and
// released after it, the per-node build over them, the clone lists, the write-back of a node's
// editable object, the global utility mode and the work-plane test.

#include "UtilKit.h"

#include "cell/EnumICell.h"

#include <string>

namespace {

// The least concrete utility: records its per-node steps; a tool only when asked.
class KitUtil : public Util {
    CELL_IDENTITY(Util, "KitUtil")
    static KitUtil* Create() { return new KitUtil(); }
    std::vector<int> m_built;
    int m_resets = 0;
    KitUtil() { KitUtil::IniPanel(); }
    void IniPanel() override {}
    void ResetDrawBuff() override { ++m_resets; }
    void Build(Wrap&, int i) override { m_built.push_back(i); }
    char const* ChoiceName() const override { return "Kit Util"; }
    using Util::Build;
};

class UtilTest : public UtilFixture {
protected:
    void SetUp() override {
        UtilFixture::SetUp();
        RegisterCellClass<KitUtil>();
    }
    std::unique_ptr<KitUtil> MakeKit() { return Make<KitUtil>(KitUtil::c_skey); }
};

} // namespace

TEST_F(UtilTest, AbstractBasesMakeNoCell) {
    for (char const* name : {"Util", "CutUtil", "UVUtil"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(Cell::FindCellDesc(Crc64(name)), nullptr) << "registered";
        EXPECT_EQ(Cell::CreateBySKey(Crc64(name)), nullptr);
    }
    EXPECT_TRUE(Cell::IsSKeyInherited(Util::c_skey, Choice::c_skey));
}

TEST_F(UtilTest, EmptySelectionBuildsNothing) {
    auto u = MakeKit();
    ASSERT_NE(u, nullptr);
    Focus(*u);
    EXPECT_EQ(u->SelCount(), 0);
    u->Build();
    EXPECT_TRUE(u->m_built.empty());
    EXPECT_EQ(u->m_resets, 1) << "the draw buffers are reset at every build";
    EXPECT_EQ(u->m_wrapClones.Length(), 0);
}

TEST_F(UtilTest, FocusGivesEverySelectedNodeFreshBuffersAndEndTakesThemAway) {
    UtilWrap& a = m_scene->AddNode();
    UtilWrap& b = m_scene->AddNode();
    UtilWrap& unselected = m_scene->AddNode(2, false);
    a.BeginWrapFocus();
    WrapFocusBuff const* old = a.FocusBuffM();
    ASSERT_NE(old, nullptr);
    auto u = MakeKit();
    Focus(*u);
    ASSERT_EQ(u->SelCount(), 2);
    EXPECT_NE(a.FocusBuffM(), nullptr);
    EXPECT_NE(b.FocusBuffM(), nullptr);
    EXPECT_EQ(unselected.FocusBuffM(), nullptr);
    u->Build();
    EXPECT_EQ(u->m_built, (std::vector<int>{0, 1}));
    EXPECT_EQ(u->m_wrapClones.Length(), 2);
    m_scene->ReleaseFocusChoice();
    EXPECT_EQ(a.FocusBuffM(), nullptr);
    EXPECT_EQ(b.FocusBuffM(), nullptr);
    EXPECT_EQ(u->SelCount(), 0);
    EXPECT_EQ(u->m_wrapClones.Length(), 0);
    // A build outside a focus only refreshes.
    u->m_built.clear();
    u->Build();
    EXPECT_TRUE(u->m_built.empty());
}

TEST_F(UtilTest, ANodeTheListCannotHandOutIsSkipped) {
    m_scene->AddNode();
    m_scene->m_sel.push_back(SSlave<Wrap>()); // a node that is gone
    m_scene->AddNode();
    auto u = MakeKit();
    Focus(*u);
    u->Build();
    EXPECT_EQ(u->m_built, (std::vector<int>{0, 2}));
}

TEST_F(UtilTest, CloneListsKeepAMatchingCountAndRemakeOtherwise) {
    UtilWrap& a = m_scene->AddNode();
    auto u = MakeKit();
    Focus(*u);
    u->Build();
    int const nodes = m_scene->m_wraps.Length();
    u->RefreshWrapClones(a, 0, 3);
    EXPECT_EQ(a.m_clonesMade, 3);
    EXPECT_EQ(m_scene->m_wraps.Length(), nodes + 3);
    ASSERT_EQ(u->m_wrapClones[0]->Length(), 3);
    Wrap const* first = (*u->m_wrapClones[0])[0]->GetObj();
    EXPECT_NE(first, nullptr);
    // The same count changes nothing.
    u->RefreshWrapClones(a, 0, 3);
    EXPECT_EQ(a.m_clonesMade, 3);
    EXPECT_EQ((*u->m_wrapClones[0])[0]->GetObj(), first);
    // A build keeps the lists that exist.
    u->Build();
    EXPECT_EQ(u->m_wrapClones[0]->Length(), 3);
    // A negative count deletes every clone and leaves an empty list.
    u->RefreshWrapClones(a, 0, -2);
    EXPECT_EQ(m_scene->m_deletes, 3);
    EXPECT_EQ(m_scene->m_wraps.Length(), nodes);
    EXPECT_EQ(u->m_wrapClones[0]->Length(), 0);
    // An index past the lists does nothing.
    u->RefreshWrapClones(a, 5, 2);
    EXPECT_EQ(a.m_clonesMade, 3);
}

TEST_F(UtilTest, EditOpensTheNodesObjectOnlyWhenItHasOne) {
    UtilWrap& editable = m_scene->AddNode(2);
    UtilKitBox(editable.m_mem, {0, 0, 0}, {1, 1, 1});
    UtilWrap& vemro = m_scene->AddNode(6);
    auto u = MakeKit();
    Focus(*u);
    SSlave<GObj> o = u->BeginEditByUtil(editable, 0x58);
    ASSERT_NE(o.GetObj(), nullptr);
    EXPECT_TRUE(editable.m_mem.building);
    u->EndEditByUtil(editable, o);
    EXPECT_FALSE(editable.m_mem.building);
    // A generic mesh node's buffer yields no editable object here.
    EXPECT_EQ(u->BeginEditByUtil(vemro, 0x58).GetObj(), nullptr);
    // Outside a focus there is no buffer at all.
    m_scene->ReleaseFocusChoice();
    EXPECT_EQ(u->BeginEditByUtil(editable, 0x58).GetObj(), nullptr);
}

TEST_F(UtilTest, UtilModeFollowsTheOptionsAndIsUcsPolNeedsATool) {
    auto u = MakeKit();
    EXPECT_EQ(u->UtilMode(), 0);
    auto* mode = dynamic_cast<EnumICell*>(g_opt.m_obj->TagValue(Opt::e_UtilMode));
    ASSERT_NE(mode, nullptr);
    mode->IntM() = 1;
    EXPECT_EQ(u->UtilMode(), 1);
    SetUcsMode(Ucs::e_ModeAuto);
    EXPECT_FALSE(u->IsUcsPol());
    EXPECT_FALSE(u->IsTool());
    // Ending the focus of a utility without tool resets nothing and still drops the buffers.
    UtilWrap& a = m_scene->AddNode();
    Focus(*u);
    EXPECT_NE(a.FocusBuffM(), nullptr);
    m_scene->ReleaseFocusChoice();
    EXPECT_EQ(a.FocusBuffM(), nullptr);
}
