#include "servers/arch/WallServer.h"

#include "servers/arch/ArchServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/BoolObj.h"
#include "objects/PopupDistSize1D.h"
#include "objects/arch/WallObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the wall tool's panel, and the preset manager of the "Width" cell
// that the preset pop-up lists.
st_XPanelFuncs* xpanfWall = nullptr;
PresetPopupCellManager* wall_sizeSL = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_wall_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_WallCtlSideSurf, "Side Surfaces", "iBoolean"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_WallCtlSide, "Side", "iChoice"},
    {e_WallCtlWidthPreset, "Width preset", "iPopChoice"},
    {e_WallCtlWidth, "Width", "distance"},
    {e_WallCtl2D3D, "", "iChoice"},
    {e_WallCtlHeight, "Height", "distance"},
    {e_CtlChainLocked, "Locked", "iBoolean"},
    {e_CtlChainAutoLock, "Auto Lock", "iBoolean"},
    {e_CtlChainClose, "Close", "vButton"},
    {e_CtlChainDelete, "Delete", "vButton"},
    {e_CtlChainIndex, "Point Index", "integer"},
    {e_CtlChainPos, "Position", "distance3"},
    {e_CtlChainDist, "Distance", "distance"},
    {e_CtlChainAngle, "Angle", "angle"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_WallCtlShowId, "Show Point Index", "iBoolean"},
    {e_WallCtlShowDist, "Show Distance", "iBoolean"},
    {e_WallCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

// The boolean mode has five values (4 taken like subtract and intersect); a user picks the
// first four, as with the primitive tools.
char const* const c_wall_bool_names[] = {"off", "add", "sub", "int", nullptr};
constexpr int c_wall_bool_count = 5;
char const* const c_wall_dim_names[] = {"2D", "3D", nullptr};
char const* const c_wall_side_names[] = {"left", "right", "center", nullptr};
constexpr int c_wall_side_count = 3;

void* const c_wall_hints[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                              ServerHintWord(e_CtlSurface),
                              ServerHintFunc(&get_surfcount),
                              ServerHintFunc(&get_surfname),
                              ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainClose),
                              ServerHintFunc(&BtnWallCloseClickFunc),
                              ServerHintWord(VH_XPHINT_BUTTON),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintFunc(&BtnWallUndoClickFunc),
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlSketchColor),
                              ServerHintPtr(c_server_sketch_color_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_CtlBoolMode),
                              ServerHintPtr(c_wall_bool_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_WallCtl2D3D),
                              ServerHintPtr(c_wall_dim_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_NAMES),
                              ServerHintWord(e_WallCtlSide),
                              ServerHintPtr(c_wall_side_names),
                              nullptr,
                              ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                              ServerHintWord(e_WallCtlWidthPreset),
                              ServerHintFunc(&wallsize_popupcount),
                              ServerHintFunc(&wallsize_popupname),
                              ServerHintWord(VH_XPHINT_GROUP_END),
                              ServerHintWord(e_CtlBoolMode),
                              ServerHintWord(e_WallCtlHeight),
                              ServerHintWord(e_CtlChainDelete),
                              ServerHintWord(e_CtlChainPos),
                              ServerHintWord(e_CtlChainAngle),
                              ServerHintWord(e_CtlVSize),
                              nullptr,
                              nullptr};

// The preset pop-up shows no entry as chosen; the surface pop-up keeps the last choice.
int s_wall_no_preset = -1;
int s_wall_surface = 0;

Tag* WallSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Wall, tag);
}

void WallStoreInt(Tag* tag, int value) {
    if (int* v = ServerTagInt(tag)) *v = value;
}

// The preset manager of the options' "Width" cell; null before start-up.
PresetPopupCellManager* WallWidthPresets() {
    HCell* cell = ServerWallWidthCell();
    if (cell == nullptr || !cell->IsInherited(PopupDistSize1D::c_skey)) return nullptr;
    return &static_cast<PopupDistSize1D*>(cell)->m_preset;
}

st_WallPanData* WallFromPanel(XPanelId panel) {
    return static_cast<st_WallPanData*>(ServerPanelInstance(xpanfWall, panel, e_CtlChainDelete));
}

// Stores an integer brought into 0 .. count - 1 (a negative value counted from the end).
void WallStoreWrapped(int* v, int in, int count) {
    if (v != nullptr) *v = ((in % count) + count) % count;
}

} // namespace

void* PanelWall(void* inst) {
    wall_sizeSL = WallWidthPresets();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_wall_ctl);
    ServerPanelDesc const desc{c_wall_ctl, cdata.data(), &GetWall,
                               &SetWall,   c_wall_hints, e_CtlChainDelete};
    return ServerPanel(xpanfWall, desc, inst);
}

