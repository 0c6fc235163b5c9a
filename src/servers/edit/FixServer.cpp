/*
 * Repairs faulty faces in a one-shot command and shows curve ends in an interactive tool. The
 * command marks the faces that may need work, has Polys fix those, removes the bad and the fixed
 * sources, writes the fixed faces anew and reports the counts. The tool keeps a mesh and a
 * snapping engine over it: a build reads the layer into them, and a draw derives rays from the
 * engine's curves according to "Show Problem". The tool's build writes no geometry.
 */
#include "servers/edit/FixServer.h"

#include "base/PairObj.h"
#include "geom/elem/AlignPolNorm.h"
#include "geom/elem/GeomPick.h"
#include "host/LwElements.h"
#include "host/LwEvent.h"
#include "host/LwScene.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "objbase/GObj.h"
#include "options/OptLeg.h"
#include "servers/edit/EditCmdKit.h"
#include "servers/frame/PrimServerKit.h"
#include "snap/CSnap.h"

#include <cmath>
#include <cstdio>

namespace {

// The legacy block's "Show Problem" of the analyse tool.
constexpr std::size_t c_fix_show_problem = 2888;

// The format has to fit the call: "%s %d %s" with a tail, "%s %d" without one. A line longer than
// 511 characters is cut.
void FixAppend(DynamicString<char>& out, char const* format, char const* label, int n,
               char const* tail = nullptr) {
    char text[512];
    if (tail != nullptr)
        std::snprintf(text, sizeof text, format, label, n, tail);
    else
        std::snprintf(text, sizeof text, format, label, n);
    out.AddString(text);
}

ServerToolFuncs s_analyze_tool = {{&DoneAnalyze, &DrawAnalyze, &HelpAnalyze, &DirtyAnalyze, nullptr,
                                   nullptr, nullptr, nullptr, &DownAnalyze, nullptr, nullptr,
                                   nullptr, &PanelAnalyze},
                                  &TestAnalyze,
                                  &BuildAnalyze,
                                  &EndAnalyze};

// Whether face e of the read mesh may need a repair: fewer than three corners, a point named
// twice in a row (the last and the first too), two corners within twice the tolerance on
// every axis (a weld; a point named twice is one), a coordinate that is not finite, a point
// the mesh does not hold, or a first corner that gives no normal. Each step of the repair
// looks only within its face, and a face with none of these is left as it is by all of them:
// the repair reads only the faces that may need it.
bool FixMayNeedRepair(Elements const& mesh, int e, double tol) {
    DynamicArray<int> const* idx = mesh.m_elemPnts[e];
    if (idx == nullptr) return true;
    int const n = idx->Length();
    // Long faces are rare: they go to the repair without a pairwise look.
    constexpr int c_pairwise = 32;
    if (n < 3 || n > c_pairwise) return true;
    int const np = mesh.InPntCount();
    VectorArray<Vec3<double>, double> const& in = mesh.m_inPnts;
    // With c_cmd_tol as the tolerance this is about 0.0000032 on each axis.
    double const reach = 2 * tol;
    for (int k = 0; k < n; ++k) {
        int const a = (*idx)[k];
        // The unsigned comparison catches negative indices as well, since -1 turns into a huge
        // value. It has to come before the point is read.
        if (static_cast<unsigned>(a) >= static_cast<unsigned>(np)) return true;
        Vec3<double> const& p = in[a];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return true;
        // Comparing with the earlier corners alone tests each pair once, and their indices have
        // already passed the range test. A quad takes 6 comparisons, and the limit of 32 corners
        // keeps the worst case at 496.
        for (int j = 0; j < k; ++j) {
            Vec3<double> const& q = in[(*idx)[j]];
            if (std::fabs(p.x - q.x) <= reach && std::fabs(p.y - q.y) <= reach &&
                std::fabs(p.z - q.z) <= reach)
                return true;
        }
    }
    // A first corner whose edges are far from parallel gives a normal: only the others are
    // searched.
    Vec3<double> const& c = in[(*idx)[0]];
    if (PolCornerClearlyTurns(in[(*idx)[1]] - c, in[(*idx)[n - 1]] - c)) return false;
    Vec3<double> normal;
    // Only the result code matters here: a nonzero one sends the face to the repair, and the
    // normal itself is dropped.
    return PolNormRotation(in, idx->m_buffer, n, normal) != 0;
}

} // namespace

