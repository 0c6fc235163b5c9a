// The stand-in host's in-memory mesh: objects with layers of points and polygons, surfaces,
// vertex maps, layer lists and selection.
//
// Handles are addresses in a monotonic arena: every point and polygon ever made takes the next
// slot, a slot is never reused, so handles sort in creation order on every run and a handle
// whose item is gone answers null instead of naming another item. The arena is virtual: the
// module treats handles as opaque and never dereferences them.
//
// Records live in pools (SimStore.h) so that the info records handed to the module keep their
// addresses while the mesh grows; a polygon's point list is a run of the mesh's handle blocks,
// which its info record points at, so that making an item allocates nothing of its own. An item
// gone for good (Unmake: one an edit made and took back before it was committed, which nothing
// can bring back) gives its record back, and the next item made takes it: its slot then holds
// no record, and its handle answers null from FindPoint and FindPolygon too. So a tool that
// rebuilds a large result on every drag works in the memory of the build before. Changes made
// here are direct; a module changes the mesh only through a SimEdit, which journals them.
// Single-threaded, like the host's user-interface thread.
//
// A module asks whether an item still exists once per item it read, and counts a layer at every
// build: so the slot of a handle also tells whether its item is alive (an existence answer reads
// the slot table, never the record), and the live items of each object's layers are counted as
// they are made, removed and selected (a count costs the object's layers, not every record ever
// made). A slot holds its record's address and three marks (polygon, alive, selected) in the low
// bits, which the records' alignment leaves free: an answer needs no index arithmetic over the
// pools. Item states, selection flags, layers and surfaces therefore change only through SetState,
// SetFlags, SetLayer and SetSurface; CountsHold tells whether the counts still agree with the
// records. The slots in order are the items in creation order: every walk over the items is a walk
// over the slots.
//
// A point's word beside its slot counts the point's uses and tells that it is a point and
// whether it is alive: a polygon of millions of corners (a tool's mark over a whole mesh) so
// reads and writes one word per corner and neither the slot nor the point record, which would be
// a cache miss each (the words of a million points stay in the caches, their slots do not), and
// a point record holds no more than what a scan hands out and the point's object and state.
#pragma once

#include "SimStore.h"
#include "hostsdk/MeshEditOp.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

enum class SimItemState : std::uint8_t {
    Alive,
    Detached, // removed while polygons still used it; see SimEdit
    Gone
};

// Its uses (the live polygons naming it) are counted beside its slot: SimMesh::Users.
struct SimPoint {
    st_EDPointInfo info{};
    int object = 0;
    SimItemState state = SimItemState::Alive;
};

struct SimPolygon {
    st_EDPolygonInfo info{};
    SimIdRun<HostPointId> points; // what info.pointIds points at
    int object = 0;
    int surface = -1; // index into the object's surfaces
    SimItemState state = SimItemState::Alive;
    std::vector<std::pair<HostId, std::string>> tags;

    std::string const* Tag(HostId id) const;
};

struct SimSurface {
    std::string name; // its c_str() is the one pointer the module sees for this surface
    int object = 0;
    double baseColor[3] = {0.78431, 0.78431, 0.78431};
    bool listed = true;
};

struct SimVMap {
    HostId type = 0;
    std::string name;
    int dim = 0;
    std::unordered_map<std::uint32_t, std::vector<float>> pointValues; // by point serial
    // by (polygon serial, point serial)
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<float>> polyValues;

    bool Empty() const { return pointValues.empty() && polyValues.empty(); }
};

struct SimObject {
    std::string name;
    std::vector<int> foreground{0}; // zero-based layer indexes, ascending
    std::vector<int> background;
    std::vector<std::unique_ptr<SimSurface>> surfaces;
    std::string currentSurface = "Default";
    std::string currentUvMap;
    std::map<int, std::string> layerNames; // by zero-based layer; unnamed layers absent

    int PrimaryLayer() const { return foreground.empty() ? 0 : foreground.front(); }
};

// The live items of one layer of one object: all of them, and the selected ones.
struct SimLayerCount {
    int all = 0;
    int selected = 0;
};

// The records of one kind that a run of slots holds, in creation order, in any state.
template <class T, std::uintptr_t c_kind, std::uintptr_t c_kindMask, std::uintptr_t c_record,
          class Slots>
