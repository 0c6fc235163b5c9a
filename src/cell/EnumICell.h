#pragma once

// Enumeration cells: the enumerated options of option sets, tools and objects (a drawing mode,
// a side, a unit system, a pop-up choice). Each enumeration is a class of its own derived from
// the abstract EnumICell; a cell holds one signed 32-bit value, the index of the chosen value,
// -1 while none is set (every cell that Create makes starts so). The class fixes the number
// of values (Cnt) and, for ec_HV, ec_UV and ec_RefToolMode, a short name for each value.
//
// Nothing here checks the range: any 32-bit value can be stored, stays and is written out
// unchanged; Name gives null for a value outside 0 to Cnt - 1, and other consumers deal with
// such values themselves. Cells of one enumeration are equal whatever their values (IsEqual
// compares class keys only). The stored form is exactly 4 bytes, the value little-endian.
//
// Writing through IntM or IntMP marks nothing dirty; the tag accessors are the way in that
// does.

#include "cell/Cell.h"

class EnumICell : public Cell {
    CELL_IDENTITY(Cell, "EnumICell")
    // No plain EnumICell is ever made.
    static EnumICell* Create() { return nullptr; }

    // ---- Own slots, in order -------------------------------------------------------------------
    // The name of the current value, or null. A name that begins with '%' is a glyph code that
    // the work-plane buttons draw as a symbol; whoever prints a name passes it as an argument
    // (as with "%s"), never as a format.
    virtual char const* Name() const { return nullptr; }
    virtual int Int() const = 0;
    virtual int& IntM() = 0;
    virtual int const* IntP() const = 0;
    virtual int* IntMP() = 0;
    // The number of values, a constant of the class.
    virtual int Cnt() const = 0;
};

// The value and the operations that are the same for every enumeration. It has no identity of
// its own: the classes built on it report theirs.
class EnumValCell : public EnumICell {
public:
    EnumValCell() = default;
    explicit EnumValCell(int value) : m_val(value) {}

    // Takes the value of another enumeration cell (callers pass one of the same class).
    void Copy(Cell const& other) override { m_val = static_cast<EnumValCell const&>(other).m_val; }
    // The 4 bytes of the value. A short stream gives false, the bytes read before its end
    // having replaced the lowest bytes of the value. The version is not used: the stored form
    // is the same in every version.
    bool Import(MemBlockR& in, double version) override;
    bool Export(MemBlockW& out) const override;

    int Int() const override { return m_val; }
    int& IntM() override { return m_val; }
    int const* IntP() const override { return &m_val; }
    int* IntMP() override { return &m_val; }

protected:
    int m_val = -1;
};

// Create and Cnt of the enumeration Self with N values.
template <class Self, int N>
class EnumCell : public EnumValCell {
public:
    static constexpr int c_cnt = N;

    using EnumValCell::EnumValCell;

    // A new cell with the value -1.
    static Self* Create() { return new Self(); }
    int Cnt() const override { return N; }
};

