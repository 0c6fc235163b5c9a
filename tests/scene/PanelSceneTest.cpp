#include "PanelTestCells.h"
#include "SceneKit.h"

namespace {

// A scene that keeps one undo step open between begin and end.
class PanelUndoScene : public KitScene {
public:
    bool m_open = false;
    void UndoBegin(char const* a, char const* b) override {
        KitScene::UndoBegin(a, b);
        m_texts.push_back(std::string(a) + "|" + b);
        m_open = true;
    }
    void UndoEnd(char const* a, char const* b) override {
        KitScene::UndoEnd(a, b);
        m_texts.push_back(std::string(a) + "|" + b);
        m_open = false;
    }
    bool IsUndoActive() const override { return m_open; }
    std::vector<std::string> m_texts;
};

// The object layer's answer, played by the test: one owner cell lives in the scene, with a
// node.
class PanelTestOwnerHook : public NumPanelOwnerHook {
public:
    Cell* m_owner = nullptr;
    Scene* m_scene = nullptr;
    Wrap* m_wrap = nullptr;
    SSlave<Scene> OwnerScene(Cell& owner) override {
        return &owner == m_owner && m_scene != nullptr ? SSlave<Scene>(*m_scene) : SSlave<Scene>();
    }
    Wrap* OwnerWrap(Cell& owner) override { return &owner == m_owner ? m_wrap : nullptr; }
};

class PanelSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneKitRegister();
        RegisterCellClass<PanTestSet>();
        RegisterCellClass<PanTestObj>();
        SetNumPanelOwnerHook(&m_hook);
    }
    void TearDown() override {
        SetNumPanelOwnerHook(nullptr);
        Cell::FreeCellTable();
    }
    PanelTestOwnerHook m_hook;
};

TEST_F(PanelSceneTest, EditEventsBracketOneUndoStepOfTheOwnersScene) {
    PanelUndoScene scene;
    PanTestObj obj;
    m_hook.m_owner = &obj;
    m_hook.m_scene = &scene;
    NumPanel& panel = obj.Pan();
    EXPECT_EQ(panel.SceneSL().GetObj(), &scene);

    NumPanelEvent event{NumPanelEvent::c_begin, -1};
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    EXPECT_TRUE(scene.m_open);
    // A second begin while the step is open opens no other.
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    event.kind = NumPanelEvent::c_end;
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    EXPECT_FALSE(scene.m_open);
    // An end without an open step does nothing.
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
    EXPECT_EQ(scene.m_log, (std::vector<std::string>{"begin", "end"}));
    std::string const texts = "FEATURE DISABLED IN RELEASE!|NumPanel::ProcessPanelEvent()";
    EXPECT_EQ(scene.m_texts, (std::vector<std::string>{texts, texts}));

    // A panel that is not the value of a tag has no owner and no scene.
    PanRecordingPanel loose;
    event.kind = NumPanelEvent::c_begin;
    EXPECT_TRUE(loose.ProcessPanelEvent(event));
    EXPECT_EQ(scene.m_log.size(), 2u);
    EXPECT_EQ(loose.SceneSL().GetObj(), nullptr);
    EXPECT_FALSE(loose.IsPanelParentWrap());

    // A scene that goes away is no longer reached.
    m_hook.m_scene = nullptr;
    EXPECT_EQ(panel.SceneSL().GetObj(), nullptr);
    EXPECT_TRUE(panel.ProcessPanelEvent(event));
}

TEST_F(PanelSceneTest, TheParentNodeIsTheOwnersNode) {
    PanTestObj obj;
    m_hook.m_owner = &obj;
    NumPanel& panel = obj.Pan();
    EXPECT_FALSE(panel.IsPanelParentWrap());
    Wrap node;
    m_hook.m_wrap = &node;
    ASSERT_TRUE(panel.IsPanelParentWrap());
    EXPECT_EQ(&panel.PanelParentWrapM(), &node);
}

} // namespace
