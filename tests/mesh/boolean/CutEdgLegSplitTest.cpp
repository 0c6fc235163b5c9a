// Splitting cut polygons into the faces of their cut edges.

#include "CutKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

using namespace cutkit;

// Checks that splitting rebuilds touched polygons from pieces with the same total area, facing,
// plane and attributes. A test usually lays cut edges into a polygon, calls Split for a fresh
// output, compares the piece areas with values worked out from the coordinates, and passes the cut
// object and its split to ExpectExactCover. The cut object must stay unchanged between the split
// and that check, because its point numbering and source chains are the reference.
constexpr double kCutEdgLegSplitTol = 1e-6;

// The split of one object into a fresh set over the same host interface.
struct SplitOut {
    std::unique_ptr<Polys> out;
    DynamicArray<int> list;
};

SplitOut Split(CutEdgLeg& c, bool tidy) {
    SplitOut s;
    // The output is made from the cut object's own m_elems and starts without polygons, which
    // splitPolysUV requires.
    s.out = std::make_unique<Polys>(*c.m_elems);
    c.splitPolysUV(s.list, *s.out, tidy, kCutEdgLegSplitTol);
    return s;
}

// The pieces of every source polygon, found by the fourth attribute (the source's index).
std::map<int, std::vector<int>> PiecesBySource(Polys const& out) {
    std::map<int, std::vector<int>> m;
    // A null slot is passed over. Piece indices are stored in ascending order, and a source
    // without pieces gets no key.
    for (int i = 0; i < out.m_pols.Length(); ++i)
        if (out.m_pols[i] != nullptr) m[out.m_pols[i]->m_extraI].push_back(i);
    return m;
}

// The pieces of each split polygon cover it exactly: their vector areas add up to its own, and
// every piece lies in its plane; the numbering of the output is the cut numbering.
void ExpectExactCover(CutEdgLeg const& c, SplitOut const& s) {
    Polys const& out = *s.out;
    // The loop below reads the output by cut point number, so the lengths must match first. A
    // failed ASSERT returns from this helper, not from the test that called it.
    ASSERT_EQ(out.m_pnts.Length(), c.CutPntCount());
    for (int g = 0; g < c.CutPntCount(); ++g)
        EXPECT_LT(out.m_pnts.m_pnts[g].m_pos.Dist(c.edgPntPos[g]), 1e-15);
    auto pieces = PiecesBySource(out);
    for (int l = 0; l < s.list.Length(); ++l) {
        int const f = s.list[l];
        DynamicArray<int> const& src = Chain(c, f);
        V3 const want = Newell(c.m_pnts, src);
        V3 got(0, 0, 0);
        // The two totals catch different errors. If a 4 x 4 square is split into 4 and 12 and the
        // small piece is flipped, the plain area still adds up to 16, but the vector sum shrinks
        // from length 32 to 16.
        double area = 0.0;
        // Indexing the map creates an empty entry for a listed polygon without pieces; both totals
        // then stay zero and the comparisons below fail.
        for (int i : pieces[f]) {
            DynamicArray<int> const& ch = out.m_pols[i]->m_polPnt;
            EXPECT_GE(ch.Length(), 3);
            got = got + Newell(out.m_pnts, ch);
            area += Area(out.m_pnts, ch);
            Pol const& p = *out.m_pols[i];
            Pol const& q = *c.m_pols[f];
            // Element, sketch colour and material have to pass from the source polygon to its
            // pieces.
            EXPECT_EQ(p.m_elemI, q.m_elemI);
            EXPECT_EQ(p.m_sketchColor, q.m_sketchColor);
            EXPECT_EQ(p.m_matI, q.m_matI);
            for (int k = 0; k < ch.Length(); ++k)
                EXPECT_TRUE(OnPolygon(c.m_pnts, src, out.m_pnts.m_pnts[ch[k]].m_pos, 1e-9));
        }
        // Newell gives a vector of twice the area, hence the factor of one half.
        EXPECT_NEAR(area, 0.5 * want.Length(), 1e-9) << "polygon " << f;
        EXPECT_LT(got.Dist(want), 1e-9) << "polygon " << f;
    }
    // Only listed polygons have pieces.
    for (auto const& kv : pieces)
        EXPECT_NE(std::find(s.list.m_buffer, s.list.m_buffer + s.list.Length(), kv.first),
                  s.list.m_buffer + s.list.Length());
}

