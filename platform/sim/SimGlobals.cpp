/*
 * Answers the module's requests for host services by name. Access looks the name up and hands out
 * a table of plain C functions, a single function, a number packed into a pointer, or a panel
 * service pointer. Those functions have no context argument, so they reach the mesh, the log and
 * the scripted answers through the one installed SimGlobals, and they give null, zero or nothing
 * when none is installed. Text and list answers are built in buffers of that object, so a later
 * query can overwrite an earlier answer.
 */
#include "SimGlobals.h"

#include "SimCallLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

// The link between the context-free C functions and an object. It is not owned here: Install sets
// it and the destructor of the same object clears it.
SimGlobals* g_installed = nullptr;

// Logs the call and returns the installed globals, which may be null, so callers test the result
// before using it. Functions with a fixed answer call it for the log entry alone.
SimGlobals* G(char const* call) {
    if (g_installed && g_installed->Log()) g_installed->Log()->Add(call);
    return g_installed;
}

// Turns a C string that may be null into a reference. The reference points at a per-thread buffer,
// so the next call on the same thread replaces its text.
std::string const& Str(char const* s) {
    static std::string const empty;
    static thread_local std::string held;
    if (!s) return empty;
    held = s;
    return held;
}

// The layer list as the module parses it: one-based numbers separated by single blanks.
std::string LayerList(SimObject const& o, int which) {
    // Layers are stored zero-based and may stand in both lists, so they are sorted, stripped of
    // repeats and then raised by one. With foreground {2, 0} and background {0, 4}, the selected
    // layers become {0, 2, 4} and the text "1 3 5". A selector that matches no case gives an empty
    // string.
    std::vector<int> layers;
    if (which == VH_LAYERS_PRIMARY) layers.push_back(o.PrimaryLayer());
    if (which == VH_LAYERS_FOREGROUND || which == VH_LAYERS_SELECTED)
        layers.insert(layers.end(), o.foreground.begin(), o.foreground.end());
    if (which == VH_LAYERS_BACKGROUND || which == VH_LAYERS_SELECTED)
        layers.insert(layers.end(), o.background.begin(), o.background.end());
    std::sort(layers.begin(), layers.end());
    layers.erase(std::unique(layers.begin(), layers.end()), layers.end());
    std::string out;
    for (int l : layers) {
        if (!out.empty()) out += ' ';
        out += std::to_string(l + 1);
    }
    return out;
}

// A null name means the current object. Otherwise the first object of that name wins, and -1 says
// there is none, which callers must test before indexing.
int ObjectByName(SimMesh& m, char const* name) {
    if (!name) return m.CurrentObject();
    for (int i = 0; i < m.ObjectCount(); ++i)
        if (m.Object(i).name == name) return i;
    return -1;
}

// Surfaces are named by the address of their record.
HostSurfaceId SurfId(SimSurface* s) {
    return reinterpret_cast<HostSurfaceId>(s);
}
// Finds the record by comparing addresses instead of casting the id back, so an id that matches no
// present record gives null and is never dereferenced.
SimSurface* Surf(HostSurfaceId id) {
    if (!g_installed || !id) return nullptr;
    SimMesh& m = g_installed->Mesh();
    for (int i = 0; i < m.ObjectCount(); ++i)
        for (auto& s : m.Object(i).surfaces)
            if (SurfId(s.get()) == id) return s.get();
    return nullptr;
}

