// The stand-in host's globals and polygon handlers, as a module reaches them.

#include "SimCallLog.h"
#include "SimEdit.h"
#include "SimGlobals.h"
#include "SimPolygonHandlers.h"

#include "hostsdk/Globals.h"
#include "hostsdk/ModuleDescriptor.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <class T>
T* Global(char const* name) {
    return static_cast<T*>(SimGlobals::Access(name, 0));
}

TEST(SimGlobals, LayerListIsOneBasedWithSingleBlanks) {
    SimMesh m;
    m.Current().foreground = {0, 2};
    m.Current().background = {1};
    SimGlobals g(m);
    g.Install();
    auto* q = Global<st_HostStateQuery>(VH_GLOBAL_STATE_QUERY);
    ASSERT_NE(q, nullptr);
    EXPECT_STREQ(q->layerNumbers(VH_LAYERS_FOREGROUND, nullptr), "1 3");
    EXPECT_STREQ(q->layerNumbers(VH_LAYERS_BACKGROUND, nullptr), "2");
    EXPECT_STREQ(q->layerNumbers(VH_LAYERS_SELECTED, nullptr), "1 2 3");
    EXPECT_STREQ(q->layerNumbers(VH_LAYERS_PRIMARY, nullptr), "1");
    m.Current().foreground = {};
    m.Current().background = {};
    EXPECT_STREQ(q->layerNumbers(VH_LAYERS_BACKGROUND, nullptr), "");
    EXPECT_STREQ(q->currentSurface(), "Default");
    EXPECT_STREQ(q->currentObject(), "Unnamed");
    EXPECT_EQ(q->selectedMap(VH_SELECTED_UV_MAP, nullptr), nullptr);
    m.Current().currentUvMap = "UV";
    HostId type = 0;
    EXPECT_STREQ(q->selectedMap(VH_SELECTED_UV_MAP, &type), "UV");
    EXPECT_EQ(type, VH_VMAP_TXUV);
}

TEST(SimGlobals, ValuesComeFromSettings) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    auto value = [](char const* n) { return std::uintptr_t(SimGlobals::Access(n, 0)); };
    EXPECT_EQ(value(VH_GLOBAL_LOCALE), 1033u);
    g.systemId = 0x12345678;
    g.productInfo = 2284u << 4;
    EXPECT_EQ(value(VH_GLOBAL_SYSTEM_ID), 0x12345678u);
    EXPECT_EQ(VH_PRODUCT_BUILD(value(VH_GLOBAL_PRODUCT_INFO)), 2284u);
    EXPECT_EQ(SimGlobals::Access("No Such Global", 0), nullptr);
    EXPECT_EQ(SimGlobals::Access(VH_GLOBAL_FORM_PANELS, 0), nullptr) << "panels are refused";
}

TEST(SimGlobals, MessagesAreLoggedAndQuestionsScripted) {
    SimMesh m;
    SimCallLog log;
    SimGlobals g(m, &log);
    g.Install();
    auto* msg = Global<st_HostMessages>(VH_GLOBAL_MESSAGES);
    // Entry 1 is the error message.
    auto entry = reinterpret_cast<void (**)(char const*, char const*)>(msg);
    entry[1]("Select only one foreground layer!", nullptr);
    msg->showInfo("a", "b");
    g.okCancelAnswers = {1};
    EXPECT_EQ(msg->askOkCancel("Save Preset.", "Overwrite existing file?", nullptr), 1);
    EXPECT_EQ(msg->askOkCancel("again", "x", nullptr), 0) << "an empty queue is Cancel";
    ASSERT_EQ(g.messages.size(), 4u);
    EXPECT_EQ(g.messages[0].kind, SimMessage::Kind::Error);
    EXPECT_EQ(g.messages[0].text, "Select only one foreground layer!");
    EXPECT_EQ(g.messages[1].second, "b");
    EXPECT_EQ(g.messages[2].title, "Save Preset.");
    EXPECT_EQ(log.Matching("message.").size(), 4u);
}

TEST(SimGlobals, FileRequestsFromAQueue) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    auto* req =
        reinterpret_cast<HostFileRequestFunc*>(SimGlobals::Access(VH_GLOBAL_FILE_REQUEST, 0));
    ASSERT_NE(req, nullptr);
    char full[260] = "", path[260] = "", base[260] = "";
    st_HostFileRequest r{VH_REQUEST_LOAD, -1, "Load", "*.dxf", path, base, full, 260, nullptr};
    g.fileAnswers = {std::string("/tmp/in/plan.dxf"), std::nullopt};
    EXPECT_EQ(req(VH_FILE_REQUEST_VERSION, &r), 1);
    EXPECT_EQ(r.answer, 1);
    EXPECT_STREQ(full, "/tmp/in/plan.dxf");
    EXPECT_STREQ(path, "/tmp/in");
    EXPECT_STREQ(base, "plan.dxf");
    EXPECT_EQ(req(VH_FILE_REQUEST_VERSION, &r), 1);
    EXPECT_EQ(r.answer, 0) << "scripted Cancel";
    EXPECT_EQ(req(VH_FILE_REQUEST_VERSION, &r), 1);
    EXPECT_EQ(r.answer, 0) << "empty queue";
    g.fileAnswers = {std::string(300, 'x')};
    EXPECT_EQ(req(VH_FILE_REQUEST_VERSION, &r), 1);
    EXPECT_EQ(r.answer, 0) << "a path longer than the buffer is not cut";
}

