// The option sets of the primitive objects and tools: their tags, defaults and resets, and
// their creation through the class registry.

#include "objects/prim/PrimOpt.h"
#include "cell/Cell.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "objbase/ObjectCells.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row of the table: names and defaults run in parallel, and an entry's position is its tag
// index. Integer defaults are written as doubles so that one list serves both kinds of tag.
struct PrimOptCase {
    char const* cls;
    std::vector<char const*> names;
    std::vector<double> defaults;
};

class PrimOptRegistry : public ::testing::Test {
protected:
    // The cell table is allocated before the three registrations and freed in TearDown, so each
    // test looks its classes up in a newly filled table.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterObjectCells();
        RegisterPrimCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// Reads tag i as a double whatever its kind: a cell whose key is or derives from DblCell goes
// through DblOf, and other cells are read as integers and widened. The tag must already hold a
// cell.
double PrimOptValue(PrimOptSet const& s, int i) {
    Cell const* c = s.TagC(i).Get();
    return Cell::IsSKeyInherited(c->CellSKey(), DblCell::c_skey) ? s.DblOf(i) : s.IntOf(i);
}

// Every set made by the registry holds its tags in order with their defaults; changed values
// go back to the defaults on reset, each tag marked.
TEST_F(PrimOptRegistry, TagsDefaultsAndResets) {
    std::vector<PrimOptCase> const cases = {
        {"BoxObjOpt", {"Mode", "OrientHV", "Prim", "ShowDim"}, {1, 0, 0, 0}},
        {"CylObjOpt", {"Mode", "Prim", "Sides", "Offset", "ShowDim"}, {0, 0, 4, 0.1, 0}},
        {"SphObjOpt", {"Mode", "Sides", "ShowRad"}, {0, 4, 0}},
        {"ArcsecObjOpt",
         {"Mode", "Sides", "Invert", "InvRad", "ShowDim", "ShowAng"},
         {2, 4, 0, 1.0, 0, 0}},
        {"PipeObjOpt",
         {"Mode", "RailDiv", "ShapeType", "Sides", "Width", "OfsMode", "Offset", "ShowId",
          "ShowDist", "ShowAng", "ShowWght", "ShowRad"},
         {0, 4, 0, 4, 0.1, 0, 0.5, 0, 0, 0, 0, 0}},
    };
    for (PrimOptCase const& c : cases) {
        // The registry key is the Crc64 of the class name, and the pointer owns the new cell for
        // this pass of the loop.
        std::unique_ptr<Cell> made(Cell::CreateBySKey(Crc64(c.cls)));
        ASSERT_NE(made, nullptr) << c.cls;
        // The cast is unchecked, so the table may list only classes derived from PrimOptSet.
        auto& set = static_cast<PrimOptSet&>(*made);
        EXPECT_STREQ(set.CellName(), c.cls);
        // A wrong count ends the test here, because the loops below index names and defaults by
        // tag.
        ASSERT_EQ(set.TagCount(), static_cast<int>(c.names.size())) << c.cls;
        for (int i = 0; i < set.TagCount(); ++i) {
            EXPECT_STREQ(set.TagC(i).m_name.Str(), c.names[i]) << c.cls;
            EXPECT_DOUBLE_EQ(PrimOptValue(set, i), c.defaults[i]) << c.cls << " " << c.names[i];
            // IntM gives null for a tag that is not an integer, which is then written as a
            // DblCell. No default in the table is 3 for an integer or 7.5 for a double, so a reset
            // that skipped a tag would show up below.
            if (int* v = set.TagM(i).IntM())
                *v = 3;
            else
                static_cast<DblCell*>(set.TagM(i).GetM())->ValM() = 7.5;
        }
        set.AllocTags(); // a full set stays as it is
        EXPECT_EQ(set.TagCount(), static_cast<int>(c.names.size()));
        set.DefaultTags();
        for (int i = 0; i < set.TagCount(); ++i) {
            EXPECT_DOUBLE_EQ(PrimOptValue(set, i), c.defaults[i]) << c.cls << " " << c.names[i];
            EXPECT_TRUE(set.TagC(i).IsDirty()) << c.cls << " " << c.names[i];
        }
    }
    // These lookups are static and need no set. They tie the tag names to the enum constants,
    // which the loop above does not use.
    EXPECT_EQ(PipeObjOpt::FindTagName("Width"), PipeObjOpt::e_Width);
    EXPECT_EQ(ArcsecObjOpt::FindTagName("InvRad"), ArcsecObjOpt::e_InvRad);
    EXPECT_EQ(BoxObjOpt::FindTagName("Prim"), BoxObjOpt::e_Prim);
    EXPECT_EQ(CylObjOpt::FindTagName("Sides"), CylObjOpt::e_Sides);
    EXPECT_EQ(SphObjOpt::FindTagName("ShowRad"), SphObjOpt::e_ShowRad);
    // An unknown name and a null one both give -1, which is no valid index.
    EXPECT_EQ(PipeObjOpt::FindTagName("Radius"), -1);
    EXPECT_EQ(PipeObjOpt::FindTagName(nullptr), -1);
}

// The enumerations: value -1 when made by the registry, their counts.
TEST_F(PrimOptRegistry, Enumerations) {
    struct Case {
        char const* cls;
        int count;
    };
    for (Case c : {Case{"ec_BoxPrim", 4}, Case{"ec_CylPrim", 3}, Case{"ec_PipeShape", 2},
                   Case{"ec_PipePrim", 3}, Case{"ec_PipeOffset", 3}}) {
        std::unique_ptr<Cell> made(Cell::CreateBySKey(Crc64(c.cls)));
        ASSERT_NE(made, nullptr) << c.cls;
        auto const& e = static_cast<EnumICell const&>(*made);
        EXPECT_EQ(e.Cnt(), c.count) << c.cls;
        // The count is read through EnumICell and the value through EnumValCell, so a class added
        // to the list must derive from both.
        EXPECT_EQ(static_cast<EnumValCell&>(*made).IntM(), -1) << c.cls;
    }
}

} // namespace
