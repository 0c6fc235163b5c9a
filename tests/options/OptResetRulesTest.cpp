// The reset rules, name lookups and stored-value checks of the options tree and its sets.

#include "base/MemBlock.h"
#include "cell/EnumICell.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/CutUtilOpt.h"
#include "options/ExtrudeOpt.h"
#include "options/FlatPatchOpt.h"
#include "options/GlobalOpt.h"
#include "options/JoinOpt.h"
#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "options/OptSetTags.h"
#include "options/OptStatSets.h"
#include "options/OptTagTable.h"
#include "options/OptionCells.h"
#include "options/RCornOpt.h"
#include "options/RefineOpt.h"
#include "options/RoadLanesCell.h"
#include "options/RoadOpt.h"
#include "options/RoundOptCell.h"
#include "options/TopologyOpt.h"
#include "options/VaultOpt.h"

#include "SysTestKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The cell table is allocated before the classes are registered and freed after each test, so no
// registration carries over to the next one.
class OptResetRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// The tree's stream read back into target, as the options load does (by name and class).
bool OptResetCopyByName(Opt const& source, Opt& target) {
    MemBlock stream;
    MemBlockW w(stream);
    if (!source.Export(w)) return false;
    MemBlockR r(stream);
    // Import works on the bytes just exported, so source and target share nothing but the stream.
    // A failure on either side comes back as false.
    return target.Import(r, 0.0);
}

// The cast is not checked at run time, so i must name a tag whose value is an EnumICell.
int OptResetEnum(HCell const& set, int i) {
    return static_cast<EnumICell const*>(set.TagC(i).Get())->Int();
}

} // namespace

TEST_F(OptResetRulesTest, RootLookupFindsEveryTagByItsExactName) {
    struct {
        char const* name;
        int index;
    } const cases[] = {{"Global", 0},        {"SnapData", 1}, {"FreezeErr", 10},
                       {"CloneBoolean", 44}, {"Road", 101},   {"AddLib", 103},
                       {"addlib", -1},       {"", -1},        {"NoSuchTag", -1}};
    for (auto const& c : cases) EXPECT_EQ(Opt::StatTagFind(c.name), c.index) << c.name;
    EXPECT_EQ(Opt::StatTagFind(nullptr), -1);
    // The static name table and a live tree must agree in order, because callers use a found index
    // directly to reach a tag.
    Opt tree;
    for (int i = 0; i < Opt::c_tag_count; ++i)
        EXPECT_EQ(Opt::StatTagFind(tree.TagC(i).m_name.Str()), i);
    EXPECT_EQ(GlobalOpt::StatTagFind("Buttons"), 4);
    EXPECT_EQ(UnitsData::StatTagFind("KnotDigits"), 2);
    EXPECT_EQ(ButtonsOpt::StatTagFind("ButEnabled"), 0);
    // Buttons is a tag of the global set, not of the buttons set itself: a lookup searches only
    // its own set's names.
    EXPECT_EQ(ButtonsOpt::StatTagFind("Buttons"), -1);
}

TEST_F(OptResetRulesTest, RootResetKeepsTheValuesItDeclaresNoResetFor) {
    Opt tree;
    OptSetTagNumber(tree.TagM(Opt::e_CloneBoolean), 3);
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 4);
    OptSetTagNumber(tree.TagM(Opt::e_RmbSel), 1);
    // Clears the dirty marks left by the changes above, so that those seen later come from the
    // reset alone.
    tree.Refresh();
    tree.DefaultTags();
    // CloneBoolean has no declared reset, so it keeps 3 and stays unmarked, while SketchColor goes
    // from 4 back to 12 and is marked dirty.
    EXPECT_EQ(tree.Number(Opt::e_CloneBoolean), 3);
    EXPECT_FALSE(tree.TagC(Opt::e_CloneBoolean).IsDirty());
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    EXPECT_TRUE(tree.TagC(Opt::e_SketchColor).IsDirty());
    EXPECT_EQ(tree.Number(Opt::e_RmbSel), 2);

    // A single tag's reset touches that tag only.
    OptSetTagNumber(tree.TagM(Opt::e_AutoLock), 0);
    OptSetTagNumber(tree.TagM(Opt::e_Fix), 1);
    // AutoLock returns to 1, while Fix must still hold the 1 set just before.
    tree.TagDefault(Opt::e_AutoLock);
    EXPECT_EQ(tree.Number(Opt::e_AutoLock), 1);
    EXPECT_EQ(tree.Number(Opt::e_Fix), 1);
}

