#include "SimMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

std::string const* SimPolygon::Tag(HostId id) const {
    for (auto const& t : tags)
        if (t.first == id) return &t.second;
    return nullptr;
}

SimMesh::SimMesh() {
    AddObject("Unnamed");
}

int SimMesh::AddObject(std::string name) {
    m_objects.emplace_back();
    m_objects.back().name = std::move(name);
    return int(m_objects.size()) - 1;
}

int SimMesh::AddNewObject() {
    auto const taken = [this](std::string const& name) {
        for (SimObject const& o : m_objects)
            if (o.name == name) return true;
        return false;
    };
    std::string name = "Unnamed";
    for (int n = 2; taken(name); ++n) name = "Unnamed " + std::to_string(n);
    return AddObject(name);
}

bool SimMesh::LayerInSelector(int object, int layer, int selector) const {
    SimObject const& o = Object(object);
    auto in = [layer](std::vector<int> const& v) {
        return std::find(v.begin(), v.end(), layer) != v.end();
    };
    switch (selector) {
    case VH_LAYERS_PRIMARY:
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

std::uint32_t SimMesh::Serial(void const* handle) const {
    auto const v = reinterpret_cast<std::uintptr_t>(handle);
    if (v < c_arenaBase || (v - c_arenaBase) % c_slotSize != 0) return c_noSerial;
    std::uintptr_t const s = (v - c_arenaBase) / c_slotSize;
    return s < m_slots.size() ? std::uint32_t(s) : c_noSerial;
}

std::uint32_t SimMesh::NewSlot(bool polygon, std::uint32_t index) {
    m_slots.push_back(index << 1 | (polygon ? 1u : 0u));
    return std::uint32_t(m_slots.size() - 1);
}

SimPoint const* SimMesh::FindPoint(HostPointId id) const {
    std::uint32_t const s = Serial(id);
    if (s == c_noSerial || (m_slots[s] & 1u)) return nullptr;
    return &m_points[m_slots[s] >> 1];
}
SimPolygon const* SimMesh::FindPolygon(HostPolygonId id) const {
    std::uint32_t const s = Serial(id);
    if (s == c_noSerial || !(m_slots[s] & 1u)) return nullptr;
    return &m_polygons[m_slots[s] >> 1];
}
SimPoint* SimMesh::FindPoint(HostPointId id) {
    return const_cast<SimPoint*>(static_cast<SimMesh const*>(this)->FindPoint(id));
}
SimPolygon* SimMesh::FindPolygon(HostPolygonId id) {
    return const_cast<SimPolygon*>(static_cast<SimMesh const*>(this)->FindPolygon(id));
}
SimPoint const* SimMesh::LivePoint(HostPointId id) const {
    SimPoint const* p = FindPoint(id);
    return p && p->state == SimItemState::Alive ? p : nullptr;
}
SimPolygon const* SimMesh::LivePolygon(HostPolygonId id) const {
    SimPolygon const* p = FindPolygon(id);
    return p && p->state == SimItemState::Alive ? p : nullptr;
}
SimPoint* SimMesh::LivePoint(HostPointId id) {
    return const_cast<SimPoint*>(static_cast<SimMesh const*>(this)->LivePoint(id));
}
SimPolygon* SimMesh::LivePolygon(HostPolygonId id) {
    return const_cast<SimPolygon*>(static_cast<SimMesh const*>(this)->LivePolygon(id));
}

HostPointId SimMesh::NewPoint(int object, int layer, double const position[3]) {
    SimPoint& p = m_points.emplace_back();
    std::uint32_t const s = NewSlot(false, std::uint32_t(m_points.size() - 1));
    p.info.id = static_cast<HostPointId>(Handle(s));
    p.info.layerIndex = layer;
    std::memcpy(p.info.position, position, sizeof p.info.position);
    p.object = object;
    return p.info.id;
}

HostPolygonId SimMesh::NewPolygon(int object, int layer, HostId type,
                                  std::vector<HostPointId> points, char const* surface) {
    SimPolygon& p = m_polygons.emplace_back();
    std::uint32_t const s = NewSlot(true, std::uint32_t(m_polygons.size() - 1));
    p.points = std::move(points);
    p.object = object;
    p.surface = SurfaceIndex(object, surface, true);
    p.info.id = static_cast<HostPolygonId>(Handle(s));
    p.info.layerIndex = layer;
    p.info.typeId = type;
    p.info.pointCount = int(p.points.size());
    p.info.pointIds = p.points.data();
    p.info.surfaceName = Object(object).surfaces[std::size_t(p.surface)]->name.c_str();
    for (HostPointId q : p.points)
        if (SimPoint* pt = FindPoint(q)) ++pt->users;
    return p.info.id;
}

void SimMesh::SetState(SimPoint& p, SimItemState s) {
    p.state = s;
}

void SimMesh::SetState(SimPolygon& p, SimItemState s) {
    bool const was = p.state == SimItemState::Alive;
    bool const is = s == SimItemState::Alive;
    p.state = s;
    if (was == is) return;
    for (HostPointId q : p.points)
        if (SimPoint* pt = FindPoint(q)) pt->users += is ? 1 : -1;
}

int SimMesh::SurfaceIndex(int object, char const* name, bool create) {
    SimObject& o = Object(object);
    std::string const n = name && *name ? name : o.currentSurface;
    for (std::size_t i = 0; i < o.surfaces.size(); ++i)
        if (o.surfaces[i]->name == n) {
            if (create) o.surfaces[i]->listed = true;
            return int(i);
        }
    if (!create) return -1;
    auto s = std::make_unique<SimSurface>();
    s->name = n;
    s->object = object;
    o.surfaces.push_back(std::move(s));
    return int(o.surfaces.size()) - 1;
}

char const* SimMesh::SurfaceName(SimPolygon const& p) const {
    return Object(p.object).surfaces[std::size_t(p.surface)]->name.c_str();
}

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

bool SimMesh::Normal(SimPolygon const& p, double out[3]) const {
    double n[3] = {0, 0, 0};
    std::size_t const k = p.points.size();
    for (std::size_t i = 0; i < k; ++i) {
        SimPoint const* a = FindPoint(p.points[i]);
        SimPoint const* b = FindPoint(p.points[(i + 1) % k]);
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
    if (k < 3 || !(len > c_noArea)) return false;
    for (int i = 0; i < 3; ++i) out[i] = n[i] / len;
    return true;
}
