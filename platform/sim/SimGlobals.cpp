#include "SimGlobals.h"

#include "SimCallLog.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

SimGlobals* g_installed = nullptr;

SimGlobals* G(char const* call) {
    if (g_installed && g_installed->Log()) g_installed->Log()->Add(call);
    return g_installed;
}

std::string const& Str(char const* s) {
    static std::string const empty;
    static thread_local std::string held;
    if (!s) return empty;
    held = s;
    return held;
}

// The layer list as the module parses it: one-based numbers separated by single blanks.
std::string LayerList(SimObject const& o, int which) {
    std::vector<int> layers;
    if (which == EDLAYER_PRIMARY) layers.push_back(o.PrimaryLayer());
    if (which == EDLAYER_FG || which == EDLAYER_SELECTED)
        layers.insert(layers.end(), o.foreground.begin(), o.foreground.end());
    if (which == EDLAYER_BG || which == EDLAYER_SELECTED)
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

int ObjectByName(SimMesh& m, char const* name) {
    if (!name) return m.CurrentObject();
    for (int i = 0; i < m.ObjectCount(); ++i)
        if (m.Object(i).name == name) return i;
    return -1;
}

// Surfaces are named by the address of their record.
LWSurfaceID SurfId(SimSurface* s) {
    return reinterpret_cast<LWSurfaceID>(s);
}
SimSurface* Surf(LWSurfaceID id) {
    if (!g_installed || !id) return nullptr;
    SimMesh& m = g_installed->Mesh();
    for (int i = 0; i < m.ObjectCount(); ++i)
        for (auto& s : m.Object(i).surfaces)
            if (SurfId(s.get()) == id) return s.get();
    return nullptr;
}

// State query.
int NumLayers() {
    SimGlobals* g = G("stateQuery.numLayers");
    if (!g) return 0;
    SimObject& o = g->Mesh().Current();
    int n = 1;
    for (int l : o.foreground) n = std::max(n, l + 1);
    for (int l : o.background) n = std::max(n, l + 1);
    return n;
}
unsigned LayerMask(int which) {
    SimGlobals* g = G("stateQuery.layerMask");
    if (!g) return 0;
    unsigned mask = 0;
    SimObject& o = g->Mesh().Current();
    for (int l = 0; l < 32; ++l)
        if (g->Mesh().LayerInSelector(g->Mesh().CurrentObject(), l,
                                      which == EDLAYER_SELECTED ? OPLYR_SELECT : which))
            mask |= 1u << l;
    (void)o;
    return mask;
}
char const* CurrentSurface() {
    SimGlobals* g = G("stateQuery.surface");
    if (!g) return nullptr;
    g->text = g->Mesh().Current().currentSurface;
    return g->text.c_str();
}
unsigned BBox(int, double* minMax) {
    G("stateQuery.bbox");
    if (minMax) std::fill(minMax, minMax + 6, 0.0);
    return 0;
}
char const* LayerListFn(int which, char const* obj) {
    SimGlobals* g = G("stateQuery.layerList");
    if (!g) return nullptr;
    int const o = ObjectByName(g->Mesh(), obj);
    if (o < 0) return nullptr;
    g->text = LayerList(g->Mesh().Object(o), which);
    return g->text.c_str();
}
char const* ObjectName() {
    SimGlobals* g = G("stateQuery.object");
    if (!g || g->Mesh().Current().name.empty()) return nullptr;
    g->text = g->Mesh().Current().name;
    return g->text.c_str();
}
int Mode(int) {
    G("stateQuery.mode");
    return 0;
}
char const* VMapName(int which, LWID* type) {
    SimGlobals* g = G("stateQuery.vmap");
    if (!g || which != EDVMAP_TEXTURE || g->Mesh().Current().currentUvMap.empty()) return nullptr;
    if (type) *type = LWVMAP_TXUV;
    g->text = g->Mesh().Current().currentUvMap;
    return g->text.c_str();
}
st_LWStateQueryFuncs g_stateQuery = {NumLayers,   LayerMask,  CurrentSurface, BBox,
                                     LayerListFn, ObjectName, Mode,           VMapName};

// Surface functions.
LWSurfaceID SurfCreate(char const* obj, char const* name) {
    SimGlobals* g = G("surface.create");
    int const o = g ? ObjectByName(g->Mesh(), obj) : -1;
    if (o < 0 || !name || !*name) return nullptr;
    int const i = g->Mesh().SurfaceIndex(o, name, true);
    return SurfId(g->Mesh().Object(o).surfaces[std::size_t(i)].get());
}
std::vector<SimSurface*> AllSurfaces(SimMesh& m) {
    std::vector<SimSurface*> out;
    for (int i = 0; i < m.ObjectCount(); ++i)
        for (auto& s : m.Object(i).surfaces)
            if (s->listed) out.push_back(s.get());
    return out;
}
LWSurfaceID SurfFirst() {
    SimGlobals* g = G("surface.first");
    if (!g) return nullptr;
    auto all = AllSurfaces(g->Mesh());
    return all.empty() ? nullptr : SurfId(all.front());
}
LWSurfaceID SurfNext(LWSurfaceID id) {
    SimGlobals* g = G("surface.next");
    if (!g) return nullptr;
    auto all = AllSurfaces(g->Mesh());
    for (std::size_t i = 0; i + 1 < all.size(); ++i)
        if (SurfId(all[i]) == id) return SurfId(all[i + 1]);
    return nullptr;
}
LWSurfaceID* SurfList(SimGlobals* g, char const* obj, char const* name) {
    g->surfaceList.clear();
    int const o = ObjectByName(g->Mesh(), obj);
    if (o >= 0)
        for (auto& s : g->Mesh().Object(o).surfaces)
            if (s->listed && (!name || s->name == name)) g->surfaceList.push_back(SurfId(s.get()));
    g->surfaceList.push_back(nullptr);
    return g->surfaceList.data();
}
LWSurfaceID* SurfByName(char const* name, char const* obj) {
    SimGlobals* g = G("surface.byName");
    return g && name ? SurfList(g, obj, name) : nullptr;
}
LWSurfaceID* SurfByObject(char const* obj) {
    SimGlobals* g = G("surface.byObject");
    return g ? SurfList(g, obj, nullptr) : nullptr;
}
char const* SurfName(LWSurfaceID id) {
    G("surface.name");
    SimSurface* s = Surf(id);
    return s ? s->name.c_str() : nullptr;
}
char const* SurfObject(LWSurfaceID id) {
    SimGlobals* g = G("surface.sceneObject");
    SimSurface* s = Surf(id);
    return s ? g->Mesh().Object(s->object).name.c_str() : nullptr;
}
int SurfGetInt(LWSurfaceID, char const*) {
    G("surface.getInt");
    return 0;
}
double g_defaultBaseColor[3] = {0.78431, 0.78431, 0.78431};
double* SurfGetFlt(LWSurfaceID id, char const* channel) {
    G("surface.getFlt");
    if (!channel || std::strcmp(channel, "BaseColor") != 0) return nullptr;
    if (!id) return g_defaultBaseColor;
    SimSurface* s = Surf(id);
    return s ? s->baseColor : nullptr;
}
st_LWSurfaceFuncs g_surfaceFuncs = {SurfCreate, SurfFirst,  SurfNext,   SurfByName, SurfByObject,
                                    SurfName,   SurfObject, SurfGetInt, SurfGetFlt};

// Scene objects.
bool ObjOk(SimGlobals* g, int obj) {
    return g && obj >= 0 && obj < g->Mesh().ObjectCount();
}
int NumObjects() {
    SimGlobals* g = G("objects.numObjects");
    return g ? g->Mesh().ObjectCount() : 0;
}
char const* ObjFilename(int obj) {
    SimGlobals* g = G("objects.filename");
    return ObjOk(g, obj) ? g->Mesh().Object(obj).name.c_str() : nullptr;
}
int ObjNumPoints(int obj) {
    SimGlobals* g = G("objects.numPoints");
    int n = 0;
    if (ObjOk(g, obj)) g->Mesh().ForEachPoint([&](SimPoint const& p) { n += p.object == obj; });
    return n;
}
int ObjNumPolygons(int obj) {
    SimGlobals* g = G("objects.numPolygons");
    int n = 0;
    if (ObjOk(g, obj)) g->Mesh().ForEachPolygon([&](SimPolygon const& p) { n += p.object == obj; });
    return n;
}
int ObjNumSurfaces(int obj) {
    SimGlobals* g = G("objects.numSurfaces");
    return ObjOk(g, obj) ? int(g->Mesh().Object(obj).surfaces.size()) : 0;
}
char const* ObjSurfaceName(int obj, int surf) {
    SimGlobals* g = G("objects.surfaceName");
    if (!ObjOk(g, obj) || surf < 0 || surf >= int(g->Mesh().Object(obj).surfaces.size()))
        return nullptr;
    return g->Mesh().Object(obj).surfaces[std::size_t(surf)]->name.c_str();
}
// Maps that hold at least one value, of one type or of every type (type 0).
std::vector<SimVMap*> ListedMaps(SimGlobals* g, LWID type) {
    std::vector<SimVMap*> out;
    if (g)
        for (auto& m : g->Mesh().VMaps())
            if (!m->Empty() && (type == 0 || m->type == type)) out.push_back(m.get());
    return out;
}
int NumVMaps(LWID type) {
    return int(ListedMaps(G("objects.numVMaps"), type).size());
}
SimVMap* MapAt(SimGlobals* g, LWID type, int index) {
    auto maps = ListedMaps(g, type);
    return index >= 0 && index < int(maps.size()) ? maps[std::size_t(index)] : nullptr;
}
char const* VMapNameAt(LWID type, int index) {
    SimVMap* m = MapAt(G("objects.vmapName"), type, index);
    return m ? m->name.c_str() : nullptr;
}
int VMapDim(LWID type, int index) {
    SimVMap* m = MapAt(G("objects.vmapDim"), type, index);
    return m ? m->dim : 0;
}
LWID VMapType(int index) {
    SimVMap* m = MapAt(G("objects.vmapType"), 0, index);
    return m ? m->type : 0;
}
int MaxLayers(int obj) {
    SimGlobals* g = G("objects.maxLayers");
    return ObjOk(g, obj) ? NumLayers() : 0;
}
int LayerExists(int obj, int layer) {
    SimGlobals* g = G("objects.layerExists");
    if (!ObjOk(g, obj)) return 0;
    int found = 0;
    g->Mesh().ForEachPoint(
        [&](SimPoint const& p) { found |= p.object == obj && p.info.layer == layer; });
    return found;
}
char const* UserName(int obj) {
    return ObjFilename(obj);
}
st_LWObjectFuncs g_objectFuncs = {
    NumObjects, ObjFilename, ObjNumPoints, ObjNumPolygons, ObjNumSurfaces, ObjSurfaceName, NumVMaps,
    VMapNameAt, VMapDim,     VMapType,     MaxLayers,      LayerExists,    UserName};

// Messages.
void Message(SimMessage::Kind k, char const* call, char const* a, char const* b,
             char const* title = nullptr) {
    if (SimGlobals* g = G(call))
        g->messages.push_back({k, a ? a : "", b ? b : "", title ? title : ""});
}
void MsgInfo(char const* a, char const* b) {
    Message(SimMessage::Kind::Info, "message.info", a, b);
}
void MsgError(char const* a, char const* b) {
    Message(SimMessage::Kind::Error, "message.error", a, b);
}
void MsgWarning(char const* a, char const* b) {
    Message(SimMessage::Kind::Warning, "message.warning", a, b);
}
int Ask(SimMessage::Kind k, char const* call, char const* t, char const* a, char const* b) {
    Message(k, call, a, b, t);
    SimGlobals* g = g_installed;
    if (!g || g->okCancelAnswers.empty()) return 0;
    int const r = g->okCancelAnswers.front();
    g->okCancelAnswers.pop_front();
    return r;
}
int MsgOkCancel(char const* t, char const* a, char const* b) {
    return Ask(SimMessage::Kind::OkCancel, "message.okCancel", t, a, b);
}
int MsgYesNo(char const* t, char const* a, char const* b) {
    return Ask(SimMessage::Kind::YesNo, "message.yesNo", t, a, b);
}
st_LWMessageFuncs g_messageFuncs = {MsgInfo, MsgError, MsgWarning, MsgOkCancel, MsgYesNo};

void CopyOut(char* to, int len, std::string const& from) {
    if (!to || len <= 0) return;
    std::size_t const n = std::min(from.size(), std::size_t(len - 1));
    std::memcpy(to, from.data(), n);
    to[n] = 0;
}

int FileRequest(int version, st_LWFileReqLocal* req) {
    SimGlobals* g = G("fileRequest");
    if (!g || !req || version != LWFILEREQ_VERSION) return 0;
    req->result = 0;
    if (g->fileAnswers.empty()) return 1;
    std::optional<std::string> a = g->fileAnswers.front();
    g->fileAnswers.pop_front();
    if (!a) return 1;
    std::filesystem::path const p(*a);
    // A chosen path that does not fit the caller's buffers is refused rather than cut.
    if (req->bufLen <= 0 || int(a->size()) >= req->bufLen) return 1;
    CopyOut(req->fullName, req->bufLen, *a);
    CopyOut(req->path, req->bufLen, p.parent_path().string());
    CopyOut(req->baseName, req->bufLen, p.filename().string());
    req->result = 1;
    return 1;
}

} // namespace

