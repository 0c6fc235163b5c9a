#include "host/LwElements.h"

#include "host/LwBuild.h"
#include "host/LwGlobal.h"
#include "host/LwPol.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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
// over one flat block of view indexes (the ids are the view's own), doubled before it is half
// full. A selection of faces whose points are not selected fetches every point so, and each is
// looked up again by every face around it; a node allocated per point, and then a hash that
// scattered neighbouring ids over a block far larger than the caches, made these lookups the
// larger part of the read. The home slot keeps an id's low address bits, so that ids the host
// hands out near each other are looked up near each other, and mixes in the high bits, so that
// ids a multiple of the block apart still spread.
class FetchedPnts {
public:
    // ids: the view's point ids, which the fetched ones are appended to; expected: how many are
    // likely to be fetched (room is made for them at once).
    FetchedPnts(DynamicArray<st_GCoreVertex*> const& ids, int expected) : m_ids(ids) {
        std::size_t size = 64;
        while (size < 2 * std::size_t(expected > 0 ? expected : 0)) size *= 2;
        Resize(size);
    }

    // The view index of id; -1 when it was not fetched.
    int Find(st_GCoreVertex* id) const {
        for (std::size_t s = Home(id);; s = (s + 1) & m_mask) {
            int const vi = m_slots[s];
            if (vi < 0) return -1;
            if (m_ids.m_buffer[vi] == id) return vi;
        }
    }
    // Enters view point vi, whose id is not in yet.
    void Add(int vi) {
        if (2 * (m_count + 1) > m_slots.size()) Resize(2 * m_slots.size());
        Put(vi);
        ++m_count;
    }

private:
    std::size_t Home(st_GCoreVertex* id) const {
        // Handles and records are at least 8-byte aligned: the bits below say nothing.
        std::uint64_t const a = std::uint64_t(reinterpret_cast<std::uintptr_t>(id)) >> 3;
        return std::size_t((a + (a >> m_bits) * 0x9E3779B97F4A7C15ull) & m_mask);
    }
    void Put(int vi) {
        std::size_t s = Home(m_ids.m_buffer[vi]);
        while (m_slots[s] >= 0) s = (s + 1) & m_mask;
        m_slots[s] = vi;
    }
    void Resize(std::size_t size) {
        std::vector<int> old;
        old.swap(m_slots);
        m_slots.assign(size, -1);
        m_mask = size - 1;
        m_bits = 0;
        while ((std::size_t(1) << m_bits) < size) ++m_bits;
        for (int vi : old)
            if (vi >= 0) Put(vi);
    }

    DynamicArray<st_GCoreVertex*> const& m_ids; // read through its buffer, which may move
    std::vector<int> m_slots;                   // view indexes; -1 for an empty slot
    std::size_t m_count = 0;
    std::size_t m_mask = 0;
    int m_bits = 0; // log2 of the slot count
};

// The scanned points' host ids in ascending address order, with a directory of equal address
// spans in front: a lookup bisects only the few entries of its span rather than the whole table,
// and polygons that name neighbouring points touch neighbouring entries. Ids that crowd into a
// few spans only make the bisection longer, never wrong. Hosts usually scan in id order; then
// the scanned ids themselves are the table, else a sorted copy with the view indexes beside.
class ScannedPnts {
public:
    // ids: the view's point ids, of which the first ones are the scanned points; fetched ones
    // may be appended to it while the lookups run.
    explicit ScannedPnts(DynamicArray<st_GCoreVertex*> const& ids)
        : m_ids(ids), m_count(ids.Length()) {
        if (m_count == 0) return;
        st_GCoreVertex* const* const begin = ids.m_buffer;
        if (!std::is_sorted(begin, begin + m_count, ByAddress)) {
            m_sorted.resize(std::size_t(m_count));
            for (int i = 0; i < m_count; ++i) m_sorted[std::size_t(i)] = {i, begin[i]};
            std::sort(m_sorted.begin(), m_sorted.end(),
                      [](PNTPNTID const& a, PNTPNTID const& b) { return a.Key() < b.Key(); });
        }
        m_low = Key(0);
        std::uintptr_t const span = Key(m_count - 1) - m_low;
        // About c_idsPerSpan ids a span: a short bisection, and a directory a fraction of the
        // table.
        std::uintptr_t const spans = std::uintptr_t(m_count / c_idsPerSpan + 1);
        while ((span >> m_shift) >= spans) ++m_shift;
        m_first.assign(std::size_t(span >> m_shift) + 2, 0);
        for (int i = 0; i < m_count; ++i) ++m_first[Span(Key(i)) + 1];
        for (std::size_t b = 1; b < m_first.size(); ++b) m_first[b] += m_first[b - 1];
    }