// The stream of a tree, for comparing every value at once.
std::string OptResetStream(Opt const& tree) {
    MemBlock stream;
    MemBlockW w(stream);
    // A failed ASSERT returns without a value, which a function returning a string cannot do, so
    // EXPECT is used here.
    EXPECT_TRUE(tree.Export(w));
    // The size is only known after the export, so the buffer is made once the writer is done.
    std::string bytes(static_cast<std::size_t>(stream.DataSize()), '\0');
    MemBlockR r(stream);
    EXPECT_TRUE(r.ReadNextRaw(bytes.data(), bytes.size()));
    return bytes;
}

TEST_F(OptResetRulesTest, RestoringDefaultsReturnsEveryTagToItsInitialValue) {
    // Supplies the module folder and records messages. It is created before the tree so that it is
    // in place for whatever the tree asks of it, and it outlives the tree.
    SysScriptedServices services;
    services.Services().dllDirKnown = true;
    services.Services().dllDir = "/mod";
    Opt tree;
    // The values the sets' own resets keep, and a few they reset.
    VaultOpt* vault = tree.TagAs<VaultOpt>(Opt::e_Vault);
    ASSERT_NE(vault, nullptr);
    static_cast<StringCell*>(vault->TagM(VaultOpt::e_Path).GetDirt())->ValM().SetString("/cases");
    OptSetTagNumber(vault->TagM(VaultOpt::e_SceneIn), 1);
    RoadOpt* road = tree.TagAs<RoadOpt>(Opt::e_Road);
    ASSERT_NE(road, nullptr);
    road->LanesM()->ValM()[4]->m_count = 3;
    OptSetTagNumber(road->TagM(RoadOpt::e_LanesBool), 1);
    OptSetTagNumber(tree.TagM(Opt::e_CloneBoolean), 1);
    TopologyOpt* topo = tree.TagAs<TopologyOpt>(Opt::e_Topology);
    OptSetTagNumber(topo->TagM(TopologyOpt::e_Mode), 3);
    OptSetTagNumber(topo->TagM(TopologyOpt::e_ShowPntI), 1);
    tree.Global().SetUnitsDigits(5);
    OptSetTagNumber(tree.Global().TagM(GlobalOpt::e_PresetPathType), 1);
    tree.Global().SetPresetPath("/mine");
    OptSetTagNumber(tree.TagM(Opt::e_SketchColor), 4);
    OptSetTagNumber(tree.TagM(Opt::e_FurnitureMode), 0);
    std::vector<Cell const*> cells;
    // The addresses are noted before the reset, to prove afterwards that values were changed
    // inside the existing cells and no cell was replaced.
    for (int i = 0; i < Opt::c_tag_count; ++i) cells.push_back(tree.TagValue(i));

    // Without this, the dirty check after the reset would pass on the marks left by the edits
    // above.
    tree.Refresh();
    tree.SetDefaultOpt();
    EXPECT_TRUE(tree.IsDirty());
    EXPECT_FALSE(tree.IsLoaded()); // a reset is no load of the stored options
    // Every value is that of a fresh tree whose preset folder was refreshed the same way.
    Opt fresh;
    // The reset also derives the preset folder from the module folder. A fresh tree needs the same
    // step, or the two streams would differ in that path alone.
    fresh.Global().RefreshPluginPresetPath();
    // Comparing whole streams also covers the tags this test never touches; the checks that follow
    // name single values, so a failure is easier to place.
    EXPECT_EQ(OptResetStream(tree), OptResetStream(fresh));
    EXPECT_STREQ(static_cast<StringCell const*>(vault->TagC(VaultOpt::e_Path).Get())->Val().Str(),
                 "");
    EXPECT_EQ(road->LanesC()->Val()[4]->m_count,
              fresh.TagAs<RoadOpt>(Opt::e_Road)->LanesC()->Val()[4]->m_count);
    // This is where the full restore differs from DefaultTags, which leaves CloneBoolean at the
    // value it has.
    EXPECT_EQ(tree.Number(Opt::e_CloneBoolean), 0);
    EXPECT_EQ(topo->TagC(TopologyOpt::e_ShowPntI).Int(), 0);
    EXPECT_EQ(tree.Global().UnitsDigits(), 2);
    EXPECT_EQ(tree.Number(Opt::e_SketchColor), 12);
    EXPECT_EQ(tree.Number(Opt::e_FurnitureMode), 1);
    // The preset path type back at 0: the module's preset folder.
    EXPECT_EQ(tree.Global().PresetPathType(), 0);
    EXPECT_STREQ(tree.Global().PresetPath(), "/mod/Presets");
    // The same cell objects, so links into the tree still hold.
    for (int i = 0; i < Opt::c_tag_count; ++i) EXPECT_EQ(tree.TagValue(i), cells[i]) << i;
    // Exactly one message must appear, so the resets of the nested sets may not announce
    // themselves as well.
    ASSERT_EQ(services.Services().messages.size(), 1u);
    EXPECT_EQ(services.Services().messages[0], "Default options loaded!");
}

