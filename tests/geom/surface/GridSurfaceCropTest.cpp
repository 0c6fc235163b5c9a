// Cropping, kinks, division and freezing of grid surfaces, on NURBS surfaces whose clones are
// test surfaces (so that the clones can be made before the NURBS kind can be created alone).
// Shapes are checked by sampling the source surface against the new ones.

#include "SurfNRef.h"
#include "base/ObjectGrid.h"
#include "base/SObject.h"
#include "geom/elem/Points.h"
#include "geom/elem/ShaEtpI.h"
#include "geom/knot/NewPntCnt.h"
#include "geom/segment/BaseSegment.h"
#include "geom/surface/NurbsSurface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

using namespace sref;

// A concrete NURBS surface for these tests. The drawing, picking, tangent and normal overrides are
// inert: the picks return null, the normal and ray report false, and the tangent leaves its output
// untouched. A test that relies on any of these needs a real body here first.
template <class T>
class CropNurbs : public NurbsSurface<T> {
public:
    explicit CropNurbs(Points<T> const& store) : NurbsSurface<T>(store) {}

    // Builds the copy on the store passed in, which need not be this surface's own, then copies
    // the contents over. The result is a raw owning pointer, so the callers below put it straight
    // into a unique_ptr.
    Element<T>* Clone(Points<T> const& store) const override {
        auto* c = new CropNurbs(store);
        c->Copy(*this);
        return c;
    }
    using Element<T>::Clone;
    // Gives a surface without contents on the same point store as this one; the caller owns it.
    GridSurface<T>* CloneEmptyGSur() const override { return new CropNurbs(*this->m_points); }

    using Element<T>::CalcEdgTan;
    void CalcEdgTan(BRay<T>&, EdgTopo const&, e_TanPos) const override {}
    GeomPick<T>* CalcElemPick(int) const override { return nullptr; }
    GeomPick<T>* CalcElemEdgPick(EdgTopo const&) const override { return nullptr; }
    void DrawEdg(BaseViewport<T>&, EdgTopo const&, e_Col, char const*,
                 CSys<T> const*) const override {}
    void DrawKnot(BaseViewport<T>&, KnotTopo<T> const&, e_KnotDraw const&, unsigned int, e_Col,
                  CSys<T> const*) const override {}
    // False means "no normal", and the output vector is left as it was.
    bool CalcSurfNorm(Vec3<T>&) const override { return false; }
    bool CalcSurfRayI(BRay<T>&) const override { return false; }
};

// One test shape: nu and nv are the control point counts, p and q the degrees in U and V. In a
// closed direction the count includes the overlap rows, as many as the degree: nu = 9 with p = 3
// means 6 distinct rows.
struct GridSurfaceCropCase {
    char const* name;
    int nu, p;
    bool closedU;
    int nv, q;
    bool closedV;
};

// Tests pick these by position, so the order matters: [0] is open both ways with degrees 3 and 2,
// [1] is closed in U, [2] is closed in V. Add new cases at the end.
GridSurfaceCropCase const c_gridSurfaceCropCases[] = {
    {"bicubic_clamped", 7, 3, false, 5, 2, false},
    {"cubic_closedU", 9, 3, true, 5, 2, false},
    {"quad_closedV", 4, 1, false, 8, 2, true},
};

// Builds the reference surface of a case. The periodic knot vector is asked for by the number of
// distinct rows, count minus degree (9 - 3 = 6), while the clamped one takes the full count.
Surf GridSurfaceCropMakeRef(GridSurfaceCropCase const& c) {
    Surf s;
    s.p = c.p;
    s.q = c.q;
    s.U = c.closedU ? Periodic(c.nu - c.p, c.p) : Clamped(c.nu, c.p);
    s.V = c.closedV ? Periodic(c.nv - c.q, c.q) : Clamped(c.nv, c.q);
    s.P = Grid(c.nu, c.nv, c.closedU, c.p, c.closedV, c.q, true);
    return s;
}

// A surface of the case; with stored points, every distinct control point names its own
// stored point (overlap rows repeat the indices of the rows they copy).
template <class T>
std::unique_ptr<CropNurbs<T>> Make(Points<T> const& store, GridSurfaceCropCase const& c,
                                   bool stored = false) {
    // The knots, grid and closed flags are written directly into the fields from the reference
    // data, so they have to agree with each other here: no setter checks them.
    Surf const ref = GridSurfaceCropMakeRef(c);
    auto s = std::make_unique<CropNurbs<T>>(store);
    s->m_knot_u = ToKnot<T>(ref.U, ref.p);
    s->m_knot_v = ToKnot<T>(ref.V, ref.q);
    ToPwGrid(s->m_cp_grid, ref.P);
    s->m_closed_u = c.closedU;
    s->m_closed_v = c.closedV;
    if (stored) {
        int const du = c.closedU ? c.nu - c.p : c.nu;
        int const dv = c.closedV ? c.nv - c.q : c.nv;
        // Wraps row and column to the distinct ones, then numbers row by row. In the case closed
        // in U, du = 6 and dv = 5, so (7, 2) wraps to (1, 2) and both get 1 * 5 + 2 = 7. The
        // largest index over the cases is 34, from the 7 by 5 grid, which leaves the numbers from
        // 100 on free for the division tests.
        for (int i = 0; i < c.nu; ++i)
            for (int j = 0; j < c.nv; ++j) s->m_cp_grid[i][j].m_pnt = (i % du) * dv + (j % dv);
    }
    // Comes last because it has to see the finished grid.
    s->RefreshBox();
    return s;
}

