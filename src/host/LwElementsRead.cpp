#include "host/LwElements.h"

#include "host/LwGlobal.h"
#include "host/LwPol.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// Growth step of the arrays that a scan appends to: geometric, so that counts the host did not
// announce (fetched points, a host that counts nothing) still append in amortised constant time.
template <class A>
int Step(A const& a) {
    return a.Length() + 16;
}

// Layer-mask entries beyond the highest listed layer, so that a few more layers need no growth.
constexpr int c_layerMaskSlack = 128;

// The host point ids fetched alone, to their view indexes: open addressing with linear probing
// over one flat block that doubles before it is half full. A selection of faces whose points
// are not selected fetches every point so, and a node allocated per point made the lookups the
// larger part of the read.
class FetchedPnts {
public:
    // The view index of id; -1 when it was not fetched.
    int Find(st_GCoreVertex* id) const {
        if (id == nullptr) return m_null;
        if (m_slots.empty()) return -1;
        for (std::size_t s = Home(id);; s = (s + 1) & (m_slots.size() - 1)) {
            Slot const& slot = m_slots[s];
            if (slot.id == id) return slot.vi;
            if (slot.id == nullptr) return -1;
        }
    }
    void Add(st_GCoreVertex* id, int vi) {
        if (id == nullptr) {
            m_null = vi;
            return;
        }
        if (2 * (m_count + 1) > m_slots.size()) Grow();
        Put(id, vi);
        ++m_count;
    }

private:
    struct Slot {
        st_GCoreVertex* id = nullptr;
        int vi = -1;
    };
    std::size_t Home(st_GCoreVertex* id) const {
        // Fibonacci hashing: the high bits of the product spread the aligned addresses.
        std::uint64_t const h =
            std::uint64_t(reinterpret_cast<std::uintptr_t>(id)) * 0x9E3779B97F4A7C15ull;
        return std::size_t(h >> m_shift);
    }
    void Put(st_GCoreVertex* id, int vi) {
        std::size_t s = Home(id);
        while (m_slots[s].id != nullptr) s = (s + 1) & (m_slots.size() - 1);
        m_slots[s] = {id, vi};
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(m_slots);
        std::size_t const size = old.empty() ? 64 : 2 * old.size();
        m_slots.assign(size, Slot{});
        m_shift = 64;
        for (std::size_t s = size; s > 1; s >>= 1) --m_shift;
        for (Slot const& slot : old)
            if (slot.id != nullptr) Put(slot.id, slot.vi);
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
    int m_shift = 64;
    int m_null = -1; // the view index of a null id, which marks the empty slots
};

} // namespace

// ---- Reading ------------------------------------------------------------------------------------

void LwElements::ResetIn() {
    m_pntIds.Reset();
    m_polIds.Reset();
    for (int r = 0; r < m_polPntIds.m_row_capacity; ++r) m_polPntIds.m_row_lengths[r] = 0;
    m_polPntIds.m_row_count = 0;
    m_polTypes.Reset();
    m_polLayers.Reset();
    m_polSurf.Reset();
    m_pntUsers.Reset();
    m_removedElem.Reset();
    Elements::ResetIn();
}

void LwElements::ResetOut() {
    m_outPntIds.Reset();
    m_outPolIds.Reset();
}

bool LwElements::AcceptFlags(int selMode, int flags) {
    if (selMode == c_selSelected) return (flags & VH_FLAG_SELECTED) != 0;
    if (selMode == c_selUnselected) return flags == 0;
    return true;
}

bool LwElements::AcceptLayer(int layerIndex) const {
    if (m_layer != VH_LAYERS_ALL) return true;
    return layerIndex >= 0 && layerIndex < m_layerMask.Length() && m_layerMask[layerIndex];
}

HostResult LwElements::readPnt(void* data, st_EDPointInfo const* info) {
    LwElements& v = *static_cast<LwElements*>(data);
    if (!v.AcceptLayer(info->layerIndex) || !AcceptFlags(v.m_selMode, info->flags)) return VH_OK;
    v.m_pntIds.Add(info->id, Step(v.m_pntIds));
    v.m_inPnts.Add(Vec3<double>(info->position[0], info->position[1], info->position[2]),
                   Step(v.m_inPnts));
    return VH_OK;
}