// DefaultTags puts the path type back to 0 but leaves the folder text at /mine. Deriving the
// folder from the module is the work of RefreshPluginPresetPath, which this reset does not bring
// about.
TEST_F(OptResetRulesTest, GlobalResetKeepsThePresetFolderAndRestoresTheRest) {
    GlobalOpt g;
    OptSetTagNumber(g.TagM(GlobalOpt::e_PresetPathType), 1);
    g.SetPresetPath("/mine");
    g.SetUnitsSystem(11);
    g.SetUnitsDigits(6);
    ButtonsOpt* b = g.Buttons();
    // The value 99 differs from all three defaults, 1, 34 and 2, so a button tag that the global
    // reset failed to reach would show.
    for (int i = 0; i < ButtonsOpt::e_TagCount; ++i) OptSetTagNumber(b->TagM(i), 99);
    g.DefaultTags();
    EXPECT_EQ(g.PresetPathType(), 0);
    EXPECT_STREQ(g.PresetPath(), "/mine");
    EXPECT_EQ(g.UnitsSystem(), 0);
    EXPECT_EQ(g.UnitsDigits(), 2);
    EXPECT_EQ(g.KnotDigits(), 2);
    EXPECT_EQ(b->TagC(0).Int(), 1);
    EXPECT_EQ(b->TagC(1).Int(), 34);
    EXPECT_EQ(b->TagC(2).Int(), 2);

    // One button reset touches its own tag.
    OptSetTagNumber(b->TagM(ButtonsOpt::e_ButGapPix), 7);
    OptSetTagNumber(b->TagM(ButtonsOpt::e_ButSizePix), 50);
    // Only the gap goes back, from 7 to 2; the size keeps its 50.
    b->ButGapPixDefault();
    EXPECT_EQ(b->TagC(ButtonsOpt::e_ButGapPix).Int(), 2);
    EXPECT_EQ(b->TagC(ButtonsOpt::e_ButSizePix).Int(), 50);
}

TEST_F(OptResetRulesTest, WorkingAxisIsAnOptionTagDownToItsOwnTags) {
    GlobalOpt g;
    Tag const& axis = static_cast<Tag const&>(g.TagC(GlobalOpt::e_PickPortAxis));
    EXPECT_TRUE(axis.IsOptTag());
    // The buttons tag serves as the contrast: being a tag of the global set does not make it an
    // option tag.
    EXPECT_FALSE(static_cast<Tag const&>(g.TagC(GlobalOpt::e_Buttons)).IsOptTag());
    Cell const* v = axis.Get();
    ASSERT_NE(v, nullptr);
    // The tags below can only be walked when the axis value is itself a set; for a plain value,
    // the check on the axis tag is the whole test.
    if (v->IsInherited(HCell::c_skey)) {
        HCell const& set = *static_cast<HCell const*>(v);
        for (int i = 0; i < set.TagCount(); ++i)
            EXPECT_TRUE(static_cast<Tag const&>(set.TagC(i)).IsOptTag()) << i;
    }
}

