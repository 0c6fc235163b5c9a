#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <new>

#include "CellBytes.h"
#include "TestCells.h"
#include "cell/CSYSD_SM.h"
#include "cell/ValueCells.h"

// A distance-like class derived from DblCell, with a key of its own and no Processing: it
// inherits DblCell's acceptance of anything that is-a DblCell.
class TestDistCell : public DblCell {
    CELL_IDENTITY(DblCell, "TestDistCell")
    TestDistCell() = default;
    explicit TestDistCell(double v) : DblCell(v) {}
    static TestDistCell* Create() { return new TestDistCell(); }
};

class ValueCellTest : public StartedRegistry {
protected:
    void SetUp() override {
        StartedRegistry::SetUp();
        RegisterCellClass<TestDistCell>();
    }
};

static double const c_nan = std::numeric_limits<double>::quiet_NaN();

static Bytes Zeros(std::size_t n) {
    return Bytes(n, 0);
}

static std::unique_ptr<Cell> ValueCellMakeByName(char const* name) {
    return std::unique_ptr<Cell>(Cell::CreateBySKey(Crc64(name)));
}

// ---- Creation by key and the class defaults ----------------------------------------------------

TEST_F(ValueCellTest, EveryClassIsMadeByKeyWithItsDefault) {
    struct Case {
        char const* name;
        Bytes defaultForm; // what a fresh cell writes
    };
    Case const cases[] = {
        {"DblCell", Zeros(8)},
        {"FloatCell", Zeros(4)},
        {"IntCell", Zeros(4)},
        {"BoolCell", Zeros(1)},
        {"U64Cell", Zeros(8)},
        {"IdxCell", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"StringCell", Zeros(4)},
        {"PathCell", Zeros(4)},
        {"Vec2DCell", Zeros(16)},
        {"Vec2FCell", Zeros(8)},
        {"Vec2ICell", Zeros(8)},
        {"Vec3DCell", Zeros(24)},
        {"Vec4DCell", Cat({Zeros(24), RawBytes(1.0)})},
        {"RayDCell", Zeros(48)},
        {"CSysDCell", Zeros(96)},
        {"FltBox2", Zeros(17)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Cell::FindCellDesc(Crc64(c.name)), nullptr);
        EXPECT_EQ(Cell::FindCellDesc(Crc64(c.name))->base_skey(), Cell::c_skey);
        auto const cell = ValueCellMakeByName(c.name);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->CellSKey(), Crc64(c.name));
        EXPECT_STREQ(cell->CellName(), c.name);
        EXPECT_EQ(cell->BaseCellSKey(), Cell::c_skey);
        EXPECT_EQ(cell->DataVer(), 0.0);
        EXPECT_EQ(ExportBytes(*cell), c.defaultForm);
        // A made cell equals another made cell of its class and no cell of another class.
        auto const twin = ValueCellMakeByName(c.name);
        EXPECT_TRUE(cell->IsEqual(*twin));
        Cell const root;
        EXPECT_FALSE(cell->IsEqual(root));
    }
}

// Default-initialises a C in memory full of stale bytes (as a member or a local would be) and
// gives what it writes.
template <class C>
static Bytes DefaultFormInDirtyMemory() {
    alignas(C) unsigned char storage[sizeof(C)];
    std::memset(storage, 0xA5, sizeof(C));
    C* const cell = new (storage) C;
    Bytes const form = ExportBytes(*cell);
    cell->~C();
    return form;
}

