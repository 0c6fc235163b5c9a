/*
 * Checks a cell that holds a 3D point in addition to its tags: how it is created, stored, compared
 * and copied. The expected bytes are put together apart from the cell's own Export, as the raw
 * point followed by the tag stream of the base class, and compared with what ExportBytes returns.
 * Round trips then import those bytes into a fresh cell and compare it with the source by IsEqual.
 * The fixture registers the tagged test cell after the base set-up has run.
 */
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "CellBytes.h"
#include "TestCells.h"
#include "base/MemBlock.h"
#include "cell/PointCell.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"

namespace {

// A point cell with two tags of its own, as the cells built on Vec3DIoCell add them.
class TestPntCell : public Vec3DIoCell {
    CELL_IDENTITY(Vec3DIoCell, "TestPntCell")
    TestPntCell() {
        // The order of these calls fixes the indexes the tests use: 0 is Weight, 1 is Count.
        AddTag("Weight", new DblCell(1.0));
        AddTag("Count", new IntCell(3));
    }
    static TestPntCell* Create() { return new TestPntCell(); }
};

class PointCellTest : public StartedRegistry {
protected:
    void SetUp() override {
        StartedRegistry::SetUp();
        RegisterCellClass<TestPntCell>();
    }
};

// Three 8-byte doubles copied in the machine's own byte order, without count or padding, so the
// point fills bytes 0 to 23.
Bytes PointBytes(double x, double y, double z) {
    Bytes b(24);
    double const v[3] = {x, y, z};
    std::memcpy(b.data(), v, 24);
    return b;
}

// The tag stream HCell writes for cell.
Bytes HCellStream(HCell const& cell) {
    MemBlock stream(c_small_block);
    MemBlockW writer(stream);
    // The qualified call bypasses virtual dispatch. A plain Export would run the override of the
    // point cell and put the point in front of the tags.
    EXPECT_TRUE(cell.HCell::Export(writer));
    return StreamBytes(stream);
}

} // namespace

TEST_F(PointCellTest, CreateAndIdentity) {
    std::unique_ptr<Cell> cell(Cell::CreateBySKey(Crc64("Vec3DIoCell")));
    ASSERT_NE(cell, nullptr);
    auto& p = static_cast<Vec3DIoCell&>(*cell);
    EXPECT_EQ(p.m_point, Vec3<double>(0.0, 0.0, 0.0));
    EXPECT_EQ(p.TagCount(), 0);
    EXPECT_STREQ(p.CellName(), "Vec3DIoCell");
    EXPECT_EQ(p.BaseCellSKey(), HCell::c_skey);
    EXPECT_EQ(Vec3DIoCell::BaseCellSKeyStat(), HCell::c_skey);
    EXPECT_TRUE(p.IsInherited(HCell::c_skey));
}

TEST_F(PointCellTest, WithoutTagsWritesPointThenEmptyTagStream) {
    Vec3DIoCell cell;
    cell.Ini(Vec3<double>(1.5, -2.0, 3.25));
    Bytes const bytes = ExportBytes(cell);
    Bytes expect = PointBytes(1.5, -2.0, 3.25);
    // A cell without tags writes only a zero count of 4 bytes, so the whole expected stream is 24
    // + 4 = 28 bytes.
    Bytes const tags = HCellStream(Vec3DIoCell());
    expect.insert(expect.end(), tags.begin(), tags.end());
    EXPECT_EQ(bytes, expect);

    Vec3DIoCell back;
    ASSERT_TRUE(ImportBytes(back, bytes, c_cell_data_version));
    EXPECT_TRUE(back.IsEqual(cell));
    EXPECT_EQ(ExportBytes(back), bytes);
}

TEST_F(PointCellTest, TaggedRoundTrip) {
    TestPntCell cell;
    cell.Ini(Vec3<double>(4.0, 5.0, 6.0));
    static_cast<DblCell&>(*cell.TagM(0).GetM()).Ini(2.5);
    Bytes const bytes = ExportBytes(cell);
    Bytes expect = PointBytes(4.0, 5.0, 6.0);
    Bytes const tags = HCellStream(cell);
    expect.insert(expect.end(), tags.begin(), tags.end());
    EXPECT_EQ(bytes, expect);

    TestPntCell back;
    // Makes sure the fresh cell differs beforehand, so that the equality after the import can only
    // come from the bytes read.
    EXPECT_FALSE(back.IsEqual(cell));
    ASSERT_TRUE(ImportBytes(back, bytes, c_cell_data_version));
    EXPECT_TRUE(back.IsEqual(cell));
}

