/*
 * Checks the small cells that objects carry as tags, the material record, the planar UV frame and
 * the helpers that reach a tag's cell by class. Tests that make cells by key run on a fixture that
 * fills the shared cell table before each test and frees it afterwards; the frame test and the
 * plain record tests do without it. Stored forms are checked in memory: a cell exports into a
 * block, and a reader over the same block imports it again. The preset test also depends on the
 * global options, which its own fixture resets before the table goes.
 */
#include "objbase/ObjCells.h"

#include "base/MemBlock.h"
#include "cell/ParamCells.h"
#include "cell/RegisterAllCells.h"
#include "cell/ValueCells.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/PlanarUVCS.h"
#include "options/Opt.h"

#include <gtest/gtest.h>

#include <memory>

#include <cstring>
#include <vector>

namespace {

class ObjCellsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to exist before anything can be registered in it.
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
        AddTag("Steps", new IntCell(12));
        // Placed between two ordinary tags on purpose: a reader that loses its place in the
        // panel's data would spoil Width, while Steps would still come out right.
        AddTag("Pan", new ObjPanel());
        AddTag("Width", new DblCell(1.5));
    }
};

TEST_F(ObjCellsTest, KeysAndFactories) {
    struct Case {
        unsigned long long key, base;
        char const* name;
    };
    Case const cases[] = {{ObjPanel::c_skey, HCell::c_skey, "ObjPanel"},
                          {PortAxisOpt::c_skey, HCell::c_skey, "PortAxisOpt"},
                          {Choice_RescanMaterials::c_skey, Cell::c_skey, "Choice_RescanMaterials"},
                          {BMaterial::c_skey, StringCell::c_skey, "BMaterial"}};
    for (Case const& c : cases) {
        // The key is the Crc64 of the class name, so renaming a class changes its key, and a
        // lookup by the old key no longer finds it.
        EXPECT_EQ(c.key, Crc64(c.name));
        // The factory hands over a new cell, which the caller has to delete.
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
    // The lookup is case-sensitive and takes a null name as unknown.
    EXPECT_EQ(PortAxisOpt::FindTagName("portaxis"), -1);
    EXPECT_EQ(PortAxisOpt::FindTagName(nullptr), -1);
    // AllocTags adds nothing to a complete cell.
    opt.AllocTags();
    EXPECT_EQ(opt.TagCount(), 1);

    *opt.TagM(0).IntM() = 2;
    EXPECT_EQ(opt.PortAxis(), 2);
    // Clears the marks left by the change above, so that the dirty state checked below can only
    // come from DefaultTags.
    opt.Refresh();
    opt.DefaultTags();
    EXPECT_EQ(opt.PortAxis(), 1);
    EXPECT_TRUE(opt.TagM(0).IsDirty());
    EXPECT_TRUE(opt.IsDirty());
}

TEST_F(ObjCellsTest, OldPanelDataIsSkipped) {
    ObjCellsOldStair stored;
    // Both values differ from those set by the constructor, 12 and 1.5, so an import that did
    // nothing would be noticed.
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
    unsigned char const junk[] = {9, 9, 9, 9, 9};
    MemBlock raw(8);
    MemBlockW w(raw);
    w.WriteNextRaw(junk, sizeof junk);
    MemBlockR r(raw);
    // The panel reports success but takes none of the 5 bytes, so whoever calls it has to move
    // past the panel's data itself.
    EXPECT_TRUE(panel.Import(r, 2020.0));
    EXPECT_EQ(r.BytesLeft(), sizeof junk);
    EXPECT_EQ(panel.TagCount(), 0);
}

TEST(PlanarUVFrame, FixVpntMakesVPerpendicularToU) {
    PlanarUVCS<double> frame;
    frame.m_origin = Vec3<double>(0, 0, 0);
    frame.m_u = Vec3<double>(2, 0, 0);
    frame.m_v = Vec3<double>(1, 1, 0);
    // U and V are points, and their directions are taken from the origin. Here V has the share
    // (1*2 + 1*0) / 4 = 0.5 along U; taking 0.5 * (2, 0, 0) from (1, 1, 0) leaves (0, 1, 0).
    frame.FixVpnt();
    EXPECT_EQ(frame.m_v, Vec3<double>(0, 1, 0));
    EXPECT_EQ(frame.m_u, Vec3<double>(2, 0, 0));
    EXPECT_EQ(frame.m_origin, Vec3<double>(0, 0, 0));

    // Moved off the origin and tilted: the result is perpendicular and keeps its other part.
    PlanarUVCS<double> moved;
    moved.m_origin = Vec3<double>(1, 2, 3);
    moved.m_u = Vec3<double>(2, 3, 3);
    moved.m_v = Vec3<double>(3, 2, 4);
    // From the origin, U is (1, 1, 0) and V is (2, 0, 1). The share along U is 2 / 2 = 1, so V
    // becomes (2, 0, 1) - (1, 1, 0) = (1, -1, 1).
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
    // U has no length here, so there is no direction to be perpendicular to, and dividing by its
    // squared length would be a division by zero.
    flat.FixVpnt();
    EXPECT_EQ(flat.m_v, Vec3<float>(4, 5, 6));
}

} // namespace

