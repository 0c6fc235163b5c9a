#include "base/BBtree.h"
#include "base/BoxPairs.h"
#include "mesh/polys/Pol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

namespace {

using BoxTreeP = Vec3<double>;
using Tree = BBtree<Pol>;
using Polys = Container<Pol>;

BBox<double> BoxTreeBox(BoxTreeP const& a, BoxTreeP const& b) {
    BBox<double> box;
    box.Set2Pnt(a, b);
    return box;
}

void AddPol(Polys& polys, BBox<double> const& box) {
    polys.AddEmptyM(16).m_box = box;
}

// The polygon indexes of a node's children, -1 for an inner child.
std::vector<int> ChildIndexes(Tree const& node) {
    std::vector<int> r;
    for (int k = 0; k < node.children.Length(); ++k) r.push_back(node.children[k]->polIndex);
    return r;
}

std::vector<int> ToVector(DynamicArray<int> const& a, int from = 0) {
    return std::vector<int>(a.m_buffer + from, a.m_buffer + a.m_length);
}

// Every leaf in depth-first order, with the nodes on its path from the root (itself last).
struct LeafPath {
    int pol;
    std::vector<Tree const*> path;
};

void CollectLeaves(Tree const& node, std::vector<Tree const*>& path, std::vector<LeafPath>& out) {
    path.push_back(&node);
    if (node.polIndex >= 0) out.push_back({node.polIndex, path});
    for (int k = 0; k < node.children.Length(); ++k) CollectLeaves(*node.children[k], path, out);
    path.pop_back();
}

std::vector<LeafPath> Leaves(Tree const& root) {
    std::vector<Tree const*> path;
    std::vector<LeafPath> out;
    CollectLeaves(root, path, out);
    return out;
}

// The leaves, in depth-first order, that pass: the leaf's own test only (where a passing leaf
// implies passing ancestors), or the test of every node on its path.
std::vector<int> Expected(std::vector<LeafPath> const& leaves,
                          std::function<bool(Tree const&)> const& pass, bool wholePath) {
    std::vector<int> r;
    for (auto const& l : leaves) {
        bool ok = true;
        if (wholePath) {
            for (Tree const* n : l.path) ok = ok && pass(*n);
        } else {
            ok = pass(*l.path.back());
        }
        if (ok) r.push_back(l.pol);
    }
    return r;
}

// The tree as it is built when every polygon reaching into the middle band of a node becomes a
// leaf of that node: the reference whose answers, the indexes and their order alike, the tree
// must reproduce. Built through the public fields, so its nodes test their own bubbles.
void BuildPlain(Tree& node, Polys const& polys, BBox<double> const& b,
                std::vector<int> const& idx) {
    node.box = b;
    node.bubble.SetBoxPersp(b);
    double const ex = b.max.x - b.min.x;
    double const ey = b.max.y - b.min.y;
    double const ez = b.max.z - b.min.z;
    int const a = ez > std::max(ex, ey) ? 2 : (ey > ex ? 1 : 0);
    double const mid = (b.min[a] + b.max[a]) * 0.5;
    double const margin = (mid - b.min[a]) * 0.2;
    std::vector<int> group[3];
    BBox<double> groupBox[3];
    for (auto& gb : groupBox) gb.SetEmpty();
    for (int i : idx) {
        BBox<double> const& pb = polys[i]->m_box;
        int const g = pb.max[a] < mid - margin ? 0 : (pb.min[a] > mid + margin ? 1 : 2);
        group[g].push_back(i);
        groupBox[g].AddBox(pb);
    }
    for (int g = 0; g < 3; ++g) {
        int const c = static_cast<int>(group[g].size());
        if (g < 2 && c > 2 && c < static_cast<int>(idx.size())) {
            BuildPlain(node.children.AddEmptyM(1), polys, groupBox[g], group[g]);
            continue;
        }
        for (int i : group[g]) {
            Tree& leaf = node.children.AddEmptyM(1);
            leaf.polIndex = i;
            leaf.box = polys[i]->m_box;
            leaf.bubble.SetBoxPersp(leaf.box);
        }
    }
}

std::unique_ptr<Tree> PlainTree(Polys const& polys) {
    auto root = std::make_unique<Tree>();
    std::vector<int> idx;
    BBox<double> all;
    all.SetEmpty();
    for (int k = 0; k < polys.Length(); ++k)
        if (polys[k] != nullptr) {
            idx.push_back(k);
            all.AddBox(polys[k]->m_box);
        }
    if (!idx.empty()) BuildPlain(*root, polys, all, idx);
    return root;
}

// The most leaves any node holds directly.
int MostDirectLeaves(Tree const& node) {
    int own = 0;
    int most = 0;
    for (int k = 0; k < node.children.Length(); ++k) {
        Tree const& c = *node.children[k];
        if (c.polIndex >= 0) {
            ++own;
        } else {
            most = std::max(most, MostDirectLeaves(c));
        }
    }
    return std::max(own, most);
}

// ---- Building ----------------------------------------------------------------------------------

TEST(BoxTree, EmptyContainerFindsNothing) {
    Polys polys;
    Tree const tree(polys);
    EXPECT_EQ(tree.polIndex, -1);
    EXPECT_FALSE(tree.box.valid);
    EXPECT_EQ(tree.bubble.axis, -1);
    EXPECT_EQ(tree.children.Length(), 0);

    DynamicArray<int> out;
    out.Add(99, 4);
    BBox<double> const all =
        BoxTreeBox(BoxTreeP(-1e300, -1e300, -1e300), BoxTreeP(1e300, 1e300, 1e300));
    tree.CalculateOverlapedBBox(out, all, 1.0);
    tree.CalculateOverlapedBBox2D(out, all, 0, 1, 1.0);
    tree.CalculateOrthoEvent(out, BRay<double>(BoxTreeP(0, 0, 0), BoxTreeP(0, 0, 1)), 2, 1e300);
    tree.CalculatePerspectiveEvent(out, BRay<double>(BoxTreeP(0, 0, 0), BoxTreeP(0, 0, 1)),
                                   BoxTreeP(0, 0, -5), 1.0);
    double tol = 1e300;
    tree.CalculateOverlapedAbscissa(out, BoxTreeP(0, 0, 0), BoxTreeP(1, 1, 1), tol);
    EXPECT_EQ(ToVector(out), std::vector<int>{99});
}

TEST(BoxTree, OnePolygonIsOneLeafUnderTheRoot) {
    Polys polys;
    AddPol(polys, BoxTreeBox(BoxTreeP(1, 2, 3), BoxTreeP(4, 6, 3)));
    Tree const tree(polys);
    EXPECT_EQ(tree.polIndex, -1);
    EXPECT_TRUE(tree.box.IsBoxEqual(polys[0]->m_box));
    ASSERT_EQ(ChildIndexes(tree), std::vector<int>{0});
    Tree const& leaf = *tree.children[0];
    EXPECT_TRUE(leaf.box.IsBoxEqual(polys[0]->m_box));
    EXPECT_TRUE(leaf.box.valid);
    EXPECT_EQ(leaf.bubble.axis, e_PAxisNone);
    EXPECT_EQ(leaf.bubble.centre, BoxTreeP(2.5, 4, 3));
    EXPECT_DOUBLE_EQ(leaf.bubble.radius, 2.5);
    EXPECT_EQ(leaf.children.Length(), 0);
}

TEST(BoxTree, IdenticalBoxesAreAllLeavesOfTheRoot) {
    Polys polys;
    for (int k = 0; k < 7; ++k) AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(1, 2, 3)));
    Tree tree(polys);
    EXPECT_EQ(ChildIndexes(tree), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // Building again does nothing.
    tree.InitializeBBtree(polys);
    EXPECT_EQ(tree.children.Length(), 7);
}

