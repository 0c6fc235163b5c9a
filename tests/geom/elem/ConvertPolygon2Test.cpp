#include "geom/elem/ConvertPolygon2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>
#include <set>
#include <vector>

namespace {

using Pieces = std::vector<std::vector<int>>;

// The three point-array forms the splitting is compiled for.
template <class T, class A>
struct Form {
    using Real = T;
    using Array = A;
};
using Forms = ::testing::Types<Form<double, DynamicArray<Vec2<double>>>,
                               Form<double, VectorArray<Vec2<double>, double>>,
                               Form<float, DynamicArray<Vec2<float>>>>;

template <class F>
class ConvertPolygon2Test : public ::testing::Test {
public:
    using T = typename F::Real;
    using A = typename F::Array;

    // Splits the polygon of the given points, ids 100 + k unless given, and checks that both
    // outputs agree (ids of the local numbers).
    static Pieces Split(std::vector<std::pair<double, double>> const& pts, int maxCorners, int mode,
                        bool acw, std::vector<int> idList = {}) {
        A points;
        for (auto const& p : pts) points.Add(Vec2<T>(T(p.first), T(p.second)), 8);
        DynamicArray<int> ids;
        for (int k = 0; k < int(pts.size()); ++k) ids.Add(idList.empty() ? 100 + k : idList[k], 8);
        Container<DynamicArray<int>> pieceIds;
        Container<DynamicArray<int>> pieceVerts;
        _ConvertPolygon2<T, A>(pieceIds, pieceVerts, points, ids, maxCorners, mode, acw);
        EXPECT_EQ(pieceIds.Length(), pieceVerts.Length());
        Pieces out;
        for (int p = 0; p < pieceVerts.Length(); ++p) {
            DynamicArray<int> const& v = *pieceVerts[p];
            DynamicArray<int> const& id = *pieceIds[p];
            EXPECT_EQ(v.Length(), id.Length());
            std::vector<int> piece;
            for (int i = 0; i < v.Length(); ++i) {
                piece.push_back(v[i]);
                EXPECT_EQ(id[i], ids[v[i]]);
            }
            out.push_back(piece);
        }
        return out;
    }
};
TYPED_TEST_SUITE(ConvertPolygon2Test, Forms);

double Area(std::vector<std::pair<double, double>> const& pts, std::vector<int> const& idx) {
    double s = 0;
    for (size_t i = 0; i < idx.size(); ++i) {
        auto const& a = pts[idx[i]];
        auto const& b = pts[idx[(i + 1) % idx.size()]];
        s += a.first * b.second - a.second * b.first;
    }
    return s / 2;
}

// Every piece winds with the polygon and the pieces add up to the polygon's area; every cut
// piece has at least 3 and at most maxCorners corners.
void ExpectCover(std::vector<std::pair<double, double>> const& pts, Pieces const& pieces,
                 int maxCorners, bool acw) {
    std::vector<int> all(pts.size());
    for (size_t k = 0; k < pts.size(); ++k) all[k] = int(k);
    double const total = Area(pts, all);
    double sum = 0;
    for (auto const& p : pieces) {
        EXPECT_GE(int(p.size()), 3);
        EXPECT_LE(int(p.size()), maxCorners);
        double const a = Area(pts, p);
        EXPECT_TRUE(acw ? a >= 0 : a <= 0) << a;
        sum += a;
    }
    EXPECT_NEAR(sum, total, 1e-4 * std::max(1.0, std::abs(total)));
}

bool IsRotationOf(std::vector<int> const& piece, std::vector<int> const& ring) {
    if (piece.size() != ring.size()) return false;
    for (size_t s = 0; s < ring.size(); ++s) {
        bool same = true;
        for (size_t i = 0; i < ring.size() && same; ++i)
            same = piece[i] == ring[(s + i) % ring.size()];
        if (same) return true;
    }
    return false;
}

std::vector<std::pair<double, double>> Regular(int n, double r = 1) {
    std::vector<std::pair<double, double>> pts;
    for (int k = 0; k < n; ++k) {
        double const a = 2 * std::numbers::pi * k / n;
        pts.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return pts;
}

std::vector<std::pair<double, double>> const kConvertPolygon2Square = {
    {0, 0}, {1, 0}, {1, 1}, {0, 1}};
std::vector<std::pair<double, double>> const kL = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};

TYPED_TEST(ConvertPolygon2Test, ConvexPolygonIsOnePiece) {
    for (int n : {3, 4, 5, 8, 13}) {
        SCOPED_TRACE(n);
        auto const pts = Regular(n, 3);
        for (int limit : {n, n + 5, INT_MAX}) {
            Pieces const p = TestFixture::Split(pts, limit, 0, true);
            ASSERT_EQ(p.size(), 1u);
            std::vector<int> all(n);
            for (int k = 0; k < n; ++k) all[k] = k;
            EXPECT_TRUE(IsRotationOf(p[0], all));
        }
    }
}

TYPED_TEST(ConvertPolygon2Test, SquareAndCornerLimit) {
    Pieces p = TestFixture::Split(kConvertPolygon2Square, 4, 0, true);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_TRUE(IsRotationOf(p[0], {0, 1, 2, 3}));
    for (int limit : {2, 1, 0, -5})
        EXPECT_TRUE(TestFixture::Split(kConvertPolygon2Square, limit, 0, true).empty());
    // Limit 3, mode 0: the four triangles tie exactly; the one at the lowest start stays.
    p = TestFixture::Split(kConvertPolygon2Square, 3, 0, true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(IsRotationOf(p[1], {0, 2, 3}));
    ExpectCover(kConvertPolygon2Square, p, 3, true);
}

TYPED_TEST(ConvertPolygon2Test, HexagonAndPentagonWithQuadLimit) {
    auto const hex = Regular(6, 2);
    Pieces p = TestFixture::Split(hex, 4, 0, true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), 4u);
    EXPECT_EQ(p[1].size(), 4u);
    // The two quads share exactly one diagonal: two opposite vertices.
    std::set<int> a(p[0].begin(), p[0].end());
    std::vector<int> shared;
    for (int v : p[1])
        if (a.count(v)) shared.push_back(v);
    ASSERT_EQ(shared.size(), 2u);
    EXPECT_EQ(std::abs(shared[0] - shared[1]), 3);
    ExpectCover(hex, p, 4, true);

    auto const pent = Regular(5, 2);
    p = TestFixture::Split(pent, 4, 0, true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), 4u);
    EXPECT_EQ(p[1].size(), 3u);
    ExpectCover(pent, p, 4, true);
}

