#include "servers/legacy/TrimServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "mesh/curs/Curs.h"
#include "snap/CSnap.h"

namespace {

// Extend has an up callback that does nothing: the press alone is the click.
void UpExtend(void* /*inst*/, st_LWToolEvent* /*ev*/) {}

ServerToolFuncs s_trim_funcs{{&DoneTrim, &DrawTrim, &HelpTrim, &DirtyTrim, nullptr, nullptr,
                              nullptr, nullptr, &DownTrim, nullptr, nullptr, &EventTrim,
                              &PanelTrim},
                             &TestTrim,
                             &BuildTrim,
                             &EndTrim};
ServerToolFuncs s_extend_funcs{{&DoneExtend, &DrawExtend, &HelpExtend, &DirtyExtend, nullptr,
                                nullptr, nullptr, nullptr, &DownExtend, nullptr, &UpExtend,
                                &EventExtend, &PanelExtend},
                               &TestExtend,
                               &BuildExtend,
                               &EndExtend};

// The pick shape's start of a build: the selection read again when it changed, the engine's
// topology rebuilt. The stored event of the press, or null when nothing is to be done.
LwEvent* TrimBegin(LegacyPickData& d, st_MeshEditOp* op, bool uv) {
    if (LegacyBuildBegin(*d.primary, op, LwElements::c_selSelected)) d.snap->AllocObjectTopo(uv);
    return LegacyPickPress(d, op);
}

} // namespace

int Activate_w_TrimTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_TrimData> d(version, global, local, s_trim_funcs);
    if (!d) return d.result;
    LegacyMakePickShape(d->primary, d->snap);
    d->clicked = 0;
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

int Activate_w_ExtendTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ExtendData> d(version, global, local, s_extend_funcs);
    if (!d) return d.result;
    LegacyMakePickShape(d->primary, d->snap);
    // Nothing is built before the first click.
    d->clicked = 0;
    d->codes.test = VH_TEST_NONE;
    return VH_ACTIVATE_OK;
}

char const* BuildTrim(void* inst, st_MeshEditOp* op) {
    st_TrimData& d = ServerCalls<st_TrimData>::Data(inst);
    LwEvent* ev = TrimBegin(d, op, true);
    if (ev != nullptr) {
        d.primary->BuildBegin();
        if (LegacyLegOn(LegacyLeg::c_trim_curves) && d.snap->PickCurve(*ev)) {
            CurPick<double> const* pick = LegacyBestCurve(*d.snap);
            if (pick == nullptr || !d.snap->TrimCurve(*pick, LegacyCutPlane(), ServerViewThresh()))
                ServerErrorMessage(c_legacy_no_cut_plane);
        } else if (LegacyLegOn(LegacyLeg::c_trim_polygons)) {
            // The polygon under the click is picked; trimming polygons is not offered.
            d.snap->PickPolygon(*ev);
        }
    }
    d.clicked = 0;
    return ServerBuildEnd(d.codes);
}

char const* BuildExtend(void* inst, st_MeshEditOp* op) {
    st_ExtendData& d = ServerCalls<st_ExtendData>::Data(inst);
    LwEvent* ev = TrimBegin(d, op, false);
    if (ev == nullptr) return ServerBuildEnd(d.codes);
    if (d.snap->PickCurve(*ev)) {
        d.primary->BuildBegin();
        CurPick<double> const* pick = LegacyBestCurve(*d.snap);
        bool const reduce = LegacyLegOn(LegacyLeg::c_extend_reduce);
        Curs out;
        if (pick != nullptr &&
            d.snap->m_curs.Extend(out, reduce, *pick, LegacyCutPlane(), ServerViewThresh())) {
            int const c = pick->m_item;
            Cur const* cur =
                c >= 0 && c < d.snap->m_curs.CurCount() ? d.snap->m_curs.m_curs[c] : nullptr;
            // Written before the picked curve goes, so that the points the moved copy shares
            // with it still have a user and stay in the host.
            d.primary->WriteCurs(out.m_curs, out.m_pnts, nullptr);
            if (reduce && cur != nullptr && cur->m_srcElem >= 0) d.primary->Remove(cur->m_srcElem);
        }
    }
    ServerJudgeBuild();
    // The click is consumed: a later build (a panel change) must not extend again at it.
    d.clicked = 0;
    d.codes.test = VH_TEST_ACCEPT;
    return nullptr;
}
