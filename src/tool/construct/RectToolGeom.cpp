/*
 * Computes corner positions, projections, side signs and step rounding from the arguments alone.
 * RectToolFootPnt builds on RectToolProjParam, so a zero axis gives r itself as the foot. Length
 * tests written as !(x > 0.0) send NaN the same way as zero.
 */
#include "tool/construct/RectToolGeom.h"

#include "base/WrapIndex.h"

#include <cmath>

namespace {

// Side signs of the four corners along the tool X and Y axes.
constexpr double c_rect_geom_corner_sx[c_rect_corner_count] = {-1.0, 1.0, 1.0, -1.0};
constexpr double c_rect_geom_corner_sy[c_rect_corner_count] = {-1.0, -1.0, 1.0, 1.0};

} // namespace

Vec3<double> RectToolCornerPos(int c, Vec3<double> const& p, Vec3<double> const& ni,
                               Vec3<double> const& nj, double sx, double sy) {
    int const k = WrapIndex(c, c_rect_corner_count);
    return p + ni * (c_rect_geom_corner_sx[k] * sx * 0.5) +
           nj * (c_rect_geom_corner_sy[k] * sy * 0.5);
}

double RectToolProjParam(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a) {
    double const aa = a.Dot(a);
    if (!(aa > 0.0)) return 0.0;
    return (q - r).Dot(a) / aa;
}

Vec3<double> RectToolFootPnt(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a) {
    return r + a * RectToolProjParam(q, r, a);
}

double RectToolLineDist(Vec3<double> const& q, Vec3<double> const& r, Vec3<double> const& a) {
    double const len = a.Length();
    if (!(len > 0.0)) return 0.0;
    return (q - r).Cross(a).Length() / len;
}

double RectToolSideSign(Vec3<double> const& d, Vec3<double> const& a) {
    if (d.LengthSq() == 0.0) return 1.0;
    // A nonzero d at exactly a right angle to a has a dot product of 0 and gives -1.
    return d.Dot(a) > 0.0 ? 1.0 : -1.0;
}

double RectToolRoundStep(double v, double step) {
    if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(v)) return v;
    double const h = step / 2.0;
    // For v 1.25 and step 0.5, floor(1.5 / 0.5) is 3 and q becomes 1.5; ceil mirrors this for
    // negative v.
    double const n = v > 0.0 ? std::floor((v + h) / step) : std::ceil((v - h) / step);
    double q = n * step;
    // Floating-point division can land on a neighbouring count, so a remainder beyond half a step
    // moves q by one step.
    if (v - q > h) q += step;
    if (v - q < -h) q -= step;
    // A step so small that the count overflows leaves nothing to round.
    return std::isfinite(q) ? q : v;
}
