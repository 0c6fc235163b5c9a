#include "SimEdit.h"

#include "SimCallLog.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <type_traits>

namespace {

using Kind = SimEdit::Kind;
using Entry = SimEdit::Entry;

SimEdit* Active(HostEditState s) {
    SimEdit* e = reinterpret_cast<SimEdit*>(s);
    return e && !e->IsDone() ? e : nullptr;
}

// Out of line, so that the check in LogCall stays small enough to go into every call: the
// module asks some of them once per item.
[[gnu::noinline]] void AddToLog(SimEdit* e, char const* name) {
    e->Log()->Add(name);
}

inline void LogCall(SimEdit* e, char const* name) {
    if (e && e->Log()) [[unlikely]]
        AddToLog(e, name);
}

template <class F>
[[gnu::noinline]] auto AnswerLogged(HostEditState s, char const* name, F answer) {
    SimEdit* e = Active(s);
    LogCall(e, name);
    return answer(e);
}

// The answer of a query a module asks once per item it read (to tell whether the mesh changed),
// which answer(e) gives for the edit or for null: an unlogged edit answers after one test, and the
// path that logs the call stays out of line.
template <class F>
auto Answer(HostEditState s, char const* name, F answer) {
    SimEdit* e = reinterpret_cast<SimEdit*>(s);
    if (e && !e->IsDone() && !e->Log()) [[likely]]
        return answer(e);
    return AnswerLogged(s, name, answer);
}

// The alive items of the edit's own object: an edit works on the current object's mesh as it
// was when the edit opened, and an item of another object answers null to it as an item that
// is gone does (a module that kept handles over a switch of objects reads its model again).
SimPoint* OwnPoint(SimEdit* e, HostPointId id) {
    if (!e) return nullptr;
    SimPoint* p = e->Mesh().LivePoint(id);
    return p && p->object == e->ObjectIndex() ? p : nullptr;
}

SimPolygon* OwnPolygon(SimEdit* e, HostPolygonId id) {
    if (!e) return nullptr;
    SimPolygon* p = e->Mesh().LivePolygon(id);
    return p && p->object == e->ObjectIndex() ? p : nullptr;
}

std::uint32_t SerialOf(SimEdit* e, void const* h) {
    return e->Mesh().Serial(h);
}

bool InScan(SimEdit* e, int object, int layer, int selector) {
    return object == e->ObjectIndex() && e->Mesh().LayerInSelector(object, layer, selector);
}

void Done(HostEditState s, HostResult error, int selm) {
    SimEdit* e = Active(s);
    LogCall(reinterpret_cast<SimEdit*>(s), "done");
    if (e) e->Finish(error, selm);
}

// The mesh's kept count; a debug build checks it against the records, so that a record
// changed behind the mesh's back shows at the first count.
template <class Items>
int CountItems(SimEdit* e, int kept, Items const& items, int layer, int mode) {
#ifndef NDEBUG
    auto const CountsFor = [](int flags, int mode) {
        if (mode == VH_COUNT_SELECTED) return (flags & VH_FLAG_SELECTED) != 0;
        if (mode == VH_COUNT_UNSELECTED) return (flags & VH_FLAG_SELECTED) == 0;
        return true;
    };
    int n = 0;
    for (auto const& it : items)
        if (it.state == SimItemState::Alive && InScan(e, it.object, it.info.layerIndex, layer) &&
            CountsFor(it.info.flags, mode))
            ++n;
    assert(n == kept);
#else
    (void)e, (void)items, (void)layer, (void)mode;
#endif
    return kept;
}

int CountPoints(HostEditState s, int layer, int mode) {
    SimEdit* e = Active(s);
    LogCall(e, "countPoints");
    if (!e) return 0;
    SimMesh const& m = e->Mesh();
    return CountItems(e, m.CountPoints(e->ObjectIndex(), layer, mode), m.Points(), layer, mode);
}

int CountPolygons(HostEditState s, int layer, int mode) {
    SimEdit* e = Active(s);
    LogCall(e, "countPolygons");
    if (!e) return 0;
    SimMesh const& m = e->Mesh();
    return CountItems(e, m.CountPolygons(e->ObjectIndex(), layer, mode), m.Polygons(), layer, mode);
}

// Visits the live items of the edit's object in the selector's layers that exist when the scan
// starts; items made by the callbacks are not visited.
template <class Item, class F>
HostResult Scan(SimEdit* e, int layer, bool selectedOnly, F&& visit) {
    auto const each = [&](Item& it) -> HostResult {
        if (!InScan(e, it.object, it.info.layerIndex, layer)) return VH_OK;
        if (selectedOnly && !(it.info.flags & VH_FLAG_SELECTED)) return VH_OK;
        return visit(it);
    };
    if constexpr (std::is_same_v<Item, SimPoint>)
        return e->Mesh().ForEachPoint(each);
    else
        return e->Mesh().ForEachPolygon(each);
}

HostResult PointScan(HostEditState s, HostPointScanFunc* f, void* data, int layer) {
    SimEdit* e = Active(s);
    LogCall(e, "pointScan");
    if (!e || !f) return VH_ERR_NO_EDIT;
    return Scan<SimPoint>(e, layer, false, [&](SimPoint& p) { return f(data, &p.info); });
}

HostResult PolygonScan(HostEditState s, HostPolygonScanFunc* f, void* data, int layer) {
    SimEdit* e = Active(s);
    LogCall(e, "polygonScan");
    if (!e || !f) return VH_ERR_NO_EDIT;
    return Scan<SimPolygon>(e, layer, false, [&](SimPolygon& p) { return f(data, &p.info); });
}

HostResult PointIdScan(HostEditState s, HostPointIdScanFunc* f, void* data, int layer, int sel) {
    SimEdit* e = Active(s);
    LogCall(e, "pointIdScan");
    if (!e || !f) return VH_ERR_NO_EDIT;
    return Scan<SimPoint>(e, layer, sel != 0, [&](SimPoint& p) { return f(data, p.info.id); });
}

HostResult PolygonIdScan(HostEditState s, HostPolygonIdScanFunc* f, void* data, int layer,
                         int sel) {
    SimEdit* e = Active(s);
    LogCall(e, "polygonIdScan");
    if (!e || !f) return VH_ERR_NO_EDIT;
    return Scan<SimPolygon>(e, layer, sel != 0, [&](SimPolygon& p) { return f(data, p.info.id); });
}

st_EDPointInfo* DescribePoint(HostEditState s, HostPointId id) {
    return Answer(s, "describePoint", [id](SimEdit* e) -> st_EDPointInfo* {
        SimPoint* p = OwnPoint(e, id);
        return p ? &p->info : nullptr;
    });
}

st_EDPolygonInfo* DescribePolygon(HostEditState s, HostPolygonId id) {
    return Answer(s, "describePolygon", [id](SimEdit* e) -> st_EDPolygonInfo* {
        SimPolygon* p = OwnPolygon(e, id);
        return p ? &p->info : nullptr;
    });
}

int PolygonNormal(HostEditState s, HostPolygonId id, double normal[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "polygonNormal");
    SimPolygon* p = OwnPolygon(e, id);
    return p && normal && e->Mesh().Normal(*p, normal) ? 1 : 0;
}

HostPointId NewPoint(HostEditState s, double const position[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "newPoint");
    if (!e || !position) return nullptr;
    SimMesh& m = e->Mesh();
    HostPointId id =
        m.NewPoint(e->ObjectIndex(), m.Object(e->ObjectIndex()).PrimaryLayer(), position);
    e->Record({Kind::Created, SimItemState::Gone, SerialOf(e, id), 0, 0, -1});
    return id;
}

HostPolygonId NewPolygon(SimEdit* e, HostId type, HostPolygonId templatePol, char const* surface,
                         int n, HostPointId const* points) {
    if (!e || n <= 0 || !points) return nullptr;
    SimMesh& m = e->Mesh();
    SimPolygon const* t = templatePol ? m.FindPolygon(templatePol) : nullptr;
    int const obj = e->ObjectIndex();
    bool const named = surface && *surface;
    // A copy of a polygon of the same object takes its surface by index: a clone writes millions
    // of copies, and the name would otherwise be measured and compared for each. A template of
    // another object lends its surface's name, found or made in this one.
    int const surfIndex = !named && t && t->object == obj && t->surface >= 0 ? t->surface : -1;
    char const* surf = named ? surface : t && surfIndex < 0 ? m.SurfaceName(*t) : nullptr;
    // A corner of another object is refused as a gone one is: the object's saves number its own
    // points only. A mesh of one object has no other to tell apart.
    if (m.ObjectCount() > 1)
        for (int k = 0; k < n; ++k)
            if (SimPoint const* p = m.FindPoint(points[k]); p && p->object != obj) return nullptr;
    bool detached = false;
    HostPolygonId id = m.NewPolygonOfLive(obj, m.Object(obj).PrimaryLayer(), type, points, n, surf,
                                          detached, surfIndex);
    if (!id) return nullptr;
    // A point removed while polygons still used it comes back with the new polygon: journalled
    // before the polygon, so that taking the edit back drops the polygon first.
    if (detached)
        for (HostPointId q : m.FindPolygon(id)->points) {
            SimPoint* p = m.FindPoint(q);
            if (p->state == SimItemState::Detached) {
                e->Record({Kind::PointState, p->state, SerialOf(e, q), 0, 0, -1});
                m.SetState(*p, SimItemState::Alive);
            }
        }
    // Records stay where they are as others are made: the template is still there.
    if (t && !t->tags.empty()) m.FindPolygon(id)->tags = t->tags;
    e->Record({Kind::Created, SimItemState::Gone, SerialOf(e, id), 0, 0, -1});
    return id;
}

HostPolygonId NewFace(HostEditState s, char const* surface, int n, HostPointId const* points) {
    SimEdit* e = Active(s);
    LogCall(e, "newFace");
    return NewPolygon(e, VH_TYPE_FACE, nullptr, surface, n, points);
}

HostPolygonId NewCurve(HostEditState s, char const* surface, int n, HostPointId const* points,
                       int) {
    SimEdit* e = Active(s);
    LogCall(e, "newCurve");
    return NewPolygon(e, VH_TYPE_CURV, nullptr, surface, n, points);
}

HostPolygonId NewPolygonOfType(HostEditState s, HostId type, HostPolygonId templatePol,
                               char const* surface, int n, HostPointId const* points) {
    SimEdit* e = Active(s);
    LogCall(e, "newPolygon");
    return NewPolygon(e, type, templatePol, surface, n, points);
}

HostResult RemovePoint(HostEditState s, HostPointId id) {
    SimEdit* e = Active(s);
    LogCall(e, "removePoint");
    SimPoint* p = OwnPoint(e, id);
    if (!p) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({Kind::PointState, p->state, SerialOf(e, id), 0, 0, -1});
    e->Mesh().SetState(*p, SimItemState::Detached);
    return VH_OK;
}

HostResult RemovePolygon(HostEditState s, HostPolygonId id) {
    SimEdit* e = Active(s);
    LogCall(e, "removePolygon");
    SimPolygon* p = OwnPolygon(e, id);
    if (!p) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({Kind::PolyState, p->state, SerialOf(e, id), 0, 0, -1});
    e->Mesh().SetState(*p, SimItemState::Gone);
    return VH_OK;
}

HostResult MovePoint(HostEditState s, HostPointId id, double const position[3]) {
    SimEdit* e = Active(s);
    LogCall(e, "movePoint");
    SimPoint* p = OwnPoint(e, id);
    if (!p || !position) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({Kind::Move, p->state, SerialOf(e, id), 0, 0, e->Keep(p->info.position)});
    std::memcpy(p->info.position, position, sizeof p->info.position);
    return VH_OK;
}

HostResult SetSurface(HostEditState s, HostPolygonId id, char const* surface) {
    SimEdit* e = Active(s);
    LogCall(e, "setSurface");
    SimPolygon* p = OwnPolygon(e, id);
    if (!p) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({Kind::Surface, p->state, SerialOf(e, id), std::uint32_t(p->surface), 0, -1});
    e->Mesh().SetSurface(*p, e->Mesh().SurfaceIndex(p->object, surface, true));
    return VH_OK;
}

template <class Item>
HostResult Select(SimEdit* e, Item* p, Kind kind, void const* id, int select) {
    if (!p) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({kind, p->state, SerialOf(e, id), std::uint32_t(p->info.flags), 0, -1});
    e->Mesh().Select(*p, select != 0);
    return VH_OK;
}

HostResult SelectPoint(HostEditState s, HostPointId id, int select) {
    SimEdit* e = Active(s);
    LogCall(e, "selectPoint");
    return Select(e, OwnPoint(e, id), Kind::PointFlags, id, select);
}

HostResult SelectPolygon(HostEditState s, HostPolygonId id, int select) {
    SimEdit* e = Active(s);
    LogCall(e, "selectPolygon");
    return Select(e, OwnPolygon(e, id), Kind::PolyFlags, id, select);
}

int IsPolygonSelected(HostEditState s, HostPolygonId id) {
    return Answer(s, "isPolygonSelected", [id](SimEdit* e) {
        // The slot alone answers for a mesh of one object; the record tells the object.
        return e && e->Mesh().IsLivePolygonSelected(id) &&
                       (e->Mesh().ObjectCount() == 1 || OwnPolygon(e, id) != nullptr)
                   ? VH_FLAG_SELECTED
                   : 0;
    });
}

char const* ReadTag(HostEditState s, HostPolygonId id, HostId tag) {
    SimEdit* e = Active(s);
    LogCall(e, "readTag");
    SimPolygon* p = OwnPolygon(e, id);
    std::string const* t = p ? p->Tag(tag) : nullptr;
    return t ? t->c_str() : nullptr;
}

HostResult WriteTag(HostEditState s, HostPolygonId id, HostId tag, char const* text) {
    SimEdit* e = Active(s);
    LogCall(e, "writeTag");
    SimPolygon* p = OwnPolygon(e, id);
    if (!p) return e ? VH_ERR_ARGUMENT : VH_ERR_NO_EDIT;
    e->Record({Kind::Tag, p->state, SerialOf(e, id), tag, 0, e->Keep(p->Tag(tag))});
    SimMesh::SetTag(*p, tag, text);
    return VH_OK;
}

std::uint32_t MapIndex(SimMesh& m, SimVMap const* map) {
    auto const& maps = m.VMaps();
    for (std::size_t i = 0; i < maps.size(); ++i)
        if (maps[i].get() == map) return std::uint32_t(i);
    return SimMesh::c_noSerial;
}

void* ChooseMap(HostEditState s, void* handle, HostId type, char const* name) {
    SimEdit* e = Active(s);
    LogCall(e, "chooseMap");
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

void ChooseMapByHandle(HostEditState s, void* handle) {
    ChooseMap(s, handle, 0, nullptr);
}

bool CopyValues(std::vector<float> const& v, float* out) {
    if (out) std::copy(v.begin(), v.end(), out);
    return true;
}

int ReadMapValue(HostEditState s, HostPointId id, float* values) {
    SimEdit* e = Active(s);
    LogCall(e, "readMapValue");
    if (!e || !e->selectedMap || !OwnPoint(e, id)) return 0;
    auto it = e->selectedMap->pointValues.find(SerialOf(e, id));
    return it != e->selectedMap->pointValues.end() && CopyValues(it->second, values);
}

int ReadPolygonMapValue(HostEditState s, HostPointId id, HostPolygonId pol, float* values) {
    SimEdit* e = Active(s);
    LogCall(e, "readPolygonMapValue");
    if (!e || !e->selectedMap || !OwnPolygon(e, pol)) return 0;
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

HostResult WriteMapValue(HostEditState s, HostPointId id, HostId type, char const* name, int dim,
                         float const* values) {
    SimEdit* e = Active(s);
    LogCall(e, "writeMapValue");
    if (!e) return VH_ERR_NO_EDIT;
    if (!OwnPoint(e, id) || !name || dim < 0 || (values && dim == 0)) return VH_ERR_ARGUMENT;
    SimVMap& map = e->Mesh().VMap(type, name, dim);
    std::uint32_t const ps = SerialOf(e, id);
    SetValue(e, map.pointValues, ps, dim, values,
             {Kind::PointValue, SimItemState::Alive, ps, MapIndex(e->Mesh(), &map), 0, -1});
    return VH_OK;
}

HostResult WritePolygonMapValue(HostEditState s, HostPointId id, HostPolygonId pol, HostId type,
                                char const* name, int dim, float const* values) {
    SimEdit* e = Active(s);
    LogCall(e, "writePolygonMapValue");
    if (!e) return VH_ERR_NO_EDIT;
    SimPolygon* p = OwnPolygon(e, pol);
    if (!p || !OwnPoint(e, id) || !name || dim < 0 || (values && dim == 0)) return VH_ERR_ARGUMENT;
    if (std::find(p->points.begin(), p->points.end(), id) == p->points.end())
        return VH_ERR_ARGUMENT;
    SimVMap& map = e->Mesh().VMap(type, name, dim);
    std::pair<std::uint32_t, std::uint32_t> const key{SerialOf(e, pol), SerialOf(e, id)};
    SetValue(e, map.polyValues, key, dim, values,
             {Kind::PolyValue, SimItemState::Alive, key.first, MapIndex(e->Mesh(), &map),
              key.second, -1});
    return VH_OK;
}

} // namespace

namespace {

// The host functions of every operation.
void FillOp(st_MeshEditOp& op) {
    op.done = Done;
    op.countPoints = CountPoints;
    op.countPolygons = CountPolygons;
    op.pointScan = PointScan;
    op.polygonScan = PolygonScan;
    op.pointIdScan = PointIdScan;
    op.polygonIdScan = PolygonIdScan;
    op.describePoint = DescribePoint;
    op.describePolygon = DescribePolygon;
    op.polygonNormal = PolygonNormal;
    op.newPoint = NewPoint;
    op.newFace = NewFace;
    op.newCurve = NewCurve;
    op.newPolygon = NewPolygonOfType;
    op.removePoint = RemovePoint;
    op.removePolygon = RemovePolygon;
    op.movePoint = MovePoint;
    op.setSurface = SetSurface;
    op.selectPoint = SelectPoint;
    op.selectPolygon = SelectPolygon;
    op.isPolygonSelected = IsPolygonSelected;
    op.readTag = ReadTag;
    op.writeTag = WriteTag;
    op.chooseMap = ChooseMap;
    op.chooseMapByHandle = ChooseMapByHandle;
    op.readMapValue = ReadMapValue;
    op.readPolygonMapValue = ReadPolygonMapValue;
    op.writeMapValue = WriteMapValue;
    op.writePolygonMapValue = WritePolygonMapValue;
}

// Commit order across all edits of the process: the undo takes back the latest first.
std::uint64_t g_commitSerial = 0;

// The edits of the process not ended yet, of every mesh: a point an edit removed stays detached
// until that edit ends (see SimEdit::Undo). Never destroyed, so that an edit ended by a static
// object's destructor still finds it.
std::vector<SimEdit const*>& OpenEdits() {
    static auto* const edits = new std::vector<SimEdit const*>();
    return *edits;
}

void Closed(SimEdit const* e) {
    std::vector<SimEdit const*>& open = OpenEdits();
    auto const it = std::find(open.begin(), open.end(), e);
    if (it != open.end()) open.erase(it);
}

} // namespace

st_MeshEditOp* SimEdit::NullOp() {
    static st_MeshEditOp op = [] {
        st_MeshEditOp o{};
        FillOp(o);
        return o;
    }();
    return &op;
}

SimEdit::SimEdit(SimMesh& mesh, SimCallLog* log)
    : m_mesh(mesh), m_log(log), m_object(mesh.CurrentObject()) {
    FillOp(m_op);
    m_op.editState = reinterpret_cast<HostEditState>(this);
    m_op.primaryLayer = mesh.Object(m_object).PrimaryLayer();
    OpenEdits().push_back(this);
}

SimEdit::~SimEdit() {
    if (!m_done) Revert();
    Closed(this);
}

bool SimEdit::TouchesPoint(std::uint32_t serial) const {
    return std::any_of(m_journal.begin(), m_journal.end(), [serial](Entry const& e) {
        return e.kind == Kind::PointState && e.serial == serial;
    });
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

void SimEdit::Undo(bool forGood) {
    // An item whose record went (an edit that used an item of this one before this one took it
    // back) has nothing left to set right.
    std::vector<std::uint32_t> detached;
    for (auto it = m_journal.rbegin(); it != m_journal.rend(); ++it) {
        Entry const& e = *it;
        void* h = SimMesh::Handle(e.serial);
        switch (e.kind) {
        case Kind::Created:
            // The journal made it first: nothing earlier names it, and without a commit nothing
            // later can bring it back. A point that a live polygon still uses stays, as a
            // removed one does: only another edit's polygon can (one opened while this one was
            // open, or committed after it), and it keeps its corner.
            if (m_mesh.Users(static_cast<HostPointId>(h)) == 0) m_mesh.Unmake(h, forGood);
            break;
        case Kind::PointState:
            if (SimPoint* p = m_mesh.FindPoint(static_cast<HostPointId>(h))) {
                m_mesh.SetState(*p, e.state);
                if (e.state == SimItemState::Detached) detached.push_back(e.serial);
            }
            break;
        case Kind::PolyState:
            if (SimPolygon* q = m_mesh.FindPolygon(static_cast<HostPolygonId>(h)))
                PutBack(*q, e.state);
            break;
        case Kind::Move:
            if (SimPoint* p = m_mesh.FindPoint(static_cast<HostPointId>(h))) {
                auto const& at = m_positions[std::size_t(e.side)];
                std::copy(at.begin(), at.end(), p->info.position);
            }
            break;
        case Kind::Surface:
            if (SimPolygon* q = m_mesh.FindPolygon(static_cast<HostPolygonId>(h)))
                m_mesh.SetSurface(*q, int(e.a));
            break;
        case Kind::Tag:
            if (SimPolygon* q = m_mesh.FindPolygon(static_cast<HostPolygonId>(h))) {
                auto const& t = m_texts[std::size_t(e.side)];
                SimMesh::SetTag(*q, e.a, t ? t->c_str() : nullptr);
            }
            break;
        case Kind::PointFlags:
            if (SimPoint* p = m_mesh.FindPoint(static_cast<HostPointId>(h)))
                m_mesh.SetFlags(*p, int(e.a));
            break;
        case Kind::PolyFlags:
            if (SimPolygon* q = m_mesh.FindPolygon(static_cast<HostPolygonId>(h)))
                m_mesh.SetFlags(*q, int(e.a));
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
    // A point set back to detached was removed by another edit, which this one's polygon
    // brought it back from. That edit settles it when it ends, if it has not ended yet; if it
    // has, the point is settled now as that edit's commit would have: kept while a live polygon
    // uses it.
    for (std::uint32_t serial : detached) {
        SimPoint* p = m_mesh.FindPoint(static_cast<HostPointId>(SimMesh::Handle(serial)));
        if (p == nullptr || p->state != SimItemState::Detached) continue;
        bool const open =
            std::any_of(OpenEdits().begin(), OpenEdits().end(), [&](SimEdit const* o) {
                return o != this && &o->m_mesh == &m_mesh && o->TouchesPoint(serial);
            });
        if (!open)
            m_mesh.SetState(*p, m_mesh.Users(p->info.id) > 0 ? SimItemState::Alive
                                                             : SimItemState::Gone);
    }
    m_journal.clear();
    m_positions.clear();
    m_texts.clear();
    m_values.clear();
}

void SimEdit::PutBack(SimPolygon& q, SimItemState state) {
    if (state == SimItemState::Alive && q.state != SimItemState::Alive) {
        // Another edit may have taken the corners away meanwhile (one opened while this one
        // was open removed them once nothing used them): they come back with the polygon, as a
        // removed point that a new polygon names does. A corner gone for good (an edit that
        // made it was taken back before it was committed) cannot: the polygon stays gone.
        // An alive corner is told by its slot: a rebuild puts back every polygon the build before
        // removed, and the records of their corners are read only for the few not alive.
        for (HostPointId c : q.points)
            if (!m_mesh.LivePoint(c) && m_mesh.FindPoint(c) == nullptr) return;
        for (HostPointId c : q.points)
            if (!m_mesh.LivePoint(c))
                if (SimPoint* p = m_mesh.FindPoint(c); p->state == SimItemState::Gone)
                    m_mesh.SetState(*p, SimItemState::Alive);
    }
    m_mesh.SetState(q, state);
}

void SimEdit::BeginBuild() {
    if (m_log) m_log->Add("beginBuild");
    if (!m_done) Undo(true);
}

void SimEdit::Commit() {
    if (m_done) return;
    for (Entry const& e : m_journal) {
        if (e.kind != Kind::PointState) continue;
        SimPoint* p = m_mesh.FindPoint(static_cast<HostPointId>(SimMesh::Handle(e.serial)));
        if (p && p->state == SimItemState::Detached)
            m_mesh.SetState(*p, m_mesh.Users(p->info.id) > 0 ? SimItemState::Alive
                                                             : SimItemState::Gone);
    }
    // The journal stays for TakeBack; setting the detached points right above needs no entry,
    // since taking back restores each item's state from before the edit.
    m_done = true;
    Closed(this);
    m_committed = true;
    m_changed = !m_journal.empty();
    m_commitSerial = ++g_commitSerial;
}

bool SimEdit::TakeBack() {
    if (!m_committed || m_takenBack) return false;
    Undo(false);
    m_takenBack = true;
    return true;
}

void SimEdit::Revert() {
    if (m_done) return;
    Undo(true);
    m_done = true;
    Closed(this);
}

void SimEdit::Finish(HostResult error, int selm) {
    m_doneError = error;
    m_doneSelection = selm;
    if (error == VH_OK)
        Commit();
    else
        Revert();
}