class SimSlotItems {
public:
    SimSlotItems(Slots& slots, std::size_t end) : m_slots(slots), m_end(end) {}
    class Iter {
    public:
        Iter(Slots& slots, std::size_t i, std::size_t end) : m_slots(slots), m_i(i), m_end(end) {
            Skip();
        }
        T& operator*() const { return *reinterpret_cast<T*>(m_slots[m_i] & c_record); }
        T* operator->() const { return &**this; }
        Iter& operator++() {
            ++m_i;
            Skip();
            return *this;
        }
        bool operator==(Iter const& o) const { return m_i == o.m_i; }

    private:
        void Skip() {
            while (m_i < m_end) {
                if ((m_i & (SimSlotTable::c_chunk - 1)) == 0 && m_slots.GivenUp(m_i)) {
                    m_i = std::min(m_end, m_i + SimSlotTable::c_chunk);
                    continue;
                }
                std::uintptr_t const slot = m_slots[m_i];
                if ((slot & c_kindMask) == c_kind && (slot & c_record) != 0) break;
                ++m_i;
            }
        }
        Slots& m_slots;
        std::size_t m_i, m_end;
    };
    Iter begin() const { return {m_slots, 0, m_end}; }
    Iter end() const { return {m_slots, m_end, m_end}; }

private:
    Slots& m_slots;
    std::size_t m_end;
};

class SimMesh {
    // The marks of a slot beside the record's address.
    static constexpr std::uintptr_t c_slotPolygon = 1;
    static constexpr std::uintptr_t c_slotAlive = 2;
    static constexpr std::uintptr_t c_slotSelected = 4;
    static constexpr std::uintptr_t c_slotMarks = c_slotPolygon | c_slotAlive | c_slotSelected;
    static constexpr std::uintptr_t c_slotRecord = ~c_slotMarks;
    // A slot's word: whether the slot holds a point's record (in any state), whether that point
    // is alive, and in the bits above, its uses; a count that reaches the top stays there and
    // the rest is kept in m_moreUses. The marks repeat what the slot and the record tell, so
    // that a corner's test and count are one word.
    static constexpr std::uint16_t c_wordPoint = 1;
    static constexpr std::uint16_t c_wordAlive = 2;
    static constexpr std::uint16_t c_wordUse = 4;
    static constexpr std::uint16_t c_wordUses = 0xFFFC; // a full count
    using Slots = SimSlotTable;

public:
    static constexpr std::uintptr_t c_arenaBase = 0x10000000;
    static constexpr std::uintptr_t c_slotSize = 8;
    static constexpr std::uint32_t c_noSerial = 0xFFFFFFFFu;

    SimMesh();
    // The slots hold the records' addresses: a copy would point into the original. A move keeps
    // the stores' blocks, and so the addresses.
    SimMesh(SimMesh const&) = delete;
    SimMesh& operator=(SimMesh const&) = delete;
    SimMesh(SimMesh&&) = default;
    SimMesh& operator=(SimMesh&&) = default;

    // Objects. The current object is the one edits and the globals work on.
    int AddObject(std::string name);
    // A new, empty object as a user's "new" makes it: "Unnamed", or "Unnamed N" (the smallest
    // N from 2) when that name is taken, since the host names objects apart by name.
    int AddNewObject();
    int ObjectCount() const { return int(m_objects.size()); }
    SimObject& Object(int i) { return m_objects[std::size_t(i)]; }
    SimObject const& Object(int i) const { return m_objects[std::size_t(i)]; }
    int CurrentObject() const { return m_current; }
    void SetCurrentObject(int i) { m_current = i; }
    SimObject& Current() { return Object(m_current); }

    // Whether a layer of an object is covered by a layer selector (VH_LAYERS_*).
    bool LayerInSelector(int object, int layer, int selector) const;

