#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "CellBytes.h"
#include "TestCells.h"
#include "cell/ParamCells.h"

namespace {

class ParamCellTest : public StartedRegistry {};

template <class C, class T>
void ExpectState(C const& c, T value, T ini, T lo, T hi) {
    EXPECT_EQ(c.Val(), value);
    EXPECT_EQ(c.m_ini, ini);
    EXPECT_EQ(c.m_kind.m_val, 1);
    EXPECT_EQ(c.m_extra, T(0));
    ASSERT_EQ(c.m_range.Length(), 2);
    EXPECT_EQ(c.m_range[0], lo);
    EXPECT_EQ(c.m_range[1], hi);
}

// Every field equal, not only what IsEqual looks at.
template <class C>
void ExpectSameState(C const& a, C const& b) {
    EXPECT_EQ(ExportBytes(a), ExportBytes(b));
}

} // namespace

// ---- Construction and IniRatio -----------------------------------------------------------------

TEST_F(ParamCellTest, DefaultIsHundredInZeroToLargest) {
    ExpectState(DblParamCell(), 100.0, 100.0, 0.0, 1.7976931348623157e308);
    ExpectState(FltParamCell(), 100.0f, 100.0f, 0.0f, 3.4028234663852886e38f);
    ExpectState(IntParamCell(), 100, 100, 0, 2147483647);
}

TEST_F(ParamCellTest, IniRatioClampsValueAndInitialValue) {
    struct Case {
        double v, lo, hi, expect;
    };
    Case const cases[] = {
        {150, 0, 100, 100}, {-5, 0, 100, 0}, {5, 10, 0, 10}, {50, 0, 100, 50}, {0, 0, 0, 0},
    };
    for (Case const& c : cases) {
        DblParamCell cell(c.v, c.lo, c.hi);
        ExpectState(cell, c.expect, c.expect, c.lo, c.hi);
        IntParamCell icell;
        icell.IniRatio(int(c.v), int(c.lo), int(c.hi));
        ExpectState(icell, int(c.expect), int(c.expect), int(c.lo), int(c.hi));
    }
}

TEST_F(ParamCellTest, IniRatioReplacesOldStateAndKeepsNaN) {
    DblParamCell cell(3.0, 1.0, 5.0);
    cell.m_kind.m_val = 7;
    cell.m_extra = 9.0;
    cell.m_range.Add(8.0, 1);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    cell.IniRatio(nan, -1.0, 1.0);
    EXPECT_TRUE(std::isnan(cell.Val()));
    EXPECT_TRUE(std::isnan(cell.m_ini));
    EXPECT_EQ(cell.m_kind.m_val, 1);
    EXPECT_EQ(cell.m_extra, 0.0);
    ASSERT_EQ(cell.m_range.Length(), 2);
    EXPECT_EQ(cell.m_range[0], -1.0);
    EXPECT_EQ(cell.m_range[1], 1.0);
}

TEST_F(ParamCellTest, OneArgumentIniRatioUsesZeroToLargest) {
    IntParamCell icell(0, 2, 2147483647);
    icell.IniRatio(7);
    ExpectState(icell, 7, 7, 0, 2147483647);
    FltParamCell fcell;
    fcell.IniRatio(-2.5f);
    ExpectState(fcell, 0.0f, 0.0f, 0.0f, std::numeric_limits<float>::max());
}

TEST_F(ParamCellTest, IniStoresOutOfRangeValueUnchanged) {
    DblParamCell cell(5.0, 0.0, 10.0);
    cell.Ini(25.0);
    EXPECT_EQ(cell.Val(), 25.0);
    EXPECT_EQ(cell.m_ini, 5.0);
    EXPECT_EQ(cell.m_range[1], 10.0);
}

// ---- Identity ----------------------------------------------------------------------------------

