// The UV option sets' nested tile sizes and materials, the tags their reset keeps and the reset
// of the options, which reads a new set into the live one.

#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "options/CutUtilShaOpt.h"
#include "options/OptMaterialCell.h"
#include "options/OptionSetCells.h"
#include "options/PopupUvSize.h"
#include "options/RectUVOpt.h"
#include "options/UVUtilOpt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

class UVCutModifyOptTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterOptionSetCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// Gives the exact stored form of a cell, so tests can compare, cut or alter it. A failed export is
// reported but does not stop the caller, which then gets whatever was written.
std::vector<unsigned char> UVCutBytes(Cell const& cell) {
    MemBlock stream(3);
    MemBlockW out(stream);
    EXPECT_TRUE(cell.Export(out));
    std::vector<unsigned char> bytes(stream.DataSize());
    MemBlockR in(stream);
    // An empty vector may have a null data pointer, so nothing is read into it.
    if (!bytes.empty()) in.ReadNextRaw(bytes.data(), bytes.size());
    return bytes;
}

// The counterpart of UVCutBytes. It hands back Import's answer without checking it, because some
// callers expect a refusal.
bool UVCutRead(Cell& cell, std::vector<unsigned char> const& bytes) {
    MemBlock stream(3);
    MemBlockW out(stream);
    out.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR in(stream);
    return cell.Import(in, c_cell_data_version);
}

// The key must match exactly: a plain RectToolSize in the tag gives null just as an empty tag
// does. The set keeps ownership of the cell.
PopupUvSize* UVCutSize(HCell& set, int tag) {
    Cell* c = set.TagM(tag).GetM();
    return c != nullptr && c->CellSKey() == PopupUvSize::c_skey ? static_cast<PopupUvSize*>(c)
                                                                : nullptr;
}

TEST_F(UVCutModifyOptTest, TileSizesArePopupsOfTheUvFolder) {
    UVUtilOpt util;
    RectUVOpt rect;
    for (PopupUvSize* size :
         {UVCutSize(util, UVUtilOpt::e_UvSize), UVCutSize(rect, RectUVOpt::e_Size)}) {
        ASSERT_NE(size, nullptr);
        EXPECT_TRUE(size->IsPopupCell());
        EXPECT_STREQ(size->m_preset.Folder().Str(), "UvSize");
        EXPECT_EQ(size->X(), 1.0);
        EXPECT_EQ(size->Y(), 1.0);
    }
}

TEST_F(UVCutModifyOptTest, ResetKeepsTheMapNameMaterialsAndDimensionSwitch) {
    UVUtilOpt opt;
    // The map name, the dimension switch and the material get values that must survive
    // DefaultTags; the two integers and the tile width get values that must not.
    static_cast<StringCell*>(opt.TagM(UVUtilOpt::e_UvMapPointer).GetM())->ValM().SetString("Txuv");
    static_cast<BoolCell*>(opt.TagM(UVUtilOpt::e_ShowDim).GetM())->Ini(true);
    // This pointer is used again after the reset and after the read, so both must change the
    // material in place and not replace the cell.
    auto* mat = static_cast<OptMaterialCell*>(opt.TagM(UVUtilOpt::e_ApplyMat).GetM());
    mat->m_name.SetString("Wood");
    ASSERT_TRUE(OptSetSetInt(opt, UVUtilOpt::e_Apply, 1));
    ASSERT_TRUE(OptSetSetInt(opt, UVUtilOpt::e_Only, 1));
    PopupUvSize* size = UVCutSize(opt, UVUtilOpt::e_UvSize);
    ASSERT_TRUE(OptSetSetDbl(*size, RectToolSize::e_X, 4.0));

    opt.DefaultTags();
    EXPECT_STREQ(
        static_cast<StringCell const*>(opt.TagC(UVUtilOpt::e_UvMapPointer).Get())->Val().Str(),
        "Txuv");
    EXPECT_TRUE(static_cast<BoolCell const*>(opt.TagC(UVUtilOpt::e_ShowDim).Get())->Val());
    EXPECT_STREQ(mat->m_name.Str(), "Wood");
    EXPECT_EQ(OptSetInt(opt, UVUtilOpt::e_Apply, -1), 0);
    EXPECT_EQ(OptSetInt(opt, UVUtilOpt::e_Only, -1), 0);
    // The reset reaches into the nested set: the width goes from 4 back to 1.
    EXPECT_EQ(size->X(), 1.0);

    // The reset of the options reads a new set into the live one: then everything returns.
    UVUtilOpt fresh;
    // Import has no list of tags to keep, so the values that DefaultTags spared are overwritten as
    // well.
    ASSERT_TRUE(UVCutRead(opt, UVCutBytes(fresh)));
    EXPECT_TRUE(
        static_cast<StringCell const*>(opt.TagC(UVUtilOpt::e_UvMapPointer).Get())->Val().IsEmpty());
    EXPECT_FALSE(static_cast<BoolCell const*>(opt.TagC(UVUtilOpt::e_ShowDim).Get())->Val());
    EXPECT_TRUE(mat->m_name.IsEmpty());
    // A material that was never set has an empty name and a colour whose x is -1.
    EXPECT_EQ(mat->m_color.x, -1.0);
}

