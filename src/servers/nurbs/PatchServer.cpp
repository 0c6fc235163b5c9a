/*
 * Builds a patch from the one zone of picked curves on each mesh update. The model is read first,
 * then the tool is made on it and the options fetched; the zone's U and V counts then choose
 * between a loft and a network. Curve removal is added to the finished operation before it is
 * committed, so one commit carries both.
 */
#include "servers/nurbs/PatchServer.h"

#include "cell/ContainerCells.h"
#include "geom/segment/NurbsSegment.h"
#include "ntools/edit/PatchNurbs.h"
#include "options/Opt.h"
#include "options/PatchOpt.h"
#include "scene/Buttons.h"
#include "sys/SysIO.h"

#include <string>

PatchLwPlugin Patch_lw_plugin;

namespace {

// The layer with its background layers, so that their curves can bound a patch.
constexpr NurbsRead c_patch_read{VH_LAYERS_SELECTED, true, NurbsRead::Uv};

// The tool's "Opt" and "Mode" bound to the patch options, and the on-screen button of "Dir".
void PatchBind(PatchTool& t) {
    // Binding the options comes before the button is made, and a missing tag ends the set-up with
    // no button.
    if (Tag* set = ServerOptTag(Opt::e_Patch)) t.BindOpt(*set);
    if (t.TagCount() <= PatchTool::e_TagDir || !t.TagM(PatchTool::e_TagDir).IsTag()) return;
    ButGroup<double>& g =
        t.ButScrM().AddGrpM(e_ButGrpTool, e_Cage9MidMinY, e_Cage9MidMaxY, Vec2<int>(0, -30));
    g.AddBut(
        new PopChoiceBut<double>(static_cast<Tag&>(t.TagM(PatchTool::e_TagDir)), Vec2<int>(0, 0)));
    // The direction matters while the user sorts the picks by hand, which is mode 0; this is the
    // same test the panel uses for its Direction row.
    g.m_enabled = t.Mode() == 0 ? 1 : 0;
}

// The picked curves replaced, their unpicked edges kept as curves; picked surfaces stay.
void PatchRemoveCurves(PatchNurbs<double>& cell, PatchZone const& zone) {
    Container<GeomPick<double>> picks;
    zone.ExportPicks(picks);
    EtpsCell sel;
    for (int k = 0; k < picks.Length(); ++k) {
        GeomPick<double> const& p = *picks[k];
        // A pick with a negative Ih is filed under 0, so that the selection holds a valid index.
        sel.ValM().Add(SurfEtp{{p.ItemI(), p.Ih() < 0 ? 0 : p.Ih(), p.EdgI()}, -1}, 4);
    }
    cell.Processing(sel);
    cell.AllocEtpTopo(f_Elem(3));
    cell.AddRemUnSelEtpCurs();
}

// A picked curve that closes no loop with the others is left out of the patch: said once,
// naming it by its place among the picks.
void PatchTellMisfit(PatchZone& zone) {
    // Zero or less means no misfit. The flag lives on the zone, so rebuilding with the same zone
    // does not repeat the warning.
    int const k = zone.MisfitPick();
    if (k <= 0 || zone.m_misfitTold) return;
    zone.m_misfitTold = true;
    // The second test keeps the teens on "th": 21 gives "st", but 11 gives "th", and 112 gives
    // "th" since 112 % 100 is 12.
    char const* const suffix = k % 10 == 1 && k % 100 != 11   ? "st"
                               : k % 10 == 2 && k % 100 != 12 ? "nd"
                               : k % 10 == 3 && k % 100 != 13 ? "rd"
                                                              : "th";
    std::string const text = "The " + std::to_string(k) + suffix +
                             " curve picked closes no loop with the others (it does not cross "
                             "each U curve once, at the same place along them): it is left out "
                             "of the patch.";
    if (SysIO* io = SysIOAccess()) io->MessageWarning("Patch Warning!", text.c_str());
}

} // namespace

void PatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    NurbsServerModel(*this, op, c_patch_read);
    PatchTool& tool = NurbsServerTool(*this, &PatchBind);
    PatchOpt const* opt = NurbsServerOptSet<PatchOpt>(Opt::e_Patch);
    // Two zones or more are treated like none, since the build works from a single set of U and V
    // curves.
    PatchZone* zone =
        tool.ZoneListCount() >= 1 && tool.ZonesC(0).Length() == 1 ? tool.ZoneM(0) : nullptr;
    if (zone != nullptr) PatchTellMisfit(*zone);
    if (zone == nullptr || opt == nullptr || zone->CountU() == 0) {
        NurbsServerDropUnpicked(*this,
                                "Nothing picked: pick the boundary curves or edges to patch");
        return;
    }
    LwNurbs const& model = *m_model.m_obj;
    PatchNurbs<double>* cell = nullptr;
    // Loft: U curves alone, at least two of them.
    if (zone->CountV() == 0 && zone->CountU() >= 2) {
        Container<BaseSegment<double>> u;
        for (int k = 0; k < zone->CountU(); ++k) {
            // Clones, because the point links are cleared and the knots rewritten below, while the
            // zone must keep its own segments for later builds.
            NurbsSegment<double>* s = NurbsSegment<double>::CloneNSeg(*zone->EdgU(k).m_seg);
            s->ClearPnt();
            ZoneContAdd(u, static_cast<BaseSegment<double>*>(s));
        }
        bool unused = false;
        // A surface has one knot vector along its U curves, so all sections must share it before
        // they are lofted.
        NurbsSegment<double>::UnifyKnots(u, unused);
        cell = new PatchNurbs<double>(model, u, *opt, c_nurbs_server_tol);
    } else if (zone->CountV() >= 1) {
        // Network: the zone computes both curve families and the grid that goes with them. The
        // options are not passed here, which agrees with the panel offering "Closed U" just for
        // lofts.
        Container<BaseSegment<double>> u, v;
        DynamicGrid<Vec3<double>> grid;
        zone->CalcPatchSeg(u, v, grid);
        cell = new PatchNurbs<double>(model, u, v, grid, c_nurbs_server_tol);
    }
    // Reached with a single U curve and no V curve, which is too little for either kind of
    // surface.
    if (cell == nullptr) {
        NurbsServerDrop(*this, "No patch: pick two or more boundary curves or edges");
        return;
    }
    // Off when the tag is missing. This must precede the commit, which takes the operation as it
    // then stands.
    if (OptSetInt(*opt, PatchOpt::e_RemCur, 0) != 0) PatchRemoveCurves(*cell, *zone);
    NurbsServerCommit(*this, op, cell);
}
