// Merging into the geometry model: elements and points of another model, the untouched
// elements of an edit, and the name lists that come with them.

#include "NurbsTestElem.h"

#include "base/CSys.h"
#include "geom/elem/Nurbs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks how a model takes over elements, points and name lists from another model, for both
// double and float. Each test but one builds its source with FillSource, optionally prepares a
// target, calls AddNurbs, AddPoints or AddUntouchedElem, and then reads the target back. StoredAt
// and PosAt follow an element corner to its stored point, so the tests can tell a shared point
// from two points at equal positions. Source indexes are never expected to survive: elements,
// points, materials and uv maps are all renumbered to fit the target.
template <class T>
class NurbsAddTest : public ::testing::Test {};

using Reals = ::testing::Types<double, float>;
TYPED_TEST_SUITE(NurbsAddTest, Reals);

// Source: points 0..4 on the x axis (x = 10 + j); triangles (0,1,2) and (2,1,3), a curve-kind
// element (3,4); materials "Wood" (element 0), "Steel" (elements 1 and 2).
template <class T>
void FillSource(Nurbs<T>& s) {
    // Every point has a position of its own, and none equals a point the tests put in a target
    // beforehand, so a copied point can be found again by position alone.
    for (int j = 0; j < 5; ++j) s.m_points.AddPoint(Vec3<T>(T(10 + j), T(j), T(0)), 5);
    AddRecElem(s, {{0, 1, 2}}).m_mat = 0;
    AddRecElem(s, {{2, 1, 3}}).m_mat = 1;
    AddRecElem(s, {{3, 4}}, e_ElemCurve).m_mat = 1;
    // The order of these two calls fixes the meaning of the m_mat values set above: 0 is "Wood"
    // and 1 is "Steel".
    AddName(s.m_mat_names, "Wood");
    AddName(s.m_mat_names, "Steel");
}

// Returns the index into m_pnts that the given corner refers to. Equal results for two corners
// mean one shared point, which comparing positions could not prove.
template <class T>
int StoredAt(Nurbs<T> const& m, int elem, int corner) {
    PntTopo t;
    // For these elements m_edg picks the corner: 0 to 2 on a triangle, 0 or 1 on a curve.
    t.m_edg = corner;
    return m.m_elems[elem]->PC(t).m_pnt;
}

template <class T>
Vec3<T> PosAt(Nurbs<T> const& m, int elem, int corner) {
    return m.m_points.m_pnts[StoredAt(m, elem, corner)].m_pos;
}

std::string Name(Container<DynamicString<char>> const& list, int i) {
    return list[i] != nullptr ? std::string(list[i]->Str()) : std::string("<none>");
}

} // namespace

