/*
 * Turns a dragged rectangle into an opening filled with library shapes, one possible shape per
 * layer, and drills the wall when the builder reports one. Activation fills one record with the
 * models, the rectangle tool and a shape library per layer; the other callbacks work on that
 * record until DoneWinDoor frees it. Each build gathers the layers' shapes, offsets and turns,
 * fits them to the rectangle's frame, then writes polygons and shape instances to the primary
 * model. Layer settings are read from the shared options at build time, so a changed option takes
 * effect at the next build.
 */
#include "servers/arch/WinDoorServer.h"

#include "servers/arch/ArchServerKit.h"

#include "base/SObject.h"
#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/ShpInst.h"
#include "objbase/GObj.h"
#include "objects/arch/WallDepthEdge.h"
#include "objects/arch/WinDoor.h"
#include "objects/arch/WinDoorObj.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/OptSetTags.h"
#include "snap/CSnap.h"
#include "tool/construct/RectCorn.h"
#include "tool/construct/RectTool.h"

namespace {

ServerToolFuncs s_windoor_tool{{&DoneWinDoor, &DrawWinDoor, &HelpWinDoor, &DirtyWinDoor,
                                &CountWinDoor, &HandleWinDoor, nullptr, &AdjustWinDoor,
                                &DownWinDoor, nullptr, nullptr, &EventWinDoor, &PanelWinDoor},
                               &TestWinDoor,
                               &BuildWinDoor,
                               &EndWinDoor};

constexpr auto& WinDoorData = ServerCalls<st_WinDoorData>::Data;

// Reads a setting by its byte offset in the options record. With no options yet it gives 0, which
// the callers take as "off" or as the first choice.
int WinDoorLegInt(std::size_t offset) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Int32(offset) : 0;
}

double WinDoorLegDbl(std::size_t offset) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Double(offset) : 0.0;
}

// The shape a layer contributes: its library's current shape, when it loads as a solid with
// content. The current index is wrapped into the folder first, and kept so.
Shape3D* WinDoorLayerShape(CShapeLibrary& lib) {
    int const n = lib.files.Length();
    // Tested before the wrap, which needs at least one file to wrap into.
    if (n <= 0 || lib.current == nullptr) return nullptr;
    lib.current->fileIndex = ServerWrapChoice(lib.current->fileIndex, n);
    if (!lib.IsPresetValid(lib.current->fileIndex)) return nullptr;
    // A shape of another type than Shape3D gives null here, and the layer then stays empty like
    // one switched off.
    auto* s = dynamic_cast<Shape3D*>(lib.ShapeMP());
    return s != nullptr && s->IsPresetValid() ? s : nullptr;
}

// The opening frame the builder fits the shapes into: from the rectangle's lower left corner,
// i across the width and j up the height (the axes carry the lengths), k out of the wall (the
// tool's normal), so that a shape stands upright in the opening as it was drawn.
void WinDoorPlacement(RectTool const& t, CSys<double> const& f, CSys<double>& out) {
    double const w = t.SizeX();
    double const h = t.SizeY();
    Vec3<double> const i = f.i.Unit();
    Vec3<double> const j = f.j.Unit();
    // The frame's origin is the rectangle's centre, so half of each size is taken off to reach the
    // corner. A 2 by 4 opening centred at (0, 0) starts at (-1, -2), with i of length 2 and j of
    // length 4.
    out = CSys<double>(i * w, j * h, f.k.Unit(), f.origin - i * (w / 2) - j * (h / 2));
}

} // namespace

int WinDoorLayer() {
    return ServerWrapChoice(WinDoorLegInt(WinDoorLeg::c_layer), WinDoorLeg::c_layers);
}

