// The flat copy of a polygon set against the set it copies: the same polygons, corners, elements
// and points, and the walk over shared points in the set's own order from every start, on sets
// with null slots, several objects, objects that share a point, polygons that name a point
// twice, two-point polygons, no topology and a topology older than the polygons, with the walk's
// marks and each polygon's place in it; and the copy made in working room of the caller's,
// whatever the room held.

#include "mesh/polys/PolysFlat.h"
#include "IntArrayKit.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"

#include "../../support/MemElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using V3 = Vec3<double>;

struct PolysFlatSet {
    MemElements elems;
    Polys s{elems};
    int Pt(V3 const& p) { return s.m_pnts.AddPoint(p, 64); }
    void Add(std::vector<int> const& idx) { ASSERT_TRUE(s.AddPol(Arr(idx), 64)); }
    void Topo() {
        s.ResetTopo();
        s.m_polTopo.AllocPntPolI();
    }
};

// An n x n grid of quads at height z over points of its own, its quads in random order.
void PolysFlatGrid(PolysFlatSet& t, int n, double z, std::mt19937& gen) {
    int const base = t.s.m_pnts.Length();
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) t.Pt(V3(i, j, z));
    std::vector<std::vector<int>> quads;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            int const a = base + i * (n + 1) + j;
            quads.push_back({a, a + n + 1, a + n + 2, a + 1});
        }
    std::shuffle(quads.begin(), quads.end(), gen);
    for (auto const& q : quads) t.Add(q);
}

// n triangles around a middle point at height z (a fan, closed into a cone's side when
// closed), over points of their own; answers the middle.
int PolysFlatFan(PolysFlatSet& t, int n, double z, bool closed = false) {
    int const middle = t.Pt(V3(0, 0, z + 1));
    auto rim = [&](int k) {
        double const a = 6.283185307179586 * k / n;
        return t.Pt(V3(std::cos(a), std::sin(a), z));
    };
    int const first = rim(0);
    int prev = first;
    for (int k = 1; k <= n; ++k) {
        int const next = closed && k == n ? first : rim(k);
        t.Add({middle, prev, next});
        prev = next;
    }
    return middle;
}

struct PolysFlatCase {
    char const* name;
    std::function<void(PolysFlatSet&, std::mt19937&)> make;
    bool reaches = true; // a walk gets beyond its start: the set knows the points' uses
};

PolysFlatCase const c_polys_flat_cases[] = {
    // Large enough for the set's walk to switch to neighbour lists of its own part of the way.
    {"a large grid with null slots and loose triangles",
     [](PolysFlatSet& t, std::mt19937& gen) {
         PolysFlatGrid(t, 80, 0, gen);
         for (int k = 0; k < 4; ++k) {
             int const a = t.Pt(V3(90 + k, 0, 0)), b = t.Pt(V3(91 + k, 0, 0)),
                       c = t.Pt(V3(90 + k, 1, 0));
             t.Add({a, b, c});
         }
         t.Topo();
         std::vector<int> gone;
         for (int i = 5; i < t.s.m_pols.Length(); i += 13) gone.push_back(i);
         t.s.SetPolNull(Arr(gone));
     }},
    {"two objects that share one point and a third apart",
     [](PolysFlatSet& t, std::mt19937& gen) {
         PolysFlatGrid(t, 4, 0, gen);
         PolysFlatGrid(t, 3, 5, gen);
         int const shared = t.s.m_pols[0]->m_polPnt[0];
         int const a = t.Pt(V3(0, 0, 9)), b = t.Pt(V3(1, 0, 9));
         t.Add({shared, a, b});
         t.Add({a, b, t.s.m_pols[20]->m_polPnt[2]}); // into the second grid
         PolysFlatGrid(t, 2, 20, gen);
         t.Topo();
     }},
    {"polygons that name a point twice, two-point polygons and points of no polygon",
     [](PolysFlatSet& t, std::mt19937&) {
         for (int k = 0; k < 12; ++k) t.Pt(V3(k, k % 3, 0));
         t.Add({0, 1, 1, 2});
         t.Add({2, 3});
         t.Add({3, 4, 5, 4, 6});
         t.Add({7, 8, 9, 7});
         t.Add({9, 10});
         // A warped quad and a concave one: not clear.
         int const w = t.Pt(V3(0, 0, 5));
         t.Add({w, t.Pt(V3(1, 0, 5)), t.Pt(V3(1, 1, 5.5)), t.Pt(V3(0, 1, 5))});
         t.Add({t.Pt(V3(0, 0, 7)), t.Pt(V3(2, 0, 7)), t.Pt(V3(0.5, 0.5, 7)), t.Pt(V3(0, 2, 7))});
         t.Topo();
     }},
    // Points that thousands of polygons use: the neighbour lists name them in place of their
    // polygons; large enough for the set's walk to switch to its lists too.
    {"a fan, a double cone and a grid sharing points with them",
     [](PolysFlatSet& t, std::mt19937& gen) {
         int const middle = PolysFlatFan(t, 5000, 0);
         PolysFlatGrid(t, 6, 4, gen);
         t.Add({middle, t.s.m_pols[5000]->m_polPnt[0], t.s.m_pols[5001]->m_polPnt[1]});
         // Two cones on one rim, the lower one's triangles after the grid's.
         int const top = PolysFlatFan(t, 300, 8, true);
         int const bottom = t.Pt(V3(0, 0, 7));
         std::vector<int> rim;
         for (int i = t.s.m_pols.Length() - 300; i < t.s.m_pols.Length(); ++i)
             rim.push_back(t.s.m_pols[i]->m_polPnt[1]);
         for (std::size_t k = 0; k < rim.size(); ++k)
             t.Add({bottom, rim[(k + 1) % rim.size()], rim[k]});
         t.Add({top, bottom, rim[0]}); // a triangle through both apexes
         t.Topo();
     }},
    {"no topology", [](PolysFlatSet& t, std::mt19937& gen) { PolysFlatGrid(t, 5, 0, gen); }, false},
    {"a topology older than the polygons",
     [](PolysFlatSet& t, std::mt19937& gen) {
         PolysFlatGrid(t, 5, 0, gen);
         t.Topo();
         PolysFlatGrid(t, 2, 3, gen);
         t.Add({0, t.s.m_pnts.Length() - 1, t.s.m_pnts.Length() - 2});
     }},
};

} // namespace

