#pragma once

// Newell's vector of a closed corner chain, shared by the stand-in host's tests and the server
// tests that read its mesh.

#include <array>
#include <cstddef>
#include <vector>

// Its length is twice the area the chain encloses (outline less bridged holes), its direction
// the facing.
inline std::array<double, 3> SimNewell(std::vector<std::array<double, 3>> const& c) {
    std::array<double, 3> n{0, 0, 0};
    for (std::size_t i = 0; i < c.size(); ++i) {
        std::array<double, 3> const& a = c[i];
        std::array<double, 3> const& b = c[(i + 1) % c.size()];
        n[0] += (a[1] - b[1]) * (a[2] + b[2]);
        n[1] += (a[2] - b[2]) * (a[0] + b[0]);
        n[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
    return n;
}
