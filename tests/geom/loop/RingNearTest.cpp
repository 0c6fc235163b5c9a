// The look-ups behind the trimming of an offset ring: the point look-up over hashed cells
// (SegBoxHash) against the uniform grid's, and the tree of the polygon's edges (RingNearTree)
// against testing every edge, on the corpus polygons and on offsets that come within a
// rounding of the limit. Both must give exactly the old answers, since the offsets built on
// them must not change.

#include "OffsetCorpus.h"

#include "geom/loop/LineRingTrim.h"
#include "geom/loop/RingRegion.h"
#include "geom/loop/SegBoxGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace offset_corpus;
using RingNearBox = SegBoxGrid::Box;

std::vector<Case> const& RingNearCorpus() {
    static std::vector<Case> const cases =
        Read(std::string(VEMRO_TEST_DATA_DIR) + "/offset_corpus.txt");
    return cases;
}

std::vector<RingLine> RingNearEdges(std::vector<P2> const& pts) {
    std::vector<RingLine> edges;
    for (size_t k = 0; k < pts.size(); ++k) {
        P2 const& p = pts[k];
        P2 const& q = pts[(k + 1) % pts.size()];
        edges.push_back(RingLine{RingPnt{p.x, p.y}, RingPnt{q.x, q.y}, -1});
    }
    return edges;
}

struct BoxSet {
    std::string name;
    std::vector<RingNearBox> boxes;
    double pad;
};

std::vector<BoxSet> RingNearBoxSets() {
    std::vector<BoxSet> sets;
    std::mt19937 rng(38);
    std::uniform_real_distribution<double> unit(0, 1);
    // The corners of a dense outline: tiny boxes strung along a curve.
    std::vector<RingNearBox> corners;
    for (P2 const& p : Star(20000, 1.0, 0.3, 5)) {
        double const s = 1e-5 * unit(rng);
        corners.push_back(RingNearBox{p.x - s, p.y - s, p.x + s, p.y + 2 * s});
    }
    sets.push_back({"corners along a curve", corners, 0.0});
    // Chain ends: points padded by a tolerance, many of them repeated.
    std::vector<RingNearBox> ends;
    std::vector<P2> const zig = ZigZag(3000, 0.01, 0.02, 0.05);
    for (size_t k = 0; k < zig.size(); ++k) {
        P2 const& p = zig[k % 7 == 0 ? 0 : k];
        ends.push_back(RingNearBox{p.x, p.y, p.x, p.y});
    }
    sets.push_back({"repeated points padded", ends, 1e-9});
    // A few boxes spanning everything among many small ones.
    std::vector<RingNearBox> mixed;
    for (int k = 0; k < 4000; ++k) {
        double const x = 100 * unit(rng), y = 100 * unit(rng);
        double const s = k % 500 == 0 ? 80 : 0.05 * unit(rng);
        mixed.push_back(RingNearBox{x - s, y - s, x + s, y + s});
    }
    sets.push_back({"mixed sizes", mixed, 0.01});
    // Boxes the look-ups leave out, between ordinary ones.
    double const inf = std::numeric_limits<double>::infinity();
    double const nan = std::numeric_limits<double>::quiet_NaN();
    sets.push_back({"left out",
                    {RingNearBox{0, 0, 1, 1}, RingNearBox{2, 2, 1, 1}, RingNearBox{nan, 0, 1, 1},
                     RingNearBox{0, 0, inf, 1}, RingNearBox{0.5, 0.5, 0.5, 0.5},
                     RingNearBox{-inf, -inf, inf, inf}, RingNearBox{0.25, 0, 3, 0.75}},
                    0.0});
    sets.push_back({"nothing to enter", {RingNearBox{nan, nan, nan, nan}}, 0.0});
    return sets;
}

TEST(RingNear, HashedLookUpFindsWhatTheGridFindsInTheSameOrder) {
    std::mt19937 rng(7);
    for (BoxSet const& set : RingNearBoxSets()) {
        SCOPED_TRACE(set.name);
        SegBoxGrid grid;
        grid.Build(set.boxes, set.pad);
        SegBoxHash hash;
        hash.Build(set.boxes, set.pad);
        // Every box's corners (where a look-up sits on a cell's border) and centre, and points
        // scattered over and beyond the boxes' extent.
        std::vector<RingPnt> at;
        double lo = 0, hi = 1;
        for (RingNearBox const& b : set.boxes) {
            if (!std::isfinite(b.x0) || !std::isfinite(b.x1) || !std::isfinite(b.y0) ||
                !std::isfinite(b.y1))
                continue;
            double const x0 = b.x0 - set.pad, x1 = b.x1 + set.pad;
            double const y0 = b.y0 - set.pad, y1 = b.y1 + set.pad;
            at.insert(at.end(), {{x0, y0}, {x1, y1}, {x0, y1}, {x1, y0}, {(x0 + x1) / 2, y0}});
            lo = std::min({lo, x0, y0});
            hi = std::max({hi, x1, y1});
        }
        std::uniform_real_distribution<double> over(lo - 0.1 * (hi - lo), hi + 0.1 * (hi - lo));
        for (int k = 0; k < 20000; ++k) at.push_back({over(rng), over(rng)});
        size_t hits = 0;
        for (RingPnt const& p : at) {
            std::vector<int> fromGrid, fromHash;
            grid.ForEachAt(p.x, p.y, [&](int i) { fromGrid.push_back(i); });
            hash.ForEachAt(p.x, p.y, [&](int i) { fromHash.push_back(i); });
            ASSERT_EQ(fromHash, fromGrid) << "at " << p.x << ", " << p.y;
            hits += fromGrid.size();
        }
        if (set.name != "nothing to enter") {
            EXPECT_GT(hits, at.size() / 10);
        }
    }
}

// What the tree answers without it: every edge whose padded box meets the stretch's box is
// tested.
bool NearByEveryEdge(std::vector<RingLine> const& base, RingPnt const& a, RingPnt const& b,
                     double pad, double limit) {
    RingNearBox const q = RingLineBox(a, b);
    for (RingLine const& l : base) {
        RingNearBox B = RingLineBox(l.a, l.b);
        B = RingNearBox{B.x0 - pad, B.y0 - pad, B.x1 + pad, B.y1 + pad};
        if (!(std::isfinite(B.x0) && std::isfinite(B.y0) && std::isfinite(B.x1) &&
              std::isfinite(B.y1)))
            continue;
        if (std::max(q.x0, B.x0) > std::min(q.x1, B.x1) ||
            std::max(q.y0, B.y0) > std::min(q.y1, B.y1))
            continue;
        if (RingSegDist(a, b, l.a, l.b) < limit) return true;
    }
    return false;
}

TEST(RingNear, TreeAnswersAsTestingEveryEdgeOnTheCorpus) {
    ASSERT_GE(RingNearCorpus().size(), 8u);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.pts.size() > 20000) continue; // the exhaustive test is quadratic
        std::vector<RingLine> const base = RingNearEdges(c.pts);
        for (Expected const& e : c.offsets) {
            SCOPED_TRACE(c.name + " by " + std::to_string(e.dist));
            double const d = std::abs(e.dist);
            double const tol = 1e-9;
            double const limit = d * (1 - 1e-7) - 8 * tol; // as the trimming judges
            RingNearTree const tree(base, limit);
            // Offsets of sampled edges along their normal: at the distance, within a rounding
            // of the limit on both sides, and clearly inside; plus stretches at random.
            int nearCount = 0, farCount = 0;
            size_t const step = std::max<size_t>(1, base.size() / 150);
            for (size_t k = 0; k < base.size(); k += step) {
                RingLine const& l = base[k];
                double const dx = l.b.x - l.a.x, dy = l.b.y - l.a.y;
                double const len = std::hypot(dx, dy);
                if (len == 0) continue;
                double const nx = -dy / len, ny = dx / len;
                for (double off : {d, limit + 1e-13, limit - 1e-13, limit * (1 + 1e-9), 0.5 * d}) {
                    for (double side : {1.0, -1.0}) {
                        double const s = side * off;
                        double const t0 = 0.3 * unit(rng), t1 = 0.7 + 0.3 * unit(rng);
                        RingPnt const a{l.a.x + t0 * dx + s * nx, l.a.y + t0 * dy + s * ny};
                        RingPnt const b{l.a.x + t1 * dx + s * nx, l.a.y + t1 * dy + s * ny};
                        bool const want = NearByEveryEdge(base, a, b, limit, limit);
                        ASSERT_EQ(tree.AnyNearer(a, b, limit), want) << "edge " << k;
                        ++(want ? nearCount : farCount);
                        ++checked;
                    }
                }
            }
            for (int k = 0; k < 200; ++k) {
                P2 const& p = c.pts[static_cast<size_t>(k) * 7919 % c.pts.size()];
                RingPnt const a{p.x + 4 * d * (unit(rng) - 0.5), p.y + 4 * d * (unit(rng) - 0.5)};
                RingPnt const b{a.x + d * (unit(rng) - 0.5), a.y + d * (unit(rng) - 0.5)};
                ASSERT_EQ(tree.AnyNearer(a, b, limit), NearByEveryEdge(base, a, b, limit, limit));
                ++checked;
            }
            // Both answers occur: the comparison is not one-sided. The 10 000-point spiky star
            // is so dense that every sample lies within the distance of some other edge.
            EXPECT_GT(nearCount, 0);
            if (c.pts.size() < 10000) {
                EXPECT_GT(farCount, 0);
            }
        }
    }
    EXPECT_GT(checked, 10000);
}

