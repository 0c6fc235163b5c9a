// NURBS evaluation and knot operations: curve points and derivatives of a rational cubic of
// 100 spans at a million parameters, knot insertion and degree elevation, and points of a
// rational bicubic surface on a 64 x 64 grid of parameters.

#include "base/ObjectGrid.h"
#include "geom/knot/BKnot.h"
#include "geom/knot/BasisFuns.h"
#include "geom/knot/DegreeElevate.h"
#include "geom/knot/KnotInsert.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int kSpans = 100;
constexpr int kParams = 1000000;

// Input shared by the curve benchmarks: a knot, rational control points and the parameters to
// evaluate. It is built before the timed loop, and benchmarks that modify the curve work on
// copies.
template <class T>
struct Curve {
    BKnot<T> knot;
    ObjectArray<PntPw<T>> cp;
    DynamicArray<T> params;

    Curve(int degree, int spans) {
        // A curve with simple inner knots has spans + degree control points: 103 for a cubic of
        // 100 spans, 102 for a quadratic.
        int const n = spans + degree;
        knot.AllocDefKnot(static_cast<e_p>(degree), false, n);
        cp.ReAlloc(n);
        for (int i = 0; i < n; ++i) {
            // The weights cycle through 0.75, 1.0 and 1.25 for i = 0, 1, 2, so they stay positive
            // and the division by h.w is well defined.
            T const w = T(0.75) + T(0.5) * T((i * 7) % 3) / T(2);
            // Points are stored in homogeneous form, with x, y and z already multiplied by w.
            // Evaluation can then sum all four components alike and divide once at the end.
            cp[i].m_pw = Vec4<T>(T(std::cos(0.3 * i)) * w, T(std::sin(0.7 * i)) * w, T(i) * w, w);
        }
        params.ReAlloc(kParams);
        // Dividing by kParams - 1 makes the last parameter exactly 1, so the end of the curve is
        // evaluated too.
        for (int k = 0; k < kParams; ++k) params[k] = T(k) / T(kParams - 1);
    }
};

template <class T>
void BM_CurvePoint(benchmark::State& state) {
    Curve<T> const c(3, kSpans);
    int const p = c.knot.m_p;
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        for (int k = 0; k < kParams; ++k) {
            T const u = c.params[k];
            int const span = c.knot.FindSpan(u);
            // Four entries suffice for degree 3, which has p + 1 nonzero basis functions per span;
            // a higher degree needs a larger array.
            T N[4];
            BasisFuns(N, span, u, c.knot);
            Vec4<T> h(0, 0, 0, 0);
            // Only control points span - p to span affect this parameter: span 3 of the cubic uses
            // points 0 to 3.
            for (int j = 0; j <= p; ++j) h = h + c.cp[span - p + j].m_pw * N[j];
            acc += Vec3<T>(h.x, h.y, h.z) / h.w;
        }
        // The accumulated sum is handed to the library so that the compiler cannot drop the
        // evaluation as unused.
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}

