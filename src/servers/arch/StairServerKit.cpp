#include "servers/arch/StairServerKit.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/ParamCells.h"
#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "objects/railing/RailingOpt.h"
#include "objects/stair/Stair.h"
#include "objects/stair/StepsOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"
#include "tool/construct/CsTool.h"

#include <algorithm>
#include <cmath>

char const* const c_stair_type_names[4] = {"box", "slab", "steps", nullptr};
char const* const c_stair_rail_names[5] = {"None", "Curve", "Surface", "Preset", nullptr};
char const* const c_stair_beam_names[4] = {"None", "Curve", "Surface", nullptr};
char const* const c_stair_platf_names[5] = {"none", "corner", "even", "odd", nullptr};
char const* const c_stair_geometry_names[3] = {"polygons", "nurbs", nullptr};
char const* const c_stair_dim_names[3] = {"2D", "3D", nullptr};

namespace {

// The legacy block's division count shared by the stair, fillet and legacy freeze tools.
constexpr std::size_t c_stair_off_sides = 1400;
constexpr int c_stair_sides_min = 2;
constexpr int c_stair_sides_max = 512;
// The enumerations' value counts.
constexpr int c_stair_type_count = 3;
constexpr int c_stair_platf_count = 4;
constexpr int c_stair_rail_count = 5;
constexpr int c_stair_beam_count = 3;
constexpr int c_stair_geometry_count = 2;
constexpr int c_stair_axis_count = 6;

// clang-format off
st_XPanelControl const c_stair_rows[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_CtlSidesPerSeg, "Sides per Seg", "integer"},
    {e_StairCtlType, "Type", "iChoice"},
    {e_StairCtlReduce, "Reduce", "iBoolean"},
    {e_StairCtlPlatf, "Platforms", "iChoice"},
    {e_StairCtlStepDepth, "Step Depth (aprox)", "distance"},
    {e_StairCtlStepSnap, "Step Snap", "iBoolean"},
    {e_StairCtlStepHeight, "Step Height", "distance"},
    {e_StairCtlThickness, "Step Thickness", "distance"},
    {e_StairCtlStepOffset, "Step Depth Offset", "distance"},
    {e_StairCtlRail, "Railing", "iPopChoice"},
    {e_StairCtlRailPreset, "Railing Preset", "iPopChoice"},
    {e_StairCtlRailHigh, "High", "distance"},
    {e_StairCtlRailLow, "Low", "distance"},
    {e_StairCtlRailOffset, "Offset", "distance"},
    {e_StairCtlBeam, "Beams", "iChoice"},
    {e_StairCtlBeamCount, "Count", "integer"},
    {e_StairCtlBeamOffset, "Offset", "distance"},
};
// clang-format on

// The panel's copy of the legacy block's count.
int s_stair_sides = 8;

Tag* StairSetTag(int set, int tag) {
    return ServerOptSetTag(set, tag);
}

// A distance stored into tag t (not taken when not finite); a length is at least 0.
void StairStoreDist(Tag* t, double v, bool length) {
    ArchStoreDistance(t, length && v < 0 ? 0.0 : v);
}

Tag* StairRailingTag(int tag) {
    return ServerOptSetTag(Opt::e_Railing, tag);
}

} // namespace

// ---- Tables and hints ---------------------------------------------------------------------------

st_XPanelControl StairRow(unsigned long id) {
    for (st_XPanelControl const& r : c_stair_rows)
        if (r.id == id) return r;
    return {0, nullptr, nullptr};
}

std::vector<st_XPanelControl> StairPanelTable(std::vector<st_XPanelControl> const& rows) {
    std::vector<st_XPanelControl> out = rows;
    out.push_back({0, nullptr, nullptr});
    return out;
}

std::vector<st_XPanelControl> StairPanelTable(std::vector<st_XPanelControl> const& head,
                                              std::vector<st_XPanelControl> const& own) {
    std::vector<st_XPanelControl> rows = head;
    for (unsigned long id :
         {e_StairCtlStepHeight, e_StairCtlThickness, e_StairCtlStepOffset, e_StairCtlRail,
          e_StairCtlRailPreset, e_StairCtlRailHigh, e_StairCtlRailLow, e_StairCtlRailOffset,
          e_StairCtlBeam, e_StairCtlBeamCount, e_StairCtlBeamOffset})
        rows.push_back(StairRow(id));
    rows.insert(rows.end(), own.begin(), own.end());
    return StairPanelTable(rows);
}

