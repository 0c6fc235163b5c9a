#include "base/CSys.h"
#include "base/BBox.h"
#include "base/MemBlock.h"
#include "base/StaticArray.h"
#include "base/VectorArray.h"

#include "CSysCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <type_traits>
#include <vector>

namespace {

constexpr double kCSysPi = std::numbers::pi;

template <class T>
class CSysGeom : public ::testing::Test {};
TYPED_TEST_SUITE(CSysGeom, RealTypes);

// Unit, mutually perpendicular axes and the stated handedness (i × j = -k when left).
template <class T>
void ExpectOrthonormal(CSys<T> const& f, bool left) {
    double const tol = 10 * Tol<T>();
    EXPECT_NEAR(f.i.Length(), 1, tol);
    EXPECT_NEAR(f.j.Length(), 1, tol);
    EXPECT_NEAR(f.k.Length(), 1, tol);
    EXPECT_NEAR(f.i.Dot(f.j), 0, tol);
    EXPECT_NEAR(f.j.Dot(f.k), 0, tol);
    EXPECT_NEAR(f.k.Dot(f.i), 0, tol);
    Vec3<T> const ij = f.i.Cross(f.j);
    Vec3<T> const want = left ? -f.k : f.k;
    ExpectVec(ij, want.x, want.y, want.z, tol);
    EXPECT_EQ(f.IsRCSysInRight(), !left);
}

// A skewed and scaled frame (no unit or perpendicular axes) with a determinant far from 0.
template <class T>
CSys<T> Skewed() {
    return CSys<T>(V3<T>(2, 0.5, 0), V3<T>(0.3, 1.5, -0.2), V3<T>(0.1, 0.4, 3), V3<T>(4, -1, 2));
}

// ---- Builders ------------------------------------------------------------------------------

TYPED_TEST(CSysGeom, BuildersGiveTheirAxesAndHandedness) {
    using T = TypeParam;
    Vec3<T> const o = V3<T>(1, 2, 3);
    Vec3<T> const x = V3<T>(1, 0, 0), y = V3<T>(0, 1, 0), z = V3<T>(0, 0, 1);
    struct Case {
        char const* name;
        bool (CSys<T>::*build)(Vec3<T>, Vec3<T>, Vec3<T>);
        Vec3<T> a, b, c;
        Vec3<T> i, j, k, origin;
        bool left;
    } const cases[] = {
        // AllocI(o, X, Y): j = X × Y = Z, k = Z × X = Y.
        {"AllocI", &CSys<T>::AllocI, o, x * T(5), y, x, z, y, o, true},
        {"AllocIRight", &CSys<T>::AllocIRight, o, x * T(5), y, x, -z, y, o, false},
        // j = +Y, i = Unit(r × j) = Z × Y = -X, k = j × i = Z.
        {"AllocJ", &CSys<T>::AllocJ, o, y * T(2), z, -x, y, z, o, true},
        // k = Z, i = Z × X = Y, j = i × k = X.
        {"AllocK", &CSys<T>::AllocK, o, z * T(3), x, y, x, z, o, true},
        // Points o, o + 2X, o + 3Y: i = X, j = Y, k = j × i = -Z.
        {"AllocUV", &CSys<T>::AllocUV, o, o + x * T(2), o + y * T(3), x, y, -z, o, true},
        // The normal of o, o + X, o + Y is +Z; j = i × k = -Y.
        {"AllocPol", &CSys<T>::AllocPol, o, o + x, o + y, x, -y, z, o, true},
        {"Alloc2PntIK", &CSys<T>::Alloc2PntIK, o, o + x * T(4), z, x, -y, z, o, true},
        {"Alloc2PntIKport", &CSys<T>::Alloc2PntIKport, o, o + x * T(4), z, x, -y, z, o, true},
        // j = +Y, i = k × j = Z × Y = -X.
        {"Alloc2PntJK", &CSys<T>::Alloc2PntJK, o, o + y * T(4), z, -x, y, z, o, true},
        {"Alloc2VecJK", &CSys<T>::Alloc2VecJK, o, y, z, -x, y, z, o, true},
        // i = X, j = i × u = X × Z = -Y, k = j × i = Z: k leans to u.
        {"AllocOrigin_IPntNorm_Kup", &CSys<T>::AllocOrigin_IPntNorm_Kup, o, o + x * T(3), z * T(7),
         x, -y, z, o, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        CSys<T> f;
        EXPECT_TRUE((f.*c.build)(c.a, c.b, c.c));
        ExpectFrame(f, CSys<T>(c.i, c.j, c.k, c.origin));
        ExpectOrthonormal(f, c.left);
    }
}

TYPED_TEST(CSysGeom, BuildersOnGeneralInputStayOrthonormal) {
    using T = TypeParam;
    Vec3<T> const p0 = V3<T>(0.5, -1, 2), p1 = V3<T>(3, 1, 2.5), r = V3<T>(-0.2, 0.3, 1);
    CSys<T> f;
    ASSERT_TRUE(f.AllocI(p0, p1 - p0, r));
    ExpectOrthonormal(f, true);
    ASSERT_TRUE(f.AllocIRight(p0, p1 - p0, r));
    ExpectOrthonormal(f, false);
    ASSERT_TRUE(f.AllocJ(p0, p1 - p0, r));
    ExpectOrthonormal(f, true);
    ASSERT_TRUE(f.AllocK(p0, p1 - p0, r));
    ExpectOrthonormal(f, true);
    ASSERT_TRUE(f.AllocPol(p0, p1, r));
    ExpectOrthonormal(f, true);
    ASSERT_TRUE(f.AllocOrigin_IPntNorm_Kup(p0, p1, r));
    ExpectOrthonormal(f, true);
    EXPECT_GT(f.k.Dot(r), T(0)); // k leans towards the up vector
    // The given k of the two-point builders is kept as passed, not normalised.
    Vec3<T> const kv = (p1 - p0).Cross(r) * T(4);
    ASSERT_TRUE(f.Alloc2PntIK(p0, p1, kv));
    EXPECT_EQ(f.k, kv);
    EXPECT_FALSE(f.IsRCSysInRight());
}

TYPED_TEST(CSysGeom, BuildersMayReadTheirOwnFields) {
    using T = TypeParam;
    CSys<T> f = Tilted<T>();
    CSys<T> const g = f;
    // Arguments are the frame's own fields, which the builder overwrites as it goes.
    CSys<T> want;
    want.AllocI(g.origin, g.j, g.i);
    f.AllocI(f.origin, f.j, f.i);
    ExpectFrame(f, want, 0);
}

TYPED_TEST(CSysGeom, DegenerateBuilderInput) {
    using T = TypeParam;
    Vec3<T> const o = V3<T>(1, 2, 3);
    Vec3<T> const x = V3<T>(2, 0, 0);
    Vec3<T> const zero = V3<T>(0, 0, 0);
    CSys<T> f;

    // Parallel reference: j and k come out zero and the result is false.
    EXPECT_FALSE(f.AllocI(o, x, x * T(-3)));
    ExpectVec(f.i, 1, 0, 0);
    EXPECT_EQ(f.j, zero);
    EXPECT_EQ(f.k, zero);
    EXPECT_FALSE(f.IsActive());
    EXPECT_FALSE(f.AllocIRight(o, x, x));
    EXPECT_EQ(f.j, zero);
    EXPECT_FALSE(f.AllocJ(o, x, x));
    EXPECT_EQ(f.i, zero);
    EXPECT_FALSE(f.AllocOrigin_IPntNorm_Kup(o, o + x, x));
    EXPECT_EQ(f.j, zero);
    EXPECT_EQ(f.k, zero);

    // AllocK clears all twelve values, the origin included, for parallel or zero input.
    for (Vec3<T> const& r : {x, x * T(-1), zero}) {
        f = Tilted<T>();
        EXPECT_FALSE(f.AllocK(o, x, r));
        EXPECT_TRUE(CSys<T>::IsEqual(f, CSys<T>()));
        EXPECT_FALSE(f.IsActive());
    }
    f = Tilted<T>();
    EXPECT_FALSE(f.AllocK(o, zero, x));
    EXPECT_TRUE(CSys<T>::IsEqual(f, CSys<T>()));

    // AllocPol with collinear or coincident points: the fixed fallback frame.
    CSys<T> const fallback(V3<T>(1, 0, 0), V3<T>(0, 0, 1), V3<T>(0, 1, 0), zero);
    for (Vec3<T> const& p2 : {o + x * T(3), o - x, o}) {
        f = Tilted<T>();
        EXPECT_FALSE(f.AllocPol(o, o + x, p2));
        EXPECT_TRUE(CSys<T>::IsEqual(f, fallback));
    }

    // AllocUV keeps j as given by the points, not perpendicular to i.
    EXPECT_TRUE(f.AllocUV(o, o + x, o + V3<T>(1, 1, 0)));
    EXPECT_NEAR(f.i.Dot(f.j), std::sqrt(0.5), Tol<T>());
    // Coincident points: zero axes, and false from the last normalisation.
    EXPECT_FALSE(f.AllocUV(o, o, o + x));
    EXPECT_FALSE(f.Alloc2PntIK(o, o, V3<T>(0, 0, 1)));
    EXPECT_EQ(f.i, zero);
    EXPECT_FALSE(f.Alloc2VecJK(o, x, x));
}

TYPED_TEST(CSysGeom, SetIJKeepsTheOrigin) {
    using T = TypeParam;
    CSys<T> f = Tilted<T>();
    Vec3<T> const o = f.origin;
    EXPECT_TRUE(f.SetIJ(V3<T>(0, 2, 0), V3<T>(0, 0, 1)));
    EXPECT_EQ(f.i, V3<T>(0, 2, 0)); // given, not normalised
    ExpectVec(f.k, -1, 0, 0);       // Unit(j × i) = Unit(Z × 2Y)
    EXPECT_EQ(f.origin, o);
    EXPECT_FALSE(f.SetIJ(V3<T>(0, 2, 0), V3<T>(0, -1, 0)));
}

TYPED_TEST(CSysGeom, ViewFrames) {
    using T = TypeParam;
    // Principal direction -> i, j, k.
    double const table[6][9] = {
        {0, 0, 1, 0, 1, 0, 1, 0, 0},   // +X: i +Z, j +Y, k +X
        {1, 0, 0, 0, 0, 1, 0, 1, 0},   // +Y: i +X, j +Z, k +Y
        {-1, 0, 0, 0, 1, 0, 0, 0, 1},  // +Z: i -X, j +Y, k +Z
        {0, 0, -1, 0, 1, 0, -1, 0, 0}, // -X: i -Z, j +Y, k -X
        {1, 0, 0, 0, 0, -1, 0, -1, 0}, // -Y: i +X, j -Z, k -Y
        {1, 0, 0, 0, 1, 0, 0, 0, -1},  // -Z: i +X, j +Y, k -Z
    };
    Vec3<T> const p = V3<T>(3, -5, 7);
    for (int axis = 0; axis < 6; ++axis) {
        SCOPED_TRACE(axis);
        CSys<T> f = Tilted<T>();
        f.AllocRCSysInLeft(axis);
        double const* t = table[axis];
        EXPECT_EQ(f.i, V3<T>(t[0], t[1], t[2]));
        EXPECT_EQ(f.j, V3<T>(t[3], t[4], t[5]));
        EXPECT_EQ(f.k, V3<T>(t[6], t[7], t[8]));
        EXPECT_EQ(f.origin, V3<T>(0, 0, 0));
        ExpectOrthonormal(f, true);
        // The local (x, y) of a point is the signed pair of world coordinates the view shows.
        Vec2<T> q;
        f.CalcPntWorldToCs(q, p);
        EXPECT_EQ(q.x, T(s_xpsign[axis]) * p[s_xpaxis[axis]]);
        EXPECT_EQ(q.y, T(s_ypsign[axis]) * p[s_ypaxis[axis]]);
    }
    // Any other value only moves the origin.
    for (int axis : {6, 7, -1, 100}) {
        CSys<T> f = Tilted<T>();
        CSys<T> const g = f;
        f.AllocRCSysInLeft(axis);
        EXPECT_EQ(f.i, g.i);
        EXPECT_EQ(f.j, g.j);
        EXPECT_EQ(f.k, g.k);
        EXPECT_EQ(f.origin, V3<T>(0, 0, 0));
    }
}

// ---- Conversions ---------------------------------------------------------------------------

TYPED_TEST(CSysGeom, PointAndVectorRoundTrips) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    for (Vec3<T> const& p : {V3<T>(0, 0, 0), V3<T>(5, -7, 2), V3<T>(-1e3, 3, 0.25)}) {
        Vec3<T> local, back;
        f.CalcPntWorldToCs(local, p);
        f.CalcPntCsToWorld(back, local);
        double const tol = 1e3 * Tol<T>();
        ExpectVec(back, p.x, p.y, p.z, tol);
        f.CalcPntCsToWorld(back, local.x, local.y, local.z);
        ExpectVec(back, p.x, p.y, p.z, tol);
        // The local point is the one that the point rule maps to p.
        Vec3<T> const built = f.origin + f.i * local.x + f.j * local.y + f.k * local.z;
        ExpectVec(built, p.x, p.y, p.z, tol);
        // The 2-D forms are the first two local coordinates.
        Vec2<T> q, r;
        f.CalcPntWorldToCs(q, p);
        f._TRANSF_XY(r, p);
        EXPECT_EQ(q, Vec2<T>(local.x, local.y));
        EXPECT_EQ(r, q);
        // Vectors ignore the origin.
        f.CalcVectorWorldToCs(local, p);
        f.CalcVectorCsToWorld(back, local);
        ExpectVec(back, p.x, p.y, p.z, tol);
        EXPECT_NEAR(local.x, f.i.Dot(p), tol);
    }
}

TYPED_TEST(CSysGeom, DotProductsInvertOnlyOrthonormalFrames) {
    using T = TypeParam;
    CSys<T> f = Tilted<T>();
    f.Scale2(V3<T>(2, 1, 1));
    Vec3<T> const p = V3<T>(4, 5, 6);
    Vec3<T> local, back;
    f.CalcPntWorldToCs(local, p);
    f.CalcPntCsToWorld(back, local);
    EXPECT_GT(back.Dist(p), 0.1);
    // The exact inverse converts back.
    CSys<T> inv;
    inv.Inv(f);
    inv.CalcPntCsToWorld(local, p);
    f.CalcPntCsToWorld(back, local);
    ExpectVec(back, p.x, p.y, p.z, 100 * Tol<T>());
}

TYPED_TEST(CSysGeom, FrameConversionsAndMul) {
    using T = TypeParam;
    CSys<T> const a = Tilted<T>();
    CSys<T> const b = Skewed<T>();
    CSys<T> w;
    a.CalcCSysCsToWorld(w, b);
    // b's points, converted with b then with a, are w's points.
    Vec3<T> const p = V3<T>(0.5, -2, 1.5);
    Vec3<T> viaB, viaBoth, viaW;
    b.CalcPntCsToWorld(viaB, p);
    a.CalcPntCsToWorld(viaBoth, viaB);
    w.CalcPntCsToWorld(viaW, p);
    ExpectVec(viaW, viaBoth.x, viaBoth.y, viaBoth.z, 100 * Tol<T>());
    // Back to a's local coordinates (a is orthonormal).
    CSys<T> back;
    a.CalcCSysWorldToCs(back, w);
    ExpectFrame(back, b, 100 * Tol<T>());
    // The in-place form and Mul agree, also with an operand as the result.
    CSys<T> inPlace = b;
    a.CalcCSysCsToWorld(inPlace);
    ExpectFrame(inPlace, w, 0);
    CSys<T> m;
    m.Mul(a, b);
    ExpectFrame(m, w, 0);
    CSys<T> x = a;
    x.Mul(x, b);
    ExpectFrame(x, w, 0);
    x = b;
    x.Mul(a, x);
    ExpectFrame(x, w, 0);
    CSys<T> out = a;
    out.CalcCSysCsToWorld(out, b);
    ExpectFrame(out, w, 0);
}

TYPED_TEST(CSysGeom, PointArrays) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    std::vector<Vec3<T>> const world = {V3<T>(1, 2, 3), V3<T>(-4, 0.5, 9), V3<T>(0, 0, -2)};
    int const n = static_cast<int>(world.size());
    auto local = [&f](Vec3<T> const& p) {
        Vec3<T> l;
        f.CalcPntWorldToCs(l, p);
        return l;
    };

