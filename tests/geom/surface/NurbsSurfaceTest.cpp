// The NURBS surface: evaluation against the independent evaluation of SurfNRef.h on
// clamped and closed directions, the element record (round trip, derived flags and cached
// positions, damaged records), the model reader, the builders, the element answers and the
// change-detection value.

#include "NurbsSurfaceKit.h"
#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/SurfN.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

using Bytes = std::vector<unsigned char>;

// Collects what Export writes into a byte vector by way of a memory stream, for a single surface
// and for a whole model alike. The tests compare, cut and patch these bytes, then feed them back
// through NurbsSurfaceReadInto.
template <class W>
Bytes NurbsSurfaceRecord(W const& what) {
    MemBlock stream(64);
    MemBlockW writer(stream);
    EXPECT_TRUE(what.Export(writer));
    Bytes out(stream.DataSize());
    MemBlockR reader(stream);
    // An object that writes nothing gives an empty vector, which has no buffer to read into, so
    // the read is skipped.
    if (!out.empty()) {
        EXPECT_TRUE(reader.ReadNextRaw(out.data(), out.size()));
    }
    return out;
}

// Reads bytes into s; the reader's position afterwards in pos.
template <class E>
bool NurbsSurfaceReadInto(E& s, Bytes const& b, double version, unsigned long long* pos = nullptr) {
    MemBlock stream(7);
    MemBlockW writer(stream);
    // An empty record writes nothing and Import starts on an empty stream; this is the n = 0 step
    // of the truncation loops.
    if (!b.empty()) writer.WriteNextRaw(b.data(), b.size());
    MemBlockR reader(stream);
    bool const ok = s.Import(reader, version);
    // Checked whether or not Import succeeded, so a rejected record must also leave the reader
    // within the data.
    EXPECT_LE(reader.GetPos(), b.size());
    if (pos != nullptr) *pos = reader.GetPos();
    return ok;
}

// One surface shape: control point counts nu, nv and degrees p, q. In a closed direction the count
// includes the first p (or q) rows repeated at the end, so cubic_closedU has 9 stored rows but
// only 9 - 3 = 6 distinct ones.
struct NurbsSurfaceCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

// Several tests pick a row by index, so the order matters: 0 is open, cubic in U and quadratic in
// V; 1 is closed in U; 3 gives the 2 x 2 grid that the remap test fills by hand. New cases belong
// at the end.
NurbsSurfaceCase const c_nurbsSurfaceCases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false},
    {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 7, 2, true},
    {"bilinear", 2, 1, false, 2, 1, false},
};