// Bound for the relative distances below, chosen by the size of T: 1e-12 for double, 3e-4 for
// float.
template <class T>
constexpr T GridSurfaceCropTol() {
    return sizeof(T) == 8 ? T(1e-12) : T(3e-4);
}

// Relative for points far from the origin, absolute within distance 1 of it, so a b near zero
// cannot blow up the quotient. A gap of 0.005 at |b| = 50 counts as 0.0001; at |b| = 0.5 it stays
// 0.005.
template <class T>
T RelDist(Vec3<T> const& a, Vec3<T> const& b) {
    return (a - b).Length() / std::max(T(1), b.Length());
}

// The largest distance between piece(u, v) and src(map(u), v) over a sample grid of the
// piece's valid ranges; period: src's U period for a closed source (u taken modulo it).
template <class T>
T MaxDev(GridSurface<T> const& piece, GridSurface<T> const& src, int n = 9) {
    T worst = 0;
    BKnot<T> const& ku = piece.m_knot_u;
    BKnot<T> const& kv = piece.m_knot_v;
    // Brings t into the half-open range [a, a + P) of a closed direction; open directions pass
    // through unchanged. With a = 0 and P = 1, 1.3 becomes 0.3, -0.25 becomes 0.75, and the end 1
    // becomes 0. It steps by whole periods, so it needs a finite t and a period above zero to
    // finish.
    auto wrap = [](BKnot<T> const& k, bool closed, T t) {
        if (!closed) return t;
        T const a = k.StartT();
        T const P = k.EndT() - a;
        while (t >= a + P) t -= P;
        while (t < a) t += P;
        return t;
    };
    // Runs to n inclusive so that both ends of each range are sampled: n = 9 gives 10 by 10
    // points, the piece's boundary among them. The same u and v go to both surfaces, so a piece
    // that had been reparametrized would show up as a deviation.
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) {
            T const u = ku.StartT() + (ku.EndT() - ku.StartT()) * T(i) / T(n);
            T const v = kv.StartT() + (kv.EndT() - kv.StartT()) * T(j) / T(n);
            Vec3<T> a, b;
            piece.CalcPnt(a, u, v);
            src.CalcPnt(b, wrap(src.m_knot_u, src.m_closed_u, u),
                        wrap(src.m_knot_v, src.m_closed_v, v));
            worst = std::max(worst, RelDist(a, b));
        }
    return worst;
}

// Counts by exact equality, without a tolerance. A knot that differs from t by one rounding step
// is not counted, so the tests pass t converted to T in the same way as the inserted value.
template <class T>
int Multiplicity(BKnot<T> const& k, T t) {
    int m = 0;
    for (int j = 0; j < k.Count(); ++j)
        if (k[j] == t) ++m;
    return m;
}

template <class T>
class GridSurfaceCropT : public ::testing::Test {};
using Types = ::testing::Types<double, float>;
TYPED_TEST_SUITE(GridSurfaceCropT, Types);

// ---- Kinks --------------------------------------------------------------------------------------

TYPED_TEST(GridSurfaceCropT, InsertKinksKeepsShapeAndMakesFullKinks) {
    using T = TypeParam;
    Points<T> store;
    for (GridSurfaceCropCase const& c : c_gridSurfaceCropCases) {
        SCOPED_TRACE(c.name);
        auto s = Make<T>(store, c);
        DynamicArray<T> u, v;
        u.Add(T(0.37), 1);
        v.Add(T(0.41), 1);
        std::unique_ptr<GridSurface<T>> k(s->CloneInsertKinks(u, v));
        ASSERT_NE(k, nullptr);
        // A full kink is degree + 1 equal knots: 4 in a cubic direction, 3 in a quadratic one.
        // With that many the two sides no longer share control points.
        EXPECT_EQ(Multiplicity(k->m_knot_u, T(0.37)), c.p + 1);
        EXPECT_EQ(Multiplicity(k->m_knot_v, T(0.41)), c.q + 1);
        // The rule that ties knots to rows: rows = knots - degree - 1. The insertion has to grow
        // both together.
        EXPECT_EQ(k->CountU(), k->m_knot_u.Count() - c.p - 1);
        EXPECT_LT(MaxDev(*k, *s), GridSurfaceCropTol<T>());
        // Knots do not decrease, so if the first and the one at index p both equal 0.37, all p + 1
        // leading knots do.
        if (c.closedU) { // the seam moved onto the kink
            EXPECT_EQ(k->m_knot_u[0], T(0.37));
            EXPECT_EQ(k->m_knot_u[c.p], T(0.37));
        }
    }
}

