#include "SimEdit.h"

#include "SimCallLog.h"

#include <algorithm>
#include <cstring>

namespace {

using Kind = SimEdit::Kind;
using Entry = SimEdit::Entry;

SimEdit* Active(EDStateRef s) {
    SimEdit* e = reinterpret_cast<SimEdit*>(s);
    return e && !e->IsDone() ? e : nullptr;
}

void LogCall(SimEdit* e, char const* name) {
    if (e && e->Log()) e->Log()->Add(name);
}

std::uint32_t SerialOf(SimEdit* e, void const* h) {
    return e->Mesh().Serial(h);
}

bool InScan(SimEdit* e, int object, int layer, int selector) {
    return object == e->ObjectIndex() && e->Mesh().LayerInSelector(object, layer, selector);
}

bool CountsFor(int flags, int mode) {
    if (mode == EDCOUNT_SELECT) return (flags & EDDF_SELECT) != 0;
    if (mode == EDCOUNT_UNSELECT) return (flags & EDDF_SELECT) == 0;
    return true;
}

void Done(EDStateRef s, EDError error, int selm) {
    SimEdit* e = Active(s);
    LogCall(reinterpret_cast<SimEdit*>(s), "done");
    if (e) e->Finish(error, selm);
}

template <class Items>
int CountItems(SimEdit* e, Items& items, int layer, int mode) {
    int n = 0;
    for (auto const& it : items)
        if (it.state == SimItemState::Alive && InScan(e, it.object, it.info.layer, layer) &&
            CountsFor(it.info.flags, mode))
            ++n;
    return n;
}

int PointCount(EDStateRef s, int layer, int mode) {
    SimEdit* e = Active(s);
    LogCall(e, "pointCount");
    return e ? CountItems(e, e->Mesh().Points(), layer, mode) : 0;
}

int PolyCount(EDStateRef s, int layer, int mode) {
    SimEdit* e = Active(s);
    LogCall(e, "polyCount");
    return e ? CountItems(e, e->Mesh().Polygons(), layer, mode) : 0;
}

// Visits the live items of the edit's object in the selector's layers that exist when the scan
// starts; items made by the callbacks are not visited.
template <class Items, class F>
EDError Scan(SimEdit* e, Items& items, int layer, bool selectedOnly, F&& visit) {
    std::size_t const end = items.size();
    for (std::size_t i = 0; i < end; ++i) {
        auto& it = items[i];
        if (it.state != SimItemState::Alive || !InScan(e, it.object, it.info.layer, layer))
            continue;
        if (selectedOnly && !(it.info.flags & EDDF_SELECT)) continue;
        if (EDError r = visit(it)) return r;
    }
    return EDERR_NONE;
}

EDError PointScan(EDStateRef s, EDPointScanFunc* f, void* data, int layer) {
    SimEdit* e = Active(s);
    LogCall(e, "pointScan");
    if (!e || !f) return EDERR_NOTACTIVE;
    return Scan(e, e->Mesh().Points(), layer, false, [&](SimPoint& p) { return f(data, &p.info); });
}

EDError PolyScan(EDStateRef s, EDPolyScanFunc* f, void* data, int layer) {
    SimEdit* e = Active(s);
    LogCall(e, "polyScan");
    if (!e || !f) return EDERR_NOTACTIVE;
    return Scan(e, e->Mesh().Polygons(), layer, false, [&](SimPolygon& p) {
        p.info.surface = e->Mesh().SurfaceName(p);
        return f(data, &p.info);
    });
}

EDError FastPointScan(EDStateRef s, EDFastPointScanFunc* f, void* data, int layer, int sel) {
    SimEdit* e = Active(s);
    LogCall(e, "fastPointScan");
    if (!e || !f) return EDERR_NOTACTIVE;
    return Scan(e, e->Mesh().Points(), layer, sel != 0,
                [&](SimPoint& p) { return f(data, p.info.pnt); });
}

EDError FastPolyScan(EDStateRef s, EDFastPolyScanFunc* f, void* data, int layer, int sel) {
    SimEdit* e = Active(s);
    LogCall(e, "fastPolyScan");
    if (!e || !f) return EDERR_NOTACTIVE;
    return Scan(e, e->Mesh().Polygons(), layer, sel != 0,
                [&](SimPolygon& p) { return f(data, p.info.pol); });
}

st_EDPointInfo* PointInfo(EDStateRef s, LWPntID id) {
    SimEdit* e = Active(s);
    LogCall(e, "pointInfo");
    SimPoint* p = e ? e->Mesh().LivePoint(id) : nullptr;
    return p ? &p->info : nullptr;
}

st_EDPolygonInfo* PolyInfo(EDStateRef s, LWPolID id) {
    SimEdit* e = Active(s);
    LogCall(e, "polyInfo");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    if (!p) return nullptr;
    p->info.surface = e->Mesh().SurfaceName(*p);
    return &p->info;
}

int PolyNormal(EDStateRef s, LWPolID id, double normal[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "polyNormal");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    return p && normal && e->Mesh().Normal(*p, normal) ? 1 : 0;
}

LWPntID AddPoint(EDStateRef s, double const position[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "addPoint");
    if (!e || !position) return nullptr;
    SimMesh& m = e->Mesh();
    LWPntID id = m.NewPoint(e->ObjectIndex(), m.Object(e->ObjectIndex()).PrimaryLayer(), position);
    e->Record({Kind::Created, SimItemState::Gone, SerialOf(e, id), 0, 0, -1});
    return id;
}

LWPolID NewPolygon(SimEdit* e, LWID type, LWPolID templatePol, char const* surface, int n,
                   LWPntID const* points) {
    if (!e || n <= 0 || !points) return nullptr;
    SimMesh& m = e->Mesh();
    std::vector<LWPntID> pts(points, points + n);
    for (LWPntID q : pts) {
        SimPoint* p = m.FindPoint(q);
        if (!p || p->state == SimItemState::Gone) return nullptr;
    }
    for (LWPntID q : pts) {
        SimPoint* p = m.FindPoint(q);
        if (p->state == SimItemState::Detached) {
            e->Record({Kind::PointState, p->state, SerialOf(e, q), 0, 0, -1});
            m.SetState(*p, SimItemState::Alive);
        }
    }
    SimPolygon const* t = templatePol ? m.FindPolygon(templatePol) : nullptr;
    char const* surf = surface && *surface ? surface : t ? m.SurfaceName(*t) : nullptr;
    int const obj = e->ObjectIndex();
    LWPolID id = m.NewPolygon(obj, m.Object(obj).PrimaryLayer(), type, std::move(pts), surf);
    if (t) {
        auto tags = t->tags; // the template may live in the same deque
        m.FindPolygon(id)->tags = std::move(tags);
    }
    e->Record({Kind::Created, SimItemState::Gone, SerialOf(e, id), 0, 0, -1});
    return id;
}

LWPolID AddFace(EDStateRef s, char const* surface, int n, LWPntID const* points) {
    SimEdit* e = Active(s);
    LogCall(e, "addFace");
    return NewPolygon(e, LWPOLTYPE_FACE, nullptr, surface, n, points);
}

LWPolID AddCurve(EDStateRef s, char const* surface, int n, LWPntID const* points, int) {
    SimEdit* e = Active(s);
    LogCall(e, "addCurve");
    return NewPolygon(e, LWPOLTYPE_CURV, nullptr, surface, n, points);
}

LWPolID AddPoly(EDStateRef s, LWID type, LWPolID templatePol, char const* surface, int n,
                LWPntID const* points) {
    SimEdit* e = Active(s);
    LogCall(e, "addPoly");
    return NewPolygon(e, type, templatePol, surface, n, points);
}

EDError RemPoint(EDStateRef s, LWPntID id) {
    SimEdit* e = Active(s);
    LogCall(e, "remPoint");
    SimPoint* p = e ? e->Mesh().LivePoint(id) : nullptr;
    if (!p) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({Kind::PointState, p->state, SerialOf(e, id), 0, 0, -1});
    e->Mesh().SetState(*p, SimItemState::Detached);
    return EDERR_NONE;
}

EDError RemPoly(EDStateRef s, LWPolID id) {
    SimEdit* e = Active(s);
    LogCall(e, "remPoly");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    if (!p) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({Kind::PolyState, p->state, SerialOf(e, id), 0, 0, -1});
    e->Mesh().SetState(*p, SimItemState::Gone);
    return EDERR_NONE;
}

EDError PntMove(EDStateRef s, LWPntID id, double const position[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "pntMove");
    SimPoint* p = e ? e->Mesh().LivePoint(id) : nullptr;
    if (!p || !position) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({Kind::Move, p->state, SerialOf(e, id), 0, 0, e->Keep(p->info.position)});
    std::memcpy(p->info.position, position, sizeof p->info.position);
    return EDERR_NONE;
}

EDError PolSurf(EDStateRef s, LWPolID id, char const* surface) {
    SimEdit* e = Active(s);
    LogCall(e, "polSurf");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    if (!p) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({Kind::Surface, p->state, SerialOf(e, id), std::uint32_t(p->surface), 0, -1});
    p->surface = e->Mesh().SurfaceIndex(p->object, surface, true);
    p->info.surface = e->Mesh().SurfaceName(*p);
    return EDERR_NONE;
}

template <class Item>
EDError Select(SimEdit* e, Item* p, Kind kind, void const* id, int select) {
    if (!p) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({kind, p->state, SerialOf(e, id), std::uint32_t(p->info.flags), 0, -1});
    p->info.flags = select ? (p->info.flags | EDDF_SELECT) : (p->info.flags & ~EDDF_SELECT);
    return EDERR_NONE;
}

EDError PntSelect(EDStateRef s, LWPntID id, int select) {
    SimEdit* e = Active(s);
    LogCall(e, "pntSelect");
    return Select(e, e ? e->Mesh().LivePoint(id) : nullptr, Kind::PointFlags, id, select);
}

EDError PolSelect(EDStateRef s, LWPolID id, int select) {
    SimEdit* e = Active(s);
    LogCall(e, "polSelect");
    return Select(e, e ? e->Mesh().LivePolygon(id) : nullptr, Kind::PolyFlags, id, select);
}

int PolSelected(EDStateRef s, LWPolID id) {
    SimEdit* e = Active(s);
    LogCall(e, "polSelected");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    return p ? (p->info.flags & EDDF_SELECT) : 0;
}

char const* PolyTag(EDStateRef s, LWPolID id, LWID tag) {
    SimEdit* e = Active(s);
    LogCall(e, "polyTag");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    std::string const* t = p ? p->Tag(tag) : nullptr;
    return t ? t->c_str() : nullptr;
}

EDError PolTag(EDStateRef s, LWPolID id, LWID tag, char const* text) {
    SimEdit* e = Active(s);
    LogCall(e, "polTag");
    SimPolygon* p = e ? e->Mesh().LivePolygon(id) : nullptr;
    if (!p) return e ? EDERR_BADARGS : EDERR_NOTACTIVE;
    e->Record({Kind::Tag, p->state, SerialOf(e, id), tag, 0, e->Keep(p->Tag(tag))});
    SimMesh::SetTag(*p, tag, text);
    return EDERR_NONE;
}

std::uint32_t MapIndex(SimMesh& m, SimVMap const* map) {
    auto const& maps = m.VMaps();
    for (std::size_t i = 0; i < maps.size(); ++i)
        if (maps[i].get() == map) return std::uint32_t(i);
    return SimMesh::c_noSerial;
}

void* PointVSet(EDStateRef s, void* handle, LWID type, char const* name) {
    SimEdit* e = Active(s);
    LogCall(e, "pointVSet");
    if (!e) return nullptr;
    SimMesh& m = e->Mesh();
    if (handle) {
        e->selectedMap = MapIndex(m, static_cast<SimVMap*>(handle)) == SimMesh::c_noSerial
                             ? nullptr
                             : static_cast<SimVMap*>(handle);
    } else {
        // A map that does not exist yet is made empty, so that its handle can be kept; the
        // scene lists it once it holds a value.
        e->selectedMap = name ? &m.VMap(type, name, 0) : nullptr;
    }
    return e->selectedMap;
}

void PointVSelect(EDStateRef s, void* handle) {
    PointVSet(s, handle, 0, nullptr);
}

bool CopyValues(std::vector<float> const& v, float* out) {
    if (out) std::copy(v.begin(), v.end(), out);
    return true;
}

int PointVGet(EDStateRef s, LWPntID id, float* values) {
    SimEdit* e = Active(s);
    LogCall(e, "pointVGet");
    if (!e || !e->selectedMap || !e->Mesh().LivePoint(id)) return 0;
    auto it = e->selectedMap->pointValues.find(SerialOf(e, id));
    return it != e->selectedMap->pointValues.end() && CopyValues(it->second, values);
}

int PointVPGet(EDStateRef s, LWPntID id, LWPolID pol, float* values) {
    SimEdit* e = Active(s);
    LogCall(e, "pointVPGet");
    if (!e || !e->selectedMap || !e->Mesh().LivePolygon(pol)) return 0;
    auto it = e->selectedMap->polyValues.find({SerialOf(e, pol), SerialOf(e, id)});
    return it != e->selectedMap->polyValues.end() && CopyValues(it->second, values);
}

template <class Map, class Key>
void SetValue(SimEdit* e, Map& values, Key const& key, int dim, float const* v, Entry entry) {
    auto it = values.find(key);
    entry.side = e->Keep(it == values.end() ? nullptr : &it->second);
    e->Record(entry);
    if (!v) {
        if (it != values.end()) values.erase(it);
    } else {
        values[key].assign(v, v + dim);
    }
}

EDError PntVMap(EDStateRef s, LWPntID id, LWID type, char const* name, int dim,
                float const* values) {
    SimEdit* e = Active(s);
    LogCall(e, "pntVMap");
    if (!e) return EDERR_NOTACTIVE;
    if (!e->Mesh().LivePoint(id) || !name || dim < 0 || (values && dim == 0)) return EDERR_BADARGS;
    SimVMap& map = e->Mesh().VMap(type, name, dim);
    std::uint32_t const ps = SerialOf(e, id);
    SetValue(e, map.pointValues, ps, dim, values,
             {Kind::PointValue, SimItemState::Alive, ps, MapIndex(e->Mesh(), &map), 0, -1});
    return EDERR_NONE;
}

EDError PntVPMap(EDStateRef s, LWPntID id, LWPolID pol, LWID type, char const* name, int dim,
                 float const* values) {
    SimEdit* e = Active(s);
    LogCall(e, "pntVPMap");
    if (!e) return EDERR_NOTACTIVE;
    SimPolygon* p = e->Mesh().LivePolygon(pol);
    if (!p || !e->Mesh().LivePoint(id) || !name || dim < 0 || (values && dim == 0))
        return EDERR_BADARGS;
    if (std::find(p->points.begin(), p->points.end(), id) == p->points.end()) return EDERR_BADARGS;
    SimVMap& map = e->Mesh().VMap(type, name, dim);
    std::pair<std::uint32_t, std::uint32_t> const key{SerialOf(e, pol), SerialOf(e, id)};
    SetValue(e, map.polyValues, key, dim, values,
             {Kind::PolyValue, SimItemState::Alive, key.first, MapIndex(e->Mesh(), &map),
              key.second, -1});
    return EDERR_NONE;
}

} // namespace