    VectorArray<Vec3<T>, T> in;
    for (auto const& p : world) in.Add(p, 4);

    VectorArray<Vec3<T>, T> out3;
    out3.Add(V3<T>(9, 9, 9), 8);
    for (int m = 0; m < 5; ++m) out3.Add(V3<T>(9, 9, 9), 8); // longer than the input
    f.CalcPntsWorldToCs(out3, in);
    ASSERT_EQ(out3.Length(), n);
    for (int m = 0; m < n; ++m) EXPECT_EQ(out3[m], local(world[m]));

    // In place, and back to world.
    VectorArray<Vec3<T>, T> same = in;
    f.CalcPntsWorldToCs(same, same);
    for (int m = 0; m < n; ++m) EXPECT_EQ(same[m], local(world[m]));
    f.CalcPntsCsToWorld(same);
    for (int m = 0; m < n; ++m)
        ExpectVec(same[m], world[m].x, world[m].y, world[m].z, 1e2 * Tol<T>());

    VectorArray<Vec2<T>, T> out2;
    f.CalcPntsWorldToCs(out2, in);
    ASSERT_EQ(out2.Length(), n);
    for (int m = 0; m < n; ++m) EXPECT_EQ(out2[m], Vec2<T>(local(world[m]).x, local(world[m]).y));

