// The UV group of an object panel: its controls in display order, bound to GObj / UV, and the
// enable conditions that follow the object's switches.

#include "CurveMemElements.h"
#include "ObjectsRegistry.h"

#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "objbase/GObj.h"
#include "objbase/UVOpt.h"
#include "scene/BTool.h"
#include "scene/NumPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel that records what the panel function adds.
class GObjPanelRecorder : public LwNumPanel {
public:
    // One recorded call of the panel function. The texts are copied into strings, and cond owns
    // its clone, which is null for a group or when cloning gives nothing.
    struct Item {
        std::string kind;
        std::string label;
        std::string path;
        std::unique_ptr<PanelCondition> cond;
    };
    std::vector<Item> items;

    // The three overrides below funnel into this method, so the order of items is the order in
    // which the panel function made its calls.
    void Record(char const* kind, TagPath const& path, char const* label,
                ConditionWrapper const* cond) {
        Item it;
        it.kind = kind;
        it.label = label != nullptr ? label : "";
        // A std::string cannot be built from a null pointer, so a missing label or path text is
        // stored as an empty string.
        it.path = path.m_text.Str() != nullptr ? path.m_text.Str() : "";
        // The wrapper is only borrowed for the length of the call, while the test evaluates the
        // condition after AddUvPanel has returned, so a clone is kept.
        if (cond != nullptr) it.cond.reset(cond->CloneCondition());
        items.push_back(std::move(it));
    }
    void AddGroup(s_PanGenHelper&, TagPath const& path, bool, char const* title, bool) override {
        Record("group", path, title, nullptr);
    }
    void AddBoolControl(s_PanGenHelper&, TagPath const& path, char const* label,
                        ConditionWrapper const& cond) override {
        Record("bool", path, label, &cond);
    }
    void AddDblControl(s_PanGenHelper&, TagPath const& path, e_UnitType unit, DblParamCell const&,
                       char const* label, ConditionWrapper const& cond) override {
        // The unit is checked here because Item has no field for it; a size control in another
        // unit fails the test at the moment it is added.
        EXPECT_EQ(unit, UNIT_DIST);
        Record("dist", path, label, &cond);
    }
};

TEST_F(ObjectsRegistry, GObjUvPanelControlsAndTheirConditions) {
    CurveMemElements mem;
    GObj o(mem);
    GObjPanelRecorder pan;
    s_PanGenHelper gen;
    GObj::AddUvPanel(pan, gen);
    // This has to be an ASSERT, since the code below indexes items 0 to 4 and would read past the
    // end of a shorter list.
    ASSERT_EQ(pan.items.size(), 5u);
    char const* const labels[] = {"UV Maps", "Make UV Map", "Real-World Size", "U Size", "V Size"};
    char const* const kinds[] = {"group", "bool", "bool", "dist", "dist"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(pan.items[i].label, labels[i]);
        EXPECT_EQ(pan.items[i].kind, kinds[i]);
    }
    EXPECT_NE(pan.items[3].path.find("SizeU"), std::string::npos);
    // AddBoolControl passes a wrapper in every case, so a null here means that CloneCondition
    // itself returned null for it.
    EXPECT_EQ(pan.items[1].cond, nullptr) << "always enabled";

    // Condition receives nothing but the panel, so the object must be added to it as a root before
    // the conditions can be evaluated against its switches.
    pan.AddTagsRootPath(o, ROOT_PATH_RESOLVE);
    UVOpt& uv = *o.UVOptM();
    struct Case {
        int active, realWorld;
        bool real, sizes;
    };
    // The real-world control follows the active switch alone, while the sizes need both switches.
    // The last row leaves real-world at 1 with active at 0, and the sizes must still be disabled.
    Case const cases[] = {
        {0, 0, false, false}, {1, 0, true, false}, {1, 1, true, true}, {0, 1, false, false}};
    for (Case const& c : cases) {
        *uv.TagM(UVOpt::e_Active).IntDirt() = c.active;
        *uv.TagM(UVOpt::e_RealWorld).IntDirt() = c.realWorld;
        EXPECT_EQ(pan.items[2].cond->Condition(pan), c.real) << c.active << c.realWorld;
        EXPECT_EQ(pan.items[3].cond->Condition(pan), c.sizes);
        EXPECT_EQ(pan.items[4].cond->Condition(pan), c.sizes);
    }
}

} // namespace

namespace {

// A construction tool with a depth setting.
class GObjFlatTool : public UcsTool {
public:
    explicit GObjFlatTool(int depth) { AddTag("DepthType", new IntCell(depth)); }
};

// A working object driven by such a tool.
class GObjFlatObj : public GObj {
public:
    // The base GObj is constructed before the tool member, so the tool does not exist yet while
    // the GObj constructor runs.
    GObjFlatObj(Elements& e, int depth) : GObj(e), tool(depth) {}
    GObjFlatTool tool;
    bool IsTool() const override { return true; }
    BTool const* ToolC() const override { return &tool; }
    BTool* ToolM() override { return &tool; }
};

// Depth 0 makes the object flat and depth 1 does not, while a GObj without a tool is not flat
// either. The FindTag check shows that flat has its DepthType tag, so its result does not come
// from a missing one.
TEST_F(ObjectsRegistry, GObjIsFlatOnlyUnderAConstructionToolWithoutDepth) {
    CurveMemElements mem;
    GObjFlatObj flat(mem, 0);
    GObjFlatObj deep(mem, 1);
    GObj plain(mem);
    EXPECT_TRUE(flat.IsCsTool());
    EXPECT_GE(flat.ToolC()->FindTag("DepthType"), 0);
    EXPECT_TRUE(flat.Is2d());
    EXPECT_FALSE(deep.Is2d());
    EXPECT_FALSE(plain.Is2d());
}

} // namespace