TEST(PolysFlat, ACopyHoldsTheSetsPolygonsAndWalksInItsOrder) {
    std::mt19937 gen(5505);
    int totalShared = 0; // quads whose sides are all shared, in every case
    for (PolysFlatCase const& c : c_polys_flat_cases) {
        SCOPED_TRACE(c.name);
        PolysFlatSet t;
        c.make(t, gen);
        for (int p = 0; p < t.s.m_pnts.Length(); p += 3) t.s.m_pnts.m_pnts[p].m_tag = 7 * p + 1;
        int elem = 0;
        for (int i = 0; i < t.s.m_pols.Length(); ++i)
            if (Pol* p = t.s.m_pols[i]) p->m_elemI = elem++ % 5 == 0 ? -1 : elem;
        PolysFlat const flat(t.s);
        EXPECT_TRUE(flat.Matches(t.s));
        int const np = t.s.m_pols.Length();
        int sharedQuads = 0;
        std::size_t splitCorners = 0;
        ASSERT_EQ(flat.PolCount(), np);
        ASSERT_EQ(flat.PntCount(), t.s.m_pnts.Length());
        for (int i = 0; i < np; ++i) {
            Pol const* p = t.s.m_pols[i];
            ASSERT_EQ(flat.Present(i), p != nullptr) << i;
            if (p == nullptr) {
                EXPECT_EQ(flat.CornerCount(i), 0);
                continue;
            }
            EXPECT_TRUE(flat.OwnStore(i));
            std::size_t const m = std::size_t(p->Length());
            splitCorners += m >= 3 ? 3 * (m - 2) : m;
            int const* c = p->m_polPnt.m_buffer;
            EXPECT_EQ(flat.ClearQuad(i),
                      p->Length() == 4 && Polys::IsClearQuad(c, t.s.m_pnts.m_pnts[c[0]].m_pos,
                                                             t.s.m_pnts.m_pnts[c[1]].m_pos,
                                                             t.s.m_pnts.m_pnts[c[2]].m_pos,
                                                             t.s.m_pnts.m_pnts[c[3]].m_pos))
                << i;
            // Each side a side of another clear quad that a use of its first point names.
            bool shared = flat.ClearQuad(i);
            for (int k = 0; k < 4 && shared; ++k) {
                int const a = c[k], b = c[(k + 1) % 4];
                DynamicArray<PPI> const* uses =
                    a < t.s.m_polTopo.m_pntPolI.Length() ? t.s.m_polTopo.m_pntPolI[a] : nullptr;
                bool met = false;
                for (int u = 0; uses != nullptr && u < uses->Length(); ++u) {
                    int const j = (*uses)[u].m_pol;
                    if (j == i || !flat.ClearQuad(j)) continue;
                    for (int m = 0; m < 4; ++m) {
                        int const p0 = flat.Corners(j)[m], p1 = flat.Corners(j)[(m + 1) % 4];
                        met = met || (p0 == a && p1 == b) || (p0 == b && p1 == a);
                    }
                }
                shared = met;
            }
            EXPECT_EQ(flat.SidesShared(i), shared) << i;
            sharedQuads += shared;
            EXPECT_EQ(flat.Elem(i), p->m_elemI);
            ASSERT_EQ(flat.CornerCount(i), p->Length());
            for (int k = 0; k < p->Length(); ++k) EXPECT_EQ(flat.Corners(i)[k], p->m_polPnt[k]);
        }
        totalShared += sharedQuads;
        EXPECT_EQ(flat.SplitCorners(), splitCorners);
        for (int p = 0; p < t.s.m_pnts.Length(); ++p) {
            EXPECT_EQ(flat.Pos(p), t.s.m_pnts.m_pnts[p].m_pos);
            EXPECT_EQ(flat.Tag(p), t.s.m_pnts.m_pnts[p].m_tag);
        }
        // Every start of a small set, a spread of a large one's.
        int const step = np > 200 ? np / 37 : 1;
        int walks = 0;
        // The walk's marks and places, as a caller keeps them from one walk to the next: what
        // they held before (a walk from elsewhere, or nothing) is of no account.
        LargeVector<std::uint64_t> reached(3, ~std::uint64_t(0));
        LargeVector<int> place(2, -5);
        for (int start = 0; start < np; start += step) {
            DynamicArray<int> want, got, placed = Arr({9, 9, 9});
            t.s.CalculateConnected_slow(want, nullptr, start);
            flat.Connected(got, start);
            ASSERT_EQ(Vec(got), Vec(want)) << "from " << start;
            walks += want.Length() > 1;
            flat.Connected(placed, start, reached, place);
            ASSERT_EQ(Vec(placed), Vec(want)) << "from " << start;
            ASSERT_EQ(reached.size(), (std::size_t(np) + 63) / 64);
            ASSERT_GE(place.size(), std::size_t(np));
            std::vector<bool> listed(std::size_t(np), false);
            for (int k = 0; k < placed.Length(); ++k) {
                listed[std::size_t(placed[k])] = true;
                EXPECT_EQ(place[std::size_t(placed[k])], k);
            }
            for (int i = 0; i < np; ++i)
                ASSERT_EQ((reached[std::size_t(i) >> 6] >> (i & 63) & 1) != 0,
                          listed[std::size_t(i)])
                    << "from " << start << ", polygon " << i;
            if (np % 64 != 0) {
                EXPECT_EQ(reached.back() >> (np % 64), 0u) << "no polygon past the last";
            }
        }
        EXPECT_EQ(walks > 0, c.reaches);
        // A start that is no slot leaves the list as it was, as the set's walk does, and the
        // marks and places too.
        DynamicArray<int> kept = Arr({4, 5});
        flat.Connected(kept, np);
        flat.Connected(kept, -1);
        EXPECT_EQ(Vec(kept), (std::vector<int>{4, 5}));
        LargeVector<std::uint64_t> const reachedBefore = reached;
        std::size_t const places = place.size();
        flat.Connected(kept, np, reached, place);
        flat.Connected(kept, -1, reached, place);
        EXPECT_EQ(Vec(kept), (std::vector<int>{4, 5}));
        EXPECT_EQ(reached, reachedBefore);
        EXPECT_EQ(place.size(), places);
    }
    EXPECT_GT(totalShared, 0);
}

