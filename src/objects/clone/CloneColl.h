#pragma once

// The self-collision test of the clone objects: a new shape instance is dropped when its
// collision shape meets that of any instance the object already holds. Testing every held
// instance costs n^2 / 2 shape tests for n copies, far too many for a scatter of 1e5; the
// index finds the few held instances that can meet the new one first (a uniform grid over
// bounding spheres of the collision shapes) and runs the exact test (ShpInst::CalcCollision)
// only on those. The answer is the same as testing every held instance: a candidate is
// skipped only when the two bounding spheres are apart, and then the shapes cannot meet.
//
// Held instances are referred to by their index in the owner's list; the owner appends to
// the index whenever it appends to its list and empties both together. An instance whose
// bounds are not finite, or which covers too many cells, is kept in an unbounded list that
// every query tests.
//
// Host user-interface thread only; no state beyond the object.

#include "base/Container.h"
#include "base/Vec3.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class ShpInst;

class CloneCollIndex {
public:
    // Empties the index (the owner emptied its list).
    void Reset();
    // Number of instances the index knows.
    int Count() const { return m_count; }
    // Whether inst collides with one of the held instances (the first Count() of held).
    bool Collides(ShpInst const& inst, Container<ShpInst> const& held);
    // Adds instance number Count() of held, which the owner has just appended.
    void Add(ShpInst const& inst);

    // A sphere around inst's collision shape: centre and radius; false when the instance has
    // no collision shape. The radius is not finite when the instance's values are not.
    static bool CollBounds(ShpInst const& inst, Vec3<double>& centre, double& radius);

private:
    using Key = std::uint64_t;
    struct Bound {
        Vec3<double> centre;
        double radius = 0.0;
        bool some = false; // has a collision shape
    };

    // The cell range of a sphere; false when the sphere covers more than c_maxCells cells or
    // cannot be put on the grid.
    bool CellRange(Vec3<double> const& c, double r, long long lo[3], long long hi[3]) const;
    static Key CellKey(long long x, long long y, long long z);

    static constexpr long long c_maxCells = 64;

    int m_count = 0;
    double m_cell = 0.0; // edge of a grid cell; 0 until the first bounded instance
    std::vector<Bound> m_bounds;
    std::vector<int> m_unbounded;
    std::unordered_map<Key, std::vector<int>> m_grid;
    std::vector<int> m_seen; // per instance: the query that last looked at it
    int m_query = 0;
};