bool StairPanelHas(st_XPanelControl const* ctl, unsigned long id) {
    for (st_XPanelControl const* c = ctl; c != nullptr && c->id != 0; ++c)
        if (c->id == id) return true;
    return false;
}

void StairHintNames(std::vector<void*>& hints, unsigned long id, char const* const* names) {
    hints.push_back(ServerHintWord(VH_XPHINT_NAMES));
    hints.push_back(ServerHintWord(id));
    hints.push_back(ServerHintPtr(names));
    hints.push_back(nullptr);
}

std::vector<void*> StairHintsBegin() {
    std::vector<void*> h = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                            ServerHintWord(e_CtlSurface),
                            ServerHintFunc(&get_surfcount),
                            ServerHintFunc(&get_surfname),
                            ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                            ServerHintWord(e_StairCtlRailPreset),
                            ServerHintFunc(&railing_popupcount),
                            ServerHintFunc(&railing_popupname),
                            ServerHintWord(VH_XPHINT_MINIMUM),
                            ServerHintWord(e_StairCtlBeamCount),
                            ServerHintWord(1)};
    StairHintNames(h, e_CtlSketchColor, c_server_sketch_color_names);
    StairHintNames(h, e_StairCtlType, c_stair_type_names);
    StairHintNames(h, e_StairCtlRail, c_stair_rail_names);
    StairHintNames(h, e_StairCtlBeam, c_stair_beam_names);
    return h;
}

void StairHintsEnd(std::vector<void*>& hints, std::vector<unsigned long> const& dividers) {
    hints.push_back(ServerHintWord(VH_XPHINT_GROUP_END));
    for (unsigned long id : {e_StairCtlRailOffset, e_StairCtlBeamOffset, e_StairCtlStepOffset})
        hints.push_back(ServerHintWord(id));
    for (unsigned long id : dividers)
        if (id != e_StairCtlRailOffset && id != e_StairCtlBeamOffset && id != e_StairCtlStepOffset)
            hints.push_back(ServerHintWord(id));
    hints.push_back(nullptr);
    hints.push_back(nullptr);
}

// ---- Options ------------------------------------------------------------------------------------

Tag* StairStepsOptTag() {
    return ServerOptTag(Opt::e_Steps);
}

StepsOpt* StairSteps() {
    Tag* t = StairStepsOptTag();
    Cell* v = t != nullptr ? t->GetM() : nullptr;
    return v != nullptr && v->CellSKey() == StepsOpt::c_skey ? static_cast<StepsOpt*>(v) : nullptr;
}

Tag* StairStepsTag(int tag) {
    return StairSetTag(Opt::e_Steps, tag);
}

Tag* StairStairsTag(int tag) {
    return StairSetTag(Opt::e_Stairs, tag);
}

int StairStairsInt(int tag) {
    Tag* t = StairStairsTag(tag);
    if (t == nullptr || !t->IsData()) return 0;
    Cell const* v = t->Get();
    if (v->IsInherited(BoolCell::c_skey)) return static_cast<BoolCell const*>(v)->Val() ? 1 : 0;
    return t->Int();
}

RailingOpt const& StairRailing() {
    static PopupRailingObjOpt const fallback;
    Tag* t = ServerOptTag(Opt::e_Railing);
    Cell const* v = t != nullptr ? t->Get() : nullptr;
    return v != nullptr && v->IsInherited(RailingOpt::c_skey) ? *static_cast<RailingOpt const*>(v)
                                                              : fallback;
}

int StairSidesPerSeg() {
    OptLeg const* leg = options.m_obj;
    int const v = leg != nullptr ? leg->Int32(c_stair_off_sides) : c_stair_sides_min;
    return std::clamp(v, c_stair_sides_min, c_stair_sides_max);
}

int StairGroundAxis() {
    Tag* global = ServerOptTag(Opt::e_Global);
    Cell* g = global != nullptr ? global->GetM() : nullptr;
    int v = 1;
    if (g != nullptr && g->IsInherited(HCell::c_skey)) {
        auto* h = static_cast<HCell*>(g);
        Tag* pick =
            h->TagCount() > GlobalOpt::e_PickPortAxis && h->TagM(GlobalOpt::e_PickPortAxis).IsTag()
                ? static_cast<Tag*>(&h->TagM(GlobalOpt::e_PickPortAxis))
                : nullptr;
        Cell* p = pick != nullptr ? pick->GetM() : nullptr;
        if (p != nullptr && p->IsInherited(HCell::c_skey) && static_cast<HCell*>(p)->TagCount() > 0)
            v = static_cast<HCell*>(p)->TagC(0).Int();
    }
    // The stored value may name any of eight view axes; a frame is made on one of six.
    return ServerWrapChoice(v, c_stair_axis_count);
}