// State query.
int LayerCount() {
    SimGlobals* g = G("stateQuery.layerCount");
    if (!g) return 0;
    SimObject& o = g->Mesh().Current();
    // The result is the highest layer number in use, not the number of layers: foreground {0} and
    // background {4} give 5. With both lists empty it is 1.
    int n = 1;
    for (int l : o.foreground) n = std::max(n, l + 1);
    for (int l : o.background) n = std::max(n, l + 1);
    return n;
}
unsigned LayerBits(int which) {
    SimGlobals* g = G("stateQuery.layerBits");
    if (!g) return 0;
    unsigned mask = 0;
    SimObject& o = g->Mesh().Current();
    // Bit l stands for zero-based layer l, so layers 0 and 2 give mask 5. Layers from 32 up have
    // no bit and are left out.
    for (int l = 0; l < 32; ++l)
        if (g->Mesh().LayerInSelector(g->Mesh().CurrentObject(), l, which)) mask |= 1u << l;
    (void)o;
    return mask;
}
char const* CurrentSurface() {
    SimGlobals* g = G("stateQuery.currentSurface");
    if (!g) return nullptr;
    // The name is copied into g->text so that the returned pointer outlives this call. The other
    // text queries of this table write the same buffer, so a caller must use or copy the answer
    // before asking the next one.
    g->text = g->Mesh().Current().currentSurface;
    return g->text.c_str();
}
unsigned BoundingBox(int, double* minMax) {
    G("stateQuery.boundingBox");
    // The caller's array must hold six doubles, all of which are zeroed; a null pointer is
    // accepted.
    if (minMax) std::fill(minMax, minMax + 6, 0.0);
    return 0;
}
char const* LayerNumbers(int which, char const* obj) {
    SimGlobals* g = G("stateQuery.layerNumbers");
    if (!g) return nullptr;
    int const o = ObjectByName(g->Mesh(), obj);
    if (o < 0) return nullptr;
    g->text = LayerList(g->Mesh().Object(o), which);
    return g->text.c_str();
}
char const* CurrentObject() {
    SimGlobals* g = G("stateQuery.currentObject");
    if (!g || g->Mesh().Current().name.empty()) return nullptr;
    g->text = g->Mesh().Current().name;
    return g->text.c_str();
}
int EditMode(int) {
    G("stateQuery.editMode");
    return 0;
}
char const* SelectedMap(int which, HostId* type) {
    SimGlobals* g = G("stateQuery.selectedMap");
    // Just the UV map selector is answered. The type is written only when there is a map to name,
    // so on null the caller's variable keeps its old value.
    if (!g || which != VH_SELECTED_UV_MAP || g->Mesh().Current().currentUvMap.empty())
        return nullptr;
    if (type) *type = VH_VMAP_TXUV;
    g->text = g->Mesh().Current().currentUvMap;
    return g->text.c_str();
}
char const* LayerName(int layer) {
    SimGlobals* g = G("stateQuery.layerName");
    if (!g) return nullptr;
    auto const& names = g->Mesh().Current().layerNames;
    auto it = names.find(layer);
    if (it == names.end()) return nullptr;
    g->text = it->second;
    return g->text.c_str();
}
// The entries are matched to the struct's fields by position, so their order must follow its
// declaration. The same holds for the other function tables below.
st_HostStateQuery g_stateQuery = {LayerCount,  LayerBits,    CurrentSurface,
                                  BoundingBox, LayerNumbers, CurrentObject,
                                  EditMode,    SelectedMap,  LayerName};

