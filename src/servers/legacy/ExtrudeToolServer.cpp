#include "servers/legacy/ExtrudeToolServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/PolNormal.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/st_UV_OPTIONS.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "servers/frame/ServerUV.h"
#include "snap/CSnap.h"

#include <cmath>

namespace {

ServerToolFuncs s_extrude_tool_funcs{{&DoneExtrude, &DrawExtrude, &HelpExtrude, &DirtyExtrude,
                                      &CountExtrude, &HandleExtrude, nullptr, &AdjustExtrude,
                                      &DownExtrude, nullptr, nullptr, &EventExtrude, &PanelExtrude},
                                     &TestExtrude,
                                     &BuildExtrude,
                                     &EndExtrude};

constexpr auto& ExtrudeToolData = ServerCalls<st_ExtrudeToolData>::Data;

// What GObj::Extrude is handed as its fourth value; it does not read it.
constexpr int c_extrude_unused = 8;

int ExtrudeLegInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}

// Both models read again: the snap model with its topology, the working model with the
// selected elements of the primary layer and its curves, groups, polygons, UVs and topology.
void ExtrudeToolRead(st_ExtrudeToolData& d, st_MeshEditOp* op) {
    d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
    d.snap->AllocObjectTopo(false);
    d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    d.work->Alloc(true, true, true, true, true, false);
}

// Why the vector cannot sweep the selected faces: it runs in the plane of one of them, which it
// would sweep into walls of no height and a copy lying on the face. A rise off the face's plane
// shorter than the smallest length the tool builds (the view threshold it extrudes by at all)
// counts as none. Null when it rises off every selected face.
char const* ExtrudeToolInFacePlane(GObj const& work, Vec3<double> const& v, double least) {
    Polys const& ps = work.m_polys;
    for (int i = 0; i < ps.m_pols.Length(); ++i) {
        Pol const* pol = ps.m_pols[i];
        Vec3<double> n;
        if (pol == nullptr || !PolNormal(ps.m_pnts, pol->m_polPnt, n)) continue;
        if (!(std::fabs(v.Dot(n)) > least))
            return "The path runs in the plane of a selected face: it would sweep the face into "
                   "walls of no height. Draw the path off the face's plane; nothing is built.";
    }
    return nullptr;
}

} // namespace

int Activate_w_ExtrudeTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ExtrudeToolData> d(version, global, local, s_extrude_tool_funcs);
    if (!d) return d.result;
    LegacyMakeTwoShape(d->primary, d->snapMesh, d->work, d->snap);
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeLine;
    t->IniDefBut();
    return ServerToolReady(*t, d->codes);
}

void DoneExtrude(void* inst) {
    ServerDone<st_ExtrudeToolData>(inst, &st_ExtrudeToolData::tool, &st_ExtrudeToolData::snap,
                                   &st_ExtrudeToolData::work, &st_ExtrudeToolData::snapMesh,
                                   &st_ExtrudeToolData::primary);
}

void DrawExtrude(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_ExtrudeToolData>(inst, access, [](st_ExtrudeToolData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, ExtrudeLegInt(LegacyLeg::c_extrude_show_dim) != 0);
    });
}

char const* BuildExtrude(void* inst, st_MeshEditOp* op) {
    st_ExtrudeToolData& d = ExtrudeToolData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) ExtrudeToolRead(d, op);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    double const* v = d.tool->CalcOffsetVecMP();
    if (v == nullptr) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    Vec3<double> const vec(v[0], v[1], v[2]);
    if (char const* why = ExtrudeToolInFacePlane(*d.work, vec, ServerViewThresh())) {
        ServerJudgeResult(why, false, false);
        return ServerBuildEnd(d.codes);
    }
    int const* type = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    double const* freeze = ServerTagDouble(ServerOptTag(Opt::e_FreezeErr));
    st_UV_OPTIONS uv;
    ServerUVOptions({LegacyLeg::c_extrude_uv, LegacyLeg::c_extrude_uv_cell}, uv);
    char const* map = get_active_UVmap_name();
    d.work->Extrude(type != nullptr ? ServerWrapChoice(*type, 2) : 0, vec,
                    freeze != nullptr ? *freeze : 0.05, c_extrude_unused, ServerViewThresh(),
                    ExtrudeLegInt(LegacyLeg::c_extrude_extend), map != nullptr ? map : "", uv);
    return ServerBuildEnd(d.codes);
}

void EndExtrude(void* inst, int /*keep*/) {
    st_ExtrudeToolData& d = ExtrudeToolData(inst);
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes, ServerEndSnap::Geometry);
}
