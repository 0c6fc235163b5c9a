/*
 * Shifts, turns and scales the UVs of each part of the selected polygons by its own random
 * amounts, in the host's current UV map. Activation creates the mesh and the work object over it,
 * and an event with code 0 to 3 asks for a rebuild. Each build reads the selection again if it
 * changed, splits it into parts, draws four numbers per part and writes the changed UVs back.
 * There are no handles, and presses are ignored.
 */
#include "servers/legacy/UvRandomServer.h"

#include "base/Rand.h"
#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/UVMap.h"
#include "objbase/GObj.h"
#include "options/Opt.h"
#include "options/RandUVOpt.h"

#include <algorithm>
#include <cmath>

namespace {

ServerToolFuncs s_uv_rand_funcs{{&DoneRand, &DrawRand, &HelpRand, &DirtyRand, &CountRand,
                                 &HandleRand, nullptr, &AdjustRand, &DownRand, nullptr, nullptr,
                                 &EventRand, &PanelUvRand},
                                &TestRand,
                                &BuildRand,
                                &EndRand};

constexpr auto& UvRandData = ServerCalls<st_UvRandData>::Data;

// A missing or non-finite option counts as 0, which means no change: no shift, no turn and a scale
// factor of 1.
double UvRandOpt(int tag) {
    double const* v = ServerTagDouble(ServerOptSetTag(Opt::e_RandUV, tag));
    return v != nullptr && std::isfinite(*v) ? *v : 0.0;
}

// Moves, turns and scales the values the part's polygons use in the map.
void UvRandPart(UVMap<Polys, Pol, double>& map, int polCount, UvRandAmounts const& a) {
    DynamicArray<int> all;
    for (int i = 0; i < polCount; ++i) all.Add(i, polCount);
    DynamicArray<int> used;
    DynamicArray<bool> flags;
    // Collects the indices of the values the listed polygons use, so other values in the map are
    // left as they are.
    map.CalcObjUv(used, flags, all);
    double const c = std::cos(a.angle);
    double const s = std::sin(a.angle);
    for (int k = 0; k < used.Length(); ++k) {
        Vec2<double>& uv = map.m_uv[used[k]];
        // The shift comes first, and the turn and scale then act about the UV origin, so they move
        // the shift as well: (0, 0) with du 1, a quarter turn and scale 2 ends at (0, 2). Both
        // sums are taken before uv.x is overwritten.
        double const u = uv.x + a.du;
        double const v = uv.y + a.dv;
        uv.x = (u * c - v * s) * a.scale;
        uv.y = (u * s + v * c) * a.scale;
    }
}

} // namespace

UvRandAmounts UvRandFrom(double const r[4], double posU, double posV, double rotate, double scale) {
    return {posU * (2 * r[0] - 1), posV * (2 * r[1] - 1), rotate * (2 * r[2] - 1),
            std::max(0.0, 1 + scale * (2 * r[3] - 1))};
}

int Activate_UvRandom(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_UvRandData> d(version, global, local, s_uv_rand_funcs);
    if (!d) return d.result;
    d->primary = new LwElements();
    // The work object refers to the mesh, which must exist first.
    d->work = new GObj(*d->primary);
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneRand(void* inst) {
    ServerDone<st_UvRandData>(inst, &st_UvRandData::work, &st_UvRandData::primary);
}

void DrawRand(void* inst, st_LWWireDrawAccess* access) {
    LwViewport vp;
    ServerDrawBegin(vp, access, nullptr);
    UvRandData(inst).codes.dirty = 0;
}

int CountRand(void*, st_LWToolEvent*) {
    return 0;
}

int HandleRand(void*, st_LWToolEvent*, int, double*) {
    return 0;
}

int AdjustRand(void*, st_LWToolEvent*, int index) {
    return index;
}

int DownRand(void*, st_LWToolEvent*) {
    return 0;
}

void EventRand(void* inst, int code) {
    if (code >= 0 && code <= 3) UvRandData(inst).codes.Set(VH_TEST_REBUILD, c_server_dirty_all);
}

char const* BuildRand(void* inst, st_MeshEditOp* op) {
    st_UvRandData& d = UvRandData(inst);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (d.primary->CheckDirty(op))
        d.primary->AddLwMesh(LwElements::c_selSelected, VH_TYPE_FACE, ServerSnapLayer(), op);
    else
        d.primary->m_op = op;
    d.primary->BuildBegin();
    d.work->ResetGeom();
    d.work->AllocVolumesUV(true, false);
    char const* current = get_active_UVmap_name();
    CVolumes& parts = d.work->m_volumes;
    // With no parts or no current map nothing is written, but the build is still closed through
    // ServerBuildEnd.
    if (parts.objects.Length() == 0 || current == nullptr) return ServerBuildEnd(d.codes);
    double const posU = UvRandOpt(RandUVOpt::e_PosU);
    double const posV = UvRandOpt(RandUVOpt::e_PosV);
    double const rotate = UvRandOpt(RandUVOpt::e_Rotate);
    double const scale = UvRandOpt(RandUVOpt::e_Scale);
    for (int p = 0; p < parts.objects.Length(); ++p) {
        CutEdgLeg* part = parts.objects[p];
        int const m = part != nullptr ? part->m_maps.FindMap(current) : -1;
        // A part without the current map is skipped before any number is drawn.
        if (m < 0 || part->m_maps[m] == nullptr) continue;
        double r[4];
        // All four numbers are drawn even for amounts of 0, so switching one amount off does not
        // shift which draw the others take.
        for (double& x : r) x = Rand::ValT<double>();
        UvRandPart(*part->m_maps[m], part->m_pols.Length(),
                   UvRandFrom(r, posU, posV, rotate, scale));
        d.primary->WriteUv(part->m_pols, part->m_maps, nullptr);
    }
    return ServerBuildEnd(d.codes);
}

void EndRand(void* inst, int /*keep*/) {
    st_UvRandData& d = UvRandData(inst);
    ServerEndReset(d.work, nullptr, nullptr, d.primary, nullptr, d.codes);
}
