// The Bezier surface: evaluation against the independent evaluation of SurfNRef.h (every
// weight 1) on clamped and closed directions, its own normal rule, the element record (round
// trip, derived flags and cached positions, damaged records), the model reader, the builders
// (index grids, point maps, quads, four sides, ruled surfaces), the element answers and the
// change-detection value.

#include "NurbsSurfaceKit.h"
#include "base/MemBlock.h"
#include "geom/elem/Nurbs.h"
#include "geom/elem/Remap.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/SurfN.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

using namespace sref;
using namespace kit;

namespace {

// A Bezier surface the tests can create: the element operations that other parts of the grid
// surface answer get neutral answers here, everything else is BezierSurface<T>'s own.
template <class T>
class KitBezier : public BezierSurface<T> {
public:
    // The store reference goes straight to the base. Every index the grid entries carry is looked
    // up in that store, so a surface that reads a record or an index grid must be built on the
    // store the indices belong to.
    explicit KitBezier(Points<T> const& store) : BezierSurface<T>(store) {}

    // Matches the factory signature that Nurbs<T>::SetElemCreate takes, which lets the model
    // reader create this kind during the tests. It returns a new object through a raw pointer, and
    // the caller takes it over.
    static Element<T>* Create(Points<T> const& store) { return new KitBezier(store); }

    // Answers with the cached position of the control point itself and evaluates nothing. Both
    // indices are used unchecked, so they must lie inside the grid.
    void CalcIsoPnt(Vec3<T>& out, PntTopo const& t) const override {
        out = this->m_cp_grid[t.m_u][t.m_v].m_cp;
    }
    using Element<T>::CalcEdgTan;
    // Declaring this override would hide the other CalcEdgTan overloads of Element<T>, so the
    // using declaration before it is needed to keep them callable on a KitBezier.
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    bool CalcEdgIsoTan(BRay<T>&, PntTopo const&) const override { return false; }
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }
    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    // Null stands for "no clone" here and in CloneDivDirtyPnt, so a test that reaches either one
    // must not use the result without checking it.
    Element<T>* CloneDelEdg(Points<T> const&, DynamicArray<bool> const&,
                            MergePnts<T> const*) const override {
        return nullptr;
    }
    Container<Element<T>>* CloneDivDirtyPnt(Points<T> const&, NewPntCnt&,
                                            Container<Container<BaseSegment<T>>>&,
                                            DynamicArray<ShaEtpI> const&,
                                            DynamicArray<unsigned int> const&) const override {
        return nullptr;
    }
    bool CalcSurfNorm(Vec3<T>&) const override { return false; }
    bool CalcSurfRayI(BRay<T>&) const override { return false; }
};

using Bytes = std::vector<unsigned char>;

// Returns exactly the bytes that Export wrote. The vector takes its length from the stream after
// the write, so the size comparisons in the tests measure the record itself. Only EXPECT checks
// can stand here: an ASSERT returns without a value and would not compile in a function that
// returns Bytes.
template <class W>
Bytes Record(W const& what) {
    MemBlock stream(64);
    MemBlockW writer(stream);
    EXPECT_TRUE(what.Export(writer));
    Bytes out(stream.DataSize());
    MemBlockR reader(stream);
    // An empty vector may give a null data pointer, so nothing is read when the export wrote
    // nothing.
    if (!out.empty()) {
        EXPECT_TRUE(reader.ReadNextRaw(out.data(), out.size()));
    }
    return out;
}

// Reads bytes into s; the reader's position afterwards in pos.
template <class E>
bool ReadInto(E& s, Bytes const& b, double version, unsigned long long* pos = nullptr) {
    // The bytes are copied into a stream of their own, and the import sees just these. A cut or
    // altered record therefore ends where the vector ends, and a reader that runs on has nothing
    // valid behind it.
    MemBlock stream(7);
    MemBlockW writer(stream);
    if (!b.empty()) writer.WriteNextRaw(b.data(), b.size());
    MemBlockR reader(stream);
    bool const ok = s.Import(reader, version);
    // Checked for refused records as well as accepted ones. Every call of ReadInto thus also tests
    // that the import stopped at or before the end of its data.
    EXPECT_LE(reader.GetPos(), b.size());
    // Written whatever the result, so a caller that wants to know whether the whole record was
    // consumed has to check the return value as well as the position.
    if (pos != nullptr) *pos = reader.GetPos();
    return ok;
}

// One test surface. nu and nv count stored control points, including the overlap of a closed
// direction: cubic_closedU has nu = 9 and p = 3, so 6 rows are distinct and the last 3 repeat the
// first 3. p and q are the degrees in U and V.
struct BezierCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

// Several tests pick entries by position: 0 is the open 6 x 5 grid, 1 the 9 x 5 grid closed in U,
// 3 the 2 x 2 patch. New cases belong at the end, or those tests silently change their subject.
// The first entry has degree 3 in U but degree 2 in V, whatever its name suggests.
BezierCase const c_bezierCases[] = {
    {"bicubic_clamped", 6, 3, false, 5, 2, false}, {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 7, 2, true},     {"bilinear", 2, 1, false, 2, 1, false},
    {"cubic_by_linear", 4, 3, false, 3, 1, false},
};

// The reference surface with every weight 1.
Surf BezierMakeRef(BezierCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    // Periodic takes the number of distinct points, Clamped the full count. For cubic_closedU that
    // is 9 - 3 = 6 distinct rows; passing 9 would give a knot vector too long for the 9 stored
    // rows.
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, false);
    return s;
}

// Writes the fields directly instead of going through AllocGrid, so nothing derives the closed
// flags from the knots. The caller must pass the same flags the reference was built with. The box
// is refreshed last because it depends on the positions just stored.
template <class T>
void FillB(BezierSurface<T>& s, Surf const& ref, bool closedU, bool closedV) {
    s.m_knot_u = ToKnot<T>(ref.U, ref.p);
    s.m_knot_v = ToKnot<T>(ref.V, ref.q);
    ToPosGrid(s.m_cp_grid, ref.P);
    s.m_closed_u = closedU;
    s.m_closed_v = closedV;
    s.RefreshBox();
}

// Replaces the positions only; knots, closed flags and box stay as the caller left them. The grid
// must have at least one row, since g[0] gives the column count, and every row must be as long as
// the first.
template <class T>
void PosGrid(BezierSurface<T>& s, std::vector<std::vector<Vec3<T>>> const& g) {
    int const nu = static_cast<int>(g.size());
    int const nv = static_cast<int>(g[0].size());
    AllocObjGridFnc(s.m_cp_grid.m_rows, s.m_cp_grid.m_count_u, s.m_cp_grid.m_count_v,
                    s.m_cp_grid.m_capacity_u, s.m_cp_grid.m_capacity_v, nu, nv);
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) s.m_cp_grid[i][j].m_cp = g[i][j];
}

// A zero vector comes back as zero instead of being divided by its length. The cross product in
// the evaluation test is then zero too, and its length check skips that parameter pair.
P3 Unit(P3 const& a) {
    LD const l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? P3{a.x / l, a.y / l, a.z / l} : P3{};
}

template <class T>
class BezierSurfaceTyped : public ::testing::Test {};
using Reals = ::testing::Types<double, float>;
// Each TYPED_TEST below runs once for double and once for float. That is why limits are chosen by
// sizeof(T) and why literals are converted with T(...).
TYPED_TEST_SUITE(BezierSurfaceTyped, Reals);

// ---- Evaluation -----------------------------------------------------------------------------

