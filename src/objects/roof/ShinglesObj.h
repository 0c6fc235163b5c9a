#pragma once

// ShinglesObj: the parametric shingles object. Its tags choose a preset of the shingle-roof
// library and, per part kind, whether and which library shape to use; each rebuild lays
// shingles over the roof faces of its parent node's geometry into its own polygons, through a
// temporary shingle builder. The cell registry makes it by class key (no host tool does), and
// its seven action cells reach it through Processing.
//
// The modified flag says that the settings no longer match a loaded or saved preset. While it
// is set, choosing only another preset folder does not load a preset over the unsaved
// settings.
//
// Names that reach the disk (new folders, the entries of a loaded preset) are single plain
// names; anything that could leave the library is refused.
//
// Host user-interface thread only.

#include "cell/ContainerCells.h"
#include "cell/LegacyTag.h"
#include "library/LibView.h"
#include "objbase/GObj.h"
#include "objbase/ObjOwnElems.h"

class ShinglesPreset;
class ShinglesPresetCell;
class Shape3D;

// The actions of the shingles object.
#define VEMRO_SHINGLES_ACTION(Name)                                                                \
    class Name : public Cell {                                                                     \
        CELL_IDENTITY(Cell, #Name)                                                                 \
        static Name* Create() { return new Name(); }                                               \
    };
VEMRO_SHINGLES_ACTION(ShinglesObj_AddConnector)
VEMRO_SHINGLES_ACTION(ShinglesObj_DeleteConnector)
VEMRO_SHINGLES_ACTION(ShinglesObj_DeleteLib)
VEMRO_SHINGLES_ACTION(ShinglesObj_DeletePreset)
VEMRO_SHINGLES_ACTION(ShinglesObj_NewLib)
VEMRO_SHINGLES_ACTION(ShinglesObj_NewPreset)
VEMRO_SHINGLES_ACTION(ShinglesObj_SavePreset)
#undef VEMRO_SHINGLES_ACTION

class ShinglesObj : private ObjOwnElems, public GObj {
    CELL_IDENTITY(GObj, "ShinglesObj")
    static ShinglesObj* Create();

    enum e_Tag : int {
        e_ObjPortAxis = 2,
        e_PresetLib,
        e_Shingle,
        e_ShingleLib,
        e_Left,
        e_LeftLib,
        e_Right,
        e_RightLib,
        e_Slope,
        e_SlopeLib,
        e_SlopeEnd,
        e_SlopeEndLib,
        e_Top,
        e_TopLib,
        e_TopStart,
        e_TopStartLib,
        e_TopEnd,
        e_TopEndLib,
        e_ConnectorShapeLib,
        e_ConnectorList,
        e_ConnectorListAct,
        e_Param,
        e_Pan,
        c_tagCount
    };

    // The library type of the shingle-roof presets.
    static constexpr int c_presetLibType = 10;

    bool m_modified = true;

    // Over the given sink; without one (made from its class key) over a sink of its own that
    // keeps nothing.
    explicit ShinglesObj(Elements& elems);
    explicit ShinglesObj(Elements* elems);
    ~ShinglesObj() override;

    void Refresh() override;
    SSlave<Cell> Processing(Cell const& cell) override;
    void AllocTags() override;
    void DefaultTags() override;
    LEGACY_TAG_TABLE(s_legacy)
    bool IsTool() const override { return false; }
    char const* ChoiceName() const override { return "Shingles"; }
    NumPanel* PanelM() override;
    void IniObj() override {}
    bool IsBuild() const override { return true; }
    bool IsParentModifier() const override { return false; }
    bool CalcObjRCSys(CSys<double>& cs) override;
    void Write() override;

    // Lays the shingles over the wrap's parent geometry.
    void AllocShingles(Wrap& wrap);
    void ExportShinglePreset(ShinglesPreset& preset);
    void ImportShinglePreset(ShinglesPreset const* preset);
    void PresetLibDirtSynap();
    void ParamDefault();
    void NewPreset();
    void SavePreset();
    void AddConnector();
    void DeleteConnector();
    void NewLib();

    // ---- Tag access ----------------------------------------------------------------------------
    bool Switch(int tag) const;
    void SetSwitch(int tag, bool on);
    LibTypeView* View(int tag) const;
    LibOptContCell* Connectors() const;
    int ConnectorAct() const;
    ShinglesPresetCell* Param() const;
    // The working axis, bounded to the view axes 0 to 5 (default 1).
    int PortAxis() const;

    static LegacyTagTable const s_legacy;

private:
    // The preset choice last seen by Refresh.
    DynamicString<char> m_seenDir;
    DynamicString<char> m_seenFile;
};
