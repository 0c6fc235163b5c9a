#include "servers/draw/BoxServer.h"
#include "servers/draw/SphereServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "tool/construct/CircTool.h"

#include <cmath>

// The panel function table of the sphere tool's panel.
st_XPanelFuncs* xpanfSphere = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_sph_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_SphCtlSides, "Sides per Seg", "integer"},
    {e_SphCtlBaseMode, "Base Mode", "iChoice"},
    {e_SphCtlCenter, "Center", "distance3"},
    {e_SphCtlRadiusA, "Radius A", "distance"},
    {e_SphCtlRadiusB, "Radius B", "distance"},
    {e_SphCtlDepth, "Depth", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_SphCtlShowRad, "show radius (diameter)", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_sph_geometry_names[] = {"polygons", "nurbs", nullptr};
char const* const c_sph_bool_names[] = {"off", "add", "sub", "int", nullptr};
char const* const c_sph_prim_names[] = {"Sphere", "Cone", "Tube", nullptr};
char const* const c_sph_base_names[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};

void* const c_sph_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlGeometryType),
                             ServerHintPtr(c_sph_geometry_names),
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
                             ServerHintPtr(c_sph_bool_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_SphCtlBaseMode),
                             ServerHintPtr(c_sph_base_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                             ServerHintWord(e_SphCtlBaseMode),
                             ServerHintWord(1),
                             ServerHintWord(VH_XPHINT_GROUP_END),
                             ServerHintWord(e_CtlSurface),
                             ServerHintWord(e_CtlBoolMode),
                             ServerHintWord(e_SphCtlSides),
                             ServerHintWord(e_SphCtlDepth),
                             ServerHintWord(e_CtlVSize),
                             nullptr,
                             nullptr};

bool SphPanelPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// Stores value in the option's int, wrapped into 0 .. n - 1, and marks it changed.
void SphStoreWrapped(Tag* tag, int value, int n) {
    if (tag != nullptr)
        if (int* v = tag->IntDirt()) *v = ((value % n) + n) % n;
}

// Stores a distance into a tool tag, marking it changed; a non-finite entry is not taken.
void SphStoreDist(Tag& tag, double value) {
    if (!std::isfinite(value)) return;
    if (tag.GetDirt() == nullptr) return;
    if (double* v = ServerTagDouble(&tag)) *v = value;
}

} // namespace

void* PanelSphere(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_sph_ctl);
    ServerPanelDesc const desc{c_sph_ctl, cdata.data(), &GetSphere, &SetSphere, c_sph_hints, 0};
    return ServerPanel(xpanfSphere, desc, inst);
}

void* GetSphere(void* inst, unsigned long id) {
    auto* d = static_cast<st_SphereData*>(inst);
    if (d == nullptr) return nullptr;
    CircTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        return ServerGetCommon(id);
    case e_CtlBoolMode:
        return SphPanelPolygons()
                   ? ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
                   : nullptr;
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_SphCtlSides:
        return SphPanelPolygons() ? ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Sides))
                                  : nullptr;
    case e_SphCtlBaseMode:
        return t.TagM(CircTool::e_TagMode).IntM();
    case e_SphCtlCenter: {
        Hnd* h = t.PivotHnd();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    case e_SphCtlRadiusA:
        return t.RadiusA_MP();
    case e_SphCtlRadiusB:
        return t.RadiusB_MP();
    case e_SphCtlDepth:
        return t.RadiusC_MP();
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        return ServerPrimGetUV(id);
    case e_SphCtlShowRad:
        return ServerTagInt(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_ShowRad));
    default:
        return nullptr;
    }
}

int SetSphere(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_SphereData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    CircTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    // Distances arrive as doubles, every other value as an int.
    double const dv =
        value != nullptr && (id == e_SphCtlRadiusA || id == e_SphCtlRadiusB || id == e_SphCtlDepth)
            ? *static_cast<double const*>(value)
            : 0.0;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        ServerSetCommon(id, value);
        break;
    case e_CtlBoolMode:
        SphStoreWrapped(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode), in, 5);
        break;
    case e_CtlGeometryType:
        SphStoreWrapped(ServerOptTag(Opt::e_PolygonsNurbs), in, 2);
        break;
    case e_SphCtlSides:
        // Fewer than one side per segment makes no ring: raised to 1, and the panel shows it.
        if (Tag* tag = ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Sides))
            if (int* v = tag->IntDirt()) *v = in < 1 ? 1 : in;
        if (value != nullptr && in < 1) *static_cast<int*>(value) = 1;
        break;
    case e_SphCtlBaseMode: {
        int const m =
            ((in % CircTool::c_modeCount) + CircTool::c_modeCount) % CircTool::c_modeCount;
        SphStoreWrapped(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_Mode), m, CircTool::c_modeCount);
        t.ChangeMode(m);
        break;
    }
    case e_SphCtlCenter:
        if (value != nullptr && t.PivotHnd() != nullptr) {
            double const* p = static_cast<double const*>(value);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                double const* w = t.ConvHndPosUCStoLW(p);
                t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
            }
        }
        break;
    case e_SphCtlRadiusA:
    case e_SphCtlRadiusB:
        if (t.SizeM() != nullptr)
            SphStoreDist(t.SizeTag(id == e_SphCtlRadiusA ? CircToolSize::e_RadiusA
                                                         : CircToolSize::e_RadiusB),
                         dv);
        break;
    case e_SphCtlDepth:
        SphStoreDist(static_cast<Tag&>(t.TagM(CsTool::e_Depth)), dv);
        break;
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        ServerPrimSetUV(id, value);
        break;
    case e_SphCtlShowRad:
        SphStoreWrapped(ServerOptSetTag(Opt::e_Sph, SphObjOpt::e_ShowRad), in != 0, 2);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
