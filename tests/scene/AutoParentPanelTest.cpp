/*
 * Checks which controls the auto-parent options add to a panel. A recording panel is passed to
 * AutoParentOptAddPanel in place of a real one; its overrides turn each call into a string and
 * keep the switch's path, which the test then compares.
 */
#include "scene/AutoParentPanel.h"
#include "cell/TagPath.h"
#include "cell/ValueCells.h"
#include "options/OptStatSets.h"
#include "scene/NumPanel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A panel that records the calls of a panel section, in order.
class AutoParentPanelRecorder : public LwNumPanel {
public:
    std::vector<std::string> calls;
    TagPath boolPath;
    // Starts true, so the final EXPECT_FALSE can pass only if AddBoolControl really ran.
    bool boolHasCondition = true;

    // Writes title, first, second and path length in that order: "group:Auto Parent:0:1:0" means
    // first false, second true and an empty path.
    void AddGroup(s_PanGenHelper&, TagPath const& path, bool first, char const* title,
                  bool second) override {
        calls.push_back(std::string("group:") + title + (first ? ":1" : ":0") +
                        (second ? ":1" : ":0") + ":" + std::to_string(path.Length()));
    }
    void BeginHGroup(s_PanGenHelper&) override { calls.push_back("begin"); }
    void EndHGroup(s_PanGenHelper&) override { calls.push_back("end"); }
    void AddBoolControl(s_PanGenHelper&, TagPath const& path, char const* label,
                        ConditionWrapper const& cond) override {
        calls.push_back(std::string("bool:") + label);
        boolPath.Copy(path);
        // The clone belongs to the caller, so the unique_ptr frees it; null means the control has
        // no condition.
        std::unique_ptr<PanelCondition> const c(cond.CloneCondition());
        boolHasCondition = c != nullptr;
    }
};

} // namespace

TEST(AutoParentPanel, OneLinkSwitchInAHorizontalGroup) {
    AutoParentPanelRecorder panel;
    s_PanGenHelper gen;
    AutoParentOptAddPanel(panel, gen);
    std::vector<std::string> const expect = {"group:Auto Parent:0:1:0", "begin",
                                             "bool:Automatically LINK to parent", "end"};
    EXPECT_EQ(panel.calls, expect);
    // Has to be an ASSERT, as the next line dereferences the first step.
    ASSERT_EQ(panel.boolPath.Length(), 1);
    s_TagPathItem const& step = *panel.boolPath[0];
    EXPECT_EQ(step.skey, AutoParentOpt::c_skey);
    EXPECT_EQ(step.index.m_val, AutoParentOpt::e_Link);
    EXPECT_EQ(step.value_skey, BoolCell::c_skey);
    EXPECT_STREQ(step.name, "Link");
    EXPECT_FALSE(panel.boolHasCondition);
}