// Builds the reference surface that the tests copy into a KitNurbs with Fill and also evaluate
// directly, so both sides start from the same knots and points.
Surf NurbsSurfaceMakeRef(NurbsSurfaceCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    // Periodic is given the number of distinct points, Clamped the full count. For quad_closedV
    // the V call is Periodic(7 - 2, 2), that is 5 distinct columns.
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

template <class T>
class NurbsSurfaceTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
// Runs each typed test once for double and once for float. In the bodies, sizeof(T) == 8 selects
// the double tolerance.
TYPED_TEST_SUITE(NurbsSurfaceTyped, Reals);

// ---- Evaluation -----------------------------------------------------------------------------

TYPED_TEST(NurbsSurfaceTyped, PointDerivativesAndNormalMatchIndependentEvaluation) {
    using T = TypeParam;
    for (NurbsSurfaceCase const& c : c_nurbsSurfaceCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = NurbsSurfaceMakeRef(c);
        Points<T> store;
        KitNurbs<T> s(store);
        Fill(s, ref, c.closedU, c.closedV);
        // Derivatives get a wider bound than positions: 10 times Tol for double and 50 times for
        // float.
        LD const tol = Tol<T>() * (sizeof(T) == 8 ? 10 : 50);
        for (LD u : Params(ref.U, c.p))
            for (LD v : Params(ref.V, c.q)) {
                // The surface gets the parameter rounded to T while the reference keeps the LD
                // value, so any rounding of the parameter counts against the tolerance.
                T const tu = static_cast<T>(u);
                T const tv = static_cast<T>(v);
                Vec3<T> S;
                s.CalcPnt(S, tu, tv);
                EXPECT_LT(RelErr(S, ref.Pnt(u, v)), Tol<T>()) << u << " " << v;
                BRay<T> du, dv;
                EXPECT_TRUE(s.CalcDer(du, dv, tu, tv));
                EXPECT_LT(RelErr(du.origin, ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(dv.origin, ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(du.direction, ref.D1(0, u, v)), tol) << u << " " << v;
                EXPECT_LT(RelErr(dv.direction, ref.D1(1, u, v)), tol) << u << " " << v;
                BRay<T> duu, dvv;
                // False is the expected answer here although duu and dvv are filled and compared
                // below, so the return value of CalcAcc must not be read as "no result". CalcDer
                // above returns true for the same parameters.
                EXPECT_FALSE(s.CalcAcc(duu, dvv, tu, tv));
                EXPECT_LT(RelErr(duu.origin, ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(duu.direction, ref.D2(0, u, v)), tol) << u << " " << v;
                EXPECT_LT(RelErr(dvv.direction, ref.D2(1, u, v)), tol) << u << " " << v;

                // Normal: unit Sv x Su.
                P3 const a = ref.D1(0, u, v);
                P3 const b = ref.D1(1, u, v);
                // With a = Su and b = Sv this is b x a. Swapping the operands would flip the sign
                // of the expected normal.
                P3 n{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
                LD const len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                BRay<T> nr;
                // The result is kept rather than asserted at once, because at a degenerate place
                // either answer is accepted; the length test below decides whether it counts.
                bool const ok = s.CalcRayNorm(nr, tu, tv);
                if (len < 1e-6L) continue; // degenerate places are not compared
                ASSERT_TRUE(ok) << u << " " << v;
                n = {n.x / len, n.y / len, n.z / len};
                // The factors multiply with those already in tol: 10 * 100 = 1000 times Tol for
                // double, 50 * 10 = 500 times for float. The origin keeps the plain tol.
                EXPECT_LT(RelErr(nr.direction, n), tol * (sizeof(T) == 8 ? 100 : 10))
                    << u << " " << v;
                EXPECT_LT(RelErr(nr.origin, ref.Pnt(u, v)), tol);
            }
    }
}

TYPED_TEST(NurbsSurfaceTyped, FlatSurfaceNormalIsSvCrossSu) {
    using T = TypeParam;
    Points<T> store;
    KitNurbs<T> s(store);
    s.m_knot_u = ToKnot<T>({0, 0, 1, 1}, 1);
    s.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    // A unit square in the plane z = 0, first index along U. Su is (1, 0, 0) and Sv is (0, 1, 0),
    // so Sv x Su is (0, 0, -1), which the exact comparisons below expect.
    ToPwGrid(s.m_cp_grid, std::vector<std::vector<H>>{{{0, 0, 0, 1}, {0, 1, 0, 1}},
                                                      {{1, 0, 0, 1}, {1, 1, 0, 1}}});
    BRay<T> r;
    ASSERT_TRUE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    EXPECT_EQ(r.direction.x, T(0));
    EXPECT_EQ(r.direction.y, T(0));
    EXPECT_EQ(r.direction.z, T(-1));
    // A surface collapsed to a line has no normal.
    ToPwGrid(s.m_cp_grid, std::vector<std::vector<H>>{{{0, 0, 0, 1}, {0, 0, 0, 1}},
                                                      {{1, 0, 0, 1}, {1, 0, 0, 1}}});
    // The two V points of each row now coincide, so Sv is zero and the cross product has no
    // direction.
    EXPECT_FALSE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    // Knots that cannot be evaluated give no normal and no crash.
    s.m_knot_u = BKnot<T>();
    EXPECT_FALSE(s.CalcRayNorm(r, T(0.3), T(0.6)));
}

TYPED_TEST(NurbsSurfaceTyped, RepositioningThroughTheSurface) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    // A foot holds a parameter pair and the position that the surface should take there. The
    // target is the surface point moved by 0.05 in x.
    SurFoot<T, Vec3<T>> foot;
    foot.m_u = T(0.4);
    foot.m_v = T(0.7);
    Vec3<T> S;
    s.CalcPnt(S, foot.m_u, foot.m_v);
    foot.m_pnt = S + Vec3<T>(T(0.05), 0, 0);
    T last = s.ReposFP(foot);
    // The first call reports the starting distance, 0.05, not the distance left after its own
    // correction.
    EXPECT_NEAR(last, T(0.05), 1e-5);
    // Repeating the call on the same foot must close the gap; the surface is changed in place and
    // the foot keeps its target.
    for (int k = 0; k < 30; ++k) last = s.ReposFP(foot);
    EXPECT_LT(last, sizeof(T) == 8 ? 1e-9 : 1e-4);

    ReposSurfN<T> rec;
    // The iso lists are rebuilt from the knots before rec.Alloc, because the GP given to a record
    // holds indices into m_iso_u and m_iso_v, not parameters.
    s.m_iso_u.Reset();
    s.m_iso_v.Reset();
    s.m_iso_u.Alloc(s.m_knot_u, 1, false, e_IsoRangeAll);
    s.m_iso_v.Alloc(s.m_knot_v, 1, false, e_IsoRangeAll);
    Vec3<T> corner;
    s.CalcPnt(corner, T(0), T(0));
    // GP{0, 0} names the first iso value in each direction, here the corner u = v = 0. The target
    // lies 1 above it, so the call below reports a starting distance of 1.
    rec.Alloc(corner + Vec3<T>(0, 0, 1), s, GP{0, 0});
    EXPECT_NEAR(s.ReposIsoPnt(rec), T(1), 1e-5);
    s.CalcPnt(S, T(0), T(0));
    // One call is enough here, unlike the loop above: on clamped knots the corner depends on the
    // single control point [0][0], so moving that point puts the surface on the target.
    EXPECT_LT((S - (corner + Vec3<T>(0, 0, 1))).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);
    // A position outside the iso lists prepares nothing and moves nothing.
    ReposSurfN<T> bad;
    bad.Alloc(corner, s, GP{99, 0});
    // A copy of the grid from before the call, so that the loop can demand bitwise equal values
    // and not merely close ones.
    ObjectGrid<PntPw<T>> const before(s.m_cp_grid);
    EXPECT_EQ(s.ReposIsoPnt(bad), T(0));
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j)
            EXPECT_TRUE(s.m_cp_grid[i][j].m_pw == before[i][j].m_pw);
}

// The grid-wide sweep: the iso points of every control point pulled onto those of a copy of
// the surface moved by a vector converge onto them.
TYPED_TEST(NurbsSurfaceTyped, IsoPointSweepOverTheGrid) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    s.m_iso_u.Reset();
    s.m_iso_v.Reset();
    // This range gives one iso value per control row, where the test above used e_IsoRangeAll. The
    // records below need that one-to-one match.
    s.m_iso_u.Alloc(s.m_knot_u, 1, false, e_IsoRangeOpenEnd);
    s.m_iso_v.Alloc(s.m_knot_v, 1, false, e_IsoRangeOpenEnd);
    // These stop the test if the lists have another length, since the loops below index them with
    // the control point counts.
    ASSERT_EQ(s.m_iso_u.Length(), s.CountU());
    ASSERT_EQ(s.m_iso_v.Length(), s.CountV());
    Vec3<T> const shift(T(0.02), T(-0.01), T(0.03));
    DynamicArray<ReposSurfN<T>> recs;
    for (int i = 0; i < s.CountU(); ++i)
        for (int j = 0; j < s.CountV(); ++j) {
            Vec3<T> p;
            s.CalcPnt(p, s.m_iso_u[i], s.m_iso_v[j]);
            ReposSurfN<T> r;
            // The target is the present iso point plus the shift, computed before anything moves.
            // All records are collected first and then solved together.
            r.Alloc(p + shift, s, GP{i, j});
            recs.Add(r, 8);
        }
    T const tol = sizeof(T) == 8 ? T(1e-10) : T(1e-5);
    // The tolerance passed in is ten times tighter than the bound on the returned average: 1e-10
    // against 1e-9 for double, 1e-5 against 1e-4 for float.
    T const avg = s.ReposIsoPnt(recs, tol);
    EXPECT_LT(avg, sizeof(T) == 8 ? 1e-9 : 1e-4);
    for (int k = 0; k < recs.Length(); ++k) {
        Vec3<T> p;
        s.CalcPnt(p, s.m_iso_u[recs[k].m_gp.m_u], s.m_iso_v[recs[k].m_gp.m_v]);
        // Single points get a wider bound than the average, 1e-8 for double, since a small mean
        // does not limit each distance equally tightly.
        EXPECT_LT((p - recs[k].m_target).Length(), sizeof(T) == 8 ? 1e-8 : 1e-3);
    }
    // With no records there is nothing to average; the answer is 0, not the result of 0 / 0.
    EXPECT_EQ(s.ReposIsoPnt(DynamicArray<ReposSurfN<T>>(), tol), T(0));
}

// ---- NurbsSurfaceRecord
// ---------------------------------------------------------------------------------

// A surface of the case built through AllocGrid from a net of stored points with weights.
template <class T>
void Build(KitNurbs<T>& s, Net<T> const& net) {
    // The weights go in by pointer; AllocGridClosedAndOpen passes null instead and gets weight 1
    // at each entry.
    s.AllocGrid(net.ids, &net.weights);
}

TYPED_TEST(NurbsSurfaceTyped, RecordRoundTrip) {
    using T = TypeParam;
    struct R {
        int du, dv;
        bool cu, cv;
    } const rows[] = {
        {5, 4, false, false}, {5, 4, true, false}, {3, 6, false, true}, {2, 2, false, false}};
    for (R const& r : rows) {
        Net<T> net;
        auto const P = Grid(r.du, r.dv, false, 0, false, 0, true);
        MakeNet(net, P, r.du, r.dv, r.cu, r.cv);
        KitNurbs<T> s(net.store);
        Build(s, net);
        ASSERT_GT(s.CountU(), 0);
        EXPECT_EQ(s.m_closed_u, r.cu);
        EXPECT_EQ(s.m_closed_v, r.cv);
        // Two different values, so that a mix-up of the two header integers would show after
        // reading back.
        s.m_mat = 3;
        s.m_sketch_col = 7;
        // A range other than the { -1, 0 } that AllocGrid leaves, so the byte comparison below
        // also covers this pair.
        s.m_cp_grid[0][0].m_uv = ::Interval{2, 1};
        Bytes const b = NurbsSurfaceRecord(s);
        // Header, counts, entries, two knot vectors.
        std::size_t const want =
            2 * 4 + 2 * 4 + static_cast<std::size_t>(s.CountU() * s.CountV()) * (12 + sizeof(T)) +
            2 * 8 + (s.m_knot_u.Count() + s.m_knot_v.Count()) * sizeof(T);
        // An entry is a 4-byte point index, the weight as T and two 4-byte m_uv integers; a knot
        // vector is degree, count, then its values. A 2 x 2 double grid with four knots per
        // direction takes 8 + 8 + 4 * 20 + 16 + 8 * 8 = 176 bytes.
        EXPECT_EQ(b.size(), want);

        // The record holds point indices, not positions, so the copy has to be read against the
        // same store.
        KitNurbs<T> back(net.store);
        unsigned long long pos = 0;
        ASSERT_TRUE(NurbsSurfaceReadInto(back, b, Nurbs<T>::c_data_ver, &pos));
        EXPECT_EQ(pos, b.size());
        EXPECT_TRUE(back.IsEqual(s));
        EXPECT_TRUE(s.IsEqual(back));
        EXPECT_EQ(NurbsSurfaceRecord(back), b);
        EXPECT_EQ(back.m_closed_u, r.cu);
        EXPECT_EQ(back.m_closed_v, r.cv);
        EXPECT_EQ(back.m_mat, 3);
        EXPECT_EQ(back.m_sketch_col, 7);
        // The size check above leaves no room for a box in the record, so Import has to rebuild it
        // from the points.
        EXPECT_TRUE(back.m_box.valid);
        EXPECT_EQ(back.m_box.min.x, s.m_box.min.x);
        EXPECT_EQ(back.m_box.max.z, s.m_box.max.z);
        // Cached positions: stored position times weight.
        for (int u = 0; u < back.CountU(); ++u)
            for (int v = 0; v < back.CountV(); ++v) {
                PntPw<T> const& e = back.m_cp_grid[u][v];
                EXPECT_EQ(e.m_refresh, -1);
                Vec3<T> const p = net.store.m_pnts[e.m_pnt].m_pos;
                // m_pw is homogeneous: (w * x, w * y, w * z, w). The comparison is exact because
                // both sides form the same product.
                EXPECT_EQ(e.m_pw.x, p.x * e.m_pw.w);
                EXPECT_EQ(e.m_pw.z, p.z * e.m_pw.w);
            }
        // Before the sketch colour was stored, the header has the material only.
        Bytes old = b;
        // Removes bytes 4 to 7, the second header integer. The version passed with the record
        // tells Import that the field is absent, and it then falls back to -1.
        old.erase(old.begin() + 4, old.begin() + 8);
        KitNurbs<T> o(net.store);
        ASSERT_TRUE(NurbsSurfaceReadInto(o, old, 2018.0));
        EXPECT_EQ(o.m_sketch_col, -1);
        // Equality ignores the sketch colour: o holds -1 and s holds 7.
        EXPECT_TRUE(o.IsEqual(s));
    }
}

// The closed flags are not part of the record. Both records below hold the same grid and differ
// only in the U knots, so the knots alone decide whether the surface reads as closed.
TYPED_TEST(NurbsSurfaceTyped, ImportDerivesClosedFlagsAndCachedPositions) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(1, 2, 3), 4);
    store.AddPoint(Vec3<T>(4, 5, 6), 4);
    // 4 x 2 grid, U: clamped cubic or periodic cubic; V: linear.
    auto write = [](std::vector<LD> const& ku) {
        MemBlock m(64);
        MemBlockW w(m);
        // Material, sketch colour, then the counts: 4 rows along U and 2 columns along V.
        int const ints[] = {-1, -1, 4, 2};
        for (int i : ints) w.WriteNextRaw(&i, 4);
        for (int e = 0; e < 8; ++e) {
            // Entries are stored row by row with V running fastest, so with two columns e % 2
            // gives column 0 point 0 and column 1 point 1.
            int const idx = e % 2;
            // Only entry [0][0] has weight 2, which separates the weighted position from the plain
            // one in the checks below.
            T const wt = e == 0 ? T(2) : T(1);
            int const uv[] = {-1, 0};
            w.WriteNextRaw(&idx, 4);
            w.WriteNextRaw(&wt, sizeof(T));
            w.WriteNextRaw(uv, 8);
        }
        // The knot counts must fit the grid: 4 + 3 + 1 = 8 in U and 2 + 1 + 1 = 4 in V.
        BKnot<T> const a = ToKnot<T>(ku, 3);
        BKnot<T> const b = ToKnot<T>({0, 0, 1, 1}, 1);
        a.Export(w);
        b.Export(w);
        Bytes out(m.DataSize());
        MemBlockR r(m);
        r.ReadNextRaw(out.data(), out.size());
        return out;
    };
    KitNurbs<T> open(store);
    ASSERT_TRUE(NurbsSurfaceReadInto(open, write({0, 0, 0, 0, 1, 1, 1, 1}), 2020.0));
    EXPECT_FALSE(open.m_closed_u);
    EXPECT_FALSE(open.m_closed_v);
    PntPw<T> const& e = open.m_cp_grid[0][0];
    // Point 0 is (1, 2, 3) with weight 2, so the cached value is (2, 4, 6, 2). Cp and CalcCp must
    // both lead back to (1, 2, 3).
    EXPECT_TRUE(e.m_pw == Vec4<T>(2, 4, 6, 2));
    EXPECT_EQ(e.Weight(), T(2));
    Vec3<T> cp;
    open.Cp(cp, GP{0, 0});
    EXPECT_TRUE(cp == Vec3<T>(1, 2, 3));
    EXPECT_TRUE(e.CalcCp() == Vec3<T>(1, 2, 3));
    KitNurbs<T> closed(store);
    // The knots are uniform and run on past both ends of the range 0 to 1 instead of repeating
    // there, which is what marks the direction as closed.
    ASSERT_TRUE(NurbsSurfaceReadInto(closed, write({-3, -2, -1, 0, 1, 2, 3, 4}), 2020.0));
    EXPECT_TRUE(closed.m_closed_u);
    EXPECT_FALSE(closed.m_closed_v);
}

