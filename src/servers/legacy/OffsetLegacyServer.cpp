#include "servers/legacy/OffsetLegacyServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/CSys.h"
#include "base/Container.h"
#include "base/DynamicArray.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/HndParam.h"
#include "mesh/smesh/SMesh.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"

#include <cmath>

namespace {

ServerToolFuncs s_offset_funcs{{&DoneOffset, &DrawOffset, &HelpOffset, &DirtyOffset, &CountOffset,
                                &HandleOffset, nullptr, &AdjustOffset, &DownOffset, nullptr,
                                &UpOffset, &EventOffset, &PanelOffset},
                               &TestOffset,
                               &BuildOffset,
                               &EndOffset};

constexpr auto& OffsetData = ServerCalls<st_OffsetData>::Data;

int OffsetLegInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}

// The tolerance of the approximated offsets of curved pieces; 0 (exact) without Approximation.
double OffsetApproxTol() {
    if (options.m_obj == nullptr || OffsetLegInt(LegacyLeg::c_offset_approx) == 0) return 0.0;
    return options.m_obj->Double(LegacyLeg::c_offset_tol);
}

// The curves: the runs of segments with a distance grouped by plane and offset. In double mode
// the offset curves replace their sources, which leave the host.
void OffsetCurves(st_OffsetData& d, DynamicArray<double>& dists, int mode, double approx,
                  double tol) {
    Curs& src = d.snap->m_curs;
    if (src.CurCount() == 0) return;
    // Before the first press (no view yet) the curves' own plane is taken.
    LwEvent const* ev = ServerEvent();
    int const view = ev != nullptr ? int(ev->PAxis()) : -1;
    e_PAxis const axis = view >= 0 && view <= e_PAxisPersp ? e_PAxis(view) : e_PAxisNone;
    // Where no view gives the plane of the offset, the curves' own plane is taken; the offset is
    // made as seen along a world axis, so curves on a plane turned off every axis are turned
    // onto the axis nearest its normal first, and the result turned back.
    CSys<double> turn;
    bool const turned =
        (axis == e_PAxisNone || axis == e_PAxisPersp) && src.CalcTurnOntoOwnPlane(turn);
    if (turned) src.TransfPointsWorldToCs(turn);
    Curs out;
    DynamicArray<int> replaced;
    {
        CGroups groups(src, static_cast<e_PAxis>(-1), tol);
        groups.AllocOffset(dists, axis, tol);
        if (groups.groups.Length() > 0)
            groups.MassOffset(out, &replaced, mode, true, dists, approx, tol);
    }
    if (turned) {
        src.TransfPointsCsToWorld(turn);
        out.TransfPointsCsToWorld(turn);
    }
    for (int i = 0; i < replaced.Length(); ++i) {
        int const c = replaced[i];
        if (c >= 0 && c < src.CurCount() && src.m_curs[c] != nullptr)
            d.primary->Remove(src.m_curs[c]->m_srcElem);
    }
    if (out.CurCount() > 0) d.primary->WriteCurs(out.m_curs, out.m_pnts, nullptr);
}

// The polygon edges: the faces around them pulled back on the smart mesh replace the faces they
// came from.
void OffsetEdges(st_OffsetData& d, Container<HndParam>& edges, int mode, double approx,
                 double tol) {
    Polys out(*d.primary);
    SMesh mesh;
    if (!LegacyEdgeMeshBegin(mesh, *d.snap, *d.primary, edges, tol)) return;
    mesh.Offset(out, mode, approx, tol);
    out.FSurfToPolys();
    d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
    d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
}

} // namespace

int Activate_OffsetLegacy(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_OffsetData> d(version, global, local, s_offset_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    d->tool = new SegTool(*d->snap);
    return ServerToolReady(*d->tool, d->codes);
}

void DoneOffset(void* inst) {
    ServerDone<st_OffsetData>(inst, &st_OffsetData::tool, &st_OffsetData::snap,
                              &st_OffsetData::primary);
}

void DrawOffset(void* inst, st_LWWireDrawAccess* access) {
    st_OffsetData& d = OffsetData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    bool const handles = OffsetLegInt(LegacyLeg::c_offset_show_hnd) != 0;
    bool const values = handles && OffsetLegInt(LegacyLeg::c_offset_show_dist) != 0;
    d.tool->Draw(vp, handles, values, true);
    d.codes.dirty = 0;
}

char const* BuildOffset(void* inst, st_MeshEditOp* op) {
    st_OffsetData& d = OffsetData(inst);
    if (LegacyBuildBegin(*d.primary, op))
        LegacyZonesFromSelection(*d.snap, *d.tool, LegacyPicks::SegmentsAndEdges, false);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    double const tol = ServerViewThresh();
    DynamicArray<int> segStart;
    DynamicArray<double> dists;
    Container<HndParam> edges;
    if (d.tool->ExportOffsetParam(segStart, dists, edges, tol)) {
        d.primary->BuildBegin();
        int const mode = ServerWrapChoice(OffsetLegInt(LegacyLeg::c_offset_mode), 2);
        double const approx = OffsetApproxTol();
        OffsetCurves(d, dists, mode, approx, tol);
        OffsetEdges(d, edges, mode, approx, tol);
    }
    LegacyCloseEdit(op);
    return ServerBuildEnd(d.codes);
}

void EndOffset(void* inst, int /*keep*/) {
    st_OffsetData& d = OffsetData(inst);
    LegacyEnd(d.snap, d.primary, d.tool, d.codes);
}
