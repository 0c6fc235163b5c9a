#pragma once

// Pt0ParamSel<T>: a selection of curve and face-loop corners, each with a value (the radius
// or chamfer distance of the round-corner operation). A corner is named by the point record
// {element, loop, edge, position 0}: it lies at the start of that edge, between the edge
// before it and the edge itself. Records run ascending by element, then loop, then edge; a
// group is a run of records of one element and loop (one loop to round).
//
// Stored form (the cell stream frames it, little-endian): int32 record count, then each
// record as it lies in memory: seven int32 point-record fields, then for "PT0SELD" 4 bytes of
// padding (written as zeros, ignored on reading) and the float64 value, for "PT0SELF" the
// float32 value: 40 and 32 bytes. A read refuses newer data versions, a stream that ends
// early, and records naming a negative element, loop or edge; whoever applies a selection to a
// model checks it against that model first (IsValid).
//
// Instanced for double and float (compiled once in Pt0ParamSel.cpp).

#include "base/DynamicArray.h"
#include "base/Interval.h"
#include "cell/Cell.h"
#include "cell/PntTopo.h"

template <class T>
class Nurbs;

// One selected corner.
template <class T>
struct PtParam {
    PntTopo m_pt; // element, loop, edge, position 0; the other fields are not used
    T m_value = T(0);
};
static_assert(sizeof(PntTopo) == 28);

template <class T>
struct Pt0ParamSelName;
template <>
struct Pt0ParamSelName<double> {
    static constexpr char const* c_name = "PT0SELD";
};
template <>
struct Pt0ParamSelName<float> {
    static constexpr char const* c_name = "PT0SELF";
};

template <class T>
class Pt0ParamSel : public Cell {
    CELL_IDENTITY(Cell, Pt0ParamSelName<T>::c_name)

    static constexpr double c_data_ver = 2020.0;
    // Bytes of one stored record: the seven fields, the padding the value's alignment asks
    // for, the value.
    static constexpr unsigned c_rec_pad = sizeof(T) > 4 ? 4u : 0u;
    static constexpr unsigned c_rec_size = 28u + c_rec_pad + sizeof(T);

    DynamicArray<PtParam<T>> m_recs;

    Pt0ParamSel() = default;
    ~Pt0ParamSel() override;

    static Cell* Create() { return new Pt0ParamSel(); }

    // The number of groups (runs of one element and loop).
    int CalcElemIhCnt() const;
    // The group that begins at record start: {start, count}; false when start is no record.
    bool CalcElemIhIntr(Interval& out, int start) const;
    // Whether every record names an existing edge of an element of the model at position 0.
    bool IsValid(Nurbs<T> const& model) const;

    void Copy(Cell const& other) override;
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }
};

// Registers both forms.
void RegisterPt0ParamSelCells();

extern template class Pt0ParamSel<double>;
extern template class Pt0ParamSel<float>;
