/*
 * Turns a dimension polygon into the text to show and the point to show it at. Volume and area
 * tags are looked at first and read the points as triangles; without them the point count decides,
 * two giving a length and three an angle. Coordinates are taken as metres and converted only when
 * the text is made.
 */
#include "SimDimension.h"

#include "hostsdk/HostIds.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr double c_dimFoot = 0.3048;

SimVec3 DimSub(SimVec3 const& a, SimVec3 const& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

SimVec3 DimCross(SimVec3 const& a, SimVec3 const& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

double DimDot(SimVec3 const& a, SimVec3 const& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The value with six significant digits, so that a length of 0.1 + 0.2 reads "0.3".
std::string DimNumber(double v, char const* unit) {
    char buf[64];
    // Rounding residue such as 6e-17 is shown as 0, not in exponent form.
    std::snprintf(buf, sizeof buf, "%.6g", std::fabs(v) < 1e-12 ? 0.0 : v);
    return std::string(buf) + unit;
}

} // namespace

// No result is given for another polygon type, a point the mesh lacks or a coordinate that is not
// finite.
std::optional<SimDimension> SimDimensionOf(SimMesh const& mesh, SimPolygon const& polygon) {
    if (polygon.info.typeId != VH_TYPE_WDIM || polygon.points.size() < 2) return std::nullopt;
    std::vector<SimVec3> pts;
    SimDimension d;
    for (HostPointId id : polygon.points) {
        SimPoint const* p = mesh.FindPoint(id);
        if (!p) return std::nullopt;
        SimVec3 const q = {p->info.position[0], p->info.position[1], p->info.position[2]};
        for (int k = 0; k < 3; ++k) {
            if (!std::isfinite(q[k])) return std::nullopt;
            // The anchor builds up as the mean of the points.
            d.anchor[k] += q[k] / double(polygon.points.size());
        }
        pts.push_back(q);
    }
    std::string const* unitTag = polygon.Tag(VH_TAG_UNIT);
    bool const feet = unitTag && *unitTag == "1";
    double const unit = feet ? c_dimFoot : 1.0;
    bool const volume = polygon.Tag(VH_TAG_WVOL) != nullptr;
    bool const area = polygon.Tag(VH_TAG_WARE) != nullptr;
    // With both tags present, volume wins.
    if (volume || area) {
        if (pts.size() % 3 != 0) return std::nullopt;
        double sum = 0;
        for (std::size_t t = 0; t < pts.size(); t += 3) {
            SimVec3 const n = DimCross(DimSub(pts[t + 1], pts[t]), DimSub(pts[t + 2], pts[t]));
            // Each triangle adds the signed volume of its tetrahedron with the origin; on a
            // closed, evenly wound surface the parts outside cancel. The sign left over depends on
            // the winding and is dropped below.
            sum += volume ? DimDot(pts[t], DimCross(pts[t + 1], pts[t + 2])) / 6
                          : std::sqrt(DimDot(n, n)) / 2;
        }
        // The unit is divided out once per dimension: 0.09290304 m² over 0.3048 squared reads 1
        // ft².
        d.text = volume ? DimNumber(std::fabs(sum) / (unit * unit * unit), feet ? " ft³" : " m³")
                        : DimNumber(sum / (unit * unit), feet ? " ft²" : " m²");
        return d;
    }
    if (pts.size() == 2) {
        SimVec3 const v = DimSub(pts[1], pts[0]);
        d.text = DimNumber(std::sqrt(DimDot(v, v)) / unit, feet ? " ft" : " m");
        return d;
    }
    if (pts.size() == 3) {
        SimVec3 const a = DimSub(pts[0], pts[1]), b = DimSub(pts[2], pts[1]);
        // atan2 stays accurate near 0 and 180 degrees and needs no unit vectors. Arms (1,0,0) and
        // (0,1,0) give atan2(1, 0), which is 90°; an arm of zero length gives 0°.
        double const angle =
            std::atan2(std::sqrt(DimDot(DimCross(a, b), DimCross(a, b))), DimDot(a, b));
        d.text = DimNumber(angle * 180 / std::numbers::pi, "°");
        // An angle is labelled at its corner, the middle point, instead of the mean.
        d.anchor = pts[1];
        return d;
    }
    return std::nullopt;
}
