// The step and railing controls of a stair object's panel, declared into a panel that makes the
// scene's real control kinds and bound to a rectangle stair: the order, kinds and ranges, the
// optional platform and sides-per-segment entries, the tags the controls edit, and the enable
// conditions that follow the step type and the railing kind.

#include "../../tool/construct/ArcCircKit.h"
#include "tests/objbase/CurveMemElements.h"

#include "NumPanelBuilder.h"

#include "cell/ParamCells.h"
#include "cell/ValueCells.h"
#include "objbase/ObjectCells.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StairObj.h"
#include "objects/stair/StepsOpt.h"
#include "options/Opt.h"
#include "scene/Materials.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/NetTool.h"
#include "tool/construct/RectTool.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// An unlimited distance control reports the whole double range, so rows use this value and its
// negative; numeric_limits min() would be the smallest positive number, not the lower end.
constexpr double c_stepsPanelHuge = std::numeric_limits<double>::max();

// One declared entry: kind, label, the step option it edits ("" for none, "rail:" a tag of the
// railing preset), the range (int and distance controls) or the item count.
struct StepsPanelRow {
    char const* kind;
    char const* label;
    char const* tag;
    // Compared only for the int and dist kinds; the zeros of the other rows are placeholders.
    double min, max;
    // Compared for every row, so a kind without a choice list must carry 0 here.
    int items;
};

