/*
 * Turns the one picked zone into a grid of down edges and commits a patch built from it.
 * UpdateMesh gets model, tool and options first, then lets QuadServerPicks fill the grid; a
 * missing option set or an unusable zone ends the build with a message instead of a commit.
 */
#include "servers/nurbs/QuadsPatchServer.h"

#include "ntools/edit/QuadNurbs.h"
#include "options/Opt.h"
#include "options/QuadsPatchOpt.h"
#include "tool/QuadZone.h"

QuadsPatchLwPlugin QuadsPatch_lw_plugin;

bool QuadServerPicks(QuadSurfTool const& tool, DynamicGrid<SurfEtp>& out) {
    if (tool.ZoneListCount() < 1 || tool.ZonesC(0).Length() != 1) return false;
    Zone const* z = tool.ZonesC(0)[0];
    // This key test is what makes the static_cast to QuadZone below valid.
    if (z == nullptr || z->CellSKey() != QuadZone::c_skey) return false;
    DynamicGrid<QuadZone::Cell4> const& g = static_cast<QuadZone const*>(z)->m_grid;
    if (g.CountU() == 0 || g.CountV() == 0) return false;
    // Sized before the loop writes: a zone of 2 by 3 fills out[0][0] to out[1][2].
    AllocGridFnc(out.m_rows, out.m_count_u, out.m_count_v, out.m_capacity_u, out.m_capacity_v,
                 g.CountU(), g.CountV());
    for (int u = 0; u < g.CountU(); ++u)
        for (int v = 0; v < g.CountV(); ++v) out[u][v] = g[u][v].m_down;
    return true;
}

void QuadsPatchLwPlugin::UpdateMesh(st_MeshEditOp* op) {
    LwNurbs& model = NurbsServerModel(*this, op);
    QuadSurfTool& tool = NurbsServerTool(*this, [](QuadSurfTool& t) { t.m_lockKind = true; });
    QuadsPatchOpt const* opt = NurbsServerOptSet<QuadsPatchOpt>(Opt::e_QuadPatch);
    DynamicGrid<SurfEtp> picks;
    if (opt == nullptr || !QuadServerPicks(tool, picks)) {
        NurbsServerDropUnpicked(*this, "Nothing picked: pick the quads or surfaces to patch");
        return;
    }
    NurbsServerCommit(*this, op, new QuadsPatchNurbs<double>(model, picks, *opt));
}
