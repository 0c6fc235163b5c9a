/*
 * Runs the enumeration cells through one catalogue of class names and value counts: making them by
 * key, names, access, copying and the four-byte stored form. A new cell holds -1, meaning unset,
 * and the cells store any int without a range check. IsEqual looks at the class alone, so the
 * tests read Int whenever they must know that a value arrived. The last test covers e_ValueType, a
 * plain four-byte struct whose bytes an enumeration cell can read.
 */
#include <climits>
#include <cstring>
#include <memory>

#include "CellBytes.h"
#include "TestCells.h"
#include "cell/EnumICell.h"

// ---- The catalogue -----------------------------------------------------------------------------

struct EnumEntry {
    // Serves both as the expected CellName and, through Crc64, as the key the class is made by.
    char const* name;
    // The named range is 0 to cnt - 1; -1 for unset is not counted.
    int cnt;
};

// Every enumeration class with its number of values, as the option sets rely on them.
static EnumEntry const c_catalogue[] = {
    {"e_MouseSelect", 3},   {"ec_2D3D", 2},
    {"ec_AddLibType", 6},   {"ec_AlignTo", 2},
    {"ec_Attach", 2},       {"ec_Cage9", 9},
    {"ec_CollType", 4},     {"ec_Corn4", 4},
    {"ec_CutMode", 3},      {"ec_DUC", 3},
    {"ec_DistUnits", 13},   {"ec_DivEdgMode", 2},
    {"ec_DivPivEdg", 4},    {"ec_DragCtrl", 5},
    {"ec_DragRefine", 2},   {"ec_Edg4", 4},
    {"ec_EngraverPrim", 3}, {"ec_ExplCurTo", 4},
    {"ec_ExplFrom", 3},     {"ec_FreezeMode", 2},
    {"ec_HV", 2},           {"ec_LRC", 3},
    {"ec_LibType", 11},     {"ec_LineType", 3},
    {"ec_MergeThresh", 2},  {"ec_NetMode", 2},
    {"ec_OSide", 2},        {"ec_ParamMapItemType", 36},
    {"ec_PntBoolMode", 3},  {"ec_PolInst", 2},  {"ec_PolysType", 2},
    {"ec_PresetPath", 2},   {"ec_ProfEndMode", 3},
    {"ec_ProfHndPlace", 3}, {"ec_ProfPrim", 2},
    {"ec_RadAngMode", 2},   {"ec_RandUvMode", 2},
    {"ec_RefMode", 2},      {"ec_RefToolMode", 3},
    {"ec_RoadGeomType", 3}, {"ec_RoundLimit", 2},
    {"ec_RoundMode", 3},    {"ec_ScaleType", 3},
    {"ec_SegFull", 2},      {"ec_SelMode", 3},
    {"ec_SingleAll", 2},    {"ec_Slope", 2},
    {"ec_SnapAngle", 5},    {"ec_SurfGroup", 2},
    {"ec_TAngleMode", 3},   {"ec_TArcMode", 3},
    {"ec_TCirMode", 4},     {"ec_TQuadMode", 2},
    {"ec_TRectMode", 3},    {"ec_TVecMode", 5},
    {"ec_TerProjMode", 2},  {"ec_Top", 3},
    {"ec_TopoSelMode", 6},  {"ec_UV", 2},
    {"ec_UVRectMode", 4},   {"ec_UVStretchMode", 6}, {"ec_UcsMode", 3},
    {"ec_UtilMode", 2},     {"ec_UvMode", 2},
    {"ec_ValAdjust", 2},    {"ec_ValRange", 4},
    {"ec_ValType", 3},      {"ec_WrapExportType", 2},
};

// Stops the build when a row is added or lost without this number being changed as well.
static_assert(std::size(c_catalogue) == 68);

// The stored form of -1, which is what a newly made cell writes.
static Bytes const c_unset_bytes = {0xFF, 0xFF, 0xFF, 0xFF};

