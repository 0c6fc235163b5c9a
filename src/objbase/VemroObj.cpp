/*
 * Turns mesh tags into working geometry and back. Refresh empties the geometry of a dirty object
 * and lets AllocGeom append to it: points before polygons, whose indexes are checked against them,
 * and polygons before UV maps, which are filled per polygon. RefreshTagsFromGeom goes the other
 * way and overwrites the tags with what m_polys and the material list of m_elems hold. In the
 * tags, UV list r of a map belongs to polygon record r, and both directions depend on that
 * pairing.
 */
#include "objbase/VemroObj.h"

#include "base/CSys.h"
#include "cell/ContainerCells.h"
#include "cell/Tag.h"
#include "mesh/polys/Elements.h"
#include "mesh/polys/Pol.h"
#include "objbase/MeshCells.h"
#include "scene/Materials.h"
#include "scene/NumPanel.h"
#include "scene/Wrap.h"

namespace {

// The value of tag i when it is of class C; null otherwise.
template <class C>
C* VemroTagValue(HCell& cell, int i) {
    if (i >= cell.TagCount()) return nullptr;
    Cell* v = cell.TagM(i).GetM();
    // The class key must be equal, so a cell of a class derived from C also gives null. The cast
    // relies on this test.
    return v != nullptr && v->CellSKey() == C::c_skey ? static_cast<C*>(v) : nullptr;
}

template <class C>
C const* VemroTagValueC(HCell const& cell, int i) {
    if (i >= cell.TagCount()) return nullptr;
    Cell const* v = cell.TagC(i).Get();
    return v != nullptr && v->CellSKey() == C::c_skey ? static_cast<C const*>(v) : nullptr;
}

// Dirties the live dependents of tag i, drops the dead ones, and gives its value as C.
template <class C>
C* VemroDirtSynap(HCell& cell, int i) {
    if (i >= cell.TagCount()) return nullptr;
    // The links are dirtied before the caller changes the value, and also when the value turns out
    // to be of another class and null is returned.
    cell.TagM(i).LinksM().DirtyLinks();
    return VemroTagValue<C>(cell, i);
}

// Resets a tag's value when it is a tagged cell (its own defaults).
void VemroDefaultTag(HCell& cell, int i) {
    if (i >= cell.TagCount()) return;
    Cell* v = cell.TagM(i).GetM();
    // Unlike the exact test in VemroTagValue, any class derived from HCell is accepted here,
    // because DefaultTags is virtual and works for all of them.
    if (v != nullptr && Cell::IsSKeyInherited(v->CellSKey(), HCell::c_skey))
        static_cast<HCell*>(v)->DefaultTags();
}

} // namespace

VemroObj::VemroObj(Elements& elems) : GObj(elems) {
    VemroObj::AllocTags();
}

void VemroObj::AllocTags() {
    if (TagCount() < 2) GObj::AllocTags();
    // Nothing is added while the base tags are missing, since "Points" would then not land on its
    // index 2, nor once "Pan" at index 5 exists.
    if (TagCount() < 2 || TagCount() > 5) return;
    AddTag("Points", new DAV3DCell());
    AddTag("Polys", new PolysCell());
    AddTag("UVMaps", new UVMapsCell());
    // The object's panel cell.
    AddTag("Pan", NumPanel::Create());
}

void VemroObj::DefaultTags() {
    VemroDefaultTag(*this, e_TagPan);
    VemroDefaultTag(*this, e_TagUVMaps);
    VemroDefaultTag(*this, e_TagPolys);
    VemroDefaultTag(*this, e_TagPoints);
    UVDefault();
    MaterialsDefault();
}

DAV3DCell* VemroObj::PointsDirtSynap() {
    return VemroDirtSynap<DAV3DCell>(*this, e_TagPoints);
}
PolysCell* VemroObj::PolysDirtSynap() {
    return VemroDirtSynap<PolysCell>(*this, e_TagPolys);
}
UVMapsCell* VemroObj::UVMapsDirtSynap() {
    return VemroDirtSynap<UVMapsCell>(*this, e_TagUVMaps);
}

