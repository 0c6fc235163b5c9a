/*
 * Builds and edits a mesh in memory while keeping three things in step with its records: the marks
 * in the slot table, the live counts per object and layer, and the number of uses of each point.
 * Making an item takes a record from a pool, then a slot whose index becomes the handle, then
 * tallies the item in its layer. Later changes of state, flags or layer take the item out of its
 * count under the old values and add it under the new ones, so the record must still hold the old
 * values at that moment. Polygons add and take uses on their corners as they come alive or go.
 * CountsHold recomputes all of this from the records and compares.
 */
#include "SimMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

// The pointer leads into the tags vector, so a later SetTag that adds or erases a tag on this
// polygon can leave it dangling. An empty string is a tag that is present; only null means absent.
std::string const* SimPolygon::Tag(HostId id) const {
    for (auto const& t : tags)
        if (t.first == id) return &t.second;
    return nullptr;
}

// Object 0 exists from the start, so the current object, which is 0 by default, can be used at
// once.
SimMesh::SimMesh() {
    AddObject("Unnamed");
}

// Objects and the two count vectors share one index and have to grow together. A name already in
// use is accepted here. References got from Object() may dangle afterwards, since the vector can
// reallocate.
int SimMesh::AddObject(std::string name) {
    m_objects.emplace_back();
    m_objects.back().name = std::move(name);
    m_pointCounts.emplace_back();
    m_polygonCounts.emplace_back();
    // The counts may have moved.
    m_pointAt = {};
    m_polygonAt = {};
    return int(m_objects.size()) - 1;
}

int SimMesh::AddNewObject() {
    auto const taken = [this](std::string const& name) {
        for (SimObject const& o : m_objects)
            if (o.name == name) return true;
        return false;
    };
    std::string name = "Unnamed";
    // With "Unnamed" and "Unnamed 3" present the loop stops at "Unnamed 2": gaps are filled first.
    for (int n = 2; taken(name); ++n) name = "Unnamed " + std::to_string(n);
    return AddObject(name);
}

// The object index is not checked, so callers check it first, as Count does. A selector that is
// not listed covers no layer.
bool SimMesh::LayerInSelector(int object, int layer, int selector) const {
    SimObject const& o = Object(object);
    auto in = [layer](std::vector<int> const& v) {
        return std::find(v.begin(), v.end(), layer) != v.end();
    };
    switch (selector) {
    case VH_LAYERS_PRIMARY:
        // With no foreground layer PrimaryLayer answers 0, so layer 0 still counts as primary
        // although the foreground selector covers nothing.
        return layer == o.PrimaryLayer();
    case VH_LAYERS_FOREGROUND:
        return in(o.foreground);
    case VH_LAYERS_BACKGROUND:
        return in(o.background);
    case VH_LAYERS_SELECTED:
        return in(o.foreground) || in(o.background);
    case VH_LAYERS_ALL:
        return true;
    default:
        return false;
    }
}

// The table only gets longer, so the index returned is the item's serial for good. A polygon
// record at 0x5000 gives the slot 0x5003 (polygon 1, alive 2); a point's slot there is 0x5002, and
// its word starts at 3, with no uses.
std::uint32_t SimMesh::NewSlot(void const* record, bool polygon) {
    std::uintptr_t const at = reinterpret_cast<std::uintptr_t>(record);
    // Records stay where they are: the stores only grow at their ends.
    m_slots.push_back(at | c_slotAlive | (polygon ? c_slotPolygon : 0u),
                      polygon ? 0 : c_wordPoint | c_wordAlive);
    return std::uint32_t(m_slots.size() - 1);
}

int SimMesh::Users(HostPointId id) const {
    std::uint32_t const s = PointSerial(id);
    if (s == c_noSerial) return 0;
    std::uint16_t const word = m_slots.Word(s);
    // The division drops the two marks: a live point with five uses has the word 5 * 4 + 3 = 23,
    // and 23 / 4 is 5. A full word gives 16383, and the rest comes from m_moreUses.
    int const n = word / c_wordUse;
    if (word < c_wordUses) return n;
    auto const more = m_moreUses.find(s);
    return n + (more == m_moreUses.end() ? 0 : int(more->second));
}

