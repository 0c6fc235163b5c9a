#include "servers/draw/BoxServer.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/OldLibFile.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/BoolObj.h"
#include "objbase/GObj.h"
#include "objects/prim/PrimOpt.h"
#include "objects/prim/_PrimObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/PrimOpt.h"
#include "scene/Ucs.h"
#include "servers/frame/LibServerKit.h"
#include "servers/frame/ServerRows.h"
#include "snap/CSnap.h"
#include "tool/construct/RectTool.h"

#include <algorithm>

namespace {

ServerToolFuncs s_box_tool{{&DoneBox, &DrawBox, &HelpBox, &DirtyBox, &CountBox, &HandleBox, nullptr,
                            &AdjustBox, &DownBox, nullptr, nullptr, &EventBox, &PanelBox},
                           &TestBox,
                           &BuildBox,
                           &EndBox};

// The legacy block's library records of the four primitives, in the order of "Prim".
constexpr std::size_t c_box_lib_records[] = {704, 736, 768, 800};
constexpr int c_box_lib_record_count = 4;

constexpr auto& BoxData = ServerCalls<st_BoxData>::Data;

// A library shape fitted into the rectangle in the primitive's own frame (that of the box the
// builder makes): a 2D shape's closed curves become faces over the rectangle, extruded by the
// depth unless flat; a 3D shape's polygons and surfaces are stretched into the box.
void BoxFitShape(_PrimObj& box, Shape& shape, int prim, RectTool const& t, bool polygons, bool flat,
                 double freezeErr, double tol) {
    CSys<double> fit;
    t.CalcTransfCSysXY(fit);
    Vec3<double> const up(0, 0, 1);
    if (prim == e_BoxPrimLib2D) {
        Curs* src = shape.CursMP();
        if (src == nullptr || src->CurCount() == 0) return;
        // Grouping renumbers the segments it is given: the library's shape stays untouched.
        Curs curves(*src);
        CGroups groups(curves, e_PAxisPosZ, tol);
        if (polygons)
            GObj::CONVERT_Groups_Polys(box.m_polys, groups, freezeErr, true, up, tol, nullptr);
        else
            GObj::CONVERT_Groups_Nurbs(box.m_polys, groups, true, up, tol);
        box.m_polys.TransfRightCStoPlatfCS(fit);
        if (!flat) {
            box.m_polys.m_polTopo.AllocPntPolI();
            box.ExtrudeUV(nullptr, fit.k, 0, tol, nullptr);
        }
        return;
    }
    Polys* src = shape.PolysMP();
    if (src == nullptr) return;
    // Polygons and surfaces both: a shape made of NURBS surfaces keeps them.
    box.m_polys.AddPolysNurbsUV(*src, true, true, false);
    box.m_polys.TransfRightCStoPlatfCS(fit);
}

} // namespace

int Activate_w_BoxTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_BoxData> d(version, global, local, s_box_tool);
    if (!d) return d.result;
    ServerPrimMakeModels(*d);
    RectTool* t = d->tool = new RectTool();
    if (Tag* mode = ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_Mode)) t->IniModeSize(*mode, false);
    if (Tag* size = ServerOptTag(Opt::e_RectSize)) t->SetSize(*size);
    Tag& depth = ServerPrimLinkDepth(*t);
    ServerPrimBindBool(*d, depth);
    d->lib = ServerMakeLibrary(*d->primary, c_box_lib_records, c_box_lib_record_count,
                               ServerPrimOptInt(Opt::e_Box, BoxObjOpt::e_Prim));
    if (Tag* o = ServerOptSetTag(Opt::e_Box, BoxObjOpt::e_OrientHV))
        static_cast<Tag&>(t->TagM(CsTool::e_OrientHV)).ConnectOptRecur(*o);
    // The tool reads the current shape through the library (its "DEF" size, a 3D shape's height).
    t->m_shapeLib = d->lib;
    t->IniDefBut();
    if (Tag* fix = ServerOptTag(Opt::e_Fix)) t->IniFix(*fix);
    return ServerToolReady(*t, d->codes);
}

