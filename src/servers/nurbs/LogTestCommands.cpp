#include "servers/nurbs/LogTestCommands.h"

#include "host/LwNurbs.h"
#include "hostsdk/MeshEditOp.h"
#include "ntools/edit/ExplodeNurbs.h"
#include "options/ExplodeOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/NurbsServerKit.h"
#include "tool/EditTool.h"

namespace {

// The command's edit: no point or polygon buffer, selection mode 1; ended with no error and no
// selection change when it goes out of scope.
class LogTestEdit {
public:
    explicit LogTestEdit(void* local) {
        auto* cmd = static_cast<st_HostCommand*>(local);
        m_op = ServerCommandEdit(cmd, 1);
        if (m_op != nullptr && m_op->editState == nullptr) m_op = nullptr;
    }
    LogTestEdit(LogTestEdit const&) = delete;
    LogTestEdit& operator=(LogTestEdit const&) = delete;
    ~LogTestEdit() { ServerCommandDone(m_op, 0); }
    st_MeshEditOp* Op() const { return m_op; }

private:
    st_MeshEditOp* m_op = nullptr;
};

} // namespace

int Activate_w_LogScene(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    int result = VH_ACTIVATE_OK;
    if (!NurbsCommandBegin(version, global, result)) return result;
    LogTestEdit edit(local);
    if (edit.Op() == nullptr) return VH_ACTIVATE_OK;
    LwNurbs model(edit.Op(), global, VH_LAYERS_SELECTED, true);
    model.AllocPntTopo();
    model.AllocUV(edit.Op(), global);
    model.AllocMat(edit.Op(), global);
    for (int i = 0; i < model.m_elems.Length(); ++i)
        if (Element<double> const* e = model.m_elems[i]) e->Log(c_log_scene_title, i);
    return VH_ACTIVATE_OK;
}

int Activate_w_Test(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    LogTestEdit edit(local);
    if (edit.Op() == nullptr) return VH_ACTIVATE_OK;
    LwNurbs model(edit.Op(), global, VH_LAYERS_PRIMARY, true);
    model.AllocPntTopo();
    model.AllocUV(edit.Op(), global);
    // The edit tool the Explode tool starts with, so that the explode options are the ones it
    // focuses.
    EditTool tool(model);
    tool.FocusOptTags();
    ExplodeOpt const* opt = NurbsServerOptSet<ExplodeOpt>(Opt::e_Explode);
    if (model.m_elems.Length() == 0 || opt == nullptr) return VH_ACTIVATE_OK;
    // The Explode tool's tolerance: 1e-5 in single precision.
    ExplodeNurbs<double> explode(model, *opt, c_nurbs_server_tol);
    // The pieces written in place of selected elements stay selected.
    LwNurbs::WriteRemove(edit.Op(), explode, true);
    return VH_ACTIVATE_OK;
}