    VectorArray<Vec3<T>, T> flat;
    f.CalculatePntsWorldToCs_XY(flat, in);
    ASSERT_EQ(flat.Length(), n);
    for (int m = 0; m < n; ++m) {
        Vec3<T> const l = local(world[m]);
        EXPECT_EQ(flat[m], V3<T>(l.x, l.y, 0));
    }
}

TYPED_TEST(CSysGeom, Boxes) {
    using T = TypeParam;
    CSys<T> f;
    f.AllocRCSysInLeft(2); // i = -X, j = +Y, k = +Z
    f.origin = V3<T>(1, 1, 1);
    std::vector<Vec3<T>> const world = {V3<T>(3, 2, 1), V3<T>(-1, 5, 4), V3<T>(0, 0, 0)};

    VectorArray<Vec3<T>, T> arr;
    StaticArray<Vec3<T>, 8, 8> corners;
    corners.m_count = 3;
    for (int m = 0; m < 3; ++m) {
        arr.Add(world[m], 4);
        corners[m] = world[m];
    }
    // Local x = -(wx - 1), y = wy - 1, z = wz - 1.
    for (int form = 0; form < 2; ++form) {
        BBox<T> box;
        if (form == 0) f.CalcBoxWorldToCs(box, arr);
        if (form == 1) f.CalcBoxWorldToCs(box, corners);
        EXPECT_TRUE(box.valid) << form;
        ExpectVec(box.min, -2, -1, -1, 0);
        ExpectVec(box.max, 2, 4, 3, 0);
    }
    BBox<T> box;
    f.CalcBoxCsToWorld(box, corners);
    EXPECT_TRUE(box.valid);
    // World = (1 - x, 1 + y, 1 + z).
    ExpectVec(box.min, -2, 1, 1, 0);
    ExpectVec(box.max, 2, 6, 5, 0);

    // No points: the empty extent, marked valid.
    VectorArray<Vec3<T>, T> none;
    BBox<T> empty;
    f.CalcBoxWorldToCs(empty, none);
    EXPECT_TRUE(empty.valid);
    T const big = std::numeric_limits<T>::max();
    EXPECT_EQ(empty.min, V3<T>(big, big, big));
    EXPECT_EQ(empty.max, V3<T>(-big, -big, -big));
}