// Surface functions.
HostSurfaceId CreateSurface(char const* obj, char const* name) {
    SimGlobals* g = G("surface.createSurface");
    int const o = g ? ObjectByName(g->Mesh(), obj) : -1;
    // An unknown object, a null name and an empty name are all refused before SurfaceIndex is
    // called, so none of them reaches the mesh.
    if (o < 0 || !name || !*name) return nullptr;
    int const i = g->Mesh().SurfaceIndex(o, name, true);
    return SurfId(g->Mesh().Object(o).surfaces[std::size_t(i)].get());
}
// Collects the listed surfaces in object order. FirstSurface and NextSurface both walk this order,
// which is rebuilt on each call, so a change to the mesh during a walk shows in the next step.
std::vector<SimSurface*> AllSurfaces(SimMesh& m) {
    std::vector<SimSurface*> out;
    for (int i = 0; i < m.ObjectCount(); ++i)
        for (auto& s : m.Object(i).surfaces)
            if (s->listed) out.push_back(s.get());
    return out;
}
HostSurfaceId FirstSurface() {
    SimGlobals* g = G("surface.firstSurface");
    if (!g) return nullptr;
    auto all = AllSurfaces(g->Mesh());
    return all.empty() ? nullptr : SurfId(all.front());
}
HostSurfaceId NextSurface(HostSurfaceId id) {
    SimGlobals* g = G("surface.nextSurface");
    if (!g) return nullptr;
    auto all = AllSurfaces(g->Mesh());
    // Writing the bound as i + 1 < size keeps an empty list from wrapping below zero. The last
    // surface and an unknown id both end the walk with null.
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (SurfId(all[i]) == id) return SurfId(all[i + 1]);
    return nullptr;
}
// Fills the shared list with the object's listed surfaces, all of them when name is null, and ends
// it with a null entry. An unknown object gives a list holding just that terminator. The next call
// reuses the storage.
HostSurfaceId* SurfList(SimGlobals* g, char const* obj, char const* name) {
    g->surfaceList.clear();
    int const o = ObjectByName(g->Mesh(), obj);
    if (o >= 0)
        for (auto& s : g->Mesh().Object(o).surfaces)
            if (s->listed && (!name || s->name == name)) g->surfaceList.push_back(SurfId(s.get()));
    g->surfaceList.push_back(nullptr);
    return g->surfaceList.data();
}
HostSurfaceId* SurfacesNamed(char const* name, char const* obj) {
    SimGlobals* g = G("surface.surfacesNamed");
    return g && name ? SurfList(g, obj, name) : nullptr;
}
HostSurfaceId* SurfacesOfObject(char const* obj) {
    SimGlobals* g = G("surface.surfacesOfObject");
    return g ? SurfList(g, obj, nullptr) : nullptr;
}
char const* SurfaceName(HostSurfaceId id) {
    G("surface.surfaceName");
    SimSurface* s = Surf(id);
    return s ? s->name.c_str() : nullptr;
}
char const* SurfaceObject(HostSurfaceId id) {
    SimGlobals* g = G("surface.objectName");
    SimSurface* s = Surf(id);
    // g needs no test of its own here: Surf finds a record only while globals are installed.
    return s ? g->Mesh().Object(s->object).name.c_str() : nullptr;
}
int IntChannel(HostSurfaceId, char const*) {
    G("surface.intChannel");
    return 0;
}
double g_defaultBaseColor[3] = {0.78431, 0.78431, 0.78431};
double* ChannelValues(HostSurfaceId id, char const* channel) {
    G("surface.channelValues");
    if (!channel || std::strcmp(channel, "BaseColor") != 0) return nullptr;
    // A null id asks for the default colour and not for a surface. Both answers point at live
    // storage, not at a copy.
    if (!id) return g_defaultBaseColor;
    SimSurface* s = Surf(id);
    return s ? s->baseColor : nullptr;
}
st_HostSurfaces g_surfaceFuncs = {FirstSurface,  NextSurface,      CreateSurface,
                                  SurfacesNamed, SurfacesOfObject, SurfaceName,
                                  SurfaceObject, IntChannel,       ChannelValues};

