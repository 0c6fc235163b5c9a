#pragma once

// DivEdgNurbs<T>: the edge-topology operation that cuts element edges into equal pieces, by a
// count ("Mode" 0, "Count" pieces an edge) or by an approximate piece length ("Mode" 1,
// "Distance"), and rebuilds every element that carries a divided edge with the new points.
// Curves get each divided segment replaced by its pieces; grid surfaces are re-cut along U and
// V (opposite edges take the larger count of the pair); flat surfaces and polygons get the
// listed edges cut.
//
// Neighbours stay joined: every divided surface edge that runs over the same stored points as
// an edge of another surface divides that edge too, with one count for all sides, and the
// sides take the same new points (one segment chain per shared edge, filled by the first side
// and welded by the others). An element that cannot be rebuilt stays in the host as it was.
//
// Output edges ({element, 0, piece, -1}) list the pieces of the divided curve edges; the
// preview labels each selected edge with its count and piece length and marks the division
// points.
//
// Registered as "DIVEDGNURBD" / "DIVEDGNURBF" below the edge-topology operation; data version
// 2020; streams as its output model.
//
// Instanced for double and float (compiled once in DivEdgNurbs.cpp).

#include <vector>

#include "ntools/edit/EtpNurbs.h"

class DArElemICell;
class DivEdgOpt;

template <class T>
struct DivEdgNurbsName;
template <>
struct DivEdgNurbsName<double> {
    static constexpr char const* c_name = "DIVEDGNURBD";
};
template <>
struct DivEdgNurbsName<float> {
    static constexpr char const* c_name = "DIVEDGNURBF";
};

template <class T>
class DivEdgNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, DivEdgNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;
    // The most pieces one edge is cut into; an edge asking for more leaves its element as it
    // was (a huge count would only exhaust memory).
    static constexpr unsigned c_max_div = 4096;
    // The most pieces one division makes, as one edit of the clone tools writes at most a
    // million copies; a division asking for more divides nothing and keeps every element.
    static constexpr long long c_max_pieces = 1000000;
    // Why the last division divided less than it was asked to.
    enum class Refused : unsigned char {
        None,
        Edge,  // an edge asked for more than c_max_div pieces: its element was kept
        Whole, // all together more than c_max_pieces: nothing was divided
    };

    SSlave<DivEdgOpt const> m_opt;
    // Per input element: one count per element edge (1: not divided); empty for an element
    // the selection does not concern.
    Container<DynamicArray<unsigned int>> m_divs;
    int m_kept = 0; // elements to rebuild that could not be (left in the host)
    Refused m_refused = Refused::None;

    // The fed form: no input, no options, no selection.
    DivEdgNurbs() = default;
    // Every edge of every element.
    DivEdgNurbs(Nurbs<T> const& in, DivEdgOpt const& opt, T tol);
    // Every edge of the listed elements.
    DivEdgNurbs(Nurbs<T> const& in, DArElemICell const& elems, DivEdgOpt const& opt, T tol);
    // The given edges.
    DivEdgNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, DivEdgOpt const& opt,
                T tol);
    ~DivEdgNurbs() override;

    static Cell* Create() { return new DivEdgNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A divide option set becomes the options; anything else goes to the base (selections and
    // the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    // Tables for the selection (every concerned element recorded as replaced), shared edges,
    // then the division.
    void Alloc() override;
    // The division of the selection's edges into the output; true.
    bool AllocDiv();
    // Labels of the selected edges (count, piece length) and the division points.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // The count the options give an edge of the given length; 0 when the options leave the
    // edge alone (no options, distance 0 or less, another mode).
    unsigned EdgDivCount(T length) const;

private:
    // Adds to the selection every surface edge of another element that runs over the same
    // stored points as a selected surface edge, so that both sides are divided alike.
    void AddShaSEtp();
    // Selection, tables and shared edges for the current selection.
    void AllocTables();
    // Every count of a shared edge becomes the largest of its sides, and the opposite edges of
    // a grid surface the larger of their pair, until nothing changes.
    void UnifyDivs();
    // New points (numbers below `numbers`) that elements made from two sources meeting across
    // a shared edge put at one place become one point. src_of: the source of each output
    // element.
    void WeldShaNewPnt(std::vector<int> const& src_of, int numbers);
};

void RegisterDivEdgNurbsCells();

extern template class DivEdgNurbs<double>;
extern template class DivEdgNurbs<float>;
