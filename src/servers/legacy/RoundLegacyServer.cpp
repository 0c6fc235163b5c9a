#include "servers/legacy/RoundLegacyServer.h"

#include "servers/legacy/LegacyLeg.h"

#include "base/BuildBudget.h"
#include "base/DynamicArray.h"
#include "cell/EnumICell.h"
#include "cell/Tag.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/curs/Cur.h"
#include "mesh/curs/Curs.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "mesh/smesh/HndParam.h"
#include "mesh/smesh/RoundEdg.h"
#include "mesh/smesh/SMesh.h"
#include "options/Opt.h"
#include "options/OptLeg.h"
#include "options/RoundObjOpt.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

#include <algorithm>
#include <cstdio>
#include <numbers>
#include <string>

namespace {

ServerToolFuncs s_fillet_funcs{{&DoneFillet, &DrawFillet, &HelpFillet, &DirtyFillet, &CountFillet,
                                &HandleFillet, nullptr, &AdjustFillet, &DownFillet, nullptr,
                                &UpFillet, &EventFillet, &PanelFillet},
                               &TestFillet,
                               &BuildFillet,
                               &EndFillet};

constexpr auto& FilletData = ServerCalls<st_FilletData>::Data;

// The geometry the rounds are written as ("PolygonsNurbs").
enum e_FilletGeometry : int { e_FilletPolygons = 0, e_FilletNurbs = 1 };

// A switch of the tool's round options (linked with the options tree's "Round").
int FilletOptInt(st_FilletData const& d, int tag, int fallback) {
    RoundObjOpt const* o = d.tool->DataM();
    if (o == nullptr || tag >= o->TagCount() || !o->TagC(tag).IsTag()) return fallback;
    return static_cast<Tag const&>(o->TagC(tag)).Int();
}

bool FilletHasZones(st_FilletData const& d) {
    if (d.tool->ZoneListCount() == 0) return false;
    Container<Zone> const& zones = d.tool->ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j)
        if (zones[j] != nullptr) return true;
    return false;
}

// Says once for the value why a selection rounds nothing when the threshold left out every
// edge and corner it picked.
void FilletTellThresh(st_FilletData& d) {
    double const thresh = d.tool->AngleThresh();
    if (d.tool->BelowThreshCount() == 0 || thresh == d.toldThresh) return;
    char text[200];
    std::snprintf(text, sizeof text,
                  "\"Angle Threshold\" at %g degrees is above the angle of every selected edge and "
                  "corner: nothing is rounded",
                  thresh * 180.0 / std::numbers::pi);
    ServerErrorMessage(text);
    d.toldThresh = thresh;
}

int FilletGeometry() {
    int const* v = ServerTagInt(ServerOptTag(Opt::e_PolygonsNurbs));
    return v != nullptr ? *v : e_FilletPolygons;
}

// An end pair: joined by a fillet or chamfer of the zone's radius, its radius handle at the
// corner of the two tangents and its length handles limited to the distances to the round; or
// by a blend through its two length handles. False when the pair cannot be rounded.
bool FilletEnds(RoundZone& z, Curs& curs, Curs& out, ec_RoundMode const& mode) {
    CurPick<double> a = static_cast<CurPick<double> const&>(z.FirstPickC());
    CurPick<double> b = static_cast<CurPick<double> const&>(z.SecondPickC());
    Hnd* radius = z.RadiusHndM();
    if (mode.Int() == e_RoundBlend) {
        RayHnd const* r0 = z.Ray0HndM();
        RayHnd const* r1 = z.Ray1HndM();
        if (r0 == nullptr || r1 == nullptr) return false;
        if (radius != nullptr) radius->Disable();
        return curs.Blend(out, a, b, r0->m_pos, r1->m_pos);
    }
    if (radius != nullptr) radius->Enable();
    Vec3<double> corner;
    double distA = 0, distB = 0;
    if (!curs.Fillet(out, corner, distA, distB, a, b, z.Radius(), mode)) return false;
    if (radius != nullptr) radius->m_pos = radius->m_down = corner;
    if (RayHnd* r0 = z.Ray0HndM()) r0->m_val.SetValLimitDirt(distA);
    if (RayHnd* r1 = z.Ray1HndM()) r1->m_val.SetValLimitDirt(distB);
    return true;
}

