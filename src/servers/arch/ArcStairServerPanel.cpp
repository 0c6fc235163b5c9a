#include "servers/arch/ArcStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "objects/stair/StepsOpt.h"
#include "options/ArcToolSize.h"

// The panel function table of the arc stair's panel and the panel it made.
st_XPanelFuncs* xpanfArcStair = nullptr;
void* panelArcStair = nullptr;

namespace {

std::vector<st_XPanelControl> const& ArcStairCtl() {
    static std::vector<st_XPanelControl> const ctl = StairPanelTable(
        {
            StairRow(e_CtlSketchColor),
            StairRow(e_CtlSurface),
            StairRow(e_CtlGeometryType),
            StairRow(e_StairCtlReduce),
            StairRow(e_CtlSidesPerSeg),
            StairRow(e_StairCtlType),
            StairRow(e_StairCtlStepDepth),
            StairRow(e_StairCtlStepSnap),
        },
        {
            {e_ArcStairCtlMode, "Mode", "iChoice"},
            {e_ArcStairCtlRadius, "Radius", "distance"},
            {e_ArcStairCtlAngle, "Angle", "angle"},
            {e_ArcStairCtl2D3D, "", "iChoice"},
            {e_ArcStairCtlHeight, "Height", "distance"},
            {e_ArcStairCtlShowDim, "Show Dimension", "iBoolean"},
            {e_ArcStairCtlShowAng, "Show Angle", "iBoolean"},
        });
    return ctl;
}

char const* const c_arc_stair_mode_names[] = {"3point", "tangent", "angle", nullptr};
constexpr int c_arc_stair_dim_count = 2;

std::vector<void*> const& ArcStairHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = StairHintsBegin();
        StairHintNames(h, e_CtlGeometryType, c_stair_geometry_names);
        StairHintNames(h, e_ArcStairCtlMode, c_arc_stair_mode_names);
        StairHintNames(h, e_ArcStairCtl2D3D, c_stair_dim_names);
        StairHintsEnd(h, {e_CtlSurface, e_CtlSidesPerSeg, e_ArcStairCtlHeight});
        return h;
    }();
    return hints;
}

} // namespace

void* PanelArcStair(void* inst) {
    std::vector<st_XPanelControl> const& ctl = ArcStairCtl();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    ServerPanelDesc const desc{ctl.data(),   cdata.data(),           &GetArcStair,
                               &SetArcStair, ArcStairHints().data(), 0};
    panelArcStair = ServerPanel(xpanfArcStair, desc, inst);
    return panelArcStair;
}

void* GetArcStair(void* inst, unsigned long id) {
    auto* d = static_cast<st_ArcStairData*>(inst);
    if (d == nullptr || !StairPanelHas(ArcStairCtl().data(), id)) return nullptr;
    ArcTool& t = *d->tool;
    switch (id) {
    case e_ArcStairCtlMode:
        if (Tag* mode = StairStairsTag(StairsOpt::e_ArcMode)) return mode->IntMP();
        return nullptr;
    case e_ArcStairCtlRadius:
        return StairTagDouble(t.SizeTag(ArcToolSize::e_Radius));
    case e_ArcStairCtlAngle:
        return StairTagDouble(t.SizeTag(ArcToolSize::e_Angle));
    case e_ArcStairCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_ArcStairCtlHeight:
        return StairIs2d() ? nullptr : StairTagDouble(t.TagM(CsTool::e_Depth));
    case e_ArcStairCtlShowDim:
    case e_ArcStairCtlShowAng: {
        Tag* tag = StairStairsTag(id == e_ArcStairCtlShowDim ? StairsOpt::e_ArcShowDim
                                                             : StairsOpt::e_ArcShowAng);
        return tag != nullptr ? tag->IntMP() : nullptr;
    }
    default:
        return StairGetBlock(id);
    }
}

int SetArcStair(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ArcStairData*>(inst);
    if (d == nullptr || value == nullptr || !StairPanelHas(ArcStairCtl().data(), id))
        return VH_XPSET_IGNORED;
    ArcTool& t = *d->tool;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_ArcStairCtlMode:
        t.ChangeMode(ServerWrapChoice(in, ArcTool::c_modeCount));
        break;
    case e_ArcStairCtlRadius:
        StairStoreDouble(t.SizeTag(ArcToolSize::e_Radius), ArchValueDouble(value));
        break;
    case e_ArcStairCtlAngle:
        StairStoreDouble(t.SizeTag(ArcToolSize::e_Angle), ArchValueDouble(value));
        break;
    case e_ArcStairCtl2D3D:
        StairStoreChoice(t.TagM(CsTool::e_DepthType), in, c_arc_stair_dim_count);
        break;
    case e_ArcStairCtlHeight:
        t.SetDepthHndActive();
        StairStoreDouble(t.TagM(CsTool::e_Depth), ArchValueDouble(value));
        break;
    case e_ArcStairCtlShowDim:
    case e_ArcStairCtlShowAng:
        ArchStoreFlag(StairStairsTag(id == e_ArcStairCtlShowDim ? StairsOpt::e_ArcShowDim
                                                                : StairsOpt::e_ArcShowAng),
                      in);
        break;
    default:
        if (!StairSetBlock(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return StairSetTail(d->tool, d->codes, xpanfArcStair, panelArcStair, false);
}
