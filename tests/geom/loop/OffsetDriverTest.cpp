// The offset engine built from the boundary loops of a flat surface (the driver the offset
// surfaces run): one closed offset loop per island, one record per edge use, distances taken
// from the positive or negative run of each shared edge as the surface's orientation and the
// use's direction select. The shared edges are stand-ins that expose only the offset-edge view
// of ShaEdg<T>, which is all the driver may read. The whole pipeline (division, joining,
// export) then has to give the inset boundary with sharp corners.

#include "OffsetLoopKit.h"

#include "geom/elem/FwdEdgI.h"
#include "geom/elem/ShaEdg.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/loop/OSegJoint.h"
#include "geom/surface/FlatSurface.h"

#include <algorithm>
#include <string>
#include <type_traits>

template <class T>
class OffsetDriverTest : public ::testing::Test {};
TYPED_TEST_SUITE(OffsetDriverTest, OLoopRealTypes);

namespace {

// A shared edge as the offset-edge pipeline makes it, reduced to what the driver reads.
template <class T>
class RunEdge : public ShaEdg<T> {
public:
    BaseSegment<T>* seg = nullptr; // owned
    DynamicArray<T>* vals = nullptr;
    Interval pos{-1, 0};
    Interval neg{-1, 0};

    ~RunEdge() override { delete seg; }
    BaseSegment<T> const* OffsetEdgeSeg() const override { return seg; }
    DynamicArray<T> const* OffsetValues() const override { return vals; }
    Interval OffsetRunPos() const override { return pos; }
    Interval OffsetRunNeg() const override { return neg; }
};

template <class T>
T OffsetDriverTol() {
    return std::is_same_v<T, float> ? T(2e-3) : T(1e-8);
}

// A flat surface over a store: one outer loop and holes, each a closed polyline of stored
// points in the given order.
template <class T>
struct FlatScene {
    Points<T> store;
    std::unique_ptr<FlatSurface<T>> surf;
    DynamicArray<T> vals;       // the operation's shared values
    Container<ShaEdg<T>> edges; // one per element edge (or as a test arranges)
    DynamicArray<FwdEdgI> uses; // one per element edge

    static DynamicArray<int> Ids(std::vector<int> const& ids) {
        DynamicArray<int> out;
        for (int i : ids) out.Add(i, 8);
        return out;
    }

    std::vector<int> Pnts(std::vector<std::pair<double, double>> const& xy) {
        std::vector<int> ids;
        for (auto const& p : xy)
            ids.push_back(store.AddPoint(Vec3<T>(T(p.first), T(p.second), 0), 32));
        return ids;
    }

    void Make(std::vector<std::pair<double, double>> const& outer,
              std::vector<std::vector<std::pair<double, double>>> const& holes, int orient) {
        surf = std::make_unique<FlatSurface<T>>(
            store, nullptr, new NurbsCurve<T>(store, Ids(Pnts(outer)), true), e_CwAcw(orient));
        for (auto const& h : holes) surf->AddLoop(new NurbsCurve<T>(store, Ids(Pnts(h)), true), 2);
        surf->RefreshBox();
    }

    int EdgeCount() const { return surf->CalcElemEdgCount(); }

    BaseSegment<T>* ElemSeg(int k) const {
        BaseSegment<T>* s = surf->CalcEtpSeg(surf->CalcElemEdgEtp(k));
        if (s != nullptr) s->DirtyPnt();
        return s;
    }

    // Appends a run of values; its interval.
    Interval AddRun(std::vector<double> const& v) {
        Interval const iv{vals.Length(), static_cast<int>(v.size())};
        for (double d : v) vals.Add(T(d), 16);
        return iv;
    }

    RunEdge<T>* AddEdge() {
        auto* e = new RunEdge<T>();
        e->vals = &vals;
        edges.m_items = MoveItemToCont(edges.m_items, edges.m_count, edges.m_capacity,
                                       static_cast<ShaEdg<T>*>(e), 8);
        return e;
    }

