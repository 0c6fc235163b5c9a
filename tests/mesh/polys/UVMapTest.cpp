/*
 * Exercises UV maps, each holding a list of UV values and, for each polygon, a list of indices
 * into those values, and then sets of named maps that are edited together. An index of -1 marks a
 * corner without UV, an empty list a polygon without UVs, and a null list a removed polygon. Most
 * tests fill the lists directly through the helpers, run one operation and read the lists back.
 * Since indices count within their own map, the appending tests check that copied indices are
 * shifted or renumbered to the receiving map's values. The set tests check that one call treats
 * polygon i alike in the maps concerned, while a map whose polygon is empty keeps it empty.
 */
#include "mesh/polys/UVMap.h"
#include "IntArrayKit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using Map = UVMap<Polys, Pol, double>;
using Maps = UVMaps<Map, Polys, Pol>;
using V2 = Vec2<double>;
using UVs = VectorArray<Vec2<double>, double>;

// Appends a value to the map; returns its index.
int AddUv(Map& m, double u, double v) {
    return m.m_uv.Add(V2(u, v), 8);
}

// Appends a UV polygon with the given entries.
void AddUvPol(Map& m, std::vector<int> const& e) {
    // The entries are not checked against m_uv, so a test may use indices with no value behind
    // them, as DeleteAndFlip does.
    m.m_uvPol.AddEmptyM(8) = Arr(e);
}

std::vector<std::string> Names(Maps const& maps) {
    std::vector<std::string> r;
    for (int j = 0; j < maps.Length(); ++j) r.push_back(maps[j]->m_name.Str());
    return r;
}

// A map set of the named maps, each with values 10 j + k (k = 0 .. 3) and one UV polygon
// (0, 1, 2, 3).
Maps MakeMaps(std::vector<char const*> const& names) {
    Maps maps;
    for (size_t j = 0; j < names.size(); ++j) {
        int const i = maps.AddEmptyMap(names[j], 0);
        Map& m = *maps[i];
        // The u coordinate tells the map and v only the corner: value 2 of map 1 is (12, -2). A
        // value taken from the wrong map therefore shows in u.
        for (int k = 0; k < 4; ++k) AddUv(m, 10.0 * double(j) + k, -double(k));
        AddUvPol(m, {0, 1, 2, 3});
    }
    return maps;
}

} // namespace

// ---- The map ---------------------------------------------------------------------------------

TEST(UVMapMap, ConstructionAndCopy) {
    Map named("tex");
    EXPECT_STREQ(named.m_name.Str(), "tex");
    EXPECT_EQ(named.m_uvPol.Length(), 0);
    Map none(nullptr);
    EXPECT_STREQ(none.m_name.Str(), "");

    DynamicString<char> n;
    n.SetString("grid");
    Map m(n, 3);
    ASSERT_EQ(m.m_uvPol.Length(), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(m.m_uvPol[i], nullptr);
        EXPECT_EQ(m.m_uvPol[i]->Length(), 0);
    }
    AddUv(m, 1, 2);
    (*m.m_uvPol[1]) = Arr({0, -1, 0});
    // Null and empty are different states. The copy has to keep slot 2 null, without dropping it
    // or turning it into an empty list.
    m.m_uvPol.Replace(nullptr, 2);
    Map copy(m);
    EXPECT_STREQ(copy.m_name.Str(), "grid");
    ASSERT_EQ(copy.m_uv.Length(), 1);
    EXPECT_EQ(copy.m_uv[0], V2(1, 2));
    ASSERT_EQ(copy.m_uvPol.Length(), 3);
    // The copy owns its index lists: different pointers with equal contents, so editing one map
    // leaves the other alone.
    EXPECT_NE(copy.m_uvPol[1], m.m_uvPol[1]);
    EXPECT_EQ(Vec(*copy.m_uvPol[1]), (std::vector<int>{0, -1, 0}));
    EXPECT_EQ(copy.m_uvPol[2], nullptr);
    Map* c = m.Clone();
    EXPECT_EQ(Vec(*c->m_uvPol[1]), (std::vector<int>{0, -1, 0}));
    delete c;
}