TYPED_TEST(BezierSurfaceTyped, PointDerivativesAndNormalMatchIndependentEvaluation) {
    using T = TypeParam;
    for (BezierCase const& c : c_bezierCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = BezierMakeRef(c);
        Points<T> store;
        KitBezier<T> s(store);
        FillB(s, ref, c.closedU, c.closedV);
        // Derivatives and normals get a wider limit than the point itself: ten times Tol for
        // double and fifty times for float, because differences of control points lose digits.
        LD const tol = Tol<T>() * (sizeof(T) == 8 ? 10 : 50);
        for (LD u : Params(ref.U, c.p))
            for (LD v : Params(ref.V, c.q)) {
                // The surface gets the parameter rounded to T while the reference is evaluated at
                // the unrounded one. For float that difference is part of the error the tolerances
                // have to cover.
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
                // A false result does not mean the rays are unset here. CalcAcc is expected to
                // return false for every case in the table and still fill both origins and both
                // second derivatives, which the next checks compare.
                EXPECT_FALSE(s.CalcAcc(duu, dvv, tu, tv));
                EXPECT_LT(RelErr(duu.origin, ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(dvv.origin, ref.Pnt(u, v)), tol);
                EXPECT_LT(RelErr(duu.direction, ref.D2(0, u, v)), tol) << u << " " << v;
                EXPECT_LT(RelErr(dvv.direction, ref.D2(1, u, v)), tol) << u << " " << v;

                // Normal: unit (unit Sv x unit Su).
                P3 const a = Unit(ref.D1(0, u, v));
                // The product is taken as V tangent times U tangent, and the order fixes the sign.
                // With U along +x and V along +y it gives (0,1,0) x (1,0,0) = (0,0,-1), so
                // swapping the two would turn every normal round.
                P3 const b = Unit(ref.D1(1, u, v));
                P3 n{b.y * a.z - b.z * a.y, b.z * a.x - b.x * a.z, b.x * a.y - b.y * a.x};
                LD const len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                BRay<T> nr;
                bool const ok = s.CalcRayNorm(nr, tu, tv);
                // Stands before the check for degenerate places, so the ray's origin must be right
                // even where no normal exists.
                EXPECT_LT(RelErr(nr.origin, ref.Pnt(u, v)), tol);
                if (len < 1e-6L) continue; // degenerate places are not compared
                ASSERT_TRUE(ok) << u << " " << v;
                n = {n.x / len, n.y / len, n.z / len};
                // Dividing by a cross product that may be as short as 1e-6 magnifies rounding,
                // hence the further factor: in total 1000 times Tol for double and 500 times for
                // float.
                EXPECT_LT(RelErr(nr.direction, n), tol * (sizeof(T) == 8 ? 100 : 10))
                    << u << " " << v;
            }
    }
}

// The Bezier surface evaluates exactly as a NURBS surface with the same positions and every
// weight 1.
TYPED_TEST(BezierSurfaceTyped, AgreesWithUnitWeightNurbsSurface) {
    using T = TypeParam;
    for (BezierCase const& c : c_bezierCases) {
        SCOPED_TRACE(c.name);
        Surf const ref = BezierMakeRef(c);
        Points<T> store;
        KitBezier<T> b(store);
        FillB(b, ref, c.closedU, c.closedV);
        KitNurbs<T> n(store);
        Fill(n, ref, c.closedU, c.closedV);
        for (LD u : Params(ref.U, c.p))
            for (LD v : Params(ref.V, c.q)) {
                // Both surfaces receive the same rounded parameter, so unlike the comparison with
                // the reference, rounding of the parameter plays no part. What is left is the
                // difference between blending plain positions and blending weighted ones and
                // dividing.
                Vec3<T> pb, pn;
                b.CalcPnt(pb, static_cast<T>(u), static_cast<T>(v));
                n.CalcPnt(pn, static_cast<T>(u), static_cast<T>(v));
                EXPECT_LT((pb - pn).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);
            }
    }
}

// Walks one 2 x 2 patch through a flat square, a very short tangent, a zero tangent, parallel
// tangents and an empty knot vector. The patch is reused, and PosGrid changes only its positions,
// so the knots set at the start hold until they are cleared near the end.
TYPED_TEST(BezierSurfaceTyped, NormalRuleOnFlatAndShortTangents) {
    using T = TypeParam;
    Points<T> store;
    KitBezier<T> s(store);
    s.m_knot_u = ToKnot<T>({0, 0, 1, 1}, 1);
    s.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    // U along +x, V along +y.
    PosGrid<T>(s, {{Vec3<T>(0, 0, 0), Vec3<T>(0, 1, 0)}, {Vec3<T>(1, 0, 0), Vec3<T>(1, 1, 0)}});
    // On this unit square the surface point at (u, v) is (u, v, 0), so the origin expected at
    // (0.3, 0.6) can be read straight from the parameters. The direction is (0,1,0) x (1,0,0) =
    // (0,0,-1), which comes out exactly.
    BRay<T> r;
    ASSERT_TRUE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    EXPECT_EQ(r.direction.x, T(0));
    EXPECT_EQ(r.direction.y, T(0));
    EXPECT_EQ(r.direction.z, T(-1));
    EXPECT_NEAR(r.origin.x, T(0.3), 1e-6);
    EXPECT_NEAR(r.origin.y, T(0.6), 1e-6);

    // Su of length 1e-12, Sv of length 1 across it: the NURBS rule on the raw product fails,
    // the Bezier rule on the unit tangents gives the normal.
    T const tiny = T(1e-12);
    // The raw product of the tangents has length 1e-12 x 1 = 1e-12 and would look like zero
    // against a fixed limit. Scaled to unit length first, the tangents are still perpendicular and
    // their product has length 1.
    PosGrid<T>(s,
               {{Vec3<T>(0, 0, 0), Vec3<T>(0, 1, 0)}, {Vec3<T>(tiny, 0, 0), Vec3<T>(tiny, 1, 0)}});
    ASSERT_TRUE(s.CalcRayNorm(r, T(0.5), T(0.5)));
    EXPECT_NEAR(r.direction.z, T(-1), 1e-6);
    EXPECT_NEAR(r.direction.Length(), T(1), 1e-6);
    KitNurbs<T> n(store);
    n.m_knot_u = s.m_knot_u;
    n.m_knot_v = s.m_knot_v;
    // The same four positions with a fourth component of 1, on the same knots, so that the two
    // kinds differ in nothing but their normal rule.
    ToPwGrid(n.m_cp_grid, std::vector<std::vector<H>>{{{0, 0, 0, 1}, {0, 1, 0, 1}},
                                                      {{1e-12L, 0, 0, 1}, {1e-12L, 1, 0, 1}}});
    BRay<T> rn;
    EXPECT_FALSE(n.CalcRayNorm(rn, T(0.5), T(0.5)));

    // A surface collapsed to a line has no normal; nor has one with a zero tangent.
    PosGrid<T>(s, {{Vec3<T>(0, 0, 0), Vec3<T>(0, 0, 0)}, {Vec3<T>(1, 0, 0), Vec3<T>(1, 0, 0)}});
    // Both entries of each row coincide, so the V tangent is zero over the whole patch and cannot
    // be scaled to unit length.
    EXPECT_FALSE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    // Parallel tangents: no normal.
    PosGrid<T>(s, {{Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0)}, {Vec3<T>(1, 0, 0), Vec3<T>(2, 0, 0)}});
    // The patch runs along x as u + v, so both tangents are (1, 0, 0). Each has a proper length,
    // but their product is zero, which makes this a different refusal from the zero tangent above.
    EXPECT_FALSE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    // Knots that cannot be evaluated give no normal and no crash.
    s.m_knot_u = BKnot<T>();
    EXPECT_FALSE(s.CalcRayNorm(r, T(0.3), T(0.6)));
    Vec3<T> p;
    // Evaluation on an empty knot vector still has to write a result, and the expected one is the
    // zero vector.
    s.CalcPnt(p, T(0.3), T(0.6));
    EXPECT_TRUE(p == Vec3<T>(0, 0, 0));
}

// On a collapsed edge the derivative normal vanishes; the grid surface's rule answers there,
// with the sense of the normal next to the pole.
TYPED_TEST(BezierSurfaceTyped, NormalAtCollapsedEdge) {
    using T = TypeParam;
    Points<T> store;
    // The pole exists once in the store, and its index is put into both entries of row 0 below.
    // Equal positions alone would not make the two entries name one stored point.
    int const pole = store.AddPoint(Vec3<T>(0, 0, 1), 4);
    KitBezier<T> s(store);
    s.m_knot_u = ToKnot<T>({0, 0, 0, 1, 1, 1}, 2);
    s.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    // Row 0 is a pole (every reference names one stored point): edge 3 has collapsed.
    PosGrid<T>(s, {{Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 1)},
                   {Vec3<T>(1, 0, 1), Vec3<T>(1, 1, 1)},
                   {Vec3<T>(2, 0, 0), Vec3<T>(2, 2, 0)}});
    s.m_cp_grid[0][0].m_pnt = pole;
    s.m_cp_grid[0][1].m_pnt = pole;
    BRay<T> du, dv;
    // At u = 0 only row 0 contributes, and its two positions are equal, so the V tangent is zero
    // while the U tangent is not.
    s.CalcDer(du, dv, T(0), T(0.5));
    EXPECT_LT(dv.direction.Length(), 1e-6); // no derivative normal at the pole
    BRay<T> r;
    ASSERT_TRUE(s.CalcRayNorm(r, T(0), T(0.5)));
    EXPECT_NEAR(r.direction.Length(), T(1), 1e-6);
    // Next to the pole the derivative normal points the same way.
    BRay<T> near;
    // Away from the pole the V tangent is short but usable: at u = 0.001, rows 1 and 2 with V
    // lengths 1 and 2 give 2u(1 - u) + 2u² = 0.002.
    ASSERT_TRUE(s.CalcRayNorm(near, T(1e-3), T(0.5)));
    // A dot product above 0.9 of two unit vectors allows an angle of about 26 degrees at most. It
    // mainly rules out a flipped sign, which would give a value near -1.
    EXPECT_GT(r.direction.Dot(near.direction), T(0.9));
    EXPECT_TRUE(r.origin == Vec3<T>(0, 0, 1));
}

TYPED_TEST(BezierSurfaceTyped, RepositioningThroughTheSurface) {
    using T = TypeParam;
    Surf const ref = BezierMakeRef(c_bezierCases[0]);
    Points<T> store;
    KitBezier<T> s(store);
    FillB(s, ref, false, false);
    // The foot record ties a parameter pair to a target position. ReposFP is expected to return
    // the distance from the old surface point to the target, here the 0.05 added along x, and to
    // move control points so that the surface runs through the target at the same parameters.
    SurFoot<T, Vec3<T>> foot;
    foot.m_u = T(0.4);
    foot.m_v = T(0.7);
    Vec3<T> S;
    s.CalcPnt(S, foot.m_u, foot.m_v);
    foot.m_pnt = S + Vec3<T>(T(0.05), 0, 0);
    EXPECT_NEAR(s.ReposFP(foot), T(0.05), 1e-5);
    // A plain grid reaches the target in one move.
    s.CalcPnt(S, foot.m_u, foot.m_v);
    EXPECT_LT((S - foot.m_pnt).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);

    // The isolines are rebuilt from the present knots before the record is set up on an isoline
    // point. The record below is allocated from the surface after this step, so the order has to
    // stay.
    s.m_iso_u.Reset();
    s.m_iso_v.Reset();
    s.m_iso_u.Alloc(s.m_knot_u, 1, false, e_IsoRangeAll);
    s.m_iso_v.Alloc(s.m_knot_v, 1, false, e_IsoRangeAll);
    Vec3<T> corner;
    s.CalcPnt(corner, T(0), T(0));
    ReposSurfN<T> rec;
    // The target lies one unit above the corner in z, which makes 1 the expected return value. The
    // knots are clamped at both ends, so the surface passes through its corner and can be checked
    // by evaluating at (0, 0).
    rec.Alloc(corner + Vec3<T>(0, 0, 1), s, GP{0, 0});
    EXPECT_NEAR(s.ReposIsoPnt(rec), T(1), 1e-5);
    s.CalcPnt(S, T(0), T(0));
    EXPECT_LT((S - (corner + Vec3<T>(0, 0, 1))).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);
}

// ---- Record ---------------------------------------------------------------------------------

TYPED_TEST(BezierSurfaceTyped, RecordRoundTrip) {
    using T = TypeParam;
    // du and dv are the distinct points in each direction, cu and cv say whether it closes. The
    // rows cover open, closed in U, closed in V, and the smallest 2 x 2 grid.
    struct R {
        int du, dv;
        bool cu, cv;
    } const rows[] = {
        {5, 4, false, false}, {5, 4, true, false}, {3, 6, false, true}, {2, 2, false, false}};
    for (R const& r : rows) {
        Net<T> net;
        auto const P = Grid(r.du, r.dv, false, 0, false, 0, false);
        MakeNet(net, P, r.du, r.dv, r.cu, r.cv);
        KitBezier<T> s(net.store);
        s.AllocGrid(net.ids);
        ASSERT_GT(s.CountU(), 0);
        EXPECT_EQ(s.m_closed_u, r.cu);
        EXPECT_EQ(s.m_closed_v, r.cv);
        // Material, sketch colour and one UV range get values unlike their defaults, so a field
        // lost in writing or reading shows up below instead of matching by accident.
        s.m_mat = 3;
        s.m_sketch_col = 7;
        s.m_cp_grid[0][0].m_uv = ::Interval{2, 1};
        Bytes const b = Record(s);
        // Header, counts, entries of three int32 each, two knot vectors.
        std::size_t const want = 2 * 4 + 2 * 4 +
                                 static_cast<std::size_t>(s.CountU() * s.CountV()) * 12 + 2 * 8 +
                                 (s.m_knot_u.Count() + s.m_knot_v.Count()) * sizeof(T);
        // For the 2 x 2 grid with double this is 16 bytes of header and counts, 4 x 12 = 48 of
        // entries and 2 x (8 + 4 x 8) = 80 of knots, 144 in all.
        EXPECT_EQ(b.size(), want);

        // The second surface is built on the same store because the record carries point indices
        // and no positions. The cached positions checked further down can only come from looking
        // those indices up.
        KitBezier<T> back(net.store);
        unsigned long long pos = 0;
        ASSERT_TRUE(ReadInto(back, b, Nurbs<T>::c_data_ver, &pos));
        EXPECT_EQ(pos, b.size());
        // Equality is asked in both directions, since each call runs on a different object, and
        // the bytes of a second export are compared as well. Together they catch fields that are
        // stored but not compared, or compared but not stored.
        EXPECT_TRUE(back.IsEqual(s));
        EXPECT_TRUE(s.IsEqual(back));
        EXPECT_EQ(Record(back), b);
        EXPECT_EQ(back.m_closed_u, r.cu);
        EXPECT_EQ(back.m_closed_v, r.cv);
        EXPECT_EQ(back.m_mat, 3);
        EXPECT_EQ(back.m_sketch_col, 7);
        EXPECT_TRUE(back.m_box.valid);
        EXPECT_EQ(back.m_box.min.x, s.m_box.min.x);
        EXPECT_EQ(back.m_box.max.z, s.m_box.max.z);
        // The edge segments are not among the bytes counted above, so the import has to build all
        // four itself.
        EXPECT_EQ(back.m_edge_segs.Length(), 4);
        EXPECT_TRUE(back.m_cp_grid[0][0].m_uv == (::Interval{2, 1}));
        // Cached positions: the stored positions themselves.
        for (int u = 0; u < back.CountU(); ++u)
            for (int v = 0; v < back.CountV(); ++v) {
                PntPos<T> const& e = back.m_cp_grid[u][v];
                // The refresh mark is not stored either: an entry is three integers, the point
                // index and the start and count of its UV range. After reading it must therefore
                // have the value -1.
                EXPECT_EQ(e.m_refresh, -1);
                EXPECT_TRUE(e.m_cp == net.store.m_pnts[e.m_pnt].m_pos);
            }
        // Before the sketch colour was stored, the header has the material only.
        Bytes old = b;
        // Bytes 4 to 7 hold the sketch colour, the second integer of the header. Without them, and
        // with version 2018 passed in, the reader has to go from the material straight to the
        // counts.
        old.erase(old.begin() + 4, old.begin() + 8);
        KitBezier<T> o(net.store);
        ASSERT_TRUE(ReadInto(o, old, 2018.0));
        EXPECT_EQ(o.m_sketch_col, -1);
        // Still equal although the sketch colours differ, -1 here against 7 in s: that field takes
        // no part in IsEqual.
        EXPECT_TRUE(o.IsEqual(s));
    }
}