TEST(SimGlobals, SurfacesByNameAndBaseColor) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    m.SurfaceIndex(0, "Red", true);
    auto* sf = Global<st_HostSurfaces>(VH_GLOBAL_SURFACES);
    HostSurfaceId* found = sf->surfacesNamed("Red", nullptr);
    ASSERT_NE(found[0], nullptr);
    EXPECT_EQ(found[1], nullptr);
    EXPECT_STREQ(sf->surfaceName(found[0]), "Red");
    double* color = sf->channelValues(found[0], "BaseColor");
    double* reference = sf->channelValues(nullptr, "BaseColor");
    ASSERT_NE(color, nullptr);
    EXPECT_NE(color, reference);
    color[0] = 1.0; // the module writes colours into the channel
    EXPECT_EQ(m.Current().surfaces[0]->baseColor[0], 1.0);
    EXPECT_EQ(sf->surfacesNamed("Blue", nullptr)[0], nullptr);
}

TEST(SimGlobals, SceneListsVertexMapsThatHoldValues) {
    SimMesh m;
    SimGlobals g(m);
    g.Install();
    SimEdit e(m);
    auto* op = e.Op();
    double const c[3] = {0, 0, 0};
    HostPointId p = op->newPoint(op->editState, c);
    float const uv[2] = {0, 1};
    op->writeMapValue(op->editState, p, VH_VMAP_TXUV, "UV", 2, uv);
    op->chooseMap(op->editState, nullptr, VH_VMAP_WGHT, "Empty"); // selected, never written
    auto* objs = Global<st_HostSceneObjects>(VH_GLOBAL_SCENE_OBJECTS);
    ASSERT_EQ(objs->mapCount(0), 1);
    EXPECT_STREQ(objs->mapName(0, 0), "UV");
    EXPECT_EQ(objs->mapType(0), VH_VMAP_TXUV);
    EXPECT_EQ(objs->mapDimension(VH_VMAP_TXUV, 0), 2);
    EXPECT_EQ(objs->mapCount(VH_VMAP_WGHT), 0);
}

TEST(SimGlobals, SettingsFolderFollowsHome) {
    char const* old = std::getenv("HOME");
    std::string const saved = old ? old : "";
    setenv("HOME", "/tmp/vemro-home-test", 1);
    EXPECT_EQ(SimGlobals::UserSettingsFolder(),
              std::filesystem::path("/tmp/vemro-home-test/.vemro"));
    if (old)
        setenv("HOME", saved.c_str(), 1);
    else
        unsetenv("HOME");
}

// A small handler for a test type: draws the polygon's outline and describes one triangle.
namespace handler {

constexpr HostId c_type = VEMRO_HOST_ID('T', 'E', 'S', 'T');
int g_updates = 0;
int g_frees = 0;
int g_destroyed = 0;
float g_positions[9];
int g_indices[3] = {0, 1, 2};

struct Instance {
    int displayed = 0;
};

void DrawWire(void* inst, HostPolygonId pol, st_LWPtypeWireDrawAccess const* wire,
              st_LWPolygonTypeAccess* a) {
    ++static_cast<Instance*>(inst)->displayed;
    int const n = a->vertexCount(a->hostData, pol);
    for (int i = 0; i <= n && n > 0; ++i) {
        float p[3];
        a->pointPosition(a->hostData, a->vertexPoint(a->hostData, pol, i % n), p);
        if (i == 0)
            wire->movePen(wire->hostData, p, 0);
        else
            wire->drawLine(wire->hostData, p, 0, 0);
    }
}
void* RenderMesh(void*, HostPolygonId pol, st_LWGPolMeshInfo* info, st_LWPolygonTypeAccess* a) {
    if (a->vertexCount(a->hostData, pol) < 3) return nullptr;
    for (int i = 0; i < 3; ++i)
        a->pointPosition(a->hostData, a->vertexPoint(a->hostData, pol, i), g_positions + 3 * i);
    info->verticesPerPolygon = 3;
    info->pointCount = 3;
    info->polygonCount = 1;
    info->indices = g_indices;
    info->positions = g_positions;
    return g_positions;
}
int MeshValid(void*, HostPolygonId pol, st_LWPolygonTypeAccess* a) {
    char const* t = a->tagText(a->hostData, pol, VH_TAG_CHCK);
    return t && std::atoi(t) == a->vertexCount(a->hostData, pol);
}
void* Allocate(st_LWPolygonTypeAccess*) {
    return new Instance;
}
void Release(void* inst) {
    ++g_frees;
    delete static_cast<Instance*>(inst);
}
int Changed(void*, int, int kind, st_LWPolygonTypeAccess*) {
    g_updates += kind;
    return 0;
}
void* Create(void*, void*, char const**) {
    auto* r = static_cast<st_HostPolygonType*>(std::calloc(1, sizeof(st_HostPolygonType)));
    r->typeId = c_type;
    r->flags = 1;
    r->drawWire = DrawWire;
    r->renderMesh = RenderMesh;
    r->meshValid = MeshValid;
    r->allocate = Allocate;
    r->release = Release;
    r->changed = Changed;
    return r;
}
void Destroy(void* r) {
    ++g_destroyed;
    std::free(r);
}
int Activate(int version, HostGlobalFunc*, void* local, void*) {
    if (version != VH_POLYGON_TYPE_VERSION) return VH_ACTIVATE_WRONG_VERSION;
    if (local) {
        auto* f = static_cast<st_HostInstanceFuncs*>(local);
        f->createInstance = Create;
        f->destroyInstance = Destroy;
    }
    return VH_ACTIVATE_OK;
}
int ActivateTool(int, HostGlobalFunc*, void*, void*) {
    return VH_ACTIVATE_OK;
}

} // namespace handler

