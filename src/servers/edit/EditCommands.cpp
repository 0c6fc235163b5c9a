/*
 * Runs two commands that replace selected elements by changed copies. Both test the version and
 * the layer, open the edit, read the selection into a local mesh, remove the source elements and
 * write the new ones before closing the edit. A wrong version is reported to the host, while a
 * refused layer selection still answers VH_ACTIVATE_OK.
 */
#include "servers/edit/EditCommands.h"

#include "base/RawArray.h"
#include "host/LwElements.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "servers/frame/PrimServerKit.h"
#include "servers/edit/EditCmdKit.h"

#include <cstdio>

namespace {

void EditRemoveCurves(LwElements& mesh, Curs const& curs) {
    for (int k = 0; k < curs.CurCount(); ++k)
        if (Cur const* c = curs.m_curs[k]) mesh.Remove(c->m_srcElem);
}

} // namespace

int Activate_w_Flip(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    if (!EditCmdOneLayer()) return VH_ACTIVATE_OK;
    EditCmdEdit edit(local);
    LwElements mesh;
    if (edit.Read(mesh, 0)) {
        GObj obj(mesh);
        Polys& ps = obj.m_polys;
        ps.AddFromElem(true, true, true, false, true);
        obj.m_curs.AllocCurs(mesh);
        // The sources are removed through the element indices noted when they were read; left in
        // place, they would stay beside their flipped copies.
        for (int k = 0; k < ps.m_pols.Length(); ++k)
            if (Pol const* p = ps.m_pols[k]) mesh.Remove(p->m_elemI);
        for (int k = 0; k < ps.m_surfs.Length(); ++k)
            if (Surf const* s = ps.m_surfs[k]) mesh.Remove(s->elemI);
        EditRemoveCurves(mesh, obj.m_curs);
        ps.FlipPolysUV();
        for (int k = 0; k < ps.m_surfs.Length(); ++k)
            if (Surf* s = ps.m_surfs[k]) s->FlipSurf();
        Container<Cur>& curs = obj.m_curs.m_curs;
        if (curs.Length() > 0) ReverseArrayRecur(curs.m_items, curs.Length());
        mesh.WritePolys(ps.m_pols, ps.m_maps, nullptr);
        mesh.WriteSurfaces(ps.m_surfs, ps.m_pnts);
        mesh.WriteCurs(curs, obj.m_curs.m_pnts, nullptr);
    }
    // Locals are destroyed in reverse order, so without this call the mesh would go before the
    // edit is closed.
    edit.Done();
    return VH_ACTIVATE_OK;
}

int Activate_w_ConectCurve(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    if (!EditCmdOneLayer()) return VH_ACTIVATE_OK;
    EditCmdEdit edit(local);
    LwElements mesh;
    // Declared outside the block because the report below needs it: when no edit was opened, the
    // message reads "0 connection(s)".
    DynamicArray<int> added;
    if (edit.Read(mesh, 0)) {
        Curs curs;
        curs.AllocCurs(mesh);
        EditRemoveCurves(mesh, curs);
        curs.ConnectCurs(added, ServerPrimSketch(), c_cmd_tol);
        // All sources were removed above, so the curves that needed no connection are written
        // again too.
        mesh.WriteCurs(curs.m_curs, curs.m_pnts, nullptr);
    }
    edit.Done();
    char text[64];
    std::snprintf(text, sizeof text, "%d %s", added.Length(), "connection(s)");
    ServerInfoMessage(text);
    return VH_ACTIVATE_OK;
}
