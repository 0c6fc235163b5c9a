/*
 * Runs a VectorTool in its arrow mode as a copying tool. Activation creates the tool, sets its
 * mode and binds the clone count before XformBegun ends the set-up; the other callbacks reach the
 * same record through inst and leave the drawing, the copying and the shutdown to shared
 * functions.
 */
#include "servers/edit/VectorCloneServer.h"

#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/VectorTool.h"

namespace {

ServerToolFuncs s_vector_clone_tool{{&DoneVectorClone, &DrawVectorClone, &HelpVectorClone,
                                     &DirtyVectorClone, &CountVectorClone, &HandleVectorClone,
                                     nullptr, &AdjustVectorClone, &DownVectorClone, nullptr,
                                     nullptr, &EventVectorClone, &PanelVectorClone},
                                    &TestVectorClone,
                                    &BuildVectorClone,
                                    &EndVectorClone};

constexpr auto& VectorCloneData = ServerCalls<st_VectorCloneData>::Data;

} // namespace

int Activate_VectorClone(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_VectorCloneData>(version, global, local, s_vector_clone_tool);
    if (!d) return d.result;
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeVector;
    t->IniDefBut();
    // The count is a single option here, where the radial clone tool passes a tag from its own
    // option set.
    XformCloneAlways(*t, ServerOptTag(Opt::e_VectorCloneCount));
    return XformBegun(*d);
}

void DoneVectorClone(void* inst) {
    ServerPrimDone<st_VectorCloneData>(inst);
}

void DrawVectorClone(void* inst, st_LWWireDrawAccess* access) {
    XformDrawVector<st_VectorCloneData>(inst, access);
}

char const* BuildVectorClone(void* inst, st_MeshEditOp* op) {
    return XformBuildMove<st_VectorCloneData>(inst, op);
}

void EndVectorClone(void* inst, int /*keep*/) {
    st_VectorCloneData& d = VectorCloneData(inst);
    // The warning about too many copies can then appear again in the next run.
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