std::vector<double> Areas(Polys const& out) {
    std::vector<double> a;
    for (int i = 0; i < out.m_pols.Length(); ++i)
        a.push_back(Area(out.m_pnts, out.m_pols[i]->m_polPnt));
    // Sorting makes the comparison independent of the order in which the pieces were written.
    std::sort(a.begin(), a.end());
    return a;
}

// A 4 x 4 square with a UV map u = x / 4, v = 0.5 + y / 8.
struct Square {
    Set s;
    std::unique_ptr<CutEdgLeg> c;
    explicit Square(bool withUv = false) {
        // A braced list is evaluated from left to right, so the corners become points 0 to 3 in
        // chain order. The UV loop and the edge numbers in the tests rely on this.
        s.Polygon({s.Point(V3(0, 0, 0)), s.Point(V3(4, 0, 0)), s.Point(V3(4, 4, 0)),
                   s.Point(V3(0, 4, 0))});
        if (withUv) {
            int const mi = s.polys->m_maps.AddEmptyMap("Texture", 1);
            auto* m = s.polys->m_maps[mi];
            for (int k = 0; k < 4; ++k) {
                V3 const& p = s.polys->m_pnts.m_pnts[k].m_pos;
                // Corner k of the chain is point k, so its UV is appended as entry k. The corner
                // (4, 4) gets (1, 1) and the corner (0, 0) gets (0, 0.5).
                m->m_uvPol[0]->Add(m->m_uv.Add(Vec2<double>(p.x / 4, 0.5 + p.y / 8), 4), 4);
            }
        }
        // The cut object is built last because it takes over the set as it stands; a map added to
        // s afterwards would not be in it.
        c = std::make_unique<CutEdgLeg>(*s.polys, false, nullptr);
    }
    // The ends may lie outside the square: a segment from (1, -1) to (1, 5) leaves a chord from y
    // = 0 to y = 4.
    void Seg(V3 const& p, V3 const& q) {
        PNTEDGPARAMPARAM a, b;
        a.pos = p;
        b.pos = q;
        c->cutPolygonWithEdge(0, *c, -1, a, b, kCutEdgLegSplitTol);
    }
};

