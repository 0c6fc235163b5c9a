#include "geom/loop/ChainBends.h"

#include <cmath>
#include <limits>

namespace {

// The chain without its repeated points (within tol), and without a last point that repeats
// the first when the chain closes.
template <class T>
void ChainBendsDistinct(VectorArray<Vec3<T>, T>& out, VectorArray<Vec3<T>, T> const& pts,
                        bool& closed, T tol) {
    for (int i = 0; i < pts.Length(); ++i)
        if (out.Length() == 0 || out[out.Length() - 1].Dist(pts[i]) > tol)
            out.Add(pts[i], pts.Length());
    if (out.Length() > 2 && out[0].Dist(out[out.Length() - 1]) <= tol) {
        out.Delete(out.Length() - 1);
        closed = true;
    }
    if (out.Length() < 3) closed = false;
}

// How far the bend at a corner (entered along the unit a, left along the unit b) moves the ends
// of the offsets of one of its legs, per unit of offset: the offset at o (across the leg) ends
// o . w short of the corner, where w points to the inside of the bend across that leg, of
// length tan(turn / 2). For the leg leaving the corner w = ((a . b) b - a) / (1 + a . b), for
// the one entering it (b - (a . b) a) / (1 + a . b). A bend that turns back on itself has no
// mitre at all: the builders end their faces square there (or fold them) by their own rules,
// and it moves nothing here.
template <class T>
Vec3<T> ChainBendsPull(Vec3<T> const& a, Vec3<T> const& b, bool leaving) {
    T const c = a.Dot(b);
    T const onePlusCos = T(1) + c;
    if (!(onePlusCos > std::sqrt(std::numeric_limits<T>::epsilon()))) return Vec3<T>(0, 0, 0);
    return (leaving ? b * c - a : b - a * c) * (T(1) / onePlusCos);
}

} // namespace

template <class T>
int ChainBendsTurned(VectorArray<Vec3<T>, T> const& pts, bool closed, T dist, ChainSides sides,
                     Vec3<T> const& up, T tol) {
    bool ring = closed;
    VectorArray<Vec3<T>, T> p;
    ChainBendsDistinct(p, pts, ring, tol);
    int const n = p.Length();
    if (n < 2 || !(dist > T(0))) return 0;
    auto dir = [&](int i) { return (p[(i + 1) % n] - p[i]) * (T(1) / p[(i + 1) % n].Dist(p[i])); };
    int const legs = ring ? n : n - 1;
    int turned = 0;
    for (int i = 0; i < legs; ++i) {
        int const j = (i + 1) % n;
        Vec3<T> const leg = dir(i);
        // What the bends at both ends pull from the leg's offsets (an open chain ends square).
        Vec3<T> pull(T(0), T(0), T(0));
        if (ring || i > 0) pull = pull + ChainBendsPull(dir((i + n - 1) % n), leg, true);
        if (ring || j < n - 1) pull = pull + ChainBendsPull(leg, dir(j), false);
        // The offset's extent along the pull: one side's, or the farthest of a section round
        // the chain (for a flat chain, the side on the inside of the bends).
        T const left = up.Cross(leg).Dot(pull);
        T const reach = sides == ChainSides::Left    ? left
                        : sides == ChainSides::Right ? -left
                                                     : pull.Length();
        T const room = p[i].Dist(p[j]) - dist * reach;
        if (!(room > tol)) ++turned;
    }
    return turned;
}

template int ChainBendsTurned<double>(VectorArray<Vec3<double>, double> const&, bool, double,
                                      ChainSides, Vec3<double> const&, double);
template int ChainBendsTurned<float>(VectorArray<Vec3<float>, float> const&, bool, float,
                                     ChainSides, Vec3<float> const&, float);