TEST(RingNear, TreeOverNoEdgesOrEdgesLeftOutFindsNothing) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    std::vector<RingLine> const none;
    RingNearTree const empty(none, 1.0);
    EXPECT_FALSE(empty.AnyNearer(RingPnt{0, 0}, RingPnt{1, 0}, 1.0));
    std::vector<RingLine> const bad{RingLine{RingPnt{nan, 0}, RingPnt{1, 0}, -1},
                                    RingLine{RingPnt{0, 0}, RingPnt{0, 1}, -1}};
    RingNearTree const some(bad, 0.5);
    EXPECT_TRUE(some.AnyNearer(RingPnt{0.2, 0.5}, RingPnt{0.3, 0.5}, 0.5));
    EXPECT_FALSE(some.AnyNearer(RingPnt{0.6, 0.5}, RingPnt{0.7, 0.5}, 0.5));
    // A stretch whose box is not a box (not a number) meets nothing.
    EXPECT_FALSE(some.AnyNearer(RingPnt{nan, 0.5}, RingPnt{0.3, 0.5}, 0.5));
}

// The spans of a line near a segment or inside a wedge, against the line sampled densely: every
// sample inside the span passes the pointwise test, every sample outside fails it (both with a
// rounding's slack). Random lines and their degenerate forms (a point, a line along the segment, a
// wedge side), so that the pruning of the offsets' crossings can only leave out points that the
// trimming itself drops.
TEST(RingNear, SpansAgreeWithThePointwiseTests) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-2, 2);
    auto pnt = [&] { return RingPnt{coord(rng), coord(rng)}; };
    int const samples = 400;
    int inside = 0;
    auto check = [&](RingPnt const& p0, RingPnt const& p1, auto const& in, bool found, double u0,
                     double u1) {
        for (int j = 0; j <= samples; ++j) {
            double const u = double(j) / samples;
            RingPnt const p{p0.x + u * (p1.x - p0.x), p0.y + u * (p1.y - p0.y)};
            bool const strictly = found && u > u0 + 1e-9 && u < u1 - 1e-9;
            bool const outside = !found || u < u0 - 1e-9 || u > u1 + 1e-9;
            if (strictly) {
                ++inside;
                EXPECT_TRUE(in(p, 1e-12)) << "u " << u << " in (" << u0 << ", " << u1 << ")";
            }
            if (outside) {
                EXPECT_FALSE(in(p, -1e-12)) << "u " << u << " in (" << u0 << ", " << u1 << ")";
            }
        }
    };
    for (int trial = 0; trial < 400; ++trial) {
        RingPnt const s0 = pnt();
        RingPnt s1 = pnt();
        RingPnt p0 = pnt();
        RingPnt p1 = pnt();
        if (trial % 10 == 1) p1 = p0;          // a point
        if (trial % 10 == 2) s1 = s0;          // a point source
        if (trial % 10 == 3) p0 = s0, p1 = s1; // along it
        if (trial % 10 == 4) p0 = RingPnt{s0.x + 0.3, s0.y}, p1 = RingPnt{s1.x + 0.3, s1.y};
        double const r = 0.05 + std::abs(coord(rng)) / 2;
        double u0 = 0;
        double u1 = 0;
        bool const found = RingSpanNearSeg(p0, p1, s0, s1, r, u0, u1);
        if (found) {
            EXPECT_LT(u0, u1);
            EXPECT_TRUE(u1 > 0 && u0 < 1);
        }
        auto nearSeg = [&](RingPnt const& p, double slack) {
            return RingPntToSeg(p.x, p.y, s0.x, s0.y, s1.x, s1.y) < r + slack;
        };
        check(p0, p1, nearSeg, found, u0, u1);

        RingWedge const w{pnt(), pnt(), pnt()};
        double const inset = std::abs(coord(rng)) / 20;
        if (trial % 10 == 5) p0 = w.a, p1 = w.m; // along a side
        bool const inW = RingSpanInWedge(p0, p1, w, inset, u0, u1);
        if (inW) {
            EXPECT_LT(u0, u1);
            EXPECT_TRUE(u1 > 0 && u0 < 1);
        }
        auto inWedge = [&](RingPnt const& p, double slack) {
            return RingInWedge(w, p, inset - slack);
        };
        check(p0, p1, inWedge, inW, u0, u1);
    }
    EXPECT_GT(inside, 10000);
}

// The side of a polygon a point lies on, against the crossing parity over every edge, on the
// corpus polygons with their edges in shuffled order and at random points (those within a
// rounding of an edge left out); and the side the offsets of a polygon's edges lie on, inward
// and outward, with the ring of those offsets started anywhere.
TEST(RingNear, SideIndexAgreesWithEveryEdgesParity) {
    std::mt19937 rng(7);
    int checked = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.pts.size() > 20000) continue;
        std::vector<RingLine> edges = RingNearEdges(c.pts);
        std::vector<RingLine> shuffled = edges;
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        RingSideIndex const sides(shuffled);
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (P2 const& p : c.pts) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        std::uniform_real_distribution<double> ux(x0 - 0.1, x1 + 0.1);
        std::uniform_real_distribution<double> uy(y0 - 0.1, y1 + 0.1);
        for (int trial = 0; trial < 300; ++trial) {
            RingPnt const p{ux(rng), uy(rng)};
            bool in = false;
            double nearest = 1e300;
            for (RingLine const& e : edges) {
                nearest = std::min(nearest, RingPntToSeg(p.x, p.y, e.a.x, e.a.y, e.b.x, e.b.y));
                if ((e.a.y > p.y) != (e.b.y > p.y) &&
                    p.x < e.a.x + (p.y - e.a.y) * (e.b.x - e.a.x) / (e.b.y - e.a.y))
                    in = !in;
            }
            if (nearest < 1e-9) continue;
            EXPECT_EQ(sides.Inside(p), in) << c.name << " at " << p.x << " " << p.y;
            ++checked;
        }
        // The offsets of the anticlockwise polygon's edges by dist, positive outward.
        for (double const dist : {0.01, -0.01}) {
            std::vector<RingLine> ring;
            for (RingLine const& e : edges) {
                double const dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
                double const l = std::hypot(dx, dy);
                ring.push_back(RingLine{RingPnt{e.a.x + dist * dy / l, e.a.y - dist * dx / l},
                                        RingPnt{e.b.x + dist * dy / l, e.b.y - dist * dx / l}, -1});
            }
            std::rotate(ring.begin(), ring.begin() + ring.size() / 3, ring.end());
            EXPECT_EQ(sides.OffsetSide(ring, dist), dist > 0 ? -1 : 1) << c.name << " " << dist;
        }
    }
    EXPECT_GT(checked, 2000);
    // Nothing to tell by.
    RingSideIndex const none(std::vector<RingLine>{});
    EXPECT_FALSE(none.Inside(RingPnt{0, 0}));
    EXPECT_EQ(none.OffsetSide({RingLine{RingPnt{0, 0}, RingPnt{1, 0}, -1}}, 0.1), 0);
}

// Checks the wedges by the cells they meet against testing every wedge, along random lines
// in the square [-3, 3]^2 (long and short, and points): every wedge whose triangle the line
// enters is handed over, each once, and at each line's start every wedge that holds it. The
// count of wedges entered.
int RingWedgeIndexAgreesAlongLines(std::vector<RingWedge> const& wedges, std::mt19937& rng,
                                   int trials) {
    std::uniform_real_distribution<double> coord(-3, 3);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    std::uniform_real_distribution<double> len(0.01, 6);
    RingWedgeIndex index;
    index.Build(wedges);
    int entered = 0;
    for (int trial = 0; trial < trials; ++trial) {
        RingPnt const p0{coord(rng), coord(rng)};
        double const t = angle(rng);
        double const l = trial % 3 == 0 ? 0.0 : len(rng) * (trial % 3 == 1 ? 0.05 : 1.0);
        RingPnt const p1{p0.x + l * std::cos(t), p0.y + l * std::sin(t)};
        std::vector<int> seen(wedges.size(), 0);
        index.ForEachAlongUntil(p0, p1, [&](int k) {
            ++seen[static_cast<size_t>(k)];
            return false;
        });
        for (size_t k = 0; k < wedges.size(); ++k) {
            EXPECT_LE(seen[k], 1);
            double u0 = 0;
            double u1 = 0;
            if (RingSpanInWedge(p0, p1, wedges[k], 0.0, u0, u1)) {
                ++entered;
                EXPECT_EQ(seen[k], 1) << "wedge " << k << " trial " << trial;
            }
            if (RingInWedge(wedges[k], p0, 0.0)) {
                bool found = false;
                index.ForEachAt(p0, [&](int j) { found = found || j == static_cast<int>(k); });
                EXPECT_TRUE(found) << "wedge " << k << " at trial " << trial;
            }
        }
        // Stopped at the first wedge handed over.
        int calls = 0;
        bool const stopped = index.ForEachAlongUntil(p0, p1, [&](int) { return ++calls > 0; });
        EXPECT_EQ(stopped, calls == 1);
        EXPECT_LE(calls, 1);
    }
    return entered;
}

