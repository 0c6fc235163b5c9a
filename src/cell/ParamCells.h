#pragma once

// Parameter cells: a number together with the range a panel control allows for it. The
// control takes its lower limit from the first item of the range list and its upper limit
// from the last. ParamCell<T> is the body for T = double, float and int; DblParamCell,
// FltParamCell and IntParamCell are its registered forms. Only IniRatio clamps: a value set
// by Ini, Processing, Import or the owner directly may lie outside the range.
//
// Equality and Processing are those of the value cell the parameter cell derives from (DblCell,
// FloatCell, IntCell): only the value counts, never the range.
//
// Stored form (numbers raw, little-endian, T as its own bytes): initial value, kind (4 bytes),
// extra value, range item count (signed 32 bits), the range items, the value. With a two-item
// range that is 48 bytes for double and 28 for float and int.
//
// DistCell and AngleCell are DblCells with keys of their own, so that panels and tag tables can
// tell a distance or an angle (in radians) from a plain number; everything else is DblCell's.

#include "base/DynamicArray.h"
#include "cell/EnumICell.h"
#include "cell/ValueCells.h"

#include <limits>

// The value cell a parameter cell of T is built on.
template <class T>
struct ParamValueCellOf;
template <>
struct ParamValueCellOf<double> {
    using Type = DblCell;
};
template <>
struct ParamValueCellOf<float> {
    using Type = FloatCell;
};
template <>
struct ParamValueCellOf<int> {
    using Type = IntCell;
};

template <class T>
class ParamCell : public ParamValueCellOf<T>::Type {
public:
    using Base = typename ParamValueCellOf<T>::Type;

    // Set to the value given to IniRatio, clamped like the value.
    T m_ini = T();
    // Set to 1 by IniRatio; only copied and stored here.
    e_ValueType m_kind;
    // Set to 0 by IniRatio; only copied and stored here.
    T m_extra = T();
    // The bounds: first item the lower, last item the upper. Owned.
    DynamicArray<T> m_range;

    // Value 100 in the range [0, largest T].
    ParamCell() { IniRatio(T(100)); }
    ParamCell(T const& value, T const& lower, T const& upper) { IniRatio(value, lower, upper); }
    ParamCell(ParamCell const&) = default;
    ParamCell& operator=(ParamCell const&) = default;
    ~ParamCell() override;

    // The value in the range [0, largest T] (for float the largest finite one).
    void IniRatio(T value) { IniRatio(value, T(0), std::numeric_limits<T>::max()); }

    // Sets value and initial value, makes the range exactly [lower, upper] (neither sorted nor
    // checked), kind 1 and extra value 0, then clamps both values: first against the upper
    // bound, then against the lower, so that with lower > upper both end at lower. A NaN value
    // stays NaN.
    void IniRatio(T value, T lower, T upper) {
        this->m_val = value;
        m_ini = value;
        m_range.Reset();
        m_range.Add(lower, 2);
        m_range.Add(upper, 2);
        m_kind.m_val = 1;
        m_extra = T(0);
        Clamp(this->m_val);
        Clamp(m_ini);
    }

    // ---- Overrides of Cell ---------------------------------------------------------------------
    // other is a parameter cell of the same class.
    void Copy(Cell const& other) override;
    // Reads the six parts in order and stops at the first that fails; the parts read before
    // keep their new contents. Nothing is clamped.
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

private:
    // Only called right after IniRatio filled the range, so both bounds exist.
    void Clamp(T& v) const {
        if (v > m_range[m_range.Length() - 1]) v = m_range[m_range.Length() - 1];
        if (v < m_range[0]) v = m_range[0];
    }
};

template <class T>
ParamCell<T>::~ParamCell() = default;

template <class T>
void ParamCell<T>::Copy(Cell const& other) {
    ParamCell const& src = static_cast<ParamCell const&>(other);
    m_ini = src.m_ini;
    m_kind = src.m_kind;
    m_extra = src.m_extra;
    m_range = src.m_range;
    this->m_val = src.m_val;
}

template <class T>
bool ParamCell<T>::Import(MemBlockR& in, double version) {
    return ImportCellValue(in, m_ini, version) && m_kind.Import(in, version) &&
           ImportCellValue(in, m_extra, version) && m_range.Import(in, version) &&
           ImportCellValue(in, this->m_val, version);
}

template <class T>
bool ParamCell<T>::Export(MemBlockW& out) const {
    bool ok = ExportCellValue(out, m_ini);
    ok = ExportCellValue(out, m_kind.m_val) && ok;
    ok = ExportCellValue(out, m_extra) && ok;
    ok = m_range.Export(out) && ok;
    return ExportCellValue(out, this->m_val) && ok;
}

extern template class ParamCell<double>;
extern template class ParamCell<float>;
extern template class ParamCell<int>;

// The registered forms: their base key is that of the value cell.
// clang-format off
#define PARAM_CELL_CLASS(Class, T, ValueCellClass)                                                \
    class Class : public ParamCell<T> {                                                           \
        CELL_IDENTITY(ValueCellClass, #Class)                                                     \
        using ParamCell::ParamCell;                                                               \
        Class() = default;                                                                        \
        ~Class() override;                                                                        \
        static Class* Create() { return new Class(); }                                            \
    };
// clang-format on

PARAM_CELL_CLASS(DblParamCell, double, DblCell)
PARAM_CELL_CLASS(FltParamCell, float, FloatCell)
PARAM_CELL_CLASS(IntParamCell, int, IntCell)

// ---- Unit cells --------------------------------------------------------------------------------

// A distance. Made holding 0.0.
class DistCell : public DblCell {
    CELL_IDENTITY(DblCell, "DistCell")
    using DblCell::DblCell;
    DistCell() = default;
    ~DistCell() override;
    static DistCell* Create() { return new DistCell(); }

    bool Import(MemBlockR& in, double version) override { return DblCell::Import(in, version); }
    bool Export(MemBlockW& out) const override { return DblCell::Export(out); }
    void Ini(double value) override { DblCell::Ini(value); }
};

// An angle in radians. Made holding 0.0.
class AngleCell : public DblCell {
    CELL_IDENTITY(DblCell, "AngleCell")
    using DblCell::DblCell;
    AngleCell() = default;
    ~AngleCell() override;
    static AngleCell* Create() { return new AngleCell(); }
};

// Registers the parameter and unit cells.
void RegisterParamCells();
