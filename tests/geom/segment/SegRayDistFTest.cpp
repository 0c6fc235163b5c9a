#include "geom/segment/SegRayDistF.h"

#include "SegRef.h"
#include "SegSearchRef.h"
#include "base/BRay.h"
#include "base/Range.h"
#include "geom/curve/SegCut.h"
#include "geom/curve/SegCutLeg.h"
#include "geom/segment/BSplineSegment.h"
#include "geom/segment/NurbsSegment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

template <class T>
constexpr T SegRayDistFBig = std::numeric_limits<T>::max();

template <class T>
constexpr bool SegRayDistFIsD = std::is_same_v<T, double>;

template <class T>
Range<T> Empty() {
    return Range<T>(SegRayDistFBig<T>, -SegRayDistFBig<T>);
}
template <class T>
Range<T> Front() {
    return Range<T>(T(0), SegRayDistFBig<T>);
}

using SegRayDistFP3 = std::array<LD, 3>;

template <class T>
Vec3<T> SegRayDistFV(SegRayDistFP3 const& p) {
    return Vec3<T>(T(p[0]), T(p[1]), T(p[2]));
}
template <class T>
SegRayDistFP3 L(Vec3<T> const& p) {
    return {p.x, p.y, p.z};
}

// The ray as the library sees it, in long double; measured in space (i < 0) or in the view
// coordinates i and j.
struct RefRay {
    SegRayDistFP3 o;
    SegRayDistFP3 v;
    int i = -1;
    int j = -1;

    bool Space() const { return i < 0; }
    // Foot parameter of p on the ray.
    LD U(SegRayDistFP3 const& p) const {
        if (Space()) {
            LD const vv = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
            if (vv == 0) return 0;
            return ((p[0] - o[0]) * v[0] + (p[1] - o[1]) * v[1] + (p[2] - o[2]) * v[2]) / vv;
        }
        LD const den = v[i] * v[i] + v[j] * v[j];
        if (den == 0) return 0;
        return ((p[i] - o[i]) * v[i] + (p[j] - o[j]) * v[j]) / den;
    }
    // Distance of p from the ray's line.
    LD Dist(SegRayDistFP3 const& p) const {
        LD const u = U(p);
        SegRayDistFP3 f;
        for (int c = 0; c < 3; ++c) f[c] = o[c] + u * v[c] - p[c];
        if (Space()) return std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
        return std::sqrt(f[i] * f[i] + f[j] * f[j]);
    }
    // Squared distance of p from the origin.
    LD Near(SegRayDistFP3 const& p) const {
        SegRayDistFP3 d;
        for (int c = 0; c < 3; ++c) d[c] = p[c] - o[c];
        if (Space()) return d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
        return d[i] * d[i] + d[j] * d[j];
    }
};

template <class T>
RefRay MakeRefRay(BRay<T> const& r, int axis) {
    RefRay rr{L(r.origin), L(r.direction)};
    if (axis >= 0) {
        rr.i = s_xpaxis[axis];
        rr.j = s_ypaxis[axis];
    }
    return rr;
}

struct RefRayFoot {
    LD t;
    SegRayDistFP3 p;
    LD dist;
    LD u;
};

// The dense sampling of the brute-force feet.
RefSamples RaySamples(RefCurve const& c) {
    return SampleRef(c, 20000);
}

// Every local minimum of the distance from the ray along the reference curve, by the curve's
// dense samples (RaySamples) refined with golden sections; only those within maxDist.
std::vector<RefRayFoot> BruteRayFeet(RefCurve const& c, RefSamples const& samples, RefRay const& r,
                                     LD maxDist) {
    LD const t0 = samples.t0;
    LD const t1 = samples.t1;
    int const n = samples.n;
    std::vector<LD> v(n + 1);
    for (int k = 0; k <= n; ++k) v[k] = r.Dist(samples.pnt[k]);
    std::vector<RefRayFoot> out;
    LD const g = (std::sqrt(5.0L) - 1) / 2;
    for (int k = 0; k <= n; ++k) {
        if (!((k == 0 || v[k] < v[k - 1]) && (k == n || v[k] <= v[k + 1]))) continue;
        LD lo = t0 + (t1 - t0) * std::max(0, k - 1) / n;
        LD hi = t0 + (t1 - t0) * std::min(n, k + 1) / n;
        for (int s = 0; s < 150; ++s) {
            LD const a = hi - g * (hi - lo);
            LD const b = lo + g * (hi - lo);
            if (r.Dist(c.Pnt(a)) < r.Dist(c.Pnt(b)))
                hi = b;
            else
                lo = a;
        }
        LD const t = (lo + hi) / 2;
        SegRayDistFP3 const p = c.Pnt(t);
        LD const d = r.Dist(p);
        if (d <= maxDist) out.push_back({t, p, d, r.U(p)});
    }
    return out;
}

