#pragma once

// CutUtil: the cut utilities. Each draws a cutting shape with a construction tool (a two-point
// knife line, a chain, a rectangle, a circle or an arc) and cuts the polygons of every selected
// editable object with it: a slice along the shape, or the subtraction or intersection of the
// shape's volume (the shape swept along the work-plane normal across the object). A slice is
// two-dimensional (the shape's polylines split the polygons whose planes they lie in) or
// three-dimensional (the swept shape's walls split the object).
//
// The base holds the cut settings in its "Data" tag (a CutUtilShaOpt linked both ways with the
// options' "CutSha"), keeps them consistent with the shape, places the operation buttons and
// runs the cut on each node; a kind supplies its tool and turns the tool's state into cut
// curves (CalcCutCurs).
//
// Host user-interface thread only. A node that is no editable polygon object gets one message
// a focus; a node without an editable object or a tool without a shape yet is left unchanged.

#include "ntools/util/Util.h"
#include "scene/Buttons.h"

class Curs;
class CutUtilShaOpt;
class NumPanel;
struct s_PanGenHelper;

class CutUtil : public Util {
    CELL_IDENTITY(Util, "CutUtil")
    static CutUtil* Create() { return nullptr; }

    enum e_Tag : int { e_TagMaterials = 0, e_TagData, e_TagTool };
    // The values of "Data"/"CutMode".
    enum e_CutMode : int { e_CutSlice = 0, e_CutSub = 1, e_CutInt = 2 };
    // The values of "Data"/"SlcType".
    enum e_SlcType : int { e_Slc2D = 0, e_Slc3D = 1 };
    // The object-allocation flags of the edit: volumes with UVs, selected elements only.
    static constexpr unsigned c_editFlags = 0x58;

    SSlave<But<double>> m_slcBut;
    SSlave<But<double>> m_subBut;
    SSlave<But<double>> m_intBut;
    SSlave<But<double>> m_2dBut;
    SSlave<But<double>> m_3dBut;

    CutUtil();
    ~CutUtil() override;

    // ---- Overrides -----------------------------------------------------------------------------
    // When dirty: an open or bent shape only slices, the buttons follow the shape; Util's.
    void Refresh() override;
    void AllocTags() override;
    void DefaultTags() override;
    // The work-plane polygon of a two-dimensional slice.
    void Draw(BaseViewport<double>& vp, CSys<double> const* cs) override;
    // Links "Data" with the persistent options and places the operation buttons.
    void IniUtil() override;
    void Build(Wrap& w, int i) override;
    using Util::Build;
    int UtilMode() const override { return 1; }

    // ---- Operations of cut utilities -----------------------------------------------------------
    // Adds the cut curves in world coordinates; false when there is no shape yet.
    virtual bool CalcCutCurs(Curs& out) = 0;
    virtual bool IsClosedCut() const = 0;
    virtual bool IsLinear() const { return true; }
    virtual bool IsFlat() const { return true; }

    // ---- Access --------------------------------------------------------------------------------
    // "Materials" 0, "Data" 1, any other name -1.
    static int StatTagFind(char const* name);
    CutUtilShaOpt* DataM();
    CutUtilShaOpt const* DataC() const;
    int CutMode() const;
    int SlcType() const;
    int CurDiv() const;
    // The tool's work plane; null without a construction tool.
    Ucs const* ToolUcsC() const;

    // The cut section of a numeric panel: the group "Cutting" with "Cut Mode", "Slice Mode"
    // (while slicing) and "Curve Division" (for a shape that is not linear).
    static void AddCutPanel(NumPanel& pan, s_PanGenHelper& gen);

private:
    // Sets "Data"'s tag to v through its dirtying access when it differs.
    void SetData(int tag, int v);
};

// The state of a button set by the shape: enabled (drawn and pressed) or not.
void CutUtilEnable(SSlave<But<double>> const& but, bool on);
