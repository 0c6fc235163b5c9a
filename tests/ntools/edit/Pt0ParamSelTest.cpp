/*
 * Tests a list of curve corners, each record naming an element, a loop, an edge and a value. The
 * typed tests run for double and float on a small hand-made list: they export it to bytes, damage
 * those bytes, read them back, and check grouping and validity. The later tests fill the list from
 * a model of two curves through an angle threshold and compare it as (element, edge) pairs. Both
 * setups allocate the cell table before they register classes in it, and free it at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "base/MemBlock.h"
#include "cell/PntTopo.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/Pt0ParamSel.h"

namespace {

// Fields not set here keep their defaults; the stream test reads one of them back as -1.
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
    // The check below is an EXPECT because the ASSERT macros return without a value, which a
    // function returning a vector can't do.
    MemBlock b(16);
    MemBlockW w(b);
    EXPECT_TRUE(s.Export(w));
    std::vector<unsigned char> out(b.DataSize());
    MemBlockR r(b);
    r.ReadNextRaw(out.data(), out.size());
    return out;
}

// The bytes go into the block raw, so a damaged count or field reaches Import unchanged, and the
// version is passed beside the data rather than read from it.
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
        Cell::AllocCellTable();
        RegisterEditNurbsCells();
    }
    void TearDown() override { Cell::FreeCellTable(); }

    // Two records share element 2, loop 0 and the third stands alone, so the groups hold 2 and 1.
    // The values are exact in float as well as double, which lets the tests compare them with
    // EXPECT_EQ.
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
    // A 4-byte count, then the records back to back: 4 + 3 * 40 = 124 bytes for double.
    ASSERT_EQ(bytes.size(), 4u + 3u * rec);
    int n = 0;
    std::memcpy(&n, bytes.data(), 4);
    EXPECT_EQ(n, 3);
    for (unsigned i = 0; i < 3; ++i) {
        unsigned char const* at = bytes.data() + 4 + i * rec;
        int fields[7];
        // Fields are copied out with memcpy because records start 4 bytes into the buffer: a
        // double's value lies at 4 + 32 = 36, which is no multiple of 8.
        std::memcpy(fields, at, sizeof(fields));
        EXPECT_EQ(fields[0], s.m_recs[int(i)].m_pt.m_elem);
        EXPECT_EQ(fields[2], s.m_recs[int(i)].m_pt.m_edg);
        EXPECT_EQ(fields[6], -1);
        // For double the seven ints end at 28 and the value starts at 32, so bytes 28 to 31 are
        // checked. For float the value starts at 28 and the loop doesn't run.
        for (unsigned k = 28; k < rec - sizeof(T); ++k) EXPECT_EQ(at[k], 0) << "byte " << k;
        T value;
        std::memcpy(&value, at + rec - sizeof(T), sizeof(T));
        EXPECT_EQ(value, s.m_recs[int(i)].m_value);
    }
    Pt0ParamSel<T> back;
    ASSERT_TRUE(ReadCorners(back, bytes, 2020.0));
    // Comparing the bytes of a second export covers every streamed field at once.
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
    // With 32-byte records this count asks for 2^33 bytes, which wraps to 0 in 32 bits, so a size
    // check done in that width would let it through.
    int const huge = 1 << 28;
    std::memcpy(count.data(), &huge, 4);
    std::vector<unsigned char> below = good;
    std::memcpy(below.data(), &minus, 4);
    // Fifty bytes end inside the second record for both value types, while the count still says 3.
    std::vector<Case> const cases = {
        {"newer version", good, 2021.0},
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + 50), 2020.0},
        {"no count", {}, 2020.0},
        {"negative edge", negative, 2020.0},
        {"count past the data", count, 2020.0},
        {"negative count", below, 2020.0},
    };
    for (Case const& c : cases) {
        // The list starts with three records, so a length of 0 afterwards shows that a refused
        // import empties it instead of keeping the old contents.
        Pt0ParamSel<T> s = this->Three();
        EXPECT_FALSE(ReadCorners(s, c.bytes, c.version)) << c.what;
        EXPECT_EQ(s.m_recs.Length(), 0) << c.what;
    }
    Pt0ParamSel<T> older;
    EXPECT_TRUE(ReadCorners(older, good, 2018.0));
}

TYPED_TEST(Pt0ParamSelT, GroupsAreRunsOfOneElementAndLoop) {
    using T = TypeParam;
    Pt0ParamSel<T> s = this->Three();
    EXPECT_EQ(s.CalcElemIhCnt(), 2);
    Interval g;
    // The second argument is a record index, not a group number: 2 is the third record, which
    // begins the second group, and 3 is already past the end.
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
    for (int k = 0; k < 3; ++k) idx.Add(m.m_points.AddPoint(Vec3<T>(T(k), T(k * k), T(0)), 4), 4);
    m.m_elems.ReAllocNull(1);
    m.m_elems[0] = new NurbsCurve<T>(m.m_points, idx, false);
    Pt0ParamSel<T> s;
    s.m_recs.Add(Corner<T>(0, 0, 1, T(1)), 4);
    EXPECT_TRUE(s.IsValid(m));
    // Three points in an open polyline make edges 0 and 1 only, so the last case is one past the
    // end; the others name a missing element and a missing loop.
    for (PtParam<T> const& bad :
         {Corner<T>(1, 0, 1, T(1)), Corner<T>(0, 1, 0, T(1)), Corner<T>(0, 0, 2, T(1))}) {
        Pt0ParamSel<T> t;
        t.m_recs.Add(bad, 1);
        EXPECT_FALSE(t.IsValid(m));
    }
}

namespace {

// Two curves on the ground: 0, the open polyline (0,0)-(1,0)-(1,1)-(2,2), turning by 90 and
// then by 45 degrees; 1, a closed unit square from (3,0), four corners of 90 degrees.
struct CornModel {
    Nurbs<double> m;
    CornModel() {
        Cell::AllocCellTable();
        RegisterEditNurbsCells();
        Add({{0, 0}, {1, 0}, {1, 1}, {2, 2}}, false);
        Add({{3, 0}, {4, 0}, {4, 1}, {3, 1}}, true);
        m.AllocPntTopo();
    }
    ~CornModel() { Cell::FreeCellTable(); }
    // Points are numbered in the order added, 0 to 3 for the open curve and 4 to 7 for the square;
    // the point-list test relies on these numbers.
    void Add(std::vector<std::pair<double, double>> const& pts, bool closed) {
        DynamicArray<int> idx;
        for (auto const& [x, y] : pts) idx.Add(m.m_points.AddPoint(Vec3<double>(x, y, 0), 8), 8);
        int const i = m.m_elems.Length();
        m.m_elems.ReAllocNull(i + 1);
        m.m_elems[i] = new NurbsCurve<double>(m.m_points, idx, closed);
        m.m_elems[i]->m_elem_i = i;
    }
};

// The records as (element, edge), checking loop, position and value on the way.
std::vector<std::pair<int, int>> CornList(Pt0ParamSel<double> const& s, double value) {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < s.m_recs.Length(); ++i) {
        EXPECT_EQ(s.m_recs[i].m_pt.m_ih, 0);
        EXPECT_EQ(s.m_recs[i].m_pt.m_pt, 0);
        EXPECT_EQ(s.m_recs[i].m_value, value);
        out.emplace_back(s.m_recs[i].m_pt.m_elem, s.m_recs[i].m_pt.m_edg);
    }
    return out;
}

using CornPairs = std::vector<std::pair<int, int>>;
constexpr double c_deg = 3.14159265358979323846 / 180.0;

SurfEtp CornEdge(int elem, int edg) {
    SurfEtp e;
    e.m_elem = elem;
    e.m_ih = 0;
    e.m_edg = edg;
    return e;
}

} // namespace

TEST(Pt0ParamSelCorners, EveryCurveCornerAtLeastAsSharpAsTheThreshold) {
    CornModel c;
    struct Case {
        double angle;
        // A corner is recorded under the edge that starts there. On the open curve the 90 degree
        // turn at (1,0) is edge 1 and the 45 degree turn at (1,1) is edge 2, so lowering the
        // threshold from 60 to 30 degrees adds only {0, 2}.
        CornPairs want;
    } const cases[] = {
        // The open curve has no corner at its start; the square's first corner is its closing one.
        {60 * c_deg, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {30 * c_deg, {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}},
        {91 * c_deg, {}},
        // A threshold that is not a number takes nothing.
        {std::nan(""), {}},
    };
    for (Case const& k : cases) {
        SCOPED_TRACE(k.angle);
        Pt0ParamSel<double> s;
        s.AllocCurCornAll(c.m, k.angle, 0.25);
        EXPECT_EQ(CornList(s, 0.25), k.want);
        EXPECT_EQ(s.CalcElemIhCnt(), k.want.empty() ? 0 : 2);
    }
}

TEST(Pt0ParamSelCorners, ListedElementsSegmentsPointsAndEdges) {
    CornModel c;
    double const a = 60 * c_deg;
    // Elements in ascending order whatever the list's; indexes of no element add nothing.
    DynamicArray<int> elems;
    for (int i : {1, 7, -1, 0}) elems.Add(i, 4);
    Pt0ParamSel<double> byElem;
    byElem.AllocCurCornElem(c.m, elems, a, 1.0);
    EXPECT_EQ(CornList(byElem, 1.0), (CornPairs{{0, 1}, {1, 0}, {1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(elems[0], 1) << "the list is not changed";
    // One segment: the open curve's start is no corner, the closed one's is.
    Pt0ParamSel<double> bySeg;
    bySeg.AllocCurCornRSeg(c.m, 0, 0, 4, a, 1.0);
    bySeg.AllocCurCornRSeg(c.m, 0, 3, 4, a, 1.0);
    // Checked before the third call, so the record expected next can come only from the closed
    // curve.
    EXPECT_TRUE(bySeg.m_recs.Length() == 0);
    bySeg.AllocCurCornRSeg(c.m, 1, 0, 4, a, 1.0);
    EXPECT_EQ(CornList(bySeg, 1.0), (CornPairs{{1, 0}}));
    // Points: the open curve's second point and its start; the square's corners from its last.
    DynamicArray<int> pnts;
    // Points 7, 1 and 4 give {1, 3}, {0, 1} and {1, 0}, expected in sorted order; 0 is the open
    // start and 99 is no point.
    for (int p : {7, 1, 0, 4, 99}) pnts.Add(p, 8);
    Pt0ParamSel<double> byPnt;
    byPnt.AllocCurCornPnt(c.m, pnts, a, 2.0);
    EXPECT_EQ(CornList(byPnt, 2.0), (CornPairs{{0, 1}, {1, 0}, {1, 3}}));
    // Edges: a corner where two listed edges meet, once; a lone edge's ends are none.
    DynamicArray<SurfEtp> edges;
    // Square edges 0, 1 and 2 meet at corners 1 and 2. Corner 0 also needs edge 3, which isn't
    // listed, and element 5 doesn't exist.
    for (SurfEtp const& e : {CornEdge(0, 0), CornEdge(0, 1), CornEdge(1, 2), CornEdge(1, 1),
                             CornEdge(1, 0), CornEdge(5, 0)})
        edges.Add(e, 8);
    Pt0ParamSel<double> byEdge;
    byEdge.AllocCurCornSEtp(c.m, edges, a, 3.0);
    EXPECT_EQ(CornList(byEdge, 3.0), (CornPairs{{0, 1}, {1, 1}, {1, 2}}));
}

TEST(Pt0ParamSelCorners, SortingMakesEachLoopOneGroup) {
    Pt0ParamSel<double> s;
    s.AddCorn(4, 1, 2, 0.5, 4);
    s.AddCorn(2, 0, 3, 0.5, 4);
    s.AddCorn(4, 0, 0, 0.5, 4);
    s.AddCorn(2, 0, 1, 0.5, 4);
    s.AddCorn(4, 1, 0, 0.5, 4);
    // No two neighbours share an element and loop here, so counting runs would give 5; the count
    // is of the three different pairs and stays 3 after sorting.
    EXPECT_EQ(s.CalcElemIhCnt(), 3);
    Interval g;
    ASSERT_TRUE(s.CalcElemIhIntr(g, 0));
    // Loop 1 of element 4 owns the first and last records, so two records taken from index 0 would
    // include one of element 2.
    EXPECT_EQ(g.count, 2) << "unsorted, one loop's corners run into another's";
    // Sorting orders by element, then loop, then edge, so each group's start and count cover just
    // its own records.
    s.SortRecs();
    std::vector<std::array<int, 3>> got;
    for (int i = 0; i < s.m_recs.Length(); ++i)
        got.push_back({s.m_recs[i].m_pt.m_elem, s.m_recs[i].m_pt.m_ih, s.m_recs[i].m_pt.m_edg});
    EXPECT_EQ(got, (std::vector<std::array<int, 3>>{
                       {2, 0, 1}, {2, 0, 3}, {4, 0, 0}, {4, 1, 0}, {4, 1, 2}}));
    EXPECT_EQ(s.CalcElemIhCnt(), 3);
    ASSERT_TRUE(s.CalcElemIhIntr(g, 0));
    EXPECT_EQ(g.count, 2);
    ASSERT_TRUE(s.CalcElemIhIntr(g, 2));
    EXPECT_EQ(g.count, 1);
}