TEST(ValueCellDefaults, DefaultsDoNotDependOnTheMemoryUnderneath) {
    EXPECT_EQ(DefaultFormInDirtyMemory<DblCell>(), Zeros(8));
    EXPECT_EQ(DefaultFormInDirtyMemory<FloatCell>(), Zeros(4));
    EXPECT_EQ(DefaultFormInDirtyMemory<IntCell>(), Zeros(4));
    EXPECT_EQ(DefaultFormInDirtyMemory<BoolCell>(), Zeros(1));
    EXPECT_EQ(DefaultFormInDirtyMemory<U64Cell>(), Zeros(8));
    EXPECT_EQ(DefaultFormInDirtyMemory<IdxCell>(), Bytes(4, 0xFF));
    EXPECT_EQ(DefaultFormInDirtyMemory<StringCell>(), Zeros(4));
    EXPECT_EQ(DefaultFormInDirtyMemory<PathCell>(), Zeros(4));
    EXPECT_EQ(DefaultFormInDirtyMemory<Vec2DCell>(), Zeros(16));
    EXPECT_EQ(DefaultFormInDirtyMemory<Vec2FCell>(), Zeros(8));
    EXPECT_EQ(DefaultFormInDirtyMemory<Vec2ICell>(), Zeros(8));
    EXPECT_EQ(DefaultFormInDirtyMemory<Vec3DCell>(), Zeros(24));
    EXPECT_EQ(DefaultFormInDirtyMemory<Vec4DCell>(), Cat({Zeros(24), RawBytes(1.0)}));
    EXPECT_EQ(DefaultFormInDirtyMemory<RayDCell>(), Zeros(48));
    EXPECT_EQ(DefaultFormInDirtyMemory<CSysDCell>(), Zeros(96));
    EXPECT_EQ(DefaultFormInDirtyMemory<FltBox2>(), Zeros(17));
}

TEST_F(ValueCellTest, FlagsCellIsRegisteredButNeverMade) {
    s_CellDesc const* desc = Cell::FindCellDesc(FlagsCell::c_skey);
    ASSERT_NE(desc, nullptr);
    EXPECT_EQ(desc->base_skey(), Cell::c_skey);
    EXPECT_EQ(Cell::CreateBySKey(FlagsCell::c_skey), nullptr);
}

TEST(ValueCellKeys, KeysFollowTheClassNames) {
    EXPECT_EQ(BoolCell::c_skey, 0x17D0CA2CDA205BEEull);
    EXPECT_EQ(DblCell::c_skey, Crc64("DblCell"));
    EXPECT_EQ(FltBox2::BaseCellSKeyStat(), Cell::c_skey);
}

// ---- Round trips -------------------------------------------------------------------------------

// A cell of every class holding a value other than its default, with the bytes it must write.
struct Sample {
    char const* what;
    std::function<Cell*()> make;
    Bytes form;
};

