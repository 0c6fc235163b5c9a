#include "SimPolygonHandlers.h"

#include "SimCallLog.h"

#include <cstring>
#include <string>

static_assert(sizeof(void*) != 8 || sizeof(st_LWPolygonHandler) == 88,
              "the handler record is 88 bytes on 64-bit hosts");

namespace {

SimPolygonHandlers* Self(void* data) {
    return static_cast<SimPolygonHandlers*>(data);
}

int PolSize(void* data, LWPolID pol) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    return p ? int(p->points.size()) : 0;
}

LWPntID PolVertex(void* data, LWPolID pol, int i) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    return p && i >= 0 && i < int(p->points.size()) ? p->points[std::size_t(i)] : nullptr;
}

void PntBasePos(void* data, LWPntID pnt, float pos[3]) {
    SimPoint const* p = Self(data)->Mesh().FindPoint(pnt);
    for (int k = 0; k < 3; ++k)
        pos[k] = p && p->state != SimItemState::Gone ? float(p->info.position[k]) : 0.0f;
}

char const* PolTag(void* data, LWPolID pol, LWID tag) {
    SimPolygon const* p = Self(data)->Mesh().LivePolygon(pol);
    std::string const* t = p ? p->Tag(tag) : nullptr;
    return t ? t->c_str() : nullptr;
}

void WireMove(void* data, float const pos[3], int) {
    static_cast<SimWire*>(data)->strokes.push_back({true, {pos[0], pos[1], pos[2]}});
}
void WireLine(void* data, float const pos[3], int, int) {
    static_cast<SimWire*>(data)->strokes.push_back({false, {pos[0], pos[1], pos[2]}});
}

} // namespace

SimPolygonHandlers::SimPolygonHandlers(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {
    m_access = {this, PolSize, PolVertex, PntBasePos, PolTag};
}

SimPolygonHandlers::~SimPolygonHandlers() {
    for (Handler& h : m_handlers) {
        if (h.record && h.record->free && h.instance) h.record->free(h.instance);
        if (h.funcs.destroy) h.funcs.destroy(h.record);
    }
}

int SimPolygonHandlers::Activate(ActivateFunc* activate, GlobalFunc* global) {
    if (!activate) return AFUNC_BADVERSION;
    Handler h;
    if (m_log) m_log->Add("handler.activate");
    int const r = activate(LWPOLYGONHANDLER_VERSION, global, &h.funcs, nullptr);
    if (r != AFUNC_OK || !h.funcs.create) return r;
    char const* error = nullptr;
    if (m_log) m_log->Add("handler.create");
    h.record = static_cast<st_LWPolygonHandler*>(h.funcs.create(h.funcs.priv, nullptr, &error));
    if (!h.record || error) {
        if (h.record && h.funcs.destroy) h.funcs.destroy(h.record);
        return r;
    }
    if (h.record->alloc) {
        if (m_log) m_log->Add("handler.alloc");
        h.instance = h.record->alloc(&m_access);
    }
    m_handlers.push_back(h);
    return r;
}

int SimPolygonHandlers::ActivateAll(st_ServerRecord const* table, GlobalFunc* global) {
    int n = 0;
    for (; table && (table->className || table->name || table->activate); ++table)
        if (table->className && std::strcmp(table->className, LWPOLYGONHANDLER_CLASS) == 0 &&
            Activate(table->activate, global) == AFUNC_OK)
            ++n;
    return n;
}

SimPolygonHandlers::Handler const* SimPolygonHandlers::Find(LWID type) const {
    for (Handler const& h : m_handlers)
        if (h.record->type == type) return &h;
    return nullptr;
}

SimPolygonHandlers::Handler const* SimPolygonHandlers::Route(LWPolID pol) {
    SimPolygon const* p = m_mesh.LivePolygon(pol);
    return p ? Find(p->info.type) : nullptr;
}

int SimPolygonHandlers::TestMesh(LWPolID pol) {
    Handler const* h = Route(pol);
    if (!h || !h->record->tstMesh) return 0;
    if (m_log) m_log->Add("handler.tstMesh");
    return h->record->tstMesh(h->instance, pol, &m_access);
}

SimWire SimPolygonHandlers::Display(LWPolID pol) {
    SimWire wire;
    Handler const* h = Route(pol);
    if (!h || !h->record->display) return wire;
    st_LWPtypeWireDrawAccess const access = {&wire, WireMove, WireLine};
    if (m_log) m_log->Add("handler.display");
    h->record->display(h->instance, pol, &access, &m_access);
    return wire;
}

st_LWGPolMeshInfo SimPolygonHandlers::GenMesh(LWPolID pol, void** result) {
    st_LWGPolMeshInfo info{};
    info.hostData = this;
    Handler const* h = Route(pol);
    void* r = nullptr;
    if (h && h->record->genMesh) {
        if (m_log) m_log->Add("handler.genMesh");
        r = h->record->genMesh(h->instance, pol, &info, &m_access);
    }
    if (result) *result = r;
    return info;
}

void SimPolygonHandlers::Update(int kind) {
    for (Handler const& h : m_handlers)
        if (h.record->update) {
            if (m_log) m_log->Add("handler.update", kind);
            h.record->update(h.instance, 0, kind, &m_access);
        }
}