    // Every element edge its own shared edge. dist(k) gives the values of edge k in the
    // element's direction (one per control point), distances into the surface being positive.
    // reversed(k): the shared edge runs against the element, so the element uses it reversed.
    // The offset-edge records store a run made by a walk against their edge in the order of
    // that walk and negated (to the left of the edge); so the run of a reversed use holds the
    // element's values in the element's order, negated. The run is the positive run when its
    // first value is positive, else the negative one, as the offset-edge records name them; a
    // clockwise surface lies to the right of its edges, so its inward distances are negative.
    template <class D, class R>
    void EdgesFromElem(D dist, R reversed) {
        bool const cw = surf->Orient() == e_CwAcw::c_cw;
        for (int k = 0; k < EdgeCount(); ++k) {
            RunEdge<T>* e = AddEdge();
            e->seg = ElemSeg(k);
            std::vector<double> v = dist(k);
            if (cw)
                for (double& d : v) d = -d;
            bool const rev = reversed(k);
            if (rev) {
                e->seg->Reverse();
                for (double& d : v) d = -d;
            }
            Interval const iv = AddRun(v);
            if (!v.empty() && v[0] > 0) e->pos = iv;
            if (!v.empty() && v[0] < 0) e->neg = iv;
            uses.Add(FwdEdgI{k, rev ? 1 : 0}, 8);
        }
    }

    void UniformEdges(double d, bool reversedAll = false) {
        EdgesFromElem(
            [d](int) {
                return std::vector<double>{d, d};
            },
            [reversedAll](int) { return reversedAll; });
    }
};

// The square 0..10 with the square hole 3..7; orient 1 anticlockwise (hole clockwise), 0 the
// same loops run the other way.
template <class T>
void MakeSquareWithHole(FlatScene<T>& sc, int orient) {
    std::vector<std::pair<double, double>> outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    std::vector<std::pair<double, double>> hole = {{3, 3}, {3, 7}, {7, 7}, {7, 3}};
    if (orient == 0) {
        std::reverse(outer.begin(), outer.end());
        std::reverse(hole.begin(), hole.end());
    }
    sc.Make(outer, {hole}, orient);
}

// The L of 12 with its notch at (6, 6) and the square hole 2..4.
template <class T>
void MakeLWithHole(FlatScene<T>& sc, int orient) {
    std::vector<std::pair<double, double>> outer = {{0, 0}, {12, 0}, {12, 6},
                                                    {6, 6}, {6, 12}, {0, 12}};
    std::vector<std::pair<double, double>> hole = {{2, 2}, {2, 4}, {4, 4}, {4, 2}};
    if (orient == 0) {
        std::reverse(outer.begin(), outer.end());
        std::reverse(hole.begin(), hole.end());
    }
    sc.Make(outer, {hole}, orient);
}

using XY = std::vector<std::pair<double, double>>;

// The start points of the pieces of a closed curve.
template <class T>
std::vector<Vec3<T>> OffsetDriverCorners(NurbsCurve<T> const& c) {
    std::vector<Vec3<T>> out;
    for (int k = 0; k < c.SegCount(); ++k) {
        Vec3<T> p;
        c.Seg()[k]->CalcPnt(p, c.Seg()[k]->StartT());
        out.push_back(p);
    }
    return out;
}

// Whether the corners are want up to a cyclic shift and, when allowed, a reversal.
template <class T>
bool OffsetDriverSameCorners(std::vector<Vec3<T>> got, XY const& want, T tol) {
    if (got.size() != want.size()) return false;
    size_t const n = got.size();
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t shift = 0; shift < n; ++shift) {
            bool all = true;
            for (size_t k = 0; k < n && all; ++k) {
                Vec3<T> const& g = got[(k + shift) % n];
                all = std::abs(g.x - T(want[k].first)) < tol &&
                      std::abs(g.y - T(want[k].second)) < tol && std::abs(g.z) < tol;
            }
            if (all) return true;
        }
        std::reverse(got.begin(), got.end());
    }
    return false;
}

template <class T>
std::string Dump(std::vector<Vec3<T>> const& v) {
    std::string s;
    for (Vec3<T> const& p : v) {
        s += '(';
        s += std::to_string(double(p.x));
        s += ',';
        s += std::to_string(double(p.y));
        s += ") ";
    }
    return s;
}

