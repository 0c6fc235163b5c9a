// The roof option sets: tag order and classes, initial values, resets and the stored form.

#include "objects/roof/RoofOpt.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "objbase/ObjCells.h"
#include "options/OptionSetCells.h"
#include "options/PopupRectToolSize.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Checks the five roof option sets through the generic cell interface: which tags they hold, what
// a fresh set contains, what DefaultTags puts back and what survives Export and Import. Each test
// builds its sets on the stack or in unique_ptr, reads them through the helpers here or the OptSet
// functions, and compares them with literal values. The cell table is shared state that SetUp
// fills before a test body and TearDown frees after it, so cells made in a test must not outlive
// its body.
class RoofOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
        RegisterObjCells();
        RegisterRoofOptCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    // The cast is unchecked, so the tag must really hold an EnumICell; the class keys compared in
    // the first test back this up for the tags read here.
    static int EnumOf(HCell const& set, int tag) {
        return static_cast<EnumICell const*>(set.TagC(tag).Get())->Int();
    }
    static double DblOf(HCell const& set, int tag) {
        return static_cast<DblCell const*>(set.TagC(tag).Get())->Val();
    }
};

// A quarter of pi, 45 degrees in radians.
constexpr double kSlope = 0.7853981633974483;

TEST_F(RoofOptTest, TagsComeInTheirOrderWithTheirClasses) {
    struct Case {
        // Owning the set makes Case move-only, which is why the cases are pushed one by one: a
        // braced initializer list would have to copy them.
        std::unique_ptr<HCell> set;
        // The position in this vector is the expected tag index, so swapping two entries changes
        // what is tested.
        std::vector<std::pair<char const*, unsigned long long>> tags;
    };
    std::vector<Case> cases;
    cases.push_back({std::unique_ptr<HCell>(RoofOpt::Create()),
                     {{"CustMat", IntCell::c_skey},
                      {"RoofMat", BMaterial::c_skey},
                      {"Type", ec_RoofType::c_skey},
                      {"SideSlope", DblCell::c_skey},
                      {"CustFrontBack", IntCell::c_skey},
                      {"FrontSlope", DblCell::c_skey},
                      {"BackSlope", DblCell::c_skey},
                      {"RectShowDim", IntCell::c_skey},
                      {"NGonShowDim", IntCell::c_skey},
                      {"LineShowId", IntCell::c_skey},
                      {"LineShowDist", IntCell::c_skey},
                      {"LineShowAng", IntCell::c_skey},
                      {"Unify", IntCell::c_skey}}});
    cases.push_back({std::unique_ptr<HCell>(LineRoofObjOpt::Create()),
                     {{"Side", ec_LRC::c_skey}, {"Width", DistCell::c_skey}}});
    cases.push_back({std::unique_ptr<HCell>(RectRoofObjOpt::Create()),
                     {{"Mode", ec_TRectMode::c_skey},
                      {"Size", PopupRectToolSize::c_skey},
                      {"OrientHV", ec_HV::c_skey}}});
    cases.push_back({std::unique_ptr<HCell>(NGonRoofObjOpt::Create()),
                     {{"Mode", ec_TCirMode::c_skey},
                      {"TipEdge", ec_RoofTipEdge::c_skey},
                      {"Sides", IntCell::c_skey}}});
    cases.push_back({std::unique_ptr<HCell>(ExtendRoofObjOpt::Create()),
                     {{"CustMat", IntCell::c_skey},
                      {"RoofMat", BMaterial::c_skey},
                      {"ObjPortAxis", PortAxisOpt::c_skey},
                      {"Extend", DistCell::c_skey},
                      {"Thickness", DistCell::c_skey},
                      {"Reduce", IntCell::c_skey}}});
    for (Case const& c : cases) {
        // A wrong count ends the test here, before the loop below could ask for a tag index the
        // set does not have.
        ASSERT_EQ(c.set->TagCount(), static_cast<int>(c.tags.size())) << c.set->CellName();
        for (size_t i = 0; i < c.tags.size(); ++i) {
            EXPECT_STREQ(c.set->TagC(static_cast<int>(i)).m_name.Str(), c.tags[i].first);
            EXPECT_EQ(c.set->TagC(static_cast<int>(i)).Get()->CellSKey(), c.tags[i].second)
                << c.tags[i].first;
        }
    }
    // The registry makes every class by its key.
    for (Case const& c : cases) {
        // Looks the class up by the key its own instance reports, which ties CellSKey to the
        // registrations in SetUp. The result is asserted before it is cast and dereferenced.
        std::unique_ptr<Cell> made(Cell::CreateBySKey(c.set->CellSKey()));
        ASSERT_NE(made, nullptr) << c.set->CellName();
        EXPECT_EQ(static_cast<HCell*>(made.get())->TagCount(), c.set->TagCount());
    }
}