TEST_F(ParamCellTest, KeysNamesAndCreate) {
    struct Case {
        char const* name;
        unsigned long long base;
    };
    Case const cases[] = {{"DblParamCell", DblCell::c_skey},
                          {"FltParamCell", FloatCell::c_skey},
                          {"IntParamCell", IntCell::c_skey},
                          {"DistCell", DblCell::c_skey},
                          {"AngleCell", DblCell::c_skey}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Cell> cell(Cell::CreateBySKey(Crc64(c.name)));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->CellSKey(), Crc64(c.name));
        EXPECT_STREQ(cell->CellName(), c.name);
        EXPECT_EQ(cell->BaseCellSKey(), c.base);
        EXPECT_TRUE(cell->IsInherited(c.base));
        EXPECT_TRUE(cell->IsInherited(Cell::c_skey));
        std::unique_ptr<Cell> clone(cell->Clone());
        ASSERT_NE(clone, nullptr);
        EXPECT_TRUE(clone->IsEqual(*cell));
    }
    std::unique_ptr<Cell> dist(Cell::CreateBySKey(DistCell::c_skey));
    EXPECT_EQ(static_cast<DistCell&>(*dist).Val(), 0.0);
    std::unique_ptr<Cell> angle(Cell::CreateBySKey(AngleCell::c_skey));
    EXPECT_EQ(static_cast<AngleCell&>(*angle).Val(), 0.0);
    std::unique_ptr<Cell> param(Cell::CreateBySKey(IntParamCell::c_skey));
    ExpectState(static_cast<IntParamCell&>(*param), 100, 100, 0, 2147483647);
}

TEST_F(ParamCellTest, UnregisteredFormAnswersItsBaseIdentity) {
    ParamCell<double> d;
    EXPECT_EQ(d.CellSKey(), DblCell::c_skey);
    EXPECT_STREQ(d.CellName(), "DblCell");
    ParamCell<float> f;
    EXPECT_STREQ(f.CellName(), "FloatCell");
    ParamCell<int> i;
    EXPECT_EQ(i.BaseCellSKey(), Cell::c_skey);
}

// ---- Copy, equality, Processing ----------------------------------------------------------------

TEST_F(ParamCellTest, CopyAndCloneTakeEveryField) {
    DblParamCell src(3.0, 1.0, 5.0);
    src.m_kind.m_val = 4;
    src.m_extra = 2.5;
    src.m_range.Add(9.0, 1);
    src.Ini(42.0);
    DblParamCell dst;
    dst.Copy(src);
    ExpectSameState(dst, src);
    std::unique_ptr<Cell> clone(src.Clone());
    ASSERT_NE(clone, nullptr);
    ExpectSameState(static_cast<DblParamCell&>(*clone), src);
    dst.CopyData(DblParamCell());
    ExpectSameState(dst, DblParamCell());
}

TEST_F(ParamCellTest, EqualityIsKeyAndValueOnly) {
    DblParamCell a(5.0, 0.0, 10.0);
    DblParamCell b(5.0, -3.0, 30.0);
    EXPECT_TRUE(a.IsEqual(b));
    b.Ini(6.0);
    EXPECT_FALSE(a.IsEqual(b));
    DblCell plain(5.0);
    EXPECT_FALSE(a.IsEqual(plain));
    EXPECT_FALSE(plain.IsEqual(a));
    DistCell dist(5.0);
    AngleCell angle(5.0);
    EXPECT_FALSE(dist.IsEqual(angle));
    EXPECT_FALSE(dist.IsEqual(plain));
    EXPECT_TRUE(dist.IsEqual(DistCell(5.0)));
}

TEST_F(ParamCellTest, ProcessingTakesValueWithoutClamping) {
    DblCell plain;
    plain.Processing(DblParamCell(7.0, 0.0, 10.0));
    EXPECT_EQ(plain.Val(), 7.0);

    DblParamCell param(5.0, 0.0, 10.0);
    param.Processing(DistCell(250.0));
    EXPECT_EQ(param.Val(), 250.0);
    EXPECT_EQ(param.m_ini, 5.0);
    EXPECT_EQ(param.m_range[1], 10.0);

    // Not a DblCell: ignored.
    param.Processing(IntParamCell(3, 0, 10));
    EXPECT_EQ(param.Val(), 250.0);

    IntParamCell iparam(1, 0, 2);
    iparam.Processing(IntCell(99));
    EXPECT_EQ(iparam.Val(), 99);
    EXPECT_EQ(iparam.m_range[1], 2);
}