TEST(UVMapMap, AddEmptyUVPol) {
    Map m("a");
    m.AddEmptyUVPol(3, 4);
    m.AddEmptyUVPol(0, 4);
    // A count of zero or less still appends a polygon, only without entries; polygon numbering
    // therefore advances by one on each call.
    m.AddEmptyUVPol(-2, 0);
    ASSERT_EQ(m.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(m.m_uvPol[1]->Length(), 0);
    EXPECT_EQ(m.m_uvPol[2]->Length(), 0);
}

TEST(UVMapMap, AddUvPolysExtShiftsIndexes) {
    Map a("a");
    AddUv(a, 0, 0);
    AddUv(a, 1, 1);
    AddUvPol(a, {0, 1});
    Map b("b");
    AddUv(b, 5, 5);
    AddUv(b, 6, 6);
    AddUv(b, 7, 7);
    AddUvPol(b, {2, -1, 0});
    b.m_uvPol.AddEmptyM(4); // a polygon without UVs
    // a holds two values at this point, so b's indices move up by 2: {2, -1, 0} becomes {4, -1,
    // 2}. The -1 must not be shifted, or it would turn into the valid index 1.
    a.AddUvPolysExt(b);
    ASSERT_EQ(a.m_uv.Length(), 5);
    EXPECT_EQ(a.m_uv[4], V2(7, 7));
    ASSERT_EQ(a.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*a.m_uvPol[1]), (std::vector<int>{4, -1, 2}));
    EXPECT_EQ(a.m_uvPol[2]->Length(), 0);
    // With itself: a copy of what it held.
    a.AddUvPolysExt(a);
    // Source and target are the same map here, so the counts must be those from before the call.
    // With 5 values held, polygon 1 {4, -1, 2} reappears as polygon 3 + 1 = 4 with {9, -1, 7}.
    ASSERT_EQ(a.m_uv.Length(), 10);
    ASSERT_EQ(a.m_uvPol.Length(), 6);
    EXPECT_EQ(Vec(*a.m_uvPol[4]), (std::vector<int>{9, -1, 7}));
    EXPECT_EQ(a.m_uv[9], V2(7, 7));
}

TEST(UVMapMap, AddUvPolysExtListedSharesCopies) {
    Map src("s");
    for (int k = 0; k < 5; ++k) AddUv(src, k, 10 + k);
    AddUvPol(src, {0, 1, 2});
    AddUvPol(src, {4, 4, 4});
    AddUvPol(src, {2, 3, -1}); // shares value 2 with the first
    Map dst("d");
    AddUv(dst, 99, 99);
    // The listed form copies only the values its polygons use, each once. Starting from one value,
    // polygon 2 maps 2 to 1 and 3 to 2; polygon 0 then maps 0 to 3 and 1 to 4, and finds 2 already
    // copied as 1. Value 4 belongs only to the unlisted polygon 1 and stays behind.
    dst.AddUvPolysExt(src, Arr({2, 0, 7}));
    // Values copied at first use: 2, 3, then 0, 1.
    ASSERT_EQ(dst.m_uv.Length(), 5);
    EXPECT_EQ(dst.m_uv[1], V2(2, 12));
    EXPECT_EQ(dst.m_uv[2], V2(3, 13));
    EXPECT_EQ(dst.m_uv[3], V2(0, 10));
    EXPECT_EQ(dst.m_uv[4], V2(1, 11));
    ASSERT_EQ(dst.m_uvPol.Length(), 3);
    EXPECT_EQ(Vec(*dst.m_uvPol[0]), (std::vector<int>{1, 2, -1}));
    EXPECT_EQ(Vec(*dst.m_uvPol[1]), (std::vector<int>{3, 4, 1}));
    EXPECT_EQ(dst.m_uvPol[2]->Length(), 0); // no such polygon: no UVs
}

