/*
 * Runs the tool that turns the selected faces into a library shape. Activation builds the models,
 * the construction tool and the library. Build then refills the models from the mesh when it has
 * changed, and the mouse handlers move the tool and refit its box to that geometry. Drawing and
 * the add button share one capture step, which needs a phased tool and a frame from it. The
 * capture is drawn as a passing preview in one case and handed to the library store in the other.
 */
#include "servers/edit/ArchLibServer.h"

#include "host/LwEvent.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "servers/edit/LibAddServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "sys/SysIO.h"
#include "tool/construct/AddLibTool.h"

// Entry i is 980 + 32 * i, so type 4 (Shingle) has its record at 1108. The order must match
// c_archlib_type_names, since one type number indexes both.
std::size_t const c_archlib_records[c_archlib_type_count] = {980,  1012, 1044, 1076,
                                                             1108, 1140, 1172};
char const* const c_archlib_type_names[c_archlib_type_count + 1] = {
    "Window", "Door", "Fence", "Column", "Shingle", "Element", "Furniture", nullptr};

int ArchLibType() {
    return ServerWrapChoice(ServerPrimLegInt(c_archlib_type_offset), c_archlib_type_count);
}

extern st_XPanelFuncs* xpanfArchLib;

namespace {

ServerToolFuncs s_archlib_tool = {{&DoneArchLib, &DrawArchLib, &HelpArchLib, &DirtyArchLib, nullptr,
                                   &HandleArchLib, nullptr, &AdjustArchLib, &DownArchLib, nullptr,
                                   &UpArchLib, &EventArchLib, &PanelArchLib},
                                  &TestArchLib,
                                  &BuildArchLib,
                                  &EndArchLib};

constexpr auto& ArchLibData = ServerCalls<st_ARCHLIB>::Data;

void ArchLibFitBox(st_ARCHLIB& d) {
    d.tool->RefreshToolBoxFromScene(*d.work);
}

// The selection captured in the tool's frame with its marks; null when nothing was captured.
Shape3D* ArchLibCapture(st_ARCHLIB& d, CSys<double> const& cs, bool report, CSys<double>& frame) {
    // A negative current type means there is no library to capture for, so this is tested before
    // the value is cast to e_LibType and anything is allocated.
    if (d.lib == nullptr || d.lib->CurLibType() < 0) return nullptr;
    auto* s = new Shape3D(*d.primary, e_LibType(d.lib->CurLibType()));
    if (s->CreateFromScene(d.lib->rootPath, d.work, nullptr, 1, d.tool->m_subtype, frame, cs,
                           d.tool->m_settings, report))
        return s;
    // A failed capture is freed here. On success the caller receives the shape, and frame is to be
    // read only then.
    delete s;
    return nullptr;
}

} // namespace