    // Handles.
    std::uint32_t Serial(void const* handle) const {
        std::size_t const s = SlotIndex(handle);
        return s < m_slots.size() ? std::uint32_t(s) : c_noSerial;
    }
    static void* Handle(std::uint32_t serial) {
        return reinterpret_cast<void*>(c_arenaBase + c_slotSize * std::uintptr_t(serial));
    }
    // In any state. Asked for every point of every polygon made or removed: inline.
    SimPoint* FindPoint(HostPointId id) { return static_cast<SimPoint*>(AnyRecord(id, 0)); }
    SimPolygon* FindPolygon(HostPolygonId id) {
        return static_cast<SimPolygon*>(AnyRecord(id, c_slotPolygon));
    }
    SimPoint const* FindPoint(HostPointId id) const {
        return static_cast<SimPoint const*>(AnyRecord(id, 0));
    }
    SimPolygon const* FindPolygon(HostPolygonId id) const {
        return static_cast<SimPolygon const*>(AnyRecord(id, c_slotPolygon));
    }
    // Alive items only; the record is not read to tell.
    SimPoint* LivePoint(HostPointId id) { return static_cast<SimPoint*>(LiveRecord(id, 0)); }
    SimPolygon* LivePolygon(HostPolygonId id) {
        return static_cast<SimPolygon*>(LiveRecord(id, c_slotPolygon));
    }
    SimPoint const* LivePoint(HostPointId id) const {
        return static_cast<SimPoint const*>(LiveRecord(id, 0));
    }
    SimPolygon const* LivePolygon(HostPolygonId id) const {
        return static_cast<SimPolygon const*>(LiveRecord(id, c_slotPolygon));
    }
    // Whether the alive polygon is selected; false for no alive polygon. The record is not read.
    bool IsLivePolygonSelected(HostPolygonId id) const {
        std::size_t const s = SlotIndex(id);
        return s < m_slots.size() &&
               (m_slots[s] & (c_slotPolygon | c_slotAlive | c_slotSelected)) ==
                   (c_slotPolygon | c_slotAlive | c_slotSelected);
    }
    std::uint32_t SlotCount() const { return std::uint32_t(m_slots.size()); }
    // Every record that has not been dropped, of either kind, in creation order.
    using PointItems = SimSlotItems<SimPoint, 0, c_slotPolygon, c_slotRecord, Slots const>;
    using PolygonItems =
        SimSlotItems<SimPolygon, c_slotPolygon, c_slotPolygon, c_slotRecord, Slots const>;
    using ConstPointItems =
        SimSlotItems<SimPoint const, 0, c_slotPolygon, c_slotRecord, Slots const>;
    using ConstPolygonItems =
        SimSlotItems<SimPolygon const, c_slotPolygon, c_slotPolygon, c_slotRecord, Slots const>;
    PointItems Points() { return {m_slots, m_slots.size()}; }
    PolygonItems Polygons() { return {m_slots, m_slots.size()}; }
    ConstPointItems Points() const { return {m_slots, m_slots.size()}; }
    ConstPolygonItems Polygons() const { return {m_slots, m_slots.size()}; }

    // Direct construction, for fixtures and the loaders. Points named by a polygon must exist.
    HostPointId NewPoint(int object, int layer, double const position[3]);
    HostPolygonId NewPolygon(int object, int layer, HostId type, HostPointId const* points, int n,
                             char const* surface);
    HostPolygonId NewPolygon(int object, int layer, HostId type,
                             std::vector<HostPointId> const& points, char const* surface) {
        return NewPolygon(object, layer, type, points.data(), int(points.size()), surface);
    }
    // A polygon as an edit makes it: null, and nothing changed, when a point named does not
    // exist or is gone. detached tells whether a point named is detached: the edit brings it
    // back. One walk over the points. A surface index of the object, when the caller holds one
    // (a copy of a polygon of the same object), is taken as it stands and the name not read.
    HostPolygonId NewPolygonOfLive(int object, int layer, HostId type, HostPointId const* points,
                                   int n, char const* surface, bool& detached,
                                   int surfaceIndex = -1);
    void SetState(SimPoint& p, SimItemState s);
    void SetState(SimPolygon& p, SimItemState s);
    // The live polygons that name the point, counted per occurrence (a polygon naming it twice
    // counts twice); 0 for a handle of no point.
    int Users(HostPointId id) const;
    // The polygon's last point goes, as deleting a point of a curve does: its use with it.
    void DropLastPoint(SimPolygon& p);
    void SetFlags(SimPoint& p, int flags);
    void SetFlags(SimPolygon& p, int flags);
    // Sets or clears the selection bit of the flags.
    template <class Item>
    void Select(Item& p, bool selected) {
        SetFlags(p,
                 selected ? (p.info.flags | VH_FLAG_SELECTED) : (p.info.flags & ~VH_FLAG_SELECTED));
    }
    void SetLayer(SimPoint& p, int layer);
    // surface: an index into the object's surfaces; the info's name follows it.
    void SetSurface(SimPolygon& p, int surface);

