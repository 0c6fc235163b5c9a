#include "servers/arch/RoofRectServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "options/RectToolSize.h"
#include "servers/arch/ArchServerKit.h"
#include "sys/PopupCellManager.h"
#include "tool/construct/RectTool.h"

#include <cmath>

// The panel function table of the rectangle roof's panel, the panel, and the size cell whose
// presets the "Size Preset" pop-up lists.
st_XPanelFuncs* xpanfRoofRectangle = nullptr;
void* panelRoofRectangle = nullptr;
SSlave<Cell> rectangle_sizeSL;

namespace {

// clang-format off
st_XPanelControl const c_roof_rect_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_RoofCtlType, "Roof Type", "iChoice"},
    {e_RoofCtlSideSlope, "Side Slope", "angle"},
    {e_RoofCtlCustFrontBack, "Custom Front-Back", "iBoolean"},
    {e_RoofCtlFrontSlope, "Front Slope", "angle"},
    {e_RoofCtlBackSlope, "Back Slope", "angle"},
    {e_RoofRectCtlBaseMode, "Base Mode", "iChoice"},
    {e_CtlSizePreset, "Size Preset", "iPopChoice"},
    {e_RoofRectCtlWidth, "Width", "distance"},
    {e_RoofRectCtlHeight, "Height", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_RoofRectCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_roof_rect_type_names[] = {"gabled", "hipped", "side", nullptr};
char const* const c_roof_rect_base_names[] = {"Center", "Corner", "Rotate", nullptr};

void* const c_roof_rect_hints[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                   ServerHintWord(e_CtlSurface),
                                   ServerHintFunc(&get_surfcount),
                                   ServerHintFunc(&get_surfname),
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_CtlSketchColor),
                                   ServerHintPtr(c_server_sketch_color_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RoofCtlType),
                                   ServerHintPtr(c_roof_rect_type_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_NAMES),
                                   ServerHintWord(e_RoofRectCtlBaseMode),
                                   ServerHintPtr(c_roof_rect_base_names),
                                   nullptr,
                                   ServerHintWord(VH_XPHINT_MINIMUM),
                                   ServerHintWord(e_RoofRectCtlWidth),
                                   ServerHintWord(0),
                                   ServerHintWord(VH_XPHINT_MINIMUM),
                                   ServerHintWord(e_RoofRectCtlHeight),
                                   ServerHintWord(0),
                                   ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                   ServerHintWord(e_CtlSizePreset),
                                   ServerHintFunc(&rectroofsize_popupcount),
                                   ServerHintFunc(&rectroofsize_popupname),
                                   ServerHintWord(VH_XPHINT_GROUP_END),
                                   ServerHintWord(e_CtlSurface),
                                   ServerHintWord(e_RoofCtlBackSlope),
                                   ServerHintWord(e_RoofRectCtlHeight),
                                   ServerHintWord(e_CtlVSize),
                                   nullptr,
                                   nullptr};

int s_roof_rect_surface = 0;

Tag* RoofSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Roof, tag);
}

PopupCellManager* RoofRectPresets() {
    return ServerSizePresets(rectangle_sizeSL);
}

} // namespace

void* PanelRoofRectangle(void* inst) {
    if (inst != nullptr) {
        RectToolSize* size = static_cast<st_RoofRectangleData*>(inst)->tool->SizeM();
        rectangle_sizeSL = size;
    }
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_roof_rect_ctl);
    ServerPanelDesc const desc{c_roof_rect_ctl,   cdata.data(),      &GetRoofRectangle,
                               &SetRoofRectangle, c_roof_rect_hints, 0};
    panelRoofRectangle = ServerPanel(xpanfRoofRectangle, desc, inst);
    return panelRoofRectangle;
}

int rectroofsize_popupcount(void* /*data*/) {
    return ArchPopupCount(RoofRectPresets());
}

char const* rectroofsize_popupname(void* /*data*/, int index) {
    return ArchPopupName(RoofRectPresets(), index);
}

void* GetRoofRectangle(void* inst, unsigned long id) {
    auto* d = static_cast<st_RoofRectangleData*>(inst);
    if (d == nullptr) return nullptr;
    RectTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return &s_roof_rect_surface;
    case e_RoofRectCtlBaseMode:
        return t.TagM(RectTool::e_Mode).IntM();
    case e_CtlSizePreset:
        return ServerSizePresetShown();
    case e_RoofRectCtlWidth:
    case e_RoofRectCtlHeight: {
        RectToolSize* size = t.SizeM();
        if (size == nullptr) return nullptr;
        return ServerTagDouble(static_cast<Tag*>(
            &size->TagM(id == e_RoofRectCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y)));
    }
    case e_RoofRectCtlShowDim:
        return ServerTagInt(RoofSetTag(RoofOpt::e_RectShowDim));
    default:
        if (ArchIsRoofCtl(id)) return ArchGetRoof(id);
        return ArchGetUV(c_arch_uv_roof, id);
    }
}

int SetRoofRectangle(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RoofRectangleData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    RectTool& t = *d->tool;
    int const in = *static_cast<int const*>(value);
    // Distances and angles arrive as doubles, every other value as an int.
    auto const dbl = [value] { return *static_cast<double const*>(value); };
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        break;
    case e_CtlSurface:
        s_roof_rect_surface = in < 0 ? 0 : in;
        break;
    case e_RoofRectCtlBaseMode:
        t.ChangeMode(ServerWrapChoice(in, RectTool::c_mode_count));
        break;
    case e_CtlSizePreset:
        ServerSizePresetChoose(t, rectangle_sizeSL, in);
        break;
    case e_RoofRectCtlWidth:
    case e_RoofRectCtlHeight: {
        double const dv = dbl();
        if (!std::isfinite(dv)) break;
        if (RectToolSize* size = t.SizeDirtSynap())
            if (double* v = ServerTagDouble(static_cast<Tag*>(
                    &size->TagM(id == e_RoofRectCtlWidth ? RectToolSize::e_X : RectToolSize::e_Y))))
                *v = dv;
        break;
    }
    case e_RoofRectCtlShowDim:
        if (int* v = ServerTagInt(RoofSetTag(RoofOpt::e_RectShowDim))) *v = in != 0 ? 1 : 0;
        break;
    default:
        if (ArchSetRoof(id, value)) break;
        if (!ArchIsUVCtl(id) || !ArchSetUV(c_arch_uv_roof, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
