/*
 * Hooks the knife tool into the host: activation makes the models and the vector tool, and the
 * host then works through the function table. A build refreshes the models and scene_iloops when a
 * change is reported, then cuts along the line between the tool's two handles. Drawing takes the
 * same handles, blade options and work plane as the cut, so the side blades shown match those
 * requested from it.
 */
#include "servers/legacy/KnifeServer.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/CGroups.h"
#include "mesh/curs/Curs.h"
#include "objbase/GObj.h"
#include "options/CutUtilOpt.h"
#include "options/Opt.h"
#include "scene/Scene.h"
#include "snap/CSnap.h"

#include <algorithm>

// Filled by KnifeRead and kept between builds, so a build with no reported change cuts with the
// loops of the last reading. There is one for the whole program, not one per tool record.
Curs scene_iloops;

namespace {

// The entries go by position: each nullptr holds the place of a callback this tool does not supply
// and cannot be dropped.
ServerToolFuncs s_knife_funcs{{&DoneKnife, &DrawKnife, &HelpKnife, &DirtyKnife, &CountKnife,
                               &HandleKnife, nullptr, &AdjustKnife, &DownKnife, nullptr, nullptr,
                               &EventKnife, &PanelKnife},
                              &TestKnife,
                              &BuildKnife,
                              &EndKnife};

constexpr auto& KnifeData = ServerCalls<st_KnifeData>::Data;

// The side blades' colour.
constexpr e_Col c_knife_blade_col = e_Col(7);

struct KnifeBlades {
    int count = 0; // on each side; 0 with "Side Blades" off
    double spacing = 0.1;
};

// The options are read afresh on every call, so a panel change reaches the next draw and the next
// build. A missing switch or count tag leaves no side blades, and a missing distance leaves the
// spacing at 0.1.
KnifeBlades KnifeBladeOptions() {
    KnifeBlades b;
    Tag* on = ServerOptSetTag(Opt::e_Cut, CutUtilOpt::e_KnifeBlades);
    Tag* count = ServerOptSetTag(Opt::e_Cut, CutUtilOpt::e_KnifeBladeCount);
    double const* dist = ServerTagDouble(ServerOptSetTag(Opt::e_Cut, CutUtilOpt::e_KnifeBladeDist));
    // A stored count is bounded as a typed one is, for the preview as for the cut.
    if (on != nullptr && on->Int() != 0 && count != nullptr)
        b.count = std::clamp(count->Int(), 0, GObj::c_knifeMaxBlades);
    if (dist != nullptr) b.spacing = *dist;
    return b;
}

// Without a scene a default coordinate system stands in for the user's. The tool is dereferenced,
// so it must exist already.
CSys<double> KnifePlane(st_KnifeData const& d) {
    Scene const* s = ServerScene();
    return ServerWorkPlane(*d.tool, s != nullptr ? s->m_focus.m_ucs.m_cs : CSys<double>());
}

// Both models read again, the working object's curves and volumes with UVs, and the inner loops
// of its curve groups.
void KnifeRead(st_KnifeData& d, st_MeshEditOp* op) {
    d.snapMesh->AddLwMesh(0, 0, ServerSnapLayer(), op);
    d.primary->AddLwMesh(LwElements::c_selSelected, 0, VH_LAYERS_PRIMARY, op);
    d.snap->AllocObjectTopo(false);
    d.work->AllocVolumesUV(true, true);
    // Emptied ahead of the early return: an object without curves would otherwise be cut with the
    // loops of the previous reading.
    scene_iloops.m_curs.Reset();
    scene_iloops.m_ownPnts.m_pnts.Reset();
    if (d.work->m_curs.CurCount() == 0) return;
    CGroups groups(d.work->m_curs, e_PAxis(d.work->m_curs.CheckAxis()), ServerViewThresh());
    groups.ExportIloops(scene_iloops);
}

} // namespace

int Activate_w_KnifeTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_KnifeData> d(version, global, local, s_knife_funcs);
    // On failure the record's own result goes back to the host before any model or tool is made.
    if (!d) return d.result;
    LegacyMakeTwoShape(d->primary, d->snapMesh, d->work, d->snap);
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeCenter;
    t->IniDefBut();
    return ServerToolReady(*t, d->codes);
}

void DoneKnife(void* inst) {
    ServerDone<st_KnifeData>(inst, &st_KnifeData::tool, &st_KnifeData::snap, &st_KnifeData::work,
                             &st_KnifeData::snapMesh, &st_KnifeData::primary);
}

void DrawKnife(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_KnifeData>(inst, access, [](st_KnifeData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, false);
        Hnd const* a = d.tool->m_pivotHnd.m_obj;
        Hnd const* b = d.tool->m_dirHnd.m_obj;
        KnifeBlades const blades = KnifeBladeOptions();
        if (a != nullptr && b != nullptr && blades.count > 0) {
            Vec3<double> dir = a->m_pos - b->m_pos;
            // Normalize fails when both handles coincide, and the cross product vanishes when the
            // line runs along the plane's normal. Either way side stays zero and no blades are
            // drawn.
            Vec3<double> side =
                dir.Normalize() ? dir.Cross(KnifePlane(d).k) : Vec3<double>(0, 0, 0);
            if (side.Normalize())
                for (int k = 1; k <= blades.count; ++k) {
                    // Since side has unit length, spacing is a true distance: a count of 3 at 0.1
                    // gives offsets of 0.1, 0.2 and 0.3 on both sides, six lines in all.
                    Vec3<double> const off = side * (k * blades.spacing);
                    vp.DRAW_LINE(a->m_pos + off, b->m_pos + off, c_knife_blade_col);
                    vp.DRAW_LINE(a->m_pos - off, b->m_pos - off, c_knife_blade_col);
                }
        }
    });
}

char const* BuildKnife(void* inst, st_MeshEditOp* op) {
    st_KnifeData& d = KnifeData(inst);
    // Reading comes before the checks below, so a reported change is taken in even while the line
    // is unfinished and nothing can be cut.
    if (ServerBuildBegin(*d.primary, *d.snapMesh, op)) KnifeRead(d, op);
    Hnd const* a = d.tool->m_pivotHnd.m_obj;
    Hnd const* b = d.tool->m_dirHnd.m_obj;
    if (op == nullptr || op->editState == nullptr || a == nullptr || b == nullptr)
        return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    KnifeBlades const blades = KnifeBladeOptions();
    d.work->Knife(a->m_pos, b->m_pos, blades.count, blades.spacing, scene_iloops,
                  ServerViewThresh(), KnifePlane(d));
    return ServerBuildEnd(d.codes);
}

// The keep flag is ignored: the models and the tool are reset alike whether the edit is kept or
// dropped.
void EndKnife(void* inst, int /*keep*/) {
    st_KnifeData& d = KnifeData(inst);
    ServerEndReset(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