// A set built from thousands of small maps, as the shingles and clones build theirs: every
// value and every shifted index survives the growth of both lists, whole and listed.
TEST(UVMapMap, ManySmallMapsAppendWhole) {
    int const c_maps = 3000;
    Map whole("w");
    Map listed("l");
    for (int j = 0; j < c_maps; ++j) {
        Map piece("p");
        AddUv(piece, j, -j);
        AddUv(piece, j + 0.5, -j - 0.5);
        // The corners name the second value first, so the whole append and the listed append must
        // store the two values in opposite orders.
        AddUvPol(piece, {1, 0, -1});
        whole.AddUvPolysExt(piece);
        listed.AddUvPolysExt(piece, Arr({0}));
    }
    for (Map const* m : {&whole, &listed}) {
        ASSERT_EQ(m->m_uv.Length(), 2 * c_maps);
        ASSERT_EQ(m->m_uvPol.Length(), c_maps);
    }
    for (int j = 0; j < c_maps; ++j) {
        EXPECT_EQ(whole.m_uv[2 * j], V2(j, -j));
        EXPECT_EQ(whole.m_uv[2 * j + 1], V2(j + 0.5, -j - 0.5));
        // Piece j arrives when 2 j values are present, which is its shift: for j = 5, {1, 0, -1}
        // becomes {11, 10, -1}.
        EXPECT_EQ(Vec(*whole.m_uvPol[j]), (std::vector<int>{2 * j + 1, 2 * j, -1}));
        // The listed copy takes values at first use: the second value comes first.
        EXPECT_EQ(listed.m_uv[2 * j], V2(j + 0.5, -j - 0.5));
        EXPECT_EQ(listed.m_uv[2 * j + 1], V2(j, -j));
        EXPECT_EQ(Vec(*listed.m_uvPol[j]), (std::vector<int>{2 * j, 2 * j + 1, -1}));
    }
}

TEST(UVMapMap, DeleteAndFlip) {
    Map m("m");
    AddUvPol(m, {0, 1, 2, 3});
    AddUvPol(m, {7, 8});
    m.DeletePolPnt(0, 1);
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{0, 2, 3}));
    // Polygon 0 now has three entries, so position 3 is just past the end. This, a negative
    // position and an absent polygon all leave the map unchanged.
    m.DeletePolPnt(0, 3);
    m.DeletePolPnt(0, -1);
    m.DeletePolPnt(5, 0);
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{0, 2, 3}));
    // Flipping keeps corner 0 in place and reverses the rest, so {0, 2, 3} becomes {0, 3, 2}. With
    // two entries there is nothing to swap, and {7, 8} stays.
    m.FlipPolygons();
    EXPECT_EQ(Vec(*m.m_uvPol[0]), (std::vector<int>{0, 3, 2}));
    EXPECT_EQ(Vec(*m.m_uvPol[1]), (std::vector<int>{7, 8}));
}

TEST(UVMapMap, InterpolateOnEdge) {
    Map m("m");
    AddUv(m, 0, 0);
    AddUv(m, 2, 4);
    AddUv(m, 10, 0);
    AddUvPol(m, {0, 1, 2, -1});
    m.m_uvPol.AddEmptyM(2);
    // The odd start value makes it visible that a failing call sets out to (0, 0) instead of
    // leaving it alone.
    V2 out(7, 7);
    // Edge 0 runs from value 0, (0, 0), to value 1, (2, 4); a quarter of the way along is (0.5,
    // 1).
    EXPECT_TRUE(m.InterpolatePolEdgPnt(out, 0, 0, 0.25));
    EXPECT_EQ(out, V2(0.5, 1));
    EXPECT_TRUE(m.InterpolatePolEdgPnt(out, 0, 1, 0.5));
    EXPECT_EQ(out, V2(6, 2));
    // Edge 2 ends at a corner without UV, edge 3 starts at one.
    EXPECT_FALSE(m.InterpolatePolEdgPnt(out, 0, 2, 0.5));
    EXPECT_EQ(out, V2(0, 0));
    out = V2(7, 7);
    EXPECT_FALSE(m.InterpolatePolEdgPnt(out, 0, 3, 0.5));
    EXPECT_EQ(out, V2(0, 0));
    out = V2(7, 7);
    EXPECT_FALSE(m.InterpolatePolEdgPnt(out, 1, 0, 0.5)); // no UVs
    EXPECT_EQ(out, V2(0, 0));
    EXPECT_FALSE(m.InterpolatePolEdgPnt(out, 5, 0, 0.5));
    EXPECT_FALSE(m.InterpolatePolEdgPnt(out, 0, 4, 0.5));
    // Wrapping: a triangle's last edge runs back to corner 0.
    AddUvPol(m, {0, 1, 2});
    // The triangle is polygon 2, because the empty one took number 1. Its edge 2 runs from (10, 0)
    // to (0, 0), with the midpoint (5, 0).
    EXPECT_TRUE(m.InterpolatePolEdgPnt(out, 2, 2, 0.5));
    EXPECT_EQ(out, V2(5, 0));
}