// The foot the search must report among brute-force feet: inside the range, nearest the origin.
// Null when there is none, and when two candidates are about as near (either may win).
RefRayFoot const* Expected(std::vector<RefRayFoot> const& feet, RefRay const& r, LD lo, LD hi,
                           bool* ambiguous) {
    RefRayFoot const* best = nullptr;
    *ambiguous = false;
    for (RefRayFoot const& f : feet) {
        if (lo <= hi && !(lo <= f.u && f.u <= hi)) continue;
        if (best == nullptr || r.Near(f.p) < r.Near(best->p)) best = &f;
    }
    if (best == nullptr) return nullptr;
    for (RefRayFoot const& f : feet) {
        if (&f == best || (lo <= hi && !(lo <= f.u && f.u <= hi))) continue;
        if (std::sqrt(r.Near(f.p)) - std::sqrt(r.Near(best->p)) < 1e-3L) *ambiguous = true;
    }
    return best;
}

template <class T>
void ExpectNearP(Vec3<T> const& got, SegRayDistFP3 const& want, T tol, std::string const& what) {
    EXPECT_NEAR(got.x, T(want[0]), tol) << what;
    EXPECT_NEAR(got.y, T(want[1]), tol) << what;
    EXPECT_NEAR(got.z, T(want[2]), tol) << what;
}

// Both curved kinds of one table curve (the B-spline kind only for non-rational curves).
template <class T>
struct SegRayDistFKinds {
    NurbsSegment<T> n;
    BSplineSegment<T> b;
    bool rational;
    explicit SegRayDistFKinds(CurveCase const& cc)
        : n(MakePw<T>(cc.Pw()), MakeKnot<T>(cc.u, cc.p), -1, e_SegIdTag),
          b(MakePw<T>(cc.Pw()), MakeKnot<T>(cc.u, cc.p), -1, e_SegIdTag), rational(cc.Rational()) {}
};

// One search by kind (0 NURBS through its entry points, 1 B-spline through the drivers); axis
// -1 for the search in space.
template <class T>
bool Search(SegRayDistFKinds<T> const& k, int kind, SegCut<T, Vec3<T>>& cut, BRay<T> const& ray,
            Range<T> const& range, int axis, T maxDist) {
    if (kind == 0) {
        if (axis < 0) return k.n.IterateRay(cut, ray, range, maxDist, T(0));
        if (axis == e_PAxisPosZ) return k.n.IterateRay2d(cut, ray, range, maxDist, T(0));
        return IterateSegRayAxisFnc<T, NurbsSegment<T>, SegCut<T, Vec3<T>>>(
            cut, ray, range, k.n, static_cast<e_PAxis>(axis), maxDist, T(0));
    }
    if (axis < 0)
        return IterateSegRayFnc<T, BSplineSegment<T>, SegCut<T, Vec3<T>>>(cut, ray, range, k.b,
                                                                          maxDist, T(0));
    return IterateSegRayAxisFnc<T, BSplineSegment<T>, SegCut<T, Vec3<T>>>(
        cut, ray, range, k.b, static_cast<e_PAxis>(axis), maxDist, T(0));
}

// Tallies of the brute-force comparisons.
struct Tally {
    int checked = 0; // searches compared
    int missed = 0;  // single precision: searches that found nothing where a foot lies
};