// The parts of lines inside wedges, walked cell by cell and passing over the cells where the
// line's part is found inside wedges already, against the union of every wedge's span: the
// same parts of the line from 0 to 1, however many wedges were passed over.
void RingWedgeWalkFindsEveryPart(std::vector<RingWedge> const& wedges, std::mt19937& rng,
                                 int trials) {
    std::uniform_real_distribution<double> coord(-3, 3);
    RingWedgeIndex index;
    index.Build(wedges);
    // Open spans, merged, clipped to [0, 1] at the end.
    using Spans = std::vector<std::pair<double, double>>;
    auto add = [](Spans& spans, double lo, double hi) {
        spans.emplace_back(lo, hi);
        std::sort(spans.begin(), spans.end());
        Spans merged;
        for (auto const& s : spans) {
            if (!merged.empty() && s.first < merged.back().second)
                merged.back().second = std::max(merged.back().second, s.second);
            else
                merged.push_back(s);
        }
        spans = merged;
    };
    auto covered = [](Spans const& spans, double lo, double hi) {
        for (auto const& s : spans)
            if (s.first < lo && hi < s.second) return true;
        return false;
    };
    auto clipped = [](Spans const& spans) {
        Spans out;
        for (auto const& s : spans)
            if (s.second > 0 && s.first < 1)
                out.emplace_back(std::max(s.first, 0.0), std::min(s.second, 1.0));
        return out;
    };
    int passed = 0;
    for (int trial = 0; trial < trials; ++trial) {
        RingPnt const p0{coord(rng), coord(rng)};
        RingPnt const p1{coord(rng), coord(rng)};
        Spans all;
        for (RingWedge const& w : wedges) {
            double u0 = 0;
            double u1 = 0;
            if (RingSpanInWedge(p0, p1, w, 0.0, u0, u1)) add(all, u0, u1);
        }
        Spans walked;
        double lo = 0;
        double hi = 1;
        int visits = 0;
        index.ForEachAlongCells(
            p0, p1,
            [&](double a, double b) {
                lo = a;
                hi = b;
                EXPECT_LE(0.0, a);
                EXPECT_LE(a, b);
                EXPECT_LE(b, 1.0);
                return !covered(walked, a, b);
            },
            [&](int k) {
                ++visits;
                double u0 = 0;
                double u1 = 0;
                if (!RingSpanInWedge(p0, p1, wedges[static_cast<size_t>(k)], 0.0, u0, u1))
                    return RingWedgeIndex::c_goOn;
                add(walked, u0, u1);
                return covered(walked, lo, hi) ? RingWedgeIndex::c_leaveCell
                                               : RingWedgeIndex::c_goOn;
            });
        Spans const want = clipped(all);
        Spans const got = clipped(walked);
        ASSERT_EQ(got.size(), want.size()) << "trial " << trial;
        for (size_t k = 0; k < want.size(); ++k) {
            EXPECT_EQ(got[k].first, want[k].first) << "trial " << trial;
            EXPECT_EQ(got[k].second, want[k].second) << "trial " << trial;
        }
        int entered = 0;
        index.ForEachAlongUntil(p0, p1, [&](int) { return ++entered < 0; });
        passed += entered - visits;
    }
    // The walk passed over wedges where they overlap.
    EXPECT_GT(passed, 0);
}

// Long thin wedges in all directions, as the miters of a spiky outline are, with one not a
// number among them.
TEST(RingNear, WedgeCellsHandOverEveryWedgeALineEnters) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(-3, 3);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    std::uniform_real_distribution<double> len(0.01, 6);
    std::vector<RingWedge> wedges;
    for (int k = 0; k < 300; ++k) {
        RingPnt const a{coord(rng), coord(rng)};
        double const t = angle(rng);
        double const l = len(rng);
        double const w = 0.001 + 0.05 * std::abs(coord(rng)) / 3;
        RingPnt const m{a.x + l * std::cos(t), a.y + l * std::sin(t)};
        RingPnt const b{a.x - w * std::sin(t), a.y + w * std::cos(t)};
        wedges.push_back(k % 2 == 0 ? RingWedge{a, m, b} : RingWedge{b, m, a});
    }
    wedges.push_back(RingWedge{RingPnt{std::nan(""), 0}, RingPnt{1, 1}, RingPnt{0, 1}});
    EXPECT_GT(RingWedgeIndexAgreesAlongLines(wedges, rng, 600), 500);
    RingWedgeWalkFindsEveryPart(wedges, rng, 300);
    RingWedgeIndex none;
    none.Build({});
    EXPECT_EQ(none.Entries(), 0u);
    EXPECT_FALSE(none.ForEachAlongUntil(RingPnt{0, 0}, RingPnt{1, 1}, [](int) { return true; }));
    none.ForEachAt(RingPnt{0, 0}, [](int) { ADD_FAILURE() << "no wedge entered"; });
}

// The square corners of a fine staircase offset far: thousands of wide wedges, each over
// about half of the common extent. Entered in every cell each meets among four per wedge, they
// would take millions of entries; the cells grow instead, and every look-up still finds all.
TEST(RingNear, WedgeCellsStayLinearWhereWideWedgesOverlap) {
    std::mt19937 rng(5);
    std::vector<RingWedge> wedges;
    int const n = 3000;
    for (int k = 0; k < n; ++k) {
        double const s = 1e-3 * k;
        RingPnt const c{-2 + s, 2 - s};
        wedges.push_back(
            RingWedge{RingPnt{c.x, c.y + 3}, RingPnt{c.x + 3, c.y + 3}, RingPnt{c.x + 3, c.y}});
    }
    EXPECT_GT(RingWedgeIndexAgreesAlongLines(wedges, rng, 60), 1000);
    RingWedgeWalkFindsEveryPart(wedges, rng, 60);
    RingWedgeIndex index;
    index.Build(wedges);
    EXPECT_GE(index.Entries(), static_cast<size_t>(n));
    EXPECT_LE(index.Entries(), static_cast<size_t>(40 * n + 64));
    EXPECT_LE(index.FineEntries(), static_cast<size_t>(128 * n + 4096));
}

// The miters of a spiky star's notches offset inward: long thin wedges by the thousand from the
// outline across its middle, each cell there shared by nearly all of them. Finer cells over
// the crowded ones hand over every wedge all the same.
TEST(RingNear, WedgeCellsHandOverEveryWedgeWhereThousandsCross) {
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> angle(0, 6.283185307179586);
    std::uniform_real_distribution<double> radius(0.5, 1.5);
    std::uniform_real_distribution<double> width(1e-4, 4e-3);
    std::vector<RingWedge> wedges;
    int const n = 1200;
    for (int k = 0; k < n; ++k) {
        double const t = angle(rng);
        double const r = radius(rng);
        double const w = width(rng);
        double const c = std::cos(t), s = std::sin(t);
        RingPnt const a{r * c - w * s, r * s + w * c};
        RingPnt const b{r * c + w * s, r * s - w * c};
        // The tip beyond the middle, a little off it.
        RingPnt const m{-(r + 0.5) * c + 0.3 * w * s, -(r + 0.5) * s - 0.3 * w * c};
        wedges.push_back(k % 2 == 0 ? RingWedge{a, m, b} : RingWedge{b, m, a});
    }
    EXPECT_GT(RingWedgeIndexAgreesAlongLines(wedges, rng, 100), 1000);
    RingWedgeWalkFindsEveryPart(wedges, rng, 40);
    RingWedgeIndex index;
    index.Build(wedges);
    EXPECT_GT(index.FineEntries(), 0u);
    EXPECT_LE(index.FineEntries(), static_cast<size_t>(128 * n + 4096));
    // Points near the middle, inside many wedges or few: the look-up finds each holding one.
    std::uniform_real_distribution<double> near(-0.3, 0.3);
    for (int trial = 0; trial < 100; ++trial) {
        RingPnt const p{near(rng), near(rng)};
        bool any = false;
        for (RingWedge const& w : wedges) any = any || RingInWedge(w, p, 1e-9);
        EXPECT_EQ(index.AnyHolds(wedges, p, 1e-9), any) << "trial " << trial;
    }
}