TYPED_TEST(NurbsAddTest, AddNurbsCopiesUsedPointsOnceAfterExistingOnes) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    Nurbs<T> dst;
    dst.m_points.AddPoint(Vec3<T>(T(-1), T(-1), T(-1)), 2);
    dst.m_points.AddPoint(Vec3<T>(T(-2), T(-2), T(-2)), 2);
    AddRecElem(dst, {{0, 1}}, e_ElemCurve);
    dst.BoxDefer();
    DynamicArray<int> sel;
    // The selection is deliberately not in ascending order: the copies must follow it, so source
    // element 1 becomes element 1 here and source element 0 becomes element 2.
    sel.Add(1, 2);
    sel.Add(0, 2);
    Vec2<int> const r = dst.AddNurbs(src, &sel, nullptr);
    // The result holds the index of the first appended element and the number appended. One curve
    // was there before, hence 1 and 2.
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 2);
    EXPECT_FALSE(dst.m_box.valid);
    ASSERT_EQ(dst.m_elems.Length(), 3);
    // The points that were there stay untouched.
    EXPECT_EQ(dst.m_points.m_pnts[0].m_pos, Vec3<T>(T(-1), T(-1), T(-1)));
    EXPECT_EQ(dst.m_points.m_pnts[1].m_pos, Vec3<T>(T(-2), T(-2), T(-2)));
    // Four source points used (0..3), each copied once; point 4 is not used by the selection.
    EXPECT_EQ(dst.m_points.Length(), 2 + 4);
    // Shared source points 1 and 2 stay shared.
    EXPECT_EQ(StoredAt(dst, 1, 0), StoredAt(dst, 2, 2));
    // Source corners (2,1,3) and (0,1,2) now belong to elements 1 and 2. Source point 2 is corner
    // 0 of the first and corner 2 of the second; source point 1 is corner 1 of both.
    EXPECT_EQ(StoredAt(dst, 1, 1), StoredAt(dst, 2, 1));
    for (int e = 1; e < 3; ++e) {
        EXPECT_EQ(dst.m_elems[e]->m_elem_i, e);
        for (int c = 0; c < 3; ++c) {
            int const p = StoredAt(dst, e, c);
            // Indexes 0 and 1 belong to the target's own points, so a copied corner below 2 would
            // still carry a source index or refer to the wrong point.
            EXPECT_GE(p, 2);
            PntTopo t;
            t.m_edg = c;
            EXPECT_EQ(dst.m_elems[e]->PC(t).m_refresh, -1);
            // The position the corner calculates must agree with the stored point it refers to.
            EXPECT_EQ(dst.m_elems[e]->PC(t).CalcCp(), dst.m_points.m_pnts[p].m_pos);
        }
    }
    // Corner 2 of source element 1 is source point 3, at (13, 3, 0).
    EXPECT_EQ(PosAt(dst, 1, 2), Vec3<T>(T(13), T(3), T(0)));
    EXPECT_EQ(PosAt(dst, 2, 0), Vec3<T>(T(10), T(0), T(0)));
    EXPECT_TRUE(dst.m_points.IsValid(dst.m_elems));
}

TYPED_TEST(NurbsAddTest, AddNurbsEmptySelectionAndAll) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    Nurbs<T> dst;
    dst.BoxDefer();
    DynamicArray<int> none;
    // A pointer to an empty selection means nothing is added, whereas a null pointer, as used
    // below, means every element. Confusing the two would copy the whole source here.
    Vec2<int> const r0 = dst.AddNurbs(src, &none, nullptr);
    EXPECT_EQ(r0.x, 0);
    EXPECT_EQ(r0.y, 0);
    EXPECT_FALSE(dst.m_box.valid);
    EXPECT_EQ(dst.m_points.Length(), 0);
    Vec2<int> const r1 = dst.AddNurbs(src, nullptr, nullptr);
    EXPECT_EQ(r1.x, 0);
    EXPECT_EQ(r1.y, 3);
    EXPECT_EQ(dst.m_points.Length(), 5);
    EXPECT_TRUE(dst.IsValid());
    // Adding the same source again appends a second, separate copy.
    Vec2<int> const r2 = dst.AddNurbs(src, nullptr, nullptr);
    // The second copy starts after the first three elements, and its points are not merged with
    // the five equal ones already present, giving 10.
    EXPECT_EQ(r2.x, 3);
    EXPECT_EQ(dst.m_points.Length(), 10);
    EXPECT_NE(StoredAt(dst, 0, 0), StoredAt(dst, 3, 0));
    EXPECT_TRUE(dst.IsValid());
}

