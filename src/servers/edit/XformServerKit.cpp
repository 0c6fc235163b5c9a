#include "servers/edit/XformServerKit.h"

#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "host/LwElements.h"
#include "objects/GObj.h"
#include "snap/CSnap.h"
#include "sys/SysIO.h"

#include <cmath>

bool XformRead(LwElements& primary, LwElements& snapMesh, CSnap& snap, GObj& work,
               st_MeshEditOp* op) {
    if (!ServerBuildBegin(primary, snapMesh, op)) return false;
    snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
    primary.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    snap.AllocObjectTopo(false);
    work.ResetGeom();
    return true;
}

bool XformHasEdit(st_MeshEditOp const* op) {
    return op != nullptr && op->editState != nullptr;
}

ec_SegFull const& XformSpacing() {
    static ec_SegFull const segment;
    Tag* t = ServerOptTag(Opt::e_ModifySegFull);
    Cell const* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->CellSKey() == ec_SegFull::c_skey ? *static_cast<ec_SegFull const*>(v)
                                                               : segment;
}

double const* XformPosition(void const* value) {
    auto const* p = static_cast<double const*>(value);
    if (p == nullptr || !std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
        return nullptr;
    return p;
}

void XformWarn(int& warned, char const* text) {
    if (warned != 0) return;
    warned = 1;
    if (SysIO* io = SysIOAccess()) io->MessageError("Transform Error!", text);
}