// Layer 0 needs only its own active flag; higher layers also need the common layer switch. An
// index out of range is refused before it can form an offset outside the flags.
bool WinDoorLayerBuilt(int layer) {
    if (layer < 0 || layer >= WinDoorLeg::c_layers) return false;
    if (layer > 0 && WinDoorLegInt(WinDoorLeg::c_enableLayers) == 0) return false;
    return WinDoorLegInt(WinDoorLeg::c_active + 4 * std::size_t(layer)) != 0;
}

int Activate_w_WinDoorTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_WinDoorData> d(version, global, local, s_windoor_tool);
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    RectTool* t = d->tool = new RectTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_WinDoor, WinDoorObjOpt::e_Mode))
        t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    Opt* opt = g_opt.m_obj;
    char const* root = opt != nullptr ? opt->Global().PresetPath() : "";
    OptLeg* leg = options.m_obj;
    for (int j = 0; j < WinDoorLeg::c_layers; ++j) {
        // The library is added even when there are no options to fill it, so that the list has an
        // entry for every layer and the first can be handed to the tool below.
        CShapeLibrary& lib = d->libs.AddEmptyM(WinDoorLeg::c_layers);
        lib.IniElemRootPathNotify(d->primary, root != nullptr ? root : "", SSlave<Cell>());
        if (leg == nullptr) continue;
        // The layers' option records lie c_record bytes apart: layer 2 starts 2 * c_record after
        // layer 0.
        std::size_t const at = WinDoorLeg::c_record * std::size_t(j);
        lib.libraries.Add(leg->LibOptions(WinDoorLeg::c_window + at), 2);
        lib.libraries.Add(leg->LibOptions(WinDoorLeg::c_door + at), 2);
        // The order of the two Add calls gives the index its meaning: 0 picks the window library,
        // 1 the door library. The stored type is wrapped into that pair.
        lib.ChangeLibIndex_LOCK(
            ServerWrapChoice(leg->Int32(WinDoorLeg::c_libType + 4 * std::size_t(j)), 2), true);
    }
    if (Tag* o = ServerOptSetTag(Opt::e_WinDoor, WinDoorObjOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    t->m_shapeLib = d->libs[0];
    t->IniDefBut();
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    // The build goes through this corner object and makes nothing when the tool has none.
    if (RectCorn* corn = t->CornM()) OptSetSetInt(*corn, RectCorn::e_Enabled, 1);
    return ServerToolReady(*t, d->codes);
}

// The record goes last, since the tool, models and libraries are reached through it.
void DoneWinDoor(void* inst) {
    auto* d = static_cast<st_WinDoorData*>(inst);
    if (d == nullptr) return;
    delete d->tool;
    ArchDeleteModels(d->primary, d->snapMesh, d->work, d->snap);
    d->libs.Reset();
    delete d;
}

void DrawWinDoor(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_WinDoorData>(inst, access, [](st_WinDoorData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, WinDoorLegInt(WinDoorLeg::c_showDim) != 0);
    });
}

