// The panel sections of the cut and UV utilities: their controls in order with their labels,
// ranges and items, bound to the tags they edit, and enabled as the settings and the shape
// call for.

#include "UtilKit.h"

#include "NumPanelBuilder.h"

#include "ntools/util/CutUtil.h"
#include "ntools/util/CutUtilKinds.h"
#include "ntools/util/UVUtil.h"
#include "ntools/util/UVUtilKinds.h"
#include "options/CutUtilShaOpt.h"

#include <limits>
#include <string>

namespace {

using Kinds = std::vector<std::pair<std::string, std::string>>; // (kind, label)

// Drops the ranges, item counts and bindings of the entries, so that one comparison checks order,
// number, kinds and labels together. The tests read the rest by index from pan.entries.
Kinds KindsOf(NumPanelBuilder const& pan) {
    Kinds out;
    for (auto const& e : pan.entries) out.emplace_back(e.kind, e.label);
    return out;
}

class UtilPanelTest : public UtilFixture {};

} // namespace

TEST_F(UtilPanelTest, CutSectionFollowsTheModeAndTheShape) {
    // Both shapes go through the same panel code, so a difference in the enabled states comes from
    // the bound utility.
    for (bool curved : {false, true}) {
        SCOPED_TRACE(curved ? "circle" : "knife");
        auto u = Make<CutUtil>(curved ? CircCutUtil::c_skey : KnifeUtil::c_skey);
        NumPanelBuilder pan;
        s_PanGenHelper gen;
        // The section is made without a utility. Bind then ties the controls to u, and
        // RefreshControlsEnable has to run before an enabled state is read.
        CutUtil::AddCutPanel(pan, gen);
        EXPECT_EQ(KindsOf(pan), (Kinds{{"group", "Cutting"},
                                       {"enum", "Cut Mode"},
                                       {"enum", "Slice Mode"},
                                       {"int", "Curve Division"}}));
        // Entry 0 is the group header, so the controls start at index 1.
        EXPECT_EQ(pan.entries[1].items, 3);
        EXPECT_EQ(pan.entries[2].items, 2);
        EXPECT_EQ(pan.entries[3].min, 1);
        EXPECT_EQ(pan.entries[3].max, std::numeric_limits<int>::max());
        pan.Bind(*u);
        pan.RefreshControlsEnable();
        EXPECT_TRUE(pan.entries[2].control->IsEnabled()) << "slicing: the slice mode counts";
        // A knife makes straight cuts, so the curve division is enabled for the circle alone.
        EXPECT_EQ(pan.entries[3].control->IsEnabled(), curved);
        *u->DataM()->TagM(CutUtilShaOpt::e_CutMode).IntDirt() = 1;
        // The enabled states are refreshed by hand after the tag changes. Cut mode 1 does not
        // slice, which turns the slice mode off.
        pan.RefreshControlsEnable();
        EXPECT_FALSE(pan.entries[2].control->IsEnabled());
    }
}

TEST_F(UtilPanelTest, UvSectionHoldsTheMaterialAndMapControls) {
    // UVUtil itself is abstract and makes no cell, so a concrete utility stands in to bind the
    // section.
    auto u = Make<UVUtil>(RandUVUtil::c_skey);
    NumPanelBuilder pan;
    s_PanGenHelper gen;
    UVUtil::AddUvMatPanel(pan, gen);
    EXPECT_EQ(KindsOf(pan), (Kinds{{"group", "Materials"},
                                   {"row", ""},
                                   {"bool", "Apply"},
                                   {"combo-path", ""},
                                   {"button", "Rescan Materials"},
                                   {"end", ""},
                                   {"separator", ""},
                                   {"group", "UV Maps"},
                                   {"combo-path", "UV Map"},
                                   {"button", "Create UV Map"},
                                   {"separator", ""}}));
    pan.Bind(*u);
    pan.RefreshControlsEnable();
    // Index 3 is the unlabelled combo box next to Apply, inside the row.
    EXPECT_FALSE(pan.entries[3].control->IsEnabled()) << "no material while Apply is off";
    *u->TagM(UVUtil::e_TagApply).IntDirt() = 1;
    pan.RefreshControlsEnable();
    EXPECT_TRUE(pan.entries[3].control->IsEnabled());
}
