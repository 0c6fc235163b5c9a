// Cut, split and classify two boxes in many random placements: whatever the placement, the
// cut edges are paired and lie on both objects, the pieces cover the split polygons exactly,
// and the pieces that are not inside the other box keep the area outside it.

#include "CutKit.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace cutkit;

// Runs two seeded sweeps, box against box and L-shaped prism against box, through one pipeline. A
// run draws two motions, builds and cuts two sets, compares the cut edges pair by pair, splits
// both sides into fresh outputs, then classifies the exploded pieces of one side against the split
// of the other. The expected answers come from plain geometry: sums of vector areas for the cover,
// and points carried back into a solid's own frame for inside or outside. Classification reads
// both outputs, so both splits have to be done first.
constexpr double kCutEdgLegRandomTol = 1e-6;

// A small deterministic generator (no dependence on the library's random source).
struct Lcg {
    std::uint64_t s;
    double Next() {
        // Unsigned arithmetic wraps modulo 2^64 by definition, so a seed gives the same sequence
        // of states on every platform.
        s = s * 6364136223846793005ull + 1442695040888963407ull;
        // The top 53 bits of the state become the numerator. A double holds such an integer
        // exactly, so the quotient lies in [0, 1) and cannot round up to 1.
        return static_cast<double>((s >> 11) & ((1ull << 53) - 1)) /
               static_cast<double>(1ull << 53);
    }
    // With lo = -1 and hi = 1, a Next() of 0.25 gives -0.5.
    double In(double lo, double hi) { return lo + (hi - lo) * Next(); }
};

// The inverse of a motion.
V3 Unmove(Motion const& m, V3 const& p) {
    // This inverts a motion that turns first and shifts afterwards: the shift is taken off the
    // point before the opposite turn, so the back motion carries a zero shift.
    Motion back{m.axis, -m.angle, V3(0, 0, 0)};
    return back(p - m.shift);
}

bool InBox(V3 const& q, V3 const& lo, V3 const& hi) {
    // The comparisons are strict, so a point exactly on a face counts as outside.
    return q.x > lo.x && q.x < hi.x && q.y > lo.y && q.y < hi.y && q.z > lo.z && q.z < hi.z;
}