// Every truncation, and every damaged field, fails cleanly without reading past the data.
TYPED_TEST(NurbsSurfaceTyped, DamagedRecordsFailCleanly) {
    using T = TypeParam;
    Net<T> net;
    auto const P = Grid(4, 3, false, 0, false, 0, true);
    MakeNet(net, P, 4, 3, false, false);
    KitNurbs<T> s(net.store);
    Build(s, net);
    Bytes const good = NurbsSurfaceRecord(s);
    for (std::size_t n = 0; n < good.size(); ++n) {
        KitNurbs<T> t(net.store);
        // The first n bytes only; n stops one short of the full size, so the intact record is not
        // among the cuts.
        Bytes const cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(NurbsSurfaceReadInto(t, cut, 2020.0)) << n;
    }

    // Both patch helpers change a copy, so each damaged record differs from good in one field. The
    // offsets rely on the layout checked in RecordRoundTrip.
    auto patchInt = [&good](std::size_t at, std::int32_t v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    auto patchT = [&good](std::size_t at, T v) {
        Bytes b = good;
        std::memcpy(b.data() + at, &v, sizeof(T));
        return b;
    };
    // Two header integers and two counts come first: nU at byte 8, nV at byte 12, entries from 16.
    // Within an entry the index is at 0 and the weight at 4.
    std::size_t const entries = 16;
    std::size_t const entry = 12 + sizeof(T);
    std::size_t const knotsU = entries + static_cast<std::size_t>(s.CountU() * s.CountV()) * entry;
    // Each knot vector starts with degree at +0 and count at +4, and its values begin at +8; the V
    // vector follows the last U value.
    std::size_t const knotsV =
        knotsU + 8 + static_cast<std::size_t>(s.m_knot_u.Count()) * sizeof(T);
    struct Bad {
        char const* what;
        Bytes b;
    } const bad[] = {
        {"negative nU", patchInt(8, -1)},
        {"negative nV", patchInt(12, -4)},
        {"huge counts", patchInt(8, 0x40000000)},
        {"huge product",
         [&] {
             // 0x10000 * 0x10000 is 2^32, which wraps to 0 in 32 bits, so a size check on a 32-bit
             // product would let this pair through.
             Bytes b = patchInt(8, 0x10000);
             std::int32_t const v = 0x10000;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        {"one row more", patchInt(8, s.CountU() + 1)},
        {"one row less", patchInt(8, s.CountU() - 1)},
        {"index past the store", patchInt(entries, net.store.Length())},
        {"negative index", patchInt(entries + entry, -1)},
        {"zero weight", patchT(entries + 4, T(0))},
        {"nan weight", patchT(entries + 4, std::numeric_limits<T>::quiet_NaN())},
        {"U knot count", patchInt(knotsU + 4, s.m_knot_u.Count() + 1)},
        {"U knot count short", patchInt(knotsU + 4, s.m_knot_u.Count() - 1)},
        {"U degree", patchInt(knotsU, s.DegU() - 1)},
        {"V degree", patchInt(knotsV, s.DegV() - 1)},
        {"descending knots", patchT(knotsU + 8 + 4 * sizeof(T), T(-5))},
        {"nan knot", patchT(knotsV + 8 + sizeof(T), std::numeric_limits<T>::quiet_NaN())},
        {"empty V range",
         [&] {
             Bytes b = good;
             int const n = s.m_knot_v.Count();
             // Equal knots are still in non-decreasing order, so an order check accepts them; only
             // the zero length of the parameter range gives them away.
             for (int k = 0; k < n; ++k) {
                 T const z = T(0);
                 std::memcpy(b.data() + knotsV + 8 + static_cast<std::size_t>(k) * sizeof(T), &z,
                             sizeof(T));
             }
             return b;
         }()},
    };
    for (Bad const& x : bad) {
        // A fresh surface for each record, so nothing carries over from an earlier failed read.
        KitNurbs<T> t(net.store);
        EXPECT_FALSE(NurbsSurfaceReadInto(t, x.b, 2020.0)) << x.what;
    }
    // The unchanged record still reads.
    KitNurbs<T> t(net.store);
    EXPECT_TRUE(NurbsSurfaceReadInto(t, good, 2020.0));
}

// Through the model reader: points, the element count, the type code 7, the surface record,
// the name lists.
TYPED_TEST(NurbsSurfaceTyped, ModelRecordRoundTrip) {
    using T = TypeParam;
    // The factory slot is shared by all models of this scalar type. SetElemCreate returns the
    // previous factory, which is put back at the end so that other tests are not affected.
    auto const old = Nurbs<T>::SetElemCreate(e_ElemNurbsSurface, &KitNurbs<T>::Create);
    {
        Nurbs<T> m;
        auto const P = Grid(4, 3, false, 0, false, 0, true);
        Net<T> net;
        MakeNet(net, P, 4, 3, true, false);
        // The model's own store must be filled before AllocGrid runs on it, because an index
        // outside the store leaves the grid empty.
        m.m_points.Copy(net.store);
        auto* s = new KitNurbs<T>(m.m_points);
        s->AllocGrid(net.ids, &net.weights);
        // The element goes into the list as a base pointer. It is not deleted here, and s is still
        // used for the comparison below while m is in scope.
        m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count,
                                           m.m_elems.m_capacity, static_cast<Element<T>*>(s), 1);
        Bytes const b = NurbsSurfaceRecord(m);
        Nurbs<T> back;
        ASSERT_TRUE(NurbsSurfaceReadInto(back, b, Nurbs<T>::c_data_ver));
        ASSERT_EQ(back.m_elems.Length(), 1);
        ASSERT_EQ(back.m_elems[0]->Type(), e_ElemNurbsSurface);
        EXPECT_TRUE(back.m_elems[0]->IsEqual(*s));
        EXPECT_EQ(NurbsSurfaceRecord(back), b);
        auto const* bs = dynamic_cast<NurbsSurface<T> const*>(back.m_elems[0]);
        ASSERT_NE(bs, nullptr);
        EXPECT_TRUE(bs->m_closed_u);
        // One entry per side of the surface must be present after a model has been read.
        EXPECT_EQ(bs->m_edge_segs.Length(), 4);
        // Every truncation of the model record fails cleanly.
        for (std::size_t n = 0; n + 1 < b.size(); n += 3) {
            // The lengths tried are 0, 3, 6 and so on, and the cut that removes only the final
            // byte is left out.
            Nurbs<T> cut;
            EXPECT_FALSE(NurbsSurfaceReadInto(
                cut, Bytes(b.begin(), b.begin() + static_cast<long>(n)), Nurbs<T>::c_data_ver))
                << n;
        }
    }
    Nurbs<T>::SetElemCreate(e_ElemNurbsSurface, old);
}

// Every byte of a model record with NURBS surfaces changed in turn (to several values): each
// read ends with a result, never past the data, and a model that reads writes a record that
// reads back to the same bytes.
TYPED_TEST(NurbsSurfaceTyped, ModelRecordWithDamagedBytes) {
    using T = TypeParam;
    auto const old = Nurbs<T>::SetElemCreate(e_ElemNurbsSurface, &KitNurbs<T>::Create);
    {
        Nurbs<T> m;
        Net<T> net;
        MakeNet(net, Grid(3, 3, false, 0, false, 0, true), 3, 3, false, true);
        m.m_points.Copy(net.store);
        auto* s = new KitNurbs<T>(m.m_points);
        s->AllocGrid(net.ids, &net.weights);
        m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count,
                                           m.m_elems.m_capacity, static_cast<Element<T>*>(s), 1);
        Bytes const good = NurbsSurfaceRecord(m);
        int read = 0;
        for (std::size_t at = 0; at < good.size(); ++at)
            for (unsigned char x : {0x01, 0x80, 0xff}) {
                Bytes b = good;
                // The masks flip the lowest bit, the highest bit and all bits. None is zero, so
                // the byte really changes in each of the three runs.
                b[at] = static_cast<unsigned char>(b[at] ^ x);
                Nurbs<T> back;
                // Rejection is a valid outcome; the position check inside NurbsSurfaceReadInto has
                // already run by then.
                if (!NurbsSurfaceReadInto(back, b, Nurbs<T>::c_data_ver)) continue;
                ++read;
                Bytes const again = NurbsSurfaceRecord(back);
                Nurbs<T> twice;
                ASSERT_TRUE(NurbsSurfaceReadInto(twice, again, Nurbs<T>::c_data_ver)) << at;
                // The comparison is with again and not with b: a damaged record may read and still
                // be written differently, but what the model itself writes has to be stable.
                EXPECT_EQ(NurbsSurfaceRecord(twice), again) << at;
            }
        // Makes sure that some changed records did read, as the checks in the loop would otherwise
        // not have run at all.
        EXPECT_GT(read, 0);
    }
    Nurbs<T>::SetElemCreate(e_ElemNurbsSurface, old);
}

TEST(NurbsSurfaceRegister, PlugsTheKindIn) {
    ASSERT_TRUE(RegisterNurbsSurfaceElem());
    ASSERT_TRUE(RegisterNurbsSurfaceElem()); // again: the slots hold this factory already
    Points<double> store;
    Element<double>* e = Nurbs<double>::CreateElem(e_ElemNurbsSurface, store);
    if constexpr (std::is_abstract_v<NurbsSurface<double>>) {
        // The kind cannot be created until every element operation has its answer.
        EXPECT_EQ(e, nullptr);
    } else {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Type(), e_ElemNurbsSurface);
        delete e;
    }
    // Clears the slots for both scalar types, so the registration does not reach tests that run
    // later in the same process.
    Nurbs<double>::SetElemCreate(e_ElemNurbsSurface, nullptr);
    Nurbs<float>::SetElemCreate(e_ElemNurbsSurface, nullptr);
}