// Runs one search of every applicable kind and checks it against the brute-force feet.
//
// The answer must be, of the feet within maxDist and inside the range, the one nearest the
// origin, when the search is sure to see it: its piece holds no other local minimum of the
// distance (a piece yields one foot), and no other foot lies between rounding level and
// maxDist from the ray (the shared bound would keep whichever it met first). Otherwise the
// answer must be one of those feet, or none when each of them shares its piece.
//
// In single precision the distances of feet on the ray are at rounding level, far above the
// bound's slack of 1e-10, and a bracket can be dropped by rounding alone as it converges: there
// every answer must be one of the feet, and a miss is tallied instead of failed.
//
// The dense sampling dominates the run time, so a caller checking several ranges against one ray
// passes the feet it found once (every local minimum, unbounded), from the samples of the curve it
// took once for all its rays.
template <class T>
void CheckAgainstFeet(Tally& tally, SegRayDistFKinds<T> const& k, RefCurve const& ref,
                      BRay<T> const& ray, Range<T> const& range, int axis, T maxDist,
                      std::string const& what, std::vector<RefRayFoot> const& minima) {
    RefRay const rr = MakeRefRay(ray, axis);
    std::vector<RefRayFoot> feet;
    for (RefRayFoot const& f : minima)
        if (f.dist <= maxDist) feet.push_back(f);
    bool ambiguous = false;
    RefRayFoot const* want = Expected(feet, rr, range.min, range.max, &ambiguous);
    if (ambiguous) return;
    std::vector<RefRayFoot const*> inRange;
    bool offRounding = false;
    for (RefRayFoot const& f : feet)
        if (!(range.min <= range.max) || (range.min <= f.u && f.u <= range.max)) {
            inRange.push_back(&f);
            if (f.dist > 1e-9L) offRounding = true;
        }
    std::vector<LD> const ends = PieceEnds(ref);
    auto const dist = [&](SegRayDistFP3 const& p) { return rr.Dist(p); };
    bool const sure = SegRayDistFIsD<T> && want != nullptr &&
                      AloneInPiece(ref, ends, dist, want->t) && !offRounding;
    bool anyAlone = false;
    for (RefRayFoot const* f : inRange) anyAlone = anyAlone || AloneInPiece(ref, ends, dist, f->t);
    T const posTol = SegRayDistFIsD<T> ? T(1e-7) : T(2e-3);
    for (int kind = 0; kind < 2; ++kind) {
        if (kind == 1 && k.rational) continue;
        BaseSegment<T> const& seg = kind == 0 ? static_cast<BaseSegment<T> const&>(k.n) : k.b;
        auto cut = MarkedCut<T>();
        bool const got = Search(k, kind, cut, ray, range, axis, maxDist);
        std::string const w = what + " kind " + std::to_string(kind);
        ++tally.checked;
        if (!got) {
            ExpectUntouched(cut);
            if (want == nullptr) continue;
            if (!SegRayDistFIsD<T>) {
                ++tally.missed;
                continue;
            }
            EXPECT_FALSE(sure || (anyAlone && !offRounding)) << w << " want t " << double(want->t);
            continue;
        }
        ASSERT_NE(want, nullptr) << w << " found t " << cut.t << " where no foot lies";
        if (sure) {
            ExpectNearP(cut.pos, want->p, posTol, w);
        } else {
            bool match = false;
            for (RefRayFoot const* f : inRange) {
                bool near = true;
                for (int c = 0; c < 3; ++c)
                    near = near && std::abs(cut.pos[c] - T(f->p[c])) <= posTol;
                match = match || near;
            }
            EXPECT_TRUE(match) << w << " t " << cut.t;
        }
        Vec3<T> at;
        seg.CalcPnt(at, cut.t);
        ExpectNearP(at, L(cut.pos), T(Tol<T>(10)), w + " (point at parameter)");
        EXPECT_NEAR(cut.dist, T(rr.Dist(L(cut.pos))), SegRayDistFIsD<T> ? T(1e-9) : T(1e-4)) << w;
        EXPECT_EQ(cut.side, 1);
        EXPECT_EQ(cut.newPnt, 42);
        EXPECT_EQ(cut.hits, 5);
    }
}

template <class T>
void CheckAgainstBrute(Tally& tally, SegRayDistFKinds<T> const& k, RefCurve const& ref,
                       BRay<T> const& ray, Range<T> const& range, int axis, T maxDist,
                       std::string const& what) {
    std::vector<RefRayFoot> const minima =
        BruteRayFeet(ref, RaySamples(ref), MakeRefRay(ray, axis), std::numeric_limits<LD>::max());
    CheckAgainstFeet(tally, k, ref, ray, range, axis, maxDist, what, minima);
}

