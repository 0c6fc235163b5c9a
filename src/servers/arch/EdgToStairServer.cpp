/*
 * Takes the edge picks and turns them into a stair inside the host's open edit. The mouse
 * callbacks pass events to the segment tool and leave a test code and dirty flags in the
 * instance's codes, which tell the host what to do next. The build refreshes the picking geometry,
 * takes the zones the tool collected and hands them to a Stair that writes through the same mesh
 * model. The total height lives in the last zone's first tag, so the build, the handles and the
 * panel all work on one value.
 */
#include "servers/arch/EdgToStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "base/Container.h"
#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "snap/CSnap.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"

namespace {

ServerToolFuncs s_edg_stair_tool{{&DoneEdgToStair, &DrawEdgToStair, &HelpEdgToStair,
                                  &DirtyEdgToStair, &CountEdgToStair, &HandleEdgToStair, nullptr,
                                  &AdjustEdgToStair, &DownEdgToStair, nullptr, &UpEdgToStair,
                                  &EventEdgToStair, &PanelEdgToStair},
                                 &TestEdgToStair,
                                 &BuildEdgToStair,
                                 &EndEdgToStair};

// Cast to e_CwAcw at the BuildStair call; neither the picks nor their order change it.
constexpr int c_edg_stair_winding = 1;

constexpr auto& EdgStairData = ServerCalls<st_EdgToStairData>::Data;

// A null event counts as no alternate button, so the callers go on to the shared helpers with it.
bool EdgStairAlternate(st_LWToolEvent const* ev) {
    return ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0;
}

// The options' "PortAxis" tag (the ground axis).
Tag* EdgStairAxisTag() {
    Tag* global = ServerOptTag(Opt::e_Global);
    Cell* g = global != nullptr ? global->GetM() : nullptr;
    if (g == nullptr || !g->IsInherited(HCell::c_skey)) return nullptr;
    auto* h = static_cast<HCell*>(g);
    // The count is tested before the index is used: for index n the cell must hold at least n + 1
    // tags.
    if (h->TagCount() <= GlobalOpt::e_PickPortAxis || !h->TagM(GlobalOpt::e_PickPortAxis).IsTag())
        return nullptr;
    Cell* p = h->TagM(GlobalOpt::e_PickPortAxis).GetM();
    if (p == nullptr || !p->IsInherited(HCell::c_skey)) return nullptr;
    auto* set = static_cast<HCell*>(p);
    // The pointer leads into the options' own cell, not to a copy, so it holds only as long as
    // that cell keeps its tags.
    return set->TagCount() > 0 && set->TagM(0).IsTag() ? static_cast<Tag*>(&set->TagM(0)) : nullptr;
}

// Reads the layers into the picking object: its curves and its polygons as flat faces, so that
// the segment tool picks curve segments and face edges.
void EdgStairRead(st_EdgToStairData& d, st_MeshEditOp* op) {
    d.primary->AddLwMesh(0, 0, VH_LAYERS_ALL, op);
    d.snap->Alloc(true, false, true, false, false, false);
    Polys& ps = d.snap->m_polys;
    // The conversion has to run before the resets below: it reads the polygons they empty.
    ps.PolysToFSurf(nullptr);
    ps.m_pols.Reset();
    ps.m_polTopo.m_pntPolI.Reset();
    ps.m_maps.Reset();
}

} // namespace

// A list that exists may still hold no zones, so callers test Length() as well as null.
Container<Zone>* EdgToStairZones(st_EdgToStairData& d) {
    return d.tool != nullptr && d.tool->ZoneListCount() > 0 ? &d.tool->ZonesM(0) : nullptr;
}

int Activate_w_EdgToStairTool(int version, HostGlobalFunc* global, void* local,
                              void* /*serverData*/) {
    ServerToolRecord<st_EdgToStairData> d(version, global, local, s_edg_stair_tool);
    if (!d) return d.result;
    ServerMakeSnapModel(d->primary, d->snap);
    // The tool is built on the snapping engine, so the engine must exist first.
    SegTool* t = d->tool = new SegTool(*d->snap);
    ButGroup<double>& grp =
        t->ButScrM().AddGrpM(e_ButGrpTool, e_Cage9(4), e_Cage9(6), Vec2<int>(0, -30));
    // Without the axis tag the button group stays empty and the tool still starts.
    if (Tag* axis = EdgStairAxisTag()) grp.AddBut(new PAxisBut<double>(*axis, Vec2<int>(0, 0)));
    return ServerToolReady(*t, d->codes);
}

void DoneEdgToStair(void* inst) {
    StairToolDone<st_EdgToStairData>(inst);
}

int AdjustEdgToStair(void* inst, st_LWToolEvent* ev, int index) {
    st_EdgToStairData& d = EdgStairData(inst);
    // A drag of the alternate button belongs to the kept result: it moves nothing.
    if (EdgStairAlternate(ev)) return index;
    return ServerAdjust(d.tool, ev, index, d.codes);
}

