// A working object's panel reaches the object's node and scene: host edits open and close one
// undo step there.

#include "CurveMemElements.h"
#include "ObjectsRegistry.h"

#include "objbase/VemroObj.h"
#include "scene/NumPanel.h"
#include "scene/Scene.h"
#include "scene/Wrap.h"

#include <string>
#include <vector>

namespace {

// A scene that records its undo calls and keeps a step open between begin and end.
class ObjPanelScene : public Scene {
public:
    // Holds one line for a begin or end call, made from the first argument; the second argument is
    // dropped.
    std::vector<std::string> m_log;
    // Set by UndoBegin, cleared by UndoEnd and handed out by IsUndoActive, so the panel under test
    // meets a scene whose answer changes as a step opens and closes.
    bool m_open = false;

    ObjPanelScene() : Scene(nullptr, nullptr) {}

    SSlave<Wrap> CreateMeshObj(DynamicString<char> const*, Elements const&, int) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateGObj(DynamicString<char> const*, unsigned long long) override {
        return SSlave<Wrap>();
    }
    SSlave<Wrap> CreateNObj(DynamicString<char> const*, unsigned long long, CSys<double> const*,
                            Wrap*) override {
        return SSlave<Wrap>();
    }
    void ScanMaterials(MaterialsCell&) override {}
    e_SelMode GetSelMode() override { return e_SelNone; }
    void SetSelMode(e_SelMode) override {}
    void SetNTool(unsigned long long) override {}
    void SetPlatfTool() override {}
    SSlave<Wrap> GetSelWrap() override { return SSlave<Wrap>(); }
    Wraps* GetSelWraps() override { return nullptr; }
    void DeleteNode(SSlave<Wrap>&, bool) override {}
    void UndoBegin(char const* a, char const*) override {
        m_log.push_back(std::string("begin ") + a);
        m_open = true;
    }
    void UndoEnd(char const* a, char const*) override {
        m_log.push_back(std::string("end ") + a);
        m_open = false;
    }
    // Leaves the flag and the log alone, so a cancelled step would still count as open here.
    void UndoCancel() override {}
    void UndoObjDeleted(Wrap&) override {}
    void UndoFullChange(Wrap&) override {}
    bool IsUndoActive() const override { return m_open; }
};

using ObjPanelOwnerTest = ObjectsRegistry;

TEST_F(ObjPanelOwnerTest, TheObjectsPanelReachesItsNodeAndScene) {
    CurveMemElements mem;
    VemroObj obj(mem);
    int const pan = obj.FindTag("Pan");
    // The index goes straight into TagM below, so a negative result has to stop the test here.
    ASSERT_GE(pan, 0);
    Cell* value = obj.TagM(pan).GetM();
    ASSERT_NE(value, nullptr);
    // The cast on the next line is unchecked; this test of the key is what makes it valid.
    ASSERT_TRUE(value->IsInherited(NumPanel::c_skey));
    NumPanel& panel = *static_cast<NumPanel*>(value);
    EXPECT_EQ(panel.OwnerCell(), &obj);

    // Without a node: no scene, and the edit events do nothing.
    EXPECT_FALSE(panel.IsPanelParentWrap());
    EXPECT_EQ(panel.SceneSL().GetObj(), nullptr);
    NumPanelEvent event{NumPanelEvent::c_begin, -1};
    EXPECT_TRUE(panel.ProcessPanelEvent(event));

    // Declared outside the block so that it outlives the node: the last check then shows that the
    // link went with the node, not with the scene.
    ObjPanelScene scene;
    {
        Wrap node(scene, SSlave<Choice>(obj));
        // Only after this call is the object's link to its node expected to lead the panel to the
        // scene.
        obj.SetNode(&node);
        ASSERT_TRUE(panel.IsPanelParentWrap());
        EXPECT_EQ(&panel.PanelParentWrapM(), &node);
        EXPECT_EQ(panel.SceneSL().GetObj(), &scene);
        EXPECT_TRUE(panel.ProcessPanelEvent(event));
        // A repeated begin must be accepted without opening a second step. The same holds for the
        // repeated end below, so four events leave two log entries: one begin, then one end.
        EXPECT_TRUE(panel.ProcessPanelEvent(event));
        event.kind = NumPanelEvent::c_end;
        EXPECT_TRUE(panel.ProcessPanelEvent(event));
        EXPECT_TRUE(panel.ProcessPanelEvent(event));
        EXPECT_EQ(scene.m_log, (std::vector<std::string>{"begin FEATURE DISABLED IN RELEASE!",
                                                         "end FEATURE DISABLED IN RELEASE!"}));
    }
    // The node is gone: the panel no longer reaches the scene.
    EXPECT_FALSE(panel.IsPanelParentWrap());
    EXPECT_EQ(panel.SceneSL().GetObj(), nullptr);
}

} // namespace