// Compares the sizes of both kinds on the smallest grid. With double the record takes 144 bytes
// here and 176 for the NURBS surface, the 32 bytes between them being four weights.
TYPED_TEST(BezierSurfaceTyped, TwoByTwoRecordSizesAgainstNurbs) {
    using T = TypeParam;
    Net<T> net;
    MakeNet(net, Grid(2, 2, false, 0, false, 0, false), 2, 2, false, false);
    KitBezier<T> b(net.store);
    b.AllocGrid(net.ids);
    KitNurbs<T> n(net.store);
    n.AllocGrid(net.ids, nullptr);
    Bytes const rb = Record(b);
    Bytes const rn = Record(n);
    // Same header and knots; control data 2 x 2 x 12 against 2 x 2 x (12 + sizeof(T)).
    EXPECT_EQ(rn.size() - rb.size(), 4 * sizeof(T));
    std::size_t const knots = 2 * (8 + 4 * sizeof(T));
    EXPECT_EQ(rb.size(), 16 + 2 * 2 * 12 + knots);
}

TYPED_TEST(BezierSurfaceTyped, ImportDerivesClosedFlagsAndCachedPositions) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(1, 2, 3), 4);
    store.AddPoint(Vec3<T>(4, 5, 6), 4);
    // 4 x 2 grid, U: clamped cubic or periodic cubic; V: linear.
    auto write = [](std::vector<LD> const& ku) {
        MemBlock m(64);
        MemBlockW w(m);
        // The two header integers, both -1, followed by the counts: 4 rows and 2 columns.
        int const ints[] = {-1, -1, 4, 2};
        for (int i : ints) w.WriteNextRaw(&i, 4);
        // Entries are written row by row. With two columns, e % 2 is the column number, so column
        // 0 names point 0 throughout and column 1 names point 1. Only the first entry has a UV
        // range, start 5 and count 2; the others have none, written as -1 and 0.
        for (int e = 0; e < 8; ++e) {
            int const rec[] = {e % 2, e == 0 ? 5 : -1, e == 0 ? 2 : 0};
            w.WriteNextRaw(rec, 12);
        }
        BKnot<T> const a = ToKnot<T>(ku, 3);
        BKnot<T> const b = ToKnot<T>({0, 0, 1, 1}, 1);
        // The knot vectors follow the entries, U before V, each written by its own Export. No
        // closed flag is written anywhere, so the reader can only derive it from these values.
        a.Export(w);
        b.Export(w);
        Bytes out(m.DataSize());
        MemBlockR r(m);
        r.ReadNextRaw(out.data(), out.size());
        return out;
    };
    KitBezier<T> open(store);
    ASSERT_TRUE(ReadInto(open, write({0, 0, 0, 0, 1, 1, 1, 1}), 2020.0));
    EXPECT_FALSE(open.m_closed_u);
    EXPECT_FALSE(open.m_closed_v);
    PntPos<T> const& e = open.m_cp_grid[0][0];
    EXPECT_TRUE(e.m_cp == Vec3<T>(1, 2, 3));
    EXPECT_TRUE(e.m_uv == (::Interval{5, 2}));
    EXPECT_TRUE(open.m_cp_grid[0][1].m_cp == Vec3<T>(4, 5, 6));
    EXPECT_EQ(open.Weight(GP{0, 0}), T(1));
    KitBezier<T> closed(store);
    // The knots -3 to 4 do not repeat at the ends, which is what marks the direction as closed.
    // Their number, 8, equals that of the clamped vector above and fits 4 rows of degree 3 (4 + 3
    // + 1), so the count alone cannot tell the two apart.
    ASSERT_TRUE(ReadInto(closed, write({-3, -2, -1, 0, 1, 2, 3, 4}), 2020.0));
    EXPECT_TRUE(closed.m_closed_u);
    EXPECT_FALSE(closed.m_closed_v);
}