TEST(CutRandomPlacements, PairedEdgesAndExactCover) {
    Lcg rng{12345};
    int cutCases = 0;
    for (int run = 0; run < 40; ++run) {
        // The last axis component is drawn from [0.1, 1], so the axis cannot be the zero vector.
        // The second motion does the same with its y component.
        Motion const ma{V3(rng.In(-1, 1), rng.In(-1, 1), rng.In(0.1, 1)), rng.In(0, 6.2),
                        V3(rng.In(-1, 1), rng.In(-1, 1), rng.In(-1, 1))};
        Motion const mb{V3(rng.In(-1, 1), rng.In(0.1, 1), rng.In(-1, 1)), rng.In(0, 6.2),
                        V3(rng.In(-1, 1), rng.In(-1, 1), rng.In(-1, 1))};
        Set sa, sb;
        AddBox(sa, V3(-1, -1, -1), V3(1, 1, 1), ma);
        // The second box measures 1.6 x 1.1 x 1.4 and is off centre. Its corners, and those of the
        // first box, are repeated as lo and hi in the classification below and must stay equal to
        // them.
        AddBox(sb, V3(-0.7, -0.6, -0.8), V3(0.9, 0.5, 0.6), mb);
        Cut2 r = CutSets(sa, sb, kCutEdgLegRandomTol);
        CutEdgLeg& A = *r.a;
        CutEdgLeg& B = *r.b;
        // The loop below uses A's count to index B's tables, so a mismatch has to stop the test
        // here.
        ASSERT_EQ(A.CutEdgCount(), B.CutEdgCount()) << "run " << run;
        for (int k = 0; k < A.CutEdgCount(); ++k) {
            V3 const as = A.edgPntPos[A.edgStartPnt[k]], ae = A.edgPntPos[A.edgEndPnt[k]];
            // Start is compared with start and end with end, so a pair that coincides but runs in
            // opposite directions fails.
            EXPECT_LT(as.Dist(B.edgPntPos[B.edgStartPnt[k]]), 1e-9) << "run " << run;
            EXPECT_LT(ae.Dist(B.edgPntPos[B.edgEndPnt[k]]), 1e-9) << "run " << run;
            EXPECT_TRUE(SegOnSomePolygon(A, as, ae, 1e-8)) << "run " << run << " edge " << k;
            EXPECT_TRUE(SegOnSomePolygon(B, as, ae, 1e-8)) << "run " << run << " edge " << k;
        }
        // The comparison adds 1 for a run with at least one cut edge, however many it has.
        cutCases += A.CutEdgCount() > 0;
        // The outputs live outside the loop because classifying one side later needs the split of
        // the other.
        std::unique_ptr<Polys> outs[2];
        for (int side = 0; side < 2; ++side) {
            CutEdgLeg* c = side == 0 ? r.a.get() : r.b.get();
            outs[side] = std::make_unique<Polys>(*c->m_elems);
            Polys& out = *outs[side];
            DynamicArray<int> list;
            c->splitPolysUV(list, out, false, kCutEdgLegRandomTol);
            // Per source polygon, the pieces' vector areas add up to its own.
            std::vector<V3> sum(c->m_pols.Length(), V3(0, 0, 0));
            // A piece's m_extraI is the index of its source polygon, so it selects the slot to add
            // to. The areas are vectors: a piece facing the wrong way subtracts its share instead
            // of adding it.
            for (int i = 0; i < out.m_pols.Length(); ++i)
                sum[out.m_pols[i]->m_extraI] =
                    sum[out.m_pols[i]->m_extraI] + Newell(out.m_pnts, out.m_pols[i]->m_polPnt);
            // The comparison runs over list, the source polygons that the split reports.
            for (int l = 0; l < list.Length(); ++l) {
                int const f = list[l];
                V3 const want = Newell(c->m_pnts, c->m_pols[f]->m_polPnt);
                EXPECT_LT(sum[f].Dist(want), 1e-8) << "run " << run << " polygon " << f;
            }
        }
        // The tidy split keeps the cover and the facing.
        for (CutEdgLeg* c : {r.a.get(), r.b.get()}) {
            // The tidy result is dropped after the check; the classification below works on the
            // untidy outputs in outs.
            Polys out(*c->m_elems);
            DynamicArray<int> list;
            c->splitPolysUV(list, out, true, kCutEdgLegRandomTol);
            std::vector<V3> sum(c->m_pols.Length(), V3(0, 0, 0));
            for (int i = 0; i < out.m_pols.Length(); ++i)
                sum[out.m_pols[i]->m_extraI] =
                    sum[out.m_pols[i]->m_extraI] + Newell(out.m_pnts, out.m_pols[i]->m_polPnt);
            for (int l = 0; l < list.Length(); ++l) {
                int const f = list[l];
                V3 const want = Newell(c->m_pnts, c->m_pols[f]->m_polPnt);
                EXPECT_LT(sum[f].Dist(want), 1e-8) << "tidy run " << run << " polygon " << f;
            }
        }
        // Pieces classified inside the other box have their points off the cut inside it,
        // pieces classified outside have them outside.
        outs[0]->m_polTopo.AllocPntPolI();
        // Both outputs are prepared before the loop, since side 0 already passes outs[1] to
        // booleanAB.
        outs[1]->m_polTopo.AllocPntPolI();
        for (int side = 0; side < 2; ++side) {
            CutEdgLeg& x = side == 0 ? A : B;
            CutEdgLeg& y = side == 0 ? B : A;
            // Pieces of A are tested against B's box, so side 0 takes mb and B's corners, and side
            // 1 takes ma and A's corners.
            Motion const& other = side == 0 ? mb : ma;
            V3 const lo = side == 0 ? V3(-0.7, -0.6, -0.8) : V3(-1, -1, -1);
            V3 const hi = side == 0 ? V3(0.9, 0.5, 0.6) : V3(1, 1, 1);
            Container<Polys> pieces;
            DynamicArray2D<int, 1, 1> seeds;
            Container<DynamicArray<int>> edges;
            // The three results run in parallel: pieces[p], row p of seeds and edges[p] belong
            // together.
            x.explodeSplitPolys(pieces, seeds, edges, *outs[side]);
            for (int p = 0; p < pieces.Length(); ++p) {
                pieces[p]->m_polTopo.AllocPntPolI();
                // The other side goes in as its whole split set, not as pieces, and the cut
                // objects follow in the order own, other.
                int const code = CutEdgLeg::booleanAB(*pieces[p], *outs[1 - side], *edges[p], x, y);
                EXPECT_TRUE(code == 2 || code == 4) << "run " << run;
                for (int m = 0; m < CutEdgLeg::RowLen(seeds, p); ++m) {
                    // Seeds are cut point numbers of x, so they index x.edgPntPos. Taking the
                    // point back through the other box's motion makes that box axis-aligned for
                    // InBox.
                    V3 const q = Unmove(other, x.edgPntPos[CutEdgLeg::Row(seeds, p)[m]]);
                    // Comparing the two booleans tests both directions: code 2 needs the point
                    // inside, code 4 needs it outside. A piece with an empty seed row gets no
                    // point test.
                    EXPECT_EQ(InBox(q, lo, hi), code == 2) << "run " << run << " piece " << p;
                }
            }
        }
    }
    EXPECT_GT(cutCases, 10); // the placements do make the boxes cross
}

