#include "servers/legacy/ExtrudeServer.h"

#include "base/BRay.h"
#include "base/DynamicArray.h"
#include "base/HashContainer.h"
#include "cell/Tag.h"
#include "geom/elem/Remap.h"
#include "host/LwElements.h"
#include "host/LwViewport.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Polys.h"
#include "mesh/polys/Surf.h"
#include "options/ExtrudeOpt.h"
#include "options/Opt.h"
#include "snap/CSnap.h"
#include "tool/Zone.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

namespace {

ServerToolFuncs s_extrude_funcs{{&DoneMassExtrude, &DrawMassExtrude, &HelpMassExtrude,
                                 &DirtyMassExtrude, &CountMassExtrude, &HandleMassExtrude, nullptr,
                                 &AdjustMassExtrude, &DownMassExtrude, nullptr, &UpMassExtrude,
                                 &EventMassExtrude, &PanelMassExtrude},
                                &TestMassExtrude,
                                &BuildMassExtrude,
                                &EndMassExtrude};

constexpr auto& ExtrudeData = ServerCalls<st_ExtrudeData>::Data;

int ExtrudeOptInt(int tag, int fallback) {
    Tag* t = ServerOptSetTag(Opt::e_Extrude, tag);
    return t != nullptr ? t->Int() : fallback;
}

// A flat face as the depth check meets it: its loops' corners, its normal (of the outline's
// winding, not unit) and its box.
struct ExtrudeFace {
    std::vector<std::vector<Vec3<double>>> loops;
    Vec3<double> normal{0, 0, 0};
    Vec3<double> lo{0, 0, 0}, hi{0, 0, 0};
};

bool ExtrudeFaceOf(Polys const& src, int s, ExtrudeFace& f) {
    Surf const* surf = src.m_surfs[s];
    if (surf == nullptr || !surf->IsFSurf()) return false;
    f.loops.clear();
    DynamicArray<int> idx;
    for (int ih = 0; ih < surf->IhCount(); ++ih) {
        idx.Reset();
        surf->ExportPnt(idx, ih);
        std::vector<Vec3<double>> loop;
        for (int k = 0; k < idx.Length(); ++k)
            if (idx[k] >= 0 && idx[k] < src.m_pnts.Length())
                loop.push_back(src.m_pnts.m_pnts[idx[k]].m_pos);
        if (loop.size() >= 3)
            f.loops.push_back(std::move(loop));
        else if (ih == 0)
            return false;
    }
    if (f.loops.empty()) return false;
    std::vector<Vec3<double>> const& outline = f.loops[0];
    f.normal = Vec3<double>(0, 0, 0);
    f.lo = f.hi = outline[0];
    for (std::size_t k = 0; k < outline.size(); ++k) {
        Vec3<double> const& a = outline[k];
        f.normal += a.Cross(outline[(k + 1) % outline.size()]);
        for (int c = 0; c < 3; ++c) {
            f.lo[c] = std::min(f.lo[c], a[c]);
            f.hi[c] = std::max(f.hi[c], a[c]);
        }
    }
    return f.normal.Length() > 0;
}

// Whether p, on the face's plane, lies within its outline and outside its holes, or within tol
// of an edge: seen along the normal's largest axis.
bool ExtrudeFaceHolds(ExtrudeFace const& f, Vec3<double> const& p, double tol) {
    int ax = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(f.normal[c]) > std::abs(f.normal[ax])) ax = c;
    int const u = (ax + 1) % 3, v = (ax + 2) % 3;
    bool inside = false;
    for (std::vector<Vec3<double>> const& loop : f.loops)
        for (std::size_t k = 0; k < loop.size(); ++k) {
            Vec3<double> const& a = loop[k];
            Vec3<double> const& b = loop[(k + 1) % loop.size()];
            Vec3<double> const ab = b - a;
            double const len2 = ab.Dot(ab);
            double const t = len2 > 0 ? std::clamp((p - a).Dot(ab) / len2, 0.0, 1.0) : 0.0;
            if ((a + ab * t - p).Length() <= tol) return true;
            if ((a[v] > p[v]) != (b[v] > p[v]) &&
                p[u] < a[u] + (p[v] - a[v]) * (b[u] - a[u]) / (b[v] - a[v]))
                inside = !inside;
        }
    return inside;
}

