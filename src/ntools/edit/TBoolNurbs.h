#pragma once

// The curve booleans: edit operations on the curves of a model that lie in one principal plane.
//
// TBoolNurbs<T>: the common base; it splits the input's elements into a selection (the given
// indexes, in the given order) and the rest (ascending).
//
// IntNurbs<T>: cuts every selected curve against every unselected one in the plane of one
// principal axis and splits curves at the crossings; both pieces of a crossing share one new
// stored point. Cut mode 0 splits every curve; mode 1 splits only the unselected curves and
// drops the selected ones (a knife). Any other mode (a cell made by key) does nothing: it
// neither outputs nor replaces anything.
//
// AddNurbs<T>: combines closed regions. The selected curves are a new shape (elements without a
// host polygon), the others the existing curves (host-linked). Everything is split at the
// crossings, coinciding points merged, and the pieces kept that bound the union (mode 0), the
// difference existing minus new (mode 1) or the intersection (mode 2): a piece is classified
// against the loops of the other kind's pieces (outside, inside by the parity of the loops that
// hold it, or on their boundary; a boundary piece stays only when it continues a kept chain).
// Nested shapes without a crossing are classified the same way, so the new shape inside an
// existing region vanishes in a union and becomes a hole in a difference. Where one of the two
// kinds is missing no region can be formed and the pieces come back unchanged. The result
// replaces every input curve (the intersection's replacement list).
//
// All work happens in the constructors (or Alloc for a cell made by key and fed its input);
// afterwards the objects are read only. Each operation is its own output model. Calling thread
// only: the kernel routines share per-thread scratch buffers.
//
// Instanced for double and float (compiled once in TBoolNurbs.cpp).

#include "base/CSys.h"
#include "base/SObject.h"
#include "cell/PntTopo.h"
#include "geom/loop/Loops.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/edit/MergeNurbs.h"

// Per input element: selected or not.
enum e_IntSrcElemType : int {
    e_IntSrcSel = 0,
    e_IntSrcUnSel = 1,
};

// Which curves an intersection splits.
enum e_IntCutMode : int {
    e_IntCutNone = -1, // a cell made by key: nothing
    e_IntCutAll = 0,   // every curve
    e_IntCutUnSel = 1, // only the unselected; the selected ones are removed
};

// What a region boolean keeps.
enum e_AddSubMode : int {
    e_AddSubNone = -1, // a cell made by key
    e_AddSubAdd = 0,   // union
    e_AddSubSub = 1,   // existing minus new
    e_AddSubInt = 2,   // intersection
};

template <class T>
struct TBoolNurbsNames;
template <>
struct TBoolNurbsNames<double> {
    static constexpr char const* c_tbool = "TBOOLNURBD";
    static constexpr char const* c_int = "INTNURBD";
    static constexpr char const* c_add = "ADDNURBD";
};
template <>
struct TBoolNurbsNames<float> {
    static constexpr char const* c_tbool = "TBOOLNURBF";
    static constexpr char const* c_int = "INTNURBF";
    static constexpr char const* c_add = "ADDNURBF";
};

template <class T>
class TBoolNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, TBoolNurbsNames<T>::c_tbool)

    DynamicArray<int> m_sel;                  // selected input elements, in the order given
    DynamicArray<int> m_unsel;                // the others, ascending
    DynamicArray<e_IntSrcElemType> m_src_typ; // per input element

    TBoolNurbs() = default;
    // Links the model and copies the selection; nothing is computed.
    TBoolNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel);
    ~TBoolNurbs() override;

    static Cell* Create() { return new TBoolNurbs(); }
    double DataVer() const override { return 2020.0; }

    void Alloc() override { AllocUnSel(); }
    // The element flags and the unselected list; selection entries that name no input element
    // are ignored.
    void AllocUnSel();
};

template <class T>
class IntNurbs : public TBoolNurbs<T> {
    CELL_IDENTITY(TBoolNurbs<T>, TBoolNurbsNames<T>::c_int)

    e_IntCutMode m_mode = e_IntCutNone;
    e_PAxis m_axis = e_PAxisNone;
    DynamicArray<PntTopo> m_new_pnts; // output control points at the crossings

    IntNurbs() = default;
    // Stores mode, axis and tolerance, then AllocUnSel and AllocInt.
    IntNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel, e_IntCutMode mode, e_PAxis axis,
             T tol);
    ~IntNurbs() override;

    static Cell* Create() { return new IntNurbs(); }

    void Alloc() override;
    void AllocInt();
};

template <class T>
class AddNurbs : public TBoolNurbs<T> {
    CELL_IDENTITY(TBoolNurbs<T>, TBoolNurbsNames<T>::c_add)

    e_AddSubMode m_mode = e_AddSubNone;
    e_PAxis m_axis = e_PAxisNone;
    CSys<T> m_cs;                        // the work plane; the identity for a cell made by key
    SObject<IntNurbs<T>> m_int;          // every curve split at the crossings
    SObject<MergeNurbs<T>> m_merge;      // the pieces with coinciding points merged
    DynamicArray<EdgTopo> m_new_edges;   // edges of merged pieces without a host polygon
    SObject<Loops<T>> m_new_loops;       // and their loops
    DynamicArray<EdgTopo> m_platf_edges; // edges of host-linked merged pieces
    SObject<Loops<T>> m_platf_loops;     // and their loops
    bool m_classified = false;           // both kinds of loops existed and the pieces were sorted

    AddNurbs();
    // Stores the mode, the plane axis of the work plane's normal, the work plane and the
    // tolerance, then runs Alloc.
    AddNurbs(Nurbs<T> const& in, DynamicArray<int> const& sel, e_AddSubMode mode, CSys<T> const& cs,
             T tol);
    ~AddNurbs() override;

    static Cell* Create() { return new AddNurbs(); }

    void Alloc() override;
    void AllocAdd();
    // Whether the open piece `piece` of model shares an end point (the same stored point) with
    // an end of one of the listed pieces; a closed piece never does.
    bool IsPieceConnected(Nurbs<T> const& model, int piece, DynamicArray<int> const& list) const;
};

void RegisterTBoolNurbsCells();

extern template class TBoolNurbs<double>;
extern template class TBoolNurbs<float>;
extern template class IntNurbs<double>;
extern template class IntNurbs<float>;
extern template class AddNurbs<double>;
extern template class AddNurbs<float>;
