/*
 * Checks Pt0ParamSel, a list of corners with a value each, for double and float: its byte stream,
 * the refusal of damaged streams, its groups and its validity against a model. CornerBytes and
 * ReadCorners move a selection to and from raw bytes through a memory block, so a test can damage
 * single fields and compare two selections by their streams. Most tests start from the three
 * corners that Three() makes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/MemBlock.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"

namespace {

template <class T>
PtParam<T> Corner(int elem, int ih, int edg, T value) {
    PtParam<T> r;
    r.m_pt.m_elem = elem;
    r.m_pt.m_ih = ih;
    r.m_pt.m_edg = edg;
    r.m_value = value;
    return r;
}

template <class T>
std::vector<unsigned char> CornerBytes(Pt0ParamSel<T> const& s) {
    MemBlock b(16);
    MemBlockW w(b);
    // A failed export is reported but does not stop the helper, which goes on with whatever the
    // block holds.
    EXPECT_TRUE(s.Export(w));
    std::vector<unsigned char> out(b.DataSize());
    MemBlockR r(b);
    r.ReadNextRaw(out.data(), out.size());
    return out;
}

// The version is handed to Import beside the bytes, not inside them, so the same stream can be
// read as older or newer.
template <class T>
bool ReadCorners(Pt0ParamSel<T>& s, std::vector<unsigned char> const& bytes, double version) {
    MemBlock b(7);
    MemBlockW w(b);
    w.WriteNextRaw(bytes.data(), bytes.size());
    MemBlockR r(b);
    return s.Import(r, version);
}

template <class T>
class Pt0ParamSelT : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to exist before classes are registered in it.
        Cell::AllocCellTable();
        RegisterEditNurbsCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    // The two corners of element 2, loop 0 lie next to each other, which makes them one group; the
    // corner of element 5, loop 1 is a second.
    Pt0ParamSel<T> Three() {
        Pt0ParamSel<T> s;
        s.m_recs.Add(Corner<T>(2, 0, 1, T(0.25)), 4);
        s.m_recs.Add(Corner<T>(2, 0, 3, T(0.5)), 4);
        s.m_recs.Add(Corner<T>(5, 1, 0, T(1.5)), 4);
        return s;
    }
};

using Pt0ParamSelTypes = ::testing::Types<double, float>;
TYPED_TEST_SUITE(Pt0ParamSelT, Pt0ParamSelTypes);

} // namespace

TYPED_TEST(Pt0ParamSelT, RecordsStreamAsTheyLieWithZeroPadding) {
    using T = TypeParam;
    Pt0ParamSel<T> s = this->Three();
    // Whatever the padding bytes of the records hold in memory, the stream carries zeros.
    for (int i = 0; i < s.m_recs.Length(); ++i)
        if constexpr (sizeof(PtParam<T>) == 40)
            std::memset(reinterpret_cast<unsigned char*>(&s.m_recs.m_buffer[i]) + 28, 0xab, 4);
    std::vector<unsigned char> const bytes = CornerBytes(s);
    unsigned const rec = Pt0ParamSel<T>::c_rec_size;
    ASSERT_EQ(rec, sizeof(PtParam<T>));
    // A count of 4 bytes comes first, then the records: with 40-byte double records that is 4 + 3
    // * 40 = 124 bytes.
    ASSERT_EQ(bytes.size(), 4u + 3u * rec);
    int n = 0;
    std::memcpy(&n, bytes.data(), 4);
    EXPECT_EQ(n, 3);
    for (unsigned i = 0; i < 3; ++i) {
        unsigned char const* at = bytes.data() + 4 + i * rec;
        int fields[7];
        std::memcpy(fields, at, sizeof(fields));
        EXPECT_EQ(fields[0], s.m_recs[int(i)].m_pt.m_elem);
        EXPECT_EQ(fields[2], s.m_recs[int(i)].m_pt.m_edg);
        EXPECT_EQ(fields[6], -1);
        // The seven ints end at byte 28 and the value fills the end of the record. A 40-byte
        // double record thus has padding in bytes 28 to 31, which must not carry the 0xab set
        // above.
        for (unsigned k = 28; k < rec - sizeof(T); ++k) EXPECT_EQ(at[k], 0) << "byte " << k;
        T value;
        std::memcpy(&value, at + rec - sizeof(T), sizeof(T));
        EXPECT_EQ(value, s.m_recs[int(i)].m_value);
    }
    Pt0ParamSel<T> back;
    ASSERT_TRUE(ReadCorners(back, bytes, 2020.0));
    EXPECT_EQ(CornerBytes(back), bytes);
    EXPECT_EQ(back.m_recs.Length(), 3);
}

TYPED_TEST(Pt0ParamSelT, DamagedOrNewerStreamsAreRefused) {
    using T = TypeParam;
    std::vector<unsigned char> const good = CornerBytes(this->Three());
    struct Case {
        char const* what;
        std::vector<unsigned char> bytes;
        double version;
    };
    std::vector<unsigned char> negative = good;
    int const minus = -2;
    std::memcpy(negative.data() + 4 + 8, &minus, 4); // the first record's edge
    std::vector<unsigned char> count = good;
    // Large enough that a size worked out in 32 bits would wrap: 2^28 records of 32 bytes are 2^33
    // bytes, which would come out as 0.
    int const huge = 1 << 28;
    std::memcpy(count.data(), &huge, 4);
    std::vector<unsigned char> below = good;
    std::memcpy(below.data(), &minus, 4);
    std::vector<Case> const cases = {
        {"newer version", good, 2021.0},
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 50), 2020.0},
        {"no count", {}, 2020.0},
        {"negative edge", negative, 2020.0},
        {"count past the data", count, 2020.0},
        {"negative count", below, 2020.0},
    };
    for (Case const& c : cases) {
        // Starts filled, so the length of 0 shows that a refused import also drops the old records
        // instead of keeping them.
        Pt0ParamSel<T> s = this->Three();
        EXPECT_FALSE(ReadCorners(s, c.bytes, c.version)) << c.what;
        EXPECT_EQ(s.m_recs.Length(), 0) << c.what;
    }
    Pt0ParamSel<T> older;
    // Only versions newer than the known one are refused; an older one reads the same bytes.
    EXPECT_TRUE(ReadCorners(older, good, 2018.0));
}

TYPED_TEST(Pt0ParamSelT, GroupsAreRunsOfOneElementAndLoop) {
    using T = TypeParam;
    Pt0ParamSel<T> s = this->Three();
    EXPECT_EQ(s.CalcElemIhCnt(), 2);
    Interval g;
    // The argument is the index of a group's first record, not the number of the group: 0 gives
    // records 0 and 1, 2 gives the last one, and 3 is past the end.
    ASSERT_TRUE(s.CalcElemIhIntr(g, 0));
    EXPECT_EQ(g.start, 0);
    EXPECT_EQ(g.count, 2);
    ASSERT_TRUE(s.CalcElemIhIntr(g, 2));
    EXPECT_EQ(g.count, 1);
    EXPECT_FALSE(s.CalcElemIhIntr(g, 3));
    EXPECT_FALSE(s.CalcElemIhIntr(g, -1));
    Pt0ParamSel<T> none;
    EXPECT_EQ(none.CalcElemIhCnt(), 0);
    // A copy by the registry's class.
    std::unique_ptr<Cell> made(Cell::CreateBySKey(Pt0ParamSel<T>::c_skey));
    ASSERT_NE(made, nullptr);
    made->Copy(s);
    EXPECT_EQ(CornerBytes(*dynamic_cast<Pt0ParamSel<T>*>(made.get())), CornerBytes(s));
}

TYPED_TEST(Pt0ParamSelT, ValidOnlyForCornersTheModelHas) {
    using T = TypeParam;
    Nurbs<T> m;
    DynamicArray<int> idx;
    // The points are (0, 0), (1, 1) and (2, 4), an open curve with a bend at point 1 only.
    for (int k = 0; k < 3; ++k) idx.Add(m.m_points.AddPoint(Vec3<T>(T(k), T(k * k), T(0)), 4), 4);
    m.m_elems.ReAllocNull(1);
    m.m_elems[0] = new NurbsCurve<T>(m.m_points, idx, false);
    Pt0ParamSel<T> s;
    s.m_recs.Add(Corner<T>(0, 0, 1, T(1)), 4);
    EXPECT_TRUE(s.IsValid(m));
    // Each record breaks one rule: there is no element 1, the curve has no loop 1, and number 2 is
    // the open end of the curve.
    for (PtParam<T> const& bad :
         {Corner<T>(1, 0, 1, T(1)), Corner<T>(0, 1, 0, T(1)), Corner<T>(0, 0, 2, T(1))}) {
        Pt0ParamSel<T> t;
        t.m_recs.Add(bad, 1);
        EXPECT_FALSE(t.IsValid(m));
    }
}
