// N-gon splitting and its two piece scores, compiled for their three instances.

#include "geom/elem/ConvertPolygon2.h"

#include "base/Line.h"
#include "base/PlanarPolygon.h"

#include <cmath>
#include <limits>
#include <numbers>

namespace {

// The 2-D cross product u x w.
template <class T>
T Cross2(Vec2<T> const& u, Vec2<T> const& w) {
    // Positive when w points to the left of u in an anticlockwise frame: u = (1, 0) and w = (0, 1)
    // give 1, and swapping them gives -1. Collinear vectors give 0.
    return u.x * w.y - u.y * w.x;
}

// The point-in-triangle test runs in double for both real types.
template <class T>
bool InTriangleD(Vec2<T> const& p, Vec2<T> const& a, Vec2<T> const& b, Vec2<T> const& c, bool acw) {
    auto const d = [](Vec2<T> const& v) { return Vec2<double>(double(v.x), double(v.y)); };
    return IsPntInTriangleFnc<double>(d(p), d(a), d(b), d(c), acw);
}

// The corner angle at the second of three points, unsigned in [0, pi]; -1 for a zero leg.
template <class T, class A>
T CornerAngle(A const& pts, int a, int o, int b) {
    return Angle3pnt2D<T>(pts[a], pts[o], pts[b]);
}

} // namespace

// Walks the piece as a closed ring, so the two corners at the cut are scored along with the inner
// ones. For a rhombus with angles of 60 and 120 degrees each corner is off by pi/6, the sum is
// about 2.094 and the score is 4 / 2.094, about 1.91.
template <class T, class A>
T NGonRatioUniform(A const& points2d, DynamicArray<int> const& rem, Interval const& piece) {
    int const m = piece.count;
    // Leaves before m serves as a divisor in the modulo and in the regular angle.
    if (m <= 0) return std::numeric_limits<T>::max();
    int const r = rem.Length();
    // The inner modulo closes the piece on itself and the outer one wraps around the remainder.
    // With start 4, m = 3 and r = 5, i = 0, 1, 2 read places 4, 0, 1, and i = 3 comes back to
    // place 4.
    auto const at = [&](int i) { return rem[(piece.start + i % m) % r]; };
    T const regular = std::numbers::pi_v<T> - T(2) * std::numbers::pi_v<T> / T(m);
    T sum = T(0);
    // The angle is measured at the middle point at(i + 1), so the last i covers the piece's start
    // corner and each corner counts once. A zero leg enters as -1 and adds the regular angle plus
    // 1, which lowers the score.
    for (int i = 0; i < m; ++i)
        sum += std::abs(CornerAngle<T>(points2d, at(i), at(i + 1), at(i + 2)) - regular);
    if (sum == T(0)) return std::numeric_limits<T>::max();
    return T(m) / sum;
}

// A triangle can have only one right angle, so its best corner decides; a quad is judged by all
// four. An equilateral triangle and a rhombus of 60 and 120 degrees both deviate by pi/6 and score
// about 1.91.
template <class T, class A>
T NGonRatioQUADTRI_90DEG(A const& points2d, DynamicArray<int> const& rem, Interval const& piece) {
    int const m = piece.count;
    // A score of 0 cannot pass the strict comparison with the starting best score of 0, so mode 2
    // tries larger sizes but does not pick them.
    if (m != 3 && m != 4) return T(0);
    int const r = rem.Length();
    auto const at = [&](int i) { return rem[(piece.start + i % m) % r]; };
    T const right = std::numbers::pi_v<T> / T(2);
    // The triangle case searches for a minimum and starts at the top; the quad case sums and
    // starts at 0.
    T dev = m == 3 ? std::numeric_limits<T>::max() : T(0);
    for (int i = 0; i < m; ++i) {
        T const d = std::abs(CornerAngle<T>(points2d, at(i), at(i + 1), at(i + 2)) - right);
        if (m == 3) {
            if (d < dev) dev = d;
        } else {
            dev += d;
        }
    }
    if (m == 4) dev /= T(4);
    if (dev == T(0)) return std::numeric_limits<T>::max();
    return T(1) / dev;
}