TEST(SimPolygonHandlers, RecordLayoutMatchesTheHostOffsets) {
    EXPECT_EQ(sizeof(st_HostPolygonType), 88u);
    EXPECT_EQ(offsetof(st_HostPolygonType, drawWire), 8u);
    EXPECT_EQ(offsetof(st_HostPolygonType, renderMesh), 16u);
    EXPECT_EQ(offsetof(st_HostPolygonType, meshValid), 24u);
    EXPECT_EQ(offsetof(st_HostPolygonType, allocate), 64u);
    EXPECT_EQ(offsetof(st_HostPolygonType, release), 72u);
    EXPECT_EQ(offsetof(st_HostPolygonType, changed), 80u);
    EXPECT_EQ(VH_TYPE_CUR2, 0x43555232u);
    EXPECT_EQ(VH_TAG_NURB, 0x4E555242u);
}

TEST(SimPolygonHandlers, RoutesByTypeAndCallsInOrder) {
    handler::g_updates = handler::g_frees = handler::g_destroyed = 0;
    SimMesh m;
    SimCallLog log;
    double const c[3][3] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
    HostPointId p[3];
    for (int i = 0; i < 3; ++i) p[i] = m.NewPoint(0, 0, c[i]);
    HostPolygonId mine = m.NewPolygon(0, 0, handler::c_type, {p[0], p[1], p[2]}, nullptr);
    HostPolygonId face = m.NewPolygon(0, 0, VH_TYPE_FACE, {p[0], p[1], p[2]}, nullptr);
    SimMesh::SetTag(*m.FindPolygon(mine), VH_TAG_CHCK, "3");
    {
        SimPolygonHandlers h(m, &log);
        st_HostServer const table[] = {
            {VH_CLASS_TOOL, "MENU_X_Tool", handler::ActivateTool, nullptr},
            {VH_CLASS_POLYGON_TYPE, "MENU_X_TestType", handler::Activate, nullptr},
            {nullptr, nullptr, nullptr, nullptr}};
        EXPECT_EQ(h.ActivateAll(table, SimGlobals::Access), 1);
        EXPECT_TRUE(h.Handles(handler::c_type));
        EXPECT_FALSE(h.Handles(VH_TYPE_FACE));
        EXPECT_EQ(h.MeshValid(mine), 1);
        SimWire w = h.DrawWire(mine);
        ASSERT_EQ(w.strokes.size(), 4u);
        EXPECT_TRUE(w.strokes[0].move);
        EXPECT_EQ(w.strokes[1].position[0], 2.0f);
        EXPECT_EQ(w.strokes[3].position, w.strokes[0].position) << "closed outline";
        void* result = nullptr;
        st_LWGPolMeshInfo info = h.RenderMesh(mine, &result);
        ASSERT_EQ(info.polygonCount, 1);
        EXPECT_EQ(info.hostData, &h) << "the host's entry is left alone";
        // The described triangle's area is the polygon's: 2.
        float const* q = info.positions;
        double const area =
            0.5 * std::abs((q[3] - q[0]) * (q[7] - q[1]) - (q[6] - q[0]) * (q[4] - q[1]));
        EXPECT_DOUBLE_EQ(area, 2.0);
        EXPECT_EQ(h.DrawWire(face).strokes.size(), 0u) << "no handler for faces";
        SimMesh::SetTag(*m.FindPolygon(mine), VH_TAG_CHCK, "4");
        EXPECT_EQ(h.MeshValid(mine), 0);
        h.Update(VH_CHANGED_MESH);
        EXPECT_EQ(handler::g_updates, 1);
        EXPECT_EQ(log.calls, (std::vector<std::string>{"handler.activate", "handler.createInstance",
                                                       "handler.allocate", "handler.meshValid",
                                                       "handler.drawWire", "handler.renderMesh",
                                                       "handler.meshValid", "handler.changed 1"}));
        EXPECT_EQ(h.Activate(handler::Activate, nullptr), VH_ACTIVATE_OK);
    }
    EXPECT_EQ(handler::g_frees, 2);
    EXPECT_EQ(handler::g_destroyed, 2);
}

} // namespace
