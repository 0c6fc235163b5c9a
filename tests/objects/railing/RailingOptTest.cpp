/*
 * Pins down the railing option sets: tag names, order, value classes and initial values, lookup by
 * name, the return to defaults and the round trip through a tag stream. The table c_railRows is
 * the reference, and its row index must equal the RailingOpt tag index, because
 * ExpectInitialValues and the defaults test walk both together. RailTagNumber reads integers,
 * enumerations and distances as one number, so that a single column can hold them all. The fixture
 * registers the cell classes before a test body creates its sets.
 */
#include "objects/railing/RailingOpt.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The cell registry with the railing cells, for the life of the fixture.
class RailingOptTest : public ::testing::Test {
protected:
    // The table has to be allocated before the classes can be registered in it.
    RailingOptTest() {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterObjCells();
        RegisterRailingOptCells();
    }
    // Sets are local to the test bodies, so they are gone by the time the table is freed.
    ~RailingOptTest() override { Cell::FreeCellTable(); }
};

// One expected tag. The key decides how the cell may be cast, and value holds whole numbers and
// enumeration values as doubles too.
struct RailTagRow {
    char const* name;
    unsigned long long key;
    double value; // the number; unused for the materials
};

// The table of the set: name, value class and initial value, in stored order.
RailTagRow const c_railRows[] = {
    {"CustMat", IntCell::c_skey, 0},
    {"RailMat", BMaterial::c_skey, 0},
    {"FillMat", BMaterial::c_skey, 0},
    {"SidesPerSeg", IntCell::c_skey, 2},
    {"High", DistCell::c_skey, 0.9},
    {"Low", DistCell::c_skey, 0.0},
    {"Offset", DistCell::c_skey, 0.0},
    {"RailProfile", ec_RailProfile::c_skey, 3},
    {"RailSize", DistCell::c_skey, 0.04},
    {"RailExtend", DistCell::c_skey, 0.1},
    {"SubRailProfile", ec_RailProfile::c_skey, 0},
    {"SubRailSize", DistCell::c_skey, 0.03},
    {"SubRailExtend", DistCell::c_skey, 0.0},
    {"SubRailHighDrift", DistCell::c_skey, 0.0},
    {"SubRailLowDrift", DistCell::c_skey, 0.3},
    {"SubRailCount", IntCell::c_skey, 1},
    {"Post", ec_RailProfile::c_skey, 0},
    {"PostLShape", IntCell::c_skey, 0},
    {"PostStep", IntCell::c_skey, 0},
    {"PostSize", DistCell::c_skey, 0.05},
    {"PostPlace", ec_RailPostPlace::c_skey, 0},
    {"SubPost", ec_RailProfile::c_skey, 0},
    {"SubPostLShape", IntCell::c_skey, 0},
    {"SubPostStep", IntCell::c_skey, 0},
    {"SubPostSize", DistCell::c_skey, 0.03},
    {"SubPostPlace", ec_RailSubPostPlace::c_skey, 0},
    {"SubPostHighDrift", DistCell::c_skey, 0.0},
    {"SubPostLowDrift", DistCell::c_skey, 0.0},
    {"SubPostStartEndDrift", DistCell::c_skey, 0.0},
    {"SubPostDivide", ec_RailSubPostDiv::c_skey, 1},
    {"SubPostDistance", DistCell::c_skey, 0.1},
    {"SubPostCount", IntCell::c_skey, 3},
    {"Fill", IntCell::c_skey, 0},
    {"FillThickness", DistCell::c_skey, 0.01},
    {"FillH", ec_RailFillingH::c_skey, 2},
    {"FillV", ec_RailFillingV::c_skey, 0},
    {"FillHighDrift", DistCell::c_skey, -0.02},
    {"FillLowDrift", DistCell::c_skey, 0.02},
    {"FillStartEndDrift", DistCell::c_skey, 0.02},
};

// The number a tag holds: an int, an enumeration value or a distance.
double RailTagNumber(HCell const& set, int i) {
    // The set must not hold a material at i: whatever is neither an integer nor an enumeration is
    // read as a DblCell.
    Cell const* v = set.TagC(i).Get();
    if (v->CellSKey() == IntCell::c_skey) return static_cast<IntCell const*>(v)->Val();
    // Each enumeration class has its own key, so the test is for the shared base and not for an
    // exact key.
    if (v->IsInherited(EnumICell::c_skey)) return static_cast<EnumICell const*>(v)->Int();
    return static_cast<DblCell const*>(v)->Val();
}