TEST_F(OptResetRulesTest, FreezeToleranceIsRaisedToATenthOfTheSizeAndNeverLowered) {
    // The result is the larger of the stored tolerance and a tenth of the size. A size of 1.0
    // gives 0.1 and raises 0.05, a size of 0.2 gives only 0.02 and changes nothing, and 0.5 meets
    // 0.05 exactly. Zero and negative sizes leave the tolerance alone.
    struct {
        double stored;
        double size;
        double expect;
    } const cases[] = {{0.05, 0.2, 0.05},  {0.05, 1.0, 0.1}, {0.05, 0.0, 0.05},
                       {0.05, -3.0, 0.05}, {0.2, 1.0, 0.2},  {0.05, 0.5, 0.05}};
    for (auto const& c : cases) {
        Opt tree;
        OptSetTagNumber(tree.TagM(Opt::e_FreezeErr), c.stored);
        tree.Refresh();
        tree.FreezeErrFix(c.size);
        EXPECT_EQ(tree.Number(Opt::e_FreezeErr), c.expect) << c.stored << " " << c.size;
        // The correction must not mark the option as changed, even in the row where the value is
        // raised.
        EXPECT_FALSE(tree.TagC(Opt::e_FreezeErr).IsDirty());
    }
}

TEST_F(OptResetRulesTest, StoredEnumerationsOutOfRangeGetTheSetsInitialValues) {
    Opt source;
    JoinOpt* join = source.TagAs<JoinOpt>(Opt::e_Join);
    RefineOpt* refine = source.TagAs<RefineOpt>(Opt::e_Refine);
    RCornOpt* corn = source.TagAs<RCornOpt>(Opt::e_RoundCorn);
    ASSERT_TRUE(join && refine && corn);
    // Writing through IntM puts the number straight into the cell, so the source really holds, and
    // exports, a value outside the enumeration.
    static_cast<EnumICell*>(join->TagM(JoinOpt::e_ThreshType).GetM())->IntM() = 7;
    static_cast<EnumICell*>(refine->TagM(RefineOpt::e_Mode).GetM())->IntM() = -5;
    // The rounding mode sits one set deeper, inside the corner set, so the check on reading has to
    // reach nested sets too.
    HCell* round = static_cast<HCell*>(corn->TagM(RCornOpt::e_Round).GetM());
    static_cast<EnumICell*>(round->TagM(RoundOptCell::e_Mode).GetM())->IntM() = 1 << 30;
    static_cast<EnumICell*>(source.TagM(Opt::e_RmbSel).GetM())->IntM() = 3;
    static_cast<EnumICell*>(source.TagM(Opt::e_UtilMode).GetM())->IntM() = 1; // in range

    Opt target;
    ASSERT_TRUE(OptResetCopyByName(source, target));
    // Each bad value becomes the initial value of its own set, not a common zero: 7 gives 0 here,
    // -5 gives 1 for the refine mode, and 1 << 30 gives 2 for the rounding mode. UtilMode was in
    // range and stays 1.
    EXPECT_EQ(OptResetEnum(*target.TagAs<JoinOpt>(Opt::e_Join), JoinOpt::e_ThreshType), 0);
    EXPECT_EQ(OptResetEnum(*target.TagAs<RefineOpt>(Opt::e_Refine), RefineOpt::e_Mode), 1);
    HCell const* troundc = static_cast<HCell const*>(
        target.TagAs<RCornOpt>(Opt::e_RoundCorn)->TagC(RCornOpt::e_Round).Get());
    EXPECT_EQ(OptResetEnum(*troundc, RoundOptCell::e_Mode), 2);
    EXPECT_EQ(target.Number(Opt::e_RmbSel), 2);
    EXPECT_EQ(target.Number(Opt::e_UtilMode), 1);
}

TEST_F(OptResetRulesTest, PartialTagCreationAddsOnlyTheMissingTags) {
    HCell part;
    // An empty set is the extreme case: every tag in the table is missing, so all are created.
    OptSetAllocTags(part, JoinOpt::Table());
    ASSERT_EQ(part.TagCount(), JoinOpt::c_tagCount);
    // A set holding its first three tags gets the other five, each name once.
    HCell three;
    // The cells are plain integers whatever the table asks for, since the check below looks at
    // names only.
    for (int i = 0; i < 3; ++i) three.AddTag(JoinOpt::Table().tags[i].name, new IntCell(0));
    OptSetAllocTags(three, JoinOpt::Table());
    ASSERT_EQ(three.TagCount(), JoinOpt::c_tagCount);
    // Comparing by position shows that the missing tags were added in table order, so enum indices
    // fit a completed set as well.
    for (int i = 0; i < three.TagCount(); ++i)
        EXPECT_STREQ(three.TagC(i).m_name.Str(), JoinOpt::Table().tags[i].name);
    // A complete set is left as it is.
    JoinOpt full;
    OptSetTagNumber(full.TagM(JoinOpt::e_JoinCur), 0);
    // A second allocation must neither repeat tags nor put JoinCur back to a default.
    full.AllocTags();
    EXPECT_EQ(full.TagCount(), JoinOpt::c_tagCount);
    EXPECT_EQ(full.TagC(JoinOpt::e_JoinCur).Int(), 0);
}

