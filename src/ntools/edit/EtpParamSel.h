#pragma once

// EtpParamSel<T>: a list of element edges, each with a run of parameter values along it (an
// offset distance or radius per edge point, ...): the selection the offset edit tool hands to
// the offset and round operations, and the one an operation records for its regression case.
//
// One interval record per edge: {edge position in the edge list, reserved (-1), start and
// count of the edge's values in the value list}. The builders keep record k for edge k and the
// values of successive edges back to back; readers file each record under its edge index.
//
// Stored form (the cell stream frames it): int32 edge count, 16-byte edges {element, loop,
// edge, orientation}; int32 interval count, 16-byte records; int32 value count, the values
// (float64 for "ETPSELD", float32 for "ETPSELF"). A read refuses newer data versions and
// records naming an edge or a value range that is not there.
//
// RoadEtpParamSel<T>: a road selection, which carries one selection under a class key of its
// own from the road tool to the road operation; it lives only in memory and streams nothing.
//
// Instanced for double and float (compiled once in EtpParamSel.cpp).

#include "base/DArIntrDAr.h"
#include "base/DynamicArray.h"
#include "cell/Cell.h"
#include "cell/PntTopo.h"

template <class T>
class Nurbs;

// One interval record of a selection.
struct IntrEtpI {
    int m_edge = 0;      // position of the edge in the edge list
    int m_reserved = -1; // always -1
    int m_start = 0;     // first value of the edge
    int m_count = 0;     // values of the edge
};
// Streamed as raw records: no padding may sit between or after the fields.
static_assert(sizeof(IntrEtpI) == 16);
static_assert(sizeof(SurfEtp) == 16);

template <class T>
struct EtpParamSelName;
template <>
struct EtpParamSelName<double> {
    static constexpr char const* c_name = "ETPSELD";
    static constexpr char const* c_road_name = "ROADSELD";
};
template <>
struct EtpParamSelName<float> {
    static constexpr char const* c_name = "ETPSELF";
    static constexpr char const* c_road_name = "ROADSELF";
};

template <class T>
class EtpParamSel : public Cell {
    CELL_IDENTITY(Cell, EtpParamSelName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;

    DynamicArray<SurfEtp> m_edges;
    DynamicArray<IntrEtpI> m_intrs;
    DynamicArray<T> m_values;

    EtpParamSel() = default;
    ~EtpParamSel() override;

    static Cell* Create() { return new EtpParamSel(); }

    // On an empty selection: room for exactly the given numbers of edges, records and values
    // (none for a count of 0 or less); nothing is added.
    void AllocEtpMem(int edges, int intrs, int values);
    // The edges become a copy of edges, the records one per interval of params ({j, -1, start,
    // count}), the values a copy of params' values.
    void AllocEtp(DynamicArray<SurfEtp> const& edges, DArIntrDAr<T> const& params);
    // The edges become a copy of edges; each edge gets as many copies of value as the model's
    // element has points along it. For a selection without records and values. False, with
    // no records or values added, when an edge names no element of the model.
    bool AllocEtp(Nurbs<T> const& model, DynamicArray<SurfEtp> const& edges, T value);
    // Appends edge i of src with its values; returns the appended edge's position, or -1 with
    // nothing appended when src has no edge i or its record i names values it does not hold.
    int AddEtp(EtpParamSel const& src, int i);

    // Whether every record names an edge of the list and a value range inside the values.
    bool IsValid() const;

    void Copy(Cell const& other) override;
    SSlave<Cell> Processing(Cell const& message) override;
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }
};

template <class T>
class RoadEtpParamSel : public Cell {
    CELL_IDENTITY(Cell, EtpParamSelName<T>::c_road_name)

    EtpParamSel<T> m_sel; // filled by the road tool

    RoadEtpParamSel() = default;
    ~RoadEtpParamSel() override;

    static Cell* Create() { return new RoadEtpParamSel(); }

    void Copy(Cell const& other) override;
    SSlave<Cell> Processing(Cell const& message) override;
    bool Import(MemBlockR& /*reader*/, double /*version*/) override { return true; }
    bool Export(MemBlockW& /*writer*/) const override { return true; }
    double DataVer() const override { return EtpParamSel<T>::c_data_ver; }
};

// Registers both selection classes for both real types.
void RegisterEtpParamSelCells();

extern template class EtpParamSel<double>;
extern template class EtpParamSel<float>;
extern template class RoadEtpParamSel<double>;
extern template class RoadEtpParamSel<float>;
