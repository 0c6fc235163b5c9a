#pragma once

// QuadZone: a rectangular grid of quads (quad polygons, Bezier and NURBS surfaces) of a NURBS
// model, grown one pick at a time to the smallest full rectangle that holds the grid and the
// new quad. The quads-patch and quad-UV servers read the grid in their build step.
//
// QuadPick<T, E>: one cell of the grid: the element with the edge of it that faces the grid's
// "down" direction, the cell's grid position relative to the first quad, and for each of its
// four edges (anticlockwise from the down edge) the one edge of another element over the same
// points (element -1 when there is not exactly one).
//
// Growing the grid walks the quad network from the cells already in the grid (FindPick, a
// flood fill whose every new cell faces the same way as the cell it was reached from) and
// keeps the new rectangle only when every position of it is filled (ExpandGrid): a pick across
// a hole or a triangle is refused and the grid stays as it was. A quad reached twice (a ring
// of quads) keeps the position of its first visit.

#include "base/DynamicArray.h"
#include "base/DynamicGrid.h"
#include "base/Vec2.h"
#include "cell/PntTopo.h"
#include "tool/Zone.h"

#include <vector>

template <class T>
class Element;

template <class T, class E>
struct QuadPick {
    SurfEtp m_down{};      // the cell's element and its edge facing down
    Vec2<int> m_pos{0, 0}; // grid position (first, second) relative to the first quad
    SurfEtp m_incid[4]{};  // the coinciding edges of the four edges, anticlockwise from down

    // A cell for the element of etp with etp as its down edge.
    static QuadPick Alloc(SurfEtp const& etp, Vec2<int> const& pos, Container<E> const& elements);
    // Lays out the quads reachable from the grid's cells; the index in list of the cell of
    // element elem, or -1 when the walk never meets it.
    static int FindPick(std::vector<QuadPick>& list, DynamicArray<int>& map,
                        Container<E> const& elements, DynamicGrid<QuadPick> const& grid, int elem);
    // The smallest rectangle holding the grid's first and last cells and list[i], filled from
    // list; true when every position of it is filled.
    static bool ExpandGrid(DynamicGrid<QuadPick>& out, std::vector<QuadPick> const& list,
                           DynamicGrid<QuadPick> const& grid, int i);
};

// Whether an element may stand in a quad grid (quad polygon, Bezier or NURBS surface).
bool IsQuadGridElem(Element<double> const* e);

class QuadZone : public Zone {
    CELL_IDENTITY(Zone, "QuadZone")
    static QuadZone* Create() { return nullptr; }

    using Cell4 = QuadPick<double, Element<double>>;

    QuadZone(EditTool& tool, int listIndex, GeomPick<double> const& p);
    ~QuadZone() override;

    Zone* Clone() const override;
    // 0 when the grid took the pick, else -1.
    int AddPick(GeomPick<double> const& p) override;
    // Empties the whole grid (answer 0) when a cell holds p's element; else -1.
    int RemPick(GeomPick<double> const& p) override;
    int CalcPickUsability(GeomPick<double> const& p, e_Bool& flag) const override;
    bool ExportPicks(Container<GeomPick<double>>& out) const override;
    bool ExportCP(VectorArray<Vec3<double>, double>& out) const override;
    void Draw(BaseViewport<double>& vpt, f_DrawZoneFlag flags, int index) const override;
    bool ExportItemKeys(DynamicArray<int>& out) const override;

    // The down edge of a picked element: edge 0 in axis views; in perspective and isometric
    // views the edge whose higher end lies lowest on the screen.
    SurfEtp CalcPickSurfDownEdgETP(GeomPick<double> const& p) const;

    DynamicGrid<Cell4> m_grid;

private:
    // An empty grid (the start of a clone).
    QuadZone(EditTool& tool, int listIndex);
};

extern template struct QuadPick<double, Element<double>>;