// Runs the offset surfaces' pipeline on the scene and exports the offset loops as curves.
template <class T>
int RunPipeline(FlatScene<T>& sc, OLoops<T>& eng, Container<Element<T>>& out, CSys<T> const& cs) {
    int const made = eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, sc.edges, true, T(1e-4), cs);
    eng.DivideInvOSeg(true, T(1e-4));
    NewPntCnt cnt;
    eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, T(1e-4));
    eng.ExportCursOut(sc.store, out, false, true);
    return made;
}

template <class T>
NurbsCurve<T> const& OffsetDriverCurveAt(Container<Element<T>> const& out, int k) {
    return *static_cast<NurbsCurve<T> const*>(out[k]);
}

// The curves of out matched against the wanted corner lists (in any order of curves).
template <class T>
void ExpectCurves(Container<Element<T>> const& out, std::vector<XY> const& want) {
    ASSERT_EQ(out.Length(), static_cast<int>(want.size()));
    std::vector<bool> used(want.size(), false);
    for (int k = 0; k < out.Length(); ++k) {
        NurbsCurve<T> const& c = OffsetDriverCurveAt(out, k);
        EXPECT_TRUE(c.m_closed) << k;
        std::vector<Vec3<T>> const got = OffsetDriverCorners(c);
        bool found = false;
        for (size_t w = 0; w < want.size() && !found; ++w) {
            if (used[w] || !OffsetDriverSameCorners(got, want[w], OffsetDriverTol<T>())) continue;
            used[w] = found = true;
        }
        EXPECT_TRUE(found) << "curve " << k << ": " << Dump(got);
    }
}

} // namespace

TYPED_TEST(OffsetDriverTest, OneClosedLoopPerIslandWithOneRecordPerEdgeUse) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    FlatScene<T> sc;
    MakeSquareWithHole(sc, 1);
    sc.UniformEdges(1);
    OLoops<T> eng;
    CSys<T> const cs = K::Turned();
    ASSERT_EQ(eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, sc.edges, true, T(1e-4), cs), 2);
    ASSERT_EQ(eng.offsetLoops.Length(), 2);
    EXPECT_EQ(eng.CaclOloopsOSegCount(), 8);
    OLoopData<T> const& d = eng.loopData;
    int id = 0;
    for (int l = 0; l < 2; ++l) {
        OffsetLoop<T> const& loop = eng.offsetLoops[l];
        EXPECT_TRUE(loop.isClosed);
        EXPECT_EQ(loop.loopCs.origin.x, cs.origin.x);
        EXPECT_EQ(loop.loopCs.origin.y, cs.origin.y);
        EXPECT_EQ(loop.CountOSeg(d.osegs), 4);
        // A ring of four in edge-use order; the base copies carry the use's position.
        int i = loop.firstOSeg;
        for (int k = 0; k < 4; ++k) {
            OSeg<T> const& r = d.osegs[i];
            EXPECT_EQ(d.segs[r.baseSeg]->m_id, id++);
            EXPECT_EQ(r.baseDir, 0);
            EXPECT_EQ(r.kind, e_OSegOffset);
            ASSERT_EQ(r.isoIntr.count, 2);
            for (int j = 0; j < 2; ++j) EXPECT_EQ(d.isos[r.isoIntr.start + j].dist, T(1));
            i = r.nextOSeg;
        }
        EXPECT_EQ(i, loop.firstOSeg);
    }
}

// The square and the L, each with a hole, anticlockwise and clockwise, with every edge used
// forward and every edge used reversed: the inset boundaries with their corners joined.
TYPED_TEST(OffsetDriverTest, SquareAndLInsetWithHoles) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    struct Case {
        bool lShape;
        int orient;
        bool reversed;
        double d;
        std::vector<XY> want;
    };
    XY const sqOut = {{1, 1}, {9, 1}, {9, 9}, {1, 9}};
    XY const sqHole = {{2, 2}, {8, 2}, {8, 8}, {2, 8}};
    XY const lOut = {{0.5, 0.5}, {11.5, 0.5}, {11.5, 5.5}, {5.5, 5.5}, {5.5, 11.5}, {0.5, 11.5}};
    XY const lHole = {{1.5, 1.5}, {4.5, 1.5}, {4.5, 4.5}, {1.5, 4.5}};
    std::vector<Case> cases;
    for (int orient : {1, 0})
        for (bool rev : {false, true}) {
            cases.push_back({false, orient, rev, 1, {sqOut, sqHole}});
            cases.push_back({true, orient, rev, 0.5, {lOut, lHole}});
        }
    for (CSys<T> const& cs : {K::World(), K::Turned()}) {
        for (Case const& c : cases) {
            SCOPED_TRACE(::testing::Message() << "L " << c.lShape << " orient " << c.orient
                                              << " reversed " << c.reversed);
            FlatScene<T> sc;
            if (c.lShape)
                MakeLWithHole(sc, c.orient);
            else
                MakeSquareWithHole(sc, c.orient);
            sc.UniformEdges(c.d, c.reversed);
            OLoops<T> eng;
            Container<Element<T>> out;
            EXPECT_EQ(RunPipeline(sc, eng, out, cs), 2);
            ExpectCurves(out, c.want);
        }
    }
}

