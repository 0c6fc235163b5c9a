/*
 * Supplies the shared steps of the one-shot commands. EditCmdBegin comes first, because it stores
 * the accessor and loads the options; an EditCmdEdit then opens the edit, Read fills a mesh from
 * it, and Done or the destructor closes it.
 */
#include "servers/edit/EditCmdKit.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "hostsdk/Globals.h"
#include "objbase/Units.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"

bool EditCmdBegin(int version, HostGlobalFunc* global) {
    if (version != VH_COMMAND_VERSION) return false;
    globalm = global;
    LoadOptions(options, g_opt);
    return true;
}

EditCmdEdit::EditCmdEdit(void* local) {
    auto* cmd = static_cast<st_HostCommand*>(local);
    m_op = ServerCommandEdit(cmd, 1);
}

bool EditCmdEdit::Read(LwElements& mesh, int typeFilter) const {
    if (m_op == nullptr || m_op->editState == nullptr) return false;
    mesh.AddLwMesh(LwElements::c_selSelected, typeFilter, VH_LAYERS_PRIMARY, m_op);
    mesh.BuildBegin(*lw_wrap.m_obj);
    return true;
}

void EditCmdEdit::Done() {
    ServerCommandDone(m_op, 0);
    // Forgetting the edit keeps the destructor from closing it a second time after an explicit
    // Done.
    m_op = nullptr;
}

bool EditCmdOneLayer() {
    if (isPrimaryLyrOnlySelcted()) return true;
    ServerErrorMessage("Select only one foreground layer!");
    return false;
}

void EditCmdPrintf(DynamicString<char>& out, double value, int power) {
    // Without loaded options the text uses unit system 0 and automatic digits. A power other than
    // 2 or 3 is printed as a length.
    GlobalOpt const* global = g_opt.m_obj != nullptr ? &g_opt.m_obj->Global() : nullptr;
    ec_DistUnits const mode(global != nullptr ? global->UnitsSystem() : 0);
    int const digits = global != nullptr ? global->UnitsDigits() : Units::c_auto_digits;
    if (power == 2)
        Units::PrintfArea(out, value, mode, digits);
    else if (power == 3)
        Units::PrintfVolume(out, value, mode, digits);
    else
        Units::PrintfDist(out, value, mode, digits);
}