bool SimMesh::TakeMoreUse(std::uint32_t s) {
    auto const more = m_moreUses.find(s);
    if (more == m_moreUses.end()) return false;
    // An entry that reaches zero is erased, so a missing entry tells TakeUse to take from the word
    // again. The map is emptied first, which keeps the word full for as long as the map holds
    // anything.
    if (--more->second == 0) m_moreUses.erase(more);
    return true;
}

void SimMesh::DropLastPoint(SimPolygon& p) {
    if (p.points.empty()) return;
    // Only a live polygon holds uses; one that was removed gave them back in SetState, and taking
    // one here again would leave the point's count too low.
    if (p.state == SimItemState::Alive)
        if (std::uint32_t const s = PointSerial(p.points.back()); s != c_noSerial) TakeUse(s);
    p.points.pop_back();
    // The info record repeats the length and address of the run, so both are written again after
    // the run changes.
    p.info.pointCount = int(p.points.size());
    p.info.pointIds = p.points.data();
}

// The id has to come from an existing item: the serial is used without a check.
void SimMesh::MarkAlive(void const* id, bool alive) {
    std::uint32_t const s = Serial(id);
    std::uintptr_t& slot = m_slots.Held(s);
    slot = alive ? (slot | c_slotAlive) : (slot & ~c_slotAlive);
    // A polygon's word stays 0, which CountsHold relies on, so the word is touched for points
    // only.
    if (slot & c_slotPolygon) return;
    std::uint16_t& word = m_slots.HeldWord(s);
    word = alive ? std::uint16_t(word | c_wordAlive) : std::uint16_t(word & ~c_wordAlive);
}

// Selection lives in the slot and the flags but not in a point's word, so the word needs no
// update.
void SimMesh::MarkSelected(void const* id, bool selected) {
    std::uintptr_t& slot = m_slots.Held(Serial(id));
    slot = selected ? (slot | c_slotSelected) : (slot & ~c_slotSelected);
}

// The slot comes before the id because the handle is computed from the serial: serial 3 gives
// 0x10000000 + 3 * 8 = 0x10000018.
HostPointId SimMesh::NewPoint(int object, int layer, double const position[3]) {
    SimPoint& p = m_points.Take();
    std::uint32_t const s = NewSlot(&p, false);
    p.info.id = static_cast<HostPointId>(Handle(s));
    p.info.layerIndex = layer;
    std::memcpy(p.info.position, position, sizeof p.info.position);
    p.object = object;
    Tally(m_pointCounts, object, layer, p.info.flags, 1, &m_pointAt);
    return p.info.id;
}

// A corner that names no point with a record is stored but not counted, whereas NewPolygonOfLive
// refuses the whole polygon. A count of zero or less makes a polygon without corners.
HostPolygonId SimMesh::NewPolygon(int object, int layer, HostId type, HostPointId const* points,
                                  int n, char const* surface) {
    std::size_t const k = n > 0 ? std::size_t(n) : 0;
    SimIdRun<HostPointId> ids = m_pointIds.Take(k);
    for (std::size_t i = 0; i < k; ++i) {
        ids[i] = points[i];
        if (std::uint32_t const s = PointSerial(points[i]); s != c_noSerial) AddUse(s);
    }
    return AddPolygon(object, layer, type, ids, surface);
}

// On failure detached keeps the caller's value, as it is written only once every corner has been
// accepted. A point named twice is counted twice: its word goes from 3 to 7 to 11.
HostPolygonId SimMesh::NewPolygonOfLive(int object, int layer, HostId type,
                                        HostPointId const* points, int n, char const* surface,
                                        bool& detached, int surfaceIndex) {
    std::size_t const k = n > 0 ? std::size_t(n) : 0;
    SimIdRun<HostPointId> ids = m_pointIds.Take(k);
    bool any = false;
    std::size_t const slots = m_slots.size();
    // The copy and the count in one pass, each corner read once: a mark of millions of corners
    // is larger than the caches, and a pass of its own for the copy would read it twice. The
    // word of an alive point tells it and counts its use; any other corner takes the way out.
    for (std::size_t i = 0; i < k; ++i) {
        HostPointId const q = points[i];
        std::size_t const s = SlotIndex(q);
        // This one test also refuses malformed handles. 0x1000000C lies 12 bytes into the arena,
        // and rotating 12 right by three moves the remainder 4 into the top bits, giving an index
        // far past any slot.
        if (s < slots) [[likely]] {
            std::uint16_t& word = m_slots.HeldWord(s);
            if ((word & (c_wordPoint | c_wordAlive)) == (c_wordPoint | c_wordAlive) &&
                word < c_wordUses) [[likely]] {
                word = std::uint16_t(word + c_wordUse);
                ids[i] = q;
                continue;
            }
        }
        if (!AddUseOfNamed(q, any)) [[unlikely]] {
            // The uses counted so far are taken back: nothing changed.
            for (std::size_t j = 0; j < i; ++j) TakeUse(Serial(ids[j]));
            // The run goes back before a record or slot has been taken, so a refused polygon uses
            // up no serial.
            m_pointIds.GiveBack(ids);
            return nullptr;
        }
        ids[i] = q;
    }
    detached = any;
    return AddPolygon(object, layer, type, ids, surface, surfaceIndex);
}

