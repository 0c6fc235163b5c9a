#pragma once

// TripleNurbs<T>: the edit operation that turns the polygons of a model into triangles and
// quads. Triangles and quads come through as copies, a polygon of exactly four corners and no
// hole becomes one quad over the same four references, and every other polygon with a known
// orientation is cut into triangles: its holes are bridged into one vertex list
// (IhToLwPolFnc) in the polygon's own plane, which the ear clipping (TripleLwPolygon) cuts.
// Curves, flat, Bezier and NURBS surfaces and polygons without an orientation stay as they are.
//
// The output model takes the input's whole point store, so the output's references name the
// same stored points (and per-reference UV entries) as the input's; there is no remapping.
// Every element the output replaces is listed as replaced, so a commit swaps each converted
// polygon for its pieces. A polygon the ear clipping cannot cover completely (a self-crossing
// outline, a hole without a bridge, an orientation that disagrees with the outline) keeps its
// place in the host: it is not listed and nothing is output for it, as half a polygon's
// triangles would leave a hole in the mesh.
//
// The hole bridging keeps its bridge list in per-thread scratch and the projection reads the
// calling thread's 2-D buffer (Surface<T>::Pnt2dBuffM), so one operation runs on one thread.
//
// Registered as "TRINURBD" / "TRINURBF" below the edit-operation root; data version 2020;
// streams as its output model.
//
// Instanced for double and float (compiled once in TripleNurbs.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "ntools/edit/EditNurbs.h"

class VaultObj;
template <class T>
class PolygonIsland;

template <class T>
struct TripleNurbsName;
template <>
struct TripleNurbsName<double> {
    static constexpr char const* c_name = "TRINURBD";
    // Bridges closer than this to a loop edge count as touching it.
    static constexpr double c_bridge_tol = 1e-10;
};
template <>
struct TripleNurbsName<float> {
    static constexpr char const* c_name = "TRINURBF";
    // The single-precision 1e-5: the edit operations' tolerance in float.
    static constexpr float c_bridge_tol = 9.999999747378752e-06f;
};

template <class T>
class TripleNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, TripleNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    // Per polygon cut into triangles, in processing order: {index of its first triangle in the
    // output, number of its triangles}; a count of 0 marks a polygon that could not be cut.
    DynamicArray<Interval> m_tri_ranges;

    TripleNurbs() = default;
    ~TripleNurbs() override;

    static Cell* Create() { return new TripleNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // Nothing of its own: the input model is linked by the root.
    SSlave<Cell> Processing(Cell const& message) override;
    // Copies the input's points and names and converts its elements (above). Appends: run once.
    void Alloc() override;
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}
    // The tolerance, the class key, no options or selections, the input and the output.
    VaultObj* Vault() const override;

    // Cuts polygon src (input element index srcI) into triangles appended to the output and
    // lists it as replaced; step is the growth of the lists. False, with nothing output and
    // nothing listed, when the polygon cannot be cut completely.
    bool AllocNGon(PolygonIsland<T> const& src, int srcI, int step);
};

void RegisterTripleNurbsCells();

extern template class TripleNurbs<double>;
extern template class TripleNurbs<float>;