// The curves: corner radii per segment, end pairs rounded (a pair that cannot be loses its
// zone), then every corner with a radius rounded; the rounded curves replace their sources.
void FilletCurves(st_FilletData& d, ec_RoundMode const& mode, double tol) {
    Curs& curs = d.snap->m_curs;
    if (curs.CurCount() == 0 || d.tool->ZoneListCount() == 0) return;
    Container<DynamicArray<double>> radii;
    for (int c = 0; c < curs.CurCount(); ++c) {
        int const n = curs.m_curs[c] != nullptr ? curs.m_curs[c]->SegCount() : 0;
        auto* r = new DynamicArray<double>(n);
        for (int s = 0; s < n; ++s) (*r)[s] = 0.0;
        ZoneContAdd(radii, r);
    }
    Curs out;
    bool cornered = false;
    bool dropped = false;
    Container<Zone>& zones = d.tool->ZonesM(0);
    for (int j = 0; j < zones.Length(); ++j) {
        auto* z = dynamic_cast<RoundZone*>(zones[j]);
        if (z == nullptr) continue;
        if (z->Kind() == e_FilletCorner) {
            GeomPick<double> const& p = z->FirstPickC();
            int const c = p.ItemI(), s = p.EdgI();
            if (z->Radius() > 0 && c >= 0 && c < radii.Length() && s >= 0 &&
                s < radii[c]->Length()) {
                (*radii[c])[s] = z->Radius();
                cornered = true;
            }
        } else if (z->Kind() == e_FilletEnds && !FilletEnds(*z, curs, out, mode)) {
            delete zones.m_items[j];
            zones.m_items[j] = nullptr;
            dropped = true;
        }
    }
    if (dropped) d.tool->CleanUpPickHnd();
    DynamicArray<int> replaced;
    if (cornered) curs.RoundCorn(out, &replaced, radii, mode, tol);
    for (int i = 0; i < replaced.Length(); ++i) {
        int const c = replaced[i];
        if (c >= 0 && c < curs.CurCount() && curs.m_curs[c] != nullptr)
            d.primary->Remove(curs.m_curs[c]->m_srcElem);
    }
    if (out.CurCount() > 0) d.primary->WriteCurs(out.m_curs, out.m_pnts, nullptr);
}

// A face is taken as having no area below this share of the square of its longest side.
constexpr double c_fillet_zero_area = 1e-12;

// Whether a polygon of the rounded faces has no area: fewer than three corners, or corners on
// one line (a face pulled back by the width it had).
bool FilletFaceFlat(Polys const& ps, Pol const& p) {
    DynamicArray<int> const& c = p.m_polPnt;
    int const n = c.Length();
    if (n < 3) return true;
    Vec3<double> newell(0, 0, 0);
    double longest = 0.0;
    for (int k = 0; k < n; ++k) {
        int const i = c[k], j = c[(k + 1) % n];
        if (i < 0 || j < 0 || i >= ps.m_pnts.Length() || j >= ps.m_pnts.Length()) return false;
        Vec3<double> const& a = ps.m_pnts.m_pnts[i].m_pos;
        Vec3<double> const& b = ps.m_pnts.m_pnts[j].m_pos;
        newell += Vec3<double>((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x),
                               (a.x - b.x) * (a.y + b.y));
        longest = std::max(longest, (b - a).Length());
    }
    return newell.Length() / 2.0 <= c_fillet_zero_area * longest * longest;
}

// Rounds as wide as the faces beside their edges leave those faces no width, and wider ones
// cannot be made at all (the smart mesh gives their edges no strip and the faces back as they
// were): such a round is refused (nothing is removed or written) rather than written with
// faces of no area or as an edit that changes nothing.
char const* FilletTooLarge(SMesh const& mesh, Polys const& out) {
    bool fits = true;
    for (int e = 0; e < mesh.sedgs.Length() && fits; ++e)
        if (SEdg const* edge = mesh.sedgs[e]; edge != nullptr && edge->roundEdg.m_obj != nullptr)
            fits = edge->roundEdg.m_obj->patches.Length() > 0 ||
                   edge->roundEdg.m_obj->chamFaces.Length() > 0;
    for (int i = 0; i < out.m_pols.Length() && fits; ++i)
        if (Pol const* p = out.m_pols[i]; p != nullptr && FilletFaceFlat(out, *p)) fits = false;
    return fits ? nullptr
                : "The rounds do not fit: \"Radius-Distance <shift>\" is as large as the faces "
                  "beside the picked edges or larger; nothing is rounded.";
}

