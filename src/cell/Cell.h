#pragma once

// Cell: the root of the run-time class system. Every tool, object, option set, command, value,
// enumeration, tag and action is a cell. A cell's class is known at run time by its class key,
// a 64-bit constant that the class fixes (the CRC-64/WE of its class-name string), never by the
// language's type information. Through the key the class registry creates cells, clones them
// and answers is-a questions.
//
// The root holds no data. It declares the virtual operations that the whole cell model shares,
// each with a neutral default; derived classes keep this slot order and append their own
// operations behind it.
//
// The class registry `s_cell_table` maps every registered class key to the class's create
// function and base-key function. It has no buckets until start-up gives it some
// (AllocCellTable), is filled once by RegisterAllCells, and is emptied at shutdown
// (FreeCellTable); without buckets every lookup finds nothing. It is written only during
// start-up and shutdown and only read in between, so reading it needs no lock.

#include "base/SMaster.h"
#include "cell/Crc64.h"

class Cell;
class MemBlockR;
class MemBlockW;
class PopupCellManager;
template <class T>
class DynamicString;
template <class K, class H>
struct HashKeySimple;
template <class K, class V, int L>
class HashContainer;

// What the registry keeps for one class.
struct s_CellDesc {
    // Makes a new cell that the caller owns, or null for a class never made by key.
    Cell* (*create)();
    // The key of the class's direct base (0 for Cell).
    unsigned long long (*base_skey)();
};

// The identity block of a cell class derived from Base: its class key, base key and class
// name as constants, the three virtual identity operations and the static base-key function
// that registration takes. Name is the class-name string (for a template instance, the short
// code of that instance); the key is its CRC, computed when the system is built. A class also
// declares its own static Create() where it has one. Placed first in the class body; leaves
// the access public.
// clang-format off
#define CELL_IDENTITY(Base, Name)                                                                 \
public:                                                                                           \
    static constexpr unsigned long long c_skey = Crc64(Name);                                     \
    static unsigned long long BaseCellSKeyStat() { return Base::c_skey; }                         \
    unsigned long long BaseCellSKey() const override { return Base::c_skey; }                     \
    unsigned long long CellSKey() const override { return c_skey; }                               \
    char const* CellName() const override { return Name; }
// clang-format on

class Cell {
public:
    using CellTable =
        HashContainer<HashKeySimple<unsigned long long, unsigned long long>, s_CellDesc, 75>;

    static constexpr unsigned long long c_skey = Crc64("Cell");
    static_assert(c_skey == 0x002531B29CE02FC7ull);

    // Buckets the registry receives at start-up.
    static constexpr int c_cell_table_buckets = 256;

    // The module-wide class registry.
    static CellTable s_cell_table;

    Cell() = default;
    Cell(Cell const&) = default;
    Cell& operator=(Cell const&) = default;

    // ---- Virtual operations, in slot order -----------------------------------------------------
    virtual ~Cell();

    // Copies the state of other, a cell of the same class, into this cell.
    virtual void Copy(Cell const& /*other*/) {}
    // Copies only the data part of other; a class that overrides only Copy gets its Copy here.
    virtual void CopyData(Cell const& other) { Copy(other); }
    virtual void Dirty() {}
    virtual void DirtyRecur() {}
    virtual void Refresh() {}
    // Hands the cell another cell as a message. The result is empty unless the message asks
    // for an answer; the root recognises no message.
    virtual SSlave<Cell> Processing(Cell const& message);
    virtual unsigned long long BaseCellSKey() const { return 0; }
    virtual unsigned long long CellSKey() const { return c_skey; }
    virtual char const* CellName() const { return "Cell"; }
    virtual bool IsDirty() const { return false; }
    // True for a cell that embeds its own master and manages its own lifetime; the last shared
    // reference to a cell deletes it only when this is false.
    virtual bool IsThisSM() const { return false; }
    virtual bool IsParent() const { return false; }
    virtual bool IsPopupCell() const { return false; }
    // Equal when the classes are the same; the root compares no data.
    virtual bool IsEqual(Cell const& other) const { return CellSKey() == other.CellSKey(); }
    // The root has no data: reading and writing succeed without touching the stream.
    virtual bool Import(MemBlockR& /*in*/, double /*version*/) { return true; }
    virtual bool Export(MemBlockW& /*out*/) const { return true; }
    // Version of the class's own data layout, stored with a stand-alone chunk.
    virtual double DataVer() const { return 0.0; }
    virtual SMaster<Cell>* ThisSM() { return nullptr; }
    virtual SSlave<Cell>* ThisSL() { return nullptr; }
    virtual SMaster<Cell> const* ThisSMC() const { return nullptr; }
    virtual SSlave<Cell> const* ThisSLC() const { return nullptr; }
    // The cell that holds this one; asked only when IsParent() is true.
    virtual Cell const* Parent() const { return nullptr; }
    virtual Cell* ParentM() { return nullptr; }
    // Appends the name under which the cell's presets are stored; false and nothing appended
    // for a cell without presets.
    virtual bool PopupIniName(DynamicString<char>& /*name*/) const { return false; }
    virtual PopupCellManager const* PopupManager() const { return nullptr; }
    virtual PopupCellManager* PopupManagerM() { return nullptr; }

    // ---- Identity and registry -----------------------------------------------------------------
    static Cell* Create() { return new Cell(); }
    static unsigned long long BaseCellSKeyStat() { return 0; }

    // A new cell of this cell's class (as its registry entry creates it) filled by its Copy;
    // null when the class is not registered, the registry has no buckets, or the registered
    // create function gives null. The caller owns the result.
    Cell* Clone() const;

    // True when this cell's class is the class key or derives from it (through the registry).
    bool IsInherited(unsigned long long key) const { return IsSKeyInherited(CellSKey(), key); }

    // The registry's entry for key, or null.
    static s_CellDesc const* FindCellDesc(unsigned long long key);

    // A new cell made by the create function registered for key; null when key is not
    // registered or the function gives null. The caller owns the result.
    static Cell* CreateBySKey(unsigned long long key);

    // True when the class key is baseKey or derives from it: the walk compares before it looks
    // up, so every key other than 0 is-a itself, registered or not.
    static bool IsSKeyInherited(unsigned long long key, unsigned long long baseKey);

    // Registers one class: a new entry {key, desc} replaces any entry with the same key. False,
    // with nothing stored, when the registry has no buckets, for key 0 (it names no class and
    // ends every is-a walk) and for a desc without base-key function.
    static bool RegisterCellDesc(unsigned long long key, s_CellDesc const& desc);

    // Start-up: gives the registry c_cell_table_buckets empty buckets (emptying it first).
    static void AllocCellTable();
    // Shutdown: deletes every entry and frees the buckets; every lookup finds nothing after.
    static void FreeCellTable();
};

// The create function that registration stores for T: T's own Create, or the one it inherits
// from its nearest ancestor that declares one.
template <class T>
Cell* CreateCellOf() {
    return T::Create();
}

// Registers class T with its key, its create function and its base-key function.
template <class T>
bool RegisterCellClass() {
    return Cell::RegisterCellDesc(T::c_skey, s_CellDesc{&CreateCellOf<T>, &T::BaseCellSKeyStat});
}
