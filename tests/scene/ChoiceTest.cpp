/*
 * Checks how a choice hands mouse phases and drawing to its tool, fills its material list from a
 * scene, and treats the links on its materials tag. The kit tool notes each call as a string in
 * m_calls, so a test clears that list, acts, and compares the strings. A scene is attached with
 * IniScene and supplies both the mouse event and the materials. The fixture registers the kit
 * classes before each test.
 */
#include "SceneKit.h"

#include <gtest/gtest.h>

namespace {

class ChoiceFixture : public ::testing::Test {
protected:
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

} // namespace

TEST_F(ChoiceFixture, WithoutSceneMouseAndDrawAreHarmlessAndMaterialsTagIsEmpty) {
    KitToolChoice c;
    EXPECT_EQ(c.TagCount(), 1);
    EXPECT_STREQ(c.TagC(0).m_name.Str(), "Materials");
    ASSERT_NE(c.MaterialsC(), nullptr);
    EXPECT_EQ(c.MaterialsC()->Count(), 0);
    // This call must not reach the tool: after the Draw below, m_calls holds a single entry, and
    // that one is "draw".
    EXPECT_EQ(c.Mouse(), 0);
    RecordingViewport<double> vp;
    c.Draw(vp, nullptr);
    // Without a scene the tool draws, but never as the viewport the mouse is in.
    ASSERT_EQ(c.Tool().m_calls.size(), 1u);
    EXPECT_EQ(c.Tool().m_calls[0], "draw");
    EXPECT_FALSE(c.IsFocused());
    c.RefreshMaterialsFromScene();
    EXPECT_EQ(c.MaterialsC()->Count(), 0);
}

TEST_F(ChoiceFixture, AllocTagsOnAChoiceWithTagsAddsNothing) {
    KitPlainChoice c;
    c.AllocTags();
    EXPECT_EQ(c.TagCount(), 1);
    EXPECT_TRUE(Cell::IsSKeyInherited(c.CellSKey(), Choice::c_skey));
    // The abstract base cannot be made by key.
    EXPECT_EQ(Cell::CreateBySKey(Choice::c_skey), nullptr);
}

TEST_F(ChoiceFixture, RescanSortsMaterialsByNameAndOtherCellsLeaveThem) {
    KitScene scene;
    scene.m_mats = {CMaterial("wood", V3(1, 0, 0)), CMaterial("Brick", V3(0, 1, 0)),
                    CMaterial("glass", V3(0, 0, 1)), CMaterial("brick", V3(1, 1, 1))};
    KitPlainChoice c;
    c.IniScene(SSlave<Scene>(scene));
    HCell rescan; // any cell other than the rescan action
    c.Processing(rescan);
    // Attaching a scene with four materials does not fill the list by itself; it stays empty until
    // the rescan action is processed.
    EXPECT_EQ(c.MaterialsC()->Count(), 0);

    // Processing knows the action by its CellSKey, so a local class that only overrides that
    // method can stand for it without being registered.
    struct Rescan : Cell {
        unsigned long long CellSKey() const override { return Choice::c_rescan_materials_skey; }
    } act;
    c.Processing(act);
    MaterialsCell const& m = *c.MaterialsC();
    ASSERT_EQ(m.Count(), 4);
    // Byte order: upper-case letters sort before lower-case ones.
    EXPECT_STREQ(m.Name(0).Str(), "Brick");
    EXPECT_STREQ(m.Name(1).Str(), "brick");
    EXPECT_STREQ(m.Name(2).Str(), "glass");
    EXPECT_STREQ(m.Name(3).Str(), "wood");
    // The colour moves along with the name: "wood" was first in the scene and is now at index 3,
    // still (1, 0, 0).
    EXPECT_EQ(m.m_mats[3]->m_color, V3(1, 0, 0));

    // A rescan replaces the list rather than adding to it: after four materials and then one, the
    // count is 1 and not 5.
    scene.m_mats = {CMaterial("z", V3(0, 0, 0))};
    c.Processing(act);
    ASSERT_EQ(c.MaterialsC()->Count(), 1);
    EXPECT_STREQ(c.MaterialsC()->Name(0).Str(), "z");
}

TEST_F(ChoiceFixture, MaterialsRoundTripThroughTheirStoredForm) {
    MaterialsCell a;
    a.Add(CMaterial("steel", V3(0.25, 0.5, 0.75)));
    // An empty name has to survive the round trip too.
    a.Add(CMaterial("", V3(0, 0, 0)));
    MemBlock block;
    {
        MemBlockW w(block);
        ASSERT_TRUE(a.Export(w));
    }
    MaterialsCell b;
    MemBlockR r(block);
    ASSERT_TRUE(b.Import(r, 2023.0));
    EXPECT_TRUE(a.IsEqual(b));
    // A count that the stream cannot hold is refused.
    MemBlock bad;
    {
        MemBlockW w(bad);
        // The block claims 1 << 30 materials but holds nothing beyond the count itself.
        int const huge = 1 << 30;
        ASSERT_TRUE(w.WriteNextRaw(&huge, sizeof(huge)));
    }
    MemBlockR rb(bad);
    EXPECT_FALSE(b.Import(rb, 2023.0));
    // The two materials read earlier are gone as well: a refused import leaves the list empty, not
    // with its old content.
    EXPECT_EQ(b.Count(), 0);
}

TEST_F(ChoiceFixture, DirtSynapDropsDeadLinksAndDirtiesLiveOnes) {
    KitPlainChoice c;
    auto* dead = new HCell();
    HCell a, b;
    a.Refresh();
    b.Refresh();
    Synapser& links = c.TagM(0).LinksM();
    links.Add(SSlave<Cell>(*dead));
    links.Add(SSlave<Cell>(a));
    links.Add(SSlave<Cell>(b));
    delete dead;
    // Adding the links made nothing dirty, so the dirt seen after MaterialsDirtSynap comes from
    // that call.
    ASSERT_FALSE(a.IsDirty());
    Cell* mats = c.MaterialsDirtSynap();
    EXPECT_EQ(mats, c.MaterialsM());
    EXPECT_EQ(links.Count(), 2);
    EXPECT_TRUE(a.IsDirty());
    EXPECT_TRUE(b.IsDirty());
}

TEST_F(ChoiceFixture, MouseRoutesEachPhaseToItsToolCall) {
    KitScene scene;
    KitToolChoice c;
    c.IniScene(SSlave<Scene>(scene));
    struct Case {
        int phase;
        int result;
        char const* call;
    };
    // Each tool call answers with its own number, which shows that Mouse returns the tool's result
    // unchanged. Phase 5 belongs to no call and gives 0.
    Case const cases[] = {
        {0, 6, "down"}, {1, 7, "up"}, {2, 8, "move"}, {3, 9, "hover"}, {5, 0, ""}};
    for (Case const& k : cases) {
        c.Tool().m_calls.clear();
        scene.Ev().m_phase = k.phase;
        EXPECT_EQ(c.Mouse(), k.result) << k.phase;
        if (k.call[0] != 0) {
            ASSERT_EQ(c.Tool().m_calls.size(), 1u);
            EXPECT_EQ(c.Tool().m_calls[0], k.call);
        } else {
            EXPECT_TRUE(c.Tool().m_calls.empty());
        }
    }
    // Drawing in the viewport of the event passes own; another view does not.
    c.Tool().m_calls.clear();
    // The two viewports differ only in m_axis, and that is enough to turn "draw own" into "draw".
    SceneViewport same;
    c.Draw(same, nullptr);
    SceneViewport other;
    other.m_axis = static_cast<e_PAxis>(0);
    c.Draw(other, nullptr);
    ASSERT_EQ(c.Tool().m_calls.size(), 2u);
    EXPECT_EQ(c.Tool().m_calls[0], "draw own");
    EXPECT_EQ(c.Tool().m_calls[1], "draw");
}

TEST_F(ChoiceFixture, ToolFamilyTestsFollowTheToolClassChain) {
    KitToolChoice cs;
    EXPECT_TRUE(cs.IsCsTool());
    EXPECT_FALSE(cs.IsEditTool());
    KitToolChoice ed;
    ed.m_tool.ResetObj();
    ed.m_tool.m_obj = new KitEditTool();
    EXPECT_FALSE(ed.IsCsTool());
    EXPECT_TRUE(ed.IsEditTool());
    KitPlainChoice none;
    EXPECT_FALSE(none.IsCsTool());
    EXPECT_FALSE(none.IsEditTool());
}