TYPED_TEST(GridSurfaceCropT, InsertKinksCountsKnotsAlreadyThere) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0]);
    // A double knot at 0.5 in the cubic U direction: two more copies make it a kink.
    DynamicArray<T> two;
    two.Add(T(0.5), 1);
    two.Add(T(0.5), 1);
    std::unique_ptr<GridSurface<T>> d(s->CloneInsertKnot(&two, nullptr));
    ASSERT_NE(d, nullptr);
    // The counts below hold only if 0.5 was no knot of the source; otherwise the multiplicity
    // would already be above 2 here.
    ASSERT_EQ(Multiplicity(d->m_knot_u, T(0.5)), 2);
    // The empty array asks for no kinks in V, and the V knot count is checked to be unchanged.
    DynamicArray<T> u, none;
    u.Add(T(0.5), 1);
    std::unique_ptr<GridSurface<T>> k(d->CloneInsertKinks(u, none));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(Multiplicity(k->m_knot_u, T(0.5)), 4);
    // Every inserted knot adds one row. A cubic kink needs 4 copies and 2 are there, so 2 rows are
    // added; inserting a full set of 4 regardless would give 4 rows.
    EXPECT_EQ(k->CountU(), d->CountU() + 2);
    EXPECT_EQ(k->m_knot_v.Count(), d->m_knot_v.Count());
    // Already a kink: nothing more.
    std::unique_ptr<GridSurface<T>> again(k->CloneInsertKinks(u, none));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->CountU(), k->CountU());
    EXPECT_LT(MaxDev(*again, *s), GridSurfaceCropTol<T>());
}

// ---- Cropping -----------------------------------------------------------------------------------

TYPED_TEST(GridSurfaceCropT, CropWithoutRangesIsAPlainCopy) {
    using T = TypeParam;
    Points<T> store;
    for (GridSurfaceCropCase const& c : c_gridSurfaceCropCases) {
        SCOPED_TRACE(c.name);
        auto s = Make<T>(store, c, true);
        // A null range means "leave this direction as it is", so even the closed directions have
        // to stay closed.
        std::unique_ptr<GridSurface<T>> k(s->CloneCrop(nullptr, nullptr));
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->m_knot_u.IsEqualKnot(s->m_knot_u));
        EXPECT_TRUE(k->m_knot_v.IsEqualKnot(s->m_knot_v));
        EXPECT_EQ(k->m_closed_u, c.closedU);
        EXPECT_EQ(k->m_closed_v, c.closedV);
        EXPECT_TRUE(k->IsEqual(*s));
    }
}

TYPED_TEST(GridSurfaceCropT, CropInsideOneSpanOfACubic) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0]);
    // The first inner knot of Clamped(7, 3) lies above 0.15.
    ASSERT_GT(s->m_knot_u[4], T(0.15));
    // The range lies between the clamped start and the first inner knot, so no source knot falls
    // inside it. What remains is a single cubic span: degree + 1 = 4 rows and 8 knots, four at
    // each end.
    Range<T> const r(T(0.05), T(0.15));
    std::unique_ptr<GridSurface<T>> k(s->CloneCrop(&r, nullptr));
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->CountU(), 4);
    ASSERT_EQ(k->m_knot_u.Count(), 8);
    // Compared exactly: the new end knots have to be the range ends themselves, not values
    // computed near them.
    for (int j = 0; j < 4; ++j) EXPECT_EQ(k->m_knot_u[j], r.min);
    for (int j = 4; j < 8; ++j) EXPECT_EQ(k->m_knot_u[j], r.max);
    EXPECT_TRUE(k->m_knot_v.IsEqualKnot(s->m_knot_v));
    EXPECT_EQ(k->CountV(), s->CountV());
    EXPECT_LT(MaxDev(*k, *s), GridSurfaceCropTol<T>());
}

TYPED_TEST(GridSurfaceCropT, CropAgreesWithTheSourceOnItsRanges) {
    using T = TypeParam;
    Points<T> store;
    struct R {
        T u0, u1, v0, v1;
        bool useU, useV;
    };
    // Each row gives the U range, the V range and which of them to pass. Where a flag is false the
    // zeros are placeholders, since a null pointer is passed instead. The second and third rows
    // touch an end of the source range, where clamped knots are already present.
    R const ranges[] = {
        {T(0.1), T(0.8), T(0.2), T(0.7), true, true},
        {T(0.0), T(0.5), T(0), T(0), true, false},
        {T(0), T(0), T(0.3), T(1.0), false, true},
        {T(0.45), T(0.55), T(0.05), T(0.95), true, true},
    };
    for (GridSurfaceCropCase const& c : c_gridSurfaceCropCases) {
        auto s = Make<T>(store, c);
        for (R const& r : ranges) {
            SCOPED_TRACE(::testing::Message()
                         << c.name << " u " << r.u0 << " " << r.u1 << " v " << r.v0 << " " << r.v1);
            Range<T> const ru(r.u0, r.u1);
            Range<T> const rv(r.v0, r.v1);
            std::unique_ptr<GridSurface<T>> k(
                s->CloneCrop(r.useU ? &ru : nullptr, r.useV ? &rv : nullptr));
            ASSERT_NE(k, nullptr);
            // Cropping opens a direction even when the source is closed in it, because the piece
            // no longer meets itself.
            if (r.useU) {
                EXPECT_EQ(k->m_knot_u.StartT(), r.u0);
                EXPECT_EQ(k->m_knot_u.EndT(), r.u1);
                EXPECT_FALSE(k->m_closed_u);
            } else {
                EXPECT_EQ(k->m_closed_u, c.closedU);
            }
            if (r.useV) {
                EXPECT_EQ(k->m_knot_v.StartT(), r.v0);
                EXPECT_EQ(k->m_knot_v.EndT(), r.v1);
                EXPECT_FALSE(k->m_closed_v);
            }
            EXPECT_EQ(k->CountU(), k->m_knot_u.Count() - k->DegU() - 1);
            EXPECT_EQ(k->CountV(), k->m_knot_v.Count() - k->DegV() - 1);
            EXPECT_LT(MaxDev(*k, *s), GridSurfaceCropTol<T>());
        }
    }
}