    // The view index of id; -1 when it was not scanned.
    int Find(st_GCoreVertex* id) const {
        std::uintptr_t const key = reinterpret_cast<std::uintptr_t>(id);
        if (m_count == 0 || key < m_low) return -1;
        std::size_t const b = Span(key);
        if (b + 1 >= m_first.size()) return -1;
        int lo = m_first[b];
        int hi = m_first[b + 1];
        while (lo < hi) {
            int const mid = lo + (hi - lo) / 2;
            if (Key(mid) < key)
                lo = mid + 1;
            else
                hi = mid;
        }
        if (lo == m_first[b + 1] || Key(lo) != key) return -1;
        return m_sorted.empty() ? lo : m_sorted[std::size_t(lo)].index;
    }

private:
    static constexpr int c_idsPerSpan = 8;

    static bool ByAddress(st_GCoreVertex* a, st_GCoreVertex* b) {
        return reinterpret_cast<std::uintptr_t>(a) < reinterpret_cast<std::uintptr_t>(b);
    }
    // The id of table entry i, as an address.
    std::uintptr_t Key(int i) const {
        return m_sorted.empty() ? reinterpret_cast<std::uintptr_t>(m_ids.m_buffer[i])
                                : m_sorted[std::size_t(i)].Key();
    }
    std::size_t Span(std::uintptr_t key) const { return std::size_t((key - m_low) >> m_shift); }

    DynamicArray<st_GCoreVertex*> const& m_ids; // read through its buffer, which may move
    int m_count;                                // the scanned ids
    std::vector<PNTPNTID> m_sorted;             // empty when the ids came sorted
    std::vector<int> m_first; // per span: its first table entry; one more at the end
    std::uintptr_t m_low = 0; // the lowest id
    int m_shift = 0;          // a span covers 2^m_shift addresses
};

// The lists of a read have their heads in one block of the read (HeadBlock). Deleting one, as
// the lists' container does, only ends the object; the block is the read's.
class PooledList : public DynamicArray<int> {
public:
    static void operator delete(void*) noexcept {}
};

// An empty list: what is appended to it later is a block of its own, freed as usual.
class EmptyList final : public PooledList {};

// A list whose indexes lie in a block of the read (lent): ending it leaves them to the read.
class LentList final : public PooledList {
public:
    // length entries in use of the capacity (at least 1) entries from block.
    LentList(int* block, int length, int capacity) {
        m_buffer = block;
        m_length = length;
        m_capacity = capacity;
    }
    ~LentList() override {
        m_buffer = nullptr;
        m_capacity = 0;
    }
};

static_assert(sizeof(EmptyList) == sizeof(DynamicArray<int>) &&
              sizeof(LentList) == sizeof(DynamicArray<int>));

// A block of list heads, reused by the next read when it is large enough. The heads it held
// before must have ended (their container emptied) when it is made again.
class HeadBlock {
public:
    HeadBlock() = default;
    HeadBlock(HeadBlock const&) = delete;
    HeadBlock& operator=(HeadBlock const&) = delete;
    ~HeadBlock() { std::free(m_slots); }

    // Room for n heads; the heads placed before are forgotten.
    void Make(int n) {
        if (n <= m_capacity) return;
        std::free(m_slots);
        m_slots = nullptr;
        m_capacity = 0;
        m_slots = static_cast<Slot*>(std::malloc(std::size_t(n) * sizeof(Slot)));
        if (m_slots == nullptr) throw std::bad_alloc();
        m_capacity = n;
    }

    // Head i: length entries in use of the capacity entries from block, or an empty list for
    // no capacity.
    DynamicArray<int>* Place(int i, int* block, int length, int capacity) {
        void* const at = m_slots + i;
        if (capacity <= 0) return ::new (at) EmptyList();
        return ::new (at) LentList(block, length, capacity);
    }

private:
    struct alignas(LentList) Slot {
        unsigned char bytes[sizeof(LentList)];
    };
    Slot* m_slots = nullptr;
    int m_capacity = 0;
};

} // namespace

