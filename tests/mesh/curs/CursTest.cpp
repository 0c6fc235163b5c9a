// The curve set: reading curves from the host elements, copies between sets (whole sets,
// single curves through a remap or with detached points, onto a plane), numbering, refreshes,
// transforms, the box and the cut reset.

#include "../../support/MemElements.h"

#include "mesh/curs/Curs.h"

#include "base/CSys.h"
#include "cell/Index.h"
#include "geom/elem/Remap.h"
#include "geom/knot/BKnot.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using V3 = Vec3<double>;

constexpr double c_cursEps = 1e-9;

void CursExpectNear(V3 const& a, V3 const& b, double tol = c_cursEps) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

std::vector<int> CursSegPnts(BaseSegment<double> const& s) {
    std::vector<int> out;
    for (int k = 0; k < s.Count(); ++k) out.push_back(s.Pnt(k));
    return out;
}

// The stored positions of a segment's control points, read from the given store.
std::vector<V3> SegPos(BaseSegment<double> const& s, Points<double> const& store) {
    std::vector<V3> out;
    for (int k = 0; k < s.Count(); ++k) out.push_back(store.m_pnts[s.Pnt(k)].m_pos);
    return out;
}

// A polyline curve of new points in the set; its index.
int Poly(Curs& set, std::initializer_list<V3> pts, bool closed = false, int sketch = -1) {
    VectorArray<Vec3<double>, double> a;
    for (V3 const& p : pts) a.Add(p, 4);
    return set.AddPolyLine(a, closed, sketch, 4);
}

// The in-memory host with curve elements: each curve element becomes a polyline over its
// points, every input point copied into the store once through the map.
class CurElements : public MemElements {
public:
    int refuseSketch = 99; // elements with this sketch colour yield no curve

    Cur* AcquireNCur2(Points<double>& pnts, int elem, DynamicArray<int>& map) const override {
        return Make(pnts, elem, map);
    }
    Cur* AcquireNCurlegacy(Points<double>& pnts, int elem, DynamicArray<int>& map) const override {
        return Make(pnts, elem, map);
    }

private:
    Cur* Make(Points<double>& pnts, int elem, DynamicArray<int>& map) const {
        if (SketchColor(elem) == refuseSketch) return nullptr;
        DynamicArray<int> const& list = *m_elemPnts[elem];
        DynamicArray<int> idx;
        for (int k = 0; k < list.Length(); ++k) {
            int const ip = list[k];
            if (map[ip] < 0) map[ip] = pnts.AddElemPoint(m_inPnts[ip], ip, 8);
            idx.Add(map[ip], 4);
        }
        Cur* cur = new Cur(pnts, SketchColor(elem), elem);
        for (int k = 0; k + 1 < idx.Length(); ++k) cur->AddLineSeg(idx[k], idx[k + 1], 4);
        return cur;
    }
};

} // namespace

TEST(Curs, AllocCursReadsCurveElements) {
    CurElements host;
    int const v0 = host.AddVertex(V3(0, 0, 0));
    int const v1 = host.AddVertex(V3(1, 0, 0));
    int const v2 = host.AddVertex(V3(2, 0, 0));
    int const v3 = host.AddVertex(V3(3, 0, 0));
    int const v4 = host.AddVertex(V3(3, 1, 0));
    int const v5 = host.AddVertex(V3(9, 9, 9));                   // used by nothing
    int const v6 = host.AddVertex(V3(5, 5, 0));                   // used by a one-point curve only
    host.AddPolygon(MemElements::e_Face, {v0, v1, v2});           // 0: not a curve
    host.AddPolygon(MemElements::e_NurbsCurve2, {v6});            // 1: one point
    host.AddPolygon(MemElements::e_NurbsCurve2, {v1, v2, v3}, 4); // 2
    host.AddPolygon(MemElements::e_NurbsCurve, {v3, v4});         // 3: legacy kind
    host.AddPolygon(MemElements::e_LwCurve, {v0, v4});            // 4: not read
    host.AddPolygon(MemElements::e_NurbsCurve2, {v0, v5}, 99);    // 5: the source refuses
    (void)v5;
    host.Load();

    Curs set;
    // Earlier content goes.
    Poly(set, {V3(7, 7, 7), V3(8, 8, 8)});
    set.AllocCurs(host);
    ASSERT_EQ(set.CurCount(), 2);
    Cur const& a = *set.m_curs[0];
    Cur const& b = *set.m_curs[1];
    EXPECT_EQ(a.m_srcElem, 2);
    EXPECT_EQ(b.m_srcElem, 3);
    EXPECT_EQ(a.SketchColor(), 4);
    EXPECT_EQ(b.SketchColor(), -1);
    // v1, v2, v3, v4: the shared v3 stored once, the others not at all.
    EXPECT_EQ(set.m_pnts.Length(), 4);
    ASSERT_EQ(a.SegCount(), 2);
    ASSERT_EQ(b.SegCount(), 1);
    EXPECT_EQ(a.Seg()[1]->Pnt(1), b.Seg()[0]->Pnt(0));
    CursExpectNear(set.m_pnts.m_pnts[b.Seg()[0]->Pnt(0)].m_pos, V3(3, 0, 0));
    // Every curve refers to the set's store.
    EXPECT_EQ(a.m_points, &set.m_pnts);

    // A host without curves empties the set.
    CurElements empty;
    empty.AddVertex(V3(0, 0, 0));
    empty.Load();
    set.AllocCurs(empty);
    EXPECT_EQ(set.CurCount(), 0);
    EXPECT_EQ(set.m_pnts.Length(), 0);
}