// The quick test that two lines lie apart against their distance: never apart when they come
// within the reach (crossing, touching at an end, parallel and near, or one ending a rounding
// beyond the reach), and apart for most of the random pairs that keep well away.
TEST(RingNear, LinesApartOnlyWhenFartherThanTheReach) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> coord(-1, 1);
    std::uniform_real_distribution<double> unit(0, 1);
    double const reach = 1e-6;
    int far = 0;
    int farApart = 0;
    for (int trial = 0; trial < 20000; ++trial) {
        RingPnt const a0{coord(rng), coord(rng)};
        RingPnt const a1{coord(rng), coord(rng)};
        RingPnt b0{coord(rng), coord(rng)};
        RingPnt b1{coord(rng), coord(rng)};
        double const dx = a1.x - a0.x, dy = a1.y - a0.y;
        double const len = std::hypot(dx, dy);
        switch (trial % 4) {
        case 1: // b ends on a, or just off it to either side, within or beyond the reach
        {
            double const t = unit(rng);
            double const off =
                reach * (trial % 8 == 1 ? 0.999 : 1.001) * (unit(rng) < 0.5 ? -1 : 1);
            b0 = RingPnt{a0.x + t * dx - off * dy / len, a0.y + t * dy + off * dx / len};
            break;
        }
        case 2: // parallel to a, a little beside it
        {
            double const off = reach * (trial % 8 == 2 ? 0.5 : 3.0);
            b0 = RingPnt{a0.x - off * dy / len, a0.y + off * dx / len};
            b1 = RingPnt{a1.x - off * dy / len, a1.y + off * dx / len};
            break;
        }
        case 3: // touching at a shared end
            b0 = a1;
            break;
        default:
            break;
        }
        double const d = RingSegDist(a0, a1, b0, b1);
        bool const apart = RingLinesApart(a0, a1, b0, b1, reach);
        if (apart) {
            EXPECT_GT(d, reach) << "trial " << trial;
        }
        if (d > 0.1) {
            ++far;
            farApart += apart ? 1 : 0;
        }
    }
    EXPECT_GT(far, 1000);
    EXPECT_GT(farApart, far * 3 / 4);
}

// A wedge's depth is the radius of its inscribed circle: its centre lies inside all three sides
// by a hair less than that, no point of the triangle by more, and a line through the centre
// finds a span inside the wedge at any inset below the depth and none above it.
TEST(RingNear, WedgeDepthIsTheDeepestAnyPointLiesInside) {
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> coord(-2, 2);
    std::uniform_real_distribution<double> unit(0, 1);
    int checked = 0;
    for (int trial = 0; trial < 300; ++trial) {
        RingWedge const w{RingPnt{coord(rng), coord(rng)}, RingPnt{coord(rng), coord(rng)},
                          RingPnt{coord(rng), coord(rng)}};
        RingWedgeSides const s = RingSidesOf(w);
        if (!s.valid) continue;
        double const la = std::hypot(w.b.x - w.m.x, w.b.y - w.m.y); // opposite a
        double const lm = std::hypot(w.a.x - w.b.x, w.a.y - w.b.y);
        double const lb = std::hypot(w.m.x - w.a.x, w.m.y - w.a.y);
        double const sum = la + lm + lb;
        RingPnt const centre{(la * w.a.x + lm * w.m.x + lb * w.b.x) / sum,
                             (la * w.a.y + lm * w.m.y + lb * w.b.y) / sum};
        EXPECT_TRUE(RingInWedge(w, centre, s.depth * (1 - 1e-9))) << "trial " << trial;
        EXPECT_FALSE(RingInWedge(w, centre, s.depth * (1 + 1e-9))) << "trial " << trial;
        for (int k = 0; k < 200; ++k) {
            double u = unit(rng);
            double v = unit(rng);
            if (u + v > 1) u = 1 - u, v = 1 - v;
            RingPnt const p{w.a.x + u * (w.m.x - w.a.x) + v * (w.b.x - w.a.x),
                            w.a.y + u * (w.m.y - w.a.y) + v * (w.b.y - w.a.y)};
            EXPECT_FALSE(RingInWedge(w, p, s.depth * (1 + 1e-9))) << "trial " << trial;
        }
        double const t = unit(rng) * 6.283185307179586;
        RingPnt const p0{centre.x - 5 * std::cos(t), centre.y - 5 * std::sin(t)};
        RingPnt const p1{centre.x + 5 * std::cos(t), centre.y + 5 * std::sin(t)};
        double u0 = 0;
        double u1 = 0;
        EXPECT_TRUE(RingSpanInSides(p0, p1, s, s.depth * 0.99, u0, u1)) << "trial " << trial;
        EXPECT_FALSE(RingSpanInSides(p0, p1, s, s.depth * 1.01, u0, u1)) << "trial " << trial;
        ++checked;
    }
    EXPECT_GT(checked, 250);
    // No area: no depth.
    EXPECT_FALSE(RingSidesOf(RingWedge{RingPnt{0, 0}, RingPnt{1, 1}, RingPnt{2, 2}}).valid);
    EXPECT_EQ(RingSidesOf(RingWedge{RingPnt{0, 0}, RingPnt{1, 1}, RingPnt{2, 2}}).depth, 0.0);
}

// The mitred ring of an anticlockwise polygon offset by dist (positive outward), as the legacy
// joiner hands it to the trimming: each edge's offset, extended to where it meets the next
// one's where the two part (the extensions pieces of their own, the triangle between them a
// wedge) and joined to the next one's start by a line where they overlap. Each piece names the
// edge it is the offset of when named is set.
struct MitredRing {
    std::vector<RingLine> ring;
    std::vector<RingWedge> wedges;
};

MitredRing RingNearMitred(std::vector<RingLine> const& edges, double dist, bool named) {
    MitredRing out;
    int const n = static_cast<int>(edges.size());
    auto offset = [&](int k) {
        RingLine const& e = edges[static_cast<size_t>(k)];
        double const dx = e.b.x - e.a.x, dy = e.b.y - e.a.y;
        double const l = std::hypot(dx, dy);
        return RingLine{RingPnt{e.a.x + dist * dy / l, e.a.y - dist * dx / l},
                        RingPnt{e.b.x + dist * dy / l, e.b.y - dist * dx / l}, k, named ? k : -1};
    };
    for (int k = 0; k < n; ++k) {
        RingLine const a = offset(k);
        RingLine const b = offset((k + 1) % n);
        out.ring.push_back(a);
        double u = 0;
        double v = 0;
        if (RingMeet(a.a, a.b, b.a, b.b, u, v) && u > 1 && v < 0) {
            RingPnt const m{a.a.x + u * (a.b.x - a.a.x), a.a.y + u * (a.b.y - a.a.y)};
            out.ring.push_back(RingLine{a.b, m, k, a.base});
            out.ring.push_back(RingLine{m, b.a, (k + 1) % n, b.base});
            out.wedges.push_back(RingWedge{a.b, m, b.a});
        } else {
            out.ring.push_back(RingLine{a.b, b.a, k, a.base});
        }
    }
    return out;
}

double RingNearLoopArea(std::vector<std::vector<RingLine>> const& loops) {
    double sum = 0;
    for (std::vector<RingLine> const& loop : loops)
        for (RingLine const& l : loop) sum += l.a.x * l.b.y - l.b.x * l.a.y;
    return std::abs(sum) / 2;
}

// The region the mitred ring m offset by d sweeps over, as the trimming builds it.
void RingNearRegion(MitredRing const& m, double d, RingRegion<double>& region) {
    region.limit = d * (1 - 1e-7);
    region.inset = d * 1e-7;
    region.wcells.Build(m.wedges);
    for (RingWedge const& w : m.wedges) region.sides.push_back(RingSidesOf(w));
}

// The dead spans of line k of m, the edges of the lines around it its sources, the wedges
// tried first those around wedge around (-1: none), then those around *carried (when given).
void RingNearDeadSpans(RingRegion<double> const& region, MitredRing const& m,
                       std::vector<RingLine> const& edges, int k, double d, RingSpans& spans,
                       int around = -1, int cellWedges = std::numeric_limits<int>::max(),
                       int* carried = nullptr) {
    int const n = static_cast<int>(m.ring.size());
    std::vector<RingSource> near;
    for (int w = -12; w <= 12; ++w) {
        RingLine const& e0 =
            edges[static_cast<size_t>(m.ring[static_cast<size_t>(((k + w) % n + n) % n)].base)];
        near.push_back(RingSource{e0.a, e0.b});
    }
    RingLine const& l = m.ring[static_cast<size_t>(k)];
    DeadSpans(region, l.a, l.b, d * 1e-6, near, around, spans, cellWedges, carried);
}

// The spans cut to the line (0 to 1): all that the crossing pass and the live stretches read.
RingSpans RingNearOnLine(RingSpans const& spans) {
    RingSpans out;
    for (auto const& [lo, hi] : spans)
        if (hi > 0 && lo < 1) out.emplace_back(std::max(lo, 0.0), std::min(hi, 1.0));
    return out;
}