// ---- Builders and element answers ------------------------------------------------------------

TYPED_TEST(NurbsSurfaceTyped, AllocGridClosedAndOpen) {
    using T = TypeParam;
    Points<T> store;
    for (int k = 0; k < 20; ++k) store.AddPoint(Vec3<T>(T(k), T(k % 3), T(k % 5)), 32);
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 5,
                 4);
    // Row 4 repeats the indices of row 0 because of r % 4, and that makes U closed. The columns of
    // a row all differ, so V stays open.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) ids.m_rows[r][c] = (r % 4) * 4 + c;
    KitNurbs<T> s(store);
    s.AllocGrid(ids, nullptr);
    EXPECT_TRUE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_EQ(s.DegU(), 3);
    // Four distinct rows plus three repeated ones for degree 3 give 7 rows, and 7 + 3 + 1 = 11
    // knots.
    EXPECT_EQ(s.m_knot_u.Count(), 11);
    EXPECT_EQ(s.DegV(), 3);
    ASSERT_EQ(s.CountU(), 7);
    ASSERT_EQ(s.CountV(), 4);
    // Source row of each stored row: the four distinct ones, then the first three again. Entry
    // [5][2], for example, refers to point 1 * 4 + 2 = 6.
    int const srcRow[] = {0, 1, 2, 3, 0, 1, 2};
    for (int u = 0; u < 7; ++u)
        for (int v = 0; v < 4; ++v) {
            PntPw<T> const& e = s.m_cp_grid[u][v];
            EXPECT_EQ(e.m_pnt, srcRow[u] * 4 + v);
            EXPECT_EQ(e.Weight(), T(1));
            EXPECT_EQ(e.m_uv.start, -1);
            EXPECT_EQ(e.m_uv.count, 0);
        }
    EXPECT_TRUE(s.m_box.valid);
    // An index outside the store leaves an empty grid.
    ids.m_rows[1][1] = 99;
    s.AllocGrid(ids, nullptr);
    EXPECT_EQ(s.CountU(), 0);
}

