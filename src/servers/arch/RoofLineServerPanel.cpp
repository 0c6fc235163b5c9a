#include "servers/arch/RoofLineServer.h"

#include "cell/Tag.h"
#include "cell/ValueCells.h"
#include "host/LegacyPlatfLw.h"
#include "tool/construct/NetTool.h"

#include <algorithm>
#include <cmath>

// The panel function table of the line roof's panel.
st_XPanelFuncs* xpanfRoofLine = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_roof_line_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_RoofLineCtlSide, "Side", "iChoice"},
    {e_RoofLineCtlWidth, "Width", "distance"},
    {e_RoofCtlType, "Roof Type", "iChoice"},
    {e_RoofCtlSideSlope, "Side Slope", "angle"},
    {e_RoofCtlCustFrontBack, "Custom Front-Back", "iBoolean"},
    {e_RoofCtlFrontSlope, "Front Slope", "angle"},
    {e_RoofCtlBackSlope, "Back Slope", "angle"},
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
    {e_RoofLineCtlShowId, "Show Point Index", "iBoolean"},
    {e_RoofLineCtlShowDist, "Show Distance", "iBoolean"},
    {e_RoofLineCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_roof_line_side_names[] = {"left", "right", "center", nullptr};
constexpr int c_roof_line_side_count = 3;
char const* const c_roof_line_type_names[] = {"gabled", "hipped", "side", nullptr};

void* const c_roof_line_hints[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                   ServerHintWord(e_CtlSurface),
                                   ServerHintFunc(&get_surfcount),
                                   ServerHintFunc(&get_surfname),
                                   ServerHintWord(VH_XPHINT_BUTTON),
                                   ServerHintWord(e_CtlChainClose),
                                   ServerHintFunc(&BtnRoofLineCloseClickFunc),
                                   ServerHintWord(VH_XPHINT_BUTTON),
                                   ServerHintWord(e_CtlChainDelete),
                                   ServerHintFunc(&BtnRoofLineUndoClickFunc),
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_CtlSketchColor),
                                   ServerHintPtr(c_server_sketch_color_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RoofLineCtlSide),
                                   ServerHintPtr(c_roof_line_side_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RoofCtlType),
                                   ServerHintPtr(c_roof_line_type_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_GROUP_END),
                                   ServerHintWord(e_CtlSurface),
                                   ServerHintWord(e_RoofLineCtlWidth),
                                   ServerHintWord(e_RoofCtlBackSlope),
                                   ServerHintWord(e_CtlChainDelete),
                                   ServerHintWord(e_CtlChainAngle),
                                   ServerHintWord(e_CtlVSize),
                                   nullptr,
                                   nullptr};

// The surface pop-up keeps the last choice; the helper flags are shown as copies of the block's.
int s_roof_line_surface = 0;
int s_roof_line_flags[c_roofLineFlagCount] = {0, 0, 0, 0};

// The helper control's flag; -1 for another id.
int RoofLineFlagOf(unsigned long id) {
    switch (id) {
    case e_RoofLineCtlShowId:
        return e_RoofLineShowId;
    case e_RoofLineCtlShowDist:
        return e_RoofLineShowDist;
    case e_RoofLineCtlShowAng:
        return e_RoofLineShowAng;
    default:
        return -1;
    }
}

// The chain controls this panel shows (the weight and radius are not among them).
bool RoofLineIsChainCtl(unsigned long id) {
    return id >= e_CtlChainLocked && id <= e_CtlChainAngle && id != e_CtlChainClose &&
           id != e_CtlChainDelete;
}

// The chain's width cell, when its tag holds one.
DblCell* RoofLineWidthCell(NetTool& t, bool dirt) {
    BTag& tag = t.TagM(NetTool::e_Width);
    Cell* c = dirt ? tag.GetDirt() : tag.GetM();
    return c != nullptr && c->IsInherited(DblCell::c_skey) ? static_cast<DblCell*>(c) : nullptr;
}

} // namespace

void* PanelRoofLine(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_roof_line_ctl);
    ServerPanelDesc const desc{c_roof_line_ctl, cdata.data(),      &GetRoofLine,
                               &SetRoofLine,    c_roof_line_hints, e_CtlChainDelete};
    return ServerPanel(xpanfRoofLine, desc, inst);
}

void BtnRoofLineCloseClickFunc(XPanelId panel, int /*controlId*/) {
    ServerChainButtons<st_RoofLineData, &xpanfRoofLine>::Close(panel, 0);
}

void BtnRoofLineUndoClickFunc(XPanelId panel, int /*controlId*/) {
    ServerChainButtons<st_RoofLineData, &xpanfRoofLine>::Delete(panel, 0);
}

void* GetRoofLine(void* inst, unsigned long id) {
    auto* d = static_cast<st_RoofLineData*>(inst);
    if (d == nullptr) return nullptr;
    NetTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlChainAutoLock:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return &s_roof_line_surface;
    case e_RoofLineCtlSide:
        return t.TagM(NetTool::e_Side).IntM();
    case e_RoofLineCtlWidth: {
        DblCell* c = RoofLineWidthCell(t, false);
        return c != nullptr ? &c->ValM() : nullptr;
    }
    case e_RoofLineCtlShowId:
    case e_RoofLineCtlShowDist:
    case e_RoofLineCtlShowAng: {
        int const f = RoofLineFlagOf(id);
        s_roof_line_flags[f] = RoofLineFlag(f);
        return &s_roof_line_flags[f];
    }
    default:
        if (ArchIsRoofCtl(id)) return ArchGetRoof(id);
        if (ArchIsUVCtl(id)) return ArchGetUV(c_arch_uv_roof, id);
        if (RoofLineIsChainCtl(id)) return ServerGetChain(t, id);
        return nullptr;
    }
}

int SetRoofLine(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RoofLineData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    NetTool& t = *d->tool;
    int const in = *static_cast<int const*>(value);
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlChainAutoLock:
        ServerSetCommon(id, value);
        break;
    case e_CtlSurface:
        s_roof_line_surface = std::max(in, 0);
        break;
    case e_RoofLineCtlSide:
        if (int* v = t.TagM(NetTool::e_Side).IntDirt())
            *v = ServerWrapChoice(in, c_roof_line_side_count);
        t.RefreshWidthHnd();
        break;
    case e_RoofLineCtlWidth: {
        double const dv = *static_cast<double const*>(value);
        if (!std::isfinite(dv)) break;
        if (DblCell* c = RoofLineWidthCell(t, true)) c->ValM() = std::fabs(dv);
        break;
    }
    case e_RoofLineCtlShowId:
    case e_RoofLineCtlShowDist:
    case e_RoofLineCtlShowAng:
        RoofLineSetFlag(RoofLineFlagOf(id), in);
        break;
    default:
        if (ArchSetRoof(id, value)) break;
        if (ArchIsUVCtl(id)) {
            if (!ArchSetUV(c_arch_uv_roof, id, value)) return VH_XPSET_IGNORED;
            break;
        }
        if (!RoofLineIsChainCtl(id) || !ServerSetChain(t, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