TEST_F(RoofOptTest, InitialValues) {
    RoofOpt roof;
    EXPECT_EQ(EnumOf(roof, RoofOpt::e_Type), 0);
    for (int t : {RoofOpt::e_SideSlope, RoofOpt::e_FrontSlope, RoofOpt::e_BackSlope})
        EXPECT_DOUBLE_EQ(roof.Dbl(static_cast<RoofOpt::e_Tag>(t)), kSlope);
    for (int t : {RoofOpt::e_CustMat, RoofOpt::e_CustFrontBack, RoofOpt::e_RectShowDim,
                  RoofOpt::e_NGonShowDim, RoofOpt::e_LineShowId, RoofOpt::e_LineShowDist,
                  RoofOpt::e_LineShowAng, RoofOpt::e_Unify})
        EXPECT_EQ(roof.Int(static_cast<RoofOpt::e_Tag>(t)), 0) << t;
    NGonRoofObjOpt ngon;
    // The last argument differs from the expected value (0 against 8), so getting it back instead
    // of the stored number would fail the check. The other OptSet reads in this test do the same.
    EXPECT_EQ(OptSetInt(ngon, NGonRoofObjOpt::e_Sides, 0), 8);
    EXPECT_EQ(EnumOf(ngon, NGonRoofObjOpt::e_TipEdge), 0);
    LineRoofObjOpt line;
    EXPECT_EQ(EnumOf(line, LineRoofObjOpt::e_Side), 2);
    EXPECT_DOUBLE_EQ(OptSetDbl(line, LineRoofObjOpt::e_Width, 0.0), 1.0);
    RectRoofObjOpt rect;
    EXPECT_EQ(EnumOf(rect, RectRoofObjOpt::e_Mode), 1);
    EXPECT_EQ(EnumOf(rect, RectRoofObjOpt::e_OrientHV), 0);
    ExtendRoofObjOpt ext;
    EXPECT_DOUBLE_EQ(OptSetDbl(ext, ExtendRoofObjOpt::e_Extend, 0.0), 0.5);
    EXPECT_DOUBLE_EQ(OptSetDbl(ext, ExtendRoofObjOpt::e_Thickness, 0.0), 0.1);
    EXPECT_EQ(OptSetInt(ext, ExtendRoofObjOpt::e_Reduce, 0), 1);
    EXPECT_EQ(ec_RoofType().Cnt(), 3);
    EXPECT_EQ(ec_RoofTipEdge().Cnt(), 2);
    // An enumeration made by the registry holds -1 until its owner sets it.
    std::unique_ptr<ec_RoofType> fresh(ec_RoofType::Create());
    EXPECT_EQ(fresh->Int(), -1);
    // Compare the 0 expected from the n-gon set's TipEdge above: that start value comes from the
    // set, not from the enumeration class.
    std::unique_ptr<ec_RoofTipEdge> freshTip(ec_RoofTipEdge::Create());
    EXPECT_EQ(freshTip->Int(), -1);
}