static std::vector<Sample> Samples() {
    DynamicString<char> text("a\xE9z");
    Path<char> path("lib/wall.s2d", false);
    return {
        {"DblCell", [] { return new DblCell(-2.5); }, RawBytes(-2.5)},
        {"DblCell inf", [] { return new DblCell(-HUGE_VAL); }, RawBytes(-HUGE_VAL)},
        {"FloatCell", [] { return new FloatCell(0.1f); }, RawBytes(0.1f)},
        {"IntCell", [] { return new IntCell(-123456); }, RawBytes(-123456)},
        {"BoolCell", [] { return new BoolCell(true); }, {0x01}},
        {"U64Cell", [] { return new U64Cell(0xFEDCBA9876543210ull); },
         RawBytes(0xFEDCBA9876543210ull)},
        {"IdxCell", [] { return new IdxCell(Index(42)); }, RawBytes(42)},
        {"StringCell",
         [text] { return new StringCell(text); },
         {0x03, 0x00, 0x00, 0x00, 'a', 0x00, 0xE9, 0xFF, 'z', 0x00}},
        {"PathCell", [path] { return new PathCell(path); },
         Cat({RawBytes(12), {'l', 0, 'i', 0, 'b', 0, '/', 0, 'w', 0, 'a', 0,
                             'l', 0, 'l', 0, '.', 0, 's', 0, '2', 0, 'd', 0}})},
        {"Vec2DCell", [] { return new Vec2DCell(Vec2<double>(1.5, -2.0)); },
         Cat({RawBytes(1.5), RawBytes(-2.0)})},
        {"Vec2FCell", [] { return new Vec2FCell(Vec2<float>(3.0f, -0.25f)); },
         Cat({RawBytes(3.0f), RawBytes(-0.25f)})},
        {"Vec2ICell", [] { return new Vec2ICell(Vec2<int>(-7, 640)); },
         Cat({RawBytes(-7), RawBytes(640)})},
        {"Vec3DCell", [] { return new Vec3DCell(Vec3<double>(1.0, 2.0, 3.0)); },
         Cat({RawBytes(1.0), RawBytes(2.0), RawBytes(3.0)})},
        {"Vec4DCell", [] { return new Vec4DCell(Vec4<double>(1.0, 2.0, 3.0, 0.5)); },
         Cat({RawBytes(1.0), RawBytes(2.0), RawBytes(3.0), RawBytes(0.5)})},
        {"RayDCell",
         [] {
             return new RayDCell(
                 BRay<double>(Vec3<double>(1.0, 2.0, 3.0), Vec3<double>(0.0, 0.0, -1.0)));
         },
         Cat({RawBytes(1.0), RawBytes(2.0), RawBytes(3.0), RawBytes(0.0), RawBytes(0.0),
              RawBytes(-1.0)})},
        {"CSysDCell",
         [] {
             return new CSysDCell(CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                               Vec3<double>(0, 0, -1), Vec3<double>(5, 6, 7)));
         },
         Cat({RawBytes(1.0), RawBytes(0.0), RawBytes(0.0), RawBytes(0.0), RawBytes(1.0),
              RawBytes(0.0), RawBytes(0.0), RawBytes(0.0), RawBytes(-1.0), RawBytes(5.0),
              RawBytes(6.0), RawBytes(7.0)})},
        {"FltBox2",
         [] {
             auto* box = new FltBox2();
             box->m_box.min = Vec2<float>(-1.0f, -2.0f);
             box->m_box.max = Vec2<float>(4.0f, 8.0f);
             box->m_box.valid = true;
             return box;
         },
         Cat({{0x01}, RawBytes(-1.0f), RawBytes(-2.0f), RawBytes(4.0f), RawBytes(8.0f)})},
    };
}

TEST_F(ValueCellTest, EveryClassWritesItsFormAndReadsBackAnEqualCell) {
    for (Sample const& s : Samples()) {
        SCOPED_TRACE(s.what);
        std::unique_ptr<Cell> const src(s.make());
        Bytes const bytes = ExportBytes(*src);
        EXPECT_EQ(bytes, s.form);
        std::unique_ptr<Cell> const dst(Cell::CreateBySKey(src->CellSKey()));
        ASSERT_NE(dst, nullptr);
        EXPECT_FALSE(dst->IsEqual(*src)) << "the sample should differ from the default";
        ASSERT_TRUE(ImportBytes(*dst, bytes, 2020.0));
        EXPECT_TRUE(dst->IsEqual(*src));
        EXPECT_TRUE(src->IsEqual(*dst));
        EXPECT_EQ(ExportBytes(*dst), bytes);
    }
}

TEST_F(ValueCellTest, EveryClassCopiesAndClones) {
    for (Sample const& s : Samples()) {
        SCOPED_TRACE(s.what);
        std::unique_ptr<Cell> const src(s.make());
        std::unique_ptr<Cell> const clone(src->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->IsEqual(*src));
        std::unique_ptr<Cell> const dst(Cell::CreateBySKey(src->CellSKey()));
        dst->CopyData(*src);
        EXPECT_TRUE(dst->IsEqual(*src));
        // The copy owns its value: changing the source back leaves the copy.
        std::unique_ptr<Cell> const fresh(Cell::CreateBySKey(src->CellSKey()));
        src->Copy(*fresh);
        EXPECT_TRUE(src->IsEqual(*fresh));
        EXPECT_FALSE(dst->IsEqual(*src));
    }
}