// The initial value and the reset value differ on purpose in this set: construction gives 1, and
// both DefaultTags and the single reset give 0. Code that needs the value of a new set cannot get
// it by a reset.
TEST_F(OptResetRulesTest, CutArcModeStartsAtTangentAndResetsToThreePoint) {
    CutUtilOpt cut;
    EXPECT_EQ(OptResetEnum(cut, CutUtilOpt::e_ArcMode), 1);
    cut.DefaultTags();
    EXPECT_EQ(OptResetEnum(cut, CutUtilOpt::e_ArcMode), 0);
    static_cast<EnumICell*>(cut.TagM(CutUtilOpt::e_ArcMode).GetM())->IntM() = 2;
    // Clears the mark of the edit, so the dirty check at the end is about ArcModeDefault.
    cut.Refresh();
    cut.ArcModeDefault();
    EXPECT_EQ(OptResetEnum(cut, CutUtilOpt::e_ArcMode), 0);
    EXPECT_TRUE(cut.TagC(CutUtilOpt::e_ArcMode).IsDirty());
}

TEST_F(OptResetRulesTest, RoundingSubsetIsStoredAsRoundOpt) {
    // The key is computed from the stored name, which is not the class name RoundOptCell. Options
    // are read back by class, so a key taken from another name would no longer match stored
    // streams.
    EXPECT_EQ(RoundOptCell::c_skey, Crc64("RoundOpt"));
    RCornOpt corn;
    EXPECT_EQ(corn.TagC(RCornOpt::e_Round).Get()->CellSKey(), Crc64("RoundOpt"));
    EXPECT_STREQ(corn.TagC(RCornOpt::e_Round).Get()->CellName(), "RoundOpt");
}

TEST_F(OptResetRulesTest, ARoadSetReadFromAShortLaneTableHasALanePerColourAgain) {
    RoadOpt source;
    // Cuts the table down to one lane with a count of 4, a value that differs from the 1 given to
    // filled-in lanes, so kept and added lanes can be told apart.
    source.LanesM()->ValM().Reset(); // a table that lost its lanes
    source.LanesM()->ValM().AddEmpty(1);
    source.LanesM()->ValM()[0]->m_count = 4;
    MemBlock stream;
    MemBlockW w(stream);
    ASSERT_TRUE(source.Export(w));
    RoadOpt target;
    MemBlockR r(stream);
    ASSERT_TRUE(target.Import(r, c_cell_data_version));
    // An ASSERT, because the loop below indexes up to the full lane count.
    ASSERT_EQ(target.LanesC()->Val().Length(), RoadLanesCell::c_lane_count);
    // Import keeps the lane that was stored and only adds the missing ones after it, each with
    // count 1 and side 0.2.
    EXPECT_EQ(target.LanesC()->Val()[0]->m_count, 4);
    for (int i = 1; i < RoadLanesCell::c_lane_count; ++i) {
        ASSERT_NE(target.LanesC()->Val()[i], nullptr);
        EXPECT_EQ(target.LanesC()->Val()[i]->m_count, 1);
        EXPECT_EQ(target.LanesC()->Val()[i]->m_side, 0.2);
    }
}

