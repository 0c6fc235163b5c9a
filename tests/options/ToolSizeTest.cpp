// The tool size sets: the popup forms with their preset folders and proposed names, the plain
// arc and circle sizes, and a preset saved and loaded through a popup.

#include "cell/RegisterAllCells.h"
#include "options/ArcToolSize.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/OptionSetCells.h"
#include "options/PopupRectToolSize.h"
#include "options/PopupUvSize.h"
#include "sys/VirtualGate.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The registry and an options tree with a preset path and a unit system, for one test.
class ToolSizeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterGateCells();
        RegisterOptionSetCells();
        g_opt.m_obj = new Opt();
    }
    void TearDown() override {
        OptSetDistFormatter(nullptr);
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
};

struct ToolSizeCall {
    double value;
    int system;
    int digits;
};
std::vector<ToolSizeCall> s_toolSizeCalls;

// A formatter that shows what it was asked.
void ToolSizeFormat(DynamicString<char>& out, double value, int system, int digits) {
    s_toolSizeCalls.push_back({value, system, digits});
    out.SetString(value == 2.5 ? "2.50[m]" : "0.75[m]");
}

void ToolSizeSet(HCell& set, int tag, double value) {
    ASSERT_TRUE(OptSetSetDbl(set, tag, value));
}

TEST_F(ToolSizeTest, PopupFormsDifferOnlyInClassAndFolder) {
    PopupRectToolSize rect;
    PopupUvSize uv;
    RectToolSize plain;
    struct Case {
        RectToolSize* set;
        char const* folder;
    };
    Case const cases[] = {{&rect, "RectSize"}, {&uv, "UvSize"}};
    for (Case const& c : cases) {
        EXPECT_TRUE(c.set->IsPopupCell());
        ASSERT_NE(c.set->PopupManager(), nullptr);
        EXPECT_EQ(c.set->PopupManagerM(), c.set->PopupManager());
        EXPECT_STREQ(
            static_cast<PresetPopupCellManager const*>(c.set->PopupManager())->Folder().Str(),
            c.folder);
        // An is-a test for the rectangle size accepts the popup.
        EXPECT_TRUE(c.set->IsInherited(RectToolSize::c_skey));
        EXPECT_EQ(c.set->BaseCellSKey(), RectToolSize::c_skey);
        // Same tags, same values: the stored forms differ in nothing but the class.
        MemBlock a(64), b(64);
        MemBlockW wa(a), wb(b);
        ASSERT_TRUE(c.set->Export(wa));
        ASSERT_TRUE(plain.Export(wb));
        EXPECT_EQ(a.DataSize(), b.DataSize());
    }
    EXPECT_FALSE(plain.IsPopupCell());
    EXPECT_EQ(plain.PopupManager(), nullptr);
    EXPECT_FALSE(uv.IsInherited(PopupRectToolSize::c_skey));
}

TEST_F(ToolSizeTest, ArcAndCircleSizesAreNoPopups) {
    ArcToolSize arc;
    CircToolSize circ;
    for (HCell* set : std::vector<HCell*>{&arc, &circ}) {
        EXPECT_FALSE(set->IsPopupCell());
        EXPECT_EQ(set->PopupManager(), nullptr);
        EXPECT_EQ(set->PopupManagerM(), nullptr);
        DynamicString<char> name;
        name.SetString("kept");
        EXPECT_FALSE(set->PopupIniName(name));
        EXPECT_STREQ(name.Str(), "kept");
    }
    // The panels find the size tags by their exact names.
    EXPECT_EQ(ArcToolSize::FindTagName("RadiusEnd"), 3);
    EXPECT_EQ(ArcToolSize::FindTagName("radius"), -1);
    EXPECT_EQ(CircToolSize::FindTagName("RadiusB"), 1);
    EXPECT_EQ(CircToolSize::FindTagName("RadiusC"), -1);
}

TEST_F(ToolSizeTest, ProposedNameIsTheSizeInTheGlobalUnits) {
    PopupRectToolSize rect;
    ToolSizeSet(rect, RectToolSize::e_X, 2.5);
    ToolSizeSet(rect, RectToolSize::e_Y, 0.75);
    // Without the unit formatter the numbers are written plainly, whatever the locale.
    DynamicString<char> plain;
    EXPECT_TRUE(rect.PopupIniName(plain));
    EXPECT_STREQ(plain.Str(), "2.5 x 0.75");

    g_opt.m_obj->Global().SetUnitsSystem(4);
    g_opt.m_obj->Global().SetUnitsDigits(2);
    s_toolSizeCalls.clear();
    OptSetDistFormatter(&ToolSizeFormat);
    DynamicString<char> name;
    name.SetString("Size ");
    EXPECT_TRUE(rect.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Size 2.50[m] x 0.75[m]");
    ASSERT_EQ(s_toolSizeCalls.size(), 2u);
    EXPECT_EQ(s_toolSizeCalls[0].value, 2.5);
    EXPECT_EQ(s_toolSizeCalls[1].value, 0.75);
    for (ToolSizeCall const& call : s_toolSizeCalls) {
        EXPECT_EQ(call.system, 4);
        EXPECT_EQ(call.digits, 2);
    }
    // Without global options: automatic units and digits.
    g_opt.ResetObj();
    s_toolSizeCalls.clear();
    DynamicString<char> none;
    EXPECT_TRUE(PopupUvSize().PopupIniName(none));
    ASSERT_EQ(s_toolSizeCalls.size(), 2u);
    EXPECT_EQ(s_toolSizeCalls[0].system, 0);
    EXPECT_EQ(s_toolSizeCalls[0].digits, -1);
}

TEST_F(ToolSizeTest, PresetsStayInTheirOwnFolder) {
    SysTempFolder tmp;
    g_opt.m_obj->Global().SetPresetPath(tmp.Path().c_str());
    SysScriptedServices services;
    PopupRectToolSize rect;
    ToolSizeSet(rect, RectToolSize::e_X, 3.0);
    ToolSizeSet(rect, RectToolSize::e_Y, 4.0);
    rect.m_preset.PopupRefreshName();
    ASSERT_EQ(rect.m_preset.PopupCount(), 2);
    services.Services().SetReply("Door");
    rect.m_preset.ChangePopupI(0);
    ASSERT_EQ(services.Services().prompts.size(), 1u);
    EXPECT_EQ(services.Services().prompts[0], "3 x 4");
    ASSERT_EQ(rect.m_preset.PopupCount(), 3);
    EXPECT_STREQ(rect.m_preset.PopupName(0), "Door.vemro");
    EXPECT_TRUE(SysExists(tmp / "RectSize/Door.vemro"));

    // Loading brings the size back and marks the set.
    ToolSizeSet(rect, RectToolSize::e_X, 9.0);
    rect.Refresh();
    ASSERT_TRUE(rect.m_preset.LoadPreset(0));
    EXPECT_EQ(rect.X(), 3.0);
    EXPECT_EQ(rect.Y(), 4.0);
    EXPECT_TRUE(rect.IsDirty());
    EXPECT_EQ(rect.TagCount(), RectToolSize::c_tagCount);

    // The UV size lists nothing of it.
    PopupUvSize uv;
    uv.m_preset.PopupRefreshName();
    EXPECT_EQ(uv.m_preset.PopupCount(), 2);
}

} // namespace
