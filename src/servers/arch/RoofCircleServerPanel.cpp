#include "servers/arch/RoofCircleServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/prim/PrimOpt.h"
#include "objects/roof/RoofOpt.h"
#include "options/Opt.h"
#include "tool/construct/CircTool.h"

#include <cmath>

namespace {

// clang-format off
st_XPanelControl const c_roof_circle_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_RoofCircleCtlTipEdge, "Mode", "iChoice"},
    {e_RoofCtlSideSlope, "Slope", "angle"},
    {e_RoofCircleCtlSides, "Edge Count", "integer"},
    {e_RoofCircleCtlBaseMode, "Base Mode", "iChoice"},
    {e_RoofCircleCtlCenter, "Center", "distance3"},
    {e_RoofCircleCtlRadiusA, "Radius A", "distance"},
    {e_RoofCircleCtlRadiusB, "Radius B", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_RoofCircleCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_roof_circle_tip_names[] = {"Tip", "Edge", nullptr};
constexpr int c_roof_circle_tip_count = 2;
char const* const c_roof_circle_base_names[] = {"Radius", "Diameter", "3point", "Elliptic",
                                                nullptr};
// Fewer edges make no roof.
constexpr int c_roof_circle_min_sides = 3;

void* const c_roof_circle_hints[] = {ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                     ServerHintWord(e_CtlSurface),
                                     ServerHintFunc(&get_surfcount),
                                     ServerHintFunc(&get_surfname),
                                     ServerHintWord(VH_XPHINT_NAMES),
                                     ServerHintWord(e_CtlSketchColor),
                                     ServerHintPtr(c_server_sketch_color_names),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_NAMES),
                                     ServerHintWord(e_RoofCircleCtlTipEdge),
                                     ServerHintPtr(c_roof_circle_tip_names),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_NAMES),
                                     ServerHintWord(e_RoofCircleCtlBaseMode),
                                     ServerHintPtr(c_roof_circle_base_names),
                                     nullptr,
                                     ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                                     ServerHintWord(e_RoofCircleCtlBaseMode),
                                     ServerHintWord(1),
                                     ServerHintWord(VH_XPHINT_GROUP_END),
                                     ServerHintWord(e_CtlSurface),
                                     ServerHintWord(e_RoofCircleCtlSides),
                                     ServerHintWord(e_RoofCircleCtlRadiusB),
                                     ServerHintWord(e_CtlVSize),
                                     nullptr,
                                     nullptr};

st_XPanelFuncs* s_roof_circle_xpanf = nullptr;

Tag* RoofCircleSetTag(int tag) {
    return ServerOptSetTag(Opt::e_NGonRoof, tag);
}

} // namespace

void* PanelRoofCircle(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_roof_circle_ctl);
    ServerPanelDesc const desc{c_roof_circle_ctl, cdata.data(),        &GetRoofCircle,
                               &SetRoofCircle,    c_roof_circle_hints, 0};
    return ServerPanel(s_roof_circle_xpanf, desc, inst);
}

void* GetRoofCircle(void* inst, unsigned long id) {
    auto* d = static_cast<st_RoofCircleData*>(inst);
    if (d == nullptr) return nullptr;
    CircTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
        return ServerGetCommon(id);
    case e_CtlSurface:
        return ArchSurfaceIndex();
    case e_RoofCircleCtlTipEdge:
        return ServerTagInt(RoofCircleSetTag(NGonRoofObjOpt::e_TipEdge));
    case e_RoofCtlSideSlope:
        return ArchGetRoof(id);
    case e_RoofCircleCtlSides:
        return ServerTagInt(RoofCircleSetTag(NGonRoofObjOpt::e_Sides));
    case e_RoofCircleCtlBaseMode:
        return t.TagM(CircTool::e_TagMode).IntM();
    case e_RoofCircleCtlCenter: {
        Hnd* h = t.PivotHnd();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    case e_RoofCircleCtlRadiusA:
        return t.RadiusA_MP();
    case e_RoofCircleCtlRadiusB:
        return t.RadiusB_MP();
    case e_RoofCircleCtlShowDim:
        return ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim));
    default:
        return ArchGetUV(c_arch_uv_roof, id);
    }
}

int SetRoofCircle(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_RoofCircleData*>(inst);
    if (d == nullptr || value == nullptr) return VH_XPSET_IGNORED;
    CircTool& t = *d->tool;
    int const in = ArchValueInt(value);
    switch (id) {
    case e_CtlSketchColor:
        ServerSetCommon(id, value);
        break;
    case e_CtlSurface:
        *ArchSurfaceIndex() = in < 0 ? 0 : in;
        break;
    case e_RoofCircleCtlTipEdge:
        ArchStoreChoice(RoofCircleSetTag(NGonRoofObjOpt::e_TipEdge), in, c_roof_circle_tip_count);
        break;
    case e_RoofCtlSideSlope:
        ArchSetRoof(id, value);
        break;
    case e_RoofCircleCtlSides:
        ArchStoreInt(RoofCircleSetTag(NGonRoofObjOpt::e_Sides),
                     in < c_roof_circle_min_sides ? c_roof_circle_min_sides : in);
        break;
    case e_RoofCircleCtlBaseMode:
        t.ChangeMode(ServerWrapChoice(in, CircTool::c_modeCount));
        break;
    case e_RoofCircleCtlCenter:
        if (t.PivotHnd() != nullptr) {
            double const* p = static_cast<double const*>(value);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                t.DirtyRecur();
                double const* w = t.ConvHndPosUCStoLW(p);
                t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
            }
        }
        break;
    case e_RoofCircleCtlRadiusA:
    case e_RoofCircleCtlRadiusB:
        if (t.SizeM() != nullptr)
            ArchStoreDistance(&t.SizeTag(id == e_RoofCircleCtlRadiusA ? CircToolSize::e_RadiusA
                                                                      : CircToolSize::e_RadiusB),
                              ArchValueDouble(value));
        break;
    case e_RoofCircleCtlShowDim:
        ArchStoreFlag(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim), in);
        break;
    default:
        if (!ArchIsUVCtl(id) || !ArchSetUV(c_arch_uv_roof, id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
