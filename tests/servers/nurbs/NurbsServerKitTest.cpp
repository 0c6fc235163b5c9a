// The NURBS tools' kit where it is plain data: the hints of an edge tool's panel made from its
// tool's.

#include "servers/nurbs/NurbsServerKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

void KitSelectAll(XPanelId, int) {}

constexpr unsigned long c_kit_ctl_a = 0x8003;
constexpr unsigned long c_kit_ctl_b = 0x8014;

} // namespace

TEST(NurbsServerKit, AnEdgePanelPutsTheSelectAllButtonFirstWithItsDivider) {
    void* const group = ServerHintWord(VH_XPHINT_GROUP_END);
    void* const sel = ServerHintWord(c_nurbs_ctl_select_all);
    void* const a = ServerHintWord(c_kit_ctl_a);
    void* const b = ServerHintWord(c_kit_ctl_b);
    struct Case {
        std::vector<void*> tool, edge;
    };
    Case const cases[] = {
        // One divider after the tool's control; the edge tool's button gets one as well.
        {{group, a, nullptr},
         {ServerHintWord(VH_XPHINT_BUTTON), sel, ServerHintFunc(&KitSelectAll), group, sel, a,
          nullptr}},
        // Several dividers: the button opens the list, the others follow in order.
        {{group, a, b, nullptr},
         {ServerHintWord(VH_XPHINT_BUTTON), sel, ServerHintFunc(&KitSelectAll), group, sel, a, b,
          nullptr}},
        // A tool without dividers: only the button's function is added.
        {{}, {ServerHintWord(VH_XPHINT_BUTTON), sel, ServerHintFunc(&KitSelectAll)}},
    };
    for (Case const& c : cases)
        EXPECT_EQ(NurbsServerEdgeHints(c.tool, &KitSelectAll), c.edge) << c.tool.size();
}