// Scene objects.
bool ObjOk(SimGlobals* g, int obj) {
    return g && obj >= 0 && obj < g->Mesh().ObjectCount();
}
int ObjectCount() {
    SimGlobals* g = G("objects.objectCount");
    return g ? g->Mesh().ObjectCount() : 0;
}
char const* ObjectFile(int obj) {
    SimGlobals* g = G("objects.objectFile");
    return ObjOk(g, obj) ? g->Mesh().Object(obj).name.c_str() : nullptr;
}
int ObjectPointCount(int obj) {
    SimGlobals* g = G("objects.pointCount");
    int n = 0;
    if (ObjOk(g, obj)) g->Mesh().ForEachPoint([&](SimPoint const& p) { n += p.object == obj; });
    return n;
}
int ObjectPolygonCount(int obj) {
    SimGlobals* g = G("objects.polygonCount");
    int n = 0;
    if (ObjOk(g, obj)) g->Mesh().ForEachPolygon([&](SimPolygon const& p) { n += p.object == obj; });
    return n;
}
int ObjectSurfaceCount(int obj) {
    SimGlobals* g = G("objects.surfaceCount");
    return ObjOk(g, obj) ? int(g->Mesh().Object(obj).surfaces.size()) : 0;
}
char const* ObjectSurfaceName(int obj, int surf) {
    SimGlobals* g = G("objects.surfaceName");
    if (!ObjOk(g, obj) || surf < 0 || surf >= int(g->Mesh().Object(obj).surfaces.size()))
        return nullptr;
    return g->Mesh().Object(obj).surfaces[std::size_t(surf)]->name.c_str();
}
// Maps that hold at least one value, of one type or of every type (type 0).
std::vector<SimVMap*> ListedMaps(SimGlobals* g, HostId type) {
    std::vector<SimVMap*> out;
    if (g)
        for (auto& m : g->Mesh().VMaps())
            if (!m->Empty() && (type == 0 || m->type == type)) out.push_back(m.get());
    return out;
}
int MapCount(HostId type) {
    return int(ListedMaps(G("objects.mapCount"), type).size());
}
// The index counts only non-empty maps of the asked type. For maps A, B, C of types X, Y, X, map C
// has index 1 under X but index 2 under type 0, the numbering MapType uses. A map that gains its
// first value or loses its last one shifts the indices after it.
SimVMap* MapAt(SimGlobals* g, HostId type, int index) {
    auto maps = ListedMaps(g, type);
    return index >= 0 && index < int(maps.size()) ? maps[std::size_t(index)] : nullptr;
}
char const* MapName(HostId type, int index) {
    SimVMap* m = MapAt(G("objects.mapName"), type, index);
    return m ? m->name.c_str() : nullptr;
}
int MapDimension(HostId type, int index) {
    SimVMap* m = MapAt(G("objects.mapDimension"), type, index);
    return m ? m->dim : 0;
}
HostId MapType(int index) {
    SimVMap* m = MapAt(G("objects.mapType"), 0, index);
    return m ? m->type : 0;
}
int ObjectLayerCount(int obj) {
    SimGlobals* g = G("objects.layerCount");
    return ObjOk(g, obj) ? LayerCount() : 0;
}
int HasLayer(int obj, int layer) {
    SimGlobals* g = G("objects.hasLayer");
    if (!ObjOk(g, obj)) return 0;
    int found = 0;
    g->Mesh().ForEachPoint(
        [&](SimPoint const& p) { found |= p.object == obj && p.info.layerIndex == layer; });
    return found;
}
char const* ObjectName(int obj) {
    return ObjectFile(obj);
}
st_HostSceneObjects g_objectFuncs = {
    MapCount,          MapName,          MapType,          MapDimension,       ObjectCount,
    ObjectFile,        ObjectName,       ObjectPointCount, ObjectPolygonCount, ObjectSurfaceCount,
    ObjectSurfaceName, ObjectLayerCount, HasLayer};

// Messages.
void Message(SimMessage::Kind k, char const* call, char const* a, char const* b,
             char const* title = nullptr) {
    // Null texts are stored as empty strings, since a std::string cannot be built from a null
    // pointer.
    if (SimGlobals* g = G(call))
        g->messages.push_back({k, a ? a : "", b ? b : "", title ? title : ""});
}
void ShowInfo(char const* a, char const* b) {
    Message(SimMessage::Kind::Info, "message.showInfo", a, b);
}
void ShowError(char const* a, char const* b) {
    Message(SimMessage::Kind::Error, "message.showError", a, b);
}
void ShowWarning(char const* a, char const* b) {
    Message(SimMessage::Kind::Warning, "message.showWarning", a, b);
}
// Records the question, then takes the next scripted answer. Both kinds of question draw on the
// same queue in the order asked. With an empty queue the message just recorded is marked
// unanswered and the result is 0.
int Ask(SimMessage::Kind k, char const* call, char const* t, char const* a, char const* b) {
    Message(k, call, a, b, t);
    // Read directly and not through G, because Message has already logged this call.
    SimGlobals* g = g_installed;
    if (g && g->okCancelAnswers.empty() && !g->messages.empty())
        g->messages.back().unanswered = true;
    if (!g || g->okCancelAnswers.empty()) return 0;
    int const r = g->okCancelAnswers.front();
    g->okCancelAnswers.pop_front();
    return r;
}
int AskOkCancel(char const* t, char const* a, char const* b) {
    return Ask(SimMessage::Kind::OkCancel, "message.askOkCancel", t, a, b);
}
int AskYesNo(char const* t, char const* a, char const* b) {
    return Ask(SimMessage::Kind::YesNo, "message.askYesNo", t, a, b);
}
st_HostMessages g_messageFuncs = {ShowInfo, ShowError, ShowWarning, AskOkCancel, AskYesNo};

