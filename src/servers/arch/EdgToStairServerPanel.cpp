#include "servers/arch/EdgToStairServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/arch/StairServerKit.h"

#include "base/Container.h"
#include "cell/Tag.h"
#include "objects/stair/StepsOpt.h"
#include "options/GlobalOpt.h"
#include "options/Opt.h"
#include "tool/SegTool.h"
#include "tool/Zone.h"

// The panel function table of the edge-to-stair panel and the panel it made.
st_XPanelFuncs* xpanfEdgToStair = nullptr;
void* panelEdgToStair = nullptr;

namespace {

std::vector<st_XPanelControl> const& EdgStairCtl() {
    static std::vector<st_XPanelControl> const ctl = StairPanelTable(
        {
            StairRow(e_CtlSketchColor),
            StairRow(e_CtlSurface),
            {e_CtlViewport, "Ground Viewport", "iPopChoice"},
            StairRow(e_CtlGeometryType),
            StairRow(e_StairCtlReduce),
            StairRow(e_CtlSidesPerSeg),
            StairRow(e_StairCtlType),
            StairRow(e_StairCtlStepDepth),
        },
        {
            {e_EdgToStairCtlHeight, "Total Height", "distance"},
            {e_EdgToStairCtlAuto, "Auto Edge Height", "iBoolean"},
            {e_EdgToStairCtlShowDim, "Show Dimension", "iBoolean"},
        });
    return ctl;
}

char const* const c_edg_stair_axis_names[] = {"Right",  "Top",  "Front", "Left",
                                              "Bottom", "Back", nullptr};

std::vector<void*> const& EdgStairHints() {
    static std::vector<void*> const hints = [] {
        std::vector<void*> h = StairHintsBegin();
        StairHintNames(h, e_CtlViewport, c_edg_stair_axis_names);
        StairHintNames(h, e_CtlGeometryType, c_stair_geometry_names);
        StairHintsEnd(h, {e_CtlViewport, e_CtlSidesPerSeg, e_EdgToStairCtlAuto});
        return h;
    }();
    return hints;
}

// The shown copies of the two switches (the options hold them as flags of their own kind).
int int_bool = 0;

Tag* EdgStairAxis() {
    Tag* global = ServerOptTag(Opt::e_Global);
    Cell* g = global != nullptr ? global->GetM() : nullptr;
    if (g == nullptr || !g->IsInherited(HCell::c_skey)) return nullptr;
    auto* h = static_cast<HCell*>(g);
    if (h->TagCount() <= GlobalOpt::e_PickPortAxis || !h->TagM(GlobalOpt::e_PickPortAxis).IsTag())
        return nullptr;
    Cell* p = h->TagM(GlobalOpt::e_PickPortAxis).GetM();
    if (p == nullptr || !p->IsInherited(HCell::c_skey)) return nullptr;
    auto* set = static_cast<HCell*>(p);
    return set->TagCount() > 0 && set->TagM(0).IsTag() ? static_cast<Tag*>(&set->TagM(0)) : nullptr;
}

// The last pick's value tag: the stair's total height; null before a pick.
Tag* EdgStairHeightTag(st_EdgToStairData& d) {
    Container<Zone>* zones = EdgToStairZones(d);
    if (zones == nullptr || zones->Length() == 0) return nullptr;
    Zone* last = (*zones)[zones->Length() - 1];
    if (last == nullptr || last->TagCount() == 0 || !last->TagM(0).IsTag()) return nullptr;
    return static_cast<Tag*>(&last->TagM(0));
}

} // namespace

void* PanelEdgToStair(void* inst) {
    std::vector<st_XPanelControl> const& ctl = EdgStairCtl();
    static std::vector<st_XPanelData> const cdata = ServerPanelData(ctl.data());
    ServerPanelDesc const desc{ctl.data(),     cdata.data(),           &GetEdgToStair,
                               &SetEdgToStair, EdgStairHints().data(), 0};
    panelEdgToStair = ServerPanel(xpanfEdgToStair, desc, inst);
    return panelEdgToStair;
}

void* GetEdgToStair(void* inst, unsigned long id) {
    auto* d = static_cast<st_EdgToStairData*>(inst);
    if (d == nullptr || !StairPanelHas(EdgStairCtl().data(), id)) return nullptr;
    switch (id) {
    case e_CtlViewport:
        return ServerTagInt(EdgStairAxis());
    case e_EdgToStairCtlHeight:
        return ServerTagDouble(EdgStairHeightTag(*d));
    case e_EdgToStairCtlAuto:
        int_bool = StairStairsInt(StairsOpt::e_AutoHeight);
        return &int_bool;
    case e_EdgToStairCtlShowDim:
        int_bool = StairStairsInt(StairsOpt::e_ShowHeight);
        return &int_bool;
    default:
        return StairGetBlock(id);
    }
}

int SetEdgToStair(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_EdgToStairData*>(inst);
    if (d == nullptr || value == nullptr || !StairPanelHas(EdgStairCtl().data(), id))
        return VH_XPSET_IGNORED;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_CtlViewport:
        ArchStoreInt(EdgStairAxis(), in);
        break;
    case e_EdgToStairCtlHeight:
        // Before the first pick there is no height to take.
        ArchStoreDistance(EdgStairHeightTag(*d), ArchValueDouble(value));
        break;
    case e_EdgToStairCtlAuto:
        StairStoreFlagTag(StairStairsTag(StairsOpt::e_AutoHeight), in != 0);
        break;
    case e_EdgToStairCtlShowDim:
        StairStoreFlagTag(StairStairsTag(StairsOpt::e_ShowHeight), in != 0);
        break;
    default:
        if (!StairSetBlock(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return StairSetTail(d->tool, d->codes, xpanfEdgToStair, panelEdgToStair, false);
}
