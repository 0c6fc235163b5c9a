/*
 * Answers geometric questions about a point array and edits it in place, working straight on the
 * buffer and length inherited from DynamicArray. The queries scan linearly and report an index, a
 * count or a small code, with -1 where no answer exists. The corner search reduces to the
 * nearest-point search, and the spike removal and flatness test lean on the angle and normalising
 * rules of Vec3. The instances at the end supply the code that the header's extern declarations
 * refer to.
 */
#include "base/VectorArray.h"

#include <cmath>

template <class V, class T>
bool VectorArray<V, T>::IsClosed() const requires std::is_same_v<V, Vec3<double>> {
    int const n = this->m_length;
    // The count is tested first, which also keeps an empty array from being indexed; A, B, A is
    // closed, A, A is not.
    return n >= 3 && this->m_buffer[n - 1] == this->m_buffer[0];
}

template <class V, class T>
int VectorArray<V, T>::IsFlatness(double tol) const requires std::is_same_v<V, Vec3<double>> {
    V const* const p = this->m_buffer;
    int const n = this->m_length;
    if (n < 3) return -1;
    V const& base = p[0];
    double const tol2 = tol * tol;

    // The point farthest from the base (the first on a tie).
    int far = 1;
    double farDist = p[1].DistSq(base);
    for (int m = 2; m < n; ++m) {
        double const d = p[m].DistSq(base);
        if (d > farDist) {
            farDist = d;
            far = m;
        }
    }
    // With tol 0, coincident points pass this test (0 < 0 is false); u is then the zero vector and
    // the next search finds no side point.
    if (farDist < tol2) return -1; // every point lies within tol of the base

    // The point farthest from the line base + t·u. When every point lies exactly on that
    // line none is found (possible with tol 0): there is no plane to speak of.
    V const u = (p[far] - base).Unit();
    int side = -1;
    double sideDist = 0.0;
    for (int m = 1; m < n; ++m) {
        V const w = p[m] - base;
        double const along = u.Dot(w);
        // Pythagoras gives the squared distance from the line: u = (1, 0, 0) and w = (3, 4, 0)
        // give 25 - 9 = 16. Rounding may make it slightly negative, which never beats the starting
        // 0.
        double const d = w.LengthSq() - along * along;
        if (d > sideDist) {
            sideDist = d;
            side = m;
        }
    }
    if (side < 0 || sideDist < tol2) return -1;

    V const normal = u.Cross((p[side] - base).Unit()).Unit();
    double const nn = normal.Dot(normal);
    for (int m = 1; m < n; ++m) {
        // The signed distance from the plane through base; a zero normal would give 0 for every
        // point.
        double const t = nn == 0.0 ? 0.0 : (p[m] - base).Dot(normal) / nn;
        if (t > tol || t < -tol) return 1;
    }
    return 0;
}

template <class V, class T>
int VectorArray<V, T>::Find3DifferentNormals(
    DynamicArray<int>& idx) const requires std::is_same_v<V, Vec3<double>> {
    constexpr double kSame = 0.001;
    V const* const p = this->m_buffer;
    int const n = this->m_length;
    idx.ReAlloc(3);
    idx[0] = 0;
    int second = -1;
    for (int m = 1; m < n && second < 0; ++m)
        if (p[m].Angle(p[0]) > kSame) second = m;
    if (second < 0) {
        idx.ReAlloc(1);
        return 1;
    }
    idx[1] = second;
    // Starting after second loses nothing, since the elements skipped before it matched the first
    // direction.
    for (int q = second + 1; q < n; ++q) {
        if (p[q].Angle(p[0]) > kSame && p[q].Angle(p[second]) > kSame) {
            idx[2] = q;
            return 3;
        }
    }
    idx.ReAlloc(2);
    return 2;
}

template <class V, class T>
int VectorArray<V, T>::FindNearestPnt(V const& pt) const
    requires(std::is_same_v<V, Vec3<double>> || std::is_same_v<V, Vec2<double>>) {
    int best = -1;
    double bestDist = 0.0;
    for (int m = 0; m < this->m_length; ++m) {
        double const d = this->m_buffer[m].DistSq(pt);
        // The first element is taken whatever its distance; the strict comparison then keeps the
        // lower index on a tie.
        if (best < 0 || d < bestDist) {
            best = m;
            bestDist = d;
        }
    }
    return best;
}

template <class V, class T>
int VectorArray<V, T>::FindCornerPoint2D(
    e_AcwCorn4 corner) const requires std::is_same_v<V, Vec2<double>> {
    V const* const p = this->m_buffer;
    int const n = this->m_length;
    if (n <= 0) return -1;
    V lo = p[0];
    V hi = p[0];
    for (int m = 1; m < n; ++m) {
        lo.x = std::fmin(lo.x, p[m].x);
        lo.y = std::fmin(lo.y, p[m].y);
        hi.x = std::fmax(hi.x, p[m].x);
        hi.y = std::fmax(hi.y, p[m].y);
    }
    V target = p[0];
    switch (corner) {
    case e_AcwCornLowLeft:
        target = lo;
        break;
    case e_AcwCornLowRight:
        target = V(hi.x, lo.y);
        break;
    case e_AcwCornHighRight:
        target = hi;
        break;
    case e_AcwCornHighLeft:
        target = V(lo.x, hi.y);
        break;
    }
    // For (0, 0), (4, 1), (1, 3) the high right corner is (4, 3); the squared distances 25, 4, 9
    // give index 1.
    return FindNearestPnt(target);
}

template <class V, class T>
void VectorArray<V, T>::FixScratch(double limit) requires std::is_same_v<V, Vec3<double>> {
    // The length is read again after every removal; the index moves on either way.
    for (int m = 1; m < this->m_length - 1; ++m) {
        V const* const p = this->m_buffer;
        if (V::Angle3pnt(p[m - 1], p[m], p[m + 1]) < limit) this->Delete(m);
    }
}

template <class V, class T>
void VectorArray<V, T>::AritmeticRotAcw(
    double a, DynamicArray<int> const& idx) requires std::is_same_v<V, Vec2<double>> {
    double const c = std::cos(a);
    double const s = std::sin(a);
    for (int k = 0; k < idx.m_length; ++k) {
        V& v = this->m_buffer[idx[k]];
        // Both components are computed from the old v before the assignment. The indexes are used
        // unchecked, so each must lie inside the array.
        v = V(v.x * c - v.y * s, v.x * s + v.y * c);
    }
}

// Only members whose requires clause holds are instantiated, so the Vec4, float and int arrays get
// none of these queries.
template class VectorArray<Vec2<double>, double>;
template class VectorArray<Vec3<double>, double>;
template class VectorArray<Vec4<double>, double>;
template class VectorArray<Vec2<float>, float>;
template class VectorArray<Vec3<float>, float>;
template class VectorArray<Vec4<float>, float>;
template class VectorArray<Vec2<int>, int>;