void ExpectInitialValues(HCell const& set) {
    // A failed ASSERT leaves only this helper, not the calling test. Here it keeps the loop from
    // running past the set's tags.
    ASSERT_EQ(set.TagCount(), RailingOpt::c_tagCount);
    for (int i = 0; i < RailingOpt::c_tagCount; ++i) {
        RailTagRow const& row = c_railRows[i];
        EXPECT_STREQ(set.TagC(i).m_name.Str(), row.name) << i;
        // Checked before the value is read, because RailTagNumber casts according to the class.
        ASSERT_EQ(set.TagC(i).Get()->CellSKey(), row.key) << row.name;
        if (row.key == BMaterial::c_skey) continue;
        EXPECT_DOUBLE_EQ(RailTagNumber(set, i), row.value) << row.name;
    }
}

TEST_F(RailingOptTest, ANewSetHoldsTheThirtyNineTagsWithTheirInitialValues) {
    // Ties the table to the tag count at compile time, so a tag added without a row does not
    // build.
    static_assert(std::size(c_railRows) == RailingOpt::c_tagCount);
    RailingOpt set;
    ExpectInitialValues(set);
    // The materials are made empty and uncoloured.
    auto const& mat = static_cast<BMaterial const&>(*set.TagC(RailingOpt::e_RailMat).Get());
    EXPECT_TRUE(mat.Name().IsEmpty());
    EXPECT_EQ(mat.m_color, Vec3<double>(-1.0, -1.0, -1.0));
    // AllocTags on a complete set changes nothing.
    static_cast<IntCell*>(set.TagM(RailingOpt::e_SubRailCount).GetM())->Ini(7);
    // The count was just changed from its initial 1 to 7, so a call that reset existing tags would
    // show.
    set.AllocTags();
    EXPECT_EQ(set.TagCount(), RailingOpt::c_tagCount);
    EXPECT_EQ(set.Int(RailingOpt::e_SubRailCount), 7);
}

