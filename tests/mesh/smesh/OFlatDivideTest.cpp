// The flat offset polygon's division: the face that remains inside the offset lines, the side
// strips between the old boundary and the offsets, the lookup of a face segment by its source,
// the corner cut by a rail, and the hand-over of the results to a polygon set.

#include "OFlatKit.h"
#include "geom/segment/LineSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

using namespace oflatkit;

namespace {

constexpr double kEps = 1e-7;

// Unit quad: stored points 0 (0,0), 1 (1,0), 3 (1,1), 2 (0,1); edges bottom 0->1, right 1->3,
// top 3->2, left 2->0.
struct Quad {
    Grid g{1, 1};
    FlatRun run{g, {Edge(0, 0)}};
    int B0 = g.P(0, 0);
    int B1 = g.P(1, 0);
    int T1 = g.P(1, 1);
    int T0 = g.P(0, 1);
    int Pos(int a, int b) {
        SPnt* p = run.P(a, b);
        return p != nullptr ? p->index.position : -1;
    }
};

// The segIds entry of segment s.
OPolFSurSegIdData const& IdOf(OFlat const& f, Seg const& s) {
    static OPolFSurSegIdData const none;
    if (s.m_id < 0 || s.m_id >= f.segIds.Length()) return none;
    return f.segIds[s.m_id];
}

// The segments of c with segIds type t and source position pos (loop k).
std::vector<Seg const*> SegsOf(OFlat const& f, NurbsCurve<double> const& c, int t, int k, int pos) {
    std::vector<Seg const*> out;
    for (int j = 0; j < c.SegCount(); ++j) {
        OPolFSurSegIdData const& d = IdOf(f, *c.Seg()[j]);
        if (d.type == t && d.pntI == IhPntI{k, pos}) out.push_back(c.Seg()[j]);
    }
    return out;
}

} // namespace

TEST(OFlatDivide, NoOffsetEdgeGivesTheFaceFromTheChunksInLoopOrder) {
    Quad q;
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->faceCurs.Length(), 1);
    EXPECT_EQ(f->sideCurs.Length(), 0);
    NurbsCurve<double> const& c = *f->faceCurs[0];
    ASSERT_EQ(c.SegCount(), 4);
    EXPECT_TRUE(c.m_closed);
    EXPECT_TRUE(SharesJoints(c));
    EXPECT_TRUE(OnStore(c, q.run.out.polys.m_pnts, kEps));
    ASSERT_EQ(f->segIds.Length(), 4);
    Container<SPnt> const& ring = *f->spol.pnts[0];
    for (int j = 0; j < 4; ++j) {
        Seg const& s = *c.Seg()[j];
        // Chunk j is edge j, from the output copy of its first point.
        EXPECT_EQ(s.m_id, j);
        EXPECT_EQ(IdOf(*f, s).type, 1);
        EXPECT_EQ(IdOf(*f, s).pntI, (IhPntI{0, j}));
        EXPECT_EQ(First(s), q.run.Target(ring[j]->StoredPnt()));
    }
    EXPECT_NEAR(AreaZ(c), 1.0, kEps);
    // Nothing offset: no offset segment to find.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(f->LocateFSurSegI(0, IhPntI{0, j}), Vec2<int>(-1, -1));
    EXPECT_EQ(f->LocateFSurSegI(1, IhPntI{0, 2}), Vec2<int>(0, 2));
}