TEST(BoxTree, SplitAxisTiesGoToXThenY) {
    // Point polygons at the corners (0,0,0), (s), (0, sy, sz) and (sx, 0, sz) of the box s:
    // x splits them {0, 2} {1, 3}, y {0, 3} {1, 2}, z {0} and a subtree of {1, 2, 3}.
    struct Case {
        BoxTreeP s;
        std::vector<int> children;
    } const cases[] = {
        {BoxTreeP(2, 2, 2), {0, 2, 1, 3}},
        {BoxTreeP(1, 2, 2), {0, 3, 1, 2}},
        {BoxTreeP(1, 1, 2), {0, -1}},
        {BoxTreeP(3, 1, 2), {0, 2, 1, 3}},
    };
    for (auto const& c : cases) {
        Polys polys;
        for (BoxTreeP const& p :
             {BoxTreeP(0, 0, 0), c.s, BoxTreeP(0, c.s.y, c.s.z), BoxTreeP(c.s.x, 0, c.s.z)})
            AddPol(polys, BoxTreeBox(p, p));
        Tree const tree(polys);
        EXPECT_EQ(ChildIndexes(tree), c.children) << c.s.x << " " << c.s.y << " " << c.s.z;
    }
}

TEST(BoxTree, PolygonsReachingIntoTheMiddleBandAreLeavesOfTheNode) {
    // Split along x at 5; the band runs from 4 to 6 and includes its ends.
    Polys polys;
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(4, 1, 0)));    // 0: max at 40 %: middle
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(3.9, 1, 0)));  // 1: lower
    AddPol(polys, BoxTreeBox(BoxTreeP(6, 0, 0), BoxTreeP(10, 1, 0)));   // 2: min at 60 %: middle
    AddPol(polys, BoxTreeBox(BoxTreeP(6.1, 0, 0), BoxTreeP(10, 1, 0))); // 3: upper
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(10, 0, 0)));   // 4: spans all: middle
    Tree const tree(polys);
    EXPECT_EQ(ChildIndexes(tree), (std::vector<int>{1, 3, 0, 2, 4}));
}