bool SimMesh::AddUseOfNamed(HostPointId id, bool& detached) {
    std::uint32_t const s = PointSerial(id);
    if (s == c_noSerial) return false;
    // A live point arrives here only when its word is full, and AddUse then counts in m_moreUses.
    // The record is read only for a point that is not alive, to tell detached from gone.
    if ((m_slots.Word(s) & c_wordAlive) == 0) {
        if (FindPoint(id)->state != SimItemState::Detached) return false;
        detached = true;
    }
    AddUse(s);
    return true;
}

// The callers have already counted the corners' uses, so this must not count them again; it only
// tallies the polygon itself. An index given for the surface has to be in range for this object.
HostPolygonId SimMesh::AddPolygon(int object, int layer, HostId type, SimIdRun<HostPointId> points,
                                  char const* surface, int surfaceIndex) {
    SimPolygon& p = m_polygons.Take();
    std::uint32_t const s = NewSlot(&p, true);
    p.points = points;
    p.object = object;
    if (surfaceIndex >= 0) {
        // Listed again as a lookup by name would: the surface is in use once more.
        Object(object).surfaces[std::size_t(surfaceIndex)]->listed = true;
        p.surface = surfaceIndex;
    } else {
        p.surface = SurfaceIndex(object, surface, true);
    }
    p.info.id = static_cast<HostPolygonId>(Handle(s));
    p.info.layerIndex = layer;
    p.info.typeId = type;
    p.info.pointCount = int(p.points.size());
    p.info.pointIds = p.points.data();
    // The pointer outlasts growth of the surface list, because each surface is held through its
    // own unique_ptr and does not move.
    p.info.surfaceName = Object(object).surfaces[std::size_t(p.surface)]->name.c_str();
    Tally(m_polygonCounts, object, layer, p.info.flags, 1, &m_polygonAt);
    return p.info.id;
}

void SimMesh::SetState(SimPoint& p, SimItemState s) {
    bool const was = p.state == SimItemState::Alive;
    bool const is = s == SimItemState::Alive;
    p.state = s;
    // Going between Detached and Gone changes only the record: neither is alive, so marks and
    // counts already agree.
    if (was == is) return;
    MarkAlive(p.info.id, is);
    Tally(m_pointCounts, p.object, p.info.layerIndex, p.info.flags, is ? 1 : -1, &m_pointAt);
}

void SimMesh::SetState(SimPolygon& p, SimItemState s) {
    bool const was = p.state == SimItemState::Alive;
    bool const is = s == SimItemState::Alive;
    p.state = s;
    if (was == is) return;
    MarkAlive(p.info.id, is);
    Tally(m_polygonCounts, p.object, p.info.layerIndex, p.info.flags, is ? 1 : -1, &m_polygonAt);
    // Uses follow the polygon's life: a polygon brought back counts its corners again, once per
    // occurrence, and corners without a point record are passed over as they were when it was
    // made.
    for (HostPointId q : p.points)
        if (std::uint32_t const u = PointSerial(q); u != c_noSerial) is ? AddUse(u) : TakeUse(u);
}