// Distances that vary along the edges must follow a reversed use: a shared edge that runs
// against the element, used reversed, gives the element's base segment back in the element's
// direction with the same samples at the same offset points as a forward use, and the whole
// pipeline gives the same curves.
TYPED_TEST(OffsetDriverTest, VaryingDistancesFollowAReversedUse) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    for (int orient : {1, 0}) {
        SCOPED_TRACE(orient);
        auto dist = [](int k) { return std::vector<double>{0.5 + 0.1 * k, 1.0 + 0.05 * k}; };
        FlatScene<T> fwd;
        FlatScene<T> rev;
        MakeSquareWithHole(fwd, orient);
        MakeSquareWithHole(rev, orient);
        fwd.EdgesFromElem(dist, [](int) { return false; });
        rev.EdgesFromElem(dist, [](int k) { return k % 2 == 1; });
        OLoops<T> ef;
        OLoops<T> er;
        CSys<T> const cs = K::World();
        ASSERT_EQ(ef.AllocFromFOsurOEdg(*fwd.surf, fwd.uses, fwd.edges, true, T(1e-4), cs), 2);
        ASSERT_EQ(er.AllocFromFOsurOEdg(*rev.surf, rev.uses, rev.edges, true, T(1e-4), cs), 2);
        ASSERT_EQ(ef.loopData.osegs.Length(), 8);
        ASSERT_EQ(er.loopData.osegs.Length(), 8);
        for (int r = 0; r < 8; ++r) {
            OSeg<T> const& a = ef.loopData.osegs[r];
            OSeg<T> const& b = er.loopData.osegs[r];
            EXPECT_EQ(b.baseDir, r % 2 == 1 ? 1 : 0) << r;
            ASSERT_EQ(a.isoIntr.count, 2);
            ASSERT_EQ(b.isoIntr.count, 2);
            for (int j = 0; j < 2; ++j) {
                OIso<T> const& sa = ef.loopData.isos[a.isoIntr.start + j];
                OIso<T> const& sb = er.loopData.isos[b.isoIntr.start + j];
                // Into the surface: to the left of an anticlockwise surface's edges.
                T const want = T(dist(r)[j]) * (orient == 0 ? T(-1) : T(1));
                EXPECT_NEAR(sa.dist, want, OffsetDriverTol<T>()) << r << " " << j;
                Vec3<T> const pa = sa.OffsetPnt();
                Vec3<T> const pb = sb.OffsetPnt();
                // The element runs the edge forward, so both see the same control points in
                // the same order; the offset points agree.
                EXPECT_NEAR(pa.x, pb.x, OffsetDriverTol<T>()) << r << " " << j;
                EXPECT_NEAR(pa.y, pb.y, OffsetDriverTol<T>()) << r << " " << j;
            }
        }
        // Independent check of one record: the outer square's first edge (0,0)-(10,0) moved
        // up by 0.5 at its start and 1.0 at its end.
        OSeg<T> const& r0 = ef.loopData.osegs[0];
        Vec3<T> const p0 = ef.loopData.isos[r0.isoIntr.start].OffsetPnt();
        Vec3<T> const p1 = ef.loopData.isos[r0.isoIntr.start + 1].OffsetPnt();
        if (orient == 1) {
            EXPECT_NEAR(p0.x, T(0), OffsetDriverTol<T>());
            EXPECT_NEAR(p0.y, T(0.5), OffsetDriverTol<T>());
            EXPECT_NEAR(p1.x, T(10), OffsetDriverTol<T>());
            EXPECT_NEAR(p1.y, T(1.0), OffsetDriverTol<T>());
        }
        Container<Element<T>> of;
        Container<Element<T>> orv;
        ef.DivideInvOSeg(true, T(1e-4));
        er.DivideInvOSeg(true, T(1e-4));
        NewPntCnt c1;
        NewPntCnt c2;
        ef.ConnectOSeg(c1, e_OSegExtendMoveLSeg, T(1e-4));
        er.ConnectOSeg(c2, e_OSegExtendMoveLSeg, T(1e-4));
        ef.ExportCursOut(fwd.store, of, false, true);
        er.ExportCursOut(rev.store, orv, false, true);
        ASSERT_EQ(of.Length(), 2);
        ASSERT_EQ(orv.Length(), 2);
        for (int k = 0; k < 2; ++k) {
            std::vector<Vec3<T>> const a = OffsetDriverCorners(OffsetDriverCurveAt(of, k));
            XY want;
            for (Vec3<T> const& p : a) want.push_back({double(p.x), double(p.y)});
            EXPECT_TRUE(OffsetDriverSameCorners(OffsetDriverCorners(OffsetDriverCurveAt(orv, k)),
                                                want, OffsetDriverTol<T>()))
                << Dump(a) << " / " << Dump(OffsetDriverCorners(OffsetDriverCurveAt(orv, k)));
        }
    }
}