TYPED_TEST(NurbsSurfaceTyped, RuledSurfaceFromTwoSegments) {
    using T = TypeParam;
    Points<T> store;
    // Makes a cubic segment of four points at height z; k * k % 3 gives the y values 0, 1, 1, 0.
    // The caller owns the result through the unique_ptr.
    auto seg = [](T z) {
        ObjectArray<PntPw<T>> pts;
        pts.ReAlloc(4);
        for (int k = 0; k < 4; ++k) pts[k].AllocCp(Vec3<T>(T(k), T(k * k % 3), z));
        BKnot<T> const k = ToKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
        return std::unique_ptr<BaseSegment<T>>(CreateBNSegFnc(pts, k, 0, e_SegIdTag));
    };
    auto const a = seg(0);
    auto const b = seg(2);
    KitNurbs<T> s(store);
    // The segments run along U and become the two columns of a linear V direction. Alloc2SegV
    // below does the same with the directions exchanged.
    s.Alloc2SegU(*a, *b);
    ASSERT_EQ(s.CountU(), 4);
    ASSERT_EQ(s.CountV(), 2);
    EXPECT_EQ(s.DegU(), 3);
    EXPECT_EQ(s.DegV(), 1);
    EXPECT_EQ(s.m_knot_v.Count(), 4);
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    Vec3<T> S;
    s.CalcPnt(S, T(0.5), T(0.5));
    // Halfway in V between the segments at z = 0 and z = 2 the height is 1.
    EXPECT_NEAR(S.z, T(1), 1e-6);
    KitNurbs<T> t(store);
    t.Alloc2SegV(*a, *b);
    EXPECT_EQ(t.CountU(), 2);
    EXPECT_EQ(t.CountV(), 4);
    EXPECT_EQ(t.DegU(), 1);
    // A second segment with fewer points gives an empty grid.
    ObjectArray<PntPw<T>> two;
    two.ReAlloc(2);
    two[0].AllocCp(Vec3<T>(0, 0, 0));
    two[1].AllocCp(Vec3<T>(1, 0, 0));
    std::unique_ptr<BaseSegment<T>> const shortSeg(
        CreateBNSegFnc(two, ToKnot<T>({0, 0, 1, 1}, 1), 0, e_SegIdTag));
    // t still holds the 2 x 4 surface from above, so an empty result shows that the old grid is
    // dropped when the point counts, 4 and 2, do not match.
    t.Alloc2SegU(*a, *shortSeg);
    EXPECT_EQ(t.CountU(), 0);
}