// Copies at most len - 1 characters and always ends them with a zero: "abcdef" into a buffer of 4
// leaves "abc".
void CopyOut(char* to, int len, std::string const& from) {
    if (!to || len <= 0) return;
    std::size_t const n = std::min(from.size(), std::size_t(len - 1));
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

int FileRequest(int version, st_HostFileRequest* req) {
    SimGlobals* g = G("fileRequest");
    if (!g || !req || version != VH_FILE_REQUEST_VERSION) return 0;
    // The return value says whether the request was understood, and answer says whether a path was
    // chosen. Cancel, an empty queue and a path that is too long therefore all return 1 with
    // answer 0.
    req->answer = 0;
    if (g->fileAnswers.empty()) {
        g->unansweredFiles.push_back(req->caption ? req->caption : "");
        return 1;
    }
    std::optional<std::string> a = g->fileAnswers.front();
    g->fileAnswers.pop_front();
    if (!a) return 1;
    std::filesystem::path const p(*a);
    // A chosen path that does not fit the caller's buffers is refused rather than cut.
    if (req->bufferSize <= 0 || int(a->size()) >= req->bufferSize) return 1;
    // The test above left room for the closing zero: a path of 10 characters needs a bufferSize of
    // at least 11. Folder and name are parts of the path, so they fit as well.
    CopyOut(req->pathBuffer, req->bufferSize, *a);
    CopyOut(req->folderBuffer, req->bufferSize, p.parent_path().string());
    CopyOut(req->nameBuffer, req->bufferSize, p.filename().string());
    req->answer = 1;
    return 1;
}

} // namespace

SimGlobals::SimGlobals(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {}

SimGlobals::~SimGlobals() {
    // Clears the link only if it still points here, so destroying older globals does not uninstall
    // ones installed after them.
    if (g_installed == this) g_installed = nullptr;
}

void SimGlobals::Install() {
    g_installed = this;
}
SimGlobals* SimGlobals::Installed() {
    return g_installed;
}

void* SimGlobals::Access(char const* name, int) {
    SimGlobals* g = g_installed;
    if (g && g->m_log) g->m_log->Add(std::string("global ") + Str(name));
    if (!g || !name) return nullptr;
    // Compared in place: the module asks for a global on every polygon it writes.
    std::string_view const n = name;
    // These globals are numbers carried in the pointer itself. The receiver must convert the
    // pointer back to an integer and never follow it.
    auto value = [](std::uint32_t v) { return reinterpret_cast<void*>(std::uintptr_t(v)); };
    if (n == VH_GLOBAL_STATE_QUERY) return &g_stateQuery;
    if (n == VH_GLOBAL_SURFACES) return &g_surfaceFuncs;
    if (n == VH_GLOBAL_SCENE_OBJECTS) return &g_objectFuncs;
    if (n == VH_GLOBAL_MESSAGES) return &g_messageFuncs;
    if (n == VH_GLOBAL_FILE_REQUEST) return reinterpret_cast<void*>(&FileRequest);
    if (n == VH_GLOBAL_PRODUCT_INFO) return value(g->productInfo);
    if (n == VH_GLOBAL_SYSTEM_ID) return value(g->systemId);
    if (n == VH_GLOBAL_LOCALE) return value(g->locale);
    if (n == VH_GLOBAL_FORM_PANELS) return g->formPanels;
    if (n == VH_GLOBAL_CLASSIC_PANELS) return g->classicPanels;
    return nullptr;
}

std::filesystem::path SimGlobals::UserSettingsFolder() {
    char const* home = std::getenv("HOME");
    // An unset and an empty HOME both fall back to the system's temporary folder.
    std::filesystem::path const base =
        home && *home ? home : std::filesystem::temp_directory_path();
    return base / ".vemro";
}