// A zone pushed without an opposite face takes its faces' place in the solid they bound:
// pushed inwards as deep as the solid is behind them, or deeper, the moved faces land on its
// far side or come out through it, and the solid is left flat there or inside out. Whether a
// point of the faces (the centre of each and the points halfway to its corners, moved as the
// corners are) meets, as the first face on its way, one whose outer side it would come out
// of, before its move ends. Only flat faces are met; the zone's own are not.
// The faces a zone lists that src still holds, in the zone's order.
void ExtrudeExistingSurfs(Polys const& src, DynamicArray<int> const& surfs,
                          DynamicArray<int>& existing) {
    existing.Reset();
    for (int k = 0; k < surfs.Length(); ++k)
        if (int const s = surfs[k]; s >= 0 && s < src.m_surfs.Length() && src.m_surfs[s] != nullptr)
            existing.Add(s, surfs.Length());
}

bool ExtrudeComesThrough(Polys const& src, DynamicArray<int> const& surfs, double dist) {
    int const nPnt = src.m_pnts.Length();
    DynamicArray<int> zone;
    ExtrudeExistingSurfs(src, surfs, zone);
    std::vector<bool> inZone(std::size_t(src.m_surfs.Length()), false);
    for (int k = 0; k < zone.Length(); ++k) inZone[std::size_t(zone[k])] = true;
    // The corners move along the object normals the extrusion takes.
    Container<Container<Pair<SIEP, BRay<double>>>> pairs;
    pairs.ReAllocNull(nPnt);
    for (int k = 0; k < zone.Length(); ++k) src.m_surfs[zone[k]]->CalcIsoPntNorm(pairs, zone[k]);
    auto move = [&](int p) {
        BRay<double> ray(src.m_pnts.m_pnts[p].m_pos, Vec3<double>(0, 0, 0));
        if (pairs[p] != nullptr) src.m_surfTopo.CalcPntObjNorm(ray, *pairs[p], 0);
        return ray.direction * dist;
    };
    // The paths: a start and its move.
    std::vector<std::pair<Vec3<double>, Vec3<double>>> paths;
    ExtrudeFace face;
    DynamicArray<int> idx;
    for (int k = 0; k < zone.Length(); ++k) {
        int const s = zone[k];
        if (!ExtrudeFaceOf(src, s, face)) continue;
        idx.Reset();
        src.m_surfs[s]->ExportPnt(idx, 0);
        std::vector<std::pair<Vec3<double>, Vec3<double>>> corners;
        for (int c = 0; c < idx.Length(); ++c)
            if (idx[c] >= 0 && idx[c] < nPnt)
                corners.push_back({src.m_pnts.m_pnts[idx[c]].m_pos, move(idx[c])});
        if (corners.empty()) continue;
        Vec3<double> centre(0, 0, 0), centreMove(0, 0, 0);
        for (auto const& [at, by] : corners) {
            centre += at;
            centreMove += by;
        }
        centre = centre / double(corners.size());
        centreMove = centreMove / double(corners.size());
        double const size = (face.hi - face.lo).Length();
        auto add = [&](Vec3<double> const& at, Vec3<double> const& by) {
            if (ExtrudeFaceHolds(face, at, 1e-9 * size)) paths.push_back({at, by});
        };
        add(centre, centreMove);
        for (auto const& [at, by] : corners) add((centre + at) * 0.5, (centreMove + by) * 0.5);
    }
    if (paths.empty()) return false;
    Vec3<double> lo = paths[0].first, hi = paths[0].first;
    for (auto const& [at, by] : paths)
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min({lo[c], at[c], at[c] + by[c]});
            hi[c] = std::max({hi[c], at[c], at[c] + by[c]});
        }
    double const reach = 1e-9 * std::max((hi - lo).Length(), 1.0);
    // The faces the paths can meet, and for each path the nearest it meets.
    std::vector<ExtrudeFace> met;
    for (int s = 0; s < src.m_surfs.Length(); ++s) {
        if (inZone[std::size_t(s)] || !ExtrudeFaceOf(src, s, face)) continue;
        bool apart = false;
        for (int c = 0; c < 3; ++c)
            apart = apart || face.hi[c] < lo[c] - reach || face.lo[c] > hi[c] + reach;
        if (!apart) met.push_back(face);
    }
    for (auto const& [at, by] : paths) {
        double const along = by.Length();
        if (!(along > 0)) continue;
        double nearest = 1 + 1e-9;
        bool out = false;
        for (ExtrudeFace const& f : met) {
            double const facing = f.normal.Dot(by);
            if (std::abs(facing) <= 1e-12 * f.normal.Length() * along) continue;
            double const t = f.normal.Dot(f.loops[0][0] - at) / facing;
            // Not the plane the path starts on.
            if (!(t > 1e-9) || t > nearest) continue;
            if (!ExtrudeFaceHolds(f, at + by * t, 1e-9 * ((f.hi - f.lo).Length() + along)))
                continue;
            nearest = t;
            out = facing > 0;
        }
        if (out) return true;
    }
    return false;
}