TEST(UVMapMap, InterpolateInsideMatchesIndependentBarycentric) {
    Map m("m");
    AddUv(m, 0.1, 0.2);
    AddUv(m, 0.9, 0.3);
    AddUv(m, 0.4, 0.8);
    // Corner numbers and value indices differ on purpose, so mixing them up gives wrong results.
    // Corner 0 has no UV and serves the failure cases below.
    AddUvPol(m, {-1, 2, 0, 1});
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-3, 3);
    for (int trial = 0; trial < 50; ++trial) {
        V2 const tri[3] = {V2(u(rng), u(rng)), V2(u(rng), u(rng)), V2(u(rng), u(rng))};
        // The point is drawn independently of the triangle and may lie outside it. Weights may
        // then be negative, and the call must still succeed and extrapolate.
        V2 const p(u(rng), u(rng));
        // Corners 2, 3, 1 carry values 0, 1, 2.
        Vec3<int> const c(2, 3, 1);
        V2 out;
        ASSERT_TRUE(m.InterpolatePolInPnt(out, 0, p, c, tri));
        // p = A + s (B - A) + t (C - A) solved by Cramer's rule.
        V2 const e1 = tri[1] - tri[0], e2 = tri[2] - tri[0], d = p - tri[0];
        double const det = e1.Cross(e2);
        double const s = d.Cross(e2) / det, t = e1.Cross(d) / det;
        V2 const expect = m.m_uv[0] * (1 - s - t) + m.m_uv[1] * s + m.m_uv[2] * t;
        EXPECT_NEAR(out.x, expect.x, 1e-9);
        EXPECT_NEAR(out.y, expect.y, 1e-9);
    }
    V2 const tri[3] = {V2(0, 0), V2(1, 0), V2(0, 1)};
    V2 out(5, 5);
    // Four refusals follow: corner 0 has no UV, corner 9 is beyond the polygon, polygon 3 does not
    // exist, and the triangle is null.
    EXPECT_FALSE(m.InterpolatePolInPnt(out, 0, V2(0.2, 0.2), Vec3<int>(0, 1, 2), tri));
    EXPECT_EQ(out, V2(0, 0));
    EXPECT_FALSE(m.InterpolatePolInPnt(out, 0, V2(0.2, 0.2), Vec3<int>(1, 2, 9), tri));
    EXPECT_FALSE(m.InterpolatePolInPnt(out, 3, V2(0.2, 0.2), Vec3<int>(1, 2, 3), tri));
    EXPECT_FALSE(m.InterpolatePolInPnt(out, 0, V2(0.2, 0.2), Vec3<int>(1, 2, 3), nullptr));
    // A triangle without area has no weights.
    V2 const flat[3] = {V2(0, 0), V2(1, 0), V2(2, 0)};
    out = V2(5, 5);
    EXPECT_FALSE(m.InterpolatePolInPnt(out, 0, V2(0.5, 0), Vec3<int>(1, 2, 3), flat));
    EXPECT_EQ(out, V2(0, 0));
}