TYPED_TEST(NurbsSurfaceTyped, SubGridAndCopies) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    KitNurbs<T> sub(store);
    // The intervals are start and count: rows 1 to 3 and columns 2 to 3. Entry [2][1] of the part
    // is therefore [3][3] of the source.
    sub.AllocPIntr(s, ::Interval{1, 3}, ::Interval{2, 2});
    ASSERT_EQ(sub.CountU(), 3);
    ASSERT_EQ(sub.CountV(), 2);
    EXPECT_TRUE(sub.m_cp_grid[2][1].m_pw == s.m_cp_grid[3][3].m_pw);
    // Rows 4, 5 and 6 are asked for but the source has only 6 rows. The range is not clipped to
    // what exists; the result is empty.
    sub.AllocPIntr(s, ::Interval{4, 3}, ::Interval{0, 1}); // past the last row
    EXPECT_EQ(sub.CountU(), 0);
    // Source and target are the same object here, already empty, and both counts are zero.
    sub.AllocPIntr(sub, ::Interval{0, 0}, ::Interval{0, 0});
    EXPECT_EQ(sub.CountU(), 0);

    KitNurbs<T> c(store);
    c.Copy(s);
    EXPECT_EQ(c.CountU(), s.CountU());
    EXPECT_TRUE(c.m_knot_u.IsEqualKnot(s.m_knot_u));
    EXPECT_TRUE(c.m_cp_grid[5][4].m_pw == s.m_cp_grid[5][4].m_pw);
    // Detached entries are never equal.
    EXPECT_FALSE(c.IsEqual(s));

    std::unique_ptr<Element<T>> const cl(s.Clone(store));
    if constexpr (std::is_abstract_v<NurbsSurface<T>>) {
        EXPECT_EQ(cl, nullptr);
        EXPECT_EQ(s.CloneEmptyGSur(), nullptr);
    } else {
        ASSERT_NE(cl, nullptr);
        EXPECT_EQ(static_cast<NurbsSurface<T>&>(*cl).CountU(), s.CountU());
    }
}

