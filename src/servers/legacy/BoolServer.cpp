#include "servers/legacy/BoolServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/BBox.h"
#include "base/BBtree.h"
#include "base/WrapIndex.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "mesh/boolean/CVolumes.h"
#include "options/OptLeg.h"
#include "snap/CSnap.h"
#include "snap/PolObjPick.h"
#include "snap/SnapRes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

ServerToolFuncs s_bool_funcs{{&DoneBool, &DrawBool, &HelpBool, &DirtyBool, nullptr, nullptr,
                              nullptr, nullptr, &DownBool, nullptr, nullptr, &EventBool,
                              &PanelBool},
                             &TestBool,
                             &BuildBool,
                             &EndBool};

// The tolerance of the volume boolean, relative to the extent of the volumes it compares, so
// that boxes 5 mm or 500 m wide combine as boxes 1 m wide do.
constexpr double c_bool_volume_tol = 1e-6;
// The least tolerance, relative to the largest coordinate of the volumes: 16 units of rounding.
// Far from the origin a double's step grows (1.2e-10 m at 7e5 m), and a point the cutter
// computes lies a few steps off; a tolerance of a millionth of a 1e-5 m box would be below it.
constexpr double c_bool_round_tol = 16 * std::numeric_limits<double>::epsilon();

// A tolerance for the volumes within box: c_bool_volume_tol of its largest side, and no less
// than c_bool_round_tol of its largest coordinate; c_bool_volume_tol itself for a box without
// extent.
double BoolBoxTol(BBox<double> const& box) {
    double side = 0, far = 0;
    for (int k = 0; k < 3; ++k) {
        side = std::max(side, box.max[k] - box.min[k]);
        far = std::max({far, std::abs(box.max[k]), std::abs(box.min[k])});
    }
    if (!(side > 0) || !std::isfinite(side) || !std::isfinite(far)) return c_bool_volume_tol;
    return std::max(c_bool_volume_tol * side, c_bool_round_tol * far);
}

// The volume boolean's tolerance for clicking volume vol of g: that of the box of vol and of
// the volumes whose boxes meet its box (within its own tolerance), the volumes the boolean
// compares it with; the others, however large or far, do not widen it. Without a box of vol,
// that of every volume's box.
double BoolVolumeTol(GObj const& g, int vol) {
    CVolumes const& v = g.m_volumes;
    BBtree<Pol> const* own = vol >= 0 && vol < v.trees.Length() ? v.trees[vol] : nullptr;
    BBox<double> box;
    if (own == nullptr || !own->box.valid) {
        v.CalcBox(box);
        return BoolBoxTol(box);
    }
    box = own->box;
    double const slack = BoolBoxTol(own->box);
    for (int j = 0; j < v.trees.Length(); ++j) {
        BBtree<Pol> const* t = v.trees[j];
        if (j != vol && t != nullptr && t->box.valid && t->box.IsBoxOverlap(own->box, slack))
            box.AddBox(t->box);
    }
    return BoolBoxTol(box);
}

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
            if (b != nullptr && b->pick && b->pick->IsPolObjPick()) {
                int const vol = static_cast<PolObjPick<double> const&>(*b->pick).m_obj;
                if (!d.snap->BoolVolumes(vol, mode, BoolLegInt(LegacyLeg::c_bool_keep),
                                         BoolVolumeTol(*d.snap, vol)))
                    ServerErrorMessage(c_bool_empty_int);
            }
        }
    }
    d.clicked = 0;
    return ServerBuildEnd(d.codes);
}
