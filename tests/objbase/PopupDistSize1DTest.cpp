// The one-distance size with its preset list, and the unit-formatted preset names that the
// object base gives the options' rectangle sizes.

#include "objbase/PopupDistSize1D.h"

#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "objbase/Units.h"
#include "options/Opt.h"
#include "options/OptDistFormat.h"
#include "options/OptionSetCells.h"
#include "options/PopupRectToolSize.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class PopupDistSize1DTest : public ::testing::Test {
protected:
    // The cell table must exist before the register calls fill it, and the options object before
    // its global units are set. Mode 7 with one digit is what the expected texts below assume.
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
        RegisterObjCells();
        g_opt.m_obj = new Opt();
        g_opt.m_obj->Global().SetUnitsSystem(7); // millimetres
        g_opt.m_obj->Global().SetUnitsDigits(1);
    }
    // The formatter and the options are globals that would outlast the test. They are dropped
    // before the cell table, the reverse of the order in which SetUp made table and options.
    void TearDown() override {
        OptSetDistFormatter(nullptr);
        g_opt.ResetObj();
        Cell::FreeCellTable();
    }
};

// Uses the same mode and digits as SetUp, so 0.25 gives "250.0[mm]".
std::string PopupDistSize1DText(double value) {
    DynamicString<char> text;
    Units::PrintfDist(text, value, ec_DistUnits(7), 1);
    return text.Str();
}

TEST_F(PopupDistSize1DTest, IsADistanceSizeWithItsOwnFolder) {
    PopupDistSize1D size;
    EXPECT_TRUE(size.IsPopupCell());
    EXPECT_EQ(size.PopupManager(), &size.m_preset);
    EXPECT_EQ(size.PopupManagerM(), &size.m_preset);
    EXPECT_STREQ(size.m_preset.Folder().Str(), "Size1D");
    EXPECT_EQ(size.BaseCellSKey(), DistSize1D::c_skey);
    EXPECT_TRUE(size.IsInherited(DistSize1D::c_skey));
    // Creation by key hands over a new cell, which the smart pointer deletes at the end of the
    // test.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(Crc64("PopupDistSize1D")));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsPopupCell());
    EXPECT_FALSE(DistSize1D().IsPopupCell());

    // One tag "Dist", 0.0, reset to 0.0.
    ASSERT_EQ(size.TagCount(), 1);
    EXPECT_STREQ(size.TagC(0).m_name.Str(), "Dist");
    // Moves the value off its default first; otherwise the reset to 0.0 further down would prove
    // nothing.
    static_cast<DistCell*>(size.TagM(0).GetM())->Ini(0.25);
    EXPECT_EQ(size.Dist(), 0.25);
    DynamicString<char> name;
    EXPECT_TRUE(size.PopupIniName(name));
    EXPECT_EQ(std::string(name.Str()), PopupDistSize1DText(0.25));
    size.DefaultTags();
    EXPECT_EQ(size.Dist(), 0.0);
}

// The two sides are formatted separately and joined, so 1.25 by 0.5 reads "1250.0[mm] x
// 500.0[mm]".
TEST_F(PopupDistSize1DTest, RectangleSizesAreNamedInTheGlobalUnits) {
    PopupRectToolSize rect;
    ASSERT_TRUE(OptSetSetDbl(rect, RectToolSize::e_X, 1.25));
    ASSERT_TRUE(OptSetSetDbl(rect, RectToolSize::e_Y, 0.5));
    DynamicString<char> name;
    EXPECT_TRUE(rect.PopupIniName(name));
    EXPECT_EQ(std::string(name.Str()),
              PopupDistSize1DText(1.25) + " x " + PopupDistSize1DText(0.5));
}

} // namespace