// Every truncation, and every damaged field, fails cleanly without reading past the data.
TYPED_TEST(BezierSurfaceTyped, DamagedRecordsFailCleanly) {
    using T = TypeParam;
    Net<T> net;
    MakeNet(net, Grid(4, 3, false, 0, false, 0, false), 4, 3, false, false);
    KitBezier<T> s(net.store);
    s.AllocGrid(net.ids);
    Bytes const good = Record(s);
    // Covers every shorter length from 0 to one byte less than the record, so the cut falls inside
    // each field as well as between fields.
    for (std::size_t n = 0; n < good.size(); ++n) {
        KitBezier<T> t(net.store);
        Bytes const cut(good.begin(), good.begin() + static_cast<long>(n));
        EXPECT_FALSE(ReadInto(t, cut, 2020.0)) << n;
    }

    // Overwrites four bytes at a byte offset in a copy of the good record. The original stays
    // unchanged, so each entry of the table has just its own damage.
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
    // Offset of the first grid entry: 8 bytes of header and 8 of counts. This is also why the
    // patches at offsets 8 and 12 hit the U and V counts.
    std::size_t const entries = 16;
    std::size_t const entry = 12;
    // Each knot vector is laid out as degree, count, then values, at offsets 0, 4 and 8. With 4 x
    // 3 entries the U vector starts at 16 + 12 x 12 = 160. Its 8 knots put the V vector at 160 + 8
    // + 64 = 232 for double and at 200 for float.
    std::size_t const knotsU = entries + static_cast<std::size_t>(s.CountU() * s.CountV()) * entry;
    std::size_t const knotsV =
        knotsU + 8 + static_cast<std::size_t>(s.m_knot_u.Count()) * sizeof(T);
    // Pairs a label with a damaged record of the full, original length, so a refusal comes from
    // the value and not from missing bytes. Some damage shows only later: with one row more or
    // less, the reader takes the knot fields from the wrong offset.
    struct Bad {
        char const* what;
        Bytes b;
    } const bad[] = {
        {"negative nU", patchInt(8, -1)},
        {"negative nV", patchInt(12, -4)},
        {"huge counts", patchInt(8, 0x40000000)},
        {"largest counts",
         [&] {
             // Multiplied in 32 bits these counts would overflow, so a limit on their product only
             // helps if it is formed in a wider type or each count is checked first.
             Bytes b = patchInt(8, 0x7fffffff);
             std::int32_t const v = 0x7fffffff;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        {"huge product",
         [&] {
             // 65536 x 65536 is 2 to the power 32, which wraps to exactly 0 in 32 bits. A check on
             // such a product would let both counts through.
             Bytes b = patchInt(8, 0x10000);
             std::int32_t const v = 0x10000;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        // A zero count made the product of the counts zero, so that the other one passed
        // unchecked and reserved its row pointers.
        {"many rows, no columns",
         [&] {
             // 1048576 rows of no columns need no entries at all, yet each row would still need
             // its pointer, so the number of entries alone does not bound the memory.
             Bytes b = patchInt(8, 0x100000);
             std::int32_t const v = 0;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        {"no rows, many columns",
         [&] {
             Bytes b = patchInt(8, 0);
             std::int32_t const v = 0x100000;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        {"no rows, no columns",
         [&] {
             // Both counts zero would need no memory and still must be refused: an empty grid is
             // not a readable surface.
             Bytes b = patchInt(8, 0);
             std::int32_t const v = 0;
             std::memcpy(b.data() + 12, &v, 4);
             return b;
         }()},
        {"one row more", patchInt(8, s.CountU() + 1)},
        {"one row less", patchInt(8, s.CountU() - 1)},
        {"index past the store", patchInt(entries, net.store.Length())},
        {"negative index", patchInt(entries + entry, -1)},
        {"U knot count", patchInt(knotsU + 4, s.m_knot_u.Count() + 1)},
        {"U knot count short", patchInt(knotsU + 4, s.m_knot_u.Count() - 1)},
        {"huge knot count", patchInt(knotsU + 4, 0x7fffffff)},
        {"U degree", patchInt(knotsU, s.DegU() - 1)},
        {"U degree above 3", patchInt(knotsU, 4)},
        {"V degree", patchInt(knotsV, s.DegV() - 1)},
        {"descending knots", patchT(knotsU + 8 + 4 * sizeof(T), T(-5))},
        {"nan knot", patchT(knotsV + 8 + sizeof(T), std::numeric_limits<T>::quiet_NaN())},
        {"infinite knot", patchT(knotsV + 8, -std::numeric_limits<T>::infinity())},
        {"empty V range",
         [&] {
             // Every V knot becomes 0. The values never descend and their count is right, so only
             // a check that the evaluation range has some length can refuse this record.
             Bytes b = good;
             int const n = s.m_knot_v.Count();
             for (int k = 0; k < n; ++k) {
                 // The values begin 8 bytes into the knot vector, after degree and count, and lie
                 // sizeof(T) apart.
                 T const z = T(0);
                 std::memcpy(b.data() + knotsV + 8 + static_cast<std::size_t>(k) * sizeof(T), &z,
                             sizeof(T));
             }
             return b;
         }()},
    };
    for (Bad const& x : bad) {
        KitBezier<T> t(net.store);
        // A false result is not enough: the capacities below show what the refused read had
        // already reserved. They are compared with the record's size, so a large count in a small
        // record must be turned down before anything is allocated for it.
        EXPECT_FALSE(ReadInto(t, x.b, 2020.0)) << x.what;
        // Every reserved grid entry (and row) stands for at least one byte of the record.
        EXPECT_LE(static_cast<std::size_t>(t.m_cp_grid.m_capacity_u), x.b.size()) << x.what;
        EXPECT_LE(static_cast<std::size_t>(t.m_cp_grid.m_capacity_u) *
                      static_cast<std::size_t>(t.m_cp_grid.m_capacity_v),
                  x.b.size())
            << x.what;
    }
    // The unchanged record still reads.
    KitBezier<T> t(net.store);
    // Shows that the refusals come from the damage and not from something the store or the version
    // would cause for any record.
    EXPECT_TRUE(ReadInto(t, good, 2020.0));
}

TYPED_TEST(BezierSurfaceTyped, GridKnotCheck) {
    using T = TypeParam;
    // One knot vector k of degree p, tested for n control points. The count must be n + p + 1: 8 =
    // 4 + 3 + 1 passes, while 5 points would need 9. Degree 4 is refused although 10 = 5 + 4 + 1
    // fits, and so is degree 3 over 2 points, although 6 = 2 + 3 + 1 fits, because at least p + 1
    // points are needed. Degree 0 is accepted.
    struct K {
        char const* what;
        std::vector<LD> k;
        int p, n;
        bool ok;
    } const rows[] = {
        {"clamped cubic", {0, 0, 0, 0, 1, 1, 1, 1}, 3, 4, true},
        {"periodic", {-3, -2, -1, 0, 1, 2, 3, 4}, 3, 4, true},
        {"count off", {0, 0, 0, 0, 1, 1, 1, 1}, 3, 5, false},
        {"degree 4", {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}, 4, 5, false},
        {"too few points", {0, 0, 0, 1, 1, 1}, 3, 2, false},
        {"descending", {0, 0, 1, 0.5L, 1, 1}, 1, 4, false},
        {"empty range", {0, 0, 0, 0}, 1, 2, false},
        {"degree 0", {0, 0.5L, 1}, 0, 2, true},
    };
    for (K const& r : rows) {
        BKnot<T> const k = ToKnot<T>(r.k, r.p);
        EXPECT_EQ(IsGridKnotForCount(k, r.n), r.ok) << r.what;
    }
    BKnot<T> none;
    // An empty vector is refused even for zero points.
    EXPECT_FALSE(IsGridKnotForCount(none, 0));
}

// Through the model reader: points, the element count, the type code 6, the surface record.
TYPED_TEST(BezierSurfaceTyped, ModelRecordRoundTrip) {
    using T = TypeParam;
    // The factory slot is shared by every test of this scalar type. The earlier factory is kept
    // here and put back at the end, after the inner block has destroyed the models.
    auto const old = Nurbs<T>::SetElemCreate(e_ElemBezierSurface, &KitBezier<T>::Create);
    {
        Nurbs<T> m;
        Net<T> net;
        MakeNet(net, Grid(4, 3, false, 0, false, 0, false), 4, 3, true, false);
        // The model has a point store of its own. Copying the points in the same order keeps the
        // indices in net.ids valid, and the surface is built on the model's store so that it
        // refers to the points written with it.
        m.m_points.Copy(net.store);
        auto* s = new KitBezier<T>(m.m_points);
        s->AllocGrid(net.ids);
        // The container takes the element over, so the test does not delete s. The pointer itself
        // stays valid and is used again for the comparisons below.
        m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count,
                                           m.m_elems.m_capacity, static_cast<Element<T>*>(s), 1);
        Bytes const b = Record(m);
        Nurbs<T> back;
        ASSERT_TRUE(ReadInto(back, b, Nurbs<T>::c_data_ver));
        ASSERT_EQ(back.m_elems.Length(), 1);
        ASSERT_EQ(back.m_elems[0]->Type(), e_ElemBezierSurface);
        EXPECT_TRUE(back.m_elems[0]->IsEqual(*s));
        EXPECT_EQ(Record(back), b);
        // The base pointer does not give access to the closed flag or the edge segments. The cast
        // also confirms that the registered factory produced a Bezier surface.
        auto const* bs = dynamic_cast<BezierSurface<T> const*>(back.m_elems[0]);
        ASSERT_NE(bs, nullptr);
        EXPECT_TRUE(bs->m_closed_u);
        EXPECT_EQ(bs->m_edge_segs.Length(), 4);
        // Tries every third length to limit the run time. The bound n + 1 < size keeps the full
        // record out of the loop.
        for (std::size_t n = 0; n + 1 < b.size(); n += 3) {
            Nurbs<T> cut;
            EXPECT_FALSE(ReadInto(cut, Bytes(b.begin(), b.begin() + static_cast<long>(n)),
                                  Nurbs<T>::c_data_ver))
                << n;
        }
    }
    Nurbs<T>::SetElemCreate(e_ElemBezierSurface, old);
}

// Every byte of a model record with a Bezier surface changed in turn: each read ends with a
// result, never past the data, and a model that reads writes a record that reads back to the
// same bytes.
TYPED_TEST(BezierSurfaceTyped, ModelRecordWithDamagedBytes) {
    using T = TypeParam;
    auto const old = Nurbs<T>::SetElemCreate(e_ElemBezierSurface, &KitBezier<T>::Create);
    {
        Nurbs<T> m;
        Net<T> net;
        MakeNet(net, Grid(3, 3, false, 0, false, 0, false), 3, 3, false, true);
        m.m_points.Copy(net.store);
        auto* s = new KitBezier<T>(m.m_points);
        s->AllocGrid(net.ids);
        m.m_elems.m_items = MoveItemToCont(m.m_elems.m_items, m.m_elems.m_count,
                                           m.m_elems.m_capacity, static_cast<Element<T>*>(s), 1);
        Bytes const good = Record(m);
        int read = 0;
        // Three changes per byte: the lowest bit, the highest bit and all bits. They turn into
        // small index shifts, sign changes and large values, depending on the field the byte
        // belongs to.
        for (std::size_t at = 0; at < good.size(); ++at)
            for (unsigned char x : {0x01, 0x80, 0xff}) {
                Bytes b = good;
                b[at] = static_cast<unsigned char>(b[at] ^ x);
                Nurbs<T> back;
                // A refusal is a valid outcome, and ReadInto has already checked the reader's
                // position by then. Only accepted records go on to the comparison.
                if (!ReadInto(back, b, Nurbs<T>::c_data_ver)) continue;
                ++read;
                // The altered bytes themselves are not the yardstick, since reading may settle
                // derived or unused values. The first export of the accepted model is, and from
                // there on reading and writing must reproduce the same bytes.
                Bytes const again = Record(back);
                Nurbs<T> twice;
                ASSERT_TRUE(ReadInto(twice, again, Nurbs<T>::c_data_ver)) << at;
                EXPECT_EQ(Record(twice), again) << at;
            }
        // Without at least one accepted record the comparisons above would never have run and the
        // test would pass without checking anything.
        EXPECT_GT(read, 0);
    }
    Nurbs<T>::SetElemCreate(e_ElemBezierSurface, old);
}

TEST(BezierSurfaceRegister, PlugsTheKindIn) {
    // Storing null empties both slots, whatever other tests or start-up code put there, and
    // returns the earlier factories for the last two lines to restore.
    auto const oldD = Nurbs<double>::SetElemCreate(e_ElemBezierSurface, nullptr);
    auto const oldF = Nurbs<float>::SetElemCreate(e_ElemBezierSurface, nullptr);
    ASSERT_TRUE(RegisterBezierSurfaceElem());
    ASSERT_TRUE(RegisterBezierSurfaceElem()); // again: the slots hold this factory already
    Points<double> store;
    std::unique_ptr<Element<double>> const e(Nurbs<double>::CreateElem(e_ElemBezierSurface, store));
    Points<float> storeF;
    std::unique_ptr<Element<float>> const f(Nurbs<float>::CreateElem(e_ElemBezierSurface, storeF));
    // Whether the surface class can be created is decided at compile time from whether it is still
    // abstract. This is a plain TEST and not a template, so the compiler checks both branches
    // fully and each has to compile in either state.
    if constexpr (std::is_abstract_v<BezierSurface<double>>) {
        // The kind cannot be created until every element operation has its answer.
        EXPECT_EQ(e, nullptr);
        EXPECT_EQ(f, nullptr);
        EXPECT_EQ(NewBezierSurface(store, nullptr), nullptr);
    } else {
        ASSERT_NE(e, nullptr);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(e->Type(), e_ElemBezierSurface);
        EXPECT_EQ(f->Type(), e_ElemBezierSurface);
    }
    // Another factory in the slot is not replaced silently.
    Nurbs<double>::SetElemCreate(e_ElemBezierSurface, &KitBezier<double>::Create);
    // Registering succeeds on an empty slot and on one that already holds the same factory. With a
    // different one in the double slot it must report false, and the caller learns that its kind
    // is not plugged in.
    EXPECT_FALSE(RegisterBezierSurfaceElem());
    Nurbs<double>::SetElemCreate(e_ElemBezierSurface, oldD);
    Nurbs<float>::SetElemCreate(e_ElemBezierSurface, oldF);
}

// ---- Builders -------------------------------------------------------------------------------

TYPED_TEST(BezierSurfaceTyped, AllocGridClosedAndOpen) {
    using T = TypeParam;
    Points<T> store;
    for (int k = 0; k < 20; ++k) store.AddPoint(Vec3<T>(T(k), T(k % 3), T(k % 5)), 32);
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 5,
                 4);
    // Row 4 takes its indices from row 0 because of r % 4, and this repeated row is what makes the
    // grid closed in U. Columns never repeat, so V stays open.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 4; ++c) ids.m_rows[r][c] = (r % 4) * 4 + c;
    KitBezier<T> s(store);
    s.AllocGrid(ids);
    EXPECT_TRUE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_EQ(s.DegU(), 3);
    EXPECT_EQ(s.m_knot_u.Count(), 11);
    EXPECT_EQ(s.DegV(), 3);
    // 4 distinct rows plus an overlap of 3 for degree 3 give 7 rows, and 7 + 3 + 1 = 11 knots. The
    // repeated fifth row of the input is not stored in addition; it is the first of the overlap
    // rows.
    ASSERT_EQ(s.CountU(), 7);
    ASSERT_EQ(s.CountV(), 4);
    int const srcRow[] = {0, 1, 2, 3, 0, 1, 2};
    for (int u = 0; u < 7; ++u)
        for (int v = 0; v < 4; ++v) {
            PntPos<T> const& e = s.m_cp_grid[u][v];
            EXPECT_EQ(e.m_pnt, srcRow[u] * 4 + v);
            EXPECT_EQ(e.m_refresh, -1);
            EXPECT_TRUE(e.m_cp == store.m_pnts[e.m_pnt].m_pos);
            EXPECT_EQ(e.m_uv.start, -1);
            EXPECT_EQ(e.m_uv.count, 0);
        }
    EXPECT_TRUE(s.m_box.valid);
    // The largest index used is 3 x 4 + 3 = 15, and x equals the index. Points 16 to 19 are in the
    // store but not in the grid, so they must not widen the box.
    EXPECT_EQ(s.m_box.max.x, T(15));
    EXPECT_EQ(s.m_box.min.x, T(0));
    // An index outside the store leaves an empty grid.
    ids.m_rows[1][1] = 99;
    // The surface holds a valid grid from the call before, so this also shows that a refused index
    // grid clears the old one instead of leaving it in place.
    s.AllocGrid(ids);
    EXPECT_EQ(s.CountU(), 0);
    ids.m_rows[1][1] = -1;
    s.AllocGrid(ids);
    EXPECT_EQ(s.CountU(), 0);
    // No grid at all.
    DynamicGrid<int> none;
    s.AllocGrid(none);
    EXPECT_EQ(s.CountU(), 0);
}

TYPED_TEST(BezierSurfaceTyped, AllocGridThroughPointMap) {
    using T = TypeParam;
    Points<T> src;
    for (int k = 0; k < 12; ++k) src.AddPoint(Vec3<T>(T(k), T(2 * k), T(-k)), 16);
    // Two UV entries for source point 5, one for point 6.
    for (int k = 0; k < 3; ++k) {
        PntUv<T> uv;
        uv.m_map = k;
        uv.m_uv = Vec2<T>(T(k), T(k + 1));
        src.m_uvs.Add(uv, 4);
    }
    // A 4 x 3 index grid, closed in U (row 3 repeats row 0).
    DynamicGrid<int> ids;
    AllocGridFnc(ids.m_rows, ids.m_count_u, ids.m_count_v, ids.m_capacity_u, ids.m_capacity_v, 4,
                 3);
    DynamicGrid<::Interval> uvs;
    AllocGridFnc(uvs.m_rows, uvs.m_count_u, uvs.m_count_v, uvs.m_capacity_u, uvs.m_capacity_v, 4,
                 3);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) {
            // Gives indices 3 to 11, nine distinct source points, with row 3 equal to row 0.
            // Points 0 to 2 are never used and must not be copied.
            ids.m_rows[r][c] = (r % 3) * 3 + c + 3;
            uvs.m_rows[r][c] = ::Interval{};
        }
    // Entry [0][0] names source point 3 and gets UV entries 0 and 1. Entry [3][0] repeats both the
    // point and the range, and [1][1], which names point 7, gets UV entry 2.
    uvs.m_rows[0][0] = ::Interval{0, 2};
    uvs.m_rows[3][0] = ::Interval{0, 2};
    uvs.m_rows[1][1] = ::Interval{2, 1};

    {
        Points<T> dst;
        // With one point already in the target, the copied points start at index 1. Source and
        // target indices then cannot agree by accident, and an entry naming index 0 would be
        // wrong.
        dst.AddPoint(Vec3<T>(100, 100, 100), 4); // the target has a point already
        Remap<T> map(dst, &src, e_RemapFast, nullptr);
        KitBezier<T> s(dst);
        s.AllocGrid(map, ids, &uvs);
        ASSERT_TRUE(s.m_closed_u);
        ASSERT_EQ(s.CountV(), 3);
        ASSERT_EQ(s.CountU(), s.m_knot_u.Count() - s.DegU() - 1);
        // Each used source point copied once.
        EXPECT_EQ(dst.Length(), 1 + 9);
        for (int u = 0; u < s.CountU(); ++u)
            for (int v = 0; v < s.CountV(); ++v) {
                PntPos<T> const& e = s.m_cp_grid[u][v];
                // Rows beyond the third are overlap, so u % 3 leads back to the row of the index
                // grid that the entry came from.
                int const srcPnt = ids.m_rows[u % 3][v];
                ASSERT_GE(e.m_pnt, 1);
                EXPECT_EQ(e.m_refresh, -1);
                EXPECT_TRUE(e.m_cp == dst.m_pnts[e.m_pnt].m_pos);
                EXPECT_TRUE(e.m_cp == src.m_pnts[srcPnt].m_pos);
                // Overlap rows name the same target point as the row they repeat.
                EXPECT_EQ(e.m_pnt, s.m_cp_grid[u % 3][v].m_pnt);
            }
        // The UV range of the corner is copied anew for every entry that reads it: row 0 and
        // its overlap row each get their own two entries.
        ::Interval const a = s.m_cp_grid[0][0].m_uv;
        ::Interval const b = s.m_cp_grid[3][0].m_uv;
        EXPECT_EQ(a.count, 2);
        EXPECT_EQ(b.count, 2);
        // Points are shared between a row and its overlap, but UV ranges are not, so changing the
        // range of one entry leaves the other alone. The m_map values checked next show that both
        // copies hold the same source entries in the same order.
        EXPECT_NE(a.start, b.start);
        EXPECT_EQ(dst.m_uvs[a.start].m_map, 0);
        EXPECT_EQ(dst.m_uvs[a.start + 1].m_map, 1);
        EXPECT_EQ(dst.m_uvs[b.start + 1].m_map, 1);
        EXPECT_EQ(s.m_cp_grid[1][1].m_uv.count, 1);
        EXPECT_EQ(dst.m_uvs[s.m_cp_grid[1][1].m_uv.start].m_map, 2);
        EXPECT_EQ(s.m_cp_grid[2][2].m_uv.start, -1);
        EXPECT_TRUE(s.m_box.valid);
    }
    // Refused: no UV grid, a UV grid of another shape, an index the map cannot take, a map
    // into another store. Nothing is copied into the target then.
    DynamicGrid<::Interval> small;
    AllocGridFnc(small.m_rows, small.m_count_u, small.m_count_v, small.m_capacity_u,
                 small.m_capacity_v, 2, 3);
    DynamicGrid<int> badIds = ids;
    // The source has 12 points, 0 to 11, so 12 is the first index outside. It stands in the last
    // column of row 2, after many valid entries, so copying while checking would already have
    // filled part of the target.
    badIds.m_rows[2][2] = 12;
    struct Refused {
        char const* what;
        DynamicGrid<int> const* ids;
        DynamicGrid<::Interval> const* uvs;
        bool otherStore;
    } const refused[] = {
        {"no uv grid", &ids, nullptr, false},
        {"uv grid shape", &ids, &small, false},
        {"index past the source", &badIds, &uvs, false},
        {"map into another store", &ids, &uvs, true},
    };
    for (Refused const& r : refused) {
        Points<T> dst;
        Points<T> other;
        // In the last case the map writes into a store that the surface does not use, so the
        // indices it returned would name points elsewhere. The surface must notice this by
        // comparing the stores.
        Remap<T> map(r.otherStore ? other : dst, &src, e_RemapFast, nullptr);
        KitBezier<T> s(dst);
        s.AllocGrid(map, *r.ids, r.uvs);
        EXPECT_EQ(s.CountU(), 0) << r.what;
        EXPECT_EQ(dst.Length(), 0) << r.what;
        EXPECT_EQ(other.Length(), 0) << r.what;
        EXPECT_EQ(dst.m_uvs.Length(), 0) << r.what;
    }
}

// Takes exactly four positions, which the array reference enforces at compile time. Indices 10 to
// 13, the refresh marks and the UV ranges differ for each corner, so a test can see which whole
// reference ended up where. The indices are mere labels, with no points behind them.
template <class T>
StaticArray<PntPos<T>, 4, 4> Corners(Vec3<T> const (&p)[4]) {
    StaticArray<PntPos<T>, 4, 4> q;
    for (int k = 0; k < 4; ++k) {
        q[k].AllocCpPnt(p[k], 10 + k);
        q[k].m_refresh = k;
        q[k].m_uv = ::Interval{k, 1};
    }
    return q;
}

TYPED_TEST(BezierSurfaceTyped, BilinearPatchFromQuad) {
    using T = TypeParam;
    Points<T> store;
    KitBezier<T> s(store);
    Vec3<T> const p[4] = {Vec3<T>(0, 0, 0), Vec3<T>(2, 0, 1), Vec3<T>(3, 2, 0), Vec3<T>(-1, 3, 2)};
    // The store is empty and the quad names points 10 to 13, so this call has to take the
    // references as they are, without looking positions up.
    s.AllocFromQuad(Corners(p));
    ASSERT_EQ(s.CountU(), 2);
    ASSERT_EQ(s.CountV(), 2);
    EXPECT_EQ(s.DegU(), 1);
    EXPECT_EQ(s.DegV(), 1);
    EXPECT_TRUE(s.m_knot_u.IsEqualKnot(ToKnot<T>({0, 0, 1, 1}, 1)));
    EXPECT_TRUE(s.m_knot_v.IsEqualKnot(ToKnot<T>({0, 0, 1, 1}, 1)));
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    // [0][0] = q0, [0][1] = q1, [1][1] = q2, [1][0] = q3, whole references.
    PntPos<T> const* at[4] = {&s.m_cp_grid[0][0], &s.m_cp_grid[0][1], &s.m_cp_grid[1][1],
                              &s.m_cp_grid[1][0]};
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(at[k]->m_cp == p[k]) << k;
        EXPECT_EQ(at[k]->m_pnt, 10 + k);
        EXPECT_EQ(at[k]->m_refresh, k);
        EXPECT_TRUE(at[k]->m_uv == (::Interval{k, 1}));
    }
    // q0 at corner 0, q1 at corner 3, q2 at corner 2, q3 at corner 1.
    EXPECT_EQ(s.CornPC(e_AcwCornLowLeft), at[0]);
    EXPECT_EQ(s.CornPC(e_AcwCornHighLeft), at[1]);
    EXPECT_EQ(s.CornPC(e_AcwCornHighRight), at[2]);
    EXPECT_EQ(s.CornPC(e_AcwCornLowRight), at[3]);
    Vec3<T> mid;
    s.CalcPnt(mid, T(0.5), T(0.5));
    Vec3<T> const avg = (p[0] + p[1] + p[2] + p[3]) * T(0.25);
    // At the middle of a bilinear patch each corner counts one quarter. The four corners used here
    // give (1, 1.25, 0.75).
    EXPECT_LT((mid - avg).Length(), 1e-6);
    EXPECT_EQ(s.m_box.min.x, T(-1));
    EXPECT_EQ(s.m_box.max.y, T(3));
    // Closed flags left set by an earlier use do not make a closed 2 x 2 patch.
    s.m_closed_u = true;
    // Two rows read as closed would need periodic knots, so the flag must be cleared before the
    // knots are built. Four U knots confirm the clamped vector.
    s.AllocFromQuad(Corners(p));
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_EQ(s.m_knot_u.Count(), 4);
    s.CalcPnt(mid, T(0.5), T(0.5));
    EXPECT_LT((mid - avg).Length(), 1e-6);
}

// Builds a segment of degree p over pts. A stored value of 0 or more gives the points the indices
// stored, stored + 1 and so on; the default -1 leaves them detached. The knot list must hold
// pts.size() + p + 1 values. The raw pointer is owned by the returned unique_ptr, which callers
// compare with null before use.
template <class T>
std::unique_ptr<BaseSegment<T>> Seg(std::vector<Vec3<T>> const& pts, std::vector<LD> const& k,
                                    int p, int stored = -1) {
    ObjectArray<PntPw<T>> a;
    a.ReAlloc(static_cast<int>(pts.size()));
    for (int i = 0; i < a.Length(); ++i) a[i].AllocCpPnt(pts[i], stored >= 0 ? stored + i : -1);
    return std::unique_ptr<BaseSegment<T>>(CreateBNSegFnc(a, ToKnot<T>(k, p), 0, e_SegIdTag));
}

TYPED_TEST(BezierSurfaceTyped, BilinearPatchFromFourSides) {
    using T = TypeParam;
    Points<T> store;
    Vec3<T> const p[4] = {Vec3<T>(0, 0, 0), Vec3<T>(0, 2, 0), Vec3<T>(3, 2, 1), Vec3<T>(3, 0, 0)};
    // Four sides of a loop, each starting at its corner; the second one is curved (its interior
    // control point is not used).
    std::vector<std::unique_ptr<BaseSegment<T>>> owned;
    // The index ranges start at 20, 30, 40 and 50, so a corner's index tells which side supplied
    // it.
    owned.push_back(Seg<T>({p[0], p[1]}, {0, 0, 1, 1}, 1, 20));
    owned.push_back(Seg<T>({p[1], Vec3<T>(1, 5, 0), p[2]}, {0, 0, 0, 1, 1, 1}, 2, 30));
    owned.push_back(Seg<T>({p[2], p[3]}, {0, 0, 1, 1}, 1, 40));
    owned.push_back(Seg<T>({p[3], p[0]}, {0, 0, 1, 1}, 1, 50));
    Container<BaseSegment<T>> segs;
    for (auto const& o : owned) {
        ASSERT_NE(o, nullptr);
        // Clones go into the container, so the originals in owned remain available for the shorter
        // list built further down.
        segs.m_items = MoveItemToCont(segs.m_items, segs.m_count, segs.m_capacity, o->Clone(), 4);
    }
    KitBezier<T> s(store);
    s.AllocFromCur(segs);
    ASSERT_EQ(s.CountU(), 2);
    ASSERT_EQ(s.CountV(), 2);
    EXPECT_TRUE(s.m_cp_grid[0][0].m_cp == p[0]);
    EXPECT_TRUE(s.m_cp_grid[0][1].m_cp == p[1]);
    EXPECT_TRUE(s.m_cp_grid[1][1].m_cp == p[2]);
    EXPECT_TRUE(s.m_cp_grid[1][0].m_cp == p[3]);
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, 20);
    // Corner 1 is both the end of side 0, with index 21, and the start of side 1, with index 30.
    // Getting 30 shows that each corner comes from the side that starts there.
    EXPECT_EQ(s.m_cp_grid[0][1].m_pnt, 30);
    EXPECT_EQ(s.m_cp_grid[1][1].m_pnt, 40);
    EXPECT_EQ(s.m_cp_grid[1][0].m_pnt, 50);
    // Fewer than four sides leave an empty grid.
    Container<BaseSegment<T>> three;
    for (int k = 0; k < 3; ++k)
        three.m_items =
            MoveItemToCont(three.m_items, three.m_count, three.m_capacity, owned[k]->Clone(), 3);
    s.AllocFromCur(three);
    EXPECT_EQ(s.CountU(), 0);
    // An empty grid still has a box marked valid, so the flag does not tell whether the surface
    // has any points.
    EXPECT_TRUE(s.m_box.valid);
}

TYPED_TEST(BezierSurfaceTyped, RuledSurfaceFromTwoSegments) {
    using T = TypeParam;
    Points<T> store;
    // Makes a cubic of four points that differs between calls only in its height z. The y values k
    // * k % 3 are 0, 1, 1, 0. Point 1 gets weight 2, although the surface can store positions
    // only.
    auto seg = [](T z) {
        ObjectArray<PntPw<T>> pts;
        pts.ReAlloc(4);
        for (int k = 0; k < 4; ++k) pts[k].AllocCp(Vec3<T>(T(k), T(k * k % 3), z));
        pts[1].ChangeWeight(T(2)); // dropped by the Bezier surface
        BKnot<T> const k = ToKnot<T>({0, 0, 0, 0, 1, 1, 1, 1}, 3);
        return std::unique_ptr<BaseSegment<T>>(CreateBNSegFnc(pts, k, 0, e_SegIdTag));
    };
    auto const a = seg(0);
    auto const b = seg(2);
    KitBezier<T> s(store);
    s.Alloc2SegU(*a, *b);
    ASSERT_EQ(s.CountU(), 4);
    ASSERT_EQ(s.CountV(), 2);
    EXPECT_EQ(s.DegU(), 3);
    EXPECT_EQ(s.DegV(), 1);
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    // Row 1, column 1 is point 1 of the second segment. It keeps the position (1, 1, 2), neither
    // multiplied nor divided by the weight of 2.
    EXPECT_TRUE(s.m_cp_grid[1][1].m_cp == Vec3<T>(1, 1, 2));
    Vec3<T> S;
    s.CalcPnt(S, T(0.5), T(0.5));
    EXPECT_NEAR(S.z, T(1), 1e-6);
    KitBezier<T> t(store);
    t.Alloc2SegV(*a, *b);
    EXPECT_EQ(t.CountU(), 2);
    EXPECT_EQ(t.CountV(), 4);
    EXPECT_EQ(t.DegU(), 1);
    // In the transposed form the segments run along V, so [1][1] again names point 1 of the second
    // segment; the counts and degrees above tell the two layouts apart.
    EXPECT_TRUE(t.m_cp_grid[1][1].m_cp == Vec3<T>(1, 1, 2));
    // A second segment with fewer points gives an empty grid.
    auto const shortSeg = Seg<T>({Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0)}, {0, 0, 1, 1}, 1);
    // Four points cannot be paired with two. The surface holds a good grid from the previous call,
    // which the refusal has to clear.
    t.Alloc2SegU(*a, *shortSeg);
    EXPECT_EQ(t.CountU(), 0);
    t.Alloc2SegV(*a, *shortSeg);
    EXPECT_EQ(t.CountV(), 0);
}

// A closed (periodic) segment and its copy give a surface closed in U (and in V for the
// transposed form), where the NURBS surface keeps the flags as they were.
TYPED_TEST(BezierSurfaceTyped, RuledSurfaceOfClosedSegmentIsClosed) {
    using T = TypeParam;
    Points<T> store;
    // Periodic degree 1 over 3 distinct points and their overlap.
    std::vector<LD> const k = Periodic(3, 1);
    std::vector<Vec3<T>> pts = {Vec3<T>(0, 0, 0), Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0)};
    // Three distinct points and an overlap of one, as degree 1 requires, give 4 points; with
    // degree 1 that calls for 4 + 1 + 1 = 6 knots.
    pts.push_back(pts[0]);
    auto const a = Seg<T>(pts, k, 1);
    ASSERT_NE(a, nullptr);
    for (auto& q : pts) q.z = T(1);
    auto const b = Seg<T>(pts, k, 1);
    BKnot<T> ka;
    a->CalcKnot(ka);
    // A clamped vector of degree 1 starts with the same knot twice. Two different first knots show
    // that the segment was not clamped on creation, without which the closed flags below would
    // mean nothing.
    ASSERT_NE(ka[0], ka[1]) << "the segment keeps its periodic knots";
    KitBezier<T> s(store);
    s.Alloc2SegU(*a, *b);
    ASSERT_EQ(s.CountU(), 4);
    EXPECT_TRUE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    KitBezier<T> t(store);
    t.Alloc2SegV(*a, *b);
    EXPECT_FALSE(t.m_closed_u);
    EXPECT_TRUE(t.m_closed_v);
    // The NURBS kind follows its new knot vectors too: a stale flag would disagree with the
    // periodic knots it now holds.
    KitNurbs<T> n(store);
    n.Alloc2SegU(*a, *b);
    EXPECT_TRUE(n.m_closed_u);
    EXPECT_FALSE(n.m_closed_v);
}

// The network patch over two U and two V boundary curves (the Coons patch) blends positions:
// the surface runs through its four boundary curves.
TYPED_TEST(BezierSurfaceTyped, PatchOverFourBoundaryCurves) {
    using T = TypeParam;
    Points<T> store;
    // U curves: quadratic arcs at y = 0 and y = 1; V curves: lines at x = 0 and x = 1.
    Vec3<T> const a[3] = {Vec3<T>(0, 0, 0), Vec3<T>(0.5, 0, 1), Vec3<T>(1, 0, 0)};
    Vec3<T> const b[3] = {Vec3<T>(0, 1, 0), Vec3<T>(0.5, 1, -1), Vec3<T>(1, 1, 0)};
    std::vector<std::unique_ptr<BaseSegment<T>>> owned;
    owned.push_back(Seg<T>({a[0], a[1], a[2]}, {0, 0, 0, 1, 1, 1}, 2));
    owned.push_back(Seg<T>({b[0], b[1], b[2]}, {0, 0, 0, 1, 1, 1}, 2));
    owned.push_back(Seg<T>({a[0], b[0]}, {0, 0, 1, 1}, 1));
    owned.push_back(Seg<T>({a[2], b[2]}, {0, 0, 1, 1}, 1));
    Container<BaseSegment<T>> segU;
    Container<BaseSegment<T>> segV;
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(owned[k], nullptr);
        // The first two segments run along U and the last two along V. They must meet at the
        // corners: the V lines start on the first U curve and end on the second.
        Container<BaseSegment<T>>& c = k < 2 ? segU : segV;
        c.m_items = MoveItemToCont(c.m_items, c.m_count, c.m_capacity, owned[k]->Clone(), 2);
    }
    // One row per V curve, one column per U curve.
    DynamicGrid<Vec3<T>> Q;
    AllocGridFnc(Q.m_rows, Q.m_count_u, Q.m_count_v, Q.m_capacity_u, Q.m_capacity_v, 2, 2);
    // Row i and column j hold the crossing of V curve i with U curve j. The row index therefore
    // moves along x and the column index along y.
    Q.m_rows[0][0] = a[0];
    Q.m_rows[0][1] = b[0];
    Q.m_rows[1][0] = a[2];
    Q.m_rows[1][1] = b[2];
    KitBezier<T> s(store);
    ASSERT_TRUE(s.AllocPatchRefine(segU, segV, Q, T(1e-4), false));
    EXPECT_FALSE(s.m_closed_u);
    EXPECT_FALSE(s.m_closed_v);
    EXPECT_TRUE(s.m_box.valid);
    // The quadratic with its three points as Bezier control points. For the first arc at t = 0.5
    // it gives 0.5 x (0.5, 0, 1) + 0.25 x (1, 0, 0) = (0.5, 0, 0.5).
    auto quad = [](Vec3<T> const(&p)[3], T t) {
        return p[0] * ((1 - t) * (1 - t)) + p[1] * (2 * t * (1 - t)) + p[2] * (t * t);
    };
    // The usable range runs from knot p to knot count - 1 - p. It is read from the finished
    // surface because the patch builder chooses the knots, and t is then mapped onto it for the
    // comparisons.
    T const u0 = s.m_knot_u[s.DegU()];
    T const u1 = s.m_knot_u[s.m_knot_u.Count() - 1 - s.DegU()];
    T const v0 = s.m_knot_v[s.DegV()];
    T const v1 = s.m_knot_v[s.m_knot_v.Count() - 1 - s.DegV()];
    for (T t : {T(0), T(0.25), T(0.5), T(0.8), T(1)}) {
        Vec3<T> p;
        s.CalcPnt(p, u0 + (u1 - u0) * t, v0);
        EXPECT_LT((p - quad(a, t)).Length(), 1e-4) << t;
        s.CalcPnt(p, u0 + (u1 - u0) * t, v1);
        EXPECT_LT((p - quad(b, t)).Length(), 1e-4) << t;
        s.CalcPnt(p, u0, v0 + (v1 - v0) * t);
        EXPECT_LT((p - (a[0] + (b[0] - a[0]) * t)).Length(), 1e-4) << t;
    }
    // A network with one curve in a family is refused.
    Container<BaseSegment<T>> one;
    one.m_items = MoveItemToCont(one.m_items, one.m_count, one.m_capacity, owned[0]->Clone(), 1);
    KitBezier<T> r(store);
    // A patch needs two curves in each direction, and both builders must say so through their
    // return value.
    EXPECT_FALSE(r.AllocPatchRefine(one, segV, Q, T(1e-4), false));
    EXPECT_FALSE(r.AllocPatchIso(one, segV, Q));
}

