/*
 * Passes mouse events and drawing on to a choice's core tool and fills the materials tag from the
 * scene. The reference stored by IniScene serves the mouse routing, the focus test and the
 * material rescan; while it is empty, Mouse gives 0 and IsFocused gives false. The tool is reached
 * through IsTool and then ToolM or ToolC, so a derived class with a tool has to override them
 * together.
 */
#include "scene/Choice.h"

#include "mesh/polys/BEvent.h"
#include "scene/Materials.h"
#include "scene/Scene.h"

Choice::Choice() {
    // During construction this virtual call reaches Choice's own version, so the materials tag is
    // in place before a derived constructor body runs.
    AllocTags();
}

Choice::~Choice() = default;

void Choice::AllocTags() {
    // A repeated call must not add a second materials tag.
    if (TagCount() != 0) return;
    AddTag("Materials", new MaterialsCell());
}

void Choice::DefaultTags() {
    MaterialsDefault();
}

MaterialsCell* Choice::MaterialsM() {
    if (TagCount() <= c_tag_materials) return nullptr;
    Cell* v = TagM(c_tag_materials).GetM();
    // The class key must match exactly before the cast; a cell of a class derived from
    // MaterialsCell gives null.
    return v != nullptr && v->CellSKey() == MaterialsCell::c_skey ? static_cast<MaterialsCell*>(v)
                                                                  : nullptr;
}

MaterialsCell const* Choice::MaterialsC() const {
    return const_cast<Choice*>(this)->MaterialsM();
}

void Choice::MaterialsDefault() {
    if (TagCount() <= c_tag_materials) return;
    Cell* v = TagM(c_tag_materials).GetM();
    if (v == nullptr) return;
    // Only a tagged cell has defaults (a walk of the value's class chain through the registry).
    if (Cell::IsSKeyInherited(v->CellSKey(), HCell::c_skey)) static_cast<HCell*>(v)->DefaultTags();
}

SSlave<Cell> Choice::Processing(Cell const& cell) {
    if (cell.CellSKey() == c_rescan_materials_skey) RefreshMaterialsFromScene();
    return SSlave<Cell>();
}

void Choice::RefreshMaterialsFromScene() {
    MaterialsCell* mats = MaterialsM();
    if (mats == nullptr) return;
    // The reset and the sort run even without a scene; the sort comes last so that it covers what
    // the scan added.
    mats->Reset();
    if (Scene* s = m_scene.GetObj()) s->ScanMaterials(*mats);
    mats->SortByName();
}

void Choice::Refresh() {
    if (IsTool())
        if (BTool* t = ToolM()) t->Refresh();
    HCell::Refresh();
}

void Choice::IniScene(SSlave<Scene> scene) {
    m_scene = scene;
}

int Choice::Mouse() {
    if (!IsTool()) return 0;
    BTool* tool = ToolM();
    Scene* scene = m_scene.GetObj();
    if (tool == nullptr || scene == nullptr) return 0;
    BEvent* ev = scene->FocusM().EventM();
    if (ev == nullptr) return 0;
    // A hover (phase 3) is passed on without the scene; an unlisted phase gives 0, as a missing
    // tool does.
    switch (ev->Phase()) {
    case 0:
        return tool->MouseDown(*ev, *scene);
    case 1:
        return tool->MouseUp(*ev, *scene);
    case 2:
        return tool->MouseMove(*ev, *scene);
    case 3:
        return tool->MouseHover(*ev);
    default:
        return 0;
    }
}

void Choice::Draw(BaseViewport<double>& vp, CSys<double> const* /*cs*/) {
    if (!IsTool()) return;
    BTool* tool = ToolM();
    if (tool == nullptr) return;
    bool own = false;
    if (Scene* scene = m_scene.GetObj()) {
        BEvent const* ev = scene->FocusC().EventC();
        // Stays false without a scene or a current event, but the tool is drawn either way.
        own = ev != nullptr && ev->PAxis() == vp.PAxis();
    }
    tool->Draw(vp, true, false, own);
}

bool Choice::IsCsTool() const {
    if (!IsTool()) return false;
    BTool const* t = ToolC();
    // Classes derived from UcsTool count too, unlike the exact match in MaterialsM.
    return t != nullptr && Cell::IsSKeyInherited(t->CellSKey(), UcsTool::c_skey);
}

bool Choice::IsEditTool() const {
    if (!IsTool()) return false;
    BTool const* t = ToolC();
    return t != nullptr && Cell::IsSKeyInherited(t->CellSKey(), c_edit_tool_skey);
}

bool Choice::IsFocused() const {
    Scene const* s = m_scene.GetObj();
    return s != nullptr && s->FocusC().FocusedChoiceC() == this;
}

Cell* Choice::MaterialsDirtSynap() {
    if (TagCount() <= c_tag_materials) return nullptr;
    BTag& tag = TagM(c_tag_materials);
    tag.LinksM().DirtyLinks();
    return tag.GetM();
}