TEST_F(PointCellTest, TruncatedOrNewerDataFails) {
    TestPntCell cell;
    cell.Ini(Vec3<double>(1.0, 2.0, 3.0));
    Bytes const full = ExportBytes(cell);
    // 0, 8 and 23 cut the point itself, 24 leaves the point without a tag count, 30 ends two bytes
    // into the first record's name length (24 + 4 + 2), and the last drops just the final byte.
    for (std::size_t n : {std::size_t(0), std::size_t(8), std::size_t(23), std::size_t(24),
                          std::size_t(30), full.size() - 1}) {
        SCOPED_TRACE(n);
        TestPntCell back;
        EXPECT_FALSE(
            ImportBytes(back, Bytes(full.begin(), full.begin() + long(n)), c_cell_data_version));
    }
    // The point read before the failing tag stream stays.
    TestPntCell back;
    EXPECT_FALSE(ImportBytes(back, Bytes(full.begin(), full.begin() + 30), c_cell_data_version));
    EXPECT_EQ(back.m_point, Vec3<double>(1.0, 2.0, 3.0));
}

TEST_F(PointCellTest, EqualityNeedsExactPointsAndEqualTags) {
    TestPntCell a;
    TestPntCell b;
    a.Ini(Vec3<double>(1.0, 2.0, 3.0));
    b.Ini(Vec3<double>(1.0, 2.0, 3.0));
    EXPECT_TRUE(a.IsEqual(b));
    // The step of 1e-7 is below the spacing of float near 3, so a comparison in single precision
    // would wrongly find the points equal.
    b.Ini(Vec3<double>(1.0, 2.0, 3.0000001));
    EXPECT_FALSE(a.IsEqual(b));
    b.Ini(Vec3<double>(1.0, 2.0, 3.0));
    static_cast<IntCell&>(*b.TagM(1).GetM()).Ini(4);
    EXPECT_FALSE(a.IsEqual(b));

    Vec3DIoCell z1;
    Vec3DIoCell z2;
    // Negative zero has other bits than zero but compares equal, and NaN below is unequal even to
    // itself. Points are therefore compared as numbers, not as bytes.
    z2.Ini(Vec3<double>(-0.0, 0.0, 0.0));
    EXPECT_TRUE(z1.IsEqual(z2));
    double const nan = std::numeric_limits<double>::quiet_NaN();
    z1.Ini(Vec3<double>(nan, 0.0, 0.0));
    z2.Ini(Vec3<double>(nan, 0.0, 0.0));
    EXPECT_FALSE(z1.IsEqual(z2));
    EXPECT_FALSE(Vec3DIoCell().IsEqual(TestPntCell()));
}

TEST_F(PointCellTest, CopyTakesTagsAndPointProcessingNothing) {
    TestPntCell src;
    src.Ini(Vec3<double>(7.0, 8.0, 9.0));
    static_cast<IntCell&>(*src.TagM(1).GetM()).Ini(11);
    TestPntCell dst;
    dst.Copy(src);
    EXPECT_TRUE(dst.IsEqual(src));
    std::unique_ptr<Cell> clone(src.Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->IsEqual(src));

    TestPntCell data;
    // Unlike Copy, CopyData takes the tag values only: Count becomes 11 while the point stays at
    // the origin.
    data.CopyData(src);
    EXPECT_EQ(data.m_point, Vec3<double>(0.0, 0.0, 0.0));
    EXPECT_EQ(static_cast<IntCell const&>(*data.TagC(1).Get()).Val(), 11);

    EXPECT_EQ(dst.Processing(src).GetObj(), nullptr);
    EXPECT_EQ(dst.m_point, Vec3<double>(7.0, 8.0, 9.0));
}