// ---- Element answers --------------------------------------------------------------------------

TYPED_TEST(BezierSurfaceTyped, GridAccessCpPwAndWeight) {
    using T = TypeParam;
    Points<T> store;
    store.AddPoint(Vec3<T>(9, 9, 9), 4);
    KitBezier<T> s(store);
    s.RefreshBox();
    EXPECT_TRUE(s.m_box.valid);
    // The empty box starts with its minimum at the largest value of T, so the first real point
    // that is added replaces it in any comparison.
    EXPECT_EQ(s.m_box.min.x, std::numeric_limits<T>::max());
    FillB(s, BezierMakeRef(c_bezierCases[1]), true, false);
    int const nU = s.CountU();
    int const nV = s.CountV();
    // The stored point lies at (9, 9, 9), while the entry keeps the cached position from the
    // reference. This mismatch lets the checks below tell which of the two an access function
    // returns.
    s.m_cp_grid[1][2].m_pnt = 0; // names a stored point somewhere else
    s.m_cp_grid[1][2].m_refresh = 2;
    s.m_cp_grid[1][2].m_uv = ::Interval{4, 2};
    EXPECT_EQ(s[(GP{1, 2})], 0);
    EXPECT_EQ(s.PntLegacy(1, 2), 0);
    PntTopo t;
    t.m_u = 1;
    t.m_v = 2;
    EXPECT_EQ(s.Pnt(t), 0);
    EXPECT_EQ(&s.PC(t), &s.m_cp_grid[1][2]);
    EXPECT_EQ(&s.PM(t), &s.m_cp_grid[1][2]);
    EXPECT_EQ(&s.GridPC(1, 2), &s.m_cp_grid[1][2]);
    EXPECT_EQ(&s.CornPC(e_AcwCorn4(1))->m_pnt, &s.m_cp_grid[nU - 1][0].m_pnt);
    // Corners are numbered 0 to 3, and a number beyond that yields null instead of an entry.
    EXPECT_EQ(s.CornPC(e_AcwCorn4(4)), nullptr);
    // The first number counts steps along the edge and the second steps inward from it. On this 9
    // x 5 grid edge 1 gives [7][2]. Edges 2 and 3 run backwards: one step along edge 2 is [7][4],
    // and one step along edge 3 with two inward is [2][3]. An edge number out of range falls back
    // to [0][0].
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(1), 2, 1), &s.m_cp_grid[nU - 2][2]);
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(2), 1, 0), &s.m_cp_grid[nU - 2][nV - 1]);
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(3), 1, 2), &s.m_cp_grid[2][nV - 2]);
    EXPECT_EQ(&s.EdgUvPC(e_AcwEdg4(7), 1, 2), &s.m_cp_grid[0][0]);
    // Cp: the cached position, not the store's (detached entries too).
    Vec3<T> cp;
    s.Cp(cp, GP{1, 2});
    EXPECT_TRUE(cp == s.m_cp_grid[1][2].m_cp);
    s.Cp(cp, GP{0, 0});
    EXPECT_TRUE(cp == s.m_cp_grid[0][0].m_cp);
    // Pw: a copy of the entry with weight 1.
    PntPw<T> pw;
    s.Pw(pw, GP{1, 2});
    Vec3<T> const& c = s.m_cp_grid[1][2].m_cp;
    EXPECT_TRUE(pw.m_pw == Vec4<T>(c.x, c.y, c.z, T(1)));
    EXPECT_EQ(pw.m_pnt, 0);
    EXPECT_EQ(pw.m_refresh, 2);
    EXPECT_TRUE(pw.m_uv == (::Interval{4, 2}));
    for (int u = 0; u < nU; ++u)
        for (int v = 0; v < nV; ++v) {
            EXPECT_EQ(s.Weight(GP{u, v}), T(1));
            EXPECT_EQ(s.m_cp_grid[u][v].Weight(), T(1));
        }
    EXPECT_EQ(s.Type(), e_ElemBezierSurface);
    EXPECT_EQ(static_cast<unsigned>(s.Flag()), 64u);
    EXPECT_EQ(static_cast<unsigned>(s.ElemSNapMask()), 24u);
    s.Log("surface", 0); // composes and discards
}

