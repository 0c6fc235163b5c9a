#include "servers/nurbs/RoundEdgeServer.h"

#include "ntools/edit/RoundEdgNurbs.h"
#include "options/Opt.h"
#include "options/REdgOpt.h"
#include "scene/HVal.h"
#include "servers/nurbs/OffsetServerKit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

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

// The host takes the display of a surface polygon in single precision: its control points and
// the points of the mesh it draws are floats, whose step grows with the distance from the
// origin (about 1e-3 m at 1e4 m). Once that step is more than c_round_edge_display_step of the
// smallest round, the drawn rounds (and any mesh the host makes of them) fold and show faces of
// no area, though the surfaces are stored exactly. This is a limit of the host's display and
// not a length of the scene, so it is measured against the rounds themselves.
constexpr double c_round_edge_display_step = 1e-4;

// The note that the host cannot draw the rounds as they are, so far from the origin; empty
// when it can.
std::string RoundEdgeFarNote(RoundEdgNurbs<double> const& round) {
    double const size = RoundEdgeSmallest(round);
    double far = 0;
    for (int i = 0; i < round.m_points.Length(); ++i) {
        Vec3<double> const& p = round.m_points.m_pnts[i].m_pos;
        far = std::max({far, std::abs(p.x), std::abs(p.y), std::abs(p.z)});
    }
    if (!std::isfinite(size) || !(far > 0) || far > std::numeric_limits<float>::max()) return {};
    float const f = static_cast<float>(far);
    double const step =
        static_cast<double>(std::nextafter(f, std::numeric_limits<float>::max()) - f);
    if (!(step > c_round_edge_display_step * size)) return {};
    char text[320];
    std::snprintf(text, sizeof text,
                  "The rounds are stored exactly, but with points %g m out along an axis the host "
                  "draws surfaces in steps of %g m, too coarse for rounds of %g m "
                  "(\"Radius-Distance <shift>\"): their display shows folds and faces of no area. "
                  "Model them nearer to the origin to see them as they are.",
                  far, step, size);
    return text;
}

} // namespace

void RoundEdgeTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    // A new tool (a new activation, or after a reset) tells the display's limit again.
    if (m_tool.m_obj == nullptr) m_farTold = false;
    LwNurbs& model = NurbsServerModel(*this, op, c_round_edge_read);
    OffsetTool& tool = OffsetServerTool(*this, c_round_edge_masks, &RoundEdgeBind);
    REdgOpt const* opt = NurbsServerOptSet<REdgOpt>(Opt::e_RoundEdg);
    EtpParamSel<double> sel;
    if (opt == nullptr || !OffsetServerZones(tool, sel)) {
        NurbsServerDropUnpicked(*this, tool.BelowThreshCount() > 0
                                           ? "\"Angle Threshold\" is above the angle of every "
                                             "picked edge: nothing is rounded"
                                           : "Nothing picked: pick the edges to round");
        return;
    }
    NurbsServerCommitJudged(*this, op, new RoundEdgNurbs<double>(), &RoundEdgeTooLarge, sel, model,
                            *opt);
    auto const* round = dynamic_cast<RoundEdgNurbs<double> const*>(m_result.m_obj);
    if (m_farTold || round == nullptr || round->m_elems.Length() == 0 ||
        RoundEdgeTooLarge(*round) != nullptr)
        return;
    std::string const note = RoundEdgeFarNote(*round);
    if (note.empty()) return;
    ServerInfoMessage(note.c_str());
    m_farTold = true;
}