namespace {

TEST(MaterialRecord, StreamFormEqualityCopyAndReset) {
    CMaterial wood("Wood", Vec3<double>(0.5, 0.25, 0.125));
    MemBlock stream(16);
    MemBlockW out(stream);
    ASSERT_TRUE(wood.Export(out));
    // 4 bytes of count, 4 characters of 2 bytes and 3 doubles of 8 bytes: 4 + 8 + 24 = 36.
    ASSERT_EQ(stream.DataSize(), 36u);
    unsigned char bytes[36];
    MemBlockR peek(stream);
    ASSERT_TRUE(peek.ReadNextRaw(bytes, sizeof bytes));
    // The count comes first with its low byte in front, then two bytes per character, and no
    // closing zero: the colour follows at byte 12.
    unsigned char const head[12] = {4, 0, 0, 0, 'W', 0, 'o', 0, 'o', 0, 'd', 0};
    EXPECT_EQ(std::memcmp(bytes, head, sizeof head), 0);
    double rgb[3];
    // Copied and not read through a pointer, because byte 12 of the buffer need not be aligned for
    // a double.
    std::memcpy(rgb, bytes + 12, sizeof rgb);
    EXPECT_EQ(rgb[0], 0.5);
    EXPECT_EQ(rgb[1], 0.25);
    EXPECT_EQ(rgb[2], 0.125);

    CMaterial read;
    MemBlockR in(stream);
    ASSERT_TRUE(read.Import(in, 2023.0));
    EXPECT_STREQ(read.Name().Str(), "Wood");
    EXPECT_EQ(read.m_color, wood.m_color);

    // The same name with another colour is the same material.
    EXPECT_TRUE(read.IsEqual(CMaterial("Wood", Vec3<double>(1, 1, 1))));
    // The colours agree here and only the case of the first letter differs, so the name alone
    // decides.
    EXPECT_FALSE(read.IsEqual(CMaterial("wood", Vec3<double>(0.5, 0.25, 0.125))));

    CMaterial copy;
    copy.Copy(wood);
    EXPECT_STREQ(copy.Name().Str(), "Wood");
    EXPECT_EQ(copy.m_color, wood.m_color);
    copy.Reset();
    EXPECT_TRUE(copy.Name().IsEmpty());
    // Reset empties the name but leaves the colour, so a record that is used again still carries
    // the old one.
    EXPECT_EQ(copy.m_color, wood.m_color);

    // A name byte above 127 travels sign-extended and comes back unchanged.
    CMaterial accent("\xE9t\xE9", Vec3<double>(0, 0, 0));
    MemBlock s2(16);
    MemBlockW o2(s2);
    ASSERT_TRUE(accent.Export(o2));
    MemBlockR p2(s2);
    unsigned char b2[6];
    ASSERT_TRUE(p2.ReadNextRaw(b2, sizeof b2));
    // These are the two bytes after the count. As a signed 8-bit value 0xE9 is -23, which is
    // 0xFFE9 in 16 bits, stored as E9 FF.
    EXPECT_EQ(b2[4], 0xE9);
    EXPECT_EQ(b2[5], 0xFF);
    CMaterial back;
    MemBlockR i2(s2);
    ASSERT_TRUE(back.Import(i2, 2023.0));
    EXPECT_STREQ(back.Name().Str(), "\xE9t\xE9");
}

// A material is a text cell: the registry makes a light grey one, a plain text cell copies
// into its name, and a plain text cell with the same text is another kind, never equal.
TEST_F(ObjCellsTest, MaterialIsATextCellWithALightGreyDefault) {
    std::unique_ptr<Cell> made(Cell::CreateBySKey(BMaterial::c_skey));
    auto* mat = dynamic_cast<BMaterial*>(made.get());
    ASSERT_NE(mat, nullptr);
    EXPECT_EQ(mat->m_color, Vec3<double>(0.7, 0.7, 0.7));
    EXPECT_TRUE(mat->Name().IsEmpty());
    EXPECT_TRUE(Cell::IsSKeyInherited(BMaterial::c_skey, StringCell::c_skey));

    StringCell text;
    text.Ini(DynamicString<char>("Brick"));
    // A plain text cell has no colour to give, so only the name changes and the grey stays.
    mat->Copy(text);
    EXPECT_STREQ(mat->Name().Str(), "Brick");
    EXPECT_EQ(mat->m_color, Vec3<double>(0.7, 0.7, 0.7));
    // Asked from both sides, since each class has its own comparison and the two must agree.
    EXPECT_FALSE(mat->IsEqual(text));
    EXPECT_FALSE(text.IsEqual(*mat));

    // The host's record starts with no known colour.
    EXPECT_EQ(CMaterial().m_color, Vec3<double>(-1, -1, -1));
}

TEST(MaterialRecord, DamagedStreamsFail) {
    struct Case {
        char const* what;
        std::vector<unsigned char> bytes;
    };
    // A count of 2, the characters a and b, and then 24 zero bytes for a black colour.
    std::vector<unsigned char> good = {2, 0, 0, 0, 'a', 0, 'b', 0};
    good.resize(good.size() + 24, 0);
    // Only the last byte is missing, so the name and two of the colour values can still be read
    // before the import has to fail.
    std::vector<unsigned char> shortColour(good.begin(), good.end() - 1);
    // The count 0x7FFFFFFF is positive, so a test for negative values lets it through. It has to
    // be compared with the bytes that are left, and doubling it for two-byte characters would
    // overflow 32 bits.
    Case const cases[] = {
        {"empty", {}},
        {"short count", {1, 0}},
        {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"count beyond the data", {0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}},
        {"colour cut short", shortColour},
    };
    for (Case const& c : cases) {
        MemBlock stream(8);
        MemBlockW out(stream);
        // The data pointer of an empty vector may be null, so nothing is written in that case.
        if (!c.bytes.empty()) out.WriteNextRaw(c.bytes.data(), c.bytes.size());
        CMaterial m("Keep", Vec3<double>(0.7, 0.7, 0.7));
        MemBlockR in(stream);
        EXPECT_FALSE(m.Import(in, 2023.0)) << c.what;
        // A failed import must leave the colour alone. The name is not checked, so nothing is
        // promised about it.
        EXPECT_EQ(m.m_color, Vec3<double>(0.7, 0.7, 0.7)) << c.what;
    }
    MemBlock stream(8);
    MemBlockW out(stream);
    out.WriteNextRaw(good.data(), good.size());
    CMaterial m;
    MemBlockR in(stream);
    // The full record is accepted, which shows that the shortened one fails because of its missing
    // byte and not for another reason.
    EXPECT_TRUE(m.Import(in, 2023.0));
    EXPECT_STREQ(m.Name().Str(), "ab");
    EXPECT_EQ(m.m_color, Vec3<double>(0, 0, 0));
}

} // namespace