TYPED_TEST(BezierSurfaceTyped, EqualityCopiesAndClones) {
    using T = TypeParam;
    Net<T> net;
    MakeNet(net, Grid(4, 3, false, 0, false, 0, false), 4, 3, false, false);
    KitBezier<T> s(net.store);
    s.AllocGrid(net.ids);
    KitBezier<T> c(net.store);
    c.Copy(s);
    EXPECT_TRUE(c.IsEqual(s));
    // Each change touches a single field of one entry, and the copy in between restores equality,
    // so the second failure is due to the position alone.
    c.m_cp_grid[2][1].m_uv = ::Interval{0, 1};
    EXPECT_FALSE(c.IsEqual(s));
    c.Copy(s);
    c.m_cp_grid[2][1].m_cp.x += T(1);
    EXPECT_FALSE(c.IsEqual(s));
    // Another kind is never equal, and copying from it empties the grid.
    KitNurbs<T> n(net.store);
    n.AllocGrid(net.ids, nullptr);
    EXPECT_FALSE(s.IsEqual(n));
    EXPECT_FALSE(n.IsEqual(s));
    c.Copy(n);
    EXPECT_EQ(c.CountU(), 0);
    // The knots are still taken over from the other kind although the grid is emptied. After such
    // a copy the knots and the grid no longer belong together.
    EXPECT_TRUE(c.m_knot_u.IsEqualKnot(n.m_knot_u));

    // Sub-grids: another surface's, this one's own; out of range or another kind empties.
    KitBezier<T> sub(net.store);
    // The ranges are start and count, so this takes rows 1 to 3 and columns 1 to 2, and entry
    // [2][1] of the result is [3][2] of the source.
    sub.AllocPIntr(s, ::Interval{1, 3}, ::Interval{1, 2});
    ASSERT_EQ(sub.CountU(), 3);
    ASSERT_EQ(sub.CountV(), 2);
    EXPECT_TRUE(sub.m_cp_grid[2][1].IsEqual(s.m_cp_grid[3][2]));
    // Source and target are the same object here, so the entries must be taken before the old grid
    // is released. Row 2 of the first cut was row 3 of s, which is why [1][0] now equals [3][1]
    // there.
    sub.AllocPIntr(sub, ::Interval{1, 2}, ::Interval{0, 1});
    ASSERT_EQ(sub.CountU(), 2);
    EXPECT_TRUE(sub.m_cp_grid[1][0].IsEqual(s.m_cp_grid[3][1]));
    // Rows 2 to 4 reach one past the last row of a grid of four, and the whole cut is refused
    // rather than shortened.
    sub.AllocPIntr(s, ::Interval{2, 3}, ::Interval{0, 1});
    EXPECT_EQ(sub.CountU(), 0);
    sub.AllocPIntr(n, ::Interval{0, 1}, ::Interval{0, 1});
    EXPECT_EQ(sub.CountU(), 0);

    std::unique_ptr<Element<T>> const cl(s.Clone(net.store));
    // One frame is the identity and the other only has its origin moved to (1, 2, 3), so the
    // expected positions are the old ones or the old ones plus that vector.
    CSys<T> const cs(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(0, 0, 0));
    std::unique_ptr<Element<T>> const w(s.CloneCsToWorld(net.store, cs, e_ClonePKeep));
    CSys<T> const moved(Vec3<T>(1, 0, 0), Vec3<T>(0, 1, 0), Vec3<T>(0, 0, 1), Vec3<T>(1, 2, 3));
    std::unique_ptr<Element<T>> const wFree(s.CloneCsToWorld(net.store, moved, e_ClonePFree));
    std::unique_ptr<GridSurface<T>> const empty(s.CloneEmptyGSur());
    // A typed test is a template, so the branch not chosen is dropped without being instantiated
    // for this T. While the class is abstract, every clone function has to answer null.
    if constexpr (std::is_abstract_v<BezierSurface<T>>) {
        EXPECT_EQ(cl, nullptr);
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(wFree, nullptr);
        EXPECT_EQ(empty, nullptr);
    } else {
        ASSERT_NE(cl, nullptr);
        EXPECT_TRUE(cl->IsEqual(s));
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->IsEqual(s)); // the identity frame keeps everything
        // A moved frame with detaching: free references at the carried positions.
        ASSERT_NE(wFree, nullptr);
        auto const& f = static_cast<BezierSurface<T> const&>(*wFree);
        ASSERT_EQ(f.CountU(), s.CountU());
        for (int u = 0; u < f.CountU(); ++u)
            for (int v = 0; v < f.CountV(); ++v) {
                EXPECT_EQ(f.m_cp_grid[u][v].m_pnt, -1);
                EXPECT_TRUE(f.m_cp_grid[u][v].m_cp == s.m_cp_grid[u][v].m_cp + Vec3<T>(1, 2, 3));
            }
        EXPECT_EQ(f.m_box.min.x, s.m_box.min.x + T(1));
        ASSERT_NE(empty, nullptr);
        EXPECT_EQ(empty->CountU(), 0);
    }
}