TEST_F(OptResetRulesTest, RootResetRestoresStatisticsAndNurbsDataButKeepsNewAndTheVault) {
    Opt tree;
    StatOpt* stat = tree.TagAs<StatOpt>(Opt::e_Stat);
    NurbsDataOpt* nurbs = tree.TagAs<NurbsDataOpt>(Opt::e_NurbsObj);
    VaultOpt* vault = tree.TagAs<VaultOpt>(Opt::e_Vault);
    ASSERT_TRUE(stat && nurbs && vault);
    for (int i = 0; i < StatOpt::e_TagCount; ++i) OptSetTagNumber(stat->TagM(i), 1);
    // Stops before e_Stat, index 7, because that tag holds a nested set and not a number; its own
    // tags are filled separately below.
    for (int i = 0; i < NurbsDataOpt::e_Stat; ++i) OptSetTagNumber(nurbs->TagM(i), 5);
    HCell* debug = static_cast<HCell*>(nurbs->TagM(NurbsDataOpt::e_Stat).GetM());
    for (int i = 0; i < debug->TagCount(); ++i) OptSetTagNumber(debug->TagM(i), 3);
    // These tags are set to 1 and must still be 1 after DefaultTags, which leaves the vault set
    // alone. SetDefaultOpt, by contrast, does restore the vault's values.
    for (int i = 1; i < VaultOpt::c_tagCount; ++i) OptSetTagNumber(vault->TagM(i), 1);
    tree.DefaultTags();
    for (int i = 0; i < StatOpt::e_TagCount; ++i) EXPECT_EQ(OptTagNumber(stat->TagC(i)), 0) << i;
    EXPECT_EQ(OptTagNumber(nurbs->TagC(NurbsDataOpt::e_New)), 1);
    // The list starts with tag 1, hence the i - 1 below: i = 1 expects 8 and i = 6 expects the
    // last 1.
    double const nurbsReset[] = {8, 1, 1, 1, 1, 1};
    for (int i = 1; i < NurbsDataOpt::e_Stat; ++i)
        EXPECT_EQ(OptTagNumber(nurbs->TagC(i)), nurbsReset[i - 1]) << i;
    double const debugReset[] = {
        0, 0, 0, 64, 0, 0, 500, 100, 100, 100, 100, 100, 100, 0, 100, 0, 0.08726646259971647};
    // The count must match the 17 expected values before the loop pairs them by index.
    ASSERT_EQ(debug->TagCount(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_EQ(OptTagNumber(debug->TagC(i)), debugReset[i]) << i;
    for (int i = 1; i < VaultOpt::c_tagCount; ++i) EXPECT_EQ(OptTagNumber(vault->TagC(i)), 1) << i;
    // The indices found by name are checked against literal numbers, so a tag inserted or moved in
    // one of these sets is noticed here.
    EXPECT_EQ(StatOpt::StatTagFind("LogWrap"), 12);
    EXPECT_EQ(StatOpt::StatTagFind("FocusChoice"), 0);
    EXPECT_EQ(NurbsDataOpt::StatTagFind("Stat"), 7);
    EXPECT_EQ(NurbsDataDebugOpt::StatTagFind("AdaptAngle"), 16);
    EXPECT_EQ(AutoParentOpt::StatTagFind("Link"), 0);
    EXPECT_EQ(VaultOpt::StatTagFind("DrawTestObj"), 4);
    EXPECT_EQ(VaultOpt::StatTagFind("Nope"), -1);
}

TEST_F(OptResetRulesTest, StoredIndicesOutsideTheirTablesReadAsTheDefault) {
    // The same stored number is tried on both kinds of index, whose ranges differ: 5 is a valid
    // axis but no valid thickness, so it reads as 5 for the axis and as the default 1 for the
    // thickness. From 6 on, and for negative numbers, both give 1.
    struct {
        int stored;
        int axis;
        int thickness;
    } const cases[] = {{0, 0, 0},  {2, 2, 2},  {5, 5, 1},      {6, 1, 1},
                       {-1, 1, 1}, {31, 1, 1}, {1 << 30, 1, 1}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stored);
        FlatPatchOpt flat;
        OCurOpt ocur;
        RoadOpt road;
        ExtrudeOpt extrude;
        // The three sets with an axis must follow one rule, so they get the same number and share
        // one expected column.
        OptSetSetInt(flat, FlatPatchOpt::e_Axis, c.stored);
        OptSetSetInt(ocur, OCurOpt::e_Axis, c.stored);
        OptSetSetInt(road, RoadOpt::e_Axis, c.stored);
        OptSetSetInt(extrude, ExtrudeOpt::e_Thickness, c.stored);
        // The getters are what apply the default: the number was set directly, with no import or
        // reset in between to correct it.
        EXPECT_EQ(flat.GroundAxis(), c.axis);
        EXPECT_EQ(ocur.GroundAxis(), c.axis);
        EXPECT_EQ(road.GroundAxis(), c.axis);
        EXPECT_EQ(extrude.ThicknessChoice(), c.thickness);
    }
}