TEST(BoxTree, GroupsOfMoreThanTwoBecomeSubtrees) {
    Polys polys;
    for (int k = 0; k < 3; ++k)
        AddPol(polys, BoxTreeBox(BoxTreeP(k, 0, 0), BoxTreeP(k + 0.5, 1, 1))); // lower
    for (int k = 0; k < 2; ++k)
        AddPol(polys, BoxTreeBox(BoxTreeP(90 + k, 0, 0), BoxTreeP(91 + k, 1, 1))); // upper
    AddPol(polys, BoxTreeBox(BoxTreeP(45, 0, 0), BoxTreeP(55, 1, 1)));             // middle
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(100, 1, 1)));             // middle
    Tree const tree(polys);
    ASSERT_EQ(ChildIndexes(tree), (std::vector<int>{-1, 3, 4, 5, 6}));
    Tree const& lower = *tree.children[0];
    EXPECT_TRUE(lower.box.IsBoxEqual(BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(2.5, 1, 1))));
    EXPECT_EQ(lower.bubble.centre, BoxTreeP(1.25, 0.5, 0.5));
    // Split along x at 1.25, band 1 to 1.5: 0 lower, 2 upper, 1 in the band.
    EXPECT_EQ(ChildIndexes(lower), (std::vector<int>{0, 2, 1}));
}

// Invariants of a built tree: each polygon is one leaf with its polygon's box, inner nodes
// hold the union of the boxes below and more than two polygons, every bubble is that of the
// node's box.
int CheckNode(Tree const& node, Polys const& polys, std::vector<int>& seen, BBox<double>& below,
              bool isRoot) {
    BBubble<double> bubble;
    bubble.SetBoxPersp(node.box);
    EXPECT_EQ(node.bubble.axis, e_PAxisNone);
    EXPECT_EQ(node.bubble.centre, bubble.centre);
    EXPECT_EQ(node.bubble.radiusSq, bubble.radiusSq);
    if (node.polIndex >= 0) {
        EXPECT_EQ(node.children.Length(), 0);
        EXPECT_TRUE(node.box.IsBoxEqual(polys[node.polIndex]->m_box));
        ++seen[node.polIndex];
        below.AddBox(node.box);
        return 1;
    }
    int count = 0;
    BBox<double> mine;
    mine.SetEmpty();
    for (int k = 0; k < node.children.Length(); ++k)
        count += CheckNode(*node.children[k], polys, seen, mine, false);
    if (!isRoot) {
        EXPECT_GT(count, 2);
    }
    EXPECT_TRUE(node.box.IsBoxEqual(mine));
    below.AddBox(mine);
    return count;
}

void CheckTree(Tree const& tree, Polys const& polys) {
    std::vector<int> seen(polys.Length(), 0);
    BBox<double> all;
    all.SetEmpty();
    CheckNode(tree, polys, seen, all, true);
    for (int k = 0; k < polys.Length(); ++k)
        EXPECT_EQ(seen[k], polys[k] != nullptr ? 1 : 0) << "polygon " << k;
}

TEST(BoxTree, PolygonsWithoutAnExtentStillEndTheBuild) {
    // Polygons whose box was never set (min above max) all fall below every split point;
    // they must not be handed down for ever.
    Polys polys;
    for (int k = 0; k < 5; ++k) polys.AddEmpty(16);
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(1, 1, 1)));
    AddPol(polys, BoxTreeBox(BoxTreeP(5, 0, 0), BoxTreeP(6, 1, 1)));
    AddPol(polys, BoxTreeBox(BoxTreeP(9, 0, 0), BoxTreeP(10, 1, 1)));
    for (int k = 0; k < 4; ++k) polys.AddEmpty(16);
    Tree const tree(polys);
    CheckTree(tree, polys);

    Polys onlyEmpty;
    for (int k = 0; k < 4; ++k) onlyEmpty.AddEmpty(16);
    Tree const t2(onlyEmpty);
    CheckTree(t2, onlyEmpty);
}

TEST(BoxTree, NullSlotsArePassedOver) {
    Polys polys;
    AddPol(polys, BoxTreeBox(BoxTreeP(0, 0, 0), BoxTreeP(1, 1, 1)));
    polys.AddEmpty(16);
    polys.Replace(nullptr, 1);
    AddPol(polys, BoxTreeBox(BoxTreeP(3, 0, 0), BoxTreeP(4, 1, 1)));
    Tree const tree(polys);
    CheckTree(tree, polys);
    EXPECT_EQ(ChildIndexes(tree), (std::vector<int>{0, 2}));
}

// ---- Queries against brute force ---------------------------------------------------------------

class BoxTreeRandom : public ::testing::Test {
protected:
    std::mt19937 rng{20240611};
    Polys polys;

