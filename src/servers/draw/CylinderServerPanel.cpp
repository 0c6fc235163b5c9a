#include "servers/draw/BoxServer.h"
#include "servers/draw/CylinderServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "objects/BoolObj.h"
#include "objects/prim/PrimOpt.h"
#include "options/CircToolSize.h"
#include "options/Opt.h"
#include "tool/construct/CircTool.h"

#include <cmath>

// The panel function table of the cylinder tool's panel.
st_XPanelFuncs* xpanfCylinder = nullptr;

namespace {

// clang-format off
st_XPanelControl const c_cyl_ctl[] = {
    {e_CtlSketchColor, "Sketch Color", "iPopChoice"},
    {e_CtlSurface, "Surface", "iPopChoice"},
    {e_CtlBoolMode, "Polygon Boolean", "iChoice"},
    {e_CtlReduce, "Reduce", "iBoolean"},
    {e_CylCtlPrimitive, "Primitive", "iChoice"},
    {e_CtlGeometryType, "Geometry Type", "iChoice"},
    {e_CylCtlSides, "Sides per Seg", "integer"},
    {e_CylCtlOffset, "Offset", "distance"},
    {e_CylCtlBaseMode, "Base Mode", "iChoice"},
    {e_CylCtlCenter, "Center", "distance3"},
    {e_CylCtlRadiusA, "Radius A", "distance"},
    {e_CylCtlRadiusB, "Radius B", "distance"},
    {e_CylCtl2D3D, "", "iChoice"},
    {e_CylCtlDepth, "Depth", "distance"},
    {e_CtlMakeUV, "Make UV Map", "iBoolean"},
    {e_CtlRealWorld, "Real-World Size", "iBoolean"},
    {e_CtlUSize, "U Size", "distance"},
    {e_CtlVSize, "V Size", "distance"},
    {e_CylCtlShowDim, "Show Dimension", "iBoolean"},
    {0, nullptr, nullptr}};
// clang-format on

char const* const c_cyl_geometry_names[] = {"polygons", "nurbs", nullptr};
char const* const c_cyl_bool_names[] = {"off", "add", "sub", "int", nullptr};
char const* const c_cyl_prim_names[] = {"Cylinder", "Cone", "Tube", nullptr};
char const* const c_cyl_base_names[] = {"Radius", "Diameter", "3point", "Elliptic", nullptr};
char const* const c_cyl_dim_names[] = {"2D", "3D", nullptr};

void* const c_cyl_hints[] = {ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CtlGeometryType),
                             ServerHintPtr(c_cyl_geometry_names),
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
                             ServerHintPtr(c_cyl_bool_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CylCtlPrimitive),
                             ServerHintPtr(c_cyl_prim_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CylCtlBaseMode),
                             ServerHintPtr(c_cyl_base_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_NAMES),
                             ServerHintWord(e_CylCtl2D3D),
                             ServerHintPtr(c_cyl_dim_names),
                             nullptr,
                             ServerHintWord(VH_XPHINT_CHOICE_STYLE),
                             ServerHintWord(e_CylCtlBaseMode),
                             ServerHintWord(1),
                             ServerHintWord(VH_XPHINT_GROUP_END),
                             ServerHintWord(e_CtlSurface),
                             ServerHintWord(e_CtlReduce),
                             ServerHintWord(e_CylCtlOffset),
                             ServerHintWord(e_CylCtlDepth),
                             ServerHintWord(e_CtlVSize),
                             nullptr,
                             nullptr};

int CylPanelInt(int set, int tag) {
    int const* v = ServerTagInt(ServerOptSetTag(set, tag));
    return v != nullptr ? *v : 0;
}

bool CylPanelPolygons() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v == nullptr || *v == 0;
}

// Stores value in the option's int, wrapped into 0 .. n - 1, and marks it changed.
void CylStoreWrapped(Tag* tag, int value, int n) {
    if (tag != nullptr)
        if (int* v = tag->IntDirt()) *v = ((value % n) + n) % n;
}

// Stores a distance into a tool tag, marking it changed; a non-finite entry is not taken.
void CylStoreDist(Tag& tag, double value) {
    if (!std::isfinite(value)) return;
    if (tag.GetDirt() == nullptr) return;
    if (double* v = ServerTagDouble(&tag)) *v = value;
}

} // namespace

void* PanelCylinder(void* inst) {
    static std::vector<st_XPanelData> const cdata = ServerPanelData(c_cyl_ctl);
    ServerPanelDesc const desc{c_cyl_ctl, cdata.data(), &GetCylinder, &SetCylinder, c_cyl_hints, 0};
    return ServerPanel(xpanfCylinder, desc, inst);
}