// Around a point that tens of thousands of triangles use, the copy's lists stay within a few
// entries a corner (listing every polygon around the point in each of their lists would take
// billions), and the walk still reaches them all in the set's order.
TEST(PolysFlat, TheListsAroundAPointOfManyPolygonsStayWithinAFewEntriesACorner) {
    for (int n : {c_polysCrowdedUses - 2, c_polysCrowdedUses + 1, 5000}) {
        SCOPED_TRACE(n);
        PolysFlatSet t;
        PolysFlatFan(t, n, 0, true);
        t.Topo();
        PolysFlat const flat(t.s);
        EXPECT_LE(flat.NeighbourEntries(),
                  std::size_t(c_polysCrowdedUses + 1) * 3 * std::size_t(n));
        for (int start : {0, n / 2, n - 1}) {
            DynamicArray<int> want, got;
            t.s.CalculateConnected_slow(want, nullptr, start);
            flat.Connected(got, start);
            ASSERT_EQ(got.Length(), n);
            ASSERT_EQ(Vec(got), Vec(want)) << "from " << start;
        }
    }
}

// A copy matches the set by its counts: a polygon or point added, or the topology built
// afresh over more points, is seen; an empty copy matches no set, not even an empty one, so
// that a dropped copy is made again.
TEST(PolysFlat, ACopyMatchesTheSetItWasMadeFrom) {
    std::mt19937 gen(1);
    PolysFlatSet t;
    PolysFlatGrid(t, 3, 0, gen);
    t.Topo();
    PolysFlat flat(t.s);
    EXPECT_TRUE(flat.Matches(t.s));
    t.Add({0, 1, 2});
    EXPECT_FALSE(flat.Matches(t.s));
    flat.Build(t.s);
    EXPECT_TRUE(flat.Matches(t.s));
    t.Pt(V3(9, 9, 9));
    EXPECT_FALSE(flat.Matches(t.s));
    flat.Build(t.s);
    EXPECT_GT(flat.SplitCorners(), 0u);
    flat.Reset();
    EXPECT_FALSE(flat.Matches(t.s));
    EXPECT_EQ(flat.SplitCorners(), 0u);
    PolysFlatSet empty;
    EXPECT_FALSE(PolysFlat().Matches(empty.s));
    EXPECT_TRUE(PolysFlat(empty.s).Matches(empty.s));
}