// The table's quarter circle of radius 1 in the plane z = 0, from (1, 0, 0) to (0, 1, 0).
CurveCase const& SegRayDistFQuarterCircle() {
    for (CurveCase const& c : CurveCases())
        if (std::string(c.name) == "quarter circle") return c;
    ADD_FAILURE() << "no quarter circle in the table";
    return CurveCases()[0];
}

template <class T>
class SegRayT : public ::testing::Test {};
TYPED_TEST_SUITE(SegRayT, RealTypes);

// Rays through one curve point, from several directions, in space and in the view planes: the
// foot is that point (or, where the ray passes another part of the curve too, the foot nearest
// the origin), as dense sampling finds it.
TYPED_TEST(SegRayT, RaysThroughCurvePointsAgainstBruteForce) {
    using T = TypeParam;
    std::vector<SegRayDistFP3> const dirs = {
        {0, 0, -1}, {1, 0.3, -2}, {-0.2, 1, 0.1}, {3, -4, 0.5}};
    T const maxDist = SegRayDistFIsD<T> ? T(1e-6) : T(1e-3);
    Tally tally;
    for (CurveCase const& cc : CurveCases()) {
        SegRayDistFKinds<T> const k(cc);
        RefCurve const ref = MakeRefT<T>(cc.u, cc.p, cc.Pw());
        RefSamples const samples = RaySamples(ref);
        for (double f : {0.11, 0.43, 0.62, 0.87}) {
            SegRayDistFP3 const q = ref.Pnt(cc.Start() + (cc.End() - cc.Start()) * f);
            for (SegRayDistFP3 const& v : dirs) {
                SegRayDistFP3 o;
                for (int c = 0; c < 3; ++c) o[c] = q[c] - 3 * v[c];
                BRay<T> const ray(SegRayDistFV<T>(o), SegRayDistFV<T>(v));
                std::string const what = std::string(cc.name) + " f " + std::to_string(f) +
                                         " dir " + std::to_string(double(v[0]));
                for (int axis : {-1, 2, 0, 4}) {
                    // In a view plane the ray direction must show there, or the line is a point.
                    if (axis >= 0) {
                        LD const a = v[s_xpaxis[axis]];
                        LD const b = v[s_ypaxis[axis]];
                        if (a * a + b * b < 0.01L) continue;
                    }
                    std::vector<RefRayFoot> const minima = BruteRayFeet(
                        ref, samples, MakeRefRay(ray, axis), std::numeric_limits<LD>::max());
                    CheckAgainstFeet(tally, k, ref, ray, Empty<T>(), axis, maxDist,
                                     what + " axis " + std::to_string(axis), minima);
                    CheckAgainstFeet(tally, k, ref, ray, Front<T>(), axis, maxDist,
                                     what + " front, axis " + std::to_string(axis), minima);
                }
            }
        }
    }
    EXPECT_GT(tally.checked, 400);
    // Single precision: rounding may drop a foot now and then, not as a rule.
    EXPECT_LE(tally.missed * 10, tally.checked);
}

