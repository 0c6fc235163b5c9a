/*
 * Two measuring tools, one for a distance and one for an angle, run on the same frame. Activation
 * makes the snap model and then the tool; the user places the tool's handles, and each build
 * refreshes the snap model and, if the option asks for it, writes a dimension from the handle
 * positions. Draw shows the tool's own labels only when that option is off, so a value is not
 * shown twice. The templates at the top hold what both tools share, and the paired functions below
 * differ in the tool they use and the points they hand on.
 */
#include "servers/edit/DistanceServer.h"

#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "options/OptLeg.h"
#include "scene/Hnd.h"
#include "servers/edit/MeasureServerKit.h"
#include "snap/CSnap.h"
#include "tool/construct/AngleTool.h"
#include "tool/construct/VectorTool.h"

namespace {

// The null entries are callbacks this tool does not serve.
ServerToolFuncs s_distance_tool{{&DoneDistance, &DrawDistance, &HelpDistance, &DirtyDistance,
                                 &CountDistance, &HandleDistance, nullptr, &AdjustDistance,
                                 &DownDistance, nullptr, nullptr, &EventDistance, &PanelDistance},
                                &TestDistance,
                                &BuildDistance,
                                &EndDistance};

ServerToolFuncs s_angle_tool{{&DoneAngle, &DrawAngle, &HelpAngle, &DirtyAngle, &CountAngle,
                              &HandleAngle, nullptr, &AdjustAngle, &DownAngle, nullptr, nullptr,
                              &EventAngle, &PanelAngle},
                             &TestAngle,
                             &BuildAngle,
                             &EndAngle};

// The first steps of both activations: the record with its snap model and the scene's snapping
// engine over it (no record, with the answer in result, when the host's call is refused).
template <class D>
ServerToolRecord<D> MeasureToolBegin(int version, HostGlobalFunc* global, void* local,
                                     ServerToolFuncs& funcs) {
    ServerToolRecord<D> d(version, global, local, funcs);
    // A refused call makes no models; the caller has to test the record again before it adds a
    // tool.
    if (d) ServerMakeSnapModel(d->snapMesh, d->snap);
    return d;
}

// Called last in an activation, once the tool exists and its mode is set, because it dereferences
// the tool.
template <class D>
int MeasureToolBegun(D& d) {
    return ServerToolReady(*d.tool, d.codes);
}

template <class D>
void MeasureToolDone(void* inst) {
    // The members are named from user to used: the tool, the snapping engine, then the model the
    // engine was made over.
    ServerDone<D>(inst, &D::tool, &D::snap, &D::snapMesh);
}

// The snap model read again when the layers changed; otherwise handed the build's operation.
// False without an edit.
bool MeasureToolRead(LwElements& snapMesh, CSnap& snap, st_MeshEditOp* op) {
    if (op == nullptr || op->editState == nullptr) return false;
    if (snapMesh.CheckDirty(op)) {
        snapMesh.AddLwMesh(0, 0, ServerSnapLayer(), op);
        // The engine's topology is derived from the model, so it is made again after each new
        // read, and only then.
        snap.AllocObjectTopo(false);
    } else {
        // Even an unchanged model must get the current operation, or it would keep the one from an
        // earlier build.
        snapMesh.m_op = op;
    }
    return true;
}

// The measurement labels are the tool's own only while no dimension polygon shows the value.
bool MeasureLabels(std::size_t permanent) {
    // With no stored value the fallback 1 counts as permanent, so this is false and the labels
    // stay off. A stored 0 turns them on.
    return ServerPrimLegInt(permanent, 1) == 0;
}

} // namespace

int Activate_w_DistanceTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    auto d = MeasureToolBegin<st_DistanceData>(version, global, local, s_distance_tool);
    if (!d) return d.result;
    VectorTool* t = d->tool = new VectorTool();
    // Activation puts the tool into line mode if the tag gives access to its integer, whatever
    // mode it held before.
    if (int* mode = t->TagM(VectorTool::e_Mode).IntDirt()) *mode = VectorTool::e_ModeLine;
    t->IniDefBut();
    return MeasureToolBegun(*d);
}