    double U(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
    BoxTreeP RandP(double a, double b) { return BoxTreeP(U(a, b), U(a, b), U(a, b)); }

    void SetUp() override {
        for (int k = 0; k < 400; ++k) {
            BoxTreeP const c = RandP(0, 100);
            double const kind = U(0, 1);
            // Mostly small polygons, some flat or point-like, a few large.
            BoxTreeP const h = kind < 0.1    ? BoxTreeP(0, 0, 0)
                               : kind < 0.2  ? BoxTreeP(U(0, 3), U(0, 3), 0)
                               : kind < 0.95 ? RandP(0, 3)
                                             : RandP(10, 40);
            AddPol(polys, BoxTreeBox(c - h, c + h));
        }
    }
};

TEST_F(BoxTreeRandom, StructureInvariants) {
    Tree const tree(polys);
    CheckTree(tree, polys);
}

TEST_F(BoxTreeRandom, BoxQueriesMatchBruteForce) {
    Tree const tree(polys);
    auto const plain = PlainTree(polys);
    auto const leaves = Leaves(*plain);
    for (int q = 0; q < 200; ++q) {
        BoxTreeP const c = RandP(-10, 110);
        BoxTreeP const h = q % 10 == 0 ? BoxTreeP(0, 0, 0) : RandP(0, 15);
        BBox<double> const box = BoxTreeBox(c - h, c + h);
        double const tol = q % 3 == 0 ? 0.0 : U(0, 5);
        int const i = q % 3;
        int const j = (q + 1 + q / 3 % 2) % 3;

        DynamicArray<int> out;
        out.Add(-7, 1);
        tree.CalculateOverlapedBBox(out, box, tol);
        EXPECT_EQ(out[0], -7) << "appended, not emptied";
        auto const want = Expected(
            leaves, [&](Tree const& n) { return polys[n.polIndex]->m_box.IsBoxOverlap(box, tol); },
            false);
        EXPECT_EQ(ToVector(out, 1), want) << "query " << q;

        DynamicArray<int> out2;
        tree.CalculateOverlapedBBox2D(out2, box, i, j, tol);
        auto const want2 = Expected(
            leaves,
            [&](Tree const& n) { return polys[n.polIndex]->m_box.IsBoxOverlap(box, i, j, tol); },
            false);
        EXPECT_EQ(ToVector(out2), want2) << "query " << q << " axes " << i << j;
    }
}

TEST_F(BoxTreeRandom, OrthoPickMatchesBruteForce) {
    Tree const tree(polys);
    auto const plain = PlainTree(polys);
    auto const leaves = Leaves(*plain);
    int hits = 0;
    for (int q = 0; q < 120; ++q) {
        int const axis = q % 6;
        BRay<double> const ray(RandP(0, 100), BoxTreeP(0, 0, 1));
        double const tol = U(0, 4);
        DynamicArray<int> out;
        tree.CalculateOrthoEvent(out, ray, axis, tol);
        int const x = s_xpaxis[axis], y = s_ypaxis[axis];
        auto const want = Expected(
            leaves,
            [&](Tree const& n) {
                BBox<double> const& b = polys[n.polIndex]->m_box;
                BoxTreeP const& o = ray.origin;
                return b.min[x] - tol <= o[x] && o[x] - tol <= b.max[x] && b.min[y] - tol <= o[y] &&
                       o[y] - tol <= b.max[y];
            },
            false);
        EXPECT_EQ(ToVector(out), want) << "query " << q;
        hits += out.Length();
    }
    EXPECT_GT(hits, 0);
    DynamicArray<int> none;
    tree.CalculateOrthoEvent(none, BRay<double>(BoxTreeP(50, 50, 50), BoxTreeP(0, 0, 1)), 6, 1000);
    EXPECT_EQ(none.Length(), 0) << "no view axis, no pick";
}

// The Euclidean distance from p to a box.
double DistToBox(BoxTreeP const& p, BBox<double> const& b) {
    double s = 0;
    for (int a = 0; a < 3; ++a) {
        double const d =
            p[a] < b.min[a] ? b.min[a] - p[a] : (p[a] > b.max[a] ? p[a] - b.max[a] : 0);
        s += d * d;
    }
    return std::sqrt(s);
}

TEST_F(BoxTreeRandom, SegmentQueryFindsEveryPolygonNearTheSegment) {
    Tree const tree(polys);
    auto const plain = PlainTree(polys);
    auto const leaves = Leaves(*plain);
    auto const nearBubble = [](Tree const& n, BoxTreeP const& p0, BoxTreeP const& p1, double tol) {
        return !(DistPntEdg(n.bubble.centre, p0, p1) > n.bubble.radius + tol);
    };
    for (int q = 0; q < 60; ++q) {
        BoxTreeP const p0 = RandP(-10, 110);
        BoxTreeP const p1 = q % 7 == 0 ? p0 : RandP(-10, 110);
        double tol = q % 4 == 0 ? 0.0 : U(0, 3);
        double const tolBefore = tol;
        DynamicArray<int> out;
        tree.CalculateOverlapedAbscissa(out, p0, p1, tol);
        EXPECT_EQ(tol, tolBefore);
        std::vector<int> const got = ToVector(out);

        // Order and pruning: the leaves whose path passes, depth first.
        EXPECT_EQ(got,
                  Expected(
                      leaves, [&](Tree const& n) { return nearBubble(n, p0, p1, tol); }, true));
        // Completeness: a polygon whose box comes within tol of a point of the segment is found.
        std::vector<bool> found(polys.Length(), false);
        for (int k : got) found[k] = true;
        for (int k = 0; k < polys.Length(); ++k) {
            double best = 1e300;
            for (int s = 0; s <= 200; ++s) {
                BoxTreeP pt;
                pt.EvalOnEdge(p0, p1, s / 200.0);
                best = std::min(best, DistToBox(pt, polys[k]->m_box));
            }
            if (best <= tol) {
                EXPECT_TRUE(found[k]) << "polygon " << k << " query " << q;
            }
        }
    }
}

TEST_F(BoxTreeRandom, PerspectivePickFindsWhatTheRayHits) {
    Tree const tree(polys);
    auto const plain = PlainTree(polys);
    auto const leaves = Leaves(*plain);
    int hits = 0;
    for (int q = 0; q < 80; ++q) {
        // Aim at the centre of a polygon's box, from outside the model or from within it.
        int const aim = static_cast<int>(U(0, polys.Length() - 1e-9));
        BBox<double> const& ab = polys[aim]->m_box;
        BoxTreeP const target = (ab.min + ab.max) * 0.5;
        BoxTreeP const eye = q % 2 == 0 ? RandP(-100, 200) : RandP(20, 80);
        BoxTreeP const dir = (target - eye).Unit();
        if (eye.Dist(target) < 1) continue;
        BRay<double> const ray(eye + dir * U(0.5, 5), dir);
        double const pick = U(0.05, 2);
        DynamicArray<int> out;
        tree.CalculatePerspectiveEvent(out, ray, eye, pick);
        std::vector<int> const got = ToVector(out);
        hits += out.Length();

        double const cone = std::atan(pick / eye.Dist(ray.origin));
        auto const pass = [&](Tree const& n) {
            BoxTreeP const v = n.bubble.centre - eye;
            double const d = v.Length();
            return d <= n.bubble.radius || v.Angle(dir) < cone + std::asin(n.bubble.radius / d);
        };
        EXPECT_EQ(got, Expected(leaves, pass, true)) << "query " << q;
        EXPECT_NE(std::find(got.begin(), got.end(), aim), got.end()) << "query " << q;
    }
    EXPECT_GT(hits, 0);
}

// ---- Large meshes: the middle bands are indexed -----------------------------------------------

// Every query of tree and of the reference plain tree over the same polygons, with random
// arguments around the box [lo, hi]^3: the same indexes in the same order.
void ExpectSameAnswers(Tree const& tree, Tree const& plain, double lo, double hi, int count) {
    std::mt19937 rng(4711);
    auto const u = [&rng](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    auto const point = [&]() { return BoxTreeP(u(lo, hi), u(lo, hi), u(lo, hi)); };
    int found = 0;
    for (int q = 0; q < count; ++q) {
        DynamicArray<int> a;
        DynamicArray<int> b;
        auto const same = [&](char const* what) {
            EXPECT_EQ(ToVector(a), ToVector(b)) << what << ", query " << q;
            found += a.Length();
            a.Reset();
            b.Reset();
        };
        BoxTreeP const c = point();
        double const reach = (hi - lo) * (q % 5 == 0 ? 0.2 : 0.02);
        BoxTreeP const h(u(0, reach), u(0, reach), u(0, reach));
        BBox<double> const box = BoxTreeBox(c - h, c + h);
        double const tol = q % 4 == 0 ? 0.0 : u(0, (hi - lo) * 0.01);
        tree.CalculateOverlapedBBox(a, box, tol);
        plain.CalculateOverlapedBBox(b, box, tol);
        same("box");
        tree.CalculateOverlapedBBox2D(a, box, q % 3, (q + 1) % 3, tol);
        plain.CalculateOverlapedBBox2D(b, box, q % 3, (q + 1) % 3, tol);
        same("box 2D");
        BRay<double> const ortho(c, BoxTreeP(0, 0, 1));
        tree.CalculateOrthoEvent(a, ortho, q % 6, tol);
        plain.CalculateOrthoEvent(b, ortho, q % 6, tol);
        same("ortho pick");
        BoxTreeP const far = point();
        tree.CalculateOverlapedAbscissa(a, c, far, tol);
        plain.CalculateOverlapedAbscissa(b, c, far, tol);
        same("segment");
        BoxTreeP const eye = q % 2 == 0 ? point() * 2.0 : point();
        BoxTreeP const dir = (far - eye).Unit();
        BRay<double> const ray(eye + dir * u(0.1, 2.0), dir);
        double const pick = u(0.001, 0.5);
        tree.CalculatePerspectiveEvent(a, ray, eye, pick);
        plain.CalculatePerspectiveEvent(b, ray, eye, pick);
        same("perspective pick");
    }
    EXPECT_GT(found, count) << "the queries must find something";
}

// The faces of the cube [0, 10]^3 as grids of m x m squares: on every split plane a band of
// squares of the four faces across it.
void AddGridCube(Polys& polys, int m) {
    double const h = 10.0 / m;
    for (int a = 0; a < 3; ++a)
        for (int side = 0; side < 2; ++side)
            for (int p = 0; p < m; ++p)
                for (int q = 0; q < m; ++q) {
                    BoxTreeP lo;
                    BoxTreeP hi;
                    lo[a] = hi[a] = side * 10.0;
                    lo[(a + 1) % 3] = p * h;
                    hi[(a + 1) % 3] = (p + 1) * h;
                    lo[(a + 2) % 3] = q * h;
                    hi[(a + 2) % 3] = (q + 1) * h;
                    AddPol(polys, BoxTreeBox(lo, hi));
                }
}

TEST(BoxTreeBands, LargeMeshAnswersAsThePlainTree) {
    Polys polys;
    AddGridCube(polys, 40);
    // Long polygons across the cube, which every band holds, and small ones inside it.
    std::mt19937 rng(99);
    auto const u = [&rng](double a, double b) {
        return std::uniform_real_distribution<double>(a, b)(rng);
    };
    for (int k = 0; k < 300; ++k) {
        BoxTreeP const c(u(0, 10), u(0, 10), u(0, 10));
        BoxTreeP const h = k % 10 == 0 ? BoxTreeP(u(2, 6), u(0, 0.2), u(0, 0.2))
                                       : BoxTreeP(u(0, 0.3), u(0, 0.3), 0);
        AddPol(polys, BoxTreeBox(c - h, c + h));
    }
    Tree const tree(polys);
    CheckTree(tree, polys);
    auto const plain = PlainTree(polys);
    EXPECT_GT(MostDirectLeaves(*plain), 300) << "the case must fill the bands";
    // A node keeps two lower and two upper leaves, a band of at most eight, and the few
    // polygons that reach into the middle band along all three axes.
    EXPECT_LE(MostDirectLeaves(tree), 32);
    ExpectSameAnswers(tree, *plain, -1, 11, 300);
}

TEST(BoxTreeBands, BoxesThatAreNotFiniteStayLeaves) {
    // Boxes holding NaNs pass every test that compares with them, and cannot be held by a
    // band node's sphere; an infinite box makes every polygon reach into the root's band.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        char const* what;
        std::vector<BBox<double>> odd;
    } const cases[] = {
        {"NaN corners",
         {BoxTreeBox(BoxTreeP(nan, 1, 1), BoxTreeP(2, 2, 2)),
          BoxTreeBox(BoxTreeP(5, 5, 5), BoxTreeP(6, nan, 6))}},
        {"infinite corner", {BoxTreeBox(BoxTreeP(1, 1, 1), BoxTreeP(inf, 2, 2))}},
        {"huge corners",
         {BoxTreeBox(BoxTreeP(-1e308, 0, 0), BoxTreeP(1e308, 1, 1)),
          BoxTreeBox(BoxTreeP(1e308, 0, 0), BoxTreeP(1e308, 1, 1))}},
    };
    for (Case const& c : cases) {
        Polys polys;
        AddGridCube(polys, 12);
        int const first = polys.Length();
        for (auto const& b : c.odd) AddPol(polys, b);
        polys.AddEmpty(16);
        polys.Replace(nullptr, polys.Length() - 1);
        Tree const tree(polys);
        auto const plain = PlainTree(polys);
        SCOPED_TRACE(c.what);
        ExpectSameAnswers(tree, *plain, -1, 11, 100);
        // Every odd polygon is still one leaf of the tree.
        std::vector<int> seen(polys.Length(), 0);
        for (auto const& l : Leaves(tree)) ++seen[l.pol];
        for (int k = first; k + 1 < polys.Length(); ++k) EXPECT_EQ(seen[k], 1) << k;
    }
}

TEST(BoxTree, PerspectivePickEdgeCases) {
    Polys polys;
    AddPol(polys, BoxTreeBox(BoxTreeP(-1, -1, 9), BoxTreeP(1, 1, 11)));   // 0: ahead
    AddPol(polys, BoxTreeBox(BoxTreeP(-1, -1, -11), BoxTreeP(1, 1, -9))); // 1: behind
    AddPol(polys,
           BoxTreeBox(BoxTreeP(9, -1, -1), BoxTreeP(11, 1, 1))); // 2: at the side, at right angles
    AddPol(polys, BoxTreeBox(BoxTreeP(4, -1, 9), BoxTreeP(6, 1, 11))); // 3: ahead, off the ray
    Tree const tree(polys);
    BoxTreeP const eye(0, 0, 0);
    BRay<double> const ray(BoxTreeP(0, 0, 1), BoxTreeP(0, 0, 1));

    DynamicArray<int> out;
    tree.CalculatePerspectiveEvent(out, ray, eye, 0.01);
    EXPECT_EQ(ToVector(out), std::vector<int>{0});
    out.Reset();
    tree.CalculatePerspectiveEvent(out, ray, eye, 0.6); // about 31 degrees: reaches 3
    EXPECT_EQ(ToVector(out), (std::vector<int>{0, 3}));

    // The eye at the ray's origin: the cone's half angle is a right angle, so everything not
    // behind the eye passes; with a pick radius of 0 the ratio is not a number and nothing does.
    BRay<double> const atEye(eye, BoxTreeP(0, 0, 1));
    out.Reset();
    tree.CalculatePerspectiveEvent(out, atEye, eye, 0.5);
    EXPECT_EQ(ToVector(out), (std::vector<int>{0, 3, 2})) << "depth first: 0 and 3 lie above";
    out.Reset();
    tree.CalculatePerspectiveEvent(out, atEye, eye, 0.0);
    EXPECT_EQ(out.Length(), 0);

    // A bubble centred on the eye passes, also a point at the eye.
    Polys around;
    AddPol(around, BoxTreeBox(BoxTreeP(-1, -1, -1), BoxTreeP(1, 1, 1)));
    AddPol(around, BoxTreeBox(eye, eye));
    Tree const t2(around);
    out.Reset();
    t2.CalculatePerspectiveEvent(out, BRay<double>(BoxTreeP(0, 0, -5), BoxTreeP(0, 0, -1)), eye,
                                 0.0);
    EXPECT_EQ(ToVector(out), (std::vector<int>{0, 1}));
}

TEST(BoxTree, PerspectivePickFromWithinTheModel) {
    // The eye stands inside the root's bubble, looking away from its centre, at a polygon
    // right in front of it: the root must not be rejected for facing away.
    Polys polys;
    AddPol(polys, BoxTreeBox(BoxTreeP(-11, -1, -1), BoxTreeP(-9, 1, 1))); // 0: in front of the eye
    for (int k = 0; k < 5; ++k)
        AddPol(polys, BoxTreeBox(BoxTreeP(60 + 5 * k, -1, -1), BoxTreeP(62 + 5 * k, 1, 1)));
    AddPol(polys, BoxTreeBox(BoxTreeP(100, -30, -30), BoxTreeP(101, 30, 30)));
    Tree const tree(polys);
    BoxTreeP const eye(0, 0, 0);
    DynamicArray<int> out;
    tree.CalculatePerspectiveEvent(out, BRay<double>(BoxTreeP(-1, 0, 0), BoxTreeP(-1, 0, 0)), eye,
                                   0.01);
    EXPECT_EQ(ToVector(out), std::vector<int>{0});

    // Close to a bubble, its outline is seen under asin(r / d), well beyond atan(r / d): a
    // polygon at the edge of the view of a nearby group is still found.
    Polys near;
    AddPol(near, BoxTreeBox(BoxTreeP(-1, 9, -1), BoxTreeP(1, 11, 1)));   // 0
    AddPol(near, BoxTreeBox(BoxTreeP(-1, -11, -1), BoxTreeP(1, -9, 1))); // 1
    AddPol(near, BoxTreeBox(BoxTreeP(-1, -1, 9), BoxTreeP(1, 1, 11)));   // 2
    Tree const t2(near);
    // The root's bubble: centre (0, 0, 5), radius about 16.2; the eye 17 from it, looking at
    // polygon 0 about 64 degrees off the direction to that centre.
    BoxTreeP const e2(0, 0, -12);
    BoxTreeP const dir = (BoxTreeP(0, 10, 0) - e2).Unit();
    out.Reset();
    t2.CalculatePerspectiveEvent(out, BRay<double>(e2 + dir, dir), e2, 0.01);
    EXPECT_EQ(ToVector(out), std::vector<int>{0});
}

} // namespace