void LwElements::StorePolygon(st_EDPolygonInfo const* info) {
    int const row = m_polIds.Length();
    int const n = info->pointCount > 0 && info->pointIds ? info->pointCount : 0;
    if (row >= m_polPntIds.m_row_capacity) m_polPntIds.ReAllocMem(2 * row + 16);
    m_polPntIds.AllocSlave(row, n);
    for (int k = 0; k < n; ++k) m_polPntIds.m_rows[row][k] = info->pointIds[k];
    m_polPntIds.m_row_lengths[row] = n;
    m_polIds.Add(info->id, Step(m_polIds));
    m_polTypes.Add(int(info->typeId), Step(m_polTypes));
    m_polLayers.Add(info->layerIndex, Step(m_polLayers));
    m_polSurf.Add(info->surfaceName, Step(m_polSurf));
}

HostResult LwElements::readPolAllType(void* data, st_EDPolygonInfo const* info) {
    LwElements& v = *static_cast<LwElements*>(data);
    if (!v.AcceptLayer(info->layerIndex) || !AcceptFlags(v.m_selMode, info->flags)) return VH_OK;
    v.StorePolygon(info);
    return VH_OK;
}

HostResult LwElements::readPolOneType(void* data, st_EDPolygonInfo const* info) {
    LwElements& v = *static_cast<LwElements*>(data);
    if (!v.AcceptLayer(info->layerIndex)) return VH_OK;
    // Only the selection bit counts here: the flags may carry other bits.
    bool const selected = (info->flags & VH_FLAG_SELECTED) != 0;
    if (v.m_selMode == c_selSelected && !selected) return VH_OK;
    if (v.m_selMode == c_selUnselected && selected) return VH_OK;
    if (info->typeId != HostId(v.m_typeFilter)) return VH_OK;
    v.StorePolygon(info);
    return VH_OK;
}

void LwElements::ReadLayerMask() {
    m_layerMask.Reset();
    auto* query = LwGlobal<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    char const* list =
        query && query->layerNumbers ? query->layerNumbers(VH_LAYERS_SELECTED, nullptr) : nullptr;
    DynamicArray<int> layers;
    int highest = -1;
    for (char const* s = list; s && *s;) {
        char* end = nullptr;
        long const n = std::strtol(s, &end, 10);
        if (end == s) break;
        // Layer numbers are one-based; anything else names no layer.
        if (n >= 1 && n <= 0x7FFF) {
            layers.Add(int(n - 1), 8);
            if (n - 1 > highest) highest = int(n - 1);
        }
        s = end;
    }
    int const size = highest + 1 + c_layerMaskSlack;
    m_layerMask.ReAlloc(size);
    for (int i = 0; i < size; ++i) m_layerMask[i] = false;
    for (int i = 0; i < layers.Length(); ++i) m_layerMask[layers[i]] = true;
}