// ---- Frame algebra -------------------------------------------------------------------------

TYPED_TEST(CSysGeom, EqualityNaNAndActivity) {
    using T = TypeParam;
    CSys<T> const f = Skewed<T>();
    CSys<T>* copy = f.Clone();
    EXPECT_TRUE(CSys<T>::IsEqual(f, *copy));
    delete copy;
    CSys<T> g;
    g.Copy(f);
    EXPECT_TRUE(CSys<T>::IsEqual(f, g));
    EXPECT_FALSE(g.IsNaN());
    EXPECT_TRUE(g.IsActive());
    // Each of the twelve values: a change breaks equality, a NaN is found and compares unequal.
    for (int v = 0; v < 12; ++v) {
        SCOPED_TRACE(v);
        Vec3<T>* vecs[4];
        CSys<T> h = f;
        vecs[0] = &h.i, vecs[1] = &h.j, vecs[2] = &h.k, vecs[3] = &h.origin;
        (*vecs[v / 3])[v % 3] += T(1);
        EXPECT_FALSE(CSys<T>::IsEqual(f, h));
        h = f;
        (*vecs[v / 3])[v % 3] = std::numeric_limits<T>::quiet_NaN();
        EXPECT_TRUE(h.IsNaN());
        EXPECT_FALSE(CSys<T>::IsEqual(h, h));
    }
    // A single exactly zero axis makes the frame inactive; an unset frame is inactive.
    EXPECT_FALSE(CSys<T>().IsActive());
    for (int axis = 0; axis < 3; ++axis) {
        CSys<T> h = f;
        (axis == 0 ? h.i : axis == 1 ? h.j : h.k) = V3<T>(0, 0, 0);
        EXPECT_FALSE(h.IsActive());
    }
    CSys<T> h = f;
    h.origin = V3<T>(0, 0, 0);
    EXPECT_TRUE(h.IsActive());
}

