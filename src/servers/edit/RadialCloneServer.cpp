/*
 * Connects the host's callbacks to an AngleTool and the shared transform kit, with the server
 * record passed as inst holding the state between calls. Activation has to come first: it creates
 * the tool, ties its depth and clone count to the options and turns cloning on. Drawing, building
 * and ending then work on that record.
 */
#include "servers/edit/RadialCloneServer.h"

#include "cell/Tag.h"
#include "objects/clone/RadialClone.h"
#include "options/Opt.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "tool/construct/AngleTool.h"

#include <utility>

namespace {

// The entries are positional: a null keeps the place of a callback this tool does not give.
ServerToolFuncs s_radial_clone_tool{{&DoneRadialClone, &DrawRadialClone, &HelpRadialClone,
                                     &DirtyRadialClone, &CountRadialClone, &HandleRadialClone,
                                     nullptr, &AdjustRadialClone, &DownRadialClone, nullptr,
                                     nullptr, &EventRadialClone, &PanelRadialClone},
                                    &TestRadialClone,
                                    &BuildRadialClone,
                                    &EndRadialClone};

constexpr auto& RadialCloneData = ServerCalls<st_RadialCloneData>::Data;

} // namespace

int Activate_RadialClone(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_RadialCloneData>(version, global, local, s_radial_clone_tool);
    // Without a record the kit's result code goes back to the host and no tool is created.
    if (!d) return d.result;
    AngleTool* t = d->tool = new AngleTool();
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = 0;
    // A depth option without a tag is skipped, and the tool's own value then stays unconnected.
    for (auto const& [toolTag, optTag] :
         {std::pair{CsTool::e_DepthType, RadialCloneOpt::e_DepthType},
          std::pair{CsTool::e_Depth, RadialCloneOpt::e_Depth}})
        if (Tag* o = ServerOptSetTag(Opt::e_RadialClone, optTag))
            static_cast<Tag&>(t->TagM(toolTag)).ConnectOptRecur(*o);
    XformCloneAlways(*t, ServerOptSetTag(Opt::e_RadialClone, RadialCloneOpt::e_Count));
    return XformBegun(*d);
}

void DoneRadialClone(void* inst) {
    ServerPrimDone<st_RadialCloneData>(inst);
}

void DrawRadialClone(void* inst, st_LWWireDrawAccess* access) {
    XformDrawAngle<st_RadialCloneData>(inst, access);
}

char const* BuildRadialClone(void* inst, st_MeshEditOp* op) {
    return XformBuildTurn<st_RadialCloneData, true>(inst, op);
}

void EndRadialClone(void* inst, int /*keep*/) {
    st_RadialCloneData& d = RadialCloneData(inst);
    // Lets the next run tell a degenerate axis again.
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
