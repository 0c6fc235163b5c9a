/*
 * Runs the scene's conversions to generic mesh objects and to platform meshes, and the commands
 * behind them, on a scene that makes and removes nodes itself. ConvList hands over the selected
 * nodes, the conversion calls back into CreateGObj or CreateMeshObj for the replacements and into
 * DeleteNode for the originals, and the nodes log what is asked of them into the scene's m_log.
 * The tests then read m_made, m_deleted, the log and the names, where a replacement carries the
 * old name plus a suffix.
 */
#include "SceneKit.h"

#include "scene/ScnCmd.h"

#include <gtest/gtest.h>

namespace {

class SceneConvert : public ::testing::Test {
protected:
    void SetUp() override { SceneKitRegisterKitClasses(); }
};

// A generic mesh object as far as the registry is concerned.
class ConvVemroObj : public KitGObj {
public:
    // The key is all that differs from KitGObj, and it is enough for a node holding this object to
    // report e_WrapVemro.
    unsigned long long CellSKey() const override { return Crc64("VemroObj"); }
};

// A node that links its children for real and logs what the conversions ask of it.
class ConvWrap : public KitWrap {
public:
    std::vector<std::string>* m_log = nullptr;
    std::unique_ptr<KitGObj> m_ownObj; // the object of a node the scene made

    ConvWrap(Scene& s, KitGObj* obj, std::vector<std::string>* log) : KitWrap(s, obj), m_log(log) {}
    // The base is built before the members, so it gets the pointer while obj still owns the
    // object; the move then ties the object's life to the node's.
    ConvWrap(Scene& s, std::unique_ptr<KitGObj> obj, std::vector<std::string>* log)
        : KitWrap(s, obj.get()), m_log(log), m_ownObj(std::move(obj)) {}

    void Log(std::string const& what) {
        if (m_log != nullptr) m_log->push_back(m_name + ": " + what);
    }
    bool AttachChild(Wrap& child) override {
        auto& c = static_cast<ConvWrap&>(child);
        // The base may refuse the child; then neither side of the link is set here and nothing is
        // logged.
        if (!Wrap::AttachChild(child)) return false;
        c.m_parent = SSlave<Wrap>(*this);
        m_children.push_back(SSlave<Wrap>(child));
        Log("attach " + c.m_name);
        return true;
    }
    void SetPlatfObjRCSys(CSys<double> const& cs, bool) override { m_rcs = cs; }
    void ExportPlatfMeshToElemIn(Elements&) override { Log("export"); }
    void CopyMaterials(Wrap& w) override {
        Log("materials of " + static_cast<ConvWrap&>(w).m_name);
    }
    void SelectNodeNew() override { Log("select"); }
    void SelectNodeAdd() override { Log("select add"); }
};

class ConvScene : public KitScene {
public:
    int m_made = 0;
    bool m_refuse = false; // the platform makes no node
    std::vector<std::string> m_deleted;