class EnumCellTest : public StartedRegistry {
protected:
    // A new cell of the named class, made by key.
    static std::unique_ptr<EnumICell> MakeByName(char const* name) {
        // The cast is unchecked, so the name must belong to a class derived from EnumICell. A null
        // cell stays null through the cast.
        return std::unique_ptr<EnumICell>(static_cast<EnumICell*>(Cell::CreateBySKey(Crc64(name))));
    }
};

// ---- Creation and identity ---------------------------------------------------------------------

TEST_F(EnumCellTest, EveryClassIsMadeByKeyUnsetAndKnowsItsCount) {
    for (EnumEntry const& e : c_catalogue) {
        SCOPED_TRACE(e.name);
        // This has to come before MakeByName, which casts the new cell to EnumICell without
        // looking at its class.
        ASSERT_TRUE(Cell::IsSKeyInherited(Crc64(e.name), EnumICell::c_skey));
        auto const cell = MakeByName(e.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_STREQ(cell->CellName(), e.name);
        EXPECT_EQ(cell->CellSKey(), Crc64(e.name));
        EXPECT_EQ(cell->BaseCellSKey(), EnumICell::c_skey);
        EXPECT_EQ(Cell::FindCellDesc(Crc64(e.name))->base_skey(), EnumICell::c_skey);
        EXPECT_EQ(cell->Int(), -1);
        EXPECT_EQ(cell->Cnt(), e.cnt);
        // -1 lies outside every name table, so an unset cell has no name even where its class has
        // names.
        EXPECT_EQ(cell->Name(), nullptr);
        EXPECT_EQ(ExportBytes(*cell), c_unset_bytes);
        // The root's answers for what an enumeration leaves alone.
        EXPECT_EQ(cell->DataVer(), 0.0);
        EXPECT_FALSE(cell->IsPopupCell());
    }
}

TEST_F(EnumCellTest, EnumICellIsRegisteredButNeverMade) {
    s_CellDesc const* desc = Cell::FindCellDesc(EnumICell::c_skey);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->base_skey(), Cell::c_skey);
    // The base is registered with its own base so that inheritance can be traced, but its key
    // gives null.
    EXPECT_EQ(Cell::CreateBySKey(EnumICell::c_skey), nullptr);
    EXPECT_TRUE(Cell::IsSKeyInherited(EnumICell::c_skey, Cell::c_skey));
}

TEST(EnumCellClasses, ConstantsMatchTheirInstances) {
    EXPECT_EQ(ec_HV::c_skey, Crc64("ec_HV"));
    EXPECT_EQ(ec_RefToolMode::c_cnt, 3);
    EXPECT_EQ(e_MouseSelect::c_cnt, 3);
    ec_ParamMapItemType direct;
    EXPECT_EQ(direct.Int(), -1);
    EXPECT_EQ(direct.Cnt(), 36);
    ec_LRC const initial(2);
    EXPECT_EQ(initial.Int(), 2);
}

// ---- Names -------------------------------------------------------------------------------------

TEST(EnumCellNames, OnlyValuesInsideTheTableHaveNames) {
    struct Case {
        EnumICell* cell;
        int value;
        char const* name; // null: no name
    };
    // The rows below point at these cells, and each pass sets the value afresh, so no row depends
    // on the one before it.
    ec_HV hv;
    ec_UV uv;
    ec_RefToolMode ref;
    // This class has no names at all: even its valid values 0 and 1 give null.
    ec_2D3D plain;
    Case const cases[] = {
        {&hv, 0, "%-"},
        {&hv, 1, "%|"},
        {&hv, 2, nullptr},
        {&hv, -1, nullptr},
        {&uv, 0, "U"},
        {&uv, 1, "V"},
        {&uv, -1, nullptr},
        {&uv, 2, nullptr},
        {&ref, 0, "edg"},
        {&ref, 1, "add"},
        {&ref, 2, "rem"},
        {&ref, 3, nullptr},
        {&ref, -1, nullptr},
        {&ref, INT_MIN, nullptr},
        {&ref, INT_MAX, nullptr},
        {&plain, 0, nullptr},
        {&plain, 1, nullptr},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cell->CellName() << " " << c.value);
        // IntM takes any int, so Name has to check both ends before it indexes its table. INT_MIN
        // and INT_MAX would otherwise read far outside it.
        c.cell->IntM() = c.value;
        if (c.name == nullptr)
            EXPECT_EQ(c.cell->Name(), nullptr);
        else
            EXPECT_STREQ(c.cell->Name(), c.name);
    }
}