// The run is chosen by the surface's orientation and the use's direction; an undecided
// surface is taken as anticlockwise. An edge without the chosen run stays where it is.
TYPED_TEST(OffsetDriverTest, RunChosenByOrientationAndDirection) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    struct Case {
        int orient;
        bool reversed;
        bool posRun; // the edge has a positive run (else a negative one)
        double wantDist;
        int wantKind;
    };
    // Values 2, 2 in the positive run or -2, -2 in the negative run.
    Case const cases[] = {
        {1, false, true, 2, e_OSegOffset},   {1, false, false, 0, e_OSegBase},
        {1, true, false, 2, e_OSegOffset},   {1, true, true, 0, e_OSegBase},
        {-1, false, true, 2, e_OSegOffset},  {-1, true, true, 0, e_OSegBase},
        {0, false, false, -2, e_OSegOffset}, {0, false, true, 0, e_OSegBase},
        {0, true, true, -2, e_OSegOffset},   {0, true, false, 0, e_OSegBase},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.orient << " " << c.reversed << " " << c.posRun);
        FlatScene<T> sc;
        sc.Make({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {}, c.orient);
        for (int k = 0; k < sc.EdgeCount(); ++k) {
            RunEdge<T>* e = sc.AddEdge();
            e->seg = sc.ElemSeg(k);
            if (c.reversed) e->seg->Reverse();
            double const v = c.posRun ? 2 : -2;
            Interval const iv = sc.AddRun({v, v});
            (c.posRun ? e->pos : e->neg) = iv;
            sc.uses.Add(FwdEdgI{k, c.reversed ? 1 : 0}, 8);
        }
        OLoops<T> eng;
        ASSERT_EQ(eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, sc.edges, true, T(1e-4), K::World()),
                  1);
        ASSERT_EQ(eng.CaclOloopsOSegCount(), 4);
        for (int r = 0; r < 4; ++r) {
            OSeg<T> const& rec = eng.loopData.osegs[r];
            EXPECT_EQ(rec.kind, c.wantKind) << r;
            for (int j = 0; j < rec.isoIntr.count; ++j)
                EXPECT_EQ(eng.loopData.isos[rec.isoIntr.start + j].dist, T(c.wantDist)) << r;
            if (c.wantKind == e_OSegBase) {
                EXPECT_EQ(rec.offsetSeg, rec.baseSeg) << r;
            }
        }
    }
}