TEST(UVMapMap, CalcObjUv) {
    Map m("m");
    for (int k = 0; k < 6; ++k) AddUv(m, k, k);
    AddUvPol(m, {3, 1, 4});
    AddUvPol(m, {4, 5, -1, 3}); // shares 3 and 4
    AddUvPol(m, {0});
    DynamicArray<int> used;
    DynamicArray<bool> flags;
    // Values are listed at first use, in the order of the given polygons. Polygon 1 gives 4, 5 and
    // 3, skipping its -1; polygon 0 adds only 1, as 3 and 4 are already flagged; polygon 9 does
    // not exist and adds nothing. Value 0 is used only by the unlisted polygon 2, so its flag
    // stays false.
    m.CalcObjUv(used, flags, Arr({1, 0, 9}));
    EXPECT_EQ(Vec(used), (std::vector<int>{4, 5, 3, 1}));
    ASSERT_EQ(flags.Length(), 6);
    EXPECT_FALSE(flags[0]);
    EXPECT_TRUE(flags[3]);
    // Flags set before are cleared for the listed polygons' values.
    used.Reset();
    // Flags 3, 1 and 4 are still true from the first call. If they were not cleared first, these
    // values would count as already listed and used would stay empty.
    m.CalcObjUv(used, flags, Arr({0}));
    EXPECT_EQ(Vec(used), (std::vector<int>{3, 1, 4}));
}

// ---- The map set
// ---------------------------------------------------------------------------------

