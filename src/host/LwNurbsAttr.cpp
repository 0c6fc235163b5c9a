/*
 * Fills in attributes of elements that are already built: texture coordinates, surface indexes and
 * sketch colours, read through the host's edit operation. AllocUV gathers its values in one array
 * on the point store, and points and element references hold intervals into it; AllocMat builds a
 * sorted list of surface names and gives elements an index into that list. The three Alloc methods
 * walk m_elems and use the host polygon kept in an element, so the elements must exist first;
 * without an edit operation or its state they do nothing. IsValidObjName compares the stored
 * object name with the host's current one.
 */
#include "host/LwNurbs.h"

#include "hostsdk/Globals.h"

#include <cstdint>
#include <cstring>

namespace {

// The host handle of a stored point; null for a point never in the host.
st_GCoreVertex* LwNurbsHostPnt(Points<double> const& store, int pnt) {
    if (pnt < 0 || pnt >= store.Length()) return nullptr;
    return reinterpret_cast<st_GCoreVertex*>(store.m_pnts[pnt].m_host);
}

// Sorted by text, so that the list and the element indexes into it are the same for the same
// surfaces wherever the host keeps their names (a saved model must not depend on addresses);
// the host names each surface once, so equal texts are one surface. No name sorts first.
int LwNurbsFindPtr(DynamicArray<char const*> const& list, char const* key) {
    auto const compare = [](char const* a, char const* b) {
        if (a == nullptr || b == nullptr) return a == b ? 0 : (a == nullptr ? -1 : 1);
        return std::strcmp(a, b);
    };
    int lo = 0;
    int hi = list.Length() - 1;
    while (lo <= hi) {
        int const mid = lo + (hi - lo) / 2;
        int const c = compare(list[mid], key);
        if (c == 0) return mid;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    // The insert position in a form that is always negative, so it cannot be mistaken for index 0:
    // a key that belongs at 0 gives -1, one that belongs at 2 gives -3. The caller gets the
    // position back with -at - 1.
    return -(lo + 1);
}

} // namespace

void LwNurbs::AllocUV(st_MeshEditOp* op, HostGlobalFunc* global) {
    auto* scene =
        global ? static_cast<st_HostSceneObjects*>(global(VH_GLOBAL_SCENE_OBJECTS, 0)) : nullptr;
    if (!scene || !scene->mapCount || !scene->mapName || !scene->mapType || !op || !op->editState ||
        !op->chooseMap || !op->chooseMapByHandle)
        return;
    HostEditState const st = op->editState;
    // Index l means the same map in maps, in m_uv_names and in entry.m_map, so the two lists must
    // grow together.
    DynamicArray<void*> maps;
    int const listed = scene->mapCount(0);
    for (int j = 0; j < listed; ++j) {
        char const* name = scene->mapName(0, j);
        if (!name || !*name || scene->mapType(j) != VH_VMAP_TXUV) continue;
        void* map = op->chooseMap(st, nullptr, VH_VMAP_TXUV, name);
        // A map the edit cannot select has no values to give.
        if (!map) continue;
        maps.Add(map, 4);
        m_uv_names.AddEmptyM(4).SetString(name);
    }
    int const nMaps = maps.Length();
    if (nMaps == 0) return;
    DynamicArray<PntUv<double>>& uvs = m_points.m_uvs;
    float uv[2] = {0.0f, 0.0f};

    if (op->readPolygonMapValue) {
        for (int k = 0; k < m_elems.Length(); ++k) {
            Element<double>* e = m_elems[k];
            if (!e) continue;
            // Room for the largest case, a value of every map at every reference: 2 maps and 4
            // references reserve 8 more entries.
            uvs.ReAllocMem(uvs.Length() + nMaps * e->CalcPRefCount());
            PntTopo t;
            t.m_elem = k;
            do {
                st_GCoreVertex* const pnt = LwNurbsHostPnt(m_points, e->Pnt(t));
                int const first = uvs.Length();
                for (int l = 0; l < nMaps && pnt && e->m_host_pol; ++l) {
                    op->chooseMapByHandle(st, maps[l]);
                    if (!op->readPolygonMapValue(st, pnt, e->m_host_pol, uv)) continue;
                    PntUv<double> entry;
                    entry.m_map = l;
                    entry.m_uv = Vec2<double>(uv[0], uv[1]);
                    uvs.Add(entry, nMaps);
                }
                int const count = uvs.Length() - first;
                // In a do-while loop, continue jumps to the condition, so IterElemShaP still moves
                // on to the next reference.
                if (count == 0) continue;
                ShaPRef<double> ref = e->ShaPM(t);
                // The values of this reference were appended in one run, so an interval describes
                // them: with 8 entries before and 2 maps read it is {8, 2}. The twin points at the
                // same entries.
                ref.m_p->m_uv = Interval{first, count};
                if (ref.m_twin) ref.m_twin->m_uv = Interval{first, count};
            } while (e->IterElemShaP(t));
        }
    }

    if (op->readMapValue) {
        for (int i = 0; i < m_points.Length(); ++i) {
            st_GCoreVertex* const pnt = LwNurbsHostPnt(m_points, i);
            if (!pnt) continue;
            // All maps of one point are read before the next point, so its values lie side by
            // side. The first value starts the interval and later ones just raise the count, which
            // requires the range to be unused on entry.
            Interval& range = m_points.m_pnts[i].m_uv;
            for (int l = 0; l < nMaps; ++l) {
                op->chooseMapByHandle(st, maps[l]);
                if (!op->readMapValue(st, pnt, uv)) continue;
                PntUv<double> entry;
                entry.m_map = l;
                entry.m_uv = Vec2<double>(uv[0], uv[1]);
                int const at = uvs.Add(entry, m_points.Length());
                if (!IsIntrUsed(range))
                    range = Interval{at, 1};
                else
                    ++range.count;
            }
        }
    }
}

void LwNurbs::AllocMat(st_MeshEditOp* op, HostGlobalFunc* /*global*/) {
    if (!op || !op->editState || !op->describePolygon) return;
    HostEditState const st = op->editState;
    int const n = m_elems.Length();
    DynamicArray<char const*> names;
    DynamicArray<char const*> perElem(n);
    // Tells a polygon the host did not describe from one whose surface name is null: the first
    // keeps its m_mat, the second gets the index of the empty name.
    DynamicArray<bool> named(n);
    for (int k = 0; k < n; ++k) {
        perElem[k] = nullptr;
        named[k] = false;
        Element<double>* e = m_elems[k];
        if (!e || !e->m_host_pol) continue;
        st_EDPolygonInfo const* info = op->describePolygon(st, e->m_host_pol);
        if (!info) continue;
        perElem[k] = info->surfaceName;
        named[k] = true;
        int const at = LwNurbsFindPtr(names, info->surfaceName);
        if (at >= 0) continue;
        int const pos = -at - 1;
        // Grow by one at the end, then shift from the back so that no name is overwritten before
        // it is copied: inserting at 1 into three names moves 2 to 3, then 1 to 2.
        names.Add(nullptr, 8);
        for (int j = names.Length() - 1; j > pos; --j) names[j] = names[j - 1];
        names[pos] = info->surfaceName;
    }
    m_mat_names.Reset();
    for (int j = 0; j < names.Length(); ++j)
        m_mat_names.AddEmptyM(names.Length()).SetString(names[j] ? names[j] : "");
    // Indexes are looked up after the list is complete, because an insertion moves the names
    // behind it: Red alone has index 0, but once Blue is inserted Red has index 1.
    for (int k = 0; k < n; ++k) {
        Element<double>* e = m_elems[k];
        if (!e || !named[k]) continue;
        int const at = LwNurbsFindPtr(names, perElem[k]);
        if (at >= 0) e->m_mat = at;
    }
}

void LwNurbs::AllocSketchCol(st_MeshEditOp* op, HostGlobalFunc* /*global*/) {
    if (!op || !op->editState || !op->readTag) return;
    for (int k = 0; k < m_elems.Length(); ++k) {
        Element<double>* e = m_elems[k];
        if (!e || !e->m_host_pol) continue;
        int const color = SketchColorIndex(op->readTag(op->editState, e->m_host_pol, VH_TAG_COLR));
        // A negative index is not stored; the element keeps the value it had.
        if (color >= 0) e->m_sketch_col = color;
    }
}

bool LwNurbs::IsValidObjName(HostGlobalFunc* global) const {
    auto* query =
        global ? static_cast<st_HostStateQuery*>(global(VH_GLOBAL_STATE_QUERY, 0)) : nullptr;
    char const* name = query && query->currentObject ? query->currentObject() : nullptr;
    // When the host names no object, the stored name matches only if it is empty too. When the
    // host does give a name, an empty stored one does not match.
    if (!name) return m_objName.IsEmpty();
    return !m_objName.IsEmpty() && std::strcmp(name, m_objName.Str()) == 0;
}
