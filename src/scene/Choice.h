#pragma once

// Choice: the base of everything that can take the scene's focus (objects, NURBS tools,
// utility choices). A choice is a tagged cell whose first tag, "Materials", lists the scene's
// materials; the scene drives it through its virtual operations without knowing its class.
//
// This is the least form the objects build on: the materials tag, the focus, mouse and draw
// operations with their neutral defaults, and the class identity. A choice is given no scene
// here, so no choice is ever the focused one and no choice has a core tool.

#include "base/Container.h"
#include "cell/HCell.h"
#include "mesh/polys/Elements.h"

template <class T>
class BaseViewport;
template <class T>
class BBox2D;
template <class T>
class CSys;
class BTool;
class Wrap;

// The material list of a choice: copies of the scene's materials, rescanned from the scene
// rather than stored (its stream form is empty).
class MaterialsCell : public Cell {
    CELL_IDENTITY(Cell, "MaterialsCell")

    Container<CMaterial> m_cont;

    MaterialsCell() = default;
    static MaterialsCell* Create() { return new MaterialsCell(); }

    void Copy(Cell const& other) override;
    bool IsEqual(Cell const& other) const override;
    // Empties the list.
    void Reset() { m_cont.Reset(); }
};

class Choice : public HCell {
    CELL_IDENTITY(HCell, "Choice")
    static Choice* Create() { return nullptr; }

    Choice();
    ~Choice() override;

    // ---- Overrides of the tagged cell ----------------------------------------------------------
    void Refresh() override;
    // Tag 0 "Materials" when the choice has no tags yet.
    void AllocTags() override;
    void DefaultTags() override { MaterialsDefault(); }

    // ---- Operations of choices, in slot order --------------------------------------------------
    virtual void BeginFocus() = 0;
    virtual void EndFocus() = 0;
    virtual bool CalcVptBox(BBox2D<double>& /*box*/, BaseViewport<double> const& /*vp*/) const {
        return false;
    }
    virtual bool IsTool() const { return false; }
    virtual bool IsLinkMe(SSlave<Wrap> const& /*node*/) const { return false; }
    // Routes the scene's mouse event to the core tool; 0 without tool or scene.
    virtual int Mouse() { return 0; }
    // Draws the core tool; nothing without one.
    virtual void Draw(BaseViewport<double>& /*vp*/, CSys<double> const* /*cs*/) {}
    virtual void Build() = 0;
    virtual bool EnablingParameter(int /*index*/) { return true; }
    virtual bool ButtonCallback(int /*button*/) { return false; }
    virtual char const* ChoiceName() const = 0;
    virtual BTool const* ToolC() const { return nullptr; }
    virtual BTool* ToolM() { return nullptr; }

    // ---- Non-virtual operations ----------------------------------------------------------------

    // Whether the choice's core tool is a construction tool (no tool: false).
    bool IsCsTool() const { return false; }
    // Whether this choice is the scene focus's choice; a choice without a scene never is.
    bool IsFocused() const { return false; }
    // Resets the materials tag's value to its defaults (an empty list).
    void MaterialsDefault();
    // The material list of tag 0; null when the tag is missing.
    MaterialsCell* MaterialsM();
};
