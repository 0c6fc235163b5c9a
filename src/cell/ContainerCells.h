#pragma once

// Container cells: value cells whose value is a list. Two families:
//
// - Array cells hold a DynamicArray of plain records by value (element and point indexes, edge
//   records, point-topology records, points). Stored form: the item count (int32), then the
//   records raw, in order.
// - Container cells hold a Container of owned items (vector cells, strings); a slot may be
//   empty. Stored form: the slot count (int32, empty slots included), then per slot one byte,
//   1 for an item followed by the item's own stored form, 0 for an empty slot.
//
// Copy, Ini and Processing empty the own list and append copies of the other's items in order;
// an empty slot stays empty. IsEqual: the same class key, the same count and the items equal
// pairwise by index. Readers refuse a negative count or one larger than the bytes left, and on
// any failure leave the list empty.

#include "base/Container.h"
#include "base/DynamicArray.h"
#include "base/DynamicString.h"
#include "base/VectorArray.h"
#include "cell/PntTopo.h"
#include "cell/ValueCells.h"

#include <type_traits>

// ---- Item equality of the array records --------------------------------------------------------

inline bool ArrayItemEqual(int a, int b) {
    return a == b;
}
// Element, loop and edge.
inline bool ArrayItemEqual(EdgTopo const& a, EdgTopo const& b) {
    return a.IsEqualEdg(b);
}
// The orientation is not part of a surface edge's identity.
inline bool ArrayItemEqual(SurfEtp const& a, SurfEtp const& b) {
    return a.IsEqualEdg(b);
}
// A point-topology record is identified by its stored point index alone.
inline bool ArrayItemEqual(PntTopo const& a, PntTopo const& b) {
    return a.m_pnt == b.m_pnt;
}
// Exactly, by IEEE comparison (a NaN equals nothing).
inline bool ArrayItemEqual(Vec3<double> const& a, Vec3<double> const& b) {
    return a == b;
}

// The stored forms copy the records byte for byte, so their sizes are part of the format.
static_assert(sizeof(EdgTopo) == 12 && sizeof(SurfEtp) == 16 && sizeof(PntTopo) == 28);
static_assert(sizeof(Vec3<double>) == 24);

// ---- Array cells -------------------------------------------------------------------------------

// The common body of the array cells. Self supplies the identity block (base Cell) and A is the
// array type held. The data version is not used by the records.
template <class Self, class A>
class ArrayCell : public Cell {
public:
    using ArrayType = A;

    static Self* Create() { return new Self(); }

    // ---- Overrides of Cell ---------------------------------------------------------------------
    void Copy(Cell const& other) override { m_arr = Of(other).m_arr; }
    SSlave<Cell> Processing(Cell const& message) override {
        if (Cell::IsSKeyInherited(message.CellSKey(), Self::c_skey)) ArrayCell::Copy(message);
        return SSlave<Cell>();
    }
    bool IsEqual(Cell const& other) const override {
        if (CellSKey() != other.CellSKey()) return false;
        A const& b = Of(other).m_arr;
        if (m_arr.Length() != b.Length()) return false;
        for (int j = 0; j < m_arr.Length(); ++j)
            if (!ArrayItemEqual(m_arr[j], b[j])) return false;
        return true;
    }
    bool Import(MemBlockR& in, double version) override { return m_arr.Import(in, version); }
    bool Export(MemBlockW& out) const override { return m_arr.Export(out); }

    // ---- Own slots -----------------------------------------------------------------------------
    // Empties the array and appends copies of the given records.
    virtual void Ini(A const& items) { m_arr = items; }
    // Count 0; the storage stays for reuse.
    virtual void Reset() { m_arr.Reset(); }

    // ---- Access for the owner ------------------------------------------------------------------
    A const& Val() const { return m_arr; }
    A& ValM() { return m_arr; }

protected:
    static ArrayCell const& Of(Cell const& other) { return static_cast<ArrayCell const&>(other); }

    A m_arr;
};

// The index and edge arrays, whose data layout carries the version 2020.
template <class Self, class A>
class ArrayCell2020 : public ArrayCell<Self, A> {
public:
    double DataVer() const override { return 2020.0; }
};

class DArElemICell : public ArrayCell2020<DArElemICell, DynamicArray<int>> {
    CELL_IDENTITY(Cell, "DArElemICell")
};

class DArPntICell : public ArrayCell2020<DArPntICell, DynamicArray<int>> {
    CELL_IDENTITY(Cell, "DArPntICell")
};

class DArEtpCell : public ArrayCell2020<DArEtpCell, DynamicArray<EdgTopo>> {
    CELL_IDENTITY(Cell, "DArEtpCell")
};

class DArSEtpCell : public ArrayCell2020<DArSEtpCell, DynamicArray<SurfEtp>> {
    CELL_IDENTITY(Cell, "DArSEtpCell")
};

class EtpsCell : public ArrayCell2020<EtpsCell, DynamicArray<SurfEtp>> {
    CELL_IDENTITY(Cell, "EtpsCell")
};

class DArPtCell : public ArrayCell<DArPtCell, DynamicArray<PntTopo>> {
    CELL_IDENTITY(Cell, "DArPtCell")
};

