#include "servers/draw/PolygonServer.h"

#include "cell/Tag.h"
#include "options/Opt.h"
#include "options/PolObjOpt.h"
#include "tool/construct/NetTool.h"

// The panel function table of the polygon tool's panel.
st_XPanelFuncs* xpanfPolygon = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_polygon_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_PolygonCtlJoin, "Join", "iBoolean"},
    {e_PolygonCtlAlign, "Align to view", "iBoolean"},
    {e_PolygonCtlDelete, "Delete", "vButton"},
    {e_PolygonCtlPoint, "Point", "integer"},
    {e_PolygonCtlPosition, "Position", "distance3"},
    {e_PolygonCtlShowDist, "Show Distance", "iBoolean"},
    {e_PolygonCtlShowAng, "Show Angle", "iBoolean"},
    {e_PolygonCtlShowId, "show point indexes", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

void* const c_polygon_hints[] = {ServerHintWord(VH_XPHINT_BUTTON),
                                 ServerHintWord(e_PolygonCtlDelete),
                                 ServerHintFunc(&BtnPolygonUndoClickFunc),
                                 ServerHintWord(VH_XPHINT_NAMES),
                                 ServerHintWord(e_CtlSketchColor),
                                 ServerHintPtr(c_server_sketch_color_names),
                                 nullptr,
                                 ServerHintWord(VH_XPHINT_GROUP_END),
                                 ServerHintWord(e_CtlSketchColor),
                                 ServerHintWord(e_PolygonCtlDelete),
                                 ServerHintWord(e_PolygonCtlPosition),
                                 nullptr,
                                 nullptr};

// The "Pol" set's switch behind a control; null for any other control.
Tag* PolygonSwitchTag(unsigned long id) {
    int tag = -1;
    switch (id) {
    case e_PolygonCtlJoin:
        tag = PolObjOpt::e_Join;
        break;
    case e_PolygonCtlAlign:
        tag = PolObjOpt::e_Align;
        break;
    case e_PolygonCtlShowDist:
        tag = PolObjOpt::e_ShowDist;
        break;
    case e_PolygonCtlShowAng:
        tag = PolObjOpt::e_ShowAng;
        break;
    case e_PolygonCtlShowId:
        tag = PolObjOpt::e_ShowId;
        break;
    default:
        return nullptr;
    }
    return ServerOptSetTag(Opt::e_Pol, tag);
}

// The chain control of the common block that a control of this panel stands for.
unsigned long PolygonChainCtl(unsigned long id) {
    switch (id) {
    case e_PolygonCtlPoint:
        return e_CtlChainIndex;
    case e_PolygonCtlPosition:
        return e_CtlChainPos;
    default:
        return 0;
    }
}

} // namespace

void* PanelPolygon(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_polygon_ctl);
    ServerPanelDesc const desc{c_polygon_ctl, cdata.data(),    &GetPolP,
                               &SetPolygon,   c_polygon_hints, e_PolygonCtlDelete};
    return ServerPanel(xpanfPolygon, desc, inst);
}

void BtnPolygonUndoClickFunc(XPanelId panel, int /*controlId*/) {
    ServerChainButtons<st_PolygonData, &xpanfPolygon, e_PolygonCtlDelete>::Delete(panel, 0);
}

void* GetPolP(void* inst, unsigned long id) {
    auto* d = static_cast<st_PolygonData*>(inst);
    if (d == nullptr) return nullptr;
    if (id == e_CtlSketchColor) return ServerGetCommon(id);
    if (Tag* t = PolygonSwitchTag(id)) return ServerTagInt(t);
    if (unsigned long const chainCtl = PolygonChainCtl(id); chainCtl != 0)
        return ServerGetChain(*d->tool, chainCtl);
    return nullptr;
}

int SetPolygon(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_PolygonData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    if (id == e_CtlSketchColor) {
        ServerSetCommon(id, value);
    } else if (Tag* t = PolygonSwitchTag(id)) {
        if (int* v = ServerTagInt(t); v != nullptr && value != nullptr)
            *v = *static_cast<int const*>(value) != 0 ? 1 : 0;
    } else if (unsigned long const chainCtl = PolygonChainCtl(id); chainCtl != 0) {
        ServerSetChain(*d->tool, chainCtl, value);
    } else {
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