bool StairIs2d() {
    StepsOpt const* s = StairSteps();
    return s != nullptr && Stair::IsTool2d(*s);
}

// ---- Models, activation, end --------------------------------------------------------------------

void StairMakeModel(LwElements*& primary, CSnap*& snap) {
    primary = new LwElements();
    snap = new CSnap(*primary, options.m_obj->Snap(), lw_scene.m_obj);
    ServerSetSceneSnap(snap);
}

void StairDeleteModel(LwElements* primary, CSnap* snap) {
    delete snap;
    delete primary;
}

void StairConnectDepth(CsTool& tool) {
    if (Tag* o = StairStairsTag(StairsOpt::e_HeightType))
        static_cast<Tag&>(tool.TagM(CsTool::e_DepthType)).ConnectOptRecur(*o);
    if (Tag* o = StairStairsTag(StairsOpt::e_Height))
        static_cast<Tag&>(tool.TagM(CsTool::e_Depth)).ConnectOptRecur(*o);
}

void StairStepSnap(CsTool& tool, int x, int y) {
    Tag* snap = StairStairsTag(StairsOpt::e_Snap);
    Tag* depth = StairStepsTag(StepsOpt::e_StepDepth);
    if (snap != nullptr && depth != nullptr) tool.SetStepSnap(*snap, *depth, Vec2<int>(x, y));
}

void StairLinkTool(CsTool& tool) {
    if (StepsOpt* s = StairSteps()) s->m_tool = tool;
}

void StairEnd(CSnap* snap, LwElements* primary, CsTool* tool, st_ServerCodes& c) {
    ServerEndCurveOrder(nullptr, snap, nullptr, primary, tool, c);
}

// ---- Build --------------------------------------------------------------------------------------

bool StairBuildBegin(LwElements& primary, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (primary.CheckDirty(op)) return true;
    primary.m_op = op;
    return false;
}

void StairReadLayers(LwElements& primary, CSnap& snap, st_MeshEditOp* op) {
    primary.AddLwMesh(0, 0, ServerSnapLayer(), op);
    snap.AllocObjectTopo(false);
}

bool StairDepthActive(CsTool const& tool) {
    // A height typed before the clicks is the height the stair is drawn to.
    if (tool.m_depthKept) return true;
    Hnd const* depth = tool.m_depthHnd.m_obj;
    return depth != nullptr && tool.m_hnd.GetObj() == depth;
}

void StairWrite(Stair& stair, LwElements& primary, StairWriteForm const& form) {
    if (lw_wrap.m_obj == nullptr) return;
    primary.BuildBegin(*lw_wrap.m_obj);
    Polys& ps = stair.m_polys;
    Curs& cs = stair.m_curs;
    auto curves = [&] {
        if (form.refreshCurs) cs.RefreshNoPnt(false);
        primary.WriteCurs(cs.m_curs, cs.m_pnts, nullptr);
    };
    if (form.cursFirst) curves();
    if (form.nsurfToFSurf) ps.NSurfToFSurf(ServerViewThresh());
    ps.FSurfToPolys();
    Opt const* o = g_opt.m_obj;
    bool const polygons = o == nullptr || int(o->Number(Opt::e_PolygonsNurbs)) == 0;
    if (form.freeze && polygons) {
        for (int s = 0; s < ps.m_surfs.Length(); ++s)
            if (Surf* surf = ps.m_surfs[s]) surf->ReAllocEdgSeg();
        ps.m_surfTopo.AllocPntSurfI();
        ps.m_surfTopo.AllocEdges();
        ps.SurfToPolys(StairSidesPerSeg());
        ps.ResetNurbs();
        if (form.shrink) {
            ps.ShrinkNull();
            ps.ResetTopo();
        }
    }
    StepsOpt const* steps = StairSteps();
    if (steps != nullptr && steps->Int(StepsOpt::e_Reduce) != 0)
        ps.ReducePolysUV(true, true, form.reduceTol);
    primary.WritePolys(ps.m_pols, ps.m_maps, nullptr);
    primary.WriteSurfaces(ps.m_surfs, ps.m_pnts);
    if (!form.cursFirst) curves();
}

