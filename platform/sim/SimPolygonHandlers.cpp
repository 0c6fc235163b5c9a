/*
 * Loads a module's polygon-type handlers and calls them for the polygons of one mesh. Activation
 * fills a function table, creates a record and allocates an instance, which are kept together in
 * m_handlers. A polygon id then goes through Route to the live polygon and on to the record with
 * its type id, whose callback runs if it is set. Callbacks read the mesh through m_access, whose
 * data pointer is this object, while wire strokes arrive through a second access that points at a
 * SimWire.
 */
#include "SimPolygonHandlers.h"

#include "SimCallLog.h"

#include <cstring>
#include <string>

static_assert(sizeof(void*) != 8 || sizeof(st_HostPolygonType) == 88,
              "the handler record is 88 bytes on 64-bit hosts");

namespace {

SimPolygonHandlers* Self(void* data) {
    return static_cast<SimPolygonHandlers*>(data);
}

int VertexCount(void* data, HostPolygonId pol) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    return p ? int(p->points.size()) : 0;
}

HostPointId VertexPoint(void* data, HostPolygonId pol, int i) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    return p && i >= 0 && i < int(p->points.size()) ? p->points[std::size_t(i)] : nullptr;
}

void PointPosition(void* data, HostPointId point, float pos[3]) {
    // The function returns nothing and so cannot report a missing or gone point; all three
    // coordinates are then written as 0.
    SimPoint const* p = Self(data)->Mesh().FindPoint(point);
    for (int k = 0; k < 3; ++k)
        pos[k] = p && p->state != SimItemState::Gone ? float(p->info.position[k]) : 0.0f;
}

char const* TagText(void* data, HostPolygonId pol, HostId tag) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    std::string const* t = p ? p->Tag(tag) : nullptr;
    return t ? t->c_str() : nullptr;
}

void WireMove(void* data, float const pos[3], int) {
    // Here data is the SimWire passed by DrawWire, not the handlers object, so Self must not be
    // used.
    static_cast<SimWire*>(data)->strokes.push_back({true, {pos[0], pos[1], pos[2]}});
}
void WireLine(void* data, float const pos[3], int, int) {
    static_cast<SimWire*>(data)->strokes.push_back({false, {pos[0], pos[1], pos[2]}});
}

} // namespace

SimPolygonHandlers::SimPolygonHandlers(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {
    m_access = {this, VertexCount, VertexPoint, PointPosition, TagText};
}

SimPolygonHandlers::~SimPolygonHandlers() {
    for (Handler& h : m_handlers) {
        // release is read from the record, so it has to run before destroyInstance ends the
        // record.
        if (h.record && h.record->release && h.instance) h.record->release(h.instance);
        if (h.funcs.destroyInstance) h.funcs.destroyInstance(h.record);
    }
}

int SimPolygonHandlers::Activate(HostActivateFunc* activate, HostGlobalFunc* global) {
    if (!activate) return VH_ACTIVATE_WRONG_VERSION;
    Handler h;
    if (m_log) m_log->Add("handler.activate");
    int const r = activate(VH_POLYGON_TYPE_VERSION, global, &h.funcs, nullptr);
    if (r != VH_ACTIVATE_OK || !h.funcs.createInstance) return r;
    char const* error = nullptr;
    if (m_log) m_log->Add("handler.createInstance");
    h.record = static_cast<st_HostPolygonType*>(
        h.funcs.createInstance(h.funcs.classData, nullptr, &error));
    // A null record or an error text counts as failure. A record that came with an error is
    // destroyed here, because it never reaches m_handlers and the destructor would miss it.
    if (!h.record || error) {
        if (h.record && h.funcs.destroyInstance) h.funcs.destroyInstance(h.record);
        return r;
    }
    if (h.record->allocate) {
        if (m_log) m_log->Add("handler.allocate");
        h.instance = h.record->allocate(&m_access);
    }
    // Records are stored only here, after the null check above, which is why Find and Update read
    // h.record without testing it.
    m_handlers.push_back(h);
    return r;
}

int SimPolygonHandlers::ActivateAll(st_HostServer const* table, HostGlobalFunc* global) {
    int n = 0;
    for (; table && (table->serverClass || table->name || table->activate); ++table)
        if (table->serverClass && std::strcmp(table->serverClass, VH_CLASS_POLYGON_TYPE) == 0 &&
            Activate(table->activate, global) == VH_ACTIVATE_OK)
            ++n;
    return n;
}

// The first record wins when two share a type id. The pointer goes into m_handlers, so a later
// Activate may invalidate it.
SimPolygonHandlers::Handler const* SimPolygonHandlers::Find(HostId type) const {
    for (Handler const& h : m_handlers)
        if (h.record->typeId == type) return &h;
    return nullptr;
}

SimPolygonHandlers::Handler const* SimPolygonHandlers::Route(HostPolygonId pol) {
    SimPolygon const* p = m_mesh.LivePolygon(pol);
    return p ? Find(p->info.typeId) : nullptr;
}

int SimPolygonHandlers::MeshValid(HostPolygonId pol) {
    Handler const* h = Route(pol);
    if (!h || !h->record->meshValid) return 0;
    if (m_log) m_log->Add("handler.meshValid");
    return h->record->meshValid(h->instance, pol, &m_access);
}

SimWire SimPolygonHandlers::DrawWire(HostPolygonId pol) {
    SimWire wire;
    Handler const* h = Route(pol);
    if (!h || !h->record->drawWire) return wire;
    // The access is a local, so its address holds only while drawWire runs.
    st_LWPtypeWireDrawAccess const access = {&wire, WireMove, WireLine};
    if (m_log) m_log->Add("handler.drawWire");
    h->record->drawWire(h->instance, pol, &access, &m_access);
    return wire;
}

st_LWGPolMeshInfo SimPolygonHandlers::RenderMesh(HostPolygonId pol, void** result) {
    st_LWGPolMeshInfo info{};
    info.hostData = this;
    Handler const* h = Route(pol);
    void* r = nullptr;
    if (h && h->record->renderMesh) {
        if (m_log) m_log->Add("handler.renderMesh");
        r = h->record->renderMesh(h->instance, pol, &info, &m_access);
    }
    // Written even when no handler ran, so the caller's pointer becomes null and does not keep an
    // old value.
    if (result) *result = r;
    return info;
}

void SimPolygonHandlers::Update(int kind) {
    for (Handler const& h : m_handlers)
        if (h.record->changed) {
            if (m_log) m_log->Add("handler.changed", kind);
            h.record->changed(h.instance, 0, kind, &m_access);
        }
}