TEST(OFlatDivide, OnePulledEdgeGivesAFaceAtDistanceDAndOneStrip) {
    for (double d : {0.1, 0.25, 0.4}) {
        SCOPED_TRACE(d);
        Quad q;
        ASSERT_TRUE(q.run.Offset(q.B0, q.B1, d));
        q.run.Build();
        OFlat* f = q.run.Flat(0);
        ASSERT_NE(f, nullptr);
        int const bottom = q.Pos(q.B0, q.B1);
        int const right = q.Pos(q.B1, q.T1);
        int const top = q.Pos(q.T1, q.T0);
        int const left = q.Pos(q.T0, q.B0);
        ASSERT_GE(bottom, 0);

        // The base edges' trim cuts: the right edge at its start and the left edge at its end,
        // both made by the bottom edge's offset line; the top edge untouched.
        SPnt* bp = q.run.P(q.B0, q.B1);
        Container<OffsetSegLegacy<double>> const& os = *f->osegs[0];
        for (int i = 0; i < os.Length(); ++i) {
            OffsetSegLegacy<double> const& o = *os[i];
            int const pos = f->OSegSPolSPntI(0, i);
            if (pos == right) {
                ASSERT_NE(o.startCut.GetObj(), nullptr);
                EXPECT_TRUE(o.startCut.GetObj()->HasSrc(OPolSrcObj(bp)));
                EXPECT_EQ(o.endCut.GetObj(), nullptr);
            } else if (pos == left) {
                ASSERT_NE(o.endCut.GetObj(), nullptr);
                EXPECT_TRUE(o.endCut.GetObj()->HasSrc(OPolSrcObj(bp)));
                EXPECT_EQ(o.startCut.GetObj(), nullptr);
            } else if (pos == top) {
                EXPECT_EQ(o.startCut.GetObj(), nullptr);
                EXPECT_EQ(o.endCut.GetObj(), nullptr);
            }
        }

        ASSERT_EQ(f->faceCurs.Length(), 1);
        NurbsCurve<double> const& face = *f->faceCurs[0];
        EXPECT_TRUE(face.m_closed);
        EXPECT_TRUE(SharesJoints(face));
        EXPECT_TRUE(OnStore(face, q.run.out.polys.m_pnts, kEps));
        EXPECT_NEAR(AreaZ(face), 1.0 - d, kEps);

        // The offset of the bottom edge: found by its source, every point at distance d.
        Vec2<int> const at = f->LocateFSurSegI(0, IhPntI{0, bottom});
        ASSERT_EQ(at.x, 0);
        ASSERT_GE(at.y, 0);
        Seg const& off = *face.Seg()[at.y];
        for (double r : {0.0, 0.3, 0.5, 1.0}) EXPECT_NEAR(SegAt(off, r).y, d, kEps);
        EXPECT_NEAR(q.run.Out(First(off)).x, 0.0, kEps);
        EXPECT_NEAR(q.run.Out(Last(off)).x, 1.0, kEps);
        // The untouched edges are no offsets; their chunks are found as chunks.
        EXPECT_EQ(f->LocateFSurSegI(0, IhPntI{0, right}), Vec2<int>(-1, -1));
        EXPECT_EQ(f->LocateFSurSegI(1, IhPntI{0, bottom}), Vec2<int>(-1, -1));
        EXPECT_EQ(f->LocateFSurSegI(0, IhPntI{1, bottom}), Vec2<int>(-1, -1));
        Vec2<int> const r = f->LocateFSurSegI(1, IhPntI{0, right});
        ASSERT_EQ(r.x, 0);
        Seg const& rs = *face.Seg()[r.y];
        EXPECT_NEAR(q.run.Out(First(rs)).y, d, kEps);
        EXPECT_NEAR(q.run.Out(Last(rs)).y, 1.0, kEps);
        // The offset segment took over the face's output points.
        EXPECT_EQ(SegsOf(*f, face, 0, 0, bottom).size(), 1u);

        // One strip: left below its cut, the bottom edge whole, right below its cut, and the
        // offset back.
        ASSERT_EQ(f->sideCurs.Length(), 1);
        ASSERT_EQ(f->sideCurs[0]->Length(), 1);
        NurbsCurve<double> const& strip = *(*f->sideCurs[0])[0];
        EXPECT_TRUE(strip.m_closed);
        EXPECT_TRUE(SharesJoints(strip));
        EXPECT_TRUE(OnStore(strip, q.run.out.polys.m_pnts, kEps));
        EXPECT_EQ(strip.SegCount(), 4);
        EXPECT_NEAR(AreaZ(strip), d, kEps);
        std::vector<Seg const*> back = SegsOf(*f, strip, 0, 0, bottom);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(First(*back[0]), Last(off));
        EXPECT_EQ(Last(*back[0]), First(off));
        std::vector<Seg const*> whole = SegsOf(*f, strip, 1, 0, bottom);
        ASSERT_EQ(whole.size(), 1u);
        EXPECT_EQ(First(*whole[0]), q.run.Target(q.B0));
        EXPECT_EQ(Last(*whole[0]), q.run.Target(q.B1));
        // The two cut-off parts end at the face's own points.
        std::vector<Seg const*> rp = SegsOf(*f, strip, 1, 0, right);
        std::vector<Seg const*> lp = SegsOf(*f, strip, 1, 0, left);
        ASSERT_EQ(rp.size(), 1u);
        ASSERT_EQ(lp.size(), 1u);
        EXPECT_EQ(Last(*rp[0]), Last(off));
        EXPECT_EQ(First(*lp[0]), First(off));
        EXPECT_EQ(SegsOf(*f, strip, 1, 0, top).size(), 0u);
    }
}

