#pragma once

// Random sampling for scattering copies: a point in a disc, a triangle chosen by area and a
// point inside a triangle; and the draw that the clone jitter uses.
//
// Every draw comes from the module's one generator (Rand), taken as an integer of 0 to
// 2^31 - 1: the standard library's rand() has a range that differs between platforms, and two
// builds must place the same copies from the same seed. Nothing here seeds the generator: an
// unseeded user sees a new scatter at every rebuild, a caller that seeds Rand::m_lcr_value
// gets a repeatable one. The order of the draws is part of the behaviour.
//
// Host user-interface thread only, like the generator itself.

#include "base/DynamicArray.h"
#include "base/Rand.h"
#include "base/Vec3.h"
#include "geom/elem/Points.h"

#include <cmath>
#include <numbers>

template <class T>
class BRand {
public:
    // The largest draw, 2^31 - 1.
    static constexpr int c_max = 2147483647;

    // One draw of the module generator: 0 to 2^31 - 1.
    static int Draw() { return static_cast<int>(Rand::Step() >> 1); }
    // One draw as a factor of 0 to 1, both ends included.
    static T Unit() { return static_cast<T>(Draw()) / static_cast<T>(c_max); }

    // p becomes a point of the disc of radius r around the origin in the XY plane (z = 0);
    // two draws: the angle, then the radius.
    static void RandCirclePnt(Vec3<T>& p, T r) {
        T const a = static_cast<T>(Draw());
        T const b = static_cast<T>(Draw());
        T const angle = T(-2) * std::numbers::pi_v<T> * a / T(2147483648.0);
        T const radius = std::sqrt(r * r * b / T(2147483648.0));
        p = Vec3<T>(radius * std::cos(angle), radius * std::sin(angle), T(0));
    }

    // The index of a triangle chosen with probability proportional to its area, from the
    // running sums of the triangle areas (entry i: area of triangles 0 to i). -1, with no
    // draw, for an empty array.
    static int RandTriIndex(DynamicArray<T>& sums) {
        int const n = sums.Length();
        if (n == 0) return -1;
        T const x = Unit() * sums[n - 1];
        return sums.FindBinTreeFloatHigh_legacy(static_cast<double>(x));
    }

    // p becomes a point inside the triangle of the stored points tri.x, tri.y, tri.z. Pairs of
    // draws are taken until they fall in the lower half of the unit square. Corner indices
    // outside the store leave p as it was.
    static void RandTrianglePnt(Vec3<T>& p, Points<T>& pts, Vec3<int>& tri) {
        int const n = pts.Length();
        for (int c = 0; c < 3; ++c)
            if (tri[c] < 0 || tri[c] >= n) return;
        T b;
        T a;
        do {
            b = Unit();
            a = Unit();
        } while (b + a > T(1));
        Vec3<T> const& px = pts.m_pnts[tri.x].m_pos;
        Vec3<T> const& py = pts.m_pnts[tri.y].m_pos;
        Vec3<T> const& pz = pts.m_pnts[tri.z].m_pos;
        p = px * b + py * a + pz * (T(1) - b - a);
    }
};