TYPED_TEST(CSysGeom, InverseIsExactForSkewedFrames) {
    using T = TypeParam;
    for (CSys<T> const& f : {Skewed<T>(), Tilted<T>()}) {
        CSys<T> inv;
        inv.Inv(f);
        double const tol = 1e3 * Tol<T>();
        for (Vec3<T> const& p : {V3<T>(0, 0, 0), V3<T>(1, 2, 3), V3<T>(-7, 0.5, 4)}) {
            Vec3<T> w, back;
            f.CalcPntCsToWorld(w, p);
            inv.CalcPntCsToWorld(back, w);
            ExpectVec(back, p.x, p.y, p.z, tol);
            inv.CalcPntCsToWorld(w, p);
            f.CalcPntCsToWorld(back, w);
            ExpectVec(back, p.x, p.y, p.z, tol);
        }
        // f · f⁻¹ is the identity frame; the inverse of the inverse is f.
        CSys<T> id;
        id.Mul(f, inv);
        ExpectFrame(id, World<T>(), tol);
        CSys<T> twice;
        twice.Inv(inv);
        ExpectFrame(twice, f, tol);
        // In place gives the same.
        CSys<T> self = f;
        self.Inv(self);
        ExpectFrame(self, inv, 0);
    }
    // For an orthonormal frame the inverse's axes are the transposed axes.
    CSys<T> const t = Tilted<T>();
    CSys<T> inv;
    inv.Inv(t);
    ExpectVec(inv.i, t.i.x, t.j.x, t.k.x, 10 * Tol<T>());
}