TYPED_TEST(NurbsAddTest, AddNurbsWithLocalSystemStoresTransformedPositions) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    CSys<T> cs;
    // The axes are a quarter turn about z and the origin is lifted to z = 5, so a position stored
    // untransformed cannot match by chance.
    cs.origin = Vec3<T>(T(0), T(0), T(5));
    cs.i = Vec3<T>(T(0), T(1), T(0));
    cs.j = Vec3<T>(T(-1), T(0), T(0));
    cs.k = Vec3<T>(T(0), T(0), T(1));
    Nurbs<T> dst;
    dst.AddNurbs(src, nullptr, &cs);
    ASSERT_EQ(dst.m_elems.Length(), 3);
    EXPECT_EQ(dst.m_points.Length(), 5);
    for (int j = 0; j < 5; ++j) {
        Vec3<T> w;
        cs.CalcPntCsToWorld(w, src.m_points.m_pnts[j].m_pos);
        bool found = false;
        // The order in which points are copied is not assumed, so each expected position is
        // searched for among all stored points, with a tolerance for rounding.
        for (int k = 0; k < dst.m_points.Length(); ++k)
            found = found || (dst.m_points.m_pnts[k].m_pos - w).Length() < T(1e-5);
        EXPECT_TRUE(found) << j;
    }
    // Both corners come from source point 1, which must stay one point after the transformation as
    // well.
    EXPECT_EQ(StoredAt(dst, 0, 1), StoredAt(dst, 1, 1));
    Vec3<T> w2;
    cs.CalcPntCsToWorld(w2, src.m_points.m_pnts[2].m_pos);
    EXPECT_LT((PosAt(dst, 0, 2) - w2).Length(), T(1e-5));
}

TYPED_TEST(NurbsAddTest, MergesMaterialNamesAndRemapsIndexes) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    Nurbs<T> dst;
    dst.m_points.AddPoint(Vec3<T>(T(0), T(0), T(0)), 1);
    dst.m_points.AddPoint(Vec3<T>(T(1), T(0), T(0)), 1);
    AddRecElem(dst, {{0, 1}}, e_ElemCurve).m_mat = 0;
    AddName(dst.m_mat_names, "Steel");
    ASSERT_TRUE(dst.IsValid());
    dst.AddNurbs(src, nullptr, nullptr);
    // "Steel" is matched by its text and not added twice, while "Wood" is appended. Source index 0
    // therefore becomes 1 and source index 1 becomes 0.
    ASSERT_EQ(dst.m_mat_names.Length(), 2);
    EXPECT_EQ(Name(dst.m_mat_names, 0), "Steel");
    EXPECT_EQ(Name(dst.m_mat_names, 1), "Wood");
    EXPECT_EQ(dst.m_elems[0]->m_mat, 0);
    EXPECT_EQ(dst.m_elems[1]->m_mat, 1); // Wood
    EXPECT_EQ(dst.m_elems[2]->m_mat, 0); // Steel
    EXPECT_EQ(dst.m_elems[3]->m_mat, 0);
    EXPECT_TRUE(dst.IsValid());
    // A selection that uses only one name brings only that one.
    Nurbs<T> only;
    DynamicArray<int> sel;
    sel.Add(1, 1);
    // Only source element 1 is taken, so its material index 1 must become 0 in a list that holds
    // "Steel" alone.
    only.AddNurbs(src, &sel, nullptr);
    ASSERT_EQ(only.m_mat_names.Length(), 1);
    EXPECT_EQ(Name(only.m_mat_names, 0), "Steel");
    EXPECT_EQ(only.m_elems[0]->m_mat, 0);
    EXPECT_TRUE(only.IsValid());
}

