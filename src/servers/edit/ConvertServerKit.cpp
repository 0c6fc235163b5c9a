/*
 * The conversion tools share these steps: the selection is read again only when the primary model
 * reports a change, and without an edit state nothing is read.
 */
#include "servers/edit/ConvertServerKit.h"

bool ConvertHasEdit(st_MeshEditOp const* op) {
    return op != nullptr && op->editState != nullptr;
}

bool ConvertRead(LwElements& primary, int type, st_MeshEditOp* op) {
    if (!ConvertHasEdit(op)) return false;
    if (!primary.CheckDirty(op)) {
        // Writes go through m_op, which would otherwise still be the previous build's operation.
        primary.m_op = op;
        return false;
    }
    primary.AddLwMesh(LwElements::c_selSelected, type, VH_LAYERS_PRIMARY, op);
    return true;
}

void ConvertDraw(LwViewport& vp, st_LWWireDrawAccess* access, CSnap const* work) {
    ServerDrawBegin(vp, access, work);
    setSketchSurfacesColor();
}