// clang-format off
StepsPanelRow const c_stepsPanelRows[] = {
    {"group", "Steps", "", 0, 0, 0},
    {"row", "", "", 0, 0, 0},
    {"bool", "Material", "CustMat", 0, 0, 0},
    {"combo-path", "", "StairMat", 0, 0, 0},
    {"button", "Rescan Materials", "", 0, 0, 0},
    {"end", "", "", 0, 0, 0},
    {"separator", "", "", 0, 0, 0},
    {"enum", "", "Type", 0, 0, 3},
    {"bool", "Reduce", "Reduce", 0, 0, 0},
    {"int", "Sides per Seg", "SidesPerSeg", 2, INT_MAX, 0},
    {"enum", "Platform", "Platf", 0, 0, 4},
    {"dist", "Step Depth", "StepDepth", 0, c_stepsPanelHuge, 0},
    {"bool", "Step Snap", "", 0, 0, 0},
    {"dist", "Step Height", "StepHeight", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
    {"dist", "Thickness", "Thickness", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
    {"dist", "Step Offset", "StepOffset", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
    {"group", "Railing", "", 0, 0, 0},
    {"enum", "Railing", "Rail", 0, 0, 5},
    {"row", "", "", 0, 0, 0},
    {"bool", "Left", "LeftRail", 0, 0, 0},
    {"bool", "Right", "RightRail", 0, 0, 0},
    {"end", "", "", 0, 0, 0},
    {"popup", "", "RailPreset", 0, 0, 0},
    {"dist", "High", "rail:High", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
    {"dist", "Low", "rail:Low", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
    {"dist", "Offset", "rail:Offset", -c_stepsPanelHuge, c_stepsPanelHuge, 0},
};
// clang-format on
constexpr size_t c_stepsPanelRowCount = sizeof(c_stepsPanelRows) / sizeof(c_stepsPanelRows[0]);

// The railing option at the table position of the named tag; -1 when none.
int StepsPanelRailTag(std::string const& name) {
    // The position in the option table is also used as the tag index of the preset cell, so "High"
    // gives the number that both the path check and TagM() need.
    OptTagTable const& t = RailingOpt::Table();
    for (int i = 0; i < t.count; ++i)
        if (name == t.tags[i].name) return i;
    return -1;
}

// Each test starts with a rectangle stair and a panel already bound to it. The panel is declared
// with both optional entries, so its entry i matches row i of the table, and the helpers below
// rely on that match.
class StepsPanelTest : public ArcCircFixture {
protected:
    // Declared before the stair, which is given its address, so it is built first and destroyed
    // last.
    CurveMemElements m_sink;
    std::unique_ptr<RectStairObj> m_obj;
    std::unique_ptr<NumPanelBuilder> m_pan;

    void SetUp() override {
        ArcCircFixture::SetUp();
        // The registrations come before the stair and the panel are made, because both work with
        // cells of these classes.
        RegisterRectToolCells();
        RegisterAngleToolCells();
        RegisterNetToolCells();
        RegisterObjectCells();
        RegisterRailingOptCells();
        RegisterStairCells();
        m_obj = std::make_unique<RectStairObj>(&m_sink);
        m_pan = std::make_unique<NumPanelBuilder>();
        s_PanGenHelper gen;
        // The two flags ask for the platform and the sides-per-segment entries. With either one
        // off, every later entry would move up a row and Row() would no longer give the entry's
        // position.
        StepsOpt::AddStepsPanel(*m_pan, gen, true, true);
        // Binding follows the declaration, as it connects the controls that are already in the
        // panel.
        m_pan->Bind(*m_obj);
    }
    void TearDown() override {
        // The panel goes first because its controls refer to tags inside the stair; the base
        // fixture is torn down once both are gone.
        m_pan.reset();
        m_obj.reset();
        ArcCircFixture::TearDown();
    }

    StepsOpt& Steps() { return *m_obj->StepsM(); }
    // Gives the first row with the tag. Several rows have an empty tag, so only entries with a tag
    // of their own can be looked up this way.
    size_t Row(char const* tag) const {
        for (size_t i = 0; i < c_stepsPanelRowCount; ++i)
            if (std::string(c_stepsPanelRows[i].tag) == tag) return i;
        // An unknown tag fails the test but still returns a valid index, so the caller does not
        // run off the table.
        ADD_FAILURE() << tag;
        return 0;
    }
    bool Enabled(char const* tag) { return m_pan->entries.at(Row(tag)).control->IsEnabled(); }
    // The assertion returns from this helper only; a test that calls it carries on after a failed
    // set.
    void SetInt(int tag, int v) { ASSERT_TRUE(OptSetSetInt(Steps(), tag, v)); }
};

} // namespace

TEST_F(StepsPanelTest, TheDeclarationAddsItsEntriesInOrderWithTheirRangesAndPaths) {
    auto const& entries = m_pan->entries;
    // Must stop the test on a mismatch, since the loop indexes the entries by table row.
    ASSERT_EQ(entries.size(), c_stepsPanelRowCount);
    for (size_t i = 0; i < c_stepsPanelRowCount; ++i) {
        StepsPanelRow const& r = c_stepsPanelRows[i];
        SCOPED_TRACE(std::to_string(i) + " " + r.label + " " + r.tag);
        EXPECT_EQ(entries[i].kind, r.kind);
        EXPECT_EQ(entries[i].label, r.label);
        // The kind is made a string first; comparing the bare pointers would compare addresses.
        if (r.kind == std::string("int") || r.kind == std::string("dist")) {
            EXPECT_EQ(entries[i].min, r.min);
            EXPECT_EQ(entries[i].max, r.max);
        }
        EXPECT_EQ(entries[i].items, r.items);
        // Groups, rows, separators, the button and the step snap name no step tag, so they have no
        // path to compare here.
        if (r.tag[0] == '\0') continue;
        TagPath const& path = entries[i].control->m_path;
        // A path starts at the stair: its first step leads to the step options and its second to a
        // tag in them. A railing distance takes a third step, from the preset to its own tag.
        ASSERT_GE(path.m_count, 2);
        EXPECT_EQ(path[0]->skey, StairObj::c_skey);
        EXPECT_EQ(path[0]->index.m_val, StairObj::e_TagSteps);
        EXPECT_EQ(path[0]->value_skey, StepsOpt::c_skey);
        EXPECT_EQ(path[1]->skey, StepsOpt::c_skey);
        std::string const tag = r.tag;
        // rfind from position 0 matches only at the start, so this is a prefix test; for
        // "rail:High", substr(5) leaves "High".
        if (tag.rfind("rail:", 0) == 0) {
            ASSERT_EQ(path.m_count, 3);
            EXPECT_EQ(path[1]->index.m_val, StepsOpt::e_RailPreset);
            EXPECT_EQ(path[2]->index.m_val, StepsPanelRailTag(tag.substr(5)));
            EXPECT_EQ(path[2]->value_skey, DistCell::c_skey);
            continue;
        }
        ASSERT_EQ(path.m_count, 2);
        int const t = StepsOpt::FindTagName(r.tag);
        // Checked before use as an index, since a name that is not found must not reach TagC().
        ASSERT_GE(t, 0);
        EXPECT_EQ(path[1]->index.m_val, t);
        Cell const* v = Steps().TagC(t).Get();
        ASSERT_NE(v, nullptr);
        // A material tag can hold any class derived from BMaterial, so its path names the base
        // class; other tags name the exact class of the cell they hold.
        EXPECT_EQ(path[1]->value_skey,
                  v->IsInherited(BMaterial::c_skey) ? BMaterial::c_skey : v->CellSKey());
        EXPECT_STREQ(path.m_name, r.tag);
    }
    // The step snap edits the stair tool settings of the options tree.
    TagPath const& snap = entries.at(12).control->m_path;
    ASSERT_EQ(snap.m_count, 2);
    EXPECT_EQ(snap[0]->skey, Opt::c_skey);
    EXPECT_EQ(snap[0]->index.m_val, Opt::e_Stairs);
    EXPECT_EQ(snap[1]->skey, StairsOpt::c_skey);
    EXPECT_EQ(snap[1]->index.m_val, StairsOpt::e_Snap);
}

TEST_F(StepsPanelTest, ThePlatformAndSidesPerSegmentEntriesComeOnlyWithTheirFlags) {
    struct Case {
        bool platform, sides;
    } const cases[] = {{false, false}, {true, false}, {false, true}};
    for (Case const& c : cases) {
        // This panel is never bound: the flags alone decide which entries are declared.
        NumPanelBuilder pan;
        s_PanGenHelper gen;
        StepsOpt::AddStepsPanel(pan, gen, c.platform, c.sides);
        bool hasPlatform = false, hasSides = false;
        for (auto const& e : pan.entries) {
            hasPlatform = hasPlatform || e.label == "Platform";
            hasSides = hasSides || e.label == "Sides per Seg";
        }
        EXPECT_EQ(hasPlatform, c.platform);
        EXPECT_EQ(hasSides, c.sides);
        // Each flag that is off takes away exactly one entry: with both off, 26 rows become 24.
        EXPECT_EQ(pan.entries.size(),
                  c_stepsPanelRowCount - (c.platform ? 0 : 1) - (c.sides ? 0 : 1));
    }
}

TEST_F(StepsPanelTest, EveryStepControlIsBoundToTheTagItEdits) {
    for (size_t i = 0; i < c_stepsPanelRowCount; ++i) {
        StepsPanelRow const& r = c_stepsPanelRows[i];
        std::string const tag = r.tag;
        // The cast below is unchecked, so rows without a step tag and the preset popup are skipped
        // before it.
        if (tag.empty() || tag == "RailPreset") continue;
        SCOPED_TRACE(tag);
        auto* c = static_cast<PanConnControl*>(m_pan->entries[i].control);
        BTag* want = nullptr;
        if (tag.rfind("rail:", 0) == 0) {
            HCell* preset = Steps().RailPresetM();
            ASSERT_NE(preset, nullptr);
            want = &preset->TagM(StepsPanelRailTag(tag.substr(5)));
        } else {
            want = &Steps().TagM(StepsOpt::FindTagName(r.tag));
        }
        // Compares addresses, so a control connected to a different tag with an equal value still
        // fails.
        EXPECT_EQ(c->m_conn.m_tag.GetObj(), want);
    }
    // The material list comes from the object; the button addresses it.
    auto& combo = m_pan->At<PanComboControl>(Row("StairMat"));
    EXPECT_EQ(combo.m_items_tag.GetObj(), &m_obj->TagM(GObj::e_TagMaterials));
    // The button has no tag to look up, so it is taken by its position in the table, row 4.
    auto& button = m_pan->At<PanBtnControl>(4);
    EXPECT_EQ(button.m_target.GetObj(), m_obj.get());
    ASSERT_NE(button.m_action.m_obj, nullptr);
    EXPECT_EQ(button.m_action.m_obj->CellSKey(), Choice_RescanMaterials::c_skey);
}

TEST_F(StepsPanelTest, ConditionsFollowTheStepTypeAndTheRailingKind) {
    // Thickness and offset only for separate treads.
    for (int type : {e_StepsBox, e_StepsSlab, e_StepsSteps}) {
        SCOPED_TRACE(type);
        // The panel is not bound again after a change, so the conditions have to follow the
        // current option values.
        SetInt(StepsOpt::e_Type, type);
        EXPECT_EQ(Enabled("Thickness"), type == e_StepsSteps);
        EXPECT_EQ(Enabled("StepOffset"), type == e_StepsSteps);
        EXPECT_TRUE(Enabled("StepHeight"));
    }
    struct Case {
        int rail;
        // One column serves both the left and right switches, and the high column also covers
        // Offset. A curve railing, for example, enables the sides, High and Offset but neither Low
        // nor the preset.
        bool sides, preset, high, low;
    } const cases[] = {
        {e_StairRailNone, false, false, false, false},
        {e_StairRailCurve, true, false, true, false},
        {e_StairRailSurface, true, false, true, true},
        {e_StairRailPreset, true, true, true, true},
        {e_StairRailChildren, true, false, false, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.rail);
        SetInt(StepsOpt::e_Rail, c.rail);
        EXPECT_EQ(Enabled("LeftRail"), c.sides);
        EXPECT_EQ(Enabled("RightRail"), c.sides);
        EXPECT_EQ(Enabled("RailPreset"), c.preset);
        EXPECT_EQ(Enabled("rail:High"), c.high);
        EXPECT_EQ(Enabled("rail:Offset"), c.high);
        EXPECT_EQ(Enabled("rail:Low"), c.low);
    }
}

TEST_F(StepsPanelTest, ConditionsOfAPanelWithoutAStairDisable) {
    // Bound to a cell that is no stair, the paths resolve to nothing: every conditional control
    // is off rather than reading a tag of an empty cell.
    NumPanelBuilder loose;
    s_PanGenHelper gen;
    StepsOpt::AddStepsPanel(loose, gen, true, true);
    // Step options standing alone do have a Thickness tag, but the paths begin at a stair, so none
    // of them leads there.
    StepsOpt other;
    loose.Bind(other);
    for (char const* tag : {"Thickness", "StepOffset", "LeftRail", "RailPreset", "rail:High",
                            "rail:Low", "rail:Offset"}) {
        size_t i = 0;
        while (i < c_stepsPanelRowCount && std::string(c_stepsPanelRows[i].tag) != tag) ++i;
        // The row found is also the entry's position, as this panel too was declared with both
        // optional entries.
        ASSERT_LT(i, c_stepsPanelRowCount);
        EXPECT_FALSE(loose.entries.at(i).control->IsEnabled()) << tag;
    }
}