namespace {

class DistSizeTest : public ObjCellsTest {
protected:
    void TearDown() override {
        // The options are global and would carry over into the next test. They are reset while the
        // cell table still exists, before the base class frees it.
        g_opt.ResetObj();
        ObjCellsTest::TearDown();
    }
};

TEST_F(DistSizeTest, PresetNameIsTheDistanceInTheGlobalUnits) {
    DistSize1D size;
    ASSERT_EQ(size.TagCount(), 1);
    EXPECT_STREQ(size.TagC(0).m_name.Str(), "Dist");
    EXPECT_EQ(size.TagC(0).Get()->CellSKey(), DistCell::c_skey);
    EXPECT_EQ(size.Dist(), 0.0);
    static_cast<DistCell*>(size.TagM(0).GetM())->Ini(0.25);

    g_opt.ResetObj();
    // Handed over to g_opt; the test does not delete it.
    g_opt.m_obj = new Opt();
    g_opt.m_obj->Global().SetUnitsSystem(4);
    g_opt.m_obj->Global().SetUnitsDigits(2);
    DynamicString<char> name;
    ASSERT_TRUE(size.PopupIniName(name));
    EXPECT_STREQ(name.Str(), "0.25[m]");

    // Appended to what the name held; millimetres with no digits.
    g_opt.m_obj->Global().SetUnitsSystem(7);
    // The stored distance is in metres: 0.25 becomes 250 in millimetres, and with 0 digits no
    // decimal point is written.
    g_opt.m_obj->Global().SetUnitsDigits(0);
    DynamicString<char> more("Size ");
    ASSERT_TRUE(size.PopupIniName(more));
    EXPECT_STREQ(more.Str(), "Size 250[mm]");

    // A damaged setting still names the preset.
    g_opt.m_obj->Global().SetUnitsSystem(99);
    g_opt.m_obj->Global().SetUnitsDigits(1000);
    DynamicString<char> odd;
    // For settings out of range only success and some text are required; what the text says is
    // left open.
    EXPECT_TRUE(size.PopupIniName(odd));
    EXPECT_FALSE(odd.IsEmpty());

    size.Refresh();
    size.DefaultTags();
    EXPECT_EQ(size.Dist(), 0.0);
    EXPECT_TRUE(size.IsDirty());
}

} // namespace

