/*
 * Pins down how a selection of edges with per-edge parameter values is stored, streamed and built.
 * Each interval record names an edge by index and a start and count into one shared value array,
 * so the tests keep checking that those indexes and ranges stay inside their arrays. Export and
 * Import are tested through raw memory blocks, and the building calls by comparing the records
 * they produce. The small helpers supply a known two-edge selection, hand-written streams and a
 * record comparison.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/EtpParamSel.h"

namespace {

SurfEtp SelEdge(int elem, int ih, int edg, int orient) {
    SurfEtp e;
    e.m_elem = elem;
    e.m_ih = ih;
    e.m_edg = edg;
    e.m_orient = e_CwAcw(orient);
    return e;
}

// Writes the words as they stand, with no length in front, so a test decides every byte Import
// sees, the counts included.
void SelFill(MemBlock& block, std::vector<int> const& ints) {
    MemBlockW w(block);
    w.WriteNextRaw(ints.data(), ints.size() * sizeof(int));
}

// A selection of two edges: records {0, -1, 0, 3} and {1, -1, 3, 2}, values 0 to 4.
EtpParamSel<double> SelTwoEdges() {
    EtpParamSel<double> s;
    s.m_edges.Add(SelEdge(4, 0, 1, 0), 2);
    s.m_edges.Add(SelEdge(6, 0, 2, 1), 2);
    // The ranges adjoin: edge 0 has values 0 to 2 and edge 1 has values 3 and 4, and 3 + 2 equals
    // the five values stored.
    s.m_intrs.Add(IntrEtpI{0, -1, 0, 3}, 2);
    s.m_intrs.Add(IntrEtpI{1, -1, 3, 2}, 2);
    for (int k = 0; k < 5; ++k) s.m_values.Add(double(k), 5);
    return s;
}

// The reserved field is compared too, so the -1 in it counts as part of the expected record.
bool SelSameRec(IntrEtpI const& a, IntrEtpI const& b) {
    return a.m_edge == b.m_edge && a.m_reserved == b.m_reserved && a.m_start == b.m_start &&
           a.m_count == b.m_count;
}

} // namespace

TEST(EtpParamSel, EmptySelectionIsTwelveZeroBytes) {
    EtpParamSel<double> s;
    MemBlock block;
    MemBlockW w(block);
    ASSERT_TRUE(s.Export(w));
    ASSERT_EQ(block.DataSize(), 12u);
    // Starts at 1 so that a read which stored nothing could not pass for three zero counts.
    int counts[3] = {1, 1, 1};
    MemBlockR r(block);
    ASSERT_TRUE(r.ReadNextRaw(counts, 12));
    EXPECT_EQ(counts[0] | counts[1] | counts[2], 0);
    // Filled beforehand, so the import has to clear old content and not merely add nothing.
    EtpParamSel<double> back = SelTwoEdges();
    MemBlockR r2(block);
    EXPECT_TRUE(back.Import(r2, 2020.0));
    EXPECT_EQ(back.m_edges.Length() + back.m_intrs.Length() + back.m_values.Length(), 0);
    EXPECT_STREQ(s.CellName(), "ETPSELD");
    EXPECT_STREQ(EtpParamSel<float>().CellName(), "ETPSELF");
    EXPECT_EQ(s.DataVer(), 2020.0);
}

TEST(EtpParamSel, RoundTripKeepsEveryFieldAndWritesNoPadding) {
    EtpParamSel<double> s = SelTwoEdges();
    MemBlock block;
    MemBlockW w(block);
    ASSERT_TRUE(s.Export(w));
    // Counts, two edges, two records, five doubles: every byte is a field.
    ASSERT_EQ(block.DataSize(), 4u + 32u + 4u + 32u + 4u + 40u);
    std::vector<int> head(9);
    MemBlockR r(block);
    ASSERT_TRUE(r.ReadNextRaw(head.data(), 36));
    // The edge count 2, then each edge as element, ih, edg and orient: 4, 0, 1, 0 and 6, 0, 2, 1.
    EXPECT_EQ(head, (std::vector<int>{2, 4, 0, 1, 0, 6, 0, 2, 1}));
    EtpParamSel<double> back;
    MemBlockR r2(block);
    ASSERT_TRUE(back.Import(r2, 2020.0));
    ASSERT_EQ(back.m_intrs.Length(), 2);
    EXPECT_TRUE(SelSameRec(back.m_intrs[1], IntrEtpI{1, -1, 3, 2}));
    EXPECT_EQ(back.m_edges[1].m_elem, 6);
    EXPECT_EQ(back.m_edges[1].m_orient.m_value, 1);
    ASSERT_EQ(back.m_values.Length(), 5);
    EXPECT_EQ(back.m_values[4], 4.0);

    EtpParamSel<float> f;
    f.m_values.Add(1.5f, 1);
    MemBlock fb;
    MemBlockW fw(fb);
    ASSERT_TRUE(f.Export(fw));
    EXPECT_EQ(fb.DataSize(), 16u); // float32 values
}

// Damaged streams: each fails, and no record naming something absent survives.
TEST(EtpParamSel, ImportRefusesNewerAndInconsistentStreams) {
    // The "valid" row reads: 1 edge {1, 0, 0, -1}, 1 record {0, -1, 0, 1}, 2 values in four words.
    // Its record uses only one of the two values, so a range has to fit the values but need not
    // cover them. In the overflow row, 0x7fffffff + 2 does not fit an int32, so a plain 32-bit sum
    // cannot be relied on to reject it.
    struct Case {
        char const* name;
        std::vector<int> ints; // the stream as int32 words (values are float64 pairs of words)
        double version;
        bool ok;
    } const cases[] = {
        {"one edge one record", {1, 1, 0, 0, -1, 1, 0, -1, 0, 1, 0, 0}, 2020.0, false},
        {"valid", {1, 1, 0, 0, -1, 1, 0, -1, 0, 1, 2, 0, 0, 0, 0}, 2020.0, true},
        {"newer version", {0, 0, 0}, 2021.0, false},
        {"edge index outside", {1, 1, 0, 0, -1, 1, 1, -1, 0, 0, 0}, 2020.0, false},
        {"negative edge index", {1, 1, 0, 0, -1, 1, -1, -1, 0, 0, 0}, 2020.0, false},
        {"range past the values", {1, 1, 0, 0, -1, 1, 0, -1, 1, 1, 1, 0, 0}, 2020.0, false},
        {"negative start", {1, 1, 0, 0, -1, 1, 0, -1, -1, 1, 1, 0, 0}, 2020.0, false},
        {"negative count", {1, 1, 0, 0, -1, 1, 0, -1, 0, -1, 0}, 2020.0, false},
        {"start plus count overflows",
         {1, 1, 0, 0, -1, 1, 0, -1, 0x7fffffff, 2, 1, 0, 0},
         2020.0,
         false},
        {"count larger than the bytes", {1000, 0, 0, 0, 0}, 2020.0, false},
        {"cut short", {1, 1, 0}, 2020.0, false},
    };
    for (Case const& c : cases) {
        MemBlock block;
        SelFill(block, c.ints);
        EtpParamSel<double> s;
        MemBlockR r(block);
        EXPECT_EQ(s.Import(r, c.version), c.ok) << c.name;
        // Holds after a failed import as well: whatever was read before the failure must still be
        // consistent.
        EXPECT_TRUE(s.IsValid()) << c.name;
    }
}

TEST(EtpParamSel, NegativeIntervalCountStopsAfterTheEdges) {
    MemBlock block;
    // One edge {3, 0, 2, 1}, then -1 where the record count belongs.
    SelFill(block, {1, 3, 0, 2, 1, -1});
    EtpParamSel<double> s = SelTwoEdges();
    MemBlockR r(block);
    EXPECT_FALSE(s.Import(r, 2020.0));
    ASSERT_EQ(s.m_edges.Length(), 1);
    EXPECT_EQ(s.m_edges[0].m_elem, 3);
    // The old records are gone although the import failed, so none of them can point at an edge
    // that was replaced.
    EXPECT_EQ(s.m_intrs.Length(), 0);
    EXPECT_EQ(s.m_values.Length(), 5); // not reached: keeps what it held
}

TEST(EtpParamSel, AddEtpAppendsAnEdgeWithItsValues) {
    EtpParamSel<double> const src = SelTwoEdges();
    EtpParamSel<double> s;
    EXPECT_EQ(s.AddEtp(src, 1), 0);
    ASSERT_EQ(s.m_edges.Length(), 1);
    EXPECT_EQ(s.m_edges[0].m_elem, 6);
    ASSERT_EQ(s.m_intrs.Length(), 1);
    // The record is rebased: source record {1, -1, 3, 2} becomes edge 0 with start 0, because the
    // target was empty.
    EXPECT_TRUE(SelSameRec(s.m_intrs[0], IntrEtpI{0, -1, 0, 2}));
    ASSERT_EQ(s.m_values.Length(), 2);
    EXPECT_EQ(s.m_values[0], 3.0);
    EXPECT_EQ(s.m_values[1], 4.0);
    EXPECT_EQ(s.AddEtp(src, 0), 1);
    ASSERT_EQ(s.m_intrs.Length(), 2);
    // Two values were already held, so the new range starts at 2. Source values 0 to 2 land at 2
    // to 4, which puts 2.0 in the last place.
    EXPECT_TRUE(SelSameRec(s.m_intrs[1], IntrEtpI{1, -1, 2, 3}));
    EXPECT_EQ(s.m_values[4], 2.0);
    // Indexes the source does not hold append nothing.
    EXPECT_EQ(s.AddEtp(src, 2), -1);
    EXPECT_EQ(s.AddEtp(src, -1), -1);
    EtpParamSel<double> bad = SelTwoEdges();
    // Start 0 plus count 9 runs past the five values, so the source record itself is unusable.
    bad.m_intrs[0].m_count = 9;
    EXPECT_EQ(s.AddEtp(bad, 0), -1);
    EXPECT_EQ(s.m_edges.Length(), 2);
    EXPECT_EQ(s.m_values.Length(), 5);
}

TEST(EtpParamSel, AllocEtpFromParamsAndFromAModel) {
    DArIntrDAr<double> params;
    params.AddIntr2Item(0.5, 0.75, 2, 4);
    params.AddIntr2Item(1.0, 2.0, 2, 4);
    EtpParamSel<double> const src = SelTwoEdges();
    EtpParamSel<double> s;
    s.AllocEtp(src.m_edges, params);
    ASSERT_EQ(s.m_intrs.Length(), 2);
    // Interval k goes with edge k. The first interval took values 0 and 1, so the second starts at
    // 2.
    EXPECT_TRUE(SelSameRec(s.m_intrs[1], IntrEtpI{1, -1, 2, 2}));
    EXPECT_EQ(s.m_values[3], 2.0);
    EXPECT_TRUE(s.IsValid());

    Nurbs<double> m;
    for (int k = 0; k < 3; ++k) m.m_points.AddPoint(Vec3<double>(k, k * k, 0), 3);
    m.m_elems.ReAllocNull(1);
    m.m_elems[0] = new Triangle<double>(m.m_points, nullptr, Vec3<int>(0, 1, 2));
    DynamicArray<SurfEtp> edges;
    edges.Add(SelEdge(0, 0, 0, -1), 2);
    edges.Add(SelEdge(0, 0, 2, -1), 2);
    // The expected counts are asked of the element itself, so the test does not fix how many
    // points an edge has.
    int const c0 = m.m_elems[0]->EdgPntTpCount(edges[0]);
    int const c1 = m.m_elems[0]->EdgPntTpCount(edges[1]);
    EtpParamSel<double> u;
    ASSERT_TRUE(u.AllocEtp(m, edges, 0.5));
    ASSERT_EQ(u.m_intrs.Length(), 2);
    EXPECT_TRUE(SelSameRec(u.m_intrs[0], IntrEtpI{0, -1, 0, c0}));
    EXPECT_TRUE(SelSameRec(u.m_intrs[1], IntrEtpI{1, -1, c0, c1}));
    ASSERT_EQ(u.m_values.Length(), c0 + c1);
    for (int k = 0; k < u.m_values.Length(); ++k) EXPECT_EQ(u.m_values[k], 0.5);
    // An edge naming no element of the model is refused before anything is added.
    edges.Add(SelEdge(3, 0, 0, -1), 3);
    // Two good edges precede the bad one in the list, so an empty result shows that they were not
    // added first.
    EtpParamSel<double> v;
    EXPECT_FALSE(v.AllocEtp(m, edges, 0.5));
    EXPECT_EQ(v.m_intrs.Length() + v.m_values.Length(), 0);
}

TEST(EtpParamSel, CopyProcessingAndTheRoadSelection) {
    EtpParamSel<double> const src = SelTwoEdges();
    EtpParamSel<double> s;
    s.Copy(src);
    EXPECT_EQ(s.m_values.Length(), 5);
    EXPECT_FALSE(s.Processing(src).GetObj());
    EXPECT_EQ(s.m_edges.Length(), 2); // any message leaves it unchanged
    // Reserving room must not drop the entries already held.
    s.AllocEtpMem(8, 8, 8);
    EXPECT_EQ(s.m_edges.Length(), 2);

    RoadEtpParamSel<double> road;
    road.m_sel.Copy(src);
    MemBlock block;
    MemBlockW w(block);
    // Succeeds yet writes no bytes, even with a filled selection: the road form carries its
    // selection through Copy, not through the stream.
    EXPECT_TRUE(road.Export(w));
    EXPECT_EQ(block.DataSize(), 0u);
    RoadEtpParamSel<double> other;
    other.Copy(road);
    EXPECT_EQ(other.m_sel.m_intrs.Length(), 2);
    EXPECT_EQ(other.m_sel.m_values[4], 4.0);
    EXPECT_STREQ(road.CellName(), "ROADSELD");
    EXPECT_STREQ(RoadEtpParamSel<float>().CellName(), "ROADSELF");
}

TEST(EtpParamSel, FreshSelectionHasRoomOnlyWhenAsked) {
    EtpParamSel<float> s;
    // Zero and negative sizes both leave the array without storage.
    s.AllocEtpMem(3, 0, -2);
    EXPECT_EQ(s.m_edges.Capacity(), 3);
    EXPECT_EQ(s.m_intrs.Capacity(), 0);
    EXPECT_EQ(s.m_values.Capacity(), 0);
}