// ---- The panel block ----------------------------------------------------------------------------

void* StairGetBlock(unsigned long id) {
    StepsOpt* s = StairSteps();
    if (s == nullptr) return nullptr;
    bool const flat = Stair::IsTool2d(*s);
    bool const treads = s->Int(StepsOpt::e_Type) == e_StepsSteps;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return ArchSurfaceIndex();
    case e_CtlGeometryType:
        return flat ? nullptr : ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_CtlSidesPerSeg: {
        Opt const* o = g_opt.m_obj;
        if (flat || o == nullptr || int(o->Number(Opt::e_PolygonsNurbs)) != 0) return nullptr;
        s_stair_sides = StairSidesPerSeg();
        return &s_stair_sides;
    }
    case e_StairCtlType:
    case e_StairCtlReduce:
        return flat ? nullptr
                    : ServerTagInt(StairStepsTag(id == e_StairCtlType ? StepsOpt::e_Type
                                                                      : StepsOpt::e_Reduce));
    case e_StairCtlPlatf:
        return ServerTagInt(StairStepsTag(StepsOpt::e_Platf));
    case e_StairCtlStepDepth:
        return ServerTagDouble(StairStepsTag(StepsOpt::e_StepDepth));
    case e_StairCtlStepSnap:
        return ServerTagInt(StairStairsTag(StairsOpt::e_Snap));
    case e_StairCtlStepHeight:
        return flat ? nullptr : ServerTagDouble(StairStepsTag(StepsOpt::e_StepHeight));
    case e_StairCtlThickness:
    case e_StairCtlStepOffset:
        if (flat || !treads) return nullptr;
        return ServerTagDouble(StairStepsTag(id == e_StairCtlThickness ? StepsOpt::e_Thickness
                                                                       : StepsOpt::e_StepOffset));
    case e_StairCtlRail:
        return flat ? nullptr : ServerTagInt(StairStepsTag(StepsOpt::e_Rail));
    case e_StairCtlRailPreset:
        if (flat || s->Int(StepsOpt::e_Rail) != e_StairRailPreset) return nullptr;
        railing_popup_index = -1;
        return &railing_popup_index;
    case e_StairCtlRailHigh:
        return flat || !s->IsRailHigh() ? nullptr
                                        : ServerTagDouble(StairRailingTag(RailingOpt::e_High));
    case e_StairCtlRailLow:
        return flat || !s->IsRailLow() ? nullptr
                                       : ServerTagDouble(StairRailingTag(RailingOpt::e_Low));
    case e_StairCtlRailOffset:
        return flat || !s->IsRailOffset() ? nullptr
                                          : ServerTagDouble(StairRailingTag(RailingOpt::e_Offset));
    case e_StairCtlBeam:
        return flat || !treads ? nullptr : ServerTagInt(StairStepsTag(StepsOpt::e_Beam));
    case e_StairCtlBeamCount:
        return flat || !s->IsBeam() ? nullptr : ServerTagInt(StairStepsTag(StepsOpt::e_BeamCount));
    case e_StairCtlBeamOffset:
        if (flat || !s->IsBeam() || s->Int(StepsOpt::e_BeamCount) <= 1) return nullptr;
        return ServerTagDouble(StairStepsTag(StepsOpt::e_BeamOffset));
    default:
        return nullptr;
    }
}

void StairStoreFlagTag(Tag* t, bool on) {
    if (t == nullptr) return;
    Cell* v = t->GetDirt();
    if (v == nullptr) return;
    if (v->IsInherited(BoolCell::c_skey)) {
        static_cast<BoolCell*>(v)->ValM() = on;
        return;
    }
    if (int* i = t->IntM()) *i = on ? 1 : 0;
}

void StairStoreChoice(BTag& tag, int v, int n) {
    if (int* p = tag.IntDirt()) *p = ServerWrapChoice(v, n);
}

double* StairTagDouble(BTag& tag) {
    Cell* v = tag.GetM();
    return v != nullptr && v->IsInherited(DblCell::c_skey) ? &static_cast<DblCell*>(v)->ValM()
                                                           : nullptr;
}