TYPED_TEST(NurbsAddTest, MergesUvMapNamesAndRemapsEntries) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    AddName(src.m_uv_names, "Base");
    AddName(src.m_uv_names, "Decal");
    for (int j = 0; j < 4; ++j) {
        Interval r;
        src.m_points.AddOrChange_PntUv(r, Vec2<T>(T(j), T(0)), j % 2, 4);
        src.m_points.m_pnts[j].m_uv = r;
    }
    // Point 4 gets map 0, which equals 4 % 2, so the j % 2 rule checked at the end holds for all
    // five points.
    Interval r4;
    src.m_points.AddOrChange_PntUv(r4, Vec2<T>(T(4), T(0)), 0, 4);
    src.m_points.m_pnts[4].m_uv = r4;
    ASSERT_TRUE(src.IsValid());
    {
        // A model without names takes the source's.
        Nurbs<T> dst;
        dst.AddNurbs(src, nullptr, nullptr);
        ASSERT_EQ(dst.m_uv_names.Length(), 2);
        EXPECT_EQ(Name(dst.m_uv_names, 0), "Base");
        EXPECT_EQ(Name(dst.m_uv_names, 1), "Decal");
        EXPECT_TRUE(dst.IsValid());
    }
    {
        // A model with names of its own keeps them and gains the ones it lacks; the copied
        // entries name maps of this model.
        Nurbs<T> dst;
        dst.m_points.AddPoint(Vec3<T>(T(0), T(0), T(0)), 1);
        dst.m_points.AddPoint(Vec3<T>(T(1), T(0), T(0)), 1);
        Interval r;
        dst.m_points.AddOrChange_PntUv(r, Vec2<T>(T(9), T(9)), 0, 1);
        dst.m_points.m_pnts[0].m_uv = r;
        AddRecElem(dst, {{0, 1}}, e_ElemCurve);
        AddName(dst.m_uv_names, "Decal");
        ASSERT_TRUE(dst.IsValid());
        dst.AddNurbs(src, nullptr, nullptr);
        // The target's "Decal" keeps index 0 and "Base" is appended as 1, the reverse of the
        // source, so entries copied without remapping would name the wrong map.
        ASSERT_EQ(dst.m_uv_names.Length(), 2);
        EXPECT_EQ(Name(dst.m_uv_names, 0), "Decal");
        EXPECT_EQ(Name(dst.m_uv_names, 1), "Base");
        for (int j = 0; j < 5; ++j) {
            // Source point j has one entry of map j % 2, at u = j.
            Vec3<T> const pos = src.m_points.m_pnts[j].m_pos;
            int k = 0;
            while (k < dst.m_points.Length() && !(dst.m_points.m_pnts[k].m_pos == pos)) ++k;
            ASSERT_LT(k, dst.m_points.Length()) << j;
            Interval const u = dst.m_points.m_pnts[k].m_uv;
            ASSERT_EQ(u.count, 1) << j;
            PntUv<T> const& e = dst.m_points.m_uvs[u.start];
            EXPECT_EQ(e.m_uv.x, T(j));
            // The map is compared by name because its index has changed: source point 0 used map 0
            // and its copy must use map 1, both "Base".
            EXPECT_EQ(Name(dst.m_uv_names, e.m_map), j % 2 == 0 ? "Base" : "Decal");
        }
        EXPECT_TRUE(dst.IsValid());
    }
}

TYPED_TEST(NurbsAddTest, AddPointsTakesPositionsOnly) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    // Point 3 gets a status, host, tag and topology range of its own, so that the checks below
    // would notice if one of them were copied along.
    src.m_points.m_pnts[3].m_status = Pnt<T>::c_host;
    src.m_points.m_pnts[3].m_host = 9;
    src.m_points.m_pnts[3].m_tag = 4;
    src.m_points.m_pnts[3].m_topo = Interval{0, 1};
    Nurbs<T> dst;
    dst.m_points.AddPoint(Vec3<T>(T(0), T(0), T(0)), 1);
    dst.BoxDefer();
    DynamicArray<int> sel;
    sel.Add(3, 2);
    sel.Add(0, 2);
    CSys<T> cs;
    cs.origin = Vec3<T>(T(1), T(1), T(1));
    cs.i = Vec3<T>(T(1), T(0), T(0));
    cs.j = Vec3<T>(T(0), T(1), T(0));
    cs.k = Vec3<T>(T(0), T(0), T(1));
    dst.AddPoints(src, &sel, &cs);
    EXPECT_FALSE(dst.m_box.valid);
    ASSERT_EQ(dst.m_points.Length(), 3);
    // Points follow the order of the selection: source point 3 at (13, 3, 0) moves by (1, 1, 1) to
    // (14, 4, 1) and comes before source point 0.
    EXPECT_EQ(dst.m_points.m_pnts[1].m_pos, Vec3<T>(T(14), T(4), T(1)));
    EXPECT_EQ(dst.m_points.m_pnts[2].m_pos, Vec3<T>(T(11), T(1), T(1)));
    Pnt<T> const& p = dst.m_points.m_pnts[1];
    EXPECT_EQ(p.m_status, Pnt<T>::c_new);
    EXPECT_EQ(p.m_host, 0u);
    EXPECT_EQ(p.m_tag, -1);
    EXPECT_FALSE(IsIntrUsed(p.m_topo));
    EXPECT_FALSE(IsIntrUsed(p.m_uv));
    dst.AddPoints(src, nullptr, nullptr);
    // Without a selection all five points are appended to the three present, though two of them
    // were already copied. Source point 4 thus lands at index 7.
    EXPECT_EQ(dst.m_points.Length(), 8);
    EXPECT_EQ(dst.m_points.m_pnts[7].m_pos, src.m_points.m_pnts[4].m_pos);
}