TEST(Curs, ConstructorsAndOwnership) {
    Curs own;
    EXPECT_EQ(&own.m_pnts, &own.m_ownPnts);
    EXPECT_EQ(own.CurCount(), 0);

    // Over an outside store: curves refer to it, and the set never frees it.
    Points<double> outside;
    {
        Curs set(outside);
        EXPECT_EQ(&set.m_pnts, &outside);
        Poly(set, {V3(0, 0, 0), V3(1, 0, 0)});
        EXPECT_EQ(outside.Length(), 2);
        EXPECT_EQ(set.m_ownPnts.Length(), 0);
        EXPECT_EQ(set.m_curs[0]->m_points, &outside);
    }
    EXPECT_EQ(outside.Length(), 2);

    // AddEmptyCur / AddEmptyCurM.
    int const i = own.AddEmptyCur(5, 17, 3);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(own.m_curs[0]->SketchColor(), 5);
    EXPECT_EQ(own.m_curs[0]->m_srcElem, 17);
    EXPECT_FALSE(own.m_curs[0]->m_closed);
    EXPECT_EQ(own.m_curs[0]->SegCount(), 0);
    Cur* m = own.AddEmptyCurM(3);
    EXPECT_EQ(own.m_curs[1], m);
    EXPECT_EQ(m->SketchColor(), -1);
    EXPECT_EQ(m->m_srcElem, -1);
}

TEST(Curs, CopyConstructorCopiesIntoOwnStore) {
    Points<double> outside;
    Curs src(outside);
    Poly(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true, 3);
    Poly(src, {V3(5, 0, 0), V3(6, 0, 0)});
    Curs copy(src);
    EXPECT_EQ(&copy.m_pnts, &copy.m_ownPnts);
    ASSERT_EQ(copy.CurCount(), 2);
    EXPECT_EQ(copy.m_pnts.Length(), outside.Length());
    for (int i = 0; i < 2; ++i) {
        Cur const& a = *src.m_curs[i];
        Cur const& b = *copy.m_curs[i];
        EXPECT_EQ(b.m_points, &copy.m_pnts);
        ASSERT_EQ(a.SegCount(), b.SegCount());
        EXPECT_EQ(a.m_closed, b.m_closed);
        for (int j = 0; j < a.SegCount(); ++j) {
            EXPECT_EQ(CursSegPnts(*a.Seg()[j]), CursSegPnts(*b.Seg()[j]));
            auto const pa = SegPos(*a.Seg()[j], outside);
            auto const pb = SegPos(*b.Seg()[j], copy.m_pnts);
            for (size_t k = 0; k < pa.size(); ++k) CursExpectNear(pa[k], pb[k]);
        }
    }
    EXPECT_EQ(copy.m_curs[0]->SketchColor(), 3);
    // The copy is independent.
    copy.m_pnts.m_pnts[0].m_pos = V3(-1, -1, -1);
    CursExpectNear(outside.m_pnts[0].m_pos, V3(0, 0, 0));
}