// The counts must come in the order of the lines below, with the deleted degenerate polygons last.
// Counts of {0, 1, 0, 2, 0, 0, 1} give a total of 4. Any text already in out is replaced.
void FixPolygonsReport(DynamicString<char>& out, int const (&counts)[7]) {
    int total = 0;
    for (int n : counts) total += n;
    out.SetString("");
    FixAppend(out, "%s %d %s\n.............................................\n",
              "Total result:", total, "problem(s) fixed");
    static char const* const lines[6] = {
        "Remove 0 point polygon:",  "Remove 1 point polygon:", "Remove 2 point polygon:",
        "Delete redundant points:", "Fix scratch polygon:",    "Fix degenerate polygon:"};
    for (int k = 0; k < 6; ++k) FixAppend(out, "%s %d \n", lines[k], counts[k]);
    FixAppend(out, "%s %d \n.............................................",
              "Delete degenerate polygon:", counts[6]);
}

// Leaves the lists and counts untouched when the polygons have no elements behind them. On return,
// bad and fixed hold indices into obj.m_polys.m_pols, not element indices of the mesh; a caller
// reaches the element through m_elemI.
void FixPolygonsRepair(GObj& obj, DynamicArray<int>& bad, DynamicArray<int>& fixed,
                       Polys::st_FIXPOLYS& counts) {
    Polys& ps = obj.m_polys;
    if (ps.m_elems == nullptr) return;
    Elements const& mesh = *ps.m_elems;
    // One flag per element of the mesh, so that the faces without a possible fault are never
    // loaded as polygons.
    DynamicArray<bool> take(mesh.ElemCount());
    for (int e = 0; e < mesh.ElemCount(); ++e) take[e] = FixMayNeedRepair(mesh, e, c_cmd_tol);
    ps.AddFromElem(true, true, take);
    ps.FixPolysUV(bad, fixed, counts, c_cmd_tol);
}

int Activate_w_FixPolygons(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    if (!EditCmdBegin(version, global)) return VH_ACTIVATE_WRONG_VERSION;
    if (!EditCmdOneLayer()) return VH_ACTIVATE_OK;
    EditCmdEdit edit(local);
    LwElements mesh;
    Polys::st_FIXPOLYS c;
    if (edit.Read(mesh, VH_TYPE_FACE)) {
        GObj obj(mesh);
        Polys& ps = obj.m_polys;
        DynamicArray<int> bad, fixed;
        FixPolygonsRepair(obj, bad, fixed, c);
        // Both kinds lose their source element: a bad face is gone for good, a fixed one is
        // replaced by the write that follows.
        for (DynamicArray<int> const* list : {&bad, &fixed})
            for (int k = 0; k < list->Length(); ++k)
                if (Pol const* p = ps.m_pols[(*list)[k]]) mesh.Remove(p->m_elemI);
        if (fixed.Length() > 0) mesh.WritePolys(ps.m_pols, ps.m_maps, &fixed);
    }
    edit.Done();
    // The order has to match the labels in FixPolygonsReport, which knows the counts by position
    // alone.
    int const counts[7] = {c.nPnt0,
                           c.nPnt1,
                           c.nPnt2,
                           c.nRedundantPnt,
                           c.nScratch,
                           c.nDegenerateFixed,
                           c.nDegenerateDeleted};
    DynamicString<char> report;
    FixPolygonsReport(report, counts);
    ServerInfoMessage(report.Str());
    return VH_ACTIVATE_OK;
}

// ---- Analyse tool -------------------------------------------------------------------------------

int Activate_w_AnalyzeTool(int version, HostGlobalFunc* global, void* local, void* /*data*/) {
    ServerToolRecord<st_AnalyzeData> d(version, global, local, s_analyze_tool);
    if (!d) return d.result;
    d->mesh = new LwElements();
    // The snapping engine is built on the mesh, so the mesh has to exist first.
    d->work = new CSnap(*d->mesh, options.m_obj->Snap(), lw_scene.m_obj);
    // Asks for a first build, which reads the layer; until then there are no curves to draw rays
    // for.
    d->codes.test = VH_TEST_REBUILD;
    return VH_ACTIVATE_OK;
}

void DoneAnalyze(void* inst) {
    ServerDone<st_AnalyzeData>(inst, &st_AnalyzeData::work, &st_AnalyzeData::mesh);
}