TYPED_TEST(ConvertPolygon2Test, LShape) {
    Pieces p = TestFixture::Split(kL, 4, 0, true);
    ASSERT_EQ(p.size(), 2u);
    std::set<std::set<int>> got;
    for (auto const& piece : p) got.insert(std::set<int>(piece.begin(), piece.end()));
    EXPECT_EQ(got, (std::set<std::set<int>>{{0, 1, 2, 3}, {3, 4, 5, 0}}));
    ExpectCover(kL, p, 4, true);

    // Told the wrong winding: only the reflex corner's triangle passes the turn test.
    p = TestFixture::Split(kL, 4, 0, false);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0], (std::vector<int>{2, 3, 4}));
}

TYPED_TEST(ConvertPolygon2Test, ReflexQuadIsCutIntoTriangles) {
    std::vector<std::pair<double, double>> const dart = {{0, 0}, {4, 0}, {4, 4}, {3, 1}};
    Pieces const p = TestFixture::Split(dart, 4, 0, true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].size(), 3u);
    EXPECT_EQ(p[1].size(), 3u);
    ExpectCover(dart, p, 3, true);
}

TYPED_TEST(ConvertPolygon2Test, TooFewVertices) {
    EXPECT_TRUE(TestFixture::Split({}, 4, 0, true).empty());
    EXPECT_TRUE(TestFixture::Split({{0, 0}}, 4, 0, true).empty());
    EXPECT_TRUE(TestFixture::Split({{0, 0}, {1, 0}}, 4, 0, true).empty());
}

TYPED_TEST(ConvertPolygon2Test, CollinearMiddleVertexPassesBothWindings) {
    // A square with a vertex in the middle of its bottom edge, anticlockwise and clockwise.
    std::vector<std::pair<double, double>> acw = {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}};
    Pieces p = TestFixture::Split(acw, 5, 0, true);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size(), 5u);
    std::vector<std::pair<double, double>> cw(acw.rbegin(), acw.rend());
    p = TestFixture::Split(cw, 5, 0, false);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size(), 5u);
    // With quads at most the pieces still cover the polygon.
    p = TestFixture::Split(acw, 4, 0, true);
    ExpectCover(acw, p, 4, true);
}

TYPED_TEST(ConvertPolygon2Test, ZeroAreaPolygon) {
    // All points on one line: every turn is 0, so pieces pass and cover a zero area.
    std::vector<std::pair<double, double>> const line = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
    Pieces const p = TestFixture::Split(line, 4, 0, true);
    ExpectCover(line, p, 4, true);
    for (auto const& piece : p) EXPECT_NEAR(Area(line, piece), 0.0, 1e-12);
}

TYPED_TEST(ConvertPolygon2Test, RepeatedIdsAreNotTestedAgainstTheirOwnCorner) {
    // A keyhole: the square (0,0) (10,0) (10,10) (0,10) bridged at its corner 0 to the hole
    // (3,3) (3,7) (7,7) (7,3); the bridge ends occur twice with the same ids and positions.
    std::vector<std::pair<double, double>> const pts = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0},
                                                        {3, 3}, {3, 7},  {7, 7},   {7, 3},  {3, 3}};
    std::vector<int> const ids = {0, 1, 2, 3, 0, 4, 5, 6, 7, 4};
    Pieces const p = TestFixture::Split(pts, 4, 0, true, ids);
    ExpectCover(pts, p, 4, true);
    // With distinct ids the second occurrences lie on the cut triangles' corners and reject
    // them, so fewer pieces pass than with the shared ids.
    std::vector<int> distinct(ids.size());
    for (size_t k = 0; k < ids.size(); ++k) distinct[k] = int(k);
    Pieces const q = TestFixture::Split(pts, 4, 0, true, distinct);
    double covered = 0;
    for (auto const& piece : q) covered += Area(pts, piece);
    EXPECT_LT(covered, 84.0 - 1e-6);
}