TEST(SplitPolygons, ChordSplitsSquareInTwo) {
    Square sq;
    sq.Seg(V3(1, -1, 0), V3(1, 5, 0));
    SplitOut s = Split(*sq.c, false);
    ASSERT_EQ(s.list.Length(), 1);
    EXPECT_EQ(s.list[0], 0);
    ASSERT_EQ(s.out->m_pols.Length(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(s.out->m_pols[i]->Length(), 4);
    // The chord at x = 1 leaves strips of 1 x 4 and 3 x 4. The areas are compared without a
    // tolerance.
    EXPECT_EQ(Areas(*s.out), (std::vector<double>{4.0, 12.0}));
    ExpectExactCover(*sq.c, s);
}

TEST(SplitPolygons, SplitCanBeRepeated) {
    Square sq;
    sq.Seg(V3(1, -1, 0), V3(1, 5, 0));
    SplitOut s1 = Split(*sq.c, false);
    // Equal areas from a second split show that the first one left the cut tables usable.
    SplitOut s2 = Split(*sq.c, false);
    EXPECT_EQ(Areas(*s1.out), Areas(*s2.out));
    // An output that is not empty is refused.
    DynamicArray<int> list;
    // s1.out already holds two pieces. The refused call has to leave both the list and those
    // pieces as they were.
    sq.c->splitPolysUV(list, *s1.out, false, kCutEdgLegSplitTol);
    EXPECT_EQ(list.Length(), 0);
    EXPECT_EQ(s1.out->m_pols.Length(), 2);
}

TEST(SplitPolygons, ClosedInnerLoopBecomesFaceAndHole) {
    Square sq;
    // Each segment starts where the one before it ended, so the four close a 2 x 2 loop: area 4
    // inside and 16 - 4 = 12 around it.
    sq.Seg(V3(1, 1, 0), V3(3, 1, 0));
    sq.Seg(V3(3, 1, 0), V3(3, 3, 0));
    sq.Seg(V3(3, 3, 0), V3(1, 3, 0));
    sq.Seg(V3(1, 3, 0), V3(1, 1, 0));
    ASSERT_EQ(sq.c->CutEdgCount(), 4);
    SplitOut s = Split(*sq.c, false);
    ASSERT_EQ(s.out->m_pols.Length(), 2);
    EXPECT_EQ(Areas(*s.out), (std::vector<double>{4.0, 12.0}));
    ExpectExactCover(*sq.c, s);
    // The outer face holds the loop as a bridged hole: all 8 points.
    int outer = s.out->m_pols[0]->Length() > s.out->m_pols[1]->Length() ? 0 : 1;
    // A bridged chain passes some points twice, so distinct points are counted: four corners and
    // four loop points.
    std::set<int> used(s.out->m_pols[outer]->m_polPnt.m_buffer,
                       s.out->m_pols[outer]->m_polPnt.m_buffer + s.out->m_pols[outer]->Length());
    EXPECT_EQ(used.size(), 8u);
}

TEST(SplitPolygons, CutEdgeAlongTheBoundaryAddsNoChord) {
    Square sq;
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(1, 0, 0);
    a.edg = 0;
    // Edge 0 runs from (0, 0) to (4, 0), so x = 1 is at parameter 1 / 4 and x = 3 at 3 / 4.
    a.edgT = 0.25;
    b.pos = V3(3, 0, 0);
    b.edg = 0;
    b.edgT = 0.75;
    ASSERT_EQ(sq.c->addEdge(0, a, b, kCutEdgLegSplitTol), 0);
    SplitOut s = Split(*sq.c, false);
    ASSERT_EQ(s.out->m_pols.Length(), 1);
    // The two new points join the four corners in the chain, and the face stays whole.
    EXPECT_EQ(s.out->m_pols[0]->Length(), 6);
    ExpectExactCover(*sq.c, s);
}

TEST(SplitPolygons, UvsAreCarriedAndInterpolated) {
    Square sq(true);
    sq.Seg(V3(1, -1, 0), V3(1, 5, 0));  // edge points
    sq.Seg(V3(2, 1, 0), V3(3, 2.5, 0)); // inside points
    sq.Seg(V3(3, 2.5, 0), V3(2, 3, 0));
    sq.Seg(V3(2, 3, 0), V3(2, 1, 0));
    SplitOut s = Split(*sq.c, false);
    Polys const& out = *s.out;
    ASSERT_EQ(out.m_maps.Length(), 1);
    auto const* m = out.m_maps[0];
    ASSERT_EQ(m->m_uvPol.Length(), out.m_pols.Length());
    // The chord leaves a strip of area 4. The triangle lies wholly in the other part, so that part
    // becomes the triangle and a face around it.
    EXPECT_EQ(out.m_pols.Length(), 3);
    for (int i = 0; i < out.m_pols.Length(); ++i) {
        DynamicArray<int> const& ch = out.m_pols[i]->m_polPnt;
        DynamicArray<int> const* uv = m->UVPol(i);
        ASSERT_NE(uv, nullptr);
        ASSERT_EQ(uv->Length(), ch.Length());
        for (int k = 0; k < ch.Length(); ++k) {
            // The index must be valid before it is used to read m_uv below.
            ASSERT_GE((*uv)[k], 0);
            V3 const& p = out.m_pnts.m_pnts[ch[k]].m_pos;
            Vec2<double> const& w = m->m_uv[(*uv)[k]];
            // The map is linear, so interpolated points obey the same formula as the corners: (3,
            // 2.5) must get u = 0.75 and v = 0.8125.
            EXPECT_NEAR(w.x, p.x / 4, 1e-6);
            EXPECT_NEAR(w.y, 0.5 + p.y / 8, 1e-6);
        }
    }
    ExpectExactCover(*sq.c, s);
}

TEST(SplitPolygons, HoledPolygonCutAcrossItsHole) {
    Set st;
    V3 const pos[8] = {V3(0, 0, 0), V3(6, 0, 0), V3(6, 6, 0), V3(0, 6, 0),
                       V3(2, 2, 0), V3(4, 2, 0), V3(4, 4, 0), V3(2, 4, 0)};
    int p[8];
    for (int k = 0; k < 8; ++k) p[k] = st.Point(pos[k]);
    // The chain goes round the outside, crosses to the hole at p[4], runs round the hole the other
    // way and returns over the closing edge. Ten entries describe eight points.
    st.Polygon({p[0], p[1], p[2], p[3], p[0], p[4], p[7], p[6], p[5], p[4]});
    CutEdgLeg c(*st.polys, false, nullptr);
    PNTEDGPARAMPARAM a, b;
    a.pos = V3(3, -1, 0);
    b.pos = V3(3, 7, 0);
    c.cutPolygonWithEdge(0, c, -1, a, b, kCutEdgLegSplitTol);
    // The line x = 3 crosses the hole between y = 2 and y = 4, so two cut edges remain: from 0 to
    // 2 and from 4 to 6.
    EXPECT_EQ(c.CutEdgCount(), 2);
    SplitOut s = Split(c, false);
    // The bridge runs through the left half, whose two sides are boundary edges of the graph:
    // the left half comes out as two faces split along the bridge (4 and 12), the right whole.
    EXPECT_EQ(Areas(*s.out), (std::vector<double>{4.0, 12.0, 16.0}));
    ExpectExactCover(c, s);
    // No piece reaches across the cut.
    for (int i = 0; i < s.out->m_pols.Length(); ++i) {
        bool left = false, right = false;
        for (int k = 0; k < s.out->m_pols[i]->Length(); ++k) {
            double const x = s.out->m_pols[i]->Pos(k).x;
            // Points on the cut itself count for neither side, within 1e-9.
            left |= x < 3 - 1e-9;
            right |= x > 3 + 1e-9;
        }
        EXPECT_FALSE(left && right) << "piece " << i;
    }
}

TEST(SplitPolygons, OverlappingBoxesSplitIntoCornerAndRest) {
    for (bool tidy : {false, true}) {
        Set sa, sb;
        Motion const m{V3(1, -1, 2), 0.4, V3(1, 2, 3)};
        AddBox(sa, V3(0, 0, 0), V3(2, 2, 2), m);
        // Both boxes take the same motion, so they still overlap in the unit cube from (1, 1, 1)
        // to (2, 2, 2) of their own frame.
        AddBox(sb, V3(1, 1, 1), V3(3, 3, 3), m);
        Cut2 r = CutSets(sa, sb, kCutEdgLegSplitTol);
        for (CutEdgLeg* c : {r.a.get(), r.b.get()}) {
            SplitOut s = Split(*c, tidy);
            // Three faces of either box meet the overlap. Each is 2 x 2 and loses a 1 x 1 corner,
            // which gives the areas 1 and 3.
            EXPECT_EQ(s.list.Length(), 3);
            ASSERT_EQ(s.out->m_pols.Length(), 6) << "tidy " << tidy;
            std::vector<double> a = Areas(*s.out);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], 1.0, 1e-9);
            for (int i = 3; i < 6; ++i) EXPECT_NEAR(a[i], 3.0, 1e-9);
            ExpectExactCover(*c, s);
        }
    }
}