// Each line of a mitred ring is handed the wedge whose meeting point ends it, and a line that
// ends at none the last wedge before it along the ring (the ring's last for those before the
// first wedge). No wedge: none.
TEST(RingNear, LinesAreHandedTheWedgeAtTheirPlaceOnTheRing) {
    std::vector<RingLine> const edges = RingNearEdges(Spiky(200, 5));
    MitredRing const m = RingNearMitred(edges, -0.02, true);
    ASSERT_GT(m.wedges.size(), 20u);
    std::vector<int> around;
    RingWedgesAlong(m.ring, m.wedges, around);
    ASSERT_EQ(around.size(), m.ring.size());
    int const last = static_cast<int>(m.wedges.size()) - 1;
    int expected = last;
    int ending = 0;
    for (size_t k = 0; k < m.ring.size(); ++k) {
        RingLine const& l = m.ring[k];
        for (size_t w = 0; w < m.wedges.size(); ++w) {
            RingPnt const& q = m.wedges[w].m;
            if ((l.a.x == q.x && l.a.y == q.y) || (l.b.x == q.x && l.b.y == q.y)) {
                expected = static_cast<int>(w);
                ++ending;
            }
        }
        EXPECT_EQ(around[k], expected) << "line " << k;
    }
    // Each wedge's meeting point ends the extension before it and the one after.
    EXPECT_EQ(ending, 2 * static_cast<int>(m.wedges.size()));
    // Wedges in another order than the ring's are found all the same, and zeros of either sign
    // are one.
    std::vector<RingWedge> shuffled = m.wedges;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(3));
    std::vector<int> found;
    RingWedgesAlong(m.ring, shuffled, found);
    for (size_t k = 0; k < m.ring.size(); ++k) {
        RingPnt const& q = shuffled[static_cast<size_t>(found[k])].m;
        RingPnt const& p = m.wedges[static_cast<size_t>(around[k])].m;
        EXPECT_TRUE(q.x == p.x && q.y == p.y) << "line " << k;
    }
    std::vector<RingLine> const zeros = {RingLine{RingPnt{1, 1}, RingPnt{0.0, -0.0}},
                                         RingLine{RingPnt{-0.0, 0.0}, RingPnt{2, 1}}};
    std::vector<RingWedge> const atZero = {
        RingWedge{RingPnt{5, 5}, RingPnt{7, 7}, RingPnt{6, 5}},
        RingWedge{RingPnt{1, 1}, RingPnt{-0.0, -0.0}, RingPnt{2, 1}}};
    std::vector<int> zero;
    RingWedgesAlong(zeros, atZero, zero);
    EXPECT_EQ(zero, (std::vector<int>{1, 1}));
    std::vector<int> none;
    RingWedgesAlong(m.ring, std::vector<RingWedge>{}, none);
    EXPECT_EQ(none, std::vector<int>(m.ring.size(), -1));
}

// The wedges tried first (those of the line's neighbours on the ring, or of any other place)
// change how soon a line is found covered, never its dead spans on the line: on the mitred
// rings of spiky stars (where the neighbours' miters cover most lines) and of smooth stars and
// zig-zags (where they cover little), each line's spans are those of the walk through the grid
// alone, and those of every wedge tested in turn.
TEST(RingNear, DeadSpansAreTheSameWhicheverWedgesAreTriedFirst) {
    int lines = 0;
    int covered = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.pts.size() > 2000) continue;
        std::vector<RingLine> const edges = RingNearEdges(c.pts);
        for (Expected const& e : c.offsets) {
            SCOPED_TRACE(c.name + " by " + std::to_string(e.dist));
            MitredRing const m = RingNearMitred(edges, e.dist, true);
            double const d = std::abs(e.dist);
            RingRegion<double> region;
            RingNearRegion(m, d, region);
            std::vector<int> around;
            RingWedgesAlong(m.ring, m.wedges, around);
            int const nw = static_cast<int>(m.wedges.size());
            int const n = static_cast<int>(m.ring.size());
            RingSpans alone;
            RingSpans first;
            int carried = -1; // as the crossing step carries it from line to line
            int next = -1;
            for (int k = 0; k < n; ++k) {
                RingNearDeadSpans(region, m, edges, k, d, alone, -1);
                RingSpans const want = RingNearOnLine(alone);
                RingNearDeadSpans(region, m, edges, k, d, first, around[static_cast<size_t>(k)]);
                EXPECT_EQ(RingNearOnLine(first), want) << "line " << k;
                if (nw > 0) {
                    RingNearDeadSpans(region, m, edges, k, d, first, (k * 7919) % nw);
                    EXPECT_EQ(RingNearOnLine(first), want) << "line " << k << ", far wedge";
                    // A wedge carried from the line before, or any other, tried next.
                    for (int c : {carried, (k * 104729) % nw, -1, nw}) {
                        int hint = c;
                        RingNearDeadSpans(region, m, edges, k, d, first,
                                          around[static_cast<size_t>(k)],
                                          std::numeric_limits<int>::max(), &hint);
                        EXPECT_EQ(RingNearOnLine(first), want) << "line " << k << ", carried " << c;
                        if (c == carried) next = hint;
                        // Handed back: the one found holding the longest part, or as given.
                        EXPECT_TRUE(hint == c || (hint >= 0 && hint < nw)) << "line " << k;
                    }
                    carried = next;
                }
                // Every wedge tested, added to the sources' spans.
                if (k % 7 == 0) {
                    RingSpans all;
                    RingNearDeadSpans(region, m, edges, k, d, all, -1);
                    RingLine const& l = m.ring[static_cast<size_t>(k)];
                    double const inset = region.inset + d * 1e-6;
                    for (RingWedgeSides const& w : region.sides) {
                        double u0 = 0;
                        double u1 = 0;
                        if (w.depth > inset && RingSpanInSides(l.a, l.b, w, inset, u0, u1))
                            AddSpan(all, u0, u1);
                    }
                    EXPECT_EQ(RingNearOnLine(all), want) << "line " << k << ", every wedge";
                }
                covered += want.size() == 1 && want[0] == std::pair{0.0, 1.0};
                ++lines;
            }
        }
    }
    EXPECT_GT(lines, 20000);
    EXPECT_GT(covered, 5000);
}

// A bound on the wedges tested in one cell leaves spans unfound, never finds more: on the
// mitred rings of spiky stars (whose lines near the rim meet thousands of miters), smooth stars
// and zig-zags, both ways and at several sizes, each line's spans under the bound lie inside its
// spans without one, and the lines its neighbours' wedges cover stay covered.
TEST(RingNear, BoundedWalkFindsAPartOfTheDeadSpans) {
    struct Shape {
        char const* name;
        std::vector<P2> pts;
        double dist;
    };
    std::vector<Shape> const shapes = {
        {"spiky star 300", Spiky(300, 5), 0.02},   {"spiky star 1000", Spiky(1000, 5), 0.02},
        {"spiky star 3000", Spiky(3000, 5), 0.02}, {"smooth star", Star(2000, 1, 0.3, 5), 0.05},
        {"zig-zag", ZigZag(500, 0.2, 1, 3), 0.05},
    };
    auto inside = [](RingSpans const& part, RingSpans const& all) {
        for (auto const& [lo, hi] : part) {
            bool in = false;
            for (auto const& [a, b] : all) in = in || (a <= lo && hi <= b);
            if (!in) return false;
        }
        return true;
    };
    long fewer = 0;
    long lines = 0;
    for (Shape const& sh : shapes) {
        std::vector<RingLine> const edges = RingNearEdges(sh.pts);
        for (double const dist : {sh.dist, -sh.dist}) {
            MitredRing const m = RingNearMitred(edges, dist, true);
            double const d = std::abs(dist);
            RingRegion<double> region;
            RingNearRegion(m, d, region);
            std::vector<int> around;
            RingWedgesAlong(m.ring, m.wedges, around);
            for (int const bound : {1, 4, c_deadCellWedges}) {
                SCOPED_TRACE(std::string(sh.name) + " by " + std::to_string(dist) + ", at most " +
                             std::to_string(bound) + " per cell");
                RingSpans all;
                RingSpans part;
                RingSpans carriedPart;
                int carried = -1;
                for (int k = 0; k < static_cast<int>(m.ring.size()); ++k) {
                    int const at = around[static_cast<size_t>(k)];
                    RingNearDeadSpans(region, m, edges, k, d, all, at);
                    RingNearDeadSpans(region, m, edges, k, d, part, at, bound);
                    RingSpans const want = RingNearOnLine(all);
                    RingSpans const got = RingNearOnLine(part);
                    EXPECT_TRUE(inside(got, want)) << "line " << k;
                    // A wedge carried from line to line finds a part too, and no more.
                    RingNearDeadSpans(region, m, edges, k, d, carriedPart, at, bound, &carried);
                    EXPECT_TRUE(inside(RingNearOnLine(carriedPart), want)) << "line " << k;
                    // The neighbours' wedges are tried before any cell, whatever the bound.
                    RingSpans neighbours;
                    RingNearDeadSpans(region, m, edges, k, d, neighbours, at, 0);
                    EXPECT_TRUE(inside(RingNearOnLine(neighbours), got)) << "line " << k;
                    fewer += got != want;
                    ++lines;
                }
            }
        }
    }
    EXPECT_GT(lines, 50000);
    EXPECT_GT(fewer, 1000);
}

