// The curve of a curve set: construction from a segment over a shared store, copies into
// another store, the sketch colour, the segment appenders, end picks and handle positions, and
// the legacy cut state with its exported cut points.

#include "mesh/curs/Cur.h"

#include "base/Container.h"
#include "base/VectorArray.h"
#include "cell/Index.h"
#include "geom/elem/Points.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using V3 = Vec3<double>;

constexpr double c_eps = 1e-9;

void ExpectNear(V3 const& a, V3 const& b, double tol = c_eps) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// A store with the given positions as new points.
void Fill(Points<double>& store, std::initializer_list<V3> pts) {
    for (V3 const& p : pts) store.AddPoint(p, 8);
}

DynamicArray<int> CurInts(std::initializer_list<int> v) {
    DynamicArray<int> out;
    for (int i : v) out.Add(i, 8);
    return out;
}

// The stored point indices of a segment's control points.
std::vector<int> SegPnts(BaseSegment<double> const& s) {
    std::vector<int> out;
    for (int k = 0; k < s.Count(); ++k) out.push_back(s.Pnt(k));
    return out;
}

// A polyline curve over stored points 0 .. n-1 of the store, one line segment per pair.
std::unique_ptr<Cur> PolyCur(Points<double> const& store, std::initializer_list<int> idx,
                             int sketch) {
    auto cur = std::make_unique<Cur>(store, sketch, -1);
    std::vector<int> v(idx);
    for (size_t k = 0; k + 1 < v.size(); ++k) {
        cur->AddCurSeg(CurInts({v[k], v[k + 1]}), nullptr, e_p(1), false, 4);
    }
    return cur;
}

} // namespace

TEST(Cur, SketchColourRange) {
    Points<double> store;
    struct Case {
        int col;
        bool valid;
    } const cases[] = {{-1, false}, {0, true},     {5, true},  {12, true},
                       {13, false}, {1000, false}, {-7, false}};
    for (Case const& c : cases) {
        Cur cur(store, c.col, -1);
        EXPECT_EQ(cur.SketchColor(), c.col);
        EXPECT_EQ(cur.IsSketchColor(), c.valid) << c.col;
    }
}

TEST(Cur, ConstructorFromSegment) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(0, 2, 0)});

    // A plain line: open, its box is the curve's box.
    {
        Cur cur(store, new LineSegment<double>(store, 0, 1), 3);
        EXPECT_EQ(cur.SegCount(), 1);
        EXPECT_FALSE(cur.m_closed);
        EXPECT_EQ(cur.SketchColor(), 3);
        EXPECT_EQ(cur.m_srcElem, -1);
        EXPECT_EQ(cur.m_cut.m_obj, nullptr);
        ASSERT_TRUE(cur.m_box.valid);
        ExpectNear(cur.m_box.min, V3(0, 0, 0));
        ExpectNear(cur.m_box.max, V3(2, 0, 0));
    }
    // A NURBS segment whose first and last control points are one stored point: locked.
    {
        DynamicArray<int> idx = CurInts({0, 1, 2, 3, 0});
        auto* seg = new NurbsSegment<double>(store, idx, nullptr, e_p(2), false);
        ASSERT_TRUE(seg->IsLocked());
        Cur cur(store, seg, -1);
        EXPECT_TRUE(cur.m_closed);
    }
    // A segment that carries its own closed flag (periodic).
    {
        DynamicArray<int> idx = CurInts({0, 1, 2, 3});
        auto* seg = new NurbsSegment<double>(store, idx, nullptr, e_p(2), true);
        ASSERT_TRUE(seg->m_closed);
        Cur cur(store, seg, -1);
        EXPECT_TRUE(cur.m_closed);
    }
    // No segment at all: an empty open curve.
    {
        Cur cur(store, static_cast<BaseSegment<double>*>(nullptr), 2);
        EXPECT_EQ(cur.SegCount(), 0);
        EXPECT_FALSE(cur.m_closed);
        EXPECT_FALSE(cur.IsCurveLastPntValid());
    }
}