// ---- Stored form -------------------------------------------------------------------------------

TEST_F(ParamCellTest, DefaultDblParamCellStoredForm) {
    Bytes const expect = Cat({RawBytes(100.0), RawBytes(1), RawBytes(0.0), RawBytes(2),
                              RawBytes(0.0), RawBytes(1.7976931348623157e308), RawBytes(100.0)});
    EXPECT_EQ(expect.size(), 48u);
    EXPECT_EQ(ExportBytes(DblParamCell()), expect);
    EXPECT_EQ(ExportBytes(FltParamCell()).size(), 28u);
    EXPECT_EQ(ExportBytes(IntParamCell(5, -1, 9)),
              Cat({RawBytes(5), RawBytes(1), RawBytes(0), RawBytes(2), RawBytes(-1), RawBytes(9),
                   RawBytes(5)}));
    EXPECT_EQ(ExportBytes(DistCell(1.5)), RawBytes(1.5));
    EXPECT_EQ(ExportBytes(AngleCell(0.25)), RawBytes(0.25));
}

template <class C>
void ParamCellExpectRoundTrip(C const& src) {
    Bytes const bytes = ExportBytes(src);
    C dst;
    ASSERT_TRUE(ImportBytes(dst, bytes));
    EXPECT_TRUE(dst.IsEqual(src));
    EXPECT_EQ(ExportBytes(dst), bytes);
}

TEST_F(ParamCellTest, RoundTripOfEveryParameterCell) {
    DblParamCell d(-2.5, -10.0, 10.0);
    d.m_extra = 3.25;
    d.m_kind.m_val = 6;
    d.Ini(99.0);
    ParamCellExpectRoundTrip(d);
    FltParamCell f;
    f.IniRatio(0.75f);
    ParamCellExpectRoundTrip(f);
    IntParamCell i(4, 2, 2147483647);
    i.m_range.Add(17, 1);
    ParamCellExpectRoundTrip(i);
    IntParamCell empty;
    empty.m_range.Reset();
    ParamCellExpectRoundTrip(empty);
    ParamCellExpectRoundTrip(DistCell(12.5));
    ParamCellExpectRoundTrip(AngleCell(0.7853981633974483));
}

TEST_F(ParamCellTest, NegativeRangeCountFailsAfterThreeParts) {
    Bytes const bytes = Cat({RawBytes(7.0), RawBytes(3), RawBytes(1.5), RawBytes(-1), RawBytes(0.0),
                             RawBytes(0.0), RawBytes(8.0)});
    DblParamCell cell;
    EXPECT_FALSE(ImportBytes(cell, bytes));
    EXPECT_EQ(cell.m_ini, 7.0);
    EXPECT_EQ(cell.m_kind.m_val, 3);
    EXPECT_EQ(cell.m_extra, 1.5);
    EXPECT_EQ(cell.m_range.Length(), 0);
    EXPECT_EQ(cell.Val(), 100.0);
}

TEST_F(ParamCellTest, EveryTruncationFails) {
    DblParamCell d(3.0, 1.0, 5.0);
    IntParamCell i(3, 1, 5);
    for (Cell const* src : {static_cast<Cell const*>(&d), static_cast<Cell const*>(&i)}) {
        Bytes const full = ExportBytes(*src);
        for (std::size_t n = 0; n < full.size(); ++n) {
            SCOPED_TRACE(n);
            std::unique_ptr<Cell> dst(src->Clone());
            ASSERT_NE(dst, nullptr);
            EXPECT_FALSE(ImportBytes(*dst, Bytes(full.begin(), full.begin() + long(n))));
        }
    }
}

TEST_F(ParamCellTest, RangeCountLargerThanStreamFails) {
    Bytes const bytes = Cat({RawBytes(1), RawBytes(1), RawBytes(0), RawBytes(1000), RawBytes(1),
                             RawBytes(2), RawBytes(3)});
    IntParamCell cell;
    EXPECT_FALSE(ImportBytes(cell, bytes));
    EXPECT_EQ(cell.m_range.Length(), 0);
}
