/*
 * Checks the registration, tags and streaming of a few object cells, and the frame correction of
 * PlanarUVCS. The cell tests share a fixture that builds the static class table before each test
 * and frees it afterwards, because cells are looked up and created by key through that table. The
 * stream test writes a tagged cell with an obsolete panel between two plain values and reads it
 * into a second one. The frame tests work on plain vectors and need no table.
 */
#include "objects/ObjCells.h"

#include "base/MemBlock.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/PlanarUVCS.h"

#include <gtest/gtest.h>

namespace {

class ObjCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table is allocated first, since the two registration calls after it fill it.
        Cell::AllocCellTable();
        RegisterAllCells();
        RegisterObjCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }
};

// An object with the obsolete panel tag, as older stairs were stored.
class ObjCellsOldStair : public HCell {
    CELL_IDENTITY(HCell, "ObjCellsOldStair")
    ObjCellsOldStair() {
        // The tag order matters to the test: the panel at index 1 lies between the two values, so
        // a reader that loses its place in the panel's record spoils the width at index 2.
        AddTag("Steps", new IntCell(12));
        AddTag("Pan", new ObjPanel());
        AddTag("Width", new DblCell(1.5));
    }
};

TEST_F(ObjCellsTest, KeysAndFactories) {
    struct Case {
        unsigned long long key, base;
        char const* name;
    };
    // Each row pairs a class with its direct base. The third derives from Cell itself, the other
    // two from HCell.
    Case const cases[] = {{ObjPanel::c_skey, HCell::c_skey, "ObjPanel"},
                          {PortAxisOpt::c_skey, HCell::c_skey, "PortAxisOpt"},
                          {Choice_RescanMaterials::c_skey, Cell::c_skey, "Choice_RescanMaterials"}};
    for (Case const& c : cases) {
        // The key is the checksum of the class name, so renaming a class changes its key and
        // streams stored under the old one no longer match.
        EXPECT_EQ(c.key, Crc64(c.name));
        // The factory hands over a new object that the caller must delete.
        Cell* made = Cell::CreateBySKey(c.key);
        ASSERT_NE(made, nullptr) << c.name;
        EXPECT_EQ(made->CellSKey(), c.key);
        EXPECT_EQ(made->BaseCellSKey(), c.base);
        EXPECT_STREQ(made->CellName(), c.name);
        delete made;
    }
}

TEST_F(ObjCellsTest, PortAxisDefaultsToOne) {
    PortAxisOpt opt;
    ASSERT_EQ(opt.TagCount(), 1);
    EXPECT_STREQ(opt.TagC(0).m_name.Str(), "PortAxis");
    EXPECT_EQ(opt.TagC(0).Get()->CellSKey(), IntCell::c_skey);
    EXPECT_EQ(opt.PortAxis(), 1);
    EXPECT_EQ(PortAxisOpt::FindTagName("PortAxis"), 0);
    // The lookup is case-sensitive and answers a null name with -1, like an unknown one.
    EXPECT_EQ(PortAxisOpt::FindTagName("portaxis"), -1);
    EXPECT_EQ(PortAxisOpt::FindTagName(nullptr), -1);
    // AllocTags adds nothing to a complete cell.
    opt.AllocTags();
    EXPECT_EQ(opt.TagCount(), 1);

    *opt.TagM(0).IntM() = 2;
    EXPECT_EQ(opt.PortAxis(), 2);
    // Refresh runs between the edit and the reset, so the dirty state checked below is the one
    // found after DefaultTags has put 2 back to 1.
    opt.Refresh();
    opt.DefaultTags();
    EXPECT_EQ(opt.PortAxis(), 1);
    EXPECT_TRUE(opt.TagM(0).IsDirty());
    EXPECT_TRUE(opt.IsDirty());
}

TEST_F(ObjCellsTest, OldPanelDataIsSkipped) {
    ObjCellsOldStair stored;
    // 20 and 0.75 differ from the constructor's 12 and 1.5, so the values found after the import
    // can only have come from the stream.
    static_cast<IntCell*>(stored.TagM(0).GetM())->Ini(20);
    static_cast<DblCell*>(stored.TagM(2).GetM())->Ini(0.75);
    MemBlock stream(64);
    MemBlockW out(stream);
    ASSERT_TRUE(stored.Export(out));

    // The panel's record holds bytes (its empty tag list) that its reader leaves unread: the
    // reader of the tag stream must still reach the tags after it.
    ObjCellsOldStair read;
    MemBlockR in(stream);
    ASSERT_TRUE(read.Import(in, 2023.0));
    EXPECT_EQ(static_cast<IntCell const*>(read.TagC(0).Get())->Val(), 20);
    EXPECT_EQ(static_cast<DblCell const*>(read.TagC(2).Get())->Val(), 0.75);

    ObjPanel panel;
    // On its own the panel accepts any five bytes, reports success and consumes none of them.
    // Skipping its record is therefore the job of whoever reads the tag stream.
    unsigned char const junk[] = {9, 9, 9, 9, 9};
    MemBlock raw(8);
    MemBlockW w(raw);
    w.WriteNextRaw(junk, sizeof junk);
    MemBlockR r(raw);
    EXPECT_TRUE(panel.Import(r, 2020.0));
    EXPECT_EQ(r.BytesLeft(), sizeof junk);
    EXPECT_EQ(panel.TagCount(), 0);
}

TEST(PlanarUVFrame, FixVpntMakesVPerpendicularToU) {
    PlanarUVCS<double> frame;
    frame.m_origin = Vec3<double>(0, 0, 0);
    frame.m_u = Vec3<double>(2, 0, 0);
    frame.m_v = Vec3<double>(1, 1, 0);
    // m_u and m_v are points, not directions. V loses its part along U: the dot product is 2, the
    // squared length of U is 4, so half of (2, 0, 0) is taken from (1, 1, 0), leaving (0, 1, 0).
    frame.FixVpnt();
    EXPECT_EQ(frame.m_v, Vec3<double>(0, 1, 0));
    EXPECT_EQ(frame.m_u, Vec3<double>(2, 0, 0));
    EXPECT_EQ(frame.m_origin, Vec3<double>(0, 0, 0));

    // Moved off the origin and tilted: the result is perpendicular and keeps its other part.
    PlanarUVCS<double> moved;
    moved.m_origin = Vec3<double>(1, 2, 3);
    moved.m_u = Vec3<double>(2, 3, 3);
    moved.m_v = Vec3<double>(3, 2, 4);
    // Relative to the origin U is (1, 1, 0) and V is (2, 0, 1). The dot product and the squared
    // length of U are both 2, so U is subtracted once and (1, -1, 1) remains.
    moved.FixVpnt();
    Vec3<double> const u = moved.m_u - moved.m_origin;
    Vec3<double> const v = moved.m_v - moved.m_origin;
    EXPECT_NEAR(u.Dot(v), 0.0, 1e-12);
    EXPECT_NEAR(v.x, 1.0, 1e-12);
    EXPECT_NEAR(v.y, -1.0, 1e-12);
    EXPECT_NEAR(v.z, 1.0, 1e-12);

    // U at the origin: V stays.
    PlanarUVCS<float> flat;
    flat.m_origin = Vec3<float>(1, 1, 1);
    flat.m_u = Vec3<float>(1, 1, 1);
    flat.m_v = Vec3<float>(4, 5, 6);
    // U minus the origin is the zero vector here, so there is no direction to project on and no
    // length to divide by.
    flat.FixVpnt();
    EXPECT_EQ(flat.m_v, Vec3<float>(4, 5, 6));
}

} // namespace