// An L-shaped prism (concave top and bottom faces), z in [-1, 1], profile the union of
// [-1,1]x[-1,0] and [-1,0]x[-1,1]. Every chain starts at a convex corner.
void CutEdgLegRandomAddLPrism(Set& s, Motion const& m) {
    // The profile runs counter-clockwise seen from +z. Index 3, the point (0, 0), is the reentrant
    // corner, so a chain must not begin there.
    Vec2<double> const prof[6] = {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}};
    int b[6], t[6];
    for (int k = 0; k < 6; ++k) {
        b[k] = s.Point(m(V3(prof[k].x, prof[k].y, -1)));
        t[k] = s.Point(m(V3(prof[k].x, prof[k].y, 1)));
    }
    s.Polygon({t[0], t[1], t[2], t[3], t[4], t[5]}); // facing +z
    // Reversing the order turns the face towards -z while the chain still starts at corner 0.
    s.Polygon({b[0], b[5], b[4], b[3], b[2], b[1]}); // facing -z
    for (int k = 0; k < 6; ++k) {
        int const n = (k + 1) % 6;
        // For k = 0 the wall runs from (-1, -1) to (1, -1) and then up, which makes it face -y,
        // out of the solid. The modulo joins corner 5 back to corner 0.
        s.Polygon({b[k], b[n], t[n], t[k]});
    }
}

bool InLPrism(V3 const& q) {
    if (!(q.z > -1 && q.z < 1)) return false;
    bool const low = q.x > -1 && q.x < 1 && q.y > -1 && q.y < 0;
    // The two parts overlap for x and y both in (-1, 0). A point such as (0.5, 0.5, 0) is in
    // neither: its y is too large for low and its x too large for left.
    bool const left = q.x > -1 && q.x < 0 && q.y > -1 && q.y < 1;
    return low || left;
}