TEST(SplitPolygons, TinyAndEmptyObjectsFailCleanly) {
    {
        Set st;
        int const q0 = st.Point(V3(0, 0, 0)), q1 = st.Point(V3(1, 0, 0));
        st.Polygon({q0, q1});
        CutEdgLeg c(*st.polys, false, nullptr);
        c.polCut[0] = true; // touched, but too small to split
        SplitOut s = Split(c, true);
        EXPECT_EQ(s.list.Length(), 0);
        EXPECT_EQ(s.out->m_pols.Length(), 0);
        // The points are carried over even though no polygon is split.
        EXPECT_EQ(s.out->m_pnts.Length(), 2);
    }
    {
        Set st;
        CutEdgLeg c(*st.polys, false, nullptr);
        SplitOut s = Split(c, true);
        EXPECT_EQ(s.list.Length(), 0);
        EXPECT_EQ(s.out->m_pols.Length(), 0);
    }
    {
        // A touched polygon without cut edges is rebuilt whole.
        Square sq;
        // The flag alone puts the polygon on the list; no cut edge is needed.
        sq.c->polCut[0] = true;
        SplitOut s = Split(*sq.c, false);
        EXPECT_EQ(s.list.Length(), 1);
        ASSERT_EQ(s.out->m_pols.Length(), 1);
        EXPECT_EQ(Areas(*s.out), std::vector<double>{16.0});
    }
}

} // namespace