TEST_F(ValueCellTest, EveryTruncatedFormFailsCleanly) {
    for (Sample const& s : Samples()) {
        std::unique_ptr<Cell> const src(s.make());
        Bytes const bytes = ExportBytes(*src);
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SCOPED_TRACE(::testing::Message() << s.what << " cut to " << n);
            std::unique_ptr<Cell> const dst(Cell::CreateBySKey(src->CellSKey()));
            EXPECT_FALSE(ImportBytes(*dst, Bytes(bytes.begin(), bytes.begin() + n)));
        }
    }
}

TEST(ValueCellStoredForm, DoubleFromFiveBytesFails) {
    DblCell cell;
    EXPECT_FALSE(ImportBytes(cell, {1, 2, 3, 4, 5}));
}

TEST(ValueCellStoredForm, ValuesReadInOrderFromOneStream) {
    MemBlock stream(c_small_block);
    MemBlockW writer(stream);
    ASSERT_TRUE(IntCell(7).Export(writer));
    ASSERT_TRUE(StringCell(DynamicString<char>("xy")).Export(writer));
    ASSERT_TRUE(Vec3DCell(Vec3<double>(1.0, 2.0, 3.0)).Export(writer));
    MemBlockR reader(stream);
    IntCell i;
    StringCell s;
    Vec3DCell v;
    ASSERT_TRUE(i.Import(reader, 0.0));
    ASSERT_TRUE(s.Import(reader, 0.0));
    ASSERT_TRUE(v.Import(reader, 0.0));
    EXPECT_EQ(i.Val(), 7);
    EXPECT_STREQ(s.Val().Str(), "xy");
    EXPECT_EQ(v.Val(), Vec3<double>(1.0, 2.0, 3.0));
    EXPECT_EQ(reader.BytesLeft(), 0u);
}

// ---- Booleans ----------------------------------------------------------------------------------

TEST(ValueCellBool, AnyNonZeroByteReadsAsTrueAndWritesAsOne) {
    for (unsigned char byte : {0x01, 0x02, 0x7F, 0x80, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(byte));
        BoolCell cell;
        ASSERT_TRUE(ImportBytes(cell, {byte}));
        EXPECT_TRUE(cell.Val());
        EXPECT_TRUE(cell.IsEqual(BoolCell(true)));
        EXPECT_EQ(ExportBytes(cell), Bytes{0x01});
    }
    BoolCell cell(true);
    ASSERT_TRUE(ImportBytes(cell, {0x00}));
    EXPECT_FALSE(cell.Val());
    EXPECT_EQ(ExportBytes(cell), Bytes{0x00});
}

TEST(ValueCellBool, BoxFlagIsNormalisedToo) {
    FltBox2 box;
    ASSERT_TRUE(ImportBytes(box, Cat({{0x05}, Zeros(16)})));
    EXPECT_TRUE(box.m_box.valid);
    EXPECT_EQ(ExportBytes(box)[0], 0x01);
}

// ---- Strings -----------------------------------------------------------------------------------

TEST(ValueCellString, FormsOfEmptyAsciiAndHighBytes) {
    EXPECT_EQ(ExportBytes(StringCell()), Zeros(4));
    // Both empty forms write the same and equal each other.
    EXPECT_EQ(ExportBytes(StringCell(DynamicString<char>(""))), Zeros(4));
    EXPECT_TRUE(StringCell(DynamicString<char>("")).IsEqual(StringCell()));
    EXPECT_EQ(ExportBytes(StringCell(DynamicString<char>("abc"))),
              (Bytes{0x03, 0x00, 0x00, 0x00, 0x61, 0x00, 0x62, 0x00, 0x63, 0x00}));

    StringCell high(DynamicString<char>("\xE9"));
    Bytes const form = ExportBytes(high);
    EXPECT_EQ(form, (Bytes{0x01, 0x00, 0x00, 0x00, 0xE9, 0xFF}));
    StringCell back;
    ASSERT_TRUE(ImportBytes(back, form));
    EXPECT_EQ(back.Val().CharCount(), 1);
    EXPECT_EQ(static_cast<unsigned char>(back.Val()[0]), 0xE9);
}