TEST_F(RailingOptTest, StaticLookupGivesPositionsAndSerialNumbers) {
    struct Case {
        char const* name;
        int index;
        int number;
    };
    // A hit writes 685 + index: 685 + 29 = 714 for SubPostDivide. A miss writes 685, the same as
    // for CustMat at index 0, so the index must be tested for -1. Case and trailing spaces count.
    Case const cases[] = {
        {"CustMat", 0, 685},
        {"FillStartEndDrift", 38, 723},
        {"SubPostDivide", 29, 714},
        {"custmat", -1, 685},
        {"", -1, 685},
        {"Height", -1, 685},
        {"FillStartEndDrift ", -1, 685},
    };
    for (Case const& c : cases) {
        // A value no lookup gives, which shows that the number is written on a miss as well.
        int number = -7;
        EXPECT_EQ(RailingOpt::StatTagFind723(c.name, number), c.index) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    int number = 0;
    EXPECT_EQ(RailingOpt::StatTagFind723(nullptr, number), -1);
}

TEST_F(RailingOptTest, DefaultsComeBackExceptTheMaterials) {
    PopupRailingObjOpt set;
    for (int i = 0; i < set.TagCount(); ++i) {
        // Integers and distances get values that differ from all their defaults. SubPostDivide is
        // set to 1, its default, and must still be marked dirty by DefaultTags.
        Cell* v = set.TagM(i).GetM();
        if (v->CellSKey() == IntCell::c_skey)
            static_cast<IntCell*>(v)->Ini(42);
        else if (v->IsInherited(EnumICell::c_skey))
            static_cast<EnumICell*>(v)->IntM() = 1;
        else if (v->IsInherited(DblCell::c_skey))
            static_cast<DblCell*>(v)->Ini(-5.5);
    }
    // The reference is read again after DefaultTags, so it relies on the material cell being kept
    // and not replaced.
    auto& rail = static_cast<BMaterial&>(*set.TagM(RailingOpt::e_RailMat).GetM());
    rail.Ini(DynamicString<char>("Steel"));
    rail.m_color = Vec3<double>(0.5, 0.5, 0.5);
    // Clears the marks left by the edits above, so that the dirty tags found later are those
    // DefaultTags touched.
    set.Refresh();
    set.DefaultTags();
    for (int i = 0; i < set.TagCount(); ++i) {
        if (c_railRows[i].key == BMaterial::c_skey) {
            EXPECT_FALSE(set.TagC(i).IsDirty()) << c_railRows[i].name;
            continue;
        }
        EXPECT_DOUBLE_EQ(RailTagNumber(set, i), c_railRows[i].value) << c_railRows[i].name;
        EXPECT_TRUE(set.TagC(i).IsDirty()) << c_railRows[i].name;
    }
    EXPECT_STREQ(rail.Name().Str(), "Steel");
    EXPECT_EQ(rail.m_color, Vec3<double>(0.5, 0.5, 0.5));
}

TEST_F(RailingOptTest, EnumerationsCountTheirValuesAndStartUnset) {
    struct Case {
        Cell* cell;
        int count;
    };
    Case const cases[] = {
        {ec_RailProfile::Create(), 4},      {ec_RailPostPlace::Create(), 3},
        {ec_RailSubPostPlace::Create(), 6}, {ec_RailSubPostDiv::Create(), 2},
        {ec_RailFillingH::Create(), 5},     {ec_RailFillingV::Create(), 2},
    };
    for (Case const& c : cases) {
        auto* e = static_cast<EnumICell*>(c.cell);
        EXPECT_EQ(e->Cnt(), c.count) << e->CellName();
        // A new cell holds -1, below the first value 0. The initial values in c_railRows are
        // therefore given by the set, not by the enumeration.
        EXPECT_EQ(e->Int(), -1) << e->CellName();
        EXPECT_EQ(e->BaseCellSKey(), EnumICell::c_skey);
        // Create hands over a bare pointer. The EXPECT checks above do not leave the loop, so the
        // delete is reached even when one fails.
        delete c.cell;
    }
}

TEST_F(RailingOptTest, TheSetTravelsThroughItsTagStream) {
    PopupRailingObjOpt a;
    static_cast<DistCell*>(a.TagM(RailingOpt::e_High).GetM())->Ini(1.1);
    static_cast<EnumICell*>(a.TagM(RailingOpt::e_FillH).GetM())->IntM() = 4;
    static_cast<BMaterial*>(a.TagM(RailingOpt::e_FillMat).GetM())
        ->Ini(DynamicString<char>("Glass"));
    MemBlock block(256);
    MemBlockW w(block);
    ASSERT_TRUE(a.Export(w));
    // A new set starts at High 0.9, FillH 2 and an unnamed FillMat, so 1.1, 4 and Glass can only
    // arrive through the stream.
    PopupRailingObjOpt b;
    MemBlockR r(block);
    ASSERT_TRUE(b.Import(r, c_cell_data_version));
    EXPECT_DOUBLE_EQ(b.Dbl(RailingOpt::e_High), 1.1);
    EXPECT_EQ(b.Int(RailingOpt::e_FillH), 4);
    EXPECT_STREQ(static_cast<BMaterial const*>(b.TagC(RailingOpt::e_FillMat).Get())->Name().Str(),
                 "Glass");
}

TEST_F(RailingOptTest, PopupSetNamesItsFolderAndProposal) {
    PopupRailingObjOpt railing;
    EXPECT_TRUE(railing.IsPopupCell());
    EXPECT_FALSE(RailingOpt().IsPopupCell());
    // The manager is a member of the set itself, so the pointer is valid only as long as the set.
    EXPECT_EQ(railing.PopupManager(), &railing.m_preset);
    EXPECT_EQ(railing.PopupManagerM(), &railing.m_preset);
    EXPECT_STREQ(railing.m_preset.Folder().Str(), "Railing");
    EXPECT_EQ(railing.m_preset.PopupCount(), 0);
    DynamicString<char> name;
    EXPECT_TRUE(railing.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "Railing");
    EXPECT_EQ(railing.DataVer(), 2023.0);
    EXPECT_EQ(PopupRailingObjOpt::BaseCellSKeyStat(), RailingOpt::c_skey);
    EXPECT_EQ(RailingOpt::BaseCellSKeyStat(), HCell::c_skey);
    // The popup set adds no tags of its own and starts from the same values as its base.
    ExpectInitialValues(railing);
}

TEST_F(RailingOptTest, LineAndStairRailingSets) {
    LineRailingOpt line;
    char const* const names[] = {"Mode", "ShowDist", "ShowAng", "ShowWght"};
    ASSERT_EQ(line.TagCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_STREQ(line.TagC(i).m_name.Str(), names[i]);
        EXPECT_EQ(RailTagNumber(line, i), 0.0) << names[i];
        // The position found by name must agree with the stored order.
        EXPECT_EQ(LineRailingOpt::FindTagName(names[i]), i);
    }
    EXPECT_EQ(line.TagC(0).Get()->CellSKey(), ec_LineType::c_skey);
    static_cast<IntCell*>(line.TagM(2).GetM())->Ini(1);
    static_cast<EnumICell*>(line.TagM(0).GetM())->IntM() = 2;
    // Tags 2 and 0 were moved to 1 and 2, so the zeros below show a real reset of both an integer
    // and an enumeration.
    line.DefaultTags();
    EXPECT_EQ(RailTagNumber(line, 2), 0.0);
    EXPECT_EQ(RailTagNumber(line, 0), 0.0);

    // No tags: an empty tag list is written and read back.
    StairRailingOpt stair;
    EXPECT_EQ(stair.TagCount(), 0);
    MemBlock block(16);
    MemBlockW w(block);
    ASSERT_TRUE(stair.Export(w));
    StairRailingOpt back;
    MemBlockR r(block);
    // Import must report success even though there is nothing to read into the set.
    EXPECT_TRUE(back.Import(r, c_cell_data_version));
    EXPECT_EQ(back.TagCount(), 0);
}

} // namespace