TYPED_TEST(CSysGeom, SingularInverseIsNaN) {
    using T = TypeParam;
    CSys<T> f = Skewed<T>();
    f.k = V3<T>(0, 0, 0);
    CSys<T> inv;
    inv.Inv(f);
    EXPECT_TRUE(inv.IsNaN());
    for (Vec3<T> const* v : {&inv.i, &inv.j, &inv.k, &inv.origin})
        EXPECT_TRUE(std::isnan(v->x) && std::isnan(v->y) && std::isnan(v->z));
    // A flat frame (k in the plane of i and j) has determinant exactly 0 too.
    CSys<T> flat(V3<T>(1, 0, 0), V3<T>(0, 1, 0), V3<T>(2, 3, 0), V3<T>(1, 1, 1));
    inv.Inv(flat);
    EXPECT_TRUE(inv.IsNaN());
}

TYPED_TEST(CSysGeom, ScalingAndDimensions) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    CSys<T> g = f;
    g.Scale2(V3<T>(0, 3, 1));
    EXPECT_EQ(g.i, f.i); // a zero component leaves its axis
    EXPECT_EQ(g.j, f.j * T(3));
    EXPECT_EQ(g.k, f.k);
    g = f;
    g.Scale2(V3<T>(-2, 0, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ(g.i, f.i * T(-2));
    EXPECT_EQ(g.j, f.j);
    EXPECT_TRUE(std::isnan(g.k.x)); // NaN counts as non-zero
    EXPECT_EQ(g.origin, f.origin);

    g = f;
    g.Scale2(V3<T>(2, 0.5, 4));
    Vec3<T> dim;
    g.CalcDim(dim);
    ExpectVec(dim, 2, 0.5, 4, 10 * Tol<T>());
    g.InvScale();
    g.CalcDim(dim);
    ExpectVec(dim, 0.5, 2, 0.25, 10 * Tol<T>());
    EXPECT_NEAR(Vec3<T>::AngleCos(g.i, f.i), 1, 10 * Tol<T>()); // direction kept
    // A zero axis stays zero instead of turning into NaN.
    g.j = V3<T>(0, 0, 0);
    g.InvScale();
    EXPECT_EQ(g.j, V3<T>(0, 0, 0));
    EXPECT_FALSE(g.IsNaN());
}

TYPED_TEST(CSysGeom, Handedness) {
    using T = TypeParam;
    CSys<T> f = World<T>();
    EXPECT_TRUE(f.IsRCSysInRight());
    f.k = V3<T>(0, 0, -1);
    EXPECT_FALSE(f.IsRCSysInRight());
    f.k = V3<T>(1, 0, 0); // at a right angle to i × j: not below pi/2
    EXPECT_FALSE(f.IsRCSysInRight());
    f.j = f.i; // i × j is zero: angle -1
    EXPECT_TRUE(f.IsRCSysInRight());
}

// ---- Rotations -----------------------------------------------------------------------------

TYPED_TEST(CSysGeom, RotateVectorsAndPoints) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    Vec3<T> v = f.i * T(3);
    f.RotateVectorACW(v, T(kCSysPi / 2));
    Vec3<T> const j3 = f.j * T(3);
    ExpectVec(v, j3.x, j3.y, j3.z, tol);
    // A component along k is kept.
    v = f.i + f.k * T(2);
    f.RotateVectorACW(v, T(kCSysPi));
    Vec3<T> const want = -f.i + f.k * T(2);
    ExpectVec(v, want.x, want.y, want.z, tol);
    // Points turn about the axis through the origin.
    Vec3<T> p = f.origin + f.i * T(2) + f.k;
    f.RotatePntACW(p, T(-kCSysPi / 2));
    Vec3<T> const pw = f.origin - f.j * T(2) + f.k;
    ExpectVec(p, pw.x, pw.y, pw.z, tol);
}