TYPED_TEST(GridSurfaceCropT, CropAcrossTheSeamOfAClosedDirection) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[1]); // closed in U
    // Start and length of the U period; the ranges below are fractions of it, so they do not
    // depend on where the periodic knots begin.
    T const a = s->m_knot_u.StartT();
    T const P = s->m_knot_u.EndT() - a;
    // In order: over the seam at the end, over the seam at the start, wholly inside, and exactly
    // one period. For the first, the part from 1.0 to 1.3 periods has to come from the source's
    // first 0.3.
    Range<T> const across[] = {
        {a + P * T(0.8), a + P * T(1.3)},
        {a - P * T(0.25), a + P * T(0.1)},
        {a + P * T(0.3), a + P * T(0.6)},
        {a + P * T(0.5), a + P * T(1.5)}, // one whole period, opened at 0.5
    };
    for (Range<T> const& r : across) {
        SCOPED_TRACE(::testing::Message() << r.min << " " << r.max);
        std::unique_ptr<GridSurface<T>> k(s->CloneCrop(&r, nullptr));
        ASSERT_NE(k, nullptr);
        EXPECT_FALSE(k->m_closed_u);
        // Compares the length of the range, not its ends. As MaxDev also wraps u into the source
        // period, a piece shifted by a whole period would pass as well.
        EXPECT_NEAR(k->m_knot_u.EndT() - k->m_knot_u.StartT(), r.max - r.min,
                    T(10) * GridSurfaceCropTol<T>());
        EXPECT_LT(MaxDev(*k, *s), GridSurfaceCropTol<T>());
    }
    // More than a period cannot be cropped.
    Range<T> const tooLong(a, a + P * T(1.5));
    // At 1.5 periods the piece would cover part of the surface twice; the answer is null, not a
    // shortened piece.
    std::unique_ptr<GridSurface<T>> none(s->CloneCrop(&tooLong, nullptr));
    EXPECT_EQ(none, nullptr);
}

TYPED_TEST(GridSurfaceCropT, CropKinksWithAnEmptyRangeKeepsTheDirection) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    Range<T> const flat(T(0.6), T(0.6));
    Range<T> const reversed(T(0.7), T(0.2));
    Range<T> const nan(std::numeric_limits<T>::quiet_NaN(), T(0.5));
    // For all three min < max is false: 0.6 < 0.6, 0.7 < 0.2, and any comparison with NaN. Such a
    // range counts as "no range" in both directions and gives a copy, unlike a proper range with
    // unsuitable ends, which gives null in the next test.
    for (Range<T> const* r : {&flat, &reversed, &nan}) {
        std::unique_ptr<GridSurface<T>> k(s->CloneCropKinks(r, r));
        ASSERT_NE(k, nullptr);
        EXPECT_TRUE(k->m_knot_u.IsEqualKnot(s->m_knot_u));
        EXPECT_TRUE(k->m_knot_v.IsEqualKnot(s->m_knot_v));
        EXPECT_TRUE(k->IsEqual(*s));
    }
}

TYPED_TEST(GridSurfaceCropT, BadRangesFailCleanly) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0]);
    // Ends that are not kinks.
    Range<T> const inner(T(0.3), T(0.6));
    // CloneCropKinks cuts at kinks that are already there and fails without them, whereas
    // CloneCrop accepts ends anywhere inside the range. The temporary unique_ptr frees the result
    // if the call returns one after all.
    EXPECT_EQ(std::unique_ptr<GridSurface<T>>(s->CloneCropKinks(&inner, nullptr)), nullptr);
    // Outside the valid range of an open direction.
    Range<T> const outside(T(0.5), T(1.5));
    // The U range of this case ends at 1 and the direction is open, so there is no period to take
    // 1.5 back into.
    EXPECT_EQ(std::unique_ptr<GridSurface<T>>(s->CloneCrop(&outside, nullptr)), nullptr);
    Range<T> const inf(T(0.5), std::numeric_limits<T>::infinity());
    EXPECT_EQ(std::unique_ptr<GridSurface<T>>(s->CloneCrop(nullptr, &inf)), nullptr);
    // A surface whose knots do not fit its grid.
    auto bad = Make<T>(store, c_gridSurfaceCropCases[0]);
    // Takes away one knot: 10 knots of degree 3 fit 10 - 3 - 1 = 6 rows, but the grid has 7. Each
    // operation below reports this in its own way: a null pointer, a count of 0, an empty grid.
    bad->m_knot_u.ReAlloc(bad->m_knot_u.Count() - 1);
    Range<T> const ok(T(0.2), T(0.4));
    EXPECT_EQ(std::unique_ptr<GridSurface<T>>(bad->CloneCrop(&ok, nullptr)), nullptr);
    ObjectGrid<SObject<GridSurface<T>>> out;
    EXPECT_EQ(bad->CloneExplodeKinks(out), 0);
    ObjectGrid<PntPos<T>> frozen;
    bad->CalcFreezeGrid(frozen, 2);
    EXPECT_EQ(frozen.CountU(), 0);
}

// ---- Exploding at kinks -------------------------------------------------------------------------