TEST(Curs, AddCursShiftsIndicesByTheFormerPointCount) {
    Curs src;
    Poly(src, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)});

    // Into an empty set: indices unchanged.
    Curs a;
    a.AddCurs(a.m_pnts, src);
    ASSERT_EQ(a.CurCount(), 1);
    EXPECT_EQ(CursSegPnts(*a.m_curs[0]->Seg()[0]), CursSegPnts(*src.m_curs[0]->Seg()[0]));

    // Into a set whose store holds 10 points: every index grows by 10.
    Curs b;
    for (int k = 0; k < 10; ++k) b.m_pnts.AddPoint(V3(100 + k, 0, 0), 10);
    b.AddCurs(b.m_pnts, src);
    ASSERT_EQ(b.CurCount(), 1);
    EXPECT_EQ(b.m_pnts.Length(), 13);
    for (int j = 0; j < 2; ++j) {
        std::vector<int> e = CursSegPnts(*src.m_curs[0]->Seg()[j]);
        for (int& x : e) x += 10;
        EXPECT_EQ(CursSegPnts(*b.m_curs[0]->Seg()[j]), e);
    }
    CursExpectNear(b.m_pnts.m_pnts[b.m_curs[0]->Seg()[1]->Pnt(1)].m_pos, V3(1, 1, 0));

    // An empty source changes nothing, not even the store.
    Curs none;
    b.AddCurs(b.m_pnts, none);
    EXPECT_EQ(b.m_pnts.Length(), 13);
    EXPECT_EQ(b.CurCount(), 1);

    // A set appended to itself doubles, the copies on the appended points.
    b.AddCurs(b.m_pnts, b);
    EXPECT_EQ(b.CurCount(), 2);
    EXPECT_EQ(b.m_pnts.Length(), 26);
    EXPECT_EQ(b.m_curs[1]->Seg()[0]->Pnt(0), b.m_curs[0]->Seg()[0]->Pnt(0) + 13);
}

TEST(Curs, AddCurExThroughRemapCopiesSharedPointsOnce) {
    Curs src;
    int const c0 = Poly(src, {V3(0, 0, 0), V3(1, 0, 0)});
    int const c1 = src.AddEmptyCur(2, 8, 1);
    // The second curve starts on the first curve's end point.
    src.m_curs[c1]->AddLineSeg(src.m_curs[c0]->Seg()[0]->Pnt(1),
                               src.m_pnts.AddPoint(V3(1, 1, 0), 1), 1);
    src.m_pnts.AddPoint(V3(50, 50, 50), 1); // unused

    Curs dst;
    dst.m_pnts.AddPoint(V3(-5, 0, 0), 1);
    Remap<double> remap(dst.m_pnts, src.m_pnts, e_RemapCopyAll);
    EXPECT_EQ(dst.AddCurEx(remap, *src.m_curs[c0], 4), 0);
    EXPECT_EQ(dst.AddCurEx(remap, *src.m_curs[c1], 4), 1);
    // 1 + three used source points.
    EXPECT_EQ(dst.m_pnts.Length(), 4);
    Cur const& a = *dst.m_curs[0];
    Cur const& b = *dst.m_curs[1];
    EXPECT_EQ(a.Seg()[0]->Pnt(1), b.Seg()[0]->Pnt(0));
    CursExpectNear(dst.m_pnts.m_pnts[b.Seg()[0]->Pnt(1)].m_pos, V3(1, 1, 0));
    CursExpectNear(dst.m_pnts.m_pnts[a.Seg()[0]->Pnt(0)].m_pos, V3(0, 0, 0));
    EXPECT_EQ(b.SketchColor(), 2);
    EXPECT_EQ(b.m_srcElem, -1); // a copy is made by the program
    EXPECT_EQ(b.m_points, &dst.m_pnts);
}

TEST(Curs, AddCurExWithDetachedPoints) {
    Curs src;
    int const c = Poly(src, {V3(0, 0, 0), V3(2, 0, 0), V3(2, 2, 0)}, true, 6);
    ASSERT_TRUE(src.m_curs[c]->m_closed);
    Curs dst;
    dst.m_pnts.AddPoint(V3(9, 9, 9), 1);
    EXPECT_EQ(dst.AddCurEx(dst.m_pnts, *src.m_curs[c], 2), 0);
    Cur const& cur = *dst.m_curs[0];
    EXPECT_TRUE(cur.m_closed);
    ASSERT_EQ(cur.SegCount(), 3);
    // One new point per joint, the closing joint included.
    EXPECT_EQ(dst.m_pnts.Length(), 4);
    for (int j = 0; j < 3; ++j) {
        EXPECT_GE(cur.Seg()[j]->Pnt(0), 1);
        EXPECT_EQ(cur.Seg()[j]->Pnt(1), cur.Seg()[(j + 1) % 3]->Pnt(0));
    }
    CursExpectNear(dst.m_pnts.m_pnts[cur.Seg()[1]->Pnt(0)].m_pos, V3(2, 0, 0));
    CursExpectNear(dst.m_pnts.m_pnts[cur.Seg()[2]->Pnt(0)].m_pos, V3(2, 2, 0));
}

