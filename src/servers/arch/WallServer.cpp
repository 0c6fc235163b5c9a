#include "servers/arch/WallServer.h"
#include "servers/frame/PrimServerKit.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/AutoBoolPol.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/arch/Wall.h"
#include "objects/arch/WallObj.h"
#include "options/LineObjOpt.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "snap/CSnap.h"
#include "tool/construct/NetTool.h"

#include <cmath>

namespace {

ServerToolFuncs s_wall_tool{{&DoneWall, &DrawWall, &HelpWall, &DirtyWall, &CountWall, &HandleWall,
                             nullptr, &AdjustWall, &DownWall, nullptr, nullptr, &EventWall,
                             &PanelWall},
                            &TestWall,
                            &BuildWall,
                            &EndWall};

// The names of the wall's two long faces when "Side Surfaces" is on.
char const* const c_wall_left_surface = "Left Wall";
char const* const c_wall_right_surface = "Right Wall";

constexpr char const* c_wall_bad_height =
    "A wall of height 0, or higher than 1e12, has no sound shape: nothing is built.";
// A wall whose inner face would be offset past the end of a leg (a leg shorter than what the
// bends at its ends take from that face) folds over itself: it is refused, as the road is.
constexpr char const* c_wall_too_wide =
    "The wall is wider than a bend of its path allows (\"Width\" must leave its inner face some "
    "length along every segment): its inner face would turn back; nothing is built.";

// The on-screen buttons: the side (row 1, value buttons) and the boolean switch (row 2).
struct WallSideButton {
    int position;
    int value;
    char const* label;
};
constexpr WallSideButton c_wall_side_buttons[] = {{1, NetTool::e_SideLeft, "left"},
                                                  {2, NetTool::e_SideRight, "right"},
                                                  {3, NetTool::e_SideCentre, "cent"}};

constexpr auto& WallData = ServerCalls<st_WallPanData>::Data;

} // namespace

HCell* ServerWallWidthCell() {
    Tag* width = ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Width);
    Cell* v = width != nullptr ? width->GetM() : nullptr;
    return v != nullptr && v->IsInherited(HCell::c_skey) ? static_cast<HCell*>(v) : nullptr;
}

int Activate_w_WallTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_WallPanData> d(version, global, local, s_wall_tool);
    if (!d) return d.result;
    ArchMakeModels(d->primary, d->snapMesh, d->work, d->snap);
    NetTool* t = d->tool = new NetTool();
    if (int* v = ServerTagInt(ServerOptSetTag(Opt::e_Line, LineObjOpt::e_LineType))) *v = 0;
    t->IniMode(NetTool::e_ModeWorkPlane);
    if (Tag* o = ServerOptSetTag(Opt::e_Prim, PrimOpt::e_DepthType))
        static_cast<Tag&>(t->TagM(CsTool::e_DepthType)).ConnectOptRecur(*o);
    if (Tag* o = ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Height))
        static_cast<Tag&>(t->TagM(CsTool::e_Depth)).ConnectOptRecur(*o);
    Tag* side = ServerOptSetTag(Opt::e_Wall, WallObjOpt::e_Side);
    if (side != nullptr) t->SetSide(*side);
    if (HCell* cell = ServerWallWidthCell(); cell != nullptr && cell->TagCount() > 0)
        t->SetWidth(static_cast<Tag&>(cell->TagM(0)));
    if (side != nullptr)
        for (WallSideButton const& b : c_wall_side_buttons)
            t->AddBToolButton(1, b.position, e_ButSize25, e_ButValue, b.value, b.label, *side);
    if (Tag* mode = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
        t->AddBToolButton(2, 3, e_ButSize25, e_ButToggle, 0, "bool", *mode);
    t->IniTangent();
    return ServerToolReady(*t, d->codes);
}

void DoneWall(void* inst) {
    ArchDone<st_WallPanData>(inst);
}

void DrawWall(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_WallPanData>(inst, access, [](st_WallPanData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        bool const adjust = ev != nullptr && ev->IsShift();
        d.tool->DrawHelpers(vp, adjust, ServerPrimOptInt(Opt::e_Wall, WallObjOpt::e_ShowDist) != 0,
                            ServerPrimOptInt(Opt::e_Wall, WallObjOpt::e_ShowAng) != 0, false,
                            ServerPrimOptInt(Opt::e_Wall, WallObjOpt::e_ShowId) != 0, true);
        // The named side surfaces were added by the last build: their colours go to the host.
        if (d.tool->IsPhased() && ServerPrimOptInt(Opt::e_Wall, WallObjOpt::e_CustSurf) != 0 &&
            lw_wrap.m_obj != nullptr)
            d.primary->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildWall(void* inst, st_MeshEditOp* op) {
    st_WallPanData& d = WallData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op))
        ServerReadCurveOrder(*d.primary, *d.snapMesh, *d.snap, *d.work, false, op);
    NetTool& t = *d.tool;
    t.Refresh();
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    NetTool::Pts3 pnts, tangents;
    if (!t.ExportChain(pnts, nullptr, nullptr, &tangents) || pnts.Length() < 2)
        return ServerBuildEnd(d.codes);
    double const width = t.WidthVal();
    if (width == 0.0) return ServerBuildEnd(d.codes);
    if (t.IsLocked()) {
        Vec3<double> const first = pnts[0];
        pnts.Add(first, 1);
    }
    d.primary->BuildBegin(*lw_wrap.m_obj);
    Wall wall(*d.primary);
    double const tol = ServerViewThresh();
    int const side = t.TagC(NetTool::e_Side).Int();
    double const height = t.DepthType() == 1 ? t.Depth() : 0.0;
    // A solid wall of no height has no extent, and one beyond any world gives areas and
    // volumes no number holds: nothing is written, and the user is told once a run.
    if (t.DepthType() == 1 && !ArchHeightSound(height, c_wall_bad_height, d.warned))
        return ServerBuildEnd(d.codes);
    int const sketch = ServerPrimSketch();
    bool const named = ServerPrimOptInt(Opt::e_Wall, WallObjOpt::e_CustSurf) != 0;
    st_UV_OPTIONS uv;
    ArchUVOptions(c_arch_uv_wall, uv);
    CSys<double> const plane = t.WorkCSys();
    wall.AllocWallUV(pnts, tangents, side, width, height, sketch,
                     named ? c_wall_left_surface : nullptr, named ? c_wall_right_surface : nullptr,
                     plane, tol, get_active_UVmap_name(), uv);
    if (wall.m_turned > 0) {
        ServerErrorOnce(d.tooWide, c_wall_too_wide);
        return ServerBuildEnd(d.codes);
    }
    // With nothing selected to combine with, the boolean would leave the wall nowhere (a flat
    // one is swept through volumes there are none of): it is written as it is, as the
    // primitives' tools do.
    int const mode =
        AutoBool_pol::HasTarget(*d.work)
            ? ServerWrapChoice(ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode), 5)
            : 0;
    wall.Draw(true, e_RTBOOL(mode), 1.0, 1, d.work, plane, false, tol, nullptr);
    d.primary->WriteMat(*lw_wrap.m_obj);
    return ServerBuildEnd(d.codes);
}

void EndWall(void* inst, int /*keep*/) {
    st_WallPanData& d = WallData(inst);
    d.warned = 0;
    d.tooWide = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
