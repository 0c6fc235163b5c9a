#pragma once

// FreezeNurbs<T>: the edit operation that turns NURBS curves and surfaces into plain geometry:
// every curve becomes a curve of straight segments, every flat surface one polygon island and
// every Bezier or NURBS surface a mesh of quads and triangles. Points along an edge that two
// frozen surfaces share become shared points, so the frozen mesh stays closed where the
// surfaces met. Polygons pass through untouched.
//
// "Mode" 0 ("Fixed") divides every iso span into "Div" pieces; "Mode" 1 ("Adaptive") first
// refines the model by turning angle ("Angle", "Ratio"; see RefineNurbs) and then freezes the
// refined model with one division per span, so the points crowd where the geometry turns.
//
// Each frozen surface keeps a freeze record (FrezeESur and its flat and grid kinds): the source
// surface, its frozen points and its shared-edge table; the shared edges between records are
// FEdge records.
//
// Registered as "FREEZED" / "FREEZEF" below the edit-operation root; data version 2020;
// streams as its output model.
//
// Instanced for double and float (compiled once in FreezeNurbs.cpp).

#include "base/Container.h"
#include "base/ObjectGrid.h"
#include "geom/elem/ShaEdg.h"
#include "geom/elem/SrcShaElem.h"
#include "ntools/edit/EditNurbs.h"

class FreezeOpt;
class VaultObj;
template <class T>
class FlatSurface;
template <class T>
class GridSurface;
template <class T>
class PntPos;

// The freeze record of one surface.
template <class T>
class FrezeESur : public SrcShaElem<T> {
public:
    int m_div; // divisions per span

    FrezeESur(Container<ShaEdg<T>>& edges, Element<T> const& src, int div);
    ~FrezeESur() override;

    // Gives every frozen point that still has no stored point a new number.
    virtual void Merge(NewPntCnt& /*cnt*/) {}
    // The most output elements the record writes.
    virtual int CalcFreezeOutMaxCnt() const = 0;
    // Appends the frozen elements on the store.
    virtual void CalcFreezeSurfOut(Container<Element<T>>& out, Points<T> const& store,
                                   int growth) const = 0;
    // The frozen points of the running edge, from its start to its end.
    virtual int ElemEdgFPntCount(int edge) const = 0;
    virtual PntPos<T>* ElemEdgFPntM(int edge, int i) = 0;

    // The shared edges between the records' surfaces: every oriented surface's curved edges
    // meeting an edge of another frozen surface.
    static void CreateFEdge(Container<ShaEdg<T>>& edges, Container<FrezeESur<T>>& surfaces,
                            Nurbs<T> const& model);
    // Welds the frozen points along every shared edge, then numbers the rest of the grids.
    static void Merge(NewPntCnt& cnt, Container<FrezeESur<T>>& surfaces,
                      Container<ShaEdg<T>> const& edges);
};

template <class T>
class FrezeFlatESur : public FrezeESur<T> {
public:
    DynamicArray<Interval> m_loops; // per loop: its run of the points
    DynamicArray<Interval> m_edgs;  // per running edge: its run of the points
    ObjectArray<PntPos<T>> m_pnts;

    FrezeFlatESur(FlatSurface<T> const& src, Container<ShaEdg<T>>& edges, int div);
    ~FrezeFlatESur() override;

    bool IsFlatSur() const override { return true; }
    int CalcFreezeOutMaxCnt() const override { return 1; }
    void CalcFreezeSurfOut(Container<Element<T>>& out, Points<T> const& store,
                           int growth) const override;
    int ElemEdgFPntCount(int edge) const override;
    PntPos<T>* ElemEdgFPntM(int edge, int i) override;
};

template <class T>
class FrezeGridESur : public FrezeESur<T> {
public:
    ObjectGrid<PntPos<T>> m_grid; // row index along U, column index along V

    FrezeGridESur(GridSurface<T> const& src, Container<ShaEdg<T>>& edges, int div);
    ~FrezeGridESur() override;

    bool IsGridSur() const override { return true; }
    void Merge(NewPntCnt& cnt) override;
    int CalcFreezeOutMaxCnt() const override;
    void CalcFreezeSurfOut(Container<Element<T>>& out, Points<T> const& store,
                           int growth) const override;
    int ElemEdgFPntCount(int edge) const override;
    PntPos<T>* ElemEdgFPntM(int edge, int i) override;
};

template <class T>
struct FreezeNurbsName;
template <>
struct FreezeNurbsName<double> {
    static constexpr char const* c_name = "FREEZED";
};
template <>
struct FreezeNurbsName<float> {
    static constexpr char const* c_name = "FREEZEF";
};

template <class T>
class FreezeNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, FreezeNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;
    // The division bound of the options; a stored count past it is clamped.
    static constexpr int c_max_div = 512;

    SSlave<FreezeOpt const> m_opt;
    Container<FrezeESur<T>> m_surs; // per input element of the frozen model; null: none
    Container<ShaEdg<T>> m_sha_edgs;

    FreezeNurbs() = default;
    ~FreezeNurbs() override;

    static Cell* Create() { return new FreezeNurbs(); }
    double DataVer() const override { return c_data_ver; }

    // A freeze option set becomes the options; anything else goes to the root.
    SSlave<Cell> Processing(Cell const& message) override;
    // The freeze in the options' mode.
    void Alloc() override;
    // The input's iso points ("ShowIso").
    void Draw(BaseViewport<T>& vpt, CSys<T> const* cs) const override;
    VaultObj* Vault() const override;

    // Freezes the model with div divisions per span; with record, every input element it
    // replaces is entered as replaced. A freeze of more cells than the build budget
    // (FreezeCount, base/BuildBudget.h) makes nothing and replaces nothing.
    void AllocFixed(Nurbs<T> const& model, int div, bool record);
    // The grid cells a freeze of the model at div divisions per span makes: for each Bezier or
    // NURBS surface its spans x div in each direction. Counted before anything is allocated.
    static long double FreezeCount(Nurbs<T> const& model, int div);
};

void RegisterFreezeNurbsCells();

extern template class FrezeESur<double>;
extern template class FrezeESur<float>;
extern template class FreezeNurbs<double>;
extern template class FreezeNurbs<float>;