TEST(UVMapSet, FindAndAdd) {
    Maps maps;
    EXPECT_EQ(maps.FindMap("a"), -1);
    EXPECT_EQ(maps.AddEmptyMap("a", 2), 0);
    EXPECT_EQ(maps.AddEmptyMap("", 0), 1);
    // Adding does not look for an existing name, so duplicates are possible; lookup then finds the
    // lowest index.
    EXPECT_EQ(maps.AddEmptyMap("a", 0), 2);
    EXPECT_EQ(maps[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(maps.FindMap("a"), 0);  // the first of that name
    EXPECT_EQ(maps.FindMap("A"), -1); // case matters
    // A null name matches nothing, not even the map with the empty name at index 1.
    EXPECT_EQ(maps.FindMap(static_cast<char const*>(nullptr)), -1);
    EXPECT_EQ(maps.FindMap(""), 1);
    Map probe("");
    EXPECT_EQ(maps.FindMap(probe), 1);
    Map other("zz");
    EXPECT_EQ(maps.FindMap(other), -1);

    Map& d = maps.AddEmptyMapDefer("a", 7);
    EXPECT_EQ(&d, maps[0]);
    EXPECT_EQ(maps.Length(), 3);
    // For an unknown name a map is appended, but 7 does not become a polygon count: the new map
    // has no polygons, whereas AddEmptyMap("a", 2) made two.
    Map& e = maps.AddEmptyMapDefer("new", 7);
    EXPECT_EQ(maps.Length(), 4);
    EXPECT_EQ(&e, maps[3]);
    EXPECT_EQ(e.m_uvPol.Length(), 0);
    EXPECT_STREQ(e.m_name.Str(), "new");
}

TEST(UVMapSet, Unify) {
    Maps mine = MakeMaps({"A", "B"});
    Maps other = MakeMaps({"B", "C"});
    // The addresses are taken before the call because Unify reorders the set; they show below that
    // the same map objects were moved.
    Map const* a = mine[0];
    Map const* b = mine[1];
    // The result follows other's order, B then C, and puts the unmatched A behind. C is new and
    // takes only its name from other: it gets the requested 3 empty polygons and no values.
    EXPECT_TRUE(mine.Unify(other, 3));
    EXPECT_EQ(Names(mine), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(mine[0], b); // moved, not copied
    EXPECT_EQ(mine[2], a);
    ASSERT_EQ(mine[1]->m_uvPol.Length(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mine[1]->m_uvPol[i]->Length(), 0);
    EXPECT_EQ(mine[1]->m_uv.Length(), 0);

    Maps empty;
    // An empty partner returns false and changes nothing, while in the opposite direction the
    // empty set takes on all three names.
    EXPECT_FALSE(mine.Unify(empty, 3));
    EXPECT_EQ(Names(mine), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_TRUE(empty.Unify(mine, 2));
    EXPECT_EQ(Names(empty), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(empty[0]->m_uvPol.Length(), 2);
    EXPECT_TRUE(mine.Unify(mine, 1));
    EXPECT_EQ(Names(mine), (std::vector<std::string>{"B", "C", "A"}));
}

TEST(UVMapSet, ResetUnusedAndNullPolys) {
    Maps maps = MakeMaps({"A", "B"});
    maps.AddEmptyMap("empty", 1);
    for (int j = 0; j < 2; ++j) {
        AddUvPol(*maps[j], {3, 2, 1, 0});
        AddUvPol(*maps[j], {1, 1, 1});
    }
    maps.ResetUnused();
    EXPECT_EQ(Names(maps), (std::vector<std::string>{"A", "B"}));
    // Nulling keeps the list length, so the numbers of later polygons stay valid until
    // ShrinkNullPolys closes the gaps. Here {1, 1, 1} stays polygon 2 until then and becomes
    // polygon 1 afterwards.
    maps.SetPolNull(1);
    maps.SetPolNull(9); // beyond every map: nothing
    EXPECT_EQ(maps[0]->m_uvPol[1], nullptr);
    EXPECT_EQ(maps[0]->m_uvPol.Length(), 3);
    maps.ShrinkNullPolys();
    for (int j = 0; j < 2; ++j) {
        ASSERT_EQ(maps[j]->m_uvPol.Length(), 2);
        EXPECT_EQ(Vec(*maps[j]->m_uvPol[0]), (std::vector<int>{0, 1, 2, 3}));
        EXPECT_EQ(Vec(*maps[j]->m_uvPol[1]), (std::vector<int>{1, 1, 1}));
    }
}

TEST(UVMapSet, DuplicateAndReuseCorners) {
    Maps maps = MakeMaps({"A", "B"});
    maps[1]->m_uvPol[0]->Reset(); // polygon 0 has no UVs in B
    // The duplicate has an index list of its own but refers to the same values, so no UVs are
    // copied.
    maps.AddUvPol(0, 4);
    ASSERT_EQ(maps[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[1]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_NE(maps[0]->m_uvPol[1], maps[0]->m_uvPol[0]);
    EXPECT_EQ(maps[1]->m_uvPol[1]->Length(), 0);
    maps.AddUvPol(7, 4); // no such UV polygon: one without UVs
    EXPECT_EQ(maps[0]->m_uvPol[2]->Length(), 0);

    int const pos[] = {3, 0, 2};
    // Entry k of the new polygon is the old polygon's entry at pos[k]. A position past the old
    // corners, such as the 9 below, yields -1 and still keeps its corner.
    maps.AddUVPol_oldpolpnt(0, pos, 3, 4);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[3]), (std::vector<int>{3, 0, 2}));
    EXPECT_EQ(maps[1]->m_uvPol[3]->Length(), 0); // no UVs stay no UVs
    int const bad[] = {1, 9};
    maps.AddUVPol_oldpolpnt(0, bad, 2, 4);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[4]), (std::vector<int>{1, -1}));
}

TEST(UVMapSet, AddUVPolPntExt) {
    Maps mine = MakeMaps({"A", "B", "C"});
    Maps other = MakeMaps({"X", "Y"});
    AddUvPol(*other[0], {2, -1, 3});
    other[1]->m_uvPol.AddEmptyM(2); // polygon 1 has no UVs in Y
    // Maps are paired by position, not by name: A takes from X, B from Y, and C has no partner. C
    // still gets a polygon, with one -1 for each of the three corners copied.
    mine.AddUVPol_pntext(1, 4, other);
    // A: private copies of X's values 2 and 3.
    ASSERT_EQ(mine[0]->m_uv.Length(), 6);
    EXPECT_EQ(Vec(*mine[0]->m_uvPol[1]), (std::vector<int>{4, -1, 5}));
    EXPECT_EQ(mine[0]->m_uv[4], other[0]->m_uv[2]);
    EXPECT_EQ(mine[0]->m_uv[5], other[0]->m_uv[3]);
    EXPECT_EQ(mine[1]->m_uvPol[1]->Length(), 0);
    EXPECT_EQ(Vec(*mine[2]->m_uvPol[1]), (std::vector<int>{-1, -1, -1}));
    EXPECT_EQ(mine[1]->m_uv.Length(), 4);

    // Copying from itself.
    mine.AddUVPol_pntext(0, 4, mine);
    EXPECT_EQ(Vec(*mine[0]->m_uvPol[2]), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(mine[0]->m_uv[9], mine[0]->m_uv[3]);

    // Maps beyond other's before anything was copied get UV polygons without UVs.
    Maps none = MakeMaps({"Q"});
    none[0]->m_uvPol[0]->Reset();
    Maps two = MakeMaps({"A", "B"});
    // Q's polygon is empty, so there is no corner count to pass on to B, which has no partner. It
    // gets an empty polygon, unlike C above with its three -1 entries.
    two.AddUVPol_pntext(0, 4, none);
    EXPECT_EQ(two[0]->m_uvPol[1]->Length(), 0);
    EXPECT_EQ(two[1]->m_uvPol[1]->Length(), 0);
}

TEST(UVMapSet, AddUVPolPntUVExt) {
    Maps mine = MakeMaps({"A", "B", "C"});
    Maps other = MakeMaps({"X", "Y"});
    other[1]->m_uvPol[0]->Reset();
    Container<UVs> vals;
    for (int j = 0; j < 2; ++j) {
        UVs& v = vals.AddEmptyM(2);
        for (int k = 0; k < 3; ++k) v.Add(V2(100 * j + k, 0.5), 4);
    }
    // The indices pick from vals, whose list j serves map j: A appends values 2 and 0 as its 4 and
    // 5, and 7 lies beyond the three values, giving -1. B gets no UVs although vals has a list for
    // it, because Y's polygon 0 is empty.
    mine.AddUVPol_pntUVext(vals, Arr({2, 0, 7}), 4, 0, other);
    ASSERT_EQ(mine[0]->m_uvPol.Length(), 2);
    EXPECT_EQ(Vec(*mine[0]->m_uvPol[1]), (std::vector<int>{4, 5, -1}));
    EXPECT_EQ(mine[0]->m_uv[4], V2(2, 0.5));
    EXPECT_EQ(mine[0]->m_uv[5], V2(0, 0.5));
    EXPECT_EQ(mine[1]->m_uvPol[1]->Length(), 0);
    EXPECT_EQ(Vec(*mine[2]->m_uvPol[1]), (std::vector<int>{-1, -1, -1}));
}

TEST(UVMapSet, CornerEdits) {
    Maps maps = MakeMaps({"A", "B"});
    maps.ShiftPolygonUV(0, 1);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{3, 0, 1, 2}));
    EXPECT_EQ(Vec(*maps[1]->m_uvPol[0]), (std::vector<int>{3, 0, 1, 2}));
    maps.ShiftPolygonUV(0, -1);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{0, 1, 2, 3}));
    // Shifts wrap around the corner count: 6 on four corners acts like 2. The further shift by 2
    // below completes a full turn, so the flip starts from {0, 1, 2, 3}.
    maps.ShiftPolygonUV(0, 6);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{2, 3, 0, 1}));
    maps.ShiftPolygonUV(0, 2);
    maps.ShiftPolygonUV(4, 1); // beyond: nothing

    maps.FlipPolygonUV(0);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{0, 3, 2, 1}));
    EXPECT_EQ(Vec(*maps[1]->m_uvPol[0]), (std::vector<int>{0, 3, 2, 1}));
    maps.FlipPolygonUV(0);

    DynamicArray<int> pos = Arr({3, 0, 2});
    maps.RepositionUVPolPnt(0, pos);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{3, 0, 2}));
    maps[1]->m_uvPol[0]->Reset();
    // A is now {3, 0, 2}, and the same positions 3, 0, 2 are applied to it: 3 is past its end and
    // gives -1, 0 gives 3, and 2 gives 2.
    maps.RepositionUVPolPnt(0, pos); // empty stays empty
    EXPECT_EQ(maps[1]->m_uvPol[0]->Length(), 0);

    // A was reordered again: positions beyond its length give no UV.
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{-1, 3, 2}));

    // Removals one after another: position 0 (-1), then 1 of (3, 2), i.e. 2; 5 is beyond.
    DynamicArray<int> del = Arr({0, 1, 5});
    // Each position counts in the list as already shortened. Read as positions in the original
    // {-1, 3, 2}, 0 and 1 would leave {2} instead of {3}.
    maps.DeletePolPntIUV(0, del);
    EXPECT_EQ(Vec(*maps[0]->m_uvPol[0]), (std::vector<int>{3}));
    EXPECT_EQ(maps[1]->m_uvPol[0]->Length(), 0);
}