TEST(OFlatDivide, WholeOuterLoopOffsetGivesOneRingWithTheOldBoundaryOutside) {
    double const d = 0.2;
    Quad q;
    for (auto [a, b] : {std::pair{q.B0, q.B1}, {q.B1, q.T1}, {q.T1, q.T0}, {q.T0, q.B0}})
        ASSERT_TRUE(q.run.Offset(a, b, d));
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->faceCurs.Length(), 1);
    NurbsCurve<double> const& face = *f->faceCurs[0];
    EXPECT_TRUE(face.m_closed);
    EXPECT_TRUE(SharesJoints(face));
    EXPECT_NEAR(AreaZ(face), (1 - 2 * d) * (1 - 2 * d), kEps);
    // Every face segment is the offset of its edge, at distance d from it.
    Container<SPnt> const& ring = *f->spol.pnts[0];
    for (int j = 0; j < face.SegCount(); ++j) {
        Seg const& s = *face.Seg()[j];
        OPolFSurSegIdData const& id = IdOf(*f, s);
        EXPECT_EQ(id.type, 0);
        ASSERT_GE(id.pntI.position, 0);
        Seg const* edge = ring[id.pntI.position]->Seg();
        V3 const a = edge->PC(0).CalcCp();
        V3 const b = edge->PC(edge->Count() - 1).CalcCp();
        for (double r : {0.0, 0.5, 1.0}) EXPECT_NEAR(LineDist(SegAt(s, r), a, b), d, kEps);
    }
    for (int j = 0; j < 4; ++j) EXPECT_NE(f->LocateFSurSegI(0, IhPntI{0, j}).x, -1);

    ASSERT_EQ(f->sideCurs.Length(), 1);
    Container<NurbsCurve<double>> const& side = *f->sideCurs[0];
    ASSERT_EQ(side.Length(), 2);
    // Outside: the old boundary, anticlockwise through the four corners.
    NurbsCurve<double> const& outer = *side[0];
    EXPECT_TRUE(outer.m_closed);
    EXPECT_TRUE(SharesJoints(outer));
    EXPECT_NEAR(AreaZ(outer), 1.0, kEps);
    std::set<int> corners;
    for (int p : PntsOf(outer)) corners.insert(p);
    EXPECT_EQ(corners, (std::set<int>{q.run.Target(q.B0), q.run.Target(q.B1), q.run.Target(q.T1),
                                      q.run.Target(q.T0)}));
    // Inside: the offset reversed, over the face's own points.
    NurbsCurve<double> const& inner = *side[1];
    EXPECT_TRUE(inner.m_closed);
    EXPECT_TRUE(SharesJoints(inner));
    EXPECT_NEAR(AreaZ(inner), -(1 - 2 * d) * (1 - 2 * d), kEps);
    std::vector<int> fp = PntsOf(face);
    std::vector<int> ip = PntsOf(inner);
    EXPECT_EQ(std::set<int>(fp.begin(), fp.end()), std::set<int>(ip.begin(), ip.end()));

    // Handed over: the face and the ring, both facing the source's way.
    f->DrawExclude(q.run.out.polys);
    Container<Surf> const& surfs = q.run.out.polys.m_surfs;
    ASSERT_EQ(surfs.Length(), 2);
    ASSERT_TRUE(surfs[0]->IsFSurf());
    EXPECT_EQ(surfs[0]->IhCount(), 1);
    EXPECT_EQ(surfs[1]->IhCount(), 2);
    for (int s = 0; s < 2; ++s) {
        V3 n;
        ASSERT_TRUE(surfs[s]->CalcNorm(n));
        EXPECT_GT(n.z, 0.9);
        EXPECT_EQ(surfs[s]->matI, -1);
        EXPECT_EQ(surfs[s]->elemI, q.g.polys.m_surfs[0]->elemI);
    }
    EXPECT_EQ(f->faceCurs[0], nullptr); // moved out
}