// Damaged or partial input: a use naming no shared edge, an edge that is not an offset edge
// (no segment), a run outside the values or of the wrong length, more edge uses than the
// surface's edges, too few. Nothing crashes; uses without a segment get no record; edges
// without a usable run are not moved; an island whose uses are missing keeps an empty loop.
TYPED_TEST(OffsetDriverTest, DamagedInputFailsCleanly) {
    using T = TypeParam;
    using K = OLoopKit<T>;
    {
        FlatScene<T> sc;
        MakeSquareWithHole(sc, 1);
        sc.UniformEdges(1);
        sc.uses[0].m_sha = -1;  // no shared edge
        sc.uses[1].m_sha = 100; // outside the container
        sc.edges.ReAllocNull(sc.edges.Length() + 1);
        sc.uses[2].m_sha = sc.edges.Length() - 1; // a null slot
        auto* plain = new ShaEdg<T>();            // a shared edge that is no offset edge
        sc.edges.m_items =
            MoveItemToCont(sc.edges.m_items, sc.edges.m_count, sc.edges.m_capacity, plain, 8);
        sc.uses[3].m_sha = sc.edges.Length() - 1;
        static_cast<RunEdge<T>*>(sc.edges[4])->pos = Interval{1000, 2}; // outside the values
        static_cast<RunEdge<T>*>(sc.edges[5])->pos = Interval{0, 3};    // wrong length
        OLoops<T> eng;
        ASSERT_EQ(eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, sc.edges, true, T(1e-4), K::World()),
                  2);
        EXPECT_EQ(eng.offsetLoops[0].firstOSeg, -1); // the outer island lost every use
        EXPECT_EQ(eng.offsetLoops[0].CountOSeg(eng.loopData.osegs), 0);
        EXPECT_EQ(eng.offsetLoops[1].CountOSeg(eng.loopData.osegs), 4);
        OSeg<T> const& a = eng.loopData.osegs[0];
        OSeg<T> const& b = eng.loopData.osegs[1];
        EXPECT_EQ(a.kind, e_OSegBase);
        EXPECT_EQ(b.kind, e_OSegBase);
        EXPECT_EQ(eng.loopData.segs[a.baseSeg]->m_id, 4);
        EXPECT_EQ(eng.loopData.osegs[2].kind, e_OSegOffset);
        eng.DivideInvOSeg(true, T(1e-4));
        NewPntCnt cnt;
        eng.ConnectOSeg(cnt, e_OSegExtendMoveLSeg, T(1e-4));
        Container<Element<T>> out;
        eng.ExportCursOut(sc.store, out, false, true);
        EXPECT_LE(out.Length(), 1);
    }
    {
        // Fewer uses than edges: the hole's run lies outside the list.
        FlatScene<T> sc;
        MakeSquareWithHole(sc, 1);
        sc.UniformEdges(1);
        sc.uses.ReAlloc(6);
        OLoops<T> eng;
        ASSERT_EQ(eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, sc.edges, true, T(1e-4), K::World()),
                  2);
        EXPECT_EQ(eng.offsetLoops[0].CountOSeg(eng.loopData.osegs), 4);
        EXPECT_EQ(eng.offsetLoops[1].firstOSeg, -1);
        DynamicArray<FwdEdgI> none;
        OLoops<T> empty;
        EXPECT_EQ(empty.AllocFromFOsurOEdg(*sc.surf, none, sc.edges, true, T(1e-4), K::World()), 2);
        EXPECT_EQ(empty.CaclOloopsOSegCount(), 0);
        Container<Element<T>> out;
        empty.ExportCursOut(sc.store, out, false, true);
        EXPECT_EQ(out.Length(), 0);
    }
    {
        // No shared edges at all, and an empty surface.
        FlatScene<T> sc;
        MakeSquareWithHole(sc, 1);
        sc.UniformEdges(1);
        Container<ShaEdg<T>> noEdges;
        OLoops<T> eng;
        EXPECT_EQ(eng.AllocFromFOsurOEdg(*sc.surf, sc.uses, noEdges, true, T(1e-4), K::World()), 2);
        EXPECT_EQ(eng.CaclOloopsOSegCount(), 0);
        FlatSurface<T> bare(sc.store);
        OLoops<T> e2;
        EXPECT_EQ(e2.AllocFromFOsurOEdg(bare, sc.uses, sc.edges, true, T(1e-4), K::World()), 0);
        EXPECT_EQ(e2.offsetLoops.Length(), 0);
    }
}