// Each round tries every start k with growing sizes j on the remaining ring, then cuts the best
// piece found. rem holds places in ids rather than the ids themselves, so a vertex listed twice
// keeps two separate places. A cut of c corners removes c - 2 entries, at least one, which is what
// ends the loop.
template <class T, class A>
void _ConvertPolygon2(Container<DynamicArray<int>>& pieceIds,
                      Container<DynamicArray<int>>& pieceVertices, A const& points2d,
                      DynamicArray<int> const& ids, int maxCorners, int mode, bool acw) {
    int const n = ids.Length();
    int const limit = maxCorners > 2 ? maxCorners : 2;
    DynamicArray<int> rem(n > 0 ? n : 0, ReserveMem{});
    for (int k = 0; k < n; ++k) rem.AddFast(k);

    while (rem.Length() > 0) {
        int const r = rem.Length();
        auto const at = [&](int i) { return rem[i % r]; };
        Interval best{-1, 0};
        T bestScore = T(0);
        // A cut that is not the last leaves three entries or more, so this test matters for input
        // lists of one or two ids.
        if (r >= 3) {
            for (int k = 0; k < r; ++k) {
                for (int j = 3; j <= r && j <= limit; ++j) {
                    int const f = at(k);
                    int const s = at(k + 1);
                    int const c = at(k + j - 1);
                    int const b = at(k + j - 2);
                    int const a = at(k + j - 3);
                    Vec2<T> const& F = points2d[f];
                    Vec2<T> const& S = points2d[s];
                    Vec2<T> const& C = points2d[c];
                    Vec2<T> const& B = points2d[b];
                    Vec2<T> const& Av = points2d[a];
                    // The turn at B and the turn at F across the closing cut from C.
                    T const t1 = Cross2(B - Av, C - B);
                    T const t2 = Cross2(F - C, S - F);
                    bool const turnsOk =
                        acw ? (t1 >= T(0) && t2 >= T(0)) : (t1 <= T(0) && t2 <= T(0));
                    // The inner vertices before B had their turns tested at the smaller sizes of
                    // this start; F is tested again because its incoming edge is the new cut. A
                    // turn of 0 passes, so collinear vertices may stay in a piece. A wrong turn at
                    // B would remain inside every larger piece from k, hence break and not
                    // continue.
                    if (!turnsOk) break;
                    // Only the triangle the last vertex added can hold another vertex: the
                    // smaller pieces were tested at the smaller sizes.
                    bool empty = true;
                    // A piece that takes the whole remainder has no other vertex to test.
                    if (j < r) {
                        bool const triAcw = Cross2(C - B, F - C) > T(0);
                        for (int i = j; i < r; ++i) {
                            int const x = at(k + i);
                            int const id = ids[x];
                            // An entry with the id of a corner is that same vertex listed again,
                            // so it does not count as a foreign vertex in the triangle.
                            if (id == ids[f] || id == ids[b] || id == ids[c]) continue;
                            if (InTriangleD(points2d[x], B, C, F, triAcw)) {
                                empty = false;
                                break;
                            }
                        }
                    }
                    // Larger pieces from this start would still contain this triangle, so the
                    // search goes on with the next start.
                    if (!empty) break;
                    Interval const piece{k, j};
                    // Size outranks score here: a first quad replaces any triangle, however
                    // regular, and the score decides only between pieces of equal size.
                    if (mode == 0) {
                        T const score = NGonRatioUniform<T, A>(points2d, rem, piece);
                        if (j > best.count || (j == best.count && score > bestScore)) {
                            best = piece;
                            bestScore = score;
                        }
                    } else if (mode == 1 || mode == 2) {
                        T const score = mode == 1
                                            ? NGonRatioUniform<T, A>(points2d, rem, piece)
                                            : NGonRatioQUADTRI_90DEG<T, A>(points2d, rem, piece);
                        // The comparison is strict, so among equal scores the piece found first,
                        // at the lowest start, stays.
                        if (score > bestScore) {
                            best = piece;
                            bestScore = score;
                        }
                    }
                }
            }
        }
        // Without a cut the remainder would not shrink and the loop would run forever.
        if (best.count == 0) return;

        DynamicArray<int>& verts = pieceVertices.AddEmptyM(n);
        DynamicArray<int>& pids = pieceIds.AddEmptyM(n);
        verts.ReAllocMem(best.count);
        pids.ReAllocMem(best.count);
        for (int i = 0; i < best.count; ++i) {
            int const v = at(best.start + i);
            verts.AddFast(v);
            pids.AddFast(ids[v]);
        }
        // With r = 6, start 4 and count 4 the piece holds places 4, 5, 0, 1. The deletion below
        // then runs from place 5 around to place 0, and four entries remain.
        if (best.count == r) return;
        // The piece's inner vertices leave the remainder; its cut becomes an edge.
        DeleteArrayInterval(rem.m_buffer, rem.m_length, (best.start + 1) % r,
                            (best.start + best.count - 2) % r);
    }
}

// The header declares these instances extern, so users link against the code generated here. A new
// point container needs a line in both places.
template void _ConvertPolygon2<double, DynamicArray<Vec2<double>>>(
    Container<DynamicArray<int>>&, Container<DynamicArray<int>>&, DynamicArray<Vec2<double>> const&,
    DynamicArray<int> const&, int, int, bool);
template void _ConvertPolygon2<double, VectorArray<Vec2<double>, double>>(
    Container<DynamicArray<int>>&, Container<DynamicArray<int>>&,
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, int, int, bool);
template void _ConvertPolygon2<float, DynamicArray<Vec2<float>>>(Container<DynamicArray<int>>&,
                                                                 Container<DynamicArray<int>>&,
                                                                 DynamicArray<Vec2<float>> const&,
                                                                 DynamicArray<int> const&, int, int,
                                                                 bool);
template double
NGonRatioUniform<double, DynamicArray<Vec2<double>>>(DynamicArray<Vec2<double>> const&,
                                                     DynamicArray<int> const&, Interval const&);
template double NGonRatioUniform<double, VectorArray<Vec2<double>, double>>(
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, Interval const&);
template float NGonRatioUniform<float, DynamicArray<Vec2<float>>>(DynamicArray<Vec2<float>> const&,
                                                                  DynamicArray<int> const&,
                                                                  Interval const&);
template double NGonRatioQUADTRI_90DEG<double, DynamicArray<Vec2<double>>>(
    DynamicArray<Vec2<double>> const&, DynamicArray<int> const&, Interval const&);
template double NGonRatioQUADTRI_90DEG<double, VectorArray<Vec2<double>, double>>(
    VectorArray<Vec2<double>, double> const&, DynamicArray<int> const&, Interval const&);
template float
NGonRatioQUADTRI_90DEG<float, DynamicArray<Vec2<float>>>(DynamicArray<Vec2<float>> const&,
                                                         DynamicArray<int> const&, Interval const&);
