// The area of a clone object: picked polygons and surfaces extruded into closed volumes, and
// copies cut to them ("Area Cut").

#include "objects/clone/CloneObj.h"

#include "base/BuildBudget.h"
#include "geom/elem/Remap.h"
#include "library/OldLibFile.h"
#include "mesh/boolean/CutEdgLeg.h"
#include "mesh/boolean/RTBool.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "mesh/polys/Surf.h"
#include "mesh/polys/WrapPick.h"
#include "objects/clone/CloneOpt.h"
#include "objects/clone/ClonePick.h"
#include "scene/Ucs.h"
#include "tool/EditTool.h"
#include "tool/Zone.h"
#include "tool/construct/CsTool.h"

#include <cmath>
#include <memory>
#include <string>

namespace {

// A picked polygon as a point ring: the distinct points of its chain (a hole's bridge ends
// occur twice in the chain but are one point) and the chain over them.
struct CloneAreaRing {
    VectorArray<Vec3<double>, double> pts;
    DynamicArray<int> chain;
};

void CloneAreaPolRing(Pol const& pol, Points<double> const& store, CloneAreaRing& out) {
    DynamicArray<int> srcIdx;
    for (int k = 0; k < pol.m_polPnt.Length(); ++k) {
        int const i = pol.m_polPnt[k];
        if (i < 0 || i >= store.Length()) continue;
        int at = -1;
        for (int j = 0; j < srcIdx.Length() && at < 0; ++j)
            if (srcIdx[j] == i) at = j;
        if (at < 0) {
            at = srcIdx.Length();
            srcIdx.Add(i, 8);
            out.pts.Add(store.m_pnts[i].m_pos, 8);
        }
        // Consecutive repeats (a closing entry equal to the first included) bound nothing.
        if (out.chain.Length() == 0 || out.chain[out.chain.Length() - 1] != at)
            out.chain.Add(at, 8);
    }
    DynamicArray<int>& c = out.chain;
    if (c.Length() > 1 && c[c.Length() - 1] == c[0]) c.Delete(c.Length() - 1);
}

// The unit normal of a closed chain over pts (Newell's method: a hole's bridge cancels out and
// the hole, running the other way, takes its area off); zero for a degenerate chain.
Vec3<double> CloneAreaNormal(CloneAreaRing const& ring) {
    Vec3<double> n(0, 0, 0);
    int const m = ring.chain.Length();
    for (int k = 0; k < m; ++k) {
        Vec3<double> const& a = ring.pts[ring.chain[k]];
        Vec3<double> const& b = ring.pts[ring.chain[(k + 1) % m]];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    double const len = n.Length();
    return len > 0.0 && std::isfinite(len) ? n * (1.0 / len) : Vec3<double>(0, 0, 0);
}

// The volume the polygons of a closed set enclose, positive when they face outwards (each
// chain's fan is its shoelace sum, so bridged holes count right).
double CloneAreaVolume(Polys const& ps) {
    double v = 0.0;
    for (int p = 0; p < ps.m_pols.Length(); ++p) {
        Pol const* pol = ps.m_pols[p];
        if (pol == nullptr || pol->Length() < 3) continue;
        Vec3<double> const& o = ps.m_pnts.m_pnts[pol->m_polPnt[0]].m_pos;
        for (int k = 1; k + 1 < pol->Length(); ++k)
            v += o.Dot(ps.m_pnts.m_pnts[pol->m_polPnt[k]].m_pos.Cross(
                ps.m_pnts.m_pnts[pol->m_polPnt[k + 1]].m_pos));
    }
    return v / 6.0;
}

// The closed volume over one zone's picked surfaces of the scene set: copies of the surfaces
// over new points (shared where the scene surfaces share them, so that connected picks make
// one solid), without host identity, flat grids as flat faces, extruded together by thick
// along their normals with both faces kept, frozen into plain polygons at the given
// resolution and made ready to be cut. Null when the surfaces give no solid, and, with
// overBudget set, when its polygons would be more than one build writes (the count comes from
// the surfaces' spans before anything is frozen).
CutEdgLeg* CloneAreaSurfSolid(DynamicArray<Surf const*> const& group, Polys const& scene,
                              Elements& elems, double thick, int div, bool& overBudget) {
    Polys face(elems);
    Remap<double> in(face.m_pnts, scene.m_pnts, e_RemapCopyAll);
    for (int g = 0; g < group.Length(); ++g) {
        Surf* copy = group[g]->Clone(face.m_pnts);
        if (copy == nullptr) continue;
        copy->DirtyPnt();
        copy->RemapPntLegacy(in);
        // A grid's edge segments are not re-pointed by the remap: rebuilt from the grid.
        copy->ReAllocEdgSeg();
        copy->RefreshBoxRecur();
        copy->elemI = -1;
        face.m_surfs.m_items = MoveItemToCont(face.m_surfs.m_items, face.m_surfs.m_count,
                                              face.m_surfs.m_capacity, copy, group.Length());
    }
    if (face.m_surfs.Length() == 0) return nullptr;
    face.ClearElem();
    face.NSurfToFSurf(1e-10);
    face.m_surfTopo.Reset();
    face.m_surfTopo.AllocPntSurfI();
    face.m_surfTopo.AllocEdges();

    auto solid = std::make_unique<CutEdgLeg>(elems);
    Remap<double> map(solid->m_pnts, face.m_pnts, e_RemapCopyAll);
    DynamicArray<int> list;
    face.ExtrudeNurbs(*solid, map, list, Polys::e_ThickOppositeAlways, thick);
    if (solid->m_surfs.Length() == 0) return nullptr;
    // Walls and faces share their edges' points: frozen once along each topology edge, the
    // polygons close up.
    for (int s = 0; s < solid->m_surfs.Length(); ++s)
        if (solid->m_surfs[s] != nullptr) solid->m_surfs[s]->ReAllocEdgSeg();
    solid->m_surfTopo.Reset();
    solid->m_surfTopo.AllocPntSurfI();
    solid->m_surfTopo.AllocEdges();
    if (!solid->SurfToPolys(div > 0 ? div : 1)) {
        overBudget = true;
        return nullptr;
    }
    solid->ResetNurbs();
    solid->ShrinkNull();
    if (solid->m_pols.Length() == 0) return nullptr;
    solid->ClearElem();
    // The walls need not come out facing the same way as the faces: every polygon is turned
    // to run against its neighbours, and the whole solid to face outwards.
    solid->ResetTopo();
    solid->m_polTopo.AllocPntPolI();
    DynamicArray<int> seeds;
    seeds.Add(0, 1);
    solid->AlignPolysUV(seeds);
    if (CloneAreaVolume(*solid) < 0.0) solid->FlipPolysUV();
    solid->RefreshBB();
    solid->ResetTopo();
    solid->m_polTopo.AllocPntPolI();
    solid->Reset2D();
    solid->AllocMissing2D();
    solid->ReAllocEdgesMem();
    return solid.release();
}

} // namespace

void CloneObj::AllocArea(GObj const* scene) {
    if (m_elems == nullptr) return;
    // The picked polygons, one ring of world points each, and the picked surfaces, one group
    // per selection zone.
    Container<CloneAreaRing> rings;
    Container<DynamicArray<Surf const*>> groups;
    BTool const* tool = ToolC();
    if (auto const* cs = dynamic_cast<CsTool const*>(tool)) {
        Ucs const* w = cs->WorkUcsC();
        Pol const* pol = w != nullptr ? w->PickPolC() : nullptr;
        if (pol != nullptr && pol->m_points != nullptr) {
            CloneAreaRing& ring = rings.AddEmptyM(1);
            CloneAreaPolRing(*pol, *pol->m_points, ring);
            if (CSys<double> const* pcs = w->m_pick.m_obj->m_cs.m_obj)
                pcs->CalcPntsCsToWorld(ring.pts);
        }
    } else if (auto const* et = dynamic_cast<EditTool const*>(tool); et != nullptr && scene) {
        Polys const& ps = scene->m_polys;
        for (int o = 0; o < et->ZoneListCount(); ++o) {
            Container<Zone> const& zones = et->ZonesC(o);
            for (int z = 0; z < zones.Length(); ++z) {
                if (zones[z] == nullptr) continue;
                Container<GeomPick<double>> picks;
                zones[z]->ExportPicks(picks);
                DynamicArray<Surf const*> group;
                for (int k = 0; k < picks.Length(); ++k) {
                    GeomPick<double> const* p = picks[k];
                    if (p == nullptr) continue;
                    // A pick that no longer fits what it names is no area.
                    if (Pol const* pol = ClonePickPolC(*p, ps)) {
                        CloneAreaPolRing(*pol, ps.m_pnts, rings.AddEmptyM(4));
                    } else if (Surf const* surf = ClonePickSurfC(*p, ps)) {
                        bool seen = false;
                        for (int g = 0; g < group.Length() && !seen; ++g) seen = group[g] == surf;
                        if (!seen) group.Add(surf, 4);
                    }
                }
                if (group.Length() > 0) groups.AddEmptyM(4) = group;
            }
        }
    }
    if (rings.Length() == 0 && groups.Length() == 0) return;

    // The thickness: twice the height of a library shape, the diagonal of a scene source.
    double d = 0.0;
    CloneSrcOpt const* src = SrcM();
    double const scale = src != nullptr ? src->Scale() : 1.0;
    if (src != nullptr && src->Type() != 0) {
        if (Shape const* shape = LibShapeM()) d = shape->m_dim.z * scale * 2.0;
    } else if (m_elems->InPntCount() > 0) {
        BBox<double> box;
        for (int k = 0; k < m_elems->InPntCount(); ++k) {
            Vec3<double> const& p = m_elems->m_inPnts[k];
            if (k == 0) {
                box.min = box.max = p;
            } else {
                box.min = Vec3<double>(std::fmin(box.min.x, p.x), std::fmin(box.min.y, p.y),
                                       std::fmin(box.min.z, p.z));
                box.max = Vec3<double>(std::fmax(box.max.x, p.x), std::fmax(box.max.y, p.y),
                                       std::fmax(box.max.z, p.z));
            }
        }
        d = (box.max - box.min).Length() * scale;
    }
    if (!(d > 0.0) || !std::isfinite(d)) return;

    m_area.ResetObj();
    m_area.m_obj = new GObj(*m_elems);
    int const volumes = rings.Length() + groups.Length();
    for (int r = 0; r < rings.Length(); ++r) {
        CloneAreaRing const& ring = *rings[r];
        Vec3<double> const n = CloneAreaNormal(ring);
        if (ring.pts.Length() < 3 || n == Vec3<double>(0, 0, 0)) continue;
        // Each picked polygon becomes one closed prism, standing on the polygon along its
        // normal, the side on which the copies stand. The chain keeps its holes: bridges join
        // the same two points, so they get no walls.
        GObj prism(*m_elems);
        DynamicArray<int> idx;
        int const first = prism.m_polys.m_pnts.Length();
        for (int k = 0; k < ring.pts.Length(); ++k)
            prism.m_polys.m_pnts.AddPoint(ring.pts[k], ring.pts.Length());
        for (int k = 0; k < ring.chain.Length(); ++k)
            idx.Add(first + ring.chain[k], ring.chain.Length());
        prism.m_polys.AddPol(idx, 1);
        prism.ExtrudeUV(nullptr, n * d, 0, 0.0, nullptr);
        prism.m_polys.ShrinkNull();
        prism.m_polys.RefreshBB();
        m_area.m_obj->m_volumes.AddObject(prism.m_polys, true, volumes, nullptr);
    }
    // The picked surfaces of each zone become one closed slab of the same thickness on their
    // front side.
    if (scene == nullptr) return;
    int const div = src != nullptr ? src->NurbsDiv() : 16;
    for (int g = 0; g < groups.Length(); ++g) {
        bool over = false;
        CutEdgLeg* solid = CloneAreaSurfSolid(*groups[g], scene->m_polys, *m_elems, d, div, over);
        // Cut to the rest of the area, the copies over the refused surfaces would vanish
        // without a word: no copy is made, and the tool says why. Without a cut the area is
        // not used, and its size refuses nothing.
        if (over && Boolean() != 0) {
            static std::string const refusal =
                BuildBudgetRefusal(
                    {}, {"the spans of the picked surfaces", "the source's NURBS division"}) +
                " Turned off, \"Area Cut\" copies onto them uncut.";
            m_overBudget = refusal;
            m_area.ResetObj();
            return;
        }
        m_area.m_obj->m_volumes.MoveObject(solid, volumes);
    }
}

void CloneObj::AddAreaCut(Polys& copy, double tol) {
    GObj* area = m_area.m_obj;
    // Without an area volume no part of a copy lies inside one.
    if (area == nullptr || area->m_volumes.objects.Length() == 0) return;
    CSys<double> object;
    bool const toWorld = dynamic_cast<CsTool const*>(ToolC()) != nullptr && CalcObjRCSys(object);
    if (toWorld)
        copy.TransfRightCStoPlatfCS(object);
    else
        copy.RefreshBB();
    // A copy mapped through a mirroring pair of frames comes out inside-out, and the common
    // part of an inside-out solid and a volume is the volume's rest: a closed copy is turned to
    // face outwards first.
    copy.ResetTopo();
    copy.m_polTopo.AllocPntPolI();
    if (copy.IsPolVolumeObj() && CloneAreaVolume(copy) < 0.0) copy.FlipPolysUV();
    Polys result(*m_elems);
    BooleanRT_UV(area->m_volumes, result, nullptr, copy, nullptr, e_RTBoolInt, tol);
    result.ShrinkNull();
    if (toWorld) result.TransfWORLDtoCS(object);
    m_polys.AddPolysNurbsUV(result, true, false, false);
}
