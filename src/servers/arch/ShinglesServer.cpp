#include "servers/arch/ShinglesServer.h"

#include "base/CSys.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/ParamPreset.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/polys/Polys.h"
#include "objects/roof/ShingleParts.h"
#include "objects/roof/ShingleRoof.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "servers/arch/ArchServerKit.h"
#include "snap/CSnap.h"
#include "sys/SysIO.h"
#include "tool/construct/AdjustTool.h"

namespace {

ServerToolFuncs s_shingles_tool = {{&Doneshingle, &Drawshingle, &Helpshingle, &Dirtyshingle,
                                    nullptr, nullptr, nullptr, nullptr, &Downshingle, nullptr,
                                    nullptr, nullptr, &PanelShingle},
                                   &Testshingle,
                                   &Buildshingle,
                                   &Endshingle};

// The library records of the legacy option block: the shingle-roof presets, and the shingle
// shapes (the type-7 record every user of that library type shares).
constexpr std::size_t c_shingles_preset_record = 2008;
constexpr std::size_t c_shingles_shape_record = 1108;

constexpr auto& ShinglesData = ServerCalls<st_ShinglesData>::Data;

// A library over the primary model and the root, with its record of the legacy block selected.
CShapeLibrary* ShinglesLibrary(LwElements& primary, char const* root, std::size_t record) {
    auto* lib = new CShapeLibrary();
    lib->IniElemRootPathNotify(&primary, root, SSlave<Cell>());
    if (OptLeg* leg = options.m_obj)
        if (st_LIB_OPTIONS* r = leg->LibOptions(record)) lib->libraries.Add(r, 1);
    lib->ChangeLibIndex_LOCK(0, true);
    return lib;
}

// The preset library's current file index brought into its folder; whether that preset is
// valid. False for an empty folder.
bool ShinglesPresetReady(CShapeLibrary& presets) {
    int const n = presets.files.Length();
    if (n == 0 || presets.current == nullptr) return false;
    int& i = presets.current->fileIndex;
    i = ServerWrapChoice(i, n);
    return presets.IsPresetValid(i);
}

// The polygons of every volume of the shingle object: the roof the build would cover.
int ShinglesRoofPolygons(ShingleRoof const& roof) {
    int n = 0;
    for (int v = 0; v < roof.m_volumes.objects.Length(); ++v)
        if (CutEdgLeg const* o = roof.m_volumes.objects[v]) n += o->m_pols.Length();
    return n;
}

} // namespace

int Activate_w_ShinglesTool(int version, HostGlobalFunc* global, void* local,
                            void* /*serverData*/) {
    ServerToolRecord<st_ShinglesData> d(version, global, local, s_shingles_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    d->tool = new AdjustTool();
    d->snap = new CSnap(*d->primary, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(d->snap);
    Opt* o = g_opt.m_obj;
    GlobalOpt const* g = o != nullptr ? o->TagAs<GlobalOpt>(Opt::e_Global) : nullptr;
    d->root = g != nullptr && g->PresetPath() != nullptr ? g->PresetPath() : "";
    d->presets = ShinglesLibrary(*d->primary, d->root.c_str(), c_shingles_preset_record);
    d->shapes = ShinglesLibrary(*d->primary, d->root.c_str(), c_shingles_shape_record);
    d->roof = new ShingleRoof(*d->primary, d->presets, d->shapes, d->tool);
    d->roof->ImportPreset();
    return ServerToolReady(*d->tool, d->codes);
}

void Doneshingle(void* inst) {
    ServerDone<st_ShinglesData>(inst, &st_ShinglesData::roof, &st_ShinglesData::tool,
                                &st_ShinglesData::snap, &st_ShinglesData::shapes,
                                &st_ShinglesData::presets, &st_ShinglesData::primary);
}

int Downshingle(void* inst, st_LWToolEvent* ev) {
    st_ShinglesData& d = ShinglesData(inst);
    LwViewport& vp = ServerCalls<st_ShinglesData>::DownViewport();
    if (ServerLoadDown(ev, vp)) d.tool->MouseDown(*ServerEvent(), *ServerScene());
    // A press with the alternate button asks for nothing more.
    d.codes.Set(VH_TEST_REBUILD, 1);
    return 1;
}

void Drawshingle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawToolOver<st_ShinglesData>(
        inst, access, nullptr, [](st_ShinglesData& d, LwViewport& vp) {
            d.tool->DrawHelpers(vp);
            // The materials the shapes brought take their colours to the host's surfaces.
            if (ShinglesPresetReady(*d.presets) && lw_wrap.m_obj != nullptr)
                d.primary->WriteMat(*lw_wrap.m_obj);
        });
}

char const* Buildshingle(void* inst, st_MeshEditOp* op) {
    st_ShinglesData& d = ShinglesData(inst);
    ShingleRoof& roof = *d.roof;
    if (ArchBuildBeginOne(*d.primary, op)) {
        ArchReadSelected(*d.primary, VH_TYPE_FACE, op);
        roof.AllocVolumesUV(true, false);
    }
    if (op == nullptr || op->editState == nullptr || roof.IsEmpty() || !d.tool->IsAdjusted())
        return ServerBuildEnd(d.codes);
    // A folder of presets none of which loads stops here; an empty folder (no preset saved
    // yet) still has the roof counted, so that a roof too large is told before a preset is.
    bool const ready = ShinglesPresetReady(*d.presets);
    if (!ready && d.presets->files.Length() > 0) return ServerBuildEnd(d.codes);
    if (ShinglesRoofPolygons(roof) > c_shinglesMaxRoofPolygons) {
        if ((d.warned & c_shinglesToldRoofPolygons) == 0)
            if (SysIO* io = SysIOAccess())
                io->MessageError("Roof Error!", "Too many roof polygons!");
        d.warned |= c_shinglesToldRoofPolygons;
        return ServerBuildEnd(d.codes);
    }
    if (!ready) return ServerBuildEnd(d.codes);
    Polys out(*d.primary);
    d.primary->BuildBegin(*lw_wrap.m_obj);
    RoofShapes const shapes(&roof);
    // The frame of the clicked view; a perspective view has no principal up, and lays the
    // shingles as the top view does (as the auto and extend roofs take their axis).
    LwViewport const& vp = ServerCalls<st_ShinglesData>::DownViewport();
    CSys<double> frame = vp.RCSysC();
    int const axis = int(vp.PAxis());
    if (axis < 0 || axis >= c_arch_view_axis_count) ArchViewFrame(c_arch_view_axis_default, frame);
    roof.BuildShingles(out, frame, roof.Preset(), shapes, ShingleRoof::c_shingleTol, nullptr);
    // Overlaps as wide as a piece leave it no room, overhangs that push the rows off the roof
    // leave none on it: a build of a list of pieces that lays nothing says so, once until one
    // lays a piece again.
    if (out.m_pols.Length() == 0 && roof.Preset().m_list.Length() > 0) {
        ServerErrorOnce(d.warned, c_shinglesToldNothingLaid, c_shinglesNothingLaid);
    } else {
        d.warned &= ~c_shinglesToldNothingLaid;
    }
    d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
    return ServerBuildEnd(d.codes);
}

void Endshingle(void* inst, int /*keep*/) {
    st_ShinglesData& d = ShinglesData(inst);
    // The options are not saved here.
    ServerEndClear(d.roof, nullptr, nullptr, d.primary, d.tool);
    d.warned = 0;
    d.codes.test = VH_TEST_REBUILD;
}