template <class T>
void BM_CurveFirstDerivative(benchmark::State& state) {
    Curve<T> const c(3, kSpans);
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        for (int k = 0; k < kParams; ++k) {
            // Two entries each, for the value and the first derivative. A and w hold the
            // derivatives of the weighted point and of the weight, which RatCurveDerivs combines
            // by the quotient rule into C.
            Vec3<T> A[2];
            T w[2];
            Vec3<T> C[2];
            CurveDerivsAlg1(c.knot, c.cp, c.params[k], 1, A, w);
            RatCurveDerivs(A, w, 1, C);
            acc += C[1];
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}

template <class T>
void BM_DersBasisFuns(benchmark::State& state) {
    Curve<T> const c(3, kSpans);
    // The highest derivative order computed. The 4 x 4 table has rows for orders 0 to 3, so the
    // registered arguments must not exceed 3.
    int const n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        T acc = T(0);
        for (int k = 0; k < kParams; ++k) {
            T const u = c.params[k];
            StaticArray<StaticArray<T, 4, 4>, 4, 4> ders;
            DersBasisFuns(c.knot.FindSpan(u), u, n, c.knot, ders);
            acc += ders[n][1];
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kParams);
}

// Inserts one knot into the middle of every span of a cubic of 100 spans, one by one.
void BM_KnotInsertion(benchmark::State& state) {
    Curve<double> const c(3, kSpans);
    for (auto _ : state) {
        // Insertion changes the knot and the control points in place, so every iteration needs
        // fresh copies; the pause keeps the copying out of the time.
        state.PauseTiming();
        BKnot<double> k(c.knot);
        ObjectArray<PntPw<double>> cp(c.cp);
        state.ResumeTiming();
        for (int s = 0; s < kSpans; ++s) {
            // The midpoints 0.005, 0.015 and so on never meet an existing knot. Each insertion
            // adds one control point, so the arrays grow from 103 to 203 and later insertions
            // handle more data than earlier ones.
            double const u = (s + 0.5) / kSpans;
            InsertCurKnotFnc<double, PntPw<double>, Vec4<double>>(cp, k, false, u, kSpans);
        }
        benchmark::DoNotOptimize(cp.m_buffer);
    }
    state.SetItemsProcessed(state.iterations() * kSpans);
}

// Raises a quadratic of 100 spans to a cubic.
void BM_DegreeElevation(benchmark::State& state) {
    Curve<double> const c(2, kSpans);
    // The outputs live outside the loop, so each pass starts with the result of the previous one
    // still in them.
    ObjectArray<PntPw<double>> out;
    BKnot<double> k;
    for (auto _ : state) {
        DegreeElevateSeg<double, PntPw<double>, Vec4<double>>(out, k, c.cp, c.knot, 3);
        benchmark::DoNotOptimize(out.m_buffer);
    }
    // Items are the source spans, not the resulting control points, of which a cubic with 99
    // double inner knots has 202.
    state.SetItemsProcessed(state.iterations() * kSpans);
}

// A rational bicubic surface of 10 x 10 spans evaluated at a 64 x 64 grid of parameters: the
// span search and basis functions in both directions, then the 4 x 4 tensor-product sum.
constexpr int kSurfGrid = 64;

template <class T>
void BM_SurfacePoint(benchmark::State& state) {
    int const spans = 10;
    int const n = spans + 3;
    BKnot<T> ku;
    BKnot<T> kv;
    ku.AllocDefKnot(e_p3, false, n);
    kv.AllocDefKnot(e_p3, false, n);
    ObjectGrid<PntPw<T>> cp;
    AllocObjGridFnc(cp.m_rows, cp.m_count_u, cp.m_count_v, cp.m_capacity_u, cp.m_capacity_v, n, n);
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            // The weights are again 0.75, 1.0 or 1.25; for i = 1, j = 2 the remainder of 13 by 3
            // is 1, giving 1.0.
            T const w = T(0.75) + T(0.25) * T((i * 3 + j * 5) % 3);
            cp[i][j].m_pw = Vec4<T>(T(i) * w, T(j) * w, T(std::sin(0.4 * i + 0.3 * j)) * w, w);
        }
    DynamicArray<T> params(kSurfGrid);
    for (int k = 0; k < kSurfGrid; ++k) params[k] = T(k) / T(kSurfGrid - 1);
    for (auto _ : state) {
        Vec3<T> acc(0, 0, 0);
        for (int a = 0; a < kSurfGrid; ++a) {
            T const u = params[a];
            // The u span and basis are found once per outer step and reused for 64 values of v,
            // while the v side is recomputed at every grid point: 64 u evaluations against 4096
            // for v.
            int const su = ku.FindSpan(u);
            T Nu[4];
            BasisFuns(Nu, su, u, ku);
            for (int b = 0; b < kSurfGrid; ++b) {
                T const v = params[b];
                int const sv = kv.FindSpan(v);
                T Nv[4];
                BasisFuns(Nv, sv, v, kv);
                Vec4<T> h(0, 0, 0, 0);
                for (int r = 0; r <= 3; ++r) {
                    // Points to the first of the four control points in this row that affect v, so
                    // the inner loop can index from 0.
                    PntPw<T> const* row = cp[su - 3 + r] + (sv - 3);
                    Vec4<T> t(0, 0, 0, 0);
                    for (int s = 0; s <= 3; ++s) t = t + row[s].m_pw * Nv[s];
                    // Each row is first reduced along v to one homogeneous point, then weighted by
                    // its u basis value. The division by the weight waits until all four rows are
                    // summed.
                    h = h + t * Nu[r];
                }
                acc += Vec3<T>(h.x, h.y, h.z) / h.w;
            }
        }
        benchmark::DoNotOptimize(acc);
    }
    state.SetItemsProcessed(state.iterations() * kSurfGrid * kSurfGrid);
}

} // namespace

BENCHMARK(BM_CurvePoint<double>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurvePoint<float>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFirstDerivative<double>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurveFirstDerivative<float>)->Unit(benchmark::kMillisecond);
// The argument is the derivative order n, so the three runs show the cost of each further
// derivative.
BENCHMARK(BM_DersBasisFuns<double>)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KnotInsertion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DegreeElevation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfacePoint<double>)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SurfacePoint<float>)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