// A 3 x 3 square face around a 1 x 1 hole that runs clockwise, every edge of the hole loop
// offset by d; Run builds the offset polygon (and divides it when asked).
struct HoledSquare {
    Faces src;
    std::unique_ptr<FlatRun> run;
    double d;
    explicit HoledSquare(double dist) : d(dist) {
        std::vector<int> o;
        for (auto [x, y] : {std::pair{0, 0}, {3, 0}, {3, 3}, {0, 3}})
            o.push_back(src.Pnt(V3(x, y, 0)));
        std::vector<int> h;
        for (auto [x, y] : {std::pair{1, 1}, {1, 2}, {2, 2}, {2, 1}})
            h.push_back(src.Pnt(V3(x, y, 0)));
        HoledFace(src, {o, h});
        src.Topo();
        run = std::make_unique<FlatRun>(src, std::vector{ESurPick<double>(0, 0, 0, -1, 0.5)});
    }
    // The face's offset polygon; null when the mesh is not the one face with two loops.
    OFlat* Run(bool divide) {
        if (run->mesh.mesh.spols.Length() != 1) return nullptr;
        SPol& pol = *run->mesh.mesh.spols[0];
        if (pol.pnts.Length() != 2) return nullptr;
        for (int i = 0; i < pol.pnts[1]->Length(); ++i)
            (*pol.pnts[1])[i]->InitializeOffsetParam(d, nullptr, 0.0);
        run->Build(divide);
        return run->Flat(0);
    }
};

TEST(OFlatDivide, WholeHoleLoopOffsetGivesARingWithTheReversedOffsetOutside) {
    double const d = 0.25;
    HoledSquare q(d);
    OFlat* f = q.Run(true);
    ASSERT_NE(f, nullptr);

    ASSERT_EQ(f->faceCurs.Length(), 2);
    NurbsCurve<double> const& outline = *f->faceCurs[0];
    NurbsCurve<double> const& hole = *f->faceCurs[1];
    EXPECT_NEAR(AreaZ(outline), 9.0, kEps);
    // The hole grows by d all round and still runs clockwise.
    EXPECT_NEAR(AreaZ(hole), -(1 + 2 * d) * (1 + 2 * d), kEps);
    EXPECT_TRUE(SharesJoints(hole));
    for (int j = 0; j < hole.SegCount(); ++j) {
        V3 const m = SegAt(*hole.Seg()[j], 0.5);
        EXPECT_NEAR(std::max(std::abs(m.x - 1.5), std::abs(m.y - 1.5)), 0.5 + d, kEps);
    }

    ASSERT_EQ(f->sideCurs.Length(), 1);
    Container<NurbsCurve<double>> const& side = *f->sideCurs[0];
    ASSERT_EQ(side.Length(), 2);
    // Outside the ring: the reversed offset; inside: the old hole boundary.
    EXPECT_NEAR(AreaZ(*side[0]), (1 + 2 * d) * (1 + 2 * d), kEps);
    EXPECT_NEAR(AreaZ(*side[1]), -1.0, kEps);
    EXPECT_TRUE(side[0]->m_closed);
    EXPECT_TRUE(side[1]->m_closed);
    std::vector<int> hp = PntsOf(hole);
    std::vector<int> rp = PntsOf(*side[0]);
    EXPECT_EQ(std::set<int>(hp.begin(), hp.end()), std::set<int>(rp.begin(), rp.end()));

    f->DrawExclude(q.run->out.polys);
    Container<Surf> const& surfs = q.run->out.polys.m_surfs;
    ASSERT_EQ(surfs.Length(), 2);
    EXPECT_EQ(surfs[0]->IhCount(), 2); // the outline with its grown hole
    EXPECT_EQ(surfs[1]->IhCount(), 2); // the ring
}

