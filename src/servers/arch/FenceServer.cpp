/*
 * Builds a fence along a clicked chain of points. Activation creates the models, the chain tool
 * and two shape libraries; each build then refreshes the snap model if needed, exports the chain
 * in the tool's frame, may drop it onto the terrain, lets a temporary FenceObj place the shapes,
 * and turns the result to world coordinates before writing it to the sink. The switches and depths
 * live in the legacy option block, not in the instance, and are read anew at each use, so a panel
 * change reaches the next build or draw without being passed on.
 */
#include "servers/arch/FenceServer.h"

#include "servers/arch/ArchServerKit.h"
#include "servers/frame/PrimServerKit.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "library/CShapeLibrary.h"
#include "library/Shape3D.h"
#include "mesh/boolean/CRay.h"
#include "mesh/polys/ShpInst.h"
#include "objects/railing/FenceObj.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "scene/Ucs.h"
#include "snap/CSnap.h"

#include <cmath>

namespace {

ServerToolFuncs s_fence_tool{{&DoneFence, &DrawFence, &HelpFence, &DirtyFence, &CountFence,
                              &HandleFence, nullptr, &AdjustFence, &DownFence, nullptr, nullptr,
                              &EventFence, &PanelFence},
                             &TestFence,
                             &BuildFence,
                             &EndFence};

// The settings' byte offsets in the legacy option block.
constexpr std::size_t c_fence_offsets[e_FenceSettingCount] = {2332, 2336, 2340, 2344, 2432, 2436};
// The depths are doubles read through other accessors than the integer settings, so they stand
// outside the table above.
constexpr std::size_t c_fence_off_depth = 2352;
constexpr std::size_t c_fence_off_column_depth = 2360;

constexpr auto& FenceData = ServerCalls<st_FenceData>::Data;

Tag* FenceOptTag(int tag) {
    return ServerOptSetTag(Opt::e_Fence, tag);
}

// The shape of a library when its switch is on and it loads; null otherwise.
Shape3D* FenceShape(CShapeLibrary& lib, bool on) {
    if (!on) return nullptr;
    auto* s = dynamic_cast<Shape3D*>(lib.ShapeMP());
    return FenceObj::IsShapeLoaded(s) ? s : nullptr;
}

// Drops every point (tool-frame coordinates, weighted) onto the terrain's highest polygon along
// the frame's third axis; a point without terrain below or above it keeps its height.
void FenceDropOnTerrain(FenceObj::Pts4& pts, CSys<double> const& cs, Polys& terrain, double tol) {
    for (int i = 0; i < pts.Length(); ++i) {
        Vec4<double>& p = pts[i];
        // The position is x, y and z divided by the weight: (4, 6, 0, 2) stands for (2, 3, 0). A
        // zero weight has no such position and is left alone.
        if (p.w == 0.0) continue;
        Vec3<double> world;
        cs.CalcPntCsToWorld(world, Vec3<double>(p.x / p.w, p.y / p.w, p.z / p.w));
        CRay ray(world, cs.k);
        if (ray.CutAxis(terrain, tol) <= 0 || ray.cuts.Length() == 0) continue;
        // Sorted by the distance along cs.k, so that the last cut is the highest. With cuts at -3,
        // 1 and 5 the point moves 5 along the axis.
        SortArray(ray.cuts.m_buffer, 0, ray.cuts.Length() - 1);
        Vec3<double> const moved = world + cs.k * ray.cuts[ray.cuts.Length() - 1].t;
        Vec3<double> local;
        cs.CalcPntWorldToCs(local, moved);
        // The weight is multiplied back in, as the point stays weighted: a local height of 5 at
        // weight 2 is stored as 10.
        p = Vec4<double>(local.x * p.w, local.y * p.w, local.z * p.w, p.w);
    }
}

} // namespace

// The setting indexes the offset table as it stands, so callers must pass a real setting and not
// e_FenceSettingCount.
int FenceSetting(e_FenceSetting s) {
    return ServerPrimLegInt(c_fence_offsets[s]);
}

void FenceSetSetting(e_FenceSetting s, int v) {
    ServerPrimLegSetInt(c_fence_offsets[s], v);
}

// Without the option block the depth reads 0, which stands for the shape's own.
double FenceDepth(bool column) {
    OptLeg const* leg = options.m_obj;
    return leg != nullptr ? leg->Double(column ? c_fence_off_column_depth : c_fence_off_depth)
                          : 0.0;
}

void FenceSetDepth(bool column, double v) {
    if (OptLeg* leg = options.m_obj)
        leg->SetDouble(column ? c_fence_off_column_depth : c_fence_off_depth, v);
}

int Activate_w_FenceTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_FenceData> d(version, global, local, s_fence_tool);
    if (!d) return d.result;
    d->primary = new LwElements();
    ServerMakeSnapModel(d->snapMesh, d->snap);
    NetTool* t = d->tool = new NetTool();
    t->IniMode(NetTool::e_ModeWorkPlane);
    Tag* step = FenceOptTag(FenceObjOpt::e_FenceStep);
    Tag* dist = FenceOptTag(FenceObjOpt::e_FenceStepDist);
    // Step snapping needs both the switch and the distance tag, so it is set up only when the two
    // exist.
    if (step != nullptr && dist != nullptr) t->SetStepSnap(*step, *dist, Vec2<int>(1, 2));
    if (Tag* offset = FenceOptTag(FenceObjOpt::e_FenceStepOffset)) t->SetStepOffset(*offset);
    t->IniStartEnd();
    t->IniTangent();
    // Both libraries are made on the snap model, which must therefore exist by now and outlive
    // them.
    d->fenceLib = ArchMakeLibrary(*d->snapMesh, OptLeg::c_off_lib_fence);
    d->columnLib = ArchMakeLibrary(*d->snapMesh, OptLeg::c_off_lib_column);
    return ServerToolReady(*t, d->codes);
}