TEST(Curs, CopyOntoPlane) {
    double const tol = 1e-3;
    Curs src;
    int const a = Poly(src, {V3(0, 0, 1), V3(1, 0, 1), V3(1, 1, 1)});
    int const shared = src.m_curs[a]->Seg()[1]->Pnt(1);
    // Starts on the shared point; one point 2 tol off the plane z = 1.
    int const b = src.AddEmptyCur(-1, -1, 1);
    src.m_curs[b]->AddLineSeg(shared, src.m_pnts.AddPoint(V3(2, 2, 1 + 2 * tol), 1), 1);
    // Starts on the shared point; one point tol / 2 off.
    int const c = src.AddEmptyCur(-1, -1, 1);
    src.m_curs[c]->AddLineSeg(shared, src.m_pnts.AddPoint(V3(3, 3, 1 - tol / 2), 1), 1);
    src.AddEmptyCur(-1, -1, 1); // no segments: counts as lying on the plane

    CSys<double> cs(V3(1, 0, 0), V3(0, 1, 0), V3(0, 0, 1), V3(5, 5, 1));
    Curs on(src, cs, tol);
    ASSERT_EQ(on.CurCount(), 3);
    EXPECT_EQ(on.m_curs[2]->SegCount(), 0);
    // a's three points and c's far point; the shared point once.
    EXPECT_EQ(on.m_pnts.Length(), 4);
    EXPECT_EQ(on.m_curs[0]->Seg()[1]->Pnt(1), on.m_curs[1]->Seg()[0]->Pnt(0));
    CursExpectNear(on.m_pnts.m_pnts[on.m_curs[1]->Seg()[0]->Pnt(1)].m_pos, V3(3, 3, 1 - tol / 2));
    // No coordinate is transformed.
    CursExpectNear(on.m_pnts.m_pnts[on.m_curs[0]->Seg()[0]->Pnt(0)].m_pos, V3(0, 0, 1));
}

TEST(Curs, Numbering) {
    Curs set;
    Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(2, 0, 0)});              // 2 segments
    set.AddEmptyCur(-1, -1, 1);                                      // 0 segments
    Poly(set, {V3(0, 1, 0), V3(1, 1, 0), V3(2, 1, 0), V3(3, 1, 0)}); // 3 segments

    set.SetId(7);
    set.SetId(-1); // changes nothing
    for (int i : {0, 2})
        for (int j = 0; j < set.m_curs[i]->SegCount(); ++j)
            EXPECT_EQ(set.m_curs[i]->Seg()[j]->m_id, 7);

    DynamicArray<int> segCurve;
    segCurve.Add(42, 1);
    set.SetUniqueSegID(segCurve);
    ASSERT_EQ(segCurve.Length(), 5);
    int const expect[] = {0, 0, 2, 2, 2};
    for (int n = 0; n < 5; ++n) EXPECT_EQ(segCurve[n], expect[n]);
    EXPECT_EQ(set.m_curs[0]->Seg()[0]->m_id, 0);
    EXPECT_EQ(set.m_curs[0]->Seg()[1]->m_id, 1);
    EXPECT_EQ(set.m_curs[2]->Seg()[0]->m_id, 2);
    EXPECT_EQ(set.m_curs[2]->Seg()[2]->m_id, 4);
    // Source element indices are untouched.
    EXPECT_EQ(set.m_curs[2]->m_srcElem, -1);
}

TEST(Curs, RefreshNoPntEntersDetachedPointsAndSetsClosed) {
    Curs set;
    int const c = Poly(set, {V3(0, 0, 0), V3(1, 0, 0), V3(1, 1, 0)}, true);
    ASSERT_TRUE(set.m_curs[c]->m_closed);
    set.RefreshNoPnt(false);
    EXPECT_FALSE(set.m_curs[c]->m_closed);

    // A curve of free control points: two lines with detached ends.
    Curs free;
    Cur* cur = free.AddEmptyCurM(1);
    cur->MoveSegBB(new LineSegment<double>(V3(0, 0, 0), V3(1, 0, 0)), 2);
    cur->MoveSegBB(new LineSegment<double>(V3(1, 0, 0), V3(1, 1, 0)), 2);
    free.RefreshNoPnt(true);
    EXPECT_TRUE(cur->m_closed);
    // One stored point per joint, the closing joint shared too.
    EXPECT_EQ(free.m_pnts.Length(), 2);
    EXPECT_EQ(cur->Seg()[0]->Pnt(1), cur->Seg()[1]->Pnt(0));
    EXPECT_EQ(cur->Seg()[1]->Pnt(1), cur->Seg()[0]->Pnt(0));
}