TEST(OFlatDivide, OneBaseEdgeGivesOneStripWithBothCutOffParts) {
    double const d = 0.2;
    Quad q;
    for (auto [a, b] : {std::pair{q.B0, q.B1}, {q.B1, q.T1}, {q.T1, q.T0}})
        ASSERT_TRUE(q.run.Offset(a, b, d));
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    int const left = q.Pos(q.T0, q.B0);
    ASSERT_EQ(f->faceCurs.Length(), 1);
    NurbsCurve<double> const& face = *f->faceCurs[0];
    EXPECT_NEAR(AreaZ(face), (1 - d) * (1 - 2 * d), kEps);
    EXPECT_TRUE(SharesJoints(face));
    // The left edge's middle part stays in the face.
    std::vector<Seg const*> mid = SegsOf(*f, face, 1, 0, left);
    ASSERT_EQ(mid.size(), 1u);
    EXPECT_NEAR(q.run.Out(First(*mid[0])).y, 1 - d, kEps);
    EXPECT_NEAR(q.run.Out(Last(*mid[0])).y, d, kEps);

    ASSERT_EQ(f->sideCurs.Length(), 1);
    ASSERT_EQ(f->sideCurs[0]->Length(), 1);
    NurbsCurve<double> const& strip = *(*f->sideCurs[0])[0];
    EXPECT_TRUE(strip.m_closed);
    EXPECT_TRUE(SharesJoints(strip));
    EXPECT_TRUE(OnStore(strip, q.run.out.polys.m_pnts, kEps));
    EXPECT_NEAR(AreaZ(strip), 1.0 - (1 - d) * (1 - 2 * d), kEps);
    // Two cut-off parts of the left edge (below and above the face), three whole edges, three
    // offsets back.
    EXPECT_EQ(SegsOf(*f, strip, 1, 0, left).size(), 2u);
    EXPECT_EQ(strip.SegCount(), 8);
    int offsets = 0;
    for (int j = 0; j < strip.SegCount(); ++j) offsets += IdOf(*f, *strip.Seg()[j]).type == 0;
    EXPECT_EQ(offsets, 3);
}

TEST(OFlatDivide, TwoSeparateRunsGiveTwoStrips) {
    double const d = 0.25;
    Quad q;
    ASSERT_TRUE(q.run.Offset(q.B0, q.B1, d));
    ASSERT_TRUE(q.run.Offset(q.T1, q.T0, d));
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->faceCurs.Length(), 1);
    EXPECT_NEAR(AreaZ(*f->faceCurs[0]), 1 - 2 * d, kEps);
    ASSERT_EQ(f->sideCurs.Length(), 2);
    // One strip along the bottom and one along the top.
    std::set<std::pair<long, long>> spans;
    for (int s = 0; s < 2; ++s) {
        ASSERT_EQ(f->sideCurs[s]->Length(), 1);
        NurbsCurve<double> const& strip = *(*f->sideCurs[s])[0];
        EXPECT_TRUE(strip.m_closed);
        EXPECT_TRUE(SharesJoints(strip));
        EXPECT_NEAR(AreaZ(strip), d, kEps);
        double lo = 1e9;
        double hi = -1e9;
        for (int p : PntsOf(strip)) {
            lo = std::min(lo, q.run.Out(p).y);
            hi = std::max(hi, q.run.Out(p).y);
        }
        spans.insert({std::lround(lo * 1000), std::lround(hi * 1000)});
    }
    EXPECT_EQ(spans, (std::set<std::pair<long, long>>{{0, 250}, {750, 1000}}));
    f->DrawExclude(q.run.out.polys);
    EXPECT_EQ(q.run.out.polys.m_surfs.Length(), 3);
}

