#include "servers/nurbs/ExplodeServer.h"

#include "ntools/edit/ExplodeNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"

ExplodeLwPlugin Explode_lw_plugin;
EdgeExplodeLwPlugin EdgeExplode_lw_plugin;

void ExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    NurbsServerTool(*this);
    ExplodeOpt const* opt = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    if (model.m_elems.Length() == 0 || opt == nullptr) {
        NurbsServerDrop(*this);
        return;
    }
    auto* cell = new ExplodeNurbs<double>(model, *opt, c_nurbs_server_tol);
    NurbsServerWriteRemove(op, *cell);
    NurbsServerKeep(*this, cell);
}

void EdgeExplodeLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    EdgTool& tool = NurbsServerTool(*this, [](EdgTool& t) {
        EdgSelect* s = t.SelectM();
        if (s == nullptr) return;
        if (Tag* cur = ServerOptSetTag(Opt::e_Explode, ExplodeOpt::e_ExplCur)) s->SetCurEdg(*cur);
        if (Tag* sur = ServerOptSetTag(Opt::e_Explode, ExplodeOpt::e_ExplSur)) s->SetSurEdg(*sur);
    });
    ExplodeOpt const* opt = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    DynamicArray<SurfEtp> const* edges = tool.ZoneEdges(0);
    if (tool.ZoneListCount() < 1 || tool.ZonesC(0).Length() != 1 || edges == nullptr ||
        opt == nullptr) {
        NurbsServerDrop(*this);
        return;
    }
    auto* cell = new ExplodeNurbs<double>(model, *edges, *opt, c_nurbs_server_tol);
    NurbsServerWriteRemove(op, *cell);
    NurbsServerKeep(*this, cell);
}

int ExplodeActivate(int version, HostGlobalFunc* global, void* local, void* serverData) {
    return LwPluginHost<ExplodeLwPlugin, &Explode_lw_plugin>::Activate(version, global, local,
                                                                       serverData);
}

int EdgeExplodeActivate(int version, HostGlobalFunc* global, void* local, void* serverData) {
    return LwPluginHost<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::Activate(version, global,
                                                                               local, serverData);
}

void ExplodeSelectAllEditToolFnc(XPanelId panel, int ctl) {
    NurbsButtons<ExplodeLwPlugin, &Explode_lw_plugin>::SelectAll(panel, ctl);
}
void ExplodeSaveToValutFnc(XPanelId panel, int ctl) {
    NurbsButtons<ExplodeLwPlugin, &Explode_lw_plugin>::SaveToVault(panel, ctl);
}
void EdgeExplodeSelectAllEditToolFnc(XPanelId panel, int ctl) {
    NurbsButtons<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::SelectAll(panel, ctl);
}
void EdgeExplodeSaveToValutFnc(XPanelId panel, int ctl) {
    NurbsButtons<EdgeExplodeLwPlugin, &EdgeExplode_lw_plugin>::SaveToVault(panel, ctl);
}