TEST(Curs, BoxTransformsAndRefresh) {
    Curs set;
    BBox<double> box;
    set.CalcBox(box);
    EXPECT_TRUE(box.valid);
    double const big = std::numeric_limits<double>::max();
    CursExpectNear(box.min, V3(big, big, big), 0);
    CursExpectNear(box.max, V3(-big, -big, -big), 0);

    Poly(set, {V3(0, 0, 0), V3(1, 2, 0)});
    Poly(set, {V3(-1, 0, 3), V3(0, 0, 0)});
    set.AddEmptyCur(-1, -1, 1); // no extent
    set.CalcBox(box);
    CursExpectNear(box.min, V3(-1, 0, 0));
    CursExpectNear(box.max, V3(1, 2, 3));

    // Moving every point moves the segments and the boxes.
    set.TranfsAddCursPoints(V3(10, 0, 0));
    CursExpectNear(set.m_curs[0]->Seg()[0]->PC(1).CalcCp(), V3(11, 2, 0));
    set.CalcBox(box);
    CursExpectNear(box.min, V3(9, 0, 0));
    CursExpectNear(box.max, V3(11, 2, 3));

    // Into a frame and back.
    CSys<double> cs(V3(0, 1, 0), V3(-1, 0, 0), V3(0, 0, 1), V3(1, 2, 3));
    set.TransfPointsWorldToCs(cs);
    // World (11, 2, 0) - origin = (10, 0, -3): local (i·d, j·d, k·d) = (0, -10, -3).
    CursExpectNear(set.m_curs[0]->Seg()[0]->PC(1).CalcCp(), V3(0, -10, -3));
    set.TransfPointsCsToWorld(cs);
    CursExpectNear(set.m_curs[0]->Seg()[0]->PC(1).CalcCp(), V3(11, 2, 0));
    CursExpectNear(set.m_curs[1]->m_box.min, V3(9, 0, 0));

    // Changing the store and refreshing reloads the segments.
    set.m_pnts.m_pnts[set.m_curs[0]->Seg()[0]->Pnt(0)].m_pos = V3(0, -4, 0);
    set.RefreshP();
    CursExpectNear(set.m_curs[0]->Seg()[0]->PC(0).CalcCp(), V3(0, -4, 0));
    CursExpectNear(set.m_curs[0]->m_box.min, V3(0, -4, 0));

    // An empty store is left alone by the frame transforms.
    Curs empty;
    empty.TransfPointsCsToWorld(cs);
    empty.TransfPointsWorldToCs(cs);
    EXPECT_EQ(empty.m_pnts.Length(), 0);
}

TEST(Curs, ResetCutsKeepsSlots) {
    Curs set;
    int const a = Poly(set, {V3(0, 0, 0), V3(2, 2, 0), V3(4, 0, 0)});
    int const b = Poly(set, {V3(0, 1, 0), V3(4, 1, 0)});
    int const c = Poly(set, {V3(0, 9, 0), V3(1, 9, 0)}); // never cut: no cut state
    Container<Index> tokens;
    set.m_curs[a]->CutCurveBB(tokens, *set.m_curs[b], e_PAxis(2), 1e-7);
    VectorArray<Vec3<double>, double> pts;
    set.m_curs[a]->ExportCutPoints(pts, a, nullptr);
    EXPECT_EQ(pts.Length(), 2);

    set.ResetCuts();
    EXPECT_EQ(set.m_curs[c]->m_cut.m_obj, nullptr);
    ASSERT_NE(set.m_curs[a]->m_cut.m_obj, nullptr);
    EXPECT_EQ(set.m_curs[a]->m_cut.m_obj->SlotCount(), 2);
    for (int j = 0; j < 2; ++j) EXPECT_EQ(set.m_curs[a]->m_cut.m_obj->slots[j], nullptr);
    pts.Reset();
    EXPECT_EQ(set.m_curs[a]->ExportCutPoints(pts, a, nullptr), 0);
    EXPECT_EQ(set.m_curs[b]->ExportCutPoints(pts, b, nullptr), 0);

    // Cut again after the reset.
    set.m_curs[a]->CutCurveBB(tokens, *set.m_curs[b], e_PAxis(2), 1e-7);
    EXPECT_EQ(set.m_curs[b]->ExportCutPoints(pts, b, nullptr), 2);
}