TEST(CutRandomPlacements, ConcavePrismAgainstBox) {
    Lcg rng{987654321};
    int cutCases = 0;
    for (int run = 0; run < 30; ++run) {
        Motion const ma{V3(rng.In(-1, 1), rng.In(-1, 1), rng.In(0.1, 1)), rng.In(0, 6.2),
                        V3(rng.In(-0.5, 0.5), rng.In(-0.5, 0.5), rng.In(-0.5, 0.5))};
        Motion const mb{V3(rng.In(-1, 1), rng.In(0.1, 1), rng.In(-1, 1)), rng.In(0, 6.2),
                        V3(rng.In(-0.8, 0.8), rng.In(-0.8, 0.8), rng.In(-0.8, 0.8))};
        // One pair of corners serves both AddBox and the InBox test below, so the solid and its
        // expected answer cannot drift apart.
        V3 const lo(-0.45, -0.35, -0.5), hi(0.4, 0.5, 0.3);
        Set sa, sb;
        CutEdgLegRandomAddLPrism(sa, ma);
        AddBox(sb, lo, hi, mb);
        Cut2 r = CutSets(sa, sb, kCutEdgLegRandomTol);
        CutEdgLeg& A = *r.a;
        CutEdgLeg& B = *r.b;
        ASSERT_EQ(A.CutEdgCount(), B.CutEdgCount()) << "run " << run;
        for (int k = 0; k < A.CutEdgCount(); ++k) {
            V3 const as = A.edgPntPos[A.edgStartPnt[k]], ae = A.edgPntPos[A.edgEndPnt[k]];
            EXPECT_LT(as.Dist(B.edgPntPos[B.edgStartPnt[k]]), 1e-9) << "run " << run;
            EXPECT_TRUE(SegOnSomePolygon(A, as, ae, 1e-8)) << "run " << run << " edge " << k;
            EXPECT_TRUE(SegOnSomePolygon(B, as, ae, 1e-8)) << "run " << run << " edge " << k;
        }
        cutCases += A.CutEdgCount() > 0;
        std::unique_ptr<Polys> outs[2];
        for (int side = 0; side < 2; ++side) {
            CutEdgLeg* c = side == 0 ? r.a.get() : r.b.get();
            outs[side] = std::make_unique<Polys>(*c->m_elems);
            DynamicArray<int> list;
            c->splitPolysUV(list, *outs[side], false, kCutEdgLegRandomTol);
            std::vector<V3> sum(c->m_pols.Length(), V3(0, 0, 0));
            for (int i = 0; i < outs[side]->m_pols.Length(); ++i) {
                // The pointer refers into outs[side], which keeps the piece alive while it is
                // read.
                Pol const* q = outs[side]->m_pols[i];
                sum[q->m_extraI] = sum[q->m_extraI] + Newell(outs[side]->m_pnts, q->m_polPnt);
            }
            for (int l = 0; l < list.Length(); ++l) {
                int const f = list[l];
                V3 const want = Newell(c->m_pnts, c->m_pols[f]->m_polPnt);
                EXPECT_LT(sum[f].Dist(want), 1e-8) << "run " << run << " polygon " << f;
            }
        }
        outs[0]->m_polTopo.AllocPntPolI();
        outs[1]->m_polTopo.AllocPntPolI();
        for (int side = 0; side < 2; ++side) {
            CutEdgLeg& x = side == 0 ? A : B;
            CutEdgLeg& y = side == 0 ? B : A;
            Container<Polys> pieces;
            DynamicArray2D<int, 1, 1> seeds;
            Container<DynamicArray<int>> edges;
            x.explodeSplitPolys(pieces, seeds, edges, *outs[side]);
            for (int p = 0; p < pieces.Length(); ++p) {
                pieces[p]->m_polTopo.AllocPntPolI();
                int const code = CutEdgLeg::booleanAB(*pieces[p], *outs[1 - side], *edges[p], x, y);
                for (int m = 0; m < CutEdgLeg::RowLen(seeds, p); ++m) {
                    V3 const w = x.edgPntPos[CutEdgLeg::Row(seeds, p)[m]];
                    // Prism pieces (side 0) are tested against the box in the frame of mb, and box
                    // pieces against the prism in the frame of ma.
                    bool const in =
                        side == 0 ? InBox(Unmove(mb, w), lo, hi) : InLPrism(Unmove(ma, w));
                    // Here every code other than 2 stands for outside; the value itself is not
                    // checked further.
                    EXPECT_EQ(in, code == 2) << "run " << run << " side " << side << " piece " << p;
                }
            }
        }
    }
    // More than 10 of the 30 runs must have cut edges, or the checks above would have had little
    // to work on.
    EXPECT_GT(cutCases, 10);
}

} // namespace