void LwElements::AddLwMesh(int selMode, int typeFilter, int layer, st_MeshEditOp* op) {
    if (InPntCount() > 0 || ElemCount() > 0 || m_polIds.Length() > 0) Reset(true);
    m_selMode = selMode;
    m_typeFilter = typeFilter;
    m_layer = layer;
    m_op = op;
    m_hostPntCount = 0;
    m_hostPolCount = 0;
    if (!HasEdit()) return;
    HostEditState const st = op->editState;

    int const pntCount = op->countPoints ? op->countPoints(st, layer, VH_COUNT_ALL) : 0;
    int const polCount = op->countPolygons ? op->countPolygons(st, layer, PolCountMode()) : 0;
    m_hostPntCount = pntCount;
    m_hostPolCount = polCount;
    if (pntCount > 0) {
        m_pntIds.ReAllocMem(pntCount);
        m_inPnts.ReAllocMem(pntCount);
        m_pntElems.ReAllocMem(pntCount);
    }
    if (polCount > 0) {
        m_polIds.ReAllocMem(polCount);
        m_polTypes.ReAllocMem(polCount);
        m_polPntIds.ReAllocMem(polCount);
        m_polSurf.ReAllocMem(polCount);
        m_elemPnts.ReAllocMem(polCount);
    }
    if (layer == VH_LAYERS_ALL) ReadLayerMask();

    if (op->pointScan) op->pointScan(st, readPnt, this, layer);
    if (op->polygonScan)
        op->polygonScan(st, typeFilter != 0 ? readPolOneType : readPolAllType, this, layer);
    for (int i = 0; i < m_pntIds.Length(); ++i) m_pntElems.AddEmpty(m_pntIds.Length());

    // Resolve each polygon's host point ids to view indexes through a table sorted by id. Points
    // fetched alone go into a hash table beside it: re-sorting the table after each of them would
    // make a selection of a million polygons with unselected points take hours.
    int const tableCount = m_pntIds.Length();
    PNTPNTID* table = createArray123PNTPNTID(m_pntIds.m_buffer, tableCount, tableCount);
    std::sort(table, table + tableCount, [](PNTPNTID const& a, PNTPNTID const& b) {
        return reinterpret_cast<std::uintptr_t>(a.id) < reinterpret_cast<std::uintptr_t>(b.id);
    });
    FetchedPnts fetched;

    int const elemCount = m_polIds.Length();
    for (int j = 0; j < elemCount; ++j) {
        int const n = PolPntCount(j);
        DynamicArray<int>* list = &m_elemPnts.AddEmptyM(elemCount);
        list->ReAllocMem(n);
        bool const incident =
            m_polTypes[j] == int(VH_TYPE_FACE) || m_polTypes[j] == int(VH_TYPE_WDIM);
        bool complete = true;
        for (int k = 0; k < n; ++k) {
            st_GCoreVertex* const id = PolPntId(j, k);
            int vi = binstrom(id, table, tableCount);
            if (vi < 0) vi = fetched.Find(id);
            if (vi < 0) {
                // Filtered out by the point scan (an unselected point of a selected polygon):
                // fetched alone and added to the view.
                st_EDPointInfo const* info =
                    op->describePoint ? op->describePoint(st, id) : nullptr;
                if (!info) {
                    // The host neither scanned nor describes it: the polygon cannot be drawn
                    // from the view, so it gets no point list rather than a wrong one.
                    complete = false;
                    break;
                }
                vi = m_pntIds.Add(id, Step(m_pntIds));
                m_inPnts.Add(Vec3<double>(info->position[0], info->position[1], info->position[2]),
                             Step(m_inPnts));
                m_pntElems.AddEmpty(Step(m_pntElems));
                fetched.Add(id, vi);
            }
            list->Add(vi, n);
        }
        if (!complete) list->Reset();
        for (int k = 0; incident && k < list->Length(); ++k)
            m_pntElems[(*list)[k]]->AddUnique(j, 4);
    }
    freeArray(table);
}

int LwElements::PolCountMode() const {
    return m_selMode == c_selSelected ? VH_COUNT_SELECTED : VH_COUNT_ALL;
}

bool LwElements::CheckDirty(st_MeshEditOp* op) const {
    if (InPntCount() == 0) return true;
    if (!op || !op->editState || !op->describePoint || !op->describePolygon) return true;
    HostEditState const st = op->editState;
    // New items show in the counts; the counts alone would miss a removal balanced by an
    // addition, which the id checks below catch.
    if (op->countPoints && op->countPoints(st, m_layer, VH_COUNT_ALL) > m_hostPntCount) return true;
    if (op->countPolygons && op->countPolygons(st, m_layer, PolCountMode()) > m_hostPolCount)
        return true;
    for (int i = 0; i < m_pntIds.Length(); ++i) {
        st_EDPointInfo const* p = op->describePoint(st, m_pntIds[i]);
        if (!p) return true;
        Vec3<double> const& q = m_inPnts[i];
        if (p->position[0] != q.x || p->position[1] != q.y || p->position[2] != q.z) return true;
    }
    for (int j = 0; j < m_polIds.Length(); ++j)
        if (!op->describePolygon(st, m_polIds[j])) return true;
    return false;
}

// ---- Queries ------------------------------------------------------------------------------------

int LwElements::SketchColor(int elem) const {
    if (elem < 0 || elem >= m_polIds.Length() || !HasEdit() || !m_op->readTag) return -1;
    return SketchColorIndex(m_op->readTag(m_op->editState, m_polIds[elem], VH_TAG_COLR));
}

bool LwElements::IsElemSel(int elem) const {
    if (elem < 0 || elem >= m_polIds.Length() || !HasEdit() || !m_op->isPolygonSelected)
        return false;
    return m_op->isPolygonSelected(m_op->editState, m_polIds[elem]) != 0;
}

void LwElements::SetElemSelection(int elem, int state) {
    if (elem < 0 || elem >= m_polIds.Length() || !HasEdit() || !m_op->selectPolygon) return;
    m_op->selectPolygon(m_op->editState, m_polIds[elem], state != 0 ? 1 : 0);
}