// ---- Access ------------------------------------------------------------------------------------

TEST(EnumCellAccess, AllAccessorsReachTheOneValue) {
    ec_TCirMode cell;
    cell.IntM() = 2;
    EXPECT_EQ(cell.Int(), 2);
    EXPECT_EQ(*cell.IntP(), 2);
    *cell.IntMP() = 3;
    EXPECT_EQ(cell.Int(), 3);
    EXPECT_EQ(cell.IntP(), cell.IntMP());
    // No range check: any value is stored and the count stays.
    cell.IntM() = 1000;
    EXPECT_EQ(cell.Int(), 1000);
    EXPECT_EQ(cell.Cnt(), 4);
}

// ---- Copying and equality ----------------------------------------------------------------------

TEST_F(EnumCellTest, EqualityComparesClassesOnly) {
    ec_HV a(0);
    ec_HV b(1);
    ec_UV c(0);
    // The values 0 and 1 differ and the cells are still equal. IsEqual therefore cannot show that
    // a copy or an import brought the right value.
    EXPECT_TRUE(a.IsEqual(b));
    EXPECT_TRUE(b.IsEqual(a));
    EXPECT_FALSE(a.IsEqual(c));
    EXPECT_FALSE(c.IsEqual(a));
}

TEST_F(EnumCellTest, CopyAndCloneTakeTheValue) {
    // Besides unset and valid values this has 7 and INT_MIN, which lie outside the five values of
    // the class and must be copied unchanged.
    for (int value : {-1, 0, 1, 7, INT_MIN}) {
        SCOPED_TRACE(value);
        ec_SnapAngle src(value);
        ec_SnapAngle dst(3);
        dst.Copy(src);
        EXPECT_EQ(dst.Int(), value);
        // 4 is none of the values tried, so CopyData has something to replace in each pass and
        // cannot pass on what Copy left behind.
        dst.IntM() = 4;
        dst.CopyData(src);
        EXPECT_EQ(dst.Int(), value);
        std::unique_ptr<Cell> clone(src.Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->CellSKey(), ec_SnapAngle::c_skey);
        EXPECT_EQ(static_cast<EnumICell&>(*clone).Int(), value);
    }
}

// ---- Stored form -------------------------------------------------------------------------------

TEST_F(EnumCellTest, EveryClassRoundTripsEveryKindOfValue) {
    for (EnumEntry const& e : c_catalogue) {
        // cnt - 1 is the last valid value and cnt the first one outside. 0x12345678 has four
        // different bytes, so a lost or repeated byte would show.
        for (int value : {-1, 0, e.cnt - 1, e.cnt, 0x12345678, INT_MIN, INT_MAX}) {
            SCOPED_TRACE(::testing::Message() << e.name << " " << value);
            auto const src = MakeByName(e.name);
            ASSERT_NE(src, nullptr);
            src->IntM() = value;
            Bytes const bytes = ExportBytes(*src);
            ASSERT_EQ(bytes.size(), 4u);
            auto const dst = MakeByName(e.name);
            ASSERT_TRUE(ImportBytes(*dst, bytes));
            EXPECT_EQ(dst->Int(), value);
            // True for any two cells of the class; the check of Int above is the one that proves
            // the value.
            EXPECT_TRUE(dst->IsEqual(*src));
            EXPECT_EQ(ExportBytes(*dst), bytes);
        }
    }
}

TEST(EnumCellStoredForm, ValueIsLittleEndianAndOutOfRangeValuesStay) {
    ec_HV cell;
    ASSERT_TRUE(ImportBytes(cell, {0x07, 0x00, 0x00, 0x00}));
    EXPECT_EQ(cell.Int(), 7);
    EXPECT_EQ(cell.Name(), nullptr);
    EXPECT_EQ(cell.Cnt(), 2);
    EXPECT_EQ(ExportBytes(cell), (Bytes{0x07, 0x00, 0x00, 0x00}));
    cell.IntM() = 0x01020304;
    // The low byte goes first: 0x01020304 is written as 04 03 02 01.
    EXPECT_EQ(ExportBytes(cell), (Bytes{0x04, 0x03, 0x02, 0x01}));
}

