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
template <class T>
class BaseCurve;
struct SurfEtp;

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

    // ---- Corners of curves ---------------------------------------------------------------------
    // Each builder appends the corners of the curves of the model it reaches whose angle (between
    // the segments that meet there, radians) is at least angle, each with value; an angle that is
    // not a number never qualifies. A curve's corner is named by the segment that starts at it;
    // the corner at the start of segment 0 exists only on a closed curve. Curves of one closed
    // segment and elements that are no curves have none.

    // Every element of the model, in index order.
    void AllocCurCornAll(Nurbs<T> const& model, T angle, T value);
    // The listed elements in ascending order (the list itself is not changed).
    void AllocCurCornElem(Nurbs<T> const& model, DynamicArray<int> const& elems, T angle, T value);
    // One element: the corner at the start of each of its segments. step: the growth of the
    // records when full.
    void AllocCurCornElem(Nurbs<T> const& model, int elem, int step, T angle, T value);
    // The corner at the start of segment seg of element elem.
    void AllocCurCornRSeg(Nurbs<T> const& model, int elem, int seg, int step, T angle, T value);
    // The corners at the listed points: the curve segments that start at them, by element and
    // segment.
    void AllocCurCornPnt(Nurbs<T> const& model, DynamicArray<int> const& points, T angle, T value);
    // The corners where two of the listed open edges meet (each such point once).
    void AllocCurCornSEtp(Nurbs<T> const& model, DynamicArray<SurfEtp> const& edges, T angle,
                          T value);

    // Appends the corner at the start of edge edg of loop ih of element elem.
    void AddCorn(int elem, int ih, int edg, T value, int step);
    // Orders the records by element, loop and edge, so that the corners of one loop form one
    // group (the operation groups consecutive records only).
    void SortRecs();

    void Copy(Cell const& other) override;
    bool Import(MemBlockR& reader, double version) override;
    bool Export(MemBlockW& writer) const override;
    double DataVer() const override { return c_data_ver; }
};

// Registers both forms.
void RegisterPt0ParamSelCells();

extern template class Pt0ParamSel<double>;
extern template class Pt0ParamSel<float>;