    // The alive items of the object in the layers a selector covers (VH_LAYERS_*), counted as a
    // count mode says (VH_COUNT_*; any other mode counts all).
    int CountPoints(int object, int selector, int mode) const;
    int CountPolygons(int object, int selector, int mode) const;
    // Whether the kept counts, the slots' alive marks and the points' uses agree with the
    // records: false when something changed a record's state, flags, layer or points behind the
    // mesh's back.
    bool CountsHold() const;
    // The first live polygon, in creation order, that names a point the mesh does not keep for
    // it: one whose record went, one that is gone, or one of another object (the saves number
    // points per object); null when every corner of every live polygon is kept. A dump writes
    // the live points and the detached ones live polygons still use, so those count as kept.
    SimPolygon const* PolygonOverAPointNotKept() const;

    // Visit live items in creation order, those there were when the walk began: items f makes
    // are not visited. f may answer a value: a true one stops the walk and is its answer (an
    // answer of void visits all).
    template <class F>
    auto ForEachPoint(F&& f) {
        return ForEachLive<SimPoint>(0, f);
    }
    template <class F>
    auto ForEachPolygon(F&& f) {
        return ForEachLive<SimPolygon>(c_slotPolygon, f);
    }
    template <class F>
    auto ForEachPoint(F&& f) const {
        return ForEachLive<SimPoint const>(0, f);
    }
    template <class F>
    auto ForEachPolygon(F&& f) const {
        return ForEachLive<SimPolygon const>(c_slotPolygon, f);
    }

    // Takes back an item an edit made: it is gone. drop: nothing can bring it back any more (the
    // edit was not committed), and it gives its record back too, a point only once no polygon
    // names it; its handle then answers null from every query.
    void Unmake(void const* id, bool drop);

    // Surfaces: one record and one name pointer per name and object. A null or empty name is
    // the object's current surface.
    int SurfaceIndex(int object, char const* name, bool create);
    char const* SurfaceName(SimPolygon const& p) const;

    // Tags: "" is present and empty, null removes.
    static void SetTag(SimPolygon& p, HostId id, char const* text);

    // Vertex maps of the scene.
    SimVMap* FindVMap(HostId type, std::string const& name);
    SimVMap& VMap(HostId type, std::string const& name, int dim);
    std::vector<std::unique_ptr<SimVMap>>& VMaps() { return m_vmaps; }
    std::vector<std::unique_ptr<SimVMap>> const& VMaps() const { return m_vmaps; }

    // Newell normal, normalised; false for a polygon without area.
    bool Normal(SimPolygon const& p, double out[3]) const;

private:
    static_assert(alignof(SimPoint) > c_slotMarks && alignof(SimPolygon) > c_slotMarks);
    // Counts per zero-based layer (any int the loaders give) of one object.
    using LayerCounts = std::map<int, SimLayerCount>;

