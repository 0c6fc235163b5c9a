#pragma once

// RefineNurbs<T>: the edit operation that inserts knots into curve segments and surface edges
// (and removes chosen ones) without changing the shape, so that the control net grows dense
// where the geometry turns. What to refine is a RefineDataCell: groups of edges, each group
// with the parameters to insert and the knot indexes to remove. A group is one curve segment or
// flat-surface edge, or a row of surface edges across neighbouring grid surfaces, all of which
// receive the same knots, so the row's shared edges stay compatible and are welded again.
//
// Without data the whole model is listed (one group per curve segment, one per edge row) and
// refined adaptively: each span split so that no piece turns by more than the "Angle" option,
// and a row refined until no control-polygon corner along it turns by more. In adaptive mode
// ("Mode" 1) given groups are refined the same way; in manual mode exactly their parameters
// and knot indexes are used.
//
// Every element a data edge names is copied (a polygon as a flat surface) and replaces the
// input element; an element that cannot be copied stays in the host untouched. Refined edges
// get the knot range 0 to 1.
//
// Registered as "REFINENURBD" / "REFINENURBF" below the edit-operation root and the data as
// "REFDATAD" / "REFDATAF"; data version 2020; the operation streams as its output model.
//
// Instanced for double and float (compiled once in RefineNurbs.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "base/IntrArr.h"
#include "base/SMaster.h"
#include "cell/PntTopo.h"
#include "ntools/edit/EditNurbs.h"

class RefineOpt;
class VaultObj;
template <class T>
class BKnot;
template <class T>
class BaseSegment;
template <class T>
class BaseViewport;
template <class T>
class CSys;
enum e_KnotDraw : int;

// One edge group: its runs of the data's edge, parameter and knot-index lists ({-1, 0}: none).
struct RefineEdg {
    Interval m_edgs{-1, 0};
    Interval m_params{-1, 0};
    Interval m_knots{-1, 0};
};
static_assert(sizeof(RefineEdg) == 24);

template <class T>
struct RefineDataName;
template <>
struct RefineDataName<double> {
    static constexpr char const* c_name = "REFDATAD";
};
template <>
struct RefineDataName<float> {
    static constexpr char const* c_name = "REFDATAF";
};

// Stored form: the four arrays in member order, each as a DynamicArray (int32 count, then the
// items: a group as six int32, an edge as four int32, a parameter as one T, a knot index as one
// int32). A read refuses newer data versions and groups whose runs leave their arrays; whoever
// applies data to a model checks its edges against that model (IsEdgValid).
template <class T>
class RefineDataCell : public Cell {
    CELL_IDENTITY(Cell, RefineDataName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    DynamicArray<RefineEdg> m_grps;
    DynamicArray<SurfEtp> m_edgs; // the edges of one group are consecutive
    // Parameters along the edges, in the direction of the group's edge references.
    DynamicArray<T> m_params;
    // Knot indexes of the edges' segments, counted in the direction of the edge references.
    DynamicArray<int> m_knots;

    RefineDataCell() = default;
    ~RefineDataCell() override;

    static Cell* Create() { return new RefineDataCell(); }

    // Lists every refinable edge of the model once: one group per curve segment (polyline
    // curves and polygons left out) and one per edge row of the surfaces.
    void AllocAllEtp(Nurbs<T> const& model);
    // Appends one group per given edge (loop 0, no orientation).
    void AllocSelEtp(Nurbs<T> const& model, DynamicArray<SurfEtp> const& edges);
    // Computes every group's parameters adaptively (maximum turning angle in radians, uniform
    // ratio 0 to 1); knot indexes are dropped. The tolerance is not used.
    void AllocAdaptiveKnotT(Nurbs<T> const& model, T angle, T ratio, T tol);
    // Fresh storage for exactly these numbers of entries; every list empty.
    void AllocMem(int groups, int edges, int params, int knots);
    // Draws the planned knots of every group on the given elements.
    void Draw(Container<Element<T>> const& elems, BaseViewport<T>& vpt, e_KnotDraw const& mode,
              CSys<T> const* cs) const;

    // Whether edge k of the list names an existing edge of an element of the model.
    bool IsEdgValid(Nurbs<T> const& model, int k) const;
    // Whether every group's runs lie inside their arrays.
    bool IsRunsValid() const;

    // The views of a group's runs.
    IntrArr<T, DynamicArray<T>> GrpParams(RefineEdg const& g) const {
        return {m_params, g.m_params};
    }
    IntrArr<int, DynamicArray<int>> GrpKnots(RefineEdg const& g) const {
        return {m_knots, g.m_knots};
    }

    void Copy(Cell const& other) override;
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }
};