TYPED_TEST(NurbsSurfaceTyped, BoxAndGridAccess) {
    using T = TypeParam;
    Points<T> store;
    KitNurbs<T> s(store);
    s.RefreshBox();
    EXPECT_TRUE(s.m_box.valid);
    // An empty grid gives an inverted box, with the minimum at the largest value and the maximum
    // at the smallest, so the first point folded in replaces both. The valid flag is set even so
    // and does not tell that the box holds points.
    EXPECT_EQ(s.m_box.min.x, std::numeric_limits<T>::max());
    EXPECT_EQ(s.m_box.max.x, -std::numeric_limits<T>::max());

    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[1]);
    Fill(s, ref, true, false);
    int const nU = s.CountU();
    int const nV = s.CountV();
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            Vec3<T> const p = s.m_cp_grid[u][v].CalcCp();
            EXPECT_LE(s.m_box.min.x, p.x);
            EXPECT_GE(s.m_box.max.y, p.y);
        }
    // No point was added to the store by hand, and 42 is meant as an index beyond it. The index
    // accessors return the raw number without looking it up.
    s.m_cp_grid[1][2].m_pnt = 42;
    EXPECT_EQ(s[(GP{1, 2})], 42);
    EXPECT_EQ(s.PntLegacy(1, 2), 42);
    EXPECT_EQ(&s.CornPC(e_AcwCorn4(1))->m_pnt, &s.m_cp_grid[nU - 1][0].m_pnt);
    // Corners are numbered 0 to 3; any other number gives null.
    EXPECT_EQ(s.CornPC(e_AcwCorn4(4)), nullptr);
    // The arguments after the edge are steps along it and steps inward. Edge 1 is the last row,
    // walked with rising V; edge 2 the last column, walked with falling U; edge 3 the first row,
    // walked with falling V. So (3, 1, 2) is row 2, column nV - 1 - 1.
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(1), 2, 1), &s.m_cp_grid[nU - 2][2]);
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(2), 1, 0), &s.m_cp_grid[nU - 2][nV - 1]);
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(3), 1, 2), &s.m_cp_grid[2][nV - 2]);
    // An edge number out of range falls back to entry [0][0], whatever the other arguments are.
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(7), 1, 2), &s.m_cp_grid[0][0]);
    PntTopo t;
    t.m_u = 1;
    t.m_v = 2;
    EXPECT_EQ(s.Pnt(t), 42);
    EXPECT_EQ(&s.PC(t), &s.m_cp_grid[1][2]);
    PntPw<T> copy;
    s.Pw(copy, GP{1, 2});
    EXPECT_TRUE(copy.m_pw == s.m_cp_grid[1][2].m_pw);
    EXPECT_EQ(s.Weight(GP{1, 2}), s.m_cp_grid[1][2].m_pw.w);
    // A detached entry answers its own position; one past the store too.
    Vec3<T> cp;
    s.Cp(cp, GP{0, 0});
    EXPECT_TRUE(cp == s.m_cp_grid[0][0].CalcCp());
    s.Cp(cp, GP{1, 2});
    EXPECT_TRUE(cp == s.m_cp_grid[1][2].CalcCp());
    EXPECT_EQ(s.Type(), e_ElemNurbsSurface);
    EXPECT_EQ(static_cast<unsigned>(s.Flag()), 128u);
    EXPECT_EQ(static_cast<unsigned>(s.ElemSNapMask()), 24u);
    s.Log("surface", 0); // composes and discards
}

TYPED_TEST(NurbsSurfaceTyped, LegacyRemapCopiesUsedPointsOnce) {
    using T = TypeParam;
    Points<T> src;
    for (int k = 0; k < 10; ++k) src.AddPoint(Vec3<T>(T(k), T(2 * k), T(0)), 16);
    KitNurbs<T> s(src);
    Fill(s, NurbsSurfaceMakeRef(c_nurbsSurfaceCases[3]), false, false); // 2 x 2
    // Point 7 is used twice, point 3 once and one entry has no point, so exactly two points have
    // to arrive in the target store.
    s.m_cp_grid[0][0].m_pnt = 7;
    s.m_cp_grid[1][0].m_pnt = 3;
    s.m_cp_grid[0][1].m_pnt = 7;
    s.m_cp_grid[1][1].m_pnt = -1; // detached: left alone
    // A starting mark that differs from the -1 which remapping leaves, so the test can tell which
    // entries were handled: the detached one keeps its 0.
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) s.m_cp_grid[u][v].m_refresh = 0;
    Points<T> dst;
    Remap<T> r(dst, src, e_RemapCopyAll);
    s.RemapPntLegacy(r);
    EXPECT_EQ(dst.Length(), 2);
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[0][1].m_pnt);
    EXPECT_NE(s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[1][0].m_pnt);
    // After the remap the indices refer to dst, so the positions are compared across the two
    // stores.
    EXPECT_TRUE(dst.m_pnts[s.m_cp_grid[0][0].m_pnt].m_pos == src.m_pnts[7].m_pos);
    EXPECT_TRUE(dst.m_pnts[s.m_cp_grid[1][0].m_pnt].m_pos == src.m_pnts[3].m_pos);
    EXPECT_EQ(s.m_cp_grid[0][0].m_refresh, -1);
    EXPECT_EQ(s.m_cp_grid[1][1].m_pnt, -1);
    EXPECT_EQ(s.m_cp_grid[1][1].m_refresh, 0);
}

TYPED_TEST(NurbsSurfaceTyped, RefreshNoPntStoresDetachedPointsAndCopiesOverlap) {
    using T = TypeParam;
    Surf const ref =
        NurbsSurfaceMakeRef(c_nurbsSurfaceCases[1]); // closed U, degree 3, 6 distinct rows
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, true, false);
    s.RefreshNoPnt(store);
    // Rows 6 to 8 repeat rows 0 to 2, so 30 points are stored for the 45 entries, and the repeated
    // rows take over the indices of their originals.
    EXPECT_EQ(store.Length(), 6 * 5);
    for (int u = 0; u < s.CountU(); ++u)
        for (int v = 0; v < s.CountV(); ++v) {
            PntPw<T> const& e = s.m_cp_grid[u][v];
            ASSERT_GE(e.m_pnt, 0);
            EXPECT_EQ(e.m_pnt, s.m_cp_grid[u % 6][v].m_pnt);
            // The stored position must be the plain one, with the weight divided out.
            Vec3<T> const d = store.m_pnts[e.m_pnt].m_pos - e.CalcCp();
            EXPECT_LT(d.Length(), 1e-5);
        }
}

// Thomas Wang's 32-bit hash of the float bits, folded into acc with a rotation.
unsigned NurbsSurfaceRefWang(unsigned acc, float f) {
    std::uint32_t k;
    // Works on the bit pattern, so values that compare equal but differ in their bits, such as 0
    // and -0, hash differently.
    std::memcpy(&k, &f, 4);
    k = k + ~(k << 15);
    k = k ^ (k >> 10);
    k = k + (k << 3);
    k = k ^ (k >> 6);
    k = k + ~(k << 11);
    k = k ^ (k >> 16);
    // The accumulator is rotated left by one bit before the new hash is added, so the same values
    // in another order give another result.
    return k + ((acc << 1) | (acc >> 31));
}

TYPED_TEST(NurbsSurfaceTyped, WangSumFollowsTheEntryAndComponentOrder) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    unsigned acc = 12345u;
    s.WangSumF32(acc);
    EXPECT_EQ(acc, 12345u); // empty grid
    Fill(s, ref, false, false);
    unsigned want = 777u;
    for (int u = 0; u < s.CountU(); ++u)
        for (int v = 0; v < s.CountV(); ++v) {
            Vec4<T> const& p = s.m_cp_grid[u][v].m_pw;
            for (T c : {p.x, p.y, p.z, p.w})
                want = NurbsSurfaceRefWang(want, static_cast<float>(c));
        }
    unsigned got = 777u;
    s.WangSumF32(got);
    EXPECT_EQ(got, want);
    s.m_cp_grid[2][3].ChangeWeight(T(3));
    unsigned again = 777u;
    s.WangSumF32(again);
    EXPECT_NE(again, got);
}