TEST(ValueCellString, BadCountsFailAndLeaveTheString) {
    Bytes const cases[] = {
        RawBytes(-1),
        Cat({RawBytes(INT_MIN), Zeros(8)}),
        Cat({RawBytes(3), {'a', 0, 'b', 0}}),          // one unit short
        Cat({RawBytes(2), {'a', 0, 'b'}}),             // half a unit short
        Cat({RawBytes(0x7FFFFFFF), {'a', 0, 'b', 0}}), // absurdly large
    };
    for (Bytes const& bytes : cases) {
        for (bool path : {false, true}) {
            SCOPED_TRACE(::testing::Message() << bytes.size() << (path ? " path" : " string"));
            std::unique_ptr<Cell> cell;
            if (path)
                cell = std::make_unique<PathCell>(Path<char>("keep", false));
            else
                cell = std::make_unique<StringCell>(DynamicString<char>("keep"));
            EXPECT_FALSE(ImportBytes(*cell, bytes));
            Bytes const after = ExportBytes(*cell);
            EXPECT_EQ(after, (Bytes{0x04, 0, 0, 0, 'k', 0, 'e', 0, 'e', 0, 'p', 0}));
        }
    }
}

TEST(ValueCellString, AssignmentResetAndIniCopyTheCharacters) {
    StringCell a(DynamicString<char>("first"));
    StringCell b;
    b = a;
    a.Ini(DynamicString<char>("second"));
    EXPECT_STREQ(b.Val().Str(), "first");
    EXPECT_STREQ(a.Val().Str(), "second");
    a.Reset();
    EXPECT_TRUE(a.Val().IsEmpty());
    EXPECT_EQ(ExportBytes(a), Zeros(4));
    EXPECT_FALSE(a.IsEqual(b));

    PathCell p(Path<char>("dir/file", false));
    p.Reset();
    EXPECT_TRUE(p.Val().IsEmpty());
}

TEST(ValueCellString, StringAndPathWithTheSameTextDiffer) {
    StringCell s(DynamicString<char>("x"));
    PathCell p(Path<char>("x", false));
    EXPECT_EQ(ExportBytes(s), ExportBytes(p));
    EXPECT_FALSE(s.IsEqual(p));
    EXPECT_FALSE(p.IsEqual(s));
}

// ---- Exact equality ----------------------------------------------------------------------------

