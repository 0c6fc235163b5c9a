#include "servers/arch/SpiralStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "cell/Tag.h"
#include "objects/stair/StepsOpt.h"

// The panel function table of the spiral stair's panel and the panel it made.
st_XPanelFuncs* xpanfSpiralStair = nullptr;
void* panelSpiralStair = nullptr;

namespace {

std::vector<st_XPanelControl> const& SpiralStairCtl() {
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
            {e_SpiralStairCtlAngle, "Angle", "angle"},
            {e_SpiralStairCtlOuter, "Outer Radius", "distance"},
            {e_SpiralStairCtlInner, "Inner Radius", "percent"},
            {e_SpiralStairCtl2D3D, "", "iChoice"},
            {e_SpiralStairCtlHeight, "Height", "distance"},
            {e_SpiralStairCtlShowDim, "Show Dimension", "iBoolean"},
            {e_SpiralStairCtlShowAng, "Show Angle", "iBoolean"},
        });
    return ctl;
}

constexpr int c_spiral_stair_dim_count = 2;

std::vector<void*> const& SpiralStairHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = StairHintsBegin();
        StairHintNames(h, e_CtlGeometryType, c_stair_geometry_names);
        StairHintNames(h, e_SpiralStairCtl2D3D, c_stair_dim_names);
        StairHintsEnd(h, {e_CtlSurface, e_CtlSidesPerSeg, e_SpiralStairCtlHeight});
        return h;
    }();
    return hints;
}

// The tool's value tag of a control of its own.
int SpiralStairTag(unsigned long id) {
    switch (id) {
    case e_SpiralStairCtlAngle:
        return AngleTool::e_Angle;
    case e_SpiralStairCtlOuter:
        return AngleTool::e_Radius;
    default:
        return AngleTool::e_Scale;
    }
}

} // namespace

void* PanelSpiralStair(void* inst) {
    std::vector<st_XPanelControl> const& ctl = SpiralStairCtl();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    ServerPanelDesc const desc{
        ctl.data(), cdata.data(), &GetSpiralStair, &SetSpiralStair, SpiralStairHints().data(), 0};
    panelSpiralStair = ServerPanel(xpanfSpiralStair, desc, inst);
    return panelSpiralStair;
}

void* GetSpiralStair(void* inst, unsigned long id) {
    auto* d = static_cast<st_SpiralStairData*>(inst);
    if (d == nullptr || !StairPanelHas(SpiralStairCtl().data(), id)) return nullptr;
    AngleTool& t = *d->tool;
    switch (id) {
    case e_SpiralStairCtlAngle:
    case e_SpiralStairCtlOuter:
    case e_SpiralStairCtlInner:
        return StairTagDouble(t.TagM(SpiralStairTag(id)));
    case e_SpiralStairCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_SpiralStairCtlHeight:
        return StairIs2d() ? nullptr : StairTagDouble(t.TagM(CsTool::e_Depth));
    case e_SpiralStairCtlShowDim:
        return ServerTagInt(StairStairsTag(StairsOpt::e_SpiralShowDim));
    case e_SpiralStairCtlShowAng:
        return ServerTagInt(StairStairsTag(StairsOpt::e_SpiralShowAng));
    default:
        return StairGetBlock(id);
    }
}

int SetSpiralStair(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_SpiralStairData*>(inst);
    if (d == nullptr || value == nullptr || !StairPanelHas(SpiralStairCtl().data(), id))
        return VH_XPSET_IGNORED;
    AngleTool& t = *d->tool;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_SpiralStairCtlAngle:
    case e_SpiralStairCtlOuter:
    case e_SpiralStairCtlInner:
        StairStoreDouble(t.TagM(SpiralStairTag(id)), ArchValueDouble(value));
        break;
    case e_SpiralStairCtl2D3D:
        StairStoreChoice(t.TagM(CsTool::e_DepthType), in, c_spiral_stair_dim_count);
        break;
    case e_SpiralStairCtlHeight:
        t.SetDepthHndActive();
        StairStoreDouble(t.TagM(CsTool::e_Depth), ArchValueDouble(value));
        break;
    case e_SpiralStairCtlShowDim:
    case e_SpiralStairCtlShowAng:
        ArchStoreFlag(StairStairsTag(id == e_SpiralStairCtlShowDim ? StairsOpt::e_SpiralShowDim
                                                                   : StairsOpt::e_SpiralShowAng),
                      in);
        break;
    default:
        if (!StairSetBlock(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return StairSetTail(d->tool, d->codes, xpanfSpiralStair, panelSpiralStair, false);
}