// A line that its neighbours' wedges cover only in part is finished by the walk through the
// cells: the wedge that covers the rest lies far from the line's place along the ring, past
// wedges that hold none of it.
TEST(RingNear, ALinePartlyCoveredByItsNeighboursIsFinishedThroughTheCells) {
    // The line from (0, 0) to (10, 0); a thin wedge along it over u 0.1 to 0.6, one across it
    // over u 0.55 to 0.85 and one over 0.975 to 1.025; around them along the ring, wedges far
    // away.
    std::vector<RingWedge> wedges;
    auto far = [&](int count) {
        for (int k = 0; k < count; ++k) {
            double const x = 100 + 3 * static_cast<double>(wedges.size());
            wedges.push_back(RingWedge{RingPnt{x, 50}, RingPnt{x + 1, 52}, RingPnt{x + 2, 50}});
        }
    };
    far(20);
    int const along = static_cast<int>(wedges.size());
    wedges.push_back(RingWedge{RingPnt{1, -0.1}, RingPnt{6, 0}, RingPnt{1, 0.1}});
    far(40);
    int const across = static_cast<int>(wedges.size());
    wedges.push_back(RingWedge{RingPnt{5, -1}, RingPnt{7, 3}, RingPnt{9, -1}});
    wedges.push_back(RingWedge{RingPnt{9.5, -1}, RingPnt{10, 1}, RingPnt{10.5, -1}});
    far(20);
    int const nw = static_cast<int>(wedges.size());
    RingRegion<double> region;
    region.limit = 0.01;
    region.inset = 1e-9;
    region.wcells.Build(wedges);
    for (RingWedge const& w : wedges) region.sides.push_back(RingSidesOf(w));
    RingPnt const p0{0, 0};
    RingPnt const p1{10, 0};
    RingSpans alone;
    DeadSpans(region, p0, p1, 1e-9, {}, -1, alone);
    ASSERT_EQ(alone.size(), 2u);
    EXPECT_NEAR(alone[0].first, 0.1, 1e-6);
    EXPECT_NEAR(alone[0].second, 0.85, 1e-6);
    EXPECT_NEAR(alone[1].first, 0.975, 1e-6);
    EXPECT_NEAR(alone[1].second, 1.025, 1e-6);
    for (int around : {along, along + 1, across, across + 1, 0, nw - 1}) {
        RingSpans first;
        DeadSpans(region, p0, p1, 1e-9, {}, around, first);
        EXPECT_EQ(RingNearOnLine(first), RingNearOnLine(alone)) << "around " << around;
    }
    // Out of the wedges' range: the walk alone.
    RingSpans beyond;
    DeadSpans(region, p0, p1, 1e-9, {}, nw, beyond);
    EXPECT_EQ(beyond, alone);
}

// The spans a ring line's pre-pass finds deep inside the region its ring sweeps over hold only
// points the trimming drops: nearer than the limit to an edge of the polygon (any of them) or
// inside a wedge. Sampled along every line of the mitred rings of the spiky stars, where most
// of the ring lies in such spans.
TEST(RingNear, DeadSpansHoldOnlyPointsTheTrimmingDrops) {
    int sampled = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.name.find("spiky") == std::string::npos || c.pts.size() > 1000) continue;
        std::vector<RingLine> const edges = RingNearEdges(c.pts);
        for (Expected const& e : c.offsets) {
            MitredRing const m = RingNearMitred(edges, e.dist, true);
            double const d = std::abs(e.dist);
            RingRegion<double> region;
            RingNearRegion(m, d, region);
            int const n = static_cast<int>(m.ring.size());
            RingSpans spans;
            for (int k = 0; k < n; ++k) {
                RingPnt const& p0 = m.ring[static_cast<size_t>(k)].a;
                RingPnt const& p1 = m.ring[static_cast<size_t>(k)].b;
                RingNearDeadSpans(region, m, edges, k, d, spans);
                for (auto const& [lo, hi] : spans) {
                    EXPECT_LT(lo, hi);
                    for (int j = 1; j < 8; ++j) {
                        double const u = lo + (hi - lo) * j / 8;
                        if (u <= 0 || u >= 1) continue;
                        RingPnt const p{p0.x + u * (p1.x - p0.x), p0.y + u * (p1.y - p0.y)};
                        bool dropped = false;
                        for (RingLine const& s : edges)
                            dropped = dropped || RingPntToSeg(p.x, p.y, s.a.x, s.a.y, s.b.x,
                                                              s.b.y) < region.limit;
                        for (RingWedge const& w : m.wedges)
                            dropped = dropped || RingInWedge(w, p, region.inset);
                        EXPECT_TRUE(dropped) << c.name << " by " << e.dist << ", line " << k;
                        ++sampled;
                    }
                }
            }
        }
    }
    EXPECT_GT(sampled, 10000);
}

// Two lines of a ring that cross outside the dead spans of both have stretches, among those
// their boxes are entered with, that the crossing pass does not find apart: at the crossing's
// stretches of each, however short. Tested on every crossing of the spiky stars' mitred rings,
// with pairs of live stretches found apart counted to show the filter bites.
TEST(RingNear, LiveStretchesApartNeverHideACrossing) {
    int crossings = 0;
    long apart = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.name.find("spiky") == std::string::npos || c.pts.size() > 1000) continue;
        std::vector<RingLine> const edges = RingNearEdges(c.pts);
        for (Expected const& e : c.offsets) {
            SCOPED_TRACE(c.name + " by " + std::to_string(e.dist));
            MitredRing const m = RingNearMitred(edges, e.dist, true);
            double const d = std::abs(e.dist);
            RingRegion<double> region;
            RingNearRegion(m, d, region);
            int const n = static_cast<int>(m.ring.size());
            std::vector<RingSpans> dead(static_cast<size_t>(n));
            std::vector<RingNearBox> boxes;
            std::vector<int> boxLine;
            RingLiveStretches live;
            for (int k = 0; k < n; ++k) {
                RingPnt const& p0 = m.ring[static_cast<size_t>(k)].a;
                RingPnt const& p1 = m.ring[static_cast<size_t>(k)].b;
                RingNearDeadSpans(region, m, edges, k, d, dead[static_cast<size_t>(k)]);
                live.AddLine(p0, p1, dead[static_cast<size_t>(k)], k, boxes, boxLine);
            }
            live.SetReach(1e-9);
            // Whether some stretch of i and some of j are not apart, by the grid's pairs.
            std::vector<std::pair<int, int>> near;
            SegBoxGrid grid;
            grid.Build(boxes, 1e-9);
            grid.ForEachPair([&](int bi, int bj) {
                if (boxLine[bi] == boxLine[bj]) return;
                if (live.Apart(bi, bj)) {
                    ++apart;
                    return;
                }
                near.emplace_back(std::min(boxLine[bi], boxLine[bj]),
                                  std::max(boxLine[bi], boxLine[bj]));
            });
            std::sort(near.begin(), near.end());
            for (int i = 0; i < n; ++i) {
                for (int j = i + 1; j < n; ++j) {
                    RingLine const& A = m.ring[static_cast<size_t>(i)];
                    RingLine const& B = m.ring[static_cast<size_t>(j)];
                    double u = 0;
                    double v = 0;
                    if (!RingMeet(A.a, A.b, B.a, B.b, u, v)) continue;
                    if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) continue;
                    if (InSpans(dead[static_cast<size_t>(i)], u) ||
                        InSpans(dead[static_cast<size_t>(j)], v))
                        continue;
                    EXPECT_TRUE(std::binary_search(near.begin(), near.end(), std::pair{i, j}))
                        << "lines " << i << " and " << j;
                    ++crossings;
                }
            }
        }
    }
    EXPECT_GT(crossings, 1000);
    EXPECT_GT(apart, 1000);
}

