#pragma once

// What a build is about to leave in the host's mesh, judged as a whole: a result that no model
// can hold is refused before the user keeps it. Two faults are refused:
//   - a position that is not finite, or that lies beyond c_maxCoord, where the areas and
//     volumes of what is built over it overflow (a height of 1e300 gives infinite areas);
//   - a result of faces or curves whose points all coincide (a size of 0 everywhere).
// A result of single points has no extent by nature and is not judged for it, and neither is
// one whose positions are partly unknown to the writer (polygons over vertices it was handed).
// A flat result is sound: a fold the tools give on purpose stays theirs.

#include "base/Vec3.h"

#include <algorithm>
#include <cmath>

class LwResultCheck {
public:
    // Beyond this a product of three coordinates (a volume) is no longer finite.
    static constexpr double c_maxCoord = 1e100;

    static constexpr char const* c_notFinite =
        "The result would have a point that is not finite or lies beyond 1e100: nothing is "
        "written.";
    static constexpr char const* c_noExtent =
        "The result would have no extent (all its points coincide): nothing is written.";

    void Reset() { *this = LwResultCheck{}; }

    static bool IsSound(Vec3<double> const& p) {
        return std::fabs(p.x) <= c_maxCoord && std::fabs(p.y) <= c_maxCoord &&
               std::fabs(p.z) <= c_maxCoord; // false for NaN too
    }

    // A position the result holds.
    void Add(Vec3<double> const& p) {
        if (!IsSound(p)) {
            m_unsound = true;
            return;
        }
        double const c[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k) {
            m_min[k] = m_count == 0 ? c[k] : std::min(m_min[k], c[k]);
            m_max[k] = m_count == 0 ? c[k] : std::max(m_max[k], c[k]);
        }
        ++m_count;
    }
    // A face or curve of pointCount points was written.
    void AddShape(int pointCount) {
        if (pointCount >= 2) m_shapes = true;
    }
    // Some written shape stands on points whose positions were not handed to Add.
    void AddUnknown() { m_unknown = true; }

    bool Wrote() const { return m_unsound || m_count > 0 || m_shapes; }

    // Why the result is refused, or null for a sound one.
    char const* Fault() const {
        if (m_unsound) return c_notFinite;
        if (!m_shapes || m_unknown || m_count < 2) return nullptr;
        double scale = 0;
        for (int k = 0; k < 3; ++k)
            scale = std::max({scale, std::fabs(m_min[k]), std::fabs(m_max[k])});
        // Coincident up to the rounding of the coordinates themselves.
        double const tol = 16.0 * 2.220446049250313e-16 * scale;
        for (int k = 0; k < 3; ++k)
            if (m_max[k] - m_min[k] > tol) return nullptr;
        return c_noExtent;
    }

private:
    double m_min[3] = {0, 0, 0};
    double m_max[3] = {0, 0, 0};
    int m_count = 0;
    bool m_unsound = false;
    bool m_shapes = false;
    bool m_unknown = false;
};
