/*
 * Runs the mirror tool from activation to end of run, around a line held by the tool's two
 * handles. Activation creates the line tool; each build reads the selection, checks that line and
 * selection can give an image, and only then opens the write, mirrors and perhaps removes the
 * source. The builds share the warned flag, which EndMirror clears for the next run.
 */
#include "servers/edit/MirrorServer.h"

#include "cell/Tag.h"
#include "host/LegacyPlatfLw.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "objects/clone/Clone.h"
#include "options/ModifyOpt.h"
#include "options/Opt.h"
#include "scene/Ucs.h"
#include "servers/edit/XformServerKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/VectorTool.h"

#include <cmath>

namespace {

ServerToolFuncs s_mirror_tool{{&DoneMirror, &DrawMirror, &HelpMirror, &DirtyMirror, &CountMirror,
                               &HandleMirror, nullptr, &AdjustMirror, &DownMirror, nullptr, nullptr,
                               &EventMirror, &PanelMirror},
                              &TestMirror,
                              &BuildMirror,
                              &EndMirror};

constexpr auto& MirrorData = ServerCalls<st_MirrorData>::Data;

constexpr char const* c_mirror_nothing =
    "Nothing to mirror: nothing of the foreground layer is selected.";
constexpr char const* c_mirror_no_plane = "The mirror line has no length or runs along the work "
                                          "plane's normal: it defines no plane to mirror about.";

} // namespace

int Activate_w_MirrorTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    auto d = XformBegin<st_MirrorData, Clone>(version, global, local, s_mirror_tool);
    if (!d) return d.result;
    VectorTool* t = d->tool = new VectorTool();
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeCenter;
    t->IniDefBut();
    return XformBegun(*d);
}

void DoneMirror(void* inst) {
    ServerPrimDone<st_MirrorData>(inst);
}

void DrawMirror(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_MirrorData>(
        inst, access, [](st_MirrorData& d, LwViewport& vp) { d.tool->DrawHelpers(vp, false); });
}

char const* BuildMirror(void* inst, st_MeshEditOp* op) {
    st_MirrorData& d = MirrorData(inst);
    // The image is written from the polygons, NURBS surfaces and shape instances as read; it
    // needs no topology.
    if (XformRead(*d.primary, *d.snapMesh, *d.snap, *d.work, op)) d.work->Alloc(e_AllocPolys);
    if (!XformHasEdit(op)) return ServerBuildEnd(d.codes);
    VectorTool const& t = *d.tool;
    Hnd const* p = t.m_pivotHnd.m_obj;
    Hnd const* q = t.m_dirHnd.m_obj;
    Ucs const* plane = t.WorkUcsC();
    if (p == nullptr || q == nullptr || plane == nullptr) return ServerBuildEnd(d.codes);
    // Written as a negation so that a NaN distance is refused too, which Dist() <= 0.0 would let
    // through.
    if (!(t.Dist() > 0.0)) {
        XformWarn(d.warned, c_mirror_no_plane);
        return ServerBuildEnd(d.codes);
    }
    if (d.primary->InPntCount() == 0 && d.primary->ElemCount() == 0) {
        XformWarn(d.warned, c_mirror_nothing);
        return ServerBuildEnd(d.codes);
    }
    // The image through the plane of the two handles and the work plane's normal.
    Vec3<double> const n = (q->m_pos - p->m_pos).Cross(plane->m_cs.k);
    double const l = n.Dot(n);
    if (l > 0.0 && std::isfinite(l)) {
        // Measures where the mirrored points would land before BuildBegin, so an image out of
        // range ends the build with nothing written.
        double const reach = XformReach(*d.primary, 1, [&](long long, Vec3<double>& at) {
            at = Clone::MirroredPnt(at, p->m_pos, n, l);
        });
        if (XformBeyondRange(reach, "mirrored", nullptr, 0, "the distance of the mirror plane"))
            return ServerBuildEnd(d.codes);
    }
    d.primary->BuildBegin(*lw_wrap.m_obj);
    if (!d.work->Mirror(p->m_pos, q->m_pos, *plane)) {
        XformWarn(d.warned, c_mirror_no_plane);
        return ServerBuildEnd(d.codes);
    }
    // Comes last: the source is removed only after Mirror has succeeded, so a refused plane leaves
    // the selection as it was.
    if (ServerPrimOptInt(Opt::e_Modify, ModifyOpt::e_MirrorClone) == 0) d.primary->RemoveAll();
    return ServerBuildEnd(d.codes);
}

void EndMirror(void* inst, int /*keep*/) {
    st_MirrorData& d = MirrorData(inst);
    d.warned = 0;
    ServerEndCurveOrder(d.work, d.snap, d.snapMesh, d.primary, d.tool, d.codes);
}
