#include "servers/nurbs/OffsetEdgeServer.h"

#include "geom/offset/FOSur.h"
#include "ntools/edit/OffsetEdgNurbs.h"
#include "options/OEdgOpt.h"
#include "options/Opt.h"
#include "servers/nurbs/OffsetServerKit.h"

#include <cmath>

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

// Whether the flat face of offset record f was given any output face.
bool OffsetEdgeFaceRebuilt(FOSur<double> const& f) {
    for (int k = 0; k < f.OutElem.Length(); ++k)
        if (f.OutElem[k].elem >= 0) return true;
    for (int k = 0; k < f.BaseOutElem.Length(); ++k)
        if (f.BaseOutElem[k] >= 0) return true;
    return false;
}

// An offset as deep as a face beside the picked edges is wide moves the edge onto the face's
// far side: that face, and the strip between the old edge and the new, are left as doubled
// corners of no area. A face rebuilt from an offset loop that did not close is torn: two picked
// edges moved towards each other across it by more than its width cross, the crossing trims one
// offset away from the face's sides, and the strip of that edge is left out (a hole in a closed
// solid) or closed on the other edge's offset (doubled corners). An offset deeper than a face
// beside the edges is wide runs off it: that face is given nothing, its edge stays where it was
// and the edit would not move what was asked (on a box, nothing at all). Each is said rather
// than written.
char const* OffsetEdgeTooDeep(OffsetEdgNurbs<double> const& off) {
    if (OffsetServerFaceFlat(off))
        return "The offset does not fit: \"Offset <shift>\" is as large as a face beside "
               "the picked edges is wide, which would leave faces of no area; nothing is "
               "offset.";
    for (int i = 0; i < off.m_osurs.Length(); ++i) {
        auto const* f = dynamic_cast<FOSur<double> const*>(off.m_osurs[i]);
        if (f == nullptr || f->IsOLoopsOutClosed()) continue;
        if (OffsetEdgeFaceRebuilt(*f))
            return "The offsets do not fit: \"Offset <shift>\" moves picked edges past each "
                   "other across a face between them, which would leave that face open; "
                   "nothing is offset.";
        return "The offset does not fit: \"Offset <shift>\" is larger than a face beside the "
               "picked edges is wide; nothing is offset.";
    }
    return nullptr;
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
    NurbsServerCommitJudged(*this, op, new OffsetEdgNurbs<double>(), &OffsetEdgeTooDeep, sel, model,
                            *opt);
}