// A ray through two points of the curve: both feet lie on the ray, and the one nearer the
// origin wins, behind the origin too unless a range keeps only the front. (Double only: the two
// distances are then far below the bound's slack, so both feet survive; in single precision the
// rounding of two zero distances decides which one survives the shared bound.)
TEST(SegRayDouble, TwoCrossingsNearestOriginWins) {
    using T = double;
    Tally tally;
    for (CurveCase const& cc : CurveCases()) {
        SegRayDistFKinds<T> const k(cc);
        RefCurve const ref = MakeRefT<T>(cc.u, cc.p, cc.Pw());
        RefSamples const samples = RaySamples(ref);
        LD const a = cc.Start() + (cc.End() - cc.Start()) * 0.23;
        LD const b = cc.Start() + (cc.End() - cc.Start()) * 0.71;
        SegRayDistFP3 const q1 = ref.Pnt(a);
        SegRayDistFP3 const q2 = ref.Pnt(b);
        SegRayDistFP3 v;
        for (int c = 0; c < 3; ++c) v[c] = q2[c] - q1[c];
        // Origins: before q1, beyond q2, between them nearer q1, between them nearer q2.
        for (LD s : {-0.5L, 1.4L, 0.3L, 0.8L}) {
            SegRayDistFP3 o;
            for (int c = 0; c < 3; ++c) o[c] = q1[c] + s * v[c];
            BRay<T> const ray(SegRayDistFV<T>(o), SegRayDistFV<T>(v));
            std::string const what = std::string(cc.name) + " s " + std::to_string(double(s));
            int const before = tally.checked;
            std::vector<RefRayFoot> const minima =
                BruteRayFeet(ref, samples, MakeRefRay(ray, -1), std::numeric_limits<LD>::max());
            CheckAgainstFeet(tally, k, ref, ray, Empty<T>(), -1, T(1e-6), what, minima);
            CheckAgainstFeet(tally, k, ref, ray, Front<T>(), -1, T(1e-6), what + " front", minima);
            // The brute force sees both points among the feet, so the checks above test the
            // choice between them; the hand answer for the plain cases:
            if (tally.checked > before) {
                SegCut<T, Vec3<T>> cut;
                ASSERT_TRUE(k.n.IterateRay(cut, ray, Empty<T>(), T(1e-6), T(0)));
                RefRay const rr = MakeRefRay(ray, -1);
                std::vector<RefRayFoot> const feet = BruteRayFeet(ref, samples, rr, 1e-6L);
                std::vector<LD> const ends = PieceEnds(ref);
                auto const dist = [&](SegRayDistFP3 const& p) { return rr.Dist(p); };
                if (feet.size() == 2 && AloneInPiece(ref, ends, dist, a) &&
                    AloneInPiece(ref, ends, dist, b)) {
                    SegRayDistFP3 const& want = (s < 0.5L) ? q1 : q2;
                    ExpectNearP(cut.pos, want, 1e-7, what + " by hand");
                }
            }
        }
    }
    EXPECT_GT(tally.checked, 30);
}

// Exact geometry for both precisions: a polyline zigzag that crosses the x-axis at the middle
// of each of its pieces, where the minimiser's samples fall exactly, so every crossing is at
// distance 0 exactly.
template <class T>
NurbsSegment<T> Zigzag(int n) {
    std::vector<std::array<double, 3>> pts;
    std::vector<double> u = {0};
    for (int i = 0; i <= n; ++i) {
        pts.push_back({double(i), (i % 2) ? 1.0 : -1.0, 0});
        u.push_back(i);
    }
    u.push_back(n);
    return NurbsSegment<T>(MakePw<T>(MakeHom(pts, {})), MakeKnot<T>(u, 1), -1, e_SegIdTag);
}

TYPED_TEST(SegRayT, ExactCrossingsChooseNearestOrigin) {
    using T = TypeParam;
    NurbsSegment<T> const z = Zigzag<T>(6); // crossings at x = 0.5, 1.5, ..., 5.5 (t = x)
    struct Case {
        T ox, vx;
        bool front;
        T wantT; // -1: none
    };
    std::vector<Case> const cases = {
        {T(-2), T(1), false, T(0.5)}, // all ahead: the first
        {T(-2), T(1), true, T(0.5)},
        {T(9), T(1), false, T(5.5)}, // all behind: the last, nearest the origin
        {T(9), T(1), true, T(-1)},   // nothing in front
        {T(9), T(-2), true, T(5.5)}, // turned round
        {T(2.4), T(1), false, T(2.5)},
        {T(2.6), T(1), false, T(2.5)}, // behind the origin and nearest
        {T(2.6), T(1), true, T(3.5)},  // in front only
        {T(2.6), T(-1), true, T(2.5)},
    };
    for (Case const& c : cases) {
        BRay<T> const ray(Vec3<T>(c.ox, 0, 0), Vec3<T>(c.vx, 0, 0));
        Range<T> const range = c.front ? Front<T>() : Empty<T>();
        auto cut = MarkedCut<T>();
        bool const got = z.IterateRay(cut, ray, range, T(1e-6), T(0));
        std::string const what = "origin " + std::to_string(double(c.ox)) + " dir " +
                                 std::to_string(double(c.vx)) + (c.front ? " front" : "");
        if (c.wantT < 0) {
            EXPECT_FALSE(got) << what;
            ExpectUntouched(cut);
            continue;
        }
        ASSERT_TRUE(got) << what;
        EXPECT_EQ(cut.t, c.wantT) << what;
        EXPECT_EQ(cut.pos, Vec3<T>(c.wantT, 0, 0)) << what;
        EXPECT_EQ(cut.dist, T(0)) << what;
        // The view-plane form from above sees the same crossings.
        auto cut2 = MarkedCut<T>();
        ASSERT_TRUE(z.IterateRay2d(cut2, ray, range, T(1e-6), T(0))) << what;
        EXPECT_EQ(cut2.t, c.wantT) << what;
        // The legacy form ignores ranges.
        SegCutLeg<T> leg;
        ASSERT_TRUE(z.IterateRayLeg(leg, ray, T(1e-6), T(0))) << what;
        if (!c.front) {
            EXPECT_EQ(leg.t, c.wantT) << what;
        }
    }
}