TEST_F(UVCutModifyOptTest, MaterialStoredFormIsNameThenColour) {
    OptMaterialCell mat;
    mat.m_name.SetString("Ab");
    mat.m_color = Vec3<double>(0.25, 0.5, 1.0);
    std::vector<unsigned char> const bytes = UVCutBytes(mat);
    // int32 count 2, two 16-bit units, three doubles.
    ASSERT_EQ(bytes.size(), 4u + 4u + 24u);
    int count = 0;
    std::memcpy(&count, bytes.data(), 4);
    EXPECT_EQ(count, 2);
    // The low byte of each 16-bit unit comes first, so the letters are at offsets 4 and 6.
    EXPECT_EQ(bytes[4], 'A');
    EXPECT_EQ(bytes[6], 'b');
    double green = 0.0;
    // Green is the second double: 4 for the count, 4 for the name and 8 for red put it at offset
    // 16.
    std::memcpy(&green, bytes.data() + 16, 8);
    EXPECT_EQ(green, 0.5);

    OptMaterialCell read;
    ASSERT_TRUE(UVCutRead(read, bytes));
    EXPECT_TRUE(read.IsEqual(mat));
    EXPECT_EQ(UVCutBytes(read), bytes);
    // Copies hold the same material; the registry knows no such class, so there is no clone.
    OptMaterialCell copied(mat);
    EXPECT_TRUE(copied.IsEqual(mat));
    OptMaterialCell taken;
    taken.Copy(mat);
    EXPECT_TRUE(taken.IsEqual(mat));
    // The unique_ptr would free a clone if one were made after all.
    EXPECT_EQ(std::unique_ptr<Cell>(mat.Clone()), nullptr);

    // Cut short anywhere, or with a name count beyond the data: refused, the cell unchanged.
    for (size_t n = 0; n < bytes.size(); ++n) {
        OptMaterialCell cut;
        EXPECT_FALSE(UVCutRead(cut, std::vector<unsigned char>(bytes.begin(), bytes.begin() + n)));
        EXPECT_TRUE(cut.IsEqual(OptMaterialCell())) << n;
    }
    std::vector<unsigned char> huge = bytes;
    // 536870912 units of two bytes would need 1 GiB, while only 28 bytes follow the count.
    int const big = 1 << 29;
    std::memcpy(huge.data(), &big, 4);
    OptMaterialCell bad;
    EXPECT_FALSE(UVCutRead(bad, huge));
    int const negative = -5;
    std::memcpy(huge.data(), &negative, 4);
    EXPECT_FALSE(UVCutRead(bad, huge));
    // One cell takes both refused reads, so this single check covers the oversized and the
    // negative count.
    EXPECT_TRUE(bad.IsEqual(OptMaterialCell()));
}

TEST_F(UVCutModifyOptTest, ShapeCutFindsItsTagsByName) {
    EXPECT_EQ(CutUtilShaOpt::FindTagName("CutMode"), 0);
    EXPECT_EQ(CutUtilShaOpt::FindTagName("SlcType"), 1);
    EXPECT_EQ(CutUtilShaOpt::FindTagName("CurDiv"), 2);
    // The lookup is case-sensitive.
    EXPECT_EQ(CutUtilShaOpt::FindTagName("curdiv"), -1);
    EXPECT_EQ(CutUtilShaOpt::FindTagName(""), -1);
}

} // namespace