// The trimming of the spiky stars' mitred rings gives the mitred offset, and the same loops,
// point for point, whether the ring's lines name the edges they are offsets of (and the parts of
// them deep inside the bands along those edges are left out of the crossings) or not.
TEST(RingNear, TrimmingGivesTheSameLoopsWhetherTheLinesNameTheirEdgesOrNot) {
    int cases = 0;
    for (Case const& c : RingNearCorpus()) {
        if (c.name.find("spiky") == std::string::npos || c.pts.size() > 1000) continue;
        std::vector<RingLine> const edges = RingNearEdges(c.pts);
        double const source = std::abs(RingNearLoopArea({edges}));
        for (Expected const& e : c.offsets) {
            SCOPED_TRACE(c.name + " by " + std::to_string(e.dist));
            std::vector<std::vector<RingLine>> loops[2];
            std::vector<std::vector<RingLine>> open[2];
            for (int named = 0; named < 2; ++named) {
                MitredRing const m = RingNearMitred(edges, e.dist, named == 1);
                ASSERT_TRUE(
                    TrimLineRing(m.ring, edges, m.wedges, e.dist, 1e-9, loops[named], open[named]));
                EXPECT_TRUE(open[named].empty());
                EXPECT_EQ(static_cast<int>(loops[named].size()), e.loops);
                EXPECT_NEAR(RingNearLoopArea(loops[named]), e.area, 1e-6 * e.area + 1e-10 * source);
            }
            ASSERT_EQ(loops[0].size(), loops[1].size());
            for (size_t k = 0; k < loops[0].size(); ++k) {
                ASSERT_EQ(loops[0][k].size(), loops[1][k].size());
                for (size_t j = 0; j < loops[0][k].size(); ++j) {
                    EXPECT_EQ(loops[0][k][j].a.x, loops[1][k][j].a.x);
                    EXPECT_EQ(loops[0][k][j].a.y, loops[1][k][j].a.y);
                }
            }
            ++cases;
        }
    }
    EXPECT_GE(cases, 6);
}

// The shapes the look-ups along a mitred ring are checked on: spiky stars (whose miters cross
// by the thousand), a smooth star and a zig-zag, both ways.
struct RingNearShape {
    char const* name;
    std::vector<P2> pts;
    double dist;
};

std::vector<RingNearShape> RingNearShapes() {
    return {
        {"spiky star 300", Spiky(300, 5), 0.02},   {"spiky star 1000", Spiky(1000, 5), 0.02},
        {"spiky star 3000", Spiky(3000, 5), 0.02}, {"smooth star", Star(2000, 1, 0.3, 5), 0.05},
        {"zig-zag", ZigZag(500, 0.2, 1, 3), 0.05},
    };
}

// A wedge tried first, whichever it is (none, one out of range, one far away, the one that held
// the point before), gives the answer of the walk over the point's cell and of testing every
// wedge; a wedge found holding the point is handed back, and an answer of none leaves the hint
// as it was. Points at the ring lines' middles (most inside a miter) and spread at random.
TEST(RingNear, AHintedWedgeLookUpAnswersAsTestingEveryWedge) {
    int held = 0;
    int hinted = 0;
    for (RingNearShape const& sh : RingNearShapes()) {
        std::vector<RingLine> const edges = RingNearEdges(sh.pts);
        for (double const dist : {sh.dist, -sh.dist}) {
            SCOPED_TRACE(std::string(sh.name) + " by " + std::to_string(dist));
            MitredRing const m = RingNearMitred(edges, dist, true);
            double const inset = std::abs(dist) * 1e-7;
            RingWedgeIndex index;
            index.Build(m.wedges);
            int const nw = static_cast<int>(m.wedges.size());
            std::mt19937 rng(11);
            std::uniform_real_distribution<double> unit(0, 1);
            std::uniform_int_distribution<int> anyWedge(0, std::max(nw - 1, 0));
            std::vector<RingPnt> pts;
            for (RingLine const& l : m.ring) {
                pts.push_back(RingPnt{(l.a.x + l.b.x) / 2, (l.a.y + l.b.y) / 2});
                double const u = unit(rng);
                pts.push_back(RingPnt{l.a.x + u * (l.b.x - l.a.x), l.a.y + u * (l.b.y - l.a.y)});
            }
            int last = -1; // as the trimming carries it from piece to piece
            for (size_t k = 0; k < pts.size(); k += 3) {
                RingPnt const& p = pts[k];
                bool every = false;
                for (RingWedge const& w : m.wedges) every = every || RingInWedge(w, p, inset);
                ASSERT_EQ(index.AnyHolds(m.wedges, p, inset), every) << "point " << k;
                int const before = last;
                EXPECT_EQ(index.AnyHolds(m.wedges, p, inset, &last), every) << "point " << k;
                if (every) {
                    ASSERT_GE(last, 0);
                    ASSERT_LT(last, nw);
                    EXPECT_TRUE(RingInWedge(m.wedges[static_cast<size_t>(last)], p, inset));
                    hinted += last == before;
                    ++held;
                } else {
                    EXPECT_EQ(last, before) << "point " << k;
                }
                for (int tried : {-1, nw, nw + 1000, nw > 0 ? anyWedge(rng) : -1}) {
                    int hint = tried;
                    EXPECT_EQ(index.AnyHolds(m.wedges, p, inset, &hint), every)
                        << "point " << k << ", first " << tried;
                    if (every)
                        EXPECT_TRUE(RingInWedge(m.wedges[static_cast<size_t>(hint)], p, inset));
                    else
                        EXPECT_EQ(hint, tried);
                }
            }
        }
    }
    // The hint serves: most points held are held by the wedge that held the one before.
    EXPECT_GT(held, 3000);
    EXPECT_GT(hinted, held / 4);
    // No wedges: nothing holds any point, and the hint stays.
    RingWedgeIndex none;
    none.Build({});
    int hint = 3;
    EXPECT_FALSE(none.AnyHolds({}, RingPnt{0, 0}, 1e-9, &hint));
    EXPECT_EQ(hint, 3);
}

// The slabs of points along the directions j pi / 8, worked out with the directions' angles.
struct RingNearSlabs {
    double dir[8][2];
    double lo[8];
    double hi[8];

    explicit RingNearSlabs(std::vector<RingPnt> const& pts) {
        for (int j = 0; j < 8; ++j) {
            double const a = j * std::acos(-1.0) / 8;
            dir[j][0] = std::cos(a);
            dir[j][1] = std::sin(a);
            lo[j] = std::numeric_limits<double>::infinity();
            hi[j] = -lo[j];
            for (RingPnt const& p : pts) {
                lo[j] = std::min(lo[j], Along(j, p));
                hi[j] = std::max(hi[j], Along(j, p));
            }
        }
    }
    double Along(int j, RingPnt const& p) const { return dir[j][0] * p.x + dir[j][1] * p.y; }
};

// The parameters of the open parts of the line p0-p1 beyond the polygon of the slabs grown by
// margin, worked out point by point: the line is parted where it crosses the slabs' sides, and
// each part's middle is projected on every direction.
RingSpans RingNearBeyondSlabs(RingPnt const& p0, RingPnt const& p1, RingNearSlabs const& sl,
                              double margin) {
    auto const& lo = sl.lo;
    auto const& hi = sl.hi;
    auto along = [&sl](int j, RingPnt const& p) { return sl.Along(j, p); };
    std::vector<double> at = {0, 1};
    for (int j = 0; j < 8; ++j) {
        double const s0 = along(j, p0);
        double const s1 = along(j, p1);
        if (s1 == s0) continue;
        at.push_back((lo[j] - margin - s0) / (s1 - s0));
        at.push_back((hi[j] + margin - s0) / (s1 - s0));
    }
    std::sort(at.begin(), at.end());
    auto beyond = [&](double u) {
        RingPnt const p{p0.x + u * (p1.x - p0.x), p0.y + u * (p1.y - p0.y)};
        for (int j = 0; j < 8; ++j)
            if (along(j, p) < lo[j] - margin || along(j, p) > hi[j] + margin) return true;
        return false;
    };
    RingSpans out;
    for (size_t k = 0; k + 1 < at.size(); ++k) {
        double const a = std::max(at[k], 0.0);
        double const b = std::min(at[k + 1], 1.0);
        if (a < b && beyond((a + b) / 2)) AddSpan(out, a, b);
    }
    // Parts that touch merge: the spans of one side of the polygon.
    RingSpans merged;
    for (auto const& [a, b] : out) {
        if (!merged.empty() && merged.back().second >= a - 1e-12)
            merged.back().second = b;
        else
            merged.emplace_back(a, b);
    }
    return merged;
}