TEST(Cur, AddCurSegWeightsAndClosing) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(1, 1, 0), V3(2, 0, 0), V3(3, 1, 0)});
    Cur cur(store, 1, 7);
    EXPECT_FALSE(cur.IsCurveLastPntValid());

    DynamicArray<double> w;
    for (double x : {1.0, 0.0, -2.0, 0.5}) w.Add(x, 4);
    int const s = cur.AddCurSeg(CurInts({0, 1, 2, 3}), &w, e_p(3), false, 2);
    EXPECT_EQ(s, 0);
    ASSERT_EQ(cur.SegCount(), 1);
    BaseSegment<double> const& seg = *cur.Seg()[0];
    ASSERT_EQ(seg.Count(), 4);
    EXPECT_DOUBLE_EQ(seg.Weight(0), 1.0);
    EXPECT_DOUBLE_EQ(seg.Weight(1), 1.0); // 0 counts as 1
    EXPECT_DOUBLE_EQ(seg.Weight(2), 1.0); // negative counts as 1
    EXPECT_DOUBLE_EQ(seg.Weight(3), 0.5);
    EXPECT_EQ(SegPnts(seg), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(cur.m_closed);
    EXPECT_TRUE(cur.IsCurveLastPntValid());
    // The box holds the control points.
    EXPECT_NEAR(cur.m_box.max.x, 3.0, c_eps);
    EXPECT_NEAR(cur.m_box.max.y, 1.0, c_eps);

    // A line back to the first stored point closes the chain.
    EXPECT_EQ(cur.AddCurSeg(CurInts({3, 0}), nullptr, e_p(1), false, 2), 1);
    EXPECT_TRUE(cur.m_closed);
    // The bookkeeping stays.
    EXPECT_EQ(cur.SketchColor(), 1);
    EXPECT_EQ(cur.m_srcElem, 7);

    // No index: nothing appended.
    DynamicArray<int> none;
    EXPECT_EQ(cur.AddCurSeg(none, nullptr, e_p(1), false, 2), -1);
    EXPECT_EQ(cur.SegCount(), 2);
}

TEST(Cur, CloneIntoAnotherStore) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});
    auto src = PolyCur(store, {0, 1, 2, 0}, 4);
    src->m_srcElem = 12;
    ASSERT_TRUE(src->m_closed);
    src->IniCutCur();

    // The other store holds the same points under the same indices.
    Points<double> other;
    other.Copy(store);
    std::unique_ptr<Cur> copy(src->Clone(other));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_points, &other);
    EXPECT_EQ(copy->SketchColor(), 4);
    EXPECT_EQ(copy->m_srcElem, -1);
    EXPECT_EQ(copy->m_cut.m_obj, nullptr);
    EXPECT_TRUE(copy->m_closed);
    ASSERT_EQ(copy->SegCount(), 3);
    for (int j = 0; j < 3; ++j) {
        EXPECT_NE(copy->Seg()[j], src->Seg()[j]);
        EXPECT_EQ(SegPnts(*copy->Seg()[j]), SegPnts(*src->Seg()[j]));
    }
    ExpectNear(copy->m_box.min, src->m_box.min);
    ExpectNear(copy->m_box.max, src->m_box.max);

    // The no-argument clone goes through the same procedure onto the curve's own store.
    std::unique_ptr<Cur> same(static_cast<Cur*>(src->Clone()));
    EXPECT_EQ(same->m_points, &store);
    EXPECT_EQ(same->SegCount(), 3);
    EXPECT_EQ(same->m_srcElem, -1);

    // An empty clone keeps both indices and nothing else.
    std::unique_ptr<Cur> empty(src->CloneEmpty(other));
    EXPECT_EQ(empty->m_points, &other);
    EXPECT_EQ(empty->SegCount(), 0);
    EXPECT_EQ(empty->SketchColor(), 4);
    EXPECT_EQ(empty->m_srcElem, 12);
    EXPECT_FALSE(empty->m_closed);
    EXPECT_FALSE(empty->m_box.valid);
    EXPECT_EQ(empty->m_cut.m_obj, nullptr);
}

TEST(Cur, CopyAppendsAfterExistingSegments) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(3, 0, 0)});
    auto a = PolyCur(store, {0, 1}, 2);
    a->m_srcElem = 5;
    auto b = PolyCur(store, {1, 2, 3}, 9);

    a->Copy(*b);
    ASSERT_EQ(a->SegCount(), 3);
    EXPECT_EQ(SegPnts(*a->Seg()[0]), (std::vector<int>{0, 1}));
    EXPECT_EQ(SegPnts(*a->Seg()[1]), (std::vector<int>{1, 2}));
    EXPECT_EQ(SegPnts(*a->Seg()[2]), (std::vector<int>{2, 3}));
    EXPECT_EQ(a->SketchColor(), 9);
    EXPECT_EQ(a->m_srcElem, 5); // stays

    // From a curve that is not a Cur: its own element sketch colour.
    NurbsCurve<double> plain(store);
    plain.m_sketch_col = 6;
    plain.AddLineSeg(0, 3, 1);
    Cur c(store, 1, 3);
    c.Copy(plain);
    EXPECT_EQ(c.SketchColor(), 6);
    EXPECT_EQ(c.SegCount(), 1);
    EXPECT_EQ(c.m_srcElem, 3);
}

