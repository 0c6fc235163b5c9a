/*
 * Places the current library shape into the box given by a drawn rectangle and a depth. Activation
 * fills one record with the mesh model, the snapping engine, the rectangle tool and the library,
 * and the later callbacks reach them through that record. A build first refreshes the model and
 * the snap topology where needed, then takes the box from the tool and writes the scaled shape
 * back into the same model. Ending an edit resets the model, the snapping engine and the tool for
 * the next one, while DoneFurniture gives up the record's objects.
 */
#include "servers/arch/FurnitureServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/Polys.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "options/RectObjOpt.h"
#include "snap/CSnap.h"

namespace {

// The entries are positional, in the order of the host's tool callbacks; the null ones are start,
// move and up.
ServerToolFuncs s_furniture_tool{{&DoneFurniture, &DrawFurniture, &HelpFurniture, &DirtyFurniture,
                                  &CountFurniture, &HandleFurniture, nullptr, &AdjustFurniture,
                                  &DownFurniture, nullptr, nullptr, &EventFurniture,
                                  &PanelFurniture},
                                 &TestFurniture,
                                 &BuildFurniture,
                                 &EndFurniture};

// The legacy block's "Show Dimension" of the furniture.
constexpr std::size_t c_furniture_off_show_dim = 2448;

constexpr auto& FurnitureData = ServerCalls<st_FurnitureData>::Data;

// A null option is skipped, so a missing option record leaves that tool tag unconnected instead of
// stopping activation.
void FurnitureConnect(CsTool& t, int tag, Tag* option) {
    if (option != nullptr) static_cast<Tag&>(t.TagM(tag)).ConnectOptRecur(*option);
}

} // namespace

// Without a legacy block the dimensions count as hidden.
int FurnitureShowDim() {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Int32(c_furniture_off_show_dim) : 0;
}

void FurnitureSetShowDim(int v) {
    if (OptLeg* leg = options.m_obj) leg->SetInt32(c_furniture_off_show_dim, v);
}

int Activate_w_FurnitureTool(int version, HostGlobalFunc* global, void* local,
                             void* /*serverData*/) {
    ServerToolRecord<st_FurnitureData> d(version, global, local, s_furniture_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->mesh, d->snap);
    // The tool is stored in the record at once, so the callbacks and the local pointer name the
    // same object.
    RectTool* t = d->tool = new RectTool();
    if (Tag* mode = ServerOptTag(Opt::e_FurnitureMode)) t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    FurnitureConnect(*t, CsTool::e_DepthType, ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType));
    FurnitureConnect(*t, CsTool::e_Depth, ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth));
    // The library is built over the mesh model, so this must come after ServerMakeSnapModel has
    // set it.
    d->lib = ArchMakeLibrary(*d->mesh, OptLeg::c_off_lib_furniture);
    FurnitureConnect(*t, CsTool::e_OrientHV, ServerOptSetTag(Opt::e_Rect, RectObjOpt::e_OrientHV));
    // The tool and the record hold the same library, so the preset the tool works with and the one
    // BuildFurniture places come from one object.
    t->m_shapeLib = d->lib;
    t->IniDefBut();
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    return ServerToolReady(*t, d->codes);
}

void DoneFurniture(void* inst) {
    // The tool borrows the library: it goes first.
    ServerDone<st_FurnitureData>(inst, &st_FurnitureData::tool, &st_FurnitureData::lib,
                                 &st_FurnitureData::snap, &st_FurnitureData::mesh);
}

void DrawFurniture(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_FurnitureData>(inst, access, [](st_FurnitureData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, FurnitureShowDim() != 0);
        // The shape's materials went to the sink with it: their colours go to the host.
        if (d.tool->IsPhased() && lw_wrap.m_obj != nullptr) d.mesh->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildFurniture(void* inst, st_MeshEditOp* op) {
    st_FurnitureData& d = FurnitureData(inst);
    // One model is both read and written, hence it is passed twice. The topology is allocated only
    // after a fresh read, because the snapping engine works over that model.
    if (ServerBuildBegin(*d.mesh, *d.mesh, op)) {
        d.mesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
    }
    RectTool& t = *d.tool;
    double const tol = ServerViewThresh();
    // The negated comparisons also refuse a size that is not a number, and a side exactly equal to
    // the threshold counts as too small.
    if (op == nullptr || op->editState == nullptr || !(t.SizeX() > tol) || !(t.SizeY() > tol) ||
        !t.IsPhased())
        return ServerBuildEnd(d.codes);
    // The cast gives null for a preset of another kind, which then ends the build like an invalid
    // one.
    auto* shape = dynamic_cast<Shape3D*>(d.lib->GetPresetMP());
    if (shape == nullptr || !shape->IsPresetValid()) return ServerBuildEnd(d.codes);
    d.mesh->BuildBegin();
    CSys<double> box;
    if (!t.CalcTransfCS(box, false)) return ServerBuildEnd(d.codes);
    // The box's axes carry its sizes: the shape is placed by the unit frame and scaled by them.
    Vec3<double> scale(box.i.Length(), box.j.Length(), box.k.Length());
    // For an axis i of (3, 4, 0) the scale is 5 and the unit axis (0.6, 0.8, 0). Passing the box
    // itself as the frame would apply the size twice, giving 25.
    CSys<double> const frame = LibUnitAxes(box);
    Polys placed(*d.mesh);
    shape->_TransfShape(placed, frame, scale, ArchShapeInstances() != 0 ? 1 : 0);
    d.mesh->WritePolys(placed.m_pols, placed.m_maps, nullptr);
    // Null entries in the instance list are skipped.
    for (int i = 0; i < placed.m_shpInsts.Length(); ++i)
        if (ShpInst* s = placed.m_shpInsts[i]) d.mesh->WriteShpInst(*s);
    return ServerBuildEnd(d.codes);
}

// The keep argument is ignored, so a kept and a dropped edit leave the tool in the same state.
void EndFurniture(void* inst, int /*keep*/) {
    st_FurnitureData& d = FurnitureData(inst);
    // The mesh model keeps its materials: it is reset here rather than by the frame's End.
    d.mesh->Reset(false);
    ServerEndReset(nullptr, d.snap, nullptr, nullptr, d.tool, d.codes);
}
