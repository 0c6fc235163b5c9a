// The free-end search and the connection of curve ends on many curves, against the pairwise
// definitions they stand for: an end is free when no end of a segment of another curve
// coincides with it; each free end in turn is bridged to its nearest free end not on its own
// segment (the lowest index among equal distances), the partner's own nearest free end being
// joined to the partner unless one is nearer than the first. The set-wide searches must give
// the same ends and the same lines, in the same order.

#include "CursJoinKit.h"

#include "base/PairObj.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

using namespace cursjoin_test;

namespace {

using ScaleEnd = PairObj<BRay<double>, CurPick<double>>;

// Lines at random, with some ends placed exactly on others' ends and some that nearly meet; in
// the XY plane, or (side) in the YZ plane, where every end has the same x.
void ScaleLines(Curs& set, int n, unsigned seed, bool side = false) {
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> at(0, 20), step(-1, 1);
    std::vector<V3> ends;
    for (int k = 0; k < n; ++k) {
        V3 a(at(gen), at(gen), 0);
        if (!ends.empty() && k % 5 == 0) a = ends[std::size_t(gen() % ends.size())];
        V3 const b = a + V3(step(gen), step(gen), k % 7 == 0 ? 1e-9 : 0);
        if (side)
            set.AddLine(V3(5, a.x, a.y + a.z), V3(5, b.x, b.y + b.z), -1, n);
        else
            set.AddLine(a, b, -1, n);
        ends.push_back(a);
        ends.push_back(b);
    }
}

// The pairwise free-end test.
std::vector<std::pair<int, bool>> ScalePairwiseEnds(Curs const& set, double tol) {
    std::vector<std::pair<int, bool>> out;
    for (int j = 0; j < set.CurCount(); ++j) {
        Cur const* c = set.m_curs[j];
        if (c == nullptr || c->m_closed) continue;
        int code = 0;
        for (int k = 0; k < set.CurCount(); ++k)
            if (k != j && set.m_curs[k] != nullptr)
                code |= c->IsCurEndsConnectBB(*set.m_curs[k], tol);
        if ((code & 1) == 0) out.push_back({j, true});
        if ((code & 2) == 0) out.push_back({j, false});
    }
    return out;
}

// The pairwise connection (bridges only: the sets hold no ends nearer than tol).
std::vector<std::pair<V3, V3>> ScalePairwiseConnect(Curs const& set, double tol) {
    Container<ScaleEnd> ends;
    set.CalculateUnconnectedEnds(ends, tol);
    int const m = ends.Length();
    std::vector<unsigned char> used(std::size_t(m), 0);
    auto same = [&](int x, int y) {
        return ends[x]->m_b.m_item == ends[y]->m_b.m_item &&
               ends[x]->m_b.m_edg == ends[y]->m_b.m_edg;
    };
    auto dist = [&](int x, int y) { return ends[x]->m_a.origin.Dist(ends[y]->m_a.origin); };
    auto nearest = [&](int x, int best, double bestD) {
        for (int y = 0; y < m; ++y) {
            if (y == x || used[std::size_t(y)] || same(x, y)) continue;
            double const d = dist(x, y);
            if (d < bestD) {
                bestD = d;
                best = y;
            }
        }
        return best;
    };
    std::vector<std::pair<V3, V3>> lines;
    for (int e = 0; e < m; ++e) {
        if (used[std::size_t(e)]) continue;
        int const c = nearest(e, -1, std::numeric_limits<double>::infinity());
        if (c < 0) continue;
        double const d = dist(e, c);
        EXPECT_GE(d, tol);
        int const f = nearest(c, e, d);
        used[std::size_t(f)] = used[std::size_t(c)] = 1;
        lines.push_back({ends[f]->m_a.origin, ends[c]->m_a.origin});
    }
    return lines;
}

} // namespace

TEST(CursConnectScale, FreeEndsAndBridgesAreThoseOfThePairwiseSearch) {
    double const tol = 1.0 / 630000.0;
    struct Case {
        unsigned seed;
        int lines;
        bool side;
    };
    for (Case const k : {Case{1, 400, false}, Case{2, 400, false}, Case{3, 400, false},
                         Case{4, 400, true}, Case{5, 1500, false}}) {
        SCOPED_TRACE(testing::Message() << "seed " << k.seed << (k.side ? ", side view" : ""));
        Curs set;
        ScaleLines(set, k.lines, k.seed, k.side);
        Container<ScaleEnd> ends;
        set.CalculateUnconnectedEnds(ends, tol);
        std::vector<std::pair<int, bool>> got;
        for (int k = 0; k < ends.Length(); ++k)
            got.push_back(
                {ends[k]->m_b.m_item, ends[k]->m_b.m_edg == 0 && ends[k]->m_b.m_edgPnt == 0});
        EXPECT_EQ(got, ScalePairwiseEnds(set, tol));
        std::vector<std::pair<V3, V3>> const want = ScalePairwiseConnect(set, tol);
        int const before = set.CurCount();
        DynamicArray<int> added;
        set.ConnectCurs(added, 3, tol);
        ASSERT_EQ(added.Length(), int(want.size()));
        for (int k = 0; k < added.Length(); ++k) {
            ASSERT_EQ(added[k], before + k);
            Cur const& line = *set.m_curs[added[k]];
            EXPECT_LT(Start(line).Dist(want[std::size_t(k)].first), 1e-12) << k;
            EXPECT_LT(End(line).Dist(want[std::size_t(k)].second), 1e-12) << k;
            EXPECT_EQ(line.m_sketch, 3);
        }
    }
}