TYPED_TEST(GridSurfaceCropT, ExplodeWithoutInnerKinksGivesOneCopy) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    ObjectGrid<SObject<GridSurface<T>>> out;
    // The clamped ends are kinks themselves and bound a single run in each direction, hence one
    // piece in a 1 by 1 grid.
    ASSERT_EQ(s->CloneExplodeKinks(out), 1);
    ASSERT_EQ(out.CountU(), 1);
    ASSERT_EQ(out.CountV(), 1);
    ASSERT_NE(out[0][0].m_obj, nullptr);
    EXPECT_TRUE(out[0][0].m_obj->IsEqual(*s));
}

TYPED_TEST(GridSurfaceCropT, ExplodeWithoutTwoRunsLeavesTheOutputAlone) {
    using T = TypeParam;
    Points<T> store;
    for (GridSurfaceCropCase const& c : {c_gridSurfaceCropCases[1], c_gridSurfaceCropCases[2]}) {
        SCOPED_TRACE(c.name);
        auto s = Make<T>(store, c, true); // closed one way; the other way (clamped) holds two runs
        ObjectGrid<SObject<GridSurface<T>>> out;
        int const n = s->CloneExplodeKinks(out);
        // The open direction is clamped: one piece, the whole surface.
        ASSERT_EQ(n, 1);
        EXPECT_TRUE(out[0][0].m_obj->IsEqual(*s));
    }
    // A surface periodic both ways is not a grid surface; an empty knot vector has no run.
    auto s = Make<T>(store, c_gridSurfaceCropCases[1]);
    s->m_knot_v.Reset();
    ObjectGrid<SObject<GridSurface<T>>> out;
    // Gives the output a size of 2 by 3 beforehand, so that "left alone" can be told apart from
    // "emptied" after the call returns 0.
    AllocObjGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v, 2,
                    3);
    EXPECT_EQ(s->CloneExplodeKinks(out), 0);
    EXPECT_EQ(out.CountU(), 2);
    EXPECT_EQ(out.CountV(), 3);
}

TYPED_TEST(GridSurfaceCropT, ExplodedPiecesJoinAndCoverTheSurface) {
    using T = TypeParam;
    Points<T> store;
    for (GridSurfaceCropCase const& c : c_gridSurfaceCropCases) {
        SCOPED_TRACE(c.name);
        auto s = Make<T>(store, c);
        DynamicArray<T> u, v;
        u.Add(T(0.3), 1);
        u.Add(T(0.62), 1);
        v.Add(T(0.5), 1);
        std::unique_ptr<GridSurface<T>> k(s->CloneInsertKinks(u, v));
        ASSERT_NE(k, nullptr);
        ObjectGrid<SObject<GridSurface<T>>> out;
        int const n = k->CloneExplodeKinks(out);
        // Two cuts split an open range into three pieces but a closed one into two, because the
        // seam disappears into a cut. By the same count one cut in V gives two pieces, or one when
        // V is closed. The three cases yield 6, 4 and 3 pieces.
        int const wantU = c.closedU ? 2 : 3;
        int const wantV = c.closedV ? 1 : 2;
        ASSERT_EQ(n, wantU * wantV);
        ASSERT_EQ(out.CountU(), wantU);
        ASSERT_EQ(out.CountV(), wantV);
        T lenU = 0;
        T lenV = 0;
        for (int a = 0; a < wantU; ++a)
            for (int b = 0; b < wantV; ++b) {
                GridSurface<T> const* p = out[a][b].m_obj;
                ASSERT_NE(p, nullptr);
                EXPECT_LT(MaxDev(*p, *s), GridSurfaceCropTol<T>());
                // Summed along one line of pieces in each direction, since the others repeat the
                // same ranges. In the open case 0.3 + 0.32 + 0.38 = 1; a gap or an overlap between
                // pieces would change the total.
                if (b == 0) lenU += p->m_knot_u.EndT() - p->m_knot_u.StartT();
                if (a == 0) lenV += p->m_knot_v.EndT() - p->m_knot_v.StartT();
                // Neighbours meet at one parameter, with equal boundary control points.
                if (a + 1 < wantU) {
                    GridSurface<T> const* q = out[a + 1][b].m_obj;
                    ASSERT_NE(q, nullptr);
                    EXPECT_EQ(p->m_knot_u.EndT(), q->m_knot_u.StartT());
                    // Has to stop the test on a mismatch, because the loop reads q with p's count.
                    ASSERT_EQ(p->CountV(), q->CountV());
                    for (int j = 0; j < p->CountV(); ++j) {
                        Vec3<T> x, y;
                        // The last row of p lies on the cut, as does the first row of q. Both are
                        // compared as positions, within the tolerance.
                        p->Cp(x, GP{p->CountU() - 1, j});
                        q->Cp(y, GP{0, j});
                        EXPECT_LT(RelDist(x, y), GridSurfaceCropTol<T>());
                    }
                }
                if (b + 1 < wantV) {
                    GridSurface<T> const* q = out[a][b + 1].m_obj;
                    ASSERT_NE(q, nullptr);
                    EXPECT_EQ(p->m_knot_v.EndT(), q->m_knot_v.StartT());
                }
            }
        T const fullU = s->m_knot_u.EndT() - s->m_knot_u.StartT();
        T const fullV = s->m_knot_v.EndT() - s->m_knot_v.StartT();
        EXPECT_NEAR(lenU, fullU, T(10) * GridSurfaceCropTol<T>());
        EXPECT_NEAR(lenV, fullV, T(10) * GridSurfaceCropTol<T>());
    }
}

// ---- Element clones -----------------------------------------------------------------------------

