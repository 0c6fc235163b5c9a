#pragma once

// ValueCell<Self, T>: the common body of the value cells, the cells that hold exactly one value
// of one type (a tag's number, flag, text, vector ...). Self is the registered cell class built
// on it (DblCell, Vec3DCell ...), which supplies the identity block with Cell as base; this
// template has no identity of its own, so the class tree of the registry does not see it.
//
// What every value cell does alike:
// - Copy takes the other cell's value; the caller passes a cell of the same class.
// - Processing takes the value of any cell whose class is Self or derives from Self (an is-a
//   walk through the registry from the other cell's key); the result is always empty. It is
//   Self's key that counts, so a class derived from Self inherits Self's acceptance.
// - IsEqual: the same class key (no is-a) and equal values, compared exactly, without
//   tolerance: floating-point values by IEEE comparison (a NaN equals nothing, -0 equals +0).
// - Import and Export: the value's own raw bytes inside the tag's record; numbers raw and
//   little-endian. The data version is not used by any value, only passed on to the strings.
//
// The value's equality and stored form come from the overloads CellValueEqual, ExportCellValue
// and ImportCellValue: the ones below for the numbers, further ones beside the cells of the
// class-type values (found by argument-dependent lookup where the template is instanced).

#include "base/MemBlock.h"
#include "cell/Cell.h"

#include <type_traits>

template <class T>
requires std::is_arithmetic_v<T>
bool CellValueEqual(T const& a, T const& b) {
    return a == b;
}

// A bool goes out as the byte 0 or 1.
template <class T>
requires std::is_arithmetic_v<T>
bool ExportCellValue(MemBlockW& out, T const& value) {
    if constexpr (std::is_same_v<T, bool>) {
        unsigned char const byte = value ? 1 : 0;
        return out.WriteNextRaw(&byte, 1);
    } else {
        return out.WriteNextRaw(&value, sizeof(T));
    }
}

// A stream may hold any byte where a bool was written; a bool holding anything but 0 or 1 is
// undefined behaviour, so the byte is taken as false when 0 and true otherwise. A failed read
// leaves a bool unchanged; for the other numbers the bytes read before the end replace the
// lowest bytes of the value.
template <class T>
requires std::is_arithmetic_v<T>
bool ImportCellValue(MemBlockR& in, T& value, double /*version*/) {
    if constexpr (std::is_same_v<T, bool>) {
        unsigned char byte = 0;
        if (!in.ReadNextRaw(&byte, 1)) return false;
        value = byte != 0;
        return true;
    } else {
        return in.ReadNextRaw(&value, sizeof(T));
    }
}

template <class Self, class T>
class ValueCell : public Cell {
public:
    using ValueType = T;
    // How Ini and the value constructor take the value: numbers by value, the rest by reference.
    using ArgType = std::conditional_t<std::is_scalar_v<T>, T, T const&>;

    // The value's type default: zero for numbers and vectors, empty for strings, -1 for an
    // Index. Classes with another default pass it to the value constructor.
    ValueCell() : m_val() {}
    explicit ValueCell(ArgType value) : m_val(value) {}
    ValueCell(ValueCell const&) = default;
    ValueCell& operator=(ValueCell const&) = default;

    // The registry's factory: a new Self with its default value.
    static Self* Create() { return new Self(); }

    // ---- Overrides of Cell ---------------------------------------------------------------------
    void Copy(Cell const& other) override { m_val = Of(other).m_val; }
    SSlave<Cell> Processing(Cell const& message) override {
        if (Cell::IsSKeyInherited(message.CellSKey(), Self::c_skey)) ValueCell::Copy(message);
        return SSlave<Cell>();
    }
    bool IsEqual(Cell const& other) const override {
        return CellSKey() == other.CellSKey() && CellValueEqual(m_val, Of(other).m_val);
    }
    bool Import(MemBlockR& in, double version) override {
        return ImportCellValue(in, m_val, version);
    }
    bool Export(MemBlockW& out) const override { return ExportCellValue(out, m_val); }

    // ---- Own slot ------------------------------------------------------------------------------
    // Sets the value, with no check and no dirty marking.
    virtual void Ini(ArgType value) { m_val = value; }

    // ---- Typed access for the owner ------------------------------------------------------------
    T const& Val() const { return m_val; }
    T& ValM() { return m_val; }

protected:
    static ValueCell const& Of(Cell const& other) { return static_cast<ValueCell const&>(other); }

    T m_val;
};