int DownEdgToStair(void* inst, st_LWToolEvent* ev) {
    st_EdgToStairData& d = EdgStairData(inst);
    static LwViewport down_viewport;
    // The press is loaded before the alternate button is looked at, so both kinds of press update
    // the viewport, which all instances share.
    bool const loaded = ServerLoadDown(ev, down_viewport);
    if (EdgStairAlternate(ev)) {
        d.codes.Set(VH_TEST_KEEP_AND_NEW, c_server_dirty_all);
        return 1;
    }
    if (loaded && d.tool != nullptr) d.tool->MouseDown(*ServerEvent(), *ServerScene());
    d.codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
    return 1;
}

void UpEdgToStair(void* inst, st_LWToolEvent* ev) {
    st_EdgToStairData& d = EdgStairData(inst);
    ServerUp(d.tool, ev, d.codes);
}

void DrawEdgToStair(void* inst, st_LWWireDrawAccess* access) {
    st_EdgToStairData& d = EdgStairData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    d.tool->Draw(vp, true, StairStairsInt(StairsOpt::e_ShowHeight) != 0, true);
    // Cleared last: the drawing now matches the state, until the next event sets the flags again.
    d.codes.dirty = 0;
}

char const* BuildEdgToStair(void* inst, st_MeshEditOp* op) {
    st_EdgToStairData& d = EdgStairData(inst);
    if (StairBuildBegin(*d.primary, op)) EdgStairRead(d, op);
    Container<Zone>* zones = EdgToStairZones(d);
    Tag* steps = StairStepsOptTag();
    if (op == nullptr || op->editState == nullptr || zones == nullptr || steps == nullptr)
        return ServerBuildEnd(d.codes);
    auto const axis = e_PAxis(StairGroundAxis());
    // With three picks this is zone 2, the stair's top. With none, last and height stay null and
    // the test before the laying fails.
    Zone* last = zones->Length() > 0 ? (*zones)[zones->Length() - 1] : nullptr;
    Tag* height = last != nullptr && last->TagCount() > 0 && last->TagM(0).IsTag()
                      ? static_cast<Tag*>(&last->TagM(0))
                      : nullptr;
    // The measured height is the build's as much as the one the steps give.
    StairShown const shown = StairShownNow(height);
    // This must come before force is read. With automatic height on and ForceHeight off, the
    // measured height is stored, the flag is switched on, and force is already true in this same
    // build.
    if (StairStairsInt(StairsOpt::e_AutoHeight) != 0) {
        Stair::RefreshAutoEdgHeight(*zones, axis);
        StairStoreFlagTag(StairStairsTag(StairsOpt::e_ForceHeight), true);
    }
    bool const force = StairStairsInt(StairsOpt::e_ForceHeight) != 0;
    Stair::RefreshEdgHnds(*zones, force);
    // One pick gives a foot but no top: its handles are refreshed above, but nothing is laid.
    if (zones->Length() >= 2 && height != nullptr) {
        double const tol = ServerViewThresh();
        Stair stair(*d.primary, *steps);
        bool const laid = stair.AllocEdgToStair(*zones, axis, tol);
        // The flight is laid from the first pick's edge; an edge that gives no outline on the
        // ground (a NURBS surface's edge) lays nothing, and the picks are kept for another.
        if (!laid) ServerErrorOnce(d.warned, c_edg_stair_no_first_edge);
        // The height is judged only once the flight is laid, so a missing first edge does not lead
        // to a height message too.
        if (laid && StairHeightSound(force, *height, d.warned)) {
            stair.SidesPerSeg = StairSidesPerSeg();
            stair.RailDiv = StairRailDiv();
            stair.BuildStair(force, *height, e_CwAcw(c_edg_stair_winding), StairRailing(), tol);
            // Has to follow BuildStair, which may write the height: shown was taken before any
            // change, and the difference decides whether the panel is read again.
            StairShowBuilt(*height, shown, xpanfEdgToStair, panelEdgToStair);
            // Both checks need the finished stair. Either refusal skips the write, so nothing of
            // this stair reaches the mesh model.
            if (!StairStepsTooFine(stair, tol, d.warned) &&
                !StairBeyondRange(stair, force, *height, "Total Height", d.warned))
                StairWrite(stair, *d.primary, {false, true, true, c_stair_reduce_tol, false, false},
                           d.warned);
        }
    }
    return ServerBuildEnd(d.codes);
}

void EndEdgToStair(void* inst, int /*keep*/) {
    st_EdgToStairData& d = EdgStairData(inst);
    // Lets the refusals be told again in the next edit.
    d.warned = 0;
    ServerEndReset(nullptr, d.snap, nullptr, d.primary, d.tool, d.codes, ServerEndSnap::Geometry);
}