// Why every face of a closed solid is not extruded with its opposite face: no typed value is
// to blame, the selection and the thickness mode together are.
constexpr char const* c_extrude_closed =
    "The faces close a solid: there is no open edge to extrude from, and with \"Thickness\" "
    "\"auto\" or \"yes\" the solid would keep its old faces as a second shell turned inwards. "
    "Set \"Thickness\" to \"no\" to grow the solid by the offset; nothing is extruded.";

// Whether the zone's faces close a solid on their own: every edge of their outlines is shared by
// exactly two of them, so the zone has no open edge to raise walls from.
bool ExtrudeZoneClosed(Polys const& src, DynamicArray<int> const& surfs) {
    std::map<std::pair<int, int>, int> uses;
    DynamicArray<int> zone, idx;
    ExtrudeExistingSurfs(src, surfs, zone);
    for (int k = 0; k < zone.Length(); ++k) {
        idx.Reset();
        src.m_surfs[zone[k]]->ExportPnt(idx, 0);
        int const n = idx.Length();
        for (int c = 0; c < n; ++c) {
            int const a = idx[c], b = idx[(c + 1) % n];
            if (a != b) ++uses[{std::min(a, b), std::max(a, b)}];
        }
    }
    if (uses.empty()) return false;
    for (auto const& [edge, count] : uses)
        if (count != 2) return false;
    return true;
}

// Whether the solid the zone's faces close comes out turned over when they move along the
// object normals the extrusion takes: a face whose corners then run round the other way, or
// the shell's volume (by the divergence theorem over the moved corners) no longer of the
// sign it had, or gone (a solid shrunk by as much as it has behind its faces, or more).
bool ExtrudeShellTurns(Polys const& src, DynamicArray<int> const& surfs, double dist) {
    int const nPnt = src.m_pnts.Length();
    DynamicArray<int> zone;
    ExtrudeExistingSurfs(src, surfs, zone);
    Container<Container<Pair<SIEP, BRay<double>>>> pairs;
    pairs.ReAllocNull(nPnt);
    for (int k = 0; k < zone.Length(); ++k) src.m_surfs[zone[k]]->CalcIsoPntNorm(pairs, zone[k]);
    auto newell = [](std::vector<Vec3<double>> const& q) {
        Vec3<double> n(0, 0, 0);
        for (std::size_t i = 0; i < q.size(); ++i) n += q[i].Cross(q[(i + 1) % q.size()]);
        return n;
    };
    double before = 0, after = 0, size = 0;
    DynamicArray<int> idx;
    for (int k = 0; k < zone.Length(); ++k) {
        idx.Reset();
        src.m_surfs[zone[k]]->ExportPnt(idx, 0);
        std::vector<Vec3<double>> at, moved;
        for (int c = 0; c < idx.Length(); ++c) {
            int const p = idx[c];
            if (p < 0 || p >= nPnt) continue;
            BRay<double> ray(src.m_pnts.m_pnts[p].m_pos, Vec3<double>(0, 0, 0));
            if (pairs[p] != nullptr) src.m_surfTopo.CalcPntObjNorm(ray, *pairs[p], 0);
            at.push_back(ray.origin);
            moved.push_back(ray.origin + ray.direction * dist);
        }
        if (at.size() < 3) continue;
        Vec3<double> const was = newell(at), is = newell(moved);
        if (was.Length() > 0 && !(was.Dot(is) > 0)) return true;
        // Each face adds the cone from the origin over it: its corner's dot with its doubled
        // vector area, over six.
        before += at[0].Dot(was) / 6;
        after += moved[0].Dot(is) / 6;
        for (Vec3<double> const& q : moved) size = std::max(size, q.Length());
    }
    return !(before * after > 0) || !(std::fabs(after) > 1e-12 * size * size * size);
}