void DoneFence(void* inst) {
    // The list runs from users to what they use, the reverse of their creation: the libraries and
    // the snapping engine stand before the snap model they rely on.
    ServerDone<st_FenceData>(inst, &st_FenceData::columnLib, &st_FenceData::fenceLib,
                             &st_FenceData::tool, &st_FenceData::snap, &st_FenceData::snapMesh,
                             &st_FenceData::primary);
}

int DownFence(void* inst, st_LWToolEvent* ev) {
    return ServerCalls<st_FenceData>::DownRefresh(inst, ev);
}

void DrawFence(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_FenceData>(inst, access, [](st_FenceData& d, LwViewport& vp) {
        LwEvent const* ev = ServerEvent();
        d.tool->DrawHelpers(vp, ev != nullptr && (ev->m_flags & 1) != 0,
                            FenceSetting(e_FenceShowDist) != 0, FenceSetting(e_FenceShowAng) != 0,
                            false, false, true);
        // The shapes' materials went to the sink with them: their colours go to the host.
        if (d.tool->IsPhased() && lw_wrap.m_obj != nullptr) d.primary->WriteMat(*lw_wrap.m_obj);
    });
}

char const* BuildFence(void* inst, st_MeshEditOp* op) {
    st_FenceData& d = FenceData(inst);
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) {
        // The sink only takes the edit, while the layers go into the snap model. The engine's
        // topology has to be rebuilt after that, because the terrain drop below casts against
        // d.snap->m_polys.
        d.primary->m_op = op;
        d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
        d.snap->AllocObjectTopo(false);
    }
    NetTool& t = *d.tool;
    FenceObj::Pts4 pts;
    SObject<FenceObj::Pts3> tangents;
    CSys<double> cs;
    Tag* stepDist = FenceOptTag(FenceObjOpt::e_FenceStepDist);
    Tag* stepOffset = FenceOptTag(FenceObjOpt::e_FenceStepOffset);
    // The order of these tests matters: the export fills pts and tangents and CalcToolRCSys fills
    // cs, so nothing below may run unless both succeed. The early way out still ends the build
    // properly through ServerBuildEnd.
    if (op == nullptr || op->editState == nullptr || stepDist == nullptr || stepOffset == nullptr ||
        !t.ExportChainCS(pts, tangents) || !t.CalcToolRCSys(cs))
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    // Lives for this build only; what is not written to the sink before the function returns is
    // gone.
    FenceObj fence(*d.primary);
    // A locked chain gets its first point once more, so that a segment leads back to the start: A,
    // B, C becomes A, B, C, A. The point is copied first because adding may move the array's
    // storage. Done before the terrain drop, so both copies land at the same height.
    if (t.IsLocked() && pts.Length() > 0) {
        Vec4<double> const first = pts[0];
        pts.Add(first, 1);
    }
    double const tol = ServerViewThresh();
    // Has to happen while the points are still in the tool's frame and before the shapes are
    // placed along them.
    if (FenceSetting(e_FenceTerrain) != 0) FenceDropOnTerrain(pts, cs, d.snap->m_polys, tol);
    Shape3D* column = FenceShape(*d.columnLib, FenceSetting(e_FenceColumnOn) != 0);
    Shape3D* shape = FenceShape(*d.fenceLib, FenceSetting(e_FenceOn) != 0);
    // The column comes before the fence in the shapes and in the depths alike: FenceDepth(true) is
    // the column's. Either shape may be null here, when it is switched off or not loaded.
    fence.AllocFence(*stepDist, *stepOffset, pts, tangents, column, shape, FenceDepth(true),
                     FenceDepth(false), t.TagC(NetTool::e_Start).Int() != 0,
                     t.TagC(NetTool::e_End).Int() != 0, FenceSetting(e_FenceLastSeg) != 0,
                     ArchShapeInstances() != 0 ? FenceObj::e_PlaceInstances
                                               : FenceObj::e_PlacePolys);
    // The placement frame mirrors: turned to world, the pieces are turned outwards again.
    fence.m_polys.TransfAuto(cs);
    fence.m_polys.Flip();
    d.primary->WritePolys(fence.m_polys.m_pols, fence.m_polys.m_maps, nullptr);
    d.primary->WriteSurfaces(fence.m_polys.m_surfs, fence.m_polys.m_pnts);
    // Shapes placed as instances are held apart from the polygons and need a write of their own.
    for (int i = 0; i < fence.m_polys.m_shpInsts.Length(); ++i)
        if (ShpInst* s = fence.m_polys.m_shpInsts[i]) d.primary->WriteShpInst(*s);
    return ServerBuildEnd(d.codes);
}

// Clears the same things whether the edit is kept or not. The engine lets go of its objects before
// the model under it is emptied. The objects themselves stay allocated until DoneFence, so the
// tool can be used again.
void EndFence(void* inst, int /*keep*/) {
    st_FenceData& d = FenceData(inst);
    d.primary->Reset(false);
    d.snap->FreeSnapObj();
    d.snapMesh->Reset(false);
    ServerEndCurveOrder(nullptr, nullptr, nullptr, nullptr, d.tool, d.codes);
}