// A curve that passes twice through the same point: equal nearness keeps the lower piece.
TYPED_TEST(SegRayT, EqualNearnessKeepsLowerPiece) {
    using T = TypeParam;
    NurbsSegment<T> const s(MakePw<T>(MakeHom({{0, -1, 0}, {0, 1, 0}, {0, -1, 0}}, {})),
                            MakeKnot<T>({0, 0, 1, 2, 2}, 1), -1, e_SegIdTag);
    BRay<T> const ray(Vec3<T>(-3, 0, 0), Vec3<T>(1, 0, 0));
    auto cut = MarkedCut<T>();
    ASSERT_TRUE(s.IterateRay(cut, ray, Empty<T>(), T(1e-6), T(0)));
    EXPECT_EQ(cut.t, T(0.5));
    EXPECT_EQ(cut.pos, Vec3<T>(0, 0, 0));
}

// A ray that misses the curve by 0.1: nothing within a smaller maxDist, the nearest point within
// a larger one.
TYPED_TEST(SegRayT, MaxDistDecides) {
    using T = TypeParam;
    CurveCase const& qc = SegRayDistFQuarterCircle();
    SegRayDistFKinds<T> const k(qc);
    RefCurve const ref = MakeRefT<T>(qc.u, qc.p, qc.Pw());
    T const c = std::cos(T(0.6));
    T const sn = std::sin(T(0.6));
    BRay<T> const ray(Vec3<T>(T(1.1) * c, T(1.1) * sn, T(4)), Vec3<T>(0, 0, -1));
    auto cut = MarkedCut<T>();
    EXPECT_FALSE(k.n.IterateRay(cut, ray, Empty<T>(), T(0.05), T(0)));
    ExpectUntouched(cut);
    SegCutLeg<T> leg;
    EXPECT_FALSE(k.n.IterateRayLeg(leg, ray, T(0.05), T(0)));
    EXPECT_EQ(leg.pos.m_obj, nullptr);
    EXPECT_EQ(leg.t, SegRayDistFBig<T>);
    Tally tally;
    CheckAgainstBrute(tally, k, ref, ray, Empty<T>(), -1, T(0.5), "wide bound");
    EXPECT_EQ(tally.checked, 1);
    EXPECT_EQ(tally.missed, 0);
    ASSERT_TRUE(k.n.IterateRay(cut, ray, Empty<T>(), T(0.5), T(0)));
    EXPECT_NEAR(cut.dist, T(0.1), SegRayDistFIsD<T> ? T(1e-9) : T(1e-5));
    EXPECT_NEAR(cut.pos.x, c, SegRayDistFIsD<T> ? T(1e-7) : T(1e-3));
    EXPECT_NEAR(cut.pos.y, sn, SegRayDistFIsD<T> ? T(1e-7) : T(1e-3));
}

