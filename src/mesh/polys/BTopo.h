#pragma once

// The records of the mesh topology and BTopo<I>, the abstract polygon topology: the polygons
// as point-index chains and the question which polygons run an edge between two points.
//
// Records (plain values):
// - PPI: one use of a point by a polygon (polygon, corner).
// - PE: edge k of a polygon, from corner k to corner (k + 1) mod n.
// - SIEP (the grid-border record of the surfaces, geom/surface/SurFoot.h): here m_elem is the
//   item (surface or polygon), m_zero the loop, m_border the edge and m_pos a fourth value:
//   the position of the point along the edge in surface incidence, the direction in the
//   answer of TwoPntIncidPolys (0: the edge runs from the first given point to the second, 1:
//   the other way).
// - SIEO: surface, loop, edge and a direction (e_FwdRev) relative to a reference edge.
// - IdxItem<e_FwdRev>: a topology edge index with a direction; -1 in either means none.

#include "base/DynamicArray.h"
#include "base/GridBorder.h"
#include "geom/knot/BKnot.h"
#include "geom/surface/SurFoot.h"

struct PPI {
    int m_pol = -1;
    int m_corn = -1;
    bool operator==(PPI const& o) const { return m_pol == o.m_pol && m_corn == o.m_corn; }
};

struct PE {
    int m_pol = -1;
    int m_edg = -1;
    bool operator==(PE const& o) const { return m_pol == o.m_pol && m_edg == o.m_edg; }
};

struct SIEO {
    int m_surf = -1;
    int m_ih = -1;
    int m_edg = -1;
    int m_dir = -1;
    bool operator==(SIEO const& o) const {
        return m_surf == o.m_surf && m_ih == o.m_ih && m_edg == o.m_edg && m_dir == o.m_dir;
    }
};

template <>
struct IdxItem<e_FwdRev> {
    int m_idx = -1;
    e_FwdRev m_t = static_cast<e_FwdRev>(-1);
    bool operator==(IdxItem const& o) const { return m_idx == o.m_idx && m_t == o.m_t; }
};

template <class I>
class BTopo {
public:
    virtual ~BTopo() = default;
    virtual int PolCount() const = 0;
    virtual int PolPntCount(int pol) const = 0;
    virtual I const* PolPntArray(int pol) const = 0;
    // For every polygon that runs an edge between points a and b: {polygon, 0, edge, 0} when
    // it runs from a to b, {polygon, 0, edge, 1} when from b to a. With unique a polygon that
    // runs it both ways is not listed.
    virtual void TwoPntIncidPolys(int a, int b, DynamicArray<SIEP>& out, bool unique) const = 0;

    // Merges the listed polygons that hang together over shared edges into one outline point
    // chain, in the orientation of the first listed polygon: starting from the first polygon's
    // chain, every edge of the chain is looked up (TwoPntIncidPolys, not unique) and the first
    // candidate polygon on it that is not merged yet is absorbed, the chain then rotated so
    // that the shared edge disappears and crack spikes removed; the scan restarts until a full
    // pass absorbs nothing. A candidate is a listed polygon, or, with group given (one group
    // number per polygon), a polygon of the first listed polygon's group. out is replaced;
    // empty when no listed polygon exists. Not re-entrant: it keeps its scratch arrays static.
    void UnifyPolys(DynamicArray<I>& out, DynamicArray<I> const& polys,
                    DynamicArray<I> const* group) const;
};

extern template class BTopo<int>;