TEST(OFlatDivide, NeighboursPulledBackFromTheirSharedEdgeShareTheStripPoints) {
    double const d = 0.25;
    Grid g(2, 1);
    FlatRun run(g, {Edge(0, 1)});
    int const a = g.P(1, 0);
    int const b = g.P(1, 1);
    ASSERT_TRUE(run.Offset(a, b, d)); // the left quad's right edge
    ASSERT_TRUE(run.Offset(b, a, d)); // the right quad's left edge
    run.Build();
    OFlat* l = run.Flat(0);
    OFlat* r = run.Flat(1);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(l->faceCurs.Length(), 1);
    ASSERT_EQ(r->faceCurs.Length(), 1);
    EXPECT_NEAR(AreaZ(*l->faceCurs[0]), 1 - d, kEps);
    EXPECT_NEAR(AreaZ(*r->faceCurs[0]), 1 - d, kEps);
    ASSERT_EQ(l->sideCurs.Length(), 1);
    ASSERT_EQ(r->sideCurs.Length(), 1);
    NurbsCurve<double> const& ls = *(*l->sideCurs[0])[0];
    NurbsCurve<double> const& rs = *(*r->sideCurs[0])[0];
    EXPECT_NEAR(AreaZ(ls), d, kEps);
    EXPECT_NEAR(AreaZ(rs), d, kEps);
    // Both strips hold the shared edge, over the same output points, in opposite directions.
    int const la = run.P(a, b)->index.position;
    int const rb = run.P(b, a)->index.position;
    std::vector<Seg const*> le = SegsOf(*l, ls, 1, 0, la);
    std::vector<Seg const*> re = SegsOf(*r, rs, 1, 0, rb);
    ASSERT_EQ(le.size(), 1u);
    ASSERT_EQ(re.size(), 1u);
    EXPECT_EQ(First(*le[0]), Last(*re[0]));
    EXPECT_EQ(Last(*le[0]), First(*re[0]));
    EXPECT_EQ(First(*le[0]), run.Target(a));
    // The bottom edges are cut at 1 - d and 1 + d; the face corners lie there.
    std::set<double> xs;
    for (OFlat* f : {l, r})
        for (int p : PntsOf(*f->faceCurs[0]))
            if (std::abs(run.Out(p).y) < kEps) xs.insert(std::round(run.Out(p).x * 1000) / 1000);
    EXPECT_EQ(xs, (std::set<double>{0.0, 1 - d, 1 + d, 2.0}));

    for (OFlat* f : {l, r}) f->DrawExclude(run.out.polys);
    EXPECT_EQ(run.out.polys.m_surfs.Length(), 4);
}

