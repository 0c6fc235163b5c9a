/*
 * Reads and writes enumeration cells as stream values, turns the values of three enumerations into
 * short names and registers the enumeration classes. Import and Export both hand the one stored
 * number to the shared value-cell routines, so the two directions keep the same form. The three
 * Name methods each keep a constant table and go through NameOf, which alone decides whether a
 * value has a name.
 */
#include "cell/EnumICell.h"

#include "cell/ValueCell.h"

// The name of value in a table of names; null for -1 and every other value outside the table.
// The value is compared as an unsigned number, so a negative one never indexes the table.
template <unsigned N>
static char const* NameOf(char const* const (&names)[N], int value) {
    // The cast folds both range checks into one: -1 becomes 4294967295, which is not below N, so
    // an unset cell gives null just as a value of N or more does.
    return static_cast<unsigned>(value) < N ? names[value] : nullptr;
}

// The value is not checked against Cnt, so a number outside the enumeration is kept as read.
bool EnumValCell::Import(MemBlockR& in, double version) {
    return ImportCellValue(in, m_val, version);
}

bool EnumValCell::Export(MemBlockW& out) const {
    return ExportCellValue(out, m_val);
}

// The position in the table is the stored value: 0 gives "%-", 1 gives "%|". NameOf takes its
// bound from the table, not from Cnt, so a new value needs both changed together.
char const* ec_HV::Name() const {
    static char const* const names[] = {"%-", "%|"};
    return NameOf(names, m_val);
}

char const* ec_UV::Name() const {
    static char const* const names[] = {"U", "V"};
    return NameOf(names, m_val);
}

char const* ec_RefToolMode::Name() const {
    static char const* const names[] = {"edg", "add", "rem"};
    return NameOf(names, m_val);
}

// Uses the same routine as EnumValCell::Import, which keeps the stored form of this plain struct
// identical to that of an enumeration cell.
bool e_ValueType::Import(MemBlockR& in, double version) {
    return ImportCellValue(in, m_val, version);
}

// A new enumeration class needs its own line here as well as its declaration. e_ValueType is left
// out because it is not a cell and has no class key.
void RegisterEnumCells() {
    RegisterCellClass<EnumICell>();
    RegisterCellClass<e_MouseSelect>();
    RegisterCellClass<ec_2D3D>();
    RegisterCellClass<ec_AddLibType>();
    RegisterCellClass<ec_AlignTo>();
    RegisterCellClass<ec_Attach>();
    RegisterCellClass<ec_Cage9>();
    RegisterCellClass<ec_CollType>();
    RegisterCellClass<ec_Corn4>();
    RegisterCellClass<ec_CutMode>();
    RegisterCellClass<ec_DUC>();
    RegisterCellClass<ec_DistUnits>();
    RegisterCellClass<ec_DivEdgMode>();
    RegisterCellClass<ec_DivPivEdg>();
    RegisterCellClass<ec_DragCtrl>();
    RegisterCellClass<ec_DragRefine>();
    RegisterCellClass<ec_Edg4>();
    RegisterCellClass<ec_EngraverPrim>();
    RegisterCellClass<ec_ExplCurTo>();
    RegisterCellClass<ec_ExplFrom>();
    RegisterCellClass<ec_FreezeMode>();
    RegisterCellClass<ec_HV>();
    RegisterCellClass<ec_LRC>();
    RegisterCellClass<ec_LibType>();
    RegisterCellClass<ec_LineType>();
    RegisterCellClass<ec_MergeThresh>();
    RegisterCellClass<ec_NetMode>();
    RegisterCellClass<ec_OSide>();
    RegisterCellClass<ec_ParamMapItemType>();
    RegisterCellClass<ec_PntBoolMode>();
    RegisterCellClass<ec_PolInst>();
    RegisterCellClass<ec_PolysType>();
    RegisterCellClass<ec_PresetPath>();
    RegisterCellClass<ec_ProfEndMode>();
    RegisterCellClass<ec_ProfHndPlace>();
    RegisterCellClass<ec_ProfPrim>();
    RegisterCellClass<ec_RadAngMode>();
    RegisterCellClass<ec_RandUvMode>();
    RegisterCellClass<ec_RefMode>();
    RegisterCellClass<ec_RefToolMode>();
    RegisterCellClass<ec_RoadGeomType>();
    RegisterCellClass<ec_RoundLimit>();
    RegisterCellClass<ec_RoundMode>();
    RegisterCellClass<ec_ScaleType>();
    RegisterCellClass<ec_SegFull>();
    RegisterCellClass<ec_SelMode>();
    RegisterCellClass<ec_SingleAll>();
    RegisterCellClass<ec_Slope>();
    RegisterCellClass<ec_SnapAngle>();
    RegisterCellClass<ec_SurfGroup>();
    RegisterCellClass<ec_TAngleMode>();
    RegisterCellClass<ec_TArcMode>();
    RegisterCellClass<ec_TCirMode>();
    RegisterCellClass<ec_TQuadMode>();
    RegisterCellClass<ec_TRectMode>();
    RegisterCellClass<ec_TVecMode>();
    RegisterCellClass<ec_TerProjMode>();
    RegisterCellClass<ec_Top>();
    RegisterCellClass<ec_TopoSelMode>();
    RegisterCellClass<ec_UV>();
    RegisterCellClass<ec_UVRectMode>();
    RegisterCellClass<ec_UVStretchMode>();
    RegisterCellClass<ec_UcsMode>();
    RegisterCellClass<ec_UtilMode>();
    RegisterCellClass<ec_UvMode>();
    RegisterCellClass<ec_ValAdjust>();
    RegisterCellClass<ec_ValRange>();
    RegisterCellClass<ec_ValType>();
    RegisterCellClass<ec_WrapExportType>();
}
