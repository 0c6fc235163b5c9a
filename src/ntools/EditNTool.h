#pragma once

// EditNTool: the NURBS tool that selects and edits parts of NURBS objects. While it holds the
// scene focus it keeps the scene's nodes and its selected nodes, chooses one of four edit tools
// by the scene's selection mode (objects, elements, edges, points), lets the user pick zones
// with it, writes the resulting selection back into the scene, and offers the clipboard
// actions of NTool. Requests to switch to the NURBS edit commands go to the scene.
//
// LassoSelNTool, PntSelNTool and RectSelNTool behave exactly as EditNTool and in addition put
// the clipboard and selection buttons on their edit tools. EditNTool_BuildDone tells the tool
// that a build has finished.
//
// Host user-interface thread only.

#include "base/SObject.h"
#include "ntools/NTool.h"
#include "tool/EditTool.h"

class AllWraps;
class Wraps;

class EditNTool : public NTool {
    CELL_IDENTITY(NTool, "EditNTool")
    static EditNTool* Create() { return new EditNTool(); }

    enum e_Tag : int {
        e_TagMaterials = 0,
        e_TagObjT,
        e_TagElemT,
        e_TagEdgesT,
        e_TagPntsT,
        e_TagCount,
    };
    // Panel ids.
    enum e_Ctrl : int {
        e_CtrlSel = 1000,
        e_CtrlSelSep = 1001,
        e_CtrlSelButs = 1002,
        e_CtrlAll = 1003,
        e_CtrlInv = 1004,
        e_CtrlCon = 1005,
        e_CtrlGrow = 1006,
        e_CtrlShrink = 1007,
        e_CtrlSelSep2 = 1008,
        e_CtrlLmb = 1009,
        e_CtrlRmb = 1010,
        e_CtrlClip = 2000,
        e_CtrlDel = 2001,
        e_CtrlCopy = 2002,
        e_CtrlCut = 2003,
        e_CtrlPaste = 2004,
    };

    SObject<AllWraps> m_all; // every node of the scene while focused
    SObject<Wraps> m_sel;    // the scene's selected nodes while focused
    SSlave<EditTool> m_cur;  // the edit tool in use; one of the tags' tools, or none

    EditNTool();
    ~EditNTool() override;

    void Refresh() override;
    SSlave<Cell> Processing(Cell const& msg) override;
    void AllocTags() override;
    void DefaultTags() override;
    void BeginFocus() override;
    void EndFocus() override;
    bool IsTool() const override { return m_cur.GetObj() != nullptr; }
    void Build() override;
    void GetDescription(Controls& c) override;
    bool EnablingParameter(int id) override;
    bool GetParameter(Controls& c, int id) override;
    bool SetParameter(Controls& /*c*/, int /*id*/) override { return false; }
    bool ButtonCallback(int id) override;
    bool KeyCallback(e_KeyCode key) override;
    char const* ChoiceName() const override { return "Edit Nurbs"; }
    BTool const* ToolC() const override { return m_cur.GetObj(); }
    BTool* ToolM() override { return m_cur.GetObj(); }
    bool IsSelectionValid() override;
    bool IsInstantFocus() const override { return true; }
    bool IsRmbEscDropFocus() const override { return false; }
    void BuildDone() override;
    // The hook of the tools that edit geometry: nothing here.
    virtual bool WriteEditMesh() { return false; }

    // Chooses the edit tool of the scene's selection mode, rebuilding its zones on a change.
    void RefreshToolMode();
    // Writes the current tool's zones into the scene.
    void WriteSelection();

    // The edit tool of a tag (ObjT to PntsT); null when missing.
    EditTool* TagTool(int tag) const;

protected:
    // The clipboard and selection buttons on the four edit tools.
    void AllocVariantButtons();
};

class LassoSelNTool : public EditNTool {
    CELL_IDENTITY(EditNTool, "LassoSelNTool")
    static LassoSelNTool* Create() { return new LassoSelNTool(); }
    LassoSelNTool() { AllocVariantButtons(); }
};

class PntSelNTool : public EditNTool {
    CELL_IDENTITY(EditNTool, "PntSelNTool")
    static PntSelNTool* Create() { return new PntSelNTool(); }
    PntSelNTool() { AllocVariantButtons(); }
};

class RectSelNTool : public EditNTool {
    CELL_IDENTITY(EditNTool, "RectSelNTool")
    static RectSelNTool* Create() { return new RectSelNTool(); }
    RectSelNTool() { AllocVariantButtons(); }
};

class EditNTool_BuildDone : public Cell {
    CELL_IDENTITY(Cell, "EditNTool_BuildDone")
    static EditNTool_BuildDone* Create() { return new EditNTool_BuildDone(); }
};

void RegisterEditNToolCells();