namespace {

// Whether two copies hold the same polygons, kinds, points and walks.
void PolysFlatExpectSame(PolysFlat const& a, PolysFlat const& b) {
    ASSERT_EQ(a.PolCount(), b.PolCount());
    ASSERT_EQ(a.PntCount(), b.PntCount());
    EXPECT_EQ(a.SplitCorners(), b.SplitCorners());
    for (int i = 0; i < a.PolCount(); ++i) {
        ASSERT_EQ(a.Present(i), b.Present(i)) << i;
        EXPECT_EQ(a.OwnStore(i), b.OwnStore(i)) << i;
        EXPECT_EQ(a.ClearQuad(i), b.ClearQuad(i)) << i;
        EXPECT_EQ(a.SidesShared(i), b.SidesShared(i)) << i;
        EXPECT_EQ(a.Elem(i), b.Elem(i)) << i;
        ASSERT_EQ(a.CornerCount(i), b.CornerCount(i)) << i;
        for (int k = 0; k < a.CornerCount(i); ++k) EXPECT_EQ(a.Corners(i)[k], b.Corners(i)[k]);
    }
    for (int p = 0; p < a.PntCount(); ++p) {
        EXPECT_EQ(a.Pos(p), b.Pos(p));
        EXPECT_EQ(a.Tag(p), b.Tag(p));
    }
    int const step = a.PolCount() > 200 ? a.PolCount() / 23 : 1;
    for (int start = 0; start < a.PolCount(); start += step) {
        DynamicArray<int> x, y;
        a.Connected(x, start);
        b.Connected(y, start);
        ASSERT_EQ(Vec(x), Vec(y)) << "from " << start;
    }
}

} // namespace

// A copy made in working room of the caller's is the copy made in its own, whatever the room
// held before: room left by a larger set, by a smaller one, or filled with values that name no
// polygon or point; one room serves copy after copy, and a copy in it is made again over an
// older copy.
TEST(PolysFlat, ACopyInTheCallersRoomIsTheSameCopy) {
    std::mt19937 gen(77);
    std::vector<std::unique_ptr<PolysFlatSet>> sets;
    for (PolysFlatCase const& c : c_polys_flat_cases) {
        sets.push_back(std::make_unique<PolysFlatSet>());
        c.make(*sets.back(), gen);
    }
    LargeVector<int> a, b, c;
    PolysFlat kept; // made again in the room over the copy before
    for (int round = 0; round < 2; ++round)
        for (std::size_t k = 0; k < sets.size(); ++k) {
            SCOPED_TRACE(c_polys_flat_cases[k].name);
            Polys const& s = sets[round == 0 ? k : sets.size() - 1 - k]->s;
            if (k % 2 == 1) {
                // Values that name nothing, over more items than the set has.
                a.assign(std::size_t(s.m_pols.Length()) * 3 + 5, -7);
                b.assign(17, 1 << 30);
                c.assign(std::size_t(s.m_pnts.Length()) + 9, s.m_pols.Length() + 3);
            }
            PolysFlat inRoom;
            inRoom.Build(s, a, b, c);
            kept.Build(s, c, a, b); // the room's vectors in other roles
            PolysFlat const own(s);
            PolysFlatExpectSame(inRoom, own);
            PolysFlatExpectSame(kept, own);
            EXPECT_TRUE(inRoom.Matches(s));
        }
}