TYPED_TEST(GridSurfaceCropT, CloneDelEdgIsAPlainClone) {
    using T = TypeParam;
    Points<T> store;
    Points<T> other;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    DynamicArray<bool> flags(4);
    for (int e = 0; e < 4; ++e) flags[e] = e == 2;
    // The qualified name calls GridSurface's own version even if a derived class overrides it.
    // Edge 2 is flagged for deletion, yet the result equals the source; what changes is the store
    // it belongs to.
    std::unique_ptr<Element<T>> c(s->GridSurface<T>::CloneDelEdg(other, flags, nullptr));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->m_points, &other);
    EXPECT_TRUE(c->IsEqual(*s));
}

// Holds the arguments and results of one division, so that a test can look at the pieces and at
// the numbers handed out. Use a fresh one per run: the counter and the arrays are not reset by
// Run.
template <class T>
struct Division {
    // The counter starts above every index in the test surfaces, so a number of 100 or more marks
    // a point made by the division.
    NewPntCnt cnt{100};
    Container<Container<BaseSegment<T>>> segs;
    DynamicArray<ShaEtpI> sha;
    std::unique_ptr<Container<Element<T>>> pieces;

    // Takes one count per edge, edges 0 to 3. Edges 0 and 2 run along U and edges 1 and 3 along V;
    // in the tests below the larger count of an opposite pair decides. The pieces are owned here,
    // and a refused division leaves the pointer null.
    void Run(GridSurface<T> const& s, Points<T> const& store, std::initializer_list<unsigned> d) {
        DynamicArray<unsigned int> divs;
        for (unsigned x : d) divs.Add(x, 4);
        pieces.reset(s.GridSurface<T>::CloneDivDirtyPnt(store, cnt, segs, sha, divs));
    }
    // Null if element k is not a grid surface. The pointer stays valid until the next Run or the
    // end of the Division.
    GridSurface<T> const* At(int k) const {
        return dynamic_cast<GridSurface<T> const*>((*pieces)[k]);
    }
};

TYPED_TEST(GridSurfaceCropT, DivisionMakesAGridOfPiecesSharingTheCutPoints) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    Division<T> d;
    // U takes the larger of 3 and 1, V the larger of 1 and 2: 3 by 2 = 6 pieces.
    d.Run(*s, store, {3, 1, 1, 2});
    ASSERT_NE(d.pieces, nullptr);
    ASSERT_EQ(d.pieces->Length(), 6);
    // Pieces are in U-major order, V inner: (a, b) at 2a + b.
    T lenU = 0;
    std::set<int> numbers;
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 2; ++b) {
            GridSurface<T> const* p = d.At(2 * a + b);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(p->m_points, &store);
            EXPECT_FALSE(p->m_closed_u);
            EXPECT_FALSE(p->m_closed_v);
            EXPECT_LT(MaxDev(*p, *s), GridSurfaceCropTol<T>());
            if (b == 0) lenU += p->m_knot_u.EndT() - p->m_knot_u.StartT();
            for (int i = 0; i < p->CountU(); ++i)
                for (int j = 0; j < p->CountV(); ++j) {
                    PRef<T> const& r = p->GridPC(i, j);
                    ASSERT_GE(r.m_pnt, 0);
                    // A refresh value of 3 goes with a new number from the counter, 0 with a point
                    // of the source that is still in place. These two are the only states accepted
                    // here.
                    if (r.m_refresh == 3) {
                        EXPECT_GE(r.m_pnt, 100);
                        EXPECT_LT(r.m_pnt, d.cnt.m_next);
                        // A set, because both pieces at a cut name the same point and it must
                        // count once. Its size is later compared with the numbers handed out,
                        // which would expose a number that no piece uses.
                        numbers.insert(r.m_pnt);
                    } else {
                        EXPECT_EQ(r.m_refresh, 0); // an unchanged source point
                        EXPECT_LT(r.m_pnt, 100);
                    }
                }
            if (a + 1 < 3) { // the cut in U: same points on both sides
                GridSurface<T> const* q = d.At(2 * (a + 1) + b);
                ASSERT_EQ(p->CountV(), q->CountV());
                EXPECT_EQ(p->m_knot_u.EndT(), q->m_knot_u.StartT());
                for (int j = 0; j < p->CountV(); ++j)
                    EXPECT_TRUE(p->GridPC(p->CountU() - 1, j).IsSamePnt(q->GridPC(0, j)));
            }
            if (b + 1 < 2) { // the cut in V
                GridSurface<T> const* q = d.At(2 * a + b + 1);
                ASSERT_EQ(p->CountU(), q->CountU());
                EXPECT_EQ(p->m_knot_v.EndT(), q->m_knot_v.StartT());
                for (int i = 0; i < p->CountU(); ++i)
                    EXPECT_TRUE(p->GridPC(i, p->CountV() - 1).IsSamePnt(q->GridPC(i, 0)));
            }
        }
    EXPECT_NEAR(lenU, T(1), T(10) * GridSurfaceCropTol<T>());
    // Every number handed out names a point some piece uses.
    EXPECT_EQ(static_cast<int>(numbers.size()), d.cnt.m_next - 100);
    // The corners of the source keep their stored points.
    EXPECT_EQ(d.At(0)->GridPC(0, 0).m_pnt, s->GridPC(0, 0).m_pnt);
    // Piece (2, 1) is at 2 * 2 + 1 = 5, the corner opposite to piece 0.
    GridSurface<T> const* last = d.At(5);
    EXPECT_EQ(last->GridPC(last->CountU() - 1, last->CountV() - 1).m_pnt,
              s->GridPC(s->CountU() - 1, s->CountV() - 1).m_pnt);
}