SimEdit::SimEdit(SimMesh& mesh, SimCallLog* log)
    : m_mesh(mesh), m_log(log), m_object(mesh.CurrentObject()) {
    m_op.state = reinterpret_cast<EDStateRef>(this);
    m_op.layerNum = mesh.Object(m_object).PrimaryLayer();
    m_op.done = Done;
    m_op.pointCount = PointCount;
    m_op.polyCount = PolyCount;
    m_op.pointScan = PointScan;
    m_op.polyScan = PolyScan;
    m_op.fastPointScan = FastPointScan;
    m_op.fastPolyScan = FastPolyScan;
    m_op.pointInfo = PointInfo;
    m_op.polyInfo = PolyInfo;
    m_op.polyNormal = PolyNormal;
    m_op.addPoint = AddPoint;
    m_op.addFace = AddFace;
    m_op.addCurve = AddCurve;
    m_op.addPoly = AddPoly;
    m_op.remPoint = RemPoint;
    m_op.remPoly = RemPoly;
    m_op.pntMove = PntMove;
    m_op.polSurf = PolSurf;
    m_op.pntSelect = PntSelect;
    m_op.polSelect = PolSelect;
    m_op.polSelected = PolSelected;
    m_op.polyTag = PolyTag;
    m_op.polTag = PolTag;
    m_op.pointVSet = PointVSet;
    m_op.pointVSelect = PointVSelect;
    m_op.pointVGet = PointVGet;
    m_op.pointVPGet = PointVPGet;
    m_op.pntVMap = PntVMap;
    m_op.pntVPMap = PntVPMap;
}