// Ranges on the ray: a foot at parameter exactly 0 is in front; one just behind is not.
TYPED_TEST(SegRayT, RangeBoundsAreInclusive) {
    using T = TypeParam;
    CurveCase const& qc = SegRayDistFQuarterCircle();
    SegRayDistFKinds<T> const k(qc);
    // The origin on the curve's plane z = 0 and a vertical direction: every foot parameter is
    // the point's z over 1, exactly 0.
    BRay<T> const ray(Vec3<T>(T(0.6), T(0.8), T(0)), Vec3<T>(0, 0, 1));
    auto cut = MarkedCut<T>();
    ASSERT_TRUE(k.n.IterateRay(cut, ray, Front<T>(), T(0.01), T(0)));
    EXPECT_EQ(cut.pos.z, T(0));
    cut = MarkedCut<T>();
    EXPECT_FALSE(k.n.IterateRay(cut, ray, Range<T>(T(1e-3), SegRayDistFBig<T>), T(0.01), T(0)));
    ExpectUntouched(cut);
    EXPECT_TRUE(k.n.IterateRay(cut, ray, Range<T>(T(-1e-3), T(0)), T(0.01), T(0)));
    // A range of one value that is not 0 holds nothing.
    cut = MarkedCut<T>();
    EXPECT_FALSE(k.n.IterateRay(cut, ray, Range<T>(T(1), T(1)), T(0.01), T(0)));
    ExpectUntouched(cut);
}

// A curve wholly behind the origin: the front range rejects it, an empty range accepts it.
TYPED_TEST(SegRayT, CurveBehindTheEye) {
    using T = TypeParam;
    SegRayDistFKinds<T> const k(CurveCases()[0]);
    // The curve lies within x in [0, 6]; look along +x from x = 10 towards larger x.
    BRay<T> const ray(Vec3<T>(10, 0, 0), Vec3<T>(1, 0, 0));
    auto cut = MarkedCut<T>();
    EXPECT_FALSE(k.n.IterateRay(cut, ray, Front<T>(), SegRayDistFBig<T>, T(0)));
    ExpectUntouched(cut);
    EXPECT_TRUE(k.n.IterateRay(cut, ray, Empty<T>(), SegRayDistFBig<T>, T(0)));
    EXPECT_LT(cut.pos.x, T(10));
}

// A direction of no length: the distance is that from the origin, every foot parameter 0.
TYPED_TEST(SegRayT, ZeroDirectionMeasuresFromOrigin) {
    using T = TypeParam;
    CurveCase const& qc = SegRayDistFQuarterCircle();
    SegRayDistFKinds<T> const k(qc);
    BRay<T> const ray(Vec3<T>(T(2) * std::cos(T(0.9)), T(2) * std::sin(T(0.9)), T(0)),
                      Vec3<T>(0, 0, 0));
    auto cut = MarkedCut<T>();
    ASSERT_TRUE(k.n.IterateRay(cut, ray, Front<T>(), T(1.5), T(0)));
    EXPECT_NEAR(cut.dist, T(1), SegRayDistFIsD<T> ? T(1e-9) : T(1e-5));
    EXPECT_NEAR(cut.pos.x, std::cos(T(0.9)), SegRayDistFIsD<T> ? T(1e-7) : T(1e-3));
    EXPECT_NEAR(cut.pos.y, std::sin(T(0.9)), SegRayDistFIsD<T> ? T(1e-7) : T(1e-3));
}

TYPED_TEST(SegRayT, LegacyRecordTakesCopy) {
    using T = TypeParam;
    NurbsSegment<T> const z = Zigzag<T>(4);
    BRay<T> const ray(Vec3<T>(T(3.2), 0, 0), Vec3<T>(1, 0, 0));
    SegCutLeg<T> leg;
    leg.Set(Vec3<T>(7, 7, 7), T(9), T(9));
    Vec3<T> const* old = leg.pos.m_obj;
    BaseSegment<T> const& seg = z;
    ASSERT_TRUE(seg.IterateRayLeg(leg, ray, T(1e-6), T(0)));
    // The crossing nearest the origin.
    EXPECT_EQ(leg.t, T(3.5));
    EXPECT_EQ(leg.dist, T(0));
    ASSERT_NE(leg.pos.m_obj, nullptr);
    EXPECT_NE(leg.pos.m_obj, old);
    EXPECT_EQ(*leg.pos.m_obj, Vec3<T>(T(3.5), 0, 0));
    // The driver directly, with a range.
    SegCutLeg<T> leg2;
    ASSERT_TRUE((IterateSegRayFnc<T, NurbsSegment<T>, SegCutLeg<T>>(leg2, ray, Front<T>(), z,
                                                                    T(1e-6), T(0))));
    EXPECT_EQ(leg2.t, T(3.5));
    BRay<T> const back(Vec3<T>(T(3.2), 0, 0), Vec3<T>(-1, 0, 0));
    ASSERT_TRUE((IterateSegRayFnc<T, NurbsSegment<T>, SegCutLeg<T>>(leg2, back, Front<T>(), z,
                                                                    T(1e-6), T(0))));
    EXPECT_EQ(leg2.t, T(2.5));
}

