/*
 * Shows the boolean buttons that suit the shape being made and turns the stored mode into the
 * value the writers take. _Initialize has to run first, because it fills the tag references and
 * button slots the other methods read. RefreshButtons then decides from the working object, the
 * output kind and the flatness tag which buttons show, and clears the mode when there is nothing
 * to combine with.
 */
#include "servers/frame/AutoBoolPol.h"

#include "cell/Tag.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "objbase/GObj.h"
#include "scene/BTool.h"
#include "scene/UcsBut.h"
#include "servers/frame/ToolServer.h"

namespace {

struct AutoBoolPolButton {
    int column;
    int value;
    char const* label;
};
// In the order of AutoBool_pol::e_Button; "ADD" and "SLC" share a place.
constexpr AutoBoolPolButton c_autoboolpol_buttons[AutoBool_pol::e_ButCount] = {
    {1, 0, "OFF"}, {2, 1, "ADD"}, {2, 1, "SLC"}, {3, 2, "SUB"}, {4, 3, "INT"}};
constexpr int c_autoboolpol_row = 1;
constexpr int c_autoboolpol_modes = 5;

} // namespace

void AutoBool_pol::_Initialize(BTool& tool, Tag& boolMode, SSlave<Cell> const& flat) {
    m_boolMode = SSlave<Cell>(static_cast<Cell&>(boolMode));
    m_flat = flat;
    for (int b = 0; b < e_ButCount; ++b) {
        AutoBoolPolButton const& d = c_autoboolpol_buttons[b];
        m_buttons[b] = tool.AddBToolButton(c_autoboolpol_row, d.column, e_ButSize25, e_ButValue,
                                           d.value, d.label, boolMode);
        Show(e_Button(b), true);
    }
}

void AutoBool_pol::Show(e_Button b, bool shown) {
    if (UcsBut* but = m_buttons[b].GetObj()) but->m_shown = shown;
}

int AutoBool_pol::Mode() const {
    Cell* c = m_boolMode.GetObj();
    int const v = c != nullptr ? static_cast<BTag*>(c)->Int() : 0;
    return ServerWrapChoice(v, c_autoboolpol_modes);
}

bool AutoBool_pol::IsFlat() const {
    Cell* c = m_flat.GetObj();
    if (c == nullptr) return false;
    double const* v = ServerTagDouble(static_cast<Tag*>(static_cast<BTag*>(c)));
    // The test is exact: a value of 0.001 already counts as solid, and so does a missing tag.
    return v != nullptr && *v == 0.0;
}

bool AutoBool_pol::HasTarget(GObj const& work) {
    if (work.m_curs.CurCount() > 0) return true;
    for (int i = 0; i < work.m_volumes.objects.Length(); ++i)
        if (CutEdgLeg const* o = work.m_volumes.objects[i]; o != nullptr && o->m_pols.Length() > 0)
            return true;
    return false;
}

void AutoBool_pol::RefreshButtons(GObj& work, bool polygons) {
    if (!HasTarget(work)) {
        if (Cell* c = m_boolMode.GetObj()) {
            BTag* t = static_cast<BTag*>(c);
            // Written only when not already 0, so repeated refreshes without a target leave the
            // tag alone.
            if (t->Int() != 0)
                if (int* v = t->IntDirt()) *v = 0;
        }
        for (int b = 0; b < e_ButCount; ++b) Show(e_Button(b), false);
        return;
    }
    if (!polygons) {
        for (int b = 0; b < e_ButCount; ++b) Show(e_Button(b), false);
        return;
    }
    bool const flat = IsFlat();
    Show(e_ButOff, true);
    Show(e_ButSub, true);
    Show(e_ButInt, true);
    // Both buttons sit in column 2 and set mode 1, so exactly one of them shows and a stored 1
    // stays valid when the flatness changes.
    Show(e_ButSlc, flat);
    Show(e_ButAdd, !flat);
}