TEST(EnumCellStoredForm, VersionIsNotUsed) {
    for (double version : {0.0, -1.0, 1.0, 2020.0, 1e300}) {
        SCOPED_TRACE(version);
        ec_LibType cell;
        ASSERT_TRUE(ImportBytes(cell, {0x05, 0x00, 0x00, 0x00}, version));
        EXPECT_EQ(cell.Int(), 5);
    }
}

TEST(EnumCellStoredForm, ShortStreamFailsHavingReplacedOnlyTheBytesRead) {
    ec_HV cell; // -1: FF FF FF FF
    EXPECT_FALSE(ImportBytes(cell, {0x01, 0x02, 0x03}));
    // The three bytes replace the low end of FF FF FF FF and give 01 02 03 FF, which reads as
    // 0xFF030201. Unlike the array and container cells, which end empty, an enumeration cell is
    // left with a mixed value after a failed read.
    EXPECT_EQ(static_cast<unsigned>(cell.Int()), 0xFF030201u);

    ec_HV empty(5);
    EXPECT_FALSE(ImportBytes(empty, {}));
    EXPECT_EQ(empty.Int(), 5);
}

TEST(EnumCellStoredForm, ConsecutiveValuesReadInOrderAcrossBlocks) {
    MemBlock stream(c_small_block);
    MemBlockW writer(stream);
    // 8 and 12 are the last values of their classes, which have 9 and 13.
    ec_Cage9 const a(8);
    ec_DistUnits const b(12);
    ASSERT_TRUE(a.Export(writer));
    ASSERT_TRUE(b.Export(writer));
    MemBlockR reader(stream);
    ec_Cage9 ra;
    ec_DistUnits rb;
    ASSERT_TRUE(ra.Import(reader, 0.0));
    ASSERT_TRUE(rb.Import(reader, 0.0));
    EXPECT_EQ(ra.Int(), 8);
    EXPECT_EQ(rb.Int(), 12);
    // The two values used up the eight bytes written, so a third read finds nothing and fails.
    EXPECT_FALSE(ra.Import(reader, 0.0));
}

// ---- The kind inside parameter cells -----------------------------------------------------------

TEST(ValueTypeKind, IsFourRawBytesReadLikeAnEnumeration) {
    e_ValueType kind;
    EXPECT_EQ(kind.m_val, -1);
    static_assert(sizeof(e_ValueType) == 4);

    MemBlock stream(c_small_block);
    // Six bytes serve two reads: the first takes four, and the second is left with two.
    FillStream(stream, {0x01, 0x00, 0x00, 0x00, 0xAA, 0xBB});
    MemBlockR reader(stream);
    ASSERT_TRUE(kind.Import(reader, 2020.0));
    EXPECT_EQ(kind.m_val, 1);
    // Two bytes left: fails, having replaced the two lowest bytes.
    EXPECT_FALSE(kind.Import(reader, 0.0));
    // The value was 1, or 01 00 00 00. AA and BB replace its two lowest bytes, giving AA BB 00 00
    // and so 0x0000BBAA.
    EXPECT_EQ(static_cast<unsigned>(kind.m_val), 0x0000BBAAu);

    // Its owner writes it raw; the enumeration reader takes the same bytes back.
    e_ValueType const written{3};
    MemBlock out(c_small_block);
    MemBlockW writer(out);
    // Copies the struct's memory as it lies. This matches the stored form of an enumeration
    // because the struct is four bytes, as asserted above, and the host keeps the low byte first.
    writer.WriteNextRaw(&written, sizeof(written));
    ec_ValType cell;
    ASSERT_TRUE(ImportBytes(cell, StreamBytes(out)));
    // ec_ValType has three values, 0 to 2, so 3 is out of range and is kept all the same.
    EXPECT_EQ(cell.Int(), 3);
}
