#pragma once

// SliceQuadNurbs<T>: the edit operation that slices the vertical planar faces of a model
// (triangles, quads and polygons whose normal is within the angle tolerance of horizontal, the
// up direction being +Y) into columns along the vertical lines through their corners, and in
// grid mode also into rows along the horizontal lines through their corners, so that facade
// faces come out as quads and triangles on one grid. Every piece is named after its face and
// column ("$vert_pol<face>_slc<column>"), a face no line cuts keeps its geometry and is named
// "$vert_pol<face>"; in horizontal mode the horizontal faces are split into quads and triangles
// as well ("$horiz_pol<face>_quad<piece>", or "$horiz_pol<face>" when they stay whole). The
// names are material names of the output, so that the pieces can be told apart afterwards.
//
// Each vertical face is cut in its own frame: origin at its first point, j up, k its normal,
// i = k x j along the face; u runs along i and v up. The corner coordinates (and those of the
// cut points) are grouped into levels within the distance tolerance, the cells of the level
// grid take the corners and cuts that fall in them (and, in grid mode, a new point where a
// grid corner lies inside the face), and each column between two consecutive u levels is swept
// upwards into pieces whose centres lie inside the face.
//
// The distance tolerance is the operation's tolerance value when it is positive; an operation
// created by key has none, and then the edit tools' tolerance (1e-5 in single precision)
// serves, since with no tolerance at all corners that differ in the last bit would make
// columns of no width. A face whose pieces come to nothing stays in the host as it was (it is
// not listed as replaced).
//
// Scratch of the slicer is per thread; one operation runs on one thread.
//
// Registered as "SLICEQUADD" / "SLICEQUADF" below the edit-operation root; data version 2020
// (the model's); streams as its output model.
//
// Instanced for double and float (compiled once in SliceQuadNurbs.cpp).

#include <string>
#include <unordered_map>

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/SObject.h"
#include "geom/curve/CutEdg.h"
#include "ntools/edit/EditNurbs.h"

class NewPntCnt;
class VaultObj;
template <class T>
class DynamicString;

// The output's material names with an index from name to place, so that naming thousands of
// pieces takes time in proportion to their number: a name is looked up and appended when
// missing (the list grows by 64 entries at a time).
class SliceNames {
public:
    explicit SliceNames(Container<DynamicString<char>>& names);
    // The index of the name printed from format with a and b (the %d fields).
    int Index(char const* format, int a, int b = -1);

private:
    Container<DynamicString<char>>& m_names;
    std::unordered_map<std::string, int> m_index;
};

// One face to cut: the input element, the frame it is cut in, and one cut edge per element
// edge in forward edge order.
template <class T, class E>
class CutElem {
public:
    E const* m_elem;
    SObject<CSys<T>> m_cs;
    Container<CutEdg<T>> m_edgs;

    // The element's straight edges as cut edges, walked forward from the first edge.
    explicit CutElem(E const& elem);
    CutElem(CutElem const&) = delete;
    CutElem& operator=(CutElem const&) = delete;
    virtual ~CutElem();

    // Keeps a copy of the frame the face is cut in.
    void AllocCSys(CSys<T> const& cs);
    // The number of cuts on all edges.
    int CutCount() const;
    // Appends the face's pieces to out (named in names after face index elemI and their
    // column) on the store points; new points take numbers from cnt. The number of pieces
    // appended; 0 without cuts, a frame, or a face of type 2 to 4.
    int CalcQuadTriElem(Points<T> const& points, NewPntCnt& cnt, Container<Element<T>>& out,
                        SliceNames& names, int elemI, bool grid, T tol) const;
};

template <class T>
struct SliceQuadNurbsName;
template <>
struct SliceQuadNurbsName<double> {
    static constexpr char const* c_name = "SLICEQUADD";
};
template <>
struct SliceQuadNurbsName<float> {
    static constexpr char const* c_name = "SLICEQUADF";
};

template <class T>
class SliceQuadNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, SliceQuadNurbsName<T>::c_name)

    // The distance tolerance when the operation has none of its own.
    static constexpr T c_default_tol = T(9.999999747378752e-6);

    T m_angle_tol = T(0.001); // radians from vertical or horizontal a face may lean
    bool m_grid = true;       // also cut along the horizontal lines through the corners
    bool m_horiz = false;     // also split the horizontal faces
    Container<CutElem<T, Element<T>>> m_vert_faces;  // per vertical face, in element order
    Container<CutElem<T, Element<T>>> m_horiz_faces; // per horizontal face, in element order
    DynamicArray<int> m_vert_i;  // per input element: its vertical face record, -1 none
    DynamicArray<int> m_horiz_i; // per input element: its horizontal face record, -1 none

    SliceQuadNurbs() = default;
    ~SliceQuadNurbs() override;

    static Cell* Create() { return new SliceQuadNurbs(); }

    // Nothing of its own: the input model is linked by the root.
    SSlave<Cell> Processing(Cell const& message) override;
    // Classifies, cuts and names the faces (above). Appends: run once.
    void Alloc() override;
    void Draw(BaseViewport<T>& /*vpt*/, CSys<T> const* /*cs*/) const override {}
    // The tolerance, the class key, no options or selections, the input and the output.
    VaultObj* Vault() const override;

    // The distance tolerance the slicing uses (above).
    T SliceTol() const { return this->m_tolerance > T(0) ? this->m_tolerance : c_default_tol; }
};

void RegisterSliceQuadNurbsCells();

extern template class CutElem<double, Element<double>>;
extern template class CutElem<float, Element<float>>;
extern template class SliceQuadNurbs<double>;
extern template class SliceQuadNurbs<float>;