    // The slot a handle names; beyond the slots for none. A handle below the arena wraps round
    // to far beyond them, and one between two slots has its remainder rotated into the top bits:
    // one comparison with the slot count tells all three.
    static std::size_t SlotIndex(void const* handle) {
        static_assert(c_slotSize == 8);
        return std::rotr(reinterpret_cast<std::uintptr_t>(handle) - c_arenaBase, 3);
    }
    // The record of an alive item of the kind (c_slotPolygon or 0); null for none.
    void* LiveRecord(void const* id, std::uintptr_t kind) const {
        std::size_t const s = SlotIndex(id);
        if (s >= m_slots.size()) return nullptr;
        std::uintptr_t const slot = m_slots[s];
        if ((slot & (c_slotPolygon | c_slotAlive)) != (kind | c_slotAlive)) return nullptr;
        return reinterpret_cast<void*>(slot & c_slotRecord);
    }
    // The record of an item of the kind in any state; null for none.
    void* AnyRecord(void const* id, std::uintptr_t kind) const {
        std::size_t const s = SlotIndex(id);
        if (s >= m_slots.size() || (m_slots[s] & c_slotPolygon) != kind) return nullptr;
        return reinterpret_cast<void*>(m_slots[s] & c_slotRecord);
    }
    std::uint32_t NewSlot(void const* record, bool polygon);
    // The serial of a point that has a record, in any state; c_noSerial for anything else.
    std::uint32_t PointSerial(HostPointId id) const {
        std::uint32_t const s = Serial(id);
        return s != c_noSerial && (m_slots.Word(s) & c_wordPoint) != 0 ? s : c_noSerial;
    }
    // One use more or less of the point of serial s, which has a record. A count never goes
    // below zero: what would borrow from the marks is dropped.
    void AddUse(std::uint32_t s) {
        std::uint16_t& word = m_slots.HeldWord(s);
        if (word < c_wordUses) [[likely]]
            word = std::uint16_t(word + c_wordUse);
        else
            ++m_moreUses[s];
    }
    void TakeUse(std::uint32_t s) {
        std::uint16_t& word = m_slots.HeldWord(s);
        if (word >= c_wordUses) [[unlikely]] {
            if (TakeMoreUse(s)) return;
        } else if (word < c_wordUse) [[unlikely]] {
            return;
        }
        word = std::uint16_t(word - c_wordUse);
    }
    // A use of a corner of a new polygon that the common test (an alive point whose count is
    // not full) did not take: one of a detached point, which sets detached, or of a point whose
    // count is full; false, and nothing counted, for anything else.
    bool AddUseOfNamed(HostPointId id, bool& detached);
    // Takes a use from m_moreUses; false when the point has none there.
    bool TakeMoreUse(std::uint32_t s);
    template <class T, class F>
    auto ForEachLive(std::uintptr_t kind, F& f) const {
        using R = decltype(f(std::declval<T&>()));
        std::size_t const end = m_slots.size();
        for (std::size_t s = 0; s < end; ++s) {
            if ((s & (Slots::c_chunk - 1)) == 0 && m_slots.GivenUp(s)) {
                s += Slots::c_chunk - 1;
                continue;
            }
            std::uintptr_t const slot = m_slots[s];
            if ((slot & (c_slotPolygon | c_slotAlive)) != (kind | c_slotAlive)) continue;
            T& item = *reinterpret_cast<T*>(slot & c_slotRecord);
            if constexpr (std::is_void_v<R>) {
                f(item);
            } else {
                if (R r = f(item)) return r;
            }
        }
        if constexpr (!std::is_void_v<R>) return R{};
    }
    // The polygon record over a run of handles that already counts its points' users; on the
    // surface of the index given, else on the one named.
    HostPolygonId AddPolygon(int object, int layer, HostId type, SimIdRun<HostPointId> points,
                             char const* surface, int surfaceIndex = -1);
    void MarkAlive(void const* id, bool alive);
    void MarkSelected(void const* id, bool selected);
    // The layer count an item was last tallied in: items come in runs of one layer, and the
    // run's count is then not looked up again. The counts it was found in are part of the key,
    // so that a moved mesh looks its counts up afresh.
    struct CountAt {
        std::vector<LayerCounts> const* counts = nullptr;
        int object = -1;
        int layer = 0;
        SimLayerCount* at = nullptr;
    };
    // Adds (sign 1) or takes away (-1) an alive item from its layer's counts; last, when given,
    // is the count to try first and becomes the one tallied.
    static void Tally(std::vector<LayerCounts>& counts, int object, int layer, int flags, int sign,
                      CountAt* last = nullptr) {
        SimLayerCount* at = last != nullptr && last->counts == &counts && last->object == object &&
                                    last->layer == layer
                                ? last->at
                                : TallyAt(counts, object, layer, last);
        if (at == nullptr) return;
        at->all += sign;
        if (flags & VH_FLAG_SELECTED) at->selected += sign;
    }
    // The count of the layer, found in the map (and kept as the last one); null for an object
    // that does not exist.
    static SimLayerCount* TallyAt(std::vector<LayerCounts>& counts, int object, int layer,
                                  CountAt* last);
    int Count(std::vector<LayerCounts> const& counts, int object, int selector, int mode) const;

    std::vector<SimObject> m_objects;
    int m_current = 0;
    Slots m_slots;                            // serial -> record address | marks
    std::vector<LayerCounts> m_pointCounts;   // per object
    std::vector<LayerCounts> m_polygonCounts; // per object
    CountAt m_pointAt, m_polygonAt;           // the last count tallied in, of each kind
    // The surface SurfaceIndex found last, by object and index.
    struct SurfaceAt {
        int object = -1;
        std::size_t index = 0;
    } m_surfaceAt;
    SimPool<SimPoint> m_points;
    SimPool<SimPolygon> m_polygons;
    SimIdArena<HostPointId> m_pointIds; // the polygons' point lists
    std::vector<std::unique_ptr<SimVMap>> m_vmaps;
    // Uses beyond what a word counts, by point serial; only points named some 16 thousand times.
    std::unordered_map<std::uint32_t, std::uint32_t> m_moreUses;
};