void SimMesh::Unmake(void const* id, bool drop) {
    // SetState and a drop in one: a rebuild takes back every item the build before made.
    std::uint32_t const s = Serial(id);
    if (s == c_noSerial) return;
    // This copy supplies both the record's address and the marks written back at the end.
    std::uintptr_t const slot = m_slots[s];
    void* const record = reinterpret_cast<void*>(slot & c_slotRecord);
    // A handle whose record was already dropped ends here, so unmaking it twice does nothing.
    if (record == nullptr) return;
    if (slot & c_slotPolygon) {
        SimPolygon& p = *static_cast<SimPolygon*>(record);
        // An item that is no longer alive left the counts, and a polygon gave up its uses, when
        // its state changed. Doing it again would count them out twice.
        if (p.state == SimItemState::Alive) {
            Tally(m_polygonCounts, p.object, p.info.layerIndex, p.info.flags, -1, &m_polygonAt);
            for (HostPointId q : p.points)
                if (std::uint32_t const u = PointSerial(q); u != c_noSerial) TakeUse(u);
        }
        p.state = SimItemState::Gone;
        if (drop) {
            // The run is returned first, while the record that describes it is still this
            // polygon's.
            m_pointIds.GiveBack(p.points);
            m_polygons.GiveBack(p);
            m_slots.Clear(s);
            return;
        }
    } else {
        SimPoint& p = *static_cast<SimPoint*>(record);
        if (p.state == SimItemState::Alive)
            Tally(m_pointCounts, p.object, p.info.layerIndex, p.info.flags, -1, &m_pointAt);
        p.state = SimItemState::Gone;
        // A point still named by a live polygon keeps its record, since that polygon's uses are
        // counted beside its slot. Unmaking the polygons before their points lets the points be
        // dropped too.
        if (drop && Users(p.info.id) == 0) {
            m_points.GiveBack(p);
            m_slots.Clear(s);
            return;
        }
        // Only the alive mark goes; the uses in the upper bits must survive for the polygons that
        // still name the point.
        m_slots.HeldWord(s) &= std::uint16_t(~c_wordAlive);
    }
    // The selected mark stays, matching the flags the record keeps.
    m_slots.Held(s) = slot & ~c_slotAlive;
}

// The item leaves its count under the old flags and returns under the new ones. Selecting a point
// in a layer with 5 items, 2 of them selected, goes through 4 and 2 to 5 and 3.
void SimMesh::SetFlags(SimPoint& p, int flags) {
    if (p.state == SimItemState::Alive) {
        Tally(m_pointCounts, p.object, p.info.layerIndex, p.info.flags, -1, &m_pointAt);
        Tally(m_pointCounts, p.object, p.info.layerIndex, flags, 1, &m_pointAt);
    }
    p.info.flags = flags;
    // The mark is set for items that are not alive as well, so it is right if SetState brings them
    // back.
    MarkSelected(p.info.id, (flags & VH_FLAG_SELECTED) != 0);
}

void SimMesh::SetFlags(SimPolygon& p, int flags) {
    if (p.state == SimItemState::Alive) {
        Tally(m_polygonCounts, p.object, p.info.layerIndex, p.info.flags, -1, &m_polygonAt);
        Tally(m_polygonCounts, p.object, p.info.layerIndex, flags, 1, &m_polygonAt);
    }
    p.info.flags = flags;
    MarkSelected(p.info.id, (flags & VH_FLAG_SELECTED) != 0);
}

void SimMesh::SetLayer(SimPoint& p, int layer) {
    if (p.state == SimItemState::Alive) {
        Tally(m_pointCounts, p.object, p.info.layerIndex, p.info.flags, -1, &m_pointAt);
        Tally(m_pointCounts, p.object, layer, p.info.flags, 1, &m_pointAt);
    }
    // Written last, because the tally above needs the old layer to take the point out of.
    p.info.layerIndex = layer;
}

void SimMesh::SetSurface(SimPolygon& p, int surface) {
    p.surface = surface;
    // SurfaceName reads p.surface, so the index has to be stored first. The index must be valid,
    // and the surface's listed mark is left as it is.
    p.info.surfaceName = SurfaceName(p);
}

SimLayerCount* SimMesh::TallyAt(std::vector<LayerCounts>& counts, int object, int layer,
                                CountAt* last) {
    // An item of an object that does not exist is in no count (nor in any scan).
    if (object < 0 || std::size_t(object) >= counts.size()) return nullptr;
    // A map's entries stay where they are as others are added.
    SimLayerCount* at = &counts[std::size_t(object)][layer];
    if (last != nullptr) *last = {&counts, object, layer, at};
    return at;
}