    // The kind -2 leaves m_kind as KitWrap set it; the tests pass 1, 2 or 3 for nodes without an
    // object.
    ConvWrap& Add(KitGObj* obj, std::string const& name, int kind = -2) {
        auto* w = new ConvWrap(*this, obj, &m_log);
        w->m_name = name;
        if (kind != -2) w->m_kind = kind;
        AddWrap(w);
        return *w;
    }
    SSlave<Wrap> CreateGObj(DynamicString<char> const* name, unsigned long long key) override {
        // An empty reference is how a refusal reaches the conversion; a key other than that of
        // VemroObj is refused too.
        if (m_refuse || key != Crc64("VemroObj")) return SSlave<Wrap>();
        auto* w = new ConvWrap(*this, std::make_unique<ConvVemroObj>(), &m_log);
        w->m_name = std::string(name->Str()) + "'";
        ++m_made;
        return AddWrap(w);
    }
    SSlave<Wrap> CreateMeshObj(DynamicString<char> const* name, Elements const&,
                               int hint) override {
        if (m_refuse) return SSlave<Wrap>();
        auto* w = new ConvWrap(*this, static_cast<KitGObj*>(nullptr), &m_log);
        w->m_kind = 1;
        // The hint becomes part of the name, so that a test can see which one the conversion
        // passed: "a" with hint 2 becomes "a~2".
        w->m_name = std::string(name->Str()) + "~" + std::to_string(hint);
        ++m_made;
        return AddWrap(w);
    }
    void DeleteNode(SSlave<Wrap>& node, bool) override {
        Wrap* w = node.GetObj();
        if (w == nullptr) return;
        // The name is recorded before the removal, after which w is not used again, and the list
        // keeps the order of deletion.
        m_deleted.push_back(static_cast<ConvWrap*>(w)->m_name);
        for (int j = 0; j < m_wraps.Length(); ++j)
            if (m_wraps[j] == w) {
                m_wraps.DeleteFast(j);
                break;
            }
    }
    ConvWrap* Find(std::string const& name) {
        for (int j = 0; j < m_wraps.Length(); ++j) {
            auto* w = static_cast<ConvWrap*>(m_wraps[j]);
            if (w != nullptr && w->m_name == name) return w;
        }
        return nullptr;
    }
};

// The references of the given nodes, as a selection hands them over.
std::unique_ptr<Container<SSlave<Wrap>>> ConvList(std::vector<Wrap*> const& nodes) {
    auto out = std::make_unique<Container<SSlave<Wrap>>>();
    for (Wrap* w : nodes)
        out->m_items = MoveItemToCont<SSlave<Wrap>>(out->m_items, out->m_count, out->m_capacity,
                                                    new SSlave<Wrap>(w), 4);
    return out;
}

// A wall with a window cutting into it and a lamp linked to it.
struct ConvWall {
    ConvScene s;
    KitGObj wallObj, windowObj, lampObj;
    ConvWrap* wall;
    ConvWrap* window;
    ConvWrap* lamp;
    ConvWall() {
        // The window modifies its parent but builds nothing itself; the lamp below does neither,
        // which makes it a plain child.
        windowObj.m_parentModifier = true;
        windowObj.m_build = false;
        wall = &s.Add(&wallObj, "wall");
        window = &s.Add(&windowObj, "window");
        lamp = &s.Add(&lampObj, "lamp");
        lampObj.m_build = false;
        wall->AttachChild(*window);
        wall->AttachChild(*lamp);
        // Drops the two attach entries of the set-up, leaving only what a conversion logs.
        s.m_log.clear();
    }
};

} // namespace

TEST_F(SceneConvert, ClosureDragsInParentsAndModifierChildren) {
    ConvWall t;
    Container<SSlave<Wrap>> build, modif;
    // Selecting only the window brings its wall into build. The lamp lands in neither list.
    Wrap::CalcIncidBuildModif(build, modif, *ConvList({t.window}));
    ASSERT_EQ(build.Length(), 1);
    EXPECT_EQ(build[0]->GetObj(), t.wall);
    ASSERT_EQ(modif.Length(), 1);
    EXPECT_EQ(modif[0]->GetObj(), t.window);

    Container<SSlave<Wrap>> b2, m2;
    Wrap::CalcIncidBuildModif(b2, m2, *ConvList({t.wall}));
    ASSERT_EQ(b2.Length(), 1);
    ASSERT_EQ(m2.Length(), 1);
    EXPECT_EQ(m2[0]->GetObj(), t.window);
}

TEST_F(SceneConvert, CollapsingAWallWithAWindowKeepsItsOtherChildren) {
    ConvWall t;
    t.s.ConvertToVemro(*ConvList({t.wall}));
    EXPECT_EQ(t.s.m_made, 1);
    // The window gets no clone, as it builds nothing, but goes together with the wall it cuts.
    EXPECT_EQ(t.s.m_deleted, (std::vector<std::string>{"wall", "window"}));
    ConvWrap* clone = t.s.Find("wall'");
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->Kind(), e_WrapVemro);
    EXPECT_EQ(clone->m_ownObj->m_resets, 1);
    EXPECT_EQ(clone->m_ownObj->m_tagRefreshes, 1);
    // The clone read the wall's platform mesh into its object.
    auto const& log = t.s.m_log;
    EXPECT_NE(std::find(log.begin(), log.end(), "wall: export"), log.end());
    // The lamp moved to the clone; the clone sits in the axis-swap frame.
    EXPECT_EQ(t.lamp->m_parent.GetObj(), clone);
    EXPECT_TRUE(CSys<double>::IsEqual(clone->m_rcs, Wrap::AxisSwapCSys()));
}

TEST_F(SceneConvert, CollapsingAGenericMeshObjectKeepsItsNode) {
    ConvScene s;
    ConvVemroObj v;
    ConvWrap& n = s.Add(&v, "mesh");
    EXPECT_EQ(n.Kind(), e_WrapVemro);
    s.ConvertToVemro(*ConvList({&n}));
    // The object already has the target class, so no node is made or deleted.
    EXPECT_EQ(s.m_made, 0);
    EXPECT_TRUE(s.m_deleted.empty());
    EXPECT_EQ(s.Find("mesh"), &n);
}