TYPED_TEST(CSysGeom, RotateFrames) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    T const a = T(0.3);
    T const c = std::cos(a), s = std::sin(a);

    CSys<T> g = f;
    g._RotateCSys(a);
    Vec3<T> const wi = f.i * c + f.j * s;
    Vec3<T> const wj = f.j * c - f.i * s;
    ExpectVec(g.i, wi.x, wi.y, wi.z, tol);
    ExpectVec(g.j, wj.x, wj.y, wj.z, tol);
    EXPECT_EQ(g.k, f.k);
    EXPECT_EQ(g.origin, f.origin);

    // Another frame turned by this one; the origin stays. Turning the frame itself gives
    // the same as _RotateCSys.
    CSys<T> h = Skewed<T>();
    CSys<T> const h0 = h;
    f.RotateCSysACWlegacy(h, a);
    for (int ax = 0; ax < 3; ++ax) {
        Vec3<T> want = ax == 0 ? h0.i : ax == 1 ? h0.j : h0.k;
        f.RotateVectorACW(want, a);
        Vec3<T> const& got = ax == 0 ? h.i : ax == 1 ? h.j : h.k;
        ExpectVec(got, want.x, want.y, want.z, tol);
    }
    EXPECT_EQ(h.origin, h0.origin);
    CSys<T> self = f;
    self.RotateCSysACWlegacy(self, a);
    ExpectFrame(self, g, tol);
}

TYPED_TEST(CSysGeom, RotateByThreeAngles) {
    using T = TypeParam;
    CSys<T> const f = Tilted<T>();
    double const tol = 10 * Tol<T>();
    Vec3<T> const o = V3<T>(9, 9, 9);

    // No angle: a copy of the whole frame, origin included.
    CSys<T> out = Skewed<T>();
    f.RotateCSysXYZ_LEG(out, V3<T>(0, 0, 0));
    EXPECT_TRUE(CSys<T>::IsEqual(out, f));

    // One x angle: i' = i, j' = c·j + s·k, k' = -s·j + c·k; the output's origin is kept.
    T const a = T(0.4);
    T const c = std::cos(a), s = std::sin(a);
    out = CSys<T>();
    out.origin = o;
    f.RotateCSysXYZ_LEG(out, V3<T>(a, 0, 0));
    ExpectVec(out.i, f.i.x, f.i.y, f.i.z, tol);
    Vec3<T> const wj = f.j * c + f.k * s;
    Vec3<T> const wk = f.k * c - f.j * s;
    ExpectVec(out.j, wj.x, wj.y, wj.z, tol);
    ExpectVec(out.k, wk.x, wk.y, wk.z, tol);
    EXPECT_EQ(out.origin, o);

    // All three: M = Rz·Ry·Rx, rows of M as local vectors of f.
    T const ax = T(0.2), ay = T(-0.7), az = T(1.1);
    auto rx = [](T t) {
        return std::vector<double>{1,          0, 0, 0, std::cos(t), std::sin(t), 0, -std::sin(t),
                                   std::cos(t)};
    };
    auto ry = [](T t) {
        return std::vector<double>{std::cos(t), 0, -std::sin(t), 0, 1, 0,
                                   std::sin(t), 0, std::cos(t)};
    };
    auto rz = [](T t) {
        return std::vector<double>{std::cos(t), std::sin(t), 0, -std::sin(t), std::cos(t), 0,
                                   0,           0,           1};
    };
    auto mul = [](std::vector<double> const& p, std::vector<double> const& q) {
        std::vector<double> r(9, 0);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                for (int x = 0; x < 3; ++x) r[3 * row + col] += p[3 * row + x] * q[3 * x + col];
        return r;
    };
    std::vector<double> const m = mul(rz(az), mul(ry(ay), rx(ax)));
    f.RotateCSysXYZ_LEG(out, V3<T>(ax, ay, az));
    for (int row = 0; row < 3; ++row) {
        Vec3<T> want;
        f.CalcVectorCsToWorld(want, V3<T>(m[3 * row], m[3 * row + 1], m[3 * row + 2]));
        Vec3<T> const& got = row == 0 ? out.i : row == 1 ? out.j : out.k;
        ExpectVec(got, want.x, want.y, want.z, tol);
    }
    ExpectOrthonormal(out, true); // a rotation keeps the frame's shape and handedness
    EXPECT_EQ(out.origin, o);
}

