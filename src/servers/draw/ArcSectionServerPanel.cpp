#include "servers/draw/ArcSectionServer.h"
#include "servers/draw/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/ArcToolSize.h"
#include "options/Opt.h"
#include "options/PrimOpt.h"
#include "scene/Hnd.h"
#include "tool/construct/ArcTool.h"

#include <cmath>

// The panel function table of the arc section tool's panel.
st_XPanelFuncs* xpanfArcSection = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_arcsec_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlReduce, "Reduce", "iBoolean"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_ArcSecCtlSides, "Sides per Seg", "integer"},
    {e_ArcSecCtlInvert, "Inverted Mode", "iBoolean"},
    {e_ArcSecCtlInvRad, "Inverted Radius", "distance"},
    {e_ArcSecCtlMode, "Mode", "iChoice"},
    {e_ArcSecCtlCenter, "Center", "distance3"},
    {e_ArcSecCtlRadius, "Radius", "distance"},
    {e_ArcSecCtlAngle, "Angle", "angle"},
    {e_ArcSecCtl2D3D, "", "iChoice"},
    {e_ArcSecCtlDepth, "Depth", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_ArcSecCtlShowDim, "Show Dimension", "iBoolean"},
    {e_ArcSecCtlShowAng, "Show Angle", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_arcsec_mode_names[] = {"3point", "tangent", "angle", nullptr};
char const* const c_arcsec_dim_names[] = {"2D", "3D", nullptr};

void* const c_arcsec_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlGeometryType),
                                ServerHintPtr(c_server_prim_geometry_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlSketchColor),
                                ServerHintPtr(c_server_sketch_color_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_POPUP_FUNCS),
                                ServerHintWord(e_CtlSurface),
                                ServerHintFunc(&get_surfcount),
                                ServerHintFunc(&get_surfname),
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_CtlBoolMode),
                                ServerHintPtr(c_server_prim_bool_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_ArcSecCtlMode),
                                ServerHintPtr(c_arcsec_mode_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_NAMES),
                                ServerHintWord(e_ArcSecCtl2D3D),
                                ServerHintPtr(c_arcsec_dim_names),
                                nullptr,
                                ServerHintWord(VH_XPHINT_GROUP_END),
                                ServerHintWord(e_CtlSurface),
                                ServerHintWord(e_CtlReduce),
                                ServerHintWord(e_ArcSecCtlInvRad),
                                ServerHintWord(e_ArcSecCtlDepth),
                                ServerHintWord(e_CtlVSize),
                                nullptr,
                                nullptr};

Tag* ArcSecSetTag(int tag) {
    return ServerOptSetTag(Opt::e_Arcsec, tag);
}

// Moves the whole arc so that its centre lies at w (world): every handle by the same step, and
// the tool frame's origin with them, so that later drags start from the moved arc.
void ArcSecMoveCentre(ArcTool& t, Vec3<double> const& w) {
    Hnd* pivot = t.PivotHnd();
    if (pivot == nullptr) return;
    Vec3<double> const step = w - pivot->m_pos;
    for (SObject<Hnd>& slot : t.m_slot)
        if (Hnd* h = slot.m_obj) {
            h->m_pos = h->m_pos + step;
            h->m_down = h->m_down + step;
        }
    t.ToolCSysOriginModif(w);
}

} // namespace

void* PanelArcSection(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_arcsec_ctl);
    ServerPanelDesc const desc{c_arcsec_ctl,   cdata.data(),   &GetArcSection,
                               &SetArcSection, c_arcsec_hints, 0};
    return ServerPanel(xpanfArcSection, desc, inst);
}