TYPED_TEST(BezierSurfaceTyped, LegacyRemapAndRefreshNoPnt) {
    using T = TypeParam;
    Points<T> src;
    for (int k = 0; k < 10; ++k) src.AddPoint(Vec3<T>(T(k), T(2 * k), T(0)), 16);
    KitBezier<T> s(src);
    FillB(s, BezierMakeRef(c_bezierCases[3]), false, false); // 2 x 2
    // Three entries name stored points, but only two different ones, 7 and 3. A map that copies
    // each point once must therefore leave two points in the target.
    s.m_cp_grid[0][0].m_pnt = 7;
    s.m_cp_grid[1][0].m_pnt = 3;
    s.m_cp_grid[0][1].m_pnt = 7;
    s.m_cp_grid[1][1].m_pnt = -1; // detached: left alone
    for (int u = 0; u < 2; ++u)
        for (int v = 0; v < 2; ++v) s.m_cp_grid[u][v].m_refresh = 0;
    Points<T> dst;
    Remap<T> r(dst, src, e_RemapCopyAll);
    s.RemapPntLegacy(r);
    EXPECT_EQ(dst.Length(), 2);
    EXPECT_EQ(s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[0][1].m_pnt);
    EXPECT_NE(s.m_cp_grid[0][0].m_pnt, s.m_cp_grid[1][0].m_pnt);
    EXPECT_TRUE(dst.m_pnts[s.m_cp_grid[0][0].m_pnt].m_pos == src.m_pnts[7].m_pos);
    EXPECT_EQ(s.m_cp_grid[1][1].m_pnt, -1);

    Surf const ref = BezierMakeRef(c_bezierCases[1]); // closed U, degree 3, 6 distinct rows
    Points<T> store;
    KitBezier<T> c(store);
    FillB(c, ref, true, false);
    c.RefreshNoPnt(store);
    // The grid has 9 x 5 = 45 entries, but the 3 overlap rows repeat the first 3. One new point
    // for each distinct entry gives 30.
    EXPECT_EQ(store.Length(), 6 * 5);
    for (int u = 0; u < c.CountU(); ++u)
        for (int v = 0; v < c.CountV(); ++v) {
            PntPos<T> const& e = c.m_cp_grid[u][v];
            ASSERT_GE(e.m_pnt, 0);
            // Overlap rows must name the same new point as the row they repeat. With separate
            // points, moving one of them would tear the closed surface open at its seam.
            EXPECT_EQ(e.m_pnt, c.m_cp_grid[u % 6][v].m_pnt);
            EXPECT_TRUE(store.m_pnts[e.m_pnt].m_pos == e.m_cp);
        }
}

