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

const bool s_opt_preset_path_installed =
    (PresetPopupCellManager::SetPresetPathSource(&OptPresetPath), true);

} // namespace