TEST(UVMapSet, Evaluation) {
    Maps maps = MakeMaps({"A", "B", "C"});
    (*maps[0]->m_uvPol[0])[2] = -1;
    maps[2]->m_uvPol[0]->Reset(); // C: no UVs
    Container<UVs> out;
    for (int j = 0; j < 3; ++j) {
        UVs& v = out.AddEmptyM(3);
        v.Add(V2(-9, -9), 2);
    }
    maps.EvalPnt(out, 0, 0, 1);
    EXPECT_EQ((*out[0])[0], V2(1, -1));
    EXPECT_EQ((*out[1])[0], V2(11, -1));
    EXPECT_EQ((*out[2])[0], V2(-9, -9));
    // The two kinds of missing UV differ: a single corner without UV is written as (0, 0), while a
    // map whose polygon is empty is skipped, so C's list does not even grow.
    maps.EvalPnt(out, 2, 0, 2); // A's corner 2 has no UV; out grows
    ASSERT_EQ(out[0]->Length(), 3);
    EXPECT_EQ((*out[0])[2], V2(0, 0));
    EXPECT_EQ((*out[1])[2], V2(12, -2));
    EXPECT_EQ(out[2]->Length(), 1);

    // On edge 0 at 0.1: the single-precision 0.1.
    maps.EvalOnPolEdg(out, 1, 0, 0, 0.1);
    double const t = double(0.1f);
    // The comparison is exact, so both the narrowing of t to single precision and this form of the
    // blend matter; an algebraically equal form could round differently.
    EXPECT_EQ((*out[1])[1].x, 10.0 * (1 - t) + 11.0 * t);
    EXPECT_EQ((*out[1])[1].y, -t);
    EXPECT_NE(t, 0.1);

    // Inside: corners 0, 1 and 3 (n = 4) with their 2-D points.
    UVs pts;
    pts.Add(V2(0, 0), 4);
    pts.Add(V2(2, 0), 4);
    pts.Add(V2(2, 2), 4);
    pts.Add(V2(0, 2), 4);
    // (1, 1) is the midpoint of corners 1 and 3, so corner 0 gets no weight; u is 2 in A and 12 in
    // B. A's missing UV at corner 2 does no harm, as that corner is not in the triangle.
    maps.EvalInsidePol(out, 0, 0, pts, V2(1, 1));
    // Weights 0, 0.5, 0.5 of values 0, 1 and 3.
    EXPECT_NEAR((*out[0])[0].x, 0.5 * 1 + 0.5 * 3, 1e-12);
    EXPECT_NEAR((*out[0])[0].y, 0.5 * -1 + 0.5 * -3, 1e-12);
    EXPECT_NEAR((*out[1])[0].x, 0.5 * 11 + 0.5 * 13, 1e-12);
    UVs two;
    two.Add(V2(0, 0), 2);
    two.Add(V2(1, 0), 2);
    maps.EvalInsidePol(out, 0, 0, two, V2(1, 1)); // no triangle: nothing written
    // 12 is the result of the previous call, still in place because two points form no triangle.
    EXPECT_NEAR((*out[1])[0].x, 12, 1e-12);
}
