/*
 * Keeps two toggle buttons in step with a tool's picked polygon and answers whether each choice is
 * in force. Refresh does the work: it tests the work plane, moves the shared anchor, makes or
 * shows the buttons and settles their exclusivity. The on/off states live in tags outside the
 * module, reached through its external tags, so an unbound tag counts as off and gets no button.
 */
#include "tool/construct/CsArea.h"

#include "cell/ValueCells.h"
#include "scene/Hnd.h"
#include "scene/Ucs.h"
#include "tool/construct/CsTool.h"

namespace {

// The anchor handle of all area modules, made by the first area refresh that shows buttons.
Hnd* s_csAreaAnchor = nullptr;

Hnd& CsAreaAnchorM() {
    // Kept for the life of the module: buttons of tools made later anchor at the same handle.
    static Hnd anchor;
    // AnchorHnd reads this pointer, so it stays null until the handle is first needed.
    s_csAreaAnchor = &anchor;
    return anchor;
}

} // namespace

CsArea::CsArea() {
    CsArea::AllocTags();
}

CsArea::~CsArea() = default;

// Each tag is added only when the count equals its index, which keeps positions equal to the enum.
// A repeated call finds the count at 3 and adds nothing.
void CsArea::AllocTags() {
    if (TagCount() == e_Enabled) AddTag("Enabled", new IntCell(0));
    if (TagCount() == e_Pol) AddExTag("Pol");
    if (TagCount() == e_Obj) AddExTag("Obj");
}

void CsArea::DefaultTags() {
    if (int* v = TagM(e_Enabled).IntDirt()) *v = 0;
}

Hnd* CsArea::AnchorHnd() {
    return s_csAreaAnchor;
}

CsTool* CsArea::ToolM() const {
    return CsTool::ModuleOwner(*this);
}

Tag* CsArea::Target(int index) const {
    return CsTool::ExTagTarget(TagC(index));
}

bool CsArea::IsTargetOn(int index) const {
    Tag const* t = Target(index);
    return t != nullptr && t->Int() != 0;
}

void CsArea::SetPol(Tag& tag) {
    CsTool::BindExTag(TagM(e_Pol), tag);
}

void CsArea::SetObj(Tag& tag) {
    CsTool::BindExTag(TagM(e_Obj), tag);
}

bool CsArea::IsPick() const {
    CsTool const* tool = ToolM();
    Ucs const* w = tool != nullptr ? tool->WorkUcsC() : nullptr;
    return w != nullptr && w->m_pAxis != Ucs::c_axisNone && w->IsPickPol();
}

bool CsArea::IsPolVal() const {
    return IsEnabled() && IsPick() && IsTargetOn(e_Pol);
}

bool CsArea::IsObjVal() const {
    return IsEnabled() && IsPick() && IsTargetOn(e_Obj);
}

void CsArea::ShowBut(SSlave<UcsBut>& but, int index, int col, char const* label, CsTool& tool) {
    Tag* target = Target(index);
    if (target == nullptr) return;
    // Made only while the slave is empty, so later refreshes reuse the button and just show and
    // anchor it again.
    if (but.GetObj() == nullptr)
        but = tool.AddBToolButton(c_but_row, col, e_ButSize55, e_ButToggle, 0, label, *target);
    if (UcsBut* b = but.GetObj()) {
        b->m_shown = true;
        b->SetHnd(SSlave<Hnd>(CsAreaAnchorM()));
    }
}

void CsArea::Refresh() {
    CsTool* tool = ToolM();
    if (IsDirty()) {
        BTag& enabled = TagM(e_Enabled);
        if (enabled.IsDirty()) enabled.Refresh();
        if (tool != nullptr && IsEnabled() && IsPick()) {
            // IsPick has already established that the work plane exists, so it is dereferenced
            // without a test.
            Ucs const& w = *tool->WorkUcsC();
            BBox2D<double> box = w.CalcAreaBoxCS();
            BBox2D<double> const& hb = tool->ButAnchorBox();
            // A polygon box with maximum (4, 3) joined with a handle box with maximum (6, 2) puts
            // the corner at (6, 3) in plane coordinates.
            if (hb.valid) box += hb;
            Vec3<double> corner;
            w.m_cs.CalcPntCsToWorld(corner, Vec3<double>(box.max.x, box.max.y, 0.0));
            CsAreaAnchorM().m_pos = corner;
            ShowBut(m_butPol, e_Pol, c_but_col_pol, "pol", *tool);
            ShowBut(m_butObj, e_Obj, c_but_col_obj, "obj", *tool);
            if (m_butPol.GetObj() != nullptr && m_butObj.GetObj() != nullptr) {
                // Exclusive: "obj" wins when both are on.
                if (IsTargetOn(e_Obj))
                    if (int* v = Target(e_Pol)->IntDirt()) *v = 0;
                // With both on, the step above has set "pol" to 0, so this test fails and "obj"
                // stays; swapping the two steps would let "pol" win.
                if (IsTargetOn(e_Pol))
                    if (int* v = Target(e_Obj)->IntDirt()) *v = 0;
            }
        } else {
            // The buttons are hidden, not destroyed, and can be shown again when a polygon is
            // picked.
            if (UcsBut* b = m_butPol.GetObj()) b->m_shown = false;
            if (UcsBut* b = m_butObj.GetObj()) b->m_shown = false;
        }
    }
    HCell::Refresh();
}