TYPED_TEST(GridSurfaceCropT, DivisionCutsAtEqualLengths) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    Division<T> d;
    d.Run(*s, store, {2, 1, 2, 1});
    ASSERT_NE(d.pieces, nullptr);
    ASSERT_EQ(d.pieces->Length(), 2);
    T const cut = d.At(0)->m_knot_u.EndT();
    // The two boundary curves across V, measured by a fine polyline on each side of the cut.
    auto length = [&](T v, T u0, T u1) {
        // Adds up 2000 chords along the boundary curve at constant v.
        T L = 0;
        Vec3<T> prev;
        s->CalcPnt(prev, u0, v);
        for (int k = 1; k <= 2000; ++k) {
            Vec3<T> q;
            s->CalcPnt(q, u0 + (u1 - u0) * T(k) / T(2000), v);
            L += (q - prev).Length();
            prev = q;
        }
        return L;
    };
    T const share0 = length(T(0), T(0), cut) / length(T(0), T(0), T(1));
    T const share1 = length(T(1), T(0), cut) / length(T(1), T(0), T(1));
    // One parameter cuts both boundary curves, and they need not be halved at the same place, so
    // the mean of the two shares is tested. Shares of 0.47 and 0.53 pass.
    EXPECT_NEAR((share0 + share1) * T(0.5), T(0.5), T(0.02));
}

TYPED_TEST(GridSurfaceCropT, DivisionOfClosedSurfaces) {
    using T = TypeParam;
    Points<T> store;
    // Closed in U: edges 0 and 2 exist, so U can be cut, the seam becoming a cut too; V cuts
    // need edges 1 and 3, which are seams here.
    auto s = Make<T>(store, c_gridSurfaceCropCases[1], true);
    Division<T> d;
    // The counts of 2 on edges 1 and 3 have no effect here, so there are 3 pieces and not 6.
    d.Run(*s, store, {3, 2, 1, 2});
    ASSERT_NE(d.pieces, nullptr);
    ASSERT_EQ(d.pieces->Length(), 3);
    T len = 0;
    for (int a = 0; a < 3; ++a) {
        GridSurface<T> const* p = d.At(a);
        ASSERT_NE(p, nullptr);
        EXPECT_FALSE(p->m_closed_u);
        EXPECT_EQ(p->CountV(), s->CountV());
        EXPECT_LT(MaxDev(*p, *s), GridSurfaceCropTol<T>());
        len += p->m_knot_u.EndT() - p->m_knot_u.StartT();
        // The remainder makes the last piece meet the first: for a = 2 the neighbour is piece 0,
        // so the former seam is checked like any other cut.
        GridSurface<T> const* q = d.At((a + 1) % 3);
        for (int j = 0; j < p->CountV(); ++j)
            EXPECT_TRUE(p->GridPC(p->CountU() - 1, j).IsSamePnt(q->GridPC(0, j)))
                << "piece " << a << " row " << j;
    }
    EXPECT_NEAR(len, s->m_knot_u.EndT() - s->m_knot_u.StartT(), T(10) * GridSurfaceCropTol<T>());

    // Closed in V, divided in V only.
    auto w = Make<T>(store, c_gridSurfaceCropCases[2], true);
    Division<T> e;
    e.Run(*w, store, {1, 2, 1, 1});
    ASSERT_NE(e.pieces, nullptr);
    ASSERT_EQ(e.pieces->Length(), 2);
    for (int b = 0; b < 2; ++b) EXPECT_LT(MaxDev(*e.At(b), *w), GridSurfaceCropTol<T>());

    // No division: one dirty copy; closed V keeps its overlap partners on one point.
    Division<T> f;
    f.Run(*w, store, {1, 1, 1, 1});
    ASSERT_NE(f.pieces, nullptr);
    ASSERT_EQ(f.pieces->Length(), 1);
    GridSurface<T> const* one = f.At(0);
    EXPECT_TRUE(one->m_closed_v);
    EXPECT_TRUE(one->IsValidShaP());
    // An undivided copy needs no new points, so the counter has not moved.
    EXPECT_EQ(f.cnt.m_next, 100);
}

TYPED_TEST(GridSurfaceCropT, DivisionKeepsACollapsedEdgeOnItsPoint) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    // Edge 3 (u = 0) collapses onto one stored point.
    for (int j = 0; j < s->CountV(); ++j) {
        // 77 is neither an index of the source grid (0 to 34) nor a number from the counter (100
        // on), so finding it in a piece proves that the collapsed point was kept.
        s->m_cp_grid[0][j].m_pnt = 77;
        s->m_cp_grid[0][j].m_pw = Vec4<T>(T(1), T(2), T(3), T(1));
    }
    Division<T> d;
    d.Run(*s, store, {1, 3, 1, 3});
    ASSERT_NE(d.pieces, nullptr);
    ASSERT_EQ(d.pieces->Length(), 3);
    for (int b = 0; b < 3; ++b) {
        GridSurface<T> const* p = d.At(b);
        for (int j = 0; j < p->CountV(); ++j) {
            // The cuts in V run across the collapsed edge. Each piece has to keep the one point
            // there; new numbers at the cuts would split it into several.
            EXPECT_EQ(p->GridPC(0, j).m_pnt, 77);
            EXPECT_EQ(p->GridPC(0, j).m_refresh, 0);
        }
        EXPECT_LT(MaxDev(*p, *s), GridSurfaceCropTol<T>());
    }
}