class DAV3DCell : public ArrayCell<DAV3DCell, VectorArray<Vec3<double>, double>> {
    CELL_IDENTITY(Cell, "DAV3DCell")
};

// ---- Container cells ---------------------------------------------------------------------------

// Equality of two slots: both empty, or both holding equal items.
template <class T>
bool ContSlotEqual(T const* a, T const* b) {
    if (a == nullptr || b == nullptr) return a == b;
    return a->IsEqual(*b);
}

// A new copy of a container item that the caller owns. A cell item is cloned through the
// registry so that it keeps its class; when the registry cannot make a cell of the item's own
// class (no registry, an unregistered class, or a class registered with another class's
// create function) the item's copy constructor makes it, so a slot never receives a cell of a
// foreign class or loses its item.
template <class T>
T* CopyContItem(T const& item) {
    if constexpr (std::is_base_of_v<Cell, T>) {
        Cell* const clone = item.Clone();
        if (clone != nullptr && clone->CellSKey() == item.CellSKey()) return static_cast<T*>(clone);
        delete clone;
    }
    return new T(item);
}

// The common body of the container cells. Self supplies the identity block; Base is Cell or
// ClassContCell; T is the item type (default constructible, with IsEqual, Import and Export).
template <class Self, class T, class Base = Cell>
class ContCell : public Base {
public:
    using ContainerType = Container<T>;

    ContCell() = default;
    ContCell(ContCell const& other) : Base(other) { Append(other.m_cont); }
    ContCell& operator=(ContCell const& other) {
        if (&other != this) Ini(other.m_cont);
        return *this;
    }

    static Self* Create() { return new Self(); }

    // ---- Overrides of Cell ---------------------------------------------------------------------
    void Copy(Cell const& other) override {
        if (&other != this) ContCell::Ini(Of(other).m_cont);
    }
    SSlave<Cell> Processing(Cell const& message) override {
        if (Cell::IsSKeyInherited(message.CellSKey(), Self::c_skey)) ContCell::Copy(message);
        return SSlave<Cell>();
    }
    bool IsEqual(Cell const& other) const override {
        if (this->CellSKey() != other.CellSKey()) return false;
        Container<T> const& b = Of(other).m_cont;
        if (m_cont.Length() != b.Length()) return false;
        for (int j = 0; j < m_cont.Length(); ++j)
            if (!ContSlotEqual<T>(m_cont[j], b[j])) return false;
        return true;
    }
    bool Import(MemBlockR& in, double version) override { return m_cont.Import(in, version); }
    bool Export(MemBlockW& out) const override { return m_cont.Export(out); }

    // ---- Own slots -----------------------------------------------------------------------------
    // Empties the container and appends copies of the given items (an empty slot stays
    // empty); the given items are never taken over.
    virtual void Ini(Container<T> const& items) {
        if (&items == &m_cont) return;
        m_cont.Reset();
        Append(items);
    }
    // Destroys every item; count 0.
    virtual void Reset() { m_cont.Reset(); }

    // ---- Access for the owner ------------------------------------------------------------------
    Container<T> const& Val() const { return m_cont; }
    Container<T>& ValM() { return m_cont; }

protected:
    static ContCell const& Of(Cell const& other) { return static_cast<ContCell const&>(other); }

    void Append(Container<T> const& items) {
        m_cont.ReAllocMem(m_cont.Length() + items.Length());
        for (int j = 0; j < items.Length(); ++j) {
            T const* const item = items[j];
            m_cont.m_items = MoveItemToCont<T>(m_cont.m_items, m_cont.m_count, m_cont.m_capacity,
                                               item != nullptr ? CopyContItem(*item) : nullptr, 1);
        }
    }

    Container<T> m_cont;
};

class ContVec2DCell : public ContCell<ContVec2DCell, Vec2DCell> {
    CELL_IDENTITY(Cell, "ContVec2DCell")
};

class ContVec2FCell : public ContCell<ContVec2FCell, Vec2FCell> {
    CELL_IDENTITY(Cell, "ContVec2FCell")
};

class ContVec3DCell : public ContCell<ContVec3DCell, Vec3DCell> {
    CELL_IDENTITY(Cell, "ContVec3DCell")
};

class ContVec4DCell : public ContCell<ContVec4DCell, Vec4DCell> {
    CELL_IDENTITY(Cell, "ContVec4DCell")
};

// The abstract base of the containers whose items have names. Registered, never made.
class ClassContCell : public Cell {
    CELL_IDENTITY(Cell, "ClassContCell")
    static ClassContCell* Create() { return nullptr; }

    // The number of item slots, empty ones included.
    virtual int Count() const = 0;
    // The name of the item at index; empty for an index outside [0, Count()), an empty slot or
    // an item whose name has no characters.
    virtual DynamicString<char> Name(int index) const = 0;
};

// A list of strings; an item's stored form is the string form of the string cells.
class StringContCell : public ContCell<StringContCell, DynamicString<char>, ClassContCell> {
    CELL_IDENTITY(ClassContCell, "StringContCell")
    int Count() const override { return m_cont.Length(); }
    DynamicString<char> Name(int index) const override;
};

// Registers every class of this file.
void RegisterContainerCells();
