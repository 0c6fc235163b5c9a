#pragma once

// OptimizeNurbs<T>: the edge-topology operation that removes control points a model does not
// need, on the elements its edge selection touches:
//
// 1. corners: consecutive straight two-point segments of a curve or face boundary that turn by
//    less than the corner angle ("CornAngle" when "Corn" is on) become one segment;
// 2. knots: knots whose removal moves a curve or boundary by no more than the knot tolerance
//    ("KnotThresh" when "Knot" is on) are removed; grid surfaces lose knots along whole rows
//    of surfaces that share edges, the same knots for every surface of the row, so the shared
//    edges stay compatible, and are welded again;
// 3. faces: adjacent flat faces whose normals differ by less than the corner angle are merged
//    into one face, which is then reduced as above.
//
// Points of unselected edges are kept, and so are the corners where faces of three groups
// meet. Every deviation is measured densely along the spans a removal changes, and removals
// are accepted one after the other against the unreduced geometry, so their sum stays within
// the tolerance too.
//
// Registered as "OPTIMNURBD" / "OPTIMNURBF" below the edge-topology operation; data version
// 2020; streams as its output model.
//
// Instanced for double and float (compiled once in OptimizeNurbs.cpp).

#include <utility>
#include <vector>

#include "cell/PntTopo.h"
#include "geom/elem/ShaEdg.h"
#include "geom/elem/ShaElem.h"
#include "geom/segment/BaseSegment.h"
#include "ntools/edit/EtpNurbs.h"

class DArElemICell;
class OptimizeOpt;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;

template <class T>
class OptimizeNurbs;

// The element optimiser of one source element (or of one group of flat faces).
template <class T>
class MinElem : public ShaElem<T> {
public:
    OptimizeNurbs<T>& m_op;
    DynamicArray<int> m_src;           // the source elements, the seed first
    DynamicArray<KnotTopo<T>> m_knots; // removed knots, for the preview
    Element<T>* m_out = nullptr;       // owned until handed over

    MinElem(OptimizeNurbs<T>& op, int src);
    ~MinElem() override;

    virtual bool IsOutElem() const { return m_out != nullptr; }
    // The output, handed over to the caller (null when there is none).
    virtual Element<T>* WriteOutElem(int);
    int SrcElemCnt() const { return m_src.Length(); }
    int SrcElemI(int k) const { return m_src[k]; }
    Element<T> const* OutElem() const { return m_out; }

protected:
    // Marks the points of the source element's unselected edges as points to keep.
    void AllocNonRemovableUnSelEdgPnt(int src);
};

template <class T>
class CurOptimElem : public MinElem<T> {
public:
    CurOptimElem(OptimizeNurbs<T>& op, int src);
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
};

template <class T>
class FSurOptimElem : public MinElem<T> {
public:
    FlatSurface<T>* m_merged = nullptr; // the group rebuilt as one face; owned

    FSurOptimElem(OptimizeNurbs<T>& op, int src);
    ~FSurOptimElem() override;
    bool IsFlatSur() const override { return true; }
    // A linear output as a triangle, quad or polygon island.
    Element<T>* WriteOutElem(int) override;
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;

private:
    void AllocNonRemovableCornPnt(int src);
    // Whether a face or surface edge that uses the stored point meets no other edge.
    static bool IsOnOpenEdg(Nurbs<T> const& in, int pnt);
    void AllocFSurGrp(int src, T angle);
    void AllocFSur(T angle, T knotTol);
};

template <class T>
class GSurOptimElem : public MinElem<T> {
public:
    GridSurface<T>* m_grid = nullptr; // working copy of the source; owned
    DynamicArray<int> m_rem_u;        // U knot indexes to remove, ascending
    DynamicArray<int> m_rem_v;

    GSurOptimElem(OptimizeNurbs<T>& op, int src);
    ~GSurOptimElem() override;
    bool IsGridSur() const override { return true; }
    bool IsOutElem() const override { return this->m_out != nullptr || m_grid != nullptr; }
    // The knots of both lists removed from the working grid.
    void AllocOptGSur();
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
};

template <class T>
struct OptimizeNurbsName;
template <>
struct OptimizeNurbsName<double> {
    static constexpr char const* c_name = "OPTIMNURBD";
};
template <>
struct OptimizeNurbsName<float> {
    static constexpr char const* c_name = "OPTIMNURBF";
};

template <class T>
class OptimizeNurbs : public EtpNurbs<T> {
    CELL_IDENTITY(EtpNurbs<T>, OptimizeNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    SSlave<OptimizeOpt const> m_opt;
    DynamicArray<int> m_grp;            // per input element: the seed of its face group, or -1
    DynamicArray<f_RemPnt> m_pnt_flags; // per stored point of the input
    Container<MinElem<T>> m_opts;       // the element optimisers, in input order
    DynamicArray<int> m_opt_of;         // per input element: its optimiser, or -1
    // The shared-edge records the optimisers' tables point at; the rows are walked on the
    // input model's edge topology instead, so none is made.
    Container<ShaEdg<T>> m_sha_edgs;

    // The fed form.
    OptimizeNurbs() = default;
    // Every edge of the model.
    OptimizeNurbs(Nurbs<T> const& in, OptimizeOpt const& opt, T tol);
    // Every edge of the listed elements.
    OptimizeNurbs(Nurbs<T> const& in, DArElemICell const& elems, OptimizeOpt const& opt, T tol);
    // The given edges.
    OptimizeNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& edges, OptimizeOpt const& opt,
                  T tol);
    ~OptimizeNurbs() override;

    static Cell* Create() { return new OptimizeNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // An optimize option set becomes the options; anything else goes to the base.
    SSlave<Cell> Processing(Cell const& message) override;
    // Tables for the selection as fed (nothing recorded by them), shared edges, the reduction.
    void Alloc() override;
    // The reduction; false without options.
    bool AllocReduce();
    // The dropped corner points and the removed knots.
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // The option values as the steps use them (0 when the step is off).
    T CornAngle() const;
    T KnotTol() const;

private:
    // The knots each row of grid surfaces can lose, distributed to the row's optimisers.
    void AllocGridRows(T tol);
    // Welds the shared edges of neighbouring reduced grid surfaces.
    void WeldGridRows(NewPntCnt& cnt);
    // Whether the flat face's group is reduced into a face that can take over an edge.
    bool IsFlatTakingOver(int elem) const;
    // Puts each reduced grid edge in place of the edge of the flat face beside it, and welds
    // the two.
    void TakeOverFlatEdgs(NewPntCnt& cnt);

public:
    std::vector<std::vector<SurfEtp>> m_rows; // the rows that lost knots, as walked
    // The end edges of those rows that a flat face beside them takes over, each with the
    // face's edge (input elements).
    std::vector<std::pair<SurfEtp, SurfEtp>> m_flat_edgs;
};

void RegisterOptimizeNurbsCells();

extern template class OptimizeNurbs<double>;
extern template class OptimizeNurbs<float>;
