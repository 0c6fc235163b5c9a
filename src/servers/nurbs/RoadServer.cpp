#include "servers/nurbs/RoadServer.h"

#include "ntools/edit/EtpParamSel.h"
#include "ntools/edit/RoadNurbs.h"
#include "options/Opt.h"
#include "options/RoadOpt.h"
#include "scene/Buttons.h"
#include "servers/nurbs/OffsetServerKit.h"

RoadTRLwPlugin RoadTR_lw_plugin;

namespace {

// Every layer's elements, with point topology and sketch colours.
constexpr NurbsRead c_road_tr_read{3, true, NurbsRead::Sketch, false, false};
// Curve segments, surface edges and polygon edges; no whole elements; widths not below 0.
constexpr OffsetServerMasks c_road_tr_masks{0x2440, 0, 1};

// A road whose half width reaches past a bend of its path has no edge on the inside of the
// bend (the offset would run backwards): its outline no longer closes, and its surface would
// be the half disc of the outer edge. It is refused.
char const* RoadTRTooWide(RoadNurbs<double> const& road) {
    return road.m_turned > 0 ? "The road is wider than a bend of its path allows (\"Width "
                               "<shift>\" must be less than twice the bend's radius): its inner "
                               "edge would turn back; nothing is written."
                             : nullptr;
}

void RoadTRBind(OffsetTool& t) {
    ButGroup<double>& grp =
        t.ButScrM().AddGrpM(e_ButGrpTool, e_Cage9(4), e_Cage9(6), Vec2<int>(0, -30));
    if (Tag* axis = ServerOptSetTag(Opt::e_Road, RoadOpt::e_Axis))
        grp.AddBut(new PAxisBut<double>(*axis, Vec2<int>(0, 0)));
    if (Tag* e = ServerOptSetTag(Opt::e_Road, RoadOpt::e_EditAllSketch)) t.SetEditAllSketch(*e);
    if (Tag* z = ServerOptSetTag(Opt::e_Road, RoadOpt::e_ShowZone)) t.SetShowZone(*z);
    OffsetServerBindShow(t, Opt::e_Road, RoadOpt::e_ShowHnd, RoadOpt::e_ShowDim);
}

} // namespace

void RoadTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_road_tr_read);
    OffsetTool& tool = OffsetServerTool(*this, c_road_tr_masks, &RoadTRBind);
    RoadOpt const* opt = NurbsServerOptSet<RoadOpt>(Opt::e_Road);
    RoadEtpParamSel<double> sel;
    if (opt == nullptr || !OffsetServerZones(tool, sel.m_sel)) {
        NurbsServerDropUnpicked(*this,
                                "Nothing picked: pick the curves or edges of the road's path");
        return;
    }
    // The zones carry the road's full width; the road takes half of it to each side.
    for (int k = 0; k < sel.m_sel.m_values.Length(); ++k) sel.m_sel.m_values[k] *= 0.5;
    NurbsServerCommitJudged(*this, op, new RoadNurbs<double>(), &RoadTRTooWide, sel, model, *opt);
}
