#include "servers/nurbs/OffsetEdgeServer.h"

#include "ntools/edit/OffsetEdgNurbs.h"
#include "options/OEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetServerKit.h"

OffsetEdgeTRLwPlugin OffsetEdgeTR_lw_plugin;

namespace {

// The foreground layer, quantized, with point topology and UV maps.
constexpr NurbsRead c_offset_edge_read{0, true, NurbsRead::Uv, true, false};
// Surface and polygon edges; whole surfaces and polygons with the control key; signed
// distances.
constexpr OffsetServerMasks c_offset_edge_masks{0x440, 0x108, 0};

void OffsetEdgeBind(OffsetTool& t) {
    OffsetServerBindShow(t, Opt::e_OffsetEdg, OEdgOpt::e_ShowHnd, OEdgOpt::e_ShowDim);
}

} // namespace

void OffsetEdgeTRLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op, c_offset_edge_read);
    OffsetTool& tool = OffsetServerTool(*this, c_offset_edge_masks, &OffsetEdgeBind);
    OEdgOpt const* opt = NurbsServerOptSet<OEdgOpt>(Opt::e_OffsetEdg);
    EtpParamSel<double> sel;
    if (opt == nullptr || !OffsetServerZones(tool, sel)) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the edges to offset");
        return;
    }
    NurbsServerCommit(*this, op, new OffsetEdgNurbs<double>(), sel, model, *opt);
}