void DoneBox(void* inst) {
    ServerDone<st_BoxData>(inst, &st_BoxData::tool, &st_BoxData::lib, &st_BoxData::snap,
                           &st_BoxData::work, &st_BoxData::snapMesh, &st_BoxData::primary);
}

void DrawBox(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_BoxData>(inst, access, [](st_BoxData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ServerPrimOptInt(Opt::e_Box, BoxObjOpt::e_ShowDim) != 0);
        // A loaded shape brought its materials into the sink: their colours go to the host.
        if (ServerLibShape(d.lib) != nullptr && lw_wrap.m_obj != nullptr)
            d.primary->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildBox(void* inst, st_MeshEditOp* op) {
    st_BoxData& d = BoxData(inst);
    bool const polygons = ServerPrimBuildBegin(d, op);

    double const tol = ServerViewThresh();
    RectTool& t = *d.tool;
    CSys<double> cs;
    // A side is no side below the least size the panel takes ("Width" and "Height"), whatever
    // the view's threshold: a side typed at that size builds.
    double const side = std::min(tol, c_row_least_size);
    if (op == nullptr || op->editState == nullptr || !t.IsPhased() || !(t.SizeX() >= side) ||
        !(t.SizeY() >= side) || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    int const prim = ServerPrimOptInt(Opt::e_Box, BoxObjOpt::e_Prim);
    if (prim < e_BoxPrimBox || prim > e_BoxPrimLib3D) return ServerBuildEnd(d.codes);
    // A library primitive without a shape to take writes nothing.
    Shape* shape = prim >= e_BoxPrimLib2D ? ServerLibShape(d.lib) : nullptr;
    if (prim >= e_BoxPrimLib2D && shape == nullptr) return ServerBuildEnd(d.codes);

    double const depth = t.DepthType() == 1 ? t.Depth() : 0.0;
    bool const flat = !(t.DepthType() == 1 && t.Depth() != 0.0);
    Opt const* opt = g_opt.m_obj;
    int const sketch = ServerPrimSketch();
    double const freezeErr = opt != nullptr ? opt->Number(Opt::e_FreezeErr) : 0.0;
    st_UV_OPTIONS uv;
    ServerPrimUVOptions(uv);

    d.primary->BuildBegin(*lw_wrap.m_obj);
    _PrimObj box(*d.primary);
    if (prim <= e_BoxPrimPyr) {
        box.AllocBox(polygons ? 0 : 1, prim, t.SizeOrientX(), t.SizeOrientY(), depth, sketch,
                     get_active_UVmap_name(), uv);
    } else {
        BoxFitShape(box, *shape, prim, t, polygons, flat, freezeErr, tol);
    }
    // The builder makes the box facing inwards in its own frame, for the tool frame, which is
    // left-handed (i across j points against k): taken into it unturned, the box rises along
    // the work plane's normal with its faces outwards, so that a boolean subtracts what it
    // should (with the third axis turned the solid came out inside out). A library shape is
    // fitted facing outwards with its depth along the fitting frame's -z: the tool frame's
    // third axis turned brings it up the normal, mirrored, so its faces point outwards too.
    CSys<double> place = cs;
    if (prim >= e_BoxPrimLib2D) place.k = -place.k;
    box.m_polys.TransfAuto(place);
    CSys<double> const plane = ServerWorkPlane(t, cs);
    box.WriteLegacy(e_RTBOOL(d.autobool.Mode()), flat, freezeErr,
                    ServerPrimOptInt(Opt::e_BoolOpt, BoolObjOpt::e_Reduce), d.work, plane, false,
                    tol, &uv);
    return ServerBuildEnd(d.codes);
}

void EndBox(void* inst, int /*keep*/) {
    st_BoxData& d = BoxData(inst);
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