void StairStoreDouble(BTag& tag, double v) {
    if (!std::isfinite(v) || StairTagDouble(tag) == nullptr) return;
    tag.GetDirt();
    *StairTagDouble(tag) = v;
}

bool StairSetBlock(unsigned long id, void* value) {
    if (value == nullptr) return false;
    int const in = *static_cast<int const*>(value);
    auto const dbl = [value] { return ArchValueDouble(value); };
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        return true;
    case e_CtlSurface:
        *ArchSurfaceIndex() = std::max(in, 0);
        return true;
    case e_CtlGeometryType:
        ArchStoreChoice(ServerOptTag(Opt::e_PolygonsNurbs), in, c_stair_geometry_count);
        return true;
    case e_CtlSidesPerSeg:
        if (OptLeg* leg = options.m_obj)
            leg->SetInt32(c_stair_off_sides, std::clamp(in, c_stair_sides_min, c_stair_sides_max));
        return true;
    case e_StairCtlType:
        ArchStoreChoice(StairStepsTag(StepsOpt::e_Type), in, c_stair_type_count);
        return true;
    case e_StairCtlReduce:
        ArchStoreInt(StairStepsTag(StepsOpt::e_Reduce), in);
        return true;
    case e_StairCtlPlatf:
        ArchStoreChoice(StairStepsTag(StepsOpt::e_Platf), in, c_stair_platf_count);
        return true;
    case e_StairCtlStepDepth:
        StairStoreDist(StairStepsTag(StepsOpt::e_StepDepth), dbl(), true);
        return true;
    case e_StairCtlStepSnap:
        ArchStoreInt(StairStairsTag(StairsOpt::e_Snap), in);
        return true;
    case e_StairCtlStepHeight: {
        StairStoreDist(StairStepsTag(StepsOpt::e_StepHeight), dbl(), false);
        // A typed step height drives the next build: the total height follows from it.
        StepsOpt* s = StairSteps();
        if (s != nullptr && s->IsCsTool()) {
            s->ToolCastM().m_hnd = SSlave<Hnd>();
            s->ToolCastM().m_depthKept = false;
        } else
            StairStoreFlagTag(StairStairsTag(StairsOpt::e_ForceHeight), false);
        StairStoreFlagTag(StairStairsTag(StairsOpt::e_AutoHeight), false);
        return true;
    }
    case e_StairCtlThickness:
        StairStoreDist(StairStepsTag(StepsOpt::e_Thickness), dbl(), true);
        return true;
    case e_StairCtlStepOffset:
        StairStoreDist(StairStepsTag(StepsOpt::e_StepOffset), dbl(), false);
        return true;
    case e_StairCtlRail:
        ArchStoreChoice(StairStepsTag(StepsOpt::e_Rail), in, c_stair_rail_count);
        return true;
    case e_StairCtlRailPreset:
        ArchRailingPresetChoose(in);
        return true;
    case e_StairCtlRailHigh:
    case e_StairCtlRailLow:
    case e_StairCtlRailOffset: {
        int const tag = id == e_StairCtlRailHigh  ? RailingOpt::e_High
                        : id == e_StairCtlRailLow ? RailingOpt::e_Low
                                                  : RailingOpt::e_Offset;
        StairStoreDist(StairRailingTag(tag), dbl(), false);
        return true;
    }
    case e_StairCtlBeam:
        ArchStoreChoice(StairStepsTag(StepsOpt::e_Beam), in, c_stair_beam_count);
        return true;
    case e_StairCtlBeamCount:
        ArchStoreInt(StairStepsTag(StepsOpt::e_BeamCount), in);
        return true;
    case e_StairCtlBeamOffset:
        StairStoreDist(StairStepsTag(StepsOpt::e_BeamOffset), dbl(), false);
        return true;
    default:
        return false;
    }
}

int StairSetTail(BTool* tool, st_ServerCodes& c, st_XPanelFuncs* xpanf, void* panel,
                 bool refreshFirst) {
    if (refreshFirst && tool != nullptr) tool->Refresh();
    ServerSaveOptions();
    if (!refreshFirst && tool != nullptr) tool->Refresh();
    if (xpanf != nullptr && xpanf->refresh != nullptr && panel != nullptr)
        xpanf->refresh(static_cast<XPanelId>(panel));
    c.Set(VH_TEST_REBUILD, 1);
    return VH_XPSET_REFRESH;
}
