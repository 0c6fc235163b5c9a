#include "servers/legacy/BoolServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/WrapIndex.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"
#include "snap/PolObjPick.h"
#include "snap/SnapRes.h"

namespace {

ServerToolFuncs s_bool_funcs{{&DoneBool, &DrawBool, &HelpBool, &DirtyBool, nullptr, nullptr,
                              nullptr, nullptr, &DownBool, nullptr, nullptr, &EventBool,
                              &PanelBool},
                             &TestBool,
                             &BuildBool,
                             &EndBool};

// The tolerance of the volume boolean.
constexpr double c_bool_volume_tol = 1e-6;

int BoolLegInt(std::size_t offset) {
    return options.m_obj != nullptr ? options.m_obj->Int32(offset) : 0;
}

} // namespace

e_RTBOOL BoolModeOf(int choice) {
    return e_RTBOOL(WrapIndex(choice + 6, 5));
}

int Activate_w_BoolTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_BoolData> d(version, global, local, s_bool_funcs);
    if (!d) return d.result;
    LegacyMakePickShape(d->primary, d->snap);
    d->clicked = 0;
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

char const* BuildBool(void* inst, st_MeshEditOp* op) {
    st_BoolData& d = ServerCalls<st_BoolData>::Data(inst);
    if (LegacyBuildBegin(*d.primary, op, LwElements::c_selSelected))
        d.snap->AllocVolumesUV(true, true);
    LwEvent* ev = LegacyPickPress(d, op);
    if (ev != nullptr) {
        d.primary->BuildBegin();
        e_RTBOOL const mode = BoolModeOf(BoolLegInt(LegacyLeg::c_bool_mode));
        if (LegacyLegOn(LegacyLeg::c_bool_curves) && d.snap->PickCurve(*ev)) {
            CurPick<double> const* pick = LegacyBestCurve(*d.snap);
            if (pick == nullptr ||
                !d.snap->BoolCurs(*pick, mode, ServerViewThresh(), LegacyCutPlane(), ev->PAxis()))
                ServerErrorMessage(c_legacy_no_cut_plane);
        } else if (LegacyLegOn(LegacyLeg::c_bool_polygons) && d.snap->PickObject(*ev)) {
            SnapPnt const* b = d.snap->SnapResult().Best();
            if (b != nullptr && b->pick && b->pick->IsPolObjPick())
                d.snap->BoolVolumes(static_cast<PolObjPick<double> const&>(*b->pick).m_obj, mode,
                                    BoolLegInt(LegacyLeg::c_bool_keep), c_bool_volume_tol);
        }
    }
    d.clicked = 0;
    return ServerBuildEnd(d.codes);
}