int Activate_w_ArchLib(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ARCHLIB> d(version, global, local, s_archlib_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    d->tool = new AddLibTool();
    int const type = ArchLibType();
    // The library is made over primary, so the models must exist by now. The library and the
    // tool's mode take the same type value, which keeps them in step from the start.
    d->lib = ServerMakeLibrary(*d->primary, c_archlib_records, c_archlib_type_count, type);
    d->tool->m_shapeLib = d->lib;
    d->tool->ChangeMode(type);
    return ServerToolReady(*d->tool, d->codes);
}

void DoneArchLib(void* inst) {
    auto* d = static_cast<st_ARCHLIB*>(inst);
    if (d == nullptr) return;
    // The library was made over the primary model, so it goes first, while the rest of the record
    // is still there.
    delete d->lib;
    d->lib = nullptr;
    ServerPrimDone<st_ARCHLIB>(inst);
}

int AdjustArchLib(void* inst, st_LWToolEvent* ev, int index) {
    st_ARCHLIB& d = ArchLibData(inst);
    int const r = ServerAdjust(d.tool, ev, index, d.codes);
    ArchLibFitBox(d);
    return r;
}

int DownArchLib(void* inst, st_LWToolEvent* ev) {
    st_ARCHLIB& d = ArchLibData(inst);
    ServerDown(d.tool, ev, ServerCalls<st_ARCHLIB>::DownViewport(), d.codes);
    ArchLibFitBox(d);
    // Nothing is written: the alternate button keeps no result.
    d.codes.Set(VH_TEST_REBUILD, 1);
    return 1;
}

void UpArchLib(void* inst, st_LWToolEvent* ev) {
    st_ARCHLIB& d = ArchLibData(inst);
    ServerUp(d.tool, ev, d.codes);
}

void EventArchLib(void* inst, int code) {
    st_ARCHLIB& d = ArchLibData(inst);
    // Codes 0, 1 and 2 all restart the tool; with any other code its box and marks stay as they
    // are.
    if (code < 0 || code > 2) return;
    d.tool->Reset();
    // The stored type is read again because the instance manager shares that setting and may have
    // changed it.
    d.tool->ChangeMode(ArchLibType());
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

void DrawArchLib(void* inst, st_LWWireDrawAccess* access) {
    st_ARCHLIB& d = ArchLibData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    AddLibTool& t = *d.tool;
    t.Draw(vp, true, false, true);
    t.DrawHelpers(vp);
    CSys<double> cs;
    // The frame is asked for only once the tool is phased; without one, the tool and its helpers
    // are still drawn but no preview is.
    if (t.IsPhased() && t.CalcToolRCSys(cs)) {
        t.RefreshToolCsys();
        CSys<double> frame;
        if (Shape3D* s = ArchLibCapture(d, cs, false, frame)) {
            s->drawShapeViewport(&vp, frame);
            delete s;
        }
    }
    d.codes.dirty = 0;
}

char const* BuildArchLib(void* inst, st_MeshEditOp* op) {
    st_ARCHLIB& d = ArchLibData(inst);
    if (op == nullptr) return ServerBuildEnd(d.codes);
    // An unchanged mesh keeps the geometry of the last read. A changed one empties both models
    // first, so that old polygons do not pile up, and the topology is rebuilt after the new ones
    // are in.
    if (d.primary->CheckDirty(op)) {
        d.work->ResetGeom();
        d.snap->ResetGeom();
        d.primary->AddLwMesh(1, VH_TYPE_FACE, VH_LAYERS_PRIMARY, op);
        d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.work->AllocObjectTopo(true);
        d.work->AllocVolumesUV(true, false);
        d.snap->AllocObjectTopo(true);
    }
    // Polygons read since the last build take their surfaces' materials.
    LibAddMapMaterials(*d.primary, *d.work);
    return ServerBuildEnd(d.codes);
}

void EndArchLib(void* inst, int /*keep*/) {
    st_ARCHLIB& d = ArchLibData(inst);
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes, ServerEndSnap::Geometry);
}

void Btn_addARCHLIB(XPanelId panel, int /*controlId*/) {
    auto* d = static_cast<st_ARCHLIB*>(ServerPanelInstance(xpanfArchLib, panel, e_LibAddCtlAdd));
    if (d == nullptr) return;
    LwEvent const* ev = ServerEvent();
    // The event is tested for null before its viewport is asked for, so the order of these tests
    // matters.
    if (!d->tool->IsPhased() || ev == nullptr || ev->VptC() == nullptr) {
        if (SysIO* s = SysIOAccess())
            s->MessageError("Tool is not active!", "Click into base viewport!");
        return;
    }
    d->tool->Refresh();
    CSys<double> cs;
    if (!d->tool->CalcToolRCSys(cs)) return;
    CSys<double> frame;
    if (Shape3D* s = ArchLibCapture(*d, cs, true, frame))
        if (LibAddStore(*d->lib, s)) LibAddShowLists(xpanfArchLib, panel, d->lib, false);
}