DAV3DCell const* VemroObj::PointsC() const {
    return VemroTagValueC<DAV3DCell>(*this, e_TagPoints);
}
PolysCell const* VemroObj::PolysC() const {
    return VemroTagValueC<PolysCell>(*this, e_TagPolys);
}
UVMapsCell const* VemroObj::UVMapsC() const {
    return VemroTagValueC<UVMapsCell>(*this, e_TagUVMaps);
}

void VemroObj::Refresh() {
    if (!IsDirty()) return;
    GObj::Refresh();
    // AllocGeom only appends points, polygons and maps, so without these resets each refresh would
    // add another copy of the mesh.
    ResetInElem();
    ResetGeom();
    AllocGeom();
}

void VemroObj::AllocGeom() {
    // The material list.
    m_elems->m_materials.Reset();
    // The list gets clones, so it shares no material with the tag. A null entry is added as null
    // to keep its place: polygons name materials by index, and dropping one would shift all that
    // follow.
    if (MaterialsCell const* mats = MaterialsC())
        for (int i = 0; i < mats->m_mats.Length(); ++i)
            m_elems->m_materials.m_items =
                MoveItemToCont(m_elems->m_materials.m_items, m_elems->m_materials.m_count,
                               m_elems->m_materials.m_capacity,
                               mats->m_mats[i] != nullptr ? mats->m_mats[i]->Clone() : nullptr, 4);

    // Points may already be there, so the record indexes, which count from 0 within the tag, are
    // shifted by this base. With base 4, a record {0, 1, 2} becomes {4, 5, 6}.
    int const base = m_polys.m_pnts.Length();
    int nPnt = 0;
    if (DAV3DCell const* pts = PointsC()) {
        m_polys.m_pnts.AddPntPos(pts->Val());
        nPnt = pts->Val().Length();
    }

    // Records whose indexes name no point are skipped; kept[r] is record r's polygon or -1.
    DynamicArray<int> kept;
    if (PolysCell const* pols = PolysC()) {
        for (int r = 0; r < pols->m_cont.Length(); ++r) {
            PolygonRawData const* rec = pols->m_cont[r];
            // A record needs two points or more, and its indexes are tested against the tag's own
            // point count, before the shift by base.
            bool ok = rec != nullptr && rec->m_pnts.Length() >= 2;
            for (int k = 0; ok && k < rec->m_pnts.Length(); ++k)
                ok = rec->m_pnts[k] >= 0 && rec->m_pnts[k] < nPnt;
            if (!ok) {
                kept.Add(-1, pols->m_cont.Length());
                continue;
            }
            // The shift is done on a copy, as the record belongs to the tag and must stay as it
            // was stored.
            DynamicArray<int> idx(rec->m_pnts);
            for (int k = 0; k < idx.Length(); ++k) idx[k] += base;
            m_polys.AddPol(idx, pols->m_cont.Length());
            Pol& p = *m_polys.m_pols[m_polys.m_pols.Length() - 1];
            p.m_elemI = -1;
            p.m_matI = rec->m_mat;
            p.m_extraI = rec->m_extra;
            kept.Add(m_polys.m_pols.Length() - 1, pols->m_cont.Length());
        }
    }

    if (UVMapsCell const* maps = UVMapsC()) {
        for (int m = 0; m < maps->m_cont.Length(); ++m) {
            UVMapRawData const* rec = maps->m_cont[m];
            if (rec == nullptr) continue;
            // The map is made for the number of polygons present now, so all polygons must have
            // been added by this point.
            int const mi = m_polys.m_maps.AddEmptyMap(rec->m_name.Str(), m_polys.m_pols.Length());
            auto& map = *m_polys.m_maps[mi];
            for (int k = 0; k < rec->m_values.Length(); ++k) map.m_uv.Add(rec->m_values[k], 16);
            int const nVal = rec->m_values.Length();
            // The list position r is a record number, not a polygon number, and kept translates
            // it. If the second of three records was skipped and the mesh was empty before, kept
            // is {0, -1, 1} and list 2 goes to polygon 1.
            for (int r = 0; r < rec->m_pols.Length() && r < kept.Length(); ++r) {
                int const pi = kept[r];
                DynamicArray<int> const* list = rec->m_pols[r];
                if (pi < 0 || list == nullptr || m_polys.m_pols[pi] == nullptr) continue;
                // One UV index is needed for each polygon point. An index of -1 is let through;
                // otherwise it must name a value of this map, so with 4 values the range is -1 to
                // 3.
                bool ok = list->Length() == m_polys.m_pols[pi]->Length();
                for (int k = 0; ok && k < list->Length(); ++k)
                    ok = (*list)[k] >= -1 && (*list)[k] < nVal;
                if (ok && map.m_uvPol[pi] != nullptr) *map.m_uvPol[pi] = *list;
            }
        }
    }
}

