/*
 * Checks that the edge lister writes one record for each edge of a model, naming the element, the
 * loop, the edge within it and an orientation. The tests build a model, run the lister into a
 * SurfEtp array and turn that array into plain Etp values through Records, so a whole list is
 * compared at once, order included. Some tests pass the same output array again, because a call
 * must replace what it finds there.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RefModelKit.h"
#include "geom/elem/Quad.h"
#include "geom/elem/Triangle.h"
#include "ntools/edit/AllSEtp.h"

namespace {

using V3 = Vec3<double>;

// The four compared fields as plain values, so that the defaulted == lets EXPECT_EQ compare whole
// vectors.
struct Etp {
    int elem, ih, edg, orient;
    bool operator==(Etp const&) const = default;
};

std::vector<Etp> Records(DynamicArray<SurfEtp> const& a) {
    std::vector<Etp> out;
    for (int j = 0; j < a.Length(); ++j)
        out.push_back({a[j].m_elem, a[j].m_ih, a[j].m_edg, a[j].m_orient.m_value});
    return out;
}

// Curve of three segments, quad, triangle, 3x3 NURBS surface: indexes 0 to 3.
void Mixed(RefModel& r) {
    r.Polyline({V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
    r.Add(new Quad<double>(
        r.m.m_points, nullptr,
        Vec4<int>(r.P(V3(0, 1, 0)), r.P(V3(1, 1, 0)), r.P(V3(1, 2, 0)), r.P(V3(0, 2, 0)))));
    r.Add(new Triangle<double>(r.m.m_points, nullptr,
                               Vec3<int>(r.P(V3(5, 0, 0)), r.P(V3(6, 0, 0)), r.P(V3(5, 1, 0)))));
    r.Grid(3, 3, 2, 2, [](int u, int v) { return V3(u, v, 4); });
}

TEST(AllSEtpTest, EveryEdgeInContainerLoopAndEdgeOrderWithTheElementsOrientation) {
    RefModel r;
    Mixed(r);
    DynamicArray<SurfEtp> out;
    EtpNurbs_CalcAllSEtpFnc(out, r.m);
    std::vector<Etp> const want = {
        {0, 0, 0, -1}, {0, 0, 1, -1}, {0, 0, 2, -1},               // curve: one per segment
        {1, 0, 0, 0},  {1, 0, 1, 0},  {1, 0, 2, 0},  {1, 0, 3, 0}, // quad
        {2, 0, 0, 0},  {2, 0, 1, 0},  {2, 0, 2, 0},                // triangle
        {3, 0, 0, 1},  {3, 0, 1, 1},  {3, 0, 2, 1},  {3, 0, 3, 1}, // NURBS surface
    };
    EXPECT_EQ(Records(out), want);
    // One buffer of the final size: nothing was grown past the count.
    EXPECT_EQ(out.Capacity(), static_cast<int>(want.size()));
    // 3 segments + 4 + 3 + 4 edges make 14, and the separate counter must agree.
    EXPECT_EQ(out.Length(), r.m.CalcAllEtpCount());
}

TEST(AllSEtpTest, TheMaskKeepsContainerIndexesAndZeroSelectsNothing) {
    RefModel r;
    Mixed(r);
    DynamicArray<SurfEtp> out;
    // The surface keeps index 3 although the three elements before it are filtered out.
    EtpNurbs_CalcAllSEtpFnc(out, r.m, static_cast<f_Elem>(32 | 64 | 128));
    std::vector<Etp> const surf = {{3, 0, 0, 1}, {3, 0, 1, 1}, {3, 0, 2, 1}, {3, 0, 3, 1}};
    EXPECT_EQ(Records(out), surf);
    EtpNurbs_CalcAllSEtpFnc(out, r.m, f_ElemTriangle);
    std::vector<Etp> const tri = {{2, 0, 0, 0}, {2, 0, 1, 0}, {2, 0, 2, 0}};
    EXPECT_EQ(Records(out), tri);
    EtpNurbs_CalcAllSEtpFnc(out, r.m, f_ElemNone);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(out.Capacity(), 0);
}

TEST(AllSEtpTest, AnEmptyModelOwnsNoBufferAndEarlierRecordsAreDropped) {
    RefModel r;
    DynamicArray<SurfEtp> out;
    SurfEtp old;
    old.m_elem = 9;
    // Five stale records naming element 9 would show up if the call appended instead of replacing.
    for (int k = 0; k < 5; ++k) out.Add(old, 8);
    EtpNurbs_CalcAllSEtpFnc(out, r.m);
    EXPECT_EQ(out.Length(), 0);
    EXPECT_EQ(out.m_buffer, nullptr);

    r.Polyline({V3(0, 0, 0), V3(1, 0, 0)});
    // Stale records again, this time before a call that has one real record to write.
    for (int k = 0; k < 5; ++k) out.Add(old, 8);
    EtpNurbs_CalcAllSEtpFnc(out, r.m);
    std::vector<Etp> const want = {{0, 0, 0, -1}};
    EXPECT_EQ(Records(out), want);
}

TEST(AllSEtpTest, TheFloatModelListsTheSameRecords) {
    Nurbs<float> m;
    DynamicArray<int> idx;
    for (int k = 0; k < 3; ++k) idx.Add(m.m_points.AddPoint(Vec3<float>(float(k), 0, 0), 8), 8);
    auto* c = new NurbsCurve<float>(m.m_points, idx, false);
    // The curve is put straight into the container, so its own index is set here to match slot 0.
    c->m_elem_i = 0;
    m.m_elems.ReAllocNull(1);
    m.m_elems[0] = c;
    DynamicArray<SurfEtp> out;
    EtpNurbs_CalcAllSEtpFnc(out, m);
    std::vector<Etp> const want = {{0, 0, 0, -1}, {0, 0, 1, -1}};
    EXPECT_EQ(Records(out), want);
}

} // namespace
