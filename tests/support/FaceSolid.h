#pragma once

// Measures of a mesh given as faces of corner positions, for the end-to-end tests that read
// back what the module wrote into the host: the volume the faces enclose and whether they close
// it consistently. `corners(face)` gives a face's corner positions (std::array<double, 3>).

#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <numbers>
#include <utility>
#include <vector>

using FaceCorner = std::array<double, 3>;

// The signed volume the faces enclose (each face fanned into triangles); positive for faces
// turned outwards.
template <class Face, class Corners>
double FacesVolume(std::vector<Face> const& faces, Corners corners) {
    double v = 0;
    for (Face const& f : faces) {
        std::vector<FaceCorner> const& c = corners(f);
        for (std::size_t i = 1; i + 1 < c.size(); ++i) {
            FaceCorner const& a = c[0];
            FaceCorner const& b = c[i];
            FaceCorner const& d = c[i + 1];
            v += a[0] * (b[1] * d[2] - b[2] * d[1]) - a[1] * (b[0] * d[2] - b[2] * d[0]) +
                 a[2] * (b[0] * d[1] - b[1] * d[0]);
        }
    }
    return v / 6;
}

// Whether every edge is used once in each direction: the faces close a volume consistently.
template <class Face, class Corners>
bool FacesClosed(std::vector<Face> const& faces, Corners corners) {
    std::map<std::pair<FaceCorner, FaceCorner>, int> edges;
    for (Face const& f : faces) {
        std::vector<FaceCorner> const& c = corners(f);
        for (std::size_t i = 0; i < c.size(); ++i) ++edges[{c[i], c[(i + 1) % c.size()]}];
    }
    for (auto const& [e, n] : edges) {
        auto const back = edges.find({e.second, e.first});
        if (n != 1 || back == edges.end() || back->second != 1) return false;
    }
    return !edges.empty();
}

// The volume of the latitude-longitude polyhedron with s bands per quarter meridian inscribed
// in the ellipsoid of semi-axes a, b, c: the sum of the tetrahedra its faces make with the
// centre.
inline double LatLongSphereVolume(int s, double a, double b, double c) {
    double const pi = std::numbers::pi;
    int const n = 4 * s;
    auto const p = [&](int j, int k) {
        double const lambda = j * 2 * pi / n, phi = k * pi / (2 * s) - pi / 2;
        return FaceCorner{a * std::cos(phi) * std::cos(lambda),
                          b * std::cos(phi) * std::sin(lambda), c * std::sin(phi)};
    };
    std::vector<std::vector<FaceCorner>> faces;
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < 2 * s; ++k)
            faces.push_back({p(j, k), p(j + 1, k), p(j + 1, k + 1), p(j, k + 1)});
    return std::fabs(FacesVolume(
        faces, [](std::vector<FaceCorner> const& f) -> auto& { return f; }));
}