TEST(ValueCellEquality, NanNeverEqualsAndSignedZerosDo) {
    DblCell nan(c_nan);
    std::unique_ptr<Cell> const copy(new DblCell());
    copy->Copy(nan);
    EXPECT_FALSE(nan.IsEqual(*copy));
    EXPECT_FALSE(nan.IsEqual(nan));
    EXPECT_TRUE(DblCell(-0.0).IsEqual(DblCell(0.0)));
    EXPECT_TRUE(FloatCell(-0.0f).IsEqual(FloatCell(0.0f)));
    EXPECT_FALSE(FloatCell(std::nanf("")).IsEqual(FloatCell(std::nanf(""))));
    // No tolerance at all.
    EXPECT_FALSE(DblCell(1.0).IsEqual(DblCell(std::nextafter(1.0, 2.0))));

    // Vectors and rays compare component by component in the same way.
    EXPECT_TRUE(
        Vec3DCell(Vec3<double>(-0.0, 1.0, 0.0)).IsEqual(Vec3DCell(Vec3<double>(0.0, 1.0, -0.0))));
    EXPECT_FALSE(Vec2DCell(Vec2<double>(1.0, c_nan)).IsEqual(Vec2DCell(Vec2<double>(1.0, c_nan))));
    EXPECT_FALSE(
        Vec4DCell(Vec4<double>(0, 0, 0, c_nan)).IsEqual(Vec4DCell(Vec4<double>(0, 0, 0, c_nan))));
    Vec3<double> const o(1.0, 2.0, 3.0);
    EXPECT_FALSE(RayDCell(BRay<double>(o, Vec3<double>(c_nan, 0, 0)))
                     .IsEqual(RayDCell(BRay<double>(o, Vec3<double>(c_nan, 0, 0)))));
    EXPECT_TRUE(RayDCell(BRay<double>(o, Vec3<double>(0.0, 0.0, 1.0)))
                    .IsEqual(RayDCell(BRay<double>(o, Vec3<double>(-0.0, 0.0, 1.0)))));
    EXPECT_FALSE(RayDCell(BRay<double>(o, Vec3<double>(0.0, 0.0, 1.0)))
                     .IsEqual(RayDCell(BRay<double>(Vec3<double>(0.0, 0.0, 1.0), o))));

    CSys<double> f;
    f.origin.z = c_nan;
    EXPECT_FALSE(CSysDCell(f).IsEqual(CSysDCell(f)));
    f.origin.z = -0.0;
    CSys<double> g;
    EXPECT_TRUE(CSysDCell(f).IsEqual(CSysDCell(g)));
    g.k.x = 1e-300;
    EXPECT_FALSE(CSysDCell(f).IsEqual(CSysDCell(g)));

    FltBox2 a;
    FltBox2 b;
    a.m_box.min.x = std::nanf("");
    b.m_box.min.x = std::nanf("");
    EXPECT_FALSE(a.IsEqual(b));
    a.m_box.min.x = -0.0f;
    b.m_box.min.x = 0.0f;
    EXPECT_TRUE(a.IsEqual(b));
    b.m_box.valid = true;
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(ValueCellEquality, NanSurvivesTheStoredFormBitForBit) {
    double const payload_nan = std::bit_cast<double>(0x7FF8000000000123ull);
    DblCell src(payload_nan);
    DblCell dst;
    ASSERT_TRUE(ImportBytes(dst, ExportBytes(src)));
    EXPECT_EQ(std::bit_cast<unsigned long long>(dst.Val()), 0x7FF8000000000123ull);
    DblCell negzero;
    ASSERT_TRUE(ImportBytes(negzero, ExportBytes(DblCell(-0.0))));
    EXPECT_TRUE(std::signbit(negzero.Val()));
}

TEST_F(ValueCellTest, EqualityNeedsTheSameClassNotAnIsA) {
    DblCell plain(2.0);
    TestDistCell dist(2.0);
    EXPECT_TRUE(dist.IsInherited(DblCell::c_skey));
    EXPECT_FALSE(plain.IsEqual(dist));
    EXPECT_FALSE(dist.IsEqual(plain));
    EXPECT_TRUE(dist.IsEqual(TestDistCell(2.0)));
    // The same bytes in cells of different types.
    EXPECT_FALSE(IntCell(0).IsEqual(FloatCell(0.0f)));
    EXPECT_FALSE(Vec2FCell(Vec2<float>(0, 0)).IsEqual(Vec2ICell(Vec2<int>(0, 0))));
}

// ---- Processing --------------------------------------------------------------------------------

TEST_F(ValueCellTest, ProcessingTakesValuesFromTheDeclaringClassAndItsDescendants) {
    DblCell plain(1.0);
    SSlave<Cell> const r1 = plain.Processing(TestDistCell(5.0));
    EXPECT_EQ(r1.GetObj(), nullptr);
    EXPECT_EQ(plain.Val(), 5.0);

    // Inherited: a TestDistCell accepts a plain DblCell as well.
    TestDistCell dist(1.0);
    dist.Processing(DblCell(6.0));
    EXPECT_EQ(dist.Val(), 6.0);

    // Unrelated classes are ignored.
    IntCell i(3);
    EXPECT_EQ(i.Processing(DblCell(9.0)).GetObj(), nullptr);
    EXPECT_EQ(i.Val(), 3);
    plain.Processing(IntCell(8));
    EXPECT_EQ(plain.Val(), 5.0);
    // GCC's optimiser follows the value copy that the class-key check rules out for a bare Cell.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
    plain.Processing(Cell());
#pragma GCC diagnostic pop
    EXPECT_EQ(plain.Val(), 5.0);

    StringCell s;
    s.Processing(StringCell(DynamicString<char>("taken")));
    EXPECT_STREQ(s.Val().Str(), "taken");
    s.Processing(PathCell(Path<char>("not taken", false)));
    EXPECT_STREQ(s.Val().Str(), "taken");
}

TEST(ValueCellProcessing, SameClassIsTakenEvenWithoutARegistry) {
    Cell::FreeCellTable();
    Vec3DCell v;
    v.Processing(Vec3DCell(Vec3<double>(1, 2, 3)));
    EXPECT_EQ(v.Val(), Vec3<double>(1, 2, 3));
    // The walk cannot climb without the registry.
    DblCell d;
    d.Processing(TestDistCell(4.0));
    EXPECT_EQ(d.Val(), 0.0);
}

// ---- Ini, Reset and the defaults ---------------------------------------------------------------

TEST(ValueCellReset, ResetGivesTheResetValue) {
    Vec4DCell v4;
    EXPECT_EQ(v4.Val(), Vec4<double>(0, 0, 0, 1));
    v4.Ini(Vec4<double>(1, 2, 3, 4));
    v4.Reset();
    EXPECT_EQ(v4.Val(), Vec4<double>(0, 0, 0, 0));

    Vec2DCell v2(Vec2<double>(1, 2));
    v2.Reset();
    EXPECT_EQ(v2.Val(), Vec2<double>(0, 0));
    Vec2FCell f2(Vec2<float>(1, 2));
    f2.Reset();
    EXPECT_EQ(f2.Val(), Vec2<float>(0, 0));
    Vec2ICell i2(Vec2<int>(1, 2));
    i2.Reset();
    EXPECT_EQ(i2.Val(), Vec2<int>(0, 0));
    Vec3DCell v3(Vec3<double>(1, 2, 3));
    v3.Reset();
    EXPECT_EQ(v3.Val(), Vec3<double>(0, 0, 0));

    RayDCell ray(BRay<double>(Vec3<double>(1, 2, 3), Vec3<double>(4, 5, 6)));
    ray.Reset();
    EXPECT_EQ(ExportBytes(ray), Zeros(48));

    CSysDCell frame(CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                 Vec3<double>(0, 0, 1), Vec3<double>(1, 2, 3)));
    frame.Reset();
    EXPECT_EQ(ExportBytes(frame), Zeros(96));
}