void* GetCylinder(void* inst, unsigned long id) {
    auto* d = static_cast<st_CylinderData*>(inst);
    if (d == nullptr) return nullptr;
    CircTool& t = *d->tool;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        return ServerGetCommon(id);
    case e_CtlBoolMode:
        return CylPanelPolygons()
                   ? ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode))
                   : nullptr;
    case e_CtlReduce:
        if (CylPanelInt(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode) == 0) return nullptr;
        return ServerTagInt(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce));
    case e_CylCtlPrimitive:
        return ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Prim));
    case e_CtlGeometryType:
        return ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    case e_CylCtlSides:
        return CylPanelPolygons() ? ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Sides))
                                  : nullptr;
    case e_CylCtlOffset:
        if (CylPanelInt(Opt::e_Cyl, CylObjOpt::e_Prim) != 2) return nullptr;
        return ServerTagDouble(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Offset));
    case e_CylCtlBaseMode:
        return t.TagM(CircTool::e_TagMode).IntM();
    case e_CylCtlCenter: {
        Hnd* h = t.PivotHnd();
        return h != nullptr ? t.ConvHndPosLWtoUCS(&h->m_pos.x) : nullptr;
    }
    case e_CylCtlRadiusA:
        return t.RadiusA_MP();
    case e_CylCtlRadiusB:
        return t.RadiusB_MP();
    case e_CylCtl2D3D:
        return t.TagM(CsTool::e_DepthType).IntM();
    case e_CylCtlDepth:
        return t.RadiusC_MP();
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        return ServerPrimGetUV(id);
    case e_CylCtlShowDim:
        return ServerTagInt(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim));
    default:
        return nullptr;
    }
}

int SetCylinder(void* inst, unsigned long id, void* value) {
    auto* d = static_cast<st_CylinderData*>(inst);
    if (d == nullptr) return VH_XPSET_IGNORED;
    CircTool& t = *d->tool;
    int const in = value != nullptr ? *static_cast<int const*>(value) : 0;
    // Distances arrive as doubles, every other value as an int.
    double const dv = value != nullptr && (id == e_CylCtlOffset || id == e_CylCtlRadiusA ||
                                           id == e_CylCtlRadiusB || id == e_CylCtlDepth)
                          ? *static_cast<double const*>(value)
                          : 0.0;
    switch (id) {
    case e_CtlSketchColor:
    case e_CtlSurface:
        ServerSetCommon(id, value);
        break;
    case e_CtlBoolMode:
        CylStoreWrapped(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_BoolMode), in, 5);
        break;
    case e_CtlReduce:
        CylStoreWrapped(ServerOptSetTag(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), in != 0, 2);
        break;
    case e_CylCtlPrimitive:
        CylStoreWrapped(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Prim), in, 3);
        break;
    case e_CtlGeometryType:
        CylStoreWrapped(ServerOptTag(Opt::e_PolygonsNurbs), in, 2);
        break;
    case e_CylCtlSides:
        // Fewer than one side per segment makes no ring: raised to 1, and the panel shows it.
        if (Tag* tag = ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Sides))
            if (int* v = tag->IntDirt()) *v = in < 1 ? 1 : in;
        if (value != nullptr && in < 1) *static_cast<int*>(value) = 1;
        break;
    case e_CylCtlOffset:
        if (std::isfinite(dv))
            if (double* v = ServerTagDouble(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Offset)))
                *v = dv;
        break;
    case e_CylCtlBaseMode: {
        int const m =
            ((in % CircTool::c_modeCount) + CircTool::c_modeCount) % CircTool::c_modeCount;
        CylStoreWrapped(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_Mode), m, CircTool::c_modeCount);
        t.ChangeMode(m);
        break;
    }
    case e_CylCtlCenter:
        if (value != nullptr && t.PivotHnd() != nullptr) {
            double const* p = static_cast<double const*>(value);
            if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) {
                double const* w = t.ConvHndPosUCStoLW(p);
                t.ToolCSysOriginModif(Vec3<double>(w[0], w[1], w[2]));
            }
        }
        break;
    case e_CylCtlRadiusA:
    case e_CylCtlRadiusB:
        if (t.SizeM() != nullptr)
            CylStoreDist(t.SizeTag(id == e_CylCtlRadiusA ? CircToolSize::e_RadiusA
                                                         : CircToolSize::e_RadiusB),
                         dv);
        break;
    case e_CylCtl2D3D:
        if (int* v = t.TagM(CsTool::e_DepthType).IntM()) {
            *v = ((in % 2) + 2) % 2;
            t.TagM(CsTool::e_DepthType).GetDirt();
        }
        break;
    case e_CylCtlDepth:
        CylStoreDist(static_cast<Tag&>(t.TagM(CsTool::e_Depth)), dv);
        break;
    case e_CtlMakeUV:
    case e_CtlRealWorld:
    case e_CtlUSize:
    case e_CtlVSize:
        ServerPrimSetUV(id, value);
        break;
    case e_CylCtlShowDim:
        CylStoreWrapped(ServerOptSetTag(Opt::e_Cyl, CylObjOpt::e_ShowDim), in != 0, 2);
        break;
    default:
        return VH_XPSET_IGNORED;
    }
    return ServerSetTaken(d->tool, d->codes);
}
