#include "servers/arch/LineStairServer.h"

#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "objects/stair/StepsOpt.h"
#include "tool/construct/NetTool.h"

#include <cmath>

// The panel function table of the line stair's panel and the panel it made.
st_XPanelFuncs* xpanfLineStair = nullptr;
void* panelLineStair = nullptr;

namespace {

std::vector<st_XPanelControl> const& LineStairCtl() {
    static std::vector<st_XPanelControl> const ctl = StairPanelTable(
        {
            StairRow(e_CtlSketchColor),
            StairRow(e_CtlSurface),
            StairRow(e_StairCtlType),
            StairRow(e_StairCtlReduce),
            StairRow(e_StairCtlPlatf),
            StairRow(e_StairCtlStepDepth),
            StairRow(e_StairCtlStepSnap),
        },
        {
            {e_LineStairCtlSide, "Side", "iChoice"},
            {e_LineStairCtlWidth, "Width", "distance"},
            {e_LineStairCtl2D3D, "", "iChoice"},
            {e_LineStairCtlHeight, "Height", "distance"},
            {e_CtlChainLocked, "Locked", "iBoolean"},
            {e_CtlChainAutoLock, "Auto Lock", "iBoolean"},
            {e_CtlChainClose, "Close", "vButton"},
            {e_CtlChainDelete, "Delete", "vButton"},
            {e_CtlChainIndex, "Point", "integer"},
            {e_CtlChainPos, "Position", "distance3"},
            {e_CtlChainDist, "Distance", "distance"},
            {e_CtlChainAngle, "Angle", "angle"},
            {e_LineStairCtlShowDist, "Show Distance", "iBoolean"},
            {e_LineStairCtlShowAng, "Show Angle", "iBoolean"},
            {e_LineStairCtlShowId, "show point indexes", "iBoolean"},
        });
    return ctl;
}

char const* const c_line_stair_side_names[] = {"left", "right", "center", nullptr};
constexpr int c_line_stair_side_count = 3;
constexpr int c_line_stair_dim_count = 2;

std::vector<void*> const& LineStairHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = StairHintsBegin();
        StairHintNames(h, e_LineStairCtlSide, c_line_stair_side_names);
        StairHintNames(h, e_StairCtlPlatf, c_stair_platf_names);
        StairHintNames(h, e_LineStairCtl2D3D, c_stair_dim_names);
        for (auto [id, f] : {std::pair{e_CtlChainClose, &BtnLineStairCloseClickFunc},
                             std::pair{e_CtlChainDelete, &BtnLineStairUndoClickFunc}}) {
            h.push_back(ServerHintWord(VH_XPHINT_BUTTON));
            h.push_back(ServerHintWord(id));
            h.push_back(ServerHintFunc(f));
        }
        StairHintsEnd(h, {e_CtlSurface, e_StairCtlReduce, e_LineStairCtlHeight, e_CtlChainDelete,
                          e_CtlChainAngle});
        return h;
    }();
    return hints;
}

// The chain values the panel shows are copies: the tool computes them on demand.
int s_line_stair_point = -1;
double s_line_stair_dist = 0;
double s_line_stair_angle = 0;

st_LineStairData* LineStairInst(XPanelId panel) {
    return static_cast<st_LineStairData*>(
        ServerPanelInstance(xpanfLineStair, panel, e_CtlChainDelete));
}

} // namespace

void* PanelLineStair(void* inst) {
    std::vector<st_XPanelControl> const& ctl = LineStairCtl();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    ServerPanelDesc const desc{
        ctl.data(),      cdata.data(), &GetLineStair, &SetLineStair, LineStairHints().data(),
        e_CtlChainDelete};
    panelLineStair = ServerPanel(xpanfLineStair, desc, inst);
    return panelLineStair;
}

void BtnLineStairCloseClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_LineStairData* d = LineStairInst(panel)) {
        d->tool->Close();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void BtnLineStairUndoClickFunc(XPanelId panel, int /*controlId*/) {
    if (st_LineStairData* d = LineStairInst(panel)) {
        d->tool->DeletePnt();
        d->codes.test = VH_TEST_REBUILD;
    }
}

void* GetLineStair(void* inst, unsigned long id) {
    auto* d = static_cast<st_LineStairData*>(inst);
    if (d == nullptr || !StairPanelHas(LineStairCtl().data(), id)) return nullptr;
    NetTool& t = *d->tool;
    switch (id) {
    case e_LineStairCtlSide:
        return t.TagM(NetTool::e_Side).IntM();
    case e_LineStairCtlWidth:
        return t.TagC(NetTool::e_Width).IsData() ? StairTagDouble(t.TagM(NetTool::e_Width))
                                                 : nullptr;
    case e_LineStairCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_LineStairCtlHeight:
        return StairIs2d() ? nullptr : StairTagDouble(t.TagM(CsTool::e_Depth));
    case e_CtlChainLocked:
        return ServerGetChain(t, id);
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_CtlChainIndex:
        s_line_stair_point = t.FindPntI();
        return s_line_stair_point >= 0 ? &s_line_stair_point : nullptr;
    case e_CtlChainPos: {
        Hnd* h = t.m_hnd.GetObj();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    case e_CtlChainDist:
        if (!t.IsPhased() || t.PntCount() < 2) return nullptr;
        s_line_stair_dist = t.DistanceLast();
        return &s_line_stair_dist;
    case e_CtlChainAngle:
        if (!t.IsPhased() || t.PntCount() < 3) return nullptr;
        s_line_stair_angle = t.AngleLast();
        return &s_line_stair_angle;
    case e_LineStairCtlShowDist:
        return ServerTagInt(StairStairsTag(StairsOpt::e_ChainShowDist));
    case e_LineStairCtlShowAng:
        return ServerTagInt(StairStairsTag(StairsOpt::e_ChainShowAng));
    case e_LineStairCtlShowId:
        return ServerTagInt(StairStairsTag(StairsOpt::e_ChainShowId));
    default:
        return StairGetBlock(id);
    }
}

int SetLineStair(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_LineStairData*>(inst);
    if (d == nullptr || value == nullptr || !StairPanelHas(LineStairCtl().data(), id))
        return VH_XPSET_IGNORED;
    NetTool& t = *d->tool;
    int const in = *static_cast<int const*>(value);
    // Distances arrive as doubles, every other value as an int.
    auto const dbl = [value] { return *static_cast<double const*>(value); };
    switch (id) {
    case e_LineStairCtlSide:
        StairStoreChoice(t.TagM(NetTool::e_Side), in, c_line_stair_side_count);
        t.RefreshWidthHnd();
        break;
    case e_LineStairCtlWidth:
        StairStoreDouble(t.TagM(NetTool::e_Width), std::fabs(dbl()));
        break;
    case e_LineStairCtl2D3D:
        StairStoreChoice(t.TagM(CsTool::e_DepthType), in, c_line_stair_dim_count);
        break;
    case e_LineStairCtlHeight:
        t.SetDepthHndActive();
        StairStoreDouble(t.TagM(CsTool::e_Depth), dbl());
        break;
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_CtlChainLocked:
    case e_CtlChainIndex:
    case e_CtlChainPos:
    case e_CtlChainDist:
    case e_CtlChainAngle:
        ServerSetChain(t, id, value);
        break;
    case e_LineStairCtlShowDist:
    case e_LineStairCtlShowAng:
    case e_LineStairCtlShowId: {
        int const tag = id == e_LineStairCtlShowDist  ? StairsOpt::e_ChainShowDist
                        : id == e_LineStairCtlShowAng ? StairsOpt::e_ChainShowAng
                                                      : StairsOpt::e_ChainShowId;
        if (int* v = ServerTagInt(StairStairsTag(tag))) *v = in;
        break;
    }
    default:
        if (!StairSetBlock(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return StairSetTail(d->tool, d->codes, xpanfLineStair, panelLineStair, false);
}