void* GetArcSection(void* inst, unsigned long id) {
    auto* d = static_cast<st_ArcSectionData*>(inst);
    if (d == nullptr) return nullptr;
    ArcTool& t = *d->tool;
    switch (id) {
    case e_ArcSecCtlSides:
        return ServerPrimPolygons() ? ServerTagInt(ArcSecSetTag(ArcsecObjOpt::e_Sides)) : nullptr;
    case e_ArcSecCtlInvert:
        return ServerTagInt(ArcSecSetTag(ArcsecObjOpt::e_Invert));
    case e_ArcSecCtlInvRad:
        if (ServerPrimOptInt(Opt::e_Arcsec, ArcsecObjOpt::e_Invert) == 0) return nullptr;
        return ServerTagDouble(ArcSecSetTag(ArcsecObjOpt::e_InvRad));
    case e_ArcSecCtlMode:
        return t.TagM(ArcTool::e_TagMode).IntM();
    case e_ArcSecCtlCenter: {
        Hnd* h = t.PivotHnd();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    case e_ArcSecCtlRadius:
        return ServerTagDouble(&t.SizeTag(ArcToolSize::e_Radius));
    case e_ArcSecCtlAngle:
        return ServerTagDouble(&t.SizeTag(ArcToolSize::e_Angle));
    case e_ArcSecCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_ArcSecCtlDepth:
        if (t.DepthType() != 1) return nullptr;
        return ServerTagDouble(ServerOptSetTag(Opt::e_Prim, PrimOpt::e_Depth));
    case e_ArcSecCtlShowDim:
        return ServerTagInt(ArcSecSetTag(ArcsecObjOpt::e_ShowDim));
    case e_ArcSecCtlShowAng:
        return ServerTagInt(ArcSecSetTag(ArcsecObjOpt::e_ShowAng));
    default:
        return ServerPrimGetCommon(id);
    }
}

int SetArcSection(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_ArcSectionData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    ArcTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    // Distances and angles arrive as doubles, every other value as an int.
    double const dv = value != nullptr && (id == e_ArcSecCtlRadius || id == e_ArcSecCtlAngle ||
                                           id == e_ArcSecCtlDepth)
                          ? *static_cast<double const*>(value)
                          : 0.0;
    switch (id) {
    case e_ArcSecCtlSides:
        // Fewer than one side per segment makes no arc: raised to 1, and the panel shows it.
        if (Tag* tag = ArcSecSetTag(ArcsecObjOpt::e_Sides))
            if (int* v = tag->IntDirt()) *v = in < 1 ? 1 : in;
        if (value != nullptr && in < 1) *static_cast<int*>(value) = 1;
        break;
    case e_ArcSecCtlInvert:
        ServerPrimStoreFlag(ArcSecSetTag(ArcsecObjOpt::e_Invert), in);
        break;
    case e_ArcSecCtlInvRad:
        ServerPrimStoreLength(ArcSecSetTag(ArcsecObjOpt::e_InvRad), static_cast<double*>(value));
        break;
    case e_ArcSecCtlMode:
        t.ChangeMode(in);
        break;
    case e_ArcSecCtlCenter:
        if (value != nullptr && t.PivotHnd() != nullptr) {
            double const* p = static_cast<double const*>(value);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                double const* w = t.ConvHndPosUCStoLW(p);
                ArcSecMoveCentre(t, Vec3<double>(w[0], w[1], w[2]));
            }
        }
        break;
    case e_ArcSecCtlRadius:
        // A radius is a length: a negative or non-finite entry is not taken.
        if (std::isfinite(dv) && dv >= 0.0) ArcCircSetDirt(t.SizeTag(ArcToolSize::e_Radius), dv);
        break;
    case e_ArcSecCtlAngle:
        if (std::isfinite(dv)) ArcCircSetDirt(t.SizeTag(ArcToolSize::e_Angle), dv);
        break;
    case e_ArcSecCtl2D3D:
        if (int* v = t.TagM(CsTool::e_DepthType).IntM()) {
            *v = ServerWrapChoice(in, 2);
            t.TagM(CsTool::e_DepthType).GetDirt();
        }
        break;
    case e_ArcSecCtlDepth:
        if (std::isfinite(dv))
            if (t.TagM(CsTool::e_Depth).GetDirt() != nullptr)
                if (double* v = ServerTagDouble(static_cast<Tag*>(&t.TagM(CsTool::e_Depth))))
                    *v = dv;
        break;
    case e_ArcSecCtlShowDim:
        ServerPrimStoreFlag(ArcSecSetTag(ArcsecObjOpt::e_ShowDim), in);
        break;
    case e_ArcSecCtlShowAng:
        ServerPrimStoreFlag(ArcSecSetTag(ArcsecObjOpt::e_ShowAng), in);
        break;
    default:
        if (!ServerPrimSetCommon(id, value)) return VH_XPSET_IGNORED;
        break;
    }
    return ServerSetTaken(d->tool, d->codes);
}
