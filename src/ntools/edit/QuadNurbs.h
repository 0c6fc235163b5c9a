#pragma once

// The operations on a rectangular grid of picked four-sided elements (quad polygons, Bezier and
// NURBS surfaces) that the quad-surface tool collects: the grid is given as the down edge of
// each cell (grid[u][v], the element's edge facing row 0 of the grid; stepping it anticlockwise
// gives the sides facing the second, third and fourth boundaries).
//
// QuadNurbs<T>: the base: the four boundary chains of the grid (copies of the cells' edges,
// anticlockwise: chain 0 along row 0, chain 1 along the last column, chain 2 back along the
// last row, chain 3 back along column 0) and the point grid, d0 by d1 nodes, each listing the
// point-topology entries of the picked element points on it (one inside an element, two on a
// border, four where four cells meet). Consecutive cells overlap by one point row.
//
// A grid is consistent when the cells of a grid row agree in their point count across (v) and
// the cells of a grid column in their count along (u): only then do the cells' points land on
// shared nodes. An inconsistent grid (neighbours with different control counts) is refused
// (IsValid false, every node empty) rather than filled with points that do not meet, so that
// no node is left empty or holds more than four entries.
//
// QuadsPatchNurbs<T>: Quads Patch: a grid of quads becomes one Bezier surface on the quads'
// points (degree 1, 2 or 3 per direction for 2, 3 or more points, closed where the first and
// last point rows are the same points); a grid of grid surfaces becomes the quads of their
// control points. Mixed kinds, or a refused grid, change nothing.
//
// QuadUvNurbs<T>: Quad UV: copies of the picked elements with chord-length UVs in one UV map:
// chord sums along each point row and column of the grid, normalised per row and column, then
// scaled from the boundary length to the texture size. A node shared by four cells gets one UV
// on its stored point; the others get per-reference UVs.
//
// Only the double forms are built; they keep the class key, name and streaming of the edit
// operation and are not registered.

#include "base/DynamicGrid.h"
#include "base/SMaster.h"
#include "base/Vec2.h"
#include "cell/PntTopo.h"
#include "ntools/edit/EditNurbs.h"

class QuadsPatchOpt;
template <class T>
class BaseSegment;

// The entries of one node of the point grid.
struct QuadNode {
    static constexpr int c_max = 4;
    PntTopo m_e[c_max];
    int m_n = 0;

    bool Add(PntTopo const& t) {
        if (m_n >= c_max) return false;
        m_e[m_n++] = t;
        return true;
    }
};

template <class T>
class QuadNurbs : public EditNurbs<T> {
public:
    QuadNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks);
    ~QuadNurbs() override;

    // The grid was consistent and every node holds an entry.
    bool IsValid() const { return m_valid; }
    int CountD0() const { return m_nodes.CountU(); }
    int CountD1() const { return m_nodes.CountV(); }

    Container<BaseSegment<T>> m_chains[4];
    DynamicGrid<QuadNode> m_nodes; // [i][j]: i along chain 0 (u), j along chain 1 (v)
    DynamicGrid<SurfEtp> m_picks;
    bool m_valid = false;

protected:
    // The picks' elements, by cell order (rows v, columns u, or columns first), each once.
    void CalcPickElems(DynamicArray<int>& out, bool columnsFirst) const;

private:
    void AllocChains();
    void AllocNodes();
};

template <class T>
class QuadsPatchNurbs : public QuadNurbs<T> {
public:
    QuadsPatchNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks,
                    QuadsPatchOpt const& opt);
    ~QuadsPatchNurbs() override;

    // "quad" or "patch" at the middle of each new element while "ShowQuadGSur" is on.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

    SSlave<QuadsPatchOpt const> m_opt;

private:
    void AllocPatch();
    void AllocQuads();
};

template <class T>
class QuadUvNurbs : public QuadNurbs<T> {
public:
    // size: the texture size (U, V), used unless stretched; a size that is not positive counts
    // as stretched (no scale to divide by).
    QuadUvNurbs(Nurbs<T> const& in, DynamicGrid<SurfEtp> const& picks, int map, bool vertical,
                Vec2<T> const& size, Vec2<bool> stretch, Vec2<bool> flip);
    ~QuadUvNurbs() override;

    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}
};

extern template class QuadNurbs<double>;
extern template class QuadsPatchNurbs<double>;
extern template class QuadUvNurbs<double>;