// ---- Knot refinement and closed shift ----------------------------------------------------------

TYPED_TEST(NurbsSurfaceTyped, RefineKeepsTheShape) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    int const nU = s.CountU();
    BKnot<T> target = s.m_knot_u;
    // Two more interior knots.
    DynamicArray<T> vals;
    for (int k = 0; k < target.Count(); ++k) vals.Add(target[k], 4);
    BKnot<T> tk;
    tk.m_p = target.m_p;
    for (int k = 0; k < vals.Length(); ++k) {
        tk.Add(vals[k], 4);
        // Index 4 is the first interior knot, after the four equal ones at the start. Both new
        // values go in behind it, where they must fit between knots 4 and 5 to keep the order.
        if (k == 4) {
            tk.Add(T(0.61), 4);
            tk.Add(T(0.62), 4);
        }
    }
    s.RefineU(tk);
    // Each inserted knot adds one control row, here two.
    EXPECT_EQ(s.CountU(), nU + 2);
    EXPECT_TRUE(s.m_knot_u.IsEqualKnot(tk));
    // 0.615 lies between the two inserted knots, inside the span that the refinement creates.
    for (LD u : {0.1L, 0.5L, 0.615L, 0.9L})
        for (LD v : {0.2L, 0.8L}) {
            Vec3<T> S;
            s.CalcPnt(S, static_cast<T>(u), static_cast<T>(v));
            EXPECT_LT(RelErr(S, ref.Pnt(u, v)), Tol<T>() * 100);
        }
    // Degree raised toward a target of higher degree.
    KitNurbs<T> lin(store);
    lin.m_knot_u = ToKnot<T>({0, 0, 1, 1}, 1);
    lin.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    ToPwGrid(lin.m_cp_grid, std::vector<std::vector<H>>{{{0, 0, 0, 1}, {0, 1, 0, 1}},
                                                        {{2, 0, 1, 2}, {2, 2, 2, 2}}});
    Vec3<T> before;
    lin.CalcPnt(before, T(0.3), T(0.4));
    lin.RefineU(ToKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3));
    EXPECT_EQ(lin.DegU(), 3);
    // Raising the degree from 1 to 3 turns 2 rows into 4, and inserting the knot 0.5 adds a fifth.
    // This agrees with the target: 9 knots - 3 - 1 = 5.
    EXPECT_EQ(lin.CountU(), 5);
    Vec3<T> after;
    lin.CalcPnt(after, T(0.3), T(0.4));
    EXPECT_LT((after - before).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);
}

// The clones of the knot operations need the kind to be creatable; until every element
// operation of the kind has its answer they give null.
TYPED_TEST(NurbsSurfaceTyped, KnotClones) {
    using T = TypeParam;
    Surf const ref = NurbsSurfaceMakeRef(c_nurbsSurfaceCases[0]);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, false, false);
    DynamicArray<T> ins;
    ins.Add(T(0.3), 2);
    ins.Add(T(1.5), 2); // beyond the range: skipped
    // The null second list asks for no insertion in V.
    std::unique_ptr<GridSurface<T>> const a(s.CloneInsertKnot(&ins, nullptr));
    std::unique_ptr<GridSurface<T>> const b(s.CloneDegElevateV(3));
    std::unique_ptr<GridSurface<T>> const c(s.CloneRemoveKnots(e_U, DynamicArray<int>()));
    // The degree in U is 3, so a request for 2 gives null whether or not the kind can be created.
    EXPECT_EQ(s.CloneDegElevateU(2), nullptr); // not above the present degree
    if constexpr (std::is_abstract_v<NurbsSurface<T>>) {
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(c, nullptr);
    } else {
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        // Only 0.3 adds a row; 1.5 does not.
        EXPECT_EQ(a->CountU(), s.CountU() + 1);
        EXPECT_EQ(b->DegV(), 3);
        // 0.3 is the inserted knot itself, so the shape is compared right on the new span boundary
        // too.
        for (LD u : {0.1L, 0.3L, 0.8L})
            for (LD v : {0.25L, 0.6L}) {
                Vec3<T> pa, pb;
                a->CalcPnt(pa, static_cast<T>(u), static_cast<T>(v));
                b->CalcPnt(pb, static_cast<T>(u), static_cast<T>(v));
                EXPECT_LT(RelErr(pa, ref.Pnt(u, v)), Tol<T>() * 100);
                EXPECT_LT(RelErr(pb, ref.Pnt(u, v)), Tol<T>() * 100);
            }
    }
}

TYPED_TEST(NurbsSurfaceTyped, ShiftClosedRotatesTheDistinctRows) {
    using T = TypeParam;
    // Eight stored rows of degree 3 hold five distinct ones, and rows 5 to 7 repeat rows 0 to 2.
    NurbsSurfaceCase const c{"closed5", 8, 3, true, 4, 2, false};
    Surf const ref = NurbsSurfaceMakeRef(c);
    Points<T> store;
    KitNurbs<T> s(store);
    Fill(s, ref, true, false);
    // Tags column 0 with the number of the distinct row, so the rotation can be followed through
    // the indices, repeated rows included.
    for (int u = 0; u < s.CountU(); ++u) s.m_cp_grid[u][0].m_pnt = u % 5;
    Vec3<T> before;
    s.CalcPnt(before, static_cast<T>(ref.U[5]), T(0.3));
    s.ShiftClosedU(2);
    // A shift by 2 gives row u the tag (u + 2) % 5. Row 3 becomes 0, and rows 5 to 7 again match
    // rows 0 to 2.
    int const want[] = {2, 3, 4, 0, 1, 2, 3, 4};
    for (int u = 0; u < 8; ++u) EXPECT_EQ(s.m_cp_grid[u][0].m_pnt, want[u]);
    // Open directions and non-positive shifts change nothing.
    s.ShiftClosedV(1);
    s.ShiftClosedU(0);
    for (int u = 0; u < 8; ++u) EXPECT_EQ(s.m_cp_grid[u][0].m_pnt, want[u]);
}

} // namespace