// Every zone whose distance is not 0 extrudes its faces into out; their indexes are listed in
// replaced. Null, or why the zones cannot be extruded (nothing of them is then to be written).
char const* ExtrudeZones(st_ExtrudeData& d, Polys& out, DynamicArray<int>& replaced) {
    if (d.tool->ZoneListCount() == 0) return nullptr;
    Polys const& src = d.snap->m_polys;
    Remap<double> remap(out.m_pnts, src.m_pnts, e_RemapCopyAll);
    auto const mode =
        Polys::e_ThicknessMode(ServerWrapChoice(ExtrudeOptInt(ExtrudeOpt::e_Thickness, 1), 3));
    Container<Zone> const& zones = d.tool->ZonesC(0);
    for (int j = 0; j < zones.Length(); ++j) {
        auto const* z = dynamic_cast<SurfZone const*>(zones[j]);
        if (z == nullptr) continue;
        double const dist = z->Value();
        if (dist == 0.0 || !std::isfinite(dist)) continue;
        DynamicArray<int> surfs;
        z->ExportSurfI(surfs);
        // Faces closing a solid have no edge to raise walls from: they can only move, the solid
        // growing or shrinking by the offset. Their opposite face would stay inside as a second
        // shell turned inwards.
        bool const closed = ExtrudeZoneClosed(src, surfs);
        if (closed && mode != Polys::e_ThickOppositeNever) return c_extrude_closed;
        if (closed && ExtrudeShellTurns(src, surfs, dist))
            return "The solid cannot be shrunk that far: \"Offset\" takes it in by as much as it "
                   "has behind its faces, which would leave it flat or inside out; nothing is "
                   "extruded.";
        bool const slab = src.ExtrudeNurbs(out, remap, surfs, mode, dist);
        if (!slab && ExtrudeComesThrough(src, surfs, dist))
            return "The faces cannot be pushed that deep: \"Offset\" reaches the far side of the "
                   "solid behind them, which would leave it flat or inside out; nothing is "
                   "extruded.";
        for (int k = 0; k < surfs.Length(); ++k) replaced.Add(surfs[k], 8);
    }
    return nullptr;
}

} // namespace

ExtrudeOpt* ExtrudeOptSet() {
    Tag* t = ServerOptTag(Opt::e_Extrude);
    Cell* c = t != nullptr ? t->GetM() : nullptr;
    return c != nullptr && c->IsInherited(ExtrudeOpt::c_skey) ? static_cast<ExtrudeOpt*>(c)
                                                              : nullptr;
}

int Activate_Extrude(int version, HostGlobalFunc* global, void* local, void* /*serverData*/) {
    ServerToolRecord<st_ExtrudeData> d(version, global, local, s_extrude_funcs);
    if (!d) return d.result;
    LegacyMakeSnapShape(d->primary, d->snap);
    // Value type 1: the zones' values are distances.
    ExtrSurfTool* t = d->tool = new ExtrSurfTool(*d->snap, 1);
    if (Tag* grouping = ServerOptSetTag(Opt::e_Extrude, ExtrudeOpt::e_Grouping))
        static_cast<Tag&>(t->TagM(ExtrSurfTool::e_TagGrouping)).ConnectOptRecur(*grouping);
    return ServerToolReady(*t, d->codes);
}

void DoneMassExtrude(void* inst) {
    ServerDone<st_ExtrudeData>(inst, &st_ExtrudeData::tool, &st_ExtrudeData::snap,
                               &st_ExtrudeData::primary);
}

void DrawMassExtrude(void* inst, st_LWWireDrawAccess* access) {
    st_ExtrudeData& d = ExtrudeData(inst);
    LwViewport vp;
    ServerDrawBegin(vp, access, d.snap);
    bool const handles = ExtrudeOptInt(ExtrudeOpt::e_ShowHnd, 1) != 0;
    bool const values = handles && ExtrudeOptInt(ExtrudeOpt::e_ShowDim, 1) != 0;
    d.tool->Draw(vp, handles, values, true);
    d.codes.dirty = 0;
}

char const* BuildMassExtrude(void* inst, st_MeshEditOp* op) {
    st_ExtrudeData& d = ExtrudeData(inst);
    if (LegacyBuildBegin(*d.primary, op))
        LegacyZonesFromSelection(*d.snap, *d.tool, LegacyPicks::Surfaces, true);
    if (op == nullptr || op->editState == nullptr) return ServerBuildEnd(d.codes);
    Polys out(*d.primary);
    DynamicArray<int> replaced;
    if (char const* why = ExtrudeZones(d, out, replaced)) {
        ServerJudgeResult(why, true, why != c_extrude_closed);
    } else if (out.m_surfs.Length() > 0) {
        d.primary->BuildBegin();
        out.FSurfToPolys();
        Polys const& src = d.snap->m_polys;
        for (int i = 0; i < replaced.Length(); ++i) {
            int const s = replaced[i];
            if (s >= 0 && s < src.m_surfs.Length() && src.m_surfs[s] != nullptr)
                d.primary->Remove(src.m_surfs[s]->elemI);
        }
        d.primary->WritePolys(out.m_pols, out.m_maps, nullptr);
        d.primary->WriteSurfaces(out.m_surfs, out.m_pnts);
    }
    LegacyCloseEdit(op);
    return ServerBuildEnd(d.codes);
}

void EndMassExtrude(void* inst, int /*keep*/) {
    st_ExtrudeData& d = ExtrudeData(inst);
    LegacyEnd(d.snap, d.primary, d.tool, d.codes);
}