// The polygon edges: rounded on the smart mesh and written as NURBS surfaces or as polygons of
// the stored divisions; the faces they replace are removed only when they are written.
void FilletEdges(st_FilletData& d, ec_RoundMode const& mode, double tol) {
    Container<HndParam> edges;
    if (!d.tool->ExportFillet(edges, tol)) return;
    Polys out(*d.primary);
    SMesh mesh;
    DynamicArray<int> replaced;
    if (!LegacyEdgeMeshBegin(mesh, *d.snap, *d.primary, edges, tol, &replaced)) return;
    mesh.Round(out, mode, d.rounds, tol);
    int const geometry = FilletGeometry();
    if (geometry == e_FilletNurbs) out.FSurfToPolys();
    if (geometry == e_FilletPolygons) {
        for (int s = 0; s < out.m_surfs.Length(); ++s)
            if (Surf* surf = out.m_surfs[s]) surf->ReAllocEdgSeg();
        out.ResetTopo();
        out.m_surfTopo.AllocPntSurfI();
        out.m_surfTopo.AllocEdges();
        int const div =
            options.m_obj != nullptr ? options.m_obj->Int32(LegacyLeg::c_round_divisions) : 8;
        // A freeze past the build budget leaves the faces as they were.
        if (!out.SurfToPolys(std::clamp(div, 2, OptLeg::c_nurbs_div_max))) {
            static std::string const refusal =
                BuildBudgetRefusal({"Nurbs Divisions"}, {"the spans of the rounds"});
            d.rounds.Reset();
            ServerJudgeResult(refusal.c_str(), true, false);
            return;
        }
    }
    if (char const* why = FilletTooLarge(mesh, out)) {
        d.rounds.Reset();
        ServerJudgeResult(why, true);
        return;
    }
    for (int i = 0; i < replaced.Length(); ++i) d.primary->Remove(replaced[i]);
    switch (geometry) {
    case e_FilletNurbs:
        d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
        d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
        break;
    case e_FilletPolygons:
        d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
        break;
    default:
        break;
    }
}

} // namespace

int Activate_w_RoundTool(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_FilletData> d(version, global, local, s_fillet_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    RoundTool* t = d->tool = new RoundTool(*d->snap);
    // The tool's round options are the stored ones.
    if (Tag* round = ServerOptTag(Opt::e_Round))
        static_cast<Tag&>(t->TagM(RoundTool::e_TagData)).ConnectOptRecur(*round);
    return ServerToolReady(*t, d->codes);
}

void DoneFillet(void* inst) {
    ServerDone<st_FilletData>(inst, &st_FilletData::tool, &st_FilletData::snap,
                              &st_FilletData::primary);
}

void DrawFillet(void* inst, st_LWWireDrawAccess* access) {
    st_FilletData& d = FilletData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    bool const handles = FilletOptInt(d, RoundObjOpt::e_ShowHnd, 1) != 0;
    bool const values = handles && FilletOptInt(d, RoundObjOpt::e_ShowRadius, 1) != 0;
    d.tool->Draw(vp, handles, values, true);
    for (int i = 0; i < d.rounds.Length(); ++i)
        if (NurbsSegment<double> const* s = d.rounds[i]) vp.DRAW_NSEG(*s, e_ColTool);
    d.codes.dirty = 0;
}

char const* BuildFillet(void* inst, st_MeshEditOp* op) {
    st_FilletData& d = FilletData(inst);
    if (LegacyBuildBegin(*d.primary, op)) {
        d.tool->ResetBelowThresh();
        LegacyZonesFromSelection(*d.snap, *d.tool, LegacyPicks::SegmentsAndEdges, true);
    }
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    if (!FilletHasZones(d)) {
        FilletTellThresh(d);
        return ServerBuildEnd(d.codes);
    }
    ec_RoundMode const* mode = d.tool->ModeCellC();
    if (mode == nullptr) return ServerBuildEnd(d.codes);
    d.primary->BuildBegin();
    d.tool->Refresh();
    d.rounds.Reset();
    double const tol = ServerViewThresh();
    FilletCurves(d, *mode, tol);
    FilletEdges(d, *mode, tol);
    return ServerBuildEnd(d.codes);
}

void EndFillet(void* inst, int /*keep*/) {
    st_FilletData& d = FilletData(inst);
    d.rounds.Reset();
    LegacyEnd(d.snap, d.primary, d.tool, d.codes);
}