// Where the region keeps pieces within a polygon around the sources (an inward offset of
// straight sources), a line's dead spans are those it has without it and its parts beyond the
// polygon by more than the margin: on the mitred rings of spiky stars, a smooth star and a
// zig-zag, both ways, each line's spans on the line are the union of its spans without the
// polygon and of the parts worked out point by point (bar a rounding of their ends), whatever
// wedges are tried first. Inward, those parts lie outside the source.
TEST(RingNear, DeadSpansTakeInThePartsBeyondThePolygonAroundTheSources) {
    long lines = 0;
    long beyond = 0;
    for (RingNearShape const& sh : RingNearShapes()) {
        std::vector<RingLine> const edges = RingNearEdges(sh.pts);
        RingSideIndex const sides(edges);
        std::vector<RingPnt> corners;
        for (P2 const& p : sh.pts) corners.push_back(RingPnt{p.x, p.y});
        RingNearSlabs const slabs(corners);
        for (double const dist : {sh.dist, -sh.dist}) {
            SCOPED_TRACE(std::string(sh.name) + " by " + std::to_string(dist));
            MitredRing const m = RingNearMitred(edges, dist, true);
            double const d = std::abs(dist);
            RingRegion<double> plain;
            RingNearRegion(m, d, plain);
            RingRegion<double> within;
            RingNearRegion(m, d, within);
            for (RingPnt const& p : corners) within.within.Take(p);
            std::vector<int> around;
            RingWedgesAlong(m.ring, m.wedges, around);
            for (int k = 0; k < static_cast<int>(m.ring.size()); ++k) {
                RingLine const& l = m.ring[static_cast<size_t>(k)];
                RingSpans without;
                RingNearDeadSpans(plain, m, edges, k, d, without, around[static_cast<size_t>(k)]);
                RingSpans want = RingNearOnLine(without);
                RingSpans const far = RingNearBeyondSlabs(l.a, l.b, slabs, d * 1e-6);
                for (auto const& [lo, hi] : far) AddSpan(want, lo, hi);
                beyond += !far.empty();
                for (int const at : {around[static_cast<size_t>(k)], -1}) {
                    RingSpans got;
                    RingNearDeadSpans(within, m, edges, k, d, got, at);
                    got = RingNearOnLine(got);
                    ASSERT_EQ(got.size(), want.size()) << "line " << k;
                    for (size_t s = 0; s < got.size(); ++s) {
                        EXPECT_NEAR(got[s].first, want[s].first, 1e-9) << "line " << k;
                        EXPECT_NEAR(got[s].second, want[s].second, 1e-9) << "line " << k;
                    }
                }
                if (dist < 0)
                    for (auto const& [lo, hi] : far) {
                        double const u = (lo + hi) / 2;
                        EXPECT_FALSE(sides.Inside(
                            RingPnt{l.a.x + u * (l.b.x - l.a.x), l.a.y + u * (l.b.y - l.a.y)}));
                    }
                ++lines;
            }
        }
    }
    EXPECT_GT(lines, 20000);
    EXPECT_GT(beyond, 1000);
}

// The polygon of slabs around the corners of the unit square is the square: the parts of lines
// beyond it at its boundaries (along its sides, through its corners, upright and level, of no
// length, wholly beyond and wholly within), and an empty polygon, which clips every line away
// and gives no spans.
TEST(RingNear, DeadSpansBeyondThePolygonAtItsBoundaries) {
    RingRegion<double> region;
    region.limit = 0.01;
    region.inset = 1e-9;
    for (RingPnt const& p : {RingPnt{0, 0}, RingPnt{1, 0}, RingPnt{1, 1}, RingPnt{0, 1}})
        region.within.Take(p);
    struct Line {
        RingPnt a;
        RingPnt b;
        RingSpans spans; // on the line
    };
    std::vector<Line> const lines = {
        {{-1, 0.5}, {2, 0.5}, {{0, 1.0 / 3}, {2.0 / 3, 1}}}, // level, through
        {{0.5, -1}, {0.5, 0.5}, {{0, 2.0 / 3}}},             // upright, ending inside
        {{0.5, 0.5}, {0.5, 3}, {{0.2, 1}}},                  // upright, leaving
        {{1, -1}, {1, 2}, {{0, 1.0 / 3}, {2.0 / 3, 1}}},     // along a side
        {{0, 0}, {1, 1}, {}},                                // a diagonal, corner to corner
        {{-1, -1}, {2, 2}, {{0, 1.0 / 3}, {2.0 / 3, 1}}},    // through two corners
        {{0.2, 0.3}, {0.7, 0.9}, {}},                        // within
        {{2, 2}, {3, 5}, {{0, 1}}},                          // beyond
        {{-1, 2}, {2, -1}, {{0, 1.0 / 3}, {2.0 / 3, 1}}},    // through the corners (0,1), (1,0)
        {{-1, 3}, {3, -1}, {{0, 0.5}, {0.5, 1}}},            // through a corner, within the margin
        {{-1, 3.1}, {3.1, -1}, {{0, 1}}},                    // past a corner
        {{0.5, 0.5}, {0.5, 0.5}, {}},                        // no length, within
        {{1.5, 0.5}, {1.5, 0.5}, {{0, 1}}},                  // no length, beyond
    };
    double const margin = 1e-9;
    for (Line const& l : lines) {
        RingSpans got;
        DeadSpans(region, l.a, l.b, margin, {}, -1, got);
        RingSpans const on = RingNearOnLine(got);
        SCOPED_TRACE(std::to_string(l.a.x) + " " + std::to_string(l.a.y) + " to " +
                     std::to_string(l.b.x) + " " + std::to_string(l.b.y));
        ASSERT_EQ(on.size(), l.spans.size());
        for (size_t s = 0; s < on.size(); ++s) {
            EXPECT_NEAR(on[s].first, l.spans[s].first, 1e-8);
            EXPECT_NEAR(on[s].second, l.spans[s].second, 1e-8);
        }
        // A line beyond the polygon throughout is covered whole: nothing of it is looked for.
        if (l.spans.size() == 1 && l.spans[0] == std::pair{0.0, 1.0}) {
            ASSERT_EQ(got.size(), 1u);
            EXPECT_LT(got[0].first, 0);
            EXPECT_GT(got[0].second, 1);
        }
    }
    // The margin keeps the parts within it: a line beyond a side by less is within.
    RingSpans got;
    DeadSpans(region, RingPnt{1.0005, 0.2}, RingPnt{1.0005, 0.8}, 1e-3, {}, -1, got);
    EXPECT_TRUE(got.empty());
    DeadSpans(region, RingPnt{1.002, 0.2}, RingPnt{1.002, 0.8}, 1e-3, {}, -1, got);
    EXPECT_EQ(RingNearOnLine(got), (RingSpans{{0.0, 1.0}}));
    // An empty polygon: no spans beyond it, and a clip of nothing.
    RingRegion<double> none;
    none.limit = 0.01;
    DeadSpans(none, RingPnt{5, 5}, RingPnt{6, 6}, 0.0, {}, -1, got);
    EXPECT_TRUE(got.empty());
    double lo = 0;
    double hi = 0;
    EXPECT_TRUE(RingSlabHull().Empty());
    EXPECT_FALSE(RingSlabHull().Clip(RingPnt{0, 0}, RingPnt{1, 1}, 1.0, lo, hi));
}

// The polygon of slabs around random points holds each of them and every point between them,
// and a clip of a line keeps the parts within it: points sampled along random lines lie beyond
// the polygon (beyond the hull of the points) exactly outside the clip, bar the margin.
TEST(RingNear, SlabPolygonHoldsThePointsAndClipsLinesToIt) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(-2, 2);
    std::uniform_real_distribution<double> unit(0, 1);
    int within = 0;
    int beyond = 0;
    for (int trial = 0; trial < 200; ++trial) {
        RingSlabHull hull;
        std::vector<RingPnt> pts;
        int const n = 1 + trial % 17;
        for (int k = 0; k < n; ++k) {
            pts.push_back(RingPnt{coord(rng) * 0.5, coord(rng) * 0.5});
            hull.Take(pts.back());
        }
        ASSERT_FALSE(hull.Empty());
        double lo = 0;
        double hi = 0;
        // Every point taken and every point between two of them is within.
        for (int k = 0; k < n; ++k) {
            RingPnt const& a = pts[static_cast<size_t>(k)];
            RingPnt const& b = pts[static_cast<size_t>((k * 7 + 3) % n)];
            ASSERT_TRUE(hull.Clip(a, b, 1e-12, lo, hi)) << "trial " << trial;
            EXPECT_LE(lo, 1e-9);
            EXPECT_GE(hi, 1 - 1e-9);
        }
        RingPnt const p0{coord(rng), coord(rng)};
        RingPnt const p1{coord(rng), coord(rng)};
        double const margin = 1e-6;
        bool const any = hull.Clip(p0, p1, margin, lo, hi);
        RingSpans const far = RingNearBeyondSlabs(p0, p1, RingNearSlabs(pts), margin);
        for (int j = 1; j < 64; ++j) {
            double const u = j / 64.0;
            bool const kept = any && u > lo + 1e-9 && u < hi - 1e-9;
            bool const out = any && (u < lo - 1e-9 || u > hi + 1e-9);
            bool const inFar = InSpans(far, u);
            if (kept) {
                EXPECT_FALSE(inFar) << "trial " << trial << " at " << u;
                ++within;
            }
            if (!any || out) {
                EXPECT_TRUE(inFar) << "trial " << trial << " at " << u;
                ++beyond;
            }
        }
    }
    EXPECT_GT(within, 500);
    EXPECT_GT(beyond, 500);
}
} // namespace
