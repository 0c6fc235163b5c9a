#pragma once

// The plain mesh records that the generic mesh object keeps in its tags: one record per
// polygon (point indexes, material, fourth attribute) and one per UV map (name, values, one
// list of value indexes per polygon), and the container cells that stream them.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/Vec2.h"
#include "cell/Cell.h"

class MemBlockR;
class MemBlockW;

class PolygonRawData {
public:
    DynamicArray<int> m_pnts; // indexes into the points tag, in polygon order
    int m_mat = -1;
    int m_extra = -1;

    PolygonRawData() = default;
    PolygonRawData(PolygonRawData const& other);
    PolygonRawData& operator=(PolygonRawData const&) = delete;
    virtual ~PolygonRawData() = default;

    // The index count, the indexes, the material and the fourth attribute (int32 each). A read
    // fails as a whole on a negative or oversized count or a short stream.
    bool Import(MemBlockR& in, double version);
    bool Export(MemBlockW& out) const;
    bool IsEqual(PolygonRawData const& other) const;
};

class UVMapRawData {
public:
    DynamicString<char> m_name;
    DynamicArray<Vec2<double>> m_values;
    Container<DynamicArray<int>> m_pols; // per polygon its value indexes; entries may be null

    UVMapRawData() = default;
    UVMapRawData(UVMapRawData const& other);
    UVMapRawData& operator=(UVMapRawData const&) = delete;
    virtual ~UVMapRawData() = default;

    bool Import(MemBlockR& in, double version);
    bool Export(MemBlockW& out) const;
    bool IsEqual(UVMapRawData const& other) const;
};

// A container of records as a cell: the container's stored form (int32 count, then per entry
// a byte 1 and the record, or a byte 0).
template <class Self, class T>
class RawDataCell : public Cell {
public:
    Container<T> m_cont;

    RawDataCell() = default;
    static Self* Create() { return new Self(); }

    void Copy(Cell const& other) override;
    bool IsEqual(Cell const& other) const override;
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;
};

class PolysCell : public RawDataCell<PolysCell, PolygonRawData> {
    CELL_IDENTITY(Cell, "PolysCell")
};

class UVMapsCell : public RawDataCell<UVMapsCell, UVMapRawData> {
    CELL_IDENTITY(Cell, "UVMapsCell")
};

extern template class RawDataCell<PolysCell, PolygonRawData>;
extern template class RawDataCell<UVMapsCell, UVMapRawData>;