TEST(Cur, AddExCurSeg) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0), V3(0, 1, 0)});
    auto src = PolyCur(store, {0, 1, 2}, -1);
    Cur cur(store, -1, -1);
    EXPECT_EQ(cur.AddExCurSeg(*src, 1, 2), 0);
    EXPECT_EQ(SegPnts(*cur.Seg()[0]), (std::vector<int>{1, 2}));
    EXPECT_NE(cur.Seg()[0], src->Seg()[1]);
    // An index that names no segment adds nothing.
    EXPECT_EQ(cur.AddExCurSeg(*src, 2, 2), -1);
    EXPECT_EQ(cur.AddExCurSeg(*src, -1, 2), -1);
    EXPECT_EQ(cur.SegCount(), 1);

    // All segments of a curve, closed flag refreshed after each.
    auto loop = PolyCur(store, {0, 1, 3, 0}, -1);
    Cur all(store, -1, -1);
    all.AddExCurSeg(*loop);
    EXPECT_EQ(all.SegCount(), 3);
    EXPECT_TRUE(all.m_closed);
    // Onto itself: only the original segments are appended once.
    all.AddExCurSeg(all);
    EXPECT_EQ(all.SegCount(), 6);
}

TEST(Cur, EndPickAndHandlePositions) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0), V3(4, 2, 0)});
    Cur cur(store, -1, -1);
    CurPick<double> pick(9, 9, 9, 9.0);
    cur.CalculateEndPick(pick, 3); // no segment: unchanged
    EXPECT_EQ(pick.m_item, 9);

    cur.AddCurSeg(CurInts({0, 1}), nullptr, e_p(1), false, 2);
    cur.AddCurSeg(CurInts({1, 2, 3}), nullptr, e_p(2), false, 2);
    cur.CalculateEndPick(pick, 3);
    EXPECT_EQ(pick.m_item, 3);
    EXPECT_EQ(pick.m_edg, 1);
    EXPECT_EQ(pick.m_edgPnt, 2);
    EXPECT_DOUBLE_EQ(pick.m_edgT, cur.Seg()[1]->EndT());

    // Line (0,0,0)-(2,0,0): the end handles are pulled inwards along the line.
    ExpectNear(cur.CalculateCPDrawPosition(0, 0, 0.5), V3(0.5, 0, 0));
    ExpectNear(cur.CalculateCPDrawPosition(0, 1, 0.5), V3(1.5, 0, 0));
    // Quadratic (2,0)-(2,2)-(4,2): start tangent +Y, end tangent +X; the middle point stays.
    ExpectNear(cur.CalculateCPDrawPosition(1, 0, 0.25), V3(2, 0.25, 0));
    ExpectNear(cur.CalculateCPDrawPosition(1, 1, 0.25), V3(2, 2, 0));
    ExpectNear(cur.CalculateCPDrawPosition(1, 2, 0.25), V3(3.75, 2, 0));
    // Bad indices answer the origin.
    ExpectNear(cur.CalculateCPDrawPosition(2, 0, 0.25), V3(0, 0, 0));
    ExpectNear(cur.CalculateCPDrawPosition(1, 3, 0.25), V3(0, 0, 0));
}

TEST(Cur, CutTwoCrossingCurvesAndExport) {
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 0, 0)});
    auto a = PolyCur(store, {0, 1}, -1);
    auto b = PolyCur(store, {2, 3}, -1);

    // No cut state yet: nothing exported.
    VectorArray<Vec3<double>, double> pts;
    pts.Add(V3(9, 9, 9), 1);
    EXPECT_EQ(a->ExportCutPoints(pts, 0, nullptr), 1);

    Container<Index> tokens;
    a->CutCurveBB(tokens, *b, e_PAxis(2), 1e-6);
    ASSERT_NE(a->m_cut.m_obj, nullptr);
    ASSERT_NE(b->m_cut.m_obj, nullptr);
    EXPECT_EQ(a->m_cut.m_obj->SlotCount(), 1);

    pts.Reset();
    Container<CurPick<double>> picks;
    EXPECT_EQ(a->ExportCutPoints(pts, 0, &picks), 1);
    EXPECT_EQ(b->ExportCutPoints(pts, 1, &picks), 2);
    ASSERT_EQ(picks.Length(), 2);
    ExpectNear(pts[0], V3(1, 1, 0), 1e-7);
    ExpectNear(pts[1], V3(1, 1, 0), 1e-7);
    // Both picks carry the index of the first position exported for the crossing.
    EXPECT_EQ(picks[0]->m_item, 0);
    EXPECT_EQ(picks[1]->m_item, 1);
    EXPECT_EQ(picks[0]->m_edg, 0);
    EXPECT_EQ(picks[1]->m_edg, 0);
    EXPECT_EQ(picks[0]->m_edgPnt, 0);
    EXPECT_EQ(picks[1]->m_edgPnt, 0);
    EXPECT_FALSE(picks[0]->IsCurSegT());
    EXPECT_EQ(picks[0]->m_edgT, std::numeric_limits<double>::max());

    // A second export into a longer array keeps the index already given.
    VectorArray<Vec3<double>, double> more;
    more.Add(V3(0, 0, 0), 1);
    Container<CurPick<double>> picks2;
    EXPECT_EQ(b->ExportCutPoints(more, 1, &picks2), 2);
    ASSERT_EQ(picks2.Length(), 1);
    EXPECT_EQ(picks2[0]->m_edgPnt, 0);

    // IniCutCur does not replace an existing cut state.
    auto* const before = a->m_cut.m_obj;
    a->IniCutCur();
    EXPECT_EQ(a->m_cut.m_obj, before);
}