char const* BuildWinDoor(void* inst, st_MeshEditOp* op) {
    st_WinDoorData& d = WinDoorData(inst);
    // The model layers are read again only when ServerBuildBegin asks for it, and before the test
    // of the edit state below.
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ArchReadFaceOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, op);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    RectTool& t = *d.tool;
    double const tol = ServerViewThresh();
    RectCorn* corn = t.CornM();
    CSys<double> f;
    // Both sizes must exceed the view tolerance, since the placement's axes carry them as lengths
    // and a zero one would flatten the shapes.
    if (t.SizeX() > tol && t.SizeY() > tol && t.IsPhased() && corn != nullptr &&
        t.CalcToolRCSys(f)) {
        d.primary->BuildBegin(*lw_wrap.m_obj);
        DynamicArray<Shape3D*> shapes;
        int const orient = t.TagC(CsTool::e_OrientHV).Int() == 1 ? 1 : 0;
        double offsets[WinDoorLeg::c_layers];
        int turns[WinDoorLeg::c_layers];
        for (int j = 0; j < WinDoorLeg::c_layers; ++j) {
            std::size_t const k = std::size_t(j);
            // Offsets are doubles, 8 bytes apart, while turns are ints, 4 bytes apart. A stored
            // turn of 1 with orient 1 gives 2 quarter turns.
            offsets[j] = WinDoorLegDbl(WinDoorLeg::c_offset + 8 * k);
            // "OrientHV" turns every shape by a quarter turn more.
            turns[j] = WinDoorLegInt(WinDoorLeg::c_turns + 4 * k) + orient;
            CShapeLibrary* lib = j < d.libs.Length() ? d.libs[j] : nullptr;
            // A layer that is off or has no usable shape still adds a null, which keeps shapes,
            // offsets and turns on the same index. With layer 1 off the list begins with shape 0,
            // null, shape 2.
            Shape3D* s = lib != nullptr && WinDoorLayerBuilt(j) ? WinDoorLayerShape(*lib) : nullptr;
            shapes.Add(s, WinDoorLeg::c_layers);
        }
        WinDoor b(*d.primary, d.work, *corn, shapes, offsets, turns);
        CSys<double> place;
        WinDoorPlacement(t, f, place);
        ArchResetCage(t);
        b.m_instMode.IntM() = WinDoorLegInt(WinDoorLeg::c_instances) == 1 ? 1 : 0;
        b.m_drillMode = WinDoorLegInt(WinDoorLeg::c_drillMode);
        b.m_userDepth = WinDoorLegDbl(WinDoorLeg::c_drillDepth);
        SObject<Polys> drill;
        if (b.CreateWinDoor(drill, place, tol) && drill.m_obj != nullptr &&
            drill.m_obj->m_pols.Length() > 0) {
            // -1 means no wall to cut: the shapes are still written, and the cage is still taken
            // from the drill body.
            if (b.m_frontObj != -1)
                ArchDrillWall(*d.primary, *d.work, b.m_frontObj, *drill.m_obj, tol);
            t.AddGizmoCage(*drill.m_obj);
        }
        // A mirroring placement turns the shapes' faces inwards; they must point out.
        if (ArchIsReflection(place)) {
            // Must come before WritePolys, or the primary model would receive the unturned faces.
            b.m_polys.Flip();
            b.m_polys.m_polTopo.AllocPntPolI();
        }
        d.primary->WritePolys(b.m_polys.m_pols, b.m_polys.m_maps, nullptr);
        for (int i = 0; i < b.m_polys.m_shpInsts.Length(); ++i)
            if (ShpInst* s = b.m_polys.m_shpInsts[i]) d.primary->WriteShpInst(*s);
        // A built opening rearms the message below, so a later flat rectangle is reported again.
        d.told = 0;
    } else if (t.IsPhased() && corn != nullptr) {
        // A drag on a grid of the work plane whose step is as large as the opening or larger
        // puts both corners on one line of it, which leaves an opening of no width or height:
        // nothing to cut, which would show no cause.
        ServerSayNothingToDo(
            d.told,
            WinDoorLegInt(WinDoorLeg::c_gridMode) == 2
                ? "The opening has no width or height: its corners fell on one line of the work "
                  "plane's grid. Nothing is built; type its \"Width\" and \"Height\", or draw it "
                  "again on a grid whose \"Value\" is below the opening's size."
                : "The opening has no width or height: nothing is built. Type its \"Width\" and "
                  "\"Height\", or draw it larger.");
    }
    if (t.IsPhased() && lw_wrap.m_obj != nullptr) d.primary->WriteMat(*lw_wrap.m_obj);
    return ServerBuildEnd(d.codes);
}

void EndWinDoor(void* inst, int /*keep*/) {
    st_WinDoorData& d = WinDoorData(inst);
    // Cleared so that the next edit can report an empty opening anew.
    d.told = 0;
    ArchEndOpening(*d.work, *d.snap, *d.snapMesh, *d.primary, *d.tool, d.codes);
}
