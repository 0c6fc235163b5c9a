#include "geom/knot/Loft.h"

#include "geom/knot/Param.h"
#include "geom/knot/SurfInterpolate.h"

template <class T>
bool LoftGrid(DynamicGrid<Vec4<T>>& Pw, BKnot<T>& KV, BKnot<T> const& KU,
              DynamicGrid<Vec4<T>> const& A, bool closed, VectorArray<Vec3<T>, T> const* S0,
              VectorArray<Vec3<T>, T> const* S1) {
    int const n = A.m_count_v;
    if (n < 2 || A.m_count_u < 1) return false;
    // A periodic cross direction has no first or last curve to prescribe differences at.
    if (closed && (S0 || S1)) return false;
    DynamicArray<T> v;
    CalcParamAverageVkEq95<T, Vec4<T>>(v, A, closed);
    if (v.m_length != (closed ? n + 1 : n)) return false;
    // Equal parameters come from neighbouring curves that coincide in every row that counts:
    // the system would be singular.
    for (int k = 1; k < v.m_length; ++k)
        if (!(v[k] > v[k - 1])) return false;
    int const c = n + (S0 ? 1 : 0) + (S1 ? 1 : 0);
    int const degree = c == 2 ? 1 : (c == 3 ? 2 : 3);
    BKnot<T> kv;
    kv.AllocKnotEq98(v, n, degree, closed, S0 != nullptr, S1 != nullptr);
    DynamicGrid<Vec4<T>> out;
    if (!InterpolatePwFromRu<T, Vec4<T>>(out, v, KU, kv, A, S0, S1)) return false;
    Pw = out;
    KV = kv;
    return true;
}

template bool LoftGrid<double>(DynamicGrid<Vec4<double>>&, BKnot<double>&, BKnot<double> const&,
                               DynamicGrid<Vec4<double>> const&, bool,
                               VectorArray<Vec3<double>, double> const*,
                               VectorArray<Vec3<double>, double> const*);