TEST(Cur, CutAgainstCurvedCurveAndItself) {
    Points<double> store;
    // A quadratic arc-like segment from (0,0) via (1,2) to (2,0) and a horizontal line y = 0.5.
    Fill(store, {V3(0, 0, 0), V3(1, 2, 0), V3(2, 0, 0), V3(-1, 0.5, 0), V3(3, 0.5, 0)});
    Cur arc(store, -1, -1);
    arc.AddCurSeg(CurInts({0, 1, 2}), nullptr, e_p(2), false, 1);
    auto line = PolyCur(store, {3, 4}, -1);

    Container<Index> tokens;
    arc.CutCurveBB(tokens, *line, e_PAxis(2), 1e-7);
    VectorArray<Vec3<double>, double> pts;
    Container<CurPick<double>> picks;
    EXPECT_EQ(arc.ExportCutPoints(pts, 0, &picks), 2);
    // The quadratic is (2t, 4t(1-t)); y = 0.5 at t = (1 -+ sqrt(0.5)) / 2.
    double const t0 = (1 - std::sqrt(0.5)) / 2;
    double xs[2] = {pts[0].x, pts[1].x};
    if (xs[0] > xs[1]) std::swap(xs[0], xs[1]);
    EXPECT_NEAR(xs[0], 2 * t0, 1e-5);
    EXPECT_NEAR(xs[1], 2 * (1 - t0), 1e-5);
    EXPECT_NEAR(pts[0].y, 0.5, 1e-5);
    EXPECT_NEAR(pts[1].y, 0.5, 1e-5);
    EXPECT_NE(picks[0]->m_edgPnt, picks[1]->m_edgPnt);

    // A polyline that crosses itself: (0,0)-(2,2)-(2,0)-(0,2).
    Points<double> s2;
    Fill(s2, {V3(0, 0, 0), V3(2, 2, 0), V3(2, 0, 0), V3(0, 2, 0)});
    auto z = PolyCur(s2, {0, 1, 2, 3}, -1);
    Container<Index> t2;
    z->CutCurveBB(t2, *z, e_PAxis(2), 1e-7);
    VectorArray<Vec3<double>, double> p2;
    z->ExportCutPoints(p2, 0, nullptr);
    int crossings = 0;
    for (int k = 0; k < p2.Length(); ++k)
        if (std::fabs(p2[k].x - 1) < 1e-7 && std::fabs(p2[k].y - 1) < 1e-7) ++crossings;
    EXPECT_EQ(crossings, 2); // once on the first segment, once on the last
}

TEST(Cur, LogVisitsEverySegment) {
    // Log writes through the segments' own Log; a curve with a null slot must not trip on it.
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});
    auto cur = PolyCur(store, {0, 1, 2}, -1);
    delete cur->SegM()[0];
    cur->SegM()[0] = nullptr;
    cur->Log("curve", 0);
    EXPECT_EQ(cur->SegCount(), 2);
}

TEST(Cur, ExportAfterTheTokensAreGone) {
    // The tokens belong to the caller's container; once it is gone the records have no shared
    // index and their picks carry -1, while the positions are still exported.
    Points<double> store;
    Fill(store, {V3(0, 0, 0), V3(2, 2, 0), V3(0, 2, 0), V3(2, 0, 0)});
    auto a = PolyCur(store, {0, 1}, -1);
    auto b = PolyCur(store, {2, 3}, -1);
    {
        Container<Index> tokens;
        a->CutCurveBB(tokens, *b, e_PAxis(2), 1e-6);
        EXPECT_GE(tokens.Length(), 1);
    }
    VectorArray<Vec3<double>, double> pts;
    Container<CurPick<double>> picks;
    EXPECT_EQ(a->ExportCutPoints(pts, 4, &picks), 1);
    ASSERT_EQ(picks.Length(), 1);
    EXPECT_EQ(picks[0]->m_edgPnt, -1);
    EXPECT_EQ(picks[0]->m_item, 4);
    ExpectNear(pts[0], V3(1, 1, 0), 1e-7);
}
