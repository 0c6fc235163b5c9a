/*
 * Moves NURBS geometry between the host's layers and a file in two one-shot commands. Each checks
 * the interface version, stores the host accessor, asks for a path and only then opens a mesh
 * edit, so a cancelled request touches no layer. The edit is held by a scoped object in an inner
 * block, so it is already ended when a failure is told to the user.
 */
#include "servers/legacy/NurbsSelCommands.h"

#include "base/Path.h"
#include "host/LwGlobal.h"
#include "host/NurbsFile.h"
#include "hostsdk/MeshEditOp.h"
#include "servers/frame/ToolServer.h"
#include "sys/SysIO.h"

namespace {

// The command's edit, opened with the selection mode and ended with no error.
class NurbsSelEdit {
public:
    NurbsSelEdit(void* local, int selection) {
        auto* cmd = static_cast<st_HostCommand*>(local);
        m_op = ServerCommandEdit(cmd, selection);
        // An edit without a state cannot be worked on, so it is ended at once and Op() answers
        // null: callers test one pointer for both failures.
        if (m_op != nullptr && m_op->editState == nullptr) End();
    }
    // A copy would end the same edit a second time.
    NurbsSelEdit(NurbsSelEdit const&) = delete;
    NurbsSelEdit& operator=(NurbsSelEdit const&) = delete;
    ~NurbsSelEdit() { End(); }
    st_MeshEditOp* Op() const { return m_op; }
    // The pointer is cleared so that a later call, such as the destructor's, does not end the same
    // edit again.
    void End() {
        ServerCommandDone(m_op, 0);
        m_op = nullptr;
    }

private:
    st_MeshEditOp* m_op = nullptr;
};

// The file the user chose, or false when the request was cancelled or there is none.
bool NurbsSelAsk(Path<char>& path, bool save) {
    SysIO* io = SysIOAccess();
    if (io == nullptr) return false;
    return save ? io->SaveFileDialog(path, "Save", e_FileFilter_NURBS)
                : io->OpenFileDialog(path, "Load Nurbs", e_FileFilter_NURBS);
}

} // namespace

int Activate_SaveNurbsSel(int version, HostGlobalFunc* global, void* local, void*) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    Path<char> chosen;
    if (!NurbsSelAsk(chosen, true)) return VH_ACTIVATE_OK;
    Path<char> const path = NurbsFilePath(chosen);
    bool saved = false;
    {
        NurbsSelEdit edit(local, 0);
        if (edit.Op() == nullptr) return VH_ACTIVATE_OK;
        saved = SaveLayersNurbsFile(edit.Op(), global, path);
    }
    if (!saved) ServerErrorMessage(c_nurbs_sel_save_failed, path.Str());
    return VH_ACTIVATE_OK;
}

int Activate_LoadNurbsToLyr(int version, HostGlobalFunc* global, void* local, void*) {
    if (version != VH_COMMAND_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    Path<char> path;
    if (!NurbsSelAsk(path, false)) return VH_ACTIVATE_OK;
    e_CellFile loaded = e_CellFile::Ok;
    bool beyond = false;
    {
        NurbsSelEdit edit(local, 1);
        if (edit.Op() == nullptr) return VH_ACTIVATE_OK;
        loaded = LoadNurbsFileToLayer(edit.Op(), path, &beyond);
    }
    if (loaded != e_CellFile::Ok) ServerErrorMessage(c_nurbs_sel_load_failed, CellFileWhy(loaded));
    // Tested apart from the load result, because the range refusal comes back through its own
    // flag.
    if (beyond) ServerErrorMessage(c_nurbs_sel_load_failed, c_nurbs_sel_beyond);
    return VH_ACTIVATE_OK;
}
