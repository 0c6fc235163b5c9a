#include "servers/nurbs/RoundEdgeServer.h"

#include "ntools/edit/RoundEdgNurbs.h"
#include "options/Opt.h"
#include "options/REdgOpt.h"
#include "scene/HVal.h"
#include "servers/nurbs/OffsetServerKit.h"

#include <algorithm>
#include <limits>

RoundEdgeTRLwPlugin RoundEdgeTR_lw_plugin;

namespace {

// The foreground layer, quantized, with point topology and UV maps.
constexpr NurbsRead c_round_edge_read{0, true, NurbsRead::Uv, true, false};
// Surface and polygon edges; whole surfaces and polygons with the control key; sizes not
// below 0.
constexpr OffsetServerMasks c_round_edge_masks{0x440, 0x108, ValType::e_RngPositive};

void RoundEdgeBind(OffsetTool& t) {
    if (Tag* a = ServerOptSetTag(Opt::e_RoundEdg, REdgOpt::e_AngleThresh)) t.SetAngleThresh(*a);
    OffsetServerBindShow(t, Opt::e_RoundEdg, REdgOpt::e_ShowHnd, REdgOpt::e_ShowDim);
}

// The smallest size the picked edges are rounded by (infinite without one).
double RoundEdgeSmallest(RoundEdgNurbs<double> const& round) {
    double size = std::numeric_limits<double>::infinity();
    for (int i = 0; i < round.m_run.SelVal.Length(); ++i)
        if (round.m_run.SelVal[i] > 0) size = std::min(size, round.m_run.SelVal[i]);
    if (round.m_run.SelVal.Length() == 0 && round.m_run.Opt.Val() > 0) size = round.m_run.Opt.Val();
    return size;
}

// A round below the tools' length tolerance cuts nothing back (the faces' cuts that close are
// taken as none), so no strip can be made; said as such rather than as a round too large.
// Edges that got their iso rounds but no strip of faces between them: the rounds are wider
// than the faces beside the edges (a radius of half a face's width or more leaves that face
// nothing), and nothing is rounded. Said rather than left as an edit that changes nothing. A
// round that reaches exactly across a face beside its edge trims that face to a strip of no
// width: a face of no area, which is said as well rather than written.
char const* RoundEdgeTooLarge(RoundEdgNurbs<double> const& round) {
    if (RoundEdgeSmallest(round) < c_nurbs_server_tol)
        return "\"Radius-Distance <shift>\" is below 1e-05 m, the smallest length the tools "
               "resolve; nothing is rounded. Type 1e-05 or more.";
    if (round.m_run.Last.rounded > 0 && round.m_elems.Length() == 0)
        return "The rounds do not fit: \"Radius-Distance <shift>\" is larger than the faces "
               "beside the picked edges allow; nothing is rounded.";
    if (OffsetServerFaceFlat(round))
        return "The rounds do not fit: \"Radius-Distance <shift>\" is as large as a face "
               "beside the picked edges is wide, which would leave faces of no area; nothing is "
               "rounded.";
    return nullptr;
}

} // namespace

void RoundEdgeTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_round_edge_read);
    OffsetTool& tool = OffsetServerTool(*this, c_round_edge_masks, &RoundEdgeBind);
    REdgOpt const* opt = NurbsServerOptSet<REdgOpt>(Opt::e_RoundEdg);
    EtpParamSel<double> sel;
    if (opt == nullptr || !OffsetServerZones(tool, sel)) {
        // A threshold that took every pick leaves the user's picks unrounded: a warning.
        if (opt != nullptr && tool.BelowThreshCount() > 0 && m_engaged)
            NurbsServerDropWarned(*this,
                                  NurbsServerAboveThresh(tool.AngleThresh(), "edge").c_str());
        else
            NurbsServerDropUnpicked(*this, "Nothing picked: pick the edges to round");
        return;
    }
    NurbsServerCommitJudged(*this, op, new RoundEdgNurbs<double>(), &RoundEdgeTooLarge, sel, model,
                            *opt);
}