class LwElements::ReadLists {
public:
    HeadBlock elemHeads, pntHeads; // the heads of the element and of the point lists
    DynamicArray<int> elemPnts;    // the element point lists' indexes, one after the other
    DynamicArray<int> pntElems;    // the point element lists' indexes, one after the other
};

LwElements::LwElements() = default;

LwElements::~LwElements() {
    // A build this view wrote into and nobody ended is dropped: its operation may end with it.
    LwBuild::Forget(this);
    // The read's lists end before the blocks that hold them.
    m_elemPnts.Reset();
    m_pntElems.Reset();
}

// ---- Reading ------------------------------------------------------------------------------------

void LwElements::ResetIn() {
    m_pntIds.Reset();
    m_polIds.Reset();
    m_polPntIds.Reset();
    m_polPntStart.Reset();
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
    int const n = info->pointCount > 0 && info->pointIds ? info->pointCount : 0;
    if (m_polPntStart.Length() == 0) m_polPntStart.Add(0, Step(m_polPntStart));
    // Geometric growth, as Step: the reservation counted quads only.
    if (m_polPntIds.Length() + n > m_polPntIds.Capacity())
        m_polPntIds.ReAllocMem(2 * m_polPntIds.Length() + n + 16);
    for (int k = 0; k < n; ++k) m_polPntIds.AddFast(info->pointIds[k]);
    m_polPntStart.Add(m_polPntIds.Length(), Step(m_polPntStart));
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
    }
    if (polCount > 0) {
        m_polIds.ReAllocMem(polCount);
        m_polTypes.ReAllocMem(polCount);
        m_polLayers.ReAllocMem(polCount);
        m_polPntStart.ReAllocMem(polCount + 1);
        // Room for quads, the common polygon; other sizes grow as they come.
        m_polPntIds.ReAllocMem(polCount <= INT_MAX / 4 ? 4 * polCount : polCount);
        m_polSurf.ReAllocMem(polCount);
    }
    if (layer == VH_LAYERS_ALL) ReadLayerMask();

    if (op->pointScan) op->pointScan(st, readPnt, this, layer);
    if (op->polygonScan)
        op->polygonScan(st, typeFilter != 0 ? readPolOneType : readPolAllType, this, layer);
    ResolvePolygonPoints(op);
    ListPointElements();
}

void LwElements::ResolvePolygonPoints(st_MeshEditOp* op) {
    HostEditState const st = op->editState;
    int const elemCount = m_polIds.Length();
    int const total = m_polPntIds.Length();
    if (!m_readLists) m_readLists = std::make_unique<ReadLists>();
    // Emptied before their heads are made again (a read normally finds them empty).
    m_elemPnts.Reset();
    m_pntElems.Reset();
    DynamicArray<int>& indexes = m_readLists->elemPnts;
    indexes.ReAlloc(total);
    HeadBlock& heads = m_readLists->elemHeads;
    heads.Make(elemCount);
    m_elemPnts.ReAllocMem(elemCount);

    // Points fetched alone go into a hash table beside the scanned ones: re-sorting the table
    // after each of them would make a selection of a million polygons with unselected points
    // take hours.
    ScannedPnts const scanned(m_pntIds);
    // At most the points the host counted beyond the scanned ones, and never more than the
    // corners that could reach them.
    int const unscanned = std::max(0, std::min(m_hostPntCount - m_pntIds.Length(), total));
    FetchedPnts fetched(m_pntIds, unscanned);
    int at = 0;
    for (int j = 0; j < elemCount; ++j) {
        int const n = PolPntCount(j);
        int* const list = indexes.m_buffer + at;
        bool complete = true;
        for (int k = 0; k < n; ++k) {
            st_GCoreVertex* const id = PolPntId(j, k);
            int vi = scanned.Find(id);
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
                fetched.Add(vi);
            }
            list[k] = vi;
        }
        m_elemPnts.m_items[j] = heads.Place(j, list, complete ? n : 0, n);
        m_elemPnts.m_count = j + 1;
        at += n;
    }
}