TYPED_TEST(CSysGeom, AlignK) {
    using T = TypeParam;
    double const tol = 10 * Tol<T>();
    CSys<T> const f = Tilted<T>();

    // v already k: nothing changes.
    CSys<T> g = f;
    g.AlignK_upJ(f.k * T(2), T(1e-3));
    EXPECT_TRUE(CSys<T>::IsEqual(g, f));

    // v = j with tol 0: i stays, j = Unit(i × v), k = v.
    g = f;
    g.AlignK_upJ(g.j, T(0));
    EXPECT_EQ(g.i, f.i);
    Vec3<T> const wj = f.i.Cross(f.j).Unit();
    ExpectVec(g.j, wj.x, wj.y, wj.z, tol);
    EXPECT_EQ(g.k, f.j);

    // A general v: k = v as passed, the frame stays orthonormal and left-handed, j stays close
    // to the old j, the origin stays. The legacy cross product gives the same.
    Vec3<T> const v = (f.k + f.j * T(0.3) + f.i * T(0.2)).Unit();
    g = f;
    g.AlignK_upJ(v, T(1e-6));
    EXPECT_EQ(g.k, v);
    ExpectOrthonormal(g, true);
    EXPECT_GT(g.j.Dot(f.j), T(0.9));
    EXPECT_EQ(g.origin, f.origin);
    CSys<T> leg = f;
    leg.AlignK_upJ_LEG(v, T(1e-6));
    ExpectFrame(leg, g, 0);

    // v turned past j, away from k: v × j points along -i, and since the bisector of the old
    // k and v lies within pi/4 of j, i is turned back to +i.
    Vec3<T> const past = (f.j - f.k * T(0.5)).Unit();
    g = f;
    g.AlignK_upJ(past, T(1e-6));
    ExpectVec(g.i, f.i.x, f.i.y, f.i.z, tol);
    EXPECT_EQ(g.k, past);
    ExpectOrthonormal(g, true);
    // Between k and j the cross product already gives +i and the bisector is more than pi/4
    // from j: no flip.
    Vec3<T> const between = (f.j + f.k * T(1.5)).Unit();
    g = f;
    g.AlignK_upJ(between, T(1e-6));
    ExpectVec(g.i, f.i.x, f.i.y, f.i.z, tol);
    ExpectOrthonormal(g, true);
    // The same v from below: v × j gives -i and the bisector lies beyond 3pi/4 from j.
    Vec3<T> const below = (f.k * T(0.2) - f.j).Unit();
    g = f;
    g.AlignK_upJ(below, T(1e-6));
    ExpectVec(g.i, f.i.x, f.i.y, f.i.z, tol);
    ExpectOrthonormal(g, true);
}

// ---- Stored form ---------------------------------------------------------------------------

TYPED_TEST(CSysGeom, StoredFormIsTwelveRawValues) {
    using T = TypeParam;
    CSys<T> f = Skewed<T>();
    f.j.y = -T(0); // a negative zero survives
    f.origin.z = std::numeric_limits<T>::denorm_min();
    MemBlock stream(7); // values span the blocks
    MemBlockW w(stream);
    ASSERT_TRUE(f.Export(w));
    ASSERT_EQ(stream.DataSize(), 12 * sizeof(T));

    unsigned char bytes[12 * sizeof(double)];
    MemBlockR raw(stream);
    ASSERT_TRUE(raw.ReadNextRaw(bytes, 12 * sizeof(T)));
    T const want[12] = {f.i.x, f.i.y, f.i.z, f.j.x,      f.j.y,      f.j.z,
                        f.k.x, f.k.y, f.k.z, f.origin.x, f.origin.y, f.origin.z};
    EXPECT_EQ(std::memcmp(bytes, want, 12 * sizeof(T)), 0);

    CSys<T> g = Tilted<T>();
    MemBlockR r(stream);
    ASSERT_TRUE(g.Import(r, 123.0));
    EXPECT_EQ(std::memcmp(&g, &f, sizeof(CSys<T>)), 0);
    EXPECT_EQ(r.BytesLeft(), 0u);
}

TYPED_TEST(CSysGeom, ImportStopsAtTheFirstShortVector) {
    using T = TypeParam;
    CSys<T> const f = Skewed<T>();
    MemBlock stream;
    MemBlockW w(stream);
    // i and j complete, then a part of k.
    ASSERT_TRUE(f.i.Export(w));
    ASSERT_TRUE(f.j.Export(w));
    T const part = T(5);
    ASSERT_TRUE(w.WriteNextRaw(&part, sizeof(T)));

    CSys<T> const old = Tilted<T>();
    CSys<T> g = old;
    MemBlockR r(stream);
    EXPECT_FALSE(g.Import(r, 0.0));
    EXPECT_EQ(g.i, f.i);
    EXPECT_EQ(g.j, f.j);
    EXPECT_EQ(g.origin, old.origin); // never reached
    EXPECT_EQ(g.k.z, old.k.z);

    MemBlock none;
    MemBlockR r0(none);
    g = old;
    EXPECT_FALSE(g.Import(r0, 0.0));
    EXPECT_TRUE(CSys<T>::IsEqual(g, old));
}

TEST(CSysLayout, TwelveValuesNoVirtualTable) {
    static_assert(sizeof(CSys<double>) == 96);
    static_assert(sizeof(CSys<float>) == 48);
    static_assert(std::is_trivially_copyable_v<CSys<double>>);
    static_assert(std::is_standard_layout_v<CSys<float>>);
    EXPECT_TRUE(CSys<double>::IsEqual(CSys<double>(),
                                      CSys<double>(Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0),
                                                   Vec3<double>(0, 0, 0), Vec3<double>(0, 0, 0))));
}

} // namespace
