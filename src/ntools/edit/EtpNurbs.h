#pragma once

// EtpNurbs<T>: the root of the edit operations that act on element edges (divide, join along
// edges, round, offset, ...). It holds the edge selection and builds, for every input element
// the selection concerns, a table telling edge by edge whether the edge is selected, by which
// selection entry, and which selected edges of neighbouring elements run over the same stored
// points (shared edges); with the replacement mask, every element that receives a table is
// recorded as replaced.
//
// Table entry fields (ShaEtpI): m_aux0 the selection index (-1: not selected), m_aux1 the state
// (0 untouched, 1 selected, 2 removed by the operation), m_sha the shared-edge index (-1: none),
// m_rev the side (-1 without shared-edge index; 0 for the edge the index was handed out for; for
// a coinciding edge 1 when its element's orientation differs from the direction the coincidence
// search gave it). Edge e of loop h sits at e plus the edge counts of loops 0 to h-1.
//
// Streams as a model (its output); none of the members below is stored.
//
// Instanced for double and float (compiled once in EtpNurbs.cpp).

#include "base/Container.h"
#include "base/DArIntrDAr.h"
#include "geom/elem/ShaEtpI.h"
#include "ntools/edit/EditNurbs.h"

class DArElemICell;
template <class T>
class EtpParamSel;

template <class T>
struct EtpNurbsName;
template <>
struct EtpNurbsName<double> {
    static constexpr char const* c_name = "ETPNURBD";
};
template <>
struct EtpNurbsName<float> {
    static constexpr char const* c_name = "ETPNURBF";
};

// Table entry states.
inline constexpr int c_etp_untouched = 0;
inline constexpr int c_etp_selected = 1;
inline constexpr int c_etp_removed = 2;

template <class T>
class EtpNurbs : public EditNurbs<T> {
    CELL_IDENTITY(EditNurbs<T>, EtpNurbsName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    f_Elem m_mask = f_ElemNone;              // kinds a default selection takes; none: all
    DynamicArray<SurfEtp> m_sel;             // the selected edges, in the order given
    DynamicArray<bool> m_pnt_flags;          // per point-use record: on a selected surface edge
    Container<DynamicArray<ShaEtpI>> m_etps; // per input element; null: not concerned
    int m_sha_count = 0;                     // shared-edge indexes handed out
    DArIntrDAr<T> m_params;                  // values along the selected edges, by selection index
    DynamicArray<SurfEtp> m_out_edges;       // edges of the output the operation reports

    // The fed form: no input, no selection.
    EtpNurbs() = default;
    // Every edge of every element; replace: every element given a table is recorded as
    // replaced.
    EtpNurbs(Nurbs<T> const& in, bool replace);
    // Every edge of the elements of the given kinds.
    EtpNurbs(Nurbs<T> const& in, f_Elem mask, bool replace);
    // The given edges.
    EtpNurbs(Nurbs<T> const& in, DynamicArray<SurfEtp> const& sel, bool replace);
    // Every edge of the listed elements.
    EtpNurbs(Nurbs<T> const& in, DArElemICell const& elems, bool replace);
    ~EtpNurbs() override;

    static Cell* Create() { return new EtpNurbs(); }

    // Edge selections (DArSEtpCell, EtpsCell), parameter selections of this real type and
    // element lists replace the selection; every other cell goes to the base (the input model).
    SSlave<Cell> Processing(Cell const& message) override;
    double DataVer() const override { return c_data_ver; }
    // Every edge of the allowed kinds, tables without recording any removal.
    void Alloc() override;

    // ---- Selection intake ----------------------------------------------------------------------

    // Every edge of the listed elements (loops and edges in order), direction -1; indexes
    // naming no element are skipped.
    void ImportSelElemI(DArElemICell const& elems);
    // The selection's edges, with the values of each of its records filed under the record's
    // edge; false, with the selection and values empty, for a selection whose records name
    // edges or values it does not hold.
    bool ImportSelEtpParam(EtpParamSel<T> const& sel);
    // A new parameter selection (caller owns it) of the selection and its values.
    EtpParamSel<T>* ExportEtpParamSel() const;

    // ---- Tables --------------------------------------------------------------------------------

    // The selection becomes every edge of the input of the kinds of the mask (all when none).
    void AllocSEtp();
    // Builds the point-use flags and the tables for the selection; elements whose kind is in
    // the mask are recorded as replaced when they receive a table. Selection entries naming no
    // edge of the input are left out of the tables.
    void AllocEtpTopo(f_Elem mask);
    // Gives element i a fresh table unless it has one (see AllocEtpTopo for the mask).
    void AllocElemEdgEtpI(int i, f_Elem const& mask);
    // Hands out shared-edge indexes to the selected surface edges and the selected edges that
    // coincide with them. Needs the input's point topology.
    void AllocEtpShaEdg();

    // The table entry of an edge, or null when the element has no table or no such edge.
    ShaEtpI const* EdgEtpI(EdgTopo const& e) const;
    bool IsEtpSelected(EdgTopo const& e) const;
    // Whether any entry of element i's table was removed by the operation.
    bool IsElemEtpDeleted(int i) const;
    // For an entry with a shared-edge index: the selection entry that owns the edge and the
    // side on which the entry lies; false for an entry without index or with unusable flags.
    bool CalcSrcSurfEdg_ShaEtpISEtpSide(SurfEtp& out, int& side, ShaEtpI const& entry) const;
    // Appends the selection with one edge per shared edge; false at once when no shared-edge
    // index was handed out, else whether out holds an edge.
    bool CalcUniqueShaSEtp(DynamicArray<SurfEtp>& out) const;
    // Reports the selected edges of input element `in` as edges of output element `out`.
    void AddElemOutEtp(int out, int in, int step);

    // Appends to out, on store, one curve per run of unselected edges of each selected curve
    // (copies of the edges' segments, their control points still naming the input's points).
    void CalcCursFromUnSelEtp(Container<Element<T>>& out, Points<T> const& store) const;
    // Keeps every untouched edge of each replaced element as a curve of the output (with the
    // element's host polygon link), its points copied from the input.
    void AddRemUnSelEtpCurs();

    // The position of an edge in its element's table; -1 for an edge the element lacks.
    int EtpPos(EdgTopo const& e) const;
    // The edge at a table position of element i; false for a position the element lacks.
    bool EtpAtPos(EdgTopo& out, int i, int pos) const;
};

// Registers both forms.
void RegisterEtpNurbsCells();

extern template class EtpNurbs<double>;
extern template class EtpNurbs<float>;
