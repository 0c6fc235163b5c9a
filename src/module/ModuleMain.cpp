#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwGlobal.h"
#include "host/LwScene.h"
#include "host/LwSysIO.h"
#include "module/ServerTable.h"
#include "servers/LwSnapPanel.h"
#include "servers/WebCmds.h"

#include "cell/Cell.h"
#include "geom/curve/NurbsCurve.h"
#include "geom/elem/Nurbs.h"
#include "geom/surface/BezierSurface.h"
#include "geom/surface/FlatSurface.h"
#include "geom/surface/NurbsSurface.h"
#include "library/Lib.h"
#include "library/LibStoreCells.h"
#include "ntools/CreateNTool.h"
#include "ntools/NTool.h"
#include "ntools/edit/EditNurbs.h"
#include "ntools/util/UtilCells.h"
#include "objbase/ObjectCells.h"
#include "objects/arch/ArchObjCells.h"
#include "objects/arch/WallObj.h"
#include "objects/arch/WindowOpt.h"
#include "objects/clone/CloneOpt.h"
#include "objects/prim/PrimObjs.h"
#include "objects/prim/PrimOpt.h"
#include "objects/railing/FenceObj.h"
#include "objects/railing/LineRailingObj.h"
#include "objects/railing/RailingObj.h"
#include "objects/railing/RailingOpt.h"
#include "objects/railing/StairRailingObj.h"
#include "objects/roof/RoofObjs.h"
#include "objects/roof/RoofOpt.h"
#include "objects/roof/ShingleParts.h"
#include "objects/stair/Stair.h"
#include "options/Opt.h"
#include "options/OptFiles.h"
#include "options/OptLeg.h"
#include "options/OptionCells.h"
#include "scene/SceneCells.h"
#include "tool/ConstrKinds.h"
#include "tool/EditTool.h"
#include "tool/PointTool.h"
#include "tool/UcsSnapPick.h"
#include "tool/construct/ConstructCells.h"
#include "tool/construct/NetTool.h"

#include <cstdint>
#include <cstring>
#include <string>

#if defined(__APPLE__)
#define VEMRO_MACHINE_WORD VH_MACHINE_MACOS
#elif defined(_WIN32)
#define VEMRO_MACHINE_WORD VH_MACHINE_WINDOWS
#else
#define VEMRO_MACHINE_WORD VH_MACHINE_LINUX
#endif

extern "C" {
__attribute__((visibility("default")))
st_HostModuleDescriptor _mod_descrip = {VH_MODULE_SYNC, VH_MODULE_VERSION, VEMRO_MACHINE_WORD, 0,
                                        &Startup,       &Shutdown,         ServerDesc.data()};
}

namespace {

// The server data start-up hands the host; nothing reads it back.
constexpr std::uintptr_t c_server_data = 4;

// The geometry sink of every file of the library tree: a host mesh model, so that a shape
// read there meets the host's materials and can be written to the host as it is.
Elements* NewLibFileElements() {
    return new LwElements();
}

// A scene being replaced takes the scene-level wrap with it: the wrap points at its scene.
void ReleaseSceneWrap() {
    lw_wrap.ResetObj();
}

} // namespace

void RegisterModuleCells() {
    Cell::AllocCellTable();
    RegisterKernelCells(); // the cell layer's classes and the NURBS model's
    // The element kinds a model record holds beside its polygons: without their readers an
    // edit operation or a stored model with a curve or a surface does not read back.
    RegisterNurbsCurveElem();
    RegisterFlatSurfaceElem();
    RegisterBezierSurfaceElem();
    RegisterNurbsSurfaceElem();
    RegisterEditNurbsCells();
    RegisterOptionCells();
    RegisterObjectCells();
    RegisterWindowOptCells();
    RegisterWallObjCells();
    RegisterArchObjCells();
    RegisterRailingOptCells();
    RegisterRoofOptCells();
    RegisterRoofObjCells();
    RegisterShingleCells();
    RegisterStairCells();
    RegisterStairRailingObjCells();
    RegisterPrimCells();
    RegisterPrimObjCells();
    RegisterCloneOptCells();
    RegisterRailingObjCells();
    RegisterLineRailingObjCells();
    RegisterFenceObjCells();
    RegisterSceneCells();
    RegisterLibraryStoreCells();
    RegisterToolCells();
    RegisterEditToolCells();
    RegisterNToolCells(); // the registered NURBS tools, their messages and the clipboard
    RegisterCreateNToolCells();
    RegisterConstrCells();
    RegisterConstructToolCells(); // the base's modules and every construction tool
    RegisterWebCmdCells();
    RegisterNetToolCells();
    RegisterUtilCells(); // the utility choices, which a driver creates by key
}

void* Startup() {
    InstallLwSysIO();
    // The automatic work plane of a perspective press lies on the face under the cursor, which
    // only the snapping engine can find.
    InstallUcsSnapPick();
    RegisterModuleCells();
    SetLibElementsFactory(&NewLibFileElements);
    options.ResetObj();
    options.m_obj = new OptLeg();
    g_opt.ResetObj();
    g_opt.m_obj = new Opt();
    if (lw_scene.m_obj != nullptr) ReleaseSceneWrap();
    lw_scene.ResetObj();
    lw_scene.m_obj = new LwScene();
    if (lw_wrap.m_obj == nullptr) lw_wrap.m_obj = new LwWrap(*lw_scene.m_obj);
    if (sys.m_obj == nullptr) sys.m_obj = new LwSysIO();
    return reinterpret_cast<void*>(c_server_data);
}

void Shutdown(void* /*serverData*/) {
    // The snap panel's model holds the option stores: it goes before them.
    SnapPanelRelease();
    SetLibElementsFactory(nullptr);
    // A surface chosen in a panel belongs to this session of the host.
    set_active_surface_name(nullptr);
    Cell::FreeCellTable();
    options.ResetObj();
    g_opt.ResetObj();
    ReleaseSceneWrap();
    lw_scene.ResetObj();
}

int ActivateNotAvailable(int index, int version, HostGlobalFunc* global, void* local) {
    if (index < 0 || index >= c_server_count) return c_not_available;
    ServerSpec const& s = c_server_specs[index];
    bool const rightVersion = version == ServerClassVersion(s.serverClass);
    if (s.rule == e_VersionFirst && !rightVersion) return VH_ACTIVATE_WRONG_VERSION;
    lwGlobalFunc = global;
    if (s.rule == e_VersionAdapter) {
        LoadOptions(options, g_opt);
        if (!rightVersion) return VH_ACTIVATE_WRONG_VERSION;
    }
    if (std::strcmp(s.serverClass, VH_CLASS_COMMAND) == 0) localm = local;
    if (SysIO* io = SysIOAccess()) {
        std::string const text = std::string(s.userName) + " is not available yet.";
        io->MessageError(text.c_str(), nullptr);
    }
    return c_not_available;
}