TEST(ValueCellIni, IniSetsTheValueUnchecked) {
    DblCell d;
    d.Ini(c_nan);
    EXPECT_TRUE(std::isnan(d.Val()));
    IntCell i;
    i.Ini(-5);
    EXPECT_EQ(i.Val(), -5);
    i.ValM() = 6;
    EXPECT_EQ(i.Val(), 6);
    U64Cell u;
    u.Ini(~0ull);
    EXPECT_EQ(ExportBytes(u), Bytes(8, 0xFF));
}

// ---- The index token and its cell -------------------------------------------------------------

TEST(IndexToken, ReferencesFollowTheTokenNotItsValue) {
    SSlave<Index> ref;
    {
        Index token(3);
        ref = token;
        EXPECT_EQ(ref.GetObj(), &token);
        EXPECT_TRUE(token.IsThisSM());
        EXPECT_EQ(token.ThisSLC(), token.ThisSMC());

        // A copy is a new token with the same value; the reference stays with the original.
        Index copy(token);
        EXPECT_EQ(copy.m_val, 3);
        EXPECT_EQ(ref.GetObj(), &token);
        SSlave<Index> const toCopy(copy);
        EXPECT_NE(toCopy.Block(), ref.Block());
        copy.m_val = 9;
        token = copy;
        EXPECT_EQ(token.m_val, 9);
        EXPECT_EQ(ref.GetObj(), &token);
    }
    // The token is gone: the reference reads null and owns nothing.
    EXPECT_EQ(ref.GetObj(), nullptr);
    EXPECT_EQ(Index().m_val, -1);
}