// Cost grows with the layers that have an entry, not with the items. Unselected items are not
// stored: 5 in all with 2 selected gives 3.
int SimMesh::Count(std::vector<LayerCounts> const& counts, int object, int selector,
                   int mode) const {
    if (object < 0 || object >= ObjectCount()) return 0;
    int n = 0;
    for (auto const& [layer, c] : counts[std::size_t(object)]) {
        if (!LayerInSelector(object, layer, selector)) continue;
        n += mode == VH_COUNT_SELECTED     ? c.selected
             : mode == VH_COUNT_UNSELECTED ? c.all - c.selected
                                           : c.all;
    }
    return n;
}

int SimMesh::CountPoints(int object, int selector, int mode) const {
    return Count(m_pointCounts, object, selector, mode);
}

int SimMesh::CountPolygons(int object, int selector, int mode) const {
    return Count(m_polygonCounts, object, selector, mode);
}

bool SimMesh::CountsHold() const {
    std::vector<LayerCounts> points(m_objects.size()), polygons(m_objects.size());
    bool marks = true;
    auto const recount = [&](auto const& items, std::vector<LayerCounts>& counts) {
        // The walk covers records in every state, since marks must also be right on items that are
        // detached or gone; only live ones are tallied.
        for (auto const& it : items) {
            bool const alive = it.state == SimItemState::Alive;
            std::uint32_t const s = Serial(it.info.id);
            if (s == c_noSerial) {
                marks = false;
            } else {
                std::uintptr_t const slot = m_slots[s];
                std::uint16_t const word = m_slots.Word(s);
                bool const point = (slot & c_slotPolygon) == 0;
                // A point's word repeats its kind and state; a polygon's is unused.
                bool const wordHolds =
                    point ? (word & c_wordPoint) != 0 && ((word & c_wordAlive) != 0) == alive
                          : word == 0;
                if ((slot & c_slotRecord) != reinterpret_cast<std::uintptr_t>(&it) ||
                    ((slot & c_slotAlive) != 0) != alive ||
                    ((slot & c_slotSelected) != 0) != ((it.info.flags & VH_FLAG_SELECTED) != 0) ||
                    !wordHolds)
                    marks = false;
            }
            if (alive) Tally(counts, it.object, it.info.layerIndex, it.info.flags, 1);
        }
    };
    recount(Points(), points);
    recount(Polygons(), polygons);
    // Each point's uses, counted afresh over the live polygons' corners.
    std::unordered_map<std::uint32_t, int> uses;
    for (SimPolygon const& p : Polygons())
        if (p.state == SimItemState::Alive)
            for (HostPointId q : p.points)
                if (std::uint32_t const u = PointSerial(q); u != c_noSerial) ++uses[u];
    // Points in any state are compared, because a detached point can still have uses.
    for (SimPoint const& p : Points()) {
        auto const it = uses.find(Serial(p.info.id));
        if (Users(p.info.id) != (it == uses.end() ? 0 : it->second)) marks = false;
    }
    // Layers whose items all went keep an entry of zeros: compare what the entries count.
    auto const same = [](std::vector<LayerCounts> const& a, std::vector<LayerCounts> const& b) {
        for (std::size_t o = 0; o < a.size(); ++o) {
            auto const at = [](LayerCounts const& m, int layer) {
                auto it = m.find(layer);
                return it == m.end() ? SimLayerCount{} : it->second;
            };
            // Going through the layers of both maps catches a layer that only one of them has; the
            // other side then reads as zeros.
            for (auto const* m : {&a[o], &b[o]})
                for (auto const& [layer, c] : *m) {
                    SimLayerCount const x = at(a[o], layer), y = at(b[o], layer);
                    if (x.all != y.all || x.selected != y.selected) return false;
                }
        }
        return true;
    };
    return marks && same(m_pointCounts, points) && same(m_polygonCounts, polygons);
}