// An enumeration class with the given name and number of values, and no value names.
// clang-format off
#define ENUM_CELL_CLASS(Class, Count)                                                             \
    class Class : public EnumCell<Class, Count> {                                                 \
        CELL_IDENTITY(EnumICell, #Class)                                                          \
        using EnumCell::EnumCell;                                                                 \
    };
// clang-format on

// The selection modes of the mouse buttons: point, rectangle, lasso.
ENUM_CELL_CLASS(e_MouseSelect, 3)
ENUM_CELL_CLASS(ec_2D3D, 2)
ENUM_CELL_CLASS(ec_AddLibType, 6)
ENUM_CELL_CLASS(ec_AlignTo, 2)
ENUM_CELL_CLASS(ec_Attach, 2)
// The anchor of a text among nine positions.
ENUM_CELL_CLASS(ec_Cage9, 9)
ENUM_CELL_CLASS(ec_CollType, 4)
ENUM_CELL_CLASS(ec_Corn4, 4)
ENUM_CELL_CLASS(ec_CutMode, 3)
ENUM_CELL_CLASS(ec_DUC, 3)
// Units of distance, area and volume output: 0 automatic metric, 1 automatic imperial,
// 2 megametres, 3 kilometres, 4 metres, 5 decimetres, 6 centimetres, 7 millimetres,
// 8 micrometres, 9 nanometres, 10 miles, 11 feet, 12 inches.
ENUM_CELL_CLASS(ec_DistUnits, 13)
ENUM_CELL_CLASS(ec_DivEdgMode, 2)
ENUM_CELL_CLASS(ec_DivPivEdg, 4)
ENUM_CELL_CLASS(ec_DragCtrl, 5)
ENUM_CELL_CLASS(ec_DragRefine, 2)
ENUM_CELL_CLASS(ec_Edg4, 4)
ENUM_CELL_CLASS(ec_EngraverPrim, 3)
ENUM_CELL_CLASS(ec_ExplCurTo, 4)
ENUM_CELL_CLASS(ec_ExplFrom, 3)
ENUM_CELL_CLASS(ec_FreezeMode, 2)
ENUM_CELL_CLASS(ec_LRC, 3)
ENUM_CELL_CLASS(ec_LibType, 11)
ENUM_CELL_CLASS(ec_LineType, 3)
ENUM_CELL_CLASS(ec_MergeThresh, 2)
ENUM_CELL_CLASS(ec_NetMode, 2)
ENUM_CELL_CLASS(ec_OSide, 2)
ENUM_CELL_CLASS(ec_ParamMapItemType, 36)
ENUM_CELL_CLASS(ec_PntBoolMode, 3)
// Output of the element tool: polygons or shape instances.
ENUM_CELL_CLASS(ec_PolInst, 2)
ENUM_CELL_CLASS(ec_PolysType, 2)
ENUM_CELL_CLASS(ec_PresetPath, 2)
ENUM_CELL_CLASS(ec_ProfEndMode, 3)
ENUM_CELL_CLASS(ec_ProfHndPlace, 3)
ENUM_CELL_CLASS(ec_ProfPrim, 2)
ENUM_CELL_CLASS(ec_RadAngMode, 2)
ENUM_CELL_CLASS(ec_RandUvMode, 2)
ENUM_CELL_CLASS(ec_RefMode, 2)
ENUM_CELL_CLASS(ec_RoadGeomType, 3)
ENUM_CELL_CLASS(ec_RoundLimit, 2)
ENUM_CELL_CLASS(ec_RoundMode, 3)
ENUM_CELL_CLASS(ec_ScaleType, 3)
ENUM_CELL_CLASS(ec_SegFull, 2)
ENUM_CELL_CLASS(ec_SelMode, 3)
ENUM_CELL_CLASS(ec_SingleAll, 2)
ENUM_CELL_CLASS(ec_Slope, 2)
ENUM_CELL_CLASS(ec_SnapAngle, 5)
ENUM_CELL_CLASS(ec_SurfGroup, 2)
ENUM_CELL_CLASS(ec_TAngleMode, 3)
ENUM_CELL_CLASS(ec_TArcMode, 3)
ENUM_CELL_CLASS(ec_TCirMode, 4)
ENUM_CELL_CLASS(ec_TQuadMode, 2)
ENUM_CELL_CLASS(ec_TRectMode, 3)
ENUM_CELL_CLASS(ec_TVecMode, 5)
ENUM_CELL_CLASS(ec_TerProjMode, 2)
ENUM_CELL_CLASS(ec_Top, 3)
ENUM_CELL_CLASS(ec_TopoSelMode, 6)
ENUM_CELL_CLASS(ec_UVRectMode, 4)
// The stretch modes of a UV map, interpreted by the mapping code; the legacy option block
// embeds seven of these cells.
ENUM_CELL_CLASS(ec_UVStretchMode, 6)
ENUM_CELL_CLASS(ec_UcsMode, 3)
ENUM_CELL_CLASS(ec_UtilMode, 2)
ENUM_CELL_CLASS(ec_UvMode, 2)
ENUM_CELL_CLASS(ec_ValAdjust, 2)
ENUM_CELL_CLASS(ec_ValRange, 4)
ENUM_CELL_CLASS(ec_ValType, 3)
ENUM_CELL_CLASS(ec_WrapExportType, 2)

// Horizontal or vertical; the names are the glyph codes "%-" and "%|".
class ec_HV : public EnumCell<ec_HV, 2> {
    CELL_IDENTITY(EnumICell, "ec_HV")
    using EnumCell::EnumCell;
    char const* Name() const override;
};

// The surface direction; names "U" and "V".
class ec_UV : public EnumCell<ec_UV, 2> {
    CELL_IDENTITY(EnumICell, "ec_UV")
    using EnumCell::EnumCell;
    char const* Name() const override;
};

// The refine tool's mode; names "edg", "add" and "rem".
class ec_RefToolMode : public EnumCell<ec_RefToolMode, 3> {
    CELL_IDENTITY(EnumICell, "ec_RefToolMode")
    using EnumCell::EnumCell;
    char const* Name() const override;
};

// The kind kept inside every parameter cell: a plain 32-bit value, not a cell (no class key,
// no virtual operations), -1 until set. Its owner writes it as its 4 raw bytes; Import reads
// them exactly as an enumeration cell does.
struct e_ValueType {
    int m_val = -1;

    bool Import(MemBlockR& in, double version);
};

static_assert(sizeof(e_ValueType) == 4);

// Registers EnumICell and every enumeration class of this file.
void RegisterEnumCells();