void LwElements::ListPointElements() {
    // Two passes over the faces and dimensions: count the uses of each point, then fill each
    // point's list in the room counted for it. An element meets a point's list only while it is
    // the latest element there, so comparing with the last entry keeps each element once.
    int const pntCount = m_pntIds.Length();
    int const elemCount = m_elemPnts.Length();
    auto const incident = [this](int j) {
        return m_polTypes[j] == int(VH_TYPE_FACE) || m_polTypes[j] == int(VH_TYPE_WDIM);
    };
    std::vector<int> first(std::size_t(pntCount) + 1, 0);
    for (int j = 0; j < elemCount; ++j) {
        if (!incident(j)) continue;
        DynamicArray<int> const& list = *m_elemPnts[j];
        for (int k = 0; k < list.Length(); ++k) ++first[std::size_t(list[k]) + 1];
    }
    for (std::size_t p = 1; p < first.size(); ++p) first[p] += first[p - 1];

    DynamicArray<int>& indexes = m_readLists->pntElems;
    indexes.ReAlloc(first.back());
    HeadBlock& heads = m_readLists->pntHeads;
    heads.Make(pntCount);
    m_pntElems.ReAllocMem(pntCount);
    for (int p = 0; p < pntCount; ++p) {
        std::size_t const i = std::size_t(p);
        m_pntElems.m_items[p] =
            heads.Place(p, indexes.m_buffer + first[i], 0, first[i + 1] - first[i]);
        m_pntElems.m_count = p + 1;
    }
    for (int j = 0; j < elemCount; ++j) {
        if (!incident(j)) continue;
        DynamicArray<int> const& list = *m_elemPnts[j];
        for (int k = 0; k < list.Length(); ++k) {
            DynamicArray<int>& users = *m_pntElems.m_items[list[k]];
            if (users.Length() > 0 && users[users.Length() - 1] == j) continue;
            users.AddFast(j);
        }
    }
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
    // Taken once: the compiler cannot know that the host's calls leave op alone.
    auto* const describePoint = op->describePoint;
    auto* const describePolygon = op->describePolygon;
    // A point moved under its id is a change too: a tool that keeps its edit and goes on (a
    // second move of what the first one moved) would otherwise start from where it was. Compared
    // bit for bit, so that a point at NaN is as unchanged as any other.
    st_GCoreVertex* const* const pntIds = m_pntIds.m_buffer;
    Vec3<double> const* const pnts = m_inPnts.m_buffer;
    int const pntCount = std::min(m_pntIds.Length(), m_inPnts.Length());
    for (int i = 0; i < pntCount; ++i) {
        st_EDPointInfo const* p = describePoint(st, pntIds[i]);
        if (!p) return true;
        Vec3<double> const& q = pnts[i];
        double const read[3] = {q.x, q.y, q.z};
        if (std::memcmp(p->position, read, sizeof read) != 0) return true;
    }
    st_GCorePolygon* const* const polIds = m_polIds.m_buffer;
    int const polCount = m_polIds.Length();
    if (m_selMode != c_selSelected && m_selMode != c_selUnselected) {
        for (int j = 0; j < polCount; ++j)
            if (!describePolygon(st, polIds[j])) return true;
        return false;
    }
    // A selection view holds what was selected (or not) when read: a polygon whose selection
    // changed under its id is a change of the view, even when another one's change balances the
    // count.
    // The host's selection query, where it has one, answers without the whole polygon record.
    bool const selected = m_selMode == c_selSelected;
    auto* const isSelected = op->isPolygonSelected;
    // A handle whose polygon is gone answers null, that is not selected, from the query: in a
    // view of the selected polygons the query alone tells that one is still there and selected.
    if (selected && isSelected) {
        for (int j = 0; j < polCount; ++j)
            if (isSelected(st, polIds[j]) == 0) return true;
        return false;
    }
    for (int j = 0; j < polCount; ++j) {
        st_EDPolygonInfo const* p = describePolygon(st, polIds[j]);
        if (!p) return true;
        bool const now =
            isSelected ? isSelected(st, polIds[j]) != 0 : (p->flags & VH_FLAG_SELECTED) != 0;
        if (now != selected) return true;
    }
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
    if (elem < 0 || !HasEdit() || !m_op->selectPolygon) return;
    // The output list of a build starts with the input elements; those written follow them.
    st_GCorePolygon* const pol = elem < m_polIds.Length()      ? m_polIds[elem]
                                 : elem < m_outPolIds.Length() ? m_outPolIds[elem]
                                                               : nullptr;
    if (pol != nullptr) m_op->selectPolygon(m_op->editState, pol, state != 0 ? 1 : 0);
}