SimPolygon const* SimMesh::PolygonOverAPointNotKept() const {
    return ForEachPolygon([this](SimPolygon const& p) -> SimPolygon const* {
        for (HostPointId q : p.points) {
            SimPoint const* pt = FindPoint(q);
            // A detached point passes this test, as live polygons may go on using it.
            if (pt == nullptr || pt->state == SimItemState::Gone || pt->object != p.object)
                return &p;
        }
        return nullptr;
    });
}

// Creating appends, so indexes already stored in polygons stay valid. Without create an unknown
// name gives -1; with it the answer is always an index, and a surface that was found is marked as
// listed again.
int SimMesh::SurfaceIndex(int object, char const* name, bool create) {
    SimObject& o = Object(object);
    // Compared in place: a polygon written names its surface, and no copy is made for that.
    std::string_view const n = name && *name ? std::string_view(name) : o.currentSurface;
    // Polygons come in runs on one surface: the one found last is tried first.
    if (m_surfaceAt.object == object && m_surfaceAt.index < o.surfaces.size() &&
        o.surfaces[m_surfaceAt.index]->name == n) {
        if (create) o.surfaces[m_surfaceAt.index]->listed = true;
        return int(m_surfaceAt.index);
    }
    for (std::size_t i = 0; i < o.surfaces.size(); ++i)
        if (o.surfaces[i]->name == n) {
            if (create) o.surfaces[i]->listed = true;
            m_surfaceAt = {object, i};
            return int(i);
        }
    if (!create) return -1;
    auto s = std::make_unique<SimSurface>();
    s->name = std::string(n);
    s->object = object;
    o.surfaces.push_back(std::move(s));
    return int(o.surfaces.size()) - 1;
}

char const* SimMesh::SurfaceName(SimPolygon const& p) const {
    return Object(p.object).surfaces[std::size_t(p.surface)]->name.c_str();
}

// Each id occurs at most once in the list, since an existing entry is overwritten instead of added
// again.
void SimMesh::SetTag(SimPolygon& p, HostId id, char const* text) {
    auto it =
        std::find_if(p.tags.begin(), p.tags.end(), [id](auto const& t) { return t.first == id; });
    if (!text) {
        if (it != p.tags.end()) p.tags.erase(it);
    } else if (it != p.tags.end()) {
        it->second = text;
    } else {
        p.tags.emplace_back(id, text);
    }
}

SimVMap* SimMesh::FindVMap(HostId type, std::string const& name) {
    for (auto& m : m_vmaps)
        if (m->type == type && m->name == name) return m.get();
    return nullptr;
}

SimVMap& SimMesh::VMap(HostId type, std::string const& name, int dim) {
    if (SimVMap* m = FindVMap(type, name)) {
        // The dimension only grows: asking for 2, then 3, then 2 again leaves it at 3.
        if (m->dim < dim) m->dim = dim;
        return *m;
    }
    auto m = std::make_unique<SimVMap>();
    m->type = type;
    m->name = name;
    m->dim = dim;
    m_vmaps.push_back(std::move(m));
    return *m_vmaps.back();
}

// Sums one term per edge. The unit square (0,0,0), (1,0,0), (1,1,0), (0,1,0) adds up to (0,0,2),
// twice its area, and gives (0,0,1). The output is written only on success.
bool SimMesh::Normal(SimPolygon const& p, double out[3]) const {
    double n[3] = {0, 0, 0};
    std::size_t const k = p.points.size();
    for (std::size_t i = 0; i < k; ++i) {
        SimPoint const* a = FindPoint(p.points[i]);
        // The remainder closes the outline from the last corner to the first; with no corners the
        // loop never runs, so nothing is divided by zero.
        SimPoint const* b = FindPoint(p.points[(i + 1) % k]);
        // Points are looked up in any state, so a detached corner still gives its position; only
        // one without a record fails.
        if (!a || !b) return false;
        double const* u = a->info.position;
        double const* v = b->info.position;
        n[0] += (u[1] - v[1]) * (u[2] + v[2]);
        n[1] += (u[2] - v[2]) * (u[0] + v[0]);
        n[2] += (u[0] - v[0]) * (u[1] + v[1]);
    }
    double const len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    // Below this the polygon has no usable facing (collinear or repeated points).
    constexpr double c_noArea = 1e-300;
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (k < 3 || !(len > c_noArea)) return false;
    for (int i = 0; i < 3; ++i) out[i] = n[i] / len;
    return true;
}