SimEdit::~SimEdit() {
    if (!m_done) Revert();
}

std::int32_t SimEdit::Keep(double const p[3]) {
    m_positions.push_back({p[0], p[1], p[2]});
    return std::int32_t(m_positions.size() - 1);
}
std::int32_t SimEdit::Keep(std::string const* text) {
    m_texts.push_back(text ? std::optional<std::string>(*text) : std::nullopt);
    return std::int32_t(m_texts.size() - 1);
}
std::int32_t SimEdit::Keep(std::vector<float> const* values) {
    m_values.push_back(values ? std::optional<std::vector<float>>(*values) : std::nullopt);
    return std::int32_t(m_values.size() - 1);
}

void SimEdit::Undo() {
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
        Entry const& e = *it;
        void* h = SimMesh::Handle(e.serial);
        switch (e.kind) {
        case Kind::Created:
            if (SimPoint* p = m_mesh.FindPoint(static_cast<LWPntID>(h)))
                m_mesh.SetState(*p, SimItemState::Gone);
            else if (SimPolygon* q = m_mesh.FindPolygon(static_cast<LWPolID>(h)))
                m_mesh.SetState(*q, SimItemState::Gone);
            break;
        case Kind::PointState:
            m_mesh.SetState(*m_mesh.FindPoint(static_cast<LWPntID>(h)), e.state);
            break;
        case Kind::PolyState:
            m_mesh.SetState(*m_mesh.FindPolygon(static_cast<LWPolID>(h)), e.state);
            break;
        case Kind::Move: {
            auto const& p = m_positions[std::size_t(e.side)];
            std::copy(p.begin(), p.end(), m_mesh.FindPoint(static_cast<LWPntID>(h))->info.position);
            break;
        }
        case Kind::Surface:
            m_mesh.FindPolygon(static_cast<LWPolID>(h))->surface = int(e.a);
            break;
        case Kind::Tag: {
            auto const& t = m_texts[std::size_t(e.side)];
            SimMesh::SetTag(*m_mesh.FindPolygon(static_cast<LWPolID>(h)), e.a,
                            t ? t->c_str() : nullptr);
            break;
        }
        case Kind::PointFlags:
            m_mesh.FindPoint(static_cast<LWPntID>(h))->info.flags = int(e.a);
            break;
        case Kind::PolyFlags:
            m_mesh.FindPolygon(static_cast<LWPolID>(h))->info.flags = int(e.a);
            break;
        case Kind::PointValue:
        case Kind::PolyValue: {
            SimVMap& map = *m_mesh.VMaps()[e.a];
            auto const& v = m_values[std::size_t(e.side)];
            if (e.kind == Kind::PointValue) {
                if (v)
                    map.pointValues[e.serial] = *v;
                else
                    map.pointValues.erase(e.serial);
            } else {
                std::pair<std::uint32_t, std::uint32_t> const key{e.serial, e.b};
                if (v)
                    map.polyValues[key] = *v;
                else
                    map.polyValues.erase(key);
            }
            break;
        }
        }
    }
    m_journal.clear();
    m_positions.clear();
    m_texts.clear();
    m_values.clear();
}

void SimEdit::BeginBuild() {
    if (m_log) m_log->Add("beginBuild");
    if (!m_done) Undo();
}

void SimEdit::Commit() {
    if (m_done) return;
    for (Entry const& e : m_journal) {
        if (e.kind != Kind::PointState) continue;
        SimPoint* p = m_mesh.FindPoint(static_cast<LWPntID>(SimMesh::Handle(e.serial)));
        if (p->state == SimItemState::Detached)
            m_mesh.SetState(*p, p->users > 0 ? SimItemState::Alive : SimItemState::Gone);
    }
    m_journal.clear();
    m_positions.clear();
    m_texts.clear();
    m_values.clear();
    m_done = true;
}

void SimEdit::Revert() {
    if (m_done) return;
    Undo();
    m_done = true;
}

void SimEdit::Finish(EDError error, int selm) {
    m_doneError = error;
    m_doneSelection = selm;
    if (error == EDERR_NONE)
        Commit();
    else
        Revert();
}
