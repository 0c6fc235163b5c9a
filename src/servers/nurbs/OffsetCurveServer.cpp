/*
 * Turns the picked curves and edges into offset curves, one committed operation for each build.
 * UpdateMesh goes from the kept model to the tool, then to the zones and option set, and stops
 * before the commit when either of the last two is missing.
 */
#include "servers/nurbs/OffsetCurveServer.h"

#include "ntools/edit/OffsetCurNurbs.h"
#include "options/OCurOpt.h"
#include "options/Opt.h"
#include "scene/Buttons.h"
#include "servers/nurbs/OffsetServerKit.h"

OffsetTRLwPlugin OffsetTR_lw_plugin;

namespace {

// Every layer's elements, with point topology and UV maps.
constexpr NurbsRead c_offset_tr_read{3, true, NurbsRead::Uv, false, false};
// Curve segments, surface edges and polygon edges; whole surfaces and polygons with the
// control key; signed distances.
constexpr OffsetServerMasks c_offset_tr_masks{0x2440, 0x108, 0};

void OffsetTRBind(OffsetTool& t) {
    ButGroup<double>& grp =
        t.ButScrM().AddGrpM(e_ButGrpTool, e_Cage9(4), e_Cage9(6), Vec2<int>(0, -30));
    if (Tag* axis = ServerOptSetTag(Opt::e_OffsetCur, OCurOpt::e_Axis))
        grp.AddBut(new PAxisBut<double>(*axis, Vec2<int>(0, 0)));
    OffsetServerBindShow(t, Opt::e_OffsetCur, OCurOpt::e_ShowHnd, OCurOpt::e_ShowDim);
}

} // namespace

void OffsetTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_offset_tr_read);
    OffsetTool& tool = OffsetServerTool(*this, c_offset_tr_masks, &OffsetTRBind);
    OCurOpt const* opt = NurbsServerOptSet<OCurOpt>(Opt::e_OffsetCur);
    EtpParamSel<double> sel;
    // The option set is tested first, so without it the zones are not gathered and sel is not
    // used.
    if (opt == nullptr || !OffsetServerZones(tool, sel)) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the curves or edges to offset");
        return;
    }
    // The cell takes its inputs in argument order, selection, model, then options, and the adapter
    // owns it afterwards.
    NurbsServerCommit(*this, op, new OffsetCurNurbs<double>(), sel, model, *opt);
}
