#include "servers/edit/InstManagerServer.h"

#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/edit/ArchLibServer.h"
#include "servers/frame/LibServerKit.h"

#include <memory>
#include <utility>

namespace {

ServerToolFuncs s_instmanager_tool = {{&DoneInstManager, &DrawInstManager, &HelpInstManager,
                                       &DirtyInstManager, nullptr, nullptr, nullptr, nullptr,
                                       nullptr, nullptr, nullptr, nullptr, &PanelInstManager},
                                      &TestInstManager,
                                      &BuildInstManager,
                                      &EndInstManager};

// The viewport the manager draws into, one for the module.
LwViewport instManager_draw_viewport;

constexpr auto& InstManagerData = ServerCalls<st_InstManagerData>::Data;

// The chosen shape: the current file of the current folder, loaded; null for none.
Shape3D* InstManagerShape(CShapeLibrary& lib) {
    if (lib.current == nullptr || lib.files.Length() <= 0) return nullptr;
    return dynamic_cast<Shape3D*>(ServerLibShape(&lib));
}

// The instance rewritten with the shape: the shape's sizes where its type keeps them.
ShpInst* InstManagerSwap(ShpInst const& placed, Shape3D const& shape) {
    Vec3<double> size = placed.size;
    int const type = int(shape.m_id.type);
    if (((type == 3 || type == 4) && shape.subType == 0) || type == 5) size.z = shape.m_dim.z;
    if (type == 6) {
        size.x = shape.m_dim.x;
        size.z = shape.m_dim.z;
    }
    return new ShpInst(placed.cs, size, &placed.pivots, &placed.cornAngles, shape.m_id.type,
                       shape.m_id.folder.Str(), shape.m_id.file.Str());
}

} // namespace

void InstManagerTransform(CSys<double>& cs, Vec3<double>& size, int quarterTurns, int flipH,
                          int flipV) {
    for (int q = 0; q < quarterTurns; ++q) {
        cs.origin = cs.origin + cs.i * size.x;
        Vec3<double> const i = cs.i;
        cs.i = cs.j;
        cs.j = i * -1.0;
        std::swap(size.x, size.y);
    }
    if (flipH == 1) {
        cs.origin = cs.origin + cs.i * size.x;
        cs.i = cs.i * -1.0;
    }
    if (flipV == 1) {
        cs.origin = cs.origin + cs.j * size.y;
        cs.j = cs.j * -1.0;
    }
}

int Activate_InstManager(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_InstManagerData> d(version, global, local, s_instmanager_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->work = new GObj(*d->primary);
    d->lib = ServerMakeLibrary(*d->primary, c_archlib_records, c_archlib_type_count, ArchLibType());
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneInstManager(void* inst) {
    ServerDone<st_InstManagerData>(inst, &st_InstManagerData::lib, &st_InstManagerData::work,
                                   &st_InstManagerData::primary);
}

void DrawInstManager(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawBegin(instManager_draw_viewport, access, nullptr);
    InstManagerData(inst).codes.dirty = 0;
}

char const* BuildInstManager(void* inst, st_MeshEditOp* op) {
    st_InstManagerData& d = InstManagerData(inst);
    if (op == nullptr || d.lib == nullptr) return ServerBuildEnd(d.codes);
    Container<ShpInst>& insts = d.work->m_polys.m_shpInsts;
    if (d.primary->CheckDirty(op)) {
        d.work->ResetGeom();
        d.primary->AddLwMesh(1, VH_TYPE_SHP3, VH_LAYERS_PRIMARY, op);
        d.work->AllocObjectTopo(true);
        if (insts.Length() > 0 && insts[0] != nullptr) {
            ShpInst const& first = *insts[0];
            // The library shows the first instance's shape; a shape the libraries do not hold
            // leaves the chosen type as it was (the store answers no position for it).
            int const at = d.lib->ChangeFileIndex_LOCK(first.libType, first.dir, first.part);
            if (at >= 0 && at < c_archlib_type_count && options.m_obj != nullptr)
                options.m_obj->SetInt32(c_archlib_type_offset, at);
            else
                d.lib->ChangeLibIndex_LOCK(ArchLibType(), true);
        }
    }
    Shape3D* shape = InstManagerShape(*d.lib);
    if (shape == nullptr || insts.Length() <= 0) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    for (int k = 0; k < insts.Length(); ++k)
        if (insts[k] != nullptr && insts[k]->elemI >= 0) d.primary->Remove(insts[k]->elemI);
    for (int k = 0; k < insts.Length(); ++k) {
        if (insts[k] == nullptr) continue;
        ShpInst placed(*insts[k]);
        InstManagerTransform(placed.cs, placed.size, d.quarterTurns, d.flipH, d.flipV);
        std::unique_ptr<ShpInst> out;
        if (shape->pivots.Length() == placed.pivots.Length())
            out.reset(InstManagerSwap(placed, *shape));
        else
            out = std::make_unique<ShpInst>(placed);
        d.primary->WriteShpInst(*out);
    }
    return ServerBuildEnd(d.codes);
}

void EndInstManager(void* inst, int /*keep*/) {
    st_InstManagerData& d = InstManagerData(inst);
    // The options are not saved here.
    ServerEndClear(d.work, nullptr, nullptr, d.primary, nullptr);
    d.codes.test = VH_TEST_REBUILD;
}