TYPED_TEST(GridSurfaceCropT, DivisionRefusesBadCounts) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    // Too few counts, none at all, a zero, and one that does not fit a signed 32-bit int (its
    // maximum is 2147483647).
    for (auto const& counts :
         {std::initializer_list<unsigned>{3, 1, 1}, std::initializer_list<unsigned>{},
          std::initializer_list<unsigned>{0, 1, 1, 1},
          std::initializer_list<unsigned>{1, 1, 1, 4000000000u}}) {
        Division<T> d;
        d.Run(*s, store, counts);
        EXPECT_EQ(d.pieces, nullptr);
        // A refusal must not use up numbers, so the counts have to be checked before the first one
        // is drawn.
        EXPECT_EQ(d.cnt.m_next, 100);
    }
}

// ---- Freezing -----------------------------------------------------------------------------------

TYPED_TEST(GridSurfaceCropT, FrozenGridLiesOnTheSurface) {
    using T = TypeParam;
    Points<T> store;
    for (GridSurfaceCropCase const& c : c_gridSurfaceCropCases)
        for (int n : {1, 3}) {
            SCOPED_TRACE(::testing::Message() << c.name << " n " << n);
            auto s = Make<T>(store, c, true);
            ObjectGrid<PntPos<T>> out;
            s->CalcFreezeGrid(out, n);
            DynamicArray<T> us, vs;
            // Computes the sample parameters again with the same settings, so that out[a][b] can
            // be compared with the surface at (us[a], vs[b]).
            s->m_knot_u.Calc5IsoT(us, n, c.closedU, e_IsoRangeOpenEnd);
            s->m_knot_v.Calc5IsoT(vs, n, c.closedV, e_IsoRangeOpenEnd);
            ASSERT_EQ(out.CountU(), us.Length());
            ASSERT_EQ(out.CountV(), vs.Length());
            int const du = c.closedU ? c.nu - c.p : c.nu;
            // Each of the du distinct rows starts a step of n samples when closed; an open
            // direction has one step less and a closing sample. For n = 3 the open cubic gives 6 *
            // 3 + 1 = 19 and the closed one 6 * 3 = 18.
            EXPECT_EQ(out.CountU(), c.closedU ? du * n : (du - 1) * n + 1);
            for (int a = 0; a < out.CountU(); ++a)
                for (int b = 0; b < out.CountV(); ++b) {
                    Vec3<T> p;
                    s->CalcPnt(p, us[a], vs[b]);
                    EXPECT_LT(RelDist(out[a][b].m_cp, p), GridSurfaceCropTol<T>());
                    bool const corner =
                        (a == 0 || a == out.CountU() - 1) && (b == 0 || b == out.CountV() - 1);
                    // A frozen point is new, marked by -1 in both fields, unless it falls on a
                    // stored point. In these shapes that happens at the four corners of the
                    // surface open both ways; a closed surface has no such corners.
                    if (c.closedU || c.closedV || !corner) {
                        EXPECT_EQ(out[a][b].m_pnt, -1);
                        EXPECT_EQ(out[a][b].m_refresh, -1);
                    }
                }
            if (!c.closedU && !c.closedV) {
                for (int k = 0; k < 4; ++k) {
                    auto const corn = static_cast<e_AcwCorn4>(k);
                    EXPECT_EQ(out.Corn(corn)->m_pnt, s->CornPC(corn)->m_pnt);
                    EXPECT_EQ(out.Corn(corn)->m_refresh, 0);
                }
            }
        }
}

TYPED_TEST(GridSurfaceCropT, FrozenGridTakesTheCollapsedEdgePoint) {
    using T = TypeParam;
    Points<T> store;
    auto s = Make<T>(store, c_gridSurfaceCropCases[0], true);
    for (int i = 0; i < s->CountU(); ++i) {
        s->m_cp_grid[i][0].m_pnt = 55;
        // Stored with its weight multiplied in: (2, 0, 0) with weight 2 is the position (1, 0, 0)
        // expected below.
        s->m_cp_grid[i][0].m_pw = Vec4<T>(T(2), T(0), T(0), T(2));
    }
    ObjectGrid<PntPos<T>> out;
    s->CalcFreezeGrid(out, 2);
    // With more than two rows the loop also covers samples that are not corners; 2 subdivisions
    // give (7 - 1) * 2 + 1 = 13.
    ASSERT_GT(out.CountU(), 2);
    for (int a = 0; a < out.CountU(); ++a) {
        EXPECT_EQ(out[a][0].m_pnt, 55);
        EXPECT_EQ(out[a][0].m_refresh, 0);
        EXPECT_EQ(out[a][0].m_cp, Vec3<T>(T(1), T(0), T(0)));
    }
    EXPECT_EQ(out[0][1].m_pnt, -1);
    // Subdivisions beyond the limit, and below 1.
    s->CalcFreezeGrid(out, 1 << 20);
    // The grid still held the previous result, so a refused call has to clear it.
    EXPECT_EQ(out.CountU(), 0);
    s->CalcFreezeGrid(out, -4);
    // -4 acts like 1, which gives one sample per control row: (7 - 1) * 1 + 1 = 7.
    EXPECT_EQ(out.CountU(), s->CountU());
}

} // namespace