template <class T>
struct RefineNurbsName;
template <>
struct RefineNurbsName<double> {
    static constexpr char const* c_name = "REFINENURBD";
};
template <>
struct RefineNurbsName<float> {
    static constexpr char const* c_name = "REFINENURBF";
};

template <class T>
class RefineNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, RefineNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;
    // The most passes of the row refinement: each pass re-tests the row with every knot found
    // so far, and a corner that knots cannot flatten (a crease, a kink of the control net)
    // would otherwise keep it going for ever.
    static constexpr int c_max_row_passes = 8;
    // The most knots a row receives per span of its first edge.
    static constexpr int c_max_row_knots_per_span = 64;

    SSlave<RefineOpt const> m_opt;
    RefineDataCell<T> m_data;
    // Per input element: its copy's index in the output; -1 when not copied.
    DynamicArray<int> m_elem_map;

    // The fed form: no input, no options, empty data.
    RefineNurbs() = default;
    // Links the model and the options, stores the tolerance and refines the whole model.
    RefineNurbs(Nurbs<T> const& in, RefineOpt const& opt, T tol);
    ~RefineNurbs() override;

    static Cell* Create() { return new RefineNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A refine data cell becomes a copy of the data, a refine option set the options; anything
    // else goes to the root (the input model). Nothing is computed here.
    SSlave<Cell> Processing(Cell const& message) override;
    // The refinement.
    void Alloc() override;
    // The planned knots ("ShowKnots"), with their values ("ShowKnotsVal").
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // One edge of an output element refined with a group's parameters and knot indexes.
    void RefineCurSeg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                      IntrArr<int, DynamicArray<int>> const& knots);
    void RefineFSurEdg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                       IntrArr<int, DynamicArray<int>> const& knots);
    void RefineGSurEdg(SurfEtp const& e, IntrArr<T, DynamicArray<T>> const& params,
                       IntrArr<int, DynamicArray<int>> const& knots);

    // Knot indexes of the unrefined vector (counted from its other end when reverse) as the
    // indexes of the same knot values in the refined one (-1: not found), ascending. The
    // calling thread's array.
    static DynamicArray<int>& ReAllocKnotIBuff(IntrArr<int, DynamicArray<int>> const& knots,
                                               BKnot<T> const& refined, BKnot<T> const& unrefined,
                                               bool reverse);
    // The calling thread's knot array, emptied.
    static DynamicArray<T>& KnotBuffM_Reset();

private:
    // Refines one segment (insertion, then removal) and puts the result into the slot;
    // reverse: the group's parameters and indexes run against the segment.
    void RefineSegSlot(BaseSegment<T>*& slot, bool reverse,
                       IntrArr<T, DynamicArray<T>> const& params,
                       IntrArr<int, DynamicArray<int>> const& knots);
    // The copies of the data's elements, in order of first appearance.
    void AllocCopies();
    // Welds neighbouring edges of each group and normalises their knot ranges.
    void WeldRows();

    // Per output element: bit 0 its U, bit 1 its V direction was refined already.
    DynamicArray<unsigned char> m_dir_done;
};

// Registers both forms of the operation and of the data.
void RegisterRefineNurbsCells();

extern template class RefineDataCell<double>;
extern template class RefineDataCell<float>;
extern template class RefineNurbs<double>;
extern template class RefineNurbs<float>;