SimGlobals::SimGlobals(SimMesh& mesh, SimCallLog* log) : m_mesh(mesh), m_log(log) {}

SimGlobals::~SimGlobals() {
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
    std::string const n = name;
    auto value = [](std::uint32_t v) { return reinterpret_cast<void*>(std::uintptr_t(v)); };
    if (n == LWSTATEQUERYFUNCS_GLOBAL) return &g_stateQuery;
    if (n == LWSURFACEFUNCS_GLOBAL) return &g_surfaceFuncs;
    if (n == LWOBJECTFUNCS_GLOBAL) return &g_objectFuncs;
    if (n == LWMESSAGEFUNCS_GLOBAL) return &g_messageFuncs;
    if (n == LWFILEREQFUNC_GLOBAL) return reinterpret_cast<void*>(&FileRequest);
    if (n == LWPRODUCTINFO_GLOBAL) return value(g->productInfo);
    if (n == LWSYSTEMID_GLOBAL) return value(g->systemId);
    if (n == LWLOCALEINFO_GLOBAL) return value(g->locale);
    return nullptr;
}

std::filesystem::path SimGlobals::UserSettingsFolder() {
    char const* home = std::getenv("HOME");
    std::filesystem::path const base =
        home && *home ? home : std::filesystem::temp_directory_path();
    return base / ".vemro";
}