TEST(OFlatDivide, RoundCornerReplacesTheTwoCornerSegmentsByTheRail) {
    struct Case {
        bool reversed; // the rail runs against the polygon
        bool meets;    // the rail joins the corner's neighbours
    };
    for (Case c : {Case{false, true}, Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << c.reversed << c.meets);
        Quad q;
        q.run.Build();
        OFlat* f = q.run.Flat(0);
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(f->faceCurs.Length(), 1);
        NurbsCurve<double>& face = *f->faceCurs[0];
        int const from = q.run.Target(c.meets ? q.B0 : q.T0);
        int const to = q.run.Target(c.meets ? q.T1 : q.B1);
        LineSegment<double> rail(q.run.out.polys.m_pnts, c.reversed ? to : from,
                                 c.reversed ? from : to);
        Container<NurbsCurve<double>> unused;
        std::vector<int> before = PntsOf(face);
        bool const done = f->RoundCorner(*q.run.remap, unused, q.B1, rail);
        EXPECT_EQ(done, c.meets);
        if (!c.meets) {
            EXPECT_EQ(PntsOf(face), before);
            EXPECT_EQ(face.SegCount(), 4);
            continue;
        }
        // The corner at (1, 0) is cut off: a triangle through (0,0), (1,1), (0,1).
        ASSERT_EQ(face.SegCount(), 3);
        EXPECT_TRUE(SharesJoints(face));
        EXPECT_NEAR(AreaZ(face), 0.5, kEps);
        std::vector<int> const after = PntsOf(face);
        std::set<int> const pts(after.begin(), after.end());
        EXPECT_EQ(pts.count(q.run.Target(q.B1)), 0u);
        // The rail's copy answers for no edge.
        Vec2<int> const r = f->LocateFSurSegI(1, IhPntI{0, q.Pos(q.B1, q.T1)});
        EXPECT_EQ(r, Vec2<int>(-1, -1));
    }
    // Nothing to cut: an unmapped point, or no face.
    Quad q;
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    LineSegment<double> rail(q.run.out.polys.m_pnts, q.run.Target(q.B0), q.run.Target(q.T1));
    Container<NurbsCurve<double>> unused;
    EXPECT_FALSE(f->RoundCorner(*q.run.remap, unused, -1, rail));
    EXPECT_FALSE(f->RoundCorner(*q.run.remap, unused, 1000, rail));
    f->faceCurs.Reset();
    EXPECT_FALSE(f->RoundCorner(*q.run.remap, unused, q.B1, rail));
}

TEST(OFlatDivide, DrawExcludeSkipsOpenCurvesAndEmptyPolygons) {
    Quad q;
    q.run.Build();
    OFlat* f = q.run.Flat(0);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->faceCurs.Length(), 1);
    // An open face curve is not handed over; nothing valid is left to make a face.
    f->faceCurs[0]->m_closed = false;
    f->DrawExclude(q.run.out.polys);
    EXPECT_EQ(q.run.out.polys.m_surfs.Length(), 0);
    EXPECT_NE(f->faceCurs[0], nullptr);
    // Dividing a polygon that has no offset segments makes nothing.
    Quad e;
    e.run.Build(false);
    OFlat* g = e.run.Flat(0);
    ASSERT_NE(g, nullptr);
    g->osegs.Reset();
    g->Divide(*e.run.remap, 1e-6);
    EXPECT_EQ(g->faceCurs.Length(), 0);
    EXPECT_EQ(g->sideCurs.Length(), 0);
    g->DrawExclude(e.run.out.polys);
    EXPECT_EQ(e.run.out.polys.m_surfs.Length(), 0);
    EXPECT_EQ(g->LocateFSurSegI(0, IhPntI{0, 0}), Vec2<int>(-1, -1));
}

// A loop whose offset did not come back as one piece keeps its old boundary, so that a failed
// outline never leaves a hole to stand as the outline of the face.
TEST(OFlatDivide, ALoopWithoutOffsetSegmentsKeepsItsOldBoundary) {
    double const d = 0.25;
    HoledSquare q(d);
    OFlat* f = q.Run(false);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->osegs.Length(), 2);
    f->osegs[0]->Reset(); // as after an offset that split into several pieces
    f->Divide(*q.run->remap, 1e-6);
    ASSERT_EQ(f->faceCurs.Length(), 2);
    NurbsCurve<double> const& outline = *f->faceCurs[0];
    EXPECT_TRUE(outline.m_closed);
    EXPECT_TRUE(SharesJoints(outline));
    EXPECT_NEAR(AreaZ(outline), 9.0, kEps);
    for (int j = 0; j < outline.SegCount(); ++j) {
        EXPECT_EQ(IdOf(*f, *outline.Seg()[j]).type, 1);
        EXPECT_EQ(IdOf(*f, *outline.Seg()[j]).pntI, (IhPntI{0, j}));
    }
    EXPECT_NEAR(AreaZ(*f->faceCurs[1]), -(1 + 2 * d) * (1 + 2 * d), kEps);
    // The failed loop has no strip; the hole its ring.
    ASSERT_EQ(f->sideCurs.Length(), 1);
    EXPECT_EQ(f->sideCurs[0]->Length(), 2);
}