// ---- Overlapping pairs by a sweep
// -----------------------------------------------------------------

namespace {

// The pairs of the double loop with the exact test, each list ascending: a box of unknown
// extent (inverted or NaN) is paired with every other that takes part when pairMissing.
// Checked for both settings; the number of pairs found without pairMissing is returned.
std::size_t ExpectEveryPairTried(std::vector<BBox<double>> const& boxes,
                                 std::vector<char> const& has, double margin) {
    int const n = static_cast<int>(boxes.size());
    auto known = [&](int k) {
        for (int a = 0; a < 3; ++a)
            if (!(boxes[std::size_t(k)].min[a] <= boxes[std::size_t(k)].max[a])) return false;
        return true;
    };
    std::size_t found = 0;
    for (bool pairMissing : {true, false}) {
        LaterBoxLists later;
        LaterOverlappingBoxes(boxes, has, margin, pairMissing, later);
        EXPECT_EQ(later.Count(), n);
        if (later.Count() != n) return 0;
        std::size_t pairs = 0;
        int wrong = 0;
        for (int i = 0; i < n; ++i) {
            std::vector<int> want;
            for (int k = i + 1; k < n; ++k) {
                if (!has[std::size_t(i)] || !has[std::size_t(k)]) continue;
                bool const take =
                    known(i) && known(k)
                        ? boxes[std::size_t(i)].IsBoxOverlap(boxes[std::size_t(k)], margin)
                        : pairMissing;
                if (take) want.push_back(k);
            }
            pairs += want.size();
            if (std::vector<int>(later[i].begin(), later[i].end()) != want) {
                ADD_FAILURE() << "box " << i << (pairMissing ? " (unknown extents paired)" : "");
                if (++wrong > 5) break;
            }
        }
        EXPECT_EQ(later.PairCount(), pairs);
        found = pairs;
    }
    return found;
}

// Random boxes on a small range (many overlaps, boxes that only touch, and equal lower x), some
// inverted, some NaN, some not taking part.
TEST(LaterOverlappingBoxes, EqualsEveryPairTried) {
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> cell(0, 12);
    for (int round = 0; round < 200; ++round) {
        int const n = 1 + round % 37;
        double const margin = (round % 3) * 0.5;
        std::vector<BBox<double>> boxes(n);
        std::vector<char> has(n, 1);
        for (int k = 0; k < n; ++k) {
            int const kind = cell(rng);
            if (kind == 0) continue; // inverted: an extent not known
            if (kind == 1) has[k] = 0;
            BBox<double>& b = boxes[k];
            for (int a = 0; a < 3; ++a) {
                double const lo = cell(rng);
                b.min[a] = lo;
                b.max[a] = lo + cell(rng) % 4;
            }
            b.valid = true;
            if (kind == 2) b.max.y = std::nan("");
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        ExpectEveryPairTried(boxes, has, margin);
    }
}

// Sets large enough for a tree of several levels: long thin boxes across a ring (the lines of a
// jittered outline, each overlapping many of its neighbours), flat boxes in one plane, boxes
// with infinite ends, inverted and NaN boxes among them.
TEST(LaterOverlappingBoxes, LargeSetsEqualEveryPairTried) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double const inf = std::numeric_limits<double>::infinity();
    for (int round = 0; round < 12; ++round) {
        int const n = 150 + 97 * round;
        double const margin = round % 3 == 0 ? 0.0 : 1e-3 * round;
        std::vector<BBox<double>> boxes(static_cast<std::size_t>(n));
        std::vector<char> has(static_cast<std::size_t>(n), 1);
        for (int k = 0; k < n; ++k) {
            BBox<double>& b = boxes[std::size_t(k)];
            double const a = 2 * std::numbers::pi * k / n;
            double const r0 = 5 * (1 + 0.3 * (unit(rng) - 0.5));
            double const r1 = 5 * (1 + 0.3 * (unit(rng) - 0.5));
            double const a1 = a + 2 * std::numbers::pi / n;
            // Flat in y on odd rounds, else standing up to half a unit.
            Vec3<double> const p(r0 * std::cos(a), 0.0, r0 * std::sin(a));
            Vec3<double> const q(r1 * std::cos(a1), round % 2 ? 0.0 : 0.5 * unit(rng),
                                 r1 * std::sin(a1));
            for (int c = 0; c < 3; ++c) {
                b.min[c] = std::min(p[c], q[c]);
                b.max[c] = std::max(p[c], q[c]);
            }
            b.valid = true;
            int const kind = int(unit(rng) * 40);
            if (kind == 0) b.max.x = inf;
            if (kind == 1) b.min.z = -inf;
            if (kind == 2) std::swap(b.min.x, b.max.x);
            if (kind == 3) b.min.y = std::nan("");
            if (kind == 4) has[std::size_t(k)] = 0;
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Neighbours across the ring overlap: the lists are not near empty.
        EXPECT_GT(ExpectEveryPairTried(boxes, has, margin), std::size_t(n) / 4);
    }
}

// Two combs, one of long boxes across x stacked in y, one of long boxes across y stacked in x:
// a sweep along any axis would try a great share of all boxes for every box, so the box tree
// answers; with boxes of infinite extent and of unknown extent among them.
TEST(LaterOverlappingBoxes, TwoCombsEqualEveryPairTried) {
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    double const inf = std::numeric_limits<double>::infinity();
    int const n = 2400;
    for (double margin : {0.0, 2e-3}) {
        std::vector<BBox<double>> boxes(static_cast<std::size_t>(n));
        std::vector<char> has(static_cast<std::size_t>(n), 1);
        for (int k = 0; k < n; ++k) {
            BBox<double>& b = boxes[std::size_t(k)];
            double const t = 10 * unit(rng);
            if (k % 2 == 0) {
                b.min = Vec3<double>(0, t, 0);
                b.max = Vec3<double>(10, t + 1e-2, 0);
            } else {
                b.min = Vec3<double>(20 + t, 0, 0);
                b.max = Vec3<double>(20 + t + 1e-2, 10, 0);
            }
            b.valid = true;
            if (k % 401 == 7) b.max.x = inf;
            if (k % 503 == 11) b.min.y = std::nan("");
        }
        SCOPED_TRACE(testing::Message() << "margin " << margin);
        EXPECT_GT(ExpectEveryPairTried(boxes, has, margin), std::size_t(n));
    }
}

} // namespace