void VemroObj::RefreshTagsFromGeom() {
    // A tag that is missing or holds another class is passed over, here and in the three blocks
    // below, and the remaining tags are still brought up to date.
    if (Cell* c = MaterialsDirtSynap()) {
        if (c->CellSKey() == MaterialsCell::c_skey) {
            auto* mats = static_cast<MaterialsCell*>(c);
            mats->Reset();
            for (int i = 0; i < m_elems->m_materials.Length(); ++i)
                if (m_elems->m_materials[i] != nullptr) mats->Add(*m_elems->m_materials[i]);
        }
    }
    if (DAV3DCell* pts = PointsDirtSynap()) {
        // All points are stored in their order, unused ones too, so the point indexes copied into
        // the polygon records below stay right.
        pts->ValM().Reset();
        for (int i = 0; i < m_polys.m_pnts.Length(); ++i)
            pts->ValM().Add(m_polys.m_pnts.m_pnts[i].m_pos, m_polys.m_pnts.Length());
    }
    if (PolysCell* pols = PolysDirtSynap()) {
        pols->m_cont.Reset();
        for (int i = 0; i < m_polys.m_pols.Length(); ++i) {
            Pol const* p = m_polys.m_pols[i];
            // Null polygons get no record. The UV block skips the same ones, which keeps list r of
            // every map beside record r.
            if (p == nullptr) continue;
            auto* rec = new PolygonRawData();
            rec->m_pnts = p->m_polPnt;
            rec->m_mat = p->m_matI;
            rec->m_extra = p->m_extraI;
            pols->m_cont.m_items = MoveItemToCont(pols->m_cont.m_items, pols->m_cont.m_count,
                                                  pols->m_cont.m_capacity, rec, 16);
        }
    }
    if (UVMapsCell* maps = UVMapsDirtSynap()) {
        maps->m_cont.Reset();
        for (int m = 0; m < m_polys.m_maps.Length(); ++m) {
            auto const* map = m_polys.m_maps[m];
            if (map == nullptr) continue;
            auto* rec = new UVMapRawData();
            rec->m_name = map->m_name;
            for (int k = 0; k < map->m_uv.Length(); ++k) rec->m_values.Add(map->m_uv[k], 16);
            for (int i = 0; i < m_polys.m_pols.Length(); ++i) {
                if (m_polys.m_pols[i] == nullptr) continue;
                DynamicArray<int> const* list = map->UVPol(i);
                // A polygon without a list in this map still takes a place, as null; AllocGeom
                // passes over such an entry.
                rec->m_pols.m_items =
                    MoveItemToCont(rec->m_pols.m_items, rec->m_pols.m_count, rec->m_pols.m_capacity,
                                   list != nullptr ? new DynamicArray<int>(*list) : nullptr, 16);
            }
            maps->m_cont.m_items = MoveItemToCont(maps->m_cont.m_items, maps->m_cont.m_count,
                                                  maps->m_cont.m_capacity, rec, 4);
        }
    }
}

void VemroObj::Write() {
    m_elems->WritePolys(m_polys.m_pols, m_polys.m_maps, nullptr);
    m_elems->WriteSurfaces(m_polys.m_surfs, m_polys.m_pnts);
    // The next write creates the geometry anew.
    for (int i = 0; i < m_polys.m_pnts.Length(); ++i) {
        m_polys.m_pnts.m_pnts[i].m_status = Pnt<double>::c_new;
        m_polys.m_pnts.m_pnts[i].m_tag = -1;
    }
}

bool VemroObj::CalcObjRCSys(CSys<double>& cs) {
    // cs is filled on both paths, so a caller that ignores the result still gets a usable frame.
    if (Wrap* node = NodeM()) {
        cs = node->GetPlatfObjRCSys();
        return true;
    }
    cs = Wrap::AxisSwapCSys();
    return false;
}