TYPED_TEST(NurbsAddTest, AddUntouchedElemAddsEachUntouchedElementOnce) {
    using T = TypeParam;
    Nurbs<T> src;
    FillSource(src);
    struct Case {
        // The list may be unordered, hold repeats or hold indexes outside the source.
        std::vector<int> touched;
        std::vector<int> expectFrom; // source elements expected, in order
    };
    Case const cases[] = {
        {{}, {0, 1, 2}},
        {{1}, {0, 2}},
        {{2, 0}, {1}},
        {{0, 1, 2}, {}},
        {{2, 2, 1, 0}, {}},
        // A list as long as the source's element list that repeats an index still leaves an
        // element untouched: it goes back, once.
        {{0, 0, 2}, {1}},
        {{1, 1, 1, 1, 1}, {0, 2}},
        {{-1, 7}, {0, 1, 2}}, // indexes outside the source touch nothing
    };
    for (Case const& c : cases) {
        Nurbs<T> dst;
        dst.m_points.AddPoint(Vec3<T>(T(-1), T(0), T(0)), 1);
        DynamicArray<int> touched;
        for (int i : c.touched) touched.Add(i, 4);
        dst.AddUntouchedElem(src, touched);
        ASSERT_EQ(dst.m_elems.Length(), static_cast<int>(c.expectFrom.size()));
        for (int k = 0; k < dst.m_elems.Length(); ++k) {
            int const from = c.expectFrom[k];
            EXPECT_EQ(dst.m_elems[k]->m_elem_i, k);
            // Source element 2 is the curve and has only two corners.
            int const corners = from == 2 ? 2 : 3;
            for (int j = 0; j < corners; ++j) {
                PntTopo t;
                t.m_edg = j;
                Vec3<T> const want = src.m_elems[from]->PC(t).CalcCp();
                EXPECT_EQ(PosAt(dst, k, j), want);
            }
        }
        EXPECT_EQ(dst.m_points.m_pnts[0].m_pos, Vec3<T>(T(-1), T(0), T(0)));
        EXPECT_TRUE(dst.m_points.IsValid(dst.m_elems));
        if (dst.m_elems.Length() > 0) {
            EXPECT_TRUE(dst.IsValidMat());
        }
    }
    // Elements 1 and 2 share point 3; they keep sharing one copy.
    Nurbs<T> dst;
    DynamicArray<int> touched;
    touched.Add(0, 1);
    dst.AddUntouchedElem(src, touched);
    EXPECT_EQ(StoredAt(dst, 0, 2), StoredAt(dst, 1, 0));
    // Elements 1 and 2 use source points 1 to 4. Point 0 belongs only to the touched element and
    // is not copied.
    EXPECT_EQ(dst.m_points.Length(), 4);
}