// Fills out with one ray for each curve end to be shown, dropping what it held before. A "Show
// Problem" value other than 0 or 1 leaves it empty, as does a layer without curves.
void AnalyzeRays(st_AnalyzeData& d, std::vector<BRay<double>>& out) {
    out.clear();
    Curs const& curs = d.work->m_curs;
    if (curs.CurCount() == 0) return;
    int const show = ServerPrimLegInt(c_fix_show_problem, 1);
    if (show == 0) {
        for (int k = 0; k < curs.CurCount(); ++k) {
            Cur const* c = curs.m_curs[k];
            // A closed curve has no open ends, and the segment count is tested before the first
            // and last segments are read.
            if (c == nullptr || c->m_closed || c->SegCount() <= 0) continue;
            BaseSegment<double> const* first = c->Seg()[0];
            if (first == nullptr || c->Seg()[c->SegCount() - 1] == nullptr) continue;
            BRay<double> a, b;
            first->CalcTan(a, first->StartT());
            c->CalcEndTan(b);
            // The end tangent is turned round, (1, 0, 0) becoming (-1, 0, 0), while the start
            // tangent keeps its direction.
            b.direction = b.direction * -1.0;
            out.push_back(a);
            out.push_back(b);
        }
    } else if (show == 1) {
        Container<PairObj<BRay<double>, CurPick<double>>> ends;
        // Ends are matched within the current view threshold, not the fixed tolerance of the
        // commands.
        curs.CalculateUnconnectedEnds(ends, ServerViewThresh());
        for (int k = 0; k < ends.Length(); ++k)
            if (ends[k] != nullptr) out.push_back(ends[k]->m_a);
    }
}

void DrawAnalyze(void* inst, st_LWWireDrawAccess* access) {
    auto& d = *static_cast<st_AnalyzeData*>(inst);
    LwViewport vp;
    vp.RefreshDraw(access, nullptr);
    std::vector<BRay<double>> rays;
    // The rays are worked out anew at each draw, so a changed "Show Problem" shows without reading
    // the layer again.
    AnalyzeRays(d, rays);
    constexpr int c_ray_pix = 10;
    for (BRay<double> const& r : rays) vp.DRAW_RAY(r, e_BrushMedium, c_ray_pix, e_ColTool);
    d.codes.dirty = 0;
}

int DownAnalyze(void* inst, st_LWToolEvent* ev) {
    auto& d = *static_cast<st_AnalyzeData*>(inst);
    ServerLoadDown(ev, ServerCalls<st_AnalyzeData>::DownViewport());
    // The alternate button keeps the current edit and starts a new one; any other press, or a
    // missing event, asks for a rebuild.
    d.codes.test = ev != nullptr && (ev->flags & VH_EVENT_ALT_BUTTON) != 0 ? VH_TEST_KEEP_AND_NEW
                                                                           : VH_TEST_REBUILD;
    return 1;
}

char const* BuildAnalyze(void* inst, st_MeshEditOp* op) {
    auto& d = *static_cast<st_AnalyzeData*>(inst);
    if (op != nullptr && op->editState != nullptr) {
        // The layer is read again only when the mesh reports a change. The engine's curves, which
        // AnalyzeRays uses, are refreshed after the mesh they come from, and then a full redraw is
        // requested.
        if (d.mesh->CheckDirty(op)) {
            d.mesh->AddLwMesh(0, 0, VH_LAYERS_PRIMARY, op);
            d.work->AllocObjectTopo(false);
            d.codes.dirty = c_server_dirty_all;
        } else {
            // The mesh data is still good, but the operation belongs to this build, so the pointer
            // from the earlier one is replaced.
            d.mesh->m_op = op;
        }
    }
    return ServerBuildEnd(d.codes);
}

void EndAnalyze(void* inst, int /*keep*/) {
    auto& d = *static_cast<st_AnalyzeData*>(inst);
    ServerEndReset(d.work, nullptr, nullptr, d.mesh, nullptr, d.codes);
}

// ---- Analyse panel ------------------------------------------------------------------------------

st_XPanelFuncs* xpanfAnalyze = nullptr;

namespace {

// The position of a name is the stored value AnalyzeRays tests: 0 for the open ends, 1 for the
// disconnections. The null entry ends the list.
inline constexpr char const* c_analyze_show_names[] = {"Open Curve Ends", "Loop Disconnections",
                                                       nullptr};
constexpr auto c_analyze_rows =
    ServerRowsOf(RowChoice(e_AnalyzeCtlShow, "Show Problem", AtLeg(c_fix_show_problem))
                     .Names(c_analyze_show_names)
                     .Buttons()
                     .EndsGroup());
constexpr ServerForm<st_AnalyzeData> c_analyze_form{c_analyze_rows};

} // namespace

void* PanelAnalyze(void* inst) {
    static ServerRowTables const tables(c_analyze_rows, {});
    return ServerPanel(xpanfAnalyze, tables.Desc(&GetAnalyze, &SetAnalyze, 0), inst);
}

void* GetAnalyze(void* inst, unsigned long id) {
    return c_analyze_form.Get(inst, id);
}

int SetAnalyze(void* inst, unsigned long id, void* value) {
    return c_analyze_form.Set(inst, id, value);
}