// Thomas Wang's 32-bit hash of the float bits, folded into acc with a rotation.
unsigned RefWang(unsigned acc, float f) {
    // The bits are copied with memcpy, since reading a float through an integer pointer is
    // undefined in C++. The unsigned arithmetic wraps as the hash needs. The accumulator is
    // rotated by one bit before each addition, so the order of the values matters: 0x80000001
    // becomes 3.
    std::uint32_t k;
    std::memcpy(&k, &f, 4);
    k = k + ~(k << 15);
    k = k ^ (k >> 10);
    k = k + (k << 3);
    k = k ^ (k >> 6);
    k = k + ~(k << 11);
    k = k ^ (k >> 16);
    return k + ((acc << 1) | (acc >> 31));
}

TYPED_TEST(BezierSurfaceTyped, WangSumOverThreeComponents) {
    using T = TypeParam;
    Surf const ref = BezierMakeRef(c_bezierCases[0]);
    Points<T> store;
    KitBezier<T> s(store);
    unsigned acc = 12345u;
    s.WangSumF32(acc);
    EXPECT_EQ(acc, 12345u); // empty grid
    FillB(s, ref, false, false);
    unsigned want = 777u;
    // The order is part of the result: U outside, V inside, and x, y, z within each entry. For
    // double each coordinate is converted to float first, so changes below float precision do not
    // alter the value.
    for (int u = 0; u < s.CountU(); ++u)
        for (int v = 0; v < s.CountV(); ++v) {
            Vec3<T> const& p = s.m_cp_grid[u][v].m_cp;
            for (T c : {p.x, p.y, p.z}) want = RefWang(want, static_cast<float>(c));
        }
    unsigned got = 777u;
    s.WangSumF32(got);
    EXPECT_EQ(got, want);
    // A NURBS surface with the same positions and all weights 1 folds a fourth component.
    KitNurbs<T> n(store);
    Fill(n, ref, false, false);
    unsigned other = 777u;
    n.WangSumF32(other);
    // The weight of 1 goes through the hash as well, so the two kinds give different values even
    // for the same shape.
    EXPECT_NE(other, got);
}

// ---- Representation changes -------------------------------------------------------------------

template <class T>
void ExpectSameShape(BezierSurface<T> const& s, Surf const& ref) {
    // Samples the knots of the reference and evaluates s at the same parameters. It therefore
    // suits operations that leave the parameter range as it was, and would fail for one that only
    // moved the range.
    for (LD u : Params(ref.U, ref.p))
        for (LD v : Params(ref.V, ref.q)) {
            Vec3<T> S;
            s.CalcPnt(S, static_cast<T>(u), static_cast<T>(v));
            EXPECT_LT(RelErr(S, ref.Pnt(u, v)), Tol<T>() * 100) << u << " " << v;
        }
}

TYPED_TEST(BezierSurfaceTyped, RefineAndShiftKeepTheShape) {
    using T = TypeParam;
    Surf const ref = BezierMakeRef(c_bezierCases[0]);
    Points<T> store;
    KitBezier<T> s(store);
    FillB(s, ref, false, false);
    int const nU = s.CountU();
    int const nV = s.CountV();
    // The refining functions take the complete target vector and not just the new knots, so the
    // old values are copied and the additions slipped in. Two values after index 4 mean two more
    // rows. They have to fall between knots 4 and 5 to keep the vector sorted.
    BKnot<T> tk;
    tk.m_p = s.m_knot_u.m_p;
    for (int k = 0; k < s.m_knot_u.Count(); ++k) {
        tk.Add(s.m_knot_u[k], 4);
        if (k == 4) {
            tk.Add(T(0.61), 4);
            tk.Add(T(0.62), 4);
        }
    }
    s.RefineU(tk);
    EXPECT_EQ(s.CountU(), nU + 2);
    EXPECT_TRUE(s.m_knot_u.IsEqualKnot(tk));
    // The same in V with a single new knot, added after index 2, the last of the start knots for
    // degree 2, so it lands in the first span.
    BKnot<T> tv;
    tv.m_p = s.m_knot_v.m_p;
    for (int k = 0; k < s.m_knot_v.Count(); ++k) {
        tv.Add(s.m_knot_v[k], 4);
        if (k == 2) tv.Add(T(0.05), 4);
    }
    s.RefineV(tv);
    EXPECT_EQ(s.CountV(), nV + 1);
    ExpectSameShape(s, ref);

    // Degree raised toward a target of higher degree, blending positions.
    KitBezier<T> lin(store);
    lin.m_knot_u = ToKnot<T>({0, 0, 1, 1}, 1);
    lin.m_knot_v = ToKnot<T>({0, 0, 1, 1}, 1);
    PosGrid<T>(lin, {{Vec3<T>(0, 0, 0), Vec3<T>(0, 1, 0)}, {Vec3<T>(1, 0, 1), Vec3<T>(1, 1, 2)}});
    Vec3<T> before;
    lin.CalcPnt(before, T(0.3), T(0.4));
    // Raises the degree from 1 to 3 and adds an interior knot in one call. The target has 9 knots,
    // so 9 - 3 - 1 = 5 rows are expected.
    lin.RefineU(ToKnot<T>({0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3));
    EXPECT_EQ(lin.DegU(), 3);
    EXPECT_EQ(lin.CountU(), 5);
    Vec3<T> after;
    lin.CalcPnt(after, T(0.3), T(0.4));
    EXPECT_LT((after - before).Length(), sizeof(T) == 8 ? 1e-12 : 1e-5);

    // The rotation of a closed direction keeps the shape once the range moves with it.
    Surf const cref = BezierMakeRef(c_bezierCases[1]);
    KitBezier<T> c(store);
    FillB(c, cref, true, false);
    // A copy taken before the shift, because the distance the range has moved is worked out from
    // the first usable knot before and after.
    BKnot<T> const k0 = c.m_knot_u;
    c.ShiftClosedU(2);
    LD const shift = static_cast<LD>(c.m_knot_u[c.DegU()]) - static_cast<LD>(k0[c.DegU()]);
    for (LD u : {0.1L, 0.33L, 0.8L})
        for (LD v : {0.2L, 0.7L}) {
            Vec3<T> S;
            // The parameter moves with the range. Without adding the shift, part of the samples
            // could lie outside the new range.
            c.CalcPnt(S, static_cast<T>(u + shift), static_cast<T>(v));
            EXPECT_LT(RelErr(S, cref.Pnt(u + shift, v)), Tol<T>() * 100) << u << " " << v;
        }
    // An open direction, or a step that is not positive, does not move.
    KitBezier<T> o(store);
    FillB(o, ref, false, false);
    // A full copy of the grid, so the comparison is with the values before the calls and not with
    // the surface itself.
    ObjectGrid<PntPos<T>> const keep(o.m_cp_grid);
    o.ShiftClosedU(1);
    o.ShiftClosedV(1);
    c.ShiftClosedU(0);
    for (int u = 0; u < o.CountU(); ++u)
        for (int v = 0; v < o.CountV(); ++v) EXPECT_TRUE(o.m_cp_grid[u][v].m_cp == keep[u][v].m_cp);
}

// The clones of the knot operations need the kind to be creatable; until every element
// operation of the kind has its answer they give null.
TYPED_TEST(BezierSurfaceTyped, KnotClones) {
    using T = TypeParam;
    Surf const ref = BezierMakeRef(c_bezierCases[0]);
    Points<T> store;
    KitBezier<T> s(store);
    FillB(s, ref, false, false);
    DynamicArray<T> ins;
    ins.Add(T(0.3), 2);
    // One list serves both directions, so 0.3 is inserted once in U and once in V, and the counts
    // below grow by one each.
    std::unique_ptr<GridSurface<T>> const a(s.CloneInsertKnot(&ins, &ins));
    DynamicArray<int> rm;
    // Index 4 is the first interior knot of the U vector: with degree 3 the indices 0 to 3 belong
    // to the clamped start.
    rm.Add(4, 2);
    std::unique_ptr<GridSurface<T>> const b(s.CloneRemoveKnots(e_U, rm));
    std::unique_ptr<GridSurface<T>> const c(s.CloneDegElevateV(3));
    // Refused whatever the kind: not a higher degree, above 3.
    EXPECT_EQ(s.CloneDegElevateU(3), nullptr);
    EXPECT_EQ(s.CloneDegElevateV(4), nullptr);
    if constexpr (std::is_abstract_v<BezierSurface<T>>) {
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(b, nullptr);
        EXPECT_EQ(c, nullptr);
    } else {
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->CountU(), s.CountU() + 1);
        EXPECT_EQ(a->CountV(), s.CountV() + 1);
        ExpectSameShape(static_cast<BezierSurface<T> const&>(*a), ref);
        // Only existence is checked for the knot removal, which in general does not keep the shape
        // exactly. Insertion and degree elevation do, and are compared with the reference.
        ASSERT_NE(b, nullptr);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->DegV(), 3);
        ExpectSameShape(static_cast<BezierSurface<T> const&>(*c), ref);
    }
}

} // namespace