int wallsize_popupcount(void* /*data*/) {
    return ArchPopupCount(wall_sizeSL);
}

char const* wallsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(wall_sizeSL, index);
}

void BtnWallCloseClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_WallPanData* d = WallFromPanel(panel)) {
        d->tool->Close();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void BtnWallUndoClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_WallPanData* d = WallFromPanel(panel)) {
        d->tool->DeletePnt();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void* GetWall(void* inst, unsigned long id) {
    auto* d = static_cast<st_WallPanData*>(inst);
    if (d == nullptr) return nullptr;
    NetTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return &s_wall_surface;
    case e_WallCtlSideSurf:
        return ServerTagInt(WallSetTag(WallObjOpt::e_CustSurf));
    case e_CtlBoolMode:
        return ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode));
    case e_WallCtlSide:
        return t.TagM(NetTool::e_Side).IntM();
    case e_WallCtlWidthPreset:
        s_wall_no_preset = -1;
        return &s_wall_no_preset;
    case e_WallCtlWidth: {
        Cell* c = t.TagM(NetTool::e_Width).GetM();
        return c != nullptr && c->IsInherited(DblCell::c_skey) ? &static_cast<DblCell*>(c)->ValM()
                                                               : nullptr;
    }
    case e_WallCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_WallCtlHeight:
        if (t.DepthType() != 1) return nullptr;
        return ServerTagDouble(static_cast<Tag*>(&t.TagM(CsTool::e_Depth)));
    case e_WallCtlShowId:
        return ServerTagInt(WallSetTag(WallObjOpt::e_ShowId));
    case e_WallCtlShowDist:
        return ServerTagInt(WallSetTag(WallObjOpt::e_ShowDist));
    case e_WallCtlShowAng:
        return ServerTagInt(WallSetTag(WallObjOpt::e_ShowAng));
    default:
        if (ArchIsUVCtl(id)) return ArchGetUV(c_arch_uv_wall, id);
        return ServerGetChain(t, id);
    }
}

int SetWall(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_WallPanData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    NetTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    // Distances arrive as doubles, every other value as an int.
    auto const distance = [value] {
        return value != nullptr ? *static_cast<double const*>(value) : 0.0;
    };
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_CtlSurface:
        s_wall_surface = std::max(in, 0);
        break;
    case e_WallCtlSideSurf:
        WallStoreInt(WallSetTag(WallObjOpt::e_CustSurf), in != 0 ? 1 : 0);
        break;
    case e_CtlBoolMode:
        if (Tag* tag = ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
            WallStoreWrapped(tag->IntDirt(), in, c_wall_bool_count);
        break;
    case e_WallCtlSide:
        WallStoreWrapped(t.TagM(NetTool::e_Side).IntDirt(), in, c_wall_side_count);
        t.RefreshWidthHnd();
        break;
    case e_WallCtlWidthPreset:
        if (PresetPopupCellManager* m = WallWidthPresets()) {
            m->ChangePopupI(in);
            t.TagM(NetTool::e_Width).GetDirt();
        }
        break;
    case e_WallCtlWidth: {
        double const dv = distance();
        if (!std::isfinite(dv)) break;
        if (Cell* c = t.TagM(NetTool::e_Width).GetDirt();
            c != nullptr && c->IsInherited(DblCell::c_skey))
            static_cast<DblCell*>(c)->ValM() = std::fabs(dv);
        break;
    }
    case e_WallCtl2D3D:
        WallStoreWrapped(t.TagM(CsTool::e_DepthType).IntDirt(), in, 2);
        break;
    case e_WallCtlHeight: {
        double const dv = distance();
        if (!std::isfinite(dv)) break;
        if (Cell* c = t.TagM(CsTool::e_Depth).GetDirt();
            c != nullptr && c->IsInherited(DblCell::c_skey))
            static_cast<DblCell*>(c)->ValM() = dv;
        break;
    }
    case e_WallCtlShowId:
        WallStoreInt(WallSetTag(WallObjOpt::e_ShowId), in != 0 ? 1 : 0);
        break;
    case e_WallCtlShowDist:
        WallStoreInt(WallSetTag(WallObjOpt::e_ShowDist), in != 0 ? 1 : 0);
        break;
    case e_WallCtlShowAng:
        WallStoreInt(WallSetTag(WallObjOpt::e_ShowAng), in != 0 ? 1 : 0);
        break;
    default:
        if (ArchIsUVCtl(id)) {
            if (!ArchSetUV(c_arch_uv_wall, id, value)) return VH_XPSET_IGNORED;
        } else if (!ServerSetChain(t, id, value))
            return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
