// The out-of-line members of BBox and BBox2D, compiled once for their instances.

#include "base/BBox.h"

#include "base/DynamicArray.h"

#include <cmath>
#include <type_traits>

// ---- BBox --------------------------------------------------------------------------------------

template <class T>
void BBox<T>::Set(DynamicArray<Vec3<T>> const& pts) {
    Set(pts.m_buffer, pts.m_length);
}

template <class T>
bool BBox<T>::IsBoxColl(Vec3<T> const& aMin, Vec3<T> const& aMax, Vec3<T> const& o,
                        Vec3<T> const& i, Vec3<T> const& j, Vec3<T> const& k, Vec3<T> const& bMin,
                        Vec3<T> const& bMax) {
    // B's corners in A's frame, and A's corners in B's frame.
    Vec3<T> corners[8];
    for (int c = 0; c < 8; ++c) {
        T const x = (c & 1) != 0 ? bMax.x : bMin.x;
        T const y = (c & 2) != 0 ? bMax.y : bMin.y;
        T const z = (c & 4) != 0 ? bMax.z : bMin.z;
        corners[c] = o + i * x + j * y + k * z;
    }
    BBox inA;
    inA.Set(corners, 8);
    for (int a = 0; a < 3; ++a)
        if (aMax[a] < inA.min[a] || aMin[a] > inA.max[a]) return false;

    for (int c = 0; c < 8; ++c) {
        Vec3<T> const p((c & 1) != 0 ? aMax.x : aMin.x, (c & 2) != 0 ? aMax.y : aMin.y,
                        (c & 4) != 0 ? aMax.z : aMin.z);
        Vec3<T> const d = p - o;
        corners[c] = Vec3<T>(d.Dot(i), d.Dot(j), d.Dot(k));
    }
    BBox inB;
    inB.Set(corners, 8);
    for (int a = 0; a < 3; ++a)
        if (inB.min[a] > bMax[a] || bMin[a] > inB.max[a]) return false;
    return true;
}

// ---- BBox2D ------------------------------------------------------------------------------------

template <class T>
int BBox2D<T>::FindIsland(DynamicArray<BBox2D> const& boxes) {
    int r = 0;
    for (int k = 1; k < boxes.m_length; ++k) {
        BBox2D const& cur = boxes[r];
        BBox2D const& b = boxes[k];
        if (cur.min.x >= b.min.x && cur.min.y >= b.min.y && b.max.x >= cur.max.x &&
            b.max.y >= cur.max.y)
            r = k;
    }
    return r;
}

// v + s·f with f one of ±1 and ±0.5. The int instance computes in double and truncates toward
// zero, so that half a size is not lost before the sum is formed.
template <class T>
static T Moved(T v, T s, double f) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>(static_cast<double>(v) + static_cast<double>(s) * f);
    else
        return v + s * static_cast<T>(f);
}

// (a + b)·0.5; the int instance sums in double (no overflow) and truncates toward zero.
template <class T>
static T Middle(T a, T b) {
    if constexpr (std::is_integral_v<T>)
        return static_cast<T>((static_cast<double>(a) + static_cast<double>(b)) * 0.5);
    else
        return (a + b) * static_cast<T>(0.5);
}

template <class T>
Vec2<T> BBox2D<T>::CalcCagePnt(e_Cage9 c) const {
    switch (c) {
    case e_Cage9MaxMin:
        return Vec2<T>(max.x, min.y);
    case e_Cage9Max:
        return max;
    case e_Cage9MinMax:
        return Vec2<T>(min.x, max.y);
    case e_Cage9MidMinY:
        return Vec2<T>(Middle(min.x, max.x), min.y);
    case e_Cage9MidMaxX:
        return Vec2<T>(max.x, Middle(min.y, max.y));
    case e_Cage9MidMaxY:
        return Vec2<T>(Middle(min.x, max.x), max.y);
    case e_Cage9MidMinX:
        return Vec2<T>(min.x, Middle(min.y, max.y));
    case e_Cage9Centre:
        return Vec2<T>(Middle(min.x, max.x), Middle(min.y, max.y));
    default:
        return min;
    }
}

template <class T>
void BBox2D<T>::ExpandPivot(Vec2<T> const& s, e_Cage9 c) {
    // How far each side moves, in units of s: min x, max x, min y, max y.
    static constexpr double k_moves[9][4] = {
        {0, 1, 0, 1},       {-1, 0, 0, 1},     {-1, 0, -1, 0},
        {0, 1, -1, 0},      {-0.5, 0.5, 0, 1}, {-1, 0, -0.5, 0.5},
        {-0.5, 0.5, -1, 0}, {0, 1, -0.5, 0.5}, {-1, 1, -1, 1},
    };
    if (c < 0 || c > 8) return;
    double const* f = k_moves[c];
    if (f[0] != 0) min.x = Moved(min.x, s.x, f[0]);
    if (f[1] != 0) max.x = Moved(max.x, s.x, f[1]);
    if (f[2] != 0) min.y = Moved(min.y, s.y, f[2]);
    if (f[3] != 0) max.y = Moved(max.y, s.y, f[3]);
}

template <class T>
void BBox2D<T>::Quantize(T step) {
    if (!(step > T(0))) return;
    // The largest double below one half: a quotient just below .5 must not reach the next
    // integer when the half is added.
    constexpr double k_half = 0.49999999999999994;
    auto const snap = [step](T& v) {
        // In double also for int and float, so that the int instance rounds rather than
        // dividing with truncation.
        double const q = static_cast<double>(v) / static_cast<double>(step);
        int const n = static_cast<int>(std::signbit(q) ? q - k_half : q + k_half);
        if constexpr (std::is_integral_v<T>) {
            // The nearest multiple may lie just beyond the int range: keep the nearest one
            // inside it rather than overflowing.
            long long const m = static_cast<long long>(n) * step;
            long long const lim = s_big;
            v = static_cast<T>(m > lim ? m - step : (m < -lim ? m + step : m));
        } else {
            v = static_cast<T>(n) * step;
        }
    };
    snap(min.x);
    snap(min.y);
    snap(max.x);
    snap(max.y);
}

template class BBox<double>;
template class BBox<float>;
template class BBox2D<double>;
template class BBox2D<float>;
template class BBox2D<int>;
