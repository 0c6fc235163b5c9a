// The two one-shot commands of the connect group: Join Cmd and Explode Cmd. Both read the
// layer's selection into the older mesh model (curve set and polygon set of a working object),
// do their work there and write it back in one host edit; neither uses the join or explode
// operation nor saves the options.

#include "host/LwElements.h"
#include "host/LwScene.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objbase/GObj.h"
#include "servers/nurbs/ExplodeServer.h"
#include "servers/nurbs/JoinServer.h"
#include "servers/nurbs/NurbsServerKit.h"

#include <memory>

namespace {

// The welding distance of the older joins: one 630000th.
constexpr double c_connect_join_tol = 1.0 / 630000.0;

// The selection of the primary layer in an edit opened on it: the mesh model read, the working
// object over it with its topology, the build begun. Null operation when the host opens none.
struct ConnectEdit {
    st_MeshEditOp* op = nullptr;
    LwElements primary;
    std::unique_ptr<GObj> work;

    explicit ConnectEdit(void* local) {
        auto* cmd = static_cast<st_HostCommand*>(local);
        op = ServerCommandEdit(cmd, 1);
        if (op == nullptr || op->editState == nullptr) return;
        primary.AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
        work = std::make_unique<GObj>(primary);
        work->AllocObjectTopo(true);
        if (lw_wrap.m_obj != nullptr)
            primary.BuildBegin(*lw_wrap.m_obj);
        else
            primary.BuildBegin();
    }
    bool IsOpen() const { return work != nullptr; }
    void Done() { ServerCommandDone(op, 0); }
};

// The run of a command: the entry checks, the edit, the work (work(edit, curves, surfaces) sets
// the two counts) while the edit is open, the edit closed and the counts reported.
template <class Work>
int ConnectRun(int version, HostGlobalFunc* global, void* local, char const* curText,
               char const* surText, Work work) {
    int result = VH_ACTIVATE_OK;
    if (!NurbsCommandBegin(version, global, result)) return result;
    ConnectEdit e(local);
    int curves = 0;
    int surfaces = 0;
    if (e.IsOpen()) work(e, curves, surfaces);
    e.Done();
    NurbsCommandReport(curves, curText, surfaces, surText);
    return VH_ACTIVATE_OK;
}

} // namespace

int Activate_JoinCmd(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return ConnectRun(version, global, local, "curve(s) modified", "surface(s) modified",
                      [](ConnectEdit& e, int& curves, int& surfaces) {
                          GObj& g = *e.work;
                          e.primary.RemoveAll();
                          curves = g.m_curs.Join(c_connect_join_tol);
                          surfaces = g.m_polys.Join(c_connect_join_tol);
                          e.primary.WriteCurs(g.m_curs.m_curs, g.m_curs.m_pnts, nullptr);
                          e.primary.WritePolys(g.m_polys.m_pols, g.m_polys.m_maps, nullptr);
                          e.primary.WriteSurfaces(g.m_polys.m_surfs, g.m_polys.m_pnts);
                      });
}

int Activate_ExplodeCmd(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    return ConnectRun(version, global, local, "curves exploded", "surfaces exploded",
                      [](ConnectEdit& e, int& curves, int& surfaces) {
                          GObj& g = *e.work;
                          Curs& cs = g.m_curs;
                          for (int k = 0; k < cs.m_curs.Length(); ++k)
                              if (cs.m_curs[k] != nullptr)
                                  e.primary.Remove(cs.m_curs[k]->m_srcElem);
                          curves = cs.ExplodeCurs(true);
                          e.primary.WriteCurs(cs.m_curs, cs.m_pnts, nullptr);
                          Polys pieces(e.primary);
                          DynamicArray<int> pols;
                          DynamicArray<int> surfs;
                          g.m_polys.Explode(pieces, pols, surfs);
                          for (int k = 0; k < pols.Length(); ++k)
                              if (Pol const* p = g.m_polys.m_pols[pols[k]])
                                  e.primary.Remove(p->m_elemI);
                          for (int k = 0; k < surfs.Length(); ++k)
                              if (Surf const* s = g.m_polys.m_surfs[surfs[k]])
                                  e.primary.Remove(s->elemI);
                          e.primary.WritePolys(pieces.m_pols, pieces.m_maps, nullptr);
                          e.primary.WriteSurfaces(pieces.m_surfs, pieces.m_pnts);
                          surfaces = pols.Length() + surfs.Length();
                      });
}
