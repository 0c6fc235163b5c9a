// The numeric-panel descriptions of the arc and circle tools: their controls in order, bound to
// the tools' own tags, and the enable conditions that follow the mode and the depth switch.

#include "ArcCircKit.h"

#include "cell/ParamCells.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "scene/ItemList.h"
#include "scene/NumPanel.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel that records what a panel function adds.
class ArcCircPanelRecorder : public LwNumPanel {
public:
    // What one Add call handed over. A group has no condition, and the fields a control kind
    // doesn't supply keep their defaults, such as UNIT_NONE or 0.
    struct Item {
        std::string kind;
        std::string label;
        std::string path;
        int items = 0;
        e_UnitType unit = UNIT_NONE;
        double min = 0, max = 0;
        // Owned clone, because the wrapper is only lent for the call. Null means the control was
        // added without a condition.
        std::unique_ptr<PanelCondition> cond;
    };
    std::vector<Item> items;

    // The returned reference points into the vector, so it holds only until the next Record call
    // may reallocate; callers fill in the extra fields at once.
    Item& Record(char const* kind, TagPath const& path, char const* label,
                 ConditionWrapper const* cond) {
        Item it;
        it.kind = kind;
        it.label = label != nullptr ? label : "";
        it.path = path.m_text.Str() != nullptr ? path.m_text.Str() : "";
        if (cond != nullptr) it.cond.reset(cond->CloneCondition());
        // Moved, since the unique_ptr member makes an Item impossible to copy.
        items.push_back(std::move(it));
        return items.back();
    }
    void AddGroup(s_PanGenHelper&, TagPath const& path, bool, char const* title, bool) override {
        Record("group", path, title, nullptr);
    }
    void AddEnumControl(s_PanGenHelper&, TagPath const& path, e_EnumControlType,
                        PanStrItems const& list, char const* label,
                        ConditionWrapper const& cond) override {
        Record("enum", path, label, &cond).items = list.m_labels.Length();
    }
    void AddDblControl(s_PanGenHelper&, TagPath const& path, e_UnitType unit,
                       DblParamCell const& range, char const* label,
                       ConditionWrapper const& cond) override {
        Item& it = Record("dbl", path, label, &cond);
        it.unit = unit;
        // Without exactly two entries, min and max both stay 0.
        if (range.m_range.Length() == 2) {
            it.min = range.m_range[0];
            it.max = range.m_range[1];
        }
    }
    // Evaluates the stored clone against this panel, so the tool's root path has to be added to
    // the panel first. The index is not checked.
    bool Enabled(size_t i) { return items[i].cond == nullptr || items[i].cond->Condition(*this); }
};

} // namespace

TEST_F(ArcCircFixture, ArcPanelControls) {
    for (bool depth : {false, true}) {
        SCOPED_TRACE(depth);
        ArcTool tool;
        ArcCircPanelRecorder pan;
        s_PanGenHelper gen;
        ArcTool::AddArcPanel(pan, gen, depth);
        char const* const labels[] = {"Tool", "", "Radius", "Angle", "", "Depth"};
        size_t const count = depth ? 6 : 4;
        // Fatal on a mismatch, because the checks below index the items directly.
        ASSERT_EQ(pan.items.size(), count);
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(pan.items[i].label, labels[i]) << i;
        EXPECT_EQ(pan.items[1].items, 3);
        EXPECT_NE(pan.items[1].path.find("Mode"), std::string::npos);
        EXPECT_NE(pan.items[2].path.find("Radius"), std::string::npos);
        EXPECT_EQ(pan.items[2].unit, UNIT_DIST);
        EXPECT_EQ(pan.items[2].min, 0.0);
        EXPECT_EQ(pan.items[3].unit, UNIT_ANGLE);
        // Tested against a huge negative number, which stands for no practical lower limit.
        EXPECT_LT(pan.items[3].min, -1e300) << "a sweep may be negative";
        // Items 4 and 5, the depth switch and its value, are added only with depth on.
        if (!depth) continue;
        EXPECT_EQ(pan.items[4].items, 2);
        pan.AddTagsRootPath(tool, ROOT_PATH_RESOLVE);
        *tool.TagM(CsTool::e_DepthType).IntDirt() = 0;
        EXPECT_FALSE(pan.Enabled(5)) << "depth in 2D";
        *tool.TagM(CsTool::e_DepthType).IntDirt() = 1;
        // The same clone answers differently once the tag changes, so the condition reads the tag
        // at each call.
        EXPECT_TRUE(pan.Enabled(5)) << "depth in 3D";
    }
}

TEST_F(ArcCircFixture, CircPanelControls) {
    for (bool depth : {false, true}) {
        SCOPED_TRACE(depth);
        CircTool tool;
        ArcCircPanelRecorder pan;
        s_PanGenHelper gen;
        CircTool::AddCircPanel(pan, gen, depth);
        char const* const labels[] = {"Tool", "", "Radius A", "Radius B", "", "Depth"};
        size_t const count = depth ? 6 : 4;
        ASSERT_EQ(pan.items.size(), count);
        for (size_t i = 0; i < count; ++i) EXPECT_EQ(pan.items[i].label, labels[i]) << i;
        EXPECT_EQ(pan.items[1].items, 4);
        // Comes before the depth check, unlike in the arc test, because the "Radius B" condition
        // is evaluated in both passes.
        pan.AddTagsRootPath(tool, ROOT_PATH_RESOLVE);
        // "Radius B" only for the ellipse.
        for (int mode = 0; mode < 4; ++mode) {
            *tool.TagM(CircTool::e_TagMode).IntDirt() = mode;
            // Compares both ways: enabled in the ellipse mode, disabled in the other three.
            EXPECT_EQ(pan.Enabled(3), mode == CircTool::e_ModeElps) << mode;
        }
        if (!depth) continue;
        // The depth may be negative, with no practical lower limit.
        EXPECT_LT(pan.items[5].min, -1e300);
        *tool.TagM(CsTool::e_DepthType).IntDirt() = 0;
        EXPECT_FALSE(pan.Enabled(5));
        *tool.TagM(CsTool::e_DepthType).IntDirt() = 1;
        EXPECT_TRUE(pan.Enabled(5));
    }
}