int Activate_w_AngleTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    auto d = MeasureToolBegin<st_AngleData>(version, global, local, s_angle_tool);
    if (!d) return d.result;
    AngleTool* t = d->tool = new AngleTool();
    if (int* mode = t->TagM(AngleTool::e_Mode).IntDirt()) *mode = 0;
    return MeasureToolBegun(*d);
}

void DoneDistance(void* inst) {
    MeasureToolDone<st_DistanceData>(inst);
}

void DoneAngle(void* inst) {
    MeasureToolDone<st_AngleData>(inst);
}

void DrawDistance(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_DistanceData>(inst, access, [](st_DistanceData& d, LwViewport& vp) {
        // The option is read at each draw, so the labels follow it without a new activation.
        d.tool->DrawHelpers(vp, MeasureLabels(MeasureLeg::c_dist_perm));
    });
}

void DrawAngle(void* inst, st_LWWireDrawAccess* access) {
    ServerDrawTool<st_AngleData>(inst, access, [](st_AngleData& d, LwViewport& vp) {
        d.tool->DrawHelpers(vp, false, MeasureLabels(MeasureLeg::c_angle_perm));
    });
}

char const* BuildDistance(void* inst, st_MeshEditOp* op) {
    auto& d = *static_cast<st_DistanceData*>(inst);
    // The snap model is refreshed even when no dimension will be written, as the handles still
    // need something current to snap to.
    if (!MeasureToolRead(*d.snapMesh, *d.snap, op)) return ServerBuildEnd(d.codes);
    VectorTool const& t = *d.tool;
    Hnd const* a = t.m_pivotHnd.m_obj;
    Hnd const* b = t.m_dirHnd.m_obj;
    // A dimension needs the option on, both handles placed and a distance above 0. Two handles on
    // the same spot therefore write nothing.
    if (ServerPrimLegInt(MeasureLeg::c_dist_perm, 1) != 0 && a != nullptr && b != nullptr &&
        t.Dist() > 0) {
        Vec3<double> const pts[2] = {a->m_pos, b->m_pos};
        MeasureWriteDimAt(op, pts, 2, ServerPrimLegInt(MeasureLeg::c_sketch, -1),
                          MeasureUnitSystem());
    }
    return ServerBuildEnd(d.codes);
}

char const* BuildAngle(void* inst, st_MeshEditOp* op) {
    auto& d = *static_cast<st_AngleData*>(inst);
    if (!MeasureToolRead(*d.snapMesh, *d.snap, op)) return ServerBuildEnd(d.codes);
    AngleTool const& t = *d.tool;
    Hnd const* c = t.SlotM(AngleTool::e_SlotCenter);
    Hnd const* r = t.SlotM(AngleTool::e_SlotRadius);
    Hnd const* e = t.SlotM(AngleTool::e_SlotAngle);
    // An angle of 0 writes nothing, nor does a tool whose phases or three handles are not yet
    // there.
    if (ServerPrimLegInt(MeasureLeg::c_angle_perm, 1) != 0 && t.IsPhased() && t.Angle() != 0 &&
        c != nullptr && r != nullptr && e != nullptr) {
        // The centre goes in the middle, between the two arm ends, so the measured corner is the
        // second point. With the arms at (1, 0, 0) and (0, 1, 0) and the centre at the origin, the
        // order is (1, 0, 0), (0, 0, 0), (0, 1, 0).
        Vec3<double> const pts[3] = {r->m_pos, c->m_pos, e->m_pos};
        // The last argument is -1 where the distance passes its unit system, since an angle has no
        // unit of length.
        MeasureWriteDimAt(op, pts, 3, ServerPrimLegInt(MeasureLeg::c_sketch, -1), -1);
    }
    return ServerBuildEnd(d.codes);
}

// Both End functions ignore the keep flag and take the same steps whether or not the edit is kept.
void EndDistance(void* inst, int /*keep*/) {
    auto& d = *static_cast<st_DistanceData*>(inst);
    ServerEndCurveOrder(nullptr, d.snap, d.snapMesh, nullptr, d.tool, d.codes);
}

void EndAngle(void* inst, int /*keep*/) {
    auto& d = *static_cast<st_AngleData*>(inst);
    ServerEndCurveOrder(nullptr, d.snap, d.snapMesh, nullptr, d.tool, d.codes);
}
