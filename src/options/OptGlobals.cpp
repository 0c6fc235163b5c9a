/*
 * Defines the two option holders, gives the preset popups the tree's preset path, and looks up
 * tags by position, answering null on a failed step.
 */
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "sys/PresetPopupCellManager.h"

SObject<OptLeg> options;
SObject<Opt> g_opt;

namespace {

// The preset popups below the options find their folders under the global preset path.
const char* OptPresetPath() {
    return g_opt.m_obj != nullptr ? g_opt.m_obj->Global().PresetPath() : nullptr;
}

// The comma expression installs the source during static initialisation; the path is looked up at
// call time, so g_opt may still be empty here.
const bool s_opt_preset_path_installed =
    (PresetPopupCellManager::SetPresetPathSource(&OptPresetPath), true);

} // namespace

Tag* OptTreeTag(int i) {
    Opt* opt = g_opt.m_obj;
    if (opt == nullptr || i < 0 || i >= opt->TagCount()) return nullptr;
    BTag& t = opt->TagM(i);
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}

Tag* OptTreeSetTag(int set, int i) {
    Tag* s = OptTreeTag(set);
    Cell* v = s != nullptr ? s->GetM() : nullptr;
    if (v == nullptr || !v->IsInherited(HCell::c_skey)) return nullptr;
    HCell* h = static_cast<HCell*>(v);
    if (i < 0 || i >= h->TagCount()) return nullptr;
    BTag& t = h->TagM(i);
    return t.IsTag() ? static_cast<Tag*>(&t) : nullptr;
}