TEST_F(RoofOptTest, ResetRestoresDefaultsAndKeepsTheMaterial) {
    RoofOpt roof;
    // This reference is taken before the reset and read after it, so the check relies on
    // DefaultTags keeping the same material cell in place.
    auto& mat = static_cast<BMaterial&>(*roof.TagM(RoofOpt::e_RoofMat).GetM());
    mat.Ini(DynamicString<char>("Tiles"));
    OptSetSetDbl(roof, RoofOpt::e_SideSlope, 0.3);
    OptSetSetInt(roof, RoofOpt::e_Unify, 1);
    // IntM gives write access to the stored number. 2 is the last of the three roof types and
    // differs from the initial 0, so the reset has something to undo.
    static_cast<EnumICell*>(roof.TagM(RoofOpt::e_Type).GetM())->IntM() = 2;
    roof.DefaultTags();
    EXPECT_DOUBLE_EQ(roof.Dbl(RoofOpt::e_SideSlope), kSlope);
    EXPECT_EQ(roof.Int(RoofOpt::e_Unify), 0);
    EXPECT_EQ(EnumOf(roof, RoofOpt::e_Type), 0);
    EXPECT_STREQ(mat.Name().Str(), "Tiles");

    // Nested sets reset through their own resets.
    RectRoofObjOpt rect;
    auto& size = static_cast<HCell&>(*rect.TagM(RectRoofObjOpt::e_Size).GetM());
    // The start value is read instead of written out, so the test holds for whatever width the
    // nested set begins with; adding 3.5 guarantees a change.
    double const x0 = OptSetDbl(size, RectToolSize::e_X, -1.0);
    OptSetSetDbl(size, RectToolSize::e_X, x0 + 3.5);
    // Mode starts at 1, not 0, so a reset that merely zeroed the enumeration would fail below.
    static_cast<EnumICell*>(rect.TagM(RectRoofObjOpt::e_Mode).GetM())->IntM() = 2;
    rect.DefaultTags();
    EXPECT_DOUBLE_EQ(OptSetDbl(size, RectToolSize::e_X, -1.0), x0);
    EXPECT_EQ(EnumOf(rect, RectRoofObjOpt::e_Mode), 1);

    ExtendRoofObjOpt ext;
    auto& axis = static_cast<PortAxisOpt&>(*ext.TagM(ExtendRoofObjOpt::e_ObjPortAxis).GetM());
    int const axis0 = axis.PortAxis();
    // Written by tag index 0 and read back through PortAxis(), with an offset from the start value
    // so the two cannot coincide.
    OptSetSetInt(axis, 0, axis0 + 3);
    OptSetSetDbl(ext, ExtendRoofObjOpt::e_Thickness, 0.7);
    ext.DefaultTags();
    EXPECT_EQ(axis.PortAxis(), axis0);
    EXPECT_DOUBLE_EQ(OptSetDbl(ext, ExtendRoofObjOpt::e_Thickness, 0.0), 0.1);
}

TEST_F(RoofOptTest, StoredFormKeepsTheNestedSize) {
    RectRoofObjOpt rect;
    auto& size = static_cast<HCell&>(*rect.TagM(RectRoofObjOpt::e_Size).GetM());
    // X and Y get different values, so storing or reading them in swapped order would show.
    OptSetSetDbl(size, RectToolSize::e_X, 4.25);
    OptSetSetDbl(size, RectToolSize::e_Y, 1.5);
    static_cast<EnumICell*>(rect.TagM(RectRoofObjOpt::e_OrientHV).GetM())->IntM() = 1;
    MemBlock stream;
    MemBlockW w(stream);
    ASSERT_TRUE(rect.Export(w));
    // A fresh set, so the values checked below can only have come from the stream; its OrientHV,
    // for one, starts at 0 and must become 1.
    RectRoofObjOpt back;
    MemBlockR r(stream);
    ASSERT_TRUE(back.Import(r, c_cell_data_version));
    auto const& size2 = static_cast<HCell const&>(*back.TagC(RectRoofObjOpt::e_Size).Get());
    EXPECT_DOUBLE_EQ(OptSetDbl(size2, RectToolSize::e_X, 0.0), 4.25);
    EXPECT_DOUBLE_EQ(OptSetDbl(size2, RectToolSize::e_Y, 0.0), 1.5);
    EXPECT_EQ(EnumOf(back, RectRoofObjOpt::e_OrientHV), 1);
}

} // namespace