TEST_F(SceneConvert, CollapsingPlatformMeshesAndIgnoringOthers) {
    ConvScene s;
    ConvWrap& m = s.Add(nullptr, "platf", 2);
    ConvWrap& o = s.Add(nullptr, "other", 3);
    s.ConvertToVemro(*ConvList({&m, &o}));
    // Only the node of kind 2 is replaced; kind 3 is passed over.
    EXPECT_EQ(s.m_made, 1);
    EXPECT_EQ(s.m_deleted, (std::vector<std::string>{"platf"}));
    EXPECT_NE(s.Find("platf'"), nullptr);
    EXPECT_NE(s.Find("other"), nullptr);
}

TEST_F(SceneConvert, AModifierThatBuildsIsConvertedAndDeleted) {
    ConvWall t;
    t.windowObj.m_build = true;
    t.s.ConvertToVemro(*ConvList({t.window}));
    // Both were replaced though only the window was selected: its parent wall is converted along
    // with it.
    EXPECT_EQ(t.s.m_made, 2);
    EXPECT_NE(t.s.Find("wall'"), nullptr);
    EXPECT_NE(t.s.Find("window'"), nullptr);
    EXPECT_EQ(t.s.Find("window"), nullptr);
    EXPECT_EQ(t.s.Find("wall"), nullptr);
}

TEST_F(SceneConvert, AFailedReplacementKeepsTheOriginalAndItsModifiers) {
    ConvWall t;
    // Both create calls now give empty references. An original may be deleted only once its
    // replacement exists, or a refusal would lose the wall and its window.
    t.s.m_refuse = true;
    t.s.ConvertToVemro(*ConvList({t.wall}));
    EXPECT_TRUE(t.s.m_deleted.empty());
    EXPECT_EQ(t.s.Find("wall"), t.wall);
    EXPECT_EQ(t.s.Find("window"), t.window);
    t.s.ConvertToMesh(*ConvList({t.wall}));
    EXPECT_TRUE(t.s.m_deleted.empty());
    ConvScene s;
    ConvWrap& m = s.Add(nullptr, "platf", 1);
    s.m_refuse = true;
    s.ConvertToVemro(*ConvList({&m}));
    EXPECT_EQ(s.Find("platf"), &m);
}

TEST_F(SceneConvert, ConvertSelectsExactlyTheNewNodes) {
    ConvScene s;
    KitGObj a, b;
    ConvWrap& na = s.Add(&a, "a");
    ConvWrap& nb = s.Add(&b, "b");
    s.ConvertToMesh(*ConvList({&na, &nb}));
    EXPECT_EQ(s.m_deleted, (std::vector<std::string>{"a", "b"}));
    ConvWrap* ra = s.Find("a~2");
    ConvWrap* rb = s.Find("b~2");
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    std::vector<std::string> sel;
    for (std::string const& l : s.m_log)
        if (l.find("select") != std::string::npos) sel.push_back(l);
    // The first new node gets SelectNodeNew and the second SelectNodeAdd; the originals are not
    // selected.
    EXPECT_EQ(sel, (std::vector<std::string>{"a~2: select", "b~2: select add"}));
    // The old node must still be there when its materials are copied.
    EXPECT_NE(std::find(s.m_log.begin(), s.m_log.end(), "a~2: materials of a"), s.m_log.end());
}

TEST_F(SceneConvert, CommandsComeFromTheRegistryAndNeedASelection) {
    std::unique_ptr<Cell> c(Cell::CreateBySKey(CollapseCmd::c_skey));
    ASSERT_NE(c, nullptr);
    auto* cmd = static_cast<ScnCmd*>(c.get());
    EXPECT_TRUE(cmd->IsEnabled());
    EXPECT_FALSE(cmd->IsActive());
    ConvWall t;
    // Without a selection the command changes nothing but still returns its text.
    EXPECT_STREQ(cmd->ModifyScene(t.s), "Collapse"); // the platform gives no selection
    EXPECT_EQ(t.s.m_made, 0);
    EXPECT_EQ(Cell::CreateBySKey(ScnCmd::c_skey), nullptr);
    std::unique_ptr<Cell> v(Cell::CreateBySKey(ConvertCmd::c_skey));
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(static_cast<ScnCmd*>(v.get())->ModifyScene(t.s), "Convert");
}