TYPED_TEST(SegRayT, AxisOutsideTheViewsFindsNothing) {
    using T = TypeParam;
    NurbsSegment<T> const z = Zigzag<T>(2);
    BRay<T> const ray(Vec3<T>(-1, 0, 0), Vec3<T>(1, 0, 0));
    for (int axis : {-1, 8, 100}) {
        auto cut = MarkedCut<T>();
        EXPECT_FALSE((IterateSegRayAxisFnc<T, NurbsSegment<T>, SegCut<T, Vec3<T>>>(
            cut, ray, Empty<T>(), z, static_cast<e_PAxis>(axis), SegRayDistFBig<T>, T(0))));
        ExpectUntouched(cut);
    }
    // Without pieces there is nothing to search.
    NurbsSegment<T> const empty;
    auto cut = MarkedCut<T>();
    EXPECT_FALSE(empty.IterateRay(cut, ray, Empty<T>(), SegRayDistFBig<T>, T(0)));
    ExpectUntouched(cut);
}

TYPED_TEST(SegRayT, FunctorValuesAndPreferences) {
    using T = TypeParam;
    NurbsSegment<T> const seg(Vec3<T>(0, 3, 0), Vec3<T>(4, 3, 8));
    BRay<T> const ray(Vec3<T>(0, 0, 0), Vec3<T>(0, 0, 2)); // the z-axis
    T bound = SegRayDistFBig<T>;
    SegRayDistF<T, NurbsSegment<T>> a(&seg, &ray, &bound);
    SegRayDistF<T, NurbsSegment<T>> b(&seg, &ray, &bound);
    EXPECT_EQ(a.t, SegRayDistFBig<T>);
    EXPECT_FALSE(a.valid);
    a.Refresh(T(0)); // (0, 3, 0): 3 from the axis
    b.Refresh(T(1)); // (4, 3, 8): 5 from the axis
    EXPECT_EQ(a.value, T(3));
    EXPECT_EQ(b.value, T(5));
    EXPECT_TRUE(a.IsThisBetter(b)); // nearer the origin
    EXPECT_FALSE(b.IsThisBetter(a));
    // Chord centre (2, 3, 4) at sqrt(13) from the axis, radius sqrt(4 + 0 + 16) = sqrt(20).
    EXPECT_TRUE(a.IsInRange(b));
    EXPECT_NEAR(bound, std::sqrt(T(13)) + std::sqrt(T(20)), T(1e-5));

    // In the +X view (coordinates z and y) the ray is a point line along z: the distance is
    // measured in z and y from the foot on the ray.
    T bound2 = SegRayDistFBig<T>;
    SegRayDistAxisF<T, NurbsSegment<T>> ax(&seg, &ray, e_PAxisPosX, &bound2);
    EXPECT_EQ(ax.xi, 2);
    EXPECT_EQ(ax.yi, 1);
    ax.Refresh(T(1)); // (4, 3, 8): foot at z = 8 on the ray, view distance 3
    EXPECT_EQ(ax.value, T(3));
    SegRayDistAxisF<T, NurbsSegment<T>> az(&seg, &ray, e_PAxisPosZ, &bound2);
    EXPECT_EQ(az.xi, 0);
    EXPECT_EQ(az.yi, 1);
    az.Refresh(T(1)); // seen from above the ray is the point (0, 0): distance 5
    EXPECT_EQ(az.value, T(5));
    SegRayDistAxisF<T, NurbsSegment<T>> az0(&seg, &ray, e_PAxisPosZ, &bound2);
    az0.Refresh(T(0)); // (0, 3, 0)
    EXPECT_TRUE(az0.IsThisBetter(az));
    EXPECT_FALSE(az.IsThisBetter(az0));
    // Perspective axes have no view plane: both indices 0.
    SegRayDistAxisF<T, NurbsSegment<T>> ap(&seg, &ray, e_PAxisPersp, &bound2);
    EXPECT_EQ(ap.xi, 0);
    EXPECT_EQ(ap.yi, 0);
}

} // namespace
