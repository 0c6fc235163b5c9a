#include "objects/clone/CloneColl.h"

#include "mesh/polys/ShpInst.h"

#include <algorithm>
#include <cmath>

namespace {

// Bounds are widened by this share (and a tiny absolute amount) so that a pair whose shapes
// just touch is never skipped by rounding in the bound.
constexpr double c_collBoundSlack = 1e-9;

double CollAxisScale(ShpInst const& inst) {
    return std::max({inst.cs.i.Length(), inst.cs.j.Length(), inst.cs.k.Length(), 1.0});
}

} // namespace

bool CloneCollIndex::CollBounds(ShpInst const& inst, Vec3<double>& centre, double& radius) {
    int const type = inst.collType.Int();
    if (type < 1 || type > 3) return false;
    inst.CalcBubCent(centre);
    double const f = std::fabs(inst.collScale);
    Vec3<double> const& s = inst.size;
    if (type == 3) {
        // The cylinder tests measure from its axis segment: the shape is a capsule whose
        // rounded ends reach the radius beyond the segment's ends.
        radius = std::fabs(s.z) * 0.5 + std::sqrt(s.x * s.x + s.y * s.y) * 0.5 * f;
    } else {
        // The sphere of the bubble and the half diagonal of the scaled box are the same.
        radius = s.Length() * 0.5 * f;
    }
    radius *= CollAxisScale(inst);
    radius = radius * (1.0 + c_collBoundSlack) + c_collBoundSlack * 1e-3;
    return true;
}

void CloneCollIndex::Reset() {
    m_count = 0;
    m_cell = 0.0;
    m_bounds.clear();
    m_unbounded.clear();
    m_grid.clear();
    m_seen.clear();
    m_query = 0;
}

CloneCollIndex::Key CloneCollIndex::CellKey(long long x, long long y, long long z) {
    // 21 bits a coordinate; cells further out share keys, which only adds candidates.
    auto const part = [](long long v) { return static_cast<Key>(v) & 0x1FFFFF; };
    return part(x) | (part(y) << 21) | (part(z) << 42);
}

bool CloneCollIndex::CellRange(Vec3<double> const& c, double r, long long lo[3],
                               long long hi[3]) const {
    if (!(m_cell > 0.0) || !std::isfinite(r) || !std::isfinite(c.x) || !std::isfinite(c.y) ||
        !std::isfinite(c.z))
        return false;
    long long cells = 1;
    for (int a = 0; a < 3; ++a) {
        double const l = std::floor((c[a] - r) / m_cell);
        double const h = std::floor((c[a] + r) / m_cell);
        // Far outside the key range the cells would alias too often to help.
        if (!(l > -1e15 && h < 1e15)) return false;
        lo[a] = static_cast<long long>(l);
        hi[a] = static_cast<long long>(h);
        cells *= hi[a] - lo[a] + 1;
        if (cells > c_maxCells) return false;
    }
    return true;
}

bool CloneCollIndex::Collides(ShpInst const& inst, Container<ShpInst> const& held) {
    Bound b;
    b.some = CollBounds(inst, b.centre, b.radius);
    // Without a collision shape nothing collides with it.
    if (!b.some) return false;
    int const n = std::min(m_count, held.Length());
    long long lo[3];
    long long hi[3];
    if (!CellRange(b.centre, b.radius, lo, hi)) {
        for (int i = 0; i < n; ++i)
            if (held[i] != nullptr && inst.CalcCollision(*held[i])) return true;
        return false;
    }
    ++m_query;
    if (m_seen.size() < m_bounds.size()) m_seen.resize(m_bounds.size(), 0);
    auto const test = [&](int i) {
        if (i >= n || m_seen[i] == m_query) return false;
        m_seen[i] = m_query;
        Bound const& o = m_bounds[i];
        if (!o.some || held[i] == nullptr) return false;
        if (std::isfinite(o.radius) && o.centre.Dist(b.centre) > o.radius + b.radius) return false;
        return inst.CalcCollision(*held[i]);
    };
    for (int i : m_unbounded)
        if (test(i)) return true;
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) {
                auto const it = m_grid.find(CellKey(x, y, z));
                if (it == m_grid.end()) continue;
                for (int i : it->second)
                    if (test(i)) return true;
            }
    return false;
}

void CloneCollIndex::Add(ShpInst const& inst) {
    int const index = m_count++;
    Bound b;
    b.some = CollBounds(inst, b.centre, b.radius);
    m_bounds.push_back(b);
    m_seen.push_back(0);
    if (!b.some) return;
    if (m_cell == 0.0 && std::isfinite(b.radius) && b.radius > 0.0)
        // Four radii a cell: an instance of the first one's size spans at most two cells an
        // axis.
        m_cell = 4.0 * b.radius;
    long long lo[3];
    long long hi[3];
    if (!CellRange(b.centre, b.radius, lo, hi)) {
        m_unbounded.push_back(index);
        return;
    }
    for (long long x = lo[0]; x <= hi[0]; ++x)
        for (long long y = lo[1]; y <= hi[1]; ++y)
            for (long long z = lo[2]; z <= hi[2]; ++z) m_grid[CellKey(x, y, z)].push_back(index);
}