TYPED_TEST(ConvertPolygon2Test, RightAngleModeKeepsFirstPerfectPiece) {
    std::vector<std::pair<double, double>> const rect = {{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    // Mode 2: the right triangle at start 0 scores the largest value first; the rectangle
    // scores the same and does not replace it.
    Pieces p = TestFixture::Split(rect, 4, 2, true);
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0], (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(IsRotationOf(p[1], {0, 2, 3}));
    // Mode 2 never takes more than 4 corners.
    auto const oct = Regular(8, 1);
    p = TestFixture::Split(oct, 8, 2, true);
    for (auto const& piece : p) EXPECT_LE(piece.size(), 4u);
    ExpectCover(oct, p, 4, true);
    // Mode 1: the regular square beats every triangle.
    p = TestFixture::Split(rect, 4, 1, true);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].size(), 4u);
    // Unknown modes cut nothing.
    EXPECT_TRUE(TestFixture::Split(rect, 4, 3, true).empty());
    EXPECT_TRUE(TestFixture::Split(rect, 4, -1, true).empty());
}

TYPED_TEST(ConvertPolygon2Test, ConcavePolygonsAreCovered) {
    // A comb and a star: the greedy cuts still cover them.
    std::vector<std::pair<double, double>> comb = {{0, 0}, {7, 0}, {7, 3}};
    for (int k = 6; k >= 1; --k) comb.push_back({double(k), k % 2 ? 1.0 : 3.0});
    comb.push_back({0, 3});
    std::vector<std::pair<double, double>> star;
    for (int k = 0; k < 10; ++k) {
        double const a = 2 * std::numbers::pi * k / 10;
        double const r = k % 2 ? 1.0 : 2.5;
        star.push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (auto const* poly : {&comb, &star}) {
        for (int limit : {3, 4, 6, INT_MAX}) {
            Pieces const p = TestFixture::Split(*poly, limit, 0, true);
            ExpectCover(*poly, p, limit, true);
            std::vector<std::pair<double, double>> rev(poly->rbegin(), poly->rend());
            ExpectCover(rev, TestFixture::Split(rev, limit, 0, false), limit, false);
        }
    }
}

// ---- Scores -------------------------------------------------------------------------------------

TEST(NGonRatio, Scores) {
    DynamicArray<Vec2<double>> pts;
    for (auto const& p : std::vector<std::pair<double, double>>{{0, 0}, {2, 0}, {2, 1}, {0, 1}})
        pts.Add(Vec2<double>(p.first, p.second), 4);
    DynamicArray<int> rem;
    for (int k = 0; k < 4; ++k) rem.Add(k, 4);
    double const big = std::numeric_limits<double>::max();
    EXPECT_EQ((NGonRatioUniform<double, DynamicArray<Vec2<double>>>(pts, rem, {0, 4})), big);
    EXPECT_EQ((NGonRatioUniform<double, DynamicArray<Vec2<double>>>(pts, rem, {0, 0})), big);
    EXPECT_EQ((NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(pts, rem, {1, 4})), big);
    EXPECT_EQ((NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(pts, rem, {2, 3})), big);
    // Triangle 0, 1, 2 of the 2 x 1 rectangle: angles atan(1/2), 90, atan(2) degrees against
    // the regular 60 each.
    double const a = std::atan(0.5), b = std::atan(2.0), reg = std::numbers::pi / 3;
    double const s = std::abs(a - reg) + std::abs(std::numbers::pi / 2 - reg) + std::abs(b - reg);
    EXPECT_NEAR((NGonRatioUniform<double, DynamicArray<Vec2<double>>>(pts, rem, {0, 3})), 3 / s,
                1e-12);
    // A cyclic piece wrapping past the end: 3, 0, 1 is the same kind of triangle.
    EXPECT_NEAR((NGonRatioUniform<double, DynamicArray<Vec2<double>>>(pts, rem, {3, 3})), 3 / s,
                1e-12);
    // Right-angle score of a rhombus: mean deviation |60 - 90| = 30 degrees.
    DynamicArray<Vec2<double>> rh;
    double const h = std::sqrt(3.0) / 2;
    for (auto const& p : std::vector<std::pair<double, double>>{{0, 0}, {1, 0}, {1.5, h}, {0.5, h}})
        rh.Add(Vec2<double>(p.first, p.second), 4);
    EXPECT_NEAR((NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(rh, rem, {0, 4})),
                1 / (std::numbers::pi / 6), 1e-9);
    // Other sizes score 0.
    DynamicArray<int> five;
    for (int k = 0; k < 5; ++k) five.Add(k % 4, 5);
    EXPECT_EQ((NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(pts, five, {0, 5})), 0.0);
    EXPECT_EQ((NGonRatioUniform<float, DynamicArray<Vec2<float>>>(DynamicArray<Vec2<float>>(), rem,
                                                                  {0, 0})),
              std::numeric_limits<float>::max());
}

} // namespace