TEST_F(ObjCellsTest, TagCellsAreReachedByClassAndNestedSetsReset) {
    HCell target;
    // The target is declared before the owner and so destroyed after it, which means the linked
    // tag outlives the link.
    Tag& shared = target.AddTag("Shared", new DblCell(4.0));
    HCell owner;
    owner.AddTag("Count", new IntCell(3));
    Tag& setTag = owner.AddTag("Set", new PortAxisOpt());
    ExTag& link = owner.AddExTag("Link");
    owner.AddExTag("Loose");
    link.SetTag(shared);
    // A const view of the same cell, so that the const form of ObjTagCell is checked beside the
    // other one.
    HCell const& view = owner;

    // By class (its base classes included), through a link, never out of range.
    EXPECT_EQ(ObjTagCell<IntCell>(owner, 0), owner.TagM(0).GetM());
    EXPECT_EQ(ObjTagCell<IntCell>(view, 0), owner.TagC(0).Get());
    EXPECT_EQ(ObjTagCell<DblCell>(owner, 0), nullptr) << "another class";
    EXPECT_EQ(ObjTagCell<PortAxisOpt>(owner, 1), setTag.GetM());
    EXPECT_EQ(ObjTagCell<HCell>(view, 1), setTag.Get()) << "a base class";
    EXPECT_EQ(ObjTagCell<DblCell>(owner, 2), shared.GetM()) << "the linked tag's value";
    EXPECT_EQ(ObjTagCell<DblCell>(view, 3), nullptr) << "an unbound link";
    // The owner has the tags 0 to 3, so 4 is the first index past the end.
    for (int i : {-1, 4, 100}) {
        EXPECT_EQ(ObjTagCell<Cell>(owner, i), nullptr) << i;
        EXPECT_EQ(ObjTagCell<Cell>(view, i), nullptr) << i;
    }

    // The nested set goes back to its defaults and its tag is marked; other tags are left.
    PortAxisOpt& set = *ObjTagCell<PortAxisOpt>(owner, 1);
    *set.TagM(0).IntDirt() = 5;
    // Clears the marks, so that a dirty tag afterwards is the work of ObjResetTagSet.
    owner.Refresh();
    ObjResetTagSet(owner, 1);
    EXPECT_EQ(set.PortAxis(), PortAxisOpt::c_port_axis_default);
    EXPECT_TRUE(setTag.IsDirty());
    *owner.TagM(0).IntDirt() = 9;
    owner.Refresh();
    // A plain value, a link to a plain value, an unbound link and two indices out of range: none
    // of them is a nested set, so the calls must do nothing. The count stays 9 and does not go
    // back to 3.
    for (int i : {0, 2, 3, -1, 7}) ObjResetTagSet(owner, i);
    EXPECT_EQ(owner.TagC(0).Int(), 9);
    EXPECT_FALSE(owner.TagC(0).IsDirty());
}