TEST(IdxCellTest, HoldsATokenThatReferencesCanReach) {
    IdxCell cell;
    EXPECT_EQ(cell.Val().m_val, -1);
    EXPECT_EQ(ExportBytes(cell), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));

    Index other(12);
    cell.Ini(other);
    EXPECT_EQ(cell.Val().m_val, 12);
    SSlave<Index> ref(cell.ValM());
    EXPECT_EQ(ref.GetObj(), &cell.Val());

    // Copying, importing and resetting change the index, never the token.
    IdxCell src(Index(30));
    cell.Copy(src);
    EXPECT_EQ(ref.GetObj(), &cell.Val());
    EXPECT_EQ(ref.GetObj()->m_val, 30);
    ASSERT_TRUE(ImportBytes(cell, RawBytes(31)));
    EXPECT_EQ(ref.GetObj()->m_val, 31);
    cell.Reset();
    EXPECT_EQ(ref.GetObj()->m_val, -1);
    EXPECT_EQ(ref.GetObj(), &cell.Val());

    // A cell made as a copy holds a token of its own.
    auto* copy = new IdxCell(cell);
    SSlave<Index> toCopy(copy->ValM());
    EXPECT_NE(toCopy.Block(), ref.Block());
    delete copy;
    EXPECT_EQ(toCopy.GetObj(), nullptr);
    EXPECT_EQ(ref.GetObj(), &cell.Val());
}

// ---- The box -----------------------------------------------------------------------------------

TEST(FltBox2Test, FlagFirstThenTheCorners) {
    FltBox2 box;
    box.m_box.min = Vec2<float>(1.0f, 2.0f);
    box.m_box.max = Vec2<float>(3.0f, 4.0f);
    Bytes const form = ExportBytes(box);
    ASSERT_EQ(form.size(), 17u);
    EXPECT_EQ(form, Cat({{0x00}, RawBytes(1.0f), RawBytes(2.0f), RawBytes(3.0f), RawBytes(4.0f)}));
}

// ---- The managed frame ------------------------------------------------------------------------

TEST(ManagedFrame, ReferencesReadNullOnceTheFrameIsGone) {
    auto* frame = new CSYSD_SM(CSys<double>(Vec3<double>(1, 0, 0), Vec3<double>(0, 1, 0),
                                            Vec3<double>(0, 0, 1), Vec3<double>(4, 5, 6)));
    SSlave<CSYSD_SM> ref(*frame);
    SSlave<CSYSD_SM const> constRef(*frame);
    EXPECT_EQ(ref.GetObj(), frame);
    EXPECT_EQ(constRef.GetObj(), frame);
    EXPECT_TRUE(frame->IsThisSM());
    EXPECT_EQ(ref.GetObj()->origin, Vec3<double>(4, 5, 6));

    // A copy is a frame of its own with the same numbers.
    CSYSD_SM copy(*frame);
    SSlave<CSYSD_SM> toCopy(copy);
    EXPECT_NE(toCopy.Block(), ref.Block());
    EXPECT_TRUE(CSys<double>::IsEqual(copy, *frame));
    copy.origin.x = 9.0;
    *frame = copy;
    EXPECT_EQ(frame->origin.x, 9.0);
    EXPECT_EQ(ref.GetObj(), frame);

    // Dropping the last reference never deletes a managed frame.
    { SSlave<CSYSD_SM> const extra(*frame); }
    EXPECT_EQ(ref.GetObj(), frame);

    delete frame;
    EXPECT_EQ(ref.GetObj(), nullptr);
    EXPECT_EQ(constRef.GetObj(), nullptr);
    EXPECT_EQ(toCopy.GetObj(), &copy);
}

TEST(ManagedFrame, AnUnsetFrameIsAllZero) {
    CSYSD_SM frame;
    EXPECT_TRUE(CSys<double>::IsEqual(frame, CSys<double>()));
    EXPECT_FALSE(frame.IsActive());
}
