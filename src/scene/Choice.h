#pragma once

// Choice: the base of everything that can take the scene's focus: parametric objects, the
// cell-registered tools and the utility choices. A choice is a tagged cell whose first tag
// "Materials" lists the scene's materials; it refers to the scene it works in and offers the
// operations through which the scene focus drives it without knowing its class: focus begin
// and end, mouse routing to its core tool, drawing, building, and a small parameter interface
// for a generic user interface. Abstract: registered without a factory.

#include "base/BBox.h"
#include "base/CSys.h"
#include "base/SMaster.h"
#include "cell/HCell.h"
#include "geom/elem/BaseViewport.h"
#include "scene/BTool.h"

class Scene;
class Wrap;
class MaterialsCell;
class NumPanel;
// A user-interface description; no implementation exists in this system, so the parameter
// operations serve only derived classes that override them.
class Controls;

class Choice : public HCell {
    CELL_IDENTITY(HCell, "Choice")
    static Choice* Create() { return nullptr; }

    // The class key of the action cell that makes a choice rescan the scene's materials.
    static constexpr unsigned long long c_rescan_materials_skey = Crc64("Choice_RescanMaterials");
    static constexpr int c_tag_materials = 0;

    // The scene the choice belongs to; empty until IniScene. Never owned.
    SSlave<Scene> m_scene;

    Choice();
    ~Choice() override;

    // ---- Overrides -----------------------------------------------------------------------------
    void Refresh() override;
    SSlave<Cell> Processing(Cell const& cell) override;
    void AllocTags() override;
    void DefaultTags() override;

    // ---- Operations of choices, in slot order --------------------------------------------------
    virtual void IniScene(SSlave<Scene> scene);
    virtual void BeginFocus() = 0;
    virtual void EndFocus() = 0;
    virtual bool CalcVptBox(BBox2D<double>& /*out*/, BaseViewport<double> const& /*vp*/) const {
        return false;
    }
    virtual bool IsTool() const { return false; }
    virtual bool IsLinkMe(SSlave<Wrap> const& /*node*/) const { return false; }
    // The option cell whose first tag (a bool) switches on the linking of a new object to the
    // node under the cursor; empty when the choice has none.
    virtual SSlave<HCell> AutoParentOptSL() const { return SSlave<HCell>(); }
    // The switch tag for making a new object; empty when the choice has none.
    virtual SSlave<Tag> NewObjSL() const { return SSlave<Tag>(); }
    virtual int Mouse();
    virtual void Draw(BaseViewport<double>& vp, CSys<double> const* cs);
    virtual void Build() = 0;
    virtual void GetDescription(Controls& /*c*/) {}
    virtual bool EnablingParameter(int /*i*/) { return true; }
    virtual bool GetParameter(Controls& /*c*/, int /*i*/) { return false; }
    virtual bool SetParameter(Controls& /*c*/, int /*i*/) { return false; }
    virtual bool ButtonCallback(int /*i*/) { return false; }
    virtual bool KeyCallback(e_KeyCode /*key*/) { return false; }
    virtual char const* ChoiceName() const = 0;
    virtual BTool const* ToolC() const { return nullptr; }
    virtual BTool* ToolM() { return nullptr; }
    virtual NumPanel* PanelM() { return nullptr; }

    // ---- Non-virtual operations ----------------------------------------------------------------
    bool IsCsTool() const;
    bool IsEditTool() const;
    bool IsFocused() const;
    void RefreshMaterialsFromScene();
    void MaterialsDefault();
    // Marks dirty every live cell linked to the materials tag, dropping links whose cell is
    // gone; gives the materials cell.
    Cell* MaterialsDirtSynap();

    MaterialsCell* MaterialsM();
    MaterialsCell const* MaterialsC() const;
};
